#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/transfer/KMTransferAnswers.h"

std::shared_ptr<KMGetExtAppInfoRequest> KMGetExtAppInfoRequest::initWithPort_withType(std::uint64_t port,
                                                                                      const std::string& type) {
  (void)port;
  (void)type;
  return init();
}

kit::ClassTokenPtr KMGetExtAppInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetExtAppInfoRequest>("KMGetExtAppInfoRequest");
  return token;
}

ns::Array KMGetExtAppInfoRequest::beforeSend() {
  joinLiveList();
  auto manager = KMRequestManager::sharedManager();
  const ns::Dictionary query{{"method", "getextappinfo"},
                             {"userid", manager->userID().value_or("")},
                             {"tokenid", manager->tokenID().value_or("")}};
  std::string url = requestStringWithRequestMethod_port_params(openapiVersion() + "/auth1",
                                                               static_cast<std::int64_t>(manager->sPortKORP()), query);
  return ns::Array{ns::Value(std::move(url)), ns::Value(body())};
}

std::optional<ns::URLRequest> KMGetExtAppInfoRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                        bodyDataWithJsonParams(built.at(1).dictionary()));
}

void KMGetExtAppInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::GetExtAppInfo, *this, data, response, error);
}

void KMGetExtAppInfoRequest::startWithCompletion(std::function<void()> finished) {
  auto built = sendRequestNativeSync();
  setGetExtAppInfoDataTask(useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt, runCompletion(shared_from_this(), StoreGeneration::Old,
                                                       KMTransferAnswers::table().row(TransferAnswers::kOutsideApp),
                                                       std::move(finished))));
}
