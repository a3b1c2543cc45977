// The platform's media player, one FFmpeg engine under it: URL assets whose
// "tracks" load asynchronously, player items with their status and buffered
// ranges, a player with rate, time-control status, seeking and periodic time
// observers, and the player layer that shows a player's picture.
//
// Media is fetched through the project's URL loading (ns::URLSession: its
// trust decision, time-outs and logging), never by FFmpeg's own network
// protocols; local files are read from disk. Playlists (HLS) and their
// segments go the same way. The engine demuxes ahead of the play position on
// a queue of its own and decodes every frame as the process clock (virtual
// in tests) passes its time. The frame at the play position is what a
// player layer draws when its view is rendered; nothing is heard.
//
// Everything a caller sees happens on the main queue: observations, time
// observers, completions and notifications are delivered there.
//
// Reading and decoding share the engine's queue: decoding catches up with
// the play position when a read in flight has ended. A read has the URL
// loading's time-out on the process clock, so a test that moves the virtual
// clock far while a read is in flight ends it as a time-out; such a test
// waits for the read-ahead (loadedTimeRanges) first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/media/MediaTime.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace ui {
class GraphicsContext;
}

namespace media {

namespace detail {
class Source;
class Playback;
}  // namespace detail

// Media types of tracks.
inline constexpr const char* MediaTypeVideo = "vide";
inline constexpr const char* MediaTypeAudio = "soun";

// The keys a URL asset loads.
inline constexpr const char* AssetKeyTracks = "tracks";
inline constexpr const char* AssetKeyDuration = "duration";

enum class KeyValueStatus { Unknown = 0, Loading = 1, Loaded = 2, Failed = 3, Cancelled = 4 };

struct AssetTrack {
  int trackID = 0;
  std::string mediaType;  // MediaTypeVideo or MediaTypeAudio
  ui::Size naturalSize{};  // video tracks
  float nominalFrameRate = 0;
};

class URLAsset : public ns::Object, public std::enable_shared_from_this<URLAsset> {
 public:
  // An http(s) or file URL; options are kept (none is read).
  static std::shared_ptr<URLAsset> URLAssetWithURL_options(const ns::URL& url, ns::Dictionary options = {});
  ~URLAsset() override;
  std::string className() const override { return "AVURLAsset"; }

  const ns::URL& URL() const { return url_; }
  // Loads the keys (only "tracks" and "duration" mean anything: both come
  // from opening the media) and runs the handler once, on the main queue,
  // when they are loaded, failed or cancelled. A later call for keys
  // already loaded runs the handler on the next turn of the main queue.
  void loadValuesAsynchronouslyForKeys_completionHandler(std::vector<std::string> keys,
                                                         std::function<void()> handler);
  KeyValueStatus statusOfValueForKey_error(std::string_view key, ns::ErrorPtr* error = nullptr) const;
  // Cancels a load in flight: the handler runs with the keys cancelled.
  void cancelLoading();

  // Empty until "tracks" loaded.
  std::vector<AssetTrack> tracks() const;
  std::vector<AssetTrack> tracksWithMediaType(std::string_view mediaType) const;
  // Indefinite until loaded (and for media without a known length).
  Time duration() const;

  // Internal: the opened media the asset's items play.
  std::shared_ptr<detail::Source> source() const;

 private:
  URLAsset(ns::URL url, ns::Dictionary options);
  ns::URL url_;
  ns::Dictionary options_;
  std::shared_ptr<detail::Source> source_;
};

enum class PlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

// Posted on the main queue with the item as object when it plays to its end.
inline constexpr const char* PlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";
// Posted when the media failed after the item was ready (a read error).
inline constexpr const char* PlayerItemFailedToPlayToEndTimeNotification =
    "PlayerItemFailedToPlayToEndTimeNotification";

// The key paths of a player item that can be observed.
inline constexpr const char* PlayerItemKeyStatus = "status";
inline constexpr const char* PlayerItemKeyLoadedTimeRanges = "loadedTimeRanges";
inline constexpr const char* PlayerItemKeyPlaybackLikelyToKeepUp = "playbackLikelyToKeepUp";
inline constexpr const char* PlayerItemKeyPlaybackBufferEmpty = "playbackBufferEmpty";

class PlayerItem;
// Sent on the main queue after the key path's value changed (new values only).
using KeyPathObservation = std::function<void(const std::string& keyPath, PlayerItem& item)>;

class PlayerItem : public ns::Object, public std::enable_shared_from_this<PlayerItem> {
 public:
  static std::shared_ptr<PlayerItem> playerItemWithAsset(const std::shared_ptr<URLAsset>& asset);
  static std::shared_ptr<PlayerItem> playerItemWithURL(const ns::URL& url);
  // For subclasses (made with std::make_shared).
  explicit PlayerItem(std::shared_ptr<URLAsset> asset);
  ~PlayerItem() override;
  std::string className() const override { return "AVPlayerItem"; }

  const std::shared_ptr<URLAsset>& asset() const { return asset_; }
  // Unknown until the item is a player's current item and its media opened
  // and buffered enough to start; Failed when the media cannot be opened,
  // holds no playable stream, or fails before it is ready.
  PlayerItemStatus status() const;
  ns::ErrorPtr error() const;
  // Indefinite until ready.
  Time duration() const;
  Time currentTime() const;
  // Buffered media: one range from the play position (or the last seek) to
  // the end of what has been read ahead.
  std::vector<TimeRange> loadedTimeRanges() const;
  std::vector<TimeRange> seekableTimeRanges() const;
  bool isPlaybackLikelyToKeepUp() const;
  bool isPlaybackBufferEmpty() const;
  // Seconds of media buffered beyond the position before the item is ready
  // and likely to keep up; 0 (the default) lets the engine choose (1 s).
  double preferredForwardBufferDuration() const;
  void setPreferredForwardBufferDuration(double seconds);
  // A setting of the device, as its network kind is: what new items prefer
  // (0, the default: the engine chooses). A slow network is one on which
  // items buffer long before they are ready.
  static void setDefaultPreferredForwardBufferDuration(double seconds);
  static double defaultPreferredForwardBufferDuration();

  // Seeks the item; the handler (main queue) gets true when the seek
  // finished, false when a later seek or cancelPendingSeeks replaced it.
  void seekToTime_completionHandler(Time time, std::function<void(bool finished)> handler = {});
  void cancelPendingSeeks();

  // Key-value observation of one of the key paths above.
  void addObserver_forKeyPath(const void* observer, std::string keyPath, KeyPathObservation observation);
  // Throws std::invalid_argument when the observer is not registered for
  // the key path, as the platform raises.
  void removeObserver_forKeyPath(const void* observer, std::string_view keyPath);
  std::size_t observationCount() const;
  std::size_t observationCount(std::string_view keyPath) const;

  // What the engine decoded of this item so far.
  std::uint64_t decodedVideoFrames() const;
  std::uint64_t decodedAudioFrames() const;
  // The video frame at the play position (the last one decoded), at its
  // display aspect; null before the first and for media without video.
  ui::ImagePtr currentPicture() const;

  // Internal.
  detail::Playback& playback() { return *playback_; }

 private:
  void changed(const std::string& keyPath);
  struct Observation {
    const void* observer;
    std::string keyPath;
    KeyPathObservation callback;
  };
  std::shared_ptr<URLAsset> asset_;
  std::shared_ptr<detail::Playback> playback_;
  std::vector<Observation> observations_;
};

enum class PlayerStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
enum class PlayerTimeControlStatus { Paused = 0, WaitingToPlayAtSpecifiedRate = 1, Playing = 2 };

class Player : public ns::Object, public std::enable_shared_from_this<Player> {
 public:
  static std::shared_ptr<Player> playerWithPlayerItem(std::shared_ptr<PlayerItem> item);
  static std::shared_ptr<Player> playerWithURL(const ns::URL& url);
  ~Player() override;
  std::string className() const override { return "AVPlayer"; }

  const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
  // The old item stops where it is; the new one starts loading (paused
  // unless the rate is not 0).
  void replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item);
  // Ready once the player exists (it can take items); never fails here.
  PlayerStatus status() const { return PlayerStatus::ReadyToPlay; }

  float rate() const { return rate_; }
  // 0 pauses; any other rate plays (at that speed of the clock).
  void setRate(float rate);
  void play() { setRate(1.0f); }
  void pause() { setRate(0.0f); }
  PlayerTimeControlStatus timeControlStatus() const;
  bool automaticallyWaitsToMinimizeStalling() const { return waitsToMinimizeStalling_; }
  // On: a play waits until the buffer is likely to keep up; off: it starts
  // with whatever has arrived.
  void setAutomaticallyWaitsToMinimizeStalling(bool on);

  // The current item's time (zero without an item).
  Time currentTime() const;
  void seekToTime(Time time);
  void seekToTime_completionHandler(Time time, std::function<void(bool finished)> handler);

  float volume() const { return volume_; }
  void setVolume(float volume);
  bool isMuted() const { return muted_; }
  void setMuted(bool muted) { muted_ = muted; }

  // Calls the block on the queue each `interval` of media time while the
  // time moves, and when the rate changes or a seek ends. The token is
  // handed back to removeTimeObserver.
  using TimeObserverToken = std::shared_ptr<ns::Object>;
  TimeObserverToken addPeriodicTimeObserverForInterval_queue_usingBlock(Time interval,
                                                                        std::shared_ptr<ns::DispatchQueue> queue,
                                                                        std::function<void(Time)> block);
  // Throws std::invalid_argument for a token not of this player (or removed
  // already), as the platform raises.
  void removeTimeObserver(const TimeObserverToken& token);
  std::size_t timeObserverCount() const;

  // Internal: the engine's ticks.
  struct Observers;

 private:
  Player();
  void attach();
  void detach();
  std::shared_ptr<PlayerItem> item_;
  float rate_ = 0;
  bool waitsToMinimizeStalling_ = true;
  float volume_ = 1.0f;
  bool muted_ = false;
  std::shared_ptr<Observers> observers_;
};

// The layer that shows a player's picture: its host view draws it through
// drawInRect when the view is rendered.
inline constexpr const char* LayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* LayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* LayerVideoGravityResize = "AVLayerVideoGravityResize";

class PlayerLayer {
 public:
  static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(std::shared_ptr<Player> player);
  const std::shared_ptr<Player>& player() const { return player_; }
  void setPlayer(std::shared_ptr<Player> player) { player_ = std::move(player); }
  const std::string& videoGravity() const { return gravity_; }
  void setVideoGravity(std::string gravity) { gravity_ = std::move(gravity); }
  // A player whose current item has decoded a picture.
  bool isReadyForDisplay() const;
  // The current item's picture placed in `rect` as the gravity says (cut to
  // the rect); nothing before a frame is decoded.
  void drawInRect(ui::GraphicsContext& context, ui::Rect rect) const;

 private:
  std::shared_ptr<Player> player_;
  std::string gravity_ = LayerVideoGravityResizeAspect;
};

// How a gravity places a picture (the aspect kept inside, the aspect kept
// filling, or stretched); an unknown one keeps the aspect inside.
ui::ContentMode contentModeForVideoGravity(const std::string& gravity);
// A picture drawn in `rect` as the content mode places it, cut to the rect.
void drawVideoPicture(ui::GraphicsContext& context, const ui::ImagePtr& picture, ui::Rect rect, ui::ContentMode mode);

}  // namespace media
