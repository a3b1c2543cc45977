// What the previewer shows of each kind of file, read from the screen's tree
// and seen in its picture: text in its encodings, pictures, PDF pages one
// under another, the first picture and length of video and sound, the name,
// kind and size of anything else, and a clear failure for a damaged file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/media/VideoFrame.h"
#include "platform/quicklook/PreviewContent.h"
#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ImageView.h"
#include "tests/platform/quicklook/PreviewOnScreen.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/PictureInk.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/PictureOnScreen.h"
#include "tests/support/media/TestMedia.h"

namespace {

// Puts one file at a time in the previewer and checks what a user would see. A test writes bytes
// under a chosen name, show hands the file's URL to a fresh one-item source and lets the screen
// settle, and the checks then search the screen's tree for text or measure colours in its picture.
// The name matters as much as the bytes, since its extension takes part in choosing how the file
// is read. This constant is the message looked for when a file cannot be shown, and looked for in
// vain when it can.
const std::string kFailure = "抱歉，该文件暂时无法预览";

class OneFile : public ql::PreviewControllerDataSource {
 public:
  std::string url;
  std::int64_t numberOfPreviewItemsInPreviewController(ql::PreviewController&) override { return 1; }
  std::shared_ptr<ql::PreviewItem> previewController_previewItemAtIndex(ql::PreviewController&,
                                                                       std::int64_t) override {
    return std::make_shared<ql::FilePreviewItem>(url);
  }
};

class PreviewKindsTest : public testing::Test {
 protected:
  // Replaces whatever the file held before, so a test can reuse a name. The stream is a temporary
  // that closes at the end of its statement, so the bytes are written out before the path is
  // returned. A folder named in the argument must exist already.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = temp.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The previewer showing the file, as the open screens put it up.
  void show(const std::string& path) {
    // A new source for each call, with its URL set before the screen receives it, lets one test
    // show many files in turn. preview is fetched again each time because put may leave a
    // different controller there.
    files = std::make_shared<OneFile>();
    files->url = ns::URL::fileURLWithPath(path).absoluteString();
    screen.put(files);
    preview = screen.preview;
    ui::Automation::settle();
  }
  static std::string tree() { return ui::Automation::screenTree(); }
  // A plain substring search over the whole tree. Callers put quotation marks inside the text when
  // a string must match from its first or to its last character, and write a line break as a
  // backslash and n, as the tree does.
  static bool shows(const std::string& text) { return tree().find(text) != std::string::npos; }
  // The middle of the previewer's view, in the window's points.
  ui::Point middle() const {
    const ui::Rect r = preview->view()->convertRect_toView(preview->view()->bounds(), nullptr);
    return {r.midX(), r.midY()};
  }

  // Declared first and so destroyed last: the folder outlasts the screen and the controller that
  // show its files.
  corvane::test::TempDir temp;
  std::shared_ptr<OneFile> files;
  quicklooktest::PreviewOnScreen screen;
  std::shared_ptr<ql::PreviewController> preview;
};

// Copies by iterators, not as a C string, so the zero bytes that UTF-16 and pictures contain
// survive.
std::string bytesOf(const ns::Data& data) { return std::string(data.begin(), data.end()); }

TEST_F(PreviewKindsTest, TextShowsInEachOfItsEncodings) {
  const std::string text = "季度报告 第一行\nSecond line, plain\n第三行：数据";
  struct Row {
    const char* name;
    std::string bytes;
  };
  // The same text in each row, so one expectation serves them all. The big-endian row gets its
  // byte order mark by hand, and the second row has the UTF-8 mark in front.
  const std::vector<Row> rows = {
      {"utf8.txt", text},
      {"marked-utf8.txt", "\xEF\xBB\xBF" + text},
      {"gb.txt", bytesOf(*ns::encodeText(text, ns::Encoding::GB18030))},
      {"utf16.txt", bytesOf(*ns::encodeText(text, ns::Encoding::UTF16))},
      {"utf16be.log", "\xFE\xFF" + bytesOf(*ns::encodeText(text, ns::Encoding::UTF16BE))},
  };
  // Guards the row's purpose: if these bytes also decoded as UTF-8, the row would pass without GB
  // 18030 ever being needed.
  ASSERT_FALSE(ns::decodeText(*ns::encodeText(text, ns::Encoding::GB18030), ns::Encoding::UTF8))
      << "the GB 18030 row must not read as UTF-8";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show(write(row.name, row.bytes));
    // The opening quote stands directly before the first character, so a byte order mark left in
    // the text would break the match.
    EXPECT_TRUE(shows("\"季度报告 第一行\\nSecond line, plain\\n第三行：数据\"")) << tree();
    EXPECT_FALSE(shows(kFailure));
    // The text is drawn: dark ink on the white page.
    auto ink = pictureink::inkOf(*ui::Automation::screenImage(), ui::Color::blackColor(), 0.5);
    EXPECT_GT(ink.matching, 100);
  }
}

TEST_F(PreviewKindsTest, TextThatIsNoTextInAnyEncodingFails) {
  // Odd bytes after a UTF-16 mark, and bytes neither UTF-8 nor GB 18030 read.
  for (const std::string& bytes : {std::string("\xFF\xFE\x41", 3), std::string("\x80\xFF\xFE\x81", 4)}) {
    show(write("broken.txt", bytes));
    EXPECT_TRUE(shows(kFailure)) << tree();
  }
}

TEST_F(PreviewKindsTest, ATextBeyondTheLimitShowsItsBeginningEvenWhenACharacterIsCut) {
  // The limit falls inside a character of three bytes (UTF-8), or between
  // the two halves of a surrogate pair (UTF-16 with its mark).
  const std::size_t limit = ql::kPreviewTextLimit;
  // The first line with its break is 11 bytes and the letters bring it to limit - 1, so just one
  // of the three bytes of the next character lies within the limit.
  show(write("big.txt", "first line\n" + std::string(limit - 12, 'a') + "中 after the limit"));
  EXPECT_TRUE(shows("\"first line\"")) << tree().substr(0, 2000);
  EXPECT_FALSE(shows(kFailure));
  EXPECT_FALSE(shows("after the limit"));
  // The mark takes 2 bytes and the (limit - 4) / 2 units before the emoji take limit - 4, which
  // puts its high surrogate in the last two bytes within the limit and its low surrogate just
  // beyond. The high half is D83D, stored low byte first as 3D D8, which the assertion below
  // confirms.
  const std::string text = "first line\n" + std::string((limit - 4) / 2 - 11, 'b') + "\xF0\x9F\x98\x80 after";
  const std::string utf16 = bytesOf(*ns::encodeText(text, ns::Encoding::UTF16));
  ASSERT_EQ(utf16.substr(limit - 2, 2), "\x3D\xD8") << "the limit cuts the pair";
  show(write("big16.txt", utf16));
  EXPECT_TRUE(shows("\"first line\"")) << tree().substr(0, 2000);
  EXPECT_FALSE(shows(kFailure));
}

TEST_F(PreviewKindsTest, ALongTextShowsWhatIsInViewAndScrolls) {
  std::string text;
  for (int i = 1; i <= 600; ++i) text += "line " + std::to_string(i) + "\n";
  show(write("long.txt", text));
  EXPECT_TRUE(shows("line 1\\n")) << tree();
  EXPECT_FALSE(shows("line 600"));
  auto scroller = ui::Automation::find(ui::ViewQuery::className("PreviewStackView"));
  ui::Automation::scroll(scroller, {0, 1e6});
  ui::Automation::settle();
  EXPECT_TRUE(shows("line 600")) << tree();
  EXPECT_FALSE(shows("\"line 1\\n"));
}

TEST_F(PreviewKindsTest, APictureShowsItsPixels) {
  const ui::Color red = ui::Color::colorWithRed_green_blue_alpha(0.9, 0.1, 0.1, 1);
  auto picture = ui::Image::imageWithColor(red, {40, 30});
  // A small BMP of 2 x 2 blue pixels, written by hand.
  std::string bmp = "BM";
  // Shifting writes the lowest byte first whatever the machine's own order, as BMP requires. The
  // braces build a string of exactly four characters, zeros included.
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  // Two pixels of three bytes, in the order blue, green, red, make 6 bytes; BMP rows are padded to
  // a multiple of four, hence two zeros more. E0 is 224 of 255, about 0.88, and 20 is 32 of 255,
  // about 0.125, the colour the row below expects.
  const std::string rowBytes = std::string("\xE0\x20\x20\xE0\x20\x20", 6) + std::string(2, '\0');
  // The headers take 14 + 40 = 54 bytes, which is also where the pixels begin, and two rows of 8
  // bytes add 16. Changing the size or depth of the picture means changing these sums with it.
  bmp += le32(54 + 16) + le32(0) + le32(54) + le32(40) + le32(2) + le32(2) + le16(1) + le16(24) + le32(0) +
         le32(16) + le32(2835) + le32(2835) + le32(0) + le32(0) + rowBytes + rowBytes;
  struct Row {
    const char* name;
    std::string bytes;
    ui::Color colour;
  };
  const std::vector<Row> rows = {
      {"red.png", bytesOf(picture->PNGRepresentation()), red},
      {"red.JPG", bytesOf(picture->JPEGRepresentation(0.95)), red},
      {"blue.bmp", bmp, ui::Color::colorWithRed_green_blue_alpha(0.125, 0.125, 0.88, 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show(write(row.name, row.bytes));
    EXPECT_FALSE(shows(kFailure)) << tree();
    auto screen = ui::Automation::screenImage();
    const ui::Point m = middle();
    // middle() answers in points while the picture is addressed in pixels, so both coordinates are
    // multiplied by the scale.
    const ui::Color c = screen->colorAtPixel(static_cast<int>(m.x * screen->scale()),
                                             static_cast<int>(m.y * screen->scale()));
    // The tolerance leaves room for JPEG, which does not keep colours exactly.
    EXPECT_TRUE(pictureink::carries(c, row.colour, 0.2)) << c.red() << " " << c.green() << " " << c.blue();
  }
}

TEST_F(PreviewKindsTest, PdfPagesShowOneUnderAnotherWithTheirText) {
  show(write("three.pdf", corvane::test::pdfDocument({"First page words", "Second page words", "Third page words"})));
  EXPECT_TRUE(shows("First page words")) << tree();
  EXPECT_FALSE(shows("Third page words")) << "a page out of view is not on the screen";
  // The first page is drawn: white paper with dark words on the backdrop.
  auto screen = ui::Automation::screenImage();
  EXPECT_GT(pictureink::inkOf(*screen, ui::Color::whiteColor(), 0.05).matching, 10000);
  EXPECT_GT(pictureink::inkOf(*screen, ui::Color::blackColor(), 0.5).matching, 50);

  auto scroller = ui::Automation::find(ui::ViewQuery::className("PreviewStackView"));
  // Gives null for a subview that is not an image view, and at() throws past the end, so the count
  // is asserted before a page is used.
  auto pageAt = [&](std::size_t i) { return std::dynamic_pointer_cast<ui::ImageView>(scroller->subviews().at(i)); };
  // All three pages have their views from the start; only their pictures come and go with
  // scrolling.
  ASSERT_EQ(scroller->subviews().size(), 3u);
  EXPECT_TRUE(pageAt(0)->image());
  EXPECT_FALSE(pageAt(2)->image()) << "a page is drawn when it comes into view";
  ui::Automation::scroll(scroller, {0, 1e6});
  ui::Automation::settle();
  EXPECT_TRUE(shows("Third page words")) << tree();
  EXPECT_FALSE(shows("First page words"));
  EXPECT_TRUE(pageAt(2)->image());
  EXPECT_FALSE(pageAt(0)->image()) << "a page out of view lets its picture go";
  // Taken anew, since the earlier picture still holds the first page.
  screen = ui::Automation::screenImage();
  EXPECT_GT(pictureink::inkOf(*screen, ui::Color::blackColor(), 0.5).matching, 50) << "the later page is drawn too";
}

TEST_F(PreviewKindsTest, AVideoShowsItsFirstPictureAndItsLength) {
  corvane::test::TestMediaSpec spec;
  spec.seconds = 3;
  spec.width = 160;
  spec.height = 120;
  const std::string path = write("clip.mp4", corvane::test::testMedia(spec).file);
  show(path);
  EXPECT_TRUE(shows("\"00:03\"")) << tree();
  EXPECT_TRUE(shows("\"clip.mp4\""));
  // Decoded separately from the same file, as the reference for what the screen should show.
  auto frame = media::firstFrameOfVideoAtPath(path);
  ASSERT_TRUE(frame);
  auto picture = ui::Automation::find(ui::ViewQuery::className("ImageView"));
  const ui::Rect r = picture->convertRect_toView(picture->bounds(), nullptr);
  // A picture view of almost no size would make the colour comparison below meaningless.
  EXPECT_GT(r.width(), 100);
  EXPECT_LT(corvane::test::distanceFromFrame(ui::Automation::screenImage(), {r.midX(), r.midY()}, frame), 0.1);
}

TEST_F(PreviewKindsTest, SoundShowsItsNameAndLength) {
  corvane::test::TestMediaSpec spec;
  spec.seconds = 2;
  spec.video = false;
  spec.audio = true;
  show(write("voice.m4a", corvane::test::testMedia(spec).file));
  EXPECT_TRUE(shows("\"voice.m4a\"")) << tree();
  EXPECT_TRUE(shows("\"00:02\""));
  EXPECT_FALSE(shows(kFailure));
}

TEST_F(PreviewKindsTest, AnyOtherKindShowsItsNameKindAndSize) {
  // The bytes are no archive, so the kind shown can only come from the name.
  show(write("archive.zip", std::string(2048, 'z')));
  EXPECT_TRUE(shows("\"archive.zip\"")) << tree();
  EXPECT_TRUE(shows("\"ZIP\""));
  EXPECT_TRUE(shows("\"" + ns::formatByteCount(2048) + "\""));
  // Without an extension: the name and the size.
  show(write("README", std::string(10, 'r')));
  EXPECT_TRUE(shows("\"README\"")) << tree();
  EXPECT_TRUE(shows("\"" + ns::formatByteCount(10) + "\""));
}

TEST_F(PreviewKindsTest, ADamagedFileShowsAClearFailure) {
  corvane::test::TestMediaSpec spec;
  spec.seconds = 2;
  struct Row {
    const char* name;
    std::string bytes;
  };
  // Begins as a real PDF and stops after 40 bytes, unlike noise.pdf, which was never one.
  // noise.png likewise has the right signature with nonsense after it.
  std::string cutPdf = corvane::test::pdfDocument({"never shown"});
  cutPdf.resize(40);
  const std::vector<Row> rows = {
      {"noise.pdf", std::string(3000, '\x07')},
      {"cut.pdf", cutPdf},
      {"noise.png", "\x89PNG\r\n\x1a\nnot really"},
      {"noise.jpg", std::string(500, '\x01')},
      {"noise.mp4", corvane::test::corruptedMedia(corvane::test::testMedia(spec))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    show(write(row.name, row.bytes));
    EXPECT_TRUE(shows(kFailure)) << tree();
    // The failure still names the file.
    EXPECT_TRUE(shows(std::string("\"") + row.name + "\""));
  }
  // A file that went away meanwhile.
  show(temp.file("gone.txt"));
  EXPECT_TRUE(shows(kFailure)) << tree();
}

// A downloaded document whose place holds no file of its own (a link to
// another document or to a folder, a pipe, a folder) is no document: each
// kind the previewer reads shows the failure, never what a link names, and
// none waits at a pipe.
TEST_F(PreviewKindsTest, ADocumentWhosePlaceHoldsNoFileOfItsOwnShowsTheFailure) {
  namespace fs = std::filesystem;
  corvane::test::TestMediaSpec video;
  video.seconds = 3;
  video.width = 160;
  video.height = 120;
  corvane::test::TestMediaSpec sound;
  sound.seconds = 2;
  sound.video = false;
  sound.audio = true;
  struct Row {
    const char* name;
    std::string bytes;
    std::string shows;  // what the document itself shows
  };
  const ui::Color red = ui::Color::colorWithRed_green_blue_alpha(0.9, 0.1, 0.1, 1);
  const ns::Data png = ui::ImagePNGRepresentation(ui::Image::imageWithColor(red, {40, 30}));
  const std::vector<Row> rows = {
      {"note.txt", "words of the note", "words of the note"},
      {"pages.pdf", corvane::test::pdfDocument({"words of the pages"}), "words of the pages"},
      {"red.png", std::string(png.begin(), png.end()), "ImageView"},
      {"clip.mp4", corvane::test::testMedia(video).file, "\"00:03\""},
      {"voice.m4a", corvane::test::testMedia(sound).file, "\"00:02\""},
  };
  // Every kind the previewer reads has its row.
  std::set<ql::PreviewKind> kinds;
  for (const Row& row : rows) kinds.insert(ql::previewKindOfPath(row.name));
  // The list is kept by hand: a kind added to the previewer needs an entry here as well as a row
  // above.
  for (ql::PreviewKind kind : {ql::PreviewKind::Text, ql::PreviewKind::Picture, ql::PreviewKind::PDF,
                               ql::PreviewKind::Audio, ql::PreviewKind::Video})
    EXPECT_TRUE(kinds.count(kind)) << "no row for kind " << static_cast<int>(kind);
  fs::create_directories(temp.file("elsewhere"));
  for (const Row& row : rows) {
    // The real document lives in a folder of its own, while the damaged place in the loop below
    // carries the same name. The extension, and with it the kind, is therefore the same in both.
    const std::string document = write(std::string("elsewhere/") + row.name, row.bytes);
    show(document);
    // Proves first that the marker text does appear for a sound file; without this, its absence
    // later would prove nothing.
    ASSERT_TRUE(shows(row.shows)) << row.name << " itself\n" << tree();
    // Built inside the loop because the first entry captures this row's document by reference.
    struct Damage {
      const char* name;
      std::function<void(const std::string&)> put;
    } damages[] = {
        {"link to the document", [&](const std::string& at) { fs::create_symlink(document, at); }},
        {"link to a folder", [&](const std::string& at) { fs::create_directory_symlink(temp.file("elsewhere"), at); }},
        {"FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"folder", [](const std::string& at) { fs::create_directory(at); }},
    };
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(row.name) + ", " + d.name);
      const std::string at = temp.file(row.name);
      // Each entry needs an empty place, as creating a link or pipe fails where something exists.
      // remove_all deletes a link itself and does not follow it, so the documents in the other
      // folder survive for the entries that come after.
      fs::remove_all(at);
      d.put(at);
      show(at);
      EXPECT_FALSE(shows(row.shows)) << tree();
      EXPECT_TRUE(shows(kFailure)) << tree();
    }
  }
}

TEST_F(PreviewKindsTest, AFileRewrittenInPlaceIsReadAgainOnRefresh) {
  const std::string path = write("notes.txt", "before");
  show(path);
  EXPECT_TRUE(shows("\"before\""));
  // The encoding changes along with the words, so the refresh must work out afresh how to read the
  // file, not just fetch new bytes. The path stays the same, leaving the refresh call as the only
  // sign of a change given to the controller.
  write("notes.txt", bytesOf(*ns::encodeText("after, rewritten", ns::Encoding::UTF16)));
  preview->refreshCurrentPreviewItem();
  ui::Automation::settle();
  EXPECT_TRUE(shows("\"after, rewritten\"")) << tree();
  EXPECT_FALSE(shows("\"before\""));
}

}  // namespace
