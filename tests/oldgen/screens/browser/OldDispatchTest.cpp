// The old browser's entry panel: opened from a row's option button with the
// row's entry and level, and each chosen item carried out for one entry, a
// multi-select mode selection of one, or a larger selection.
#include <string>
#include <vector>

#include "oldgen/screens/panels/fileFunctionView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/Window.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {

// The browser with every flow the panel starts noting its own name.
class DispatchRecordingBrowser : public yvCategoryTableViewController {
 public:
  using yvCategoryTableViewController::yvCategoryTableViewController;
  // Holds one string per started flow, in the order they started. The tests compare the whole
  // vector, so an extra flow fails them just as a missing one does.
  std::vector<std::string> calls;

  // The overrides never call the base, so choosing an item only leaves a note here and the flow
  // itself does not run. Flows that take an entry add its name: this one, for readme.txt, gives
  // "openFileWithThirdApp:readme.txt".
  void openFileWithThirdApp(const std::shared_ptr<DocRelation>& e) override { note("openFileWithThirdApp", e); }
  void loadSingleFile(const std::shared_ptr<DocRelation>& e) override { note("loadSingleFile", e); }
  void loadButtonItemTapped() override { note("loadButtonItemTapped"); }
  void copyInternalSharedLink(const std::shared_ptr<DocRelation>& e) override { note("copyInternalSharedLink", e); }
  // The button is dropped, so the expected strings say nothing about which button came with the
  // entry.
  void linkButtonTapped_button(const std::shared_ptr<DocRelation>& e, const std::shared_ptr<ui::Button>&) override {
    note("linkButtonTapped", e);
  }
  void copyFileAndFolderToDestination() override { note("copyFileAndFolderToDestination"); }
  void copyButtonItemTapped() override { note("copyButtonItemTapped"); }
  void moveFileAndFolderToDestination() override { note("moveFileAndFolderToDestination"); }
  void moveButtonItemTapped() override { note("moveButtonItemTapped"); }
  void renameButtonTapped(const std::shared_ptr<DocRelation>& e) override { note("renameButtonTapped", e); }
  // Notes whether an entry came rather than its name, because the panel's delete is expected to
  // arrive without one, as "deleteButtonTapped:none".
  void deleteButtonTapped(const std::shared_ptr<DocRelation>& e) override {
    note(e ? "deleteButtonTapped:entry" : "deleteButtonTapped:none");
  }
  void deleteButtonItemTapped() override { note("deleteButtonItemTapped"); }
  void clickFileComment() override { note("clickFileComment"); }

 private:
  // A null entry gives the bare name, and an entry without a document name gives the name and a
  // colon with nothing after it. An entry passed here must have a detail, since docDetail() is
  // dereferenced unchecked.
  void note(const std::string& name, const std::shared_ptr<DocRelation>& entry = nullptr) {
    calls.push_back(entry ? name + ":" + entry->docDetail()->docName().value_or("") : name);
  }
};

namespace {

// Puts a recording browser on top of the normally opened one, so that real taps and direct
// delegate calls can both be checked through the calls it notes.
class OldDispatchTest : public OldBrowserFixture {
 protected:
  // The recording browser of the level the named taps reach (in the list),
  // pushed in its place, in the grid when asked, and listed.
  std::shared_ptr<DispatchRecordingBrowser> recordingAt(const std::vector<std::string>& names, bool grid = false) {
    // The view mode lives in the user defaults and outlasts one call. A grid asked for by an
    // earlier call would otherwise still be in force while this one taps its way down the list.
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    auto shown = names.empty() ? openTopLevel() : openByTaps(names);
    if (names.empty()) waitForListing(shown);
    // Stored after the taps and before the recording screen is made, so the way down stays in the
    // list and the new screen starts with the grid mode in place.
    if (grid) ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(1), "viewMode");
    // Takes the document, root folder type and handle type of the screen the taps reached, so it
    // shows the same level.
    auto screen = std::make_shared<DispatchRecordingBrowser>(shown->doc(), shown->rootFolderType(), shown->handleType(),
                                                             std::nullopt);
    // The screen reached by taps stays on the stack beneath this one, and top() gives the
    // recording browser from here on.
    tab->pushViewController_animated(screen, false);
    ui::Automation::settle();
    waitForListing(screen);
    return screen;
  }
  // Null when the table has no cell for the path or the cell is of another type, so callers check
  // the result before using it.
  static std::shared_ptr<yvCategoryCell> rowAt(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                               const ui::IndexPath& path) {
    return std::dynamic_pointer_cast<yvCategoryCell>(screen->tableView()->cellForRowAtIndexPath(path));
  }
  // Takes the row first and the section second: row(0, 1) is the first row of section 1.
  static ui::IndexPath row(std::int64_t r, std::int64_t s = 0) { return ui::IndexPath::indexPathForRow_inSection(r, s); }
  // A person's tap on the row's option button, then on the panel's item.
  static void choose(const std::shared_ptr<yvCategoryTableViewController>& screen, const ui::IndexPath& path,
                     std::int64_t index) {
    auto cell = rowAt(screen, path);
    // A fatal assertion leaves only this helper. The calling test goes on and then fails on its
    // own expectations.
    ASSERT_TRUE(cell);
    ui::Automation::tap(cell->moreButton());
    ASSERT_TRUE(fileFunctionView::shareManger()->isShown());
    fileFunctionView::shareManger()->selectItemAtIndex(index);
    ui::Automation::finishAnimations();
  }
};

// Opens the panel from a file, from a folder below the root and from a library at the root, and
// compares what the browser handed over each time. The panel is shared, so each part closes it
// before the next one opens it.
TEST_F(OldDispatchTest, TheOptionButtonOpensThePanelForItsRowAndTheClosingCallOpensNothing) {
  auto panel = fileFunctionView::shareManger();
  auto documents = recordingAt({"Alice", "Documents"});
  auto cell = rowAt(documents, row(1));
  ASSERT_TRUE(cell);

  // A button not in its selected state opens nothing.
  cell->moreButton()->setSelected(false);
  // Called directly, with the selected state cleared by hand just before. This is the state in
  // which closing the panel leaves the button, so the check here is what keeps the closing call
  // from opening the panel again.
  documents->didSelectedBtnToDoSomethingWithBtn_withCell(cell->moreButton(), *cell);
  EXPECT_FALSE(panel->isShown());

  ui::Automation::tap(cell->moreButton());
  ASSERT_TRUE(panel->isShown());
  ASSERT_TRUE(panel->opening());
  const auto& opened = *panel->opening();
  // The row number is the index into the entries below the root, so row 1 must hand over
  // entries[1].
  EXPECT_EQ(opened.relation, documents->fetchedResultsArray().entries[1]);
  EXPECT_EQ(opened.superview, ui::Application::sharedApplication().keyWindow());
  EXPECT_EQ(opened.button, cell->moreButton());
  EXPECT_EQ(opened.tableCell, cell);
  EXPECT_FALSE(opened.collectionCell);
  EXPECT_FALSE(opened.isRoot);
  EXPECT_EQ(opened.rootFolderType, documents->rootFolderType());
  EXPECT_FALSE(opened.isSearch);
  EXPECT_FALSE(opened.isMutiSelected);
  EXPECT_FALSE(opened.isContainFolders) << "a file";
  // Counts what the panel acts on, not what the folder lists: the folder holds two files, but the
  // panel was opened for one.
  EXPECT_EQ(opened.documentsCount, 1u);
  // The cast gives the address of the delegate base inside the browser, which need not equal the
  // browser's own address.
  EXPECT_EQ(panel->delegate().get(), static_cast<fileFunctionViewDelegate*>(documents.get()));
  // The tap also records the row, and the chosen item later finds its entry through this index.
  EXPECT_EQ(documents->singleSelectIndex(), row(1));

  // Closing deselects the button and calls back once more: nothing reopens.
  panel->removeFunctionView();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(panel->isShown());
  EXPECT_FALSE(cell->moreButton()->isSelected());
  EXPECT_FALSE(panel->delegate());
  // Opening and closing the panel without choosing an item starts no flow.
  EXPECT_TRUE(documents->calls.empty());

  // A folder below the root: it contains folders.
  auto alice = recordingAt({"Alice"});
  auto folderRow = rowAt(alice, row(0));
  ASSERT_TRUE(folderRow);
  ui::Automation::tap(folderRow->moreButton());
  ASSERT_TRUE(panel->isShown());
  EXPECT_TRUE(panel->opening()->isContainFolders);
  EXPECT_FALSE(panel->opening()->isRoot);
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  // A library at the root: its own kind, always with folders.
  auto roots = recordingAt({});
  ASSERT_TRUE(roots->isTopMostFloor());
  std::int64_t section = 0;
  // A group can show no rows, so the first section that has one is looked for. If section 0 has
  // none and section 1 has two, the loop stops at 1; the assertion after it catches the case where
  // no section has a row.
  while (section < roots->tableView()->numberOfSections() && roots->tableView()->numberOfRowsInSection(section) == 0)
    ++section;
  ASSERT_LT(section, roots->tableView()->numberOfSections());
  auto library = rowAt(roots, row(0, section));
  ASSERT_TRUE(library);
  ui::Automation::tap(library->moreButton());
  ASSERT_TRUE(panel->isShown());
  const auto& root = *panel->opening();
  EXPECT_TRUE(root.isRoot);
  EXPECT_TRUE(root.isContainFolders);
  // For a library the expected type comes from the entry's own root folder detail, not from the
  // screen as it did for the file above. It is optional, so it is checked before it is read.
  const auto kind = root.relation->docDetail()->rootFolderDetail()->docType();
  ASSERT_TRUE(kind);
  EXPECT_EQ(root.rootFolderType, *kind);
  panel->removeFunctionView();
  ui::Automation::finishAnimations();
}

// The panel's nine items and one past them, for a file, a folder, a
// multi-select mode selection of one and of three, and nothing selected.
TEST_F(OldDispatchTest, EachItemStartsItsFlowForOneEntryASelectionOfOneAndMany) {
  auto documents = recordingAt({"Alice", "Documents"});
  // The expected names below rest on this order: row 0 is plan.docx and row 1 is readme.txt.
  ASSERT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  // The position in the list is the panel's item number. Items 4 and 5 show no file name because
  // those flows take no entry, and the empty string at 9 stands for no call.
  const std::vector<std::string> oneFile = {"openFileWithThirdApp:readme.txt",
                                            "loadSingleFile:readme.txt",
                                            "copyInternalSharedLink:readme.txt",
                                            "linkButtonTapped:readme.txt",
                                            "copyFileAndFolderToDestination",
                                            "moveFileAndFolderToDestination",
                                            "renameButtonTapped:readme.txt",
                                            "deleteButtonTapped:none",
                                            "clickFileComment",
                                            ""};
  for (std::int64_t index = 0; index < 10; ++index) {
    SCOPED_TRACE(index);
    documents->calls.clear();
    // Mode and flag are set anew in each round, since the item chosen before may have changed
    // them. The flag starts as true so that its clearing can be seen.
    documents->setIsMultiSelectMode(false);
    store->setIsNotFileType(true);
    choose(documents, row(1), index);
    const std::vector<std::string> expected =
        oneFile[index].empty() ? std::vector<std::string>{} : std::vector<std::string>{oneFile[index]};
    EXPECT_EQ(documents->calls, expected);
    // Index 9 is past the last item; what becomes of the flag then is left unchecked.
    if (index < 9) {
      EXPECT_FALSE(store->isNotFileType()) << "cleared for one entry";
    }
  }

  // A selection of one: the same flows, but copy and move go as a batch
  // keeping the entry selected; every other item leaves the mode.
  const std::vector<std::string> ofOne = {"openFileWithThirdApp:plan.docx",
                                          "loadSingleFile:plan.docx",
                                          "copyInternalSharedLink:plan.docx",
                                          "linkButtonTapped:plan.docx",
                                          "copyButtonItemTapped",
                                          "moveButtonItemTapped",
                                          "renameButtonTapped:plan.docx",
                                          "deleteButtonTapped:none",
                                          "clickFileComment",
                                          ""};
  for (std::int64_t index = 0; index < 10; ++index) {
    SCOPED_TRACE(index);
    documents->calls.clear();
    documents->setIsMultiSelectMode(true);
    documents->setSelectedIndexPath({row(0)});
    // The first argument is the panel's item number, not an index path. The call skips the panel
    // and passes no button, so the entry has to come from the selection.
    documents->didSelectedAtIndexPath_withBtn(index, nullptr);
    const std::vector<std::string> expected =
        ofOne[index].empty() ? std::vector<std::string>{} : std::vector<std::string>{ofOne[index]};
    EXPECT_EQ(documents->calls, expected);
    // The index is moved to the selected entry for all ten numbers, including 9, which starts no
    // flow.
    EXPECT_EQ(documents->singleSelectIndex(), row(0));
    const bool copyOrMove = index == 4 || index == 5;
    const bool acted = index < 9;
    // Item 3 leaves the mode, items 4 and 5 keep it, and index 9 keeps it too because nothing
    // acted.
    EXPECT_EQ(documents->isMultiSelectMode(), copyOrMove || !acted);
    // This does not simply follow the mode: index 9 stays in the mode, yet its selection is
    // expected to be empty. Only copy and move keep row 0 selected.
    EXPECT_EQ(documents->selectedIndexPath(), copyOrMove ? std::vector<ui::IndexPath>{row(0)} : std::vector<ui::IndexPath>{});
  }

  // Two selected: only the right-hand column acts, and the mode stays.
  const std::vector<std::string> ofMany = {"", "loadButtonItemTapped", "", "", "copyButtonItemTapped",
                                           "moveButtonItemTapped", "", "deleteButtonItemTapped", "", ""};
  const std::vector<ui::IndexPath> two = {row(0), row(1)};
  for (std::int64_t index = 0; index < 10; ++index) {
    SCOPED_TRACE(index);
    documents->calls.clear();
    documents->setIsMultiSelectMode(true);
    documents->setSelectedIndexPath(two);
    documents->didSelectedAtIndexPath_withBtn(index, nullptr);
    // Items 1, 4, 5 and 7 act on several entries, through flows that take no entry as argument;
    // the other numbers must leave calls empty.
    const std::vector<std::string> expected =
        ofMany[index].empty() ? std::vector<std::string>{} : std::vector<std::string>{ofMany[index]};
    EXPECT_EQ(documents->calls, expected);
    EXPECT_TRUE(documents->isMultiSelectMode());
    EXPECT_EQ(documents->selectedIndexPath(), two);

    // Nothing selected: nothing at all.
    documents->calls.clear();
    // The mode is still on from the check above, so this is an empty selection inside the mode,
    // not a single entry outside it.
    documents->setSelectedIndexPath({});
    documents->didSelectedAtIndexPath_withBtn(index, nullptr);
    EXPECT_TRUE(documents->calls.empty());
  }
}

TEST_F(OldDispatchTest, OpenOnAFolderOpensItLikeATapOnItsRow) {
  auto alice = recordingAt({"Alice"});
  const auto folder = alice->fetchedResultsArray().entries.at(0);
  // A folder is told by a negative size, and a missing size counts as one here because it is read
  // as -1.
  ASSERT_LT(folder->docDetail()->dataSize().value_or(-1), 0);
  // For a file, item 0 starts openFileWithThirdApp. For a folder it must take the browser's own
  // way in, which the recording class does not override, so a real screen is pushed.
  choose(alice, row(0), 0);
  EXPECT_TRUE(alice->calls.empty()) << "not offered to other apps";
  auto pushed = top();
  ASSERT_NE(pushed, alice);
  // The new level must hang on the very entry that was chosen, compared by pointer.
  EXPECT_EQ(pushed->parentDoc(), folder);
}

// Grid index paths: the root level's groups sit one section down; section
// 0 and anything past the end hold no entry.
TEST_F(OldDispatchTest, GridLookupsFollowTheGridsSections) {
  auto list = recordingAt({});
  const auto& listGroups = list->fetchedResultsArray().groups;
  ASSERT_FALSE(listGroups.empty());
  ASSERT_FALSE(listGroups[0].empty());
  // In the list, group 0 is section 0; this is the baseline for the shifted grid lookup below.
  EXPECT_EQ(list->getDocRelationFromFetchedResultsArray(row(0, 0)), listGroups[0][0]) << "the list";

  auto roots = recordingAt({}, true);
  // Makes sure the grid is really in force, since in the list the lookups below would follow other
  // sections.
  ASSERT_NE(roots->currentViewMode(), 0);
  const auto& groups = roots->fetchedResultsArray().groups;
  ASSERT_FALSE(groups.empty());
  ASSERT_FALSE(groups[0].empty());
  EXPECT_FALSE(roots->getDocRelationFromFetchedResultsArray(row(0, 0)));
  // Grid section s stands for group s - 1 at the root, so section 1 gives group 0.
  EXPECT_EQ(roots->getDocRelationFromFetchedResultsArray(row(0, 1)), groups[0][0]);
  // The row equals the group's size, which is the first one past its end.
  EXPECT_FALSE(roots->getDocRelationFromFetchedResultsArray(row(static_cast<std::int64_t>(groups[0].size()), 1)));
  // With three groups the sections 1 to 3 hold entries, and groups.size() + 1 = 4 is the first one
  // past them.
  EXPECT_FALSE(roots->getDocRelationFromFetchedResultsArray(row(0, static_cast<std::int64_t>(groups.size()) + 1)));

  auto documents = recordingAt({"Alice", "Documents"}, true);
  ASSERT_NE(documents->currentViewMode(), 0);
  // Below the root there is no shift: section 0 holds the entries, and section 1 or row 2 of the
  // two files finds none.
  EXPECT_EQ(documents->getDocRelationFromFetchedResultsArray(row(1, 0)), documents->fetchedResultsArray().entries[1]);
  EXPECT_FALSE(documents->getDocRelationFromFetchedResultsArray(row(0, 1)));
  EXPECT_FALSE(documents->getDocRelationFromFetchedResultsArray(row(2, 0)));
}

}  // namespace
}  // namespace oldbrowsertest
