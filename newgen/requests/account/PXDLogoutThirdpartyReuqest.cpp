#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"

#include "common/request/AnswerReading.h"
#include "platform/foundation/URL.h"

PXDLogoutThirdpartyReuqest::PXDLogoutThirdpartyReuqest(std::string urlString) : urlString_(std::move(urlString)) {}

std::shared_ptr<PXDLogoutThirdpartyReuqest> PXDLogoutThirdpartyReuqest::initWithUrl(std::string urlString) {
  return std::make_shared<PXDLogoutThirdpartyReuqest>(std::move(urlString));
}

kit::ClassTokenPtr PXDLogoutThirdpartyReuqest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDLogoutThirdpartyReuqest>("PXDLogoutThirdpartyReuqest");
  return token;
}

std::string PXDLogoutThirdpartyReuqest::urlString() const {
  std::lock_guard lock(urlMutex_);
  return urlString_;
}

void PXDLogoutThirdpartyReuqest::setUrlString(std::string urlString) {
  std::lock_guard lock(urlMutex_);
  urlString_ = std::move(urlString);
}

std::optional<ns::Value> PXDLogoutThirdpartyReuqest::sendRequestNativeSyncResult() {
  const std::string address = urlString();
  auto parsed = ns::URL::URLWithString(address);
  if (!parsed || !parsed->scheme()) return std::nullopt;
  ns::URLRequest built = requestWithRequestString_isPOST_headFields_body(address, 0, std::nullopt, std::nullopt);
  PXDRequestOutcome outcome = sendRequestAndWait(built);
  if (outcome.statusCode() != 200) {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return RequestAnswer::parse(outcome.data);
}
