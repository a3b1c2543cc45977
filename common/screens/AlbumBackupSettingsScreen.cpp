/*
 * Builds a table of two or three switches and turns each flip into store flags and calls on the
 * backup engine hooks that a subclass supplies. Switching a kind on runs a chain: confirmation,
 * album authorisation, folder lookup, then unpausing, saving and a scan for that kind. Switching
 * off needs no confirmation and resumes the engine when the other kind is still on. The store's
 * flags decide what is shown: each reload sets the switches from them. Setting a flag and saving
 * it are separate steps, so a path that changes one must also reach savePhotoInfoToFile if the
 * change is to be kept.
 */
#include "common/screens/AlbumBackupSettingsScreen.h"

#include "common/screens/SettingsScreenFrame.h"
#include "common/views/SingleAlertView.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TableViewCell.h"

namespace {

// The values are the table's row indexes. The Wi-Fi row has to stay last, because a row count of 2
// drops it by leaving out index 2.
enum AlbumBackupRow : std::int64_t { kPhotoBackupRow = 0, kVideoBackupRow = 1, kWifiBackupRow = 2 };

// Replaces the first "%@" only and returns a format without one unchanged: "允许%@访问" with "X" gives
// "允许X访问".
std::string albumBackupFillFirst(std::string format, const std::string& value) {
  if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, value);
  return format;
}

}  // namespace

std::string AlbumBackupSettingsScreen::localized(std::string_view key) const {
  return store().getLocalizableStringForKey_withTable(key);
}

std::string AlbumBackupSettingsScreen::applicationName() const {
  return store().applicationName();
}

// Looks up the title and the button by key but shows the message as given, so callers localise and
// fill it first. The callers read index 1 as the other button and any different index as a
// refusal.
void AlbumBackupSettingsScreen::askOnMain(const std::string& titleKey, const std::string& message,
                                          const std::string& otherKey, std::function<void(std::int64_t index)> block) {
  auto shown = alerts();
  shown->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized(titleKey), message, localized("取消"), localized(otherKey),
      [block](const std::shared_ptr<ui::AlertView>&, std::int64_t index) { block(index); });
  // The task holds the alert itself, so it lives until it is shown even if the screen goes first.
  ns::DispatchQueue::main()->async([shown] { shown->show(); });
}

// ---------------------------------------------------------------- building

std::shared_ptr<ui::Switch> AlbumBackupSettingsScreen::makeSwitch(
    void (AlbumBackupSettingsScreen::*handler)(const std::shared_ptr<ui::Switch>&), const std::string& selector) {
  auto made = ui::Switch::create();
  // This is only a starting state: the cell code sets the switch from the store before handing it
  // to a row.
  made->setOn(true);
  made->addTarget_action_forControlEvents(sharedAs<AlbumBackupSettingsScreen>(), handler,
                                          ui::ControlEvents::ValueChanged, selector);
  return made;
}

// There is one switch object per kind, made once. The handlers tell photo from video by comparing
// the sender with these pointers, so a second instance would be taken for the wrong kind or
// ignored.
std::shared_ptr<ui::Switch> AlbumBackupSettingsScreen::openPhotoSwitch() {
  if (!openPhotoSwitch_) openPhotoSwitch_ = makeSwitch(&AlbumBackupSettingsScreen::setOpenAutoSave, "setOpenAutoSave:");
  return openPhotoSwitch_;
}

std::shared_ptr<ui::Switch> AlbumBackupSettingsScreen::openVideoSwitch() {
  if (!openVideoSwitch_) openVideoSwitch_ = makeSwitch(&AlbumBackupSettingsScreen::setOpenAutoSave, "setOpenAutoSave:");
  return openVideoSwitch_;
}

std::shared_ptr<ui::Switch> AlbumBackupSettingsScreen::onlyWifiSwitch() {
  if (!onlyWifiSwitch_) onlyWifiSwitch_ = makeSwitch(&AlbumBackupSettingsScreen::setSaveWifiOnly, "setSaveWifiOnly:");
  return onlyWifiSwitch_;
}

void AlbumBackupSettingsScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<AlbumBackupSettingsScreen>();
  navigationBar_ = settingsscreen::putBarWithBack(self, makeNavigationBar(settingsscreen::barWidth()),
                                                  localized("备份设置"), &AlbumBackupSettingsScreen::backOriginalController,
                                                  "backOriginalController:");
  const double top = settingsscreen::contentTop();
  // The table takes what is left under the bar: a top of 64 on a screen 667 high gives it a height
  // of 603.
  tableView_ = ui::TableView::create(ui::RectMake(0, top, settingsscreen::barWidth(), settingsscreen::screenHeight() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  // An empty footer keeps a plain table from drawing separators for rows that do not exist.
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setBackgroundColor(settingsscreen::backgroundColour());
  view()->addSubview(tableView_);
}

void AlbumBackupSettingsScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  settingsscreen::popScreen(*this);
}

void AlbumBackupSettingsScreen::reload() {
  // The table exists only after viewDidLoad; before that there is nothing to refresh.
  if (tableView_) tableView_->reloadData();
}

// ---------------------------------------------------------------- table

std::int64_t AlbumBackupSettingsScreen::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  DataStoreCore& data = store();
  // The Wi-Fi choice matters only while something is backed up: with photos on and videos off
  // there are 3 rows, with both off 2. A change of either flag therefore needs a reload.
  return data.isAutoSavePhotoOpen() || data.isAutoSaveVideoOpen() ? 3 : 2;
}

double AlbumBackupSettingsScreen::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> AlbumBackupSettingsScreen::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // Cells are made anew on each call, while the switches placed in them are the same long-lived
  // objects.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "cellID");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  DataStoreCore& data = store();
  std::shared_ptr<ui::Switch> control;
  std::string key;
  switch (indexPath.row()) {
    case kPhotoBackupRow:
      key = "自动备份照片";
      control = openPhotoSwitch();
      // Setting the state in code does not send ValueChanged, so filling a cell does not run the
      // switch's handler.
      control->setOn(data.isAutoSavePhotoOpen());
      break;
    case kVideoBackupRow:
      key = "自动备份视频";
      control = openVideoSwitch();
      control->setOn(data.isAutoSaveVideoOpen());
      break;
    case kWifiBackupRow:
      key = "仅在WiFi环境下自动备份";
      control = onlyWifiSwitch();
      control->setEnabled(true);
      control->setOn(data.isAutoSaveWiFiOnly());
      cell->textLabel()->setTextColor(ui::Color::blackColor());
      break;
    default:
      return cell;
  }
  cell->textLabel()->setText(localized(key));
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->setAccessoryView(control);
  return cell;
}

// ---------------------------------------------------------------- backup kinds

void AlbumBackupSettingsScreen::setFlagOf(const std::shared_ptr<ui::Switch>& sender, bool on) {
  DataStoreCore& data = store();
  // Compares with the fields and not the accessors, so no switch is created here; an unknown
  // sender changes no flag.
  if (sender == openPhotoSwitch_)
    data.setIsAutoSavePhotoOpen(on);
  else if (sender == openVideoSwitch_)
    data.setIsAutoSaveVideoOpen(on);
}

void AlbumBackupSettingsScreen::setOpenAutoSave(const std::shared_ptr<ui::Switch>& sender) {
  if (!sender) return;
  const bool photo = sender == openPhotoSwitch_;
  // The control has already flipped when this runs, so isOn is what the user now wants. On still
  // has to be confirmed, off is carried out directly.
  if (sender->isOn()) {
    if (photo)
      photoSaveSwitchOpen(sender);
    else
      videoSaveSwitchOpen(sender);
    return;
  }
  switchKindOff(photo);
}

void AlbumBackupSettingsScreen::photoSaveSwitchOpen(const std::shared_ptr<ui::Switch>& sender) {
  confirmKindOn(sender, "开启后，自动将照片备份到：个人文档下的“我的相册”");
}

void AlbumBackupSettingsScreen::videoSaveSwitchOpen(const std::shared_ptr<ui::Switch>& sender) {
  confirmKindOn(sender, "开启后，自动将视频备份到：个人文档下的“我的相册”");
}

void AlbumBackupSettingsScreen::confirmKindOn(const std::shared_ptr<ui::Switch>& sender,
                                                 const std::string& messageKey) {
  // The alert may outlive the screen; if it does, its answer is dropped and no flag changes.
  std::weak_ptr<AlbumBackupSettingsScreen> weak = sharedAs<AlbumBackupSettingsScreen>();
  askOnMain("提示", localized(messageKey), "确定", [weak, sender](std::int64_t index) {
    auto self = weak.lock();
    if (!self) return;
    const bool confirmed = index == 1;
    sender->setOn(confirmed);
    // The flag goes on before access and folder are known, and the later steps take it back when
    // either fails. Nothing has been written to the file at this point.
    self->setFlagOf(sender, confirmed);
    if (confirmed) self->judgeAuthorityForPhoto(sender);
  });
}

void AlbumBackupSettingsScreen::judgeAuthorityForPhoto(const std::shared_ptr<ui::Switch>& sender) {
  const ph::AuthorizationStatus status = ph::PhotoLibrary::authorizationStatus();
  // Where the generation does not ask, an undecided status goes on like a granted one.
  if (status == ph::AuthorizationStatus::NotDetermined && asksForUndecidedAlbumAccess()) {
    std::weak_ptr<AlbumBackupSettingsScreen> weak = sharedAs<AlbumBackupSettingsScreen>();
    ph::PhotoLibrary::requestAuthorization([weak, sender](ph::AuthorizationStatus answer) {
      // The answer may arrive on another queue, and what follows touches switches and alerts, so
      // it moves to the main queue first.
      ns::DispatchQueue::main()->async([weak, sender, answer] {
        if (auto self = weak.lock()) self->goOnWithAlbumAccess(sender, answer);
      });
    });
    return;
  }
  goOnWithAlbumAccess(sender, status);
}

void AlbumBackupSettingsScreen::goOnWithAlbumAccess(const std::shared_ptr<ui::Switch>& sender,
                                                    ph::AuthorizationStatus status) {
  std::weak_ptr<AlbumBackupSettingsScreen> weak = sharedAs<AlbumBackupSettingsScreen>();
  if (status == ph::AuthorizationStatus::Restricted || status == ph::AuthorizationStatus::Denied) {
    const std::string message =
        albumBackupFillFirst(localized("请在设备的“设置-隐私-照片”选项中，允许%@访问你的相册。"), applicationName());
    askOnMain("没有权限访问相册", message, "去设置", [weak, sender](std::int64_t index) {
      auto self = weak.lock();
      if (!self) return;
      if (index == 1) {
        auto& app = ui::Application::sharedApplication();
        if (app.canOpenURL(ui::UIApplicationOpenSettingsURLString)) app.openURL(ui::UIApplicationOpenSettingsURLString);
      }
      // Runs for both buttons: someone sent to the system settings has to switch the kind on again
      // after allowing access.
      sender->setOn(false);
      self->setFlagOf(sender, false);
    });
    return;
  }

  // Settled before the folder lookup so that the completion scans for the kind that was switched
  // on.
  const std::string kind = sender == openVideoSwitch_ ? "video" : "photo";
  makeHud(localized("正在开启..."));
  // The completion keeps the screen until it has run: a screen left
  // meanwhile still starts the backup it switched on.
  auto self = sharedAs<AlbumBackupSettingsScreen>();
  prepareBackupFolder(
      [self, sender, kind](bool success, const std::string& docID) {
        self->hudDismiss();
        // The completion may come on any queue; the switch, the table and the flags are handled on
        // the main one.
        ns::DispatchQueue::main()->async([self, sender, kind, success, docID] {
          DataStoreCore& data = self->store();
          // Without a folder the kind goes off again, and the saved file and the pause state stay
          // as they were.
          if (!success) {
            sender->setOn(false);
            if (sender == self->openPhotoSwitch_)
              data.setIsAutoSavePhotoOpen(false);
            else
              data.setIsAutoSaveVideoOpen(false);
            return;
          }
          self->setBackupFolder(docID);
          // If the other kind was already on, its pause state stands: photos switched on beside
          // paused videos leave the engine paused. Only when this is the first kind is the pause
          // lifted.
          const bool otherOn = kind == "photo" ? data.isAutoSaveVideoOpen() : data.isAutoSavePhotoOpen();
          if (!otherOn) self->setBackupPaused(false);
          self->savePhotoInfoToFile();
          // The first kind switched on also brings in the Wi-Fi row.
          self->reload();
          self->collectNewAssets(kind);
        });
      });
}

void AlbumBackupSettingsScreen::switchKindOff(bool photo) {
  DataStoreCore& data = store();
  if (photo)
    data.setIsAutoSavePhotoOpen(false);
  else
    data.setIsAutoSaveVideoOpen(false);
  savePhotoInfoToFile();
  // Must be read before the pause below, which would hide whether the user had already paused.
  const bool wasPaused = backupPaused();
  pauseBackup();
  reload();
  refreshTransferScreen();
  const bool otherOn = photo ? data.isAutoSaveVideoOpen() : data.isAutoSavePhotoOpen();
  // With no kind left on, the engine stays paused.
  if (!otherOn) return;
  // Videos left on and paused earlier stay paused and only the remaining count is refreshed;
  // videos that were running are unpaused, saved and moved to the next asset.
  if (wasPaused) {
    refreshRemainingCount();
    return;
  }
  setBackupPaused(false);
  savePhotoInfoToFile();
  nextBackupAsset();
}

// ---------------------------------------------------------------- Wi-Fi only

void AlbumBackupSettingsScreen::setSaveWifiOnly(const std::shared_ptr<ui::Switch>& sender) {
  if (!sender) return;
  DataStoreCore& data = store();
  data.setIsAutoSaveWiFiOnly(sender->isOn());
  savePhotoInfoToFile();
  reload();
  // A paused backup has no transfer to stop or restart; the saved flag is enough.
  if (backupPaused()) return;
  if (sender->isOn()) {
    pauseWhenWiFiOnly();
    return;
  }
  if (!asksBeforeMobileBackup()) {
    pauseBackup();
    pressPauseButton();
    return;
  }
  std::weak_ptr<AlbumBackupSettingsScreen> weak = sharedAs<AlbumBackupSettingsScreen>();
  askOnMain("提示", localized("在移动网络备份可能会造成流量费用，是否继续？"), "确定",
            [weak, sender](std::int64_t index) {
              auto self = weak.lock();
              if (!self) return;
              if (index == 1) {
                self->pauseBackup();
                self->pressPauseButton();
                return;
              }
              // After a refusal the switch is still off, so the negation stores true, and the
              // reload turns the switch back on to match.
              self->store().setIsAutoSaveWiFiOnly(!sender->isOn());
              self->savePhotoInfoToFile();
              self->reload();
            });
}

// ---------------------------------------------------------------- overlay

std::shared_ptr<kit::ProgressHUD> AlbumBackupSettingsScreen::makeHud(const std::string& text) {
  if (hud_) hudDismiss();
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(view(), true);
  hud_->setLabelText(text);
  // The screen owns the overlay, so the overlay refers back weakly to avoid a cycle.
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<AlbumBackupSettingsScreen>()));
  return hud_;
}

void AlbumBackupSettingsScreen::hudDismiss() {
  // The overlay shown now: one made meanwhile stays.
  std::shared_ptr<kit::ProgressHUD> shown = hud_;
  // No overlay has been made yet. The field is not cleared on hiding, so it can still name a
  // hidden one.
  if (!shown) return;
  ns::DispatchQueue::main()->async([shown] { shown->hide_animated(true); });
}
