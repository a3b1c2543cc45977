// Clearing selected transfers: what is stopped, deleted and marked for a
// download that runs, waits or has finished, and for an upload waiting for
// Wi-Fi, after which the next upload is decided on the upload queue.
#include <filesystem>
#include <mutex>

#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "common/errors/TextPlaceholders.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/TransferKeptFiles.h"
#include "common/transfer/UploadParts.h"
#include "newgen/store/PXDUserPathManager.h"
#include "common/router/RouterObjects.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/transferhub/TransferHubFixture.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "tests/support/SharedStoreHere.h"
#include "tests/support/KeptTransferFiles.h"
#include "tests/support/TestServer.h"

namespace {

// Records the commands sent to the document open module.
class ClearingOpenModuleTarget : public kit::RouterTarget {
 public:
  // The vector belongs to the test and has to outlive every call of the action, which writes
  // through the pointer.
  explicit ClearingOpenModuleTarget(std::vector<ns::Value>* closes) {
    addAction("Action_CloseCurrentPreview_PXDPhoneNewDetailViewController", [closes](const ns::Value& params) {
      closes->push_back(params);
      return ns::Value();
    });
  }
};

// Answers that no upload runs, and keeps the queue each question came on.
class ClearingUploadEngineTarget : public kit::RouterTarget {
 public:
  ClearingUploadEngineTarget(std::mutex* m, std::vector<std::string>* queues) {
    addAction("Action_PXDUploadGetIsUploading", [m, queues](const ns::Value&) {
      // The action runs on its caller's queue, so the label read here tells where the question was
      // asked from. The list is locked because the test reads it from its own thread.
      auto queue = ns::DispatchQueue::current();
      std::lock_guard lock(*m);
      queues->push_back(queue ? queue->label() : "no queue");
      return ns::Value();
    });
  }
};

class HubClearingTest : public TransferHubFixture {
 protected:
  // Both targets write into locals of a test body, so they may not stay registered after it. Doing
  // this in TearDown also covers a test that stopped at a failed ASSERT.
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_DocumentOpenModule");
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDUpload");
    TransferHubFixture::TearDown();
  }
  // A cached copy under the user's cache; its path relative to it.
  static std::string cachedCopy(const std::string& name) {
    const std::string relative = "downloadCache/" + name;
    const std::string path = PXDData::getAbsolutePathWithRelativePath(relative);
    // The folder may not exist yet for this user, and it has to be there before the file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(ns::File::writeAtomically(path, std::string_view("partial or whole copy")));
    return relative;
  }
  static bool cachedExists(const std::string& relative) {
    return std::filesystem::exists(PXDData::getAbsolutePathWithRelativePath(relative));
  }
  // The first drain lets the action sheet come up, and the second lets the clearing that the
  // button starts do its work on the main queue.
  void confirmClearing() {
    ui::Automation::tap(hub_->deleteButton());
    ns::RunLoop::main().drain();
    ui::ListAutomation::pickAlertButton("确定清除");
    ns::RunLoop::main().drain();
  }
};

TEST_F(HubClearingTest, ARunningDownloadIsStoppedItsProgressResetAndItsCopyAndRecordGo) {
  corvane::test::TestServer server;
  server.putFile("/files/run.bin", std::string(300000, 'r'));
  // Holds the answer back so that the task is still running when the rows are cleared.
  auto hold = server.hold("/files/run.bin", "", 1000);
  auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(
      ns::URLRequest::requestWithURL(server.urlForPath("/files/run.bin")));
  task->resume();
  ASSERT_TRUE(hold.waitUntilHeld(1));

  auto hub = showPhoneHub();
  auto running = download("run.bin", DocDownloadStatus::Downloading);
  running->setCachePath(cachedCopy("run.bin"));
  auto waiting = download("wait.bin", DocDownloadStatus::WaitingForWiFi);
  auto kept = download("kept.bin", DocDownloadStatus::Finished);
  saveTree();
  PXDData::addNoWifiLimitTask(*running->docID());
  // The first list takes the unfinished records, the second the finished ones.
  fillDownloadList({running, waiting}, {kept});
  auto downloader = PXDDownloader::initWithFile(running);
  // The downloader carries the record's docID and the store holds the live task; together they
  // make run.bin the download that runs, while wait.bin is merely waiting.
  downloader->setFlag(running->docID());
  hub->downloadController()->setDownloader(downloader);
  store_->setDownloadingTask(task);
  // Progress and length start away from zero, so that the reset can be seen.
  store_->setProgress(0.4f);
  store_->setTotalLenDownloaded(120000);

  ui::Automation::tap(hub->selectMenuButton());
  // The summary row alone: both unfinished downloads.
  hub->downloadController()->selectedDownloadIndexPath().push_back(hub->downloadController()->loadArr());
  hub->controlTransferViewControlIndex(0);
  confirmClearing();

  // Checks just that the task no longer runs, since a cancelled task may still be on its way to
  // its end.
  EXPECT_NE(task->state(), ns::NSURLSessionTaskStateRunning);
  EXPECT_FLOAT_EQ(store_->progress(), 0.0f);
  EXPECT_EQ(store_->totalLenDownloaded(), 0);
  EXPECT_TRUE(running->isDeleted());
  EXPECT_TRUE(waiting->isDeleted());
  EXPECT_FALSE(kept->isDeleted());
  EXPECT_FALSE(cachedExists("downloadCache/run.bin"));
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("gns://LIB/F/run.bin"));
  EXPECT_FALSE(hub->isMultiSelectMode());
  hold.release();
  // Waits for the task to end completely, so that its completion does not fall into a later test.
  ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
}

TEST_F(HubClearingTest, AFinishedDownloadMarksItsFolderAndOnAPadClosesItsPreview) {
  std::vector<ns::Value> closes;
  kit::Router::sharedInstance().registerTargetClass(
      "Target_DocumentOpenModule", [&closes] { return std::make_shared<ClearingOpenModuleTarget>(&closes); });
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    closes.clear();
    auto hub = showHub(pad, pad ? 1024 : 375, pad ? 768 : 667);
    auto done = download("done.pdf", DocDownloadStatus::Finished);
    done->setCachePath(cachedCopy("done.pdf"));
    auto other = download("other.pdf", DocDownloadStatus::Finished);
    saveTree();
    fillDownloadList({}, {done, other});
    // Emptied first, so that the one mark found afterwards comes from this clearing.
    store_->setViewShouldUpdateArr({});
    // Makes done.pdf the open document and the controller below its preview, which is what the pad
    // has to close when the record goes.
    store_->setOpenDocRelation(done->docRelation());
    auto preview = std::make_shared<ui::ViewController>();
    hub->setViewControllerIPhone(preview);
    store_->setProgress(0.7f);

    hub->setIsMultiSelectMode(true);
    hub->downloadController()->selectedDownloadIndexPath().push_back(done);
    // Index 0 tells the hub that the selection in the download list changed; the upload tests pass
    // 1.
    hub->controlTransferViewControlIndex(0);
    confirmClearing();

    EXPECT_TRUE(done->isDeleted());
    EXPECT_FALSE(other->isDeleted());
    EXPECT_FALSE(cachedExists("downloadCache/done.pdf"));
    const ns::Array marks = store_->viewShouldUpdateArr();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].string(), "gns://LIB/F");
    // A finished download leaves the shared progress alone.
    EXPECT_FLOAT_EQ(store_->progress(), 0.7f);
    if (pad) {
      ASSERT_EQ(closes.size(), 1u);
      // Compares the object itself: the message must carry the very preview controller set above.
      EXPECT_EQ(closes[0]["crl"].object(), std::static_pointer_cast<ns::Object>(preview));
    } else {
      EXPECT_TRUE(closes.empty());
    }
    clearTransferRecords();
    // Calls the base class on purpose of scope: HubClearingTest's own TearDown would unregister
    // the open module's target, which was registered once before the loop and is still needed for
    // the pad round.
    TransferHubFixture::TearDown();
    SetUp();
  }
}

TEST_F(HubClearingTest, AnUploadWaitingForWiFiIsPausedDeletedAndTheNextOneDecided) {
  // Offline: the next waiting upload is decided without reaching a server.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto hub = showPhoneHub();
  hub->clickUploadBtn();
  auto parked = upload("parked.txt", DocUploadStatus::WaitingForWiFi);
  auto next = upload("next.txt", DocUploadStatus::Waiting);
  auto done = upload("done.txt", DocUploadStatus::Finished);
  saveTree();
  const std::string temp = *PXDData::getAbsolutePathWithRelativePath_pathHandleType(parked->fileUrl(), 1);
  // The store gives the copy's place as a URL string, while the file calls below need a plain
  // path.
  const std::string tempPath = ns::URL::URLWithString(temp)->path();
  ASSERT_TRUE(ns::File::writeAtomically(tempPath, std::string_view("upload copy")));
  PXDData::addNoWifiLimitTask(*parked->fileUrl());
  fillUploadList({parked, next}, {done});
  // Starts as false, so the true found after the clearing was set by it.
  store_->setIsUploadCancelled(false);

  hub->setIsMultiSelectMode(true);
  hub->uploadController()->selectedUploadIndexPath()->push_back(parked);
  hub->controlTransferViewControlIndex(1);
  EXPECT_EQ(clearTitle(), "清除(1)");
  // The decision asks the upload engine for its record first: on which
  // queue it runs shows there.
  std::mutex asked;
  std::vector<std::string> askedOn;
  // Registered just before the confirmation, so questions asked while the screen was being set up
  // are not in the list.
  kit::Router::sharedInstance().registerTargetClass("Target_PXDUpload", [&] {
    return std::make_shared<ClearingUploadEngineTarget>(&asked, &askedOn);
  });
  confirmClearing();

  EXPECT_TRUE(store_->isUploadCancelled());
  EXPECT_TRUE(parked->isDeleted());
  EXPECT_FALSE(std::filesystem::exists(tempPath));
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("uploadCache/parked.txt"));
  EXPECT_FALSE(done->isDeleted());
  // The next upload is decided on another queue, so its status is waited for. Being offline,
  // next.txt moves from Waiting to WaitingForNetwork, which shows that it was its turn.
  ns::RunLoop::main().runUntil([&] { return next->status() == statusValue(DocUploadStatus::WaitingForNetwork); });
  EXPECT_EQ(next->status(), statusValue(DocUploadStatus::WaitingForNetwork));
  {
    std::lock_guard lock(asked);
    // One entry means that the engine was asked once, and its label that the question came from
    // the upload queue and not from the main one.
    EXPECT_EQ(askedOn, std::vector<std::string>{"PXDUploading.queue"});
  }
  EXPECT_FALSE(hub->isMultiSelectMode());
}

TEST_F(HubClearingTest, ClearingFromTheRunningUploadsListEndsItsModeAndLeavesTheHubs) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto hub = showPhoneHub();
  hub->clickUploadBtn();
  auto paused = upload("paused.txt", DocUploadStatus::Paused);
  saveTree();
  fillUploadList({paused}, {});
  auto running = PXDUploadingController::init();
  stack_->pushViewController_animated(running, false);
  ui::Automation::settle();
  // Links the running list to the hub's upload controller, so that clearing through the hub can
  // end that list's multi-select mode as well.
  hub->uploadController()->setUploadingController(running);
  running->setIsMultiSelectMode(true);
  // The running list selects unfinished records one by one.
  hub->uploadController()->selectedUploadIndexPath()->push_back(paused);

  hub->deleteList(nullptr);
  ns::RunLoop::main().drain();
  // Stops the test when no sheet came up, because the title is read through this pointer next.
  ASSERT_TRUE(PXDSingleAlertView::sharedAlertView()->actionSheet());
  EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->actionSheet()->title(),
            std::optional<std::string>("您确定要清除所选文件吗？"));
  ui::ListAutomation::pickAlertButton("确定清除");
  ns::RunLoop::main().drain();

  EXPECT_TRUE(paused->isDeleted());
  EXPECT_FALSE(running->isMultiSelectMode());
  EXPECT_FALSE(hub->isMultiSelectMode());
  EXPECT_FALSE(hub->deleteButton()->superview());
  // Takes the link back, so the upload controller does not hold on to a screen of this test.
  hub->uploadController()->setUploadingController(nullptr);
}

}  // namespace

namespace {

using corvane::test::SeededFile;
using TransferKeptFiles::Kind;

// Every file a transfer row keeps, of each kind the rows' lists name, goes
// with the row at once when the hub's multi-select clears it, and "当前缓存"
// then counts what the rows left keep, byte for byte.
class HubKeptFilesTest : public HubClearingTest {
 protected:
  // The folders are passed as functions, so each path is looked up when it is used and not when
  // places() is called.
  static corvane::test::KeptFilePlaces places() {
    return {[](const std::string& relative) { return PXDData::getAbsolutePathWithRelativePath(relative); },
            [] { return PXDUserPathManager::getFileCacheURLWithForceCreate(true).path(); },
            [] { return PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path(); }, tree()};
  }
  // What the settings screen's first row says of the cache.
  static std::string cacheShown() {
    // Makes a new settings screen for every reading, so the text reflects the files of that
    // moment. The table serves just as the argument the cell method needs.
    auto screen = PXDDetailSettingController::init();
    screen->loadViewIfNeeded();
    auto table = ui::TableView::create();
    auto cell = screen->tableView_cellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow_inSection(0, 0));
    return cell->detailTextLabel()->text();
  }
  static std::string cacheTextOf(std::uintmax_t bytes) {
    // Uses the screen's own size formatter, so the expectation depends on the byte count and not
    // on how sizes are written.
    return fillTextPlaceholders(PXDData::sharedInstance()->getLocalizableStringForKey_withTable("当前缓存%@"),
                                {PXDDetailSettingController::cacheSizeText(bytes)});
  }
  // Takes the section before the row, the reverse of the index path's own order, so mind the order
  // when adding calls.
  void tapRow(const std::shared_ptr<ui::TableView>& table, std::int64_t section, std::int64_t row) {
    ui::ListAutomation::selectRow(table, ui::IndexPath::indexPathForRow_inSection(row, section));
    ns::RunLoop::main().drain();
  }
};

TEST_F(HubKeptFilesTest, ClearedRowsTakeEveryFileTheyKeepAtOnceAndTheCacheCountsWhatIsLeft) {
  corvane::test::SharedStoreHome<PXDData> home(*store_);
  auto hub = showPhoneHub();
  // A paused download keeps every kind a download row may keep: its
  // earlier copy, its resume state and the partial data it names.
  auto paused = download("paused.bin", DocDownloadStatus::Paused);
  // The relative path has to be set before the seeding, which places files according to what the
  // row names.
  paused->setCachePath(std::string("downloadCache/paused.bin"));
  auto finished = download("done.bin", DocDownloadStatus::Finished);
  finished->setCachePath(std::string("downloadCache/done.bin"));
  // A finished row that stays.
  auto kept = download("kept.bin", DocDownloadStatus::Finished);
  kept->setCachePath(std::string("downloadCache/kept.bin"));
  // Paused uploads: one from its own copy with a part staged, one from a
  // file another application handed over.
  auto ownCopy = upload("paused.txt", DocUploadStatus::Paused);
  auto handedOver = upload("shared.txt", DocUploadStatus::Paused);
  saveTree();

  const auto where = places();
  const std::vector<SeededFile> seeded = corvane::test::seedEveryKind({*paused, *finished, *ownCopy, *handedOver}, where);
  const SeededFile keptCopy = corvane::test::seedDownloadFile(Kind::CachedCopy, *kept, 1234, where);
  saveTree();
  // Before the clearing the cache holds kept.bin's copy and the seeded files that lie in it;
  // afterwards keptCopy.bytes alone must be left.
  const std::uintmax_t counted = keptCopy.bytes + corvane::test::cacheBytesOf(seeded, where);
  // The rows' own lists name what was seeded.
  EXPECT_EQ(TransferKeptFiles::ofDownload(where.inCache(*paused->cachePath())).size(),
            std::size(TransferKeptFiles::kDownloadRow));
  EXPECT_EQ(cacheShown(), cacheTextOf(counted));

  // The download tab: the summary row and the first finished row chosen.
  hub->downloadController()->refreshDataView();
  ns::RunLoop::main().drain();
  ui::Automation::tap(hub->selectMenuButton());
  auto downloads = hub->downloadController()->tableView();
  // Section 0 holds the summary row, which stands for all unfinished downloads, here just
  // paused.bin.
  tapRow(downloads, 0, 0);
  const auto finishedRows = *hub->downloadController()->loadedArr();
  ASSERT_EQ(finishedRows.size(), 2u);
  // The order of the two finished rows is not fixed, so the row is looked up: if kept.bin comes
  // first, done.bin is row 1.
  tapRow(downloads, 1, finishedRows[0] == finished ? 0 : 1);
  // One for the summary row and one for done.bin.
  EXPECT_EQ(clearTitle(), "清除(2)");
  confirmClearing();

  // The upload tab: every row.
  ui::Automation::tap(hub->uploadListBtn());
  hub->uploadController()->refreshDataView();
  ns::RunLoop::main().drain();
  ui::Automation::tap(hub->selectMenuButton());
  // Selects both paused uploads, the one with its own copy and the one handed over, so a single
  // confirmation clears them together.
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
}

}  // namespace
