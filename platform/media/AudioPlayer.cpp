/*
 * Keeps the state of an audio session and of players without producing sound. The session is one
 * shared object whose setters succeed and leave the error argument alone. Each player has its own
 * mutex and adds itself to a process-wide count while it plays. Session and players do not consult
 * each other: a player plays in an inactive session, and an interruption does not pause it.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/foundation/File.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace media {

namespace {
// Equals the number of players whose playing_ is true. It moves only when that flag changes, so
// two play() calls in a row count once and a pause() after a stop() subtracts nothing.
std::atomic<std::size_t> playing{0};
}

AudioSession& AudioSession::sharedInstance() {
  static AudioSession* session = new AudioSession();  // outlives static teardown
  return *session;
}

bool AudioSession::setCategory_error(const std::string& category, ns::ErrorPtr* error) {
  return setCategory_withOptions_error(category, AudioSessionCategoryOptionNone, error);
}

bool AudioSession::setCategory_withOptions_error(const std::string& category, unsigned long options, ns::ErrorPtr*) {
  std::lock_guard lock(m_);
  category_ = category;
  options_ = options;
  return true;
}

unsigned long AudioSession::categoryOptions() const {
  std::lock_guard lock(m_);
  return options_;
}

std::string AudioSession::category() const {
  std::lock_guard lock(m_);
  return category_;
}

bool AudioSession::setActive_error(bool active, ns::ErrorPtr*) {
  std::lock_guard lock(m_);
  active_ = active;
  return true;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(m_);
  return active_;
}

float AudioSession::outputVolume() const {
  std::lock_guard lock(m_);
  return outputVolume_;
}

void AudioSession::setOutputVolume(float volume) {
  std::lock_guard lock(m_);
  // Out-of-range values are pulled to the nearest end: 1.4 becomes 1 and -0.2 becomes 0.
  outputVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSession::interrupt(AudioSessionInterruptionType type) {
  // Only the beginning changes the session. After the end it stays inactive until someone calls
  // setActive_error(true).
  if (type == AudioSessionInterruptionType::Began) {
    std::lock_guard lock(m_);
    active_ = false;
  }
  // Posted after the lock's scope has closed, so an observer may call back into the session
  // without meeting a mutex held here.
  ns::NotificationCenter::defaultCenter()->postNotificationName(
      AudioSessionInterruptionNotification, this,
      ns::Dictionary{{AudioSessionInterruptionTypeKey, static_cast<long long>(type)}});
}

std::shared_ptr<AudioPlayer> AudioPlayer::initWithContentsOfURL_error(const ns::URL& url, ns::ErrorPtr* error) {
  // A URL that is not a file URL becomes an empty path and is refused with EINVAL.
  const std::string path = url.isFileURL() ? url.path() : std::string();
  if (path.empty()) {
    if (error) *error = ns::File::errorForErrno(EINVAL, path, false);
    return nullptr;
  }
  // Opened just to test that the file can be read. The holder ends with this statement and the
  // player keeps only the URL.
  if (ns::HeldFile held(path, error); !held.ok()) return nullptr;
  return std::shared_ptr<AudioPlayer>(new AudioPlayer(url));
}

AudioPlayer::~AudioPlayer() {
  // A player destroyed while playing must leave the count, or playingCount() would stay too high
  // for the rest of the process.
  if (playing_) playing.fetch_sub(1);
}

long AudioPlayer::numberOfLoops() const {
  std::lock_guard lock(m_);
  return loops_;
}

void AudioPlayer::setNumberOfLoops(long loops) {
  std::lock_guard lock(m_);
  loops_ = loops;
}

float AudioPlayer::volume() const {
  std::lock_guard lock(m_);
  return volume_;
}

void AudioPlayer::setVolume(float volume) {
  std::lock_guard lock(m_);
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioPlayer::prepareToPlay() {
  std::lock_guard lock(m_);
  prepared_ = true;
  return true;
}

bool AudioPlayer::play() {
  std::lock_guard lock(m_);
  prepared_ = true;
  if (!playing_) {
    playing_ = true;
    playing.fetch_add(1);
  }
  return true;
}

void AudioPlayer::pause() {
  std::lock_guard lock(m_);
  if (playing_) {
    playing_ = false;
    playing.fetch_sub(1);
  }
}

void AudioPlayer::stop() {
  std::lock_guard lock(m_);
  if (playing_) {
    playing_ = false;
    playing.fetch_sub(1);
  }
  // The one difference from pause(), which leaves the player prepared.
  prepared_ = false;
}

bool AudioPlayer::isPlaying() const {
  std::lock_guard lock(m_);
  return playing_;
}

bool AudioPlayer::isPrepared() const {
  std::lock_guard lock(m_);
  return prepared_;
}

std::size_t AudioPlayer::playingCount() { return playing.load(); }

}  // namespace media
