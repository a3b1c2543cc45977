/*
 * Each value is wrapped in a one-entry binary property list and kept as a single keychain item per
 * key; loading unwraps the same entry. Replacing removes the old item before adding the new one.
 * The class holds no state, so calls depend only on what the keychain contains, and refusals come
 * back as false or nil.
 */
#include "shell/TormellKeyChainCacheTool.h"

#include <span>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

// The archive: a binary property list whose root keeps the value under
// one key, so any property-list value (a bare text too) round-trips.
constexpr const char* kArchiveRootKey = "root";

// Service and account come from getKeychainQuery, so a lookup cannot drift from the way items are
// stored; the nullopt leaves the group out of the match.
sec::KeychainQuery queryInEveryGroup(const std::string& key) {
  const sec::KeychainItem item = TormellKeyChainCacheTool::getKeychainQuery(key);
  return sec::KeychainQuery{item.service, item.account, std::nullopt};
}

}  // namespace

sec::KeychainItem TormellKeyChainCacheTool::getKeychainQuery(const std::string& key) {
  sec::KeychainItem item;
  item.service = key;
  item.account = key;
  item.accessible = sec::Accessibility::AfterFirstUnlock;
  return item;
}

bool TormellKeyChainCacheTool::tormell_cacheValue_forKey(const ns::Value& value, const std::string& key) {
  if (key.empty() || value.isNil()) return false;
  auto archive = ns::PropertyList::dataWithPropertyList_format(ns::Value(ns::Dictionary{{kArchiveRootKey, value}}),
                                                               ns::PropertyListFormat::Binary);
  // This return comes before the removal below, so a value that cannot be archived leaves the
  // older item in place.
  if (!archive) return false;
  sec::KeychainItem item = getKeychainQuery(key);
  item.accessGroup = kTormellVPNKeychainAccessGroup;
  item.data = std::move(*archive);
  sec::Keychain& keychain = sec::Keychain::defaultKeychain();
  // An older item for the key, in whatever group, would shadow the new one.
  keychain.remove(queryInEveryGroup(key));
  return keychain.add(item) == sec::status::success;
}

ns::Value TormellKeyChainCacheTool::tormell_loadCacheValueForKey(const std::string& key) {
  if (key.empty()) return ns::Value();
  sec::KeychainItem item;
  if (sec::Keychain::defaultKeychain().copyMatching(queryInEveryGroup(key), &item) != sec::status::success)
    return ns::Value();
  ns::ErrorPtr error;
  auto root = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(item.data.data(), item.data.size()),
                                                     nullptr, &error);
  if (root && root->isDictionary()) {
    const ns::Value& value = (*root)[kArchiveRootKey];
    if (!value.isNil()) return value;
  }
  // Data that parses but has no root entry sets no error, hence the fallback text.
  const std::string reason = error ? error->localizedDescription() : std::string("not an archive");
  ns::Log("Unarchive of " + key + " failed: " + reason);
  return ns::Value();
}

bool TormellKeyChainCacheTool::tormell_deleteCacheValueForKey(const std::string& key) {
  if (key.empty()) return false;
  return sec::Keychain::defaultKeychain().remove(queryInEveryGroup(key)) == sec::status::success;
}

bool TormellKeyChainCacheTool::tormell_cacheVesion() {
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return false;
  const ns::Value version = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString");
  const ns::Value identifier = bundle->objectForInfoDictionaryKey("CFBundleIdentifier");
  // Both must be text: the identifier becomes the key and the version the value, so identifier
  // "a.b" with version "1.2" stores "1.2" under "a.b".
  if (!version.isString() || !identifier.isString()) return false;
  return tormell_cacheValue_forKey(version, identifier.string());
}
