#include "newgen/requests/entry/PXDEntryPlacementRequest.h"

#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"

PXDEntryPlacementRequest::PXDEntryPlacementRequest(std::string gns, std::string destparent)
    : EntryPlacementCall(std::move(gns), std::move(destparent)) {}

std::shared_ptr<EntryPlacementCall> PXDEntryPlacementRequest::placementSelf() {
  return std::static_pointer_cast<PXDEntryPlacementRequest>(shared_from_this());
}

std::string PXDEntryPlacementRequest::placementURLString(const std::string& method) const {
  return PXDFileServiceCall::urlString(*this, "/dir", method);
}

const DataStoreCore& PXDEntryPlacementRequest::placementStore() const { return *PXDData::sharedInstance(); }

ErrorDecision PXDEntryPlacementRequest::runPlacementCheck(std::shared_ptr<const ErrorTable> table,
                                                          const std::optional<ns::Data>& data,
                                                          const ns::URLResponsePtr& response,
                                                          const ns::ErrorPtr& error,
                                                          const RequestTableCheck::Context& context) {
  return PXDRequestTableCheck::check(*this, std::move(table), data, response, error, context);
}
