// Loads and navigations of the web view: what the navigation delegate is asked
// and told, in which order, and what the view shows after each outcome.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/webkit/WebView.h"
#include "tests/support/TempDir.h"

namespace {

using wk::NavigationActionPolicy;
using wk::NavigationResponsePolicy;

// Records every call; decides with the given functions (default: at once, allow).
class Recorder : public wk::NavigationDelegate {
 public:
  // One flat list for all callbacks, so a test can check the order across them with a single
  // comparison. The texts are matched exactly, for example "fail 3 NSURLErrorDomain -1004", so a
  // changed format breaks the expectations.
  std::vector<std::string> events;
  std::vector<wk::NavigationAction> actions;
  std::vector<wk::NavigationResponse> responses;
  // Filled by provisional failures alone. A failure after the commit leaves just its "fail
  // committed" event, so the size of this list counts loads that failed before committing.
  std::vector<ns::Error> errors;
  // Gets the handler itself instead of returning a policy, so a test can answer at once, from
  // another queue, twice, or not at all.
  std::function<void(const wk::NavigationAction&, std::function<void(NavigationActionPolicy)>)> decideAction;
  std::function<void(std::function<void(NavigationResponsePolicy)>)> decideResponse;
  // Runs after the "commit" event is logged, so whatever a load started from here reports comes
  // later in the list.
  std::function<void()> onCommit;

  void webView_decidePolicyForNavigationAction_decisionHandler(
      wk::WebView&, const wk::NavigationAction& action,
      std::function<void(NavigationActionPolicy)> decisionHandler) override {
    // Logged and stored before anything is decided, so a navigation that is refused or never
    // answered still shows up in the record.
    events.push_back("action " + action.requestURL);
    actions.push_back(action);
    if (decideAction)
      decideAction(action, std::move(decisionHandler));
    else
      decisionHandler(NavigationActionPolicy::Allow);
  }
  void webView_decidePolicyForNavigationResponse_decisionHandler(
      wk::WebView&, const wk::NavigationResponse& response,
      std::function<void(NavigationResponsePolicy)> decisionHandler) override {
    events.push_back("response " + std::to_string(response.statusCode));
    responses.push_back(response);
    if (decideResponse)
      decideResponse(std::move(decisionHandler));
    else
      decisionHandler(NavigationResponsePolicy::Allow);
  }
  void webView_didStartProvisionalNavigation(wk::WebView&, const wk::Navigation& n) override {
    events.push_back("start " + std::to_string(n.id));
  }
  void webView_didReceiveServerRedirectForProvisionalNavigation(wk::WebView&, const wk::Navigation& n) override {
    events.push_back("redirect " + std::to_string(n.id));
  }
  void webView_didCommitNavigation(wk::WebView&, const wk::Navigation& n) override {
    events.push_back("commit " + std::to_string(n.id));
    if (onCommit) onCommit();
  }
  void webView_didFinishNavigation(wk::WebView&, const wk::Navigation& n) override {
    events.push_back("finish " + std::to_string(n.id));
  }
  void webView_didFailProvisionalNavigation_withError(wk::WebView&, const wk::Navigation& n,
                                                      const ns::Error& error) override {
    // The domain is part of the text here because tests tell a policy refusal (WebErrorDomain)
    // from a network or cancel error (NSURLErrorDomain) by it.
    events.push_back("fail " + std::to_string(n.id) + " " + error.domain() + " " + std::to_string(error.code()));
    errors.push_back(error);
  }
  void webView_didFailNavigation_withError(wk::WebView&, const wk::Navigation& n, const ns::Error& error) override {
    events.push_back("fail committed " + std::to_string(n.id) + " " + std::to_string(error.code()));
  }
  void webViewWebContentProcessDidTerminate(wk::WebView&) override { events.push_back("terminated"); }
};

using Events = std::vector<std::string>;

// Gives each test its own view with a fresh recorder as delegate, so event lists and action counts
// start from zero.
class WebViewNavigationTest : public testing::Test {
 protected:
  void SetUp() override {
    recorder = std::make_shared<Recorder>();
    webView = wk::WebView::create({0, 0, 320, 480});
    webView->setNavigationDelegate(recorder);
  }
  // Keeps the delegate alive. The view treats a delegate whose last owner has gone as none, so
  // without this member nothing would be recorded and every policy question would count as
  // allowed.
  std::shared_ptr<Recorder> recorder;
  // The sole owner of the view. One test resets it in the middle of a call to check that the view
  // survives until the call returns.
  std::shared_ptr<wk::WebView> webView;
};

TEST(WebViewOrigin, OriginsOfURLs) {
  struct Case {
    const char* url;
    const char* origin;
  };
  // The port rows come in pairs: 443 is dropped for https but kept for http, where 80 is the
  // default. A check that ignored the scheme would pass one row and fail the other.
  const Case cases[] = {
      {"https://Login.Example.test/a/b?c=1", "https://login.example.test"},
      {"https://127.0.0.1:9443/x", "https://127.0.0.1:9443"},
      {"https://127.0.0.1:443/x", "https://127.0.0.1"},
      {"http://127.0.0.1:80/", "http://127.0.0.1"},
      {"http://127.0.0.1:443/", "http://127.0.0.1:443"},
      {"HTTP://[::1]:8080/p", "http://[::1]:8080"},
      {"file:///app/PXDWebComponents/html/page.html", "file://"},
      {"file:///", "file://"},
      {"about:blank", ""},
      {"", ""},
      {"relative/path.html", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(wk::originOfURL(c.url), c.origin) << c.url;
}

// Walks one load through its whole life. loadRequest asks the action policy and starts;
// finishLoading then asks the response policy, commits and finishes, all before it returns.
TEST_F(WebViewNavigationTest, AllowedLoadStartsCommitsAndFinishesInOrder) {
  // Must also stay silent: the full event list compared further down has no entry for this call.
  EXPECT_FALSE(webView->finishLoading()) << "nothing pending yet";
  auto navigation = webView->loadRequest("https://127.0.0.1:9443/login");
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(webView->isLoading());
  // The view shows the address of the pending load already, before any commit.
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/login");
  ASSERT_EQ(recorder->actions.size(), 1u);
  EXPECT_EQ(recorder->actions[0].navigationType, wk::NavigationTypeOther);
  EXPECT_TRUE(recorder->actions[0].targetFrame && recorder->actions[0].targetFrame->isMainFrame);

  // A status other than the usual 200, so that "response 201" in the events proves the given value
  // reaches the delegate.
  EXPECT_TRUE(webView->finishLoading(201));
  const std::string id = std::to_string(navigation->id);
  EXPECT_EQ(recorder->events, (Events{"action https://127.0.0.1:9443/login", "start " + id, "response 201",
                                      "commit " + id, "finish " + id}));
  ASSERT_EQ(recorder->responses.size(), 1u);
  EXPECT_EQ(recorder->responses[0].url, "https://127.0.0.1:9443/login");
  EXPECT_FALSE(webView->isLoading());
  EXPECT_EQ(webView->mainFrameInfo().origin, "https://127.0.0.1:9443");

  auto second = webView->loadRequest("https://127.0.0.1:9443/next");
  ASSERT_TRUE(second);
  // Ids have to differ between loads, since the event texts tell loads apart by id alone.
  EXPECT_NE(second->id, navigation->id);
}

// A refusal before the start is not a failure: the delegate is asked, then hears neither "start"
// nor "fail", and the caller gets an empty result. Loads from a string go through the same
// question, with the base URL as the address.
TEST_F(WebViewNavigationTest, CancelledLoadChangesNothing) {
  recorder->decideAction = [](const wk::NavigationAction&, auto handler) { handler(NavigationActionPolicy::Cancel); };
  EXPECT_FALSE(webView->loadRequest("https://127.0.0.1:9443/blocked"));
  EXPECT_FALSE(webView->loadHTMLString_baseURL("<p>x</p>", "file:///pkg/"));
  EXPECT_EQ(webView->URL(), "");
  EXPECT_EQ(webView->loadedHTML(), "");
  EXPECT_FALSE(webView->isLoading());
  EXPECT_EQ(recorder->events, (Events{"action https://127.0.0.1:9443/blocked", "action file:///pkg/"}));
}

TEST_F(WebViewNavigationTest, HTMLStringAndFilePagesKeepTheirTextAndBase) {
  corvane::test::TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("page.html"), std::string_view("<html>file page</html>")));
  const std::string fileURL = ns::URL::fileURLWithPath(dir.file("page.html")).absoluteString();

  // Text, base and origin can be read before finishLoading, as they belong to the pending page
  // already.
  ASSERT_TRUE(webView->loadHTMLString_baseURL("<html>string page</html>", "file:///pkg/"));
  EXPECT_EQ(recorder->actions.back().requestURL, "file:///pkg/");
  EXPECT_EQ(webView->loadedHTML(), "<html>string page</html>");
  EXPECT_EQ(webView->baseURL(), "file:///pkg/");
  EXPECT_EQ(webView->mainFrameInfo().origin, "file://");
  ASSERT_TRUE(webView->finishLoading());

  // The page's text is there as soon as the load has started, and a file page uses its own URL as
  // its base.
  ASSERT_TRUE(webView->loadRequest(fileURL));
  EXPECT_EQ(webView->loadedHTML(), "<html>file page</html>");
  EXPECT_EQ(webView->baseURL(), fileURL);

  // Without a base the page is about:blank.
  auto plain = wk::WebView::create();
  plain->setNavigationDelegate(recorder);
  ASSERT_TRUE(plain->loadHTMLString_baseURL("<p>x</p>", ""));
  EXPECT_EQ(plain->URL(), "about:blank");
  // The base stays empty even though the view's address becomes about:blank; the two are kept
  // apart.
  EXPECT_EQ(plain->baseURL(), "");
}

// The page loaded first is the one to go back to. Every failure below must restore its address,
// whichever way the pending load ends.
TEST_F(WebViewNavigationTest, FailuresGoBackToTheCommittedPage) {
  ASSERT_TRUE(webView->loadHTMLString_baseURL("<p>first</p>", "file:///pkg/"));
  ASSERT_TRUE(webView->finishLoading());

  // A provisional failure from the page side.
  auto failed = webView->loadRequest("https://127.0.0.1:9443/down");
  ASSERT_TRUE(failed);
  // Both address and text have to come back. For a page given as a string the text exists nowhere
  // but in the view, so it must be kept while another load is pending.
  webView->failLoading(ns::Error(ns::NSURLErrorDomain, -1004));
  EXPECT_EQ(webView->URL(), "file:///pkg/");
  EXPECT_EQ(webView->loadedHTML(), "<p>first</p>");
  EXPECT_EQ(recorder->events.back(), "fail " + std::to_string(failed->id) + " NSURLErrorDomain -1004");

  // A cancelled response fails the load the same way, with the policy error.
  recorder->decideResponse = [](auto handler) { handler(NavigationResponsePolicy::Cancel); };
  // This load starts normally because the action policy allows it. The refusal comes from the
  // response policy inside finishLoading, which therefore returns false.
  auto refused = webView->loadRequest("https://127.0.0.1:9443/refused");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(webView->finishLoading());
  EXPECT_EQ(webView->URL(), "file:///pkg/");
  EXPECT_EQ(recorder->events.back(), "fail " + std::to_string(refused->id) + " WebErrorDomain 102");

  // A second load cancels the pending one first.
  recorder->decideResponse = nullptr;
  auto first = webView->loadRequest("https://127.0.0.1:9443/a");
  auto second = webView->loadRequest("https://127.0.0.1:9443/b");
  ASSERT_TRUE(first && second);
  // The second load is put to the delegate while the first is still pending, and the first is
  // failed only once the second has been allowed. The order is start a, action b, fail a, start b.
  const Events tail(recorder->events.end() - 4, recorder->events.end());
  EXPECT_EQ(tail, (Events{"start " + std::to_string(first->id), "action https://127.0.0.1:9443/b",
                          "fail " + std::to_string(first->id) + " NSURLErrorDomain -999",
                          "start " + std::to_string(second->id)}));
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/b");

  webView->stopLoading();
  EXPECT_FALSE(webView->isLoading());
  // Stopping goes back to the committed page, not to /a, which was cancelled before it ever
  // committed.
  EXPECT_EQ(webView->URL(), "file:///pkg/");
}

// Once committed, a page stays although its load breaks off. The failure arrives through
// didFailNavigation instead of the provisional callback, and no "finish" follows.
TEST_F(WebViewNavigationTest, AFailureAfterTheCommitKeepsTheCommittedPage) {
  EXPECT_FALSE(webView->failLoadingAfterCommit(ns::Error(ns::NSURLErrorDomain, -1005)));
  auto navigation = webView->loadRequest("https://127.0.0.1:9443/half");
  ASSERT_TRUE(navigation);
  // Takes the load through the response question and the commit before failing it, so 200 is
  // logged as the response status ahead of the error.
  EXPECT_TRUE(webView->failLoadingAfterCommit(ns::Error(ns::NSURLErrorDomain, -1005), 200));
  const std::string id = std::to_string(navigation->id);
  EXPECT_EQ(recorder->events, (Events{"action https://127.0.0.1:9443/half", "start " + id, "response 200",
                                      "commit " + id, "fail committed " + id + " -1005"}));
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/half");
  EXPECT_FALSE(webView->isLoading());
  // A later provisional failure goes back to this page.
  ASSERT_TRUE(webView->loadRequest("https://127.0.0.1:9443/next"));
  webView->failLoading(ns::Error(ns::NSURLErrorDomain, -1004));
  // Shows that the half-loaded page really became the committed one: the failed /next returns to
  // it and not to an empty view.
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/half");
}

// A redirect keeps the navigation and its id but asks the action policy again for the new address.
// Allowing it moves the pending address; refusing it ends the whole load with the policy error.
TEST_F(WebViewNavigationTest, ServerRedirectsAskThePolicyForTheNewAddress) {
  EXPECT_EQ(webView->serverRedirectsTo("https://127.0.0.1:9443/x"), NavigationActionPolicy::Cancel)
      << "no load to redirect";
  // Decides by address, so the same function lets the start and the first redirect through and
  // stops the second.
  recorder->decideAction = [](const wk::NavigationAction& action, auto handler) {
    handler(action.requestURL.find("evil") == std::string::npos ? NavigationActionPolicy::Allow
                                                                : NavigationActionPolicy::Cancel);
  };
  auto navigation = webView->loadRequest("https://127.0.0.1:9443/start");
  ASSERT_TRUE(navigation);
  const std::string id = std::to_string(navigation->id);
  EXPECT_EQ(webView->serverRedirectsTo("https://127.0.0.2:9443/sso"), NavigationActionPolicy::Allow);
  EXPECT_EQ(webView->URL(), "https://127.0.0.2:9443/sso");
  EXPECT_EQ(recorder->events.back(), "redirect " + id);

  EXPECT_EQ(webView->serverRedirectsTo("https://127.0.0.3/evil"), NavigationActionPolicy::Cancel);
  EXPECT_EQ(recorder->events.back(), "fail " + id + " WebErrorDomain 102");
  EXPECT_FALSE(webView->isLoading());
  // Empty, because no page was ever committed in this view; the allowed redirect target was
  // pending too and is dropped with the load.
  EXPECT_EQ(webView->URL(), "");
}

TEST_F(WebViewNavigationTest, PageNavigationsInMainAndOtherFrames) {
  ASSERT_TRUE(webView->loadRequest("https://127.0.0.1:9443/page"));
  ASSERT_TRUE(webView->finishLoading());
  // Clears the events but not the actions, which is why the count below is 2: the page's own load
  // and the frame's navigation.
  recorder->events.clear();

  // A frame inside the page navigates itself: asked, but the page stays.
  const wk::FrameInfo inner{false, "https://127.0.0.2/ad", "https://127.0.0.2"};
  // The returned policy says that the frame may navigate; it does not mean that the view itself
  // started a load.
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.2/next", inner), NavigationActionPolicy::Allow);
  ASSERT_EQ(recorder->actions.size(), 2u);
  EXPECT_FALSE(recorder->actions.back().sourceFrame.isMainFrame);
  EXPECT_EQ(recorder->actions.back().sourceFrame.origin, "https://127.0.0.2");
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/page");
  EXPECT_FALSE(webView->isLoading());

  // A link in the main frame: the source is the page, and the load starts.
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9443/other"), NavigationActionPolicy::Allow);
  // A reference into the vector, valid until the next action is recorded, so it is read before the
  // next call to pageNavigatesTo.
  const auto& action = recorder->actions.back();
  EXPECT_EQ(action.navigationType, wk::NavigationTypeLinkActivated);
  EXPECT_TRUE(action.sourceFrame.isMainFrame);
  EXPECT_EQ(action.sourceFrame.url, "https://127.0.0.1:9443/page");
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/other");
  EXPECT_TRUE(webView->isLoading());

  recorder->decideAction = [](const wk::NavigationAction&, auto handler) { handler(NavigationActionPolicy::Cancel); };
  // Here /other is still pending. A refused navigation must leave it alone, so the view goes on
  // showing its address.
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.9/away"), NavigationActionPolicy::Cancel);
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/other");
}

// pageNavigatesTo returns the decision itself, so it has to wait for a handler that is called
// after the delegate method has returned.
TEST_F(WebViewNavigationTest, LateDecisionsAreWaitedFor) {
  // From a later turn of the main queue.
  recorder->decideAction = [](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    // The answer is queued on the main queue, so that queue has to be served during the wait; a
    // plain block of the main thread would keep the handler from running.
    ns::DispatchQueue::main()->async([handler] { handler(NavigationActionPolicy::Allow); });
  };
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9443/a"), NavigationActionPolicy::Allow);
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/a");

  // From another thread, after a while on the process clock.
  recorder->decideAction = [](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    ns::dispatchAfter(5, ns::DispatchQueue::global(), [handler] { handler(NavigationActionPolicy::Cancel); });
  };
  // Set before the call, as the five-second delay, the wait limit and the dates compared below all
  // go by the process clock.
  ns::Clock::setAutoAdvance(true);
  const ns::Date before = ns::Date::date();
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9443/b"), NavigationActionPolicy::Cancel);
  EXPECT_GE(ns::Date::date().timeIntervalSinceDate(before), 5);
  // Running out of time would also give Cancel. Staying below the limit proves that the result
  // came from the handler.
  EXPECT_LT(ns::Date::date().timeIntervalSinceDate(before), wk::WebView::kDecisionWaitLimit);
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/a");

  // A load asked for by the screen waits the same way.
  recorder->decideAction = [](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    ns::DispatchQueue::global()->async([handler] { handler(NavigationActionPolicy::Allow); });
  };
  EXPECT_TRUE(webView->loadRequest("https://127.0.0.1:9443/c"));
}

TEST_F(WebViewNavigationTest, ADecisionThatNeverComesCancelsAndALateOneIsIgnored) {
  std::function<void(NavigationActionPolicy)> kept;
  recorder->decideAction = [&](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    // Takes the handler away without calling it, so the call has to wait for the full limit and
    // then settles on Cancel by itself.
    kept = std::move(handler);
  };
  ns::Clock::setAutoAdvance(true);
  const ns::Date before = ns::Date::date();
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9443/slow"), NavigationActionPolicy::Cancel);
  EXPECT_GE(ns::Date::date().timeIntervalSinceDate(before), wk::WebView::kDecisionWaitLimit);
  // Shows that the delegate was really asked; an empty handler could not be called below either.
  ASSERT_TRUE(kept);
  kept(NavigationActionPolicy::Allow);
  // Runs whatever the late answer may have queued, so a load wrongly started by it would show in
  // the checks that follow.
  ns::RunLoop::main().drain();
  EXPECT_EQ(webView->URL(), "");
  EXPECT_FALSE(webView->isLoading());
}

TEST_F(WebViewNavigationTest, TheViewOutlivesADecisionDuringWhichItsOwnerLetsItGo) {
  // Observes the view without owning it. A shared pointer here would keep the view alive and make
  // the test pass for the wrong reason.
  std::weak_ptr<wk::WebView> watch = webView;
  bool aliveAtStart = false;
  struct Watcher : Recorder {
    std::function<void()> onStart;
    void webView_didStartProvisionalNavigation(wk::WebView& v, const wk::Navigation& n) override {
      // Calls the recorder's version first, so the event is still logged before the hook runs.
      Recorder::webView_didStartProvisionalNavigation(v, n);
      if (onStart) onStart();
    }
  };
  auto watcher = std::make_shared<Watcher>();
  watcher->onStart = [&] { aliveAtStart = !watch.expired(); };
  watcher->decideAction = [&](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    // The handler is copied because the parameter is gone when the queue runs this. The rest may
    // be captured by reference, as the locals outlive the waiting call.
    ns::DispatchQueue::main()->async([&, handler] {
      webView.reset();  // the screen goes while the page waits for its answer
      handler(NavigationActionPolicy::Allow);
    });
  };
  webView->setNavigationDelegate(watcher);
  // The fixture's pointer becomes empty during the call, so the call goes through a raw pointer.
  // It must not be used after the call returns, when the view is gone.
  wk::WebView* view = webView.get();  // held by nothing but the fixture's pointer
  EXPECT_EQ(view->pageNavigatesTo("https://127.0.0.1:9443/a"), NavigationActionPolicy::Allow);
  // The start is reported after the decision, and so after the owner's reset. The view was alive
  // then because the running call kept it.
  EXPECT_TRUE(aliveAtStart);
  EXPECT_TRUE(watch.expired()) << "nothing keeps the view once the call has ended";
}

// Tries both orders. Cancel then Allow gives Cancel, Allow then Cancel gives Allow, which rules
// out a rule such as "Cancel wins" or "the last one wins".
TEST_F(WebViewNavigationTest, OnlyTheFirstOfTwoDecisionsCounts) {
  recorder->decideAction = [](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    handler(NavigationActionPolicy::Cancel);
    handler(NavigationActionPolicy::Allow);
  };
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9443/a"), NavigationActionPolicy::Cancel);
  recorder->decideAction = [](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> handler) {
    handler(NavigationActionPolicy::Allow);
    handler(NavigationActionPolicy::Cancel);
  };
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9443/b"), NavigationActionPolicy::Allow);
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/b");
}

TEST_F(WebViewNavigationTest, WithoutADelegateEverythingIsAllowed) {
  auto bare = wk::WebView::create();
  ASSERT_TRUE(bare->loadRequest("https://127.0.0.1:9443/a"));
  EXPECT_TRUE(bare->finishLoading());
  EXPECT_EQ(bare->pageNavigatesTo("https://127.0.0.2/b"), NavigationActionPolicy::Allow);
  EXPECT_EQ(bare->URL(), "https://127.0.0.2/b");

  // A delegate that has gone counts as none.
  {
    // Owned by this block alone. It would refuse every load, so the load succeeding afterwards
    // shows that it is no longer asked.
    auto gone = std::make_shared<Recorder>();
    gone->decideAction = [](const wk::NavigationAction&, auto handler) { handler(NavigationActionPolicy::Cancel); };
    bare->setNavigationDelegate(gone);
  }
  EXPECT_TRUE(bare->loadRequest("https://127.0.0.1:9443/c"));
}

// The commit callback replaces the load that is being finished. The rest of finishLoading must
// notice this and neither report the first load as finished nor end the second.
TEST_F(WebViewNavigationTest, ALoadStartedFromTheCommitCallbackIsNotFinishedByTheFirst) {
  auto first = webView->loadRequest("https://127.0.0.1:9443/a");
  ASSERT_TRUE(first);
  recorder->onCommit = [&] {
    recorder->onCommit = nullptr;
    webView->loadRequest("https://127.0.0.1:9443/b");
  };
  // True because the first load did commit, even though another one is pending by the time the
  // call returns.
  EXPECT_TRUE(webView->finishLoading());
  EXPECT_TRUE(webView->isLoading());
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/b");
  EXPECT_EQ(std::count(recorder->events.begin(), recorder->events.end(), "finish " + std::to_string(first->id)), 0);
}

// The pending load goes without a failure report: "terminated" is the last event, and there is
// nothing left for finishLoading to finish.
TEST_F(WebViewNavigationTest, TerminationDropsThePendingLoad) {
  ASSERT_TRUE(webView->loadRequest("https://127.0.0.1:9443/a"));
  webView->terminateContentProcess();
  EXPECT_EQ(recorder->events.back(), "terminated");
  EXPECT_FALSE(webView->isLoading());
  EXPECT_FALSE(webView->finishLoading());
}

}  // namespace

TEST_F(WebViewNavigationTest, ARequestWithATimeOutFailsWhenStillPendingThatLong) {
  ASSERT_TRUE(webView->loadRequest_timeoutInterval("http://127.0.0.1:9/slow", 5));
  // The clock is moved by hand around the five-second limit: at 4.9 the load is still pending, at
  // 5.1 it has failed.
  ns::Clock::advance(4.9);
  EXPECT_TRUE(webView->isLoading());
  ns::Clock::advance(0.2);
  EXPECT_FALSE(webView->isLoading());
  ASSERT_EQ(recorder->errors.size(), 1u);
  EXPECT_EQ(recorder->errors[0].code(), ns::NSURLErrorTimedOut);

  // A load that finished in time is not failed afterwards.
  ASSERT_TRUE(webView->loadRequest_timeoutInterval("http://127.0.0.1:9/quick", 5));
  EXPECT_TRUE(webView->finishLoading());
  // Goes well past the five seconds. A time-out left over from the finished load would add a
  // second error or change the address.
  ns::Clock::advance(10);
  EXPECT_EQ(recorder->errors.size(), 1u);
  EXPECT_EQ(webView->URL(), "http://127.0.0.1:9/quick");
}

// A request is kept with its cache policy; its time-out holds for the
// reload of its page too, not for a load of another address.
TEST_F(WebViewNavigationTest, ARequestIsKeptAndItsTimeOutHoldsForAReloadOfItsPage) {
  const auto request = ns::URLRequest::requestWithURL_cachePolicy_timeoutInterval(
      "http://127.0.0.1:9/slow", ns::NSURLRequestReturnCacheDataElseLoad, 5);
  ASSERT_TRUE(webView->loadRequest(request));
  ASSERT_TRUE(webView->loadedRequest());
  EXPECT_EQ(webView->loadedRequest()->URLString(), "http://127.0.0.1:9/slow");
  EXPECT_EQ(webView->loadedRequest()->cachePolicy(), ns::NSURLRequestReturnCacheDataElseLoad);
  // Three seconds pass before the reload. At 4.9 after it, 7.9 have gone since the first load, so
  // a time-out still counting from there would already have struck.
  ns::Clock::advance(3);
  ASSERT_TRUE(webView->reload());
  ns::Clock::advance(4.9);
  EXPECT_TRUE(webView->isLoading()) << "the reload's own time-out runs from its start";
  ns::Clock::advance(0.2);
  EXPECT_FALSE(webView->isLoading());
  ASSERT_FALSE(recorder->errors.empty());
  // Looks at the last error and not at the count, because reloading a pending page reports the
  // first load as cancelled as well.
  EXPECT_EQ(recorder->errors.back().code(), ns::NSURLErrorTimedOut);

  const std::size_t failures = recorder->errors.size();
  // A load by plain address drops the kept request and its time-out together, so even 100 seconds
  // later it is still pending.
  ASSERT_TRUE(webView->loadRequest("http://127.0.0.1:9/other"));
  EXPECT_FALSE(webView->loadedRequest());
  ns::Clock::advance(100);
  EXPECT_TRUE(webView->isLoading());
  EXPECT_EQ(recorder->errors.size(), failures);
}

// The load ends on another address than the one asked for, yet it is the same navigation: "finish"
// carries the id that loadRequest returned.
TEST_F(WebViewNavigationTest, APageCanEndOnTheBlankPage) {
  const auto n = webView->loadRequest("http://127.0.0.1:9/empty");
  ASSERT_TRUE(n);
  EXPECT_TRUE(webView->finishLoadingOnBlankPage());
  EXPECT_EQ(webView->URL(), "about:blank");
  EXPECT_EQ(recorder->events.back(), "finish " + std::to_string(n->id));
  // The resource specifier is what follows the scheme and its colon, here "blank" from
  // "about:blank".
  EXPECT_EQ(ns::URL::URLWithString(webView->URL())->resourceSpecifier(), "blank");
}

TEST_F(WebViewNavigationTest, AnHttpPageCannotNavigateToAFile) {
  ASSERT_TRUE(webView->loadRequest("https://127.0.0.1:9/page"));
  ASSERT_TRUE(webView->finishLoading());
  // The count has to stay the same: the view refuses the file address itself, without asking the
  // delegate, whose default answer would have been Allow.
  const auto asked = recorder->actions.size();
  EXPECT_EQ(webView->pageNavigatesTo("file:///etc/hosts"), NavigationActionPolicy::Cancel);
  EXPECT_EQ(recorder->actions.size(), asked);
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9/page");
  EXPECT_EQ(webView->pageNavigatesTo("https://127.0.0.1:9/next"), NavigationActionPolicy::Allow);
}

// The rule against http pages opening files goes by the committed page, not by the address shown.
// The view shows the pending https address here, but the navigation comes from the file page and
// must pass.
TEST_F(WebViewNavigationTest, WhileAnHttpLoadIsPendingTheCommittedFilePageStillNavigates) {
  corvane::test::TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("page.html"), std::string_view("<p>package</p>")));
  const std::string fileURL = ns::URL::fileURLWithPath(dir.file("page.html")).absoluteString();
  ASSERT_TRUE(webView->loadRequest(fileURL));
  ASSERT_TRUE(webView->finishLoading());
  ASSERT_TRUE(webView->loadRequest("https://127.0.0.1:9/pending"));
  EXPECT_EQ(webView->pageNavigatesTo(fileURL), NavigationActionPolicy::Allow);
}

namespace {

// A reload runs as a new navigation with its own id and the reload type. It is put to the action
// policy like any other load, and a refusal gives an empty result.
TEST_F(WebViewNavigationTest, ReloadLoadsTheCurrentPageAgainAsAReload) {
  EXPECT_FALSE(webView->reload()) << "no page yet";
  auto first = webView->loadRequest("https://127.0.0.1:9443/clip");
  ASSERT_TRUE(first);
  // A reload while the first load is pending cancels it and starts again.
  auto again = webView->reload();
  ASSERT_TRUE(again);
  EXPECT_NE(again->id, first->id);
  EXPECT_EQ(webView->URL(), "https://127.0.0.1:9443/clip");
  ASSERT_EQ(recorder->actions.size(), 2u);
  EXPECT_EQ(recorder->actions[1].requestURL, "https://127.0.0.1:9443/clip");
  EXPECT_EQ(recorder->actions[1].httpMethod, "GET");
  EXPECT_EQ(recorder->actions[1].navigationType, wk::NavigationTypeReload);
  const std::string a = std::to_string(first->id), b = std::to_string(again->id);
  // The reload is asked about while the first load is still pending; that load is cancelled after
  // the answer and before the new start.
  EXPECT_EQ(recorder->events, (Events{"action https://127.0.0.1:9443/clip", "start " + a,
                                      "action https://127.0.0.1:9443/clip", "fail " + a + " NSURLErrorDomain -999",
                                      "start " + b}));
  ASSERT_TRUE(webView->finishLoading());

  // A page given as text comes back with its text and base; a refused
  // reload changes nothing.
  ASSERT_TRUE(webView->loadHTMLString_baseURL("<p>page</p>", "file:///pkg/"));
  ASSERT_TRUE(webView->finishLoading());
  // There is no address to fetch this text from again, so the view must supply the text and base
  // it kept from the original load.
  ASSERT_TRUE(webView->reload());
  EXPECT_EQ(webView->loadedHTML(), "<p>page</p>");
  EXPECT_EQ(webView->baseURL(), "file:///pkg/");
  ASSERT_TRUE(webView->finishLoading());
  recorder->decideAction = [](const wk::NavigationAction&, auto handler) { handler(NavigationActionPolicy::Cancel); };
  EXPECT_FALSE(webView->reload());
  EXPECT_FALSE(webView->isLoading());
}

}  // namespace
