// What a move and a copy share, in both generations: one entry (a file, or a
// folder with its contents) into a folder, a POST of "/dir" on the file
// service with {"docid", "destparent", "ondup"}, "ondup" the same-name rule
// as a text ("1" refuse, "2" keep both, "3" replace or merge). Built here and
// run by the screen of the batch, one request per entry and attempt; a failed
// answer goes to the request's check, which tells the user and the screen how
// the batch goes on. The kind (move or copy) names the method, the time-out,
// the lock codes; the request class names its delegate and its table (the
// kind's on the generation's base), the generation's frame its store and
// lock query.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors/BatchDelegateSteps.h"
#include "common/errors/ErrorMapping.h"
#include "common/request/EntryCheck.h"
#include "common/request/EntryPlacementTables.h"
#include "common/request/RequestTableCheck.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

class BaseRequestCore;
class DataStoreCore;

namespace EntryPlacement {

// What differs between a move and a copy, the same for both generations.
struct Kind {
  // "move" or "copy".
  std::string method;
  // The seconds for an ondup; 0 leaves the session's own time-out.
  double (*timeoutForOndup)(const std::string& ondup);
  // The errcodes that ask who holds a lock, and those whose "causemsg" may
  // name the locked document.
  EntryCheck::Codes lockCodes;
};

// 60 seconds, or with "3" an interval of 0 (the session's own 60 seconds).
inline constexpr double kMoveTimeout = 60;
inline constexpr double kCopyTimeout = 300;
const Kind& move();
const Kind& copy();

}  // namespace EntryPlacement

class EntryPlacementCall {
 public:
  virtual ~EntryPlacementCall() = default;

  std::string gns() const;
  void setGns(std::string gns);
  std::string destparent() const;
  void setDestparent(std::string destparent);

  // Registers the request as live (once more per call); [URL text, body].
  ns::Array beforeSendWithOndup(const std::string& ondup);
  // The request, nothing sent, with the kind's time-out for the ondup.
  ns::URLRequest sendRequestNativeSyncWithOndup(const std::string& ondup);
  // The failure of one attempt for the entry named `name`: the store's
  // batch state (isNotFileType, destFolderName, parentDocName and the batch
  // flags) picks the message and the batch's next step; a lock refusal asks
  // who holds the lock first. The request leaves the live list. The decision
  // tells the batch whether a row signed the user out.
  ErrorDecision checkDataException_withResponse_withError_withName(const std::optional<ns::Data>& data,
                                                                   const ns::URLResponsePtr& response,
                                                                   const ns::ErrorPtr& error, const std::string& name);
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

 protected:
  EntryPlacementCall(std::string gns, std::string destparent);

  // ---- the class's
  virtual const EntryPlacement::Kind& placementKind() const = 0;
  // The check's table: the kind's, on the generation's base mapping.
  virtual std::shared_ptr<const ErrorTable> placementTable() const = 0;
  // The delegate's steps, read when a step runs.
  virtual BatchDelegateSteps::Calls delegateCalls() const = 0;
  // The steps of a move's or a copy's delegate: its "next" and its re-send,
  // the same-name dialog, the end; none without a delegate.
  template <class Delegate>
  static BatchDelegateSteps::Calls callsOf(const std::shared_ptr<Delegate>& delegate, void (Delegate::*next)(),
                                           void (Delegate::*resend)(const std::string&)) {
    BatchDelegateSteps::Calls calls;
    if (!delegate) return calls;
    calls.next = [delegate, next] { ((*delegate).*next)(); };
    calls.resend = [delegate, resend](const std::string& ondup) { ((*delegate).*resend)(ondup); };
    calls.dialog = [delegate] { delegate->showHaveSameNameAlertView(); };
    calls.end = [delegate] { delegate->dismissHudAfterMoveOrCopy(); };
    return calls;
  }

  // ---- the generation's frame
  // The request itself (kept by the batch steps until they have run).
  virtual std::shared_ptr<EntryPlacementCall> placementSelf() = 0;
  virtual BaseRequestCore& placementRequest() = 0;
  // "openapi_version" + "/dir" on the file service with the method and the
  // session, by the base's rules.
  virtual std::string placementURLString(const std::string& method) const = 0;
  // The store whose batch state the check reads.
  virtual const DataStoreCore& placementStore() const = 0;
  virtual EntryCheck::LockQuery placementLockQuery() const = 0;
  // The generation's table check of this request.
  virtual ErrorDecision runPlacementCheck(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                          const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                          const RequestTableCheck::Context& context) = 0;

  mutable std::mutex fieldsMutex_;

 private:
  std::string gns_;
  std::string destparent_;
};
