// The upload driver's controls on the store's records: one record in
// flight, pause, pause at the end, hand-over, cancel, the restart checks
// after the application became active, and the same-name notice.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "common/screens/ShareInUploadScreen.h"
#include "common/router/RouterObjects.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Checks the uploader's controls without sending anything: each test saves DocUpload records,
// calls a control directly and reads back the records' status, the store's upload flags and the
// calls the router recorded. Store, router and context carry state from one step to the next, so
// both SetUp and TearDown reset the store's upload state, and rows that share a test undo what
// they left. Work the controls post to the main or the upload queue counts only once that queue
// has been drained.
class UploadDriverControlTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    store_->setIsUploadCancelled(false);
    store_->setUploadRequestArr({});
    store_->setCurrentDocUpload(nullptr);
    store_->setUploadProgress(0);
    store_->setUploadedLength(0);
    store_->setIsTakePhoto(false);
  }
  // The upload queue is drained first, so that no block still waiting there touches a record after
  // it is deleted. The base goes last because the lines before it still use its context and store.
  void TearDown() override {
    drainUploadQueue();
    for (const auto& record : context_->executeFetchRequest_error(DocUpload::fetchRequest())) context_->deleteObject(record);
    context_->save();
    store_->setCurrentDocUpload(nullptr);
    store_->setUploadRequestArr({});
    store_->setIsUploadCancelled(false);
    DownloadFixture::TearDown();
  }

  std::shared_ptr<DocUpload> upload(const std::string& docID, std::int64_t status, const std::string& fileUrl = "") {
    auto u = insert<DocUpload>();
    u->setDocID(docID);
    u->setDocName(docID.substr(docID.rfind('/') + 1));
    u->setParentDocID("gns://A/F");
    u->setFileUrl(fileUrl.empty() ? "file://" + home_.file(docID.substr(docID.rfind('/') + 1)) : fileUrl);
    u->setStatus(status);
    context_->save();
    return u;
  }
  // A record without a status reads as -99, so that a comparison gets a plain number instead of an
  // empty optional.
  static std::int64_t statusOf(const std::shared_ptr<DocUpload>& u) { return u->status().value_or(-99); }
  // The upload queue's work may wait on the main queue: run both.
  void drainUploadQueue() {
    // The marker block goes behind the work already queued, which relies on the queue running its
    // blocks in order. The main loop keeps running until the flag is set, so a block waiting on
    // the main queue can end. The final drain then runs what those blocks posted to it. The flag
    // is shared with the block and atomic because it may be set from another thread.
    auto done = std::make_shared<std::atomic<bool>>(false);
    world_.transferScreen->uploadQueue->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  // A live request of the running upload, as the router carries it.
  void liveRequest() {
    // A bare object is enough: the tests look only at whether the list was emptied and how many
    // cancels the router recorded.
    store_->setUploadRequestArr(ns::Array{ns::Value(std::make_shared<ns::Object>())});
  }
  // Counts since the last recorded.clear(), so a test with several rows must clear before each row
  // that expects an exact number.
  std::size_t requestCancels() { return world_.recorded.count("PXDUpload.PXDUploadRequestTaskPartUploadPutCancel"); }

  std::shared_ptr<PXDFileObjectUploader> uploader_ = PXDFileObjectUploader::init();
  corvane::test::TempDir home_;
};

TEST_F(UploadDriverControlTest, OfThreeRecordsInFlightTheFirstStaysAndTheOthersWait) {
  auto uploading = upload("gns://A/F/a.txt", statusValue(DocUploadStatus::Uploading));
  auto wifi = upload("gns://A/F/b.txt", statusValue(DocUploadStatus::WaitingForWiFi));
  auto network = upload("gns://A/F/c.txt", statusValue(DocUploadStatus::WaitingForNetwork));
  auto paused = upload("gns://A/F/d.txt", statusValue(DocUploadStatus::Paused));

  // The first of the store's own fetch stays in flight, whatever its order.
  const auto fetched = PXDData::getFetchResultWithFetchName_withFetchVariables(
      "FETCH_DOCUPLOAD_WAITNETANDWATIWIFIANDUPLOADING", std::nullopt);
  // Has to stop the test here, since front() needs a fetched record. Three also shows that the
  // paused record is not among those in flight.
  ASSERT_EQ(fetched.size(), 3u);
  const auto first = std::dynamic_pointer_cast<DocUpload>(fetched.front());
  // Read before the call: the first record may hold any of the three states, and it must keep the
  // one it had.
  const std::int64_t firstStatus = statusOf(first);

  auto inFlight = uploader_->getIsUploading();
  ASSERT_EQ(inFlight, first);
  EXPECT_EQ(statusOf(first), firstStatus);
  for (const auto& other : {uploading, wifi, network}) {
    if (other == first) continue;
    EXPECT_EQ(statusOf(other), statusValue(DocUploadStatus::Waiting)) << *other->docID();
  }
  EXPECT_EQ(statusOf(paused), statusValue(DocUploadStatus::Paused));
  EXPECT_FALSE(context_->hasChanges());  // saved
  ns::RunLoop::main().drain();
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDUploadRefreshDataView"), 1u);

  // One in flight: no change, no refresh.
  world_.recorded.clear();
  // The two others are now Waiting and no longer fetched as in flight, so the second call finds
  // this one alone and has nothing to set back.
  EXPECT_EQ(uploader_->getIsUploading(), first);
  ns::RunLoop::main().drain();
  EXPECT_EQ(world_.recorded.count("PXDTransfer.PXDUploadRefreshDataView"), 0u);
}

// pauseUpload is given the waiting record on purpose: the one in flight is paused and the named
// one stays Waiting.
TEST_F(UploadDriverControlTest, PausesStopTheRecordInFlightWhateverRowIsNamed) {
  struct Row {
    const char* label;
    bool atEnd;
  } rows[] = {{"pause", false}, {"pause when the application ends", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    auto inFlight = upload(std::string("gns://A/F/") + r.label, statusValue(DocUploadStatus::Uploading));
    // The record's saved values (0.1 and 100) differ from the store's running ones (0.5 and
    // 4194304), so the checks below can tell which were kept. 0.5 is exact as a float and compares
    // equal once stored as a double.
    inFlight->setProgress(0.1);
    inFlight->setUploadedSize(100);
    context_->save();
    auto other = upload(std::string("gns://A/F/other ") + r.label, statusValue(DocUploadStatus::Waiting));
    store_->setUploadProgress(0.5f);
    store_->setUploadedLength(4194304);
    liveRequest();
    world_.recorded.clear();
    if (r.atEnd)
      uploader_->pauseUploadWhenKillApp();
    else
      uploader_->pauseUpload(other);
    EXPECT_EQ(statusOf(inFlight), statusValue(DocUploadStatus::Paused));
    EXPECT_EQ(statusOf(other), statusValue(DocUploadStatus::Waiting));
    EXPECT_FALSE(context_->hasChanges());
    EXPECT_TRUE(store_->isUploadCancelled());
    EXPECT_TRUE(store_->uploadRequestArr().empty());
    EXPECT_EQ(requestCancels(), 1u);
    // Only the user's pause keeps how far the upload came.
    EXPECT_DOUBLE_EQ(inFlight->progress().value_or(-1), r.atEnd ? 0.1 : 0.5);
    EXPECT_EQ(inFlight->uploadedSize().value_or(-1), r.atEnd ? 100 : 4194304);
    // The next row expects the flag to be set by its own call, which a flag left over from this
    // row would hide.
    store_->setIsUploadCancelled(false);
  }
}

// With no record in flight neither pause may raise the cancel flag, empty the request list or send
// a cancel: the one request put there is still listed afterwards.
TEST_F(UploadDriverControlTest, PausingWithNothingInFlightChangesNothing) {
  auto waiting = upload("gns://A/F/a.txt", statusValue(DocUploadStatus::Waiting));
  liveRequest();
  uploader_->pauseUpload(waiting);
  uploader_->pauseUploadWhenKillApp();
  EXPECT_EQ(statusOf(waiting), statusValue(DocUploadStatus::Waiting));
  EXPECT_FALSE(store_->isUploadCancelled());
  EXPECT_EQ(store_->uploadRequestArr().size(), 1u);
  EXPECT_EQ(requestCancels(), 0u);
}

TEST_F(UploadDriverControlTest, AHandOverMakesTheRecordInFlightWaitAndKeepsItsProgressOnlyWhereTransfersMayRun) {
  struct Row {
    ns::NetworkKind network;
    bool wifiOnly;
    bool progressKept;
  } rows[] = {
      {ns::NetworkKind::WiFi, false, true},
      {ns::NetworkKind::Cellular, true, false},
      {ns::NetworkKind::None, false, false},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(n);
    // Network and Wi-Fi setting together decide each row: Wi-Fi without the limit keeps the
    // progress, cellular under Wi-Fi only and no network at all do not.
    kit::Reachability::setDeviceNetwork(r.network);
    store_->setSWifiOnly(r.wifiOnly);
    auto inFlight = upload("gns://A/F/f" + std::to_string(n), statusValue(DocUploadStatus::Uploading));
    auto tapped = upload("gns://A/F/t" + std::to_string(n), statusValue(DocUploadStatus::Paused));
    ++n;
    store_->setUploadProgress(0.25f);
    store_->setUploadedLength(2097152);
    liveRequest();
    // The record in flight goes to Waiting, not Paused, while the tapped one takes exactly the
    // state passed in, whatever the network is.
    uploader_->waitUploadToDocUpload_toUploadState(tapped, statusValue(DocUploadStatus::WaitingForWiFi));
    EXPECT_EQ(statusOf(inFlight), statusValue(DocUploadStatus::Waiting));
    EXPECT_EQ(statusOf(tapped), statusValue(DocUploadStatus::WaitingForWiFi));
    EXPECT_TRUE(store_->isUploadCancelled());
    EXPECT_TRUE(store_->uploadRequestArr().empty());
    // upload() never sets a size, so a value here can only come from the hand-over.
    EXPECT_EQ(inFlight->uploadedSize().has_value(), r.progressKept);
    if (r.progressKept) {
      EXPECT_EQ(*inFlight->uploadedSize(), 2097152);
      EXPECT_DOUBLE_EQ(inFlight->progress().value_or(-1), 0.25);
    }
    store_->setIsUploadCancelled(false);
    // Out of flight again for the next row.
    tapped->setStatus(statusValue(DocUploadStatus::Paused));
    context_->save();
  }
  // The last row left the setting false.
  store_->setSWifiOnly(true);

  // Without a record in flight only the tapped record changes.
  auto tapped = upload("gns://A/F/alone", statusValue(DocUploadStatus::Paused));
  uploader_->waitUploadToDocUpload_toUploadState(tapped, statusValue(DocUploadStatus::Uploading));
  EXPECT_EQ(statusOf(tapped), statusValue(DocUploadStatus::Uploading));
  EXPECT_FALSE(store_->isUploadCancelled());
  EXPECT_FALSE(context_->hasChanges());
}

TEST_F(UploadDriverControlTest, ACancelDeletesTheRecordInFlightStopsItsPartsAndAsksForTheNext) {
  // This program's package names no App Group: the Inbox is where a
  // shared-in file may lie.
  const std::string shared = ns::Sandbox::documentsDirectory() + "/Inbox/ShareEx/in.pdf";
  // The folders must exist first, as opening an ofstream creates none.
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      shared.substr(0, shared.rfind('/')), true);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // cancel looks for the file.
  std::ofstream(shared) << "shared";
  const std::string sharedUrl = "file://" + shared;

  auto current = upload("gns://A/F/in.pdf", statusValue(DocUploadStatus::Uploading), sharedUrl);
  auto next = upload("gns://A/F/next.pdf", statusValue(DocUploadStatus::Waiting));
  store_->setCurrentDocUpload(current);
  // The exemption is listed under the file's URL, the same string the record holds, and the cancel
  // has to take it off the list too.
  TransferSchedule::addNoWifiLimitTask(sharedUrl);
  liveRequest();

  uploader_->cancelUplaod(current);
  EXPECT_TRUE(current->isDeleted());
  EXPECT_FALSE(store_->currentDocUpload());
  EXPECT_FALSE(context_->hasChanges());
  EXPECT_FALSE(ns::FileManager::defaultManager()->fileExistsAtPath(shared));
  EXPECT_FALSE(TransferSchedule::isContainNoWifiLimitTask(sharedUrl));
  EXPECT_TRUE(store_->uploadRequestArr().empty());
  EXPECT_EQ(requestCancels(), 1u);
  // The request for the next upload runs on the upload queue, after cancelUplaod has returned.
  // Without this wait the checks below could run before it.
  drainUploadQueue();
  // The store's next start asked on the upload queue, and found the next one.
  EXPECT_GE(world_.recorded.indexOf("PXDUpload.PXDUploadGetIsUploading"), 0);
  EXPECT_GE(world_.recorded.indexOf("PXDUpload.PXDUploadStartUploadWithDocUpload"), 0);
  EXPECT_EQ(routerRecordOf<DocUpload>(world_.lastParams["PXDUpload.PXDUploadStartUploadWithDocUpload"]["docUpload"]),
            next);
}

// The file lies in a folder also named ShareEx, but directly under Documents and not in its Inbox:
// the folder's name alone must not get a user's file deleted.
TEST_F(UploadDriverControlTest, CancellingAnyOtherUploadRemovesNoFile) {
  const std::string local = home_.file("Documents/ShareEx/keep.pdf");
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      local.substr(0, local.rfind('/')), true);
  std::ofstream(local) << "mine";
  auto current = upload("gns://A/F/keep.pdf", statusValue(DocUploadStatus::Uploading), "file://" + local);
  store_->setCurrentDocUpload(current);
  uploader_->cancelUplaod(current);
  EXPECT_TRUE(current->isDeleted());
  EXPECT_TRUE(ns::FileManager::defaultManager()->fileExistsAtPath(local));
  // Without a record (clearing every upload): the rest runs all the same.
  auto second = upload("gns://A/F/second.pdf", statusValue(DocUploadStatus::Uploading));
  store_->setCurrentDocUpload(second);
  // The second record is both the store's current one and the one in flight, and it is deleted
  // although no record is passed.
  uploader_->cancelUplaod(nullptr);
  EXPECT_TRUE(second->isDeleted());
}

TEST_F(UploadDriverControlTest, ARestartChecksAt06AndStopsAStalledUploadAt36) {
  struct Row {
    const char* label;
    // Empty for a record that never saved a size. With nothing sent either, the last row shows
    // that this counts as stalled, like 4194304 bytes that stay 4194304.
    std::optional<std::int64_t> storedSize;
    std::int64_t lengthAtFirst;
    std::int64_t lengthAtSecond;
    bool restarted;
  } rows[] = {
      {"stalled", 4194304, 4194304, 4194304, true},
      {"bytes went out between the checks", 4194304, 4194304, 4194400, false},
      {"nothing stored, nothing sent", std::nullopt, 0, 0, true},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    auto inFlight = upload("gns://A/F/r" + std::to_string(n++), statusValue(DocUploadStatus::Uploading));
    inFlight->setUploadedSize(r.storedSize);
    context_->save();
    store_->setUploadedLength(r.lengthAtFirst);
    liveRequest();
    world_.recorded.clear();

    // The clock is moved to just before and just after each check: 0.59 s, then 0.61 s for the
    // first one, 3.59 s, then 3.61 s for the second. Each step drains the main queue so that the
    // work due by then runs.
    uploader_->restartUploadWhenBecomeActive();
    ns::Clock::advance(0.59);
    ns::RunLoop::main().drain();
    ns::Clock::advance(0.02);  // the first check
    ns::RunLoop::main().drain();
    // Changed between the two checks. In the second row 4194400 against 4194304, only 96 bytes
    // more, is enough to leave the upload alone.
    store_->setUploadedLength(r.lengthAtSecond);
    ns::Clock::advance(2.98);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(store_->isUploadCancelled());  // nothing before 3.6 s
    ns::Clock::advance(0.02);
    ns::RunLoop::main().drain();
    drainUploadQueue();

    EXPECT_EQ(store_->isUploadCancelled(), r.restarted);
    EXPECT_EQ(store_->uploadRequestArr().empty(), r.restarted);
    EXPECT_EQ(world_.recorded.count("PXDUpload.PXDUploadStartUploadWithDocUpload"), r.restarted ? 1u : 0u);
    if (r.restarted) {
      EXPECT_EQ(
          routerRecordOf<DocUpload>(world_.lastParams["PXDUpload.PXDUploadStartUploadWithDocUpload"]["docUpload"]),
          inFlight);
    }
    store_->setIsUploadCancelled(false);
    // Takes the record out of flight, so that the next row's upload is the only one the checks
    // find.
    inFlight->setStatus(statusValue(DocUploadStatus::Paused));
    context_->save();
  }
}

// The length sent stays 0 throughout, which would pass for a stalled upload. What prevents the
// restart is that the record seen at the first check is no longer the one in flight at the second,
// whether none or another took its place.
TEST_F(UploadDriverControlTest, ARestartLeavesARecordThatLeftFlightOrWasReplaced) {
  struct Row {
    const char* label;
    bool replaced;
  } rows[] = {{"left flight", false}, {"another in flight", true}};
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    auto first = upload("gns://A/F/x" + std::to_string(n++), statusValue(DocUploadStatus::Uploading));
    world_.recorded.clear();
    uploader_->restartUploadWhenBecomeActive();
    // Past the first check at 0.6 s, so the record was in flight then. The 3.0 s below lead past
    // the second, at 3.61 s.
    ns::Clock::advance(0.61);
    ns::RunLoop::main().drain();
    first->setStatus(statusValue(DocUploadStatus::Paused));
    context_->save();
    std::shared_ptr<DocUpload> second;
    if (r.replaced) second = upload("gns://A/F/y" + std::to_string(n), statusValue(DocUploadStatus::Uploading));
    ns::Clock::advance(3.0);
    ns::RunLoop::main().drain();
    drainUploadQueue();
    EXPECT_FALSE(store_->isUploadCancelled());
    EXPECT_EQ(world_.recorded.count("PXDUpload.PXDUploadStartUploadWithDocUpload"), 0u);
    if (second) {
      second->setStatus(statusValue(DocUploadStatus::Paused));
      context_->save();
    }
  }
}

// The row is renamed only for a non-empty new name outside a photo upload, and only while it shows
// the old name. The photo flag ends false in each row, also where no rename happens.
TEST_F(UploadDriverControlTest, TheSameNameNoticeRenamesTheListsRowAndClearsThePhotoFlag) {
  struct Row {
    std::optional<std::string> backName;
    bool isTakePhoto;
    const char* rowText;
  } rows[] = {
      {std::string("报告(1).pdf"), false, "报告(1).pdf"},
      {std::string("报告(1).pdf"), true, "报告.pdf"},
      {std::string("报告.pdf"), false, "报告.pdf"},
      {std::string(""), false, "报告.pdf"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.backName.value_or("") + (r.isTakePhoto ? " photo" : ""));
    // Put back for each row, since an earlier rename would leave a text that no longer matches the
    // old name.
    world_.transferScreen->cellText = "报告.pdf";
    store_->setIsTakePhoto(r.isTakePhoto);
    uploader_->alertNotice_backName(std::string("报告.pdf"), r.backName);
    ns::RunLoop::main().drain();
    EXPECT_EQ(world_.transferScreen->cellText, r.rowText);
    EXPECT_FALSE(store_->isTakePhoto());
  }
  // Another row is on top: its text stays.
  world_.transferScreen->cellText = "其他.pdf";
  uploader_->alertNotice_backName(std::string("报告.pdf"), std::string("报告(1).pdf"));
  ns::RunLoop::main().drain();
  EXPECT_EQ(world_.transferScreen->cellText, "其他.pdf");
}

}  // namespace
