// The old folder screens' sort and view-mode menu: one instance, made on
// first use, open while it is on screen (in a superview). So far only what
// the main tab interface needs: whether it is open, and closing it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/View.h"

class pullDownNavView : public ui::View {
 public:
  static std::shared_ptr<pullDownNavView> sharedManger();

  bool isNotDismiss() const { return static_cast<bool>(superview()); }
  // Takes the menu off the screen; nothing when it is not open.
  void removePullDownView();
  std::string className() const override { return "pullDownNavView"; }
};
