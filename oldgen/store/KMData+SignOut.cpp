// The old store's ends of a session over the shared roads: the old
// transfer screen, album-backup engine, sign-in screen and requests.
#include "common/store/EraseAcknowledgement.h"
#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/SignOutRoads.h"
#include "oldgen/requests/account/KMAuthRemoveRequest.h"
#include "oldgen/requests/account/KMDeviceOperationRequest.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSession.h"

namespace {

class KMSignOutSteps : public SignOutSteps {
 public:
  explicit KMSignOutSteps(std::shared_ptr<KMData> store) : store_(std::move(store)) {}

  DataStoreCore& store() override { return *store_; }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override {
    auto op = store_->coreDataOperator();
    return op ? op->managedObjectContext() : nullptr;
  }
  void saveTree() override { store_->saveDownloadFileToCoreData_performBlockAndWait(); }
  void stopDetailPlayers() override {
    auto detail = DetailNavigationControllerCore::shownPane();
    if (!detail) return;
    if (auto online = std::dynamic_pointer_cast<KMAVPlayerController>(detail->playerViewController())) {
      if (online->playerView()) online->playerView()->stop();
      detail->setPlayerViewController(nullptr);
    }
    if (auto local = std::dynamic_pointer_cast<KMVLCPlayController>(detail->vlcPlayerViewController())) {
      local->dismissVLCView();
      detail->setVlcPlayerViewController(nullptr);
    }
  }
  void cancelPartUploads() override { KMData::cancelPartUploads(); }
  std::shared_ptr<DocUpload> uploadInFlight() override {
    auto uploader = KMFileObjectUploader::init();
    uploader->setUploadProgressDelegate(TransferViewController::sharedManager()->uploadController());
    return uploader->getIsUploading();
  }
  void redrawUploadLists() override {
    ns::DispatchQueue::main()->async([] {
      if (auto hub = TransferViewController::sharedManager())
        if (auto list = hub->uploadController()) list->refreshDataView();
    });
  }
  void pausePreview() override { KMData::pausePreview(); }
  bool backupIsCanceled() override { return KMAutoSaveObjectUploader::shareManger()->isCanceled(); }
  void backupPause() override { KMAutoSaveObjectUploader::shareManger()->autoSavePause(); }
  void setBackupCanceled(bool canceled) override { KMAutoSaveObjectUploader::shareManger()->setIsCanceled(canceled); }
  void recountBackupLeft() override { TransferViewController::sharedManager()->uploadController()->changeAutoSaveNumberLeft(); }
  void changeFinishTimeWhenLogout() override { KMAutoSaveObjectUploader::shareManger()->changeFinishTimeWhenLogout(); }
  void savePhotoInfoToFile() override { store_->savePhotoInfoToFile(); }
  void leaveMultiSelection() override { TransferViewController::sharedManager()->setInitMode(false); }
  void presentSignIn(bool hideLoginInfo) override {
    if (auto services = AppServices::current())
      services->presentLoginViewControllerWithHideLoginInfo_Animation(hideLoginInfo, true);
  }
  void removeLockPattern() override { GXLockPassword::saveLockPassword(std::nullopt); }
  void clearCache() override { store_->clearCache(); }
  void clearAllInfo() override { store_->clearAllInfo(); }
  void clearDocPhotoAutoUpload() override { store_->clearDocPhotoAutoUpload(); }
  bool saveDataToFile() override { return store_->saveDataToFile(); }
  bool finishTimeBeforeMultiSelection() const override { return false; }
  // A 200 answer with a body is followed by the token's revocation.
  void acknowledgeErase(std::function<void()> ended) override {
    // Offline the completion runs at once; the session ends from the main
    // queue either way.
    runEraseAcknowledgement(
        KMDeviceOperationRequest::init(), KMTransferAnswers::table().row(TransferAnswers::kEraseAcknowledgement), [] { KMAuthRemoveRequest::init()->sendRequestNativeSync(); },
        std::move(ended), true);
  }
  std::shared_ptr<DocDownload> takeDownloadInFlight() override {
    auto list = TransferViewController::sharedManager()->downloadController();
    auto download = list->isFileDownloading();
    list->setDownloader(nullptr);
    return download;
  }
  // The tree is bound to the main queue.
  void onResumeData(std::function<bool()> keep) override {
    auto store = store_;
    ns::DispatchQueue::main()->async([store, keep = std::move(keep)] {
      if (keep()) store->saveDownloadFileToCoreData();
    });
  }
  void keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                const std::string& storageHost) override {
    store_->keepResumeDataOfDownload(record, data, storageHost);
  }
  std::string storageHostOf(const std::shared_ptr<ns::URLSessionDownloadTask>& task) override {
    return KMData::storageHostOfDownloadTask(task);
  }

 private:
  std::shared_ptr<KMData> store_;
};

std::shared_ptr<KMSignOutSteps> signOutSteps() { return std::make_shared<KMSignOutSteps>(KMData::sharedInstance()); }

}  // namespace

void KMData::conformLogout() { SignOutRoads::conformLogout(*signOutSteps()); }

void KMData::invalidDeviceAndLogout(const std::optional<std::string>& kind) {
  sharedInstance()->recordSignOutCall("InvalidDevice(" + kind.value_or("nil") + ")");
  // A wipe and a disabled device end the session alike.
  SignOutRoads::invalidDeviceAndLogout(signOutSteps(), true);
}

void KMData::handleWithIPDisabled() {
  recordSignOutCall("IPDisabled");
  SignOutRoads::handleWithIPDisabled(signOutSteps());
}

void KMData::handleWithLogoutWithoutClearCache() { SignOutRoads::handleWithLogoutWithoutClearCache(signOutSteps()); }

void KMData::accountInvalidAndLogout() { SignOutRoads::accountInvalidAndLogout(signOutSteps()); }

void KMData::stopDownloadForRelogin() { SignOutRoads::stopDownloadInFlight(signOutSteps()); }
