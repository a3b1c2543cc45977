// The platform's player on the engine: a video played from each of the
// local server's play addresses over real HTTP(S) on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Player.h"
#include "tests/platform/media/player/PlayFixture.h"

namespace {

using media::KeyValueStatus;
using media::PlayerItemStatus;
using media::PlayerTimeControlStatus;

struct FormCase {
  const char* name;
  PlayFixture::Form form;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class PlayerForms : public PlayFixture, public testing::WithParamInterface<FormCase> {};

// Loads the asset's tracks and answers their status.
KeyValueStatus loadTracks(const std::shared_ptr<media::URLAsset>& asset) {
  bool done = false;
  asset->loadValuesAsynchronouslyForKeys_completionHandler({media::AssetKeyTracks}, [&] { done = true; });
  ns::RunLoop::main().runUntil([&] { return done; });
  return asset->statusOfValueForKey_error(media::AssetKeyTracks);
}

TEST_P(PlayerForms, PlaysTheVideoAsTheClockRunsSeeksAndEnds) {
  auto asset = media::URLAsset::URLAssetWithURL_options(url(GetParam().form, clip));
  ASSERT_EQ(loadTracks(asset), KeyValueStatus::Loaded);
  ASSERT_EQ(asset->tracks().size(), 1u);
  EXPECT_EQ(asset->tracks()[0].mediaType, media::MediaTypeVideo);
  EXPECT_EQ(asset->tracks()[0].naturalSize.width, 64);
  EXPECT_EQ(asset->tracks()[0].naturalSize.height, 48);
  EXPECT_NEAR(asset->duration().seconds(), 12, 0.2);

  auto item = media::PlayerItem::playerItemWithAsset(asset);
  std::vector<std::string> changes;
  item->addObserver_forKeyPath(this, media::PlayerItemKeyStatus,
                               [&](const std::string& key, media::PlayerItem&) { changes.push_back(key); });
  item->addObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges,
                               [&](const std::string& key, media::PlayerItem&) { changes.push_back(key); });
  EXPECT_EQ(item->status(), PlayerItemStatus::Unknown);
  auto player = media::Player::playerWithPlayerItem(item);
  std::vector<double> ticks;
  auto token = player->addPeriodicTimeObserverForInterval_queue_usingBlock(
      media::Time::make(1, 1), ns::DispatchQueue::main(), [&](media::Time t) { ticks.push_back(t.seconds()); });
  int ends = 0;
  auto endObserver = ns::NotificationCenter::defaultCenter()->addObserverForName(
      media::PlayerItemDidPlayToEndTimeNotification, item.get(), nullptr, [&](const ns::Notification&) { ++ends; });

  waitUntil([&] { return item->status() != PlayerItemStatus::Unknown; });
  ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay) << (item->error() ? item->error()->localizedDescription() : "");
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(std::count(changes.begin(), changes.end(), media::PlayerItemKeyStatus), 1);
  EXPECT_GE(std::count(changes.begin(), changes.end(), media::PlayerItemKeyLoadedTimeRanges), 1);
  EXPECT_NEAR(item->duration().seconds(), 12, 0.2);
  // The engine reads ahead until it holds the whole short video.
  waitUntil([&] { return !item->loadedTimeRanges().empty() && item->loadedTimeRanges()[0].end().seconds() >= 11.9; });
  EXPECT_EQ(item->decodedVideoFrames(), 0u);
  EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::Paused);

  // Nothing moves without the clock; three seconds of it play three seconds.
  player->play();
  EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::Playing);
  play(3.1);
  EXPECT_NEAR(player->currentTime().seconds(), 3.1, 0.06);
  EXPECT_NEAR(static_cast<double>(item->decodedVideoFrames()), 31, 2);
  EXPECT_EQ(ticks, (std::vector<double>{0, 1, 2, 3}));

  // A pause holds the position and the decoding.
  player->pause();
  const auto decoded = item->decodedVideoFrames();
  play(2);
  EXPECT_NEAR(player->currentTime().seconds(), 3.1, 0.06);
  EXPECT_EQ(item->decodedVideoFrames(), decoded);

  // A seek ends once the media there is buffered; the buffered range starts there.
  bool finished = false, seekEnded = false;
  player->seekToTime_completionHandler(media::Time::make(9, 1), [&](bool f) {
    finished = f;
    seekEnded = true;
  });
  waitUntil([&] { return seekEnded; });
  EXPECT_TRUE(finished);
  EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 9.0);
  ASSERT_FALSE(item->loadedTimeRanges().empty());
  EXPECT_DOUBLE_EQ(item->loadedTimeRanges()[0].start.seconds(), 9.0);
  waitUntil([&] { return item->loadedTimeRanges()[0].end().seconds() >= 11.9; });

  // Played to the end: one notice, the player pauses at the end.
  player->play();
  play(4);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player->rate(), 0);
  EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::Paused);
  EXPECT_NEAR(player->currentTime().seconds(), 12, 0.2);
  // From 9 s on, the pictures came out (the decoder may hold back a last one
  // that repeats its predecessor).
  EXPECT_GE(item->decodedVideoFrames(), decoded + 29);
  play(2);
  EXPECT_EQ(ends, 1);

  // Every byte came through the URL loading, none by the decoding library's
  // own network code (which names itself in its requests).
  for (corvane::test::TestServer* s : {&server->vlsp(), &server->stream(), &server->streamTls()})
    for (const auto& r : s->requests()) EXPECT_NE(r.header("User-Agent").rfind("Lavf", 0), 0u) << r.target;

  player->removeTimeObserver(token);
  EXPECT_THROW(player->removeTimeObserver(token), std::invalid_argument);
  ns::NotificationCenter::defaultCenter()->removeObserver(endObserver);
  item->removeObserver_forKeyPath(this, media::PlayerItemKeyStatus);
  EXPECT_THROW(item->removeObserver_forKeyPath(this, media::PlayerItemKeyStatus), std::invalid_argument);
  item->removeObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges);
}

INSTANTIATE_TEST_SUITE_P(Addresses, PlayerForms,
                         testing::Values(FormCase{"FileService", PlayFixture::Form::FileService},
                                         FormCase{"StreamingHost", PlayFixture::Form::StreamingHost},
                                         FormCase{"StreamingHostTls", PlayFixture::Form::StreamingHostTls},
                                         FormCase{"HLS", PlayFixture::Form::HLS}),
                         [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class LongVideo : public PlayFixture {};

// A video longer than what one range request brings is read in ranges: its
// start, its index at the end, and after a seek from near the new position.
TEST_F(LongVideo, IsReadInByteRangesAndASeekReadsFromThere) {
  const corvane::test::PlayMedia& longMedia = corvane::test::testMedia({.seconds = 130});
  ASSERT_GT(longMedia.file.size(), 3u * 256 * 1024);
  const std::string docid = server->organisation().addFile(library, "long.mp4", longMedia.file).docid;
  server->setPlayMedia(docid, longMedia);

  auto item = media::PlayerItem::playerItemWithURL(url(Form::FileService, docid));
  auto player = media::Player::playerWithPlayerItem(item);
  waitUntil([&] { return item->status() == media::PlayerItemStatus::ReadyToPlay; });
  EXPECT_NEAR(item->duration().seconds(), 130, 0.2);
  // Reading ahead stops short of the whole video.
  waitUntil([&] { return !item->loadedTimeRanges().empty() && item->loadedTimeRanges()[0].end().seconds() >= 30; });
  ns::RunLoop::main().drain();
  EXPECT_LT(item->loadedTimeRanges()[0].end().seconds(), 60);

  auto ranges = [&] {
    std::vector<std::pair<long long, long long>> out;
    for (const auto& r : server->vlsp().requestsFor("/file", "play")) {
      long long a = -1, b = -1;
      EXPECT_EQ(std::sscanf(r.header("Range").c_str(), "bytes=%lld-%lld", &a, &b), 2) << r.header("Range");
      out.emplace_back(a, b);
    }
    return out;
  };
  auto before = ranges();
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ(before.front().first, 0);
  const long long size = static_cast<long long>(longMedia.file.size());
  // The index at the end was asked for.
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](auto r) { return r.first > size / 2; }));

  server->vlsp().clearRequests();
  bool seeked = false;
  player->seekToTime_completionHandler(media::Time::makeWithSeconds(125.7, 600), [&](bool f) { seeked = f; });
  waitUntil([&] { return seeked; });
  EXPECT_NEAR(player->currentTime().seconds(), 125.7, 0.01);
  auto after = ranges();
  ASSERT_FALSE(after.empty());
  // The seek read from within the video's last seconds, not from its start.
  EXPECT_GT(after.front().first, size * 9 / 10 - 256 * 1024);
  player->play();
  play(5);
  EXPECT_NEAR(player->currentTime().seconds(), 130, 0.2);
  EXPECT_EQ(player->rate(), 0);
}

// A server that ignores the ranges asked and answers the whole video: the
// answer cut at the range's end, the whole is asked for once and kept, and
// the video plays to its end.
TEST_F(LongVideo, AServerThatIgnoresRangesIsAskedTheWholeOnce) {
  const corvane::test::PlayMedia& longMedia = corvane::test::testMedia({.seconds = 130});
  ASSERT_GT(longMedia.file.size(), 3u * 256 * 1024);
  const std::string docid = server->organisation().addFile(library, "whole.mp4", longMedia.file).docid;
  server->setPlayMedia(docid, longMedia);
  server->vlsp().on("/file", "play", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.bytes(longMedia.file, "video/mp4");
  });

  auto item = media::PlayerItem::playerItemWithURL(url(Form::FileService, docid));
  auto player = media::Player::playerWithPlayerItem(item);
  waitUntil([&] {
    return item->status() == media::PlayerItemStatus::ReadyToPlay || item->status() == media::PlayerItemStatus::Failed;
  });
  ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
  EXPECT_NEAR(item->duration().seconds(), 130, 0.2);
  const auto asked = server->vlsp().requestsFor("/file", "play");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].header("Range"), "bytes=0-" + std::to_string(256 * 1024 - 1));
  EXPECT_EQ(asked[1].header("Range"), "") << "the whole, once";
  player->seekToTime_completionHandler(media::Time::makeWithSeconds(125.7, 600), [](bool) {});
  player->play();
  play(10);
  EXPECT_NEAR(player->currentTime().seconds(), 130, 0.2);
  EXPECT_EQ(server->vlsp().requestsFor("/file", "play").size(), 2u);
}

// A read-ahead that waits on the server: playing stops at the end of what
// arrived and goes on when more comes.
TEST_F(LongVideo, WaitsAtTheEndOfTheBufferUntilMoreArrives) {
  const corvane::test::PlayMedia& longMedia = corvane::test::testMedia({.seconds = 130});
  const std::string docid = server->organisation().addFile(library, "long.mp4", longMedia.file).docid;
  server->setPlayMedia(docid, longMedia);
  auto item = media::PlayerItem::playerItemWithURL(url(Form::StreamingHost, docid));
  auto player = media::Player::playerWithPlayerItem(item);
  auto layer = media::PlayerLayer::playerLayerWithPlayer(player);
  waitUntil([&] { return item->status() == media::PlayerItemStatus::ReadyToPlay; });
  EXPECT_FALSE(layer->isReadyForDisplay());
  auto hold = server->stream().hold("/file", "play");
  // Playing on, the read-ahead asks for the next range, which waits.
  player->play();
  play(5);
  EXPECT_TRUE(layer->isReadyForDisplay());
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  ns::RunLoop::main().drain();
  const double arrived = item->loadedTimeRanges().at(0).end().seconds();
  ASSERT_GT(arrived, 6);
  ASSERT_LT(arrived, 60);
  play(arrived - 5 + 2);
  EXPECT_NEAR(player->currentTime().seconds(), arrived, 1e-6);
  EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
  EXPECT_TRUE(item->isPlaybackBufferEmpty());
  EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());

  hold.release();
  waitUntil([&] { return player->timeControlStatus() == PlayerTimeControlStatus::Playing; });
  EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
  play(1);
  EXPECT_NEAR(player->currentTime().seconds(), arrived + 1, 0.06);
  layer->setPlayer(nullptr);
  EXPECT_FALSE(layer->isReadyForDisplay());
}

// On a slow network items buffer long before they are ready: the buffered
// range changes many times while the item is not ready yet.
TEST_F(LongVideo, OnASlowNetworkTheBufferGrowsLongBeforeTheItemIsReady) {
  const corvane::test::PlayMedia& longMedia = corvane::test::testMedia({.seconds = 130});
  const std::string docid = server->organisation().addFile(library, "long.mp4", longMedia.file).docid;
  server->setPlayMedia(docid, longMedia);
  media::PlayerItem::setDefaultPreferredForwardBufferDuration(60);
  auto item = media::PlayerItem::playerItemWithURL(url(Form::FileService, docid));
  media::PlayerItem::setDefaultPreferredForwardBufferDuration(0);
  EXPECT_EQ(item->preferredForwardBufferDuration(), 60);
  int changesWhileNotReady = 0;
  double bufferedWhenReady = 0;
  item->addObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges, [&](const std::string&, media::PlayerItem& i) {
    if (i.status() != media::PlayerItemStatus::ReadyToPlay) ++changesWhileNotReady;
  });
  item->addObserver_forKeyPath(this, media::PlayerItemKeyStatus, [&](const std::string&, media::PlayerItem& i) {
    bufferedWhenReady = i.loadedTimeRanges().at(0).end().seconds();
  });
  auto player = media::Player::playerWithPlayerItem(item);
  waitUntil([&] { return item->status() == media::PlayerItemStatus::ReadyToPlay; });
  EXPECT_GE(changesWhileNotReady, 30);
  EXPECT_GE(bufferedWhenReady, 60);
  // A new item goes by the engine's own choice again.
  auto quick = media::PlayerItem::playerItemWithURL(url(Form::FileService, docid));
  EXPECT_EQ(quick->preferredForwardBufferDuration(), 0);
  item->removeObserver_forKeyPath(this, media::PlayerItemKeyLoadedTimeRanges);
  item->removeObserver_forKeyPath(this, media::PlayerItemKeyStatus);
}

TEST_F(LongVideo, ATlsHostTheDeviceDoesNotTrustPlaysNothing) {
  sec::TrustStore::shared().removeAnchor(*ca);
  auto asset = media::URLAsset::URLAssetWithURL_options(url(Form::StreamingHostTls, clip));
  bool done = false;
  asset->loadValuesAsynchronouslyForKeys_completionHandler({media::AssetKeyTracks}, [&] { done = true; });
  waitUntil([&] { return done; });
  ns::ErrorPtr error;
  EXPECT_EQ(asset->statusOfValueForKey_error(media::AssetKeyTracks, &error), KeyValueStatus::Failed);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), "NSURLErrorDomain");
  // Nothing was answered: the trust decision came before any request.
  EXPECT_EQ(server->streamTls().requestCount(), 0u);
  sec::TrustStore::shared().importAnchor(*ca);
}

// Sound alone and sound with pictures, whole and as a playlist: every
// track is found and decoded as the clock runs.
TEST_F(LongVideo, SoundPlaysAloneAndWithPictures) {
  struct Case {
    const char* what;
    bool video;
    Form form;
  } cases[] = {{"a song", false, Form::FileService},
               {"a song as a playlist", false, Form::HLS},
               {"a video with sound", true, Form::FileService},
               {"a video with sound as a playlist", true, Form::HLS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const corvane::test::PlayMedia& m = corvane::test::testMedia({.seconds = 6, .video = c.video, .audio = true});
    const std::string docid = server->organisation().addFile(library, std::string(c.what) + ".mp4", m.file).docid;
    server->setPlayMedia(docid, m);
    auto asset = media::URLAsset::URLAssetWithURL_options(url(c.form, docid));
    auto item = media::PlayerItem::playerItemWithAsset(asset);
    auto player = media::Player::playerWithPlayerItem(item);
    waitUntil([&] { return item->status() != media::PlayerItemStatus::Unknown; });
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(asset->tracksWithMediaType(media::MediaTypeAudio).size(), 1u);
    EXPECT_EQ(asset->tracksWithMediaType(media::MediaTypeVideo).size(), c.video ? 1u : 0u);
    waitUntil([&] { return item->loadedTimeRanges().at(0).end().seconds() >= 5.9; });
    player->play();
    play(3);
    // 22050 samples a second in frames of 1024.
    EXPECT_NEAR(static_cast<double>(item->decodedAudioFrames()), 3 * 22050.0 / 1024, 3);
    EXPECT_NEAR(static_cast<double>(item->decodedVideoFrames()), c.video ? 30 : 0, 2);
    play(4);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_NEAR(player->currentTime().seconds(), 6, 0.1);
  }
}

// One player for one item after another, as a rendition switch does: the
// old item stops where it was, the new one plays at the player's rate.
TEST_F(LongVideo, APlayerGoesOnWithTheItemThatReplacesItsOwn) {
  auto first = media::PlayerItem::playerItemWithURL(url(Form::FileService, clip));
  auto player = media::Player::playerWithPlayerItem(first);
  std::vector<double> ticks;
  auto token = player->addPeriodicTimeObserverForInterval_queue_usingBlock(
      media::Time::make(1, 1), ns::DispatchQueue::main(), [&](media::Time t) { ticks.push_back(t.seconds()); });
  player->play();
  waitUntil([&] { return player->timeControlStatus() == PlayerTimeControlStatus::Playing; });
  play(2);
  const auto firstFrames = first->decodedVideoFrames();
  EXPECT_GT(firstFrames, 15u);

  auto second = media::PlayerItem::playerItemWithURL(url(Form::HLS, clip));
  player->replaceCurrentItemWithPlayerItem(second);
  EXPECT_EQ(player->currentItem(), second);
  EXPECT_EQ(player->rate(), 1);
  EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
  waitUntil([&] { return player->timeControlStatus() == PlayerTimeControlStatus::Playing; });
  // Decoding shares the engine's queue with reading: it catches up once
  // what is read ahead has arrived.
  waitUntil([&] { return second->loadedTimeRanges().at(0).end().seconds() >= 11.9; });
  ticks.clear();
  play(2);
  EXPECT_NEAR(player->currentTime().seconds(), 2, 0.06);
  EXPECT_EQ(ticks, (std::vector<double>{1, 2}));
  EXPECT_NEAR(first->currentTime().seconds(), 2, 0.06);
  EXPECT_EQ(first->decodedVideoFrames(), firstFrames);
  EXPECT_GT(second->decodedVideoFrames(), 15u);

  // Without an item the player waits, and nothing moves.
  player->replaceCurrentItemWithPlayerItem(nullptr);
  EXPECT_EQ(player->currentTime().seconds(), 0);
  EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
  const auto secondFrames = second->decodedVideoFrames();
  play(1);
  EXPECT_EQ(second->decodedVideoFrames(), secondFrames);
  player->removeTimeObserver(token);
}

TEST(AudioSessionInterruption, IsPostedAndEndsTheSessionsActivity) {
  auto& session = media::AudioSession::sharedInstance();
  session.setActive_error(true);
  std::vector<long long> types;
  auto token = ns::NotificationCenter::defaultCenter()->addObserverForName(
      media::AudioSessionInterruptionNotification, nullptr, nullptr, [&](const ns::Notification& n) {
        types.push_back(n.userInfo.get(media::AudioSessionInterruptionTypeKey).integerValue());
      });
  session.interrupt(media::AudioSessionInterruptionType::Began);
  EXPECT_FALSE(session.isActive());
  session.interrupt(media::AudioSessionInterruptionType::Ended);
  EXPECT_FALSE(session.isActive());
  EXPECT_EQ(types, (std::vector<long long>{1, 0}));
  ns::NotificationCenter::defaultCenter()->removeObserver(token);
}

}  // namespace
