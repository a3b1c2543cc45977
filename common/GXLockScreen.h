// What the two generations' lock screens (PXDGXLockViewController,
// GXLockViewController) share as far as the application shell uses them:
// the mode, the unlock by the stored pattern and leaving after success. The
// drawing field, the other modes' steps, biometric unlock and the limit on
// wrong drawings are not offered yet.
#pragma once

#include <cstdint>
#include <string>

#include "platform/uikit/ViewController.h"

class GXLockScreen : public ui::ViewController {
 public:
  // 0 unlock, 1 create, 2 change, 3 turn off; -1 once it has left after success.
  std::int32_t nLockViewType() const { return nLockViewType_; }
  void setNLockViewType(std::int32_t type) { nLockViewType_ = type; }

  // Every drawing arrives here. In unlock mode the stored pattern lets the
  // user in; another drawing leaves the screen up. Other modes do nothing yet.
  void lockString(const std::string& pattern);
  // Leaves: popped when it was pushed into a tab (the mode stays), otherwise
  // dismissed with the mode -1; both without animation. Then didHide, once
  // a dismissal has completed.
  void hide();

 protected:
  // What the generation does once the screen has gone; the mode -1 tells a
  // presented screen's unlock.
  virtual void didHide() {}

 private:
  std::int32_t nLockViewType_ = 0;
};
