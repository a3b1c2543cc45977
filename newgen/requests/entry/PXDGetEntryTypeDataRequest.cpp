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
  std::string url =
      PXDFileServiceCall::urlString(*this, "/entrydoc", "getbytype", PXDRequestManager::sharedManager()->sPortKORP());
  ns::Dictionary body{{"doctype", static_cast<long long>(doctype())}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDGetEntryTypeDataRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

PXDGetEntryTypeDataRequest::CheckVariant PXDGetEntryTypeDataRequest::plainVariant() {
  CheckVariant v;
  v.idCardSignInClosedRow = true;
  v.setsIPFlagFirst = true;
  return v;
}

PXDGetEntryTypeDataRequest::CheckVariant PXDGetEntryTypeDataRequest::refreshVariant() {
  CheckVariant v;
  v.connectionFailureIsNotice = true;
  v.serverInternalErrorRow = true;
  v.fixedTextRows = true;
  return v;
}

ErrorTable PXDGetEntryTypeDataRequest::tableFor(const CheckVariant& v) {
  using C = ErrorClass;
  // Both checks tell the password codes and a vanished entry by the server's
  // text, whatever the request is for.
  ErrorTable t = ErrorTables::base()->withoutReactions(
      {C::KMRequestLoginInvalidAccountPasswordException, C::KMRequestLoginNoticeChangeInvalidPasswordException,
       C::KMRequestLoginNoticeChangeNoSecurityPasswordException, C::KMRequestLoginNoticeChangeInitPasswordException,
       C::KMRequestFileNotExistException});
  if (v.fixedTextRows) {
    t = t.withoutReactions({C::KMRequestNetWorkChangedLoginAgainException, C::KMRequestInsufficientSystemResourcesException});
  } else {
    t = t.withoutCodes({401036, 403171, 403172, 404027});
  }
  if (!v.serverInternalErrorRow) t = t.withoutCodes({500001});
  t = t.withoutCodes({401051});
  if (v.idCardSignInClosedRow) t = t.withRows({ErrorTables::identityCardSignInClosed()});
  if (!v.connectionFailureIsNotice) t = t.withReactions({ErrorTables::nothing(C::KMConnectionFailedException)});
  t.removesRequestFromLiveList = false;
  return t;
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
  if (variant.setsIPFlagFirst) PXDRequestTableCheck::markIPDisabledFor(data, {401011, 401031});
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
