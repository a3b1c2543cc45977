// The document open screens' shared decisions: the extension they read, which
// documents the previewer is given, the PDF relayout, the previewer's item
// count without a record, and the downloads a close pauses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/preview/OpenScreenCopy.h"

namespace {

// The dot is looked for after the last slash, so the one in "folder.v2/readme" belongs to the
// folder and gives no extension. A name ending in a dot gives an empty text, which callers must
// keep apart from nullopt, the answer for a name with no dot.
TEST(OpenScreenRules, TheExtensionIsTheLastComponentsOwnLowerCased) {
  const struct {
    const char* name;
    std::optional<std::string> extension;
  } rows[] = {
      {"report.PDF", "pdf"},         {"archive.tar.Gz", "gz"}, {"folder.v2/readme", std::nullopt},
      {"no extension", std::nullopt}, {"trailing.", ""},        {"a/b.c/d.DOCX", "docx"},
  };
  for (const auto& row : rows) EXPECT_EQ(lowerExtensionOf(row.name), row.extension) << row.name;
}

// The kind alone does not settle it: "music_local" is refused for "a.m4a" but taken for a name
// that has no extension. A missing kind does not stop a supported document.
TEST(OpenScreenRules, ThePreviewerTakesSupportedKindsOutsideItsOnlineAndMusicKinds) {
  const struct {
    const char* name;
    bool supported;
    std::optional<std::string> kind;
    bool takes;
  } rows[] = {
      {"a.docx", true, "doc", true},
      {"a.docx", false, "doc", false},
      {"a.mp4", true, "video_online", false},
      {"a.mp3", true, "music_online", false},
      {"a.m4a", true, "music_local", false},
      {"mp3 without extension", true, "music_local", true},
      {"a.txt", true, std::nullopt, true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(previewerTakes(row.name, row.supported, row.kind), row.takes) << row.name << " " << row.kind.value_or("-");
}

// Either source is enough. In "a.pdf.docx" the ".pdf" in the middle does not count, since the last
// extension decides.
TEST(OpenScreenRules, APDFIsKnownByItsNameOrItsCachedCopy) {
  EXPECT_TRUE(isPDFDocument("a.Pdf", std::nullopt));
  EXPECT_TRUE(isPDFDocument("renamed", std::string("Documents/cache/1/a.pdf")));
  EXPECT_FALSE(isPDFDocument("a.pdf.docx", std::string("Documents/cache/1/a.docx")));
  EXPECT_FALSE(isPDFDocument("a.docx", std::nullopt));
}

// Without a record a count of 0 still gives one item, while a count of 2 stays 2. Of the states 0
// to 5, just 1 and 4 pause.
TEST(OpenScreenRules, ItemsAndPausesOnClose) {
  EXPECT_EQ(previewItemCount(nullptr, 0), 1) << "the placeholder";
  EXPECT_EQ(previewItemCount(nullptr, 2), 2);
  const struct {
    std::int64_t status;
    bool pauses;
  } rows[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, true}, {5, false}};
  for (const auto& row : rows) EXPECT_EQ(closePausesDownload(row.status), row.pauses) << row.status;
}

}  // namespace
