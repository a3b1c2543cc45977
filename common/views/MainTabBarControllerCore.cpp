/*
 * Places a custom bar over the platform's tab bar and keeps both in step with the selected tab.
 * Loading builds the custom bar first and then gives it one button per navigation stack. A tap on
 * it comes back through the delegate call, which moves the platform's selection. Dots and counts
 * are subviews of the platform bar found again by tag, so no list of them is kept. The platform's
 * own item buttons are swept out after layout, appearance and selection.
 */
#include "common/views/MainTabBarControllerCore.h"

#include <cmath>

#include "common/views/PXDRedNumberView.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/DataStoreCore.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"

namespace {

constexpr double kNotchFillerExtra = 34;

// The marks' x: the factor and the product in single precision, then up.
double markX(double barWidth, std::int64_t index, double offset) {
  // A quarter of the bar's width belongs to each of four tabs, and the offset is the fraction of
  // the tab to the left of the mark. For a 375-point bar, index 1 and offset 0.56, the factor is
  // 0.39, the product 146.25 and the result 147.
  const float factor = static_cast<float>((static_cast<double>(index) + offset) * 0.25);
  return std::ceil(static_cast<float>(barWidth * factor));
}

}  // namespace

MainTabBarControllerCore::TabLook MainTabBarControllerCore::lookOfTab(std::size_t index) {
  switch (index) {
    case 0:
      if (isCloudEdition()) return {"云盘-灰", "云盘-红", "云盘"};
      return {"tab_files_icon", "tab_files_icon_selected", "文档"};
    case 1: return {"tab_recent_icon", "tab_recent_icon_selected", "常用"};
    case 2: return {"tab_transfer_icon", "tab_transfer_icon_selected", "传输"};
    // Index 3 and everything above it get the settings look, so no index is refused.
    default: return {"tab_settings_icon", "tab_settings_icon_selected", "我的"};
  }
}

void MainTabBarControllerCore::setUpPlatformTabBar() {
  tabBar()->setBackgroundColor(ui::Color::whiteColor());
  tabBar()->setTintColor(ui::Color::clearColor());
}

// Has to run before addBarButtonsAndChildren, which uses mainTabBar_ without a null check. The bar
// holds the controller weakly as its delegate, so the two don't keep each other alive.
void MainTabBarControllerCore::SetupMainTabBar() {
  auto bar = PXDMainTabBar::init();
  bar->setFrame(tabBar()->bounds());
  bar->setDelegate(std::weak_ptr<PXDMainTabBarDelegate>(sharedAs<MainTabBarControllerCore>()));
  tabBar()->addSubview(bar);
  mainTabBar_ = bar;
}

void MainTabBarControllerCore::setUpBackGroudColorForiPhoneX() {
  if (ui::Application::sharedApplication().statusBarFrame().height() <= 20) return;
  ui::Rect bounds = tabBar()->bounds();
  auto filler = ui::View::create(ui::RectMake(bounds.origin.x, bounds.origin.y, bounds.width(), bounds.height() + kNotchFillerExtra));
  filler->setBackgroundColor(ui::Color::whiteColor());
  // Index 0 puts the filler behind the custom bar and the marks even when they were added earlier.
  // A 49-point bar gets an 83-point filler.
  tabBar()->insertSubview_atIndex(filler, 0);
}

void MainTabBarControllerCore::giveItemLook(ui::TabBarItem& item, std::size_t index) const {
  const TabLook look = lookOfTab(index);
  item.setImage(imageNamedForScreenScale(look.image));
  item.setSelectedImage(imageNamedForScreenScale(look.selectedImage));
  item.setTitle(DataStoreCore::forGeneration(generation_).getLocalizableStringForKey_withTable(look.titleKey));
}

void MainTabBarControllerCore::addBarButtonsAndChildren(
    const std::vector<std::shared_ptr<ui::NavigationController>>& stacks) {
  for (const auto& stack : stacks) mainTabBar_->addTabBarButtonWithTabBarItem(stack->tabBarItem());
  std::vector<ui::ViewControllerPtr> children(stacks.begin(), stacks.end());
  setViewControllers(children);
}

void MainTabBarControllerCore::tabBarSelectIndex(std::int64_t index) {
  setSelectedIndex(index);
  // Before SetupMainTabBar has run there is no bar yet, and just the platform's index is set.
  if (mainTabBar_) mainTabBar_->clickBtnAtIndex(index);
}

// Takes out the direct subviews with the tag. Tab 2 has its dot under 890 and its count under 702,
// so one kind can go while the other stays.
void MainTabBarControllerCore::removeMarks(std::int64_t tag) {
  for (const auto& view : tabBar()->subviews())
    if (view->tag() == tag) view->removeFromSuperview();
}

void MainTabBarControllerCore::showBadgeOnItemIndex(std::int64_t index) {
  // Without this, repeated calls would stack dots under one tag.
  removeBadgeOnItemIndex(index);
  const ui::Rect frame = tabBar()->frame();
  auto dot = ui::View::create(ui::RectMake(markX(frame.width(), index, 0.56),
                                           std::ceil(static_cast<float>(frame.height() * 0.07f)), 12, 12));
  dot->setTag(kDotTagBase + index);
  dot->layer().cornerRadius = 6;
  dot->setBackgroundColor(ui::Color::redColor());
  tabBar()->addSubview(dot);
}

void MainTabBarControllerCore::hideBadgeOnItemIndex(std::int64_t index) { removeMarks(kDotTagBase + index); }

void MainTabBarControllerCore::showNumberOnItemIndex_andNum(std::int64_t index, std::uint64_t num) {
  removeNumberOnItemIndex(index);
  const bool pad = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
  // For tab 1 of a 375-point bar the x is 375 * 0.3875 = 145.3, rounded up to 146. The last two
  // arguments are the radius and the font size, both smaller on a pad.
  makeRedNumberView()->addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(
      num, tabBar(), ui::Point{markX(tabBar()->frame().width(), index, 0.55), 2},
      static_cast<std::uint64_t>(kNumberTagBase + index), false, pad ? 8 : 10, pad ? 13 : 15);
}

void MainTabBarControllerCore::removeNumberOnItemIndex(std::int64_t index) { removeMarks(kNumberTagBase + index); }

void MainTabBarControllerCore::tabBar_didSelectedButtonFrom_to(PXDMainTabBar& tabBar, std::int64_t from,
                                                               std::int64_t to) {
  (void)tabBar;
  setSelectedIndex(to);
  const auto children = viewControllers();
  // The pop needs the first tab to be both the old and the new choice; coming from another tab
  // leaves its stack as it was.
  if (from == 0 && to == 0 && !children.empty()) {
    if (auto documents = std::dynamic_pointer_cast<ui::NavigationController>(children.front()))
      documents->popToRootViewControllerAnimated(true);
  }
  removePlatformItemButtons();
  if (isPullDownMenuOpen()) closePullDownMenu();
}

void MainTabBarControllerCore::tabBar_didSelectItem(ui::TabBar& tabBar, const ui::TabBarItemPtr& item) {
  ui::TabBarController::tabBar_didSelectItem(tabBar, item);
  if (isPullDownMenuOpen()) closePullDownMenu();
}

// Picks the buttons by their private role, since the custom bar, the filler and the marks are
// subviews of the same tab bar and must stay.
void MainTabBarControllerCore::removePlatformItemButtons() {
  for (const auto& view : tabBar()->subviews())
    if (view->privateRole() == ui::PrivateViewRole::TabBarButton) view->removeFromSuperview();
}

void MainTabBarControllerCore::viewWillLayoutSubviews() {
  ui::TabBarController::viewWillLayoutSubviews();
  // Follows the base class's layout, so that item buttons placed by that layout are caught in the
  // same pass.
  removePlatformItemButtons();
}

void MainTabBarControllerCore::viewDidAppear(bool animated) {
  ui::TabBarController::viewDidAppear(animated);
  removePlatformItemButtons();
}
