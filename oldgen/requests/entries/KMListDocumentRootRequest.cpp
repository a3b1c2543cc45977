#include "oldgen/requests/entries/KMListDocumentRootRequest.h"

#include "common/errors/ErrorTables.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/entries/KMListRequest.h"

kit::ClassTokenPtr KMListDocumentRootRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMListDocumentRootRequest>("KMListDocumentRootRequest");
  return token;
}

KMListDocumentRootRequest::Call KMListDocumentRootRequest::call() const {
  return ListingCalls::rootListing(*KMRequestManager::sharedManager());
}

void KMListDocumentRootRequest::joinLiveList() { KMListRequest::cancelListingsAndRegister(shared_from_this()); }

std::optional<ns::Value> KMListDocumentRootRequest::sendRequest() {
  std::optional<ns::Data> answer = sendOnConnectionAndWait();
  if (!answer) return std::nullopt;
  return ns::Value(std::move(*answer));
}

std::shared_ptr<const ErrorTable> KMListDocumentRootRequest::checkTable() {
  static const auto table = std::make_shared<const ErrorTable>(
      ListingCalls::rootTable(*KMErrorTables::base(), {401051}, false)
          .withReactions({ErrorTables::nothing(ErrorClass::KMConnectionFailedException)})
          .named("KMListDocumentRoot"));
  return table;
}

std::shared_ptr<const ErrorTable> KMListDocumentRootRequest::refreshCheckTable() {
  static const auto table = std::make_shared<const ErrorTable>(
      ListingCalls::rootTable(*KMErrorTables::base(), {403171, 403172, 500001}, false).named("KMListDocumentRoot refresh"));
  return table;
}

void KMListDocumentRootRequest::refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                                 const ns::URLResponsePtr& response,
                                                                                 const ns::ErrorPtr& error) {
  checkWith(refreshCheckTable(), data, response, error, checkContext());
}
