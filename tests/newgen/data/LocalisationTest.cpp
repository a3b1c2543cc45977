// Texts in the chosen language from the package's tables, the fallbacks,
// the system's preferred language, the small text builders, and a check that
// every text the code looks up has a row in every table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"

namespace {

class Localisation : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store_ = PXDData::sharedInstance();
  }
  void TearDown() override {
    store_->setLanguageType(std::nullopt);
    ns::Bundle::setMainBundlePath("");
  }
  static void useDeviceLanguages(std::vector<std::string> languages) {
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = std::move(languages);
    ns::DeviceSettings::set(s);
    // A fresh main bundle resolves its preferred language anew.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  }
  std::shared_ptr<PXDData> store_;
};

TEST_F(Localisation, TheChosenLanguageOrTheDevicesPicksTheTextAndAMissingKeyShowsItself) {
  struct Case {
    std::optional<std::int64_t> languageType;
    const char* device;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {1, "en-US", "无法连接服务器", "无法连接服务器"},
      {2, "en-US", "无法连接服务器", "無法連線伺服器"},
      {3, "zh-Hans-CN", "无法连接服务器", "Unable to connect to the server"},
      {3, "zh-Hans-CN", "网络连接失败", "Network connection failed"},
      {2, "zh-Hans-CN", "保存", "儲存"},
      // Not in any table: the Simplified Chinese source text.
      {3, "zh-Hans-CN", "没有这一行的文字", "没有这一行的文字"},
      {2, "zh-Hans-CN", "没有这一行的文字", "没有这一行的文字"},
      // Nothing chosen, 0, or a number outside 1...3 follow the device.
      {std::nullopt, "en-US", "网络连接失败", "Network connection failed"},
      {0, "zh-Hant-TW", "网络连接失败", "網路連線失敗"},
      {7, "en-GB", "下载", "Download"},
      {7, "zh-Hans-CN", "下载", "下载"},
      {std::nullopt, "fr-FR", "没有这一行的文字", "没有这一行的文字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.languageType.value_or(-1)) + " " + c.key);
    useDeviceLanguages({c.device});
    store_->setLanguageType(c.languageType);
    // The table argument takes no part.
    EXPECT_EQ(store_->getLocalizableStringForKey_withTable(c.key, std::string_view("Other")), c.expected);
  }
}

TEST_F(Localisation, TheLanguageFoldersAreLoadedOnceEach) {
  auto hans = store_->zhHansBundle();
  auto hant = store_->zhHantBundle();
  auto en = store_->enBundle();
  ASSERT_TRUE(hans && hant && en);
  EXPECT_EQ(store_->zhHansBundle(), hans);
  EXPECT_EQ(std::filesystem::path(en->bundlePath()).filename(), "en.lproj");
  EXPECT_EQ(en->localizedStringForKey_value_table("取消", "", "Localizable"), "Cancel");
}

TEST_F(Localisation, ThePreferredLanguageIsTheDevicesServedLanguage) {
  struct Case {
    const char* device;
    const char* expected;
  };
  for (Case c : {Case{"en-US", "en"}, Case{"zh-Hans-CN", "zh-Hans"}, Case{"zh-HK", "zh-Hant"},
                 Case{"zh-Hant-TW", "zh-Hant"}}) {
    SCOPED_TRACE(c.device);
    useDeviceLanguages({c.device});
    EXPECT_EQ(PXDData::getPreferredLanguage(), c.expected);
  }
}

TEST_F(Localisation, BinaryDigitsAndTheAccessNoticeOfALinkMask) {
  const std::pair<std::int64_t, const char*> digits[] = {{0, "0"}, {1, "1"}, {2, "10"}, {5, "101"}, {8, "1000"},
                                                         {255, "11111111"}};
  for (auto [value, text] : digits) EXPECT_EQ(PXDData::toBinarySystemWithDecimalSystem(value), text) << value;

  struct Case {
    ns::Value mask;
    bool isFile;
    std::int64_t language;
    const char* expected;
  };
  const Case cases[] = {
      {ns::Value(3), true, 3, "Preview/Download"},
      {ns::Value(2), true, 3, "Download"},
      {ns::Value(7), false, 3, "Preview/Download/Upload"},
      {ns::Value(7), true, 3, "Preview/Download"},
      {ns::Value(4), true, 3, ""},
      {ns::Value(0), false, 3, ""},
      // Bits above the third mean nothing; a numeric text counts as its number.
      {ns::Value(13), false, 1, "预览/上传"},
      {ns::Value(std::string("6")), false, 2, "下載/上傳"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask.stringValue() + (c.isFile ? " file" : " folder"));
    store_->setLanguageType(c.language);
    EXPECT_EQ(PXDData::getAccessAuthorityNoticeString_isFile(c.mask, c.isFile), c.expected);
  }
}

// Every text the code passes to the lookup or to a short notice as a literal,
// or keeps as a named text constant, has a row in each language's table.
TEST(StringTables, EveryLookedUpKeyHasATextInEachLanguage) {
  const std::filesystem::path root = CORVANE_SOURCE_DIR;
  const std::regex lookup(
      R"re((?:(?:getLocalizableStringForKey_withTable|createMyDefineViewWithTitle_image)\(\s*|constexpr const char\* k\w+Text = )"((?:[^"\\]|\\.)*)")re");
  std::set<std::string> keys;
  for (const char* folder : {"newgen", "oldgen", "common", "PXDController", "shell"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it) {
        // The key as the program holds it: escapes undone.
        std::string key;
        const std::string quoted = (*it)[1];
        for (std::size_t i = 0; i < quoted.size(); ++i) {
          if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            key += quoted[i];
            continue;
          }
          const char escaped = quoted[++i];
          key += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        keys.insert(key);
      }
    }
  }
  ASSERT_FALSE(keys.empty());
  ASSERT_TRUE(keys.count("无法连接服务器"));
  for (const char* language : {"zh-Hans", "zh-Hant", "en"}) {
    auto bundle = ns::Bundle::bundleWithPath(std::string(CORVANE_RESOURCES_DIR) + "/" + language + ".lproj");
    ASSERT_TRUE(bundle) << language;
    std::vector<std::string> missing;
    for (const auto& key : keys) {
      if (bundle->localizedStringForKey_value_table(key, "\x01", "Localizable") == "\x01") missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << language << " lacks: " << testing::PrintToString(missing);
  }
}

}  // namespace
