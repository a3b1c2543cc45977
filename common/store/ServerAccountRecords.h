// What a sign-in leaves in the servers-and-accounts store, as both data
// stores keep it: one record per server address and at most five accounts
// per server, the least recently used one giving way to a new one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coredata/ManagedObject.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Value.h"

class ServerAccountRecords {
 public:
  static constexpr std::size_t kMaxAccountsPerServer = 5;

  // Runs a named fetch template of the store with its variables.
  using Fetch = std::function<std::vector<std::shared_ptr<cd::ManagedObject>>(std::string_view name,
                                                                              const ns::Dictionary& variables)>;

  // Inside the context's perform-and-wait: the server's record (made with
  // the time when missing); then, for a non-empty account name, the account
  // already stored gets the time, or, when none matches, the oldest of five
  // or more stored accounts is deleted and a new one inserted. Saves; a
  // failed save is logged and reported false. Times are whole seconds.
  static bool recordSignIn(const std::shared_ptr<cd::ManagedObjectContext>& context, const Fetch& fetch,
                           const std::string& serverIP, const std::optional<std::string>& accountName,
                           std::int64_t now);
};
