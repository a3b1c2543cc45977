// The cloud account service of the tests, spoken to as the cloud-account
// screens speak to it: form requests through CommonMethod over HTTPS, the
// account text encrypted by RSAEncryptor under the package's "public.der".
// The service reads the blocks back with its private key; a code under
// another key, of another text or a form with a field too many or too few is
// refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/signin/CommonMethod.h"
#include "oldgen/screens/cloudaccount/RSAEncryptor.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "tests/support/CloudAccountService.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// Gives each test a running service, a trusted certificate authority and a simulated network.
// Trust store and reachability are shared by the whole process, so TearDown has to undo both or
// later tests would inherit them.
class CloudAccountServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    // Fixes the network state, so that the requests do not depend on the connection of the machine
    // running the tests.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
    ASSERT_TRUE(ca_);
    // The requests go over HTTPS, so the test authority must be an anchor before the first one is
    // sent.
    sec::TrustStore::shared().importAnchor(*ca_);
    for (const char* path : {"/user/sendsmsv2", "/user/registed", "/user/findpasswordsms", "/api/user/findpassword"}) {
      // A form that passes the service's checks gets an empty JSON object, which post() reports as
      // success.
      service_.server().onPath(path, "", [](const ServerRequest&, ServerResponse& r) { r.json(ns::Dictionary{}); });
    }
  }
  void TearDown() override {
    sec::TrustStore::shared().removeAnchor(*ca_);
    kit::Reachability::useMachineNetwork();
  }
  // An encryptor holding the key of a certificate file.
  std::shared_ptr<RSAEncryptor> encryptorOf(const corvane::test::TestCertificate& pair) {
    const std::string file = dir_.file("public.der");
    // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(ns::File::writeAtomically(file, ns::File::Bytes(pair.certificateDer())));
    auto encryptor = RSAEncryptor::init();
    encryptor->loadPublicKeyFromFile(file);
    return encryptor;
  }
  // Posts the form to the path and waits for its answer: true on success.
  bool post(const std::string& path, const ns::Dictionary& form) {
    // 0 means waiting, 1 success and 2 failure, so the wait can tell a failed request from one
    // still under way. The callbacks share ownership of the number and stay valid even if one runs
    // after post() has returned.
    auto done = std::make_shared<int>(0);
    CommonMethod::sendRequestByMethod_Url_Parameters_Progress_success_failure(
        "POST", service_.address() + path, form, nullptr,
        [done](const ns::URLSessionDataTaskPtr&, const ns::Value&) { *done = 1; },
        [done](const ns::URLSessionDataTaskPtr&, const ns::ErrorPtr&) { *done = 2; });
    ns::RunLoop::main().runUntil([done] { return *done != 0; });
    return *done == 1;
  }

  corvane::test::TempDir dir_;
  corvane::test::CloudAccountService service_;
  std::optional<sec::Certificate> ca_;
};

TEST_F(CloudAccountServiceTest, TheServiceReadsTheAccountTextBackFromItsBlocks) {
  std::string chinese;
  for (int i = 0; i < 40; ++i) chinese += "测";
  // The first two rows sit on either side of a block's capacity; 117 is what PKCS#1 v1.5 padding
  // leaves of a 128-byte RSA block, 128 - 11. Length counts in bytes: 40 Chinese characters take 3
  // bytes each in UTF-8, 120 in all, and so need a second block although they are far fewer than
  // 117 characters.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"117 bytes, one block", std::string(117, 'a')},
      {"118 bytes, two blocks", std::string(118, 'b')},
      {"40 Chinese characters", chinese},
      {"a mailbox", "someone@example.com"},
      {"empty", ""},
  };
  auto encryptor = encryptorOf(corvane::test::cloudAccountKeyPair());
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    auto code = encryptor->rsaEncryptString(text);
    // Even the empty text must yield a code; the next line dereferences it.
    ASSERT_TRUE(code);
    EXPECT_TRUE(post("/user/sendsmsv2", ns::Dictionary{{"mobile", text}, {"rsacode", *code}}));
  }
  // One request per row shows that each text really reached the service.
  EXPECT_EQ(service_.server().requestsFor("/user/sendsmsv2").size(), cases.size());
  EXPECT_TRUE(service_.server().takeViolations().empty());
}

TEST_F(CloudAccountServiceTest, FormsTheServiceRefuses) {
  const std::string account = "13800138000";
  auto code = encryptorOf(corvane::test::cloudAccountKeyPair())->rsaEncryptString(account);
  // The right key but a number whose last digit differs, so only a comparison with the decrypted
  // text can refuse it.
  auto otherText = encryptorOf(corvane::test::cloudAccountKeyPair())->rsaEncryptString("13800138001");
  // The right number under a key the service does not hold, so here the decryption itself cannot
  // give the account back.
  auto otherKey = encryptorOf(corvane::test::sharedPasswordKeyPair())->rsaEncryptString(account);
  ASSERT_TRUE(code && otherText && otherKey);
  struct Case {
    const char* name;
    const char* path;
    ns::Dictionary form;
  };
  // Each form departs from an accepted one in a single point, which ties the refusal to that
  // point. The recovery row carries a valid code and is refused merely for having the field.
  const std::vector<Case> cases = {
      {"a code of another text", "/user/sendsmsv2", {{"mobile", account}, {"rsacode", *otherText}}},
      {"a code under another key", "/user/sendsmsv2", {{"mobile", account}, {"rsacode", *otherKey}}},
      {"a code that is not Base64", "/user/sendsmsv2", {{"mobile", account}, {"rsacode", "not base64!"}}},
      {"no code", "/user/sendsmsv2", {{"mobile", account}}},
      {"a recovery code with a code", "/user/findpasswordsms", {{"mobile", account}, {"rsacode", *code}}},
      {"a registration whose name is not the account", "/user/registed",
       {{"SMS", "1"}, {"password", "secret1"}, {"name", "other"}, {"mobile", account}, {"type", "1"}, {"source", "3"}}},
      {"a registration of another type", "/user/registed",
       {{"SMS", "1"}, {"password", "secret1"}, {"name", account}, {"mobile", account}, {"type", "2"}, {"source", "3"}}},
      {"a reset without the code", "/api/user/findpassword", {{"password", "secret1"}, {"mobile", account}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(post(c.path, c.form));
    // Taking the violations also empties the list, so the count of 1 belongs to this case alone.
    EXPECT_EQ(service_.server().takeViolations().size(), 1u);
  }
  // The same calls in their right forms pass.
  EXPECT_TRUE(post("/user/sendsmsv2", ns::Dictionary{{"mobile", account}, {"rsacode", *code}}));
  EXPECT_TRUE(post("/user/findpasswordsms", ns::Dictionary{{"mobile", account}}));
  // A blank SMS is enough for the service: the field has to be present, its content is not judged.
  EXPECT_TRUE(post("/user/registed", ns::Dictionary{{"SMS", " "}, {"password", "secret1"}, {"name", account},
                                                    {"mobile", account}, {"type", "1"}, {"source", "3"}}));
  EXPECT_TRUE(post("/api/user/findpassword",
                   ns::Dictionary{{"SMS", "1"}, {"password", "secret1"}, {"mobile", account}}));
  EXPECT_TRUE(service_.server().takeViolations().empty());
}

}  // namespace
