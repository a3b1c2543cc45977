// The old browser's sort order and view mode on a phone and on a pad: the
// title button and its pull-down menu, sorting by name (natural order) and
// newest first from the tree without a request, folders first, the album
// folder pinned only at the personal library's top, the list/grid switch
// keeping the pull-down refresh, and the search fields' hand-over.
#include <algorithm>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/DataStoreCore.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/browser/MySortChooseView.h"
#include "platform/foundation/Clock.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "platform/kits/refresh/RefreshComponent.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// Each test runs once as a phone and once as a pad. Folders are opened by taps, a row is chosen in
// the pull-down menu, and the entry names are compared with the expected order, while the server's
// count of list requests shows whether a choice went to the network. The choices are stored in the
// user defaults under "sortMethod" and "viewMode", so a test can also set them before it opens a
// folder. The menu is one shared object and has to be closed and let go of its screen after each
// test.
class OldSortAndViewTest : public OldBrowserFixture, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    if (GetParam()) viewtest::usePad();
    alice = org().userByAccount("alice")->id;
  }
  void TearDown() override {
    auto menu = pullDownNavView::sharedManger();
    // The closing is finished while the delegate is still set, and the delegate is cleared before
    // the base fixture takes down the screen behind it.
    menu->removePullDownView();
    ui::Automation::finishAnimations();
    menu->setDelegate(nullptr);
    OldBrowserFixture::TearDown();
  }
  // An entry of the server with its modification time, in seconds.
  void modifiedAt(const std::string& docid, std::int64_t seconds) {
    // The server's entry counts microseconds: 1'700'000'300 seconds become 1'700'000'300'000'000,
    // which needs a 64-bit integer.
    org().updateEntry(docid, [&](corvane::test::OrgEntry& e) { e.modified = seconds * 1000000; });
  }
  // The menu's row chosen as a person does: the title opens it.
  void choose(const std::shared_ptr<yvCategoryTableViewController>& screen,
              std::shared_ptr<ui::Button> (pullDownNavView::*row)() const) {
    ui::Automation::tap(screen->navTitleBtn());
    ui::Automation::finishAnimations();
    auto menu = pullDownNavView::sharedManger();
    ASSERT_TRUE(menu->isNotDismiss());
    // row points to one of the menu's button getters, such as &pullDownNavView::sortWithTimeBtn,
    // and is called on the shared menu here.
    ui::Automation::tap((menu.get()->*row)());
    // Posted work runs before the closing animation is finished and the screen settles, so the
    // caller finds the choice applied and the menu gone.
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // A finger's pull on the shown view, until the listing it starts has
  // reached the server and ended.
  void pull(const std::shared_ptr<yvCategoryTableViewController>& screen, const std::shared_ptr<ui::ScrollView>& shown) {
    // Taken before the pull, so that the wait below answers to a new listing and not to one made
    // when the folder was opened.
    const std::size_t before = folderListings();
    kit::pullDown(shown, 120);
    ui::Automation::finishAnimations();
    // The request has to reach the server first. Waiting only for the end of a listing could
    // return before the pull had started one.
    ns::RunLoop::main().runUntil([&] { return folderListings() > before; });
    waitForListing(screen);
  }
  // The total since the server began recording; tests compare it with an earlier reading.
  std::size_t folderListings() { return server().vlsp().requestsFor("/dir", "list").size(); }

  std::string alice;
};

TEST_P(OldSortAndViewTest, TheTitleButtonOpensAndClosesTheMenuWithTheStoredChoicesMarked) {
  // Stored before the folder opens, so the menu has a choice to mark. "1" is newest first; "0" or
  // nothing stored is by name.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("1"), "sortMethod");
  auto documents = openByTaps({"Alice", "Documents"});
  auto title = documents->navTitleBtn();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->titleForState(ui::ControlState::Normal), "Documents");
  // The arrows are tinted by the new store's "KAppMainColor", else 221, 51, 51.
  const ns::Value oem = DataStoreCore::newGeneration().OEMConfig().get("KAppMainColor");
  // value_or supplies the default whenever colorFromConfigString returns nothing. A stored value
  // that is not a string is passed on as no value.
  EXPECT_EQ(title->tintColor(),
            colorFromConfigString(oem.isString() ? std::optional<std::string>(oem.string()) : std::nullopt)
                .value_or(ui::Color{221 / 255.0, 51 / 255.0, 51 / 255.0, 1}));
  auto menu = pullDownNavView::sharedManger();
  ui::Automation::tap(title);
  ui::Automation::finishAnimations();
  ASSERT_TRUE(menu->isNotDismiss());
  EXPECT_TRUE(title->isSelected());
  // The menu is shared between screens, so the one that opened it must have become its delegate.
  EXPECT_EQ(menu->delegate(), std::dynamic_pointer_cast<pullDownNavViewDelegate>(documents));
  EXPECT_FALSE(menu->sortWithNameBtn()->isSelected());
  EXPECT_TRUE(menu->sortWithTimeBtn()->isSelected()) << "sorted by time";
  EXPECT_TRUE(menu->viewModeWithListBtn()->isSelected()) << "no view mode stored: the list";
  EXPECT_FALSE(menu->viewModeWithThumbnailBtn()->isSelected());

  // The open menu lays a clear cover over the bars: a finger on the title
  // touches the cover, which closes the menu.
  auto cover = ui::Automation::coveringView(title);
  ASSERT_TRUE(cover);
  ui::Automation::tap(cover);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(menu->isNotDismiss());
  EXPECT_FALSE(title->isSelected());

  // Closing by a choice deselects the title too.
  choose(documents, &pullDownNavView::sortWithNameBtn);
  EXPECT_FALSE(menu->isNotDismiss());
  EXPECT_FALSE(documents->navTitleBtn()->isSelected());
}

// Both kinds of line break are removed and nothing takes their place: "two\nlines\r" becomes
// "twolines", without a space.
TEST_P(OldSortAndViewTest, ATitleWithALineBreakShowsOnOneLine) {
  org().addFolder(docid("Alice"), "two\nlines\r", alice);
  auto folder = openByTaps({"Alice"});
  const auto& entries = folder->fetchedResultsArray().entries;
  // The tree keeps the name as the server gave it, so the search uses the text with its breaks;
  // only the title is changed.
  auto broken = std::find_if(entries.begin(), entries.end(), [](const std::shared_ptr<DocRelation>& e) {
    return e->docDetail()->docName() == std::optional<std::string>("two\nlines\r");
  });
  // Fatal on failure, because the iterator is dereferenced in the next statement.
  ASSERT_NE(broken, entries.end());
  tab->pushFolder_Animated_WithType_withHandleType_withInternalFile(std::make_shared<RouterRecord>(*broken), false, 1,
                                                                    "normalDocument", std::nullopt);
  ui::Automation::settle();
  auto shown = top();
  waitForListing(shown);
  EXPECT_EQ(shown->navTitleBtn()->titleForState(ui::ControlState::Normal), "twolines");
}

TEST_P(OldSortAndViewTest, TheMenuSortsFromTheTreeByNameOrNewestFirstFoldersFirst) {
  const std::string sorted = org().addFolder(docid("Alice"), "Sorted", alice).docid;
  // The times make the two orders differ. Newest first gives file 10 (…300), b (…200), file 2
  // (…100), where by name b leads. Both folders are older than the files and still come first, and
  // by time zeta (1'600'000'000) passes alpha (1'500'000'000).
  modifiedAt(org().addFile(sorted, "file 10.txt", "10", alice).docid, 1'700'000'300);
  modifiedAt(org().addFile(sorted, "file 2.txt", "2", alice).docid, 1'700'000'100);
  modifiedAt(org().addFile(sorted, "b.txt", "b", alice).docid, 1'700'000'200);
  modifiedAt(org().addFolder(sorted, "zeta", alice).docid, 1'600'000'000);
  modifiedAt(org().addFolder(sorted, "alpha", alice).docid, 1'500'000'000);
  auto folder = openByTaps({"Alice", "Sorted"});
  // No "sortMethod" stored: by name, "2" before "10".
  EXPECT_EQ(names(folder), (std::vector<std::string>{"alpha", "zeta", "b.txt", "file 2.txt", "file 10.txt"}));

  // Read after the folder has opened, so its own first listing is not counted.
  const std::size_t listed = folderListings();
  choose(folder, &pullDownNavView::sortWithTimeBtn);
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod"), std::optional<std::string>("1"));
  EXPECT_EQ(folder->currentSortMode(), std::optional<std::string>("1"));
  EXPECT_EQ(names(folder), (std::vector<std::string>{"zeta", "alpha", "file 10.txt", "b.txt", "file 2.txt"}));
  // Row 2 of section 0 is the third row, the first one below the two folders. names() reads the
  // entries, this reads the row.
  EXPECT_EQ(rowText(folder, {0, 2}), "file 10.txt") << "the list shows the new order";
  EXPECT_TRUE(folder->isNotRefresh());

  choose(folder, &pullDownNavView::sortWithNameBtn);
  EXPECT_EQ(names(folder), (std::vector<std::string>{"alpha", "zeta", "b.txt", "file 2.txt", "file 10.txt"}));
  EXPECT_EQ(folderListings(), listed) << "sorting asks the server nothing";
}

// "我的相册" comes first only as a folder in the personal library's first
// level, in either order.
TEST_P(OldSortAndViewTest, TheAlbumFolderIsPinnedOnlyAtThePersonalLibrarysTop) {
  struct Case {
    const char* name;
    std::vector<std::string> taps;
    bool folder;
    bool pinned;
  } const cases[] = {
      {"personal library, folder", {"Alice"}, true, true},
      {"personal library, a file of that name", {"Alice"}, false, false},
      {"below the personal library's top", {"Alice", "Documents"}, true, false},
      {"a group library", {"Team"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One tap gives the library itself, such as "Alice"; two give a path, such as
    // "Alice/Documents".
    const std::string parent = docid(c.taps.size() == 1 ? c.taps[0] : c.taps[0] + "/" + c.taps[1]);
    const std::string album = c.folder ? org().addFolder(parent, "我的相册", alice).docid
                                       : org().addFile(parent, "我的相册", "x", alice).docid;
    // A sibling folder before it by name and by time: only the pin puts it first.
    const std::string sibling = org().addFolder(parent, "0 first", alice).docid;
    // The sibling is the newer one, 2'000'000'000 against 1'000'000'000, so under "1" it goes
    // ahead of an album folder that is not pinned.
    modifiedAt(sibling, 2'000'000'000);
    modifiedAt(album, 1'000'000'000);
    for (const char* sortMethod : {"0", "1"}) {
      SCOPED_TRACE(sortMethod);
      // Set before the taps, so the level opens in this order and the menu is not needed.
      ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(sortMethod), "sortMethod");
      auto level = openByTaps(c.taps);
      const std::vector<std::string> shown = names(level);
      ASSERT_GE(shown.size(), 2u);
      // Without this, a missing album would pass as one that is not pinned.
      ASSERT_NE(std::find(shown.begin(), shown.end(), "我的相册"), shown.end());
      EXPECT_EQ(shown.front() == "我的相册", c.pinned);
    }
    // The second case uses the same library and the same name. An album folder left over from the
    // first would be pinned there and make the file's case fail.
    org().remove(album);
    org().remove(sibling);
  }
}

// One refresh header serves both views and has to move to the one shown. Each switch also takes
// the other view off the screen.
TEST_P(OldSortAndViewTest, SwitchingTheViewKeepsThePullDownRefresh) {
  auto documents = openByTaps({"Alice", "Documents"});
  ASSERT_EQ(documents->currentViewMode(), 0);
  choose(documents, &pullDownNavView::viewModeWithThumbnailBtn);
  // 1 stands for the grid and 0 for the list.
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode"), 1);
  EXPECT_EQ(documents->currentViewMode(), 1);
  EXPECT_EQ(documents->collectionView()->superview(), documents->view());
  EXPECT_FALSE(documents->tableView()->superview());
  // Fatal on failure: without a header the pull would start no listing, and pull() would wait for
  // one.
  ASSERT_EQ(documents->refreshHeader()->superview(), documents->collectionView());

  const std::size_t listed = folderListings();
  pull(documents, documents->collectionView());
  EXPECT_EQ(folderListings(), listed + 1) << "the grid's pull-down lists the folder";

  choose(documents, &pullDownNavView::viewModeWithListBtn);
  EXPECT_EQ(documents->currentViewMode(), 0);
  EXPECT_EQ(documents->tableView()->superview(), documents->view());
  EXPECT_FALSE(documents->collectionView()->superview());
  ASSERT_EQ(documents->refreshHeader()->superview(), documents->tableView());
  pull(documents, documents->tableView());
  // The two pulls account for both new listings, so switching back to the list asked for none.
  EXPECT_EQ(folderListings(), listed + 2);
}

TEST_P(OldSortAndViewTest, TheSearchFieldOpensTheSearchScreenOutsideMultiSelectMode) {
  auto documents = openByTaps({"Alice", "Documents"});
  // The same tap is made in both modes, so the difference in outcome comes from the mode alone.
  documents->setIsMultiSelectMode(true);
  ASSERT_TRUE(documents->isMultiSelectMode());
  ui::Automation::tap(documents->searchTableBar());
  ui::Automation::settle();
  EXPECT_EQ(top(), documents) << "nothing in multi-select mode";
  EXPECT_FALSE(documents->searchTableBar()->isFirstResponder());

  documents->setIsMultiSelectMode(false);
  ui::Automation::tap(documents->searchTableBar());
  ui::Automation::settle();
  auto search = std::dynamic_pointer_cast<yvCategorySearchViewController>(tab->topViewController());
  ASSERT_TRUE(search);
  // The search screen works on the folder it was opened from, so it must get that folder's entry.
  EXPECT_EQ(search->parentDoc(), documents->parentDoc());
  EXPECT_FALSE(documents->searchTableBar()->isFirstResponder()) << "the field never edits";
}

TEST_P(OldSortAndViewTest, TheSortChooserIsTidiedAwayWhenTheBrowserGoesUnder) {
  auto documents = openByTaps({"Alice", "Documents"});
  auto chooser = MySortChooseView::sharedAlertView();
  // The chooser's parts are put on the screen by hand and its flag is set, which stands in for an
  // open chooser.
  for (const auto& part : {chooser->grayView(), chooser->blackView(), chooser->trangleView()})
    documents->view()->addSubview(part);
  chooser->setIsNotDismiss(true);
  // A blank screen pushed on top is what makes the browser go under.
  tab->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  ui::Automation::settle();
  // The clock moves on and the loop is drained so that tidying put off by a short delay has run as
  // well.
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  for (const auto& part : {chooser->grayView(), chooser->blackView(), chooser->trangleView()})
    EXPECT_FALSE(part->superview());
  EXPECT_FALSE(chooser->isNotDismiss());
}

// testing::Bool() yields false and true, which give the test names their endings Phone and Pad.
INSTANTIATE_TEST_SUITE_P(PhoneAndPad, OldSortAndViewTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

}  // namespace
}  // namespace oldbrowsertest
