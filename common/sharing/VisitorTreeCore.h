// The department tree both generations' visitor picking shows: one level
// per screen, the roots at the top, a department's users (first) and
// sub-departments below, each row's button ticking the user or department
// against the generation's chosen-visitor bar, a department's row opening
// its level and the search field opening the search. Each generation names
// its texts, bar, bar of its own, requests and what its levels do to the
// bar as they come and go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class BaseRequestCore;
namespace TransferAnswers {
struct Table;
}
class NavigationBarCore;
class VisitorBarCore;

class VisitorTreeCore : public ui::ViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::TextFieldDelegate,
                        public ui::GestureRecognizerDelegate,
                        public kit::ProgressHUDDelegate {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kHeaderHeight = 44;

  const std::string& depID() const { return depID_; }
  const std::string& titleString() const { return titleString_; }
  void setTitleString(std::string title) { titleString_ = std::move(title); }

  void viewDidLoad() override;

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
  // A row's check button: ticks or unticks the row's user or department.
  void clickBtn(const std::shared_ptr<ui::Button>& button);

  // ---- the search field
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;

  // ---- state
  const ns::Array& depArr() const { return depArr_; }
  const ns::Array& userArr() const { return userArr_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::TextField> searchBar() const { return searchBar_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }

 protected:
  void setDepID(std::string depID) { depID_ = std::move(depID); }
  bool isRootLevel() const { return depID_.empty(); }
  double width() const;
  std::shared_ptr<NavigationBarCore> navigationBarCore() const { return navigationBar_; }

  virtual std::string localized(std::string_view key) const = 0;
  virtual std::shared_ptr<VisitorBarCore> bar() const = 0;
  virtual std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const = 0;
  // The bar the title is fitted to.
  virtual std::shared_ptr<ui::View> titleBarFor(const std::shared_ptr<NavigationBarCore>& own) const = 0;
  // A new level for the department, and the search screen.
  virtual std::shared_ptr<VisitorTreeCore> makeLevel(const std::string& depID) const = 0;
  virtual std::shared_ptr<ui::ViewController> makeSearch() const = 0;
  // The generation's department request for the id and method, with the
  // call it builds.
  struct Step {
    std::shared_ptr<BaseRequestCore> request;
    std::optional<ns::URLRequest> built;
    // The generation's judge table, by whose row the answer is read.
    const TransferAnswers::Table* answers = nullptr;
  };
  virtual Step makeStep(const std::string& depID, const std::string& method) const = 0;
  // The back button's action.
  virtual void goBack() = 0;
  // Whether a check button whose row has left the lists still flips (the
  // old tree's) or stays as it is (the new one's).
  virtual bool orphanButtonFlips() const { return false; }

 private:
  void backTapped(const std::shared_ptr<ui::Button>& sender);
  bool isUserRow(std::int64_t row) const { return row < static_cast<std::int64_t>(userArr_.size()); }
  const ns::Value& entryAt(std::int64_t row) const;
  ns::Dictionary chosenRecordAt(std::int64_t row) const;
  void loadStep(const std::string& depID, const std::string& method,
                std::function<void(const std::shared_ptr<VisitorTreeCore>&, bool hasBody, const ns::Value&)> answered);

  std::string depID_;
  std::string titleString_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::TextField> searchBar_;
  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  ns::Array depArr_;
  ns::Array userArr_;
};
