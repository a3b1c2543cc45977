// Encrypts a short secret (a password) with the RSA key of the certificate
// "public_key.der" in the application package, so that only the server,
// which holds the private key, can read it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/RSA.h"

class OstrandRSA {
 public:
  // A ready encryptor, or nullptr (and one log line) when the key cannot be
  // had from the package.
  static std::shared_ptr<OstrandRSA> init();

  // One block of cipher text (PKCS#1 v1.5, random padding); nothing (and a
  // log line) for a plain text longer than maxPlainLen bytes.
  std::optional<ns::Data> encryptWithData(const ns::Data& plain) const;
  // The text's UTF-8 bytes, encrypted.
  std::optional<ns::Data> encryptWithString(std::string_view text) const;

  // The key's block size minus 12 (116 for a 1024-bit key).
  std::size_t maxPlainLen() const { return maxPlainLen_; }

  explicit OstrandRSA(sec::PublicKey publicKey);

 private:
  sec::PublicKey publicKey_;
  std::size_t maxPlainLen_;
};
