#include "oldgen/requests/metadata/KMQuotaRequest.h"

#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

kit::ClassTokenPtr KMQuotaRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMQuotaRequest>("KMQuotaRequest");
  return token;
}

std::optional<ns::Value> KMQuotaRequest::sendRequest() {
  (void)sendOnConnectionAndWait();
  return afterSend(std::nullopt);
}

std::shared_ptr<const ErrorTable> KMQuotaRequest::errorTable() const { return KMMetadataCheckTables::quotaCheck(); }
