// The document kinds both generations' preview pages show, as files the
// local server serves, and how a test waits for a page to show one: its
// text read through the screen, its picture drawn, or the failure text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Image.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/quicklook/PdfPages.h"
#include "platform/webkit/WebView.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/DownloadBoundRows.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/PdfPageRows.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/WebPages.h"

namespace corvane::test {

struct PreviewKind {
  std::string name;     // the file's name on the server
  std::string content;  // its bytes, or empty for `document`
  std::string document; // a document the build made (TestDocuments.h)
  std::string shows;    // a line of what the page shows of it
  std::string drawn = {};  // a text on its first drawn page (PDF and office kinds)
};

// 你好，世界 in GB 18030 (no byte-order mark), and in UTF-16 with its mark.
inline const std::string kGB18030Text = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7 GB18030\n";
inline std::string utf16WithMark(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}
inline const std::string kUTF16Text = utf16WithMark(u"你好，世界 UTF-16\n");

// The kinds the page reads itself: text in three encodings, csv, a picture.
inline std::vector<PreviewKind> previewTextKinds() {
  return {
      {"welcome.txt", "Welcome to the preview.\n", "", "Welcome to the preview."},
      {"gb.txt", kGB18030Text, "", "你好，世界 GB18030"},
      {"wide.txt", kUTF16Text, "", "你好，世界 UTF-16"},
      {"sheet.csv", "Item,Amount\nServers,1200\n\"Quoted, with comma\",\"say \"\"hi\"\"\"\n", "", "Servers"},
  };
}

// The kinds converted to PDF on the device, and PDF itself.
inline std::vector<PreviewKind> previewPageKinds() {
  return {
      {"guide.pdf", "", "guide.pdf", "User guide", "Open a document to read it."},
      {"report.docx", "", "report.docx", "Quarterly report", "季度报告：团队完成了文档预览。"},
      // The sheet's name heads its printed page.
      {"budget.xlsx", "", "budget.xlsx", "Budget", "Servers"},
      {"roadmap.pptx", "", "roadmap.pptx", "Roadmap", "Documents show what they hold"},
      {"notes.odt", "", "notes.odt", "Meeting notes", "Agreed: open documents in the preview."},
  };
}

// Office documents refused from their bytes, before any office program
// starts, with the reason the log gives.
struct RefusedKind {
  std::string name;
  std::string content;
  std::string reason;
};
inline std::vector<RefusedKind> previewRefusedKinds() {
  const std::string damaged = "the document is damaged", protectedOne = "the document is protected by a password";
  std::string picture("\x89PNG\r\n\x1a\n", 8);
  picture.append(256, '\x7f');
  return {
      {"empty.docx", "", damaged},
      {"picture.docx", picture, damaged},
      {"protected.docx", passwordProtectedOfficeDocument(), protectedOne},
      {"protected.xlsx", passwordProtectedOfficeDocument(), protectedOne},
      // Its main part inflates past the converter's bound.
      {"inflating.docx", docxZipBomb(ql::DocumentConverter::kMostInflatedBytes + (1 << 20)),
       "the document's parts inflate past " + std::to_string(ql::DocumentConverter::kMostInflatedBytes >> 20) + " MiB"},
  };
}

// The file of the kind in the folder; answers its entry.
inline OrgEntry seedPreviewKind(TestCorvane& server, const std::string& folder, const PreviewKind& kind) {
  if (!kind.document.empty()) return server.hostDownloadFile(folder, testDocument(kind.document));
  return server.organisation().addFile(folder, kind.name, kind.content);
}

// The three locales' failure texts of the pages.
inline bool pageShowsFailure(const wk::WebView& view) {
  return pageShows(view, "加载失败") || pageShows(view, "載入失敗") || pageShows(view, "Loading failed");
}

// Waits until the page shows the text or its failure; true for the text.
inline bool waitForPageTextOrFailure(const wk::WebView& view, const std::string& text) {
  ns::RunLoop::main().runUntil([&] { return pageShows(view, text) || pageShowsFailure(view); });
  return pageShows(view, text);
}

// Whether the page drew the PDF page `n`: its picture, and with `text` its
// text layer holding that text too.
inline bool pdfPageDrawn(wk::WebView& view, int n, const std::string& text = {}) {
  bool drawn = false, answered = false;
  view.evaluateJavaScript_completionHandler(
      "(function () { var p = document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
          "\"][data-drawn=\"true\"]'); return !!p && p.textContent.indexOf(" + scriptString(text) + ") >= 0; })()",
      [&](const ns::Value& v, const std::optional<ns::Error>&) {
        drawn = v == ns::Value(true);
        answered = true;
      });
  ns::RunLoop::main().runUntil([&] { return answered; });
  return drawn;
}

// The status line the preview page shows (both pages have one).
inline std::string pageStatus(wk::WebView& view) {
  std::optional<ns::Value> status;
  view.evaluateJavaScript_completionHandler("document.getElementById('status').textContent",
                                            [&](const ns::Value& v, const std::optional<ns::Error>&) { status = v; });
  ns::RunLoop::main().runUntil([&] { return status.has_value(); });
  return status->isString() ? status->string() : std::string();
}

// A PDF past the largest answer a page is handed (32 MiB) shows its first
// page: the page reads it in ranges, each asked within that bound, and
// never the object between its start and its end; also where the ticket
// tells another size than the storage holds (a copy made for the download),
// and where the storage answers a range with the whole. `open` shows the
// file in the generation's preview screen.
inline void expectAPdfPastThePageCapShown(TestCorvane& server, const std::string& folder,
                                          const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open) {
  const std::string text = "Far past the largest answer";
  const std::string bytes = pdfDocument({text}, std::size_t(40) << 20);
  ASSERT_GT(bytes.size(), std::size_t(32) << 20);
  struct Row {
    std::string name;
    std::optional<std::uint64_t> ticketSize;
    bool wholeAnswers;
  };
  const std::vector<Row> rows = {
      {"large.pdf", std::nullopt, false}, {"large-sized-otherwise.pdf", 5000, false}, {"large-whole.pdf", std::nullopt, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto file = server.organisation().addFile(folder, row.name, bytes);
    if (row.ticketSize) server.setTicketSize(file.docid, *row.ticketSize);
    server.setStorageIgnoresRanges(row.wholeAnswers);
    auto web = open(file);
    ASSERT_TRUE(web);
    ns::RunLoop::main().runUntil([&] { return pdfPageDrawn(*web, 1, text) || pageShowsFailure(*web); });
    EXPECT_TRUE(pdfPageDrawn(*web, 1, text)) << pageStatus(*web);
    server.setStorageIgnoresRanges(false);
    const auto requests = server.storageRequests(file.docid);
    ASSERT_GT(requests.size(), 1u);
    for (const auto& request : requests) {
      const std::string range = request.header("Range");
      unsigned long long first = 0, last = 0;
      ASSERT_EQ(std::sscanf(range.c_str(), "bytes=%llu-%llu", &first, &last), 2) << "asked whole: " << range;
      EXPECT_LT(last - first, std::uint64_t(32) << 20) << range;
    }
    if (!row.wholeAnswers) {
      EXPECT_LT(server.storageBytesServed(file.docid), bytes.size() / 4) << "the filler is not read";
    }
  }
}

// An office document whose converted copy is past the largest answer a
// page is handed shows its first page: the page reads the kept copy in
// ranges (the whole would be refused), and its ranges ask no ticket of
// their own. `open` shows the file in the generation's preview screen;
// `copyOf` is where the generation keeps the file's copy.
inline void expectAConvertedCopyPastThePageCapShown(
    TestCorvane& server, const std::string& folder,
    const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open,
    const std::function<std::string(const OrgEntry&)>& copyOf) {
  const std::string text = "A converted copy past the largest answer";
  const std::string bytes = pdfDocument({text}, std::size_t(40) << 20);
  ASSERT_GT(bytes.size(), std::size_t(32) << 20);
  auto file = server.organisation().addFile(folder, "large-copy.docx", "kept as its copy");
  const std::string copy = copyOf(file);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), ec);
  {
    std::ofstream out(copy, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  const auto children = ql::DocumentConverter::shared().childrenStarted();
  const auto tickets = [&] { return server.vlsp().requestsFor("/file", "osdownload").size(); };
  const std::size_t ticketsBefore = tickets();
  auto web = open(file);
  ASSERT_TRUE(web);
  ns::RunLoop::main().runUntil([&] { return pdfPageDrawn(*web, 1, text) || pageShowsFailure(*web); });
  EXPECT_TRUE(pdfPageDrawn(*web, 1, text)) << pageStatus(*web);
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children) << "the kept copy is shown";
  EXPECT_LE(tickets() - ticketsBefore, 2u) << "the view's and its copy's tickets, none per range";
  EXPECT_EQ(std::filesystem::file_size(copy, ec), bytes.size()) << "the copy stays as it was";
}

// The colour at the middle of page `n`'s picture as the page drew it on its
// canvas ("r,g,b"), or "" while it has none.
inline std::string pdfPictureColour(wk::WebView& view, int n) {
  std::optional<ns::Value> colour;
  view.evaluateJavaScript_completionHandler(
      "(function () { var c = document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
          "\"] canvas'); if (!c) return '';"
          " var d = c.getContext('2d').getImageData(Math.floor(c.width / 2), Math.floor(c.height * 0.6), 1, 1).data;"
          " return d[0] + ',' + d[1] + ',' + d[2]; })()",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { colour = v; });
  ns::RunLoop::main().runUntil([&] { return colour.has_value(); });
  return colour->isString() ? colour->string() : std::string();
}

// Whether "r,g,b" is within a few steps of the colour (JPEG's rounding).
inline bool closeToColour(const std::string& drawn, int red, int green, int blue) {
  int r = -1, g = -1, b = -1;
  if (std::sscanf(drawn.c_str(), "%d,%d,%d", &r, &g, &b) != 3) return false;
  return std::abs(r - red) <= 8 && std::abs(g - green) <= 8 && std::abs(b - blue) <= 8;
}

// A PDF of pictures as office programs write one (every page names the same
// resources, which list all pages' pictures), read in ranges: each page
// shows its own picture, however it is stored (JPEG the browser decodes, one
// with a decode array or a soft mask, which it must not, and plain samples),
// and every page is reached by scrolling down to it; a page far from the
// screen has its picture read only when it comes near, not with the first
// page. Also as an office document's kept copy. `open` shows the file in the
// generation's preview screen; `copyOf` is where the generation keeps the
// file's copy.
inline void expectAPdfOfPicturesShowsEachPagesOwnPicture(
    TestCorvane& server, const std::string& folder,
    const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open,
    const std::function<std::string(const OrgEntry&)>& copyOf) {
  struct Shown {
    int red, green, blue;
  };
  const auto jpeg = [](int red, int green, int blue) {
    auto picture = ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(red / 255.0, green / 255.0,
                                                                                      blue / 255.0, 1),
                                             {64, 64}, 1);
    const ns::Data bytes = picture->JPEGRepresentation(0.95);
    return std::string(bytes.begin(), bytes.end());
  };
  const auto samples = [](int side, int red, int green, int blue) {
    std::string bytes;
    for (int i = 0; i < side * side; ++i) bytes += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    return bytes;
  };
  // Plain samples large enough that reading a corner of one is not reading it.
  const int large = 512;
  const std::vector<std::pair<PdfPicture, Shown>> rows = {
      {{jpeg(200, 30, 30), 64, 64, "DCTDecode"}, {200, 30, 30}},
      {{jpeg(40, 60, 200), 64, 64, "DCTDecode", "/Decode [1 0 1 0 1 0]"}, {215, 195, 55}},
      {{jpeg(220, 200, 40), 64, 64, "DCTDecode", "", std::string(64 * 64, '\0')}, {255, 255, 255}},
      {{samples(large, 30, 160, 60), large, large}, {30, 160, 60}},
      {{samples(large, 200, 40, 200), large, large}, {200, 40, 200}},
      {{samples(large, 40, 200, 200), large, large}, {40, 200, 200}},
  };
  std::vector<PdfPicture> pictures;
  for (const auto& row : rows) pictures.push_back(row.first);
  const PdfOfPictures pdf = pdfOfPictures(pictures, std::size_t(3) << 19);
  const int pages = static_cast<int>(rows.size());

  const auto expectEveryPageReached = [&](const std::shared_ptr<wk::WebView>& view) {
    wk::WebView& web = *view;
    for (int n = 1; n <= pages; ++n) {
      SCOPED_TRACE("page " + std::to_string(n));
      std::optional<ns::Value> top;
      web.evaluateJavaScript_completionHandler(
          "document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) + "\"]').getBoundingClientRect().top",
          [&](const ns::Value& v, const std::optional<ns::Error>&) { top = v; });
      ns::RunLoop::main().runUntil([&] { return top.has_value(); });
      if (top->isNumber() && top->doubleValue() > 1) ui::Automation::scroll(view, {0, top->doubleValue()});
      const std::string text = "Picture " + std::to_string(n);
      ns::RunLoop::main().runUntil([&] { return pdfPageDrawn(web, n, text) || pageShowsFailure(web); });
      ASSERT_TRUE(pdfPageDrawn(web, n, text)) << pageStatus(web);
      const Shown& shown = rows[static_cast<std::size_t>(n - 1)].second;
      const std::string drawn = pdfPictureColour(web, n);
      EXPECT_TRUE(closeToColour(drawn, shown.red, shown.green, shown.blue))
          << drawn << " where " << shown.red << "," << shown.green << "," << shown.blue << " is shown";
    }
  };

  auto file = server.organisation().addFile(folder, "pictures.pdf", pdf.bytes);
  auto web = open(file);
  ASSERT_TRUE(web);
  // Shown: the first page drawn, and the pages near it, and the page says so.
  ns::RunLoop::main().runUntil([&] {
    return (pdfPageDrawn(*web, 1, "Picture 1") && pageStatus(*web) != "Loading…") || pageShowsFailure(*web);
  });
  ASSERT_FALSE(pageShowsFailure(*web)) << pageStatus(*web);
  // What was read by the time the preview shows: of a page not drawn yet,
  // the picture's place (its object, not what it holds).
  const auto requests = server.storageRequests(file.docid);
  int far = 0;
  for (int n = 1; n <= pages; ++n) {
    const auto [first, end] = pdf.pictureSpans[static_cast<std::size_t>(n - 1)];
    if (pdfPageDrawn(*web, n) || end - first < (std::size_t(256) << 10)) continue;
    ++far;
    std::vector<std::pair<std::size_t, std::size_t>> read;
    for (const auto& request : requests) {
      unsigned long long from = 0, to = 0;
      if (std::sscanf(request.header("Range").c_str(), "bytes=%llu-%llu", &from, &to) != 2) continue;
      const std::size_t a = std::max<std::size_t>(from, first), b = std::min<std::size_t>(to + 1, end);
      if (a < b) read.emplace_back(a, b);
    }
    std::sort(read.begin(), read.end());
    std::size_t covered = 0, reached = first;
    for (const auto& [a, b] : read) {
      if (b > reached) covered += b - std::max(a, reached);
      reached = std::max(reached, b);
    }
    EXPECT_LT(covered, (end - first) / 2) << "picture " << n << " was read before its page came near";
  }
  EXPECT_GT(far, 0) << "some page lies far from the screen";
  expectEveryPageReached(web);

  // The same document as an office document's kept copy.
  auto office = server.organisation().addFile(folder, "pictures.docx", "kept as its copy");
  const std::string copy = copyOf(office);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), ec);
  {
    std::ofstream out(copy, std::ios::binary);
    out.write(pdf.bytes.data(), static_cast<std::streamsize>(pdf.bytes.size()));
    ASSERT_TRUE(out.good());
  }
  auto kept = open(office);
  ASSERT_TRUE(kept);
  expectEveryPageReached(kept);
}

// The mean colour of each part of a page drawn (`rgba`, premultiplied
// over opaque white, `width` * 4 bytes a row) cut into kPageParts by
// kPageParts: r, g, b a part, row by row.
inline constexpr int kPageParts = 8;
inline std::vector<double> pagePartColours(const std::uint8_t* rgba, int width, int height) {
  std::vector<double> sums(kPageParts * kPageParts * 3, 0), counts(kPageParts * kPageParts, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int part = (y * kPageParts / height) * kPageParts + x * kPageParts / width;
      const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
      for (int c = 0; c < 3; ++c) sums[part * 3 + c] += p[c] + (255 - p[3]);
      counts[part] += 1;
    }
  for (std::size_t i = 0; i < sums.size(); ++i) sums[i] /= std::max(1.0, counts[i / 3]);
  return sums;
}

// The same of page `n` as the preview page drew it on its canvas, and the
// canvas's size; empty while it has none.
inline std::vector<double> drawnPagePartColours(wk::WebView& view, int n, int* width, int* height) {
  std::optional<ns::Value> answer;
  view.evaluateJavaScript_completionHandler(
      "(function () { var c = document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
          "\"][data-drawn=\"true\"] canvas'); if (!c) return '';"
          " var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, P = " +
          std::to_string(kPageParts) + ", s = new Float64Array(P * P * 3), k = new Float64Array(P * P);"
          " for (var y = 0; y < c.height; ++y) for (var x = 0; x < c.width; ++x) {"
          "   var i = (y * c.width + x) * 4, p = Math.floor(y * P / c.height) * P + Math.floor(x * P / c.width);"
          "   for (var j = 0; j < 3; ++j) s[p * 3 + j] += d[i + j] + (255 - d[i + 3]); k[p] += 1; }"
          " var out = [c.width, c.height]; for (var q = 0; q < s.length; ++q) out.push(s[q] / Math.max(1, k[Math.floor(q / 3)]));"
          " return out.join(','); })()",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { answer = v; });
  ns::RunLoop::main().runUntil([&] { return answer.has_value(); });
  std::vector<double> values;
  if (!answer->isString()) return values;
  const std::string text = answer->string();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    values.push_back(std::atof(text.substr(at, comma - at).c_str()));
    at = comma + 1;
  }
  if (values.size() < 2) return {};
  *width = static_cast<int>(values[0]);
  *height = static_cast<int>(values[1]);
  return {values.begin() + 2, values.end()};
}

// What the page `n` of the preview says it left out (pagenotes), in order.
inline std::vector<std::string> pdfPageNotes(wk::WebView& view, int n) {
  std::optional<ns::Value> answer;
  view.evaluateJavaScript_completionHandler(
      "[].map.call(document.querySelectorAll('.pdf-page[data-page=\"" + std::to_string(n) +
          "\"] .pdf-note'), function (p) { return p.textContent; }).join('\\n')",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { answer = v; });
  ns::RunLoop::main().runUntil([&] { return answer.has_value(); });
  std::vector<std::string> notes;
  const std::string text = answer->isString() ? answer->string() : std::string();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    notes.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return notes;
}

// Each document of pdfPageRows, read in ranges and read whole, shows every
// page as poppler draws it (or the document it looks like): every page
// scrolled to is drawn (never the failure text), each part of it close to
// poppler's drawing of the same page, so that no picture's place is left
// white; it says it left out what the row says, and nothing else; and
// "Loading…" ends.
// `open` shows the file in the generation's preview screen (the page in
// English); `copyOf` is where the generation keeps an office document's
// copy. Only the rows `chosen` takes.
inline void expectEveryPageDrawnAsPopplerDrawsIt(
    TestCorvane& server, const std::string& folder,
    const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open,
    const std::function<std::string(const OrgEntry&)>& copyOf,
    const std::function<bool(const PdfPageRow&)>& chosen) {
  TempDir scratch;
  for (const PdfPageRow& row : pdfPageRows()) {
    if (!chosen(row)) continue;
    SCOPED_TRACE(row.name);
    std::string path = row.document.empty() ? scratch.path() + "/" + row.name : testDocument(row.document);
    std::string bytes;
    if (row.document.empty()) {
      bytes = row.bytes();
      std::ofstream out(path, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), std::size_t(4) << 20) << "read in ranges";
    // What poppler draws in its place, where poppler would take too long
    // over the document itself.
    std::string drawnAs = path;
    if (row.looksLike) {
      drawnAs = scratch.path() + "/looks-like-" + row.name;
      const std::string alike = row.looksLike();
      std::ofstream out(drawnAs, std::ios::binary);
      out.write(alike.data(), static_cast<std::streamsize>(alike.size()));
    }
    auto pages = ql::PdfPages::open(drawnAs);
    ASSERT_TRUE(pages);
    // A kept copy is read as the application hands it, in ranges.
    for (const bool whole : row.keptCopy ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
      SCOPED_TRACE(whole ? "read whole" : "read in ranges");
      auto file = server.organisation().addFile(folder, (whole ? "whole-" : "") + row.name,
                                                row.keptCopy ? "kept as its copy" : bytes);
      if (row.keptCopy) {
        const std::string copy = copyOf(file);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), ec);
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
      }
      server.setStorageIgnoresRanges(whole);
      auto view = open(file);
      ASSERT_TRUE(view);
      wk::WebView& web = *view;
      for (int n = 1; n <= pages->count(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        std::optional<ns::Value> top;
        web.evaluateJavaScript_completionHandler(
            "(function () { var p = document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
                "\"]'); return p ? p.getBoundingClientRect().top : -1; })()",
            [&](const ns::Value& v, const std::optional<ns::Error>&) { top = v; });
        ns::RunLoop::main().runUntil([&] { return top.has_value(); });
        if (top->isNumber() && top->doubleValue() > 1) ui::Automation::scroll(view, {0, top->doubleValue()});
        const auto failedThere = [&] {
          bool failed = false, answered = false;
          web.evaluateJavaScript_completionHandler(
              "!!document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) + "\"][data-drawn=\"failed\"]')",
              [&](const ns::Value& v, const std::optional<ns::Error>&) {
                failed = v == ns::Value(true);
                answered = true;
              });
          ns::RunLoop::main().runUntil([&] { return answered; });
          return failed || pageShowsFailure(web);
        };
        ns::RunLoop::main().runUntil([&] { return pdfPageDrawn(web, n) || failedThere(); });
        ASSERT_TRUE(pdfPageDrawn(web, n)) << pageStatus(web);
        int width = 0, height = 0;
        const std::vector<double> drawn = drawnPagePartColours(web, n, &width, &height);
        ASSERT_FALSE(drawn.empty());
        const ui::Size size = pages->pageSize(n - 1);
        const auto reference = pages->picture(n - 1, width, 1);
        ASSERT_TRUE(reference);
        ASSERT_NEAR(reference->pixelHeight(), height, 2) << "the page's shape: " << size.width << "x" << size.height;
        const std::vector<double> expected =
            pagePartColours(reference->pixels().data(), reference->pixelWidth(), reference->pixelHeight());
        std::string unlike;
        for (int part = 0; part < kPageParts * kPageParts; ++part) {
          double furthest = 0;
          for (int c = 0; c < 3; ++c) furthest = std::max(furthest, std::abs(drawn[part * 3 + c] - expected[part * 3 + c]));
          if (furthest < 40) continue;
          char line[160];
          std::snprintf(line, sizeof line, "\n  part %d,%d drawn %.0f,%.0f,%.0f where poppler draws %.0f,%.0f,%.0f",
                        part % kPageParts, part / kPageParts, drawn[part * 3], drawn[part * 3 + 1], drawn[part * 3 + 2],
                        expected[part * 3], expected[part * 3 + 1], expected[part * 3 + 2]);
          unlike += line;
        }
        EXPECT_TRUE(unlike.empty()) << "parts of the page unlike poppler's drawing:" << unlike;
        std::vector<std::string> said = pdfPageNotes(web, n);
        EXPECT_EQ(said, row.notes) << "what the page says it left out";
      }
      EXPECT_NE(pageStatus(web), "Loading…") << "the preview counts as shown";
      EXPECT_FALSE(pageShowsFailure(web));
    }
    server.setStorageIgnoresRanges(false);
  }
}

// A page of a PDF read in ranges whose bytes cannot be had once the
// preview shows (the storage refuses them) says so in its place, with the
// failure text, and the preview stays shown. `open` shows the file in the
// generation's preview screen; the page is in English.
inline void expectAPageWhoseBytesCannotBeHadToSaySo(
    TestCorvane& server, const std::string& folder,
    const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open) {
  std::vector<std::pair<std::string, std::string>> pictures;
  for (int i = 0; i < 6; ++i)
    pictures.push_back({pdfrows::picture(600, 600, "DeviceRGB", "/Filter /DCTDecode"),
                        jpegOf(pdfrows::rgb(600, 40 * i, 120, 200, 60))});
  auto file = server.organisation().addFile(folder, "refused-later.pdf",
                                            pdfrows::onePictureAPage(pictures, false, 5 * pdfrows::kMiB, pdfrows::kMiB));
  auto view = open(file);
  ASSERT_TRUE(view);
  wk::WebView& web = *view;
  ns::RunLoop::main().runUntil(
      [&] { return (pdfPageDrawn(web, 1) && pageStatus(web) != "Loading…") || pageShowsFailure(web); });
  ASSERT_TRUE(pdfPageDrawn(web, 1)) << pageStatus(web);
  ASSERT_FALSE(pdfPageDrawn(web, 6)) << "the last page waits until it comes near the screen";
  server.refuseStorage(TestCorvane::storageObjectPath(file.docid), {403});
  std::optional<ns::Value> top;
  web.evaluateJavaScript_completionHandler("document.querySelector('.pdf-page[data-page=\"6\"]').getBoundingClientRect().top",
                                           [&](const ns::Value& v, const std::optional<ns::Error>&) { top = v; });
  ns::RunLoop::main().runUntil([&] { return top.has_value(); });
  ui::Automation::scroll(view, {0, top->doubleValue()});
  // Page 6 itself: pages near the first may still be on their way as the
  // preview shows, and say so in their own places.
  const auto saysSo = [&] {
    bool failed = false, answered = false;
    web.evaluateJavaScript_completionHandler(
        "!!document.querySelector('.pdf-page[data-page=\"6\"][data-drawn=\"failed\"]')",
        [&](const ns::Value& v, const std::optional<ns::Error>&) {
          failed = v == ns::Value(true);
          answered = true;
        });
    ns::RunLoop::main().runUntil([&] { return answered; });
    return failed && pageShows(web, "Loading failed") && !pdfPageDrawn(web, 6);
  };
  ns::RunLoop::main().runUntil([&] { return saysSo() || pdfPageDrawn(web, 6); });
  EXPECT_TRUE(saysSo()) << "page 6 drawn without its bytes";
  std::optional<ns::Value> said;
  web.evaluateJavaScript_completionHandler(
      "(function () { var p = document.querySelector('.pdf-page[data-page=\"6\"][data-drawn=\"failed\"]');"
      " return p ? p.textContent : ''; })()",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { said = v; });
  ns::RunLoop::main().runUntil([&] { return said.has_value(); });
  EXPECT_EQ((said->isString() ? said->string() : "").rfind("Loading failed", 0), 0u) << "said in the page's place";
  EXPECT_NE(pageStatus(web), "Loading…");
  server.refuseStorage(TestCorvane::storageObjectPath(file.docid), {403, {}, {}, 0});
}

// Fetches of the document cut as a network cuts them: the page shows its
// own failure text, never the browser's words. `open` shows the file in the
// generation's preview screen; the page is in English.
inline void expectCutFetchesToShowTheFailureText(
    TestCorvane& server, const std::string& folder,
    const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open) {
  struct Row {
    std::string name;
    std::string content;
    std::function<void(const OrgEntry&)> cut;
  };
  const std::string text(256 << 10, 'w');
  const std::vector<Row> rows = {
      {"ticket-dropped.txt", "words", [&](const OrgEntry&) { server.vlsp().dropConnections("/file", "osdownload"); }},
      {"document-dropped.txt", "words",
       [&](const OrgEntry& f) { server.storage().dropConnections(TestCorvane::storageObjectPath(f.docid)); }},
      {"document-cut.txt", text, [&](const OrgEntry& f) { server.cutStorageAfter(f.docid, 1000); }},
      {"document-cut.pdf", pdfDocument({"cut"}, 1 << 20), [&](const OrgEntry& f) { server.cutStorageAfter(f.docid, 1000); }},
      {"range-cut.pdf", pdfDocument({"cut"}, std::size_t(40) << 20),
       [&](const OrgEntry& f) { server.cutStorageAfter(f.docid, 1000); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto file = server.organisation().addFile(folder, row.name, row.content);
    row.cut(file);
    auto web = open(file);
    ASSERT_TRUE(web);
    ns::RunLoop::main().runUntil([&] { return pageShowsFailure(*web); });
    EXPECT_EQ(pageStatus(*web), "Loading failed");
    server.vlsp().clearFaults();
    server.storage().clearFaults();
  }
}

// The preview row of the download table: a text document's fetch answered
// by a storage that ignores its Range (the whole, bytes without end with no
// length or with one of 2 GiB), answered right, or answered 200 with a body
// in place of the document (a storage's XML error, the server's error
// object, a portal's page, {}, nothing). The document shows only from its
// own bytes, read no further than its ticket's size; every other answer
// ends in the failure text. `open` shows the file in the generation's
// preview screen; the page is in English.
inline void expectATextPreviewBoundByItsTicket(TestCorvane& server, const std::string& folder,
                                               const std::function<std::shared_ptr<wk::WebView>(const OrgEntry&)>& open) {
  const std::string firstLine = "The first line of the document";
  std::string content = firstLine + "\n";
  while (content.size() < (64u << 10)) content += "and one line after another of it\n";
  struct Row {
    const char* what;
    std::optional<ResumeAnswer> answer;
    std::optional<AnswerFault> inPlace;
  };
  const Row rows[] = {
      {"xml", std::nullopt, AnswerFault::XmlError},
      {"errcode", std::nullopt, AnswerFault::ErrcodeWithOK},
      {"html", std::nullopt, AnswerFault::HtmlPage},
      {"{}", std::nullopt, AnswerFault::EmptyObject},
      {"empty", std::nullopt, AnswerFault::EmptyBody},
      {"right", ResumeAnswer::Right, std::nullopt},
      {"range ignored", ResumeAnswer::RangeIgnored, std::nullopt},
      {"endless", ResumeAnswer::Endless, std::nullopt},
      {"2 GiB", ResumeAnswer::TwoGiB, std::nullopt},
  };
  auto& storage = server.storage();
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const OrgEntry file = server.organisation().addFile(folder, "readme" + std::to_string(++n) + ".txt", content);
    const std::string path = TestCorvane::storageObjectPath(file.docid);
    if (row.answer) answerRangesAs(server, row.answer, content.size());
    if (row.inPlace)
      for (const auto& route : storage.routeRows())
        if (route.resource == "/objects/*" && route.verb == "GET") storage.faultRoute(route, *row.inPlace);
    const std::size_t first = storage.requestsFor(path).size();
    auto web = open(file);
    ASSERT_TRUE(web);
    const bool shown = waitForPageTextOrFailure(*web, firstLine);
    answerRangesAs(server, std::nullopt, 0);
    storage.clearFaults();
    EXPECT_LE(bytesSentFor(storage, path, first), content.size() + kSentPastTheBound) << "read past the document";
    if (row.answer == ResumeAnswer::Right || row.answer == ResumeAnswer::RangeIgnored) {
      EXPECT_TRUE(shown);
      EXPECT_TRUE(pageShows(*web, "and one line after another of it"));
    } else {
      EXPECT_FALSE(shown) << "shown as the document";
      EXPECT_EQ(pageStatus(*web), "Loading failed");
    }
  }
}

}  // namespace corvane::test
