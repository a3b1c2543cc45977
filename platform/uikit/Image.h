// Bitmap images: decoded from PNG or JPEG, looked up by name in the
// application package by screen scale, scaled, cropped and encoded again.
//
// Pixels are 8-bit RGBA in byte order R G B A, PREMULTIPLIED alpha, rows top
// first, no padding. An image is immutable: every operation returns a new one,
// and copies share their pixels. Orientation tags of camera JPEGs are not
// applied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<Image>;

// Stored numbers as the platform keeps them.
enum class ImageRenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };
enum class ImageResizingMode { Tile = 0, Stretch = 1 };

class Image {
 public:
  // `pixels` holds pixelWidth * pixelHeight * 4 bytes, premultiplied RGBA.
  Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint8_t> pixels);

  // Decoding. Null when the bytes are not a PNG or JPEG image we can read.
  static ImagePtr imageWithData(const ns::Data& data, double scale = 1);
  // The file's scale follows its name: "x@2x.png" is scale 2, "x@3x.png" 3.
  static ImagePtr imageWithContentsOfFile(const std::string& path);
  // A picture the program keeps in its home (a thumbnail, a downloaded
  // picture), read as ns::File::readOwnFile reads one of its files, with
  // its kind's bound; what cannot be read so is logged and null.
  static ImagePtr imageWithContentsOfOwnFile(const std::string& path, std::uint64_t limit = ns::File::kPictureLimit);

  // Scale-aware lookup of a PNG of the application package, read from its
  // file each time (no cache): the candidates are name@3x, name@2x, name@1x
  // in the screen scale's order (3: 3 2 1; 2: 2 3 1; 1: 1 2 3), then the
  // plain name, all of type png; the first existing file wins; none: null.
  // A name that ends in ".png" is looked up without the extension. The
  // pixels are decoded when first read (most package pictures are never
  // drawn); a file whose header reads but whose picture does not decode
  // shows as transparent.
  static ImagePtr imageNamed(const std::string& name);
  // The same within a folder and for a given scale (0: the screen's).
  static ImagePtr imageNamedInFolder(const std::string& name, const std::string& folder, double screenScale = 0);
  // The candidate file names ("a@2x.png", …, "a.png") in lookup order.
  static std::vector<std::string> scaleAwareCandidates(const std::string& name, double screenScale);

  // A one-colour image of a size in points.
  static ImagePtr imageWithColor(Color color, Size size = {1, 1}, double scale = 1);

  Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }  // points
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const std::vector<std::uint8_t>& pixels() const;
  // The pixel's colour, not premultiplied; clear outside the image.
  Color colorAtPixel(int x, int y) const;
  bool hasAlpha() const;  // any pixel not fully opaque

  // The name it was found by (imageNamed) or the file it came from; for
  // trees people read.
  const std::string& name() const { return name_; }

  // Resampled to a size in points at a scale (0: this image's scale).
  ImagePtr scaledToSize(Size size, double scale = 0) const;
  // The part inside `rect`, in points of this image, cut to its bounds; null
  // when nothing is left.
  ImagePtr croppedToRect(Rect rect) const;
  // The largest centred part with the aspect ratio of `size`, scaled to `size`
  // (thumbnails and avatars).
  ImagePtr centerCroppedToSize(Size size) const;

  // JPEG at a quality 0...1 (clamped). Alpha is dropped, so transparent
  // parts come out black, as on the platform. PNG keeps alpha. Empty data
  // when encoding fails.
  ns::Data JPEGRepresentation(double quality) const;
  ns::Data PNGRepresentation() const;
  // Writes PNG bytes atomically; false (and nothing written) on failure.
  bool writePNGToFile(const std::string& path) const;

  // Template rendering: drawn as a shape filled with the tint colour.
  ImagePtr imageWithRenderingMode(ImageRenderingMode mode) const;
  ImageRenderingMode renderingMode() const { return renderingMode_; }
  // The image's shape (its alpha) filled with a colour.
  ImagePtr imageTintedWithColor(Color color) const;

  // Stretchable images: the insets (points) stay, the middle is stretched
  // or tiled when drawn larger.
  ImagePtr resizableImageWithCapInsets(EdgeInsets insets,
                                       ImageResizingMode mode = ImageResizingMode::Stretch) const;
  ImagePtr stretchableImageWithLeftCapWidth_topCapHeight(int leftCapWidth, int topCapHeight) const;
  const EdgeInsets& capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  bool isResizable() const { return resizable_; }

 private:
  struct Store;
  Image(int pixelWidth, int pixelHeight, double scale, std::shared_ptr<Store> store);
  static ImagePtr packagePicture(const std::string& path);
  ImagePtr copyWithPixels(int w, int h, double scale, std::vector<std::uint8_t> pixels) const;
  int pixelWidth_;
  int pixelHeight_;
  double scale_;
  std::shared_ptr<Store> store_;
  std::string name_;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
  bool resizable_ = false;
};

// The platform's free functions.
inline ns::Data ImageJPEGRepresentation(const ImagePtr& image, double quality) {
  return image ? image->JPEGRepresentation(quality) : ns::Data{};
}
inline ns::Data ImagePNGRepresentation(const ImagePtr& image) {
  return image ? image->PNGRepresentation() : ns::Data{};
}

}  // namespace ui
