// The old link viewer: only the typed text before a blank or line break
// opens; without an address the notice shows and nothing loads; failures
// show one notice; every navigation is allowed and the events are logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace {

// Collects the log lines written during each test, so that events without a visible effect can
// still be checked. The tests drive the web view by hand, except the last one, which loads its
// page from a local server in a real engine.
class OldLinkViewerTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed. The lock lets lines arrive from another thread while a test reads them.
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      logLines_.push_back(line);
    });
  }
  void TearDown() override {
    ns::setLogSink(nullptr);
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  // Work on the run loop can start an animation, and the end of an animation can queue more work.
  // Three rounds let such short chains run out, where a single one could stop halfway.
  static void idle() {
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }
  // Pushed on the phone's stack, as the old search screen pushes it.
  std::shared_ptr<KMExternalLinkPreviewViewController> openTyped(const std::string& typed) {
    // The typed text goes through linkAddressOfTypedText first, so the cutting and checking of the
    // address are tested along with the screen. The stack is kept in a member, so it outlives this
    // call and is replaced by the next one.
    auto screen = KMExternalLinkPreviewViewController::initWithFile(linkAddressOfTypedText(typed));
    stack_ = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack_);
    stack_->pushViewController_animated(screen, false);
    idle();
    return screen;
  }
  // The pad's split container, its detail pane a stack of its own.
  std::pair<std::shared_ptr<openSplitViewController>, std::shared_ptr<ui::NavigationController>> showPadPanes() {
    // The device is switched before any controller is made, so that all of them are built for the
    // pad.
    viewtest::usePad();
    auto master = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    auto detail = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({master, detail});
    showWindow(split);
    idle();
    return {split, detail};
  }
  // The label can exist without being on screen, so its superview decides, not the pointer alone.
  static bool noticeShown(KMExternalLinkPreviewViewController& screen) {
    return screen.noSearchResultLabel() && screen.noSearchResultLabel()->superview() == screen.view();
  }
  // Looked up through the same store table by key, so the checks do not depend on the language in
  // use.
  static std::string noticeText() {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable("该链接无法访问");
  }
  // Returns a copy made under the lock, so callers can search it while further lines come in.
  std::vector<std::string> logged() {
    std::lock_guard lock(logMutex_);
    return logLines_;
  }

  std::shared_ptr<ui::NavigationController> stack_;
  std::mutex logMutex_;
  std::vector<std::string> logLines_;
};

TEST_F(OldLinkViewerTest, OnlyTheTextBeforeABlankOrLineBreakOpens) {
  struct Case {
    const char* typed;
    const char* opened;
  } cases[] = {
      {"http://127.0.0.1:9/link/abc", "http://127.0.0.1:9/link/abc"},
      {"http://127.0.0.1:9/link/abc extra words", "http://127.0.0.1:9/link/abc"},
      {"https://127.0.0.1:9/l\nsecond line", "https://127.0.0.1:9/l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto screen = openTyped(c.typed);
    ASSERT_TRUE(screen->webURL());
    EXPECT_EQ(screen->webURL()->absoluteString(), c.opened);
    EXPECT_EQ(screen->webView()->URL(), c.opened);
    EXPECT_EQ(screen->webView()->superview(), screen->view());
    EXPECT_FALSE(noticeShown(*screen));
  }
}

TEST_F(OldLinkViewerTest, AnInvalidAddressShowsTheNoticeAndLoadsNothing) {
  // The first has a broken percent escape, and the second is empty. The third starts with a blank,
  // so the part before the first blank is empty and the good address after it is not used.
  for (const char* typed : {"http://127.0.0.1:9/bad%zz next", "", " http://127.0.0.1:9/after-a-blank"}) {
    SCOPED_TRACE(typed);
    auto screen = openTyped(typed);
    EXPECT_FALSE(screen->webURL());
    EXPECT_TRUE(noticeShown(*screen));
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(noticeText())));
    // The web view exists even without an address; it is just not put into the view.
    EXPECT_EQ(screen->webView()->superview(), nullptr);
    EXPECT_EQ(screen->webView()->URL(), "");
    EXPECT_FALSE(screen->webView()->isLoading());
  }
}

// The first load gives up after five seconds; a second failure brings the
// same notice to the front, its text not added twice.
TEST_F(OldLinkViewerTest, TwoFailuresShowOneNotice) {
  auto screen = openTyped("http://127.0.0.1:9/slow");
  // The clock is moved by hand, so nothing really waits: 4.9 seconds is still inside the limit,
  // and 0.2 more makes 5.1, past it.
  ns::Clock::advance(4.9);
  idle();
  EXPECT_FALSE(noticeShown(*screen));
  ns::Clock::advance(0.2);
  idle();
  ASSERT_TRUE(noticeShown(*screen));
  auto notice = screen->noSearchResultLabel();

  screen->webView()->loadRequest("http://127.0.0.1:9/next");
  // This failure comes after the page was committed, while the first load ran out of time before
  // any commit, so both ways of failing must lead to the same notice.
  screen->webView()->failLoadingAfterCommit(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost));
  idle();
  EXPECT_EQ(screen->noSearchResultLabel(), notice);
  EXPECT_EQ(screen->view()->subviews().back(), notice) << "brought to the front";
  ASSERT_EQ(notice->subviews().size(), 1u);
  auto text = std::dynamic_pointer_cast<ui::Label>(notice->subviews().front());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), noticeText());
  // Counts by identity, since a notice at the front could still be listed a second time further
  // back.
  std::size_t notices = 0;
  for (const auto& v : screen->view()->subviews()) notices += v == notice;
  EXPECT_EQ(notices, 1u);
}

// Every navigation is allowed, a script message is only logged, and the
// events leave their lines.
TEST_F(OldLinkViewerTest, EveryNavigationIsAllowedAndTheEventsAreLogged) {
  auto screen = openTyped("http://127.0.0.1:9/page");
  auto web = screen->webView();
  ASSERT_TRUE(web->finishLoading());
  // The target is on another host than the page, so the answer does not rest on the address being
  // the viewer's own.
  EXPECT_EQ(web->pageNavigatesTo("https://elsewhere.invalid/x"), wk::NavigationActionPolicy::Allow);
  EXPECT_TRUE(web->postMessage("Redirect", ns::Value(std::string("play"))));
  idle();
  const auto lines = logged();
  // The lines are looked up one by one, so neither their order nor other lines between them
  // matter.
  for (const char* line : {"webView:didStartProvisionalNavigation:", "webView:didCommitNavigation:",
                           "webView:didFinishNavigation:", "是否允许这个导航", "123456"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  EXPECT_TRUE(web->evaluatedScripts().empty()) << "nothing is injected";
  EXPECT_FALSE(noticeShown(*screen));
}

// On the pad: the bar's width follows the master column, a collapse change
// requests the page again, and closing empties the pane.
TEST_F(OldLinkViewerTest, OnThePadTheBarFollowsTheMasterColumnAndCloseEmptiesThePane) {
  auto [split, detail] = showPadPanes();
  auto screen = KMExternalLinkPreviewViewController::initWithFile(ns::URL::URLWithString("http://127.0.0.1:9/page"));
  detail->setViewControllers({screen});
  idle();
  auto web = screen->webView();
  // With the master column showing, the bar is 1024 - 321 = 703 wide and the page 704, one point
  // more. Collapsed, both take the full 1024.
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(web->frame().width(), 1024 - 320);
  ASSERT_TRUE(screen->closeButton());
  ASSERT_TRUE(web->finishLoading());

  // The page had finished loading, so a load running after this tap can only come from the
  // collapse change.
  split->collapseBarButtonTapped(split->collapseBarButton());
  idle();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(web->frame().width(), 1024);
  EXPECT_TRUE(web->isLoading()) << "the page is requested again";
  ASSERT_TRUE(web->finishLoading());

  screen->closeCurrentPreview();
  // Checked before idle runs, so the column must be back by the time closeCurrentPreview returns.
  // The web view's removal is only checked after the loop has run.
  EXPECT_FALSE(split->isCollapsed()) << "the master column comes back first";
  idle();
  EXPECT_EQ(web->superview(), nullptr);
  EXPECT_TRUE(screen->navigationBar()->leftBarButtonItems().empty());
  EXPECT_TRUE(screen->navigationBar()->rightBarButtonItems().empty());
  // Closing empties the screen but does not pop it; it stays on top of the detail stack.
  EXPECT_EQ(detail->topViewController(), screen);
}

// On the pad, a collapse change takes the notice off and lays the pane out
// again: without an address the notice comes straight back (nothing is
// loaded), with one it comes back only when the page asked again fails.
TEST_F(OldLinkViewerTest, OnThePadACollapseChangeBringsTheNoticeBackWhereThePageCannotShow) {
  // Both addresses share this split view. Each pass collapses and then expands it, so the second
  // address starts with the master column showing again.
  auto [split, detail] = showPadPanes();
  for (const char* typed : {"http://127.0.0.1:9/bad%zz", "http://127.0.0.1:9/page"}) {
    SCOPED_TRACE(typed);
    auto screen = KMExternalLinkPreviewViewController::initWithFile(linkAddressOfTypedText(typed));
    detail->setViewControllers({screen});
    idle();
    auto web = screen->webView();
    const bool addressed = screen->webURL().has_value();
    // Without an address no load is running, so there is nothing to fail and the notice must
    // already be there.
    if (addressed) web->failLoading(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorCannotConnectToHost));
    idle();
    ASSERT_TRUE(noticeShown(*screen));
    for (bool collapsing : {true, false}) {
      SCOPED_TRACE(collapsing ? "collapsed" : "expanded");
      split->collapseBarButtonTapped(split->collapseBarButton());
      idle();
      ASSERT_EQ(split->isCollapsed(), collapsing);
      EXPECT_EQ(screen->navigationBar()->frame().width(), collapsing ? 1024 : 1024 - 321);
      if (addressed) {
        EXPECT_FALSE(noticeShown(*screen)) << "the page is asked for again";
        ASSERT_TRUE(web->isLoading());
        // The repeated request has to fail as well before the notice returns; until then the pane
        // belongs to the loading page.
        web->failLoading(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorCannotConnectToHost));
        idle();
      } else {
        EXPECT_EQ(web->superview(), nullptr);
        EXPECT_FALSE(web->isLoading());
      }
      EXPECT_TRUE(noticeShown(*screen)) << "an empty pane";
      EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(noticeText())));
      EXPECT_EQ(screen->noSearchResultLabel()->frame().minY(), 88);
    }
  }
}

// On the real engine: the typed address's page loads and is drawn in the
// screen, its script message reaches the screen's log; an address whose
// connection is refused shows the notice.
TEST_F(OldLinkViewerTest, OnTheEngineThePageShowsAndARefusedAddressShowsTheNotice) {
  using corvane::test::ServerRequest;
  using corvane::test::ServerResponse;
  // Called before the screen is opened, so that its web view is made for the engine; the
  // runsInBrowser check below confirms it.
  corvane::test::runPagesInBrowser();
  corvane::test::TestServer host(corvane::test::TestServerOptions{.name = "link host"});
  // The page writes the last part of its own fragment into the text: "#/link/51D0" split at the
  // slashes ends in "51D0". Seeing that text proves that the script ran and that the fragment
  // reached the page whole.
  host.onPath("/", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Site plan</title></head><body><h1>Site plan</h1><p id='l'></p>"
           "<script>document.getElementById('l').textContent = 'Shared by link ' + location.hash.split('/').pop();"
           "window.webkit.messageHandlers.Redirect.postMessage('shown');</script></body></html>",
           "text/html");
  });
  // The words after the blank must be dropped, or they would end up in the fragment and so in the
  // page's text.
  auto screen = openTyped(host.urlForPath("/") + "#/link/51D0 from a colleague");
  auto web = screen->webView();
  ASSERT_TRUE(web && web->runsInBrowser());
  corvane::test::waitForPageText(*web, "Shared by link 51D0");
  EXPECT_EQ(web->title(), "Site plan");
  // The script's message arrives on its own time, apart from the page text, so the loop runs until
  // its line is in the log.
  ns::RunLoop::main().runUntil([&] {
    const auto lines = logged();
    return std::find(lines.begin(), lines.end(), "123456") != lines.end();
  });
  EXPECT_FALSE(noticeShown(*screen));
  // A fragment is not sent to the server, so the request is recorded under "/" alone, and exactly
  // one shows that the page was not loaded twice.
  ASSERT_EQ(host.requestsFor("/").size(), 1u);
  corvane::test::screenPictureShowingPage(*web, "old-link-page");
  EXPECT_NE(ui::Automation::screenTree().find("Shared by link 51D0"), std::string::npos);

  // Nothing listens on the discard port.
  auto refused = openTyped("http://127.0.0.1:9/#/link/51D0");
  // The refusal comes from a real connection attempt, so the clock cannot be moved forward here;
  // the loop turns until the notice is up.
  ns::RunLoop::main().runUntil([&] {
    ui::Automation::finishAnimations();
    return noticeShown(*refused);
  });
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(noticeText())));
  const auto lines = logged();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "网页由于某些原因加载失败"), lines.end());
}

}  // namespace
