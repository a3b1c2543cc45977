// What both generations' lock tests check of the drawing under the lock
// field's circles (the package without their pictures): the dot at the
// centre of a reached circle, and the indicator that draws only inside its
// bounds.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/views/PXDGXLockView.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Render.h"
#include "tests/support/PictureInk.h"

namespace gxlocktest {

// A drawing of the middle circle alone, which the lock screen takes as
// wrong: its dot stands alone, without a line. The picture shows the dot's
// middle in the normal orange, in the error style too, and the corners of a
// 4-point square around the centre exactly when the dot is a square.
inline void expectTheCentreDot(const std::shared_ptr<PXDGXLockView>& field, bool square) {
  const ui::Point centre = gxlock::circleCenter(4);
  ui::Automation::drag(field, {centre});
  ASSERT_TRUE(field->isWrongColor());
  constexpr double kScale = 4;
  auto picture = ui::renderView(*field, kScale);
  ASSERT_TRUE(picture);
  const ui::Color orange = ui::Color::colorWithRed_green_blue_alpha(249.0 / 255, 96.0 / 255, 32.0 / 255, 1);
  EXPECT_TRUE(pictureink::drawnAt(*picture, kScale, centre, orange));
  for (const ui::Point corner : {ui::Point{-1.75, -1.75}, ui::Point{1.75, -1.75}, ui::Point{-1.75, 1.75}, ui::Point{1.75, 1.75}})
    EXPECT_EQ(pictureink::drawnAt(*picture, kScale, {centre.x + corner.x, centre.y + corner.y}, orange, 0.6), square)
        << corner.x << ", " << corner.y;
}

// An indicator smaller than its dots, lit at its bottom-right dot (20 to 28
// points), shows nothing of it; at its full size it does.
inline void expectTheIndicatorDrawsOnlyInsideItsBounds(const std::shared_ptr<PXDGXLockIndicator>& indicator) {
  auto holder = ui::View::create(ui::RectMake(0, 0, 40, 40));
  indicator->setFrame(ui::RectMake(0, 0, 18, 18));
  holder->addSubview(indicator);
  auto dotOf = [&] { return ui::renderView(*holder, 1)->colorAtPixel(24, 24); };
  const ui::Color unlit = dotOf();
  indicator->setPasswordString("9");
  EXPECT_EQ(dotOf(), unlit);
  indicator->setFrame(ui::RectMake(0, 0, 28, 28));
  EXPECT_NE(dotOf(), unlit) << "a lit dot inside the bounds shows";
}

}  // namespace gxlocktest
