// The browsers' action table: which action a chosen panel row starts for one
// entry and for a selection and whether the mode is left; which rows a panel
// offers; the selection's kinds, select all in the grid, the selection's
// shift and the place of an inserted entry.
#include <gtest/gtest.h>

#include <functional>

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

struct DispatchCase {
  std::int64_t index;
  EntryAction single;
  bool singleLeavesMode;
  EntryAction multi;
};

// The panel's rows for one file (no favourite, no watermark row) and for two
// entries, as the folder screen's action table gives them.
const DispatchCase kDispatchTable[] = {
    {0, EntryAction::OpenInOtherApp, false, EntryAction::None},
    {1, EntryAction::DownloadOne, false, EntryAction::DownloadSelection},
    {2, EntryAction::ShareLink, true, EntryAction::None},
    {3, EntryAction::InternalLink, true, EntryAction::None},
    {4, EntryAction::ExternalLink, true, EntryAction::None},
    {5, EntryAction::Comment, true, EntryAction::None},
    {6, EntryAction::AddFavorite, true, EntryAction::None},
    {7, EntryAction::Lock, true, EntryAction::None},
    {8, EntryAction::CopyOne, true, EntryAction::CopySelection},
    {9, EntryAction::MoveOne, true, EntryAction::MoveSelection},
    {10, EntryAction::Rename, true, EntryAction::None},
    {11, EntryAction::Delete, false, EntryAction::Delete},
    {12, EntryAction::Tags, false, EntryAction::Tags},
    {13, EntryAction::Properties, false, EntryAction::Properties},
    {14, EntryAction::Properties, false, EntryAction::Properties},
};

void PrintTo(const DispatchCase& c, std::ostream* os) { *os << "row " << c.index; }

class EntryDispatchTest : public testing::TestWithParam<DispatchCase> {};

TEST_P(EntryDispatchTest, OneEntryAndASelectionReachTheirHandlers) {
  const DispatchCase& c = GetParam();
  browser::ChosenRowFacts one;
  one.selectedCount = 1;
  const auto single = browser::dispatchedActionFor(c.index, one);
  EXPECT_EQ(single.action, c.single);
  EXPECT_EQ(single.leavesMultiSelectMode, c.singleLeavesMode);
  EXPECT_EQ(single.leavesModeThroughCallback, c.index == 0) << "only opening a file leaves through the callback";

  for (std::size_t count : {2u, 7u}) {
    browser::ChosenRowFacts several;
    several.selectedCount = count;
    several.entryIsFolder = true;  // read only for one entry
    const auto multi = browser::dispatchedActionFor(c.index, several);
    EXPECT_EQ(multi.action, c.multi) << count << " entries";
    EXPECT_FALSE(multi.leavesMultiSelectMode) << "a selection's flows leave the mode themselves";
    EXPECT_FALSE(multi.leavesModeThroughCallback);
  }
}

INSTANTIATE_TEST_SUITE_P(PanelRows, EntryDispatchTest, testing::ValuesIn(kDispatchTable),
                         [](const testing::TestParamInfo<DispatchCase>& info) {
                           return "Row" + std::to_string(info.param.index);
                         });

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

// ---------------------------------------------------------------- offered rows

struct OfferCase {
  const char* name;
  browser::PanelOffer offer;
  // One character per row 0 to 14: '1' offered.
  const char* offered;
};

browser::PanelOffer offerOf(std::function<void(browser::PanelOffer&)> change) {
  browser::PanelOffer o;
  change(o);
  return o;
}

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
