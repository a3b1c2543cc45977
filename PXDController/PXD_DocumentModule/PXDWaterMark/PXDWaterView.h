// The watermark drawn over media played online: blocks of the custom text,
// the user's name and account and the server time, turned by −30 degrees,
// once in the middle or in a grid. Drawn once, at creation, from the
// store's watermark configuration then; a host that needs another size or a
// newer configuration makes a new one. Takes no touches.
#pragma once

#include <memory>
#include <vector>

#include "common/metadata/WaterMarkBlocks.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class PXDWaterView : public ui::View {
 public:
  explicit PXDWaterView(ui::Rect frame);
  // The overlay, already drawn.
  static std::shared_ptr<PXDWaterView> initWithFrame(ui::Rect frame);
  std::string className() const override { return "PXDWaterView"; }

  // Declared, not drawn.
  std::shared_ptr<ui::Label> label() const { return label_; }
  void setLabel(std::shared_ptr<ui::Label> label) { label_ = std::move(label); }
  // The blocks, in the order they were made.
  const std::vector<std::shared_ptr<ui::View>>& waterArray() const { return waterArray_; }
  // Every block's line labels, in the order they were made.
  const std::vector<std::shared_ptr<ui::Label>>& labelArray() const { return labelArray_; }

  // Draws the blocks for the view's own size (the frame given is the same).
  void creatWaterMarkView(ui::Rect frame);

 private:
  std::shared_ptr<ui::Label> label_;
  std::vector<std::shared_ptr<ui::View>> waterArray_;
  std::vector<std::shared_ptr<ui::Label>> labelArray_;
};
