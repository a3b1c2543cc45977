// The favourites page's rows and grid cells, and what a tap on one opens: a
// file goes to the tab's open decision as a favourite, a folder opens in the
// browser where it lies.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/PXDController/recent/FavoritesFixture.h"

namespace favoritestest {
namespace {

// Adds two helpers to the favourites fixture and checks how the page draws its entries and what a
// tap hands on. Each test stores favourites first and opens the page after, so that the page finds
// them on its first load. Size and cell checks ask the page's own table and collection callbacks,
// while the tap tests go through the drawn cells and then read what tabScreen or the navigation
// stack received. List or grid hangs on the shared "viewMode" default.
class FavoritesRows : public FavoritesFixture {
 protected:
  // The default is written before the refresh, because it is the refresh that brings an already
  // open page into the new mode. idle() lets the queued work finish, so callers may ask for cells
  // at once.
  void showGrid(const std::shared_ptr<PXDFavoriteController>& page) {
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(1, "viewMode");
    page->localRefreshFile();
    idle();
  }
  // The index is the position in the page's current list, so it holds only until the next refresh.
  // A name that is not there gives the list's size, one past the last row, and not an error.
  static std::int64_t rowOf(const std::shared_ptr<PXDFavoriteController>& page, const std::string& name) {
    const auto names = heldNames(page);
    return std::find(names.begin(), names.end(), name) - names.begin();
  }
};

TEST_F(FavoritesRows, RowsAre68HighCarryTheMarkAndHideTheTipIcon) {
  favourite("Alice/Documents/readme.txt");
  favourite("Alice/Photos");
  auto page = openPage();
  ASSERT_EQ(page->filsArray().size(), 2u);
  auto& table = *page->tableView();
  for (std::int64_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(page->tableView_heightForRowAtIndexPath(table, {0, r}), 68);
    auto row = std::dynamic_pointer_cast<PXDCategoryCell>(table.cellForRowAtIndexPath({0, r}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->tipImageView()->isHidden());
    // The page is cast to its delegate base before the comparison, since a base's address may
    // differ from the page's own. An expired delegate would give null and fail here.
    EXPECT_EQ(row->yvcategorycellDelegate().lock().get(), static_cast<PXDCategoryCellDelegate*>(page.get()));
  }
  // A row beyond the list is a plain one.
  auto plain = page->tableView_cellForRowAtIndexPath(table, {0, 5});
  EXPECT_FALSE(std::dynamic_pointer_cast<PXDCategoryCell>(plain));
}

TEST_F(FavoritesRows, GridItemsFitThreeALineOnEveryPhoneAndAreFixedOnThePad) {
  // On a phone the width is (screen - 36) / 3 - 1 and the height 60 more: 375 gives 339 / 3 - 1 =
  // 112 and 172, and 414 gives 378 / 3 - 1 = 125 and 185. The 320 case stays an expression,
  // because 284 / 3 has no exact decimal form. The pad has one size for both orientations.
  const struct {
    const char* label;
    bool pad;
    double width;
    double height;
    ui::Size item;
  } cases[] = {{"375-point phone", false, 375, 667, {112, 172}},
               {"414-point phone", false, 414, 736, {125, 185}},
               {"320-point phone", false, 320, 568, {(320 - 36) / 3.0 - 1, (320 - 36) / 3.0 + 59}},
               {"pad", true, 1024, 768, {94, 154}},
               {"pad upright", true, 768, 1024, {94, 154}}};
  favourite("Alice/notes.txt");
  auto page = openPage();
  showGrid(page);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The device changes under a page that is already open, so the size has to be worked out at
    // each call; one kept from loading would fail from the second case on.
    viewtest::useDevice(c.pad ? ns::Idiom::Pad : ns::Idiom::Phone, c.width, c.height);
    EXPECT_EQ(page->collectionView_layout_sizeForItemAtIndexPath(*page->collectionView(), *page->flowLayout(), {0, 0}),
              c.item);
  }
}

TEST_F(FavoritesRows, GridCellsShowNoSelectionMarksAndWearALightBorder) {
  favourite("Alice/notes.txt");
  favourite("Alice/Photos");
  auto page = openPage();
  showGrid(page);
  auto& grid = *page->collectionView();
  ASSERT_EQ(grid.numberOfItemsInSection(0), 2);
  for (std::int64_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(grid.cellForItemAtIndexPath({0, i}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->statusButton()->isHidden());
    EXPECT_TRUE(cell->tipButton()->isHidden());
    EXPECT_EQ(cell->layer().borderWidth, 1);
    EXPECT_EQ(cell->layer().borderColor, ui::Color::colorWithWhite_alpha(0.9, 1));
  }
  // The insets run top, left, bottom, right: 9 above, none below and 11 on either side.
  EXPECT_EQ(page->flowLayout()->sectionInset(), (ui::EdgeInsets{9, 11, 0, 11}));
}

TEST_F(FavoritesRows, ATappedFileGoesToTheTabsOpenDecisionAsAFavouriteWithWhatTheRowShows) {
  favourite("Alice/Documents/readme.txt");
  favourite("Alice/notes.txt");
  const struct {
    const char* label;
    std::int64_t viewMode;
  } cases[] = {{"list", 0}, {"grid", 1}};
  // One page serves both passes, so whatever the first tap changed has to be put back at the end
  // of the loop body.
  auto page = openPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(c.viewMode, "viewMode");
    page->localRefreshFile();
    idle();
    // The row is looked up after the refresh, as the order of the list is not taken for granted.
    const std::int64_t row = rowOf(page, "readme.txt");
    // What the row or cell shows now (a thumbnail, say) goes with the open.
    const ui::ImagePtr shown = ui::Image::imageWithColor(ui::Color::blueColor(), {40, 40}, 1);
    if (c.viewMode == 0) {
      auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
      ASSERT_TRUE(cell);
      // The picture is set on the finished cell, after the page filled it. The check on
      // Thumbnail() below can therefore pass only if the tap reads the cell and not the stored
      // record.
      cell->leftImageView()->setImage(shown);
      ui::Automation::tap(cell);
    } else {
      auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(page->collectionView()->cellForItemAtIndexPath({0, row}));
      ASSERT_TRUE(cell);
      cell->mainImageView()->setImage(shown);
      ui::Automation::tap(cell);
    }
    EXPECT_EQ(tabScreen->categoryType(), "Favorite");
    // Asserted rather than expected, because the loop below indexes both lists by the page's size.
    ASSERT_EQ(tabScreen->categoryArray().size(), page->filsArray().size());
    for (std::size_t i = 0; i < page->filsArray().size(); ++i)
      EXPECT_EQ(tabScreen->categoryArray()[i], page->filsArray()[i]);
    EXPECT_EQ(tabScreen->Thumbnail(), shown);
    EXPECT_FALSE(page->tableView()->indexPathForSelectedRow());
    // Back from whatever the open showed.
    idle();
    // Moves the clock on by the open guard, so that the grid pass's tap does not fall within the
    // guard time of the list pass's tap.
    ns::Clock::advance(PXDTableViewController::kOpenGuard);
    stack->popToViewController_animated(tabScreen, false);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    // Cleared so that the next pass cannot meet its "Favorite" check with the value left by this
    // one.
    tabScreen->setCategoryType("");
  }
}

TEST_F(FavoritesRows, ATappedFolderOpensInTheBrowserWithTheFavouriteMarked) {
  const std::string photos = docid("Alice/Photos");
  const auto folderEntry = org().entry(photos);
  // The server's display path: its part after "://" is the name path.
  server().vlsp().answerJSON("/favorites", "list",
                             ns::Value(ns::Array{ns::Value(ns::Dictionary{{"docid", photos},
                                                                          {"name", "Photos"},
                                                                          {"path", "gns://Alice/Photos"},
                                                                          {"size", -1},
                                                                          {"create_time", folderEntry->modified},
                                                                          {"modified", folderEntry->modified}})}));
  auto page = openPage();
  ASSERT_EQ(shownNames(page), std::vector<std::string>{"Photos"});
  // The same row is tapped twice, first offline and then online. Offline the tap may only give the
  // notice, and the stack must still hold its one screen.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  // Drops whatever opening the page announced, as the comparison below is with the complete list
  // of notices.
  clearNotices();
  ui::Automation::tap(page->tableView()->cellForRowAtIndexPath({0, 0}));
  idle();
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_EQ(stack->viewControllers().size(), 1u);

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  ui::Automation::tap(page->tableView()->cellForRowAtIndexPath({0, 0}));
  idle();
  // The push is animated to its end before the top screen is read.
  ui::Automation::finishAnimations();
  auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(stack->topViewController());
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->handleType(), "searchDocument");
  // The folder's id must arrive twice, as the id of the document to mark and as the id of the
  // parent whose contents the browser lists.
  EXPECT_EQ(folder->internalFileDocID(), std::optional<std::string>(photos));
  EXPECT_TRUE(folder->hidesBottomBarWhenPushed());
  ASSERT_TRUE(folder->parentDoc());
  EXPECT_EQ(folder->parentDoc()->docID(), std::optional<std::string>(photos));
  EXPECT_EQ(tabScreen->categoryType(), "") << "a folder is no file to open";
}

}  // namespace
}  // namespace favoritestest
