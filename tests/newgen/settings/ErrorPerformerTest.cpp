// What the new generation's checkers show and do through the new store: the
// alerts on screen (after the check has returned), the notices, the
// recorded sign-outs and the change-password screen that "是" opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/settings/SettingsFixture.h"

namespace {

using viewtest::Services;

class ChangePasswordTarget : public kit::RouterTarget {
 public:
  static inline std::shared_ptr<ui::ViewController> made;
  ChangePasswordTarget() {
    addAction("Action_PXDChangePasswordInit", [](const ns::Value&) {
      made = std::make_shared<ui::ViewController>();
      return ns::Value(made);
    });
  }
};

ns::Data errorBody(long long code) {
  std::string body = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"server says " + std::to_string(code) + "\"}";
  return ns::Data(body.begin(), body.end());
}

class ErrorPerformerTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    services_->window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    services_->window->setRootViewController(std::make_shared<ui::ViewController>());
    services_->window->makeKeyAndVisible();
    AppServices::registerServices(services_);
    kit::Router::sharedInstance().registerTargetClass("Target_PXDChangePassword",
                                                      [] { return std::make_shared<ChangePasswordTarget>(); });
    store()->setNoticePresenter(
        [this](const std::string& text, const std::string& image) { notices_.push_back(text + "|" + image); });
    performer_->clearRecordedSignOuts();
    // The mapping alone: the sign-outs themselves are the session suite's.
    performer_->setSignOutRoads([](SignOutKind) {});
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDChangePassword");
    store()->setNoticePresenter(nullptr);
    AppServices::registerServices(nullptr);
    SettingsFixture::TearDown();
  }

  ErrorDecision check(long long code) {
    ErrorAnswer answer;
    answer.data = errorBody(code);
    answer.statusCode = 200;
    answer.reachability = 2;
    answer.requestKinds = {"PXDBaseRequest"};
    ErrorChecker checker(ErrorTables::base(), performer_);
    return checker.check(answer);
  }

  std::shared_ptr<Services> services_ = std::make_shared<Services>();
  std::shared_ptr<PXDDataErrorPerformer> performer_ = PXDDataErrorPerformer::sharedPerformer();
  std::vector<std::string> notices_;
};

TEST_F(ErrorPerformerTest, AlertsNoticesAndSignOutsOfTheBaseRows) {
  struct Case {
    long long code;
    bool signedIn;
    std::vector<SignOutKind> signOuts;
    std::string alertMessage;  // empty: no alert
    std::string notice;        // empty: no notice
  } cases[] = {
      {401001, true, {SignOutKind::IPDisabled}, "账户已失效或过期,请重新登录", ""},
      {401001, false, {SignOutKind::IPDisabled}, "", ""},
      {401004, true, {SignOutKind::InvalidDevice}, "账户已被禁用，请联系管理员", ""},
      {401009, true, {SignOutKind::InvalidDevice}, "本设备已被当前账号禁用，将退出登录", ""},
      {401010, true, {SignOutKind::InvalidDeviceErase}, "远程擦除数据成功，请重新登录", ""},
      {401033, true, {SignOutKind::LogoutWithoutClearCache}, "管理员已禁止此类客户端登录", ""},
      {401031, true, {SignOutKind::LogoutWithoutClearCache}, "您受到IP网段限制，无法继续登录，\n请联系管理员", ""},
      {401051, true, {SignOutKind::IPDisabled}, "管理员已关闭身份证号登录，请重新登录", ""},
      {404027, true, {SignOutKind::LogoutWithoutClearCache}, "", "服务器资源不足，无法访问|哭脸"},
      {500001, true, {}, "", "无法连接服务器|哭脸"},
      {401003, true, {}, "用户名或密码不正确", ""},
      {403171, true, {}, "无法执行上传操作，您的账号已被冻结", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    performer_->clearRecordedSignOuts();
    notices_.clear();
    store()->setSFlagIsLogin(c.signedIn);
    check(c.code);
    EXPECT_EQ(performer_->recordedSignOuts(), c.signOuts);
    // Built and shown from the main queue, after the check has returned.
    EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert());
    ns::RunLoop::main().drain();
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (c.alertMessage.empty()) {
      EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    } else {
      ASSERT_TRUE(alert);
      EXPECT_TRUE(alert->isVisible());
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), c.alertMessage);
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
      ui::ListAutomation::pickAlertButton("好");
      EXPECT_FALSE(services_->window->rootViewController()->presentedViewController());
    }
    EXPECT_EQ(notices_, c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
  }
}

TEST_F(ErrorPerformerTest, ThePasswordOffersOpenTheChangePasswordScreenOnYes) {
  struct Case {
    long long code;
    std::string message;
  } cases[] = {
      {401012, "你的登录密码已失效，是否立即修改密码？"},
      {401013, "您的密码安全系数过低，是否立即修改密码？"},
      {401017, "无法使用初始密码，是否立即修改密码？"},
  };
  auto root = services_->window->rootViewController();
  for (const Case& c : cases) {
    for (const char* answer : {"否", "是"}) {
      SCOPED_TRACE(std::to_string(c.code) + " " + answer);
      ChangePasswordTarget::made.reset();
      check(c.code);
      ns::RunLoop::main().drain();
      auto alert = PXDSingleAlertView::sharedAlertView()->alert();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), "登录失败");
      EXPECT_EQ(alert->message(), c.message);
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"否", "是"}));
      ui::ListAutomation::pickAlertButton(answer);
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
      auto presented = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
      if (std::string(answer) == "否") {
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_FALSE(ChangePasswordTarget::made);
        continue;
      }
      ASSERT_TRUE(presented);
      ASSERT_TRUE(ChangePasswordTarget::made);
      EXPECT_EQ(presented->topViewController(), ChangePasswordTarget::made);
      root->dismissViewControllerAnimated_completion(false, nullptr);
      ui::Automation::finishAnimations();
    }
  }
  EXPECT_TRUE(performer_->recordedSignOuts().empty());
}

TEST_F(ErrorPerformerTest, LateAlertsAndNoticesWaitForTheirDelayOnTheirOwnAlertView) {
  struct Case {
    AlertView view;
    double delay;
  } cases[] = {{AlertView::PXDSingleAlertView, 0}, {AlertView::PXDSingleAlertView, 1.5}, {AlertView::SingleAlertView, 0},
               {AlertView::SingleAlertView, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.view)) + " after " + std::to_string(c.delay));
    notices_.clear();
    ErrorAlert alert;
    alert.title = "提示";
    alert.message = "稍后出现";
    alert.cancelButtonTitle = "好";
    alert.view = c.view;
    alert.delay = c.delay;
    int answered = -1;
    performer_->showAlert(alert, [&](std::size_t index) { answered = static_cast<int>(index); });
    performer_->showNotice(ErrorNotice{"稍后的提示", "哭脸", c.delay});
    std::shared_ptr<SingleAlertViewCore> shown = PXDSingleAlertView::sharedAlertView();
    std::shared_ptr<SingleAlertViewCore> other = SingleAlertView::sharedAlertView();
    if (c.view == AlertView::SingleAlertView) std::swap(shown, other);
    ns::RunLoop::main().drain();
    if (c.delay > 0) {
      EXPECT_FALSE(shown->alert());
      EXPECT_TRUE(notices_.empty());
      ns::Clock::advance(c.delay);
      ns::RunLoop::main().drain();
    }
    ASSERT_TRUE(shown->alert());
    EXPECT_FALSE(other->alert());
    EXPECT_EQ(shown->alert()->message(), "稍后出现");
    EXPECT_EQ(notices_, std::vector<std::string>{"稍后的提示|哭脸"});
    ui::ListAutomation::pickAlertButton("好");
    EXPECT_EQ(answered, 0);
  }
}

}  // namespace
