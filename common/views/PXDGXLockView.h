// The gesture lock's drawing field and its small indicator, shared by both
// generations' lock screens. The field is a 3 x 3 grid of circles the finger
// draws a pattern on (the digits "1" to "9" row by row, in the order
// reached); it hands each finished pattern to its delegate and can show one
// in the error style for a second. The indicator shows a pattern as dots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class PXDGXLockDelegate {
 public:
  virtual ~PXDGXLockDelegate() = default;
  virtual void lockString(const std::string& pattern) = 0;
};

// The grid and the hit rule.
namespace gxlock {
inline constexpr int kCircleCount = 9;
inline constexpr double kCircleSize = 68;
inline constexpr double kCircleStep = 94;
inline constexpr double kGridLeft = 32;
inline constexpr double kGridTop = 22;
// A circle is reached while the finger is nearer than this to its centre on
// both axes.
inline constexpr double kHitDistance = 36;
inline constexpr double kErrorSeconds = 1.0;
inline constexpr std::int64_t kFirstTag = 10001;
// The 4-point mark at each reached circle's centre: the new field fills a
// square, the old one an ellipse.
enum class CentreDot { Square, Round };

ui::Rect circleFrame(int index);
ui::Point circleCenter(int index);
bool reaches(int index, ui::Point finger);
}  // namespace gxlock

class PXDGXLockView : public ui::View {
 public:
  // initWithFrame (the screen's layout makes it the same way).
  explicit PXDGXLockView(ui::Rect frame = {}, gxlock::CentreDot dots = gxlock::CentreDot::Square);
  static std::shared_ptr<PXDGXLockView> initWithFrame(ui::Rect frame);

  std::weak_ptr<PXDGXLockDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PXDGXLockDelegate> delegate) { delegate_ = std::move(delegate); }

  // The pattern's circles in the error style; cleared 1.0 s later unless a
  // drag is in progress then.
  void showErrorCircles(const std::string& pattern);
  // Ends the error style and the selection unless a drag is in progress.
  void clearColorAndSelectedButton();

  const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttonArray_; }
  const std::vector<std::shared_ptr<ui::Button>>& selectedButtonArray() const { return selectedButtonArray_; }
  bool isWrongColor() const { return isWrongColor_; }
  bool isDrawing() const { return isDrawing_; }
  ui::Point nowPoint() const { return nowPoint_; }

  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void touchesCancelled_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void drawContent(ui::GraphicsContext& context) const override;

 private:
  void apply(const ui::TouchSet& touches);
  void finish();
  void select(const std::shared_ptr<ui::Button>& circle);

  std::vector<std::shared_ptr<ui::Button>> buttonArray_;
  std::vector<std::shared_ptr<ui::Button>> selectedButtonArray_;
  bool isDrawing_ = false;
  bool isWrongColor_ = false;
  ui::Point nowPoint_{};
  gxlock::CentreDot dots_;
  std::shared_ptr<ns::Timer> timer_;
  std::weak_ptr<PXDGXLockDelegate> delegate_;
};

// Drawn only within its bounds, as the field is.
class PXDGXLockIndicator : public ui::View {
 public:
  explicit PXDGXLockIndicator(ui::Rect frame = {});
  static std::shared_ptr<PXDGXLockIndicator> initWithFrame(ui::Rect frame);

  // Every dot unselected, then the pattern's dots selected.
  void setPasswordString(const std::string& pattern);
  const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttonArray_; }

 private:
  std::vector<std::shared_ptr<ui::Button>> buttonArray_;
};
