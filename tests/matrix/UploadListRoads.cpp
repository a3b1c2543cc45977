// The upload list's roads for the fault matrix, both generations: a paused
// upload of two parts on the list of the transfers tab, set going by a tap
// on its row's control as a person does; done once the row stands in the
// finished section and the server holds the file.
#include <atomic>
#include <filesystem>
#include <mutex>

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/views/openSwipeTableViewCell.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"
#include "tests/PXDController/TransferListHost.h"
#include "tests/matrix/Roads.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TreeRows.h"
#include "tests/support/UploadStoreReset.h"

namespace corvane::test {

namespace {

// 4198400 bytes in all. The source file on disk and the record's data size both take this value,
// so the two agree.
constexpr std::size_t kSize = 4194304 + 4096;
constexpr const char* kName = "list.bin";

// The names a section of a transfer list shows, as drawn.
std::vector<std::string> rowNames(const std::shared_ptr<ui::TableView>& table, std::int64_t section) {
  std::vector<std::string> names;
  // A missing table or a section not yet there yields an empty list, which outcome() reads as "not
  // listed". Rows whose cell is of another type are skipped, so the result can be shorter than the
  // row count.
  if (!table || section >= table->numberOfSections()) return names;
  for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r)
    if (auto cell = std::dynamic_pointer_cast<openSwipeTableViewCell>(table->cellForRowAtIndexPath({section, r})))
      names.push_back(cell->mainTextLabel()->text());
  return names;
}

// What a row says under its name.
std::string rowState(const std::shared_ptr<ui::TableView>& table, std::int64_t section, std::int64_t row) {
  // The bounds matter once the row has moved on: with 0 rows left in section 0, asking for row 0
  // returns an empty string instead of a cell lookup out of range.
  if (!table || section >= table->numberOfSections() || row >= table->numberOfRowsInSection(section)) return {};
  auto cell = std::dynamic_pointer_cast<openSwipeTableViewCell>(table->cellForRowAtIndexPath({section, row}));
  return cell && cell->subTextLable() ? cell->subTextLable()->text() : std::string();
}

// Title and message become separate entries, and a null or empty one is left out: a title "Full"
// with no message gives just "alert:Full".
std::vector<std::string> alertTexts() {
  std::vector<std::string> out;
  auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
  if (!alert) return out;
  if (alert->title() && !alert->title()->empty()) out.push_back("alert:" + *alert->title());
  if (alert->message() && !alert->message()->empty()) out.push_back("alert:" + *alert->message());
  return out;
}

// Requests the services had so far.
std::size_t askedOf(const std::vector<MatrixService>& services) {
  // Only compared with an earlier sum: 3 + 2 + 0 before the tap and 3 + 2 + 1 after it shows that
  // the upload reached a service.
  std::size_t n = 0;
  for (const auto& s : services) n += s.server->requestCount();
  return n;
}

// Failing and waiting for the network count as ends too, so a road under a fault stops there
// instead of waiting for a finish. Paused is also the state the road starts in, so this test alone
// can't tell an upload that stopped from one that never went; settled() adds left_ for that.
bool atRest(std::int64_t s) {
  return s == statusValue(DocUploadStatus::Finished) || s == statusValue(DocUploadStatus::Paused) ||
         s == statusValue(DocUploadStatus::Failed) || s == statusValue(DocUploadStatus::WaitingForNetwork);
}

// The new upload list's suites' world: the store signed in as alice on a
// local Corvane with its upload calls, the program's transfer and upload
// targets, and the list shown as the selected transfers tab of a phone.
class NewUploadListWorld : public viewtest::ScreenTest {
 public:
  NewUploadListWorld() {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    transferlisttest::useDevice(false);
    store_ = PXDData::sharedInstance();
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    corvane_.addPermissionAndMessageResources();
    // The presenter captures this world, while the store is a shared instance that outlives it,
    // which is why the destructor must set the presenter back to null. The lock guards the list
    // against a notice arriving while notices() copies it.
    pointStoreAtServerSignedInAsAlice(corvane_, *store_, [this](const std::string& text, const std::string&) {
      std::lock_guard lock(mu_);
      notices_.push_back(text);
    });
    store_->setSFlagIsLogin(true);
    // The upload goes into the first library of alice; at(0) throws if she has none, so the world
    // fails at once.
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    Target_PXDTransfer::registerWithRouter();
    Target_PXDUpload::registerWithRouter();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    context_ = store_->coreDataOperator()->managedObjectContext();
    // The context belongs to the shared store, so records of an earlier world could still be in
    // it. They must go before the list is drawn, since start() taps whichever row comes first.
    clearRecords();
    resetUploadStoreState(*store_);
    PXDUploadRequest::init()->backgroundSession();
    list_ = PXDUploadViewController::init();
    PXDTransferViewController::sharedManager()->setUploadController(list_);
    host_ = transferlisttest::hostInTransfersTab(list_, *store_);
    showWindow(host_.tabs);
  }
  ~NewUploadListWorld() override {
    // Queued upload work has to run out first, because it may still use the records and the store
    // that the next steps clear. It also needs the transfer controller, which is destroyed further
    // down.
    drainQueue();
    clearRecords();
    resetUploadStoreState(*store_);
    store_->setTabBarController(nullptr);
    store_->setNoticePresenter(nullptr);
    PXDTransferViewController::destorySingleton();
    for (const char* target : {"Target_PXDTransfer", "Target_PXDUpload"})
      kit::Router::sharedInstance().unregisterTargetClass(target);
    kit::Reachability::useMachineNetwork();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  void TestBody() override {}
  void drainQueue() {
    // A marker block is put behind the work already queued, and the main loop keeps running until
    // it has run; blocking here would hold up anything the queue hands to the main thread. The
    // flag is shared so that it lives as long as either side needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    PXDTransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    // Delivers what the queue's last blocks posted to the main loop.
    ns::RunLoop::main().drain();
  }
  void clearRecords() {
    for (const auto& r : context_->executeFetchRequest_error(DocUpload::fetchRequest())) context_->deleteObject(r);
    context_->save();
  }
  std::vector<std::string> notices() {
    // Drained before the lock is taken: a notice delivered by the drain locks the same
    // non-recursive mutex, so draining under the lock would deadlock.
    ns::RunLoop::main().drain();
    std::lock_guard lock(mu_);
    return notices_;
  }

  TempDir home_;
  TestCorvane corvane_;
  std::string folder_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<PXDUploadViewController> list_;
  transferlisttest::TransfersTab host_;
  std::mutex mu_;
  std::vector<std::string> notices_;
};

// The road on either generation's list: the world holds the list, the
// record and the services.
class UploadListRoad : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    TestCorvane& c = corvane();
    return {{"korp", &c.korp()}, {"vlsp", &c.vlsp()}, {"storage", &c.storage()}};
  }
  // Taps the control of the first row in section 0. With no such cell tapped_ stays false, and
  // settled() then ends the road at once.
  void start() override {
    auto cell = std::dynamic_pointer_cast<openSwipeTableViewCell>(table()->cellForRowAtIndexPath({0, 0}));
    if (!cell) return;
    // Counted before the tap, so that requests the tap itself sets off are seen as new.
    askedBefore_ = askedOf(services());
    try {
      ui::Automation::tap(cell->progressView());
      tapped_ = true;
    } catch (const std::exception& covered) {
      // A tap that throws is not fatal: its reason is kept and shows up in the outcome's state
      // after "not tapped".
      blocked_ = covered.what();
    }
  }
  bool settled() override {
    ui::Automation::finishAnimations();
    const std::int64_t s = status();
    // The upload may go and stop again between two looks: what it asked
    // tells that it went.
    if (s != statusValue(DocUploadStatus::Paused) || askedOf(services()) > askedBefore_) left_ = true;
    // left_ stays true once set. With 7 requests before the tap, a look that finds the record
    // Paused but 9 requests made sets left_, and the road is at rest; with still 7 it goes on
    // waiting.
    return !tapped_ || (left_ && atRest(s));
  }
  RoadOutcome outcome() override {
    // Queue first, then the screen, so that the record and the rows read below reflect work that
    // was still under way.
    drain();
    ui::Automation::settle();
    RoadOutcome out;
    const std::vector<std::string> finished = rowNames(table(), 1);
    const bool listedFinished = std::find(finished.begin(), finished.end(), kName) != finished.end();
    const std::int64_t s = status();
    // Both must agree: a record marked finished whose row has not reached section 1 is not counted
    // as told.
    out.toldDone = s == statusValue(DocUploadStatus::Finished) && listedFinished;
    const std::string id = docid();
    // The record has no document id until it has been given one, and an empty id is not looked up
    // on the server.
    const auto upload = id.empty() ? std::nullopt : corvane().uploadOf(id);
    // Judged from the server alone, apart from toldDone, so a file that arrived whole while the
    // list shows a failure gives identical true and toldDone false.
    out.identical = upload && upload->phase == TestCorvane::UploadPhase::Ended &&
                    corvane().matchesUploadedContent(id, path_);
    out.texts = told();
    for (const auto& t : alertTexts()) out.texts.push_back(t);
    out.state = uploadState(s) + (listedFinished ? ", listed finished" : "") + ", row says \"" +
                rowState(table(), 0, 0) + "\"" + (tapped_ ? "" : ", not tapped " + blocked_);
    return out;
  }

 protected:
  // The paused record of the source file at `path`, in `folder`, and the
  // list drawn as it appears.
  void addPausedUpload(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::string& folder,
                       std::string path) {
    // Kept for outcome(), which compares the server's content with this file, so the file must
    // stay in place until then.
    path_ = std::move(path);
    record_ = insertRow<DocUpload>(context);
    record_->setDocName(kName);
    record_->setParentDocID(folder);
    record_->setFileUrl(ns::URL::fileURLWithPath(path_).absoluteString());
    record_->setDataSize(static_cast<std::int64_t>(kSize));
    // Nothing sent yet: the size and the progress are both zero, so the record describes an upload
    // paused before its first byte.
    record_->setUploadedSize(0);
    record_->setProgress(0);
    record_->setStatus(statusValue(DocUploadStatus::Paused));
    record_->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1760000000));
    context->save();
  }
  // The derived classes answer these from their own world. That world is their member and is not
  // built while this base is constructed, so addPausedUpload is called from their constructors and
  // not from here.
  virtual TestCorvane& corvane() = 0;
  virtual std::shared_ptr<ui::TableView> table() = 0;
  virtual std::int64_t status() = 0;
  virtual std::string docid() = 0;
  virtual void drain() = 0;
  // What the person was told.
  virtual std::vector<std::string> told() = 0;

  std::string path_;
  std::shared_ptr<DocUpload> record_;

 private:
  bool tapped_ = false, left_ = false;
  std::size_t askedBefore_ = 0;
  std::string blocked_;
};

class NewUploadList : public UploadListRoad {
 public:
  NewUploadList() {
    addPausedUpload(w_.context_, w_.folder_, writePattern(w_.home_.file("files/" + std::string(kName)), kSize, 2246822519u));
    // The record went straight into the context after the list was shown, so the list is made to
    // reload before start() looks for the row.
    w_.list_->setIsForceRefresh(true);
    w_.list_->refreshDataView();
    ui::Automation::settle();
  }
  ~NewUploadList() override {
    // The body runs before w_ is destroyed, so the task is cancelled while the store and the
    // server still exist.
    if (auto task = w_.store_->checkUploadTask()) task->cancel();
  }

 private:
  TestCorvane& corvane() override { return w_.corvane_; }
  std::shared_ptr<ui::TableView> table() override { return w_.list_->tableView(); }
  // A record with no status reads as -100 instead of throwing.
  std::int64_t status() override { return record_->status().value_or(-100); }
  std::string docid() override { return record_->docID().value_or(""); }
  void drain() override { w_.drainQueue(); }
  std::vector<std::string> told() override { return w_.notices(); }

  NewUploadListWorld w_;
};

// The old upload list's suites' world, set up as a test of theirs sets it
// up.
class OldUploadListWorld : public olduploadlisttest::OldUploadListFixture {
 public:
  // The fixture is used here as a plain object, so its set-up and tear-down are tied to
  // construction and destruction.
  OldUploadListWorld() { SetUp(); }
  ~OldUploadListWorld() override { TearDown(); }
  void TestBody() override {}
  using OldUploadListFixture::context_;
  using OldUploadListFixture::corvane;
  using OldUploadListFixture::drainUploadQueue;
  using OldUploadListFixture::folder_;
  using OldUploadListFixture::home_;
  using OldUploadListFixture::list_;
  using OldUploadListFixture::notices;
  using OldUploadListFixture::performer;
  using OldUploadListFixture::refreshForced;
  using OldUploadListFixture::statusOf;
  using OldUploadListFixture::store;
};


class OldUploadList : public UploadListRoad {
 public:
  OldUploadList() {
    addPausedUpload(w_.context_, w_.folder_, writePattern(w_.home_.file("Documents/" + std::string(kName)), kSize, 3266489917u));
    w_.refreshForced();
  }
  ~OldUploadList() override {
    if (auto task = w_.store().checkUploadTask()) task->cancel();
  }

 private:
  TestCorvane& corvane() override { return w_.corvane(); }
  std::shared_ptr<ui::TableView> table() override { return w_.list_->tableView(); }
  std::int64_t status() override { return w_.statusOf(record_); }
  std::string docid() override {
    std::string id;
    // Read through the context's own block, as Core Data asks for its objects; the call waits, so
    // writing to the local by reference is sound.
    w_.context_->performBlockAndWait([&] { id = record_->docID().value_or(""); });
    return id;
  }
  void drain() override { w_.drainUploadQueue(); }
  std::vector<std::string> told() override {
    std::vector<std::string> texts = w_.notices();
    // The performer records other calls as well; only those that begin with "notice:" or "alert:"
    // were shown to the person. A match at position 0 is required, so "x notice:" would be left
    // out.
    for (const auto& call : w_.performer().recorded())
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) texts.push_back(call);
    return texts;
  }

  OldUploadListWorld w_;
};

}  // namespace

// Each entry holds a factory, so listing the roads builds nothing; a world is set up when its
// factory is called, and anew for each call.
std::vector<RoadKind> uploadListRoads() {
  return {
      {"new-upload-list", [] { return std::make_unique<NewUploadList>(); }},
      {"old-upload-list", [] { return std::make_unique<OldUploadList>(); }},
  };
}

}  // namespace corvane::test
