/*
 * Implements the asset, item, player and layer classes as a thin main-queue front over the
 * playback engine. An asset owns a Source, an item builds a Playback on that Source, and a player
 * drives the Playback of its current item by activating it and handing it a rate. Control runs
 * down through these calls. Changes come back up through two sets of event handlers on the
 * Playback, one set by the item for observers and notifications, one by the player for time
 * observers and the end of play. Handlers that hold a raw pointer are cleared before their owner
 * goes.
 */
#include "platform/media/Player.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/PlaybackEngine.h"
#include "platform/uikit/GraphicsContext.h"

namespace media {

namespace {
// Media times handed out, in microseconds.
constexpr std::int32_t kTimescale = 1000000;

// NaN and negative seconds become an indefinite time, which is how the engine's duration of -1
// (unknown) reaches callers.
Time secondsTime(double seconds) {
  if (std::isnan(seconds) || seconds < 0) return Time::indefinite();
  return Time::makeWithSeconds(seconds, kTimescale);
}

// A time with no numeric value counts as 0, so seeking to one goes to the start.
double timeSeconds(Time t) {
  const double s = t.seconds();
  return std::isnan(s) ? 0 : s;
}
}  // namespace

// ---- URLAsset ------------------------------------------------------------------

URLAsset::URLAsset(ns::URL url, ns::Dictionary options)
    : url_(std::move(url)), options_(std::move(options)), source_(std::make_shared<detail::Source>(url_)) {}

URLAsset::~URLAsset() = default;

std::shared_ptr<URLAsset> URLAsset::URLAssetWithURL_options(const ns::URL& url, ns::Dictionary options) {
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<URLAsset>(new URLAsset(url, std::move(options)));
}

void URLAsset::loadValuesAsynchronouslyForKeys_completionHandler(std::vector<std::string> keys,
                                                                 std::function<void()> handler) {
  (void)keys;  // every key this asset knows comes from opening the media
  source_->load(std::move(handler));
}

KeyValueStatus URLAsset::statusOfValueForKey_error(std::string_view key, ns::ErrorPtr* error) const {
  // Both known keys share the one status of the Source; other keys stay Unknown even after a load.
  if (key != AssetKeyTracks && key != AssetKeyDuration) return KeyValueStatus::Unknown;
  const KeyValueStatus status = source_->status();
  // The caller's error is written only on failure or cancellation and otherwise keeps its old
  // value.
  if (error && (status == KeyValueStatus::Failed || status == KeyValueStatus::Cancelled)) *error = source_->error();
  return status;
}

void URLAsset::cancelLoading() { source_->cancel(); }

std::vector<AssetTrack> URLAsset::tracks() const {
  if (source_->status() != KeyValueStatus::Loaded) return {};
  return source_->info().tracks;
}

std::vector<AssetTrack> URLAsset::tracksWithMediaType(std::string_view mediaType) const {
  std::vector<AssetTrack> out;
  // tracks() returns a new vector, which the range-for keeps alive for the whole loop.
  for (auto& t : tracks())
    if (t.mediaType == mediaType) out.push_back(t);
  return out;
}

Time URLAsset::duration() const {
  if (source_->status() != KeyValueStatus::Loaded) return Time::indefinite();
  return secondsTime(source_->info().duration);
}

std::shared_ptr<detail::Source> URLAsset::source() const { return source_; }

// ---- PlayerItem ----------------------------------------------------------------

namespace {
// Read once when an item is constructed, so a later change leaves existing items as they are.
std::atomic<double> defaultForwardBuffer{0};
}

void PlayerItem::setDefaultPreferredForwardBufferDuration(double seconds) {
  // With 0.0 as the first argument, std::max turns NaN into 0 as well as negative values.
  defaultForwardBuffer = std::max(0.0, seconds);
}

double PlayerItem::defaultPreferredForwardBufferDuration() { return defaultForwardBuffer.load(); }

// The asset must not be null. asset_ is declared before playback_, so the source is read from the
// member already filled and not from the moved-from parameter.
PlayerItem::PlayerItem(std::shared_ptr<URLAsset> asset)
    : asset_(std::move(asset)), playback_(std::make_shared<detail::Playback>(asset_->source())) {
  detail::Playback::Events events;
  // The playback lives and dies with this item, so it may call back on it.
  events.changed = [this](const char* keyPath) { changed(keyPath); };
  events.ended = [this] {
    ns::NotificationCenter::defaultCenter()->postNotificationName(PlayerItemDidPlayToEndTimeNotification, this);
  };
  events.failedToEnd = [this] {
    ns::NotificationCenter::defaultCenter()->postNotificationName(PlayerItemFailedToPlayToEndTimeNotification, this);
  };
  playback_->setItemEvents(std::move(events));
  playback_->setPreferredAhead(defaultForwardBuffer.load());
}

// The handlers capture a raw pointer to the item, so both sets are emptied before cancel();
// nothing the cancelling sets off can then call into an item being destroyed.
PlayerItem::~PlayerItem() {
  playback_->setItemEvents({});
  playback_->setPlayerEvents({});
  playback_->cancel();
}

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithAsset(const std::shared_ptr<URLAsset>& asset) {
  return std::make_shared<PlayerItem>(asset);
}

std::shared_ptr<PlayerItem> PlayerItem::playerItemWithURL(const ns::URL& url) {
  return playerItemWithAsset(URLAsset::URLAssetWithURL_options(url));
}

PlayerItemStatus PlayerItem::status() const { return playback_->status(); }
ns::ErrorPtr PlayerItem::error() const { return playback_->error(); }

Time PlayerItem::duration() const {
  // The playback may know the duration earlier, but it is held back until the item is ready.
  if (playback_->status() != PlayerItemStatus::ReadyToPlay) return Time::indefinite();
  return secondsTime(playback_->duration());
}

Time PlayerItem::currentTime() const { return secondsTime(playback_->position()); }

std::vector<TimeRange> PlayerItem::loadedTimeRanges() const {
  const double start = playback_->bufferedStart(), end = playback_->bufferedEnd();
  if (end <= start) return {};
  // The second value is a length, not an end: media buffered from 4 s to 10 s gives start 4 and
  // duration 6.
  return {TimeRange{secondsTime(start), secondsTime(end - start)}};
}

std::vector<TimeRange> PlayerItem::seekableTimeRanges() const {
  // An unknown duration is negative, so such media has no seekable range even when ready.
  if (playback_->status() != PlayerItemStatus::ReadyToPlay || playback_->duration() <= 0) return {};
  return {TimeRange{Time::zero(), secondsTime(playback_->duration())}};
}

bool PlayerItem::isPlaybackLikelyToKeepUp() const { return playback_->likelyToKeepUp(); }
bool PlayerItem::isPlaybackBufferEmpty() const { return playback_->bufferEmpty(); }
double PlayerItem::preferredForwardBufferDuration() const { return playback_->preferredAhead(); }
void PlayerItem::setPreferredForwardBufferDuration(double seconds) { playback_->setPreferredAhead(std::max(0.0, seconds)); }

void PlayerItem::seekToTime_completionHandler(Time time, std::function<void(bool)> handler) {
  playback_->seek(timeSeconds(time), std::move(handler));
}

void PlayerItem::cancelPendingSeeks() { playback_->cancelSeeks(); }

void PlayerItem::addObserver_forKeyPath(const void* observer, std::string keyPath, KeyPathObservation observation) {
  // Nothing is merged here: registering the same observer and key path twice makes two entries,
  // and each needs its own removal.
  observations_.push_back({observer, std::move(keyPath), std::move(observation)});
}

void PlayerItem::removeObserver_forKeyPath(const void* observer, std::string_view keyPath) {
  // Entries are appended, so the first match is the oldest registration.
  auto it = std::find_if(observations_.begin(), observations_.end(),
                         [&](const Observation& o) { return o.observer == observer && o.keyPath == keyPath; });
  if (it == observations_.end())
    throw std::invalid_argument("Cannot remove an observer for the key path \"" + std::string(keyPath) +
                                "\" because it is not registered as an observer.");
  observations_.erase(it);
}

std::size_t PlayerItem::observationCount() const { return observations_.size(); }

std::size_t PlayerItem::observationCount(std::string_view keyPath) const {
  return static_cast<std::size_t>(std::count_if(observations_.begin(), observations_.end(),
                                                [&](const Observation& o) { return o.keyPath == keyPath; }));
}

std::uint64_t PlayerItem::decodedVideoFrames() const { return playback_->decodedVideoFrames(); }
ui::ImagePtr PlayerItem::currentPicture() const { return playback_->picture(); }
std::uint64_t PlayerItem::decodedAudioFrames() const { return playback_->decodedAudioFrames(); }

void PlayerItem::changed(const std::string& keyPath) {
  // A callback may remove observations (its own or others'): each one still
  // registered when its turn comes is called.
  std::vector<std::pair<const void*, KeyPathObservation>> calls;
  // The callbacks are copied out because a call may add or remove entries and so invalidate
  // iterators into observations_. An observation added during the round is not in the copy and
  // first hears of the next change.
  for (auto& o : observations_)
    if (o.keyPath == keyPath) calls.emplace_back(o.observer, o.callback);
  // lock() gives null instead of throwing when no shared_ptr owns the item.
  auto self = weak_from_this().lock();  // alive through its observers' calls
  for (auto& call : calls) {
    const void* observer = call.first;
    const bool still = std::any_of(observations_.begin(), observations_.end(), [&](const Observation& o) {
      return o.observer == observer && o.keyPath == keyPath;
    });
    // An empty callback is skipped, since calling an empty std::function throws.
    if (still && call.second) call.second(keyPath, *this);
  }
}

// ---- Player --------------------------------------------------------------------

struct Player::Observers {
  // One periodic observer. The interval is in seconds and above 0, as checked when it is added, so
  // positions can be divided by it.
  struct Entry {
    TimeObserverToken token;
    double interval;
    std::shared_ptr<ns::DispatchQueue> queue;
    std::function<void(Time)> block;
    // Number of the interval in which the block was last due; -1 matches no position from 0 up, so
    // the first tick calls the block.
    long long slot = -1;
  };
  std::vector<Entry> entries;
};

namespace {
// Carries no data; a token is recognised by its pointer alone.
class TimeObserverTokenObject : public ns::Object {
 public:
  std::string className() const override { return "AVPeriodicTimeObserver"; }
};
}  // namespace

Player::Player() : observers_(std::make_shared<Observers>()) {}

// Needed because the handler for the end of play captures this player, while the item may live on
// elsewhere.
Player::~Player() { detach(); }

std::shared_ptr<Player> Player::playerWithPlayerItem(std::shared_ptr<PlayerItem> item) {
  auto player = std::shared_ptr<Player>(new Player());
  player->item_ = std::move(item);
  player->attach();
  return player;
}

std::shared_ptr<Player> Player::playerWithURL(const ns::URL& url) {
  return playerWithPlayerItem(PlayerItem::playerItemWithURL(url));
}

// Handlers are set before activate() so that no event of the new item is missed. The rate comes
// last, so a player already set to play carries on with the new item.
void Player::attach() {
  if (!item_) return;
  detail::Playback& playback = item_->playback();
  detail::Playback::Events events;
  // Held weakly and without the player itself: once the player is gone, a late tick finds nothing
  // and returns.
  std::weak_ptr<Observers> weakObservers = observers_;
  events.timeMoved = [weakObservers](double position, bool jump) {
    auto observers = weakObservers.lock();
    if (!observers) return;
    // Copies: a block may add or remove observers.
    auto entries = observers->entries;
    for (auto& e : entries) {
      // The position falls in slot floor(position / interval): with an interval of 0.5 s, 1.26 s
      // is in slot 2, and the block is next due at 1.5 s. The small addend absorbs rounding: 0.3 /
      // 0.1 comes out just under 3 in doubles and would otherwise count as slot 2.
      const long long slot = static_cast<long long>(std::floor(position / e.interval + 1e-9));
      // Looked up again by token, since a block called earlier in this loop may have removed this
      // observer or moved its slot.
      auto live = std::find_if(observers->entries.begin(), observers->entries.end(),
                               [&](const Observers::Entry& x) { return x.token == e.token; });
      if (live == observers->entries.end()) continue;
      // A jump calls the block even inside the same slot.
      if (!jump && slot == live->slot) continue;
      // Stored in the live entry, as e is only a copy, and before the block runs, because the
      // block may change the list and invalidate the iterator.
      live->slot = slot;
      const Time t = Time::makeWithSeconds(position, kTimescale);
      auto block = e.block;
      // On the main thread a main-queue block runs inside the tick; otherwise the block and time
      // are copied into the queued work.
      if (e.queue->isMain() && ns::isMainThread()) block(t);
      else e.queue->async([block, t] { block(t); });
    }
  };
  // rate_ is set directly because setRate() would also call the time observers.
  events.ended = [this] {
    // Pauses at the end, as a single-item player does.
    rate_ = 0;
    if (item_) item_->playback().setRate(0, waitsToMinimizeStalling_);
  };
  playback.setPlayerEvents(std::move(events));
  playback.activate();
  playback.setRate(rate_, waitsToMinimizeStalling_);
}

void Player::detach() {
  if (!item_) return;
  detail::Playback& playback = item_->playback();
  // Only the playback is stopped. rate_ keeps its value, so attach() can pass it to the next item.
  playback.setRate(0, waitsToMinimizeStalling_);
  playback.deactivate();
  playback.setPlayerEvents({});
}

void Player::replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item) {
  // Also covers replacing no item with no item; setting the current item again does not restart
  // it.
  if (item == item_) return;
  detach();
  item_ = std::move(item);
  // Observers count the new item's time from where it stands.
  const double position = item_ ? item_->playback().position() : 0;
  // With an interval of 1 s and a new item standing at 12.4 s, the slot becomes 12, so ordinary
  // ticks call the block from 13 s on.
  for (auto& e : observers_->entries) e.slot = static_cast<long long>(std::floor(position / e.interval + 1e-9));
  attach();
}

void Player::setRate(float rate) {
  // NaN pauses. Left as it is, it would differ from every rate and count as a change each time.
  if (std::isnan(rate)) rate = 0;
  const bool changedRate = rate != rate_;
  rate_ = rate;
  // Without an item the rate is just remembered; attach() applies it later.
  if (!item_) return;
  item_->playback().setRate(rate_, waitsToMinimizeStalling_);
  // The playback gets the rate on every call, but the blocks run only when it differs from the old
  // one.
  if (changedRate && observers_) {
    detail::Playback& playback = item_->playback();
    // Observers hear of a rate change at once.
    const double position = playback.position();
    // Slots are brought up to date before the blocks run, so the next tick in the same interval
    // does not call them again.
    for (auto& e : observers_->entries) e.slot = static_cast<long long>(std::floor(position / e.interval + 1e-9));
    auto entries = observers_->entries;
    for (auto& e : entries) {
      auto block = e.block;
      const Time t = Time::makeWithSeconds(position, kTimescale);
      if (e.queue->isMain() && ns::isMainThread()) block(t);
      else e.queue->async([block, t] { block(t); });
    }
  }
}

PlayerTimeControlStatus Player::timeControlStatus() const {
  // Rate 0 means paused whatever the item does; a non-zero rate without an item counts as waiting.
  if (rate_ == 0) return PlayerTimeControlStatus::Paused;
  if (!item_) return PlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate;
  return item_->playback().timeControlStatus();
}

void Player::setAutomaticallyWaitsToMinimizeStalling(bool on) {
  waitsToMinimizeStalling_ = on;
  // The playback takes rate and waiting flag together, so the current rate is sent again with the
  // new flag.
  if (item_) item_->playback().setRate(rate_, on);
}

Time Player::currentTime() const { return item_ ? item_->currentTime() : Time::zero(); }

void Player::seekToTime(Time time) { seekToTime_completionHandler(time, {}); }

void Player::seekToTime_completionHandler(Time time, std::function<void(bool)> handler) {
  if (!item_) {
    // Queued rather than called here, so the handler does not run before this method returns.
    if (handler) ns::DispatchQueue::main()->async([handler] { handler(false); });
    return;
  }
  item_->seekToTime_completionHandler(time, std::move(handler));
}

void Player::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

Player::TimeObserverToken Player::addPeriodicTimeObserverForInterval_queue_usingBlock(
    Time interval, std::shared_ptr<ns::DispatchQueue> queue, std::function<void(Time)> block) {
  const double seconds = interval.seconds();
  // Written as a negation so that NaN is refused too; seconds <= 0 would let it through.
  if (!(seconds > 0)) throw std::invalid_argument("The time interval of a periodic time observer must be positive.");
  auto token = std::make_shared<TimeObserverTokenObject>();
  observers_->entries.push_back(
      {token, seconds, queue ? std::move(queue) : ns::DispatchQueue::main(), std::move(block), -1});
  return token;
}

void Player::removeTimeObserver(const TimeObserverToken& token) {
  auto& entries = observers_->entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Observers::Entry& e) { return e.token == token; });
  // A null token is refused the same way as an unknown one.
  if (!token || it == entries.end())
    throw std::invalid_argument("The time observer was not added by this player, or was removed already.");
  entries.erase(it);
}

std::size_t Player::timeObserverCount() const { return observers_->entries.size(); }

// ---- PlayerLayer ---------------------------------------------------------------

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(std::shared_ptr<Player> player) {
  auto layer = std::make_shared<PlayerLayer>();
  layer->setPlayer(std::move(player));
  return layer;
}

bool PlayerLayer::isReadyForDisplay() const {
  return player_ && player_->currentItem() && player_->currentItem()->decodedVideoFrames() > 0;
}

void PlayerLayer::drawInRect(ui::GraphicsContext& context, ui::Rect rect) const {
  if (!player_ || !player_->currentItem()) return;
  // A shared_ptr copy, which keeps the item alive while the lambda below uses it.
  const auto item = player_->currentItem();
  drawVideoPicture(context, context.contentAtMoment(this, [&] { return item->currentPicture(); }), rect,
                   contentModeForVideoGravity(gravity_));
}

ui::ContentMode contentModeForVideoGravity(const std::string& gravity) {
  if (gravity == LayerVideoGravityResizeAspectFill) return ui::ContentMode::ScaleAspectFill;
  if (gravity == LayerVideoGravityResize) return ui::ContentMode::ScaleToFill;
  return ui::ContentMode::ScaleAspectFit;
}

void drawVideoPicture(ui::GraphicsContext& context, const ui::ImagePtr& picture, ui::Rect rect, ui::ContentMode mode) {
  if (!picture || rect.width() <= 0 || rect.height() <= 0) return;
  // The clip is part of the saved state, so restoring ends it with this picture.
  context.saveGState();
  // Aspect fill can reach past the rect: a 1600x900 picture filling 100x100 is about 178 wide, and
  // the clip cuts the overhang.
  context.clipToRect(rect);
  context.drawImage(*picture, ui::rectForContentMode(mode, rect, picture->size()));
  context.restoreGState();
}

}  // namespace media
