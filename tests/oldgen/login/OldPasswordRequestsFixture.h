// The old local Corvane and store (OldRequestFixture) over a package of the
// test's own: the real "config" and the certificate of the tests' password
// key pair as "public_key.der". The access-control service changes passwords
// the way the server does: it checks "sign" over the bytes it received with
// its own copy of the client signing constant and reads both passwords with
// the private key.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/account/KMChangeLoginPasswordRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/security/Digest.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace oldpasswordtest {

// The server's copy of the client signing constant.
inline constexpr const char* kServerSignKey = "Cv7mR2qxT";

inline std::optional<std::string> decryptPassword(const std::string& base64) {
  return corvane::test::TestCorvane::decryptPassword(corvane::test::sharedPasswordKeyPair().privateKeyPem(), base64);
}

class OldPasswordRequestsFixture : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    auto config = ns::File::read(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    writePackageFile("config.plist", std::string(config->begin(), config->end()));
    const ns::Data der = corvane::test::sharedPasswordKeyPair().certificateDer();
    writePackageFile("public_key.der", std::string(der.begin(), der.end()));
    ns::Bundle::setMainBundlePath(package_.path());

    for (const auto& user : corvane().organisation().users()) passwords_[user.account] = user.password;
    korp().on("/auth1", "modifypassword",
              [this](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
                if (in.queryValue("sign") != sec::md5Hex(in.body + kServerSignKey))
                  return out.error(403, 403099, "signature does not match");
                auto oldPassword = decryptPassword(in.json["oldpwd"].stringValue());
                auto newPassword = decryptPassword(in.json["newpwd"].stringValue());
                if (!oldPassword || !newPassword) return out.error(400, 400000, "cannot read the passwords");
                std::lock_guard lock(passwordMutex_);
                auto found = passwords_.find(in.json["account"].stringValue());
                if (found == passwords_.end() || found->second != *oldPassword)
                  return out.error(401, 401003, "account or password wrong");
                found->second = *newPassword;
                out.json(ns::Value(ns::Dictionary{}));
              });
  }

  void writePackageFile(const std::string& name, const std::string& content) {
    ASSERT_TRUE(ns::File::writeAtomically(package_.file(name), content));
  }

  std::string passwordOf(const std::string& account) {
    std::lock_guard lock(passwordMutex_);
    return passwords_[account];
  }

  // The change as the change-password screen runs it: built, sent on the
  // session road and, unless the answer is a clean 200, handed to the
  // request's own check on the run's queue.
  RequestOutcome runChange(const std::shared_ptr<KMChangeLoginPasswordRequest>& request) {
    auto built = request->sendRequestNativeSync();
    EXPECT_TRUE(built);
    if (!built) return {};
    auto result = std::make_shared<std::optional<RequestOutcome>>();
    auto m = std::make_shared<std::mutex>();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, result, m](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          RequestOutcome outcome{data, response, error};
          if (!outcome.isSuccess()) request->checkDataException_withResponse_withError(data, response, error);
          std::lock_guard lock(*m);
          *result = outcome;
        });
    waitFor([&] {
      std::lock_guard lock(*m);
      return result->has_value();
    });
    ns::RunLoop::main().drain();
    std::lock_guard lock(*m);
    return result->value_or(RequestOutcome{});
  }

  static ns::Dictionary message(const std::string& account, const std::string& oldPassword,
                                const std::string& newPassword) {
    return ns::Dictionary{{"account", account}, {"oldpwd", oldPassword}, {"newpwd", newPassword}};
  }

  static bool inLiveList(const KMBaseRequest* request) {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }

 private:
  corvane::test::TempDir package_;
  std::mutex passwordMutex_;
  std::map<std::string, std::string> passwords_;
};

}  // namespace oldpasswordtest
