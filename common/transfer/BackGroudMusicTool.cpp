#include "common/transfer/BackGroudMusicTool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/media/AudioPlayer.h"

void BackGroudMusicTool::playBackGroudMusic() { play(); }

void BackGroudMusicTool::stopBackGroudMusic() { pause(); }

void BackGroudMusicTool::creatAudioPlayer() {
  std::lock_guard lock(m_);
  creatAudioPlayerLocked();
}

void BackGroudMusicTool::creatAudioPlayerLocked() {
  audioPlayer_.reset();
  auto path = ns::Bundle::mainBundle()->pathForResource_ofType("0db", "mp3");
  if (!path) {
    ns::Log("background sound: the package has no 0db.mp3");
    return;
  }
  audioPlayer_ = media::AudioPlayer::initWithContentsOfURL_error(ns::URL::fileURLWithPath(*path));
  if (!audioPlayer_) {
    ns::Log("background sound: the player could not be made");
    return;
  }
  audioPlayer_->setNumberOfLoops(-1);
  audioPlayer_->prepareToPlay();
  // Mixed, so the silent loop neither interrupts nor silences other audio.
  media::AudioSession::sharedInstance().setCategory_withOptions_error(
      media::AudioSessionCategoryPlayback, media::AudioSessionCategoryOptionMixWithOthers);
}

void BackGroudMusicTool::play() {
  std::lock_guard lock(m_);
  creatAudioPlayerLocked();
  if (audioPlayer_) audioPlayer_->play();
}

void BackGroudMusicTool::pause() {
  std::lock_guard lock(m_);
  if (audioPlayer_ && audioPlayer_->isPlaying()) audioPlayer_->pause();
}

std::shared_ptr<media::AudioPlayer> BackGroudMusicTool::audioPlayer() const {
  std::lock_guard lock(m_);
  return audioPlayer_;
}
