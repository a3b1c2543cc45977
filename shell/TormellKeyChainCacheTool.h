// A small keychain cache the application shares with the VPN client kit:
// generic-password items whose service and account are both the key,
// readable after the first unlock, holding an archive of the value stored.
// Stored items go into the kit's shared access group; reads and deletes
// look in every group.
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/security/Keychain.h"

// The keychain access group the VPN client kit reads (a setting of the build).
inline constexpr const char* kTormellVPNKeychainAccessGroup = "corvane.sslvpn.shared";

class TormellKeyChainCacheTool {
 public:
  // The item a key names: service = account = key, accessible after the
  // first unlock, no access group, no data yet.
  static sec::KeychainItem getKeychainQuery(const std::string& key);

  // Replaces whatever the key held; NO when the value cannot be archived
  // (nil included) or the keychain refuses it.
  static bool tormell_cacheValue_forKey(const ns::Value& value, const std::string& key);
  // Nil when there is no item or its data is no archive (logged).
  static ns::Value tormell_loadCacheValueForKey(const std::string& key);
  // NO when nothing was stored under the key.
  static bool tormell_deleteCacheValueForKey(const std::string& key);
  // The package's short version under its bundle identifier, for the kit.
  static bool tormell_cacheVesion();
};
