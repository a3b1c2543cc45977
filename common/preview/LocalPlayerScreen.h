// The local media player both generations host: a downloaded audio or
// video file played from its local copy through the media-player kit. The picture fills the screen; a
// top bar (phone) or the screen's own navigation bar (pad) and a bottom bar
// with start/pause, the progress slider and the two times; the big play
// button after the end; a tap shows or hides the bars; a sideways drag seeks,
// an upright one sets the volume (right half) or the brightness (left half).
//
// A generation gives how the screen reads and writes its times, and says
// whether the screen joins the split container, what its pad close does
// first, and how it writes a seek target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/views/openSplitViewController.h"
#include "common/preview/PlayerControls.h"
#include "common/preview/PlayerScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"

namespace ns {
struct Notification;
}  // namespace ns

namespace media {
class MediaPlayer;
class VolumeView;
}  // namespace media

class LocalPlayerScreen : public PlayerScreen, public openSplitScreenChangeCollapsedDelegate {
 public:
  explicit LocalPlayerScreen(player::LocalPlayerClock clock);
  ~LocalPlayerScreen() override;
  // The class's set-up: the shared audio session plays even with the silent
  // switch on. Runs once, before the first screen is made.
  static void initialize();

  // The kit's player, made with the views.
  std::shared_ptr<media::MediaPlayer> mediaPlayer() const { return mediaPlayer_; }
  void stopPlaying() override;

  bool isStopedPlay() const { return isStopedPlay_; }
  bool isSliding() const { return isSliding_; }
  bool isClose() const { return isClose_; }
  unsigned direction() const { return direction_; }
  const std::string& changeToTime() const { return changeToTime_; }

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<ui::View> vlcView() const { return vlcView_; }
  std::shared_ptr<ui::View> topView() const { return topView_; }
  std::shared_ptr<ui::Button> backBtn() const { return backBtn_; }
  std::shared_ptr<ui::Label> videoName() const { return videoName_; }
  std::shared_ptr<ui::View> bottomView() const { return bottomView_; }
  std::shared_ptr<ui::Button> startBtn() const { return startBtn_; }
  std::shared_ptr<ui::Slider> sliderView() const { return sliderView_; }
  std::shared_ptr<ui::Button> fullScreen() const { return fullScreen_; }
  std::shared_ptr<ui::Label> currentTimeLabel() const { return currentTimeLabel_; }
  std::shared_ptr<ui::Label> remainingTimeLabel() const { return remainingTimeLabel_; }
  std::shared_ptr<ui::Button> playBtn() const { return playBtn_; }
  std::shared_ptr<ui::View> progressControl() const { return progressControl_; }
  std::shared_ptr<ui::ImageView> backOrForwardImg() const { return backOrForwardImg_; }
  std::shared_ptr<ui::Label> timeChangeLabel() const { return timeChangeLabel_; }
  // The system volume view (never on screen) and its slider.
  std::shared_ptr<media::VolumeView> volumeView();
  std::shared_ptr<ui::Slider> volumeViewSlider() const { return volumeViewSlider_; }

  // ---- life cycle
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void installMovieNotificationObservers();
  void removeMovieNotificationObservers();
  void loadStateDidChange(const ns::Notification& notification);
  void moviePlayBackDidFinish(const ns::Notification& notification);
  void mediaIsPreparedToPlayDidChange(const ns::Notification& notification);
  void moviePlayBackStateDidChange(const ns::Notification& notification);

  // ---- controls
  void playOrStop();
  void replayVideo();
  void sliderStart();
  void sliderChange();
  void sliderEnd();
  static std::string getTime(std::int64_t seconds);
  void dismissVLCView();
  void closeVLCView();
  void getScreenChangeCollapsed(bool collapsed) override;

  // ---- views, rotation, bars and drags
  void creatUI();
  void adjustLayoutsubViews();
  void tarnsformView();
  void transformScreen();
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration) override;
  void addGestForVLCView();
  void tapGesture(const std::shared_ptr<ui::GestureRecognizer>& recognizer = nullptr);
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesCancelled_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesBeganWithPoint(ui::Point point);
  void touchesMoveWithPoint(ui::Point point);
  std::string changeTimeByGestureWithStartTime_andPanX(std::int64_t startTime, float panX);
  std::string vlcTimeChangedByInt(std::int32_t seconds);
  static std::int32_t translatedTimeByVLCTime(const std::string& text);

 protected:
  // ---- what the generation supplies
  // Whether the pad's screen takes the split container's collapse notice
  // and button.
  virtual bool joinsSplitContainer() const { return true; }
  // Before the pad's close empties the screen.
  virtual void willClose() {}
  // The seek target's text for a second: by default that of the second
  // within 0 and the whole duration.
  virtual std::string seekTargetText(std::int32_t seconds) const;

 private:
  void setupPlayer();
  void setStartImage(ui::ImagePtr image);
  void emptyScreen();
  bool playerIsPlaying() const;
  std::int64_t wholeDuration() const;

  const player::LocalPlayerClock clock_;
  std::shared_ptr<media::MediaPlayer> mediaPlayer_;
  bool isStopedPlay_ = false;
  bool isSliding_ = false;
  bool isClose_ = false;

  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::View> vlcView_, topView_, bottomView_, progressControl_;
  std::shared_ptr<ui::Button> backBtn_, startBtn_, fullScreen_, playBtn_;
  std::shared_ptr<ui::Label> videoName_, currentTimeLabel_, remainingTimeLabel_, timeChangeLabel_;
  std::shared_ptr<ui::Slider> sliderView_;
  std::shared_ptr<ui::ImageView> backOrForwardImg_;
  std::shared_ptr<media::VolumeView> volumeView_;
  std::shared_ptr<ui::Slider> volumeViewSlider_;

  unsigned direction_ = 2;
  ui::Point startPoint_{};
  float startVB_ = 0;
  std::int64_t startTime_ = 0;
  std::string changeToTime_;

  // The pending progress refresh; at most one.
  std::shared_ptr<ns::Timer> refresh_;
  bool observing_ = false;
};
