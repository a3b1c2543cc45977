// The thumbnail queue of the list rows: one entry at a time, the last shown
// row first; what never enters it; a stored thumbnail of another revision is
// asked for again; a local copy is shrunk without the server; without a
// downloader the entry comes back at once and the queue never waits.
#include <filesystem>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "platform/uikit/ImageView.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// Stands for the transfer engine's thumbnail downloader: records whom it
// was made for and never finishes on its own.
class DownloaderTarget : public kit::RouterTarget {
 public:
  explicit DownloaderTarget(std::vector<std::string>& made) {
    addAction("Action_PXDDownloadInitWithThumbnailFile", [&made](const ns::Value& params) {
      auto record = routerRecordOf<DocThumbnail>(params["file"]);
      made.push_back(record ? record->docName().value_or("") : "?");
      return ns::Value(std::make_shared<ns::Object>());
    });
    addAction("Action_PXDDownloadSetControllerWithDownload", [](const ns::Value&) { return ns::Value(); });
    addAction("Action_PXDDownloadStartDownload", [](const ns::Value&) { return ns::Value(); });
  }
  std::string className() const override { return "Target_PXDDownload"; }
};

class ThumbnailQueueTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
    screen = PXDTableViewController::initWithStyle(0);
    showWindow(screen);
    parent = entry("folder", "Pictures", -1);
  }
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDownload");
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
    store->setSFlagIsLogin(true);
    BrowserFixture::TearDown();
  }
  void withDownloader() {
    kit::Router::sharedInstance().registerTargetClass(
        "Target_PXDDownload", [this] { return std::make_shared<DownloaderTarget>(downloads); });
  }
  std::shared_ptr<DocRelation> picture(const std::string& name, std::int64_t size = 100) {
    auto e = entry("id-" + name, name, size, parent);
    e->docDetail()->setRev("rev-1");
    return e;
  }
  std::vector<std::string> waiting() {
    std::vector<std::string> out;
    for (const auto& r : store->convertThumnailArr())
      if (auto e = std::dynamic_pointer_cast<DocRelation>(r)) out.push_back(e->docDetail()->docName().value_or(""));
    return out;
  }
  void queue(const std::shared_ptr<DocRelation>& e) {
    screen->creatDocThumbnailAndTryGetThumbnailFromDocRelation(e);
    ns::RunLoop::main().drain();
  }

  std::shared_ptr<PXDTableViewController> screen;
  std::shared_ptr<DocRelation> parent;
  std::vector<std::string> downloads;
};

TEST_F(ThumbnailQueueTest, OneAtATimeTheLastShownRowFirst) {
  withDownloader();
  auto a = picture("a.jpg"), b = picture("b.jpg"), c = picture("c.jpg");
  queue(a);
  EXPECT_TRUE(store->isConverttingThumnail());
  queue(b);
  queue(c);
  queue(b);  // looked at again: served next
  EXPECT_EQ(downloads, std::vector<std::string>{"a.jpg"});
  EXPECT_EQ(waiting(), (std::vector<std::string>{"a.jpg", "c.jpg", "b.jpg"}));
  EXPECT_EQ(a->docThumbnail()->status(), 1);
  EXPECT_EQ(a->docThumbnail()->rev(), "rev-1") << "asked for the entry's revision";

  screen->showThumbnailAndStartNext(a);
  ns::RunLoop::main().drain();
  screen->showThumbnailAndStartNext(b);
  ns::RunLoop::main().drain();
  EXPECT_EQ(downloads, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  screen->showThumbnailAndStartNext(c);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(waiting().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
}

TEST_F(ThumbnailQueueTest, UnknownOrEmptySizesAndSignedOutSessionsQueueNothing) {
  withDownloader();
  struct Case {
    const char* label;
    std::int64_t size;
    bool signedIn;
  } cases[] = {{"size 0", 0, true}, {"size -1", -1, true}, {"signed out", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store->setSFlagIsLogin(c.signedIn);
    auto e = picture(std::string("p-") + c.label + ".jpg", c.size);
    auto row = PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
    row->leftImageView()->setFrame(ui::RectMake(0, 0, 40, 40));
    screen->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(e, row, nullptr, screen);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(waiting().empty());
    EXPECT_TRUE(downloads.empty());
    EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32)) << "the type icon at 32 points";
  }
}

TEST_F(ThumbnailQueueTest, AStoredThumbnailShowsOnlyForTheEntrysRevision) {
  withDownloader();
  auto e = picture("kept.jpg");
  // The stored thumbnail's picture, of a size no row icon has.
  const std::string relative = "thumbnails/kept.jpg";
  auto path = PXDTableViewController::cachePathResolver()(relative);
  ASSERT_TRUE(path);
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
  ASSERT_TRUE(ui::Image::imageWithColor(ui::Color::blueColor(), {64, 48}, 1)->writePNGToFile(*path));
  auto thumbnail = insert<DocThumbnail>();
  thumbnail->setDocID(e->docID());
  thumbnail->setDocName("kept.jpg");
  thumbnail->setCachePath(relative);
  thumbnail->setStatus(2);
  thumbnail->setRev("rev-0");
  e->setDocThumbnail(thumbnail);
  auto row = PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
  auto showsStored = [&] {
    const auto& shown = row->leftImageView()->image();
    return shown && shown->size() == ui::Size{64, 48};
  };
  screen->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(e, row, nullptr, screen);
  ns::RunLoop::main().drain();
  EXPECT_EQ(downloads, std::vector<std::string>{"kept.jpg"}) << "an older revision is asked for again";
  EXPECT_FALSE(showsStored()) << "an older revision is not shown";
  screen->showThumbnailAndStartNext(e);
  ns::RunLoop::main().drain();

  // Of the entry's revision: shown on the row at thumbnail size, nothing asked.
  downloads.clear();
  thumbnail->setStatus(2);
  thumbnail->setRev("rev-1");
  row->leftImageView()->setFrame(ui::RectMake(18, 18, 32, 32));
  screen->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(e, row, nullptr, screen);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(showsStored());
  EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(14, 14, 40, 40));
  EXPECT_TRUE(downloads.empty());
  EXPECT_TRUE(waiting().empty());
}

TEST_F(ThumbnailQueueTest, APictureWithACompletePreviewCopyIsShrunkHere) {
  withDownloader();
  auto e = picture("local.jpg", 4000);
  auto preview = insert<DocPreview>();
  const std::string relative = "previews/local.jpg";
  auto path = PXDTableViewController::cachePathResolver()(relative);
  ASSERT_TRUE(path);
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
  auto image = ui::Image::imageWithColor(ui::Color::redColor(), {200, 100}, 1);
  ASSERT_TRUE(image->writePNGToFile(*path));
  preview->setCachePath(relative);
  preview->setStatus(2);
  preview->setRev("rev-1");
  e->setDocPreview(preview);
  queue(e);
  ns::RunLoop::main().runUntil([&] { return !store->isConverttingThumnail(); });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(downloads.empty()) << "no server request";
  auto thumbnail = e->docThumbnail();
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->status(), 2);
  EXPECT_EQ(thumbnail->rev(), "rev-1");
  ASSERT_TRUE(thumbnail->cachePath());
  EXPECT_TRUE(waiting().empty());
}

TEST_F(ThumbnailQueueTest, WithoutADownloaderTheEntryComesBackAtOnce) {
  auto a = picture("a.jpg"), b = picture("b.jpg");
  queue(a);
  queue(b);
  EXPECT_TRUE(waiting().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
}

}  // namespace
}  // namespace browsertest
