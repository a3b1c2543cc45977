// The online player's controls: bars, buttons, slider, definition panel,
// layout by device, and the taps and drags on the picture.
#include <cmath>

#include "common/preview/OnlinePlayerView.h"
#include "common/helpers/NameTexts.h"
#include "common/preview/PlayerTimeLabel.h"
#include "common/preview/PlayerVolume.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Log.h"
#include "platform/kits/spinner/MaterialSpinner.h"
#include "platform/media/VolumeView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

// Shared by both bars and the definition panel; the alpha of 0.7 lets the picture show through.
const ui::Color kAVBarColor = ui::Color::colorWithWhite_alpha(0.1, 0.7);
// The loaded rendition's title on the definition panel.
const ui::Color kAVChosenColor = ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1);

std::shared_ptr<ui::Button> avFramedButton(const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  button->layer().borderColor = ui::Color::colorWithWhite_alpha(0.8, 1);
  // One physical pixel whatever the screen: at scale 2 this is 0.5 points.
  button->layer().borderWidth = 1 / ui::Screen::mainScreen().scale();
  button->layer().cornerRadius = 5;
  // Laid out 0 wide where it is not offered: its title must not show.
  button->setClipsToBounds(true);
  return button;
}

}  // namespace

// Creates the controls and wires their actions but gives them no lasting frames;
// adjustLayoutsubViews does that. It has to run before layout, taps or playback, since those use
// the bars, buttons, labels and slider without a null check. The view must already be owned by a
// shared_ptr, because the targets are taken from sharedAs.
void OnlinePlayerView::creatUI() {
  auto self = sharedAs<OnlinePlayerView>();
  setBackgroundColor(ui::Color::blackColor());
  addGestForVLCView();

  topView_ = ui::View::create();
  topView_->setBackgroundColor(kAVBarColor);
  addSubview(topView_);
  backBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  backBtn_->setImage_forState(imageNamedForScreenScale("white_back"), ui::ControlState::Normal);
  backBtn_->setExclusiveTouch(true);
  backBtn_->addTarget_action_forControlEvents(self, &OnlinePlayerView::dismissAVPlayerView, ui::ControlEvents::TouchUpInside,
                                              "dismissAVPlayerView");
  topView_->addSubview(backBtn_);
  videoName_ = ui::Label::create();
  videoName_->setTextAlignment(ui::TextAlignment::Center);
  videoName_->setTextColor(ui::Color::whiteColor());
  videoName_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  topView_->addSubview(videoName_);

  bottomView_ = ui::View::create();
  bottomView_->setBackgroundColor(kAVBarColor);
  addSubview(bottomView_);

  // The pad lays the top bar out with no size, so the two buttons live in the bottom bar there.
  // Their frames in adjustLayoutsubViews are relative to whichever bar holds them, which is why
  // the y values differ by device.
  const std::shared_ptr<ui::View>& buttonBar = ui::isPad() ? bottomView_ : topView_;
  thirdPlayerButton_ = avFramedButton(localized("浏览器"));
  thirdPlayerButton_->addTarget_action_forControlEvents(self, &OnlinePlayerView::selectOtherPlayer,
                                                        ui::ControlEvents::TouchUpInside, "selectOtherPlayer:");
  buttonBar->addSubview(thirdPlayerButton_);
  changeDefinitionBtn_ = avFramedButton(localized("高清"));
  changeDefinitionBtn_->addTarget_action_forControlEvents(self, &OnlinePlayerView::creatChangeDefinitionView,
                                                          ui::ControlEvents::TouchUpInside, "creatChangeDefinitionView");
  buttonBar->addSubview(changeDefinitionBtn_);

  startBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // The picture shows what a press will do: Normal means playing and offers pause, Selected means
  // paused and offers play. showPaused and playOrStop both rely on this.
  startBtn_->setImage_forState(imageNamedForScreenScale("pause"), ui::ControlState::Normal);
  startBtn_->setImage_forState(imageNamedForScreenScale("play"), ui::ControlState::Selected);
  startBtn_->addTarget_action_forControlEvents(self, &OnlinePlayerView::playOrStop, ui::ControlEvents::TouchUpInside,
                                               "playOrStop:");
  bottomView_->addSubview(startBtn_);
  sliderView_ = std::make_shared<ui::Slider>(ui::RectMake(-10, 0, 1, 1));
  sliderView_->setMaximumTrackTintColor(ui::Color::colorWithWhite_alpha(1, 0.3));
  sliderView_->setBackgroundColor(ui::Color::clearColor());
  sliderView_->setMinimumTrackImage_forState(imageNamedForScreenScale("brightness_bar"), ui::ControlState::Normal);
  sliderView_->setThumbImage_forState(imageNamedForScreenScale("bigPoint"), ui::ControlState::Normal);
  sliderView_->addTarget_action_forControlEvents(self, &OnlinePlayerView::touchDown, ui::ControlEvents::TouchDown,
                                                 "touchDown:");
  sliderView_->addTarget_action_forControlEvents(self, &OnlinePlayerView::touchChange, ui::ControlEvents::ValueChanged,
                                                 "touchChange:");
  // A drag of the thumb can end inside, outside or by cancellation. All three must reach touchUp,
  // or the pause made in touchDown would stay.
  sliderView_->addTarget_action_forControlEvents(
      self, &OnlinePlayerView::touchUp,
      ui::ControlEvents::TouchUpInside | ui::ControlEvents::TouchUpOutside | ui::ControlEvents::TouchCancel, "touchUp:");
  bottomView_->addSubview(sliderView_);
  fullScreen_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  fullScreen_->setImage_forState(imageNamedForScreenScale("fullScreen"), ui::ControlState::Normal);
  fullScreen_->setExclusiveTouch(true);
  fullScreen_->addTarget_action_forControlEvents(self, &OnlinePlayerView::transformScreen, ui::ControlEvents::TouchUpInside,
                                                 "transformScreen");
  bottomView_->addSubview(fullScreen_);
  currentTimeLabel_ = player::timeLabel(ui::TextAlignment::Left);
  bottomView_->addSubview(currentTimeLabel_);
  remainingTimeLabel_ = player::timeLabel(ui::TextAlignment::Right);
  bottomView_->addSubview(remainingTimeLabel_);

  playBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  playBtn_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.2, 0.8));
  playBtn_->setContentMode(ui::ContentMode::ScaleAspectFit);
  playBtn_->setImage_forState(imageNamedForScreenScale("play_big"), ui::ControlState::Normal);
  // Shown by moviePlayDidEnd once the media has played out.
  playBtn_->setHidden(true);
  playBtn_->addTarget_action_forControlEvents(self, &OnlinePlayerView::replayVideo, ui::ControlEvents::TouchUpInside,
                                              "replayVideo");
  addSubview(playBtn_);
}

bool OnlinePlayerView::isOnline() const { return url_ && url_->absoluteString().rfind("http", 0) == 0; }

// Works every frame out from the current bounds and keeps nothing between calls, so it can be
// repeated after each turn, resize or collapse. The controls must exist already.
void OnlinePlayerView::adjustLayoutsubViews() {
  const double W = bounds().width(), H = bounds().height();
  auto& app = ui::Application::sharedApplication();
  const double S = app.statusBarFrame().height();
  // The navigation controller is made only to read the standard height of its bar and is dropped
  // at once.
  const double N = std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  // With a status bar of 20 the bottom bar is 49 high, with one of 44 it is 83. The controls keep
  // their places at the top of the bar, so the extra 34 is empty space beneath them.
  const double B = S > 20 ? 83 : 49;

  layOutOverPicture(W, H, S + N, B);
  // Called for its side effect: the first layout creates the volume view, and the result is not
  // needed here.
  volumeView();

  if (!ui::isPad()) {
    topView_->setFrame(ui::RectMake(0, 0, W, S + N));
    backBtn_->setFrame(ui::RectMake(0, S, 44, 44));
    // With W = 375 and S = 20 the button covers x 321 to 365 at y 30.
    changeDefinitionBtn_->setFrame(ui::RectMake(W - 54, S + 10, 44, 24));
    changeDefinitionBtn_->setHidden(isMusic_);
    // For music the browser button moves to the right edge in place of the hidden definition
    // button. For video it is placed from that button's frame, at 321 - 54 = 267 in the example
    // above, so that frame must be set first.
    if (isMusic_)
      thirdPlayerButton_->setFrame(ui::RectMake(W - 60, S + 10, 52, 24));
    else
      thirdPlayerButton_->setFrame(
          ui::RectMake(changeDefinitionBtn_->frame().minX() - 54, S + 10, videoOtherPlayerWidth(), 24));
    videoName_->setFrame(ui::RectMake(60, S + 7, W - titleWidthCut(), 30));
    videoName_->setText(nametexts::shown(nametexts::Place::PlayerTitle, videoTitle_));
    // Fills the gap between the start button, which ends at 49, and the full-screen button, which
    // starts at W - 50.
    sliderView_->setFrame(ui::RectMake(50, 10, W - 100, 8));
    fullScreen_->setFrame(ui::RectMake(W - 50, 0, 44, 44));
    remainingTimeLabel_->setFrame(ui::RectMake(W - 140, 24, 88, 10));
  } else {
    // The pad has no use for these. The empty frame also keeps topView_ from swallowing taps in
    // gestureRecognizer_shouldReceiveTouch, which goes by frames.
    for (const auto& hidden : std::vector<std::shared_ptr<ui::View>>{topView_, backBtn_, videoName_, fullScreen_})
      hidden->setFrame(ui::RectZero);
    const bool online = isOnline();
    // The slider gives up room for the buttons on offer: one for online music, two for online
    // video, none for anything else. For online video with W = 703 the slider runs from 50 to 584,
    // the browser button starts at 589 and the definition button covers 646 to 690.
    if (isMusic_ && online) {
      sliderView_->setFrame(ui::RectMake(50, 13, W - 109, 8));
      remainingTimeLabel_->setFrame(ui::RectMake(W - 149, 24, 88, 10));
      changeDefinitionBtn_->setFrame(ui::RectZero);
      thirdPlayerButton_->setFrame(ui::RectMake(W - 55, 12, 52, 24));
    } else if (!isMusic_ && online) {
      sliderView_->setFrame(ui::RectMake(50, 10, W - 169, 8));
      remainingTimeLabel_->setFrame(ui::RectMake(W - 209, 23, 88, 10));
      changeDefinitionBtn_->setFrame(ui::RectMake(W - 57, 12, 44, 24));
      thirdPlayerButton_->setFrame(ui::RectMake(W - 114, 12, videoOtherPlayerWidth(), 24));
    } else {
      sliderView_->setFrame(ui::RectMake(50, 13, W - 60, 8));
      remainingTimeLabel_->setFrame(ui::RectMake(W - 100, 24, 88, 10));
      changeDefinitionBtn_->setFrame(ui::RectZero);
      thirdPlayerButton_->setFrame(ui::RectZero);
    }
  }

  if (activity_) activity_->setFrame(ui::RectMake((W - 45) / 2, (H - 45) / 2, 45, 45));
  layoutChangeDefinitionView();
  bottomView_->setFrame(ui::RectMake(0, H - B, W, B));
  startBtn_->setFrame(ui::RectMake(5, 0, 44, 44));
  currentTimeLabel_->setFrame(ui::RectMake(52, 24, 88, 10));
  playBtn_->setFrame(ui::RectMake((W - 60) / 2, (H - 60) / 2, 60, 60));
  playBtn_->layer().cornerRadius = 30;
  playBtn_->setImageEdgeInsets(ui::EdgeInsetsMake(0, 6, 0, 0));

  // The top bar's alpha is the record of whether the bars are hidden, so a new layout keeps the
  // status bar in step with it.
  app.setStatusBarHidden(topView_->alpha() == 0);
}

void OnlinePlayerView::transformScreen() {
  auto& device = ui::Device::currentDevice();
  // Must be read before the writes below, which change it. The old orientation decides the
  // outcome: from Portrait the device goes to LandscapeLeft, from anything else it ends in
  // Portrait.
  const ui::DeviceOrientation o = device.orientation();
  device.setValue_forKey(ns::Value(static_cast<int>(ui::DeviceOrientation::Portrait)), "orientation");
  if (o == ui::DeviceOrientation::Portrait) {
    device.setValue_forKey(ns::Value(static_cast<int>(ui::DeviceOrientation::LandscapeLeft)), "orientation");
    fullScreen_->setImage_forState(imageNamedForScreenScale("unFullScreen"), ui::ControlState::Normal);
  } else {
    fullScreen_->setImage_forState(imageNamedForScreenScale("fullScreen"), ui::ControlState::Normal);
  }
  adjustLayoutsubViews();
}

// Called by the screen while it turns. It changes only the button's picture and the layout and
// never sets the device orientation, so it cannot start another turn.
void OnlinePlayerView::transformMethodOn(ui::DeviceOrientation orientation) {
  fullScreen_->setImage_forState(
      imageNamedForScreenScale(orientation == ui::DeviceOrientation::Portrait ? "fullScreen" : "unFullScreen"),
      ui::ControlState::Normal);
  adjustLayoutsubViews();
}

// ---------------------------------------------------------------- bars and taps

void OnlinePlayerView::hideTopAndBottom() {
  // A tap that toggles the bars also closes an open definition panel.
  removeChangeDefinitionView();
  // An alpha of 0 becomes 1 and any other value becomes 0. The frames stay as they are, so no new
  // layout is needed when the bar comes back.
  auto flip = [](const std::shared_ptr<ui::View>& bar) { bar->setAlpha(bar->alpha() == 0 ? 1 : 0); };
  if (ui::isPad()) {
    flip(bottomView_);
    // Sent after the flip, so the host is told the new state: true when the bottom bar has just
    // vanished.
    if (auto host = delegate_.lock()) host->hideNavigationMethod(bottomView_->alpha() == 0);
    return;
  }
  // Each bar flips from its own alpha, so the two must go in with the same state or one would
  // appear as the other goes.
  flip(topView_);
  flip(bottomView_);
  ui::Application::sharedApplication().setStatusBarHidden(topView_->alpha() == 0);
}

void OnlinePlayerView::addGestForVLCView() {
  tap_ = std::make_shared<ui::TapGestureRecognizer>();
  tap_->setNumberOfTapsRequired(1);
  tap_->setNumberOfTouchesRequired(1);
  // Without the delegate, gestureRecognizer_shouldReceiveTouch would not be asked and a tap on a
  // bar would toggle the bars too.
  tap_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<OnlinePlayerView>()));
  tap_->addTarget_action(sharedAs<OnlinePlayerView>(), &OnlinePlayerView::tapGesture, "tapGesture:");
  addGestureRecognizer(tap_);
}

void OnlinePlayerView::tapGesture(const std::shared_ptr<ui::GestureRecognizer>&) {
  ns::Log("player: tap on the picture");
  hideTopAndBottom();
}

// Decides whether a touch counts as a tap on the picture. The point is in this view's coordinates,
// the same ones the frames of its direct subviews use, so they compare without conversion. Touches
// on the bars or the panel are refused and left to the controls there.
bool OnlinePlayerView::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  const ui::Point p = touch.locationInView(this);
  if (bottomView_->frame().contains(p) || topView_->frame().contains(p) ||
      (changeDefinitionView_ && changeDefinitionView_->frame().contains(p)))
    return false;
  // The hidden test matters because the button keeps its 60 by 60 frame in the middle while
  // invisible; without it a tap there would restart the media.
  if (playBtn_->frame().contains(p) && !playBtn_->isHidden()) {
    replayVideo();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- button and slider

void OnlinePlayerView::playOrStop(const std::shared_ptr<ui::Control>&) {
  if (startBtn_->isSelected())
    play();
  else
    pause();
}

// Playback rests during the drag, so its progress does not pull the thumb from under the finger.
// touchUp then plays, also when playback was paused before the drag.
void OnlinePlayerView::touchDown(const std::shared_ptr<ui::Control>&) { pause(); }

void OnlinePlayerView::touchChange(const std::shared_ptr<ui::Control>&) {
  auto item = player_ ? player_->currentItem() : nullptr;
  // Until the item is ready there is no duration to seek in, so the move has no effect on label or
  // position.
  if (!item || item->status() != media::PlayerItemStatus::ReadyToPlay) return;
  const float value = sliderView_->value();
  currentTimeLabel_->setText(getTime(static_cast<std::int64_t>(dur_ * value)));
  // The slider holds a fraction of the whole: at 0.25 of 200 seconds the label shows 50 and the
  // seek goes to a quarter of the duration. A duration of zero is skipped.
  if (item->duration().value != 0) player_->seekToTime(media::timeMultiplyByFloat64(item->duration(), value));
}

void OnlinePlayerView::touchUp(const std::shared_ptr<ui::Control>&) { play(); }

// ---------------------------------------------------------------- drags on the picture

ui::Point OnlinePlayerView::pointOf(const ui::TouchSet& touches) const {
  // An empty set gives the origin instead of reading a first touch that is not there.
  return touches.empty() ? ui::Point{} : touches.front()->locationInView(this);
}

void OnlinePlayerView::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  ui::View::touchesBegan_withEvent(touches, event);
  direction_ = player::DragDirection::Undecided;
  startPoint_ = pointOf(touches);
  // Where the finger lands settles what an upright drag will change, and startVB_ keeps that
  // setting's level at the start. Later moves are measured from it.
  if (player::dragSetsVolume(startPoint_.x, bounds().width()))
    startVB_ = volumeViewSlider_ ? volumeViewSlider_->value() : 0;
  else
    startVB_ = static_cast<float>(ui::Screen::mainScreen().brightness());
  std::int64_t seconds = 0;
  if (player_) {
    const media::Time now = player_->currentTime();
    // Integer division drops the fraction: 1500 / 600 gives 2 seconds. A timescale of 0 marks a
    // time that is not valid and would divide by zero.
    if (now.timescale != 0) seconds = now.value / now.timescale;
  }
  startVideoRate_ = player::startFraction(seconds, dur_);
}

void OnlinePlayerView::touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  ui::View::touchesMoved_withEvent(touches, event);
  const ui::Point p = pointOf(touches);
  // Distances are taken from the starting point, not from the previous move, so rounding does not
  // add up along the drag.
  const double dx = p.x - startPoint_.x, dy = p.y - startPoint_.y;
  const player::DragDirection decided = player::decideDrag(direction_, dx, dy);
  // Fires once, at the move in which the drag turns sideways. The matching play() is in
  // touchesEnded and touchesCancelled.
  if (direction_ == player::DragDirection::Undecided && decided == player::DragDirection::Sideways) pause();
  direction_ = decided;
  if (direction_ == player::DragDirection::Sideways) {
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!item || item->status() != media::PlayerItemStatus::ReadyToPlay) return;
    const double r = player::seekFraction(startVideoRate_, dx, bounds().width(), dur_);
    sliderView_->setValue(static_cast<float>(r));
    currentTimeLabel_->setText(getTime(static_cast<std::int64_t>(r * dur_)));
    if (item->duration().value != 0) player_->seekToTime(media::timeMultiplyByFloat64(item->duration(), r));
    // A drag back after the end must take the replay button away. The start button shows the
    // playing state although the player is paused, because lifting the finger resumes it.
    playBtn_->setHidden(true);
    showPaused(false);
  } else if (direction_ == player::DragDirection::Upright) {
    const float level = player::dragLevel(startVB_, dy);
    // Tests the starting point rather than the present one, so a drag that wanders across the
    // picture keeps changing the setting it began with.
    if (player::dragSetsVolume(startPoint_.x, bounds().width())) {
      if (!volumeViewSlider_) return;
      volumeViewSlider_->setValue_animated(level, true);
      if (player::volumeNeedsNudge(dy, level, volumeViewSlider_->value())) {
        // Setting the same level again might change nothing, so the slider first jumps to 0.1 and
        // then goes back to the wanted level.
        volumeViewSlider_->setValue_animated(0.1f, false);
        volumeViewSlider_->setValue_animated(level, true);
      }
    } else {
      ui::Screen::mainScreen().setBrightness(level);
    }
  }
}

void OnlinePlayerView::touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  ui::View::touchesEnded_withEvent(touches, event);
  // Only a sideways drag paused the player; a tap or an upright drag must leave a paused picture
  // paused.
  if (direction_ == player::DragDirection::Sideways) play();
}

void OnlinePlayerView::touchesCancelled_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  ui::View::touchesCancelled_withEvent(touches, event);
  // The system can take the touch away in the middle of a drag, and playback would stay paused
  // without this.
  if (direction_ == player::DragDirection::Sideways) play();
}

// ---------------------------------------------------------------- the definition panel

void OnlinePlayerView::creatChangeDefinitionView() {
  // Clears the bars away and also starts the removal of an earlier panel. It has to come before
  // the new panel is stored, or it would remove that one.
  hideTopAndBottom();
  const double W = bounds().width(), H = bounds().height();
  // Starts just beyond the right edge and slides in by its width of 130.
  changeDefinitionView_ = ui::View::create(ui::RectMake(W, 0, 130, H));
  changeDefinitionView_->setBackgroundColor(kAVBarColor);
  changeDefinitionView_->setClipsToBounds(true);
  addSubview(changeDefinitionView_);
  auto self = sharedAs<OnlinePlayerView>();
  auto titled = [this](const std::string& key, bool chosen) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle_forState(localized(key), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setTitleColor_forState(chosen ? kAVChosenColor : ui::Color::whiteColor(), ui::ControlState::Normal);
    return button;
  };
  // The chosen colour is fixed when the panel is built. Each opening builds a new panel, so it
  // shows the rendition current at that moment.
  od_btn_ = titled("高清", !isSD_);
  // The two buttons fill the middle third: with H = 300 the first covers 100 to 150 and the second
  // 150 to 200.
  od_btn_->setFrame(ui::RectMake(0, H / 3, 130, H / 6));
  od_btn_->addTarget_action_forControlEvents(self, &OnlinePlayerView::clickOd, ui::ControlEvents::TouchUpInside, "clickOd");
  changeDefinitionView_->addSubview(od_btn_);
  sd_btn_ = titled("标清", isSD_);
  sd_btn_->setFrame(ui::RectMake(0, H / 2, 130, H / 6));
  sd_btn_->addTarget_action_forControlEvents(self, &OnlinePlayerView::clickSd, ui::ControlEvents::TouchUpInside, "clickSd");
  changeDefinitionView_->addSubview(sd_btn_);
  auto panel = changeDefinitionView_;
  ui::View::animateWithDuration_animations(0.4, [panel, W, H] { panel->setFrame(ui::RectMake(W - 130, 0, 130, H)); });
}

void OnlinePlayerView::removeChangeDefinitionView() {
  if (!changeDefinitionView_) return;
  // The blocks hold this very panel, because the member may point to a newer one before the
  // animation ends.
  auto panel = changeDefinitionView_;
  const double W = bounds().width(), H = bounds().height();
  std::weak_ptr<OnlinePlayerView> weak = sharedAs<OnlinePlayerView>();
  ui::View::animateWithDuration_animations_completion(
      0.2, [panel, W, H] { panel->setFrame(ui::RectMake(W, 0, 130, H)); },
      [weak, panel](bool) {
        panel->removeFromSuperview();
        auto self = weak.lock();
        // Resets the member only if it still names the panel that slid out; a panel opened in the
        // meantime stays.
        if (self && self->changeDefinitionView_ == panel) self->changeDefinitionView_.reset();
      });
}

void OnlinePlayerView::layoutChangeDefinitionView() {
  if (!changeDefinitionView_) return;
  const double W = bounds().width(), H = bounds().height();
  // Puts the panel at its open position for the new bounds, without animation.
  changeDefinitionView_->setFrame(ui::RectMake(W - 130, 0, 130, H));
  if (od_btn_) od_btn_->setFrame(ui::RectMake(0, H / 3, 130, H / 6));
  if (sd_btn_) sd_btn_->setFrame(ui::RectMake(0, H / 2, 130, H / 6));
}

void OnlinePlayerView::clickOd() {
  // Starts closing the panel before the change, so it also goes when change_OD_SD returns early.
  removeChangeDefinitionView();
  change_OD_SD(true);
}

void OnlinePlayerView::clickSd() {
  removeChangeDefinitionView();
  change_OD_SD(false);
}

std::shared_ptr<media::VolumeView> OnlinePlayerView::volumeView() {
  // Made once and then reused; volumeViewSlider_ is handed over so that volume drags have a slider
  // to move.
  if (!volumeView_) volumeView_ = player::makeVolumeView(volumeViewSlider_);
  return volumeView_;
}
