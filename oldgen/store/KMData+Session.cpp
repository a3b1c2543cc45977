// A sign-in the server accepted becomes the old session, over the shared
// sign-in success.
#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/SignInSuccess.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "platform/foundation/Dispatch.h"

namespace {

// The upload in flight is looked at again this long after the main screen.
constexpr double kUploadRestartDelay = 1.5;

SignInSuccess::Steps signInSteps(KMData& store) {
  auto op = store.universalCoreDataOperator();
  SignInSuccess::Steps steps;
  steps.universalContext = op ? op->universalManagedObjectContext() : nullptr;
  steps.storesUnavailable = [&store, op]() -> std::optional<std::string> {
    if (auto text = op ? op->unavailableStoreText() : std::nullopt) return text;
    auto tree = store.coreDataOperator();
    return tree ? tree->unavailableStoreText() : std::nullopt;
  };
  steps.fetch = [](std::string_view name, const ns::Dictionary& variables) {
    return KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(name, variables);
  };
  steps.userInfoPath = KMUserPathManager::getUserInfoURL().path();
  steps.clearForNewUser = [&store] {
    GXLockPassword::saveLockPassword(std::nullopt);
    store.clearAllInfo();
    TransferViewController::destorySingleton();
  };
  steps.refreshToken = [] { KMRefreshTokenRequest::init()->sendRequestNativeSync(); };
  steps.presentMainScreen = [] {
    if (auto services = AppServices::current()) services->presentMainViewController();
  };
  return steps;
}

std::shared_ptr<KMFileObjectUploader> uploaderOfList(const std::shared_ptr<UploadViewController>& list) {
  auto uploader = KMFileObjectUploader::init();
  uploader->setUploadProgressDelegate(list);
  return uploader;
}

}  // namespace

void KMData::resumeUploadInFlight() {
  auto list = TransferViewController::sharedManager()->uploadController();
  auto op = KMData::sharedInstance()->coreDataOperator();
  SignInSuccess::resumeUploadInFlight(
      uploaderOfList(list)->getIsUploading(), KMData::currentNetState(), op ? op->managedObjectContext() : nullptr,
      [list] { ns::DispatchQueue::main()->async([list] { list->refreshDataView(); }); },
      [list](const std::shared_ptr<DocUpload>& upload) { uploaderOfList(list)->startUploadWithDocUpload(upload); });
}

void KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(const ns::Dictionary& dic, bool useHttps,
                                                                             bool isCertifyLogin,
                                                                             std::function<void(bool)> taken) {
  auto self = sharedInstance();
  ns::DispatchQueue::main()->async([self, dic, useHttps, isCertifyLogin, taken = std::move(taken)] {
    const bool applied = SignInSuccess::apply(*self, dic, useHttps, isCertifyLogin, signInSteps(*self));
    if (taken) taken(applied);
    if (!applied) return;
    self->checkDirozorododuFlag();
    auto transfers = TransferViewController::sharedManager();
    transfers->downloadController()->refreshDataView();
    auto uploads = transfers->uploadController();
    ns::DispatchQueue::main()->async([uploads] { uploads->refreshDataView(); });
    if (!uploads->uploadArr().empty())
      ns::dispatchAfter(kUploadRestartDelay, ns::DispatchQueue::main(), [] { KMData::resumeUploadInFlight(); });
  });
}
