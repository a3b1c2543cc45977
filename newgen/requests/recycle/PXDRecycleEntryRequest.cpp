/*
 * Describes the call for the bin's top level and chooses the error table for each of its two
 * checks. Joining the live list goes through the shared request manager under this class's token.
 * The stored gns is guarded by a mutex and takes no part in the call.
 */
#include "newgen/requests/recycle/PXDRecycleEntryRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

std::shared_ptr<PXDRecycleEntryRequest> PXDRecycleEntryRequest::initWithGNS(std::optional<std::string> gns) {
  return std::make_shared<PXDRecycleEntryRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDRecycleEntryRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRecycleEntryRequest>("PXDRecycleEntryRequest");
  return token;
}

std::optional<std::string> PXDRecycleEntryRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDRecycleEntryRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

void PXDRecycleEntryRequest::joinLiveList() {
  // The token belongs to the class, so earlier requests of this kind are cancelled whatever their
  // gns. shared_from_this needs an object already owned by a shared_ptr, as initWithGNS makes it;
  // otherwise it throws.
  PXDRequestManager::sharedManager()->cancelRequestsAndAdd({classToken()}, shared_from_this());
}

PXDTableCheckedRequest::Call PXDRecycleEntryRequest::call() const {
  return {"/managedoc", "get", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> PXDRecycleEntryRequest::errorTable() const {
  return PXDRecycleCheckTables::entryFirstLoad();
}

void PXDRecycleEntryRequest::refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                              const ns::URLResponsePtr& response,
                                                                              const ns::ErrorPtr& error) {
  // Keeps the request's ordinary context, unlike the listing's refresh check, which brings its own
  // set of IP-disabled codes.
  checkWith(PXDRecycleCheckTables::entryRefresh(), data, response, error, checkContext());
}
