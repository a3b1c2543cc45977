// The keyboard and the return key: a field the keyboard would cover is
// lifted above it, the return key walks the fields in order and submits
// from the last one, and the view comes back when the keyboard has gone.
#include <cmath>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/DeviceSettings.h"
#include "tests/PXDController/server/ServerSettingsFixture.h"

namespace {

class Keyboard : public ServerSettingsFixture {
 protected:
  void SetUp() override {
    // A small phone, so that the keyboard covers the last field.
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.screenWidth = 320;
    settings.screenHeight = 480;
    ns::DeviceSettings::set(settings);
    ServerSettingsFixture::SetUp();
  }
  double liftedBy() { return screen().view()->bounds().origin.y; }
};

TEST_F(Keyboard, CoveredFieldIsLiftedAndTheReturnKeyWalksTheFields) {
  korp().failWith("/auth1", "getconfig", 500);
  openScreen();
  fillWithServer();
  ui::Automation::dismissKeyboard();
  ui::Automation::finishAnimations();
  EXPECT_EQ(liftedBy(), 0);

  // The address field is above the keyboard: nothing moves.
  ASSERT_TRUE(screen().ipAddress()->becomeFirstResponder());
  ui::Automation::finishAnimations();
  EXPECT_EQ(liftedBy(), 0);
  EXPECT_EQ(screen().ipAddressLine()->backgroundColor(), std::optional<ui::Color>(PXDMainColor()));

  // Return moves on to the ports; the file-service port's field is covered.
  ui::Automation::pressReturn();
  EXPECT_TRUE(screen().korp()->isEditing());
  ui::Automation::pressReturn();
  EXPECT_TRUE(screen().vlspformat()->isEditing());
  ui::Automation::finishAnimations();
  const double keyboardHeight = ui::Application::sharedApplication().keyboardFrame().height();
  ASSERT_GT(keyboardHeight, 0);
  const double overlap =
      std::trunc(screen().vlspformat()->frame().maxY() - (screen().view()->frame().height() - keyboardHeight));
  ASSERT_GE(overlap, 1) << "the case needs a covered field";
  EXPECT_EQ(liftedBy(), overlap);
  EXPECT_EQ(screen().vlspformatLine()->backgroundColor(), std::optional<ui::Color>(PXDMainColor()));
  EXPECT_EQ(screen().korpLine()->backgroundColor(), std::optional<ui::Color>(ui::Color(0.9, 0.9, 0.9, 1)));

  // Return on the last field submits; the view comes back down.
  korp().clearRequests();
  ui::Automation::pressReturn();
  ns::RunLoop::main().runUntil([&] { return screen().OkButton()->isEnabled(); });
  ui::Automation::finishAnimations();
  EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
  EXPECT_EQ(liftedBy(), 0);
}

TEST_F(Keyboard, ATapOutsideEndsEditingAndRestoresTheView) {
  openScreen();
  ASSERT_TRUE(screen().vlspformat()->becomeFirstResponder());
  ui::Automation::finishAnimations();
  ASSERT_GT(liftedBy(), 0);
  ui::Automation::tap(std::static_pointer_cast<ui::View>(screen().navigationBar()));
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen().vlspformat()->isEditing());
  EXPECT_EQ(liftedBy(), 0);
  EXPECT_FALSE(ui::Application::sharedApplication().isKeyboardVisible());
}

}  // namespace
