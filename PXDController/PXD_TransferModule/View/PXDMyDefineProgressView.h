// The new generation's name for the circular transfer progress; the ring
// itself is the shared one.
#pragma once

#include <memory>

#include "common/views/MyDefineProgressView.h"

class PXDMyDefineProgressView : public MyDefineProgressView {
 public:
  using MyDefineProgressView::MyDefineProgressView;
  static std::shared_ptr<PXDMyDefineProgressView> initWithFrame(ui::Rect frame) {
    auto view = std::make_shared<PXDMyDefineProgressView>(frame);
    view->attachRingParts();
    return view;
  }
};
