/*
 * Loads a public key from the package and encrypts short byte strings with it. init goes from file
 * to certificate to key and stops at the first step that fails, so an object it returns holds a
 * key; encryption afterwards changes no state in it.
 */
#include "common/helpers/OstrandRSA.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"

std::shared_ptr<OstrandRSA> OstrandRSA::init() {
  auto bundle = ns::Bundle::mainBundle();
  auto path = bundle ? bundle->pathForResource_ofType("public_key", "der") : std::nullopt;
  if (!path) {
    ns::Log("Can not find pub.der");
    return nullptr;
  }
  auto bytes = ns::File::read(*path);
  if (!bytes) {
    ns::Log("Can not read from pub.der");
    return nullptr;
  }
  auto certificate = sec::Certificate::fromDER(sec::ByteView(*bytes));
  if (!certificate) {
    ns::Log("Can not read certificate from pub.der");
    return nullptr;
  }
  // The basic X.509 policy only: the key is what is wanted here, not a
  // verdict on the certificate.
  sec::Trust trust({*certificate}, std::nullopt);
  auto key = trust.copyPublicKey();
  if (!key) {
    ns::Log("SecTrustCopyPublicKey fail");
    return nullptr;
  }
  return std::make_shared<OstrandRSA>(std::move(*key));
}

// maxPlainLen_ reads the member publicKey_, not the moved-from parameter, so publicKey_ must stay
// declared first. A block of 12 bytes or less gives 0 instead of wrapping round.
OstrandRSA::OstrandRSA(sec::PublicKey publicKey)
    : publicKey_(std::move(publicKey)),
      maxPlainLen_(publicKey_.blockSize() > 12 ? publicKey_.blockSize() - 12 : 0) {}

std::optional<ns::Data> OstrandRSA::encryptWithData(const ns::Data& plain) const {
  // PKCS#1 v1.5 needs at least 11 bytes of the block for padding, so this limit leaves one to
  // spare.
  if (plain.size() > maxPlainLen_) {
    ns::Log("content(" + std::to_string(plain.size()) + ") is too long, must < " + std::to_string(maxPlainLen_));
    return std::nullopt;
  }
  auto cipher = sec::encryptPKCS1v15(publicKey_, sec::ByteView(plain));
  if (!cipher) {
    ns::Log("SecKeyEncrypt fail. Error Code: -1");
    return std::nullopt;
  }
  return cipher;
}

std::optional<ns::Data> OstrandRSA::encryptWithString(std::string_view text) const {
  return encryptWithData(ns::Data(text.begin(), text.end()));
}
