// The application delegate's answers to the Kestro edition's VPN results:
// on success a notice and, while nobody is signed in, the unit
// certification of the kept hand-over URL; on failure an alert that sends
// the user to the customer's application platform or closes the
// application.
#include <functional>

#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "shell/NSURLSession+Hook.h"
#include "shell/TormellAccessProxyManager.h"

namespace {

// The hook replaces the plain way of making sessions when this class loads.
[[maybe_unused]] const bool sessionHookInstalled = (installURLSessionHook(), true);

constexpr const char* kFailureTitle = "提示";
constexpr const char* kFailureMessage =
    "VPN服务启动失败，请点击“确定”打开“Fenmark”应用，重新认证。点击“取消”关闭本应用。";

std::string defaultTableText(const char* key) {
  auto bundle = ns::Bundle::mainBundle();
  return bundle ? bundle->localizedStringForKey_value_table(key, "", "") : std::string(key);
}

void openApplicationPlatformLater() {
  ns::DispatchQueue::main()->async(
      [] { ui::Application::sharedApplication().openURL(TormellAccessProxyManager::kApplicationPlatformURL); });
}

// Both generations' failure alert: button 1 re-authenticates in the
// platform, button 0 closes the application the generation's way.
void showFailureAlert(const std::shared_ptr<SingleAlertViewCore>& alert, std::function<void()> closeApplication) {
  alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      kFailureTitle, kFailureMessage, defaultTableText("取消"), defaultTableText("确定"),
      [closeApplication](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index == 1)
          openApplicationPlatformLater();
        else if (index == 0)
          closeApplication();
      });
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
}

}  // namespace

void AppDelegate::newVersionActionStartVPNSucceeded(const ns::Notification& n) {
  handledVPNResults_.push_back("new " + n.name);
  auto store = PXDData::sharedInstance();
  store->createMyDefineViewWithTitle_image("vpn启动成功", "笑脸");
  if (thirdAppURL_ && !thirdAppURL_->empty() && !store->sFlagIsLogin()) newVersionCheckUnitCertify(*thirdAppURL_);
}

void AppDelegate::oldVersionActionStartVPNSucceeded(const ns::Notification& n) {
  handledVPNResults_.push_back("old " + n.name);
  auto store = KMData::sharedInstance();
  store->createMyDefineViewWithTitle_image("vpn启动成功", "笑脸");
  if (thirdAppURL_ && !thirdAppURL_->empty() && !store->sFlagIsLogin()) checkUnitCertify(*thirdAppURL_);
}

void AppDelegate::newVersionActionStartVPNFailed(const ns::Notification& n) {
  handledVPNResults_.push_back("new " + n.name);
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  showFailureAlert(PXDSingleAlertView::sharedAlertView(), [weak] {
    if (auto self = weak.lock()) self->newVersionExitApplication();
  });
}

void AppDelegate::oldVersionActionStartVPNFailed(const ns::Notification& n) {
  handledVPNResults_.push_back("old " + n.name);
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  showFailureAlert(SingleAlertView::sharedAlertView(), [weak] {
    if (auto self = weak.lock()) self->exitApplication();
  });
}
