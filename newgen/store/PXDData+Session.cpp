// A successful sign-in becomes the session.
#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/SignInSuccess.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

// The upload in flight is looked at again this long after the main screen.
constexpr double kUploadRestartDelay = 1.5;
constexpr const char* kSessionConfigMark = "dirozorododu";

std::optional<PXDData::ServerAddress> configurationServer(const ns::Dictionary& dic, bool useHttps) {
  auto handOver = SignInSuccess::handOverServer(dic);
  if (!handOver) return std::nullopt;
  return PXDData::ServerAddress{handOver->ip, handOver->korpPort, useHttps};
}

SignInSuccess::Steps signInSteps(PXDData& store) {
  auto op = store.universalCoreDataOperator();
  SignInSuccess::Steps steps;
  steps.universalContext = op->universalManagedObjectContext();
  steps.storesUnavailable = [&store, op]() -> std::optional<std::string> {
    if (auto text = op->unavailableStoreText()) return text;
    return store.coreDataOperator()->unavailableStoreText();
  };
  steps.fetch = [op](std::string_view name, const ns::Dictionary& variables) {
    return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, name, variables);
  };
  steps.userInfoPath = PXDUserPathManager::getUserInfoURL().path();
  steps.clearForNewUser = [&store] {
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    store.clearAllInfo();
    ModuleRouter::sharedInstance().PXDTransfer_DestorySingleton();
  };
  steps.refreshToken = [] { std::make_shared<PXDRefreshTokenRequest>()->sendRequestNativeSync(); };
  return steps;
}

void presentMainScreen(const std::function<void(bool)>& completion) {
  if (auto services = AppServices::current()) services->newVersionPresentMainViewController();
  auto& router = ModuleRouter::sharedInstance();
  router.PXDDownload_RefreshDataView();
  if (PXDData::sharedInstance()->sFlagIsLogin()) {
    ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
    auto screen = router.PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
    if (screen && screen->uploadArrCount() > 0)
      ns::dispatchAfter(kUploadRestartDelay, ns::DispatchQueue::main(), [] { PXDData::resumeUploadInFlight(); });
  }
  if (completion) completion(true);
}

}  // namespace

void PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(const ns::Dictionary& dic, bool useHttps,
                                                                              bool isCertifyLogin,
                                                                              std::function<void(bool)> completion) {
  auto self = sharedInstance();
  ns::Dictionary marks = self->requestTypeDic();
  marks.set(kSessionConfigMark, false);
  self->setRequestTypeDic(std::move(marks));

  // A hand-over's server serves the whole attempt; the session takes it over
  // only once its configuration check succeeded.
  const std::optional<ServerAddress> handOver = configurationServer(dic, useHttps);
  self->checkChaoGiBiaoGeOnServer(handOver, [self, dic, useHttps, isCertifyLogin, handOver,
                                             completion = std::move(completion)](bool configured) {
    ns::DispatchQueue::main()->async([self, dic, useHttps, isCertifyLogin, configured, completion] {
      if (!configured) {
        if (completion) completion(false);
        return;
      }
      if (!SignInSuccess::apply(*self, dic, useHttps, isCertifyLogin, signInSteps(*self))) {
        if (completion) completion(false);
        return;
      }
      self->checkChaoGiBiaoGe([completion](bool) {
        ns::DispatchQueue::main()->async([completion] { presentMainScreen(completion); });
      });
    });
  });
}

void PXDData::resumeUploadInFlight() {
  auto& router = ModuleRouter::sharedInstance();
  auto store = PXDData::sharedInstance();
  SignInSuccess::resumeUploadInFlight(
      std::dynamic_pointer_cast<DocUpload>(router.PXDUpload_GetIsUploading()), store->currentNetState(),
      store->coreDataOperator()->managedObjectContext(),
      [] { ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); }); },
      [&router](const std::shared_ptr<DocUpload>& upload) { router.PXDUpload_StartUploadWithDocUpload(upload); });
}
