// What the shared utilities read of the data stores: the texts of the
// language the user chose, the free disk space and the notice box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "tests/common/PackageFixture.h"

namespace {

// Puts three small language tables into a package and checks which one a store reads from. SetUp
// gives the tables a common key with a different text in each, so the text returned tells which
// table was used. The stores and the device settings are reached through static accessors and
// outlast a test, so TearDown puts back the language choices, the presenter and the device
// settings before the base fixture cleans up.
class DataStoreCoreTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    writePackageFile("zh-Hans.lproj/Localizable.strings", "\"保存\" = \"保存\";\n");
    writePackageFile("zh-Hant.lproj/Localizable.strings", "\"保存\" = \"儲存\";\n");
    // Only this table translates "哭脸", which lets the notice test tell a translated image name
    // from an untouched one.
    writePackageFile("en.lproj/Localizable.strings", "\"保存\" = \"Save\";\n\"哭脸\" = \"sad\";\n");
  }
  void TearDown() override {
    ns::DeviceSettings::set(ns::DeviceSettings{});
    DataStoreCore::newGeneration().setLanguageType(std::nullopt);
    DataStoreCore::oldGeneration().setLanguageType(std::nullopt);
    DataStoreCore::newGeneration().setNoticePresenter(nullptr);
    PackageFixture::TearDown();
  }
};

TEST_F(DataStoreCoreTest, TheChosenLanguageSelectsTheTable) {
  // Types 1 to 3 override the device: type 1 on an "en-US" device still gives the "zh-Hans" text.
  // Type 7 selects no table and falls back to the device's language.
  struct Case {
    std::optional<std::int64_t> type;
    const char* deviceLanguage;
    const char* text;
  } cases[] = {
      {1, "en-US", "保存"}, {2, "zh-Hans-CN", "儲存"}, {3, "zh-Hant-TW", "Save"},
      // Following the device, or never chosen: the package's own choice for
      // the device's language.
      {0, "zh-Hant-TW", "儲存"}, {std::nullopt, "en-US", "Save"}, {7, "zh-Hans-CN", "保存"},
  };
  DataStoreCore& store = DataStoreCore::newGeneration();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.value_or(-1));
    // Working on a copy of the current settings changes the languages and keeps the rest.
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = {c.deviceLanguage};
    ns::DeviceSettings::set(device);
    store.setLanguageType(c.type);
    EXPECT_EQ(store.getLocalizableStringForKey_withTable("保存"), c.text);
    EXPECT_EQ(store.getLocalizableStringForKey_withTable("保存", "AnyTable"), c.text);  // the table is not consulted
    // A key missing from the table comes back as its own text.
    EXPECT_EQ(store.getLocalizableStringForKey_withTable("无此键"), "无此键");
  }
}

TEST_F(DataStoreCoreTest, EachGenerationKeepsItsOwnChoice) {
  // Both choices are made before either store is read, so a choice shared between them would show
  // as a wrong text.
  DataStoreCore::newGeneration().setLanguageType(3);
  DataStoreCore::oldGeneration().setLanguageType(2);
  EXPECT_EQ(DataStoreCore::newGeneration().getLocalizableStringForKey_withTable("保存"), "Save");
  EXPECT_EQ(DataStoreCore::oldGeneration().getLocalizableStringForKey_withTable("保存"), "儲存");
  EXPECT_EQ(&DataStoreCore::forGeneration(StoreGeneration::Old), &DataStoreCore::oldGeneration());
}

TEST_F(DataStoreCoreTest, TheNoticeIsShownFromTheMainQueueInTheChosenLanguage) {
  DataStoreCore& store = DataStoreCore::newGeneration();
  store.setLanguageType(3);
  std::vector<std::pair<std::string, std::string>> shown;
  // The lambda refers to a local vector, so it must not be called once the test body has ended;
  // TearDown removes it.
  store.setNoticePresenter([&](const std::string& text, const std::string& image) { shown.emplace_back(text, image); });
  store.createMyDefineViewWithTitle_image("保存", "哭脸");
  EXPECT_TRUE(shown.empty());  // not at once
  ns::RunLoop::main().drain();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Save");
  // The image name is passed on as it is, although the chosen table has "sad" for it.
  EXPECT_EQ(shown[0].second, "哭脸");
}

TEST_F(DataStoreCoreTest, FreeDiskSpaceOfTheHomesFileSystem) {
  std::int64_t free = DataStoreCore::freeDiskSpaceInBytes();
  EXPECT_GT(free, 0);
  DataStoreCore::setFreeDiskSpaceForTesting(-1);
  EXPECT_EQ(DataStoreCore::freeDiskSpaceInBytes(), -1);
  // Clearing the override brings back the measured value; left in place, later callers would still
  // get -1.
  DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
  EXPECT_GT(DataStoreCore::freeDiskSpaceInBytes(), 0);
}

}  // namespace
