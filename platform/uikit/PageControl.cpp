#include "platform/uikit/PageControl.h"

#include <algorithm>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
constexpr double kDot = 7, kGap = 9;
}

PageControl::PageControl() { setOpaque(false); }

PageControl::PageControl(Rect frame) : Control(frame) { setOpaque(false); }

void PageControl::setNumberOfPages(long n) {
  pages_ = std::max(0L, n);
  setCurrentPage(current_);
}

void PageControl::setCurrentPage(long page) {
  current_ = pages_ > 0 ? std::clamp(page, 0L, pages_ - 1) : 0;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(long pages) const {
  if (pages <= 0) return {0, 37};
  return {pages * kDot + (pages - 1) * kGap, 37};
}

void PageControl::choosePage(long page) {
  long before = current_;
  setCurrentPage(page);
  if (current_ != before) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

Size PageControl::sizeThatFits(Size size) const {
  (void)size;
  return sizeForNumberOfPages(pages_);
}

void PageControl::drawContent(GraphicsContext& context) const {
  if (pages_ <= 0 || (hidesForSinglePage_ && pages_ == 1)) return;
  Size s = sizeForNumberOfPages(pages_);
  Rect b = bounds();
  double x = b.midX() - s.width / 2;
  context.saveGState();
  for (long i = 0; i < pages_; ++i) {
    context.setFillColor(i == current_ ? currentTint_.value_or(Color::whiteColor())
                                       : pageTint_.value_or(Color(1, 1, 1, 0.2)));
    context.fillEllipseInRect({{x + double(i) * (kDot + kGap), b.midY() - kDot / 2}, {kDot, kDot}});
  }
  context.restoreGState();
}

std::vector<std::string> PageControl::automationState() const {
  auto out = Control::automationState();
  out.insert(out.begin(), "page=" + std::to_string(current_ + (pages_ > 0 ? 1 : 0)) + "/" + std::to_string(pages_));
  return out;
}

}  // namespace ui
