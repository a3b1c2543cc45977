/*
 * Scrolls by moving the bounds' origin: drags, rect scrolling and zooming to a rect all end in
 * setContentOffset, which tells the delegate. Their offsets are first clamped between
 * minimumContentOffset and maximumContentOffset. Nothing moves gradually: the new offset or scale
 * holds at once, and only the end-of-animation notice waits, on the main queue.
 */
#include "platform/uikit/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Window.h"

namespace ui {

ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentOffset(Point offset) {
  Rect b = bounds();
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
  // Holds a reference during the callback, in case the delegate lets go of the last other one.
  auto self = sharedAs<ScrollView>();
  if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset_animated(Point offset, bool animated) {
  // Compared before the set, since afterwards the two would be equal; an offset that did not
  // change gets no end notice.
  bool moved = !(contentOffset() == offset);
  setContentOffset(offset);
  if (!animated || !moved) return;
  // Weak, so a pending notice does not keep the view alive.
  std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
  ns::dispatchAfter(0.3, ns::DispatchQueue::main(), [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Point min = minimumContentOffset();
  Size b = bounds().size;
  // Never below the minimum, so clamping stays valid when the content is smaller than the view.
  // Content 1000 high with a bottom inset of 50 in a view 480 high gives 570.
  return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

namespace {
Point clampOffset(Point p, Point min, Point max) {
  return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}
}  // namespace

void ScrollView::scrollRectToVisible_animated(Rect rect, bool animated) {
  Point o = contentOffset();
  Size b = bounds().size;
  // On each axis the far edge is handled before the near one, so a rect larger than the view ends
  // aligned at its near edge. With offset 0 and height 100, a rect from 50 to 250 gives 150, then
  // 50.
  if (rect.maxX() > o.x + b.width) o.x = rect.maxX() - b.width;
  if (rect.minX() < o.x) o.x = rect.minX();
  if (rect.maxY() > o.y + b.height) o.y = rect.maxY() - b.height;
  if (rect.minY() < o.y) o.y = rect.minY();
  setContentOffset_animated(clampOffset(o, minimumContentOffset(), maximumContentOffset()), animated);
}

void ScrollView::setZoomScale_animated(double scale, bool animated) {
  (void)animated;
  // std::clamp needs its low bound not above its high one, hence the inner max.
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  auto self = sharedAs<ScrollView>();
  auto d = delegate_.lock();
  std::shared_ptr<View> zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  zoomScale_ = scale;
  if (zoomView) {
    zoomView->setTransform(AffineTransform::scale(scale, scale));
    Rect f = zoomView->frame();
    // Scaling about the centre pushes the frame's origin away from zero; this brings it back. A
    // 100 by 100 view centred at 50,50 and scaled by 2 has its frame at -50,-50, so the centre
    // becomes 100,100.
    zoomView->setCenter({zoomView->center().x - f.minX(), zoomView->center().y - f.minY()});
    contentSize_ = zoomView->frame().size;
  }
  if (d) d->scrollViewDidZoom(*this);
}

void ScrollView::zoomToRect_animated(Rect rect, bool animated) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  Size b = bounds().size;
  // The smaller ratio lets the whole rect fit: a 100 by 200 rect in a 300 by 400 view gives 2, not
  // 3.
  double s = std::min(b.width / rect.width(), b.height / rect.height());
  setZoomScale_animated(s, animated);
  // Uses zoomScale_ rather than s, because the zoom limits may have changed it.
  Point o{rect.minX() * zoomScale_, rect.minY() * zoomScale_};
  setContentOffset_animated(clampOffset(o, minimumContentOffset(), maximumContentOffset()), animated);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
  if (!pan_) {
    pan_ = std::make_shared<PanGestureRecognizer>();
    addGestureRecognizer(pan_);
  }
  return pan_;
}

void ScrollView::dragBy(Point delta) {
  if (!scrollEnabled_) return;
  auto self = sharedAs<ScrollView>();
  // Locked anew for each call, so a delegate replaced during one callback is not the one told
  // next.
  auto d = [this] { return delegate_.lock(); };
  if (keyboardDismissMode_ != ScrollViewKeyboardDismissMode::None) {
    if (auto w = window()) w->endEditing(true);
  }
  dragging_ = true;
  if (auto del = d()) del->scrollViewWillBeginDragging(*this);
  Point min = minimumContentOffset(), max = maximumContentOffset();
  Point start = contentOffset();
  Point moved = clampOffset({start.x + delta.x, start.y + delta.y}, min, max);
  setContentOffset(moved);
  Point target = moved;
  Size page = bounds().size;
  if (pagingEnabled_) {
    // Settles on the nearest page: with pages 320 wide, 200 goes to 320 and 150 to 0. The clamp
    // below covers a short last page, where rounding can pass the end.
    if (page.width > 0) target.x = std::round(moved.x / page.width) * page.width;
    if (page.height > 0) target.y = std::round(moved.y / page.height) * page.height;
    target = clampOffset(target, min, max);
  }
  Point velocity{0, 0};
  if (auto del = d()) del->scrollViewWillEndDragging_withVelocity_targetContentOffset(*this, velocity, &target);
  dragging_ = false;
  // True after paging moved the target, and also when the delegate changed it without paging.
  bool decelerate = !(target == moved);
  if (auto del = d()) del->scrollViewDidEndDragging_willDecelerate(*this, decelerate);
  if (decelerate) {
    if (auto del = d()) del->scrollViewWillBeginDecelerating(*this);
    setContentOffset(target);
    if (auto del = d()) del->scrollViewDidEndDecelerating(*this);
  }
}

std::vector<std::string> ScrollView::automationState() const {
  Point o = contentOffset();
  if (o.x == 0 && o.y == 0) return {};
  std::ostringstream s;
  s << "offset=" << o.x << "," << o.y;
  return {s.str()};
}

}  // namespace ui
