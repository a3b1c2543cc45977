/*
 * Supplies the store, bar and account request that UserRecordScreen asks for through its virtual
 * methods; the screen's behaviour stays in that base class.
 */
#include "PXDController/PXD_PersonalModule/PXDuserMessageController.h"

#include "common/views/PXDNavigationBar.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/store/PXDData.h"

DataStoreCore& PXDuserMessageController::store() const { return *PXDData::sharedInstance(); }

std::shared_ptr<NavigationBarCore> PXDuserMessageController::makeNavigationBar(double width) const {
  return PXDNavigationBar::initWithWidth(width);
}

std::optional<ns::Dictionary> PXDuserMessageController::fetchRecord() const {
  auto request = PXDGetUserAccountMessageRequest::init();
  // The flag is set before sending, so that the request goes out with it.
  request->setRequestFlag(kRequestFlag);
  return request->sendRequestNativeSyncResult();
}
