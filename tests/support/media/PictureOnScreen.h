// Where a player's picture shows in the screen's picture: the colour at a
// point of the screen against the middle of the frame played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"

namespace corvane::test {

// The largest difference of a colour channel (0 to 1) between the screen's
// picture at `point` (in points) and the frame's middle pixel; 1 without a
// frame.
inline double distanceFromFrame(const ui::ImagePtr& screen, ui::Point point, const ui::ImagePtr& frame) {
  if (!screen || !frame) return 1;
  const ui::Color shown = screen->colorAtPixel(static_cast<int>(point.x * screen->scale()),
                                               static_cast<int>(point.y * screen->scale()));
  const ui::Color played = frame->colorAtPixel(frame->pixelWidth() / 2, frame->pixelHeight() / 2);
  return std::max({std::abs(shown.red() - played.red()), std::abs(shown.green() - played.green()),
                   std::abs(shown.blue() - played.blue())});
}

// The screen's picture at `point` shows the frame being played now and,
// after two more seconds of play (the test video's colour changes every
// second), the frame then.
inline void expectTheScreenShowsThePlay(ui::Point point, const std::function<ui::ImagePtr()>& picture,
                                        const std::function<void(double)>& play) {
  auto now = picture();
  ASSERT_TRUE(now) << "no frame decoded";
  EXPECT_LT(distanceFromFrame(ui::Automation::screenImage(), point, now), 0.1);
  play(2);
  auto later = picture();
  ASSERT_TRUE(later);
  auto screen = ui::Automation::screenImage();
  EXPECT_LT(distanceFromFrame(screen, point, later), 0.1);
  EXPECT_GT(distanceFromFrame(screen, point, now), 0.2) << "the picture did not move on with the play";
}

}  // namespace corvane::test
