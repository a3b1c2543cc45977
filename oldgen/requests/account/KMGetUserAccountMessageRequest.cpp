#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"

#include "common/request/AfterSend.h"
#include "common/request/UserRecordAnswer.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"

namespace {

constexpr const char* kPreventViewType = "transparent";

ns::Dictionary queryFor(const std::optional<std::string>& userid, const std::optional<std::string>& tokenid) {
  return ns::Dictionary{{"method", "get"}, {"userid", userid.value_or("")}, {"tokenid", tokenid.value_or("")}};
}

std::string urlFor(const KMBaseRequest& request, const std::optional<std::string>& userid,
                   const std::optional<std::string>& tokenid) {
  const ns::Dictionary query = queryFor(userid, tokenid);
  return request.requestStringWithRequestMethod_port_params(
      KMBaseRequest::openapiVersion() + "/user",
      static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()), query);
}

}  // namespace

std::shared_ptr<KMGetUserAccountMessageRequest> KMGetUserAccountMessageRequest::initWithIsNeedNotice(
    bool isNeedNotice) {
  auto request = std::make_shared<KMGetUserAccountMessageRequest>();
  request->isNeedNotice_ = isNeedNotice;
  return request;
}

std::shared_ptr<KMGetUserAccountMessageRequest> KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(
    std::string userid, std::string tokenid) {
  auto request = initWithIsNeedNotice(false);
  request->userid_ = std::move(userid);
  request->tokenid_ = std::move(tokenid);
  return request;
}

kit::ClassTokenPtr KMGetUserAccountMessageRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetUserAccountMessageRequest>("KMGetUserAccountMessageRequest");
  return token;
}

std::optional<std::string> KMGetUserAccountMessageRequest::userid() const {
  std::lock_guard lock(fieldsMutex_);
  return userid_;
}

void KMGetUserAccountMessageRequest::setUserid(std::optional<std::string> userid) {
  std::lock_guard lock(fieldsMutex_);
  userid_ = std::move(userid);
}

std::optional<std::string> KMGetUserAccountMessageRequest::tokenid() const {
  std::lock_guard lock(fieldsMutex_);
  return tokenid_;
}

void KMGetUserAccountMessageRequest::setTokenid(std::optional<std::string> tokenid) {
  std::lock_guard lock(fieldsMutex_);
  tokenid_ = std::move(tokenid);
}

bool KMGetUserAccountMessageRequest::isNeedNotice() const {
  std::lock_guard lock(fieldsMutex_);
  return isNeedNotice_;
}

void KMGetUserAccountMessageRequest::setIsNeedNotice(bool on) {
  std::lock_guard lock(fieldsMutex_);
  isNeedNotice_ = on;
}

ns::Array KMGetUserAccountMessageRequest::beforeSend() const {
  auto manager = KMRequestManager::sharedManager();
  return ns::Array{ns::Value(urlFor(*this, manager->userID(), manager->tokenID()))};
}

ns::Array KMGetUserAccountMessageRequest::beforeSendParams() const {
  return ns::Array{ns::Value(urlFor(*this, userid(), tokenid()))};
}

ns::URLRequest KMGetUserAccountMessageRequest::sendingRequest(const ns::Array& url, double timeout) const {
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(url.at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(timeout);
  return request;
}

ns::URLRequest KMGetUserAccountMessageRequest::getMutableURLRequtest() { return sendingRequest(beforeSend(), kTimeout); }

std::optional<ns::Value> KMGetUserAccountMessageRequest::afterSend(const std::optional<ns::Data>& data) {
  return readAnswerOrRaiseProductionError(*this, data);
}

std::optional<ns::Dictionary> KMGetUserAccountMessageRequest::recordOf(const RequestOutcome& outcome) {
  return readingOf(outcome).object;
}

TransferAnswers::Reading KMGetUserAccountMessageRequest::readingOf(const RequestOutcome& outcome) {
  // The server's refusal is told whatever its status.
  return userRecordReading(*this, KMTransferAnswers::table(), outcome, *KMData::sharedInstance(), {});
}

std::optional<ns::Dictionary> KMGetUserAccountMessageRequest::sendRequestNativeSyncResult() {
  return recordOf(sendRequestAndWait(sendingRequest(beforeSend(), kSendTimeout)));
}

std::optional<ns::Dictionary> KMGetUserAccountMessageRequest::sendRequestNativeSyncNew() { return readRecordNew().object; }

TransferAnswers::Reading KMGetUserAccountMessageRequest::readRecordNew() {
  return readingOf(sendRequestAndWait(sendingRequest(beforeSendParams(), kSendTimeout)));
}

std::optional<ns::Dictionary> KMGetUserAccountMessageRequest::sendRequestNativeSyncNewIp_port_useHttps(
    const std::string& ip, std::int64_t port, bool useHttps) {
  const std::string url = requestStringWithRequestMethod_port_params_ip_useHttps(
      KMBaseRequest::openapiVersion() + "/user", port, queryFor(userid(), tokenid()), ip, useHttps);
  return recordOf(sendRequestAndWait(sendingRequest(ns::Array{ns::Value(url)}, kSendTimeout)));
}

void KMGetUserAccountMessageRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  sendAsyncReadingWithCompletion([completion = std::move(completion)](TransferAnswers::Reading reading) {
    if (!completion) return;
    completion(reading.object ? std::optional<ns::Value>(ns::Value(std::move(*reading.object))) : std::nullopt);
  });
}

void KMGetUserAccountMessageRequest::sendAsyncReadingWithCompletion(
    std::function<void(TransferAnswers::Reading)> completion) {
  auto self = std::static_pointer_cast<KMGetUserAccountMessageRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      sendingRequest(beforeSend(), kSendTimeout), std::nullopt, std::string(kPreventViewType),
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        auto reading = self->readingOf(RequestOutcome{std::move(data), std::move(response), std::move(error)});
        if (completion) completion(std::move(reading));
      });
}

void KMGetUserAccountMessageRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                               const ns::URLResponsePtr& response,
                                                                               const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::UserAccountMessage, *this, data, response, error);
}
