// The server's configuration record (the answer of "getconfig") as its
// readers see it, and the tests on its "server_version". Every key is
// optional: each reader says what a missing (or null) key means. Switches
// read their value as a number (a text of digits counts); objects and texts
// of another type read as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace PXDServerConfigRecord {

using Config = std::optional<ns::Dictionary>;

// ---- "server_version" and the tests on it (a version compares as "at
// least" another one when PXDData's comparison answers YES, equal included)
inline constexpr const char* kNewOpenProtocolVersion = "5.0.13-20170518-5877";
// From this version on the client-update check runs and queries drop "userid".
inline constexpr const char* kNewServerVersion = "6.0.7";

// The text; nothing when missing or not a text.
std::optional<std::string> serverVersion(const Config& config);
// The client generation: new when the first character without "." is a
// digit of 6 or more; missing, empty or anything else is the old one.
bool selectsNewGeneration(const std::optional<std::string>& version);
// The text without "." and "-", as a number.
std::int64_t numericVersion(const std::string& version);
// At least "5.0.13-20170518-5877": links speak the newer protocol.
bool speaksNewOpenProtocol(const std::optional<std::string>& version);
// At least "6.0.7".
bool isNewServer(const std::optional<std::string>& version);
// At least "5.0.12-20170413-5571": online video uses the play address with
// "usehttps".
bool playsWithHttpsFlag(const std::optional<std::string>& version);

// ---- outside-party sign-in
// "thirdauth": handed whole to the sign-in screen; nothing when missing.
std::optional<ns::Dictionary> thirdAuth(const Config& config);
// "thirdauth"."id"; nothing when missing or empty.
std::optional<std::string> thirdAuthID(const Config& config);
// "thirdauth"."config" when the button is offered ("hideThirdLogin" present
// and false); nothing otherwise.
std::optional<ns::Dictionary> offeredThirdLoginConfig(const Config& config);
// Its "loginButtonText" when present and not empty (else the default title).
std::optional<std::string> thirdLoginButtonTitle(const Config& config);

// ---- sign-in and password-change switches
enum class ImageCode {
  Off,          // "isenable" false, or no "vcode_login_config"
  AtOnce,       // "isenable" true and "passwderrcnt" 0
  AfterErrors,  // "isenable" true and "passwderrcnt" above 0
};
ImageCode imageCode(const Config& config);
// "dualfactor_auth_server_status": each nothing when missing (the choice
// keeps its value).
struct DualFactorMethods {
  std::optional<bool> sms, email, otp, ukey;
};
DualFactorMethods dualFactorMethods(const Config& config);
// "vcode_server_status": shown when any value is 1; nothing when missing
// (the control keeps its state).
std::optional<bool> showsForgottenPassword(const Config& config);
// "strong_pwd_length"; nothing when missing.
std::optional<std::int64_t> strongPasswordLength(const Config& config);

// ---- session switches (nothing: the flag is left as it was)
// "enable_secret_mode" = 1.
std::optional<bool> secretMode(const Config& config);
// "enable_doc_comment" = 1.
std::optional<bool> docComment(const Config& config);
// "extapp"."enable_dirozorododu" = 1; missing: NO.
bool spreadsheetApp(const Config& config);
// "csf_level_enum"; nothing when missing (not stored).
std::optional<ns::Dictionary> classificationLevels(const Config& config);
// "enable_outlink_watermark"; missing: NO.
bool outlinkWatermark(const Config& config);
// "https" (the object storage); missing: NO.
bool objectStorageHttps(const Config& config);

}  // namespace PXDServerConfigRecord
