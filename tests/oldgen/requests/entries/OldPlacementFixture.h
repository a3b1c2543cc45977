// Old move and copy batches against the old local Corvane, as the old
// browser runs them: the trace performer of the new suites writing down what
// the checks show and tapping as the test's user does, here reading and
// writing the old store's batch values; a stand-in of the old browser's move
// and copy (the recording delegate) that sends one entry after another with
// the old requests and plays the same-name dialog by the test's answers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/KMEntryBatchDelegates.h"
#include "oldgen/requests/entries/KMCopyToRequest.h"
#include "oldgen/requests/entries/KMMoveToRequest.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/foundation/Dispatch.h"
#include "tests/newgen/requests/EntryBatchFixture.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace oldplacement {

using entrybatch::BatchWork;
using entrybatch::kServerWords;
using entrybatch::Lines;
using entrybatch::noticeLine;
using entrybatch::skippableLine;
using entrybatch::StepRecorder;
using entrybatch::stopLine;

// The trace of the new suites on the old store.
class OldTrace : public entrybatch::TracePerformer {
 public:
  bool sFlagIsLogin() override { return KMData::sharedInstance()->sFlagIsLogin(); }
  void setSIsAvailableNetwork(bool available) override { KMData::sharedInstance()->setSIsAvailableNetwork(available); }
  std::optional<std::int64_t> batchValue(std::string_view name) override {
    return KMDataErrorPerformer::sharedPerformer()->batchValue(name);
  }
  void setBatchValue(std::string_view name, std::int64_t value) override {
    KMDataErrorPerformer::sharedPerformer()->setBatchValue(name, value);
  }
};

// The old browser's move or copy of a selection: each entry waits on a
// worker for its run (handle types "mutiMoves"/"mutiCopys", a re-send
// "singleMutiMoves"/"singleMutiCopys"); a success goes on with the next
// entry, a failure goes to the request's check with the entry's name; a
// re-send clears doingReplaceOrMerge once handled. While the store marks the
// client refused, the next step ends the batch. Lines: "send <name>
// ondup=<ondup>", "dialog", "end".
class OldPlacementBatch : public KMMoveRequestDelegate,
                          public KMCopyRequestDelegate,
                          public std::enable_shared_from_this<OldPlacementBatch> {
 public:
  enum class Kind { Move, Copy };
  using Entry = entrybatch::PlacementBatch::Entry;
  using DialogAnswer = entrybatch::PlacementBatch::DialogAnswer;

  OldPlacementBatch(Kind kind, std::shared_ptr<OldTrace> trace, std::string destination, std::string destinationName,
                    std::vector<Entry> entries)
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
    resetBatchFlags();
    auto store = KMData::sharedInstance();
    store->setParentDocID(destination_);
    store->setDestFolderName(destinationName_);
    auto self = shared_from_this();
    ns::DispatchQueue::global()->async([self] { self->next(); });
  }
  static void resetBatchFlags() {
    for (const char* flag :
         {"notWarnFileNotExist", "notWarnFolderNotExist", "notWarnNoRightMove", "notWarnFolderNoRightMove",
          "notWarnNoSpace", "notWarnNoSpaceWhenReplace", "notWarnNoSpaceWhenMerge", "notWarnIsLocked",
          "noEnoughSecurityForFile", "noEnoughSecurityForFolder", "notWarnSameNameNoChangeAuthorization",
          "notWarnSameNameNoChangeAuthorizationForFolder", "notWarnDifferentTypeSameNameAuthorization",
          "notWarnFolderWithDifferentTypeSameNameAuthorization", "notWarnDestinationFileLocked",
          "notWarnSourceFileLocked", "isSelectRemember", "isSelectRememberForFolder",
          "appearSameFileNoChangeException", "appearDifferentTypeSameNameException"})
      KMDataErrorPerformer::sharedPerformer()->setBatchValue(flag, 0);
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
    auto self = shared_from_this();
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
    auto store = KMData::sharedInstance();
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
    auto store = KMData::sharedInstance();
    const bool placed = send(entry, ondup, store->parentDocName().value_or(""),
                             kind_ == Kind::Move ? "singleMutiMoves" : "singleMutiCopys");
    store->setDoingReplaceOrMerge(false);
    if (placed) goOn();
  }

  void goOn() {
    auto self = shared_from_this();
    ns::DispatchQueue::global()->async([self] { self->next(); });
  }

  // One run, waited for on this worker; a failed answer goes to the check.
  bool send(const Entry& entry, const std::string& ondup, const std::string& name, const std::string& handleType) {
    trace_->line("send " + entry.name + " ondup=" + ondup);
    auto self = shared_from_this();
    auto done = std::make_shared<ns::Semaphore>();
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<KMEntryPlacementRequest> request;
    if (kind_ == Kind::Move) {
      auto move = KMMoveToRequest::initWithGNS_destparent(entry.docid, destination_);
      move->setMoveFailedDelegate(self);
      request = move;
    } else {
      auto copy = KMCopyToRequest::initWithGNS_destparent(entry.docid, destination_);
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

  // The user's answer in the same-name dialog, as the old dialog stores it.
  void playDialog() {
    BatchWork working;
    std::optional<DialogAnswer> answer;
    {
      std::lock_guard lock(mutex_);
      if (answers_.empty()) return;
      answer = answers_.front();
      answers_.pop_front();
    }
    auto store = KMData::sharedInstance();
    const bool folder = store->isNotFileType();
    if (answer->tick) folder ? store->setIsSelectRememberForFolder(true) : store->setIsSelectRemember(true);
    folder ? store->setChooseAlertStatusForFolder(answer->choice) : store->setChooseAlertStatus(answer->choice);
    auto self = shared_from_this();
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
  std::shared_ptr<OldTrace> trace_;
  const std::string destination_;
  const std::string destinationName_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  Entry current_;
  std::deque<DialogAnswer> answers_;
  bool ended_ = false;
};

class OldPlacementFixture : public ListingFixture {
 protected:
  using Kind = OldPlacementBatch::Kind;
  using Entry = OldPlacementBatch::Entry;

  void SetUp() override {
    ListingFixture::SetUp();
    // Who holds a lock, for the refusals' texts.
    corvane().addLockAndTagResources();
    KMBaseRequest::setPerformer(trace_);
    clearBatchState();
  }
  void TearDown() override {
    // Nothing of this test may run into the next one, and the store's batch
    // state is as the test found it.
    settle();
    clearBatchState();
    ListingFixture::TearDown();
  }
  void clearBatchState() {
    OldPlacementBatch::resetBatchFlags();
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
      ns::RunLoop::main().runUntil([] { return entrybatch::busyBatchWork.load() == 0; });
      ns::RunLoop::main().drain();
    } while (entrybatch::busyBatchWork.load() != 0);
  }
  // The file service refuses every call of the route with the errcode (its
  // status the code's first three digits), the tests' "errmsg" and, when
  // given, "causemsg".
  void refuse(const std::string& method, long errcode, std::string cause = {}) {
    vlsp().on("/dir", method, [errcode, cause](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.error(errcode >= 100000 ? static_cast<int>(errcode / 1000) : 403, errcode, kServerWords, {}, cause);
    });
  }
  corvane::test::Organisation& org() { return corvane().organisation(); }
  Entry entryAt(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    if (!e) return {};
    return {e->docid, e->name, e->isFolder, e->parentDocid};
  }
  Entry addFile(const std::string& folder, const std::string& name) {
    corvane::test::OrgEntry e = org().addFile(folder, name, "content of " + name);
    return {e.docid, e.name, false, e.parentDocid};
  }
  std::shared_ptr<OldPlacementBatch> batch(Kind kind, const std::string& destination, std::vector<Entry> entries) {
    auto name = org().namePathOf(destination).value_or("");
    name = name.substr(name.find_last_of('/') + 1);
    return std::make_shared<OldPlacementBatch>(kind, trace_, destination, name, std::move(entries));
  }
  using ListingFixture::run;
  // Runs the batch until it ends (or waits for a tap, a dialog's answer or
  // nothing more) and answers its trace.
  Lines run(const std::shared_ptr<OldPlacementBatch>& b) {
    b->start();
    settle();
    return trace_->lines();
  }

  std::shared_ptr<OldTrace> trace_ = std::make_shared<OldTrace>();
};

}  // namespace oldplacement
