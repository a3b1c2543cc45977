/*
 * Builds the POST that lists one folder and judges its answer against one of two error tables.
 * sendRequestNativeSync builds through beforeSend, which cancels the running listings and
 * registers this one before it makes the URL and body, so building alone already changes the
 * shared live list. The folder id can change at runtime and is guarded by a lock; the class token
 * and both tables are built once and shared by the requests.
 */
#include "newgen/requests/entry/PXDListRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"

namespace {

using C = ErrorClass;

}  // namespace

PXDListRequest::PXDListRequest(std::optional<std::string> gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDListRequest> PXDListRequest::initWithGNS(std::optional<std::string> gns) {
  return std::make_shared<PXDListRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDListRequest>("PXDListRequest");
  return token;
}

std::optional<std::string> PXDListRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDListRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

// Takes the base type, so a top-level listing can pass itself in too; both class tokens go along
// whichever kind is starting.
void PXDListRequest::cancelListingsAndRegister(const std::shared_ptr<PXDBaseRequest>& listing) {
  ListingCalls::cancelListingsAndRegister(*PXDRequestManager::sharedManager(), PXDListRequest::classToken(),
                                          PXDListDocumentRootRequest::classToken(), listing);
}

ns::Array PXDListRequest::beforeSend() {
  // shared_from_this needs a request already owned by a shared_ptr, as initWithGNS makes it; on a
  // plain local object it throws.
  cancelListingsAndRegister(shared_from_this());
  auto manager = PXDRequestManager::sharedManager();
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this), ListingCalls::folderListing(*manager, gns()));
}

std::optional<ns::URLRequest> PXDListRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  // Set after post has built the request, so that this value replaces the builder's own timeout.
  request.setTimeoutInterval(kTimeout);
  return request;
}

// Drops 403171, 403172 and 500001 besides the three 4010xx codes that the refresh table drops as
// well; 401051 stays here and is dropped there.
std::shared_ptr<const ErrorTable> PXDListRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withoutCodes({401012, 401013, 401017, 403171, 403172, 500001})
          .withReactions({ErrorTables::nothing(C::KMConnectionFailedException)})
          .named("list"));
  return table;
}

std::shared_ptr<const ErrorTable> PXDListRequest::refreshErrorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()->withoutCodes({401012, 401013, 401017, 401051}).named("list refresh"));
  return table;
}

void PXDListRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  // Runs before the check, so the mark is in place when the table's reactions run. The refresh
  // check below marks for 401031 as well.
  PXDRequestTableCheck::markIPDisabledFor(data, {404027});
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}

void PXDListRequest::secRefreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::markIPDisabledFor(data, {404027, 401031});
  PXDRequestTableCheck::check(*this, refreshErrorTable(), data, response, error);
}
