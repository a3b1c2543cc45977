// The new generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), where its state and machinery live.
// The new generation's own operations join it here as they are built.
#pragma once

#include "common/store/GenerationStore.h"

class PXDData : public GenerationStore<PXDData, StoreGeneration::New> {
 public:
  // Makes the new generation's store one of this class.
  static void registerClass();
};
