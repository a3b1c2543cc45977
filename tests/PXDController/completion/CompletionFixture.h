// The sign-in screen on a phone as the window's root (inside its navigation
// controller) against a local Corvane with the sign-in completions, the new
// store pointed at it and signed out, and application services that record
// what they are asked. A test names the server's behaviour (configuration,
// user record, branding, security device), then hands the screen an
// accepted sign-in of "alice" as the code screen does, with the busy state
// on as the sign-in press leaves it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "PXDController/PXD_LoginModule/PXDMyDefineSecondCertifyView.h"
#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "tests/newgen/signin/SignInFixture.h"

class CompletionServices : public FakeAppServices {
 public:
  CompletionServices(RecordedCalls& recorded, std::shared_ptr<ui::Window> window)
      : FakeAppServices(recorded), window_(std::move(window)) {}
  std::shared_ptr<ui::Window> keyWindow() const override { return window_; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return window_->rootViewController(); }

 private:
  std::shared_ptr<ui::Window> window_;
};

class CompletionFixture : public SignInFixture {
 protected:
  static constexpr const char* kDeviceCode = "246810";
  static constexpr const char* kPresentMain = "app.presentMain";

  void SetUp() override {
    SignInFixture::SetUp();
    addSessionResources(server());
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.idiom = ns::Idiom::Phone;
    device.screenWidth = 375;
    device.screenHeight = 667;
    ns::DeviceSettings::set(device);
    targets_ = std::make_unique<RecordingTargets>(world_);
    store().setSFlagIsLogin(false);
    store().setSUserId(std::nullopt);
    store().setSTokenId(std::nullopt);
    store().setSCustomerAuthTypeID(std::string("left from before"));
    store().setUserMessage(std::nullopt);
    store().setSPName(std::nullopt);
    store().setSPAccount(std::nullopt);
    // Nothing asks for the sign-in modes when the screen appears.
    store().setIsNewBigVersion(false);
    aliceId_ = server().organisation().userByAccount("alice")->id;

    screen_ = PXDLoginController::initWithAnimation_thirdAuth(false, ns::Dictionary{});
    window_ = ui::Window::create();
    window_->setRootViewController(ui::NavigationController::initWithRootViewController(screen_));
    window_->makeKeyAndVisible();
    services_ = std::make_shared<CompletionServices>(world_.recorded, window_);
    AppServices::registerServices(services_);
    ui::Automation::settle();
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    if (window_) window_->setHidden(true);
    AppServices::registerServices(nullptr);
    targets_.reset();
    store().setSFlagIsLogin(false);
    ns::DeviceSettings::set(ns::DeviceSettings{});
    SignInFixture::TearDown();
  }

  // The server's completions with alice's device code and the given record,
  // branding and terms behaviour.
  corvane::test::TestCorvane::CertifySettings certify() {
    corvane::test::TestCorvane::CertifySettings settings;
    settings.deviceCodes = {{"alice", kDeviceCode}};
    return settings;
  }
  // The configuration's outside-party sign-in ("" for none).
  void useThirdAuthId(const std::string& id) {
    if (id.empty()) return server().setServerConfigChanges(ns::Dictionary{{"thirdauth", ns::Value()}});
    server().setServerConfigChanges(
        ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", id}, {"config", ns::Dictionary{}}}}});
  }

  // A new session of alice, as the server's sign-in gives it.
  ns::Dictionary signInAnswer() {
    aliceToken_ = server().signIn("alice");
    return ns::Dictionary{{"userid", aliceId_}, {"tokenid", aliceToken_}};
  }
  // The screen as an accepted sign-in finds it, then the accepted answer.
  void acceptSignIn() {
    // The field may hold a saved account already.
    ui::Automation::deleteBackward(screen_->textFieldAccount(), screen_->textFieldAccount()->text().size());
    ui::Automation::typeText(screen_->textFieldAccount(), "alice");
    ui::Automation::dismissKeyboard();
    store().setSAccount(std::string("alice"));
    screen_->loginStatusIndicator(true);
    ASSERT_TRUE(busy());
    korp().clearRequests();
    world_.recorded.clear();
    screen_->verifyLoginWithLoginInfo(signInAnswer());
    ui::Automation::settle();
  }
  // Until the main interface was asked for or the busy state ended.
  void waitForEnd() {
    waitFor([&] { return handedOver() || !busy(); });
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  bool busy() const { return screen_->loginingView() && screen_->loginingView()->superview() != nullptr; }
  bool handedOver() { return world_.recorded.count(kPresentMain) > 0; }
  // The session the data store holds is the accepted answer's.
  void expectSessionOfAnswer() {
    EXPECT_TRUE(store().sFlagIsLogin());
    EXPECT_EQ(store().sUserId(), aliceId_);
    EXPECT_EQ(store().sTokenId(), aliceToken_);
    EXPECT_EQ(world_.recorded.count(kPresentMain), 1u);
    waitForTokenRefresh();
    EXPECT_EQ(korp().requestsFor("/auth1", "refreshtoken").front().json["tokenid"].stringValue(), aliceToken_);
  }
  // The token refresh the hand-over sends has been answered and handled, so
  // nothing of it runs on once the test ends.
  void waitForTokenRefresh() {
    waitFor([&] { return !korp().requestsFor("/auth1", "refreshtoken").empty(); });
    waitFor([] {
      for (const auto& request : PXDRequestManager::sharedManager()->requests())
        if (request->className() == "PXDRefreshTokenRequest") return false;
      return true;
    });
    ns::RunLoop::main().drain();
  }
  void expectNotSignedIn() {
    EXPECT_FALSE(handedOver());
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_EQ(store().sTokenId(), std::nullopt);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(screen_->buttonLogin()->isEnabled());
  }
  std::size_t calls(const char* resource, const char* method) { return korp().requestsFor(resource, method).size(); }

  std::shared_ptr<PXDMyDefineSecondCertifyView> shownDialog() {
    return ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kBoxTag))
               ? screen_->secondCertifyView()
               : nullptr;
  }
  void enterDeviceCode(const std::string& code) {
    auto field = ui::Automation::find(ui::ViewQuery::withTag(PXDMyDefineSecondCertifyView::kKeyFieldTag));
    ui::Automation::deleteBackward(field, 64);
    ui::Automation::typeText(field, code);
    ui::Automation::tap(ui::ViewQuery::text("确认"));
  }

  TargetWorld world_;
  std::unique_ptr<RecordingTargets> targets_;
  std::shared_ptr<CompletionServices> services_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<PXDLoginController> screen_;
  std::string aliceId_;
  std::string aliceToken_;
};
