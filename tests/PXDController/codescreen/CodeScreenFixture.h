// The sign-in code screen over a plain sign-in screen in a shown window; the
// local Corvane asks alice's sign-in for a code sent by SMS or e-mail.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/signin/SignInFixture.h"

// The code the server sent, one it takes as run out, and where the first
// code went.
inline constexpr const char* kGoodCode = "246810";
inline constexpr const char* kExpiredCode = "135790";
inline constexpr const char* kPhone = "138****0000";

// What the sign-in screen is told by the code screen.
class RecordingCodeDelegate : public PXDLoginValidcodeDelegate {
 public:
  void verifyLoginWithLoginInfo(const ns::Dictionary& loginInfo) override {
    ++calls;
    info = loginInfo;
  }
  int calls = 0;
  ns::Dictionary info;
};

class CodeScreenFixture : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    viewtest::usePhone();
    showSignInScreen();
    store().setSAccount(std::string("alice"));
    store().setSPwd(std::string(corvane::test::Organisation::kDefaultTestPassword));
    store().setAuthvcodeDic(ns::Dictionary{{"authway", kPhone}, {"sendinterval", 60}});
    store().setGoToLoginController(false);
    corvane::test::TestCorvane::SignInSettings settings;
    settings.codeAccounts = {"alice"};
    settings.sentCode = kGoodCode;
    settings.expiredCode = kExpiredCode;
    server().setSignInSettings(settings);
    delegate = std::make_shared<RecordingCodeDelegate>();
  }
  void TearDown() override {
    if (screen && screen->isCountingDown()) screen->returnLoginPage();
    ui::Automation::finishAnimations();
    if (window) window->setHidden(true);
    AppServices::registerServices(nullptr);
    SignInFixture::TearDown();
  }

  void showSignInScreen() {
    if (window) window->setHidden(true);
    signInScreen = std::make_shared<ui::ViewController>();
    window = ui::Window::create();
    window->setRootViewController(signInScreen);
    window->makeKeyAndVisible();
    services = std::make_shared<viewtest::Services>();
    services->window = window;
    AppServices::registerServices(services);
    ui::Automation::settle();
  }

  // The sign-in screen presents the code screen, full screen, as its delegate.
  std::shared_ptr<PXDLoginValidcodeViewController> present(bool isSms = true, bool isEmail = false) {
    screen = PXDLoginValidcodeViewController::initWithSms_orEmail(isSms, isEmail);
    screen->setLoginValidcodeDelegate(delegate);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    signInScreen->presentViewController_animated_completion(screen, false, nullptr);
    ns::RunLoop::main().drain();
    return screen;
  }
  bool codeShown() const { return signInScreen->presentedViewController() == screen && screen; }

  // Time passes on the process clock; the countdown's firings and the main
  // queue's work run on the way.
  static void wait(double seconds) { ns::Clock::advance(seconds); }

  std::string resendTitle() const { return screen->sendAgainBtn()->currentTitle(); }
  bool resendEnabled() const { return screen->sendAgainBtn()->isEnabled(); }

  void typeCode(const std::string& code) {
    ui::Automation::typeText(screen->textFieldValidcode(), code);
  }
  // Verifies and waits for the answer: the sign-in screen told, or the busy
  // look gone again.
  void verifyAndWait() {
    ui::Automation::tap(screen->verifyBtn());
    waitForVerification();
  }
  void waitForVerification() {
    waitFor([&] { return delegate->calls > 0 || !screen->loginingIndicator()->isAnimating(); });
    ns::RunLoop::main().drain();
  }

  // ---- the code step on the server
  std::vector<corvane::test::ServerRequest> codeSignIns() { return korp().requestsFor("/auth1", "getnew"); }
  std::vector<corvane::test::ServerRequest> codeSends() { return korp().requestsFor("/auth1", "sendauthvcode"); }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<viewtest::Services> services;
  std::shared_ptr<ui::ViewController> signInScreen;
  std::shared_ptr<PXDLoginValidcodeViewController> screen;
  std::shared_ptr<RecordingCodeDelegate> delegate;
};
