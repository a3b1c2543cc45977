// The sign-in screen as the shell shows it: the root of a navigation
// controller that is the root of a shown window, pointed at a local Corvane
// that signs "alice" in, on a phone of 375 × 667 points unless a test asks
// for another device before the screen is made.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"
#include "common/views/PXDSingleAlertView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/signin/SignInFixture.h"
#include "tests/support/Organisation.h"

class LoginScreenFixture : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    device_ = ns::DeviceSettings::current();
    store().setIsNewBigVersion(true);
    // The client's update check is not what these suites look at.
    store().setIsShowedVersionUpdateMessage(true);
    store().setSAccount(std::nullopt);
    store().setSPwd(std::nullopt);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    if (window_) window_->setHidden(true);
    screen_.reset();
    navigation_.reset();
    window_.reset();
    ns::DeviceSettings::set(device_);
    SignInFixture::TearDown();
  }

  static void useDevice(ns::Idiom idiom, double width, double height) {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = idiom;
    settings.screenWidth = width;
    settings.screenHeight = height;
    ns::DeviceSettings::set(settings);
  }

  // Makes the screen and shows it; its first appearance has run.
  std::shared_ptr<PXDLoginController> show(bool animation = false, std::optional<ns::Dictionary> thirdAuth = {}) {
    screen_ = PXDLoginController::initWithAnimation_thirdAuth(animation, std::move(thirdAuth));
    navigation_ = std::make_shared<ui::NavigationController>();
    navigation_->pushViewController_animated(screen_, false);
    window_ = ui::Window::create();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    return screen_;
  }

  // Shows the screen once the server's configuration (with `changes`) has
  // been applied and the image code it asks for has come.
  std::shared_ptr<PXDLoginController> showConfigured(ns::Dictionary changes = {}) {
    server().setServerConfigChanges(std::move(changes));
    auto screen = show();
    waitFor([&] { return screen->canChangeLogin() && (!screen->isShowVcode() || screen->vcodeInfoDic()); });
    ui::Automation::settle();
    korp().clearRequests();
    return screen;
  }

  // Types account and password into the screen's fields.
  void typeCredentials(const std::string& account, const std::string& password) {
    ui::Automation::typeText(screen_->textFieldAccount(), account);
    ui::Automation::typeText(screen_->textFieldPassword(), password);
  }

  // Taps the sign-in button and waits until the server has been asked and
  // the busy state has ended, and a new image code has come when the row
  // is on.
  void signIn() {
    const std::size_t before = callsOf("getnew");
    const std::string codeBefore = imageCodeId();
    // The keyboard goes down first when it lies over the button.
    if (ui::Automation::coveringView(screen_->buttonLogin())) ui::Automation::dismissKeyboard();
    ui::Automation::tap(screen_->buttonLogin());
    waitFor([&] {
      return callsOf("getnew") > before && !isBusy() && (!screen_->isShowVcode() || imageCodeId() != codeBefore);
    });
    ui::Automation::settle();
  }

  // The alert a refusal showed, answered with its first button, as a person
  // does before touching the screen under it.
  static void answerAlert() {
    const auto titles = ui::ListAutomation::alertButtonTitles();
    ASSERT_FALSE(titles.empty()) << "no alert to answer";
    ui::ListAutomation::pickAlertButton(titles.front());
  }

  std::string imageCodeId() const {
    return screen_->vcodeInfoDic() ? (*screen_->vcodeInfoDic())["uuid"].stringValue() : "";
  }

  bool isBusy() const {
    return screen_->loginingView()->superview() != nullptr || screen_->loginingIndicator()->isAnimating();
  }

  // The number of calls of a KORP method so far.
  std::size_t callsOf(const std::string& method) {
    std::size_t n = 0;
    for (const auto& request : korp().requests())
      if (request.apiMethod() == method) ++n;
    return n;
  }

  // The presented screen's class; "" for none.
  std::string presentedClass() const {
    auto presented = navigation_->presentedViewController();
    if (!presented) return "";
    if (auto nav = presented->asNavigationController()) {
      auto top = nav->topViewController();
      return top ? top->className() : nav->className();
    }
    return presented->className();
  }

  // The text of a shown view with this text, or "" (alerts included).
  static bool showsText(const std::string& text) {
    auto view = ui::Automation::findOrNull(ui::ViewQuery::text(text));
    return view && ui::Automation::isShown(*view);
  }

  static constexpr const char* kAlice = "alice";
  static constexpr const char* kAlicePassword = corvane::test::Organisation::kDefaultTestPassword;

  ns::DeviceSettings device_;
  std::shared_ptr<PXDLoginController> screen_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::Window> window_;
};
