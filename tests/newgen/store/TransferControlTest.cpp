// Transfer control of the new store: pausing and handing over the running
// download (its resume state kept beside the document's copy), choosing the
// next upload by the network, pausing everything, the transfer flag with the
// silent sound it keeps playing, and the cellular-limit task list. The
// transfer screens and engine are targets of the module router here that
// record what they are told.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDBackGroudMusicTool.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "platform/media/AudioPlayer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/newgen/transfer/DownloadCacheFile.h"
#include "tests/support/SharedStoreHere.h"

namespace {

using corvane::test::TestServer;

// ---- what the transfer screens and the upload engine were told

struct Call {
  // The router action's name without its "Action_" prefix, as passed to record().
  std::string action;
  std::string docID;  // of the record passed, "" for none
  // Read from ns::Clock, which the tests advance by hand, so the delay before a start can be
  // measured without real waiting.
  double at = 0;      // virtual time
  // Screen work belongs on the main thread, so a start that passes through the load queue must
  // still arrive there.
  bool onMain = false;
  bool nullPlaceholder = false;  // the record's key held the null placeholder
};

// Stands in for the transfer screen. Only the downloader slot holds state; a test puts an object
// in it and checks whether the store empties it.
struct FakeTransferScreen : ns::Object, PXDTransferScreen {
  std::size_t uploadArrCount() const override { return 0; }
  std::shared_ptr<ui::ViewController> viewControllerIPhone() const override { return nullptr; }
  void setViewControllerIPhone(std::shared_ptr<ui::ViewController>) override {}
  std::shared_ptr<ns::Object> downloader() const override { return downloader_; }
  void setDownloader(std::shared_ptr<ns::Object> downloader) override { downloader_ = std::move(downloader); }
  std::shared_ptr<ns::Object> downloader_;
};

// State shared by the router targets, which write calls and read the two records, and the test,
// which does the reverse. The mutex is there because an action may be recorded on another thread
// while the test reads.
struct Screens {
  std::mutex m;
  std::vector<Call> calls;
  // Null means the list reports no running download. The target reads it again at each call, so a
  // test can change it between steps.
  std::shared_ptr<cd::ManagedObject> runningDownload;  // the download list's running record
  std::shared_ptr<cd::ManagedObject> currentUpload;    // the upload engine's current record
  std::shared_ptr<ns::DispatchQueue> loadQueue = ns::DispatchQueue::serial("loading.queue");
  std::shared_ptr<FakeTransferScreen> screen = std::make_shared<FakeTransferScreen>();

  // Returns a copy made under the lock, so the caller can compare it while further calls are being
  // recorded.
  std::vector<std::string> actions() {
    std::lock_guard lock(m);
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.action);
    return names;
  }
  // Copies the matching entries in the order they arrived; the result does not grow, so a test
  // that waits for more has to ask again.
  std::vector<Call> callsOf(const std::string& action) {
    std::lock_guard lock(m);
    std::vector<Call> found;
    for (const auto& c : calls)
      if (c.action == action) found.push_back(c);
    return found;
  }
};
// The router creates the targets through factories without arguments, so they reach the running
// test through this pointer. The handlers use it unchecked: it has to be set before an action runs
// and may be cleared only when no delayed start is left.
Screens* screens = nullptr;

// Adds one entry to the call list. The optional key names the parameter that carries a record;
// without it docID stays empty. It locks the mutex itself, and std::mutex is not recursive, so a
// handler must not hold that lock when it calls this.
ns::Value record(const std::string& action, const ns::Value& params, const char* key = nullptr) {
  std::string docID;
  if (key)
    if (auto r = routerRecordOf(params[key])) docID = r->valueForKey("docID").stringValue();
  std::lock_guard lock(screens->m);
  // With no key the last field is false, because the test on key comes first and params is not
  // looked up with a null name.
  screens->calls.push_back({action, docID, ns::Clock::now(), ns::isMainThread(), key && params[key].isNull()});
  return {};
}

// Answers the store's questions about downloads from the Screens state and records its commands.
// Nothing is started here, so a record's status changes only through the code under test.
class TransferTarget : public kit::RouterTarget {
 public:
  TransferTarget() {
    addAction("Action_PXDTransferSharedManager", [](const ns::Value&) { return ns::Value(screens->screen); });
    addAction("Action_PXDDownloadIsFileDownloading", [](const ns::Value&) {
      std::lock_guard lock(screens->m);
      return routerRecordValue(screens->runningDownload);
    });
    // The queue is wrapped in a RouterQueue object so that it can travel as a router value.
    addAction("Action_PXDDownloadGetLoadQueue",
              [](const ns::Value&) { return ns::Value(std::make_shared<RouterQueue>(screens->loadQueue)); });
    // Capturing the bare pointer is sound because the names are string literals, which outlive the
    // loop and the handlers.
    for (const char* a : {"PXDDownloadRefreshDataView", "PXDDownloadStartDownload", "PXDUploadRefreshDataView"})
      addAction(std::string("Action_") + a, [a](const ns::Value& p) { return record(a, p); });
    // Registered apart from the loop above since this command carries a record, whose docID shows
    // which download was chosen.
    addAction("Action_PXDDownloadStartLoad",
              [](const ns::Value& p) { return record("PXDDownloadStartLoad", p, "docDownload"); });
  }
};

// Plays the upload engine: it reports the current upload and notes what it is told, but moves no
// bytes and alters no status.
class UploadTarget : public kit::RouterTarget {
 public:
  UploadTarget() {
    addAction("Action_PXDUploadGetIsUploading", [](const ns::Value&) {
      std::lock_guard lock(screens->m);
      return routerRecordValue(screens->currentUpload);
    });
    addAction("Action_PXDUploadStartUploadWithDocUpload",
              [](const ns::Value& p) { return record("PXDUploadStartUploadWithDocUpload", p, "docUpload"); });
    for (const char* a : {"PXDUploadPauseUpload", "PXDUploadPauseUploadWhenKillApp",
                          "PXDUploadRestartUploadWhenBecomeActive"})
      addAction(std::string("Action_") + a, [a](const ns::Value& p) { return record(a, p); });
    // A part upload has no docID, so the field is reused as a marker: "request" if an object came
    // under uploadRequest, empty if not. The lock is taken after record() returns, since record()
    // takes the same mutex.
    addAction("Action_PXDUploadRequestTaskPartUploadPutCancel", [](const ns::Value& p) {
      record("PXDUploadRequestTaskPartUploadPutCancel", p);
      std::lock_guard lock(screens->m);
      screens->calls.back().docID = p["uploadRequest"].object() ? "request" : "";
      return ns::Value();
    });
  }
};

// A part-upload request in the store's live list.
struct PartUpload : ns::Object {};

// Base for the tests of the shared store. PXDData is one instance for the whole process, so SetUp
// puts back by hand the flags an earlier test may have changed, and TearDown lets delayed work
// finish before the fakes go.
class TransferControlTest : public testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the handlers registered below dereference this pointer.
    screens = &screens_;
    kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer",
                                                      [] { return std::make_shared<TransferTarget>(); });
    kit::Router::sharedInstance().registerTargetClass("Target_PXDUpload",
                                                      [] { return std::make_shared<UploadTarget>(); });
    store_ = PXDData::sharedInstance();
    home_.emplace(*store_);
    // What an earlier test left going in the shared store: its transfer bits,
    // its silent sound, a stop of every start.
    store_->stopBGM();
    store_->setTransferFlag(0);
    store_->setAccountInvalidFlag(false);
    store_->setIsClearCacheFlag(false);
    store_->setSUserId("u1");
    store_->setSFlagIsLogin(true);
    store_->setSIpAddress("127.0.0.1");
    // The store's own context: what a test inserts here is what the store's methods fetch, even
    // before a save.
    context_ = store_->coreDataOperator()->managedObjectContext();
  }
  void TearDown() override {
    // The starts a test asked for run while its screens still hear them.
    ns::Clock::advance(1);
    // Advancing by 1 s passes the 0.2 s start delay, and draining then runs what was queued on the
    // main thread. Both must come before the targets are removed and screens is cleared, or a late
    // start would reach a null pointer.
    ns::RunLoop::main().drain();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDTransfer");
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDUpload");
    // Undoes the network kind a test may have set, which would otherwise carry over into later
    // tests.
    kit::Reachability::useMachineNetwork();
    screens = nullptr;
    home_.reset();
  }
  std::optional<corvane::test::SharedStoreHome<PXDData>> home_;

  // Creates a record of T's entity in the store's context without saving it. The cast gives null
  // if the object made for that entity is not a T.
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_));
  }

  // Builds an unsaved download record, by default with nothing of its 100 bytes received.
  std::shared_ptr<DocDownload> download(const std::string& docID, std::int64_t status, std::int64_t downloaded = 0,
                                        std::int64_t size = 100, double progress = 0) {
    auto d = insert<DocDownload>();
    d->setDocID(docID);
    d->setDocName("big.bin");
    d->setRev("r1");
    d->setStatus(status);
    d->setDownloadedSize(downloaded);
    d->setDataSize(size);
    d->setProgress(progress);
    // The status is kept a second time in the detail record behind the relation. Both begin equal,
    // so a test can see whether the store changed one or both.
    auto relation = insert<DocRelation>();
    relation->setDocID(docID);
    auto detail = insert<DocDetail>();
    detail->setDownloadStatus(status);
    relation->setDocDetail(detail);
    d->setDocRelation(relation);
    return d;
  }

  // The docID is built from the file URL, so distinct URLs give distinct records. The date, in
  // seconds since 1970, decides which waiting upload comes first.
  std::shared_ptr<DocUpload> upload(const std::string& fileUrl, std::int64_t status, double date) {
    auto u = insert<DocUpload>();
    u->setDocID("gns://up/" + fileUrl);
    u->setFileUrl(fileUrl);
    u->setStatus(status);
    u->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    return u;
  }


  // The records as the store file now holds them.
  std::int64_t savedStatusOf(const std::string& docID, const char* entity) {
    // A second operator on the same database has a context of its own, so it sees what was saved
    // and not the pending changes in context_.
    auto op = PXDCoreDataOperator::initWithDataModel_dataBaseURL("FolderStruct",
                                                                  store_->coreDataOperator()->dataBaseURL());
    cd::FetchRequest request(entity);
    for (const auto& r : op->managedObjectContext()->executeFetchRequest_error(request))
      if (r->valueForKey("docID").stringValue() == docID) return r->valueForKey("status").integerValue();
    // No test expects this value, so a record missing from the file fails the comparison instead
    // of matching some status by chance.
    return -100;
  }

  // Runs the main run loop until the action has been recorded count times, so blocks queued for
  // the main thread get their turn. Calls since the list was last cleared count too, which means
  // it can return at once.
  void waitForCall(const std::string& action, std::size_t count = 1) {
    ns::RunLoop::main().runUntil([&] { return screens_.callsOf(action).size() >= count; });
  }

  Screens screens_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

// ---- the running download handed over with its resume state

struct ResumeCase {
  const char* what;
  bool serverGivesValidator;  // without one the task hands back no resume data
};

// GoogleTest finds this function by its name and uses it to print the parameter in messages.
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.what; }

// The same hand-over is run twice, once with a reply that can be resumed and once with one that
// cannot.
class PauseWithRunningTask : public TransferControlTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(PauseWithRunningTask, HandsTheSlotToTheNextRecordAndKeepsResumeStateBesideTheDocumentsCopy) {
  const ResumeCase& c = GetParam();
  TestServer server;
  const std::string content(200000, 'x');
  if (c.serverGivesValidator) {
    server.putFile("/files/big.bin", content);
  } else {
    // This handler sends the body and sets no validator, so cancelling the task yields no resume
    // data.
    server.onPath("/files/big.bin", "", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.bytes(content);
    });
  }
  // The reply stalls after 5000 of its 200000 bytes, which keeps the task running when the pause
  // comes. 5000 / 200000 is the 0.025 set as progress below.
  auto hold = server.hold("/files/big.bin", "", 5000);

  auto current = download("gns://A/B", statusValue(DocDownloadStatus::Downloading), 0, static_cast<std::int64_t>(content.size()));
  current->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType("big.bin", "gns://A/B",
                                                                               "downloadCache"));
  // 400 of 1000 bytes gives 0.4, which differs from the current record's numbers, so the checks
  // can tell whose values the store holds.
  auto next = download("gns://A/N", statusValue(DocDownloadStatus::Waiting), 400, 1000, 0.4);
  context_->save();
  const std::string cacheFile = downloadCacheFileOf(current);
  ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("the user's earlier copy")));
  // Document ID, revision and server address, equal to the record's values and the address from
  // SetUp. The same header reads the state back below, so what the store writes has to match it.
  const ResumeFileHeader header{"gns://A/B", "r1", "127.0.0.1"};
  if (!c.serverGivesValidator) {
    ASSERT_TRUE(ResumeFile::write(cacheFile, header, ns::Data{1, 2, 3}));  // stale
  }

  auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(
      ns::URLRequest(server.urlForPath("/files/big.bin")));
  task->resume();
  // Waits for real bytes, so that the pause meets a task that is under way and has something to
  // resume.
  ns::RunLoop::main().runUntil([&] { return task->countOfBytesReceived() >= 5000; });
  // The test fills in by hand what a running download would have left in the store: the task, its
  // progress and its byte count.
  store_->setDownloadingTask(task);
  store_->setProgress(0.025f);
  store_->setTotalLenDownloaded(5000);
  // The object's type does not matter here; the check below only wants the slot emptied.
  screens_.screen->setDownloader(std::make_shared<PartUpload>());

  // The first argument is the state the current record should take, and next is the record that
  // takes over the slot.
  store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(statusValue(DocDownloadStatus::Paused), current,
                                                                                next, false);
  // The pause finishes asynchronously. The list's refresh is taken as the sign that it is done, so
  // the checks must not come earlier.
  waitForCall("PXDDownloadRefreshDataView");

  EXPECT_EQ(screens_.screen->downloader(), nullptr);
  EXPECT_EQ(current->status(), statusValue(DocDownloadStatus::Paused));
  EXPECT_EQ(current->docRelation()->docDetail()->downloadStatus(), statusValue(DocDownloadStatus::Paused));
  EXPECT_EQ(savedStatusOf("gns://A/B", "DocDownload"), statusValue(DocDownloadStatus::Paused));
  EXPECT_EQ(next->status(), statusValue(DocDownloadStatus::Downloading));
  EXPECT_EQ(savedStatusOf("gns://A/N", "DocDownload"), statusValue(DocDownloadStatus::Downloading));
  // The store's counters now describe the next record, 0.4 and 400, and no longer the paused one
  // with 0.025 and 5000.
  EXPECT_FLOAT_EQ(store_->progress(), 0.4f);
  EXPECT_EQ(store_->totalLenDownloaded(), 400);
  // The resume state goes into a file beside the copy, so the copy the user already has must come
  // through unchanged.
  EXPECT_EQ(ns::File::readText(cacheFile), "the user's earlier copy");
  if (c.serverGivesValidator) {
    // With resume data the record keeps the 5000 bytes already received, and the state file must
    // be readable under the same header.
    EXPECT_FLOAT_EQ(static_cast<float>(*current->progress()), 0.025f);
    EXPECT_EQ(current->downloadedSize(), 5000);
    auto state = ResumeFile::read(cacheFile, header);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->empty());
  } else {
    // Without resume data those 5000 bytes cannot be continued, so the record falls back to zero.
    // The stale state written earlier has to go too, or a later start might resume from it.
    EXPECT_DOUBLE_EQ(*current->progress(), 0);
    EXPECT_EQ(current->downloadedSize(), 0);
    EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile)));
  }

  // The next record starts 0.2 s later, on the main thread through the load queue.
  EXPECT_TRUE(screens_.callsOf("PXDDownloadStartLoad").empty());
  // Virtual time stands still until the test moves it, so the check just above proves that the
  // start is delayed and not merely slow.
  const double paused = ns::Clock::now();
  ns::Clock::advance(0.2);
  waitForCall("PXDDownloadStartLoad");
  auto starts = screens_.callsOf("PXDDownloadStartLoad");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].docID, "gns://A/N");
  EXPECT_TRUE(starts[0].onMain);
  EXPECT_NEAR(starts[0].at - paused, 0.2, 1e-9);
  // The successor was named, so the list must not be asked to pick one as well; that would start
  // two downloads.
  EXPECT_TRUE(screens_.callsOf("PXDDownloadStartDownload").empty());
}

INSTANTIATE_TEST_SUITE_P(ResumeData, PauseWithRunningTask,
                         testing::Values(ResumeCase{"resumable", true}, ResumeCase{"no validator", false}),
                         [](const auto& info) { return std::string(info.param.serverGivesValidator ? "Resumable"
                                                                                                  : "NotResumable"); });

// ---- the hand-over when no task runs

TEST_F(TransferControlTest, PauseWithoutRunningTaskFollowsTheStateOfTheCurrentRecord) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> currentStatus;  // nothing: no current record
    std::int64_t downloaded;
    // The state the caller asks for. The rows show it taken by a record in state 1, 3 or 4, except
    // when the file is already complete.
    std::int64_t requested;
    bool withNext;
    // Not compared when there is no current record; -1 just fills the place.
    std::int64_t expectedCurrent;
    const char* expectedStarter;  // the list action run 0.2 s later, "" for none
  };
  // In the first row 100 of 100 bytes are in, so the record becomes 5 although 2 was requested.
  // With a successor, that record is started in each such row. Without one, the list picks the
  // next only if the current record was in state 1, so states 4 and 2 start nothing.
  const Case cases[] = {
      {"last byte already in: finished, not paused", 1, 100, 2, false, 5, "PXDDownloadStartDownload"},
      {"downloading, no successor: the list picks the next", 1, 10, 2, false, 2, "PXDDownloadStartDownload"},
      {"downloading, successor given", 1, 10, 3, true, 3, "PXDDownloadStartLoad"},
      {"waiting for Wi-Fi takes the requested state", 3, 10, 0, true, 0, "PXDDownloadStartLoad"},
      {"waiting for network takes the requested state", 4, 10, 2, false, 2, ""},
      {"failed keeps its state", 6, 10, 2, true, 6, "PXDDownloadStartLoad"},
      {"paused keeps its state", 2, 10, 4, false, 2, ""},
      {"no current record, successor given", std::nullopt, 0, 2, true, -1, "PXDDownloadStartLoad"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The braces release the lock before the store is called, since the handlers need the same
      // mutex.
      std::lock_guard lock(screens_.m);
      screens_.calls.clear();
    }
    // A fresh ID for each row, because the records of earlier rows stay in the context.
    const std::string id = "gns://C/" + std::to_string(n++);
    auto current = c.currentStatus ? download(id, *c.currentStatus, c.downloaded, 100) : nullptr;
    auto next = c.withNext ? download(id + "n", statusValue(DocDownloadStatus::Waiting), 30, 100, 0.3) : nullptr;
    // No task means no resume data to wait for, so the statuses can be checked right after the
    // call.
    store_->setDownloadingTask(nullptr);

    store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(c.requested, current, next,
                                                                                  false);
    if (current) {
      EXPECT_EQ(current->status(), c.expectedCurrent);
    }
    if (next) {
      EXPECT_EQ(next->status(), statusValue(DocDownloadStatus::Downloading));
      EXPECT_FLOAT_EQ(store_->progress(), 0.3f);
      EXPECT_EQ(store_->totalLenDownloaded(), 30);
    }
    ns::Clock::advance(0.2);
    // An empty name has no call to wait for. The drain that follows still lets an unwanted start
    // show up in the counts.
    if (*c.expectedStarter) waitForCall(c.expectedStarter);
    ns::RunLoop::main().drain();
    const std::string starter = c.expectedStarter;
    EXPECT_EQ(screens_.callsOf("PXDDownloadStartLoad").size(), starter == "PXDDownloadStartLoad" ? 1u : 0u);
    EXPECT_EQ(screens_.callsOf("PXDDownloadStartDownload").size(), starter == "PXDDownloadStartDownload" ? 1u : 0u);
    if (starter == "PXDDownloadStartLoad") {
      EXPECT_EQ(screens_.callsOf("PXDDownloadStartLoad")[0].docID, id + "n");
    }
  }
}

TEST_F(TransferControlTest, DelayedStartsAreNotMerged) {
  // Each step goes a hair past its delay: at the clock's time since the
  // process began, two tenths added one by one may fall short of 0.2.
  constexpr double kPast = 1e-6;
  // The two starts fall due at 0.2 and 0.3. Just past 0.2 one has run, and just past 0.3 both
  // have, 0.1 apart. Had the second request replaced the first, nothing would have run at 0.2.
  store_->startDownloadKMData();
  ns::Clock::advance(0.1);
  store_->startDownloadKMData();
  ns::Clock::advance(0.1 + kPast);
  EXPECT_EQ(screens_.callsOf("PXDDownloadStartDownload").size(), 1u);
  ns::Clock::advance(0.1);
  auto calls = screens_.callsOf("PXDDownloadStartDownload");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[1].at - calls[0].at, 0.1, 1e-9);
}

// ---- the running download paused without a successor

TEST_F(TransferControlTest, PauseDownloadingPausesOnlyTheListsDownloadingRecord) {
  struct Case {
    // The status of the record that the download list reports as running.
    std::int64_t listed;
    std::int64_t expected;
  };
  for (const Case c : {Case{1, 2}, Case{3, 3}, Case{4, 4}}) {
    SCOPED_TRACE(c.listed);
    auto d = download("gns://P/" + std::to_string(c.listed), c.listed);
    screens_.runningDownload = d;
    // Set again for each row, because the row with state 1 empties the slot.
    screens_.screen->setDownloader(std::make_shared<PartUpload>());
    store_->pauseDownloading();
    // The store remembers the reported record in each case, including those where it leaves the
    // status alone.
    EXPECT_EQ(store_->docDownload_downloading(), d);
    EXPECT_EQ(d->status(), c.expected);
    EXPECT_EQ(d->docRelation()->docDetail()->downloadStatus(), c.listed);  // not touched here
    // The downloader is dropped only with the record that was really downloading; for states 3 and
    // 4 the slot keeps its object.
    EXPECT_EQ(screens_.screen->downloader() == nullptr, c.listed == 1);
  }
}

// ---- uploads by network state

TEST_F(TransferControlTest, UploadSchedulingFollowsTheNetworkState) {
  using K = ns::NetworkKind;
  struct Case {
    const char* what;
    K network;
    bool wifiOnly;
    bool inCellularList;
    std::optional<std::int64_t> currentStatus;  // the engine's record; nothing: waiting uploads only
    std::vector<std::string> engineCalls;
    // The fake engine changes no status, so a record that is started keeps the one it had: 10
    // stays 10.
    std::int64_t expectedStatus;
  };
  const std::string start = "PXDUploadStartUploadWithDocUpload", pause = "PXDUploadPauseUpload";
  // For the engine's current record, a pause goes out only if it was uploading (3), and a start
  // only if it was waiting (10 or 11) and the network now allows it. A waiting upload the engine
  // does not hold just gets a new status, 11 offline or 10 on barred cellular, with no pause sent.
  const Case cases[] = {
      {"offline, uploading: engine paused, waits for network", K::None, true, false, 3, {pause}, 11},
      {"offline, already waiting for network: nothing", K::None, true, false, 11, {}, 11},
      {"cellular, Wi-Fi only, not allowed: waits for Wi-Fi", K::Cellular, true, false, 3, {pause}, 10},
      {"cellular, Wi-Fi only, already waiting: nothing", K::Cellular, true, false, 10, {}, 10},
      {"cellular, Wi-Fi only, allowed: started", K::Cellular, true, true, 10, {start}, 10},
      {"cellular, Wi-Fi only, allowed and uploading: nothing", K::Cellular, true, true, 3, {}, 3},
      {"cellular, Wi-Fi only off: started", K::Cellular, false, false, 11, {start}, 11},
      {"Wi-Fi, waiting for Wi-Fi: started", K::WiFi, true, false, 10, {start}, 10},
      {"Wi-Fi, uploading: nothing", K::WiFi, true, false, 3, {}, 3},
      {"waiting upload, offline: waits for network, engine untouched", K::None, true, false, std::nullopt, {}, 11},
      {"waiting upload, cellular not allowed: waits for Wi-Fi", K::Cellular, true, false, std::nullopt, {}, 10},
      {"waiting upload, cellular allowed: started", K::Cellular, true, true, std::nullopt, {start}, 0},
      {"waiting upload, Wi-Fi: started", K::WiFi, true, false, std::nullopt, {start}, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(screens_.m);
      screens_.calls.clear();
    }
    // The store chooses among the waiting uploads in the context, so one left from an earlier row
    // could be picked in place of this row's.
    for (const auto& r : context_->executeFetchRequest_error(DocUpload::fetchRequest())) context_->deleteObject(r);
    // This list lives in the user defaults, so it would carry over from row to row.
    TransferSchedule::delAllNoWifiLimitTask();
    kit::Reachability::setDeviceNetwork(c.network);
    store_->setSWifiOnly(c.wifiOnly);
    const std::string file = "file:///up/" + std::to_string(n++);
    auto u = upload(file, c.currentStatus.value_or(statusValue(DocUploadStatus::Waiting)), 100);
    // Uploads are entered in the list by file URL, not by docID.
    if (c.inCellularList) PXDData::addNoWifiLimitTask(file);
    // With null the store finds no current upload and goes on to look for a waiting one.
    screens_.currentUpload = c.currentStatus ? u : nullptr;

    PXDData::getIsUploadingAndStartUpload();
    ns::RunLoop::main().drain();

    std::vector<std::string> engine;
    // The screen refreshes are left out here; they are counted separately below.
    for (const auto& a : screens_.actions())
      if (a == start || a == pause) engine.push_back(a);
    EXPECT_EQ(engine, c.engineCalls);
    EXPECT_EQ(u->status(), c.expectedStatus);
    if (!c.engineCalls.empty() && c.engineCalls[0] == start) {
      EXPECT_EQ(screens_.callsOf(start)[0].docID, u->docID());
    }
    EXPECT_EQ(store_->transferFlag() & 1, 1u);  // the upload bit stays set
    // One refresh per run, including the rows in which nothing changes.
    EXPECT_EQ(screens_.callsOf("PXDUploadRefreshDataView").size(), 1u);
  }
}

TEST_F(TransferControlTest, OldestWaitingUploadIsChosenAndTheUploadBitGoesWhenNoneWaits) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto newer = upload("file:///newer", statusValue(DocUploadStatus::Waiting), 300);
  auto oldest = upload("file:///oldest", statusValue(DocUploadStatus::Waiting), 100);
  auto middle = upload("file:///middle", statusValue(DocUploadStatus::Waiting), 200);
  // This one has the earliest date, 50, but is finished, so it must be ruled out by status before
  // dates are compared.
  auto done = upload("file:///done", statusValue(DocUploadStatus::Finished), 50);
  PXDData::getIsUploadingAndStartUpload();
  EXPECT_EQ(oldest->status(), statusValue(DocUploadStatus::WaitingForNetwork));
  EXPECT_EQ(newer->status(), statusValue(DocUploadStatus::Waiting));
  EXPECT_EQ(middle->status(), statusValue(DocUploadStatus::Waiting));
  EXPECT_EQ(done->status(), statusValue(DocUploadStatus::Finished));
  EXPECT_EQ(savedStatusOf(*oldest->docID(), "DocUpload"), statusValue(DocUploadStatus::WaitingForNetwork));

  // With these two deleted, what is left is one finished upload and one waiting for the network,
  // so none is in the plain waiting state.
  for (const auto& u : {newer, middle}) context_->deleteObject(u);
  // 5 is 4 + 1. The upload bit, 1, must be cleared while the 4 stays.
  store_->setTransferFlag(5);
  PXDData::getIsUploadingAndStartUpload();
  ns::RunLoop::main().drain();
  EXPECT_EQ(store_->transferFlag(), 4u);
  // One refresh from each of the two runs, so the run that found nothing to upload refreshed the
  // list too.
  EXPECT_EQ(screens_.callsOf("PXDUploadRefreshDataView").size(), 2u);
}

// The next waiting upload is read alone, from what is stored and what is
// changed in memory alike: a record without a date first, else the earliest
// date, equals in the order they were stored.
TEST_F(TransferControlTest, TheNextWaitingUploadIsTheOldestAndIsReadAlone) {
  // Offline, the chosen upload changes to WaitingForNetwork, which marks the choice without the
  // engine.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  struct Row {
    const char* name;
    std::vector<std::optional<double>> dates;  // in the order stored
    // Index into dates of the upload that should be chosen.
    std::size_t chosen;
  } rows[] = {
      {"the earliest date", {300, 100, 200}, 1},
      {"two of the earliest date: the one stored first", {300, 100, 200, 100}, 1},
      {"a record without a date before any", {200, std::nullopt, 100, std::nullopt}, 1},
      {"one alone", {50}, 0},
  };
  for (const Row& row : rows) {
    // Each row runs against saved records and again against unsaved ones, because the choice has
    // to be the same for both.
    for (const bool stored : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (stored ? ", stored" : ", in memory"));
      for (const auto& r : context_->executeFetchRequest_error(DocUpload::fetchRequest())) context_->deleteObject(r);
      // Saved as well, so that the last round's records are gone from the file and not just from
      // memory.
      ASSERT_TRUE(context_->save());
      // Many waiting beyond the candidates, all later than them.
      std::vector<std::shared_ptr<DocUpload>> made;
      for (std::size_t i = 0; i < row.dates.size(); ++i) {
        made.push_back(upload("file:///up/" + std::to_string(i), statusValue(DocUploadStatus::Waiting), 0));
        if (row.dates[i]) {
          made.back()->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(*row.dates[i]));
        } else {
          // Removes the date that upload() has just set.
          made.back()->setUploadDate(std::nullopt);
        }
        // Saving after each insert fixes the order in the store, which decides between equal
        // dates: of {300, 100, 200, 100} index 1 wins over index 3.
        if (stored) ASSERT_TRUE(context_->save());
      }
      // Dates 1000 to 1299 lie after those of the candidates. They are there so that fetching the
      // whole waiting list would show in the count of records read.
      for (int i = 0; i < 300; ++i) upload("file:///later/" + std::to_string(i), statusValue(DocUploadStatus::Waiting), 1000 + i);
      upload("file:///done", statusValue(DocUploadStatus::Finished), 1);
      // Copied now, because the records are dropped before the comparison when the row is a stored
      // one.
      const std::string chosenID = *made[row.chosen]->docID();
      if (stored) {
        ASSERT_TRUE(context_->save());
        // Empties the context, so the objects registered afterwards are those the call itself
        // read.
        context_->reset();
        made.clear();
      }
      PXDData::getIsUploadingAndStartUpload();
      ns::RunLoop::main().drain();
      std::vector<std::string> started;
      std::size_t uploadsRead = 0;
      for (const auto& object : context_->registeredObjects()) {
        auto u = std::dynamic_pointer_cast<DocUpload>(object);
        if (!u) continue;
        ++uploadsRead;
        if (u->status() == statusValue(DocUploadStatus::WaitingForNetwork)) started.push_back(*u->docID());
      }
      // Comparing the whole list also fails if a second upload was marked.
      EXPECT_EQ(started, std::vector<std::string>{chosenID});
      // Only the one started was read from the store.
      if (stored) EXPECT_EQ(uploadsRead, 1u);
    }
  }
}

// ---- pausing at start, at the end and everything at once

TEST_F(TransferControlTest, PauseUploadPreviewStopsPartUploadsAndPausesWaitingAndRunningUploads) {
  // Status before and after. The running and waiting states 0, 3, 10 and 11 become 2, while 1, -1
  // and 2 stay as they are.
  const std::pair<std::int64_t, std::int64_t> states[] = {{0, 2}, {3, 2}, {10, 2}, {11, 2}, {1, 1}, {-1, -1}, {2, 2}};
  std::vector<std::shared_ptr<DocUpload>> uploads;
  int n = 0;
  for (const auto& state : states) {
    uploads.push_back(upload("file:///s" + std::to_string(n), state.first, n));
    ++n;
  }
  auto preview = insert<DocPreview>();
  preview->setDocID("gns://preview");
  preview->setStatus(1);
  // Two live part requests, so the test can see that one cancel goes out for each.
  store_->setUploadRequestArr({ns::Value(std::make_shared<PartUpload>()), ns::Value(std::make_shared<PartUpload>())});
  store_->setIsUploadCancelled(false);

  PXDData::pauseUpload_Preview();

  for (std::size_t i = 0; i < uploads.size(); ++i) {
    SCOPED_TRACE(states[i].first);
    EXPECT_EQ(uploads[i]->status(), states[i].second);
    EXPECT_EQ(savedStatusOf(*uploads[i]->docID(), "DocUpload"), states[i].second);
  }
  // Despite the method's name, the preview is expected to keep its running state;
  // pauseDownload_Upload_Preview is the call that pauses it.
  EXPECT_EQ(preview->status(), 1);
  EXPECT_TRUE(store_->isUploadCancelled());
  EXPECT_TRUE(store_->uploadRequestArr().empty());
  auto cancels = screens_.callsOf("PXDUploadRequestTaskPartUploadPutCancel");
  ASSERT_EQ(cancels.size(), 2u);
  EXPECT_EQ(cancels[0].docID, "request");
  // The engine is told through its WhenKillApp action here, whereas pausing everything uses
  // PXDUploadPauseUpload.
  EXPECT_EQ(screens_.callsOf("PXDUploadPauseUploadWhenKillApp").size(), 1u);
}

TEST_F(TransferControlTest, PauseEverythingPausesDownloadsUploadsAndThePreview) {
  // States 0, 1, 3 and 4 become 2; 5, 6 and 7 are kept.
  const std::pair<std::int64_t, std::int64_t> downloads[] = {{0, 2}, {1, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}, {7, 7}};
  std::vector<std::shared_ptr<DocDownload>> records;
  int n = 0;
  for (const auto& state : downloads) records.push_back(download("gns://E/" + std::to_string(n++), state.first));
  auto uploading = upload("file:///e", statusValue(DocUploadStatus::Uploading), 1);
  auto preview = insert<DocPreview>();
  preview->setStatus(1);
  // The record in state 1, as the list would report it. The other unfinished ones must be paused
  // without being reported.
  screens_.runningDownload = records[1];

  PXDData::pauseDownload_Upload_Preview();

  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]->status(), downloads[i].second) << i;
  EXPECT_EQ(uploading->status(), statusValue(DocUploadStatus::Paused));
  EXPECT_EQ(preview->status(), kDocPreviewStatusPaused);
  EXPECT_EQ(screens_.callsOf("PXDUploadPauseUpload").size(), 1u);
  // A paused preview no longer counts as the current one.
  EXPECT_EQ(PXDData::getDocPreview(), nullptr);
  // The changes must already be saved, not left pending in the context.
  EXPECT_FALSE(context_->hasChanges());
}

TEST_F(TransferControlTest, PausePreviewWithoutPreviewChangesNothing) {
  // A preview in state 5 is not the current one, so pausing must pass it by. Once one in state 1
  // exists beside it, that one is found and paused.
  auto finished = insert<DocPreview>();
  finished->setStatus(5);
  PXDData::pausePreview();
  EXPECT_EQ(finished->status(), 5);
  auto running = insert<DocPreview>();
  running->setStatus(1);
  EXPECT_EQ(PXDData::getDocPreview(), running);
  PXDData::pausePreview();
  EXPECT_EQ(running->status(), kDocPreviewStatusPaused);
}

// ---- the transfer flag and the silent sound

class TransferFlagTest : public TransferControlTest {
 protected:
  void SetUp() override {
    TransferControlTest::SetUp();
    // The application package itself: it carries the silent sound.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  }
  void TearDown() override {
    ns::Bundle::setMainBundlePath("");
    TransferControlTest::TearDown();
  }
  // The tool is absent when the store holds no sound, and its player is absent when the package
  // has no sound file; both count as not playing.
  bool playing() const {
    auto tool = store_->bgmTool();
    return tool && tool->audioPlayer() && tool->audioPlayer()->isPlaying();
  }
};

TEST_F(TransferFlagTest, FlagArithmeticAndTheSoundItKeepsPlaying) {
  struct Step {
    std::int64_t d;
    std::uint64_t flag;
    bool playing;
  };
  // A positive step sets a bit and a negative one clears it, with no plain addition: 4 on top of 5
  // stays 5, and -2 on 1 stays 1. The sound goes on while some bit is left and stops at 0, as
  // after the first -1.
  const Step steps[] = {
      {1, 1, true},  {4, 5, true},   {4, 5, true},  {-4, 1, true}, {1, 1, true},
      {-2, 1, true}, {0, 1, true},   {2, 3, true},  {-2, 1, true}, {-1, 0, false},
      {-1, 0, false}, {2, 2, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.d);
    store_->changeTransferFlag(s.d);
    // The sound is started by the delegate when going to the background.
    if (store_->transferFlag() != 0 && !store_->bgmTool()) store_->playBGM();
    EXPECT_EQ(store_->transferFlag(), s.flag);
    EXPECT_EQ(playing(), s.playing);
  }
  // On Apple platforms this category lets sound continue in the background, and a loop count of -1
  // repeats it until it is stopped.
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryPlayback);
  EXPECT_EQ(store_->bgmTool()->audioPlayer()->numberOfLoops(), -1);
}

TEST_F(TransferFlagTest, SignedOutTheFlagIsForcedToZeroAndTheSoundStops) {
  store_->changeTransferFlag(4);
  store_->playBGM();
  ASSERT_TRUE(playing());
  // Held here so the player can still be asked after the store has let go of its tool.
  auto player = store_->bgmTool()->audioPlayer();
  // Once signed out, even a step that would set a bit leaves the flag at 0, and the sound ends
  // with it.
  store_->setSFlagIsLogin(false);
  store_->changeTransferFlag(4);
  EXPECT_EQ(store_->transferFlag(), 0u);
  EXPECT_EQ(store_->bgmTool(), nullptr);
  EXPECT_FALSE(player->isPlaying());
  store_->stopBGM();  // nothing held: nothing happens
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
}

TEST_F(TransferControlTest, WithoutTheSoundInThePackageNothingPlays) {
  corvane::test::TempDir emptyPackage;
  ns::Bundle::setMainBundlePath(emptyPackage.path());
  store_->changeTransferFlag(1);
  store_->playBGM();
  // The tool is still created but has no player, so code that uses the player has to check for
  // null.
  EXPECT_EQ(store_->bgmTool()->audioPlayer(), nullptr);
  store_->changeTransferFlag(-1);
  // Returning to flag 0 drops the tool even though nothing was playing.
  EXPECT_EQ(store_->bgmTool(), nullptr);
  ns::Bundle::setMainBundlePath("");
}

TEST_F(TransferControlTest, RestartUploadAsksTheUploadEngine) {
  store_->restartUpload();
  // Compares the whole list, so an extra action would fail the test as well.
  EXPECT_EQ(screens_.actions(), std::vector<std::string>{"PXDUploadRestartUploadWhenBecomeActive"});
}

TEST_F(TransferControlTest, AMissingRecordTravelsAsTheNullPlaceholder) {
  ModuleRouter::sharedInstance().PXDDownload_StartLoad(nullptr);
  ModuleRouter::sharedInstance().PXDUpload_StartUploadWithDocUpload(nullptr);
  for (const char* action : {"PXDDownloadStartLoad", "PXDUploadStartUploadWithDocUpload"}) {
    SCOPED_TRACE(action);
    auto calls = screens_.callsOf(action);
    ASSERT_EQ(calls.size(), 1u);
    // The key is expected to hold the null placeholder, which lets a handler see that no record
    // was passed.
    EXPECT_TRUE(calls[0].nullPlaceholder);
  }
}

// ---- the cellular-limit task list

TEST_F(TransferControlTest, CellularLimitTaskListKeepsIdsInOrderWithoutDuplicates) {
  // Reads the defaults entry directly, so the order and the contents are checked apart from the
  // store's own lookup.
  auto stored = [] { return ns::UserDefaults::standardUserDefaults()->objectForKey("noWifiLimit"); };
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("gns://a"));
  // The result says whether the ID was already in the list: false for the first two, true for the
  // repeat, which must not add a second entry.
  EXPECT_FALSE(PXDData::addNoWifiLimitTask("gns://a"));
  EXPECT_FALSE(PXDData::addNoWifiLimitTask("file:///b"));
  EXPECT_TRUE(PXDData::addNoWifiLimitTask("gns://a"));
  EXPECT_EQ(stored(), ns::Value(ns::Array{ns::Value("gns://a"), ns::Value("file:///b")}));
  EXPECT_TRUE(PXDData::isContainNoWifiLimitTask("file:///b"));

  // Deleting an ID that is not in the list leaves the others and their order alone.
  PXDData::delNoWifiLimitTask("gns://missing");
  EXPECT_EQ(stored(), ns::Value(ns::Array{ns::Value("gns://a"), ns::Value("file:///b")}));
  PXDData::delNoWifiLimitTask("gns://a");
  EXPECT_EQ(stored(), ns::Value(ns::Array{ns::Value("file:///b")}));

  // Another process reading the defaults file sees the list.
  ns::UserDefaults::resetStandardUserDefaults();
  EXPECT_TRUE(PXDData::isContainNoWifiLimitTask("file:///b"));

  PXDData::delAllNoWifiLimitTask();
  // The entry itself is removed, not replaced by an empty array.
  EXPECT_TRUE(stored().isNil());
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("file:///b"));
}

}  // namespace
