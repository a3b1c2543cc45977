// The old generation's "个人信息" screen (common/screens/UserRecordScreen.h) on the
// old store, bar and user request.
#pragma once

#include <memory>
#include <string>

#include "common/screens/UserRecordScreen.h"

class userMessageController : public UserRecordScreen {
 public:
  static std::shared_ptr<userMessageController> init() { return std::make_shared<userMessageController>(); }
  std::string className() const override { return "userMessageController"; }

 protected:
  DataStoreCore& store() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  std::optional<ns::Dictionary> fetchRecord() const override;
};
