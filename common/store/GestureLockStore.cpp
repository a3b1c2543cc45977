/*
 * Keeps the lock pattern and the count of remaining tries as two keychain items, and the
 * already-asked flag in the user defaults. Reads go through readItem and writes through writeItem,
 * which hides whether an item has to be added, updated or removed. One process-wide mutex guards
 * the keychain items and the table of biometric setters. Those setters are copied under the mutex
 * but called after it is released.
 */
#include "common/store/GestureLockStore.h"

#include <algorithm>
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

// One setter per generation, so a later registration replaces the earlier one. Being a
// function-local static, the table exists on first use, even when a store registers before main.
std::map<StoreGeneration, std::function<void(bool)>>& biometricSwitches() {
  static std::map<StoreGeneration, std::function<void(bool)>> switches;
  return switches;
}

sec::KeychainQuery lockQuery() {
  return sec::KeychainQuery{GestureLockStore::kService, std::string(GestureLockStore::kAccount), std::string()};
}

sec::KeychainQuery triesQuery() {
  return sec::KeychainQuery{GestureLockStore::kService, std::string(GestureLockStore::kTriesAccount), std::string()};
}

bool isPattern(const std::optional<std::string>& text) { return text && !text->empty() && *text != "(null)"; }

std::optional<std::string> readItem(const sec::KeychainQuery& query = lockQuery()) {
  sec::KeychainItem item;
  if (sec::Keychain::defaultKeychain().copyMatching(query, &item) != sec::status::success) return std::nullopt;
  return std::string(item.data.begin(), item.data.end());
}

// Nothing as the pattern removes the item, and an item that was already absent counts as success.
// Otherwise update is tried first and add only runs on itemNotFound, so the accessibility below is
// set only when the item is created.
bool writeItem(const sec::KeychainQuery& query, const std::optional<std::string>& pattern) {
  sec::Keychain& keychain = sec::Keychain::defaultKeychain();
  sec::Status status;
  if (!pattern) {
    status = keychain.remove(query);
    if (status == sec::status::itemNotFound) status = sec::status::success;
  } else {
    ns::Data bytes(pattern->begin(), pattern->end());
    sec::KeychainChanges changes;
    changes.data = bytes;
    status = keychain.update(query, changes);
    if (status == sec::status::itemNotFound) {
      sec::KeychainItem item;
      item.service = query.service;
      item.account = *query.account;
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
    // An older value that is no usable pattern is dropped without a write. If the write fails, the
    // older copy stays and the next load tries again.
    if (!moved || writeItem(lockQuery(), moved)) {
      defaults->removeObjectForKey(kOlderDefaultsKey);
      defaults->synchronize();
    }
  }
  auto stored = readItem();
  if (!isPattern(stored)) return std::nullopt;
  return stored;
}

bool GestureLockStore::save(const std::optional<std::string>& pattern) {
  std::function<void(bool)> switches[2];
  {
    std::lock_guard lock(storeMutex());
    if (!writeItem(lockQuery(), pattern)) return false;
    // A new or removed pattern starts with full tries: without the item triesLeft gives kTries.
    writeItem(triesQuery(), std::nullopt);
    if (pattern) return true;
    switches[0] = biometricSwitches()[StoreGeneration::New];
    switches[1] = biometricSwitches()[StoreGeneration::Old];
  }
  // Called without the mutex, so a setter may take its own locks or call back from another thread.
  // A generation that registered none has an empty function here and is skipped.
  for (auto& set : switches)
    if (set) set(false);
  return true;
}

int GestureLockStore::triesLeft() {
  std::lock_guard lock(storeMutex());
  auto stored = readItem(triesQuery());
  // Only a single digit from 0 to kTries is accepted: "3" gives 3, while "7", "12" or no item
  // gives 5.
  if (!stored || stored->size() != 1 || (*stored)[0] < '0' || (*stored)[0] > '0' + kTries) return kTries;
  return (*stored)[0] - '0';
}

void GestureLockStore::setTriesLeft(int tries) {
  std::lock_guard lock(storeMutex());
  if (tries >= kTries) {
    writeItem(triesQuery(), std::nullopt);
    return;
  }
  // Negative counts are stored as "0", so the text stays one digit.
  writeItem(triesQuery(), std::string(1, static_cast<char>('0' + std::max(tries, 0))));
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
  // Takes the generation's single setter slot and ignores on, so setBiometricUnlock(true) does
  // nothing for a store registered this way.
  setBiometricSwitch(generation, [off = std::move(switchOff)](bool on) {
    if (!on && off) off();
  });
}

void GestureLockStore::setBiometricSwitch(StoreGeneration generation, std::function<void(bool on)> set) {
  std::lock_guard lock(storeMutex());
  biometricSwitches()[generation] = std::move(set);
}

void GestureLockStore::setBiometricUnlock(bool on) {
  std::function<void(bool)> switches[2];
  {
    std::lock_guard lock(storeMutex());
    switches[0] = biometricSwitches()[StoreGeneration::New];
    switches[1] = biometricSwitches()[StoreGeneration::Old];
  }
  for (auto& set : switches)
    if (set) set(on);
}
