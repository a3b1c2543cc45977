// The silent background sound: a new looping player per play, a pause that
// touches only a playing player, the session set for playback also without
// the sound file, the player setter and the old tool's status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/transfer/BackGroudMusicTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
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

TEST_F(BackGroudMusicToolTest, WithoutTheSoundFileNothingPlaysButTheSessionIsSetForPlayback) {
  BackGroudMusicTool tool;
  tool.playBackGroudMusic();
  EXPECT_FALSE(tool.audioPlayer());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryPlayback);
  EXPECT_EQ(media::AudioSession::sharedInstance().categoryOptions(),
            static_cast<unsigned long>(media::AudioSessionCategoryOptionMixWithOthers));
  tool.stopBackGroudMusic();
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);

  // A sound that appears later is found by the next play.
  withSound();
  tool.playBackGroudMusic();
  ASSERT_TRUE(tool.audioPlayer());
  EXPECT_TRUE(tool.audioPlayer()->isPlaying());
  tool.stopBackGroudMusic();
}

TEST_F(BackGroudMusicToolTest, ThePlayerCanBeSetAndIsReplacedByTheNextPlay) {
  withSound();
  auto tool = std::make_shared<BackGroudMusicTool>();
  auto own = media::AudioPlayer::initWithContentsOfURL_error(ns::URL::fileURLWithPath(packagePath() + "/0db.mp3"));
  ASSERT_TRUE(own);
  tool->setAudioPlayer(own);
  EXPECT_EQ(tool->audioPlayer(), own);
  own->play();
  tool->stopBackGroudMusic();
  EXPECT_FALSE(own->isPlaying()) << "the stop pauses the player it was given";
  tool->playBackGroudMusic();
  EXPECT_NE(tool->audioPlayer(), own);
  tool->setAudioPlayer(nullptr);
  EXPECT_FALSE(tool->audioPlayer());
}

// The status line once a second while the tool is in use ("Stoped" also
// without a sound), one timer however often it starts, and none once
// stopped, even after the player stopped by itself; a tool without the
// status timer writes none.
TEST_F(BackGroudMusicToolTest, TheStatusTimerLogsThePlayersStateEverySecondUntilStopped) {
  struct Case {
    const char* name;
    bool sound;
    bool timer;  // with the status timer
    std::vector<std::string> lines;  // in the first 2.5 s
  } cases[] = {{"with the sound", true, true, {"Playing", "Playing"}},
               {"without the sound", false, true, {"Stoped", "Stoped"}},
               {"no status timer", true, false, {}}};
  std::vector<std::string> lines;
  ns::setLogSink([&lines](const std::string& line) {
    const std::string prefix = "background sound: ";
    if (line.rfind(prefix, 0) == 0 && line.find(' ', prefix.size()) == std::string::npos)
      lines.push_back(line.substr(prefix.size()));
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sound) withSound();
    auto tool = std::make_shared<BackGroudMusicTool>(/*withStatusTimer*/ c.timer);
    tool->playBackGroudMusic();
    tool->playBackGroudMusic();
    auto timer = tool->timer();
    EXPECT_EQ(timer != nullptr, c.timer);
    lines.clear();
    ns::Clock::advance(2.5);
    EXPECT_EQ(lines, c.lines) << "one timer after two starts";

    // The platform stopped the player; the stop still ends the timer.
    if (auto player = tool->audioPlayer()) player->pause();
    tool->stopBackGroudMusic();
    EXPECT_FALSE(tool->timer());
    if (timer) {
      EXPECT_FALSE(timer->isValid());
    }
    lines.clear();
    ns::Clock::advance(3);
    EXPECT_TRUE(lines.empty());
    std::filesystem::remove(packagePath() + "/0db.mp3");
  }
  ns::setLogSink(nullptr);
}

}  // namespace
