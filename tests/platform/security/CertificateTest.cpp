/*
 * Checks the certificate reader against certificates generated on the spot, with OpenSSL as the
 * second opinion on fingerprints. Each test makes its own certificates through the support
 * helpers, hands their DER or PEM to the reader, and compares what comes back with what went in.
 * Good input must give back its exact bytes, names and dates, while damaged or foreign input must
 * give an empty result. The tests pass nothing to one another.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

#include "platform/security/Certificate.h"
#include "tests/support/TestCertificates.h"

namespace {

using corvane::test::CertificateSpec;

// The fingerprint as the library computes it from its own parse.
std::string libraryFingerprint(const ns::Data& der) {
  // d2i_X509 moves the pointer it is given past what it parsed, so it works on a local variable.
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // The buffer has room for the largest digest OpenSSL knows, and len says how much was filled.
  // SHA-256 fills 32 bytes, which become 64 hex digits.
  X509_digest(x, EVP_sha256(), md, &len);
  X509_free(x);
  return sec::hexString(sec::ByteView(md, len));
}

TEST(Certificate, ReadsDERAndPEMAlike) {
  CertificateSpec spec;
  spec.commonName = "files.example.test";
  // Certificate times hold whole seconds, so whole numbers come back exactly and can be compared
  // for equality below.
  spec.notBefore = ns::Date::dateWithTimeIntervalSince1970(1700000000);
  spec.notAfter = ns::Date::dateWithTimeIntervalSince1970(1800000000);
  const auto made = corvane::test::makeSelfSigned(spec);

  auto fromDer = sec::Certificate::fromDER(made.certificateDer());
  auto fromPem = sec::Certificate::fromPEM(made.certificatePem());
  // Both results are dereferenced from here on, so an empty one has to end the test.
  ASSERT_TRUE(fromDer && fromPem);
  EXPECT_EQ(*fromDer, *fromPem);
  EXPECT_EQ(fromDer->derData(), made.certificateDer());
  EXPECT_EQ(fromDer->pem(), made.certificatePem());
  EXPECT_EQ(fromDer->subjectSummary(), "files.example.test");
  EXPECT_EQ(fromDer->subject(), "CN=files.example.test,O=Corvane Tests");
  // A self-signed certificate names itself as its issuer.
  EXPECT_EQ(fromDer->issuer(), fromDer->subject());
  EXPECT_EQ(fromDer->notValidBefore().timeIntervalSince1970(), 1700000000);
  EXPECT_EQ(fromDer->notValidAfter().timeIntervalSince1970(), 1800000000);
  EXPECT_EQ(fromDer->sha256FingerprintHex(), libraryFingerprint(made.certificateDer()));
  EXPECT_EQ(fromDer->sha256Fingerprint().size(), 32u);
}

TEST(Certificate, BundleGivesEveryCertificateInOrder) {
  const auto ca = corvane::test::makeCA("Bundle Root");
  CertificateSpec spec;
  spec.commonName = "leaf.example.test";
  const auto leaf = corvane::test::makeLeaf(ca, spec);
  // Other blocks (a key) and text between blocks are passed over.
  const std::string bundle = "# roots\n" + ca.certificatePem() + leaf.privateKeyPem() + "\n" + leaf.certificatePem();
  auto all = sec::Certificate::allFromPEM(bundle);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].subjectSummary(), "Bundle Root");
  EXPECT_EQ(all[1].subjectSummary(), "leaf.example.test");
  EXPECT_EQ(all[1].issuer(), all[0].subject());
  // Given several certificates, fromPEM returns the first one.
  EXPECT_EQ(sec::Certificate::fromPEM(bundle)->subjectSummary(), "Bundle Root");
}

// Read again (a server's chain at each handshake), each certificate says
// what its own bytes say, however many were read between.
TEST(Certificate, ACertificateReadAgainSaysWhatItsOwnBytesSay) {
  const auto ca = corvane::test::makeCA("Read Again Root");
  std::vector<corvane::test::TestCertificate> made;
  for (int i = 0; i < 24; ++i) {
    CertificateSpec spec;
    spec.commonName = "n" + std::to_string(i) + ".example.test";
    made.push_back(corvane::test::makeLeaf(ca, spec));
  }
  // Rounds 0 and 2 read all 24 certificates, round 1 just the even ones (0, 2, up to 22). In the
  // last round the odd ones were therefore last read longer ago than the even ones, which would
  // show up results kept under the wrong certificate.
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < made.size(); i += (round == 1 ? 2 : 1)) {
      SCOPED_TRACE(std::to_string(round) + "/" + std::to_string(i));
      auto read = sec::Certificate::fromDER(made[i].certificateDer());
      ASSERT_TRUE(read);
      EXPECT_EQ(read->derData(), made[i].certificateDer());
      EXPECT_EQ(read->subjectSummary(), "n" + std::to_string(i) + ".example.test");
      EXPECT_EQ(read->sha256FingerprintHex(), libraryFingerprint(made[i].certificateDer()));
    }
}

TEST(Certificate, WhatIsNoCertificateIsRefused) {
  const auto made = corvane::test::makeSelfSigned({});
  // Read first: a near copy of a certificate read before is refused all the same.
  ASSERT_TRUE(sec::Certificate::fromDER(made.certificateDer()));
  // One byte too many and one byte too few: the input has to be exactly one certificate, with
  // nothing left over.
  ns::Data trailing = made.certificateDer();
  trailing.push_back(0x00);
  ns::Data truncated(made.certificateDer().begin(), made.certificateDer().end() - 1);
  EXPECT_FALSE(sec::Certificate::fromDER(ns::Data{}));
  EXPECT_FALSE(sec::Certificate::fromDER(trailing));
  EXPECT_FALSE(sec::Certificate::fromDER(truncated));
  EXPECT_FALSE(sec::Certificate::fromDER(ns::Data{0x30, 0x03, 0x02, 0x01, 0x01}));
  EXPECT_FALSE(sec::Certificate::fromPEM(""));
  // Valid PEM is not enough, since the block has to be a certificate.
  EXPECT_FALSE(sec::Certificate::fromPEM(made.privateKeyPem()));
  EXPECT_TRUE(sec::Certificate::allFromPEM("no PEM here").empty());
}

}  // namespace
