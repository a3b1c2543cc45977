// The image work behind list thumbnails: the largest centred square, an
// orientation-aware crop, the size-dependent downscale of pictures taken
// from local copies, and the bytes stored for a received picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"

namespace ThumbnailImages {

// How a bitmap is turned for display (the platform's stored numbers).
enum class ImageOrientation {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7
};

// JPEG quality of stored thumbnails.
inline constexpr double kThumbnailQuality = 0.8;

// The largest centred square of a w x h picture.
ui::Rect centredSquare(ui::Size size);

// A rectangle in the displayed (oriented) points of an image, in pixels of
// its bitmap: turned back by the orientation within the displayed size,
// then times the scale. Mirrored orientations are taken as they are.
ui::Rect bitmapRectForDisplayedRect(ui::Rect rect, ImageOrientation orientation, ui::Size displayedSize, double scale);

// The part of the image inside `rect` (displayed points) as a new image of
// scale 1; null when nothing is left.
ui::ImagePtr cutImage(const ui::ImagePtr& image, ui::Rect rect, ImageOrientation orientation = ImageOrientation::Up);

// The bitmap scale a picture taken from a local copy is redrawn at: the
// base scale times a factor by the document's byte size and the kind of
// copy ("isPreview" or another text), tripled while below 0.3.
double normalizedScale(double baseScale, std::int64_t fileSize, std::string_view type);
// The image redrawn at that scale, keeping its point size.
ui::ImagePtr normalizedImage(const ui::ImagePtr& image, double baseScale, std::int64_t fileSize, std::string_view type);

// What is stored for received picture bytes: the largest centred square as
// JPEG at kThumbnailQuality, or the bytes as they came when they are not a
// picture that can be cut.
ns::Data thumbnailBytes(const ns::Data& received);

}  // namespace ThumbnailImages
