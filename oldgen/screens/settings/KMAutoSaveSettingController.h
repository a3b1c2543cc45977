// The old generation's "备份设置" (common/screens/AlbumBackupSettingsScreen.h) on the
// old store, its backup engine and folder preparation and the old transfer
// screen; turning Wi-Fi-only off lets a waiting asset go on mobile data at
// once.
#pragma once

#include <memory>
#include <string>

#include "common/screens/AlbumBackupSettingsScreen.h"

class KMAutoSaveSettingController : public AlbumBackupSettingsScreen {
 public:
  static std::shared_ptr<KMAutoSaveSettingController> init() {
    return std::make_shared<KMAutoSaveSettingController>();
  }
  std::string className() const override { return "KMAutoSaveSettingController"; }

 protected:
  DataStoreCore& store() const override;
  void savePhotoInfoToFile() override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  bool asksBeforeMobileBackup() const override { return false; }
  // The old launch asks, and the camera roll's first read would.
  bool asksForUndecidedAlbumAccess() const override { return false; }
  bool backupPaused() override;
  void setBackupPaused(bool paused) override;
  void pauseBackup() override;
  void setBackupFolder(const std::string& docID) override;
  void collectNewAssets(const std::string& kind) override;
  void nextBackupAsset() override;
  void pauseWhenWiFiOnly() override;
  void pressPauseButton() override;
  void prepareBackupFolder(FolderCompletion completion) override;
  void refreshTransferScreen() override;
  void refreshRemainingCount() override;
};
