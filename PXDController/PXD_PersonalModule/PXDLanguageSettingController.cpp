#include "PXDController/PXD_PersonalModule/PXDLanguageSettingController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "common/AppServices.h"
#include "common/DetailNavigationController.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDTabBarMarks.h"
#include "common/PXDUtil.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

using pxdscreen::localized;

namespace {

constexpr double kLanguagePadWidth = 321;
constexpr double kSignedOutPadWidth = 350;
constexpr double kLanguageRowHeight = 50;
constexpr std::int64_t kMeTab = 3;
constexpr const char* kLanguageNames[] = {"简体中文", "繁體中文", "English"};

ns::Value screenValue(const std::shared_ptr<ui::ViewController>& screen) { return ns::Value(screen); }

}  // namespace

const char* PXDLanguageSettingController::languageName(std::uint64_t index) {
  return index >= 1 && index <= 3 ? kLanguageNames[index - 1] : kLanguageNames[0];
}

std::uint64_t PXDLanguageSettingController::indexOfLocalization(const std::string& localization) {
  if (localization == "zh-Hant") return 2;
  if (localization == "en") return 3;
  return 1;
}

void PXDLanguageSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDLanguageSettingController>();
  auto store = PXDData::sharedInstance();
  if (auto stored = store->languageType(); stored && *stored >= 1 && *stored <= 3)
    currentLanguage_ = static_cast<std::uint64_t>(*stored);
  else
    currentLanguage_ = indexOfLocalization(PXDData::getPreferredLanguage());
  originLanguage_ = currentLanguage_;
  view()->setBackgroundColor(ui::Color::whiteColor());

  const bool signedIn = store->sFlagIsLogin();
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  const bool pad = ui::isPad();
  const double barWidth = signedIn && pad ? kLanguagePadWidth : screenWidth;
  double tableX = 0;
  double tableWidth = barWidth;
  if (!signedIn && pad) {
    tableWidth = kSignedOutPadWidth;
    tableX = (screenWidth - kSignedOutPadWidth) / 2;
  }
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + PXDNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(tableX, top, tableWidth, ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);

  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(barWidth);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("语言设置"), navigationBar_));
  cancelButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self, &PXDLanguageSettingController::backOriginalController, 0,
      "backOriginalController:");
  okButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, self, &PXDLanguageSettingController::okButtonItemTapped, 0,
      "okButtonItemTapped:");
  okButton_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({cancelButton_});
  navigationBar_->setRightBarButtonItems({okButton_});
  view()->addSubview(navigationBar_);
}

void PXDLanguageSettingController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (PXDData::sharedInstance()->sFlagIsLogin()) {
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
    return;
  }
  dismissViewControllerAnimated_completion(true, nullptr);
}

std::int64_t PXDLanguageSettingController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 3; }

double PXDLanguageSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kLanguageRowHeight;
}

double PXDLanguageSettingController::tableView_estimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kLanguageRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDLanguageSettingController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "languageSetting");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(18));
  cell->textLabel()->setText(languageName(static_cast<std::uint64_t>(indexPath.row()) + 1));
  cell->setClipsToBounds(true);
  cell->setAccessoryType(static_cast<std::uint64_t>(indexPath.row()) + 1 == currentLanguage_
                             ? ui::TableViewCellAccessoryType::Checkmark
                             : ui::TableViewCellAccessoryType::None);
  return cell;
}

void PXDLanguageSettingController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  const auto chosen = static_cast<std::uint64_t>(indexPath.row()) + 1;
  if (chosen == currentLanguage_) return;
  for (const auto& cell : tableView.visibleCells())
    if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark)
      cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  if (auto tapped = tableView.cellForRowAtIndexPath(indexPath))
    tapped->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
  currentLanguage_ = chosen;
  okButton_->setEnabled(currentLanguage_ != originLanguage_);
}

void PXDLanguageSettingController::okButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  const auto index = static_cast<std::int64_t>(currentLanguage_);
  auto store = PXDData::sharedInstance();
  store->setLanguageType(index);
  DataStoreCore::forGeneration(StoreGeneration::Old).setLanguageType(index);
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(index), "LanguageType");

  if (!store->sFlagIsLogin()) {
    dismissViewControllerAnimated_completion(true, [] {
      if (auto services = AppServices::current())
        services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, false);
    });
    return;
  }
  if (ui::isPad()) closeDetailPane();
  rebuildMainInterface();
}

void PXDLanguageSettingController::closeDetailPane() {
  auto& router = ModuleRouter::sharedInstance();
  auto store = PXDData::sharedInstance();
  auto transfer = std::dynamic_pointer_cast<PXDTransferScreen>(router.PXDTransfer_SharedManager().objectAs<ui::ViewController>());
  if (transfer && transfer->viewControllerIPhone()) router.Action_CloseCurrentPreview_PXDPhoneNewDetailViewController({});
  if (auto web = store->previewWebViewController())
    router.Action_CloseCurrentPreview_PXDPreviewWebViewController(ns::Dictionary{{"crl", screenValue(web)}});
  if (auto pictures = store->previewViewController())
    router.Action_PreviewHide_PXDPreviewViewController(ns::Dictionary{{"crl", screenValue(pictures)}});
  if (auto link = store->externalLinkPreviewController())
    router.Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(ns::Dictionary{{"crl", screenValue(link)}});
  auto services = AppServices::current();
  auto main = services ? services->main() : nullptr;
  if (!main || main->childViewControllers().size() < 2) return;
  auto detail = std::dynamic_pointer_cast<DetailNavigationControllerCore>(main->childViewControllers()[1]);
  if (!detail) return;
  if (auto player = detail->playerViewController()) {
    router.Action_Dismiss_PXDAVPlayerController(ns::Dictionary{{"crl", screenValue(player)}});
    detail->setPlayerViewController(nullptr);
  }
  if (auto player = detail->vlcPlayerViewController()) {
    router.Action_Stop_PXDVLCPlayController(ns::Dictionary{{"crl", screenValue(player)}});
    detail->setVlcPlayerViewController(nullptr);
  }
}

void PXDLanguageSettingController::rebuildMainInterface() {
  auto& router = ModuleRouter::sharedInstance();
  router.PXDTransfer_DestorySingleton();
  if (auto services = AppServices::current()) services->newVersionPresentMainViewController();
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(PXDData::sharedInstance()->tabBarController());
  if (!tabs) return;
  if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs)) marks->tabBarSelectIndex(kMeTab);
  tabs->setSelectedIndex(kMeTab);
  const auto screens = tabs->viewControllers();
  if (screens.size() > static_cast<std::size_t>(kMeTab)) {
    if (auto me = std::dynamic_pointer_cast<ui::NavigationController>(screens[kMeTab])) {
      auto settings = PXDDetailSettingController::init();
      settings->setHidesBottomBarWhenPushed(true);
      me->pushViewController_animated(settings, true);
    }
  }
  std::string names;
  for (const auto& screen : screens) names += (names.empty() ? "" : ", ") + (screen ? screen->className() : "nil");
  ns::Log("tab bar screens: " + names);
}
