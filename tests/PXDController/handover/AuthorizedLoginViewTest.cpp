// The hand-over view against a local Corvane over HTTPS: which road a URL
// takes, what ends up in the data store, and that a failed hand-over leaves
// the stored server as it was.
#include <functional>
#include <string>

#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"
#include "common/store/DataStoreCore.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "tests/PXDController/handover/HandOverFixture.h"

namespace {

class AuthorizedLoginViewTest : public HandOverFixture {
 protected:
  std::shared_ptr<PXDAuthorizedLoginView> show(const std::string& url) {
    auto parsed = ns::URL::URLWithString(url);
    EXPECT_TRUE(parsed) << url;
    view_ = PXDAuthorizedLoginView::initWithAuthRecieveURL(*parsed);
    window_->addSubview(view_);
    return view_;
  }
  // Taps "授权登录" and waits until the attempt has ended with the button
  // enabled again and the data store's sign-in (if any) done.
  void tapAndWait() {
    ui::Automation::tap(view_->loginButton());
    ns::RunLoop::main().drain();
    waitFor([&] { return view_->loginButton()->isEnabled(); });
    // The session's own follow-up (record, sign-in) may still be under way.
    waitFor([&] { return !pendingSignIn_ || store().sFlagIsLogin(); });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
  void expectingSignIn() { pendingSignIn_ = true; }

  std::shared_ptr<PXDAuthorizedLoginView> view_;
  bool pendingSignIn_ = false;
};

TEST_F(AuthorizedLoginViewTest, CoversTheScreenWithTheButtonWhereTheDeviceWantsIt) {
  struct Case {
    ns::Idiom idiom;
    double width, height;
    ui::Rect button;
  } cases[] = {
      {ns::Idiom::Phone, 375, 667, ui::RectMake(30, 200, 315, 44)},
      {ns::Idiom::Pad, 1024, 768, ui::RectMake(337, 200, 350, 44)},
  };
  const ns::DeviceSettings before = ns::DeviceSettings::current();
  for (const auto& c : cases) {
    ns::DeviceSettings settings = before;
    settings.idiom = c.idiom;
    settings.screenWidth = c.width;
    settings.screenHeight = c.height;
    ns::DeviceSettings::set(settings);
    auto view = PXDAuthorizedLoginView::initWithAuthRecieveURL(*ns::URL::URLWithString("app://open?a=1"));
    EXPECT_EQ(view->frame(), ui::RectMake(0, 0, c.width, c.height));
    EXPECT_EQ(view->loginButton()->frame(), c.button);
    EXPECT_TRUE(view->loginButton()->isEnabled());
    EXPECT_EQ(view->loginButton()->titleForState(ui::ControlState::Normal), text("授权登录"));
    EXPECT_EQ(view->loginButton()->superview().get(), view.get());
    ASSERT_TRUE(view->navigationBar());
    EXPECT_EQ(view->navigationBar()->superview().get(), view.get());
    EXPECT_EQ(view->recieveURL()->absoluteString(), "app://open?a=1");
  }
  ns::DeviceSettings::set(before);
}

TEST_F(AuthorizedLoginViewTest, EachFormOfAUrlSignsAliceInOnTheServerItNames) {
  offerOutsideParty();
  struct Case {
    const char* name;
    std::function<std::string()> url;
    std::size_t refreshes;
    std::size_t tickets;
    bool viewRemoved;
  } cases[] = {
      {"token pairs",
       [&] {
         return "other://loginCorvane?" + serverPairs() + "&userid=" + aliceId_ + "&tokenid=" + aliceToken_ +
                "&authorizedBackURL=caller";
       },
       1, 0, false},
      {"token as escaped JSON",
       [&] {
         std::string json = R"({"ip":"127.0.0.1","korpport":)" + korpPort() + R"(,"vlspport":")" + vlspPort() +
                            R"(","userid":")" + aliceId_ + R"(","tokenid":")" + aliceToken_ +
                            R"(","authorizedBackURL":"caller"})";
         return "other://open?" + ns::percentEncode(json, ns::URLCharacterSet::URLUnreservedCharacterSet());
       },
       1, 0, false},
      {"ticket whose JSON holds params",
       [&] {
         std::string ticket = R"({"params":{"ticket":")" + std::string(kTicket) + R"("}})";
         return "other://p?" + serverPairs() + "&authorizedBackURL=caller&ticket=" +
                ns::percentEncode(ticket, ns::URLCharacterSet::URLUnreservedCharacterSet());
       },
       0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setSFlagIsLogin(false);
    store().setSAccount(std::string("previous"));
    store().setAuthorizedBackURL(std::nullopt);
    handOver().korp().clearRequests();
    // An earlier failure in either store does not refuse the attempt.
    DataStoreCore::forGeneration(StoreGeneration::Old).setSIsAvailableNetwork(false);
    show(c.url());
    expectingSignIn();
    tapAndWait();
    expectSignedInAsAlice();
    EXPECT_TRUE(DataStoreCore::forGeneration(StoreGeneration::Old).sIsAvailableNetwork());
    EXPECT_EQ(store().authorizedBackURL(), std::string("caller"));
    // The session's own keep-alive follows, unwaited.
    waitFor([&] { return callsOf("refreshtoken") >= c.refreshes + 1; });
    EXPECT_EQ(callsOf("refreshtoken"), c.refreshes + 1);
    EXPECT_EQ(callsOf("getbythirdparty"), c.tickets);
    EXPECT_EQ(view_->superview() == nullptr, c.viewRemoved);
    if (c.tickets) {
      const auto body = handOver().korp().requestsFor("/auth1", "getbythirdparty").front().json;
      EXPECT_EQ(body["thirdpartyid"].stringValue(), kThirdPartyId);
      EXPECT_EQ(body["params"]["ticket"].stringValue(), kTicket);
    } else {
      const auto refresh = handOver().korp().requestsFor("/auth1", "refreshtoken").front();
      EXPECT_TRUE(refresh.https);
      EXPECT_EQ(refresh.json["tokenid"].stringValue(), aliceToken_);
    }
    view_->removeFromSuperview();
  }
}

TEST_F(AuthorizedLoginViewTest, AFailedHandOverStoresNothingAndEnablesTheButton) {
  struct Case {
    const char* name;
    std::function<std::string()> url;
    std::function<void()> server;
    std::string notice;  // "" for none
    std::size_t configs, refreshes, tickets;
  } cases[] = {
      {"piece without equals", [&] { return "other://open?a=1&b"; }, [] {}, "登录失败,参数有误", 0, 0, 0},
      {"empty query", [&] { return "other://open?"; }, [] {}, "登录失败,参数有误", 0, 0, 0},
      {"no query at all", [&] { return "other://loginCorvane"; }, [] {}, "", 0, 0, 0},
      {"configuration refused with 200",
       [&] { return "other://open?" + serverPairs() + "&userid=" + aliceId_ + "&tokenid=" + aliceToken_; },
       [&] {
         handOver().korp().answerJSON("/auth1", "getconfig",
                                      ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "internal"}}));
       },
       "", 1, 0, 0},
      {"token no longer valid",
       [&] { return "other://open?" + serverPairs() + "&userid=" + aliceId_ + "&tokenid=stale"; }, [] {}, "", 1, 1,
       0},
      {"server without outside party",
       [&] { return "other://open?" + serverPairs() + "&ticket=" + kTicket; }, [] {}, "当前服务器未开启第三方认证", 1,
       0, 0},
      {"unknown ticket",
       [&] { return "other://open?" + serverPairs() + "&ticket=unknown"; }, [&] { offerOutsideParty(); }, "", 1, 0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handOver().korp().clearRequests();
    handOver().setServerConfigChanges({});
    c.server();
    const std::size_t noticesBefore = notices().size();
    show(c.url());
    tapAndWait();
    expectStoreUntouched();
    EXPECT_TRUE(view_->loginButton()->isEnabled());
    EXPECT_EQ(view_->superview().get(), window_.get());
    EXPECT_EQ(callsOf("getconfig"), c.configs);
    EXPECT_EQ(callsOf("refreshtoken"), c.refreshes);
    EXPECT_EQ(callsOf("getbythirdparty"), c.tickets);
    const auto shown = notices();
    if (!c.notice.empty()) {
      ASSERT_EQ(shown.size(), noticesBefore + 1);
      EXPECT_EQ(shown.back(), text(c.notice.c_str()) + "|哭脸");
    }
    EXPECT_EQ(services_->mainShown, 0);
    view_->removeFromSuperview();
  }
}

// A ticket answered 200 with no session is read by the ticket's judge row:
// told once, nothing stored, the button back for another try.
TEST_F(AuthorizedLoginViewTest, ATicketAnswered200WithoutASessionIsToldOnce) {
  struct Case {
    const char* name;
    const char* type;
    const char* body;
  } cases[] = {
      {"empty object", "application/json", "{}"},
      {"a page", "text/html", "<html>portal</html>"},
      {"an errcode", "application/json", R"({"errcode":401003,"errmsg":"票据无效"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handOver().korp().clearRequests();
    offerOutsideParty();
    handOver().korp().on("/auth1", "getbythirdparty",
                         [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                           out.text(c.body, c.type, 200);
                         });
    const std::size_t noticesBefore = notices().size();
    show("other://open?" + serverPairs() + "&ticket=" + kTicket);
    tapAndWait();
    expectStoreUntouched();
    EXPECT_EQ(callsOf("getbythirdparty"), 1u);
    const auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    const bool alerted = alert && alert->isVisible();
    EXPECT_EQ(notices().size() - noticesBefore + (alerted ? 1 : 0), 1u);
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    EXPECT_EQ(services_->mainShown, 0);
    view_->removeFromSuperview();
  }
}

TEST_F(AuthorizedLoginViewTest, WithoutAServerTheCustomerSettingsServeAndTheTicketRoadIsTaken) {
  offerOutsideParty();
  store().setCertifyCustomerMessageDic(
      ns::Dictionary{{"ip", "127.0.0.1"}, {"korpport", korpPort()}, {"vlspport", handOver().vlsp().port()}});
  // The ids alone do not make a token road when the server was not handed over.
  show("other://open?userid=" + aliceId_ + "&tokenid=" + aliceToken_ + "&iportal.signature=sig&ticket=" + kTicket);
  expectingSignIn();
  tapAndWait();
  expectSignedInAsAlice();
  // Only the session's own keep-alive, which follows unwaited.
  waitFor([&] { return callsOf("refreshtoken") >= 1; });
  EXPECT_EQ(callsOf("refreshtoken"), 1u);
  ASSERT_EQ(callsOf("getbythirdparty"), 1u);
  const ns::Value ticket = handOver().korp().requestsFor("/auth1", "getbythirdparty").front().json["params"];
  EXPECT_EQ(ticket["ticket"].stringValue(), kTicket);
  EXPECT_TRUE(ticket["iportal.signature"].isNil());
  EXPECT_TRUE(ticket["ip"].isNil());
  EXPECT_TRUE(ticket["korpport"].isNil());
  EXPECT_EQ(view_->superview(), nullptr);
}

TEST_F(AuthorizedLoginViewTest, AnOldServerIsHandedToTheOldGenerationWithNothingStored) {
  handOver().setServerConfigChanges(ns::Dictionary{{"server_version", "5.0.12-20170413-5571"}});
  show("other://open?" + serverPairs() + "&userid=" + aliceId_ + "&tokenid=" + aliceToken_);
  ui::Automation::tap(view_->loginButton());
  waitFor([&] { return services_->oldCalls > 0; });
  ns::RunLoop::main().drain();
  EXPECT_FALSE(PXUtility::sharedInstance()->isNewBigVersion());
  ASSERT_TRUE(services_->oldParams);
  EXPECT_EQ(services_->oldParams->get("ip").stringValue(), "127.0.0.1");
  EXPECT_EQ(services_->oldParams->get("userid").stringValue(), aliceId_);
  EXPECT_EQ(services_->oldConfig->get("server_version").stringValue(), "5.0.12-20170413-5571");
  EXPECT_FALSE(services_->oldFromCustomer);
  EXPECT_EQ(services_->oldButton, view_->loginButton());
  EXPECT_FALSE(view_->loginButton()->isEnabled());  // the old view enables it when it ends
  EXPECT_EQ(callsOf("refreshtoken"), 0u);
  expectStoreUntouched();
}

TEST_F(AuthorizedLoginViewTest, BackReturnsOnlyToAnAllowedCallingApp) {
  auto& app = ui::Application::sharedApplication();
  struct Case {
    const char* name;
    std::optional<std::string> back;
    bool installed;
    std::vector<std::string> opened;
    int installNotices;
    bool refusedNotice;
    bool viewStays;
  } cases[] = {
      {"no way back", std::nullopt, true, {}, 0, false, true},
      {"installed caller", "caller", true, {"caller://a=1"}, 0, false, true},
      {"caller not installed", "caller", false, {}, 1, false, false},
      {"scheme not allowed", "evil", true, {}, 0, true, true},
  };
  store().setCertifyCustomerMessageDic(ns::Dictionary{{"ThirdURLScheme", "caller"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_->installNotices = 0;
    app.clearOpenedURLs();
    app.setInstalledApplicationSchemes(c.installed ? std::set<std::string>{"caller", "evil"} : std::set<std::string>{});
    store().setAuthorizedBackURL(c.back);
    const std::size_t noticesBefore = notices().size();
    show("other://open?a=1");
    ui::Automation::tap(view_->navigationBar()->leftBarButtonItems().at(0));
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_EQ(app.openedURLs(), c.opened);
    EXPECT_EQ(services_->installNotices, c.installNotices);
    const auto shown = notices();
    EXPECT_EQ(shown.size(), noticesBefore + (c.refusedNotice ? 1 : 0));
    EXPECT_EQ(view_->superview() != nullptr, c.viewStays);
    view_->removeFromSuperview();
  }
}

}  // namespace
