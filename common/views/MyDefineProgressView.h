// The circular transfer progress: a light-grey track drawn by the view
// itself, a blue arc (a shape layer) whose stroke end follows the progress,
// and an image view over the whole view for a state picture.
#pragma once

#include <memory>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/ShapeLayer.h"
#include "platform/uikit/View.h"

class MyDefineProgressView : public ui::View {
 public:
  // Use initWithFrame: the arc and the image view join the view there.
  explicit MyDefineProgressView(ui::Rect frame);
  static std::shared_ptr<MyDefineProgressView> initWithFrame(ui::Rect frame);

  float progress() const { return progress_; }
  // Only stores the value (the arc is not touched).
  void setProgress(float p) { progress_ = p; }
  void setProgress_animated(float p, bool animated);
  void setZeroProgress();

  std::shared_ptr<ui::ShapeLayer> shapeLayer() const { return shapeLayer_; }
  std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }

  void drawContent(ui::GraphicsContext& context) const override;
  // Strokes into the current graphics context an arc in the colour from
  // the top to the angle (radians), on the ring's circle; nothing without
  // a context. The view's own drawing does not use it.
  void drawBorderWithColor_endAngle(ui::Color color, double endAngle) const;

 protected:
  // The second half of initWithFrame: puts the arc and the image view in.
  void attachRingParts();

 private:
  float progress_ = 0;
  std::shared_ptr<ui::ShapeLayer> shapeLayer_;
  std::shared_ptr<ui::ImageView> imageView_;
};
