#include "newgen/requests/entry/PXDListDocumentRootRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListRequest.h"

namespace {

using C = ErrorClass;

ErrorTable rootTable(std::vector<std::int64_t> withoutCodes) {
  return ListingCalls::rootTable(*ErrorTables::base(), std::move(withoutCodes), true);
}

}  // namespace

kit::ClassTokenPtr PXDListDocumentRootRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDListDocumentRootRequest>("PXDListDocumentRootRequest");
  return token;
}

ns::Array PXDListDocumentRootRequest::beforeSend() {
  PXDListRequest::cancelListingsAndRegister(shared_from_this());
  auto manager = PXDRequestManager::sharedManager();
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this), ListingCalls::rootListing(*manager));
}

std::optional<ns::URLRequest> PXDListDocumentRootRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::shared_ptr<const ErrorTable> PXDListDocumentRootRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      rootTable({401051})
          .withReactions({ErrorTables::nothing(C::KMConnectionFailedException)})
          .named("root listing"));
  return table;
}

std::shared_ptr<const ErrorTable> PXDListDocumentRootRequest::refreshErrorTable() {
  static const std::shared_ptr<const ErrorTable> table =
      std::make_shared<const ErrorTable>(rootTable({403171, 403172, 500001}).named("root listing refresh"));
  return table;
}

void PXDListDocumentRootRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                           const ns::URLResponsePtr& response,
                                                                           const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}

void PXDListDocumentRootRequest::refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                                  const ns::URLResponsePtr& response,
                                                                                  const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, refreshErrorTable(), data, response, error);
}
