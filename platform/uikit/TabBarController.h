// Tab bar controllers: child screens behind a tab bar, one shown at a time.
// A tap on a tab asks the delegate first (it may refuse), shows the screen
// (the one shown before will- and did-disappear, the new one will- and
// did-appear), tells the controller's own tabBar_didSelectItem and then the
// delegate. A tap on the tab already shown pops its navigation stack to the
// root. Selecting from code asks and tells nobody.
//
// The tab bar's item buttons carry the TabBarButton role: the system finds
// and removes them by class, and Automation finds them by role or text.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uikit/TabBar.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarController_shouldSelectViewController(TabBarController& tabBarController,
                                                           const ViewControllerPtr& viewController) {
    (void)tabBarController, (void)viewController;
    return true;
  }
  virtual void tabBarController_didSelectViewController(TabBarController& tabBarController,
                                                        const ViewControllerPtr& viewController) {
    (void)tabBarController, (void)viewController;
  }
};

class TabBarController : public ViewController, public TabBarDelegate {
 public:
  static constexpr double kBarHeight = 49;
  // Below the bar on phones whose status bar is taller than 20 points.
  static constexpr double kHomeIndicatorHeight = 34;

  TabBarController();
  ~TabBarController() override;

  std::vector<ViewControllerPtr> viewControllers() const { return tabs_; }
  void setViewControllers(std::vector<ViewControllerPtr> viewControllers) {
    setViewControllers_animated(std::move(viewControllers), false);
  }
  virtual void setViewControllers_animated(std::vector<ViewControllerPtr> viewControllers, bool animated);
  // -1 (the platform's "not found") when there are no tabs.
  std::int64_t selectedIndex() const { return selected_; }
  // Out of range: nothing changes.
  virtual void setSelectedIndex(std::int64_t index);
  ViewControllerPtr selectedViewController() const;
  virtual void setSelectedViewController(const ViewControllerPtr& viewController);

  std::shared_ptr<TabBar> tabBar();
  std::weak_ptr<TabBarControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

  // A person's tap on tab `index` (what the bar's item buttons do). False
  // when there is no such tab, it is disabled or the delegate refused.
  bool tapTabAtIndex(std::size_t index);

  // Told after a tab chosen on the bar is shown (the platform's tab bar
  // delegate call; subclasses add to it).
  void tabBar_didSelectItem(TabBar& tabBar, const TabBarItemPtr& item) override;

  void loadView() override;
  std::shared_ptr<TabBarController> asTabBarController() override;
  std::vector<ViewControllerPtr> visibleChildViewControllers() const override;
  // Appearance goes to the shown tab only.
  bool shouldAutomaticallyForwardAppearanceMethods() const override { return true; }

 private:
  class BarDelegate;
  void show(std::int64_t index);
  void updateItems();
  void layoutContent();
  std::vector<TabBarItemPtr> items();

  std::vector<ViewControllerPtr> tabs_;
  std::int64_t selected_ = -1;
  std::shared_ptr<TabBar> tabBar_;
  std::shared_ptr<BarDelegate> barDelegate_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

using TabBarControllerPtr = std::shared_ptr<TabBarController>;

}  // namespace ui
