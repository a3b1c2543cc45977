// The old lists' thumbnail queue against the local server: entries queued
// while one is in work are served last first; an empty file or a folder is
// never queued; a type the server makes no thumbnail of fails and the queue
// goes on; a reused row gets its icon frame back.
#include <filesystem>
#include <fstream>

#include "oldgen/screens/browser/KMTableViewController.h"
#include "platform/uikit/ImageView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// A list screen that notes which entries' rows it was asked to redraw.
class RedrawingList : public KMTableViewController {
 public:
  // Notes the name in place of redrawing, so the order of redrawn is the order in which the queue
  // finished its entries.
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& entry) override {
    redrawn.push_back(entry->docDetail()->docName().value_or(""));
  }
  std::vector<std::string> redrawn;
};

// The queue is kept in the store: convertThumnailArr holds the entries and isConverttingThumnail
// says that one is in work. Tests queue entries through the list screen, run the main loop until
// both are clear, and read the result from redrawn and from each entry's docThumbnail(). Since the
// store also holds the file type table changed here, SetUp starts from an empty queue and TearDown
// restores the table.
class OldThumbnailQueueTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    types_ = store->fileTypeImage();
    ns::Dictionary types = types_.value_or(ns::Dictionary{});
    // Makes .lcl a video type for these tests, which gives an entry that is queued although the
    // server makes no thumbnail of it.
    types.set("lcl", ns::Value("video_local"));
    store->setFileTypeImage(types);
    store->setConvertThumnailArr({});
    // A flag left true would keep the first entry from starting.
    store->setIsConverttingThumnail(false);
    list = std::make_shared<RedrawingList>();
    folder = treerecords::node(context, docid("Alice/Documents"), "Documents", -1, nullptr);
  }
  void TearDown() override {
    // The entry in work is finished first, as it still uses the store and the tree that the base
    // fixture takes down.
    ns::RunLoop::main().runUntil([&] { return !store->isConverttingThumnail(); });
    store->setConvertThumnailArr({});
    store->setFileTypeImage(types_);
    OldBrowserFixture::TearDown();
  }
  // A file of the folder on the server and in the tree; a picture's bytes
  // are a real JPEG.
  std::shared_ptr<DocRelation> file(const std::string& name, std::int64_t size = -2) {
    const ns::Data jpeg = ui::ImageJPEGRepresentation(ui::Image::imageWithColor(ui::Color::blueColor(), {64, 48}), 0.9);
    const std::string bytes(jpeg.begin(), jpeg.end());
    // The server gets the JPEG bytes whatever the name says; for the text file, the folder and the
    // .lcl file only the tree's name and size differ.
    auto added = org().addFile(docid("Alice/Documents"), name, bytes);
    // -2 asks for the real byte count. It cannot be 0 or -1, because those are sizes the tests
    // pass on purpose, for an empty file and a folder.
    auto e = treerecords::node(context, added.docid, name, size == -2 ? std::int64_t(bytes.size()) : size, folder);
    e->docDetail()->setRev(added.rev);
    return e;
  }
  void waitUntilIdle() {
    // Both are asked, as the flag alone could be clear between two entries while the list still
    // holds more.
    ns::RunLoop::main().runUntil([&] { return store->convertThumnailArr().empty() && !store->isConverttingThumnail(); });
  }

  std::shared_ptr<RedrawingList> list;
  std::shared_ptr<DocRelation> folder;

 private:
  std::optional<ns::Dictionary> types_;
};

// first starts at once because nothing is in work. a, b and c then join the list and are taken
// from its end, which gives first, c, b, a.
TEST_F(OldThumbnailQueueTest, EntriesQueuedWhileOneIsInWorkAreServedLastFirst) {
  auto first = file("first.jpg"), a = file("a.jpg"), b = file("b.jpg"), c = file("c.jpg");
  list->creatDocThumbnailAndTryGetThumbnailFromDocRelation(first);
  ASSERT_TRUE(store->isConverttingThumnail());
  for (const auto& e : {a, b, c}) list->creatDocThumbnailAndTryGetThumbnailFromDocRelation(e);
  // The entry in work is still counted: first and the three waiting ones.
  ASSERT_EQ(store->convertThumnailArr().size(), 4u) << "one list, in the store";
  // Status 1 is a record that waits for its picture, 2 one whose picture is stored.
  EXPECT_EQ(a->docThumbnail()->status(), 1);
  EXPECT_EQ(a->docThumbnail()->rev(), a->docDetail()->rev()) << "made with the entry's revision";
  waitUntilIdle();
  EXPECT_EQ(list->redrawn, (std::vector<std::string>{"first.jpg", "c.jpg", "b.jpg", "a.jpg"}));
  for (const auto& e : {first, a, b, c}) {
    SCOPED_TRACE(*e->docDetail()->docName());
    EXPECT_EQ(e->docThumbnail()->status(), 2) << "stored from the server's picture";
  }
}

// While first is in work, after and then video are queued, so the video is served before after.
// Its failure must not stop the queue: after still reaches status 2. The second case adds a
// downloaded copy that cannot be read as a picture.
TEST_F(OldThumbnailQueueTest, ATypeTheServerDoesNotMakeFailsAndTheQueueGoesOn) {
  struct Case {
    const char* label;
    bool withDownloadedCopy;
  } cases[] = {{"no local copy", false}, {"a downloaded copy that is no picture", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto first = file(std::string("first-") + (c.withDownloadedCopy ? "1" : "0") + ".jpg");
    auto after = file(std::string("after-") + (c.withDownloadedCopy ? "1" : "0") + ".jpg");
    auto video = file(std::string("clip-") + (c.withDownloadedCopy ? "1" : "0") + ".lcl");
    if (c.withDownloadedCopy) {
      const std::string relative = "downloads/clip.lcl";
      auto url = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1);
      ASSERT_TRUE(url);
      const std::string path = ns::URL::URLWithString(*url)->path();
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path) << "not a picture";
      auto download = treerecords::insert<DocDownload>(context);
      download->setDocID(video->docID());
      download->setCachePath(relative);
      download->setStatus(5);
      // Finished and of the entry's revision, so the copy is a current one and only its content is
      // unfit.
      download->setRev(video->docDetail()->rev());
      video->setDocDownload(download);
    }
    list->redrawn.clear();
    list->creatDocThumbnailAndTryGetThumbnailFromDocRelation(first);
    list->creatDocThumbnailAndTryGetThumbnailFromDocRelation(after);
    list->creatDocThumbnailAndTryGetThumbnailFromDocRelation(video);
    waitUntilIdle();
    // The failed video is in the list too: its row is redrawn like the others.
    EXPECT_EQ(list->redrawn, (std::vector<std::string>{*first->docDetail()->docName(), *video->docDetail()->docName(),
                                                       *after->docDetail()->docName()}));
    EXPECT_EQ(video->docThumbnail()->status(), 1) << "a failed attempt keeps the record waiting";
    EXPECT_EQ(after->docThumbnail()->status(), 2);
  }
}

TEST_F(OldThumbnailQueueTest, RowsThatShowAnIconAreNeverQueuedAtThumbnailSize) {
  struct Case {
    const char* label;
    std::string name;
    std::int64_t size;
    bool queued;
  } cases[] = {
      {"an empty picture", "empty.jpg", 0, false},
      {"a folder", "Folder", -1, false},
      {"a text file", "notes.txt", 20, false},
      {"a picture without a stored thumbnail", "new.jpg", -2, true},
  };
  // Something else is in work, so nothing queued here starts.
  store->setIsConverttingThumnail(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = file(c.name, c.size);
    // A row that showed a thumbnail, reused for this entry.
    auto row = yvCategoryCell::initWithObject_stateFlag(e, "");
    // The row starts with the thumbnail's frame, so the 18, 18, 32, 32 below proves a reset. Both
    // frames share the centre 34, 34.
    row->leftImageView()->setFrame(ui::RectMake(14, 14, 40, 40));
    list->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(e, row, nullptr, list);
    EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32));
    EXPECT_EQ(e->docThumbnail() != nullptr, c.queued);
    // The list is not emptied between cases. The counts hold because the one queued entry comes
    // last.
    EXPECT_EQ(store->convertThumnailArr().size(), c.queued ? 1u : 0u);
  }
  // Nothing is really in work, so the flag set by hand has to be cleared by hand; TearDown would
  // otherwise wait for it without end.
  store->setConvertThumnailArr({});
  store->setIsConverttingThumnail(false);
}

TEST_F(OldThumbnailQueueTest, AStoredThumbnailOfAnyRevisionShowsWithoutQueueing) {
  auto e = file("kept.jpg");
  list->creatDocThumbnailAndTryGetThumbnailFromDocRelation(e);
  waitUntilIdle();
  ASSERT_EQ(e->docThumbnail()->status(), 2);
  // The stored thumbnail keeps the revision it was made with, so entry and thumbnail now differ.
  e->docDetail()->setRev("a later revision");
  list->redrawn.clear();
  auto row = yvCategoryCell::initWithObject_stateFlag(e, "");
  list->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(e, row, nullptr, list);
  EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(14, 14, 40, 40)) << "the thumbnail's frame";
  // The flag is clear in this test, so an entry queued by mistake would show in the list or start
  // at once and set the flag.
  EXPECT_TRUE(store->convertThumnailArr().empty());
  EXPECT_FALSE(store->isConverttingThumnail());
}

}  // namespace
}  // namespace oldbrowsertest
