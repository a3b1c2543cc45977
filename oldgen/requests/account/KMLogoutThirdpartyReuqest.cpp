#include "oldgen/requests/account/KMLogoutThirdpartyReuqest.h"

#include "common/request/OutsideSignOut.h"
#include "oldgen/transfer/KMTransferAnswers.h"

std::shared_ptr<KMLogoutThirdpartyReuqest> KMLogoutThirdpartyReuqest::initWithUrl(std::string urlString) {
  auto request = std::make_shared<KMLogoutThirdpartyReuqest>();
  request->setUrlString(std::move(urlString));
  return request;
}

kit::ClassTokenPtr KMLogoutThirdpartyReuqest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMLogoutThirdpartyReuqest>("KMLogoutThirdpartyReuqest");
  return token;
}

std::string KMLogoutThirdpartyReuqest::urlString() const {
  std::lock_guard lock(urlMutex_);
  return urlString_;
}

void KMLogoutThirdpartyReuqest::setUrlString(std::string urlString) {
  std::lock_guard lock(urlMutex_);
  urlString_ = std::move(urlString);
}

std::optional<ns::Value> KMLogoutThirdpartyReuqest::sendRequestNativeSyncResult() {
  return OutsideSignOut::sendAndWait(*this, KMTransferAnswers::table().row(TransferAnswers::kOutsideSignOut), urlString());
}
