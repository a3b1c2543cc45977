// Moves one entry into a folder: "/dir" method "move" (PXDEntryPlacementRequest),
// 60 seconds; run by the browser, whose move batch is the delegate.
#pragma once

#include <memory>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
#include "newgen/requests/entry/PXDEntryPlacementRequest.h"

struct ErrorTable;
class PXDMyHaveSameNameAlertView;

// The screen that runs a move batch, the same protocol in both generations.
using PXDMoveRequestDelegate = KMMoveRequestDelegate;

class PXDMoveToRequest : public PXDEntryPlacementRequest {
 public:
  static constexpr double kTimeout = EntryPlacement::kMoveTimeout;

  PXDMoveToRequest(std::string gns, std::string destparent);
  static std::shared_ptr<PXDMoveToRequest> initWithGNS_destparent(std::string gns, std::string destparent);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDMoveToRequest"; }

  // A slot nobody fills.
  std::shared_ptr<PXDMyHaveSameNameAlertView> haveSameNameView() const;
  void setHaveSameNameView(std::shared_ptr<PXDMyHaveSameNameAlertView> view);
  // Held strongly; read when a step of the failure handling runs.
  std::shared_ptr<PXDMoveRequestDelegate> moveFailedDelegate() const;
  void setMoveFailedDelegate(std::shared_ptr<PXDMoveRequestDelegate> delegate);

  // The check's table: the batch frame with the move's differences.
  static std::shared_ptr<const ErrorTable> errorTable() { return EntryPlacement::moveTable(); }

 protected:
  const EntryPlacement::Kind& placementKind() const override { return EntryPlacement::move(); }
  BatchDelegateSteps::Calls delegateCalls() const override;

 private:
  std::shared_ptr<PXDMyHaveSameNameAlertView> haveSameNameView_;
  std::shared_ptr<PXDMoveRequestDelegate> moveFailedDelegate_;
};
