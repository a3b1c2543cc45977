#include "newgen/requests/account/PXDGetExtAppInfoRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace {

using C = ErrorClass;

ErrcodeRow extAppRow(std::int64_t code, ErrorClass raised, const char* text,
                    std::optional<SignOutKind> before = std::nullopt) {
  ErrcodeRow r = ErrorTables::row({code}, raised, TextSpec::fixed(text));
  r.before = before;
  return r;
}

ReactionRow withSignOut(ReactionRow r) {
  r.signOut = SignOutKind::LogoutWithoutClearCache;
  return r;
}

constexpr const char* kJumpFailedText = "跳转失败";

// The sign-in frame with the outside-app rows: no "errmsg" is read, a
// missing "errcode" takes the transport error's code (silent for none or
// 0), and every code without a row says the jump failed.
ErrorTable makeExtAppTable() {
  ErrorTable t = ErrorTables::signInFrame()->named("getextappinfo");
  t.reading = AnswerReading::Upload;
  t.storesServerMessage = false;

  ErrcodeRow expired = extAppRow(401001, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                                SignOutKind::IPDisabled);
  expired.rule = RaiseRule::WhileSignedIn;
  expired.textOnlyWhenRaised = true;
  ErrcodeRow disabledDevice = extAppRow(401009, C::KMRequestDeviceInfoException, "本设备已被当前账号禁用，将退出登录",
                                       SignOutKind::InvalidDevice);
  disabledDevice.field = MessageField::DeviceMessage;
  ErrcodeRow erased = extAppRow(401010, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录",
                               SignOutKind::InvalidDeviceErase);
  erased.field = MessageField::DeviceMessage;
  ErrcodeRow idCardSignIn = extAppRow(401051, C::KMRequestLoginInfoException, "", SignOutKind::IPDisabled);
  idCardSignIn.message = TextSpec::fixedByOldStore("管理员已关闭身份证号登录，请重新登录");

  t.rows = {
      expired,
      extAppRow(401004, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员", SignOutKind::InvalidDevice),
      disabledDevice,
      erased,
      // These two raise with the request's own (empty) message, which their
      // handlers do not show.
      ErrorTables::row({401011}, C::KMRequestLoginAccountOnlyBoundedDevice, TextSpec::none()),
      ErrorTables::row({401031}, C::KMRequestIPDisabled, TextSpec::none()),
      extAppRow(401033, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录",
               SignOutKind::LogoutWithoutClearCache),
      idCardSignIn,
      extAppRow(403171, C::KMRequestServerAccountHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      extAppRow(403172, C::KMRequestServerFileCreatorHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      extAppRow(404027, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      extAppRow(500001, C::KMRequestServerInternalErrorException, "无法连接服务器"),
  };
  t.otherCodes = ErrorTables::row({}, C::KMRequestLoginInfoException, TextSpec::fixed(kJumpFailedText));
  t.otherCodes.field = MessageField::ReasonOnly;

  return t.withReactions({
      ErrorTables::notice(C::KMRequestServerAccountHaveFrozenException),
      ErrorTables::notice(C::KMRequestServerFileCreatorHaveFrozenException),
      withSignOut(ErrorTables::alert(C::KMRequestIPDisabled,
                                     TextSpec::fixed("您受到IP网段限制，无法继续登录，\n请联系管理员"))),
      withSignOut(ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException, TextSpec::reason(true))),
      withSignOut(ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                                     TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员"))),
      ErrorTables::alert(C::KMRequestLoginInfoException, TextSpec::reason(), "提示", "确定"),
  });
}

std::shared_ptr<const ErrorTable> extAppTable() {
  static const auto table = std::make_shared<const ErrorTable>(makeExtAppTable());
  return table;
}

}  // namespace

std::shared_ptr<PXDGetExtAppInfoRequest> PXDGetExtAppInfoRequest::initWithPort_withType(std::uint64_t port,
                                                                                        const std::string& type) {
  (void)port;
  (void)type;
  return std::make_shared<PXDGetExtAppInfoRequest>();
}

kit::ClassTokenPtr PXDGetExtAppInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetExtAppInfoRequest>("PXDGetExtAppInfoRequest");
  return token;
}

ns::Array PXDGetExtAppInfoRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  ns::Dictionary query{{"method", "getextappinfo"},
                       {"userid", manager->userID().value_or("")},
                       {"tokenid", manager->tokenID().value_or("")}};
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(manager->sPortKORP()), query, true);
  return ns::Array{ns::Value(url), ns::Value(body())};
}

std::optional<ns::URLRequest> PXDGetExtAppInfoRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                         bodyDataWithJsonParams(built.at(1).dictionary()));
}

void PXDGetExtAppInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  auto table = extAppTable();
  const long code = error ? error->code() : 0;
  // A transport error stands in for a missing "errcode"; its code never has
  // a row, so the jump failed.
  if (!PXDRequestTableCheck::errcodeOf(data) && code != 0 && !table->rowForCode(code, false, true)) {
    ErrorAnswer answer;
    answer.data = data;
    answer.error = error;
    answer.requestKinds = {className(), "PXDBaseRequest"};
    answer.strDeviceMsg = strDeviceMsg();
    ErrorChecker checker(table, PXDRequestTableCheck::performer());
    const std::string name = ErrorMapping::localizerFor(StoreGeneration::New)(table->errorName);
    const std::string reason = ErrorMapping::localizerFor(StoreGeneration::New)(kJumpFailedText);
    checker.handle(KMRequestLoginInfoException(name, reason), answer);
    return;
  }
  PXDRequestTableCheck::check(*this, table, data, response, error);
}

void PXDGetExtAppInfoRequest::startWithCompletion(std::function<void()> finished) {
  auto built = sendRequestNativeSync();
  setGetExtAppInfoDataTask(useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt, runCompletion(shared_from_this(), StoreGeneration::New,
                                                       PXDTransferAnswers::table().row(TransferAnswers::kOutsideApp),
                                                       std::move(finished))));
}
