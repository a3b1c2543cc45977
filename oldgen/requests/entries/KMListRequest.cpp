#include "oldgen/requests/entries/KMListRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListRequestTables.h"
#include "platform/foundation/Exception.h"

KMListRequest::KMListRequest(std::optional<std::string> gns) : gns_(std::move(gns)) {}

std::shared_ptr<KMListRequest> KMListRequest::initWithGNS(std::optional<std::string> gns) {
  return std::make_shared<KMListRequest>(std::move(gns));
}

kit::ClassTokenPtr KMListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMListRequest>("KMListRequest");
  return token;
}

std::optional<std::string> KMListRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMListRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

void KMListRequest::cancelListingsAndRegister(const std::shared_ptr<KMBaseRequest>& listing) {
  ListingCalls::cancelListingsAndRegister(*KMRequestManager::sharedManager(), KMListRequest::classToken(),
                                          KMListDocumentRootRequest::classToken(), listing);
}

KMListRequest::Call KMListRequest::call() const {
  return ListingCalls::folderListing(*KMRequestManager::sharedManager(), gns());
}

std::optional<ns::URLRequest> KMListRequest::sendRequestNativeSync() { return buildURLRequest(); }

std::optional<ns::Value> KMListRequest::sendRequestWithCompletion(const Conversion& completion) {
  startOnConnection();
  std::optional<ns::Data> answer;
  try {
    answer = waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // A failed connection gives no answer; the request's own checks are the
    // callers' to run.
    return std::nullopt;
  }
  if (!answer) return std::nullopt;
  if (completion) return completion(answer);
  return ns::Value(std::move(*answer));
}

std::shared_ptr<const ErrorTable> KMListRequest::errorTable() const { return KMListRequestTables::plain(); }

RequestTableCheck::Context KMListRequest::checkContext() const {
  return RequestTableCheck::Context::markingIPDisabled(KMListRequestTables::ipFlagCodes());
}

void KMListRequest::secRefreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  checkWith(KMListRequestTables::refresh(), data, response, error, checkContext());
}
