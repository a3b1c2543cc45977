// Pages on the real engine: loads, scripts, messages, policies, dialogs,
// trust, cookies and an engine that dies or is missing. Every request of a
// page reaches the local server through our own URL loading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSession.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Screen.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

using Events = std::vector<std::string>;

class BrowserPages : public ProbedWebView {
 protected:
  // A package of the test's own: a page at its root whose script and picture
  // sit in sub-folders, referenced relative to the root.
  std::string writePackage() {
    std::filesystem::create_directories(package.file("html/js"));
    std::filesystem::create_directories(package.file("images"));
    ns::File::writeAtomically(package.file("html/js/page.js"),
                              std::string_view("document.getElementById('said').textContent = 'script ran';"));
    ns::File::writeAtomically(package.file("secret.txt"), std::string_view("inside"));
    return "<html><head><title>Package page</title></head><body><p id=said>not yet</p>"
           "<script src=\"html/js/page.js\"></script></body></html>";
  }

  void load(const std::string& url) {
    probe->events.clear();
    ASSERT_TRUE(view->loadRequest(url));
    probe->waitForEnd();
  }

  TempDir package;
};

// A package page loads from its text with the package root as base: its
// relative script runs; scripts answer with values or their exception; the
// page's messages reach the named handler with their bodies and frame.
TEST_F(BrowserPages, APackagePageRunsItsScriptsAndPostsItsMessages) {
  endRunningBrowser();
  // Making a view starts nothing: the browser comes with the first page.
  EXPECT_FALSE(wk::detail::Browser::shared().isRunning());
  const std::string base = "file://" + package.path() + "/";
  ASSERT_TRUE(view->loadHTMLString_baseURL(writePackage(), base));
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + base, "start", "response 200", "commit", "finish"}));
  EXPECT_TRUE(view->runsInBrowser());
  EXPECT_EQ(view->URL(), base);

  struct Case {
    const char* script;
    ns::Value value;
    std::optional<long> errorCode;
  };
  ns::Dictionary object{{"a", ns::Value(1)}, {"b", ns::Value(ns::Array{ns::Value("x"), ns::Value(true)})}};
  const std::vector<Case> cases = {
      {"document.getElementById('said').textContent", ns::Value("script ran"), std::nullopt},
      {"document.title", ns::Value("Package page"), std::nullopt},
      {"1 + 2", ns::Value(3), std::nullopt},
      {"({a: 1, b: ['x', true]})", ns::Value(object), std::nullopt},
      {"undefined", ns::Value(), std::nullopt},
      {"null", ns::Value::null(), std::nullopt},
      // A lone surrogate reads as U+FFFD: the answer still comes.
      {"'a\\ud800b'", ns::Value("a\xEF\xBF\xBD" "b"), std::nullopt},
      {"throw new Error('boom')", ns::Value(), wk::WKErrorJavaScriptExceptionOccurred},
      {"(function () {})", ns::Value(), wk::WKErrorJavaScriptResultTypeIsUnsupported},
      // Only registered names exist in the page.
      {"window.webkit.messageHandlers.Other.postMessage(1)", ns::Value(), wk::WKErrorJavaScriptExceptionOccurred},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto answer = evaluate(*view, c.script);
    EXPECT_EQ(answer.value, c.value);
    ASSERT_EQ(answer.error.has_value(), c.errorCode.has_value());
    if (c.errorCode) {
      EXPECT_EQ(answer.error->domain(), wk::WKErrorDomain);
      EXPECT_EQ(answer.error->code(), *c.errorCode);
    }
  }

  auto posted = evaluate(*view, "window.webkit.messageHandlers.Redirect.postMessage({errorcode: 13, list: [1, 'two']});"
                                "window.webkit.messageHandlers.Redirect.postMessage('play'); 'sent'");
  EXPECT_EQ(posted.value, ns::Value("sent"));
  ns::RunLoop::main().runUntil([&] { return probe->messages.size() == 2; });
  const auto& first = probe->messages[0];
  EXPECT_EQ(first.name, "Redirect");
  EXPECT_EQ(first.body.dictionary().get("errorcode").integerValue(), 13);
  EXPECT_EQ(first.body.dictionary().get("list"), ns::Value(ns::Array{ns::Value(1), ns::Value("two")}));
  EXPECT_TRUE(first.frameInfo.isMainFrame);
  EXPECT_EQ(first.frameInfo.origin, "file://");
  EXPECT_EQ(first.webView.lock(), view);
  EXPECT_EQ(probe->messages[1].body, ns::Value("play"));

  // The page reads inside its package only.
  auto inside = evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', 'secret.txt', false); x.send(); x.responseText");
  EXPECT_EQ(inside.value, ns::Value("inside"));
  auto outside = evaluate(*view, "var y = new XMLHttpRequest(); y.open('GET', 'file:///etc/hostname', false);"
                                 "try { y.send(); 'read ' + y.responseText } catch (e) { 'refused' }");
  EXPECT_EQ(outside.value, ns::Value("refused"));
}

// Every navigation is asked first and its answer holds; server redirects and
// responses are asked in the platform's order; a refused one loads nothing.
TEST_F(BrowserPages, PoliciesAreAskedBeforeTheEngineGoesOnAndTheirAnswerHolds) {
  TestServer server;
  server.onPath("/start", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><title>Start</title><body>start page</body></html>", "text/html");
  });
  server.onPath("/hop", "", [&](const ServerRequest&, ServerResponse& r) {
    r.status = 302;
    r.setHeader("Location", server.urlForPath("/start"));
  });
  server.onPath("/refused", "", [](const ServerRequest&, ServerResponse& r) { r.text("never", "text/html"); });

  load(server.urlForPath("/hop"));
  EXPECT_EQ(probe->events, (Events{"action " + server.urlForPath("/hop"), "start", "action " + server.urlForPath("/start"),
                                   "redirect", "response 200", "commit", "finish"}));
  EXPECT_EQ(view->URL(), server.urlForPath("/start"));
  EXPECT_EQ(view->title(), "Start");

  struct Case {
    const char* what;
    std::function<void()> act;
    Events events;
  };
  const std::string refused = server.urlForPath("/refused");
  probe->actionPolicy = [&](const wk::NavigationAction& a) {
    return a.requestURL == refused ? wk::NavigationActionPolicy::Cancel : wk::NavigationActionPolicy::Allow;
  };
  const std::vector<Case> cases = {
      {"a load the delegate refuses", [&] { EXPECT_FALSE(view->loadRequest(refused)); }, {"action " + refused}},
      {"a page's own navigation the delegate refuses",
       [&] { evaluate(*view, "location.href = '" + refused + "'"); }, {"action " + refused}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    probe->events.clear();
    server.clearRequests();
    c.act();
    ns::RunLoop::main().runUntil([&] { return probe->events.size() >= c.events.size(); });
    // The page is still the one it was; the server never saw the address.
    EXPECT_EQ(evaluate(*view, "location.pathname").value, ns::Value("/start"));
    EXPECT_EQ(probe->events, c.events);
    EXPECT_TRUE(server.requestsFor("/refused").empty());
  }

  // A redirect the delegate refuses ends the load, and its target is never asked.
  probe->events.clear();
  probe->actionPolicy = [&](const wk::NavigationAction& a) {
    return a.requestURL == server.urlForPath("/start") ? wk::NavigationActionPolicy::Cancel
                                                        : wk::NavigationActionPolicy::Allow;
  };
  server.clearRequests();
  ASSERT_TRUE(view->loadRequest(server.urlForPath("/hop")));
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + server.urlForPath("/hop"), "start", "action " + server.urlForPath("/start"),
                                   "fail-provisional WebErrorDomain 102"}));
  EXPECT_TRUE(server.requestsFor("/start").empty());

  // A response the delegate refuses: the page is not shown.
  probe->actionPolicy = nullptr;
  probe->responsePolicy = [](const wk::NavigationResponse&) { return wk::NavigationResponsePolicy::Cancel; };
  load(refused);
  EXPECT_EQ(probe->events, (Events{"action " + refused, "start", "response 200", "fail-provisional WebErrorDomain 102"}));
  EXPECT_EQ(evaluate(*view, "document.body.innerText").value, ns::Value("start page"));
}

// alert, confirm and prompt reach the UI delegate and the page waits for the
// answers, given later.
TEST_F(BrowserPages, DialogsWaitForTheirAnswers) {
  ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body>dialogs</body></html>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  ScriptAnswer answer;
  view->evaluateJavaScript_completionHandler(
      "alert('hello'); var ok = confirm('sure?'); ok ? 'typed: ' + prompt('name?', 'def') : 'declined'",
      [&](const ns::Value& v, const std::optional<ns::Error>& e) {
        answer.done = true;
        answer.value = v;
        answer.error = e;
      });
  ns::RunLoop::main().runUntil([&] { return bool(probe->pendingAlert); });
  EXPECT_FALSE(answer.done);
  std::exchange(probe->pendingAlert, nullptr)();
  ns::RunLoop::main().runUntil([&] { return bool(probe->pendingConfirm); });
  std::exchange(probe->pendingConfirm, nullptr)(true);
  ns::RunLoop::main().runUntil([&] { return bool(probe->pendingPrompt); });
  EXPECT_FALSE(answer.done);
  std::exchange(probe->pendingPrompt, nullptr)(std::string("Ann"));
  ns::RunLoop::main().runUntil([&] { return answer.done; });
  EXPECT_EQ(answer.value, ns::Value("typed: Ann"));
  EXPECT_EQ(probe->dialogs, (std::vector<std::string>{"alert hello", "confirm sure?", "prompt name? def"}));

  // Declined: confirm answers false.
  answer = {};
  view->evaluateJavaScript_completionHandler("confirm('again?') ? 'yes' : 'no'",
                                             [&](const ns::Value& v, const std::optional<ns::Error>&) {
                                               answer.done = true;
                                               answer.value = v;
                                             });
  ns::RunLoop::main().runUntil([&] { return bool(probe->pendingConfirm); });
  std::exchange(probe->pendingConfirm, nullptr)(false);
  ns::RunLoop::main().runUntil([&] { return answer.done; });
  EXPECT_EQ(answer.value, ns::Value("no"));
}

// TLS is judged by our own URL loading: the delegate sees the server-trust
// challenge, an untrusted server's page loads nothing, a trusted one loads.
TEST_F(BrowserPages, APageWhoseServerFailsTheTrustCheckLoadsNothing) {
  TestServerOptions selfSigned;
  selfSigned.https = true;
  selfSigned.certificate = CertificateKind::SelfSigned;
  TestServer untrusted(selfSigned);
  untrusted.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) { r.text("secret", "text/html"); });
  load(untrusted.urlForPath("/page"));
  EXPECT_EQ(probe->events.front(), "action " + untrusted.urlForPath("/page"));
  EXPECT_TRUE(probe->saw("challenge NSURLAuthenticationMethodServerTrust"));
  ASSERT_TRUE(probe->lastError);
  EXPECT_EQ(probe->lastError->domain(), ns::NSURLErrorDomain);
  EXPECT_FALSE(probe->saw("commit"));
  EXPECT_EQ(untrusted.requestCount(), 0u);

  TestServerOptions valid;
  valid.https = true;
  TestServer trusted(valid);
  trusted.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<title>Trusted</title><img src=\"/picture\">", "text/html");
  });
  trusted.onPath("/picture", "", [](const ServerRequest&, ServerResponse& r) { r.bytes("x", "image/png"); });
  auto ca = sec::Certificate::fromPEM(sharedTestCA().certificatePem());
  ASSERT_TRUE(ca);
  sec::TrustStore::shared().importAnchor(*ca);

  // The screen's delegate may still refuse the trust.
  probe->challengeAnswer = [](const wk::AuthenticationChallenge&, wk::AuthChallengeCompletionHandler done) {
    done(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
  };
  load(trusted.urlForPath("/page"));
  EXPECT_FALSE(probe->saw("commit"));
  EXPECT_EQ(trusted.requestCount(), 0u);

  probe->challengeAnswer = nullptr;
  load(trusted.urlForPath("/page"));
  EXPECT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
  EXPECT_EQ(view->title(), "Trusted");
  // The picture came through the same loading.
  ASSERT_TRUE(trusted.waitForRequests(2));
  EXPECT_EQ(trusted.requestsFor("/picture").size(), 1u);
  sec::TrustStore::shared().removeAnchor(*ca);
}

// A page's credentials stay with their origin across redirects; cookies its
// servers set reach the shared storage, and a storage emptied by the
// application empties the page's.
TEST_F(BrowserPages, CredentialsStayWithTheirOriginAndCookiesFollowTheSharedStorage) {
  TestServer home;
  TestServer other;
  home.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
    r.setHeader("Set-Cookie", "sid=abc; Path=/");
    r.text("<title>Home</title>home", "text/html");
  });
  home.onPath("/same", "", [&](const ServerRequest&, ServerResponse& r) {
    r.status = 302;
    r.setHeader("Location", home.urlForPath("/landed"));
  });
  home.onPath("/away", "", [&](const ServerRequest&, ServerResponse& r) {
    r.status = 302;
    r.setHeader("Location", other.urlForPath("/landed"));
    r.setHeader("Access-Control-Allow-Origin", "*");
  });
  for (TestServer* s : {&home, &other}) {
    s->onPath("/landed", "", [](const ServerRequest& q, ServerResponse& r) {
      r.setHeader("Access-Control-Allow-Origin", "*");
      r.text(q.header("Authorization").empty() ? "no credentials" : "credentials");
    });
  }
  load(home.urlForPath("/page"));
  ASSERT_TRUE(probe->saw("finish"));
  const auto cookies = wk::HTTPCookieStorage::sharedHTTPCookieStorage().cookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0], (wk::HTTPCookie{"sid", "abc", "127.0.0.1", "/"}));

  auto send = [&](const std::string& path) {
    return evaluate(*view, "var r = new XMLHttpRequest(); r.open('GET', '" + path +
                               "', false); r.setRequestHeader('Authorization', 'Basic dTpw'); r.send(); r.responseText")
        .value;
  };
  EXPECT_EQ(send("/same"), ns::Value("credentials"));
  EXPECT_EQ(send("/away"), ns::Value("no credentials"));
  ASSERT_EQ(other.requestsFor("/landed").size(), 1u);
  EXPECT_FALSE(other.requestsFor("/landed")[0].hasHeader("Authorization"));

  // The page's next request carried the cookie; after the application empties
  // the storage, a new load carries none.
  EXPECT_EQ(home.requestsFor("/same")[0].header("Cookie"), "sid=abc");
  wk::HTTPCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookies[0]);
  home.removeRoute("/page", "");
  home.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) { r.text("<title>Again</title>", "text/html"); });
  home.clearRequests();
  load(home.urlForPath("/page"));
  ASSERT_TRUE(probe->saw("finish"));
  EXPECT_FALSE(home.requestsFor("/page")[0].hasHeader("Cookie"));
  EXPECT_EQ(evaluate(*view, "document.cookie").value, ns::Value(""));
}

// A page whose process dies, and a browser that dies: the delegate hears,
// and the next load runs again on a fresh one.
TEST_F(BrowserPages, APageWhoseEngineDiesIsReportedAndTheNextLoadRunsAgain) {
  const std::string base = "file://" + package.path() + "/";
  struct Case {
    const char* what;
    std::function<void()> kill;
    bool browserEnds;
  };
  const std::vector<Case> cases = {
      {"the page's process", [&] { view->terminateContentProcess(); }, false},
      {"the whole browser", [] { wk::detail::Browser::shared().killForTesting(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<title>alive</title>", base));
    probe->waitFor("finish");
    probe->events.clear();
    const std::string profile = wk::detail::Browser::shared().profileFolder();
    ASSERT_TRUE(std::filesystem::is_directory(profile));
    c.kill();
    probe->waitFor("terminated");
    EXPECT_EQ(probe->events, (Events{"terminated"}));
    // A browser that ended took its profile with it; a page's end leaves it.
    EXPECT_EQ(std::filesystem::exists(profile), !c.browserEnds);
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<title>again</title>", base));
    probe->waitForEnd();
    EXPECT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
    EXPECT_EQ(view->title(), "again");
    // Laid out at the view's size, as the first page was.
    EXPECT_EQ(evaluate(*view, "innerWidth + 'x' + innerHeight").value, ns::Value("320x480"));
  }
}

// The browser's profile dies with the program: of the databases its own
// services would build there at its start, syncing each to the disk, none is
// made, while what the page keeps (its cookie, its local storage) holds.
TEST_F(BrowserPages, TheBrowsersThrowAwayProfileHoldsNoDatabaseOfServicesPagesDoNotUse) {
  endRunningBrowser();
  TestServer home;
  home.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
    r.setHeader("Set-Cookie", "sid=abc; Path=/");
    r.text("<title>Home</title><script>localStorage.setItem('k', 'kept')</script>", "text/html");
  });
  load(home.urlForPath("/page"));
  ASSERT_TRUE(probe->saw("finish"));
  EXPECT_EQ(evaluate(*view, "document.cookie + ' ' + localStorage.getItem('k')").value, ns::Value("sid=abc kept"));
  // The browser's own profile, where the page's storage goes.
  const std::filesystem::path profile = wk::detail::Browser::shared().profileFolder() + "/profile";
  ASSERT_TRUE(std::filesystem::is_directory(profile / "Default"));
  for (const char* made : {"Default/Reporting and NEL", "Default/Shared Dictionary/db",
                           "Default/declarative_performance_observer.db", "Default/GPUCache"})
    EXPECT_FALSE(std::filesystem::exists(profile / made)) << made;
}

// A browser just started shows nothing of its own beside the view's page:
// its first tab is blank, and none of its own pages (a new tab's, the
// address bar's) runs to take the processor from the page the person waits
// for.
TEST_F(BrowserPages, ABrowserJustStartedRunsNoPageOfItsOwn) {
  endRunningBrowser();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>alive</title>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(view->title(), "alive");
  nlohmann::json result;
  ASSERT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &result, 10));
  Events own;
  int blank = 0;
  for (const auto& target : result.value("targetInfos", nlohmann::json::array())) {
    const std::string type = target.value("type", ""), url = target.value("url", "");
    if (type == "page" && url.starts_with("file:")) continue;  // the view's
    if (type == "page" && url == "about:blank")
      ++blank;
    else
      own.push_back(type + " " + url);
  }
  EXPECT_EQ(own, Events{});
  EXPECT_EQ(blank, 1);
}

// A launch readies the engine: the browser starts and a blank page of the
// package loads and is kept, and the first view takes that page instead of
// making its own. With a browser running, nothing is readied again.
TEST_F(BrowserPages, ALaunchReadiesTheBrowserAndThePageTheFirstViewTakes) {
  endRunningBrowser();
  ns::Bundle::setMainBundlePath(package.path());
  struct Restored {
    ~Restored() { ns::Bundle::setMainBundlePath(""); }
  } restored;
  const auto pages = [] {
    nlohmann::json result;
    EXPECT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &result, 10));
    std::vector<std::string> found;
    for (const auto& target : result.value("targetInfos", nlohmann::json::array()))
      if (target.value("type", "") == "page" && target.value("url", "").starts_with("file:"))
        found.push_back(target.value("targetId", ""));
    return found;
  };
  wk::WebView::readyForFirstPage();
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
  ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
  const auto readied = pages();
  ASSERT_EQ(readied.size(), 1u) << "the readied page is kept";

  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>first</title>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(view->title(), "first");
  EXPECT_EQ(pages(), readied) << "the first view shows its page in the readied one";
  const auto generation = wk::detail::Browser::shared().generation();
  wk::WebView::readyForFirstPage();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(pages(), readied);
  EXPECT_EQ(wk::detail::Browser::shared().generation(), generation);
}

// No engine: loads fail with the engine's error and the content process
// counts as ended; scripts answer with an error; nothing hangs.
TEST_F(BrowserPages, WithoutAnEngineLoadsFailAndTheProgramGoesOn) {
  endRunningBrowser();
  wk::setBrowserPath(package.file("no-such-browser"));
  ASSERT_TRUE(view->loadRequest("http://127.0.0.1:1/page"));
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action http://127.0.0.1:1/page", "start", "fail-provisional WebErrorDomain 2",
                                   "terminated"}));
  EXPECT_FALSE(view->isLoading());
  auto answer = evaluate(*view, "1");
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->domain(), wk::WebErrorDomain);
  EXPECT_FALSE(view->snapshot());
  EXPECT_TRUE(view->automationTexts().empty());
}

// The picture is the page as drawn, at the view's size and the screen's
// scale; the texts are its title and visible lines.
TEST_F(BrowserPages, ThePictureAndTheTextsAreWhatAPersonSees) {
  const std::string page =
      "<html><head><title>Seen</title><style>body{margin:0;background:#ffffff}"
      "#bar{height:100px;background:#00ff00}</style></head>"
      "<body><div id=bar></div><p>first line</p><p>second line</p><p style='display:none'>hidden</p></body></html>";
  ASSERT_TRUE(view->loadHTMLString_baseURL(page, "file://" + package.path() + "/"));
  probe->waitFor("finish");
  auto picture = view->snapshot();
  ASSERT_TRUE(picture);
  const double scale = ui::Screen::mainScreen().scale();
  EXPECT_EQ(picture->pixelWidth(), static_cast<int>(320 * scale));
  EXPECT_EQ(picture->pixelHeight(), static_cast<int>(480 * scale));
  auto at = [&](int x, int y) {
    const ui::Color c = picture->colorAtPixel(x, y);
    return std::vector<int>{int(c.red() * 255 + 0.5), int(c.green() * 255 + 0.5), int(c.blue() * 255 + 0.5)};
  };
  EXPECT_EQ(at(10, 10), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(10, static_cast<int>(400 * scale)), (std::vector<int>{255, 255, 255}));
  const auto texts = view->automationTexts();
  EXPECT_EQ(texts, (std::vector<std::string>{"Seen", "first line", "second line"}));

  // What the page shows later, after its own request, is seen by a wait for
  // it: the page's change is the event.
  TestServer server;
  server.onPath("/late", "", [](const ServerRequest&, ServerResponse& r) {
    r.setHeader("Access-Control-Allow-Origin", "*");
    r.text("arrived later");
  });
  evaluate(*view, "fetch('" + server.urlForPath("/late") +
                      "').then(function (r) { return r.text(); }).then(function (t) {"
                      " var p = document.createElement('p'); p.textContent = t; document.body.appendChild(p); }); 0");
  ns::RunLoop::main().runUntil([&] {
    auto now = view->automationTexts();
    return std::find(now.begin(), now.end(), "arrived later") != now.end();
  });
  EXPECT_EQ(server.requestsFor("/late").size(), 1u);
}

// Under the virtual clock a page's timers and its clock are the program's:
// they fall due, in order, as the program's clock is advanced, and never by
// the passing of real time (an hour's timers fire at once).
TEST_F(BrowserPages, APagesTimersFollowTheProgramsClock) {
  ASSERT_TRUE(ns::Clock::isVirtual());
  const std::string page =
      "<html><body><p id=t>waiting</p><p id=i>ticks 0</p><script>"
      "var start = Date.now(), perf = performance.now(), ticks = 0, order = [];"
      "var every = setInterval(function () {"
      "  ticks += 1; document.getElementById('i').textContent = 'ticks ' + ticks;"
      "  if (ticks === 6) clearInterval(every); }, 600000);"
      "setTimeout(function (what) { order.push(what); }, 1800000, 'b');"
      "setTimeout(function () { order.push('a'); }, 1200000);"
      "clearTimeout(setTimeout(function () { order.push('cancelled'); }, 1000));"
      "requestAnimationFrame(function () { order.push('frame'); });"
      "setTimeout(function () {"
      "  document.getElementById('t').textContent = 'fired after ' + (Date.now() - start) + ' ' +"
      "    (new Date().getTime() - start) + ' ' + Math.round(performance.now() - perf) + ' ' + order.join(',');"
      "}, 3600000);"
      "</script></body></html>";
  ASSERT_TRUE(view->loadHTMLString_baseURL(page, "file://" + package.path() + "/"));
  probe->waitFor("finish");

  ns::Clock::advance(3599);
  waitForPageText(*view, "ticks 5");
  EXPECT_EQ(evaluate(*view, "document.getElementById('t').textContent").value, ns::Value("waiting"));
  ns::Clock::advance(1);
  waitForPageText(*view, "fired after");
  EXPECT_EQ(evaluate(*view, "document.getElementById('t').textContent").value,
            ns::Value("fired after 3600000 3600000 3600000 frame,a,b"));
  EXPECT_EQ(evaluate(*view, "ticks").value, ns::Value(6));
  // The cleared interval asks for no more time.
  ns::Clock::advance(3600);
  EXPECT_EQ(evaluate(*view, "ticks").value, ns::Value(6));
}

// A package page's reference to a file its package lacks fails as the
// browser's own loading would: the page hears of it and goes on.
TEST_F(BrowserPages, AFileThePackageLacksFailsAndThePageHearsOfIt) {
  const std::string base = "file://" + package.path() + "/";
  ASSERT_TRUE(view->loadHTMLString_baseURL(
      "<html><head><title>waiting</title></head><body><script>"
      "var s = document.createElement('script'); s.src = 'html/js/missing.js';"
      "s.onerror = function () { document.title = 'missing'; }; s.onload = function () { document.title = 'loaded'; };"
      "document.head.appendChild(s);</script></body></html>",
      base));
  probe->waitForEnd();
  waitForPageCondition(*view, "document.title !== 'waiting'");
  EXPECT_EQ(evaluate(*view, "document.title").value, ns::Value("missing"));
}

// A large script of the application's package and one of a file page's own
// folder run whole; one that leads out of the page's folder (by a link, by
// its whole address or by climbing) is refused, as a small one is; the
// package's large file asked by a request (not as a script) is answered
// whole too.
TEST_F(BrowserPages, LargeScriptsRunWholeFromThePackageAndFromAPagesFolder) {
  TempDir outside;
  // More than the package's scripts the browser reads itself, and than the
  // files read off the main thread.
  std::string text;
  for (int i = 0; text.size() < (320u << 10); ++i) text += static_cast<char>('a' + i % 26);
  const std::string big = "window.loaded = (window.loaded || []); window.loaded.push('" + text + "');";
  for (const auto& dir : {package.path(), outside.path()}) {
    std::filesystem::create_directories(dir + "/js");
    ns::File::writeAtomically(dir + "/js/big.js", std::string_view(big));
  }
  std::filesystem::create_symlink(outside.path() + "/js/big.js", package.file("js/leads-out.js"));
  const std::string expected = std::to_string(text.size());
  ns::Bundle::setMainBundlePath(package.path());
  struct Restored {
    ~Restored() { ns::Bundle::setMainBundlePath(""); }
  } restored;
  struct Case {
    const char* what;
    std::string folder;
    std::string script;
    std::string result;
  };
  // The climb reaches a script that is there: its refusal is the check's.
  const std::string climb = "../../" + std::filesystem::path(outside.path()).filename().string() + "/js/big.js";
  ASSERT_TRUE(std::filesystem::is_regular_file(package.path() + "/js/" + climb));
  const std::vector<Case> cases = {
      {"the package's", package.path(), "js/big.js", "loaded " + expected},
      {"a page folder's", outside.path(), "js/big.js", "loaded " + expected},
      {"one leading out of the package", package.path(), "js/leads-out.js", "refused"},
      {"one of another folder, named whole", package.path(), "file://" + outside.path() + "/js/big.js", "refused"},
      {"one climbing out of the package", package.path() + "/js", climb, "refused"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's titles carry its number: the document of the case before
    // is never read for this one's.
    const std::string mark = std::to_string(++run) + " ";
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL(
        std::string("<html><head><title>") + mark + "waiting</title></head><body><script>"
                    "var s = document.createElement('script'); s.src = '" + c.script + "';"
                    "s.onerror = function () { document.title = '" + mark + "refused'; };"
                    "s.onload = function () { document.title = '" + mark + "loaded ' + window.loaded[0].length; };"
                    "document.head.appendChild(s);</script></body></html>",
        "file://" + c.folder + "/"));
    probe->waitForEnd();
    waitForPageCondition(*view, "document.title.startsWith('" + mark + "') && document.title !== '" + mark + "waiting'");
    EXPECT_EQ(evaluate(*view, "document.title").value, ns::Value(mark + c.result));
  }
  probe->events.clear();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body></body></html>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  auto read = evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', 'js/big.js', false);"
                              "try { x.send(); x.status + ' ' + x.responseText.length } catch (e) { 'failed' }");
  EXPECT_EQ(read.value, ns::Value("200 " + std::to_string(big.size())));
}

// A view that needs a page while the launch's readied page still loads
// waits for it and takes it: the browser makes no second page.
TEST_F(BrowserPages, AViewMadeWhileTheReadiedPageLoadsTakesItOnceLoaded) {
  endRunningBrowser();
  SlowScriptPackage slow(package);
  wk::WebView::readyForFirstPage({"js/slow.js"});
  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>first</title>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(view->title(), "first");
  ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
  nlohmann::json result;
  ASSERT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &result, 10));
  std::size_t pages = 0;
  for (const auto& target : result.value("targetInfos", nlohmann::json::array()))
    pages += target.value("type", "") == "page" && target.value("url", "").starts_with("file:");
  EXPECT_EQ(pages, 1u) << "the view showed its page in the readied one";
}

// A launch on a new home readies a page that runs the package's scripts
// whose copies are not kept: the copy is kept before the first view, which
// is handed it; a launch on that home then runs none of them ahead, and a
// later document of the view's page is handed nothing it holds.
TEST_F(BrowserPages, ALaunchOnANewHomeKeepsTheScriptsCopyBeforeTheFirstViewIsHandedIt) {
  const std::string kept = ns::Sandbox::cachesDirectory() + "/CompiledScripts";
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
  std::filesystem::create_directories(package.file("js"));
  // Past the size below which a script gets no copy.
  ASSERT_TRUE(ns::File::writeAtomically(package.file("js/viewer.js"),
                                        "window.shown = 'viewer';" + std::string(130u << 10, ' ')));
  ns::Bundle::setMainBundlePath(package.path());
  struct Restored {
    ~Restored() { ns::Bundle::setMainBundlePath(""); }
  } restored;
  LogLines log;
  const auto launch = [&](bool makesCopy) {
    endRunningBrowser();
    wk::WebView::readyForFirstPage({"js/viewer.js", "../outside.js", "/etc/passwd"});
    ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
    // The browser tells of a copy once it has compiled the script, which may
    // be after the page's load ended.
    if (makesCopy)
      ns::RunLoop::main().runUntil([&] { return log.count("compiled copy of viewer.js is kept") != 0; });
  };
  const auto show = [&] {
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body><script src='js/viewer.js'></script></body></html>",
                                             "file://" + package.path() + "/"));
    probe->waitForEnd();
    ASSERT_EQ(evaluate(*view, "String(window.shown)").value, ns::Value("viewer"));
  };
  launch(true);
  EXPECT_EQ(log.count("compiled copy of viewer.js is kept"), 1u);
  EXPECT_EQ(log.count("handed its compiled copy of viewer.js"), 0u);
  show();
  EXPECT_EQ(log.count("handed its compiled copy of viewer.js"), 1u) << "the first view is handed the copy made ahead";

  launch(false);
  EXPECT_EQ(log.count("handed its compiled copy of viewer.js"), 1u) << "nothing is run ahead on a home that keeps it";
  show();
  EXPECT_EQ(log.count("handed its compiled copy of viewer.js"), 2u) << log.all();
  show();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(log.count("handed its compiled copy of viewer.js"), 2u) << "the page holds it";
  EXPECT_EQ(log.count("compiled copy of viewer.js is kept"), 1u);
}

// A compiled copy far longer than what the reader takes at a time goes to
// its file as it comes: the reader never holds room for it, and the copy
// kept is whole (the next view is handed it, which only a copy whose size
// and sum hold is).
TEST_F(BrowserPages, ALongCompiledCopyGoesToItsFileAsItComes) {
  const std::string kept = ns::Sandbox::cachesDirectory() + "/CompiledScripts";
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
  std::filesystem::create_directories(package.file("js"));
  // Top-level code, which the browser compiles at once: a long copy.
  std::string script = "window.shown = 'long';\n";
  for (int i = 0; i < 40000; ++i)
    script += "window.o" + std::to_string(i) + " = {a: " + std::to_string(i) + ", b: 's" + std::to_string(i) + "'};\n";
  ASSERT_TRUE(ns::File::writeAtomically(package.file("js/long.js"), script));
  ns::Bundle::setMainBundlePath(package.path());
  struct Restored {
    ~Restored() { ns::Bundle::setMainBundlePath(""); }
  } restored;
  LogLines log;
  endRunningBrowser();
  // What earlier tests of the process held is not this copy's.
  wk::detail::Browser::shared().forgetMostMessageBytesHeldForTesting();
  wk::WebView::readyForFirstPage({"js/long.js"});
  ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
  // Told once the browser compiled it, which may be after the load ended.
  ns::RunLoop::main().runUntil([&] { return log.count("compiled copy of long.js is kept") != 0; });
  ASSERT_EQ(log.count("compiled copy of long.js is kept"), 1u);
  std::uint64_t copy = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept, ec)) copy += ns::File::size(entry.path()).value_or(0);
  ASSERT_GT(copy, std::uint64_t(768) << 10);
  EXPECT_LT(wk::detail::Browser::shared().mostMessageBytesHeld(), std::size_t(256) << 10);

  ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body><script src='js/long.js'></script></body></html>",
                                           "file://" + package.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(evaluate(*view, "String(window.shown)").value, ns::Value("long"));
  EXPECT_EQ(log.count("handed its compiled copy of long.js"), 1u);
}

// A package script that changes at every load, and that the page names
// anew each time, keeps one compiled copy in the home: the last replaces
// the earlier. A script the package no longer holds keeps none.
TEST_F(BrowserPages, APackageScriptKeepsOneCompiledCopyHoweverOftenItChanges) {
  const std::string kept = ns::Sandbox::cachesDirectory() + "/CompiledScripts";
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
  std::filesystem::create_directories(package.file("js"));
  ns::Bundle::setMainBundlePath(package.path());
  struct Restored {
    ~Restored() { ns::Bundle::setMainBundlePath(""); }
  } restored;
  const auto keptCopies = [&] {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kept, error)) {
      auto bytes = ns::File::read(entry.path());
      found.push_back(bytes ? std::string(bytes->begin(), bytes->end()) : "unreadable");
    }
    return found;
  };
  const std::string base = "file://" + package.path() + "/";
  const auto show = [&](const std::string& script, const std::string& shown) {
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body><script src='" + script + "'></script></body></html>", base));
    probe->waitForEnd();
    ASSERT_EQ(evaluate(*view, "String(window.shown)").value, ns::Value(shown));
  };
  LogLines log;
  // Past the size below which a script gets no copy.
  std::string padding(130u << 10, ' ');
  std::string script;
  for (int load = 1; load <= 300; ++load) {
    SCOPED_TRACE(load);
    padding.append(256, ' ');
    script = "window.shown = 'version " + std::to_string(load) + "';" + padding;
    ASSERT_TRUE(ns::File::writeAtomically(package.file("js/grows.js"), script));
    show("js/grows.js?v=" + std::to_string(load), "version " + std::to_string(load));
  }
  // The browser makes a copy when it is asked in time, which is not every
  // load: many were made, one is kept.
  ns::RunLoop::main().runUntilIdle();
  EXPECT_GT(log.count("compiled copy of grows.js is kept"), 1u);
  auto copies = keptCopies();
  ASSERT_EQ(copies.size(), 1u);
  const std::string grows = std::filesystem::weakly_canonical(package.file("js/grows.js")).string();
  EXPECT_EQ(copies[0].rfind("file://" + grows + "\n", 0), 0u);

  // Another script's copy, once the first is gone from the package.
  std::filesystem::remove(package.file("js/grows.js"));
  ASSERT_TRUE(ns::File::writeAtomically(package.file("js/stays.js"), "window.shown = 'stays';" + padding));
  for (int load = 0; load < 20 && log.count("compiled copy of stays.js is kept") == 0; ++load) {
    show("js/stays.js?n=" + std::to_string(load), "stays");
    ns::RunLoop::main().runUntilIdle();
  }
  copies = keptCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(copies[0].find("/js/stays.js\n"), std::string::npos);
}

// A page whose script holds its thread shows what it showed: its texts are
// those last read, given without waiting again for the page to answer.
TEST_F(BrowserPages, ThePageTextsOfASpinningPageAreWhatItShowedLast) {
  ASSERT_TRUE(view->loadHTMLString_baseURL(
      "<html><head><title>Spins</title></head><body><p>before the spin</p></body></html>",
      "file://" + package.path() + "/"));
  probe->waitFor("finish");
  const std::vector<std::string> shown = {"Spins", "before the spin"};
  ASSERT_EQ(view->automationTexts(), shown);
  // In a task of the page's own, after the script that starts it answered.
  evaluate(*view, "var c = new MessageChannel(); c.port1.onmessage = function () {"
                  " document.body.textContent = 'never drawn'; for (;;) {} }; c.port2.postMessage(0); 0");
  for (int read = 0; read < 3; ++read) {
    SCOPED_TRACE(read);
    EXPECT_EQ(view->automationTexts(), shown);
  }
}

// A file of a package page's folder swapped for a link leading out, again
// and again while the page reads it, is read as itself or refused, never
// through the link: whole, by a range, or as a large script of the package
// (which the browser reads itself); and a file that grows while it is read
// is handed no further than a page is handed.
TEST_F(BrowserPages, AFileSwappedForALinkIsNeverReadThroughIt) {
  TempDir outside;
  std::filesystem::create_directories(package.file("js"));
  // Large enough for the browser's own read; the outside one tells that it ran.
  std::string padding(160u << 10, ' ');
  ns::File::writeAtomically(package.file("js/inside.txt"), std::string_view("inside"));
  ns::File::writeAtomically(outside.file("secret.txt"), std::string_view("OUTSIDE SECRET"));
  ns::File::writeAtomically(package.file("js/inside.js"), "window.inside = (window.inside || 0) + 1;" + padding);
  ns::File::writeAtomically(outside.file("secret.js"), "window.outside = 'OUTSIDE SECRET';" + padding);
  ns::Bundle::setMainBundlePath(package.path());
  struct Restored {
    ~Restored() { ns::Bundle::setMainBundlePath(""); }
  } restored;
  // The name flips between the file of the package (a link of the same
  // node) and a link to the outside one.
  struct Swapping {
    std::atomic<bool> going{true};
    std::thread thread;
    Swapping(const std::string& name, const std::string& inside, const std::string& out) {
      thread = std::thread([this, name, inside, out] {
        const std::string link = name + ".link", same = name + ".same";
        while (going) {
          unlink(link.c_str());
          if (symlink(out.c_str(), link.c_str()) == 0) rename(link.c_str(), name.c_str());
          unlink(same.c_str());
          if (::link(inside.c_str(), same.c_str()) == 0) rename(same.c_str(), name.c_str());
        }
      });
    }
    ~Swapping() {
      going = false;
      thread.join();
    }
  };
  probe->events.clear();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body>reads</body></html>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(probe->events.back(), "finish");
  struct Case {
    const char* what;
    std::string script;  // answers "inside", "refused" or what leaked, for the i-th read
  };
  const std::vector<Case> cases = {
      {"whole",
       "var x = new XMLHttpRequest(); x.open('GET', 'js/swapped.txt?' + i, false);"
       "try { x.send(); x.status === 200 ? x.responseText : 'refused' } catch (e) { 'refused' }"},
      {"by a range",
       "var x = new XMLHttpRequest(); x.open('GET', 'js/swapped.txt?' + i, false); x.setRequestHeader('Range', 'bytes=0-99');"
       "try { x.send(); x.status === 206 ? x.responseText : 'refused' } catch (e) { 'refused' }"},
  };
  {
    Swapping swapping(package.file("js/swapped.txt"), package.file("js/inside.txt"), outside.file("secret.txt"));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      auto read = evaluate(*view, "var seen = {}; for (var i = 0; i < 150; ++i) { var said = (function () { return " +
                                      std::string("eval(") + nlohmann::json(c.script).dump() +
                                      "); })(); seen[said] = (seen[said] || 0) + 1; } JSON.stringify(seen)");
      ASSERT_FALSE(read.error);
      const auto seen = nlohmann::json::parse(read.value.stringValue());
      for (const auto& [said, times] : seen.items())
        EXPECT_TRUE(said == "inside" || said == "refused") << times << " reads got " << said;
      EXPECT_GT(seen.value("inside", 0), 0) << "the file itself was never read";
    }
  }
  {
    SCOPED_TRACE("a large script of the package");
    Swapping swapping(package.file("js/swapped.js"), package.file("js/inside.js"), outside.file("secret.js"));
    auto loaded = evaluate(*view, "window.outside = 'nothing'; window.inside = 0; window.tried = 0;"
                                  "(function next(i) { if (i === 60) return;"
                                  "  var s = document.createElement('script'); s.src = 'js/swapped.js?' + i;"
                                  "  s.onload = s.onerror = function () { ++window.tried; next(i + 1); };"
                                  "  document.head.appendChild(s); })(0); 0");
    ASSERT_FALSE(loaded.error);
    waitForPageCondition(*view, "window.tried === 60");
  }
  EXPECT_EQ(evaluate(*view, "window.outside").value, ns::Value("nothing"));
  EXPECT_GT(evaluate(*view, "window.inside").value.intValue(), 0) << "the package's script never ran";

  // Small when it is looked at, past what a page is handed when it is read.
  const std::string grows = package.file("js/grows.txt");
  ns::File::writeAtomically(grows, std::string_view("small"));
  std::atomic<bool> growing{true};
  std::thread grower([&] {
    while (growing) {
      if (truncate(grows.c_str(), 5) != 0) break;
      if (truncate(grows.c_str(), (33u << 20)) != 0) break;
    }
  });
  auto read = evaluate(*view, "var most = 0; for (var i = 0; i < 100; ++i) { var x = new XMLHttpRequest();"
                              "  x.open('GET', 'js/grows.txt?' + i, false);"
                              "  try { x.send(); if (x.status === 200) most = Math.max(most, x.responseText.length); } catch (e) {} }"
                              "most");
  growing = false;
  grower.join();
  ASSERT_FALSE(read.error);
  EXPECT_LE(read.value.integerValue(), std::int64_t(32) << 20) << "a page was handed more than its answers' cap";
}

}  // namespace
}  // namespace corvane::test
