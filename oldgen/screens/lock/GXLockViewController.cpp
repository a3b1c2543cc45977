#include "oldgen/screens/lock/GXLockViewController.h"

#include "common/AppServices.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/lock/GXLockView.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"

GXLockViewController::GXLockViewController() { GXLockPassword::install(); }

DataStoreCore& GXLockViewController::store() const { return *KMData::sharedInstance(); }

SingleAlertViewCore& GXLockViewController::alertView() const { return *SingleAlertView::sharedAlertView(); }

bool GXLockViewController::biometricUnlockOn() const { return KMData::sharedInstance()->sOpenFingerprint(); }

void GXLockViewController::signOutKeepingCache() { KMData::sharedInstance()->handleWithLogoutWithoutClearCache(); }

std::optional<std::string> GXLockViewController::loadLockPassword() const { return GXLockPassword::loadLockPassword(); }

void GXLockViewController::saveLockPassword(const std::optional<std::string>& pattern) {
  GXLockPassword::saveLockPassword(pattern);
}

void GXLockViewController::didHide() {
  if (nLockViewType() != -1) return;
  if (auto services = AppServices::current()) services->lockScreenDidUnlock();
}

std::shared_ptr<PXDGXLockView> GXLockViewController::makeLockView(ui::Rect frame) const {
  return GXLockView::initWithFrame(frame);
}

std::shared_ptr<PXDGXLockIndicator> GXLockViewController::makeIndicator(ui::Rect frame) const {
  return GXLockIndicator::initWithFrame(frame);
}
