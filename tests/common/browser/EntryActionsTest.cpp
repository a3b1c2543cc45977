// The browsers' action table: which action a chosen panel row starts for one
// entry and for a selection and whether the mode is left; which rows a panel
// offers; the selection's kinds, select all in the grid, the selection's
// shift and the place of an inserted entry.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "common/browser/EntryActions.h"
#include "common/browser/FolderRows.h"
#include "common/model/ObjectModels.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeRows.h"

namespace {

using browser::EntryAction;

// ---------------------------------------------------------------- dispatch

browser::PanelOffer offerOf(std::function<void(browser::PanelOffer&)> change) {
  browser::PanelOffer o;
  change(o);
  return o;
}


// Held against the panel's own offer rules, not a copy of the dispatch: a row
// the panel lets the user tap is always mapped to an action, each row of the
// full one-entry panel to its own; a selection's flows leave the mode
// themselves, and only opening a file leaves it through the callback.
// This checks the mapping only: several of the actions (open in another
// app, the links, comments, favourites, lock, tags, watermark, properties)
// do nothing on the folder screen yet. When their flows are built, a screen
// test of what each row does takes the place of this mapping check.
TEST(EntryDispatch, EveryRowThePanelOffersMapsToAnActionOfItsOwnThoughSomeDoNothingYet) {
  const struct {
    const char* name;
    browser::PanelOffer offer;
    std::vector<std::size_t> counts;
  } panels[] = {
      {"UnlockedFileWithWatermarkRow", offerOf([](auto& o) { o.lockType = 1, o.withWatermarkRow = true; }), {1}},
      {"FileInPersonalFolder", offerOf([](auto&) {}), {1}},
      {"FoldersAndFilesSelected", offerOf([](auto& o) { o.isMulti = true, o.containsFolders = true; }), {2, 7}},
      {"FilesSelectedWithWatermarkRow", offerOf([](auto& o) { o.isMulti = true, o.withWatermarkRow = true; }), {2, 7}},
  };
  for (const auto& panel : panels) {
    for (std::size_t count : panel.counts) {
      browser::ChosenRowFacts facts;
      facts.selectedCount = count;
      facts.panelHasWatermarkRow = panel.offer.withWatermarkRow;
      std::set<EntryAction> seen;
      std::size_t offered = 0;
      for (std::int64_t index = 0; index < browser::kPanelRowCount; ++index) {
        if (!browser::isPanelRowOffered(index, panel.offer)) continue;
        ++offered;
        const auto chosen = browser::dispatchedActionFor(index, facts);
        EXPECT_NE(chosen.action, EntryAction::None) << panel.name << " row " << index;
        seen.insert(chosen.action);
        if (count > 1) {
          EXPECT_FALSE(chosen.leavesMultiSelectMode) << panel.name << " row " << index;
        }
        EXPECT_EQ(chosen.leavesModeThroughCallback, count == 1 && index == 0) << panel.name << " row " << index;
      }
      ASSERT_GT(offered, 0u) << panel.name;
      if (count == 1) {
        EXPECT_EQ(seen.size(), offered) << panel.name << ": each offered row its own action";
      }
    }
  }
}

TEST(EntryDispatch, TheEntryAndThePanelDecideOpenFavouriteAndRowThirteen) {
  browser::ChosenRowFacts folder;
  folder.selectedCount = 1;
  folder.entryIsFolder = true;
  const auto open = browser::dispatchedActionFor(0, folder);
  EXPECT_EQ(open.action, EntryAction::OpenFolder);
  EXPECT_TRUE(open.leavesMultiSelectMode);
  EXPECT_FALSE(open.leavesModeThroughCallback);

  browser::ChosenRowFacts favourite;
  favourite.selectedCount = 1;
  favourite.entryIsFavorite = true;
  EXPECT_EQ(browser::dispatchedActionFor(6, favourite).action, EntryAction::RemoveFavorite);

  browser::ChosenRowFacts watermark;
  watermark.selectedCount = 1;
  watermark.panelHasWatermarkRow = true;
  EXPECT_EQ(browser::dispatchedActionFor(13, watermark).action, EntryAction::Watermark);
  EXPECT_EQ(browser::dispatchedActionFor(14, watermark).action, EntryAction::Properties);
  watermark.selectedCount = 3;
  EXPECT_EQ(browser::dispatchedActionFor(13, watermark).action, EntryAction::Properties);
}

TEST(EntryDispatch, NothingSelectedOrAnIndexOutsideThePanelStartsNothing) {
  browser::ChosenRowFacts none;
  for (std::int64_t index : {0, 1, 8, 11, 14}) EXPECT_EQ(browser::dispatchedActionFor(index, none).action, EntryAction::None);
  browser::ChosenRowFacts one;
  one.selectedCount = 1;
  for (std::int64_t index : {-1, 15, 99}) {
    const auto chosen = browser::dispatchedActionFor(index, one);
    EXPECT_EQ(chosen.action, EntryAction::None) << index;
    EXPECT_FALSE(chosen.leavesMultiSelectMode) << index;
  }
}

// The old panel: one entry gets an action of its own per row, a selection
// of one differs only in copy and move taking the batch flows, and a larger
// selection acts on the right-hand column alone.
TEST(OldEntryDispatch, OneEntryASelectionOfOneAndOfManyTakeTheirOwnFlows) {
  browser::OldChosenRowFacts file{1, false, false}, folder{1, true, false}, marked{1, false, true}, many{3, false, false};
  std::set<EntryAction> seen;
  for (std::int64_t index = 0; index < browser::kOldPanelRowCount; ++index) {
    const auto one = browser::oldDispatchedActionFor(index, file);
    EXPECT_NE(one.action, EntryAction::None) << index;
    seen.insert(one.action);
    const bool copyOrMove = index == 4 || index == 5;
    EXPECT_EQ(one.leavesMultiSelectMode, !copyOrMove) << index;
    EXPECT_FALSE(one.leavesModeThroughCallback) << index;
    const auto ofOne = browser::oldDispatchedActionFor(index, marked);
    if (copyOrMove) {
      EXPECT_NE(ofOne.action, one.action) << index;
      EXPECT_EQ(ofOne.action, browser::oldDispatchedActionFor(index, many).action) << index;
    } else {
      EXPECT_EQ(ofOne.action, one.action) << index;
    }
    const auto batch = browser::oldDispatchedActionFor(index, many);
    const bool rightColumn = index == 1 || index == 4 || index == 5 || index == 7;
    EXPECT_EQ(batch.action != EntryAction::None, rightColumn) << index;
    EXPECT_FALSE(batch.leavesMultiSelectMode) << index;
    if (rightColumn) {
      EXPECT_NE(batch.action, one.action) << index << ": a selection's flow, not one entry's";
    }
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(browser::kOldPanelRowCount));
  EXPECT_EQ(browser::oldDispatchedActionFor(0, folder).action, EntryAction::OpenFolder);
  EXPECT_EQ(browser::oldDispatchedActionFor(0, file).action, EntryAction::OpenInOtherApp);
  for (std::int64_t index : {-1, 9, 10, 14}) {
    for (const auto& facts : {file, marked, many}) {
      EXPECT_EQ(browser::oldDispatchedActionFor(index, facts).action, EntryAction::None) << index;
    }
  }
  for (std::int64_t index = 0; index < browser::kOldPanelRowCount; ++index) {
    EXPECT_EQ(browser::oldDispatchedActionFor(index, browser::OldChosenRowFacts{}).action, EntryAction::None) << index;
  }
}

// ---------------------------------------------------------------- offered rows

struct OfferCase {
  const char* name;
  browser::PanelOffer offer;
  // One character per row 0 to 14: '1' offered.
  const char* offered;
};

const OfferCase kOffers[] = {
    {"FileInPersonalFolderBeforeTheLockAnswer", offerOf([](auto&) {}), "111111101111110"},
    {"UnlockedFileWithWatermarkRow", offerOf([](auto& o) { o.lockType = 1, o.withWatermarkRow = true; }),
     "111111111111111"},
    {"LibraryRootAtTheTop", offerOf([](auto& o) { o.isTopLevel = true, o.containsFolders = true; }), "101110101000010"},
    {"LibraryRootWithWatermarkRow",
     offerOf([](auto& o) { o.isTopLevel = true, o.containsFolders = true, o.withWatermarkRow = true; }),
     "101110101000001"},
    {"FoldersAndFilesSelected", offerOf([](auto& o) { o.isMulti = true, o.containsFolders = true; }), "000000001101110"},
    {"FilesSelectedWithWatermarkRow", offerOf([](auto& o) { o.isMulti = true, o.withWatermarkRow = true; }),
     "010000001101101"},
    {"FileInArchive", offerOf([](auto& o) { o.libraryType = 5, o.lockType = 2; }), "111111101000010"},
    {"GroupLibraryWithoutGroupInternalLinks", offerOf([](auto& o) { o.libraryType = 2, o.groupInnerLinkShare = false; }),
     "111011101111110"},
    {"PersonalLibraryWithoutUserLinks",
     offerOf([](auto& o) { o.userInnerLinkShare = false, o.userOutLinkShare = false; }), "111001101111110"},
    {"SharedLibraryIgnoresTheUserSwitches",
     offerOf([](auto& o) { o.libraryType = 4, o.userInnerLinkShare = false, o.userOutLinkShare = false; }),
     "111111101111110"},
    {"FavouritesScreen", offerOf([](auto& o) { o.favoritesScreen = true, o.lockType = 3; }), "111111111000110"},
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class PanelOfferTest : public testing::TestWithParam<OfferCase> {};

TEST_P(PanelOfferTest, RowsAreOfferedByTheirRules) {
  const OfferCase& c = GetParam();
  std::string got;
  for (std::int64_t index = 0; index < browser::kPanelRowCount; ++index)
    got += browser::isPanelRowOffered(index, c.offer) ? '1' : '0';
  EXPECT_EQ(got, c.offered);
  EXPECT_FALSE(browser::isPanelRowOffered(-1, c.offer));
  EXPECT_FALSE(browser::isPanelRowOffered(15, c.offer));
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelOfferTest, testing::ValuesIn(kOffers),
                         [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- selection

class BrowserSelectionTest : public testing::Test {
 protected:
  void SetUp() override {
    coordinator_ = cd::PersistentStoreCoordinator::initWithManagedObjectModel(ObjectModels::folderStructModel());
    ASSERT_TRUE(coordinator_->addPersistentStoreWithType_configuration_URL_options_error(
        cd::StoreType::SQLite, "", dir_.file("FolderStruct.sqlite"), {}));
    context = cd::ManagedObjectContext::create(cd::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(coordinator_);
  }
  std::shared_ptr<DocRelation> entry(const std::string& id, std::int64_t size) {
    auto e = corvane::test::entryRow(context, id);
    e->docDetail()->setDataSize(size);
    return e;
  }

  corvane::test::TempDir dir_;
  std::shared_ptr<cd::PersistentStoreCoordinator> coordinator_;
  std::shared_ptr<cd::ManagedObjectContext> context;
};

TEST_F(BrowserSelectionTest, TheScanTellsFilesAndFoldersApart) {
  auto folder = entry("f", -1), file = entry("a", 10), empty = entry("z", 0);
  auto kinds = browser::kindsOf({file, empty});
  EXPECT_TRUE(kinds.files);
  EXPECT_FALSE(kinds.folders);
  kinds = browser::kindsOf({nullptr, folder});
  EXPECT_FALSE(kinds.files) << "a missing entry is neither";
  EXPECT_TRUE(kinds.folders);
  kinds = browser::kindsOf({folder, file});
  EXPECT_TRUE(kinds.files && kinds.folders);
  kinds = browser::kindsOf({});
  EXPECT_FALSE(kinds.files || kinds.folders);
}

TEST_F(BrowserSelectionTest, SelectAllInTheGridTakesCollapsedGroupsToo) {
  FolderRows top;
  top.isTopLevel = true;
  top.groups = {{entry("a", -1), entry("b", -1)}, {}, {entry("c", -1)}};
  EXPECT_EQ(browser::allGridIndexPaths(top),
            (std::vector<ui::IndexPath>{{1, 0}, {1, 1}, {3, 0}}));
  FolderRows folder;
  folder.entries = {entry("x", 1), entry("y", 2), entry("z", -1)};
  EXPECT_EQ(browser::allGridIndexPaths(folder), (std::vector<ui::IndexPath>{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_TRUE(browser::allGridIndexPaths(FolderRows{}).empty());
}

TEST_F(BrowserSelectionTest, AnInsertedRowMovesTheRowsAtAndAfterIt) {
  std::vector<ui::IndexPath> selection{{0, 0}, {0, 2}, {0, 5}};
  browser::shiftSelectionForInsertedRow(selection, 2);
  EXPECT_EQ(selection, (std::vector<ui::IndexPath>{{0, 0}, {0, 3}, {0, 6}}));
  browser::shiftSelectionForInsertedRow(selection, 0);
  EXPECT_EQ(selection, (std::vector<ui::IndexPath>{{0, 1}, {0, 4}, {0, 7}}));
}

TEST_F(BrowserSelectionTest, AnUploadedEntryGoesToItsSortedPlaceOrTheEnd) {
  auto a = entry("a", 1), b = entry("b", 1), c = entry("c", 1), added = entry("n", 1);
  auto place = browser::insertionPlaceFor(added, {a, b, added, c}, 3);
  EXPECT_EQ(place.row, 2);
  EXPECT_FALSE(place.appended);
  place = browser::insertionPlaceFor(added, {a, b, c, added}, 3);
  EXPECT_TRUE(place.appended) << "after every shown entry";
  EXPECT_EQ(place.row, 3);
  place = browser::insertionPlaceFor(added, {a, b, c}, 3);
  EXPECT_TRUE(place.appended) << "not among the store's rows";
  // The store's own copy of the entry is found by its document id.
  auto copy = entry("n", 1);
  place = browser::insertionPlaceFor(added, {copy, a}, 1);
  EXPECT_EQ(place.row, 0);
  EXPECT_FALSE(place.appended);
  place = browser::insertionPlaceFor(added, {a, copy}, 1);
  EXPECT_TRUE(place.appended) << "its place lies beyond the shown rows";
}

}  // namespace

// A folder read anew holds no row of its old list while the store is asked,
// and takes the store's list itself, no copy of it; the top level keeps its
// groups until the store's come.
TEST_F(BrowserSelectionTest, AFolderReadAnewLetsItsOldRowsGoBeforeTheStoreIsAsked) {
  FolderRows folder;
  folder.entries = {entry("x", 1), entry("y", 2)};
  auto fresh = entry("z", 3);
  std::vector<ns::Dictionary> descriptors;
  long oldHeld = -1;
  const std::shared_ptr<DocRelation>* given = nullptr;
  folder.readLevel(
      [&] {
        oldHeld = static_cast<long>(folder.entries.size());
        TreeFetch::FolderContents contents;
        contents.lists = {{fresh}};
        given = contents.lists.front().data();
        return contents;
      },
      false, false, descriptors);
  EXPECT_EQ(oldHeld, 0);
  ASSERT_EQ(folder.entries.size(), 1u);
  EXPECT_EQ(folder.entries.front(), fresh);
  EXPECT_EQ(folder.entries.data(), given) << "the store's list is taken, not copied";

  FolderRows top;
  top.isTopLevel = true;
  top.groups = {{entry("a", -1)}};
  std::size_t groupsHeld = 0;
  top.readLevel(
      [&] {
        groupsHeld = top.groups.size();
        return TreeFetch::FolderContents{};
      },
      true, false, descriptors);
  EXPECT_EQ(groupsHeld, 1u);
  EXPECT_EQ(top.groups.size(), 1u) << "no lists from the store keep the groups";
}
