#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PersonalModule/PXDSettingsScreenFrame.h"
#include "common/PXDSingleAlertView.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TableViewCell.h"

namespace {

using pxdscreen::localized;

enum Row : std::int64_t { kPhotoRow = 0, kVideoRow = 1, kWifiRow = 2 };

// Creates the new generation's alert and shows it by a later main-queue task.
void askOnMain(const std::string& titleKey, const std::string& message, const std::string& otherKey,
               SingleAlertViewCore::Block block) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized(titleKey), message,
                                                                            localized("取消"), localized(otherKey),
                                                                            std::move(block));
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

std::string fillFirst(std::string format, const std::string& value) {
  if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, value);
  return format;
}

}  // namespace

// ---------------------------------------------------------------- building

std::shared_ptr<ui::Switch> PXDAutoSaveSettingController::makeSwitch(
    void (PXDAutoSaveSettingController::*handler)(const std::shared_ptr<ui::Switch>&), const std::string& selector) {
  auto made = ui::Switch::create();
  made->setOn(true);
  made->addTarget_action_forControlEvents(sharedAs<PXDAutoSaveSettingController>(), handler,
                                          ui::ControlEvents::ValueChanged, selector);
  return made;
}

std::shared_ptr<ui::Switch> PXDAutoSaveSettingController::openPhotoSwitch() {
  if (!openPhotoSwitch_) openPhotoSwitch_ = makeSwitch(&PXDAutoSaveSettingController::setOpenAutoSave, "setOpenAutoSave:");
  return openPhotoSwitch_;
}

std::shared_ptr<ui::Switch> PXDAutoSaveSettingController::openVideoSwitch() {
  if (!openVideoSwitch_) openVideoSwitch_ = makeSwitch(&PXDAutoSaveSettingController::setOpenAutoSave, "setOpenAutoSave:");
  return openVideoSwitch_;
}

std::shared_ptr<ui::Switch> PXDAutoSaveSettingController::onlyWifiSwitch() {
  if (!onlyWifiSwitch_) onlyWifiSwitch_ = makeSwitch(&PXDAutoSaveSettingController::setSaveWifiOnly, "setSaveWifiOnly:");
  return onlyWifiSwitch_;
}

void PXDAutoSaveSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDAutoSaveSettingController>();
  navigationBar_ = settingsscreen::addBarWithBack(self, "备份设置", &PXDAutoSaveSettingController::backOriginalController,
                                                  "backOriginalController:");
  const double top = settingsscreen::contentTop();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, settingsscreen::barWidth(), settingsscreen::screenHeight() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setBackgroundColor(settingsscreen::backgroundColour());
  view()->addSubview(tableView_);
}

void PXDAutoSaveSettingController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  settingsscreen::popScreen(*this);
}

void PXDAutoSaveSettingController::reload() {
  if (tableView_) tableView_->reloadData();
}

// ---------------------------------------------------------------- table

std::int64_t PXDAutoSaveSettingController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  auto store = PXDData::sharedInstance();
  return store->isAutoSavePhotoOpen() || store->isAutoSaveVideoOpen() ? 3 : 2;
}

double PXDAutoSaveSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDAutoSaveSettingController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "cellID");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto store = PXDData::sharedInstance();
  std::shared_ptr<ui::Switch> control;
  std::string key;
  switch (indexPath.row()) {
    case kPhotoRow:
      key = "自动备份照片";
      control = openPhotoSwitch();
      control->setOn(store->isAutoSavePhotoOpen());
      break;
    case kVideoRow:
      key = "自动备份视频";
      control = openVideoSwitch();
      control->setOn(store->isAutoSaveVideoOpen());
      break;
    case kWifiRow:
      key = "仅在WiFi环境下自动备份";
      control = onlyWifiSwitch();
      control->setEnabled(true);
      control->setOn(store->isAutoSaveWiFiOnly());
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

void PXDAutoSaveSettingController::setFlagOf(const std::shared_ptr<ui::Switch>& sender, bool on) {
  auto store = PXDData::sharedInstance();
  if (sender == openPhotoSwitch_)
    store->setIsAutoSavePhotoOpen(on);
  else if (sender == openVideoSwitch_)
    store->setIsAutoSaveVideoOpen(on);
}

void PXDAutoSaveSettingController::setOpenAutoSave(const std::shared_ptr<ui::Switch>& sender) {
  if (!sender) return;
  const bool photo = sender == openPhotoSwitch_;
  if (sender->isOn()) {
    if (photo)
      photoSaveSwitchOpen(sender);
    else
      videoSaveSwitchOpen(sender);
    return;
  }
  switchKindOff(photo);
}

void PXDAutoSaveSettingController::photoSaveSwitchOpen(const std::shared_ptr<ui::Switch>& sender) {
  confirmKindOn(sender, "开启后，自动将照片备份到：个人文档下的“我的相册”");
}

void PXDAutoSaveSettingController::videoSaveSwitchOpen(const std::shared_ptr<ui::Switch>& sender) {
  confirmKindOn(sender, "开启后，自动将视频备份到：个人文档下的“我的相册”");
}

void PXDAutoSaveSettingController::confirmKindOn(const std::shared_ptr<ui::Switch>& sender,
                                                 const std::string& messageKey) {
  std::weak_ptr<PXDAutoSaveSettingController> weak = sharedAs<PXDAutoSaveSettingController>();
  askOnMain("提示", localized(messageKey), "确定", [weak, sender](const auto&, std::int64_t index) {
    auto self = weak.lock();
    if (!self) return;
    const bool confirmed = index == 1;
    sender->setOn(confirmed);
    self->setFlagOf(sender, confirmed);
    if (confirmed) self->judgeAuthorityForPhoto(sender);
  });
}

void PXDAutoSaveSettingController::judgeAuthorityForPhoto(const std::shared_ptr<ui::Switch>& sender) {
  std::weak_ptr<PXDAutoSaveSettingController> weak = sharedAs<PXDAutoSaveSettingController>();
  const ph::AuthorizationStatus status = ph::PhotoLibrary::authorizationStatus();
  if (status == ph::AuthorizationStatus::Restricted || status == ph::AuthorizationStatus::Denied) {
    const std::string message =
        fillFirst(localized("请在设备的“设置-隐私-照片”选项中，允许%@访问你的相册。"), pxdscreen::applicationName());
    askOnMain("没有权限访问相册", message, "去设置", [weak, sender](const auto&, std::int64_t index) {
      auto self = weak.lock();
      if (!self) return;
      if (index == 1) {
        auto& app = ui::Application::sharedApplication();
        if (app.canOpenURL(ui::UIApplicationOpenSettingsURLString)) app.openURL(ui::UIApplicationOpenSettingsURLString);
      }
      sender->setOn(false);
      self->setFlagOf(sender, false);
    });
    return;
  }

  const std::string kind = sender == openVideoSwitch_ ? "video" : "photo";
  makeHud(localized("正在开启..."));
  ModuleRouter::sharedInstance().PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler(
      [weak, sender, kind](bool success, const std::string& docID) {
        if (auto self = weak.lock()) self->hudDismiss();
        ns::DispatchQueue::main()->async([weak, sender, kind, success, docID] {
          auto self = weak.lock();
          if (!self) return;
          auto store = PXDData::sharedInstance();
          if (!success) {
            sender->setOn(false);
            if (sender == self->openPhotoSwitch_)
              store->setIsAutoSavePhotoOpen(false);
            else
              store->setIsAutoSaveVideoOpen(false);
            return;
          }
          auto& router = ModuleRouter::sharedInstance();
          router.PXDAutoSave_SetUploadPathID(docID);
          const bool otherOn = kind == "photo" ? store->isAutoSaveVideoOpen() : store->isAutoSavePhotoOpen();
          if (!otherOn) router.PXDAutoSave_SetIsCanceled(false);
          store->savePhotoInfoToFile();
          self->reload();
          router.PXDAutoSave_CheckAlbumForStartBackupType(kind);
        });
      });
}

void PXDAutoSaveSettingController::switchKindOff(bool photo) {
  auto store = PXDData::sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  if (photo)
    store->setIsAutoSavePhotoOpen(false);
  else
    store->setIsAutoSaveVideoOpen(false);
  store->savePhotoInfoToFile();
  const bool wasPaused = router.PXDAutoSave_GetIsCanceled();
  router.PXDAutoSave_AutoSavePause();
  reload();
  router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
  router.PXDUpload_ShowAutoSaveHeaderView();
  router.PXDUpload_RefreshDataView();
  const bool otherOn = photo ? store->isAutoSaveVideoOpen() : store->isAutoSavePhotoOpen();
  if (!otherOn) return;
  if (wasPaused) {
    router.PXDUpload_ChangeAutoSaveNumberLeft();
    return;
  }
  router.PXDAutoSave_SetIsCanceled(false);
  store->savePhotoInfoToFile();
  router.PXDAutoSave_OnePhotoUploadFinishWith();
}

// ---------------------------------------------------------------- Wi-Fi only

void PXDAutoSaveSettingController::setSaveWifiOnly(const std::shared_ptr<ui::Switch>& sender) {
  if (!sender) return;
  auto store = PXDData::sharedInstance();
  store->setIsAutoSaveWiFiOnly(sender->isOn());
  store->savePhotoInfoToFile();
  reload();
  auto& router = ModuleRouter::sharedInstance();
  if (router.PXDAutoSave_GetIsCanceled()) return;
  if (sender->isOn()) {
    router.PXDAutoSave_PauseUploadWhenWiFiOnly();
    return;
  }
  std::weak_ptr<PXDAutoSaveSettingController> weak = sharedAs<PXDAutoSaveSettingController>();
  askOnMain("提示", localized("在移动网络备份可能会造成流量费用，是否继续？"), "确定",
            [weak, sender](const auto&, std::int64_t index) {
              auto self = weak.lock();
              if (!self) return;
              if (index == 1) {
                auto& router = ModuleRouter::sharedInstance();
                router.PXDAutoSave_AutoSavePause();
                router.PXDAutoSave_ClickPauseBtn();
                return;
              }
              auto store = PXDData::sharedInstance();
              store->setIsAutoSaveWiFiOnly(!sender->isOn());
              store->savePhotoInfoToFile();
              self->reload();
            });
}

// ---------------------------------------------------------------- overlay

std::shared_ptr<kit::ProgressHUD> PXDAutoSaveSettingController::makeHud(const std::string& text) {
  if (hud_) hudDismiss();
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(view(), true);
  hud_->setLabelText(text);
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<PXDAutoSaveSettingController>()));
  return hud_;
}

void PXDAutoSaveSettingController::hudDismiss() {
  // The overlay shown now: one made meanwhile stays.
  std::shared_ptr<kit::ProgressHUD> shown = hud_;
  if (!shown) return;
  ns::DispatchQueue::main()->async([shown] { shown->hide_animated(true); });
}
