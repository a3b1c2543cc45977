// The old generation's folders and files (common/store/UserPathManager.h),
// its per-user parts named by KMData's user id.
#pragma once

#include "common/store/UserPathManager.h"

using KMUserPathManager = UserPathManager<StoreGeneration::Old>;
