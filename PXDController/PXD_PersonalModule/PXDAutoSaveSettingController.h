// The new generation's "备份设置" (common/screens/AlbumBackupSettingsScreen.h): its
// backup engine and transfer screen reached through the router; turning
// Wi-Fi-only off asks before backing up on mobile data.
#pragma once

#include <memory>
#include <string>

#include "common/screens/AlbumBackupSettingsScreen.h"

class PXDAutoSaveSettingController : public AlbumBackupSettingsScreen {
 public:
  static std::shared_ptr<PXDAutoSaveSettingController> init() {
    return std::make_shared<PXDAutoSaveSettingController>();
  }
  std::string className() const override { return "PXDAutoSaveSettingController"; }

 protected:
  DataStoreCore& store() const override;
  void savePhotoInfoToFile() override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  bool asksBeforeMobileBackup() const override { return true; }
  bool asksForUndecidedAlbumAccess() const override { return true; }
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
