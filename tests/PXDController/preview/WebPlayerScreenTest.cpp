// The web player: the play address loaded unchanged under the dark bar, the
// activity indicator across a load, log lines that never carry the session's
// token, turning, back, and which certificates it believes.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "PXDController/PXD_PlayerModule/PXDWebPlayerViewController.h"
#include "platform/foundation/Log.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "tests/common/preview/WebPlayerLoad.h"
#include "tests/common/preview/WebPlayerTurning.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"
#include "tests/support/media/TestMedia.h"

namespace {

constexpr const char* kToken = "3f2a9c1e-token-value";

class WebPlayer : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    viewtest::ScreenTest::SetUp();
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard lock(mu_);
      lines_.push_back(line);
    });
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  }
  void TearDown() override {
    ns::setLogSink({});
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mu_);
    return lines_;
  }
  static std::string playAddress() {
    return std::string("https://127.0.0.1:9124/v1/file?method=play&userid=u-7&tokenid=") + kToken +
           "&docid=gns%3A%2F%2FA%2FB&reqhost=127.0.0.1&usehttps=1";
  }
  // Presented full screen in a stack of its own, as the online player does.
  std::shared_ptr<PXDWebPlayerViewController> present() {
    auto screen = PXDWebPlayerViewController::initWithURL_withTitle(ns::URL::URLWithString(playAddress()), "clip.mp4");
    auto stack = ui::NavigationController::initWithRootViewController(screen);
    stack->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(stack, false, nullptr);
    ui::Automation::settle();
    return screen;
  }
  // On the real engine, playing `seconds` of the browser's test media from
  // the play address the server answers; the player's web view.
  std::shared_ptr<wk::WebView> presentOnTheEngine(corvane::test::TestServer& server, const std::string& address,
                                                  double seconds) {
    corvane::test::runPagesInBrowser();
    const auto& media = corvane::test::testMedia({.seconds = seconds, .width = 160, .height = 120, .webm = true});
    server.on("/file", "play", [&media](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.bytes(media.file, media.contentType);
    });
    auto screen = PXDWebPlayerViewController::initWithURL_withTitle(ns::URL::URLWithString(address), "clip.webm");
    auto stack = ui::NavigationController::initWithRootViewController(screen);
    window->rootViewController()->presentViewController_animated_completion(stack, false, nullptr);
    ui::Automation::settle();
    return screen->webViewPlayer();
  }
  static double barBottom() {
    return ui::Application::sharedApplication().statusBarFrame().height() +
           std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  }

  std::mutex mu_;
  std::vector<std::string> lines_;
  // Where the turned screens' pictures go.
  corvane::test::TempDir pictures_;
};

TEST_F(WebPlayer, LoadsTheAddressUnchangedUnderTheDarkBar) {
  auto made = PXDWebPlayerViewController::initWithURL_withTitle(ns::URL::URLWithString(playAddress()), "clip.mp4");
  EXPECT_FALSE(made->isViewLoaded());
  EXPECT_EQ(made->webViewPlayer(), nullptr) << "nothing loads before the view";

  auto screen = present();
  ASSERT_TRUE(screen->isViewLoaded());
  EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
  auto bar = screen->navigationBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->frame().width(), 375);
  EXPECT_EQ(bar->backgroundColor(), ui::Color::colorWithWhite_alpha(0.1, 0.7));
  ASSERT_TRUE(bar->lineView());
  EXPECT_TRUE(bar->lineView()->isHidden());
  ASSERT_TRUE(screen->titleLabel());
  EXPECT_EQ(screen->titleLabel()->text(), "clip.mp4");
  EXPECT_EQ(screen->titleLabel()->textColor(), ui::Color::whiteColor());
  ASSERT_TRUE(screen->leftButton());
  EXPECT_EQ(bar->leftBarButtonItems(), std::vector<std::shared_ptr<ui::View>>{screen->leftButton()});

  auto web = screen->webViewPlayer();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->superview(), screen->view());
  EXPECT_EQ(web->frame(), ui::RectMake(0, barBottom(), 375, 667 - barBottom()));
  EXPECT_TRUE(web->configuration().allowsInlineMediaPlayback);
  EXPECT_TRUE(web->configuration().userContentController->handlerNames().empty());
  EXPECT_TRUE(web->allowsBackForwardNavigationGestures());
  EXPECT_TRUE(web->isMultipleTouchEnabled());
  // The address goes out exactly as given, session and all; the reload
  // starts the same load again.
  EXPECT_EQ(web->URL(), playAddress());
  webplayertest::expectTheLoadsRequest(*web, playAddress());
  EXPECT_TRUE(web->isLoading());
  EXPECT_TRUE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  ASSERT_TRUE(web->finishLoading());
  EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  EXPECT_EQ(web->URL(), playAddress());

  // A failed load is only logged; the indicator stays as it was.
  web->pageNavigatesTo("https://127.0.0.1:9124/elsewhere");
  EXPECT_TRUE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  web->failLoading(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut, {}));
  EXPECT_TRUE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  EXPECT_EQ(screen->navigationController()->presentingViewController(), window->rootViewController());
}

// A play address that never answers ends as a failure of the load, logged,
// the screen still open.
TEST_F(WebPlayer, APageThatNeverComesFailsAfterThirtySeconds) {
  const double began = ns::Clock::now();
  auto screen = present();
  auto web = screen->webViewPlayer();
  ASSERT_TRUE(web);
  webplayertest::expectTheLoadTimesOutAfterThirtySeconds(*web, began);
  const auto seen = lines();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& line) {
    return line.rfind("webView:didFailProvisionalNavigation:withError:", 0) == 0;
  }));
  EXPECT_EQ(screen->navigationController()->presentingViewController(), window->rootViewController());
}

TEST_F(WebPlayer, LogLinesNameMethodHostAndPathButNeverTheToken) {
  auto screen = present();
  auto web = screen->webViewPlayer();
  ASSERT_TRUE(web->finishLoading());
  web->pageNavigatesTo(playAddress() + "&seek=1");
  web->serverRedirectsTo("https://127.0.0.1:9124/v1/hls/index.m3u8?tokenid=" + std::string(kToken));
  web->failLoadingAfterCommit(ns::Error(ns::NSURLErrorDomain, ns::NSURLErrorCancelled, {}));
  web->terminateContentProcess();

  const auto seen = lines();
  ASSERT_FALSE(seen.empty());
  for (const auto& line : seen) {
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    EXPECT_EQ(line.find("tokenid"), std::string::npos) << line;
    EXPECT_EQ(line.find("userid"), std::string::npos) << line;
  }
  auto has = [&](const std::string& text) {
    for (const auto& line : seen)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("请求前会先进入这个方法  webView:decidePolicyForNavigationActiondecisionHandler: GET 127.0.0.1:9124/v1/file"));
  EXPECT_TRUE(has("Response?200 127.0.0.1:9124/v1/file"));
  EXPECT_TRUE(has("webView:didStartProvisionalNavigation:  开始请求"));
  EXPECT_TRUE(has("webView:didFinishNavigation:  响应渲染完成后调用该方法"));
  EXPECT_TRUE(has("webView:didReceiveServerRedirectForProvisionalNavigation: 重定向的时候就会调用"));
  EXPECT_TRUE(has("webView:didFailNavigation: 当一个正在提交的页面在跳转过程中出现错误时调用这个方法。"));
  EXPECT_TRUE(has("webViewWebContentProcessDidTerminate:  当Web视图的网页内容被终止时调用。"));
}

// The device turned as a person holds it: the phone re-lays the bar and the
// page for the turned screen; the pad only brings the bar to the front.
TEST_F(WebPlayer, TurningRelaysThePhoneAndOnlyRaisesTheBarOnThePad) {
  auto screen = present();
  turntest::expectPhoneWebPlayerTurnsAndBack(*screen, *screen->navigationBar(), pictures_.path(), "web-player");

  viewtest::usePad();
  showWindow(std::make_shared<ui::ViewController>());
  auto padScreen = present();
  turntest::expectPadWebPlayerKeepsItsLayout(*padScreen, *padScreen->navigationBar());
}

TEST_F(WebPlayer, BackDismissesTheWholeStackWhateverThePageVisited) {
  auto screen = present();
  auto web = screen->webViewPlayer();
  ASSERT_TRUE(web->finishLoading());
  web->pageNavigatesTo("https://127.0.0.1:9124/another");
  ASSERT_TRUE(web->finishLoading());
  ui::Automation::tap(screen->leftButton());
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(WebPlayer, BelievesOnlyACertificateThatPassesTheFirstTime) {
  auto screen = present();
  auto web = screen->webViewPlayer();
  const auto ca = corvane::test::makeCA("Web Player Test CA");
  corvane::test::CertificateSpec spec;
  spec.ipAddresses = {"127.0.0.1"};
  const auto leaf = corvane::test::makeLeaf(ca, spec);
  const auto stranger = corvane::test::makeSelfSigned(spec);
  auto anchor = sec::Certificate::fromDER(ca.certificateDer());
  ASSERT_TRUE(anchor);
  ASSERT_TRUE(sec::TrustStore::shared().importAnchor(*anchor));

  auto trustOf = [](std::vector<ns::Data> chain) {
    return std::make_shared<sec::Trust>(sec::Trust::fromDERChain(chain, std::string("127.0.0.1")));
  };
  auto space = [](std::string method, std::shared_ptr<sec::Trust> trust) {
    return std::make_shared<ns::URLProtectionSpace>("127.0.0.1", 9124, "https", "", std::move(method), std::move(trust));
  };
  struct Case {
    const char* name;
    std::shared_ptr<ns::URLProtectionSpace> space;
    long failures;
    ns::URLSessionAuthChallengeDisposition answer;
  };
  const std::vector<Case> cases = {
      {"trusted chain", space(ns::NSURLAuthenticationMethodServerTrust, trustOf({leaf.certificateDer(), ca.certificateDer()})),
       0, ns::NSURLSessionAuthChallengeUseCredential},
      {"trusted chain asked again", space(ns::NSURLAuthenticationMethodServerTrust, trustOf({leaf.certificateDer(), ca.certificateDer()})),
       1, ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge},
      {"self-signed", space(ns::NSURLAuthenticationMethodServerTrust, trustOf({stranger.certificateDer()})), 0,
       ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge},
      {"basic", space(ns::NSURLAuthenticationMethodHTTPBasic, nullptr), 0,
       ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ns::URLSessionAuthChallengeDisposition> answers;
    ns::URLCredentialPtr credential;
    web->receiveAuthenticationChallenge(ns::URLAuthenticationChallenge(c.space, c.failures, nullptr),
                                        [&](wk::AuthChallengeDisposition d, ns::URLCredentialPtr made) {
                                          answers.push_back(d);
                                          credential = std::move(made);
                                        });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], c.answer);
    EXPECT_EQ(credential != nullptr, c.answer == ns::NSURLSessionAuthChallengeUseCredential);
  }
  sec::TrustStore::shared().removeAnchor(*anchor);
}

// On the real engine: the play address reaches the local server unchanged,
// session and all, through our own loading, the page the engine makes of
// the answer plays the media at that address, and the screen's picture
// shows its frames.
TEST_F(WebPlayer, OnTheEngineThePlayAddressPlaysAsItsMedia) {
  corvane::test::TestServer server(corvane::test::TestServerOptions{.name = "vlsp", .prefix = "/v1"});
  const std::string address = server.url("/file", "play") + "&userid=u-7&tokenid=" + kToken + "&docid=gns%3A%2F%2FA%2FB";
  auto web = presentOnTheEngine(server, address, 2);
  ASSERT_TRUE(web && web->runsInBrowser());
  ns::RunLoop::main().runUntil([&] {
    for (const auto& line : lines())
      if (line.rfind("webView:didFinishNavigation:", 0) == 0) return true;
    return false;
  });
  const auto asked = server.requestsFor("/file", "play");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front().queryValue("tokenid"), kToken);
  EXPECT_EQ(asked.front().queryValue("userid"), "u-7");
  bool done = false;
  ns::Value source;
  web->evaluateJavaScript_completionHandler("var m = document.querySelector('video, audio'); m ? m.currentSrc || m.src : ''",
                                            [&](const ns::Value& v, const std::optional<ns::Error>&) {
                                              source = v;
                                              done = true;
                                            });
  ns::RunLoop::main().runUntil([&] { return done; });
  EXPECT_EQ(source, ns::Value(address));
  corvane::test::expectPlayingTheBrowsersTestMedia(*web, "web-player");
}

// On the real engine the screen's request reaches the page's loading whole:
// the play address asked with cached data taken when there is any and a
// 30-second time-out, not the address alone.
TEST_F(WebPlayer, OnTheEngineThePageIsAskedWithTheScreensCachePolicyAndTimeOut) {
  corvane::test::TestServer server(corvane::test::TestServerOptions{.name = "vlsp", .prefix = "/v1"});
  const std::string address = server.url("/file", "play") + "&userid=u-7&tokenid=" + kToken;
  webplayertest::SessionsMade made;
  auto held = server.hold("/file", "play");
  corvane::test::runPagesInBrowser();
  auto screen = PXDWebPlayerViewController::initWithURL_withTitle(ns::URL::URLWithString(address), "clip.webm");
  window->rootViewController()->presentViewController_animated_completion(
      ui::NavigationController::initWithRootViewController(screen), false, nullptr);
  ui::Automation::finishAnimations();
  ASSERT_TRUE(screen->webViewPlayer() && screen->webViewPlayer()->runsInBrowser());
  webplayertest::expectTheEngineAskedForTheLoadsRequest(made, address);
  held.drop();
}

// While the web player plays, the program's own work is done: "idle" comes
// back, with the media still playing and its long request still open, and
// the screen goes on answering.
TEST_F(WebPlayer, OnTheEngineIdleComesBackWhileTheMediaPlays) {
  corvane::test::TestServer server(corvane::test::TestServerOptions{.name = "vlsp", .prefix = "/v1"});
  auto web = presentOnTheEngine(server, server.url("/file", "play") + "&userid=u-7&tokenid=" + kToken, 20);
  ASSERT_TRUE(web && web->runsInBrowser());
  corvane::test::expectIdleWhileTheMediaPlays(*web);
}

// On the real engine the screen's cache policy takes what a play kept: the
// same address played again is answered from it, the page and the media's
// parts alike, and the server is asked nothing; another session's address
// is another answer, asked of the server.
TEST_F(WebPlayer, OnTheEngineASecondPlayOfTheAddressAsksTheServerNothing) {
  corvane::test::TestServer server(corvane::test::TestServerOptions{.name = "vlsp", .prefix = "/v1"});
  const std::string address = server.url("/file", "play") + "&userid=u-7&tokenid=" + kToken + "&docid=kept";
  const auto playOnce = [&](const std::string& at, const std::string& picture) {
    auto web = presentOnTheEngine(server, at, 2);
    ASSERT_TRUE(web && web->runsInBrowser());
    corvane::test::expectPlayingTheBrowsersTestMedia(*web, picture);
    window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::settle();
  };
  playOnce(address, "web-player-first-play");
  const std::size_t firstPlay = server.requestsFor("/file", "play").size();
  ASSERT_GE(firstPlay, 1u);
  playOnce(address, "web-player-second-play");
  EXPECT_EQ(server.requestsFor("/file", "play").size(), firstPlay) << "the second play is the kept one";
  playOnce(server.url("/file", "play") + "&userid=u-8&tokenid=other-session&docid=kept", "web-player-other-session");
  EXPECT_GT(server.requestsFor("/file", "play").size(), firstPlay);
}

}  // namespace
