// The first-start guide pages of the cloud edition. Only their end is built
// so far: it records the package's build version (so the pages are not shown
// again for this build) and hands over to the first screen. The pages
// themselves come with the settings screens.
#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/ViewController.h"

class PXDGuidePageViewController : public ui::ViewController {
 public:
  static constexpr const char* kBundleVersionKey = "CFBundleVersion";

  // What the application does once the pages end (its first-screen choice).
  void setDidFinish(std::function<void()> block) { didFinish_ = std::move(block); }

  // The user leaves the last page.
  void finishGuide();
  // The user defaults' "CFBundleVersion" is not the package's own: the pages
  // have not been shown for this build.
  static bool shouldShowForThisBuild();

 private:
  std::function<void()> didFinish_;
};
