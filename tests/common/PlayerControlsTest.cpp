// The players' shared control arithmetic: time texts at each boundary, the
// fall-back at exactly the limit and only once, how drags decide and what
// they ask for, and the position a rendition change keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/preview/PlayerControls.h"

namespace {

TEST(PlayerControls, TimeTextsAtEachBoundary) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "00:00"},     {9, "00:09"},       {59, "00:59"},       {60, "01:00"},          {125, "02:05"},
      {3599, "59:59"}, {3600, "01:00:00"}, {36125, "10:02:05"}, {359999, "99:59:59"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(player::timeText(seconds), text) << seconds;
}

TEST(PlayerControls, TheFallBackComesAtExactlyTheLimitOnceForAnOriginalNotYetReady) {
  EXPECT_EQ(player::fallBackLimit(false), 7);
  EXPECT_EQ(player::fallBackLimit(true), 30);
  struct Case {
    const char* what;
    int limit;
    bool ready, sd;
    int firesAt;  // 0: never
  } cases[] = {
      {"original, not ready", 7, false, false, 7},
      {"cloud edition", 30, false, false, 30},
      {"ready", 7, true, false, 0},
      {"SD loaded", 7, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player::FallBackCounter counter(c.limit);
    int fired = 0, firstAt = 0;
    for (int change = 1; change <= 3 * c.limit; ++change) {
      if (counter.changeSeen(c.ready, c.sd)) {
        ++fired;
        if (!firstAt) firstAt = change;
      }
    }
    EXPECT_EQ(fired, c.firesAt ? 1 : 0);
    EXPECT_EQ(firstAt, c.firesAt);
    // A new item counts afresh.
    counter.reset();
    for (int change = 1; change < c.limit; ++change) EXPECT_FALSE(counter.changeSeen(false, false));
    EXPECT_TRUE(counter.changeSeen(false, false));
  }
}

TEST(PlayerControls, ADragIsDecidedAtThirtyPointsSidewaysFirst) {
  using D = player::DragDirection;
  struct Case {
    D current;
    double dx, dy;
    D decided;
  } cases[] = {
      {D::Undecided, 29, 29, D::Undecided},  {D::Undecided, -29, -29, D::Undecided},
      {D::Undecided, 30, 40, D::Sideways},   {D::Undecided, 40, 40, D::Sideways},
      {D::Undecided, -30, 0, D::Sideways},   {D::Undecided, 0, 30, D::Upright},
      {D::Undecided, 10, -30, D::Upright},   {D::Upright, 200, 0, D::Upright},
      {D::Sideways, 0, 300, D::Sideways},
  };
  for (const Case& c : cases)
    EXPECT_EQ(player::decideDrag(c.current, c.dx, c.dy), c.decided) << c.dx << "," << c.dy;
  EXPECT_EQ(static_cast<unsigned>(D::Sideways), 0u);
  EXPECT_EQ(static_cast<unsigned>(D::Upright), 1u);
  EXPECT_EQ(static_cast<unsigned>(D::Undecided), 2u);
}

TEST(PlayerControls, UprightDragsCoverTheRangeInThreeHundredPoints) {
  // The middle belongs to the brightness.
  EXPECT_TRUE(player::dragSetsVolume(188, 375));
  EXPECT_FALSE(player::dragSetsVolume(187.5, 375));
  EXPECT_FALSE(player::dragSetsVolume(10, 375));
  EXPECT_FLOAT_EQ(player::dragLevel(0.2f, -150), 0.7f);
  EXPECT_FLOAT_EQ(player::dragLevel(0.5f, 60), 0.3f);
  EXPECT_FLOAT_EQ(player::dragLevel(0.0f, -300), 1.0f);
  // Not clamped: the platform keeps its own range.
  EXPECT_FLOAT_EQ(player::dragLevel(0.9f, -300), 1.9f);
  // Only an upward move the slider did not follow is nudged.
  EXPECT_TRUE(player::volumeNeedsNudge(-150, 0.7f, 0.2f));
  EXPECT_FALSE(player::volumeNeedsNudge(-150, 0.7f, 0.65f));
  EXPECT_FALSE(player::volumeNeedsNudge(150, 0.7f, 0.2f));
}

TEST(PlayerControls, SidewaysDragsSeek) {
  // Online: the whole width is 180 seconds, within the media.
  struct Online {
    double start, dx, width, duration, fraction;
  } online[] = {
      {0.5, 187.5, 375, 600, 0.65},  // half the width on 600 s: +90 s
      {0.95, 375, 375, 600, 1.0},   {0.1, -375, 375, 600, 0.0}, {0, 375, 375, 180, 1.0},
      {0.5, 0, 375, 600, 0.5},
  };
  for (const Online& c : online)
    EXPECT_NEAR(player::seekFraction(c.start, c.dx, c.width, c.duration), c.fraction, 1e-9) << c.dx;
  EXPECT_DOUBLE_EQ(player::startFraction(150, 600), 0.25);
  // Local: 6 points a second, within the media.
  struct Local {
    std::int64_t start;
    float dx;
    std::int64_t duration;
    std::int32_t seconds;
  } local[] = {{10, 60, 296, 20}, {10, -120, 296, 0}, {290, 60, 296, 296}, {10, 5.9f, 296, 10}, {10, -5.9f, 296, 9}};
  for (const Local& c : local) EXPECT_EQ(player::seekSeconds(c.start, c.dx, c.duration), c.seconds) << c.dx;
  EXPECT_EQ(player::timeText(player::seekSeconds(10, 60, 296)), "00:20");
}

TEST(PlayerControls, ProgressIsAFractionOnlyWithinTheMedia) {
  EXPECT_FLOAT_EQ(*player::progressFraction(30, 120), 0.25f);
  EXPECT_FLOAT_EQ(*player::progressFraction(120, 120), 1.0f);
  EXPECT_FALSE(player::progressFraction(121, 120));
  EXPECT_FALSE(player::progressFraction(0, 0));
  EXPECT_FALSE(player::progressFraction(3, 0));
  EXPECT_FALSE(player::progressFraction(3, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(player::progressFraction(3, std::numeric_limits<double>::infinity()));
}

TEST(PlayerControls, ARenditionChangeKeepsTheWholeSecond) {
  auto at = player::positionToRestore(false, 125.7, 600);
  EXPECT_TRUE(at.restore);
  EXPECT_EQ(at.current, 125);
  EXPECT_FLOAT_EQ(at.fraction, 125.0f / 600.0f);
  EXPECT_FALSE(player::positionToRestore(false, 0.6, 600).restore);
  EXPECT_FALSE(player::positionToRestore(true, 300, 600).restore);
}

}  // namespace
