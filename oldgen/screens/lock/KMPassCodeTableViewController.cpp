#include "oldgen/screens/lock/KMPassCodeTableViewController.h"

#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"

std::shared_ptr<KMPassCodeTableViewController> KMPassCodeTableViewController::init() {
  return std::make_shared<KMPassCodeTableViewController>();
}

DataStoreCore& KMPassCodeTableViewController::store() const { return *KMData::sharedInstance(); }

std::shared_ptr<SingleAlertViewCore> KMPassCodeTableViewController::alerts() const {
  return SingleAlertView::sharedAlertView();
}

std::shared_ptr<NavigationBarCore> KMPassCodeTableViewController::makeNavigationBar(double width) const {
  return KMNavigationBar::initWithWidth(width);
}

void KMPassCodeTableViewController::showLockScreen(std::int32_t mode) {
  if (auto services = AppServices::current()) services->showGXLockViewController(mode);
}

void KMPassCodeTableViewController::installLockStore() const { GXLockPassword::install(); }
