#include "common/store/GestureLockStore.h"

#include <map>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

namespace {

std::recursive_mutex& storeMutex() {
  static std::recursive_mutex m;
  return m;
}

std::map<StoreGeneration, std::function<void()>>& biometricSwitches() {
  static std::map<StoreGeneration, std::function<void()>> switches;
  return switches;
}

sec::KeychainQuery lockQuery() {
  return sec::KeychainQuery{GestureLockStore::kService, std::string(GestureLockStore::kAccount), std::string()};
}

bool isPattern(const std::optional<std::string>& text) { return text && !text->empty() && *text != "(null)"; }

std::optional<std::string> readItem() {
  sec::KeychainItem item;
  if (sec::Keychain::defaultKeychain().copyMatching(lockQuery(), &item) != sec::status::success) return std::nullopt;
  return std::string(item.data.begin(), item.data.end());
}

bool writeItem(const std::optional<std::string>& pattern) {
  sec::Keychain& keychain = sec::Keychain::defaultKeychain();
  sec::Status status;
  if (!pattern) {
    status = keychain.remove(lockQuery());
    if (status == sec::status::itemNotFound) status = sec::status::success;
  } else {
    ns::Data bytes(pattern->begin(), pattern->end());
    sec::KeychainChanges changes;
    changes.data = bytes;
    status = keychain.update(lockQuery(), changes);
    if (status == sec::status::itemNotFound) {
      sec::KeychainItem item;
      item.service = GestureLockStore::kService;
      item.account = GestureLockStore::kAccount;
      item.data = std::move(bytes);
      // The lock guards this device only: never carried to another one.
      item.accessible = sec::Accessibility::AfterFirstUnlockThisDeviceOnly;
      status = keychain.add(item);
    }
  }
  if (status == sec::status::success) return true;
  ns::Log("the gesture-lock item could not be written (" + std::to_string(status) + ")");
  return false;
}

}  // namespace

std::optional<std::string> GestureLockStore::load() {
  std::lock_guard lock(storeMutex());
  auto defaults = ns::UserDefaults::standardUserDefaults();
  const ns::Value older = defaults->objectForKey(kOlderDefaultsKey);
  if (!older.isNil()) {
    // Only once the keychain holds it may the older copy go.
    std::optional<std::string> moved;
    if (older.isString() && isPattern(older.stringValue())) moved = older.stringValue();
    if (!moved || writeItem(moved)) {
      defaults->removeObjectForKey(kOlderDefaultsKey);
      defaults->synchronize();
    }
  }
  auto stored = readItem();
  if (!isPattern(stored)) return std::nullopt;
  return stored;
}

bool GestureLockStore::save(const std::optional<std::string>& pattern) {
  std::function<void()> switches[2];
  {
    std::lock_guard lock(storeMutex());
    if (!writeItem(pattern)) return false;
    if (pattern) return true;
    switches[0] = biometricSwitches()[StoreGeneration::New];
    switches[1] = biometricSwitches()[StoreGeneration::Old];
  }
  for (auto& off : switches)
    if (off) off();
  return true;
}

bool GestureLockStore::isAlreadyAskedCreateLockPassword() {
  auto asked = ns::UserDefaults::standardUserDefaults()->stringForKey(kAlreadyAskKey);
  return !(asked && *asked == "YES");
}

void GestureLockStore::setAlreadyAskedCreateLockPassword() {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  defaults->setObject_forKey(ns::Value("YES"), kAlreadyAskKey);
  defaults->synchronize();
}

void GestureLockStore::setBiometricSwitchOff(StoreGeneration generation, std::function<void()> switchOff) {
  std::lock_guard lock(storeMutex());
  biometricSwitches()[generation] = std::move(switchOff);
}
