/*
 * Turns a finger's path over nine circles into a string of digits and draws the trail. Touch-down
 * and moves go through apply, which stores the finger's position, selects a circle in reach and
 * asks for a redraw; lifting or cancelling goes through finish, which builds the string, clears
 * the field and then calls the delegate. selectedButtonArray_ keeps the order reached and feeds
 * the string, the drawing and the error style alike. isDrawing_ blocks clearing, so it has to be
 * lowered before a clear that must happen. The indicator uses the same circle builder with a
 * tighter layout.
 */
#include "common/views/PXDGXLockView.h"

#include <cmath>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/GraphicsContext.h"

namespace gxlock {

// Column is index % 3 and row is index / 3: index 5 is column 2, row 1, so its origin is (32 +
// 188, 22 + 94) = (220, 116).
ui::Rect circleFrame(int index) {
  return ui::RectMake(kGridLeft + kCircleStep * (index % 3), kGridTop + kCircleStep * (index / 3), kCircleSize,
                      kCircleSize);
}

ui::Point circleCenter(int index) {
  const ui::Rect f = circleFrame(index);
  return {f.midX(), f.midY()};
}

// Centres are 94 apart and two reaches make 72, so no point reaches two circles. The comparison is
// strict: for index 0, centred at (66, 56), x = 101 is in reach and x = 102 is not.
bool reaches(int index, ui::Point finger) {
  const ui::Point c = circleCenter(index);
  return std::fabs(finger.x - c.x) < kHitDistance && std::fabs(finger.y - c.y) < kHitDistance;
}

}  // namespace gxlock

namespace {

ui::Color lockColor(double r, double g, double b) { return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 0.8); }

// Position i in the result, tag kFirstTag + i and digit i + 1 all mean the same circle; the other
// methods convert between them, so the order must stay.
std::vector<std::shared_ptr<ui::Button>> makeCircles(ui::View& host, ui::Rect (*frame)(int), const ui::ImagePtr& selected) {
  std::vector<std::shared_ptr<ui::Button>> circles;
  for (int i = 0; i < gxlock::kCircleCount; ++i) {
    auto circle = ui::Button::buttonWithType(ui::ButtonType::Custom);
    circle->setFrame(frame(i));
    circle->setBackgroundColor(std::nullopt);
    circle->setBackgroundImage_forState(scaledBundleImage("circle_normal"), ui::ControlState::Normal);
    circle->setBackgroundImage_forState(selected, ui::ControlState::Selected);
    // The circles take no touches themselves; the host view gets them and does its own hit test.
    circle->setUserInteractionEnabled(false);
    circle->setTag(gxlock::kFirstTag + i);
    host.addSubview(circle);
    circles.push_back(circle);
  }
  return circles;
}

// Dots of 8 at a step of 10 leave gaps of 2, and the whole grid measures 28 x 28.
ui::Rect dotFrame(int index) { return ui::RectMake(10.0 * (index % 3), 10.0 * (index / 3), 8, 8); }

// '1' gives 0 and '9' gives 8; '0' gives -1, so callers check the range before indexing.
int digitIndex(char digit) { return digit - '1'; }

}  // namespace

// ---------------------------------------------------------------- the field

PXDGXLockView::PXDGXLockView(ui::Rect frame, gxlock::CentreDot dots) : ui::View(frame), dots_(dots) {
  setClipsToBounds(true);
  setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(236.0 / 255, 236.0 / 255, 236.0 / 255, 1));
  buttonArray_ = makeCircles(*this, &gxlock::circleFrame, scaledBundleImage("circle_selected"));
}

std::shared_ptr<PXDGXLockView> PXDGXLockView::initWithFrame(ui::Rect frame) {
  return std::make_shared<PXDGXLockView>(frame);
}

// Flag and list change together: apply relies on the flag to add a circle only once per pattern.
void PXDGXLockView::select(const std::shared_ptr<ui::Button>& circle) {
  circle->setSelected(true);
  selectedButtonArray_.push_back(circle);
}

void PXDGXLockView::apply(const ui::TouchSet& touches) {
  if (touches.empty()) return;
  // Only the first touch of the set steers the pattern.
  nowPoint_ = touches.front()->locationInView(this);
  for (int i = 0; i < gxlock::kCircleCount; ++i) {
    auto& circle = buttonArray_[static_cast<std::size_t>(i)];
    if (!circle->isSelected() && gxlock::reaches(i, nowPoint_)) select(circle);
  }
  setNeedsDisplay();
}

void PXDGXLockView::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event*) {
  // Lowered first, or the clear below would return early and the new pattern would start on top of
  // the error marks.
  isDrawing_ = false;
  if (isWrongColor_) clearColorAndSelectedButton();
  apply(touches);
}

void PXDGXLockView::touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event*) {
  // Keeps a pending error timer from wiping the pattern: if it fires during this drag, the clear
  // returns at once.
  isDrawing_ = true;
  apply(touches);
}

void PXDGXLockView::touchesEnded_withEvent(const ui::TouchSet&, const ui::Event*) { finish(); }
void PXDGXLockView::touchesCancelled_withEvent(const ui::TouchSet&, const ui::Event*) { finish(); }

void PXDGXLockView::finish() {
  isDrawing_ = false;
  std::string pattern;
  // Read before the clear, which empties the list. Tags 10001, 10005 and 10009 give "159".
  for (auto& circle : selectedButtonArray_) pattern += std::to_string(circle->tag() - 10000);
  clearColorAndSelectedButton();
  if (pattern.empty()) return;
  // Called last, so error circles the delegate shows from within this call are not wiped by the
  // clear above.
  if (auto delegate = delegate_.lock()) delegate->lockString(pattern);
}

void PXDGXLockView::showErrorCircles(const std::string& pattern) {
  isWrongColor_ = true;
  for (char digit : pattern) {
    const int index = digitIndex(digit);
    // Characters other than '1' to '9' are skipped.
    if (index < 0 || index >= gxlock::kCircleCount) continue;
    select(buttonArray_[static_cast<std::size_t>(index)]);
  }
  for (auto& circle : selectedButtonArray_)
    circle->setBackgroundImage_forState(scaledBundleImage("circle_wrong"), ui::ControlState::Selected);
  setNeedsDisplay();
  // The timer holds the view weakly, so a pending one does not keep it alive.
  std::weak_ptr<PXDGXLockView> weak = sharedAs<PXDGXLockView>();
  timer_ = ns::Timer::scheduledTimerWithTimeInterval(gxlock::kErrorSeconds, false, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->clearColorAndSelectedButton();
  });
}

void PXDGXLockView::clearColorAndSelectedButton() {
  if (isDrawing_) return;
  // The selected picture differs from the usual one only after an error, so it is put back only
  // then, on all nine circles.
  if (isWrongColor_) {
    isWrongColor_ = false;
    for (auto& circle : buttonArray_)
      circle->setBackgroundImage_forState(scaledBundleImage("circle_selected"), ui::ControlState::Selected);
  }
  for (auto& circle : buttonArray_) circle->setSelected(false);
  selectedButtonArray_.clear();
  setNeedsDisplay();
}

void PXDGXLockView::drawContent(ui::GraphicsContext& context) const {
  if (selectedButtonArray_.empty()) return;
  const ui::Color dot = lockColor(249, 96, 32);
  const ui::Color line = isWrongColor_ ? lockColor(201, 9, 22) : dot;
  context.setLineWidth(4);
  context.setLineJoin(ui::LineJoin::Round);
  context.setFillColor(dot);
  for (auto& circle : selectedButtonArray_) {
    const ui::Point c = circle->center();
    const ui::Rect mark = ui::RectMake(c.x - 2, c.y - 2, 4, 4);
    if (dots_ == gxlock::CentreDot::Round)
      context.fillEllipseInRect(mark);
    else
      context.fillRect(mark);
  }
  context.setStrokeColor(line);
  const ui::Point first = selectedButtonArray_.front()->center();
  // One path joins the centres in the order reached; with a single circle it has no segment.
  context.moveToPoint(first.x, first.y);
  for (std::size_t i = 1; i < selectedButtonArray_.size(); ++i) {
    const ui::Point c = selectedButtonArray_[i]->center();
    context.addLineToPoint(c.x, c.y);
  }
  context.strokePath();
  // The loose end runs from the last circle reached to the stored finger position.
  const ui::Point last = selectedButtonArray_.back()->center();
  context.moveToPoint(last.x, last.y);
  context.addLineToPoint(nowPoint_.x, nowPoint_.y);
  context.strokePath();
}

// ---------------------------------------------------------------- the indicator

PXDGXLockIndicator::PXDGXLockIndicator(ui::Rect frame) : ui::View(frame) {
  setClipsToBounds(true);
  setBackgroundColor(std::nullopt);
  buttonArray_ = makeCircles(*this, &dotFrame, scaledBundleImage("circle_indecator"));
}

std::shared_ptr<PXDGXLockIndicator> PXDGXLockIndicator::initWithFrame(ui::Rect frame) {
  return std::make_shared<PXDGXLockIndicator>(frame);
}

void PXDGXLockIndicator::setPasswordString(const std::string& pattern) {
  for (auto& dot : buttonArray_) dot->setSelected(false);
  for (char digit : pattern) {
    const int index = digitIndex(digit);
    // "15" lights dots 0 and 4, the top left and the middle one; order and repeats make no
    // difference here.
    if (index >= 0 && index < gxlock::kCircleCount) buttonArray_[static_cast<std::size_t>(index)]->setSelected(true);
  }
}
