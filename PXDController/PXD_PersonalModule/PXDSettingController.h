// The "我的" (me) tab screen. So far it carries the sign-out button and the
// new generation's whole sign-out: confirmation, the session ended on the
// device, the sign-out request half a second later, then (after a 200 only)
// the token revocation and the outside party's sign-out, and last the way
// back to the calling application or to the sign-in screen.
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ViewController.h"

class PXDLogoutAccountRequest;

class PXDSettingController : public ui::ViewController {
 public:
  // The sign-out request is started this long after the device's clean-up.
  static constexpr double kLogoutSendDelay = 0.5;

  PXDSettingController();
  static std::shared_ptr<PXDSettingController> init();

  void viewDidLoad() override;

  // The sign-out button's action: nothing while signed out; otherwise the
  // confirmation (an alert on a pad, an action sheet from the tab bar on a
  // phone), whose "确定" calls confirmLogoutUserAccount.
  void logoutUserAccount(const std::shared_ptr<ui::Button>& sender = nullptr);
  // Ends the session on the device at once and signs out on the server.
  void confirmLogoutUserAccount();

  std::shared_ptr<ui::Button> logoutButton() const { return logoutButton_; }

 private:
  // On the main queue, with the sign-out request's outcome.
  static void logoutAnswered(const std::shared_ptr<PXDLogoutAccountRequest>& request,
                             const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error);
  // The way back to the calling application at the given scheme: opened
  // when allowed and possible, then the application closes. A refused
  // scheme is told and ends like a plain sign-out instead.
  static void returnToCallingApplication(const std::optional<std::string>& scheme);
  static void returnToSignInScreen();

  std::shared_ptr<ui::Button> logoutButton_;
};
