// The old internal-link screen's link text view: its edit menu offers copy
// alone (common/sharing/InterLinkTextView.h).
#pragma once

#include <memory>

#include "common/sharing/InterLinkTextView.h"

class InterLinkTxtView : public CopyOnlyLinkTextView {
 public:
  using CopyOnlyLinkTextView::CopyOnlyLinkTextView;
  static std::shared_ptr<InterLinkTxtView> initWithFrame(ui::Rect frame) {
    return std::make_shared<InterLinkTxtView>(frame);
  }
  std::string className() const override { return "InterLinkTxtView"; }
};
