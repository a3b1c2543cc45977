// The cloud edition's sign-in of the new generation: the shared cloud
// sign-in page with the new store, requests and transfer screens.
#pragma once

#include <memory>
#include <string>

#include "common/signin/CloudLoginPageScreen.h"

class PXDPXCLoginWebViewController : public CloudLoginPageScreen {
 public:
  static constexpr const char* kPageResource = "PXD_PXCLogin/html/PXDPXCindexLogin";
  static constexpr const char* kMessageName = "LoginSuccess";

  PXDPXCLoginWebViewController() : CloudLoginPageScreen(StoreGeneration::New, kPageResource) {}
  static std::shared_ptr<PXDPXCLoginWebViewController> init();

  std::string className() const override { return "PXDPXCLoginWebViewController"; }

 protected:
  Session session() const override;
};
