/*
 * Records a sign-in as a server record with linked account records, in one block on the context's
 * own queue. The server is found or made first, because a new account needs it as parent. The
 * account is then refreshed or inserted, with an old one making room if needed, and a single save
 * at the end covers all of these changes.
 */
#include "common/store/ServerAccountRecords.h"

#include <algorithm>

#include "common/model/UniversalMessageEntities.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Log.h"

namespace {

// Objects of another class, and nulls, fail the cast and are dropped, so callers can use the
// results without checking them.
template <class Record>
std::vector<std::shared_ptr<Record>> recordsOf(const std::vector<std::shared_ptr<cd::ManagedObject>>& found) {
  std::vector<std::shared_ptr<Record>> records;
  for (const auto& object : found)
    if (auto record = std::dynamic_pointer_cast<Record>(object)) records.push_back(record);
  return records;
}

template <class Record>
std::shared_ptr<Record> insert(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<Record>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Record::kEntityName, context));
}

}  // namespace

bool ServerAccountRecords::recordSignIn(const std::shared_ptr<cd::ManagedObjectContext>& context, const Fetch& fetch,
                                        const std::string& serverIP, const std::optional<std::string>& accountName,
                                        std::int64_t now) {
  bool saved = false;
  // The call waits for the block, which is why capturing the locals by reference and setting saved
  // from inside it works.
  context->performBlockAndWait([&] {
    const ns::Dictionary variables{{"SERVERIP", serverIP}};
    auto servers = recordsOf<ServerMessage>(fetch("FETCH_SERVERMESSAGE_BY_SERVERIP", variables));
    std::shared_ptr<ServerMessage> server = servers.empty() ? nullptr : servers.front();
    if (!server) {
      server = insert<ServerMessage>(context);
      // Leaves only the block; saved is still false, so the caller learns of the failure.
      if (!server) return;
      server->setServerIP(serverIP);
      // Set only when the record is made; a later sign-in to the same server does not move this
      // time.
      server->setSaveIPTime(now);
    }
    if (accountName && !accountName->empty()) {
      auto accounts = recordsOf<Account>(fetch("FETCH_ACCOUNT_BY_SERVERIP", variables));
      auto same = std::find_if(accounts.begin(), accounts.end(),
                               [&](const auto& account) { return account->accountName() == accountName; });
      if (same != accounts.end()) {
        (*same)->setSaveAccountTime(now);
      } else {
        // With five accounts stored, one goes and one comes, so the count stays at five. A known
        // account has already matched above and never pushes another out.
        if (accounts.size() >= kMaxAccountsPerServer) {
          // Newest first, a missing time counting as 0. Times 500, none, 300, 400, 200 become 500,
          // 400, 300, 200, none, and the account without a time is removed.
          std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) {
            return a->saveAccountTime().value_or(0) > b->saveAccountTime().value_or(0);
          });
          const auto oldest = accounts.back();
          // Taken out of its parent's children before the deletion, so the server does not keep a
          // reference to a deleted account.
          if (auto parent = oldest->parentServerMessage()) parent->removeChildrenAccountsObject(oldest);
          context->deleteObject(oldest);
        }
        if (auto account = insert<Account>(context)) {
          account->setAccountName(accountName);
          account->setSaveAccountTime(now);
          // Both directions of the relation are set by hand here, matching the removal above.
          account->setParentServerMessage(server);
          server->addChildrenAccountsObject(account);
        }
      }
    }
    ns::ErrorPtr error;
    // Runs without an account name as well, so a newly made server record is kept even then.
    saved = context->save(&error);
    if (!saved) ns::Log("the server store could not keep the sign-in");
  });
  return saved;
}
