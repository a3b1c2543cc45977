// Points, sizes, rectangles and insets in points, as screens lay themselves out.
#pragma once

#include <algorithm>
#include <cmath>

namespace ui {

// Plain fields filled by position: the braced lists used below, such as {x, y}, follow the
// declaration order, so swapping two fields would change their meaning without a compile error.
// Equality compares the doubles exactly, with no tolerance.
struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;
  bool operator==(const Rect&) const = default;

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // A negative side counts as empty too; insetBy can produce one.
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // The left and top edges are inside, the right and bottom ones outside, so a point on the edge
  // shared by two adjoining rects belongs to one of them. For a rect at 0 with width 10, x = 0 is
  // in and x = 10 is out.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  Rect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
  // Both sides move, so the size loses twice the inset: 10 wide inset by 3 becomes 4, and by 6
  // becomes -2. Nothing is clamped, and negative values grow the rect.
  Rect insetBy(double dx, double dy) const {
    return {{origin.x + dx, origin.y + dy}, {size.width - 2 * dx, size.height - 2 * dy}};
  }
  Rect intersection(const Rect& o) const {
    double x1 = std::max(minX(), o.minX()), y1 = std::max(minY(), o.minY());
    double x2 = std::min(maxX(), o.maxX()), y2 = std::min(maxY(), o.maxY());
    // Rects that lie apart or merely touch give the zero rect, so an empty result says nothing
    // about position. {0, 0, 10, 10} and {5, 5, 10, 10} give {5, 5, 5, 5}.
    if (x2 <= x1 || y2 <= y1) return {};
    return {{x1, y1}, {x2 - x1, y2 - y1}};
  }
  bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
};

inline Rect RectMake(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }
inline Point PointMake(double x, double y) { return {x, y}; }
inline Size SizeMake(double w, double h) { return {w, h}; }
inline const Rect RectZero{};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

inline EdgeInsets EdgeInsetsMake(double top, double left, double bottom, double right) {
  return {top, left, bottom, right};
}
inline Rect insetRect(const Rect& r, const EdgeInsets& i) {
  // 100 wide with left 10 and right 20 starts 10 further right and is 70 wide.
  return {{r.origin.x + i.left, r.origin.y + i.top},
          {r.size.width - i.left - i.right, r.size.height - i.top - i.bottom}};
}

// 2-D affine transform (a b c d tx ty), as views and drawing use it.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;
  static AffineTransform identity() { return {}; }
  static AffineTransform rotation(double radians) {
    double s = std::sin(radians), co = std::cos(radians);
    // x becomes a*x + c*y + tx and y becomes b*x + d*y + ty. A quarter turn takes (1, 0) to (0,
    // 1), which is clockwise on screen, where y grows downwards.
    return {co, s, -s, co, 0, 0};
  }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  // Exact comparison: a rotation by a full turn leaves a tiny sine and does not count.
  bool isIdentity() const { return *this == AffineTransform{}; }
};


// A layer's 3-D transform (row vectors, as the platform's: a point is
// [x y z 1] times the matrix). Views are drawn with its x/y part.
struct Transform3D {
  double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
  double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
  double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
  double m41 = 0, m42 = 0, m43 = 0, m44 = 1;
  bool operator==(const Transform3D&) const = default;
  static Transform3D identity() { return {}; }
  static Transform3D makeScale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx, t.m22 = sy, t.m33 = sz;
    return t;
  }
  static Transform3D makeTranslation(double tx, double ty, double tz) {
    Transform3D t;
    // The translation sits in the fourth row because points are row vectors.
    t.m41 = tx, t.m42 = ty, t.m43 = tz;
    return t;
  }
  // About the z axis, as the platform turns a layer on screen.
  static Transform3D makeZRotation(double radians) {
    Transform3D t;
    double s = std::sin(radians), c = std::cos(radians);
    t.m11 = c, t.m12 = s, t.m21 = -s, t.m22 = c;
    return t;
  }
  static Transform3D makeAffine(const AffineTransform& a) {
    Transform3D t;
    // The z row and column stay as in the identity, and affine() reads the same six values back.
    t.m11 = a.a, t.m12 = a.b, t.m21 = a.c, t.m22 = a.d, t.m41 = a.tx, t.m42 = a.ty;
    return t;
  }
  bool isIdentity() const { return *this == Transform3D{}; }
  // This one, then `b`.
  Transform3D concat(const Transform3D& b) const {
    const double a[4][4] = {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
    const double o[4][4] = {{b.m11, b.m12, b.m13, b.m14},
                            {b.m21, b.m22, b.m23, b.m24},
                            {b.m31, b.m32, b.m33, b.m34},
                            {b.m41, b.m42, b.m43, b.m44}};
    double r[4][4] = {};
    // A row vector meets the left matrix first, so this transform acts before b. Scale by 2, then
    // translation by 10, takes x = 3 to 16; the other order gives 26.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * o[k][j];
    // Filled by position, row by row, so the fields must stay declared in this order.
    return {r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
            r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]};
  }
  // The x/y part, what a flat screen shows of it.
  AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }
};

}  // namespace ui
