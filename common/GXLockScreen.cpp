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
  } else {
    if (auto presenting = navigation ? navigation->presentingViewController() : presentingViewController())
      presenting->dismissViewControllerAnimated_completion(false, nullptr);
    nLockViewType_ = -1;
  }
  didHide();
}
