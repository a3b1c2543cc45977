// Drawing many different Chinese glyphs: the face files' bytes drawn do not
// stay resident in the process.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/uikit/Font.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/TextEngine.h"

namespace ui {
namespace {

// What of the file's mappings is resident, in KiB.
long residentKiBOfFile(const std::string& file) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inFile = false;
  long total = 0;
  while (std::getline(smaps, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      long kib = 0;
      std::istringstream(line.substr(4)) >> kib;
      if (inFile) total += kib;
    } else if (line.find(" kB") == std::string::npos && line.find(':') != std::string::npos &&
               line.find('-') < line.find(' ')) {
      // A mapping's first line: its range, rights, offset, device, inode, path.
      inFile = line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0;
    }
  }
  return total;
}

std::string utf8(char32_t c) {
  std::string out;
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

TEST(FaceMemory, GlyphsDrawnFromTheCollectionsDoNotStayResident) {
  const std::string regular = text::regularFaceFile(), bold = text::boldFaceFile();
  if (regular.empty() || bold.empty()) GTEST_SKIP() << "the faces are not installed";
  GraphicsContext context({600, 600}, true, 1);
  // 1,200 different ideographs, spread over the block as a folder of
  // documents named in Chinese spreads them, in both weights.
  constexpr int kGlyphs = 1200, kPerLine = 40;
  for (int line = 0; line * kPerLine < kGlyphs; ++line) {
    std::string text;
    for (int i = 0; i < kPerLine; ++i) text += utf8(U'\u4E00' + static_cast<char32_t>((line * kPerLine + i) * 17));
    const FontPtr font = line % 2 ? Font::boldSystemFontOfSize(12) : Font::systemFontOfSize(12);
    context.drawTextAtPoint(text, {0, line * 14.0}, font, Color::blackColor());
  }
  // The shaping tables (character map, metrics, substitutions) stay mapped:
  // about a megabyte a face. The glyphs' outlines would be ten times that.
  EXPECT_LT(residentKiBOfFile(regular), 3 * 1024);
  EXPECT_LT(residentKiBOfFile(bold), 3 * 1024);
}

}  // namespace
}  // namespace ui
