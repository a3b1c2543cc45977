/*
 * Turns PNG and JPEG bytes into bitmap images, derives new images from them (scaled, cropped,
 * tinted, resizable) and encodes them back. Pixels are held as tightly packed rows of four bytes,
 * red, green, blue and alpha, with the colours premultiplied; PNG input is converted on the way in
 * and converted back on the way out. Copies of an image share one store, so derivations change a
 * copy's own fields or build a new buffer and leave the shared pixels alone. Pictures loaded by
 * name have just their header read at first, and the first call to pixels() decodes them.
 */
#include "platform/uikit/Image.h"

#include <cairo.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {

// Adding 127 before the division rounds to the nearest value. The step loses detail: 200 at alpha
// 128 becomes 25727 / 255 = 100, and unpremultiply turns that into 25564 / 128 = 199.
std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }
std::uint8_t unpremultiply(std::uint8_t c, std::uint8_t a) {
  // Zero alpha has no colour to recover and would divide by zero. The cap at 255 covers a colour
  // byte larger than its alpha, which would otherwise wrap in the cast.
  return a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
}

bool isPNG(const ns::Data& data) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= 8 && std::equal(sig, sig + 8, data.begin());
}

bool isJPEG(const ns::Data& data) { return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

// Images larger than this are refused rather than exhausting memory.
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

// The header's size, when the bytes are a PNG of a size we take.
bool pngSize(const ns::Data& data, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // This parses the header without decoding any rows, so a picture's size is known cheaply. The
  // read state libpng allocates here has to be freed, since no finishing read follows to release
  // it.
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  png_image_free(&image);
  // The product is taken in 64 bits because two 32-bit sides can overflow 32 bits and slip under
  // the limit.
  if (std::uint64_t(image.width) * image.height > kMaxPixels || image.width == 0 || image.height == 0) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

// Premultiplied pixels of a PNG; empty when it does not decode.
std::vector<std::uint8_t> pngPixels(const ns::Data& data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return {};
  if (std::uint64_t(image.width) * image.height > kMaxPixels || image.width == 0 || image.height == 0) {
    png_image_free(&image);
    return {};
  }
  // Asking for RGBA makes libpng convert palette, grey and 16-bit files to four 8-bit channels, so
  // the loop below handles a single layout.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  for (std::size_t i = 0; i < px.size(); i += 4) {
    std::uint8_t a = px[i + 3];
    // At alpha 255 premultiplying returns the colour unchanged, so opaque pixels are skipped.
    if (a == 255) continue;
    px[i] = premultiply(px[i], a);
    px[i + 1] = premultiply(px[i + 1], a);
    px[i + 2] = premultiply(px[i + 2], a);
  }
  return px;
}

ImagePtr decodePNG(const ns::Data& data, double scale) {
  int w = 0, h = 0;
  if (!pngSize(data, w, h)) return nullptr;
  std::vector<std::uint8_t> px = pngPixels(data);
  if (px.empty()) return nullptr;
  return std::make_shared<Image>(w, h, scale, std::move(px));
}

// `mgr` has to stay the first member: libjpeg hands back a pointer to it, and jpegFail casts that
// pointer to the whole struct to reach `jump`.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and a replacement must not return to the library.
// Jumping back to the setjmp of the running encode or decode turns the error into a false result.
void jpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

// Replaces the default output of warnings and trace messages. Warnings do not stop the decoder, so
// a file with damaged data can still give a picture.
void jpegQuiet(j_common_ptr, int) {}

// No objects with destructors live between setjmp and a longjmp here.
bool decodeJPEGInto(const ns::Data& data, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Grey files are expanded to three components by this, which the check and row arithmetic below
  // rely on. A colour space libjpeg cannot convert to RGB, such as CMYK, raises an error and ends
  // in the setjmp branch.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  if (width <= 0 || height <= 0 || std::uint64_t(width) * height > kMaxPixels || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // jpeg_read_scanlines advances output_scanline itself, so the counter serves both as the loop
  // condition and as the index of the next row.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

ImagePtr decodeJPEG(const ns::Data& data, double scale) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!decodeJPEGInto(data, rgb, w, h)) return nullptr;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
    px[j] = rgb[i];
    px[j + 1] = rgb[i + 1];
    px[j + 2] = rgb[i + 2];
    // JPEG has no alpha; with every pixel opaque, the straight colours are already the
    // premultiplied ones.
    px[j + 3] = 255;
  }
  return std::make_shared<Image>(w, h, scale, std::move(px));
}

bool encodeJPEGInto(const std::vector<std::uint8_t>& rgb, int width, int height, int quality, unsigned char*& out,
                    unsigned long& outSize) {
  jpeg_compress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // Given a null `out`, libjpeg allocates the buffer with malloc and enlarges it as rows arrive.
  // `out` and `outSize` describe the complete file only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

double scaleFromFileName(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
  if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
  return 1;
}

}  // namespace

// The pixels, shared by an image and its copies; a package picture keeps its
// file's bytes until they are first asked for.
struct Image::Store {
  // Makes the change from `encoded` to `pixels` happen once per store, even when copies of an
  // image are first read on different threads.
  std::once_flag decoded;
  ns::Data encoded;
  std::string source;
  std::vector<std::uint8_t> pixels;
};

Image::Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint8_t> pixels)
    : pixelWidth_(std::max(0, pixelWidth)),
      pixelHeight_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1),
      store_(std::make_shared<Store>()) {
  store_->pixels = std::move(pixels);
  // Cuts or pads the buffer with transparent bytes to exactly width * height * 4. Code that
  // indexes pixels by position depends on this size.
  store_->pixels.resize(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
}

// Shares an existing store instead of making one. The size given must be that of the store's
// picture, because pixels() measures the decoded result against it.
Image::Image(int pixelWidth, int pixelHeight, double scale, std::shared_ptr<Store> store)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale > 0 ? scale : 1), store_(std::move(store)) {}

// The returned reference points into the shared store and stays valid as long as some image holds
// that store.
const std::vector<std::uint8_t>& Image::pixels() const {
  Store& s = *store_;
  std::call_once(s.decoded, [&] {
    // Nothing is encoded when the image was built from pixels, which are then used as they are.
    if (s.encoded.empty()) return;
    s.pixels = pngPixels(s.encoded);
    const std::size_t size = static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4;
    // A failed decode returns an empty vector and lands here too. Filling the expected size keeps
    // readers within bounds.
    if (s.pixels.size() != size) {
      ns::Log("image: the picture of " + s.source + " does not decode; it shows as transparent");
      s.pixels.assign(size, 0);
    }
    // Swapping with a temporary releases the file's bytes at once, so the store does not keep both
    // forms in memory.
    ns::Data().swap(s.encoded);
  });
  return s.pixels;
}

// Reads the file and checks its header now, but leaves the rows for pixels() to decode. A file
// that is not a PNG, or whose header is refused, goes through imageWithContentsOfFile, which
// decodes a JPEG immediately or returns null.
ImagePtr Image::packagePicture(const std::string& path) {
  std::optional<ns::Data> data = ns::File::read(path);
  if (!data) return nullptr;
  int w = 0, h = 0;
  if (!isPNG(*data) || !pngSize(*data, w, h)) return imageWithContentsOfFile(path);
  auto store = std::make_shared<Store>();
  store->encoded = std::move(*data);
  store->source = path;
  ImagePtr image(new Image(w, h, scaleFromFileName(path), std::move(store)));
  image->name_ = path;
  return image;
}

// The leading bytes choose the decoder, so a JPEG named ".png" still loads. Other formats give
// null.
ImagePtr Image::imageWithData(const ns::Data& data, double scale) {
  if (isPNG(data)) return decodePNG(data, scale);
  if (isJPEG(data)) return decodeJPEG(data, scale);
  return nullptr;
}

ImagePtr Image::imageWithContentsOfOwnFile(const std::string& path, std::uint64_t limit) {
  ns::ErrorPtr error;
  std::optional<ns::Data> data = ns::File::readOwnFile(path, limit, &error);
  if (!data) {
    // A missing file gives null silently; other read failures are logged as well.
    if (!ns::File::isMissingFileError(error)) ns::Log("image: " + error->localizedDescription());
    return nullptr;
  }
  ImagePtr image = imageWithData(*data, scaleFromFileName(path));
  if (image) image->name_ = path;
  return image;
}

ImagePtr Image::imageWithContentsOfFile(const std::string& path) {
  std::optional<ns::Data> data = ns::File::read(path);
  if (!data) return nullptr;
  ImagePtr image = imageWithData(*data, scaleFromFileName(path));
  if (image) image->name_ = path;
  return image;
}

std::vector<std::string> Image::scaleAwareCandidates(const std::string& name, double screenScale) {
  std::string base = name;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  int order[3] = {2, 3, 1};
  if (screenScale >= 3) {
    order[0] = 3, order[1] = 2, order[2] = 1;
  } else if (screenScale < 2) {
    order[0] = 1, order[1] = 2, order[2] = 3;
  }
  std::vector<std::string> out;
  for (int s : order) out.push_back(base + "@" + std::to_string(s) + "x.png");
  out.push_back(base + ".png");
  return out;
}

namespace {

// The first candidate the resolver finds a file for, loaded; none: null.
template <typename Resolve, typename Load>
ImagePtr loadFirstCandidate(const std::string& name, double screenScale, Resolve&& resolve, Load&& load) {
  if (name.empty()) return nullptr;
  if (screenScale <= 0) screenScale = ns::DeviceSettings::current().screenScale;
  for (const auto& candidate : Image::scaleAwareCandidates(name, screenScale)) {
    // Candidates end in ".png", and the resolvers take the name without it, so four characters are
    // dropped.
    std::optional<std::string> path = resolve(candidate.substr(0, candidate.size() - 4));
    if (!path) continue;
    // The first file found decides the result: if it does not load, null is returned and the later
    // candidates are not tried.
    return load(*path);
  }
  return nullptr;
}

}  // namespace

ImagePtr Image::imageNamed(const std::string& name) {
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return nullptr;
  ImagePtr image = loadFirstCandidate(
      name, 0, [&](const std::string& stem) { return bundle->pathForResource_ofType(stem, "png"); }, packagePicture);
  // packagePicture has set the name to the file's path; this replaces it with the name the caller
  // asked for.
  if (image) image->name_ = name;
  return image;
}

ImagePtr Image::imageNamedInFolder(const std::string& name, const std::string& folder, double screenScale) {
  ImagePtr image = loadFirstCandidate(
      name, screenScale,
      [&](const std::string& stem) -> std::optional<std::string> {
        std::string path = folder + "/" + stem + ".png";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
        return path;
      },
      packagePicture);
  if (image) image->name_ = name;
  return image;
}

ImagePtr Image::imageWithColor(Color color, Size size, double scale) {
  if (scale <= 0) scale = 1;
  // Part of a pixel counts as a whole one, but the small subtraction keeps rounding error from
  // adding another: 30.0000000001 gives 30, not 31. An empty size still gives one pixel.
  int w = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
  int h = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
  auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  std::uint8_t a = channel(color.alpha());
  // Red at alpha 0.5 has alpha byte 128 and is stored as 128, 0, 0, 128.
  std::uint8_t rgba[4] = {premultiply(channel(color.red()), a), premultiply(channel(color.green()), a),
                          premultiply(channel(color.blue()), a), a};
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) std::copy(rgba, rgba + 4, px.begin() + static_cast<long>(i));
  return std::make_shared<Image>(w, h, scale, std::move(px));
}

// Coordinates are pixels, not points. Outside the picture the result is clear; inside it, the
// premultiplication is undone.
Color Image::colorAtPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color::clearColor();
  const std::uint8_t* p = pixels().data() + (static_cast<std::size_t>(y) * pixelWidth_ + x) * 4;
  std::uint8_t a = p[3];
  return {unpremultiply(p[0], a) / 255.0, unpremultiply(p[1], a) / 255.0, unpremultiply(p[2], a) / 255.0, a / 255.0};
}

// Judges the actual pixels, so a picture with an alpha channel that is opaque throughout gives
// false. It decodes a picture that is still encoded.
bool Image::hasAlpha() const {
  const auto& px = pixels();
  for (std::size_t i = 3; i < px.size(); i += 4) {
    if (px[i] != 255) return true;
  }
  return false;
}

// Carries over the name and rendering mode but not the cap insets or resizing mode; a caller that
// needs those copies them itself.
ImagePtr Image::copyWithPixels(int w, int h, double scale, std::vector<std::uint8_t> pixels) const {
  auto out = std::make_shared<Image>(w, h, scale, std::move(pixels));
  out->name_ = name_;
  out->renderingMode_ = renderingMode_;
  return out;
}

ImagePtr Image::scaledToSize(Size size, double scale) const {
  if (scale <= 0) scale = scale_;
  if (size.width <= 0 || size.height <= 0) return nullptr;
  GraphicsContext ctx(size, false, scale);
  // Shares the pixels but not this image's rendering mode or cap insets. drawImage keeps the caps
  // of a resizable image, which would prevent an even scaling.
  Image plain(pixelWidth_, pixelHeight_, scale_, store_);
  ctx.drawImage(plain, {{0, 0}, size});
  ImagePtr drawn = ctx.makeImage();
  return copyWithPixels(drawn->pixelWidth(), drawn->pixelHeight(), scale, drawn->pixels());
}

ImagePtr Image::croppedToRect(Rect rect) const {
  // Edges are rounded outwards to whole pixels and limited to the picture. At scale 2, x from 1.3
  // to 4.2 covers pixels 2.6 to 8.4, so columns 2 up to but not including 9 are taken. A rect that
  // misses the picture gives null.
  int x0 = static_cast<int>(std::floor(std::max(0.0, rect.minX()) * scale_ + 1e-9));
  int y0 = static_cast<int>(std::floor(std::max(0.0, rect.minY()) * scale_ + 1e-9));
  int x1 = static_cast<int>(std::ceil(std::min(rect.maxX() * scale_, double(pixelWidth_)) - 1e-9));
  int y1 = static_cast<int>(std::ceil(std::min(rect.maxY() * scale_, double(pixelHeight_)) - 1e-9));
  if (x1 <= x0 || y1 <= y0) return nullptr;
  int w = x1 - x0, h = y1 - y0;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  const auto& own = pixels();
  for (int y = 0; y < h; ++y) {
    auto src = own.begin() + static_cast<long>((static_cast<std::size_t>(y0 + y) * pixelWidth_ + x0) * 4);
    std::copy(src, src + w * 4, px.begin() + static_cast<long>(static_cast<std::size_t>(y) * w * 4));
  }
  return copyWithPixels(w, h, scale_, std::move(px));
}

ImagePtr Image::centerCroppedToSize(Size size) const {
  if (size.width <= 0 || size.height <= 0 || pixelWidth_ == 0 || pixelHeight_ == 0) return nullptr;
  Size own = this->size();
  double ratio = size.width / size.height;
  // Takes the largest centred part with the target's proportions. For a 200 by 100 image and a 50
  // by 50 target the ratio is 1, so the part is 100 by 100 starting at x 50, which is then scaled
  // down.
  Size part = own.width / own.height > ratio ? Size{own.height * ratio, own.height} : Size{own.width, own.width / ratio};
  ImagePtr cropped = croppedToRect({{(own.width - part.width) / 2, (own.height - part.height) / 2}, part});
  return cropped ? cropped->scaledToSize(size) : nullptr;
}

ns::Data Image::JPEGRepresentation(double quality) const {
  if (pixelWidth_ == 0 || pixelHeight_ == 0) return {};
  // NaN is replaced first because clamping does not remove it; it counts as full quality. 0.8
  // becomes 80, and 0 is raised to 1 in the encoder call.
  int q = static_cast<int>(std::lround(std::clamp(std::isnan(quality) ? 1.0 : quality, 0.0, 1.0) * 100));
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 3);
  // Premultiplied colour without its alpha is the picture over black.
  const auto& px = pixels();
  for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
    rgb[j] = px[i];
    rgb[j + 1] = px[i + 1];
    rgb[j + 2] = px[i + 2];
  }
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  bool ok = encodeJPEGInto(rgb, pixelWidth_, pixelHeight_, std::max(1, q), out, outSize);
  ns::Data data;
  if (ok && out) data.assign(out, out + outSize);
  std::free(out);
  return data;
}

ns::Data Image::PNGRepresentation() const {
  if (pixelWidth_ == 0 || pixelHeight_ == 0) return {};
  // An opaque picture is written as it is; only transparency needs a copy.
  std::vector<std::uint8_t> straight;
  if (hasAlpha()) {
    // PNG stores straight colours, so the premultiplication is undone in a copy; the shared pixels
    // must stay as they are.
    straight = pixels();
    for (std::size_t i = 0; i < straight.size(); i += 4) {
      std::uint8_t a = straight[i + 3];
      if (a == 255) continue;
      straight[i] = unpremultiply(straight[i], a);
      straight[i + 1] = unpremultiply(straight[i + 1], a);
      straight[i + 2] = unpremultiply(straight[i + 2], a);
    }
  }
  const std::uint8_t* rows = straight.empty() ? pixels().data() : straight.data();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixelWidth_);
  image.height = static_cast<png_uint_32>(pixelHeight_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes into a buffer
  // of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows, 0, nullptr)) return {};
  ns::Data data(size);
  if (!png_image_write_to_memory(&image, data.data(), &size, 0, rows, 0, nullptr)) return {};
  data.resize(size);
  return data;
}

bool Image::writePNGToFile(const std::string& path) const {
  ns::Data data = PNGRepresentation();
  // Without this, an image that cannot be encoded would replace the file with an empty one.
  if (data.empty()) return false;
  return ns::File::writeAtomically(path, ns::File::Bytes(data.data(), data.size()));
}

ImagePtr Image::imageWithRenderingMode(ImageRenderingMode mode) const {
  auto out = std::make_shared<Image>(*this);
  out->renderingMode_ = mode;
  return out;
}

ImagePtr Image::imageTintedWithColor(Color color) const {
  auto channel = [](double v) { return std::clamp(v, 0.0, 1.0); };
  double r = channel(color.red()), g = channel(color.green()), b = channel(color.blue()), ca = channel(color.alpha());
  const auto& own = pixels();
  std::vector<std::uint8_t> px(own.size());
  for (std::size_t i = 0; i < px.size(); i += 4) {
    // Only the shape's alpha is used; its own colours are dropped. Alpha 128 tinted with red at
    // alpha 0.5 gives 64, 0, 0, 64.
    double a = own[i + 3] / 255.0 * ca;
    px[i] = static_cast<std::uint8_t>(std::lround(r * a * 255));
    px[i + 1] = static_cast<std::uint8_t>(std::lround(g * a * 255));
    px[i + 2] = static_cast<std::uint8_t>(std::lround(b * a * 255));
    px[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
  }
  auto out = copyWithPixels(pixelWidth_, pixelHeight_, scale_, std::move(px));
  // The colour is now part of the pixels, so the result must not be treated as a template and
  // tinted again.
  out->renderingMode_ = ImageRenderingMode::AlwaysOriginal;
  out->capInsets_ = capInsets_;
  out->resizingMode_ = resizingMode_;
  out->resizable_ = resizable_;
  return out;
}

ImagePtr Image::resizableImageWithCapInsets(EdgeInsets insets, ImageResizingMode mode) const {
  auto out = std::make_shared<Image>(*this);
  Size own = size();
  // Caps that meet or cross leave nothing to stretch; keep them inside the image.
  insets.left = std::clamp(insets.left, 0.0, own.width);
  // The left cap is settled first and the right one gets what remains: in a 20 point wide image,
  // 15 and 10 become 15 and 5. Top and bottom work the same way.
  insets.right = std::clamp(insets.right, 0.0, own.width - insets.left);
  insets.top = std::clamp(insets.top, 0.0, own.height);
  insets.bottom = std::clamp(insets.bottom, 0.0, own.height - insets.top);
  out->capInsets_ = insets;
  out->resizingMode_ = mode;
  out->resizable_ = true;
  return out;
}

ImagePtr Image::stretchableImageWithLeftCapWidth_topCapHeight(int leftCapWidth, int topCapHeight) const {
  // The old form: the stretched middle is one point wide and high.
  Size own = size();
  // A 21 point wide image with a left cap of 10 gets a right cap of 10, leaving one point to
  // stretch. A cap of 0 sets the opposite one to 0 as well, so that whole direction stretches. A
  // cap beyond the image makes this negative, which is raised to 0 below.
  double right = leftCapWidth > 0 ? own.width - leftCapWidth - 1 : 0;
  double bottom = topCapHeight > 0 ? own.height - topCapHeight - 1 : 0;
  return resizableImageWithCapInsets({double(topCapHeight), double(leftCapWidth), std::max(0.0, bottom),
                                      std::max(0.0, right)},
                                     ImageResizingMode::Stretch);
}

}  // namespace ui
