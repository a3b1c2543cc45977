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

#include "common/browser/KMEntryBatchDelegates.h"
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

// The old browser's move or copy of a selection, as the new suites' batch
// runs it on the old store and requests (handle types "mutiMoves"/
// "mutiCopys", a re-send "singleMutiMoves"/"singleMutiCopys"); while the
// store marks the client refused, the next step ends the batch.
struct OldBatchGeneration {
  using Store = KMData;
  using Performer = KMDataErrorPerformer;
  using MoveRequest = KMMoveToRequest;
  using CopyRequest = KMCopyToRequest;
  using PlacementRequest = KMEntryPlacementRequest;
  static constexpr bool copyIntoItsFolderKeepsBoth = false;
};
using OldPlacementBatch = entrybatch::PlacementBatchOf<OldBatchGeneration>;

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
