// The two running lists' shared screen: the bar, the table and the clear
// button by device, multi-select with the list's own selection, select all
// or none, and leaving the screen.
#include <gtest/gtest.h>

#include "PXDController/PXD_TransferModule/PXDRunningListController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"
#include "tests/PXDController/runninglists/RunningListFixture.h"

namespace runningtest {
namespace {

// Chooses which of the two lists a case shows; the tests branch on it for wording, data and
// selection.
enum class Kind { Uploads, Downloads };

// A test case is a pair of device and list, since the layout depends on the device and the
// contents on the list.
struct LayoutCase {
  Device device;
  Kind kind;
};
// Builds names such as "PadUploads". GoogleTest needs them unique and made of letters, digits or
// underscores, so the two parts are simply joined.
std::string layoutCaseName(const testing::TestParamInfo<LayoutCase>& info) {
  return std::string(info.param.device == Device::Pad ? "Pad" : "Phone") +
         (info.param.kind == Kind::Uploads ? "Uploads" : "Downloads");
}

// SetUp gives either list three waiting records and opens its screen. Both kinds are then handled
// through the common controller and the common record type, so one test body serves both.
class RunningListLayoutTest : public RunningListFixture, public testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    RunningListFixture::SetUp();
    useDevice(GetParam().device);
    const double oldest = 100;
    if (GetParam().kind == Kind::Uploads) {
      std::vector<std::shared_ptr<DocUpload>> rows;
      for (int i = 0; i < 3; ++i) rows.push_back(uploadRecord("u" + std::to_string(i) + ".txt", 0, oldest - i));
      listUploads(rows);
      // records_ keeps the order of the rows, so records_[i] is the record of row i. The selection
      // tests depend on this.
      for (const auto& r : rows) records_.push_back(r);
      screen_ = showUploads();
    } else {
      std::vector<std::shared_ptr<DocDownload>> rows;
      for (int i = 0; i < 3; ++i)
        rows.push_back(download("gns://A/d" + std::to_string(i), "d" + std::to_string(i) + ".txt", 0));
      listDownloads(rows);
      for (const auto& r : rows) records_.push_back(r);
      screen_ = showDownloads();
    }
  }
  // The list's own selection, records only.
  std::vector<std::shared_ptr<cd::ManagedObject>> selection() {
    std::vector<std::shared_ptr<cd::ManagedObject>> out;
    if (GetParam().kind == Kind::Uploads) {
      // The upload selection is reached through a pointer that can be null, which counts as empty;
      // the download selection is used directly.
      if (uploads_->selectedUploadIndexPath())
        for (const auto& item : *uploads_->selectedUploadIndexPath())
          if (auto* r = std::get_if<std::shared_ptr<DocUpload>>(&item)) out.push_back(*r);
    } else {
      for (const auto& item : downloads_->selectedDownloadIndexPath())
        if (auto* r = std::get_if<std::shared_ptr<DocDownload>>(&item)) out.push_back(*r);
    }
    return out;
  }
  // Counts entries of whatever kind, so a check for 0 also notices leftovers that selection()
  // would skip.
  std::size_t selectionSize() {
    if (GetParam().kind == Kind::Uploads)
      return uploads_->selectedUploadIndexPath() ? uploads_->selectedUploadIndexPath()->size() : 0;
    return downloads_->selectedDownloadIndexPath().size();
  }
  // at(0) throws if the bar has no left item, which fails the test instead of reading past the
  // end.
  std::string leftTitle() { return titlesOf(screen_->navigationBar()->leftBarButtonItems()).at(0); }

  std::shared_ptr<PXDRunningListController> screen_;
  std::vector<std::shared_ptr<cd::ManagedObject>> records_;
};

TEST_P(RunningListLayoutTest, BarTableAndClearButtonByDevice) {
  const bool pad = GetParam().device == Device::Pad;
  const double S = ui::Application::sharedApplication().statusBarFrame().height();
  const double H = ui::Screen::mainScreen().bounds().height();
  const double W = ui::Screen::mainScreen().bounds().width();
  // A status bar taller than 20 points goes with an 83-point tab bar, otherwise 49. With S = 20
  // and H = 667 the table is 603 high, and 554 in multi-select.
  const double tabBar = S > 20 ? 83 : 49;

  EXPECT_EQ(screen_->navigationBar()->frame().width(), pad ? 321 : W);
  const ui::Rect table = screen_->tableView()->frame();
  EXPECT_EQ(table.minY(), S + 44);
  EXPECT_EQ(table.width(), pad ? 321 : screen_->view()->frame().width());
  EXPECT_EQ(table.height(), H - S - 44);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(
      GetParam().kind == Kind::Uploads ? "正在上传" : "正在下载")));
  EXPECT_EQ(screen_->navigationBar()->leftBarButtonItems(),
            std::vector<std::shared_ptr<ui::View>>{screen_->backButton()});
  EXPECT_EQ(screen_->navigationBar()->rightBarButtonItems(),
            std::vector<std::shared_ptr<ui::View>>{screen_->selectMenuButton()});
  EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 3);
  // Outside multi-select the clear button is not merely hidden: it is not in the view tree.
  EXPECT_FALSE(screen_->deleteButton()->superview());

  ui::Automation::tap(screen_->selectMenuButton());
  EXPECT_TRUE(screen_->isMultiSelectMode());
  EXPECT_TRUE(screen_->tableView()->isEditing());
  ASSERT_EQ(screen_->deleteButton()->superview().get(), screen_->view().get());
  const ui::Rect clear = screen_->deleteButton()->frame();
  // The button has a margin of 5 on both sides: on the pad 5 + 311 leaves 5 of 321, on the phone
  // the width is W - 10. It starts 3 points below the top of the tab bar area, at 621 for H = 667
  // and a 49-point bar.
  EXPECT_EQ(clear, ui::RectMake(5, H - tabBar + 3, pad ? 311 : W - 10, 43));
  EXPECT_FALSE(screen_->deleteButton()->isEnabled());
  EXPECT_EQ(screen_->deleteButton()->titleForState(ui::ControlState::Normal), "清除");
  // The table gives up the tab bar's height so that its last rows are not covered by the clear
  // button.
  EXPECT_EQ(screen_->tableView()->frame().height(), H - S - 44 - tabBar);
  EXPECT_EQ(leftTitle(), "全选");
  EXPECT_EQ(titlesOf(screen_->navigationBar()->rightBarButtonItems()), std::vector<std::string>{"取消"});

  // Cancelling has to undo each change: editing off, button removed, table at full height and the
  // back button in place again.
  ui::Automation::tap(screen_->listCancelButton());
  EXPECT_FALSE(screen_->isMultiSelectMode());
  EXPECT_FALSE(screen_->tableView()->isEditing());
  EXPECT_FALSE(screen_->deleteButton()->superview());
  EXPECT_EQ(screen_->tableView()->frame().height(), H - S - 44);
  EXPECT_EQ(screen_->navigationBar()->leftBarButtonItems(),
            std::vector<std::shared_ptr<ui::View>>{screen_->backButton()});
}

// Follows one selection through single picks, select all, deselecting, select none and a shrinking
// list. After the steps, the list's selection is compared with the left button's title, and mostly
// with the clear button's count as well.
TEST_P(RunningListLayoutTest, SelectionIsTheListsOwnAndFollowsTheRows) {
  ui::Automation::tap(screen_->selectMenuButton());
  auto table = screen_->tableView();

  ui::ListAutomation::selectRow(table, {0, 1});
  EXPECT_EQ(selection(), std::vector<std::shared_ptr<cd::ManagedObject>>{records_[1]});
  EXPECT_EQ(leftTitle(), "全选");
  EXPECT_TRUE(screen_->deleteButton()->isEnabled());
  EXPECT_EQ(screen_->deleteButton()->titleForState(ui::ControlState::Normal), "清除(1)");

  ui::Automation::tap(screen_->selectAllButton());
  // The comparison includes order: although row 1 was picked first, select all must give the
  // records in row order.
  EXPECT_EQ(selection(), records_);
  EXPECT_EQ(leftTitle(), "全不选");
  EXPECT_EQ(screen_->deleteButton()->titleForState(ui::ControlState::Normal), "清除(3)");
  // The rows drawn again show the selection.
  EXPECT_EQ(table->indexPathsForSelectedRows().size(), 3u);

  // Deselecting one turns the left button back.
  ui::ListAutomation::selectRow(table, {0, 0});
  // Selecting a row that is already selected toggles it off, so records 1 and 2 remain out of
  // three and the title returns to select all.
  EXPECT_EQ(selection(), (std::vector<std::shared_ptr<cd::ManagedObject>>{records_[1], records_[2]}));
  EXPECT_EQ(leftTitle(), "全选");
  EXPECT_EQ(screen_->deleteButton()->titleForState(ui::ControlState::Normal), "清除(2)");

  ui::Automation::tap(screen_->selectAllButton());
  ui::Automation::tap(screen_->selectAllNoButton());
  // Select all first completes the partial selection, then select none has to remove all of it,
  // including entries that are not records.
  EXPECT_EQ(selectionSize(), 0u);
  EXPECT_EQ(leftTitle(), "全选");
  EXPECT_FALSE(screen_->deleteButton()->isEnabled());

  // A record gone from the list leaves the selection at the next check.
  ui::Automation::tap(screen_->selectAllButton());
  // The backing list is shortened behind the screen's back, so the selection still holds three
  // records until the refresh compares it with the list.
  if (GetParam().kind == Kind::Uploads)
    uploads_->uploadArr()[0]->pop_back();
  else
    downloads_->loadArr()->pop_back();
  screen_->refreshDataView();
  EXPECT_EQ(selection(), (std::vector<std::shared_ptr<cd::ManagedObject>>{records_[0], records_[1]}));
  // Two of two remaining records are selected, which again counts as all selected.
  EXPECT_EQ(leftTitle(), "全不选");

  // Entering and leaving empty the selection.
  ui::Automation::tap(screen_->listCancelButton());
  EXPECT_EQ(selectionSize(), 0u);
}

// Takes the screen from rows to empty and back, checking that the placeholder, header height and
// bar titles follow each refresh.
TEST_P(RunningListLayoutTest, AnEmptyListShowsItsPlaceholderAndSelectAllIsNone) {
  if (GetParam().kind == Kind::Uploads)
    listUploads({});
  else
    listDownloads({});
  screen_->refreshDataView();
  const bool uploads = GetParam().kind == Kind::Uploads;
  auto placeholder = ui::Automation::findOrNull(ui::ViewQuery::text(uploads ? "暂无正在上传的内容" : "暂无正在下载的内容"));
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(ui::Automation::isShown(*placeholder));
  EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 0);
  // An empty list has no header, so its height is 0; with rows it is 30, as checked at the end.
  EXPECT_EQ(screen_->tableView_heightForHeaderInSection(*screen_->tableView(), 0), 0);

  ui::Automation::tap(screen_->selectMenuButton());
  // The next refresh checks the bar: nothing to select is all selected.
  screen_->refreshDataView();
  EXPECT_EQ(leftTitle(), "全不选");
  EXPECT_EQ(screen_->deleteButton()->titleForState(ui::ControlState::Normal), "清除");
  // Although the left button treats 0 of 0 as all selected, the clear button depends on the number
  // selected and stays disabled.
  EXPECT_FALSE(screen_->deleteButton()->isEnabled());

  // Rows again: the placeholder goes.
  ui::Automation::tap(screen_->listCancelButton());
  if (uploads)
    listUploads({uploadRecord("again.txt", 0)});
  else
    listDownloads({download("gns://A/again", "again.txt", 0)});
  screen_->refreshDataView();
  // The test's pointer keeps the placeholder alive, so it may have been removed from its parent or
  // just hidden. Both are accepted.
  EXPECT_FALSE(placeholder->superview() && ui::Automation::isShown(*placeholder));
  EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(screen_->tableView_heightForHeaderInSection(*screen_->tableView(), 0), 30);
}

TEST_P(RunningListLayoutTest, LeavingClearsTheListsRunningScreen) {
  const bool uploads = GetParam().kind == Kind::Uploads;
  // Confirms that the list knew its running screen beforehand; otherwise the null checks after
  // leaving would prove nothing.
  ASSERT_TRUE(uploads ? static_cast<bool>(uploads_->uploadingController())
                      : static_cast<bool>(downloads_->downloadingController()));
  ui::Automation::tap(screen_->backButton());
  // The pop is animated, so it has to finish before the top controller and the cleared references
  // are read.
  ui::Automation::finishAnimations();
  EXPECT_EQ(nav_->topViewController(), root_);
  EXPECT_FALSE(uploads_->uploadingController());
  EXPECT_FALSE(downloads_->downloadingController());
}

TEST_P(RunningListLayoutTest, TheHeaderIsTheListsAndItsButtonPausesAll) {
  const bool uploads = GetParam().kind == Kind::Uploads;
  auto header = screen_->tableView_viewForHeaderInSection(*screen_->tableView(), 0);
  ASSERT_TRUE(header);
  EXPECT_EQ(screen_->tableView_heightForHeaderInSection(*screen_->tableView(), 0), 30);
  bool titled = false;
  // The title label is searched for among the header's direct subviews, so the check does not
  // depend on their order. The count in the title is the three rows from SetUp.
  for (const auto& v : header->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v))
      titled = titled || label->text() == (uploads ? "正在上传(3)" : "正在下载(3)");
  EXPECT_TRUE(titled);

  // Pause-all through this screen reaches the list below.
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // A fresh button stands in for the header's own, because the handler works on the button it is
  // given and marks it selected.
  screen_->allHandle(button);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(button->isSelected());
  // The status is read by key because the common record type covers uploads and downloads alike; 2
  // is the paused state.
  for (const auto& record : records_) EXPECT_EQ(record->valueForKey("status").integerValue(), 2);
}

// With the clearing flag set, the upload screen must skip the refresh and keep its three old rows
// although the list is empty. The download screen refreshes anyway, shows no rows and brings up
// its placeholder.
TEST_P(RunningListLayoutTest, ARefreshWhileTheCacheIsClearedRunsOnlyForDownloads) {
  const bool uploads = GetParam().kind == Kind::Uploads;
  store_->setIsClearCacheFlag(true);
  if (uploads)
    listUploads({});
  else
    listDownloads({});
  screen_->refreshDataView();
  store_->setIsClearCacheFlag(false);
  EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), uploads ? 3 : 0);
  auto placeholder = ui::Automation::findOrNull(ui::ViewQuery::text(uploads ? "暂无正在上传的内容" : "暂无正在下载的内容"));
  EXPECT_EQ(static_cast<bool>(placeholder), !uploads);
}

// The clear button works through the hub, so the hub is first put on the same list. The hub is not
// in multi-select itself, and the deletion must end that mode on this screen without switching it
// on there.
TEST_P(RunningListLayoutTest, TheHubClearsTheSelectionAndEndsOnlyThisScreensMultiSelect) {
  const bool uploads = GetParam().kind == Kind::Uploads;
  // The hub shows the list this screen came from.
  if (uploads)
    hub_->clickUploadBtn();
  else
    hub_->clickDownloadBtn();
  ns::RunLoop::main().drain();
  ASSERT_FALSE(hub_->isMultiSelectMode());
  screen_->refreshDataView();
  ASSERT_EQ(screen_->tableView()->numberOfRowsInSection(0), 3);

  ui::Automation::tap(screen_->selectMenuButton());
  ui::ListAutomation::selectRow(screen_->tableView(), {0, 0});
  ui::ListAutomation::selectRow(screen_->tableView(), {0, 2});
  // The chosen records are copied before the deletion, which makes it possible to check them after
  // the selection has been emptied.
  const auto chosen = selection();
  ASSERT_EQ(chosen.size(), 2u);
  ui::Automation::tap(screen_->deleteButton());
  // The confirmation alert is given a turn of the main loop to appear before its button is picked;
  // the deletion then runs on the queues drained below.
  ns::RunLoop::main().drain();
  ui::ListAutomation::pickAlertButton("确定清除");
  drainQueues();
  ui::Automation::finishAnimations();

  for (const auto& record : chosen) EXPECT_TRUE(record->isDeleted() || !record->managedObjectContext());
  std::size_t left = 0;
  // Each surviving record adds 1: rows 0 and 2 are deleted out of three, so exactly one must be
  // left.
  for (const auto& record : records_) left += !(record->isDeleted() || !record->managedObjectContext());
  EXPECT_EQ(left, 1u);
  EXPECT_FALSE(screen_->isMultiSelectMode());
  EXPECT_FALSE(screen_->tableView()->isEditing());
  EXPECT_FALSE(hub_->isMultiSelectMode());
}

// Covers the four combinations of device and list, so each test of this fixture runs four times.
INSTANTIATE_TEST_SUITE_P(Devices, RunningListLayoutTest,
                         testing::Values(LayoutCase{Device::Phone, Kind::Uploads}, LayoutCase{Device::Pad, Kind::Uploads},
                                         LayoutCase{Device::Phone, Kind::Downloads},
                                         LayoutCase{Device::Pad, Kind::Downloads}),
                         layoutCaseName);

}  // namespace
}  // namespace runningtest
