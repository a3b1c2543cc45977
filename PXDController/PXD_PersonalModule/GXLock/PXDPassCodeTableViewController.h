// The local lock's settings page: the lock switch (turning it on opens the
// lock screen to create a pattern, off opens it to turn the lock off), the
// change row, and the Face ID / Touch ID switch, which both data stores
// keep. The page keeps nothing itself: it reads the pattern store each time.
#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;

class PXDPassCodeTableViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
 public:
  static constexpr double kPadWidth = 321;

  static std::shared_ptr<PXDPassCodeTableViewController> init();

  void viewDidLoad() override;
  // Lets the lock switch open the lock screen again and shows the stored state.
  void viewDidAppear(bool animated) override;

  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  void setPassCodeStatus(const std::shared_ptr<ui::Switch>& sender = nullptr);
  void setOpenFingerprint(const std::shared_ptr<ui::Switch>& sender = nullptr);

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Switch> passCodeSwitch() const { return passCodeSwitch_; }
  std::shared_ptr<ui::Switch> fingerprintSwitch() const { return fingerprintSwitch_; }
  bool lastPassCodeSwitchIsOn() const { return lastPassCodeSwitchIsOn_; }
  void setLastPassCodeSwitchIsOn(bool on) { lastPassCodeSwitchIsOn_ = on; }
  bool canChange() const { return canChange_; }

  // ---- the table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Switch> passCodeSwitch_;
  std::shared_ptr<ui::Switch> fingerprintSwitch_;
  bool lastPassCodeSwitchIsOn_ = false;
  bool canChange_ = false;
};
