// The downloader's three modes over the local server, driven through the
// router target as the screens drive them: thumbnails by file type, previews
// stored where their record says, failures still reported, and a cancelled
// preview that drops its good answer.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/File.h"
#include "tests/shell/download/DownloaderFixture.h"

namespace {

using ModesTest = DownloaderFixture;

struct ThumbnailCase {
  const char* what;
  std::optional<std::string> fileType;
  const char* name;
  const char* sentMethod;  // nullptr: nothing is sent
  bool stored;
};

void PrintTo(const ThumbnailCase& c, std::ostream* os) { *os << c.what; }

class ThumbnailMode : public DownloaderFixture, public testing::WithParamInterface<ThumbnailCase> {};

TEST_P(ThumbnailMode, AsksTheRenditionOfItsFileTypeAndHandsItToTheStore) {
  const ThumbnailCase& c = GetParam();
  auto node = fileNode(c.name, pictureText());
  auto record = thumbnailOf(node);
  auto& router = ModuleRouter::sharedInstance();
  auto downloader = router.PXDDownload_InitWithThumbnailFile(record);
  ASSERT_TRUE(std::dynamic_pointer_cast<PXDDownloader>(downloader));
  router.PXDDownload_SetControllerWithDownloader_UIViewController(downloader, screen_);
  router.PXDDownload_StartDownload_fileType_Download("isThumbnail", c.fileType, downloader);
  settle();

  for (const char* method : {"thumbnail", "playthumbnail"}) {
    SCOPED_TRACE(method);
    auto sent = server_.vlsp().requestsFor("/file", method);
    const bool expected = c.sentMethod && std::string(c.sentMethod) == method;
    ASSERT_EQ(sent.size(), expected ? 1u : 0u);
    if (expected) {
      EXPECT_EQ(sent[0].json["docid"].stringValue(), node->docID());
    }
  }
  if (!c.sentMethod) {
    EXPECT_EQ(record->status(), 0) << "nothing sent, nothing reported";
    EXPECT_TRUE(screen_->thumbnails.empty());
    return;
  }
  EXPECT_EQ(record->status(), c.stored ? 2 : 3);
  EXPECT_EQ(std::filesystem::exists(cacheFilePath(record->cachePath())), c.stored);
  // Stored or not, the asking list goes on with its next thumbnail.
  ASSERT_EQ(screen_->thumbnails.size(), 1u);
  EXPECT_EQ(screen_->thumbnails[0], node);
}

INSTANTIATE_TEST_SUITE_P(
    FileTypes, ThumbnailMode,
    testing::Values(ThumbnailCase{"picture", "img_normal", "holiday.png", "thumbnail", true},
                    ThumbnailCase{"video", "video_normal", "clip.mp4", "playthumbnail", true},
                    ThumbnailCase{"online video", "video_online", "clip.mov", "playthumbnail", true},
                    ThumbnailCase{"the server has none", "img_normal", "notes.txt", "thumbnail", false},
                    ThumbnailCase{"a document", "doc_normal", "plan.docx", nullptr, false},
                    ThumbnailCase{"no file type", std::nullopt, "holiday.png", nullptr, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The boxes asked for: the list thumbnail as wide and high as the screen in
// points (a real number), the preview three times the screen's whole points.
TEST_F(ModesTest, RenditionSizesFollowTheScreen) {
  struct Screen {
    double width, height;
    double small;
    std::int64_t largeWidth, largeHeight;
  };
  const Screen screens[] = {{375, 667, 375, 1125, 2001}, {390.5, 844.7, 390.5, 1170, 2532}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.width);
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.screenWidth = s.width;
    device.screenHeight = s.height;
    ns::DeviceSettings::set(device);
    server_.vlsp().clearRequests();
    auto node = fileNode("view.png", pictureText());
    auto thumbnail = PXDDownloader::initWithThumbnailFile(thumbnailOf(node));
    thumbnail->startDownload_fileType(PXDDownloadModeThumbnail, std::string(PXDDownloadFileTypePicture));
    auto preview = PXDDownloader::initWithPreviewFile(previewOf(node));
    preview->startDownload_fileType(PXDDownloadModePreview, std::nullopt);
    settle();
    auto sent = server_.vlsp().requestsFor("/file", "thumbnail");
    ASSERT_EQ(sent.size(), 2u);
    std::vector<std::pair<double, double>> boxes;
    for (const auto& request : sent) {
      EXPECT_EQ(request.json["docid"].stringValue(), node->docID());
      boxes.emplace_back(request.json["width"].doubleValue(), request.json["height"].doubleValue());
    }
    std::sort(boxes.begin(), boxes.end());
    // Both sides of the list thumbnail are the screen's width.
    EXPECT_EQ(boxes[0], std::make_pair(s.small, s.small));
    EXPECT_EQ(boxes[1], std::make_pair(static_cast<double>(s.largeWidth), static_cast<double>(s.largeHeight)));
    for (const auto& request : sent)
      if (request.json["width"].doubleValue() > s.width) {
        EXPECT_TRUE(request.json["width"].isInteger());
        EXPECT_TRUE(request.json["height"].isInteger());
      }
  }
}

struct PreviewCase {
  const char* what;
  std::optional<std::string> cachePath;
  bool inTree;
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.what; }

class PreviewMode : public DownloaderFixture, public testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewMode, StoresThePictureWhereItsRecordSaysAndTellsTheScreen) {
  const PreviewCase& c = GetParam();
  auto node = fileNode("holiday.png", pictureText(), c.inTree);
  auto record = previewOf(node);
  record->setCachePath(c.cachePath);
  auto& router = ModuleRouter::sharedInstance();
  auto downloader = router.PXDDownload_InitWithPreviewFile(record);
  router.PXDDownload_SetDownloaderDelegate_UIViewController(downloader, screen_);
  router.PXDDownload_StartDownload_fileType_Download("isPreview", std::nullopt, downloader);
  settle();

  const std::string expectedPath =
      c.cachePath && !c.cachePath->empty()
          ? *c.cachePath
          : PXDData::creatFileCachePathFromFileName_docID_cacheType("holiday.png", *node->docID(), "thumbnailCache");
  EXPECT_EQ(record->cachePath(), expectedPath);
  EXPECT_EQ(record->status(), 2);
  EXPECT_EQ(ns::File::read(cacheFilePath(expectedPath)), pictureBytes());
  ASSERT_EQ(screen_->previews.size(), 1u);
  EXPECT_EQ(screen_->previews[0], node);
  EXPECT_FALSE(record->hasChanges()) << "saved";
}

INSTANTIATE_TEST_SUITE_P(
    CachePaths, PreviewMode,
    testing::Values(PreviewCase{"a path of its own", std::string("kept/preview/holiday.png"), true},
                    PreviewCase{"no path yet", std::nullopt, true},
                    PreviewCase{"an empty path", std::string(), true},
                    PreviewCase{"a search hit", std::nullopt, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A failure is reported with the same entry, cancelled or not: the screen
// shows its failure state instead of waiting.
TEST_F(ModesTest, AFailedPreviewIsReportedAndStoresNothing) {
  for (bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "running");
    screen_->previews.clear();
    auto node = fileNode(cancelled ? "b.txt" : "a.txt", "not a picture");
    auto record = previewOf(node);
    auto downloader = PXDDownloader::initWithPreviewFile(record);
    downloader->setDownloaderDelegate(screen_);
    auto hold = server_.vlsp().hold("/file", "thumbnail");
    downloader->startDownload_fileType(PXDDownloadModePreview, std::nullopt);
    ASSERT_TRUE(hold.waitUntilHeld());
    if (cancelled) downloader->cancelDownload();
    hold.release();
    settle();
    // The server has no rendition of a text (404006): the document's
    // preview record says it no longer exists there.
    EXPECT_EQ(record->status(), 4);
    EXPECT_FALSE(record->cachePath()) << "nothing written";
    ASSERT_EQ(screen_->previews.size(), 1u);
    EXPECT_EQ(screen_->previews[0], node);
  }
}

TEST_F(ModesTest, ACancelledPreviewDropsItsGoodAnswer) {
  auto node = fileNode("holiday.png", pictureText());
  auto record = previewOf(node);
  auto& router = ModuleRouter::sharedInstance();
  auto downloader = router.PXDDownload_InitWithPreviewFile(record);
  router.PXDDownload_SetDownloaderDelegate_UIViewController(downloader, screen_);
  auto hold = server_.vlsp().hold("/file", "thumbnail");
  router.PXDDownload_StartDownload_fileType_Download("isPreview", std::nullopt, downloader);
  ASSERT_TRUE(hold.waitUntilHeld());
  // In flight, the request is one of the live requests.
  auto request = std::dynamic_pointer_cast<PXDDownloader>(downloader)->requestPreview();
  ASSERT_TRUE(request);
  auto live = PXDRequestManager::sharedManager()->requests();
  EXPECT_NE(std::find(live.begin(), live.end(), request), live.end());

  router.PXDDownload_CancelDownload(downloader);
  EXPECT_TRUE(request->isCancelPreview());
  hold.release();
  settle();
  EXPECT_EQ(server_.vlsp().requestsFor("/file", "thumbnail").size(), 1u) << "the transfer itself ran";
  EXPECT_TRUE(screen_->previews.empty());
  EXPECT_EQ(record->status(), 1);
  EXPECT_FALSE(record->cachePath());
  live = PXDRequestManager::sharedManager()->requests();
  EXPECT_EQ(std::find(live.begin(), live.end(), request), live.end()) << "off the live list once answered";
}

// Thumbnails do not look at the cancel mark.
TEST_F(ModesTest, CancellingAThumbnailChangesNothing) {
  auto node = fileNode("holiday.png", pictureText());
  auto record = thumbnailOf(node);
  auto downloader = PXDDownloader::initWithThumbnailFile(record);
  downloader->setController(screen_);
  auto hold = server_.vlsp().hold("/file", "thumbnail");
  downloader->startDownload_fileType(PXDDownloadModeThumbnail, std::string(PXDDownloadFileTypePicture));
  ASSERT_TRUE(hold.waitUntilHeld());
  downloader->cancelDownload();
  hold.release();
  settle();
  EXPECT_EQ(record->status(), 2);
  EXPECT_EQ(screen_->thumbnails.size(), 1u);
}

}  // namespace
