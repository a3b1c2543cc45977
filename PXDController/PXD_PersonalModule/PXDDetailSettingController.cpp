#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"

#include "PXDController/PXD_PersonalModule/GXLock/PXDPassCodeTableViewController.h"
#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"
#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PersonalModule/PXDLanguageSettingController.h"
#include "common/transfer/DownloadStageRun.h"
#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

using pxdscreen::localized;

namespace {

constexpr double kSettingsPadWidth = 321;
constexpr double kSettingsRowHeight = 50;
constexpr const char* kCellularText = "在移动网络上传/下载可能会造成流量费用，是否继续？";

double settingsWidth() { return ui::isPad() ? kSettingsPadWidth : ui::Screen::mainScreen().bounds().width(); }

const char* lockText() {
  auto store = PXDData::sharedInstance();
  if (!store->isSupportFingerprint()) return "手势密码锁";
  return store->isSupportFaceID() ? "面容 ID/手势密码锁" : "指纹/手势密码锁";
}

std::uint64_t cacheBytes() {
  const ns::URL folder = PXDUserPathManager::getFileCacheURLWithForceCreate(true);
  if (folder.path().empty() || !ns::FileManager::defaultManager()->fileExistsAtPath(folder.path())) return 0;
  // The partial data of rows paused on the way is the cache's too.
  return PXDData::fileSizeForDir(folder.path()) +
         static_cast<std::uint64_t>(DownloadStageRun::keptPartialBytesUnder(folder.path()));
}

}  // namespace

std::string PXDDetailSettingController::cacheSizeText(std::uint64_t bytes) {
  if (bytes == 0) return "0B";
  return pxdscreen::transferSizeText(static_cast<std::int64_t>(bytes));
}

void PXDDetailSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDDetailSettingController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto store = PXDData::sharedInstance();
  isWifiOnlySwitch_ = ui::Switch::create();
  isWifiOnlySwitch_->addTarget_action_forControlEvents(self, &PXDDetailSettingController::setIsWifiOnly,
                                                       ui::ControlEvents::ValueChanged, "setIsWifiOnly:");
  isWifiOnlySwitch_->setOn(store->sWifiOnly());
  lastWifiIsOn_ = isWifiOnlySwitch_->isOn();

  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(settingsWidth());
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self, &PXDDetailSettingController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("设置"), navigationBar_));
  view()->addSubview(navigationBar_);

  const double top = ui::Application::sharedApplication().statusBarFrame().height() + PXDNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, settingsWidth(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  view()->addSubview(tableView_);

  arrayGroup_ = {{localized("清除缓存"), localized("仅在Wi-Fi上传/下载")},
                 {localized(lockText()), localized("备份设置"), localized("语言设置")}};
  tableView_->reloadData();
}

void PXDDetailSettingController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (tableView_) tableView_->reloadData();
}

void PXDDetailSettingController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

std::int64_t PXDDetailSettingController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(arrayGroup_.size());
}

std::int64_t PXDDetailSettingController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section < 0 || static_cast<std::size_t>(section) >= arrayGroup_.size()) return 0;
  return static_cast<std::int64_t>(arrayGroup_[static_cast<std::size_t>(section)].size());
}

double PXDDetailSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kSettingsRowHeight;
}

double PXDDetailSettingController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) { return 8; }

std::shared_ptr<ui::View> PXDDetailSettingController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  auto empty = ui::Label::create();
  empty->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  return empty;
}

std::shared_ptr<ui::TableViewCell> PXDDetailSettingController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto section = static_cast<std::size_t>(indexPath.section());
  const auto row = static_cast<std::size_t>(indexPath.row());
  const bool switchRow = section == 0 && row == 1;
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(
      switchRow ? ui::TableViewCellStyle::Subtitle : ui::TableViewCellStyle::Value1, "cellID");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(15));
  const bool lockRow = section == 1 && row == 0;
  auto label = ui::Label::create(
      ui::RectMake(16, 0, lockRow ? tableView.frame().width() - 100 : 200, kSettingsRowHeight));
  label->setText(arrayGroup_[section][row]);
  label->setFont(ui::Font::systemFontOfSize(15));
  cell->contentView()->addSubview(label);

  if (section == 0 && row == 0) {
    cell->detailTextLabel()->setText(fillTextPlaceholders(localized("当前缓存%@"), {cacheSizeText(cacheBytes())}));
  } else if (switchRow) {
    // The stored setting decides, so a cancelled change shows on again.
    isWifiOnlySwitch_->setOn(PXDData::sharedInstance()->sWifiOnly());
    cell->setAccessoryView(isWifiOnlySwitch_);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else {
    if (lockRow)
      cell->detailTextLabel()->setText(localized(PXDData::sharedInstance()->isPassCodeEnabled() ? "已开启" : "未开启"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

void PXDDetailSettingController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.section() == 0) {
    if (indexPath.row() == 0) confirmClearingTheCache();
    return;
  }
  switch (indexPath.row()) {
    case 0:
      openPassCodeSettings();
      break;
    case 1:
      openBackupSettings();
      break;
    case 2:
      push(PXDLanguageSettingController::init());
      break;
    default:
      break;
  }
}

void PXDDetailSettingController::push(const std::shared_ptr<ui::ViewController>& screen) {
  auto stack = navigationController();
  if (!screen || !stack) return;
  screen->setHidesBottomBarWhenPushed(true);
  stack->pushViewController_animated(screen, true);
}

void PXDDetailSettingController::openPassCodeSettings() { push(PXDPassCodeTableViewController::init()); }

void PXDDetailSettingController::openBackupSettings() { push(PXDAutoSaveSettingController::init()); }

void PXDDetailSettingController::confirmClearingTheCache() {
  auto self = sharedAs<PXDDetailSettingController>();
  auto alert = PXDSingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        localized("清除缓存"), localized("确认清除缓存吗？"), localized("取消"), localized("确定"),
        [self](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) self->clearTheCache();
        });
    ns::DispatchQueue::main()->async([alert] { alert->show(); });
    return;
  }
  alert->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      localized("您确定要清除当前缓存数据吗？"), {}, localized("取消"), localized("确定"),
      [self](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) self->clearTheCache();
      },
      {});
  std::weak_ptr<PXDDetailSettingController> weak = self;
  ns::DispatchQueue::main()->async([alert, weak] {
    auto screen = weak.lock();
    auto tabs = screen ? screen->tabBarController() : nullptr;
    alert->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr);
  });
}

void PXDDetailSettingController::clearTheCache() {
  PXDData::sharedInstance()->clearCache();
  auto self = sharedAs<PXDDetailSettingController>();
  ns::dispatchAfter(kReloadAfterClearing, ns::DispatchQueue::main(), [self] {
    self->tableView_->reloadData();
    self->removeGouForDownloadedFile();
  });
}

void PXDDetailSettingController::removeGouForDownloadedFile() {
  auto services = AppServices::current();
  auto main = services ? services->main() : nullptr;
  if (!main || main->childViewControllers().empty()) return;
  auto tabs = main->childViewControllers().front();
  auto tabBar = std::dynamic_pointer_cast<ui::TabBarController>(tabs);
  std::vector<std::shared_ptr<ui::ViewController>> tabScreens =
      tabBar ? tabBar->viewControllers() : tabs->childViewControllers();
  if (tabScreens.empty()) return;
  auto documents = std::dynamic_pointer_cast<ui::NavigationController>(tabScreens.front());
  if (!documents) return;
  auto& router = ModuleRouter::sharedInstance();
  auto listClass = router.Action_PXDCategoryTableViewControllerType();
  if (!listClass) return;
  for (const auto& screen : documents->viewControllers())
    if (screen && listClass->isKindOf(*screen))
      router.Action_ReloadDataWithOutNet_PXDCategoryTableViewController(ns::Dictionary{{"crl", ns::Value(screen)}});
}

void PXDDetailSettingController::setIsWifiOnly(const std::shared_ptr<ui::Switch>&) {
  const bool on = isWifiOnlySwitch_->isOn();
  if (on == lastWifiIsOn_) return;
  auto store = PXDData::sharedInstance();
  if (on) {
    store->setSWifiOnly(true);
    store->saveDataToFile();
    lastWifiIsOn_ = true;
    store->startDownloadKMData();
    PXDData::getIsUploadingAndStartUpload();
    return;
  }
  auto self = sharedAs<PXDDetailSettingController>();
  auto alert = PXDSingleAlertView::sharedAlertView();
  alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), localized(kCellularText), localized("取消"), localized("确定"),
      [self](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        auto store = PXDData::sharedInstance();
        if (index == 1) {
          store->setSWifiOnly(false);
          store->saveDataToFile();
          self->lastWifiIsOn_ = false;
          store->startDownloadKMData();
          if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue())
            queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
          return;
        }
        store->setSWifiOnly(true);
        store->saveDataToFile();
        self->tableView_->reloadData();
      });
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
}
