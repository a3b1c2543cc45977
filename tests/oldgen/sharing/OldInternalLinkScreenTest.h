// An old internal-link screen's suite: the old sharing fixture (the old
// server, alice signed in on the old store) around a window on a phone,
// with a navigation stack to push screens on.
#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/sharing/OldSharingFixture.h"

class OldInternalLinkScreenTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    fixture.SetUp();
    viewtest::ScreenTest::SetUp();
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack);
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    fixture.TearDown();
  }
  struct Fixture : OldSharingFixture {
    void TestBody() override {}
    using OldSharingFixture::corvane;
    using OldSharingFixture::docid;
    using OldSharingFixture::korp;
    using OldSharingFixture::notices;
    using OldSharingFixture::recorder;
    using OldSharingFixture::SetUp;
    using OldSharingFixture::store;
    using OldSharingFixture::TearDown;
  } fixture;

  static void settle() {
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  std::shared_ptr<ui::NavigationController> stack;
};
