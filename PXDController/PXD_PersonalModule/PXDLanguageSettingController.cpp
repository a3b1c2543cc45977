#include "PXDController/PXD_PersonalModule/PXDLanguageSettingController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDTabBarMarks.h"
#include "common/helpers/PXDUtil.h"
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
#include "platform/uikit/TableViewCell.h"


namespace {

constexpr double kLanguageRowHeight = 50;

ns::Value screenValue(const std::shared_ptr<ui::ViewController>& screen) { return ns::Value(screen); }

}  // namespace

DataStoreCore& PXDLanguageSettingController::store() const { return *PXDData::sharedInstance(); }

std::shared_ptr<NavigationBarCore> PXDLanguageSettingController::makeNavigationBar(double width) const {
  return PXDNavigationBar::initWithWidth(width);
}

std::shared_ptr<ui::TableViewCell> PXDLanguageSettingController::makeCell() const {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "languageSetting");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(18));
  cell->setClipsToBounds(true);
  return cell;
}

double PXDLanguageSettingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kLanguageRowHeight;
}

double PXDLanguageSettingController::tableView_estimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kLanguageRowHeight;
}

void PXDLanguageSettingController::presentSignInScreen() {
  if (auto services = AppServices::current())
    services->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, false);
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
