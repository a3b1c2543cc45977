#include "newgen/store/PXDData.h"

#include <stdexcept>

namespace {

void registerStoreClass() {
  DataStoreCore::setMakerForGeneration(StoreGeneration::New, [] { return std::make_shared<PXDData>(); });
}

// Common code may ask for the new store before anyone names PXDData.
[[maybe_unused]] const bool registered = (registerStoreClass(), true);

}  // namespace

std::shared_ptr<PXDData> PXDData::sharedInstance() {
  auto store = std::dynamic_pointer_cast<PXDData>(DataStoreCore::sharedForGeneration(StoreGeneration::New));
  if (!store) throw std::logic_error("the new data store was made before its class was registered");
  return store;
}

void PXDData::pauseUpload_Preview() { sharedInstance()->DataStoreCore::pauseUpload_Preview(); }

bool PXDData::checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort) {
  return sharedInstance()->DataStoreCore::checkIsUseHttpsKorpPort_VlspPort(korpPort, vlspPort);
}
