// What the share-in upload screens of both generations have in common: the
// one shared screen knows whether it is on screen, and a navigation root
// made for it holds it as its only screen. Files handed over by another
// application are taken, and deleted, only where the platform or the share
// extension puts them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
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

  // The share extension's App Group: the first of the OEM configuration's
  // "App Groups"; empty when the build names none.
  static std::string appGroupName(const ns::Dictionary& oemConfig);
  // A file URL text naming a file inside the Inbox the platform copies
  // opened files into, or inside the App Group's container.
  static bool isReceivedFile(const std::string& fileURLText, const std::string& appGroup);
  // Deletes the listed files that are received files; errors are ignored.
  static void deleteReceivedFiles(const std::vector<std::string>& fileURLTexts, const std::string& appGroup);

 private:
  bool isAppear_ = false;
};
