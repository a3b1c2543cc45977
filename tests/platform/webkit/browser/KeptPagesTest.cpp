// The page of a view that goes serves the next view: the same page of the
// browser, with nothing of the documents it held before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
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

}  // namespace
}  // namespace corvane::test
