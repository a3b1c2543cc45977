// One RSA public key and one RSA private key with PKCS#1 v1.5 operations on
// texts and byte blocks. The cloud-account screens encrypt the account text
// with the cloud account service's key (the package's "public.der"
// certificate) before they ask for a verification code; the private key,
// decryption, the signature check and the shared slot are offered beside.
// No operation fails loudly: "nothing" (or NO) is the only failure signal.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/security/RSA.h"

class RSAEncryptor : public ns::Object {
 public:
  static std::shared_ptr<RSAEncryptor> init() { return std::make_shared<RSAEncryptor>(); }
  static std::shared_ptr<RSAEncryptor> sharedInstance();
  static void setSharedInstance(std::shared_ptr<RSAEncryptor> instance);

  // ---- keys: a load replaces the key; a failed one leaves none
  void loadPublicKeyFromFile(const std::string& path);
  void loadPublicKeyFromData(const ns::Data& der);
  // The key of a DER certificate, whatever its trust evaluation says.
  static std::optional<sec::PublicKey> getPublicKeyRefrenceFromeData(const ns::Data& der);
  void loadPrivateKeyFromFile_password(const std::string& path, const std::string& password);
  void loadPrivateKeyFromData_password(const ns::Data& p12, const std::string& password);
  static std::optional<sec::PrivateKey> getPrivateKeyRefrenceFromData_password(const ns::Data& p12,
                                                                               const std::string& password);
  const std::optional<sec::PublicKey>& getPublicKey() const { return publicKey_; }
  const std::optional<sec::PrivateKey>& getPrivateKey() const { return privateKey_; }

  // ---- operations
  // Chunks of k - 11 bytes, each one block of k bytes; empty in, empty out.
  std::optional<ns::Data> rsaEncryptData(const ns::Data& plain) const;
  // The text's UTF-8 bytes encrypted, as Base64 on one line.
  std::optional<std::string> rsaEncryptString(const std::string& text) const;
  // Exactly one block, whose plain text is at most k - 12 bytes.
  std::optional<ns::Data> rsaDecryptData(const ns::Data& cipher) const;
  // Base64 (other characters skipped) of one block, read as UTF-8.
  std::optional<std::string> rsaDecryptString(const std::string& base64) const;
  // RSASSA-PKCS1-v1_5 with SHA-1; the signature must be exactly k bytes.
  bool rsaSHA1VerifyData_withSignature(const ns::Data& data, const ns::Data& signature) const;

 private:
  std::optional<sec::PublicKey> publicKey_;
  std::optional<sec::PrivateKey> privateKey_;
};
