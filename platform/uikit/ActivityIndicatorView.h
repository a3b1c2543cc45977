// A spinner: animating or stopped; hidden while stopped unless told otherwise.
#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/View.h"

namespace ui {

// WhiteLarge and Large measure 37 points square, the others 20. The values are explicit, so
// reordering the names does not change them.
enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2, Medium = 100, Large = 101 };

class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
  // Keeps the given frame and takes the White style; the style's own size is applied only by a
  // later setActivityIndicatorViewStyle.
  explicit ActivityIndicatorView(Rect frame);
  static std::shared_ptr<ActivityIndicatorView> create(
      ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White) {
    return std::make_shared<ActivityIndicatorView>(style);
  }

  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s);
  Color color() const;
  // Passing nullopt goes back to the style's colour: gray for Gray, Medium and Large, white for
  // the other two.
  void setColor(std::optional<Color> c) { color_ = c; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool v);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  // Ignores the offered size and answers the style's fixed square.
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  ActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  // Read when stopping; startAnimating shows the view whatever this holds.
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui
