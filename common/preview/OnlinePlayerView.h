// The online player's view both generations host: one platform player for
// every item it loads, the progress kept in step once a second, a spinner
// while it waits, the original ("高清") and SD ("标清") renditions switched
// on request or, when the original does not become ready in time, by
// itself; with its bars, buttons, slider, definition panel and touch
// handling. A generation's view supplies its store (texts and notices), the
// other rendition's address, its item class and what it lays over the
// picture.
//
// Where a rendition has nothing to switch to, nothing switches: without an
// SD rendition a failing original ends as a failing SD rendition does, and a
// switch whose address cannot be had leaves the playing item (and its name)
// as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/preview/PlayerControls.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/media/Player.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"

namespace kit {
class MaterialSpinner;
}
namespace media {
class VolumeView;
}
class DataStoreCore;

class OnlinePlayerViewDelegate {
 public:
  virtual ~OnlinePlayerViewDelegate() = default;
  // The back button (phone); playback has stopped.
  virtual void dismissView() {}
  // The pad: a tap toggled the bottom bar (YES: now hidden).
  virtual void hideNavigationMethod(bool hide) { (void)hide; }
  // The other-player button; playback is paused.
  virtual void openOherPlayer() {}
};

// The frame of the item class of every item the view plays. An item
// released while `observer` is set takes that observer's two observations
// with it.
class OnlinePlayerItem : public media::PlayerItem {
 public:
  explicit OnlinePlayerItem(std::shared_ptr<media::URLAsset> asset);
  ~OnlinePlayerItem() override;
  const void* observer() const { return observer_; }
  void setObserver(const void* observer) { observer_ = observer; }

 private:
  const void* observer_ = nullptr;
};

class OnlinePlayerView : public ui::View, public ui::GestureRecognizerDelegate {
 public:
  explicit OnlinePlayerView(ui::Rect frame);
  ~OnlinePlayerView() override;

  // ---- what the host sets before playWith
  const std::optional<ns::URL>& url() const { return url_; }
  void setUrl(std::optional<ns::URL> url) { url_ = std::move(url); }
  const std::string& videoTitle() const { return videoTitle_; }
  void setVideoTitle(std::string title) { videoTitle_ = std::move(title); }
  const std::string& docid() const { return docid_; }
  void setDocid(std::string docid) { docid_ = std::move(docid); }
  bool isMusic() const { return isMusic_; }
  void setIsMusic(bool on) { isMusic_ = on; }
  bool existSD() const { return existSD_; }
  void setExistSD(bool on) { existSD_ = on; }
  void setDelegate(std::weak_ptr<OnlinePlayerViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- playback
  const std::shared_ptr<media::URLAsset>& asset() const { return asset_; }
  const std::shared_ptr<media::Player>& player() const { return player_; }
  // The layer's player (the field keeps the view's own).
  void setPlayer(std::shared_ptr<media::Player> player);
  const media::PlayerLayer& playerLayer() const { return playerLayer_; }
  // The view's layer is the player's: the picture under the bars.
  void drawContent(ui::GraphicsContext& context) const override;
  double dur() const { return dur_; }
  bool isSD() const { return isSD_; }
  bool isChangeDefinition() const { return isChangeDefinition_; }
  std::int64_t current() const { return current_; }
  media::Time durTime() const { return durTime_; }
  float pro() const { return pro_; }
  std::int64_t prepareTime() const { return buffering_.count(); }
  const std::shared_ptr<kit::MaterialSpinner>& activity() const { return activity_; }

  void playWith(const std::optional<ns::URL>& url);
  void play();
  void pause();
  void replayVideo();
  void stop();
  bool isPlaying() const;
  // YES: the original rendition, NO: the SD one.
  void change_OD_SD(bool od);
  void changeIsDefinitionValue() { isChangeDefinition_ = false; }
  double availableDuration() const;
  static std::string getTime(std::int64_t seconds) { return player::timeText(seconds); }
  void setActivityAnimation(bool on);
  void dismissAVPlayerView();
  void selectOtherPlayer(const std::shared_ptr<ui::Control>& sender);
  void moviePlayDidEnd(const ns::Notification& notification);
  void movieInterruption(const ns::Notification& notification);

  // ---- controls
  void creatUI();
  void adjustLayoutsubViews();
  void transformScreen();
  void transformMethodOn(ui::DeviceOrientation orientation);
  void hideTopAndBottom();
  void addGestForVLCView();
  void tapGesture(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  void playOrStop(const std::shared_ptr<ui::Control>& sender);
  void touchDown(const std::shared_ptr<ui::Control>& sender);
  void touchChange(const std::shared_ptr<ui::Control>& sender);
  void touchUp(const std::shared_ptr<ui::Control>& sender);
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesCancelled_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void creatChangeDefinitionView();
  void removeChangeDefinitionView();
  void layoutChangeDefinitionView();
  void clickOd();
  void clickSd();
  // Made on first use, never shown.
  std::shared_ptr<media::VolumeView> volumeView();

  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<ui::Label>& videoName() const { return videoName_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::Button>& changeDefinitionBtn() const { return changeDefinitionBtn_; }
  const std::shared_ptr<ui::Button>& thirdPlayerButton() const { return thirdPlayerButton_; }
  const std::shared_ptr<ui::Button>& startBtn() const { return startBtn_; }
  const std::shared_ptr<ui::Slider>& sliderView() const { return sliderView_; }
  const std::shared_ptr<ui::Button>& fullScreen() const { return fullScreen_; }
  const std::shared_ptr<ui::Label>& currentTimeLabel() const { return currentTimeLabel_; }
  const std::shared_ptr<ui::Label>& remainingTimeLabel() const { return remainingTimeLabel_; }
  const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
  const std::shared_ptr<ui::View>& changeDefinitionView() const { return changeDefinitionView_; }
  const std::shared_ptr<ui::Button>& od_btn() const { return od_btn_; }
  const std::shared_ptr<ui::Button>& sd_btn() const { return sd_btn_; }
  const std::shared_ptr<ui::Slider>& volumeViewSlider() const { return volumeViewSlider_; }

  player::DragDirection direction() const { return direction_; }
  ui::Point startPoint() const { return startPoint_; }
  float startVB() const { return startVB_; }
  double startVideoRate() const { return startVideoRate_; }

 protected:
  // Builds the controls and listens for the end of play and interruptions.
  template <class View>
  static std::shared_ptr<View> madeWithFrame(ui::Rect frame) {
    auto view = std::make_shared<View>(frame);
    view->creatUI();
    view->listenForPlayback();
    return view;
  }

  // ---- what the generation supplies
  // The store whose texts and notices the view shows.
  virtual std::shared_ptr<DataStoreCore> playerStore() const = 0;
  // The other rendition's address (none: nothing to switch to).
  virtual std::optional<ns::URL> addressOfRendition(const std::string& docid, bool od) const = 0;
  virtual std::shared_ptr<OnlinePlayerItem> playerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset) const = 0;
  // What lies over the picture between the bars (w, h, the bars' bottom and
  // the bottom bar's height), laid out again with the controls.
  virtual void layOutOverPicture(double width, double height, double top, double bottomBar) {
    (void)width, (void)height, (void)top, (void)bottomBar;
  }
  // The phone's title is this much narrower than the view; a video's
  // other-player button this wide (0: not offered).
  virtual double titleWidthCut() const = 0;
  virtual double videoOtherPlayerWidth() const = 0;
  std::string localized(const std::string& key) const;

 private:
  void listenForPlayback();
  // What the periodic observer keeps of a rendition change, as it stood
  // when the observer was installed.
  struct Restore {
    bool pending = false;
    float pro = 0;
    media::Time durTime;
  };
  void observeItem(const std::shared_ptr<OnlinePlayerItem>& item);
  // The time observer and the item observations, when registered.
  void removeObservations();
  void itemStatusChanged(media::PlayerItem& item);
  void bufferingChanged(media::PlayerItem& item);
  void tick(Restore& restore);
  void fallBackToSD();
  void showPaused(bool paused);
  void toast(const std::string& key);
  ui::Point pointOf(const ui::TouchSet& touches) const;
  bool isOnline() const;

  std::optional<ns::URL> url_;
  std::string videoTitle_;
  std::string docid_;
  bool isMusic_ = false;
  bool existSD_ = false;
  std::weak_ptr<OnlinePlayerViewDelegate> delegate_;

  std::shared_ptr<media::URLAsset> asset_;
  std::shared_ptr<media::Player> player_;
  media::PlayerLayer playerLayer_;
  media::Player::TimeObserverToken playTimeObserver_;
  std::shared_ptr<media::PlayerItem> observedItem_;
  double dur_ = 0;
  bool isSD_ = false;
  bool isChangeDefinition_ = false;
  std::int64_t current_ = 0;
  media::Time durTime_;
  float pro_ = 0;
  player::FallBackCounter buffering_{7};
  std::shared_ptr<kit::MaterialSpinner> activity_;

  std::shared_ptr<ui::View> topView_, bottomView_, changeDefinitionView_;
  std::shared_ptr<ui::Button> backBtn_, changeDefinitionBtn_, thirdPlayerButton_, startBtn_, fullScreen_, playBtn_,
      od_btn_, sd_btn_;
  std::shared_ptr<ui::Label> videoName_, currentTimeLabel_, remainingTimeLabel_;
  std::shared_ptr<ui::Slider> sliderView_, volumeViewSlider_;
  std::shared_ptr<media::VolumeView> volumeView_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;

  player::DragDirection direction_ = player::DragDirection::Undecided;
  ui::Point startPoint_{};
  float startVB_ = 0;
  double startVideoRate_ = 0;
};
