// The search screen's list: the height of tag rows (as a table of layouts,
// and on the screen with favourites and an expanded row), the favourite
// marks of each page, and taps with the keyboard up and on folders.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "common/browser/SearchPages.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"
#include "tests/PXDController/search/SearchFixture.h"

namespace searchtest {
namespace {

// ---------------------------------------------------------------- tag-row heights

double lineOf(const std::string& text) { return ui::sizeWithFont(text, ui::Font::systemFontOfSize(16)).height + 20; }
// Measures the text on a single line with no width limit, so the result can exceed the table. The
// loop below depends on that to build a tag too wide for it.
double widthOf(const std::string& text) { return ui::sizeWithFont(text, ui::Font::systemFontOfSize(16)).width; }

TEST(TagRowHeight, FollowsTheLinesTheTagsTake) {
  // The three long tags are equal strings, so the cases also show that duplicates are not merged:
  // three copies take three lines.
  const std::string tag = "abcdef", tag2 = tag, tag3 = tag, small = "ab";
  // Two of `tag` never share a line; one fits with room to spare.
  const double table = 100 + 2 * widthOf(tag) + 25;
  // Leaves 2w + 25 for the tags, where w is the width of `tag`. Counting a pair as its two widths
  // plus 30, as the assertion below does, two of `tag` miss by 5: with w = 50 the room is 125 and
  // the pair takes 130.
  const double maxW = table - 100;
  std::string wide;
  while (widthOf(wide) + 10 <= maxW) wide += "wxyz ";
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(16);
  // The loop stops once the width passes maxW - 10, which is the limit given here, so this text
  // has to wrap. The 20 added is the same as in lineOf.
  const double wrapped = ui::boundingRectWithSize(wide, {maxW - 10, ui::kTextUnlimited}, style).height + 20;
  const double line = lineOf(tag);
  // A precondition on the font, not on the code under test: if two short tags did not fit side by
  // side, the cases that put them on one line would expect the wrong height.
  ASSERT_LT(widthOf(small) * 2 + 30, maxW);

  struct Case {
    const char* name;
    std::vector<std::string> tags;
    std::string key;
    bool expanded;
    bool origin;
    double height;
  };
  // Expected heights start from 72, or 100 with the origin line, and add one `line` per line of
  // tags, up to two while collapsed. An over-wide tag adds its full wrapped height only in first
  // place; later it counts as a single line. The last case needs both rules: the key differs from
  // `wide` only in the case of its first four letters, so `wide` moves to the front and gives 72 +
  // wrapped, where the given order would give 72 + 2 * line.
  const Case cases[] = {
      {"no tags", {}, "", false, false, 72},
      {"no tags, origin line", {}, "", false, true, 100},
      {"two short tags share a line", {small, small}, "", false, false, 72 + line},
      {"three lines collapsed show two", {tag, tag2, tag3}, "", false, false, 72 + 2 * line},
      {"three lines expanded", {tag, tag2, tag3}, "", true, false, 72 + 3 * line},
      {"expanded with the origin line", {tag, tag2, tag3}, "", true, true, 100 + 3 * line},
      {"an over-wide first tag is shown whole", {wide, tag}, "", false, false, 72 + wrapped},
      {"an over-wide first tag, expanded", {wide, tag}, "", true, false, 72 + wrapped + line},
      {"a later over-wide tag after one line adds a line", {small, small, wide}, "", false, false, 72 + 2 * line},
      {"a later over-wide tag after two lines adds nothing", {tag, tag2, wide}, "", false, false, 72 + 2 * line},
      {"the searched tag comes first, by case", {tag, wide}, "WXYZ" + wide.substr(4), false, false, 72 + wrapped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The full table width is passed, not maxW, so the margin is left to the function and the 100
    // used above must stay in step with it.
    EXPECT_DOUBLE_EQ(browser::tagRowHeight(c.tags, c.key, table, c.expanded, c.origin), c.height);
  }
}

TEST(TagRowHeight, TheOriginLineShowsForFavouritesAndHitsUnderThem) {
  const std::vector<std::string> favourites = {"", "Alice/Box"};
  EXPECT_TRUE(browser::showsFavoriteOrigin(true, "gns://Bob", favourites));
  // The favourite is listed without the scheme while the hit's path carries it, so comparing the
  // strings from their first characters would miss this match. The hit is no favourite itself and
  // counts only because it lies below one.
  EXPECT_TRUE(browser::showsFavoriteOrigin(false, "gns://Alice/Box/Sub", favourites));
  EXPECT_FALSE(browser::showsFavoriteOrigin(false, "gns://Alice/Other", favourites)) << "an empty path never counts";
}

// ---------------------------------------------------------------- the screen

class SearchTableTest : public SearchFixture {
 protected:
  // Both files share the tag and the name prefix `quart`, so a tag search and a name search each
  // find two hits, and a test can mark one and compare it with the other.
  void SetUp() override {
    SearchFixture::SetUp();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q", aliceId());
    org().addFile(box, "quartet.txt", "q", aliceId());
    org().setTags(docid("Alice/Box/quarter.txt"), {"季度"});
    org().setTags(docid("Alice/Box/quartet.txt"), {"季度"});
  }
  // Looks the row up by name, so the tests do not depend on the order of the hits. A missing name
  // records a failure without stopping the test, and the result is then the number of hits, one
  // past the last row.
  std::int64_t rowOf(const std::shared_ptr<PXDCategorySearchViewController>& search, const std::string& name) {
    const auto names = hitNames(search);
    auto found = std::find(names.begin(), names.end(), name);
    EXPECT_NE(found, names.end()) << name;
    return found - names.begin();
  }
  double heightOf(const std::shared_ptr<PXDCategorySearchViewController>& search, const std::string& name) {
    return search->tableView_heightForRowAtIndexPath(*search->tableView(), {0, rowOf(search, name)});
  }
  std::string box;
};

TEST_F(SearchTableTest, TagRowsGrowForFavouritesAndWhenExpanded) {
  org().addFavourite(aliceId(), docid("Alice/Box/quarter.txt"));
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  ui::Automation::tap(search->documentLabelButton());
  type(search, "季度");
  ui::Automation::pressReturn(search->searchTextField());
  later(1);
  ASSERT_EQ(search->searchResult().size(), 2u);
  const double line = lineOf("季度");
  // Both hits carry the same single tag, so the 28 between 72 and 100 can only come from the
  // origin line.
  EXPECT_DOUBLE_EQ(heightOf(search, "quartet.txt"), 72 + line);
  EXPECT_DOUBLE_EQ(heightOf(search, "quarter.txt"), 100 + line) << "a favourite shows its origin line";

  const ui::IndexPath row{0, rowOf(search, "quartet.txt")};
  // Fetches the cell afresh on each call, so the second toggle does not rely on a cell held from
  // before the first. A failed assertion in here leaves only the lambda; the test body goes on.
  auto flex = [&] {
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(search->tableView()->cellForRowAtIndexPath(row));
    ASSERT_TRUE(cell);
    search->didClickFlexLabelBtn_withCell(cell->labelFlexButton(), *cell);
    ui::Automation::finishAnimations();
  };
  flex();
  EXPECT_EQ(search->openLabelIndexPathArray(), (std::vector<ui::IndexPath>{row}));
  auto shown = std::dynamic_pointer_cast<PXDCategoryCell>(search->tableView()->cellForRowAtIndexPath(row));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->labelFlexButton()->isSelected());
  flex();
  EXPECT_TRUE(search->openLabelIndexPathArray().empty());
}

TEST_F(SearchTableTest, AHitUnderAFavouriteFolderShowsTheOriginLine) {
  org().addFavourite(aliceId(), box);
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  EXPECT_EQ(search->collectPathAry(), (std::vector<std::string>{"gns://Alice/Box"}));
  ui::Automation::tap(search->documentLabelButton());
  type(search, "季度");
  ui::Automation::pressReturn(search->searchTextField());
  later(1);
  ASSERT_EQ(search->searchResult().size(), 2u);
  // Neither file is marked, so the taller row comes from the hit's place below the favourite
  // folder alone.
  EXPECT_DOUBLE_EQ(heightOf(search, "quartet.txt"), 100 + lineOf("季度"));
}

TEST_F(SearchTableTest, EachPageTakesTheServersFavouriteMarks) {
  org().addFavourite(aliceId(), docid("Alice/Box/quarter.txt"));
  // A stale local mark on the other hit.
  auto stale = entry(docid("Alice/Box/quartet.txt"), "quartet.txt", 1);
  stale->docDetail()->setIsFavorite(true);
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "quart");
  later(1);
  ASSERT_EQ(search->searchResult().size(), 2u);
  // Two hits but one request: the marks are asked for by page, not by hit.
  EXPECT_EQ(server().vlsp().requestsFor("/favorites", "check").size(), 1u);
  for (const auto& hit : search->searchResult()) {
    const bool favourite = hit->docDetail()->docName() == std::optional<std::string>("quarter.txt");
    // A hit without a mark counts as no favourite, so the stale one passes whether its mark was
    // set to false or removed.
    EXPECT_EQ(hit->docDetail()->isFavorite().value_or(false), favourite) << *hit->docDetail()->docName();
  }
  EXPECT_EQ(search->taskCount(), 0u);
}

TEST_F(SearchTableTest, ATagHitUnderAPlaceholderRootOpensAsAFolderWhateverItsSize) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  ui::Automation::tap(search->documentLabelButton());
  type(search, "季度");
  ui::Automation::pressReturn(search->searchTextField());
  later(1);
  ASSERT_EQ(search->searchResult().size(), 2u);
  const auto row = rowOf(search, "quarter.txt");
  auto hit = search->searchResult()[static_cast<std::size_t>(row)];
  auto root = insert<RootFolderDetail>();
  root->setIsFake(true);
  // This type has to reach the pushed folder screen, where it is read back as rootFolderType.
  root->setDocType(2);
  hit->docDetail()->setRootFolderDetail(root);
  ui::ListAutomation::selectRow(search->tableView(), {0, row});
  ui::Automation::finishAnimations();
  auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(tab->topViewController());
  ASSERT_TRUE(folder);
  // Compares pointers: the folder screen must hold the very hit that was tapped, not an equal
  // copy.
  EXPECT_EQ(folder->parentDoc(), hit);
  EXPECT_EQ(folder->rootFolderType(), 2);
  EXPECT_FALSE(search->isDidSelected());
  idle();
}

TEST_F(SearchTableTest, WithTheKeyboardUpATapOnlyHidesItAndAFolderHitIsPushedOnce) {
  auto search = searchFrom({"Alice"});
  ASSERT_TRUE(search);
  type(search, "Box");
  later(1);
  ASSERT_EQ(hitNames(search), (std::vector<std::string>{"Box"}));
  ASSERT_TRUE(search->searchTextField()->isFirstResponder());
  ui::ListAutomation::selectRow(search->tableView(), {0, 0});
  ui::Automation::finishAnimations();
  EXPECT_EQ(tab->topViewController(), search);
  EXPECT_FALSE(search->searchTextField()->isFirstResponder());

  // The same row again, now with the keyboard down; only this second selection opens the folder.
  ui::ListAutomation::selectRow(search->tableView(), {0, 0});
  ui::Automation::finishAnimations();
  auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(tab->topViewController());
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->parentDoc()->docID(), std::optional<std::string>(box));
  EXPECT_FALSE(search->isDidSelected());
  // Another screen is on top: the open of the folder pushes nothing more.
  const auto depth = tab->viewControllers().size();
  // Calls the handler directly because the search screen is no longer on top. The depth was taken
  // just before, so a second push would show as one more controller.
  search->didSelectTableViewCellInSearchMode_RowAtIndexPath(search->tableView(), {0, 0});
  ui::Automation::finishAnimations();
  EXPECT_EQ(tab->viewControllers().size(), depth);
  idle();
}

}  // namespace
}  // namespace searchtest
