// The new generation's gesture-lock store: class operations only, over the
// pattern both generations share (common/store/GestureLockStore.h). A local
// lock is set exactly when loadLockPassword answers a pattern.
#pragma once

#include <optional>
#include <string>

class PXDGXLockPassword {
 public:
  PXDGXLockPassword() = delete;

  // The stored pattern; nothing when none, empty or "(null)".
  static std::optional<std::string> loadLockPassword();
  // Stores the pattern in place of any earlier one. Nothing removes it and
  // switches biometric unlock off in both generations' stores (in memory;
  // their next save writes it).
  static void saveLockPassword(const std::optional<std::string>& pattern);
  // YES until setAlreadyAskedCreateLockPassword.
  static bool isAlreadyAskedCreateLockPassword();
  static void setAlreadyAskedCreateLockPassword();

  // Installs the store's loader in the new data store and the data store's
  // biometric switch here; every operation above does it too.
  static void install();
};
