/*
 * Opens a PDF through a reader module loaded at run time and hands out its page count, sizes, text
 * and pictures. The module is looked for once per process, and the resulting function table or
 * failure text is shared by later opens. Opening first takes hold of the file, then has the table
 * open it, and gives the document to an Impl that closes it when destroyed. The page methods go
 * through that same table and document, so both must outlive the calls. Text from the reader is
 * copied, then handed back to it.
 */
#include "platform/quicklook/PdfPages.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/quicklook/pdfreader/PdfReader.h"

namespace ql {

namespace {

// Pictures beyond this many pixels are not drawn: a page of absurd size
// must not exhaust memory.
constexpr double kMaxPixels = 64.0 * 1024 * 1024;
constexpr const char* kReaderFile = "libcorvane-pdf-reader.so";

// The test is written as a negation so that NaN, which fails every comparison, also falls back to
// 612 by 792. Callers can therefore divide by either side without meeting zero.
ui::Size usable(double w, double h) {
  if (!(w >= 1 && h >= 1 && w < 1e6 && h < 1e6)) return {612, 792};
  return {w, h};
}

// Where the reader may lie: beside the program as a package lays it out,
// then where this build made it.
std::vector<std::string> readerPlaces() {
  std::vector<std::string> places;
  std::error_code ec;
  // For a program at /opt/x/bin/p this yields /opt/x/bin/lib first, then /opt/x/lib. If the link
  // cannot be read, both are left out.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    places.push_back((program.parent_path() / "lib" / kReaderFile).string());
    places.push_back((program.parent_path().parent_path() / "lib" / kReaderFile).string());
  }
#ifdef CORVANE_PDF_READER_BUILT
  places.push_back(CORVANE_PDF_READER_BUILT);
#endif
  return places;
}

struct LoadedReader {
  const CorvanePdfReader* table = nullptr;
  std::string failure;
};

// Loaded once, when a PDF is first read, and kept to the process's end.
const LoadedReader& reader() {
  static LoadedReader loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    // Holds the reason from the last place that had a file; places without one leave it unchanged.
    std::string why = "no " + std::string(kReaderFile);
    for (const std::string& place : readerPlaces()) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(place, ec)) continue;
      // RTLD_NOW makes an unresolved symbol fail here, where the next place can still be tried,
      // and not in the middle of a later call.
      void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        const char* error = dlerror();
        why = error ? error : "it cannot be loaded";
        continue;
      }
      auto entry = reinterpret_cast<CorvanePdfReaderEntry>(dlsym(module, CORVANE_PDF_READER_ENTRY));
      const CorvanePdfReader* table = entry ? entry() : nullptr;
      // The version is compared before any function in the table is called, since another version
      // may lay the table out differently.
      if (table && table->version == CORVANE_PDF_READER_VERSION) {
        loaded.table = table;
        return;
      }
      why = place + " is another version";
    }
    loaded.failure = "the PDF reader cannot be loaded: " + why;
    ns::Log(loaded.failure);
  });
  return loaded;
}

}  // namespace

struct PdfPages::Impl {
  const CorvanePdfReader* reader = nullptr;
  void* document = nullptr;
  ~Impl() {
    if (document) reader->close(document);
  }
};

PdfPages::PdfPages(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfPages::~PdfPages() = default;

std::shared_ptr<PdfPages> PdfPages::open(const std::string& path, std::string* error) {
  const LoadedReader& loaded = reader();
  if (!loaded.table) {
    if (error) *error = loaded.failure;
    return nullptr;
  }
  // The reader opens the file held by its name: never a link or a pipe in
  // its place.
  ns::ErrorPtr unreadable;
  const ns::HeldFile held(path, &unreadable);
  if (!held.ok()) {
    if (error) *error = unreadable->localizedDescription();
    return nullptr;
  }
  char* failure = nullptr;
  void* document = loaded.table->open(held.name().c_str(), &failure);
  if (!document) {
    if (error) *error = failure ? failure : "not a PDF";
    // The text is copied into error before it is released. The call is made even when failure is
    // null, so releaseText has to accept null.
    loaded.table->releaseText(failure);
    return nullptr;
  }
  // Impl takes the document before the page count is checked, so the early return below still
  // closes it.
  auto impl = std::make_unique<Impl>();
  impl->reader = loaded.table;
  impl->document = document;
  if (loaded.table->pageCount(document) <= 0) {
    if (error) *error = "the PDF has no pages";
    return nullptr;
  }
  return std::shared_ptr<PdfPages>(new PdfPages(std::move(impl)));
}

int PdfPages::count() const { return impl_->reader->pageCount(impl_->document); }

ui::Size PdfPages::pageSize(int index) const {
  double w = 0, h = 0;
  if (!impl_->reader->pageSize(impl_->document, index, &w, &h)) return usable(0, 0);
  return usable(w, h);
}

std::string PdfPages::text(int index) const {
  char* text = impl_->reader->pageText(impl_->document, index);
  std::string out = text ? text : "";
  impl_->reader->releaseText(text);
  return out;
}

ui::ImagePtr PdfPages::picture(int index, double width, double scale) const {
  double pw = 0, ph = 0;
  if (!impl_->reader->pageSize(impl_->document, index, &pw, &ph) || !(width > 0) || !(scale > 0)) return nullptr;
  const ui::Size size = usable(pw, ph);
  const double height = width * size.height / size.width;
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  // Multiplied as doubles, since two large ints could overflow. The limit is 67,108,864 pixels, or
  // 256 MiB at four bytes each.
  if (static_cast<double>(pixelWidth) * pixelHeight > kMaxPixels) return nullptr;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
  // The scales come from the rounded pixel sizes, so the page fills the buffer exactly. A 612 by
  // 792 page at width 300 and scale 2 becomes 600 by 776 pixels, with factors near 0.980 on both
  // axes.
  if (!impl_->reader->drawPage(impl_->document, index, pixelWidth, pixelHeight, pixelWidth / size.width,
                               pixelHeight / size.height, pixels.data()))
    return nullptr;
  return std::make_shared<ui::Image>(pixelWidth, pixelHeight, scale, std::move(pixels));
}

}  // namespace ql
