#include "oldgen/requests/entries/KMGetEntryTypeDataRequest.h"

#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/entries/KMListRequest.h"

std::shared_ptr<KMGetEntryTypeDataRequest> KMGetEntryTypeDataRequest::initWithDocType(std::int64_t doctype) {
  return std::make_shared<KMGetEntryTypeDataRequest>(doctype);
}

kit::ClassTokenPtr KMGetEntryTypeDataRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetEntryTypeDataRequest>("KMGetEntryTypeDataRequest");
  return token;
}

KMGetEntryTypeDataRequest::Call KMGetEntryTypeDataRequest::call() const {
  return ListingCalls::entryTypeListing(*KMRequestManager::sharedManager(), doctype());
}

void KMGetEntryTypeDataRequest::joinLiveList() { KMListRequest::cancelListingsAndRegister(shared_from_this()); }

std::optional<ns::Value> KMGetEntryTypeDataRequest::sendRequest() {
  std::optional<ns::Data> answer = sendOnConnectionAndWait();
  if (!answer) return std::nullopt;
  return ns::Value(std::move(*answer));
}

std::shared_ptr<const ErrorTable> KMGetEntryTypeDataRequest::checkTable() {
  static const auto table = std::make_shared<const ErrorTable>(
      ListingCalls::entryTypeTable(*KMErrorTables::base(), ListingCalls::plainEntryTypeCheck())
          .named("KMGetEntryTypeData"));
  return table;
}

std::shared_ptr<const ErrorTable> KMGetEntryTypeDataRequest::refreshCheckTable() {
  static const auto table = std::make_shared<const ErrorTable>(
      ListingCalls::entryTypeTable(*KMErrorTables::base(), ListingCalls::refreshEntryTypeCheck())
          .named("KMGetEntryTypeData refresh"));
  return table;
}

RequestTableCheck::Context KMGetEntryTypeDataRequest::checkContext() const {
  return RequestTableCheck::Context::markingIPDisabled(
      ListingCalls::entryTypeIPFlagCodes(ListingCalls::plainEntryTypeCheck()));
}

void KMGetEntryTypeDataRequest::refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                                 const ns::URLResponsePtr& response,
                                                                                 const ns::ErrorPtr& error) {
  checkWith(refreshCheckTable(), data, response, error,
            RequestTableCheck::Context::markingIPDisabled(
                ListingCalls::entryTypeIPFlagCodes(ListingCalls::refreshEntryTypeCheck())));
}
