#include "newgen/requests/account/PXDRefreshTokenRequest.h"

#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"

namespace {

using C = ErrorClass;

const ns::Dictionary& refreshParams() {
  static const ns::Dictionary params{{"method", "refreshtoken"}};
  return params;
}

std::string refreshPath() { return PXDBaseRequest::openapiVersion() + "/auth1"; }

ns::Dictionary refreshBody(const std::string& userID, const std::string& tokenID) {
  return ns::Dictionary{{"tokenid", tokenID}, {"expirestype", 2}, {"userid", userID}};
}

bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

ErrcodeRow refreshRow(std::vector<std::int64_t> codes, ErrorClass raised, const char* text) {
  return ErrorTables::row(std::move(codes), raised, TextSpec::fixed(text));
}

ErrcodeRow before(ErrcodeRow row, SignOutKind kind) {
  row.before = kind;
  return row;
}

ErrcodeRow deviceRow(std::int64_t code, const char* text, SignOutKind kind) {
  ErrcodeRow row = before(refreshRow({code}, C::KMRequestDeviceInfoException, text), kind);
  row.field = MessageField::DeviceMessage;
  return row;
}

ReactionRow signingOut(ReactionRow row) {
  row.signOut = SignOutKind::LogoutWithoutClearCache;
  return row;
}

// The sign-in frame with the refresh's own codes and handlers: every network
// failure and every class without a handler of its own ends silently.
// 401033 signs out and tells only while a user is signed in.
ErrorTable makeRefreshTable(bool signedIn) {
  ErrcodeRow expired = ErrorTables::quietRow({401001}, TextSpec::serverMessage());
  expired.before = SignOutKind::IPDisabled;
  ErrcodeRow adminDisabled =
      signedIn ? before(refreshRow({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录"),
                        SignOutKind::LogoutWithoutClearCache)
               : ErrorTables::quietRow({401033}, TextSpec::serverMessage());
  auto row = [](std::vector<std::int64_t> codes, ErrorClass raised) { return ErrorTables::row(std::move(codes), raised); };

  ErrorTable t = ErrorTables::signInFrame()->named(signedIn ? "refreshToken" : "refreshToken+signedOut");
  t.rows = {
      expired,
      row({401003}, C::KMRequestLoginInvalidAccountPasswordException),
      before(refreshRow({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员"), SignOutKind::InvalidDevice),
      refreshRow({401006}, C::KMRequestLoginInfoException, "账号或密码不正确"),
      deviceRow(401009, "本设备已被当前账号禁用，将退出登录", SignOutKind::InvalidDevice),
      deviceRow(401010, "远程擦除数据成功，请重新登录", SignOutKind::InvalidDeviceErase),
      row({401011}, C::KMRequestLoginAccountOnlyBoundedDevice),
      row({401012}, C::KMRequestLoginNoticeChangeInvalidPasswordException),
      row({401013}, C::KMRequestLoginNoticeChangeNoSecurityPasswordException),
      row({401014, 401015}, C::KMChangeNewPasswordException),
      row({401017}, C::KMRequestLoginNoticeChangeInitPasswordException),
      refreshRow({401020}, C::KMRequestLoginInfoException, "账户已被锁定，锁定后的一小时内无法登录，请稍后重试"),
      row({401031}, C::KMRequestIPDisabled),
      adminDisabled,
      refreshRow({401036}, C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录"),
      before(ErrorTables::row({401051}, C::KMRequestLoginInfoException,
                              TextSpec::fixedByOldStore("管理员已关闭身份证号登录，请重新登录")),
             SignOutKind::IPDisabled),
      row({403047}, C::KMRequestLoginInfoException),
      row({403171}, C::KMRequestServerAccountHaveFrozenException),
      row({403172}, C::KMRequestServerFileCreatorHaveFrozenException),
      row({404006}, C::KMRequestFileNotExistException),
      refreshRow({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      refreshRow({500001}, C::KMRequestServerInternalErrorException, "无法连接服务器"),
  };
  t.reactions = {
      ErrorTables::alert(C::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      ErrorTables::alert(C::KMRequestLoginInfoException),
      ErrorTables::alert(C::KMRequestAdminHasDisabledTheClientLogin),
      signingOut(ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed("您受到IP网段限制，无法继续登录，\n请联系管理员"))),
      signingOut(ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException)),
      signingOut(ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                                    TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员"))),
      signingOut(ErrorTables::alert(C::KMRequestNetWorkChangedLoginAgainException)),
      ErrorTables::notice(C::KMRequestServerInternalErrorException),
  };
  t.otherException = ErrorTables::nothing(C::KMRequestOtherException);
  t.otherException.caught.reset();
  return t;
}

std::shared_ptr<const ErrorTable> refreshTable(bool signedIn) {
  static const std::shared_ptr<const ErrorTable> tables[2] = {
      std::make_shared<const ErrorTable>(makeRefreshTable(false)),
      std::make_shared<const ErrorTable>(makeRefreshTable(true)),
  };
  return tables[signedIn ? 1 : 0];
}

}  // namespace

kit::ClassTokenPtr PXDRefreshTokenRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRefreshTokenRequest>("PXDRefreshTokenRequest");
  return token;
}

bool PXDRefreshTokenRequest::refreshWhileSignedIn() {
  if (!PXDData::sharedInstance()->sFlagIsLogin()) return false;
  auto manager = PXDRequestManager::sharedManager();
  if (!present(manager->userID()) || !present(manager->tokenID())) return false;
  std::make_shared<PXDRefreshTokenRequest>()->sendRequestNativeSync();
  return true;
}

ns::Array PXDRefreshTokenRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      refreshPath(), static_cast<std::int64_t>(manager->sPortKORP()), refreshParams(), false);
  return ns::Array{ns::Value(url),
                   ns::Value(refreshBody(manager->userID().value_or(""), manager->tokenID().value_or("")))};
}

ns::URLRequest PXDRefreshTokenRequest::buildRequest(const std::string& url, const ns::Dictionary& body) const {
  return requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, bodyDataWithJsonParams(body));
}

std::optional<ns::URLRequest> PXDRefreshTokenRequest::sendRequestNativeSync() {
  auto manager = PXDRequestManager::sharedManager();
  if (!present(manager->userID()) || !present(manager->tokenID())) {
    ns::Log("no token refresh without a user and a token");
    return std::nullopt;
  }
  ns::Array built = beforeSend();
  ns::URLRequest request = buildRequest(built.at(0).stringValue(), built.at(1).dictionary());
  auto self = std::static_pointer_cast<PXDRefreshTokenRequest>(shared_from_this());
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(), nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!isRefreshed({data, response, error})) self->checkDataException_withResponse_withError(data, response, error);
        PXDRequestManager::sharedManager()->removeRequest(self.get());
      });
  setSession(session);
  setTask(task);
  task->resume();
  return std::nullopt;
}

ns::URLRequest PXDRefreshTokenRequest::getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
    const std::string& userID, const std::string& tokenID, const std::string& ip, std::int64_t port, bool useHttps) {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url =
      requestStringWithRequestMethod_port_params_ip_useHttps_isNew(refreshPath(), port, refreshParams(), ip, useHttps, false);
  return buildRequest(url, refreshBody(userID, tokenID));
}

void PXDRefreshTokenRequest::runHandOverCheck(const ns::URLRequest& request,
                                              std::function<void(bool tokenValid)> completion) {
  auto self = std::static_pointer_cast<PXDRefreshTokenRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::nullopt, std::nullopt,
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        PXDRequestOutcome outcome{data, response, error};
        const bool refreshed = isRefreshed(outcome);
        if (!refreshed) self->checkDataException_withResponse_withError(data, response, error);
        // A 200 without a body at all is no proof of the token: the attempt
        // ends, nothing told.
        if (completion) completion(refreshed && TransferAnswers::hasBody(outcome));
      });
}

bool PXDRefreshTokenRequest::isRefreshed(const PXDRequestOutcome& outcome) {
  return TransferAnswers::judge(PXDTransferAnswers::table(), TransferAnswers::kTokenRefresh, outcome) ==
         TransferAnswers::Verdict::Success;
}

void PXDRefreshTokenRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, refreshTable(PXDRequestTableCheck::performer()->sFlagIsLogin()), data, response,
                              error);
}
