/*
 * Lays out the paging strip and keeps the navigation bar and status bar in step with taps, device
 * turns and split view changes. All strip positions rest on one step, the strip's frame width,
 * which is a page plus its 20 point gap; the frame must therefore be set before a page is shown or
 * read back. Bar widths are changed before retitle runs, so the title is made for the new width.
 * Phones and pads take separate paths.
 */
#include "common/preview/GalleryStrip.h"

#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "common/preview/GalleryPageCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace gallery {

std::string pageTitle(std::size_t index, std::size_t count, const std::string& name) {
  return std::to_string(index + 1) + " of " + std::to_string(count) + " " + name;
}

ui::Size screenSize() { return ui::Screen::mainScreen().bounds().size; }

Strip makeStrip(ui::Size page) {
  Strip strip;
  strip.layout = std::make_shared<ui::CollectionViewFlowLayout>();
  strip.layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  strip.layout->setMinimumLineSpacing(20);
  strip.layout->setMinimumInteritemSpacing(0);
  // The insets cancel the strip's -10 origin. For pages 400 wide the strip is 420 wide and page i
  // starts at 10 + 420 * i, so an offset of 420 * i puts it at the screen's left edge.
  strip.layout->setSectionInset(ui::EdgeInsetsMake(0, 10, 0, 10));
  strip.layout->setItemSize(page);
  strip.view = ui::CollectionView::create(ui::RectMake(-10, 0, page.width + 20, page.height), strip.layout);
  strip.view->setPagingEnabled(true);
  strip.view->setShowsHorizontalScrollIndicator(false);
  strip.view->setShowsVerticalScrollIndicator(false);
  return strip;
}

void layoutStrip(const Strip& strip, ui::Size page) {
  if (!strip.view || !strip.layout) return;
  strip.layout->setItemSize(page);
  strip.view->setCollectionViewLayout(strip.layout);
  // Must keep the same -10 and +20 as makeStrip, or paging and page positions drift apart.
  strip.view->setFrame(ui::RectMake(-10, 0, page.width + 20, page.height));
}

void showPage(ui::CollectionView& strip, std::size_t index) {
  // With a frame 420 wide, index 2 scrolls to 840.
  strip.setContentOffset({strip.frame().width() * static_cast<double>(index), 0});
}

std::size_t restingPage(const ui::CollectionView& strip) {
  const double width = strip.frame().width();
  // The fraction is dropped, so an offset of 839 at width 420 is still page 1. A strip not laid
  // out yet gives page 0 instead of a division by zero.
  return width > 0 ? static_cast<std::size_t>(strip.contentOffset().x / width) : 0;
}

void unzoomVisiblePages(ui::CollectionView& strip) {
  for (const auto& cell : strip.visibleCells())
    if (auto page = std::dynamic_pointer_cast<GalleryPageCell>(cell); page && page->scrollView())
      page->scrollView()->setZoomScale(1.0);
}

void reloadAndShowPage(ui::CollectionView& strip, const ui::IndexPath& path, std::size_t index) {
  strip.reloadItemsAtIndexPaths({path});
  showPage(strip, index);
}

void reloadVisiblePage(ui::CollectionView& strip, std::size_t index) {
  for (const auto& path : strip.indexPathsForVisibleItems())
    if (static_cast<std::size_t>(path.item()) == index) reloadAndShowPage(strip, path, index);
}

void relayoutBarForCollapse(NavigationBarCore& bar, bool collapsed, const std::shared_ptr<ui::Button>& closeButton,
                            const std::function<void()>& retitle) {
  const double width = screenSize().width;
  ui::Rect frame = bar.frame();
  // Beside the master column a screen 1024 wide leaves the bar 703.
  frame.size.width = collapsed ? width : width - 321;
  bar.setFrame(frame);
  if (closeButton) bar.setRightBarButtonItems({closeButton});
  if (retitle) retitle();
}

void relayoutBarForWidth(NavigationBarCore& bar) {
  // A throwaway navigation controller supplies the platform's current bar height.
  const double standard = std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  ui::Rect frame = bar.frame();
  frame.size.width = screenSize().width;
  // Puts the bar's bottom edge at status bar plus standard height. With 20 and 44, a bar 64 high
  // sits at 0; with 0 and 32 it sits at -32.
  frame.origin.y = ui::Application::sharedApplication().statusBarFrame().height() + standard - frame.height();
  bar.setFrame(frame);
}

void followDeviceTurn(NavigationBarCore* bar, const Strip& strip, const std::function<void()>& retitle,
                      std::function<void(const ui::IndexPath&)> reload) {
  const double width = screenSize().width;
  const bool portrait = ui::Device::currentDevice().orientation() == ui::DeviceOrientation::Portrait;
  auto& app = ui::Application::sharedApplication();
  // Comes before the pad check, so an upright pad has its status bar updated too.
  if (portrait && bar) app.setStatusBarHidden_withAnimation(bar->isHidden(), ui::StatusBarAnimation::Fade);
  if (ui::isPad()) return;
  if (bar) {
    if (portrait) {
      ui::Rect frame = bar->frame();
      frame.origin.y = 0;
      // A hidden bar keeps its old width here; toggleBars corrects it before showing the bar
      // again.
      const bool widen = !bar->isHidden() && frame.width() != width;
      if (widen) frame.size.width = width;
      bar->setFrame(frame);
      if (widen && retitle) retitle();
    } else if (bar->frame().width() != width) {
      relayoutBarForWidth(*bar);
      if (retitle) retitle();
    }
  }
  if (!strip.view) return;
  layoutStrip(strip, screenSize());
  // Reloading waits until the new layout is in place. Each block holds its own copy of reload and
  // path, so whatever reload refers to must outlive this call.
  for (const auto& path : strip.view->indexPathsForVisibleItems())
    ns::DispatchQueue::main()->async([reload, path] { reload(path); });
}

void toggleBars(NavigationBarCore& bar, double pageWidth, const std::function<void()>& retitle) {
  auto& app = ui::Application::sharedApplication();
  const double width = screenSize().width;
  if (!ui::isPad()) {
    // The bar has not been toggled yet, so its negated state is the one it is about to take. Pages
    // narrower than the screen leave the status bar alone.
    if (pageWidth == width) app.setStatusBarHidden_withAnimation(!bar.isHidden(), ui::StatusBarAnimation::Fade);
    if (bar.isHidden() && bar.frame().width() != width) {
      relayoutBarForWidth(bar);
      if (retitle) retitle();
    }
    bar.setHidden(!bar.isHidden());
    return;
  }
  bar.setHidden(!bar.isHidden());
  // Here the bar has already been toggled, so its state is used as it is, unlike in the phone
  // path.
  if (pageWidth == width) app.setStatusBarHidden_withAnimation(bar.isHidden(), ui::StatusBarAnimation::Fade);
}

void offerAlbumSaving(const std::shared_ptr<SingleAlertViewCore>& alerts,
                      const std::function<std::string(std::string_view key)>& localize,
                      std::function<std::shared_ptr<ui::ViewController>()> tabBarController, std::function<void()> save) {
  if (!ui::isPad()) {
    alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
        std::nullopt, {}, localize("取消"), std::nullopt,
        [save](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
          // Index 1 is the save button; any other index, such as cancel, does nothing.
          if (index == 1) save();
        },
        {localize("保存到本地相册")});
    // The tab bar controller is looked up only when the sheet is shown. If it is not a tab bar
    // controller, a null tab bar is passed on. The captured alerts pointer keeps the object alive
    // until then.
    ns::DispatchQueue::main()->async([alerts, tabBarController = std::move(tabBarController)] {
      auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(tabBarController());
      alerts->showActionSheetFromTabBar(tabs ? tabs->tabBar() : nullptr);
    });
    return;
  }
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      std::nullopt, std::nullopt, localize("取消"), localize("保存到本地相册"),
      [save](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index == 1) save();
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace gallery
