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
  // The wrong drawings still allowed, kept beside the pattern so that ending
  // the application does not give new tries.
  static constexpr const char* kTriesAccount = "lockTries";
  static constexpr int kTries = 5;

  // The stored pattern; nothing when none is stored, or it is empty or
  // "(null)". A pattern an earlier version left in the user defaults moves
  // into the keychain item first.
  static std::optional<std::string> load();
  // Replaces the stored pattern; nothing removes it and then switches
  // biometric unlock off in every store that registered its switch. False
  // when the keychain could not be written: the previous state stays.
  static bool save(const std::optional<std::string>& pattern);

  // Wrong drawings left before the sign-out: kTries unless fewer are
  // stored; back to kTries whenever a pattern is stored or removed.
  static int triesLeft();
  static void setTriesLeft(int tries);

  // YES until setAlreadyAsked has written "YES" under "AlreadyAsk".
  static bool isAlreadyAskedCreateLockPassword();
  static void setAlreadyAskedCreateLockPassword();

  // A store's biometric-unlock switch, turned off when the pattern goes.
  static void setBiometricSwitchOff(StoreGeneration generation, std::function<void()> switchOff);
  // A store's biometric-unlock setter (in memory; the store's next save
  // writes it); it also serves as the switch above.
  static void setBiometricSwitch(StoreGeneration generation, std::function<void(bool on)> set);
  // Both generations' setting at once, as the lock settings change it.
  static void setBiometricUnlock(bool on);
};
