// The old server settings and the keyboard: a covered field is lifted above
// it, the return key walks the fields and submits from the last one, and
// the view comes back down.
#include <cmath>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/DeviceSettings.h"
#include "tests/oldgen/login/KMServerSettingsFixture.h"

namespace {

class OldKeyboard : public KMServerSettingsFixture {
 protected:
  void SetUp() override {
    // A small phone, so that the keyboard covers the last field.
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.screenWidth = 320;
    settings.screenHeight = 480;
    ns::DeviceSettings::set(settings);
    KMServerSettingsFixture::SetUp();
  }
  double liftedBy() { return old().view()->bounds().origin.y; }
};

TEST_F(OldKeyboard, CoveredFieldIsLiftedAndTheReturnKeySubmitsFromTheLast) {
  korp().failWith("/auth1", "getconfig", 500);
  openOldScreen();
  fillOldWithServer();
  ui::Automation::dismissKeyboard();
  ui::Automation::finishAnimations();
  ASSERT_TRUE(old().ipAddress()->becomeFirstResponder());
  ui::Automation::finishAnimations();
  EXPECT_EQ(liftedBy(), 0);
  EXPECT_EQ(old().ipAddressLine()->backgroundColor(), std::optional<ui::Color>(PXDMainColor()));

  ui::Automation::pressReturn();
  EXPECT_TRUE(old().korp()->isEditing());
  ui::Automation::pressReturn();
  EXPECT_TRUE(old().vlspformat()->isEditing());
  ui::Automation::finishAnimations();
  const double keyboardHeight = ui::Application::sharedApplication().keyboardFrame().height();
  const double overlap =
      std::trunc(old().vlspformat()->frame().maxY() - (old().view()->frame().height() - keyboardHeight));
  ASSERT_GE(overlap, 1) << "the case needs a covered field";
  EXPECT_EQ(liftedBy(), overlap);

  ui::Automation::pressReturn();
  ns::RunLoop::main().runUntil([&] { return old().OkButton()->isEnabled(); });
  ui::Automation::finishAnimations();
  EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
  EXPECT_EQ(liftedBy(), 0);
  expectPreviousServerInForce();
}

}  // namespace
