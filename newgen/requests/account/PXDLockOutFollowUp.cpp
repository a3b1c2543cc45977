/*
 * Lets a press on an alert's button 0 also lead to a change of screen. FollowingPerformer forwards
 * what it is asked to the inner performer and alters only the block an alert is shown with. That
 * block calls run(), which queues its work on the main queue and there chooses, by the store's
 * sign-in flag, between a fresh sign-in root and dismissing what the root presents.
 */
#include "newgen/requests/account/PXDLockOutFollowUp.h"

#include "common/AppServices.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace PXDLockOutFollowUp {

namespace {

// The signed-in user starts again from a new sign-in screen.
void showSignInScreen() {
  auto services = AppServices::current();
  auto window = services ? services->keyWindow() : nullptr;
  if (!window) {
    ns::Log("no window for the sign-in screen");
    return;
  }
  // Stays an empty dictionary when there is no server configuration or its "thirdauth" is not a
  // dictionary, so the sign-in screen is handed a dictionary in either case.
  ns::Value thirdAuth = ns::Dictionary{};
  if (auto config = PXDData::sharedInstance()->getServerConfig()) {
    if (config->get("thirdauth").isDictionary()) thirdAuth = config->get("thirdauth");
  }
  auto screen = ModuleRouter::sharedInstance().PXDLogin_VCWithAnimation_thirdAuth(false, thirdAuth)
                    .objectAs<ui::ViewController>();
  if (!screen) {
    ns::Log("the sign-in screen is not available");
    return;
  }
  auto navigation = std::make_shared<ui::NavigationController>(nullptr, nullptr);
  navigation->pushViewController_animated(screen, false);
  window->setRootViewController(navigation);
}

class FollowingPerformer : public ErrorDecisionPerformer {
 public:
  // The inner performer must not be null, since the forwarding methods use it without a test.
  explicit FollowingPerformer(std::shared_ptr<ErrorDecisionPerformer> inner) : inner_(std::move(inner)) {}

  bool sFlagIsLogin() override { return inner_->sFlagIsLogin(); }
  void setSIsAvailableNetwork(bool available) override { inner_->setSIsAvailableNetwork(available); }
  void handleWithIPDisabled() override { inner_->handleWithIPDisabled(); }
  void handleWithLogoutWithoutClearCache() override { inner_->handleWithLogoutWithoutClearCache(); }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override { inner_->invalidDeviceAndLogout(kind); }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    // The caller's block goes first, if there is one. Index 0 then starts run(); index 1, for
    // example, reaches only the caller's block.
    inner_->showAlert(alert, [block = std::move(block)](std::size_t index) {
      if (block) block(index);
      if (index == 0) run();
    });
  }
  void showNotice(const ErrorNotice& notice) override { inner_->showNotice(notice); }
  void presentChangePassword() override { inner_->presentChangePassword(); }
  void presentChangePasswordOverCodeScreen() override { inner_->presentChangePasswordOverCodeScreen(); }

 private:
  std::shared_ptr<ErrorDecisionPerformer> inner_;
};

}  // namespace

void run() {
  ns::DispatchQueue::main()->async([] {
    // Read when the queued block runs, not when run() is called, so a sign-out in between leads to
    // the dismissal.
    if (PXDData::sharedInstance()->sFlagIsLogin()) {
      showSignInScreen();
      return;
    }
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    if (root) root->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

std::shared_ptr<ErrorDecisionPerformer> performerFollowingAlertWith(std::shared_ptr<ErrorDecisionPerformer> inner) {
  return std::make_shared<FollowingPerformer>(std::move(inner));
}

}  // namespace PXDLockOutFollowUp
