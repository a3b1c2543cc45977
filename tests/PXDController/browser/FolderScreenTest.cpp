// The folder screen on the local Corvane, on a phone and on a pad: the top
// level lists alice's libraries in groups and opens the first three kinds;
// a folder shows its cached rows at once and the server's afterwards;
// 403002 cuts the folder off; offline pages and a listing that clears them;
// a listing the system cancels ends quietly; rows, taps and the router's
// target.
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/model/FolderStructEntities.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TableView.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

class FolderScreenTest : public BrowserFixture, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    if (GetParam()) viewtest::usePad();
  }
  bool pad() const { return GetParam(); }

  // The top level listed, then alice's own library and its folder opened by
  // taps as a person does; the screen of "Documents".
  std::shared_ptr<PXDCategoryTableViewController> openDocuments() { return openByTaps({"Alice", "Documents"}); }
  static std::string headerTitle(const std::shared_ptr<ui::View>& header) {
    for (const auto& v : header->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
    return {};
  }
};

TEST_P(FolderScreenTest, TheTopLevelListsTheLibrariesInGroupsAndOpensThreeKindsAtFirst) {
  // Held, so that the first listing is still running when the overlay is
  // looked for, however fast the answer would come.
  auto hold = server().korp().hold("/entrydoc", "get");
  auto screen = openTopLevel();
  EXPECT_TRUE(overlayShows(screen)) << "the loading overlay while the first listing runs";
  hold.release();
  waitForListing(screen);
  EXPECT_FALSE(overlayShows(screen));
  EXPECT_EQ(screen->title(), "文档");
  EXPECT_EQ(screen->tableView()->frame().width(), pad() ? 321 : 375);

  // One header per group, by the server's view types; 10, 20 and 30 open.
  const auto& groups = screen->topMostFloorGroupMessageArray();
  ASSERT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), static_cast<std::int64_t>(groups.size()));
  std::vector<std::string> titles, open;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    auto header = screen->tableView()->headerViewForSection(static_cast<std::int64_t>(g));
    ASSERT_TRUE(header);
    titles.push_back(headerTitle(header));
    const std::int64_t rows = screen->tableView()->numberOfRowsInSection(static_cast<std::int64_t>(g));
    if (rows > 0) open.push_back(titles.back());
    EXPECT_EQ(rows > 0, std::dynamic_pointer_cast<ui::Button>(header)->isSelected()) << titles.back();
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"个人文档", "个人群组文档", "共享群组文档", "共享文档", "文档库",
                                              "Branch-部门库", "归档库"}));
  EXPECT_EQ(open, (std::vector<std::string>{"个人文档", "个人群组文档", "文档库"}));
  // The library rows carry their kind's picture.
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->mainTextLabel()->text(), "Alice");
  EXPECT_EQ(pictureName(row->leftImageView()->image()), "个人文档");

  // The user's choice outlives the next listing: an archive opened by a tap
  // stays open, the first three stay as the user left them.
  auto archive = screen->tableView()->headerViewForSection(6);
  ui::Automation::tap(archive);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(6), 1);
  screen->downRefreshTriggered();
  waitForListing(screen);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(6), 1);
  EXPECT_GT(screen->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(3), 0);
  EXPECT_TRUE(reports().empty());
}

TEST_P(FolderScreenTest, AFolderShowsItsCachedRowsFirstThenTheServersOnes) {
  openDocuments();
  ui::Automation::tap(top()->backButton());
  ui::Automation::finishAnimations();
  auto library = top();
  waitForListing(library);
  // The cache knows a file the server has dropped meanwhile, and not the one
  // it added.
  org().remove(docid("Alice/Documents/plan.docx"));
  org().addFile(docid("Alice/Documents"), "agenda.txt", "agenda", org().userByAccount("alice")->id);
  auto hold = server().vlsp().hold("/dir", "list");
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  auto folder = top();
  ASSERT_TRUE(hold.waitUntilHeld());
  ui::Automation::settle();
  EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  hold.release();
  waitForListing(folder);
  EXPECT_EQ(names(folder), (std::vector<std::string>{"agenda.txt", "readme.txt"}));
  EXPECT_EQ(folder->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(folder->title(), "Documents");
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(folder->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->mainTextLabel()->text(), "readme.txt");
  EXPECT_EQ(row->subStoreLabel()->text(), "42 B");
  EXPECT_TRUE(row->tipImageView()->isHidden()) << "no downloaded copy";
}

TEST_P(FolderScreenTest, AFolderTheUserMayNoLongerSeeIsCutOffWithANotice) {
  auto folder = openDocuments();
  auto documents = folder->parentDoc();
  ASSERT_TRUE(documents->parent());
  server().vlsp().failWith("/dir", "list", 403, ns::Dictionary{{"errcode", 403002}, {"errmsg", "no permission"}});
  clearNotices();
  const std::size_t rootListings = server().korp().requestsFor("/entrydoc", "get").size();
  folder->downRefreshTriggered();
  waitForListing(folder);
  EXPECT_FALSE(documents->parent()) << "the folder left the tree";
  EXPECT_TRUE(folder->fetchedResultsArray().empty());
  EXPECT_EQ(server().korp().requestsFor("/entrydoc", "get").size(), rootListings + 1) << "the libraries were listed again";
  auto shown = notices();
  EXPECT_NE(std::find_if(shown.begin(), shown.end(), [](const std::string& n) { return n.rfind("没有权限执行此操作|", 0) == 0; }),
            shown.end())
      << testing::PrintToString(shown);
}

TEST_P(FolderScreenTest, OfflineWithoutCacheShowsTheNetworkPageUntilAListingSucceeds) {
  auto topLevel = openTopLevel();
  waitForListing(topLevel);
  ui::Automation::tap(ui::ViewQuery::text("Alice"));
  auto library = top();
  waitForListing(library);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const std::size_t before = server().vlsp().requestsFor("/dir", "list").size();
  // "Photos" was never listed: nothing cached.
  ui::Automation::tap(ui::ViewQuery::text("Photos"));
  auto photos = top();
  waitForListing(photos);
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), before) << "no request without a connection";
  EXPECT_TRUE(photos->noNetwork());
  ASSERT_TRUE(photos->emptyView());
  EXPECT_TRUE(photos->emptyView()->superview());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("网络连接失败")));
  EXPECT_EQ(photos->tableView()->numberOfRowsInSection(0), 0);

  // Back online: the appearing listing of another screen, then this one's
  // refresh; a successful listing clears the page.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  photos->refreshTriggered();
  waitForListing(photos);
  EXPECT_FALSE(photos->noNetwork());
  EXPECT_FALSE(photos->emptyView()->superview());
  EXPECT_EQ(names(photos), (std::vector<std::string>{"team.jpg"}));
  EXPECT_EQ(photos->tableView()->numberOfRowsInSection(0), 1);
}

TEST_P(FolderScreenTest, OfflineWithCacheKeepsTheRowsAndTellsNothingOnThePage) {
  auto folder = openDocuments();
  ui::Automation::tap(top()->backButton());
  ui::Automation::finishAnimations();
  waitForListing(top());
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  auto again = top();
  waitForListing(again);
  EXPECT_EQ(names(again), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  EXPECT_FALSE(again->noNetwork());
  EXPECT_FALSE(again->emptyView() && again->emptyView()->superview());
}

TEST_P(FolderScreenTest, ATimeOutWithAnEmptyCacheNamesTheConnectionKind) {
  struct Case {
    ns::NetworkKind kind;
    const char* page;
  } cases[] = {{ns::NetworkKind::Cellular, "您的请求已超时"}, {ns::NetworkKind::WiFi, "无法连接服务器"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    auto topLevel = openTopLevel();
    waitForListing(topLevel);
    ui::Automation::tap(ui::ViewQuery::text("Alice"));
    waitForListing(top());
    kit::Reachability::setDeviceNetwork(c.kind);
    auto hold = server().vlsp().hold("/dir", "list");
    ui::Automation::tap(ui::ViewQuery::text("Photos"));
    auto photos = top();
    ASSERT_TRUE(hold.waitUntilHeld());
    // The listing's time-out passes on the virtual clock.
    ns::Clock::advance(61);
    ns::RunLoop::main().runUntil([&] { return photos->isNotRefresh(); });
    ui::Automation::settle();
    hold.drop();
    EXPECT_TRUE(photos->noNetwork());
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(c.page)));
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The time-out marked the network lost until a later request's server
    // check answers; each case starts, as the first does, with it known.
    store->setSIsAvailableNetwork(true);
    server().vlsp().clearRequests();
  }
}

TEST_P(FolderScreenTest, AListingTheSystemCancelsEndsQuietly) {
  auto folder = openDocuments();
  auto hold = server().vlsp().hold("/dir", "list");
  folder->downRefreshTriggered();
  ui::Automation::settle();
  ASSERT_TRUE(hold.waitUntilHeld());
  EXPECT_FALSE(folder->isNotRefresh());
  // A newer listing of the same kind (another screen's) cancels this one.
  // The listing's overlay lies over the screen and its bar, so no finger
  // takes it back: the stack goes back from code.
  EXPECT_TRUE(ui::Automation::coveringView(top()->backButton()));
  folder->navigationController()->popViewControllerAnimated(true);
  ui::Automation::finishAnimations();
  auto library = top();
  library->downRefreshTriggered();
  ui::Automation::settle();
  ASSERT_TRUE(hold.waitUntilHeld(2));
  ns::RunLoop::main().runUntil([&] { return folder->isNotRefresh(); });
  ui::Automation::settle();
  EXPECT_FALSE(folder->noNetwork()) << "no network page for a cancelled listing";
  EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"})) << "the rows stay";
  EXPECT_FALSE(overlayShows(folder));
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  hold.release();
  waitForListing(library);
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_P(FolderScreenTest, AnEmptyFolderShowsOneRowThatOnlyDeselects) {
  auto topLevel = openTopLevel();
  waitForListing(topLevel);
  ui::Automation::tap(ui::ViewQuery::text("Alice"));
  waitForListing(top());
  org().addFolder(docid("Alice"), "Empty", org().userByAccount("alice")->id);
  top()->downRefreshTriggered();
  waitForListing(top());
  auto library = top();
  ui::Automation::tap(ui::ViewQuery::text("Empty"));
  auto empty = top();
  ASSERT_NE(empty, library);
  waitForListing(empty);
  ASSERT_EQ(empty->tableView()->numberOfRowsInSection(0), 1);
  auto row = empty->tableView()->cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(row->textLabel()->text(), "文件夹是空的");
  ui::Automation::tap(ui::ViewQuery::text("文件夹是空的"));
  EXPECT_EQ(top(), empty) << "nothing opens";
  EXPECT_TRUE(empty->tableView()->indexPathsForSelectedRows().empty());
  EXPECT_TRUE(targets.shown().empty());
}

TEST_P(FolderScreenTest, TheTargetMakesTopAndFolderScreensAsAsked) {
  auto topLevel = openTopLevel();
  waitForListing(topLevel);
  EXPECT_TRUE(topLevel->isTopMostFloor());
  EXPECT_FALSE(topLevel->internalFileDocID());
  EXPECT_TRUE(topLevel->navigationBar()->leftBarButtonItems().empty()) << "no back button at the top";
  ui::Automation::tap(ui::ViewQuery::text("Alice"));
  auto library = top();
  waitForListing(library);
  const std::string readme = docid("Alice/Documents/readme.txt");
  auto folder = open(cached(docid("Alice/Documents")), 1, "searchDocument", readme);
  waitForListing(folder);
  EXPECT_FALSE(folder->isTopMostFloor());
  EXPECT_EQ(folder->internalFileDocID(), readme);
  EXPECT_EQ(folder->handleType(), "searchDocument");
  // No tab bar below a screen opened from search.
  EXPECT_EQ(folder->tableView()->frame().height(), ui::Screen::mainScreen().bounds().height() - 64);
  // The linked file is marked and scrolled to.
  ASSERT_TRUE(folder->searchedFileIndexPath());
  EXPECT_EQ(folder->searchedFileIndexPath()->row(), 1);
  auto marked = folder->tableView()->cellForRowAtIndexPath({0, 1});
  auto plain = folder->tableView()->cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(marked->contentView()->backgroundColor(), (ui::Color{244 / 255.0, 243 / 255.0, 244 / 255.0, 1}));
  EXPECT_EQ(plain->contentView()->backgroundColor(), ui::Color::clearColor());
  EXPECT_EQ(ModuleRouter::sharedInstance().Action_PXDCategoryTableViewControllerType()->name(),
            "PXDCategoryTableViewController");
  // The reload from the store, without a request.
  server().vlsp().clearRequests();
  ModuleRouter::sharedInstance().Action_ReloadDataWithOutNet_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(folder))}});
  ModuleRouter::sharedInstance().Action_ReloadDataWithOutNet_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", ns::Value::null()}});
  EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  EXPECT_TRUE(server().vlsp().requests().empty());
}

TEST_P(FolderScreenTest, TheGridHasTheSearchStripAndOneSectionPerGroup) {
  auto root = virtualRootOfType(context, 1);
  root->docDetail()->setViewMode(2);
  auto screen = openTopLevel();
  waitForListing(screen);
  EXPECT_FALSE(screen->tableView()->superview());
  ASSERT_TRUE(screen->collectionView()->superview());
  EXPECT_EQ(screen->refreshHeader()->superview().get(), screen->collectionView().get());
  auto grid = screen->collectionView();
  const auto groups = static_cast<std::int64_t>(screen->topMostFloorGroupMessageArray().size());
  EXPECT_EQ(grid->numberOfSections(), groups + 1);
  EXPECT_EQ(grid->numberOfItemsInSection(0), 0) << "section 0 holds only the search strip";
  EXPECT_GT(grid->numberOfItemsInSection(1), 0);
  // Group g is section g + 1 in the lookup too.
  auto first = screen->getDocRelationFromFetchedResultsArray({1, 0});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->docDetail()->docName(), "Alice");
  EXPECT_FALSE(screen->getDocRelationFromFetchedResultsArray({0, 0}));
  const double w = pad() ? 94 : (375 - 36) / 3.0 - 1;
  auto size = screen->collectionView_layout_sizeForItemAtIndexPath(*grid, *screen->flowLayout(), {1, 0});
  EXPECT_DOUBLE_EQ(size.width, w);
  EXPECT_DOUBLE_EQ(size.height, w + 60);
}

TEST_P(FolderScreenTest, AFolderAnotherScreenChangedIsRefreshedOnceWhenItShowsAgain) {
  auto folder = openDocuments();
  auto hidden = PXDCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
      cached(docid("Alice/Photos")), 1, "normalDocument", std::nullopt);
  tab->pushViewController_animated(hidden, false);
  ui::Automation::finishAnimations();
  waitForListing(hidden);
  store->setViewShouldUpdateWithNetArr(ns::Array{ns::Value(*folder->parentDoc()->docID())});
  const std::size_t before = server().vlsp().requestsFor("/dir", "list").size();
  ui::Automation::tap(hidden->backButton());
  ui::Automation::finishAnimations();
  waitForListing(folder);
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), before + 1);
  EXPECT_TRUE(store->viewShouldUpdateWithNetArr().empty());
  // The next time nothing is asked; a folder to reload from the store reads
  // the tree again without a request.
  tab->pushViewController_animated(hidden, false);
  ui::Automation::finishAnimations();
  org().addFile(docid("Alice/Documents"), "late.txt", "late", org().userByAccount("alice")->id);
  store->setViewShouldUpdateArr(ns::Array{ns::Value(*folder->parentDoc()->docID())});
  ui::Automation::tap(hidden->backButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), before + 1);
  EXPECT_TRUE(store->viewShouldUpdateArr().empty());
  EXPECT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
}

TEST_P(FolderScreenTest, ALongPressStartsMultiSelectAndTheTitleCountsWhatIsSelected) {
  auto library = openByTaps({"Alice"});
  // Folders first: Documents, Media, Photos, then notes.txt.
  ASSERT_EQ(names(library), (std::vector<std::string>{"Documents", "Media", "Photos", "notes.txt"}));
  ui::Automation::longPress(library->tableView()->cellForRowAtIndexPath({0, 0}));
  ui::Automation::settle();
  ASSERT_TRUE(library->isMultiSelectMode());
  EXPECT_TRUE(library->tableView()->isEditing());
  EXPECT_EQ(library->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, 0)});
  EXPECT_EQ(library->selDocRelation()->docDetail()->docName(), "Documents");
  EXPECT_EQ(library->title(), "已选择1个文件夹");
  ui::Automation::tap(library->tableView()->cellForRowAtIndexPath({0, 1}));
  EXPECT_EQ(library->title(), "已选择2个文件夹");
  ui::Automation::tap(library->tableView()->cellForRowAtIndexPath({0, 3}));
  EXPECT_EQ(library->title(), "已选择3个文档");
  EXPECT_TRUE(targets.shown().empty()) << "taps select, nothing opens";
  EXPECT_EQ(top(), library);
  // Everything selected: the left button selects none.
  ui::Automation::tap(library->tableView()->cellForRowAtIndexPath({0, 2}));
  EXPECT_EQ(library->navigationBar()->leftBarButtonItems(),
            std::vector<std::shared_ptr<ui::View>>{library->selectAllNoButton()});
  library->cancelButtonItemTapped(nullptr);
  EXPECT_FALSE(library->isMultiSelectMode());
  EXPECT_FALSE(library->tableView()->isEditing());
  EXPECT_EQ(library->title(), "Alice");
}

INSTANTIATE_TEST_SUITE_P(Devices, FolderScreenTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

}  // namespace
}  // namespace browsertest
