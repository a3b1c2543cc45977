// The view of a container controller (navigation, tab bar): it lays out
// what the controller shows (its bars and the shown child's view) through
// the controller's own layout step.
#pragma once

#include <functional>
#include <string>

#include "platform/uikit/View.h"

namespace ui {

class LayoutContainerView : public View {
 public:
  LayoutContainerView(Rect frame, std::function<void()> layout) : View(frame), layout_(std::move(layout)) {}
  void layoutSubviews() override {
    if (layout_) layout_();
  }

 private:
  std::function<void()> layout_;
};

}  // namespace ui
