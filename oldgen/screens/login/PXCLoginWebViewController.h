// The cloud edition's sign-in of the old generation: the shared cloud
// sign-in page with the old store, requests and transfer lists.
#pragma once

#include <memory>
#include <string>

#include "common/signin/CloudLoginPageScreen.h"

class PXCLoginWebViewController : public CloudLoginPageScreen {
 public:
  static constexpr const char* kPageResource = "Old_PXCLoginComponent/html/indexLogin";

  PXCLoginWebViewController() : CloudLoginPageScreen(StoreGeneration::Old, kPageResource) {}
  static std::shared_ptr<PXCLoginWebViewController> init();

  std::string className() const override { return "PXCLoginWebViewController"; }

 protected:
  Session session() const override;
};
