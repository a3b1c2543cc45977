// Password encryption with the package's certificate: the test makes the key
// pair, gives the package its certificate as "public_key.der" and decrypts
// with the private key, as the server does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/helpers/OstrandRSA.h"
#include "platform/foundation/Log.h"
#include "platform/security/RSA.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/TestCertificates.h"

namespace {

// Made on first use and then kept for the whole run, so the certificate a test writes and the
// private key that decrypt uses always belong to the same pair. A new pair for each call would
// make decryption fail. 1024 bits make each cipher block 128 bytes long.
const corvane::test::TestCertificate& serverKeyPair() {
  static const corvane::test::TestCertificate pair = [] {
    corvane::test::CertificateSpec spec;
    spec.commonName = "Corvane password key";
    spec.keyKind = corvane::test::KeyKind::RSA;
    spec.rsaBits = 1024;
    return corvane::test::makeSelfSigned(spec);
  }();
  return pair;
}

class OstrandRSATest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    // The sink holds a pointer to this fixture, so TearDown has to unset it before the object and
    // its log are gone.
    ns::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    ns::setLogSink(nullptr);
    PackageFixture::TearDown();
  }
  // ASSERT macros return without a value and cannot stand in a function that returns a string. A
  // failed decryption therefore gives a marker text, which differs from the passwords compared
  // here.
  std::string decrypt(const ns::Data& cipher) {
    auto key = sec::PrivateKey::fromPEM(serverKeyPair().privateKeyPem());
    EXPECT_TRUE(key);
    auto plain = sec::decryptPKCS1v15(*key, sec::ByteView(cipher));
    EXPECT_TRUE(plain);
    return plain ? std::string(plain->begin(), plain->end()) : "<no plain text>";
  }
  std::vector<std::string> log;
};

TEST_F(OstrandRSATest, RoundTripThroughTheServersPrivateKey) {
  writePackageFile("public_key.der", serverKeyPair().certificateDer());
  auto rsa = OstrandRSA::init();
  ASSERT_TRUE(rsa);
  // PKCS #1 v1.5 padding needs at least 11 of the 128 bytes, which would leave 117; the class's
  // own limit is one lower.
  EXPECT_EQ(rsa->maxPlainLen(), 116u);

  // The mixed texts tell bytes from characters: "密" is three bytes in UTF-8, so the last one is 38
  // + 3 + 76 = 117 bytes but 115 characters, and a limit on characters would let it through.
  struct Case {
    std::string password;
    bool accepted;
  } cases[] = {
      {"", true},
      {"Passw0rd!", true},
      {std::string(116, 'x'), true},
      {std::string(117, 'x'), false},
      // Outside ASCII: the UTF-8 bytes, limited by their count.
      {"密码Pässwörd", true},
      {std::string(38, 'a') + std::string("密") + std::string(75, 'b'), true},   // 116 bytes
      {std::string(38, 'a') + std::string("密") + std::string(76, 'b'), false},  // 117 bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    log.clear();
    auto cipher = rsa->encryptWithString(c.password);
    if (!c.accepted) {
      EXPECT_FALSE(cipher);
      // Both refused cases are 117 bytes long, which is why one fixed message serves them.
      EXPECT_EQ(log, std::vector<std::string>{"content(117) is too long, must < 116"});
      continue;
    }
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 128u);
    EXPECT_EQ(decrypt(*cipher), c.password);
    EXPECT_TRUE(log.empty());
  }
}

// The padding holds random bytes, so equal passwords give different ciphers of equal size;
// comparing ciphers says nothing about whether the passwords match.
TEST_F(OstrandRSATest, EachEncryptionIsPaddedAfresh) {
  writePackageFile("public_key.der", serverKeyPair().certificateDer());
  auto rsa = OstrandRSA::init();
  ASSERT_TRUE(rsa);
  auto first = rsa->encryptWithString("secret");
  auto second = rsa->encryptWithString("secret");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), second->size());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(decrypt(*first), decrypt(*second));
  auto bytes = rsa->encryptWithData(ns::Data{0, 1, 2, 0xFF});
  ASSERT_TRUE(bytes);
  // The explicit length 4 is needed because the text starts with a zero byte, where a plain C
  // string would end.
  EXPECT_EQ(decrypt(*bytes), std::string("\0\1\2\xFF", 4));
}

// The case without a file has to come first, as a file written by a later case stays in the
// package for the rest of the test. The PEM case holds the right certificate in the wrong form:
// DER is what init reads.
TEST_F(OstrandRSATest, NoEncryptorWithoutAUsableCertificate) {
  struct Case {
    const char* name;
    std::string content;  // empty name: no file
    const char* logLine;
  } cases[] = {
      {nullptr, "", "Can not find pub.der"},
      {"public_key.der", "not a certificate", "Can not read certificate from pub.der"},
      {"public_key.der", serverKeyPair().certificatePem(), "Can not read certificate from pub.der"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logLine);
    if (c.name) writePackageFile(c.name, c.content);
    log.clear();
    EXPECT_EQ(OstrandRSA::init(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{c.logLine});
  }
}

}  // namespace
