// The old generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), the twin of PXDData. The old
// generation's own operations join it here as they are built.
#pragma once

#include <cstdint>
#include <memory>

#include "common/store/DataStoreCore.h"

class KMData : public DataStoreCore {
 public:
  // Made on first use and never nil; making it reads the OEM configuration
  // and the settings file.
  static std::shared_ptr<KMData> sharedInstance();

  // As PXDData::pauseUpload_Preview, for the old generation's transfers.
  static void pauseUpload_Preview();
  static bool checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort);
};
