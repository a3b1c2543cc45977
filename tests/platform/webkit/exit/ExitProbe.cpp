// A program that ends while its browser's reader is busy: a web view loads a
// page in the browser given, whose messages then never stop, and once they
// flow the program ends as told. Whatever the reader still takes then must
// change nothing and be told of nowhere.
//
//   corvane-exit-probe WAY BROWSER
//
// WAY: "return" (from main), "exit" or "quick-exit" (the program's own).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/QuickExit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/WebView.h"

namespace {

struct Counter : wk::ScriptMessageHandler {
  int messages = 0;
  void userContentController_didReceiveScriptMessage(wk::UserContentController&, const wk::ScriptMessage&) override {
    ++messages;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string way = argc == 3 ? argv[1] : "";
  if (way != "return" && way != "exit" && way != "quick-exit") {
    std::fprintf(stderr, "usage: corvane-exit-probe return|exit|quick-exit BROWSER\n");
    return 2;
  }
  // What the start tells (leftovers of other programs swept from the
  // temporary folder) is no part of the end: only the end's words are shown.
  ns::setLogSink([](const std::string&) {});
  wk::setPageEngine(wk::PageEngine::Browser);
  wk::setBrowserPath(argv[2]);
  auto counter = std::make_shared<Counter>();
  auto content = std::make_shared<wk::UserContentController>();
  content->addScriptMessageHandler_name(counter, "Probe");
  auto view = wk::WebView::create({0, 0, 320, 480}, wk::WebViewConfiguration{content});
  if (!view->loadHTMLString_baseURL("<title>page</title>", "file:///")) return 3;
  ns::RunLoop::main().runUntil([&] { return counter->messages >= 100; });
  ns::setLogSink(nullptr);
  if (way == "exit") std::exit(0);
  if (way == "quick-exit") ns::quickExit(0);
  return 0;
}
