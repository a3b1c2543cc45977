#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"

#include "common/AppServices.h"
#include "common/PXDAutoCatchLinkAlertControl.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Window.h"

std::shared_ptr<PXDGXLockViewController> PXDGXLockViewController::initWithType(std::int32_t type) {
  auto screen = std::make_shared<PXDGXLockViewController>();
  screen->setNLockViewType(type);
  return screen;
}

void PXDGXLockViewController::didHide() {
  if (nLockViewType() == -1)
    if (auto services = AppServices::current()) services->newVersionLockScreenDidUnlock();
  const bool guideOver = !PXDData::sharedInstance()->isGuidingFunction() &&
                         ns::UserDefaults::standardUserDefaults()->integerForKey("GuideFunction") >= 5;
  auto alert = PXDAutoCatchLinkAlertControl::shared();
  if (!guideOver || !alert) return;
  auto window = alert->aWindow();
  if (ns::DeviceSettings::current().idiom == ns::Idiom::Phone && window && window->isHidden()) {
    window->setHidden(false);
    return;
  }
  alert->showAlertWithLink(ui::Pasteboard::generalPasteboard().string());
}
