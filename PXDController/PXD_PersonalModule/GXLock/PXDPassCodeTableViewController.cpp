/*
 * Connects the shared lock settings page to the new generation's store, alert, bar and lock
 * password. Each hook forwards to a shared object or the application services, so the page's own
 * behaviour stays in the base class.
 */
#include "PXDController/PXD_PersonalModule/GXLock/PXDPassCodeTableViewController.h"

#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"

std::shared_ptr<PXDPassCodeTableViewController> PXDPassCodeTableViewController::init() {
  return std::make_shared<PXDPassCodeTableViewController>();
}

DataStoreCore& PXDPassCodeTableViewController::store() const { return *PXDData::sharedInstance(); }

std::shared_ptr<SingleAlertViewCore> PXDPassCodeTableViewController::alerts() const {
  return PXDSingleAlertView::sharedAlertView();
}

std::shared_ptr<NavigationBarCore> PXDPassCodeTableViewController::makeNavigationBar(double width) const {
  return PXDNavigationBar::initWithWidth(width);
}

// The application presents the lock screen for the given mode; without current services the call
// does nothing.
void PXDPassCodeTableViewController::showLockScreen(std::int32_t mode) {
  if (auto services = AppServices::current()) services->newVersionShowGXLockViewController(mode);
}

void PXDPassCodeTableViewController::installLockStore() const { PXDGXLockPassword::install(); }
