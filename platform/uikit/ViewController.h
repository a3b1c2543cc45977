// View controllers: a screen's view and its life cycle (load, will/did
// appear, will/did disappear), its items, child containment, and modal
// presentation with completions.
//
// Timing: the will-callbacks run inside the call that starts a transition;
// the did-callbacks and the completion run on the main queue once the
// transition has taken its time on the process clock (kTransitionDuration
// when animated, at once otherwise).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Interface.h"
#include "platform/uikit/Responder.h"

namespace ui {

class View;
class ViewControllerAnimatedTransitioning;
class ViewControllerContextTransitioning;
class ViewControllerTransitioningDelegate;
class NavigationItem;
class TabBarItem;
class NavigationController;
class TabBarController;
class Window;

enum class ModalPresentationStyle {
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
  Popover = 7,
  None = -1,
  Automatic = -2,
};

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

enum class RectEdge : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
UI_BITMASK_OPERATORS(RectEdge)

enum class PopoverArrowDirection : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15, Unknown = 0xFFFFFFFF };
UI_BITMASK_OPERATORS(PopoverArrowDirection)

// Where a popover (a pad's action sheet) points: a view and rect or a bar item.
struct PopoverPresentation {
  std::weak_ptr<View> sourceView;
  Rect sourceRect;
  std::weak_ptr<BarButtonItem> barButtonItem;
  PopoverArrowDirection permittedArrowDirections = PopoverArrowDirection::Any;
};

class ViewController : public Responder {
 public:
  using Completion = std::function<void()>;
  static constexpr double kTransitionDuration = 0.35;

  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // ---- the view (loaded on first use: loadView, then viewDidLoad)
  std::shared_ptr<View> view();
  void setView(std::shared_ptr<View> view);
  bool isViewLoaded() const { return view_ != nullptr; }
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  void loadViewIfNeeded() { (void)view(); }
  // Default: a plain view the size of the screen (no background colour).
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  // Around the view's own layoutSubviews.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  // ---- items
  const std::string& title() const { return title_; }
  // Also the navigation item's title (and the tab item's when it has none).
  virtual void setTitle(const std::string& title);
  std::shared_ptr<NavigationItem> navigationItem();
  virtual std::shared_ptr<TabBarItem> tabBarItem();
  virtual void setTabBarItem(std::shared_ptr<TabBarItem> item);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool v) { hidesBottomBarWhenPushed_ = v; }
  const std::vector<BarButtonItemPtr>& toolbarItems() const { return toolbarItems_; }
  void setToolbarItems(std::vector<BarButtonItemPtr> items) { toolbarItems_ = std::move(items); }
  bool isEditing() const { return editing_; }
  virtual void setEditing_animated(bool editing, bool animated);
  void setEditing(bool editing) { setEditing_animated(editing, false); }

  // ---- containment
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Calls willMoveToParentViewController(this) on the child first.
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  // Calls didMoveToParentViewController(null) on itself last.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
  virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
  // The nearest container of that kind above (null when none).
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  // Containers answer themselves here (overridden by those classes).
  virtual std::shared_ptr<NavigationController> asNavigationController() { return nullptr; }
  virtual std::shared_ptr<TabBarController> asTabBarController() { return nullptr; }
  // The screens a container shows now (a navigation controller: its top; a
  // tab bar controller: the selected one). Default: none.
  virtual std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const { return {}; }

  // ---- appearance (containers drive their children with these)
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  // True: children whose views are inside this one's get the same
  // callbacks when this one appears or disappears.
  virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  bool isMovingToParentViewController() const { return movingTo_; }
  bool isMovingFromParentViewController() const { return movingFrom_; }
  void setMovingToParentViewController(bool v) { movingTo_ = v; }
  void setMovingFromParentViewController(bool v) { movingFrom_ = v; }
  // Appeared (did-appear ran and no disappear since).
  bool isVisible() const { return appearance_ == Appearance::Appeared; }

  // ---- presentation
  // The controller presents from the top of its own ancestors. Presenting
  // while that one already presents (or is in a transition) does nothing but
  // log a warning, as the platform: the completion is not called.
  void presentViewController_animated_completion(const std::shared_ptr<ViewController>& vc, bool animated,
                                                 Completion completion);
  // On the presenter: dismisses what it presents (and all above it). On the
  // presented: asks its presenter. Nothing presented: the completion runs.
  void dismissViewControllerAnimated_completion(bool animated, Completion completion);
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size s) { preferredContentSize_ = s; }
  bool definesPresentationContext() const { return definesPresentationContext_; }
  void setDefinesPresentationContext(bool v) { definesPresentationContext_ = v; }
  bool isModalInPresentation() const { return modalInPresentation_; }
  void setModalInPresentation(bool v) { modalInPresentation_ = v; }
  PopoverPresentation& popoverPresentationController() { return popover_; }
  // The style as it shows on this device (a phone shows sheets and popovers
  // full screen).
  ModalPresentationStyle effectivePresentationStyle() const;
  // The controller at the top of this one's presentation chain.
  std::shared_ptr<ViewController> topPresentedViewController();
  // Held weakly. When it hands out an animator, an animated presentation
  // or dismissal of this controller runs that animator in a container over
  // the window and ends only when the animator says so.
  std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
    return transitioningDelegate_.lock();
  }
  void setTransitioningDelegate(const std::shared_ptr<ViewControllerTransitioningDelegate>& d) {
    transitioningDelegate_ = d;
  }

  // ---- orientation and status bar
  // The interface turns: the window and the presented screens already have
  // the screen's new size. Default: the children hear it too.
  virtual void willAnimateRotationToInterfaceOrientation_duration(InterfaceOrientation orientation, double duration);
  // The turn's animation has ended (on the main queue, kRotationDuration
  // after the will-animate call); the argument is the orientation the
  // interface had before. Default: the children hear it too.
  virtual void didRotateFromInterfaceOrientation(InterfaceOrientation fromInterfaceOrientation);
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
  virtual bool shouldAutorotate() const { return true; }
  // Never asked: the device stopped asking it before the system's oldest
  // version (the two answers above decide). Screens that answer it still
  // override it, so that the compiler checks their name.
  virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    (void)orientation;
    return true;
  }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const { return InterfaceOrientation::Portrait; }
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() const { return false; }
  void setNeedsStatusBarAppearanceUpdate() {}
  RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(RectEdge e) { edgesForExtendedLayout_ = e; }
  bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool v) { extendedLayoutIncludesOpaqueBars_ = v; }
  bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool v) { automaticallyAdjustsScrollViewInsets_ = v; }

  // The class name people and Automation see ("PXDLoginViewController").
  std::string className() const override;

  std::shared_ptr<Responder> nextResponder() const override;

  // ---- for windows and containers of this library
  // Puts this controller's view into a window as its root (appearance
  // callbacks when the window is visible) or takes it out.
  void attachAsRootOfWindow(Window* window, bool appearing);
  void setParentViewController(const std::shared_ptr<ViewController>& parent) { parent_ = parent; }
  // Its view entered or left a window (a child's view put into a shown
  // parent gets its appearance callbacks).
  void viewMovedWindow(bool inWindow);
  // The root of a window that took the screen's new size: the screens it
  // presents take theirs, then each of the chain hears the rotation, and
  // once it has taken `duration`, that it has ended (from `previous`).
  void interfaceDidRotate(InterfaceOrientation orientation, InterfaceOrientation previous, double duration);

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  void forwardAppearance(bool begin, bool isAppearing, bool animated);
  void presentNow(const std::shared_ptr<ViewController>& vc, bool animated, Completion completion);
  void dismissPresented(bool animated, Completion completion);
  void runQueuedAfterTransition();
  // The end of a transition; the presenter may be gone.
  static void finishPresentation(ViewController* presenter, const std::shared_ptr<ViewController>& vc, bool covers,
                                 const Completion& completion);
  static void finishDismissal(ViewController* presenter, const std::vector<std::shared_ptr<ViewController>>& chain,
                              bool covered, const Completion& completion);
  // The custom animator of the delegate for this transition; null: none.
  std::shared_ptr<ViewControllerAnimatedTransitioning> customAnimator(const std::shared_ptr<ViewController>& vc,
                                                                      bool presenting, bool animated);
  Rect frameForPresented(const ViewController& vc) const;
  std::shared_ptr<ViewController> presentationRoot();

  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  std::vector<BarButtonItemPtr> toolbarItems_;
  bool editing_ = false;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  Appearance appearance_ = Appearance::Disappeared;
  bool lastAppearanceAnimated_ = false;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool movingTo_ = false;
  bool movingFrom_ = false;
  bool inTransition_ = false;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  std::shared_ptr<View> dimmingView_;
  // Where a full-screen presentation took the presenter's view from.
  std::weak_ptr<View> coveredSuperview_;
  std::size_t coveredIndex_ = 0;
  std::vector<std::function<void()>> afterTransition_;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  Size preferredContentSize_{};
  bool definesPresentationContext_ = false;
  bool modalInPresentation_ = false;
  PopoverPresentation popover_;
  std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
  // A custom transition's container (kept while presented) and its running
  // context.
  std::shared_ptr<View> transitionContainer_;
  std::shared_ptr<ViewControllerContextTransitioning> transitionContext_;
  RectEdge edgesForExtendedLayout_ = RectEdge::All;
  bool extendedLayoutIncludesOpaqueBars_ = false;
  bool automaticallyAdjustsScrollViewInsets_ = true;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
