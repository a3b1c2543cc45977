#include "newgen/requests/entry/PXDEntryCheck.h"

#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"
#include "newgen/store/PXDData.h"

namespace PXDEntryCheck {

EntryCheck::LockQuery lockQuery() {
  return [](const std::string& gns) { return PXDGetFileLockerRequest::initWithGNS(gns)->sendRequestNativeSyncResult(); };
}

PXDRequestTableCheck::Context batchContext(const std::optional<ns::Data>& data, const std::string& ownGns,
                                           const std::string& name, const Codes& lockCodes,
                                           std::shared_ptr<ErrorBatchDelegate> steps) {
  return EntryCheck::batchContext(*PXDData::sharedInstance(), data, ownGns, name, lockCodes, lockQuery(),
                                  std::move(steps));
}

}  // namespace PXDEntryCheck
