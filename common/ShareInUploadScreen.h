// What the share-in upload screens of both generations have in common: the
// one shared screen knows whether it is on screen, and a navigation root
// made for it holds it as its only screen.
#pragma once

#include <memory>

#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

class ShareInUploadScreen : public ui::ViewController {
 public:
  // On screen: from its appearance until it has disappeared.
  bool isAppear() const { return isAppear_; }

  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The screen becomes the navigation controller's root; a root made
  // earlier lets it go first, since a screen has one parent.
  static void holdAsRoot(ui::NavigationController& navigation, const std::shared_ptr<ShareInUploadScreen>& screen);

 private:
  bool isAppear_ = false;
};
