// The old browser on the old local Corvane, on a phone and on a pad: the top
// level lists alice's libraries in groups and unfolds three kinds at first;
// folders list from the server under the overlay; offline pages and a good
// listing that clears them; a time-out keeps shown rows; 403002 relinks or
// cuts a folder off; the scroll to a linked file.
#include <algorithm>

#include "common/views/PXDNavigationBar.h"
#include "common/browser/LibraryGroups.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// Runs each listing scenario on both device kinds against the fixture's local server. A test
// reaches a folder by taps or opens it directly, starts a listing by a tap or a refresh call, and
// waits until isNotRefresh() is true. It then compares the browser's entries, table rows, empty
// view and flags with the server's data. Where the state during a listing matters, the request is
// held on the server before it is triggered. Network kind, store flags, record tree and test clock
// are shared state, so tests that loop over cases reset what the next round depends on.
class OldBrowserListingTest : public OldBrowserFixture, public testing::WithParamInterface<bool> {
 protected:
  // The parameter is true for the pad. The device is switched after the base set-up and before a
  // test opens its first browser, so the screens are built for the chosen device.
  void SetUp() override {
    OldBrowserFixture::SetUp();
    if (GetParam()) viewtest::usePad();
  }
  bool pad() const { return GetParam(); }
  // Looks only at direct subviews and takes the first label. A header without one gives an empty
  // string, which then fails the comparison with the group's title.
  static std::string headerTitle(const std::shared_ptr<ui::View>& header) {
    for (const auto& v : header->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
    return {};
  }
  // Expected texts go through the same store lookup by key, so the tests compare localized strings
  // and don't depend on the language in use.
  std::string text(std::string_view key) { return store->getLocalizableStringForKey_withTable(key); }
};

TEST_P(OldBrowserListingTest, TheTopLevelListsTheLibrariesInGroupsAndUnfoldsThreeKindsAtFirst) {
  // The hold has to exist before the browser is pushed, because pushing starts the listing.
  // Without it the answer could arrive before the overlay and the first-load flag are looked at.
  auto hold = server().korp().hold("/entrydoc", "get");
  auto screen = openTopLevel();
  ASSERT_TRUE(hold.waitUntilHeld());
  ui::Automation::settle();
  EXPECT_TRUE(overlayShows(screen)) << "the loading overlay while the first listing runs";
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("加载中..."))));
  EXPECT_FALSE(screen->isNotRefresh());
  EXPECT_TRUE(screen->isFirstLoad());
  hold.release();
  waitForListing(screen);
  EXPECT_FALSE(overlayShows(screen));
  EXPECT_EQ(screen->title(), text("文档"));
  EXPECT_EQ(screen->tableView()->frame().width(), pad() ? 321 : 375);
  EXPECT_TRUE(screen->navigationbar()->leftBarButtonItems().empty()) << "no back button at the top";
  EXPECT_EQ(screen->navigationbar()->rightBarButtonItems(),
            (std::vector<std::shared_ptr<ui::View>>{screen->selectMenuButton()}));
  EXPECT_EQ(screen->flowLayout()->sectionInset().top, 0);
  EXPECT_TRUE(screen->flowLayout()->sectionHeadersPinToVisibleBounds());

  // One header per group, titled by the group's own description; the ones
  // that open on a first listing are open, the others folded.
  const auto& groups = screen->topMostFloorGroupMessageArray();
  ASSERT_FALSE(groups.empty());
  // The loop below uses a group's index as its section number, so a differing count has to stop
  // the test here.
  ASSERT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), static_cast<std::int64_t>(groups.size()));
  EXPECT_FALSE(screen->isFirstLoad());
  std::size_t opened = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    auto header = screen->tableView()->headerViewForSection(static_cast<std::int64_t>(g));
    ASSERT_TRUE(header);
    const std::string title = LibraryGroups::title(groups[g], [this](std::string_view key) { return text(key); });
    EXPECT_EQ(headerTitle(header), title);
    const bool open = LibraryGroups::opensOnFirstListing(groups[g]);
    opened += open;
    // A folded section keeps its header but reports no rows. The comparison also needs at least
    // one library in each open group: an open but empty group would count as folded and fail.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(static_cast<std::int64_t>(g)) > 0, open) << title;
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(header)->isSelected(), open) << title;
  }
  // Together the two bounds keep the loop from passing when all groups are open or all are folded.
  // With five groups, for example, one to four may be open.
  EXPECT_GT(opened, 0u);
  EXPECT_LT(opened, groups.size()) << "some groups start folded";
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("Alice")));
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_P(OldBrowserListingTest, FoldingOutlivesTheNextListing) {
  auto screen = openTopLevel();
  waitForListing(screen);
  const auto& groups = screen->topMostFloorGroupMessageArray();
  auto folded = std::find_if(groups.begin(), groups.end(),
                             [](const ns::Dictionary& g) { return !LibraryGroups::opensOnFirstListing(g); });
  ASSERT_NE(folded, groups.end());
  // The position in the group array is the section number: a folded group found third gives
  // section 2. It is kept as a number so that it can be used again after the refresh.
  const std::int64_t section = folded - groups.begin();
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(section), 0);
  ui::Automation::tap(screen->tableView()->headerViewForSection(section));
  ui::Automation::settle();
  const std::int64_t shown = screen->tableView()->numberOfRowsInSection(section);
  EXPECT_GT(shown, 0) << "unfolded by a tap";
  // This relies on the first group being open at the start; otherwise the tap would unfold it. One
  // group is now opened and another closed against their defaults, so a refresh that fell back to
  // the defaults would show in both.
  ui::Automation::tap(screen->tableView()->headerViewForSection(0));
  ui::Automation::settle();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0) << "the first group folded by a tap";
  screen->downRefreshTriggered();
  waitForListing(screen);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(section), shown);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

// Uses two visits: the first fills the cache, then the server's folder changes, and the second is
// held halfway so that cached and fresh rows can be told apart.
TEST_P(OldBrowserListingTest, AFolderShowsItsCachedRowsFirstThenTheServersOnes) {
  auto documents = openByTaps({"Alice", "Documents"});
  EXPECT_EQ(documents->title(), "Documents");
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  EXPECT_EQ(rowText(documents, {0, 1}), "readme.txt");
  ASSERT_EQ(documents->navigationbar()->leftBarButtonItems().size(), 1u);
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems()[0], documents->backButton());
  EXPECT_EQ(documents->navigationbar()->rightBarButtonItems(),
            (std::vector<std::shared_ptr<ui::View>>{documents->selectMenuButton(), documents->listMenuButton()}));
  ui::Automation::tap(documents->backButton());
  ui::Automation::finishAnimations();
  waitForListing(top());
  // The cache knows a file the server has dropped meanwhile, and not the one
  // it added.
  org().remove(docid("Alice/Documents/plan.docx"));
  org().addFile(docid("Alice/Documents"), "agenda.txt", "agenda", org().userByAccount("alice")->id);
  // Set only once the level above has finished listing, since folder levels share this call and
  // the hold is meant for the listing of Documents.
  auto hold = server().vlsp().hold("/dir", "list");
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  auto folder = top();
  ASSERT_TRUE(hold.waitUntilHeld());
  ui::Automation::settle();
  // The server no longer has plan.docx, so while its answer is held this row can only come from
  // the cache. Both states have two rows, which is why names are compared and not just counts.
  EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  hold.release();
  waitForListing(folder);
  EXPECT_EQ(names(folder), (std::vector<std::string>{"agenda.txt", "readme.txt"}));
  EXPECT_EQ(folder->tableView()->numberOfRowsInSection(0), 2);
}

TEST_P(OldBrowserListingTest, OfflineWithoutCacheShowsTheNetworkViewUntilAGoodListing) {
  // Either way of listing again clears the view once it goes through.
  for (const bool pullDown : {false, true}) {
    SCOPED_TRACE(pullDown ? "pull-down" : "full refresh");
    // The first round ends with Photos listed and therefore cached. Clearing the tree gives the
    // second round the same start without a cache.
    treerecords::clearTree(context);
    openByTaps({"Alice"});
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
    // Counted after the taps, because listing Alice has already used this call. The check is for
    // no further request, not for none at all.
    const std::size_t before = server().vlsp().requestsFor("/dir", "list").size();
    // "Photos" was never listed: nothing cached.
    ui::Automation::tap(ui::ViewQuery::text("Photos"));
    auto folder = top();
    waitForListing(folder);
    EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), before) << "no request without a connection";
    EXPECT_TRUE(folder->noNetwork());
    ASSERT_TRUE(folder->emptyView());
    EXPECT_TRUE(folder->emptyView()->superview());
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("网络连接失败"))));
    EXPECT_EQ(folder->tableView()->numberOfRowsInSection(0), 0);

    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    if (pullDown)
      folder->downRefreshTriggered();
    else
      folder->refreshTriggered();
    waitForListing(folder);
    EXPECT_FALSE(folder->noNetwork());
    EXPECT_FALSE(folder->emptyView()->superview());
    EXPECT_EQ(names(folder), (std::vector<std::string>{"team.jpg"}));
    EXPECT_EQ(folder->tableView()->numberOfRowsInSection(0), 1);
  }
}

TEST_P(OldBrowserListingTest, OfflineWithCacheShowsTheCachedRowsAfterTheFailedRequest) {
  openByTaps({"Alice", "Documents"});
  ui::Automation::tap(top()->backButton());
  ui::Automation::finishAnimations();
  waitForListing(top());
  // Both the device's network and the store's own flag are switched off. TearDown restores the
  // two, so the test doesn't.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  auto again = top();
  waitForListing(again);
  EXPECT_EQ(names(again), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  EXPECT_FALSE(again->noNetwork());
  // The empty view may not have been created at all, so it is tested before its superview is read.
  // Missing and detached both count as not shown.
  EXPECT_FALSE(again->emptyView() && again->emptyView()->superview());
}

TEST_P(OldBrowserListingTest, APullDownFailureIsReportedOnlyByTheCheck) {
  auto folder = openByTaps({"Alice", "Documents"});
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  folder->downRefreshTriggered();
  // Checked before waiting: once the listing has ended, a wrongly shown overlay could already be
  // gone.
  EXPECT_FALSE(overlayShows(folder)) << "no overlay without a connection";
  waitForListing(folder);
  EXPECT_FALSE(folder->noNetwork());
  EXPECT_FALSE(folder->emptyView() && folder->emptyView()->superview());
  EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  // A failed listing must also end the header's refreshing state, or the pull-down would stay
  // open.
  EXPECT_FALSE(folder->refreshHeader()->isRefreshing());
}

TEST_P(OldBrowserListingTest, ATimeOutKeepsShownRowsAndIsToldAsOneOnAnyConnectionOtherwise) {
  struct Case {
    bool cached;
    ns::NetworkKind kind;
    const char* page;  // none: the rows stay
  } cases[] = {{true, ns::NetworkKind::WiFi, nullptr},
               {false, ns::NetworkKind::Cellular, "您的请求已超时"},
               {false, ns::NetworkKind::WiFi, "您的请求已超时"}};
  // The tree isn't cleared between rounds. Photos still has no cached rows in the third case
  // because its listing in the second timed out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page ? c.page : "cached");
    openByTaps({"Alice"});
    // Visiting Documents and going back puts its rows into the cache before the request that will
    // time out.
    if (c.cached) {
      ui::Automation::tap(ui::ViewQuery::text("Documents"));
      waitForListing(top());
      ui::Automation::tap(top()->backButton());
      ui::Automation::finishAnimations();
    }
    kit::Reachability::setDeviceNetwork(c.kind);
    auto hold = server().vlsp().hold("/dir", "list");
    ui::Automation::tap(ui::ViewQuery::text(c.cached ? "Documents" : "Photos"));
    auto folder = top();
    ASSERT_TRUE(hold.waitUntilHeld());
    // The clock moves only after the server holds the request, so the 61 s count against a request
    // in flight. The hold stays until the browser has given up, so no answer can come first.
    ns::Clock::advance(61);
    ns::RunLoop::main().runUntil([&] { return folder->isNotRefresh(); });
    ui::Automation::settle();
    hold.drop();
    if (c.page) {
      EXPECT_TRUE(folder->noNetwork());
      EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text(c.page))));
    } else {
      EXPECT_FALSE(folder->noNetwork());
      EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
    }
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The time-out marked the network lost until a later request's server
    // check answers; each case starts, as the first does, with it known.
    store->setSIsAvailableNetwork(true);
    server().vlsp().clearRequests();
  }
}

TEST_P(OldBrowserListingTest, AFolderRefusedWith403002IsCutOffWithANotice) {
  auto folder = openByTaps({"Alice", "Documents"});
  auto documents = folder->parentDoc();
  // Makes sure the folder hangs in the tree beforehand; otherwise the later check for a missing
  // parent would prove nothing.
  ASSERT_TRUE(documents->parent());
  // Set after the folder was opened, so the first listing succeeds and only the refresh is
  // refused.
  server().vlsp().failWith("/dir", "list", 403, ns::Dictionary{{"errcode", 403002}, {"errmsg", "no permission"}});
  const std::size_t rootListings = server().korp().requestsFor("/entrydoc", "get").size();
  folder->downRefreshTriggered();
  waitForListing(folder);
  EXPECT_FALSE(documents->parent()) << "the folder left the tree";
  EXPECT_TRUE(folder->fetchedResultsArray().entries.empty());
  // Cutting the folder off also lists the top level again, exactly once.
  EXPECT_EQ(server().korp().requestsFor("/entrydoc", "get").size(), rootListings + 1);
  auto shown = notices();
  // Notices are stored as text, a bar and the image name. Matching the text with the bar as a
  // prefix compares the whole text and accepts any image.
  EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                         [this](const std::string& n) { return n.rfind(text("没有权限执行此操作") + "|", 0) == 0; }),
            shown.end())
      << testing::PrintToString(shown);
}

TEST_P(OldBrowserListingTest, ABrowserForAFileScrollsToItSixTenthsOfASecondAfterItsListing) {
  openByTaps({"Alice", "Documents"});
  // Taken before open(), which replaces the tab and with it the browser that top() returns.
  auto documents = top()->parentDoc();
  const std::string readme = docid("Alice/Documents/readme.txt");
  auto folder = open(documents, 1, "searchDocument", readme);
  EXPECT_FALSE(folder->searchTableBar()) << "no search fields off the documents tab";
  EXPECT_EQ(folder->tableView()->frame().maxY(), ui::Screen::mainScreen().bounds().height());
  // The delay counts from the end of the listing, so that is awaited before the clock moves. The
  // first step reaches 0.5 s, short of 0.6 s; the second makes 0.7 s and passes it.
  ns::RunLoop::main().runUntil([&] { return folder->isNotRefresh(); });
  EXPECT_FALSE(folder->searchedFileIndexPath());
  ns::Clock::advance(0.5);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(folder->searchedFileIndexPath()) << "not before 0.6 s";
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  ASSERT_TRUE(folder->searchedFileIndexPath());
  // The folder lists plan.docx in row 0 and readme.txt in row 1, all in section 0.
  EXPECT_EQ(*folder->searchedFileIndexPath(), ui::IndexPath(0, 1));
}

TEST_P(OldBrowserListingTest, RowsAreTheOldListRowsOfTheirEntrysKind) {
  auto alice = openByTaps({"Alice"});
  // This opens a new tab; the first browser stays usable because the test still holds it.
  auto documents = openByTaps({"Alice", "Documents"});
  struct Row {
    std::shared_ptr<yvCategoryTableViewController> screen;
    std::string namePath;
  } rows[] = {{alice, "Alice/Documents"}, {documents, "Alice/Documents/readme.txt"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.namePath);
    auto entry = org().entryAtNamePath(r.namePath);
    ASSERT_TRUE(entry);
    std::optional<ui::IndexPath> path;
    // Finds the row by its shown name, so the test doesn't depend on the sort order. If no row
    // matches, the path stays empty and the test stops.
    for (std::int64_t i = 0; i < r.screen->tableView()->numberOfRowsInSection(0); ++i)
      if (rowText(r.screen, {0, i}) == entry->name) path = ui::IndexPath{0, i};
    ASSERT_TRUE(path);
    auto row = std::dynamic_pointer_cast<yvCategoryCell>(r.screen->tableView()->cellForRowAtIndexPath(*path));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cellType(), entry->isFolder ? 0 : 1);
    EXPECT_EQ(row->cellStyle(), entry->isFolder ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Subtitle);
    // A file of 5 bytes reads "5 B"; a folder's size label stays empty.
    EXPECT_EQ(row->subStoreLabel()->text(), entry->isFolder ? "" : std::to_string(entry->size()) + " B");
    EXPECT_FALSE(row->subTextLable()->text().empty()) << "the modification date";
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndPad, OldBrowserListingTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

}  // namespace
}  // namespace oldbrowsertest
