// The recycle bin's levels: the top level's libraries, a library's pages of
// 20, the refresh, the empty and failure view, a sort change that fails, an
// unusable retention answer, and the grid's item size.
#include <algorithm>

#include "tests/PXDController/recycle/RecycleScreenFixture.h"

namespace recycletest {
namespace {

// Opens levels of the recycle bin against a test server that can fail or answer oddly, and
// compares the rows on screen, the stored DocRecycle records and the requests sent. A library's
// level asks for the retention days first and lists its entries after a usable answer. Further
// pages start at the number of rows already loaded, while a refresh starts at 0 again. Where
// loaded rows must survive a failure, the level is opened first and the fault set afterwards.
class RecycleListingTest : public RecycleScreenFixture {
 protected:
  // Empty text stands for no empty view, one that is not on screen, or one without a label.
  // Comparing with "" thus checks that no message shows. Otherwise the first label's text is
  // returned.
  static std::string emptyText(const std::shared_ptr<PXDRecyclePlatformController>& screen) {
    auto view = screen->emptyView();
    if (!view || !view->superview()) return {};
    for (const auto& sub : view->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return {};
  }
  static Records storedUnder(const std::string& library) {
    Records out;
    // Reads the stored records and not the rows on screen, so a test can tell whether a refresh
    // also dropped what it no longer lists.
    for (const auto& r : PXDData::getFetchResultWithFetchName_withFetchVariables(
             "FETCH_CHILDDOCRECYCLE_BY_PARENT", ns::Dictionary{{"DOCID", library}}))
      out.push_back(std::dynamic_pointer_cast<DocRecycle>(r));
    return out;
  }
  static void scrollToTheEnd(const std::shared_ptr<PXDRecyclePlatformController>& screen) {
    // Pulling up at the end of the table asks for the next page; idle() then lets the answer
    // arrive before the caller looks at the rows.
    kit::pullUp(screen->tableView(), 1);
    idle();
  }
};

TEST_F(RecycleListingTest, TheTopLevelShowsTheFiveLibraryKindsWithSlashesAndForgetsLibrariesNoLongerAnswered) {
  // The two other entries carry types outside the kinds the top level shows, so neither may appear
  // in the list below.
  startServer({.serverTime = std::nullopt, .otherEntries = {{"知识库", "knowledgedoc"}, {"外部", ""}}});
  // The name holds a single backslash, escaped here; the screen shows it as a slash.
  org().addLibrary("Team\\2025", corvane::test::LibraryType::Group, org().userByAccount("alice")->id);
  // A library an earlier listing stored.
  auto gone = treerecords::insert<DocRecycle>(context);
  // Marked as a root, the record is found by the same fetch as the real libraries, and it is saved
  // before the screen opens. The answer does not name it, so the listing must drop it.
  gone->setDocID(std::string("gns://GONE"));
  gone->setIsRoot(true);
  context->save();

  auto screen = openTopLevel();
  EXPECT_EQ(names(screen->fetchedResultsArray()), (std::vector<std::string>{"Alice", "Team/2025"}));
  EXPECT_TRUE(shows("Team/2025"));
  std::vector<std::string> roots;
  for (const auto& r : PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCRECYCLE_BY_ISROOT",
                                                                                ns::Dictionary{{"ISROOT", true}}))
    roots.push_back(std::dynamic_pointer_cast<DocRecycle>(r)->docID().value_or(""));
  // Two roots are left, Alice and Team; neither the two other entries nor the old record is stored
  // among them.
  EXPECT_EQ(roots.size(), 2u);
  EXPECT_EQ(std::count(roots.begin(), roots.end(), "gns://GONE"), 0);
  EXPECT_FALSE(screen->refreshFooter()) << "the top level has no pages";
  EXPECT_EQ(barTitle(screen), "回收站");
  // Libraries come from another request, so opening the top level lists no bin.
  EXPECT_TRUE(sent("/recycle", "list").empty());
}

TEST_F(RecycleListingTest, ALibraryListsPagesOfTwentyUntilAShortPageAndAsksOnceMoreAtTheEnd) {
  // 45 entries make pages of 20, 20 and 5. The page of 5 is shorter than the limit and so ends the
  // list.
  binOfFiles(45);
  auto screen = openLibrary();
  ASSERT_TRUE(screen);
  EXPECT_EQ(sent("/recycle", "getretentiondays").size(), 1u);
  EXPECT_EQ(screen->fetchedResultsArray().size(), 20u);
  EXPECT_TRUE(screen->hasMore());
  EXPECT_EQ(names(screen->fetchedResultsArray()).front(), "f00.txt") << "the latest deletion first";
  scrollToTheEnd(screen);
  scrollToTheEnd(screen);
  EXPECT_EQ(screen->fetchedResultsArray().size(), 45u);
  EXPECT_FALSE(screen->hasMore());
  // A pull after the short page still asks once, from start 45, and gets nothing; the rows stay at
  // 45.
  scrollToTheEnd(screen);
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 20, 40, 45}));
  for (const auto& r : sent("/recycle", "list")) EXPECT_EQ(r.json["limit"].integerValue(), 20);
  EXPECT_EQ(screen->fetchedResultsArray().size(), 45u);
  EXPECT_EQ(store->serverCurrentTime().integerValue(), kServerTime);
}

TEST_F(RecycleListingTest, AFailedFurtherPageIsAskedAgainFromTheSameStart) {
  binOfFiles(45);
  auto screen = openLibrary();
  // The first page is loaded and the second fails. Since no rows were added, the next start is
  // still 20, and index 20 below must be the first entry of page two.
  server().vlsp().failWith("/recycle", "list", 500);
  scrollToTheEnd(screen);
  EXPECT_EQ(screen->fetchedResultsArray().size(), 20u) << "a failure changes no loaded record";
  server().vlsp().clearFaults();
  scrollToTheEnd(screen);
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 20, 20}));
  EXPECT_EQ(names(screen->fetchedResultsArray())[20], "f20.txt") << "no entry is skipped";
}

TEST_F(RecycleListingTest, ARefreshAfterThreePagesShowsPageOneAndForgetsTheStoredRowsNotOnIt) {
  binOfFiles(45);
  auto screen = openLibrary();
  scrollToTheEnd(screen);
  scrollToTheEnd(screen);
  // Makes sure that all three pages are stored, so that the fall to 20 below comes from the
  // refresh.
  ASSERT_EQ(storedUnder(library()).size(), 45u);
  kit::pullDown(screen->tableView(), 200);
  idle();
  EXPECT_EQ(starts().back(), 0);
  EXPECT_EQ(screen->fetchedResultsArray().size(), 20u);
  EXPECT_EQ(storedUnder(library()).size(), 20u);
  EXPECT_FALSE(overlayShows(screen->view()));
}

TEST_F(RecycleListingTest, AnEmptyBinSaysSoAlsoAfterAFailedFirstLoad) {
  {
    auto screen = openLibrary();
    EXPECT_EQ(emptyText(screen), "回收站为空");
  }
  // Offline: the first load fails on the network, and says so.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  // A new level for the same library, made while offline, so that the failure meets its first
  // load. The level opened above had already loaded.
  auto level = PXDRecyclePlatformController::initWithDocRecycleParent(top()->docRecycleParent());
  stack->pushViewController_animated(level, false);
  idle();
  EXPECT_EQ(emptyText(level), "网络连接失败");
  EXPECT_FALSE(overlayShows(level->view()));
  EXPECT_EQ(notices(), std::vector<std::string>{}) << "the runner is silent for a level's load";
  // Back online, a refresh that lists an empty bin no longer says the
  // network failed.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store->setSIsAvailableNetwork(true);
  // The same level is refreshed, since its empty view already exists and has to change its text.
  level->refreshData();
  idle();
  EXPECT_EQ(emptyText(level), "回收站为空");
}

TEST_F(RecycleListingTest, AFailedRefreshKeepsTheEntriesShownAndBuildsNoEmptyView) {
  binOfFiles(3);
  auto screen = openLibrary();
  // Set once the three entries are shown. The refresh fails, but with rows on screen the failure
  // is told by a notice and not by an empty view.
  server().vlsp().failWith("/recycle", "list", 500);
  screen->refreshData();
  idle();
  EXPECT_EQ(screen->fetchedResultsArray().size(), 3u);
  EXPECT_EQ(emptyText(screen), "");
  EXPECT_EQ(reports(), (std::vector<std::string>{"notice:无法连接服务器|哭脸"})) << "the refresh check tells it";
}

TEST_F(RecycleListingTest, ASortChangeThatFailsKeepsTheOldOrderForFurtherPagesAndIsAskedAgainByTheNextRefresh) {
  // 25 entries leave 5 beyond the first page, so there is a further page to load while the sort
  // change is pending.
  binOfFiles(25);
  auto screen = openLibrary();
  server().vlsp().failWith("/recycle", "list", 500);
  screen->recycleSortList(1);
  idle();
  // The chosen order waits in willSortWay(). The order in force and the remembered one change when
  // a listing in the new order has succeeded.
  EXPECT_EQ(screen->currentSortWay(), "time");
  EXPECT_EQ(screen->willSortWay(), "name");
  EXPECT_EQ(PXDData::getRecycleSortWayFromNative(), "time");
  server().vlsp().clearFaults();
  // The further page must keep to "time". A page sorted by name would not continue the 20 rows
  // loaded by time: some entries would come twice and others not at all.
  screen->loadMoreData();
  idle();
  EXPECT_EQ(sent("/recycle", "list").back().json["by"].stringValue(), "time");
  // A refresh starts from 0, so it can take up the pending order without mixing two orders.
  screen->refreshData();
  idle();
  EXPECT_EQ(sent("/recycle", "list").back().json["by"].stringValue(), "name");
  EXPECT_EQ(screen->currentSortWay(), "name");
  EXPECT_EQ(PXDData::getRecycleSortWayFromNative(), "name");
  // The same way again sends nothing.
  const std::size_t listed = sent("/recycle", "list").size();
  screen->recycleSortList(1);
  // 7 chooses no sort way, and like the repeated 1 it sends no request.
  screen->recycleSortList(7);
  idle();
  EXPECT_EQ(sent("/recycle", "list").size(), listed);
}

TEST_F(RecycleListingTest, ARetentionAnswerThatIsNoObjectEndsTheLoadAsAFailure) {
  binOfFiles(2);
  server().vlsp().on("/recycle", "getretentiondays",
                     [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.jsonText("[30]"); });
  auto screen = openLibrary();
  // An array is valid JSON but holds no retention object, so the load stops before the entries are
  // asked for.
  EXPECT_TRUE(sent("/recycle", "list").empty());
  EXPECT_FALSE(overlayShows(screen->view()));
  EXPECT_FALSE(emptyText(screen).empty());
  EXPECT_TRUE(screen->failError());
}

// Any object the retention answer holds is the level's keeping, and its
// listing follows, nothing told; the server's error object under 200 is
// told and lists nothing. Only a 200 is the keeping: a 201's object lists
// nothing (the first load's check shows nothing for it).
TEST_F(RecycleListingTest, ARetentionObjectIsTheKeepingAndItsErrorObjectIsTold) {
  binOfFiles(2);
  struct Case {
    std::string body;
    // Whether the entries are asked for after this answer.
    bool listed;
    std::string told;  // empty: nothing
    // Left at 200 except in the last case, where 201 alone makes an otherwise good object
    // unusable.
    int status = 200;
  };
  const Case cases[] = {{"{}", true, ""},
                        {R"({"days": "30"})", true, ""},
                        {R"({"errcode": 403999, "errmsg": "retention refused"})", false, "retention refused"},
                        {R"({"days": 30})", false, "", 201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body + " under " + std::to_string(c.status));
    // Copied for the handler, which the server keeps and calls later, so that it does not depend
    // on the loop's variable.
    const std::string body = c.body;
    const int status = c.status;
    server().vlsp().on("/recycle", "getretentiondays",
                       [body, status](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.jsonText(body, status);
                       });
    // Cleared in each round, because the check below expects exactly one listing or none.
    server().vlsp().clearRequests();
    performer->calls.clear();
    auto screen = openLibrary();
    EXPECT_EQ(sent("/recycle", "list").size(), c.listed ? 1u : 0u);
    EXPECT_FALSE(overlayShows(screen->view()));
    const auto shown = reports();
    if (c.told.empty()) {
      EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    } else {
      EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                              [&](const std::string& line) { return line.find(c.told) != std::string::npos; }),
                1)
          << testing::PrintToString(shown);
    }
    // A told error leaves this flag set; it is reset so that the next round does not start as if
    // an alert were on screen.
    store->setIsAlertAppeared(false);
  }
}

// The server's error object under 200 is no listing, at the top level and
// on a library's level: it is told, and the records and rows the screen
// shows stay as they were.
TEST_F(RecycleListingTest, TheServersErrorObjectUnder200IsToldAndForgetsNoLevelOrEntry) {
  struct Case {
    const char* level;
    bool top;
  };
  for (const Case c : {Case{"top level", true}, Case{"library level", false}}) {
    SCOPED_TRACE(c.level);
    startServer({});
    binOfFiles(3);
    auto screen = c.top ? openTopLevel() : openLibrary();
    const std::size_t shown = screen->fetchedResultsArray().size();
    ASSERT_GT(shown, 0u);
    // The records to keep differ by level: the stored roots at the top, the library's children
    // below it. They are counted before the refusal is set, to be compared after the refresh.
    const std::size_t stored = c.top ? PXDData::getFetchResultWithFetchName_withFetchVariables(
                                           "FETCH_DOCRECYCLE_BY_ISROOT", ns::Dictionary{{"ISROOT", true}})
                                           .size()
                                     : storedUnder(library()).size();
    auto refused = [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.jsonText(R"({"errcode": 403001, "errmsg": "bin refused"})");
    };
    // Each level loads from its own request, so the refusal has to be put on the one that level's
    // refresh sends.
    if (c.top)
      server().korp().on("/managedoc", "get", refused);
    else
      server().vlsp().on("/recycle", "list", refused);
    performer->calls.clear();
    screen->refreshData();
    idle();
    // Rows and stored records are both compared: taking the error object for an empty list would
    // clear them.
    EXPECT_EQ(screen->fetchedResultsArray().size(), shown);
    EXPECT_EQ(c.top ? PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCRECYCLE_BY_ISROOT",
                                                                              ns::Dictionary{{"ISROOT", true}})
                          .size()
                    : storedUnder(library()).size(),
              stored);
    EXPECT_EQ(emptyText(screen), "");
    const auto told = reports();
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const std::string& line) { return line.find("bin refused") != std::string::npos; }),
              1)
        << testing::PrintToString(told);
    store->setIsAlertAppeared(false);
  }
}

TEST_F(RecycleListingTest, GridItemsAreSizedByTheDevice) {
  struct Case {
    bool pad;
    double width;
    // Expected item size; in both cases the height is the width plus 60, 94 to 154 and 112 to 172.
    ui::Size item;
  } cases[] = {{true, 1024, {94, 154}}, {false, 375, {112, 172}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    if (c.pad)
      viewtest::usePad();
    else
      viewtest::usePhone(c.width, 667);
    // The window is made after the device is chosen, so that the screen is opened on one of that
    // device.
    showWindow(std::make_shared<ui::ViewController>());
    auto screen = openTopLevel();
    // Asks the screen's own layout method directly, so the size is checked without any cell being
    // shown.
    EXPECT_EQ(screen->collectionView_layout_sizeForItemAtIndexPath(*screen->collectionView(),
                                                                   *screen->collectionView()->collectionViewLayout(),
                                                                   {0, 0}),
              c.item);
  }
}

}  // namespace
}  // namespace recycletest
