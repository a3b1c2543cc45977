// The parts of an upload: how many and how long, the part size the server
// allows, the free space a start needs, the staging file's name, which
// sources are local files, cutting a part out of its source, and the name
// a part's task carries over a relaunch.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/transfer/UploadParts.h"
#include "platform/foundation/File.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

ns::Data patternedBytes(std::size_t n) {
  ns::Data bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 4099) & 0xff);
  return bytes;
}

TEST(UploadPartsTest, APlanHasWholePartsAndOneForTheRest) {
  struct Row {
    std::int64_t fileSize;
    std::int64_t partSize;
    std::vector<std::int64_t> lengths;
  };
  const std::int64_t p = UploadParts::kMinimumPartSize;
  const Row rows[] = {
      {10 * kMiB, p, {4194304, 4194304, 2097152}},
      {3 * p, p, {p, p, p}},
      {3 * p + 1, p, {p, p, p, 1}},
      {1, p, {1}},
      {p, p, {p}},
      {p - 1, p, {p - 1}},
      {7 * kMiB, 6291456, {6291456, kMiB}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.fileSize) + " in parts of " + std::to_string(r.partSize));
    const std::uint64_t count = UploadParts::partCount(r.fileSize, r.partSize);
    ASSERT_EQ(count, r.lengths.size());
    std::int64_t offset = 0;
    for (std::uint64_t i = 1; i <= count; ++i) {
      EXPECT_EQ(UploadParts::partOffset(i, r.partSize), offset);
      EXPECT_EQ(UploadParts::partLength(i, count, r.fileSize, r.partSize), r.lengths[i - 1]) << "part " << i;
      offset += r.lengths[i - 1];
    }
    EXPECT_EQ(offset, r.fileSize);
  }
  // An empty file has no parts, yet its part 1 is there, with no bytes.
  EXPECT_EQ(UploadParts::partCount(0, p), 0u);
  EXPECT_EQ(UploadParts::partLength(1, 0, 0, p), 0);
}

TEST(UploadPartsTest, TheServersPartSizeCountsOnlyAboveTheMinimum) {
  struct Row {
    ns::Value size;
    std::int64_t partSize;
  };
  const Row rows[] = {
      {ns::Value(6291456), 6291456}, {ns::Value(4194305), 4194305}, {ns::Value(4194304), 4194304},
      {ns::Value(1048576), 4194304}, {ns::Value(0), 4194304},       {ns::Value(-5), 4194304},
      {ns::Value(), 4194304},        {ns::Value("6291456"), 6291456},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.size.description());
    EXPECT_EQ(UploadParts::partSizeFor(r.size), r.partSize);
  }
}

TEST(UploadPartsTest, AStartNeedsMoreFreeBytesThanTheReserve) {
  EXPECT_FALSE(UploadParts::hasRoomToStart(219715200));
  EXPECT_TRUE(UploadParts::hasRoomToStart(219715201));
  EXPECT_FALSE(UploadParts::hasRoomToStart(209715201));
  // A failed query answers -1.
  EXPECT_FALSE(UploadParts::hasRoomToStart(-1));
}

TEST(UploadPartsTest, AnExactMultipleIsToldFromTheDecimalTexts) {
  EXPECT_TRUE(UploadParts::isExactMultiple("4194304", "12582912"));
  EXPECT_FALSE(UploadParts::isExactMultiple("4194304", "12582913"));
  EXPECT_TRUE(UploadParts::isExactMultiple("4194304", "0"));
  EXPECT_FALSE(UploadParts::isExactMultiple("4194304", "4194303"));
  EXPECT_FALSE(UploadParts::isExactMultiple("0", "10"));
  EXPECT_FALSE(UploadParts::isExactMultiple("x", "10"));
}

TEST(UploadPartsTest, TheStagingNameIsTheFoldersLastSegmentAndTheNamesExtension) {
  struct Row {
    std::optional<std::string> parent;
    std::optional<std::string> name;
    std::string file;
  };
  const Row rows[] = {
      {"gns://A1/B2/C3", "report.docx", "C3.docx"},
      {"gns://A1/B2/C3", "README", "C3."},
      {std::nullopt, "a.txt", ".txt"},
      {"gns://A1/..", "a.txt", "...txt"},
      {"gns://A1/B2", std::nullopt, "B2."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string name = UploadParts::stagingFileName(r.parent, r.name);
    EXPECT_EQ(name, r.file);
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
  EXPECT_EQ(UploadParts::stagingFileName(std::string("gns://A/x\\y"), std::string("a.b/c")).find('/'),
            std::string::npos);
}

// Uploads into one folder with one extension (a file and a backup asset,
// two files) never share a staging file: each record's name is its own, one
// path component within the length a file name may have.
TEST(UploadPartsTest, EachUploadRecordHasAStagingNameOfItsOwn) {
  struct Row {
    const char* name;
    std::optional<std::string> parent;
    std::optional<std::string> docName;
    std::string extension;
  };
  const Row rows[] = {
      {"a folder", "gns://A1/B2/C3", "IMG_0001.MOV", ".MOV"},
      {"no folder", std::nullopt, "a.MOV", ".MOV"},
      {"a dot-dot folder", "gns://A1/..", "a.MOV", ".MOV"},
      {"a long folder id", "gns://A1/" + std::string(300, 'F'), "b.MOV", ".MOV"},
      {"separators", "gns://A/x\\y", "a.b/c", ""},
  };
  const std::vector<std::string> keys = {"DocUpload-1", "DocUpload-2", "DocPhotoAutoUpload-1", "DocUpload-new1"};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::set<std::string> names;
    for (const std::string& key : keys) {
      const std::string name = UploadParts::stagingFileNameOfRecord(key, r.parent, r.docName);
      EXPECT_EQ(name.find('/'), std::string::npos) << name;
      EXPECT_NE(name, "..");
      EXPECT_LE(name.size(), 255u);
      EXPECT_TRUE(name.ends_with(r.extension)) << name;
      names.insert(name);
    }
    EXPECT_EQ(names.size(), keys.size());
  }
}

TEST(UploadPartsTest, LocalFilesAreFileURLsContainerFilesOrFilesOfTheCache) {
  corvane::test::TempDir dir;
  const std::string cache = dir.file("cache");
  std::filesystem::create_directories(cache + "/com.talvio.Corvane-Inbox");
  std::ofstream(cache + "/com.talvio.Corvane-Inbox/note.txt") << "x";
  std::ofstream(dir.file("outside.txt")) << "x";
  struct Row {
    std::string fileUrl;
    bool local;
  };
  const Row rows[] = {
      {"file:///tmp/a.txt", true},
      {"/var/Containers/Data/Application/X/Documents/a.txt", true},
      {"Group/ShareEx/a.txt", true},
      {"com.talvio.Corvane-Inbox/note.txt", true},
      {"com.talvio.Corvane-Inbox/other.txt", false},
      {"../outside.txt", false},  // a relative path stays below the cache
      {"6B1F2E1C-1111-2222-3333-444455556666/L0/001", false},
      {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fileUrl);
    EXPECT_EQ(UploadParts::isLocalFile(r.fileUrl, cache), r.local);
  }
  EXPECT_EQ(UploadParts::pathOfFileURL("file:///tmp/a%20b.txt"), "/tmp/a b.txt");
  EXPECT_FALSE(UploadParts::pathOfFileURL("/tmp/a.txt"));
}

// Either way of writing the staging file gives each part whole; a source
// that lost bytes, or is gone, gives no part.
TEST(UploadPartsTest, APartIsCutWholeIntoTheStagingFileOrNotAtAll) {
  for (const auto write : {UploadParts::StagingWrite::Replaced, UploadParts::StagingWrite::InPlace}) {
    const bool inPlace = write == UploadParts::StagingWrite::InPlace;
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    corvane::test::TempDir dir;
    const std::int64_t partSize = 300000;  // not a multiple of the copy's chunk
    const ns::Data source = patternedBytes(700001);
    ASSERT_TRUE(ns::File::writeAtomically(dir.file("source"), ns::File::Bytes(source)));
    const std::string staging = dir.file("staging");
    ASSERT_TRUE(ns::File::writeAtomically(staging, std::string(900000, 'z')));
    const std::uint64_t count = UploadParts::partCount(700001, partSize);
    ASSERT_EQ(count, 3u);
    for (std::uint64_t i = 1; i <= count; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(UploadParts::cutPart(dir.file("source"), i, count, 700001, partSize, staging, write));
      const auto cut = ns::File::read(staging);
      ASSERT_TRUE(cut);
      const auto begin = source.begin() + UploadParts::partOffset(i, partSize);
      EXPECT_EQ(*cut, ns::Data(begin, begin + UploadParts::partLength(i, count, 700001, partSize)));
    }
    // Replaced, the staging file keeps what it had; in place, a short source
    // may have written over it, but it is never given as a part.
    const auto before = ns::File::read(staging);
    EXPECT_FALSE(UploadParts::cutPart(dir.file("missing"), 1, 3, 700001, partSize, staging, write));
    EXPECT_EQ(ns::File::read(staging), before);
    EXPECT_FALSE(UploadParts::cutPart(dir.file("source"), 3, 3, 800001, partSize, staging, write));
    if (!inPlace) {
      EXPECT_EQ(ns::File::read(staging), before);
    }
    // An empty file's one part is empty.
    ASSERT_TRUE(ns::File::writeAtomically(dir.file("empty"), std::string()));
    ASSERT_TRUE(UploadParts::cutPart(dir.file("empty"), 1, 0, 0, partSize, staging, write));
    EXPECT_EQ(ns::File::size(staging), 0u);
    // Nothing but the staging file is left in the folder.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u);  // source, staging, empty
  }
}

// A part whose staging file the device will not write is told for what
// went wrong: a full disk (or quota) by the no-space text, a read-only home
// or a refused write by the upload's failure text; a source that cannot be
// read, or holds too few bytes, tells nothing of a write (it is the source's
// fault). The staging file keeps the part it had.
TEST(UploadPartsTest, AStagingWriteThatFailsTellsWhyAndASourceFaultDoesNot) {
  corvane::test::TempDir dir;
  const ns::Data source = patternedBytes(700001);
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("source"), ns::File::Bytes(source)));
  const std::string staging = dir.file("staging/part");
  std::filesystem::create_directories(dir.file("staging"));
  ASSERT_TRUE(ns::File::writeAtomically(staging, std::string("the part before")));
  const struct {
    const char* what;
    std::optional<int> fault;  // of the staging folder's writes
    const char* sourceName;
    std::optional<std::string_view> told;
  } rows[] = {
      {"the disk is full", ENOSPC, "source", UploadParts::kNoSpaceText},
      {"the quota is used up", EDQUOT, "source", UploadParts::kNoSpaceText},
      {"the home is read-only", EROFS, "source", UploadParts::kStagingWriteFailedText},
      {"the write is refused", EACCES, "source", UploadParts::kStagingWriteFailedText},
      {"the source is gone", std::nullopt, "missing", std::nullopt},
      {"the source is gone and the disk full", ENOSPC, "missing", std::nullopt},
  };
  for (const auto write : {UploadParts::StagingWrite::Replaced, UploadParts::StagingWrite::InPlace}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (write == UploadParts::StagingWrite::InPlace ? ", in place" : ", replaced"));
      if (r.fault) ns::File::failWritesUnderForTesting(dir.file("staging"), *r.fault);
      ns::ErrorPtr error;
      const bool cut = UploadParts::cutPart(dir.file(r.sourceName), 1, 3, 700001, 300000, staging, write, &error);
      ns::File::failWritesUnderForTesting(std::nullopt, 0);
      EXPECT_FALSE(cut);
      EXPECT_EQ(UploadParts::stagingWriteFailureText(error), r.told);
      EXPECT_EQ(ns::File::readText(staging), "the part before");
    }
  }
  // Without an error nothing is told.
  EXPECT_EQ(UploadParts::stagingWriteFailureText(nullptr), std::nullopt);
  // Outside the failing folder writes go on.
  ns::File::failWritesUnderForTesting(dir.file("staging"), ENOSPC);
  EXPECT_TRUE(UploadParts::cutPart(dir.file("source"), 1, 3, 700001, 300000, dir.file("elsewhere")));
  EXPECT_TRUE(UploadParts::cutPart(dir.file("source"), 1, 3, 700001, 300000, dir.file("staging-next")));
  ns::File::failWritesUnderForTesting(std::nullopt, 0);
  EXPECT_TRUE(UploadParts::cutPart(dir.file("source"), 1, 3, 700001, 300000, staging));
}

// A part task's description names its upload and part so that a later run
// can tell them; any other description (a download's, a damaged one) names
// no part.
TEST(UploadPartsTest, APartTaskNamesItsUploadAndPartAndNothingElseDoes) {
  const UploadParts::PartTaskName name{"gns://A/B \"x\"", "0f3a upload", 12};
  const std::string description = UploadParts::partTaskDescription(name);
  EXPECT_EQ(UploadParts::partTaskNameOf(description), name);
  const char* others[] = {
      "",
      "doc-1",
      "gns://A/B",
      "[\"upload-part\",\"gns://A\",\"u\"]",
      "[\"upload-part\",\"gns://A\",\"u\",0]",
      "[\"upload-part\",\"gns://A\",\"u\",-2]",
      "[\"upload-part\",\"gns://A\",\"u\",\"3\"]",
      "[\"download\",\"gns://A\",\"u\",3]",
      "[\"upload-part\",\"gns://A\",7,3]",
      "[\"upload-part\",\"gns://A\",\"u\",3",
  };
  for (const char* other : others) {
    SCOPED_TRACE(other);
    EXPECT_EQ(UploadParts::partTaskNameOf(other), std::nullopt);
  }
}

}  // namespace
