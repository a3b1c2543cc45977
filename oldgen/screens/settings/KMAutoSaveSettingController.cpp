#include "oldgen/screens/settings/KMAutoSaveSettingController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/prepareForAutoSaveTool.h"

namespace {

std::shared_ptr<KMAutoSaveObjectUploader> oldBackupEngine() { return KMAutoSaveObjectUploader::shareManger(); }

}  // namespace

DataStoreCore& KMAutoSaveSettingController::store() const { return *KMData::sharedInstance(); }

void KMAutoSaveSettingController::savePhotoInfoToFile() { KMData::sharedInstance()->savePhotoInfoToFile(); }

std::shared_ptr<NavigationBarCore> KMAutoSaveSettingController::makeNavigationBar(double width) const {
  return KMNavigationBar::initWithWidth(width);
}

std::shared_ptr<SingleAlertViewCore> KMAutoSaveSettingController::alerts() const {
  return SingleAlertView::sharedAlertView();
}

bool KMAutoSaveSettingController::backupPaused() { return oldBackupEngine()->isCanceled(); }

void KMAutoSaveSettingController::setBackupPaused(bool paused) { oldBackupEngine()->setIsCanceled(paused); }

void KMAutoSaveSettingController::pauseBackup() { oldBackupEngine()->autoSavePause(); }

void KMAutoSaveSettingController::setBackupFolder(const std::string& docID) { oldBackupEngine()->setUploadPathID(docID); }

void KMAutoSaveSettingController::collectNewAssets(const std::string& kind) {
  oldBackupEngine()->checkAlbumForStartBackupType(kind);
}

void KMAutoSaveSettingController::nextBackupAsset() { oldBackupEngine()->onePhotoUploadFinishWith(nullptr); }

void KMAutoSaveSettingController::pauseWhenWiFiOnly() { oldBackupEngine()->pauseUploadWhenWiFiOnly(); }

void KMAutoSaveSettingController::pressPauseButton() { oldBackupEngine()->clickPauseBtn(); }

void KMAutoSaveSettingController::prepareBackupFolder(FolderCompletion completion) {
  prepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(std::move(completion));
}

void KMAutoSaveSettingController::refreshTransferScreen() {
  auto transfer = TransferViewController::sharedManager();
  transfer->isShowFlagOfDownloadAndUpload();
  if (auto uploads = transfer->uploadController()) {
    uploads->showAutoSaveHeaderView();
    uploads->refreshDataView();
  }
}

void KMAutoSaveSettingController::refreshRemainingCount() {
  if (auto uploads = TransferViewController::sharedManager()->uploadController()) uploads->changeAutoSaveNumberLeft();
}
