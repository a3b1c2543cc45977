/*
 * Arranges subviews with as few insertions as possible: a view already at its index is left alone.
 */
#include "platform/uikit/ListViewSupport.h"

namespace ui {

void placeSubviewsFirst(View& owner, const std::vector<std::shared_ptr<View>>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto& subs = owner.subviews();
    if (i < subs.size() && subs[i] == order[i]) continue;
    owner.insertSubview_atIndex(order[i], i);
  }
}

void placeBackgroundViews(View& cell, const std::vector<std::pair<std::shared_ptr<View>, bool>>& views) {
  Rect b = cell.bounds();
  std::size_t at = 0;
  for (const auto& [v, show] : views) {
    if (!v) continue;
    if (!show) {
      if (v->superview().get() == &cell) v->removeFromSuperview();
      continue;
    }
    v->setFrame(b);
    // `at` counts only the views shown so far, so a null or hidden one leaves no gap in the order.
    if (v->superview().get() != &cell || cell.subviews()[at] != v) cell.insertSubview_atIndex(v, at);
    ++at;
  }
}

}  // namespace ui
