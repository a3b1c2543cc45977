// The shared download rules that take outside input: the partial file a
// resume blob names, the temporary file it resolves to, how a task names its
// document, and when a finished copy counts as whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/transfer/DownloadCompletion.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace {

// Builds resume blobs, paths and task descriptions, and checks what the download rules accept and
// what they turn away. Rejection shows as an empty optional, or as 0 or false from the size rules.
// This helper serialises a property list into the string form the blob reader takes. If that fails
// it returns an empty string, which the reader also rejects, so its own EXPECT_TRUE is what keeps
// a failed setup from passing as a rejected blob.
std::string resumeBlobOf(const ns::Value& root, ns::PropertyListFormat format) {
  auto data = ns::PropertyList::dataWithPropertyList_format(root, format);
  EXPECT_TRUE(data);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

TEST(DownloadCompletionTest, TheResumeBlobNamesItsPartialFileOrNothing) {
  // The same dictionary is written as XML and as binary below, as the reader has to accept both
  // formats.
  const ns::Value named(ns::Dictionary{{"NSURLSessionResumeInfoTempFileName", std::string("CFNetwork_1.tmp")},
                                       {"NSURLSessionResumeBytesReceived", 10}});
  EXPECT_EQ(DownloadCompletion::resumeTempFileName(resumeBlobOf(named, ns::PropertyListFormat::XML)),
            "CFNetwork_1.tmp");
  EXPECT_EQ(DownloadCompletion::resumeTempFileName(resumeBlobOf(named, ns::PropertyListFormat::Binary)),
            "CFNetwork_1.tmp");
  const ns::Value unnamed(ns::Dictionary{{"NSURLSessionResumeBytesReceived", 10}});
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(resumeBlobOf(unnamed, ns::PropertyListFormat::XML)));
  // The key is present but holds a number, which must not be turned into the name "5".
  const ns::Value notText(ns::Dictionary{{"NSURLSessionResumeInfoTempFileName", 5}});
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(resumeBlobOf(notText, ns::PropertyListFormat::XML)));
  // The right text in an array is not enough: the root must be a dictionary.
  const ns::Value notDictionary(ns::Array{ns::Value(std::string("CFNetwork_1.tmp"))});
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(resumeBlobOf(notDictionary, ns::PropertyListFormat::XML)));
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName("not a property list"));
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(""));
}

// A name from a resume blob stays inside the temporary folder.
TEST(DownloadCompletionTest, ATemporaryFileNameIsOnePathComponent) {
  EXPECT_EQ(DownloadCompletion::temporaryFilePath("CFNetwork_1.tmp"),
            ns::Sandbox::temporaryDirectory() + "/CFNetwork_1.tmp");
  // The name is appended to the temporary folder, so "../secrets" would lead out of it. Separators
  // of both kinds, the dot names, a line break and an empty name are all refused; none is
  // repaired.
  for (const char* bad : {"", ".", "..", "../secrets", "a/b", "a\\b", "a\nb", "/etc/passwd"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DownloadCompletion::temporaryFilePath(bad));
  }
}

TEST(DownloadCompletionTest, FilesAreMeasuredFoldersAndMissingFilesAreEmpty) {
  const std::string folder = ns::Sandbox::temporaryDirectory() + "/measured";
  std::filesystem::create_directories(folder);
  // The text is 17 bytes long: 9 letters, a space, 5 letters and 2 exclamation marks.
  ASSERT_TRUE(ns::File::writeAtomically(folder + "/seventeen.bin", std::string_view("seventeen bytes!!")));
  EXPECT_EQ(DownloadCompletion::fileSizeAt(folder + "/seventeen.bin"), 17);
  // A folder counts as 0 whatever it contains, here a file of 17 bytes.
  EXPECT_EQ(DownloadCompletion::fileSizeAt(folder), 0);
  EXPECT_EQ(DownloadCompletion::fileSizeAt(folder + "/missing.bin"), 0);
}

TEST(DownloadCompletionTest, ATaskNamesItsDocumentAndNothingElseIsAClaim) {
  // The ID has a colon and slashes of its own, so reading it back must remove only the leading
  // prefix and not split at a later colon.
  const std::string docID = "gns://9F2C/A1B2/report.docx";
  EXPECT_EQ(DownloadTaskClaim::docIDOfDescription(DownloadTaskClaim::descriptionForDocID(docID)), docID);
  // A bare prefix carries no ID, and the prefix is case-sensitive, so "Docdownload:" is no claim.
  for (const char* other : {"", "docdownload:", "doc-1", "upload:gns://9F2C/A1B2", "Docdownload:gns://x"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(DownloadTaskClaim::docIDOfDescription(other));
  }
}

TEST(DownloadCompletionTest, AWholeCopyIsTheExpectedSizeOrAnyWatermarkedCopyThatIsNotEmpty) {
  // An empty dataSize means that no expected size is known.
  struct Row {
    std::int64_t fileSize;
    std::optional<std::int64_t> dataSize;
    bool watermarked;
    bool whole;
  };
  // Without a watermark the sizes must be equal, and an unknown size acts as 0, so an empty file
  // is whole there. A watermarked copy may differ in length, so 700 of 1000 passes, but 0 bytes
  // fails even when 0 was expected.
  const Row rows[] = {
      {1000, 1000, false, true},  {999, 1000, false, false}, {1001, 1000, false, false},
      {0, 0, false, true},        {0, std::nullopt, false, true}, {700, 1000, true, true},
      {1, std::nullopt, true, true}, {0, 1000, true, false},  {0, 0, true, false},
  };
  for (const auto& r : rows) {
    // The -1 stands for an unknown size in the trace text only; isWholeFile gets the optional
    // itself.
    SCOPED_TRACE(std::to_string(r.fileSize) + " of " + std::to_string(r.dataSize.value_or(-1)) +
                 (r.watermarked ? " watermarked" : ""));
    EXPECT_EQ(DownloadCompletion::isWholeFile(r.fileSize, r.dataSize, r.watermarked), r.whole);
  }
}

}  // namespace
