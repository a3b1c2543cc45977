// The old generation's silent sound while transfers run in the background:
// the old life cycle starts it on the way out while a transfer runs, the
// old store's transfer flag stops it with the last transfer, and the way
// back stops and lets it go.
#include <gtest/gtest.h>

#include "oldgen/transfer/KMBackGroudMusicTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/AudioPlayer.h"
#include "tests/shell/oldlife/OldLifeFixture.h"

namespace {

struct SoundCase {
  const char* what;
  std::int64_t flag;   // transfers running when the application leaves
  std::int64_t ended;  // the transfer kinds that end while it is away
  bool playsAway;      // after they ended
};

class OldBackgroundSound : public OldLifeFixture {
 protected:
  void TearDown() override {
    store()->stopBGM();
    ns::Bundle::setMainBundlePath("");
    OldLifeFixture::TearDown();
  }
};

TEST_F(OldBackgroundSound, PlaysWhileATransferRunsAndStopsWithTheLastOne) {
  const SoundCase cases[] = {{"no transfer", 0, 0, false},
                             {"the download ends away", 4, 4, false},
                             {"upload and backup end away", 3, 3, false},
                             {"the upload ends, the download goes on", 5, 1, true},
                             {"a download keeps running", 4, 0, true}};
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // The application package itself: it carries the silent sound.
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  // The kinds start and end one by one, as the old engines report them.
  const auto change = [](std::int64_t bits, std::int64_t sign) {
    for (std::int64_t bit : {1, 2, 4})
      if (bits & bit) store()->changeTransferFlag(sign * bit);
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    store()->setTransferFlag(0);
    change(c.flag, 1);
    ASSERT_EQ(store()->transferFlag(), static_cast<std::uint64_t>(c.flag));

    app().enterBackground();
    settle();
    std::shared_ptr<KMBackGroudMusicTool> tool = store()->bgmTool();
    auto player = tool ? tool->audioPlayer() : nullptr;
    auto statusTimer = tool ? tool->timer() : nullptr;
    if (c.flag == 0) {
      EXPECT_FALSE(tool) << "nothing runs: nothing plays";
    } else {
      ASSERT_TRUE(player);
      EXPECT_TRUE(player->isPlaying());
      EXPECT_EQ(player->numberOfLoops(), -1);
      EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryPlayback);
      EXPECT_EQ(media::AudioSession::sharedInstance().categoryOptions(),
                static_cast<unsigned long>(media::AudioSessionCategoryOptionMixWithOthers));
      ASSERT_TRUE(statusTimer) << "the old tool's status line runs";
      EXPECT_DOUBLE_EQ(statusTimer->timeInterval(), 1.0);
    }

    change(c.ended, -1);
    EXPECT_EQ(store()->bgmTool() != nullptr, c.playsAway);
    EXPECT_EQ(media::AudioPlayer::playingCount(), c.playsAway ? 1u : 0u);
    if (player) {
      EXPECT_EQ(player->isPlaying(), c.playsAway);
      EXPECT_EQ(statusTimer->isValid(), c.playsAway);
    }

    ns::Clock::advance(5);
    app().enterForeground();
    settle();
    EXPECT_FALSE(store()->bgmTool()) << "stopped and let go on the way back";
    EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
    if (statusTimer) {
      EXPECT_FALSE(statusTimer->isValid()) << "and its status line ends";
    }
  }
}

}  // namespace
