/*
 * Decides whether the guide is due by comparing the build version kept in the user defaults with
 * the package's, and records the package's when the guide ends.
 */
#include "PXDController/PXD_PersonalModule/GuidePage/PXDGuidePageViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace {

ns::Value packageBuildVersion() {
  return ns::Bundle::mainBundle()->objectForInfoDictionaryKey(PXDGuidePageViewController::kBundleVersionKey);
}

}  // namespace

// Only equality counts, so an older build shows the guide again just as a newer one does.
bool PXDGuidePageViewController::shouldShowForThisBuild() {
  const ns::Value seen = ns::UserDefaults::standardUserDefaults()->objectForKey(kBundleVersionKey);
  return !(seen == packageBuildVersion());
}

void PXDGuidePageViewController::finishGuide() {
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(packageBuildVersion(), kBundleVersionKey);
  // Moved into a local, so the block stays alive even if running it releases this screen.
  if (auto block = std::move(didFinish_)) block();
}
