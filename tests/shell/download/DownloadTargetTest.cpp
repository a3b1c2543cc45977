// The router target "PXDDownload" by action, the missing-downloader rule,
// and what the downloader answers its file request.
#include <filesystem>

#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/File.h"
#include "platform/kits/router/Router.h"
#include "tests/shell/download/DownloaderFixture.h"

namespace {

using DownloadTargetTest = DownloaderFixture;

ns::Value performDownloadAction(std::string_view action, const ns::Value& params) {
  return kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget("PXDDownload", action, params,
                                                                                     false);
}

TEST_F(DownloadTargetTest, InitialisersGiveADownloaderOfOneRecordThatSendsNothingYet) {
  auto node = fileNode("holiday.png", pictureText());
  auto thumbnail = thumbnailOf(node);
  auto preview = previewOf(node);
  auto byThumbnail = performDownloadAction("PXDDownloadInitWithThumbnailFile",
                                           ns::Dictionary{{"file", routerRecordValue(thumbnail)}})
                         .objectAs<PXDDownloader>();
  auto byPreview = performDownloadAction("PXDDownloadInitWithPreviewFile",
                                         ns::Dictionary{{"file", routerRecordValue(preview)}})
                       .objectAs<PXDDownloader>();
  ASSERT_TRUE(byThumbnail);
  ASSERT_TRUE(byPreview);
  EXPECT_EQ(byThumbnail->thumbnailFile(), thumbnail);
  EXPECT_FALSE(byThumbnail->previewFile());
  EXPECT_FALSE(byThumbnail->downloadFile());
  EXPECT_EQ(byPreview->previewFile(), preview);
  EXPECT_FALSE(byPreview->thumbnailFile());
  for (const auto& d : {byThumbnail, byPreview}) {
    EXPECT_FALSE(d->request());
    EXPECT_FALSE(d->requestPreview());
  }
  settle();
  EXPECT_EQ(server_.vlsp().requestCount(), 0u);
}

TEST_F(DownloadTargetTest, ControllerAndDelegateAreSetOnTheDownloaderGiven) {
  auto downloader = PXDDownloader::initWithPreviewFile(nullptr);
  auto& router = ModuleRouter::sharedInstance();
  router.PXDDownload_SetControllerWithDownloader_UIViewController(downloader, screen_);
  router.PXDDownload_SetDownloaderDelegate_UIViewController(downloader, screen_);
  EXPECT_EQ(downloader->controller(), screen_);
  EXPECT_EQ(downloader->downloaderDelegate(), screen_);
  // A controller that takes no report is no delegate; the delegate is weak.
  router.PXDDownload_SetDownloaderDelegate_UIViewController(downloader, std::make_shared<ui::ViewController>());
  EXPECT_FALSE(downloader->downloaderDelegate());
  router.PXDDownload_SetDownloaderDelegate_UIViewController(downloader, screen_);
  std::weak_ptr<DownloadAskingScreen> weak = screen_;
  downloader->setController(nullptr);
  screen_.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(downloader->downloaderDelegate());
}

// Every action that takes "downloader" does nothing without one: missing,
// the null placeholder, or an object that is no downloader.
TEST_F(DownloadTargetTest, ActionsWithoutADownloaderDoNothing) {
  auto node = fileNode("holiday.png", pictureText());
  auto record = previewOf(node);
  const ns::Value absent[] = {ns::Value(), ns::Value::null(), ns::Value(screen_)};
  const char* actions[] = {"PXDDownloadSetControllerWithDownload", "PXDDownloadSetDownloaderDelegate",
                           "PXDDownloadStartDownload", "PXDDownloadCancelDownload"};
  for (const char* action : actions) {
    for (const ns::Value& downloader : absent) {
      SCOPED_TRACE(std::string(action) + " " + downloader.description());
      ns::Dictionary params{{"controller", ns::Value(screen_)},
                            {"downloadFlag", "isPreview"},
                            {"fileType", "img_normal"},
                            {"file", routerRecordValue(record)}};
      if (!downloader.isNil()) params.set("downloader", downloader);
      EXPECT_TRUE(performDownloadAction(action, params).isNil());
    }
  }
  // Nothing without a downloader, also with no parameters at all.
  for (const char* action : actions) EXPECT_TRUE(performDownloadAction(action, ns::Value()).isNil());
  settle();
  EXPECT_EQ(server_.vlsp().requestCount(), 0u);
  EXPECT_TRUE(screen_->previews.empty());
}

TEST_F(DownloadTargetTest, AnUnknownModeWordSendsNothing) {
  auto node = fileNode("holiday.png", pictureText());
  auto downloader = PXDDownloader::initWithPreviewFile(previewOf(node));
  for (const char* mode : {"isPreviews", "", "ISPREVIEW", "isUpload"}) {
    ModuleRouter::sharedInstance().PXDDownload_StartDownload_fileType_Download(mode, std::nullopt, downloader);
    EXPECT_FALSE(downloader->requestPreview()) << mode;
    EXPECT_FALSE(downloader->request()) << mode;
  }
  settle();
  EXPECT_EQ(server_.vlsp().requestCount(), 0u);
}

TEST_F(DownloadTargetTest, TheFileRequestAndItsOneBackgroundSession) {
  auto request = std::dynamic_pointer_cast<PXDDownloadRequest>(ModuleRouter::sharedInstance().PXDDownloadRequest_Init());
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->docDownload());
  auto first = ModuleRouter::sharedInstance().PXDDownloadRequest_GetBackgroundSession().objectAs<RouterURLSession>();
  auto second = ModuleRouter::sharedInstance().PXDDownloadRequest_GetBackgroundSession().objectAs<RouterURLSession>();
  ASSERT_TRUE(first && first->session());
  ASSERT_TRUE(second);
  EXPECT_EQ(first->session(), second->session()) << "made once";
  EXPECT_EQ(first->session()->configuration().identifier(), PXDDownloadRequest::kBackgroundSessionIdentifier);
}

// ---- the file mode and the answers to the file request

std::shared_ptr<DocDownload> downloadRecord(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                            const std::string& docID, const std::string& name,
                                            std::optional<std::int64_t> size) {
  auto record = treerecords::insert<DocDownload>(context);
  record->setDocID(docID);
  record->setDocName(name);
  record->setDataSize(size);
  return record;
}

TEST_F(DownloadTargetTest, TheFileModeMakesTheRequestForItsRecordAndAnswersItsSize) {
  struct Case {
    std::optional<std::int64_t> dataSize;
    std::int64_t answered;
  };
  const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1234, 1234}, {5LL << 30, 5LL << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    auto record = downloadRecord(context_, "gns://LIB/DOC", "Report.pdf", c.dataSize);
    auto downloader = PXDDownloader::initWithFile(record);
    EXPECT_EQ(downloader->needTotalLenth(), c.answered);
    downloader->startDownload_fileType(PXDDownloadModeDownload, std::string("pdf"));
    auto request = downloader->request();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->docDownload(), record);
    EXPECT_EQ(request->fileType(), std::optional<std::string>("pdf"));
    EXPECT_FALSE(request->isOldServer());
    ASSERT_TRUE(request->requestDelegate());
    EXPECT_EQ(request->requestDelegate()->needTotalLenth(), c.answered) << "the request asks the downloader";
    EXPECT_FALSE(downloader->requestPreview());

    // The request does not keep its downloader alive: no cycle between them.
    std::weak_ptr<PXDDownloader> weak = downloader;
    downloader.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(request->requestDelegate()->needTotalLenth(), 0);
    request->requestDelegate()->downloadDidCancel();  // reaches nothing, harms nothing
  }
}

TEST_F(DownloadTargetTest, ACancelRemovesTheRunningRecordsPartialFileAndResumeState) {
  auto running = downloadRecord(context_, "gns://LIB/RUN", "run.bin", 10);
  running->setCachePath(std::string("LIB/RUN/downloadCache/run.bin"));
  auto other = downloadRecord(context_, "gns://LIB/OTHER", "other.bin", 10);
  other->setCachePath(std::string("LIB/OTHER/downloadCache/other.bin"));
  for (const auto& r : {running, other}) {
    const std::string path = PXDData::getAbsolutePathWithRelativePath(*r->cachePath());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("partial")));
    ASSERT_TRUE(ResumeFile::write(path, ResumeFileHeader{*r->docID(), "rev1", "127.0.0.1"}, ns::Data{1, 2, 3}));
  }
  const std::string runningPath = PXDData::getAbsolutePathWithRelativePath(*running->cachePath());
  const std::string otherPath = PXDData::getAbsolutePathWithRelativePath(*other->cachePath());

  // No running record: nothing is removed.
  auto downloader = PXDDownloader::initWithFile(other);
  downloader->downloadDidCancel();
  EXPECT_TRUE(std::filesystem::exists(runningPath));
  EXPECT_TRUE(std::filesystem::exists(otherPath));

  // The running record's file goes, whichever record the downloader has;
  // through the request's delegate as the request calls it.
  store_->setDocDownload_downloading(running);
  downloader->startDownload_fileType(PXDDownloadModeDownload, std::nullopt);
  ASSERT_TRUE(downloader->request());
  downloader->request()->requestDelegate()->downloadDidCancel();
  EXPECT_FALSE(std::filesystem::exists(runningPath));
  EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(runningPath)));
  EXPECT_TRUE(std::filesystem::exists(otherPath));
  EXPECT_TRUE(ResumeFile::header(otherPath));
}

TEST_F(DownloadTargetTest, BlocksGoToANewFileOfTheUsersCache) {
  auto record = downloadRecord(context_, "gns://LIB/DOC", "Report.DOCX", 6);
  auto downloader = PXDDownloader::initWithFile(record);
  auto a = downloader->getDownloadFilePath();
  auto b = downloader->getDownloadFilePath();
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->size(), 36u + 1 + 4);
  EXPECT_EQ(a->substr(36), ".DOCX");

  downloader->didDownloadFirstBlock(ns::Data{'a', 'b', 'c'});
  downloader->didDownloadNonFirstBlock(ns::Data{'d', 'e', 'f'});
  ASSERT_TRUE(record->cachePath());
  const std::string path = PXDUserPathManager::getFileCacheURLWithForceCreate(false).path() + "/" + *record->cachePath();
  EXPECT_EQ(ns::File::readText(path), std::optional<std::string>("abcdef"));

  // A name from outside stays one component of the cache folder.
  auto hostile = PXDDownloader::initWithFile(downloadRecord(context_, "gns://LIB/X", "x.a/../../b", 1));
  auto name = hostile->getDownloadFilePath();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->find('/'), std::string::npos);
}

}  // namespace
