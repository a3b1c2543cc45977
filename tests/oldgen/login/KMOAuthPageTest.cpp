// The old outside-party sign-in page over the old sign-in screen, against
// the old local Corvane: the page address, cookies emptied on each
// appearance, the ticket catcher on scripted navigations, the exchange by
// kind and server version, the session handed to the old store with the
// account of the user's record, the back button and the script panels.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/oldgen/login/KMLoginScreenFixture.h"

#include "common/views/PXDNavigationBar.h"
#include "oldgen/screens/login/KMOAuthViewController.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TextField.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

constexpr const char* kThirdParty = "plvrk";
constexpr const char* kTicket = "ST-old-77";

// Fixture with the old sign-in screen already on display, over which each test opens its page.
class KMOAuthPage : public KMLoginScreenFixture {
 protected:
  // The order matters: the outside party and its ticket are registered before the screen is shown,
  // and nothing goes on until the screen holds a configuration, so a page opens over a configured
  // screen.
  void SetUp() override {
    KMLoginScreenFixture::SetUp();
    corvane::test::TestCorvane::CertifySettings settings;
    settings.thirdPartyId = kThirdParty;
    // This is the one ticket the exchange is told about, tied to the fixture's account. The
    // "unknown" and "T-x" used further down rely on not being listed here.
    settings.tickets = {{kTicket, kAccount}};
    corvane().addCertifyResources(settings);
    show();
    waitFor([&] { return screen_->dicConfig().has_value(); });
    settle();
    // Drops what the opening screen itself requested, so the request counts in the tests start
    // from zero.
    korp().clearRequests();
  }
  void TearDown() override {
    // The storage is one shared object, so a cookie set by a test would still be there for the
    // next test in the same process.
    auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : storage.cookies()) storage.deleteCookie(cookie);
    KMLoginScreenFixture::TearDown();
  }

  // The page in its own navigation controller, presented as the sign-in
  // screen presents it.
  std::shared_ptr<KMOAuthViewController> open(const std::string& authURL, std::optional<std::string> type,
                                              std::optional<std::string> service = std::nullopt,
                                              std::optional<std::string> match = std::nullopt,
                                              std::optional<std::string> version = std::string("5.1.0")) {
    auto page = KMOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
        authURL, std::move(type), std::move(service), std::move(match), std::move(version));
    auto navigation = ui::NavigationController::initWithRootViewController(page);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    // The presentation is animated, so the page counts as on screen after the settle below, not
    // when this call returns.
    screen_->presentViewController_animated_completion(navigation, true, nullptr);
    settle();
    return page;
  }
  // Main-queue work and the transitions it starts, to their ends.
  static void settle() {
    // Ending a transition can run a completion that queues more main-queue work, which can start
    // another transition, so the two steps alternate. Three rounds is a fixed bound: a longer
    // chain, or one that hangs on a reply, needs a wait on a condition, as in waitForSignIn.
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }
  // Read from the window's root, so null means that nothing lies over the root any more. An open
  // page shows up here as its navigation controller, not as the page itself.
  std::shared_ptr<ui::ViewController> presented() const { return window_->rootViewController()->presentedViewController(); }
  // The sum over both exchange routes, so zero means that neither was called, whichever the kind
  // and version would have chosen.
  std::size_t exchanges() { return calls("/auth1", "getbythirdparty") + calls("/auth1", "getbyticket"); }
  // The page's dismissal has ended and the old main interface is up.
  void waitForSignIn() {
    // The first settle plays the page's dismissal to its end, which comes before the hand-over;
    // the wait then covers the replies, and the last settle ends the transitions that brought the
    // main interface up.
    settle();
    waitFor([&] { return shownTabs() != nullptr; });
    settle();
  }
  // Follows the presented controllers from the root to the topmost one. With root, page and alert
  // stacked it returns the alert; with root and page alone the cast fails and it returns null, so
  // null reads as "no dialog up".
  std::shared_ptr<ui::AlertController> shownDialog() const {
    std::shared_ptr<ui::ViewController> top = window_->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return std::dynamic_pointer_cast<ui::AlertController>(top);
  }
};

TEST_F(KMOAuthPage, ThePageLoadsTheAddressWithThePlatformUnderItsOwnBar) {
  struct Case {
    std::string authURL;
    std::string loaded;
  };
  // The platform is joined with "?" when the address has no query and with "&" when it has one, so
  // "?a=1" becomes "?a=1&platform=iOS" and the service's own parameter survives.
  const std::vector<Case> cases = {
      {"http://127.0.0.2/cas/login", "http://127.0.0.2/cas/login?platform=iOS"},
      {"http://127.0.0.2/cas/login?a=1", "http://127.0.0.2/cas/login?a=1&platform=iOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.authURL);
    auto page = open(c.authURL, std::string(kThirdParty));
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->URL(), c.loaded);
    EXPECT_EQ(page->webView()->configuration().userContentController->handlerNames(),
              std::vector<std::string>{"Redirect"});
    // The web view starts below the status bar and the page's bar and reaches down to 667. With a
    // status bar 20 high, top is 64 and the height 603.
    const double top = ui::Application::sharedApplication().statusBarFrame().height() + 44;
    EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, top, 375, 667 - top}));
    ASSERT_TRUE(page->navigationBar());
    EXPECT_EQ(page->navigationBar()->superview(), page->view());
    EXPECT_EQ(page->navigationBar()->leftBarButtonItems().size(), 1u);
    // The page draws its own bar inside its view, so the navigation controller's bar has to be
    // hidden or two would show.
    EXPECT_TRUE(page->navigationController()->isNavigationBarHidden());
    // Closed before the next row, since the sign-in screen can present just one controller at a
    // time.
    page->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

TEST_F(KMOAuthPage, EveryAppearanceEmptiesTheSharedCookies) {
  auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
  // Set before the page exists, so the first check covers cookies that an earlier visit left
  // behind.
  storage.setCookie({"CASTGC", "left-over", "127.0.0.2", "/cas"});
  auto page = open("http://127.0.0.2/cas/login", std::string(kThirdParty));
  EXPECT_TRUE(storage.cookies().empty());

  // The service's page sets its cookie; the page comes on screen again.
  storage.setCookie({"CASTGC", "from-this-visit", "127.0.0.2", "/cas"});
  // A full-screen controller takes the page off screen, so dismissing it makes the page appear a
  // second time. A partial cover would not bring about that second appearance in UIKit.
  auto over = std::make_shared<ui::ViewController>();
  over->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  page->navigationController()->presentViewController_animated_completion(over, false, nullptr);
  settle();
  // Being covered must not empty the storage; the cookie goes when the page appears again, which
  // the last check shows.
  EXPECT_EQ(storage.cookies().size(), 1u);
  over->dismissViewControllerAnimated_completion(false, nullptr);
  settle();
  EXPECT_TRUE(storage.cookies().empty());
}

// Nor is what the service's pages stored in the browser left for the next
// visit: the page finds nothing of the last one's.
TEST_F(KMOAuthPage, EveryAppearanceEmptiesWhatTheServicesPagesStored) {
  corvane::test::runPagesInBrowser();
  corvane::test::TestServer idp(corvane::test::TestServerOptions{.name = "idp"});
  // The page reads the stored value before it writes one, so its text tells what it found on
  // arrival and not what it has just stored.
  idp.onPath("/login", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><body><script>document.body.textContent = 'found ' + (localStorage.getItem('who') || 'nothing');"
           " localStorage.setItem('who', 'the last visit');</script></body></html>",
           "text/html; charset=utf-8");
  });
  // The first visit leaves the value behind and the second is the real check: had the storage been
  // kept, it would show "found the last visit".
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    auto page = open(idp.urlForPath("/login"), std::string(kThirdParty));
    ASSERT_TRUE(page->webView()->runsInBrowser());
    // Waits for the words both outcomes share, so a kept value fails the check below with a clear
    // result instead of holding up the wait.
    ns::RunLoop::main().runUntil([&] { return corvane::test::pageShows(*page->webView(), "found "); });
    EXPECT_TRUE(corvane::test::pageShows(*page->webView(), "found nothing"));
    page->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

TEST_F(KMOAuthPage, TheSecondTicketAddressIsCaughtAndSignsInWithTheRecordsAccount) {
  auto page = open("http://127.0.0.2/cas/login", std::string(kThirdParty));
  auto web = page->webView();
  // A different account is put in the store first, so the check after the exchange proves that it
  // was replaced from the user's record and not merely left alone.
  store().setSAccount(std::string("typed before"));
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.2/cas/submit"), wk::NavigationActionPolicy::Allow);
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.4/hop?ticket=" + std::string(kTicket)),
            wk::NavigationActionPolicy::Allow);
  // The submit address has no ticket and the hop is the first that has one: it is let through and
  // moves the index to 2. The next ticket address is the answer, which is cancelled, exchanged,
  // and puts the index back to 1.
  EXPECT_EQ(page->indexTicket(), 2);
  EXPECT_EQ(exchanges(), 0u);
  // "#" is dropped from keys and values, not taken as a fragment.
  EXPECT_EQ(web->pageNavigatesTo("http://127.0.0.5/back?ticket=" + std::string(kTicket) + "#&lang=zh"),
            wk::NavigationActionPolicy::Cancel);
  EXPECT_EQ(page->indexTicket(), 1);

  // Read without a wait: the exchange has already been sent by the time the navigation is
  // answered.
  const auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json["thirdpartyid"].stringValue(), kThirdParty);
  // The address carried "ST-old-77#", and the ticket arrives without the "#". Had the rest been
  // cut off as a fragment, the "lang" checked next would be missing.
  EXPECT_EQ(sent.front().json["params"]["ticket"].stringValue(), kTicket);
  EXPECT_EQ(sent.front().json["params"]["lang"].stringValue(), "zh");
  EXPECT_EQ(store().sAccount(), std::optional<std::string>(kAccount)) << "the record's account, not the ticket";

  waitForSignIn();
  EXPECT_EQ(presented(), nullptr);
  expectSignedIn();
}

TEST_F(KMOAuthPage, TheMatchAddressIsTheAnswerEvenOnTheFirstLoad) {
  // The service sends the page straight back: the very first load matches.
  auto page = open("http://127.0.0.5/oauth/done?ticket=" + std::string(kTicket), std::string(kThirdParty), {},
                   std::string("/oauth/done"));
  // With a match address the ticket count plays no part: a single ticket address is enough, and
  // the index stays at 1.
  EXPECT_EQ(page->indexTicket(), 1);
  EXPECT_EQ(korp().requestsFor("/auth1", "getbythirdparty").size(), 1u);
  EXPECT_EQ(page->webView()->URL(), "") << "the answer address itself never loads";
  waitForSignIn();
  expectSignedIn();
}

TEST_F(KMOAuthPage, AnAnswerWithoutAQueryOrARefusedTicketKeepsThePage) {
  struct Case {
    const char* name;
    std::function<void()> serverSide;
    std::string answer;
    std::size_t sent;
  };
  // The rows fail at different points: without a query there is nothing to exchange and no request
  // goes out, an unknown ticket is refused by the server, and the last row uses the good ticket so
  // that the refusal can come from the body alone.
  const std::vector<Case> cases = {
      {"no query", [] {}, "http://127.0.0.5/oauth/done", 0},
      {"unknown ticket", [] {}, "http://127.0.0.5/oauth/done?ticket=unknown", 1},
      {"errcode inside a 200",
       [this] {
         // The body carries a userid and a tokenid beside the errcode, so taking those two as
         // proof of success would sign in here. The loop does not take this answer off again,
         // which matters to any row added after it.
         korp().on("/auth1", "getbythirdparty", [](const ServerRequest&, ServerResponse& out) {
           out.jsonText(R"({"errcode":401003,"errmsg":"bad ticket","userid":"u","tokenid":"t"})");
         });
       },
       "http://127.0.0.5/oauth/done?ticket=" + std::string(kTicket), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    c.serverSide();
    auto page = open("http://127.0.0.2/cas/login", std::string(kThirdParty), {}, std::string("/oauth/done"));
    EXPECT_EQ(page->webView()->pageNavigatesTo(c.answer), wk::NavigationActionPolicy::Cancel);
    EXPECT_EQ(exchanges(), c.sent);
    settle();
    // Not each row raises an alert, so it is answered if there is one. Left up, it could take the
    // dismissal at the end of the row in place of the page.
    if (ui::Automation::findOrNull(ui::ViewQuery::text("好"))) ui::ListAutomation::pickAlertButton("好");
    EXPECT_NE(presented(), nullptr) << "the page stays";
    // The user's record is read after an accepted exchange, so no such request shows that the
    // sign-in stopped at the exchange.
    EXPECT_EQ(calls("/user", "get"), 0u);
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_FALSE(shownTabs());
    page->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

// The service's own pages on the engine: the shared cookies left from before
// never reach it, its form is the person's to send, its script's alert waits
// for the screen's answer, and the second ticket address is caught, never
// loaded, and exchanged.
TEST_F(KMOAuthPage, OnTheEngineTheServicesPagesEndInTheTicketSignIn) {
  // Has to come before the page is opened, since the web view made there is then expected to run
  // in the browser.
  corvane::test::runPagesInBrowser();
  corvane::test::TestServer idp(corvane::test::TestServerOptions{.name = "idp"});
  corvane::test::TestServer back(corvane::test::TestServerOptions{.name = "way back"});
  const std::string backURL = back.urlForPath("/back") + "?ticket=" + kTicket + "&lang=zh";
  idp.onPath("/login", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><body><h1>统一身份认证</h1><form method=post action=/submit>"
           "<input name=user value=old.sign-in><button id=go>登录</button></form></body></html>",
           "text/html; charset=utf-8");
  });
  idp.onPath("/submit", "", [&](const ServerRequest& q, ServerResponse& r) {
    // Only the posted form with its user field is redirected; anything else gets 403, so the
    // ticket pages cannot be reached without the form being sent.
    r.status = q.httpMethod == "POST" && q.formValue("user") == "old.sign-in" ? 302 : 403;
    // This is the first ticket address and has to load. Its script then goes to the way back, the
    // second ticket address, which is the one caught.
    r.setHeader("Location", idp.urlForPath("/sso") + "?ticket=" + kTicket + "&step=1");
  });
  idp.onPath("/sso", "", [&](const ServerRequest&, ServerResponse& r) {
    // A script alert blocks the script, so the move to the way back cannot start until the alert
    // is answered. That is why no exchange is expected while the dialog is up.
    r.text("<html><body>signed in<script>alert('已登录'); location.href = '" + backURL + "'</script></body></html>",
           "text/html; charset=utf-8");
  });
  wk::HTTPCookieStorage::sharedHTTPCookieStorage().setCookie({"CASTGC", "left-over", "127.0.0.1", "/"});

  auto page = open(idp.urlForPath("/login"), std::string(kThirdParty));
  auto web = page->webView();
  ASSERT_TRUE(web->runsInBrowser());
  corvane::test::waitForPageText(*web, "统一身份认证");
  corvane::test::screenPictureShowingPage(*web, "old-outside-party-page");
  ASSERT_EQ(idp.requestsFor("/login").size(), 1u);
  EXPECT_EQ(idp.requestsFor("/login")[0].queryValue("platform"), "iOS");
  // Looks for the left-over value and not for an empty header, so the check holds whether or not
  // the browser sends cookies of its own.
  EXPECT_EQ(idp.requestsFor("/login")[0].header("Cookie").find("left-over"), std::string::npos);
  EXPECT_TRUE(idp.requestsFor("/submit").empty());

  web->evaluateJavaScript_completionHandler("document.getElementById('go').click()", nullptr);
  waitFor([&] { return shownDialog() != nullptr; });
  EXPECT_EQ(shownDialog()->message(), std::optional<std::string>("已登录"));
  EXPECT_EQ(exchanges(), 0u) << "the page waits for its alert's answer";
  ui::ListAutomation::pickAlertButton(store().getLocalizableStringForKey_withTable("确认"));
  // The caught address is exchanged as the page goes there; the page's
  // dismissal animates before the hand-over.
  waitFor([&] {
    ui::Automation::finishAnimations();
    return shownTabs() != nullptr;
  });
  settle();

  EXPECT_EQ(idp.requestsFor("/submit").size(), 1u);
  EXPECT_EQ(idp.requestsFor("/sso").size(), 1u);
  EXPECT_TRUE(back.requestsFor("/back").empty()) << "the caught address is never loaded";
  const auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json["thirdpartyid"].stringValue(), kThirdParty);
  EXPECT_EQ(sent.front().json["params"]["ticket"].stringValue(), kTicket);
  EXPECT_EQ(sent.front().json["params"]["lang"].stringValue(), "zh");
  EXPECT_EQ(presented(), nullptr);
  expectSignedIn();
}

TEST_F(KMOAuthPage, TheKindAndTheServerVersionChooseTheExchange) {
  struct Case {
    std::optional<std::string> type;
    std::optional<std::string> version;
    std::optional<std::string> service;
    bool byTicket;
  };
  // For "wisedu" and "wisedu_sync" version 5.0.11 goes by ticket, as does "wisedu" with no
  // version, while "wisedu" at 6.0.1 goes by outside party. The last row shows that the old
  // version alone does not choose the ticket exchange. Where between 5.0.11 and 6.0.1 the change
  // lies is not pinned here.
  const std::vector<Case> cases = {
      {std::string("wisedu"), std::string("5.0.11"), std::string("http://127.0.0.6/svc"), true},
      {std::string("wisedu"), std::nullopt, std::nullopt, true},
      {std::string("wisedu_sync"), std::string("5.0.11"), std::nullopt, true},
      {std::string("wisedu"), std::string("6.0.1"), std::string("http://127.0.0.6/svc"), false},
      {std::string(kThirdParty), std::string("5.0.11"), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.value_or("-") + " " + c.version.value_or("no version"));
    korp().clearRequests();
    auto page = open("http://127.0.0.2/cas/login", c.type, c.service, std::string("/done"), c.version);
    // A ticket neither sign-in knows: the page stays for the next row.
    EXPECT_EQ(page->webView()->pageNavigatesTo("http://127.0.0.5/done?ticket=T-x&service=from-address"),
              wk::NavigationActionPolicy::Cancel);
    const auto byTicket = korp().requestsFor("/auth1", "getbyticket");
    const auto byThirdParty = korp().requestsFor("/auth1", "getbythirdparty");
    // Both counts are asserted before front() is used, and together they show that one exchange
    // was sent and not the other as a fallback.
    ASSERT_EQ(byTicket.size(), c.byTicket ? 1u : 0u);
    ASSERT_EQ(byThirdParty.size(), c.byTicket ? 0u : 1u);
    if (c.byTicket) {
      EXPECT_EQ(byTicket.front().json["ticket"].stringValue(), "T-x");
      EXPECT_EQ(byTicket.front().json["service"].stringValue(), c.service.value_or("from-address"));
    } else {
      EXPECT_EQ(byThirdParty.front().json["thirdpartyid"].stringValue(), c.type.value_or(""));
      // The outside-party exchange passes the address's parameters on as they came, so
      // "from-address" is sent even in the row that was given a service of its own.
      EXPECT_EQ(byThirdParty.front().json["params"]["service"].stringValue(), "from-address");
    }
    settle();
    if (ui::Automation::findOrNull(ui::ViewQuery::text("好"))) ui::ListAutomation::pickAlertButton("好");
    EXPECT_FALSE(store().sFlagIsLogin());
    page->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

TEST_F(KMOAuthPage, BackClosesThePageWithoutSigningIn) {
  auto page = open("http://127.0.0.2/cas/login", std::string(kThirdParty));
  ui::Automation::tap(page->navigationBar()->leftBarButtonItems().front());
  settle();
  EXPECT_EQ(presented(), nullptr);
  EXPECT_EQ(exchanges(), 0u);
  EXPECT_FALSE(store().sFlagIsLogin());
  // The test still holds the page, so its web view outlives the closing; with the delegate gone, a
  // late navigation has nobody to report to.
  EXPECT_EQ(page->webView()->navigationDelegate(), nullptr);
}

TEST_F(KMOAuthPage, TheScriptPanelsAnswerAsTheirButtonsSay) {
  auto page = open("http://127.0.0.2/cas/login", std::string(kThirdParty));
  auto web = page->webView();
  ASSERT_TRUE(web->finishLoading());

  // Set by the completion handler alone. WebKit expects that handler to be called once the panel
  // is answered, or the page's script stays blocked.
  bool alerted = false;
  web->runAlert("hello", std::nullopt, [&] { alerted = true; });
  auto alert = shownDialog();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), store().getLocalizableStringForKey_withTable("提示"));
  EXPECT_EQ(alert->message(), std::optional<std::string>("hello"));
  ui::ListAutomation::pickAlertButton(store().getLocalizableStringForKey_withTable("确认"));
  settle();
  EXPECT_TRUE(alerted);

  for (const auto& [button, expected] : std::vector<std::pair<std::string, bool>>{{"取消", false}, {"确认", true}}) {
    SCOPED_TRACE(button);
    // Starts empty, so a handler that never ran is not mistaken for an answer of false.
    std::optional<bool> answer;
    web->runConfirm("sure?", std::nullopt, [&](bool yes) { answer = yes; });
    ASSERT_TRUE(shownDialog());
    EXPECT_EQ(shownDialog()->title(), "提示");
    ui::ListAutomation::pickAlertButton(button);
    settle();
    EXPECT_EQ(answer, std::optional<bool>(expected));
  }

  for (const auto& [typed, expected] : std::vector<std::pair<std::string, std::string>>{{"", ""}, {"abc", "abc"}}) {
    SCOPED_TRACE(typed);
    // The outer optional tells whether the handler ran, the inner one whether it was given text.
    // An empty field confirmed must come back as "" and not as null, which a script would see as a
    // cancelled prompt.
    std::optional<std::optional<std::string>> answer;
    web->runTextInput("name?", std::string(), std::nullopt, [&](std::optional<std::string> text) { answer = text; });
    auto prompt = shownDialog();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "name?");
    ASSERT_EQ(prompt->textFields().size(), 1u);
    prompt->textFields().front()->setText(typed);
    ui::ListAutomation::pickAlertButton("完成");
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::optional<std::string>(expected));
  }
}

}  // namespace
