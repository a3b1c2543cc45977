// The old generation's lock settings page (common/screens/PassCodeSettingsScreen.h)
// on the old data store, alert service and bar; the lock screen opens
// through the application's showGXLockViewController.
#pragma once

#include <memory>
#include <string>

#include "common/screens/PassCodeSettingsScreen.h"

class KMPassCodeTableViewController : public PassCodeSettingsScreen {
 public:
  static std::shared_ptr<KMPassCodeTableViewController> init();
  std::string className() const override { return "KMPassCodeTableViewController"; }

 protected:
  DataStoreCore& store() const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  void showLockScreen(std::int32_t mode) override;
  void installLockStore() const override;
};
