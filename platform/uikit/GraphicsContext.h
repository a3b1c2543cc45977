// Drawing into an image: what the system draws itself (progress rings,
// watermarks, the QR card, gesture-lock lines) and how views are rendered.
//
// Coordinates are points with y growing downwards; the context's scale maps
// them to pixels. Angles are radians; 0 points right and a "clockwise" arc
// turns clockwise on screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TextLayout.h"

struct _cairo;

namespace ui {

enum class LineCap { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };
enum class PathDrawingMode { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };

// A path kept as a value (the system builds it, then fills or strokes it).
class BezierPath {
 public:
  struct Element {
    enum Kind { Move, Line, Arc, Curve, Close } kind;
    double v[6] = {0, 0, 0, 0, 0, 0};  // Move/Line: x y; Arc: cx cy r a0 a1 clockwise; Curve: c1 c2 end
  };

  static BezierPath bezierPathWithRect(Rect rect);
  static BezierPath bezierPathWithRoundedRect_cornerRadius(Rect rect, double radius);
  static BezierPath bezierPathWithOvalInRect(Rect rect);
  static BezierPath bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise(Point center, double radius,
                                                                                 double start, double end,
                                                                                 bool clockwise);

  void moveToPoint(Point p);
  void addLineToPoint(Point p);
  void addArcWithCenter_radius_startAngle_endAngle_clockwise(Point center, double radius, double start,
                                                             double end, bool clockwise);
  void addCurveToPoint_controlPoint1_controlPoint2(Point end, Point c1, Point c2);
  void closePath();
  void appendPath(const BezierPath& other);
  void removeAllPoints() { elements_.clear(); }
  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }

  double lineWidth = 1;
  LineCap lineCapStyle = LineCap::Butt;
  LineJoin lineJoinStyle = LineJoin::Miter;
  bool usesEvenOddFillRule = false;

  // Fill or stroke in the current image context with its colours.
  void fill() const;
  void stroke() const;
  void addClip() const;

 private:
  std::vector<Element> elements_;
};

class GraphicsContext {
 public:
  // A transparent (or, when opaque, black) image context of `size` points at
  // `scale` pixels per point (0: the screen's scale).
  GraphicsContext(Size size, bool opaque = false, double scale = 0);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  Size size() const { return size_; }
  double scale() const { return scale_; }
  bool isOpaque() const { return opaque_; }

  // State: colours, line, alpha, transform and clip are saved together.
  void saveGState();
  void restoreGState();
  void setFillColor(Color color);
  void setStrokeColor(Color color);
  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  // Dash lengths in points (empty: solid).
  void setLineDash(double phase, const std::vector<double>& lengths);
  // Multiplies everything drawn from now on.
  void setAlpha(double alpha);
  double alpha() const;
  Color fillColor() const;
  Color strokeColor() const;
  double lineWidth() const;

  void translateCTM(double tx, double ty);
  void rotateCTM(double radians);
  void scaleCTM(double sx, double sy);
  void concatCTM(const AffineTransform& t);

  // The current path.
  void beginPath();
  void moveToPoint(double x, double y);
  void addLineToPoint(double x, double y);
  void addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
  void addCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void addRect(Rect rect);
  void addRoundedRect(Rect rect, double radius);
  void addEllipseInRect(Rect rect);
  void addPath(const BezierPath& path);
  void closePath();
  // Fill/stroke consume the current path.
  void fillPath();
  void eoFillPath();
  void strokePath();
  void drawPath(PathDrawingMode mode);
  // Intersects the clip with the current path (consumed) or a rect.
  void clip();
  void clipToRect(Rect rect);

  void fillRect(Rect rect);
  void strokeRect(Rect rect);
  void clearRect(Rect rect);
  void fillEllipseInRect(Rect rect);
  void strokeEllipseInRect(Rect rect);
  void strokeLineSegments(const std::vector<Point>& points);  // pairs

  // Text with the same layout measuring uses; runs without a colour take
  // `color`. Returns the size drawn.
  Size drawTextInRect(const std::string& text, Rect rect, const TextStyle& style, Color color);
  Size drawTextInRect(const AttributedString& text, Rect rect, const TextStyle& style, Color color);
  Size drawTextAtPoint(const std::string& text, Point point, const FontPtr& font, Color color);

  // Draws an image stretched into `rect` (its cap insets kept when
  // resizable). A template image is drawn as its shape in `tint` when one is
  // given (views pass their tint colour), else in its own colours.
  void drawImage(const Image& image, Rect rect, std::optional<Color> tint = std::nullopt, double alpha = 1);
  void drawImageAtPoint(const Image& image, Point point);

  // The picture so far, at the context's scale.
  ImagePtr makeImage() const;
  // The same, made of the context's own pixels without a copy: nothing can
  // be drawn afterwards (a whole screen's picture is large).
  ImagePtr takeImage();

  // The Cairo context, for the drawing code of this library.
  _cairo* cairo() const { return cr_; }

  // What a view shows that changes by itself (a page, a playing video) is
  // taken once for a picture: the contexts a picture is drawn in, a band of
  // rows each, share one moment, so every band shows the same moment.
  class Moment;
  static std::shared_ptr<Moment> newMoment();
  void shareMoment(std::shared_ptr<Moment> moment) { moment_ = std::move(moment); }
  // `take`'s image for `owner`: taken once for the shared moment, or every
  // time in a context without one.
  ImagePtr contentAtMoment(const void* owner, const std::function<ImagePtr()>& take);

 private:
  struct State {
    Color fill{0, 0, 0, 1};
    Color stroke{0, 0, 0, 1};
    double alpha = 1;
  };
  void applySource(Color c) const;
  _cairo* cr_ = nullptr;
  void* surface_ = nullptr;
  // The surface's pixels when they are ours to hand over.
  std::vector<std::uint8_t> pixels_;
  Size size_;
  double scale_;
  bool opaque_;
  State state_;
  std::vector<State> saved_;
  std::shared_ptr<Moment> moment_;
};

// The platform's image-context stack (per thread): begin pushes a context,
// the current one is drawn into, end pops it.
void GraphicsBeginImageContextWithOptions(Size size, bool opaque, double scale);
void GraphicsBeginImageContext(Size size);
GraphicsContext* GraphicsGetCurrentContext();  // null when none
ImagePtr GraphicsGetImageFromCurrentImageContext();  // null when none
void GraphicsEndImageContext();

// Drawing into the current image context (nothing when there is none).
void drawImageInRect(const Image& image, Rect rect);
void drawTextInRect(const std::string& text, Rect rect, const TextStyle& style, Color color);
void RectFill(Rect rect);

}  // namespace ui
