/*
 * Fetches a fresh image code without blocking and turns the answer's text into a picture.
 * beforeSend puts the request on the live list and supplies URL and body, the send hands them to
 * AnswerSend, and the callback takes the request off the list before the caller gets the answer.
 * Failures are judged against one error table shared by all objects. The caller can pass the
 * answer on to vcodeImage.
 */
#include "newgen/requests/account/PXDGetVcodeRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerSend.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/request/AfterSend.h"
#include "platform/foundation/Base64.h"
#include "platform/uikit/Image.h"

namespace {

using C = ErrorClass;

}  // namespace

kit::ClassTokenPtr PXDGetVcodeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetVcodeRequest>("PXDGetVcodeRequest");
  return token;
}

std::string PXDGetVcodeRequest::uuid() const {
  std::lock_guard lock(uuidMutex_);
  return uuid_;
}

// A change after beforeSend no longer reaches the body, which already holds its own copy.
void PXDGetVcodeRequest::setUuid(std::string uuid) {
  std::lock_guard lock(uuidMutex_);
  uuid_ = std::move(uuid);
}

// Not a plain getter: a caller who wants just the URL still registers the request, which then
// stays listed until afterSend or the send's callback removes it.
ns::Array PXDGetVcodeRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(PXDRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "getvcode"}}, true);
  return ns::Array{ns::Value(url), ns::Value(ns::Dictionary{{"uuid", uuid()}})};
}

void PXDGetVcodeRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  ns::Array pair = beforeSend();
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      pair[0].stringValue(), 0, std::nullopt, bodyDataWithJsonParams(pair[1].dictionary()));
  request.setTimeoutInterval(kTimeout);
  auto self = shared_from_this();
  // The false asks for the completion off the main queue, so a caller that touches the interface
  // has to switch over itself. The callback holds self, which keeps the request alive until it has
  // been removed from the list.
  AnswerSend::sendForAnswer(self, request, false, PXDTransferAnswers::table().row(TransferAnswers::kImageCode),
                            [self, completion = std::move(completion)](std::optional<ns::Value> answer) {
                              // The exchange is over: nothing is left to cancel.
                              PXDRequestManager::sharedManager()->removeRequest(self.get());
                              if (completion) completion(std::move(answer));
                            });
}

// The asynchronous send does not use this; it hands on an answer with "errcode" as it came, where
// this raises.
std::optional<ns::Value> PXDGetVcodeRequest::afterSend(const std::optional<ns::Data>& data) {
  return readAnswerOrRaiseProductionError(*this, data);
}

std::shared_ptr<const ErrorTable> PXDGetVcodeRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = [] {
    ErrcodeRow expired =
        ErrorTables::row({401001}, C::KMRequestLoginInfoException, TextSpec::fixed("账户已失效或过期,请重新登录"));
    // Signed out, 401001 raises nothing by this row, since there is no session that could have
    // expired.
    expired.rule = RaiseRule::WhileSignedIn;
    ErrcodeRow disabledDevice = ErrorTables::row({401009}, C::KMRequestDeviceInfoException,
                                                 TextSpec::fixed("登录失败，本设备已被当前账号禁用"));
    // This row also sets where its message comes from and which sign-out goes first. All of it
    // must be filled in before withRows, because the braces there copy the row and later changes
    // would not arrive.
    disabledDevice.field = MessageField::DeviceMessage;
    disabledDevice.before = SignOutKind::InvalidDevice;
    ErrorTable t =
        ErrorTables::base()
            ->withRows({
                expired,
                disabledDevice,
                ErrorTables::row({401020}, C::KMRequestLoginInfoException, TextSpec::composed([](const TextInputs& in) {
                                   // Composed instead of fixed because the remaining lock time
                                   // that replaces %@ is known only when the failure occurs.
                                   // PXDKorpCall::lockedAccountText passes false where this passes
                                   // true, so the two texts are not interchangeable.
                                   return fillTextPlaceholders(in.localize("账号已被锁定，锁定后的%@内无法登录，请稍后重试"),
                                                               {ErrorTables::remainLockTimeText(in, true)});
                                 })),
                ErrorTables::row({401033}, C::KMRequestAdminHasDisabledTheClientLogin,
                                 TextSpec::fixed("管理员已禁止此类客户端登录")),
            })
            // The password notices are plain alerts here, without the offer.
            .withoutReactions({C::KMRequestLoginNoticeChangeInitPasswordException,
                               C::KMRequestLoginNoticeChangeInvalidPasswordException,
                               C::KMRequestLoginNoticeChangeNoSecurityPasswordException})
            .withReactions({
                ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException,
                                   TextSpec::fixed("账号或密码不正确")),
                ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                                   TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员")),
                ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed("您受到IP网段限制，无法登录，\n请联系管理员")),
                ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
            })
            .named("PXDGetVcodeRequest");
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}

// Needs no look at the sign-in state, unlike the account message request: the rule in the 401001
// row covers it, so one table is enough.
void PXDGetVcodeRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                  const ns::URLResponsePtr& response,
                                                                  const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}

std::shared_ptr<ui::Image> PXDGetVcodeRequest::vcodeImage(const std::optional<ns::Value>& answer) {
  if (!answer || !answer->isDictionary()) return nullptr;
  const ns::Value& text = answer->dictionary().get("vcode");
  // An answer that carries only "errcode" ends here, as it has no "vcode" text.
  if (!text.isString()) return nullptr;
  // Skipping foreign characters lets text with spaces or line breaks through: "AQ I=" reads as
  // "AQI=" and gives the bytes 1 and 2. Text with nothing usable may decode to zero bytes, hence
  // the test for empty below.
  auto bytes = ns::base64DecodedData(text.stringValue(), ns::Base64DecodingIgnoreUnknownCharacters);
  if (!bytes || bytes->empty()) return nullptr;
  return ui::Image::imageWithData(*bytes);
}
