#include "oldgen/screens/login/PXCLoginWebViewController.h"

#include "common/AppServices.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Log.h"

std::shared_ptr<PXCLoginWebViewController> PXCLoginWebViewController::init() {
  return std::make_shared<PXCLoginWebViewController>();
}

CloudLoginPageScreen::Session PXCLoginWebViewController::session() const {
  Session steps;
  auto store = KMData::sharedInstance();
  steps.store = store;
  steps.forgetPreviousUser = [store] {
    GXLockPassword::saveLockPassword(std::nullopt);
    store->clearAllInfo();
  };
  steps.refreshToken = [] { KMRefreshTokenRequest::init()->sendRequestNativeSync(); };
  steps.presentMainViewController = [] {
    if (auto services = AppServices::current())
      services->presentMainViewController();
    else
      ns::Log("No application to show the main interface");
  };
  steps.refreshDownloads = [] { TransferViewController::sharedManager()->downloadController()->refreshDataView(); };
  steps.refreshUploads = [] { TransferViewController::sharedManager()->uploadController()->refreshDataView(); };
  steps.resumeUploadIfListed = [] {
    // The list's sections are there even when they hold nothing.
    for (const auto& section : TransferViewController::sharedManager()->uploadController()->uploadArr())
      if (!section.empty()) return KMData::resumeUploadInFlight();
  };
  steps.userRecord = [](const std::string& uuid, const std::string& token) {
    auto request = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(uuid, token);
    request->setRequestFlag(std::string("userMessage"));
    return request->sendRequestNativeSyncNew();
  };
  return steps;
}
