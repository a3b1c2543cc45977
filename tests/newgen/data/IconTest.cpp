// File-type icons from a package of the test's own: the table's entry or its
// "other" one, the scale rule, the big form and the media flag.
#include <gtest/gtest.h>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Image.h"
#include "tests/support/TempDir.h"

namespace {

class Icons : public testing::Test {
 protected:
  void SetUp() override {
    ns::Dictionary table{{"doc", "file_word"}, {"mp4", "file_video"}, {"mp3", "file_music"},
                         {"jpg", "file_img"},  {"other", "file_other"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(table), package_.file("fileTypeImg.plist")));
    // Each icon in one scale only; the pixel width tells which file was read.
    icon("file_word@1x", 1);
    icon("file_word_big@3x", 3);
    icon("file_other@2x", 2);
    icon("file_video_big@2x", 2);
    icon("file_music_big@2x", 2);
    icon("file_img_big@1x", 1);
    icon("file_other_big@2x", 2);
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.screenScale = 2;
    ns::DeviceSettings::set(s);
    // The table is read when the store is made.
    ns::Bundle::setMainBundlePath(package_.path());
    store_ = PXDData::sharedInstance();
  }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }

  void icon(const std::string& name, int scale) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, scale);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + ".png")));
  }

  corvane::test::TempDir package_;
  std::shared_ptr<PXDData> store_;
};

TEST_F(Icons, TheTablesEntryOrOtherInTheScreensBestScaleDrawnInItsOwnColours) {
  struct Case {
    const char* extension;
    int pixelWidth;
  };
  // doc: only @1x exists; xyz: no entry, "other" at @2x.
  for (Case c : {Case{"doc", 10}, Case{"xyz", 20}, Case{"", 20}}) {
    SCOPED_TRACE(c.extension);
    auto image = store_->iconForType(c.extension);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(image->renderingMode(), ui::ImageRenderingMode::AlwaysOriginal);
  }
  // An entry whose icon the package lacks gives no image.
  EXPECT_FALSE(store_->iconForType("mp3"));
}

TEST_F(Icons, TheBigFormSetsTheMediaFlagForEachCall) {
  struct Case {
    const char* extension;
    bool media;
    int pixelWidth;
  };
  // With scale 2 and only the @3x file, the @3x one is read.
  for (Case c : {Case{"mp4", true, 20}, Case{"doc", false, 30}, Case{"mp3", true, 20}, Case{"jpg", true, 10},
                 Case{"xyz", false, 20}}) {
    SCOPED_TRACE(c.extension);
    store_->setIsMedia(!c.media);
    auto image = store_->iconForBigType(c.extension);
    EXPECT_EQ(store_->isMedia(), c.media);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(image->renderingMode(), ui::ImageRenderingMode::AlwaysOriginal);
  }
}

}  // namespace
