// The old browser's own rows and grid items with their thumbnails: filling
// a folder's row queues its picture, the fetched thumbnail redraws the row
// that shows its entry, and a row reused for another entry shows that
// entry's picture or its icon, never the earlier one's; while the transfer
// tab shows, the transfer list on screen redraws its row of the entry too.
#include <algorithm>
#include <functional>
#include <map>

#include "common/store/ThumbnailImages.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TableView.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/NetworkChange.h"

namespace oldbrowsertest {
namespace {

class OldRowThumbnailTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
  }
  void TearDown() override {
    ns::RunLoop::main().runUntil([&] { return !store->isConverttingThumnail(); });
    store->setConvertThumnailArr({});
    OldBrowserFixture::TearDown();
  }
  // A square picture in Alice/Documents whose size tells it apart from the
  // others (a thumbnail keeps a square picture whole).
  void addPicture(const std::string& name, ui::Size size) {
    const ns::Data jpeg = ui::ImageJPEGRepresentation(ui::Image::imageWithColor(ui::Color::blueColor(), size), 0.9);
    org().addFile(docid("Alice/Documents"), name, std::string(jpeg.begin(), jpeg.end()));
    pictureSizes[name] = size;
  }
  void addText(const std::string& name) { org().addFile(docid("Alice/Documents"), name, "some text\n"); }
  void waitForThumbnails() {
    ns::RunLoop::main().runUntil([&] { return store->convertThumnailArr().empty() && !store->isConverttingThumnail(); });
    ui::Automation::settle();
  }
  // Every visible list row: what it shows against what its entry should.
  void expectVisibleRowsShowTheirOwnPictures(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    auto table = screen->tableView();
    const auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    for (const ui::IndexPath& path : visible) {
      auto row = std::dynamic_pointer_cast<yvCategoryCell>(table->cellForRowAtIndexPath(path));
      auto entry = screen->getDocRelationFromFetchedResultsArray(path);
      ASSERT_TRUE(row && entry);
      const std::string name = entry->docDetail()->docName().value_or("");
      SCOPED_TRACE(name);
      EXPECT_EQ(row->mainTextLabel()->text(), name);
      auto image = row->leftImageView()->image();
      ASSERT_TRUE(image);
      if (auto picture = pictureSizes.find(name); picture != pictureSizes.end()) {
        EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(14, 14, 40, 40));
        EXPECT_EQ(image->size(), picture->second) << "the entry's own thumbnail";
      } else {
        EXPECT_EQ(row->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32));
        for (const auto& [other, size] : pictureSizes) EXPECT_NE(image->size(), size) << "the picture of " << other;
      }
    }
  }

  std::map<std::string, ui::Size> pictureSizes;
};

TEST_F(OldRowThumbnailTest, AFoldersPicturesGetTheirThumbnailsInTheListAndInTheGrid) {
  struct Case {
    const char* label;
    bool grid;
  } cases[] = {{"list", false}, {"grid", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string prefix = c.grid ? "grid-" : "list-";
    addPicture(prefix + "a.jpg", {41, 41});
    addPicture(prefix + "b.jpg", {43, 43});
    if (c.grid)
      ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(1), "viewMode");
    else
      ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    auto documents = openByTaps({"Alice", "Documents"});
    waitForThumbnails();
    for (const auto& [name, size] : pictureSizes) {
      SCOPED_TRACE(name);
      const auto rows = names(documents);
      const auto at = std::find(rows.begin(), rows.end(), name);
      ASSERT_NE(at, rows.end());
      const ui::IndexPath path(0, at - rows.begin());
      auto entry = documents->getDocRelationFromFetchedResultsArray(path);
      ASSERT_TRUE(entry->docThumbnail());
      EXPECT_EQ(entry->docThumbnail()->status(), 2) << "fetched and stored";
      if (c.grid) {
        auto item = std::dynamic_pointer_cast<KMCollectionViewCell>(documents->collectionView()->cellForItemAtIndexPath(path));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->mainImageView()->image());
        EXPECT_EQ(item->mainImageView()->image()->size(), size);
      }
    }
    if (!c.grid) expectVisibleRowsShowTheirOwnPictures(documents);
  }
}

TEST_F(OldRowThumbnailTest, ARowReusedForAnotherEntryNeverShowsTheEarlierEntrysPicture) {
  // Sorted by name: the pictures first, then plan.docx, readme.txt and the
  // texts, more rows than the screen holds.
  for (int i = 0; i < 8; ++i) addPicture("p" + std::to_string(i) + ".jpg", {41.0 + i, 41.0 + i});
  for (int i = 0; i < 8; ++i) addText("t" + std::to_string(i) + ".txt");
  auto documents = openByTaps({"Alice", "Documents"});
  waitForThumbnails();
  expectVisibleRowsShowTheirOwnPictures(documents);
  auto table = documents->tableView();
  ui::Automation::scroll(table, {0, 68 * 10});
  ui::Automation::settle();
  waitForThumbnails();
  const auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  ASSERT_GE(visible.front().row(), 1) << "the first row has scrolled out";
  expectVisibleRowsShowTheirOwnPictures(documents);

  // A thumbnail arriving for an entry scrolled out of view draws nowhere.
  documents->refreshSubControllerThumbnailOfCell(documents->getDocRelationFromFetchedResultsArray({0, 0}));
  expectVisibleRowsShowTheirOwnPictures(documents);

  // Back at the top, the rows the texts had are the pictures' again.
  ui::Automation::scroll(table, {0, -68 * 10});
  ui::Automation::settle();
  waitForThumbnails();
  EXPECT_EQ(table->indexPathsForVisibleRows().front().row(), 0);
  expectVisibleRowsShowTheirOwnPictures(documents);
}

// A list screen that runs the queue and notes its own redraws.
class QueueRunningList : public KMTableViewController {
 public:
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& entry) override {
    redrawn.push_back(entry->docDetail()->docName().value_or(""));
  }
  std::vector<std::string> redrawn;
};

// The thumbnail queue is shared by the screens: a row's entry queued while
// another screen's step is in work is served by that screen's next step,
// and the row that asked for it shows its picture all the same.
TEST_F(OldRowThumbnailTest, ARowsThumbnailServedByAnotherScreensStepShowsInTheRowThatAsked) {
  addPicture("other.jpg", {51, 51});
  addPicture("mine.jpg", {53, 53});
  auto folder = treerecords::node(context, docid("Alice/Documents"), "Documents", -1, nullptr);
  auto added = org().entryAtNamePath("Alice/Documents/other.jpg");
  ASSERT_TRUE(added);
  auto other = treerecords::node(context, added->docid, "other.jpg", 2048, folder);
  other->docDetail()->setRev(added->rev);
  auto runner = std::make_shared<QueueRunningList>();
  {
    auto held = server().vlsp().hold("/file", "thumbnail");
    runner->creatDocThumbnailAndTryGetThumbnailFromDocRelation(other);
    ASSERT_TRUE(held.runMainUntilHeld(1));
    auto documents = openByTaps({"Alice", "Documents"});
    EXPECT_TRUE(store->isConverttingThumnail()) << "the rows wait behind the other screen's step";
    held.release();
    waitForThumbnails();
    expectVisibleRowsShowTheirOwnPictures(documents);
  }
}

std::shared_ptr<ui::TableView> firstTableIn(const std::shared_ptr<ui::View>& view) {
  if (auto table = std::dynamic_pointer_cast<ui::TableView>(view)) return table;
  for (const auto& child : view->subviews())
    if (auto table = firstTableIn(child)) return table;
  return nullptr;
}

TEST_F(OldRowThumbnailTest, TheTransferListsRowsAskForTheirOwnThumbnailsAndShowThemOnEveryTab) {
  struct Case {
    const char* label;
    bool uploadList;
    bool transferTabSelected;
    bool forwardedFromAnotherScreen;  // another screen's fetch is under way when the row is drawn
    bool transferRowRedrawn;
  } cases[] = {
      {"a download row fetches its own", false, true, false, true},
      {"an upload row fetches its own", true, true, false, true},
      {"a download row fetches its own, another tab selected", false, false, false, false},
      {"another screen's fetch, the download list on the transfer tab", false, true, true, true},
      {"another screen's fetch, the upload list on the transfer tab", true, true, true, true},
      {"another screen's fetch, another tab selected", false, false, true, false},
  };
  auto folder = treerecords::node(context, docid("Alice/Documents"), "Documents", -1, nullptr);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TransferViewController::destorySingleton();
    auto transfer = TransferViewController::sharedManager();
    const std::string name = "shot-" + std::to_string(++n) + ".jpg";
    addPicture(name, {45, 45});
    auto added = org().entryAtNamePath("Alice/Documents/" + name);
    ASSERT_TRUE(added);
    auto entry = treerecords::node(context, added->docid, name, 2048, folder);
    entry->docDetail()->setRev(added->rev);
    server().vlsp().clearRequests();

    // The rendition's answer is held until the row is drawn; another
    // screen's fetch of the entry is under way by then.
    auto runner = std::make_shared<QueueRunningList>();
    std::optional<corvane::test::TestServer::Hold> rendition = server().vlsp().hold("/file", "thumbnail");
    if (c.forwardedFromAnotherScreen) {
      runner->creatDocThumbnailAndTryGetThumbnailFromDocRelation(entry);
      ASSERT_TRUE(rendition->runMainUntilHeld(1));
    }
    if (c.uploadList) {
      auto record = treerecords::insert<DocUpload>(context);
      record->setDocID(entry->docID());
      record->setDocName(name);
      record->setStatus(1);
      record->setDocRelation(entry);
    } else {
      auto record = treerecords::insert<DocDownload>(context);
      record->setDocID(entry->docID());
      record->setDocName(name);
      record->setStatus(5);
      entry->setDocDownload(record);
    }
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), transfer});
    tabs->setSelectedIndex(c.transferTabSelected ? 2 : 0);
    showWindow(tabs);
    std::shared_ptr<ui::ViewController> list = transfer->downloadController();
    if (c.uploadList) list = transfer->uploadController();
    list->view()->setFrame(ui::RectMake(0, 0, 320, 400));
    transfer->view()->addSubview(list->view());
    if (c.uploadList)
      transfer->uploadController()->refreshDataView();
    else
      transfer->downloadController()->refreshDataView();
    auto table = firstTableIn(list->view());
    ASSERT_TRUE(table);
    table->reloadData();
    ui::Automation::settle();
    std::shared_ptr<yvCategoryCell> row;
    for (const ui::IndexPath& path : table->indexPathsForVisibleRows()) {
      auto shown = std::dynamic_pointer_cast<yvCategoryCell>(table->cellForRowAtIndexPath(path));
      if (shown && shown->mainTextLabel()->text() == name) row = shown;
    }
    ASSERT_TRUE(row) << "the list shows the entry's row";
    ASSERT_EQ(row->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32));
    ASSERT_TRUE(rendition->runMainUntilHeld(1)) << "the entry's thumbnail is asked for";

    rendition->release();
    waitForThumbnails();
    ASSERT_TRUE(entry->docThumbnail());
    ASSERT_EQ(entry->docThumbnail()->status(), 2);
    EXPECT_EQ(server().vlsp().requestsFor("/file", "thumbnail").size(), 1u) << "one fetch for the entry";
    if (c.forwardedFromAnotherScreen) {
      EXPECT_EQ(runner->redrawn, std::vector<std::string>{name}) << "the screen that ran the queue redraws too";
    }
    // A row redrawn for the thumbnail may be a fresh one of the reloaded list.
    row = nullptr;
    for (const ui::IndexPath& path : table->indexPathsForVisibleRows()) {
      auto shown = std::dynamic_pointer_cast<yvCategoryCell>(table->cellForRowAtIndexPath(path));
      if (shown && shown->mainTextLabel()->text() == name) row = shown;
    }
    ASSERT_TRUE(row);
    EXPECT_EQ(row->leftImageView()->frame() == ui::RectMake(14, 14, 40, 40), c.transferRowRedrawn);
    if (c.transferRowRedrawn) {
      ASSERT_TRUE(row->leftImageView()->image());
      EXPECT_EQ(row->leftImageView()->image()->size(), ui::Size(45, 45));
    }
    // Shown again, the list draws the stored thumbnail without a new fetch.
    tabs->setSelectedIndex(2);
    table->reloadData();
    ui::Automation::settle();
    waitForThumbnails();
    for (const ui::IndexPath& path : table->indexPathsForVisibleRows()) {
      auto shown = std::dynamic_pointer_cast<yvCategoryCell>(table->cellForRowAtIndexPath(path));
      if (!shown || shown->mainTextLabel()->text() != name) continue;
      EXPECT_EQ(shown->leftImageView()->frame(), ui::RectMake(14, 14, 40, 40));
      ASSERT_TRUE(shown->leftImageView()->image());
      EXPECT_EQ(shown->leftImageView()->image()->size(), ui::Size(45, 45));
    }
    EXPECT_EQ(server().vlsp().requestsFor("/file", "thumbnail").size(), 1u);
    rendition.reset();
  }
  TransferViewController::destorySingleton();
}

// A list row's thumbnail as a person meets the network's stops, the
// network's changes through the application delegate's handler: over
// mobile data with Wi-Fi only on it is fetched and shown as on Wi-Fi (the
// setting holds the transfer lists); a network lost in the middle of its
// answer leaves the row its icon within a second, the record failed and the
// queue waiting for nothing; once the network is back, the folder opened
// again asks anew, and the row shows the picture as the store keeps the
// server's answer.
TEST_F(OldRowThumbnailTest, EveryNetworkStopOfARowsThumbnailShowsItselfWithinASecondAndThePictureComesAfter) {
  enum class Stop { MobileWithWiFiOnly, NetworkLost };
  const struct {
    Stop way;
    const char* name;
    double side;
  } rows[] = {{Stop::MobileWithWiFiOnly, "MobileWithWiFiOnly", 47}, {Stop::NetworkLost, "NetworkLost", 49}};
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  const auto networkBecomes = [&](ns::NetworkKind kind) {
    delegate->oldVersionReachabilityChanged(corvane::test::networkBecomes(kind));
    ns::RunLoop::main().drain();
  };
  const auto aSecond = [] {
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
  };
  const std::string alice = org().userByAccount("alice")->id;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string folder = std::string("thumbs-") + row.name, name = std::string("t-") + row.name + ".jpg";
    const ns::Data jpeg =
        ui::ImageJPEGRepresentation(ui::Image::imageWithColor(ui::Color::blueColor(), {row.side, row.side}), 0.9);
    const auto made = org().addFolder(docid("Alice/Documents"), folder, alice);
    org().addFile(made.docid, name, std::string(jpeg.begin(), jpeg.end()), alice);
    std::shared_ptr<yvCategoryTableViewController> list;
    std::shared_ptr<DocRelation> e;
    const auto open = [&] {
      list = openByTaps({"Alice", "Documents", folder});
      ASSERT_TRUE(list);
      for (const auto& entry : list->fetchedResultsArray().entries)
        if (entry->docDetail()->docName() == name) e = entry;
      ASSERT_TRUE(e);
    };
    const auto rowShown = [&]() -> std::shared_ptr<yvCategoryCell> {
      ui::Automation::settle();
      for (const ui::IndexPath& path : list->tableView()->indexPathsForVisibleRows())
        if (auto cell = std::dynamic_pointer_cast<yvCategoryCell>(list->tableView()->cellForRowAtIndexPath(path));
            cell && cell->mainTextLabel()->text() == name)
          return cell;
      return nullptr;
    };
    const auto showsThePicture = [&] {
      auto cell = rowShown();
      auto image = cell ? cell->leftImageView()->image() : nullptr;
      return image && image->size() == ui::Size{row.side, row.side};
    };
    const auto status = [&] { return e && e->docThumbnail() ? e->docThumbnail()->status().value_or(0) : 0; };
    const auto asked = [&] {
      std::size_t n = 0;
      for (const auto& request : server().vlsp().requestsFor("/file", "thumbnail"))
        if (e && request.json["docid"].stringValue() == *e->docID()) ++n;
      return n;
    };
    if (row.way == Stop::MobileWithWiFiOnly) {
      store->setSWifiOnly(true);
      networkBecomes(ns::NetworkKind::Cellular);
      open();
      waitForThumbnails();
      aSecond();
      EXPECT_EQ(status(), 2) << "Wi-Fi only holds no thumbnail";
    } else {
      {
        auto held = server().vlsp().hold("/file", "thumbnail");
        open();
        ASSERT_TRUE(held.runMainUntilHeld(1));
        networkBecomes(ns::NetworkKind::None);
        held.drop();
        waitForThumbnails();
        aSecond();
        EXPECT_EQ(status(), 3) << "the record holds the failure";
        auto cell = rowShown();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32)) << "the row's icon";
        EXPECT_FALSE(showsThePicture());
      }
      aSecond();
      EXPECT_EQ(status(), 3) << "nothing comes of the dropped answer";
      const std::size_t before = asked();
      networkBecomes(ns::NetworkKind::WiFi);
      open();
      waitForThumbnails();
      aSecond();
      EXPECT_GT(asked(), before) << "asked anew";
    }
    EXPECT_TRUE(showsThePicture()) << ui::Automation::screenTree();
    ASSERT_TRUE(e->docThumbnail() && e->docThumbnail()->cachePath());
    const auto kept = ns::File::read(
        ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(*e->docThumbnail()->cachePath(), 2))
            ->path());
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, ThumbnailImages::thumbnailBytes(jpeg)) << "kept as the store writes the server's answer";
    store->setSWifiOnly(false);
    networkBecomes(ns::NetworkKind::WiFi);
  }
}


}  // namespace
}  // namespace oldbrowsertest
