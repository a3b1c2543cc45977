/*
 * Keeps the view tree consistent and answers questions about it: where a point lies in another
 * view, which view is hit, what needs layout. Tree changes call the will-hooks, then relink, then
 * call the did-hooks, and mark the views concerned for layout. Marks inside a window queue one
 * main-queue block that walks the windows from the top down. Points travel between views by
 * climbing to the root and coming down again through inverted transforms. Animated changes apply
 * at once; only completions wait, with their due times kept in a shared set. The shared flags and
 * that set have no locks, so everything relies on running on the main thread.
 */
#include "platform/uikit/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <typeinfo>

#include "platform/foundation/Clock.h"

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// True from the moment a pass is queued until it starts, so many marks in one turn queue a single
// pass.
bool gLayoutScheduled = false;
bool gAnimationsEnabled = true;
// Due times of the blocks still waiting. A multiset, because two may be due at the same instant
// and each needs its own entry.
std::multiset<double> gAnimationDue;

Point apply(const AffineTransform& t, Point p) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// Undoes apply: for scale 2 and tx 10, x = 3 maps to 16; the inverse has scale 0.5 and tx -5, and
// 16 maps back to 3.
AffineTransform invert(const AffineTransform& t) {
  double det = t.a * t.d - t.b * t.c;
  // A transform that flattens the plane, such as scale 0, has no inverse; it is returned unchanged
  // to avoid dividing by zero.
  if (det == 0) return t;
  AffineTransform r;
  r.a = t.d / det;
  r.b = -t.b / det;
  r.c = -t.c / det;
  r.d = t.a / det;
  r.tx = -(r.a * t.tx + r.c * t.ty);
  r.ty = -(r.b * t.tx + r.d * t.ty);
  return r;
}

// Shares `delta` among the flexible parts in proportion to their sizes (all
// equally when they are all zero).
void distribute(double delta, bool flexA, double& a, bool flexB, double& b, bool flexC, double& c) {
  int n = int(flexA) + int(flexB) + int(flexC);
  if (n == 0 || delta == 0) return;
  // Summed before any part changes, so the proportions come from the old sizes. With delta 30 and
  // flexible parts of 10 and 20, they grow by 10 and 20.
  double sum = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
  auto share = [&](bool flex, double& part) {
    if (!flex) return;
    part += sum > 0 ? delta * (part / sum) : delta / n;
  };
  share(flexA, a);
  share(flexB, b);
  share(flexC, c);
}

}  // namespace

Rect rectForContentMode(ContentMode mode, Rect bounds, Size content) {
  double bw = bounds.width(), bh = bounds.height();
  double cw = content.width, ch = content.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // Empty content has no aspect ratio to keep, and dividing by its size would fail.
      if (cw <= 0 || ch <= 0) return bounds;
      double sx = bw / cw, sy = bh / ch;
      // Content 200 x 100 in bounds 100 x 100 gives ratios 0.5 and 1. Fit takes 0.5: 100 x 50,
      // starting 25 down. Fill takes 1: 200 x 100, starting 50 left of the bounds.
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      double w = cw * s, h = ch * s;
      return {{bounds.minX() + (bw - w) / 2, bounds.minY() + (bh - h) / 2}, {w, h}};
    }
    default:
      break;
  }
  // Start centred on both axes; the modes below override only the axes they pin to an edge, and
  // Center keeps both. The content keeps its size, even when larger than the bounds.
  double x = bounds.minX() + (bw - cw) / 2, y = bounds.minY() + (bh - ch) / 2;
  switch (mode) {
    case ContentMode::Top: y = bounds.minY(); break;
    case ContentMode::Bottom: y = bounds.maxY() - ch; break;
    case ContentMode::Left: x = bounds.minX(); break;
    case ContentMode::Right: x = bounds.maxX() - cw; break;
    case ContentMode::TopLeft: x = bounds.minX(), y = bounds.minY(); break;
    case ContentMode::TopRight: x = bounds.maxX() - cw, y = bounds.minY(); break;
    case ContentMode::BottomLeft: x = bounds.minX(), y = bounds.maxY() - ch; break;
    case ContentMode::BottomRight: x = bounds.maxX() - cw, y = bounds.maxY() - ch; break;
    default: break;
  }
  return {{x, y}, {cw, ch}};
}

// The layer is a member and views cannot be copied, so this raw pointer stays valid for the
// layer's use inside its view.
View::View() { layer_.owner_ = this; }

View::View(Rect frame) {
  layer_.owner_ = this;
  // The frame itself is not stored: frame() works it out from the bounds size, the centre and the
  // transform.
  bounds_ = {{0, 0}, frame.size};
  center_ = {frame.midX(), frame.midY()};
}

// Subviews and recognizers may be held elsewhere and outlive this view, so their links back are
// cleared.
View::~View() {
  for (auto& g : gestureRecognizers_) g->view_.reset();
  for (auto& s : subviews_) s->superview_.reset();
}

// ---- geometry

Rect View::frame() const {
  const AffineTransform t = transform();
  double w = bounds_.size.width, h = bounds_.size.height;
  if (t.isIdentity()) return {{center_.x - w / 2, center_.y - h / 2}, {w, h}};
  // With a transform the frame is the box around the four turned corners. A 100 x 40 view centred
  // at (50, 50) and turned by 90 degrees has its frame at (30, 0), sized 40 x 100.
  Point corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
  double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
  for (auto c : corners) {
    // The translation is left out here because it is added once to the result below.
    Point p = apply({t.a, t.b, t.c, t.d, 0, 0}, c);
    x1 = std::min(x1, p.x), x2 = std::max(x2, p.x), y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
  }
  return {{center_.x + t.tx + x1, center_.y + t.ty + y1}, {x2 - x1, y2 - y1}};
}

void View::setFrame(Rect frame) {
  Size old = bounds_.size;
  center_ = {frame.midX(), frame.midY()};
  // Under a transform only the centre moves and the bounds keep their size.
  if (transform().isIdentity()) bounds_.size = frame.size;
  // A pure move leaves the subviews' coordinates untouched, so it needs neither resizing nor
  // layout.
  if (!(old == bounds_.size)) {
    resizeSubviewsWithOldSize(old);
    setNeedsLayout();
  }
}

void View::setBounds(Rect bounds) {
  Size old = bounds_.size;
  // The centre stays, so a new size grows or shrinks around it. A new origin alone shifts the
  // subviews on screen without marking layout.
  bounds_ = bounds;
  if (!(old == bounds_.size)) {
    resizeSubviewsWithOldSize(old);
    setNeedsLayout();
  }
}

void View::setCenter(Point center) { center_ = center; }

void View::setTransform(const AffineTransform& t) { layer_.transform = Transform3D::makeAffine(t); }

void View::resizeSubviewsWithOldSize(Size oldSize) {
  if (!autoresizesSubviews_) return;
  Size now = bounds_.size;
  for (auto& sub : subviews_) {
    AutoresizingMask m = sub->autoresizingMask_;
    if (m == AutoresizingMask::None) continue;
    Rect f = sub->frame();
    // The right and bottom margins are measured against the old size, since bounds_ already holds
    // the new one.
    double left = f.minX(), width = f.width(), right = oldSize.width - f.maxX();
    double top = f.minY(), height = f.height(), bottom = oldSize.height - f.maxY();
    // Superview 100 wide growing to 140, with left 10, width 50, right 40: if only the width is
    // flexible it becomes 90. If both margins are, they share 40 as 8 and 32, giving 18, 50 and
    // 72.
    distribute(now.width - oldSize.width, any(m & AutoresizingMask::FlexibleLeftMargin), left,
               any(m & AutoresizingMask::FlexibleWidth), width, any(m & AutoresizingMask::FlexibleRightMargin), right);
    distribute(now.height - oldSize.height, any(m & AutoresizingMask::FlexibleTopMargin), top,
               any(m & AutoresizingMask::FlexibleHeight), height,
               any(m & AutoresizingMask::FlexibleBottomMargin), bottom);
    // Shrinking can push a flexible size below zero, hence the clamp. setFrame carries the change
    // on to the subview's own subviews.
    sub->setFrame({{left, top}, {std::max(0.0, width), std::max(0.0, height)}});
  }
}

// ---- tree

Window* View::windowRaw() const {
  // Looked up on each call rather than cached, so it cannot go stale when an ancestor moves; the
  // cost grows with the depth.
  const View* v = this;
  while (v) {
    if (auto w = dynamic_cast<const Window*>(v)) return const_cast<Window*>(w);
    auto s = v->superview_.lock();
    v = s.get();
  }
  return nullptr;
}

std::shared_ptr<Window> View::window() const {
  Window* w = windowRaw();
  if (!w) return nullptr;
  return w->sharedAs<Window>();
}

void View::notifyWindowChange(Window* oldWindow, Window* newWindow) {
  (void)oldWindow;
  willMoveToWindow(newWindow);
  // A copy, because a hook may add or remove subviews during the loop.
  auto subs = subviews_;
  for (auto& s : subs) s->notifyWindowChange(oldWindow, newWindow);
}

namespace {
// The counterpart of notifyWindowChange, run once the links are changed: a view and its controller
// hear of it before the view's subviews do.
void didMoveToWindowAll(View& v) {
  v.didMoveToWindow();
  if (auto vc = v.viewController()) vc->viewMovedWindow(v.window() != nullptr);
  auto subs = v.subviews();
  for (auto& s : subs) didMoveToWindowAll(*s);
}

// A first responder leaving the screen resigns, as on the platform.
void resignIfInside(View& v) {
  auto fr = Responder::currentFirstResponder();
  auto frView = std::dynamic_pointer_cast<View>(fr);
  if (frView && frView->isDescendantOfView(&v)) frView->resignFirstResponder();
}
}  // namespace

void View::addSubview(const std::shared_ptr<View>& view) {
  if (!view || view.get() == this) return;
  insertSubviewAt(view, subviews_.size());
}

void View::insertSubview_atIndex(const std::shared_ptr<View>& view, std::size_t index) {
  if (!view || view.get() == this) return;
  insertSubviewAt(view, index);
}

void View::insertSubview_aboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // With an unknown sibling the view still goes in, at the front.
  if (it == subviews_.end()) return addSubview(view);
  // Later in the list means nearer the front. The index may count the view itself when it is
  // already a subview; insertSubviewAt corrects for that.
  std::size_t idx = static_cast<std::size_t>(it - subviews_.begin()) + 1;
  insertSubview_atIndex(view, idx);
}

void View::insertSubview_belowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  insertSubview_atIndex(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index) {
  if (isDescendantOfView(view.get())) return;  // would make a cycle
  // The old superview may hold the last other reference and drops it below.
  auto keep = view;
  auto oldSuper = view->superview();
  // Both windows are read before any link changes, because afterwards the old one could no longer
  // be found from the view.
  Window* oldWindow = view->windowRaw();
  Window* newWindow = windowRaw();
  if (oldSuper.get() == this) {
    // Only its place changes.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    std::size_t at = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // Erasing moved the later siblings down by one. Putting A above B in [A, B, C] asks for index
    // 2, which becomes 1 and gives [B, A, C].
    if (index > at) --index;
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    setNeedsLayout();
    return;
  }
  // The will-hooks run while the old links still stand, so an override can still see the old
  // superview.
  view->willMoveToSuperview(this);
  if (oldWindow != newWindow) view->notifyWindowChange(oldWindow, newWindow);
  if (oldSuper) {
    // A move within the same window keeps the first responder; only changing or leaving the window
    // makes it resign.
    if (oldWindow != newWindow) resignIfInside(*view);
    oldSuper->willRemoveSubview(view.get());
    auto& s = oldSuper->subviews_;
    s.erase(std::remove(s.begin(), s.end(), view), s.end());
    oldSuper->setNeedsLayout();
  }
  // Clamped here, after the hooks, which may have changed the list; an index that is too large
  // appends.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  // Set before the did-hooks, which may ask for the superview or the window.
  view->superview_ = sharedAs<View>();
  view->didMoveToSuperview();
  if (oldWindow != newWindow) didMoveToWindowAll(*view);
  didAddSubview(view.get());
  view->setNeedsLayout();
  setNeedsLayout();
}

// The end of the list is the front. Only the order changes, so no hooks run and no layout is
// marked.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  subviews_.erase(it);
  subviews_.push_back(view);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), view);
}

void View::exchangeSubviewAtIndex_withSubviewAtIndex(std::size_t a, std::size_t b) {
  if (a >= subviews_.size() || b >= subviews_.size()) return;
  std::swap(subviews_[a], subviews_[b]);
}

void View::removeFromSuperview() {
  auto sup = superview();
  if (!sup) return;
  auto self = weak_from_this().lock();  // the superview may hold the last reference
  Window* oldWindow = windowRaw();
  if (oldWindow) resignIfInside(*this);
  sup->willRemoveSubview(this);
  willMoveToSuperview(nullptr);
  if (oldWindow) notifyWindowChange(oldWindow, nullptr);
  auto& s = sup->subviews_;
  // Searched afresh by pointer, since the hooks above may have changed the superview's list.
  s.erase(std::remove_if(s.begin(), s.end(), [this](const auto& v) { return v.get() == this; }), s.end());
  superview_.reset();
  didMoveToSuperview();
  if (oldWindow) didMoveToWindowAll(*this);
  sup->setNeedsLayout();
}

bool View::isDescendantOfView(const View* view) const {
  if (!view) return false;
  const View* v = this;
  // Owns the ancestor that v points to, so it stays alive while the loop looks at it.
  std::shared_ptr<View> hold;
  while (v) {
    if (v == view) return true;
    hold = v->superview_.lock();
    v = hold.get();
  }
  return false;
}

std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
  // Tags start at 0, so asking for 0 returns the receiver itself unless it was given another tag.
  if (tag_ == tag) return sharedAs<View>();
  for (auto& s : subviews_)
    if (auto found = s->viewWithTag(tag)) return found;
  return nullptr;
}

// ---- layout

void View::scheduleLayout() {
  if (gLayoutScheduled) return;
  gLayoutScheduled = true;
  ns::DispatchQueue::main()->async([] {
    // Cleared before the pass, so marks made during it can queue another one.
    gLayoutScheduled = false;
    layoutAllWindows();
  });
}

void View::setNeedsLayout() {
  if (inLayout_) return;  // marking itself while laying out would never settle
  needsLayout_ = true;
  // Outside a window the mark is kept but nothing is queued; insertSubviewAt marks the view again
  // when it joins one.
  if (windowRaw()) scheduleLayout();
}

void View::layoutIfNeeded() {
  if (inLayout_) return;
  if (needsLayout_) {
    needsLayout_ = false;
    auto self = weak_from_this().lock();  // a layout may remove the view
    auto vc = viewController();
    // Covers the controller's callbacks too: marks they put on this view are dropped, while marks
    // on its subviews are met by the loop below.
    inLayout_ = true;
    if (vc) vc->viewWillLayoutSubviews();
    layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
    inLayout_ = false;
  }
  // Descends even when this view was not marked, because a marked view does not mark its
  // ancestors. The copy is taken after layoutSubviews, so views it added are included.
  auto subs = subviews_;
  for (auto& s : subs) s->layoutIfNeeded();
}

void View::layoutSubviews() {}

void View::layoutAllWindows() {
  for (auto& w : Application::sharedApplication().windows()) w->layoutIfNeeded();
}

Size View::sizeThatFits(Size size) const {
  (void)size;
  // The base answer is the present size, so sizeToFit keeps the bounds size unless a subclass
  // overrides this.
  return bounds_.size;
}

void View::sizeToFit() {
  Size s = sizeThatFits(bounds_.size);
  Rect f = frame();
  setFrame({f.origin, s});
}

// ---- look

void View::setHidden(bool hidden) { hidden_ = hidden; }

void View::setAlpha(double alpha) { alpha_ = std::clamp(alpha, 0.0, 1.0); }

Color View::tintColor() const {
  const View* v = this;
  std::shared_ptr<View> hold;
  while (v) {
    if (v->tintColor_) return *v->tintColor_;
    hold = v->superview_.lock();
    v = hold.get();
  }
  return {0, 122.0 / 255, 1, 1};
}

void View::setTintColor(std::optional<Color> color) {
  tintColor_ = color;
  tintColorDidChange();
}

// ---- interaction

bool View::pointInside_withEvent(Point point, const Event* event) const {
  (void)event;
  return bounds_.contains(point);
}

std::shared_ptr<View> View::hitTest_withEvent(Point point, const Event* event) {
  // Refusing here refuses the whole subtree, however visible the subviews are themselves.
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  // Subviews that stick out of the bounds get no hits out there unless pointInside_withEvent is
  // overridden.
  if (!pointInside_withEvent(point, event)) return nullptr;
  // Back to front of the list, so the topmost of overlapping subviews is asked first.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto& s = *it;
    Point p = s->convertPoint_fromView(point, this);
    if (auto hit = s->hitTest_withEvent(p, event)) return hit;
  }
  return sharedAs<View>();
}

bool View::endEditing(bool force) {
  auto fr = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
  // True also means that there was nothing here to resign.
  if (!fr || !fr->isDescendantOfView(this)) return true;
  if (force) return Responder::forceResign(*fr);
  return fr->resignFirstResponder();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recognizer belongs to one view at a time: adding it elsewhere takes it off the old view, and
  // adding it twice changes nothing.
  if (auto old = recognizer->view()) {
    if (old.get() == this) return;
    old->removeGestureRecognizer(recognizer);
  }
  recognizer->view_ = sharedAs<View>();
  gestureRecognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (it == gestureRecognizers_.end()) return;
  (*it)->view_.reset();
  gestureRecognizers_.erase(it);
}

// ---- identity

std::string readableClassName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : type.name();
  // The demangled text is allocated with malloc and already copied into name; free accepts null
  // when demangling failed.
  std::free(d);
  // Namespaces (ours, anonymous ones) are not part of the name people see.
  if (name.find('<') == std::string::npos) {
    // "ui::ToolBar" becomes "ToolBar". Template names are left whole, because the last "::" may
    // lie inside their arguments.
    auto colons = name.rfind("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
  }
  return name;
}

std::string View::className() const { return readableClassName(typeid(*this)); }

// ---- coordinates

AffineTransform View::toSuperview() const {
  // p -> center + T(p - boundsCentre)
  double bx = bounds_.origin.x + bounds_.size.width / 2, by = bounds_.origin.y + bounds_.size.height / 2;
  const AffineTransform t = transform();
  AffineTransform r{t.a, t.b, t.c, t.d, 0, 0};
  // Bounds 100 x 40 at the origin with centre (60, 30) and no transform give an offset of (-50,
  // -20), so (0, 0) maps to (10, 10). With bounds origin y at 20 it maps to (10, -10): the content
  // moves up.
  Point off = apply(r, {-bx, -by});
  r.tx = center_.x + t.tx + off.x;
  r.ty = center_.y + t.ty + off.y;
  return r;
}

Point View::toWindow(Point p) const {
  const View* v = this;
  std::shared_ptr<View> hold;
  while (true) {
    hold = v->superview_.lock();
    // The root's own centre and transform are not applied. For a view outside any window the
    // result is in the coordinates of its topmost ancestor.
    if (!hold) return p;
    p = apply(v->toSuperview(), p);
    v = hold.get();
  }
}

Point View::fromWindow(Point p) const {
  auto sup = superview_.lock();
  if (!sup) return p;
  // Ancestors are undone first, from the root down, then this view's own step.
  Point inSuper = sup->fromWindow(p);
  return apply(invert(toSuperview()), inSuper);
}

Point View::convertPoint_toView(Point p, const View* view) const {
  Point w = toWindow(p);
  return view ? view->fromWindow(w) : w;
}

Point View::convertPoint_fromView(Point p, const View* view) const {
  Point w = view ? view->toWindow(p) : p;
  return fromWindow(w);
}

Rect View::convertRect_toView(Rect r, const View* view) const {
  Point a = convertPoint_toView(r.origin, view);
  Point b = convertPoint_toView({r.maxX(), r.maxY()}, view);
  // A flip or a quarter turn can swap the two corners, so min and fabs keep the size from going
  // negative.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

Rect View::convertRect_fromView(Rect r, const View* view) const {
  Point a = convertPoint_fromView(r.origin, view);
  Point b = convertPoint_fromView({r.maxX(), r.maxY()}, view);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

std::shared_ptr<Responder> View::nextResponder() const {
  // The controller comes before the superview in the chain.
  if (auto vc = viewController()) return vc;
  return superview();
}

// ---- the layer's position and its animations

namespace {
constexpr const char* kPositionKeyPath = "position";
}  // namespace

// Read from the view on each call, so the layer keeps no second copy of the centre; without an
// owner it is the zero point.
Point Layer::position() const { return owner_ ? owner_->center() : Point{}; }

Point Layer::presentationPosition() const {
  return positionAnimations_.value(kPositionKeyPath).value_or(position());
}

void Layer::addAnimation_forKey(const BasicAnimation& animation, const std::string& key) {
  if (animation.keyPath() != kPositionKeyPath) return;
  // Worked out before add, which may replace the animation now running: a new one without a start
  // value picks up from the point on screen.
  const Point from = animation.fromPoint().value_or(presentationPosition());
  positionAnimations_.add(animation, key, from, animation.toPoint().value_or(position()));
}

std::shared_ptr<const BasicAnimation> Layer::animationForKey(const std::string& key) const {
  return positionAnimations_.forKey(key);
}

void Layer::removeAnimationForKey(const std::string& key) { positionAnimations_.remove(key); }

void Layer::removeAllAnimations() { positionAnimations_.clear(); }

std::vector<std::string> Layer::animationKeys() const { return positionAnimations_.keys(); }

// ---- animations

namespace {
void runAnimation(double duration, double delay, ViewAnimationOptions options, const View::Animations& animations,
                  View::Completion completion) {
  // Runs at once even when there is a delay; duration and delay only decide when the completion is
  // due.
  if (animations) animations();
  if (!completion) return;
  // A repeating animation never finishes by itself.
  if (gAnimationsEnabled && any(options & ViewAnimationOptions::Repeat) && duration > 0) return;
  // Duration 0.3 with delay 0.1 gives 0.4; negative values count as 0. With animations disabled
  // the total is 0, but the completion still goes through the main queue.
  double total = gAnimationsEnabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
  View::afterAnimation(total, [completion = std::move(completion)] { completion(true); });
}
}  // namespace

void View::animateWithDuration_animations(double duration, Animations animations) {
  runAnimation(duration, 0, ViewAnimationOptions::None, animations, nullptr);
}

void View::animateWithDuration_animations_completion(double duration, Animations animations, Completion completion) {
  runAnimation(duration, 0, ViewAnimationOptions::None, animations, std::move(completion));
}

void View::animateWithDuration_delay_options_animations_completion(double duration, double delay,
                                                                   ViewAnimationOptions options,
                                                                   Animations animations, Completion completion) {
  runAnimation(duration, delay, options, animations, std::move(completion));
}

void View::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
    double duration, double delay, double damping, double velocity, ViewAnimationOptions options,
    Animations animations, Completion completion) {
  (void)damping, (void)velocity;
  runAnimation(duration, delay, options, animations, std::move(completion));
}

void View::transitionWithView_duration_options_animations_completion(const std::shared_ptr<View>& view,
                                                                     double duration, ViewAnimationOptions options,
                                                                     Animations animations, Completion completion) {
  (void)view;
  runAnimation(duration, 0, options, animations, std::move(completion));
}

void View::transitionFromView_toView_duration_options_completion(const std::shared_ptr<View>& from,
                                                                 const std::shared_ptr<View>& to, double duration,
                                                                 ViewAnimationOptions options,
                                                                 Completion completion) {
  // The platform puts `to` in `from`'s place and takes `from` out.
  auto swap = [from, to] {
    auto sup = from ? from->superview() : nullptr;
    // Inserted before `from` is removed, because `from` marks the place. If `from` has no
    // superview, `to` is not added anywhere.
    if (sup && to) sup->insertSubview_aboveSubview(to, from);
    if (from) from->removeFromSuperview();
  };
  runAnimation(duration, 0, options, swap, std::move(completion));
}

void View::performWithoutAnimation(const Animations& actions) {
  // The earlier setting is restored rather than set to true, so nested calls and a global
  // switch-off keep working.
  bool was = gAnimationsEnabled;
  gAnimationsEnabled = false;
  if (actions) actions();
  gAnimationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return gAnimationsEnabled; }
std::size_t View::pendingAnimationCount() { return gAnimationDue.size(); }

double View::pendingAnimationDeadline() { return gAnimationDue.empty() ? -1 : *gAnimationDue.rbegin(); }

double View::pendingAnimationDeadlineBefore(double limit) {
  // The first entry later than the limit; the one before it is the answer. For due times 1, 2 and
  // 5 and limit 2 this finds 5 and returns 2; for limit 0.5 it is the beginning, so -1.
  auto after = gAnimationDue.upper_bound(limit);
  return after == gAnimationDue.begin() ? -1 : *std::prev(after);
}

void View::afterAnimation(double delay, std::function<void()> block) {
  delay = std::max(0.0, delay);
  double due = ns::Clock::now() + delay;
  gAnimationDue.insert(due);
  auto done = [due, block = std::move(block)] {
    // Erasing through the iterator removes one entry; erasing by value would drop all those due at
    // the same time. It happens before the block runs, so the block does not count itself as
    // waiting.
    auto it = gAnimationDue.find(due);
    if (it != gAnimationDue.end()) gAnimationDue.erase(it);
    if (block) block();
  };
  // Even a zero delay goes through the queue, so the block does not run inside the caller's own
  // call.
  if (delay <= 0)
    ns::DispatchQueue::main()->async(std::move(done));
  else
    ns::dispatchAfter(delay, ns::DispatchQueue::main(), std::move(done));
}

}  // namespace ui
