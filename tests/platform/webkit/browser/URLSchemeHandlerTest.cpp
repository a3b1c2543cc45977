// A page's fetch() of an address of a scheme its configuration hands to a
// handler, on the real engine: the handler gets the request as the page made
// it and its answer (or failure) is what the page reads; a scheme with no
// handler reaches nobody; only the package page's own fetch in its main
// frame reaches the handler; a task whose page went is stopped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

class RecordingSchemeHandler : public wk::URLSchemeHandler {
 public:
  enum class Answer { Text, Failure, Hold, NulInAHeader };
  Answer answer = Answer::Text;
  std::vector<std::shared_ptr<wk::URLSchemeTask>> started;
  std::vector<std::shared_ptr<wk::URLSchemeTask>> stopped;

  void webView_startURLSchemeTask(wk::WebView&, const std::shared_ptr<wk::URLSchemeTask>& task) override {
    started.push_back(task);
    if (answer == Answer::Hold) return;
    // Answered on a later turn, as a handler that works does.
    auto mode = answer;
    ns::DispatchQueue::main()->async([task, mode] {
      if (mode == Answer::Failure) {
        return task->didFailWithError(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorCannotOpenFile, {}));
      }
      task->didReceiveResponse(ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
          task->request().URLString(), 201, "HTTP/1.1",
          ns::Dictionary{{"Content-Type", ns::Value("text/plain")},
                         {"X-Kind", ns::Value(mode == Answer::NulInAHeader ? std::string("made\0here", 9) : "made here")}}));
      task->didReceiveData(ns::Data{'m', 'a', 'd', 'e', ' '});
      task->didReceiveData(ns::Data{'h', 'e', 'r', 'e'});
      task->didFinish();
      // Once ended, further calls do nothing.
      task->didReceiveData(ns::Data{'!'});
      task->didFinish();
    });
  }
  void webView_stopURLSchemeTask(wk::WebView&, const std::shared_ptr<wk::URLSchemeTask>& task) override {
    stopped.push_back(task);
  }
};

std::string escaped(const std::string& text) {
  return ns::percentEncode(text, ns::URLCharacterSet::URLUnreservedCharacterSet());
}

class SchemePages : public testing::Test {
 protected:
  void SetUp() override {
    wk::setPageEngine(wk::PageEngine::Browser);
    probe = std::make_shared<PageProbe>();
    server.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
      r.text("<html><body>another origin</body></html>", "text/html");
    });
    handler = std::make_shared<RecordingSchemeHandler>();
    wk::WebViewConfiguration configuration;
    configuration.setURLSchemeHandler_forURLScheme(handler, "X-App");
    // The web's own schemes stay the web's.
    configuration.setURLSchemeHandler_forURLScheme(handler, "https");
    EXPECT_EQ(configuration.handledURLSchemes(), std::vector<std::string>{"x-app"});
    view = wk::WebView::create({0, 0, 320, 480}, configuration);
    view->setNavigationDelegate(probe);
    ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body>page</body></html>", "file://" + package.path() + "/"));
    probe->waitForEnd();
  }

  // Runs the fetch in the page and waits for what it read: "status|header|
  // text", or "failed".
  std::string fetched(const std::string& url, const std::string& init = "{}") {
    return asked("fetch(" + scriptString(url) + ", " + init + ").then(function (r) { return r.text().then(function (t) {"
                 " window.got = r.status + '|' + r.headers.get('X-Kind') + '|' + t; }); },"
                 " function () { window.got = 'failed'; })");
  }
  // The same by XMLHttpRequest.
  std::string requested(const std::string& url) {
    return asked("(" + std::string(kRequest) + ")(" + scriptString(url) + ", function (got) { window.got = got; })");
  }
  // The same asked of the page's frame, which tells what it read.
  std::string askedOfFrame(const std::string& how, const std::string& url) {
    return asked("window.onmessage = function (e) { window.got = e.data; };"
                 " frames[0].postMessage({how: " + scriptString(how) + ", url: " + scriptString(url) + "}, '*')");
  }
  std::string asked(const std::string& script) {
    evaluate(*view, "window.got = null; " + script + "; 0");
    waitForPageCondition(*view, "window.got !== null");
    return evaluate(*view, "window.got").value.stringValue();
  }

  // A frame the page makes: asked by its parent, it fetches or requests and
  // tells what it read.
  static std::string frameText() {
    return "<html><body>a frame<script>window.onmessage = function (e) {"
           " function tell(got) { parent.postMessage(got, '*'); }"
           " if (e.data.how === 'fetch') fetch(e.data.url, {method: 'POST', body: 'x'}).then(function (r) {"
           " return r.text().then(function (t) { tell(r.status + '|' + r.headers.get('X-Kind') + '|' + t); }); },"
           " function () { tell('failed'); });"
           " else (" + std::string(kRequest) + ")(e.data.url, tell); };</script></body></html>";
  }

  // (url, tell): an XMLHttpRequest's POST, told as a fetch's answer is.
  static constexpr const char* kRequest =
      "function (url, tell) { var x = new XMLHttpRequest(); x.open('POST', url);"
      " x.onload = function () { tell(x.status + '|' + x.getResponseHeader('X-Kind') + '|' + x.responseText); };"
      " x.onerror = function () { tell('failed'); }; x.send('the body'); }";

  TempDir package;
  TestServer server;
  std::shared_ptr<PageProbe> probe;
  std::shared_ptr<RecordingSchemeHandler> handler;
  std::shared_ptr<wk::WebView> view;
};

TEST_F(SchemePages, TheHandlerAnswersThePagesFetchAsThePageMadeIt) {
  EXPECT_EQ(fetched("x-app://documents/one?kind=pdf",
                    "{method: 'POST', headers: {'Content-Type': 'text/plain'}, body: 'the body'}"),
            "201|made here|made here");
  ASSERT_EQ(handler->started.size(), 1u);
  const ns::URLRequest& asked = handler->started[0]->request();
  EXPECT_EQ(asked.URLString(), "x-app://documents/one?kind=pdf");
  EXPECT_EQ(asked.HTTPMethod(), "POST");
  ASSERT_TRUE(asked.HTTPBody());
  EXPECT_EQ(std::string(asked.HTTPBody()->begin(), asked.HTTPBody()->end()), "the body");
  EXPECT_TRUE(handler->stopped.empty());

  handler->answer = RecordingSchemeHandler::Answer::Failure;
  EXPECT_EQ(fetched("X-APP://documents/two"), "failed");
  EXPECT_EQ(handler->started.size(), 2u);

  // A header holding NUL would reach the page cut: the answer is refused,
  // with a log line.
  LogLines log;
  handler->answer = RecordingSchemeHandler::Answer::NulInAHeader;
  EXPECT_EQ(fetched("x-app://documents/two"), "failed");
  EXPECT_EQ(log.count("holds a NUL or a line break; refused"), 1u);
  handler->answer = RecordingSchemeHandler::Answer::Text;
  EXPECT_EQ(handler->started.size(), 3u);

  // Nothing handles another scheme: the page's fetch fails and reaches no one.
  EXPECT_EQ(fetched("x-other://documents/three"), "failed");
  EXPECT_EQ(handler->started.size(), 3u);
}

// Nothing but the package page's own requests, in its main frame, reach the
// handler: a frame of it, a page of another origin in the same view, by
// fetch or XMLHttpRequest, by the scheme or by the stand-in address, and a
// picture, each read the one refusal a scheme nobody handles gets, whatever
// they asked for.
TEST_F(SchemePages, OnlyThePackagePagesOwnFetchReachesTheHandler) {
  EXPECT_EQ(fetched("x-app://documents/one"), "201|made here|made here");
  EXPECT_EQ(asked("fetch('x-app://documents/one').then(function (r) {"
                  " window.got = r.headers.get('Access-Control-Allow-Origin'); })"),
            "null")
      << "the answer is the file page's to read, no other origin's";
  const std::size_t served = handler->started.size();
  const std::string standIn = "https://url-scheme-handler.invalid/?url=" + escaped("x-app://documents/one");
  const std::string refusal = fetched("x-other://documents/one");

  evaluate(*view, "window.framed = false; var f = document.createElement('iframe'); f.srcdoc = " + scriptString(frameText()) +
                      "; f.onload = function () { window.framed = true; }; document.body.appendChild(f); 0");
  waitForPageCondition(*view, "window.framed");
  struct Case {
    const char* what;
    std::function<std::string()> ask;
  };
  const std::vector<Case> cases = {
      {"a frame's fetch", [&] { return askedOfFrame("fetch", "x-app://documents/one"); }},
      {"a frame's fetch of the stand-in", [&] { return askedOfFrame("fetch", standIn); }},
      {"a frame's XMLHttpRequest of the stand-in", [&] { return askedOfFrame("request", standIn); }},
      {"a frame's XMLHttpRequest of a stand-in for another address",
       [&] { return askedOfFrame("request", "https://url-scheme-handler.invalid/?url=" + escaped(server.urlForPath("/internal"))); }},
      {"the page's picture of the stand-in",
       [&] { return asked("(function () { var i = new Image(); i.onload = function () { window.got = 'loaded'; };"
                          " i.onerror = function () { window.got = 'failed'; }; i.src = " + scriptString(standIn) + "; })()"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.ask(), refusal);
  }
  // A page of another origin in the same view, by the scheme (through the
  // same fetch wrapper) and by the stand-in.
  probe->events.clear();
  ASSERT_TRUE(view->loadRequest(server.urlForPath("/page")));
  probe->waitForEnd();
  ASSERT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
  EXPECT_EQ(fetched("x-app://documents/one", "{method: 'POST', body: 'x'}"), refusal);
  EXPECT_EQ(fetched(standIn), refusal);
  EXPECT_EQ(requested(standIn), refusal);
  EXPECT_EQ(handler->started.size(), served) << "the handler heard none of them";
  EXPECT_TRUE(server.requestsFor("/internal").empty());
}

TEST_F(SchemePages, ATaskWhosePageWentIsStopped) {
  handler->answer = RecordingSchemeHandler::Answer::Hold;
  evaluate(*view, "fetch('x-app://held').catch(function () {}); 0");
  ns::RunLoop::main().runUntil([&] { return handler->started.size() == 1; });
  auto task = handler->started[0];
  EXPECT_FALSE(task->isStopped());
  // A new document takes the view's page: the old one's asks end.
  probe->events.clear();
  ASSERT_TRUE(view->loadHTMLString_baseURL("<html><body>next</body></html>", "file://" + package.path() + "/"));
  probe->waitForEnd();
  ASSERT_EQ(handler->stopped.size(), 1u);
  EXPECT_EQ(handler->stopped[0], task);
  EXPECT_TRUE(task->isStopped());
  // An answer after the stop goes nowhere, and nothing breaks.
  task->didReceiveResponse(ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
      task->request().URLString(), 200, "HTTP/1.1", {}));
  task->didFinish();
  ns::RunLoop::main().drain();

  evaluate(*view, "fetch('x-app://held-again').catch(function () {}); 0");
  ns::RunLoop::main().runUntil([&] { return handler->started.size() == 2; });
  view.reset();
  EXPECT_EQ(handler->stopped.size(), 2u) << "the view's end stops its tasks";
}

}  // namespace
}  // namespace corvane::test
