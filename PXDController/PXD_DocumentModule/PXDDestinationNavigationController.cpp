/*
 * Plugs the new generation's level screen and store into the shared chooser stack, which gets them
 * through the makeLevel and treeContext overrides.
 */
#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"

#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

std::shared_ptr<PXDDestinationNavigationController> PXDDestinationNavigationController::initWithDelegate(
    std::shared_ptr<PXDyvTableViewMoveDelegate> delegate) {
  auto chooser = std::make_shared<PXDDestinationNavigationController>();
  chooser->setMovefileDelegate(std::move(delegate));
  return chooser;
}

// The leading :: is needed: inside the class the plain name finds this two-argument method and
// hides the free function that takes the controller as well.
void PXDDestinationNavigationController::pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController,
                                                                         bool animated) {
  ::pushViewControllerRoot_animated(*this, viewController, animated);
}

std::shared_ptr<MoveCopyChooserLevel> PXDDestinationNavigationController::makeLevel(
    const std::shared_ptr<DocRelation>& folder, std::int64_t rootFolderType) const {
  return PXDDestinationTableViewController::initWithDoc_rootFolderType(folder, rootFolderType);
}

// Asks the shared store on each call and keeps no copy, so the chooser follows the operator's
// current context.
std::shared_ptr<cd::ManagedObjectContext> PXDDestinationNavigationController::treeContext() const {
  return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
}
