// Table views: rows stacked by their heights with only the rows in sight
// made (and reused), selection by the platform's rules, editing, swipe
// actions, scrolling to a row, and batch updates that keep the cells in step
// with the data source or fail loudly when the data source does not add up.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/ScreenFixtures.h"

namespace {

using namespace ui;
using Events = std::vector<std::string>;

// Gives "section.row", so the second row of the first section reads "0.1". The expected events
// below are written in this form.
std::string rowText(const IndexPath& p) { return std::to_string(p.section()) + "." + std::to_string(p.row()); }

// Rows of texts, with the delegate calls it hears written down.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  // The inner braces make one empty section, so a table shown before a test fills in its rows has
  // one section with no rows.
  std::vector<std::vector<std::string>> sections{{}};
  // May be shorter than the list of sections; a section past its end has no title.
  std::vector<std::optional<std::string>> headers;
  // Left empty, it hands the question to the delegate's default height, which the tests count as
  // 44 points.
  std::function<double(const IndexPath&)> height;
  std::vector<TableViewRowActionPtr> actions;
  // The one row whose selection is refused. While it is empty it equals no path, so no row is
  // refused.
  std::optional<IndexPath> blockSelect;
  // Counts cells built here, while the next counter counts requests for a cell. The gap between
  // the two is the reuse.
  int made = 0;
  int asked = 0;
  bool noCell = false;
  Events events;

  std::int64_t numberOfSectionsInTableView(TableView&) override { return static_cast<std::int64_t>(sections.size()); }
  std::int64_t tableView_numberOfRowsInSection(TableView&, std::int64_t s) override {
    return static_cast<std::int64_t>(sections[static_cast<std::size_t>(s)].size());
  }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    // Counted before the early return, so a request that gets no cell is counted as well.
    ++asked;
    if (noCell) return nullptr;
    // Null means no cell is waiting for reuse. The new cell below carries the same identifier,
    // which is what lets a later call find it again.
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
      ++made;
    }
    // Runs for new and reused cells alike; a reused one would otherwise keep the text of the row
    // it served before.
    cell->textLabel()->setText(text(p));
    return cell;
  }
  std::optional<std::string> tableView_titleForHeaderInSection(TableView&, std::int64_t s) override {
    return static_cast<std::size_t>(s) < headers.size() ? headers[static_cast<std::size_t>(s)] : std::nullopt;
  }
  void tableView_commitEditingStyle_forRowAtIndexPath(TableView& table, TableViewCellEditingStyle style,
                                                      const IndexPath& p) override {
    // Written down before the style is looked at, so a commit of another style leaves a trace even
    // though it changes no data.
    events.push_back("commit " + rowText(p));
    if (style != TableViewCellEditingStyle::Delete) return;
    auto& rows = sections[static_cast<std::size_t>(p.section())];
    // The data loses the row before the table is told. The table compares its row counts with the
    // data source during the update, so the other order would fail that check.
    rows.erase(rows.begin() + p.row());
    table.deleteRowsAtIndexPaths_withRowAnimation({p}, TableViewRowAnimation::Automatic);
  }
  double tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    // The qualified name runs the base class's version. An unqualified call would come back to
    // this override and never end.
    return height ? height(p) : TableViewDelegate::tableView_heightForRowAtIndexPath(table, p);
  }
  std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
    events.push_back("willSelect " + rowText(p));
    // Returning nothing refuses the selection. The event is already written down by then, so a
    // refused row shows a "willSelect" with no "didSelect" after it.
    if (blockSelect == p) return std::nullopt;
    return p;
  }
  std::optional<IndexPath> tableView_willDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
    events.push_back("willDeselect " + rowText(p));
    return p;
  }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { events.push_back("didSelect " + rowText(p)); }
  void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
    events.push_back("didDeselect " + rowText(p));
  }
  std::vector<TableViewRowActionPtr> tableView_editActionsForRowAtIndexPath(TableView&, const IndexPath&) override {
    // With an empty list the table falls back to its own "Delete" button, which ends in the commit
    // method above.
    return actions;
  }

  std::string text(const IndexPath& p) const {
    // There is no range check, so the path must name a row that exists in the data as it is now,
    // after any change a test has made.
    return sections[static_cast<std::size_t>(p.section())][static_cast<std::size_t>(p.row())];
  }
  // Counts from zero: numbered(3) gives "row 0", "row 1" and "row 2", and zero gives an empty
  // list.
  static std::vector<std::string> numbered(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("row " + std::to_string(i));
    return out;
  }
};

// Gives each test a 320 by 200 table on a shown window, with one Rows object as both data source
// and delegate. Tests change the data through that object and then compare it with what the table
// shows.
class TableViewTest : public testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_unique<uitest::ShownWindow>();
    host = screen->host;
    table = std::make_shared<TableView>(RectMake(0, 0, 320, 200));
    rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setDelegate(rows);
    host->view()->addSubview(table);
  }

  // The rows on screen and the text each cell shows.
  std::map<IndexPath, std::string> shown() {
    // Settling first lets pending layout finish, so the cells read below match the latest offset
    // and data.
    Automation::settle();
    std::map<IndexPath, std::string> out;
    // A visible cell must have an index path, as the result is dereferenced unchecked. The map
    // sorts by path, so its first and last entries are the first and last rows in sight.
    for (const auto& cell : table->visibleCells()) out[*table->indexPathForCell(*cell)] = cell->textLabel()->text();
    return out;
  }
  // Every cell shows what the data source says for its row, and the rows
  // on screen are the ones whose frames meet the visible area.
  void expectInStep() {
    auto s = shown();
    for (const auto& [p, t] : s) EXPECT_EQ(t, rows->text(p)) << "row " << rowText(p);
    // The bounds of a scrolling view start at its content offset, so they can be compared directly
    // with row frames, which are in content coordinates.
    Rect visible = table->bounds();
    for (std::int64_t sec = 0; sec < table->numberOfSections(); ++sec)
      for (std::int64_t r = 0; r < table->numberOfRowsInSection(sec); ++r) {
        IndexPath p(sec, r);
        // Checks both directions: a row in sight without a cell fails, and so does a cell whose
        // row is out of sight.
        EXPECT_EQ(s.count(p) != 0, table->rectForRowAtIndexPath(p).intersects(visible)) << "row " << rowText(p);
      }
  }

  std::unique_ptr<uitest::ShownWindow> screen;
  std::shared_ptr<ViewController> host;
  std::shared_ptr<TableView> table;
  std::shared_ptr<Rows> rows;
};

TEST_F(TableViewTest, RowsInSightFollowTheOffsetAndTheHeights) {
  rows->sections = {Rows::numbered(40)};
  // Rows alternate 30 and 50 points: row r starts at 40 r - 10 (r odd) or 40 r.
  rows->height = [](const IndexPath& p) { return p.row() % 2 ? 50.0 : 30.0; };
  struct Case {
    double offset;
    std::int64_t first, last;
  };
  // At offset 130 the visible area is 130 to 330. Row 3 covers 110 to 160 and row 8 starts at 320,
  // so rows 3 to 8 show. The step from 130 back to 85 tries scrolling up, and 1400 is the furthest
  // offset, 1600 - 200.
  for (const Case c : {Case{0, 0, 5}, Case{130, 3, 8}, Case{85, 2, 7}, Case{1400, 35, 39}}) {
    table->setContentOffset({0, c.offset});
    auto s = shown();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.begin()->first.row(), c.first) << "offset " << c.offset;
    EXPECT_EQ(s.rbegin()->first.row(), c.last) << "offset " << c.offset;
    expectInStep();
  }
  // Twenty rows of 30 and twenty of 50 make 1600 points.
  EXPECT_EQ(table->contentSize(), SizeMake(320, 1600));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), RectMake(0, 110, 320, 50));
  ASSERT_TRUE(table->cellForRowAtIndexPath({0, 36}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 36})->frame(), RectMake(0, 1440, 320, 30));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})) << "rows out of sight have no cell";
  // Cells that left sight came back for new rows instead of new ones.
  EXPECT_LE(rows->made, 9);
  // No more than six rows show at once, so a small stock of cells can serve the whole journey
  // while the data source is asked again for rows that come into sight.
  EXPECT_GT(rows->asked, rows->made);
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopOfTheirSection) {
  rows->sections = {Rows::numbered(10), Rows::numbered(10)};
  rows->headers = {"First", "Second"};
  Automation::settle();
  // One header of 28 points and ten rows of 44 come before it: 28 + 440 = 468.
  EXPECT_EQ(table->rectForHeaderInSection(1), RectMake(0, 468, 320, 28));
  table->setContentOffset({0, 100});
  Automation::settle();
  // The header's own place is at 0, but it follows the offset while its section still fills the
  // top of the table.
  EXPECT_EQ(table->headerViewForSection(0)->frame(), RectMake(0, 100, 320, 28));
  // The next section's header pushes it up as it arrives.
  table->setContentOffset({0, 450});
  Automation::settle();
  // The second header starts at 468, so the first must end there: 468 - 28 = 440. That is 10
  // points above the offset of 450, so part of it has already left sight.
  EXPECT_EQ(table->headerViewForSection(0)->frame(), RectMake(0, 440, 320, 28));
  EXPECT_EQ(table->headerViewForSection(1)->frame(), RectMake(0, 468, 320, 28));
  auto tree = Automation::viewTree(*table);
  EXPECT_NE(tree.find("\"Second\""), std::string::npos) << tree;
}

// The system's folder list: a search strip as the table's header view and a
// header view of its own height for each group.
class GroupRows : public Rows {
 public:
  double tableView_heightForHeaderInSection(TableView&, std::int64_t) override { return 37; }
  std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, std::int64_t s) override {
    auto v = std::make_shared<View>();
    // The tag is 500 plus the section, so a test can find one group's header by number without
    // keeping a pointer to it.
    v->setTag(500 + s);
    return v;
  }
};

TEST_F(TableViewTest, HeaderViewsAndTheTableHeaderTakeTheirPlaces) {
  // Takes the place of the fixture's Rows as both data source and delegate, so the header height
  // and header view come from the overrides above.
  auto groups = std::make_shared<GroupRows>();
  groups->sections = {{"a", "b"}, {"c"}};
  table->setDataSource(groups);
  table->setDelegate(groups);
  table->setTableHeaderView(std::make_shared<View>(RectMake(0, 0, 100, 44)));
  Automation::settle();
  // The table widens its header view from 100 to its own 320 points and keeps the height of 44,
  // which moves everything else down.
  EXPECT_EQ(table->tableHeaderView()->frame(), RectMake(0, 0, 320, 44));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), RectMake(0, 81, 320, 44));
  // From the top: table header 44, group header 37, two rows of 44 to reach 169, and the second
  // group header of 37 to reach 206. The last row ends at 250, which is the content height.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), RectMake(0, 206, 320, 44));
  EXPECT_EQ(table->contentSize(), SizeMake(320, 250));
  EXPECT_EQ(table->viewWithTag(501)->frame(), RectMake(0, 169, 320, 37));
  EXPECT_EQ(table->headerViewForSection(0)->tag(), 500);
  // A reload forgets the selection, as the platform's does.
  table->selectRowAtIndexPath_animated_scrollPosition(IndexPath(1, 0), false, TableViewScrollPosition::None);
  table->reloadData();
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
}

TEST_F(TableViewTest, UpdatesMoveCellsAndSelectionWithTheirRows) {
  rows->sections = {{"A", "B", "C", "D"}};
  Automation::settle();
  table->selectRowAtIndexPath_animated_scrollPosition(IndexPath(0, 3), false, TableViewScrollPosition::None);
  // Kept so that the same cell object, and not merely the same text, can be recognised after each
  // update.
  auto cellC = table->cellForRowAtIndexPath({0, 2});
  // All four rows fit in the 200 points, so deleting one brings no new row into sight and this
  // count should stay the same.
  int asked = rows->asked;

  rows->sections[0].erase(rows->sections[0].begin() + 1);  // B goes
  // A deleted path names the row's place before the update. The selection on D then moves from row
  // 3 to row 2.
  table->deleteRowsAtIndexPaths_withRowAnimation({{0, 1}}, TableViewRowAnimation::Fade);
  expectInStep();
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cellC) << "the surviving cell moved up with its row";
  EXPECT_EQ(cellC->frame(), RectMake(0, 44, 320, 44));
  EXPECT_EQ(rows->asked, asked) << "no surviving row was asked again";
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{IndexPath(0, 2)});
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  // A batch: insert at the top, reload the last; one more row in all.
  rows->sections[0].insert(rows->sections[0].begin(), "Z");
  // The data now reads Z, A, C, D, so index 3 is D in the new order.
  rows->sections[0][3] = "D2";
  // Within a batch, inserted paths use the new numbering and reloaded paths the old one. D is
  // therefore reloaded as row 2 and shows up as row 3, and the count goes from 3 to 4. The data
  // must already be in its final state when endUpdates runs.
  table->beginUpdates();
  table->insertRowsAtIndexPaths_withRowAnimation({{0, 0}}, TableViewRowAnimation::Top);
  table->reloadRowsAtIndexPaths_withRowAnimation({{0, 2}}, TableViewRowAnimation::None);
  table->endUpdates();
  expectInStep();
  EXPECT_EQ(shown(), (std::map<IndexPath, std::string>{{{0, 0}, "Z"}, {{0, 1}, "A"}, {{0, 2}, "C"}, {{0, 3}, "D2"}}));
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "a reloaded row loses its selection";

  // A new section in front moves every row down a section.
  rows->sections.insert(rows->sections.begin(), {"new"});
  table->insertSections_withRowAnimation({0}, TableViewRowAnimation::Fade);
  expectInStep();
  // C was row 2 of section 0. The new section in front changes only its section number, and its
  // cell is kept.
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 2}), cellC);
}

// What the data source says after an update must follow from the update;
// otherwise the table stops as the platform does instead of drawing stale
// rows.
TEST_F(TableViewTest, CountsThatDoNotAddUpFailLoudly) {
  // Each case changes the data, then tells the table something that does not fit, and names a part
  // of the message it expects.
  struct Case {
    const char* name;
    std::function<void(Rows&)> change;
    std::function<void(TableView&)> update;
    const char* says;
  };
  // Each case starts from one section of three rows. Deleting two while the data drops one leaves
  // 3 - 2 = 1 expected against 2 found. The empty braces in the calls stand for the zero value of
  // the animation, which plays no part here.
  const Case cases[] = {
      {"insert told, none added", [](Rows&) {}, [](TableView& t) { t.insertRowsAtIndexPaths_withRowAnimation({{0, 0}}, {}); },
       "invalid number of rows in section 0. The number of rows contained in an existing section after the update (3)"},
      {"added, nothing told", [](Rows& r) { r.sections[0].push_back("x"); },
       [](TableView& t) { t.reloadRowsAtIndexPaths_withRowAnimation({{0, 0}}, {}); },
       "after the update (4) must be equal to the number of rows contained in that section before the update (3)"},
      {"deleted twice over", [](Rows& r) { r.sections[0].pop_back(); },
       [](TableView& t) { t.deleteRowsAtIndexPaths_withRowAnimation({{0, 1}, {0, 2}}, {}); }, "(0 inserted, 2 deleted)"},
      {"delete past the end", [](Rows& r) { r.sections[0].pop_back(); },
       [](TableView& t) { t.deleteRowsAtIndexPaths_withRowAnimation({{0, 5}}, {}); },
       "attempt to delete row 5 from section 0 which only contains 3 rows before the update"},
      {"insert past the end", [](Rows& r) { r.sections[0].push_back("x"); },
       [](TableView& t) { t.insertRowsAtIndexPaths_withRowAnimation({{0, 7}}, {}); },
       "attempt to insert row 7 into section 0, but there are only 4 rows in section 0 after the update"},
      {"section not added", [](Rows&) {}, [](TableView& t) { t.insertSections_withRowAnimation({1}, {}); },
       "attempt to insert section 1 but there are only 1 section after the update"},
      {"section count off", [](Rows& r) { r.sections.push_back({}); },
       [](TableView& t) { t.reloadSections_withRowAnimation({0}, {}); }, "invalid number of sections"},
      {"delete and reload one row", [](Rows& r) { r.sections[0].pop_back(); },
       [](TableView& t) {
         // The batch brings both requests into the same check. The data really did lose one row,
         // so the counts agree and the clash over row 2 is what remains to be reported.
         t.beginUpdates();
         t.deleteRowsAtIndexPaths_withRowAnimation({{0, 2}}, {});
         t.reloadRowsAtIndexPaths_withRowAnimation({{0, 2}}, {});
         t.endUpdates();
       },
       "attempt to delete and reload the same index path"},
  };
  for (const auto& c : cases) {
    // The previous case left the data changed and its update broken off. Fresh data and a reload
    // give the table three known rows before this case alters anything.
    rows->sections = {{"a", "b", "c"}};
    table->reloadData();
    Automation::settle();
    c.change(*rows);
    try {
      c.update(*table);
      // Records the failure and goes on, so one case without an error does not hide the results of
      // the others.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const InternalInconsistencyException& e) {
      // Looks for a part of the message, so the wording around it may vary while the numbers that
      // explain the mistake must be there.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST_F(TableViewTest, MissingCellsAndIdentifiersFailLoudly) {
  rows->sections = {{"a"}};
  rows->noCell = true;
  // Laying out asks for the cell of the one row and gets null, which must stop the table rather
  // than leave a gap.
  EXPECT_THROW(table->layoutIfNeeded(), InternalInconsistencyException);
  // Asking with an index path demands a cell, so an unknown identifier throws here. The form
  // without a path, used in Rows, returns null instead.
  EXPECT_THROW(table->dequeueReusableCellWithIdentifier_forIndexPath("nobody", {0, 0}), InternalInconsistencyException);
  table->registerClass_forCellReuseIdentifier<TableViewCell>("known");
  auto cell = table->dequeueReusableCellWithIdentifier_forIndexPath("known", {0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "known");
  // The section has one row, so row 4 does not exist.
  EXPECT_THROW(table->scrollToRowAtIndexPath_atScrollPosition_animated({0, 4}, TableViewScrollPosition::Top, false),
               InternalInconsistencyException);
}

TEST_F(TableViewTest, SingleSelectionFollowsThePlatformOrder) {
  rows->sections = {{"A", "B", "C"}};
  ListAutomation::selectCellShowing("A");
  // Drops the events of the first selection, so the log below holds just the change from A to B.
  rows->events.clear();
  Automation::runCommand("select B");
  // The new row is asked about before the old one is let go. That order is what allows a refusal
  // to leave the old selection untouched, as the blocked row below shows.
  EXPECT_EQ(rows->events, (Events{"willSelect 0.1", "willDeselect 0.0", "didDeselect 0.0", "didSelect 0.1"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 1));
  // A tap on a view of the row reaches the row.
  rows->events.clear();
  rows->blockSelect = IndexPath(0, 2);
  Automation::tap(ViewQuery::text("C"));
  EXPECT_EQ(rows->events, Events{"willSelect 0.2"});
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 1));
  table->setAllowsSelection(false);
  rows->events.clear();
  Automation::runCommand("select A");
  // With selection off the delegate is not even asked, so there is no "willSelect" either.
  EXPECT_TRUE(rows->events.empty());
}

TEST_F(TableViewTest, MultipleSelectionWhileEditingShowsEditControls) {
  rows->sections = {{"A", "B", "C"}};
  table->setAllowsMultipleSelectionDuringEditing(true);
  // Selected before editing begins, so there is something for the change of mode to clear.
  table->selectRowAtIndexPath_animated_scrollPosition(IndexPath(0, 0), false, TableViewScrollPosition::None);
  table->setEditing_animated(true, true);
  Automation::settle();
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "editing starts with nothing chosen";
  std::vector<ViewPtr> controls;
  // The edit controls are found by their role among each cell's direct subviews. The list follows
  // the order of the visible cells, and the taps below rely on index 2 being row C.
  for (auto& cell : table->visibleCells())
    for (auto& v : cell->subviews())
      if (v->privateRole() == PrivateViewRole::TableViewCellEditControl) controls.push_back(v);
  ASSERT_EQ(controls.size(), 3u);
  // The row's content moves right by exactly the width of the control to make room for it.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().minX(), TableViewCell::kEditControlWidth);

  Automation::runCommand("select A");
  Automation::tap(controls[2]);  // the circle of row C
  // A tap on the circle selects the row just as a tap on the row does, and A stays selected beside
  // C.
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 0}, {0, 2}}));
  EXPECT_EQ(controls[2]->automationState(), Events{"checked"});
  Automation::runCommand("select A");  // a second tap takes it out again
  EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{IndexPath(0, 2)});
  EXPECT_EQ(rows->events.back(), "didDeselect 0.0");
  table->setEditing(false);
  Automation::settle();
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
  // Leaving the editing mode takes the control off the cell as well as clearing the selection.
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->editControl());
}

// The system's list cells find the edit control by its class and put their
// own selection images into it after the platform's layout.
class CircleCell : public TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  // One image of each kind is shared by all cells, so a test can tell which one a cell shows by
  // comparing it with these.
  static inline ImagePtr on = Image::imageWithColor(Color::redColor(), {22, 22});
  static inline ImagePtr off = Image::imageWithColor(Color::grayColor(), {22, 22});
  void layoutSubviews() override {
    // The base layout comes first so that the images set below are the last word. A cell without
    // an edit control passes through the loops unchanged.
    TableViewCell::layoutSubviews();
    for (auto& v : subviews())
      if (v->privateRole() == PrivateViewRole::TableViewCellEditControl)
        for (auto& inner : v->subviews())
          if (auto image = std::dynamic_pointer_cast<ImageView>(inner)) image->setImage(isSelected() ? on : off);
  }
};

TEST_F(TableViewTest, TheSystemSwapsTheEditControlImages) {
  rows->sections = {{"A", "B"}};
  // The factory shares ownership of this list, because the table that holds the factory stays in
  // the host's view after the test body has ended.
  auto cells = std::make_shared<std::vector<std::shared_ptr<CircleCell>>>();
  // With a factory registered under "cell", dequeuing returns a CircleCell and Rows does not need
  // to build a plain one.
  table->registerCellFactory_forCellReuseIdentifier(
      [cells](const std::string& id) {
        cells->push_back(std::make_shared<CircleCell>(TableViewCellStyle::Default, id));
        return cells->back();
      },
      "cell");
  table->setAllowsMultipleSelectionDuringEditing(true);
  table->setEditing(true);
  Automation::runCommand("select B");
  // Two rows, two cells: selecting B did not cause another cell to be made.
  ASSERT_EQ(cells->size(), 2u);
  // Works for rows on screen during editing; elsewhere the cell or its control would be null and
  // the chain would break.
  auto imageOf = [&](const IndexPath& p) { return table->cellForRowAtIndexPath(p)->editControl()->imageView()->image(); };
  EXPECT_EQ(imageOf({0, 1}), CircleCell::on);
  EXPECT_EQ(imageOf({0, 0}), CircleCell::off);
}

TEST_F(TableViewTest, SwipeDeleteCommitsThroughTheDataSource) {
  rows->sections = {{"A", "B", "C"}};
  Automation::runCommand("swiperow B");
  auto cell = table->cellForRowAtIndexPath({0, 1});
  EXPECT_TRUE(cell->showingDeleteConfirmation());
  EXPECT_LT(cell->contentView()->frame().minX(), 0) << "the content slid aside";
  Automation::tap(ViewQuery::text("Delete"));
  // The button's tap reaches the commit method of Rows, which removes B from the data and then
  // deletes the row from the table. The log shows this happened once.
  EXPECT_EQ(rows->events, Events{"commit 0.1"});
  expectInStep();
  EXPECT_EQ(shown(), (std::map<IndexPath, std::string>{{{0, 0}, "A"}, {{0, 1}, "C"}}));
  EXPECT_FALSE(table->swipedRow());
}

// A finger swiping a row to the left, wherever on the row it lands (its
// label, the cell itself), opens that row on the table's delete button, as
// the swiperow command does; a row that cannot be edited offers nothing and
// the swipe is refused, and a swipe the other way is no table's.
TEST_F(TableViewTest, ASwipeAimedAtARowOpensItsDeleteButton) {
  rows->sections = {{"A", "B", "C"}};
  Automation::settle();
  // The first round aims at the label inside the row and the second at the cell itself.
  for (const char* aimed : {"B", "cell"}) {
    SCOPED_TRACE(aimed);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    const ViewPtr target = std::string(aimed) == "cell" ? ViewPtr(cell) : Automation::find(ViewQuery::text(aimed));
    // The refused swipe comes first, so the left swipe after it also shows that the refusal left
    // nothing open.
    EXPECT_THROW(Automation::swipe(target, SwipeGestureRecognizerDirection::Right), AutomationError);
    Automation::swipe(target, SwipeGestureRecognizerDirection::Left);
    EXPECT_EQ(table->swipedRow(), IndexPath(0, 1));
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    // Closes the row again so the next round starts from the same state.
    table->closeSwipedRow();
  }
  Automation::runCommand("swipe B left");
  Automation::tap(ViewQuery::text("Delete"));
  EXPECT_EQ(rows->events, Events{"commit 0.1"});
  EXPECT_EQ(shown(), (std::map<IndexPath, std::string>{{{0, 0}, "A"}, {{0, 1}, "C"}}));

  // Turns editing on without animation. Together with the multiple selection set next, it puts the
  // table in the mode where rows are chosen instead of deleted.
  table->setEditing_animated(true, false);
  table->setAllowsMultipleSelectionDuringEditing(true);
  Automation::settle();
  EXPECT_THROW(Automation::runCommand("swipe C left"), AutomationError) << "a table selecting rows offers no delete";
  EXPECT_FALSE(table->swipedRow());
}

TEST_F(TableViewTest, SwipeActionsRunTheirHandlerAndATapCloses) {
  rows->sections = {{"A", "B"}};
  // Filled by the handlers through a reference, apart from the delegate's events, so the two
  // routes can be told apart.
  Events fired;
  rows->actions = {
      TableViewRowAction::rowActionWithStyle_title_handler(
          TableViewRowActionStyle::Normal, "重命名",
          [&](const TableViewRowActionPtr& a, const IndexPath& p) { fired.push_back(a->title() + " " + rowText(p)); }),
      TableViewRowAction::rowActionWithStyle_title_handler(
          TableViewRowActionStyle::Destructive, "删除",
          [&](const TableViewRowActionPtr& a, const IndexPath& p) { fired.push_back(a->title() + " " + rowText(p)); }),
  };
  // Returns the titles on offer in the order the delegate gave them, and presses the one named.
  EXPECT_EQ(ListAutomation::swipeRow(table, {0, 0}, "重命名"), (Events{"重命名", "删除"}));
  EXPECT_EQ(fired, Events{"重命名 0.0"});
  EXPECT_TRUE(rows->events.empty()) << "own actions do not commit";
  // Running an action does not close the row; it stays open until something else closes it.
  EXPECT_EQ(table->swipedRow(), IndexPath(0, 0));
  // The next tap closes the open row and selects nothing.
  Automation::runCommand("select B");
  EXPECT_FALSE(table->swipedRow());
  EXPECT_FALSE(table->indexPathForSelectedRow());
  // The row offers no action with this title, so the request fails instead of pressing another.
  EXPECT_THROW(ListAutomation::swipeRow(table, {0, 1}, "归档"), AutomationError);
}

TEST_F(TableViewTest, ScrollToRowPlacesItWhereAsked) {
  rows->sections = {Rows::numbered(30)};  // 44 points each, 1320 in all
  struct Case {
    std::int64_t row;
    TableViewScrollPosition position;
    double offset;
  };
  // Row 10 covers 440 to 484 in a view of 200. Middle gives 440 - (200 - 44) / 2 = 362 and Bottom
  // gives 484 - 200 = 284. Row 29 would need 1276 but stops at 1320 - 200 = 1120, and row 0 at the
  // bottom would need -156 but stops at 0. None scrolls just far enough: row 12 ends at 572, so
  // 372.
  const Case cases[] = {
      {10, TableViewScrollPosition::Top, 440},  {10, TableViewScrollPosition::Middle, 362},
      {10, TableViewScrollPosition::Bottom, 284}, {29, TableViewScrollPosition::Top, 1120},
      {0, TableViewScrollPosition::Bottom, 0},    {12, TableViewScrollPosition::None, 372},
  };
  for (const auto& c : cases) {
    // Each case starts from the top, which matters for None, as its result depends on where the
    // table was.
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath_atScrollPosition_animated({0, c.row}, c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset) << "row " << c.row;
    // Asked without settling first, so the scroll itself must have made the row's cell available.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, c.row})) << "row " << c.row << " is on screen";
  }
}

TEST_F(TableViewTest, StandardStylesPlaceTheirLabels) {
  auto value1 = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "v1");
  value1->setFrame(RectMake(0, 0, 320, 44));
  value1->textLabel()->setText("大小");
  value1->detailTextLabel()->setText("12 MB");
  value1->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  value1->layoutIfNeeded();
  // The disclosure indicator takes 33 of the 320 points, and the content gets the remaining 287.
  // The detail label then ends one margin before that edge.
  EXPECT_EQ(value1->contentView()->frame(), RectMake(0, 0, 287, 44));
  EXPECT_EQ(value1->detailTextLabel()->frame().maxX(), 287 - TableViewCell::kMargin);
  EXPECT_EQ(value1->textLabel()->frame().minX(), TableViewCell::kMargin);

  auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "s");
  subtitle->setFrame(RectMake(0, 0, 320, 60));
  subtitle->textLabel()->setText("文件名");
  subtitle->detailTextLabel()->setText("2024-05-01");
  subtitle->layoutIfNeeded();
  EXPECT_EQ(subtitle->detailTextLabel()->frame().minY(), subtitle->textLabel()->frame().maxY());
  // The space above the two labels equals the space below them to within a point, so the pair is
  // centred in the row's height.
  EXPECT_NEAR(subtitle->textLabel()->frame().minY() - 0, 60 - subtitle->detailTextLabel()->frame().maxY(), 1);

  auto plain = std::make_shared<TableViewCell>();
  EXPECT_FALSE(plain->detailTextLabel());
  EXPECT_FALSE(std::make_shared<TableViewCell>(TableViewCellStyle::Value2)->imageView());
}

}  // namespace
