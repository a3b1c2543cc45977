// An X.509 certificate, kept as its DER bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/security/Digest.h"
#include "platform/security/RSA.h"

namespace sec {

class Certificate {
 public:
  // Exactly one DER certificate, nothing before or after it.
  static std::optional<Certificate> fromDER(ByteView der);
  // Forgets the certificates read last (kept so that one read again is not
  // decoded again).
  static void forgetReadCertificates();
  // The first certificate of a PEM text.
  static std::optional<Certificate> fromPEM(std::string_view pem);
  // Every certificate of a PEM text, in order (a bundle of anchors).
  static std::vector<Certificate> allFromPEM(std::string_view pem);

  const ns::Data& derData() const { return der_; }
  std::string pem() const;
  // What a person would call the certificate: the subject's common name,
  // else its organisational unit or organisation, else the whole subject.
  const std::string& subjectSummary() const { return summary_; }
  // The whole subject and issuer, one line each ("CN=...,O=...").
  const std::string& subject() const { return subject_; }
  const std::string& issuer() const { return issuer_; }
  ns::Date notValidBefore() const { return notBefore_; }
  ns::Date notValidAfter() const { return notAfter_; }
  ns::Data sha256Fingerprint() const { return sha256(ByteView(der_)); }
  std::string sha256FingerprintHex() const { return sha256Hex(ByteView(der_)); }
  // The certificate's key when it is an RSA key.
  std::optional<PublicKey> publicKey() const { return PublicKey::fromCertificateDER(der_); }

  bool operator==(const Certificate& other) const { return der_ == other.der_; }

 private:
  Certificate() = default;
  ns::Data der_;
  std::string summary_;
  std::string subject_;
  std::string issuer_;
  ns::Date notBefore_;
  ns::Date notAfter_;
};

}  // namespace sec
