#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"

#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "common/UINavigationController+MainNavigation.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"

std::shared_ptr<PXDDestinationNavigationController> PXDDestinationNavigationController::initWithDelegate(
    std::shared_ptr<PXDyvTableViewMoveDelegate> delegate) {
  auto chooser = std::make_shared<PXDDestinationNavigationController>();
  chooser->movefileDelegate_ = std::move(delegate);
  return chooser;
}

void PXDDestinationNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_GET_ROOT", ns::Dictionary{{"DOCTYPE", 1}});
  auto root = found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  if (!root) {
    auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
    auto make = [&context](const char* entity) {
      return cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, context);
    };
    root = std::dynamic_pointer_cast<DocRelation>(make(DocRelation::kEntityName));
    auto detail = std::dynamic_pointer_cast<DocDetail>(make(DocDetail::kEntityName));
    auto library = std::dynamic_pointer_cast<RootFolderDetail>(make(RootFolderDetail::kEntityName));
    if (root && detail && library) {
      root->setDocID(std::string("/"));
      library->setDocType(1);
      detail->setRootFolderDetail(library);
      root->setDocDetail(detail);
    }
  }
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
