// The old generation's lock screen (common/GXLockScreen.h).
#pragma once

#include "common/GXLockScreen.h"

class GXLockViewController : public GXLockScreen {};
