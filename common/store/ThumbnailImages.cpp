#include "common/store/ThumbnailImages.h"

#include <algorithm>
#include <cmath>

namespace ThumbnailImages {

ui::Rect centredSquare(ui::Size size) {
  const double w = size.width, h = size.height;
  if (w < h) return {{0, (h - w) / 2}, {w, w}};
  return {{(w - h) / 2, 0}, {h, h}};
}

ui::Rect bitmapRectForDisplayedRect(ui::Rect rect, ImageOrientation orientation, ui::Size displayedSize,
                                    double scale) {
  const double w = displayedSize.width, h = displayedSize.height;
  const double x = rect.minX(), y = rect.minY(), rw = rect.size.width, rh = rect.size.height;
  ui::Rect turned = rect;
  switch (orientation) {
    case ImageOrientation::Down:  // a half turn
      turned = {{w - x - rw, h - y - rh}, {rw, rh}};
      break;
    case ImageOrientation::Left:  // (x, y) -> (h - y, x)
      turned = {{h - y - rh, x}, {rh, rw}};
      break;
    case ImageOrientation::Right:  // (x, y) -> (y, w - x)
      turned = {{y, w - x - rw}, {rh, rw}};
      break;
    default:
      break;
  }
  // Scaled last, so the turn works in points whatever the scale.
  return {{turned.minX() * scale, turned.minY() * scale}, {turned.size.width * scale, turned.size.height * scale}};
}

ui::ImagePtr cutImage(const ui::ImagePtr& image, ui::Rect rect, ImageOrientation orientation) {
  if (!image) return nullptr;
  ui::Size displayed = image->size();
  ui::Rect pixels = bitmapRectForDisplayedRect(rect, orientation, displayed, image->scale());
  ui::Image bitmap(image->pixelWidth(), image->pixelHeight(), 1, image->pixels());
  return bitmap.croppedToRect(pixels);
}

namespace {

double sizeFactor(std::int64_t n, bool preview) {
  constexpr std::int64_t KiB = 1024, MiB = 1024 * KiB;
  if (n == 0) return preview ? 8 : 1;
  if (n < 0 || n <= 20 * KiB) return 8;
  if (n <= 50 * KiB) return 5;
  if (n <= 100 * KiB) return 3;
  if (n <= 1 * MiB || preview) return 1;
  if (n <= 5 * MiB) return 0.6;
  if (n <= 10 * MiB) return 0.4;
  return 0.2;
}

}  // namespace

double normalizedScale(double baseScale, std::int64_t fileSize, std::string_view type) {
  double scale = baseScale * sizeFactor(fileSize, type == "isPreview");
  if (scale < 0.3) scale *= 3;
  return scale;
}

ui::ImagePtr normalizedImage(const ui::ImagePtr& image, double baseScale, std::int64_t fileSize,
                             std::string_view type) {
  if (!image) return nullptr;
  const double scale = normalizedScale(baseScale, fileSize, type);
  if (!(scale > 0)) return nullptr;
  return image->scaledToSize(image->size(), scale);
}

ns::Data thumbnailBytes(const ns::Data& received) {
  ui::ImagePtr picture = ui::Image::imageWithData(received, 1);
  if (!picture) return received;
  ui::ImagePtr square = cutImage(picture, centredSquare(picture->size()));
  if (!square) return received;
  ns::Data jpeg = square->JPEGRepresentation(kThumbnailQuality);
  return jpeg.empty() ? received : jpeg;
}

}  // namespace ThumbnailImages
