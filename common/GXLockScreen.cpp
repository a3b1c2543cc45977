#include "common/GXLockScreen.h"

#include "common/store/GestureLockStore.h"
#include "platform/uikit/NavigationController.h"

void GXLockScreen::lockString(const std::string& pattern) {
  if (nLockViewType_ != 0) return;
  auto saved = GestureLockStore::load();
  if (!saved || *saved != pattern) return;
  hide();
}

void GXLockScreen::hide() {
  auto navigation = navigationController();
  const bool pushed = navigation && !navigation->viewControllers().empty() &&
                      navigation->viewControllers().front().get() != this;
  if (pushed) {
    navigation->popViewControllerAnimated(false);
    didHide();
    return;
  }
  nLockViewType_ = -1;
  auto presenting = navigation ? navigation->presentingViewController() : presentingViewController();
  if (!presenting) {
    didHide();
    return;
  }
  // What comes after the lock screen is presented where it was, so only once
  // it has gone.
  auto self = std::static_pointer_cast<GXLockScreen>(shared_from_this());
  presenting->dismissViewControllerAnimated_completion(false, [self] { self->didHide(); });
}
