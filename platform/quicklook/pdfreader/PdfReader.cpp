#include "platform/quicklook/pdfreader/PdfReader.h"

#include <cairo.h>
#include <poppler.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

char* copied(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  char* out = static_cast<char*>(std::malloc(size));
  if (out) std::memcpy(out, text, size);
  return out;
}

PopplerPage* pageOf(void* document, int index) {
  auto* doc = static_cast<PopplerDocument*>(document);
  if (index < 0 || index >= poppler_document_get_n_pages(doc)) return nullptr;
  return poppler_document_get_page(doc, index);
}

void* openDocument(const char* path, char** error) {
  GError* failure = nullptr;
  gchar* uri = g_filename_to_uri(path, nullptr, &failure);
  PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, &failure) : nullptr;
  g_free(uri);
  if (!document && error) *error = copied(failure && failure->message ? failure->message : "not a PDF");
  if (failure) g_error_free(failure);
  return document;
}

void closeDocument(void* document) {
  if (document) g_object_unref(static_cast<PopplerDocument*>(document));
}

int pageCount(void* document) { return poppler_document_get_n_pages(static_cast<PopplerDocument*>(document)); }

int pageSize(void* document, int index, double* width, double* height) {
  PopplerPage* page = pageOf(document, index);
  if (!page) return 0;
  poppler_page_get_size(page, width, height);
  g_object_unref(page);
  return 1;
}

char* pageText(void* document, int index) {
  PopplerPage* page = pageOf(document, index);
  if (!page) return nullptr;
  gchar* text = poppler_page_get_text(page);
  char* out = text ? copied(text) : nullptr;
  g_free(text);
  g_object_unref(page);
  return out;
}

int drawPage(void* document, int index, int pixelWidth, int pixelHeight, double scaleX, double scaleY,
             unsigned char* rgba) {
  PopplerPage* page = pageOf(document, index);
  if (!page) return 0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scaleX, scaleY);
  poppler_page_render(page, cr);
  cairo_destroy(cr);
  g_object_unref(page);
  cairo_surface_flush(surface);
  const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (drawn) {
    // Cairo keeps premultiplied ARGB in native words; the caller wants R G B A bytes.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      unsigned char* out = rgba + static_cast<std::size_t>(y) * pixelWidth * 4;
      for (int x = 0; x < pixelWidth; ++x) {
        const std::uint32_t p = row[x];
        out[x * 4 + 0] = static_cast<unsigned char>(p >> 16);
        out[x * 4 + 1] = static_cast<unsigned char>(p >> 8);
        out[x * 4 + 2] = static_cast<unsigned char>(p);
        out[x * 4 + 3] = static_cast<unsigned char>(p >> 24);
      }
    }
  }
  cairo_surface_destroy(surface);
  return drawn ? 1 : 0;
}

void releaseText(char* text) { std::free(text); }

const CorvanePdfReader kReader = {CORVANE_PDF_READER_VERSION, openDocument, closeDocument, pageCount,
                                  pageSize, pageText, drawPage, releaseText};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CorvanePdfReader* corvane_pdf_reader(void) { return &kReader; }
