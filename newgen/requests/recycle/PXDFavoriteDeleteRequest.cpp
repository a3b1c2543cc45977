/*
 * Turns one guarded document id into the favourites' delete call and names the table that judges
 * its failures.
 */
#include "newgen/requests/recycle/PXDFavoriteDeleteRequest.h"

#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

std::shared_ptr<PXDFavoriteDeleteRequest> PXDFavoriteDeleteRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDFavoriteDeleteRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDFavoriteDeleteRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDFavoriteDeleteRequest>("PXDFavoriteDeleteRequest");
  return token;
}

std::string PXDFavoriteDeleteRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDFavoriteDeleteRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

// The id is read through the locking getter at each build, so a setGns made before the build takes
// effect.
PXDTableCheckedRequest::Call PXDFavoriteDeleteRequest::call() const {
  return {"/favorites", "delete", fileServicePort(), ns::Dictionary{{"docid", gns()}}};
}

// Shared with the listing: a change to this table changes both checks.
std::shared_ptr<const ErrorTable> PXDFavoriteDeleteRequest::errorTable() const {
  return PXDRecycleCheckTables::favourites();
}
