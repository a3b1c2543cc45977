// The page of a view that goes serves the next view: the same page of the
// browser, with nothing of the documents it held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

using Events = std::vector<std::string>;

class KeptPages : public testing::Test {
 protected:
  void SetUp() override {
    wk::setPageEngine(wk::PageEngine::Browser);
    base = "file://" + package.path() + "/";
    // A page that can come clean is given the time a starved machine needs
    // for it: only one that cannot is closed.
    wk::detail::setKeptPageStepLimitForTesting(kPatientSeconds);
  }
  void TearDown() override { wk::detail::setKeptPageStepLimitForTesting(0); }

  static constexpr double kPatientSeconds = 60;

  // A view whose page posts to `handler`, with the probe as its delegates.
  static std::shared_ptr<wk::WebView> makeView(const std::shared_ptr<PageProbe>& probe, const std::string& handler) {
    auto content = std::make_shared<wk::UserContentController>();
    content->addScriptMessageHandler_name(probe, handler);
    auto view = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{content, true});
    view->setNavigationDelegate(probe);
    view->setUIDelegate(probe);
    return view;
  }

  // A view that has loaded the address, or tried to (its probe's last event
  // tells which).
  static std::shared_ptr<wk::WebView> loadedView(const std::shared_ptr<PageProbe>& probe, const std::string& handler,
                                                 const std::string& url) {
    auto view = makeView(probe, handler);
    EXPECT_TRUE(view->loadRequest(url));
    probe->waitForEnd();
    return view;
  }

  static Events loadText(wk::WebView& view, PageProbe& probe, const std::string& html, const std::string& baseURL) {
    probe.events.clear();
    EXPECT_TRUE(view.loadHTMLString_baseURL(html, baseURL));
    probe.waitForEnd();
    return probe.events;
  }

  // The browser's pages (tabs), by target.
  static std::set<std::string> pages() {
    nlohmann::json targets;
    EXPECT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &targets, 10));
    std::set<std::string> found;
    for (const auto& target : targets.value("targetInfos", nlohmann::json::array()))
      if (target.value("type", std::string()) == "page") found.insert(target.value("targetId", std::string()));
    return found;
  }

  // The browser's workers of its own (shared and service) now.
  static std::size_t browserWorkers() {
    EXPECT_TRUE(wk::detail::Browser::shared().ensureRunning(nullptr));
    nlohmann::json targets;
    EXPECT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &targets, 10));
    std::size_t found = 0;
    for (const auto& target : targets.value("targetInfos", nlohmann::json::array())) {
      const std::string type = target.value("type", std::string());
      found += type == "shared_worker" || type == "service_worker";
    }
    return found;
  }

  // Runs the main loop until the browser runs no worker of its own; false
  // when one is still there after a minute.
  static bool workersEnd() {
    const auto start = std::chrono::steady_clock::now();
    while (browserWorkers() > 0) {
      if (std::chrono::steady_clock::now() - start > std::chrono::minutes(1)) return false;
      ns::RunLoop::main().drain();
    }
    return true;
  }

  // A page that asks a shared worker "w" what it keeps (and sets it first
  // when given a value); what the worker said.
  static std::string askSharedWorker(wk::WebView& view, const std::string& set = {}) {
    evaluate(view, "window.said = null; var w = new SharedWorker('/shared.js', 'w');"
                   "w.port.onmessage = function (e) { window.said = e.data; };"
                   "w.onerror = function () { window.said = 'no worker'; };"
                   "w.port.postMessage(" + nlohmann::json(set.empty() ? "get" : "set " + set).dump() + "); 0");
    waitForPageCondition(view, "window.said !== null");
    return evaluate(view, "window.said").value.stringValue();
  }

  static void serveWorkers(TestServer& server) {
    server.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("<html><head><title>Page</title></head><body>the page</body></html>", "text/html");
    });
    server.onPath("/shared.js", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("var kept = 'none'; onconnect = function (e) { var port = e.ports[0];"
             " port.onmessage = function (m) { if (m.data.indexOf('set ') === 0) kept = m.data.slice(4);"
             " port.postMessage('secret=' + kept); }; };",
             "text/javascript");
    });
    server.onPath("/worker.js", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("var ticks = 0; setInterval(function () { postMessage(++ticks); }, 50);", "text/javascript");
    });
    server.onPath("/events", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("retry: 600000\ndata: one\n\n", "text/event-stream");
    });
  }

  TempDir package;
  std::string base;
};

// The next view gets the page in the turn the view before goes (a pane's
// next document): the session storage of every origin the page's documents
// had (what they wrote on their way out too), its window name, history,
// message handlers and documents are gone, and its messages reach the new
// view's handler alone.
TEST_F(KeptPages, TheNextViewGetsTheGoneViewsPageWithNothingOfItsDocuments) {
  TestServer server;
  const std::string farewell =
      "addEventListener('pagehide', function () { sessionStorage.setItem('hidden', 'yes'); window.name = 'hidden'; });";
  server.onPath("/page", "", [&](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Page</title></head><body><script>sessionStorage.setItem('left', 'page');"
           "window.name = 'page';" + farewell + "</script></body></html>",
           "text/html");
  });
  server.onPath("/again", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Again</title></head><body>again</body></html>", "text/html");
  });

  auto firstProbe = std::make_shared<PageProbe>();
  auto first = makeView(firstProbe, "First");
  ASSERT_TRUE(first->loadRequest(server.urlForPath("/page")));
  firstProbe->waitForEnd();
  // A new page's history, after its first load.
  const ns::Value newHistory = evaluate(*first, "history.length").value;
  const std::string firstDocument =
      "<html><head><title>First</title></head><body><p>first document</p>"
      "<script>"
      "sessionStorage.setItem('left', 'first'); window.name = 'first';" + farewell +
      "</script></body></html>";
  ASSERT_EQ(loadText(*first, *firstProbe, firstDocument, base).back(), "finish");
  ASSERT_EQ(evaluate(*first, "var before = history.length; history.pushState({n: 1}, '', '#one');"
                             "history.pushState({n: 2}, '', '#two'); history.length - before").value,
            ns::Value(2));
  ASSERT_EQ(evaluate(*first, "[sessionStorage.getItem('left'), window.name]").value,
            ns::Value(ns::Array{ns::Value("first"), ns::Value("first")}));
  const auto before = pages();

  auto secondProbe = std::make_shared<PageProbe>();
  first.reset();
  auto second = makeView(secondProbe, "Second");
  EXPECT_EQ(loadText(*second, *secondProbe, "<html><head><title>Second</title></head><body><p>second document</p></body></html>",
                     base),
            (Events{"action " + base, "start", "response 200", "commit", "finish"}));
  EXPECT_EQ(pages(), before);
  EXPECT_EQ(second->automationTexts(), (std::vector<std::string>{"Second", "second document"}));
  struct Case {
    const char* script;
    ns::Value value;
  };
  const std::vector<Case> cases = {
      {"sessionStorage.length", ns::Value(0)},
      {"window.name", ns::Value("")},
      {"history.length", newHistory},
      {"Object.keys(window.webkit.messageHandlers).join()", ns::Value("Second")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(evaluate(*second, c.script).value, c.value);
  }
  evaluate(*second, "window.webkit.messageHandlers.Second.postMessage('second'); 0");
  ns::RunLoop::main().runUntil([&] { return !secondProbe->messages.empty(); });
  EXPECT_EQ(secondProbe->messages.front().body, ns::Value("second"));
  EXPECT_TRUE(firstProbe->messages.empty());

  // The origin of the page before finds nothing of it either.
  secondProbe->events.clear();
  ASSERT_TRUE(second->loadRequest(server.urlForPath("/again")));
  secondProbe->waitForEnd();
  EXPECT_EQ(secondProbe->events.back(), "finish");
  EXPECT_EQ(evaluate(*second, "[sessionStorage.length, window.name]").value,
            ns::Value(ns::Array{ns::Value(0), ns::Value("")}));
  // The empty documents it went through were answered here, asked of no one.
  EXPECT_EQ(server.requestsFor("/").size(), 0u);
}

// A page that cannot come clean (it had a frame of another origin, its
// documents had more origins than it forgets, its renderer ended, a script
// holds it past the limit) is closed and the next view makes its own; one a
// dialog holds is dismissed and kept. The next view's load goes on either
// way.
TEST_F(KeptPages, APageThatCannotComeCleanIsClosedAndTheNextViewLoadsAll) {
  std::vector<std::unique_ptr<TestServer>> others;
  for (int i = 0; i < 5; ++i) {
    others.push_back(std::make_unique<TestServer>());
    others.back()->onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("<html><body>a frame</body></html>", "text/html");
    });
  }
  struct Case {
    const char* what;
    std::function<void(wk::WebView&, PageProbe&)> hold;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"a page at rest", [](wk::WebView&, PageProbe&) {}, true},
      {"a frame of another origin (whose storage is the frame's in this page alone)",
       [&](wk::WebView& view, PageProbe& probe) {
         ASSERT_EQ(loadText(view, probe, "<iframe src=\"" + others[0]->urlForPath("/page") + "\"></iframe>", base).back(),
                   "finish");
       },
       false},
      {"more origins than a page forgets",
       [&](wk::WebView& view, PageProbe& probe) {
         for (auto& other : others) {
           probe.events.clear();
           ASSERT_TRUE(view.loadRequest(other->urlForPath("/page")));
           probe.waitForEnd();
         }
         ASSERT_EQ(loadText(view, probe, "<title>first</title>", base).back(), "finish");
       },
       false},
      {"an alert waits",
       [](wk::WebView& view, PageProbe& probe) {
         view.evaluateJavaScript_completionHandler("alert('waiting')", nullptr);
         ns::RunLoop::main().runUntil([&] { return !probe.dialogs.empty(); });
       },
       true},
      {"a script spins", [](wk::WebView& view, PageProbe&) { view.evaluateJavaScript_completionHandler("for (;;) {}", nullptr); },
       false},
      {"its process ended",
       [](wk::WebView& view, PageProbe& probe) {
         view.terminateContentProcess();
         probe.waitFor("terminated");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto firstProbe = std::make_shared<PageProbe>();
    auto first = makeView(firstProbe, "First");
    ASSERT_EQ(loadText(*first, *firstProbe, "<title>first</title>", base).back(), "finish");
    const auto before = pages();
    // The spinning script is cut at the usual limit.
    wk::detail::setKeptPageStepLimitForTesting(c.kept ? kPatientSeconds : 0);
    c.hold(*first, *firstProbe);
    first.reset();

    auto secondProbe = std::make_shared<PageProbe>();
    auto second = makeView(secondProbe, "Second");
    EXPECT_EQ(loadText(*second, *secondProbe, "<title>second</title>", base).back(), "finish");
    EXPECT_EQ(second->title(), "second");
    const auto after = pages();
    bool made = false;
    for (const auto& page : after) made = made || !before.count(page);
    EXPECT_EQ(made, !c.kept);
    if (firstProbe->pendingAlert) std::exchange(firstProbe->pendingAlert, nullptr)();
  }
}

// A page that could run on once its documents went (a worker of any kind,
// a frame, media, sound, a connection that stays open) is closed, not kept:
// the next view makes its own page, and a shared worker the page started
// ends with it, so the next page of the origin finds none of its state.
TEST_F(KeptPages, APageThatCouldRunOnIsClosedAndWhatItStartedEndsWithIt) {
  TestServer server;
  serveWorkers(server);
  server.onPath("/service.js", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("self.addEventListener('fetch', function (e) { e.respondWith(new Response('from the worker')); });",
           "text/javascript");
  });
  server.onPath("/clip.mp4", "", [](const ServerRequest&, ServerResponse& r) { r.bytes("not a film", "video/mp4"); });
  struct Case {
    const char* what;
    std::string script;  // run in the first view; `window.done` once it took effect
    bool kept;
  };
  const std::vector<Case> cases = {
      {"a page at rest", "window.done = true", true},
      {"a dedicated worker",
       "var w = new Worker('/worker.js'); w.onmessage = function () { window.done = true; }", false},
      {"a worker made of a blob",
       "var w = new Worker(URL.createObjectURL(new Blob(['postMessage(1)'])));"
       "w.onmessage = function () { window.done = true; }",
       false},
      {"a shared worker",
       "var w = new SharedWorker('/shared.js', 'w'); w.port.onmessage = function () { window.done = true; };"
       "w.port.postMessage('set USER-A-SECRET')",
       false},
      {"a frame of its own origin",
       "var f = document.createElement('iframe'); f.src = '/page'; f.onload = function () { window.done = true; };"
       "document.body.appendChild(f)",
       false},
      {"a video", "var v = document.createElement('video'); v.src = '/clip.mp4'; document.body.appendChild(v);"
                  "v.onerror = function () { window.done = true; }",
       false},
      {"a sound", "window.sound = new AudioContext(); window.done = true", false},
      {"a peer connection", "window.peer = new RTCPeerConnection(); window.done = peer instanceof RTCPeerConnection", false},
      {"a WebSocket", "var s = new WebSocket('ws://127.0.0.1:1/'); s.onclose = function () { window.done = true; }", false},
      {"an event source",
       "window.events = new EventSource('/events'); events.onmessage = function () { window.done = true; }", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto firstProbe = std::make_shared<PageProbe>();
    auto first = loadedView(firstProbe, "First", server.urlForPath("/page"));
    ASSERT_EQ(firstProbe->events.back(), "finish");
    const auto before = pages();
    evaluate(*first, "window.done = false; " + c.script + "; 0");
    waitForPageCondition(*first, "window.done === true");
    first.reset();

    auto secondProbe = std::make_shared<PageProbe>();
    auto second = makeView(secondProbe, "Second");
    ASSERT_TRUE(second->loadRequest(server.urlForPath("/page")));
    secondProbe->waitForEnd();
    EXPECT_EQ(secondProbe->events.back(), "finish");
    bool made = false;
    for (const auto& page : pages()) made = made || !before.count(page);
    EXPECT_EQ(made, !c.kept);
    // What the first page started went with it.
    EXPECT_TRUE(workersEnd()) << "a worker of the closed page still runs";
    EXPECT_EQ(askSharedWorker(*second), "secret=none");
    second.reset();
    ASSERT_TRUE(workersEnd());
    ui::Automation::waitUntilIdle();
  }
}

// A page that starts something, then perhaps goes (or its view takes it) to
// another page of its own origin, leaves its documents behind: nothing of any of them runs on
// into the next view's page, kept or not (no worker it started, no lock it
// held, no connection it opened), from the next view's first script on.
TEST_F(KeptPages, WhatAnyDocumentOfThePageStartedIsGoneBeforeTheNextView) {
  TestServer server;
  serveWorkers(server);
  server.onPath("/other", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Other</title></head><body>another page</body></html>", "text/html");
  });
  // The next view's first document asks at once.
  server.onPath("/probe", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Probe</title><script>"
           "window.free = null; window.said = null;"
           "navigator.locks.request('held', {ifAvailable: true}, function (lock) { window.free = lock !== null; });"
           "var w = new SharedWorker('/shared.js', 'w'); w.port.onmessage = function (e) { window.said = e.data; };"
           "w.port.postMessage('get');"
           "</script></head><body>probe</body></html>",
           "text/html");
  });
  struct Case {
    const char* what;
    std::string script;  // run in the first view; `window.done`, or "/other" shown, once it took effect
    bool viewGoesAway = false;  // then the view itself loads another page of the origin
  };
  const std::string away = "location.href = '/other';";
  const std::vector<Case> cases = {
      {"a lock asked for as the page is left",
       "addEventListener('pagehide', function () { navigator.locks.request('held', function () {"
       " return new Promise(function () {}); }); }); window.done = true"},
      {"a lock held, another asked behind it, then another page",
       "navigator.locks.request('held', function () { navigator.locks.request('held', function () {"
       " return new Promise(function () {}); }); " + away + " return new Promise(function (r) { setTimeout(r, 20); }); })"},
      {"a lock held for ever", "navigator.locks.request('held', function () { window.done = true;"
                               " return new Promise(function () {}); })"},
      {"a lock held for ever, then another page",
       "navigator.locks.request('held', function () { " + away + " return new Promise(function () {}); })"},
      {"a shared worker, then another page",
       "var w = new SharedWorker('/shared.js', 'w'); w.port.onmessage = function () { " + away + " };"
       "w.port.postMessage('set USER-A-SECRET')"},
      {"a shared worker, another page at once",
       "var w = new SharedWorker('/shared.js', 'w'); w.port.postMessage('set USER-A-SECRET'); " + away},
      {"a dedicated worker, then another page",
       "var w = new Worker('/worker.js'); w.onmessage = function () { " + away + " }"},
      {"an event source, then another page",
       "window.events = new EventSource('/events'); events.onmessage = function () { " + away + " }"},
      {"a lock held for ever, then the view loads another page",
       "navigator.locks.request('held', function () { window.done = true; return new Promise(function () {}); })",
       true},
      {"a shared worker, then the view loads another page",
       "var w = new SharedWorker('/shared.js', 'w'); w.port.onmessage = function () { window.done = true; };"
       "w.port.postMessage('set USER-A-SECRET')",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto firstProbe = std::make_shared<PageProbe>();
    auto first = loadedView(firstProbe, "First", server.urlForPath("/page"));
    ASSERT_EQ(firstProbe->events.back(), "finish");
    evaluate(*first, "window.done = false; " + c.script + "; 0");
    waitForPageCondition(*first, "window.done === true || (location.pathname === '/other' &&"
                                 " document.readyState === 'complete')");
    if (c.viewGoesAway) {
      firstProbe->events.clear();
      ASSERT_TRUE(first->loadRequest(server.urlForPath("/other")));
      firstProbe->waitForEnd();
      ASSERT_EQ(firstProbe->events.back(), "finish");
    }
    first.reset();

    auto secondProbe = std::make_shared<PageProbe>();
    auto second = makeView(secondProbe, "Second");
    ASSERT_TRUE(second->loadRequest(server.urlForPath("/probe")));
    secondProbe->waitForEnd();
    EXPECT_EQ(secondProbe->events.back(), "finish");
    waitForPageCondition(*second, "window.free !== null && window.said !== null");
    EXPECT_EQ(evaluate(*second, "window.free").value, ns::Value(true)) << "the lock was still held";
    EXPECT_EQ(evaluate(*second, "window.said").value, ns::Value("secret=none"));
    second.reset();
    ASSERT_TRUE(workersEnd());
    ui::Automation::waitUntilIdle();
  }
}

// A page that registers a service worker is closed too, and the worker
// (refused: it would answer the page's requests itself) is nowhere.
TEST_F(KeptPages, APageThatAskedForAServiceWorkerIsClosed) {
  TestServer server;
  serveWorkers(server);
  server.onPath("/service.js", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("self.addEventListener('fetch', function (e) { e.respondWith(new Response('from the worker')); });",
           "text/javascript");
  });
  auto firstProbe = std::make_shared<PageProbe>();
  auto first = makeView(firstProbe, "First");
  ASSERT_TRUE(first->loadRequest(server.urlForPath("/page")));
  firstProbe->waitForEnd();
  const auto before = pages();
  evaluate(*first, "window.done = null; navigator.serviceWorker.register('/service.js')"
                   ".then(function () { window.done = 'registered'; }, function () { window.done = 'refused'; }); 0");
  waitForPageCondition(*first, "window.done !== null");
  EXPECT_EQ(evaluate(*first, "window.done").value, ns::Value("refused"));
  first.reset();
  auto secondProbe = std::make_shared<PageProbe>();
  auto second = makeView(secondProbe, "Second");
  ASSERT_TRUE(second->loadRequest(server.urlForPath("/page")));
  secondProbe->waitForEnd();
  bool made = false;
  for (const auto& page : pages()) made = made || !before.count(page);
  EXPECT_TRUE(made);
  EXPECT_TRUE(workersEnd());
}

// Views that come and go, each starting workers, leave the browser's count
// of workers where it was: each page's end takes its own.
TEST_F(KeptPages, TheBrowsersWorkersDoNotGrowWithTheViews) {
  TestServer server;
  serveWorkers(server);
  ASSERT_TRUE(workersEnd());
  std::size_t most = 0;
  for (int i = 0; i < 50; ++i) {
    auto probe = std::make_shared<PageProbe>();
    auto view = makeView(probe, "View");
    ASSERT_TRUE(view->loadRequest(server.urlForPath("/page")));
    probe->waitForEnd();
    ASSERT_EQ(probe->events.back(), "finish");
    evaluate(*view, "window.done = false; var w = new SharedWorker('/shared.js', 'w" + std::to_string(i) + "');"
                    "w.port.onmessage = function () { window.done = true; }; w.port.postMessage('get');"
                    "new Worker(URL.createObjectURL(new Blob(['setInterval(function () {}, 1000)']))); 0");
    waitForPageCondition(*view, "window.done === true");
    most = std::max(most, browserWorkers());
  }
  // A page closing as the next starts may still hold its own for a moment.
  EXPECT_LE(most, 5u);
  EXPECT_TRUE(workersEnd());
}

// A page that spins in a handler of its leaving is done with within one
// bound of the kept page (not two: the step its cleaning takes first gives
// it no second), for the next view and for the program's idleness alike.
TEST_F(KeptPages, APageThatSpinsAsItIsLeftIsDoneWithWithinOneBound) {
  wk::detail::setKeptPageStepLimitForTesting(0);
  // The kept page's bound, and what the next view's own page may take
  // beyond it on a busy machine; a second bound would pass it.
  constexpr double kBound = 3;
  constexpr double kMost = 1.6 * kBound;
  TestServer server;
  serveWorkers(server);
  for (const char* handler : {"pagehide", "beforeunload", "unload", "visibilitychange"}) {
    for (const bool nextView : {true, false}) {
      SCOPED_TRACE(std::string(handler) + (nextView ? ", then a next view" : ", closed alone"));
      auto firstProbe = std::make_shared<PageProbe>();
      auto first = makeView(firstProbe, "First");
      ASSERT_TRUE(first->loadRequest(server.urlForPath("/page")));
      firstProbe->waitForEnd();
      ASSERT_EQ(firstProbe->events.back(), "finish");
      evaluate(*first, std::string("addEventListener('") + handler + "', function () { for (;;) {} }); 0");
      const auto start = std::chrono::steady_clock::now();
      first.reset();
      if (nextView) {
        auto secondProbe = std::make_shared<PageProbe>();
        auto second = makeView(secondProbe, "Second");
        ASSERT_TRUE(second->loadRequest(server.urlForPath("/page")));
        secondProbe->waitForEnd();
        EXPECT_EQ(secondProbe->events, (Events{"action " + server.urlForPath("/page"), "start", "response 200", "commit",
                                               "finish"}));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), kMost)
            << "the next view waited more than one bound";
        EXPECT_EQ(second->title(), "Page");
      }
      ui::Automation::waitUntilIdle();
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), kMost)
          << "the page held the program past one bound";
    }
  }
}

// Such a handler is ended, each in turn, and the page comes clean as one at
// rest does: the program goes idle with the page kept, and the next view
// takes that page, not one of its own, with nothing of the handlers left.
TEST_F(KeptPages, APageWhoseHandlersOfLeavingSpinHasThemEndedAndIsKept) {
  TestServer server;
  serveWorkers(server);
  const std::vector<std::vector<const char*>> cases = {
      {"pagehide"}, {"beforeunload"}, {"unload"}, {"visibilitychange"}, {"pagehide", "unload"}};
  for (const auto& handlers : cases) {
    std::string script, what;
    for (const char* handler : handlers) {
      script += std::string("addEventListener('") + handler + "', function () { for (;;) {} });";
      what += std::string(what.empty() ? "" : ", ") + handler;
    }
    SCOPED_TRACE(what);
    auto firstProbe = std::make_shared<PageProbe>();
    auto first = makeView(firstProbe, "First");
    ASSERT_TRUE(first->loadRequest(server.urlForPath("/page")));
    firstProbe->waitForEnd();
    ASSERT_EQ(firstProbe->events.back(), "finish");
    evaluate(*first, script + " 0");
    const auto before = pages();
    first.reset();
    ui::Automation::waitUntilIdle();

    auto secondProbe = std::make_shared<PageProbe>();
    auto second = makeView(secondProbe, "Second");
    ASSERT_TRUE(second->loadRequest(server.urlForPath("/page")));
    secondProbe->waitForEnd();
    EXPECT_EQ(secondProbe->events.back(), "finish");
    EXPECT_EQ(second->title(), "Page");
    EXPECT_EQ(pages(), before) << "the next view did not take the page kept for it";
    // The handlers went with the document: this page leaves at once.
    const auto after = pages();
    second.reset();
    ui::Automation::waitUntilIdle();
    EXPECT_EQ(pages(), after);
  }
}

}  // namespace
}  // namespace corvane::test
