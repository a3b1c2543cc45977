// Gesture recognisers: tap, double tap, long press, pan and swipe. There are
// no real fingers; Automation recognises a gesture on a view and the
// recogniser sends its actions with the state and location it was given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Action.h"
#include "platform/uikit/Bitmask.h"
#include "platform/uikit/Geometry.h"

namespace ui {

class View;
class Touch;
class GestureRecognizer;

enum class GestureRecognizerState {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = Ended,
};

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    (void)recognizer;
    return true;
  }
  virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
    (void)recognizer, (void)touch;
    return true;
  }
  virtual bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& recognizer,
                                                                                  GestureRecognizer& other) {
    (void)recognizer, (void)other;
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  enum class Kind { Tap, LongPress, Pan, Swipe, Other };

  explicit GestureRecognizer(Kind kind = Kind::Other) : kind_(kind) {}
  virtual ~GestureRecognizer() = default;

  // initWithTarget:action: is construction plus addTarget_action.
  template <class T, class C, class R, class... A>
  void addTarget_action(const std::shared_ptr<T>& target, R (C::*method)(A...), std::string selector = {}) {
    actions_.add(target, method, 1, std::move(selector));
  }
  void addAction(std::function<void(const std::shared_ptr<GestureRecognizer>&)> block) {
    actions_.addBlock(std::move(block), 1);
  }
  // target null: all targets; selector empty: all of the target's actions.
  void removeTarget_action(const void* target, const std::string& selector = {}) {
    actions_.remove(target, selector, 1);
  }

  Kind kind() const { return kind_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  GestureRecognizerState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool v) { enabled_ = v; }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool v) { cancelsTouchesInView_ = v; }
  std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
  // This one recognises only once `other` has failed (a single tap waiting
  // for a double tap).
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_.push_back(other); }
  std::vector<std::shared_ptr<GestureRecognizer>> failureRequirements() const;

  // Where the gesture is, in `view`'s coordinates (null: the window's).
  Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const { return touches_; }

  // Drives the recogniser (Automation): asks the delegate before Began or a
  // one-shot Ended, then records the state and location (in the
  // recogniser's view) and sends the actions. False when the recogniser is
  // disabled, detached, or the delegate refused.
  bool recognize(GestureRecognizerState state, Point locationInView);
  void reset() { state_ = GestureRecognizerState::Possible; }

  virtual std::string kindName() const;

 private:
  friend class View;
  Kind kind_;
  std::weak_ptr<View> view_;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
  Point location_;  // in the view's coordinates
  std::size_t touches_ = 0;
  TargetActionList<GestureRecognizer> actions_;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  TapGestureRecognizer() : GestureRecognizer(Kind::Tap) {}
  std::size_t numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(std::size_t n) { taps_ = n; }
  std::size_t numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(std::size_t n) { touchesRequired_ = n; }
  std::string kindName() const override;

 private:
  std::size_t taps_ = 1;
  std::size_t touchesRequired_ = 1;
};

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  LongPressGestureRecognizer() : GestureRecognizer(Kind::LongPress) {}
  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double d) { minimumPressDuration_ = d; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double d) { allowableMovement_ = d; }

 private:
  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  PanGestureRecognizer() : GestureRecognizer(Kind::Pan) {}
  // Movement since the gesture began, in `view`'s coordinates (translation
  // is a vector: only rotation and scale between the spaces matter).
  Point translationInView(const View* view) const;
  void setTranslation_inView(Point translation, const View* view);
  Point velocityInView(const View* view) const;
  void setVelocity(Point v) { velocity_ = v; }
  std::size_t minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(std::size_t n) { minTouches_ = n; }
  std::size_t maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(std::size_t n) { maxTouches_ = n; }

 private:
  Point translation_;  // in the recogniser's view
  Point velocity_;
  std::size_t minTouches_ = 1;
  std::size_t maxTouches_ = static_cast<std::size_t>(-1);
};

enum class SwipeGestureRecognizerDirection : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
UI_BITMASK_OPERATORS(SwipeGestureRecognizerDirection)

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  SwipeGestureRecognizer() : GestureRecognizer(Kind::Swipe) {}
  SwipeGestureRecognizerDirection direction() const { return direction_; }
  void setDirection(SwipeGestureRecognizerDirection d) { direction_ = d; }
  std::size_t numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(std::size_t n) { touchesRequired_ = n; }

 private:
  SwipeGestureRecognizerDirection direction_ = SwipeGestureRecognizerDirection::Right;
  std::size_t touchesRequired_ = 1;
};

}  // namespace ui
