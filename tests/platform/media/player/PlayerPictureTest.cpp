// What a player shows: the frame at the play position (the test video's
// colour changes every second), placed as the layer's gravity or the kit's
// scaling mode says, and nothing before the first frame or after the end of
// the player.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/MediaPlayerKit.h"
#include "platform/media/Player.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Render.h"
#include "tests/platform/media/player/PlayFixture.h"
#include "tests/support/TempDir.h"

namespace {

struct Mean {
  double r = 0, g = 0, b = 0;
};

Mean meanOf(const ui::Image& image) {
  Mean m;
  const auto& px = image.pixels();
  const double n = static_cast<double>(px.size() / 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    m.r += px[i] / n;
    m.g += px[i + 1] / n;
    m.b += px[i + 2] / n;
  }
  return m;
}

double distance(const Mean& a, const Mean& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Pixels of a picture at points, 0 alpha where nothing was drawn.
double alphaAt(const ui::ImagePtr& image, double x, double y) {
  return image->colorAtPixel(static_cast<int>(x * image->scale()), static_cast<int>(y * image->scale())).alpha();
}

class PlayerPicture : public PlayFixture {
 protected:
  // Played from the file service until `seconds`, the whole video read.
  void start() {
    item = media::PlayerItem::playerItemWithURL(url(Form::FileService, clip));
    player = media::Player::playerWithPlayerItem(item);
    waitUntil([&] { return item->status() != media::PlayerItemStatus::Unknown; });
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
    waitUntil([&] { return !item->loadedTimeRanges().empty() && item->loadedTimeRanges()[0].end().seconds() >= 11.9; });
  }
  void seekTo(double seconds) {
    bool ended = false;
    player->seekToTime_completionHandler(media::Time::makeWithSeconds(seconds, 600), [&](bool) { ended = true; });
    waitUntil([&] { return ended; });
  }
  std::shared_ptr<media::PlayerItem> item;
  std::shared_ptr<media::Player> player;
};

TEST_F(PlayerPicture, TheItemShowsTheFrameAtThePlayPosition) {
  start();
  EXPECT_EQ(item->currentPicture(), nullptr) << "nothing is decoded before playing";
  player->play();
  play(0.55);
  auto first = item->currentPicture();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pixelWidth(), 64);
  EXPECT_EQ(first->pixelHeight(), 48);
  EXPECT_FALSE(first->hasAlpha());
  EXPECT_EQ(item->currentPicture(), first) << "the same frame is converted once";

  play(3);
  auto fourth = item->currentPicture();
  ASSERT_NE(fourth, nullptr);
  EXPECT_GT(distance(meanOf(*first), meanOf(*fourth)), 40) << "the colour of second 3 is not that of second 0";

  // Paused, the picture stays; back at the start it is the first second's.
  player->pause();
  play(2);
  EXPECT_EQ(item->currentPicture(), fourth);
  seekTo(0.5);
  player->play();
  play(0.1);
  auto again = item->currentPicture();
  ASSERT_NE(again, nullptr);
  EXPECT_LT(distance(meanOf(*first), meanOf(*again)), 8);
  EXPECT_GT(distance(meanOf(*fourth), meanOf(*again)), 40);
}

// The 4:3 picture in a 2:1 rectangle at the top of a square: kept inside,
// filling (cut at the rectangle), or stretched.
TEST_F(PlayerPicture, TheLayerPlacesThePictureAsItsGravitySays) {
  start();
  auto layer = media::PlayerLayer::playerLayerWithPlayer(player);
  auto drawn = [&] {
    ui::GraphicsContext context({200, 200}, false, 1);
    layer->drawInRect(context, {{0, 0}, {200, 100}});
    return context.makeImage();
  };
  EXPECT_EQ(alphaAt(drawn(), 100, 50), 0) << "nothing before the first frame";
  player->play();
  play(0.55);
  struct Case {
    const char* gravity;
    bool side;  // at (10, 50), outside the kept-inside picture
  };
  for (const Case& c : {Case{media::LayerVideoGravityResizeAspect, false},
                        Case{media::LayerVideoGravityResizeAspectFill, true},
                        Case{media::LayerVideoGravityResize, true}}) {
    SCOPED_TRACE(c.gravity);
    layer->setVideoGravity(c.gravity);
    auto image = drawn();
    EXPECT_EQ(alphaAt(image, 100, 50), 1);
    EXPECT_EQ(alphaAt(image, 40, 1), 1);
    EXPECT_EQ(alphaAt(image, 10, 50), c.side ? 1 : 0);
    EXPECT_EQ(alphaAt(image, 100, 130), 0) << "nothing beyond the rectangle";
  }
  layer->setVideoGravity(media::LayerVideoGravityResizeAspect);
  auto fitted = drawn()->croppedToRect({{34, 0}, {132, 100}});
  EXPECT_LT(distance(meanOf(*fitted), meanOf(*item->currentPicture())), 8);
}

TEST_F(PlayerPicture, TheKitsViewShowsItsPlayerAsTheScalingModeSaysUntilShutDown) {
  corvane::test::TempDir dir;
  std::ofstream(dir.file("clip.mp4"), std::ios::binary) << media().file;
  auto kit = media::MediaPlayer::playerWithContentURL_withOptions(ns::URL::fileURLWithPath(dir.file("clip.mp4")),
                                                                  media::MediaPlayerOptions::defaultOptions());
  kit->view()->setFrame({{0, 0}, {200, 100}});
  EXPECT_EQ(alphaAt(ui::renderView(*kit->view(), 1), 100, 50), 0);
  kit->prepareToPlay();
  waitUntil([&] { return kit->isPlaying(); });
  play(0.55);
  struct Case {
    media::MediaScalingMode mode;
    bool side;    // at (10, 50)
    bool corner;  // at (60, 10): inside the others, outside the picture at its own size
  };
  for (const Case& c : {Case{media::MediaScalingMode::AspectFit, false, true},
                        Case{media::MediaScalingMode::AspectFill, true, true},
                        Case{media::MediaScalingMode::Fill, true, true},
                        Case{media::MediaScalingMode::None, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    kit->setScalingMode(c.mode);
    auto image = ui::renderView(*kit->view(), 1);
    EXPECT_EQ(alphaAt(image, 100, 50), 1);
    EXPECT_EQ(alphaAt(image, 10, 50), c.side ? 1 : 0);
    EXPECT_EQ(alphaAt(image, 60, 10), c.corner ? 1 : 0);
  }
  kit->shutdown();
  EXPECT_EQ(alphaAt(ui::renderView(*kit->view(), 1), 100, 50), 0);
}

}  // namespace
