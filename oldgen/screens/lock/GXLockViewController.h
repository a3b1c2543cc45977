// The old generation's lock screen (common/GXLockScreen.h) on the old data
// store and alert service. After an unlock the application brings back what
// waited behind it.
#pragma once

#include "common/GXLockScreen.h"

class GXLockViewController : public GXLockScreen {
 public:
  GXLockViewController();

 protected:
  DataStoreCore& store() const override;
  SingleAlertViewCore& alertView() const override;
  bool biometricUnlockOn() const override;
  void signOutKeepingCache() override;
  std::optional<std::string> loadLockPassword() const override;
  void saveLockPassword(const std::optional<std::string>& pattern) override;
  void didHide() override;
};
