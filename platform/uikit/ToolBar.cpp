/*
 * Lays out a row of bar button items and the flexible or fixed spaces between them. Setting the
 * items stores them, hands the bar to each one and marks the bar for layout. The layout pass
 * compares a stamp of the items with the one it last built from, swaps the item views in the tree
 * when they differ, and then places the views from left to right.
 */
#include "platform/uikit/ToolBar.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kMargin = 16;
constexpr double kToolBarGap = 8;
}  // namespace

ToolBar::ToolBar() : View(Rect{{0, 0}, {0, 44}}) {}

ToolBar::ToolBar(Rect frame) : View(frame) {}

void ToolBar::setItems_animated(std::vector<BarButtonItemPtr> items, bool animated) {
  (void)animated;
  items_ = std::move(items);
  auto self = sharedAs<ToolBar>();
  for (auto& i : items_) i->setOwnerBar(self);
  builtGeneration_ = 0;
  setNeedsLayout();
}

void ToolBar::setBackgroundImage_forToolbarPosition_barMetrics(ImagePtr image, ToolbarPosition position,
                                                               BarMetrics metrics) {
  // One number stands for the pair: Top (3) with metrics 1 gives 13. Keys stay distinct while
  // metrics values are 0 to 3.
  backgroundImages_[static_cast<int>(position) * 4 + static_cast<int>(metrics)] = std::move(image);
}

ImagePtr ToolBar::backgroundImageForToolbarPosition_barMetrics(ToolbarPosition position, BarMetrics metrics) const {
  auto it = backgroundImages_.find(static_cast<int>(position) * 4 + static_cast<int>(metrics));
  // Exact match only: an image stored for Any does not answer for Bottom or Top.
  return it != backgroundImages_.end() ? it->second : nullptr;
}

void ToolBar::layoutSubviews() {
  std::uint64_t g = stampOfItems(items_);
  if (g != builtGeneration_) {
    builtGeneration_ = g;
    // A view that has since moved to another superview is left where it is.
    for (auto& v : shown_)
      if (v->superview().get() == this) v->removeFromSuperview();
    shown_.clear();
    for (auto& item : items_)
      if (auto v = item->barView()) {
        shown_.push_back(v);
        // Adding marks this bar for layout again, but layoutIfNeeded ignores that mark while the
        // bar is being laid out.
        addSubview(v);
      }
  }
  // Fixed widths first; flexible spaces share what is left.
  Rect b = bounds();
  double used = 0;
  std::size_t flexible = 0;
  for (auto& item : items_) {
    if (item->systemItem() == BarButtonSystemItem::FlexibleSpace)
      ++flexible;
    else if (item->systemItem() == BarButtonSystemItem::FixedSpace)
      used += item->width();
    else if (auto v = item->barView())
      used += v->bounds().width();
  }
  double gaps = items_.empty() ? 0 : kToolBarGap * double(items_.size() - 1);
  // Width 320 with two 40-point views around one flexible space: 320 - 32 - 80 - 16 leaves 192.
  // The views start at 16 and 264, and the second ends at 304, on the margin. When nothing is left
  // the share is 0 and the row runs past the right margin.
  double share = flexible ? std::max(0.0, b.width() - 2 * kMargin - used - gaps) / double(flexible) : 0;
  double x = b.minX() + kMargin;
  for (auto& item : items_) {
    if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      x += share + kToolBarGap;
    } else if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
      x += item->width() + kToolBarGap;
    } else if (auto v = item->barView()) {
      Size s = v->bounds().size;
      v->setFrame({{x, b.midY() - s.height / 2}, s});
      x += s.width + kToolBarGap;
    }
  }
}

Size ToolBar::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 44}; }

}  // namespace ui
