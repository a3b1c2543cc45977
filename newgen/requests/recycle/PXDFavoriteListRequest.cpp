/*
 * Describes the listing call and its check; it holds no fields, so it needs no lock.
 */
#include "newgen/requests/recycle/PXDFavoriteListRequest.h"

#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

kit::ClassTokenPtr PXDFavoriteListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDFavoriteListRequest>("PXDFavoriteListRequest");
  return token;
}

// The nullopt stands for no body at all, which differs from an empty dictionary.
PXDTableCheckedRequest::Call PXDFavoriteListRequest::call() const {
  return {"/favorites", "list", fileServicePort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> PXDFavoriteListRequest::errorTable() const {
  return PXDRecycleCheckTables::favourites();
}
