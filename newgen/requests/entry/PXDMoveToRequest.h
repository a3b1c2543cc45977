// Moves one entry (a file, or a folder with its contents) into a folder: a
// POST of "/dir" method "move" on the file service with {"docid",
// "destparent", "ondup"}, "ondup" the same-name rule as a text ("1" refuse,
// "2" keep both, "3" replace or merge). Built here and run by the browser,
// one request per entry and attempt; a failed answer goes to the request's
// check, which tells the user and its delegate how the batch goes on.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;
class PXDMyHaveSameNameAlertView;

// The screen that runs a move batch.
class PXDMoveRequestDelegate {
 public:
  virtual ~PXDMoveRequestDelegate() = default;
  // The next entry of the batch; with none left (or the client refused),
  // the batch ends.
  virtual void moves() = 0;
  // The same-name dialog for the current entry.
  virtual void showHaveSameNameAlertView() = 0;
  // The current entry again, with this ondup.
  virtual void secondRequest(const std::string& ondup) = 0;
  // Ends the batch.
  virtual void dismissHudAfterMoveOrCopy() = 0;
};

class PXDMoveToRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 60;

  PXDMoveToRequest(std::string gns, std::string destparent);
  static std::shared_ptr<PXDMoveToRequest> initWithGNS_destparent(std::string gns, std::string destparent);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDMoveToRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string destparent() const;
  void setDestparent(std::string destparent);
  // A slot nobody fills.
  std::shared_ptr<PXDMyHaveSameNameAlertView> haveSameNameView() const;
  void setHaveSameNameView(std::shared_ptr<PXDMyHaveSameNameAlertView> view);
  // Held strongly; read when a step of the failure handling runs.
  std::shared_ptr<PXDMoveRequestDelegate> moveFailedDelegate() const;
  void setMoveFailedDelegate(std::shared_ptr<PXDMoveRequestDelegate> delegate);

  // Registers the request as live (once more per call); [URL text, body].
  ns::Array beforeSendWithOndup(const std::string& ondup);
  // The request, nothing sent: 60 seconds, or with "3" an interval of 0,
  // which the URL session reads as its own 60 seconds.
  ns::URLRequest sendRequestNativeSyncWithOndup(const std::string& ondup);
  // The failure of one move of the entry named `name`: the store's batch
  // state (PXDData: isNotFileType, destFolderName, parentDocName and the
  // batch flags) picks the message and the batch's next step; a lock
  // refusal asks who holds the lock first. The request leaves the live list.
  void checkDataException_withResponse_withError_withName(const std::optional<ns::Data>& data,
                                                          const ns::URLResponsePtr& response,
                                                          const ns::ErrorPtr& error, const std::string& name);
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

  // The check's table: the batch frame with the move's differences.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string destparent_;
  std::shared_ptr<PXDMyHaveSameNameAlertView> haveSameNameView_;
  std::shared_ptr<PXDMoveRequestDelegate> moveFailedDelegate_;
};
