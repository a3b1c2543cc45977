// The silent sound that keeps transfers running while the application is in
// the background: "0db.mp3" of the application package, looped without end.
// Both data stores hold one while it plays.
#pragma once

#include <memory>
#include <mutex>

namespace media {
class AudioPlayer;
}

class BackGroudMusicTool {
 public:
  BackGroudMusicTool() = default;
  virtual ~BackGroudMusicTool() = default;
  BackGroudMusicTool(const BackGroudMusicTool&) = delete;
  BackGroudMusicTool& operator=(const BackGroudMusicTool&) = delete;

  // Makes the player on first use (the audio session set for playback) and
  // plays; without the sound in the package nothing plays.
  void playBackGroudMusic();
  // Pauses the player when it is playing.
  void stopBackGroudMusic();
  // Null until the first playBackGroudMusic made one.
  std::shared_ptr<media::AudioPlayer> player() const;

 private:
  mutable std::mutex m_;
  std::shared_ptr<media::AudioPlayer> player_;
};
