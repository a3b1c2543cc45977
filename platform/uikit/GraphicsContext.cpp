/*
 * Draws shapes, text and images into a pixel buffer through Cairo and turns the result into an
 * Image. A BezierPath is a recorded list of elements that gets replayed onto a context; a context
 * can also build its path directly. Colours and alpha live in the context's own state while line
 * settings, transform and clip live in Cairo, so saving and restoring must move both together. A
 * stack of contexts for each thread supplies the current one to BezierPath's drawing methods and
 * to the free functions at the end, so each begin needs its matching end.
 */
#include "platform/uikit/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "platform/foundation/DeviceSettings.h"

namespace ui {

namespace {

// The largest side of a picture cairo draws.
constexpr int kMaxSurfaceSide = 32767;

// Zero or a negative scale asks for the device's own, and 1 stands in when that is not positive
// either.
double screenScaleOr(double scale) {
  if (scale > 0) return scale;
  double s = ns::DeviceSettings::current().screenScale;
  return s > 0 ? s : 1;
}

// A Cairo surface over a copy of the image's pixels (Cairo wants native-endian
// ARGB words; ours are R G B A bytes, both premultiplied).
cairo_surface_t* surfaceOf(const Image& image) {
  // The caller owns the returned surface and must destroy it.
  int w = image.pixelWidth(), h = image.pixelHeight();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const auto& px = image.pixels();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const std::uint8_t* src = px.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, src += 4) {
      // Bytes 10 20 30 FF (hex) become the word 0xFF102030. Both sides are premultiplied, so no
      // channel needs rescaling.
      row[x] = (std::uint32_t(src[3]) << 24) | (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) | src[2];
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

void addRoundedRectPath(cairo_t* cr, Rect r, double radius) {
  // Half the shorter side is the most a corner can take: a 100 by 20 rect asked for radius 50 gets
  // 10, which makes a capsule.
  radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (radius <= 0) {
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    return;
  }
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  // Without a new subpath the first arc would be joined by a line to whatever point the path was
  // at.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void addEllipsePath(cairo_t* cr, Rect r) {
  if (r.size.width <= 0 || r.size.height <= 0) return;
  // A unit circle drawn under a scaled transform gives the ellipse. The path is not part of what
  // cairo_save keeps, so it survives the restore, and a later stroke uses a pen that is not
  // stretched. Empty rects return earlier because a zero scale would put the Cairo context into a
  // lasting error.
  cairo_save(cr);
  cairo_translate(cr, r.midX(), r.midY());
  cairo_scale(cr, r.size.width / 2, r.size.height / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void addArcPath(cairo_t* cr, double cx, double cy, double radius, double a0, double a1, bool clockwise) {
  // y grows downwards, so Cairo's increasing angles turn clockwise on screen.
  if (clockwise) {
    cairo_arc(cr, cx, cy, radius, a0, a1);
  } else {
    cairo_arc_negative(cr, cx, cy, radius, a0, a1);
  }
}

// The slots of v are read per kind: an arc has centre x, centre y, radius, start angle, end angle
// and a clockwise flag, and a curve has two control points and then the end. The methods that add
// elements must store them in this order. An arc is joined to the current point by a line.
void replayPath(cairo_t* cr, const BezierPath& path) {
  for (const auto& e : path.elements()) {
    switch (e.kind) {
      case BezierPath::Element::Move: cairo_move_to(cr, e.v[0], e.v[1]); break;
      case BezierPath::Element::Line: cairo_line_to(cr, e.v[0], e.v[1]); break;
      case BezierPath::Element::Arc: addArcPath(cr, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5] != 0); break;
      case BezierPath::Element::Curve: cairo_curve_to(cr, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5]); break;
      case BezierPath::Element::Close: cairo_close_path(cr); break;
    }
  }
}

// Runs `draw` on a path of its own, keeping the current path as it was.
template <typename F>
void withOwnPath(cairo_t* cr, F&& draw) {
  // cairo_save does not cover the path, so it is copied and appended again by hand. The copy is in
  // user coordinates: `draw` must leave the transform as it found it, or the old path would come
  // back in another place.
  cairo_path_t* saved = cairo_copy_path(cr);
  cairo_new_path(cr);
  draw();
  cairo_new_path(cr);
  if (saved->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, saved);
  cairo_path_destroy(saved);
}

// One part of an image (source in pixels) drawn into a destination rect.
void drawPart(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, Rect dst,
              bool tile, double alpha) {
  // Empty parts are normal for nine-part images with zero insets. Returning here also avoids the
  // division by a zero destination size below.
  if (sw <= 0 || sh <= 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
  cairo_clip(cr);
  // A surface for just this part keeps the filter and the extend mode from reading pixels of the
  // neighbouring parts.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_matrix_t m;
  if (tile) {
    // Tiles keep the image's own point size.
    cairo_matrix_init_identity(&m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  } else {
    // A pattern matrix maps from the destination to the source, the reverse of a drawing
    // transform, hence source over destination. A part 20 pixels wide drawn 10 points wide gets a
    // factor of 2.
    cairo_matrix_init_scale(&m, sw / dst.size.width, sh / dst.size.height);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  }
  // The translation applies before the scale: with the destination starting at x = 50 and a factor
  // of 2, x = 55 becomes 5 and then source pixel 10.
  cairo_matrix_translate(&m, -dst.origin.x, -dst.origin.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_paint_with_alpha(cr, alpha);
  // The context holds its own reference to the pattern until the restore below puts the earlier
  // source back.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  cairo_restore(cr);
}

}  // namespace

// --- BezierPath ---------------------------------------------------------------

BezierPath BezierPath::bezierPathWithRect(Rect rect) {
  BezierPath p;
  p.moveToPoint(rect.origin);
  p.addLineToPoint({rect.maxX(), rect.minY()});
  p.addLineToPoint({rect.maxX(), rect.maxY()});
  p.addLineToPoint({rect.minX(), rect.maxY()});
  p.closePath();
  return p;
}

BezierPath BezierPath::bezierPathWithRoundedRect_cornerRadius(Rect r, double radius) {
  radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (radius <= 0) return bezierPathWithRect(r);
  BezierPath p;
  // Starts after the top left corner and goes clockwise. The straight edges are not added
  // explicitly, because each arc is joined by a line to the end of the one before.
  p.moveToPoint({r.minX() + radius, r.minY()});
  p.addArcWithCenter_radius_startAngle_endAngle_clockwise({r.maxX() - radius, r.minY() + radius}, radius, -M_PI / 2, 0,
                                                          true);
  p.addArcWithCenter_radius_startAngle_endAngle_clockwise({r.maxX() - radius, r.maxY() - radius}, radius, 0, M_PI / 2,
                                                          true);
  p.addArcWithCenter_radius_startAngle_endAngle_clockwise({r.minX() + radius, r.maxY() - radius}, radius, M_PI / 2,
                                                          M_PI, true);
  p.addArcWithCenter_radius_startAngle_endAngle_clockwise({r.minX() + radius, r.minY() + radius}, radius, M_PI,
                                                          3 * M_PI / 2, true);
  p.closePath();
  return p;
}

BezierPath BezierPath::bezierPathWithOvalInRect(Rect r) {
  // Four quarter curves (the usual circle constant) so ovals need no scaling.
  constexpr double k = 0.5522847498;
  double cx = r.midX(), cy = r.midY(), rx = r.size.width / 2, ry = r.size.height / 2;
  BezierPath p;
  // Starts at the rightmost point and goes through bottom, left and top. Each control point lies k
  // times the radius along the tangent, so for a radius of 10 it is about 5.52 away from the
  // quarter's end point.
  p.moveToPoint({cx + rx, cy});
  p.addCurveToPoint_controlPoint1_controlPoint2({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
  p.addCurveToPoint_controlPoint1_controlPoint2({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
  p.addCurveToPoint_controlPoint1_controlPoint2({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
  p.addCurveToPoint_controlPoint1_controlPoint2({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
  p.closePath();
  return p;
}

BezierPath BezierPath::bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise(Point center, double radius,
                                                                                    double start, double end,
                                                                                    bool clockwise) {
  BezierPath p;
  p.addArcWithCenter_radius_startAngle_endAngle_clockwise(center, radius, start, end, clockwise);
  return p;
}

void BezierPath::moveToPoint(Point pt) { elements_.push_back({Element::Move, {pt.x, pt.y}}); }
void BezierPath::addLineToPoint(Point pt) { elements_.push_back({Element::Line, {pt.x, pt.y}}); }
void BezierPath::addArcWithCenter_radius_startAngle_endAngle_clockwise(Point c, double radius, double start,
                                                                       double end, bool clockwise) {
  elements_.push_back({Element::Arc, {c.x, c.y, radius, start, end, clockwise ? 1.0 : 0.0}});
}
void BezierPath::addCurveToPoint_controlPoint1_controlPoint2(Point end, Point c1, Point c2) {
  // The end point comes first among the arguments but last in the element, which is the order
  // cairo_curve_to takes.
  elements_.push_back({Element::Curve, {c1.x, c1.y, c2.x, c2.y, end.x, end.y}});
}
void BezierPath::closePath() { elements_.push_back({Element::Close, {}}); }
void BezierPath::appendPath(const BezierPath& other) {
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

// Draws into the current context and does nothing without one. The path that context was building
// is replaced, and is empty afterwards.
void BezierPath::fill() const {
  GraphicsContext* ctx = GraphicsGetCurrentContext();
  if (!ctx) return;
  ctx->beginPath();
  ctx->addPath(*this);
  if (usesEvenOddFillRule) {
    ctx->eoFillPath();
  } else {
    ctx->fillPath();
  }
}

void BezierPath::stroke() const {
  GraphicsContext* ctx = GraphicsGetCurrentContext();
  if (!ctx) return;
  // The save protects the context's line width, cap and join from this path's values. The colour,
  // alpha and dash are the context's own. The path is outside the saved state, so whatever was
  // being built there is lost.
  ctx->saveGState();
  ctx->setLineWidth(lineWidth);
  ctx->setLineCap(lineCapStyle);
  ctx->setLineJoin(lineJoinStyle);
  ctx->beginPath();
  ctx->addPath(*this);
  ctx->strokePath();
  ctx->restoreGState();
}

void BezierPath::addClip() const {
  GraphicsContext* ctx = GraphicsGetCurrentContext();
  if (!ctx) return;
  ctx->beginPath();
  ctx->addPath(*this);
  // The even-odd rule is set for this one clip and then put back, because other fills and clips
  // rely on the winding rule being in force.
  if (usesEvenOddFillRule) cairo_set_fill_rule(ctx->cairo(), CAIRO_FILL_RULE_EVEN_ODD);
  ctx->clip();
  cairo_set_fill_rule(ctx->cairo(), CAIRO_FILL_RULE_WINDING);
}

// --- GraphicsContext ------------------------------------------------------------

class GraphicsContext::Moment {
 public:
  std::map<const void*, ImagePtr> taken;
};

std::shared_ptr<GraphicsContext::Moment> GraphicsContext::newMoment() { return std::make_shared<Moment>(); }

// Without a moment, each call takes the content afresh. With one, the first result for an owner is
// kept and later calls return it, so the same owner looks the same throughout the picture.
ImagePtr GraphicsContext::contentAtMoment(const void* owner, const std::function<ImagePtr()>& take) {
  if (!moment_) return take();
  // A content that could not be taken stays so for the picture.
  auto [at, added] = moment_->taken.try_emplace(owner);
  // The empty entry exists before `take` runs, so a nested request for the same owner on this
  // moment gets null instead of recursing. Entries added meanwhile do not move this one, as
  // std::map keeps its iterators valid.
  if (added) at->second = take();
  return at->second;
}

GraphicsContext::GraphicsContext(Size size, bool opaque, double scale)
    : size_{std::max(0.0, size.width), std::max(0.0, size.height)}, scale_(screenScaleOr(scale)), opaque_(opaque) {
  // Part pixels round up, so 10.2 points at scale 2 need 21 pixels. The small subtraction keeps
  // rounding noise from adding one: 30.0000000000001 still gives 30.
  int w = static_cast<int>(std::ceil(size_.width * scale_ - 1e-9));
  int h = static_cast<int>(std::ceil(size_.height * scale_ - 1e-9));
  const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  const int stride = cairo_format_stride_for_width(format, std::max(w, 0));
  cairo_surface_t* surface = nullptr;
  // Sizes cairo refuses get its error surface, with no pixels at all.
  if (w > 0 && h > 0 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide && stride == w * 4) {
    // Zeroed pixels start out transparent, or black when opaque. Owning the buffer lets takeImage
    // hand it over without a copy, which relies on rows without padding, hence the stride test
    // above. The buffer must outlive the surface drawing into it and must not be resized
    // meanwhile.
    pixels_.assign(static_cast<std::size_t>(stride) * h, 0);
    surface = cairo_image_surface_create_for_data(pixels_.data(), format, w, h, stride);
  } else {
    surface = cairo_image_surface_create(format, std::max(w, 0), std::max(h, 0));
  }
  surface_ = surface;
  cr_ = cairo_create(surface);
  // From here on coordinates are in points; later transforms build on this scale.
  cairo_scale(cr_, scale_, scale_);
  // Cairo's own default is 2.
  cairo_set_line_width(cr_, 1);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

GraphicsContext::~GraphicsContext() {
  // Both go before the members are destroyed, since the surface may still point into pixels_.
  cairo_destroy(cr_);
  cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

void GraphicsContext::applySource(Color c) const {
  // The source is set right before each fill or stroke, so the latest colour and alpha count. They
  // multiply: a colour at 0.5 under a context alpha of 0.5 paints at 0.25.
  cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), std::clamp(c.alpha() * state_.alpha, 0.0, 1.0));
}

void GraphicsContext::saveGState() {
  // Two stacks kept in step: Cairo's holds transform, clip and line settings, saved_ holds the
  // colours and alpha.
  cairo_save(cr_);
  saved_.push_back(state_);
}

void GraphicsContext::restoreGState() {
  // A cairo_restore without its save would leave the Cairo context in an error state that stops
  // all further drawing.
  if (saved_.empty()) return;  // unbalanced restore: nothing to go back to
  cairo_restore(cr_);
  state_ = saved_.back();
  saved_.pop_back();
}

void GraphicsContext::setFillColor(Color color) { state_.fill = color; }
void GraphicsContext::setStrokeColor(Color color) { state_.stroke = color; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(cr_, std::max(0.0, width)); }
void GraphicsContext::setLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}
void GraphicsContext::setLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::Round    ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}
void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
  // Cairo refuses dashes that are all zero; those mean solid here.
  bool any = std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
  // One negative length makes the whole pattern solid, since Cairo would answer it with a lasting
  // error. Lengths {4, 2} with phase 1 start one unit into the first dash: 3 on, 2 off, then 4 on.
  bool valid = std::all_of(lengths.begin(), lengths.end(), [](double v) { return v >= 0; });
  if (!any || !valid) {
    cairo_set_dash(cr_, nullptr, 0, 0);
  } else {
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
  }
}
// Replaces the previous alpha; it does not multiply with it.
void GraphicsContext::setAlpha(double alpha) { state_.alpha = std::clamp(alpha, 0.0, 1.0); }
double GraphicsContext::alpha() const { return state_.alpha; }
Color GraphicsContext::fillColor() const { return state_.fill; }
Color GraphicsContext::strokeColor() const { return state_.stroke; }
double GraphicsContext::lineWidth() const { return cairo_get_line_width(cr_); }

void GraphicsContext::translateCTM(double tx, double ty) { cairo_translate(cr_, tx, ty); }
void GraphicsContext::rotateCTM(double radians) { cairo_rotate(cr_, radians); }
void GraphicsContext::scaleCTM(double sx, double sy) {
  if (sx == 0 || sy == 0) return;  // a singular matrix would stop all drawing
  cairo_scale(cr_, sx, sy);
}
void GraphicsContext::concatCTM(const AffineTransform& t) {
  // A zero determinant cannot be inverted and, as in scaleCTM, is ignored.
  if (t.a * t.d - t.b * t.c == 0) return;
  cairo_matrix_t m;
  // Cairo takes the x and y factors column by column, which is the order a, b, c, d already has.
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
}

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveToPoint(double x, double y) { cairo_move_to(cr_, x, y); }
void GraphicsContext::addLineToPoint(double x, double y) {
  // The first point of a path only sets where it starts.
  if (!cairo_has_current_point(cr_)) {
    cairo_move_to(cr_, x, y);
  } else {
    cairo_line_to(cr_, x, y);
  }
}
void GraphicsContext::addArc(double cx, double cy, double radius, double a0, double a1, bool clockwise) {
  addArcPath(cr_, cx, cy, radius, a0, a1, clockwise);
}
void GraphicsContext::addCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  // With no current point, Cairo starts the curve at its first control point.
  cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}
void GraphicsContext::addRect(Rect r) { cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height); }
void GraphicsContext::addRoundedRect(Rect r, double radius) { addRoundedRectPath(cr_, r, radius); }
void GraphicsContext::addEllipseInRect(Rect r) { addEllipsePath(cr_, r); }
void GraphicsContext::addPath(const BezierPath& path) { replayPath(cr_, path); }
void GraphicsContext::closePath() { cairo_close_path(cr_); }

void GraphicsContext::fillPath() {
  applySource(state_.fill);
  // cairo_fill also empties the path, as cairo_stroke does in strokePath. Filling and stroking one
  // path needs drawPath.
  cairo_fill(cr_);
}

void GraphicsContext::eoFillPath() {
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  fillPath();
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void GraphicsContext::strokePath() {
  applySource(state_.stroke);
  cairo_stroke(cr_);
}

void GraphicsContext::drawPath(PathDrawingMode mode) {
  bool evenOdd = mode == PathDrawingMode::EOFill || mode == PathDrawingMode::EOFillStroke;
  bool fill = mode != PathDrawingMode::Stroke;
  bool stroke = mode == PathDrawingMode::Stroke || mode == PathDrawingMode::FillStroke ||
                mode == PathDrawingMode::EOFillStroke;
  // The fill goes first so that the inner half of the line lies on top of it. The preserving calls
  // keep the path for the stroke, and it is dropped once at the end, whichever mode was asked for.
  if (fill) {
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    applySource(state_.fill);
    cairo_fill_preserve(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  }
  if (stroke) {
    applySource(state_.stroke);
    cairo_stroke_preserve(cr_);
  }
  cairo_new_path(cr_);
}

// Narrows the current clip to its overlap with the path and empties the path. A clip cannot be
// widened again except by restoring a state saved before it.
void GraphicsContext::clip() { cairo_clip(cr_); }

void GraphicsContext::clipToRect(Rect r) {
  // The path being built survives, but the clip stays in force after the call.
  withOwnPath(cr_, [&] {
    addRect(r);
    cairo_clip(cr_);
  });
}

void GraphicsContext::fillRect(Rect r) {
  withOwnPath(cr_, [&] {
    addRect(r);
    fillPath();
  });
}

void GraphicsContext::strokeRect(Rect r) {
  withOwnPath(cr_, [&] {
    addRect(r);
    strokePath();
  });
}

void GraphicsContext::clearRect(Rect r) {
  withOwnPath(cr_, [&] {
    cairo_save(cr_);
    addRect(r);
    // A context with alpha becomes transparent here, an opaque one black. Both operators replace
    // what is there instead of blending over it, and the save around them brings the usual
    // operator back.
    cairo_set_operator(cr_, opaque_ ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_CLEAR);
    cairo_set_source_rgba(cr_, 0, 0, 0, opaque_ ? 1 : 0);
    cairo_fill(cr_);
    cairo_restore(cr_);
  });
}

void GraphicsContext::fillEllipseInRect(Rect r) {
  withOwnPath(cr_, [&] {
    addEllipseInRect(r);
    fillPath();
  });
}

void GraphicsContext::strokeEllipseInRect(Rect r) {
  withOwnPath(cr_, [&] {
    addEllipseInRect(r);
    strokePath();
  });
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& points) {
  withOwnPath(cr_, [&] {
    // Points are taken in pairs, and an odd one at the end is ignored: five points give two lines.
    // One stroke covers them all, so crossings in a translucent colour do not come out darker.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      cairo_move_to(cr_, points[i].x, points[i].y);
      cairo_line_to(cr_, points[i + 1].x, points[i + 1].y);
    }
    strokePath();
  });
}

Size GraphicsContext::drawTextInRect(const std::string& text, Rect rect, const TextStyle& style, Color color) {
  return drawTextInRect(AttributedString(text), rect, style, color);
}

Size GraphicsContext::drawTextInRect(const AttributedString& text, Rect rect, const TextStyle& style, Color color) {
  // The rect's size bounds the layout. The size returned is the one the layout measured, which
  // need not equal the rect's.
  TextLayout layout(text, style, rect.size);
  withOwnPath(cr_, [&] { layout.drawInRect(*this, rect, color); });
  return layout.boundingSize();
}

Size GraphicsContext::drawTextAtPoint(const std::string& text, Point point, const FontPtr& font, Color color) {
  TextStyle style;
  style.font = font;
  style.numberOfLines = 0;
  return drawTextInRect(text, {point, {kTextUnlimited, kTextUnlimited}}, style, color);
}

void GraphicsContext::drawImage(const Image& image, Rect rect, std::optional<Color> tint, double alpha) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return;
  // A tint counts for template images alone; others are drawn in their own colours.
  if (tint && image.renderingMode() == ImageRenderingMode::AlwaysTemplate) {
    ImagePtr shape = image.imageTintedWithColor(*tint);
    // Passing no tint ends the recursion. The alpha goes on unchanged, because the inner call
    // multiplies in the context's alpha and doing so here as well would apply it twice.
    drawImage(*shape, rect, std::nullopt, alpha);
    return;
  }
  alpha = std::clamp(alpha * state_.alpha, 0.0, 1.0);
  cairo_surface_t* surface = surfaceOf(image);
  double s = image.scale();
  double pw = image.pixelWidth(), ph = image.pixelHeight();
  withOwnPath(cr_, [&] {
    // At its natural size a resizable image needs no parts, as each would be drawn unstretched
    // anyway.
    if (!image.isResizable() || rect.size == image.size()) {
      drawPart(cr_, surface, 0, 0, pw, ph, rect, false, alpha);
      return;
    }
    // Nine parts: corners keep their size, edges stretch one way, the middle both.
    const EdgeInsets& in = image.capInsets();
    // In a rect too small for both caps the left and top ones get their room first. With caps of
    // 10 and 10 in a width of 15, left gets 10, right gets 5, and the middle is empty and skipped
    // by drawPart.
    double left = std::min(in.left, rect.size.width), right = std::min(in.right, rect.size.width - left);
    double top = std::min(in.top, rect.size.height), bottom = std::min(in.bottom, rect.size.height - top);
    // Source cuts are in pixels, destination cuts in points. An image 60 pixels wide at scale 2
    // with caps of 10 is cut at 0, 20, 40 and 60; drawn 100 wide from x = 0 it lands at 0, 10, 90
    // and 100.
    double sx[4] = {0, in.left * s, pw - in.right * s, pw};
    double sy[4] = {0, in.top * s, ph - in.bottom * s, ph};
    double dx[4] = {rect.minX(), rect.minX() + left, rect.maxX() - right, rect.maxX()};
    double dy[4] = {rect.minY(), rect.minY() + top, rect.maxY() - bottom, rect.maxY()};
    bool tile = image.resizingMode() == ImageResizingMode::Tile;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        Rect dst{{dx[i], dy[j]}, {dx[i + 1] - dx[i], dy[j + 1] - dy[j]}};
        // The corners have neither index at 1 and are not tiled.
        bool stretched = i == 1 || j == 1;
        if (tile && stretched) {
          // Tiles repeat at the image's own point size.
          cairo_save(cr_);
          cairo_rectangle(cr_, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
          cairo_clip(cr_);
          cairo_translate(cr_, dst.origin.x, dst.origin.y);
          // One unit is now one image pixel, which is what drawPart's identity matrix expects of a
          // tile, so the destination is given times s. At scale 2 a strip of 100 points is 200
          // units, and a tile of 20 pixels repeats ten times.
          cairo_scale(cr_, 1 / s, 1 / s);
          drawPart(cr_, surface, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j],
                   {{0, 0}, {dst.size.width * s, dst.size.height * s}}, true, alpha);
          cairo_restore(cr_);
        } else {
          drawPart(cr_, surface, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j], dst, false, alpha);
        }
      }
    }
  });
  cairo_surface_destroy(surface);
}

void GraphicsContext::drawImageAtPoint(const Image& image, Point point) { drawImage(image, {point, image.size()}); }

// Hands the pixel buffer itself to the image, so the context is spent afterwards; makeImage copies
// and leaves it usable. Without a buffer of its own, or with a failed surface, it falls back to
// makeImage.
ImagePtr GraphicsContext::takeImage() {
  auto* surface = static_cast<cairo_surface_t*>(surface_);
  if (pixels_.empty() || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return makeImage();
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // The context and surface point into pixels_, so they must be gone before its bytes are
  // rewritten and moved away. Width and height are read first for that reason.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface);
  // Native-endian 0xAARRGGBB words, rows without padding, to R G B A bytes.
  std::uint8_t* p = pixels_.data();
  for (std::size_t i = 0, n = pixels_.size(); i < n; i += 4) {
    std::uint32_t v;
    // The whole word is read before its four bytes are overwritten in place: 0x80402010 becomes 40
    // 20 10 80. When opaque, the top byte carries no alpha, so 0xFF is written.
    std::memcpy(&v, p + i, 4);
    p[i] = (v >> 16) & 0xFF;
    p[i + 1] = (v >> 8) & 0xFF;
    p[i + 2] = v & 0xFF;
    p[i + 3] = opaque_ ? 0xFF : (v >> 24) & 0xFF;
  }
  auto image = std::make_shared<Image>(w, h, scale_, std::move(pixels_));
  // A moved-from vector need not be empty by the standard, and the test at the top of this method
  // depends on it being so.
  pixels_.clear();
  // Whatever comes next draws into a context without pixels.
  surface = cairo_image_surface_create(opaque_ ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, 0, 0);
  surface_ = surface;
  cr_ = cairo_create(surface);
  return image;
}

ImagePtr GraphicsContext::makeImage() const {
  auto* surface = static_cast<cairo_surface_t*>(surface_);
  // Too large a context has no pixels at all.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    return std::make_shared<Image>(0, 0, scale_, std::vector<std::uint8_t>{});
  }
  // Finishes any pending drawing before the pixels are read.
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h && data; ++y) {
    // Rows are found through the stride, as a surface Cairo allocated itself may pad them; the
    // copy has no padding.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* dst = px.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, dst += 4) {
      std::uint32_t v = row[x];
      dst[0] = (v >> 16) & 0xFF;
      dst[1] = (v >> 8) & 0xFF;
      dst[2] = v & 0xFF;
      dst[3] = opaque_ ? 0xFF : (v >> 24) & 0xFF;
    }
  }
  return std::make_shared<Image>(w, h, scale_, std::move(px));
}

// --- The image-context stack ------------------------------------------------------

namespace {
std::vector<std::unique_ptr<GraphicsContext>>& contextStack() {
  // Each thread draws on its own stack. The contexts are held by pointer, so one already handed
  // out keeps its address when the vector grows.
  thread_local std::vector<std::unique_ptr<GraphicsContext>> stack;
  return stack;
}
}  // namespace

void GraphicsBeginImageContextWithOptions(Size size, bool opaque, double scale) {
  // Contexts nest: the new one is current until its end call, and then the one below is again.
  contextStack().push_back(std::make_unique<GraphicsContext>(size, opaque, scale));
}

// Scale 1 gives one pixel per point. The device's scale has to be asked for through the other
// function, with a scale of 0.
void GraphicsBeginImageContext(Size size) { GraphicsBeginImageContextWithOptions(size, false, 1); }

// The stack keeps ownership, so the pointer is good until that context is ended. Null outside any
// begin and end pair.
GraphicsContext* GraphicsGetCurrentContext() {
  auto& stack = contextStack();
  return stack.empty() ? nullptr : stack.back().get();
}

// Copies the picture so far and leaves the context open for more drawing. It must come before the
// end call, which destroys the context.
ImagePtr GraphicsGetImageFromCurrentImageContext() {
  GraphicsContext* ctx = GraphicsGetCurrentContext();
  return ctx ? ctx->makeImage() : nullptr;
}

void GraphicsEndImageContext() {
  auto& stack = contextStack();
  // An end without a begin does nothing.
  if (!stack.empty()) stack.pop_back();
}

void drawImageInRect(const Image& image, Rect rect) {
  // Without a current context nothing is drawn, and the same holds for the two functions below.
  if (GraphicsContext* ctx = GraphicsGetCurrentContext()) ctx->drawImage(image, rect);
}

void drawTextInRect(const std::string& text, Rect rect, const TextStyle& style, Color color) {
  if (GraphicsContext* ctx = GraphicsGetCurrentContext()) ctx->drawTextInRect(text, rect, style, color);
}

void RectFill(Rect rect) {
  if (GraphicsContext* ctx = GraphicsGetCurrentContext()) ctx->fillRect(rect);
}

}  // namespace ui
