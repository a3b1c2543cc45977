#include "common/ShareInUploadScreen.h"

void ShareInUploadScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  isAppear_ = true;
}

void ShareInUploadScreen::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  isAppear_ = false;
}

void ShareInUploadScreen::holdAsRoot(ui::NavigationController& navigation,
                                     const std::shared_ptr<ShareInUploadScreen>& screen) {
  if (auto previous = screen->navigationController(); previous && previous.get() != &navigation)
    previous->setViewControllers_animated({}, false);
  navigation.pushViewController_animated(screen, false);
}
