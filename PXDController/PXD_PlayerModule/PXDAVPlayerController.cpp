/*
 * Fills in the factory methods of OnlinePlayerScreen, so the base runs the player while this class
 * picks the bar, close button, player view and web player it works with.
 */
#include "PXDController/PXD_PlayerModule/PXDAVPlayerController.h"

#include "PXDController/PXD_PlayerModule/PXDWebPlayerViewController.h"
#include "newgen/store/PXDData.h"

std::shared_ptr<NavigationBarCore> PXDAVPlayerController::makePadBar(double width) {
  return PXDNavigationBar::initWithWidth(width);
}

std::shared_ptr<ui::Button> PXDAVPlayerController::makeCloseButton() {
  // The null image leaves a text button. The target is cast to OnlinePlayerScreen because
  // closePlayerView is a member of that base and the pointer types must match.
  return PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      PXDData::sharedInstance()->getLocalizableStringForKey_withTable("关闭"), nullptr, false,
      sharedAs<OnlinePlayerScreen>(), &OnlinePlayerScreen::closePlayerView, 0, "closePlayerView");
}

std::shared_ptr<OnlinePlayerView> PXDAVPlayerController::makePlayerView(ui::Rect frame) {
  return PXDAVPlayerView::initWithFrame(frame);
}

std::shared_ptr<ui::ViewController> PXDAVPlayerController::makeWebPlayer(const std::optional<ns::URL>& url,
                                                                         const std::string& title) {
  return PXDWebPlayerViewController::initWithURL_withTitle(url, title);
}

void PXDAVPlayerController::willClose() {
  // A later tap on the same document makes a new player.
  setValue_forKey(ns::Value(), "documentRev");
}
