// Reading rendered pictures as a person looks at them: how much of a colour
// is drawn, and how far to the left and right it reaches.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/View.h"

namespace pictureink {

// A pixel at least half opaque whose colour lies within `tolerance` of the
// colour (sum of the channels' distances).
inline bool carries(ui::Color pixel, ui::Color colour, double tolerance) {
  if (pixel.alpha() < 0.5) return false;
  return std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
             std::abs(pixel.blue() - colour.blue()) <
         tolerance;
}

struct Ink {
  int matching = 0;  // pixels in the colour
  int other = 0;     // pixels clearly in another colour (0.6 away or more)
};
// Over the whole picture (pixels, not points).
inline Ink inkOf(const ui::Image& picture, ui::Color colour, double tolerance = 0.15) {
  Ink ink;
  for (int y = 0; y < picture.pixelHeight(); ++y)
    for (int x = 0; x < picture.pixelWidth(); ++x) {
      const ui::Color c = picture.colorAtPixel(x, y);
      if (c.alpha() < 0.5) continue;
      if (carries(c, colour, tolerance)) ++ink.matching;
      if (!carries(c, colour, 0.6)) ++ink.other;
    }
  return ink;
}

// Whether a picture of a view taken at `scale` carries the colour at a
// point of the view's bounds.
inline bool drawnAt(const ui::Image& picture, double scale, ui::Point at, ui::Color colour, double tolerance = 0.3) {
  return carries(picture.colorAtPixel(static_cast<int>(at.x * scale), static_cast<int>(at.y * scale)), colour,
                 tolerance);
}

// The leftmost and rightmost columns (points of a scale-1 picture) inside
// `area` where the colour is drawn; none when it is not.
struct Span {
  double left = 0, right = 0;
};
inline std::optional<Span> spanOf(const ui::Image& picture, ui::Rect area, ui::Color colour,
                                  double tolerance = 0.3) {
  std::optional<Span> span;
  const int x0 = std::max(0, static_cast<int>(area.minX())), x1 = std::min(picture.pixelWidth(), static_cast<int>(area.maxX()));
  const int y0 = std::max(0, static_cast<int>(area.minY())), y1 = std::min(picture.pixelHeight(), static_cast<int>(area.maxY()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!carries(picture.colorAtPixel(x, y), colour, tolerance)) continue;
      if (!span) span = Span{double(x), double(x)};
      span->left = std::min(span->left, double(x));
      span->right = std::max(span->right, double(x));
    }
  return span;
}

// Where the colour is drawn across the rows of `part` in a picture of
// `screen` (scale 1) taken now: what a person sees of a moving line.
inline std::optional<Span> spanOfRowsOf(const ui::View& screen, const ui::View& part, ui::Color colour) {
  auto picture = ui::renderView(screen, 1);
  if (!picture) return std::nullopt;
  const ui::Rect rows = part.convertRect_toView(part.bounds(), &screen);
  return spanOf(*picture, ui::RectMake(0, rows.minY(), screen.bounds().width(), rows.height()), colour);
}

}  // namespace pictureink
