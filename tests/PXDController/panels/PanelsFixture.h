// What the browser panels' suites stand on: a phone (or pad) with a shown
// key window, an application package of the test's own holding the
// pictures the panels ask for by name (each a plain square, told apart by
// its name) and the package's configuration, the new store signed in over
// the test's sandbox, and helpers
// that put entries into its document tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"

class PanelsFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Dictionary icons{{"folder", "file_folder"}, {"docx", "file_word"}, {"jpg", "file_img"},
                         {"mp4", "file_video"},     {"other", "file_other"}, {"grayFolder", "file_grayfolder"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(icons), package_.file("fileTypeImg.plist")));
    for (const char* name : {"file_folder", "file_word", "file_img", "file_other", "file_grayfolder", "file_folder_big",
                             "file_word_big", "file_img_big", "file_video_big", "file_other_big", "selected_pull",
                             "下拉箭头", "没有选中", "选中", "更多", "标志_big", "网络异常", "个人文档", "群组文档", "收缩", "伸展"})
      picture(name);
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/config.plist", package_.file("config.plist"));
    ns::Bundle::setMainBundlePath(package_.path());
    store = PXDData::sharedInstance();
    store->setSFlagIsLogin(true);
    context = store->coreDataOperator()->managedObjectContext();
    // The store is the program's: a tree an earlier test listed is not this one's.
    treerecords::clearTree(context);
    viewtest::ScreenTest::SetUp();
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  void picture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + "@2x.png")));
  }
  // The name an image was found by; "" for none.
  static std::string pictureName(const ui::ImagePtr& image) { return image ? image->name() : std::string(); }

  template <class T>
  std::shared_ptr<T> insert() {
    return treerecords::insert<T>(context);
  }
  std::shared_ptr<DocRelation> entry(const std::string& docID, const std::string& name, std::int64_t size,
                                     const std::shared_ptr<DocRelation>& parent = nullptr) {
    return treerecords::node(context, docID, name, size, parent);
  }
  std::shared_ptr<DocRecycle> recycled(const std::string& name, std::int64_t size) {
    auto r = insert<DocRecycle>();
    r->setDocName(name);
    r->setDataSize(size);
    return r;
  }

  // 2020-01-02 03:04 UTC: "2020/01/02 11:04" in the fixture's zone.
  static constexpr double kSomeTime = 1577934240;
  static constexpr const char* kSomeTimeText = "2020/01/02 11:04";

  corvane::test::TempDir package_;
  std::shared_ptr<PXDData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
};
