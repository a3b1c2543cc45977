// Inside the players: the media of one address opened on the engine's queue
// (Source, shared by an asset and its items) and one item's playback
// (Playback): reading ahead, the buffered range, readiness, the play
// position on the process clock, decoding up to it, seeking and the end.
// No FFmpeg type appears here; the demuxer behind it is in
// PlaybackEngine.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/media/Player.h"

namespace ns {
class URLSessionTask;
}

namespace media::detail {

struct MediaInfo {
  std::vector<AssetTrack> tracks;
  double duration = -1;  // seconds; negative when unknown
};

// The opened media on the engine's side (worker queue only).
class Demuxer {
 public:
  virtual ~Demuxer() = default;
  enum class Read { Packet, End, Error };
  // Reads the next packet into the read-ahead queue; `end` becomes the end
  // time (seconds) of what has been read.
  virtual Read readPacket(double& end) = 0;
  // Decodes the queued packets that start before `t`, adding what came out.
  virtual void decodeUpTo(double t, std::uint64_t& videoFrames, std::uint64_t& audioFrames) = 0;
  // Moves reading to the key frame at or before `t`; the queue is emptied.
  virtual bool seek(double t) = 0;
  virtual ns::ErrorPtr error() const = 0;
  // The video frame decoded last (the one at the play position) as a
  // picture; null before the first. Safe from any thread.
  virtual ui::ImagePtr picture() = 0;
};

// Giving up on a media: the demuxer's reads check it, and the request in
// flight is cancelled with it.
class Cancellation {
 public:
  void cancel();
  bool isCancelled() const { return cancelled_.load(); }
  // The request now in flight (false, and it is cancelled, when the media
  // was given up already).
  bool track(const std::shared_ptr<ns::URLSessionTask>& task);

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex m_;
  std::weak_ptr<ns::URLSessionTask> task_;
};
using CancelFlag = std::shared_ptr<Cancellation>;

// Opens the media of `url` (http(s) through the URL loading, file from
// disk); nothing (and `error`) when it cannot be played.
std::unique_ptr<Demuxer> openDemuxer(const ns::URL& url, const CancelFlag& cancelled, MediaInfo& info,
                                     ns::ErrorPtr& error);

// The decoding library's own messages: to the log when `report`, from the
// kit's level `kitLevel` (MediaLogLevel) on.
void applyDecoderLogSettings(bool report, int kitLevel);
// A line of the decoding library for the log: the query of every address in
// it is cut off, since play addresses carry the session's token.
std::string withoutQueries(std::string_view line);
// Whether the libraries loaded are the versions the engine was built with.
bool decoderVersionMatches(std::string& why);

class Source : public std::enable_shared_from_this<Source> {
 public:
  explicit Source(ns::URL url);
  ~Source();
  const ns::URL& url() const { return url_; }
  // Opens once on the engine's queue; the handler runs on the main queue
  // when the open has ended (at once on the next turn when it has).
  void load(std::function<void()> handler);
  void cancel();
  KeyValueStatus status() const;
  ns::ErrorPtr error() const;
  MediaInfo info() const;
  // The opened demuxer for the first playback of this media; later ones
  // open their own.
  std::unique_ptr<Demuxer> takeDemuxer();

 private:
  void finish(KeyValueStatus status);
  ns::URL url_;
  mutable std::mutex m_;
  KeyValueStatus status_ = KeyValueStatus::Unknown;
  ns::ErrorPtr error_;
  MediaInfo info_;
  std::unique_ptr<Demuxer> demuxer_;
  std::vector<std::function<void()>> handlers_;
  CancelFlag cancelled_ = std::make_shared<Cancellation>();
  std::shared_ptr<ns::DispatchQueue> queue_;
};

class Playback : public std::enable_shared_from_this<Playback> {
 public:
  // How far ahead of the play position the engine reads, in seconds of media.
  static constexpr double kReadAhead = 30;
  // Buffered media beyond the position that makes an item ready and likely
  // to keep up (or the end of the media).
  static constexpr double kReadyAhead = 1;
  // Steps of the play clock, seconds.
  static constexpr double kTick = 0.05;

  explicit Playback(std::shared_ptr<Source> source);
  ~Playback();

  struct Events {
    std::function<void(const char* keyPath)> changed;
    std::function<void()> ended;
    std::function<void()> failedToEnd;
    // The play position moved (ticks), or a seek ended / the rate changed
    // (jump true).
    std::function<void(double position, bool jump)> timeMoved;
  };
  // Main queue only from here on.
  void setItemEvents(Events events) { itemEvents_ = std::move(events); }
  void setPlayerEvents(Events events) { playerEvents_ = std::move(events); }
  // The item became a player's current item: opening and reading start.
  void activate();
  // No longer current: reading stops, the position stays.
  void deactivate();
  void cancel();

  PlayerItemStatus status() const { return status_; }
  ns::ErrorPtr error() const { return error_; }
  double duration() const { return info_.duration; }
  double position() const { return position_; }
  double bufferedStart() const { return bufferedStart_; }
  double bufferedEnd() const { return bufferedEnd_; }
  bool reachedEnd() const { return readEnd_; }
  bool likelyToKeepUp() const;
  bool bufferEmpty() const;
  // 0 pauses. `waits`: a play waits until likely to keep up.
  void setRate(double rate, bool waits);
  PlayerTimeControlStatus timeControlStatus() const;
  void seek(double t, std::function<void(bool)> handler);
  void cancelSeeks();
  std::uint64_t decodedVideoFrames() const;
  std::uint64_t decodedAudioFrames() const;
  ui::ImagePtr picture() const;
  bool hasVideo() const;
  // Buffered media beyond the position that makes the item ready (0: the
  // engine's own kReadyAhead).
  void setPreferredAhead(double seconds) { preferredAhead_ = seconds; }
  double preferredAhead() const { return preferredAhead_; }

 private:
  struct Shared;
  void send(const char* keyPath);
  void opened(std::shared_ptr<Demuxer> demuxer, const MediaInfo& info, ns::ErrorPtr error);
  static void pump(const std::shared_ptr<Shared>& shared, const std::weak_ptr<Playback>& weak);
  void schedulePump();
  double endTime() const;
  double readyAhead() const;
  void bufferedOnMain(double end, bool atEnd, std::uint64_t seekGeneration);
  void failOnMain(ns::ErrorPtr error);
  void tick();
  void updateClock();
  void playedToEnd();

  std::shared_ptr<Source> source_;
  Events itemEvents_, playerEvents_;
  std::shared_ptr<Shared> shared_;  // what the worker reads and writes
  std::shared_ptr<ns::DispatchQueue> queue_;
  std::shared_ptr<ns::Timer> timer_;
  MediaInfo info_;
  PlayerItemStatus status_ = PlayerItemStatus::Unknown;
  ns::ErrorPtr error_;
  bool active_ = false;
  bool opening_ = false;
  double position_ = 0;
  double bufferedStart_ = 0;
  double bufferedEnd_ = 0;
  bool readEnd_ = false;
  bool ended_ = false;
  double rate_ = 0;
  bool waits_ = true;
  bool stalled_ = false;
  double lastTick_ = 0;
  std::uint64_t seekGeneration_ = 0;
  std::function<void(bool)> seekHandler_;
  bool seeking_ = false;
  bool hasVideo_ = false;
  double reportedEnd_ = 0;
  double preferredAhead_ = 0;
};

}  // namespace media::detail
