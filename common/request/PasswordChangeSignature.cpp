#include "common/request/PasswordChangeSignature.h"

#include "common/helpers/OstrandRSA.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/RequestQuery.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/security/Digest.h"

namespace PasswordChangeSignature {

namespace {

std::optional<std::string> messageText(const ns::Dictionary& message, const char* key) {
  const ns::Value& v = message.get(key);
  if (!v.isString()) return std::nullopt;
  return v.stringValue();
}

// A password as the server reads it: RSA, then Base64 without line breaks.
std::optional<std::string> encrypted(const OstrandRSA* rsa, const std::string& password) {
  if (!rsa) return std::nullopt;
  auto cipher = rsa->encryptWithString(password);
  if (!cipher) return std::nullopt;
  return ns::base64EncodedString(*cipher, ns::Base64EncodingEndLineWithLineFeed);
}

}  // namespace

std::optional<std::string> clientSignKey() {
  ns::Value key = packageConfigValue(kClientSignKeySetting);
  if (!key.isString() || key.stringValue().empty()) return std::nullopt;
  return key.stringValue();
}

std::string md5(std::string_view text) { return sec::md5Hex(text.substr(0, text.find('\0'))); }

std::optional<Signed> sign(const ns::Dictionary& message, const OstrandRSA* rsa,
                           const std::vector<std::string>& passedOn) {
  auto account = messageText(message, "account");
  auto oldPassword = messageText(message, "oldpwd");
  auto newPassword = messageText(message, "newpwd");
  if (!account || !oldPassword || !newPassword) {
    ns::Log("password change not built: the account message is incomplete");
    return std::nullopt;
  }
  auto oldCipher = encrypted(rsa, *oldPassword);
  auto newCipher = encrypted(rsa, *newPassword);
  if (!oldCipher || !newCipher) {
    ns::Log("password change not built: a password cannot be encrypted");
    return std::nullopt;
  }
  auto signKey = clientSignKey();
  if (!signKey) {
    ns::Log("password change not built: the package has no client signing constant");
    return std::nullopt;
  }

  ns::Dictionary body{{"account", *account}, {"newpwd", *newCipher}, {"oldpwd", *oldCipher}};
  for (const std::string& key : passedOn)
    if (message.contains(key)) body.set(key, message.get(key));
  auto bytes = requestJSONBody(body);
  if (!bytes) return std::nullopt;
  std::string signingText(bytes->begin(), bytes->end());
  signingText += *signKey;
  return Signed{std::move(body), std::move(*bytes), md5(signingText)};
}

}  // namespace PasswordChangeSignature
