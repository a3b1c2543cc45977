// A page's fetch() of an address of a scheme its configuration hands to a
// handler, on the real engine: the handler gets the request as the page made
// it and its answer (or failure) is what the page reads; a scheme with no
// handler reaches nobody; a task whose page went is stopped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

class RecordingSchemeHandler : public wk::URLSchemeHandler {
 public:
  enum class Answer { Text, Failure, Hold };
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
          ns::Dictionary{{"Content-Type", ns::Value("text/plain")}, {"X-Kind", ns::Value("made here")}}));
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

class SchemePages : public testing::Test {
 protected:
  void SetUp() override {
    wk::setPageEngine(wk::PageEngine::Browser);
    probe = std::make_shared<PageProbe>();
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
    evaluate(*view, "window.got = null; fetch(" + scriptString(url) + ", " + init +
                        ").then(function (r) { return r.text().then(function (t) {"
                        " window.got = r.status + '|' + r.headers.get('X-Kind') + '|' + t; }); },"
                        " function () { window.got = 'failed'; }); 0");
    waitForPageCondition(*view, "window.got !== null");
    return evaluate(*view, "window.got").value.stringValue();
  }

  TempDir package;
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

  // Nothing handles another scheme: the page's fetch fails and reaches no one.
  EXPECT_EQ(fetched("x-other://documents/three"), "failed");
  EXPECT_EQ(handler->started.size(), 2u);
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
