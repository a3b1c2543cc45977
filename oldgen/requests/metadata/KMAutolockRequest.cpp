#include "oldgen/requests/metadata/KMAutolockRequest.h"

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

std::string KMAutolockRequest::gns() const {
  std::lock_guard lock(gnsMutex_);
  return gns_;
}

void KMAutolockRequest::setGns(std::string gns) {
  std::lock_guard lock(gnsMutex_);
  gns_ = std::move(gns);
}

std::shared_ptr<const ErrorTable> KMAutolockRequest::errorTable() const { return KMMetadataCheckTables::lockerCheck(); }

KMAutolockRequest::Call KMAutolockRequest::call() const {
  return MetadataCalls::lockQuery(lockMethod(), gns(), accessControlPort());
}
