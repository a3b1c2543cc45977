// The hand-over screen: its own bar and button, its three roads against a
// local Corvane over HTTPS, its toasts for bad pairs and its back button.
#include <algorithm>
#include <functional>
#include <string>

#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginViewController.h"
#include "common/views/PXDNavigationBar.h"
#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"
#include "tests/PXDController/handover/HandOverFixture.h"

namespace {

class AuthorizedLoginViewControllerTest : public HandOverFixture {
 protected:
  void SetUp() override {
    HandOverFixture::SetUp();
    root_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(root_);
    ui::Automation::settle();
  }
  // The screen presented in a navigation controller, as a caller would.
  std::shared_ptr<PXDAuthorizedLoginViewController> present(const std::string& url) {
    screen_ = PXDAuthorizedLoginViewController::initWithAuthRecieveURL(*ns::URL::URLWithString(url));
    navigation_ = std::make_shared<ui::NavigationController>();
    navigation_->pushViewController_animated(screen_, false);
    root_->presentViewController_animated_completion(navigation_, false, nullptr);
    ui::Automation::settle();
    return screen_;
  }
  // Taps and waits until no request of the attempt is live any more.
  void tapAndSettle(std::size_t expectedFirstCalls, const char* firstMethod) {
    ui::Automation::tap(screen_->loginButton());
    waitFor([&] {
      return callsOf(firstMethod) >= expectedFirstCalls && PXDRequestManager::sharedManager()->requests().empty();
    });
    ns::RunLoop::main().drain();
  }

  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<PXDAuthorizedLoginViewController> screen_;
};

TEST_F(AuthorizedLoginViewControllerTest, ShowsItsOwnBarAndButtonAndBackCloses) {
  present("other://open?a=1");
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
  ASSERT_TRUE(screen_->navigationBar());
  EXPECT_EQ(screen_->navigationBar()->superview(), screen_->view());
  EXPECT_EQ(screen_->loginButton()->frame(), ui::RectMake(30, 200, ui::Screen::mainScreen().bounds().width() - 60, 44));
  EXPECT_EQ(screen_->loginButton()->titleForState(ui::ControlState::Normal), text("授权登录"));
  EXPECT_EQ(root_->presentedViewController(), navigation_);
  ui::Automation::tap(screen_->navigationBar()->leftBarButtonItems().at(0));
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(AuthorizedLoginViewControllerTest, EachRoadSignsAliceIn) {
  offerOutsideParty();
  struct Case {
    const char* name;
    std::function<std::string()> url;
    bool customerSettings;
    std::size_t refreshes, tickets;
    bool signatureInTicket;
  } cases[] = {
      {"token road", [&] { return "other://a?" + serverPairs() + "&userid=" + aliceId_ + "&tokenid=" + aliceToken_; },
       false, 1, 0, false},
      {"server ticket keeps the signature",
       [&] { return "other://a?" + serverPairs() + "&iportal.signature=sig&ticket=" + kTicket; }, false, 0, 1, true},
      {"certified ticket takes the customer's server",
       [&] { return std::string("other://a?iportal.signature=sig&ticket=") + kTicket + "&ip=10.255.0.1"; }, true, 0,
       1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setSFlagIsLogin(false);
    store().setSAccount(std::string("previous"));
    handOver().korp().clearRequests();
    store().setCertifyCustomerMessageDic(
        c.customerSettings ? std::optional<ns::Dictionary>(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                           {"korpport", korpPort()},
                                                                           {"vlspport", vlspPort()}})
                           : std::nullopt);
    present(c.url());
    ui::Automation::tap(screen_->loginButton());
    waitFor([&] { return store().sFlagIsLogin(); });
    ns::RunLoop::main().drain();
    expectSignedInAsAlice();
    // The session's own keep-alive follows, unwaited.
    waitFor([&] { return callsOf("refreshtoken") >= c.refreshes + 1; });
    EXPECT_EQ(callsOf("refreshtoken"), c.refreshes + 1);
    ASSERT_EQ(callsOf("getbythirdparty"), c.tickets);
    if (c.tickets) {
      const ns::Value ticket = handOver().korp().requestsFor("/auth1", "getbythirdparty").front().json["params"];
      EXPECT_EQ(ticket["ticket"].stringValue(), kTicket);
      EXPECT_EQ(ticket["iportal.signature"].isNil(), !c.signatureInTicket);
      EXPECT_TRUE(ticket["ip"].isNil());
      EXPECT_TRUE(ticket["vlspport"].isNil());
    }
    root_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::settle();
  }
}

// A server of 6.0.7 or later takes the user record without "userid". The
// client has no version of the hand-over's server stored: each road learns
// it from the server's configuration answer before it asks for the record.
TEST_F(AuthorizedLoginViewControllerTest, EachRoadLearnsTheServersVersionBeforeTheUserRecord) {
  offerOutsideParty();
  handOver().setServerVersion("6.0.9-20200101-1000");
  struct Case {
    const char* name;
    std::function<std::string()> url;
  } cases[] = {
      {"token road", [&] { return "other://a?" + serverPairs() + "&userid=" + aliceId_ + "&tokenid=" + aliceToken_; }},
      {"server ticket", [&] { return "other://a?" + serverPairs() + "&iportal.signature=sig&ticket=" + kTicket; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setSFlagIsLogin(false);
    store().setServerVersion(std::nullopt);
    handOver().korp().clearRequests();
    present(c.url());
    ui::Automation::tap(screen_->loginButton());
    waitFor([&] { return store().sFlagIsLogin(); });
    ns::RunLoop::main().drain();
    expectSignedInAsAlice();
    const auto asked = handOver().korp().requests();
    auto firstOf = [&](const char* resource, const char* method) {
      return std::find_if(asked.begin(), asked.end(), [&](const corvane::test::ServerRequest& r) {
        return r.resource == resource && r.apiMethod() == method;
      });
    };
    const auto record = firstOf("/user", "get");
    ASSERT_NE(record, asked.end());
    EXPECT_FALSE(record->hasQuery("userid")) << record->target;
    EXPECT_TRUE(record->hasQuery("tokenid"));
    EXPECT_LT(firstOf("/auth1", "getconfig"), record) << "the version is learnt first";
    EXPECT_TRUE(handOver().korp().violations().empty());
    root_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::settle();
  }
}

TEST_F(AuthorizedLoginViewControllerTest, EveryBadPairHasItsToastAndNothingIsSent) {
  present("other://a?" + serverPairs() + "&userid=u&tokenid=t&x&y=1=2&z");
  const std::size_t before = notices().size();
  ui::Automation::tap(screen_->loginButton());
  ns::RunLoop::main().drain();
  const auto shown = notices();
  ASSERT_EQ(shown.size(), before + 3);
  for (std::size_t i = before; i < shown.size(); ++i) EXPECT_EQ(shown[i], text("登录失败,参数有误") + "|哭脸");
  EXPECT_TRUE(handOver().korp().requests().empty());
  EXPECT_TRUE(screen_->loginButton()->isEnabled());
  expectStoreUntouched();
}

TEST_F(AuthorizedLoginViewControllerTest, ServerWithoutOutsidePartyEndsTheTicketRoadSilently) {
  present("other://a?" + serverPairs() + "&ticket=" + kTicket);
  const std::size_t before = notices().size();
  tapAndSettle(1, "getconfig");
  EXPECT_EQ(notices().size(), before);
  EXPECT_EQ(callsOf("getbythirdparty"), 0u);
  expectStoreUntouched();
}

}  // namespace
