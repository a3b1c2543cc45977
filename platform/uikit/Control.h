// Controls: views with a state (enabled, selected, highlighted) that send
// target actions per control event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Action.h"
#include "platform/uikit/Bitmask.h"
#include "platform/uikit/View.h"

namespace ui {

enum class ControlEvents : std::uint64_t {
  TouchDown = 1 << 0,
  TouchDownRepeat = 1 << 1,
  TouchDragInside = 1 << 2,
  TouchDragOutside = 1 << 3,
  TouchDragEnter = 1 << 4,
  TouchDragExit = 1 << 5,
  TouchUpInside = 1 << 6,
  TouchUpOutside = 1 << 7,
  TouchCancel = 1 << 8,
  ValueChanged = 1 << 12,
  PrimaryActionTriggered = 1 << 13,
  EditingDidBegin = 1 << 16,
  EditingChanged = 1 << 17,
  EditingDidEnd = 1 << 18,
  EditingDidEndOnExit = 1 << 19,
  AllTouchEvents = 0x00000FFF,
  AllEditingEvents = 0x000F0000,
  AllEvents = 0xFFFFFFFF,
};
UI_BITMASK_OPERATORS(ControlEvents)

enum class ControlState : unsigned { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2, Focused = 1 << 3 };
UI_BITMASK_OPERATORS(ControlState)

enum class ControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
 public:
  Control() = default;
  explicit Control(Rect frame) : View(frame) {}

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool v);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool v);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool v);
  ControlState state() const;
  ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ControlContentHorizontalAlignment a) { hAlign_ = a; setNeedsLayout(); }
  ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ControlContentVerticalAlignment a) { vAlign_ = a; setNeedsLayout(); }

  // The target is held weakly. `method` takes nothing or the sender as a
  // shared_ptr of any class the sender is (cast down for the call).
  // `selector` names the action for actionsForTarget_forControlEvent.
  template <class T, class C, class R, class... A>
  void addTarget_action_forControlEvents(const std::shared_ptr<T>& target, R (C::*method)(A...),
                                         ControlEvents events, std::string selector = {}) {
    actions_.add(target, method, raw(events), std::move(selector));
  }
  // A block action (no target).
  void addAction_forControlEvents(std::function<void(const std::shared_ptr<Control>& sender)> block,
                                  ControlEvents events) {
    actions_.addBlock(std::move(block), raw(events));
  }
  // target null: every target's actions; selector empty: all of the target's.
  void removeTarget_action_forControlEvents(const void* target, const std::string& selector, ControlEvents events) {
    actions_.remove(target, selector, raw(events));
  }
  std::vector<std::shared_ptr<void>> allTargets() const { return actions_.allTargets(); }
  std::vector<std::string> actionsForTarget_forControlEvent(const void* target, ControlEvents event) const {
    return actions_.actionsForTarget(target, raw(event));
  }
  ControlEvents allControlEvents() const;
  bool hasActionsForControlEvents(ControlEvents events) const { return actions_.has(raw(events)); }

  // Runs every action registered for any of the events, in the order they
  // were added.
  void sendActionsForControlEvents(ControlEvents events);

  std::vector<std::string> automationState() const override;

 private:
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
  ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
  TargetActionList<Control> actions_;
};

}  // namespace ui
