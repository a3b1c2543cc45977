#include "platform/uikit/NavigationController.h"

#include <algorithm>

#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/LayoutContainerView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace ui {

UI_AUTOMATION_REGISTER(navigationVerbs) { ListAutomation::registerVerbs(); }

struct NavigationController::Transition {
  ViewControllerPtr from, to;
  NavigationControllerOperation op = NavigationControllerOperation::None;
  bool animated = false;
  std::vector<ViewControllerPtr> removed, added;
  std::uint64_t generation = 0;
};

// A person's tap on the bar's back button pops the top screen; the stack
// sets the bar's items itself, so the bar does not pop again.
class NavigationController::BarDelegate : public NavigationBarDelegate {
 public:
  explicit BarDelegate(std::weak_ptr<NavigationController> nav) : nav_(std::move(nav)) {}
  bool navigationBar_shouldPopItem(NavigationBar& bar, const NavigationItemPtr& item) override {
    (void)bar;
    auto nav = nav_.lock();
    if (!nav) return true;
    auto top = nav->topViewController();
    if (top && top->navigationItem() == item && nav->stack_.size() > 1) nav->popViewControllerAnimated(true);
    return false;
  }

 private:
  std::weak_ptr<NavigationController> nav_;
};

// The platform's own answer for the back swipe: only with a screen to go
// back to and no transition running.
class NavigationController::PopGestureDelegate : public GestureRecognizerDelegate {
 public:
  explicit PopGestureDelegate(std::weak_ptr<NavigationController> nav) : nav_(std::move(nav)) {}
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
    (void)recognizer;
    auto nav = nav_.lock();
    return nav && nav->stack_.size() > 1 && !nav->isTransitioning();
  }

 private:
  std::weak_ptr<NavigationController> nav_;
};

NavigationController::NavigationController() = default;

NavigationController::NavigationController(ViewControllerPtr root) : pendingRoot_(std::move(root)) {}

NavigationController::NavigationController(BarFactory navigationBar, ToolbarFactory toolbar)
    : barFactory_(std::move(navigationBar)), toolbarFactory_(std::move(toolbar)) {}

NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::asNavigationController() {
  return sharedAs<NavigationController>();
}

void NavigationController::adoptPendingRoot() {
  if (!pendingRoot_ || weak_from_this().expired()) return;
  auto root = std::move(pendingRoot_);
  pendingRoot_.reset();
  setViewControllers_animated({root}, false);
}

std::vector<ViewControllerPtr> NavigationController::viewControllers() {
  adoptPendingRoot();
  return stack_;
}

ViewControllerPtr NavigationController::topViewController() {
  adoptPendingRoot();
  return stack_.empty() ? nullptr : stack_.back();
}

ViewControllerPtr NavigationController::visibleViewController() {
  std::shared_ptr<ViewController> root = sharedAs<ViewController>();
  while (auto p = root->parentViewController()) root = p;
  if (root->presentedViewController()) return root->topPresentedViewController();
  return topViewController();
}

std::vector<ViewControllerPtr> NavigationController::visibleChildViewControllers() const {
  if (stack_.empty()) return {};
  return {stack_.back()};
}

void NavigationController::checkPushable(const ViewControllerPtr& vc) const {
  if (!vc) throw InternalInconsistencyException("Application tried to push a nil view controller on the navigation stack");
  if (vc->asNavigationController()) throw InternalInconsistencyException("Pushing a navigation controller is not supported");
  if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end())
    throw InternalInconsistencyException("Pushing the same view controller instance (" + vc->className() +
                                         ") more than once is not supported");
}

// ---- changing the stack

void NavigationController::pushViewController_animated(const ViewControllerPtr& viewController, bool animated) {
  adoptPendingRoot();
  checkPushable(viewController);
  auto from = stack_.empty() ? nullptr : stack_.back();
  stack_.push_back(viewController);
  changeTop(from, viewController, NavigationControllerOperation::Push, animated, {}, {viewController});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
  adoptPendingRoot();
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  stack_.pop_back();
  changeTop(popped, stack_.back(), NavigationControllerOperation::Pop, animated, {popped}, {});
  return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController_animated(const ViewControllerPtr& viewController,
                                                                                  bool animated) {
  adoptPendingRoot();
  auto it = std::find(stack_.begin(), stack_.end(), viewController);
  if (it == stack_.end()) throw InternalInconsistencyException("Tried to pop to a view controller that doesn't exist.");
  std::vector<ViewControllerPtr> popped(it + 1, stack_.end());
  if (popped.empty()) return {};
  auto from = stack_.back();
  stack_.erase(it + 1, stack_.end());
  changeTop(from, viewController, NavigationControllerOperation::Pop, animated, popped, {});
  return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
  adoptPendingRoot();
  if (stack_.empty()) return {};
  return popToViewController_animated(stack_.front(), animated);
}

void NavigationController::setViewControllers_animated(std::vector<ViewControllerPtr> viewControllers, bool animated) {
  if (pendingRoot_ && !weak_from_this().expired()) pendingRoot_.reset();  // replaced before it joined
  for (std::size_t i = 0; i < viewControllers.size(); ++i) {
    const auto& vc = viewControllers[i];
    if (!vc) throw InternalInconsistencyException("a navigation stack cannot hold a nil view controller");
    if (vc->asNavigationController()) throw InternalInconsistencyException("Pushing a navigation controller is not supported");
    if (std::find(viewControllers.begin(), viewControllers.begin() + static_cast<std::ptrdiff_t>(i), vc) !=
        viewControllers.begin() + static_cast<std::ptrdiff_t>(i))
      throw InternalInconsistencyException("All view controllers in a navigation controller must be distinct");
  }
  auto from = stack_.empty() ? nullptr : stack_.back();
  auto to = viewControllers.empty() ? nullptr : viewControllers.back();
  std::vector<ViewControllerPtr> removed, added;
  for (auto& old : stack_)
    if (std::find(viewControllers.begin(), viewControllers.end(), old) == viewControllers.end()) removed.push_back(old);
  for (auto& vc : viewControllers)
    if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) added.push_back(vc);
  bool wasInStack = to && std::find(stack_.begin(), stack_.end(), to) != stack_.end();
  stack_ = std::move(viewControllers);
  auto op = from == to ? NavigationControllerOperation::None
            : wasInStack ? NavigationControllerOperation::Pop
                         : NavigationControllerOperation::Push;
  changeTop(from, to, op, animated, std::move(removed), std::move(added));
}

bool NavigationController::stackHidesBottomBar() const {
  for (std::size_t i = 1; i < stack_.size(); ++i)
    if (stack_[i]->hidesBottomBarWhenPushed()) return true;
  return false;
}

// The tab bar hides while a screen above the root asks for it, and comes
// back when none does; otherwise it is left as the screens set it.
void NavigationController::updateBottomBar(bool hidesBefore, bool hidesAfter) {
  if (hidesBefore == hidesAfter) return;
  auto tabs = tabBarController();
  if (!tabs) return;
  tabs->tabBar()->setHidden(hidesAfter);
}

void NavigationController::changeTop(const ViewControllerPtr& from, const ViewControllerPtr& to,
                                     NavigationControllerOperation op, bool animated,
                                     std::vector<ViewControllerPtr> removed, std::vector<ViewControllerPtr> added) {
  auto self = sharedAs<NavigationController>();
  finishTransition();
  bool hidBefore = false;
  {
    // What the bottom bar followed before: the stack without the added
    // screens and with the removed ones.
    std::vector<ViewControllerPtr> before;
    for (auto& vc : stack_)
      if (std::find(added.begin(), added.end(), vc) == added.end()) before.push_back(vc);
    for (auto& vc : removed) before.push_back(vc);
    for (std::size_t i = 1; i < before.size(); ++i) hidBefore = hidBefore || before[i]->hidesBottomBarWhenPushed();
  }
  for (auto& vc : added) {
    addChildViewController(vc);
    vc->setMovingToParentViewController(true);
  }
  for (auto& vc : removed) {
    vc->willMoveToParentViewController(nullptr);
    vc->setMovingFromParentViewController(true);
  }
  updateBars(animated);
  updateBottomBar(hidBefore, stackHidesBottomBar());

  auto t = std::make_unique<Transition>();
  t->from = from;
  t->to = to;
  t->op = op;
  t->animated = animated;
  t->removed = std::move(removed);
  t->added = std::move(added);
  t->generation = ++transitionGeneration_;

  bool shown = isVisible() && from != to;
  if (!shown) {
    // Nobody sees it: the views change places at once, without callbacks.
    if (from != to) showPending_ = true;
    if (isViewLoaded()) installTopView(to);
    if (from && from != to && from->isViewLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded())
      from->viewIfLoaded()->removeFromSuperview();
    endContainment(*t);
    return;
  }
  // The new screen's view loads before anyone hears of the change.
  if (to) to->loadViewIfNeeded();
  if (auto d = delegate_.lock()) d->navigationController_willShowViewController_animated(*this, to, animated);
  if (from) from->beginAppearanceTransition(false, animated);
  if (to) to->beginAppearanceTransition(true, animated);
  installTopView(to, op == NavigationControllerOperation::Push ? from : nullptr);
  transition_ = std::move(t);
  std::weak_ptr<NavigationController> weak = self;
  std::uint64_t generation = transitionGeneration_;
  View::afterAnimation(animated ? kTransitionDuration : 0, [weak, generation] {
    auto nav = weak.lock();
    if (nav && nav->transition_ && nav->transition_->generation == generation) nav->finishTransition();
  });
}

void NavigationController::finishTransition() {
  if (!transition_) return;
  auto self = sharedAs<NavigationController>();
  auto t = std::move(transition_);
  transition_.reset();
  if (t->from && t->from != t->to) {
    auto fv = t->from->viewIfLoaded();
    if (fv && fv->superview() == viewIfLoaded()) fv->removeFromSuperview();
  }
  if (t->from) t->from->endAppearanceTransition();
  if (t->to) t->to->endAppearanceTransition();
  endContainment(*t);
  showPending_ = false;
  if (auto d = delegate_.lock()) d->navigationController_didShowViewController_animated(*this, t->to, t->animated);
}

// Popped screens leave their parent; pushed ones have arrived.
void NavigationController::endContainment(Transition& t) {
  for (auto& vc : t.removed) {
    vc->removeFromParentViewController();
    vc->setMovingFromParentViewController(false);
  }
  for (auto& vc : t.added) {
    vc->didMoveToParentViewController(this);
    vc->setMovingToParentViewController(false);
  }
}

void NavigationController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto top = topViewController();
  if (showPending_ && top)
    if (auto d = delegate_.lock()) d->navigationController_willShowViewController_animated(*this, top, animated);
}

void NavigationController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  auto top = topViewController();
  if (showPending_ && top && !transition_) {
    showPending_ = false;
    if (auto d = delegate_.lock()) d->navigationController_didShowViewController_animated(*this, top, animated);
  }
}

// ---- views and bars

void NavigationController::loadView() {
  std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
  auto v = std::make_shared<LayoutContainerView>(Screen::mainScreen().bounds(), [weak] {
    if (auto nav = weak.lock()) nav->layoutContent();
  });
  v->setBackgroundColor(Color::whiteColor());
  v->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  setView(v);
  v->addGestureRecognizer(interactivePopGestureRecognizer());
  adoptPendingRoot();
  installTopView(topViewController());
  updateBars(false);
}

void NavigationController::installTopView(const ViewControllerPtr& to, const ViewControllerPtr& over) {
  auto v = viewIfLoaded();
  if (!v || !to) return;
  auto tv = to->view();
  auto overView = over && over != to ? over->viewIfLoaded() : nullptr;
  if (overView && overView->superview() == v)
    v->insertSubview_aboveSubview(tv, overView);
  else if (tv->superview() != v)
    v->insertSubview_atIndex(tv, 0);
  v->setNeedsLayout();
  layoutContent();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    bar_ = barFactory_ ? barFactory_() : nullptr;
    if (!bar_) bar_ = std::make_shared<NavigationBar>();
    barDelegate_ = std::make_shared<BarDelegate>(sharedAs<NavigationController>());
    bar_->setDelegate(barDelegate_);
    bar_->setHidden(navigationBarHidden_);
  }
  return bar_;
}

std::shared_ptr<ToolBar> NavigationController::toolbar() {
  if (!toolbar_) {
    toolbar_ = toolbarFactory_ ? toolbarFactory_() : nullptr;
    if (!toolbar_) toolbar_ = std::make_shared<ToolBar>();
    toolbar_->setHidden(toolbarHidden_);
  }
  return toolbar_;
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!popGesture_) {
    popGesture_ = std::make_shared<ScreenEdgePanGestureRecognizer>();
    std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
    popGestureDelegate_ = std::make_shared<PopGestureDelegate>(weak);
    popGesture_->setDelegate(popGestureDelegate_);
    popGesture_->addAction([weak](const std::shared_ptr<GestureRecognizer>& g) {
      if (auto nav = weak.lock()) nav->popFromGesture(*g);
    });
  }
  return popGesture_;
}

void NavigationController::popFromGesture(GestureRecognizer& recognizer) {
  if (recognizer.state() == GestureRecognizerState::Ended && stack_.size() > 1) popViewControllerAnimated(true);
}

void NavigationController::setNavigationBarHidden_animated(bool hidden, bool animated) {
  (void)animated;
  navigationBarHidden_ = hidden;
  navigationBar()->setHidden(hidden);
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void NavigationController::setToolbarHidden_animated(bool hidden, bool animated) {
  (void)animated;
  toolbarHidden_ = hidden;
  toolbar()->setHidden(hidden);
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void NavigationController::updateBars(bool animated) {
  std::vector<NavigationItemPtr> items;
  for (auto& vc : stack_) items.push_back(vc->navigationItem());
  navigationBar()->setItems_animated(std::move(items), animated);
  if (toolbar_ || !toolbarHidden_) toolbar()->setItems_animated(stack_.empty() ? std::vector<BarButtonItemPtr>{} : stack_.back()->toolbarItems(), animated);
}

// Bar at the top (below the status bar when the stack's view starts at the
// screen's top), tool bar at the bottom, the top screen's view under a
// translucent bar or below an opaque one.
void NavigationController::layoutContent() {
  auto v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  double statusHeight = 0;
  Rect inWindow = v->window() ? v->convertRect_toView(b, nullptr) : Rect{{0, 0}, b.size};
  if (inWindow.minY() <= 0) statusHeight = Application::sharedApplication().statusBarFrame().height();
  auto bar = navigationBar();
  double barBottom = 0;
  if (bar->superview() != v) v->addSubview(bar);
  if (!navigationBarHidden_) {
    bar->setFrame({{0, statusHeight}, {b.width(), kBarHeight}});
    barBottom = statusHeight + kBarHeight;
  }
  double contentBottom = b.height();
  if (toolbar_) {
    if (toolbar_->superview() != v) v->addSubview(toolbar_);
    if (!toolbarHidden_) {
      toolbar_->setFrame({{0, b.height() - kBarHeight}, {b.width(), kBarHeight}});
      if (!toolbar_->isTranslucent()) contentBottom -= kBarHeight;
    }
  }
  v->bringSubviewToFront(bar);
  if (toolbar_) v->bringSubviewToFront(toolbar_);
  for (auto& vc : stack_) {
    auto cv = vc->viewIfLoaded();
    if (!cv || cv->superview() != v) continue;
    bool underBar = navigationBarHidden_ ||
                    (bar->isTranslucent() && any(vc->edgesForExtendedLayout() & RectEdge::Top));
    double top = underBar ? 0 : barBottom;
    cv->setFrame({{0, top}, {b.width(), std::max(0.0, contentBottom - top)}});
    if (vc == stack_.back()) adjustScrollViewInsets(vc, underBar && !navigationBarHidden_ ? barBottom : 0);
  }
}

// The platform adjusts the screen's own scroll view (its view, or the first
// of its subviews) for the bars over it: the nav bar above, a translucent
// tab bar or tool bar below. An offset resting at the top stays there.
void NavigationController::adjustScrollViewInsets(const ViewControllerPtr& top, double coveredTop) {
  auto cv = top->viewIfLoaded();
  auto sv = std::dynamic_pointer_cast<ScrollView>(cv);
  if (!sv && cv && !cv->subviews().empty()) sv = std::dynamic_pointer_cast<ScrollView>(cv->subviews().front());
  auto previous = adjusted_.lock();
  if (!previous) adjustedBy_ = {};
  if (previous && previous != sv) {
    EdgeInsets in = previous->contentInset();
    previous->setContentInset({in.top - adjustedBy_.top, in.left, in.bottom - adjustedBy_.bottom, in.right});
    adjusted_.reset();
    adjustedBy_ = {};
  }
  if (!sv) return;
  EdgeInsets want{};
  if (top->automaticallyAdjustsScrollViewInsets()) {
    want.top = coveredTop;
    Rect mine = cv->convertRect_toView(cv->bounds(), nullptr);
    double coveredBottom = 0;
    if (toolbar_ && !toolbarHidden_ && toolbar_->isTranslucent()) coveredBottom = kBarHeight;
    if (auto tabs = tabBarController()) {
      auto tabBar = tabs->tabBar();
      if (!tabBar->isHidden() && tabBar->isTranslucent() && tabBar->window())
        coveredBottom = std::max(coveredBottom, mine.maxY() - tabBar->convertRect_toView(tabBar->bounds(), nullptr).minY());
    }
    want.bottom = std::max(0.0, coveredBottom);
  }
  if (want == adjustedBy_ && adjusted_.lock() == sv) return;
  EdgeInsets in = sv->contentInset();
  bool atTop = sv->contentOffset().y == -in.top;
  EdgeInsets base{in.top - adjustedBy_.top, in.left, in.bottom - adjustedBy_.bottom, in.right};
  sv->setContentInset({base.top + want.top, base.left, base.bottom + want.bottom, base.right});
  adjusted_ = sv;
  adjustedBy_ = want;
  if (atTop) sv->setContentOffset({sv->contentOffset().x, -(base.top + want.top)});
}

// ---- tab item

std::shared_ptr<TabBarItem> NavigationController::tabBarItem() {
  adoptPendingRoot();
  if (!ownTabBarItem_ && !stack_.empty()) return stack_.front()->tabBarItem();
  ownTabBarItem_ = true;
  return ViewController::tabBarItem();
}

void NavigationController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
  ownTabBarItem_ = true;
  ViewController::setTabBarItem(std::move(item));
}

}  // namespace ui
