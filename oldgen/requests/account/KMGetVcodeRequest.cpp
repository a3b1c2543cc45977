#include "oldgen/requests/account/KMGetVcodeRequest.h"

#include "common/request/AnswerSend.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/transfer/KMTransferAnswers.h"

std::shared_ptr<KMGetVcodeRequest> KMGetVcodeRequest::initWithUUID(std::string uuid) {
  auto request = std::make_shared<KMGetVcodeRequest>();
  request->uuid_ = std::move(uuid);
  return request;
}

kit::ClassTokenPtr KMGetVcodeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetVcodeRequest>("KMGetVcodeRequest");
  return token;
}

std::string KMGetVcodeRequest::uuid() const {
  std::lock_guard lock(uuidMutex_);
  return uuid_;
}

void KMGetVcodeRequest::setUuid(std::string uuid) {
  std::lock_guard lock(uuidMutex_);
  uuid_ = std::move(uuid);
}

ns::Array KMGetVcodeRequest::beforeSend() {
  joinLiveList();
  std::string url = requestStringWithRequestMethod_port_params(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "getvcode"}});
  return ns::Array{ns::Value(std::move(url)), ns::Value(ns::Dictionary{{"uuid", uuid()}})};
}

void KMGetVcodeRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  ns::Array built = beforeSend();
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      built.at(0).stringValue(), 0, std::nullopt, bodyDataWithJsonParams(built.at(1).dictionary()));
  request.setTimeoutInterval(kTimeout);
  auto self = shared_from_this();
  AnswerSend::sendForAnswer(self, request, false, KMTransferAnswers::table().row(TransferAnswers::kImageCode),
                            [self, completion = std::move(completion)](std::optional<ns::Value> answer) {
                              // The exchange is over: nothing is left to cancel.
                              self->leaveLiveList();
                              if (completion) completion(std::move(answer));
                            });
}

void KMGetVcodeRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                  const ns::URLResponsePtr& response,
                                                                  const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::GetVcode, *this, data, response, error);
}
