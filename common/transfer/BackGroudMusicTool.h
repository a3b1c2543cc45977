// The silent sound that keeps transfers running while the application is in
// the background: "0db.mp3" of the application package, looped without end.
// Both data stores hold one while it plays; the tool knows nothing of
// transfers.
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

  void playBackGroudMusic();
  void stopBackGroudMusic();
  // Drops the player it had and makes a new one, looping without end, with
  // the audio session set for playback mixed with other audio. Without the
  // sound in the package there is no player.
  void creatAudioPlayer();
  // A new player, started from the beginning.
  void play();
  // Pauses the player when it is playing; nothing otherwise.
  void pause();
  // Null until a play made one, and when the sound could not be read.
  std::shared_ptr<media::AudioPlayer> audioPlayer() const;

 private:
  void creatAudioPlayerLocked();

  mutable std::mutex m_;
  std::shared_ptr<media::AudioPlayer> audioPlayer_;
};
