// The favourites page's thumbnails: fetched through the transfer engine and
// stored by the document's id, any stored one shown whatever its revision,
// the last queued served next, and a step nothing would answer ended.
#include <filesystem>
#include <mutex>
#include <ostream>

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "platform/uikit/ImageView.h"
#include "shell/Target_PXDDownload.h"
#include "tests/PXDController/recent/FavoritesFixture.h"

namespace favoritestest {
namespace {

// The names the downloaders were made for, from the thumbnail queue's
// thread.
class MadeDownloads {
 public:
  // Called from the router action while a test may be reading on the main thread, hence the lock.
  void add(std::string name) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(name));
  }
  // Returns a copy made under the lock, so callers can walk it while more names arrive. The other
  // readers go through here and take no lock themselves; the mutex is not recursive, so locking it
  // around this call would deadlock.
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    names_.clear();
  }
  bool empty() const { return names().empty(); }
  // The main queue runs until that many were made.
  void waitFor(std::size_t n) const {
    // The count is the total since the last clear(), not a number of further downloads: waitFor(3)
    // after waitFor(1) waits for two more.
    ns::RunLoop::main().runUntil([this, n] { return names().size() >= n; });
  }
  // Order counts in this comparison, which is how the tests check who was served first.
  friend bool operator==(const MadeDownloads& made, const std::vector<std::string>& names) {
    return made.names() == names;
  }
  // Lets a failed EXPECT_EQ print the names instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const MadeDownloads& made) {
    for (const auto& name : made.names()) out << name << " ";
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
};

// Stands for the transfer engine's thumbnail downloader: records whom it
// was made for and never finishes on its own.
class RecordingDownloader : public kit::RouterTarget {
 public:
  // The list is held by reference in the action, so it must outlive every target made with it.
  explicit RecordingDownloader(MadeDownloads& made) {
    addAction("Action_PXDDownloadInitWithThumbnailFile", [&made](const ns::Value& params) {
      auto record = routerRecordOf<DocThumbnail>(params["file"]);
      // A call without a usable record is still noted, as "?", so it shows up in the comparison
      // instead of passing unseen.
      made.add(record ? record->docName().value_or("") : "?");
      // An object that is not null stands for the download, so the caller sees one that was made.
      return ns::Value(std::make_shared<ns::Object>());
    });
    // These two actions only accept the call. No result follows, so a step stays running until the
    // test ends it, which lets a test look at the queue in between.
    addAction("Action_PXDDownloadSetControllerWithDownload", [](const ns::Value&) { return ns::Value(); });
    addAction("Action_PXDDownloadStartDownload", [](const ns::Value&) { return ns::Value(); });
  }
  std::string className() const override { return "Target_PXDDownload"; }
};

// The tests steer the thumbnail queue through two values in the store: the waiting list and the
// flag that a step is running. Raising the flag by hand lets entries queue without starting;
// lowering it and asking for the next one sets the queue going. Each test picks either the
// recording downloader, to see the order of service, or the program's own target, to see the
// requests that reach the server.
class FavoritesThumbnails : public FavoritesFixture {
 protected:
  void writeFileTypeTable() override {
    // Maps a file extension to its kind. The tests lean on "jpg" being a picture and on "mov"
    // having a different kind from "mp4".
    ns::Dictionary types{{"folder", "file_folder"}, {"txt", "web_normal"}, {"jpg", "img_normal"},
                         {"mp4", "video_normal"},   {"mov", "video_local"}, {"other", "file_other"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(types), package_.file("fileTypeImg.plist")));
  }
  void TearDown() override {
    // Unregistered before the base tears down, as the factory from recordDownloads() holds this
    // fixture.
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDownload");
    FavoritesFixture::TearDown();
  }
  // The factory may make several targets, but they all write to the fixture's one list, so no name
  // is lost with a target.
  void recordDownloads() {
    kit::Router::sharedInstance().registerTargetClass(
        "Target_PXDDownload", [this] { return std::make_shared<RecordingDownloader>(downloads); });
  }
  // Names run from first to last queued, so the last one is next in turn. An entry whose step is
  // running is still listed until that step ends.
  std::vector<std::string> waiting() {
    std::vector<std::string> out;
    for (const auto& r : store->convertThumnailArr())
      if (auto e = std::dynamic_pointer_cast<DocRelation>(r)) out.push_back(e->docDetail()->docName().value_or(""));
    return out;
  }
  // A stored thumbnail of the given revision whose picture is 64 × 48.
  void storeThumbnail(const std::shared_ptr<DocRelation>& e, const std::string& rev) {
    // The record keeps this relative path, while the resolver gives the full one for writing the
    // file. Both have to come from the same string, or the page would look for the picture
    // elsewhere.
    const std::string relative = "thumbnails/" + e->docDetail()->docName().value_or("");
    auto path = PXDTableViewController::cachePathResolver()(relative);
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    ASSERT_TRUE(ui::Image::imageWithColor(ui::Color::blueColor(), {64, 48}, 1)->writePNGToFile(*path));
    auto thumbnail = insert<DocThumbnail>();
    thumbnail->setDocID(e->docID());
    thumbnail->setDocName(e->docDetail()->docName());
    thumbnail->setCachePath(relative);
    // 2 is the status a fetched and stored thumbnail has; a record still to be fetched has 1.
    thumbnail->setStatus(2);
    thumbnail->setRev(rev);
    e->setDocThumbnail(thumbnail);
    ASSERT_TRUE(context->save());
  }
  // Tells the stored picture from a type icon by its size alone, so a test must store one whose
  // size no icon has. A missing row or image counts as not shown.
  static bool showsPicture(const std::shared_ptr<PXDCategoryCell>& row, ui::Size size) {
    const auto& shown = row ? row->leftImageView()->image() : nullptr;
    return shown && shown->size() == size;
  }

  MadeDownloads downloads;
};

TEST_F(FavoritesThumbnails, APictureIsFetchedStoredByItsIdAndShownInItsRow) {
  Target_PXDDownload::registerWithRouter();
  const ns::Data jpeg = ui::ImageJPEGRepresentation(ui::Image::imageWithColor(ui::Color::blueColor(), {80, 60}, 1), 0.8);
  ASSERT_FALSE(jpeg.empty());
  // The server needs real JPEG bytes here, because this test runs the whole way from the request
  // to the picture in the row.
  org().addFile(docid("Alice/Photos"), "shot.jpg", std::string(jpeg.begin(), jpeg.end()), alice);
  const std::string shot = favourite("Alice/Photos/shot.jpg");
  auto page = openPage();
  ASSERT_EQ(shownNames(page), std::vector<std::string>{"shot.jpg"});
  idle();
  auto entry = page->filsArray().front();
  ASSERT_TRUE(entry->docThumbnail());
  EXPECT_EQ(entry->docThumbnail()->status(), 2);
  // gns://A/B and x.jpg are stored at A/B/thumbnailIconCache/x.jpg.
  EXPECT_EQ(entry->docThumbnail()->cachePath(), shot.substr(std::string("gns://").size()) + "/thumbnailIconCache/shot.jpg");
  // Exactly one request: building the row again must find the stored thumbnail and not ask for
  // another.
  EXPECT_EQ(server().vlsp().requestsFor("/file", "thumbnail").size(), 1u);
  EXPECT_TRUE(store->convertThumnailArr().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->leftImageView()->image());

  // A 40-point picture with 14 points above it sits in the middle of a 68-point row: 14 + 40 + 14
  // = 68.
  EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(14, 14, 40, 40));
}

// The favourites show any stored thumbnail; a list that compares revisions
// asks for a new one.
TEST_F(FavoritesThumbnails, AStoredThumbnailOfAnEarlierRevisionShowsOnThisPageOnly) {
  recordDownloads();
  auto page = openPage();
  auto browserList = PXDTableViewController::initWithStyle(0);
  // Both screens get the same situation, a document at rev-2 with a thumbnail stored at rev-1, so
  // only the screen can make the difference.
  const struct {
    const char* label;
    std::shared_ptr<PXDTableViewController> screen;
    bool shown;
  } cases[] = {{"favourites", page, true}, {"a list comparing revisions", browserList, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The queue and the record of downloads are emptied for each case, so neither can see what the
    // other left behind.
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
    downloads.clear();
    // The label makes the id differ from case to case, so the second gets a document and thumbnail
    // of its own.
    auto e = entry(std::string("gns://OLD/") + c.label, "old.jpg", 100);
    e->docDetail()->setRev("rev-2");
    storeThumbnail(e, "rev-1");
    auto row = PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
    c.screen->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(e, row, nullptr, c.screen);
    ns::RunLoop::main().drain();
    EXPECT_EQ(showsPicture(row, {64, 48}), c.shown);
    // The download is made on another thread, so it has to be waited for, but only where one is
    // due; in the other case there is nothing to wait for.
    if (!c.shown) downloads.waitFor(1);
    EXPECT_EQ(downloads.empty(), c.shown);
  }
}

TEST_F(FavoritesThumbnails, TheLastQueuedIsServedNextAndEmptyFilesAreNotQueued) {
  recordDownloads();
  auto page = openPage();
  auto a = entry("gns://Q/A", "a.jpg", 10), b = entry("gns://Q/B", "b.jpg", 10), c = entry("gns://Q/C", "c.jpg", 10);
  auto empty = entry("gns://Q/E", "empty.jpg", 0);
  // A step of another screen runs meanwhile.
  store->setIsConverttingThumnail(true);
  // With the flag raised these calls only queue. The file of size 0 gets neither a place in the
  // list nor a thumbnail record.
  for (const auto& e : {a, b, c, empty}) page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(e);
  EXPECT_EQ(waiting(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_FALSE(empty->docThumbnail());
  // Queuing an entry that already waits moves it to the end instead of adding it twice: a, b, c
  // becomes b, c, a.
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(a);
  EXPECT_EQ(waiting(), (std::vector<std::string>{"b.jpg", "c.jpg", "a.jpg"}));
  EXPECT_TRUE(downloads.empty());

  // Each ended step starts the one queued last.
  page->showThumbnailAndStartNext(nullptr);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(waiting().empty()) << "an ended step without its document drops the waiting list";
  // The flag is down again by now, so a starts as soon as it is queued, while b and c wait behind
  // it.
  for (const auto& e : {a, b, c}) page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(e);
  downloads.waitFor(1);
  // Ending a's step takes a out and leaves b, c, so c is served; ending c's leaves b. Hence the
  // order a, c, b.
  for (const auto& e : {a, c}) {
    page->showThumbnailAndStartNext(e);
    ns::RunLoop::main().drain();
  }
  downloads.waitFor(3);
  EXPECT_EQ(downloads, (std::vector<std::string>{"a.jpg", "c.jpg", "b.jpg"}));
}

// A step that nothing would answer ends as a failed one, so the queue goes on.
TEST_F(FavoritesThumbnails, AVideoTheServerMakesNoPictureOfEndsItsStepAtOnce) {
  Target_PXDDownload::registerWithRouter();
  auto page = openPage();
  auto clip = entry("gns://V/CLIP", "clip.mov", 100);
  auto picture = entry("gns://V/PIC", "still.jpg", 100);
  // Raised while both are queued, so that the video is surely last and therefore first in turn
  // when the queue is set going.
  store->setIsConverttingThumnail(true);
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(picture);
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(clip);
  store->setIsConverttingThumnail(false);
  page->tryGetNextThumbnailByServerOrlocalConvert();
  idle();
  EXPECT_FALSE(store->isConverttingThumnail());
  EXPECT_TRUE(waiting().empty());
  EXPECT_EQ(clip->docThumbnail()->status(), 1) << "the video's record is left as it was";
  // No request of either kind may be made for the video; the one "thumbnail" request below is the
  // picture's.
  EXPECT_TRUE(server().vlsp().requestsFor("/file", "playthumbnail").empty());
  EXPECT_EQ(server().vlsp().requestsFor("/file", "thumbnail").size(), 1u) << "the picture queued before it went next";
}

// The router's road for a step's end reaches a new page, which ends the
// step of the record it was handed (none: the whole waiting list goes).
TEST_F(FavoritesThumbnails, TheRoutersStepEndFreesTheQueueForTheHandedRecord) {
  recordDownloads();
  auto a = entry("gns://R/A", "a.jpg", 10), b = entry("gns://R/B", "b.jpg", 10);
  store->setIsConverttingThumnail(true);
  // The page is made but not opened, since queuing needs only the store and no view.
  auto page = PXDFavoriteController::init();
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(a);
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(b);
  // No step of b really ran; the raised flag stood for it. Ending it takes b out of the list and
  // leaves a as the next.
  ModuleRouter::sharedInstance().PXDFavorite_ShowThumbnailAndStartNext(std::make_shared<RouterRecord>(b));
  ns::RunLoop::main().drain();
  downloads.waitFor(1);
  EXPECT_EQ(downloads, std::vector<std::string>{"a.jpg"}) << "b's step ended, a's started";
  EXPECT_EQ(waiting(), std::vector<std::string>{"a.jpg"});

  ModuleRouter::sharedInstance().PXDFavorite_ShowThumbnailAndStartNext(nullptr);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(waiting().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
}

// Without a network the fetch fails and every waiting entry is dropped;
// each is queued again when its row is built.
TEST_F(FavoritesThumbnails, AFetchWithoutNetworkDropsTheWaitingList) {
  Target_PXDDownload::registerWithRouter();
  auto page = openPage();
  auto a = entry("gns://N/A", "a.jpg", 10), b = entry("gns://N/B", "b.jpg", 10);
  store->setIsConverttingThumnail(true);
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(a);
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(b);
  // The network goes only after both are queued, so what is tested is the fetch failing and not
  // the queuing.
  store->setSIsAvailableNetwork(false);
  store->setIsConverttingThumnail(false);
  page->tryGetNextThumbnailByServerOrlocalConvert();
  idle();
  EXPECT_TRUE(waiting().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
  // The failure comes before any request leaves, so the server has seen nothing.
  EXPECT_TRUE(server().vlsp().requestsFor("/file", "thumbnail").empty());
  EXPECT_EQ(a->docThumbnail()->status(), 1) << "the waiting entry was never asked for";
}

// A step that ends after sign-out tells nobody, but leaves the queue free.
TEST_F(FavoritesThumbnails, AStepEndingSignedOutFreesTheQueue) {
  recordDownloads();
  auto page = openPage();
  auto a = entry("gns://S/A", "a.jpg", 10), b = entry("gns://S/B", "b.jpg", 10);
  // The flag is left alone here, so a really starts and b waits, which the assertions below make
  // sure of before signing out.
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(a);
  page->creatDocThumbnailAndTryGetThumbnailFromDocRelation(b);
  downloads.waitFor(1);
  ASSERT_EQ(downloads, std::vector<std::string>{"a.jpg"});
  ASSERT_TRUE(store->isConverttingThumnail());
  store->setSFlagIsLogin(false);
  // Ends a's step the way a failed download does, with no data and success false.
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(page, a->docThumbnail(), std::nullopt,
                                                                               false);
  ns::RunLoop::main().drain();
  // Signed in again before the checks, so that the rest of the test and the teardown find the
  // store as the fixture set it up.
  store->setSFlagIsLogin(true);
  EXPECT_FALSE(store->isConverttingThumnail());
  EXPECT_TRUE(waiting().empty());
  EXPECT_EQ(downloads, std::vector<std::string>{"a.jpg"}) << "nothing more was fetched";
}

}  // namespace
}  // namespace favoritestest
