// The old store's file-type icons from a package of the test's own, and its
// small conversions: the permission notice in the old form, binary digits,
// server times, the version and the lock's presence.
#include <gtest/gtest.h>

#include "oldgen/store/GXLockPassword.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Image.h"
#include "tests/oldgen/store/OldSettingsFixture.h"

namespace {

class OldIconsTest : public OldSettingsFixture {
 protected:
  void SetUp() override {
    OldSettingsFixture::SetUp();
    ns::Dictionary table{{"doc", "file_word"}, {"pdf", "file_pdf"}, {"other", "file_other"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(table), packagePath() + "/fileTypeImg.plist"));
    // Each icon in one scale only; the pixel width tells which file was read.
    icon("file_word@1x", 1);
    icon("file_word_big@3x", 3);
    icon("file_pdf@3x", 3);
    icon("file_pdf_big@2x", 2);
    icon("file_other@2x", 2);
    icon("file_other_big@1x", 1);
  }
  void icon(const std::string& name, int scale) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, scale);
    ASSERT_TRUE(image->writePNGToFile(packagePath() + "/" + name + ".png"));
  }
  static void screenScale(double scale) {
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.screenScale = scale;
    ns::DeviceSettings::set(s);
  }
};

TEST_F(OldIconsTest, TheTablesEntryOrOtherInTheScreensBestScaleDrawnInItsOwnColours) {
  // The table is read when the store is made: a store made now, from this
  // package.
  auto s = std::make_shared<KMData>();
  ASSERT_TRUE(s->fileTypeImage());
  EXPECT_EQ(s->fileTypeImage()->get("pdf"), ns::Value("file_pdf"));
  struct Case {
    double scale;
    const char* extension;
    bool big;
    int pixelWidth;
  } cases[] = {
      {2, "doc", false, 10},  // only @1x exists
      {2, "xyz", false, 20},  // no entry: "other"
      {1, "", false, 20},
      {2, "pdf", false, 30},
      {2, "pdf", true, 20},  // the name of "pdf" followed by "_big"
      {3, "doc", true, 30},
      {1, "doc", true, 30},
      {3, "xyz", true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + (c.big ? " big" : "") + " at scale " + std::to_string(c.scale));
    screenScale(c.scale);
    auto image = c.big ? s->iconForBigType(c.extension) : s->iconForType(c.extension);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(image->renderingMode(), ui::ImageRenderingMode::AlwaysOriginal);
  }
}

class OldConversionsTest : public OldSettingsFixture {};

TEST_F(OldConversionsTest, ThePermissionNoticeIsTheOldFormInTheChosenLanguage) {
  writePackageFile("en.lproj/Localizable.strings",
                   "\"预览\" = \"Preview\";\n\"/下载\" = \"/Download\";\n"
                   "\"下载\" = \"Download\";\n\"上传\" = \"Upload\";\n");
  auto s = store();
  s->setLanguageType(3);
  struct Case {
    ns::Value mask;
    bool isFile;
    const char* text;
  } cases[] = {
      {ns::Value(7), false, "Preview/Download/Upload"},
      {ns::Value(7), true, "Preview/Download"},
      {ns::Value(4), false, "Upload"},
      {ns::Value(2), false, "/Download"},  // the key brings its own "/"
      {ns::Value(6), false, "/Download/Upload"},
      {ns::Value(5), false, "Preview/Upload"},
      {ns::Value("3"), true, "Preview/Download"},  // a numeric text counts as its number
      {ns::Value(0), false, ""},
      {ns::Value(8), false, ""},  // higher bits are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask.stringValue() + (c.isFile ? " file" : " folder"));
    EXPECT_EQ(KMData::getAccessAuthorityNoticeString_isFile(c.mask, c.isFile), c.text);
  }
}

TEST_F(OldConversionsTest, DigitsTimesVersionAndLock) {
  writePackageFile("Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>CFBundleVersion</key><string>7.3.15</string></dict></plist>");
  struct Digits {
    std::int64_t n;
    const char* digits;
  } numbers[] = {{0, "0"}, {1, "1"}, {5, "101"}, {1024, "10000000000"}};
  for (const Digits& d : numbers) EXPECT_EQ(KMData::toBinarySystemWithDecimalSystem(d.n), d.digits) << d.n;

  struct Time {
    ns::Value micro;
    double seconds;
  } times[] = {{ns::Value(1500000999999LL), 1500000}, {ns::Value(999999), 0}, {ns::Value(-1500000999999LL), -1500000}};
  for (const Time& t : times)
    EXPECT_EQ(KMData::getDateFromNumberTime(t.micro).timeIntervalSince1970(), t.seconds) << t.micro.stringValue();

  EXPECT_EQ(KMData::appVersion(), "7.3.15");

  auto s = store();
  GXLockPassword::saveLockPassword(std::string("14789"));
  EXPECT_TRUE(s->isPassCodeEnabled());
  GXLockPassword::saveLockPassword(std::nullopt);
  EXPECT_FALSE(s->isPassCodeEnabled());
}

}  // namespace
