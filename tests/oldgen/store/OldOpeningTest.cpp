// The old store opening a document on the old screens: the record reset and
// the stale copy removed by the refresh flag and the last state, which
// screen learns the document by the control type, the running download
// giving way at once, and the entry behind a transfer or history row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/transfer/KMDownloader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kWaiting = statusValue(DocDownloadStatus::Waiting);
constexpr std::int64_t kDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kPaused = statusValue(DocDownloadStatus::Paused);
constexpr std::int64_t kFinished = statusValue(DocDownloadStatus::Finished);
constexpr std::int64_t kFailed = statusValue(DocDownloadStatus::Failed);

class OldOpeningTest : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    ns::RunLoop::main().drain();
    store->setSUserId("u-opening");
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSWifiOnly(true);
    DataStoreCore::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
    store->setDownloadingTask(nullptr);
    store->setAccountInvalidFlag(false);
    store->setIsClearCacheFlag(false);
    store->setOpenDocRelation(nullptr);
    downloads()->setDownloader(nullptr);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
  }
  void TearDown() override {
    ns::Clock::advance(5);
    ns::RunLoop::main().drain();
    store->setDownloadingTask(nullptr);
    store->setOpenDocRelation(nullptr);
    downloads()->setDownloader(nullptr);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    kit::Reachability::useMachineNetwork();
    OldTreeFixture::TearDown();
  }
  static std::shared_ptr<DownloadViewController> downloads() {
    return TransferViewController::sharedManager()->downloadController();
  }
  // An entry of the tree with its download record in the state, and the
  // record's local copy on disk.
  std::shared_ptr<DocRelation> entryWithCopy(const std::string& docID, std::int64_t status, std::string& file) {
    auto relation = node(docID, "report.docx", 4096);
    relation->docDetail()->setRev(std::string("r2"));
    auto d = insert<DocDownload>();
    d->setDocID(docID);
    d->setDocName("report.docx");
    d->setRev("r1");
    d->setStatus(status);
    d->setDownloadedSize(100);
    d->setDataSize(4096);
    const std::string cachePath =
        KMData::creatFileCachePathFromFileName_docID_cacheType("report.docx", docID, "downloadCache");
    d->setCachePath(cachePath);
    d->setDocRelation(relation);
    file = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(cachePath, 1))->path();
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "partial";
    return relation;
  }
  // A download of another document running in the list.
  std::shared_ptr<DocDownload> running() {
    auto relation = node("gns://R/RUN", "big.bin", 100);
    auto d = insert<DocDownload>();
    d->setDocID("gns://R/RUN");
    d->setDocName("big.bin");
    d->setStatus(kDownloading);
    d->setDownloadedSize(10);
    d->setDataSize(100);
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(1000));
    d->setDocRelation(relation);
    downloads()->setDownloader(KMDownloader::initWithDocID("gns://R/RUN"));
    return d;
  }
  std::string loadedAfter(double seconds) {
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
    if (auto queue = downloads()->loadQueue()) queue->sync([] {});
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    return downloads()->loadingDocID();
  }
};

// Only the refresh flag resets the record; it and a failed last attempt
// remove the local copy. In every case the running download gives way and
// the opened document's download starts at once.
TEST_F(OldOpeningTest, TheRefreshFlagAndAFailedRecordRemoveTheCopyAndTheDownloadStartsAtOnce) {
  struct Case {
    const char* what;
    bool refresh;
    std::int64_t status;
    bool copyRemoved;
  };
  const Case cases[] = {
      {"refresh, finished", true, kFinished, true},
      {"refresh, failed", true, kFailed, true},
      {"no refresh, failed", false, kFailed, true},
      {"no refresh, finished", false, kFinished, false},
      {"no refresh, paused", false, kPaused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    treerecords::clearTree(context);
    std::string file;
    auto entry = entryWithCopy("gns://O/DOC", c.status, file);
    auto run = running();
    context->save();

    store->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(entry, c.refresh, "commonOpen");

    EXPECT_EQ(fs::exists(file), !c.copyRemoved);
    auto record = entry->docDownload();
    ASSERT_TRUE(record);
    if (c.refresh) {
      EXPECT_EQ(record->rev(), "r2") << "the record takes the entry's revision";
      EXPECT_EQ(record->downloadedSize(), 0);
    } else {
      EXPECT_EQ(record->rev(), "r1");
    }
    EXPECT_EQ(record->status(), kDownloading);
    EXPECT_EQ(run->status(), kWaiting) << "the running download gave way";
    EXPECT_EQ(loadedAfter(0.5), "gns://O/DOC");
  }
}

// Without a download record nothing is deleted and the hand-over gets none:
// the running download pauses and the queue's next one starts.
TEST_F(OldOpeningTest, AnEntryWithoutARecordLetsTheQueuesNextStart) {
  auto entry = node("gns://O/NEW", "new.docx", 10);
  auto run = running();
  auto queuedRelation = node("gns://O/Q", "q.bin", 10);
  auto queued = insert<DocDownload>();
  queued->setDocID("gns://O/Q");
  queued->setStatus(kWaiting);
  queued->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(10));
  queued->setDocRelation(queuedRelation);
  context->save();

  store->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(entry, false, "commonOpen");
  EXPECT_FALSE(entry->docDownload());
  EXPECT_EQ(run->status(), kWaiting);
  EXPECT_EQ(loadedAfter(0.5), "gns://O/Q") << "the oldest waiting record";
}

// "commonOpen" tells the store, "thirdOpen" the open-with overlay, any other
// text neither; the download is handed over in every case.
TEST_F(OldOpeningTest, TheControlTypeNamesWhoLearnsTheDocument) {
  struct Case {
    const char* type;
    bool store, overlay;
  };
  for (const Case& c : {Case{"commonOpen", true, false}, Case{"thirdOpen", false, true}, Case{"preview", false, false}}) {
    SCOPED_TRACE(c.type);
    treerecords::clearTree(context);
    store->setOpenDocRelation(nullptr);
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(nullptr);
    std::string file;
    auto entry = entryWithCopy("gns://O/DOC", kWaiting, file);
    auto run = running();
    context->save();

    store->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(entry, false, c.type);
    EXPECT_EQ(store->openDocRelation() == entry, c.store);
    EXPECT_EQ(OpenFileWithOtherappView::sharedManager()->previewItem() == entry, c.overlay);
    EXPECT_EQ(run->status(), kWaiting);
    EXPECT_EQ(loadedAfter(0.5), "gns://O/DOC");
  }
}

// A row's own entry is the answer; a row without one gets a new entry (not
// saved, no parent) with the row's name, size and revision, a history row
// none, and no download state, linked to the records of its document.
TEST_F(OldOpeningTest, ARowsEntryIsItsOwnOrANewOneLinkedToItsDocumentsRecords) {
  auto owned = insert<DocDownload>();
  auto ownRelation = node("gns://E/OWN", "own.txt", 5);
  owned->setDocRelation(ownRelation);
  EXPECT_EQ(KMData::openFileGetDocRealtionFromObject(owned), ownRelation);

  auto download = insert<DocDownload>();
  download->setDocID("gns://E/D");
  download->setDocName("d.txt");
  download->setDataSize(11);
  download->setRev("rd");
  download->setStatus(kFinished);
  auto upload = insert<DocUpload>();
  upload->setDocID("gns://E/U");
  upload->setDocName("u.txt");
  upload->setDataSize(12);
  upload->setRev("ru");
  auto history = insert<History>();
  history->setDocID("gns://E/H");
  history->setDocName("h.txt");
  history->setDataSize(13);
  context->save();

  struct Case {
    std::shared_ptr<cd::ManagedObject> row;
    const char* id;
    const char* name;
    std::int64_t size;
    std::optional<std::string> rev;
  };
  const Case cases[] = {{download, "gns://E/D", "d.txt", 11, "rd"},
                        {upload, "gns://E/U", "u.txt", 12, "ru"},
                        {history, "gns://E/H", "h.txt", 13, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto relation = KMData::openFileGetDocRealtionFromObject(c.row);
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->docID(), c.id);
    ASSERT_TRUE(relation->docDetail());
    EXPECT_EQ(relation->docDetail()->docName(), c.name);
    EXPECT_EQ(relation->docDetail()->dataSize(), c.size);
    EXPECT_EQ(relation->docDetail()->rev(), c.rev);
    EXPECT_FALSE(relation->docDetail()->downloadStatus());
    EXPECT_FALSE(relation->parent());
  }
  // The records of the document are linked to the new entry.
  auto made = KMData::openFileGetDocRealtionFromObject(history);
  EXPECT_EQ(made->history(), history);
  EXPECT_TRUE(context->hasChanges()) << "the caller saves";
  EXPECT_FALSE(KMData::openFileGetDocRealtionFromObject(insert<DocDetail>()));
  EXPECT_FALSE(KMData::openFileGetDocRealtionFromObject(nullptr));
}

}  // namespace
