// A stored old-generation session: the launch puts the old main tab
// interface into the split container's master column.
#include <gtest/gtest.h>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/messages/KMMessageNotificationController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramEntry.h"
#include "tests/oldgen/tabs/OldTabsFixture.h"
#include "tests/support/RefusedPort.h"

namespace {

class OldSessionTest : public OldTabsFixture {};

TEST_F(OldSessionTest, ASignedInOldSessionOpensOnTheOldMainTabInterface) {
  // A stored server that cannot be asked: the remembered old generation,
  // with its session.
  corvane::test::RefusedPort refused;
  writeSettings(ns::Dictionary{{"bIsLogin", true}, {"ip", "127.0.0.1"}, {"korp", refused.port()},
                               {"vlspformat", refused.port()}, {"UseHttps", false}});
  corvaneProgramEntry();
  // The fixture's store read its settings before this test wrote them.
  KMData::sharedInstance()->setSFlagIsLogin(true);
  KMData::sharedInstance()->setSTokenId(std::string("token-of-the-session"));
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  ui::Application::sharedApplication().setDelegate(delegate);
  ASSERT_TRUE(ui::Application::sharedApplication().launch());
  ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
  settle();
  ASSERT_EQ(delegate->launchedGenerations(), std::vector<AppDelegate::Generation>{AppDelegate::Generation::Old});

  auto split = std::dynamic_pointer_cast<openSplitViewController>(delegate->window()->rootViewController());
  ASSERT_TRUE(split);
  ASSERT_EQ(split->viewControllers().size(), 2u);
  auto tabs = std::dynamic_pointer_cast<KMTabBarController>(split->viewControllers()[0]);
  ASSERT_TRUE(tabs);
  EXPECT_EQ(KMData::sharedInstance()->tabBarController(), tabs);
  EXPECT_EQ(tabs->viewControllers().size(), 4u);
  EXPECT_EQ(TransferViewController::sharedManager()->tabBarController(), tabs);

  // The store's unread count reaches this tab bar.
  KMData::sharedInstance()->setMsgNotReadNumber(7);
  KMData::sharedInstance()->setRedNumberForNotReadMsg();
  settle();
  auto badge = std::dynamic_pointer_cast<ui::Label>(markWithTag(*tabs, 703));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), "7");

  // An opened notification chooses the me tab, and the custom bar follows.
  ASSERT_EQ(tabs->selectedIndex(), 0);
  delegate->notificationReceive("corvane://message?docid=gns://A");
  settle();
  EXPECT_EQ(tabs->selectedIndex(), 3);
  EXPECT_EQ(tabs->mainTabBar()->selectedButton(), tabs->mainTabBar()->tabbarBtnArray().at(3));
  // It shows the old message centre there, above the tab's own screen; a
  // deep link's "messageid" names the message it points at.
  auto meTab = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(3));
  ASSERT_TRUE(meTab);
  auto plain = std::dynamic_pointer_cast<KMMessageNotificationController>(meTab->topViewController());
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->hidesBottomBarWhenPushed());
  EXPECT_FALSE(plain->locationMesID());
  delegate->notificationReceive("corvane://deeplinking?messagetype=1&messageid=msg-7");
  settle();
  auto named = std::dynamic_pointer_cast<KMMessageNotificationController>(meTab->topViewController());
  ASSERT_TRUE(named);
  EXPECT_NE(named, plain);
  EXPECT_EQ(named->locationMesID(), "msg-7");
}

}  // namespace
