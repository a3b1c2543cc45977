/*
 * Hosts one player view and keeps it fitted to the screen's area. viewDidLoad sets up the pad bar
 * or the phone's colours, then calls createViews, which builds the player view and starts playback
 * at once. Later changes of size come through appearance, rotation or the split container's
 * collapse notice, and each ends in a new frame and a new layout of the player view. There are two
 * ways out: closePlayerView stops playback and empties the screen, while dismissView puts the
 * status bar style and the landscape flag back before it dismisses.
 */
#include "common/preview/OnlinePlayerScreen.h"

#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXUtility.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/AudioPlayer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

double avScreenWidth() { return ui::Screen::mainScreen().bounds().width(); }

bool avSystemIsAtLeast(const char* version) {
  return PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(ui::Device::currentDevice().systemVersion(),
                                                                 std::string(version));
}

}  // namespace

void OnlinePlayerScreen::setValue_forKey(const ns::Value& value, std::string_view key) {
  PlayerScreen::setValue_forKey(value, key);
  // A value of the wrong type resets the field instead of leaving it alone: a number under "docid"
  // gives an empty string, a string under "isMusic" gives false.
  if (key == "docid") docid_ = value.isString() ? value.string() : std::string();
  if (key == "isMusic") isMusic_ = value.isNumber() && value.boolValue();
  if (key == "existSD") existSD_ = value.isNumber() && value.boolValue();
}

ns::Value OnlinePlayerScreen::valueForKey(std::string_view key) const {
  // An unset docid and one set to "" both read back as an empty Value.
  if (key == "docid") return docid_.empty() ? ns::Value() : ns::Value(docid_);
  if (key == "isMusic") return ns::Value(isMusic_);
  if (key == "existSD") return ns::Value(existSD_);
  return PlayerScreen::valueForKey(key);
}

std::shared_ptr<openSplitViewController> OnlinePlayerScreen::splitContainer() const {
  std::shared_ptr<openSplitViewController> split;
  // Climbs the chain of parents and stops at the nearest split container; the result is null when
  // there is none.
  for (auto parent = parentViewController(); parent && !split; parent = parent->parentViewController())
    split = std::dynamic_pointer_cast<openSplitViewController>(parent);
  return split;
}

void OnlinePlayerScreen::viewDidLoad() {
  PlayerScreen::viewDidLoad();
  // Comes before createViews, which already starts playback.
  if (isMusic_) media::AudioSession::sharedInstance().setActive_error(true);
  auto self = sharedAs<OnlinePlayerScreen>();
  if (ui::isPad()) {
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
    // On a screen 1024 wide the bar gets 1024 - 321 = 703.
    navigationBar_ = makePadBar(avScreenWidth() - kPadBarMargin);
    view()->addSubview(navigationBar_);
    closeButton_ = makeCloseButton();
    navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(videoTitle().value_or(""));
    std::shared_ptr<openSplitViewController> split = joinsSplitContainer() ? splitContainer() : nullptr;
    if (split) {
      split->setScreenDelegate({});
      split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
      navigationBar_->setLeftBarButtonItems({split->collapseBarButton()});
    }
  } else {
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    view()->setBackgroundColor(ui::Color::blackColor());
    tarnsformView();
  }
  createViews();
  // createViews adds the player view last and over the whole bounds, so it would cover the bar
  // without this.
  if (navigationBar_) view()->bringSubviewToFront(navigationBar_);
}

void OnlinePlayerScreen::tarnsformView() {
  if (auto services = AppServices::current()) services->setIsLandscape(false);
  ui::Device::currentDevice().setValue_forKey(ns::Value(static_cast<int>(ui::DeviceOrientation::Portrait)),
                                              "orientation");
}

void OnlinePlayerScreen::createViews() {
  playerView_ = makePlayerView(view()->bounds());
  const std::optional<ns::URL> address = playURL();
  playerView_->setIsMusic(isMusic_);
  playerView_->setDelegate(std::weak_ptr<OnlinePlayerViewDelegate>(sharedAs<OnlinePlayerScreen>()));
  playerView_->setVideoTitle(videoTitle().value_or(""));
  playerView_->setDocid(docid_);
  // playWith loads an address but does not keep it; replay and the online test read the one set
  // here.
  playerView_->setUrl(address);
  playerView_->setExistSD(existSD_);
  playerView_->playWith(address);
  view()->addSubview(playerView_);
}

void OnlinePlayerScreen::viewDidAppear(bool animated) {
  PlayerScreen::viewDidAppear(animated);
  if (!playerView_) return;
  // The frame given at load time can be out of date by the time the screen is shown.
  playerView_->setFrame(view()->bounds());
  playerView_->adjustLayoutsubViews();
}

void OnlinePlayerScreen::willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation turned,
                                                                            double duration) {
  PlayerScreen::willAnimateRotationToInterfaceOrientation_duration(turned, duration);
  const ui::DeviceOrientation orientation = ui::Device::currentDevice().orientation();
  if (!playerView_) return;
  playerView_->setFrame(view()->bounds());
  playerView_->transformMethodOn(orientation);
}

void OnlinePlayerScreen::setBarWidth(bool collapsed) {
  if (!navigationBar_) return;
  ui::Rect frame = navigationBar_->frame();
  // Collapsed, the bar takes the full width; otherwise the pad gives up the margin, for example
  // 1024 against 703.
  frame.size.width = collapsed ? avScreenWidth() : (ui::isPad() ? avScreenWidth() - kPadBarMargin : avScreenWidth());
  navigationBar_->setFrame(frame);
  if (closeButton_) navigationBar_->setRightBarButtonItems({closeButton_});
  navigationBar_->setNavigatioBarTitle(videoTitle().value_or(""));
}

void OnlinePlayerScreen::getScreenChangeCollapsed(bool collapsed) {
  setBarWidth(collapsed);
  std::weak_ptr<OnlinePlayerScreen> weak = sharedAs<OnlinePlayerScreen>();
  // Runs twice, inside the animation and after it. The weak capture keeps the pending animation
  // from prolonging the screen's life.
  auto fit = [weak] {
    auto self = weak.lock();
    if (!self || !self->playerView_) return;
    self->playerView_->setFrame(self->view()->frame());
    self->playerView_->adjustLayoutsubViews();
  };
  // Once more when the container has laid its panes out for the new state.
  ui::View::animateWithDuration_animations_completion(0.25, fit, [fit](bool) { fit(); });
}

void OnlinePlayerScreen::hideNavigationMethod(bool hide) {
  if (navigationBar_) navigationBar_->setHidden(hide);
  // The status bar follows only when the view spans the whole screen; beside a master column it is
  // left as it is.
  if (view()->frame().width() == avScreenWidth()) ui::Application::sharedApplication().setStatusBarHidden(hide);
}

void OnlinePlayerScreen::closePlayerView() {
  // Runs before anything is taken apart, so an override still finds the bar and the player view in
  // place.
  willClose();
  if (auto split = splitContainer()) split->expandIfCollapsed();
  if (playerView_) playerView_->stop();
  std::weak_ptr<OnlinePlayerScreen> weak = sharedAs<OnlinePlayerScreen>();
  // Put off to a later turn of the main queue, so the close button is not removed from the bar
  // while its own action is still running.
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->navigationBar_) {
      self->navigationBar_->setLeftBarButtonItems({});
      self->navigationBar_->setRightBarButtonItems({});
      self->navigationBar_->setTitleView(nullptr);
    }
    if (self->playerView_) self->playerView_->removeFromSuperview();
  });
}

void OnlinePlayerScreen::dismissView() {
  if (auto services = AppServices::current()) services->setIsLandscape(true);
  // DarkContent exists from iOS 13 on; earlier systems get Default.
  ui::Application::sharedApplication().setStatusBarStyle(avSystemIsAtLeast("13.0") ? ui::StatusBarStyle::DarkContent
                                                                                : ui::StatusBarStyle::Default);
  dismissPresented();
}

void OnlinePlayerScreen::openOherPlayer() {
  auto web = makeWebPlayer(playURL(), videoTitle().value_or(""));
  auto stack = std::make_shared<ui::NavigationController>();
  // Not animated, because the presentation below already is.
  stack->pushViewController_animated(web, false);
  stack->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(stack, true, nullptr);
}
