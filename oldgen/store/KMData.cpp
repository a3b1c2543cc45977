#include "oldgen/store/KMData.h"

#include <stdexcept>

namespace {

void registerStoreClass() {
  DataStoreCore::setMakerForGeneration(StoreGeneration::Old, [] { return std::make_shared<KMData>(); });
}

// Common code may ask for the old store before anyone names KMData.
[[maybe_unused]] const bool registered = (registerStoreClass(), true);

}  // namespace

std::shared_ptr<KMData> KMData::sharedInstance() {
  auto store = std::dynamic_pointer_cast<KMData>(DataStoreCore::sharedForGeneration(StoreGeneration::Old));
  if (!store) throw std::logic_error("the old data store was made before its class was registered");
  return store;
}

void KMData::pauseUpload_Preview() { sharedInstance()->DataStoreCore::pauseUpload_Preview(); }

bool KMData::checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort) {
  return sharedInstance()->DataStoreCore::checkIsUseHttpsKorpPort_VlspPort(korpPort, vlspPort);
}
