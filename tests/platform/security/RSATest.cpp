/*
 * Tests RSA encryption with PKCS#1 v1.5 padding by going round: a certificate made at run time
 * gives its key in several encodings, sec::encryptPKCS1v15 makes a block with it, and the matching
 * private key opens the block again. One test opens it with raw OpenSSL calls instead, to see the
 * padding itself. The certificate is built on first use and then shared, so the tests depend on no
 * order. The remaining tests feed in foreign, damaged or wrongly sized input and expect an empty
 * result.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <functional>
#include <string>

#include "platform/security/Certificate.h"
#include "platform/security/RSA.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/Bytes.h"

namespace {

using corvane::test::CertificateSpec;
using corvane::test::KeyKind;
using corvane::test::TestCertificate;

// One 1024-bit pair for the whole file, as the package's key is.
const TestCertificate& rsaCertificate() {
  // Built by the first caller and kept for the process, so the slow key generation is paid once.
  static const TestCertificate cert = [] {
    CertificateSpec spec;
    spec.commonName = "password key";
    spec.keyKind = KeyKind::RSA;
    spec.rsaBits = 1024;
    return corvane::test::makeSelfSigned(spec);
  }();
  return cert;
}


// Decrypts with the library directly, without padding removal, so the test
// sees the block exactly as the server's private key does.
ns::Data rawDecrypt(const std::string& privateKeyPem, const ns::Data& cipher) {
  // The BIO reads the string's bytes in place and copies nothing, so the string must outlive it.
  BIO* bio = BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  // A raw RSA result is as long as the modulus, and so is the cipher, so this buffer is large
  // enough.
  ns::Data out(cipher.size());
  std::size_t len = out.size();
  // The chain stops at the first step that fails. The calls may return negative values as well as
  // 0, hence the comparison with 1.
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1 &&
            EVP_PKEY_decrypt(ctx, out.data(), &len, cipher.data(), cipher.size()) == 1;
  // Both are freed before the result is looked at, so a failed decryption leaks neither.
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  // An empty block then fails the caller's size assertion.
  if (!ok) return {};
  out.resize(len);
  return out;
}

TEST(RSA, EveryKeySourceEncryptsForTheMatchingPrivateKey) {
  const TestCertificate& cert = rsaCertificate();
  const auto spki = sec::PublicKey::fromPEM(cert.publicKeyPem());
  ASSERT_TRUE(spki);
  // Exported from a key that was itself parsed, so the DER source below also shows that an export
  // can be read back.
  const ns::Data spkiDer = spki->subjectPublicKeyInfoDER();

  // The table holds functions, not keys, so each source is parsed inside the loop under its own
  // trace.
  const std::pair<const char*, std::function<std::optional<sec::PublicKey>()>> sources[] = {
      {"certificate DER", [&] { return sec::PublicKey::fromCertificateDER(cert.certificateDer()); }},
      {"certificate PEM", [&] { return sec::PublicKey::fromPEM(cert.certificatePem()); }},
      {"public key PEM", [&] { return sec::PublicKey::fromPEM(cert.publicKeyPem()); }},
      {"public key DER", [&] { return sec::PublicKey::fromSubjectPublicKeyInfoDER(spkiDer); }},
      {"certificate object", [&] { return sec::Certificate::fromDER(cert.certificateDer())->publicKey(); }},
  };
  const auto privateKey = sec::PrivateKey::fromPEM(cert.privateKeyPem());
  ASSERT_TRUE(privateKey);
  // 1024 bits / 8 = 128 bytes.
  EXPECT_EQ(privateKey->blockSize(), 128u);
  for (const auto& [what, make] : sources) {
    SCOPED_TRACE(what);
    auto key = make();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->blockSize(), 128u);
    // Padding takes at least 11 bytes (00 02, eight random ones, 00), so 128 - 11 = 117 are left.
    EXPECT_EQ(key->maxPlainLength(), 117u);
    auto cipher = sec::encryptPKCS1v15(*key, bytes("pa55word!"));
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 128u);
    EXPECT_EQ(sec::decryptPKCS1v15(*privateKey, *cipher), bytes("pa55word!"));
  }
}

TEST(RSA, BlockIsPKCS1v15Type2AndRandomlyPadded) {
  const TestCertificate& cert = rsaCertificate();
  auto key = sec::PublicKey::fromCertificateDER(cert.certificateDer());
  ASSERT_TRUE(key);
  const ns::Data plain = bytes("secret");
  auto first = sec::encryptPKCS1v15(*key, plain);
  auto second = sec::encryptPKCS1v15(*key, plain);
  ASSERT_TRUE(first && second);
  // The random padding makes the same message encrypt differently each time.
  EXPECT_NE(*first, *second);

  for (const ns::Data* cipher : {&*first, &*second}) {
    ns::Data block = rawDecrypt(cert.privateKeyPem(), *cipher);
    ASSERT_EQ(block.size(), 128u);
    // 00 02, at least eight non-zero padding bytes, 00, then the message.
    EXPECT_EQ(block[0], 0x00);
    EXPECT_EQ(block[1], 0x02);
    // For the six bytes of "secret" this is 128 - 6 - 1 = 121, so the padding fills 2 to 120,
    // which is 119 bytes.
    const std::size_t separator = block.size() - plain.size() - 1;
    // A zero in here would be taken for the separator and cut the message in the wrong place.
    for (std::size_t i = 2; i < separator; ++i) EXPECT_NE(block[i], 0x00) << i;
    EXPECT_GE(separator - 2, 8u);
    EXPECT_EQ(block[separator], 0x00);
    EXPECT_EQ(ns::Data(block.begin() + static_cast<long>(separator) + 1, block.end()), plain);
  }
}

TEST(RSA, PlainTextUpToTheBlockLimitIsAcceptedAndLongerRefused) {
  const TestCertificate& cert = rsaCertificate();
  auto key = sec::PublicKey::fromCertificateDER(cert.certificateDer());
  auto privateKey = sec::PrivateKey::fromPEM(cert.privateKeyPem());
  ASSERT_TRUE(key && privateKey);
  struct Case {
    std::size_t length;
    bool accepted;
  };
  // 117 leaves exactly the eight padding bytes required and 118 would leave seven. An empty
  // message is a valid one, with 125 bytes of padding.
  for (const Case c : {Case{0, true}, Case{116, true}, Case{117, true}, Case{118, false}, Case{500, false}}) {
    SCOPED_TRACE(c.length);
    const ns::Data plain(c.length, 'x');
    auto cipher = sec::encryptPKCS1v15(*key, plain);
    ASSERT_EQ(cipher.has_value(), c.accepted);
    if (!cipher) continue;
    EXPECT_EQ(cipher->size(), 128u);
    EXPECT_EQ(sec::decryptPKCS1v15(*privateKey, *cipher), plain);
  }
}

TEST(RSA, WhatIsNoRSAKeyGivesNoKey) {
  CertificateSpec ec;
  ec.keyKind = KeyKind::EC;
  const TestCertificate ecCert = corvane::test::makeSelfSigned(ec);
  // A copy, so the shared certificate stays as it is for the other tests.
  ns::Data withTrailingByte = rsaCertificate().certificateDer();
  withTrailingByte.push_back(0);
  ns::Data truncated = rsaCertificate().certificateDer();
  truncated.resize(truncated.size() / 2);

  EXPECT_FALSE(sec::PublicKey::fromCertificateDER(ecCert.certificateDer()));
  EXPECT_FALSE(sec::PublicKey::fromPEM(ecCert.certificatePem()));
  EXPECT_FALSE(sec::PublicKey::fromPEM(ecCert.publicKeyPem()));
  EXPECT_FALSE(sec::PrivateKey::fromPEM(ecCert.privateKeyPem()));
  EXPECT_FALSE(sec::PublicKey::fromCertificateDER(withTrailingByte));
  EXPECT_FALSE(sec::PublicKey::fromCertificateDER(truncated));
  EXPECT_FALSE(sec::PublicKey::fromCertificateDER(ns::Data{}));
  // Well-formed DER, but of a whole certificate and not of the key structure asked for.
  EXPECT_FALSE(sec::PublicKey::fromSubjectPublicKeyInfoDER(rsaCertificate().certificateDer()));
  EXPECT_FALSE(sec::PublicKey::fromPEM("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n"));
  EXPECT_FALSE(sec::PublicKey::fromPEM(""));
  // A private key is not taken for a public one.
  EXPECT_FALSE(sec::PublicKey::fromPEM(rsaCertificate().privateKeyPem()));
}

TEST(RSA, CipherTextOfTheWrongSizeIsNotDecrypted) {
  auto privateKey = sec::PrivateKey::fromPEM(rsaCertificate().privateKeyPem());
  ASSERT_TRUE(privateKey);
  // One byte short of the 128-byte block.
  EXPECT_FALSE(sec::decryptPKCS1v15(*privateKey, ns::Data(127, 1)));
  EXPECT_FALSE(sec::decryptPKCS1v15(*privateKey, ns::Data{}));
}

}  // namespace
