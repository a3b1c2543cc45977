/*
 * Runs a full-screen player over the media kit: viewDidLoad builds the player and its controls,
 * viewDidAppear prepares playback and lays the views out, and viewDidDisappear shuts the player
 * down. The kit reports back through notifications, and its playback state drives isStopedPlay_,
 * the replay button and sliderChange. sliderChange is the hub of the progress display, called by
 * the slider, by the Playing notice and by a one-shot timer it re-arms while playback runs.
 * Touches pass through a begin, move and end sequence that shares startPoint_, direction_,
 * startTime_ and changeToTime_, so a seek is previewed as text and carried out only on release.
 * Callbacks handed to timers, the notification center and the main queue hold the screen weakly.
 */
#include "common/preview/LocalPlayerScreen.h"

#include <cmath>
#include <mutex>

#include "common/helpers/NameTexts.h"
#include "common/preview/PlayerStop.h"
#include "common/preview/PlayerTimeLabel.h"
#include "common/preview/PlayerVolume.h"
#include "common/AppServices.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/preview/PlayerControls.h"
#include "common/helpers/PXUtility.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/media/VolumeView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

// Seconds between progress refreshes; each timer fires once and sliderChange decides whether
// another follows.
constexpr double kRefreshInterval = 0.5;
// The observer's dispatch names the first three and sends whatever is left to
// moviePlayBackStateDidChange, so a name added here needs its own branch there.
constexpr const char* kNotifications[] = {
    media::MediaPlayerLoadStateDidChangeNotification, media::MediaPlayerPlaybackDidFinishNotification,
    media::MediaPlayerIsPreparedToPlayDidChangeNotification, media::MediaPlayerPlaybackStateDidChangeNotification};

// Does nothing when no services object is current.
void setLandscapeFlag(bool on) {
  if (auto services = AppServices::current()) services->setIsLandscape(on);
}

void setDeviceOrientation(std::int64_t orientation) {
  ui::Device::currentDevice().setValue_forKey(ns::Value(orientation), "orientation");
}

std::int64_t deviceOrientation() { return ui::Device::currentDevice().valueForKey("orientation").integerValue(); }

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

// Makes a throwaway navigation controller on each call just to read its bar height, so the figure
// does not depend on this screen being inside a stack.
double standardBarHeight() { return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height(); }

}  // namespace

// The constructor calls this for every screen; the once flag keeps later screens from setting up
// the shared session again.
void LocalPlayerScreen::initialize() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory_error(media::AudioSessionCategoryPlayback);
    session.setActive_error(true);
  });
}

LocalPlayerScreen::LocalPlayerScreen(player::LocalPlayerClock clock) : clock_(clock) { initialize(); }

// The notification center knows this screen by its raw address, so the registration has to go
// before the object does.
LocalPlayerScreen::~LocalPlayerScreen() {
  if (refresh_) refresh_->invalidate();
  if (observing_) ns::NotificationCenter::defaultCenter()->removeObserver(this);
  ns::Log("LocalPlayerScreen dealloc");
}

void LocalPlayerScreen::stopPlaying() {
  PlayerScreen::stopPlaying();
  if (mediaPlayer_) mediaPlayer_->stop();
}

bool LocalPlayerScreen::playerIsPlaying() const { return mediaPlayer_ && mediaPlayer_->isPlaying(); }

// Gives 0 when there is no player, which in turn limits a default seek target to 0.
std::int64_t LocalPlayerScreen::wholeDuration() const {
  return mediaPlayer_ ? clock_.wholeSeconds(mediaPlayer_->duration()) : 0;
}

// Does nothing until creatUI has made the start button.
void LocalPlayerScreen::setStartImage(ui::ImagePtr image) {
  if (startBtn_) startBtn_->setImage_forState(std::move(image), ui::ControlState::Normal);
}

// ---------------------------------------------------------------- life cycle

void LocalPlayerScreen::viewDidLoad() {
  PlayerScreen::viewDidLoad();
  if (ui::isPad()) {
    view()->setBackgroundColor(ui::Color::whiteColor());
  } else {
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    view()->setBackgroundColor(ui::Color::blackColor());
  }
  // Turning the device comes before the views exist, so a rotation callback it sets off must cope
  // with null views; adjustLayoutsubViews and the rotation handler check for that.
  tarnsformView();
  // Creates the views without their final frames; adjustLayoutsubViews supplies those once the
  // screen appears.
  creatUI();
}

void LocalPlayerScreen::viewDidAppear(bool animated) {
  PlayerScreen::viewDidAppear(animated);
  if (mediaPlayer_ && !mediaPlayer_->isPlaying()) {
    mediaPlayer_->prepareToPlay();
    // Needed before playback starts, because the Playing notice is what sets the progress refresh
    // going.
    installMovieNotificationObservers();
    // Until the media tells its length the total reads "--:--"; a file that
    // never opens keeps that.
    sliderChange();
  }
  adjustLayoutsubViews();
  // A tap hides the phone's top bar through its alpha, so reading the alpha here brings the status
  // bar back in step with it when the screen reappears.
  if (topView_) ui::Application::sharedApplication().setStatusBarHidden(topView_->alpha() == 0);
}

void LocalPlayerScreen::viewDidDisappear(bool animated) {
  PlayerScreen::viewDidDisappear(animated);
  // Stops the pending refresh before the player it reads is shut down.
  if (refresh_) refresh_->invalidate();
  if (mediaPlayer_) mediaPlayer_->shutdown();
  removeMovieNotificationObservers();
}

// Leaves mediaPlayer_ null when there is no usable address; the other methods test for that and
// the controls then have nothing to act on. Must run after vlcView_ exists, since the picture
// becomes its subview.
void LocalPlayerScreen::setupPlayer() {
  media::MediaPlayer::setLogReport(false);
  media::MediaPlayer::setLogLevel(media::MediaLogLevel::Info);
  media::MediaPlayer::checkIfDecoderVersionMatch(true);
  const media::MediaPlayerOptions options = media::MediaPlayerOptions::defaultOptions();
  // Without an address the opener would not have shown the screen.
  auto address = url() ? ns::URL::URLWithString(*url()) : std::nullopt;
  if (!address) return;
  mediaPlayer_ = media::MediaPlayer::playerWithContentURL_withOptions(*address, options);
  mediaPlayer_->setScalingMode(media::MediaScalingMode::AspectFit);
  if (auto picture = mediaPlayer_->view()) {
    picture->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    vlcView_->addSubview(picture);
  }
}

// ---------------------------------------------------------------- notifications

void LocalPlayerScreen::installMovieNotificationObservers() {
  // viewDidAppear can run more than once; without this flag a second registration would run each
  // handler twice per notice.
  if (!mediaPlayer_ || observing_) return;
  observing_ = true;
  auto center = ns::NotificationCenter::defaultCenter();
  // The center keeps the handler, so a strong pointer here would keep the screen alive until the
  // observers were removed.
  std::weak_ptr<LocalPlayerScreen> weak = sharedAs<LocalPlayerScreen>();
  // Limits the handlers to notices posted by this screen's own player.
  const void* object = mediaPlayer_.get();
  for (const char* name : kNotifications) {
    center->addObserver(
        this, name,
        [weak, name = std::string(name)](const ns::Notification& note) {
          auto self = weak.lock();
          if (!self) return;
          // The captured name is a std::string, so these comparisons are by text and not by
          // pointer.
          if (name == media::MediaPlayerLoadStateDidChangeNotification)
            self->loadStateDidChange(note);
          else if (name == media::MediaPlayerPlaybackDidFinishNotification)
            self->moviePlayBackDidFinish(note);
          else if (name == media::MediaPlayerIsPreparedToPlayDidChangeNotification)
            self->mediaIsPreparedToPlayDidChange(note);
          else
            self->moviePlayBackStateDidChange(note);
        },
        object);
  }
}

void LocalPlayerScreen::removeMovieNotificationObservers() {
  if (!observing_) return;
  observing_ = false;
  ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

// Only logs. The state is a set of bits, and playable-through is tested first, so it wins when the
// stalled bit is set as well.
void LocalPlayerScreen::loadStateDidChange(const ns::Notification&) {
  const unsigned state = mediaPlayer_ ? mediaPlayer_->loadState() : 0;
  ns::Log((state & media::MediaLoadStatePlaythroughOK) ? "loadStateDidChange: playable through"
          : (state & media::MediaLoadStateStalled)     ? "loadStateDidChange: stalled"
                                                       : "loadStateDidChange: other");
}

// Only logs the reason; the replay button and the end state come from the Stopped case of
// moviePlayBackStateDidChange.
void LocalPlayerScreen::moviePlayBackDidFinish(const ns::Notification& notification) {
  const auto reason = notification.userInfo.get(media::MediaPlayerPlaybackDidFinishReasonUserInfoKey).integerValue();
  ns::Log(reason == 0   ? std::string("moviePlayBackDidFinish: ended")
          : reason == 1 ? std::string("moviePlayBackDidFinish: playback error")
          : reason == 2 ? std::string("moviePlayBackDidFinish: user exited")
                        : "moviePlayBackDidFinish: " + std::to_string(reason));
}

void LocalPlayerScreen::mediaIsPreparedToPlayDidChange(const ns::Notification&) {
  ns::Log("mediaIsPreparedToPlayDidChange");
}

void LocalPlayerScreen::moviePlayBackStateDidChange(const ns::Notification&) {
  if (!mediaPlayer_) return;
  switch (mediaPlayer_->playbackState()) {
    case media::MediaPlaybackState::Stopped:
      if (playBtn_) playBtn_->setHidden(false);
      // Makes the next sliderChange show the end position, with the thumb at the maximum and both
      // labels alike, instead of asking the player for its time.
      isStopedPlay_ = true;
      setStartImage(scaledBundleImage("play"));
      break;
    case media::MediaPlaybackState::Playing:
      isStopedPlay_ = false;
      // Restarts the refresh chain, which ends by itself whenever a refresh finds the player not
      // playing.
      sliderChange();
      break;
    default:
      ns::Log("moviePlayBackStateDidChange: " + std::to_string(static_cast<int>(mediaPlayer_->playbackState())));
      break;
  }
}

// ---------------------------------------------------------------- controls

void LocalPlayerScreen::playOrStop() {
  // Ignores the button while the thumb is held, as sliderEnd is about to set the position.
  if (isSliding_ || !mediaPlayer_) return;
  if (mediaPlayer_->playbackState() == media::MediaPlaybackState::Stopped) {
    mediaPlayer_->play();
    if (playBtn_) playBtn_->setHidden(true);
    setStartImage(scaledBundleImage("pause"));
  }
  if (mediaPlayer_->isPlaying()) {
    mediaPlayer_->pause();
    setStartImage(scaledBundleImage("play"));
  } else {
    mediaPlayer_->play();
    setStartImage(scaledBundleImage("pause"));
  }
}

// Target of the big button that the Stopped state reveals; isStopedPlay_ is left for the Playing
// notice to clear.
void LocalPlayerScreen::replayVideo() {
  if (!mediaPlayer_) return;
  mediaPlayer_->play();
  if (playBtn_) playBtn_->setHidden(true);
  setStartImage(scaledBundleImage("pause"));
}

// Redraws the slider, both times and the start button from the current state, then arms the next
// refresh if one is needed. It serves as slider target, timer body and follow-up to state changes,
// so it must stay harmless when called at any moment.
void LocalPlayerScreen::sliderChange() {
  if (!mediaPlayer_ || !sliderView_) return;
  const double d = mediaPlayer_->duration();
  const std::int64_t whole = clock_.wholeSeconds(d);
  // A length under one whole second counts as unknown. The maximum of 1 keeps the slider's range
  // non-empty while its value is held at 0 further down.
  if (whole < 1) {
    remainingTimeLabel_->setText("--:--");
    sliderView_->setMaximumValue(1.0f);
  } else {
    sliderView_->setMaximumValue(static_cast<float>(d));
    remainingTimeLabel_->setText(clock_.write(whole));
  }
  // The finger comes first, so a refresh during a drag does not pull the thumb back to the
  // playback position; after the end the maximum is used; otherwise the player's time.
  const double v = isSliding_     ? sliderView_->value()
                   : isStopedPlay_ ? sliderView_->maximumValue()
                                   : mediaPlayer_->currentPlaybackTime();
  std::int64_t c = clock_.wholeSeconds(v);
  // With the clock's flag set, the elapsed time cannot pass the total: for a total of 61 and a
  // position of 62 the label shows 61. An unknown length gives 0.
  if (clock_.elapsedWithinTotal) c = std::min(whole, c);
  sliderView_->setValue(whole < 1 ? 0.0f : static_cast<float>(v));
  // After the end the total's text is copied, so the two labels match exactly whatever the
  // rounding.
  currentTimeLabel_->setText(isStopedPlay_ ? remainingTimeLabel_->text() : clock_.write(c));
  setStartImage(mediaPlayer_->isPlaying() ? scaledBundleImage("pause") : scaledBundleImage("play"));

  // Cancels the earlier timer before a new one is made. A drag calls this method many times, and
  // each call would otherwise leave a refresh chain of its own running.
  if (refresh_) refresh_->invalidate();
  refresh_.reset();
  // Refreshing stops when playback pauses or the thumb reaches the maximum. While the length is
  // unknown the value is 0 and the maximum 1, so a playing file keeps refreshing and the total
  // appears once the player has it.
  if (mediaPlayer_->isPlaying() && sliderView_->value() != sliderView_->maximumValue()) {
    std::weak_ptr<LocalPlayerScreen> weak = sharedAs<LocalPlayerScreen>();
    refresh_ = ns::Timer::scheduledTimerWithTimeInterval(kRefreshInterval, false, [weak](ns::Timer&) {
      if (auto self = weak.lock()) self->sliderChange();
    });
  }
}

void LocalPlayerScreen::sliderStart() {
  isSliding_ = true;
  // Matters after the release: with the end state cleared, sliderChange takes the position from
  // the player again instead of pinning it to the maximum.
  isStopedPlay_ = false;
}

void LocalPlayerScreen::sliderEnd() {
  // The slider's range is the duration in seconds, so its value is passed on as a time: halfway
  // along a 200-second file is 100. The sliding flag falls only afterwards, so a refresh set off
  // by the seek still reads the thumb.
  if (mediaPlayer_ && sliderView_) mediaPlayer_->setCurrentPlaybackTime(sliderView_->value());
  isSliding_ = false;
}

std::string LocalPlayerScreen::getTime(std::int64_t seconds) { return player::timeText(seconds); }

// ---------------------------------------------------------------- leaving

void LocalPlayerScreen::dismissVLCView() {
  stopPlaying();
  player::leaveLocalPlayer(*this);
}

// The pad's close keeps the screen object but strips it. willClose runs first, while the views and
// the player are still in place.
void LocalPlayerScreen::closeVLCView() {
  willClose();
  if (auto split = openSplitViewController::shown()) split->expandIfCollapsed();
  stopPlaying();
  // From here on touchesMoveWithPoint ignores drags; nothing in this class sets the flag back.
  isClose_ = true;
  std::weak_ptr<LocalPlayerScreen> weak = sharedAs<LocalPlayerScreen>();
  // Emptying waits for the next main-queue turn because it removes the very button whose tap is
  // being handled. It also has to follow the split's expansion, as a collapse notice would put the
  // close button and title back.
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->emptyScreen();
  });
}

void LocalPlayerScreen::emptyScreen() {
  if (navigationBar_) {
    navigationBar_->setLeftBarButtonItems({});
    navigationBar_->setRightBarButtonItems({});
    navigationBar_->setTitleView(nullptr);
    navigationBar_->setNavigatioBarTitle("");
  }
  // The views leave the hierarchy, but the members still own them, so a later layout pass can go
  // on setting their frames. The cast gives the braced list a single element type, which the loop
  // needs.
  for (const auto& v : {std::static_pointer_cast<ui::View>(playBtn_), bottomView_, vlcView_})
    if (v) v->removeFromSuperview();
}

void LocalPlayerScreen::getScreenChangeCollapsed(bool collapsed) {
  if (navigationBar_) {
    ui::Rect frame = navigationBar_->frame();
    // The 321 must match the width used in creatUI. On a pad 1024 points wide the bar is 1024 when
    // collapsed and 703 otherwise.
    frame.size.width = collapsed ? screenWidth() : (ui::isPad() ? screenWidth() - 321 : screenWidth());
    navigationBar_->setFrame(frame);
    if (closeButton_) navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(videoTitle().value_or(""));
  }
  std::weak_ptr<LocalPlayerScreen> weak = sharedAs<LocalPlayerScreen>();
  // Laying out inside the animation block makes the frames glide to their new places; the second
  // pass on completion picks up the view's size as it stands at the end.
  ui::View::animateWithDuration_animations_completion(
      0.25,
      [weak] {
        if (auto self = weak.lock()) self->adjustLayoutsubViews();
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->adjustLayoutsubViews();
      });
}

// ---------------------------------------------------------------- views

void LocalPlayerScreen::creatUI() {
  // Shared ownership must already exist here, so this cannot be called from a constructor.
  auto self = sharedAs<LocalPlayerScreen>();
  const std::string title = videoTitle().value_or("");
  if (ui::isPad()) {
    if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
    navigationBar_ = PXDNavigationBar::initWithWidth(screenWidth() - 321);
    view()->addSubview(navigationBar_);
    // The new store's words and button in both generations.
    closeButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        DataStoreCore::newGeneration().getLocalizableStringForKey_withTable("关闭"), nullptr, false, self, &LocalPlayerScreen::closeVLCView, 0, "closeVLCView");
    navigationBar_->setRightBarButtonItems({closeButton_});
    navigationBar_->setNavigatioBarTitle(title);
    // The split is looked up only when the generation joins it; with no split on show the bar has
    // just its close button.
    if (auto split = joinsSplitContainer() ? openSplitViewController::shown() : nullptr) {
      split->setScreenDelegate({});
      // Passed weakly, so the split does not keep this screen alive.
      split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
      navigationBar_->setLeftBarButtonItems({split->collapseBarButton()});
    }
  }

  // Added before the bars and buttons so that they lie over the picture. The player setup and the
  // tap recognizer both need this view, which fixes the order of the next calls.
  vlcView_ = ui::View::create();
  vlcView_->setBackgroundColor(ui::Color::blackColor());
  view()->addSubview(vlcView_);
  setupPlayer();
  addGestForVLCView();

  const ui::Color barColour = ui::Color::colorWithWhite_alpha(0.1, 0.7);
  topView_ = ui::View::create();
  topView_->setBackgroundColor(barColour);
  view()->addSubview(topView_);
  backBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  backBtn_->setImage_forState(scaledBundleImage("white_back"), ui::ControlState::Normal);
  backBtn_->addTarget_action_forControlEvents(self, &LocalPlayerScreen::dismissVLCView,
                                              ui::ControlEvents::TouchUpInside, "dismissVLCView");
  topView_->addSubview(backBtn_);
  videoName_ = ui::Label::create();
  videoName_->setText(nametexts::shown(nametexts::Place::PlayerTitle, title));
  videoName_->setTextAlignment(ui::TextAlignment::Center);
  videoName_->setTextColor(ui::Color::whiteColor());
  videoName_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  topView_->addSubview(videoName_);

  bottomView_ = ui::View::create();
  bottomView_->setBackgroundColor(barColour);
  view()->addSubview(bottomView_);
  startBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  // Only a starting image; sliderChange replaces it according to whether the player is playing.
  setStartImage(scaledBundleImage("pause"));
  startBtn_->addTarget_action_forControlEvents(self, &LocalPlayerScreen::playOrStop,
                                               ui::ControlEvents::TouchUpInside, "playOrStop");
  bottomView_->addSubview(startBtn_);
  // A placeholder frame, replaced by adjustLayoutsubViews.
  sliderView_ = ui::Slider::create(ui::RectMake(-10, 0, 1, 1));
  sliderView_->setMinimumTrackTintColor(view()->tintColor());
  sliderView_->setMaximumTrackTintColor(ui::Color::colorWithWhite_alpha(0.3, 1));
  sliderView_->setBackgroundColor(ui::Color::clearColor());
  sliderView_->setMinimumTrackImage_forState(scaledBundleImage("brightness_bar"), ui::ControlState::Normal);
  sliderView_->setThumbImage_forState(scaledBundleImage("bigPoint"), ui::ControlState::Normal);
  sliderView_->addTarget_action_forControlEvents(self, &LocalPlayerScreen::sliderStart,
                                                 ui::ControlEvents::TouchDown, "sliderStart");
  sliderView_->addTarget_action_forControlEvents(self, &LocalPlayerScreen::sliderChange,
                                                 ui::ControlEvents::ValueChanged, "sliderChange");
  // Release inside, release outside and cancel all end the drag. If one were left out, isSliding_
  // could stay true, which would freeze the progress display and make playOrStop ignore taps.
  sliderView_->addTarget_action_forControlEvents(
      self, &LocalPlayerScreen::sliderEnd,
      ui::ControlEvents::TouchUpInside | ui::ControlEvents::TouchUpOutside | ui::ControlEvents::TouchCancel,
      "sliderEnd");
  bottomView_->addSubview(sliderView_);
  fullScreen_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  fullScreen_->setImage_forState(scaledBundleImage("fullScreen"), ui::ControlState::Normal);
  fullScreen_->addTarget_action_forControlEvents(self, &LocalPlayerScreen::transformScreen,
                                                 ui::ControlEvents::TouchUpInside, "transformScreen");
  bottomView_->addSubview(fullScreen_);
  currentTimeLabel_ = player::timeLabel(ui::TextAlignment::Left);
  bottomView_->addSubview(currentTimeLabel_);
  remainingTimeLabel_ = player::timeLabel(ui::TextAlignment::Right);
  bottomView_->addSubview(remainingTimeLabel_);

  playBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  playBtn_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.2, 0.8));
  playBtn_->setImage_forState(scaledBundleImage("play_big"), ui::ControlState::Normal);
  // Its hidden state is also read by touchesMoveWithPoint, which previews a seek only while this
  // button is hidden.
  playBtn_->setHidden(true);
  playBtn_->addTarget_action_forControlEvents(self, &LocalPlayerScreen::replayVideo,
                                              ui::ControlEvents::TouchUpInside, "replayVideo");
  view()->addSubview(playBtn_);

  progressControl_ = ui::View::create();
  progressControl_->setBackgroundColor(barColour);
  progressControl_->setHidden(true);
  view()->addSubview(progressControl_);
  backOrForwardImg_ = std::make_shared<ui::ImageView>();
  backOrForwardImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  progressControl_->addSubview(backOrForwardImg_);
  timeChangeLabel_ = ui::Label::create();
  timeChangeLabel_->setText("00:00/00:00");
  timeChangeLabel_->setFont(ui::Font::systemFontOfSize(18));
  timeChangeLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeChangeLabel_->setTextColor(ui::Color::whiteColor());
  progressControl_->addSubview(timeChangeLabel_);

  // The views added since the bar was made would otherwise cover it.
  if (navigationBar_) view()->bringSubviewToFront(navigationBar_);
}

// Sets every frame from the current view size, so it can be called again after any change of size.
// It returns early before creatUI has run, which happens when a rotation arrives during
// viewDidLoad.
void LocalPlayerScreen::adjustLayoutsubViews() {
  if (!isViewLoaded() || !vlcView_) return;
  const double w = view()->frame().width(), h = view()->frame().height();
  const double s = ui::Application::sharedApplication().statusBarFrame().height();
  // A status bar taller than 20 points selects the taller bottom bar. With a view height of 812
  // and a status bar of 44, the bar starts at 729; the controls keep to its upper part and the
  // extra height lies below them.
  const double bar = s > 20 ? 83 : 49;
  const bool pad = ui::isPad();
  vlcView_->setFrame(ui::RectMake(0, 0, w, h));
  if (auto picture = mediaPlayer_ ? mediaPlayer_->view() : nullptr) picture->setFrame(vlcView_->bounds());
  // Only the phone uses the top bar, back button, title and full-screen button; on the pad they
  // get no frame here and the navigation bar takes their role.
  if (!pad) {
    topView_->setFrame(ui::RectMake(0, 0, w, s + standardBarHeight()));
    backBtn_->setFrame(ui::RectMake(0, s, 44, 44));
    videoName_->setFrame(ui::RectMake(60, s + 7, w - 120, 30));
    fullScreen_->setFrame(ui::RectMake(w - 50, 0, 44, 44));
  }
  bottomView_->setFrame(ui::RectMake(0, h - bar, w, bar));
  startBtn_->setFrame(ui::RectMake(5, 0, 44, 44));
  // On a phone 375 wide the slider runs from 50 to 325, exactly where the full-screen button
  // begins. The pad has no such button, so the slider reaches to 10 points from the edge.
  sliderView_->setFrame(ui::RectMake(50, 10, pad ? w - 60 : w - 100, 8));
  currentTimeLabel_->setFrame(ui::RectMake(52, 24, 88, 10));
  remainingTimeLabel_->setFrame(ui::RectMake(pad ? w - 100 : w - 140, 24, 88, 10));
  volumeView()->setFrame(ui::RectMake(0, 0, w, w * 9 / 16));
  playBtn_->setFrame(ui::RectMake((w - 60) / 2, (h - 60) / 2, 60, 60));
  // Half the button's 60-point side, which makes it a circle.
  playBtn_->layer().cornerRadius = 30;
  playBtn_->setImageEdgeInsets(ui::EdgeInsets{0, 6, 0, 0});
  progressControl_->setFrame(ui::RectMake((w - 160) / 2, (h - 120) / 2, 160, 120));
  progressControl_->layer().cornerRadius = 5;
  backOrForwardImg_->setFrame(ui::RectMake(60, 30, 50, 30));
  timeChangeLabel_->setFrame(ui::RectMake(0, 60, 160, 60));
}

// Builds the volume view on first use and passes volumeViewSlider_ along to be filled in, so call
// this before reading that slider; it can still be null afterwards.
std::shared_ptr<media::VolumeView> LocalPlayerScreen::volumeView() {
  if (!volumeView_) volumeView_ = player::makeVolumeView(volumeViewSlider_);
  return volumeView_;
}

// ---------------------------------------------------------------- rotation

void LocalPlayerScreen::tarnsformView() {
  if (ui::isPad()) return;
  setLandscapeFlag(false);
  setDeviceOrientation(1);
}

void LocalPlayerScreen::transformScreen() {
  if (!ui::isPad()) setLandscapeFlag(false);
  // Read before the next line overwrites it; otherwise the test below would find 1 every time.
  const std::int64_t was = deviceOrientation();
  setDeviceOrientation(1);
  // Toggles between two settings: from 1 the device goes to 3 and the button offers the way back;
  // from any other value it stays at the 1 just set.
  if (was == 1) {
    setDeviceOrientation(3);
    fullScreen_->setImage_forState(scaledBundleImage("unFullScreen"), ui::ControlState::Normal);
  } else {
    fullScreen_->setImage_forState(scaledBundleImage("fullScreen"), ui::ControlState::Normal);
  }
  adjustLayoutsubViews();
}

void LocalPlayerScreen::willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation,
                                                                           double duration) {
  PlayerScreen::willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
  // The button is still null if the rotation comes from tarnsformView, which runs before creatUI.
  if (fullScreen_)
    fullScreen_->setImage_forState(
        deviceOrientation() == 1 ? scaledBundleImage("fullScreen") : scaledBundleImage("unFullScreen"),
        ui::ControlState::Normal);
  adjustLayoutsubViews();
}

// ---------------------------------------------------------------- bars and drags

void LocalPlayerScreen::addGestForVLCView() {
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  tap->setNumberOfTouchesRequired(1);
  tap->addTarget_action(sharedAs<LocalPlayerScreen>(), &LocalPlayerScreen::tapGesture, "tapGesture:");
  vlcView_->addGestureRecognizer(tap);
}

void LocalPlayerScreen::tapGesture(const std::shared_ptr<ui::GestureRecognizer>&) {
  ns::Log("tapGesture:");
  // Works on alpha and not on the hidden flag, since viewDidAppear reads the alpha to restore the
  // status bar. Only 0 and 1 are ever set, so the exact comparison holds.
  auto flip = [](const std::shared_ptr<ui::View>& bar) { bar->setAlpha(bar->alpha() == 0 ? 1 : 0); };
  auto& app = ui::Application::sharedApplication();
  if (!ui::isPad()) {
    flip(topView_);
    flip(bottomView_);
    app.setStatusBarHidden(topView_->alpha() == 0);
    return;
  }
  flip(bottomView_);
  const bool hidden = bottomView_->alpha() == 0;
  if (navigationBar_) navigationBar_->setHidden(hidden);
  // The status bar follows only when this screen spans the whole display; beside another pane it
  // is left alone.
  if (view()->frame().width() == screenWidth()) app.setStatusBarHidden(hidden);
}

void LocalPlayerScreen::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
  PlayerScreen::touchesBegan_withEvent(touches, event);
  if (touches.empty() || !vlcView_) return;
  touchesBeganWithPoint(touches.front()->locationInView(vlcView_.get()));
}

// Records what the whole drag is measured against. The side test has to agree with
// player::dragSetsVolume, or a level read from the volume would be written to the brightness, or
// the other way round.
void LocalPlayerScreen::touchesBeganWithPoint(ui::Point point) {
  startPoint_ = point;
  if (point.x > vlcView_->frame().width() / 2) {
    volumeView();
    startVB_ = volumeViewSlider_ ? volumeViewSlider_->value() : 0;
  } else {
    startVB_ = static_cast<float>(ui::Screen::mainScreen().brightness());
  }
  direction_ = static_cast<unsigned>(player::DragDirection::Undecided);
  // Stays fixed during the drag, so each move computes its target from the start and no error
  // builds up.
  startTime_ = clock_.wholeSeconds(mediaPlayer_ ? mediaPlayer_->currentPlaybackTime() : 0);
}

void LocalPlayerScreen::touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event*) {
  if (touches.empty() || !vlcView_ || !bottomView_) return;
  const ui::Point inView = touches.front()->locationInView(view().get());
  // Moves over the bottom bar are dropped so that handling its controls does not also seek or
  // change the level. Hiding the bar changes only its alpha, so its area is still excluded then.
  const ui::Point inBar = bottomView_->convertPoint_fromView(inView, view().get());
  const ui::Rect bounds = bottomView_->bounds();
  if (inBar.x >= bounds.origin.x && inBar.x < bounds.origin.x + bounds.width() && inBar.y >= bounds.origin.y &&
      inBar.y < bounds.origin.y + bounds.height())
    return;
  touchesMoveWithPoint(touches.front()->locationInView(vlcView_.get()));
}

void LocalPlayerScreen::touchesMoveWithPoint(ui::Point point) {
  if (isClose_) return;
  // Offsets from the touch's start, not from the previous move.
  const double dx = point.x - startPoint_.x, dy = point.y - startPoint_.y;
  // The earlier decision is passed back in and the result stored, so direction_ carries the choice
  // from one move to the next until touchesBeganWithPoint resets it.
  direction_ = static_cast<unsigned>(player::decideDrag(static_cast<player::DragDirection>(direction_), dx, dy));
  if (direction_ == static_cast<unsigned>(player::DragDirection::Upright)) {
    const float level = player::dragLevel(startVB_, dy);
    if (player::dragSetsVolume(startPoint_.x, vlcView_->frame().width())) {
      volumeView();
      if (!volumeViewSlider_) return;
      volumeViewSlider_->setValue_animated(level, true);
      // When the slider needs a nudge, it is set to another value without animation and then to
      // the wanted level again, so that the second call is a real change.
      if (player::volumeNeedsNudge(dy, level, volumeViewSlider_->value())) {
        volumeViewSlider_->setValue_animated(0.1f, false);
        volumeViewSlider_->setValue_animated(level, true);
      }
    } else {
      ui::Screen::mainScreen().setBrightness(level);
    }
  } else if (direction_ == static_cast<unsigned>(player::DragDirection::Sideways)) {
    if (!playerIsPlaying() || !playBtn_->isHidden()) return;
    progressControl_->setHidden(false);
    backOrForwardImg_->setImage(dx >= player::kDragDecision ? scaledBundleImage("movieForward")
                                                           : scaledBundleImage("movieBackward"));
    // Besides making the text, this stores the target in changeToTime_, which
    // touchesEnded_withEvent later parses.
    timeChangeLabel_->setText(changeTimeByGestureWithStartTime_andPanX(startTime_, static_cast<float>(dx)));
  }
}

void LocalPlayerScreen::touchesEnded_withEvent(const ui::TouchSet&, const ui::Event*) {
  // A visible panel is the sign that a seek was previewed; an upright or undecided drag, or one
  // made while nothing was playing, ends here without seeking.
  if (direction_ != static_cast<unsigned>(player::DragDirection::Sideways) || !progressControl_ ||
      progressControl_->isHidden())
    return;
  progressControl_->setHidden(true);
  if (!playerIsPlaying()) return;
  const std::int32_t target = translatedTimeByVLCTime(changeToTime_);
  // Skips the seek when the drag came back to its starting second, which would otherwise jump to
  // the start of that second.
  if (target != startTime_) mediaPlayer_->setCurrentPlaybackTime(target);
}

// Drops the preview without seeking.
void LocalPlayerScreen::touchesCancelled_withEvent(const ui::TouchSet&, const ui::Event*) {
  if (progressControl_) progressControl_->setHidden(true);
}

std::string LocalPlayerScreen::changeTimeByGestureWithStartTime_andPanX(std::int64_t startTime, float panX) {
  return vlcTimeChangedByInt(player::seekSeconds(startTime, panX, wholeDuration()));
}

// Gives the panel's "target/total" text and keeps the target alone for the release. The total is
// copied from the label, so it can read "--:--".
std::string LocalPlayerScreen::vlcTimeChangedByInt(std::int32_t seconds) {
  changeToTime_ = seekTargetText(seconds);
  return changeToTime_ + "/" + (remainingTimeLabel_ ? remainingTimeLabel_->text() : std::string());
}

// Splits at the colons and accepts two or three parts: "01:05" gives 65 and "1:02:03" gives 3600 +
// 120 + 3 = 3723. Any other count is logged and gives 0, so an override of seekTargetText must
// write one of these two forms.
std::int32_t LocalPlayerScreen::translatedTimeByVLCTime(const std::string& text) {
  std::vector<std::int32_t> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = text.find(':', from);
    parts.push_back(static_cast<std::int32_t>(std::atol(text.substr(from, colon - from).c_str())));
    // The last part has no colon after it; the oversized length passed to substr is cut at the end
    // of the text.
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  if (parts.size() == 2) return parts[0] * 60 + parts[1];
  if (parts.size() == 3) return parts[0] * 3600 + parts[1] * 60 + parts[2];
  ns::Log("格式错误");
  return 0;
}

// Limits the target to the file: with a duration of 200, a request for 230 becomes 200 and one for
// -5 becomes 0.
std::string LocalPlayerScreen::seekTargetText(std::int32_t seconds) const {
  const std::int64_t whole = wholeDuration();
  std::int64_t t = seconds < 0 ? 0 : seconds;
  if (t > whole) t = whole;
  return getTime(t);
}
