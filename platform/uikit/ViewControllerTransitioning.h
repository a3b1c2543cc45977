// Custom modal transitions: a presented screen's transitioning delegate hands
// out an animator for its presentation and for its dismissal; the animator
// is given a context (the two screens, a container view over the window) and
// ends the transition by telling the context it completed, whenever that is.
// Until then the screens stay in their transition.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace ui {

class View;
class ViewController;

inline constexpr std::string_view TransitionContextFromViewControllerKey = "from";
inline constexpr std::string_view TransitionContextToViewControllerKey = "to";

class ViewControllerContextTransitioning {
 public:
  ViewControllerContextTransitioning(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                     std::shared_ptr<View> container, bool animated,
                                     std::function<void()> completed);

  // The view the transition's views go into; it covers the window.
  std::shared_ptr<View> containerView() const { return container_; }
  // "from" or "to"; null for any other key.
  std::shared_ptr<ViewController> viewControllerForKey(std::string_view key) const;
  bool isAnimated() const { return animated_; }
  // The transition is over; the screens take their places. Only the first
  // call counts. A transition is never cancelled here: `didComplete` is
  // recorded but the screens end as after a completed one.
  void completeTransition(bool didComplete);
  bool isCompleted() const { return completed_ == nullptr; }
  bool transitionWasCancelled() const { return cancelled_; }

 private:
  std::shared_ptr<ViewController> from_, to_;
  std::shared_ptr<View> container_;
  bool animated_;
  bool cancelled_ = false;
  std::function<void()> completed_;
};

class ViewControllerAnimatedTransitioning {
 public:
  virtual ~ViewControllerAnimatedTransitioning() = default;
  // Seconds; the context may be null.
  virtual double transitionDuration(const ViewControllerContextTransitioning* context) = 0;
  // The platform keeps the context alive until it is told the transition
  // completed; animators need not hold it.
  virtual void animateTransition(const std::shared_ptr<ViewControllerContextTransitioning>& context) = 0;
};

class ViewControllerTransitioningDelegate {
 public:
  virtual ~ViewControllerTransitioningDelegate() = default;
  // Null: the platform's own transition.
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
  animationControllerForPresentedController_presentingController_sourceController(
      const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
      const std::shared_ptr<ViewController>& source) {
    (void)presented, (void)presenting, (void)source;
    return nullptr;
  }
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      const std::shared_ptr<ViewController>& dismissed) {
    (void)dismissed;
    return nullptr;
  }
};

}  // namespace ui
