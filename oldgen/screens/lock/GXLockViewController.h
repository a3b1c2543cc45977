// The old generation's lock screen (common/GXLockScreen.h). After an unlock
// the application brings back what waited behind it.
#pragma once

#include "common/GXLockScreen.h"

class GXLockViewController : public GXLockScreen {
 protected:
  void didHide() override;
};
