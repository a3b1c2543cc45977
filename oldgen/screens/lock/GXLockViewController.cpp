#include "oldgen/screens/lock/GXLockViewController.h"

#include "common/AppServices.h"

void GXLockViewController::didHide() {
  if (nLockViewType() != -1) return;
  if (auto services = AppServices::current()) services->lockScreenDidUnlock();
}
