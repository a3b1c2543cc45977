/*
 * Passes the gesture pattern and the already-asked flag through to the shared store. Loading or
 * saving the pattern first registers a callback that lets that store set the old generation's
 * fingerprint switch.
 */
#include "oldgen/store/GXLockPassword.h"

#include <mutex>

#include "common/store/GestureLockStore.h"
#include "oldgen/store/KMData.h"

void GXLockPassword::install() {
  static std::once_flag once;
  // Later or concurrent calls add no second callback, and KMData is looked up when the switch is
  // thrown.
  std::call_once(once, [] {
    GestureLockStore::setBiometricSwitch(StoreGeneration::Old,
                                         [](bool on) { KMData::sharedInstance()->setSOpenFingerprint(on); });
  });
}

std::optional<std::string> GXLockPassword::loadLockPassword() {
  install();
  return GestureLockStore::load();
}

void GXLockPassword::saveLockPassword(const std::optional<std::string>& pattern) {
  install();
  GestureLockStore::save(pattern);
}

bool GXLockPassword::isAlreadyAskedCreateLockPassword() { return GestureLockStore::isAlreadyAskedCreateLockPassword(); }

void GXLockPassword::setAlreadyAskedCreateLockPassword() { GestureLockStore::setAlreadyAskedCreateLockPassword(); }
