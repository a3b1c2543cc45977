// The new generation's lock settings page (common/screens/PassCodeSettingsScreen.h)
// on the new data store, alert service and bar.
#pragma once

#include <memory>

#include "common/screens/PassCodeSettingsScreen.h"

class PXDPassCodeTableViewController : public PassCodeSettingsScreen {
 public:
  static std::shared_ptr<PXDPassCodeTableViewController> init();

 protected:
  DataStoreCore& store() const override;
  std::shared_ptr<SingleAlertViewCore> alerts() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  void showLockScreen(std::int32_t mode) override;
  void installLockStore() const override;
};
