// The responder chain: touches and the first responder (the text input that
// has the keyboard). Views and controllers are responders, and objects a
// value can carry (screens travel in parameter dictionaries).
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/uikit/Geometry.h"

namespace ui {

class View;
class Window;

// One finger on the glass; Automation makes them.
class Touch {
 public:
  Touch(std::shared_ptr<View> view, Point locationInWindow, int tapCount = 1)
      : view_(std::move(view)), location_(locationInWindow), tapCount_(tapCount) {}
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const;
  int tapCount() const { return tapCount_; }
  // In `view`'s coordinates (null: the window's).
  Point locationInView(const View* view) const;
  Point locationInWindow() const { return location_; }
  void moveTo(Point locationInWindow) { location_ = locationInWindow; }

 private:
  std::weak_ptr<View> view_;
  Point location_;
  int tapCount_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Event {
 public:
  explicit Event(TouchSet touches = {}) : touches_(std::move(touches)) {}
  const TouchSet& allTouches() const { return touches_; }

 private:
  TouchSet touches_;
};

class Responder : public ns::Object, public std::enable_shared_from_this<Responder> {
 public:
  virtual ~Responder() = default;

  // This object as a shared pointer of its own class (null before it is
  // owned by one: not in constructors).
  template <class T>
  std::shared_ptr<T> sharedAs() {
    auto w = weak_from_this().lock();
    return std::dynamic_pointer_cast<T>(w);
  }
  template <class T>
  std::shared_ptr<const T> sharedAs() const {
    auto w = weak_from_this().lock();
    return std::dynamic_pointer_cast<const T>(w);
  }

  // Superview or owning controller for views; for controllers the parent's
  // view's superview (the platform's chain).
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Takes over from the current first responder, which must resign first.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // The process's first responder, if any.
  static std::shared_ptr<Responder> currentFirstResponder();
  // Resigns `r` whatever it or its delegate would answer (ending editing by
  // force); true when it is no longer first responder.
  static bool forceResign(Responder& r);
  // True inside forceResign: text inputs skip their should-end question.
  static bool isForcingResign();

  // Default: hand on to the next responder.
  virtual void touchesBegan_withEvent(const TouchSet& touches, const Event* event);
  virtual void touchesMoved_withEvent(const TouchSet& touches, const Event* event);
  virtual void touchesEnded_withEvent(const TouchSet& touches, const Event* event);
  virtual void touchesCancelled_withEvent(const TouchSet& touches, const Event* event);

 protected:
  // Subclasses that hold text input override these to start and end editing
  // (the keyboard comes and goes with them).
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
};

}  // namespace ui
