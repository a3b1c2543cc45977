/*
 * Carries out what waited for the feature guide: the kept deep link, then the shared files.
 */
#include "newgen/store/PXDData.h"
#include "shell/AppDelegate.h"

void AppDelegate::newVersionFeatureGuideDidEnd() {
  if (auto url = notificationURL()) {
    // Cleared first, since the call below may store the link again.
    setNotificationURL(std::nullopt);
    newVersionNotificationReceive(*url);
  }
  if (openShareFileView() && PXDData::sharedInstance()->sFlagIsLogin()) {
    newVersionCreatThirdUploadViewInAppDelegate(sharedUrlAry());
    setOpenShareFileView(false);
  }
}
