// What a move and a copy share: one entry (a file, or a folder with its
// contents) into a folder, a POST of "/dir" on the file service with
// {"docid", "destparent", "ondup"}, "ondup" the same-name rule as a text ("1"
// refuse, "2" keep both, "3" replace or merge). Built here and run by the
// screen of the batch, one request per entry and attempt; a failed answer
// goes to the request's check, which tells the user and the screen how the
// batch goes on. The move and the copy name their method, time-out, table,
// lock codes and delegate.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors/BatchDelegateSteps.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/entry/PXDEntryCheck.h"

struct ErrorTable;

class PXDEntryPlacementRequest : public PXDBaseRequest {
 public:
  std::string gns() const;
  void setGns(std::string gns);
  std::string destparent() const;
  void setDestparent(std::string destparent);

  // Registers the request as live (once more per call); [URL text, body].
  ns::Array beforeSendWithOndup(const std::string& ondup);
  // The request, nothing sent, with the class's time-out for the ondup.
  ns::URLRequest sendRequestNativeSyncWithOndup(const std::string& ondup);
  // The failure of one attempt for the entry named `name`: the store's
  // batch state (PXDData: isNotFileType, destFolderName, parentDocName and
  // the batch flags) picks the message and the batch's next step; a lock
  // refusal asks who holds the lock first. The request leaves the live list.
  // The decision tells the batch whether a row signed the user out.
  ErrorDecision checkDataException_withResponse_withError_withName(const std::optional<ns::Data>& data,
                                                          const ns::URLResponsePtr& response,
                                                          const ns::ErrorPtr& error, const std::string& name);
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

 protected:
  PXDEntryPlacementRequest(std::string gns, std::string destparent);

  // "move" or "copy".
  virtual std::string placementMethod() const = 0;
  virtual double timeoutForOndup(const std::string& ondup) const = 0;
  virtual std::shared_ptr<const ErrorTable> checkTable() const = 0;
  // The errcodes that ask who holds a lock, and those whose "causemsg" may
  // name the locked document.
  virtual PXDEntryCheck::Codes lockCodes() const = 0;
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

  mutable std::mutex fieldsMutex_;

 private:
  std::string gns_;
  std::string destparent_;
};
