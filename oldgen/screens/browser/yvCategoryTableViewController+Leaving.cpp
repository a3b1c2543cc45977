// The old browser going off screen: what it leaves behind is taken away.
#include "common/views/MyDefineView.h"
#include "common/browser/FolderScreenViews.h"
#include "oldgen/browser/MySortChooseView.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"

void yvCategoryTableViewController::viewWillDisappear(bool animated) {
  KMTableViewController::viewWillDisappear(animated);
  clearView_.drop();
  KMData::sharedInstance()->setIsDeleting(false);
  // The spreadsheet's address is not opened for a screen that has gone.
  if (getExtAppInfoRequest_) getExtAppInfoRequest_->cancel();
  browser::closeMenusAfterLeaving(myDefineMenuView_, MySortChooseView::sharedAlertView());
}
