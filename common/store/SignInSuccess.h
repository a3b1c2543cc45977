// What a sign-in the server accepted makes of the session, as both data
// stores make it: the server and account records, the hand-over's server,
// the user change, the session's ids and flags, and the upload in flight
// taken up again. Each store hands in the screens and requests of its own
// generation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/store/ServerAccountRecords.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocUpload;

class SignInSuccess {
 public:
  // The server a sign-in dictionary names with all three of "ip",
  // "korpport" and "vlspport"; none when any is missing.
  struct HandOver {
    std::string ip;
    std::int64_t korpPort = 0;
    std::int64_t vlspPort = 0;
  };
  static std::optional<HandOver> handOverServer(const ns::Dictionary& dic);

  // The settings file's "userid" differs from the dictionary's; a missing
  // file or key counts as different.
  static bool userChanged(const ns::Dictionary& dic, const std::string& userInfoPath);

  struct Steps {
    // The servers-and-accounts store's context and its fetch templates.
    std::shared_ptr<cd::ManagedObjectContext> universalContext;
    ServerAccountRecords::Fetch fetch;
    // The settings file the user change is read from.
    std::string userInfoPath;
    // Another user signs in: the local data, the lock pattern and the
    // transfer screen of the one before go.
    std::function<void()> clearForNewUser;
    // Sent without waiting.
    std::function<void()> refreshToken;
    // Between the two saves of the settings file; may be empty.
    std::function<void()> presentMainScreen;
    // Why the stores cannot keep the session's data (nothing: they can).
    std::function<std::optional<std::string>()> storesUnavailable;
  };

  // On the main queue: records server and account under the hand-over's
  // address when there is one (else the session's), takes over the
  // hand-over's server, the https choice, the ids and the authorised-return
  // URL, clears for a new user, refreshes the token and saves the signed-in
  // session; a new current user clears the pass code. A sign-in whose
  // stores cannot be used (a full volume) takes nothing over: the person is
  // told why and false comes back.
  static bool apply(DataStoreCore& store, const ns::Dictionary& dic, bool useHttps, bool isCertifyLogin,
                    const Steps& steps);

  // The upload in flight after a sign-in, by the network state: offline it
  // waits for the network (11), on cellular with Wi-Fi only for Wi-Fi (10),
  // each saved in the tree context and followed by `refreshUploads`;
  // otherwise `start` starts it.
  static void resumeUploadInFlight(const std::shared_ptr<DocUpload>& upload, std::int64_t netState,
                                   const std::shared_ptr<cd::ManagedObjectContext>& treeContext,
                                   const std::function<void()>& refreshUploads,
                                   const std::function<void(const std::shared_ptr<DocUpload>&)>& start);
};
