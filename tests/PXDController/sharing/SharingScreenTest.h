// A sharing screen's suite: the sharing fixture around a window on a phone,
// with a navigation stack to push screens on where a suite asks for one.
#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/PXDController/sharing/SharingFixture.h"
#include "tests/common/views/ViewFixture.h"

class SharingScreenTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    fixture.SetUp();
    viewtest::ScreenTest::SetUp();
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    fixture.TearDown();
  }
  struct Fixture : SharingFixture {
    void TestBody() override {}
    using SharingFixture::context;
    using SharingFixture::node;
    using SharingFixture::SetUp;
    using SharingFixture::TearDown;
  } fixture;

  // The window's root becomes a navigation stack over an empty screen.
  void showStack() {
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack);
  }
  static void settle() {
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  std::shared_ptr<ui::NavigationController> stack;
};
