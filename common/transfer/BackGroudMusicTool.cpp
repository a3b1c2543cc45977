#include "common/transfer/BackGroudMusicTool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/media/AudioPlayer.h"

BackGroudMusicTool::~BackGroudMusicTool() {
  if (auto t = timer_.lock()) t->invalidate();
}

void BackGroudMusicTool::playBackGroudMusic() { play(); }

void BackGroudMusicTool::stopBackGroudMusic() { pause(); }

void BackGroudMusicTool::creatAudioPlayer() {
  std::lock_guard lock(m_);
  creatAudioPlayerLocked();
}

void BackGroudMusicTool::creatAudioPlayerLocked() {
  audioPlayer_.reset();
  stopTimerLocked();
  if (auto path = ns::Bundle::mainBundle()->pathForResource_ofType("0db", "mp3")) {
    audioPlayer_ = media::AudioPlayer::initWithContentsOfURL_error(ns::URL::fileURLWithPath(*path));
    if (audioPlayer_) {
      audioPlayer_->setNumberOfLoops(-1);
      audioPlayer_->prepareToPlay();
    } else {
      ns::Log("background sound: the player could not be made");
    }
  } else {
    ns::Log("background sound: the package has no 0db.mp3");
  }
  // Mixed, so the silent loop neither interrupts nor silences other audio.
  media::AudioSession::sharedInstance().setCategory_withOptions_error(
      media::AudioSessionCategoryPlayback, media::AudioSessionCategoryOptionMixWithOthers);
  if (!withStatusTimer_) return;
  // Held weakly both ways: a tool let go without a stop ends its timer.
  std::weak_ptr<BackGroudMusicTool> weak = weak_from_this();
  timer_ = ns::Timer::scheduledTimerWithTimeInterval(kStatusInterval, true, [weak](ns::Timer& t) {
    if (auto tool = weak.lock())
      tool->logStatus();
    else
      t.invalidate();
  });
}

void BackGroudMusicTool::stopTimerLocked() {
  if (auto t = timer_.lock()) t->invalidate();
  timer_.reset();
}

void BackGroudMusicTool::play() {
  std::lock_guard lock(m_);
  creatAudioPlayerLocked();
  if (audioPlayer_) audioPlayer_->play();
}

void BackGroudMusicTool::pause() {
  std::lock_guard lock(m_);
  if (audioPlayer_ && audioPlayer_->isPlaying()) audioPlayer_->pause();
  stopTimerLocked();
}

void BackGroudMusicTool::logStatus() {
  const bool playing = [this] {
    std::lock_guard lock(m_);
    return audioPlayer_ && audioPlayer_->isPlaying();
  }();
  ns::Log(playing ? "background sound: Playing" : "background sound: Stoped");
}

std::shared_ptr<media::AudioPlayer> BackGroudMusicTool::audioPlayer() const {
  std::lock_guard lock(m_);
  return audioPlayer_;
}

void BackGroudMusicTool::setAudioPlayer(std::shared_ptr<media::AudioPlayer> player) {
  std::lock_guard lock(m_);
  audioPlayer_ = std::move(player);
}

std::shared_ptr<ns::Timer> BackGroudMusicTool::timer() const {
  std::lock_guard lock(m_);
  return timer_.lock();
}

void BackGroudMusicTool::setTimer(const std::shared_ptr<ns::Timer>& timer) {
  std::lock_guard lock(m_);
  timer_ = timer;
}
