// The ends of a session: the first step every sign-out shares, and the
// sign-outs for a disabled device, a refused session and a server rule.
#include "common/AppServices.h"
#include "common/DetailNavigationController.h"
#include "common/PXDAutoCatchLinkAlertControl.h"
#include "common/model/FolderStructEntities.h"
#include "common/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/TransferSchedule.h"
#include "newgen/requests/account/PXDAuthRemoveRequest.h"
#include "newgen/requests/account/PXDDeviceOperationRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"

namespace {

using pxdstore::screenParameter;

// The wipe acknowledgement goes this long after the sign-in screen was queued.
constexpr double kEraseAcknowledgementDelay = 0.6;
// clearAllInfo follows a refused session's sign-out this much later.
constexpr double kRefusedSessionClearDelay = 1;
constexpr std::int64_t kDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kStoppedBySignIn = statusValue(DocDownloadStatus::AccountRelogin);

void onMainQueue(std::function<void()> block) {
  if (ns::isMainThread()) {
    block();
  } else {
    ns::DispatchQueue::main()->async(std::move(block));
  }
}

void dismissLinkAlert() {
  if (auto alert = PXDAutoCatchLinkAlertControl::shared()) {
    alert->dismissAlert(false);
    alert->dismissWindow();
  }
}

// The album backup stops; when the user had not stopped it, it is marked
// running again for the next sign-in and the backup file keeps that.
void pauseBackup(bool updateRemainingCount) {
  auto& router = ModuleRouter::sharedInstance();
  const bool wasCanceled = router.PXDAutoSave_GetIsCanceled();
  router.PXDAutoSave_AutoSavePause();
  if (wasCanceled) return;
  router.PXDAutoSave_SetIsCanceled(false);
  if (updateRemainingCount) router.PXDUpload_ChangeAutoSaveNumberLeft();
  PXDData::sharedInstance()->savePhotoInfoToFile();
}

// The running part uploads stop and the store forgets them.
void presentSignIn(bool hideLoginInfo) {
  if (auto services = AppServices::current())
    services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(hideLoginInfo, true);
}

void signedOut(PXDData& store) {
  store.setSFlagIsLogin(false);
  store.setSPassCode(std::string());
  store.saveDataToFile();
}

// The wipe is acknowledged; a 200 answer with a body is followed by the
// token's revocation. The session's flags go in every case.
void acknowledgeErase() {
  auto request = std::make_shared<PXDDeviceOperationRequest>();
  auto built = request->sendRequestNativeSync();
  auto finish = [] { signedOut(*PXDData::sharedInstance()); };
  if (!built) {
    finish();
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [request, finish](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{data, response, error};
        if (error || outcome.statusCode() != 200) {
          request->checkDataException_withResponse_withError(data, response, error);
        } else if (data && !data->empty()) {
          std::make_shared<PXDAuthRemoveRequest>()->sendRequestNativeSync();
        }
        finish();
      });
}

}  // namespace

void PXDData::conformLogout() {
  auto store = sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  if (ui::isPad()) {
    auto services = AppServices::current();
    auto split = services ? std::dynamic_pointer_cast<openSplitViewController>(services->main()) : nullptr;
    auto detail = split && split->viewControllers().size() > 1
                      ? std::dynamic_pointer_cast<DetailNavigationControllerCore>(split->viewControllers()[1])
                      : nullptr;
    if (detail && detail->playerViewController()) {
      router.Action_Dismiss_PXDAVPlayerController(screenParameter(detail->playerViewController()));
      detail->setPlayerViewController(nullptr);
    }
    if (detail && detail->vlcPlayerViewController()) {
      router.Action_Stop_PXDVLCPlayController(screenParameter(detail->vlcPlayerViewController()));
      detail->setVlcPlayerViewController(nullptr);
    }
  }
  store->saveDownloadFileToCoreData_performBlockAndWait();
  cancelPartUploads();
  if (auto upload = std::dynamic_pointer_cast<DocUpload>(router.PXDUpload_GetIsUploading())) {
    upload->setProgress(static_cast<double>(store->uploadProgress()));
    upload->setUploadedSize(store->uploadedLength());
  }
  store->saveDownloadFileToCoreData_performBlockAndWait();
  store->pausePreview();
  store->saveDownloadFileToCoreData_performBlockAndWait();
}

void PXDData::invalidDeviceAndLogout(const std::optional<std::string>& kind) {
  // A wipe and a disabled device end the session alike.
  (void)kind;
  onMainQueue([] {
    auto store = sharedInstance();
    if (!store->sFlagIsLogin()) return;
    conformLogout();
    ns::DispatchQueue::main()->async([store] {
      auto& router = ModuleRouter::sharedInstance();
      dismissLinkAlert();
      pauseBackup(true);
      router.PXDAutoSave_ChangeFinishTimeWhenLogout();
      router.PXDTransfer_SetInitMode(false);
      store->clearCache();
      presentSignIn(true);
      PXDGXLockPassword::saveLockPassword(std::nullopt);
      store->clearAllInfo();
    });
    ns::dispatchAfter(kEraseAcknowledgementDelay, ns::DispatchQueue::main(), [] { acknowledgeErase(); });
  });
}

void PXDData::handleWithIPDisabled() {
  auto store = sharedInstance();
  ns::DispatchQueue::main()->async([store] {
    auto& router = ModuleRouter::sharedInstance();
    if (store->sFlagIsLogin()) dismissLinkAlert();
    pauseBackup(true);
    router.PXDAutoSave_ChangeFinishTimeWhenLogout();
    router.PXDTransfer_SetInitMode(false);
    store->setIsIPDisabled(true);
    conformLogout();
    presentSignIn(false);
    signedOut(*store);
    conformLogout();
    store->clearCache();
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    ns::dispatchAfter(kRefusedSessionClearDelay, ns::DispatchQueue::main(), [store] { store->clearAllInfo(); });
  });
}

void PXDData::handleWithLogoutWithoutClearCache() {
  auto store = sharedInstance();
  ns::DispatchQueue::main()->async([store] {
    if (store->sFlagIsLogin()) dismissLinkAlert();
    pauseBackup(false);
    ModuleRouter::sharedInstance().PXDTransfer_SetInitMode(false);
    store->setIsIPDisabled(true);
    conformLogout();
    presentSignIn(false);
    store->accountInvalidAndLogout();
    signedOut(*store);
    conformLogout();
  });
}

void PXDData::accountInvalidAndLogout() {
  auto store = sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  pauseBackup(false);
  router.PXDAutoSave_ChangeFinishTimeWhenLogout();
  auto context = coreDataOperator()->managedObjectContext();
  context->performBlock([store] { store->clearDocPhotoAutoUpload(); });
  setAccountInvalidFlag(true);
  store->saveDownloadFileToCoreData_performBlockAndWait();
  cancelPartUploads();
  pausePreview();
  store->saveDownloadFileToCoreData_performBlockAndWait();

  auto download = std::dynamic_pointer_cast<DocDownload>(router.PXDDownload_IsFileDownloading());
  if (auto screen = router.PXDTransfer_SharedManager().objectAs<PXDTransferScreen>()) screen->setDownloader(nullptr);
  if (!download || download->status() != kDownloading) return;
  download->setStatus(kStoppedBySignIn);
  if (auto relation = download->docRelation())
    if (auto detail = relation->docDetail()) detail->setDownloadStatus(kStoppedBySignIn);
  saveDownloadFileToCoreData();

  auto task = downloadingTask();
  if (!task || task->state() != ns::NSURLSessionTaskStateRunning) return;
  auto request = task->originalRequest();
  auto url = request ? request->URL() : std::nullopt;
  const std::string storageHost = url ? url->host().value_or("") : std::string();
  task->cancelByProducingResumeData([store, download, storageHost, context](std::optional<ns::Data> resumeData) {
    context->performBlockAndWait([&] {
      if (!download->cachePath()) return;
      store->keepResumeDataOfDownload(download, resumeData, storageHost);
      store->saveDownloadFileToCoreData();
    });
  });
}
