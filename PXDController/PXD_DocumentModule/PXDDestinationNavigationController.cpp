#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"

#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "common/UINavigationController+MainNavigation.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "common/store/VirtualRoot.h"

std::shared_ptr<PXDDestinationNavigationController> PXDDestinationNavigationController::initWithDelegate(
    std::shared_ptr<PXDyvTableViewMoveDelegate> delegate) {
  auto chooser = std::make_shared<PXDDestinationNavigationController>();
  chooser->movefileDelegate_ = std::move(delegate);
  return chooser;
}

void PXDDestinationNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  auto root = virtualRootOfType(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), 1);
  pushFolder_Animated_WithType(root, true, 1);
}

void PXDDestinationNavigationController::pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController,
                                                                         bool animated) {
  ::pushViewControllerRoot_animated(*this, viewController, animated);
}

void PXDDestinationNavigationController::pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder,
                                                                      bool animated, std::int64_t rootFolderType) {
  pushViewControllerRoot_animated(PXDDestinationTableViewController::initWithDoc_rootFolderType(folder, rootFolderType),
                                  animated);
}
