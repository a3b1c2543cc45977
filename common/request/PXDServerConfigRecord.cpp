#include "common/request/PXDServerConfigRecord.h"

#include "common/helpers/PXUtility.h"
#include "common/store/PlayAddress.h"

namespace PXDServerConfigRecord {

namespace {

const ns::Value* presentValue(const Config& config, std::string_view key) {
  if (!config) return nullptr;
  const ns::Value* value = config->find(key);
  return value && !value->isNilOrNull() ? value : nullptr;
}

std::optional<ns::Dictionary> object(const Config& config, std::string_view key) {
  const ns::Value* value = presentValue(config, key);
  if (!value || !value->isDictionary()) return std::nullopt;
  return value->dictionary();
}

std::optional<bool> isOne(const Config& config, std::string_view key) {
  const ns::Value* value = presentValue(config, key);
  if (!value) return std::nullopt;
  return value->integerValue() == 1;
}

bool atLeast(const std::optional<std::string>& version, const char* than) {
  return PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(version, std::string(than));
}

}  // namespace

std::optional<std::string> serverVersion(const Config& config) {
  const ns::Value* value = presentValue(config, "server_version");
  if (!value || !value->isString()) return std::nullopt;
  return value->string();
}

bool selectsNewGeneration(const std::optional<std::string>& version) { return PXUtility::isNewGenerationVersion(version); }

std::int64_t numericVersion(const std::string& version) { return PXUtility::numericServerVersion(version); }

bool speaksNewOpenProtocol(const std::optional<std::string>& version) { return atLeast(version, kNewOpenProtocolVersion); }

bool isNewServer(const std::optional<std::string>& version) { return atLeast(version, kNewServerVersion); }

bool playsWithHttpsFlag(const std::optional<std::string>& version) {
  return atLeast(version, PlayAddress::kLastStreamingHostVersion);
}

std::optional<ns::Dictionary> thirdAuth(const Config& config) { return object(config, "thirdauth"); }

std::optional<std::string> thirdAuthID(const Config& config) {
  const Config auth = thirdAuth(config);
  const ns::Value* id = presentValue(auth, "id");
  if (!id || !(id->isString() || id->isNumber())) return std::nullopt;
  std::string text = id->stringValue();
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<ns::Dictionary> offeredThirdLoginConfig(const Config& config) {
  const Config settings = object(thirdAuth(config), "config");
  const ns::Value* hide = presentValue(settings, "hideThirdLogin");
  if (!hide || hide->boolValue()) return std::nullopt;
  return settings;
}

std::optional<std::string> thirdLoginButtonTitle(const Config& config) {
  const Config settings = offeredThirdLoginConfig(config);
  const ns::Value* title = presentValue(settings, "loginButtonText");
  if (!title || !title->isString() || title->string().empty()) return std::nullopt;
  return title->string();
}

ImageCode imageCode(const Config& config) {
  const Config settings = object(config, "vcode_login_config");
  const ns::Value* enabled = presentValue(settings, "isenable");
  if (!enabled || !enabled->boolValue()) return ImageCode::Off;
  const ns::Value* count = presentValue(settings, "passwderrcnt");
  return count && count->integerValue() > 0 ? ImageCode::AfterErrors : ImageCode::AtOnce;
}

DualFactorMethods dualFactorMethods(const Config& config) {
  const Config status = object(config, "dualfactor_auth_server_status");
  auto flag = [&](std::string_view key) -> std::optional<bool> {
    const ns::Value* value = presentValue(status, key);
    if (!value) return std::nullopt;
    return value->boolValue();
  };
  return {flag("auth_by_sms"), flag("auth_by_email"), flag("auth_by_OTP"), flag("auth_by_Ukey")};
}

std::optional<bool> showsForgottenPassword(const Config& config) {
  const Config status = object(config, "vcode_server_status");
  if (!status) return std::nullopt;
  for (const auto& [key, value] : *status) {
    (void)key;
    if (value.isNumber() && value.integerValue() == 1) return true;
  }
  return false;
}

std::optional<std::int64_t> strongPasswordLength(const Config& config) {
  const ns::Value* value = presentValue(config, "strong_pwd_length");
  if (!value || !(value->isNumber() || value->isString())) return std::nullopt;
  return value->integerValue();
}

std::optional<bool> secretMode(const Config& config) { return isOne(config, "enable_secret_mode"); }

std::optional<bool> docComment(const Config& config) { return isOne(config, "enable_doc_comment"); }

bool spreadsheetApp(const Config& config) { return isOne(object(config, "extapp"), "enable_dirozorododu").value_or(false); }

std::optional<ns::Dictionary> classificationLevels(const Config& config) { return object(config, "csf_level_enum"); }

bool outlinkWatermark(const Config& config) {
  const ns::Value* value = presentValue(config, "enable_outlink_watermark");
  return value && value->boolValue();
}

bool objectStorageHttps(const Config& config) {
  const ns::Value* value = presentValue(config, "https");
  return value && value->boolValue();
}

}  // namespace PXDServerConfigRecord
