// The audio session and a sound player that keep every state the program
// sets and reads (category, active, loops, volume, playing) and play
// nothing: the device has no speaker. A player is made only for a readable
// local file, as a real one would be.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

namespace media {

inline constexpr const char* AudioSessionCategoryPlayback = "playback";
inline constexpr const char* AudioSessionCategoryAmbient = "ambient";

// Posted on the main queue when another sound takes the device (a call) and
// when it gives it back; the type key holds an AudioSessionInterruptionType.
inline constexpr const char* AudioSessionInterruptionNotification = "AudioSessionInterruptionNotification";
inline constexpr const char* AudioSessionInterruptionTypeKey = "AudioSessionInterruptionTypeKey";
enum class AudioSessionInterruptionType : unsigned long { Ended = 0, Began = 1 };

// Category options, as the stored bits.
enum AudioSessionCategoryOptions : unsigned long {
  AudioSessionCategoryOptionNone = 0,
  // Plays alongside other applications' audio instead of silencing it.
  AudioSessionCategoryOptionMixWithOthers = 1,
};

class AudioSession {
 public:
  static AudioSession& sharedInstance();
  // Sets the category with no options.
  bool setCategory_error(const std::string& category, ns::ErrorPtr* error = nullptr);
  bool setCategory_withOptions_error(const std::string& category, unsigned long options,
                                     ns::ErrorPtr* error = nullptr);
  std::string category() const;
  unsigned long categoryOptions() const;
  bool setActive_error(bool active, ns::ErrorPtr* error = nullptr);
  bool isActive() const;
  // The device's output volume, 0...1 (the volume slider sets it).
  float outputVolume() const;
  void setOutputVolume(float volume);
  // What the device does when a call comes in and when it ends: the session
  // stops being active at the beginning, and the notification is posted.
  void interrupt(AudioSessionInterruptionType type);

 private:
  mutable std::mutex m_;
  std::string category_ = AudioSessionCategoryAmbient;
  unsigned long options_ = AudioSessionCategoryOptionNone;
  bool active_ = false;
  float outputVolume_ = 0.5f;
};

class AudioPlayer {
 public:
  // Nothing (and an error in NSCocoaErrorDomain) when the URL is not a
  // readable local file.
  static std::shared_ptr<AudioPlayer> initWithContentsOfURL_error(const ns::URL& url, ns::ErrorPtr* error = nullptr);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  const ns::URL& url() const { return url_; }
  // -1 loops without end; 0 plays once.
  long numberOfLoops() const;
  void setNumberOfLoops(long loops);
  float volume() const;
  void setVolume(float volume);

  bool prepareToPlay();
  bool play();
  // Keeps the position; play goes on from it.
  void pause();
  // Pauses and undoes what prepareToPlay did.
  void stop();
  bool isPlaying() const;
  bool isPrepared() const;

  // Players of the process that are playing now.
  static std::size_t playingCount();

 private:
  explicit AudioPlayer(ns::URL url) : url_(std::move(url)) {}

  ns::URL url_;
  mutable std::mutex m_;
  long loops_ = 0;
  float volume_ = 1.0f;
  bool playing_ = false;
  bool prepared_ = false;
};

}  // namespace media
