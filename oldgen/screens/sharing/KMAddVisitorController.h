// The old department tree of the visitor picking: one level per screen,
// the top-level departments at the root, a department's users (first) and
// sub-departments below. Each row's button ticks the user or department
// against the shared chosen-visitor bar, which keeps the choices across
// levels and the search; a department's row opens its level. Back on the
// root level takes the bar and its choices away; a swipe back is refused
// there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;

class KMAddVisitorController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public ui::GestureRecognizerDelegate,
                               public kit::ProgressHUDDelegate {
 public:
  static constexpr double kRowHeight = 50;

  // The empty id: the organisation's top level.
  static std::shared_ptr<KMAddVisitorController> initWithDepId(const std::string& depID);
  std::string className() const override { return "KMAddVisitorController"; }

  const std::string& depID() const { return depID_; }
  const std::string& titleString() const { return titleString_; }
  void setTitleString(std::string title) { titleString_ = std::move(title); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- loading a level
  void getRootInfo();
  void getSubDepWith(const std::string& depID);
  void getSubUserWith(const std::string& depID);
  void hideMyHud();
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- rows
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override { (void)tableView; return 1; }
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void clickBtn(const std::shared_ptr<ui::Button>& button);

  // ---- search field, back, swipe back
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- state
  const ns::Array& depArr() const { return depArr_; }
  const ns::Array& userArr() const { return userArr_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::TextField> searchBar() const { return searchBar_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }

 private:
  bool isRootLevel() const { return depID_.empty(); }
  bool isUserRow(std::int64_t row) const { return row < static_cast<std::int64_t>(userArr_.size()); }
  const ns::Value& entryAt(std::int64_t row) const;
  void loadStep(const std::string& depID, const std::string& method,
                std::function<void(const std::shared_ptr<KMAddVisitorController>&, bool hasBody, const ns::Value&)>
                    answered);

  std::string depID_;
  std::string titleString_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TextField> searchBar_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  ns::Array depArr_;
  ns::Array userArr_;
};
