/*
 * Moves a list of document ids into the body of the favourites check, leaving the field empty
 * behind it.
 */
#include "newgen/requests/recycle/PXDFavoriteCheckRequest.h"

#include <utility>

std::shared_ptr<PXDFavoriteCheckRequest> PXDFavoriteCheckRequest::initWithCheckArray(ns::Array checkArray) {
  return std::make_shared<PXDFavoriteCheckRequest>(std::move(checkArray));
}

kit::ClassTokenPtr PXDFavoriteCheckRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDFavoriteCheckRequest>("PXDFavoriteCheckRequest");
  return token;
}

// Empty once call has taken the ids.
ns::Array PXDFavoriteCheckRequest::checkArray() const {
  std::lock_guard lock(fieldsMutex_);
  return checkArray_;
}

void PXDFavoriteCheckRequest::setCheckArray(ns::Array checkArray) {
  std::lock_guard lock(fieldsMutex_);
  checkArray_ = std::move(checkArray);
}

PXDTableCheckedRequest::Call PXDFavoriteCheckRequest::call() const {
  ns::Dictionary body;
  {
    // The exchange empties the field under the lock, so two builds at once cannot both take the
    // ids. Call setCheckArray before building again; the field is mutable because call is const.
    std::lock_guard lock(fieldsMutex_);
    body.set("docids", ns::Value(std::exchange(checkArray_, ns::Array())));
  }
  return {"/favorites", "check", fileServicePort(), std::move(body)};
}
