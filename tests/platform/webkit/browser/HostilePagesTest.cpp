// Pages are outside input: what a page or an address asks for ends, goes
// through our own URL loading or is refused, and reads nothing outside its
// folder. Every request the local server saw was made by our loading (its
// log line names it).
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/PageDriverParts.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/foundation/RawHTTPServer.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

using Events = std::vector<std::string>;

class HostilePages : public testing::Test {
 protected:
  void SetUp() override {
    wk::setPageEngine(wk::PageEngine::Browser);
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard lock(logMutex);
      log.push_back(line);
    });
    view = makeView(probe);
    server.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("<html><head><title>Page</title></head><body>the page</body></html>", "text/html");
    });
    server.onPath("/next", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("<html><head><title>Next</title></head><body>the next page</body></html>", "text/html");
    });
  }
  void TearDown() override {
    expectEveryRequestWentThroughOurLoading();
    ns::setLogSink(nullptr);
    wk::setBrowserPath("");
    wk::detail::Browser::setStartLimitForTesting(0);
  }

  std::shared_ptr<wk::WebView> makeView(const std::shared_ptr<PageProbe>& delegate) {
    auto made = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{nullptr, true});
    made->setNavigationDelegate(delegate);
    made->setUIDelegate(delegate);
    return made;
  }

  Events load(const std::string& url) {
    probe->events.clear();
    EXPECT_TRUE(view->loadRequest(url));
    probe->waitForEnd();
    return probe->events;
  }

  // Each request the server saw has its line of our loading ("URL task N:
  // METHOD host:port/path status").
  void expectEveryRequestWentThroughOurLoading() {
    std::vector<std::string> lines;
    {
      std::lock_guard lock(logMutex);
      lines = log;
    }
    std::map<std::string, int> ours;
    static const std::regex task(R"(^URL task \d+: ([A-Z]+) 127\.0\.0\.1:(\d+)(\S*))");
    for (const auto& line : lines) {
      std::smatch m;
      if (std::regex_search(line, m, task) && m[2] == std::to_string(server.port())) ++ours[m[1].str() + " " + m[3].str()];
    }
    for (const auto& request : server.requests()) {
      const std::string target = request.target.substr(0, request.target.find('?'));
      SCOPED_TRACE(request.httpMethod + " " + request.target);
      EXPECT_GT(ours[request.httpMethod + " " + target]--, 0) << "a request that bypassed our loading";
    }
  }

  // The browser's pages now, by target.
  static std::set<std::string> browserPages() {
    nlohmann::json result;
    std::string error;
    EXPECT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &result,
                                                         10, &error))
        << error;
    std::set<std::string> pages;
    for (const auto& target : result.value("targetInfos", nlohmann::json::array()))
      if (target.value("type", "") == "page") pages.insert(target.value("targetId", ""));
    return pages;
  }

  TempDir folder;
  TestServer server;
  std::shared_ptr<PageProbe> probe = std::make_shared<PageProbe>();
  std::shared_ptr<wk::WebView> view;
  std::mutex logMutex;
  std::vector<std::string> log;
};

// A load the browser would take somewhere no event of ours ends (a
// download, a type it does not show, a scheme it handles itself) fails at
// once with a clear error, and the view goes on.
TEST_F(HostilePages, LoadsTheBrowserWouldNotEndFailAtOnce) {
  server.onPath("/download", "", [](const ServerRequest&, ServerResponse& r) {
    r.setHeader("Content-Disposition", "attachment; filename=\"page.html\"");
    r.text("<html>a download</html>", "text/html");
  });
  server.onPath("/binary", "", [](const ServerRequest&, ServerResponse& r) { r.bytes("\x01\x02\x03", "application/octet-stream"); });
  ns::File::writeAtomically(folder.file("data.unknownkind"), std::string_view("\x01\x02\x03"));
  struct Case {
    std::string url;
    Events events;
    std::string description;
  };
  const std::string binary = "file://" + folder.file("data.unknownkind");
  const std::vector<Case> cases = {
      {server.urlForPath("/download"), {"response 200", "fail-provisional WebErrorDomain 102"}, "download"},
      {server.urlForPath("/binary"), {"response 200", "fail-provisional WebErrorDomain 100"}, "MIME type"},
      {binary, {"fail-provisional WebErrorDomain 100"}, "MIME type"},
      {"javascript:document.title='x'", {"fail-provisional NSURLErrorDomain -1002"}, "unsupported URL"},
      {"data:text/html,<title>data</title>", {"fail-provisional NSURLErrorDomain -1002"}, "unsupported URL"},
      {"about:blank#x", {"fail-provisional NSURLErrorDomain -1002"}, "unsupported URL"},
      {"chrome://version", {"fail-provisional NSURLErrorDomain -1002"}, "unsupported URL"},
      {"ftp://127.0.0.1:1/file", {"fail-provisional NSURLErrorDomain -1002"}, "unsupported URL"},
  };
  ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Events expected = {"action " + c.url, "start"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(load(c.url), expected);
    ASSERT_TRUE(probe->lastError);
    EXPECT_NE(probe->lastError->localizedDescription().find(c.description), std::string::npos)
        << probe->lastError->localizedDescription();
    EXPECT_FALSE(view->isLoading());
    // The page before is still what the view shows.
    EXPECT_EQ(view->URL(), server.urlForPath("/page"));
    EXPECT_EQ(evaluate(*view, "document.title").value, ns::Value("Page"));
  }
  EXPECT_EQ(load(server.urlForPath("/next")).back(), "finish");
  EXPECT_EQ(view->title(), "Next");
}

// An address written with characters the browser leaves as they are, or
// with their escapes, is one navigation: it ends, and our loading asks
// the server for it.
TEST_F(HostilePages, AnAddressInAnyWrittenFormIsOneNavigation) {
  server.onPath("/a|b", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Odd</title></head><body>odd path</body></html>", "text/html");
  });
  const std::string odd = "|{}^`[]";
  for (const std::string& url : {server.urlForPath("/a|b"), server.urlForPath("/a%7Cb"), server.urlForPath("/a%7cb"),
                                 server.urlForPath("/x/../a|b"), server.urlForPath("/./a%7Cb"),
                                 server.urlForPath("/a%7Cb") + "?q=" + odd}) {
    SCOPED_TRACE(url);
    server.clearRequests();
    EXPECT_EQ(load(url), (Events{"action " + url, "start", "response 200", "commit", "finish"}));
    EXPECT_EQ(view->title(), "Odd");
    ASSERT_EQ(server.requestsFor("/a|b").size(), 1u);
  }
  EXPECT_EQ(server.requestsFor("/a|b")[0].queryValue("q"), odd);

  // The page's own requests with such a query go the same way, and so does
  // its own navigation.
  server.onPath("/data", "", [](const ServerRequest& q, ServerResponse& r) { r.text("got " + q.queryValue("v")); });
  EXPECT_EQ(evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', '/data?v=" + odd + "', false); x.send(); x.responseText").value,
            ns::Value("got " + odd));
  probe->events.clear();
  evaluate(*view, "location.href = '/next?v=" + odd + "'");
  probe->waitForEnd();
  EXPECT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
  EXPECT_EQ(view->title(), "Next");
  ASSERT_EQ(server.requestsFor("/next").size(), 1u);
  EXPECT_EQ(server.requestsFor("/next")[0].queryValue("v"), odd);

  // An http page goes to no file, however the address is written.
  probe->events.clear();
  evaluate(*view, "location.href = 'file:///etc/hostname?v=" + odd + "'");
  EXPECT_EQ(evaluate(*view, "location.pathname").value, ns::Value("/next"));
  EXPECT_TRUE(probe->events.empty()) << testing::PrintToString(probe->events);
}

// A page held by a dialog that waits for its user, or by a script that never
// ends, gives way to the view's next load.
TEST_F(HostilePages, ANewLoadReplacesAPageThatADialogOrAScriptHolds) {
  struct Case {
    const char* what;
    const char* script;
  };
  const std::vector<Case> cases = {
      {"an alert waits", "alert('waiting')"},
      {"a confirmation waits", "confirm('sure?')"},
      {"a script spins", "for (;;) {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
    probe->dialogs.clear();
    view->evaluateJavaScript_completionHandler(c.script, nullptr);
    if (std::string(c.what) != "a script spins") ns::RunLoop::main().runUntil([&] { return !probe->dialogs.empty(); });
    EXPECT_EQ(load(server.urlForPath("/next")), (Events{"action " + server.urlForPath("/next"), "start", "response 200",
                                                        "commit", "finish"}));
    EXPECT_EQ(view->title(), "Next");
    // The dialog's late answer changes nothing.
    if (probe->pendingAlert) std::exchange(probe->pendingAlert, nullptr)();
    if (probe->pendingConfirm) std::exchange(probe->pendingConfirm, nullptr)(true);
    EXPECT_EQ(evaluate(*view, "document.title").value, ns::Value("Next"));
  }
}

// A page whose handlers of its leaving never end gives way as a spinning
// one does: the view's next load ends, and so does the view's close, which
// leaves nothing holding the program: the closed page's handlers are ended
// and the page is kept at rest for the next view; one whose own script
// spins is let go.
TEST_F(HostilePages, APageThatSpinsAsItIsLeftGivesWayToTheNextLoadAndToItsClose) {
  struct Case {
    const char* what;
    const char* script;
  };
  const std::vector<Case> cases = {
      {"pagehide", "addEventListener('pagehide', function () { for (;;) {} })"},
      {"beforeunload", "window.onbeforeunload = function () { for (;;) {} }"},
      {"beforeunload, then pagehide",
       "addEventListener('beforeunload', function () { for (;;) {} });"
       "addEventListener('pagehide', function () { for (;;) {} })"},
      {"unload", "addEventListener('unload', function () { for (;;) {} })"},
      {"visibilitychange", "addEventListener('visibilitychange', function () { for (;;) {} })"},
  };
  const std::string next = server.urlForPath("/next");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
    evaluate(*view, std::string(c.script) + "; 0");
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<html><head><title>Next</title></head><body>next</body></html>", next));
    probe->waitForEnd();
    EXPECT_EQ(probe->events, (Events{"action " + next, "start", "response 200", "commit", "finish"}));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(evaluate(*view, "document.title").value, ns::Value("Next"));
    ui::Automation::waitUntilIdle();
  }
  // Closed, a page may also be running a script of its own then: one that
  // may be kept for the next view (its script ended, it is kept clean, or
  // it is let go: whichever comes first), or one closed at once, as one
  // that could run on is.
  auto closed = cases;
  closed.push_back({"a script spins", "0"});
  closed.push_back({"a script spins in a page that could run on", "window.socket = new WebSocket('ws://127.0.0.1:1/')"});
  const std::size_t spinning = cases.size();
  for (std::size_t i = 0; i < closed.size(); ++i) {
    const auto& c = closed[i];
    SCOPED_TRACE(std::string("closed: ") + c.what);
    // The page the case before kept goes: this view's page is a new one.
    bool closedLeft = false;
    wk::detail::closeWhatPagesLeft([&] { closedLeft = true; });
    ns::RunLoop::main().runUntil([&] { return closedLeft; });
    ui::Automation::waitUntilIdle();
    const auto before = browserPages();
    auto closing = std::make_shared<PageProbe>();
    auto other = makeView(closing);
    ASSERT_TRUE(other->loadRequest(server.urlForPath("/page")));
    closing->waitForEnd();
    ASSERT_EQ(closing->events.back(), "finish");
    std::vector<std::string> made;
    for (const auto& page : browserPages())
      if (!before.count(page)) made.push_back(page);
    ASSERT_EQ(made.size(), 1u);
    const bool spins = i >= spinning;
    // A spin that begins once the answer came: the close meets it.
    evaluate(*other, std::string(c.script) + (spins ? "; setTimeout(function () { for (;;) {} }, 0)" : "") + "; 0");
    const auto start = std::chrono::steady_clock::now();
    other.reset();
    ui::Automation::waitUntilIdle();
    EXPECT_EQ(ns::ActivityToken::liveCount(), 0u);
    // A page held by its script has it ended half a second after its close;
    // the bound a page being left has (3 s) would pass this.
    if (spins)
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.5)
          << "the closed page went on using its renderer";
    const bool kept = wk::detail::targetRouter().kept != nullptr;
    EXPECT_EQ(kept, i < closed.size() - 1 && (kept || !spins))
        << (spins ? "a page that could run on was kept" : "the closed page was not kept");
    EXPECT_EQ(browserPages().count(made[0]), kept ? 1u : 0u)
        << (kept ? "the kept page is not the closed one" : "the browser still holds the closed page");
    // The browser goes on for the views left.
    EXPECT_EQ(load(next).back(), "finish");
  }
}

// A dialog of a page that a new load replaced is answered with its page, as
// dismissed: the person's late answer reaches nothing, not a question of the
// page after.
TEST_F(HostilePages, AReplacedPagesDialogIsAnsweredWithItsPage) {
  struct Case {
    const char* what;
    const char* script;
    // The person's answer to the old dialog, taken from the delegate.
    std::function<std::function<void()>()> late;
  };
  const std::vector<Case> cases = {
      {"alert", "alert('old')", [&] { return std::exchange(probe->pendingAlert, nullptr); }},
      {"confirm", "confirm('old')",
       [&] { return std::function<void()>([done = std::exchange(probe->pendingConfirm, nullptr)] { done(true); }); }},
      {"prompt", "prompt('old', 'x')", [&] {
         return std::function<void()>([done = std::exchange(probe->pendingPrompt, nullptr)] { done("typed late"); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
    probe->dialogs.clear();
    view->evaluateJavaScript_completionHandler(c.script, nullptr);
    ns::RunLoop::main().runUntil([&] { return !probe->dialogs.empty(); });
    auto late = c.late();
    ASSERT_TRUE(late);
    ASSERT_EQ(load(server.urlForPath("/next")).back(), "finish");
    // The page after asks its own question.
    auto asked = std::make_shared<ScriptAnswer>();
    view->evaluateJavaScript_completionHandler("window.answer = confirm('new'); 0",
                                               [asked](const ns::Value&, const std::optional<ns::Error>&) { asked->done = true; });
    ns::RunLoop::main().runUntil([&] { return probe->dialogs.size() == 2; });
    EXPECT_EQ(probe->dialogs.back(), "confirm new");
    auto answerNew = std::exchange(probe->pendingConfirm, nullptr);
    ASSERT_TRUE(answerNew);
    late();
    answerNew(false);
    ns::RunLoop::main().runUntil([&] { return asked->done; });
    EXPECT_EQ(evaluate(*view, "window.answer").value, ns::Value(false)) << "the old dialog's answer reached the new one";
    ui::Automation::waitUntilIdle();
  }
}

// A page's new window is asked of the UI delegate; without a view from it
// nothing loads, and a view it gives loads the address through our loading.
TEST_F(HostilePages, NewWindowsAreAskedOfTheUIDelegateAndLoadOnlyInItsView) {
  for (const char* path : {"/opened", "/linked", "/posted"}) {
    server.onPath(path, "", [path](const ServerRequest&, ServerResponse& r) {
      r.text(std::string("<html><head><title>Window</title></head><body>window ") + path + "</body></html>", "text/html");
    });
  }
  ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
  struct Case {
    const char* what;
    std::string script;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"window.open", "window.open('/opened')", "/opened"},
      {"a link for another window",
       "var a = document.createElement('a'); a.href = '/linked'; a.target = '_blank'; document.body.appendChild(a); a.click()",
       "/linked"},
      {"a form for another window",
       "var f = document.createElement('form'); f.action = '/posted'; f.method = 'get'; f.target = 'other';"
       "document.body.appendChild(f); f.submit()",
       "/posted"},
      {"window.open without opener", "window.open('/opened', '_blank', 'noopener')", "/opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    probe->windows.clear();
    probe->events.clear();
    evaluate(*view, c.script + "; 0");
    ns::RunLoop::main().runUntil([&] { return !probe->windows.empty(); });
    EXPECT_EQ(probe->windows, (std::vector<std::string>{server.urlForPath(c.path) + (c.path == "/posted" ? "?" : "")}));
    EXPECT_TRUE(server.requestsFor(c.path).empty());
    // The page itself stays where it is.
    EXPECT_EQ(evaluate(*view, "location.pathname").value, ns::Value("/page"));
    EXPECT_TRUE(probe->events.empty()) << testing::PrintToString(probe->events);
  }
  // No window is left in the browser, once its closing has come through:
  // its pages are the views' own.
  for (std::size_t opened = 1; opened > 0;) {
    nlohmann::json targets;
    ASSERT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &targets, 10));
    opened = 0;
    for (const auto& target : targets.value("targetInfos", nlohmann::json::array()))
      opened += target.value("type", std::string()) == "page" && !target.value("openerId", std::string()).empty();
  }

  auto shownProbe = std::make_shared<PageProbe>();
  std::shared_ptr<wk::WebView> shown;
  probe->windowAnswer = [&](const wk::NavigationAction&) {
    shown = makeView(shownProbe);
    return shown;
  };
  probe->windows.clear();
  evaluate(*view, "window.open('/opened'); 0");
  shownProbe->waitForEnd();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shownProbe->events, (Events{"action " + server.urlForPath("/opened"), "start", "response 200", "commit", "finish"}));
  waitForPageText(*shown, "window /opened");
  EXPECT_EQ(server.requestsFor("/opened").size(), 1u);
  EXPECT_EQ(evaluate(*view, "location.pathname").value, ns::Value("/page"));
}

// A worker's requests are the page's: our loading answers them. A service
// worker, which would answer the page's requests itself, gets nothing.
TEST_F(HostilePages, WorkersRequestsGoThroughOurLoadingOrNowhere) {
  server.onPath("/worker.js", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("fetch('/asked').then(function (r) { return r.text(); }).then(function (t) { postMessage(t); },"
           " function (e) { postMessage('failed'); });",
           "text/javascript");
  });
  server.onPath("/asked", "", [](const ServerRequest&, ServerResponse& r) { r.text("answered"); });
  server.onPath("/service.js", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("self.addEventListener('fetch', function (e) { e.respondWith(new Response('from the service worker')); });",
           "text/javascript");
  });
  ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
  evaluate(*view, "window.said = 'pending'; var w = new Worker('/worker.js');"
                  "w.onmessage = function (e) { window.said = e.data; }; 0");
  waitForPageCondition(*view, "window.said !== 'pending'");
  EXPECT_EQ(evaluate(*view, "window.said").value, ns::Value("answered"));
  EXPECT_EQ(server.requestsFor("/asked").size(), 1u);

  evaluate(*view, "window.registered = 'pending'; navigator.serviceWorker.register('/service.js')"
                  ".then(function (r) { return navigator.serviceWorker.ready; })"
                  ".then(function () { window.registered = 'ready'; }, function (e) { window.registered = 'refused'; }); 0");
  waitForPageCondition(*view, "window.registered !== 'pending'");
  EXPECT_EQ(evaluate(*view, "window.registered").value, ns::Value("refused"));
  // The page's requests stay ours to answer.
  EXPECT_EQ(evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', '/asked', false); x.send(); x.responseText").value,
            ns::Value("answered"));
}

// A page's WebSocket reaches nothing: not the server the page came from,
// not any other listener of this machine.
TEST_F(HostilePages, WebSocketsReachNothing) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(listener);
    FAIL() << "the listener cannot bind 127.0.0.1: " << std::strerror(error);
  }
  ASSERT_EQ(listen(listener, 8), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));

  ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
  const std::string serverPort = std::to_string(server.port());
  for (const std::string& url : {"ws://127.0.0.1:" + port + "/socket", "ws://localhost:" + port + "/socket",
                                 "ws://127.0.0.1:" + serverPort + "/socket", "wss://127.0.0.1:" + port + "/socket"}) {
    SCOPED_TRACE(url);
    evaluate(*view, "window.state = 'pending'; var s = new WebSocket('" + url + "');"
                    "s.onopen = function () { window.state = 'open'; };"
                    "s.onclose = function () { if (window.state === 'pending') window.state = 'closed'; }; 0");
    waitForPageCondition(*view, "window.state !== 'pending'");
    EXPECT_EQ(evaluate(*view, "window.state").value, ns::Value("closed"));
    pollfd waiting{listener, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0) << "the page's socket reached a listener";
  }
  EXPECT_TRUE(server.requestsFor("/socket").empty());
  close(listener);
}

// A package page reads its own folder only, whatever the delegate allows:
// its own navigation to a page outside goes nowhere, as its frames'.
TEST_F(HostilePages, APackagePageReadsNothingOutsideItsFolder) {
  std::filesystem::create_directories(folder.file("package"));
  std::filesystem::create_directories(folder.file("outside"));
  ns::File::writeAtomically(folder.file("package/inside.html"),
                            std::string_view("<html><head><title>Inside</title></head><body>inside</body></html>"));
  ns::File::writeAtomically(folder.file("outside/page.html"),
                            std::string_view("<html><head><title>Outside</title></head><body>outside</body></html>"));
  const std::string base = "file://" + folder.file("package") + "/";
  const std::string outside = "file://" + folder.file("outside/page.html");
  ASSERT_TRUE(view->loadHTMLString_baseURL("<html><head><title>Package</title></head><body>package</body></html>", base));
  probe->waitForEnd();
  ASSERT_TRUE(probe->saw("finish"));

  probe->events.clear();
  evaluate(*view, "location.href = '" + outside + "'; 0");
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + outside, "start", "fail-provisional WebErrorDomain 101"}));
  EXPECT_EQ(evaluate(*view, "document.title").value, ns::Value("Package"));
  auto frame = evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', '" + outside +
                                   "', false); try { x.send(); 'read ' + x.responseText } catch (e) { 'refused' }");
  EXPECT_EQ(frame.value, ns::Value("refused"));

  // Nor does a window it opens, whatever view the delegate would give.
  auto windowProbe = std::make_shared<PageProbe>();
  std::shared_ptr<wk::WebView> window;
  probe->windowAnswer = [&](const wk::NavigationAction&) { return window = makeView(windowProbe); };
  evaluate(*view, "window.open('" + outside + "'); 0");
  evaluate(*view, "window.open('inside.html'); 0");
  ns::RunLoop::main().runUntil([&] { return !probe->windows.empty(); });
  ASSERT_TRUE(window);
  windowProbe->waitForEnd();
  EXPECT_EQ(window->title(), "Inside");
  EXPECT_EQ(probe->windows, (std::vector<std::string>{base + "inside.html"}));

  // Inside the folder it goes on.
  probe->events.clear();
  evaluate(*view, "location.href = 'inside.html'; 0");
  probe->waitForEnd();
  EXPECT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
  EXPECT_EQ(view->title(), "Inside");
}

// A browser that never answers holds nothing: the load has begun when the
// call returns, and it fails once the browser's start limit has passed;
// the browser is ended and leaves no folder.
TEST_F(HostilePages, ABrowserThatNeverAnswersFailsTheLoadWithoutHoldingTheProgram) {
  const std::string fake = folder.file("silent-browser");
  // Reads every command and answers none.
  ns::File::writeAtomically(fake, std::string_view("#!/bin/sh\nexec cat <&3 >/dev/null\n"));
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  endRunningBrowser();
  wk::setBrowserPath(fake);
  wk::detail::Browser::setStartLimitForTesting(1);
  probe->events.clear();
  ASSERT_TRUE(view->loadRequest(server.urlForPath("/page")));
  EXPECT_EQ(probe->events, (Events{"action " + server.urlForPath("/page"), "start"}));
  EXPECT_TRUE(view->isLoading());
  const std::string profile = wk::detail::Browser::shared().profileFolder();
  EXPECT_TRUE(std::filesystem::is_directory(profile));
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + server.urlForPath("/page"), "start", "fail-provisional WebErrorDomain 2",
                                   "terminated"}));
  ASSERT_TRUE(probe->lastError);
  EXPECT_NE(probe->lastError->localizedDescription().find("did not answer in time"), std::string::npos)
      << probe->lastError->localizedDescription();
  EXPECT_FALSE(std::filesystem::exists(profile));
  EXPECT_FALSE(wk::detail::Browser::shared().isRunning());
  EXPECT_TRUE(server.requestsFor("/page").empty());
}

// A request the page has begun is work from its start, before the browser
// tells of it: the page counts its own until each ends, fetch and
// XMLHttpRequest alike, and the program's idleness waits for the count.
TEST_F(HostilePages, ThePageCountsItsRequestsFromTheirStartUntilTheyEnd) {
  ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");
  auto count = [&] { return evaluate(*view, "__corvaneRequests()").value.integerValue(); };
  EXPECT_EQ(count(), 0);
  {
    auto held = server.hold("/next");
    evaluate(*view, "window.fetched = ''; fetch('/next').then(function (r) { return r.text(); })"
                    ".then(function (t) { window.fetched = t; });"
                    "var x = new XMLHttpRequest(); x.open('GET', '/next'); x.send(); 0");
    EXPECT_EQ(count(), 2) << "both are counted at once";
    ASSERT_TRUE(held.runMainUntilHeld(2));
    EXPECT_EQ(count(), 2);
  }
  ui::Automation::waitUntilIdle();
  EXPECT_EQ(count(), 0);
  EXPECT_NE(evaluate(*view, "window.fetched").value.stringValue().find("the next page"), std::string::npos)
      << "idleness waited for the answer the page read";
  // What a page writes over it cannot be taken for the count.
  evaluate(*view, "try { window.__corvaneRequests = function () { return 9; }; } catch (e) {} 0");
  EXPECT_EQ(count(), 0);
}

// One answer too large to hand the browser at once fails alone, the page
// and the browser going on; asked for by ranges (as media is), it comes in
// pieces, whether the server honours the range or sends the whole.
TEST_F(HostilePages, ALargeAnswerComesInPiecesOrFailsAlone) {
  constexpr std::size_t kLarge = 80u << 20;
  std::string large(kLarge, 'a');
  for (std::size_t i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>('a' + (i / 4096) % 26);
  server.putFile("/ranged", large);
  server.onPath("/whole", "", [&](const ServerRequest&, ServerResponse& r) { r.bytes(large, "application/octet-stream"); });
  server.onPath("/large-page", "", [&](const ServerRequest&, ServerResponse& r) { r.bytes(large, "text/html"); });
  ns::File::writeAtomically(folder.file("large.bin"), large);
  ASSERT_EQ(load(server.urlForPath("/page")).back(), "finish");

  auto read = [&](const std::string& url, const std::string& range) {
    return evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', '" + url + "', false);" +
                               (range.empty() ? "" : "x.setRequestHeader('Range', '" + range + "');") +
                               "try { x.send(); [x.status, x.getResponseHeader('Content-Range') || '', x.responseText.length,"
                               " x.responseText.charCodeAt(0), x.responseText.charCodeAt(4096)].join(' ') }"
                               " catch (e) { 'failed' }")
        .value.stringValue();
  };
  struct Case {
    std::string url;
    std::string range;
    std::string answer;
  };
  const std::string total = std::to_string(kLarge);
  const std::string piece = std::to_string(32u << 20);
  const std::vector<Case> cases = {
      {"/whole", "", "failed"},
      {"/ranged", "bytes=0-", "206 bytes 0-" + std::to_string((32u << 20) - 1) + "/" + total + " " + piece + " 97 98"},
      {"/whole", "bytes=4096-", "206 bytes 4096-" + std::to_string((32u << 20) + 4095) + "/" + total + " " + piece + " 98 99"},
      {"/ranged", "bytes=" + std::to_string(kLarge - 8192) + "-",
       "206 bytes " + std::to_string(kLarge - 8192) + "-" + std::to_string(kLarge - 1) + "/" + total + " 8192 " +
           std::to_string('a' + (kLarge / 4096 - 2) % 26) + " " + std::to_string('a' + (kLarge / 4096 - 1) % 26)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.range);
    EXPECT_EQ(read(c.url, c.range), c.answer);
    EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
  }
  // The server was asked for no more than one piece at a time.
  for (const auto& request : server.requestsFor("/ranged")) EXPECT_NE(request.header("Range"), "bytes=0-");

  // As a page of its own, it fails with its reason; the view goes on.
  const std::string page = server.urlForPath("/large-page");
  EXPECT_EQ(load(page), (Events{"action " + page, "start", "fail-provisional NSURLErrorDomain -1103"}));
  EXPECT_EQ(load(server.urlForPath("/next")).back(), "finish");
  EXPECT_EQ(view->title(), "Next");

  // A file of a package page the same way.
  probe->events.clear();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>Package</title>", "file://" + folder.path() + "/"));
  probe->waitForEnd();
  EXPECT_EQ(read("large.bin", ""), "failed");
  EXPECT_EQ(read("large.bin", "bytes=4096-12287"), "206 bytes 4096-12287/" + total + " 8192 98 99");
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
}

// A server that ignores the range a page asks for and sends without end is
// read no further than that range: the page's read fails (nothing says how
// long the whole is), and the view and the browser go on.
TEST_F(HostilePages, AnEndlessWholeInPlaceOfARangeStopsAtTheRange) {
  urltest::RawHTTPServer endless;
  endless.answerEndlessly("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n",
                          100000 + urltest::kPastTheBound);
  probe->events.clear();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>Endless</title>", endless.url("/")));
  probe->waitForEnd();
  const std::string read =
      evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', '" + endless.url("/object") +
                          "', false); x.setRequestHeader('Range', 'bytes=0-99999');"
                          " try { x.send(); String(x.status) + ' ' + x.responseText.length } catch (e) { 'failed' }")
          .value.stringValue();
  EXPECT_EQ(read, "failed");
  EXPECT_EQ(endless.requestCount(), 1u);
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
  EXPECT_EQ(load(server.urlForPath("/next")).back(), "finish");
}

}  // namespace
}  // namespace corvane::test
