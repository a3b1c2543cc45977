/*
 * Reads and writes two secrets as separate keychain items that share one service and differ by
 * account name. Both read and store build their lookup with queryOf, so they address the same
 * item. Storing looks the item up first and lets the result choose between adding, updating,
 * deleting and doing nothing.
 */
#include "common/store/SessionKeychain.h"

#include "platform/foundation/Log.h"
#include "platform/security/Keychain.h"

namespace {

sec::KeychainQuery queryOf(SessionSecret secret) {
  return sec::KeychainQuery{SessionKeychain::kService, std::string(SessionKeychain::accountOf(secret)), std::string()};
}

ns::Data bytesOf(const std::string& text) { return ns::Data(text.begin(), text.end()); }

}  // namespace

// These names are part of the stored items' identity: with a changed name, secrets already on a
// device would no longer be found.
const char* SessionKeychain::accountOf(SessionSecret secret) {
  return secret == SessionSecret::TokenId ? "tokenid" : "passCode";
}

// An item holding no bytes comes back as an empty string, which is distinct from nothing.
std::optional<std::string> SessionKeychain::read(SessionSecret secret) {
  sec::KeychainItem item;
  if (sec::Keychain::defaultKeychain().copyMatching(queryOf(secret), &item) != sec::status::success) return std::nullopt;
  return std::string(item.data.begin(), item.data.end());
}

bool SessionKeychain::store(SessionSecret secret, const std::optional<std::string>& value) {
  sec::Keychain& keychain = sec::Keychain::defaultKeychain();
  const sec::KeychainQuery query = queryOf(secret);
  sec::KeychainItem current;
  const sec::Status found = keychain.copyMatching(query, &current);
  sec::Status status = sec::status::success;
  if (!value) {
    // Deleting a secret that was not found needs no call, and status stays at success.
    if (found == sec::status::success) status = keychain.remove(query);
  } else if (found == sec::status::success) {
    // Compared as bytes, the form the keychain holds. The update passes new data alone, leaving
    // the accessibility chosen when the item was added.
    if (current.data != bytesOf(*value)) {
      sec::KeychainChanges changes;
      changes.data = bytesOf(*value);
      status = keychain.update(query, changes);
    }
  } else {
    // Reached after any unsuccessful lookup, not only for a missing item; the status of the add
    // then decides the result.
    sec::KeychainItem item;
    item.service = kService;
    item.account = accountOf(secret);
    item.data = bytesOf(*value);
    // Readable for a launch in the background, and never moved to another
    // device with a backup.
    item.accessible = sec::Accessibility::AfterFirstUnlockThisDeviceOnly;
    status = keychain.add(item);
  }
  // If the item disappears between the lookup and the removal, itemNotFound still means the wanted
  // state is reached.
  if (status == sec::status::success || (!value && status == sec::status::itemNotFound)) return true;
  // The status only: never the secret.
  ns::Log(std::string("the keychain item ") + accountOf(secret) + " could not be written (" + std::to_string(status) +
          ")");
  return false;
}
