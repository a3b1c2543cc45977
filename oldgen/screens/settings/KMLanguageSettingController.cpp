#include "oldgen/screens/settings/KMLanguageSettingController.h"

#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDTabBarMarks.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/KMPreviewViewController.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableViewCell.h"

DataStoreCore& KMLanguageSettingController::store() const { return *KMData::sharedInstance(); }

std::shared_ptr<NavigationBarCore> KMLanguageSettingController::makeNavigationBar(double width) const {
  return KMNavigationBar::initWithWidth(width);
}

std::shared_ptr<ui::TableViewCell> KMLanguageSettingController::makeCell() const {
  return ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Subtitle, "languageSetting");
}

void KMLanguageSettingController::closeDetailPane() {
  auto store = KMData::sharedInstance();
  if (auto open = TransferViewController::sharedManager()->viewControllerIPhone()) open->closeCurrentPreview(nullptr);
  if (auto web = std::dynamic_pointer_cast<KMPreviewWebViewController>(store->previewWebViewController()))
    web->closeCurrentPreview();
  if (auto pager = std::dynamic_pointer_cast<KMPreviewViewController>(store->previewViewController()))
    pager->previewHide();
  if (auto link = std::dynamic_pointer_cast<KMExternalLinkPreviewViewController>(store->externalLinkPreviewController()))
    link->closeCurrentPreview();
  auto services = AppServices::current();
  auto main = services ? services->main() : nullptr;
  if (!main || main->childViewControllers().size() < 2) return;
  auto detail = std::dynamic_pointer_cast<DetailNavigationControllerCore>(main->childViewControllers()[1]);
  if (!detail) return;
  if (auto player = std::dynamic_pointer_cast<KMAVPlayerController>(detail->playerViewController())) {
    if (player->playerView()) player->playerView()->stop();
    detail->setPlayerViewController(nullptr);
  }
  if (auto player = std::dynamic_pointer_cast<KMVLCPlayController>(detail->vlcPlayerViewController())) {
    player->dismissVLCView();
    detail->setVlcPlayerViewController(nullptr);
  }
}

void KMLanguageSettingController::rebuildMainInterface() {
  TransferViewController::destorySingleton();
  if (auto services = AppServices::current()) services->presentMainViewController();
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(KMData::sharedInstance()->tabBarController());
  if (!tabs) return;
  if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs)) marks->tabBarSelectIndex(kMeTab);
  tabs->setSelectedIndex(kMeTab);
}

void KMLanguageSettingController::presentSignInScreen() {
  if (auto services = AppServices::current()) services->presentLoginViewControllerWithHideLoginInfo_Animation(false, false);
}
