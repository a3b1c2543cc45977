// The online player's playback: loading, readiness, progress, buffering and
// the fall-back to SD, rendition changes, the end, interruptions and stop.
#include "common/preview/OnlinePlayerView.h"

#include <cmath>
#include <stdexcept>

#include "common/helpers/PackageConfig.h"
#include "common/preview/PlayerStop.h"
#include "common/helpers/PXUtility.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/spinner/MaterialSpinner.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/VolumeView.h"

namespace {

// "10.0" and later wait for nothing before they play.
bool avSystemIsAtLeastTen() {
  return PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(ui::Device::currentDevice().systemVersion(),
                                                                 std::string("10.0"));
}

std::int64_t avWholeSeconds(media::Time time) {
  // An unknown duration or position comes out as NaN, and casting that to an integer is undefined,
  // so it becomes 0. Other values lose their fraction: 12.9 gives 12.
  const double seconds = time.seconds();
  return std::isfinite(seconds) ? static_cast<std::int64_t>(seconds) : 0;
}

}  // namespace

// ---------------------------------------------------------------- the item

OnlinePlayerItem::OnlinePlayerItem(std::shared_ptr<media::URLAsset> asset) : media::PlayerItem(std::move(asset)) {}

OnlinePlayerItem::~OnlinePlayerItem() {
  if (!observer_) return;
  for (const char* key : {media::PlayerItemKeyStatus, media::PlayerItemKeyLoadedTimeRanges}) {
    // The try sits inside the loop so that a key already removed does not keep the other from
    // being removed, and no such exception leaves the destructor.
    try {
      removeObserver_forKeyPath(observer_, key);
    } catch (const std::invalid_argument&) {
    }
  }
}

// ---------------------------------------------------------------- the view

OnlinePlayerView::OnlinePlayerView(ui::Rect frame) : ui::View(frame) {}

void OnlinePlayerView::listenForPlayback() {
  auto center = ns::NotificationCenter::defaultCenter();
  // Drops earlier registrations first, so calling this again does not deliver each notification
  // twice.
  center->removeObserver(this);
  auto view = sharedAs<OnlinePlayerView>();
  std::weak_ptr<OnlinePlayerView> weak = view;
  center->addObserver(view, media::PlayerItemDidPlayToEndTimeNotification, [weak](const ns::Notification& n) {
    if (auto self = weak.lock()) self->moviePlayDidEnd(n);
  });
  center->addObserver(view, media::AudioSessionInterruptionNotification, [weak](const ns::Notification& n) {
    if (auto self = weak.lock()) self->movieInterruption(n);
  });
}

std::string OnlinePlayerView::localized(const std::string& key) const {
  return playerStore()->getLocalizableStringForKey_withTable(key);
}

OnlinePlayerView::~OnlinePlayerView() {
  // The item's observations are registered under the raw this pointer, so they must be gone before
  // the view is.
  removeObservations();
  ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

// Changes only what the layer draws; player_ stays as it is. That lets stop() blank the picture by
// passing null.
void OnlinePlayerView::setPlayer(std::shared_ptr<media::Player> player) { playerLayer_.setPlayer(std::move(player)); }

void OnlinePlayerView::drawContent(ui::GraphicsContext& context) const { playerLayer_.drawInRect(context, bounds()); }

// Undoes observeItem and the periodic observer. The token must go back to the player that issued
// it, so this runs while player_ is still that player. Both members are reset, so a second call
// does nothing.
void OnlinePlayerView::removeObservations() {
  if (player_ && playTimeObserver_) {
    try {
      player_->removeTimeObserver(playTimeObserver_);
    } catch (const std::invalid_argument&) {
    }
  }
  playTimeObserver_.reset();
  if (observedItem_) {
    for (const char* key : {media::PlayerItemKeyStatus, media::PlayerItemKeyLoadedTimeRanges}) {
      try {
        observedItem_->removeObserver_forKeyPath(this, key);
      } catch (const std::invalid_argument&) {
      }
    }
  }
  observedItem_.reset();
}

// Must run before the item is given to a player, so that its first change of status is not missed.
// It overwrites observedItem_, so the previous item's observations have to be removed beforehand.
void OnlinePlayerView::observeItem(const std::shared_ptr<OnlinePlayerItem>& item) {
  std::weak_ptr<OnlinePlayerView> weak = sharedAs<OnlinePlayerView>();
  item->addObserver_forKeyPath(this, media::PlayerItemKeyStatus, [weak](const std::string&, media::PlayerItem& changed) {
    if (auto self = weak.lock()) self->itemStatusChanged(changed);
  });
  item->addObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges,
                               [weak](const std::string&, media::PlayerItem& changed) {
                                 if (auto self = weak.lock()) self->bufferingChanged(changed);
                               });
  observedItem_ = item;
  // Each item counts its own buffering changes.
  buffering_ = player::FallBackCounter(player::fallBackLimit(isCloudEdition()));
}

void OnlinePlayerView::playWith(const std::optional<ns::URL>& url) {
  // A missing or empty address leaves the current media and the spinner untouched.
  if (!url || url->absoluteString().empty()) return;
  setActivityAnimation(true);
  asset_ = media::URLAsset::URLAssetWithURL_options(*url);
  std::weak_ptr<OnlinePlayerView> weak = sharedAs<OnlinePlayerView>();
  // The handler belongs to the asset's own load; a strong capture could make the asset keep itself
  // alive.
  std::weak_ptr<media::URLAsset> loading = asset_;
  asset_->loadValuesAsynchronouslyForKeys_completionHandler({media::AssetKeyTracks}, [weak, loading] {
    auto self = weak.lock();
    auto asset = loading.lock();
    // A later address has taken its place.
    if (!self || !asset || asset != self->asset_) return;
    const media::KeyValueStatus tracks = asset->statusOfValueForKey_error(media::AssetKeyTracks);
    if (tracks != media::KeyValueStatus::Loaded) {
      ns::Log("player: the media's tracks did not load");
      // A cancelled load was a stop; a failed one would leave the spinner
      // turning for good.
      if (tracks == media::KeyValueStatus::Failed) {
        self->setActivityAnimation(false);
        self->toast("连接超时，请稍后再试");
      }
      return;
    }
    self->setActivityAnimation(true);
    auto item = self->playerItemWithAsset(asset);
    if (self->player_) {
      // Removes the old item's observations and the old periodic observer while both can still be
      // reached; a new periodic observer is added below.
      self->removeObservations();
      self->observeItem(item);
      self->player_->replaceCurrentItemWithPlayerItem(item);
    } else {
      self->observeItem(item);
      self->player_ = media::Player::playerWithPlayerItem(item);
      if (avSystemIsAtLeastTen()) self->player_->setAutomaticallyWaitsToMinimizeStalling(false);
    }
    self->showPaused(false);
    self->playBtn_->setHidden(true);
    // After a rendition change, a player that is already ready is sent to the saved place at once:
    // pro_ 0.25 of a 200 second duration is 50 seconds. Otherwise the flag stays set and tick does
    // the seek.
    if (self->isChangeDefinition_ && self->player_->status() == media::PlayerStatus::ReadyToPlay &&
        self->durTime_.value != 0) {
      self->player_->seekToTime(media::timeMultiplyByFloat64(self->durTime_, self->pro_));
      self->isChangeDefinition_ = false;
    }
    // Copied after the seek above, so pending is already false when that took place and tick does
    // not seek again. All ticks of this load share the one object, which is how clearing pending
    // lasts.
    auto restore = std::make_shared<Restore>(Restore{self->isChangeDefinition_, self->pro_, self->durTime_});
    // Once per second of media time, on the main queue because tick changes views.
    self->playTimeObserver_ = self->player_->addPeriodicTimeObserverForInterval_queue_usingBlock(
        media::Time::make(1, 1), ns::DispatchQueue::main(), [weak, restore](media::Time) {
          if (auto view = weak.lock()) view->tick(*restore);
        });
  });
}

void OnlinePlayerView::tick(Restore& restore) {
  auto item = player_ ? player_->currentItem() : nullptr;
  const std::int64_t t = item ? avWholeSeconds(item->currentTime()) : 0;
  const std::optional<float> r = player::progressFraction(t, dur_);
  // Without a usable fraction, for example before the duration is known, slider and label stay as
  // they are.
  if (!r) return;
  if (!playBtn_->isHidden()) {
    playBtn_->setHidden(true);
    showPaused(false);
  }
  // A position past zero shows that the media is really moving, so the spinner stops here and not
  // when the item is loaded.
  if (*r > 0) {
    setActivityAnimation(false);
    if (restore.pending && restore.durTime.value != 0) {
      player_->seekToTime(media::timeMultiplyByFloat64(restore.durTime, restore.pro));
      // Cleared after the first seek; otherwise every later tick would throw playback back to the
      // saved place.
      restore.pending = false;
      changeIsDefinitionValue();
    }
  }
  sliderView_->setValue(*r);
  currentTimeLabel_->setText(getTime(t));
}

void OnlinePlayerView::itemStatusChanged(media::PlayerItem& item) {
  switch (item.status()) {
    case media::PlayerItemStatus::ReadyToPlay: {
      const std::int64_t t = avWholeSeconds(item.currentTime());
      // The progress, the time labels and the drags all depend on this value, which is known only
      // once the item is ready.
      dur_ = item.duration().seconds();
      if (auto r = player::progressFraction(t, dur_)) {
        // Also makes replay work: after the end the slider stands at 1, where play() refuses, and
        // the new item's position moves it back before the call below.
        sliderView_->setValue(*r);
        currentTimeLabel_->setText(getTime(t));
        remainingTimeLabel_->setText(getTime(static_cast<std::int64_t>(dur_)));
      }
      // stop() takes the player off the layer, so each item that becomes ready attaches it again.
      setPlayer(player_);
      play();
      return;
    }
    case media::PlayerItemStatus::Failed:
      // Without an SD rendition there is nothing to fall back to.
      if (isSD_ || !existSD_) {
        toast("连接超时，请稍后再试");
        setActivityAnimation(false);
      } else {
        fallBackToSD();
      }
      return;
    default:
      ns::Log("player: the item's status is unknown");
  }
}

void OnlinePlayerView::bufferingChanged(media::PlayerItem& item) {
  // Every change is counted, even where there is no SD rendition; existSD_ is tested only when the
  // fall-back is due. Without that test the viewer would be told of a switch that change_OD_SD
  // then refuses.
  const bool due = buffering_.changeSeen(item.status() == media::PlayerItemStatus::ReadyToPlay, isSD_);
  if (dur_ > 0) ns::Log("player: buffered " + std::to_string(availableDuration() / dur_));
  if (due && existSD_) fallBackToSD();
}

void OnlinePlayerView::fallBackToSD() {
  toast("根据网络状况已为您切换至标清");
  change_OD_SD(false);
  changeDefinitionBtn_->setTitle_forState(localized("标清"),
                                          ui::ControlState::Normal);
}

void OnlinePlayerView::play() {
  // A slider at exactly 1 marks media that has played out; only a replay, which loads it anew,
  // goes on from there.
  if (!player_ || sliderView_->value() == 1.0f) return;
  player_->play();
  playBtn_->setHidden(true);
  showPaused(false);
}

void OnlinePlayerView::pause() {
  // Comes before the test for a player, so a pause during the first load still stops the spinner.
  setActivityAnimation(false);
  if (!player_) return;
  player_->pause();
  showPaused(true);
}

void OnlinePlayerView::replayVideo() {
  showPaused(false);
  playBtn_->setHidden(true);
  // Loads the address again as a new asset and item instead of seeking to the start. change_OD_SD
  // updates url_, so the replay uses the rendition last switched to.
  playWith(url_);
}

void OnlinePlayerView::stop() {
  if (!player_ || !player_->currentItem()) return;
  pause();
  if (asset_) asset_->cancelLoading();
  // Observers go before the player is taken down, so its last changes of status do not come back
  // into this view.
  removeObservations();
  player::stopForGood(*player_);
  setPlayer(nullptr);
}

bool OnlinePlayerView::isPlaying() const {
  if (!player_) return false;
  // timeControlStatus exists from iOS 10 on; before that a rate of 1 stands for playing.
  if (!avSystemIsAtLeastTen()) return player_->rate() == 1.0f;
  return player_->timeControlStatus() == media::PlayerTimeControlStatus::Playing;
}

// Switches to HD for true and to SD for false, keeping the place. The position is saved first,
// then playback pauses, and the new address is loaded in the completion block, where a missing
// address undoes the switch.
void OnlinePlayerView::change_OD_SD(bool od) {
  if (!existSD_) {
    toast("该视频没有此清晰度的版本");
    return;
  }
  // Choosing the rendition that is already playing does nothing. If it is not playing, the same
  // choice goes on and loads it again.
  if (isSD_ == !od && isPlaying()) return;
  const bool wasSD = isSD_;
  // Must be read before pause() below, or it would always be false and a failed switch would never
  // resume.
  const bool wasPlaying = isPlaying();
  isSD_ = !od;
  auto item = player_ ? player_->currentItem() : nullptr;
  const player::SavedPosition saved =
      player::positionToRestore(sliderView_->value() == 1.0f, item ? item->currentTime().seconds() : 0, dur_);
  isChangeDefinition_ = saved.restore;
  // At the end there is no place worth keeping, so the saved values are left alone.
  if (sliderView_->value() != 1.0f) {
    current_ = saved.current;
    durTime_ = item ? item->duration() : media::Time::zero();
    pro_ = saved.fraction;
  }
  pause();
  std::weak_ptr<OnlinePlayerView> weak = sharedAs<OnlinePlayerView>();
  ui::View::animateWithDuration_animations_completion(0.2, [] {}, [weak, od, wasSD, wasPlaying](bool) {
    auto self = weak.lock();
    if (!self) return;
    std::optional<ns::URL> address = self->addressOfRendition(self->docid_, od);
    if (!address || address->absoluteString().empty()) {
      // Nothing to switch to: the loaded rendition goes on under its name.
      ns::Log("player: no address for the other rendition");
      // isSD_ was changed ahead of the lookup, so it has to go back to match what is still loaded.
      self->isSD_ = wasSD;
      self->isChangeDefinition_ = false;
      if (wasPlaying) self->play();
      return;
    }
    self->playWith(address);
    // Kept so that a later replay loads this rendition and not the one first opened.
    self->url_ = address;
    self->playBtn_->setHidden(true);
    self->showPaused(false);
    self->changeDefinitionBtn_->setTitle_forState(
        self->localized(od ? "高清" : "标清"), ui::ControlState::Normal);
  });
}

double OnlinePlayerView::availableDuration() const {
  auto item = player_ ? player_->currentItem() : nullptr;
  if (!item) return 0;
  auto ranges = item->loadedTimeRanges();
  if (ranges.empty()) return 0;
  // The end of the first loaded range, not the amount loaded: a start of 30 and a length of 12
  // give 42.
  return ranges.front().start.seconds() + ranges.front().duration.seconds();
}

void OnlinePlayerView::setActivityAnimation(bool on) {
  if (on) {
    // Made on first use and then kept; turning it off before that does nothing.
    if (!activity_) {
      const ui::Rect b = bounds();
      activity_ = kit::MaterialSpinner::create(ui::RectMake((b.width() - 45) / 2, (b.height() - 45) / 2, 45, 45));
      activity_->setLineWidth(1.0);
      activity_->setDuration(1.0);
      activity_->setTintColor(ui::Color::colorWithWhite_alpha(1, 0.9));
      addSubview(activity_);
    }
    activity_->startAnimating();
  } else if (activity_) {
    activity_->stopAnimating();
  }
}

void OnlinePlayerView::dismissAVPlayerView() {
  stop();
  if (auto host = delegate_.lock()) host->dismissView();
}

void OnlinePlayerView::selectOtherPlayer(const std::shared_ptr<ui::Control>&) {
  // Pauses rather than stops, so the item and its position are still there when the viewer comes
  // back from the other player.
  pause();
  if (auto host = delegate_.lock()) host->openOherPlayer();
}

void OnlinePlayerView::moviePlayDidEnd(const ns::Notification&) {
  // Sets exactly 1, the mark that play() and change_OD_SD compare against.
  sliderView_->setValue(1.0f);
  showPaused(true);
  playBtn_->setHidden(false);
  ns::Log("player: played to the end");
}

void OnlinePlayerView::movieInterruption(const ns::Notification& notification) {
  const ns::Value type = notification.userInfo.get(media::AudioSessionInterruptionTypeKey);
  // Only the beginning of an interruption is acted on. Its end does not resume playback; that is
  // left to the viewer.
  if (type.isNumber() &&
      type.integerValue() == static_cast<std::int64_t>(media::AudioSessionInterruptionType::Began))
    pause();
}

void OnlinePlayerView::showPaused(bool paused) { startBtn_->setSelected(paused); }

void OnlinePlayerView::toast(const std::string& key) {
  playerStore()->createMyDefineViewWithTitle_image(key, "哭脸");
}
