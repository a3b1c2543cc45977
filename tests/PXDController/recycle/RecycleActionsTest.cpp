// What the recycle-bin screen does with a selection: the multi-select titles
// and the more menu, restore runs with the same-name dialog and remembered
// choices, permanent deletion and emptying, and the properties dialog.
#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/recycle/RecycleScreenFixture.h"

namespace recycletest {
namespace {

// Drives the recycle-bin screen through its buttons, option panel and dialogs, then checks the
// requests the test server received, the bin's contents and the texts on screen. more() acts on
// the selection and option() on one row; both go through choose(), which taps a panel item by
// position. Inside a library item 0 restores, 1 deletes and 2 shows properties, while at the top
// level 0 empties the bin and 1 shows properties. A restore that meets a taken name needs
// waitForDialog(), answerDialog() and waitForTheEnd(), in that order. Recorded requests pile up,
// so tests clear them after opening a level and before the action they count.
class RecycleActionsTest : public RecycleScreenFixture {
 protected:
  // The more button, then the panel's item.
  void more(std::int64_t item) {
    // The panel opens with an animation, which has to be finished before choose() looks up a cell
    // in it.
    ui::Automation::tap(top()->moreButton());
    ui::Automation::finishAnimations();
    choose(item);
  }
  // Reads the panel from its shared instance, so it serves more() and option() alike. The
  // ASSERT_TRUE leaves this method and not the test: with no cell for the item, the test is marked
  // failed and the caller runs on with nothing tapped.
  static void choose(std::int64_t item) {
    auto panel = PXDfileFunctionView::shareManger();
    auto cell = panel->collectionView()->cellForItemAtIndexPath({0, item});
    ASSERT_TRUE(cell);
    // The tap goes to the button inside the cell, not to the cell itself.
    for (const auto& sub : cell->contentView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) ui::Automation::tap(button);
    ui::Automation::finishAnimations();
    idle();
  }
  // The row's own option button, then the panel's item.
  void option(std::int64_t row, std::int64_t item) {
    // The cast gives null both for a missing row and for a cell of another class, so the one
    // assertion below covers these and a cell without an option button before the tap.
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(top()->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell && cell->moreButton());
    ui::Automation::tap(cell->moreButton());
    ui::Automation::finishAnimations();
    choose(item);
  }
  // (docid, ondup) of each restore sent.
  std::vector<std::pair<std::string, std::int64_t>> restores() {
    // A confirmed clash shows as two pairs with the same docid: ondup 1 for the first try, then
    // ondup 2 once the dialog is confirmed. A cancelled clash leaves the first pair alone.
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& r : sent("/recycle", "restore"))
      out.emplace_back(r.json["docid"].stringValue(), r.json["ondup"].integerValue());
    return out;
  }
  // Recognises the dialog by its text. Being static, it can be called from the run-loop predicate,
  // which captures nothing.
  static bool dialogShown() { return shows("原路径已存在同名文档"); }
  // Until the run has asked (the suggestion is waited for on the request
  // queue, out of the main queue's sight).
  static void waitForDialog() {
    ns::RunLoop::main().runUntil([] { return dialogShown(); });
    ui::Automation::settle();
  }
  // Until the run has ended: its overlay gone and nothing in flight.
  void waitForTheEnd() {
    // The screen is taken once, before the wait, so the predicate keeps watching the same level.
    // No single condition is enough: between two requests of a run nothing is in flight, although
    // entries are still to come.
    auto screen = top();
    ns::RunLoop::main().runUntil([&] {
      return !overlayShows(screen->view()) && ns::ActivityToken::liveCount() == 0 && screen->selectedArray().empty();
    });
    idle();
  }
  void answerDialog(const std::string& button, bool tick = false) {
    // The tick goes in first, because the button tap answers the dialog and lets the run go on.
    if (tick) ui::Automation::tap(PXDMyHaveSameNameAlertView::sharedAlertView()->chooseButton());
    ui::Automation::tap(ui::ViewQuery::text(button));
    idle();
  }
  // False also when the panel has no such cell. A check for false therefore needs a check for true
  // on another item beside it, to show that the panel is really up.
  static bool itemTakesTouches(std::int64_t item) {
    auto cell = PXDfileFunctionView::shareManger()->collectionView()->cellForItemAtIndexPath({0, item});
    return cell && cell->isUserInteractionEnabled();
  }
  // A new entry of the same name at the former place.
  void takeTheName(const std::string& folderPath, const std::string& name, bool folder) {
    // Call this after the old entry was recycled: the new one then holds the name, and restoring
    // the old one clashes.
    if (folder)
      org().addFolder(docid(folderPath), name);
    else
      org().addFile(docid(folderPath), name, "new");
  }
};

// ---- titles, the debounce and the more menu

TEST_F(RecycleActionsTest, TheTitleCountsTheSelectionByKind) {
  // The second argument is how long ago the entry was deleted. Documents is first as a folder, and
  // the files follow with the latest deletion first.
  recycle("Alice/Documents", kHour);
  recycle("Alice/notes.txt", 2 * kHour);
  recycle("Alice/Photos/team.jpg", 3 * kHour);
  auto screen = openLibrary();
  ASSERT_EQ(names(screen->fetchedResultsArray()), (std::vector<std::string>{"Documents", "notes.txt", "team.jpg"}));
  screen->setIsMultiSelectMode(true);
  idle();
  EXPECT_EQ(barTitle(screen), "选择文件");
  EXPECT_FALSE(screen->moreButton()->isEnabled());
  struct Case {
    std::vector<std::int64_t> rows;
    // The noun follows the kinds chosen. Rows 0 and 1 are a folder and a file, giving 文档; rows 1
    // and 2 are both files, giving 文件; row 0 alone is a folder, giving 文件夹.
    const char* title;
  } cases[] = {{{0, 1}, "已选择2个文档"}, {{1, 2}, "已选择2个文件"}, {{0}, "已选择1个文件夹"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case has to begin with nothing selected, or its count would include rows of the case
    // before. The table's row marks are dropped one by one, the cancel button leaves multi-select
    // mode, and the mode is then entered afresh.
    for (std::int64_t row = 0; row < 3; ++row) screen->tableView()->deselectRowAtIndexPath_animated({0, row}, false);
    screen->cancelButtonItemTapped(nullptr);
    screen->setIsMultiSelectMode(true);
    for (std::int64_t row : c.rows) ui::ListAutomation::selectRow(screen->tableView(), {0, row});
    idle();
    EXPECT_EQ(barTitle(screen), c.title);
    EXPECT_TRUE(screen->moreButton()->isEnabled());
  }
}

TEST_F(RecycleActionsTest, TwoLibrariesAtTheTopCountAsFoldersAndCannotBeEmptiedTogether) {
  // A second library is needed because the limit concerns two bins at once; the user's own library
  // is the other row.
  org().addLibrary("Team", corvane::test::LibraryType::Group, org().userByAccount("alice")->id);
  auto screen = openTopLevel();
  screen->setIsMultiSelectMode(true);
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ui::ListAutomation::selectRow(screen->tableView(), {0, 1});
  idle();
  EXPECT_EQ(barTitle(screen), "已选择2个文件夹");
  EXPECT_EQ(screen->selectedIndexPathArray().size(), 2u);
  ui::Automation::tap(top()->moreButton());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(itemTakesTouches(0)) << "\"清空\" is greyed for two libraries";
  EXPECT_TRUE(itemTakesTouches(1));
  // Selecting libraries and opening the menu must not list either bin.
  EXPECT_TRUE(sent("/recycle", "list").empty());
}

TEST_F(RecycleActionsTest, SelectAllAndSelectNoneShareTheirDebounce) {
  // Both buttons check the same 0.6 s window, opened here by the select-all tap. At 0.5 s the
  // select-none tap is ignored and the 3 rows stay selected; at 0.7 s it works. The ignored tap
  // does not open a new window: if it did, the last tap, 0.2 s after it, would be ignored as well.
  binOfFiles(3);
  auto screen = openLibrary();
  screen->setIsMultiSelectMode(true);
  screen->selectAllButtonItemTapped(nullptr);
  EXPECT_EQ(screen->selectedIndexPathArray().size(), 3u);
  EXPECT_EQ(barTitle(screen), "已选择3个文件");
  ns::Clock::advance(0.5);
  ns::RunLoop::main().drain();
  screen->selectAllNoButtonItemTapped(nullptr);
  EXPECT_EQ(screen->selectedIndexPathArray().size(), 3u) << "within 0.6 s the tap is ignored";
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  screen->selectAllNoButtonItemTapped(nullptr);
  EXPECT_TRUE(screen->selectedIndexPathArray().empty());
  EXPECT_EQ(barTitle(screen), "选择文件");
}

// ---- restore

class RecycleRestoreRunTest : public RecycleActionsTest {
 protected:
  // A (notes.txt), B (Documents/readme.txt, its name taken again), C
  // (Photos/team.jpg), listed in that order.
  void SetUp() override {
    // Order matters. The name is taken after readme.txt went to the bin, the level is opened when
    // the bin is complete, and the requests are cleared last, so that starts() and restores() show
    // the run alone. The clash sits in the middle, which lets the tests see that the entry before
    // it and the entry after it are still handled.
    RecycleActionsTest::SetUp();
    a = recycle("Alice/notes.txt", kHour);
    b = recycle("Alice/Documents/readme.txt", 2 * kHour);
    c = recycle("Alice/Photos/team.jpg", 3 * kHour);
    takeTheName("Alice/Documents", "readme.txt", false);
    screen = openLibrary();
    ASSERT_EQ(names(screen->fetchedResultsArray()), (std::vector<std::string>{"notes.txt", "readme.txt", "team.jpg"}));
    screen->setIsMultiSelectMode(true);
    // A restore run follows the order of selection, so the requests are expected as a, b, c.
    for (std::int64_t row : {0, 1, 2}) ui::ListAutomation::selectRow(screen->tableView(), {0, row});
    idle();
    server().vlsp().clearRequests();
  }
  // The docids recycle() returned, to be compared with those in the restore requests.
  std::string a, b, c;
  std::shared_ptr<PXDRecyclePlatformController> screen;
};

TEST_F(RecycleRestoreRunTest, AClashAsksAndConfirmingRestoresUnderTheNewNameThenTheLevelReloads) {
  more(0);
  waitForDialog();
  ASSERT_TRUE(dialogShown());
  EXPECT_TRUE(shows("当前文件将自动重命名为"));
  EXPECT_FALSE(screen->isMultiSelectMode()) << "a run leaves multi-select mode";
  answerDialog("确定");
  waitForTheEnd();
  // The run goes a, then b, which clashes and asks, then b again with ondup 2, then c. The second
  // b is sent after the answer, and c has to wait for it.
  EXPECT_EQ(restores(), (std::vector<std::pair<std::string, std::int64_t>>{{a, 1}, {b, 1}, {b, 2}, {c, 1}}));
  EXPECT_EQ(starts(), std::vector<std::int64_t>{0}) << "the level is listed again";
  EXPECT_TRUE(screen->fetchedResultsArray().empty());
  EXPECT_FALSE(overlayShows(screen->view()));
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme(2).txt"));
}

// Cancelling gives up one entry and not the run: b is sent once, with no ondup 2, and c still
// follows. The reload then lists what was left behind.
TEST_F(RecycleRestoreRunTest, CancellingTheClashSkipsTheEntry) {
  more(0);
  waitForDialog();
  answerDialog("取消");
  waitForTheEnd();
  EXPECT_EQ(restores(), (std::vector<std::pair<std::string, std::int64_t>>{{a, 1}, {b, 1}, {c, 1}}));
  EXPECT_EQ(names(screen->fetchedResultsArray()), std::vector<std::string>{"readme.txt"}) << "B stays in the bin";
}

// A suggestion that names nothing is told as the server's failure, once.
TEST_F(RecycleRestoreRunTest, ANamelessSuggestionSkipsTheEntryWithoutADialogAndIsTold) {
  // An empty object is a successful answer that holds no name, so the run has nothing to offer in
  // a dialog.
  server().vlsp().answerJSON("/recycle", "getsuggestname", ns::Value(ns::Dictionary{}));
  performer->calls.clear();
  more(0);
  // There is no waitForDialog() here, since no dialog comes; the run goes on to c by itself.
  waitForTheEnd();
  EXPECT_FALSE(dialogShown());
  const auto shown = reports();
  // Searches inside each line because a report wraps its text, as in "notice:网络连接失败|哭脸". The count
  // must be 1: the failure is neither swallowed nor told twice.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& line) { return line.find(PXDData::kAnsweredFailureText) != std::string::npos; }),
            1)
      << testing::PrintToString(shown);
  EXPECT_EQ(restores(), (std::vector<std::pair<std::string, std::int64_t>>{{a, 1}, {b, 1}, {c, 1}}));
  EXPECT_FALSE(overlayShows(screen->view()));
  EXPECT_EQ(starts(), std::vector<std::int64_t>{0});
}

TEST_F(RecycleRestoreRunTest, WithTheNetworkMarkedUnavailableEachEntryIsToldAndTheLevelReloads) {
  // The store's flag and the device's network are switched together, after the level has loaded,
  // so the run starts from three selected rows.
  store->setSIsAvailableNetwork(false);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  more(0);
  EXPECT_TRUE(restores().empty());
  // One per entry, then the reload's own refresh check tells it once more.
  EXPECT_EQ(std::count(performer->calls.begin(), performer->calls.end(), "notice:网络连接失败|哭脸"), 4);
  // With the network down no list request can prove the reload, so the level's loading flag stands
  // in for it. In the alert case below, where no reload starts, the same flag is false.
  EXPECT_TRUE(screen->isInit()) << "the reload was started";
  EXPECT_FALSE(overlayShows(screen->view()));
}

TEST_F(RecycleRestoreRunTest, AnErrorAlertOnScreenEndsTheRunWithoutReload) {
  // Set after SetUp() has opened the level, so it meets the run and not the first load. The run
  // sends nothing, yet must still take down its overlay and empty the selection.
  store->setIsAlertAppeared(true);
  more(0);
  EXPECT_TRUE(restores().empty());
  EXPECT_FALSE(screen->isInit()) << "no reload";
  EXPECT_FALSE(overlayShows(screen->view()));
  EXPECT_TRUE(screen->selectedArray().empty());
}

TEST_F(RecycleRestoreRunTest, AFailureThatStopsTheRunHidesTheOverlayAndEmptiesTheSelection) {
  // Unlike a cancelled clash, this error ends the whole run: the one request is for a, and b and c
  // are not tried. The clean-up is the same as after a full run.
  server().vlsp().answerError("/recycle", "restore", 500, 500001, "internal");
  more(0);
  EXPECT_EQ(restores().size(), 1u) << "the run stops at the first entry";
  EXPECT_FALSE(overlayShows(screen->view()));
  EXPECT_TRUE(screen->selectedArray().empty());
  EXPECT_FALSE(screen->isMultiSelectMode());
}

// Two files and one folder all clash. The tick given for the first file must cover the second,
// while the folder still asks.
TEST_F(RecycleActionsTest, ATickedChoiceSparesTheDialogForItsKindOnly) {
  const std::string b1 = recycle("Alice/Documents/readme.txt", kHour);
  const std::string b2 = recycle("Alice/Documents/plan.docx", 2 * kHour);
  const std::string folder = recycle("Alice/Photos", 3 * kHour);
  takeTheName("Alice/Documents", "readme.txt", false);
  takeTheName("Alice/Documents", "plan.docx", false);
  org().addFolder(library(), "Photos");
  auto screen = openLibrary();
  ASSERT_EQ(names(screen->fetchedResultsArray()), (std::vector<std::string>{"Photos", "readme.txt", "plan.docx"}));
  screen->setIsMultiSelectMode(true);
  // The files are chosen before the folder although the folder is listed first. The remembered
  // file choice is thus already in force when the run reaches the folder.
  for (std::int64_t row : {1, 2, 0}) ui::ListAutomation::selectRow(screen->tableView(), {0, row});
  idle();
  server().vlsp().clearRequests();
  more(0);
  waitForDialog();
  ASSERT_TRUE(dialogShown());
  answerDialog("确定", true);
  // The second file clashes too but is renamed without asking, so the next dialog to come up is
  // the folder's; its text, with 文件夹 for 文件, tells them apart.
  waitForDialog();
  ASSERT_TRUE(dialogShown()) << "the folder still asks";
  EXPECT_TRUE(shows("当前文件夹将自动重命名为"));
  answerDialog("取消");
  waitForTheEnd();
  // Both files are sent twice, the second of them with no dialog between. The folder is sent once
  // because its dialog was cancelled, and so it stays in the bin.
  EXPECT_EQ(restores(), (std::vector<std::pair<std::string, std::int64_t>>{
                            {b1, 1}, {b1, 2}, {b2, 1}, {b2, 2}, {folder, 1}}));
  // A new run forgets the choice.
  EXPECT_EQ(names(screen->fetchedResultsArray()), std::vector<std::string>{"Photos"});
  takeTheName("Alice/Documents", "plan(2).docx", false);
  option(0, 0);
  waitForDialog();
  EXPECT_TRUE(dialogShown());
  answerDialog("取消");
  waitForTheEnd();
}

// ---- permanent deletion

TEST_F(RecycleActionsTest, TheConfirmationNamesTheEntryOrTheSelectionOnPhoneAndPad) {
  // Folders are listed before files.
  struct Case {
    bool pad;
    // The two devices differ in order and wording: the phone has 确定 before 取消, the pad 取消 before
    // 确认.
    std::vector<std::string> buttons;
    std::string confirm;
    // What row 0 holds. On the phone both entries are files, so notes.txt, deleted 1 hour ago,
    // comes before readme.txt at 2 hours. On the pad Documents comes first as a folder, although
    // team.jpg was deleted later.
    std::string firstMessage;
  } cases[] = {{false, {"确定", "取消"}, "确定", "您确定要永久删除文件\"notes.txt\"吗？"},
               {true, {"取消", "确认"}, "确认", "您确定要永久删除文件夹\"Documents\"吗？"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pad);
    if (c.pad) {
      viewtest::usePad();
      // A new window after the switch, so that the level is built for the pad.
      showWindow(std::make_shared<ui::ViewController>());
    }
    recycle(c.pad ? "Alice/Photos/team.jpg" : "Alice/notes.txt", kHour);
    recycle(c.pad ? "Alice/Documents" : "Alice/Documents/readme.txt", 2 * kHour);
    auto screen = openLibrary();
    server().vlsp().clearRequests();
    option(0, 1);
    EXPECT_TRUE(shows(c.firstMessage));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), c.buttons);
    // Cancelling has to leave both entries in place, as the selection below needs rows 0 and 1.
    ui::ListAutomation::pickAlertButton("取消");
    idle();
    screen->setIsMultiSelectMode(true);
    ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
    ui::ListAutomation::selectRow(screen->tableView(), {0, 1});
    idle();
    more(1);
    EXPECT_TRUE(shows("您确定要永久删除所选文档吗？"));
    ui::ListAutomation::pickAlertButton(c.confirm);
    idle();
    EXPECT_EQ(sent("/recycle", "delete").size(), 2u);
    EXPECT_TRUE(screen->fetchedResultsArray().empty());
    // Looks into the server's bin as well: an empty list on screen alone would not prove the
    // deletion.
    EXPECT_TRUE(org().recycledIn(library()).empty());
  }
}

TEST_F(RecycleActionsTest, EmptyingABinListsItWholeAndDeletesEveryEntryFoldersFirst) {
  // With the folder that makes 45 entries, more than the page of 20 the screen has loaded.
  // Deleting just the loaded rows would fail the count below. The folder is the oldest entry, so
  // its place at the head of the deletions comes from its kind and not its age.
  binOfFiles(44);
  const std::string folder = recycle("Alice/Documents", 100 * kHour);
  auto screen = openLibrary();
  server().vlsp().clearRequests();
  screen->clearAllButtonItemTapped(nullptr);
  idle();
  EXPECT_TRUE(shows("您确定要清空回收站所有文档吗？\n清空后，所有文档将无法恢复"));
  ui::ListAutomation::pickAlertButton("确定");
  // A deletion's answer reaches the run through its session's queue, a moment
  // in which nothing is in flight: wait for the run's reload itself.
  for (int round = 0; round < 100 && sent("/recycle", "list").size() < 2; ++round) idle();
  auto lists = sent("/recycle", "list");
  ASSERT_GE(lists.size(), 1u);
  // A limit of -1 asks for the whole bin in one answer, where the screen's own pages ask for 20.
  EXPECT_EQ(lists[0].json["limit"].integerValue(), -1);
  auto deletes = sent("/recycle", "delete");
  ASSERT_EQ(deletes.size(), 45u);
  EXPECT_EQ(deletes[0].json["docid"].stringValue(), folder);
  EXPECT_EQ(lists.size(), 2u) << "then the level is listed again";
  EXPECT_TRUE(shows("回收站为空"));
}

// A listing that failed, or that brought the server's error object under
// 200, empties nothing and never ends as if the bin were emptied.
TEST_F(RecycleActionsTest, EmptyingABinWhoseListingFailsDeletesNothingAndDoesNotReload) {
  for (const bool under200 : {false, true}) {
    SCOPED_TRACE(under200 ? "200 errcode" : "500");
    // A fresh server for each round, so that the files and the fault of the first do not reach the
    // second.
    startServer({});
    binOfFiles(3);
    // The level is opened before the fault is set, so three entries are on screen that a failed
    // listing could wrongly remove.
    auto screen = openLibrary();
    server().vlsp().clearRequests();
    if (under200)
      server().vlsp().on("/recycle", "list", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
        out.jsonText(R"({"errcode": 403001, "errmsg": "bin refused"})");
      });
    else
      server().vlsp().failWith("/recycle", "list", 500);
    performer->calls.clear();
    screen->clearAllButtonItemTapped(nullptr);
    idle();
    ui::ListAutomation::pickAlertButton("确定");
    idle();
    // One listing is the failed one; a second would mean the level was reloaded as after a
    // finished run.
    EXPECT_EQ(sent("/recycle", "list").size(), 1u);
    EXPECT_TRUE(sent("/recycle", "delete").empty());
    EXPECT_FALSE(overlayShows(screen->view()));
    EXPECT_EQ(screen->fetchedResultsArray().size(), 3u);
    if (under200) {
      const auto told = reports();
      EXPECT_EQ(std::count_if(told.begin(), told.end(),
                              [](const std::string& line) { return line.find("bin refused") != std::string::npos; }),
                1)
          << testing::PrintToString(told);
    }
    // The store's flag and the shared alert outlive a round. A flag left set would meet the next
    // round as an alert still on screen.
    store->setIsAlertAppeared(false);
    PXDSingleAlertView::sharedAlertView()->dismiss();
  }
}

// ---- properties

TEST_F(RecycleActionsTest, SeveralFilesShowTheirTotalWithoutAskingTheServer) {
  // Each of these files holds one byte, which makes the total of 3 B. The screen adds it up from
  // the entries it has, so no size request is due.
  binOfFiles(3);
  auto screen = openLibrary();
  screen->setIsMultiSelectMode(true);
  for (std::int64_t row : {0, 1, 2}) ui::ListAutomation::selectRow(screen->tableView(), {0, row});
  idle();
  server().vlsp().clearRequests();
  more(2);
  EXPECT_TRUE(sent("/dir", "size").empty());
  EXPECT_TRUE(shows("总大小："));
  EXPECT_TRUE(shows("3 B"));
  EXPECT_FALSE(shows("保留天数："));
  EXPECT_FALSE(overlayShows(screen->view()));
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_TRUE(sent("/recycle", "list").empty()) << "properties do not reload";
}

TEST_F(RecycleActionsTest, OneEntrysPropertiesShowItsSizeAndTheDaysLeft) {
  struct Case {
    std::size_t bytes;
    // Days the bin keeps an entry; -1 keeps it for good, shown as 永久保留 in place of a number.
    std::int64_t days;
    // How long ago the entry was deleted. The days left are rounded down: 30 days less 12 hours is
    // 29.5, shown as 29天, and 30 days less 29.5 is 0.5, shown as 0天.
    std::int64_t age;
    std::string size;
    std::string left;
  } cases[] = {
      {0, 30, 12 * kHour, "0 B", "29天"},
      {1023, 30, 29 * 24 * kHour + 12 * kHour, "1023 B", "0天"},
      {1024, -1, kHour, ns::formatByteCount(1024), "永久保留"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // The dialog is a shared view, so texts of the round before could otherwise satisfy this
    // round's checks.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    org().setRetentionDays(c.days);
    const std::string name = "p" + std::to_string(c.bytes) + ".txt";
    org().addFile(docid("Alice/Documents"), name, std::string(c.bytes, 'x'));
    const std::string id = recycle("Alice/Documents/" + name, c.age);
    auto screen = openLibrary();
    option(0, 2);
    for (const char* row : {"原位置：", "大小：", "删除者：", "删除时间：", "保留天数："}) EXPECT_TRUE(shows(row)) << row;
    EXPECT_TRUE(shows(c.size));
    EXPECT_TRUE(shows(c.left));
    EXPECT_TRUE(sent("/dir", "size").empty()) << "a file's size is its own";
    // Removes the round's entry from the bin, so that the next round's file is again row 0, the
    // row option() taps.
    EXPECT_TRUE(org().purge(id));
  }
}

TEST_F(RecycleActionsTest, ALibrarysPropertiesAtTheTopAreWhatItsBinHolds) {
  recycle("Alice/notes.txt");
  recycle("Alice/Documents");
  auto screen = openTopLevel();
  option(0, 1);
  auto sizes = sent("/dir", "size");
  // At the top level the server is asked for the size, with onlyrecycle set so that it counts what
  // lies in the bin and not the whole library.
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].json["onlyrecycle"].integerValue(), 1);
  // The expected size is added up from the server's own entries. Folders are left out, since the
  // bytes are those of the files in them.
  std::int64_t held = 0;
  for (const auto& e : org().entriesUnder(library(), true))
    if (!e.isFolder) held += e.size();
  ASSERT_GT(held, 6) << "notes.txt and what Documents held";
  EXPECT_TRUE(shows("总大小："));
  EXPECT_FALSE(shows("保留天数："));
  // Uses the program's own formatter, so this checks the number and not how it is written.
  EXPECT_TRUE(shows(pxddocument::sizeText(held))) << held;
}

// A folder's size answered with the server's error object under 200 is no
// size of 0: it is told and no properties show.
TEST_F(RecycleActionsTest, AFoldersSizeAnsweredWithTheServersErrorObjectIsToldAndShowsNoProperties) {
  recycle("Alice/Documents");
  auto screen = openLibrary();
  // The status is 200, so the failure can be seen from the errcode in the body alone. A folder has
  // to ask for its size, unlike a file, which is why this answer matters here.
  server().vlsp().answerError("/dir", "size", 200, 403001, "size refused");
  performer->calls.clear();
  option(0, 2);
  ASSERT_EQ(sent("/dir", "size").size(), 1u);
  EXPECT_FALSE(shows("大小：")) << "no properties";
  EXPECT_FALSE(overlayShows(screen->view()));
  const auto told = reports();
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& line) { return line.find("size refused") != std::string::npos; }),
            1)
      << testing::PrintToString(told);
}

}  // namespace
}  // namespace recycletest
