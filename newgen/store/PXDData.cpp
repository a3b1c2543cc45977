#include "newgen/store/PXDData.h"

void PXDData::registerClass() { makeStoresOfThisClass(); }

namespace {
// Common code may ask for the new store before anyone names PXDData.
[[maybe_unused]] const bool registered = (PXDData::registerClass(), true);
}  // namespace
