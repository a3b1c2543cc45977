// A local Corvane that signs in: the server holds the private key of a pair
// made for the test process, and the package under test (a copy of the
// application package) carries its certificate as "public_key.der".
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AlertView.h"
#include "tests/newgen/session/SessionFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

// What a sign-in screen is told.
class RecordingLoginDelegate : public PXDLoginDelegate {
 public:
  void PXDLoginRequestDidFinished(const std::shared_ptr<PXDLoginRequest>&) override { finished.fetch_add(1); }
  void canGoValidcodePage() override { codePage.fetch_add(1); }
  void goToLoginController() override { backToLogin.fetch_add(1); }
  std::atomic<int> finished{0};
  std::atomic<int> codePage{0};
  std::atomic<int> backToLogin{0};
};

// The completion of an asynchronous sign-in, with the number of its calls.
struct LoginResult {
  int calls = 0;
  std::optional<ns::Value> result;
  std::optional<ns::Value> errorInfo;
  PXDLoginRequest::LoginCompletion completion() {
    return [this](std::optional<ns::Value> r, std::optional<ns::Value> e) {
      ++calls;
      result = std::move(r);
      errorInfo = std::move(e);
    };
  }
};

class SignInFixture : public SessionFixture {
 protected:
  static const corvane::test::TestCertificate& serverKeyPair() { return corvane::test::sharedPasswordKeyPair(); }

  void SetUp() override {
    SessionFixture::SetUp();
    std::filesystem::copy(CORVANE_RESOURCES_DIR, package_.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string der = package_.file("public_key.der");
    ASSERT_TRUE(ns::File::writeAtomically(der, ns::File::Bytes(serverKeyPair().certificateDer())));
    ns::Bundle::setMainBundlePath(package_.path());
    server().addSignInResources(serverKeyPair().privateKeyPem());
    store().setAuthvcodeDic(std::nullopt);
    store().setIsLoginPage(true);
  }
  void TearDown() override {
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    SessionFixture::TearDown();
  }

  // The message of the alert on screen once the main queue has run; "" for none.
  static std::string alertMessage() {
    ns::RunLoop::main().drain();
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : "";
  }

  static std::shared_ptr<PXDLoginRequest> accountSignIn(const std::string& account, const std::string& password,
                                                        ns::Dictionary dynamicPwd = {}, ns::Dictionary validcode = {},
                                                        std::string vcode = "", std::string uuid = "",
                                                        bool isSms = false) {
    return PXDLoginRequest::initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(
        account, password, std::move(vcode), std::move(uuid), std::move(dynamicPwd), std::move(validcode), isSms);
  }

  // Sends asynchronously and waits for the completion on the main queue.
  static void signInAndWait(const std::shared_ptr<PXDLoginRequest>& request, LoginResult& out) {
    request->sendAsyncRequestWithCompletion(out.completion());
    waitFor([&] { return out.calls > 0; });
    ns::RunLoop::main().drain();
  }

  std::string decrypt(const std::string& text) {
    return corvane::test::TestCorvane::decryptPassword(serverKeyPair().privateKeyPem(), text).value_or("<unreadable>");
  }

  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
      if (c == '\n')
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  }

  static std::vector<std::string> keysOf(const ns::Value& object) {
    std::vector<std::string> keys;
    if (!object.isDictionary()) return keys;
    for (const auto& [key, value] : object.dictionary()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  corvane::test::TempDir package_;
};
