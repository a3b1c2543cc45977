// The material-design spinner turns on the process clock while it animates
// and is hidden while stopped (unless told otherwise).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/kits/spinner/MaterialSpinner.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"

namespace {

TEST(MaterialSpinner, TurnsOncePerDurationWhileAnimating) {
  auto spinner = kit::MaterialSpinner::create({{0, 0}, {45, 45}});
  spinner->setDuration(1.0);
  spinner->setLineWidth(1.0);
  EXPECT_TRUE(spinner->isHidden());
  EXPECT_EQ(spinner->rotation(), 0);

  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  ns::Clock::advance(0.25);
  EXPECT_NEAR(spinner->rotation(), std::numbers::pi / 2, 1e-9);
  ns::Clock::advance(1.0);
  EXPECT_NEAR(spinner->rotation(), std::numbers::pi / 2, 1e-9);
  const double arc = spinner->strokeLength();
  ns::Clock::advance(0.5);
  EXPECT_NE(spinner->strokeLength(), arc);

  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_TRUE(spinner->isHidden());
  EXPECT_EQ(spinner->rotation(), 0);

  spinner->setHidesWhenStopped(false);
  EXPECT_FALSE(spinner->isHidden());
  // Started again, it turns from the start.
  spinner->startAnimating();
  ns::Clock::advance(0.5);
  EXPECT_NEAR(spinner->rotation(), std::numbers::pi, 1e-9);
}

// The arc is drawn for real: from the top of the circle clockwise, in the
// tint colour, and nothing while stopped.
TEST(MaterialSpinner, DrawsItsArcFromTheTop) {
  auto spinner = kit::MaterialSpinner::create({{0, 0}, {45, 45}});
  spinner->setTintColor(ui::Color(1, 0, 0, 1));
  spinner->setLineWidth(3);
  spinner->setHidesWhenStopped(false);
  auto alphaAt = [&](int x, int y) { return ui::renderView(*spinner, 1)->colorAtPixel(x, y).alpha(); };
  EXPECT_EQ(alphaAt(22, 1), 0);
  spinner->startAnimating();
  // Just started: a short arc from the top.
  const auto image = ui::renderView(*spinner, 1);
  const ui::Color top = image->colorAtPixel(23, 1);
  EXPECT_GT(top.alpha(), 0.5);
  EXPECT_GT(top.red(), 0.9);
  EXPECT_EQ(image->colorAtPixel(22, 43).alpha(), 0);  // the bottom is not reached
  EXPECT_EQ(image->colorAtPixel(22, 22).alpha(), 0);  // nor the middle
}

TEST(MaterialSpinner, KeepsItsLook) {
  auto spinner = kit::MaterialSpinner::create();
  spinner->setTintColor(ui::Color(1, 1, 1, 0.9));
  spinner->setLineWidth(1.0);
  spinner->setDuration(0);  // refused: a turn takes time
  EXPECT_EQ(spinner->tintColor().alpha(), 0.9);
  EXPECT_EQ(spinner->lineWidth(), 1.0);
  EXPECT_EQ(spinner->duration(), 1.5);
}

}  // namespace
