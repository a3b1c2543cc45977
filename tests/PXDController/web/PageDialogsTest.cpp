// The page's alert, confirm and text-input dialogs, shown natively over each
// of the three web screens, and the answers the page gets back; and the
// default answer to an authentication challenge.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/PXDController/web/WebScreenFixture.h"

#include "PXDController/PXD_LoginModule/PXDPXCLoginWebViewController.h"
#include "platform/uikit/TextField.h"

namespace {

class PageDialogsTest : public WebScreenFixture {
 protected:
  // Each screen as it is shown, by name.
  std::vector<std::pair<std::string, std::function<std::shared_ptr<WebPageScreen>()>>> screens() {
    return {
        {"self-service", [this] { return std::static_pointer_cast<WebPageScreen>(openSelfService()); }},
        {"outside party",
         [this] { return std::static_pointer_cast<WebPageScreen>(openOAuth("http://127.0.0.2/login", std::string("x"))); }},
        {"cloud",
         [this] {
           auto page = PXDPXCLoginWebViewController::init();
           window_->setRootViewController(page);
           settle();
           return std::static_pointer_cast<WebPageScreen>(page);
         }},
    };
  }
  void close(const std::shared_ptr<WebPageScreen>& page) {
    if (window_->rootViewController() == page) {
      window_->setRootViewController(ui::NavigationController::initWithRootViewController(screen_));
    } else {
      page->dismissViewControllerAnimated_completion(false, nullptr);
    }
    settle();
  }
};

TEST_F(PageDialogsTest, AlertShowsTheMessageAndAnswersOnConfirm) {
  for (const auto& [name, open] : screens()) {
    SCOPED_TRACE(name);
    auto page = open();
    int answered = 0;
    page->webView()->runAlert("验证码已发送", std::nullopt, [&] { ++answered; });
    settle();
    auto alert = shownDialog(page);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), std::optional<std::string>("验证码已发送"));
    EXPECT_EQ(actionTitles(alert), std::vector<std::string>{"确认"});
    EXPECT_EQ(answered, 0);
    ui::ListAutomation::pickAlertButton("确认");
    settle();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(shownDialog(page));
    close(page);
  }
}

TEST_F(PageDialogsTest, ConfirmAnswersNoOnCancelAndYesOnConfirm) {
  for (const auto& [name, open] : screens()) {
    for (const auto& [button, expected] : std::vector<std::pair<std::string, bool>>{{"取消", false}, {"确认", true}}) {
      SCOPED_TRACE(name + " " + button);
      auto page = open();
      std::vector<bool> answers;
      page->webView()->runConfirm("", std::nullopt, [&](bool yes) { answers.push_back(yes); });
      settle();
      auto alert = shownDialog(page);
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message().value_or(""), "");
      EXPECT_EQ(actionTitles(alert), (std::vector<std::string>{"取消", "确认"}));
      EXPECT_EQ(alert->actions().front()->style(), ui::AlertActionStyle::Cancel);
      ui::ListAutomation::pickAlertButton(button);
      settle();
      EXPECT_EQ(answers, std::vector<bool>{expected});
      close(page);
    }
  }
}

TEST_F(PageDialogsTest, TextInputOffersTheDefaultTextAndAnswersTheFieldsText) {
  struct Case {
    std::optional<std::string> defaultText;
    std::optional<std::string> typed;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {std::string("13800000000"), std::nullopt, "13800000000"},
      {std::string("138"), std::string("99"), "13899"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& [name, open] : screens()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(name + " " + c.answer);
      auto page = open();
      std::vector<std::optional<std::string>> answers;
      page->webView()->runTextInput("请输入手机号", c.defaultText, std::nullopt,
                                    [&](std::optional<std::string> text) { answers.push_back(text); });
      settle();
      auto alert = shownDialog(page);
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), "请输入手机号");
      EXPECT_EQ(alert->message().value_or("<none>"), "");
      ASSERT_EQ(alert->textFields().size(), 1u);
      EXPECT_EQ(alert->textFields().front()->text(), c.defaultText.value_or(""));
      if (c.typed) ui::Automation::typeText(alert->textFields().front(), *c.typed);
      EXPECT_EQ(actionTitles(alert), std::vector<std::string>{"完成"});
      ui::ListAutomation::pickAlertButton("完成");
      settle();
      EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{c.answer}));
      close(page);
    }
  }
}

TEST_F(PageDialogsTest, ADialogThatCannotBeShownStillAnswersOnce) {
  auto page = openSelfService();
  ASSERT_TRUE(page);
  int alerts = 0;
  std::vector<bool> confirms;
  page->webView()->runAlert("first", std::nullopt, [&] { ++alerts; });
  settle();
  ASSERT_TRUE(shownDialog(page));
  // A second dialog while the first is up cannot be presented.
  page->webView()->runConfirm("second", std::nullopt, [&](bool yes) { confirms.push_back(yes); });
  settle();
  EXPECT_EQ(confirms, std::vector<bool>{false});
  ui::ListAutomation::pickAlertButton("确认");
  settle();
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(confirms, std::vector<bool>{false});
}

TEST_F(PageDialogsTest, AuthenticationChallengesGetTheDefaultHandling) {
  for (const auto& [name, open] : screens()) {
    SCOPED_TRACE(name);
    auto page = open();
    std::vector<wk::AuthChallengeDisposition> answers;
    auto space = std::make_shared<ns::URLProtectionSpace>("127.0.0.1", 443, "https", "",
                                                          ns::NSURLAuthenticationMethodServerTrust);
    page->webView()->receiveAuthenticationChallenge(
        ns::URLAuthenticationChallenge(space, 0, nullptr), [&](wk::AuthChallengeDisposition d, ns::URLCredentialPtr credential) {
          answers.push_back(d);
          EXPECT_EQ(credential, nullptr);
        });
    settle();
    EXPECT_EQ(answers, std::vector<wk::AuthChallengeDisposition>{ns::NSURLSessionAuthChallengePerformDefaultHandling});
    close(page);
  }
}

}  // namespace
