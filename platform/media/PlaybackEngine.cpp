/*
 * Plays one media item by splitting the work between the main queue and a serial worker queue.
 * Source opens the media once and hands its demuxer to the first Playback that takes it.
 * Playback's main side moves the position with a timer and writes read, decode and seek targets
 * into Shared under its mutex; pump works towards them on the worker queue and posts the buffered
 * end back. Those reports settle seeks, readiness and stalls. A generation number, raised by each
 * seek, lets both sides drop results that belong to an older position.
 */
#include "platform/media/PlaybackEngine.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "platform/foundation/Clock.h"

namespace media::detail {

namespace {

std::shared_ptr<ns::DispatchQueue> engineQueue(const char* what) {
  return ns::DispatchQueue::serial(std::string("media.engine.") + what);
}

void onMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

// Positions are kept to the microsecond, so whole seconds of a clock that
// moved by exact steps do not come out a hair short.
double tidy(double seconds) { return std::round(seconds * 1e6) / 1e6; }

}  // namespace

// ---- Source ------------------------------------------------------------------

Source::Source(ns::URL url) : url_(std::move(url)), queue_(engineQueue("open")) {}

Source::~Source() { cancelled_->cancel(); }

// Opens at most once: the first call queues the opening, calls made while it runs only add their
// handler, and calls after the outcome get theirs posted at once. Handlers run on the main queue
// and are not told the result, so they must read status().
void Source::load(std::function<void()> handler) {
  std::unique_lock lock(m_);
  if (status_ == KeyValueStatus::Loaded || status_ == KeyValueStatus::Failed ||
      status_ == KeyValueStatus::Cancelled) {
    lock.unlock();
    if (handler) onMain(std::move(handler));
    return;
  }
  if (handler) handlers_.push_back(std::move(handler));
  if (status_ == KeyValueStatus::Loading) return;
  status_ = KeyValueStatus::Loading;
  lock.unlock();
  // The block holds the source weakly but the cancel flag strongly: a long opening does not keep
  // the source alive, and it can still see the flag that the destructor sets.
  std::weak_ptr<Source> weak = weak_from_this();
  const ns::URL url = url_;
  const CancelFlag cancelled = cancelled_;
  queue_->async([weak, url, cancelled] {
    MediaInfo info;
    ns::ErrorPtr error;
    std::unique_ptr<Demuxer> demuxer = openDemuxer(url, cancelled, info, error);
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->m_);
      if (self->status_ != KeyValueStatus::Loading) return;  // cancelled meanwhile
      self->info_ = info;
      self->error_ = error;
      self->demuxer_ = std::move(demuxer);
    }
    self->finish(self->demuxer_ ? KeyValueStatus::Loaded : KeyValueStatus::Failed);
  });
}

// Takes the lock itself, so callers release it first. The handlers are swapped out together with
// the status change, so each is posted once and a later load() posts its own.
void Source::finish(KeyValueStatus status) {
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(m_);
    status_ = status;
    handlers.swap(handlers_);
  }
  for (auto& h : handlers) onMain(std::move(h));
}

void Source::cancel() {
  {
    std::lock_guard lock(m_);
    // A source that already loaded or failed keeps its result.
    if (status_ != KeyValueStatus::Loading && status_ != KeyValueStatus::Unknown) return;
    cancelled_->cancel();
    error_ = ns::Error::withDescription("NSURLErrorDomain", -999, "cancelled");
  }
  finish(KeyValueStatus::Cancelled);
}

KeyValueStatus Source::status() const {
  std::lock_guard lock(m_);
  return status_;
}

ns::ErrorPtr Source::error() const {
  std::lock_guard lock(m_);
  return error_;
}

MediaInfo Source::info() const {
  std::lock_guard lock(m_);
  return info_;
}

// Only the first caller gets the demuxer; later ones get null while the status stays Loaded, which
// tells activate() to open the media again.
std::unique_ptr<Demuxer> Source::takeDemuxer() {
  std::lock_guard lock(m_);
  return std::move(demuxer_);
}

// ---- Playback: the worker's side -----------------------------------------------

// What the worker queue owns; the main side only sets targets under the lock.
struct Playback::Shared {
  std::mutex m;
  std::shared_ptr<Demuxer> demuxer;
  CancelFlag cancelled = std::make_shared<Cancellation>();
  // True from the queueing of a pump until it stops requeueing itself, so that no second chain of
  // pumps uses the demuxer at the same time.
  bool pumping = false;
  double readTarget = 0;    // read until this much media is buffered
  double decodeTarget = 0;  // decode what starts before this
  bool seekPending = false;
  double seekTarget = 0;
  std::uint64_t generation = 0;  // of the last seek
  double end = 0;                // end of what has been read
  bool atEnd = false;
  bool failed = false;
  ns::ErrorPtr error;
  std::atomic<std::uint64_t> videoFrames{0}, audioFrames{0};
};

Playback::Playback(std::shared_ptr<Source> source)
    : source_(std::move(source)), shared_(std::make_shared<Shared>()), queue_(engineQueue("read")) {}

std::uint64_t Playback::decodedVideoFrames() const { return shared_->videoFrames.load(); }
std::uint64_t Playback::decodedAudioFrames() const { return shared_->audioFrames.load(); }

ui::ImagePtr Playback::picture() const {
  std::shared_ptr<Demuxer> demuxer;
  {
    std::lock_guard lock(shared_->m);
    // Only the pointer is copied under the lock, so fetching the picture does not block the pump
    // or the setting of targets.
    demuxer = shared_->demuxer;
  }
  return demuxer ? demuxer->picture() : nullptr;
}

Playback::~Playback() {
  // A pump holds Shared strongly and can outlive this object; the flag makes it stop.
  shared_->cancelled->cancel();
  if (timer_) timer_->invalidate();
  // A seek still pending ends unfinished, while its caller is still there.
  cancelSeeks();
}

void Playback::send(const char* keyPath) {
  if (itemEvents_.changed) itemEvents_.changed(keyPath);
}

// The first activation starts the opening, and both ways of getting a demuxer end in opened() on
// the main queue. Later activations only resume reading and the clock.
void Playback::activate() {
  if (active_) return;
  active_ = true;
  bool hasDemuxer = false;
  {
    std::lock_guard lock(shared_->m);
    hasDemuxer = shared_->demuxer != nullptr;
  }
  // The status alone is not enough: it stays Unknown while an opening runs, and also after it
  // until enough is buffered.
  if (status_ == PlayerItemStatus::Unknown && !opening_ && !hasDemuxer) {
    opening_ = true;
    std::weak_ptr<Playback> weak = weak_from_this();
    source_->load([weak] {
      auto self = weak.lock();
      if (!self) return;
      if (self->source_->status() != KeyValueStatus::Loaded) {
        ns::ErrorPtr error = self->source_->error();
        self->opened(nullptr, {}, error ? error : ns::Error::withDescription("AVFoundationErrorDomain", -11800,
                                                                              "The media could not be opened"));
        return;
      }
      if (auto demuxer = self->source_->takeDemuxer()) {
        self->opened(std::move(demuxer), self->source_->info(), nullptr);
        return;
      }
      // The asset's media went to an earlier item: this one opens its own.
      const ns::URL url = self->source_->url();
      const CancelFlag cancelled = self->shared_->cancelled;
      self->queue_->async([weak, url, cancelled] {
        MediaInfo info;
        ns::ErrorPtr error;
        std::shared_ptr<Demuxer> demuxer = openDemuxer(url, cancelled, info, error);
        onMain([weak, demuxer, info, error] {
          if (auto self = weak.lock()) self->opened(demuxer, info, error);
        });
      });
    });
    return;
  }
  schedulePump();
  updateClock();
}

void Playback::deactivate() {
  if (!active_) return;
  updateClock();
  // From here updateClock drops the timer and schedulePump queues nothing, though a pump already
  // going runs on to its targets. Position and buffer are kept for the next activation.
  active_ = false;
  updateClock();
}

// Ends reading for good: the flag is not reset here, so later pumps return at their start.
void Playback::cancel() {
  shared_->cancelled->cancel();
  cancelSeeks();
}

// Success does not make the item ready; bufferedOnMain does that once enough media has been read.
void Playback::opened(std::shared_ptr<Demuxer> demuxer, const MediaInfo& info, ns::ErrorPtr error) {
  opening_ = false;
  if (!demuxer) {
    failOnMain(error);
    return;
  }
  info_ = info;
  hasVideo_ = std::any_of(info.tracks.begin(), info.tracks.end(),
                          [](const AssetTrack& t) { return t.mediaType == MediaTypeVideo; });
  {
    std::lock_guard lock(shared_->m);
    shared_->demuxer = std::move(demuxer);
  }
  schedulePump();
}

// Call after a change of position_, ended_ or active_. Targets are written even while a pump runs,
// because it compares them again before it stops. Reading short of readyAhead() would leave the
// item waiting forever, hence the extra second: a preferred 30 s asks for at least 31.
void Playback::schedulePump() {
  std::lock_guard lock(shared_->m);
  // Reading goes at least as far as readiness asks.
  shared_->readTarget = position_ + std::max(kReadAhead, readyAhead() + 1);
  // At the end, what the decoders still hold comes out too.
  shared_->decodeTarget = ended_ ? std::numeric_limits<double>::infinity() : position_;
  if (shared_->pumping || !shared_->demuxer || !active_) return;
  shared_->pumping = true;
  std::shared_ptr<Shared> shared = shared_;
  std::weak_ptr<Playback> weak = weak_from_this();
  queue_->async([shared, weak] { Playback::pump(shared, weak); });
}

// One pass: carry out a pending seek, decode, read some packets, then publish the result and
// requeue if targets remain. The lock is released around demuxer work so that the main queue does
// not wait for it.
void Playback::pump(const std::shared_ptr<Shared>& shared, const std::weak_ptr<Playback>& weak) {
  std::unique_lock lock(shared->m);
  std::shared_ptr<Demuxer> demuxer = shared->demuxer;
  if (!demuxer || shared->cancelled->isCancelled()) {
    shared->pumping = false;
    return;
  }
  if (shared->seekPending) {
    const double t = shared->seekTarget;
    // Cleared before unlocking, so a newer seek that arrives during demuxer->seek sets it again
    // and is noticed below.
    shared->seekPending = false;
    shared->end = t;
    shared->atEnd = false;
    shared->failed = false;
    lock.unlock();
    demuxer->seek(t);
    lock.lock();
  }
  const double decodeTarget = shared->decodeTarget;
  const std::uint64_t generation = shared->generation;
  const double target = shared->readTarget;
  const bool alreadyAtEnd = shared->atEnd || shared->failed;
  double end = shared->end;
  lock.unlock();

  std::uint64_t video = 0, audio = 0;
  demuxer->decodeUpTo(decodeTarget, video, audio);
  shared->videoFrames += video;
  shared->audioFrames += audio;

  // A few packets at a time, so that seeks and decoding come in between.
  Demuxer::Read read = Demuxer::Read::Packet;
  int packets = 0;
  while (!alreadyAtEnd && end < target && packets < 16 && !shared->cancelled->isCancelled()) {
    read = demuxer->readPacket(end);
    ++packets;
    if (read != Demuxer::Read::Packet) break;
  }

  lock.lock();
  // The generation shows a seek made since the snapshot. The flag catches one made during
  // demuxer->seek, whose generation is already in the snapshot.
  if (generation != shared->generation || shared->seekPending) {
    // A seek came meanwhile: what was read belongs to the old position.
    std::shared_ptr<Shared> again = shared;
    lock.unlock();
    if (auto self = weak.lock()) self->queue_->async([again, weak] { pump(again, weak); });
    else shared->pumping = false;
    return;
  }
  shared->end = std::max(shared->end, end);
  if (read == Demuxer::Read::End) shared->atEnd = true;
  if (read == Demuxer::Read::Error) {
    shared->failed = true;
    shared->error = demuxer->error();
  }
  // A pass that read nothing has no news. After a seek, end restarts at the seek target, short of
  // readTarget, so packets are read again and their report settles the seek.
  const bool report = packets > 0;
  const double reportedEnd = shared->end;
  const bool atEnd = shared->atEnd;
  // Taken from this pass's read, not from shared->failed, which stays set, so a failure is posted
  // once.
  const bool failed = read == Demuxer::Read::Error;
  const ns::ErrorPtr error = shared->error;
  const bool more = !shared->atEnd && !shared->failed && !shared->cancelled->isCancelled() &&
                    (shared->end < shared->readTarget || shared->decodeTarget > decodeTarget);
  // Kept apart from more, which is false once all is read: a decode target raised from 9.9 to 10
  // during the pass still needs another one.
  const bool moreDecoding = shared->decodeTarget > decodeTarget;
  auto self = weak.lock();
  // Cleared under the same lock that found nothing left to do, so a target set afterwards finds
  // pumping false and queues a new pump.
  if (!self || !(more || moreDecoding)) shared->pumping = false;
  lock.unlock();
  if (!self) return;
  if (report || failed) {
    onMain([weak, reportedEnd, atEnd, failed, error, generation] {
      auto p = weak.lock();
      if (!p) return;
      if (failed) p->failOnMain(error);
      else p->bufferedOnMain(reportedEnd, atEnd, generation);
    });
  }
  if (more || moreDecoding) {
    std::shared_ptr<Shared> again = shared;
    self->queue_->async([again, weak] { pump(again, weak); });
  }
}

// ---- Playback: the main queue's side -------------------------------------------

double Playback::endTime() const { return info_.duration > 0 ? info_.duration : bufferedEnd_; }

// Once the media is read to its end, any remainder is enough, even 1 s where readyAhead() asks for
// 5.
bool Playback::likelyToKeepUp() const {
  return status_ == PlayerItemStatus::ReadyToPlay && !seeking_ &&
         (readEnd_ || bufferedEnd_ - position_ >= readyAhead());
}

// The margin is one microsecond, the step to which tidy rounds positions.
bool Playback::bufferEmpty() const { return !readEnd_ && bufferedEnd_ - position_ < 1e-6; }

double Playback::readyAhead() const { return preferredAhead_ > 0 ? preferredAhead_ : kReadyAhead; }

void Playback::bufferedOnMain(double end, bool atEnd, std::uint64_t generation) {
  // Drops a report posted before the latest seek, whose buffered end belongs to the old position.
  if (generation != seekGeneration_) return;
  if (seeking_ && end < position_ && !atEnd) return;
  // Both are taken before anything changes, so the events below go out only when the answer
  // differs.
  const bool keptUp = likelyToKeepUp();
  const bool wasEmpty = bufferEmpty();
  if (end > bufferedEnd_ || atEnd != readEnd_) {
    bufferedEnd_ = std::max(bufferedEnd_, end);
    readEnd_ = atEnd;
    // Packets can end short of the stated duration: read to 9.96 s of 10 s, the buffer counts as
    // 10 s, matching endTime().
    if (readEnd_ && info_.duration > 0) bufferedEnd_ = std::max(bufferedEnd_, info_.duration);
    // Limits the events to half-second steps: after a report at 10.0, ends of 10.2 and 10.4 stay
    // silent and 10.6 is sent.
    if (bufferedEnd_ - reportedEnd_ >= 0.5 || readEnd_) {
      reportedEnd_ = bufferedEnd_;
      send(PlayerItemKeyLoadedTimeRanges);
    }
  }
  if (seeking_) {
    seeking_ = false;
    // Moved out and cleared before the call, so a seek made inside the handler does not call it a
    // second time.
    auto handler = std::move(seekHandler_);
    seekHandler_ = nullptr;
    if (handler) handler(true);
    if (playerEvents_.timeMoved) playerEvents_.timeMoved(position_, true);
  }
  // Repeats the buffer test because likelyToKeepUp() is false until the status is ReadyToPlay.
  if (status_ == PlayerItemStatus::Unknown && (readEnd_ || bufferedEnd_ - position_ >= readyAhead())) {
    status_ = PlayerItemStatus::ReadyToPlay;
    send(PlayerItemKeyStatus);
  }
  if (keptUp != likelyToKeepUp()) send(PlayerItemKeyPlaybackLikelyToKeepUp);
  if (wasEmpty != bufferEmpty()) send(PlayerItemKeyPlaybackBufferEmpty);
  updateClock();
}

// Only the first failure counts. error_ is set before the events so listeners can read it, and
// failedToEnd is kept for media that had become ready.
void Playback::failOnMain(ns::ErrorPtr error) {
  if (status_ == PlayerItemStatus::Failed) return;
  const bool wasReady = status_ == PlayerItemStatus::ReadyToPlay;
  status_ = PlayerItemStatus::Failed;
  error_ = error ? error : ns::Error::withDescription("AVFoundationErrorDomain", -11800, "The media failed");
  updateClock();
  send(PlayerItemKeyStatus);
  if (wasReady && itemEvents_.failedToEnd) itemEvents_.failedToEnd();
}

void Playback::setRate(double rate, bool waits) {
  updateClock();
  rate_ = rate;
  waits_ = waits;
  // With 1 s buffered, more to read and 5 s asked for, a waiting player starts stalled and one
  // that does not wait starts at once.
  stalled_ = rate_ != 0 && (waits_ ? !likelyToKeepUp() : bufferEmpty());
  updateClock();
}

PlayerTimeControlStatus Playback::timeControlStatus() const {
  if (rate_ == 0) return PlayerTimeControlStatus::Paused;
  // A nonzero rate reports waiting, not paused, whenever the position cannot move, including after
  // the end.
  if (status_ != PlayerItemStatus::ReadyToPlay || stalled_ || seeking_ || !active_ || ended_)
    return PlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate;
  return PlayerTimeControlStatus::Playing;
}

// The position moves at once, before the worker has done anything; the handler gets true when
// media there is reported, or false if another seek replaces it. With a duration of 10, 12 becomes
// 10 and -3 becomes 0; without a known duration there is no upper limit.
void Playback::seek(double t, std::function<void(bool)> handler) {
  if (std::isnan(t)) t = 0;
  t = std::max(0.0, t);
  if (info_.duration > 0) t = std::min(t, info_.duration);
  updateClock();
  // Must come before the new handler is stored, or the old one would be overwritten without an
  // answer.
  cancelSeeks();
  ++seekGeneration_;
  seekHandler_ = std::move(handler);
  seeking_ = true;
  position_ = tidy(t);
  bufferedStart_ = bufferedEnd_ = reportedEnd_ = position_;
  readEnd_ = false;
  ended_ = false;
  {
    std::lock_guard lock(shared_->m);
    shared_->seekPending = true;
    shared_->seekTarget = position_;
    shared_->generation = seekGeneration_;
    shared_->end = position_;
    shared_->atEnd = false;
    shared_->failed = false;
  }
  send(PlayerItemKeyLoadedTimeRanges);
  schedulePump();
  updateClock();
}

void Playback::cancelSeeks() {
  if (!seekHandler_) return;
  auto handler = std::move(seekHandler_);
  seekHandler_ = nullptr;
  handler(false);
}

bool Playback::hasVideo() const { return hasVideo_; }

// Starts and stops the timer, so it must follow any change of active_, status_, rate_ or ended_.
// The timer keeps running during a stall or seek, when tick() leaves the position alone.
void Playback::updateClock() {
  const bool run = active_ && status_ == PlayerItemStatus::ReadyToPlay && rate_ != 0 && !ended_;
  if (!run) {
    if (timer_) {
      timer_->invalidate();
      timer_.reset();
    }
    return;
  }
  if (stalled_ && !seeking_ && (waits_ ? likelyToKeepUp() : !bufferEmpty())) {
    stalled_ = false;
    // When a report ends the stall between two ticks, the time waited since the last tick does not
    // move the position.
    lastTick_ = ns::Clock::now();
  }
  if (!timer_) {
    lastTick_ = ns::Clock::now();
    std::weak_ptr<Playback> weak = weak_from_this();
    timer_ = ns::Timer::scheduledTimerWithTimeInterval(kTick, true, [weak](ns::Timer&) {
      if (auto self = weak.lock()) self->tick();
    });
  }
}

void Playback::tick() {
  const double now = ns::Clock::now();
  const double dt = now - lastTick_;
  // Updated before the early returns, so time spent seeking is not played afterwards.
  lastTick_ = now;
  if (seeking_) return;
  if (stalled_) {
    updateClock();
    if (stalled_) return;
  }
  // Uses the time really elapsed, so a late tick loses nothing: 0.25 s at rate 2 moves 10 to 10.5.
  const double wanted = tidy(position_ + dt * rate_);
  const double end = endTime();
  // readEnd_ is required because without a duration endTime() is only what has been buffered so
  // far.
  if (readEnd_ && wanted >= end) {
    position_ = tidy(end);
    playedToEnd();
    return;
  }
  const bool keptUp = likelyToKeepUp();
  if (!readEnd_ && wanted >= bufferedEnd_) {
    // Holds at the last buffered moment: at 10 with media up to 10.1, a wanted 10.25 stops at 10.1
    // and stalls.
    position_ = bufferedEnd_;
    stalled_ = true;
    send(PlayerItemKeyPlaybackBufferEmpty);
  } else {
    position_ = wanted;
  }
  if (keptUp != likelyToKeepUp()) send(PlayerItemKeyPlaybackLikelyToKeepUp);
  // Moves the decode target along with the position, which is how decoding follows the clock.
  schedulePump();
  if (playerEvents_.timeMoved) playerEvents_.timeMoved(position_, false);
}

void Playback::playedToEnd() {
  // Set first, since it makes updateClock drop the timer and schedulePump ask for all remaining
  // frames. rate_ is kept, so a later seek, which clears ended_, lets playback go on.
  ended_ = true;
  updateClock();
  schedulePump();
  if (playerEvents_.timeMoved) playerEvents_.timeMoved(position_, false);
  if (playerEvents_.ended) playerEvents_.ended();
  if (itemEvents_.ended) itemEvents_.ended();
}

}  // namespace media::detail
