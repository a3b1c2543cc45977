// A download whose network goes in the middle of its body, on the download
// list as a person sees it, the network's changes through the application
// delegate's handler: the summary row says the wait within a second, the
// engine holds it, and the download goes on by itself from what it kept to
// a byte-exact copy when the network returns.
#include <cerrno>

#include "PXDController/PXD_MainModule/PXDTabBarController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "shell/AppDelegate.h"
#include "tests/PXDController/downloadlist/DownloadListFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/LateTransferEvents.h"
#include "tests/support/NetworkChange.h"

namespace downloadlisttest {
namespace {

class DownloadStopAndGoTest : public DownloadListFixture {
 protected:
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->newVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  }
  // The download started from the list, its body held once its first
  // bytes are in.
  corvane::test::TestServer::Hold startWithItsBodyHeld(const std::shared_ptr<DocDownload>& d) {
    auto held = corvane_.holdStorage(*d->docID(), 100 * 1024);
    list_->startDownload();
    runStartDelays();
    EXPECT_TRUE(corvane::test::runMainUntilHeld(held, 1));
    ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() > 0; });
    return held;
  }
  static constexpr std::uint64_t kSize = 600 * 1024;
  std::shared_ptr<AppDelegate> delegate_ =
      std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
};

TEST_P(DownloadStopAndGoTest, ANetworkLossShowsItsWaitWithinASecondAndTheDownloadGoesOnToTheFile) {
  auto d = hostedRecord("net.bin", kSize, S::Waiting, 1);
  refresh();
  {
    auto held = startWithItsBodyHeld(d);
    auto task = store_->downloadingTask();
    ASSERT_TRUE(task);
    // The connection goes with the network; the cut reaches the session in
    // its own time.
    networkBecomes(ns::NetworkKind::None);
    held.drop();
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
  }
  ns::RunLoop::main().drain();
  const std::int64_t stopped = statusOf(d);
  EXPECT_FALSE(store_->downloadingTask());
  // The row as drawn says what the record holds.
  ASSERT_TRUE(list_->currentCell());
  const std::string shown = list_->currentCell()->statusLabel()->text();
  refresh();
  ASSERT_TRUE(list_->currentCell());
  EXPECT_EQ(list_->currentCell()->statusLabel()->text(), shown);
  EXPECT_NE(shown, "");

  EXPECT_EQ(stopped, statusValue(S::WaitingForNetwork));
  networkBecomes(ns::NetworkKind::WiFi);
  for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
    ui::Automation::settleTransfers();
    if (statusOf(d) == statusValue(S::Finished)) break;
    ns::Clock::advance(1);
  }
  ns::RunLoop::main().drain();
  ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "stopped at " << stopped << ", shown " << shown;
  EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
}

// A sign-out that keeps the user's files, in the middle of the body: the
// download stops within a second as stopped by the sign-out (7), its
// received bytes kept for the resume, the held answer's rest changing
// nothing; the next sign-in's start of downloads takes it up first and it
// goes on from what it kept to a byte-exact copy.
TEST_P(DownloadStopAndGoTest, ASignOutStopsTheDownloadWithinASecondAndTheNextSignInTakesItOnToTheFile) {
  auto d = hostedRecord("signout.bin", kSize, S::Waiting, 1);
  refresh();
  {
    auto held = startWithItsBodyHeld(d);
    auto task = store_->downloadingTask();
    ASSERT_TRUE(task);
    store_->handleWithLogoutWithoutClearCache();
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
    EXPECT_EQ(statusOf(d), statusValue(S::AccountRelogin));
    held.release();
    ui::Automation::settleTransfers();
  }
  ns::RunLoop::main().drain();
  EXPECT_EQ(statusOf(d), statusValue(S::AccountRelogin));
  // Nothing runs for it.
  if (auto task = store_->downloadingTask()) EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateCompleted);
  const std::int64_t kept = d->downloadedSize().value_or(0);
  EXPECT_GT(kept, 0);

  // The same account signs in again; its tab bar starts the downloads.
  store_->setIsIPDisabled(false);
  store_->setSFlagIsLogin(true);
  PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt)->startDownload();
  for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
    ui::Automation::settleTransfers();
    if (statusOf(d) == statusValue(S::Finished)) break;
    ns::Clock::advance(1);
  }
  ns::RunLoop::main().drain();
  ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "kept " << kept;
  EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
  const auto gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*d->docID()));
  ASSERT_FALSE(gets.empty());
  EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
}

// A full disk, as a person meets it on the download list: too little room
// for the rest at the start (the scheduler's own check), a disk that takes
// no byte, and one that fills while the file comes in. Each shows the
// device's no-room text within a second; a late event of the stopped task
// changes nothing; the queue goes on to the next download, and a download
// that kept its bytes goes on from them, at the tap on the summary row's
// control, to a byte-exact copy.
using FullDisk = corvane::test::DownloadFullDisk;

TEST_P(DownloadStopAndGoTest, AFullDiskShowsItsTextWithinASecondAndTheDownloadsGoOn) {
  constexpr std::uint64_t kFullAt = 200 * 1024;
  constexpr std::uint64_t kNextSize = 3000;
  const std::string noRoom = std::string(store_->getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新下载")) +
                             "|" + store_->getLocalizableStringForKey_withTable("哭脸");
  double date = 10;
  for (const auto& row : corvane::test::kDownloadFullDiskRows) {
    SCOPED_TRACE(row.name);
    auto d = hostedRecord(std::string("full-") + row.name + ".bin", kSize, S::Waiting, date);
    auto next = hostedRecord(std::string("next-") + row.name + ".bin", kNextSize, S::Waiting, date + 1);
    date += 10;
    refresh();
    {
      std::lock_guard lock(noticeMutex_);
      notices_.clear();
    }
    ns::URLSessionTaskPtr stoppedTask;
    switch (row.when) {
      // Exactly the rest and the 100 MiB floor: too little for this one,
      // room for the small one after it.
      case FullDisk::AtItsStart:
        PXDData::setFreeDiskSpaceForTesting(static_cast<std::int64_t>(kSize) + corvane::test::kDownloadFloor);
        break;
      case FullDisk::FromTheFirstByte: ns::URLSession::failDownloadWritesForTesting(ENOSPC, 0); break;
      case FullDisk::OnItsWay: ns::URLSession::failDownloadWritesForTesting(ENOSPC, kFullAt); break;
    }
    // The task of the download before, which the store may still name.
    const auto taskBefore = store_->downloadingTask();
    list_->startDownload();
    runStartDelays();
    if (row.when != FullDisk::AtItsStart) {
      ns::RunLoop::main().runUntil([&] {
        stoppedTask = store_->downloadingTask();
        return stoppedTask && stoppedTask != taskBefore;
      });
      ns::RunLoop::main().runUntil([&] { return stoppedTask->state() == ns::NSURLSessionTaskStateCompleted; });
      // Its end is handed on on the session's queue, in no time of the clock.
      ns::RunLoop::main().runUntil([&] { return statusOf(d) != statusValue(S::Downloading); });
    }
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    EXPECT_EQ(statusOf(d), statusValue(row.stopped));
    ASSERT_FALSE(notices().empty());
    EXPECT_EQ(notices().front(), noRoom);
    const std::int64_t kept = d->downloadedSize().value_or(0);
    if (row.keepsBytes) {
      EXPECT_GT(kept, 0);
      EXPECT_LE(kept, static_cast<std::int64_t>(kFullAt));
    } else {
      EXPECT_EQ(kept, 0);
    }
    // A late write event of the stopped task moves nothing.
    if (stoppedTask) {
      auto task = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(stoppedTask);
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(store_->backgroundSession(), task, 3, 4096,
                                                        static_cast<std::int64_t>(kSize)));
      ui::Automation::settle();
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(statusOf(d), statusValue(row.stopped));
    }
    // The queue goes on: the small one after it, to its file.
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    for (int second = 0; second < 30 && statusOf(next) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      ns::Clock::advance(1);
    }
    ASSERT_EQ(statusOf(next), statusValue(S::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(*next->docID(), cacheFileOf(next)));
    EXPECT_EQ(statusOf(d), statusValue(row.stopped)) << "a stop waits for the person";

    if (row.stopped == S::Paused) {
      // With room again, the person's tap on the summary row's control.
      const std::size_t gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*d->docID())).size();
      refresh();
      ui::Automation::tap(cellAt(0, 0)->controlProgressBtn());
      for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
        ui::Automation::settleTransfers();
        ns::Clock::advance(1);
      }
      ASSERT_EQ(statusOf(d), statusValue(S::Finished));
      EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
      const auto asks = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*d->docID()));
      ASSERT_GT(asks.size(), gets);
      EXPECT_EQ(asks.back().header("Range"), row.keepsBytes ? "bytes=" + std::to_string(kept) + "-" : "")
          << "went on from what it kept";
    }
    for (const auto& r : {d, next}) context_->deleteObject(r);
    context_->save();
    ns::RunLoop::main().drain();
  }
}

// The next download, once one has ended: a late write event of the ended
// download's task, handed on while the next one comes in, changes neither
// the summary row nor what the engine counts, and both end in byte-exact
// copies.
TEST_P(DownloadStopAndGoTest, TheNextDownloadTakesNoLateEventOfTheOneBefore) {
  auto first = hostedRecord("first.bin", 3000, S::Waiting, 1);
  auto second = hostedRecord("second.bin", kSize, S::Waiting, 2);
  refresh();
  ns::URLSessionDownloadTaskPtr firstsTask;
  {
    auto heldFirst = corvane_.holdStorage(*first->docID(), 1000);
    list_->startDownload();
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(heldFirst, 1));
    ns::RunLoop::main().runUntil([&] { return (firstsTask = store_->downloadingTask()) != nullptr; });
    heldFirst.release();
  }
  auto heldSecond = corvane_.holdStorage(*second->docID(), 100 * 1024);
  ns::RunLoop::main().runUntil([&] { return statusOf(first) == statusValue(S::Finished); });
  // The next start's delays.
  runStartDelays();
  runStartDelays();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(heldSecond, 1));
  // Every byte before the hold is in and counted.
  ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() >= 100 * 1024; });
  ui::Automation::settle();
  ASSERT_EQ(statusOf(first), statusValue(S::Finished));
  refresh();
  ASSERT_TRUE(list_->currentCell());
  const std::string bytesShown = list_->currentCell()->subStoreLabel()->text();
  const std::int64_t counted = store_->totalLenDownloaded();

  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(store_->backgroundSession(), firstsTask, 5, 64 * 1024, 3000));
  ui::Automation::settle();
  EXPECT_EQ(store_->totalLenDownloaded(), counted);
  EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);

  heldSecond.release();
  ns::RunLoop::main().runUntil([&] { return statusOf(second) != statusValue(S::Downloading); });
  ns::RunLoop::main().drain();
  ASSERT_EQ(statusOf(second), statusValue(S::Finished));
  for (const auto& d : {first, second}) EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
}

INSTANTIATE_TEST_SUITE_P(Devices, DownloadStopAndGoTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace downloadlisttest
