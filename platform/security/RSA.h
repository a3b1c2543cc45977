// RSA public-key encryption with PKCS#1 v1.5 padding, as the system uses it
// to send a password that only the server can read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/Digest.h"

// The library's key type, named without its headers.
struct evp_pkey_st;

namespace sec {

class PublicKey {
 public:
  // The key of an X.509 certificate in DER form.
  static std::optional<PublicKey> fromCertificateDER(ByteView der);
  // A DER SubjectPublicKeyInfo ("PUBLIC KEY").
  static std::optional<PublicKey> fromSubjectPublicKeyInfoDER(ByteView der);
  // The first PEM block that holds a certificate or a public key.
  static std::optional<PublicKey> fromPEM(std::string_view pem);

  // Bytes of one cipher block (the modulus length): 128 for 1024 bits.
  std::size_t blockSize() const;
  // The longest plain text one block takes with PKCS#1 v1.5 padding.
  std::size_t maxPlainLength() const { return blockSize() - 11; }
  // The key as a DER SubjectPublicKeyInfo.
  ns::Data subjectPublicKeyInfoDER() const;

 private:
  struct Impl;
  explicit PublicKey(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  // Takes ownership of the key; nothing unless it is an RSA key.
  static std::optional<PublicKey> adopt(evp_pkey_st* key);
  friend std::optional<ns::Data> encryptPKCS1v15(const PublicKey&, ByteView);
  friend bool verifyPKCS1v15SHA1(const PublicKey&, ByteView, ByteView);
  std::shared_ptr<const Impl> impl_;
};

class PrivateKey {
 public:
  // An unencrypted PEM private key (PKCS#8 or the traditional RSA form).
  static std::optional<PrivateKey> fromPEM(std::string_view pem);
  // The RSA private key of a PKCS#12 file's identity; nothing for a wrong
  // passphrase or a file without one.
  static std::optional<PrivateKey> fromPKCS12(ByteView p12, std::string_view passphrase);
  std::size_t blockSize() const;

 private:
  struct Impl;
  explicit PrivateKey(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  friend std::optional<ns::Data> decryptPKCS1v15(const PrivateKey&, ByteView);
  std::shared_ptr<const Impl> impl_;
};

// One block of cipher text, randomly padded, so two calls differ; nothing
// when the plain text is longer than maxPlainLength().
std::optional<ns::Data> encryptPKCS1v15(const PublicKey& key, ByteView plain);
// Nothing when the block does not decrypt or its padding is wrong.
std::optional<ns::Data> decryptPKCS1v15(const PrivateKey& key, ByteView cipher);

// An RSASSA-PKCS1-v1_5 signature with SHA-1 over the data; a signature of
// any length but blockSize() does not verify.
bool verifyPKCS1v15SHA1(const PublicKey& key, ByteView data, ByteView signature);

}  // namespace sec
