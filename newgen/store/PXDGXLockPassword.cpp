/*
 * Connects the shared gesture-lock pattern to the new data store. install gives PXDData a loader
 * for the pattern and GestureLockStore a switch for the fingerprint setting; it runs at static
 * initialisation through kInstalled and again from load and save, where call_once makes the repeat
 * a no-op.
 */
#include "newgen/store/PXDGXLockPassword.h"

#include <mutex>

#include "common/store/GestureLockStore.h"
#include "newgen/store/PXDData.h"

namespace {

// Linked in with the store, the data store answers isPassCodeEnabled from it.
[[maybe_unused]] const bool kInstalled = (PXDGXLockPassword::install(), true);

}  // namespace

void PXDGXLockPassword::install() {
  static std::once_flag once;
  std::call_once(once, [] {
    PXDData::setLockPasswordLoader([] { return GestureLockStore::load(); });
    // The store is fetched inside the lambda, so registering at start-up does not yet ask for the
    // shared PXDData.
    GestureLockStore::setBiometricSwitch(StoreGeneration::New,
                                         [](bool on) { PXDData::sharedInstance()->setSOpenFingerprint(on); });
  });
}

std::optional<std::string> PXDGXLockPassword::loadLockPassword() {
  install();
  return GestureLockStore::load();
}

void PXDGXLockPassword::saveLockPassword(const std::optional<std::string>& pattern) {
  install();
  GestureLockStore::save(pattern);
}

bool PXDGXLockPassword::isAlreadyAskedCreateLockPassword() {
  return GestureLockStore::isAlreadyAskedCreateLockPassword();
}

void PXDGXLockPassword::setAlreadyAskedCreateLockPassword() { GestureLockStore::setAlreadyAskedCreateLockPassword(); }
