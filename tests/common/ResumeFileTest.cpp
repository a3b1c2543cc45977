// The resume file of a paused download: kept beside the document's cache
// file and never in it, handed back only to the same document, revision and
// storage host, and written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/store/ResumeFile.h"
#include "platform/foundation/File.h"
#include "tests/support/TempDir.h"
#include "tests/support/Bytes.h"

namespace {


const ResumeFileHeader kHeader{"gns://A/B", "rev-7", "127.0.0.1"};

class ResumeFileTest : public testing::Test {
 protected:
  std::string cacheFile() const { return dir_.file("report.docx"); }
  bool resumeFileExists() const { return std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile())); }

  corvane::test::TempDir dir_;
};

TEST_F(ResumeFileTest, KeepsStateBesideTheCacheFileAndNeverTouchesTheDocumentsCopy) {
  ASSERT_TRUE(ns::File::writeAtomically(cacheFile(), std::string_view("the user's copy")));
  ASSERT_TRUE(ResumeFile::write(cacheFile(), kHeader, bytes("resume-state")));

  const std::string resumePath = ResumeFile::pathForCacheFile(cacheFile());
  EXPECT_NE(resumePath, cacheFile());
  EXPECT_EQ(std::filesystem::path(resumePath).parent_path(), std::filesystem::path(cacheFile()).parent_path());
  EXPECT_EQ(ns::File::readText(cacheFile()), "the user's copy");
  EXPECT_EQ(ResumeFile::read(cacheFile(), kHeader), bytes("resume-state"));

  // A later pause replaces the state as a whole.
  ASSERT_TRUE(ResumeFile::write(cacheFile(), kHeader, bytes("newer")));
  EXPECT_EQ(ResumeFile::read(cacheFile(), kHeader), bytes("newer"));
  EXPECT_EQ(ns::File::readText(cacheFile()), "the user's copy");
}

// The state holds the download's address: only the owner may read it, also
// when an earlier file was readable by all.
TEST_F(ResumeFileTest, OnlyTheOwnerMayReadTheState) {
  const std::string resumePath = ResumeFile::pathForCacheFile(cacheFile());
  ASSERT_TRUE(ns::File::writeAtomically(resumePath, std::string_view("older")));
  std::filesystem::permissions(resumePath, std::filesystem::perms(0644));
  ASSERT_TRUE(ResumeFile::write(cacheFile(), kHeader, bytes("resume-state")));
  EXPECT_EQ(std::filesystem::status(resumePath).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ResumeFileTest, StateIsHandedBackOnlyWhenDocumentRevisionAndHostAllMatch) {
  struct Case {
    const char* what;
    ResumeFileHeader expected;
  };
  const Case cases[] = {
      {"another document", {"gns://A/C", "rev-7", "127.0.0.1"}},
      {"a newer revision", {"gns://A/B", "rev-8", "127.0.0.1"}},
      {"another storage host", {"gns://A/B", "rev-7", "127.0.0.2"}},
      {"an unknown revision", {"gns://A/B", "", "127.0.0.1"}},
      {"an unknown host", {"gns://A/B", "rev-7", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ResumeFile::write(cacheFile(), kHeader, bytes("state")));
    EXPECT_EQ(ResumeFile::read(cacheFile(), c.expected), std::nullopt);
    // A state that does not fit is gone, so the download starts fresh.
    EXPECT_FALSE(resumeFileExists());
  }
}

TEST_F(ResumeFileTest, EmptyStateClearsTheFileAndLeavesTheCacheFile) {
  ASSERT_TRUE(ns::File::writeAtomically(cacheFile(), std::string_view("the user's copy")));
  ASSERT_TRUE(ResumeFile::write(cacheFile(), kHeader, bytes("state")));
  ASSERT_TRUE(resumeFileExists());

  EXPECT_TRUE(ResumeFile::write(cacheFile(), kHeader, {}));
  EXPECT_FALSE(resumeFileExists());
  EXPECT_EQ(ResumeFile::read(cacheFile(), kHeader), std::nullopt);
  EXPECT_EQ(ns::File::readText(cacheFile()), "the user's copy");
  EXPECT_TRUE(ResumeFile::clear(cacheFile()));  // nothing left to clear is fine
}

TEST_F(ResumeFileTest, DamagedOrForeignFileIsNotUsedAndIsRemoved) {
  const std::string contents[] = {"garbage", "", "<?xml version=\"1.0\"?><plist><dict></dict></plist>"};
  for (const auto& text : contents) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(ns::File::writeAtomically(ResumeFile::pathForCacheFile(cacheFile()), std::string_view(text)));
    EXPECT_EQ(ResumeFile::read(cacheFile(), kHeader), std::nullopt);
    EXPECT_EQ(ResumeFile::header(cacheFile()), std::nullopt);
    EXPECT_FALSE(resumeFileExists());
  }
}

TEST_F(ResumeFileTest, HeaderNamesTheDocumentRevisionAndHost) {
  ASSERT_TRUE(ResumeFile::write(cacheFile(), kHeader, bytes("state")));
  auto header = ResumeFile::header(cacheFile());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->docID, kHeader.docID);
  EXPECT_EQ(header->revision, kHeader.revision);
  EXPECT_EQ(header->storageHost, kHeader.storageHost);
}

// Ids and hosts come from outside: one holding U+0000 or bytes that are not
// UTF-8 is kept and compared as it is.
TEST_F(ResumeFileTest, HeaderFieldsOfAnyBytesAreKeptAsTheyAre) {
  const ResumeFileHeader odd[] = {
      {std::string("gns://A/B\0C", 11), "rev-7", "127.0.0.1"},
      {"gns://A/\xFF\xFE", std::string("r\0", 2), "127.0.0.1"},
      {"gns://A/B", "rev-7", "host\xC3"},
  };
  for (const auto& header : odd) {
    SCOPED_TRACE(header.docID + " " + header.revision + " " + header.storageHost);
    ASSERT_TRUE(ResumeFile::write(cacheFile(), header, bytes("state")));
    auto stored = ResumeFile::header(cacheFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->docID, header.docID);
    EXPECT_EQ(stored->revision, header.revision);
    EXPECT_EQ(stored->storageHost, header.storageHost);
    // Cut at the NUL or read as text, it would be taken for another one.
    EXPECT_EQ(ResumeFile::read(cacheFile(), kHeader), std::nullopt);
    ASSERT_TRUE(ResumeFile::write(cacheFile(), header, bytes("state")));
    EXPECT_EQ(ResumeFile::read(cacheFile(), header), bytes("state"));
  }
}

TEST_F(ResumeFileTest, ResumeFileNameStaysWithinTheNameLimitWithoutSplittingCharacters) {
  std::string longName;
  while (longName.size() < 252) longName += "文";  // three bytes each
  longName += ".pdf";
  const std::string cache = dir_.file(longName);
  const std::string name = std::filesystem::path(ResumeFile::pathForCacheFile(cache)).filename().string();
  EXPECT_LE(name.size(), 255u);
  EXPECT_TRUE(name.ends_with(".pdf.resume"));
  EXPECT_EQ(name.substr(0, 3), "文");
  EXPECT_EQ((name.size() - std::string(".pdf.resume").size()) % 3, 0u);  // whole characters only

  ASSERT_TRUE(ResumeFile::write(cache, kHeader, bytes("state")));
  EXPECT_EQ(ResumeFile::read(cache, kHeader), bytes("state"));
}

}  // namespace
