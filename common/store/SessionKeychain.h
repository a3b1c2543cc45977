// The session's two secrets in the device's keychain: the token id and the
// local pass code. Both data stores use the same two items, so a session
// survives a switch of generation. The secrets never go into the settings
// file, the per-user files or the user defaults.
#pragma once

#include <optional>
#include <string>

enum class SessionSecret { TokenId, PassCode };

class SessionKeychain {
 public:
  // The items' service; the account names the secret ("tokenid", "passCode").
  static constexpr const char* kService = "com.corvane.client.session";
  static const char* accountOf(SessionSecret secret);

  // The stored secret; nothing when there is none or the keychain cannot be
  // read.
  static std::optional<std::string> read(SessionSecret secret);
  // Adds, updates or (for nothing) deletes the item; an unchanged value
  // writes nothing. False when the keychain could not be written.
  static bool store(SessionSecret secret, const std::optional<std::string>& value);
};
