// Every text the code looks up has its entry in every language table of the
// package, and the English one is English.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/store/DataStoreCore.h"
#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "platform/foundation/Bundle.h"
#include "tests/common/errors/TableTexts.h"
#include "tests/newgen/metadata/CodeTextKeys.h"
#include "tests/support/TempDir.h"

namespace {

ns::StringsTable packageTable(const std::string& language) {
  std::ifstream in(std::string(CORVANE_RESOURCES_DIR) + "/" + language + ".lproj/Localizable.strings", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string why;
  auto table = ns::Bundle::parseStringsFileData(bytes, &why);
  EXPECT_TRUE(table) << language << ": " << why;
  return table.value_or(ns::StringsTable{});
}

// The package's picture names: a text looked up to name a picture stays the
// picture's name in every language.
std::set<std::string> pictureNames() {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tools/pictures/pictures.tsv");
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.insert(line.substr(0, line.find('\t')));
  return names;
}

bool hasHan(const std::string& text) {
  // U+3400..U+9FFF in UTF-8: E3 90 80 .. E9 BF BF.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]), c = static_cast<unsigned char>(text[i + 1]);
    if ((b == 0xE3 && c >= 0x90) || (b >= 0xE4 && b <= 0xE9)) return true;
  }
  return false;
}

// The reader finds keys however they reach a lookup, and only those.
TEST(MetadataTexts, TheKeysOfTheCodeAreReadThroughWrappersTablesAndNames) {
  corvane::test::TempDir source;
  std::filesystem::create_directories(source.file("code/screens"));
  auto write = [&source](const std::string& name, const std::string& text) {
    std::ofstream(source.file(name)) << text;
  };
  write("code/screens/Texts.h", R"(#pragma once
struct Row {
  std::string titleKey;
  std::string iconName;
  bool enabled = true;
};
std::string localized(std::string_view key);
)");
  write("code/screens/Texts.cpp", R"(#include "code/screens/Texts.h"
std::string localized(std::string_view key) { return store().getLocalizableStringForKey_withTable(key); }
)");
  write("code/screens/Panel.cpp", R"(#include "code/screens/Texts.h"
namespace {
constexpr const char* kGone = "已不存在";
std::string titled(int n, const std::string& title) { return localized(std::move(title)) + std::to_string(n); }
void notice(Box& box, std::string text) { box.textKey = std::move(text); }
}
void Panel::build() {
  const char* lockTitle = locked ? "取消锁定" : "锁定";
  std::vector<Row> rows{{"打开", "打开_new"}, {lockTitle, lockTitle}, {"属性", "属性", false}};
  label.setText(localized(many ? "全选" : "全不选"));
  label.setText(titled(2, "标题"));
  label.setText(localized(kGone));
  notice(box, "通知");
  box.textKey = "直接";
  label.setText("不查找");           // shown as written
  auto text = [](const std::string& k) { return localized(k); };
  text("本地");
  log(localized(std::string("名") + name));  // made at run time
  table.notice(box, "别处");                 // a member, not the file's own
}
void Panel::fill(const Row& row) { cell.setText(localized(row.titleKey)); }
void Box::show() { showText(localized(this->textKey)); }
)");
  write("code/Other.cpp", R"(// "titled" and "text" here are other functions
std::string titled(int n, const std::string& title);
void other() { titled(1, "别处"); text("别处"); table.notice(box, "别处"); }
)");
  const CodeTextKeys found = readCodeTextKeys(source.path(), {"code"});
  std::set<std::string> keys;
  for (const auto& [key, where] : found.keys) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"打开", "取消锁定", "锁定", "属性", "全选", "全不选", "标题", "已不存在", "通知",
                                         "直接", "本地"}));
  EXPECT_EQ(found.keys.at("打开"), "code/screens/Panel.cpp");
}

TEST(MetadataTexts, EveryTextTheCodeLooksUpIsInEveryLanguageOfThePackage) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  // Where each key comes from: the code's lookups, the error tables as the
  // requests hold them, and every table of the package.
  std::map<std::string, std::string> keys =
      readCodeTextKeys(CORVANE_SOURCE_DIR, {"app", "common", "shell", "newgen", "oldgen", "PXDController", "OldLibs"}).keys;
  using T = PXDMetadataCheckTables;
  std::set<std::string> tableTexts;
  for (const auto& table : {T::commonCheck(), T::unlockChecker(), T::setWaterMarkChecker(), T::checkWaterMarkChecker(),
                            T::addDocumentTagsChecker(), T::fileLockerChecker(), PXDGetMessageRequest::errorTable(),
                            PXDReadMessageRequest::errorTable(), PXDSendCommentRequest::errorTable(),
                            PXDGetCommentRequest::errorTable(), PXDDeleteCommentRequest::errorTable()}) {
    tableTexts.merge(errorTableTexts(*table));
  }
  for (const std::string& text : tableTexts) keys.emplace(text, "a metadata error table");
  const auto languages = ns::Bundle::mainBundle()->localizations();
  ASSERT_EQ(languages, (std::vector<std::string>{"en", "zh-Hans", "zh-Hant"}));
  std::map<std::string, ns::StringsTable> tables;
  for (const std::string& language : languages) {
    tables[language] = packageTable(language);
    for (const auto& [key, value] : tables[language]) keys.emplace(key, language + ".lproj");
  }
  // The tag limit's composed text looks this up.
  keys.emplace("最多可添加%@个标签", "the tag limit");

  const auto pictures = pictureNames();
  ASSERT_TRUE(pictures.count("哭脸"));
  for (const auto& [key, where] : keys) {
    for (const auto& [language, table] : tables) {
      const auto entry = table.find(key);
      EXPECT_NE(entry, table.end()) << language << " has no entry for \"" << key << "\" (" << where << ")";
      if (entry != table.end() && language == "en" && !pictures.count(entry->second)) {
        EXPECT_FALSE(hasHan(entry->second)) << "en: \"" << key << "\" = \"" << entry->second << "\"";
      }
    }
  }

  // The metadata checks' texts read in Traditional Chinese, apart from words
  // alike in both scripts.
  const std::set<std::string> sameInTraditional = {"提示", "好", "否", "是", "......"};
  for (const std::string& text : tableTexts) {
    const auto entry = tables["zh-Hant"].find(text);
    if (entry != tables["zh-Hant"].end() && !sameInTraditional.count(text)) {
      EXPECT_NE(entry->second, text) << "zh-Hant";
    }
  }

  // The escaped characters of the tag-name text survive the package's table.
  DataStoreCore& store = DataStoreCore::newGeneration();
  store.setLanguageType(3);
  EXPECT_EQ(store.getLocalizableStringForKey_withTable("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入"),
            "Tag names cannot contain the special characters #\\/:*?\"<>|. Please enter another");
  store.setLanguageType(std::nullopt);
  ns::Bundle::setMainBundlePath("");
}

}  // namespace
