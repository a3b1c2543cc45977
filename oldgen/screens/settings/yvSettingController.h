// The old "我的" (me) tab: who is signed in and the quota used with its bar,
// clearing the local cache, the Wi-Fi-only transfer switch, the lock,
// backup and language settings, the messages with the unread badge, the
// version, and the sign-out button (common/screens/SettingsSignOut.h) on the old
// stores, requests and screens.
//
// The rows are rebuilt, and the quota asked, only when the data store's
// refresh gate is open as the screen appears; the unread-count answer opens
// it again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;
struct SettingsSignOutParts;

class yvSettingController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
 public:
  // The unread badge's tag on the message row.
  static constexpr std::int64_t kBadgeTag = 201;
  // The client version the version row shows.
  static constexpr const char* kShownVersion = "5.0.32.1";
  // The reload after a cache clearing waits for the clearing (0.5 s).
  static constexpr double kClearedReloadDelay = 1.0;

  yvSettingController();
  static std::shared_ptr<yvSettingController> init() { return std::make_shared<yvSettingController>(); }
  std::string className() const override { return "yvSettingController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // Rebuilds the rows, then asks the unread count.
  void fillData();

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- switches
  void setIsWifiOnly(const std::shared_ptr<ui::Switch>& sender = nullptr);
  void setIsCellularWarning(const std::shared_ptr<ui::Switch>& sender);
  void setIsHttps(const std::shared_ptr<ui::Switch>& sender);

  // The document lists drop the marks of downloaded files.
  void removeGouForDownloadedFile();

  // The sign-out button's action: nothing while signed out; otherwise the
  // confirmation, whose "确定" calls confirmLogoutUserAccount.
  void logoutUserAccount(const std::shared_ptr<ui::Button>& sender = nullptr);
  void confirmLogoutUserAccount();

  // "5.0.0" → "5"; trailing "0" parts go.
  static std::string trimVersionString(const std::string& version);
  // 1, -1 or 0 part by part; with equal parts the longer text is larger.
  static std::int64_t compareVersion_withVersion(const std::string& first, const std::string& second);
  // The cache size line's value: "0B", "%lld B" up to 1023, else 1024-based.
  static std::string cacheSizeText(std::uint64_t bytes);

  // ---- state
  std::int64_t quota() const { return quota_.load(); }
  std::int64_t used() const { return used_.load(); }
  bool lastWifiIsOn() const { return lastWifiIsOn_; }
  std::shared_ptr<ui::Switch> isWifiOnlySwitch() const { return isWifiOnlySwitch_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  ns::Array arrayGroup() const;
  const std::vector<std::string>& arraySectionIndexHeaders() const { return arraySectionIndexHeaders_; }
  std::shared_ptr<ui::Button> logoutButton() const { return logoutButton_; }

 private:
  ns::Array buildRows() const;
  void setArrayGroup(ns::Array rows);
  void requestQuota();
  void clearCacheConfirmed();
  void askToClearCache();
  void push(const std::shared_ptr<ui::ViewController>& screen);
  static std::shared_ptr<const SettingsSignOutParts> signOutParts();
  std::string lockTitle() const;

  std::shared_ptr<ui::Switch> isWifiOnlySwitch_;
  bool lastWifiIsOn_ = false;
  std::atomic<std::int64_t> quota_{0};
  std::atomic<std::int64_t> used_{0};
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  mutable std::mutex rowsMutex_;
  ns::Array arrayGroup_;
  std::vector<std::string> arraySectionIndexHeaders_;
  std::shared_ptr<ui::Button> logoutButton_;
};

// The navigation controller of the settings' own stack: its delegate
// callback takes the platform's tab bar buttons away, as the screen does.
class yvSettingNavigationController : public ui::NavigationController, public ui::NavigationControllerDelegate {
 public:
  using ui::NavigationController::NavigationController;
  std::string className() const override { return "yvSettingNavigationController"; }
  void navigationController_willShowViewController_animated(ui::NavigationController& navigationController,
                                                            const std::shared_ptr<ui::ViewController>& viewController,
                                                            bool animated) override;
};
