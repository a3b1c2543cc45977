// The outside party's sign-in page: the page address, the ticket catcher on
// scripted navigations across hosts, the exchange of the caught ticket with
// the local server (outside-party and older ticket sign-in), the session
// handed over with the account name of the user's record, and the back
// button.
#include <optional>
#include <string>
#include <vector>

#include "tests/PXDController/web/WebScreenFixture.h"

#include "common/views/PXDNavigationBar.h"
#include "platform/uikit/Application.h"

namespace {

constexpr const char* kThirdParty = "plvrk";
constexpr const char* kTicket = "ST-77-alice";

class OAuthPageTest : public WebScreenFixture {
 protected:
  void SetUp() override {
    WebScreenFixture::SetUp();
    auto settings = certify();
    settings.thirdPartyId = kThirdParty;
    settings.tickets = {{kTicket, "alice"}};
    server().addCertifyResources(settings);
    korp().clearRequests();
  }

  std::size_t exchanges() { return calls("/auth1", "getbythirdparty") + calls("/auth1", "getbyticket"); }
  // Until the main interface was asked for.
  void waitForHandOver() {
    settle();
    waitFor([&] { return handedOver(); });
    settle();
  }
};

TEST_F(OAuthPageTest, ThePageAddressGainsThePlatform) {
  struct Case {
    std::string authURL;
    std::string loaded;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.2/login", "http://127.0.0.2/login?platform=iOS"},
      {"http://127.0.0.2/login?", "http://127.0.0.2/login?platform=iOS"},
      {"http://127.0.0.2/login?service=a%26b", "http://127.0.0.2/login?service=a%26b&platform=iOS"},
      {"http://127.0.0.2/login?a=1#top", "http://127.0.0.2/login?a=1&platform=iOS#top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.authURL);
    EXPECT_EQ(PXDOAuthViewController::pageURLOf(c.authURL), c.loaded);
    auto page = openOAuth(c.authURL, std::string(kThirdParty));
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->URL(), c.loaded);
    EXPECT_EQ(page->webView()->configuration().userContentController->handlerNames(),
              std::vector<std::string>{"Redirect"});
    page->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

TEST_F(OAuthPageTest, TheLayoutPutsThePageUnderTheBarWithABackButton) {
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty));
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + 44;
  EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, top, 375, 667 - top}));
  ASSERT_TRUE(page->navigationBar());
  EXPECT_EQ(page->navigationBar()->superview(), page->view());
  EXPECT_TRUE(page->navigationController()->isNavigationBarHidden());
}

TEST_F(OAuthPageTest, TicketDictionaryTakesEveryPieceWithAnEqualsSign) {
  struct Case {
    std::string url;
    ns::Dictionary ticket;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.3/cb?ticket=T1&lang=zh", {{"ticket", "T1"}, {"lang", "zh"}}},
      {"http://127.0.0.3/cb?ticket=T#1&st#ate=a=b#", {{"ticket", "T1"}, {"state", "a=b"}}},
      {"http://127.0.0.3/cb?flag&ticket=&x=1", {{"ticket", ""}, {"x", "1"}}},
      {"http://127.0.0.3/cb?ticket=A&ticket=B", {{"ticket", "B"}}},
      {"http://127.0.0.3/cb?a=1?b=2", {{"a", "1?b=2"}}},
      {"http://127.0.0.3/cb", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const ns::Dictionary got = PXDOAuthViewController::ticketDictionaryOf(c.url);
    EXPECT_EQ(got.size(), c.ticket.size());
    for (const auto& [key, value] : c.ticket) EXPECT_EQ(got.get(key).stringValue(), value.stringValue()) << key;
  }
}

TEST_F(OAuthPageTest, TheSecondTicketAddressIsCaughtAcrossHostsAndSignsIn) {
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty));
  auto web = page->webView();
  store().setSAccount(std::string("typed before"));
  // The identity service's own pages and its first ticket hop pass.
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.2/login/submit"), wk::NavigationActionPolicy::Allow);
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.4/sso?ticket=" + std::string(kTicket) + "&step=1"),
            wk::NavigationActionPolicy::Allow);
  EXPECT_EQ(page->indexTicket(), 2);
  EXPECT_EQ(exchanges(), 0u);
  // The way back to the document server carries the ticket: caught.
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.5/back?ticket=" + std::string(kTicket) + "&lang=zh"),
            wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(page->indexTicket(), 1);
  EXPECT_EQ(web->URL(), "http://127.0.0.4/sso?ticket=" + std::string(kTicket) + "&step=1");

  const auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json["thirdpartyid"].stringValue(), kThirdParty);
  EXPECT_EQ(sent.front().json["params"]["ticket"].stringValue(), kTicket);
  EXPECT_EQ(sent.front().json["params"]["lang"].stringValue(), "zh");
  // The account name is the user record's, never the ticket.
  EXPECT_EQ(calls("/user", "get"), 1u);
  EXPECT_EQ(store().sAccount(), std::optional<std::string>("alice"));

  waitForHandOver();
  EXPECT_EQ(presented(), nullptr);
  EXPECT_TRUE(screen_->backFromWeb());
  EXPECT_EQ(store().sUserId(), aliceId_);
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_FALSE(store().sUseHttps());
  waitForTokenRefresh();
}

TEST_F(OAuthPageTest, WithoutAUserRecordThereIsNoAccountName) {
  korp().on("/user", "get", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.error(500, 500001, "unavailable");
  });
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty), {}, std::string("/oauth/done"));
  store().setSAccount(std::string("typed before"));
  EXPECT_EQ(page->webView()->pageNavigatesTo("http://127.0.0.5/oauth/done?ticket=" + std::string(kTicket)),
            wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(calls("/user", "get"), 1u);
  EXPECT_EQ(store().sAccount(), std::nullopt);
  waitForHandOver();
  EXPECT_EQ(store().sUserId(), aliceId_);
  waitForTokenRefresh();
}

TEST_F(OAuthPageTest, TheMatchAddressIsCaughtAtOnceWithoutCounting) {
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty), {}, std::string("/oauth/done"));
  auto web = page->webView();
  // Without "?" it is cancelled and nothing is sent.
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.5/oauth/done"), wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(exchanges(), 0u);
  EXPECT_EQ(page->indexTicket(), 1);
  EXPECT_NE(presented(), nullptr) << "the page stays";

  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.5/oauth/done?code=x&ticket=" + std::string(kTicket)),
            wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(page->indexTicket(), 1);
  ASSERT_EQ(korp().requestsFor("/auth1", "getbythirdparty").size(), 1u);
  EXPECT_EQ(korp().requestsFor("/auth1", "getbythirdparty").front().json["params"]["code"].stringValue(), "x");
  waitForHandOver();
  waitForTokenRefresh();
}

TEST_F(OAuthPageTest, AFailedExchangeLeavesThePageAndTheNextTicketAddressPasses) {
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty));
  auto web = page->webView();
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.4/a?ticket=unknown"), wk::NavigationActionPolicy::Allow);
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.5/b?ticket=unknown"), wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(exchanges(), 1u);
  settle();
  EXPECT_FALSE(alertMessage().empty()) << "the request tells the failure";
  PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
  EXPECT_NE(presented(), nullptr);
  EXPECT_FALSE(screen_->backFromWeb());
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_EQ(calls("/user", "get"), 0u);
  // Counting starts over: the next ticket address passes, the one after is caught.
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.4/a?ticket=" + std::string(kTicket)),
            wk::NavigationActionPolicy::Allow);
  EXPECT_EQ(exchanges(), 1u);
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.5/b?ticket=" + std::string(kTicket)),
            wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(exchanges(), 2u);
  waitForHandOver();
  waitForTokenRefresh();
}

TEST_F(OAuthPageTest, TheKindOfOutsidePartyAndTheServerVersionChooseTheExchange) {
  struct Case {
    std::optional<std::string> type;
    std::optional<std::string> version;
    std::optional<std::string> service;
    bool ticketSignIn;
  };
  const std::vector<Case> cases = {
      {std::string("wisedu"), std::string("5.0.11"), std::string("http://127.0.0.6/svc"), true},
      {std::string("wisedu_sync"), std::nullopt, std::nullopt, true},
      {std::string("wisedu"), std::string("5.0.12-20170413-5571"), std::string("http://127.0.0.6/svc"), false},
      {std::string("wisedu"), std::string("6.0.0"), std::nullopt, false},
      {std::string(kThirdParty), std::string("5.0.11"), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.value_or("-") + " " + c.version.value_or("none"));
    korp().clearRequests();
    auto page = openOAuth("http://127.0.0.2/login", c.type, c.service, std::string("/done"), c.version);
    const std::string ticket = c.ticketSignIn ? server().issueTicket("alice") : std::string("T-x");
    EXPECT_EQ(page->webView()->pageNavigatesTo("http://127.0.0.5/done?ticket=" + ticket),
              wk::NavigationActionPolicy::Cancel);
    const auto byTicket = korp().requestsFor("/auth1", "getbyticket");
    const auto byThirdParty = korp().requestsFor("/auth1", "getbythirdparty");
    EXPECT_EQ(byTicket.size(), c.ticketSignIn ? 1u : 0u);
    EXPECT_EQ(byThirdParty.size(), c.ticketSignIn ? 0u : 1u);
    if (c.ticketSignIn) {
      EXPECT_EQ(byTicket.front().json["ticket"].stringValue(), ticket);
      if (c.service)
        EXPECT_EQ(byTicket.front().json["service"].stringValue(), *c.service);
      else
        EXPECT_TRUE(byTicket.front().json["service"].isNil());
      waitForHandOver();
      waitForTokenRefresh();
      world_.recorded.clear();
      store().setSFlagIsLogin(false);
    } else {
      EXPECT_EQ(byThirdParty.front().json["thirdpartyid"].stringValue(), c.type.value_or(""));
      PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
      page->dismissViewControllerAnimated_completion(false, nullptr);
    }
    settle();
  }
}

TEST_F(OAuthPageTest, BackClosesThePageAndTheSignInScreenRemembersIt) {
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty));
  EXPECT_FALSE(screen_->backFromWeb());
  ui::Automation::tap(page->navigationBar()->leftBarButtonItems().front());
  settle();
  EXPECT_EQ(presented(), nullptr);
  EXPECT_TRUE(screen_->backFromWeb());
  EXPECT_EQ(exchanges(), 0u);
  // Gone from the screen, the page no longer reaches it.
  EXPECT_EQ(page->webView()->navigationDelegate(), nullptr);
  EXPECT_EQ(page->webView()->uiDelegate(), nullptr);
}

TEST_F(OAuthPageTest, EveryResponseIsAllowedAndScriptMessagesAreIgnored) {
  auto page = openOAuth("http://127.0.0.2/login", std::string(kThirdParty));
  EXPECT_TRUE(page->webView()->finishLoading(404));
  EXPECT_TRUE(page->webView()->postMessage("Redirect", ns::Value("返回登录")));
  settle();
  EXPECT_NE(presented(), nullptr);
  EXPECT_FALSE(page->webView()->postMessage("LoginSuccess", ns::Value(ns::Dictionary{})));
}

}  // namespace
