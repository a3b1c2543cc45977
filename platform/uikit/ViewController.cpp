/*
 * Runs a screen's life: its lazily built view, its place in a container, its appearance callbacks
 * and the screens it presents over itself. Presenting and dismissing work in two halves: the first
 * links the controllers, places views and sends the "will" callbacks, and the second, run when the
 * animation ends, sends the "did" callbacks and tidies up. The per-controller appearance state
 * drops repeated callbacks, while inTransition_ marks the time between the halves, when a
 * dismissal is queued and window moves are ignored. A custom animator replaces the timed
 * animation, and its context object triggers the second half.
 */
#include "platform/uikit/ViewController.h"

#include <algorithm>
#include <typeinfo>

#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewControllerTransitioning.h"
#include "platform/uikit/Window.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() = default;

// ---- view

std::shared_ptr<View> ViewController::view() {
  // loadingView_ stops recursion: a loadView override that calls view() gets the current view_,
  // possibly null, instead of starting another load.
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    // Covers a loadView override that returns without setting a view, so viewDidLoad runs with one
    // in place.
    if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
    loadingView_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ == view) return;
  // The old view's back link is cleared only while it still names this controller, since another
  // controller may have claimed that view in the meantime.
  if (view_ && view_->viewController().get() == this) view_->setViewController(nullptr);
  view_ = std::move(view);
  if (view_) view_->setViewController(sharedAs<ViewController>());
}

// An override has to hand its view over through setView, which also links the view back to the
// controller.
void ViewController::loadView() {
  auto v = std::make_shared<View>(Screen::mainScreen().bounds());
  v->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  setView(v);
}

// ---- items

void ViewController::setTitle(const std::string& title) {
  title_ = title;
  navigationItem()->setTitle(title);
  // A tab item that has its own title keeps it, and a missing one is not created here, because
  // tabBarItem() starts a new item from title_ anyway.
  if (tabBarItem_ && tabBarItem_->title().empty()) tabBarItem_->setTitle(title);
}

// Built on first use from the current title_, so setTitle stores title_ before calling this.
std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, 0);
  return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

void ViewController::setEditing_animated(bool editing, bool animated) {
  (void)animated;
  editing_ = editing;
}

// ---- containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  if (child->parentViewController().get() == this) return;
  // Leaving the old parent first keeps a child in one children_ list at a time.
  if (child->parentViewController()) child->removeFromParentViewController();
  // Called before parent_ is set, so the hook still sees no parent. The matching
  // didMoveToParentViewController is not sent from here.
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = sharedAs<ViewController>();
}

void ViewController::removeFromParentViewController() {
  auto parent = parentViewController();
  if (!parent) return;
  // Holds this controller through the erase, since the parent's list may be its last owner. The
  // view stays in its superview; only the controller link is cut.
  auto self = sharedAs<ViewController>();
  auto& c = parent->children_;
  c.erase(std::remove(c.begin(), c.end(), self), c.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

// The search starts at the parent, so a navigation controller asking for its own gets an enclosing
// one or null, not itself. With nesting, the nearest wins.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (auto p = parentViewController(); p; p = p->parentViewController())
    if (auto n = p->asNavigationController()) return n;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parentViewController(); p; p = p->parentViewController())
    if (auto t = p->asTabBarController()) return t;
  return nullptr;
}

// ---- appearance

namespace {
// Uses viewIfLoaded so that merely asking does not load a view. A child whose view is not loaded,
// or sits outside the parent's view, counts as not shown.
bool viewInside(const ViewController& child, const ViewController& parent) {
  auto cv = child.viewIfLoaded();
  auto pv = parent.viewIfLoaded();
  return cv && pv && cv->isDescendantOfView(pv.get());
}
}  // namespace

// Passes one half of a transition down to the children on show. For the end half isAppearing and
// animated are ignored, as each child finishes according to its own state.
void ViewController::forwardAppearance(bool begin, bool isAppearing, bool animated) {
  if (!shouldAutomaticallyForwardAppearanceMethods()) return;
  // Iterates over a copy because the callbacks may add or remove children.
  auto kids = children_;
  for (auto& c : kids) {
    if (!viewInside(*c, *this)) continue;
    if (begin)
      c->beginAppearanceTransition(isAppearing, animated);
    else
      c->endAppearanceTransition();
  }
}

// First half of an appearance change; endAppearanceTransition must follow to settle it. A change
// may reverse midway: begin(true), begin(false), end gives viewWillAppear, viewWillDisappear,
// viewDidDisappear, with no viewDidAppear.
void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  // Keeps the controller alive if a callback drops its last outside owner.
  auto self = sharedAs<ViewController>();
  if (isAppearing) {
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    (void)view();
    // The view has been loaded just before, so viewDidLoad comes ahead of viewWillAppear. The
    // state changes before the hook runs, which makes a nested begin(true) from inside it do
    // nothing.
    appearance_ = Appearance::Appearing;
    lastAppearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    // Remembered because the end half takes no argument, yet viewDidDisappear must report the same
    // flag as viewWillDisappear.
    lastAppearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  forwardAppearance(true, isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  auto self = sharedAs<ViewController>();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(lastAppearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(lastAppearanceAnimated_);
  } else {
    // With no change under way nothing is sent, to this controller or its children, so an extra
    // end call is harmless.
    return;
  }
  forwardAppearance(false, false, false);
}

void ViewController::viewMovedWindow(bool inWindow) {
  // A child's view put into (or taken out of) a shown parent's view gets the
  // callbacks, as the platform's containment does.
  auto parent = parentViewController();
  if (!parent || !parent->shouldAutomaticallyForwardAppearanceMethods()) return;
  // Whoever set inTransition_ sends the callbacks itself; reacting here too would deliver them
  // early.
  if (inTransition_) return;
  if (inWindow && parent->isVisible() && appearance_ == Appearance::Disappeared) {
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
  } else if (!inWindow && appearance_ == Appearance::Appeared) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
  }
}

// A null window detaches. With appearing false the views move but no appearance callbacks are
// sent.
void ViewController::attachAsRootOfWindow(Window* window, bool appearing) {
  auto self = sharedAs<ViewController>();
  if (window) {
    auto v = view();
    v->setFrame(window->bounds());
    v->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    inTransition_ = true;
    if (appearing) beginAppearanceTransition(true, false);
    // Index 0 puts the root view behind whatever the window already holds, such as the views of
    // presented screens.
    window->insertSubview_atIndex(v, 0);
    // Cleared before the end half, so a dismissal asked for in viewDidAppear starts at once
    // instead of being queued.
    inTransition_ = false;
    if (appearing) endAppearanceTransition();
  } else {
    inTransition_ = true;
    if (appearing) beginAppearanceTransition(false, false);
    // The screens it presents leave the window with it.
    for (auto p = presented_; p; p = p->presented_) {
      if (auto pv = p->viewIfLoaded()) pv->removeFromSuperview();
      if (p->dimmingView_) p->dimmingView_->removeFromSuperview();
    }
    if (view_) view_->removeFromSuperview();
    inTransition_ = false;
    if (appearing) endAppearanceTransition();
  }
}

// ---- presentation

ModalPresentationStyle ViewController::effectivePresentationStyle() const {
  bool pad = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
  switch (presentationStyle_) {
    case ModalPresentationStyle::Automatic:
    case ModalPresentationStyle::None:
      return ModalPresentationStyle::FullScreen;
    case ModalPresentationStyle::FormSheet:
    case ModalPresentationStyle::PageSheet:
    case ModalPresentationStyle::Popover:
      return pad ? presentationStyle_ : ModalPresentationStyle::FullScreen;
    default:
      return presentationStyle_;
  }
}

namespace {
// Styles that hide the presenter. Only these send it disappearance callbacks and take its view out
// of the hierarchy; under a sheet or popover it stays in place and counts as shown.
bool coversPresenter(ModalPresentationStyle s) {
  return s == ModalPresentationStyle::FullScreen || s == ModalPresentationStyle::CurrentContext;
}
}  // namespace

// Climbs to the outermost container, so a screen inside a navigation controller presents from that
// container and presented_ is stored there.
std::shared_ptr<ViewController> ViewController::presentationRoot() {
  auto c = sharedAs<ViewController>();
  while (auto p = c->parentViewController()) c = p;
  return c;
}

std::shared_ptr<ViewController> ViewController::topPresentedViewController() {
  auto c = sharedAs<ViewController>();
  while (c->presented_) c = c->presented_;
  return c;
}

// Sizes come from the presenter's window, or from the main screen when its view is missing or
// outside a window, as happens to a covered presenter.
Rect ViewController::frameForPresented(const ViewController& vc) const {
  auto w = view_ ? view_->window() : nullptr;
  Rect b = w ? w->bounds() : Screen::mainScreen().bounds();
  Size want = vc.preferredContentSize();
  switch (vc.effectivePresentationStyle()) {
    case ModalPresentationStyle::FormSheet: {
      // A preferred size counts only if both sides are positive, so 300 by 0 falls back to 540 by
      // 620. In a 1024 by 768 window at the origin that gives x = 512 - 270 = 242 and y = 384 -
      // 310 = 74.
      Size s = want.width > 0 && want.height > 0 ? want : Size{540, 620};
      s.width = std::min(s.width, b.width());
      s.height = std::min(s.height, b.height());
      return {{b.midX() - s.width / 2, b.midY() - s.height / 2}, s};
    }
    case ModalPresentationStyle::PageSheet: {
      // Full height and at most 768 wide: a 1024 wide window at the origin gives x = 512 - 384 =
      // 128, while a 600 wide one is filled.
      double wdt = std::min(768.0, b.width());
      return {{b.midX() - wdt / 2, b.minY()}, {wdt, b.height()}};
    }
    case ModalPresentationStyle::Popover: {
      Size s = want.width > 0 && want.height > 0 ? want : Size{320, 480};
      s.width = std::min(s.width, b.width());
      s.height = std::min(s.height, b.height());
      return {{b.midX() - s.width / 2, b.midY() - s.height / 2}, s};
    }
    default:
      return b;
  }
}

// Checks the request before any state changes. A refused request returns without running the
// completion, so callers must not rely on it for cleanup.
void ViewController::presentViewController_animated_completion(const std::shared_ptr<ViewController>& vc,
                                                               bool animated, Completion completion) {
  if (!vc) return;
  auto presenter = presentationRoot();
  // The platform presents from the top of the chain it is asked on only when
  // that is this controller's own chain; a controller that already presents
  // refuses.
  if (presenter->presented_) {
    ns::Log("Warning: attempt to present " + vc->className() + " on " + presenter->className() +
            " which is already presenting " + presenter->presented_->className());
    return;
  }
  if (vc->presentingViewController() || vc->parentViewController() || vc == presenter) {
    ns::Log("Warning: attempt to present " + vc->className() + " which is already shown elsewhere");
    return;
  }
  // Reads view_ directly so that a refused request does not load the presenter's view as a side
  // effect.
  auto window = presenter->view_ ? presenter->view_->window() : nullptr;
  if (!window) {
    ns::Log("Warning: attempt to present " + vc->className() + " on " + presenter->className() +
            " whose view is not in the window hierarchy");
    return;
  }
  presenter->presentNow(vc, animated, std::move(completion));
}

// First half of a presentation. The caller must have checked that view_ exists and is in a window,
// since both are used here without a test.
void ViewController::presentNow(const std::shared_ptr<ViewController>& vc, bool animated, Completion completion) {
  auto self = sharedAs<ViewController>();
  auto window = view_->window();
  // The links and flags are set before the view is loaded, so viewDidLoad and viewWillAppear of
  // the new screen can already see who presents it.
  presented_ = vc;
  vc->presenting_ = self;
  vc->beingPresented_ = true;
  inTransition_ = true;
  vc->inTransition_ = true;
  ModalPresentationStyle style = vc->effectivePresentationStyle();
  bool covers = coversPresenter(style);

  auto v = vc->view();
  v->setFrame(frameForPresented(*vc));
  if (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet) {
    // Added to the window before the presented view, so it lies between the presenter and the
    // sheet. finishDismissal removes it.
    vc->dimmingView_ = std::make_shared<View>(window->bounds());
    vc->dimmingView_->setBackgroundColor(Color(0, 0, 0, 0.4));
    vc->dimmingView_->setAutomationInternal(true);
    window->addSubview(vc->dimmingView_);
  }
  // The presenter's viewWillDisappear precedes the new screen's viewWillAppear. finishPresentation
  // ends them the other way round, the new screen first.
  if (covers) beginAppearanceTransition(false, animated);
  vc->beginAppearanceTransition(true, animated);

  std::weak_ptr<ViewController> weakSelf = self;
  if (auto animator = customAnimator(vc, true, animated)) {
    // The animator puts the presented view into the container itself.
    vc->transitionContainer_ = std::make_shared<View>(window->bounds());
    window->addSubview(vc->transitionContainer_);
    // The context holds both controllers, and the presented one holds the context. This ownership
    // loop lasts until the animator calls completeTransition, which it must do, or both screens
    // stay alive with inTransition_ set.
    vc->transitionContext_ = std::make_shared<ViewControllerContextTransitioning>(
        self, vc, vc->transitionContainer_, true, [weakSelf, vc, covers, completion = std::move(completion)] {
          vc->transitionContext_.reset();
          finishPresentation(weakSelf.lock().get(), vc, covers, completion);
        });
    animator->animateTransition(vc->transitionContext_);
    return;
  }
  window->addSubview(v);
  // The presented screen is held strongly until the end, the presenter only weakly. The temporary
  // from lock() lives for the whole call, so the raw pointer passed on stays valid, or is null if
  // the presenter has gone.
  View::afterAnimation(animated ? kTransitionDuration : 0, [weakSelf, vc, covers, completion = std::move(completion)] {
    finishPresentation(weakSelf.lock().get(), vc, covers, completion);
  });
}

// Returns null for an unanimated change, a missing delegate or a delegate that offers no animator;
// callers then use the timed path.
std::shared_ptr<ViewControllerAnimatedTransitioning> ViewController::customAnimator(
    const std::shared_ptr<ViewController>& vc, bool presenting, bool animated) {
  auto delegate = vc->transitioningDelegate();
  if (!animated || !delegate) return nullptr;
  if (presenting)
    return delegate->animationControllerForPresentedController_presentingController_sourceController(
        vc, sharedAs<ViewController>(), sharedAs<ViewController>());
  return delegate->animationControllerForDismissedController(vc);
}

// Second half of a presentation. A null presenter means it was released meanwhile, and then only
// the presented screen is settled.
void ViewController::finishPresentation(ViewController* presenter, const std::shared_ptr<ViewController>& vc,
                                        bool covers, const Completion& completion) {
  vc->endAppearanceTransition();
  if (presenter && covers) {
    // A full-screen presentation takes the presenter's view off screen.
    presenter->endAppearanceTransition();
    if (auto pv = presenter->viewIfLoaded()) {
      // The superview and position are noted before removal so that dismissPresented can restore
      // the view at the same depth: in subviews [a, view, b] the index is 1.
      presenter->coveredSuperview_ = pv->superview();
      auto sup = presenter->coveredSuperview_.lock();
      if (sup) {
        auto subs = sup->subviews();
        presenter->coveredIndex_ = static_cast<std::size_t>(std::find(subs.begin(), subs.end(), pv) - subs.begin());
        pv->removeFromSuperview();
      }
    }
  }
  // Flags drop before the completion runs, so it can start another presentation or dismissal
  // directly. Queued dismissals come after it.
  vc->beingPresented_ = false;
  vc->inTransition_ = false;
  if (presenter) presenter->inTransition_ = false;
  Application::sharedApplication().screensChanged();
  if (completion) completion();
  if (presenter) presenter->runQueuedAfterTransition();
}

// Each level tries what it presents before its own dismissal. If A presents B and B presents C,
// calling this on B removes C, on C removes C as well, and on A removes both.
void ViewController::dismissViewControllerAnimated_completion(bool animated, Completion completion) {
  for (auto c = sharedAs<ViewController>(); c; c = c->parentViewController()) {
    if (c->presented_) return c->dismissPresented(animated, std::move(completion));
    if (auto p = c->presentingViewController()) return p->dismissPresented(animated, std::move(completion));
  }
  // Nothing to dismiss: the completion still runs.
  if (completion) View::afterAnimation(0, std::move(completion));
}

void ViewController::runQueuedAfterTransition() {
  // The queue is emptied first because a queued dismissal may start a new transition, making the
  // next one queue itself again. Those wait for the following round.
  auto queued = std::move(afterTransition_);
  afterTransition_.clear();
  for (auto& q : queued) q();
}

// Also reached from the queue, when an earlier dismissal may have removed the screen already; the
// completion still runs then.
void ViewController::dismissPresented(bool animated, Completion completion) {
  if (!presented_) {
    if (completion) View::afterAnimation(0, std::move(completion));
    return;
  }
  auto self = sharedAs<ViewController>();
  if (inTransition_) {
    // Asked while a transition runs: done once it has ended.
    std::weak_ptr<ViewController> weak = self;
    // Held weakly so that a waiting request does not keep the controller alive. If it has gone,
    // the completion runs anyway.
    afterTransition_.push_back([weak, animated, completion = std::move(completion)]() mutable {
      if (auto s = weak.lock())
        s->dismissPresented(animated, std::move(completion));
      else if (completion)
        completion();
    });
    return;
  }
  // Everything from the first presented screen up leaves.
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto p = presented_; p; p = p->presented_) chain.push_back(p);
  // Only the lowest presented screen decides this, since it alone lies directly over this
  // controller; the styles further up concern their own presenters.
  bool covered = coversPresenter(presented_->effectivePresentationStyle());
  inTransition_ = true;
  // Goes from the top down, so for A, B, C the viewWillDisappear calls reach C, then B, and then A
  // may get viewWillAppear.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->beingDismissed_ = true;
    (*it)->inTransition_ = true;
    (*it)->beginAppearanceTransition(false, animated);
  }
  std::shared_ptr<View> coveredSuper;
  std::size_t coveredAt = 0;
  if (covered) {
    // The presenter's view comes back underneath first.
    auto sup = coveredSuperview_.lock();
    if (sup && view_ && view_->superview() != sup) {
      // The index is clamped because the superview may have lost subviews since: a stored 3 with
      // two left inserts at 2. The frame is reset in case the superview changed size while the
      // view was away.
      sup->insertSubview_atIndex(view_, std::min(coveredIndex_, sup->subviews().size()));
      view_->setFrame(sup->bounds());
    }
    if (sup && view_) {
      coveredSuper = sup;
      auto subs = sup->subviews();
      // Looked up again after the insertion, as the clamp may have moved it. The custom transition
      // uses it to put the view back.
      coveredAt = static_cast<std::size_t>(std::find(subs.begin(), subs.end(), view_) - subs.begin());
    }
    beginAppearanceTransition(true, animated);
  }
  std::weak_ptr<ViewController> weakSelf = self;
  auto dismissed = presented_;
  // The animator gets only the lowest presented screen. Any above it stay until finishDismissal
  // removes them.
  if (auto animator = customAnimator(dismissed, false, animated)) {
    // A custom presentation leaves its container in place, so the presented view is already inside
    // it and can animate out from there.
    auto container = dismissed->transitionContainer_;
    if (!container) {
      // Presented without a custom transition: its view moves into one.
      auto window = dismissed->viewIfLoaded() ? dismissed->viewIfLoaded()->window() : nullptr;
      if (!window && view_) window = view_->window();
      container = std::make_shared<View>(window ? window->bounds() : Screen::mainScreen().bounds());
      if (window) window->addSubview(container);
      if (auto v = dismissed->viewIfLoaded()) container->addSubview(v);
      dismissed->transitionContainer_ = container;
    }
    dismissed->transitionContext_ = std::make_shared<ViewControllerContextTransitioning>(
        dismissed, self, container, true,
        [weakSelf, dismissed, chain, covered, coveredSuper, coveredAt, completion = std::move(completion)] {
          dismissed->transitionContext_.reset();
          // Taken into a local so the container outlives the steps below. The presenter's view
          // must leave it before it is removed, or it would go off screen with it.
          auto container = std::move(dismissed->transitionContainer_);
          dismissed->transitionContainer_.reset();
          auto presenter = weakSelf.lock();
          // The presenter's view goes back where it was if the animator
          // took it into the container.
          if (presenter && coveredSuper) {
            if (auto pv = presenter->viewIfLoaded(); pv && pv->superview() != coveredSuper) {
              coveredSuper->insertSubview_atIndex(pv, std::min(coveredAt, coveredSuper->subviews().size()));
              pv->setFrame(coveredSuper->bounds());
            }
          }
          if (container) container->removeFromSuperview();
          finishDismissal(presenter.get(), chain, covered, completion);
        });
    animator->animateTransition(dismissed->transitionContext_);
    return;
  }
  View::afterAnimation(animated ? kTransitionDuration : 0, [weakSelf, chain, covered, completion = std::move(completion)] {
    finishDismissal(weakSelf.lock().get(), chain, covered, completion);
  });
}

// Second half of a dismissal. The chain keeps the dismissed screens alive through their last
// callbacks, even as the links that owned them are cut.
void ViewController::finishDismissal(ViewController* presenter,
                                     const std::vector<std::shared_ptr<ViewController>>& chain, bool covered,
                                     const Completion& completion) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto& c = *it;
    if (auto v = c->viewIfLoaded()) v->removeFromSuperview();
    if (c->transitionContainer_) {
      c->transitionContainer_->removeFromSuperview();
      c->transitionContainer_.reset();
    }
    if (c->dimmingView_) {
      c->dimmingView_->removeFromSuperview();
      c->dimmingView_.reset();
    }
  }
  // The presenter's viewDidAppear comes before the viewDidDisappear of the dismissed screens.
  if (presenter && covered) presenter->endAppearanceTransition();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
  // Links and flags are cleared after the callbacks, so viewDidDisappear can still tell that the
  // screen is being dismissed and by whom.
  for (auto& c : chain) {
    c->presented_.reset();
    c->presenting_.reset();
    c->beingDismissed_ = false;
    c->inTransition_ = false;
    c->coveredSuperview_.reset();
  }
  if (presenter) {
    // Released before the completion, which may therefore present a new screen from the same
    // presenter.
    presenter->presented_.reset();
    presenter->coveredSuperview_.reset();
    presenter->inTransition_ = false;
  }
  Application::sharedApplication().screensChanged();
  if (completion) completion();
  if (presenter) presenter->runQueuedAfterTransition();
}

// ---- custom transitions

ViewControllerContextTransitioning::ViewControllerContextTransitioning(std::shared_ptr<ViewController> from,
                                                                       std::shared_ptr<ViewController> to,
                                                                       std::shared_ptr<View> container,
                                                                       bool animated, std::function<void()> completed)
    : from_(std::move(from)),
      to_(std::move(to)),
      container_(std::move(container)),
      animated_(animated),
      completed_(std::move(completed)) {
  // An empty callback becomes a do-nothing one, leaving an empty completed_ to mean that the
  // transition has already completed.
  if (!completed_) completed_ = [] {};
}

// "From" is the leaving side: the presenter during a presentation, the dismissed screen during a
// dismissal. Other keys give null.
std::shared_ptr<ViewController> ViewControllerContextTransitioning::viewControllerForKey(std::string_view key) const {
  if (key == TransitionContextFromViewControllerKey) return from_;
  if (key == TransitionContextToViewControllerKey) return to_;
  return nullptr;
}

// The first call wins; later ones find completed_ empty and leave even cancelled_ unchanged.
void ViewControllerContextTransitioning::completeTransition(bool didComplete) {
  if (!completed_) return;
  cancelled_ = !didComplete;
  // The screens' own steps may drop the last hold on this context.
  auto completed = std::move(completed_);
  // Set explicitly because a moved-from std::function has an unspecified value, and the guard
  // above depends on it being empty.
  completed_ = nullptr;
  completed();
}

// ---- orientation

void ViewController::willAnimateRotationToInterfaceOrientation_duration(InterfaceOrientation orientation,
                                                                        double duration) {
  const auto children = children_;
  for (const auto& child : children)
    if (child->isViewLoaded()) child->willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
}

void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation fromInterfaceOrientation) {
  const auto children = children_;
  for (const auto& child : children)
    if (child->isViewLoaded()) child->didRotateFromInterfaceOrientation(fromInterfaceOrientation);
}

// Handles this controller and the screens presented above it, with each loaded controller's own
// hook reaching its children.
void ViewController::interfaceDidRotate(InterfaceOrientation orientation, InterfaceOrientation previous,
                                        double duration) {
  std::vector<std::shared_ptr<ViewController>> chain{sharedAs<ViewController>()};
  for (auto c = presented_; c; c = c->presented_) chain.push_back(c);
  // Starts at 1 because this controller's own view is not resized here. Frames are updated before
  // the hooks run, so each hook sees the presented views at their new size.
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const auto& c = chain[i];
    if (c->dimmingView_) c->dimmingView_->setFrame(Screen::mainScreen().bounds());
    if (c->transitionContainer_) c->transitionContainer_->setFrame(Screen::mainScreen().bounds());
    if (c->view_) c->view_->setFrame(chain[i - 1]->frameForPresented(*c));
  }
  for (const auto& c : chain)
    if (c->isViewLoaded()) c->willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
  // Held weakly: a screen released meanwhile hears no end.
  std::vector<std::weak_ptr<ViewController>> turned(chain.begin(), chain.end());
  View::afterAnimation(duration, [turned = std::move(turned), previous] {
    for (const auto& weak : turned)
      if (auto c = weak.lock(); c && c->isViewLoaded()) c->didRotateFromInterfaceOrientation(previous);
  });
}

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const {
  return Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad
             ? InterfaceOrientationMask::All
             : InterfaceOrientationMask::AllButUpsideDown;
}

// typeid on the object gives its dynamic type, so log warnings name the actual subclass.
std::string ViewController::className() const { return readableClassName(typeid(*this)); }

// The superview comes first, so events follow the view tree while the view is in it. Otherwise
// they go to the presenter, then to the parent.
std::shared_ptr<Responder> ViewController::nextResponder() const {
  if (view_) {
    if (auto sup = view_->superview()) return sup;
  }
  if (auto p = presentingViewController()) return p;
  return parentViewController();
}

}  // namespace ui
