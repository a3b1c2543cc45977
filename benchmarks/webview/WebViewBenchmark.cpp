// The cost of the page engine: from making a web view to its finished first
// navigation, for the process's first web view (which starts the browser)
// and for each later one, and the browser's peak memory over all its
// processes; and from a page's post of an object of 50,000 keys to its
// handler's receipt of it (goal: under 50 ms). Real clock; pages of its own
// from a scratch folder.
//
//   build-release/benchmarks/webview/webview_benchmark
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "benchmarks/ScratchDir.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/MessageReader.h"
#include "platform/webkit/WebView.h"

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

}  // namespace

BENCHMARK_MAIN();
