#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"

DataStoreCore& PXDAutoSaveSettingController::store() const { return *PXDData::sharedInstance(); }

void PXDAutoSaveSettingController::savePhotoInfoToFile() { PXDData::sharedInstance()->savePhotoInfoToFile(); }

std::shared_ptr<NavigationBarCore> PXDAutoSaveSettingController::makeNavigationBar(double width) const {
  return PXDNavigationBar::initWithWidth(width);
}

std::shared_ptr<SingleAlertViewCore> PXDAutoSaveSettingController::alerts() const {
  return PXDSingleAlertView::sharedAlertView();
}

bool PXDAutoSaveSettingController::backupPaused() { return ModuleRouter::sharedInstance().PXDAutoSave_GetIsCanceled(); }

void PXDAutoSaveSettingController::setBackupPaused(bool paused) {
  ModuleRouter::sharedInstance().PXDAutoSave_SetIsCanceled(paused);
}

void PXDAutoSaveSettingController::pauseBackup() { ModuleRouter::sharedInstance().PXDAutoSave_AutoSavePause(); }

void PXDAutoSaveSettingController::setBackupFolder(const std::string& docID) {
  ModuleRouter::sharedInstance().PXDAutoSave_SetUploadPathID(docID);
}

void PXDAutoSaveSettingController::collectNewAssets(const std::string& kind) {
  ModuleRouter::sharedInstance().PXDAutoSave_CheckAlbumForStartBackupType(kind);
}

void PXDAutoSaveSettingController::nextBackupAsset() { ModuleRouter::sharedInstance().PXDAutoSave_OnePhotoUploadFinishWith(); }

void PXDAutoSaveSettingController::pauseWhenWiFiOnly() {
  ModuleRouter::sharedInstance().PXDAutoSave_PauseUploadWhenWiFiOnly();
}

void PXDAutoSaveSettingController::pressPauseButton() { ModuleRouter::sharedInstance().PXDAutoSave_ClickPauseBtn(); }

void PXDAutoSaveSettingController::prepareBackupFolder(FolderCompletion completion) {
  ModuleRouter::sharedInstance().PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler(std::move(completion));
}

void PXDAutoSaveSettingController::refreshTransferScreen() {
  auto& router = ModuleRouter::sharedInstance();
  router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
  router.PXDUpload_ShowAutoSaveHeaderView();
  router.PXDUpload_RefreshDataView();
}

void PXDAutoSaveSettingController::refreshRemainingCount() {
  ModuleRouter::sharedInstance().PXDUpload_ChangeAutoSaveNumberLeft();
}
