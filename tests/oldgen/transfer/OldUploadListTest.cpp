// The old upload list against the old local Corvane: its two sections and
// their headers, what each running row shows for its state, the empty page,
// the live progress of the running row, the row control by state and
// network with its 0.7 s guard, pause all / start all, swipe deletion, and
// each stop in the middle of a part going on to the file.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>

#include "common/transfer/UploadList.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ListAutomation.h"
#include "shell/AppDelegate.h"
#include "tests/oldgen/transfer/OldScreenSignOut.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/BackupStopRows.h"
#include "tests/support/RowSwipe.h"
#include "tests/support/RunningSectionAims.h"
#include "tests/support/GoingRun.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/ScreenSignOutTable.h"
#include "tests/support/StagingWriteFaults.h"
#include "tests/support/UploadListReads.h"
#include "tests/support/WiFiOnlyStops.h"

namespace olduploadlisttest {
namespace {

using K = ns::NetworkKind;

class OldUploadListTest : public OldUploadListFixture {
 protected:
  std::shared_ptr<ui::Button> allButton(std::int64_t section = 0) {
    auto header = list_->getHeaderViewWithSection(section);
    for (const auto& sub : header->subviews())
      if (sub->tag() == UploadViewController::kAllHandleButtonTag) return std::dynamic_pointer_cast<ui::Button>(sub);
    return nullptr;
  }
  // A finger on the running section's "all" button as the table shows it.
  void tapShownAllButton() {
    ui::Automation::settle();
    auto header = list_->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    auto button = header->viewWithTag(UploadViewController::kAllHandleButtonTag);
    ASSERT_TRUE(button);
    ui::Automation::tap(button);
  }
  std::string headerTitle(std::int64_t section) {
    auto header = list_->getHeaderViewWithSection(section);
    auto label = std::dynamic_pointer_cast<ui::Label>(header->subviews().front());
    return label ? label->text() : std::string();
  }
  void useNetwork(K kind, bool wifiOnly) {
    kit::Reachability::setDeviceNetwork(kind);
    store().setSWifiOnly(wifiOnly);
  }
  // What reaches the server of an upload's start.
  std::size_t uploadStarts() { return vlsp().requestsFor("/file", "ospartminsize").size(); }
};

// Each state of a running row: its status text and colour, whether its ring
// shows, its size text and its ring picture. A finished record still listed
// keeps its state when drawn.
TEST_F(OldUploadListTest, EachRunningStateDrawsItsRow) {
  struct Row {
    S status;
    const char* text;
    bool red;
    bool ringShown;
    const char* sizeText;  // null: "sent/size"
    bool becomesCurrent;
  };
  const Row rows[] = {
      {S::Failed, "上传失败", true, false, "", false},
      {S::Waiting, "正在等待...", false, true, nullptr, false},
      {S::Paused, "已暂停", false, true, nullptr, false},
      {S::Uploading, "正在上传...", false, true, nullptr, true},
      {S::WaitingForWiFi, "等待Wi-Fi", false, true, nullptr, false},
      {S::WaitingForNetwork, "等待网络...", false, true, nullptr, true},
  };
  useNetwork(K::None, false);
  for (const Row& r : rows) {
    SCOPED_TRACE(statusValue(r.status));
    auto u = record("r.txt", r.status, 10, 4096);
    context_->performBlockAndWait([&] {
      u->setUploadedSize(1024);
      u->setProgress(0.25);
      context_->save();
    });
    const auto before = list_->currentCell();
    refreshForced();
    auto cell = cellAt(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->mainTextLabel()->text(), "r.txt");
    EXPECT_EQ(cell->subTextLable()->text(), store().getLocalizableStringForKey_withTable(r.text));
    EXPECT_EQ(cell->subTextLable()->textColor(),
              r.red ? ui::Color(226 / 255.0, 0, 19 / 255.0, 1) : ui::Color(155 / 255.0, 155 / 255.0, 155 / 255.0, 1));
    EXPECT_EQ(!cell->progressView()->isHidden(), r.ringShown);
    EXPECT_EQ(cell->subStoreLabel()->text(), r.sizeText ? r.sizeText : UploadList::progressText(1024, 4096));
    if (r.ringShown) {
      EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0.25f);
    }
    // Live progress goes to the row drawn last in those states (rows are
    // reused: the others leave the current row as it was).
    EXPECT_EQ(list_->currentCell(), r.becomesCurrent ? cell : before);
    // Upload rows have no option button.
    for (const auto& sub : cell->contentView()->subviews()) EXPECT_NE(sub->tag(), 1234);
    treerecords::clearTree(context_);
  }
}

TEST_F(OldUploadListTest, AFinishedRecordStillInTheRunningSectionStaysFinished) {
  auto u = record("done.txt", S::Uploading, 10);
  refreshForced();
  context_->performBlockAndWait([&] {
    u->setStatus(statusValue(S::Finished));
    context_->save();
  });
  // Redrawn without a new read: the row is still in the running section.
  list_->tableView()->reloadData();
  ui::Automation::settle();
  ASSERT_TRUE(cellAt(0, 0));
  EXPECT_EQ(statusOf(u), statusValue(S::Finished));
  EXPECT_FALSE(context_->hasChanges());
}

TEST_F(OldUploadListTest, SectionsHoldRunningOldestFirstAndFinishedNewestFirst) {
  record("late.txt", S::Waiting, 30);
  record("early.txt", S::Paused, 10);
  record("old-done.txt", S::Finished, 5);
  record("new-done.txt", S::Finished, 50);
  refreshForced();
  ASSERT_EQ(list_->uploadArr().size(), 2u);
  auto names = [](const UploadViewController::Records& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r->docName().value_or(""));
    return out;
  };
  EXPECT_EQ(names(list_->uploadArr()[0]), (std::vector<std::string>{"early.txt", "late.txt"}));
  EXPECT_EQ(names(list_->uploadArr()[1]), (std::vector<std::string>{"new-done.txt", "old-done.txt"}));
  EXPECT_EQ(headerTitle(0), "正在上传(2)");
  EXPECT_EQ(headerTitle(1), "上传完成(2)");
  auto finished = cellAt(1, 0);
  ASSERT_TRUE(finished);
  EXPECT_TRUE(finished->progressView()->isHidden());
  EXPECT_EQ(list_->tableView_heightForHeaderInSection(*list_->tableView(), 1), 30);

  // While the cache is cleared a refresh does nothing, not even the page's
  // appearance.
  record("newer.txt", S::Waiting, 40);
  store().setIsClearCacheFlag(true);
  tabs_->setSelectedIndex(0);
  ui::Automation::settle();
  tabs_->setSelectedIndex(2);
  ui::Automation::settle();
  list_->refreshDataView();
  EXPECT_EQ(list_->uploadArr()[0].size(), 2u);
  EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 2);
  store().setIsClearCacheFlag(false);
  // Another tab shows: the sections are read, the table keeps what it shows
  // until the page appears.
  tabs_->setSelectedIndex(0);
  ui::Automation::settle();
  list_->refreshDataView();
  EXPECT_EQ(list_->uploadArr()[0].size(), 3u);
  EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 2);
  tabs_->setSelectedIndex(2);
  ui::Automation::settle();
  EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 3);
}

// The empty page covers the list only with no records and both backups off.
TEST_F(OldUploadListTest, TheEmptyPageShowsOnlyWithoutRecordsAndBackup) {
  auto covered = [&] { return list_->emptyView() && list_->emptyView()->superview() == list_->view(); };
  refreshForced();
  EXPECT_TRUE(covered());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("您还没上传记录哦")));
  EXPECT_EQ(list_->tableView_heightForHeaderInSection(*list_->tableView(), 0), 0);

  store().setIsAutoSavePhotoOpen(true);
  refreshForced();
  EXPECT_FALSE(covered());
  store().setIsAutoSavePhotoOpen(false);
  refreshForced();
  EXPECT_TRUE(covered());
  record("a.txt", S::Finished, 1);
  refreshForced();
  EXPECT_FALSE(covered());
}

// Pause while any waits or runs; start while any is neither failed nor
// pausable; no button when every running record failed.
TEST_F(OldUploadListTest, TheAllButtonFollowsTheRunningStates) {
  struct Case {
    std::vector<S> states;
    bool button;
    bool selected;
  };
  const Case cases[] = {
      {{S::Failed, S::Waiting}, true, false},      {{S::Paused, S::Uploading}, true, false},
      {{S::WaitingForWiFi}, true, false},          {{S::WaitingForNetwork, S::Failed}, true, false},
      {{S::Paused, S::Failed}, true, true},        {{S::Failed, S::Failed}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.states.size() << " records, first " << statusValue(c.states.front()));
    int n = 0;
    for (S s : c.states) {
      ++n;
      record("x" + std::to_string(n) + ".txt", s, n);
    }
    refreshForced();
    auto button = allButton();
    ASSERT_EQ(static_cast<bool>(button), c.button);
    if (button) {
      EXPECT_EQ(button->isSelected(), c.selected);
      EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "全部暂停");
      EXPECT_EQ(button->titleForState(ui::ControlState::Selected), "全部开始");
    }
    EXPECT_FALSE(allButton(1));
    treerecords::clearTree(context_);
  }
}

TEST_F(OldUploadListTest, PauseAllLeavesFailedAloneAndStartAllWakesOnlyThePaused) {
  useNetwork(K::None, false);
  auto waiting = record("w.txt", S::Waiting, 1);
  auto wifi = record("wifi.txt", S::WaitingForWiFi, 2);
  auto net = record("net.txt", S::WaitingForNetwork, 3);
  auto paused = record("p.txt", S::Paused, 4);
  auto failed = record("f.txt", S::Failed, 5);
  refreshForced();
  tapShownAllButton();
  EXPECT_TRUE(store().isUploadCancelled());
  for (const auto& u : {waiting, wifi, net, paused}) EXPECT_EQ(statusOf(u), statusValue(S::Paused));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  EXPECT_FALSE(context_->hasChanges());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(allButton()->isSelected()) << "the refreshed header offers to start";

  tapShownAllButton();
  for (const auto& u : {waiting, wifi, net, paused}) EXPECT_EQ(statusOf(u), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(failed), statusValue(S::Failed));
  // The scheduler runs 0.2 s later, on the upload queue: offline it parks
  // the oldest waiting record.
  ns::Clock::advance(0.19);
  drainUploadQueue();
  EXPECT_EQ(statusOf(waiting), statusValue(S::Waiting));
  ns::Clock::advance(0.02);
  drainUploadQueue();
  EXPECT_EQ(statusOf(waiting), statusValue(S::WaitingForNetwork));
}

// The row control by state and network: what the record becomes at once,
// and what the oldest other waiting record becomes once the scheduler ran
// 0.2 s later.
TEST_F(OldUploadListTest, TheRowControlActsByStateAndNetwork) {
  struct Case {
    S status;
    K network;
    bool wifiOnly;
    S now;
    std::optional<S> nextAfter;  // the other waiting record, 0.2 s later
  };
  const Case cases[] = {
      {S::Waiting, K::None, false, S::WaitingForNetwork, std::nullopt},
      {S::Waiting, K::Cellular, true, S::WaitingForWiFi, std::nullopt},
      {S::Paused, K::None, false, S::WaitingForNetwork, std::nullopt},
      {S::Paused, K::Cellular, true, S::WaitingForWiFi, std::nullopt},
      {S::Uploading, K::Cellular, true, S::Paused, S::WaitingForWiFi},
      {S::Uploading, K::None, false, S::Paused, S::WaitingForNetwork},
      {S::WaitingForWiFi, K::None, false, S::Paused, S::WaitingForNetwork},
      {S::WaitingForNetwork, K::Cellular, true, S::Paused, S::WaitingForWiFi},
      {S::Failed, K::WiFi, false, S::Failed, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << statusValue(c.status) << " on network " << static_cast<int>(c.network));
    useNetwork(c.network, c.wifiOnly);
    auto tapped = record("tapped.txt", c.status, 1);
    auto other = record("other.txt", S::Waiting, 2);
    refreshForced();
    tapControl(0);
    EXPECT_EQ(statusOf(tapped), statusValue(c.now));
    EXPECT_FALSE(context_->hasChanges()) << "saved";
    ns::Clock::advance(0.19);
    drainUploadQueue();
    EXPECT_EQ(statusOf(other), statusValue(S::Waiting));
    ns::Clock::advance(0.02);
    drainUploadQueue();
    EXPECT_EQ(statusOf(other), statusValue(c.nextAfter.value_or(S::Waiting)));
    EXPECT_EQ(statusOf(tapped), statusValue(c.now));
    ns::Clock::advance(UploadViewController::kControlGuard);
    treerecords::clearTree(context_);
  }
}

// On Wi-Fi a waiting record is marked uploading at once and its upload
// starts 0.2 s later; a paused one waits those 0.2 s before either.
TEST_F(OldUploadListTest, OnWiFiTheTappedRecordStartsAfterAFifthOfASecond) {
  for (S status : {S::Waiting, S::Paused}) {
    SCOPED_TRACE(statusValue(status));
    useNetwork(K::WiFi, true);
    vlsp().clearRequests();
    auto u = record("go.txt", status, 1);
    refreshForced();
    tapControl(0);
    EXPECT_EQ(statusOf(u), statusValue(status == S::Waiting ? S::Uploading : S::Paused));
    ns::Clock::advance(0.19);
    drainUploadQueue();
    EXPECT_EQ(uploadStarts(), 0u);
    ns::Clock::advance(0.02);
    drainUploadQueue();
    EXPECT_EQ(statusOf(u), statusValue(S::Uploading));
    waitFor([&] { return statusOf(u) == statusValue(S::Finished); });
    EXPECT_EQ(uploadStarts(), 1u);
    drainUploadQueue();
    ns::Clock::advance(UploadViewController::kControlGuard);
    treerecords::clearTree(context_);
    resetUploadState();
  }
}

// Taps closer than 0.7 s to an acting tap are dropped, and so are taps while
// the engine is in a step that must not be interrupted.
TEST_F(OldUploadListTest, TheControlActsOnceWithinItsGuard) {
  useNetwork(K::None, false);
  auto u = record("g.txt", S::Waiting, 1);
  refreshForced();
  tapControl(0);
  EXPECT_EQ(statusOf(u), statusValue(S::WaitingForNetwork));
  ns::Clock::advance(0.69);
  refreshForced();
  tapControl(0);
  EXPECT_EQ(statusOf(u), statusValue(S::WaitingForNetwork)) << "dropped within the guard";
  ns::Clock::advance(0.02);
  list_->setCellCanNotSelect(true);
  tapControl(0);
  EXPECT_EQ(statusOf(u), statusValue(S::WaitingForNetwork)) << "dropped while the engine is busy";
  list_->setCellCanNotSelect(false);
  tapControl(0);
  EXPECT_EQ(statusOf(u), statusValue(S::Paused));
}

// The running section as a person aims at it: a finger on a row's ring works
// that row's control; on the row itself it only deselects the row (and
// selects it while the list is editing, so the finger did land there); on
// the section's title nothing; on the header's button, as the table shows
// the header, it pauses all.
TEST_F(OldUploadListTest, AFingerOnTheRingWorksItsControlOnTheRowOnlySelectsAndOnTheHeadersButtonPausesAll) {
  using corvane::test::RunningAim;
  struct Case {
    RunningAim aim;
    S first, second;
    bool selected;
  };
  const Case cases[] = {
      {RunningAim::Ring, S::WaitingForNetwork, S::Waiting, false},
      {RunningAim::Row, S::Waiting, S::Waiting, false},
      {RunningAim::RowWhileEditing, S::Waiting, S::Waiting, true},
      {RunningAim::Title, S::Waiting, S::Waiting, false},
      {RunningAim::AllButton, S::Paused, S::Paused, false},
  };
  useNetwork(K::None, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(corvane::test::aimName(c.aim));
    auto first = record("first.txt", S::Waiting, 1);
    auto second = record("second.txt", S::Waiting, 2);
    refreshForced();
    corvane::test::aimAtTheRunningSection<yvCategoryCell>(list_->tableView(), c.aim,
                                                          UploadViewController::kAllHandleButtonTag);
    EXPECT_EQ(statusOf(first), statusValue(c.first));
    EXPECT_EQ(statusOf(second), statusValue(c.second));
    const auto& chosen = list_->selectedUploadIndexPath();
    EXPECT_EQ(chosen.size() == 1 && chosen.front() == first, c.selected);
    EXPECT_EQ(navigation_->topViewController(), list_) << "nothing opens";
    if (!c.selected) {
      EXPECT_TRUE(list_->tableView()->indexPathsForSelectedRows().empty());
    }
    list_->tableView()->setEditing(false);
    list_->setSelectedUploadIndexPath({});
    ns::Clock::advance(UploadViewController::kControlGuard);
    drainUploadQueue();
    treerecords::clearTree(context_);
    resetUploadState();
  }
}

// Deleting the uploading record pauses it, removes its copy and its record,
// and the next waiting record is scheduled 0.6 s later; any other record
// goes with the scheduler run at once.
TEST_F(OldUploadListTest, SwipeDeletionRemovesCopyAndRecordThenTheNextGoesOn) {
  struct Case {
    S status;
    double delay;
  };
  const Case cases[] = {{S::Uploading, 0.6}, {S::WaitingForWiFi, 0.6}, {S::Paused, 0}, {S::Failed, 0}};
  useNetwork(K::None, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(statusValue(c.status));
    auto gone = record("gone.txt", c.status, 1);
    auto next = record("next.txt", S::Waiting, 2);
    // The temporary copy lies in the user's cache under its relative path.
    const std::string relative = "upload/gone-copy.txt";
    auto copyURL = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1);
    ASSERT_TRUE(copyURL);
    const std::string copy = ns::URL::URLWithString(*copyURL)->path();
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(copy, ns::File::Bytes(ns::Data(8, 'c'))));
    context_->performBlockAndWait([&] {
      gone->setFileUrl(relative);
      context_->save();
    });
    refreshForced();
    // A finger swipes the row and takes its 清除; the row's going may move
    // the clock on, so the delay counts from the choice.
    const double chosen = ns::Clock::now();
    ASSERT_EQ(corvane::test::swipeRowAndChoose(list_->tableView(), {0, 0}, "清除"), std::vector<std::string>{"清除"});
    EXPECT_FALSE(isStored(gone));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(context_->hasChanges());
    ASSERT_EQ(list_->uploadArr()[0].size(), 1u);
    EXPECT_EQ(list_->uploadArr()[0][0], next);
    if (c.delay > 0) {
      ASSERT_LT(ns::Clock::now(), chosen + c.delay - 0.01);
      ns::Clock::advance(chosen + c.delay - 0.01 - ns::Clock::now());
      drainUploadQueue();
      EXPECT_EQ(statusOf(next), statusValue(S::Waiting));
      ns::Clock::advance(0.02);
    }
    drainUploadQueue();
    EXPECT_EQ(statusOf(next), statusValue(S::WaitingForNetwork));
    treerecords::clearTree(context_);
  }
}

// A progress notice reaches the running row only while it shows the file in
// flight; its byte counts follow the size rule, with the total twice when
// more was sent.
TEST_F(OldUploadListTest, ProgressReachesOnlyTheRowOfTheFileInFlight) {
  useNetwork(K::None, false);
  auto u = record("live\n.txt", S::Uploading, 1, 4096);
  refreshForced();
  auto cell = list_->currentCell();
  ASSERT_TRUE(cell);
  struct Case {
    std::int64_t sent;
    std::int64_t expected;
    std::string text;
  };
  const Case cases[] = {
      {1023, 4096, "1023 B/" + ns::formatByteCount(4096)},
      {1024, 4096, ns::formatByteCount(1024) + "/" + ns::formatByteCount(4096)},
      {5000, 4096, ns::formatByteCount(4096) + "/" + ns::formatByteCount(4096)},
  };
  store().setCurrentDocUpload(u);
  for (const Case& c : cases) {
    list_->uploadProgressUpdated_totalUploaded_totalExpected(0.5f, c.sent, c.expected,
                                                             corvane::test::aRunGoingOn());
    ns::RunLoop::main().drain();
    EXPECT_EQ(cell->subStoreLabel()->text(), c.text);
    EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0.5f);
  }
  // Another file in flight: the row keeps what it shows.
  auto other = record("other.txt", S::Waiting, 2);
  store().setCurrentDocUpload(other);
  list_->uploadProgressUpdated_totalUploaded_totalExpected(0.9f, 10, 20, corvane::test::aRunGoingOn());
  ns::RunLoop::main().drain();
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0.5f);
  EXPECT_EQ(cell->subStoreLabel()->text(), cases[2].text);
}

// Progress events of a part the row's control paused, handed to the session
// before the pause is drawn and after it: the row keeps what the paused record
// says, the upload counts none of them, and the control's next tap sends the
// file on to the server whole.
TEST_F(OldUploadListTest, APausedPartsLateProgressLeavesThePausedRowAndTheUploadGoesOnWhole) {
  useNetwork(K::WiFi, false);
  const std::int64_t size = 2 * 4 * 1024 * 1024;
  auto u = record("late.bin", S::Waiting, 1, size);
  refreshForced();
  std::optional<corvane::test::TestServer::Hold> held(
      corvane().storage().hold(corvane::test::TestCorvane::uploadPartPattern(1)));
  tapControl(0);
  ns::Clock::advance(0.21);
  drainUploadQueue();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(*held, 1));
  auto session = store().uploadBackgroundSession();
  auto part = store().checkUploadTask();
  ASSERT_TRUE(session && part);
  // Drawn afresh, the row shows what the engine has sent, not the record's
  // count saved at the last part.
  const std::int64_t sentBefore = store().uploadedLength();
  refreshForced();
  const std::int64_t sentAfter = store().uploadedLength();
  ASSERT_TRUE(cellAt(0, 0));
  EXPECT_NE(sentBefore, u->uploadedSize().value_or(0));
  EXPECT_TRUE(corvane::test::drawsASentCountBetween(cellAt(0, 0)->subStoreLabel()->text(), sentBefore, sentAfter,
                                                    size))
      << cellAt(0, 0)->subStoreLabel()->text() << " drawn while " << sentBefore << " to " << sentAfter
      << " bytes were sent";

  // Five events make one draw; it waits on the main queue behind the tap.
  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 5, 1024));
  ns::Clock::advance(UploadViewController::kControlGuard);
  refreshForced();
  tapControl(0);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  ASSERT_EQ(statusOf(u), statusValue(S::Paused));
  const std::int64_t kept = u->uploadedSize().value_or(-1);
  refreshForced();
  auto cell = cellAt(0, 0);
  ASSERT_TRUE(cell);
  const std::string pausedText = cell->subStoreLabel()->text();
  const float pausedRing = cell->progressView()->progress();
  EXPECT_FLOAT_EQ(pausedRing, static_cast<float>(u->progress().value_or(0)));

  // After the pause: nothing counts, nothing is drawn.
  const std::int64_t counted = store().uploadedLength();
  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 10, 512 * 1024));
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_EQ(cell->subStoreLabel()->text(), pausedText);
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), pausedRing);
  EXPECT_EQ(store().uploadedLength(), counted);
  EXPECT_EQ(pausedText, UploadList::progressText(kept, size));
  // The held answer comes after the stop: the paused upload stays paused.
  held.reset();
  ns::RunLoop::main().drain();
  drainUploadQueue();
  EXPECT_EQ(statusOf(u), statusValue(S::Paused));

  // The control's next tap: the upload goes on from its pause to the whole file.
  ns::Clock::advance(UploadViewController::kControlGuard);
  tapControl(0);
  ns::Clock::advance(0.21);
  drainUploadQueue();
  waitFor([&] { return statusOf(u) == statusValue(S::Finished); });
  drainUploadQueue();
  ASSERT_EQ(corvane().uploads().size(), 1u);
  EXPECT_TRUE(corvane().matchesUploadedContent(corvane().uploads()[0].docid, home_.file("Documents/late.bin")));
}

// An upload whose network goes in the middle of a part, the network's
// changes through the application delegate's handler as the program has
// them: the row says the wait within a second, the engine holds it, and the
// upload goes on by itself to the whole file when the network returns.
enum class OldUploadStop { NetworkLost, WiFiOnlySwitchedOn, MobileWithWiFiOnly, PauseAll, RowControl, SignOut, Deletion };

struct OldUploadStopRow {
  OldUploadStop way;
  const char* name;
  // What the record holds once the stop is shown; the deleted row holds
  // nothing, and the next waiting row goes on.
  std::optional<S> stopped;
};

void PrintTo(const OldUploadStopRow& row, std::ostream* os) { *os << row.name; }

constexpr OldUploadStopRow kOldUploadStopRows[] = {
    {OldUploadStop::NetworkLost, "NetworkLost", S::WaitingForNetwork},
    // Wi-Fi only on the mobile network: the settings' switch turned on, and
    // the network going from Wi-Fi to mobile with it on. Wi-Fi's return
    // takes the upload on by itself.
    {OldUploadStop::WiFiOnlySwitchedOn, "WiFiOnlySwitchedOn", S::WaitingForWiFi},
    {OldUploadStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", S::WaitingForWiFi},
    {OldUploadStop::PauseAll, "PauseAll", S::Paused},
    {OldUploadStop::RowControl, "RowControl", S::Paused},
    {OldUploadStop::SignOut, "SignOut", S::Paused},
    {OldUploadStop::Deletion, "Deletion", std::nullopt},
};

// Each stop in the middle of a part, as a person or the device makes it:
// the row says the stop within a second, drawn from what the record holds;
// the part's late progress and its held answer change neither the row nor
// the engine; and the upload goes on from where it stopped to a byte-exact
// file, by the network's return or a tap (after the next sign-in), or, for
// a deleted row, the next waiting upload does, the deleted row leaving no
// staged part behind.
TEST_F(OldUploadListTest, EveryStopShowsItselfWithinASecondAndTheUploadGoesOnToTheFile) {
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  auto networkBecomes = [&](K kind) {
    delegate->oldVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  };
  auto tapAll = [&] { tapShownAllButton(); };
  const auto finished = [&](const std::shared_ptr<DocUpload>& u) { return statusOf(u) == statusValue(S::Finished); };
  double date = 1;
  for (const OldUploadStopRow& row : kOldUploadStopRows) {
    SCOPED_TRACE(row.name);
    // On the mobile network with Wi-Fi only off, or on Wi-Fi with it on.
    if (row.way == OldUploadStop::WiFiOnlySwitchedOn)
      useNetwork(K::Cellular, false);
    else
      useNetwork(K::WiFi, row.way == OldUploadStop::MobileWithWiFiOnly);
    const std::int64_t size = 2 * 4 * 1024 * 1024 + 1000;
    auto u = record(std::string("stop-") + row.name + ".bin", S::Waiting, date, size);
    auto next = row.way == OldUploadStop::Deletion ? record(std::string("next-") + row.name + ".bin", S::Waiting, date + 1, 5000)
                                                   : nullptr;
    date += 10;
    refreshForced();
    std::size_t opened = 0;
    std::string stateShown, bytesShown, staging;
    {
      auto held = corvane().storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
      list_->delayStartUpload(u);
      drainUploadQueue();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      opened = corvane().uploads().size();
      auto session = store().uploadBackgroundSession();
      auto part = store().checkUploadTask();
      ASSERT_TRUE(session && part);
      staging = ns::URL::URLWithString(store().tempUpaloadUrl().value_or(""))->path();
      // Progress the session hands on while the stop comes.
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 5, 1024));
      switch (row.way) {
        case OldUploadStop::NetworkLost:
          // The connection goes with the network.
          networkBecomes(K::None);
          held.drop();
          break;
        case OldUploadStop::WiFiOnlySwitchedOn:
          corvane::test::switchWiFiOnlyOnIn(yvSettingController::init(),
                                            [](yvSettingController& s) { return s.isWifiOnlySwitch(); });
          break;
        case OldUploadStop::MobileWithWiFiOnly:
          // The connection goes with Wi-Fi.
          networkBecomes(K::Cellular);
          held.drop();
          break;
        case OldUploadStop::PauseAll: tapAll(); break;
        case OldUploadStop::RowControl:
          ASSERT_TRUE(cellAt(0, 0));
          ui::Automation::tap(cellAt(0, 0)->progressView());
          break;
        case OldUploadStop::SignOut: store().handleWithLogoutWithoutClearCache(); break;
        case OldUploadStop::Deletion:
          ASSERT_EQ(corvane::test::swipeRowAndChoose(list_->tableView(), {0, 0}, "清除"), std::vector<std::string>{"清除"});
          break;
      }
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      drainUploadQueue();
      if (row.stopped) {
        EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
        ASSERT_TRUE(cellAt(0, 0));
        stateShown = cellAt(0, 0)->subTextLable()->text();
        bytesShown = cellAt(0, 0)->subStoreLabel()->text();
        if (row.stopped == S::WaitingForWiFi) EXPECT_EQ(stateShown, "等待Wi-Fi");
        if (row.way == OldUploadStop::RowControl) EXPECT_EQ(stateShown, "已暂停");
        refreshForced();
        EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), stateShown);
        EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);
        EXPECT_NE(stateShown, "");
        // Late progress after the stop counts nothing.
        const std::int64_t counted = store().uploadedLength();
        ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 10, 512 * 1024));
        EXPECT_EQ(store().uploadedLength(), counted);
      } else {
        EXPECT_FALSE(isStored(u));
        EXPECT_FALSE(std::filesystem::exists(staging)) << "the staged part goes with the row";
      }
    }
    ns::RunLoop::main().drain();
    drainUploadQueue();
    ui::Automation::settle();
    if (row.stopped) {
      EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
      ASSERT_TRUE(cellAt(0, 0));
      EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), stateShown);
      EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);
    }

    switch (row.way) {
      case OldUploadStop::NetworkLost:
      case OldUploadStop::WiFiOnlySwitchedOn:
      case OldUploadStop::MobileWithWiFiOnly: networkBecomes(K::WiFi); break;
      case OldUploadStop::PauseAll:
        ns::Clock::advance(UploadViewController::kControlGuard);
        tapAll();
        break;
      case OldUploadStop::RowControl:
        ns::Clock::advance(UploadViewController::kControlGuard);
        ASSERT_TRUE(cellAt(0, 0));
        ui::Automation::tap(cellAt(0, 0)->progressView());
        break;
      case OldUploadStop::SignOut:
        // The same account signs in again and the person taps the row.
        store().setAccountInvalidFlag(false);
        store().setIsIPDisabled(false);
        store().setSFlagIsLogin(true);
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        refreshForced();
        ns::Clock::advance(UploadViewController::kControlGuard);
        tapControl(0);
        break;
      case OldUploadStop::Deletion: break;
    }
    const auto goesOn = next ? next : u;
    for (int second = 0; second < 60 && !finished(goesOn); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (finished(goesOn)) break;
      ns::Clock::advance(1);
    }
    ASSERT_TRUE(finished(goesOn)) << "stopped showing " << stateShown << " " << bytesShown;
    // The stopped upload went on where it stopped, never opened anew.
    EXPECT_EQ(corvane().uploads().size(), opened + (next ? 1 : 0));
    EXPECT_TRUE(corvane().matchesUploadedContent(goesOn->docID().value_or(""),
                                                 ns::URL::URLWithString(goesOn->fileUrl().value_or(""))->path()));
  }
}

// An upload stopped by a person's sign-out in the middle of a part, in
// every row of the sign-out table (tests/support/ScreenSignOutTable.h): the
// old settings' 退出登录 forgets it with its staged part and nothing of it is
// sent; the sign-out that keeps the files holds it paused for the same
// account, whose tap on its row takes it on where it stopped to a
// byte-exact file.
class OldScreenSignOutUploadTest : public OldUploadListTest, public corvane::test::SignedOutTransfer {
 protected:
  using Road = corvane::test::SignOutRoad;
  using Row = corvane::test::ScreenSignOutRow;
  void SetUp() override {
    OldUploadListTest::SetUp();
    signOut_.setUp(corvane(), [this] { return window_; }, [this] {
      // The main interface shows the transfer hub as it is then.
      list_ = TransferViewController::sharedManager()->uploadController();
      navigation_ = ui::NavigationController::initWithRootViewController(list_);
      tabs_->setViewControllers(
          {std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), navigation_});
      tabs_->setSelectedIndex(2);
      window_->setRootViewController(tabs_);
      ui::Automation::settle();
    });
  }
  void TearDown() override {
    held_.reset();
    signOut_.tearDown();
    OldUploadListTest::TearDown();
  }
  std::size_t uploadRecords() {
    std::size_t n = 0;
    context_->performBlockAndWait([&] { n = context_->executeFetchRequest_error(DocUpload::fetchRequest()).size(); });
    return n;
  }

  // ---- the table's hands
  void beforeRoad(Road) override {
    // Each road starts with alice signed in, as the fixture signs her in.
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    store().setSFlagIsLogin(true);
  }
  void start(const std::string& name) override {
    u_ = record(name, S::Waiting, date_, 2 * 4 * 1024 * 1024 + 1000);
    date_ += 10;
    refreshForced();
    held_.emplace(corvane().storage().hold(corvane::test::TestCorvane::uploadPartPattern(2)));
    list_->delayStartUpload(u_);
    drainUploadQueue();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(*held_, 1));
    opened_ = u_->docID().value_or("");
    uploadsBefore_ = corvane().uploads().size();
    session_ = store().uploadBackgroundSession();
    part_ = store().checkUploadTask();
    ASSERT_TRUE(session_ && part_);
    staging_ = ns::URL::URLWithString(store().tempUpaloadUrl().value_or(""))->path();
  }
  void deliverLateEvents(bool afterTheStop) override {
    ASSERT_TRUE(afterTheStop ? corvane::test::deliverLateProgressEvents(session_, part_, 10, 512 * 1024)
                             : corvane::test::deliverLateProgressEvents(session_, part_, 5, 1024));
  }
  void aTenthBySecond() {
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainUploadQueue();
  }
  void signOutOnTheSettings() override {
    corvane::test::OldScreenSignOut::signOutOnTheSettings(navigation_);
    aTenthBySecond();
    ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
    // The tables go on the tree's own queue right after.
    ns::RunLoop::main().drain();
  }
  void signOutKeepingTheFiles() override {
    store().handleWithLogoutWithoutClearCache();
    aTenthBySecond();
  }
  void releaseHeld() override {
    held_.reset();
    ns::RunLoop::main().drain();
    drainUploadQueue();
    ui::Automation::settle();
  }
  bool signInShown() const override { return signOut_.signInShown(); }
  bool signedIn() const override { return KMData::sharedInstance()->sFlagIsLogin(); }
  std::size_t records() override { return uploadRecords(); }
  void expectNothingKept() override {
    EXPECT_FALSE(std::filesystem::exists(staging_)) << "nor the part staged for it";
  }
  void expectStoppedForTheAccount() override { EXPECT_EQ(statusOf(u_), statusValue(S::Paused)); }
  // Nothing is sent after the part held at the stop: no upload is opened.
  void markWhatWasSent() override {}
  void expectNothingMoreSent() override {
    EXPECT_EQ(corvane().uploads().size(), uploadsBefore_) << "nothing of the forgotten upload is sent";
    ASSERT_TRUE(corvane().uploadOf(opened_));
    EXPECT_NE(corvane().uploadOf(opened_)->phase, corvane::test::TestCorvane::UploadPhase::Ended);
  }
  void signIn(const Row& row, Road) override {
    signOut_.signInOnTheScreen(row, store());
    EXPECT_EQ(store().sUserId(), corvane().organisation().userByAccount(row.account)->id);
    ns::Clock::advance(1.5);
    ui::Automation::settleTransfers();
    drainUploadQueue();
    refreshForced();
  }
  void settleFor(int seconds) override {
    for (int second = 0; second < seconds; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
    drainUploadQueue();
  }
  void expectListsShowNone(Road way) override {
    refreshForced();
    EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 0);
    if (way == Road::Settings) EXPECT_EQ(list_->tableView()->numberOfRowsInSection(1), 0);
  }
  bool runUntilFinished(const std::shared_ptr<DocUpload>& u) {
    for (int second = 0; second < 60 && statusOf(u) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (statusOf(u) == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    return statusOf(u) == statusValue(S::Finished);
  }
  void goesOnToTheFile() override {
    ASSERT_TRUE(cellAt(0, 0));
    EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), "已暂停");
    ns::Clock::advance(UploadViewController::kControlGuard);
    tapControl(0);
    ASSERT_TRUE(runUntilFinished(u_));
    EXPECT_TRUE(corvane().matchesUploadedContent(u_->docID().value_or(""),
                                                 ns::URL::URLWithString(u_->fileUrl().value_or(""))->path()));
    EXPECT_EQ(corvane().uploads().size(), uploadsBefore_) << "gone on where it stopped, never opened anew";
  }
  void aNewOneEndsWhole(const Row& row) override {
    // A file queued now uploads whole, into the signed-in account's folder.
    auto again = record(std::string("after-") + row.name + ".bin", S::Waiting, date_, 5000);
    again->setParentDocID(signOut_.folderOf(row, folder_));
    context_->save();
    list_->delayStartUpload(again);
    ASSERT_TRUE(runUntilFinished(again));
    EXPECT_TRUE(corvane().matchesUploadedContent(again->docID().value_or(""),
                                                 ns::URL::URLWithString(again->fileUrl().value_or(""))->path()));
  }

  corvane::test::OldScreenSignOut signOut_;
  double date_ = 5000;
  std::shared_ptr<DocUpload> u_;
  std::optional<corvane::test::TestServer::Hold> held_;
  std::string opened_, staging_;
  std::size_t uploadsBefore_ = 0;
  ns::URLSessionPtr session_;
  ns::URLSessionTaskPtr part_;
};

TEST_F(OldScreenSignOutUploadTest, EverySignOutRoadAndNextAccountEndsTheUploadAsTheTableSays) {
  useNetwork(K::WiFi, false);
  corvane::test::runSignOutTable(*this, "signout");
}

// The stops of a file another application handed in, uploading from the
// share-in screen's 上传: the network lost, a sign-out and the next sign-in,
// the running section's 全部暂停, the row's own control, and the row swiped
// away.
enum class OldShareInStop { NetworkLost, WiFiOnlySwitchedOn, MobileWithWiFiOnly, SignOut, PauseAll, RowControl, Deletion };

struct OldShareInStopRow {
  OldShareInStop way;
  const char* name;
  std::optional<S> stopped;
};

constexpr OldShareInStopRow kOldShareInStopRows[] = {
    {OldShareInStop::NetworkLost, "NetworkLost", S::WaitingForNetwork},
    // Wi-Fi only on the mobile network, either way; Wi-Fi's return takes it
    // on by itself.
    {OldShareInStop::WiFiOnlySwitchedOn, "WiFiOnlySwitchedOn", S::WaitingForWiFi},
    {OldShareInStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", S::WaitingForWiFi},
    {OldShareInStop::SignOut, "SignOut", S::Paused},
    {OldShareInStop::PauseAll, "PauseAll", S::Paused},
    {OldShareInStop::RowControl, "RowControl", S::Paused},
    {OldShareInStop::Deletion, "Deletion", std::nullopt},
};

class OldShareInStopTest : public OldUploadListTest {
 protected:
  void SetUp() override {
    OldUploadListTest::SetUp();
    corvane().addPermissionAndMessageResources();
    store().setWifiPromptAppeared(true);
    store().setIsAlertShowedWhileAppStart(true);
  }
  void TearDown() override {
    if (shareIn_ && shareIn_->presentingViewController()) shareIn_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    auto screen = shareFileUploadViewController::sharedManger();
    screen->setUploadPathID(std::nullopt);
    screen->setSharedName(std::nullopt);
    screen->setPathName(std::nullopt);
    store().setAccountInvalidFlag(false);
    store().setSFlagIsLogin(true);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    OldUploadListTest::TearDown();
  }
  // The running section's 全部暂停 or 全部开始, in its header as the table
  // shows it.
  void tapAll() { tapShownAllButton(); }
  static std::string inbox() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }
  // A file the platform put into the Inbox, of bytes its size makes,
  // handed to the share-in screen as the application delegate presents it
  // and sent with 上传: its record.
  std::shared_ptr<DocUpload> shareIn(const std::string& name, std::size_t size) {
    std::filesystem::create_directories(inbox());
    ns::Data bytes(size);
    std::uint32_t x = static_cast<std::uint32_t>(size) * 2654435761u;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    EXPECT_TRUE(ns::File::writeAtomically(inbox() + "/" + name, ns::File::Bytes(bytes)));
    EXPECT_TRUE(ns::File::writeAtomically(home_.file("kept-" + name), ns::File::Bytes(bytes)));
    auto screen = shareFileUploadViewController::sharedManger();
    screen->setUploadPathID(folder_);
    screen->setSharedName(std::nullopt);
    screen->setPathName(std::nullopt);
    screen->setSharedUrl(ns::URL::fileURLWithPath(inbox() + "/" + name).absoluteString());
    shareIn_ = shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(nullptr, nullptr);
    window_->rootViewController()->presentViewController_animated_completion(shareIn_, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    auto cell = screen->tableView()->cellForRowAtIndexPath({2, 0});
    EXPECT_TRUE(cell);
    if (!cell) return nullptr;
    std::shared_ptr<ui::Button> button;
    for (const auto& v : cell->contentView()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) button = b;
    EXPECT_TRUE(button);
    if (!button) return nullptr;
    ui::Automation::tap(button);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    // On the mobile network the screen may ask first; the person goes on.
    const auto asked = ui::ListAutomation::alertButtonTitles();
    if (std::find(asked.begin(), asked.end(), "继续传输") != asked.end()) {
      ui::ListAutomation::pickAlertButton("继续传输");
      ui::Automation::settle();
    }
    for (const auto& row : context_->executeFetchRequest_error(DocUpload::fetchRequest()))
      if (auto u = std::dynamic_pointer_cast<DocUpload>(row); u && u->docName() == name) return u;
    return nullptr;
  }
  static std::string sourceOf(const std::shared_ptr<DocUpload>& u) {
    return ns::URL::URLWithString(
               KMData::getAbsolutePathWithRelativePath_pathHandleType(u->fileUrl().value_or(""), 2).value_or(""))
        ->path();
  }
  std::shared_ptr<shareFileUploadNavigationController> shareIn_;
};

// Each stop in the middle of a part of a shared-in file's upload: within a
// second the row says the stop, drawn from what the record holds; the
// part's late progress and its held answer change neither the row nor the
// engine; and the upload goes on from its stop to a byte-exact file (a row
// swiped away takes the received file and its staged part with it, and the
// same file handed in again is sent whole).
TEST_F(OldShareInStopTest, EveryStopOfASharedInFileShowsItselfWithinASecondAndItsUploadGoesOnToTheFile) {
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  auto networkBecomes = [&](K kind) { delegate->oldVersionReachabilityChanged(corvane::test::networkBecomes(kind)); };
  const auto finished = [&](const std::shared_ptr<DocUpload>& u) { return statusOf(u) == statusValue(S::Finished); };
  for (const OldShareInStopRow& row : kOldShareInStopRows) {
    SCOPED_TRACE(row.name);
    // On the mobile network with Wi-Fi only off, or on Wi-Fi with it on.
    if (row.way == OldShareInStop::WiFiOnlySwitchedOn)
      useNetwork(K::Cellular, false);
    else
      useNetwork(K::WiFi, row.way == OldShareInStop::MobileWithWiFiOnly);
    const std::size_t size = 2 * 4 * 1024 * 1024 + 1000;
    const std::string name = std::string("shared-") + row.name + ".bin";
    std::size_t opened = 0;
    std::string openedID, stateShown, bytesShown, staging, source;
    std::shared_ptr<DocUpload> u;
    {
      auto held = corvane().storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
      u = shareIn(name, size);
      ASSERT_TRUE(u);
      ASSERT_FALSE(shareIn_->presentingViewController()) << "the share-in screen closed";
      source = sourceOf(u);
      ASSERT_TRUE(std::filesystem::exists(source));
      drainUploadQueue();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      opened = corvane().uploads().size();
      openedID = u->docID().value_or("");
      refreshForced();
      ASSERT_TRUE(cellAt(0, 0));
      EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), "正在上传...");
      auto session = store().uploadBackgroundSession();
      auto part = store().checkUploadTask();
      ASSERT_TRUE(session && part);
      staging = ns::URL::URLWithString(store().tempUpaloadUrl().value_or(""))->path();
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 5, 1024));
      switch (row.way) {
        case OldShareInStop::NetworkLost:
          networkBecomes(K::None);
          held.drop();
          break;
        case OldShareInStop::WiFiOnlySwitchedOn:
          corvane::test::switchWiFiOnlyOnIn(yvSettingController::init(),
                                            [](yvSettingController& s) { return s.isWifiOnlySwitch(); });
          break;
        case OldShareInStop::MobileWithWiFiOnly:
          networkBecomes(K::Cellular);
          held.drop();
          break;
        case OldShareInStop::SignOut: store().handleWithLogoutWithoutClearCache(); break;
        case OldShareInStop::PauseAll: tapAll(); break;
        case OldShareInStop::RowControl:
          ns::Clock::advance(UploadViewController::kControlGuard);
          ui::Automation::tap(cellAt(0, 0)->progressView());
          break;
        case OldShareInStop::Deletion:
          ASSERT_EQ(corvane::test::swipeRowAndChoose(list_->tableView(), {0, 0}, "清除"), std::vector<std::string>{"清除"});
          break;
      }
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      drainUploadQueue();
      if (row.stopped) {
        EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
        ASSERT_TRUE(cellAt(0, 0));
        stateShown = cellAt(0, 0)->subTextLable()->text();
        bytesShown = cellAt(0, 0)->subStoreLabel()->text();
        refreshForced();
        EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), stateShown);
        EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);
        EXPECT_NE(stateShown, "正在上传...");
        if (row.stopped == S::Paused) EXPECT_EQ(stateShown, "已暂停");
        if (row.stopped == S::WaitingForWiFi) EXPECT_EQ(stateShown, "等待Wi-Fi");
        EXPECT_TRUE(std::filesystem::exists(source)) << "the received file stays for the rest";
        const std::int64_t counted = store().uploadedLength();
        ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, part, 10, 512 * 1024));
        EXPECT_EQ(store().uploadedLength(), counted);
      } else {
        EXPECT_FALSE(isStored(u));
        EXPECT_FALSE(std::filesystem::exists(source)) << "the received file goes with its row";
        EXPECT_FALSE(std::filesystem::exists(staging)) << "the staged part goes with the row";
        EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 0);
      }
    }
    ns::RunLoop::main().drain();
    drainUploadQueue();
    ui::Automation::settle();
    if (row.stopped) {
      EXPECT_EQ(statusOf(u), statusValue(*row.stopped));
      ASSERT_TRUE(cellAt(0, 0));
      EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), stateShown);
      EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);
    }

    auto goesOn = u;
    switch (row.way) {
      case OldShareInStop::NetworkLost:
      case OldShareInStop::WiFiOnlySwitchedOn:
      case OldShareInStop::MobileWithWiFiOnly: networkBecomes(K::WiFi); break;
      case OldShareInStop::SignOut:
        // The same account signs in again and the person taps the row.
        store().setAccountInvalidFlag(false);
        store().setIsIPDisabled(false);
        store().setSFlagIsLogin(true);
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        refreshForced();
        ns::Clock::advance(UploadViewController::kControlGuard);
        ui::Automation::tap(cellAt(0, 0)->progressView());
        break;
      case OldShareInStop::PauseAll:
        ns::Clock::advance(UploadViewController::kControlGuard);
        tapAll();
        break;
      case OldShareInStop::RowControl:
        ns::Clock::advance(UploadViewController::kControlGuard);
        ui::Automation::tap(cellAt(0, 0)->progressView());
        break;
      case OldShareInStop::Deletion:
        // The held answer of the deleted upload ended nothing; the same
        // file handed in again is sent whole.
        ASSERT_TRUE(corvane().uploadOf(openedID));
        EXPECT_NE(corvane().uploadOf(openedID)->phase, corvane::test::TestCorvane::UploadPhase::Ended);
        goesOn = shareIn(name, size);
        ASSERT_TRUE(goesOn);
        break;
    }
    for (int second = 0; second < 60 && !finished(goesOn); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (finished(goesOn)) break;
      ns::Clock::advance(1);
    }
    ASSERT_TRUE(finished(goesOn)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_EQ(corvane().uploads().size(), opened + (row.way == OldShareInStop::Deletion ? 1 : 0))
        << "a stopped upload goes on where it stopped, never opened anew";
    EXPECT_TRUE(corvane().matchesUploadedContent(goesOn->docID().value_or(""), home_.file("kept-" + name)));
  }
}

// A full disk, as a person meets it on the old upload list: too little
// room when the upload starts shows the device's no-room text within a
// second and pauses the row, which says so; the progress of a part handed
// on late changes nothing; and the person's tap, once there is room, takes
// the upload on from where it stopped to a byte-exact file, never opened
// anew. A disk that fills on the way stops nothing: the parts go from the
// file.
using corvane::test::UploadFullDisk;

TEST_F(OldUploadListTest, AFullDiskShowsItsTextWithinASecondAndTheUploadGoesOnToTheFile) {
  const std::string noRoom = store().getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新上传") + "|" +
                             store().getLocalizableStringForKey_withTable("哭脸");
  const std::string stagingFolder = KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  const auto finished = [&](const std::shared_ptr<DocUpload>& u) { return statusOf(u) == statusValue(S::Finished); };
  const auto runUntilFinished = [&](const std::shared_ptr<DocUpload>& u) {
    for (int second = 0; second < 60 && !finished(u); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (finished(u)) break;
      ns::Clock::advance(1);
    }
  };
  double date = 500;
  for (const auto& row : corvane::test::kUploadFullDiskRows) {
    SCOPED_TRACE(row.name);
    useNetwork(K::WiFi, false);
    const std::int64_t size = 2 * 4 * 1024 * 1024 + 1000;
    auto u = record(std::string("full-") + row.name + ".bin", S::Waiting, date, size);
    date += 10;
    refreshForced();
    const std::size_t noticesBefore = notices().size();
    const std::size_t uploadsBefore = corvane().uploads().size();
    std::optional<corvane::test::RefusedStagingWrites> refused;
    if (row.when == UploadFullDisk::AtItsStart) {
      // Exactly the floor: more is needed.
      DataStoreCore::setFreeDiskSpaceForTesting(corvane::test::kUploadFloor);
      list_->delayStartUpload(u);
    } else {
      refused.emplace(corvane(), stagingFolder, ENOSPC, 2, [&] { list_->delayStartUpload(u); });
    }
    if (!row.stops) {
      // The parts go from the file: nothing on the way needs room.
      runUntilFinished(u);
      ASSERT_TRUE(finished(u));
      EXPECT_EQ(notices().size(), noticesBefore) << testing::PrintToString(notices());
      EXPECT_EQ(corvane().uploads().size(), uploadsBefore + 1);
      EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""),
                                                   ns::URL::URLWithString(u->fileUrl().value_or(""))->path()));
      continue;
    }
    for (int step = 0; step < 200 && statusOf(u) != statusValue(S::Paused); ++step) {
      drainUploadQueue();
      ns::RunLoop::main().runUntilIdle();
    }
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainUploadQueue();
    const auto told = notices();
    ASSERT_EQ(told.size(), noticesBefore + 1) << testing::PrintToString(told);
    EXPECT_EQ(told.back(), noRoom);
    EXPECT_EQ(statusOf(u), statusValue(S::Paused));
    ASSERT_TRUE(cellAt(0, 0));
    const std::string stateShown = cellAt(0, 0)->subTextLable()->text();
    const std::string bytesShown = cellAt(0, 0)->subStoreLabel()->text();
    refreshForced();
    EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), stateShown);
    EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);
    EXPECT_NE(stateShown, "");
    // The last part's progress, handed on late, counts nothing.
    if (auto part = store().checkUploadTask()) {
      const std::int64_t counted = store().uploadedLength();
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(store().uploadBackgroundSession(), part, 10, 512 * 1024));
      ui::Automation::settle();
      EXPECT_EQ(store().uploadedLength(), counted);
      EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);
    }
    if (row.when == UploadFullDisk::AtItsStart) {
      EXPECT_EQ(corvane().uploads().size(), uploadsBefore) << "nothing is opened without room";
    }

    // Room again, and the person's tap on the row.
    refused.reset();
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    ns::Clock::advance(UploadViewController::kControlGuard);
    refreshForced();
    tapControl(0);
    runUntilFinished(u);
    ASSERT_TRUE(finished(u)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_EQ(corvane().uploads().size(), uploadsBefore + 1) << "one upload opened, gone on where it stopped";
    EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""),
                                                 ns::URL::URLWithString(u->fileUrl().value_or(""))->path()));
  }
}

// A full disk as a person meets it with a file another application handed
// in, every row of the full-disk table: too little room at the upload's
// start pauses the row, the device's no-room text told within a second and
// the received file kept, and the row's control, once there is room, takes
// it on to a byte-exact file; a disk that refuses the staging folder's
// writes on the way stops nothing.
TEST_F(OldShareInStopTest, AFullDiskShowsItsTextWithinASecondAndTheSharedInUploadGoesOnToTheFile) {
  const std::string noRoom = store().getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新上传") + "|" +
                             store().getLocalizableStringForKey_withTable("哭脸");
  const std::string stagingFolder = KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
  const auto finished = [&](const std::shared_ptr<DocUpload>& u) { return statusOf(u) == statusValue(S::Finished); };
  const auto runUntilFinished = [&](const std::shared_ptr<DocUpload>& u) {
    for (int second = 0; second < 60 && !finished(u); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (finished(u)) break;
      ns::Clock::advance(1);
    }
  };
  for (const auto& row : corvane::test::kUploadFullDiskRows) {
    SCOPED_TRACE(row.name);
    useNetwork(K::WiFi, false);
    const std::size_t size = 2 * 4 * 1024 * 1024 + 1000;
    const std::string name = std::string("shared-full-") + row.name + ".bin";
    const std::size_t noticesBefore = notices().size();
    const std::size_t uploadsBefore = corvane().uploads().size();
    std::shared_ptr<DocUpload> u;
    std::optional<corvane::test::RefusedStagingWrites> refused;
    if (row.when == UploadFullDisk::AtItsStart) {
      // Exactly the floor: more is needed.
      DataStoreCore::setFreeDiskSpaceForTesting(corvane::test::kUploadFloor);
      u = shareIn(name, size);
    } else {
      refused.emplace(corvane(), stagingFolder, ENOSPC, 2, [&] { u = shareIn(name, size); });
    }
    ASSERT_TRUE(u);
    if (!row.stops) {
      runUntilFinished(u);
      ASSERT_TRUE(finished(u));
      EXPECT_EQ(notices().size(), noticesBefore) << testing::PrintToString(notices());
      EXPECT_EQ(corvane().uploads().size(), uploadsBefore + 1);
      EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""), home_.file("kept-" + name)));
      continue;
    }
    for (int step = 0; step < 200 && statusOf(u) != statusValue(S::Paused); ++step) {
      drainUploadQueue();
      ns::RunLoop::main().runUntilIdle();
    }
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    drainUploadQueue();
    const auto told = notices();
    ASSERT_EQ(told.size(), noticesBefore + 1) << testing::PrintToString(told);
    EXPECT_EQ(told.back(), noRoom);
    EXPECT_EQ(statusOf(u), statusValue(S::Paused));
    EXPECT_TRUE(std::filesystem::exists(sourceOf(u))) << "the received file stays for the upload";
    EXPECT_EQ(corvane().uploads().size(), uploadsBefore) << "nothing is opened without room";
    refreshForced();
    ASSERT_TRUE(cellAt(0, 0));
    EXPECT_EQ(cellAt(0, 0)->subTextLable()->text(), "已暂停");
    EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(),
              UploadList::progressText(u->uploadedSize().value_or(0), u->dataSize().value_or(0)));

    // Room again, and the person's tap on the row's control.
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    ns::Clock::advance(UploadViewController::kControlGuard);
    refreshForced();
    ui::Automation::tap(cellAt(0, 0)->progressView());
    runUntilFinished(u);
    ASSERT_TRUE(finished(u));
    EXPECT_EQ(corvane().uploads().size(), uploadsBefore + 1) << "one upload opened, gone on where it stopped";
    EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""), home_.file("kept-" + name)));
  }
  DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
}

// The next upload, once one has ended: the late progress of the ended
// upload's part, handed on while the next one sends, changes neither the
// next row nor what the engine counts, and both end in byte-exact files.
TEST_F(OldUploadListTest, TheNextUploadTakesNoLateEventOfTheOneBefore) {
  useNetwork(K::WiFi, false);
  const auto finished = [&](const std::shared_ptr<DocUpload>& u) { return statusOf(u) == statusValue(S::Finished); };
  auto first = record("first.bin", S::Waiting, 900, 5000);
  auto second = record("second.bin", S::Waiting, 901, 2 * 4 * 1024 * 1024 + 1000);
  refreshForced();
  auto heldFirst = corvane().storage().hold(corvane::test::TestCorvane::uploadPartPattern(1));
  auto heldSecond = corvane().storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
  list_->delayStartUpload(first);
  drainUploadQueue();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(heldFirst, 1));
  auto session = store().uploadBackgroundSession();
  auto firstsPart = store().checkUploadTask();
  ASSERT_TRUE(session && firstsPart);
  heldFirst.release();
  for (int s = 0; s < 60 && !finished(first); ++s) {
    ui::Automation::settleTransfers();
    drainUploadQueue();
    if (finished(first)) break;
    ns::Clock::advance(1);
  }
  ASSERT_TRUE(finished(first));
  // The next upload starts a moment after the end of the one before.
  ns::Clock::advance(1.1);
  ns::RunLoop::main().drain();
  drainUploadQueue();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(heldSecond, 1));
  drainUploadQueue();
  ui::Automation::settle();
  ASSERT_TRUE(finished(first));
  ASSERT_EQ(statusOf(second), statusValue(S::Uploading));
  refreshForced();
  ASSERT_TRUE(cellAt(0, 0));
  const std::string bytesShown = cellAt(0, 0)->subStoreLabel()->text();
  const std::int64_t counted = store().uploadedLength();

  ASSERT_TRUE(corvane::test::deliverLateProgressEvents(session, firstsPart, 10, 512 * 1024));
  ui::Automation::settle();
  EXPECT_EQ(store().uploadedLength(), counted);
  EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(), bytesShown);

  heldSecond.release();
  for (int s = 0; s < 60 && !finished(second); ++s) {
    ui::Automation::settleTransfers();
    drainUploadQueue();
    if (finished(second)) break;
    ns::Clock::advance(1);
  }
  ASSERT_TRUE(finished(second));
  for (const auto& u : {first, second})
    EXPECT_TRUE(corvane().matchesUploadedContent(u->docID().value_or(""),
                                                 ns::URL::URLWithString(u->fileUrl().value_or(""))->path()));
}

// A redraw reads only the records that changed, and draws what a full
// fetch and sort of every record gives.
TEST_F(OldUploadListTest, ARedrawReadsOnlyWhatChangedAndAgreesWithAFullSort) {
  corvane::test::UploadListUnderTest under;
  under.context = context_;
  auto list = list_;
  under.redraw = [list] {
    list->setIsForceRefresh(true);
    list->refreshDataView();
  };
  under.unfinished = [list] { return list->uploadArr().at(0); };
  under.finished = [list] { return list->uploadArr().at(1); };
  corvane::test::checkUploadListReads(under);
}

}  // namespace
}  // namespace olduploadlisttest
