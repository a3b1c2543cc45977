#include "oldgen/screens/main/MainNavigationController.h"

#include "common/helpers/UINavigationController+MainNavigation.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"

void MainNavigationController::pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController,
                                                               bool animated) {
  removePlatformTabBarButtons(*this);
  pushViewController_animated(viewController, animated);
}

void MainNavigationController::pushFolder_Animated_WithType_withHandleType_withInternalFile(
    const std::shared_ptr<ns::Object>& doc, bool animated, std::int32_t type, const std::string& handleType,
    const std::optional<std::string>& internalFile) {
  auto folder =
      yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(doc, type, handleType,
                                                                                                internalFile);
  if (handleType == "searchDocument") folder->setHidesBottomBarWhenPushed(true);
  pushViewControllerRoot_animated(folder, animated);
}
