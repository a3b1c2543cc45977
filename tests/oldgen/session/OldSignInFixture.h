// The old local Corvane with its sign-in resources: the server holds the
// private key of a pair made for the test process, and a copy of the
// application package carries its certificate as "public_key.der".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/Organisation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

class OldSignInFixture : public OldRequestFixture {
 public:
  static constexpr const char* kAccount = "old.signin";

 protected:
  static const corvane::test::TestCertificate& keyPair() { return corvane::test::sharedPasswordKeyPair(); }

  void SetUp() override {
    OldRequestFixture::SetUp();
    std::filesystem::copy(CORVANE_RESOURCES_DIR, package_.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(ns::File::writeAtomically(package_.file("public_key.der"), ns::File::Bytes(keyPair().certificateDer())));
    ns::Bundle::setMainBundlePath(package_.path());
    corvane().addSignInResources(keyPair().privateKeyPem());
    corvane().addConfigResources();
    // The main interface's documents tab lists the user's libraries.
    corvane().addEntryResources();
    user_ = corvane().organisation().addUser(kAccount, "Old Sign-In", "Secret-42");
  }

  std::string decrypt(const std::string& text) {
    return corvane::test::TestCorvane::decryptPassword(keyPair().privateKeyPem(), text).value_or("<unreadable>");
  }
  static std::vector<std::size_t> lineLengths(const std::string& text) {
    std::vector<std::size_t> out(1, 0);
    for (char c : text) {
      if (c == '\n')
        out.push_back(0);
      else
        ++out.back();
    }
    return out;
  }
  static std::vector<std::string> keysOf(const ns::Value& object) {
    std::vector<std::string> keys;
    if (object.isDictionary())
      for (const auto& [key, value] : object.dictionary()) keys.push_back(key);
    return keys;
  }

  corvane::test::TempDir package_;
  corvane::test::OrgUser user_;
};
