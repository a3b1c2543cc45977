// What the main tab bar controllers of both generations share: the custom
// bar over the platform tab bar (whose own item buttons are kept away), the
// notch filler, the tabs' looks, selection through the bar, and the red dot
// and count marks on the tabs (tagged subviews of the platform tab bar).
// PXDTabBarController and KMTabBarController add their tabs and start-up
// work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDMainTabBar.h"
#include "common/views/PXDTabBarMarks.h"
#include "common/store/GenerationStore.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

class RedNumberViewCore;

class MainTabBarControllerCore : public ui::TabBarController,
                                 public PXDMainTabBarDelegate,
                                 public PXDTabBarMarks {
 public:
  static constexpr std::int64_t kDotTagBase = 888;
  static constexpr std::int64_t kNumberTagBase = 700;

  std::shared_ptr<PXDMainTabBar> mainTabBar() const { return mainTabBar_; }

  // Sets the platform's selected index, then chooses the bar's button as a
  // tap would; an index outside the tabs changes neither.
  void tabBarSelectIndex(std::int64_t index) override;
  // A 12-point red dot near the item's top (tag 888 + index); the old one
  // goes first.
  void showBadgeOnItemIndex(std::int64_t index) override;
  void hideBadgeOnItemIndex(std::int64_t index) override;
  void removeBadgeOnItemIndex(std::int64_t index) { hideBadgeOnItemIndex(index); }
  // The count badge (tag 700 + index), left-anchored; 0 only removes the
  // old one.
  void showNumberOnItemIndex_andNum(std::int64_t index, std::uint64_t num) override;
  void removeNumberOnItemIndex(std::int64_t index) override;

  // The bar's choice: the platform shows the tab; the documents tab chosen
  // again goes back to its root; the sort menu closes.
  void tabBar_didSelectedButtonFrom_to(PXDMainTabBar& tabBar, std::int64_t from, std::int64_t to) override;
  // The platform bar's own choice only closes the sort menu.
  void tabBar_didSelectItem(ui::TabBar& tabBar, const ui::TabBarItemPtr& item) override;

  void viewWillLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

  // The tabs' pictures and title keys, the documents tab's by edition.
  struct TabLook {
    std::string image, selectedImage, titleKey;
  };
  static TabLook lookOfTab(std::size_t index);

 protected:
  explicit MainTabBarControllerCore(StoreGeneration generation) : generation_(generation) {}

  // ---- the loading steps both generations take
  // White platform bar with a clear tint.
  void setUpPlatformTabBar();
  // The custom bar over the platform bar's bounds of this moment.
  void SetupMainTabBar();
  // Below a status bar taller than 20 points: a white filler 34 points
  // taller than the bar, behind everything in it.
  void setUpBackGroudColorForiPhoneX();
  // The look of tab `index` on the item: pictures by the screen's scale,
  // the title in the store's language.
  void giveItemLook(ui::TabBarItem& item, std::size_t index) const;
  // One bar button per stack, from the stacks' items, then the stacks
  // become the children.
  void addBarButtonsAndChildren(const std::vector<std::shared_ptr<ui::NavigationController>>& stacks);

  // The generation's sort and view-mode menu.
  virtual bool isPullDownMenuOpen() const = 0;
  virtual void closePullDownMenu() = 0;
  virtual std::shared_ptr<RedNumberViewCore> makeRedNumberView() const = 0;

  StoreGeneration generation() const { return generation_; }

 private:
  void removePlatformItemButtons();
  void removeMarks(std::int64_t tag);

  StoreGeneration generation_;
  std::shared_ptr<PXDMainTabBar> mainTabBar_;
};
