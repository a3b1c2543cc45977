// The old generation's gesture-lock store: class operations only, thin over
// the pattern both generations share (common/store/GestureLockStore.h).
#pragma once

#include <optional>
#include <string>

class GXLockPassword {
 public:
  GXLockPassword() = delete;

  static std::optional<std::string> loadLockPassword();
  // Nothing removes the pattern and switches biometric unlock off in both
  // generations' stores.
  static void saveLockPassword(const std::optional<std::string>& pattern);
  static bool isAlreadyAskedCreateLockPassword();
  static void setAlreadyAskedCreateLockPassword();

  // Registers the old store's biometric switch with the shared store; every
  // operation above does it too.
  static void install();
};
