#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"

#include "common/request/OutsideSignOut.h"
#include "newgen/transfer/PXDTransferAnswers.h"

PXDLogoutThirdpartyReuqest::PXDLogoutThirdpartyReuqest(std::string urlString) : urlString_(std::move(urlString)) {}

std::shared_ptr<PXDLogoutThirdpartyReuqest> PXDLogoutThirdpartyReuqest::initWithUrl(std::string urlString) {
  return std::make_shared<PXDLogoutThirdpartyReuqest>(std::move(urlString));
}

kit::ClassTokenPtr PXDLogoutThirdpartyReuqest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDLogoutThirdpartyReuqest>("PXDLogoutThirdpartyReuqest");
  return token;
}

std::string PXDLogoutThirdpartyReuqest::urlString() const {
  std::lock_guard lock(urlMutex_);
  return urlString_;
}

void PXDLogoutThirdpartyReuqest::setUrlString(std::string urlString) {
  std::lock_guard lock(urlMutex_);
  urlString_ = std::move(urlString);
}

std::optional<ns::Value> PXDLogoutThirdpartyReuqest::sendRequestNativeSyncResult() {
  return OutsideSignOut::sendAndWait(*this, PXDTransferAnswers::table().row(TransferAnswers::kOutsideSignOut), urlString());
}
