#include "oldgen/screens/settings/userMessageController.h"

#include "common/views/PXDNavigationBar.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/store/KMData.h"

DataStoreCore& userMessageController::store() const { return *KMData::sharedInstance(); }

std::shared_ptr<NavigationBarCore> userMessageController::makeNavigationBar(double width) const {
  return KMNavigationBar::initWithWidth(width);
}

std::optional<ns::Dictionary> userMessageController::fetchRecord() const {
  auto request = KMGetUserAccountMessageRequest::init();
  request->setRequestFlag(kRequestFlag);
  return request->sendRequestNativeSyncResult();
}
