// The new generation's lock screen (common/screens/GXLockScreen.h) on the new data
// store, alert service and bar. An unlock screen closes the dialogs, panels
// and menus that were open behind it. After each success the application
// brings back what waited behind it; then, with the feature guide over, the
// pasteboard-link offer gets its turn: a phone's hidden offer window is
// shown again, otherwise the pasteboard's text is offered.
#pragma once

#include <cstdint>
#include <memory>

#include "common/screens/GXLockScreen.h"

class PXDGXLockViewController : public GXLockScreen {
 public:
  // init: mode 0.
  PXDGXLockViewController();
  static std::shared_ptr<PXDGXLockViewController> initWithType(std::int32_t type);

 protected:
  DataStoreCore& store() const override;
  SingleAlertViewCore& alertView() const override;
  std::shared_ptr<NavigationBarCore> makeBar(double width) const override;
  bool showsUnansweredAlertAgain() const override { return false; }
  bool biometricUnlockOn() const override;
  void signOutKeepingCache() override;
  std::optional<std::string> loadLockPassword() const override;
  void saveLockPassword(const std::optional<std::string>& pattern) override;
  void closeWhatWasOpen() override;
  void didHide() override;
};
