// The old generation's lock screen (common/screens/GXLockScreen.h) on the old data
// store, alert service and bar. Leaving after success shows the last
// unanswered alert again, and after each success the application brings
// back what waited behind it.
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
  std::shared_ptr<NavigationBarCore> makeBar(double width) const override;
  bool showsUnansweredAlertAgain() const override { return true; }
  bool biometricUnlockOn() const override;
  void signOutKeepingCache() override;
  void closeWhatWasOpen() override;
  std::optional<std::string> loadLockPassword() const override;
  void saveLockPassword(const std::optional<std::string>& pattern) override;
  void didHide() override;
  std::shared_ptr<PXDGXLockView> makeLockView(ui::Rect frame) const override;
  std::shared_ptr<PXDGXLockIndicator> makeIndicator(ui::Rect frame) const override;
};
