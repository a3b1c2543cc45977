// The old documents tab's surroundings: the personal root's title in each
// language, the home roots screen's two layouts and its roots, and the
// recent-files list with its five sections, its taps and its rows without an
// action button.
#include <gmock/gmock.h>

#include "common/views/PXDNavigationBar.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/KMRecentFilesController.h"
#include "oldgen/screens/browser/yvCategoryController.h"
#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "platform/foundation/Date.h"
#include "platform/uikit/Device.h"
#include "tests/oldgen/search/OldSearchFixture.h"

namespace oldsearchtest {
namespace {

// Shows the old documents tab's screens over a test server and a local tree, then compares what
// their views hold with the store's texts and the tree's records. Both fixtures put a new
// navigation stack in the shared tab member and let the UI settle before they hand the screen
// back, so a test can read its views at once. The home tests also depend on the language type and
// on a layout kept in the user defaults, which outlive a screen. The recent-files tests put
// History records in the tree first and show the list afterwards.
class OldDocumentsTabTest : public OldSearchFixture {
 protected:
  // The layout lives in the standard user defaults, so without this reset a later test could start
  // with the grid and fail its check for the list.
  void TearDown() override {
    store->setLanguageType(std::nullopt);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(yvCategoryController::kLayoutKey);
    OldSearchFixture::TearDown();
  }
  // The home screen as the first screen of a documents stack.
  std::shared_ptr<yvCategoryController> showHome() {
    auto home = yvCategoryController::init();
    // A second call in one test replaces the stack in tab and so stands for a new start; tab then
    // belongs to the latest home, not to one returned earlier.
    tab = std::make_shared<MainNavigationController>();
    tab->setViewControllers({home});
    showWindow(tab);
    ui::Automation::settle();
    return home;
  }
  // A button object may exist while it is off the bar, so being non-null is not enough: it needs a
  // superview and must sit somewhere below this home's navigation bar. The checks run in that
  // order, which makes a null button read as false.
  static bool onBar(const std::shared_ptr<yvCategoryController>& home, const std::shared_ptr<ui::Button>& button) {
    return button && button->superview() && button->superview()->isDescendantOfView(home->navigationbar().get());
  }
};

// The creator titles the browser "个人文档"; the browser's top level then
// shows its own localised title ("文档"), which is what a person sees.
TEST_F(OldDocumentsTabTest, TheTabOpensThePersonalRootUnderALocalisedTitleInEachLanguage) {
  std::vector<std::string> titles;
  for (std::int64_t language : {1, 2, 3}) {
    SCOPED_TRACE(language);
    store->setLanguageType(language);
    // Clears the root that the previous language made; otherwise the check for exactly one root at
    // the end of the pass could be met by the old one.
    treerecords::clearTree(context);
    auto documents = yvCategoryNavigationController::init();
    // No window shows this stack, so asking for the view is what loads it; the drain then runs the
    // work queued on the main loop.
    documents->view();
    ns::RunLoop::main().drain();
    ASSERT_EQ(documents->viewControllers().size(), 1u);
    auto browser = std::dynamic_pointer_cast<yvCategoryTableViewController>(documents->viewControllers()[0]);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->title(), store->getLocalizableStringForKey_withTable("文档"));
    EXPECT_EQ(browser->rootFolderType(), 1);
    titles.push_back(browser->title());
    const auto roots =
        KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_GET_ROOT", ns::Dictionary{{"DOCTYPE", 1}});
    ASSERT_EQ(roots.size(), 1u) << "a tree without a personal root gets one";
  }
  // std::unique drops only neighbours that are equal, so the titles are sorted first: A, B, A
  // becomes A, A, B, and the returned iterator then falls short of the end.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(std::unique(titles.begin(), titles.end()), titles.end()) << "each language has its own title";
}

TEST_F(OldDocumentsTabTest, TheHomeScreenShowsTheListUntilTheGridIsChosen) {
  auto home = showHome();
  ASSERT_TRUE(home->tableView());
  EXPECT_FALSE(home->collectionView());
  // The bar offers the layout that is not shown: the grid's button over the list, and the list's
  // button once the grid is there.
  EXPECT_TRUE(onBar(home, home->collectionBtn()));
  EXPECT_FALSE(onBar(home, home->listBtn()));
  EXPECT_EQ(home->tableView()->numberOfRowsInSection(0), 4);

  ui::Automation::tap(home->collectionBtn());
  // The layout left behind is gone, not hidden: its accessor gives null, so code that uses either
  // view has to check it first.
  EXPECT_FALSE(home->tableView());
  ASSERT_TRUE(home->collectionView());
  EXPECT_TRUE(onBar(home, home->listBtn()));
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey(yvCategoryController::kLayoutKey),
            std::optional<std::string>("1"));

  auto next = showHome();
  EXPECT_TRUE(next->collectionView()) << "the next start keeps the grid";
  EXPECT_FALSE(next->tableView());
  EXPECT_TRUE(onBar(next, next->listBtn()));
  // tab is now the stack of next, where next is the root and there is nothing below it to go back
  // to.
  EXPECT_FALSE(next->gestureRecognizerShouldBegin(*tab->interactivePopGestureRecognizer()))
      << "no swipe back from the first screen";
}

TEST_F(OldDocumentsTabTest, EachRootOpensItsOwnTypeFromTheListAndTheGrid) {
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    // Has to come before showHome(), as the new home takes its layout from this value: "1" for the
    // grid, "0" for the list.
    ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(grid ? "1" : "0"),
                                                               yvCategoryController::kLayoutKey);
    for (std::size_t i = 0; i < yvCategoryController::kRoots.size(); ++i) {
      // Selecting a root pushes a browser on the stack, so each root starts from a home of its
      // own.
      auto home = showHome();
      const auto path = ui::IndexPath::indexPathForRow_inSection(static_cast<std::int64_t>(i), 0);
      if (grid)
        home->collectionView_didSelectItemAtIndexPath(*home->collectionView(), path);
      else
        home->tableView_didSelectRowAtIndexPath(*home->tableView(), path);
      ui::Automation::finishAnimations();
      auto browser = std::dynamic_pointer_cast<yvCategoryTableViewController>(tab->topViewController());
      ASSERT_TRUE(browser);
      EXPECT_EQ(browser->rootFolderType(), yvCategoryController::kRoots[i].docType);
      EXPECT_EQ(browser->handleType(), "normalDocument");
      const auto roots = KMData::getFetchResultWithFetchName_withFetchVariables(
          "FETCH_GET_ROOT", ns::Dictionary{{"DOCTYPE", yvCategoryController::kRoots[i].docType}});
      EXPECT_FALSE(roots.empty()) << "the root's node is made when missing";
    }
  }
  // The second root is the library (3), the third the groups (2).
  EXPECT_EQ(yvCategoryController::kRoots[1].docType, 3);
  // Literal numbers, because the loop above takes its expected types from kRoots itself and would
  // still pass with two roots swapped.
  EXPECT_EQ(yvCategoryController::kRoots[2].docType, 2);
}

// ---------------------------------------------------------------- recent files

class OldRecentFilesTest : public OldSearchFixture {
 protected:
  void SetUp() override {
    OldSearchFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addDownloadResources();
  }
  // The entry's name is what follows the last slash: "Alice/week.txt" gives "week.txt". Without a
  // slash, npos + 1 wraps to 0 and the whole path is the name. The tests add the file to org()
  // before they ask for its id here.
  std::shared_ptr<History> opened(const std::string& namePath, double secondsAgo) {
    const std::string id = docid(namePath);
    auto entry = treerecords::node(context, id, namePath.substr(namePath.rfind('/') + 1), 12, nullptr);
    auto record = treerecords::insert<History>(context);
    record->setDocID(id);
    record->setDocName(entry->docDetail()->docName());
    record->setDataSize(12);
    record->setLastOpenDate(ns::Date::date().dateByAddingTimeInterval(-secondsAgo));
    record->setDocRelation(entry);
    return record;
  }
  std::shared_ptr<KMRecentFilesController> show() {
    auto recent = KMRecentFilesController::init();
    tab = std::make_shared<MainNavigationController>();
    tab->setViewControllers({recent});
    showWindow(tab);
    ui::Automation::settle();
    return recent;
  }
};

TEST_F(OldRecentFilesTest, FiveSectionsKeepTheirPlacesAndOnlyFilledOnesHaveTitles) {
  org().addFile(docid("Alice"), "today.txt", "t", aliceId());
  org().addFile(docid("Alice"), "week.txt", "w", aliceId());
  opened("Alice/today.txt", 0);
  // 4 * 86400 is 345600 seconds, four days back, which lands in the fourth section (index 3); an
  // age of 0 lands in the first.
  opened("Alice/week.txt", 4 * 86400.0);
  auto recent = show();
  auto& table = *recent->tableView();
  ASSERT_EQ(recent->numberOfSectionsInTableView(table), 5);
  const std::vector<std::int64_t> rows = {1, 0, 0, 1, 0};
  for (std::int64_t s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(table.numberOfRowsInSection(s), rows[static_cast<std::size_t>(s)]);
    // "none" keeps a missing title apart from an empty one: an empty section has to answer with
    // "", not with no value.
    const std::string title = recent->tableView_titleForHeaderInSection(table, s).value_or("none");
    if (rows[static_cast<std::size_t>(s)] == 0)
      EXPECT_EQ(title, "");
    else
      EXPECT_EQ(title, text(RecentFiles::kGroupTitleKeys[static_cast<std::size_t>(s)]));
  }
  auto cell = std::dynamic_pointer_cast<yvCategoryCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(3, 3)));
  ASSERT_FALSE(cell) << "row 3 of section 3 does not exist";
  cell = std::dynamic_pointer_cast<yvCategoryCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 3)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->mainTextLabel()->text(), "week.txt");
  EXPECT_FALSE(cell->contentView()->viewWithTag(openSwipeTableViewCell::kMoreButtonTag)) << "no action button";
}

TEST_F(OldRecentFilesTest, ATapOpensTheDocumentWithItsGroup) {
  org().addFile(docid("Alice"), "a.txt", "a", aliceId());
  org().addFile(docid("Alice"), "b.txt", "b", aliceId());
  opened("Alice/a.txt", 60);
  opened("Alice/b.txt", 120);
  auto recent = show();
  // Drops what showing the list sent, so the first check found below belongs to the tap.
  server().korp().clearRequests();
  ui::Automation::tap(ui::ViewQuery::text("b.txt"));
  idle();
  ASSERT_EQ(recent->categoryArray().size(), 2u) << "the whole group goes along";
  auto second = std::dynamic_pointer_cast<History>(recent->categoryArray()[1]);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->docName(), std::optional<std::string>("b.txt"));
  const auto checks = server().korp().requestsFor("/perm1", "check");
  ASSERT_FALSE(checks.empty()) << "the open decision asked the server";
  EXPECT_EQ(checks.front().json["docid"].stringValue(), docid("Alice/b.txt"));
}

}  // namespace
}  // namespace oldsearchtest
