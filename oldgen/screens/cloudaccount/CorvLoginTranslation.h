// The cloud-account screens' own modal transition, made from one button of
// its owner. A presentation fades the new screen in while a screen-filling
// circle takes the button's colour and closes onto it (0.54 s). A dismissal
// shrinks the button into a circle with a turning arc and waits until the
// owner calls stopAnimation, which grows the circle past the screen while the
// destination fades in (0.5 s).
#pragma once

#include <memory>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/ShapeLayer.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewControllerTransitioning.h"

class CorvLoginTranslation : public ui::ViewControllerAnimatedTransitioning,
                             public std::enable_shared_from_this<CorvLoginTranslation> {
 public:
  static constexpr double kDuration = 0.6;
  static constexpr double kStopDuration = 0.5;
  static constexpr double kTurnDuration = 0.4;
  static constexpr const char* kRotationKey = "RotationAnimation";

  static std::shared_ptr<CorvLoginTranslation> initWithView(const std::shared_ptr<ui::View>& view);

  double transitionDuration(const ui::ViewControllerContextTransitioning* context) override;
  void animateTransition(const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) override;
  // Finishes a waiting dismissal; for nothing else.
  void stopAnimation();

  bool reverse() const { return reverse_; }
  void setReverse(bool v) { reverse_ = v; }
  std::shared_ptr<ui::View> btnView() const { return btnView_; }
  std::shared_ptr<ui::View> animationView() const { return animationView_; }
  std::shared_ptr<ui::ViewControllerContextTransitioning> context() const { return context_.lock(); }
  std::shared_ptr<ui::View> containerView() const { return containerView_; }
  double radius() const { return radius_; }
  std::shared_ptr<ui::ShapeLayer> shapeLayer() const { return shapeLayer_; }
  ui::Rect originRect() const { return originRect_; }

 private:
  void present();
  void dismiss();
  // The arc that turns while a dismissal waits.
  void startWaiting();

  bool reverse_ = false;
  std::shared_ptr<ui::View> btnView_;
  std::shared_ptr<ui::View> animationView_;
  std::weak_ptr<ui::ViewControllerContextTransitioning> context_;
  std::shared_ptr<ui::View> containerView_;
  double radius_ = 0;
  std::shared_ptr<ui::ShapeLayer> shapeLayer_;
  ui::Rect originRect_{};
};
