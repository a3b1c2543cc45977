// The old generation's lock screen (common/screens/GXLockScreen.h) on the old data
// store and alert service. After an unlock the application brings back what
// waited behind it.
#pragma once

#include <memory>
#include <string>

#include "common/screens/GXLockScreen.h"

class GXLockViewController : public GXLockScreen {
 public:
  GXLockViewController();
  std::string className() const override { return "GXLockViewController"; }

 protected:
  DataStoreCore& store() const override;
  SingleAlertViewCore& alertView() const override;
  bool biometricUnlockOn() const override;
  void signOutKeepingCache() override;
  std::optional<std::string> loadLockPassword() const override;
  void saveLockPassword(const std::optional<std::string>& pattern) override;
  void didHide() override;
  std::shared_ptr<PXDGXLockView> makeLockView(ui::Rect frame) const override;
  std::shared_ptr<PXDGXLockIndicator> makeIndicator(ui::Rect frame) const override;
};
