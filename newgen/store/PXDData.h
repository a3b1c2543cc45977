// The new generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), where its state and machinery live.
// The new generation's own operations join it here as they are built.
#pragma once

#include <cstdint>
#include <memory>

#include "common/store/DataStoreCore.h"

class PXDData : public DataStoreCore {
 public:
  // Made on first use and never nil; making it reads the OEM configuration
  // and the settings file.
  static std::shared_ptr<PXDData> sharedInstance();

  // Stops the uploads and the preview download that are running (the
  // program entry calls it for what the previous process left running).
  static void pauseUpload_Preview();
  // The store's HTTPS rule for a port pair.
  static bool checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort);
};
