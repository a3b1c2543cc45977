// The sound player and audio session keep what they are told and play
// nothing; a player exists only for a readable local file.
#include <gtest/gtest.h>

#include "platform/foundation/File.h"
#include "platform/media/AudioPlayer.h"
#include "tests/support/TempDir.h"

namespace {

// The file holds the five bytes "sound" and no real mp3 data, so making a player depends on
// reading the file and not on decoding it.
TEST(AudioPlayerTest, PlayerIsMadeOnlyForAReadableLocalFile) {
  corvane::test::TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("0db.mp3"), std::string_view("sound")));
  EXPECT_NE(media::AudioPlayer::initWithContentsOfURL_error(ns::URL::fileURLWithPath(dir.file("0db.mp3"))), nullptr);

  // Three ways to fail: a path with nothing there, a directory, and an address that is not a file
  // although its name ends like the one above.
  const ns::URL missing[] = {ns::URL::fileURLWithPath(dir.file("none.mp3")),
                             ns::URL::fileURLWithPath_isDirectory(dir.path(), true),
                             *ns::URL::URLWithString("http://127.0.0.1/0db.mp3")};
  for (const auto& url : missing) {
    SCOPED_TRACE(url.absoluteString());
    // Declared inside the loop so that each address must set its own error; one left from an
    // earlier round would hide a missing one.
    ns::ErrorPtr error;
    EXPECT_EQ(media::AudioPlayer::initWithContentsOfURL_error(url, &error), nullptr);
    EXPECT_NE(error, nullptr);
  }
}

TEST(AudioPlayerTest, KeepsItsPlayingStateLoopsAndVolume) {
  corvane::test::TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("0db.mp3"), std::string_view("sound")));
  auto player = media::AudioPlayer::initWithContentsOfURL_error(ns::URL::fileURLWithPath(dir.file("0db.mp3")));
  ASSERT_NE(player, nullptr);
  // The loop count is kept as given, even when negative, while the volume is held to its upper
  // limit: 3.0 goes in and 1.0 comes out.
  player->setNumberOfLoops(-1);
  player->setVolume(3.0f);
  EXPECT_EQ(player->numberOfLoops(), -1);
  EXPECT_FLOAT_EQ(player->volume(), 1.0f);
  EXPECT_FALSE(player->isPlaying());

  struct Step {
    void (*act)(media::AudioPlayer&);
    bool playing;
    bool prepared;
    std::size_t count;
  };
  // The steps run in order on one player, each starting from the state the last one left. A second
  // play leaves the count at 1, so a player counts once however often it is started. Pause keeps
  // the player prepared; stop takes that away too.
  const Step steps[] = {
      {[](media::AudioPlayer& p) { p.prepareToPlay(); }, false, true, 0},
      {[](media::AudioPlayer& p) { p.play(); }, true, true, 1},
      {[](media::AudioPlayer& p) { p.play(); }, true, true, 1},
      {[](media::AudioPlayer& p) { p.pause(); }, false, true, 0},
      {[](media::AudioPlayer& p) { p.play(); }, true, true, 1},
      {[](media::AudioPlayer& p) { p.stop(); }, false, false, 0},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steps[i].act(*player);
    EXPECT_EQ(player->isPlaying(), steps[i].playing);
    EXPECT_EQ(player->isPrepared(), steps[i].prepared);
    // The count belongs to the class and not to this player, so these exact numbers need every
    // other player in the process to be silent.
    EXPECT_EQ(media::AudioPlayer::playingCount(), steps[i].count);
  }
  // The table ended with stop, so the player has to be started again before it is dropped.
  player->play();
  player.reset();  // a player that goes while playing no longer counts
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
}

TEST(AudioPlayerTest, SessionKeepsCategoryAndActivation) {
  auto& session = media::AudioSession::sharedInstance();
  // The session is shared by the whole process, so this first check holds only while nothing has
  // set another category before it.
  EXPECT_EQ(session.category(), media::AudioSessionCategoryAmbient);
  EXPECT_TRUE(session.setCategory_error(media::AudioSessionCategoryPlayback));
  EXPECT_TRUE(session.setActive_error(true));
  EXPECT_EQ(session.category(), media::AudioSessionCategoryPlayback);
  EXPECT_TRUE(session.isActive());
  // Options come with a category and go with the next one set without.
  EXPECT_TRUE(session.setCategory_withOptions_error(media::AudioSessionCategoryPlayback,
                                                    media::AudioSessionCategoryOptionMixWithOthers));
  EXPECT_EQ(session.categoryOptions(), 1u);
  EXPECT_TRUE(session.setCategory_error(media::AudioSessionCategoryAmbient));
  EXPECT_EQ(session.category(), media::AudioSessionCategoryAmbient);
  EXPECT_EQ(session.categoryOptions(), 0u);
}

}  // namespace
