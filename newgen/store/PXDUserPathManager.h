// The new generation's folders and files (common/store/UserPathManager.h),
// its per-user parts named by PXDData's user id.
#pragma once

#include "common/store/UserPathManager.h"

using PXDUserPathManager = UserPathManager<StoreGeneration::New>;
