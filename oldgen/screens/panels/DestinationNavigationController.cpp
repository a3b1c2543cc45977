#include "oldgen/screens/panels/DestinationNavigationController.h"

#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/panels/DestinationTableViewController.h"
#include "oldgen/store/KMData.h"

std::shared_ptr<DestinationNavigationController> DestinationNavigationController::initWithDelegate(
    std::shared_ptr<yvTableViewMoveDelegate> delegate) {
  auto chooser = std::make_shared<DestinationNavigationController>();
  chooser->setMovefileDelegate(std::move(delegate));
  return chooser;
}

std::shared_ptr<MoveCopyChooserLevel> DestinationNavigationController::makeLevel(
    const std::shared_ptr<DocRelation>& folder, std::int64_t rootFolderType) const {
  return DestinationTableViewController::initWithDoc_rootFolderType(folder, rootFolderType);
}

std::shared_ptr<cd::ManagedObjectContext> DestinationNavigationController::treeContext() const {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

void DestinationNavigationController::didMakeTopLevel(const std::shared_ptr<MoveCopyChooserLevel>& level) {
  KMData::sharedInstance()->setDestVC(level);
}
