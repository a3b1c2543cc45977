// What both generations' local player tests check of the times a person
// reads: the total once the media tells its length, the target a sideways
// pan shows from a start that is not a whole second, and the elapsed time
// while the slider is held at a position that is not a whole second. Each
// generation gives its own rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "common/preview/LocalPlayerScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/uikit/Automation.h"
#include "tests/support/media/TestMedia.h"

namespace playertimes {

// Tiny pictures, one a second, the last at 4500 s: the kit tells 4500 s.
inline const corvane::test::TestMediaSpec kSeventyFiveMinutes{
    .seconds = 4501, .width = 16, .height = 16, .fps = 1, .segmentSeconds = 600};

struct Row {
  const char* what;
  corvane::test::TestMediaSpec media;
  const char* total;
  // The pan: from this playback time, this many points to the right.
  double panFrom, panBy;
  const char* panShows;
  // The slider held here, the player paused.
  float slideTo;
  const char* elapsed;
};

// Whether the screen shows the text in that label.
inline bool showsText(const std::shared_ptr<ui::View>& label, const std::string& text) {
  const auto all = ui::Automation::findAll(ui::ViewQuery::text(text));
  return std::find(all.begin(), all.end(), label) != all.end();
}

// The screen shown for the media; `play` moves the clock as a running
// program sees it. The screen is dismissed at the end.
inline void expectRow(const Row& row, const std::function<std::shared_ptr<LocalPlayerScreen>(const corvane::test::PlayMedia&)>& present,
                      const std::function<void(double)>& play) {
  SCOPED_TRACE(row.what);
  auto screen = present(corvane::test::testMedia(row.media));
  ASSERT_TRUE(screen && screen->mediaPlayer());
  auto player = screen->mediaPlayer();
  ns::RunLoop::main().runUntil(
      [&] { return player->playbackState() == media::MediaPlaybackState::Playing && player->duration() > 0; });
  SCOPED_TRACE(testing::Message() << "the media's duration " << player->duration());
  play(0.05);
  EXPECT_TRUE(showsText(screen->remainingTimeLabel(), row.total));

  player->setCurrentPlaybackTime(row.panFrom);
  play(0.05);
  const ui::Point start{screen->vlcView()->frame().width() / 4, 200};
  ui::Automation::drag(screen->vlcView(), {start, {start.x + row.panBy, start.y}});
  EXPECT_EQ(screen->timeChangeLabel()->text(), row.panShows);

  ui::Automation::tap(screen->startBtn());
  play(0.05);
  ASSERT_EQ(player->playbackState(), media::MediaPlaybackState::Paused);
  ui::Automation::slide(screen->sliderView(), row.slideTo);
  EXPECT_TRUE(showsText(screen->currentTimeLabel(), row.elapsed));
  EXPECT_TRUE(showsText(screen->remainingTimeLabel(), row.total));
  screen->dismissVLCView();
  ui::Automation::finishAnimations();
}

}  // namespace playertimes
