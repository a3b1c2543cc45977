// The new generation's "个人信息" screen (common/screens/UserRecordScreen.h) on the
// new store, bar and user request.
#pragma once

#include <memory>
#include <string>

#include "common/screens/UserRecordScreen.h"

class PXDuserMessageController : public UserRecordScreen {
 public:
  static std::shared_ptr<PXDuserMessageController> init() { return std::make_shared<PXDuserMessageController>(); }
  std::string className() const override { return "PXDuserMessageController"; }

 protected:
  DataStoreCore& store() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  std::optional<ns::Dictionary> fetchRecord() const override;
};
