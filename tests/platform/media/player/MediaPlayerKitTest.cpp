// The media-player kit on the engine: its states, notifications, duration
// and current time for a local file, an online address and a corrupt file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayerKit.h"
#include "tests/platform/media/player/PlayFixture.h"
#include "tests/support/TempDir.h"

namespace {

using media::MediaPlaybackState;

// What the kit posted for one player, in order.
struct Heard {
  // Passing the player as the object limits the observers to its own notifications. The handlers
  // hold this object's address, so it must not be copied or moved while they are registered.
  explicit Heard(const std::shared_ptr<media::MediaPlayer>& p) : player(p) {
    for (const char* name : {media::MediaPlayerLoadStateDidChangeNotification, media::MediaPlayerPlaybackDidFinishNotification,
                             media::MediaPlayerIsPreparedToPlayDidChangeNotification,
                             media::MediaPlayerPlaybackStateDidChangeNotification}) {
      tokens.push_back(ns::NotificationCenter::defaultCenter()->addObserverForName(
          name, p.get(), nullptr, [this](const ns::Notification& n) {
            // A line is the name alone or the name and a number, such as a load state's name
            // followed by " 3". Playback and load states are read from the player when the handler
            // runs, while the finish reason comes from the notification itself.
            std::string line = n.name;
            if (n.name == media::MediaPlayerPlaybackStateDidChangeNotification)
              line += " " + std::to_string(static_cast<int>(player->playbackState()));
            if (n.name == media::MediaPlayerLoadStateDidChangeNotification)
              line += " " + std::to_string(player->loadState());
            if (n.name == media::MediaPlayerPlaybackDidFinishNotification)
              line += " " + std::to_string(n.userInfo.get(media::MediaPlayerPlaybackDidFinishReasonUserInfoKey).integerValue());
            lines.push_back(line);
          }));
    }
  }
  // The observers are removed before the members go, so no handler can write to lines that no
  // longer exist.
  ~Heard() {
    for (auto& t : tokens) ns::NotificationCenter::defaultCenter()->removeObserver(t);
  }
  // Hands over the lines and leaves the list empty, so each check sees only what was posted since
  // the last take.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
  std::shared_ptr<media::MediaPlayer> player;
  std::vector<std::shared_ptr<ns::NotificationObserver>> tokens;
  std::vector<std::string> lines;
};

// Builds the same text as the handler in Heard; the two formats must change together.
std::string state(MediaPlaybackState s) {
  return std::string(media::MediaPlayerPlaybackStateDidChangeNotification) + " " + std::to_string(static_cast<int>(s));
}
const std::string kPrepared = media::MediaPlayerIsPreparedToPlayDidChangeNotification;
const std::string kPlayable = std::string(media::MediaPlayerLoadStateDidChangeNotification) + " 3";
std::string finished(media::MediaFinishReason r) {
  return std::string(media::MediaPlayerPlaybackDidFinishNotification) + " " + std::to_string(static_cast<int>(r));
}

class MediaPlayerKit : public PlayFixture {
 protected:
  // The stream is closed at the end of its statement, so the whole clip is written before a player
  // opens the address.
  ns::URL localClip() {
    std::ofstream(dir.file("clip.mp4"), std::ios::binary) << media().file;
    return ns::URL::fileURLWithPath(dir.file("clip.mp4"));
  }
  corvane::test::TempDir dir;
};

TEST_F(MediaPlayerKit, PlaysALocalFileThroughItsStates) {
  auto player = media::MediaPlayer::playerWithContentURL_withOptions(localClip(),
                                                                     media::MediaPlayerOptions::defaultOptions());
  // Listening starts before prepareToPlay, so the first notification cannot be missed.
  Heard heard(player);
  EXPECT_EQ(player->playbackState(), MediaPlaybackState::Stopped);
  EXPECT_EQ(player->duration(), 0);
  player->prepareToPlay();
  EXPECT_FALSE(player->isPlaying());
  // Prepared, then auto-play starts it.
  waitUntil([&] { return player->isPlaying(); });
  // The order is part of the check: prepared, then playable, then playing.
  EXPECT_EQ(heard.take(), (std::vector<std::string>{kPrepared, kPlayable, state(MediaPlaybackState::Playing)}));
  EXPECT_NEAR(player->duration(), 12, 0.2);
  EXPECT_EQ(player->currentPlaybackTime(), 0);

  play(2);
  EXPECT_NEAR(player->currentPlaybackTime(), 2, 0.06);
  EXPECT_GT(player->decodedVideoFrames(), 15u);

  // playingAtOnce is what the player says straight after the call, playingAfter what it says once
  // the main run loop has been drained. Pause takes effect immediately, but play shows only after
  // the drain.
  struct Step {
    const char* what;
    void (*act)(media::MediaPlayer&);
    MediaPlaybackState state;
    bool playingAtOnce, playingAfter;
  } steps[] = {
      {"pause", [](media::MediaPlayer& p) { p.pause(); }, MediaPlaybackState::Paused, false, false},
      {"play", [](media::MediaPlayer& p) { p.play(); }, MediaPlaybackState::Playing, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*player);
    EXPECT_EQ(player->isPlaying(), s.playingAtOnce);
    ns::RunLoop::main().drain();
    EXPECT_EQ(player->isPlaying(), s.playingAfter);
    EXPECT_EQ(player->playbackState(), s.state);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{state(s.state)}));
  }
  // A call takes the sound: interrupted, and its end does not resume.
  media::AudioSession::sharedInstance().interrupt(media::AudioSessionInterruptionType::Began);
  // No drain comes before this check: the interruption must change the state within the call.
  EXPECT_EQ(player->playbackState(), MediaPlaybackState::Interrupted);
  EXPECT_FALSE(player->isPlaying());
  media::AudioSession::sharedInstance().interrupt(media::AudioSessionInterruptionType::Ended);
  // Only one line is expected for both calls, so the end of the interruption posts nothing.
  EXPECT_EQ(heard.take(), (std::vector<std::string>{state(MediaPlaybackState::Interrupted)}));
  const double interruptedAt = player->currentPlaybackTime();
  play(1);
  // The comparison is exact because the time must not move at all; only the explicit play below
  // starts the player again.
  EXPECT_EQ(player->currentPlaybackTime(), interruptedAt);
  player->play();
  ns::RunLoop::main().drain();
  EXPECT_EQ(heard.take(), (std::vector<std::string>{state(MediaPlaybackState::Playing)}));
  // A paused player's time stands still.
  player->pause();
  const double at = player->currentPlaybackTime();
  play(1);
  EXPECT_EQ(player->currentPlaybackTime(), at);
  player->play();
  ns::RunLoop::main().drain();
  // Throws away the lines of the pause and the play, so the check at the end of the clip starts
  // from an empty list.
  heard.take();

  // Seeking by the current time, then to the end: stopped, reason "ended".
  player->setCurrentPlaybackTime(10);
  // The new time is readable at once, before the engine has played anything from there.
  EXPECT_EQ(player->currentPlaybackTime(), 10);
  // Waits until nearly all the rest is loaded, so that the next step can run over the end without
  // stopping for data.
  waitUntil([&] { return player->playableDuration() > 11; });
  // From 10, three more seconds would reach 13, past the clip's end at about 12. The time
  // therefore stops at the duration.
  play(3);
  EXPECT_EQ(player->playbackState(), MediaPlaybackState::Stopped);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(player->currentPlaybackTime(), player->duration(), 1e-6);
  EXPECT_EQ(heard.take(), (std::vector<std::string>{state(MediaPlaybackState::Stopped),
                                                    finished(media::MediaFinishReason::PlaybackEnded)}));
  // Played again after its end it starts from the beginning.
  player->play();
  ns::RunLoop::main().drain();
  EXPECT_TRUE(player->isPlaying());
  play(1);
  EXPECT_NEAR(player->currentPlaybackTime(), 1, 0.06);

  // Stop, then shut down: nothing plays or is posted any more.
  heard.take();
  // A stop by the caller posts its two lines within the call, with no drain needed. They differ
  // from those at the clip's end only in the reason.
  player->stop();
  EXPECT_EQ(player->playbackState(), MediaPlaybackState::Stopped);
  EXPECT_EQ(heard.take(), (std::vector<std::string>{state(MediaPlaybackState::Stopped),
                                                    finished(media::MediaFinishReason::UserExited)}));
  // After this even play has no effect, and the list stays empty although time is given for
  // something to be posted.
  player->shutdown();
  player->play();
  play(1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(heard.take().empty());
}

TEST_F(MediaPlayerKit, PlaysAnOnlineAddressAndStallsNowhere) {
  auto player = media::MediaPlayer::playerWithContentURL_withOptions(url(Form::HLS, clip),
                                                                     media::MediaPlayerOptions::defaultOptions());
  // Set before preparing, so that preparation ends without a start; the expected lines below are
  // those of the local file without the playing state.
  player->setShouldAutoplay(false);
  Heard heard(player);
  player->prepareToPlay();
  waitUntil([&] { return player->isPreparedToPlay(); });
  // Gives a start that might be queued the chance to run; without it the check that nothing plays
  // would prove little.
  ns::RunLoop::main().drain();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(heard.take(), (std::vector<std::string>{kPrepared, kPlayable}));
  player->play();
  waitUntil([&] { return player->isPlaying(); });
  // Nearly the whole clip of 12 seconds must be loaded first, so the time reached below does not
  // depend on how fast the segments arrive.
  waitUntil([&] { return player->playableDuration() >= 11.9; });
  play(2.5);
  EXPECT_NEAR(player->currentPlaybackTime(), 2.5, 0.06);
}

TEST_F(MediaPlayerKit, ACorruptFileStopsWithAPlaybackErrorAndNoDuration) {
  std::ofstream(dir.file("broken.mp4"), std::ios::binary) << corvane::test::corruptedMedia(media());
  auto player = media::MediaPlayer::playerWithContentURL_withOptions(ns::URL::fileURLWithPath(dir.file("broken.mp4")),
                                                                     media::MediaPlayerOptions::defaultOptions());
  Heard heard(player);
  player->prepareToPlay();
  // This ends at the first line heard. The drain after it lets the others arrive, so that the full
  // list is compared.
  waitUntil([&] { return !heard.lines.empty(); });
  ns::RunLoop::main().drain();
  // Neither the prepared nor the playable line may appear: the player goes straight to stopped and
  // then gives the error as its reason.
  EXPECT_EQ(heard.take(), (std::vector<std::string>{state(MediaPlaybackState::Stopped),
                                                    finished(media::MediaFinishReason::PlaybackError)}));
  EXPECT_FALSE(player->isPreparedToPlay());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_LT(player->duration(), 1);
  EXPECT_EQ(player->currentPlaybackTime(), 0);
}

TEST(MediaPlayerKitSettings, KeepsItsLogSettingsAndFindsItsDecoder) {
  // The log settings belong to the class, so they stay changed for whatever runs later in this
  // process.
  media::MediaPlayer::setLogReport(false);
  media::MediaPlayer::setLogLevel(media::MediaLogLevel::Info);
  EXPECT_FALSE(media::MediaPlayer::logReport());
  EXPECT_EQ(media::MediaPlayer::logLevel(), media::MediaLogLevel::Info);
  EXPECT_TRUE(media::MediaPlayer::checkIfDecoderVersionMatch(true));
  auto options = media::MediaPlayerOptions::defaultOptions();
  // An option is found by name and category together: 5 is stored for Player, and the same name
  // under Codec still answers -1, the value for an option not set.
  options.setOptionIntValue_forKey_ofCategory(5, "framedrop", media::MediaPlayerOptions::Category::Player);
  EXPECT_EQ(options.intValue("framedrop", media::MediaPlayerOptions::Category::Player), 5);
  EXPECT_EQ(options.intValue("framedrop", media::MediaPlayerOptions::Category::Codec), -1);
}

}  // namespace
