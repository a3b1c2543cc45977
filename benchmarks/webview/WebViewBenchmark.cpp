// The cost of the page engine: from making a web view to its finished first
// navigation, for the process's first web view (which starts the browser)
// and for each later one, and the browser's peak memory over all its
// processes; and from a page's post of an object of 50,000 keys to its
// handler's receipt of it (goal: under 50 ms). Real clock; pages of its own
// from a scratch folder.
//
// Hostile pages, each case repeated, with min, median and max:
//   load_leaving/*   from a new load to its end when the page left spins
//                    in its pagehide, beforeunload, unload or
//                    visibilitychange handler, or inline (bound: about
//                    3 s); failed: the share of loads that failed as the
//                    end of a page out of reach
//   close_spinning/* from the close of a view whose page spins until the
//                    browser has let the page go (its target gone) or
//                    the page came clean, kept for the next view (kept:
//                    the share of those); released_ms: until no activity
//                    token lived;
//                    busy_after_1s_ms: as for next_view
//   next_view/*      from the close of a view whose page spins in such a
//                    handler to the finished load of the next view (which
//                    waits for the page kept for it, up to one bound);
//                    released_ms: until no activity token lived;
//                    busy_after_1s_ms: the processor the renderers used
//                    from 1 s after the close to 2 s
//   replaced/*       from a new load to the answer, as cancelled, of the
//                    dialog the page before holds unanswered; finish_ms: to
//                    the new load's finish
//   sign_out/*       a sign-out's removal of the sites' data, from its call
//                    to the finished load of the next view (the removal
//                    goes through that view's page when none is shown):
//                    with no page shown, while the launch's readied page
//                    (the package's viewer scripts, nothing of them
//                    compiled yet) asks for its first document, and while
//                    a shown page's script spins; removed_ms: to the
//                    removal's end
//   answer_of/N      a page's fetch of an N-byte answer from a loopback
//                    server, in a child process each so that the peak is
//                    the case's own: peak_MiB the child's VmHWM after the
//                    fetch, growth_MiB its rise over the fetch (an answer
//                    past the 32 MiB cap is refused)
//
//   taskset -c 2,3 build-release/benchmarks/webview/webview_benchmark
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "benchmarks/RendererBusy.h"
#include "benchmarks/ScratchDir.h"
#include "benchmarks/transfer/LoopbackFileServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QuickExit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/MessageReader.h"
#include "platform/webkit/PageDriverParts.h"
#include "platform/webkit/WebView.h"
#include "platform/webkit/WebsiteDataStore.h"

namespace {

constexpr const char* kPage =
    "<html><head><title>Bench</title><style>body{font-family:sans-serif}</style></head>"
    "<body><h1>A page</h1><p>Some text to lay out and draw.</p><script>document.title = 'ready'</script></body></html>";

class Received : public wk::ScriptMessageHandler {
 public:
  std::size_t keys = 0;
  bool received = false;
  void userContentController_didReceiveScriptMessage(wk::UserContentController&, const wk::ScriptMessage& message) override {
    keys = message.body.dictionary().size();
    received = true;
  }
};

class Finish : public wk::NavigationDelegate {
 public:
  bool ended = false;
  bool failed = false;
  bool committed = false;
  void webView_didCommitNavigation(wk::WebView&, const wk::Navigation&) override { committed = true; }
  void webView_didFinishNavigation(wk::WebView&, const wk::Navigation&) override { ended = true; }
  void webView_didFailProvisionalNavigation_withError(wk::WebView&, const wk::Navigation&, const ns::Error&) override {
    ended = failed = true;
  }
  void webViewWebContentProcessDidTerminate(wk::WebView&) override { ended = failed = true; }
};

ScratchDir& scratch() {
  static ScratchDir dir;
  return dir;
}

// One view made, loaded and finished; the seconds it took.
double onePage() {
  const auto start = std::chrono::steady_clock::now();
  auto finish = std::make_shared<Finish>();
  auto view = wk::WebView::create({0, 0, 375, 667});
  view->setNavigationDelegate(finish);
  view->loadHTMLString_baseURL(kPage, "file://" + scratch().file("") );
  ns::RunLoop::main().runUntil([&] { return finish->ended; });
  if (finish->failed) throw std::runtime_error("the page did not load (is chromium installed?)");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void first_page(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(onePage());
  state.counters["browser_peak_MiB"] = static_cast<double>(wk::detail::Browser::shared().peakMemoryKB()) / 1024.0;
}
// Registered first and run once: only the first view starts the browser.
BENCHMARK(first_page)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void later_page(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(onePage());
  state.counters["browser_peak_MiB"] = static_cast<double>(wk::detail::Browser::shared().peakMemoryKB()) / 1024.0;
}
BENCHMARK(later_page)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void message_of_50000_keys(benchmark::State& state) {
  auto handler = std::make_shared<Received>();
  auto finish = std::make_shared<Finish>();
  auto content = std::make_shared<wk::UserContentController>();
  content->addScriptMessageHandler_name(handler, "Big");
  auto view = wk::WebView::create({0, 0, 375, 667}, wk::WebViewConfiguration{content});
  view->setNavigationDelegate(finish);
  view->loadHTMLString_baseURL(
      "<html><body><script>var big = {}; for (var i = 0; i < 50000; i++) big['key' + i] = i;</script></body></html>",
      "file://" + scratch().file(""));
  ns::RunLoop::main().runUntil([&] { return finish->ended; });
  if (finish->failed) throw std::runtime_error("the page did not load (is chromium installed?)");
  for (auto _ : state) {
    handler->received = false;
    const auto start = std::chrono::steady_clock::now();
    view->evaluateJavaScript_completionHandler("window.webkit.messageHandlers.Big.postMessage(big); 0");
    ns::RunLoop::main().runUntil([&] { return handler->received; });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (handler->keys != 50000) throw std::runtime_error("the message lost keys");
  }
}
BENCHMARK(message_of_50000_keys)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's own part of that message: the browser's DevTools message
// that carries it read, and the page's message in it read into a value.
void reading_a_message_of_50000_keys(benchmark::State& state) {
  std::string body = "{";
  for (int i = 0; i < 50000; ++i) body += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
  body += "}";
  const std::string key = wk::detail::newPageMessageKey();
  const std::string payload = "{\"key\":\"" + key + "\",\"name\":\"Big\",\"body\":" + body + "}";
  const std::string message =
      nlohmann::json{{"method", "Runtime.bindingCalled"},
                     {"sessionId", "S"},
                     {"params", {{"name", "__corvanePost"}, {"payload", payload}, {"executionContextId", 1}}}}
          .dump();
  for (auto _ : state) {
    nlohmann::json read;
    std::string why;
    if (!wk::detail::readProtocolMessage(message, read, &why)) throw std::runtime_error(why);
    auto page = wk::detail::readPageMessage(read["params"]["payload"].get<std::string>(), key, &why);
    if (!page || page->body.dictionary().size() != 50000) throw std::runtime_error("the message was not read");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(reading_a_message_of_50000_keys)->Unit(benchmark::kMillisecond);

// ---- Hostile pages ----

constexpr int kRepetitions = 8;
// Past this a case counts as a hang (real seconds).
constexpr double kHangSeconds = 60;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the main loop until done; a case that is not done within the limit
// throws, naming what it waited for.
void runUntilOrThrow(const std::function<bool()>& done, const std::string& what, double limit = kHangSeconds) {
  bool late = false;
  auto timer = ns::Timer::scheduledTimerWithTimeInterval(limit, false, [&late](ns::Timer&) { late = true; });
  ns::RunLoop::main().runUntil([&] { return late || done(); });
  timer->invalidate();
  if (!done()) throw std::runtime_error(what + " after " + std::to_string(static_cast<int>(limit)) + " s");
}

void untilIdle() {
  runUntilOrThrow([] { return ns::ActivityToken::liveCount() == 0; }, "an activity token still lived");
}

void hostile(benchmark::internal::Benchmark* b) {
  b->Iterations(1)
      ->Repetitions(kRepetitions)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->DisplayAggregatesOnly(true);
}

enum class Spin { InPagehide, InBeforeunload, InUnload, InVisibilitychange, Inline };

const char* spinScript(Spin spin) {
  switch (spin) {
    case Spin::InPagehide: return "addEventListener('pagehide', function () { for (;;) {} })";
    case Spin::InBeforeunload: return "addEventListener('beforeunload', function () { for (;;) {} })";
    case Spin::InUnload: return "addEventListener('unload', function () { for (;;) {} })";
    case Spin::InVisibilitychange: return "addEventListener('visibilitychange', function () { for (;;) {} })";
    case Spin::Inline: return "for (;;) {}";
  }
  return "";
}

std::string base() { return "file://" + scratch().file(""); }

struct ShownPage {
  std::shared_ptr<Finish> finish = std::make_shared<Finish>();
  std::shared_ptr<wk::WebView> view;
};

// A view showing a page of that kind: one that spins inline has committed
// and runs on; the others have finished and spin only as they are left.
ShownPage spinningPage(Spin spin) {
  ShownPage page;
  page.view = wk::WebView::create({0, 0, 375, 667});
  page.view->setNavigationDelegate(page.finish);
  page.view->loadHTMLString_baseURL(std::string("<html><head><title>Spins</title></head><body>spins<script>") +
                                        spinScript(spin) + "</script></body></html>",
                                    base());
  if (spin == Spin::Inline) {
    runUntilOrThrow([&] { return page.finish->committed || page.finish->ended; }, "the spinning page did not commit");
  } else {
    runUntilOrThrow([&] { return page.finish->ended; }, "the page did not load");
  }
  if (page.finish->failed) throw std::runtime_error("the page did not load (is chromium installed?)");
  page.finish->ended = page.finish->failed = page.finish->committed = false;
  return page;
}

void load_leaving(benchmark::State& state, Spin spin) {
  for (auto _ : state) {
    auto page = spinningPage(spin);
    const auto start = std::chrono::steady_clock::now();
    page.view->loadHTMLString_baseURL(kPage, base());
    runUntilOrThrow([&] { return page.finish->ended; }, "the next load was still loading");
    state.SetIterationTime(secondsSince(start));
    // A page out of reach is closed, and the load fails as its end.
    state.counters["failed"] = page.finish->failed ? 1 : 0;
    if (page.view->isLoading()) throw std::runtime_error("the view was still loading after its end");
    page.view.reset();
    untilIdle();
  }
}
BENCHMARK_CAPTURE(load_leaving, pagehide, Spin::InPagehide)->Apply(hostile);
BENCHMARK_CAPTURE(load_leaving, beforeunload, Spin::InBeforeunload)->Apply(hostile);
BENCHMARK_CAPTURE(load_leaving, unload, Spin::InUnload)->Apply(hostile);
BENCHMARK_CAPTURE(load_leaving, visibilitychange, Spin::InVisibilitychange)->Apply(hostile);
BENCHMARK_CAPTURE(load_leaving, inline, Spin::Inline)->Apply(hostile);


// The browser's pages now.
std::set<std::string> browserPages() {
  nlohmann::json result;
  std::string error;
  if (!wk::detail::Browser::shared().ensureRunning(&error) ||
      !wk::detail::Browser::shared().sendAndWait("Target.getTargets", nlohmann::json::object(), "", &result, 10, &error))
    throw std::runtime_error("the browser did not list its pages: " + error);
  std::set<std::string> pages;
  for (const auto& target : result.value("targetInfos", nlohmann::json::array()))
    if (target.value("type", "") == "page") pages.insert(target.value("targetId", ""));
  return pages;
}

// A page kept for the next view (one an earlier case's view left) goes: a
// view takes it with a page of a frame, which is closed, not kept, when the
// view goes.
void endKeptPage() {
  ShownPage taker;
  taker.view = wk::WebView::create({0, 0, 375, 667});
  taker.view->setNavigationDelegate(taker.finish);
  taker.view->loadHTMLString_baseURL("<html><body><iframe src=\"about:blank\"></iframe></body></html>", base());
  runUntilOrThrow([&] { return taker.finish->ended; }, "the page of a frame did not load");
  taker.view.reset();
  untilIdle();
}

void close_spinning(benchmark::State& state, Spin spin) {
  for (auto _ : state) {
    endKeptPage();
    const auto before = browserPages();
    auto page = spinningPage(spin);
    std::vector<std::string> made;
    for (const auto& id : browserPages())
      if (!before.count(id)) made.push_back(id);
    if (made.size() != 1) throw std::runtime_error("the view's page is not the one new page of the browser");
    const std::string target = made.front();
    const auto start = std::chrono::steady_clock::now();
    renderer_busy::SecondAfter busy(start);
    auto reading = ns::Timer::scheduledTimerWithTimeInterval(0.005, true, [&busy](ns::Timer&) { busy.poll(); });
    page.view.reset();
    untilIdle();
    const double released = secondsSince(start);
    // Idle, a page still kept came clean: its handler was ended, and it
    // waits at rest for the next view.
    const bool kept = wk::detail::targetRouter().kept != nullptr;
    double gone = released;
    // Asked every 5 ms: the browser's list is the only word of its page's end.
    for (bool there = !kept; there || !busy.done();) {
      if (there && !(there = browserPages().count(target) > 0)) gone = secondsSince(start);
      if (secondsSince(start) > kHangSeconds) throw std::runtime_error("the browser still held the closed page");
      bool due = false;
      auto timer = ns::Timer::scheduledTimerWithTimeInterval(0.005, false, [&due](ns::Timer&) { due = true; });
      ns::RunLoop::main().runUntil([&] { return due; });
    }
    reading->invalidate();
    state.SetIterationTime(gone);
    state.counters["released_ms"] = released * 1000;
    state.counters["kept"] = kept ? 1 : 0;
    state.counters["busy_after_1s_ms"] = busy.seconds() * 1000;
    untilIdle();
  }
}
BENCHMARK_CAPTURE(close_spinning, pagehide, Spin::InPagehide)->Apply(hostile);
BENCHMARK_CAPTURE(close_spinning, beforeunload, Spin::InBeforeunload)->Apply(hostile);
BENCHMARK_CAPTURE(close_spinning, unload, Spin::InUnload)->Apply(hostile);
BENCHMARK_CAPTURE(close_spinning, visibilitychange, Spin::InVisibilitychange)->Apply(hostile);
BENCHMARK_CAPTURE(close_spinning, inline, Spin::Inline)->Apply(hostile);

// After the closes: a view whose page is kept would take the page each
// close above counts on being new.
void next_view(benchmark::State& state, Spin spin) {
  for (auto _ : state) {
    auto page = spinningPage(spin);
    const auto start = std::chrono::steady_clock::now();
    renderer_busy::SecondAfter busy(start);
    auto reading = ns::Timer::scheduledTimerWithTimeInterval(0.005, true, [&busy](ns::Timer&) { busy.poll(); });
    page.view.reset();
    ShownPage next;
    next.view = wk::WebView::create({0, 0, 375, 667});
    next.view->setNavigationDelegate(next.finish);
    next.view->loadHTMLString_baseURL(kPage, base());
    runUntilOrThrow([&] { return next.finish->ended; }, "the next view was still loading");
    state.SetIterationTime(secondsSince(start));
    if (next.finish->failed) throw std::runtime_error("the next view's load failed");
    untilIdle();
    state.counters["released_ms"] = secondsSince(start) * 1000;
    // The next view's page is at rest: what runs is the closed one's.
    ns::RunLoop::main().runUntil([&] { return busy.done(); });
    reading->invalidate();
    state.counters["busy_after_1s_ms"] = busy.seconds() * 1000;
    next.view.reset();
    untilIdle();
  }
}
BENCHMARK_CAPTURE(next_view, pagehide, Spin::InPagehide)->Apply(hostile);
BENCHMARK_CAPTURE(next_view, beforeunload, Spin::InBeforeunload)->Apply(hostile);
BENCHMARK_CAPTURE(next_view, unload, Spin::InUnload)->Apply(hostile);
BENCHMARK_CAPTURE(next_view, visibilitychange, Spin::InVisibilitychange)->Apply(hostile);
BENCHMARK_CAPTURE(next_view, inline, Spin::Inline)->Apply(hostile);

enum class Busy { None, Readied, Spinning };

void sign_out(benchmark::State& state, Busy busy) {
  for (auto _ : state) {
    // A page of the scratch folder's origin was shown: its data is owed.
    onePage();
    ns::RunLoop::main().runUntilIdle();
    ShownPage spinning;
    if (busy == Busy::Spinning) {
      // Shown and finished, then held by its script for good.
      spinning.view = wk::WebView::create({0, 0, 375, 667});
      spinning.view->setNavigationDelegate(spinning.finish);
      spinning.view->loadHTMLString_baseURL(kPage, base());
      runUntilOrThrow([&] { return spinning.finish->ended; }, "the page to spin did not load");
      bool asked = false;
      spinning.view->evaluateJavaScript_completionHandler(
          "setTimeout(function () { for (;;) {} }, 0); 0",
          [&asked](const ns::Value&, const std::optional<ns::Error>&) { asked = true; });
      runUntilOrThrow([&] { return asked; }, "the page to spin did not answer");
    }
    if (busy == Busy::Readied) {
      wk::detail::Browser::shared().killForTesting();
      runUntilOrThrow([] { return !wk::detail::Browser::shared().isRunning() && ns::ActivityToken::liveCount() == 0; },
                      "the browser did not end");
      std::error_code ec;
      std::filesystem::remove_all(ns::Sandbox::cachesDirectory() + "/CompiledScripts", ec);
      ns::Bundle::setMainBundlePath(CORVANE_PACKAGE_DIR);
      wk::WebView::readyForFirstPage({"pdfjs/pdf.js", "pdfjs/pdf.worker.js"});
      runUntilOrThrow(
          [] {
            auto page = wk::detail::targetRouter().readied.lock();
            return !page || (page->nav && page->nav->leavingWatched && page->nav->awaitingRequest);
          },
          "the readied page did not ask for its document");
      if (!wk::detail::targetRouter().readied.lock()) throw std::runtime_error("the readied page went before its document");
    }
    bool removed = false;
    const auto start = std::chrono::steady_clock::now();
    double removedAt = 0;
    wk::WebsiteDataStore::defaultDataStore().removeAllWebsiteData([&] {
      removed = true;
      removedAt = secondsSince(start);
    });
    ShownPage next;
    next.view = wk::WebView::create({0, 0, 375, 667});
    next.view->setNavigationDelegate(next.finish);
    next.view->loadHTMLString_baseURL(kPage, busy == Busy::Readied ? "file://" CORVANE_PACKAGE_DIR "/" : base());
    runUntilOrThrow([&] { return next.finish->ended && removed; }, "the next view was still loading");
    state.SetIterationTime(secondsSince(start));
    state.counters["removed_ms"] = removedAt * 1000;
    if (next.finish->failed) throw std::runtime_error("the next view's load failed");
    next.view.reset();
    spinning.view.reset();
    ns::Bundle::setMainBundlePath("");
    untilIdle();
  }
}
BENCHMARK_CAPTURE(sign_out, none, Busy::None)->Apply(hostile);
BENCHMARK_CAPTURE(sign_out, readied, Busy::Readied)->Apply(hostile);
BENCHMARK_CAPTURE(sign_out, spinning, Busy::Spinning)->Apply(hostile);

// Takes every dialog and never answers it.
class HeldDialogs : public wk::UIDelegate {
 public:
  int asked = 0;
  std::vector<std::shared_ptr<void>> held;
  void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string&, const wk::FrameInfo&, std::function<void()> done) override {
    hold(std::move(done));
  }
  void webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string&, const wk::FrameInfo&, std::function<void(bool)> done) override {
    hold(std::move(done));
  }
  void webView_runJavaScriptTextInputPanelWithPrompt_defaultText_initiatedByFrame_completionHandler(
      wk::WebView&, const std::string&, const std::optional<std::string>&, const wk::FrameInfo&,
      std::function<void(std::optional<std::string>)> done) override {
    hold(std::move(done));
  }

 private:
  template <typename F>
  void hold(F done) {
    ++asked;
    held.push_back(std::make_shared<F>(std::move(done)));
  }
};

// The page's word of what its dialog answered, and when it came.
class Answered : public wk::ScriptMessageHandler {
 public:
  std::optional<std::string> answer;
  std::chrono::steady_clock::time_point at;
  void userContentController_didReceiveScriptMessage(wk::UserContentController&, const wk::ScriptMessage& message) override {
    answer = message.body.stringValue();
    at = std::chrono::steady_clock::now();
  }
};

struct Dialog {
  const char* script;
  const char* cancelled;  // what the page reads of a cancelled one
};

void replaced(benchmark::State& state, Dialog dialog) {
  for (auto _ : state) {
    auto finish = std::make_shared<Finish>();
    auto dialogs = std::make_shared<HeldDialogs>();
    auto answered = std::make_shared<Answered>();
    auto content = std::make_shared<wk::UserContentController>();
    content->addScriptMessageHandler_name(answered, "Answered");
    auto view = wk::WebView::create({0, 0, 375, 667}, wk::WebViewConfiguration{content});
    view->setNavigationDelegate(finish);
    view->setUIDelegate(dialogs);
    view->loadHTMLString_baseURL(kPage, base());
    runUntilOrThrow([&] { return finish->ended; }, "the page did not load");
    if (finish->failed) throw std::runtime_error("the page did not load (is chromium installed?)");
    finish->ended = finish->failed = finish->committed = false;
    view->evaluateJavaScript_completionHandler(
        "var answer = " + std::string(dialog.script) +
            "; window.webkit.messageHandlers.Answered.postMessage(String(answer)); 0",
        nullptr);
    runUntilOrThrow([&] { return dialogs->asked == 1; }, "the dialog was not asked");
    const auto start = std::chrono::steady_clock::now();
    view->loadHTMLString_baseURL(kPage, base());
    runUntilOrThrow([&] { return finish->ended && answered->answer; }, "the dialog was not answered or the load not ended");
    state.SetIterationTime(std::chrono::duration<double>(answered->at - start).count());
    state.counters["finish_ms"] = secondsSince(start) * 1000;
    if (finish->failed) throw std::runtime_error("the next load failed");
    if (*answered->answer != dialog.cancelled)
      throw std::runtime_error("the dialog was answered " + *answered->answer + ", not as cancelled");
    view.reset();
    untilIdle();
  }
}
BENCHMARK_CAPTURE(replaced, alert, Dialog{"alert('never answered')", "undefined"})->Apply(hostile);
BENCHMARK_CAPTURE(replaced, confirm, Dialog{"confirm('never answered')", "false"})->Apply(hostile);
BENCHMARK_CAPTURE(replaced, prompt, Dialog{"prompt('never answered', 'x')", "null"})->Apply(hostile);

// ---- A page's fetch of a large answer, in a child process ----

constexpr const char* kFetchChildFlag = "--fetch-child";
constexpr std::int64_t kAnswerCap = std::int64_t(32) << 20;

// The process's peak resident memory so far, in kilobytes.
long peakKB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  throw std::runtime_error("no VmHWM in /proc/self/status");
}

// The child: serves the folder, has a page fetch the named answer, and
// writes "peak-before peak-after bytes-read-or--1 seconds browser-peak" (kB).
int fetchInChild(const std::string& folder, const std::string& name) {
  LoopbackFileServer server(folder);  // forks: before any thread
  auto finish = std::make_shared<Finish>();
  auto answered = std::make_shared<Answered>();
  auto content = std::make_shared<wk::UserContentController>();
  content->addScriptMessageHandler_name(answered, "Answered");
  auto view = wk::WebView::create({0, 0, 375, 667}, wk::WebViewConfiguration{content});
  view->setNavigationDelegate(finish);
  view->loadHTMLString_baseURL(kPage, server.url("/"));
  runUntilOrThrow([&] { return finish->ended; }, "the page did not load");
  if (finish->failed) throw std::runtime_error("the page did not load (is chromium installed?)");
  const long before = peakKB();
  const auto start = std::chrono::steady_clock::now();
  view->evaluateJavaScript_completionHandler(
      "fetch('/" + name + "').then(function (r) { return r.arrayBuffer(); }).then("
      "function (b) { window.webkit.messageHandlers.Answered.postMessage(String(b.byteLength)); },"
      "function () { window.webkit.messageHandlers.Answered.postMessage('-1'); }); 0",
      nullptr);
  runUntilOrThrow([&] { return answered->answer.has_value(); }, "the fetch did not end");
  const double seconds = std::chrono::duration<double>(answered->at - start).count();
  const long after = peakKB();
  std::printf("%ld %ld %s %.6f %ld\n", before, after, answered->answer->c_str(), seconds,
              wk::detail::Browser::shared().peakMemoryKB());
  return 0;
}

struct ChildFigures {
  long beforeKB = 0;
  long afterKB = 0;
  std::int64_t read = 0;
  double seconds = 0;
  long browserKB = 0;
};

ChildFigures runFetchChild(const std::string& folder, const std::string& name) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv = {self.data(), const_cast<char*>(kFetchChildFlag), const_cast<char*>(folder.c_str()),
                             const_cast<char*>(name.c_str()), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("the child did not start");
  }
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ChildFigures f;
  std::istringstream line(text);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(line >> f.beforeKB >> f.afterKB >> f.read >> f.seconds >> f.browserKB))
    throw std::runtime_error("the child failed (status " + std::to_string(status) + "): " + text);
  return f;
}

// A sparse file of that size in the served folder, made once.
std::string answerFile(std::int64_t size) {
  const std::string name = "answer-" + std::to_string(size);
  const std::filesystem::path path = std::filesystem::path(scratch().file("answers")) / name;
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream(path, std::ios::binary); }
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
  }
  return name;
}

void answer_of(benchmark::State& state) {
  const std::int64_t size = state.range(0);
  const std::string name = answerFile(size);
  for (auto _ : state) {
    const ChildFigures f = runFetchChild(scratch().file("answers"), name);
    state.SetIterationTime(f.seconds);
    const std::int64_t expected = size <= kAnswerCap ? size : -1;
    if (f.read != expected)
      throw std::runtime_error("the page read " + std::to_string(f.read) + " bytes, not " + std::to_string(expected));
    state.counters["peak_MiB"] = static_cast<double>(f.afterKB) / 1024.0;
    state.counters["growth_MiB"] = static_cast<double>(f.afterKB - f.beforeKB) / 1024.0;
    state.counters["browser_peak_MiB"] = static_cast<double>(f.browserKB) / 1024.0;
  }
}
BENCHMARK(answer_of)->Arg(std::int64_t(1) << 20)->Arg(std::int64_t(64) << 20)->Arg(std::int64_t(1) << 30)->Apply(hostile);

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the run is written in the user's home.
  ns::Sandbox::setHome(scratch().file("home"));
  if (argc == 4 && std::string(argv[1]) == kFetchChildFlag) {
    // Its log (an answer refused) is told only when the child failed.
    std::mutex logMutex;
    std::vector<std::string> log;
    ns::setLogSink([&](const std::string& line) {
      std::lock_guard lock(logMutex);
      log.push_back(line);
    });
    int rc = 1;
    try {
      rc = fetchInChild(argv[2], argv[3]);
    } catch (const std::exception& e) {
      std::lock_guard lock(logMutex);
      for (const auto& line : log) std::fprintf(stderr, "%s\n", line.c_str());
      std::fprintf(stderr, "fetch child: %s\n", e.what());
    }
    // The page's transfer may still be on its way out.
    ScratchDir::removeAll();
    ns::quickExit(rc);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
