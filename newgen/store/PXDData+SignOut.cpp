// The ends of a session: the first step every sign-out shares, and the
// sign-outs for a disabled device, a refused session and a server rule.
#include "common/store/EraseAcknowledgement.h"
#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/SignOutRoads.h"
#include "newgen/requests/account/PXDAuthRemoveRequest.h"
#include "newgen/requests/account/PXDDeviceOperationRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"

namespace {

using pxdstore::screenParameter;

// The new generation's screens, engines and requests on the shared roads.
class PXDSignOutSteps : public SignOutSteps {
 public:
  explicit PXDSignOutSteps(std::shared_ptr<PXDData> store) : store_(std::move(store)) {}

  DataStoreCore& store() override { return *store_; }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override {
    return store_->coreDataOperator()->managedObjectContext();
  }
  void saveTree() override { store_->saveDownloadFileToCoreData_performBlockAndWait(); }
  void stopDetailPlayers() override {
    auto& router = ModuleRouter::sharedInstance();
    auto detail = DetailNavigationControllerCore::shownPane();
    if (detail && detail->playerViewController()) {
      router.Action_Dismiss_PXDAVPlayerController(screenParameter(detail->playerViewController()));
      detail->setPlayerViewController(nullptr);
    }
    if (detail && detail->vlcPlayerViewController()) {
      router.Action_Stop_PXDVLCPlayController(screenParameter(detail->vlcPlayerViewController()));
      detail->setVlcPlayerViewController(nullptr);
    }
  }
  void cancelPartUploads() override { PXDData::cancelPartUploads(); }
  std::shared_ptr<DocUpload> uploadInFlight() override {
    return std::dynamic_pointer_cast<DocUpload>(ModuleRouter::sharedInstance().PXDUpload_GetIsUploading());
  }
  void redrawUploadLists() override {
    ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
  }
  void pausePreview() override { PXDData::pausePreview(); }
  bool backupIsCanceled() override { return ModuleRouter::sharedInstance().PXDAutoSave_GetIsCanceled(); }
  void backupPause() override { ModuleRouter::sharedInstance().PXDAutoSave_AutoSavePause(); }
  void setBackupCanceled(bool canceled) override { ModuleRouter::sharedInstance().PXDAutoSave_SetIsCanceled(canceled); }
  void recountBackupLeft() override { ModuleRouter::sharedInstance().PXDUpload_ChangeAutoSaveNumberLeft(); }
  void changeFinishTimeWhenLogout() override {
    ModuleRouter::sharedInstance().PXDAutoSave_ChangeFinishTimeWhenLogout();
  }
  void savePhotoInfoToFile() override { store_->savePhotoInfoToFile(); }
  void leaveMultiSelection() override { ModuleRouter::sharedInstance().PXDTransfer_SetInitMode(false); }
  void presentSignIn(bool hideLoginInfo) override {
    if (auto services = AppServices::current())
      services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(hideLoginInfo, true);
  }
  void removeLockPattern() override { PXDGXLockPassword::saveLockPassword(std::nullopt); }
  void clearCache() override { store_->clearCache(); }
  void clearAllInfo() override { store_->clearAllInfo(); }
  void clearDocPhotoAutoUpload() override { store_->clearDocPhotoAutoUpload(); }
  bool saveDataToFile() override { return store_->saveDataToFile(); }
  void dismissLinkAlert() override {
    if (auto alert = PXDAutoCatchLinkAlertControl::shared()) {
      alert->dismissAlert(false);
      alert->dismissWindow();
    }
  }
  bool finishTimeBeforeMultiSelection() const override { return true; }
  // The wipe is acknowledged; a 200 answer with a body is followed by the
  // token's revocation.
  void acknowledgeErase(std::function<void()> ended) override {
    runEraseAcknowledgement(
        std::make_shared<PXDDeviceOperationRequest>(),
        PXDTransferAnswers::table().row(TransferAnswers::kEraseAcknowledgement),
        [] { std::make_shared<PXDAuthRemoveRequest>()->sendRequestNativeSync(); }, std::move(ended), false);
  }
  std::shared_ptr<DocDownload> takeDownloadInFlight() override {
    auto& router = ModuleRouter::sharedInstance();
    auto download = std::dynamic_pointer_cast<DocDownload>(router.PXDDownload_IsFileDownloading());
    if (auto screen = router.PXDTransfer_SharedManager().objectAs<PXDTransferScreen>()) screen->setDownloader(nullptr);
    return download;
  }
  void onResumeData(std::function<bool()> keep) override {
    auto context = treeContext();
    auto store = store_;
    context->performBlockAndWait([&] {
      if (keep()) store->saveDownloadFileToCoreData();
    });
  }
  void keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                const std::string& storageHost) override {
    store_->keepResumeDataOfDownload(record, data, storageHost);
  }
  std::string storageHostOf(const std::shared_ptr<ns::URLSessionDownloadTask>& task) override {
    auto request = task->originalRequest();
    auto url = request ? request->URL() : std::nullopt;
    return url ? url->host().value_or("") : std::string();
  }

 private:
  std::shared_ptr<PXDData> store_;
};

std::shared_ptr<PXDSignOutSteps> signOutSteps() { return std::make_shared<PXDSignOutSteps>(PXDData::sharedInstance()); }

}  // namespace

void PXDData::conformLogout() { SignOutRoads::conformLogout(*signOutSteps()); }

void PXDData::invalidDeviceAndLogout(const std::optional<std::string>& kind) {
  // A wipe and a disabled device end the session alike.
  (void)kind;
  SignOutRoads::invalidDeviceAndLogout(signOutSteps(), false);
}

void PXDData::handleWithIPDisabled() { SignOutRoads::handleWithIPDisabled(signOutSteps()); }

void PXDData::handleWithLogoutWithoutClearCache() { SignOutRoads::handleWithLogoutWithoutClearCache(signOutSteps()); }

void PXDData::accountInvalidAndLogout() { SignOutRoads::accountInvalidAndLogout(signOutSteps()); }
