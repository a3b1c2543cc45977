// What the player does with media it cannot play: an address the server
// refuses, a document that is not media, a file that is not one.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/media/Player.h"
#include "tests/platform/media/player/PlayFixture.h"
#include "tests/support/TempDir.h"

namespace {

using media::KeyValueStatus;
using media::PlayerItemStatus;

// Runs media that cannot play through an asset, an item and a player, and checks that each layer
// reports the failure the same way. The helper loads the asset's tracks, builds an item and a
// player on that same asset, and returns the track status with the item's final status. Three
// tests feed it different addresses; the cancellation test drives an asset directly, because it
// has to step in while the request is under way.
class PlayFailures : public PlayFixture {
 protected:
  // The asset's "tracks" after loading, and the item's status once it ended.
  std::pair<KeyValueStatus, PlayerItemStatus> outcome(const ns::URL& address, ns::ErrorPtr* error) {
    auto asset = media::URLAsset::URLAssetWithURL_options(address);
    bool done = false;
    // The handler writes to a local by reference, so the wait below must see it run before this
    // function can return.
    asset->loadValuesAsynchronouslyForKeys_completionHandler({media::AssetKeyTracks}, [&] { done = true; });
    waitUntil([&] { return done; });
    const KeyValueStatus tracks = asset->statusOfValueForKey_error(media::AssetKeyTracks, error);
    EXPECT_TRUE(asset->tracks().empty());
    auto item = media::PlayerItem::playerItemWithAsset(asset);
    int statusChanges = 0;
    // Registered before a player exists, so the change from Unknown cannot be missed.
    item->addObserver_forKeyPath(this, media::PlayerItemKeyStatus,
                                 [&](const std::string&, media::PlayerItem&) { ++statusChanges; });
    auto player = media::Player::playerWithPlayerItem(item);
    player->play();
    waitUntil([&] { return item->status() != PlayerItemStatus::Unknown; });
    // One change means the item went straight from Unknown to its final status, with no
    // ReadyToPlay in between.
    EXPECT_EQ(statusChanges, 1);
    EXPECT_TRUE(item->error());
    // play() was asked for but cannot be honoured: the player reports waiting, not Playing or
    // Paused.
    EXPECT_EQ(player->timeControlStatus(), media::PlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
    // Two seconds of clock would move a working player; here the position stays at 0 and no frame
    // is decoded.
    play(2);
    EXPECT_EQ(player->currentTime().seconds(), 0);
    EXPECT_EQ(item->decodedVideoFrames(), 0u);
    // The observer refers to a local counter, so it has to go before the function returns.
    item->removeObserver_forKeyPath(this, media::PlayerItemKeyStatus);
    return {tracks, item->status()};
  }
};

TEST_F(PlayFailures, TracksFailToLoadWhenTheServerRefusesOrTheMediaIsBroken) {
  const std::string notes = server->organisation().addFile(library, "notes.txt", "not a video at all\n").docid;
  const std::string broken =
      server->organisation().addFile(library, "broken.mp4", corvane::test::corruptedMedia(media())).docid;
  PlayAddress::Session stranger = session;
  // Only the token differs from the valid session, so the clip and the address form cannot be the
  // reason for the refusal.
  stranger.tokenID = "not-a-token";
  struct Case {
    const char* what;
    std::string address;
  } cases[] = {
      {"a token the server does not know", PlayAddress::currentForm(stranger, clip, false)},
      {"a document that is gone", address(Form::FileService, library + "/00000000000000000000000000000000")},
      {"a text document", address(Form::StreamingHost, notes)},
      {"a corrupt video", address(Form::FileService, broken)},
      {"a playlist of a document without one", address(Form::HLS, notes)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ns::ErrorPtr error;
    auto [tracks, status] = outcome(*ns::URL::URLWithString(c.address), &error);
    EXPECT_EQ(tracks, KeyValueStatus::Failed);
    EXPECT_TRUE(error);
    EXPECT_EQ(status, PlayerItemStatus::Failed);
  }
}

TEST_F(PlayFailures, ALocalFileThatIsNoVideoFails) {
  corvane::test::TempDir dir;
  std::ofstream(dir.file("broken.mp4"), std::ios::binary) << corvane::test::corruptedMedia(media());
  // The second name is never written, so the loop covers a damaged file and an absent one.
  for (const std::string name : {"broken.mp4", "missing.mp4"}) {
    SCOPED_TRACE(name);
    ns::ErrorPtr error;
    auto [tracks, status] = outcome(ns::URL::fileURLWithPath(dir.file(name)), &error);
    EXPECT_EQ(tracks, KeyValueStatus::Failed);
    EXPECT_EQ(status, PlayerItemStatus::Failed);
  }
}

// A playlist from the network names only network segments: one that points
// into the device's files is not read.
TEST_F(PlayFailures, APlaylistCannotReachTheDevicesFiles) {
  corvane::test::TempDir dir;
  // The segment exists and holds good media, so neither a missing file nor bad bytes can explain
  // the failure.
  std::ofstream(dir.file("0.ts"), std::ios::binary) << media().segments[0].bytes;
  server->stream().on("/file", "play", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\n" + ns::URL::fileURLWithPath(dir.file("0.ts")).absoluteString() +
                 "\n#EXT-X-ENDLIST\n",
             "application/vnd.apple.mpegurl");
  });
  ns::ErrorPtr error;
  auto [tracks, status] = outcome(url(Form::HLS, clip), &error);
  EXPECT_EQ(tracks, KeyValueStatus::Failed);
  EXPECT_EQ(status, PlayerItemStatus::Failed);
}

TEST_F(PlayFailures, ACancelledLoadEndsCancelled) {
  // Taken before the load starts, so that its first request is caught.
  corvane::test::TestServer::Hold hold = server->vlsp().hold("/file", "play");
  auto asset = media::URLAsset::URLAssetWithURL_options(url(Form::FileService, clip));
  int handlers = 0;
  asset->loadValuesAsynchronouslyForKeys_completionHandler({media::AssetKeyTracks}, [&] { ++handlers; });
  // Cancelling before the request has reached the server would test a load that never got going.
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  asset->cancelLoading();
  // The handler has to run while the server still holds its answer.
  waitUntil([&] { return handlers > 0; });
  EXPECT_EQ(asset->statusOfValueForKey_error(media::AssetKeyTracks), KeyValueStatus::Cancelled);
  hold.release();
  ns::RunLoop::main().drain();
  // The late answer has had its chance to arrive by now, and must not call the handler a second
  // time.
  EXPECT_EQ(handlers, 1);
}

}  // namespace
