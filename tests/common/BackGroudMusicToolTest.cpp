// The silent background sound: a new looping player per play, a pause that
// touches only a playing player, nothing without the sound file.
#include <gtest/gtest.h>

#include "common/transfer/BackGroudMusicTool.h"
#include "platform/media/AudioPlayer.h"
#include "tests/common/PackageFixture.h"

namespace {

class BackGroudMusicToolTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    media::AudioSession::sharedInstance().setCategory_error(media::AudioSessionCategoryAmbient);
  }
  void withSound() { writePackageFile("0db.mp3", std::string_view("ID3 silent frames")); }
};

TEST_F(BackGroudMusicToolTest, EachPlayStartsANewLoopingPlayerAndDropsTheOldOne) {
  withSound();
  BackGroudMusicTool tool;
  tool.playBackGroudMusic();
  auto first = tool.audioPlayer();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(first->numberOfLoops(), -1);
  EXPECT_TRUE(first->isPrepared());
  EXPECT_EQ(first->url().path(), packagePath() + "/0db.mp3");
  auto& session = media::AudioSession::sharedInstance();
  EXPECT_EQ(session.category(), media::AudioSessionCategoryPlayback);
  EXPECT_EQ(session.categoryOptions(), static_cast<unsigned long>(media::AudioSessionCategoryOptionMixWithOthers));

  tool.playBackGroudMusic();
  auto second = tool.audioPlayer();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first) << "started anew";
  EXPECT_TRUE(second->isPlaying());
  first.reset();
  EXPECT_EQ(media::AudioPlayer::playingCount(), 1u) << "one player plays";

  tool.stopBackGroudMusic();
  EXPECT_FALSE(second->isPlaying());
  EXPECT_EQ(tool.audioPlayer(), second) << "a pause keeps the player";
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
}

TEST_F(BackGroudMusicToolTest, StoppingWhatDoesNotPlayChangesNothing) {
  withSound();
  BackGroudMusicTool never;
  never.stopBackGroudMusic();
  EXPECT_FALSE(never.audioPlayer()) << "no player is made by a stop";

  BackGroudMusicTool paused;
  paused.playBackGroudMusic();
  paused.stopBackGroudMusic();
  auto player = paused.audioPlayer();
  ASSERT_TRUE(player);
  paused.stopBackGroudMusic();
  EXPECT_EQ(paused.audioPlayer(), player);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPrepared()) << "paused, not stopped";
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
}

TEST_F(BackGroudMusicToolTest, WithoutTheSoundFilePlayingAndStoppingDoNothing) {
  BackGroudMusicTool tool;
  tool.playBackGroudMusic();
  EXPECT_FALSE(tool.audioPlayer());
  tool.stopBackGroudMusic();
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryAmbient)
      << "no player, no change of the session";

  // A sound that appears later is found by the next play.
  withSound();
  tool.playBackGroudMusic();
  ASSERT_TRUE(tool.audioPlayer());
  EXPECT_TRUE(tool.audioPlayer()->isPlaying());
  tool.stopBackGroudMusic();
}

}  // namespace
