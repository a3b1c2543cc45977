// Generic-password items of the device's keychain.
//
// An item is addressed by service, account and access group; it holds a
// secret (bytes) and a few descriptive attributes. Items live in one
// owner-only file of their own under Library/Keychains, never in a settings
// file or property list, and every change replaces that file atomically.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace sec {

// Result codes, with the platform's numbers.
using Status = std::int32_t;
namespace status {
inline constexpr Status success = 0;
inline constexpr Status ioFailure = -36;
inline constexpr Status badParameter = -50;
inline constexpr Status duplicateItem = -25299;
inline constexpr Status itemNotFound = -25300;
}  // namespace status

// When an item may be read. The stand-in device is never locked, so this is
// kept with the item and answered back, nothing more.
enum class Accessibility {
  WhenUnlocked,
  AfterFirstUnlock,
  WhenUnlockedThisDeviceOnly,
  AfterFirstUnlockThisDeviceOnly,
};

struct KeychainItem {
  std::string service;
  std::string account;
  // Items shared with an extension carry the shared group; "" is the
  // application's own group.
  std::string accessGroup;
  ns::Data data;
  std::string label;
  Accessibility accessible = Accessibility::WhenUnlocked;
  // Other text attributes (comment, description, ...).
  std::map<std::string, std::string> attributes;
  // Set by the keychain.
  ns::Date creationDate;
  ns::Date modificationDate;
};

// Which items an operation addresses. Service is required; a missing account
// matches every account of the service, a missing group every group.
struct KeychainQuery {
  std::string service;
  std::optional<std::string> account;
  std::optional<std::string> accessGroup;
};

// What an update changes; attributes named here are set, others stay.
struct KeychainChanges {
  std::optional<ns::Data> data;
  std::optional<std::string> label;
  std::optional<Accessibility> accessible;
  std::map<std::string, std::string> attributes;
};

class Keychain {
 public:
  // The application's keychain: Keychains/keychain.json in the Library of the
  // current sandbox.
  static Keychain& defaultKeychain();
  // A keychain kept in the given file; its folder becomes owner-only.
  explicit Keychain(std::string path);
  ~Keychain();
  Keychain(const Keychain&) = delete;
  Keychain& operator=(const Keychain&) = delete;

  // duplicateItem when an item with the same service, account and group exists.
  Status add(const KeychainItem& item);
  // Changes every matching item; itemNotFound when none matches.
  Status update(const KeychainQuery& query, const KeychainChanges& changes);
  // The first matching item (oldest first).
  Status copyMatching(const KeychainQuery& query, KeychainItem* item);
  // Every matching item, oldest first.
  Status copyAllMatching(const KeychainQuery& query, std::vector<KeychainItem>* items);
  // Deletes every matching item; itemNotFound when none matches.
  Status remove(const KeychainQuery& query);

  // The file the keychain is kept in now.
  std::string path() const;

 private:
  Keychain();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sec
