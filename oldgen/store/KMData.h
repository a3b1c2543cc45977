// The old generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), the twin of PXDData. The old
// generation's own operations join it here as they are built.
#pragma once

#include "common/store/GenerationStore.h"

class KMData : public GenerationStore<KMData, StoreGeneration::Old> {
 public:
  // Makes the old generation's store one of this class.
  static void registerClass();
};
