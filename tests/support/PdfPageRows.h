// PDFs of pictures held in every way a page holds them, lying wherever in
// the file, and of forms that name themselves; hostile ones, whose forms and
// patterns fan out past what a page may cost, whose pictures are many, large
// or not where the file's table tells: each read whole or in ranges must draw
// every page as poppler draws it, or as poppler draws a page it looks like,
// and say what it left out (PreviewKinds.h checks that). All past a page's
// first answer (1 MiB), so that a reader in ranges reads them in ranges.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/OfficeDocuments.h"

namespace corvane::test {

struct PdfPageRow {
  std::string name;
  std::function<std::string()> bytes;  // the document (made when asked)
  std::string document = {};           // or one the build made (TestDocuments.h)
  bool keptCopy = false;               // shown as an office document's kept copy
  // A document whose pages look as this one's do, drawn by poppler in its
  // place (where poppler would take too long over this one's).
  std::function<std::string()> looksLike = {};
  // What the pages say they left out (pagenotes).
  std::vector<std::string> notes = {};
};

// What a page of the preview says it could not draw, in English.
namespace pagenotes {
inline const std::string kPictureTooLarge = "A picture on this page is too large to show";
inline const std::string kPartNotShown = "This page holds more than can be drawn; part of it is not shown";
inline const std::string kPictureUnread = "A picture on this page cannot be read from the file";
}  // namespace pagenotes

namespace pdfrows {

inline std::string ref(int number) { return std::to_string(number) + " 0 R"; }

// A book of pages: the catalog, the page tree and a face first, then what
// is added, in the order it is added (and so lies in the file).
struct Book {
  PdfObjects objects;
  int catalog = objects.reserve(), tree = objects.reserve();
  int font = objects.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::vector<int> pages;

  // A page of `content` (its title "Page N" is added over it), its resources
  // the dictionary (or reference) given; at `number` when it was reserved.
  void page(const std::string& content, const std::string& resources, int number = 0) {
    const std::string title = " BT /F1 24 Tf 40 750 Td (Page " + std::to_string(pages.size() + 1) + ") Tj ET";
    const int contents = objects.add(PdfObjects::stream("", content + title));
    const std::string page = "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 612 792] /Resources " + resources +
                             " /Contents " + ref(contents) + " >>";
    if (number) objects.set(number, page);
    else number = objects.add(page);
    pages.push_back(number);
  }
  std::string fonts() const { return "/Font << /F1 " + ref(font) + " >>"; }
  std::string bytes() {
    std::string kids;
    for (int n : pages) kids += ref(n) + " ";
    objects.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " >>");
    objects.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    return objects.bytes();
  }
};

// A picture's dictionary entries.
inline std::string picture(int width, int height, const std::string& colours, const std::string& more = "") {
  return "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
         " /ColorSpace /" + colours + " /BitsPerComponent 8 " + more;
}
// Draws the picture `name` over most of the page.
inline std::string drawn(const std::string& name) { return "q 532 0 0 600 40 100 cm /" + name + " Do Q"; }

inline PictureSamples rgb(int side, int r, int g, int b, int noise = 40) { return {side, side, 3, {r, g, b}, noise}; }

constexpr std::size_t kMiB = std::size_t(1) << 20;

// One page a picture: each its own object, the pictures before the pages or
// after them, with `before` bytes of other objects ahead of the first of
// them and `between` bytes between each two.
inline std::string onePictureAPage(const std::vector<std::pair<std::string, std::string>>& pictures,
                                   bool picturesFirst, std::size_t before, std::size_t between) {
  Book book;
  std::vector<int> pageNumbers;
  if (!picturesFirst)
    for (std::size_t i = 0; i < pictures.size(); ++i) pageNumbers.push_back(book.objects.reserve());
  if (before) book.objects.add(PdfObjects::unused(before));
  std::vector<int> numbers;
  for (const auto& [entries, bytes] : pictures) {
    if (between && !numbers.empty()) book.objects.add(PdfObjects::unused(between));
    numbers.push_back(book.objects.add(PdfObjects::stream(entries, bytes)));
  }
  if (picturesFirst) book.objects.add(PdfObjects::unused(5 * kMiB));
  for (std::size_t i = 0; i < pictures.size(); ++i)
    book.page(drawn("Im1"), "<< " + book.fonts() + " /XObject << /Im1 " + ref(numbers[i]) + " >> >>",
              picturesFirst ? 0 : pageNumbers[i]);
  return book.bytes();
}

inline const std::string kFormEntries = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] ";

// In `book`, `depth` forms, each drawing the next `fan` times and none
// itself, the last drawing `leaf` `fan` times (its resources besides the
// face: `leafResources`): fan^depth times in all, from a few KB. Answers the
// first form's number.
inline int drawFanningForms(Book& book, int fan, int depth, const std::string& leaf,
                            const std::string& leafResources = "") {
  std::vector<int> forms;
  for (int i = 0; i < depth; ++i) forms.push_back(book.objects.reserve());
  for (int i = 0; i < depth; ++i) {
    const bool last = i + 1 == depth;
    std::string content;
    for (int k = 0; k < fan; ++k) content += last ? leaf + "\n" : "/F Do\n";
    book.objects.set(forms[i], PdfObjects::stream(kFormEntries + "/Resources << " + book.fonts() + " " +
                                                      (last ? leafResources : "/XObject << /F " + ref(forms[i + 1]) + " >>") +
                                                      " >>",
                                                  content));
  }
  return forms[0];
}

// One page drawing the first of drawFanningForms's forms; `before` bytes
// of other objects lie ahead of them.
inline std::string fanningForms(int fan, int depth, const std::string& leaf, std::size_t before = 0,
                                const std::string& leafResources = "") {
  Book book;
  const int page = book.objects.reserve();
  if (before) book.objects.add(PdfObjects::unused(before));
  const int first = drawFanningForms(book, fan, depth, leaf, leafResources);
  book.page("/F Do", "<< " + book.fonts() + " /XObject << /F " + ref(first) + " >> >>", page);
  return book.bytes();
}

// The square every leaf of fanningForms fills, over and over: drawn in part
// or whole, the page looks the same.
inline const std::string kFilledSquare = "0.1 0.5 0.2 rg 100 200 412 400 re f";

// One page of `count` pictures (JPEG, each its own object) in a grid of
// `columns` over most of the page, each `width` by `height` pixels of one
// colour, the colours turning from picture to picture.
inline std::string pageOfPictures(int count, int width, int height, int columns, std::size_t before = 0) {
  Book book;
  const int page = book.objects.reserve();
  if (before) book.objects.add(PdfObjects::unused(before));
  const int rows = (count + columns - 1) / columns;
  const double cellWidth = 532.0 / columns, cellHeight = 600.0 / rows;
  std::string content, names;
  for (int i = 0; i < count; ++i) {
    const PictureSamples samples{width, height, 3, {40 + (i * 37) % 180, 200 - (i * 53) % 160, 60 + (i * 71) % 150}, 0};
    const int shown = book.objects.add(PdfObjects::stream(picture(width, height, "DeviceRGB", "/Filter /DCTDecode"),
                                                          jpegOf(samples, 80)));
    names += " /P" + std::to_string(i) + " " + ref(shown);
    char place[96];
    std::snprintf(place, sizeof place, "q %.3f 0 0 %.3f %.3f %.3f cm /P%d Do Q\n", cellWidth, cellHeight,
                  40 + cellWidth * (i % columns), 700 - cellHeight * (i / columns + 1), i);
    content += place;
  }
  book.page(content, "<< " + book.fonts() + " /XObject <<" + names + " >> >>", page);
  return book.bytes();
}

// One page filled by a scanned picture: `width` by `height` pixels of grey
// paper, as a JPEG, with a dark band across it.
inline std::string scannedPage(int width, int height, std::size_t before = 0) {
  Book book;
  const int page = book.objects.reserve();
  if (before) book.objects.add(PdfObjects::unused(before));
  const int scan = book.objects.add(PdfObjects::stream(picture(width, height, "DeviceGray", "/Filter /DCTDecode"),
                                                       jpegOf({width, height, 1, {225}, 0}, 80)));
  book.page("q 612 0 0 792 0 0 cm /Scan Do Q 0.2 g 60 380 492 60 re f",
            "<< " + book.fonts() + " /XObject << /Scan " + ref(scan) + " >> >>", page);
  return book.bytes();
}

// One page filled by a scanned picture of 1 bit a pixel, `width` by
// `height`, its samples as they are (no filter): lines of dark marks on
// white, as a page of text.
inline std::string scannedBilevelPage(int width, int height, std::size_t before = 0) {
  Book book;
  const int page = book.objects.reserve();
  if (before) book.objects.add(PdfObjects::unused(before));
  const int rowBytes = (width + 7) / 8;
  std::string samples(static_cast<std::size_t>(rowBytes) * height, '\xff');
  for (int y = 0; y < height; ++y)
    if ((y / 60) % 3 == 1)
      for (int x = width / 10; x < width * 9 / 10; ++x)
        if ((x / 25) % 4 != 3) samples[static_cast<std::size_t>(y) * rowBytes + x / 8] &= static_cast<char>(~(0x80 >> (x % 8)));
  const int scan = book.objects.add(PdfObjects::stream(
      "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
          " /ColorSpace /DeviceGray /BitsPerComponent 1",
      samples));
  book.page("q 612 0 0 792 0 0 cm /Scan Do Q", "<< " + book.fonts() + " /XObject << /Scan " + ref(scan) + " >> >>", page);
  return book.bytes();
}

// A tiling pattern of squares painted over most of the page, by
// drawFanningForms's forms fan^depth times; with `depth` 0, by the page
// once.
inline std::string fanningPatterns(int fan, int depth, std::size_t before = 0) {
  Book book;
  const int page = book.objects.reserve();
  if (before) book.objects.add(PdfObjects::unused(before));
  const int pattern = book.objects.add(PdfObjects::stream(
      "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 40 40] /XStep 40 /YStep 40 /Resources << >>",
      "0.6 0.2 0.3 rg 0 0 20 20 re f 20 20 20 20 re f"));
  const std::string painted = "/Pattern cs /P0 scn 60 150 492 500 re f";
  const std::string patterns = "/Pattern << /P0 " + ref(pattern) + " >>";
  if (depth == 0) book.page(painted, "<< " + book.fonts() + " " + patterns + " >>", page);
  else
    book.page("/F Do", "<< " + book.fonts() + " /XObject << /F " + ref(drawFanningForms(book, fan, depth, painted, patterns)) +
                           " >> >>",
              page);
  return book.bytes();
}

// One page drawing `content` once, as the fanning documents look.
inline std::string drawnOnce(const std::string& content) {
  Book book;
  book.page(content, "<< " + book.fonts() + " >>");
  return book.bytes();
}

// One page of a picture whose place the cross-reference table tells `by`
// bytes off; with `elsewhere`, the object the page names there is no
// picture (the picture lies in the file unnamed).
inline std::string misplacedPicture(long by, bool elsewhere = false) {
  Book book;
  const int page = book.objects.reserve();
  book.objects.add(PdfObjects::unused(5 * kMiB));
  const int shown = book.objects.add(PdfObjects::stream(picture(600, 600, "DeviceRGB", "/Filter /DCTDecode"),
                                                        jpegOf(rgb(600, 60, 120, 200, 40))));
  const int named = elsewhere ? book.objects.reserve() : shown;
  book.objects.misplace(named, by);
  book.page(drawn("Im1"), "<< " + book.fonts() + " /XObject << /Im1 " + ref(named) + " >> >>", page);
  return book.bytes();
}

}  // namespace pdfrows

inline std::vector<PdfPageRow> pdfPageRows() {
  using namespace pdfrows;
  std::vector<PdfPageRow> rows;
  rows.push_back({"pictures-at-the-start.pdf", [] {
                    return onePictureAPage({{picture(600, 600, "DeviceRGB"), samplesOf(rgb(600, 200, 40, 40))},
                                            {picture(600, 600, "DeviceRGB"), samplesOf(rgb(600, 40, 160, 60))},
                                            {picture(600, 600, "DeviceRGB"), samplesOf(rgb(600, 40, 60, 200))}},
                                           true, 0, 0);
                  }});
  rows.push_back({"pictures-at-the-end.pdf", [] {
                    return onePictureAPage(
                        {{picture(800, 800, "DeviceRGB", "/Filter /DCTDecode"), jpegOf(rgb(800, 200, 40, 40, 70))},
                         {picture(800, 800, "DeviceRGB", "/Filter /DCTDecode"), jpegOf(rgb(800, 40, 160, 60, 70))},
                         {picture(800, 800, "DeviceGray", "/Filter /DCTDecode"),
                          jpegOf({800, 800, 1, {90}, 70})}},
                        false, 5 * kMiB, kMiB);
                  }});
  rows.push_back({"pictures-behind-20-mib.pdf", [] {
                    return onePictureAPage(
                        {{picture(800, 800, "DeviceRGB", "/Filter /DCTDecode"), jpegOf(rgb(800, 60, 60, 200, 70))},
                         {picture(500, 500, "DeviceRGB"), samplesOf(rgb(500, 200, 160, 40))}},
                        false, 20 * kMiB, 0);
                  }});
  rows.push_back({"jpeg-2000.pdf", [] {
                    return onePictureAPage(
                        {{picture(600, 600, "DeviceRGB", "/Filter /JPXDecode"), jpeg2000Of(rgb(600, 40, 150, 150, 60))},
                         {picture(600, 600, "DeviceGray", "/Filter /JPXDecode"), jpeg2000Of({600, 600, 1, {70}, 60})}},
                        false, 5 * kMiB, kMiB);
                  }});
  rows.push_back({"cmyk.pdf", [] {
                    const PictureSamples cmyk{700, 700, 4, {10, 200, 200, 10}, 40};
                    return onePictureAPage({{picture(700, 700, "DeviceCMYK", "/Filter /DCTDecode"), jpegOf(cmyk)},
                                            {picture(700, 700, "DeviceCMYK"), samplesOf({700, 700, 4, {200, 20, 200, 10}, 30})}},
                                           false, 5 * kMiB, kMiB);
                  }});
  rows.push_back({"masked.pdf", [] {
                    Book book;
                    const int first = book.objects.reserve(), second = book.objects.reserve();
                    book.objects.add(PdfObjects::unused(5 * kMiB));
                    // A soft mask: the left half shows the picture, the right
                    // half the page.
                    std::string half(600 * 600, '\0');
                    for (std::size_t i = 0; i < half.size(); ++i) half[i] = (i % 600) < 300 ? '\xff' : '\0';
                    const int mask = book.objects.add(PdfObjects::stream(picture(600, 600, "DeviceGray"), half));
                    const int softMasked = book.objects.add(PdfObjects::stream(
                        picture(600, 600, "DeviceRGB", "/Filter /DCTDecode /SMask " + ref(mask)),
                        jpegOf(rgb(600, 200, 40, 160, 60))));
                    // A stencil: its set bits painted in the fill colour.
                    std::string stripes(75 * 600, '\0');
                    for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i / 75 / 50) % 2 ? '\xff' : '\0';
                    const int stencil = book.objects.add(PdfObjects::stream(
                        "/Type /XObject /Subtype /Image /Width 600 /Height 600 /ImageMask true /BitsPerComponent 1",
                        stripes));
                    // A colour-key mask: its black samples show the page.
                    PictureSamples keyed = rgb(400, 40, 120, 40, 0);
                    std::string keyedBytes = samplesOf(keyed);
                    for (std::size_t i = 0; i < keyedBytes.size() / 2; ++i) keyedBytes[i] = '\0';
                    const int colourKeyed = book.objects.add(
                        PdfObjects::stream(picture(400, 400, "DeviceRGB", "/Mask [0 0 0 0 0 0]"), keyedBytes));
                    book.page(drawn("Im1"), "<< " + book.fonts() + " /XObject << /Im1 " + ref(softMasked) + " >> >>",
                              first);
                    book.page("0.1 0.3 0.8 rg q 532 0 0 300 40 400 cm /St Do Q q 532 0 0 280 40 100 cm /Ck Do Q",
                              "<< " + book.fonts() + " /XObject << /St " + ref(stencil) + " /Ck " + ref(colourKeyed) +
                                  " >> >>",
                              second);
                    return book.bytes();
                  }});
  rows.push_back({"inline.pdf", [] {
                    Book book;
                    const std::string raw = samplesOf(rgb(48, 30, 120, 200, 0));
                    const std::string jpeg = jpegOf(rgb(48, 200, 120, 30, 0));
                    book.page("q 532 0 0 280 40 420 cm BI /W 48 /H 48 /CS /RGB /BPC 8 ID\n" + raw +
                                  "\nEI Q q 532 0 0 280 40 100 cm BI /W 48 /H 48 /CS /RGB /BPC 8 /F /DCT ID\n" + jpeg +
                                  "\nEI Q",
                              "<< " + book.fonts() + " >>");
                    book.objects.add(PdfObjects::unused(5 * kMiB));
                    return book.bytes();
                  }});
  rows.push_back({"forms-in-a-cycle.pdf", [] {
                    // The page draws form A; A draws a picture and form B; B
                    // draws another picture and form A again.
                    Book book;
                    const int page = book.objects.reserve();
                    book.objects.add(PdfObjects::unused(5 * kMiB));
                    const int a = book.objects.reserve(), b = book.objects.reserve();
                    const int top = book.objects.add(PdfObjects::stream(picture(500, 500, "DeviceRGB", "/Filter /DCTDecode"),
                                                                        jpegOf(rgb(500, 200, 60, 40, 60))));
                    const int bottom = book.objects.add(PdfObjects::stream(
                        picture(500, 500, "DeviceRGB", "/Filter /DCTDecode"), jpegOf(rgb(500, 40, 60, 200, 60))));
                    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] ";
                    book.objects.set(a, PdfObjects::stream(form + "/Resources << /XObject << /Top " + ref(top) +
                                                               " /B " + ref(b) + " >> >>",
                                                           "q 532 0 0 280 40 420 cm /Top Do Q /B Do"));
                    book.objects.set(b, PdfObjects::stream(form + "/Resources << /XObject << /Bottom " + ref(bottom) +
                                                               " /A " + ref(a) + " >> >>",
                                                           "q 532 0 0 280 40 100 cm /Bottom Do Q /A Do"));
                    book.page("/A Do", "<< " + book.fonts() + " /XObject << /A " + ref(a) + " >> >>", page);
                    return book.bytes();
                  }});
  rows.push_back({"form-of-its-pages-resources.pdf", [] {
                    // The page's resources name a form whose resources are
                    // the page's own: it draws the picture, and itself.
                    Book book;
                    const int page = book.objects.reserve(), resources = book.objects.reserve();
                    book.objects.add(PdfObjects::unused(5 * kMiB));
                    const int form = book.objects.reserve();
                    const int shown = book.objects.add(PdfObjects::stream(
                        picture(600, 600, "DeviceRGB", "/Filter /DCTDecode"), jpegOf(rgb(600, 150, 40, 200, 60))));
                    book.objects.set(resources, "<< " + book.fonts() + " /XObject << /Fm " + ref(form) + " /Im " +
                                                    ref(shown) + " >> >>");
                    book.objects.set(form, PdfObjects::stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                                                              "/Resources " + ref(resources),
                                                              "q 532 0 0 600 40 100 cm /Im Do Q /Fm Do"));
                    book.page("/Fm Do", ref(resources), page);
                    return book.bytes();
                  }});
  rows.push_back({"large-jpeg.pdf", [] {
                    return onePictureAPage({{picture(3000, 3000, "DeviceRGB", "/Filter /DCTDecode"),
                                             jpegOf(rgb(3000, 120, 200, 60, 50), 80)}},
                                           false, 5 * kMiB, 0);
                  }});
  rows.push_back({"many-text-pages.pdf", [] {
                    std::vector<std::string> texts;
                    for (int n = 1; n <= 40; ++n) texts.push_back("Text page " + std::to_string(n));
                    return pdfDocument(texts, 5 * kMiB);
                  }});
  // As the office program writes a document of pictures, and the kept copy
  // of that document.
  rows.push_back({"office-pictures.pdf", {}, "pictures.pdf"});
  rows.push_back({"office-pictures.docx", {}, "pictures.pdf", true});

  // Forms that draw the next ten times, no form itself: a million and ten
  // million fills from a few KB, each on the one square; a million texts;
  // a pattern painted a million times; forms ten thousand deep. Each is
  // drawn as far as the page may cost, and says so.
  const std::string cut = pagenotes::kPartNotShown;
  rows.push_back({"forms-fanning-a-million-fills.pdf", [] { return fanningForms(10, 6, kFilledSquare, 5 * kMiB); }, {},
                  false, [] { return drawnOnce(kFilledSquare); }, {cut}});
  rows.push_back({"forms-fanning-ten-million-fills.pdf", [] { return fanningForms(10, 7, kFilledSquare, 5 * kMiB); }, {},
                  false, [] { return drawnOnce(kFilledSquare); }, {cut}});
  const std::string text = "BT /F1 36 Tf 200 400 Td (Once) Tj ET";
  rows.push_back({"forms-fanning-a-million-texts.pdf", [=] { return fanningForms(10, 6, text, 5 * kMiB); }, {}, false,
                  [=] { return drawnOnce(text); }, {cut}});
  rows.push_back({"patterns-fanning-a-million-times.pdf", [] { return fanningPatterns(10, 6, 5 * kMiB); }, {}, false,
                  [] { return fanningPatterns(1, 0); }, {cut}});
  // Poppler draws none of what lies that deep either.
  rows.push_back({"forms-ten-thousand-deep.pdf", [] { return fanningForms(1, 10000, kFilledSquare, 5 * kMiB); }, {}, false,
                  {}, {cut}});

  // Pictures past what a page may hold decoded at their own size: twenty of
  // 4,000 by 4,000, three thousand small ones; pages scanned at 600 dpi past
  // the viewer's whole-picture bound, grey as a JPEG and of 1 bit a pixel.
  rows.push_back({"twenty-large-pictures.pdf", [] { return pageOfPictures(20, 4000, 4000, 4, 5 * kMiB); }});
  rows.push_back({"three-thousand-pictures.pdf", [] { return pageOfPictures(3000, 300, 300, 50); }});
  rows.push_back({"scanned-at-600-dpi.pdf", [] { return scannedPage(4960, 7016, 5 * kMiB); }});
  rows.push_back({"scanned-bilevel-at-600-dpi.pdf", [] { return scannedBilevelPage(4960, 7016); }});

  // A table that points a picture's object elsewhere: found by its header
  // as poppler finds it; or what is there is no picture, and the page says so.
  rows.push_back({"picture-misplaced.pdf", [] { return misplacedPicture(-40); }});
  rows.push_back({"picture-not-there.pdf", [] { return misplacedPicture(-40, true); }, {}, false, {},
                  {pagenotes::kPictureUnread}});
  return rows;
}

// The table's rows by what they try: where in the file the pictures lie
// (and the office program's), how a picture is held, what the document's
// objects name (and its many pages), what they fan out to, how many and how
// large its pictures are, and a table that tells wrong.
inline bool pdfRowOfPlaces(const PdfPageRow& row) {
  return row.name.rfind("pictures-", 0) == 0 || row.name.rfind("office-", 0) == 0;
}
inline bool pdfRowOfKinds(const PdfPageRow& row) {
  for (const char* name : {"jpeg-2000.pdf", "cmyk.pdf", "masked.pdf", "inline.pdf", "large-jpeg.pdf"})
    if (row.name == name) return true;
  return false;
}
inline bool pdfRowOfFanning(const PdfPageRow& row) {
  return row.name.find("-fanning-") != std::string::npos || row.name.find("-deep.") != std::string::npos;
}
inline bool pdfRowOfManyOrLargePictures(const PdfPageRow& row) {
  for (const char* name : {"twenty-large-pictures.pdf", "three-thousand-pictures.pdf", "scanned-at-600-dpi.pdf",
                           "scanned-bilevel-at-600-dpi.pdf"})
    if (row.name == name) return true;
  return false;
}
inline bool pdfRowOfMisplacing(const PdfPageRow& row) { return row.name.rfind("picture-", 0) == 0; }
inline bool pdfRowOfNames(const PdfPageRow& row) {
  return !pdfRowOfPlaces(row) && !pdfRowOfKinds(row) && !pdfRowOfFanning(row) && !pdfRowOfManyOrLargePictures(row) &&
         !pdfRowOfMisplacing(row);
}

}  // namespace corvane::test
