// Copies one entry into a folder on the old server: "/dir" method "copy"
// (common/request/EntryPlacementCall.h), 300 seconds; run by the old
// browser, whose copy batch is the delegate.
#pragma once

#include <memory>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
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

  // The check's table: the copy's on the old base, whose session rows and
  // time-out wording are the old generation's.
  static std::shared_ptr<const ErrorTable> errorTable();

 protected:
  const EntryPlacement::Kind& placementKind() const override { return EntryPlacement::copy(); }
  std::shared_ptr<const ErrorTable> placementTable() const override { return errorTable(); }
  BatchDelegateSteps::Calls delegateCalls() const override;

 private:
  std::shared_ptr<KMCopyRequestDelegate> coDelegate_;
};
