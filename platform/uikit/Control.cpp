/*
 * Keeps the three state flags, asks for a redraw whenever one is set, and derives from them the
 * combined state and the words automation reads.
 */
#include "platform/uikit/Control.h"

namespace ui {

void Control::setEnabled(bool v) {
  enabled_ = v;
  setNeedsDisplay();
}

void Control::setSelected(bool v) {
  selected_ = v;
  setNeedsDisplay();
}

void Control::setHighlighted(bool v) {
  highlighted_ = v;
  setNeedsDisplay();
}

// A disabled, selected control gives 2 | 4, which is 6; no flags leave Normal, 0.
ControlState Control::state() const {
  ControlState s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

ControlEvents Control::allControlEvents() const {
  std::uint64_t all = 0;
  for (const auto& e : actions_.entries()) all |= e.events;
  return static_cast<ControlEvents>(all);
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  // Holding this pointer keeps the control alive if an action drops the last other one.
  auto self = sharedAs<Control>();
  actions_.send(self, raw(events));
}

std::vector<std::string> Control::automationState() const {
  std::vector<std::string> out;
  if (!enabled_) out.push_back("disabled");
  if (selected_) out.push_back("selected");
  if (highlighted_) out.push_back("highlighted");
  return out;
}

}  // namespace ui
