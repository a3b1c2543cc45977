// The terms acceptance's connection failures on screen: the sign-in
// screen's one-second notice box, one at a time, not the store's notice.
#include <gtest/gtest.h>

#include "newgen/requests/account/PXDAgreeUserAgreementRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/NoticeBoxTexts.h"
#include "tests/newgen/certify/CertifyFixture.h"

namespace {

using TermsAcceptance = CertifyFixture;

// A failed connection shows the one-second notice box of the sign-in
// screen, one at a time, instead of the store's notice.
TEST_F(TermsAcceptance, ConnectionFailuresShowOneNoticeBoxForOneSecond) {
  auto window = ui::Window::create();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  PXDRequestTableCheck::setPerformer(nullptr);

  auto boxTexts = [&] { return noticeBoxTexts(*window); };
  auto failOnce = [&] {
    korp().on("/user", "agreedtotermsofuse", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text("<html>bad gateway</html>", "text/html", 502);
    });
    auto request = std::make_shared<PXDAgreeUserAgreementRequest>();
    runAndCheck(request, *request->sendRequestNativeSync());
    ns::RunLoop::main().drain();
  };
  failOnce();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"无法连接服务器"}));
  EXPECT_TRUE(store().isMyDefineViewAppeared());
  failOnce();
  EXPECT_EQ(boxTexts().size(), 1u) << "a second failure within the second shows nothing more";
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_FALSE(store().isMyDefineViewAppeared());
  EXPECT_TRUE(storeNotices().empty()) << "not the store's notice";
  window->setHidden(true);
}

}  // namespace
