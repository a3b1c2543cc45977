// The old hand-over view over a window, against an old local Corvane over
// HTTPS while the old store points at another server: the road a URL takes,
// the session stored (with the account of the user's record), the stored
// server kept after a failure, the toasts, the way back and the shell laying
// the view over its window.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/oldgen/login/KMLoginScreenFixture.h"

#include "common/signin/CallingApplication.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXUtility.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/login/AuthorizedLoginView.h"
#include "oldgen/screens/login/KMAuthorizedLoginViewController.h"
#include "oldgen/screens/login/KMHandOverSignIn.h"
#include "platform/foundation/URL.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Application.h"
#include "tests/support/TestCertificates.h"

namespace {

// Runs the hand-over in its forms: the view laid over a window, the view without an interface, the
// presented screen, and the sign-in functions underneath. A URL or a dictionary names a server and
// carries either a session, checked with "refreshtoken", or a ticket, sent with "getbythirdparty".
// The fixture gives the store a different server and account, so a success shows as replaced
// values and a failure as untouched ones. Store, trust store, application and shell services are
// shared between tests, so whatever a test changes there has to be put back.
class KMHandOver : public KMLoginScreenFixture {
 protected:
  // Differs from the address the test server is reached at, so a store that was overwritten can be
  // told from one that was kept.
  static constexpr const char* kStoredIP = "127.0.0.9";
  static constexpr const char* kTicket = "TKT-old-4";
  static constexpr const char* kThirdParty = "plvrk";

  // The hand-over picks HTTPS unless the ports are exactly 9998 and 9123, so the server has to
  // speak it.
  corvane::test::TestCorvaneOptions serverOptions() const override {
    corvane::test::TestCorvaneOptions options = corvane::test::oldGenerationServer();
    options.https = true;
    return options;
  }
  void SetUp() override {
    // The test authority is trusted before the server is started and spoken to; without it the
    // HTTPS connections would be refused. TearDown takes it out last.
    sec::TrustStore::shared().importAnchor(*ca_);
    KMLoginScreenFixture::SetUp();
    corvane::test::TestCorvane::CertifySettings certify;
    certify.thirdPartyId = kThirdParty;
    // Ties the ticket to the account, so the server can turn it into a session for the same user
    // as the token road.
    certify.tickets = {{kTicket, kAccount}};
    corvane().addCertifyResources(certify);
    // A real session on the server, so the token road has a token that passes the check.
    token_ = corvane().signIn(kAccount);
    store().setSIpAddress(std::string(kStoredIP));
    // Moves the port away from the one the base set-up left in the store, so that a port taken
    // over from the hand-over is noticed as well as an address.
    storedKorp_ = store().sPortKORP() + 1000;
    store().setSPortKORP(storedKorp_);
    store().setSAccount(std::string("previous"));
    store().setBackScheme(std::nullopt);
    store().setAuthorizedBackURL(std::nullopt);
    store().setCertifyCustomerMessageDic(std::nullopt);
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    // The set-up's own calls are dropped, because tests compare request counts and lists exactly.
    korp().clearRequests();
  }
  void TearDown() override {
    ui::Application::sharedApplication().setInstalledApplicationSchemes({});
    ui::Application::sharedApplication().clearOpenedURLs();
    // Customer settings left behind would force the ticket road in the next test.
    store().setCertifyCustomerMessageDic(std::nullopt);
    KMLoginScreenFixture::TearDown();
    sec::TrustStore::shared().removeAnchor(*ca_);
  }

  // The ports are read from the running server. The text has no leading "&", so it goes first in a
  // query and further pairs are joined on with "&".
  std::string serverPairs() {
    return "ip=127.0.0.1&korpport=" + std::to_string(corvane().korp().port()) +
           "&vlspport=" + std::to_string(corvane().vlsp().port());
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The view laid
  // before stays in the window unless the test removes it; view_ follows the newest one.
  std::shared_ptr<AuthorizedLoginView> lay(const std::string& url) {
    auto parsed = ns::URL::URLWithString(url);
    EXPECT_TRUE(parsed) << url;
    view_ = AuthorizedLoginView::initWithAuthRecieveURL(*parsed);
    window_->addSubview(view_);
    return view_;
  }
  // Taps "授权登录" and waits until the attempt has ended with the button
  // enabled again (and the old store's sign-in, where one is due, is done).
  void tapAndWait(bool signsIn) {
    ui::Automation::tap(view_->loginButton());
    // The button is enabled before the tap, so its handler has to run first; looking too early
    // could end the wait before the attempt began.
    ns::RunLoop::main().drain();
    waitFor([&] { return view_->loginButton()->isEnabled() && (!signsIn || shownTabs()); });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
  // What a failed attempt must leave behind: no login, the stored address, port and account as
  // SetUp wrote them, and no tabs.
  void expectStoredServerKept() {
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_EQ(store().sIpAddress(), std::optional<std::string>(kStoredIP));
    EXPECT_EQ(store().sPortKORP(), storedKorp_);
    EXPECT_EQ(store().sAccount(), std::optional<std::string>("previous"));
    EXPECT_FALSE(shownTabs());
  }
  // The opposite outcome. The account has to change from "previous" to the one in the user's
  // record, since a token URL carries only the user id.
  void expectSignedInOnTheHandOversServer() {
    EXPECT_TRUE(store().sFlagIsLogin());
    EXPECT_EQ(store().sUserId(), user_.id);
    EXPECT_EQ(store().sIpAddress(), std::optional<std::string>("127.0.0.1"));
    EXPECT_EQ(store().sPortKORP(), corvane().korp().port());
    EXPECT_TRUE(store().sUseHttps());
    EXPECT_EQ(store().sAccount(), std::optional<std::string>(kAccount)) << "the record's account";
    waitForHandOverRequests();
  }
  // Finished animations can queue new work and that work can start animations, so the pair is
  // repeated a few times.
  static void settleAll() {
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }
  // The documents tab asks for the configuration too once it lists; only the
  // hand-over's own questions come before its token refresh.
  std::size_t configAskedBeforeTheTokenRefresh() {
    // Compares sequence numbers with the first refresh. With a configuration request at 1, the
    // refresh at 2 and another configuration request at 5, the result is 1. Without a refresh, all
    // of them count.
    const auto refresh = korp().requestsFor("/auth1", "refreshtoken");
    std::size_t asked = 0;
    for (const auto& request : korp().requestsFor("/auth1", "getconfig")) {
      if (refresh.empty() || request.sequence < refresh.front().sequence) ++asked;
    }
    return asked;
  }
  // Builds the text in the form notices() records it, message and picture joined by "|", with the
  // message looked up in the same localisation table as the app's.
  std::string toast(const char* key) { return store().getLocalizableStringForKey_withTable(key) + "|哭脸"; }

  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  std::shared_ptr<AuthorizedLoginView> view_;
  std::string token_;
  std::int64_t storedKorp_ = 0;
};

TEST_F(KMHandOver, TheTokenRoadChecksTheSessionOnTheNamedServerAndSignsIn) {
  lay("corvaneauth://loginCorvane?" + serverPairs() + "&userid=" + user_.id + "&tokenid=" + token_);
  ASSERT_TRUE(view_->navigationBar());
  EXPECT_EQ(view_->loginButton()->frame(), ui::RectMake(30, 200, 315, 44));
  tapAndWait(true);
  const auto refresh = korp().requestsFor("/auth1", "refreshtoken");
  ASSERT_FALSE(refresh.empty());
  // The view asks the server for its configuration once before it checks the token; the screen
  // form, tested further down, does not ask at all.
  EXPECT_EQ(configAskedBeforeTheTokenRefresh(), 1u);
  EXPECT_EQ(refresh.front().json["userid"].stringValue(), user_.id);
  EXPECT_EQ(refresh.front().json["tokenid"].stringValue(), token_);
  EXPECT_EQ(calls("/auth1", "getbythirdparty"), 0u);
  expectSignedInOnTheHandOversServer();
  EXPECT_EQ(view_->superview(), window_) << "the token road leaves the view";
}

// A 200 without a body is no proof of the token: nothing is signed in and
// nothing told, the view staying for another try.
TEST_F(KMHandOver, ATokenAnswered200WithoutABodySignsNothingInAndTellsNothing) {
  // Replaces the server's normal answer, so even a valid token gets a 200 with nothing in it.
  korp().on("/auth1", "refreshtoken", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("", "application/json", 200);
  });
  const std::vector<std::string> before = notices();
  lay("corvaneauth://loginCorvane?" + serverPairs() + "&userid=" + user_.id + "&tokenid=" + token_);
  tapAndWait(false);
  // What a sign-in would fetch after the check has ended too.
  ns::RunLoop::main().runUntilIdle();
  settleAll();
  // Exactly one request: the empty answer is not tried again.
  EXPECT_EQ(calls("/auth1", "refreshtoken"), 1u);
  EXPECT_EQ(calls("/auth1", "getbythirdparty"), 0u);
  EXPECT_EQ(notices(), before);
  expectStoredServerKept();
  EXPECT_EQ(view_->superview(), window_);
}

TEST_F(KMHandOver, FailuresAreToldAndKeepTheStoredServer) {
  // "requests" is the full ordered list of methods the server saw, so an extra call fails a row as
  // much as a missing one.
  struct Case {
    const char* name;
    std::string query;
    std::function<void()> serverSide;
    std::vector<std::string> requests;  // "/auth1" methods sent
    std::vector<std::string> notices;
  };
  // The roads stop at different points: a broken pair before any request, a ticket after the
  // configuration shows no outside party, a token after its check. The last row installs a handler
  // that stays on the server, so a row needing the normal token answer has to stand before it.
  const std::vector<Case> cases = {
      {"a pair without =", "ip=127.0.0.1&broken", [] {}, {}, {toast("登录失败,参数有误")}},
      {"no outside party for a ticket", serverPairs() + "&ticket=" + kTicket, [] {}, {"getconfig"},
       {toast("当前服务器未开启第三方认证")}},
      {"an expired token", serverPairs() + "&userid=" + user_.id + "&tokenid=expired", [] {},
       {"getconfig", "refreshtoken"}, {}},
      {"an errcode inside a 200 token answer", serverPairs() + "&userid=" + user_.id + "&tokenid=" + token_,
       [this] {
         korp().on("/auth1", "refreshtoken", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
           out.jsonText(R"({"errcode":401001,"errmsg":"token expired"})");
         });
       },
       {"getconfig", "refreshtoken"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    std::vector<std::string> before = notices();
    c.serverSide();
    lay("corvaneauth://loginCorvane?" + c.query);
    tapAndWait(false);
    std::vector<std::string> sent;
    for (const auto& request : korp().requests()) sent.push_back(request.queryValue("method"));
    EXPECT_EQ(sent, c.requests);
    std::vector<std::string> told = notices();
    // Notices add up over the rows, so those from before this attempt are cut off the front.
    told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(before.size()));
    // The texts are compared for the rows that name one.
    if (!c.notices.empty()) {
      EXPECT_EQ(told, c.notices);
    }
    expectStoredServerKept();
    EXPECT_EQ(view_->superview(), window_);
    // Taken out so that the next row's view is not laid over this one.
    view_->removeFromSuperview();
  }
}

TEST_F(KMHandOver, TheTicketRoadSendsTheUnpackedTicketSignsInAndRemovesTheView) {
  // The ticket road needs an outside party's id from the configuration, so it is set before the
  // view asks for it.
  corvane().setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", kThirdParty}}}});
  // The ticket's JSON text, escaped once in the URL, with an inner "params".
  const std::string ticket = ns::percentEncode(R"({"params":{"ticket":")" + std::string(kTicket) + R"("}})",
                                               ns::URLCharacterSet::URLUnreservedCharacterSet());
  lay("corvaneauth://open?" + serverPairs() + "&ticket=" + ticket);
  tapAndWait(true);
  const auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json["thirdpartyid"].stringValue(), kThirdParty);
  // The URL carried {"params":{"ticket":...}}, and the request holds the ticket directly under its
  // own "params": the inner object was unwrapped, not nested once more.
  EXPECT_EQ(sent.front().json["params"]["ticket"].stringValue(), kTicket);
  EXPECT_TRUE(sent.front().json["params"]["ip"].isNil()) << "the server's keys stay out of the ticket";
  expectSignedInOnTheHandOversServer();
  ui::Automation::finishAnimations();
  // Unlike the token road, a ticket sign-in takes the view off the window, and the animation has
  // to finish before that can be seen.
  EXPECT_EQ(view_->superview(), nullptr);
}

TEST_F(KMHandOver, CustomerSettingsNameTheServerAndForceTheTicketRoad) {
  corvane().setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", kThirdParty}}}});
  // The URL below names no server at all, so a request that arrives proves that address and ports
  // came from these settings.
  store().setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "127.0.0.1"},
                                                      {"korpport", std::to_string(corvane().korp().port())},
                                                      {"vlspport", std::to_string(corvane().vlsp().port())}});
  // A user id and token alone would take the token road; with customer settings present the ticket
  // beside them is used instead.
  lay("corvaneauth://loginCorvane?userid=" + user_.id + "&tokenid=" + token_ + "&iportal.signature=s&ticket=" +
      std::string(kTicket));
  tapAndWait(true);
  EXPECT_EQ(calls("/auth1", "getbythirdparty"), 1u);
  const auto sent = korp().requestsFor("/auth1", "getbythirdparty").front();
  EXPECT_TRUE(sent.json["params"]["iportal.signature"].isNil());
  expectSignedInOnTheHandOversServer();
}

TEST_F(KMHandOver, TheWayBackOpensOnlyAnAllowedSchemeAndGoesWhenNothingTakesIt) {
  auto& app = ui::Application::sharedApplication();
  lay("corvaneauth://loginCorvane?" + serverPairs());
  // Without a back URL nothing happens.
  ui::Automation::tap(view_->navigationBar()->leftBarButtonItems().front());
  settleAll();
  EXPECT_TRUE(app.openedURLs().empty());
  EXPECT_EQ(view_->superview(), window_);

  struct Case {
    const char* name;
    std::set<std::string> installed;
    std::vector<std::string> opened;
    bool viewStays;
    bool refusedNotice;
  };
  // Names the scheme that the way back may open.
  store().setCertifyCustomerMessageDic(ns::Dictionary{{"ThirdURLScheme", "corp"}});
  const std::vector<Case> cases = {
      {"allowed and installed", {"corp"}, {"corp://a=1"}, true, false},
      {"allowed, not installed", {}, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.clearOpenedURLs();
    app.setInstalledApplicationSchemes(c.installed);
    store().setAuthorizedBackURL(std::string("corp"));
    lay("corvaneauth://loginCorvane?" + serverPairs());
    ui::Automation::tap(view_->navigationBar()->leftBarButtonItems().front());
    settleAll();
    EXPECT_EQ(app.openedURLs(), c.opened);
    EXPECT_EQ(view_->superview() != nullptr, c.viewStays);
    auto prompt = SingleAlertView::sharedAlertView()->alert();
    // The prompt and the view exclude each other: one is there exactly when the other is gone.
    EXPECT_EQ(prompt != nullptr, !c.viewStays) << "the install prompt";
    if (prompt) {
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"退出", "去下载"}));
      // Closed without an answer: either button would end the process.
      prompt->setDelegate({});
      prompt->dismissWithClickedButtonIndex_animated(0, false);
      // The alert view is shared, so a prompt left in it would be found again by a later look.
      SingleAlertView::sharedAlertView()->setAlert(nullptr);
      settleAll();
    }
  }

  // A scheme outside the allowed list is refused with a notice.
  app.clearOpenedURLs();
  // The scheme is installed on purpose, so that the refusal can come only from the allowed list
  // and not from a missing application.
  app.setInstalledApplicationSchemes({"evil"});
  store().setAuthorizedBackURL(std::string("evil"));
  lay("corvaneauth://loginCorvane?" + serverPairs());
  const std::size_t before = notices().size();
  ui::Automation::tap(view_->navigationBar()->leftBarButtonItems().front());
  settleAll();
  EXPECT_TRUE(app.openedURLs().empty());
  // Has to hold before the last notice is read below.
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().back(), toast(kCallingURLRefusedText));
  EXPECT_EQ(view_->superview(), window_);
}

// Without an interface, as the new view hands it an old server's attempt:
// both roads reach the server and give the handed-in button back enabled.
TEST_F(KMHandOver, TheHeadlessViewRunsEitherRoadWithTheGivenButton) {
  const ns::Dictionary server{{"ip", "127.0.0.1"},
                              {"korpport", std::to_string(corvane().korp().port())},
                              {"vlspport", std::to_string(corvane().vlsp().port())}};
  struct Case {
    const char* name;
    ns::Dictionary params;
    ns::Dictionary config;
    const char* sent;
  };
  // Both dictionaries start as copies of the server's keys and differ only in their credentials.
  // "expired" and "unknown" are refused by the server, so the attempt reaches it and still signs
  // nobody in.
  ns::Dictionary session = server;
  session.set("userid", user_.id);
  session.set("tokenid", std::string("expired"));
  ns::Dictionary ticket = server;
  ticket.set("ticket", std::string("unknown"));
  const std::vector<Case> cases = {
      {"token road", session, {}, "refreshtoken"},
      {"ticket road", ticket, ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", kThirdParty}}}}, "getbythirdparty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    auto button = ui::Button::create();
    // Starts disabled, as a button does during an attempt, so the wait below has a change to see.
    button->setEnabled(false);
    auto view = AuthorizedLoginView::init();
    view->setThirdPartyButton(button);
    view->verifyLoginMessage_dicConfig_isHexmoorNordvale(c.params, c.config, false);
    waitFor([&] { return button->isEnabled(); });
    EXPECT_EQ(calls("/auth1", c.sent), 1u);
    settleAll();
    // A refusal may leave an alert open; it is answered only if there is one, so that it does not
    // reach the next row.
    if (ui::Automation::findOrNull(ui::ViewQuery::text("好"))) ui::ListAutomation::pickAlertButton("好");
    expectStoredServerKept();
  }
}

}  // namespace

namespace {

// The screen form, presented in a navigation controller as a caller would.
class KMHandOverScreen : public KMHandOver {
 protected:
  // The window needs a root controller to present from. It is kept in root_, because whether the
  // screen is still open is read from what the root presents.
  std::shared_ptr<KMAuthorizedLoginViewController> present(const std::string& url) {
    auto parsed = ns::URL::URLWithString(url);
    EXPECT_TRUE(parsed) << url;
    screen_ = KMAuthorizedLoginViewController::initWithAuthRecieveURL(*parsed);
    navigation_ = ui::NavigationController::initWithRootViewController(screen_);
    root_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(root_);
    root_->presentViewController_animated_completion(navigation_, false, nullptr);
    settleAll();
    return screen_;
  }
  // Does not wait for an answer: this form leaves its button enabled throughout, so tests wait for
  // the tabs or for a request instead.
  void tapLogin() {
    ui::Automation::tap(screen_->loginButton());
    settleAll();
  }

  std::shared_ptr<KMAuthorizedLoginViewController> screen_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::ViewController> root_;
};

TEST_F(KMHandOverScreen, TheTokenRoadAsksNoConfigurationAndTheScreenStays) {
  present("corvaneauth://loginCorvane?" + serverPairs() + "&userid=" + user_.id + "&tokenid=" + token_);
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
  ASSERT_TRUE(screen_->navigationBar());
  EXPECT_EQ(screen_->navigationBar()->superview(), screen_->view());
  tapLogin();
  waitFor([&] { return shownTabs() != nullptr; });
  settleAll();
  // The view form asks once before its token refresh; this form goes straight to the check.
  EXPECT_EQ(configAskedBeforeTheTokenRefresh(), 0u);
  EXPECT_TRUE(screen_->loginButton()->isEnabled()) << "never changed";
  expectSignedInOnTheHandOversServer();
}

TEST_F(KMHandOverScreen, EveryBadPairHasItsToastAndNothingIsSent) {
  // Two pairs are bad in different ways: "x" has no "=" and "k=a=b" has two. Each brings its own
  // toast, and the valid pairs beside them do not save the attempt.
  present("corvaneauth://a?" + serverPairs() + "&userid=u&tokenid=t&x&k=a=b");
  const std::size_t before = notices().size();
  tapLogin();
  std::vector<std::string> told = notices();
  told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(told, (std::vector<std::string>{toast("登录失败,参数有误"), toast("登录失败,参数有误")}));
  EXPECT_TRUE(korp().requests().empty());
}

TEST_F(KMHandOverScreen, TheCustomerRoadTakesTheCertifiedServerAndDropsTheSignature) {
  corvane().setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", kThirdParty}}}});
  // These settings win over the address and port in the URL below, which lead to no server of this
  // test.
  store().setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "127.0.0.1"},
                                                      {"korpport", std::to_string(corvane().korp().port())},
                                                      {"vlspport", std::to_string(corvane().vlsp().port())}});
  // No "vlspport" in the text: the customer road, whatever else it holds.
  present("corvaneauth://loginCorvane?ip=127.0.0.8&korpport=1&iportal.signature=s=1&ticket=" + std::string(kTicket));
  tapLogin();
  waitFor([&] { return shownTabs() != nullptr; });
  settleAll();
  const auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json["params"]["ticket"].stringValue(), kTicket);
  // The signature holds a second "=", which the other road rejects as a bad pair; here it is
  // accepted and left out of the request.
  EXPECT_TRUE(sent.front().json["params"]["iportal.signature"].isNil());
  EXPECT_EQ(root_->presentedViewController(), navigation_) << "the screen stays after a sign-in";
  expectSignedInOnTheHandOversServer();
}

TEST_F(KMHandOverScreen, AServerWithoutOutsidePartyEndsSilentlyAndBackOnlyCloses) {
  auto& app = ui::Application::sharedApplication();
  // The scheme is installed and stored as the way back, so an opened URL would show up; this
  // form's back button merely dismisses the screen.
  app.setInstalledApplicationSchemes({"corp"});
  store().setAuthorizedBackURL(std::string("corp"));
  present("corvaneauth://a?" + serverPairs() + "&ticket=" + kTicket);
  const std::size_t before = notices().size();
  tapLogin();
  waitFor([&] { return calls("/auth1", "getconfig") == 1; });
  settleAll();
  // The same missing outside party brings a notice in the view form and none here.
  EXPECT_EQ(notices().size(), before);
  EXPECT_EQ(calls("/auth1", "getbythirdparty"), 0u);
  ui::Automation::tap(screen_->navigationBar()->leftBarButtonItems().front());
  settleAll();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_TRUE(app.openedURLs().empty());
  expectStoredServerKept();
}

}  // namespace

namespace {

// Plain HTTP only for exactly 9998 and 9123, the ports given as texts or
// numbers.
TEST_F(KMHandOver, ThePortsChooseTheScheme) {
  struct Case {
    // A nil value stands for a port that is not given.
    ns::Value korp, vlsp;
    bool https;
  };
  // Both ports have to match for plain HTTP: 9998 together with 9124 is still HTTPS, and so are
  // missing ports.
  const std::vector<Case> cases = {
      {ns::Value("9998"), ns::Value("9123"), false}, {ns::Value(9998), ns::Value(9123), false},
      {ns::Value("9999"), ns::Value("9124"), true},  {ns::Value("9998"), ns::Value("9124"), true},
      {ns::Value(), ns::Value(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.korp.stringValue() + "/" + c.vlsp.stringValue());
    ns::Dictionary params{{"ip", "127.0.0.1"}};
    // A nil port is left out of the dictionary, so the last row tests absent keys and not keys
    // with empty values.
    if (!c.korp.isNil()) params.set("korpport", c.korp);
    if (!c.vlsp.isNil()) params.set("vlspport", c.vlsp);
    EXPECT_EQ(KMHandOverSignIn::useHttpsFor(params), c.https);
  }
}

// The shell's services, counting the hand-overs to the new generation's
// view before it runs them.
class CountingDelegate : public AppDelegate {
 public:
  // Notes the call and the button, then passes everything on to the base class, so the new
  // generation's attempt really runs.
  void newVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                       bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button) override {
    ++handedToNew;
    handedButton = button;
    AppDelegate::newVersionVerifyAuthorizedLogin(params, config, isHexmoorNordvale, button);
  }
  int handedToNew = 0;
  std::shared_ptr<ui::Button> handedButton;
};

// A server of the new generation: the new view runs the attempt with the
// old view's button, and the old store keeps its server.
TEST_F(KMHandOver, ANewServerIsHandedToTheNewGeneration) {
  auto counting = std::make_shared<CountingDelegate>();
  // Replaces the shell's services for the whole process; the last line of the test registers the
  // fixture's own again.
  AppServices::registerServices(counting);
  // The reported version is what turns the attempt over to the new generation; it has to be set
  // before the view asks for the configuration.
  corvane().setServerConfigChanges(ns::Dictionary{{"server_version", "6.0.10-20200101-1000"}});
  lay("corvaneauth://loginCorvane?" + serverPairs() + "&userid=" + user_.id + "&tokenid=expired");
  tapAndWait(false);
  waitFor([&] { return calls("/auth1", "refreshtoken") == 1; });
  settleAll();
  waitFor([&] { return view_->loginButton()->isEnabled(); });
  EXPECT_EQ(counting->handedToNew, 1);
  // The very same button object is passed on, which lets the new view enable it again at the end
  // of its attempt.
  EXPECT_EQ(counting->handedButton, view_->loginButton());
  EXPECT_TRUE(KMData::sharedInstance()->isNewBigVersion());
  EXPECT_EQ(view_->superview(), window_);
  expectStoredServerKept();
  // Both flags live in shared objects and were set by the hand-over; left on, they would make
  // later tests start in the new generation.
  store().setIsNewBigVersion(false);
  PXUtility::sharedInstance()->setIsNewBigVersion(false);
  AppServices::registerServices(services_);
}

// An answer carrying "errcode" inside a 200 fails either check, and so does
// a token answered under another status than 200: no session is handed to
// the store.
TEST_F(KMHandOver, AnErrcodeInsideA200FailsEitherCheck) {
  ns::Dictionary params{{"ip", "127.0.0.1"},
                        {"korpport", std::to_string(corvane().korp().port())},
                        {"vlspport", std::to_string(corvane().vlsp().port())},
                        {"userid", user_.id},
                        {"tokenid", token_}};
  struct Case {
    const char* name;
    const char* method;
    int status;
    const char* answer;
    std::function<void(KMHandOverSignIn::SignInDone)> check;
  };
  // Carries a user id and a token beside the error code, so a check that merely looks for a
  // session in the answer would wrongly accept it.
  const char* refused = R"({"errcode":401001,"errmsg":"refused","userid":"u","tokenid":"t"})";
  const ns::Dictionary config{{"thirdauth", ns::Dictionary{{"id", kThirdParty}}}};
  auto token = [&](KMHandOverSignIn::SignInDone done) { KMHandOverSignIn::checkTokenAndSignIn(params, true, done); };
  const std::vector<Case> cases = {
      {"token", "refreshtoken", 200, refused, token},
      {"ticket", "getbythirdparty", 200, refused,
       [&](KMHandOverSignIn::SignInDone done) {
         KMHandOverSignIn::signInWithTicket(config, params, ns::Dictionary{{"ticket", kTicket}}, true, done);
       }},
      {"token under 201", "refreshtoken", 201, "{}", token},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied out of the row, because the handler stays with the server and should not refer to the
    // table.
    const std::string answer = c.answer;
    const int status = c.status;
    korp().on("/auth1", c.method,
              [answer, status](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                out.jsonText(answer, status);
              });
    // Empty until the callback runs, which keeps "not answered yet" apart from "answered no".
    std::optional<bool> handedOver;
    c.check([&](bool yes) { handedOver = yes; });
    waitFor([&] { return handedOver.has_value(); });
    EXPECT_EQ(handedOver, std::optional<bool>(false));
  }
  settleAll();
  // The user's record is not fetched after a refusal, so the sign-in did not go on behind the
  // callback.
  EXPECT_EQ(calls("/user", "get"), 0u);
  expectStoredServerKept();
}

// A ticket answered 200 with no session is read by the ticket's judge row:
// told once, and no session is handed to the store.
TEST_F(KMHandOver, ATicketAnswered200WithoutASessionIsToldOnce) {
  ns::Dictionary params{{"ip", "127.0.0.1"},
                        {"korpport", std::to_string(corvane().korp().port())},
                        {"vlspport", std::to_string(corvane().vlsp().port())}};
  const ns::Dictionary config{{"thirdauth", ns::Dictionary{{"id", kThirdParty}}}};
  // Three bodies without a session, all under status 200: an empty object, a web page in place of
  // JSON, and an error code.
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
    korp().on("/auth1", "getbythirdparty", [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text(c.body, c.type, 200);
    });
    // The record is not emptied between rows, so counting starts at its present length.
    const std::size_t before = performer().recorded().size();
    std::optional<bool> handedOver;
    KMHandOverSignIn::signInWithTicket(config, params, ns::Dictionary{{"ticket", kTicket}}, true,
                                       [&](bool yes) { handedOver = yes; });
    waitFor([&] { return handedOver.has_value(); });
    settleAll();
    EXPECT_EQ(handedOver, std::optional<bool>(false));
    // Counts the entries that begin with "notice:" or "alert:", the two ways a user is told; other
    // kinds of entries are passed over.
    std::size_t told = 0;
    const auto recorded = performer().recorded();
    for (std::size_t i = before; i < recorded.size(); ++i)
      if (recorded[i].rfind("notice:", 0) == 0 || recorded[i].rfind("alert:", 0) == 0) ++told;
    EXPECT_EQ(told, 1u);
  }
  EXPECT_EQ(calls("/user", "get"), 0u);
  expectStoredServerKept();
}

// The shell takes a returned sign-in URL in the old generation: the old
// view, kept by the old store, for the accepted forms only.
TEST_F(KMHandOver, TheShellMakesTheOldViewForAHandOverURL) {
  struct Case {
    std::string url;
    bool accepted;
  };
  // Acceptance depends on the form of the URL, not on a server being named: the second row has
  // just a ticket and still gets a view.
  const std::vector<Case> cases = {
      {"corvaneauth://loginCorvane?" + serverPairs(), true},
      {"corvaneauth://open?ticket=tk1", true},
      {"corvaneauth://elsewhere/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Emptied before each URL, so the view of an accepted row is not taken for the result of the
    // next.
    store().setAuthorizedLoginView(nullptr);
    services_->checkUnitCertify(c.url);
    // Null both when the shell stored nothing and when it stored a view of another class.
    auto view = std::dynamic_pointer_cast<AuthorizedLoginView>(store().authorizedLoginView());
    EXPECT_EQ(view != nullptr, c.accepted);
    if (view) {
      ASSERT_TRUE(view->recieveURL());
      EXPECT_EQ(view->recieveURL()->absoluteString(), c.url);
      EXPECT_TRUE(view->loginButton());
    }
  }
  store().setAuthorizedLoginView(nullptr);
}

}  // namespace
