// A download whose network goes in the middle of its body, on the download
// list as a person sees it, the network's changes through the application
// delegate's handler: the summary row says the wait within a second, the
// engine holds it, and the download goes on by itself from what it kept to
// a byte-exact copy when the network returns.
#include <cerrno>
#include <filesystem>
#include <optional>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_MainModule/PXDTabBarController.h"
#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "PXDController/PXD_PreviewModule/PXDPhoneNewDetailViewController.h"
#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "common/store/ResumeFile.h"
#include "common/views/PXDNavigationBar.h"
#include "newgen/store/PXDUserPathManager.h"
#include "common/helpers/PXDUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "shell/AppDelegate.h"
#include "shell/Target_DocumentOpenModule.h"
#include "tests/PXDController/ScreenSignOut.h"
#include "tests/PXDController/downloadlist/DownloadListFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/RowSwipe.h"
#include "tests/support/LateTransferEvents.h"
#include "tests/support/MainTabDot.h"
#include "tests/support/ScreenSignOutTable.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/WiFiOnlyStops.h"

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

// The network's stops in the middle of the body: the network lost, and on
// the mobile network Wi-Fi only, either as the settings' switch turned on
// or as the network going from Wi-Fi to mobile with it on. Each wait shows
// within a second; the session's late writes and the held rest change
// nothing; Wi-Fi's return takes the download on from what it kept.
enum class NetworkStop { NetworkLost, WiFiOnlySwitchedOn, MobileWithWiFiOnly };

struct NetworkStopRow {
  NetworkStop way;
  const char* name;
  DocDownloadStatus stopped;
};

constexpr NetworkStopRow kNetworkStopRows[] = {
    {NetworkStop::NetworkLost, "NetworkLost", DocDownloadStatus::WaitingForNetwork},
    {NetworkStop::WiFiOnlySwitchedOn, "WiFiOnlySwitchedOn", DocDownloadStatus::WaitingForWiFi},
    {NetworkStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", DocDownloadStatus::WaitingForWiFi},
};

TEST_P(DownloadStopAndGoTest, EveryNetworkStopShowsItsWaitWithinASecondAndTheDownloadGoesOnToTheFile) {
  double date = 1;
  for (const NetworkStopRow& row : kNetworkStopRows) {
    SCOPED_TRACE(row.name);
    // On the mobile network with Wi-Fi only off, or on Wi-Fi with it on.
    const bool mobile = row.way == NetworkStop::WiFiOnlySwitchedOn;
    kit::Reachability::setDeviceNetwork(mobile ? ns::NetworkKind::Cellular : ns::NetworkKind::WiFi);
    store_->setSWifiOnly(!mobile);
    auto d = hostedRecord(std::string("net-") + row.name + ".bin", kSize, S::Waiting, date);
    date += 10;
    refresh();
    std::string shown, bytesShown;
    std::int64_t kept = 0;
    {
      auto held = startWithItsBodyHeld(d);
      auto task = store_->downloadingTask();
      auto session = store_->backgroundSession();
      ASSERT_TRUE(task && session);
      switch (row.way) {
        case NetworkStop::NetworkLost:
          // The connection goes with the network; the cut reaches the
          // session in its own time.
          networkBecomes(ns::NetworkKind::None);
          held.drop();
          break;
        case NetworkStop::WiFiOnlySwitchedOn: {
          auto settings = PXDDetailSettingController::init();
          corvane::test::switchWiFiOnlyOnIn(settings, [](PXDDetailSettingController& s) { return s.isWifiOnlySwitch(); });
          break;
        }
        case NetworkStop::MobileWithWiFiOnly:
          networkBecomes(ns::NetworkKind::Cellular);
          held.drop();
          break;
      }
      // Within a second: the held rest keeps the connection open, so the
      // clock is moved by hand, not by the network's silence.
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ns::RunLoop::main().drain();
        ui::Automation::settle();
      }
      const double aSecondOn = ns::Clock::now();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
      EXPECT_EQ(ns::Clock::now(), aSecondOn) << "the transfer had ended within the second";
      ns::RunLoop::main().drain();
      EXPECT_EQ(statusOf(d), statusValue(row.stopped));
      EXPECT_FALSE(store_->downloadingTask());
      // The row as drawn says what the record holds.
      ASSERT_TRUE(list_->currentCell());
      shown = list_->currentCell()->statusLabel()->text();
      bytesShown = list_->currentCell()->subStoreLabel()->text();
      refresh();
      ASSERT_TRUE(list_->currentCell());
      EXPECT_EQ(list_->currentCell()->statusLabel()->text(), shown);
      EXPECT_NE(shown, "");
      if (row.stopped == S::WaitingForWiFi) EXPECT_NE(shown.find("等待Wi-Fi"), std::string::npos) << shown;
      // Late writes of the stopped task and the held rest change nothing.
      kept = d->downloadedSize().value_or(0);
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      if (row.way == NetworkStop::WiFiOnlySwitchedOn) held.release();
    }
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_EQ(statusOf(d), statusValue(row.stopped));
    EXPECT_EQ(d->downloadedSize().value_or(0), kept);
    ASSERT_TRUE(list_->currentCell());
    EXPECT_EQ(list_->currentCell()->statusLabel()->text(), shown);
    EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), bytesShown);

    networkBecomes(ns::NetworkKind::WiFi);
    for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      if (statusOf(d) == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    ns::RunLoop::main().drain();
    ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "shown " << shown;
    EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
    const auto gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*d->docID()));
    ASSERT_FALSE(gets.empty());
    if (kept > 0) EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
  }
  store_->setSWifiOnly(true);
}

// A sign-out that keeps the user's files, in the middle of the body: the
// download stops within a second as stopped by the sign-out (7), its
// received bytes kept for the resume, the held answer's rest changing
// nothing; the next sign-in's start of downloads takes it up first and it
// goes on from what it kept to a byte-exact copy.
TEST_P(DownloadStopAndGoTest, ASignOutStopsTheDownloadWithinASecondAndTheNextSignInTakesItOnToTheFile) {
  auto d = hostedRecord("signout.bin", kSize, S::Waiting, 1);
  refresh();
  ns::URLSessionDownloadTaskPtr task;
  ns::URLSessionPtr session;
  {
    auto held = startWithItsBodyHeld(d);
    task = store_->downloadingTask();
    session = store_->backgroundSession();
    ASSERT_TRUE(task && session);
    store_->handleWithLogoutWithoutClearCache();
    // Until the session has ended the task for the engine, not only for
    // itself, and the sign-out's road has kept its resume state.
    const std::string resume = ResumeFile::pathForCacheFile(cacheFileOf(d));
    ns::RunLoop::main().runUntil([&] {
      return task->state() == ns::NSURLSessionTaskStateCompleted && store_->downloadingTask() != task &&
             std::filesystem::exists(resume);
    });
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
  // Nothing runs for it, and the ended task is nobody's current one.
  EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateCompleted);
  EXPECT_FALSE(store_->downloadingTask());
  const std::int64_t kept = d->downloadedSize().value_or(0);
  EXPECT_GT(kept, 0);

  // The same account signs in again; its tab bar starts the downloads. The
  // record runs again while its ticket is held: write events of the task
  // the sign-out ended, handed on now, are not the new run's.
  store_->setIsIPDisabled(false);
  store_->setSFlagIsLogin(true);
  {
    auto ticket = corvane_.vlsp().hold("/file", "osdownload");
    PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt)->startDownload();
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(ticket, 1));
    ASSERT_EQ(statusOf(d), statusValue(S::Downloading));
    refresh();
    ASSERT_TRUE(list_->currentCell());
    const std::string shown = list_->currentCell()->subStoreLabel()->text();
    EXPECT_EQ(shown, PXDDownloadViewController::progressText(kept, PXDDownloadViewController::transferSizeText(kSize)));
    ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(), shown);
    EXPECT_LE(store_->totalLenDownloaded(), kept);
    ticket.release();
  }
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

// The stops a person makes on the running-downloads screen, in the middle
// of the body: the header's 全部暂停, the running row's own control, and the
// running row swiped away.
enum class ScreenStop { PauseAll, RowControl, Deletion };

struct ScreenStopRow {
  ScreenStop way;
  const char* name;
  // What the record holds once the stop is shown; the deleted row holds
  // nothing.
  std::optional<DocDownloadStatus> stopped;
};

constexpr ScreenStopRow kScreenStopRows[] = {
    {ScreenStop::PauseAll, "PauseAll", DocDownloadStatus::Paused},
    {ScreenStop::RowControl, "RowControl", DocDownloadStatus::Paused},
    {ScreenStop::Deletion, "Deletion", std::nullopt},
};

class DownloadScreenStopTest : public DownloadStopAndGoTest {
 protected:
  void TearDown() override {
    if (settings_) settings_->view()->removeFromSuperview();
    DownloadStopAndGoTest::TearDown();
  }
  // The running-downloads screen, opened by a tap on the summary row.
  std::shared_ptr<PXDDownloadingController> openRunningDownloads() {
    ui::ListAutomation::selectRow(list_->tableView(), {0, 0});
    ui::Automation::settle();
    ui::Automation::finishAnimations();
    return list_->downloadingController();
  }
  static std::shared_ptr<ui::Button> allButtonOf(const std::shared_ptr<PXDDownloadingController>& screen) {
    ui::Automation::settle();
    auto header = screen->tableView()->headerViewForSection(0);
    return header ? std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(PXDDownloadViewController::kAllHandleButtonTag))
                  : nullptr;
  }
  static std::shared_ptr<PXDCategoryCell> rowOf(const std::shared_ptr<PXDDownloadingController>& screen) {
    ui::Automation::settle();
    return transferlisttest::categoryCellAt(*screen->tableView(), 0, 0);
  }
  // What the settings screen says the cache holds, drawn afresh.
  std::string cacheShown() {
    if (settings_) settings_->view()->removeFromSuperview();
    settings_ = PXDDetailSettingController::init();
    settings_->loadViewIfNeeded();
    return settings_->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0))->detailTextLabel()->text();
  }
  std::string progressTextOf(const std::shared_ptr<DocDownload>& d) {
    return PXDDownloadViewController::progressText(
        d->downloadedSize().value_or(0), PXDDownloadViewController::transferSizeText(d->dataSize().value_or(0)));
  }
  bool runUntilFinished(const std::shared_ptr<DocDownload>& d) {
    for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      if (statusOf(d) == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    ns::RunLoop::main().drain();
    return statusOf(d) == statusValue(S::Finished);
  }
  std::shared_ptr<PXDDetailSettingController> settings_;
};

// Each stop of the running row on the running-downloads screen, as a person
// makes it: within a second the row says the stop, drawn from what the
// record holds; write events the session hands on after the stop and the
// held rest of the body change neither the row nor the engine; a pause keeps
// its bytes (counted in the cache) and 全部开始, or the row's control, takes
// it on from them, and a deleted row leaves no partial, resume state or
// copy, the cache counting none of it, while the next download goes on;
// each to a byte-exact copy.
TEST_P(DownloadScreenStopTest, EveryStopOfTheRunningRowShowsItselfWithinASecondAndWhatItKeepsGoesOn) {
  double date = 10;
  for (const ScreenStopRow& row : kScreenStopRows) {
    SCOPED_TRACE(row.name);
    // The cache holds nothing of earlier rows or suites.
    PXDUtil::clearFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(true));
    const auto tmpBefore = corvane::test::temporaryFiles();
    auto d = hostedRecord(std::string("screen-") + row.name + ".bin", kSize, S::Waiting, date);
    auto next = row.way == ScreenStop::Deletion
                    ? hostedRecord(std::string("next-") + row.name + ".bin", 50 * 1024, S::Waiting, date + 1)
                    : nullptr;
    date += 10;
    refresh();
    const std::string emptyCache = cacheShown();
    EXPECT_EQ(emptyCache, "当前缓存0B");
    std::optional<corvane::test::TestServer::Hold> nextHeld;
    if (next) nextHeld.emplace(corvane_.holdStorage(*next->docID(), 10 * 1024));
    std::string stateShown, bytesShown;
    std::int64_t kept = 0;
    {
      auto held = startWithItsBodyHeld(d);
      auto task = store_->downloadingTask();
      auto session = store_->backgroundSession();
      ASSERT_TRUE(task && session);
      auto screen = openRunningDownloads();
      ASSERT_TRUE(screen);
      ASSERT_TRUE(rowOf(screen));
      EXPECT_EQ(rowOf(screen)->subTextLable()->text(), "正在下载...");
      const std::string copy = cacheFileOf(d);
      // Write events made before the stop wait on the main queue behind it.
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
      switch (row.way) {
        case ScreenStop::PauseAll: {
          auto button = allButtonOf(screen);
          ASSERT_TRUE(button);
          ASSERT_FALSE(button->isSelected());
          ui::Automation::tap(button);
          break;
        }
        case ScreenStop::RowControl: {
          auto shown = rowOf(screen);
          ASSERT_TRUE(shown);
          ui::Automation::tap(shown->progressView());
          break;
        }
        case ScreenStop::Deletion:
          ASSERT_EQ(corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除"),
                    std::vector<std::string>{"清除"});
          break;
      }
      // The cut reaches the session in its own time; the next download's
      // held body keeps a transfer in flight, so the clock is moved by hand.
      // Until the session has ended the task for the engine (its resume state
      // kept, or the next one started), not only for itself.
      ns::RunLoop::main().runUntil([&] {
        return task->state() == ns::NSURLSessionTaskStateCompleted && store_->downloadingTask() != task &&
               (!row.stopped || (statusOf(d) != statusValue(S::Downloading) &&
                                 std::filesystem::exists(ResumeFile::pathForCacheFile(copy))));
      });
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ns::RunLoop::main().drain();
        ui::Automation::settle();
      }
      // The engine holds the stop; the row as drawn says what it holds.
      if (row.stopped) {
        EXPECT_EQ(statusOf(d), statusValue(*row.stopped));
        EXPECT_EQ(markOf(d), statusOf(d)) << "the entry's mark follows the stop";
        EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateCompleted);
        auto shown = rowOf(screen);
        ASSERT_TRUE(shown);
        stateShown = shown->subTextLable()->text();
        bytesShown = shown->subStoreLabel()->text();
        EXPECT_EQ(stateShown, "已暂停");
        EXPECT_EQ(bytesShown, progressTextOf(d));
        kept = d->downloadedSize().value_or(0);
        EXPECT_GT(kept, 0);
        auto button = allButtonOf(screen);
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isSelected()) << "offers 全部开始";
        // The kept bytes and their resume state are what the cache holds.
        const std::string resume = ResumeFile::pathForCacheFile(cacheFileOf(d));
        ASSERT_TRUE(std::filesystem::exists(resume));
        EXPECT_EQ(cacheShown(),
                  "当前缓存" + PXDDetailSettingController::cacheSizeText(
                                   static_cast<std::uint64_t>(kept) + std::filesystem::file_size(resume)));
      } else {
        EXPECT_TRUE(d->isDeleted() || !d->managedObjectContext());
        // Its partial, its resume state and its copy are gone at once; the
        // next download's bytes under way are no part of the cache.
        for (const auto& [name, size] : corvane::test::temporaryFilesBesides(tmpBefore))
          EXPECT_LE(size, 10u * 1024) << name << ": only the next download's bytes under way";
        EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(copy)));
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(cacheShown(), emptyCache);
        ASSERT_TRUE(next);
        EXPECT_EQ(statusOf(next), statusValue(S::Downloading)) << "the next one goes on";
        auto shown = rowOf(screen);
        ASSERT_TRUE(shown);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
        stateShown = shown->subTextLable()->text();
        EXPECT_EQ(stateShown, "正在下载...");
      }
      // Late write events and the held rest after the stop change nothing.
      const std::int64_t counted = store_->totalLenDownloaded();
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      if (row.stopped) {
        EXPECT_EQ(statusOf(d), statusValue(*row.stopped));
        EXPECT_EQ(d->downloadedSize().value_or(0), kept);
        EXPECT_EQ(store_->totalLenDownloaded(), counted);
        EXPECT_EQ(rowOf(screen)->subTextLable()->text(), stateShown);
        EXPECT_EQ(rowOf(screen)->subStoreLabel()->text(), bytesShown);
      } else {
        EXPECT_EQ(rowOf(screen)->subTextLable()->text(), stateShown);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
        EXPECT_EQ(cacheShown(), emptyCache);
      }

      // Going on.
      auto goesOn = d;
      if (row.way == ScreenStop::PauseAll) {
        ns::Clock::advance(1);
        auto button = allButtonOf(screen);
        ASSERT_TRUE(button);
        ui::Automation::tap(button);
      } else if (row.way == ScreenStop::RowControl) {
        // Past the control's guard, the same control starts it again.
        ns::Clock::advance(1);
        auto shown = rowOf(screen);
        ASSERT_TRUE(shown);
        ui::Automation::tap(shown->progressView());
      } else {
        nextHeld->release();
        goesOn = next;
      }
      ASSERT_TRUE(runUntilFinished(goesOn)) << "stopped showing " << stateShown << " " << bytesShown;
      EXPECT_TRUE(corvane_.matchesHostedContent(*goesOn->docID(), cacheFileOf(goesOn)));
      EXPECT_EQ(markOf(goesOn), statusOf(goesOn)) << "the entry's mark follows the end";
      if (row.stopped) {
        const auto gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*d->docID()));
        ASSERT_FALSE(gets.empty());
        EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
      }
      EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore).empty());
      navigation_->popToRootViewControllerAnimated(false);
      ui::Automation::settle();
    }
  }
}

// The download list's summary row swiped away in the middle of a body: it
// stands for every unfinished download, so the running one stops and every
// record goes at once with its partial, resume state and copy, the cache
// counting none of it; late writes and the held rest bring nothing back and
// nothing more is fetched.
TEST_P(DownloadScreenStopTest, TheSummaryRowsDeletionStopsTheRunningDownloadAndKeepsNothingOfAny) {
  PXDUtil::clearFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(true));
  const auto tmpBefore = corvane::test::temporaryFiles();
  auto d = hostedRecord("summary-run.bin", kSize, S::Waiting, 1);
  auto waiting = hostedRecord("summary-wait.bin", 50 * 1024, S::Waiting, 2);
  refresh();
  auto held = startWithItsBodyHeld(d);
  auto task = store_->downloadingTask();
  auto session = store_->backgroundSession();
  ASSERT_TRUE(task && session);
  const std::string copy = cacheFileOf(d);
  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
  ASSERT_EQ(corvane::test::swipeRowAndChoose(list_->tableView(), {0, 0}, "清除"), std::vector<std::string>{"清除"});
  ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted && !store_->downloadingTask(); });
  for (int tenth = 0; tenth < 10; ++tenth) {
    ns::Clock::advance(0.1);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  const auto check = [&] {
    for (const auto& gone : {d, waiting}) EXPECT_TRUE(gone->isDeleted() || !gone->managedObjectContext());
    EXPECT_EQ(rows(0), 0);
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore).empty()) << "no partial is left";
    EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(copy)));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(cacheShown(), "当前缓存0B");
    EXPECT_FALSE(store_->downloadingTask());
  };
  check();
  const std::size_t gets = corvane_.storage().requestCount();
  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
  held.release();
  ns::RunLoop::main().drain();
  for (int second = 0; second < 3; ++second) {
    ns::Clock::advance(1);
    ui::Automation::settleTransfers();
  }
  check();
  EXPECT_EQ(corvane_.storage().requestCount(), gets) << "nothing more is fetched";
}

// The stops of the download the open screen asks for, in the middle of the
// body: the phone's back button, the network lost, a sign-out, and the
// network going from Wi-Fi to mobile with Wi-Fi only on.
enum class OpenStop { Back, NetworkLost, SignOut, MobileWithWiFiOnly };

struct OpenStopRow {
  OpenStop way;
  const char* name;
  DocDownloadStatus stopped;
};

constexpr OpenStopRow kOpenStopRows[] = {
    {OpenStop::Back, "Back", DocDownloadStatus::Paused},
    {OpenStop::NetworkLost, "NetworkLost", DocDownloadStatus::WaitingForNetwork},
    {OpenStop::SignOut, "SignOut", DocDownloadStatus::AccountRelogin},
    {OpenStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", DocDownloadStatus::WaitingForWiFi},
};

class OpenDownloadStopTest : public DownloadStopAndGoTest {
 protected:
  using Screen = PXDPhoneNewDetailViewController;
  void SetUp() override {
    DownloadStopAndGoTest::SetUp();
    Target_DocumentOpenModule::registerWithRouter();
  }
  void TearDown() override {
    closeShown();
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    store_->setIsIPDisabled(false);
    store_->setSFlagIsLogin(true);
    DownloadStopAndGoTest::TearDown();
  }
  // A document of the local Corvane in the tree, as a listing enters it.
  std::shared_ptr<DocRelation> hostedEntry(const std::string& name, std::uint64_t size, const std::string& in = {}) {
    const auto file = corvane_.addDownloadFile(in.empty() ? folder_ : in, name, size);
    auto e = corvane::test::entryRow(context_, file.docid);
    e->docDetail()->setDocName(file.name);
    e->docDetail()->setRev(file.rev);
    e->docDetail()->setDataSize(static_cast<std::int64_t>(size));
    context_->save();
    return e;
  }
  // The open screen as a list's open action makes and presents it: a
  // document without a download record is fetched anew, one whose download
  // of this revision stopped goes on.
  std::shared_ptr<Screen> open(const std::shared_ptr<DocRelation>& e) {
    closeShown();
    auto screen = std::dynamic_pointer_cast<Screen>(ModuleRouter::sharedInstance().Action_PXDPhoneNewDetailViewController(
        ns::Dictionary{{"docRelation", routerRecordValue(e)},
                       {"isDownload", routerBoolean(true)},
                       {"isUpdate", routerBoolean(!e->docDownload())},
                       {"Thumbnail", ns::Value::null()}}));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    PXDTransferViewController::sharedManager()->setViewControllerIPhone(screen);
    stack_ = std::make_shared<ui::NavigationController>();
    stack_->pushViewController_animated(screen, false);
    stack_->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    tabs_->presentViewController_animated_completion(stack_, false, nullptr);
    ui::Automation::settle();
    ui::Automation::finishAnimations();
    return screen;
  }
  void closeShown() {
    if (stack_ && stack_->presentingViewController()) stack_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    stack_ = nullptr;
  }
  static bool indicatorShows(const std::shared_ptr<Screen>& screen) {
    return screen->downloadFileIndicator() && screen->downloadFileIndicator()->superview() == screen->view();
  }
  static bool fileShows(const std::shared_ptr<Screen>& screen) {
    const bool previewer = screen->previewController() && screen->previewController()->view()->superview() == screen->view();
    const bool panel = screen->thirdOpenView() && screen->thirdOpenView()->superview() == screen->view();
    return !indicatorShows(screen) && (previewer || panel);
  }
  std::shared_ptr<ui::NavigationController> stack_;
};

// Each stop of the open screen's download in the middle of its body:
// within a second the record holds the stop and what the screen still
// shows says what the record keeps; write events the session hands on
// after the stop and the held rest change neither; and the download goes on
// from its kept bytes (opened again, by the network's return, by the next
// sign-in) to a byte-exact copy the screen shows.
TEST_P(OpenDownloadStopTest, EveryStopOfTheOpenDownloadShowsItselfWithinASecondAndItGoesOnToTheFile) {
  for (const OpenStopRow& row : kOpenStopRows) {
    SCOPED_TRACE(row.name);
    // The network cuts the connection: the screen stays and waits.
    const bool cut = row.way == OpenStop::NetworkLost || row.way == OpenStop::MobileWithWiFiOnly;
    auto e = hostedEntry(std::string("open-") + row.name + ".zip", kSize);
    const std::string docID = *e->docID();
    std::shared_ptr<Screen> screen;
    std::shared_ptr<DocDownload> d;
    std::string shownText;
    float shownBar = 0;
    std::int64_t kept = 0;
    {
      auto held = corvane_.holdStorage(docID, 100 * 1024);
      screen = open(e);
      ASSERT_TRUE(screen);
      ASSERT_TRUE(indicatorShows(screen));
      runStartDelays();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() > 0; });
      d = e->docDownload();
      ASSERT_TRUE(d);
      // As the open road's metadata read gives it: a copy without watermark.
      d->setCurrentNeedCacheType(0);
      context_->save();
      EXPECT_EQ(statusOf(d), statusValue(S::Downloading));
      auto task = store_->downloadingTask();
      auto session = store_->backgroundSession();
      ASSERT_TRUE(task && session);
      // Write events made before a stop made on the main queue wait there
      // behind it. (A network loss reaches the session later: events before
      // it are the run's own, and stand for bytes really written.)
      if (!cut) {
        ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
      }
      switch (row.way) {
        case OpenStop::Back: {
          ASSERT_FALSE(screen->navigationBar()->leftBarButtonItems().empty());
          ui::Automation::tap(screen->navigationBar()->leftBarButtonItems().front());
          break;
        }
        case OpenStop::NetworkLost:
          networkBecomes(ns::NetworkKind::None);
          held.drop();
          break;
        case OpenStop::SignOut: store_->handleWithLogoutWithoutClearCache(); break;
        case OpenStop::MobileWithWiFiOnly:
          networkBecomes(ns::NetworkKind::Cellular);
          held.drop();
          break;
      }
      // Until the session has ended the task for the engine, its resume state
      // kept: a network loss reaches the record only through it.
      ns::RunLoop::main().runUntil([&] {
        return task->state() == ns::NSURLSessionTaskStateCompleted && store_->downloadingTask() != task &&
               statusOf(d) != statusValue(S::Downloading) &&
               std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)));
      });
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ns::RunLoop::main().drain();
        ui::Automation::settle();
      }
      ui::Automation::finishAnimations();
      EXPECT_EQ(statusOf(d), statusValue(row.stopped));
      EXPECT_NE(store_->downloadingTask(), task);
      kept = d->downloadedSize().value_or(0);
      EXPECT_GT(kept, 0);
      EXPECT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)))) << "its bytes are kept";
      if (row.way == OpenStop::Back) {
        EXPECT_FALSE(stack_->presentingViewController()) << "the screen went";
        EXPECT_FALSE(store_->isCommonOpen());
      } else if (cut) {
        // The screen stays, waiting: its bar claims no more than is kept
        // (its reports come every few writes, so it may say less).
        ASSERT_TRUE(indicatorShows(screen));
        ASSERT_TRUE(screen->slider() && screen->progressLbl());
        shownText = screen->progressLbl()->text();
        shownBar = screen->slider()->value();
        EXPECT_LE(shownBar, static_cast<float>(kept) / static_cast<float>(kSize) + 1e-6f);
      }
      const std::int64_t counted = store_->totalLenDownloaded();
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      EXPECT_EQ(statusOf(d), statusValue(row.stopped));
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(store_->totalLenDownloaded(), counted);
      if (cut) {
        EXPECT_EQ(screen->progressLbl()->text(), shownText);
        EXPECT_FLOAT_EQ(screen->slider()->value(), shownBar);
      }
    }

    switch (row.way) {
      case OpenStop::Back:
        // Opened again: the download goes on from what it kept.
        ns::Clock::advance(1);
        screen = open(e);
        ASSERT_TRUE(screen);
        break;
      case OpenStop::NetworkLost:
      case OpenStop::MobileWithWiFiOnly: networkBecomes(ns::NetworkKind::WiFi); break;
      case OpenStop::SignOut:
        // The same account signs in again; its tab bar starts the downloads.
        store_->setIsIPDisabled(false);
        store_->setSFlagIsLogin(true);
        PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt)->startDownload();
        break;
    }
    for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      if (statusOf(d) == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "kept " << kept;
    EXPECT_TRUE(corvane_.matchesHostedContent(docID, cacheFileOf(d)));
    const auto gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(docID));
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
    if (row.way == OpenStop::SignOut) {
      // Signed in again, the document opens at once from its copy.
      ns::Clock::advance(1);
      screen = open(e);
      ASSERT_TRUE(screen);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    closeShown();
  }
}

// Wi-Fi only switched on over the mobile network while the open screen's
// download runs: the document the user waits for keeps its transfer (only
// the list's other downloads wait for Wi-Fi), to a byte-exact copy the
// screen shows, sent once.
TEST_P(OpenDownloadStopTest, WiFiOnlySwitchedOnOverTheMobileNetworkLeavesTheOpenDownloadRunningToTheFile) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store_->setSWifiOnly(false);
  auto e = hostedEntry("open-WiFiOnlySwitchedOn.zip", kSize);
  const std::string docID = *e->docID();
  std::shared_ptr<Screen> screen;
  std::shared_ptr<DocDownload> d;
  {
    auto held = corvane_.holdStorage(docID, 100 * 1024);
    screen = open(e);
    ASSERT_TRUE(screen);
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
    ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() > 0; });
    d = e->docDownload();
    ASSERT_TRUE(d);
    d->setCurrentNeedCacheType(0);
    context_->save();
    auto task = store_->downloadingTask();
    ASSERT_TRUE(task);
    corvane::test::switchWiFiOnlyOnIn(PXDDetailSettingController::init(),
                                      [](PXDDetailSettingController& s) { return s.isWifiOnlySwitch(); });
    for (int tenth = 0; tenth < 15; ++tenth) {
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
    EXPECT_TRUE(store_->sWifiOnly());
    EXPECT_EQ(statusOf(d), statusValue(S::Downloading));
    EXPECT_EQ(store_->downloadingTask(), task);
    EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateRunning);
    EXPECT_TRUE(indicatorShows(screen));
    held.release();
  }
  for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
    ui::Automation::settleTransfers();
    if (statusOf(d) == statusValue(S::Finished)) break;
    ns::Clock::advance(1);
  }
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  ASSERT_EQ(statusOf(d), statusValue(S::Finished));
  EXPECT_TRUE(corvane_.matchesHostedContent(docID, cacheFileOf(d)));
  EXPECT_EQ(corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(docID)).size(), 1u);
  EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
  closeShown();
  networkBecomes(ns::NetworkKind::WiFi);
}

INSTANTIATE_TEST_SUITE_P(Devices, OpenDownloadStopTest, testing::Values(kPhone), deviceName);

INSTANTIATE_TEST_SUITE_P(Devices, DownloadScreenStopTest, testing::Values(kPhone), deviceName);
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

    if (row.stopped == S::Failed) {
      // With room again, the person downloads it again from its folder, as
      // the text asks.
      const std::size_t told = notices().size();
      auto folder = PXDCategoryTableViewController::init();
      folder->loadSingleFile(d->docRelation());
      for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
        ui::Automation::settleTransfers();
        ns::Clock::advance(1);
      }
      ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "downloaded again once there is room";
      EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
      EXPECT_EQ(markOf(d), statusOf(d));
      const auto added = notices();
      ASSERT_GT(added.size(), told);
      EXPECT_EQ(added[told], std::string(store_->getLocalizableStringForKey_withTable("已添加至下载列表")) + "|" +
                                 store_->getLocalizableStringForKey_withTable("笑脸"));
    }
    if (row.stopped == S::Paused) {
      // With room again, the person's tap on the summary row's control. The
      // row, standing for it alone, says what the stop kept.
      const std::size_t gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*d->docID())).size();
      refresh();
      ASSERT_TRUE(cellAt(0, 0));
      EXPECT_EQ(cellAt(0, 0)->subStoreLabel()->text(),
                PXDDownloadViewController::progressText(kept, PXDDownloadViewController::transferSizeText(kSize)));
      ui::Automation::tap(cellAt(0, 0)->progressView());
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

// A full disk as a person meets it on the open screen's download, every
// row of the full-disk table: the device's no-room text within a second,
// the record holding the stop with no more than it kept, the screen's bar
// claiming no more; a late write event changes nothing; and, with room
// again, the screen left and the document opened again goes on from what
// it kept to a byte-exact copy the screen shows.
TEST_P(OpenDownloadStopTest, AFullDiskShowsItsTextWithinASecondAndTheOpenDownloadGoesOnToTheFile) {
  constexpr std::uint64_t kFullAt = 200 * 1024;
  const std::string noRoom = std::string(store_->getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新下载")) +
                             "|" + store_->getLocalizableStringForKey_withTable("哭脸");
  for (const auto& row : corvane::test::kDownloadFullDiskRows) {
    SCOPED_TRACE(row.name);
    auto e = hostedEntry(std::string("open-full-") + row.name + ".zip", kSize);
    const std::string docID = *e->docID();
    {
      std::lock_guard lock(noticeMutex_);
      notices_.clear();
    }
    switch (row.when) {
      case FullDisk::AtItsStart:
        PXDData::setFreeDiskSpaceForTesting(static_cast<std::int64_t>(kSize) + corvane::test::kDownloadFloor);
        break;
      case FullDisk::FromTheFirstByte: ns::URLSession::failDownloadWritesForTesting(ENOSPC, 0); break;
      case FullDisk::OnItsWay: ns::URLSession::failDownloadWritesForTesting(ENOSPC, kFullAt); break;
    }
    const auto taskBefore = store_->downloadingTask();
    auto screen = open(e);
    ASSERT_TRUE(screen);
    runStartDelays();
    ns::URLSessionTaskPtr stoppedTask;
    if (row.when != FullDisk::AtItsStart) {
      ns::RunLoop::main().runUntil([&] {
        stoppedTask = store_->downloadingTask();
        return stoppedTask && stoppedTask != taskBefore;
      });
      ns::RunLoop::main().runUntil([&] { return stoppedTask->state() == ns::NSURLSessionTaskStateCompleted; });
      ns::RunLoop::main().runUntil([&] { return e->docDownload() && statusOf(e->docDownload()) != statusValue(S::Downloading); });
    }
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    auto d = e->docDownload();
    ASSERT_TRUE(d);
    d->setCurrentNeedCacheType(0);
    context_->save();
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
    EXPECT_FALSE(fileShows(screen));
    if (screen->slider()) EXPECT_LE(screen->slider()->value(), static_cast<float>(kept) / static_cast<float>(kSize) + 1e-6f);
    if (stoppedTask) {
      auto task = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(stoppedTask);
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(store_->backgroundSession(), task, 3, 4096,
                                                        static_cast<std::int64_t>(kSize)));
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(statusOf(d), statusValue(row.stopped));
    }

    // With room again, the person leaves the screen and opens the document
    // again.
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    const std::size_t gets = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(docID)).size();
    ASSERT_FALSE(screen->navigationBar()->leftBarButtonItems().empty());
    ui::Automation::tap(screen->navigationBar()->leftBarButtonItems().front());
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::Clock::advance(1);
    screen = open(e);
    ASSERT_TRUE(screen);
    for (int second = 0; second < 60 && statusOf(d) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      if (statusOf(d) == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    ASSERT_EQ(statusOf(d), statusValue(S::Finished)) << "kept " << kept;
    EXPECT_TRUE(corvane_.matchesHostedContent(docID, cacheFileOf(d)));
    const auto asks = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(docID));
    ASSERT_GT(asks.size(), gets);
    EXPECT_EQ(asks.back().header("Range"), row.keepsBytes ? "bytes=" + std::to_string(kept) + "-" : "")
        << "went on from what it kept";
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    closeShown();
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

// A download stopped by a person's sign-out in the middle of its body, in
// every row of the sign-out table (tests/support/ScreenSignOutTable.h): the
// settings' 退出登录 forgets it with its partial, resume state and copy, the
// cache counting none, the hub's count none; the sign-out that keeps the
// files holds it for the same account, whose main interface takes it on by
// Range to a byte-exact copy.
using transferlisttest::kScreenSignOutRows;
using transferlisttest::ScreenSignOutRow;

// What the settings screen says the cache holds, drawn afresh.
std::string settingsCacheText() {
  auto settings = PXDDetailSettingController::init();
  settings->loadViewIfNeeded();
  return settings->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0))->detailTextLabel()->text();
}

class ScreenSignOutDownloadTest : public DownloadStopAndGoTest, public corvane::test::SignedOutTransfer {
 protected:
  using Road = corvane::test::SignOutRoad;
  void SetUp() override {
    DownloadStopAndGoTest::SetUp();
    signOut_.setUpShowingTheHub(corvane_, window, *store_, list_, navigation_, tabs_,
                                [](PXDTransferViewController& hub) { return hub.downloadController(); });
  }
  void TearDown() override {
    held_.reset();
    signOut_.tearDown();
    DownloadStopAndGoTest::TearDown();
  }
  std::size_t downloadRecords() { return context_->executeFetchRequest_error(DocDownload::fetchRequest()).size(); }

  // ---- the table's hands
  void beforeRoad(Road way) override {
    // Each road starts with alice signed in, as the fixture signs her in;
    // after the sign-out that keeps the files, her id is the one the kept
    // settings file names.
    const std::string alice = corvane_.organisation().userByAccount("alice")->id;
    PXDRequestManager::sharedManager()->setUserID(alice);
    PXDRequestManager::sharedManager()->setTokenID(corvane_.signIn("alice"));
    store_->setSFlagIsLogin(true);
    if (way == Road::KeepingTheFiles) store_->setSUserId(alice);
  }
  void start(const std::string& name) override {
    PXDUtil::clearFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(true));
    tmpBefore_ = corvane::test::temporaryFiles();
    d_ = hostedRecord(name, kSize, S::Waiting, date_);
    date_ += 10;
    refresh();
    object_ = corvane::test::TestCorvane::storageObjectPath(*d_->docID());
    held_.emplace(startWithItsBodyHeld(d_));
    task_ = store_->downloadingTask();
    session_ = store_->backgroundSession();
    ASSERT_TRUE(task_ && session_);
    copy_ = cacheFileOf(d_);
    resume_ = ResumeFile::pathForCacheFile(copy_);
  }
  void deliverLateEvents(bool afterTheStop) override {
    ASSERT_TRUE(afterTheStop ? corvane::test::deliverLateWriteEvents(session_, task_, 10, 30 * 1024, kSize)
                             : corvane::test::deliverLateWriteEvents(session_, task_, 5, 1024, kSize));
  }
  void signOutOnTheSettings() override {
    const double signedOutAt = ns::Clock::now();
    transferlisttest::ScreenSignOut::signOutOnTheSettings(navigation_);
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
    ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
    // Its cut reaches the session in its own time, not the clock's.
    ns::RunLoop::main().runUntil([&] {
      return task_->state() == ns::NSURLSessionTaskStateCompleted || ns::Clock::now() - signedOutAt > 1.5;
    });
    EXPECT_EQ(task_->state(), ns::NSURLSessionTaskStateCompleted) << "the sign-out stops the running download";
    if (task_->state() != ns::NSURLSessionTaskStateCompleted) task_->cancel();
    // The tables go on the tree's own queue right after.
    ns::RunLoop::main().drain();
  }
  void signOutKeepingTheFiles() override {
    store_->handleWithLogoutWithoutClearCache();
    ns::RunLoop::main().runUntil([&] {
      return task_->state() == ns::NSURLSessionTaskStateCompleted && store_->downloadingTask() != task_ &&
             std::filesystem::exists(resume_);
    });
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
  }
  void releaseHeld() override {
    held_->release();
    ns::RunLoop::main().drain();
    ui::Automation::settleTransfers();
    held_.reset();
  }
  bool signInShown() const override { return signOut_.signInShown(); }
  bool signedIn() const override { return store_->sFlagIsLogin(); }
  std::size_t records() override { return downloadRecords(); }
  void expectNothingKept() override {
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore_).empty()) << "no partial is left";
    EXPECT_FALSE(std::filesystem::exists(resume_));
    EXPECT_FALSE(std::filesystem::exists(copy_));
  }
  void expectStoppedForTheAccount() override {
    EXPECT_EQ(statusOf(d_), statusValue(S::AccountRelogin));
    kept_ = d_->downloadedSize().value_or(0);
    EXPECT_GT(kept_, 0);
  }
  void markWhatWasSent() override { gets_ = corvane_.storage().requestsFor(object_).size(); }
  void expectNothingMoreSent() override {
    EXPECT_EQ(corvane_.storage().requestsFor(object_).size(), gets_) << "nothing more of it is fetched";
  }
  void signIn(const ScreenSignOutRow& row, Road way) override {
    signOut_.signInOnTheScreen(row, *store_);
    EXPECT_EQ(store_->sUserId(), corvane_.organisation().userByAccount(row.account)->id);
    if (way == Road::KeepingTheFiles) {
      // The main interface starts the downloads as it loads.
      PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt)->startDownload();
      runStartDelays();
    }
  }
  void settleFor(int seconds) override {
    for (int second = 0; second < seconds; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
  }
  void expectListsShowNone(Road way) override {
    if (way == Road::KeepingTheFiles) {
      list_->refreshDataView();
      ui::Automation::settle();
      EXPECT_EQ(transferlisttest::rowsIn(*list_->tableView(), 0), 0);
      return;
    }
    auto hub = PXDTransferViewController::sharedManager();
    auto shown = hub->downloadController();
    ASSERT_EQ(shown, list_);
    shown->refreshDataView();
    ui::Automation::settle();
    EXPECT_EQ(transferlisttest::rowsIn(*shown->tableView(), 0), 0);
    EXPECT_EQ(transferlisttest::rowsIn(*shown->tableView(), 1), 0);
    EXPECT_EQ(hub->getTransferUnCompletedList(), 0);
    EXPECT_EQ(settingsCacheText(), "当前缓存0B");
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore_).empty());
  }
  void goesOnToTheFile() override {
    for (int second = 0; second < 60 && statusOf(d_) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      ns::Clock::advance(1);
    }
    ASSERT_EQ(statusOf(d_), statusValue(S::Finished)) << "kept " << kept_;
    EXPECT_TRUE(corvane_.matchesHostedContent(*d_->docID(), cacheFileOf(d_)));
    const auto asks = corvane_.storage().requestsFor(object_);
    ASSERT_GT(asks.size(), gets_);
    EXPECT_EQ(asks.back().header("Range"), "bytes=" + std::to_string(kept_) + "-") << "went on from what it kept";
  }
  void aNewOneEndsWhole(const ScreenSignOutRow& row) override {
    // A file of the signed-in account queued now comes whole.
    const auto file =
        corvane_.addDownloadFile(signOut_.folderOf(row, folder_), std::string("after-") + row.name + ".bin", 3000);
    auto again = record(file.docid, file.name, S::Waiting, date_, 3000);
    list_->startDownload();
    for (int second = 0; second < 30 && statusOf(again) != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      ns::Clock::advance(1);
    }
    ASSERT_EQ(statusOf(again), statusValue(S::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(file.docid, cacheFileOf(again)));
  }

  transferlisttest::ScreenSignOut signOut_;
  double date_ = 100;
  corvane::test::FileSizes tmpBefore_;
  std::shared_ptr<DocDownload> d_;
  std::string object_, copy_, resume_;
  std::optional<corvane::test::TestServer::Hold> held_;
  ns::URLSessionDownloadTaskPtr task_;
  ns::URLSessionPtr session_;
  std::size_t gets_ = 0;
  std::int64_t kept_ = 0;
};

TEST_P(ScreenSignOutDownloadTest, EverySignOutRoadAndNextAccountEndsTheDownloadAsTheTableSays) {
  corvane::test::runSignOutTable(*this, "signout");
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenSignOutDownloadTest, testing::Values(kPhone), deviceName);

// The open screen's download stopped by a sign-out in the middle of its
// body, in every row of the sign-out table (tests/support/ScreenSignOutTable.h).
// On a phone the screen covers the tabs, so before the settings' 退出登录 it
// is left by its back button (its download stops, its bytes kept); the
// sign-out forgets it, and the account's document opened after the sign-in
// is fetched whole. The sign-out that keeps the files comes with the screen
// open; the same account's main interface takes the download on by Range,
// and the document opened again shows from its copy.
class OpenDownloadScreenSignOutTest : public OpenDownloadStopTest, public corvane::test::SignedOutTransfer {
 protected:
  using Road = corvane::test::SignOutRoad;
  void SetUp() override {
    OpenDownloadStopTest::SetUp();
    signOut_.setUpShowingTheHub(corvane_, window, *store_, list_, navigation_, tabs_,
                                [](PXDTransferViewController& hub) { return hub.downloadController(); });
  }
  void TearDown() override {
    held_.reset();
    signOut_.tearDown();
    OpenDownloadStopTest::TearDown();
  }
  std::size_t downloadRecords() { return context_->executeFetchRequest_error(DocDownload::fetchRequest()).size(); }
  void runUntilFinished(const std::shared_ptr<DocRelation>& e) {
    for (int second = 0; second < 60; ++second) {
      ui::Automation::settleTransfers();
      if (auto d = e->docDownload(); d && statusOf(d) == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  // ---- the table's hands
  void beforeRoad(Road way) override {
    // Each road starts with alice signed in, as the fixture signs her in;
    // after the sign-out that keeps the files, her id is the one the kept
    // settings file names.
    const std::string alice = corvane_.organisation().userByAccount("alice")->id;
    PXDRequestManager::sharedManager()->setUserID(alice);
    PXDRequestManager::sharedManager()->setTokenID(corvane_.signIn("alice"));
    store_->setSFlagIsLogin(true);
    if (way == Road::KeepingTheFiles) store_->setSUserId(alice);
  }
  void start(const std::string& name) override {
    PXDUtil::clearFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(true));
    tmpBefore_ = corvane::test::temporaryFiles();
    e_ = hostedEntry(name, kSize);
    object_ = corvane::test::TestCorvane::storageObjectPath(*e_->docID());
    held_.emplace(corvane_.holdStorage(*e_->docID(), 100 * 1024));
    screen_ = open(e_);
    ASSERT_TRUE(screen_);
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(*held_, 1));
    ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() > 0; });
    d_ = e_->docDownload();
    ASSERT_TRUE(d_);
    // As the open road's metadata read gives it: a copy without watermark.
    d_->setCurrentNeedCacheType(0);
    context_->save();
    task_ = store_->downloadingTask();
    session_ = store_->backgroundSession();
    ASSERT_TRUE(task_ && session_);
    copy_ = cacheFileOf(d_);
    resume_ = ResumeFile::pathForCacheFile(copy_);
  }
  void deliverLateEvents(bool afterTheStop) override {
    ASSERT_TRUE(afterTheStop ? corvane::test::deliverLateWriteEvents(session_, task_, 10, 30 * 1024, kSize)
                             : corvane::test::deliverLateWriteEvents(session_, task_, 5, 1024, kSize));
  }
  void endedWithItsBytesKept() {
    ns::RunLoop::main().runUntil([&] {
      return task_->state() == ns::NSURLSessionTaskStateCompleted && store_->downloadingTask() != task_ &&
             statusOf(d_) != statusValue(S::Downloading) && std::filesystem::exists(resume_);
    });
  }
  // The open screen's back button.
  void beforeTheSettings() override {
    ASSERT_FALSE(screen_->navigationBar()->leftBarButtonItems().empty());
    ui::Automation::tap(screen_->navigationBar()->leftBarButtonItems().front());
    endedWithItsBytesKept();
    ui::Automation::finishAnimations();
    EXPECT_FALSE(stack_->presentingViewController()) << "the screen went";
    EXPECT_EQ(statusOf(d_), statusValue(S::Paused));
  }
  void signOutOnTheSettings() override {
    transferlisttest::ScreenSignOut::signOutOnTheSettings(navigation_);
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
    ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
    ns::RunLoop::main().drain();
  }
  void signOutKeepingTheFiles() override {
    store_->handleWithLogoutWithoutClearCache();
    endedWithItsBytesKept();
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
  }
  void releaseHeld() override {
    held_->release();
    ns::RunLoop::main().drain();
    ui::Automation::settleTransfers();
    held_.reset();
  }
  bool signInShown() const override { return signOut_.signInShown(); }
  bool signedIn() const override { return store_->sFlagIsLogin(); }
  std::size_t records() override { return downloadRecords(); }
  void expectNothingKept() override {
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore_).empty()) << "no partial is left";
    EXPECT_FALSE(std::filesystem::exists(resume_));
    EXPECT_FALSE(std::filesystem::exists(copy_));
  }
  void expectStoppedForTheAccount() override {
    EXPECT_EQ(statusOf(d_), statusValue(S::AccountRelogin));
    kept_ = d_->downloadedSize().value_or(0);
    EXPECT_GT(kept_, 0);
    EXPECT_TRUE(std::filesystem::exists(resume_)) << "its bytes are kept";
  }
  void markWhatWasSent() override { gets_ = corvane_.storage().requestsFor(object_).size(); }
  void expectNothingMoreSent() override {
    EXPECT_EQ(corvane_.storage().requestsFor(object_).size(), gets_) << "nothing more of it is fetched";
  }
  void signIn(const ScreenSignOutRow& row, Road way) override {
    signOut_.signInOnTheScreen(row, *store_);
    EXPECT_EQ(store_->sUserId(), corvane_.organisation().userByAccount(row.account)->id);
    if (way == Road::KeepingTheFiles) {
      // The main interface starts the downloads as it loads.
      PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt)->startDownload();
      runStartDelays();
    }
  }
  void settleFor(int seconds) override {
    for (int second = 0; second < seconds; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
  }
  void expectListsShowNone(Road way) override {
    list_->refreshDataView();
    ui::Automation::settle();
    EXPECT_EQ(transferlisttest::rowsIn(*list_->tableView(), 0), 0);
    if (way == Road::KeepingTheFiles) return;
    EXPECT_EQ(transferlisttest::rowsIn(*list_->tableView(), 1), 0);
    EXPECT_EQ(PXDTransferViewController::sharedManager()->getTransferUnCompletedList(), 0);
    EXPECT_EQ(settingsCacheText(), "当前缓存0B");
  }
  void goesOnToTheFile() override {
    runUntilFinished(e_);
    ASSERT_EQ(statusOf(d_), statusValue(S::Finished)) << "kept " << kept_;
    EXPECT_TRUE(corvane_.matchesHostedContent(*e_->docID(), cacheFileOf(d_)));
    const auto asks = corvane_.storage().requestsFor(object_);
    ASSERT_GT(asks.size(), gets_);
    EXPECT_EQ(asks.back().header("Range"), "bytes=" + std::to_string(kept_) + "-") << "went on from what it kept";
    // Opened again, the document shows at once from its copy.
    ns::Clock::advance(1);
    auto screen = open(e_);
    ASSERT_TRUE(screen);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    closeShown();
  }
  void aNewOneEndsWhole(const ScreenSignOutRow& row) override {
    // The account's document opened now comes whole from its start.
    auto again = hostedEntry(std::string("open-after-") + row.name + ".zip", kSize, signOut_.folderOf(row, folder_));
    auto screen = open(again);
    ASSERT_TRUE(screen);
    runUntilFinished(again);
    auto d = again->docDownload();
    ASSERT_TRUE(d);
    ASSERT_EQ(statusOf(d), statusValue(S::Finished));
    EXPECT_TRUE(corvane_.matchesHostedContent(*again->docID(), cacheFileOf(d)));
    const auto asks = corvane_.storage().requestsFor(corvane::test::TestCorvane::storageObjectPath(*again->docID()));
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_TRUE(asks.front().header("Range").empty() || asks.front().header("Range") == "bytes=0-");
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    closeShown();
  }

  transferlisttest::ScreenSignOut signOut_;
  corvane::test::FileSizes tmpBefore_;
  std::shared_ptr<DocRelation> e_;
  std::shared_ptr<Screen> screen_;
  std::shared_ptr<DocDownload> d_;
  std::string object_, copy_, resume_;
  std::optional<corvane::test::TestServer::Hold> held_;
  ns::URLSessionDownloadTaskPtr task_;
  ns::URLSessionPtr session_;
  std::size_t gets_ = 0;
  std::int64_t kept_ = 0;
};

TEST_P(OpenDownloadScreenSignOutTest, EverySignOutRoadAndNextAccountEndsTheOpenScreensDownloadAsTheTableSays) {
  corvane::test::runSignOutTable(*this, "open-signout");
}

INSTANTIATE_TEST_SUITE_P(Devices, OpenDownloadScreenSignOutTest, testing::Values(kPhone), deviceName);

// The transfers tab's red dot on the shell's main tab bar, the hub in its
// third tab, as a person meets each stop of a download: made on the
// transfers tab (全部暂停, the running row swiped away) and seen on leaving
// it, or met away from it (the download's end, a sign-out on the settings
// tab). After each stop, after the late events of the stopped task and the
// held rest, and after the download goes on to its byte-exact copy, the dot
// says what the engine counts.
enum class DotStop { PauseAll, Deletion, Completion, SignOut };

struct DotStopRow {
  DotStop way;
  const char* name;
  // What the engine counts unfinished once the stop is made.
  std::int64_t unfinishedAfter;
};

constexpr DotStopRow kDotStopRows[] = {
    {DotStop::PauseAll, "PauseAll", 1},
    {DotStop::Deletion, "Deletion", 0},
    {DotStop::Completion, "Completion", 0},
    {DotStop::SignOut, "SignOut", 0},
};

class MainTabDotStopTest : public DownloadScreenStopTest {
 protected:
  static constexpr std::int64_t kDocuments = 0, kTransfers = 2, kMe = 3;
  void SetUp() override {
    DownloadScreenStopTest::SetUp();
    // A person who has seen the documents tab's guide.
    guideBefore_ = ns::UserDefaults::standardUserDefaults()->integerForKey("GuideFunction");
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
    store_->setCurrentGuideIndex(std::string("6"));
    // The hub's own list, shown in the hub of the main tab bar.
    list_ = PXDDownloadViewController::init();
    PXDTransferViewController::sharedManager()->setDownloadController(list_);
    showMain();
    signOut_.setUp(corvane_, window, [this] { showMain(); });
  }
  void TearDown() override {
    signOut_.tearDown();
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(guideBefore_, "GuideFunction");
    store_->setCurrentGuideIndex(std::nullopt);
    DownloadScreenStopTest::TearDown();
  }
  // The shell's main tab bar as the window's root, the transfers tab tapped.
  void showMain() {
    main_ = PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt);
    store_->setTabBarController(main_);
    window->setRootViewController(main_);
    ui::Automation::settle();
    ns::RunLoop::main().drain();
    corvane::test::tapTab(*main_, kTransfers);
  }
  corvane::test::EngineTransfers engine() {
    auto hub = PXDTransferViewController::sharedManager();
    return {hub->getTransferUnCompletedList(), hub->shouldShowRedByAutoSavePhoto()};
  }
  void expectDot(std::int64_t unfinished, const std::string& when) {
    corvane::test::expectDotAgreesWithinASecond(*main_, [this] { return engine(); }, unfinished, when);
  }
  // The running-downloads screen's back button.
  static void backFrom(const std::shared_ptr<PXDDownloadingController>& screen) {
    ASSERT_FALSE(screen->navigationBar()->leftBarButtonItems().empty());
    ui::Automation::tap(screen->navigationBar()->leftBarButtonItems().front());
    ui::Automation::settle();
    ui::Automation::finishAnimations();
  }
  std::shared_ptr<ui::NavigationController> stackOf(std::int64_t tab) {
    return std::dynamic_pointer_cast<ui::NavigationController>(main_->viewControllers().at(tab));
  }
  std::shared_ptr<PXDTabBarController> main_;
  std::int64_t guideBefore_ = 0;
  transferlisttest::ScreenSignOut signOut_;
};

TEST_P(MainTabDotStopTest, TheTransfersTabsDotSaysWhatTheEngineCountsAfterEveryStop) {
  double date = 300;
  for (const DotStopRow& row : kDotStopRows) {
    SCOPED_TRACE(row.name);
    PXDUtil::clearFolder(PXDUserPathManager::getFileCacheURLWithForceCreate(true));
    auto d = hostedRecord(std::string("dot-") + row.name + ".bin", kSize, S::Waiting, date);
    date += 10;
    refresh();
    const std::string docID = *d->docID();
    auto goesOn = d;
    {
      auto held = startWithItsBodyHeld(d);
      auto task = store_->downloadingTask();
      auto session = store_->backgroundSession();
      ASSERT_TRUE(task && session);
      expectDot(1, "running, the transfers tab shown");
      corvane::test::tapTab(*main_, row.way == DotStop::SignOut ? kMe : kDocuments);
      expectDot(1, "running, the tab left");
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
      switch (row.way) {
        case DotStop::PauseAll:
        case DotStop::Deletion: {
          corvane::test::tapTab(*main_, kTransfers);
          auto screen = openRunningDownloads();
          ASSERT_TRUE(screen);
          if (row.way == DotStop::PauseAll) {
            auto button = allButtonOf(screen);
            ASSERT_TRUE(button);
            ui::Automation::tap(button);
          } else {
            ASSERT_EQ(corvane::test::swipeRowAndChoose(screen->tableView(), {0, 0}, "清除"),
                      std::vector<std::string>{"清除"});
          }
          ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
          expectDot(row.unfinishedAfter, "stopped, on the transfers tab");
          backFrom(screen);
          corvane::test::tapTab(*main_, kDocuments);
          expectDot(row.unfinishedAfter, "stopped, the tab left");
          break;
        }
        case DotStop::Completion: break;
        case DotStop::SignOut: {
          transferlisttest::ScreenSignOut::signOutOnTheSettings(stackOf(kMe));
          for (int tenth = 0; tenth < 10; ++tenth) {
            ns::Clock::advance(0.1);
            ui::Automation::settleTransfers();
          }
          ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
          ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
          break;
        }
      }
      // The stopped task's late writes and the held rest.
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      if (row.way != DotStop::SignOut && row.way != DotStop::Completion) expectDot(row.unfinishedAfter, "late events");
    }

    switch (row.way) {
      case DotStop::PauseAll: {
        // 全部开始 on the transfers tab, the end met away from it.
        corvane::test::tapTab(*main_, kTransfers);
        ns::Clock::advance(1);
        auto screen = openRunningDownloads();
        ASSERT_TRUE(screen);
        auto button = allButtonOf(screen);
        ASSERT_TRUE(button);
        ui::Automation::tap(button);
        backFrom(screen);
        corvane::test::tapTab(*main_, kDocuments);
        break;
      }
      case DotStop::Deletion:
      case DotStop::Completion: break;
      case DotStop::SignOut: {
        signOut_.signInOnTheScreen(kScreenSignOutRows[0], *store_);
        expectDot(0, "signed in again");
        // A file queued now, its end met on the documents tab.
        const auto file = corvane_.addDownloadFile(folder_, "dot-after.bin", 3000);
        goesOn = record(file.docid, file.name, S::Waiting, date, 3000);
        list_->startDownload();
        runStartDelays();
        corvane::test::tapTab(*main_, kDocuments);
        break;
      }
    }
    if (row.way != DotStop::Deletion) {
      ASSERT_TRUE(runUntilFinished(goesOn));
      EXPECT_TRUE(corvane_.matchesHostedContent(*goesOn->docID(), cacheFileOf(goesOn)));
    }
    expectDot(0, "the download ended, away from the tab");
    corvane::test::tapTab(*main_, kTransfers);
    navigation_ = stackOf(kTransfers);
    navigation_->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, MainTabDotStopTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace downloadlisttest
