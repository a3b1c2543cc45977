// The visitor picker: one level of the organisation per screen, the roots or
// one department's users (first) and sub-departments. Each row's button
// ticks the user or department against the shared chosen-visitor bar,
// which keeps the choices across levels and the search; a department's row
// opens its level. The picker shows and hides the bar as its levels come and
// go and, when the root level leaves the stack, takes the bar and its list
// away. It never creates the bar: its opener does.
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

class PXDNavigationBar;

class PXDAddVisitorController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate,
                                public ui::GestureRecognizerDelegate,
                                public kit::ProgressHUDDelegate {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kHeaderHeight = 44;

  // The empty id: the organisation's roots.
  static std::shared_ptr<PXDAddVisitorController> initWithDepId(const std::string& depID);

  const std::string& depID() const { return depID_; }
  const std::string& titleString() const { return titleString_; }
  void setTitleString(std::string title) { titleString_ = std::move(title); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didMoveToParentViewController(ui::ViewController* parent) override;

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
  // A row's choose button: ticks or unticks the row's user or department.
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
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }

  std::string className() const override { return "PXDAddVisitorController"; }

 private:
  bool isRootLevel() const { return depID_.empty(); }
  double width() const;
  // The row's user or department; rows are the users, then the departments.
  bool isUserRow(std::int64_t row) const { return row < static_cast<std::int64_t>(userArr_.size()); }
  const ns::Value& entryAt(std::int64_t row) const;
  // The record the bar keeps for the row: {"depid", "name", "type"}.
  ns::Dictionary chosenRecordAt(std::int64_t row) const;
  // One step of a level: the request for the id and method, run; the
  // failure to the request's own check, the parsed answer to `answered`.
  void loadStep(const std::string& depID, const std::string& method,
                std::function<void(const std::shared_ptr<PXDAddVisitorController>&, bool hasBody, const ns::Value& answer)>
                    answered);

  std::string depID_;
  std::string titleString_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TextField> searchBar_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  ns::Array depArr_;
  ns::Array userArr_;
};
