#include "oldgen/requests/entries/KMEntryPlacementRequest.h"

#include "common/request/FileServiceCall.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "oldgen/store/KMData.h"

KMEntryPlacementRequest::KMEntryPlacementRequest(std::string gns, std::string destparent)
    : EntryPlacementCall(std::move(gns), std::move(destparent)) {}

std::shared_ptr<EntryPlacementCall> KMEntryPlacementRequest::placementSelf() {
  return std::static_pointer_cast<KMEntryPlacementRequest>(shared_from_this());
}

std::string KMEntryPlacementRequest::placementURLString(const std::string& method) const {
  auto manager = KMRequestManager::sharedManager();
  return FileServiceCall::urlString(
      *manager,
      [this](std::string_view path, std::int64_t port, const ns::Dictionary& query) {
        return requestStringWithRequestMethod_port_params(path, port, query);
      },
      "/dir", method, manager->sPortVLSPFORMAT());
}

const DataStoreCore& KMEntryPlacementRequest::placementStore() const { return *KMData::sharedInstance(); }

EntryCheck::LockQuery KMEntryPlacementRequest::placementLockQuery() const {
  return [](const std::string& gns) { return KMGetFileLockerRequest::initWithGNS(gns)->sendRequestNativeSyncResult(); };
}

ErrorDecision KMEntryPlacementRequest::runPlacementCheck(std::shared_ptr<const ErrorTable> table,
                                                         const std::optional<ns::Data>& data,
                                                         const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                                         const RequestTableCheck::Context& context) {
  return checkWithTable(std::move(table), data, response, error, true, context);
}
