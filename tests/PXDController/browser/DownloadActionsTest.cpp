// The folder screen's downloads on the local Corvane: one entry (a current
// copy, a new revision, a queued record, a refusal), a selection (the kicks
// of the transfer screens, "不再提示" for one run, an empty selection), and
// the network gate with the mobile-data prompt's two types.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>

#include "common/views/PXDSingleAlertView.h"
#include "common/router/RouterObjects.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// The transfer target as the download needs it: the add-to-load queue, and
// every kick written down with the number of permission checks answered by
// then (a check on hold at the server is not answered yet: the badge goes
// through the main queue and may come after the next check has arrived).
class DlTransferTarget : public kit::RouterTarget {
 public:
  struct Log {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    int arrivedChecks = 0;
    int permissionChecks = 0;
    void add(const std::string& event) {
      std::lock_guard lock(mutex);
      events.push_back(event);
      changed.notify_all();
    }
    std::size_t count(const std::string& prefix) {
      std::lock_guard lock(mutex);
      std::size_t n = 0;
      for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
      return n;
    }
  };
  DlTransferTarget(std::shared_ptr<Log> log, std::shared_ptr<ns::DispatchQueue> queue,
                   std::shared_ptr<HeldOpenScreen> held) {
    auto kick = [log](const std::string& name) {
      return [log, name](const ns::Value&) {
        int checks;
        {
          std::lock_guard lock(log->mutex);
          checks = log->permissionChecks;
        }
        log->add(name + "@" + std::to_string(checks));
        return ns::Value();
      };
    };
    addAction("Action_PXDTransferIsShowFlagOfDownloadAndUpload", kick("badge"));
    addAction("Action_PXDDownloadRefreshDataView", kick("refreshList"));
    addAction("Action_PXDDownloadStartDownload", kick("start"));
    addAction("Action_PXDDownloadGetAddToLoadQueue", [queue](const ns::Value&) {
      return ns::Value(std::static_pointer_cast<ns::Object>(std::make_shared<RouterQueue>(queue)));
    });
    addAction("Action_PXDTransferSharedManager",
              [held](const ns::Value&) { return ns::Value(std::static_pointer_cast<ns::Object>(held)); });
    addAction("Action_PXDTransferGetTabbarSelectedIndex", [](const ns::Value&) { return ns::Value(0); });
    addAction("Action_PXDTransferRefreshSubControllerThumbnailOfCell", [](const ns::Value&) { return ns::Value(); });
  }
  std::string className() const override { return "Target_PXDTransfer"; }
};

class DownloadActionsTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    PXDData::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
    store->setSWifiOnly(true);
    alice = org().userByAccount("alice")->id;
    folderID = org().addFolder(docid("Alice"), "Batch", alice).docid;
    for (int i = 1; i <= 25; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.txt", i);
      org().addFile(folderID, name, std::string("content of ") + name, alice);
    }
    kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer", [this] {
      return std::make_shared<DlTransferTarget>(log, addQueue, targets.transfer);
    });
    // The permission check as the server makes it, counted, and able to
    // wait at one request until the screen's kick has come.
    server().korp().on("/perm1", "check", [this](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
      int number;
      {
        std::unique_lock lock(log->mutex);
        number = ++log->arrivedChecks;
        if (auto wait = waitAtCheck.find(number); wait != waitAtCheck.end()) {
          const std::string kick = wait->second;
          log->changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const auto& e : log->events)
              if (e.rfind(kick, 0) == 0) return true;
            return false;
          });
        }
        // Counted before the answer leaves, so the client never runs ahead of it.
        ++log->permissionChecks;
      }
      const std::string id = in.json["docid"].stringValue();
      out.json(ns::Value(ns::Dictionary{
          {"result", org().holdsPermission(alice, id, static_cast<int>(in.json["perm"].integerValue())) ? 0 : 1}}));
    });
    server().vlsp().observeAnswers([this](const corvane::test::ServerRequest& in, const corvane::test::ServerResponse&) {
      if (in.target.find("method=metadata") != std::string::npos) ++metadataFetches;
    });
    screen = openByTaps({"Alice", "Batch"});
    ASSERT_EQ(screen->fetchedResultsArray().size(), 25u);
    clearNotices();
  }
  void TearDown() override {
    // The shared alert outlives the test: a refusal left on show would be
    // the next test's first alert.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDTransfer");
    BrowserFixture::TearDown();
  }

  std::shared_ptr<DocRelation> row(int index) { return screen->fetchedResultsArray().at(static_cast<std::size_t>(index)); }
  void select(std::initializer_list<int> rows) {
    screen->setIsMultiSelectMode(true);
    for (int r : rows)
      screen->didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(nullptr,
                                                                     ui::IndexPath::indexPathForRow_inSection(r, 0));
  }
  void selectAll() {
    screen->setIsMultiSelectMode(true);
    for (int r = 0; r < 25; ++r)
      screen->didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(nullptr,
                                                                     ui::IndexPath::indexPathForRow_inSection(r, 0));
  }
  // Until every pass queued so far has ended, then the main queue's work.
  void waitForPasses() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    addQueue->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([&] { return done->load(); });
    idle();
    ns::Clock::advance(1);
    idle();
  }
  // The alert on show now, once the main queue has shown it.
  static std::shared_ptr<ui::AlertView> alertOnShow() {
    ns::RunLoop::main().runUntil([] {
      auto alert = PXDSingleAlertView::sharedAlertView()->alert();
      return alert && alert->superview();
    });
    return PXDSingleAlertView::sharedAlertView()->alert();
  }
  static std::optional<std::string> shownMessage() {
    idle();
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (!alert || !alert->superview()) return std::nullopt;
    return alert->message();
  }
  static std::string writeCopy(const std::string& relative, const std::string& bytes = "local copy") {
    auto path = PXDTableViewController::cachePathResolver()(relative);
    EXPECT_TRUE(path) << relative;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path) << bytes;
    return *path;
  }
  // A download record of the entry; finished ones get their file.
  std::shared_ptr<DocDownload> giveRecord(const std::shared_ptr<DocRelation>& e, std::int64_t status,
                                          const std::string& rev, std::string* path = nullptr) {
    auto download = insert<DocDownload>();
    const std::string name = e->docDetail()->docName().value_or("");
    const std::string relative =
        PXDData::creatFileCachePathFromFileName_docID_cacheType(name, e->docID().value_or(""), "downloadCache");
    const std::string written = writeCopy(relative);
    if (path) *path = written;
    download->setCachePath(relative);
    download->setDocID(e->docID());
    download->setDocName(name);
    download->setDataSize(e->docDetail()->dataSize());
    download->setStatus(status);
    download->setDownloadedSize(7);
    download->setProgress(0.5);
    download->setRev(rev);
    download->setCacheType(0);
    download->setCurrentNeedCacheType(0);
    e->setDocDownload(download);
    e->docDetail()->setRev(rev);
    context->save();
    return download;
  }
  std::string serverRev(const std::shared_ptr<DocRelation>& e) { return org().entry(e->docID().value_or(""))->rev; }
  int permissionChecks() {
    std::lock_guard lock(log->mutex);
    return log->permissionChecks;
  }
  std::vector<std::string> kicks() {
    std::lock_guard lock(log->mutex);
    std::vector<std::string> out;
    for (const auto& e : log->events)
      if (e.rfind("start", 0) != 0) out.push_back(e);
    return out;
  }
  bool promptOnShow(std::int32_t type) {
    auto window = ui::Application::sharedApplication().keyWindow();
    for (const auto& v : window->subviews())
      if (auto prompt = std::dynamic_pointer_cast<PXDTransPointView>(v)) return prompt->type() == type;
    return false;
  }

  std::string alice;
  std::string folderID;
  std::shared_ptr<PXDCategoryTableViewController> screen;
  std::shared_ptr<DlTransferTarget::Log> log = std::make_shared<DlTransferTarget::Log>();
  std::shared_ptr<ns::DispatchQueue> addQueue = ns::DispatchQueue::serial("addToLoad.queue");
  std::map<int, std::string> waitAtCheck;
  std::atomic<int> metadataFetches{0};
};

// ---------------------------------------------------------------- one entry

TEST_F(DownloadActionsTest, OneEntryWithoutACopyIsQueuedWaiting) {
  auto e = row(0);
  screen->loadSingleFile(e);
  idle();
  auto record = e->docDownload();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status(), 0);
  EXPECT_EQ(record->rev(), serverRev(e));
  EXPECT_EQ(record->docName(), "f01.txt");
  EXPECT_EQ(e->docDetail()->downloadStatus(), 0);
  EXPECT_EQ(permissionChecks(), 1);
  EXPECT_EQ(notices(), (std::vector<std::string>{"已添加至下载列表|笑脸"}));
  ns::Clock::advance(1);
  idle();
  EXPECT_EQ(log->count("badge"), 1u);
  EXPECT_GE(log->count("start"), 1u);
  EXPECT_FALSE(screen->isMultiSelectMode());
}

TEST_F(DownloadActionsTest, ACurrentCopyGivesYouHaveItWithoutAPermissionCheck) {
  auto e = row(1);
  std::string path;
  auto record = giveRecord(e, 5, serverRev(e), &path);
  screen->loadSingleFile(e);
  EXPECT_EQ(shownMessage(), "您已下载");
  EXPECT_EQ(permissionChecks(), 0);
  EXPECT_EQ(metadataFetches.load(), 1);
  EXPECT_EQ(record->status(), 5);
  EXPECT_EQ(record->downloadedSize(), 7);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(DownloadActionsTest, ANewRevisionRestartsTheBytesAndDeletesTheOldFile) {
  auto e = row(2);
  std::string path;
  auto record = giveRecord(e, 5, serverRev(e), &path);
  org().writeFile(e->docID().value_or(""), "a newer content");
  const std::string newer = serverRev(e);
  screen->loadSingleFile(e);
  idle();
  EXPECT_EQ(record->status(), 0);
  EXPECT_EQ(record->rev(), newer);
  EXPECT_EQ(e->docDetail()->rev(), newer);
  EXPECT_EQ(e->docDetail()->dataSize(), static_cast<std::int64_t>(std::string("a newer content").size()));
  EXPECT_EQ(record->downloadedSize(), 0);
  EXPECT_FALSE(record->progress());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(notices(), (std::vector<std::string>{"已添加至下载列表|笑脸"}));
}

TEST_F(DownloadActionsTest, AQueuedRecordKeepsItsStatusAndOnlyTheEngineIsKicked) {
  auto e = row(3);
  auto record = giveRecord(e, 2, serverRev(e));
  screen->setIsNoWiFiLimit(true);
  screen->loadSingleFile(e);
  idle();
  EXPECT_EQ(record->status(), 2);
  EXPECT_EQ(record->downloadedSize(), 7);
  EXPECT_EQ(notices(), (std::vector<std::string>{"已添加在下载列表|笑脸"}));
  // Mobile data was allowed for it; one entry clears the allowance.
  EXPECT_TRUE(PXDData::isContainNoWifiLimitTask(e->docID().value_or("")));
  EXPECT_FALSE(screen->isNoWiFiLimit());
  ns::Clock::advance(1);
  idle();
  EXPECT_EQ(log->count("badge"), 0u);
  EXPECT_GE(log->count("start"), 1u);
}

TEST_F(DownloadActionsTest, ARefusedEntryIsNotQueued) {
  auto e = row(4);
  org().withholdPermission(alice, e->docID().value_or(""), 4);
  screen->loadSingleFile(e);
  EXPECT_EQ(shownMessage(), "无法下载\"f05.txt\"文件，您的访问权限不足");
  EXPECT_FALSE(e->docDownload());
  EXPECT_EQ(metadataFetches.load(), 0);
}

// ---------------------------------------------------------------- the network gate

struct DlGateCase {
  const char* name;
  ns::NetworkKind network;
  bool wifiOnly;
  bool selection;
  std::optional<std::int32_t> promptType;  // nothing: no prompt
  bool noNetworkToast;
};

class DownloadGateTest : public DownloadActionsTest, public testing::WithParamInterface<DlGateCase> {};

TEST_P(DownloadGateTest, TheNetworkDecidesBeforeAnyRequest) {
  const DlGateCase& c = GetParam();
  kit::Reachability::setDeviceNetwork(c.network);
  store->setSWifiOnly(c.wifiOnly);
  if (c.selection) {
    select({0, 1});
    screen->loadButtonItemTapped();
  } else {
    screen->loadSingleFile(row(0));
  }
  idle();
  EXPECT_EQ(permissionChecks(), 0);
  EXPECT_FALSE(row(0)->docDownload());
  if (c.promptType) {
    EXPECT_TRUE(promptOnShow(*c.promptType));
    EXPECT_EQ(screen->transType(), *c.promptType);
  }
  EXPECT_EQ(notices(), c.noNetworkToast ? std::vector<std::string>{"网络连接失败|哭脸"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadGateTest,
    testing::Values(DlGateCase{"OneOffline", ns::NetworkKind::None, true, false, std::nullopt, true},
                    DlGateCase{"OneWifiOnlyOnCellular", ns::NetworkKind::Cellular, true, false, 0, false},
                    DlGateCase{"OneCellular", ns::NetworkKind::Cellular, false, false, 1, false},
                    DlGateCase{"SelectionOffline", ns::NetworkKind::None, false, true, std::nullopt, true},
                    DlGateCase{"SelectionWifiOnlyOnCellular", ns::NetworkKind::Cellular, true, true, 0, false},
                    DlGateCase{"SelectionCellular", ns::NetworkKind::Cellular, false, true, 1, false}),
    [](const testing::TestParamInfo<DlGateCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the selection

TEST_F(DownloadActionsTest, TwentyFiveEntriesKickAfterTheTenthAndTwentiethCheckAndAtTheEnd) {
  // The 11th and 21st checks wait until the kick before them has come.
  waitAtCheck = {{11, "badge"}, {21, "refreshList"}};
  selectAll();
  screen->loadButtonItemTapped();
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_TRUE(screen->selectedIndexPath().empty());
  waitForPasses();
  EXPECT_EQ(kicks(), (std::vector<std::string>{"badge@10", "refreshList@20", "badge@25"}));
  for (int r = 0; r < 25; ++r) {
    auto record = row(r)->docDownload();
    ASSERT_TRUE(record) << r;
    EXPECT_EQ(record->status(), 0);
  }
  // One toast for the run.
  EXPECT_EQ(notices(), (std::vector<std::string>{"已添加至下载列表|笑脸"}));
  EXPECT_FALSE(screen->isMutiDownOrUpLoad());
}

TEST_F(DownloadActionsTest, DontAskAgainSilencesRefusalsForThatRunOnly) {
  for (int r : {0, 1, 3}) org().withholdPermission(alice, row(r)->docID().value_or(""), 4);
  select({0, 1, 2, 3});
  screen->loadButtonItemTapped();
  auto alert = alertOnShow();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "无法下载\"f01.txt\"文件，您的访问权限不足");
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "不再提示");
  alert->tapButtonAtIndex(alert->firstOtherButtonIndex());
  waitForPasses();
  EXPECT_EQ(permissionChecks(), 4);
  EXPECT_TRUE(row(2)->docDownload());
  EXPECT_FALSE(row(1)->docDownload());
  EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert() &&
               PXDSingleAlertView::sharedAlertView()->alert()->superview());

  // The next run asks again.
  select({1, 3});
  screen->loadButtonItemTapped();
  alert = alertOnShow();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "无法下载\"f02.txt\"文件，您的访问权限不足");
  alert->tapButtonAtIndex(alert->cancelButtonIndex());
  alert = alertOnShow();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "无法下载\"f04.txt\"文件，您的访问权限不足");
  alert->tapButtonAtIndex(alert->cancelButtonIndex());
  waitForPasses();
  // Every entry refused: no "您已下载", and only the first run's badge.
  EXPECT_EQ(shownMessage(), std::nullopt);
  EXPECT_EQ(kicks(), (std::vector<std::string>{"badge@4"}));
}

TEST_F(DownloadActionsTest, AnEmptySelectionAndAllCurrentCopiesSayYouHaveThem) {
  screen->setIsMultiSelectMode(true);
  screen->loadButtonItemTapped();
  EXPECT_EQ(shownMessage(), "您已下载");
  PXDSingleAlertView::sharedAlertView()->dismiss();

  giveRecord(row(0), 5, serverRev(row(0)));
  giveRecord(row(1), 5, serverRev(row(1)));
  select({0, 1});
  screen->loadButtonItemTapped();
  EXPECT_EQ(shownMessage(), "您已下载");
  EXPECT_EQ(permissionChecks(), 0);
  EXPECT_EQ(metadataFetches.load(), 0);
}

TEST_F(DownloadActionsTest, ASelectionQueuesNewOnesAndKeepsQueuedOnesOnTheMobileDataList) {
  auto queued = giveRecord(row(1), 3, serverRev(row(1)));
  auto current = giveRecord(row(2), 5, serverRev(row(2)));
  screen->setIsNoWiFiLimit(true);
  select({0, 1, 2});
  screen->loadButtonItemTapped();
  waitForPasses();
  EXPECT_EQ(row(0)->docDownload()->status(), 0);
  EXPECT_EQ(queued->status(), 3);
  EXPECT_EQ(current->status(), 5);
  // During a pass of several every record goes on the list.
  EXPECT_TRUE(PXDData::isContainNoWifiLimitTask(row(0)->docID().value_or("")));
  EXPECT_TRUE(PXDData::isContainNoWifiLimitTask(row(1)->docID().value_or("")));
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask(row(2)->docID().value_or("")));
  EXPECT_TRUE(screen->isNoWiFiLimit());
  EXPECT_EQ(kicks(), (std::vector<std::string>{"badge@3"}));
  EXPECT_EQ(shownMessage(), std::nullopt);
}

}  // namespace
}  // namespace browsertest
