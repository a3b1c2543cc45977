// The device's one gesture-lock pattern, shared by both generations: a text
// of the digits "1" to "9" kept in the keychain item "lock" and nowhere else.
// Each generation's lock store is thin over this one, so a pattern set in
// one generation locks the other as well.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/store/DataStoreCore.h"

class GestureLockStore {
 public:
  static constexpr const char* kService = "com.corvane.client.lock";
  static constexpr const char* kAccount = "lock";
  // The user default an earlier version kept the pattern in.
  static constexpr const char* kOlderDefaultsKey = "lock";
  static constexpr const char* kAlreadyAskKey = "AlreadyAsk";

  // The stored pattern; nothing when none is stored, or it is empty or
  // "(null)". A pattern an earlier version left in the user defaults moves
  // into the keychain item first.
  static std::optional<std::string> load();
  // Replaces the stored pattern; nothing removes it and then switches
  // biometric unlock off in every store that registered its switch. False
  // when the keychain could not be written: the previous state stays.
  static bool save(const std::optional<std::string>& pattern);

  // YES until setAlreadyAsked has written "YES" under "AlreadyAsk".
  static bool isAlreadyAskedCreateLockPassword();
  static void setAlreadyAskedCreateLockPassword();

  // A store's biometric-unlock switch, turned off when the pattern goes.
  static void setBiometricSwitchOff(StoreGeneration generation, std::function<void()> switchOff);
};
