// The client's checks of a new entry name, and the rename dialog's caret.
#include <gtest/gtest.h>

#include <string>

#include "common/browser/RenameChecks.h"

namespace {

std::string renameTestRepeat(const std::string& unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

struct NameCase {
  const char* name;
  std::string text;
  bool isFile;
  std::optional<std::string> refusal;  // the message key; nothing: sent
  bool atOnce = false;
};

class RenameNameChecks : public testing::TestWithParam<NameCase> {};

TEST_P(RenameNameChecks, TheFirstFailingCheckGivesItsMessage) {
  const NameCase& c = GetParam();
  auto refusal = browser::renameRefusal(browser::renameNewName(c.text), c.isFile);
  ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.text;
  if (!refusal) return;
  EXPECT_EQ(refusal->key, *c.refusal);
  EXPECT_EQ(refusal->atOnce, c.atOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameNameChecks,
    testing::Values(
        NameCase{"Empty", "", true, "文件名不能为空"},
        NameCase{"OnlySpaces", " \t\n ", false, "文件名不能为空"},
        NameCase{"Max255Sent", renameTestRepeat("a", 251) + ".txt", true, std::nullopt},
        NameCase{"Units256", renameTestRepeat("a", 252) + ".txt", true, "重命名失败，文件名长度不能超过255个字符", true},
        // 128 characters outside the basic plane are 256 UTF-16 units.
        NameCase{"Surrogates256", renameTestRepeat("\xF0\x9F\x98\x80", 128), false, "重命名失败，文件名长度不能超过255个字符", true},
        NameCase{"Cjk255Sent", renameTestRepeat("报", 255), false, std::nullopt},
        NameCase{"SpacesTrimmedBeforeCounting", "  " + renameTestRepeat("a", 255) + "  ", true, std::nullopt},
        NameCase{"FileTrailingDot", "report.", true, "文件名称不能以\".\"结尾"},
        NameCase{"FolderTrailingDot", "folder.", false, "文件夹名称不能以\".\"结尾"},
        NameCase{"FileBareExtension", ".txt", true, "文件名不能为空"},
        NameCase{"FolderBareExtensionSent", ".txt", false, std::nullopt},
        NameCase{"FileTwoLeadingDotsSent", "..txt", true, std::nullopt},
        NameCase{"FileSecondDotSent", ".a.txt", true, std::nullopt},
        NameCase{"PlainSent", "季度报告.docx", true, std::nullopt}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The old browser refuses from 245 units on, with its own text, late like
// every other refusal; the other checks are the same.
class OldRenameNameChecks : public testing::TestWithParam<NameCase> {};

TEST_P(OldRenameNameChecks, TheFirstFailingCheckGivesItsMessage) {
  const NameCase& c = GetParam();
  auto refusal = browser::renameRefusal(browser::renameNewName(c.text), c.isFile, browser::kOldRenameLimits);
  ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.text;
  if (!refusal) return;
  EXPECT_EQ(refusal->key, *c.refusal);
  EXPECT_EQ(refusal->atOnce, c.atOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldRenameNameChecks,
    testing::Values(NameCase{"Units244Sent", renameTestRepeat("a", 240) + ".txt", true, std::nullopt},
                    NameCase{"Units245", renameTestRepeat("a", 241) + ".txt", true, "文件名长度不能大于244个字符"},
                    // 122 characters outside the basic plane and one more unit: 245.
                    NameCase{"Surrogates245", renameTestRepeat("\xF0\x9F\x98\x80", 122) + "a", false,
                             "文件名长度不能大于244个字符"},
                    NameCase{"EmptyBeforeLength", "   ", true, "文件名不能为空"},
                    NameCase{"FolderTrailingDot", "folder.", false, "文件夹名称不能以\".\"结尾"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(RenameChecks, TheNewNameIsTrimmedAtBothEnds) {
  EXPECT_EQ(browser::renameNewName("  a b.txt \n"), "a b.txt");
}

TEST(RenameChecks, TheCaretStandsBeforeTheExtensionOfAFile) {
  EXPECT_EQ(browser::renameCaretOffset("a.b.txt", true), 3u);
  EXPECT_EQ(browser::renameCaretOffset("季度报告.docx", true), 4u);
  EXPECT_EQ(browser::renameCaretOffset("README", true), 6u);
  EXPECT_EQ(browser::renameCaretOffset(".profile", true), 8u);
  EXPECT_EQ(browser::renameCaretOffset("photos.2020", false), std::nullopt);
}

}  // namespace

namespace {

struct NewFolderCase {
  const char* name;
  std::string text;
  std::optional<std::string> refusal;  // the message key; nothing: sent
  bool asAlert = false;
};

class NewFolderNameChecks : public testing::TestWithParam<NewFolderCase> {};

TEST_P(NewFolderNameChecks, TheFirstFailingCheckGivesItsMessage) {
  const NewFolderCase& c = GetParam();
  auto refusal = browser::newFolderRefusal(c.text);
  ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.text;
  if (!refusal) return;
  EXPECT_EQ(refusal->key, *c.refusal);
  EXPECT_EQ(refusal->asAlert, c.asAlert);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewFolderNameChecks,
    testing::Values(
        NewFolderCase{"Empty", "", "名称不能为空", true},
        // Taken as typed: blanks are a name.
        NewFolderCase{"SpacesSent", "   ", std::nullopt},
        NewFolderCase{"Units255Sent", renameTestRepeat("a", 255), std::nullopt},
        NewFolderCase{"Units256", renameTestRepeat("a", 256), "文件夹名长度不能大于255个字符", false},
        NewFolderCase{"Surrogates256", renameTestRepeat("\xF0\x9F\x98\x80", 128), "文件夹名长度不能大于255个字符", false},
        NewFolderCase{"Cjk255Sent", renameTestRepeat("报", 255), std::nullopt},
        // The length comes before the dot.
        NewFolderCase{"LongWithTrailingDot", renameTestRepeat("a", 255) + ".", "文件夹名长度不能大于255个字符", false},
        NewFolderCase{"TrailingDot", "plans.", "文件夹名称不能以\".\"结尾", true},
        NewFolderCase{"LeadingDotSent", ".plans", std::nullopt},
        NewFolderCase{"TrailingBlankAfterDotSent", "plans. ", std::nullopt}),
    [](const testing::TestParamInfo<NewFolderCase>& info) { return std::string(info.param.name); });

}  // namespace
