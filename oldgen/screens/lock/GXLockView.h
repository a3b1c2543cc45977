// The old generation's gesture-lock field and indicator: the shared ones
// (common/views/PXDGXLockView.h) under the old names, the field's centre
// dots round.
#pragma once

#include <memory>
#include <string>

#include "common/views/PXDGXLockView.h"

using GXLockDelegate = PXDGXLockDelegate;

class GXLockView : public PXDGXLockView {
 public:
  explicit GXLockView(ui::Rect frame = {}) : PXDGXLockView(frame, gxlock::CentreDot::Round) {}
  static std::shared_ptr<GXLockView> initWithFrame(ui::Rect frame) { return std::make_shared<GXLockView>(frame); }
  std::string className() const override { return "GXLockView"; }
};

class GXLockIndicator : public PXDGXLockIndicator {
 public:
  using PXDGXLockIndicator::PXDGXLockIndicator;
  static std::shared_ptr<GXLockIndicator> initWithFrame(ui::Rect frame) {
    return std::make_shared<GXLockIndicator>(frame);
  }
  std::string className() const override { return "GXLockIndicator"; }
};
