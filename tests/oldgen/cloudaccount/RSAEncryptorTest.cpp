// The cloud-account encryptor with a 1024-bit pair of the test process: the
// blocks the account text becomes, read back by the holder of the private
// key; the private key from a PKCS#12 file and one-block decryption; the
// SHA-1 signature check; the key file missing; the shared slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "oldgen/screens/cloudaccount/RSAEncryptor.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/File.h"
#include "platform/security/RSA.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace {

using corvane::test::sharedPasswordKeyPair;

// The encryptor's output is checked with key material the tests hold themselves. SetUp writes a
// DER certificate to a temporary file, withPublicKey() loads the public key from it, and
// holderReads() decrypts the output block by block without using the encryptor. The private key
// enters the encryptor only where a test loads PKCS#12 data. A key must be loaded before use;
// without one, encryption and decryption give nothing and the signature check gives false.
class RSAEncryptorTest : public testing::Test {
 protected:
  void SetUp() override {
    keyFile_ = dir_.file("public.der");
    // The file holds a whole certificate, not a bare public key. Asserted, because a failed write
    // would look like the missing-key case.
    ASSERT_TRUE(ns::File::writeAtomically(keyFile_, ns::File::Bytes(sharedPasswordKeyPair().certificateDer())));
  }
  std::shared_ptr<RSAEncryptor> withPublicKey() {
    auto encryptor = RSAEncryptor::init();
    encryptor->loadPublicKeyFromFile(keyFile_);
    return encryptor;
  }
  // The blocks as the key's holder reads them, one plain chunk per block.
  static std::vector<std::string> holderReads(const std::string& base64) {
    auto key = sec::PrivateKey::fromPEM(sharedPasswordKeyPair().privateKeyPem());
    auto cipher = ns::base64DecodedData(base64);
    std::vector<std::string> chunks;
    // Failures come back as marker texts instead of ending the test, so they show up when the
    // chunks are compared.
    if (!key || !cipher) return {"<unreadable>"};
    // A 1024-bit key works on blocks of 128 bytes. The minimum in the loop keeps a short last
    // block inside the buffer.
    for (std::size_t start = 0; start < cipher->size(); start += 128) {
      const std::size_t length = std::min<std::size_t>(128, cipher->size() - start);
      auto plain = sec::decryptPKCS1v15(*key, sec::ByteView(cipher->data() + start, length));
      chunks.push_back(plain ? std::string(plain->begin(), plain->end()) : "<bad block>");
    }
    return chunks;
  }

  corvane::test::TempDir dir_;
  std::string keyFile_;
};

TEST_F(RSAEncryptorTest, AccountTextsBecomeWholeBlocksTheHolderReads) {
  std::string chinese;
  // This character takes three bytes in UTF-8, so 40 of them make 120 bytes. Chunks are cut by
  // bytes, at 117 and 3.
  for (int i = 0; i < 40; ++i) chinese += "测";
  struct Case {
    const char* name;
    std::string text;
    std::size_t base64Length;
    std::vector<std::size_t> chunkSizes;
  };
  // PKCS#1 v1.5 padding needs at least 11 bytes, which leaves 128 - 11 = 117 for text in each
  // block. In Base64, one block of 128 bytes takes 172 characters and two blocks take 344.
  const std::vector<Case> cases = {
      {"empty", "", 0, {}},
      {"117 bytes, one block", std::string(117, 'a'), 172, {117}},
      {"118 bytes, two blocks", std::string(118, 'b'), 344, {117, 1}},
      {"40 Chinese characters", chinese, 344, {117, 3}},
      {"a phone number", "13800138000", 172, {11}},
  };
  auto encryptor = withPublicKey();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> sent = encryptor->rsaEncryptString(c.text);
    // Empty text gives a present but empty string, which differs from the absent result of a
    // missing key.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->size(), c.base64Length);
    EXPECT_EQ(sent->find_first_of("\r\n"), std::string::npos);
    const std::vector<std::string> chunks = holderReads(*sent);
    std::vector<std::size_t> sizes;
    std::string joined;
    for (const auto& chunk : chunks) {
      sizes.push_back(chunk.size());
      joined += chunk;
    }
    EXPECT_EQ(sizes, c.chunkSizes);
    EXPECT_EQ(joined, c.text);
  }
}

TEST_F(RSAEncryptorTest, ThePaddingIsRandomAndAMissingKeyGivesNothing) {
  auto encryptor = withPublicKey();
  const auto first = encryptor->rsaEncryptString("13800138000");
  const auto second = encryptor->rsaEncryptString("13800138000");
  ASSERT_TRUE(first && second);
  // The padding bytes are random, so equal texts give different blocks and can be compared only
  // after decryption.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(holderReads(*first), holderReads(*second));

  const ns::Data garbage{1, 2, 3};
  ASSERT_TRUE(ns::File::writeAtomically(dir_.file("garbage.der"), ns::File::Bytes(garbage)));
  // A missing file and one that is no certificate end the same way: no public key, and no result
  // from either encryption call.
  for (const std::string& path : {dir_.file("missing.der"), dir_.file("garbage.der")}) {
    SCOPED_TRACE(path);
    auto none = RSAEncryptor::init();
    none->loadPublicKeyFromFile(path);
    EXPECT_FALSE(none->getPublicKey());
    EXPECT_FALSE(none->rsaEncryptString("13800138000"));
    EXPECT_FALSE(none->rsaEncryptData(ns::Data{1}));
  }
}

// Decryption is narrower than encryption: it takes a single block holding at most 116 bytes. Here
// k is 128, so 116 bytes come back, while 117, a full chunk, gives nothing although it was
// encrypted.
TEST_F(RSAEncryptorTest, OnlyOneBlockOfAtMostOneByteUnderTheChunkDecrypts) {
  const ns::Data p12 = corvane::test::pkcs12Of(sharedPasswordKeyPair(), "p12-secret");
  auto wrong = RSAEncryptor::init();
  wrong->loadPrivateKeyFromData_password(p12, "not it");
  EXPECT_FALSE(wrong->getPrivateKey());

  auto encryptor = withPublicKey();
  encryptor->loadPrivateKeyFromData_password(p12, "p12-secret");
  ASSERT_TRUE(encryptor->getPrivateKey());
  struct Case {
    const char* name;
    std::string text;
    bool decrypts;
  };
  const std::vector<Case> cases = {
      {"a short text", "邮箱 a@b.c", true},
      {"k - 12 bytes", std::string(116, 'x'), true},
      {"k - 11 bytes", std::string(117, 'y'), false},
      {"two blocks", std::string(118, 'z'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cipher = encryptor->rsaEncryptString(c.text);
    ASSERT_TRUE(cipher);
    // Line breaks and spaces in the Base64 text are skipped.
    std::string wrapped = *cipher;
    // The minimum keeps the insert position inside the string; a block of 172 characters is broken
    // after the 64th.
    wrapped.insert(std::min<std::size_t>(64, wrapped.size()), "\r\n ");
    const auto plain = encryptor->rsaDecryptString(wrapped);
    EXPECT_EQ(plain.has_value(), c.decrypts);
    if (c.decrypts) {
      EXPECT_EQ(*plain, c.text);
    }
  }
  EXPECT_FALSE(RSAEncryptor::init()->rsaDecryptString(*encryptor->rsaEncryptString("x"))) << "no private key";
}

TEST_F(RSAEncryptorTest, TheSignatureCheckTakesOnlyAWholeSignatureOverTheData) {
  auto encryptor = withPublicKey();
  const ns::Data data{'r', 'e', 'c', 'o', 'r', 'd'};
  const ns::Data signature = corvane::test::signSHA1(sharedPasswordKeyPair(), data);
  // The signature is as long as the 1024-bit key, 128 bytes. Checking this first also makes it
  // certain that the copy made next is one byte short.
  ASSERT_EQ(signature.size(), 128u);
  ns::Data shorter(signature.begin(), signature.end() - 1);
  const ns::Data other{'o', 't', 'h', 'e', 'r'};
  struct Case {
    const char* name;
    ns::Data data, signature;
    bool verifies;
  };
  const std::vector<Case> cases = {
      {"the data's signature", data, signature, true},
      {"one byte short", data, shorter, false},
      {"other data", other, signature, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encryptor->rsaSHA1VerifyData_withSignature(c.data, c.signature), c.verifies);
  }
  EXPECT_FALSE(RSAEncryptor::init()->rsaSHA1VerifyData_withSignature(data, signature)) << "no public key";
}

// The slot is not filled on demand: it reads null until something is set, so nothing earlier in
// the process may have left an encryptor there. Setting null at the end restores that state.
TEST_F(RSAEncryptorTest, TheSharedSlotHoldsOnlyWhatWasSet) {
  EXPECT_EQ(RSAEncryptor::sharedInstance(), nullptr);
  auto encryptor = RSAEncryptor::init();
  RSAEncryptor::setSharedInstance(encryptor);
  EXPECT_EQ(RSAEncryptor::sharedInstance(), encryptor);
  RSAEncryptor::setSharedInstance(nullptr);
  EXPECT_EQ(RSAEncryptor::sharedInstance(), nullptr);
}

}  // namespace
