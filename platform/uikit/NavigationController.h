// Navigation stacks: push, pop, pop to a screen or the root, replace the
// stack; the bar shows the top screen's navigation item with a back button
// for the one below; a back swipe from the screen's edge pops (its
// delegate may refuse); the tab bar hides while a screen that asks for it
// is on the stack.
//
// Order of a change of the top screen while the stack is shown: the new
// top's view loads, the delegate's will-show, the old top will-disappear, the new top
// will-appear; then,
// once the transition has taken its time on the process clock
// (ViewController::kTransitionDuration when animated, the next turn of the
// main queue otherwise): the old top did-disappear, the new top
// did-appear, the delegate's did-show. A popped screen leaves its parent
// after its did-disappear. A change while another is still running ends
// the running one first. While the stack is not shown its screens get no
// callbacks; the delegate hears will-show and did-show for the top when the
// stack next appears.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/ToolBar.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class NavigationController;

enum class NavigationControllerOperation { None = 0, Push = 1, Pop = 2 };

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationController_willShowViewController_animated(NavigationController& navigationController,
                                                                    const ViewControllerPtr& viewController,
                                                                    bool animated) {
    (void)navigationController, (void)viewController, (void)animated;
  }
  virtual void navigationController_didShowViewController_animated(NavigationController& navigationController,
                                                                   const ViewControllerPtr& viewController,
                                                                   bool animated) {
    (void)navigationController, (void)viewController, (void)animated;
  }
};

// The back swipe from a screen's edge. Not a pan recogniser: a drag across
// a screen is no back swipe.
class ScreenEdgePanGestureRecognizer : public GestureRecognizer {
 public:
  ScreenEdgePanGestureRecognizer() : GestureRecognizer(Kind::Other) {}
  RectEdge edges() const { return edges_; }
  void setEdges(RectEdge e) { edges_ = e; }
  std::string kindName() const override { return "edge pan"; }

 private:
  RectEdge edges_ = RectEdge::Left;
};

class NavigationController : public ViewController {
 public:
  using BarFactory = std::function<std::shared_ptr<NavigationBar>()>;
  using ToolbarFactory = std::function<std::shared_ptr<ToolBar>()>;
  static constexpr double kBarHeight = 44;

  NavigationController();
  // initWithRootViewController: the root joins the stack at the
  // controller's first use (a constructor cannot adopt it yet).
  explicit NavigationController(ViewControllerPtr root);
  // initWithNavigationBarClass:toolbarClass: (null: the platform's bars).
  NavigationController(BarFactory navigationBar, ToolbarFactory toolbar);
  ~NavigationController() override;
  static std::shared_ptr<NavigationController> initWithRootViewController(const ViewControllerPtr& root) {
    return std::make_shared<NavigationController>(root);
  }

  // ---- the stack (bottom first)
  std::vector<ViewControllerPtr> viewControllers();
  void setViewControllers(std::vector<ViewControllerPtr> viewControllers) {
    setViewControllers_animated(std::move(viewControllers), false);
  }
  virtual void setViewControllers_animated(std::vector<ViewControllerPtr> viewControllers, bool animated);
  virtual void pushViewController_animated(const ViewControllerPtr& viewController, bool animated);
  // Null when only the root is left.
  virtual ViewControllerPtr popViewControllerAnimated(bool animated);
  // The screens taken off, bottom first.
  virtual std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
  virtual std::vector<ViewControllerPtr> popToViewController_animated(const ViewControllerPtr& viewController,
                                                                      bool animated);
  ViewControllerPtr topViewController();
  // The top screen, or what is presented over the stack.
  ViewControllerPtr visibleViewController();
  bool isTransitioning() const { return transition_ != nullptr; }

  // ---- bars
  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }
  virtual void setNavigationBarHidden_animated(bool hidden, bool animated);
  std::shared_ptr<ToolBar> toolbar();
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden) { setToolbarHidden_animated(hidden, false); }
  virtual void setToolbarHidden_animated(bool hidden, bool animated);
  // The back swipe. Its own delegate lets it start while there is a screen
  // to go back to; screens may put themselves in its place.
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

  std::weak_ptr<NavigationControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

  // A stack shows its own tab item once one was set (or asked for while the
  // stack was empty); until then its root screen's, as the platform does.
  std::shared_ptr<TabBarItem> tabBarItem() override;
  void setTabBarItem(std::shared_ptr<TabBarItem> item) override;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  std::shared_ptr<NavigationController> asNavigationController() override;
  std::vector<ViewControllerPtr> visibleChildViewControllers() const override;

 private:
  struct Transition;
  class BarDelegate;
  class PopGestureDelegate;
  void adoptPendingRoot();
  void checkPushable(const ViewControllerPtr& vc) const;
  void changeTop(const ViewControllerPtr& from, const ViewControllerPtr& to, NavigationControllerOperation op,
                 bool animated, std::vector<ViewControllerPtr> removed, std::vector<ViewControllerPtr> added);
  void finishTransition();
  void endContainment(Transition& t);
  // A pushed screen's view comes in over the old top's; any other goes
  // under what shows.
  void installTopView(const ViewControllerPtr& to, const ViewControllerPtr& over = nullptr);
  void updateBars(bool animated);
  void updateBottomBar(bool hidesBefore, bool hidesAfter);
  bool stackHidesBottomBar() const;
  void layoutContent();
  void adjustScrollViewInsets(const ViewControllerPtr& top, double coveredTop);
  void popFromGesture(GestureRecognizer& recognizer);

  std::vector<ViewControllerPtr> stack_;
  ViewControllerPtr pendingRoot_;
  BarFactory barFactory_;
  ToolbarFactory toolbarFactory_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<ToolBar> toolbar_;
  std::shared_ptr<BarDelegate> barDelegate_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
  std::shared_ptr<PopGestureDelegate> popGestureDelegate_;
  bool navigationBarHidden_ = false;
  bool toolbarHidden_ = true;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::unique_ptr<Transition> transition_;
  std::uint64_t transitionGeneration_ = 0;
  // The delegate still has to hear of the top screen (it changed while the
  // stack was not shown, or the stack never showed).
  bool showPending_ = true;
  bool ownTabBarItem_ = false;
  // The scroll view whose insets follow the bars, and by how much.
  std::weak_ptr<ScrollView> adjusted_;
  EdgeInsets adjustedBy_;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace ui
