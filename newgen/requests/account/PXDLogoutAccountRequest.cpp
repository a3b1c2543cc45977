/*
 * Builds the sign-out request and holds the table that decides how its failures are treated.
 * sendRequestNativeSync takes the URL and body from beforeSend and returns the finished request
 * without sending it. A failure goes from checkDataException_withResponse_withError to the shared
 * table check, together with the table made here.
 */
#include "newgen/requests/account/PXDLogoutAccountRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "platform/uikit/Device.h"

kit::ClassTokenPtr PXDLogoutAccountRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDLogoutAccountRequest>("PXDLogoutAccountRequest");
  return token;
}

ns::Array PXDLogoutAccountRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  ns::Dictionary query{{"method", "logout"}};
  // The flow starts only while signed in; a missing id is left out rather
  // than sent as a made-up value.
  if (auto userID = manager->userID()) query.set("userid", *userID);
  // Tested separately from the user id, so either one can be absent without dropping the other.
  if (auto tokenID = manager->tokenID()) query.set("tokenid", *tokenID);
  return PXDKorpCall::pair(PXDKorpCall::urlString(*this, "/auth1", query), ns::Dictionary{{"ostype", 1}});
}

std::optional<ns::URLRequest> PXDLogoutAccountRequest::sendRequestNativeSync() {
  ns::Array parts = beforeSend();
  ns::Dictionary headers{{"X-Request-MAC", ui::Device::currentDevice().identifierForVendor()}};
  return PXDKorpCall::post(parts.at(0).stringValue(), parts.at(1).dictionary(), headers, kDefaultTimeout);
}

void PXDLogoutAccountRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

// Made on the first call and shared by later ones; the initialization of a local static is
// thread-safe, and the table is const afterwards.
std::shared_ptr<const ErrorTable> PXDLogoutAccountRequest::table() {
  using C = ErrorClass;
  static const std::shared_ptr<const ErrorTable> made = [] {
    // The session ends and the message is kept; nothing is raised or shown.
    ErrcodeRow disabled = ErrorTables::quietRow({401004}, TextSpec::fixed("账户已被禁用，请联系管理员"));
    // Besides keeping the message, this row names the sign-out to carry out. 401004 uses
    // InvalidDevice, while 401033 below uses LogoutWithoutClearCache.
    disabled.before = SignOutKind::InvalidDevice;
    ErrcodeRow clientRefused = ErrorTables::quietRow({401033}, TextSpec::fixed("管理员已禁止此类客户端登录"));
    clientRefused.before = SignOutKind::LogoutWithoutClearCache;
    ReactionRow quietFileRow = ErrorTables::nothing(C::KMRequestFileNotExistException);
    // Limits the silent reaction to requests with one of these three flags. The unconditional
    // alert for the same class, listed after it, covers the remaining requests.
    quietFileRow.when = ReactionCondition::requestFlagIn({"mutilDownload", "download", "open"});
    // Starts from the common account table, takes out three of its codes and adds this request's
    // own rows and reactions, so a change to the account table reaches sign-out as well.
    ErrorTable t = ErrorTables::account()
                       ->withoutCodes({401012, 401013, 401017})
                       .withRows({disabled, clientRefused,
                                  ErrorTables::quietRow({401031, 404027}, TextSpec::serverMessage())})
                       .withReactions({
                           ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException,
                                              TextSpec::fixed("用户名或密码不正确")),
                           quietFileRow,
                           ErrorTables::alert(C::KMRequestFileNotExistException),
                           ErrorTables::nothing(C::KMConnectionFailedException),
                           ErrorTables::nothing(C::KMRequestServerInternalErrorException),
                       })
                       .named("logoutAccount");
    // Has to be set before the next statement, which moves the table into a const object. Nothing
    // else in this class takes the request off the live list.
    t.removesRequestFromLiveList = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return made;
}
