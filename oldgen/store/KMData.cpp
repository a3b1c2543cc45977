#include "oldgen/store/KMData.h"

#include "oldgen/store/GXLockPassword.h"

void KMData::registerClass() {
  makeStoresOfThisClass();
  // Removing the pattern in either generation switches this store's
  // biometric unlock off too.
  GXLockPassword::install();
}

namespace {
// Common code may ask for the old store before anyone names KMData.
[[maybe_unused]] const bool registered = (KMData::registerClass(), true);
}  // namespace
