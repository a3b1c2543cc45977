/*
 * Supplies the parts the shared online player screen asks for: the old bar, close button, player
 * view and web player, and whether the screen follows the split container.
 */
#include "oldgen/screens/preview/KMAVPlayerController.h"

#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "oldgen/screens/preview/KMWebPlayerViewController.h"
#include "oldgen/store/KMData.h"

// navigationBar() casts the pad bar statically to KMNavigationBar, so the bar made here has to be
// of that class.
std::shared_ptr<NavigationBarCore> KMAVPlayerController::makePadBar(double width) {
  return KMNavigationBar::initWithWidth(width);
}

std::shared_ptr<ui::Button> KMAVPlayerController::makeCloseButton() {
  return KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      KMData::sharedInstance()->getLocalizableStringForKey_withTable("关闭"), nullptr, false,
      sharedAs<OnlinePlayerScreen>(), &OnlinePlayerScreen::closePlayerView, 0, "closePlayerView");
}

std::shared_ptr<OnlinePlayerView> KMAVPlayerController::makePlayerView(ui::Rect frame) {
  return KMAVPlayerView::initWithFrame(frame);
}

std::shared_ptr<ui::ViewController> KMAVPlayerController::makeWebPlayer(const std::optional<ns::URL>& url,
                                                                        const std::string& title) {
  return KMWebPlayerViewController::initWithURL_withTitle(url, title);
}

// Without a navigation controller the cast gives null and the answer is true.
bool KMAVPlayerController::joinsSplitContainer() const {
  return !std::dynamic_pointer_cast<yvCategoryNavigationController>(navigationController());
}
