#include "common/store/SignOutRoads.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TransferSchedule.h"
#include "common/store/UserPathManager.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Device.h"
#include "platform/webkit/WebsiteDataStore.h"

namespace {

constexpr std::int64_t kDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kStoppedBySignIn = statusValue(DocDownloadStatus::AccountRelogin);

void onMainQueue(std::function<void()> block) {
  if (ns::isMainThread()) {
    block();
  } else {
    ns::DispatchQueue::main()->async(std::move(block));
  }
}

// What uploads staged for the account (parts cut for the storage, pictures
// exported from the library) is of no use once its session ended: a later
// start cuts and exports afresh. Both generations stage in these folders.
void removeStagedUploads() {
  using Paths = UserPathManager<StoreGeneration::New>;
  auto files = ns::FileManager::defaultManager();
  for (const ns::URL& folder : {Paths::getFileUploadTempURLWithForceCreate(false),
                                Paths::getImageUploadTempURLWithForceCreate(false),
                                Paths::getImageAutoUploadTempURLWithForceCreate(false)}) {
    const std::string path = folder.path();
    if (path.empty() || !files->fileExistsAtPath(path)) continue;
    for (const std::string& name : files->contentsOfDirectoryAtPath_error(path).value_or(std::vector<std::string>{}))
      if (!files->removeItemAtPath_error(path + "/" + name)) ns::Log("sign-out: a staged upload file could not be removed");
  }
}

}  // namespace

void SignOutRoads::conformLogout(SignOutSteps& steps) {
  if (ui::isPad()) steps.stopDetailPlayers();
  steps.saveTree();
  steps.cancelPartUploads();
  if (auto upload = steps.uploadInFlight()) {
    upload->setProgress(static_cast<double>(steps.store().uploadProgress()));
    upload->setUploadedSize(steps.store().uploadedLength());
    // Nothing sends it once the session ends: its row says paused, and a
    // tap after the next sign-in takes it on from its parts.
    if (upload->status() == statusValue(DocUploadStatus::Uploading)) upload->setStatus(statusValue(DocUploadStatus::Paused));
  }
  steps.saveTree();
  steps.redrawUploadLists();
  steps.pausePreview();
  steps.saveTree();
}

void SignOutRoads::pauseBackup(SignOutSteps& steps, bool recount) {
  const bool wasCanceled = steps.backupIsCanceled();
  steps.backupPause();
  if (wasCanceled) return;
  steps.setBackupCanceled(false);
  if (recount) steps.recountBackupLeft();
  steps.savePhotoInfoToFile();
}

void SignOutRoads::signedOut(SignOutSteps& steps) {
  endSession(steps.store(), [&steps] { return steps.saveDataToFile(); });
}

void SignOutRoads::endSession(DataStoreCore& store, const std::function<bool()>& save) {
  store.setSFlagIsLogin(false);
  store.setSPassCode(std::string());
  if (save) save();
  else store.saveDataToFile();
  removeStagedUploads();
  // The connections and TLS sessions the account's requests kept are the
  // account's: the next one's requests make their own.
  ns::URLSession::endKeptConnections();
  onMainQueue([] { wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData(); });
}

void SignOutRoads::invalidDeviceAndLogout(const std::shared_ptr<SignOutSteps>& steps, bool flagReadOnCaller) {
  auto road = [steps] {
    conformLogout(*steps);
    ns::DispatchQueue::main()->async([steps] {
      steps->dismissLinkAlert();
      pauseBackup(*steps, true);
      if (steps->finishTimeBeforeMultiSelection()) {
        steps->changeFinishTimeWhenLogout();
        steps->leaveMultiSelection();
      } else {
        steps->leaveMultiSelection();
        steps->changeFinishTimeWhenLogout();
      }
      steps->clearCache();
      steps->presentSignIn(true);
      steps->removeLockPattern();
      steps->clearAllInfo();
    });
    ns::dispatchAfter(kEraseAcknowledgementDelay, ns::DispatchQueue::main(),
                      [steps] { steps->acknowledgeErase([steps] { signedOut(*steps); }); });
  };
  if (flagReadOnCaller) {
    if (!steps->store().sFlagIsLogin()) return;
    onMainQueue(std::move(road));
    return;
  }
  onMainQueue([steps, road = std::move(road)] {
    if (steps->store().sFlagIsLogin()) road();
  });
}

void SignOutRoads::handleWithIPDisabled(const std::shared_ptr<SignOutSteps>& steps) {
  ns::DispatchQueue::main()->async([steps] {
    if (steps->store().sFlagIsLogin()) steps->dismissLinkAlert();
    pauseBackup(*steps, true);
    steps->changeFinishTimeWhenLogout();
    steps->leaveMultiSelection();
    steps->store().setIsIPDisabled(true);
    conformLogout(*steps);
    steps->presentSignIn(false);
    signedOut(*steps);
    conformLogout(*steps);
    steps->clearCache();
    steps->removeLockPattern();
    ns::dispatchAfter(kRefusedSessionClearDelay, ns::DispatchQueue::main(), [steps] { steps->clearAllInfo(); });
  });
}

void SignOutRoads::handleWithLogoutWithoutClearCache(const std::shared_ptr<SignOutSteps>& steps) {
  ns::DispatchQueue::main()->async([steps] {
    if (steps->store().sFlagIsLogin()) steps->dismissLinkAlert();
    pauseBackup(*steps, false);
    steps->leaveMultiSelection();
    steps->store().setIsIPDisabled(true);
    conformLogout(*steps);
    steps->presentSignIn(false);
    accountInvalidAndLogout(steps);
    signedOut(*steps);
    conformLogout(*steps);
  });
}

void SignOutRoads::accountInvalidAndLogout(const std::shared_ptr<SignOutSteps>& steps) {
  DataStoreCore& store = steps->store();
  pauseBackup(*steps, false);
  steps->changeFinishTimeWhenLogout();
  if (auto context = steps->treeContext()) context->performBlock([steps] { steps->clearDocPhotoAutoUpload(); });
  store.setAccountInvalidFlag(true);
  steps->saveTree();
  steps->cancelPartUploads();
  steps->pausePreview();
  steps->saveTree();
  stopDownloadInFlight(steps);
}

void SignOutRoads::stopDownloadInFlight(const std::shared_ptr<SignOutSteps>& steps) {
  DataStoreCore& store = steps->store();
  auto download = steps->takeDownloadInFlight();
  if (!download || download->status() != kDownloading) return;
  download->setStatus(kStoppedBySignIn);
  if (auto relation = download->docRelation())
    if (auto detail = relation->docDetail()) detail->setDownloadStatus(kStoppedBySignIn);
  steps->saveTree();

  auto task = store.downloadingTask();
  if (!task || task->state() != ns::NSURLSessionTaskStateRunning) return;
  const std::string storageHost = steps->storageHostOf(task);
  task->cancelByProducingResumeData([steps, download, storageHost](std::optional<ns::Data> resumeData) {
    steps->onResumeData([steps, download, storageHost, resumeData] {
      if (!download->cachePath()) return false;
      steps->keepResumeDataOfDownload(download, resumeData, storageHost);
      return true;
    });
  });
}
