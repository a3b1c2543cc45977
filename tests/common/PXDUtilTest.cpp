// The file, size and title helpers of both generations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/helpers/PXDUtil.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Bytes.h"

namespace {

using corvane::test::TempDir;


// ASSERT_TRUE leaves only this helper when it fails; the calling test goes on and fails at its own
// checks.
void write(const std::string& path, const ns::Data& bytes) {
  ASSERT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(bytes)));
}

// Zero has no unit, and values under 1024, negative ones too, are printed as plain bytes. From
// 1024 on the text is that of ns::formatByteCount. Both generations must agree on each row.
TEST(PXDUtil, ReadableSizes) {
  struct Case {
    std::int64_t bytes;
    std::string text;
  } cases[] = {
      {0, "0"},
      {1, "1 B"},
      {1023, "1023 B"},
      {-5, "-5 B"},
      {1024, ns::formatByteCount(1024)},
      {5 * 1024 * 1024 + 512 * 1024, ns::formatByteCount(5 * 1024 * 1024 + 512 * 1024)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(PXDUtil::readableSize(c.bytes), c.text);
    EXPECT_EQ(KMUtil::readableSize(c.bytes), c.text);
  }
  // The expected text for 1024 comes from the formatter itself, so this separate check shows that
  // the unit really changes there.
  EXPECT_NE(PXDUtil::readableSize(1024), "1024 B");
}

// Line breaks become visible marks instead of being dropped, so the title keeps to one line
// without hiding what the name contains. With nullptr as the second argument the font is the
// system font at 18.
TEST(PXDUtil, NavigationTitleIsOneCentredLine) {
  auto label = PXDUtil::customLabel_inNavigationBar("第一行\n第二行\r", nullptr);
  EXPECT_EQ(label->text(), "第一行<U+000A>第二行<U+000D>") << "its line breaks as marks";
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(label->lineBreakMode(), ui::LineBreakMode::ByTruncatingMiddle);
  EXPECT_EQ(label->textColor(), ui::Color(0.2, 0.2, 0.2, 1));
  EXPECT_EQ(label->backgroundColor(), ui::Color::clearColor());
  EXPECT_EQ(*label->font(), *ui::Font::systemFontOfSize(18));
  // Sized to its text.
  EXPECT_GT(label->frame().size.width, 0);
  EXPECT_EQ(label->frame().size, label->sizeThatFits({0, 0}));
}

// A hidden file and a nested folder are included because a removal that skips dot files or handles
// plain files only would leave them behind. The file beside the folder shows that nothing above it
// is touched.
TEST(PXDUtil, ClearFolderEmptiesTheFolderAndKeepsIt) {
  TempDir dir;
  std::string folder = dir.file("cache");
  std::filesystem::create_directories(folder + "/sub/deeper");
  write(folder + "/a.txt", bytes("a"));
  write(folder + "/.hidden", bytes("h"));
  write(folder + "/sub/deeper/b.bin", bytes("b"));
  write(dir.file("outside.txt"), bytes("o"));

  KMUtil::clearFolder(ns::URL::fileURLWithPath(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(std::filesystem::exists(dir.file("outside.txt")));

  PXDUtil::clearFolder(ns::URL::fileURLWithPath(folder));  // empty: nothing happens
  // A missing folder is accepted quietly and is not created by the call.
  PXDUtil::clearFolder(ns::URL::fileURLWithPath(dir.file("missing")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// The name decides first: ".txt" in either case is handled, while "notes.txt.bak" and "notes.md"
// keep their bytes. UTF-8 and GB18030 contents both end as the same UTF-16 bytes, and bytes that
// cannot be read as text stay unchanged.
TEST(PXDUtil, TextFilesAreRewrittenInUTF16Once) {
  const std::string text = "第一行 line\n二";
  const ns::Data utf16 = *ns::encodeText(text, ns::Encoding::UTF16);
  const ns::Data gb = *ns::encodeText(text, ns::Encoding::GB18030);
  const ns::Data random{0xFF, 0x00, 0xD8, 0x81, 0x7F, 0xFE, 0x30};
  // Makes sure the GB18030 bytes are not valid UTF-8 as well; otherwise "gbk.txt" would pass
  // through the UTF-8 reading and prove nothing about the second encoding.
  ASSERT_FALSE(ns::decodeText(gb, ns::Encoding::UTF8));
  struct Case {
    const char* name;
    ns::Data before;
    ns::Data after;
  } cases[] = {
      {"notes.txt", bytes(text), utf16},
      {"NOTES.TXT", bytes(text), utf16},
      {"gbk.txt", gb, utf16},
      {"random.txt", random, random},
      {"notes.txt.bak", bytes(text), bytes(text)},
      {"notes.md", bytes(text), bytes(text)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file(c.name);
    write(path, c.before);
    PXDUtil::txtDataProcess(ns::URL::fileURLWithPath(path));
    EXPECT_EQ(ns::File::read(path), c.after);
    ASSERT_GE(c.after.size(), 2u);
    // A second call leaves the file as it is.
    KMUtil::txtDataProcess(ns::URL::fileURLWithPath(path));
    EXPECT_EQ(ns::File::read(path), c.after);
  }
  // FF FE is the little-endian byte order mark at the head of the rewritten file.
  EXPECT_EQ(utf16[0], 0xFF);
  EXPECT_EQ(utf16[1], 0xFE);
  // A missing file stays missing.
  PXDUtil::txtDataProcess(ns::URL::fileURLWithPath(dir.file("missing.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.txt")));
}

class DiskCheck : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    // The keys are the Chinese texts themselves, and their translations are what the notice must
    // show, so the test also covers the lookup of both the text and the picture name.
    writePackageFile("en.lproj/Localizable.strings",
                     "\"本地存储空间不足，请清理后重新下载\" = \"Not enough space\";\n\"哭脸\" = \"sad-face\";\n");
    DataStoreCore::newGeneration().setLanguageType(3);
    DataStoreCore::newGeneration().setNoticePresenter(
        [this](const std::string& text, const std::string& image) { notices.emplace_back(text, image); });
  }
  // Free space, presenter and language are set on state that outlives the fixture, so each is put
  // back here. The presenter also captures this fixture and must not stay behind.
  void TearDown() override {
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    DataStoreCore::newGeneration().setNoticePresenter(nullptr);
    DataStoreCore::newGeneration().setLanguageType(std::nullopt);
    PackageFixture::TearDown();
  }
  std::vector<std::pair<std::string, std::string>> notices;
};

TEST_F(DiskCheck, EnoughMeansMoreThanTheSizePlusOneHundredMebibytes) {
  // 100 * 1024 * 1024 bytes, the space that must remain over and above the download.
  constexpr std::int64_t reserve = 104857600;
  // The comparison is strict: with 5000 bytes to store, 104862600 free is refused and 104862601 is
  // enough. The row with INT64_MAX would go wrong if the reserve were added to the free space,
  // since that sum overflows.
  struct Case {
    std::int64_t free, bytes;
    bool enough;
  } cases[] = {
      {5000 + reserve, 5000, false},  // equality is not enough
      {5001 + reserve, 5000, true},
      {reserve, 0, false},
      {reserve + 1, 0, true},
      {-1, 0, false},  // the file system could not be asked
      {-1, 1000, false},
      {INT64_MAX, 1LL << 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.free << " free for " << c.bytes);
    notices.clear();
    DataStoreCore::setFreeDiskSpaceForTesting(c.free);
    EXPECT_EQ(PXDUtil::isDiskEnough(c.bytes), c.enough);
    // Runs what is queued on the main loop before the notices are counted, so that one posted
    // there is neither missed nor counted in the next case.
    ns::RunLoop::main().drain();
    if (c.enough) {
      EXPECT_TRUE(notices.empty());
    } else {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0].first, "Not enough space");
      EXPECT_EQ(notices[0].second, "sad-face");
    }
  }
}

// The identifier differs from machine to machine, so the test asks only that it is not empty and
// that both helpers agree.
TEST(PXDUtil, DeviceModelIsTheMachinesIdentifier) {
  std::string model = PXDUtil::deviceModel();
  EXPECT_FALSE(model.empty());
  EXPECT_EQ(model, KMUtil::deviceModel());
}

}  // namespace
