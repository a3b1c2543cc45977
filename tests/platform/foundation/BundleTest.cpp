#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::TempDir;
using Strings = std::vector<std::string>;

ns::Data utf16(std::u16string_view text, bool bigEndian) {
  ns::Data out = bigEndian ? ns::Data{0xFE, 0xFF} : ns::Data{0xFF, 0xFE};
  for (char16_t c : text) {
    auto hi = static_cast<std::uint8_t>(c >> 8), lo = static_cast<std::uint8_t>(c & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

// A package: Info.plist, Base/en/zh-Hans/zh-Hant language folders.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir("");
    for (const char* lang : {"Base", "en", "zh-Hans", "zh-Hant"}) mkdir(std::string(lang) + ".lproj");
    mkdir("html/zh-Hans.lproj");
    put("Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>CFBundleIdentifier</key><string>com.corvane.tests</string>"
        "<key>CFBundleVersion</key><string>700</string></dict></plist>");
    put("en.lproj/Localizable.strings", "\"\u4FDD\u5B58\" = \"Save\";\n\"\u53D6\u6D88\" = \"Cancel\";\n");
    put("zh-Hans.lproj/Localizable.strings", "\"\u4FDD\u5B58\" = \"\u4FDD\u5B58\";\n");
    ASSERT_TRUE(ns::File::writeAtomically(file("zh-Hant.lproj/Localizable.strings"),
                                          utf16(u"/* Traditional */\n\"\u4FDD\u5B58\" = \"\u5132\u5B58\";\n", false)));
    put("icon.png", "root icon");
    put("zh-Hans.lproj/icon.png", "hans icon");
    put("Base.lproj/Main.storyboard", "base");
    put("config.plist", "<plist version=\"1.0\"><dict/></plist>");
    put("html/index.html", "root page");
    put("html/zh-Hans.lproj/index.html", "hans page");
    ns::Bundle::setMainBundlePath(pkg);
  }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }

  void mkdir(const std::string& rel) {
    ASSERT_TRUE(ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        file(rel), true));
  }
  void put(const std::string& rel, std::string_view text) {
    ASSERT_TRUE(ns::File::writeAtomically(file(rel), text));
  }
  void languages(Strings tags) {
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = std::move(tags);
    ns::DeviceSettings::set(s);
  }
  std::string rel(const std::optional<std::string>& path) {
    if (!path) return "<none>";
    return path->substr(pkg.size() + 1);
  }
  std::string file(const std::string& rel) const { return rel.empty() ? pkg : pkg + "/" + rel; }

  TempDir tmp;
  // One level down, so that "../" names something real outside the package.
  std::string pkg = tmp.file("Corvane");
};

TEST_F(BundleTest, PreferredLocalisationFollowsTheDeviceLanguages) {
  struct Case {
    Strings device;
    std::string chosen;
  } cases[] = {
      {{"zh-Hans-CN"}, "zh-Hans"},
      {{"zh-Hant-TW"}, "zh-Hant"},
      {{"zh-HK"}, "zh-Hant"},
      {{"zh-TW"}, "zh-Hant"},
      {{"zh-Hant-HK"}, "zh-Hant"},
      {{"zh-Hans-HK"}, "zh-Hans"},
      {{"zh"}, "zh-Hans"},
      {{"en-US"}, "en"},
      {{"en-GB", "zh-Hans-CN"}, "en"},
      {{"en_AU"}, "en"},
      {{"fr-FR", "zh-Hant-TW"}, "zh-Hant"},
      {{"fr-FR", "de-DE"}, "en"},
      {{}, "en"},
  };
  auto bundle = ns::Bundle::mainBundle();
  EXPECT_EQ(bundle->localizations(), (Strings{"Base", "en", "zh-Hans", "zh-Hant"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.empty() ? "(none)" : c.device[0]);
    languages(c.device);
    EXPECT_EQ(bundle->preferredLocalizations(), Strings{c.chosen});
  }
  // Without an English folder, the base folder stands in.
  EXPECT_EQ(ns::Bundle::preferredLocalizationsFromArray_forPreferences({"Base", "zh-Hans"}, {"fr"}), Strings{});
  EXPECT_EQ(ns::Bundle::preferredLocalizationsFromArray_forPreferences({"en-GB", "zh-Hans"}, {"en-US"}),
            Strings{"en-GB"});
  EXPECT_EQ(ns::Bundle::preferredLocalizationsFromArray_forPreferences({"en", "en-GB"}, {"en-GB"}),
            Strings{"en-GB"});
}

TEST_F(BundleTest, ResourcesComeFromThePreferredLanguageFolderFirst) {
  auto bundle = ns::Bundle::mainBundle();
  languages({"zh-Hans-CN"});
  EXPECT_EQ(rel(bundle->pathForResource_ofType("icon", "png")), "zh-Hans.lproj/icon.png");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("index", "html")), "<none>");
  EXPECT_EQ(rel(bundle->pathForResource_ofType_inDirectory("index", "html", "html")), "html/zh-Hans.lproj/index.html");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("zh-Hant", "lproj")), "zh-Hant.lproj");
  languages({"en-US"});
  EXPECT_EQ(rel(bundle->pathForResource_ofType("icon", "png")), "icon.png");
  EXPECT_EQ(rel(bundle->pathForResource_ofType_inDirectory("index", "html", "html/")), "html/index.html");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("Main", "storyboard")), "Base.lproj/Main.storyboard");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("config.plist", "")), "config.plist");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("config", ".plist")), "config.plist");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("missing", "png")), "<none>");
  // Nothing outside the package, whatever the name says.
  put("../outside.txt", "secret");
  EXPECT_EQ(rel(bundle->pathForResource_ofType("../outside", "txt")), "<none>");
  EXPECT_EQ(rel(bundle->pathForResource_ofType_inDirectory("outside", "txt", "..")), "<none>");
}

TEST_F(BundleTest, InfoDictionaryAndIdentifier) {
  auto bundle = ns::Bundle::mainBundle();
  EXPECT_EQ(bundle->bundlePath(), pkg);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.corvane.tests");
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), ns::Value("700"));
  EXPECT_TRUE(bundle->objectForInfoDictionaryKey("Missing").isNil());
  TempDir empty;
  ns::Bundle::setMainBundlePath(empty.path());
  EXPECT_NE(ns::Bundle::mainBundle(), bundle);
  EXPECT_TRUE(ns::Bundle::mainBundle()->infoDictionary().empty());
  EXPECT_EQ(ns::Bundle::mainBundle()->bundleIdentifier(), "");
  EXPECT_FALSE(ns::Bundle::bundleWithPath(file("icon.png")));
}

// A package named by a relative path is the folder that path names when
// it is set: its paths are absolute, and stay right when the working folder
// changes.
TEST_F(BundleTest, ARelativePackagePathNamesTheFolderItNamesWhenSet) {
  const auto before = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::path(pkg).parent_path();
  std::filesystem::current_path(folder);
  const std::string name = std::filesystem::path(pkg).filename().string();
  for (const std::string& relative : {name, "./" + name + "/", name + "/../" + name}) {
    SCOPED_TRACE(relative);
    ns::Bundle::setMainBundlePath(relative);
    auto bundle = ns::Bundle::mainBundle();
    EXPECT_EQ(bundle->resourcePath(), pkg);
    std::filesystem::current_path("/");
    EXPECT_EQ(bundle->pathForResource_ofType("config", "plist"), std::optional<std::string>(pkg + "/config.plist"));
    std::filesystem::current_path(folder);
  }
  std::filesystem::current_path(before);
}

TEST_F(BundleTest, LocalisedTextsAndFallbacks) {
  auto bundle = ns::Bundle::mainBundle();
  struct Case {
    Strings device;
    std::string key, value, expected;
  } cases[] = {
      {{"en-US"}, "\u4FDD\u5B58", "", "Save"},
      {{"zh-Hant-TW"}, "\u4FDD\u5B58", "", "\u5132\u5B58"},  // from the UTF-16 table
      {{"zh-Hans-CN"}, "\u4FDD\u5B58", "", "\u4FDD\u5B58"},
      {{"zh-Hans-CN"}, "\u53D6\u6D88", "", "\u53D6\u6D88"},  // absent: the key itself
      {{"zh-Hans-CN"}, "\u53D6\u6D88", "fallback", "fallback"},
      {{"en-US"}, "unknown %@ key", "", "unknown %@ key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device[0] + " " + c.key);
    languages(c.device);
    EXPECT_EQ(bundle->localizedStringForKey_value_table(c.key, c.value, ""), c.expected);
  }
  languages({"en-US"});
  EXPECT_EQ(bundle->localizedStringForKey_value_table("\u4FDD\u5B58", "", "Other"), "\u4FDD\u5B58");
}

TEST_F(BundleTest, LanguageFolderAsABundleAnswersItsOwnTable) {
  languages({"en-US"});
  auto main = ns::Bundle::mainBundle();
  auto hant = ns::Bundle::bundleWithPath(*main->pathForResource_ofType("zh-Hant", "lproj"));
  ASSERT_TRUE(hant);
  EXPECT_EQ(hant->localizedStringForKey_value_table("\u4FDD\u5B58", "", "Localizable"), "\u5132\u5B58");
  EXPECT_EQ(hant->localizedStringForKey_value_table("\u53D6\u6D88", "", "Localizable"), "\u53D6\u6D88");
  auto en = ns::Bundle::bundleWithPath(file("en.lproj"));
  ASSERT_TRUE(en);
  EXPECT_EQ(en->localizedStringForKey_value_table("\u53D6\u6D88", "", ""), "Cancel");
}

std::optional<ns::StringsTable> parseText(std::string_view text, std::string* why = nullptr) {
  return ns::Bundle::parseStringsFileData(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why);
}

TEST(StringsFile, CommentsEscapesAndUnquotedWords) {
  auto table = parseText(
      "\xEF\xBB\xBF/* A header\n   over lines */\n"
      "// a line comment \"not\" = \"this\";\n"
      "\"quote\" = \"say \\\"hi\\\"\";\n"
      "\"slash\"=\"a\\\\b\"; \"lines\" = \"one\\ntwo\\tthree\\r\";\n"
      "\"upper\" = \"\\U4E2D\\u6587\";\n"
      "\"pair\" = \"\\UD83D\\UDE00\";\n"
      "plain_word = value.with-dots;\n"
      "\"only key\";\n"
      "\"percent\" = \"%@ of %d%%\"; /* trailing */\n"
      "\"dup\" = \"first\"; \"dup\" = \"second\";\n"
      "\"\u4FDD\u5B58\" = \"\u5132\u5B58\";");
  ASSERT_TRUE(table);
  ns::StringsTable want = {
      {"quote", "say \"hi\""},
      {"slash", "a\\b"},
      {"lines", "one\ntwo\tthree\r"},
      {"upper", "\u4E2D\u6587"},
      {"pair", "\U0001F600"},
      {"plain_word", "value.with-dots"},
      {"only key", "only key"},
      {"percent", "%@ of %d%%"},
      {"dup", "second"},
      {"\u4FDD\u5B58", "\u5132\u5B58"},
  };
  EXPECT_EQ(*table, want);
}

TEST(StringsFile, Utf16WithEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    auto bytes = utf16(u"\"k\" = \"\u5132\u5B58 \U0001F600\"; // note\n", bigEndian);
    auto table = ns::Bundle::parseStringsFileData(bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("k"), "\u5132\u5B58 \U0001F600");
  }
}

TEST(StringsFile, MalformedTablesGiveNothingAndSayWhere) {
  const std::vector<std::string> bad = {
      "\"a\" = \"b\"",           // no semicolon
      "\"a\" = \"b;\n",          // unterminated string
      "\"a\" \"b\";",            // no equals sign
      "/* never closed",         //
      "\"a\" = ;",               //
      "= \"b\";",                //
      "\"a\" = \"b\";\n\"c\" ~", //
  };
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    std::string why;
    EXPECT_FALSE(parseText(text, &why));
    EXPECT_NE(why.find("line"), std::string::npos);
  }
  EXPECT_EQ(parseText(""), ns::StringsTable{});
  EXPECT_EQ(parseText("  /* only a comment */ "), ns::StringsTable{});
}

TEST_F(BundleTest, MalformedTableIsEmptyAndLogged) {
  put("en.lproj/Broken.strings", "\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";");
  std::vector<std::string> lines;
  ns::setLogSink([&](const std::string& line) { lines.push_back(line); });
  languages({"en"});
  EXPECT_EQ(ns::Bundle::mainBundle()->localizedStringForKey_value_table("a", "", "Broken"), "a");
  ns::setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Broken.strings"), std::string::npos);
  EXPECT_NE(lines[0].find("line 3"), std::string::npos);
}

}  // namespace
