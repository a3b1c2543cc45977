// A progress bar: a fraction 0...1 (kept within).
#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace ui {

enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View {
 public:
  explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
  explicit ProgressView(Rect frame);
  static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default) {
    return std::make_shared<ProgressView>(style);
  }

  float progress() const { return progress_; }
  void setProgress(float p);
  void setProgress_animated(float p, bool animated) { (void)animated; setProgress(p); }
  ProgressViewStyle progressViewStyle() const { return style_; }
  void setProgressViewStyle(ProgressViewStyle s) { style_ = s; }
  std::optional<Color> progressTintColor() const { return progressTintColor_; }
  void setProgressTintColor(std::optional<Color> c) { progressTintColor_ = c; }
  std::optional<Color> trackTintColor() const { return trackTintColor_; }
  void setTrackTintColor(std::optional<Color> c) { trackTintColor_ = c; }
  ImagePtr progressImage() const { return progressImage_; }
  void setProgressImage(ImagePtr i) { progressImage_ = std::move(i); }
  ImagePtr trackImage() const { return trackImage_; }
  void setTrackImage(ImagePtr i) { trackImage_ = std::move(i); }

  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  ProgressViewStyle style_;
  float progress_ = 0;
  std::optional<Color> progressTintColor_, trackTintColor_;
  ImagePtr progressImage_, trackImage_;
};

}  // namespace ui
