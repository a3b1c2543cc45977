// The silent sound that keeps transfers running while the application is in
// the background: "0db.mp3" of the application package, looped without end.
// Both data stores hold one while it plays; the tool knows nothing of
// transfers. The old generation's tool also writes the player's state to the
// log once a second while it is in use.
#pragma once

#include <memory>
#include <mutex>

namespace media {
class AudioPlayer;
}
namespace ns {
class Timer;
}

class BackGroudMusicTool : public std::enable_shared_from_this<BackGroudMusicTool> {
 public:
  static constexpr double kStatusInterval = 1.0;

  // withStatusTimer: each new player comes with the once-a-second status
  // line.
  explicit BackGroudMusicTool(bool withStatusTimer = false) : withStatusTimer_(withStatusTimer) {}
  virtual ~BackGroudMusicTool();
  BackGroudMusicTool(const BackGroudMusicTool&) = delete;
  BackGroudMusicTool& operator=(const BackGroudMusicTool&) = delete;

  void playBackGroudMusic();
  void stopBackGroudMusic();
  // Drops the player (and status timer) it had and makes new ones: a player
  // looping without end, and the audio session set for playback mixed with
  // other audio, also when the package lacks the sound (then there is no
  // player; the status line says so).
  void creatAudioPlayer();
  // A new player, started from the beginning.
  void play();
  // Pauses the player when it is playing; the status timer stops.
  void pause();
  // The status timer's line: "Playing" while the player plays, "Stoped"
  // otherwise (also without a player).
  void logStatus();

  // Null until a play made one, and when the sound could not be read.
  std::shared_ptr<media::AudioPlayer> audioPlayer() const;
  void setAudioPlayer(std::shared_ptr<media::AudioPlayer> player);
  // The running status timer, held without owning it (the run loop keeps
  // it); null when none runs.
  std::shared_ptr<ns::Timer> timer() const;
  void setTimer(const std::shared_ptr<ns::Timer>& timer);

 private:
  void creatAudioPlayerLocked();
  void stopTimerLocked();

  const bool withStatusTimer_;
  mutable std::mutex m_;
  std::shared_ptr<media::AudioPlayer> audioPlayer_;
  std::weak_ptr<ns::Timer> timer_;
};

// The data store's one tool (bgmTool / setBgmTool), under the store's lock:
// playBGM makes a Tool when none is held and plays it; stopBGM stops the one
// held and lets it go, so a stopped tool never plays again.
template <class Tool, class Store, class Mutex>
void playHeldBackGroudMusic(Store& store, Mutex& mutex) {
  std::lock_guard lock(mutex);
  auto tool = store.bgmTool();
  if (!tool) {
    tool = std::make_shared<Tool>();
    store.setBgmTool(tool);
  }
  tool->playBackGroudMusic();
}

template <class Store, class Mutex>
void stopHeldBackGroudMusic(Store& store, Mutex& mutex) {
  std::lock_guard lock(mutex);
  auto tool = store.bgmTool();
  if (!tool) return;
  tool->stopBackGroudMusic();
  store.setBgmTool(nullptr);
}
