#include "common/AppServices.h"

#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Button.h"

namespace {

std::mutex& servicesMutex() {
  static std::mutex m;
  return m;
}

std::weak_ptr<AppServices>& registered() {
  static std::weak_ptr<AppServices> services;
  return services;
}

}  // namespace

std::shared_ptr<AppServices> AppServices::current() {
  std::lock_guard lock(servicesMutex());
  return registered().lock();
}

void AppServices::registerServices(const std::shared_ptr<AppServices>& services) {
  std::lock_guard lock(servicesMutex());
  registered() = services;
}

void AppServices::newVersionPresentMainViewController() { ns::Log("the main interface is not available"); }

void AppServices::newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool, bool) {
  ns::Log("the sign-in screen is not available");
}

void AppServices::presentMainViewController() { ns::Log("the old main interface is not available"); }

void AppServices::presentLoginViewControllerWithHideLoginInfo_Animation(bool, bool) {
  ns::Log("the old sign-in screen is not available");
}

std::shared_ptr<ui::ViewController> AppServices::oldVersionLoginNavigationController() {
  ns::Log("the old sign-in screen is not available");
  return nullptr;
}

void AppServices::newVersionExitApplication() { ns::Log("closing the application is not available"); }
void AppServices::exitApplication() { ns::Log("closing the application is not available"); }

std::function<void()> AppServices::takeBackgroundSessionCompletionHandler(const std::string&) { return {}; }

void AppServices::newVersionFeatureGuideDidEnd() { ns::Log("nothing waits for the feature guide's end"); }

void AppServices::newVersionLockScreenDidUnlock(bool) { ns::Log("nothing waits for the lock screen"); }

void AppServices::lockScreenDidUnlock(bool) { ns::Log("nothing waits for the old lock screen"); }

void AppServices::newVersionShowGXLockViewController(std::int32_t) { ns::Log("no lock screen can be shown"); }
void AppServices::showGXLockViewController(std::int32_t) { ns::Log("no lock screen can be shown"); }

void AppServices::newVersionNoticeCustomerInstallApp() { ns::Log("the install notice is not available"); }

void AppServices::newVersionVerifyAuthorizedLogin(const ns::Dictionary&, const ns::Dictionary&, bool,
                                                  const std::shared_ptr<ui::Button>& button) {
  ns::Log("the new generation's hand-over sign-in is not available");
  if (!button) return;
  ns::DispatchQueue::main()->async([button] { button->setEnabled(true); });
}

void AppServices::noticeCustomerInstallApp() { ns::Log("the install notice is not available"); }

void AppServices::oldVersionVerifyAuthorizedLogin(const ns::Dictionary&, const ns::Dictionary&, bool,
                                                  const std::shared_ptr<ui::Button>& button) {
  ns::Log("the old generation's hand-over sign-in is not available");
  if (!button) return;
  ns::DispatchQueue::main()->async([button] { button->setEnabled(true); });
}
