// The "备份设置" screen both generations share (PXDAutoSaveSettingController,
// KMAutoSaveSettingController): the album backup of photos and of videos
// switched on and off, and whether it runs only on Wi-Fi. The flags live in
// the data store and its per-user photo-info file; the generation's backup
// engine finds the folder "我的相册", pauses, resumes and scans. A kind
// switched on is saved only once its folder has been found.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/views/PXDNavigationBar.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DataStoreCore;
class SingleAlertViewCore;
namespace ph {
enum class AuthorizationStatus;
}

class AlbumBackupSettingsScreen : public ui::ViewController,
                                  public ui::TableViewDelegate,
                                  public ui::TableViewDataSource,
                                  public kit::ProgressHUDDelegate {
 public:
  static constexpr double kRowHeight = 50;

  std::shared_ptr<NavigationBarCore> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  // Made on first use, on, bound to their handlers.
  std::shared_ptr<ui::Switch> openPhotoSwitch();
  std::shared_ptr<ui::Switch> openVideoSwitch();
  std::shared_ptr<ui::Switch> onlyWifiSwitch();

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;

  // The photo and video switches' handler.
  void setOpenAutoSave(const std::shared_ptr<ui::Switch>& sender);
  // The confirmation before a kind is switched on.
  void photoSaveSwitchOpen(const std::shared_ptr<ui::Switch>& sender);
  void videoSaveSwitchOpen(const std::shared_ptr<ui::Switch>& sender);
  // The album's authorisation, then the backup folder and the engine's start.
  void judgeAuthorityForPhoto(const std::shared_ptr<ui::Switch>& sender);
  // The Wi-Fi switch's handler.
  void setSaveWifiOnly(const std::shared_ptr<ui::Switch>& sender);

  std::shared_ptr<kit::ProgressHUD> makeHud(const std::string& text);
  void hudDismiss();

 protected:
  using FolderCompletion = std::function<void(bool success, const std::string& docID)>;

  // ---- the generation
  virtual DataStoreCore& store() const = 0;
  virtual void savePhotoInfoToFile() = 0;
  virtual std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const = 0;
  virtual std::shared_ptr<SingleAlertViewCore> alerts() const = 0;
  // Turning Wi-Fi-only off asks first whether to back up on mobile data.
  virtual bool asksBeforeMobileBackup() const = 0;
  // Album access nobody has asked for yet is asked for before the backup
  // starts (without it the scan reads an empty library).
  virtual bool asksForUndecidedAlbumAccess() const = 0;
  // ---- its backup engine
  virtual bool backupPaused() = 0;
  virtual void setBackupPaused(bool paused) = 0;
  virtual void pauseBackup() = 0;
  virtual void setBackupFolder(const std::string& docID) = 0;
  virtual void collectNewAssets(const std::string& kind) = 0;
  virtual void nextBackupAsset() = 0;
  virtual void pauseWhenWiFiOnly() = 0;
  virtual void pressPauseButton() = 0;
  virtual void prepareBackupFolder(FolderCompletion completion) = 0;
  // ---- its transfer screen
  virtual void refreshTransferScreen() = 0;
  virtual void refreshRemainingCount() = 0;

 private:
  std::string localized(std::string_view key) const;
  // "KAppName" of the OEM configuration, else "Corvane" looked up.
  std::string applicationName() const;
  // Creates the alert and shows it by a later main-queue task.
  void askOnMain(const std::string& titleKey, const std::string& message, const std::string& otherKey,
                 std::function<void(std::int64_t index)> block);
  std::shared_ptr<ui::Switch> makeSwitch(void (AlbumBackupSettingsScreen::*handler)(const std::shared_ptr<ui::Switch>&),
                                         const std::string& selector);
  // Sets the kind's flag of the switch (photo or video); nothing is saved.
  void setFlagOf(const std::shared_ptr<ui::Switch>& sender, bool on);
  void switchKindOff(bool photo);
  void confirmKindOn(const std::shared_ptr<ui::Switch>& sender, const std::string& messageKey);
  // Refused access turns the kind off with the settings alert; any other
  // answer finds the folder and starts the backup.
  void goOnWithAlbumAccess(const std::shared_ptr<ui::Switch>& sender, ph::AuthorizationStatus status);
  void reload();

  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::shared_ptr<ui::Switch> openPhotoSwitch_;
  std::shared_ptr<ui::Switch> openVideoSwitch_;
  std::shared_ptr<ui::Switch> onlyWifiSwitch_;
};
