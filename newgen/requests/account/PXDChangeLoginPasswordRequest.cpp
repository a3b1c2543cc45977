#include "newgen/requests/account/PXDChangeLoginPasswordRequest.h"

#include "common/helpers/OstrandRSA.h"
#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/request/PasswordChangeSignature.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDLockOutFollowUp.h"
#include "newgen/store/PXDData.h"
#include "platform/security/Digest.h"

namespace {

using C = ErrorClass;

// The minimum a strong password has when the stored configuration does not
// say (the rule the server states by default).
constexpr const char* kDefaultStrongLength = "10";

constexpr const char* kStrongPasswordText =
    "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围%@~100个字符，请重新输入。";
constexpr const char* kLockedText = "您输入旧密码错误次数超过限制，账号已被锁定，%@内无法登录，请稍后重试。";

ErrcodeRow fixedRow(std::int64_t code, ErrorClass raised, std::string text, std::vector<std::string> arguments = {}) {
  return ErrorTables::row({code}, raised, TextSpec::fixed(std::move(text), std::move(arguments)));
}

}  // namespace

PXDChangeLoginPasswordRequest::PXDChangeLoginPasswordRequest(ns::Dictionary acountMsgDic)
    : acountMsgDic_(std::move(acountMsgDic)), rsa_(OstrandRSA::init()) {}

std::shared_ptr<PXDChangeLoginPasswordRequest> PXDChangeLoginPasswordRequest::initWithAccountMessage(
    ns::Dictionary acountMsgDic) {
  return std::make_shared<PXDChangeLoginPasswordRequest>(std::move(acountMsgDic));
}

kit::ClassTokenPtr PXDChangeLoginPasswordRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDChangeLoginPasswordRequest>("PXDChangeLoginPasswordRequest");
  return token;
}

ns::Dictionary PXDChangeLoginPasswordRequest::acountMsgDic() const { return acountMsgDic_; }

void PXDChangeLoginPasswordRequest::setAcountMsgDic(ns::Dictionary message) { acountMsgDic_ = std::move(message); }

std::optional<std::string> PXDChangeLoginPasswordRequest::clientSignKey() {
  return PasswordChangeSignature::clientSignKey();
}

std::optional<ns::Array> PXDChangeLoginPasswordRequest::beforeSend() {
  signedBody_.reset();
  auto signed_ = PasswordChangeSignature::sign(acountMsgDic_, rsa_.get(), {"vcodeinfo"});
  if (!signed_) return std::nullopt;
  ns::Dictionary query{{"method", "modifypassword"}, {"sign", signed_->sign}};
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(PXDRequestManager::sharedManager()->sPortKORP()), query,
      true);
  signedBody_ = std::move(signed_->bytes);
  return ns::Array{ns::Value(url), ns::Value(std::move(signed_->body))};
}

std::optional<ns::URLRequest> PXDChangeLoginPasswordRequest::sendRequestNativeSync() {
  auto pair = beforeSend();
  if (!pair || !signedBody_) return std::nullopt;
  return requestWithRequestString_isPOST_headFields_body((*pair)[0].stringValue(), 0, std::nullopt, signedBody_);
}

std::string PXDChangeLoginPasswordRequest::md5(std::string_view text) { return PasswordChangeSignature::md5(text); }

std::string PXDChangeLoginPasswordRequest::md5String(std::string_view text) { return md5(text); }

std::string PXDChangeLoginPasswordRequest::md5StringNB(std::string_view text) {
  ns::Data digest = sec::md5(text.substr(0, text.find('\0')));
  for (std::size_t i = 1; i < digest.size(); ++i) digest[i] ^= digest[0];
  return sec::hexString(sec::ByteView(digest.data(), digest.size()));
}

std::shared_ptr<const ErrorTable> PXDChangeLoginPasswordRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = [] {
    // Signed out, the expired session tells nothing and keeps the server's text.
    ErrcodeRow expired = *ErrorTables::base()->rowForCode(401001, false, false);
    expired.textOnlyWhenRaised = true;
    ErrorTable t = ErrorTables::base()
                       ->withRows({
                           expired,
                           fixedRow(401015, C::KMChangeNewPasswordException, kStrongPasswordText,
                                    {"strong_pwd_length"}),
                           ErrorTables::row({401020},
                                            C::KMRequestOldPasswordErrorExceedsSpecifiedNumberOfTimesException,
                                            TextSpec::composed([](const TextInputs& in) {
                                              return fillTextPlaceholders(in.localize(kLockedText),
                                                                          {ErrorTables::remainLockTimeText(in, true)});
                                            })),
                           fixedRow(401026, C::KMRequestCannotModifiedPwdForControlException,
                                    "您没有权限修改密码，请联系管理员"),
                           fixedRow(401035, C::KMRequestNewPasswordCannotBeTheInitialPasswordException,
                                    "您输入的新密码不能为初始密码，请重新输入"),
                           fixedRow(401037, C::KMRequestLoginInfoException, "请输入验证码"),
                           fixedRow(401038, C::KMRequestLoginInfoException, "验证码已过期，请重新输入"),
                           fixedRow(401039, C::KMRequestLoginInfoException, "验证码不正确，请重新输入"),
                       })
                       .withReactions({
                           ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException,
                                              TextSpec::fixed("账号或密码不正确")),
                           ErrorTables::alert(C::KMRequestOldPasswordErrorExceedsSpecifiedNumberOfTimesException),
                           ErrorTables::alert(C::KMRequestCannotModifiedPwdForControlException),
                           ErrorTables::alert(C::KMRequestNewPasswordCannotBeTheInitialPasswordException),
                       })
                       .named("PXDChangeLoginPasswordRequest");
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}

void PXDChangeLoginPasswordRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  PXDRequestTableCheck::Context context;
  // Only the one placeholder after the range takes the stored minimum.
  std::string strongLength = kDefaultStrongLength;
  if (auto config = PXDData::sharedInstance()->serverConfigDic()) {
    const ns::Value& length = config->get("strong_pwd_length");
    if (!length.isNilOrNull() && !length.stringValue().empty()) strongLength = length.stringValue();
  }
  context.arguments.set("strong_pwd_length", strongLength);
  // "好" of the locked account's alert leads on.
  if (PXDRequestTableCheck::errcodeOf(data) == 401020)
    context.performer = PXDLockOutFollowUp::performerFollowingAlertWith(PXDRequestTableCheck::performer());
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
}
