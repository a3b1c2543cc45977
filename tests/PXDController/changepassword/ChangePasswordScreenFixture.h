// The change-password screen as its openers show it: in a new navigation
// controller presented from the window's root, against the local server of
// the password suite (the password change and the package's key), with the
// server's configuration and image codes scripted per test. The signed-in
// account is alice with her password in the store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDChangePasswordViewController.h"
#include "newgen/requests/account/PXDGetVcodeRequest.h"
#include "platform/uikit/NavigationController.h"
#include "shell/Target_PXDChangePassword.h"
#include "tests/newgen/password/PasswordFixture.h"
#include "tests/support/BareSpot.h"

namespace changepasswordtest {

class ChangePasswordScreenTest : public passwordtest::PasswordFixture {
 protected:
  // The phone the window is made for.
  double phoneWidth = 375, phoneHeight = 667;

  void SetUp() override {
    viewtest::usePhone(phoneWidth, phoneHeight);
    PasswordFixture::SetUp();
    server().addImageCodeResources({picture(0.9, 0.1, 0.1), picture(0.1, 0.8, 0.2), picture(0.1, 0.2, 0.9)});
    store().setSAccount(std::string("alice"));
    store().setSPwd(passwordOf("alice"));
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    // Alerts live in a window of their own, beyond this test.
    for (int i = 0; i < 5; ++i) {
      auto titles = ui::ListAutomation::alertButtonTitles();
      if (titles.empty()) break;
      ui::ListAutomation::pickAlertButton(titles.front());
      ns::RunLoop::main().drain();
    }
    if (auto root = services_->window ? services_->window->rootViewController() : nullptr;
        root && root->presentedViewController())
      root->dismissViewControllerAnimated_completion(false, nullptr);
    screen.reset();
    navigation.reset();
    store().setSAccount(std::nullopt);
    store().setSPwd(std::nullopt);
    PasswordFixture::TearDown();
    // The suite's stand-in made way for the shell's own target again.
    Target_PXDChangePassword::registerWithRouter();
  }

 public:

  // The pictures of the image codes, in the order the server hands them out.
  static ns::Data picture(double r, double g, double b) {
    return ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(r, g, b, 1), {80, 30})
        ->PNGRepresentation();
  }
  static ns::Data pictureOfCode(int n) {
    static const std::vector<ns::Data> pictures{picture(0.9, 0.1, 0.1), picture(0.1, 0.8, 0.2),
                                                picture(0.1, 0.2, 0.9)};
    return pictures[(n - 1) % pictures.size()];
  }

  static ns::Value codeConfig(bool isenable, long long passwderrcnt) {
    return ns::Value(ns::Dictionary{{"isenable", isenable}, {"passwderrcnt", passwderrcnt}});
  }
  void answerCodeConfig(const ns::Value& vcodeConfig) {
    server().setServerConfigChanges(ns::Dictionary{{"vcode_login_config", vcodeConfig}});
  }

  // Presents the screen and waits until the configuration has decided on
  // the image code (and, when it asks for one, until the picture shows).
  void open(const ns::Value& vcodeConfig = codeConfig(false, 0)) {
    answerCodeConfig(vcodeConfig);
    screen = PXDChangePasswordViewController::init();
    navigation = ui::NavigationController::initWithRootViewController(screen);
    services_->window->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().runUntil([this] { return field("account")->frame().height() > 0; });
    ns::RunLoop::main().drain();
    if (screen->isShowVcode()) {
      ns::RunLoop::main().runUntil([this] { return !field("vcode")->isHidden(); });
      ns::RunLoop::main().drain();
    }
  }
  // Waits until the screen shows image code number n.
  void waitForCode(int n) {
    const std::string uuid = "vcode-" + std::to_string(n);
    ns::RunLoop::main().runUntil([&] { return screen->uuid() == uuid && !field("vcode")->isHidden(); });
    ns::RunLoop::main().drain();
  }

  std::shared_ptr<ui::TextField> field(const std::string& id) {
    for (const auto& v : screen->view()->subviews())
      if (v->accessibilityIdentifier() == id) return std::dynamic_pointer_cast<ui::TextField>(v);
    ADD_FAILURE() << "no field " << id;
    return nullptr;
  }
  std::shared_ptr<ui::Button> button(const std::string& id) {
    for (const auto& v : screen->view()->subviews())
      if (v->accessibilityIdentifier() == id) return std::dynamic_pointer_cast<ui::Button>(v);
    ADD_FAILURE() << "no button " << id;
    return nullptr;
  }
  bool submitEnabled() { return button("submit")->isEnabled(); }

  // Typing as a person does, one character at a time.
  void type(const std::string& id, const std::string& text) {
    ui::Automation::typeText(field(id), text);
    ns::RunLoop::main().drain();
  }
  // Both new-password fields.
  void typeNewPassword(const std::string& password, const std::string& confirmation) {
    type("newPassword", password);
    type("confirmPassword", confirmation);
  }

  // The server's requests of one method, in order.
  std::size_t requestsOf(const std::string& method) { return korp().requestsFor("/auth1", method).size(); }

  // A touch on the screen first takes the keyboard down, which may cover
  // the button; then the button.
  void tapSubmit() {
    ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
    ui::Automation::tap(button("submit"));
  }
  // Taps the submit button and waits until the change has reached the
  // server and its outcome has been handled on the main queue.
  void submitAndWaitForChange() {
    const std::size_t before = requestsOf("modifypassword");
    tapSubmit();
    waitForChangeFrom(before);
  }
  // Every outcome the suite scripts ends in an alert: the success alert or
  // the change request's message.
  void waitForChangeFrom(std::size_t before) {
    ns::RunLoop::main().runUntil([&] {
      return requestsOf("modifypassword") > before && !ui::ListAutomation::alertButtonTitles().empty();
    });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
  // Whether the screen shows the text now (alerts included).
  bool shows(const std::string& text) {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr;
  }
  std::vector<std::string> alertButtons() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return ui::ListAutomation::alertButtonTitles();
  }
  bool codeRequestLive() {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (r->className() == "PXDGetVcodeRequest") return true;
    return false;
  }
  ns::Data shownPicture() {
    auto image = button("showVcode")->backgroundImageForState(ui::ControlState::Normal);
    return image ? image->PNGRepresentation() : ns::Data{};
  }

  std::shared_ptr<PXDChangePasswordViewController> screen;
  std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace changepasswordtest
