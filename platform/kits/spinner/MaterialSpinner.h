// The material-design spinner: an arc that turns once per `duration` seconds
// of the process clock while it animates, its stroke growing and shrinking
// as it turns; hidden while stopped unless told otherwise.
#pragma once

#include <memory>

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

namespace kit {

class MaterialSpinner : public ui::View {
 public:
  MaterialSpinner();
  explicit MaterialSpinner(ui::Rect frame);
  static std::shared_ptr<MaterialSpinner> create(ui::Rect frame = {}) {
    return std::make_shared<MaterialSpinner>(frame);
  }
  std::string className() const override { return "MaterialSpinner"; }

  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  // Seconds for one turn.
  double duration() const { return duration_; }
  void setDuration(double seconds);
  // The arc's colour (the view's tint colour).
  ui::Color tintColor() const { return tint_; }
  void setTintColor(ui::Color color) { tint_ = color; }
  using ui::View::setTintColor;
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  // Radians the arc has turned since it started (0 while stopped).
  double rotation() const;
  // The drawn part of the circle, 0...1, now.
  double strokeLength() const;

  void drawContent(ui::GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  double lineWidth_ = 1.5;
  double duration_ = 1.5;
  ui::Color tint_{0, 0, 0, 1};
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  double startedAt_ = 0;
};

}  // namespace kit
