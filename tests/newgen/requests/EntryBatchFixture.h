// Batches of entry changes against the local Corvane, as the browser runs
// them: a trace performer that writes down, from any thread and in order,
// what the checks show (alerts with their buttons, notices, sign-outs) and
// taps the alerts' buttons as the test's user does; stand-ins of the
// browser's move, copy and multi-delete (the recording delegates) that send
// one entry after another as the browser does and play the same-name dialog
// by the test's answers. Batch values are the store's own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/browser/KMEntryBatchDelegates.h"
#include "newgen/requests/entry/PXDCopyToRequest.h"
#include "newgen/requests/entry/PXDDeleteRequest.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Dispatch.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/TempDir.h"

namespace entrybatch {

using Lines = std::vector<std::string>;

// Work of the batch stand-ins under way: a step running, or a run waited
// for; settle() waits until none is.
inline std::atomic<int> busyBatchWork{0};
struct BatchWork {
  BatchWork() { ++busyBatchWork; }
  ~BatchWork() { --busyBatchWork; }
  BatchWork(const BatchWork&) = delete;
  BatchWork& operator=(const BatchWork&) = delete;
};

// The "errmsg" the tests' refusals carry.
inline const std::string kServerWords = "服务器的原话";

inline std::string noticeLine(const std::string& text) { return "notice:" + text + "|哭脸"; }
// An alert "提示" with the one button "好".
inline std::string stopLine(const std::string& message) { return "alert:提示|" + message + "|好"; }
// An alert the user may silence for the rest of the batch.
inline std::string skippableLine(const std::string& message) {
  return "alert:提示|" + message + "|我知道了|不再提示";
}

// Lines: "alert:<title>|<message>|<cancel>[|<other>]" (" [old alert]" for the
// old generation's alert view, " +<s>s" when it shows late), "notice:<text>|
// <image>" (" +<s>s"), the sign-outs as RecordingPerformer writes them, and
// whatever the delegates add.
class TracePerformer : public ErrorDecisionPerformer {
 public:
  // Sign-outs also run the store's real roads.
  bool realSignOuts = false;

  void line(std::string text) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(text));
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Forgets the lines, the taps not yet made and the alerts left up.
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    taps_.clear();
    open_.clear();
  }
  // Each alert from now on takes the next of these button indexes, tapped
  // from the main queue; without one it stays up.
  void tapInTurn(std::vector<std::size_t> taps) {
    std::lock_guard lock(mutex_);
    taps_.insert(taps_.end(), taps.begin(), taps.end());
  }
  // Taps the alert left up longest (from the main queue).
  void tapOpenAlert(std::size_t index) {
    AlertBlock block;
    {
      std::lock_guard lock(mutex_);
      if (open_.empty()) return;
      block = std::move(open_.front());
      open_.pop_front();
    }
    ns::DispatchQueue::main()->async([block, index] { block(index); });
  }

  bool sFlagIsLogin() override { return PXDData::sharedInstance()->sFlagIsLogin(); }
  void setSIsAvailableNetwork(bool available) override {
    PXDData::sharedInstance()->setSIsAvailableNetwork(available);
  }
  void handleWithIPDisabled() override { signOut("IPDisabled", SignOutKind::IPDisabled); }
  void handleWithLogoutWithoutClearCache() override {
    signOut("LogoutWithoutClearCache", SignOutKind::LogoutWithoutClearCache);
  }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override {
    signOut("InvalidDevice(" + kind.value_or("nil") + ")",
            kind == "erase" ? SignOutKind::InvalidDeviceErase : SignOutKind::InvalidDevice);
  }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    std::string text = "alert:" + alert.title + "|" + alert.message + "|" + alert.cancelButtonTitle;
    if (alert.otherButtonTitle) text += "|" + *alert.otherButtonTitle;
    if (alert.view == AlertView::SingleAlertView) text += " [old alert]";
    if (alert.delay > 0) text += " +" + seconds(alert.delay);
    std::optional<std::size_t> tap;
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(text);
      if (!taps_.empty()) {
        tap = taps_.front();
        taps_.pop_front();
      } else {
        open_.push_back(block);
      }
    }
    if (tap) ns::DispatchQueue::main()->async([block, index = *tap] { block(index); });
  }
  void showNotice(const ErrorNotice& notice) override {
    line("notice:" + notice.text + "|" + notice.imageName + (notice.delay > 0 ? " +" + seconds(notice.delay) : ""));
  }
  void presentChangePassword() override { line("changePassword"); }
  std::optional<std::int64_t> batchValue(std::string_view name) override {
    return PXDDataErrorPerformer::sharedPerformer()->batchValue(name);
  }
  void setBatchValue(std::string_view name, std::int64_t value) override {
    PXDDataErrorPerformer::sharedPerformer()->setBatchValue(name, value);
  }

 private:
  static std::string seconds(double s) {
    std::string text = std::to_string(s);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    return text + "s";
  }
  void signOut(std::string text, SignOutKind kind) {
    line(std::move(text));
    if (!realSignOuts) return;
    auto store = PXDDataErrorPerformer::sharedPerformer();
    switch (kind) {
      case SignOutKind::IPDisabled: store->handleWithIPDisabled(); break;
      case SignOutKind::LogoutWithoutClearCache: store->handleWithLogoutWithoutClearCache(); break;
      case SignOutKind::InvalidDevice: store->invalidDeviceAndLogout(std::nullopt); break;
      case SignOutKind::InvalidDeviceErase: store->invalidDeviceAndLogout(std::string("erase")); break;
    }
  }

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::deque<std::size_t> taps_;
  std::deque<AlertBlock> open_;
};

// Every delegate step as a line: "moves", "copys", "deleteItemOneByOne",
// "dialog", "resend:<ondup>" (both protocols' re-sends), "end".
class StepRecorder : public PXDMoveRequestDelegate, public KMCopyRequestDelegate, public KMDeleteRequestDelegate {
 public:
  explicit StepRecorder(std::shared_ptr<TracePerformer> trace) : trace_(std::move(trace)) {}
  void moves() override { trace_->line("moves"); }
  void copys() override { trace_->line("copys"); }
  void deleteItemOneByOne() override {
    trace_->line(ns::isMainThread() ? "deleteItemOneByOne" : "deleteItemOneByOne off the main queue");
  }
  void showHaveSameNameAlertView() override { trace_->line("dialog"); }
  void secondRequest(const std::string& ondup) override { trace_->line("resend:" + ondup); }
  void secondCopyRequest(const std::string& ondup) override { trace_->line("resend:" + ondup); }
  void dismissHudAfterMoveOrCopy() override { trace_->line("end"); }

 private:
  std::shared_ptr<TracePerformer> trace_;
};

enum class PlacementKind { Move, Copy };
struct PlacementEntry {
  std::string docid;
  std::string name;
  bool folder = false;
  // The folder the entry lies in (a copy into it keeps both unasked).
  std::string parent = {};
};
// The same-name dialog's answer: 1 keep both, 2 replace or merge, 3 skip;
// with the apply-to-all tick.
struct PlacementDialogAnswer {
  int choice;
  bool tick = false;
};

// The browser's move or copy of a selection, one entry at a time, as the
// folder screen runs it: each entry waits on a worker for its run; a success
// goes on with the next entry, a failure goes to the request's check; a
// re-send clears doingReplaceOrMerge when it has been handled. Its lines:
// "send <name> ondup=<ondup>", "dialog" (then the dialog's answer plays from
// the main queue), "end".
//
// Generation: the store (Store), its error performer (Performer), the move
// and copy requests and their base (MoveRequest, CopyRequest,
// PlacementRequest), and whether a copy into the folder the entry lies in
// keeps both unasked (copyIntoItsFolderKeepsBoth).
template <class Generation>
class PlacementBatchOf : public KMMoveRequestDelegate,
                         public KMCopyRequestDelegate,
                         public std::enable_shared_from_this<PlacementBatchOf<Generation>> {
  using Store = typename Generation::Store;

 public:
  using Kind = PlacementKind;
  using Entry = PlacementEntry;
  using DialogAnswer = PlacementDialogAnswer;

  PlacementBatchOf(Kind kind, std::shared_ptr<TracePerformer> trace, std::string destination,
                   std::string destinationName, std::vector<Entry> entries)
      : kind_(kind),
        trace_(std::move(trace)),
        destination_(std::move(destination)),
        destinationName_(std::move(destinationName)),
        entries_(entries.begin(), entries.end()) {}

  void answerDialogs(std::vector<DialogAnswer> answers) {
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }

  // As the destination chooser's start: the batch's flags off, the
  // destination kept, then the first entry from a worker.
  void start() {
    auto store = Store::sharedInstance();
    resetBatchFlags();
    store->setParentDocID(destination_);
    store->setDestFolderName(destinationName_);
    auto self = this->shared_from_this();
    ns::DispatchQueue::global()->async([self] { self->next(); });
  }
  // Every don't-show-again flag, both apply-to-all ticks and both appear
  // flags of the store off (the remembered choices stay).
  static void resetBatchFlags() {
    for (const char* flag :
         {"notWarnFileNotExist", "notWarnFolderNotExist", "notWarnNoRightMove", "notWarnFolderNoRightMove",
          "notWarnNoSpace", "notWarnNoSpaceWhenReplace", "notWarnNoSpaceWhenMerge", "notWarnIsLocked",
          "noEnoughSecurityForFile", "noEnoughSecurityForFolder", "notWarnSameNameNoChangeAuthorization",
          "notWarnSameNameNoChangeAuthorizationForFolder", "notWarnDifferentTypeSameNameAuthorization",
          "notWarnFolderWithDifferentTypeSameNameAuthorization", "notWarnDestinationFileLocked",
          "notWarnSourceFileLocked", "isSelectRemember", "isSelectRememberForFolder",
          "appearSameFileNoChangeException", "appearDifferentTypeSameNameException"})
      Generation::Performer::sharedPerformer()->setBatchValue(flag, 0);
  }
  bool ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
  }

  void moves() override { next(); }
  void copys() override { next(); }
  void secondRequest(const std::string& ondup) override { resend(ondup); }
  void secondCopyRequest(const std::string& ondup) override { resend(ondup); }
  void showHaveSameNameAlertView() override {
    trace_->line("dialog");
    auto self = this->shared_from_this();
    ns::DispatchQueue::main()->async([self] { self->playDialog(); });
  }
  void dismissHudAfterMoveOrCopy() override {
    trace_->line("end");
    std::lock_guard lock(mutex_);
    ended_ = true;
  }

 private:
  void next() {
    BatchWork working;
    auto store = Store::sharedInstance();
    std::optional<Entry> entry;
    {
      std::lock_guard lock(mutex_);
      if (!entries_.empty() && !store->isIPDisabled()) {
        entry = entries_.front();
        entries_.pop_front();
      }
    }
    if (!entry) return dismissHudAfterMoveOrCopy();
    store->setParentDocName(entry->name);
    store->setMoveDocID(entry->docid);
    store->setIsNotFileType(entry->folder);
    if (Generation::copyIntoItsFolderKeepsBoth && kind_ == Kind::Copy && entry->parent == destination_) {
      store->setIsSelectRemember(true);
      store->setIsSelectRememberForFolder(true);
      store->setChooseAlertStatus(1);
      store->setChooseAlertStatusForFolder(1);
    }
    {
      std::lock_guard lock(mutex_);
      current_ = *entry;
    }
    if (send(*entry, "1", entry->name, kind_ == Kind::Move ? "mutiMoves" : "mutiCopys")) goOn();
  }

  void resend(const std::string& ondup) {
    BatchWork working;
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      entry = current_;
    }
    const bool moved = send(entry, ondup, Store::sharedInstance()->parentDocName().value_or(""),
                            kind_ == Kind::Move ? "singleMutiMoves" : "singleMutiCopys");
    // Cleared once the re-send has been handled, before the batch goes on.
    Store::sharedInstance()->setDoingReplaceOrMerge(false);
    if (moved) goOn();
  }

  void goOn() {
    auto self = this->shared_from_this();
    ns::DispatchQueue::global()->async([self] { self->next(); });
  }

  // One run, waited for on this worker; a failed answer goes to the check.
  // Whether the entry was moved or copied.
  bool send(const Entry& entry, const std::string& ondup, const std::string& name, const std::string& handleType) {
    trace_->line("send " + entry.name + " ondup=" + ondup);
    auto self = this->shared_from_this();
    auto done = std::make_shared<ns::Semaphore>();
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<typename Generation::PlacementRequest> request;
    if (kind_ == Kind::Move) {
      auto move = Generation::MoveRequest::initWithGNS_destparent(entry.docid, destination_);
      move->setMoveFailedDelegate(self);
      request = move;
    } else {
      auto copy = Generation::CopyRequest::initWithGNS_destparent(entry.docid, destination_);
      copy->setCoDelegate(self);
      request = copy;
    }
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        request->sendRequestNativeSyncWithOndup(ondup), handleType, std::nullopt,
        [request, name, done, succeeded](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          if (RequestOutcome{d, r, e}.isSuccess()) {
            *succeeded = true;
          } else {
            request->checkDataException_withResponse_withError_withName(d, r, e, name);
          }
          done->signal();
        });
    done->wait();
    return *succeeded;
  }

  // The user's answer in the same-name dialog, as the dialog stores it.
  void playDialog() {
    BatchWork working;
    std::optional<DialogAnswer> answer;
    {
      std::lock_guard lock(mutex_);
      if (answers_.empty()) return;
      answer = answers_.front();
      answers_.pop_front();
    }
    auto store = Store::sharedInstance();
    const bool folder = store->isNotFileType();
    if (answer->tick) folder ? store->setIsSelectRememberForFolder(true) : store->setIsSelectRemember(true);
    folder ? store->setChooseAlertStatusForFolder(answer->choice) : store->setChooseAlertStatus(answer->choice);
    auto self = this->shared_from_this();
    auto worker = ns::DispatchQueue::global();
    switch (answer->choice) {
      case 1:
        worker->async([self] { self->resend("2"); });
        break;
      case 2:
        store->setDoingReplaceOrMerge(true);
        if (!store->appearSameFileNoChangeException() && !store->appearDifferentTypeSameNameException()) {
          worker->async([self] { self->resend("3"); });
        } else {
          // The dialog's own refusal notice is the dialog's; the batch goes on.
          store->setAppearSameFileNoChangeException(false);
          store->setAppearDifferentTypeSameNameException(false);
          trace_->line("dialog refuses");
          worker->async([self] { self->next(); });
        }
        break;
      default:
        worker->async([self] { self->next(); });
        break;
    }
  }

  const Kind kind_;
  std::shared_ptr<TracePerformer> trace_;
  const std::string destination_;
  const std::string destinationName_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  Entry current_;
  std::deque<DialogAnswer> answers_;
  bool ended_ = false;
};

struct NewBatchGeneration {
  using Store = PXDData;
  using Performer = PXDDataErrorPerformer;
  using MoveRequest = PXDMoveToRequest;
  using CopyRequest = PXDCopyToRequest;
  using PlacementRequest = PXDEntryPlacementRequest;
  static constexpr bool copyIntoItsFolderKeepsBoth = true;
};
using PlacementBatch = PlacementBatchOf<NewBatchGeneration>;

// The browser's multi-delete: both notices on and no alert up at the start,
// then one entry after another from the main queue; a success goes on by
// itself, a failure goes to the request's examination, whose reaction says
// whether to go on. Lines: "delete <name>", "end".
class DeleteBatch : public KMDeleteRequestDelegate, public std::enable_shared_from_this<DeleteBatch> {
 public:
  struct Entry {
    std::string docid;
    std::string name;
    // The entry's record of the document tree, as the browser hands it over.
    std::shared_ptr<DocRelation> relation;
  };
  DeleteBatch(std::shared_ptr<TracePerformer> trace, std::vector<Entry> entries)
      : trace_(std::move(trace)), entries_(entries.begin(), entries.end()) {}

  void start() {
    auto store = PXDData::sharedInstance();
    store->setIsDeleteFileLockedNotice(true);
    store->setIsAuthorityNotice(true);
    store->setIsAuthorityClicked(true);
    store->setIsAlertAppeared(false);
    auto self = shared_from_this();
    ns::DispatchQueue::main()->async([self] { self->deleteItemOneByOne(); });
  }
  bool ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
  }

  void deleteItemOneByOne() override {
    BatchWork working;
    std::optional<Entry> entry;
    {
      std::lock_guard lock(mutex_);
      if (entries_.empty()) {
        ended_ = true;
      } else {
        entry = entries_.front();
        entries_.pop_front();
      }
    }
    if (!entry) return trace_->line("end");
    trace_->line("delete " + entry->name);
    auto self = shared_from_this();
    auto request = PXDDeleteRequest::initWithGNS(entry->docid);
    request->setName(entry->name);
    request->setIsMultiDeleteFlag(true);
    request->setDeleteFailedDelegate(self);
    auto relation = entry->relation;
    auto built = *request->getURLRequest();
    auto run = std::make_shared<BatchWork>();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::string("mutiDeletes"), std::nullopt,
        [self, request, built, relation, run](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) mutable {
          std::shared_ptr<BatchWork> ending = std::move(run);
          if (PXDRequestOutcome{d, r, e}.isSuccess()) {
            ns::DispatchQueue::main()->async([self] { self->deleteItemOneByOne(); });
          } else {
            request->sendSynchronousRequest_data_error_response_relation(built, d, e, r, relation);
          }
        });
  }

 private:
  std::shared_ptr<TracePerformer> trace_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  bool ended_ = false;
};

class EntryBatchFixture : public EntryRequestFixture {
 protected:
  // The file service refuses every call of the route with the errcode (its
  // status the code's first three digits; 403 for a code of fewer digits),
  // the tests' "errmsg" and, when given, "causemsg".
  void refuse(const std::string& resource, const std::string& method, long errcode, std::string cause = {}) {
    vlsp().on(resource, method, [errcode, cause](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.error(errcode >= 100000 ? static_cast<int>(errcode / 1000) : 403, errcode, kServerWords, {}, cause);
    });
  }

  void SetUp() override {
    EntryRequestFixture::SetUp();
    // Who holds a lock, for the refusals' texts.
    server().addLockAndTagResources();
    PXDRequestTableCheck::setPerformer(trace_);
    wasSignedIn_ = store().sFlagIsLogin();
    store().setSFlagIsLogin(true);
    clearBatchState();
  }

  void TearDown() override {
    // Nothing of this test may run into the next one, and the store's batch
    // state is as the test found it.
    settle();
    clearBatchState();
    store().setSFlagIsLogin(wasSignedIn_);
    EntryRequestFixture::TearDown();
  }

  // The store's batch state as no batch has left it.
  void clearBatchState() {
    PlacementBatch::resetBatchFlags();
    store().setIsAlertAppeared(false);
    store().setIsIPDisabled(false);
    store().setDoingReplaceOrMerge(false);
    store().setChooseAlertStatus(0);
    store().setChooseAlertStatusForFolder(0);
  }

  // Runs everything queued (the stand-ins' steps and waited runs, workers,
  // the main queue) until nothing is left to run.
  static void settle() {
    do {
      ns::RunLoop::main().runUntil([] { return busyBatchWork.load() == 0; });
      ns::RunLoop::main().drain();
    } while (busyBatchWork.load() != 0);
  }

  std::shared_ptr<PlacementBatch> placement(PlacementBatch::Kind kind, const std::string& destination,
                                            std::vector<PlacementBatch::Entry> entries) {
    auto name = org().namePathOf(destination).value_or("");
    name = name.substr(name.find_last_of('/') + 1);
    return std::make_shared<PlacementBatch>(kind, trace_, destination, name, std::move(entries));
  }
  // An entry of the seeded tree, by name path.
  PlacementBatch::Entry entryAt(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    if (!e) return {};
    return {e->docid, e->name, e->isFolder, e->parentDocid};
  }
  // A record of the document tree with this size (-1: a folder), in a
  // store of the test's own.
  std::shared_ptr<DocRelation> relation(const std::string& docid, const std::string& name, std::int64_t size) {
    if (!tree_) {
      tree_ = PXDCoreDataOperator::initWithDataModel_dataBaseURL(
          "FolderStruct", ns::URL::fileURLWithPath(treeHome_.path() + "/FolderStruct.sqlite"));
    }
    return treerecords::node(tree_->managedObjectContext(), docid, name, size, nullptr);
  }
  DeleteBatch::Entry deletionOf(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    if (!e) return {};
    return {e->docid, e->name, relation(e->docid, e->name, e->size())};
  }

  std::shared_ptr<TracePerformer> trace_ = std::make_shared<TracePerformer>();
  bool wasSignedIn_ = false;
  corvane::test::TempDir treeHome_;
  std::shared_ptr<PXDCoreDataOperator> tree_;
};

}  // namespace entrybatch
