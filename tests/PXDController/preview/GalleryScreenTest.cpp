// The picture gallery on the local Corvane: a picture tapped in the list
// opens at its page with the "n of m" title, the page asks for the server's
// rendition and shows it; rendition jobs run one at a time, newest first; a
// local copy is converted into a reduced JPEG; a copy that is no picture
// ends in status 5 and the notice; a new gallery drops the jobs of the one
// before and takes its strip; the phone's back cancels the running fetch;
// a turned phone's pages, strip and bar follow the screen.
#include <filesystem>
#include <algorithm>
#include <fstream>

#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "tests/PXDController/preview/GalleryFixture.h"
#include "tests/common/preview/TurnedScreens.h"

namespace gallerytest {
namespace {

using A = ui::Automation;

class Gallery : public GalleryFixture {};

TEST_F(Gallery, APictureOfTheListOpensAtItsPageAndShowsTheServersRendition) {
  auto gallery = openPicture("uploads.png");
  ASSERT_TRUE(gallery);
  auto uploads = file("uploads.png");
  // The pages are the list's pictures in the list's order.
  std::vector<std::shared_ptr<DocRelation>> pictures;
  for (const auto& e : media->fetchedResultsArray())
    if (PXDData::getFileTypeFromName(e->docDetail()->docName().value_or("")) == "img_normal") pictures.push_back(e);
  ASSERT_EQ(gallery->fileArr(), pictures);
  const std::size_t at = std::find(pictures.begin(), pictures.end(), uploads) - pictures.begin();
  ASSERT_LT(at, pictures.size());
  EXPECT_EQ(gallery->indexCurrent(), at);
  const std::string title = std::to_string(at + 1) + " of " + std::to_string(pictures.size()) + " uploads.png";
  ASSERT_TRUE(gallery->titleView());
  EXPECT_EQ(gallery->titleView()->text(), title);
  untilSettled(uploads);
  EXPECT_EQ(previewStatus(uploads), 2);
  EXPECT_EQ(renditionsAsked(), std::vector<std::string>{"uploads.png"});
  auto shown = page(gallery, at);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(shown->imageView());
  EXPECT_EQ(shown->imageView()->superview(), shown->scrollView());
  EXPECT_FALSE(shown->isNoticeFailed());
  // 40 x 30 on a 375 x 667 page keeps its size, centred.
  EXPECT_EQ(shown->imageView()->frame(), ui::RectMake((375 - 40) / 2.0, (667 - 30) / 2.0, 40, 30));
  // The phone may turn while the gallery shows.
  EXPECT_FALSE(services->landscape);
  const std::string tree = A::screenTree();
  EXPECT_NE(tree.find("PXDFileCell"), std::string::npos) << tree;
  EXPECT_NE(tree.find(title), std::string::npos) << tree;
}

TEST_F(Gallery, JobsRunOneAtATimeNewestRequestFirst) {
  auto held = server().vlsp().hold("/file", "thumbnail");
  auto gallery = openPicture("a.png");
  ASSERT_TRUE(gallery);
  ASSERT_TRUE(held.runMainUntilHeld(1));
  EXPECT_TRUE(store->isConvertting());
  gallery->startDownloadOrGetThumbnailAndPreview_isNeedDownload(file("b.png"), true);
  gallery->startDownloadOrGetThumbnailAndPreview_isNeedDownload(file("c.png"), true);
  EXPECT_EQ(previewStatus(file("b.png")), 1);
  // Asking for B again makes it the next.
  gallery->startDownloadOrGetThumbnailAndPreview_isNeedDownload(file("uploads.png"), true);
  gallery->startDownloadOrGetThumbnailAndPreview_isNeedDownload(file("b.png"), true);
  EXPECT_EQ(renditionsAsked(), std::vector<std::string>{"a.png"});
  held.release();
  for (const char* name : {"a.png", "b.png", "uploads.png", "c.png"}) untilSettled(file(name));
  EXPECT_EQ(renditionsAsked(), (std::vector<std::string>{"a.png", "b.png", "uploads.png", "c.png"}));
  EXPECT_FALSE(store->isConvertting());
  EXPECT_TRUE(store->convertArr().empty());
}

TEST_F(Gallery, APictureOfSizeZeroIsNeverQueued) {
  auto held = server().vlsp().hold("/file", "thumbnail");
  auto gallery = openPicture("a.png");
  ASSERT_TRUE(gallery);
  ASSERT_TRUE(held.runMainUntilHeld(1));
  auto b = file("b.png");
  b->docDetail()->setDataSize(0);
  gallery->startDownloadOrGetThumbnailAndPreview_isNeedDownload(b, true);
  EXPECT_EQ(b->docPreview(), nullptr);
  for (const auto& queued : store->convertArr()) EXPECT_NE(queued, b);
  held.release();
  untilSettled(file("a.png"));
  EXPECT_EQ(renditionsAsked(), std::vector<std::string>{"a.png"});
}

// A finished download of the picture with these bytes in its cache file.
void giveFinishedCopy(const std::shared_ptr<DocRelation>& e, const std::string& bytes, std::int64_t size,
                      const std::shared_ptr<cd::ManagedObjectContext>& context) {
  auto download = treerecords::insert<DocDownload>(context);
  const std::string relative =
      PXDData::creatFileCachePathFromFileName_docID_cacheType(e->docDetail()->docName().value_or(""),
                                                              e->docID().value_or(""), "downloadCache");
  auto path = PXDFileCell::existingFileOf(relative);
  auto url = ns::URL::URLWithString(PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1).value_or(""));
  ASSERT_TRUE(url && url->isFileURL());
  (void)path;
  std::filesystem::create_directories(std::filesystem::path(url->path()).parent_path());
  std::ofstream(url->path(), std::ios::binary) << bytes;
  download->setDocID(e->docID());
  download->setDocName(e->docDetail()->docName());
  download->setRev(e->docDetail()->rev());
  download->setStatus(5);
  download->setDataSize(size);
  download->setCachePath(relative);
  e->setDocDownload(download);
  e->docDetail()->setDataSize(size);
  context->save();
}

TEST_F(Gallery, ACurrentCopyIsConvertedIntoAReducedJPEGOnThePreviewQueue) {
  // Between 1 and 5 MiB: drawn at 0.6 of its pixels.
  const std::string bytes700 = noisePictureBytes(700, 700);
  ASSERT_GT(bytes700.size(), 1048576u);
  ASSERT_LE(bytes700.size(), 5242880u);
  org().addFile(docid("Alice/Media"), "big.png", bytes700, alice);
  media = openByTaps({"Alice", "Media"});
  settleListThumbnails();
  giveFinishedCopy(file("big.png"), bytes700, static_cast<std::int64_t>(bytes700.size()), context);
  auto gallery = openPicture("big.png");
  ASSERT_TRUE(gallery);
  auto b = file("big.png");
  untilSettled(b);
  EXPECT_EQ(previewStatus(b), 2);
  EXPECT_TRUE(renditionsAsked().empty());
  auto path = PXDFileCell::existingFileOf(b->docPreview()->cachePath());
  ASSERT_TRUE(path);
  EXPECT_NE(path->find("thumbnailCache"), std::string::npos) << *path;
  std::ifstream in(*path, std::ios::binary);
  ns::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xFF);  // JPEG
  EXPECT_EQ(bytes[1], 0xD8);
  auto rendition = ui::Image::imageWithData(bytes);
  ASSERT_TRUE(rendition);
  EXPECT_EQ(rendition->pixelWidth(), 420);
  EXPECT_EQ(rendition->pixelHeight(), 420);
  auto shown = page(gallery, gallery->indexCurrent());
  ASSERT_TRUE(shown && shown->imageView());
  EXPECT_FALSE(shown->isNoticeFailed());
}

TEST_F(Gallery, ACopyThatIsNoPictureEndsInStatusFiveAndTheNotice) {
  giveFinishedCopy(file("c.png"), "not a picture at all", 20, context);
  auto gallery = openPicture("c.png");
  ASSERT_TRUE(gallery);
  auto c = file("c.png");
  untilSettled(c);
  EXPECT_EQ(previewStatus(c), 5);
  auto shown = page(gallery, gallery->indexCurrent());
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isNoticeFailed());
  ASSERT_TRUE(shown->messageLabel());
  EXPECT_EQ(shown->messageLabel()->text(), pxdscreen::localized("抱歉，该文件暂时无法预览"));
  EXPECT_EQ(shown->noticeView()->superview(), shown->contentView());
  EXPECT_FALSE(store->isConvertting());
}

TEST_F(Gallery, ANewGalleryDropsTheEarlierJobsAndTakesTheStrip) {
  auto held = server().vlsp().hold("/file", "thumbnail");
  auto first = openPicture("a.png");
  ASSERT_TRUE(first);
  ASSERT_TRUE(held.runMainUntilHeld(1));
  first->startDownloadOrGetThumbnailAndPreview_isNeedDownload(file("c.png"), true);
  ASSERT_EQ(store->convertArr().size(), 2u);
  first->backOriginalController(nullptr);
  A::finishAnimations();
  auto second = openPicture("b.png");
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->collectionView(), nullptr);
  for (const auto& queued : store->convertArr()) EXPECT_EQ(queued, file("b.png"));
  ASSERT_TRUE(held.runMainUntilHeld(2));
  held.release();
  untilSettled(file("b.png"));
  // The earlier gallery's fetch was cancelled with its screen; c was dropped.
  EXPECT_EQ(previewStatus(file("c.png")), 1);
  EXPECT_EQ(renditionsAsked(), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(Gallery, ThePhonesBackCancelsTheRunningFetch) {
  auto held = server().vlsp().hold("/file", "thumbnail");
  auto gallery = openPicture("a.png");
  ASSERT_TRUE(gallery);
  ASSERT_TRUE(held.runMainUntilHeld(1));
  ns::RunLoop::main().runUntil([&] { return gallery->downloader() != nullptr; });
  gallery->backOriginalController(nullptr);
  A::finishAnimations();
  EXPECT_TRUE(services->landscape);
  held.release();
  idle();
  // The answer of the cancelled fetch is dropped: the record stays preparing
  // and the page shows nothing new.
  EXPECT_EQ(previewStatus(file("a.png")), 1);
  EXPECT_TRUE(store->isConvertting());
}

// A closed gallery goes with its pages' pictures: the store knows of it only
// while it shows.
TEST_F(Gallery, AClosedGalleryIsNotKeptWithItsPictures) {
  std::weak_ptr<PXDPreviewViewController> closed;
  std::weak_ptr<ui::Image> picture;
  {
    auto gallery = openPicture("a.png");
    ASSERT_TRUE(gallery);
    untilSettled(file("a.png"));
    auto shown = page(gallery, gallery->indexCurrent());
    ASSERT_TRUE(shown && shown->imageView() && shown->imageView()->image());
    picture = shown->imageView()->image();
    closed = gallery;
    gallery->backOriginalController(nullptr);
  }
  A::finishAnimations();
  idle();
  EXPECT_FALSE(store->previewViewController());
  EXPECT_TRUE(closed.expired());
  EXPECT_TRUE(picture.expired());
}

}  // namespace
}  // namespace gallerytest

namespace gallerytest {
namespace {

class GalleryPage : public GalleryFixture {
 protected:
  // The gallery at a.png with its rendition shown.
  std::shared_ptr<PXDFileCell> shownPage() {
    gallery = openPicture("a.png");
    if (!gallery) return nullptr;
    untilSettled(file("a.png"));
    auto shown = page(gallery, gallery->indexCurrent());
    EXPECT_TRUE(shown && shown->imageView() && shown->scrollView());
    return shown;
  }
  std::shared_ptr<PXDPreviewViewController> gallery;
  corvane::test::TempDir pictures_;
};

TEST_F(GalleryPage, ATapTogglesTheBarsAndADoubleTapZoomsInAndOut) {
  auto shown = shownPage();
  ASSERT_TRUE(shown && shown->imageView());
  auto bar = gallery->navigationBar();
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->isHidden());
  ui::Automation::tap(shown->scrollView());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  ui::Automation::tap(shown->scrollView());
  EXPECT_FALSE(bar->isHidden());
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
  ui::Automation::doubleTap(shown->imageView());
  ui::Automation::finishAnimations();
  EXPECT_DOUBLE_EQ(shown->scrollView()->zoomScale(), 2.0);
  ui::Automation::doubleTap(shown->imageView());
  ui::Automation::finishAnimations();
  EXPECT_DOUBLE_EQ(shown->scrollView()->zoomScale(), 1.0);
}

// The device turned as a person holds it: the pages, the strip and the bar
// take the turned screen, the picture stays whole at its centre and the
// spinner at the centre of the view; and back again upright.
TEST_F(GalleryPage, TurningThePhoneLaysThePagesOutForTheNewScreenAndKeepsThePicture) {
  auto shown = shownPage();
  ASSERT_TRUE(shown && gallery->collectionView() && gallery->navigationBar());
  auto spinner = gallery->defineView()->activityIndicator();
  ASSERT_TRUE(spinner);
  auto expectSpinnerCentred = [&](const char* when) {
    const ui::Size screen = ui::Screen::mainScreen().bounds().size;
    EXPECT_EQ(gallery->view()->convertPoint_toView(spinner->center(), nullptr),
              ui::PointMake(screen.width / 2, screen.height / 2))
        << when;
  };
  expectSpinnerCentred("upright");
  turntest::expectPhoneGalleryTurnsAndBack(*gallery->collectionView(), *gallery->flowLayout(),
                                           *gallery->navigationBar(), gallery->indexCurrent(), pictures_.path(),
                                           "gallery");
  turntest::holdDevice(ui::DeviceOrientation::LandscapeRight);
  expectSpinnerCentred("turned");
  EXPECT_EQ(gallery->titleView()->text(), std::to_string(gallery->indexCurrent() + 1) + " of " +
                                              std::to_string(gallery->fileArr().size()) + " a.png");
  turntest::holdDevice(ui::DeviceOrientation::Portrait);
}

TEST_F(GalleryPage, ALongPressOffersSavingToTheAlbumOnce) {
  auto shown = shownPage();
  ASSERT_TRUE(shown && shown->imageView());
  auto alerts = PXDSingleAlertView::sharedAlertView();
  ui::Automation::longPress(shown->imageView());
  ns::RunLoop::main().drain();
  auto sheet = alerts->actionSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), pxdscreen::localized("保存到本地相册"));
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), pxdscreen::localized("取消"));
  EXPECT_FALSE(alerts->isactionSheetDismissed());
}

}  // namespace
}  // namespace gallerytest

namespace gallerytest {
namespace {

TEST_F(GalleryPage, AGIFNamedInAnyLetterCaseAnimatesWithItsFramesTimes) {
  org().addFile(docid("Alice/Media"), "moving.GIF", twoFrameGIF(), alice);
  media = openByTaps({"Alice", "Media"});
  settleListThumbnails();
  gallery = openPicture("moving.GIF");
  ASSERT_TRUE(gallery);
  untilSettled(file("moving.GIF"));
  auto shown = page(gallery, gallery->indexCurrent());
  ASSERT_TRUE(shown && shown->imageView());
  const auto& frames = shown->imageView()->animationImages();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(shown->imageView()->isAnimating());
  EXPECT_NEAR(shown->imageView()->animationDuration(), 0.4, 1e-6);
  EXPECT_EQ(frames[0]->pixelWidth(), 2);
  EXPECT_GT(frames[0]->colorAtPixel(0, 0).red(), 0.9);
  EXPECT_GT(frames[1]->colorAtPixel(1, 1).blue(), 0.9);
  // 2 x 2 keeps its size in the page.
  EXPECT_EQ(shown->imageView()->frame().size.width, 2);
}

}  // namespace
}  // namespace gallerytest
