// The password change both generations send ("/auth1" "modifypassword"):
// both passwords RSA-encrypted under the package's key and written as Base64
// in one line, the body serialised once (pretty-printed, keys sorted), and
// "sign", the MD5 of exactly those bytes followed by the client signing
// constant, the package setting "clientSignKey". Nothing here logs a
// password.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

class OstrandRSA;

namespace PasswordChangeSignature {

// The key of the client signing constant in the package's "config".
inline constexpr const char* kClientSignKeySetting = "clientSignKey";

// The setting's text; nothing when it is missing or empty.
std::optional<std::string> clientSignKey();
// 32 lower-case hex digits of the MD5 of the text's bytes (up to a first NUL).
std::string md5(std::string_view text);

struct Signed {
  ns::Dictionary body;
  // The bytes "sign" covers, the ones to send.
  ns::Data bytes;
  std::string sign;
};

// From the message's "account", "oldpwd" and "newpwd" (texts, passwords in
// clear), with the message's members named in passedOn copied as they are.
// Every call encrypts anew. Nothing (and one log line) when a text is
// missing, a password cannot be encrypted (no key, too long) or the package
// has no signing constant.
std::optional<Signed> sign(const ns::Dictionary& message, const OstrandRSA* rsa,
                           const std::vector<std::string>& passedOn = {});

}  // namespace PasswordChangeSignature
