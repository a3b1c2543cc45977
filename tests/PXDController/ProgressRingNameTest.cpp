// The new generation's progress ring is the shared one under its own name.
#include <gtest/gtest.h>

#include "PXDController/PXD_TransferModule/View/PXDMyDefineProgressView.h"
#include "platform/foundation/Clock.h"

namespace {

// The frame initialiser alone must build the content: one shape layer and one subview, with the
// image hidden.
TEST(PXDMyDefineProgressViewTest, MadeWithAFrameItIsTheSharedRing) {
  auto ring = PXDMyDefineProgressView::initWithFrame(ui::RectMake(0, 0, 36, 36));
  EXPECT_EQ(ring->className(), "PXDMyDefineProgressView");
  ASSERT_EQ(ring->layer().sublayers.size(), 1u);
  EXPECT_EQ(ring->layer().sublayers.front(), ring->shapeLayer());
  ASSERT_EQ(ring->subviews().size(), 1u);
  EXPECT_TRUE(ring->imageView()->isHidden());
  ring->setProgress_animated(0.4f, true);
  // Read before the clock moves, so the stroke already presents 0.4; the tolerance absorbs the
  // rounding of 0.4f.
  EXPECT_NEAR(ring->shapeLayer()->presentationStrokeEnd(), 0.4, 1e-6);
  ns::Clock::advance(1);
}

}  // namespace
