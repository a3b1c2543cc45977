#include "common/preview/PlayerStop.h"

#include <cstdlib>
#include <string>

#include "common/AppServices.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Player.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"

namespace player {

void stopForGood(media::Player& player) {
  auto item = player.currentItem();
  if (!item) return;
  player.pause();
  item->cancelPendingSeeks();
  if (item->asset()) item->asset()->cancelLoading();
  player.setRate(0);
  player.replaceCurrentItemWithPlayerItem(nullptr);
  media::AudioSession::sharedInstance().setActive_error(false);
}

void dismissPresentedStack(ui::ViewController& screen) {
  auto stack = screen.navigationController();
  auto shown = stack ? std::static_pointer_cast<ui::ViewController>(stack) : screen.sharedAs<ui::ViewController>();
  if (shown && shown->presentingViewController()) shown->dismissViewControllerAnimated_completion(true, nullptr);
}

void leaveLocalPlayer(ui::ViewController& screen) {
  if (auto services = AppServices::current()) services->setIsLandscape(true);
  dismissPresentedStack(screen);
  const bool atLeast13 = std::atoi(ui::Device::currentDevice().systemVersion().c_str()) >= 13;
  ui::Application::sharedApplication().setStatusBarStyle(atLeast13 ? ui::StatusBarStyle::DarkContent
                                                                   : ui::StatusBarStyle::Default);
}

}  // namespace player
