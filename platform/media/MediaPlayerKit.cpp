/*
 * Plays one media address through a PlayerItem and a Player and reports progress as notifications.
 * prepareToPlay() builds both and observes the item; the observers then turn its status, buffering
 * and end into the player's state, load state and finish reason. Calls to play() record a wish
 * that is carried out on the main queue once the item is ready. The shutDown_ flag is final: after
 * it, controls and observers do nothing. The log settings at the top are shared by all players in
 * the process.
 */
#include "platform/media/MediaPlayerKit.h"

#include <atomic>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/media/Player.h"
#include "platform/uikit/GraphicsContext.h"

namespace media {

namespace {
std::atomic<bool> reportLogs{true};
std::atomic<int> kitLogLevel{static_cast<int>(MediaLogLevel::Default)};

// Indefinite or invalid times come out as NaN or infinity; callers of the kit get 0 for them.
double finiteSeconds(Time t) {
  const double s = t.seconds();
  return std::isfinite(s) ? s : 0;
}
// The player's picture: the frame at the play position, placed as the
// scaling mode says.
class PictureView : public ui::View {
 public:
  // Weak, so a view still on screen does not keep the player alive; once it has gone, drawContent
  // draws nothing.
  std::weak_ptr<Player> player;
  MediaScalingMode mode = MediaScalingMode::AspectFit;

  void drawContent(ui::GraphicsContext& context) const override {
    auto shown = player.lock();
    if (!shown || !shown->currentItem()) return;
    const auto item = shown->currentItem();
    drawVideoPicture(context, context.contentAtMoment(this, [&] { return item->currentPicture(); }), bounds(),
                     contentMode(mode));
  }

 private:
  static ui::ContentMode contentMode(MediaScalingMode m) {
    switch (m) {
      case MediaScalingMode::None: return ui::ContentMode::Center;
      case MediaScalingMode::AspectFill: return ui::ContentMode::ScaleAspectFill;
      case MediaScalingMode::Fill: return ui::ContentMode::ScaleToFill;
      case MediaScalingMode::AspectFit: break;
    }
    return ui::ContentMode::ScaleAspectFit;
  }
};

}  // namespace

// ---- options -------------------------------------------------------------------

MediaPlayerOptions MediaPlayerOptions::defaultOptions() {
  MediaPlayerOptions o;
  o.setOptionIntValue_forKey_ofCategory(1, "start-on-prepared", Category::Player);
  o.setOptionIntValue_forKey_ofCategory(0, "framedrop", Category::Player);
  o.setOptionIntValue_forKey_ofCategory(0, "skip_loop_filter", Category::Codec);
  return o;
}

void MediaPlayerOptions::setOptionIntValue_forKey_ofCategory(long long value, const std::string& key, Category c) {
  // Category and key form the map key together, so the same name can hold different values in two
  // categories. Setting it again replaces the value.
  values_[{static_cast<int>(c), key}] = std::to_string(value);
}

void MediaPlayerOptions::setOptionValue_forKey_ofCategory(const std::string& value, const std::string& key,
                                                          Category c) {
  values_[{static_cast<int>(c), key}] = value;
}

// Returns -1 for a missing key, for text that does not begin with a number and for one too large
// for long long, so a stored -1 cannot be told from these. Digits before other text count: "12abc"
// gives 12.
long long MediaPlayerOptions::intValue(const std::string& key, Category c) const {
  auto it = values_.find({static_cast<int>(c), key});
  if (it == values_.end()) return -1;
  try {
    return std::stoll(it->second);
  } catch (...) {
    return -1;
  }
}

std::string MediaPlayerOptions::value(const std::string& key, Category c) const {
  auto it = values_.find({static_cast<int>(c), key});
  return it == values_.end() ? std::string() : it->second;
}

// ---- kit-wide settings ---------------------------------------------------------

void MediaPlayer::setLogReport(bool on) {
  // The decoder side takes both settings at once, so this setter and setLogLevel each pass along
  // the other's current value.
  reportLogs = on;
  detail::applyDecoderLogSettings(on, kitLogLevel.load());
}

bool MediaPlayer::logReport() { return reportLogs.load(); }

void MediaPlayer::setLogLevel(MediaLogLevel level) {
  kitLogLevel = static_cast<int>(level);
  detail::applyDecoderLogSettings(reportLogs.load(), kitLogLevel.load());
}

MediaLogLevel MediaPlayer::logLevel() { return static_cast<MediaLogLevel>(kitLogLevel.load()); }

bool MediaPlayer::checkIfDecoderVersionMatch(bool showWarning) {
  std::string why;
  const bool match = detail::decoderVersionMatches(why);
  if (!match && showWarning) ns::Log("Media player: the decoding library does not match the kit's build: " + why);
  return match;
}

// ---- the player ----------------------------------------------------------------

MediaPlayer::MediaPlayer(ns::URL url, MediaPlayerOptions options)
    : url_(std::move(url)), options_(std::move(options)), view_(std::make_shared<PictureView>()) {}

void MediaPlayer::setScalingMode(MediaScalingMode mode) {
  scalingMode_ = mode;
  // The cast relies on the constructor having made view_ as a PictureView; a view of another type
  // must not be put there.
  std::static_pointer_cast<PictureView>(view_)->mode = mode;
}

MediaPlayer::~MediaPlayer() {
  if (endObserver_) ns::NotificationCenter::defaultCenter()->removeObserver(endObserver_);
  if (interruptionObserver_) ns::NotificationCenter::defaultCenter()->removeObserver(interruptionObserver_);
  if (item_) {
    // The item may be held elsewhere and outlive this player, and its observations are registered
    // under this address, so they are taken off here. The count is asked first because a key may
    // have no observation.
    for (const char* key : {PlayerItemKeyStatus, PlayerItemKeyPlaybackBufferEmpty, PlayerItemKeyPlaybackLikelyToKeepUp})
      if (item_->observationCount(key)) item_->removeObserver_forKeyPath(this, key);
  }
}

std::shared_ptr<MediaPlayer> MediaPlayer::playerWithContentURL_withOptions(const ns::URL& url,
                                                                          const MediaPlayerOptions& options) {
  // The player has to be owned by a shared_ptr from the start, because observeItem() and play()
  // depend on weak_from_this().
  return std::shared_ptr<MediaPlayer>(new MediaPlayer(url, options));
}

void MediaPlayer::prepareToPlay() {
  // Preparation happens once in a player's life; later calls return here, even after a failed
  // item.
  if (shutDown_ || prepareAsked_) return;
  prepareAsked_ = true;
  item_ = PlayerItem::playerItemWithURL(url_);
  // The observers are in place before a Player gets the item, so its first status change is not
  // missed.
  observeItem();
  player_ = Player::playerWithPlayerItem(item_);
  std::static_pointer_cast<PictureView>(view_)->player = player_;
}

void MediaPlayer::observeItem() {
  // The callbacks hold the player weakly. A strong pointer would form a cycle, since the player
  // owns the item that stores them.
  std::weak_ptr<MediaPlayer> weak = weak_from_this();
  item_->addObserver_forKeyPath(this, PlayerItemKeyStatus, [weak](const std::string&, PlayerItem& item) {
    auto self = weak.lock();
    if (!self || self->shutDown_) return;
    if (item.status() == PlayerItemStatus::ReadyToPlay && !self->prepared_) {
      // Set before the notification, so a receiver that asks isPreparedToPlay() or calls play() at
      // once finds the player ready.
      self->prepared_ = true;
      ns::NotificationCenter::defaultCenter()->postNotificationName(MediaPlayerIsPreparedToPlayDidChangeNotification,
                                                                    self.get());
      self->setLoadState(MediaLoadStatePlayable | MediaLoadStatePlaythroughOK);
      if (self->shouldAutoplay_ || self->playWanted_) self->play();
    } else if (item.status() == PlayerItemStatus::Failed) {
      ns::Log("Media player: cannot play " + self->url_.lastPathComponent());
      self->playing_ = false;
      self->playWanted_ = false;
      self->setLoadState(MediaLoadStateUnknown);
      // Assigned directly and not through setState(), which would stay silent if the state were
      // already Stopped; a failure is thus announced in any case.
      self->state_ = MediaPlaybackState::Stopped;
      ns::NotificationCenter::defaultCenter()->postNotificationName(MediaPlayerPlaybackStateDidChangeNotification,
                                                                    self.get());
      self->finish(MediaFinishReason::PlaybackError);
    }
  });
  // One handler serves both buffer keys, as either change calls for the same look at the two
  // values. Before preparation it does nothing, so that the first load state comes from the status
  // observer.
  auto stalled = [weak](const std::string&, PlayerItem& item) {
    auto self = weak.lock();
    if (!self || self->shutDown_ || !self->prepared_) return;
    if (item.isPlaybackBufferEmpty() && !item.isPlaybackLikelyToKeepUp())
      self->setLoadState(MediaLoadStatePlayable | MediaLoadStateStalled);
    else if (item.isPlaybackLikelyToKeepUp())
      self->setLoadState(MediaLoadStatePlayable | MediaLoadStatePlaythroughOK);
  };
  item_->addObserver_forKeyPath(this, PlayerItemKeyPlaybackBufferEmpty, stalled);
  item_->addObserver_forKeyPath(this, PlayerItemKeyPlaybackLikelyToKeepUp, stalled);
  auto token = ns::NotificationCenter::defaultCenter()->addObserverForName(
      PlayerItemDidPlayToEndTimeNotification, item_.get(), nullptr, [weak](const ns::Notification&) {
        auto self = weak.lock();
        if (!self || self->shutDown_) return;
        self->playing_ = false;
        self->playWanted_ = false;
        self->setState(MediaPlaybackState::Stopped);
        self->finish(MediaFinishReason::PlaybackEnded);
      });
  endObserver_ = std::move(token);
  interruptionObserver_ = ns::NotificationCenter::defaultCenter()->addObserverForName(
      AudioSessionInterruptionNotification, nullptr, nullptr, [weak](const ns::Notification& n) {
        auto self = weak.lock();
        if (!self || self->shutDown_ || !self->playing_) return;
        // Just the beginning of an interruption matters here. Its end does not resume playback:
        // playWanted_ is cleared, so a new play() is needed.
        if (n.userInfo.get(AudioSessionInterruptionTypeKey).integerValue() !=
            static_cast<long long>(AudioSessionInterruptionType::Began))
          return;
        self->playWanted_ = false;
        self->playing_ = false;
        self->player_->pause();
        self->setState(MediaPlaybackState::Interrupted);
      });
}

bool MediaPlayer::isPreparedToPlay() const { return prepared_; }

// Starting is put off to the main queue, where the conditions are checked again: a pause(), stop()
// or shutdown() made in between calls it off. If the item is not ready yet, the block does nothing
// and the status observer calls play() again because playWanted_ is still set.
void MediaPlayer::play() {
  if (shutDown_) return;
  playWanted_ = true;
  if (!prepareAsked_) prepareToPlay();
  std::weak_ptr<MediaPlayer> weak = weak_from_this();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self || self->shutDown_ || !self->prepared_ || !self->playWanted_ || self->playing_) return;
    // Played to its end: a new play starts again from the beginning.
    if (self->item_->playback().reachedEnd() && self->currentPlaybackTime() >= self->duration() - 1e-6)
      self->player_->seekToTime(Time::zero());
    self->player_->play();
    self->playing_ = true;
    self->setState(MediaPlaybackState::Playing);
  });
}

void MediaPlayer::pause() {
  if (shutDown_) return;
  // Clearing the wish also stops a play() still waiting for preparation. In that case nothing was
  // playing, so no state change is posted.
  playWanted_ = false;
  if (player_) player_->pause();
  if (!playing_) return;
  playing_ = false;
  setState(MediaPlaybackState::Paused);
}

void MediaPlayer::stop() {
  if (shutDown_) return;
  // Taken before the flags are cleared below. A player that was neither playing nor paused, such
  // as one that already reached its end, does not report a second finish.
  const bool wasActive = playing_ || state_ == MediaPlaybackState::Paused;
  playWanted_ = false;
  playing_ = false;
  if (player_) player_->pause();
  setState(MediaPlaybackState::Stopped);
  if (wasActive) finish(MediaFinishReason::UserExited);
}

void MediaPlayer::shutdown() {
  if (shutDown_) return;
  // Raised first, so whatever the steps below set off finds it up and posts nothing; a shutdown
  // therefore brings no state or finish notification. The observations on the item stay until the
  // destructor.
  shutDown_ = true;
  playing_ = false;
  playWanted_ = false;
  if (player_) {
    player_->pause();
    player_->replaceCurrentItemWithPlayerItem(nullptr);
  }
  for (auto* observer : {&endObserver_, &interruptionObserver_}) {
    if (!*observer) continue;
    ns::NotificationCenter::defaultCenter()->removeObserver(*observer);
    observer->reset();
  }
}

bool MediaPlayer::isPlaying() const { return !shutDown_ && prepared_ && playing_; }

double MediaPlayer::duration() const {
  if (!prepared_ || !item_) return 0;
  return finiteSeconds(item_->duration());
}

double MediaPlayer::playableDuration() const {
  if (!item_) return 0;
  return item_->playback().bufferedEnd();
}

double MediaPlayer::currentPlaybackTime() const {
  if (!item_ || shutDown_) return 0;
  return finiteSeconds(item_->currentTime());
}

void MediaPlayer::setCurrentPlaybackTime(double seconds) {
  if (!item_ || shutDown_ || !std::isfinite(seconds)) return;
  // Positions are kept to the microsecond: 1.5 seconds becomes 1500000 in a timescale of 1000000.
  item_->seekToTime_completionHandler(Time::makeWithSeconds(seconds, 1000000), {});
}

std::uint64_t MediaPlayer::decodedVideoFrames() const { return item_ ? item_->decodedVideoFrames() : 0; }

ui::ImagePtr MediaPlayer::currentPicture() const {
  return player_ && player_->currentItem() ? player_->currentItem()->currentPicture() : nullptr;
}

void MediaPlayer::setState(MediaPlaybackState state) {
  // Repeated states are swallowed, so receivers hear of changes alone. The new value is stored
  // before posting, and a receiver that reads the state gets it.
  if (state == state_ || shutDown_) return;
  state_ = state;
  ns::NotificationCenter::defaultCenter()->postNotificationName(MediaPlayerPlaybackStateDidChangeNotification, this);
}

void MediaPlayer::setLoadState(unsigned state) {
  // The state is a set of flags compared as a whole: going from playable and stalled to playable
  // and playing through counts as one change.
  if (state == loadState_ || shutDown_) return;
  loadState_ = state;
  ns::NotificationCenter::defaultCenter()->postNotificationName(MediaPlayerLoadStateDidChangeNotification, this);
}

void MediaPlayer::finish(MediaFinishReason reason) {
  // Checked again here because a receiver of the state change posted just before may have shut the
  // player down.
  if (shutDown_) return;
  ns::NotificationCenter::defaultCenter()->postNotificationName(
      MediaPlayerPlaybackDidFinishNotification, this,
      ns::Dictionary{{MediaPlayerPlaybackDidFinishReasonUserInfoKey, static_cast<long long>(reason)}});
}

}  // namespace media
