// The "我的" (me) tab: who is signed in, the quota used with its bar, the
// rows to the messages (with the unread badge), the recycle bin, the
// settings list, help and the version, and the sign-out button with the new
// generation's whole sign-out: confirmation, the session ended on the
// device, the sign-out request half a second later, then (after a 200 only)
// the token revocation and the outside party's sign-out, and last the way
// back to the calling application or to the sign-in screen.
//
// The rows are rebuilt, and the quota asked, only when the data store's
// refresh gate is open as the screen appears; the unread-count answer opens
// it again, so appearing during a refresh sends nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/screens/SettingsSignOut.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;

class PXDSettingController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::GestureRecognizerDelegate {
 public:
  // The sign-out request is started this long after the device's clean-up.
  static constexpr double kLogoutSendDelay = SettingsSignOut::kSendDelay;
  // The unread badge's tag on the message row.
  static constexpr std::int64_t kBadgeTag = 201;

  PXDSettingController();
  static std::shared_ptr<PXDSettingController> init();
  std::string className() const override { return "PXDSettingController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The sign-out button's action: nothing while signed out; otherwise the
  // confirmation (an alert on a pad, an action sheet from the tab bar on a
  // phone), whose "确定" calls confirmLogoutUserAccount.
  void logoutUserAccount(const std::shared_ptr<ui::Button>& sender = nullptr);
  // Ends the session on the device at once and signs out on the server.
  void confirmLogoutUserAccount();

  // ---- state
  std::int64_t quota() const { return quota_.load(); }
  std::int64_t used() const { return used_.load(); }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  const ns::Array& arrayGroup() const { return arrayGroup_; }
  const std::vector<std::string>& arraySectionIndexHeaders() const { return arraySectionIndexHeaders_; }
  // The button of the sign-out row last made.
  std::shared_ptr<ui::Button> logoutButton() const { return logoutButton_; }

  // The theme colour: "KAppMainColor" of the OEM configuration, else 221,
  // 51, 51.
  static ui::Color themeColor();

 private:
  // Rebuilds the rows, reloads, and asks the quota on a worker.
  void refresh();
  void requestQuota();
  // The session is from the authentication app on the Hexmoor server.
  static bool showsLifetimeNotice();
  // The screens the rows open.
  void push(const std::shared_ptr<ui::ViewController>& screen);
  void openPersonalInformation();
  void openHelp();

  // The new generation's stores, requests and screens of the sign-out.
  static std::shared_ptr<const SettingsSignOutParts> signOutParts();

  std::atomic<std::int64_t> quota_{0};
  std::atomic<std::int64_t> used_{0};
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  ns::Array arrayGroup_;
  std::vector<std::string> arraySectionIndexHeaders_;
  std::shared_ptr<ui::Button> logoutButton_;
};
