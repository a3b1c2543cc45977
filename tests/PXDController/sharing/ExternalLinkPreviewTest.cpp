// An external link's address in the application's own web view, and the
// placeholder when it cannot be shown.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDExternalLinkPreviewViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace {

using A = ui::Automation;

// The screen under test sits on a navigation stack: its alert may be presented by the stack, and
// its back action pops from it.
class ExternalLinkPreview : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    showStack();
  }

  std::shared_ptr<PXDExternalLinkPreviewViewController> open(std::optional<ns::URL> url) {
    auto screen = PXDExternalLinkPreviewViewController::initWithFile(std::move(url));
    stack->pushViewController_animated(screen, true);
    settle();
    return screen;
  }
  static bool placeholderShown(PXDExternalLinkPreviewViewController& screen) {
    // The label may not exist yet, or exist without being in the view; it counts as shown when it
    // hangs directly on the screen's view.
    return screen.noSearchResultLabel() && screen.noSearchResultLabel()->superview() == screen.view();
  }
  // The alert the screen (or its container) presents.
  std::shared_ptr<ui::AlertController> presentedAlert(PXDExternalLinkPreviewViewController& screen) {
    // Asks the screen first and its stack second, since either may be the presenter, and passes
    // over presented controllers of another kind.
    for (auto c : {std::static_pointer_cast<ui::ViewController>(screen.sharedAs<ui::ViewController>()),
                   std::static_pointer_cast<ui::ViewController>(stack)})
      if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(c->presentedViewController())) return alert;
    return nullptr;
  }
};

TEST_F(ExternalLinkPreview, NoAddressShowsThePlaceholderAndNoPage) {
  auto screen = open(std::nullopt);
  EXPECT_TRUE(placeholderShown(*screen));
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text("This HTTPLink cannot be reached")), nullptr);
  // The web view object exists even without an address; it is left out of the view tree and given
  // nothing to load.
  EXPECT_EQ(screen->webView()->superview(), nullptr);
  EXPECT_EQ(screen->webView()->URL(), "");
}

TEST_F(ExternalLinkPreview, AnAddressThatDoesNotAnswerGivesUpAfterFiveSeconds) {
  auto screen = PXDExternalLinkPreviewViewController::initWithFile(ns::URL::URLWithString("http://127.0.0.1:9/link/abc"));
  // Pushed without animation and only drained, instead of through open(), so that the test itself
  // moves the clock and the five seconds can be counted from the load.
  stack->pushViewController_animated(screen, false);
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->webView()->superview(), screen->view());
  EXPECT_EQ(screen->webView()->URL(), "http://127.0.0.1:9/link/abc");
  // The page fills the 375 by 667 screen below a bar 64 points high, which leaves 603 points.
  EXPECT_EQ(screen->webView()->frame(), ui::RectMake(0, 64, 375, 667 - 64));
  ns::Clock::advance(4.9);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(placeholderShown(*screen));
  // 4.9 and 0.2 add up to 5.1 seconds, just over the limit, while 4.9 alone must still leave the
  // page up.
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(placeholderShown(*screen));
}

TEST_F(ExternalLinkPreview, ABlankPageOrAFailureAfterTheCommitShowsThePlaceholder) {
  auto blank = open(ns::URL::URLWithString("https://127.0.0.1:9/empty"));
  // A load that ends without an error but on a blank page is treated as a failure.
  blank->webView()->finishLoadingOnBlankPage();
  settle();
  EXPECT_TRUE(placeholderShown(*blank));

  // Taken off first so the next screen stands directly on the root; the last check relies on a
  // single pop reaching it.
  stack->popViewControllerAnimated(false);
  auto broken = open(ns::URL::URLWithString("https://127.0.0.1:9/page"));
  broken->webView()->finishLoading();
  settle();
  EXPECT_FALSE(placeholderShown(*broken));
  // The first page has finished by now, so the failure belongs to a second navigation, and the
  // placeholder must replace a page that was already up.
  broken->webView()->loadRequest("https://127.0.0.1:9/next");
  broken->webView()->failLoadingAfterCommit(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost));
  settle();
  EXPECT_TRUE(placeholderShown(*broken));

  // Back pops the screen.
  broken->backOriginalController(nullptr);
  settle();
  EXPECT_EQ(stack->topViewController(), stack->viewControllers().front());
}

TEST_F(ExternalLinkPreview, PageDialogsSpeakTheUsersLanguageExceptTheConfirm) {
  auto screen = open(ns::URL::URLWithString("https://127.0.0.1:9/page"));
  screen->webView()->finishLoading();
  bool alerted = false;
  screen->webView()->runAlert("hello", std::nullopt, [&] { alerted = true; });
  settle();
  auto alert = presentedAlert(*screen);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Notice");
  A::tap(ui::ViewQuery::text("Confirm"));
  settle();
  EXPECT_TRUE(alerted);

  // Starts empty, so a true at the end proves both that the dialog answered the page and that the
  // answer was yes.
  std::optional<bool> confirmed;
  screen->webView()->runConfirm("sure?", std::nullopt, [&](bool yes) { confirmed = yes; });
  settle();
  alert = presentedAlert(*screen);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "提示");
  A::tap(ui::ViewQuery::text("确认"));
  settle();
  EXPECT_EQ(confirmed, true);
}

TEST_F(ExternalLinkPreview, OnThePadTheBarAndPageFollowTheMasterPane) {
  // Set before the screen is made. On a width of 1024 points the page gives up 320 to the master
  // pane and keeps 704; the bar gives up 321 and keeps 703.
  viewtest::usePad();
  auto screen = open(ns::URL::URLWithString("https://127.0.0.1:9/page"));
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(screen->webView()->frame().width(), 1024 - 320);
  ASSERT_TRUE(screen->closeButton());
  screen->getScreenChangeCollapsed(true);
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(screen->webView()->frame().width(), 1024);
  // The page is not finished in this test, so it must still be loading: the change of width may
  // not stop it.
  EXPECT_TRUE(screen->webView()->isLoading());
  screen->getScreenChangeCollapsed(false);
  EXPECT_EQ(screen->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(screen->webView()->frame().width(), 1024 - 320);

  screen->closeCurrentPreview();
  settle();
  EXPECT_EQ(screen->webView()->superview(), nullptr);
}

// On the real engine: a link's address, whose page reads the link from the
// fragment, loads over HTTPS through our own loading and is drawn in the
// screen; a server that fails the trust check gets no request and the
// placeholder shows.
TEST_F(ExternalLinkPreview, OnTheEngineALinksPageShowsAndAnUntrustedServerShowsThePlaceholder) {
  using corvane::test::ServerRequest;
  using corvane::test::ServerResponse;
  corvane::test::runPagesInBrowser();
  corvane::test::TrustedTestCA trusted;
  // The script takes what follows the last slash of the fragment, "8F3A2C" from "#/link/8F3A2C",
  // so the text appears when the fragment has survived the loading and the script has run.
  const auto linkPage = [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><head><title>Quarterly report</title></head><body><h1>Quarterly report</h1><p id='l'></p>"
           "<script>document.getElementById('l').textContent = 'Shared by link ' + location.hash.split('/').pop();"
           "</script></body></html>",
           "text/html");
  };
  corvane::test::TestServer host(corvane::test::TestServerOptions{.name = "link host", .https = true});
  host.onPath("/", "", linkPage);
  auto screen = open(ns::URL::URLWithString(host.urlForPath("/") + "#/link/8F3A2C"));
  auto web = screen->webView();
  ASSERT_TRUE(web && web->runsInBrowser());
  corvane::test::waitForPageText(*web, "Shared by link 8F3A2C");
  EXPECT_EQ(web->title(), "Quarterly report");
  EXPECT_FALSE(placeholderShown(*screen));
  // A fragment is not part of an HTTP request, so the server sees a plain "/" and one request for
  // it.
  ASSERT_EQ(host.requestsFor("/").size(), 1u);
  corvane::test::screenPictureShowingPage(*web, "external-link-page");
  EXPECT_NE(A::screenTree().find("Shared by link 8F3A2C"), std::string::npos);

  corvane::test::TestServer stranger(corvane::test::TestServerOptions{
      .name = "untrusted link host", .https = true, .certificate = corvane::test::CertificateKind::SelfSigned});
  stranger.onPath("/", "", linkPage);
  stack->popViewControllerAnimated(false);
  auto refused = open(ns::URL::URLWithString(stranger.urlForPath("/") + "#/link/8F3A2C"));
  // The engine works in real time, so this waits for the result itself and finishes animations on
  // each pass.
  ns::RunLoop::main().runUntil([&] {
    ui::Automation::finishAnimations();
    return placeholderShown(*refused);
  });
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text("This HTTPLink cannot be reached")), nullptr);
  // The self-signed certificate is turned down during the TLS handshake, before an HTTP request
  // can be sent.
  EXPECT_TRUE(stranger.requestsFor("/").empty());
  EXPECT_FALSE(corvane::test::pageShows(*refused->webView(), "Shared by link"));
}

}  // namespace
