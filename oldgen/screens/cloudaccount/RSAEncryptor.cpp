#include "oldgen/screens/cloudaccount/RSAEncryptor.h"

#include <algorithm>

#include "platform/foundation/Base64.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Text.h"

namespace {

std::shared_ptr<RSAEncryptor>& sharedSlot() {
  static std::shared_ptr<RSAEncryptor> slot;
  return slot;
}

}  // namespace

std::shared_ptr<RSAEncryptor> RSAEncryptor::sharedInstance() { return sharedSlot(); }

void RSAEncryptor::setSharedInstance(std::shared_ptr<RSAEncryptor> instance) { sharedSlot() = std::move(instance); }

// ---------------------------------------------------------------- keys

void RSAEncryptor::loadPublicKeyFromFile(const std::string& path) {
  loadPublicKeyFromData(ns::File::read(path).value_or(ns::Data{}));
}

void RSAEncryptor::loadPublicKeyFromData(const ns::Data& der) { publicKey_ = getPublicKeyRefrenceFromeData(der); }

std::optional<sec::PublicKey> RSAEncryptor::getPublicKeyRefrenceFromeData(const ns::Data& der) {
  if (der.empty()) return std::nullopt;
  return sec::PublicKey::fromCertificateDER(der);
}

void RSAEncryptor::loadPrivateKeyFromFile_password(const std::string& path, const std::string& password) {
  loadPrivateKeyFromData_password(ns::File::read(path).value_or(ns::Data{}), password);
}

void RSAEncryptor::loadPrivateKeyFromData_password(const ns::Data& p12, const std::string& password) {
  privateKey_ = getPrivateKeyRefrenceFromData_password(p12, password);
}

std::optional<sec::PrivateKey> RSAEncryptor::getPrivateKeyRefrenceFromData_password(const ns::Data& p12,
                                                                                    const std::string& password) {
  if (p12.empty()) return std::nullopt;
  return sec::PrivateKey::fromPKCS12(p12, password);
}

// ---------------------------------------------------------------- operations

std::optional<ns::Data> RSAEncryptor::rsaEncryptData(const ns::Data& plain) const {
  if (!publicKey_) return std::nullopt;
  const std::size_t chunk = publicKey_->maxPlainLength();
  ns::Data out;
  for (std::size_t start = 0; start < plain.size(); start += chunk) {
    const std::size_t length = std::min(chunk, plain.size() - start);
    std::optional<ns::Data> block = sec::encryptPKCS1v15(*publicKey_, sec::ByteView(plain.data() + start, length));
    if (!block) return std::nullopt;
    out.insert(out.end(), block->begin(), block->end());
  }
  return out;
}

std::optional<std::string> RSAEncryptor::rsaEncryptString(const std::string& text) const {
  std::optional<ns::Data> cipher = rsaEncryptData(ns::Data(text.begin(), text.end()));
  if (!cipher) return std::nullopt;
  return ns::base64EncodedString(*cipher);
}

std::optional<ns::Data> RSAEncryptor::rsaDecryptData(const ns::Data& cipher) const {
  if (!privateKey_) return std::nullopt;
  std::optional<ns::Data> plain = sec::decryptPKCS1v15(*privateKey_, cipher);
  // The plain buffer holds one byte less than the largest chunk.
  if (!plain || plain->size() > privateKey_->blockSize() - 12) return std::nullopt;
  return plain;
}

std::optional<std::string> RSAEncryptor::rsaDecryptString(const std::string& base64) const {
  std::optional<ns::Data> cipher = ns::base64DecodedData(base64, ns::Base64DecodingIgnoreUnknownCharacters);
  if (!cipher) return std::nullopt;
  std::optional<ns::Data> plain = rsaDecryptData(*cipher);
  if (!plain) return std::nullopt;
  return ns::decodeText(*plain, ns::Encoding::UTF8);
}

bool RSAEncryptor::rsaSHA1VerifyData_withSignature(const ns::Data& data, const ns::Data& signature) const {
  return publicKey_ && sec::verifyPKCS1v15SHA1(*publicKey_, data, signature);
}
