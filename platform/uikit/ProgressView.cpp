#include "platform/uikit/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect{{0, 0}, {0, 2}}), style_(style) { setOpaque(false); }

ProgressView::ProgressView(Rect frame) : View(Rect{frame.origin, {frame.size.width, 2}}), style_(ProgressViewStyle::Default) {
  setOpaque(false);
}

void ProgressView::setProgress(float p) {
  if (std::isnan(p)) p = 0;
  progress_ = std::clamp(p, 0.0f, 1.0f);
  setNeedsDisplay();
}

Size ProgressView::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 2}; }

void ProgressView::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  context.saveGState();
  if (trackImage_)
    context.drawImage(*trackImage_, b);
  else {
    context.setFillColor(trackTintColor_.value_or(Color(0.72, 0.72, 0.72, 1)));
    context.fillRect(b);
  }
  Rect done{b.origin, {b.width() * progress_, b.height()}};
  if (progressImage_)
    context.drawImage(*progressImage_, done);
  else {
    context.setFillColor(progressTintColor_.value_or(tintColor()));
    context.fillRect(done);
  }
  context.restoreGState();
}

std::vector<std::string> ProgressView::automationState() const {
  return {"progress=" + std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%"};
}

}  // namespace ui
