// Stops of a download in the middle of its body on the old download list as
// a person makes them: a sign-out and the same account's next sign-in, the
// running section's 全部暂停, the running row's own control, and the running
// row swiped away. The row says
// the stop within a second, drawn from what the record holds; write events
// the session hands on after the stop and the held rest of the body change
// nothing; and the download goes on from the stop (or the next one does) to
// a byte-exact copy.
#include <cerrno>
#include <filesystem>
#include <optional>

#include "common/store/DataStoreCore.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/UploadList.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "common/views/PXDNavigationBar.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Slider.h"
#include "shell/AppDelegate.h"
#include "platform/uikit/Label.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "oldgen/store/KMUserPathManager.h"
#include "tests/oldgen/transfer/OldCacheShown.h"
#include "tests/oldgen/transfer/OldScreenSignOut.h"
#include "tests/support/MainTabDot.h"
#include "tests/support/RowSwipe.h"
#include "tests/support/ScreenSignOutTable.h"
#include "tests/oldgen/transfer/OldTransferHubFixture.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/LateTransferEvents.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/WiFiOnlyStops.h"

namespace {

using S = DocDownloadStatus;

enum class OldStop { SignOut, PauseAll, RowControl, Deletion };

struct OldStopRow {
  OldStop way;
  const char* name;
  // What the record holds once the stop is shown; the deleted row holds
  // nothing.
  std::optional<S> stopped;
};

constexpr OldStopRow kOldStopRows[] = {
    {OldStop::SignOut, "SignOut", S::AccountRelogin},
    {OldStop::PauseAll, "PauseAll", S::Paused},
    {OldStop::RowControl, "RowControl", S::Paused},
    {OldStop::Deletion, "Deletion", std::nullopt},
};

class OldDownloadStopTest : public OldTransferHubFixture {
 protected:
  void SetUp() override {
    OldTransferHubFixture::SetUp();
    // A session an earlier suite made goes, with its tasks.
    store().setBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }
  void TearDown() override {
    store().setSFlagIsLogin(true);
    OldTransferHubFixture::TearDown();
    store().setBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }
  std::shared_ptr<DownloadViewController> list() const { return hub_->downloadController(); }
  std::shared_ptr<yvCategoryCell> runningRow() const {
    list()->refreshDataView();
    ui::Automation::settle();
    return std::dynamic_pointer_cast<yvCategoryCell>(
        list()->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 0)));
  }
  std::shared_ptr<ui::Button> allButton() const {
    ui::Automation::settle();
    auto header = list()->tableView()->headerViewForSection(0);
    return header ? std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(2000)) : nullptr;
  }
  // A hosted file queued on the list, waiting.
  std::shared_ptr<DocDownload> queued(const std::string& name, std::uint64_t size, double date,
                                      const std::string& in = {}) {
    const auto file = corvane().addDownloadFile(in.empty() ? folder_ : in, name, size);
    auto d = recordOf(file);
    d->setDocName(file.name);
    d->setStatus(statusValue(S::Waiting));
    d->docRelation()->docDetail()->setDownloadStatus(statusValue(S::Waiting));
    d->docRelation()->setParent(folderEntry());
    d->setDataSize(static_cast<std::int64_t>(size));
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    context_->save();
    return d;
  }
  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    return KMData::resumeCacheFilePathOfDownload(d, false).value_or("");
  }
  // The download mark of the record's entry, which the document lists show.
  static std::optional<std::int64_t> markOf(const std::shared_ptr<DocDownload>& d) {
    return d->docRelation()->docDetail()->downloadStatus();
  }
  static std::string bytesTextOf(const std::shared_ptr<DocDownload>& d) {
    return UploadList::sizeText(d->downloadedSize().value_or(0)) + "/" + UploadList::sizeText(d->dataSize().value_or(0));
  }
  void runStartDelays() {
    ns::Clock::advance(0.25);
    ns::RunLoop::main().drain();
  }
  bool runUntilFinished(const std::shared_ptr<DocDownload>& d) {
    for (int second = 0; second < 60 && d->status() != statusValue(S::Finished); ++second) {
      ui::Automation::settleTransfers();
      if (d->status() == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    waitFor([&] { return d->status() == statusValue(S::Finished) && !store().downloadingTask(); });
    ns::RunLoop::main().drain();
    return d->status() == statusValue(S::Finished);
  }
  static constexpr std::uint64_t kSize = 600 * 1024;
};

// Each stop in the middle of the body: shown within a second from what the
// record holds, the engine holding it; late write events and the held rest
// of the body change neither; a stop that keeps its bytes goes on from them
// (the same account's next sign-in takes up what the sign-out stopped, 全部开始
// what 全部暂停 stopped) and a deleted row leaves no partial, resume state or
// copy while the next download goes on, each to a byte-exact copy; "当前缓存"
// counts what the stop keeps.
TEST_F(OldDownloadStopTest, EveryStopShowsItselfWithinASecondAndTheDownloadGoesOnToTheFile) {
  // The settings screen that tells the cache asks for the messages.
  corvane().addPermissionAndMessageResources();
  showHub();
  double date = 1767225600;
  for (const OldStopRow& row : kOldStopRows) {
    SCOPED_TRACE(row.name);
    // The cache holds nothing of earlier rows or suites.
    std::filesystem::remove_all(KMUserPathManager::getFileCacheURLWithForceCreate(false).path());
    EXPECT_EQ(oldtransfertest::cacheShown(), oldtransfertest::cacheTextOf(0));
    const auto tmpBefore = corvane::test::temporaryFiles();
    auto d = queued(std::string("old-") + row.name + ".bin", kSize, date);
    auto next = row.way == OldStop::Deletion ? queued(std::string("next-") + row.name + ".bin", 50 * 1024, date + 1)
                                             : nullptr;
    date += 10;
    std::optional<corvane::test::TestServer::Hold> nextHeld;
    if (next) nextHeld.emplace(corvane().holdStorage(*next->docID(), 10 * 1024));
    std::string stateShown, bytesShown;
    std::int64_t kept = 0;
    std::string staleCopy;
    {
      auto held = corvane().holdStorage(*d->docID(), 100 * 1024);
      list()->startDownload();
      runStartDelays();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      waitFor([&] { return store().totalLenDownloaded() > 0; });
      auto task = store().downloadingTask();
      auto session = store().backgroundSession();
      ASSERT_TRUE(task && session);
      ASSERT_TRUE(runningRow());
      EXPECT_EQ(runningRow()->subTextLable()->text(), "正在下载...");
      staleCopy = cacheFileOf(d);
      // Write events made before the stop wait on the main queue behind it.
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
      switch (row.way) {
        case OldStop::SignOut: store().handleWithLogoutWithoutClearCache(); break;
        case OldStop::PauseAll: {
          auto button = allButton();
          ASSERT_TRUE(button);
          ASSERT_FALSE(button->isSelected());
          ui::Automation::tap(button);
          break;
        }
        case OldStop::RowControl: {
          auto shown = runningRow();
          ASSERT_TRUE(shown);
          ui::Automation::tap(shown->progressView());
          break;
        }
        case OldStop::Deletion:
          ASSERT_EQ(corvane::test::swipeRowAndChoose(list()->tableView(), {0, 0}, "清除"),
                    std::vector<std::string>{"清除"});
          break;
      }
      // The cut reaches the session in its own time; the next download's
      // held body keeps a transfer in flight, so the clock is moved by hand.
      // Until the session has ended the task for the engine (its resume state
      // kept, or the next one started), not only for itself.
      waitFor([&] {
        return task->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != task &&
               (!row.stopped || (d->status() != statusValue(S::Downloading) &&
                                 std::filesystem::exists(ResumeFile::pathForCacheFile(staleCopy))));
      });
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ns::RunLoop::main().drain();
        ui::Automation::settle();
      }
      EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateCompleted);
      EXPECT_NE(store().downloadingTask(), task) << "the ended task is nobody's current one";
      if (row.stopped) {
        EXPECT_EQ(d->status(), statusValue(*row.stopped));
        EXPECT_EQ(markOf(d), d->status()) << "the entry's mark follows the stop";
        kept = d->downloadedSize().value_or(0);
        EXPECT_GT(kept, 0);
        EXPECT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)))) << "its bytes are kept";
        // The kept bytes and their resume state are what the cache holds.
        EXPECT_EQ(oldtransfertest::cacheShown(),
                  oldtransfertest::cacheTextOf(static_cast<std::uintmax_t>(kept) +
                                               std::filesystem::file_size(ResumeFile::pathForCacheFile(cacheFileOf(d)))));
        auto shown = runningRow();
        if (row.way == OldStop::SignOut) {
          // Stopped by the sign-out, it waits for the account's next
          // sign-in, not among the rows a person starts or pauses.
          EXPECT_FALSE(shown);
          EXPECT_EQ(list()->tableView()->numberOfRowsInSection(0), 0);
        } else {
          ASSERT_TRUE(shown);
          stateShown = shown->subTextLable()->text();
          bytesShown = shown->subStoreLabel()->text();
          EXPECT_NE(stateShown, "正在下载...");
        }
        if (row.way == OldStop::PauseAll || row.way == OldStop::RowControl) {
          EXPECT_EQ(stateShown, "已暂停");
          EXPECT_EQ(bytesShown, bytesTextOf(d));
          auto button = allButton();
          ASSERT_TRUE(button);
          EXPECT_TRUE(button->isSelected()) << "offers 全部开始";
        }
      } else {
        EXPECT_TRUE(d->isDeleted() || !d->managedObjectContext());
        // Its partial, its resume state and its copy are gone at once.
        for (const auto& [name, size] : corvane::test::temporaryFilesBesides(tmpBefore))
          EXPECT_LE(size, 10u * 1024) << name << ": only the next download's bytes under way";
        EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(staleCopy)));
        EXPECT_FALSE(std::filesystem::exists(staleCopy));
        // The next download's bytes under way are no part of the cache.
        EXPECT_EQ(oldtransfertest::cacheShown(), oldtransfertest::cacheTextOf(0));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status(), statusValue(S::Downloading)) << "the next one goes on";
        auto shown = runningRow();
        ASSERT_TRUE(shown);
        EXPECT_EQ(list()->tableView()->numberOfRowsInSection(0), 1);
        stateShown = shown->subTextLable()->text();
        EXPECT_EQ(stateShown, "正在下载...");
      }
      // Late write events and the held rest after the stop change nothing.
      const std::int64_t counted = store().totalLenDownloaded();
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      if (row.stopped) {
        EXPECT_EQ(d->status(), statusValue(*row.stopped));
        EXPECT_EQ(d->downloadedSize().value_or(0), kept);
        EXPECT_EQ(store().totalLenDownloaded(), counted);
        EXPECT_EQ(oldtransfertest::cacheShown(),
                  oldtransfertest::cacheTextOf(static_cast<std::uintmax_t>(kept) +
                                               std::filesystem::file_size(ResumeFile::pathForCacheFile(cacheFileOf(d)))));
        if (auto shown = runningRow()) {
          EXPECT_EQ(shown->subTextLable()->text(), stateShown);
          EXPECT_EQ(shown->subStoreLabel()->text(), bytesShown);
        } else {
          EXPECT_EQ(row.way, OldStop::SignOut);
        }
      } else {
        EXPECT_EQ(runningRow()->subTextLable()->text(), stateShown);
        EXPECT_EQ(list()->tableView()->numberOfRowsInSection(0), 1);
        EXPECT_EQ(oldtransfertest::cacheShown(), oldtransfertest::cacheTextOf(0));
      }
    }

    // Going on.
    auto goesOn = d;
    switch (row.way) {
      case OldStop::SignOut:
        // The same account signs in again; its tab bar starts the downloads.
        store().setAccountInvalidFlag(false);
        store().setIsIPDisabled(false);
        store().setSFlagIsLogin(true);
        KMTabBarController::init()->startDownload();
        break;
      case OldStop::PauseAll: {
        ns::Clock::advance(1);
        auto button = allButton();
        ASSERT_TRUE(button);
        ui::Automation::tap(button);
        break;
      }
      case OldStop::RowControl: {
        // Past the control's guard, the same control starts it again.
        ns::Clock::advance(1);
        auto shown = runningRow();
        ASSERT_TRUE(shown);
        ui::Automation::tap(shown->progressView());
        break;
      }
      case OldStop::Deletion:
        nextHeld->release();
        goesOn = next;
        break;
    }
    ASSERT_TRUE(runUntilFinished(goesOn)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_TRUE(corvane().matchesHostedContent(*goesOn->docID(), cacheFileOf(goesOn)));
    EXPECT_EQ(markOf(goesOn), goesOn->status()) << "the entry's mark follows the end";
    if (row.stopped) {
      const auto gets = corvane().storageRequests(*d->docID());
      ASSERT_FALSE(gets.empty());
      EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
    }
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore).empty());
    nextHeld.reset();
  }
}

// A download stopped by a person's sign-out in the middle of its body, in
// every row of the sign-out table (tests/support/ScreenSignOutTable.h): the
// old settings' 退出登录 forgets it with its partial, resume state and copy;
// the sign-out that keeps the files holds it for the same account, whose
// main interface takes it on by Range to a byte-exact copy.
class OldScreenSignOutTest : public OldDownloadStopTest, public corvane::test::SignedOutTransfer {
 protected:
  using Road = corvane::test::SignOutRoad;
  using Row = corvane::test::ScreenSignOutRow;
  void SetUp() override {
    OldDownloadStopTest::SetUp();
    // The main interface shows the transfer hub as it is then.
    signOut_.setUp(corvane(), [this] { return window_; }, [this] { showHub(); });
  }
  void TearDown() override {
    held_.reset();
    signOut_.tearDown();
    OldDownloadStopTest::TearDown();
  }
  std::size_t downloadRecords() { return context_->executeFetchRequest_error(DocDownload::fetchRequest()).size(); }

  // ---- the table's hands
  void beforeRoad(Road) override {
    // Each road starts with alice signed in, as the fixture signs her in.
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    store().setSFlagIsLogin(true);
  }
  void start(const std::string& name) override {
    tmpBefore_ = corvane::test::temporaryFiles();
    // The folder's entry of an earlier row went with the rest of the tree.
    folderEntry_ = nullptr;
    d_ = queued(name, kSize, date_);
    date_ += 10;
    held_.emplace(corvane().holdStorage(*d_->docID(), 100 * 1024));
    list()->startDownload();
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(*held_, 1));
    waitFor([&] { return store().totalLenDownloaded() > 0; });
    task_ = store().downloadingTask();
    session_ = store().backgroundSession();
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
    corvane::test::OldScreenSignOut::signOutOnTheSettings(hub_->navigationController());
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
    store().handleWithLogoutWithoutClearCache();
    waitFor([&] {
      return task_->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != task_ &&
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
  bool signedIn() const override { return KMData::sharedInstance()->sFlagIsLogin(); }
  std::size_t records() override { return downloadRecords(); }
  void expectNothingKept() override {
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore_).empty()) << "no partial is left";
    EXPECT_FALSE(std::filesystem::exists(resume_));
    EXPECT_FALSE(std::filesystem::exists(copy_));
  }
  void expectStoppedForTheAccount() override {
    EXPECT_EQ(d_->status(), statusValue(S::AccountRelogin));
    kept_ = d_->downloadedSize().value_or(0);
    EXPECT_GT(kept_, 0);
  }
  void markWhatWasSent() override { gets_ = corvane().storageRequests(*d_->docID()).size(); }
  void expectNothingMoreSent() override {
    EXPECT_EQ(corvane().storageRequests(*d_->docID()).size(), gets_) << "nothing more of it is fetched";
  }
  void signIn(const Row& row, Road way) override {
    signOut_.signInOnTheScreen(row, store());
    EXPECT_EQ(store().sUserId(), corvane().organisation().userByAccount(row.account)->id);
    hub_->navigationController()->popToRootViewControllerAnimated(false);
    // After the sign-out that keeps the files, the main interface starts
    // the downloads as it loads.
    if (way == Road::KeepingTheFiles) KMTabBarController::init()->startDownload();
  }
  void settleFor(int seconds) override {
    for (int second = 0; second < seconds; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
  }
  void expectListsShowNone(Road way) override {
    ASSERT_EQ(hub_, TransferViewController::sharedManager());
    list()->refreshDataView();
    ui::Automation::settle();
    EXPECT_EQ(list()->tableView()->numberOfRowsInSection(0), 0);
    if (way == Road::Settings) {
      EXPECT_EQ(list()->tableView()->numberOfRowsInSection(1), 0);
      EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore_).empty());
    }
  }
  void goesOnToTheFile() override {
    ASSERT_TRUE(runUntilFinished(d_)) << "kept " << kept_;
    EXPECT_TRUE(corvane().matchesHostedContent(*d_->docID(), cacheFileOf(d_)));
    const auto asks = corvane().storageRequests(*d_->docID());
    ASSERT_GT(asks.size(), gets_);
    EXPECT_EQ(asks.back().header("Range"), "bytes=" + std::to_string(kept_) + "-") << "went on from what it kept";
  }
  void aNewOneEndsWhole(const Row& row) override {
    // A file of the signed-in account queued now comes whole; the folder's
    // entry went with the rest of the tree.
    EXPECT_EQ(context_, store().coreDataOperator()->managedObjectContext());
    folderEntry_ = nullptr;
    auto again = queued(std::string("after-") + row.name + ".bin", 3000, date_, signOut_.folderOf(row, folder_));
    list()->startDownload();
    ASSERT_TRUE(runUntilFinished(again));
    EXPECT_TRUE(corvane().matchesHostedContent(*again->docID(), cacheFileOf(again)));
  }

  corvane::test::OldScreenSignOut signOut_;
  double date_ = 1767300000;
  corvane::test::FileSizes tmpBefore_;
  std::shared_ptr<DocDownload> d_;
  std::string copy_, resume_;
  std::optional<corvane::test::TestServer::Hold> held_;
  ns::URLSessionDownloadTaskPtr task_;
  ns::URLSessionPtr session_;
  std::size_t gets_ = 0;
  std::int64_t kept_ = 0;
};

TEST_F(OldScreenSignOutTest, EverySignOutRoadAndNextAccountEndsTheDownloadAsTheTableSays) {
  showHub();
  corvane::test::runSignOutTable(*this, "signout");
}

// The network's stops in the middle of the body on the old list: the
// network lost, and on the mobile network Wi-Fi only, either as the
// settings' switch turned on or as the network going from Wi-Fi to mobile
// with it on. Each wait shows within a second with the transfer ended and
// its bytes kept; late write events and the held rest change nothing;
// Wi-Fi's return takes the download on from what it kept.
enum class OldNetworkStop { NetworkLost, WiFiOnlySwitchedOn, MobileWithWiFiOnly };

// The transfers tab's red dot on the old shell's main tab bar, the hub in
// its third tab, as a person meets each stop of a download: made on the
// transfers tab (全部暂停, the running row swiped away) and seen on leaving
// it, or met away from it (the download's end, a sign-out on the settings
// tab). After each stop, after the late events of the stopped task and the
// held rest, and after the download goes on to its byte-exact copy, the dot
// says what the engine counts.
enum class OldDotStop { PauseAll, Deletion, Completion, SignOut };

struct OldDotStopRow {
  OldDotStop way;
  const char* name;
  // What the engine counts unfinished once the stop is made.
  std::size_t unfinishedAfter;
};

constexpr OldDotStopRow kOldDotStopRows[] = {
    {OldDotStop::PauseAll, "PauseAll", 1},
    {OldDotStop::Deletion, "Deletion", 0},
    {OldDotStop::Completion, "Completion", 0},
    {OldDotStop::SignOut, "SignOut", 0},
};

class OldMainTabDotStopTest : public OldDownloadStopTest {
 protected:
  static constexpr std::int64_t kDocuments = 0, kTransfers = 2, kMe = 3;
  void SetUp() override {
    OldDownloadStopTest::SetUp();
    // The documents tab lists its root.
    corvane().addEntryResources();
    signOut_.setUp(corvane(), [this] { return window_; }, [this] { showMain(); });
  }
  void TearDown() override {
    signOut_.tearDown();
    OldDownloadStopTest::TearDown();
  }
  // The old shell's main tab bar as the window's root, the transfers tab
  // tapped.
  void showMain() {
    viewtest::useDevice(ns::Idiom::Phone, 375, 667);
    if (!window_) {
      window_ = ui::Window::create();
      window_->makeKeyAndVisible();
    }
    main_ = KMTabBarController::init();
    window_->setRootViewController(main_);
    ui::Automation::settle();
    ns::RunLoop::main().drain();
    hub_ = TransferViewController::sharedManager();
    corvane::test::tapTab(*main_, kTransfers);
  }
  void expectDot(std::size_t unfinished, const std::string& when) {
    corvane::test::expectDotAgreesWithinASecond(
        *main_,
        [] {
          auto hub = TransferViewController::sharedManager();
          return corvane::test::EngineTransfers{static_cast<std::int64_t>(hub->getTransferUnCompletedList()),
                                                hub->shouldShowRedByAutoSavePhoto()};
        },
        static_cast<std::int64_t>(unfinished), when);
  }
  std::shared_ptr<ui::NavigationController> stackOf(std::int64_t tab) {
    return std::dynamic_pointer_cast<ui::NavigationController>(main_->viewControllers().at(tab));
  }
  std::shared_ptr<KMTabBarController> main_;
  corvane::test::OldScreenSignOut signOut_;
};

TEST_F(OldMainTabDotStopTest, TheTransfersTabsDotSaysWhatTheEngineCountsAfterEveryStop) {
  showMain();
  double date = 1767400000;
  for (const OldDotStopRow& row : kOldDotStopRows) {
    SCOPED_TRACE(row.name);
    auto d = queued(std::string("dot-") + row.name + ".bin", kSize, date);
    date += 10;
    auto goesOn = d;
    {
      auto held = corvane().holdStorage(*d->docID(), 100 * 1024);
      list()->startDownload();
      runStartDelays();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      waitFor([&] { return store().totalLenDownloaded() > 0; });
      auto task = store().downloadingTask();
      auto session = store().backgroundSession();
      ASSERT_TRUE(task && session);
      expectDot(1, "running, the transfers tab shown");
      corvane::test::tapTab(*main_, row.way == OldDotStop::SignOut ? kMe : kDocuments);
      expectDot(1, "running, the tab left");
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
      switch (row.way) {
        case OldDotStop::PauseAll:
        case OldDotStop::Deletion: {
          corvane::test::tapTab(*main_, kTransfers);
          if (row.way == OldDotStop::PauseAll) {
            auto button = allButton();
            ASSERT_TRUE(button);
            ui::Automation::tap(button);
          } else {
            ASSERT_TRUE(runningRow());
            ASSERT_EQ(corvane::test::swipeRowAndChoose(list()->tableView(), {0, 0}, "清除"),
                      std::vector<std::string>{"清除"});
          }
          waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
          expectDot(row.unfinishedAfter, "stopped, on the transfers tab");
          corvane::test::tapTab(*main_, kDocuments);
          expectDot(row.unfinishedAfter, "stopped, the tab left");
          break;
        }
        case OldDotStop::Completion: break;
        case OldDotStop::SignOut:
          corvane::test::OldScreenSignOut::signOutOnTheSettings(stackOf(kMe));
          for (int tenth = 0; tenth < 10; ++tenth) {
            ns::Clock::advance(0.1);
            ui::Automation::settleTransfers();
          }
          ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
          waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
          break;
      }
      // The stopped task's late writes and the held rest.
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      if (row.way != OldDotStop::SignOut && row.way != OldDotStop::Completion)
        expectDot(row.unfinishedAfter, "late events");
    }

    switch (row.way) {
      case OldDotStop::PauseAll: {
        // 全部开始 on the transfers tab, the end met away from it.
        corvane::test::tapTab(*main_, kTransfers);
        ns::Clock::advance(1);
        auto button = allButton();
        ASSERT_TRUE(button);
        ui::Automation::tap(button);
        corvane::test::tapTab(*main_, kDocuments);
        break;
      }
      case OldDotStop::Deletion:
      case OldDotStop::Completion: break;
      case OldDotStop::SignOut: {
        signOut_.signInOnTheScreen(corvane::test::kScreenSignOutRows[0], store());
        expectDot(0, "signed in again");
        // A file queued now, its end met on the documents tab; the folder's
        // entry went with the rest of the tree.
        folderEntry_ = nullptr;
        goesOn = queued("dot-after.bin", 3000, date);
        list()->startDownload();
        runStartDelays();
        corvane::test::tapTab(*main_, kDocuments);
        break;
      }
    }
    if (row.way != OldDotStop::Deletion) {
      ASSERT_TRUE(runUntilFinished(goesOn));
      EXPECT_TRUE(corvane().matchesHostedContent(*goesOn->docID(), cacheFileOf(goesOn)));
    }
    expectDot(0, "the download ended, away from the tab");
    corvane::test::tapTab(*main_, kTransfers);
  }
}

struct OldNetworkStopRow {
  OldNetworkStop way;
  const char* name;
  S stopped;
  const char* shown;
};

constexpr OldNetworkStopRow kOldNetworkStopRows[] = {
    {OldNetworkStop::NetworkLost, "NetworkLost", S::WaitingForNetwork, "等待网络..."},
    {OldNetworkStop::WiFiOnlySwitchedOn, "WiFiOnlySwitchedOn", S::WaitingForWiFi, "等待Wi-Fi"},
    {OldNetworkStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", S::WaitingForWiFi, "等待Wi-Fi"},
};

class OldDownloadNetworkStopTest : public OldDownloadStopTest {
 protected:
  void TearDown() override {
    store().setSWifiOnly(true);
    OldDownloadStopTest::TearDown();
  }
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->oldVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  }
  std::shared_ptr<AppDelegate> delegate_ =
      std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
};

TEST_F(OldDownloadNetworkStopTest, EveryNetworkStopShowsItsWaitWithinASecondAndTheDownloadGoesOnToTheFile) {
  showHub();
  double date = 1767225600;
  for (const OldNetworkStopRow& row : kOldNetworkStopRows) {
    SCOPED_TRACE(row.name);
    // On the mobile network with Wi-Fi only off, or on Wi-Fi with it on.
    const bool mobile = row.way == OldNetworkStop::WiFiOnlySwitchedOn;
    kit::Reachability::setDeviceNetwork(mobile ? ns::NetworkKind::Cellular : ns::NetworkKind::WiFi);
    store().setSWifiOnly(!mobile);
    const auto tmpBefore = corvane::test::temporaryFiles();
    auto d = queued(std::string("net-") + row.name + ".bin", kSize, date);
    date += 10;
    std::string stateShown, bytesShown;
    std::int64_t kept = 0;
    {
      auto held = corvane().holdStorage(*d->docID(), 100 * 1024);
      list()->startDownload();
      runStartDelays();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      waitFor([&] { return store().totalLenDownloaded() > 0; });
      auto task = store().downloadingTask();
      auto session = store().backgroundSession();
      ASSERT_TRUE(task && session);
      ASSERT_TRUE(runningRow());
      EXPECT_EQ(runningRow()->subTextLable()->text(), "正在下载...");
      switch (row.way) {
        case OldNetworkStop::NetworkLost:
          // The connection goes with the network; the cut reaches the
          // session in its own time.
          networkBecomes(ns::NetworkKind::None);
          held.drop();
          break;
        case OldNetworkStop::WiFiOnlySwitchedOn:
          // The connection stays: only the download's own stop ends it.
          corvane::test::switchWiFiOnlyOnIn(yvSettingController::init(),
                                            [](yvSettingController& s) { return s.isWifiOnlySwitch(); });
          break;
        case OldNetworkStop::MobileWithWiFiOnly:
          networkBecomes(ns::NetworkKind::Cellular);
          held.drop();
          break;
      }
      // Within a second: the held rest keeps the connection open, so the
      // clock is moved by hand.
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ns::RunLoop::main().drain();
        ui::Automation::settle();
      }
      const double aSecondOn = ns::Clock::now();
      waitFor([&] {
        return task->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != task &&
               std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)));
      });
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      EXPECT_EQ(ns::Clock::now(), aSecondOn) << "the transfer had ended within the second";
      EXPECT_EQ(d->status(), statusValue(row.stopped));
      EXPECT_NE(store().downloadingTask(), task) << "the ended task is nobody's current one";
      kept = d->downloadedSize().value_or(0);
      EXPECT_GT(kept, 0);
      auto shown = runningRow();
      ASSERT_TRUE(shown);
      stateShown = shown->subTextLable()->text();
      bytesShown = shown->subStoreLabel()->text();
      EXPECT_EQ(stateShown, row.shown);
      EXPECT_EQ(bytesShown, bytesTextOf(d));
      // Late write events and the held rest change nothing.
      const std::int64_t counted = store().totalLenDownloaded();
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      if (row.way == OldNetworkStop::WiFiOnlySwitchedOn) held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      EXPECT_EQ(d->status(), statusValue(row.stopped));
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(store().totalLenDownloaded(), counted);
      ASSERT_TRUE(runningRow());
      EXPECT_EQ(runningRow()->subTextLable()->text(), stateShown);
      EXPECT_EQ(runningRow()->subStoreLabel()->text(), bytesShown);
    }

    networkBecomes(ns::NetworkKind::WiFi);
    ASSERT_TRUE(runUntilFinished(d)) << "stopped showing " << stateShown << " " << bytesShown;
    EXPECT_TRUE(corvane().matchesHostedContent(*d->docID(), cacheFileOf(d)));
    const auto gets = corvane().storageRequests(*d->docID());
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore).empty());
  }
}

// The stops of the download the old open screen asks for, in the middle of
// the body: the phone's back button, the network lost, a sign-out, and the
// network going from Wi-Fi to mobile with Wi-Fi only on.
enum class OldOpenStop { Back, NetworkLost, SignOut, MobileWithWiFiOnly };

struct OldOpenStopRow {
  OldOpenStop way;
  const char* name;
  S stopped;
};

constexpr OldOpenStopRow kOldOpenStopRows[] = {
    {OldOpenStop::Back, "Back", S::Paused},
    {OldOpenStop::NetworkLost, "NetworkLost", S::WaitingForNetwork},
    {OldOpenStop::SignOut, "SignOut", S::AccountRelogin},
    {OldOpenStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", S::WaitingForWiFi},
};

class OldOpenDownloadStopTest : public OldDownloadStopTest {
 protected:
  using Screen = KMPhoneNewDetailViewController;
  void TearDown() override {
    closeShown();
    ns::URLSession::failDownloadWritesForTesting(std::nullopt);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    OldDownloadStopTest::TearDown();
  }
  // A hosted document in the tree, as a listing enters it.
  std::shared_ptr<DocRelation> hostedEntry(const std::string& name, std::uint64_t size, const std::string& in = {}) {
    const auto file = corvane().addDownloadFile(in.empty() ? folder_ : in, name, size);
    auto relation = insert<DocRelation>();
    relation->setDocID(file.docid);
    relation->setParent(folderEntry());
    auto detail = insert<DocDetail>();
    detail->setDocName(file.name);
    detail->setDataSize(static_cast<std::int64_t>(size));
    detail->setRev(file.rev);
    relation->setDocDetail(detail);
    context_->save();
    return relation;
  }
  // The open screen as the browser's open action makes and presents it: a
  // document without a download record is fetched anew, one whose download
  // of this revision stopped goes on.
  std::shared_ptr<Screen> open(const std::shared_ptr<DocRelation>& e) {
    closeShown();
    auto screen = Screen::initWithDocRelation_isNeedDownload_isUpdateDocDownload(e, true, !e->docDownload());
    TransferViewController::sharedManager()->setViewControllerIPhone(screen);
    stack_ = ui::NavigationController::initWithRootViewController(screen);
    stack_->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    tabs_->presentViewController_animated_completion(stack_, false, nullptr);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    ui::Automation::finishAnimations();
    return screen;
  }
  void closeShown() {
    if (stack_ && stack_->presentingViewController()) stack_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    stack_ = nullptr;
  }
  static bool fileShows(const std::shared_ptr<Screen>& screen) {
    const bool indicator = screen->downloadFileIndicator() && screen->downloadFileIndicator()->superview();
    const bool previewer = screen->previewController() && screen->previewController()->view()->superview() == screen->view();
    const bool panel = screen->thirdOpenView() && screen->thirdOpenView()->superview() == screen->view();
    return !indicator && (previewer || panel);
  }
  std::shared_ptr<ui::NavigationController> stack_;
  std::shared_ptr<AppDelegate> delegate_ =
      std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
};

// Each stop of the old open screen's download in the middle of its body:
// within a second the record holds the stop with its bytes kept, and what
// the screen still shows claims no more than is kept; write events handed
// on after the stop and the held rest change neither; and the download goes
// on from its kept bytes (opened again, by the network's return, by the
// next sign-in) to a byte-exact copy the screen shows.
TEST_F(OldOpenDownloadStopTest, EveryStopOfTheOpenDownloadShowsItselfWithinASecondAndItGoesOnToTheFile) {
  showHub();
  for (const OldOpenStopRow& row : kOldOpenStopRows) {
    SCOPED_TRACE(row.name);
    // The network cuts the connection: the screen stays and waits.
    const bool cut = row.way == OldOpenStop::NetworkLost || row.way == OldOpenStop::MobileWithWiFiOnly;
    const auto tmpBefore = corvane::test::temporaryFiles();
    auto e = hostedEntry(std::string("open-") + row.name + ".zip", kSize);
    const std::string docID = *e->docID();
    std::shared_ptr<Screen> screen;
    std::shared_ptr<DocDownload> d;
    float shownBar = 0;
    std::int64_t kept = 0;
    {
      auto held = corvane().holdStorage(docID, 100 * 1024);
      screen = open(e);
      ASSERT_TRUE(screen);
      EXPECT_TRUE(screen->showsDownloadProgress());
      runStartDelays();
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      waitFor([&] { return store().totalLenDownloaded() > 0; });
      d = e->docDownload();
      ASSERT_TRUE(d);
      // As the open road's metadata read gives it: a copy without watermark.
      d->setCurrentNeedCacheType(0);
      context_->save();
      EXPECT_EQ(d->status(), statusValue(S::Downloading));
      auto task = store().downloadingTask();
      auto session = store().backgroundSession();
      ASSERT_TRUE(task && session);
      // Write events made before a stop made on the main queue wait there
      // behind it. (A network loss reaches the session later: events before
      // it are the run's own, and stand for bytes really written.)
      if (!cut) {
        ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 5, 1024, kSize));
      }
      switch (row.way) {
        case OldOpenStop::Back:
          ASSERT_FALSE(screen->navigationBar()->leftBarButtonItems().empty());
          ui::Automation::tap(screen->navigationBar()->leftBarButtonItems().front());
          break;
        case OldOpenStop::NetworkLost:
          delegate_->oldVersionReachabilityChanged(corvane::test::networkBecomes(ns::NetworkKind::None));
          held.drop();
          break;
        case OldOpenStop::SignOut: store().handleWithLogoutWithoutClearCache(); break;
        case OldOpenStop::MobileWithWiFiOnly:
          delegate_->oldVersionReachabilityChanged(corvane::test::networkBecomes(ns::NetworkKind::Cellular));
          held.drop();
          break;
      }
      // Until the session has ended the task for the engine, its resume state
      // kept: a network loss reaches the record only through it.
      waitFor([&] {
        return task->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != task &&
               d->status() != statusValue(S::Downloading) &&
               std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)));
      });
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ns::RunLoop::main().drain();
        ui::Automation::settle();
      }
      ui::Automation::finishAnimations();
      EXPECT_EQ(d->status(), statusValue(row.stopped));
      EXPECT_NE(store().downloadingTask(), task);
      kept = d->downloadedSize().value_or(0);
      EXPECT_GT(kept, 0);
      EXPECT_TRUE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFileOf(d)))) << "its bytes are kept";
      if (row.way == OldOpenStop::Back) {
        EXPECT_FALSE(stack_->presentingViewController()) << "the screen went";
        EXPECT_FALSE(store().isCommonOpen());
      } else if (cut) {
        // The screen stays, waiting: its bar claims no more than is kept.
        ASSERT_TRUE(screen->showsDownloadProgress());
        ASSERT_TRUE(screen->slider());
        shownBar = screen->slider()->value();
        EXPECT_LE(shownBar, static_cast<float>(kept) / static_cast<float>(kSize) + 1e-6f);
      }
      const std::int64_t counted = store().totalLenDownloaded();
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 10, 30 * 1024, kSize));
      held.release();
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      EXPECT_EQ(d->status(), statusValue(row.stopped));
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(store().totalLenDownloaded(), counted);
      if (cut) {
        EXPECT_FLOAT_EQ(screen->slider()->value(), shownBar);
      }
    }

    switch (row.way) {
      case OldOpenStop::Back:
        ns::Clock::advance(1);
        screen = open(e);
        ASSERT_TRUE(screen);
        break;
      case OldOpenStop::NetworkLost:
      case OldOpenStop::MobileWithWiFiOnly:
        delegate_->oldVersionReachabilityChanged(corvane::test::networkBecomes(ns::NetworkKind::WiFi));
        break;
      case OldOpenStop::SignOut:
        // The same account signs in again; its tab bar starts the downloads.
        store().setAccountInvalidFlag(false);
        store().setIsIPDisabled(false);
        store().setSFlagIsLogin(true);
        KMTabBarController::init()->startDownload();
        break;
    }
    ASSERT_TRUE(runUntilFinished(d)) << "kept " << kept;
    EXPECT_TRUE(corvane().matchesHostedContent(docID, cacheFileOf(d)));
    const auto gets = corvane().storageRequests(docID);
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets.back().header("Range"), "bytes=" + std::to_string(kept) + "-") << "went on from what it kept";
    if (row.way == OldOpenStop::SignOut) {
      // Signed in again, the document opens at once from its copy.
      ns::Clock::advance(1);
      screen = open(e);
      ASSERT_TRUE(screen);
    }
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore).empty());
    closeShown();
  }
}

// A full disk as a person meets it on the old open screen's download, every
// row of the full-disk table: the device's no-room text within a second,
// the record holding the stop with no more than it kept, the screen's bar
// claiming no more; a late write event changes nothing; and, with room
// again, the screen left and the document opened again goes on from what
// it kept to a byte-exact copy the screen shows.
TEST_F(OldOpenDownloadStopTest, AFullDiskShowsItsTextWithinASecondAndTheOpenDownloadGoesOnToTheFile) {
  using FullDisk = corvane::test::DownloadFullDisk;
  constexpr std::uint64_t kFullAt = 200 * 1024;
  showHub();
  const std::string noRoom = store().getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新下载") + "|" +
                             store().getLocalizableStringForKey_withTable("哭脸");
  for (const auto& row : corvane::test::kDownloadFullDiskRows) {
    SCOPED_TRACE(row.name);
    const auto tmpBefore = corvane::test::temporaryFiles();
    auto e = hostedEntry(std::string("open-full-") + row.name + ".zip", kSize);
    const std::string docID = *e->docID();
    const std::size_t noticesBefore = notices().size();
    switch (row.when) {
      case FullDisk::AtItsStart:
        DataStoreCore::setFreeDiskSpaceForTesting(static_cast<std::int64_t>(kSize) + corvane::test::kDownloadFloor);
        break;
      case FullDisk::FromTheFirstByte: ns::URLSession::failDownloadWritesForTesting(ENOSPC, 0); break;
      case FullDisk::OnItsWay: ns::URLSession::failDownloadWritesForTesting(ENOSPC, kFullAt); break;
    }
    const auto taskBefore = store().downloadingTask();
    auto screen = open(e);
    ASSERT_TRUE(screen);
    runStartDelays();
    ns::URLSessionTaskPtr stoppedTask;
    if (row.when != FullDisk::AtItsStart) {
      waitFor([&] {
        stoppedTask = store().downloadingTask();
        return stoppedTask && stoppedTask != taskBefore;
      });
      waitFor([&] { return stoppedTask->state() == ns::NSURLSessionTaskStateCompleted; });
      waitFor([&] { return e->docDownload() && e->docDownload()->status() != statusValue(S::Downloading); });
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
    EXPECT_EQ(d->status(), statusValue(row.stopped));
    const auto told = notices();
    ASSERT_GT(told.size(), noticesBefore);
    EXPECT_EQ(told[noticesBefore], noRoom);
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
      ASSERT_TRUE(corvane::test::deliverLateWriteEvents(store().backgroundSession(), task, 3, 4096,
                                                        static_cast<std::int64_t>(kSize)));
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      EXPECT_EQ(d->downloadedSize().value_or(0), kept);
      EXPECT_EQ(d->status(), statusValue(row.stopped));
    }

    // With room again, the person leaves the screen and opens the document
    // again.
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    const std::size_t gets = corvane().storageRequests(docID).size();
    ASSERT_FALSE(screen->navigationBar()->leftBarButtonItems().empty());
    ui::Automation::tap(screen->navigationBar()->leftBarButtonItems().front());
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::Clock::advance(1);
    screen = open(e);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntilFinished(d)) << "kept " << kept;
    EXPECT_TRUE(corvane().matchesHostedContent(docID, cacheFileOf(d)));
    const auto asks = corvane().storageRequests(docID);
    ASSERT_GT(asks.size(), gets);
    EXPECT_EQ(asks.back().header("Range"), row.keepsBytes ? "bytes=" + std::to_string(kept) + "-" : "")
        << "went on from what it kept";
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore).empty());
    closeShown();
  }
}

// Wi-Fi only switched on over the mobile network while the old open
// screen's download runs: the document the user waits for keeps its
// transfer, to a byte-exact copy the screen shows, sent once.
TEST_F(OldOpenDownloadStopTest, WiFiOnlySwitchedOnOverTheMobileNetworkLeavesTheOpenDownloadRunningToTheFile) {
  showHub();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store().setSWifiOnly(false);
  auto e = hostedEntry("open-WiFiOnlySwitchedOn.zip", kSize);
  const std::string docID = *e->docID();
  std::shared_ptr<Screen> screen;
  std::shared_ptr<DocDownload> d;
  {
    auto held = corvane().holdStorage(docID, 100 * 1024);
    screen = open(e);
    ASSERT_TRUE(screen);
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
    waitFor([&] { return store().totalLenDownloaded() > 0; });
    d = e->docDownload();
    ASSERT_TRUE(d);
    d->setCurrentNeedCacheType(0);
    context_->save();
    auto task = store().downloadingTask();
    ASSERT_TRUE(task);
    corvane::test::switchWiFiOnlyOnIn(yvSettingController::init(),
                                      [](yvSettingController& s) { return s.isWifiOnlySwitch(); });
    for (int tenth = 0; tenth < 15; ++tenth) {
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
    EXPECT_TRUE(store().sWifiOnly());
    EXPECT_EQ(d->status(), statusValue(S::Downloading));
    EXPECT_EQ(store().downloadingTask(), task);
    EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateRunning);
    EXPECT_TRUE(screen->showsDownloadProgress());
    held.release();
  }
  ASSERT_TRUE(runUntilFinished(d));
  EXPECT_TRUE(corvane().matchesHostedContent(docID, cacheFileOf(d)));
  EXPECT_EQ(corvane().storageRequests(docID).size(), 1u);
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
  closeShown();
  store().setSWifiOnly(true);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

// The old open screen's download stopped by a sign-out in the middle of its
// body, in every row of the sign-out table (tests/support/ScreenSignOutTable.h).
// On a phone the screen covers the tabs, so before the old settings' 退出登录
// it is left by its back button (its download stops, its bytes kept); the
// sign-out forgets it, and the account's document opened after the sign-in
// is fetched whole. The sign-out that keeps the files comes with the screen
// open; the same account's main interface takes the download on by Range,
// and the document opened again shows from its copy.
class OldOpenDownloadScreenSignOutTest : public OldOpenDownloadStopTest, public corvane::test::SignedOutTransfer {
 protected:
  using Road = corvane::test::SignOutRoad;
  using Row = corvane::test::ScreenSignOutRow;
  void SetUp() override {
    OldOpenDownloadStopTest::SetUp();
    signOut_.setUp(corvane(), [this] { return window_; }, [this] { showHub(); });
  }
  void TearDown() override {
    held_.reset();
    signOut_.tearDown();
    OldOpenDownloadStopTest::TearDown();
  }
  std::size_t downloadRecords() { return context_->executeFetchRequest_error(DocDownload::fetchRequest()).size(); }

  // ---- the table's hands
  void beforeRoad(Road) override {
    // Each road starts with alice signed in, as the fixture signs her in.
    store().setSUserId(corvane().organisation().userByAccount("alice")->id);
    store().setSTokenId(corvane().signIn("alice"));
    store().setSFlagIsLogin(true);
  }
  void start(const std::string& name) override {
    tmpBefore_ = corvane::test::temporaryFiles();
    // The folder's entry of an earlier row went with the rest of the tree.
    folderEntry_ = nullptr;
    e_ = hostedEntry(name, kSize);
    held_.emplace(corvane().holdStorage(*e_->docID(), 100 * 1024));
    screen_ = open(e_);
    ASSERT_TRUE(screen_);
    runStartDelays();
    ASSERT_TRUE(corvane::test::runMainUntilHeld(*held_, 1));
    waitFor([&] { return store().totalLenDownloaded() > 0; });
    d_ = e_->docDownload();
    ASSERT_TRUE(d_);
    // As the open road's metadata read gives it: a copy without watermark.
    d_->setCurrentNeedCacheType(0);
    context_->save();
    task_ = store().downloadingTask();
    session_ = store().backgroundSession();
    ASSERT_TRUE(task_ && session_);
    copy_ = cacheFileOf(d_);
    resume_ = ResumeFile::pathForCacheFile(copy_);
  }
  void deliverLateEvents(bool afterTheStop) override {
    ASSERT_TRUE(afterTheStop ? corvane::test::deliverLateWriteEvents(session_, task_, 10, 30 * 1024, kSize)
                             : corvane::test::deliverLateWriteEvents(session_, task_, 5, 1024, kSize));
  }
  void endedWithItsBytesKept() {
    waitFor([&] {
      return task_->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != task_ &&
             d_->status() != statusValue(S::Downloading) && std::filesystem::exists(resume_);
    });
  }
  // The open screen's back button.
  void beforeTheSettings() override {
    ASSERT_FALSE(screen_->navigationBar()->leftBarButtonItems().empty());
    ui::Automation::tap(screen_->navigationBar()->leftBarButtonItems().front());
    endedWithItsBytesKept();
    ui::Automation::finishAnimations();
    EXPECT_FALSE(stack_->presentingViewController()) << "the screen went";
    EXPECT_EQ(d_->status(), statusValue(S::Paused));
  }
  void signOutOnTheSettings() override {
    corvane::test::OldScreenSignOut::signOutOnTheSettings(hub_->navigationController());
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settleTransfers();
    }
    ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
    ns::RunLoop::main().drain();
  }
  void signOutKeepingTheFiles() override {
    store().handleWithLogoutWithoutClearCache();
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
  bool signedIn() const override { return KMData::sharedInstance()->sFlagIsLogin(); }
  std::size_t records() override { return downloadRecords(); }
  void expectNothingKept() override {
    EXPECT_TRUE(corvane::test::temporaryFilesBesides(tmpBefore_).empty()) << "no partial is left";
    EXPECT_FALSE(std::filesystem::exists(resume_));
    EXPECT_FALSE(std::filesystem::exists(copy_));
  }
  void expectStoppedForTheAccount() override {
    EXPECT_EQ(d_->status(), statusValue(S::AccountRelogin));
    kept_ = d_->downloadedSize().value_or(0);
    EXPECT_GT(kept_, 0);
    EXPECT_TRUE(std::filesystem::exists(resume_)) << "its bytes are kept";
  }
  void markWhatWasSent() override { gets_ = corvane().storageRequests(*e_->docID()).size(); }
  void expectNothingMoreSent() override {
    EXPECT_EQ(corvane().storageRequests(*e_->docID()).size(), gets_) << "nothing more of it is fetched";
  }
  void signIn(const Row& row, Road way) override {
    signOut_.signInOnTheScreen(row, store());
    EXPECT_EQ(store().sUserId(), corvane().organisation().userByAccount(row.account)->id);
    hub_->navigationController()->popToRootViewControllerAnimated(false);
    // After the sign-out that keeps the files, the main interface starts
    // the downloads as it loads.
    if (way == Road::KeepingTheFiles) KMTabBarController::init()->startDownload();
  }
  void settleFor(int seconds) override {
    for (int second = 0; second < seconds; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
  }
  void expectListsShowNone(Road way) override {
    list()->refreshDataView();
    ui::Automation::settle();
    EXPECT_EQ(list()->tableView()->numberOfRowsInSection(0), 0);
    if (way == Road::KeepingTheFiles) return;
    EXPECT_EQ(list()->tableView()->numberOfRowsInSection(1), 0);
    EXPECT_EQ(TransferViewController::sharedManager()->getTransferUnCompletedList(), 0u);
  }
  void goesOnToTheFile() override {
    ASSERT_TRUE(runUntilFinished(d_)) << "kept " << kept_;
    EXPECT_TRUE(corvane().matchesHostedContent(*e_->docID(), cacheFileOf(d_)));
    const auto asks = corvane().storageRequests(*e_->docID());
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
  void aNewOneEndsWhole(const Row& row) override {
    // The account's document opened now comes whole from its start; the
    // folder's entry went with the rest of the tree.
    folderEntry_ = nullptr;
    auto again = hostedEntry(std::string("open-after-") + row.name + ".zip", kSize, signOut_.folderOf(row, folder_));
    auto screen = open(again);
    ASSERT_TRUE(screen);
    std::shared_ptr<DocDownload> d;
    for (int second = 0; second < 60; ++second) {
      ui::Automation::settleTransfers();
      d = again->docDownload();
      if (d && d->status() == statusValue(S::Finished)) break;
      ns::Clock::advance(1);
    }
    ASSERT_TRUE(d);
    ASSERT_TRUE(runUntilFinished(d));
    EXPECT_TRUE(corvane().matchesHostedContent(*again->docID(), cacheFileOf(d)));
    const auto asks = corvane().storageRequests(*again->docID());
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_TRUE(asks.front().header("Range").empty() || asks.front().header("Range") == "bytes=0-");
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    EXPECT_TRUE(fileShows(screen)) << ui::Automation::screenTree();
    closeShown();
  }

  corvane::test::OldScreenSignOut signOut_;
  corvane::test::FileSizes tmpBefore_;
  std::shared_ptr<DocRelation> e_;
  std::shared_ptr<Screen> screen_;
  std::shared_ptr<DocDownload> d_;
  std::string copy_, resume_;
  std::optional<corvane::test::TestServer::Hold> held_;
  ns::URLSessionDownloadTaskPtr task_;
  ns::URLSessionPtr session_;
  std::size_t gets_ = 0;
  std::int64_t kept_ = 0;
};

TEST_F(OldOpenDownloadScreenSignOutTest, EverySignOutRoadAndNextAccountEndsTheOpenScreensDownloadAsTheTableSays) {
  showHub();
  corvane::test::runSignOutTable(*this, "open-signout");
}

}  // namespace
