// The old sharing maps carried out by the old store: the department map's
// one-second notice box, one at a time and not over another notice, the
// other maps' toast every time, and the password question of the authority
// and department maps, whose "是" presents the old change-password screen.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/NoticeBoxTexts.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/sharing/OldSharingSubjects.h"

namespace {

class OldSharingOnScreen : public OldSharingMaps {
 protected:
  void SetUp() override {
    OldSharingMaps::SetUp();
    services_ = std::make_shared<viewtest::Services>();
    root_ = std::make_shared<ui::ViewController>();
    services_->window = ui::Window::create();
    services_->window->setRootViewController(root_);
    services_->window->makeKeyAndVisible();
    AppServices::registerServices(services_);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());
    store().setIsMyDefineViewAppeared(false);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!services_) return OldSharingMaps::TearDown();
    ns::Clock::advance(3.5);
    ns::RunLoop::main().drain();
    store().setIsMyDefineViewAppeared(false);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    AppServices::registerServices(nullptr);
    services_->window->setHidden(true);
    OldSharingMaps::TearDown();
  }
  // The presentation's animation over.
  static void settle() {
    ns::RunLoop::main().drain();
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
  }
  std::vector<std::string> boxes() { return noticeBoxTexts(*services_->window); }
  void failConnection(const Subject& s) {
    answered(s, "<html>bad gateway</html>", 502);
    ns::RunLoop::main().drain();
  }

  std::shared_ptr<viewtest::Services> services_;
  std::shared_ptr<ui::ViewController> root_;
};

TEST_F(OldSharingOnScreen, TheDepartmentMapShowsOneNoticeBoxASecond) {
  failConnection(department());
  EXPECT_EQ(boxes(), (Lines{"无法连接服务器"}));
  EXPECT_TRUE(store().isMyDefineViewAppeared());
  failConnection(department());
  EXPECT_EQ(boxes().size(), 1u) << "a second failure within the second shows nothing more";
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(store().isMyDefineViewAppeared());
  failConnection(department());
  EXPECT_EQ(boxes().size(), 1u) << "the next second shows it again";
  EXPECT_TRUE(notices().empty()) << "not the store's toast";
}

TEST_F(OldSharingOnScreen, NoNoticeBoxWhileAnotherNoticeIsUp) {
  store().setIsMyDefineViewAppeared(true);
  failConnection(department());
  failConnection(interLinkTemplate());
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(notices().empty());
}

TEST_F(OldSharingOnScreen, TheOtherMapsToastEveryTime) {
  for (const char* map : {"Authority", "Detail", "Create", "Template"}) {
    SCOPED_TRACE(map);
    failConnection(mapSubject(map));
    failConnection(mapSubject(map));
  }
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(notices().size(), 8u);
}

TEST_F(OldSharingOnScreen, ThePasswordQuestionOffersTheChangePasswordScreen) {
  for (const std::string map : {"Authority", "Department"}) {
    for (std::size_t button : {0u, 1u}) {
      SCOPED_TRACE(map + " " + std::to_string(button));
      answered(mapSubject(map), errorBody(401017), 401);
      ns::RunLoop::main().drain();
      auto alert = SingleAlertView::sharedAlertView()->alert();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), "登录失败");
      EXPECT_EQ(alert->message(), "无法使用初始密码，是否立即修改密码？");
      ASSERT_EQ(alert->numberOfButtons(), 2);
      EXPECT_EQ(alert->buttonTitleAtIndex(0), "否");
      EXPECT_EQ(alert->buttonTitleAtIndex(1), "是");
      alert->tapButtonAtIndex(button);
      settle();
      // The user stays signed in either way.
      EXPECT_TRUE(store().sFlagIsLogin());
      auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root_->presentedViewController());
      if (button == 0) {
        EXPECT_FALSE(root_->presentedViewController());
        continue;
      }
      ASSERT_TRUE(navigation);
      ASSERT_TRUE(navigation->topViewController());
      EXPECT_EQ(navigation->topViewController()->className(), "KMChangePasswordViewController");
      root_->dismissViewControllerAnimated_completion(false, nullptr);
      settle();
      SingleAlertView::sharedAlertView()->setAlert(nullptr);
    }
  }
}

TEST_F(OldSharingOnScreen, ThePasswordNoticesArePlainAlertsInTheLinkMaps) {
  for (const char* map : {"Detail", "Create", "Template"}) {
    SCOPED_TRACE(map);
    answered(mapSubject(map), errorBody(401017), 401);
    ns::RunLoop::main().drain();
    auto alert = SingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "服务器的原话");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    alert->tapButtonAtIndex(0);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(root_->presentedViewController());
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
  }
}

}  // namespace
