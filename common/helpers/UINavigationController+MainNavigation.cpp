/*
 * Keeps a custom tab bar usable while screens change. The free functions find the bar through the
 * enclosing tab bar controller and do nothing when there is none. A push removes the platform's
 * buttons before the change and sets the bar's position after it. The controller class applies the
 * same two steps through its push override and its delegate callback, so a push that goes through
 * both paths repeats them without further effect.
 */
#include "common/helpers/UINavigationController+MainNavigation.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

void removePlatformTabBarButtons(ui::NavigationController& navigationController) {
  auto tabs = navigationController.tabBarController();
  if (!tabs) return;
  for (const auto& sub : tabs->tabBar()->subviews()) {
    if (sub->privateRole() == ui::PrivateViewRole::TabBarButton) sub->removeFromSuperview();
  }
}

void keepTabBarAtBottom(ui::NavigationController& navigationController) {
  auto tabs = navigationController.tabBarController();
  if (!tabs) return;
  auto bar = tabs->tabBar();
  ui::Rect f = bar->frame();
  // A bar 83 points high on a screen of 812 gets y = 729.
  f.origin.y = ui::Screen::mainScreen().bounds().height() - f.height();
  bar->setFrame(f);
}

void pushViewControllerRoot_animated(ui::NavigationController& navigationController,
                                     const ui::ViewControllerPtr& viewController, bool animated) {
  removePlatformTabBarButtons(navigationController);
  navigationController.pushViewController_animated(viewController, animated);
  keepTabBarAtBottom(navigationController);
}

std::shared_ptr<ui::ViewController> pushFolder_Animated_WithType_withHandleType_withInternalFile(
    ui::NavigationController& navigationController, const std::shared_ptr<DocRelation>& folder, bool animated,
    std::int64_t rootFolderType, const std::string& handleType, const std::optional<std::string>& internalFile) {
  ns::Dictionary params{{"DocRelation", routerRecordValue(folder)},
                        {"handleType", handleType},
                        {"InternalFile", internalFile.value_or("")},
                        {"rootFolderType", static_cast<long long>(rootFolderType)}};
  auto screen = ModuleRouter::sharedInstance().Action_PXDCategoryTableViewController(ns::Value(params));
  // The router may make no screen; callers must expect null and an unchanged stack.
  if (!screen) return nullptr;
  // Has to be set before the push, which is when the navigation controller reads it.
  if (handleType == "searchDocument") screen->setHidesBottomBarWhenPushed(true);
  pushViewControllerRoot_animated(navigationController, screen, animated);
  return screen;
}

void MainNavigationControllerCore::viewDidLoad() {
  NavigationController::viewDidLoad();
  // The controller is its own delegate, handed over weakly so that it does not keep itself alive.
  setDelegate(std::weak_ptr<ui::NavigationControllerDelegate>(sharedAs<MainNavigationControllerCore>()));
}

void MainNavigationControllerCore::pushViewController_animated(const ui::ViewControllerPtr& viewController,
                                                               bool animated) {
  NavigationController::pushViewController_animated(viewController, animated);
  keepTabBarAtBottom(*this);
}

void MainNavigationControllerCore::navigationController_willShowViewController_animated(
    ui::NavigationController& navigationController, const ui::ViewControllerPtr& viewController, bool animated) {
  (void)viewController, (void)animated;
  // The platform calls this before a pop as well as a push, so buttons it has put back are also
  // removed on the way back.
  removePlatformTabBarButtons(navigationController);
}
