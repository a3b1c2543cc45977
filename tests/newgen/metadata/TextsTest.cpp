// Every text the code looks up has its entry in every language table of the
// package, and the English one is English.
#include <gtest/gtest.h>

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

TEST(MetadataTexts, EveryTextTheCodeLooksUpIsInEveryLanguageOfThePackage) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  // Where each key comes from: the code's lookups, the error tables as the
  // requests hold them, and every table of the package.
  std::map<std::string, std::string> keys =
      readCodeTextKeys(CORVANE_SOURCE_DIR, {"app", "common", "shell", "newgen", "oldgen", "PXDController", "OldLibs"}).keys;
  using T = PXDMetadataCheckTables;
  for (const auto& table : {T::commonCheck(), T::unlockChecker(), T::setWaterMarkChecker(), T::checkWaterMarkChecker(),
                            T::addDocumentTagsChecker(), T::fileLockerChecker(), PXDGetMessageRequest::errorTable(),
                            PXDReadMessageRequest::errorTable(), PXDSendCommentRequest::errorTable(),
                            PXDGetCommentRequest::errorTable(), PXDDeleteCommentRequest::errorTable()}) {
    for (const std::string& text : errorTableTexts(*table)) keys.emplace(text, "a metadata error table");
  }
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

  // The escaped characters of the tag-name text survive the package's table.
  DataStoreCore& store = DataStoreCore::newGeneration();
  store.setLanguageType(3);
  EXPECT_EQ(store.getLocalizableStringForKey_withTable("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入"),
            "Tag names cannot contain the special characters #\\/:*?\"<>|. Please enter another");
  store.setLanguageType(std::nullopt);
  ns::Bundle::setMainBundlePath("");
}

}  // namespace
