#include "platform/quicklook/PdfPages.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ql {

namespace {

// Pictures beyond this many pixels are not drawn: a page of absurd size
// must not exhaust memory.
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

ui::Size usable(double w, double h) {
  if (!(w >= 1 && h >= 1 && w < 1e6 && h < 1e6)) return {612, 792};
  return {w, h};
}

}  // namespace

struct PdfPages::Impl {
  PopplerDocument* document = nullptr;
  ~Impl() {
    if (document) g_object_unref(document);
  }
  PopplerPage* page(int index) const {
    if (index < 0 || index >= poppler_document_get_n_pages(document)) return nullptr;
    return poppler_document_get_page(document, index);
  }
};

PdfPages::PdfPages(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfPages::~PdfPages() = default;

std::shared_ptr<PdfPages> PdfPages::open(const std::string& path, std::string* error) {
  GError* failure = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &failure);
  PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, &failure) : nullptr;
  g_free(uri);
  if (!document) {
    if (error) *error = failure && failure->message ? failure->message : "not a PDF";
    if (failure) g_error_free(failure);
    return nullptr;
  }
  if (failure) g_error_free(failure);
  auto impl = std::make_unique<Impl>();
  impl->document = document;
  if (poppler_document_get_n_pages(document) <= 0) {
    if (error) *error = "the PDF has no pages";
    return nullptr;
  }
  return std::shared_ptr<PdfPages>(new PdfPages(std::move(impl)));
}

int PdfPages::count() const { return poppler_document_get_n_pages(impl_->document); }

ui::Size PdfPages::pageSize(int index) const {
  PopplerPage* page = impl_->page(index);
  if (!page) return usable(0, 0);
  double w = 0, h = 0;
  poppler_page_get_size(page, &w, &h);
  g_object_unref(page);
  return usable(w, h);
}

std::string PdfPages::text(int index) const {
  PopplerPage* page = impl_->page(index);
  if (!page) return {};
  gchar* text = poppler_page_get_text(page);
  std::string out = text ? text : "";
  g_free(text);
  g_object_unref(page);
  return out;
}

ui::ImagePtr PdfPages::picture(int index, double width, double scale) const {
  PopplerPage* page = impl_->page(index);
  if (!page || !(width > 0) || !(scale > 0)) {
    if (page) g_object_unref(page);
    return nullptr;
  }
  double pw = 0, ph = 0;
  poppler_page_get_size(page, &pw, &ph);
  const ui::Size size = usable(pw, ph);
  const double height = width * size.height / size.width;
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  if (static_cast<double>(pixelWidth) * pixelHeight > kMaxPixels) {
    g_object_unref(page);
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, pixelWidth / size.width, pixelHeight / size.height);
  poppler_page_render(page, cr);
  cairo_destroy(cr);
  g_object_unref(page);
  cairo_surface_flush(surface);
  ui::ImagePtr image;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // Cairo keeps premultiplied ARGB in native words; images keep R G B A bytes.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
    for (int y = 0; y < pixelHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * pixelWidth * 4;
      for (int x = 0; x < pixelWidth; ++x) {
        const std::uint32_t p = row[x];
        out[x * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
        out[x * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        out[x * 4 + 2] = static_cast<std::uint8_t>(p);
        out[x * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
      }
    }
    image = std::make_shared<ui::Image>(pixelWidth, pixelHeight, scale, std::move(pixels));
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace ql
