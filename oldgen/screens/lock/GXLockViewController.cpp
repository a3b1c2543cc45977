#include "oldgen/screens/lock/GXLockViewController.h"

#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "oldgen/screens/lock/GXLockView.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"

GXLockViewController::GXLockViewController() { GXLockPassword::install(); }

DataStoreCore& GXLockViewController::store() const { return *KMData::sharedInstance(); }

SingleAlertViewCore& GXLockViewController::alertView() const { return *SingleAlertView::sharedAlertView(); }

std::shared_ptr<NavigationBarCore> GXLockViewController::makeBar(double width) const {
  return KMNavigationBar::initWithWidth(width);
}

bool GXLockViewController::biometricUnlockOn() const { return KMData::sharedInstance()->sOpenFingerprint(); }

void GXLockViewController::signOutKeepingCache() { KMData::sharedInstance()->handleWithLogoutWithoutClearCache(); }

void GXLockViewController::closeWhatWasOpen() {
  pullDownNavView::sharedManger()->removePullDownView();
  fileFunctionView::shareManger()->removeFunctionView();
}

std::optional<std::string> GXLockViewController::loadLockPassword() const { return GXLockPassword::loadLockPassword(); }

void GXLockViewController::saveLockPassword(const std::optional<std::string>& pattern) {
  GXLockPassword::saveLockPassword(pattern);
}

void GXLockViewController::didHide() {
  if (auto services = AppServices::current()) services->lockScreenDidUnlock(nLockViewType() == -1);
}

std::shared_ptr<PXDGXLockView> GXLockViewController::makeLockView(ui::Rect frame) const {
  return GXLockView::initWithFrame(frame);
}

std::shared_ptr<PXDGXLockIndicator> GXLockViewController::makeIndicator(ui::Rect frame) const {
  return GXLockIndicator::initWithFrame(frame);
}
