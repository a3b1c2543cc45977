// A browser that sends what the DevTools protocol does not: a browser of the
// tests' own (corvane-fake-browser) runs the page and writes, where its
// scenario says, a malformed message. That browser is ended as one that died
// is (the view hears the failure), the program goes on, and the next load
// starts a browser again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/MessageReader.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace corvane::test {
namespace {

using Events = std::vector<std::string>;


class BrokenBrowsers : public ProbedWebView {
 protected:
  // Each test's browser is a fake one of its own: one an earlier test (or
  // an earlier round of this one) left goes first.
  void SetUp() override {
    ProbedWebView::SetUp();
    endRunningBrowser();
  }
  // The fake one goes too, so the suites after these start the real browser.
  void TearDown() override {
    endRunningBrowser();
    ProbedWebView::TearDown();
  }

  // The next browser started is the fake one, following these lines.
  void useFakeBrowser(const std::vector<std::string>& scenario) { wk::setBrowserPath(fakeBrowser(scenario)); }
  // A fake browser that follows these lines, as a program to run.
  std::string fakeBrowser(const std::vector<std::string>& scenario) {
    const std::string name = std::to_string(++browsers_);
    std::string lines;
    for (const auto& line : scenario) lines += line + "\n";
    ns::File::writeAtomically(folder.file("scenario-" + name), std::string_view(lines));
    const std::string launcher = folder.file("browser-" + name);
    ns::File::writeAtomically(launcher, std::string_view("#!/bin/sh\nexec '" CORVANE_FAKE_BROWSER "' --scenario '" +
                                                         folder.file("scenario-" + name) + "' \"$@\"\n"));
    EXPECT_EQ(chmod(launcher.c_str(), 0700), 0);
    return launcher;
  }

  // The browser that loaded the last page goes first.
  void endLastPagesBrowser() {
    if (!wk::detail::Browser::shared().isRunning()) return;
    wk::detail::Browser::shared().killForTesting();
    probe->waitFor("terminated");
  }
  // The browser went as one that died goes, its profile with it, and the
  // next load starts another.
  void expectEndedAndNextLoadStartsAnother() {
    EXPECT_FALSE(wk::detail::Browser::shared().isRunning());
    EXPECT_FALSE(std::filesystem::exists(wk::detail::Browser::shared().profileFolder()));
    useFakeBrowser({});
    load();
    probe->waitForEnd();
    EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
  }

  void load() {
    probe->events.clear();
    ASSERT_TRUE(view->loadHTMLString_baseURL("<title>page</title>", base()));
  }
  std::string base() const { return "file://" + folder.path() + "/"; }

  LogLines log;
  TempDir folder;

 private:
  int browsers_ = 0;
};

// A DevTools message of the page's session, as the fake browser writes it.
std::string event(const std::string& method, const nlohmann::json& params) {
  return nlohmann::json{{"method", method}, {"sessionId", "{session}"}, {"params", params}}.dump();
}

TEST_F(BrokenBrowsers, AMalformedMessageEndsThatBrowserAndTheNextLoadStartsAnother) {
  struct Case {
    const char* what;
    std::string line;
    bool whileLoading;  // else once the page has loaded
  };
  const std::vector<Case> cases = {
      {"an id as text", R"(reply Page.navigate {"id":"{id}","result":{},"sessionId":"{session}"})", true},
      {"an error as text", R"(reply Page.navigate {"id":{id},"error":"boom","sessionId":"{session}"})", true},
      {"a numeric sessionId", R"(after Page.navigate {"method":"Page.loadEventFired","sessionId":5,"params":{}})", true},
      {"an attached session named by a number",
       R"(after Target.createTarget {"method":"Target.attachedToTarget","params":{"sessionId":7,)"
       R"("targetInfo":{"targetId":"T1","type":"page","url":"about:blank"},"waitingForDebugger":true}})",
       true},
      {"a detached session named by a number",
       R"(after Page.navigate {"method":"Target.detachedFromTarget","params":{"sessionId":7}})", true},
      {"a navigation's error that is a number",
       R"(reply Page.navigate {"id":{id},"result":{"errorText":5},"sessionId":"{session}"})", true},
      {"frame as text", "after Page.navigate " + event("Page.frameNavigated", {{"frame", "F"}}), true},
      {"a request whose address is a number",
       "after Page.navigate " + event("Fetch.requestPaused", {{"requestId", "X"}, {"request", {{"url", 5}}}}), true},
      {"a result of another kind",
       R"(reply Page.addScriptToEvaluateOnNewDocument {"id":{id},"result":{"identifier":5},"sessionId":"{session}"})",
       true},
      {"not JSON", R"(after Page.navigate {"method":)", true},
      {"a list", "after Page.navigate [1,2,3]", true},
      {"params nested 200,000 deep",
       R"(after Page.navigate {"method":"Page.loadEventFired","sessionId":"{session}","params":{"v":{deep:200000}}})", true},
      {"a message longer than its limit",
       "after Page.navigate {huge:" + std::to_string(wk::detail::kMaxProtocolMessageBytes + 1) + "}", true},
      {"a context whose id is text",
       "loaded " + event("Runtime.executionContextCreated", {{"context", {{"id", "2"}}}}), false},
      {"a binding's payload that is a number",
       "loaded " + event("Runtime.bindingCalled", {{"name", "__corvanePost"}, {"payload", 5}, {"executionContextId", 1}}),
       false},
      {"an id that is a boolean", R"(loaded {"id":true,"result":{}})", false},
      {"an evaluation's result as text", R"(reply Runtime.evaluate {"id":{id},"result":{"result":"x"},"sessionId":"{session}"})",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    endLastPagesBrowser();
    const std::size_t ended = log.count("it is ended");
    useFakeBrowser({c.line});
    load();
    probe->waitFor("terminated");
    const Events loading = {"action " + base(), "start", "fail-provisional WebErrorDomain 2", "terminated"};
    const Events loaded = {"action " + base(), "start", "response 200", "commit", "finish", "terminated"};
    EXPECT_EQ(probe->events, c.whileLoading ? loading : loaded);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(log.count("it is ended"), ended + 1);
    expectEndedAndNextLoadStartsAnother();
  }
}

// A browser started while the system has no thread to give (for its reader,
// or for the watch on its start) is ended at once, its profile with it, and
// the load fails as one without an engine; the next load starts another.
TEST_F(BrokenBrowsers, ABrowserWithoutAThreadIsEndedAndTheNextLoadStartsAnother) {
  struct Case {
    const char* what;
    int nth;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"no thread for the reader", 1, "no thread to read the browser"},
      {"no thread for the watch on its start", 2, "no thread to watch the browser's start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    endLastPagesBrowser();
    const std::uint64_t generation = wk::detail::Browser::shared().generation();
    useFakeBrowser({});
    wk::detail::Browser::failThreadStartForTesting(c.nth);
    load();
    probe->waitFor("terminated");
    wk::detail::Browser::failThreadStartForTesting(0);
    EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "fail-provisional WebErrorDomain 2", "terminated"}));
    EXPECT_EQ(log.count(c.reason), 1u) << log.all();
    EXPECT_EQ(wk::detail::Browser::shared().generation(), generation + 1);
    // Nothing of it is left to wait on: it is not running, and its profile went.
    ns::RunLoop::main().runUntil(
        [] { return !wk::detail::Browser::shared().isRunning() && ns::ActivityToken::liveCount() == 0; });
    expectEndedAndNextLoadStartsAnother();
    EXPECT_EQ(wk::detail::Browser::shared().generation(), generation + 2);
  }
}

// A page whose session ends while its load runs (its target went) fails as
// the end of its web content, never as an address refused; the browser goes
// on, and the next load makes the view a page again.
TEST_F(BrokenBrowsers, APageWhoseSessionEndsMidLoadFailsAsItsEnd) {
  // The browser's own event, of no session.
  const std::string detached = R"({"method":"Target.detachedFromTarget","params":{"sessionId":"{session}","targetId":"{target}"}})";
  struct Case {
    const char* what;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"before the navigation is answered", "reply Page.navigate " + detached},
      {"once it is answered, before its document", "after Page.navigate " + detached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useFakeBrowser({c.line});
    load();
    probe->waitFor("terminated");
    EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "fail-provisional WebErrorDomain 2", "terminated"}));
    ASSERT_TRUE(probe->lastError);
    EXPECT_NE(probe->lastError->localizedDescription().find("session ended"), std::string::npos)
        << probe->lastError->localizedDescription();
    EXPECT_FALSE(view->isLoading());
    EXPECT_TRUE(wk::detail::Browser::shared().isRunning());

    load();
    probe->waitForEnd();
    EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
    EXPECT_EQ(log.count("it is ended"), 0u);
    endRunningBrowser();
    probe->waitFor("terminated");
  }
}

// A page the browser can no longer reach once its document was handed over
// (a script that began after the page was asked holds the document the load
// waits for, and the browser holds every message to the page meanwhile) is
// closed when, its scripts ended, it still does not answer: the load fails as
// the page's end rather than never ending, and the next load makes the view
// a page again.
TEST_F(BrokenBrowsers, APageOutOfReachAsItIsLeftIsClosedAndItsLoadFailsAsItsEnd) {
  // The second document's request is the browser's second.
  useFakeBrowser({R"(mute Fetch.fulfillRequest "requestId":"R2")"});
  load();
  probe->waitForEnd();
  ASSERT_EQ(probe->events.back(), "finish");
  load();
  probe->waitFor("terminated");
  EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "fail-provisional WebErrorDomain 2",
                                   "terminated"}));
  EXPECT_EQ(log.count("did not answer once its scripts were ended"), 1u);
  EXPECT_FALSE(view->isLoading());
  ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());

  load();
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
}

// A page closed while the browser still owed it an answer: the browser
// answers nothing more of that page, so what it owed fails at once and holds
// the program's idleness no longer.
TEST_F(BrokenBrowsers, WhatAClosedPageWasStillOwedFailsAndHoldsNothing) {
  // The page cannot come clean for a next view, so it is closed.
  useFakeBrowser({"hold Runtime.evaluate never-answered", "hold Page.resetNavigationHistory"});
  load();
  probe->waitForEnd();
  auto answer = std::make_shared<ScriptAnswer>();
  view->evaluateJavaScript_completionHandler("'never-answered'", [answer](const ns::Value& v, const std::optional<ns::Error>& e) {
    answer->done = true;
    answer->value = v;
    answer->error = e;
  });
  ns::RunLoop::main().drain();
  EXPECT_FALSE(answer->done);
  EXPECT_GT(ns::ActivityToken::liveCount(), 0u) << "the answer is awaited";

  view.reset();
  ns::RunLoop::main().runUntil([&] { return answer->done && ns::ActivityToken::liveCount() == 0; });
  ASSERT_TRUE(answer->error);
  EXPECT_NE(answer->error->localizedDescription().find("session ended"), std::string::npos)
      << answer->error->localizedDescription();
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning()) << "the browser goes on";
}

// A view closed once its browser ended, before the program heard of the end:
// its page went with that browser, and nothing of it reaches the next one,
// whose first page has the same names in this fake browser.
TEST_F(BrokenBrowsers, AViewClosedAsItsBrowserEndsLeavesTheNextBrowsersPageAlone) {
  useFakeBrowser({});
  load();
  probe->waitForEnd();
  ASSERT_EQ(probe->events.back(), "finish");
  wk::detail::Browser::shared().killForTesting();
  // The main queue does not run meanwhile: the view has not heard of the end.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (wk::detail::Browser::shared().isRunning() && std::chrono::steady_clock::now() < limit)
    std::this_thread::yield();
  ASSERT_FALSE(wk::detail::Browser::shared().isRunning()) << "the killed browser did not end";
  view.reset();

  useFakeBrowser({});
  view = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{content, true});
  view->setNavigationDelegate(probe);
  view->setUIDelegate(probe);
  load();
  probe->waitForEnd();
  ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
  EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
  EXPECT_EQ(log.count("a closed page did not go in time"), 0u);
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
}

// A picture of the screen is drawn a band of rows at a time; the page in it
// is taken once for the whole picture, so every band shows the same moment
// of a page that changes by itself (here each picture the browser takes is
// of another colour). The next picture is a moment of its own.
TEST_F(BrokenBrowsers, AScreenPictureTakesItsPageOnceForAllItsBands) {
  useFakeBrowser({});
  load();
  probe->waitForEnd();
  ASSERT_EQ(probe->events.back(), "finish");
  const auto colours = [&](const std::string& name) {
    const std::string path = folder.file(name);
    EXPECT_TRUE(ui::saveScreenPNG({view}, {320, 480}, 2, path));
    std::vector<std::string> rows;
    const auto picture = ui::Image::imageWithContentsOfFile(path);
    if (!picture) return rows;
    // One row in each band of 256 rows, and the last.
    for (int y : {0, 300, 600, 900, 959}) {
      const ui::Color c = picture->colorAtPixel(160, y);
      rows.push_back(c.red() > 0.9 && c.blue() < 0.1 ? "red" : c.blue() > 0.9 && c.red() < 0.1 ? "blue" : "other");
    }
    return rows;
  };
  const auto first = colours("first.png");
  ASSERT_EQ(first.size(), 5u);
  EXPECT_NE(first[0], "other");
  EXPECT_EQ(first, std::vector<std::string>(5, first[0]));
  const auto second = colours("second.png");
  EXPECT_EQ(second, std::vector<std::string>(5, first[0] == "red" ? "blue" : "red"));
}

// The browser may name a page's handler script only after the page loaded.
// A view that goes before the name comes still leaves its page to the next
// view, which loads in it once the page is clean.
TEST_F(BrokenBrowsers, APageWhoseScriptIsNamedLateIsStillKeptForTheNextView) {
  auto pages = [] {
    nlohmann::json answer;
    EXPECT_TRUE(wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &answer, 10));
    std::vector<std::string> found;
    for (const auto& target : answer.value("targetInfos", nlohmann::json::array())) found.push_back(target.value("targetId", ""));
    return found;
  };
  useFakeBrowser({"late Page.addScriptToEvaluateOnNewDocument"});
  load();
  probe->waitForEnd();
  ASSERT_EQ(probe->events.back(), "finish");
  view.reset();
  // The script's name comes just before this answer.
  EXPECT_EQ(pages(), std::vector<std::string>{"T1"});

  view = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{content, true});
  view->setNavigationDelegate(probe);
  view->setUIDelegate(probe);
  load();
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
  EXPECT_EQ(pages(), std::vector<std::string>{"T1"}) << "the next view loads in the kept page";
  ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
}

// However the program ends, its browser's reader takes nothing more once the
// program's objects begin to go: a program whose browser never stops writing
// ends quietly, in each way a program ends.
TEST_F(BrokenBrowsers, AProgramEndsQuietlyWhileItsBrowserWrites) {
  const std::string browser = fakeBrowser({"flood " + event("Runtime.bindingCalled",
                                                           {{"name", "__corvanePost"},
                                                            {"payload", R"({"key":"{key}","name":"Probe","body":1})"},
                                                            {"executionContextId", 1}})});
  for (const std::string way : {"return", "exit", "quick-exit"}) {
    for (int run = 1; run <= 10; ++run) {
      SCOPED_TRACE(way + " " + std::to_string(run));
      const std::string said = folder.file("said-" + way + "-" + std::to_string(run));
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
      std::vector<std::string> args = {CORVANE_EXIT_PROBE, way, browser};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t pid = -1;
      const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      ASSERT_EQ(rc, 0);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ns::File::readText(said).value_or("?"), "");
    }
  }
}

// The browser may ask for a script of the next document before it tells of
// that document's commit. The document leaving lends it nothing: a name in
// the next document's folder that leads into the folder of the one leaving
// is refused, as it is once the next one has committed.
TEST_F(BrokenBrowsers, ANextDocumentsScriptAskedBeforeItsCommitReadsOnlyInItsOwnFolder) {
  TempDir leaving;
  ns::File::writeAtomically(leaving.file("big.js"), std::string_view("window.x = 1;"));
  std::filesystem::create_symlink(leaving.file("big.js"), folder.file("leads-out.js"));
  const std::string early =
      event("Fetch.requestPaused",
            {{"requestId", "early"},
             {"request", {{"url", "file://" + folder.path() + "/leads-out.js"}, {"method", "GET"}, {"headers", nlohmann::json::object()}}},
             {"frameId", "{target}"},
             {"resourceType", "Script"}});
  // The first document's answer is followed by nothing of the page's; the
  // second's by the early request.
  useFakeBrowser({"after Fetch.fulfillRequest " + event("Page.noneOfThePages", nlohmann::json::object()),
                  "after Fetch.fulfillRequest " + early});
  probe->events.clear();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<title>leaving</title>", "file://" + leaving.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(probe->events.back(), "finish");
  load();
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
  EXPECT_EQ(log.count("a file outside the page's folder is refused"), 1u);
  EXPECT_EQ(log.count("it is ended"), 0u);
}

// What the page's binding carries that is not a message of our script, or
// not one of its forms, is dropped with a log line: the page and its browser
// go on.
TEST_F(BrokenBrowsers, PageMessagesThatCannotBeReadAreDroppedAndThePageGoesOn) {
  auto posted = [](const std::string& payload) {
    return "loaded " + event("Runtime.bindingCalled",
                             {{"name", "__corvanePost"}, {"payload", payload}, {"executionContextId", 1}});
  };
  const std::vector<std::string> dropped = {
      R"({"changed":"yes"})",
      R"({"key":"{key}","changed":"yes"})",
      R"({"key":"{key}","timer":"soon"})",
      R"({"key":"{key}","timer":-5})",
      R"({"key":"{key}","name":5,"body":1})",
      R"({"key":"{key}","name":"Redirect","body":{deep:200000}})",
      R"({"name":"Redirect","body":"forged"})",
      R"({"key":"0123","name":"Redirect","body":"forged"})",
      R"({"key":)",
      "[]",
  };
  std::vector<std::string> scenario;
  for (const auto& payload : dropped) scenario.push_back(posted(payload));
  // Another binding's call is none of the page's.
  scenario.push_back("loaded " + event("Runtime.bindingCalled",
                                       {{"name", "other"}, {"payload", "{}"}, {"executionContextId", 1}}));
  scenario.push_back(posted(R"({"key":"{key}","name":"Nobody","body":1})"));
  scenario.push_back(posted(R"({"key":"{key}","name":"Redirect","body":"still here"})"));
  useFakeBrowser(scenario);
  load();
  ns::RunLoop::main().runUntil([&] { return !probe->messages.empty(); });
  ASSERT_EQ(probe->messages.size(), 1u);
  EXPECT_EQ(probe->messages[0].body, ns::Value("still here"));
  EXPECT_TRUE(probe->messages[0].frameInfo.isMainFrame);
  EXPECT_EQ(log.count("a message of the page is dropped"), dropped.size());
  EXPECT_EQ(log.count("a handler the view no longer has"), 1u);
  EXPECT_EQ(log.count("it is ended"), 0u);
  EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
  EXPECT_EQ(probe->events, (Events{"action " + base(), "start", "response 200", "commit", "finish"}));
}

}  // namespace
}  // namespace corvane::test
