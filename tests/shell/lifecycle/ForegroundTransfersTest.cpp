// The transfers around a trip to the background: the upload in flight keeps
// its progress on the way out, and 1.5 s after the return the album check
// runs and the download the background interrupted is handed on with its
// resume state once the server answers the probe. The download list and the
// backup are router targets here that record what they are told.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/kits/router/Router.h"
#include "tests/shell/lifecycle/LifecycleFixture.h"

namespace {

// The meeting point of a test and its router targets: the test puts in the records the targets
// should report, and the targets write down what they are told. Calls can arrive from another
// queue, hence the lock.
struct Recorded {
  // Guards calls and both records. The queue below is set once at construction and never replaced,
  // so it is read without the lock.
  std::mutex m;
  std::vector<std::string> calls;  // "action" or "action docID/type"
  // The download reported as running; null means that none is.
  std::shared_ptr<cd::ManagedObject> runningDownload;
  std::shared_ptr<cd::ManagedObject> currentUpload;
  std::shared_ptr<ns::DispatchQueue> loadQueue = ns::DispatchQueue::serial("loading.queue");

  void add(std::string call) {
    std::lock_guard lock(m);
    calls.push_back(std::move(call));
  }
  std::size_t count(const std::string& call) {
    std::lock_guard lock(m);
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
};
// The router creates the targets through factories without arguments, so they cannot be given the
// fixture and find the recorder through this pointer. It is valid between SetUp and TearDown.
Recorded* recorded = nullptr;

class TransferTarget : public kit::RouterTarget {
 public:
  TransferTarget() {
    addAction("Action_PXDDownloadIsFileDownloading", [](const ns::Value&) {
      std::lock_guard lock(recorded->m);
      return routerRecordValue(recorded->runningDownload);
    });
    addAction("Action_PXDDownloadGetLoadQueue",
              [](const ns::Value&) { return ns::Value(std::make_shared<RouterQueue>(recorded->loadQueue)); });
    // Both actions share one body. The lambda copies the pointer a, which names a string literal,
    // so it stays good after the loop and the constructor have ended.
    for (const char* a : {"PXDDownloadRefreshDataView", "PXDDownloadStartDownload"})
      addAction(std::string("Action_") + a, [a](const ns::Value&) {
        recorded->add(a);
        return ns::Value();
      });
    // The document's ID is recorded with the call, to show that the interrupted download is the
    // one handed on; "-" stands for a call without a record.
    addAction("Action_PXDDownloadStartLoad", [](const ns::Value& p) {
      auto r = routerRecordOf(p["docDownload"]);
      recorded->add("PXDDownloadStartLoad " + (r ? r->valueForKey("docID").stringValue() : std::string("-")));
      return ns::Value();
    });
  }
};

class UploadTarget : public kit::RouterTarget {
 public:
  UploadTarget() {
    addAction("Action_PXDUploadGetIsUploading", [](const ns::Value&) {
      std::lock_guard lock(recorded->m);
      return routerRecordValue(recorded->currentUpload);
    });
  }
};

class AutoSaveTarget : public kit::RouterTarget {
 public:
  AutoSaveTarget() {
    // The type is part of the recorded text, so a check of another kind than "isAll" is not
    // counted as the one expected after the return.
    addAction("Action_PXDAutoSaveCheckAlbumForStartBackupType", [](const ns::Value& p) {
      recorded->add("PXDAutoSaveCheckAlbumForStartBackupType " + p["type"].stringValue());
      return ns::Value();
    });
  }
};

class ForegroundTransfersTest : public LifecycleFixture {
 protected:
  void SetUp() override {
    LifecycleFixture::SetUp();
    // Set before the targets are registered, because their actions use the pointer without
    // checking it.
    recorded = &recorded_;
    auto& router = kit::Router::sharedInstance();
    router.registerTargetClass("Target_PXDTransfer", [] { return std::make_shared<TransferTarget>(); });
    router.registerTargetClass("Target_PXDUpload", [] { return std::make_shared<UploadTarget>(); });
    router.registerTargetClass("Target_PXDAutoSave", [] { return std::make_shared<AutoSaveTarget>(); });
  }
  void TearDown() override {
    // Pending work is let run out first, while the targets are registered and the recorder is
    // there; a late call after the pointer is cleared would go through null.
    settle();
    auto& router = kit::Router::sharedInstance();
    for (const char* t : {"Target_PXDTransfer", "Target_PXDUpload", "Target_PXDAutoSave"}) router.unregisterTargetClass(t);
    recorded = nullptr;
    LifecycleFixture::TearDown();
  }

  // Creates a record of the entity named by T in the store's main context. The result is null if
  // the object created is not a T.
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        T::kEntityName, store()->coreDataOperator()->managedObjectContext()));
  }

  // The record holds a relative cache path, and its absolute form may be a file URL or a plain
  // path. Both are brought to a plain path, which is what the file functions here take.
  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 1);
    EXPECT_TRUE(url);
    auto parsed = ns::URL::URLWithString(url.value_or(""));
    return parsed && parsed->isFileURL() ? parsed->path() : url.value_or("");
  }

  Recorded recorded_;
};

// On resigning active, the progress held in the store is written to the upload record, provided
// the record is uploading and names the same document as the store's current upload.
TEST_F(ForegroundTransfersTest, TheUploadInFlightKeepsItsProgressOnTheWayOut) {
  struct Case {
    const char* what;
    std::int64_t status;
    bool sameDocument;
    // Where true, 0.1 and 10 bytes become 0.75 and 7500; otherwise the record keeps its old
    // figures.
    bool kept;
  };
  const Case cases[] = {
      {"uploading, the store's current upload", 3, true, true},
      {"waiting, not uploading", 0, true, false},
      {"another document", 3, false, false},
  };
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto upload = insert<DocUpload>();
    upload->setDocID("gns://A/U");
    upload->setStatus(c.status);
    upload->setProgress(0.1);
    upload->setUploadedSize(10);
    // A second record even when the documents agree, so the match has to go by docID and not by
    // object identity.
    auto current = insert<DocUpload>();
    current->setDocID(c.sameDocument ? "gns://A/U" : "gns://A/V");
    {
      // The block ends the lock before the application is moved on: the upload target takes the
      // same mutex, which is not recursive, and would wait forever.
      std::lock_guard lock(recorded_.m);
      recorded_.currentUpload = upload;
    }
    store()->setCurrentDocUpload(current);
    // 0.75 is exact as a float as well as a double, so the stored value can be compared without
    // loss.
    store()->setUploadProgress(0.75f);
    store()->setUploadedLength(7500);

    app().resignActive();
    settle();
    EXPECT_DOUBLE_EQ(upload->progress().value_or(-1), c.kept ? 0.75 : 0.1);
    EXPECT_EQ(upload->uploadedSize().value_or(-1), c.kept ? 7500 : 10);
    EXPECT_FALSE(store()->coreDataOperator()->managedObjectContext()->hasChanges()) << "saved";
    // Back to active, so that the next row's resignActive is again a real change of state.
    app().becomeActive();
  }
}

struct ResumeCase {
  const char* what;
  int probeStatus;  // what the server answers the probe
  bool resumed;
};

// GoogleTest finds this by its name and argument type and prints the case's text in place of the
// bytes of the struct.
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.what; }

class InterruptedDownload : public ForegroundTransfersTest, public testing::WithParamInterface<ResumeCase> {};

// The server stops at 5000 of 200000 bytes, so the download is still in flight when the
// application leaves. If the probe after the return is answered, the task is turned into resume
// data and handed on; if it fails, the task stays as it is.
TEST_P(InterruptedDownload, GoesOnWithItsResumeStateOnceTheServerAnswers) {
  const ResumeCase& c = GetParam();
  const std::string content(200000, 'x');
  server_.vlsp().putFile("/files/big.bin", content);
  auto held = server_.vlsp().hold("/files/big.bin", "", 5000);
  if (c.probeStatus != 200) server_.korp().failWith("/ping", "", c.probeStatus);

  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // The launch's own work (its foreground step, the tab bar's album check
  // and download start) is over before the download starts; only what the
  // return asks is counted.
  for (int i = 0; i < 2; ++i) {
    ns::Clock::advance(2);
    ns::RunLoop::main().drain();
  }
  auto record = insert<DocDownload>();
  record->setDocID("gns://A/B");
  record->setDocName("big.bin");
  record->setRev("r1");
  record->setStatus(1);
  record->setDataSize(static_cast<std::int64_t>(content.size()));
  record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType("big.bin", "gns://A/B", "downloadCache"));
  store()->coreDataOperator()->managedObjectContext()->save();
  const std::string cacheFile = cacheFileOf(record);
  // An older finished copy lies at the cache path, so that resume bytes written to the wrong place
  // would show as changed text.
  ASSERT_TRUE(ns::File::writeAtomically(cacheFile, std::string_view("the user's earlier copy")));
  {
    std::lock_guard lock(recorded_.m);
    recorded_.runningDownload = record;
  }
  auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(
      ns::URLRequest(server_.vlsp().urlForPath("/files/big.bin")));
  task->resume();
  // The transfer is real and not driven by the test clock, so the loop runs until the first 5000
  // bytes have arrived.
  ns::RunLoop::main().runUntil([&] { return task->countOfBytesReceived() >= 5000; });
  store()->setDocDownload_downloading(record);
  store()->setDownloadingTask(task);
  // 5000 of 200000 bytes is 0.025; the same two figures must turn up in the record later.
  store()->setProgress(0.025f);
  store()->setTotalLenDownloaded(5000);

  {
    std::lock_guard lock(recorded_.m);
    // Cleared after the setup and right before the trip, so the counts of exactly one below
    // concern the return alone.
    recorded_.calls.clear();
  }
  app().enterBackground();
  ns::RunLoop::main().drain();
  ns::Clock::advance(20);
  app().enterForeground();
  ns::RunLoop::main().drain();
  // 1.4 s is still too early and 0.1 s more reaches 1.5 s exactly, which pins the delay from both
  // sides.
  ns::Clock::advance(1.4);
  EXPECT_EQ(recorded_.count("PXDAutoSaveCheckAlbumForStartBackupType isAll"), 0u) << "not before 1.5 s";
  ns::Clock::advance(0.1);
  EXPECT_EQ(recorded_.count("PXDAutoSaveCheckAlbumForStartBackupType isAll"), 1u);

  // The probe's completion runs on its session's queue; the list starts
  // 0.2 s after it.
  ASSERT_TRUE(pollUntil([&] { return recorded_.count("PXDDownloadStartDownload") == 1; }));
  if (c.resumed) {
    // Handing on the resume state also takes place off this thread, so these two calls may come
    // later than the start of the list and are waited for separately.
    ASSERT_TRUE(pollUntil([&] {
      return recorded_.count("PXDDownloadStartLoad gns://A/B") == 1 && recorded_.count("PXDDownloadRefreshDataView") == 1;
    }));
  }
  ns::RunLoop::main().drain();
  EXPECT_EQ(recorded_.count("PXDDownloadStartDownload"), 1u) << "the list is started either way";
  EXPECT_EQ(ns::File::readText(cacheFile), "the user's earlier copy") << "resume bytes never go into the copy";
  // The identity under which the resume file is read: document, revision and server host. It has
  // to agree with the record set up above.
  const ResumeFileHeader header{"gns://A/B", "r1", "127.0.0.1"};
  if (c.resumed) {
    EXPECT_EQ(recorded_.count("PXDDownloadStartLoad gns://A/B"), 1u);
    EXPECT_EQ(recorded_.count("PXDDownloadRefreshDataView"), 1u);
    auto state = ResumeFile::read(cacheFile, header);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->empty());
    EXPECT_EQ(record->status(), 1);
    // Compared as floats, since 0.025 has no exact binary form and the value began as a float in
    // the store.
    EXPECT_FLOAT_EQ(static_cast<float>(record->progress().value_or(-1)), 0.025f);
    EXPECT_EQ(record->downloadedSize(), 5000);
  } else {
    EXPECT_EQ(recorded_.count("PXDDownloadStartLoad gns://A/B"), 0u);
    EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateRunning) << "the task is left alone";
    // Resume data lives in a file of its own beside the cached copy, and a failed probe must not
    // leave one.
    EXPECT_FALSE(std::filesystem::exists(ResumeFile::pathForCacheFile(cacheFile)));
    // The task is still running here and would otherwise go on into the next test; in the other
    // case the delegate has already ended it.
    task->cancel();
  }
  held.release();
}

INSTANTIATE_TEST_SUITE_P(Probe, InterruptedDownload,
                         testing::Values(ResumeCase{"the server answers", 200, true},
                                         ResumeCase{"the server fails", 500, false}),
                         [](const auto& info) { return std::string(info.param.resumed ? "Answered" : "Failed"); });

}  // namespace
