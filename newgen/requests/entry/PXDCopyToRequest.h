// Copies one entry into a folder: "/dir" method "copy"
// (PXDEntryPlacementRequest), 300 seconds; run by the copying screen (the
// browser's folder screen or the favourites), which is the delegate.
#pragma once

#include <memory>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
#include "newgen/requests/entry/PXDEntryPlacementRequest.h"

struct ErrorTable;

class PXDCopyToRequest : public PXDEntryPlacementRequest {
 public:
  static constexpr double kTimeout = EntryPlacement::kCopyTimeout;

  PXDCopyToRequest(std::string gns, std::string destparent);
  static std::shared_ptr<PXDCopyToRequest> initWithGNS_destparent(std::string gns, std::string destparent);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCopyToRequest"; }

  // Held strongly; read when a step of the failure handling runs.
  std::shared_ptr<KMCopyRequestDelegate> coDelegate() const;
  void setCoDelegate(std::shared_ptr<KMCopyRequestDelegate> delegate);

  // The check's table: the batch frame with the copy's differences.
  static std::shared_ptr<const ErrorTable> errorTable() { return EntryPlacement::copyTable(); }

 protected:
  const EntryPlacement::Kind& placementKind() const override { return EntryPlacement::copy(); }
  BatchDelegateSteps::Calls delegateCalls() const override;

 private:
  std::shared_ptr<KMCopyRequestDelegate> coDelegate_;
};
