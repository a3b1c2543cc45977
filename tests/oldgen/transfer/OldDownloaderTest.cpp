// The old downloader on the old server: the mode word that sends the file
// request and the words that send nothing, its answers to the file request
// (size, names, blocks, a cancel's partial file), and an arrived preview
// written at its own or a new cache path, a search hit placed in the tree,
// and its delegate told once whatever the outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "oldgen/transfer/KMDownloader.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::OrgEntry;

class CountingDelegate : public KMDownloaderDelegate {
 public:
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) override {
    told.push_back(docRelation);
  }
  std::vector<std::shared_ptr<DocRelation>> told;
};

class OldDownloaderTest : public OldDownloadFixture {
 protected:
  std::shared_ptr<DocPreview> preview(const std::string& docID, const std::optional<std::string>& cachePath) {
    auto p = insert<DocPreview>();
    p->setDocID(docID);
    p->setDocName("photo.jpg");
    p->setStatus(1);
    p->setCachePath(cachePath);
    auto relation = insert<DocRelation>();
    relation->setDocID(docID);
    relation->setDocDetail(insert<DocDetail>());
    p->setDocRelation(relation);
    context_->save();
    return p;
  }
  static std::string readLocationOf(const std::optional<std::string>& cachePath) {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(cachePath, 2);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    return url && url->isFileURL() ? url->path() : text.value_or("");
  }
};

TEST_F(OldDownloaderTest, OnlyTheDownloadWordSendsTheFileRequestOfItsRecord) {
  struct Case {
    const char* mode;
    std::optional<std::string> fileType;
    bool sends;
  };
  const Case cases[] = {
      {"isDownload", std::nullopt, true},
      {"isDownload", "word", true},
      {"isUpload", std::nullopt, false},
      {"", std::nullopt, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.fileType.value_or("-"));
    const OrgEntry file = corvane().addDownloadFile(folder_, "d" + std::to_string(++n) + ".docx", 3000);
    auto d = recordOf(file);
    d->setDataSize(3000);
    const std::size_t tickets = ticketsSent();
    auto downloader = KMDownloader::initWithFile(d);
    downloader->startDownload_fileType(c.mode, c.fileType);
    if (c.sends) {
      finishedStorageTask();
      ASSERT_TRUE(downloader->request());
      EXPECT_EQ(downloader->request()->docDownload(), d);
      EXPECT_EQ(downloader->request()->fileType(), c.fileType);
      EXPECT_FALSE(downloader->request()->isOldServer());
      EXPECT_EQ(downloader->request()->totalLenth(), 3000);
      EXPECT_EQ(d->status(), 5);
    } else {
      ns::RunLoop::main().drain();
      EXPECT_EQ(downloader->request(), nullptr);
      EXPECT_EQ(d->status(), 1);
    }
    EXPECT_EQ(ticketsSent() - tickets, c.sends ? 1u : 0u);
  }
}

TEST_F(OldDownloaderTest, TheFileRequestsAnswersNameWriteAndRemoveTheFile) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "notes.final.txt", 10);
  auto d = recordOf(file);
  d->setDataSize(4321);
  auto downloader = KMDownloader::initWithFile(d);
  EXPECT_EQ(downloader->needTotalLenth(), 4321);

  const auto name = downloader->getDownloadFilePath();
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->ends_with(".txt")) << *name;
  EXPECT_EQ(name->find('/'), std::string::npos);
  EXPECT_NE(downloader->getDownloadFilePath(), name);

  const std::string first = "first block,";
  downloader->didDownloadFirstBlock(ns::Data(first.begin(), first.end()));
  ASSERT_TRUE(d->cachePath());
  EXPECT_TRUE(d->cachePath()->ends_with(".txt"));
  const std::string next = " the next one";
  downloader->didDownloadNonFirstBlock(ns::Data(next.begin(), next.end()));
  const std::string path = readLocationOf(d->cachePath());
  EXPECT_EQ(ns::File::readText(path), first + next);

  // A cancel of the running download takes its partial file.
  store().setDocDownload_downloading(d);
  downloader->downloadDidCancel();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(OldDownloaderTest, AnArrivedPreviewIsStoredAndItsDelegateToldOnce) {
  struct Case {
    const char* what;
    std::optional<std::string> cachePath;
    bool success;
    std::int64_t status;
  };
  const Case cases[] = {
      {"a preview with its own path", "preview/own.jpg", true, 2},
      {"a preview given a new path", std::nullopt, true, 2},
      {"a failed preview", std::nullopt, false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = preview("gns://LIB/P" + std::to_string(++n), c.cachePath);
    auto delegate = std::make_shared<CountingDelegate>();
    auto downloader = KMDownloader::initWithPreviewFile(p);
    downloader->setDownloaderDelegate(delegate);
    const std::string bytes = "\xff\xd8 picture " + std::to_string(n);
    downloader->previewFileDidDownloaded_isSuccess(ns::Data(bytes.begin(), bytes.end()), c.success);
    EXPECT_TRUE(delegate->told.empty());
    ns::RunLoop::main().drain();

    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told.front(), p->docRelation());
    EXPECT_EQ(p->status(), c.status);
    if (!c.success) {
      EXPECT_FALSE(p->cachePath());
      continue;
    }
    if (c.cachePath) {
      EXPECT_EQ(p->cachePath(), c.cachePath);
    } else {
      ASSERT_TRUE(p->cachePath());
      EXPECT_TRUE(p->cachePath()->find("thumbnailCache") != std::string::npos) << *p->cachePath();
    }
    EXPECT_EQ(ns::File::readText(readLocationOf(p->cachePath())), bytes);
  }
}

TEST_F(OldDownloaderTest, APreviewOfASearchHitPlacesItsEntryInTheTree) {
  auto p = preview("gns://LIB/SUB/hit", std::nullopt);
  auto search = insert<SearchDocDetail>();
  search->setParentpath("gns://Library/Sub");
  p->docRelation()->docDetail()->setSearchDocDetail(search);
  context_->save();
  ASSERT_FALSE(p->docRelation()->parent());

  auto downloader = KMDownloader::initWithPreviewFile(p);
  downloader->previewFileDidDownloaded_isSuccess(ns::Data{1, 2, 3}, true);
  ns::RunLoop::main().drain();

  auto parent = p->docRelation()->parent();
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->docID(), "gns://LIB/SUB");
  EXPECT_EQ(p->status(), 2);
}

}  // namespace
