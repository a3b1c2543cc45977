// Moves one entry into a folder on the old server: "/dir" method "move"
// (common/request/EntryPlacementCall.h), 60 seconds (0 with "3"); run by the
// old browser, whose move batch is the delegate.
#pragma once

#include <memory>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/requests/entries/KMEntryPlacementRequest.h"

struct ErrorTable;
class MyHaveSameNameAlertView;

class KMMoveToRequest : public KMEntryPlacementRequest {
 public:
  static constexpr double kTimeout = EntryPlacement::kMoveTimeout;

  KMMoveToRequest(std::string gns, std::string destparent);
  static std::shared_ptr<KMMoveToRequest> initWithGNS_destparent(std::string gns, std::string destparent);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMMoveToRequest"; }

  // A slot nobody fills: the batch reaches the dialog through its delegate.
  std::shared_ptr<MyHaveSameNameAlertView> haveSameNameView() const;
  void setHaveSameNameView(std::shared_ptr<MyHaveSameNameAlertView> view);
  // Held strongly; read when a step of the failure handling runs.
  std::shared_ptr<KMMoveRequestDelegate> moveFailedDelegate() const;
  void setMoveFailedDelegate(std::shared_ptr<KMMoveRequestDelegate> delegate);

  // The check's table: the shared move table, a time-out told as one over
  // any connection.
  static std::shared_ptr<const ErrorTable> errorTable() {
    return KMErrorTables::timingOutOverAnyConnection(EntryPlacement::moveTable());
  }

 protected:
  const EntryPlacement::Kind& placementKind() const override { return EntryPlacement::move(); }
  BatchDelegateSteps::Calls delegateCalls() const override;

 private:
  std::shared_ptr<MyHaveSameNameAlertView> haveSameNameView_;
  std::shared_ptr<KMMoveRequestDelegate> moveFailedDelegate_;
};
