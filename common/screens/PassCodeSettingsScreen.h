// The local lock's settings page both generations share
// (PXDPassCodeTableViewController, KMPassCodeTableViewController): the lock
// switch (turning it on opens the lock screen to create a pattern, off opens
// it to turn the lock off), the change row, and the Face ID / Touch ID
// switch, which both data stores keep. The page keeps nothing itself: it
// reads the pattern store each time. A generation gives its data store,
// alert service, bar and the way it opens its lock screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DataStoreCore;
class NavigationBarCore;
class SingleAlertViewCore;

class PassCodeSettingsScreen : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr double kPadWidth = 321;

  void viewDidLoad() override;
  // Lets the lock switch open the lock screen again and shows the stored state.
  void viewDidAppear(bool animated) override;

  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  void setPassCodeStatus(const std::shared_ptr<ui::Switch>& sender = nullptr);
  void setOpenFingerprint(const std::shared_ptr<ui::Switch>& sender = nullptr);

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<NavigationBarCore> navigationBar() const { return navigationBar_; }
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

 protected:
  // ---- the generation
  virtual DataStoreCore& store() const = 0;
  virtual std::shared_ptr<SingleAlertViewCore> alerts() const = 0;
  virtual std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const = 0;
  // The generation's lock screen in a mode (1 create, 2 change, 3 turn off).
  virtual void showLockScreen(std::int32_t mode) = 0;
  // Registers the generation's biometric switch with the shared lock store.
  virtual void installLockStore() const = 0;

 private:
  std::string localized(std::string_view key) const;

  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Switch> passCodeSwitch_;
  std::shared_ptr<ui::Switch> fingerprintSwitch_;
  bool lastPassCodeSwitchIsOn_ = false;
  bool canChange_ = false;
};
