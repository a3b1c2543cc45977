/*
 * Queries one user's record and turns the finished exchange into a dictionary, waiting for it or
 * not. The query carries either the request manager's ids or the object's own, depending on the
 * form called. All sending forms meet in readingOf, which hands the outcome, the data store and
 * the reporting choice to the shared record reader. A reported failure comes back through
 * checkDataException_withResponse_withError, which picks one of four prebuilt error tables. The
 * ids and isNeedNotice_ are shared between threads under fieldsMutex_.
 */
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "common/request/AfterSend.h"
#include "common/request/UserRecordAnswer.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"

namespace {

using C = ErrorClass;

constexpr const char* kPreventViewType = "transparent";

// An absent id leaves its field out, while a present but empty one is still put into the query.
// With userid "7" and no token the dictionary is method=get, userid=7.
std::string urlFor(const PXDBaseRequest& request, const std::optional<std::string>& userid,
                   const std::optional<std::string>& tokenid) {
  ns::Dictionary query{{"method", "get"}};
  if (userid) query.set("userid", *userid);
  if (tokenid) query.set("tokenid", *tokenid);
  // The closing true lets the base class decide by the stored server's version whether "userid"
  // stays, so the query built here is not necessarily the one sent.
  return request.requestStringWithRequestMethod_port_params_isNew(
      PXDBaseRequest::openapiVersion() + "/user",
      static_cast<std::int64_t>(PXDRequestManager::sharedManager()->sPortKORP()), query, true);
}

// The two switches work independently, which gives four different tables. Each adjustment hands
// back a table that has to be assigned to t again, or the change is lost.
ErrorTable makeAccountMessageTable(bool signedIn, bool showsConnectionFailures) {
  ErrorTable t =
      ErrorTables::base()
          ->withoutReactions({C::KMRequestLoginNoticeChangeInitPasswordException,
                              C::KMRequestLoginNoticeChangeInvalidPasswordException,
                              C::KMRequestLoginNoticeChangeNoSecurityPasswordException})
          .named("PXDGetUserAccountMessageRequest");
  if (!signedIn) {
    // Signed out, nothing is shown and nothing ended for these two.
    ErrcodeRow quiet = ErrorTables::row({401001, 401033}, C::KMRequestLoginInfoException);
    // The row still names an exception class; this rule is what keeps 401001 and 401033 quiet, so
    // it must be set before the row goes into the table.
    quiet.rule = RaiseRule::Never;
    t = t.withRows({quiet});
  }
  if (!showsConnectionFailures) {
    t = t.withReactions({ErrorTables::nothing(C::KMConnectionFailedException),
                         ErrorTables::nothing(C::KMRequestServerInternalErrorException)});
  }
  return t;
}

}  // namespace

kit::ClassTokenPtr PXDGetUserAccountMessageRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetUserAccountMessageRequest>("PXDGetUserAccountMessageRequest");
  return token;
}

// The ids set here reach only the forms that use the object's own. beforeSend, and with it the
// asynchronous send, sendRequestNativeSyncResult and getMutableURLRequtest, still takes the
// manager's ids.
std::shared_ptr<PXDGetUserAccountMessageRequest> PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(
    std::string userid, std::string tokenid) {
  auto request = std::make_shared<PXDGetUserAccountMessageRequest>(false);
  request->setUserid(std::move(userid));
  request->setTokenid(std::move(tokenid));
  return request;
}

// Returns a copy made under the lock, so the caller holds nothing that a later setter could
// change. Each field is locked by itself: userid and tokenid are not read or written as one step,
// so set both before sending.
std::optional<std::string> PXDGetUserAccountMessageRequest::userid() const {
  std::lock_guard lock(fieldsMutex_);
  return userid_;
}

void PXDGetUserAccountMessageRequest::setUserid(std::optional<std::string> userid) {
  std::lock_guard lock(fieldsMutex_);
  userid_ = std::move(userid);
}

std::optional<std::string> PXDGetUserAccountMessageRequest::tokenid() const {
  std::lock_guard lock(fieldsMutex_);
  return tokenid_;
}

void PXDGetUserAccountMessageRequest::setTokenid(std::optional<std::string> tokenid) {
  std::lock_guard lock(fieldsMutex_);
  tokenid_ = std::move(tokenid);
}

bool PXDGetUserAccountMessageRequest::isNeedNotice() const {
  std::lock_guard lock(fieldsMutex_);
  return isNeedNotice_;
}

void PXDGetUserAccountMessageRequest::setIsNeedNotice(bool on) {
  std::lock_guard lock(fieldsMutex_);
  isNeedNotice_ = on;
}

// The manager's ids are read at each call, so a URL built before a change of user keeps the former
// ids.
ns::Array PXDGetUserAccountMessageRequest::beforeSend() const {
  auto manager = PXDRequestManager::sharedManager();
  return ns::Array{ns::Value(urlFor(*this, manager->userID(), manager->tokenID()))};
}

ns::Array PXDGetUserAccountMessageRequest::beforeSendParams() const {
  return ns::Array{ns::Value(urlFor(*this, userid(), tokenid()))};
}

// Expects the array of beforeSend or beforeSendParams, with the URL text at index 0. The 0 passed
// for isPOST goes with a POST here, although it reads like a "no".
ns::URLRequest PXDGetUserAccountMessageRequest::sendingRequest(const ns::Array& url) const {
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(url.at(0).stringValue(), 0, std::nullopt,
                                                                           std::nullopt);
  request.setTimeoutInterval(kSendTimeout);
  return request;
}

std::optional<ns::URLRequest> PXDGetUserAccountMessageRequest::getMutableURLRequtest() {
  ns::URLRequest request = sendingRequest(beforeSend());
  // Replaces the 7 seconds that sendingRequest has just set with 15; the forms that send by
  // themselves keep the 7.
  request.setTimeoutInterval(kTimeout);
  return request;
}

// Meant for a caller who has sent the built request on its own. The sending forms of this class do
// not come through here: they read the answer with readingOf, where a failure goes to the check
// instead of being raised.
std::optional<ns::Value> PXDGetUserAccountMessageRequest::afterSend(const std::optional<ns::Data>& data) {
  return readAnswerOrRaiseProductionError(*this, data);
}

// Keeps only the record; a caller who must know whether the check has told the user needs the full
// reading.
std::optional<ns::Dictionary> PXDGetUserAccountMessageRequest::recordOf(const PXDRequestOutcome& outcome,
                                                                       bool reportsFailure) {
  return readingOf(outcome, reportsFailure).object;
}

// One argument drives both switches of the reader's options, so a quiet form turns both off
// together.
TransferAnswers::Reading PXDGetUserAccountMessageRequest::readingOf(const PXDRequestOutcome& outcome,
                                                                   bool reportsFailure) {
  // A status-200 answer with "errcode" is a failure like any other.
  return userRecordReading(*this, PXDTransferAnswers::table(), outcome, *PXDData::sharedInstance(),
                           {reportsFailure, reportsFailure});
}

TransferAnswers::Reading PXDGetUserAccountMessageRequest::readRecordNew() {
  // C++ leaves open whether isNeedNotice() is read before or after the wait, so set it before this
  // call and leave it alone until the call returns.
  return readingOf(sendRequestAndWait(sendingRequest(beforeSendParams())), isNeedNotice());
}

void PXDGetUserAccountMessageRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  sendAsyncReadingWithCompletion([completion = std::move(completion)](TransferAnswers::Reading reading) {
    if (!completion) return;
    completion(reading.object ? std::optional<ns::Value>(ns::Value(std::move(*reading.object))) : std::nullopt);
  });
}

// Needs an object owned by a shared_ptr, as the init functions make it, because shared_from_this
// has nothing to share otherwise. The captured self keeps the request alive until the answer is
// there.
void PXDGetUserAccountMessageRequest::sendAsyncReadingWithCompletion(
    std::function<void(TransferAnswers::Reading)> completion) {
  auto self = std::static_pointer_cast<PXDGetUserAccountMessageRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      sendingRequest(beforeSend()), std::nullopt, std::string(kPreventViewType),
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        // Read before the completion is tested, so the record reaches the store and a failure is
        // reported even when nobody passed a completion.
        auto reading = self->readingOf(PXDRequestOutcome{std::move(data), std::move(response), std::move(error)}, true);
        if (completion) completion(std::move(reading));
      });
}

// Reports a failure whatever isNeedNotice says; that flag counts only for the forms sending the
// object's own ids.
std::optional<ns::Dictionary> PXDGetUserAccountMessageRequest::sendRequestNativeSyncResult() {
  return recordOf(sendRequestAndWait(sendingRequest(beforeSend())), true);
}

std::optional<ns::Dictionary> PXDGetUserAccountMessageRequest::sendRequestNativeSyncNew() { return readRecordNew().object; }

std::optional<ns::Dictionary> PXDGetUserAccountMessageRequest::sendRequestNativeSyncNewIp_port_useHttps_serverVersion(
    const std::string& ip, std::int64_t port, bool useHttps, const std::optional<std::string>& serverVersion) {
  // With "6.0.5" the comparison is false and "userid" goes along; with "7.0.0" it is true and the
  // field is left out. Without a version this is true, and the base class decides instead, through
  // the last argument of the URL call below.
  const bool sendsUserID =
      !serverVersion || !PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(serverVersion, std::string("6.0.7"));
  ns::Dictionary query{{"method", "get"}};
  // The getter is called once and its copy both tested and used, so a setter on another thread
  // cannot come between the two.
  if (auto id = userid(); id && sendsUserID) query.set("userid", *id);
  if (auto token = tokenid()) query.set("tokenid", *token);
  // A known version has decided; the stored server's must not decide again.
  const std::string url = requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
      PXDBaseRequest::openapiVersion() + "/user", port, query, ip, useHttps, !serverVersion);
  return recordOf(sendRequestAndWait(sendingRequest(ns::Array{ns::Value(url)})), isNeedNotice());
}

std::shared_ptr<const ErrorTable> PXDGetUserAccountMessageRequest::errorTable(bool signedIn,
                                                                            bool showsConnectionFailures) {
  // The first index is signedIn, the second showsConnectionFailures: (true, false) picks
  // tables[1][0]. The initialisers must keep this order, as the compiler would not notice a swap.
  // All four are built once, on the first call, and then shared as constants.
  static const std::shared_ptr<const ErrorTable> tables[2][2] = {
      {std::make_shared<const ErrorTable>(makeAccountMessageTable(false, false)),
       std::make_shared<const ErrorTable>(makeAccountMessageTable(false, true))},
      {std::make_shared<const ErrorTable>(makeAccountMessageTable(true, false)),
       std::make_shared<const ErrorTable>(makeAccountMessageTable(true, true))},
  };
  return tables[signedIn ? 1 : 0][showsConnectionFailures ? 1 : 0];
}

void PXDGetUserAccountMessageRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                               const ns::URLResponsePtr& response,
                                                                               const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  // The sign-in state is read when the failure is checked, not when the request was sent, so a
  // sign-out in between selects the signed-out table.
  const bool signedIn = PXDRequestTableCheck::performer()->sFlagIsLogin();
  const auto flag = requestFlag();
  // With "userMessageController" and a stored record this is false and a lost connection stays
  // silent; with the same flag and no record it is true. Any flag other than the two gives false.
  const bool showsConnectionFailures =
      flag == "userMessage" || (flag == "userMessageController" && !store->userMessage());
  // Only writes a log line; the check below still runs for this code.
  if (!signedIn && PXDRequestTableCheck::errcodeOf(data) == 401001) ns::Log("isNotLogin");
  PXDRequestTableCheck::check(*this, errorTable(signedIn, showsConnectionFailures), data, response, error);
}
