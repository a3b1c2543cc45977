#include "oldgen/store/KMData.h"

void KMData::registerClass() { makeStoresOfThisClass(); }

namespace {
// Common code may ask for the old store before anyone names KMData.
[[maybe_unused]] const bool registered = (KMData::registerClass(), true);
}  // namespace
