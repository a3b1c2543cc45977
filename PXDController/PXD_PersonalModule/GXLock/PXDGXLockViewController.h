// The new generation's lock screen (common/GXLockScreen.h). After an unlock
// the application brings back what waited behind it; then, with the feature
// guide over, the pasteboard-link offer gets its turn: a phone's hidden
// offer window is shown again, otherwise the pasteboard's text is offered.
#pragma once

#include <cstdint>
#include <memory>

#include "common/GXLockScreen.h"

class PXDGXLockViewController : public GXLockScreen {
 public:
  // init: mode 0.
  PXDGXLockViewController() = default;
  static std::shared_ptr<PXDGXLockViewController> initWithType(std::int32_t type);

 protected:
  void didHide() override;
};
