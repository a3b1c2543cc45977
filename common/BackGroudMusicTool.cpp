#include "common/BackGroudMusicTool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/media/AudioPlayer.h"

void BackGroudMusicTool::playBackGroudMusic() {
  std::lock_guard lock(m_);
  if (!player_) {
    auto path = ns::Bundle::mainBundle()->pathForResource_ofType("0db", "mp3");
    if (!path) {
      ns::Log("background sound: the package has no 0db.mp3");
      return;
    }
    media::AudioSession::sharedInstance().setCategory_error(media::AudioSessionCategoryPlayback);
    media::AudioSession::sharedInstance().setActive_error(true);
    player_ = media::AudioPlayer::initWithContentsOfURL_error(ns::URL::fileURLWithPath(*path));
    if (!player_) {
      ns::Log("background sound: the player could not be made");
      return;
    }
    player_->setNumberOfLoops(-1);
    player_->prepareToPlay();
  }
  player_->play();
}

void BackGroudMusicTool::stopBackGroudMusic() {
  std::lock_guard lock(m_);
  if (player_ && player_->isPlaying()) player_->pause();
}

std::shared_ptr<media::AudioPlayer> BackGroudMusicTool::player() const {
  std::lock_guard lock(m_);
  return player_;
}
