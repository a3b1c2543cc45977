// The old transfer hub on the old server: the list switch, multi-select mode
// with its bar items and clear button, the confirmation's text, what a
// clearing stops, deletes, marks, closes and starts next, and the finished
// rows that open their file.
#include "tests/oldgen/transfer/OldTransferHubFixture.h"

#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "platform/foundation/RunLoop.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/TransferKeptFiles.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/transfer/OldCacheShown.h"
#include "tests/support/KeptTransferFiles.h"

namespace {

using OldTransferHubTest = OldTransferHubFixture;

TEST_F(OldTransferHubTest, TheHubIsTheScreenWideOnAPhoneAnd321PointsOnAPad) {
  struct Row {
    const char* what;
    bool pad;
    double screenWidth, screenHeight;
    double width;   // the hub's and its bar's
    double tabBar;  // the band the clear button covers
  };
  const std::vector<Row> rows = {
      {"phone", false, 375, 667, 375, 49},
      {"phone with a tall status bar", false, 375, 812, 375, 83},
      {"pad", true, 1024, 768, 321, 49},
      {"large pad with a tall status bar", true, 1366, 1024, 321, 83},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The hub's own frame, before a container lays it out.
    viewtest::useDevice(r.pad ? ns::Idiom::Pad : ns::Idiom::Phone, r.screenWidth, r.screenHeight);
    EXPECT_EQ(TransferViewController::sharedManager()->view()->frame(),
              ui::RectMake(0, 0, r.width, r.screenHeight));
    auto hub = showHub(r.pad, r.screenWidth, r.screenHeight);
    const double barBottom = hub->navigationBar()->frame().maxY();
    EXPECT_DOUBLE_EQ(hub->navigationBar()->frame().width(), r.width);
    EXPECT_EQ(hub->downloadListBtn()->frame(), ui::RectMake(0, barBottom, r.width / 2, 44));
    EXPECT_EQ(hub->uploadListBtn()->frame(), ui::RectMake(r.width / 2, barBottom, r.width / 2, 44));
    EXPECT_EQ(hub->lineView()->frame(), ui::RectMake(20, barBottom + 43, r.width / 2 - 40, 1));
    EXPECT_EQ(hub->deleteButton()->frame(), ui::RectMake(5, r.screenHeight - r.tabBar + 3, r.width - 10, 43));
    EXPECT_EQ(hub->downloadListBtn()->currentTitle(), "下载列表");
    EXPECT_EQ(hub->uploadListBtn()->currentTitle(), "上传列表");
    EXPECT_FALSE(hub->deleteButton()->superview());
    TransferViewController::destorySingleton();
  }
}

TEST_F(OldTransferHubTest, ANewHubAfterDestorySingletonStartsWithEmptyListsAndSelections) {
  auto hub = showHub();
  download("a.pdf", DocDownloadStatus::Paused);
  hub->downloadController()->refreshDataView();
  hub->setIsMultiSelectMode(true);
  hub->selectAllButtonItemTapped();
  ASSERT_EQ(hub->downloadController()->selectedDownloadIndexPath().size(), 1u);

  TransferViewController::destorySingleton();
  auto fresh = TransferViewController::sharedManager();
  EXPECT_NE(fresh, hub);
  EXPECT_NE(fresh->downloadController(), hub->downloadController());
  EXPECT_NE(fresh->upQueue(), hub->upQueue());
  EXPECT_EQ(fresh->upQueue()->label(), "uploading.queue");
  EXPECT_FALSE(fresh->isViewLoaded());
  EXPECT_FALSE(fresh->isMultiSelectMode());
  EXPECT_TRUE(fresh->isCellAllowedClicked());
  EXPECT_TRUE(fresh->downloadController()->selectedDownloadIndexPath().empty());
  EXPECT_TRUE(fresh->downloadController()->downloadArr()[0].empty());
}

TEST_F(OldTransferHubTest, TheListButtonsSwitchTheShownListAndItsUnderline) {
  auto hub = showHub();
  auto downloads = hub->downloadController()->view();
  auto uploads = hub->uploadController()->view();
  EXPECT_EQ(hub->viewIndex(), 0);
  EXPECT_EQ(downloads->superview(), hub->view());
  EXPECT_FALSE(uploads->superview());

  ui::Automation::tap(hub->uploadListBtn());
  EXPECT_EQ(hub->viewIndex(), 1);
  EXPECT_EQ(uploads->superview(), hub->view());
  EXPECT_FALSE(downloads->superview());
  EXPECT_DOUBLE_EQ(hub->lineView()->frame().minX(), 375 / 2.0 + 20);
  EXPECT_DOUBLE_EQ(hub->lineView()->frame().width(), 375 / 2.0 - 40);

  ui::Automation::tap(hub->downloadListBtn());
  EXPECT_EQ(hub->viewIndex(), 0);
  EXPECT_EQ(downloads->superview(), hub->view());
  EXPECT_FALSE(uploads->superview());
  EXPECT_DOUBLE_EQ(hub->lineView()->frame().minX(), 20);
}

TEST_F(OldTransferHubTest, MultiSelectModeTradesTheTabBarForTheClearButtonAndBack) {
  auto hub = showHub();
  download("a.pdf", DocDownloadStatus::Paused);
  hub->downloadController()->refreshDataView();

  ui::Automation::tap(hub->selectMenuButton());
  EXPECT_TRUE(hub->isMultiSelectMode());
  EXPECT_EQ(hub->deleteButton()->superview(), hub->view());
  EXPECT_EQ(clearTitle(), "清除");
  EXPECT_FALSE(hub->deleteButton()->isEnabled());
  EXPECT_EQ(leftTitles(), std::vector<std::string>{"全选"});
  EXPECT_EQ(rightTitles(), std::vector<std::string>{"取消"});
  EXPECT_FALSE(hub->downloadListBtn()->isEnabled());
  EXPECT_FALSE(hub->uploadListBtn()->isEnabled());
  EXPECT_TRUE(tabs_->tabBar()->isHidden());
  EXPECT_TRUE(hub->downloadController()->tableView()->isEditing());

  tapRow(0, 0);
  EXPECT_EQ(clearTitle(), "清除(1)");
  ui::Automation::tap(hub->listCancelButton());
  EXPECT_FALSE(hub->isMultiSelectMode());
  EXPECT_FALSE(hub->deleteButton()->superview());
  EXPECT_TRUE(leftTitles().empty());
  EXPECT_EQ(hub->navigationBar()->rightBarButtonItems().size(), 1u);
  EXPECT_EQ(hub->navigationBar()->rightBarButtonItems()[0], hub->selectMenuButton());
  EXPECT_TRUE(hub->downloadListBtn()->isEnabled());
  EXPECT_FALSE(tabs_->tabBar()->isHidden());
  EXPECT_FALSE(hub->downloadController()->tableView()->isEditing());
  EXPECT_TRUE(hub->downloadController()->selectedDownloadIndexPath().empty());

  // A forced sign-out leaves the mode whatever it passes.
  hub->setIsMultiSelectMode(true);
  hub->setInitMode(true);
  EXPECT_FALSE(hub->isMultiSelectMode());
  EXPECT_FALSE(tabs_->tabBar()->isHidden());
}

TEST_F(OldTransferHubTest, TheLeftItemAndTheClearCountFollowTheChosenRows) {
  auto hub = showHub();
  download("a.pdf", DocDownloadStatus::Paused);
  download("b.pdf", DocDownloadStatus::WaitingForWiFi);
  download("c.pdf", DocDownloadStatus::Finished);
  hub->downloadController()->refreshDataView();
  ui::Automation::tap(hub->selectMenuButton());

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* clear;
    const char* left;
  };
  const std::vector<Step> steps = {
      {"first row", [&] { tapRow(0, 0); }, "清除(1)", "全选"},
      {"second row", [&] { tapRow(0, 1); }, "清除(2)", "全选"},
      {"the finished row: all chosen", [&] { tapRow(1, 0); }, "清除(3)", "全不选"},
      {"first row again", [&] { tapRow(0, 0); }, "清除(2)", "全选"},
      {"全选", [&] { ui::Automation::tap(hub->selectAllButton()); }, "清除(3)", "全不选"},
      {"全不选", [&] { ui::Automation::tap(hub->selectAllNoButton()); }, "清除", "全选"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(clearTitle(), step.clear);
    EXPECT_EQ(hub->deleteButton()->isEnabled(), std::string(step.clear) != "清除");
    EXPECT_EQ(leftTitles(), std::vector<std::string>{step.left});
  }
  EXPECT_TRUE(hub->downloadController()->tableView()->indexPathsForSelectedRows().empty());
}

TEST_F(OldTransferHubTest, ThePromptNamesUnfinishedTransfersAndDecliningKeepsTheSelection) {
  struct Case {
    std::int64_t list;
    std::vector<std::int64_t> statuses;
    const char* title;
  };
  const std::vector<Case> cases = {
      {0, {5, 2}, "有未下载完成的文件"},
      {0, {5, 6}, "您确定要清除所选文件吗？"},
      {1, {1, 11}, "有未上传完成的文件"},
      {1, {1, -1}, "您确定要清除所选文件吗？"},
  };
  auto hub = showHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "list " << c.list << ", first state " << c.statuses[1]);
    if (c.list == 0) {
      hub->clickDownloadBtn();
      for (std::size_t i = 0; i < c.statuses.size(); ++i)
        download("d" + std::to_string(i) + ".pdf", static_cast<DocDownloadStatus>(c.statuses[i]));
      hub->downloadController()->refreshDataView();
    } else {
      hub->clickUploadBtn();
      for (std::size_t i = 0; i < c.statuses.size(); ++i)
        upload("u" + std::to_string(i) + ".txt", static_cast<DocUploadStatus>(c.statuses[i]));
      hub->uploadController()->refreshDataView();
    }
    hub->setIsMultiSelectMode(true);
    hub->selectAllButtonItemTapped();
    askToClear();
    EXPECT_EQ(askedTitle(), std::optional<std::string>(c.title));
    ui::ListAutomation::pickAlertButton("取消");
    ns::RunLoop::main().drain();
    EXPECT_TRUE(hub->isMultiSelectMode());
    EXPECT_EQ(clearTitle(), "清除(2)");
    hub->setIsMultiSelectMode(false);
    for (const auto& object : inserted_)
      if (!object->isDeleted()) context_->deleteObject(object);
    context_->save();
    inserted_.clear();
    folderEntry_ = nullptr;
  }
}

TEST_F(OldTransferHubTest, ClearingTheRunningDownloadStopsItsTaskAndStartsTheNext) {
  corvane::test::TestServer server;
  server.putFile("/files/run.bin", std::string(300000, 'r'));
  auto hold = server.hold("/files/run.bin", "", 1000);
  auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(
      ns::URLRequest::requestWithURL(server.urlForPath("/files/run.bin")));
  task->resume();
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // The next download's ticket waits: its answer (the file is not on the
  // server) would end that download while the checks below look at it.
  auto ticket = vlsp().hold("/file", "osdownload");

  auto hub = showHub();
  auto running = download("run.bin", DocDownloadStatus::Downloading);
  running->setCachePath(cachedCopy("run.bin"));
  auto next = download("next.docx", DocDownloadStatus::Waiting);
  hub->downloadController()->refreshDataView();
  store().setDownloadingTask(task);
  store().setProgress(0.4f);
  store().setTotalLenDownloaded(120000);

  ui::Automation::tap(hub->selectMenuButton());
  tapRow(0, 0);
  ASSERT_EQ(hub->downloadController()->selectedDownloadIndexPath(), DownloadViewController::Records{running});
  confirmClearing();

  EXPECT_NE(task->state(), ns::NSURLSessionTaskStateRunning);
  EXPECT_FLOAT_EQ(store().progress(), 0.0f);
  EXPECT_EQ(store().totalLenDownloaded(), 0);
  EXPECT_TRUE(running->isDeleted());
  EXPECT_FALSE(cachedExists("downloadCache/run.bin"));
  EXPECT_FALSE(hub->isMultiSelectMode());
  // The list no longer shows the removed record.
  const auto& shown = hub->downloadController()->downloadArr()[0];
  EXPECT_EQ(std::count(shown.begin(), shown.end(), running), 0);

  // The scheduler's step 0.2 s later starts the next, which is loaded 0.2 s
  // after that.
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  EXPECT_EQ(next->status(), statusValue(DocDownloadStatus::Downloading));
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  hub->downloadController()->loadQueue()->sync([] {});
  EXPECT_EQ(hub->downloadController()->loadingDocID(), next->docID());
  EXPECT_EQ(next->status(), statusValue(DocDownloadStatus::Downloading));
  hold.release();
  ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
  ticket.release();
  ns::RunLoop::main().runUntil([&] { return next->status() != statusValue(DocDownloadStatus::Downloading); });
}

TEST_F(OldTransferHubTest, ClearedFinishedDownloadsMarkTheirFolderOnce) {
  auto hub = showHub();
  auto first = download("one.pdf", DocDownloadStatus::Finished);
  first->setCachePath(cachedCopy("one.pdf"));
  auto second = download("two.pdf", DocDownloadStatus::Finished);
  auto loose = download("loose.pdf", DocDownloadStatus::Finished, false);
  auto paused = download("paused.pdf", DocDownloadStatus::Paused);
  hub->downloadController()->refreshDataView();
  store().setProgress(0.7f);

  ui::Automation::tap(hub->selectMenuButton());
  ui::Automation::tap(hub->selectAllButton());
  EXPECT_EQ(clearTitle(), "清除(4)");
  confirmClearing();

  for (const auto& record : {first, second, loose, paused}) EXPECT_TRUE(record->isDeleted());
  EXPECT_FALSE(cachedExists("downloadCache/one.pdf"));
  const ns::Array marks = store().viewShouldUpdateArr();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].string(), folder_);
  // Neither a finished nor a paused download touches the running progress.
  EXPECT_FLOAT_EQ(store().progress(), 0.7f);
}

TEST_F(OldTransferHubTest, ClearingUploadsPausesTheOneInFlightAndDecidesTheNext) {
  // Offline: the next upload is decided without reaching a server.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  struct Case {
    DocUploadStatus status;
    bool pausesFirst;
  };
  const std::vector<Case> cases = {
      {DocUploadStatus::Uploading, true},       {DocUploadStatus::WaitingForWiFi, true},
      {DocUploadStatus::WaitingForNetwork, true}, {DocUploadStatus::Paused, false},
      {DocUploadStatus::Waiting, false},          {DocUploadStatus::Finished, false},
  };
  auto hub = showHub();
  hub->clickUploadBtn();
  for (const Case& c : cases) {
    SCOPED_TRACE(statusValue(c.status));
    auto cleared = upload("gone.txt", c.status);
    auto next = upload("next.txt", DocUploadStatus::Waiting);
    const auto temp = *KMData::getAbsolutePathWithRelativePath_pathHandleType(cleared->fileUrl(), 2);
    const std::string tempPath = ns::URL::URLWithString(temp)->path();
    std::filesystem::create_directories(std::filesystem::path(tempPath).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(tempPath, std::string_view("upload copy")));
    hub->uploadController()->refreshDataView();
    store().setIsUploadCancelled(false);

    hub->setIsMultiSelectMode(true);
    hub->uploadController()->selectedUploadIndexPath().push_back(cleared);
    hub->controlTransferViewControlIndex(1);
    EXPECT_EQ(clearTitle(), "清除(1)");
    confirmClearing();

    EXPECT_EQ(store().isUploadCancelled(), c.pausesFirst);
    EXPECT_TRUE(cleared->isDeleted());
    EXPECT_FALSE(std::filesystem::exists(tempPath));
    EXPECT_FALSE(hub->isMultiSelectMode());
    waitFor([&] { return next->status() == statusValue(DocUploadStatus::WaitingForNetwork); });
    EXPECT_EQ(next->status(), statusValue(DocUploadStatus::WaitingForNetwork));
    context_->deleteObject(next);
    context_->save();
  }
}

TEST_F(OldTransferHubTest, TheUploadListsChosenRowsAreTheSelectionTheHubCountsAndDraws) {
  // Offline: the waiting records stay where they are.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto hub = showHub();
  hub->clickUploadBtn();
  auto waiting = upload("a.txt", DocUploadStatus::Waiting);
  ns::Clock::advance(1);
  auto paused = upload("b.txt", DocUploadStatus::Paused);
  auto done = upload("c.txt", DocUploadStatus::Finished);
  auto list = hub->uploadController();
  list->setIsForceRefresh(true);
  list->refreshDataView();
  ui::Automation::tap(hub->selectMenuButton());
  ASSERT_TRUE(list->tableView()->isEditing());
  auto tapUpload = [&](std::int64_t section, std::int64_t row) {
    ui::ListAutomation::selectRow(list->tableView(), ui::IndexPath::indexPathForRow_inSection(row, section));
  };

  struct Step {
    const char* what;
    std::int64_t section, row;
    UploadViewController::Records chosen;
    const char* clear;
    const char* left;
  };
  const std::vector<Step> steps = {
      {"a waiting row", 0, 0, {waiting}, "清除(1)", "全选"},
      {"the finished row", 1, 0, {waiting, done}, "清除(2)", "全选"},
      {"the paused row: all chosen", 0, 1, {waiting, done, paused}, "清除(3)", "全不选"},
      {"the waiting row let go", 0, 0, {done, paused}, "清除(2)", "全选"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    tapUpload(step.section, step.row);
    EXPECT_EQ(list->selectedUploadIndexPath(), step.chosen);
    EXPECT_EQ(clearTitle(), step.clear);
    EXPECT_EQ(leftTitles(), std::vector<std::string>{step.left});
  }

  // "全选" fills the selection; the redrawn rows show it.
  ui::Automation::tap(hub->selectAllButton());
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_EQ(list->selectedUploadIndexPath().size(), 3u);
  EXPECT_EQ(list->tableView()->indexPathsForSelectedRows().size(), 3u);
  EXPECT_EQ(clearTitle(), "清除(3)");
}

// A finished row of either list opens its file (here a copy kept on the
// device, offline); a running row opens nothing.
TEST_F(OldTransferHubTest, AFinishedRowOfEitherListOpensItsFile) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  struct Case {
    const char* what;
    bool uploadList;
    bool finished;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"download list, finished", false, true, true},
      {"download list, paused", false, false, false},
      {"upload list, finished", true, true, true},
      {"upload list, paused", true, false, false},
  };
  auto hub = showHub();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The document, downloaded and kept on the device.
    const std::string name = "kept" + std::to_string(++n) + ".zip";
    auto copy = download(name, DocDownloadStatus::Finished);
    copy->setCachePath(cachedCopy(name));
    copy->setDataSize(6);
    auto entry = copy->docRelation();
    auto detail = insert<DocDetail>();
    detail->setDocName(name);
    detail->setDataSize(6);
    entry->setDocDetail(detail);
    entry->setDocDownload(copy);
    if (c.uploadList) {
      auto record = upload(name, c.finished ? DocUploadStatus::Finished : DocUploadStatus::Paused);
      record->setDocRelation(entry);
      hub->clickUploadBtn();
      hub->uploadController()->setIsForceRefresh(true);
      hub->uploadController()->refreshDataView();
    } else {
      if (!c.finished) copy->setStatus(statusValue(DocDownloadStatus::Paused));
      hub->clickDownloadBtn();
      hub->downloadController()->refreshDataView();
    }
    context_->save();
    ns::RunLoop::main().drain();
    auto table = c.uploadList ? hub->uploadController()->tableView() : hub->downloadController()->tableView();
    ui::ListAutomation::selectRow(table, ui::IndexPath::indexPathForRow_inSection(0, c.finished ? 1 : 0));
    ns::RunLoop::main().runUntilIdle();
    ui::Automation::settle();

    // The hub's presentation rises to the tab bar controller.
    auto shown = tabs_->presentedViewController();
    EXPECT_EQ(hub->viewControllerIPhone() != nullptr, c.opens);
    EXPECT_EQ(shown != nullptr, c.opens);
    if (shown) shown->dismissViewControllerAnimated_completion(false, nullptr);
    hub->setViewControllerIPhone(nullptr);
    ns::Clock::advance(KMTableViewController::kOpenGuard + 0.01);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    for (const auto& object : inserted_)
      if (!object->isDeleted()) context_->deleteObject(object);
    context_->save();
    inserted_.clear();
    folderEntry_ = nullptr;
  }
}

// Beside the lists on a pad, the open-file screen of a cleared download
// closes; on a phone it covers the lists and stays.
TEST_F(OldTransferHubTest, ClearingTheOpenDownloadClosesItsScreenOnAPad) {
  struct Case {
    const char* what;
    bool pad;
    bool openIsCleared;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"pad, the cleared document is open", true, true, true},
      {"pad, another document is open", true, false, false},
      {"phone, the cleared document is open", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hub = showHub(c.pad, c.pad ? 1024 : 375, c.pad ? 768 : 667);
    auto cleared = download("open.pdf", DocDownloadStatus::Finished);
    auto other = download("other.pdf", DocDownloadStatus::Finished);
    hub->downloadController()->refreshDataView();
    auto screen = KMPhoneNewDetailViewController::init();
    hub->setViewControllerIPhone(screen);
    store().setOpenDocRelation((c.openIsCleared ? cleared : other)->docRelation());
    store().setIsCommonOpen(true);

    hub->setIsMultiSelectMode(true);
    hub->downloadController()->selectedDownloadIndexPath().push_back(cleared);
    hub->deleteDownloadSelectedIndexPath();
    ns::RunLoop::main().drain();

    EXPECT_TRUE(cleared->isDeleted());
    EXPECT_EQ(store().openDocRelation() == nullptr, c.closes);
    EXPECT_EQ(store().isCommonOpen(), !c.closes);
    hub->setIsMultiSelectMode(false);
    store().setOpenDocRelation(nullptr);
    store().setIsCommonOpen(false);
    TransferViewController::destorySingleton();
  }
}

}  // namespace

namespace {

using corvane::test::SeededFile;
using TransferKeptFiles::Kind;

// Every file a transfer row keeps, of each kind the rows' lists name, goes
// with the row at once when the hub's multi-select clears it, and "当前缓存"
// then counts what the rows left keep, byte for byte.
class OldHubKeptFilesTest : public OldTransferHubFixture {
 protected:
  corvane::test::KeptFilePlaces places() {
    return {[](const std::string& relative) {
              return ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1))
                  ->path();
            },
            [] { return KMUserPathManager::getFileCacheURLWithForceCreate(true).path(); },
            [] { return KMUserPathManager::getFileUploadTempURLWithForceCreate(true).path(); }, context_};
  }
  static std::string cacheShown() { return oldtransfertest::cacheShown(); }
  static std::string cacheTextOf(std::uintmax_t bytes) { return oldtransfertest::cacheTextOf(bytes); }
};

TEST_F(OldHubKeptFilesTest, ClearedRowsTakeEveryFileTheyKeepAtOnceAndTheCacheCountsWhatIsLeft) {
  corvane().addPermissionAndMessageResources();
  // The cache holds only what this test's rows keep.
  std::filesystem::remove_all(KMUserPathManager::getFileCacheURLWithForceCreate(false).path());
  auto hub = showHub();
  auto paused = download("paused.bin", DocDownloadStatus::Paused);
  paused->setCachePath(std::string("downloadCache/paused.bin"));
  auto finished = download("done.bin", DocDownloadStatus::Finished);
  finished->setCachePath(std::string("downloadCache/done.bin"));
  auto kept = download("kept.bin", DocDownloadStatus::Finished);
  kept->setCachePath(std::string("downloadCache/kept.bin"));
  auto ownCopy = upload("paused.txt", DocUploadStatus::Paused);
  auto handedOver = upload("shared.txt", DocUploadStatus::Paused);
  context_->save();

  const auto where = places();
  const std::vector<SeededFile> seeded = corvane::test::seedEveryKind({*paused, *finished, *ownCopy, *handedOver}, where);
  const SeededFile keptCopy = corvane::test::seedDownloadFile(Kind::CachedCopy, *kept, 1234, where);
  context_->save();
  const std::uintmax_t counted = keptCopy.bytes + corvane::test::cacheBytesOf(seeded, where);
  EXPECT_EQ(TransferKeptFiles::ofDownload(where.inCache(*paused->cachePath())).size(),
            std::size(TransferKeptFiles::kDownloadRow));
  EXPECT_EQ(cacheShown(), cacheTextOf(counted));

  // The download tab: the paused row and the finished one chosen.
  hub->downloadController()->refreshDataView();
  ns::RunLoop::main().drain();
  ui::Automation::tap(hub->selectMenuButton());
  const auto sections = hub->downloadController()->downloadArr();
  ASSERT_EQ(sections.size(), 2u);
  ASSERT_EQ(sections[0].size(), 1u);
  ASSERT_EQ(sections[1].size(), 2u);
  tapRow(0, 0);
  tapRow(1, sections[1][0] == finished ? 0 : 1);
  EXPECT_EQ(clearTitle(), "清除(2)");
  confirmClearing();

  // The upload tab: every row.
  ui::Automation::tap(hub->uploadListBtn());
  hub->uploadController()->refreshDataView();
  ns::RunLoop::main().drain();
  ui::Automation::tap(hub->selectMenuButton());
  ui::Automation::tap(hub->selectAllButton());
  confirmClearing();
  ns::RunLoop::main().drain();

  for (const auto& file : seeded)
    EXPECT_FALSE(std::filesystem::exists(file.path)) << TransferKeptFiles::nameOf(file.kind) << " " << file.path;
  EXPECT_TRUE(paused->isDeleted());
  EXPECT_TRUE(finished->isDeleted());
  EXPECT_TRUE(ownCopy->isDeleted());
  EXPECT_TRUE(handedOver->isDeleted());
  EXPECT_FALSE(kept->isDeleted());
  EXPECT_TRUE(std::filesystem::exists(keptCopy.path));
  EXPECT_EQ(cacheShown(), cacheTextOf(keptCopy.bytes));
  context_->deleteObject(kept);
  context_->save();
}

}  // namespace
