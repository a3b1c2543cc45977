#include "PXDController/PXD_LoginModule/PXDPXCLoginWebViewController.h"

#include "common/AppServices.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Log.h"

std::shared_ptr<PXDPXCLoginWebViewController> PXDPXCLoginWebViewController::init() {
  return std::make_shared<PXDPXCLoginWebViewController>();
}

CloudLoginPageScreen::Session PXDPXCLoginWebViewController::session() const {
  Session steps;
  auto store = PXDData::sharedInstance();
  steps.store = store;
  steps.forgetPreviousUser = [store] {
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    store->clearAllInfo();
  };
  steps.refreshToken = [] { std::make_shared<PXDRefreshTokenRequest>()->sendRequestNativeSync(); };
  steps.presentMainViewController = [] {
    if (auto services = AppServices::current())
      services->newVersionPresentMainViewController();
    else
      ns::Log("No application to show the main interface");
  };
  steps.refreshDownloads = [] { ModuleRouter::sharedInstance().PXDDownload_RefreshDataView(); };
  steps.refreshUploads = [] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); };
  steps.resumeUploadIfListed = [] {
    auto& router = ModuleRouter::sharedInstance();
    auto screen = router.PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
    if (screen && screen->uploadArrCount() > 0) PXDData::resumeUploadInFlight();
  };
  steps.userRecord = [](const std::string& uuid, const std::string& token) {
    auto request = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(uuid, token);
    request->setRequestFlag(std::string("userMessage"));
    return request->sendRequestNativeSyncNew();
  };
  return steps;
}
