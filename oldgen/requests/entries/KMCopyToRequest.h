// Copies one entry into a folder on the old server: "/dir" method "copy"
// (common/request/EntryPlacementCall.h), 300 seconds; run by the old
// browser, whose copy batch is the delegate.
#pragma once

#include <memory>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/requests/entries/KMEntryPlacementRequest.h"

struct ErrorTable;

class KMCopyToRequest : public KMEntryPlacementRequest {
 public:
  static constexpr double kTimeout = EntryPlacement::kCopyTimeout;

  KMCopyToRequest(std::string gns, std::string destparent);
  static std::shared_ptr<KMCopyToRequest> initWithGNS_destparent(std::string gns, std::string destparent);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMCopyToRequest"; }

  // Held strongly; read when a step of the failure handling runs.
  std::shared_ptr<KMCopyRequestDelegate> coDelegate() const;
  void setCoDelegate(std::shared_ptr<KMCopyRequestDelegate> delegate);

  // The check's table: the shared copy table, a time-out told as one over
  // any connection.
  static std::shared_ptr<const ErrorTable> errorTable() {
    return KMErrorTables::timingOutOverAnyConnection(EntryPlacement::copyTable());
  }

 protected:
  const EntryPlacement::Kind& placementKind() const override { return EntryPlacement::copy(); }
  BatchDelegateSteps::Calls delegateCalls() const override;

 private:
  std::shared_ptr<KMCopyRequestDelegate> coDelegate_;
};
