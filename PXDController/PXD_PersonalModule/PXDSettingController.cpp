#include "PXDController/PXD_PersonalModule/PXDSettingController.h"

#include "common/AppServices.h"
#include "common/CallingApplication.h"
#include "common/PXDSingleAlertView.h"
#include "common/PackageConfig.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/account/PXDAuthRemoveRequest.h"
#include "newgen/requests/account/PXDLogoutAccountRequest.h"
#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TabBarController.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

constexpr const char* kConfirmText = "退出登录后将会自动清除当前用户的缓存数据，确认要退出登录吗？";
constexpr double kButtonHeight = 45;

using pxdscreen::localized;

// The pass code and the signed-in flag go, and the settings file keeps it.
void signedOut(PXDData& store) {
  store.setSFlagIsLogin(false);
  store.setSPassCode(std::string());
  store.saveDataToFile();
}

// The session's server is the server of the Hexmoor or Nordvale edition.
bool isEditionServer(const std::optional<std::string>& address) {
  if (!address) return false;
  for (const char* edition : {"Hexmoor", "Nordvale"})
    if (editionServerHost(edition) == address) return true;
  return false;
}

}  // namespace

PXDSettingController::PXDSettingController() = default;

std::shared_ptr<PXDSettingController> PXDSettingController::init() { return std::make_shared<PXDSettingController>(); }

void PXDSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto content = view();
  logoutButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  logoutButton_->setFrame({0, 0, content->bounds().size.width, kButtonHeight});
  logoutButton_->setBackgroundColor(ui::Color::whiteColor());
  logoutButton_->setTitle_forState(localized("退出登录"), ui::ControlState::Normal);
  auto self = std::static_pointer_cast<PXDSettingController>(shared_from_this());
  logoutButton_->addTarget_action_forControlEvents(self, &PXDSettingController::logoutUserAccount,
                                                   ui::ControlEvents::TouchUpInside, "logoutUserAccount:");
  content->addSubview(logoutButton_);
}

void PXDSettingController::logoutUserAccount(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  if (!PXDData::sharedInstance()->sFlagIsLogin()) return;
  auto self = std::static_pointer_cast<PXDSettingController>(shared_from_this());
  auto alert = PXDSingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        localized("提示"), localized(kConfirmText), localized("取消"), localized("确定"),
        [self](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) self->confirmLogoutUserAccount();
        });
    ns::DispatchQueue::main()->async([alert] { alert->show(); });
    return;
  }
  alert->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      localized(kConfirmText), {}, localized("取消"), localized("确定"),
      [self](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) self->confirmLogoutUserAccount();
      },
      {});
  std::weak_ptr<PXDSettingController> weak = self;
  ns::DispatchQueue::main()->async([alert, weak] {
    auto screen = weak.lock();
    auto tabs = screen ? screen->tabBarController() : nullptr;
    alert->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr);
  });
}

void PXDSettingController::confirmLogoutUserAccount() {
  auto store = PXDData::sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  const bool backupCanceled = router.PXDAutoSave_GetIsCanceled();
  router.PXDAutoSave_AutoSavePause();
  if (!backupCanceled) {
    router.PXDAutoSave_SetIsCanceled(false);
    store->savePhotoInfoToFile();
  }
  router.PXDAutoSave_ChangeFinishTimeWhenLogout();
  router.PXDUpload_ChangeAutoSaveNumberLeft();
  DataStoreCore::forGeneration(StoreGeneration::Old).setSFlagIsLogin(false);
  store->setSFlagIsLogin(false);
  store->clearCache();
  store->clearDocRecycleViewMode();
  PXDData::delAllNoWifiLimitTask();
  PXDData::conformLogout();
  store->setUserMessage(std::nullopt);

  // Built from the ids the request manager still holds.
  auto request = std::make_shared<PXDLogoutAccountRequest>();
  auto built = request->sendRequestNativeSync();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(), nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      *built, [request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async(
            [request, data, response, error] { logoutAnswered(request, data, response, error); });
      });
  // The session serves this one task and closes once it has ended.
  ns::dispatchAfter(kLogoutSendDelay, ns::DispatchQueue::main(), [session, task] {
    task->resume();
    session->finishTasksAndInvalidate();
  });
}

void PXDSettingController::logoutAnswered(const std::shared_ptr<PXDLogoutAccountRequest>& request,
                                          const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                          const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  if (PXDRequestOutcome{data, response, error}.isSuccess()) {
    std::make_shared<PXDAuthRemoveRequest>()->sendRequestNativeSync();
    if (auto logoutUrl = store->logoutUrl())
      PXDLogoutThirdpartyReuqest::initWithUrl(*logoutUrl)->sendRequestNativeSyncResult();
    signedOut(*store);
    if (store->isCertify() && isEditionServer(store->sIpAddress())) {
      returnToCallingApplication(store->authorizedBackURL());
      return;
    }
  } else {
    request->checkDataException_withResponse_withError(data, response, error);
    signedOut(*store);
    if (store->isCertify()) {
      auto customer = store->certifyCustomerMessageDic().value_or(ns::Dictionary{});
      const ns::Value& scheme = customer.get("ThirdURLScheme");
      returnToCallingApplication(scheme.isString() ? std::optional<std::string>(scheme.string()) : std::nullopt);
      return;
    }
  }
  ns::DispatchQueue::main()->async([] { returnToSignInScreen(); });
  store->setIsCertify(false);
}

void PXDSettingController::returnToCallingApplication(const std::optional<std::string>& scheme) {
  auto store = PXDData::sharedInstance();
  const std::string url = scheme.value_or("") + "://a=1";
  if (openCallingApplication(url, StoreGeneration::New) == CallingReturn::Refused) {
    ns::DispatchQueue::main()->async([] { returnToSignInScreen(); });
    store->setIsCertify(false);
    return;
  }
  if (auto services = AppServices::current()) services->newVersionExitApplication();
}

void PXDSettingController::returnToSignInScreen() {
  if (auto services = AppServices::current())
    services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(true, true);
  PXDGXLockPassword::saveLockPassword(std::nullopt);
  PXDData::sharedInstance()->clearAllInfo();
}
