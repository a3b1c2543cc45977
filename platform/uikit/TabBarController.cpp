/*
 * Keeps a list of child screens, the index of the selected one, and a bar whose items mirror that
 * list in the same order. Taps on the bar go through tapTabAtIndex, which consults the delegate,
 * while selection from code goes straight to show; both end up there to swap views and pair the
 * appearance callbacks. Replacing the list also finishes in show, after the index has been
 * prepared so that show takes the right path. layoutContent sizes the bar and the selected view,
 * and runs on loading, on a switch and whenever the container view lays out.
 */
#include "platform/uikit/TabBarController.h"

#include <algorithm>

#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/LayoutContainerView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace ui {

namespace {

TabBarItemPtr tabItemOf(const ViewControllerPtr& vc) {
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) return nav->tabBarItem();
  return vc->tabBarItem();
}

// Gives 49 on a pad or under a 20 point status bar, and 49 + 34 = 83 on a phone with a taller one.
// It is asked again at each layout, so a changed status bar takes effect there.
double barHeight() {
  bool tall = !isPad() && Application::sharedApplication().statusBarFrame().height() > 20;
  return TabBarController::kBarHeight + (tall ? TabBarController::kHomeIndicatorHeight : 0);
}

}  // namespace

// The bar's item buttons come here; the controller decides.
class TabBarController::BarDelegate : public TabBarDelegate {
 public:
  // The controller owns this object through barDelegate_, so a strong pointer back would keep both
  // alive forever.
  explicit BarDelegate(std::weak_ptr<TabBarController> owner) : owner_(std::move(owner)) {}
  void tabBar_didSelectItem(TabBar& bar, const TabBarItemPtr& item) override {
    auto owner = owner_.lock();
    if (!owner) return;
    auto& items = bar.items();
    // The item's position in the bar serves as the tab index, which works because updateItems
    // fills the bar in the order of tabs_.
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) owner->tapTabAtIndex(static_cast<std::size_t>(it - items.begin()));
  }

 private:
  std::weak_ptr<TabBarController> owner_;
};

TabBarController::TabBarController() = default;

TabBarController::~TabBarController() = default;

std::shared_ptr<TabBarController> TabBarController::asTabBarController() { return sharedAs<TabBarController>(); }

std::vector<ViewControllerPtr> TabBarController::visibleChildViewControllers() const {
  auto s = selectedViewController();
  if (!s) return {};
  return {s};
}

ViewControllerPtr TabBarController::selectedViewController() const {
  // The upper check matters too: while the list is being replaced, selected_ can briefly point
  // past the end of a shorter tabs_.
  if (selected_ < 0 || selected_ >= static_cast<std::int64_t>(tabs_.size())) return nullptr;
  return tabs_[static_cast<std::size_t>(selected_)];
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
  // Built on first use, since the delegate needs a shared pointer to this controller and none
  // exists yet inside the constructor.
  if (!tabBar_) {
    tabBar_ = std::make_shared<TabBar>();
    barDelegate_ = std::make_shared<BarDelegate>(sharedAs<TabBarController>());
    tabBar_->setDelegate(barDelegate_);
    Rect screen = Screen::mainScreen().bounds();
    double h = barHeight();
    // A starting frame taken from the screen; layoutContent replaces it with one taken from the
    // container's bounds.
    tabBar_->setFrame({{0, screen.height() - h}, {screen.width(), h}});
  }
  return tabBar_;
}

std::vector<TabBarItemPtr> TabBarController::items() {
  std::vector<TabBarItemPtr> out;
  for (auto& vc : tabs_) out.push_back(tabItemOf(vc));
  return out;
}

void TabBarController::updateItems() {
  auto want = items();
  auto bar = tabBar();
  if (bar->items() != want) bar->setItems(want);
  auto s = selectedViewController();
  bar->setSelectedItem(s ? tabItemOf(s) : nullptr);
}

void TabBarController::setViewControllers_animated(std::vector<ViewControllerPtr> viewControllers, bool animated) {
  (void)animated;
  auto self = sharedAs<TabBarController>();
  auto old = selectedViewController();
  bool shown = isVisible();
  // Must be worked out before the new list is moved into tabs_ further down.
  bool keepsOld = old && std::find(viewControllers.begin(), viewControllers.end(), old) != viewControllers.end();
  if (old && !keepsOld) {
    if (shown) old->beginAppearanceTransition(false, false);
    if (auto ov = old->viewIfLoaded(); ov && ov->superview() == viewIfLoaded()) ov->removeFromSuperview();
    if (shown) old->endAppearanceTransition();
  }
  for (auto& vc : tabs_)
    if (std::find(viewControllers.begin(), viewControllers.end(), vc) == viewControllers.end()) {
      vc->willMoveToParentViewController(nullptr);
      if (auto v = vc->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
      vc->removeFromParentViewController();
    }
  // Compared with the old tabs_, so screens present in both lists keep their parent and get no
  // move callbacks.
  std::vector<ViewControllerPtr> added;
  for (auto& vc : viewControllers)
    if (std::find(tabs_.begin(), tabs_.end(), vc) == tabs_.end()) added.push_back(vc);
  tabs_ = std::move(viewControllers);
  for (auto& vc : added) {
    addChildViewController(vc);
    vc->didMoveToParentViewController(this);
  }
  // With B selected in A, B, C: the new list B, D follows B to index 0; D, E lacks B and keeps
  // index 1, which is E; D alone is too short for 1 and falls back to 0; an empty list leaves -1.
  std::int64_t index = -1;
  if (keepsOld)
    index = static_cast<std::int64_t>(std::find(tabs_.begin(), tabs_.end(), old) - tabs_.begin());
  else if (!tabs_.empty())
    index = selected_ >= 0 && selected_ < static_cast<std::int64_t>(tabs_.size()) ? selected_ : 0;
  // When the old screen is gone, -1 makes show see no previous screen. Left at the old index, show
  // would find the new screen already selected and never insert its view. A kept screen gets its
  // index back first, so show merely lays out.
  selected_ = -1;
  if (keepsOld) selected_ = index;
  updateItems();
  if (index >= 0) show(index);
}

void TabBarController::setSelectedIndex(std::int64_t index) {
  // show indexes tabs_ without a check, so its callers must pass an index in range.
  if (index < 0 || index >= static_cast<std::int64_t>(tabs_.size())) return;
  show(index);
}

void TabBarController::setSelectedViewController(const ViewControllerPtr& viewController) {
  auto it = std::find(tabs_.begin(), tabs_.end(), viewController);
  if (it != tabs_.end()) show(static_cast<std::int64_t>(it - tabs_.begin()));
}

// Shows tab `index`: the shown screen will-disappear, the new one
// will-appear, then the did-callbacks, all at once (tabs switch without
// animation).
void TabBarController::show(std::int64_t index) {
  auto self = sharedAs<TabBarController>();
  auto old = selectedViewController();
  auto next = tabs_[static_cast<std::size_t>(index)];
  // The index and the bar change before the appearance callbacks, so code run by those callbacks
  // already reads the new selection.
  selected_ = index;
  updateItems();
  auto v = viewIfLoaded();
  if (old == next) {
    if (v) layoutContent();
    return;
  }
  bool shown = isVisible();
  if (shown) {
    // The new screen's view loads before anyone hears of the change.
    next->loadViewIfNeeded();
    if (old) old->beginAppearanceTransition(false, false);
    next->beginAppearanceTransition(true, false);
  }
  // Without a loaded container nothing is inserted here; loadView puts in the selected screen's
  // view later.
  if (v) {
    if (old)
      if (auto ov = old->viewIfLoaded(); ov && ov->superview() == v) ov->removeFromSuperview();
    v->insertSubview_atIndex(next->view(), 0);
    layoutContent();
  }
  if (shown) {
    if (old) old->endAppearanceTransition();
    next->endAppearanceTransition();
  }
}

bool TabBarController::tapTabAtIndex(std::size_t index) {
  if (index >= tabs_.size()) return false;
  auto self = sharedAs<TabBarController>();
  // Held by its own pointer, because the delegate may replace the tabs during the calls below.
  auto vc = tabs_[index];
  auto item = tabItemOf(vc);
  if (!item->isEnabled()) return false;
  auto bar = tabBar();
  if (auto d = delegate_.lock(); d && !d->tabBarController_shouldSelectViewController(*this, vc)) {
    // Refused: the bar keeps showing the tab that is shown.
    auto s = selectedViewController();
    bar->setSelectedItem(s ? tabItemOf(s) : nullptr);
    return false;
  }
  if (static_cast<std::int64_t>(index) == selected_) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) nav->popToRootViewControllerAnimated(true);
  } else {
    show(static_cast<std::int64_t>(index));
  }
  tabBar_didSelectItem(*bar, item);
  // Locked afresh, since the delegate may have gone away during the switch.
  if (auto d = delegate_.lock()) d->tabBarController_didSelectViewController(*this, vc);
  return true;
}

void TabBarController::tabBar_didSelectItem(TabBar& tabBar, const TabBarItemPtr& item) { (void)tabBar, (void)item; }

void TabBarController::loadView() {
  // The view belongs to this controller and stores the callback, so a strong capture would form a
  // cycle.
  std::weak_ptr<TabBarController> weak = sharedAs<TabBarController>();
  auto v = std::make_shared<LayoutContainerView>(Screen::mainScreen().bounds(), [weak] {
    if (auto t = weak.lock()) t->layoutContent();
  });
  v->setBackgroundColor(Color::whiteColor());
  v->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  // Has to come before layoutContent, which finds the container through viewIfLoaded and returns
  // early without it.
  setView(v);
  auto bar = tabBar();
  v->addSubview(bar);
  if (auto s = selectedViewController()) v->insertSubview_atIndex(s->view(), 0);
  layoutContent();
}

// The bar along the bottom; the shown screen's view under it (the whole
// view while the bar is translucent or hidden).
void TabBarController::layoutContent() {
  auto v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  auto bar = tabBar();
  double h = barHeight();
  bar->setFrame({{0, b.height() - h}, {b.width(), h}});
  if (bar->superview() != v) v->addSubview(bar);
  v->bringSubviewToFront(bar);
  auto want = items();
  // Catches a child whose tab item object was replaced since the bar was last filled.
  if (bar->items() != want) updateItems();
  auto s = selectedViewController();
  if (!s) return;
  auto sv = s->viewIfLoaded();
  if (!sv || sv->superview() != v) return;
  // In a container 812 high with an 83 high bar, the screen gets 812 under a translucent or hidden
  // bar and 729 above an opaque one. The lower limit of 0 covers a container shorter than the bar.
  bool under = bar->isHidden() || bar->isTranslucent();
  sv->setFrame({{0, 0}, {b.width(), under ? b.height() : std::max(0.0, b.height() - h)}});
}

}  // namespace ui
