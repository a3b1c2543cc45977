#include "newgen/requests/entry/PXDGetEntryTypeDataRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListRequest.h"

PXDGetEntryTypeDataRequest::PXDGetEntryTypeDataRequest(std::int64_t doctype) : doctype_(doctype) {}

std::shared_ptr<PXDGetEntryTypeDataRequest> PXDGetEntryTypeDataRequest::initWithDocType(std::int64_t doctype) {
  return std::make_shared<PXDGetEntryTypeDataRequest>(doctype);
}

kit::ClassTokenPtr PXDGetEntryTypeDataRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetEntryTypeDataRequest>("PXDGetEntryTypeDataRequest");
  return token;
}

ns::Array PXDGetEntryTypeDataRequest::beforeSend() {
  PXDListRequest::cancelListingsAndRegister(shared_from_this());
  auto manager = PXDRequestManager::sharedManager();
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this),
                                 ListingCalls::entryTypeListing(*manager, doctype()));
}

std::optional<ns::URLRequest> PXDGetEntryTypeDataRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

PXDGetEntryTypeDataRequest::CheckVariant PXDGetEntryTypeDataRequest::plainVariant() {
  return ListingCalls::plainEntryTypeCheck();
}

PXDGetEntryTypeDataRequest::CheckVariant PXDGetEntryTypeDataRequest::refreshVariant() {
  return ListingCalls::refreshEntryTypeCheck();
}

ErrorTable PXDGetEntryTypeDataRequest::tableFor(const CheckVariant& v) {
  return ListingCalls::entryTypeTable(*ErrorTables::base(), v);
}

std::shared_ptr<const ErrorTable> PXDGetEntryTypeDataRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table =
      std::make_shared<const ErrorTable>(tableFor(plainVariant()).named("entry type"));
  return table;
}

std::shared_ptr<const ErrorTable> PXDGetEntryTypeDataRequest::refreshErrorTable() {
  static const std::shared_ptr<const ErrorTable> table =
      std::make_shared<const ErrorTable>(tableFor(refreshVariant()).named("entry type refresh"));
  return table;
}

void PXDGetEntryTypeDataRequest::checkWith(const CheckVariant& variant, const std::shared_ptr<const ErrorTable>& table,
                                           const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                           const ns::ErrorPtr& error) {
  PXDRequestTableCheck::markIPDisabledFor(data, ListingCalls::entryTypeIPFlagCodes(variant));
  PXDRequestTableCheck::check(*this, table, data, response, error);
}

void PXDGetEntryTypeDataRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                           const ns::URLResponsePtr& response,
                                                                           const ns::ErrorPtr& error) {
  checkWith(plainVariant(), errorTable(), data, response, error);
}

void PXDGetEntryTypeDataRequest::refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                                  const ns::URLResponsePtr& response,
                                                                                  const ns::ErrorPtr& error) {
  checkWith(refreshVariant(), refreshErrorTable(), data, response, error);
}
