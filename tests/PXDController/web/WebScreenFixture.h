// The sign-in screen as the window's root against a local Corvane with the
// sign-in completions (CompletionFixture), with pages of the test's own in
// the package copy, and the web screens presented over it as the sign-in
// screen presents them. The page side (finishing a load, navigating, posting
// a message, raising a dialog) is driven through the web view.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDOAuthViewController.h"
#include "PXDController/PXD_LoginModule/PXDSelfServiceModifiedPwdViewController.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/File.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/completion/CompletionFixture.h"

class WebScreenFixture : public CompletionFixture {
 protected:
  static constexpr const char* kSelfServicePage = "<html><body>self-service test page</body></html>";
  static constexpr const char* kCloudPage = "<html><body>cloud sign-in test page</body></html>";

  void SetUp() override {
    CompletionFixture::SetUp();
    writePackageFile("PXDWebComponents/html/PXDSelfServiceModPwd.html", kSelfServicePage);
    writePackageFile("PXD_PXCLogin/html/PXDPXCindexLogin.html", kCloudPage);
    PXDDataErrorPerformer::sharedPerformer()->clearRecordedSignOuts();
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    CompletionFixture::TearDown();
  }

  void writePackageFile(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(package_.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(path.string(), ns::File::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  }
  // The package folder as the screens' base URL.
  std::string packageURL() const {
    std::string url = ns::URL::fileURLWithPath(package_.path()).absoluteString();
    if (url.back() != '/') url += '/';
    return url;
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) {
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
    }
  }

  // The self-service page as the forgot-password button opens it.
  std::shared_ptr<PXDSelfServiceModifiedPwdViewController> openSelfService() {
    screen_->forgetPasswordSettingsButtonClick(nullptr);
    settle();
    auto page = std::dynamic_pointer_cast<PXDSelfServiceModifiedPwdViewController>(presented());
    EXPECT_TRUE(page);
    return page;
  }

  // The outside party's page in its own navigation controller, presented
  // as the sign-in screen presents it.
  std::shared_ptr<PXDOAuthViewController> openOAuth(const std::string& authURL, std::optional<std::string> type,
                                                    std::optional<std::string> service = std::nullopt,
                                                    std::optional<std::string> match = std::nullopt,
                                                    std::optional<std::string> version = std::string("6.0.7")) {
    auto page = PXDOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
        authURL, std::move(type), std::move(service), std::move(match), std::move(version));
    auto navigation = ui::NavigationController::initWithRootViewController(page);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    screen_->presentViewController_animated_completion(navigation, true, nullptr);
    settle();
    return page;
  }

  // What the window's root presents now.
  std::shared_ptr<ui::ViewController> presented() const { return window_->rootViewController()->presentedViewController(); }

  // The alert controller the web screen shows now; null when none.
  std::shared_ptr<ui::AlertController> shownDialog(const std::shared_ptr<ui::ViewController>&) const {
    auto top = window_->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return std::dynamic_pointer_cast<ui::AlertController>(top);
  }
  static std::vector<std::string> actionTitles(const std::shared_ptr<ui::AlertController>& alert) {
    std::vector<std::string> titles;
    for (const auto& action : alert->actions()) titles.push_back(action->title());
    return titles;
  }

  std::vector<SignOutKind> signOuts() { return PXDDataErrorPerformer::sharedPerformer()->recordedSignOuts(); }
};
