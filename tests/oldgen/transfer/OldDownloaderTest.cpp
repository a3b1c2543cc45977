// The old downloader on the old server: the mode word that sends the file
// request and the words that send nothing, its answers to the file request
// (size, names, blocks, a cancel's partial file), and an arrived preview
// written at its own or a new cache path, a search hit placed in the tree,
// and its delegate told once whatever the outcome; the preview and
// thumbnail words fetching their renditions from the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "oldgen/transfer/KMDownloader.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Image.h"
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

// Only a preview or thumbnail job is the downloader's own to cancel: the
// list's file download is stopped through the store.
TEST_F(OldDownloaderTest, CancellingADownloadJobLeavesTheDownloadRunning) {
  const OrgEntry file = corvane().addDownloadFile(folder_, "long.bin", 300000);
  auto d = recordOf(file);
  d->setDataSize(300000);
  auto downloader = KMDownloader::initWithFile(d);
  {
    auto hold = corvane().holdStorage(file.docid, 100000);
    downloader->startDownload_fileType("isDownload", std::nullopt);
    // The storage task is made on the main queue once the ticket is in.
    waitFor([&] { return store().downloadingTask() != nullptr; });
    ASSERT_TRUE(hold.waitUntilHeld());
    downloader->cancelDownload();
  }
  const auto task = finishedStorageTask();
  ASSERT_TRUE(task);
  EXPECT_FALSE(task->error()) << task->error()->localizedDescription();
  EXPECT_EQ(d->status(), 5);
  EXPECT_EQ(ticketsSent(), 1u);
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

// ---------------------------------------------------------------- the rendition words

class OldDownloaderRenditionTest : public OldDownloaderTest {
 protected:
  void SetUp() override {
    OldDownloaderTest::SetUp();
    corvane().addEntryResources();
    previousDevice_ = ns::DeviceSettings::current();
    ns::DeviceSettings device = previousDevice_;
    device.screenWidth = 375;
    device.screenHeight = 667;
    ns::DeviceSettings::set(device);
  }
  void TearDown() override {
    settle();
    ns::DeviceSettings::set(previousDevice_);
    OldDownloaderTest::TearDown();
  }
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }
  static std::string pictureText() {
    std::vector<std::uint8_t> px(8 * 8 * 4, 200);
    const ns::Data bytes = ui::Image(8, 8, 1, std::move(px)).PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
  }
  // A hosted file's entry in the old tree.
  std::shared_ptr<DocRelation> hostedNode(const std::string& name, std::string_view content) {
    const auto entry = corvane().organisation().addFile(folder_, name, content);
    auto relation = insert<DocRelation>();
    relation->setDocID(entry.docid);
    auto detail = insert<DocDetail>();
    detail->setDocName(name);
    relation->setDocDetail(detail);
    context_->save();
    return relation;
  }
  std::shared_ptr<DocThumbnail> thumbnailOf(const std::shared_ptr<DocRelation>& node) {
    auto record = insert<DocThumbnail>();
    record->setDocID(node->docID());
    record->setStatus(1);
    node->setDocThumbnail(record);
    context_->save();
    return record;
  }
  std::shared_ptr<DocPreview> previewOf(const std::shared_ptr<DocRelation>& node, const std::string& name) {
    auto record = insert<DocPreview>();
    record->setDocID(node->docID());
    record->setDocName(name);
    record->setStatus(1);
    record->setDocRelation(node);
    context_->save();
    return record;
  }
  std::size_t renditionsSent() {
    return vlsp().requestsFor("/file", "thumbnail").size() + vlsp().requestsFor("/file", "playthumbnail").size();
  }

  ns::DeviceSettings previousDevice_;
};

TEST_F(OldDownloaderRenditionTest, TheThumbnailWordAsksTheRenditionOfItsFileTypeAndHandsItToTheStore) {
  struct Case {
    const char* what;
    std::optional<std::string> fileType;
    const char* name;
    const char* sentMethod;
    bool stored;
  };
  const Case cases[] = {
      {"picture", "img_normal", "holiday.png", "thumbnail", true},
      {"video", "video_normal", "clip.mp4", "playthumbnail", true},
      {"online video", "video_online", "clip.mov", "playthumbnail", true},
      {"the server has none", "img_normal", "notes.txt", "thumbnail", false},
      {"a document", "doc_normal", "plan.docx", nullptr, false},
      {"no file type", std::nullopt, "holiday.png", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlsp().clearRequests();
    auto node = hostedNode(c.name, pictureText());
    auto record = thumbnailOf(node);
    auto downloader = KMDownloader::initWithThumbnailFile(record);
    downloader->startDownload_fileType("isThumbnail", c.fileType);
    settle();
    ASSERT_TRUE(downloader->requestPreview());
    EXPECT_EQ(downloader->requestPreview()->docThumbnail(), record);
    for (const char* method : {"thumbnail", "playthumbnail"}) {
      SCOPED_TRACE(method);
      auto sent = vlsp().requestsFor("/file", method);
      const bool expected = c.sentMethod && std::string(c.sentMethod) == method;
      ASSERT_EQ(sent.size(), expected ? 1u : 0u);
      if (expected) {
        EXPECT_EQ(sent[0].json["docid"].stringValue(), node->docID());
      }
    }
    if (!c.sentMethod) {
      EXPECT_EQ(record->status(), 1) << "nothing sent, nothing reported";
      continue;
    }
    EXPECT_EQ(record->status(), c.stored ? 2 : 3);
    EXPECT_EQ(record->cachePath().has_value() && std::filesystem::exists(readLocationOf(record->cachePath())),
              c.stored);
  }
}

TEST_F(OldDownloaderRenditionTest, ThePreviewWordFetchesTheLargeRenditionStoresItAndTellsItsDelegateOnce) {
  struct Case {
    const char* what;
    const char* name;
    bool stored;
    std::int64_t status;
  };
  const Case cases[] = {
      {"a picture", "view.png", true, 2},
      // No picture of a text file: 404006, the document counts as gone.
      {"no rendition", "notes.txt", false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlsp().clearRequests();
    auto node = hostedNode(c.name, pictureText());
    auto record = previewOf(node, c.name);
    auto delegate = std::make_shared<CountingDelegate>();
    auto downloader = KMDownloader::initWithPreviewFile(record);
    downloader->setDownloaderDelegate(delegate);
    downloader->startDownload_fileType("isPreview", std::nullopt);
    settle();
    auto sent = vlsp().requestsFor("/file", "thumbnail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["docid"].stringValue(), node->docID());
    EXPECT_EQ(sent[0].json["width"].integerValue(), 1125);
    EXPECT_EQ(sent[0].json["height"].integerValue(), 2001);
    ASSERT_EQ(delegate->told.size(), 1u);
    EXPECT_EQ(delegate->told.front(), node);
    EXPECT_EQ(record->status(), c.status);
    if (c.stored) {
      ASSERT_TRUE(record->cachePath());
      EXPECT_EQ(ns::File::readText(readLocationOf(record->cachePath())), pictureText());
    } else {
      EXPECT_FALSE(record->cachePath());
    }
    EXPECT_TRUE(performer().recorded().empty());
  }
}

TEST_F(OldDownloaderRenditionTest, ACancelledPreviewDropsItsGoodAnswer) {
  auto node = hostedNode("view.png", pictureText());
  auto record = previewOf(node, "view.png");
  auto delegate = std::make_shared<CountingDelegate>();
  auto downloader = KMDownloader::initWithPreviewFile(record);
  downloader->setDownloaderDelegate(delegate);
  auto hold = vlsp().hold("/file", "thumbnail");
  downloader->startDownload_fileType("isPreview", std::nullopt);
  ASSERT_TRUE(hold.waitUntilHeld());
  downloader->cancelDownload();
  hold.release();
  settle();
  EXPECT_TRUE(downloader->requestPreview()->isCancelPreview());
  EXPECT_TRUE(delegate->told.empty());
  EXPECT_EQ(record->status(), 1);
  EXPECT_FALSE(record->cachePath());
}

}  // namespace
