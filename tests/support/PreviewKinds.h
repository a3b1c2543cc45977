// The document kinds both generations' preview pages show, as files the
// local server serves, and how a test waits for a page to show one: its
// text read through the screen, its picture drawn, or the failure text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/webkit/WebView.h"
#include "tests/support/OfficeDocuments.h"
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

}  // namespace corvane::test
