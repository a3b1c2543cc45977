// The old generation's frame of a move and a copy
// (common/request/EntryPlacementCall.h) on the old request base: the URL by
// the old base's rules ("userid" on every server), the batch state of the old
// store, the old lock query and the check through the old store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/EntryPlacementCall.h"
#include "oldgen/request/KMBaseRequest.h"

class KMEntryPlacementRequest : public KMBaseRequest, public EntryPlacementCall {
 protected:
  KMEntryPlacementRequest(std::string gns, std::string destparent);

  std::shared_ptr<EntryPlacementCall> placementSelf() override;
  BaseRequestCore& placementRequest() override { return *this; }
  std::string placementURLString(const std::string& method) const override;
  const DataStoreCore& placementStore() const override;
  EntryCheck::LockQuery placementLockQuery() const override;
  ErrorDecision runPlacementCheck(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                  const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                  const RequestTableCheck::Context& context) override;
};
