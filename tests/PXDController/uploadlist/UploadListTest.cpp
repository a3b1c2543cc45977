// The upload list on a phone and a pad: the summary row of the unfinished
// uploads and the finished rows, a real upload through the local Corvane,
// when a refresh runs, the placeholder, the headers with the pause-all /
// start-all button, pausing and starting all, multi-select taps, swipe
// deletion and live progress.
#include <thread>

#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "common/screens/ShareInUploadScreen.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "common/transfer/UploadList.h"
#include "tests/PXDController/uploadlist/UploadListFixture.h"
#include "tests/support/RowSwipe.h"
#include "tests/support/UploadListReads.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/BackupStopRows.h"
#include "tests/support/GoingRun.h"

namespace uploadlisttest {
namespace {

using S = DocUploadStatus;

class UploadListTest : public UploadListFixture {
 protected:
  // The section header's label text (its first label).
  static std::string headerText(const std::shared_ptr<ui::View>& header) {
    for (const auto& sub : header->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return "<none>";
  }
  static std::shared_ptr<ui::Button> allButton(const std::shared_ptr<ui::View>& header) {
    return std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(PXDUploadViewController::kAllHandleButtonTag));
  }
  bool placeholderShown() {
    return ui::Automation::findOrNull(ui::ViewQuery::text("您还没上传记录哦")) != nullptr;
  }
  std::int64_t statusOf(const std::shared_ptr<DocUpload>& u) { return u->status().value_or(-99); }
};

TEST_P(UploadListTest, ARealUploadDrawsItsProgressToTheEndAndEndsAsAFinishedRow) {
  const std::int64_t size = 5000;
  writeFile(home_.file("files/report.txt"), static_cast<std::size_t>(size));
  auto u = record("report.txt", S::Waiting, 100, size);
  u->setFileUrl(ns::URL::fileURLWithPath(home_.file("files/report.txt")).absoluteString());
  context_->save();
  refreshForced();
  ASSERT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 0);
  auto summary = list_->currentCell();
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->subStoreLabel()->text(), "0 B/" + ns::formatByteCount(size));
  EXPECT_FLOAT_EQ(summary->progressView()->progress(), 0);

  list_->delayStartUpload(u);
  ns::RunLoop::main().runUntil([&] { return statusOf(u) == statusValue(S::Finished); });
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  // The last report reached the summary row shown then.
  auto last = list_->currentCell();
  ASSERT_TRUE(last);
  EXPECT_FLOAT_EQ(last->progressView()->progress(), 1);
  EXPECT_EQ(last->subStoreLabel()->text(), ns::formatByteCount(size) + "/" + ns::formatByteCount(size));

  // The next start decision, half a second on, redraws the list.
  ns::Clock::advance(1);
  drainUploadQueue();
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(finishedNames(), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(corvane_.uploads().size(), 1u);
}

TEST_P(UploadListTest, OneSummaryRowShowsTheUploadingRecordElseTheOldest) {
  struct Row {
    const char* name;
    S status;
    double date;
  };
  struct Case {
    const char* label;
    std::vector<Row> unfinished;
    const char* shown;
    bool ringShown;
  } cases[] = {
      {"the uploading one wins", {{"a", S::Waiting, 1}, {"b", S::Uploading, 3}, {"c", S::Paused, 2}}, "b", true},
      {"else the oldest", {{"a", S::Waiting, 3}, {"b", S::WaitingForWiFi, 1}, {"c", S::Paused, 2}}, "b", true},
      {"a failed oldest hides the ring", {{"a", S::Failed, 1}, {"b", S::WaitingForNetwork, 2}}, "a", false},
      {"alone", {{"a", S::Paused, 5}}, "a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const Row& r : c.unfinished) record(r.name, r.status, r.date);
    refreshForced();
    EXPECT_EQ(rows(0), 1);
    auto cell = cellAt(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell, list_->currentCell());
    EXPECT_EQ(cell->subTextLable()->text(), c.shown);
    EXPECT_EQ(cell->mainTextLabel()->text(), "正在上传(" + std::to_string(c.unfinished.size()) + ")");
    EXPECT_EQ(!cell->progressView()->isHidden(), c.ringShown);
    for (const auto& u : *list_->uploadingArr()) context_->deleteObject(u);
    context_->save();
  }
}

TEST_P(UploadListTest, FinishedRowsComeNewestFirstUnderTheirCount) {
  record("old.txt", S::Finished, 10);
  record("new.txt", S::Finished, 30);
  record("mid.txt", S::Finished, 20);
  refreshForced();
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(finishedNames(), (std::vector<std::string>{"new.txt", "mid.txt", "old.txt"}));
  auto table = list_->tableView();
  EXPECT_EQ(list_->tableView_heightForRowAtIndexPath(*table, {1, 0}), 68);
  EXPECT_EQ(list_->tableView_heightForRowAtIndexPath(*table, {0, 0}), 0);
  EXPECT_EQ(list_->tableView_heightForHeaderInSection(*table, 0), 10);
  EXPECT_EQ(list_->tableView_heightForHeaderInSection(*table, 1), 30);
  EXPECT_TRUE(cellAt(1, 0)->progressView()->isHidden());
}

TEST_P(UploadListTest, ARefreshRunsOnlyWhenForcedOrOnTheTransfersTabAndNeverWhileTheCacheIsCleared) {
  record("a.txt", S::Finished, 1);
  struct Case {
    const char* label;
    bool forced;
    std::int64_t tab;
    bool clearing;
    bool runs;
  } cases[] = {
      {"transfers tab", false, 2, false, true},
      {"another tab", false, 0, false, false},
      {"another tab, forced", true, 0, false, true},
      {"clearing the cache", true, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store_->setIsClearCacheFlag(c.clearing);
    // Coming back to the transfers tab is an appearance, which refreshes.
    tabs_->setSelectedIndex(c.tab);
    list_->removeAllObjects();
    list_->setIsForceRefresh(c.forced);
    list_->refreshDataView();
    EXPECT_EQ(list_->uploadArr().size(), c.runs ? 2u : 0u);
    // A force is used up by the refresh it was set for.
    EXPECT_FALSE(list_->isForceRefresh());
  }
  store_->setIsClearCacheFlag(false);
  tabs_->setSelectedIndex(2);
}

TEST_P(UploadListTest, ThePlaceholderCoversAnEmptyListOnlyWhileBackupIsOff) {
  struct Case {
    const char* label;
    bool withRecord;
    bool photo;
    bool video;
    bool shown;
  } cases[] = {
      {"nothing, backup off", false, false, false, true},
      {"nothing, photo backup on", false, true, false, false},
      {"nothing, video backup on", false, false, true, false},
      {"a finished upload", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::shared_ptr<DocUpload> u;
    if (c.withRecord) u = record("a.txt", S::Finished, 1);
    store_->setIsAutoSavePhotoOpen(c.photo);
    store_->setIsAutoSaveVideoOpen(c.video);
    refreshForced();
    EXPECT_EQ(placeholderShown(), c.shown);
    if (c.shown) {
      EXPECT_EQ(list_->emptyView()->superview(), list_->view());
      EXPECT_EQ(list_->emptyView()->frame().size, list_->view()->bounds().size);
    }
    if (u) {
      context_->deleteObject(u);
      context_->save();
    }
  }
}

TEST_P(UploadListTest, TheHeadersTellTheCountsAndThePauseAllButtonFollowsTheStates) {
  record("done.txt", S::Finished, 1);
  record("done2.txt", S::Finished, 2);
  refreshForced();
  auto band = list_->getHeaderViewWithSection_type(0, 1);
  EXPECT_EQ(band->frame(), ui::RectMake(0, 0, PXDUploadViewController::listWidth(), 30));
  EXPECT_EQ(headerText(band), "");
  EXPECT_EQ(band->backgroundColor(), ui::Color::colorWithWhite_alpha(0.95, 1));
  EXPECT_EQ(headerText(list_->getHeaderViewWithSection_type(1, 1)), "上传完成(2)");

  struct Case {
    const char* label;
    std::vector<S> states;
    bool button;
    bool selected;
  } cases[] = {
      {"something waits", {S::Paused, S::Waiting, S::Failed}, true, false},
      {"something runs", {S::Uploading}, true, false},
      {"waits for Wi-Fi", {S::WaitingForWiFi, S::Paused}, true, false},
      {"waits for a network", {S::WaitingForNetwork}, true, false},
      {"paused and failed", {S::Paused, S::Failed}, true, true},
      {"only failed", {S::Failed, S::Failed}, false, false},
      {"none", {}, false, false},
  };
  const double expectedX = (GetParam().pad ? 321 : ui::Screen::mainScreen().bounds().width()) - 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::shared_ptr<DocUpload>> made;
    double date = 10;
    for (S s : c.states) made.push_back(record("u" + std::to_string(made.size()), s, date++));
    refreshForced();
    auto header = list_->getHeaderViewWithSection_type(0, 2);
    EXPECT_EQ(headerText(header), "正在上传(" + std::to_string(c.states.size()) + ")");
    auto button = allButton(header);
    ASSERT_EQ(button != nullptr, c.button);
    if (button) {
      EXPECT_EQ(button->isSelected(), c.selected);
      EXPECT_EQ(button->currentTitle(), c.selected ? "全部开始" : "全部暂停");
      EXPECT_EQ(button->frame(), ui::RectMake(expectedX, 0, 120, 30));
      // The title sits centred less 20 points, the picture 5 points further left.
      const ui::EdgeInsets title = button->titleEdgeInsets();
      const ui::EdgeInsets image = button->imageEdgeInsets();
      const double t = ui::sizeWithFont(button->currentTitle(), ui::Font::systemFontOfSize(16)).width;
      EXPECT_NEAR(title.left, (120 - t) / 2 - 20, 1e-9);
      EXPECT_EQ(title.right, -title.left);
      EXPECT_EQ(image.left, title.left - 5);
      EXPECT_EQ(image.right, -image.left);
    }
    for (const auto& u : made) context_->deleteObject(u);
    context_->save();
  }
}

TEST_P(UploadListTest, PauseAllSparesTheFailedAndStartAllRequeuesOnlyThePaused) {
  // No network: the start decision after start-all parks its record.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto waiting = record("w", S::Waiting, 1);
  auto wifi = record("wifi", S::WaitingForWiFi, 2);
  auto net = record("net", S::WaitingForNetwork, 3);
  auto paused = record("p", S::Paused, 4);
  auto failed = record("f", S::Failed, 5);
  refreshForced();
  auto header = list_->getHeaderViewWithSection_type(0, 2);
  auto button = allButton(header);
  ASSERT_TRUE(button);
  window->addSubview(header);
  ui::Automation::tap(button);
  EXPECT_TRUE(button->isSelected());
  EXPECT_TRUE(store_->isUploadCancelled());
  for (const auto& u : {waiting, wifi, net, paused}) EXPECT_EQ(statusOf(u), statusValue(S::Paused));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  ns::RunLoop::main().drain();
  EXPECT_TRUE(allButton(list_->getHeaderViewWithSection_type(0, 2))->isSelected());

  ui::Automation::tap(button);
  EXPECT_FALSE(button->isSelected());
  for (const auto& u : {waiting, wifi, net, paused}) EXPECT_EQ(statusOf(u), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  // The start decision comes 0.2 s later, on the upload queue.
  ns::Clock::advance(0.19);
  EXPECT_EQ(statusOf(waiting), statusValue(S::Waiting));
  ns::Clock::advance(0.02);
  drainUploadQueue();
  EXPECT_EQ(statusOf(waiting), statusValue(S::WaitingForNetwork));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  header->removeFromSuperview();
}

TEST_P(UploadListTest, TheRowControlPausesWhatRunsElseStartsWhatIsPaused) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto paused = record("p", S::Paused, 1);
  auto failed = record("f", S::Failed, 2);
  auto waiting = record("w", S::Waiting, 3);
  refreshForced();
  auto cell = cellAt(0, 0);
  ASSERT_TRUE(cell);
  list_->didSelectedBtnToControlProgressWithBtn_withCell(cell->controlProgressBtn(), *cell);
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  list_->didSelectedBtnToControlProgressWithBtn_withCell(cell->controlProgressBtn(), *cell);
  EXPECT_EQ(statusOf(paused), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(waiting), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  ns::Clock::advance(0.3);
  drainUploadQueue();

  // Only failed records: nothing to do.
  context_->deleteObject(paused);
  context_->deleteObject(waiting);
  context_->save();
  refreshForced();
  list_->didSelectedBtnToControlProgressWithBtn_withCell(cell->controlProgressBtn(), *cell);
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
}

TEST_P(UploadListTest, MultiSelectTapsAddAndRemoveTheSummaryArrayAndFinishedRecords) {
  record("r", S::Paused, 1);
  record("r2", S::Failed, 2);
  auto done = record("done.txt", S::Finished, 3);
  refreshForced();
  auto selection = std::make_shared<UploadSelection>();
  list_->setSelectedUploadIndexPath(selection);
  auto table = list_->tableView();
  table->setEditing(true);
  ui::Automation::settle();
  table->tapRowAtIndexPath({0, 0});
  table->tapRowAtIndexPath({1, 0});
  ASSERT_EQ(selection->size(), 2u);
  // The summary row stands for the very array of unfinished records.
  EXPECT_EQ(std::get<DocUploadArrayPtr>((*selection)[0]), list_->uploadingArr());
  EXPECT_EQ(std::get<std::shared_ptr<DocUpload>>((*selection)[1]), done);
  // Rebuilt rows keep their marks.
  table->reloadData();
  ui::Automation::settle();
  EXPECT_EQ(table->indexPathsForSelectedRows().size(), 2u);
  table->tapRowAtIndexPath({0, 0});
  ASSERT_EQ(selection->size(), 1u);
  EXPECT_EQ(std::get<std::shared_ptr<DocUpload>>((*selection)[0]), done);
  table->setEditing(false);
}

TEST_P(UploadListTest, TappingTheSummaryRowOpensTheRunningList) {
  record("r", S::Paused, 1);
  refreshForced();
  list_->tableView()->tapRowAtIndexPath({0, 0});
  ui::Automation::finishAnimations();
  auto running = list_->uploadingController();
  ASSERT_TRUE(running);
  EXPECT_EQ(navigation_->topViewController(), running);
  EXPECT_TRUE(running->hidesBottomBarWhenPushed());
  EXPECT_TRUE(list_->tableView()->indexPathsForSelectedRows().empty());
}

// The summary row as a person aims at it: a finger on its ring pauses every
// upload and opens nothing; a finger on the row itself opens the running
// uploads and stops or starts nothing.
TEST_P(UploadListTest, AFingerOnTheSummaryRingPausesAllAndOnTheRowOpensTheRunningList) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto waiting = record("w", S::Waiting, 1);
  refreshForced();
  ui::Automation::tap(cellAt(0, 0)->progressView());
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
  EXPECT_FALSE(list_->uploadingController());

  ns::Clock::advance(1);
  refreshForced();
  ui::Automation::tap(cellAt(0, 0));
  ui::Automation::finishAnimations();
  auto running = list_->uploadingController();
  ASSERT_TRUE(running);
  EXPECT_EQ(navigation_->topViewController(), running);
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
}

TEST_P(UploadListTest, TappingAFinishedRowOpensItsFileThroughTheHub) {
  record("done.txt", S::Finished, 1);
  refreshForced();
  auto hub = PXDTransferViewController::sharedManager();
  auto icon = cellAt(1, 0)->leftImageView()->image();
  list_->tableView()->tapRowAtIndexPath({1, 0});
  EXPECT_EQ(hub->categoryType(), "upload");
  EXPECT_EQ(hub->Thumbnail(), icon);
  EXPECT_TRUE(hub->isPreviewCanClick());
  EXPECT_FALSE(list_->uploadingController());
  EXPECT_TRUE(list_->tableView()->indexPathsForSelectedRows().empty());
  ns::Clock::advance(PXDTableViewController::kOpenGuard);
  // The row's file is not on the device: the open says so, and the alert
  // is closed as a person closes it, not left over the next test's screen.
  ui::Automation::settleTransfers();
  ui::Automation::finishAnimations();
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("无法打开\"done.txt\"文件，该文件已不存在")));
  ui::ListAutomation::pickAlertButton("好");
  ui::Automation::finishAnimations();
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::className("AlertBackdropView")));
}

TEST_P(UploadListTest, SwipingTheSummaryRowClearsEveryUnfinishedUploadAndTheSharedInCopies) {
  const std::string group = ShareInUploadScreen::appGroupName(store_->OEMConfig());
  ASSERT_FALSE(group.empty());
  const std::string container = ns::Sandbox::containerForSecurityApplicationGroup(group);
  const std::string shared = writeFile(container + "/ShareEx/in.pdf", 10);
  const std::string local = writeFile(home_.file("files/mine.pdf"), 10);
  auto fromShare = record("in.pdf", S::Paused, 1);
  fromShare->setFileUrl("file://" + shared);
  auto own = record("mine.pdf", S::Failed, 2);
  own->setFileUrl("file://" + local);
  record("x", S::Waiting, 3);
  auto done = record("done.txt", S::Finished, 4);
  context_->save();
  PXDData::addNoWifiLimitTask("file://" + local);
  refreshForced();

  auto table = list_->tableView();
  ASSERT_EQ(corvane::test::swipeRowAndChoose(table, {0, 0}, "清除"), std::vector<std::string>{"清除"});
  ns::RunLoop::main().drain();
  drainUploadQueue();
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(finishedNames(), std::vector<std::string>{"done.txt"});
  EXPECT_FALSE(exists(shared));
  EXPECT_TRUE(exists(local));
  EXPECT_FALSE(PXDData::addNoWifiLimitTask("file://" + local));
  EXPECT_FALSE(done->isDeleted());
}

TEST_P(UploadListTest, SwipingAFinishedRowDeletesThatRecordAndItsUploadFileOnly) {
  const std::string cached = writeFile(PXDData::getAbsolutePathWithRelativePath("upload/one.txt"), 10);
  auto one = record("one.txt", S::Finished, 1);
  one->setFileUrl("upload/one.txt");
  auto two = record("two.txt", S::Finished, 2);
  auto waiting = record("w", S::Paused, 3);
  context_->save();
  refreshForced();
  ASSERT_EQ(finishedNames(), (std::vector<std::string>{"two.txt", "one.txt"}));
  auto table = list_->tableView();
  ASSERT_EQ(corvane::test::swipeRowAndChoose(table, {1, 1}, "清除"), std::vector<std::string>{"清除"});
  ns::RunLoop::main().drain();
  drainUploadQueue();
  EXPECT_TRUE(one->isDeleted());
  EXPECT_FALSE(exists(cached));
  EXPECT_FALSE(two->isDeleted());
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
  EXPECT_EQ(finishedNames(), std::vector<std::string>{"two.txt"});
  EXPECT_EQ(rows(0), 1);
}

TEST_P(UploadListTest, LiveProgressFromAnotherThreadIsDrawnIntoTheSummaryRow) {
  auto u = record("r", S::Uploading, 1, 4096);
  u->setProgress(0.25);
  u->setUploadedSize(1024);
  context_->save();
  refreshForced();
  auto cell = list_->currentCell();
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->subStoreLabel()->text(), "1 KB/4 KB");
  ui::Automation::finishAnimations();
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0.25f);

  struct Case {
    float progress;
    std::int64_t done;
    std::int64_t total;
    const char* text;
  } cases[] = {
      {0.5f, 2048, 4096, "2 KB/4 KB"},
      {0.1f, 1023, 1024, "1023 B/1 KB"},
      {1.0f, 5000, 4096, "4 KB/4 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::thread([&] { list_->uploadProgressUpdated_totalUploaded_totalExpected(c.progress, c.done, c.total,
                                                                      corvane::test::aRunGoingOn()); }).join();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_EQ(cell->subStoreLabel()->text(), c.text);
    EXPECT_FLOAT_EQ(cell->progressView()->progress(), c.progress);
  }
}

// Progress events of a part that was paused, handed to the session's
// delegate before the pause is drawn and after it: the summary row keeps what
// the paused record says, the upload counts none of them, and start-all sends
// the file on to the server whole.
TEST_P(UploadListTest, APausedPartsLateProgressLeavesThePausedRowAndTheUploadGoesOnWhole) {
  const std::int64_t size = 2 * 4 * 1024 * 1024;
  const std::string path = writeFile(home_.file("files/late.bin"), static_cast<std::size_t>(size));
  auto u = record("late.bin", S::Waiting, 100, size);
  u->setFileUrl(ns::URL::fileURLWithPath(path).absoluteString());
  context_->save();
  refreshForced();
  std::optional<corvane::test::TestServer::Hold> held(
      corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(1)));
  list_->delayStartUpload(u);
  ASSERT_TRUE(corvane::test::runMainUntilHeld(*held, 1));
  auto session = store_->uploadBackgroundSession();
  auto part = store_->checkUploadTask();
  ASSERT_TRUE(session && part);
  // Drawn afresh (as the hub's multi-select draws it), the row shows what
  // the engine has sent, not the record's count saved at the last part.
  const std::int64_t sentBefore = store_->uploadedLength();
  refreshForced();
  const std::int64_t sentAfter = store_->uploadedLength();
  ASSERT_TRUE(list_->currentCell());
  EXPECT_NE(sentBefore, u->uploadedSize().value_or(0));
  EXPECT_TRUE(corvane::test::drawsASentCountBetween(list_->currentCell()->subStoreLabel()->text(), sentBefore,
                                                    sentAfter, size))
      << list_->currentCell()->subStoreLabel()->text() << " drawn while " << sentBefore << " to " << sentAfter
      << " bytes were sent";

  // Five events make one draw; it waits on the main queue behind the tap.
  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 5, 1024));
  auto header = list_->getHeaderViewWithSection_type(0, 2);
  auto button = allButton(header);
  ASSERT_TRUE(button);
  window->addSubview(header);
  ui::Automation::tap(button);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  ASSERT_EQ(statusOf(u), statusValue(S::Paused));
  const std::int64_t kept = u->uploadedSize().value_or(-1);
  const std::string shown = UploadList::progressText(kept, size);
  auto cell = list_->currentCell();
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->subStoreLabel()->text(), shown);
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), static_cast<float>(u->progress().value_or(0)));

  // After the pause: nothing counts, nothing is drawn.
  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 10, 512 * 1024));
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_EQ(cell->subStoreLabel()->text(), shown);
  EXPECT_EQ(store_->uploadedLength(), kept);
  // The held answer comes after the stop: the paused upload stays paused.
  held.reset();
  ns::RunLoop::main().drain();
  drainUploadQueue();
  EXPECT_EQ(statusOf(u), statusValue(S::Paused));
  EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), shown);

  // Start-all: the upload goes on from its pause to the whole file.
  ui::Automation::tap(allButton(header));
  ns::Clock::advance(0.3);
  ns::RunLoop::main().runUntil([&] { return statusOf(u) == statusValue(S::Finished); });
  drainUploadQueue();
  header->removeFromSuperview();
  ASSERT_EQ(corvane_.uploads().size(), 1u);
  EXPECT_TRUE(corvane_.matchesUploadedContent(corvane_.uploads()[0].docid, path));
}

TEST_P(UploadListTest, SizeTextsSwitchToTheFormatterAt1024Bytes) {
  EXPECT_EQ(PXDUploadViewController::uploadSizeText(0), "0 B");
  EXPECT_EQ(PXDUploadViewController::uploadSizeText(1023), "1023 B");
  EXPECT_EQ(PXDUploadViewController::uploadSizeText(1024), "1 KB");
  EXPECT_EQ(PXDUploadViewController::uploadProgressText(2000, 1000),
            PXDUploadViewController::uploadSizeText(1000) + "/" + PXDUploadViewController::uploadSizeText(1000));
}

TEST_P(UploadListTest, TheCancelActionReachesAnUploaderMadeOnDemand) {
  auto first = list_->currentUploader();
  ASSERT_TRUE(first);
  EXPECT_EQ(list_->currentUploader(), first);
  EXPECT_TRUE(first->uploadProgressDelegate());
  list_->removeAllObjects();
  EXPECT_EQ(list_->numberOfSectionsInTableView(*list_->tableView()), 0);
}

// A redraw reads only the records that changed, and draws what a full
// fetch and sort of every record gives.
TEST_P(UploadListTest, ARedrawReadsOnlyWhatChangedAndAgreesWithAFullSort) {
  corvane::test::UploadListUnderTest under;
  under.context = context_;
  auto list = list_;
  under.redraw = [list] {
    list->setIsForceRefresh(true);
    list->refreshDataView();
  };
  under.unfinished = [list] { return *list->uploadingArr(); };
  under.finished = [list] { return *list->uploadedArr(); };
  corvane::test::checkUploadListReads(under);
}

INSTANTIATE_TEST_SUITE_P(Devices, UploadListTest, testing::Values(Device{"Phone", false}, Device{"Pad", true}),
                         deviceName);

}  // namespace
}  // namespace uploadlisttest
