// Certificates made at run time for tests: a CA, server certificates it
// signs (for DNS names and IP addresses, with chosen validity), self-signed
// ones, and their private keys. Nothing is read from disk or the network.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace corvane::test {

enum class KeyKind {
  EC,   // P-256: made in a moment; the default
  RSA,  // rsaBits long
};

struct CertificateSpec {
  std::string commonName = "localhost";
  std::vector<std::string> dnsNames;     // subjectAltName DNS entries
  std::vector<std::string> ipAddresses;  // subjectAltName IP entries ("127.0.0.1", "::1")
  // Validity, in real dates (the machine's clock, whatever the process
  // clock): by default issued now and valid for a year.
  std::optional<ns::Date> notBefore;
  std::optional<ns::Date> notAfter;
  KeyKind keyKind = KeyKind::EC;
  int rsaBits = 2048;
};

// A certificate with its private key.
class TestCertificate {
 public:
  const std::string& certificatePem() const { return certificatePem_; }
  const ns::Data& certificateDer() const { return certificateDer_; }
  const std::string& privateKeyPem() const { return privateKeyPem_; }  // PKCS#8, unencrypted
  const std::string& publicKeyPem() const { return publicKeyPem_; }    // SubjectPublicKeyInfo
  // Writes the certificate and the key (owner-only) as PEM files.
  void writePem(const std::string& certificatePath, const std::string& privateKeyPath) const;

 private:
  friend struct CertificateMaker;
  std::string certificatePem_;
  ns::Data certificateDer_;
  std::string privateKeyPem_;
  std::string publicKeyPem_;
};

// A CA certificate; signed by issuer when given (an intermediate), else by
// itself (a root).
TestCertificate makeCA(const std::string& commonName = "Corvane Test CA",
                       const TestCertificate* issuer = nullptr, CertificateSpec spec = {});
// A server certificate signed by the CA.
TestCertificate makeLeaf(const TestCertificate& ca, const CertificateSpec& spec);
// A server certificate signed by its own key.
TestCertificate makeSelfSigned(const CertificateSpec& spec);

// One CA for the whole test process, made on first use.
const TestCertificate& sharedTestCA();
// A server certificate of the shared CA for "localhost" and 127.0.0.1.
TestCertificate makeLocalServerCertificate();
// One 1024-bit RSA pair for the whole test process, made on first use: the
// server's password key, whose certificate a package under test carries as
// "public_key.der".
const TestCertificate& sharedPasswordKeyPair();

// ---- a pair's key in the forms the RSA tests hand the client
// The certificate and its key as a PKCS#12 file under the passphrase.
ns::Data pkcs12Of(const TestCertificate& pair, const std::string& passphrase);
// An RSASSA-PKCS1-v1_5 signature with SHA-1 over the data, by the pair's key.
ns::Data signSHA1(const TestCertificate& pair, const ns::Data& data);

}  // namespace corvane::test
