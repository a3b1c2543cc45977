// The sign-in code screen over a plain sign-in screen in a shown window, the
// local Corvane answering the code step: "getnew" takes alice's account and
// password with the code as second-factor answer, "sendauthvcode" sends a
// new code with the interval the test sets.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/signin/SignInFixture.h"

// The codes the server takes (and takes as run out), and where the first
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
    addCodeStep();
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
  void answerNextSend(std::string authway, ns::Value interval) {
    std::lock_guard lock(sendMutex_);
    nextAuthway_ = std::move(authway);
    nextInterval_ = std::move(interval);
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<viewtest::Services> services;
  std::shared_ptr<ui::ViewController> signInScreen;
  std::shared_ptr<PXDLoginValidcodeViewController> screen;
  std::shared_ptr<RecordingCodeDelegate> delegate;

 private:
  void addCodeStep() {
    auto& org = server().organisation();
    const std::string key = serverKeyPair().privateKeyPem();
    auto user = [&org, key](const corvane::test::ServerRequest& in,
                            corvane::test::ServerResponse& out) -> std::optional<corvane::test::OrgUser> {
      auto plain = corvane::test::TestCorvane::decryptPassword(key, in.json["password"].stringValue());
      auto found = org.userByAccount(in.json["account"].stringValue());
      if (!plain || !found || found->password != *plain) {
        out.error(401, 401003, "用户名或密码不正确");
        return std::nullopt;
      }
      return found;
    };
    korp().on("/auth1", "getnew", [&org, user](const corvane::test::ServerRequest& in,
                                                        corvane::test::ServerResponse& out) {
      auto found = user(in, out);
      if (!found) return;
      const std::string code = in.json["dualfactorauthinfo"]["validcode"]["vcode"].stringValue();
      if (code.empty()) return out.error(401, 401037, "need a code");
      if (code == kExpiredCode) return out.error(401, 401038, "code expired");
      if (code != kGoodCode) return out.error(401, 401039, "code wrong");
      out.json(ns::Value(ns::Dictionary{{"userid", found->id}, {"tokenid", org.signIn(found->id)}, {"expires", 3600}}));
    });
    korp().on("/auth1", "sendauthvcode", [this, user](const corvane::test::ServerRequest& in,
                                                               corvane::test::ServerResponse& out) {
      if (!user(in, out)) return;
      std::lock_guard lock(sendMutex_);
      out.json(ns::Value(ns::Dictionary{{"authway", nextAuthway_}, {"sendinterval", nextInterval_}}));
    });
  }

  std::mutex sendMutex_;
  std::string nextAuthway_ = "139****1111";
  ns::Value nextInterval_ = ns::Value(90);
};
