// The new generation's web screens with their pages on the real engine, each
// request of a page answered by the local servers: the outside party's
// sign-in ends in the ticket sign-in, the self-service page's messages are
// acted on.
#include <string>
#include <vector>

#include "tests/PXDController/web/WebScreenFixture.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace {

constexpr const char* kEngineThirdParty = "plvrk";
constexpr const char* kEngineTicket = "ST-77-alice";

class PagesOnTheEngine : public WebScreenFixture {
 protected:
  void SetUp() override {
    WebScreenFixture::SetUp();
    corvane::test::runPagesInBrowser();
  }
};

// The identity service's own pages run: its form, shown in the screen, is
// the person's to send; its answer redirects to the first ticket address,
// whose script goes on to the way back; that second ticket address is
// caught, never loaded, and exchanged.
TEST_F(PagesOnTheEngine, TheOutsidePartysPagesEndInTheTicketSignIn) {
  auto settings = certify();
  settings.thirdPartyId = kEngineThirdParty;
  settings.tickets = {{kEngineTicket, "alice"}};
  server().addCertifyResources(settings);
  corvane::test::TestServer idp(corvane::test::TestServerOptions{.name = "idp"});
  corvane::test::TestServer back(corvane::test::TestServerOptions{.name = "way back"});
  const std::string backURL = back.urlForPath("/back") + "?ticket=" + kEngineTicket + "&lang=zh";
  idp.onPath("/login", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("<html><body><h1>统一身份认证</h1><form method=post action=/submit>"
           "<input name=user value=alice><button id=go>登录</button></form></body></html>",
           "text/html; charset=utf-8");
  });
  idp.onPath("/submit", "", [&](const corvane::test::ServerRequest& q, corvane::test::ServerResponse& r) {
    r.status = q.httpMethod == "POST" && q.formValue("user") == "alice" ? 302 : 403;
    r.setHeader("Location", idp.urlForPath("/sso") + "?ticket=" + kEngineTicket + "&step=1");
  });
  idp.onPath("/sso", "", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("<html><body>signed in<script>location.href = '" + backURL + "'</script></body></html>", "text/html");
  });
  korp().clearRequests();

  auto page = openOAuth(idp.urlForPath("/login"), std::string(kEngineThirdParty));
  auto web = page->webView();
  ASSERT_TRUE(web->runsInBrowser());
  corvane::test::waitForPageText(*web, "统一身份认证");
  corvane::test::screenPictureShowingPage(*web, "outside-party-page");
  EXPECT_TRUE(idp.requestsFor("/submit").empty()) << "the form is the person's to send";
  web->evaluateJavaScript_completionHandler("document.getElementById('go').click()", nullptr);
  // The caught address is exchanged as the page goes there; the page's
  // dismissal animates before the hand-over.
  waitFor([&] {
    ui::Automation::finishAnimations();
    return handedOver();
  });
  settle();

  // The page ran as a browser runs it, through our loading.
  ASSERT_EQ(idp.requestsFor("/login").size(), 1u);
  EXPECT_EQ(idp.requestsFor("/login")[0].queryValue("platform"), "iOS");
  EXPECT_EQ(idp.requestsFor("/submit").size(), 1u);
  EXPECT_EQ(idp.requestsFor("/sso").size(), 1u);
  EXPECT_TRUE(back.requestsFor("/back").empty()) << "the caught address is never loaded";
  const auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json["params"]["ticket"].stringValue(), kEngineTicket);
  EXPECT_EQ(sent.front().json["params"]["lang"].stringValue(), "zh");
  EXPECT_EQ(presented(), nullptr);
  EXPECT_TRUE(screen_->backFromWeb());
  EXPECT_TRUE(store().sFlagIsLogin());
  waitForTokenRefresh();
}

// The package's self-service page runs: it gets its settings after its
// load, a malformed account is reported to the screen, which shows the
// code's toast, and its link back to sign-in closes the page.
TEST_F(PagesOnTheEngine, TheSelfServicePagesMessagesAreActedOn) {
  auto real = ns::File::readText(std::string(CORVANE_RESOURCES_DIR) + "/PXDWebComponents/html/PXDSelfServiceModPwd.html");
  ASSERT_TRUE(real);
  writePackageFile("PXDWebComponents/html/PXDSelfServiceModPwd.html", *real);
  auto page = openSelfService();
  ASSERT_TRUE(page && page->webView() && page->webView()->runsInBrowser());
  auto web = page->webView();
  corvane::test::waitForPageText(*web, "忘记密码");
  corvane::test::screenPictureShowingPage(*web, "self-service-page");
  ns::RunLoop::main().runUntil([&] { return !web->evaluatedScripts().empty(); });
  EXPECT_EQ(web->evaluatedScripts().front().rfind("ForgetPassword({locale:", 0), 0u);

  const std::size_t before = notices().size();
  web->evaluateJavaScript_completionHandler(
      "document.getElementById('account').value = 'not an address'; document.getElementById('sendCode').click()",
      nullptr);
  waitFor([&] { return notices().size() > before; });
  EXPECT_EQ(notices().back(), "手机号或邮箱格式不正确|哭脸");

  web->evaluateJavaScript_completionHandler("document.getElementById('backToLogin').click()", nullptr);
  // The page's message arrives on its own turn; the dismissal then animates.
  waitFor([&] {
    ui::Automation::finishAnimations();
    return presented() == nullptr;
  });
}

}  // namespace
