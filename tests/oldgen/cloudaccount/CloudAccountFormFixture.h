// The two cloud-account forms on a phone window against the local cloud
// account service (tests/support/CloudAccountService.h), over a package of
// the test's own: the real texts, the real configuration with the service as
// the cloud edition's account service, and the service's certificate as
// "public.der". The virtual clock drives the countdown and the toasts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oldgen/screens/cloudaccount/CloudAccountForm.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/CloudAccountService.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

class CloudAccountFormFixture : public testing::Test {
 public:
  void SetUp() override {
    viewtest::usePhone(375, 667);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
    ASSERT_TRUE(ca_);
    sec::TrustStore::shared().importAnchor(*ca_);
    writePackage();
    ns::Bundle::setMainBundlePath(package_.path());
    for (const char* path : {"/user/sendsmsv2", "/user/registed", "/user/findpasswordsms", "/api/user/findpassword"})
      answer(path, ns::Dictionary{});
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    ui::Automation::settle();
  }
  void TearDown() override {
    ui::Automation::dismissKeyboard();
    if (window_->rootViewController()->presentedViewController())
      window_->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    if (window_) window_->setHidden(true);
    sec::TrustStore::shared().removeAnchor(*ca_);
    kit::Reachability::useMachineNetwork();
    ns::Bundle::setMainBundlePath("");
  }

  // Presents the form as the root of a navigation controller of its own.
  template <class Form>
  std::shared_ptr<Form> open() {
    auto form = Form::init();
    auto navigation = ui::NavigationController::initWithRootViewController(form);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window_->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    return form;
  }

 protected:
  bool presented() const { return window_->rootViewController()->presentedViewController() != nullptr; }

  void answer(const std::string& path, ns::Value value, int status = 200) {
    service_.server().onPath(path, "", [value = std::move(value), status](const corvane::test::ServerRequest&,
                                                                         corvane::test::ServerResponse& r) {
      r.json(value, status);
    });
  }
  std::size_t sent(const std::string& path) { return service_.server().requestsFor(path).size(); }
  std::vector<corvane::test::ServerRequest> requests(const std::string& path) {
    return service_.server().requestsFor(path);
  }

  static void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ui::Automation::typeText(field, text);
    ns::RunLoop::main().drain();
  }
  // Taps the button, waits for the request to reach the service and then
  // for `handled` (by default: a new toast).
  void tapAndWait(const std::shared_ptr<ui::Button>& button, const std::string& path,
                  std::function<bool()> handled = nullptr) {
    const std::size_t before = sent(path);
    const std::size_t toastsBefore = toasts().size();
    if (!handled) handled = [this, toastsBefore] { return toasts().size() > toastsBefore; };
    ui::Automation::tap(button);
    ns::RunLoop::main().runUntil([&] { return sent(path) > before && handled(); });
    ns::RunLoop::main().drain();
  }
  // The toasts on the window now, oldest first.
  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    for (const auto& view : window_->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
    }
    return texts;
  }
  std::string lastToast() const {
    auto all = toasts();
    return all.empty() ? std::string() : all.back();
  }
  static std::string loc(const std::string& key) {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  static std::string countdownTitle(long seconds) {
    std::string title = loc("%lds后可重新获取");
    title.replace(title.find("%ld"), 3, std::to_string(seconds));
    return title;
  }
  static void tick(int seconds = 1) {
    for (int i = 0; i < seconds; ++i) {
      ns::Clock::advance(1.0);
      ns::RunLoop::main().drain();
    }
  }

  corvane::test::CloudAccountService service_;
  std::shared_ptr<ui::Window> window_;

 private:
  void writePackage() {
    namespace fs = std::filesystem;
    const fs::path real(CORVANE_RESOURCES_DIR);
    for (const char* language : {"zh-Hans.lproj", "zh-Hant.lproj", "en.lproj"})
      fs::copy(real / language, fs::path(package_.path()) / language, fs::copy_options::recursive);
    auto config = ns::dictionaryWithContentsOfFile((real / "config.plist").string());
    ASSERT_TRUE(config);
    ns::Dictionary cloud =
        config->get("cloudServer").isDictionary() ? config->get("cloudServer").dictionary() : ns::Dictionary{};
    cloud.set("accountService", service_.address());
    config->set("cloudServer", cloud);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.path() + "/config.plist"));
    const ns::Data der = corvane::test::cloudAccountKeyPair().certificateDer();
    ASSERT_TRUE(ns::File::writeAtomically(package_.file("public.der"), ns::File::Bytes(der)));
  }

  corvane::test::TempDir package_;
  std::optional<sec::Certificate> ca_;
};
