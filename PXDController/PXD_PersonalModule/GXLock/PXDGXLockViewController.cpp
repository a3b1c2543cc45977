/*
 * Binds the shared lock screen to the new generation's store, alert, bar and lock password, and
 * adds what follows once the screen has hidden. The hooks forward to shared objects, so the class
 * holds no state of its own. After hiding, the application is told first; the pasteboard link
 * comes second, and only when the feature guide is over.
 */
#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"

#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "common/AppServices.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Window.h"

// Installed on construction, so it precedes any load or save of the password through this screen.
PXDGXLockViewController::PXDGXLockViewController() { PXDGXLockPassword::install(); }

DataStoreCore& PXDGXLockViewController::store() const { return *PXDData::sharedInstance(); }

SingleAlertViewCore& PXDGXLockViewController::alertView() const { return *PXDSingleAlertView::sharedAlertView(); }

std::shared_ptr<NavigationBarCore> PXDGXLockViewController::makeBar(double width) const {
  return PXDNavigationBar::initWithWidth(width);
}

bool PXDGXLockViewController::biometricUnlockOn() const { return PXDData::sharedInstance()->sOpenFingerprint(); }

void PXDGXLockViewController::signOutKeepingCache() { PXDData::sharedInstance()->handleWithLogoutWithoutClearCache(); }

std::optional<std::string> PXDGXLockViewController::loadLockPassword() const {
  return PXDGXLockPassword::loadLockPassword();
}

void PXDGXLockViewController::saveLockPassword(const std::optional<std::string>& pattern) {
  PXDGXLockPassword::saveLockPassword(pattern);
}

void PXDGXLockViewController::closeWhatWasOpen() {
  PXDpullDownNavView::sharedManger()->removePullDownView();
  PXDfileFunctionView::shareManger()->removeFunctionView();
}

std::shared_ptr<PXDGXLockViewController> PXDGXLockViewController::initWithType(std::int32_t type) {
  auto screen = std::make_shared<PXDGXLockViewController>();
  screen->setNLockViewType(type);
  return screen;
}

void PXDGXLockViewController::didHide() {
  // Only mode -1 is reported as true; mode 0, for example, passes false.
  if (auto services = AppServices::current()) services->newVersionLockScreenDidUnlock(nLockViewType() == -1);
  // Both conditions must hold. A missing key reads as 0, so an untouched guide counts as
  // unfinished, as does a stored 4; 5 is the first value that passes.
  const bool guideOver = !PXDData::sharedInstance()->isGuidingFunction() &&
                         ns::UserDefaults::standardUserDefaults()->integerForKey("GuideFunction") >= 5;
  auto alert = PXDAutoCatchLinkAlertControl::shared();
  if (!guideOver || !alert) return;
  auto window = alert->aWindow();
  // A phone's hidden offer window is only shown again, and the pasteboard is not read. A pad, a
  // missing window or a visible one goes on to the offer below.
  if (ns::DeviceSettings::current().idiom == ns::Idiom::Phone && window && window->isHidden()) {
    window->setHidden(false);
    return;
  }
  alert->showAlertWithLink(ui::Pasteboard::generalPasteboard().string());
}
