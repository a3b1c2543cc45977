// The change-password screen by name: the shell's target is there from
// start-up, and the request layer's password notice presents what it makes.
#include <gtest/gtest.h>

#include "PXDController/PXD_LoginModule/PXDChangePasswordViewController.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/NavigationController.h"
#include "tests/PXDController/changepassword/ChangePasswordScreenFixture.h"

namespace {

TEST(ChangePasswordModuleTarget, TheRouterMakesANewScreenEachTime) {
  ASSERT_TRUE(kit::Router::sharedInstance().hasTargetClass("Target_PXDChangePassword"));
  auto first = ModuleRouter::sharedInstance().PXDChangePassword_Init().objectAs<PXDChangePasswordViewController>();
  auto second = ModuleRouter::sharedInstance().PXDChangePassword_Init().objectAs<PXDChangePasswordViewController>();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // Made with plain init: nobody sets the code flag or its id.
  EXPECT_FALSE(first->isShowVcode());
  EXPECT_TRUE(first->uuid().empty());
}

class PasswordNoticeTest : public changepasswordtest::ChangePasswordScreenTest {};

TEST_F(PasswordNoticeTest, TheNoticePresentsTheShellsScreenFromTheRoot) {
  // The suite's fixture stands in for the target; this test wants the shell's.
  Target_PXDChangePassword::registerWithRouter();
  auto root = services_->window->rootViewController();
  PXDDataErrorPerformer::sharedPerformer()->presentChangePassword();
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(navigation);
  ASSERT_EQ(navigation->viewControllers().size(), 1u);
  screen = std::dynamic_pointer_cast<PXDChangePasswordViewController>(navigation->viewControllers().front());
  ASSERT_TRUE(screen);
  // It came up as a screen does: its appearance asked the server.
  ns::RunLoop::main().runUntil([this] { return field("account")->frame().height() > 0; });
  EXPECT_EQ(field("account")->text(), "alice");
}

}  // namespace
