// The new generation's frame of a move and a copy
// (common/request/EntryPlacementCall.h) on the new request base: the URL by
// the new base's rules, the batch state of the new store, the new lock query
// and the check through the new store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/EntryPlacementCall.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/entry/PXDEntryCheck.h"

struct ErrorTable;

class PXDEntryPlacementRequest : public PXDBaseRequest, public EntryPlacementCall {
 protected:
  PXDEntryPlacementRequest(std::string gns, std::string destparent);

  std::shared_ptr<EntryPlacementCall> placementSelf() override;
  BaseRequestCore& placementRequest() override { return *this; }
  std::string placementURLString(const std::string& method) const override;
  const DataStoreCore& placementStore() const override;
  EntryCheck::LockQuery placementLockQuery() const override { return PXDEntryCheck::lockQuery(); }
  ErrorDecision runPlacementCheck(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                  const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                  const RequestTableCheck::Context& context) override;
};
