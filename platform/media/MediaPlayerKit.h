// The media-player kit: a player for a content address (a local file or an
// http(s) address) with options, prepare (with auto-play), play, pause,
// stop and shut-down, its playback and load states, duration and current
// time, and four notifications posted on the main queue with the player as
// object. It plays on the same engine as the platform's player (Player.h):
// decoding follows the process clock, its view draws the frame at the play
// position as the scaling mode places it, and nothing is heard.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace ns {
class NotificationObserver;
}

namespace media {

class Player;
class PlayerItem;

enum class MediaPlaybackState {
  Stopped = 0,  // end of the media, a playback error, after stop
  Playing = 1,
  Paused = 2,
  Interrupted = 3,
  SeekingForward = 4,
  SeekingBackward = 5,
};

// Bits of the load state.
enum MediaLoadState : unsigned {
  MediaLoadStateUnknown = 0,
  MediaLoadStatePlayable = 1,
  MediaLoadStatePlaythroughOK = 2,
  MediaLoadStateStalled = 4,
};

// The finish reason in the playback-finished notification's user information.
enum class MediaFinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

enum class MediaScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

// The kit's log levels; the decoding library's level follows (Info is its 32).
enum class MediaLogLevel { Unknown = 0, Default = 1, Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6,
                           Fatal = 7, Silent = 8 };

inline constexpr const char* MediaPlayerLoadStateDidChangeNotification = "MediaPlayerLoadStateDidChangeNotification";
inline constexpr const char* MediaPlayerPlaybackDidFinishNotification = "MediaPlayerPlaybackDidFinishNotification";
// An integer MediaFinishReason.
inline constexpr const char* MediaPlayerPlaybackDidFinishReasonUserInfoKey =
    "MediaPlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr const char* MediaPlayerIsPreparedToPlayDidChangeNotification =
    "MediaPlayerIsPreparedToPlayDidChangeNotification";
inline constexpr const char* MediaPlayerPlaybackStateDidChangeNotification =
    "MediaPlayerPlaybackStateDidChangeNotification";

// Options by category and name, kept as text or integer values.
class MediaPlayerOptions {
 public:
  enum class Category { Format = 1, Codec = 2, Player = 4 };
  static MediaPlayerOptions defaultOptions();
  void setOptionIntValue_forKey_ofCategory(long long value, const std::string& key, Category category);
  void setOptionValue_forKey_ofCategory(const std::string& value, const std::string& key, Category category);
  // -1 / "" when not set.
  long long intValue(const std::string& key, Category category) const;
  std::string value(const std::string& key, Category category) const;

 private:
  std::map<std::pair<int, std::string>, std::string> values_;
};

class MediaPlayer : public ns::Object, public std::enable_shared_from_this<MediaPlayer> {
 public:
  // Kit-wide: whether the decoding library's own messages reach the log,
  // and from which level.
  static void setLogReport(bool on);
  static bool logReport();
  static void setLogLevel(MediaLogLevel level);
  static MediaLogLevel logLevel();
  // Whether the decoding library found at run time is the build the kit was
  // made with; a mismatch (or no library) is logged as the kit's warning
  // when `showWarning`.
  static bool checkIfDecoderVersionMatch(bool showWarning);

  static std::shared_ptr<MediaPlayer> playerWithContentURL_withOptions(const ns::URL& url,
                                                                      const MediaPlayerOptions& options);
  ~MediaPlayer() override;
  std::string className() const override { return "MediaPlayer"; }

  const ns::URL& contentURL() const { return url_; }
  const MediaPlayerOptions& options() const { return options_; }
  // The view the picture shows in; the caller places and sizes it.
  const std::shared_ptr<ui::View>& view() const { return view_; }
  MediaScalingMode scalingMode() const { return scalingMode_; }
  void setScalingMode(MediaScalingMode mode);
  // On by default: playback starts by itself once prepared.
  bool shouldAutoplay() const { return shouldAutoplay_; }
  void setShouldAutoplay(bool on) { shouldAutoplay_ = on; }

  // Opens the media asynchronously; prepared-to-play changes when it is.
  void prepareToPlay();
  bool isPreparedToPlay() const;
  // Served on a later turn of the main queue: isPlaying stays false right
  // after the call.
  void play();
  void pause();
  // Stops at the current position: the state is Stopped; play starts again.
  void stop();
  // Final: the player plays nothing afterwards and posts nothing more.
  void shutdown();
  // A call taking the device's sound (AudioSession::interrupt) pauses a
  // playing player in the Interrupted state; play goes on from there.
  // True while prepared and playing (a play served, no pause since).
  bool isPlaying() const;
  MediaPlaybackState playbackState() const { return state_; }
  unsigned loadState() const { return loadState_; }
  // Seconds; 0 until the media is prepared.
  double duration() const;
  double playableDuration() const;
  double currentPlaybackTime() const;
  // Seeks.
  void setCurrentPlaybackTime(double seconds);

  // What the engine decoded so far.
  std::uint64_t decodedVideoFrames() const;
  // The frame at the play position, as the view shows it; null before the
  // first and after shutdown.
  ui::ImagePtr currentPicture() const;

 private:
  MediaPlayer(ns::URL url, MediaPlayerOptions options);
  void observeItem();
  void setState(MediaPlaybackState state);
  void setLoadState(unsigned state);
  void finish(MediaFinishReason reason);

  ns::URL url_;
  MediaPlayerOptions options_;
  std::shared_ptr<ui::View> view_;
  MediaScalingMode scalingMode_ = MediaScalingMode::AspectFit;
  bool shouldAutoplay_ = true;
  bool prepareAsked_ = false;
  bool prepared_ = false;
  bool playWanted_ = false;
  bool playing_ = false;
  bool shutDown_ = false;
  MediaPlaybackState state_ = MediaPlaybackState::Stopped;
  unsigned loadState_ = MediaLoadStateUnknown;
  std::shared_ptr<Player> player_;
  std::shared_ptr<PlayerItem> item_;
  std::shared_ptr<ns::NotificationObserver> endObserver_;
  std::shared_ptr<ns::NotificationObserver> interruptionObserver_;
};

}  // namespace media
