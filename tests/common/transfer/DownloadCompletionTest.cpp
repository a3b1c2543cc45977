// The shared download rules that take outside input: the partial file a
// resume blob names, how a task names its document, and when a finished
// copy counts as whole.
#include <gtest/gtest.h>

#include "common/transfer/DownloadCompletion.h"
#include "platform/foundation/PropertyList.h"

namespace {

std::string resumeBlobOf(const ns::Value& root, ns::PropertyListFormat format) {
  auto data = ns::PropertyList::dataWithPropertyList_format(root, format);
  EXPECT_TRUE(data);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

TEST(DownloadCompletionTest, TheResumeBlobNamesItsPartialFileOrNothing) {
  const ns::Value named(ns::Dictionary{{"NSURLSessionResumeInfoTempFileName", std::string("CFNetwork_1.tmp")},
                                       {"NSURLSessionResumeBytesReceived", 10}});
  EXPECT_EQ(DownloadCompletion::resumeTempFileName(resumeBlobOf(named, ns::PropertyListFormat::XML)),
            "CFNetwork_1.tmp");
  EXPECT_EQ(DownloadCompletion::resumeTempFileName(resumeBlobOf(named, ns::PropertyListFormat::Binary)),
            "CFNetwork_1.tmp");
  const ns::Value unnamed(ns::Dictionary{{"NSURLSessionResumeBytesReceived", 10}});
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(resumeBlobOf(unnamed, ns::PropertyListFormat::XML)));
  const ns::Value notText(ns::Dictionary{{"NSURLSessionResumeInfoTempFileName", 5}});
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(resumeBlobOf(notText, ns::PropertyListFormat::XML)));
  const ns::Value notDictionary(ns::Array{ns::Value(std::string("CFNetwork_1.tmp"))});
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(resumeBlobOf(notDictionary, ns::PropertyListFormat::XML)));
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName("not a property list"));
  EXPECT_FALSE(DownloadCompletion::resumeTempFileName(""));
}

TEST(DownloadCompletionTest, ATaskNamesItsDocumentAndNothingElseIsAClaim) {
  const std::string docID = "gns://9F2C/A1B2/report.docx";
  EXPECT_EQ(DownloadTaskClaim::docIDOfDescription(DownloadTaskClaim::descriptionForDocID(docID)), docID);
  for (const char* other : {"", "docdownload:", "doc-1", "upload:gns://9F2C/A1B2", "Docdownload:gns://x"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(DownloadTaskClaim::docIDOfDescription(other));
  }
}

TEST(DownloadCompletionTest, AWholeCopyIsTheExpectedSizeOrAnyWatermarkedCopyThatIsNotEmpty) {
  struct Row {
    std::int64_t fileSize;
    std::optional<std::int64_t> dataSize;
    bool watermarked;
    bool whole;
  };
  const Row rows[] = {
      {1000, 1000, false, true},  {999, 1000, false, false}, {1001, 1000, false, false},
      {0, 0, false, true},        {0, std::nullopt, false, true}, {700, 1000, true, true},
      {1, std::nullopt, true, true}, {0, 1000, true, false},  {0, 0, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.fileSize) + " of " + std::to_string(r.dataSize.value_or(-1)) +
                 (r.watermarked ? " watermarked" : ""));
    EXPECT_EQ(DownloadCompletion::isWholeFile(r.fileSize, r.dataSize, r.watermarked), r.whole);
  }
}

}  // namespace
