// The cost of the page engine: from making a web view to its finished first
// navigation, for the process's first web view (which starts the browser)
// and for each later one, and the browser's peak memory over all its
// processes. Real clock; a page of its own from a scratch folder.
//
//   build-release/benchmarks/webview/webview_benchmark
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "benchmarks/ScratchDir.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"

namespace {

constexpr const char* kPage =
    "<html><head><title>Bench</title><style>body{font-family:sans-serif}</style></head>"
    "<body><h1>A page</h1><p>Some text to lay out and draw.</p><script>document.title = 'ready'</script></body></html>";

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

}  // namespace

BENCHMARK_MAIN();
