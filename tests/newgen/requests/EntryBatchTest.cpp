// Whole batches against the local Corvane: the browser's stand-ins move,
// copy and delete a selection one entry at a time, the server answers each
// entry from its organisation, and the trace of sends, dialogs, alerts (with
// the user's taps), notices, sign-outs and the batch's end is what a user of
// the browser would go through.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDRenameRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/requests/EntryBatchFixture.h"

using namespace entrybatch;

namespace {
using Entry = PlacementBatch::Entry;

class EntryBatch : public EntryBatchFixture {
 protected:
  void SetUp() override {
    EntryBatchFixture::SetUp();
    bob_ = org().userByAccount("bob")->id;
    docs_ = docid("Alice/Documents");
    photos_ = docid("Alice/Photos");
  }
  // Runs the batch until it ends (or waits for a tap, a dialog's answer or
  // nothing more) and answers its trace.
  Lines run(const std::shared_ptr<PlacementBatch>& batch) {
    batch->start();
    settle();
    return trace_->lines();
  }
  // Every delete batch here ends: wait for its end itself, as a step can sit
  // between two of the batch's turns where the work count reads nothing.
  Lines run(const std::shared_ptr<DeleteBatch>& batch) {
    batch->start();
    ns::RunLoop::main().runUntil([&] { return batch->ended(); });
    settle();
    return trace_->lines();
  }
  std::shared_ptr<PlacementBatch> moveBatch(std::vector<Entry> entries, const std::string& destination) {
    return placement(PlacementBatch::Kind::Move, destination, std::move(entries));
  }
  std::shared_ptr<PlacementBatch> copyBatch(std::vector<Entry> entries, const std::string& destination) {
    return placement(PlacementBatch::Kind::Copy, destination, std::move(entries));
  }
  Entry addFile(const std::string& folder, const std::string& name) {
    corvane::test::OrgEntry e = org().addFile(folder, name, "content of " + name);
    return {e.docid, e.name, false, e.parentDocid};
  }

  std::string bob_, docs_, photos_;
};

TEST_F(EntryBatch, DontShowAgainSilencesAKindForTheRestOfTheBatchAndTheNextBatchAsksAgain) {
  Entry a = addFile(docs_, "a.txt"), b = addFile(docs_, "b.txt"), c = addFile(docs_, "c.txt");
  org().setLockHolder(a.docid, bob_);
  org().setLockHolder(b.docid, bob_);
  trace_->tapInTurn({1});
  auto first = moveBatch({a, b, c}, photos_);
  EXPECT_EQ(run(first), (Lines{"send a.txt ondup=1", skippableLine("无法执行移动操作，文件\"a.txt\"已被 Bob 锁定"),
                               "send b.txt ondup=1", "send c.txt ondup=1", "end"}));
  EXPECT_TRUE(first->ended());
  EXPECT_TRUE(org().childNamed(photos_, "c.txt"));
  EXPECT_TRUE(org().childNamed(docs_, "a.txt"));
  EXPECT_TRUE(store().notWarnIsLocked());

  // A new batch starts with every flag off; "我知道了" keeps asking.
  trace_->clear();
  trace_->tapInTurn({0, 0});
  auto second = moveBatch({entryAt("Alice/Documents/a.txt"), entryAt("Alice/Documents/b.txt")}, photos_);
  EXPECT_EQ(run(second), (Lines{"send a.txt ondup=1", skippableLine("无法执行移动操作，文件\"a.txt\"已被 Bob 锁定"),
                                "send b.txt ondup=1", skippableLine("无法执行移动操作，文件\"b.txt\"已被 Bob 锁定"),
                                "end"}));
  EXPECT_FALSE(store().notWarnIsLocked());
}

TEST_F(EntryBatch, TheSameNameDialogsAnswerWithTheTickSettlesTheLaterConflictsOfTheBatch) {
  Entry a = addFile(docs_, "a.txt"), b = addFile(docs_, "b.txt");
  addFile(photos_, "a.txt");
  addFile(photos_, "b.txt");
  auto batch = moveBatch({a, b}, photos_);
  batch->answerDialogs({{1, true}});
  EXPECT_EQ(run(batch), (Lines{"send a.txt ondup=1", "dialog", "send a.txt ondup=2", "send b.txt ondup=1",
                               "send b.txt ondup=2", "end"}));
  for (const char* name : {"a.txt", "a(2).txt", "b.txt", "b(2).txt"}) EXPECT_TRUE(org().childNamed(photos_, name)) << name;
  EXPECT_TRUE(org().children(docs_).size() == 2u);

  // Replace chosen with the tick: each conflict is sent again with "3".
  trace_->clear();
  Entry c = addFile(docs_, "a.txt"), d = addFile(docs_, "b.txt");
  auto replacing = moveBatch({c, d}, photos_);
  replacing->answerDialogs({{2, true}});
  EXPECT_EQ(run(replacing), (Lines{"send a.txt ondup=1", "dialog", "send a.txt ondup=3", "send b.txt ondup=1",
                                   "send b.txt ondup=3", "end"}));
  EXPECT_EQ(org().childNamed(photos_, "a.txt")->content, "content of a.txt");
  EXPECT_FALSE(store().doingReplaceOrMerge());
  EXPECT_EQ(org().children(photos_).size(), 5u);
}

TEST_F(EntryBatch, AReplaceTheServerRefusesIsToldOnceAndNeverSentAgain) {
  Entry a = addFile(docs_, "a.txt"), b = addFile(docs_, "b.txt");
  Entry targetA = addFile(photos_, "a.txt"), targetB = addFile(photos_, "b.txt");
  // No right to change either same-name file.
  org().withholdPermission(org().userByAccount("alice")->id, targetA.docid, 16);
  org().withholdPermission(org().userByAccount("alice")->id, targetB.docid, 16);
  trace_->tapInTurn({1});
  auto batch = moveBatch({a, b}, photos_);
  batch->answerDialogs({{2, true}});
  EXPECT_EQ(run(batch),
            (Lines{"send a.txt ondup=1", "dialog", "send a.txt ondup=3",
                   skippableLine("无法执行替换操作，您对同名文件\"a.txt\"没有修改权限"), "send b.txt ondup=1",
                   "send b.txt ondup=3", "end"}));
  // The second conflict was re-sent by the tick, refused, and skipped silently.
  EXPECT_TRUE(store().notWarnSameNameNoChangeAuthorization());
  EXPECT_TRUE(store().appearSameFileNoChangeException());
  EXPECT_TRUE(org().childNamed(docs_, "a.txt"));
  EXPECT_TRUE(org().childNamed(docs_, "b.txt"));
}

TEST_F(EntryBatch, AMergeStoppedByALockedFileAsksForTheFileTheServerPointsAt) {
  // Photos holds a "Documents" of its own whose "readme.txt" bob locked.
  corvane::test::OrgEntry inner = org().addFolder(photos_, "Documents");
  Entry lockedTarget = addFile(inner.docid, "readme.txt");
  org().setLockHolder(lockedTarget.docid, bob_);
  auto batch = moveBatch({entryAt("Alice/Documents")}, photos_);
  batch->answerDialogs({{2, false}});
  // A folder meeting a locked file shows nothing and goes on.
  EXPECT_EQ(run(batch), (Lines{"send Documents ondup=1", "dialog", "send Documents ondup=3", "end"}));
  auto asked = server().korp().requestsFor("/autolock", "getlockinfo");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].json["docid"], ns::Value(lockedTarget.docid));
  // Nothing was merged.
  EXPECT_TRUE(org().childNamed(docs_, "readme.txt"));
}

TEST_F(EntryBatch, ACopyIntoTheFolderItLiesInKeepsBothWithoutAsking) {
  Entry notes = entryAt("Alice/notes.txt");
  const std::string library = docid("Alice");
  auto batch = copyBatch({notes}, library);
  EXPECT_EQ(run(batch), (Lines{"send notes.txt ondup=1", "send notes.txt ondup=2", "end"}));
  EXPECT_TRUE(org().childNamed(library, "notes(2).txt"));
  EXPECT_TRUE(org().entry(notes.docid));
}

TEST_F(EntryBatch, ABodilessFailureEndsACopyWithTheTransportTextAndAMultiDeleteGoesOn) {
  vlsp().failWith("/dir", "copy", 502);
  auto copy = copyBatch({entryAt("Alice/notes.txt"), entryAt("Alice/Documents/readme.txt")}, photos_);
  EXPECT_EQ(run(copy), (Lines{"send notes.txt ondup=1", "end", noticeLine("无法连接服务器")}));
  EXPECT_TRUE(copy->ended());
  EXPECT_TRUE(org().children(photos_).size() == 1u);

  trace_->clear();
  vlsp().failWith("/file", "delete", 502);
  auto deletion = std::make_shared<DeleteBatch>(
      trace_, std::vector<DeleteBatch::Entry>{deletionOf("Alice/notes.txt"), deletionOf("Alice/Documents")});
  EXPECT_EQ(run(deletion), (Lines{"delete notes.txt", noticeLine("无法连接服务器"), "delete Documents",
                                  noticeLine("无法连接服务器"), "end"}));
  EXPECT_TRUE(org().entryAtNamePath("Alice/notes.txt"));
}

TEST_F(EntryBatch, AMultiDeleteNoticesOnceAndAnAlertAlreadyUpNoLongerStopsIt) {
  Entry a = addFile(docs_, "a.txt"), b = addFile(docs_, "b.txt"), c = addFile(docs_, "c.txt"),
        d = addFile(docs_, "d.txt");
  org().setLockHolder(a.docid, bob_);
  org().setLockHolder(b.docid, bob_);
  // The first locked file's notice, "不再提示": the second goes on unasked.
  trace_->tapInTurn({1});
  auto first = std::make_shared<DeleteBatch>(
      trace_, std::vector<DeleteBatch::Entry>{deletionOf("Alice/Documents/a.txt"), deletionOf("Alice/Documents/b.txt"),
                                              deletionOf("Alice/Documents/c.txt")});
  EXPECT_EQ(run(first), (Lines{"delete a.txt", skippableLine("无法执行删除操作，文件\"a.txt\"已被 Bob 锁定"),
                               "delete b.txt", "delete c.txt", "end"}));
  EXPECT_FALSE(org().entry(c.docid));
  EXPECT_FALSE(store().isDeleteFileLockedNotice());

  // An error of no row of its own puts its alert up and goes on; a locked
  // file meeting that alert shows nothing and goes on as well.
  trace_->clear();
  vlsp().on("/file", "delete", [&](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
    if (in.json["docid"].stringValue() == d.docid) return out.error(403, 403044, kServerWords);
    out.error(403, 403031, kServerWords);
  });
  auto second = std::make_shared<DeleteBatch>(
      trace_, std::vector<DeleteBatch::Entry>{deletionOf("Alice/Documents/d.txt"), deletionOf("Alice/Documents/a.txt")});
  EXPECT_EQ(run(second), (Lines{"delete d.txt", stopLine(kServerWords), "delete a.txt", "end"}));
  EXPECT_TRUE(store().isAlertAppeared());
}

TEST_F(EntryBatch, ACancelledRunShowsNothingAndTakesItsTransportStep) {
  // A move: the batch ends, without a notice. (The server still does what
  // it was asked once the hold lets it go.)
  {
    auto hold = vlsp().hold("/dir", "move");
    auto batch = moveBatch({entryAt("Alice/notes.txt"), entryAt("Alice/Documents/readme.txt")}, photos_);
    batch->start();
    ASSERT_TRUE(hold.waitUntilHeld(1));
    PXDRequestManager::sharedManager()->cancelRequest(PXDMoveToRequest::classToken());
    settle();
    EXPECT_EQ(trace_->lines(), (Lines{"send notes.txt ondup=1", "end"}));
    EXPECT_TRUE(storeNotices().empty());
  }
  // A multi-delete: the next entry.
  trace_->clear();
  {
    auto hold = vlsp().hold("/file", "delete");
    auto batch = std::make_shared<DeleteBatch>(
        trace_,
        std::vector<DeleteBatch::Entry>{deletionOf("Alice/Documents/plan.docx"), deletionOf("Alice/Photos/team.jpg")});
    batch->start();
    ns::RunLoop::main().runPending();
    ASSERT_TRUE(hold.waitUntilHeld(1));
    PXDRequestManager::sharedManager()->cancelRequest(PXDDeleteRequest::classToken());
    ns::RunLoop::main().runUntil([&] { return trace_->lines().size() >= 2; });
    hold.release();
    settle();
    EXPECT_EQ(trace_->lines(), (Lines{"delete plan.docx", "delete team.jpg", "end"}));
    EXPECT_FALSE(org().entryAtNamePath("Alice/Photos/team.jpg"));
  }
  // A rename: nothing comes back.
  trace_->clear();
  {
    auto hold = vlsp().hold("/file", "rename");
    auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/Documents/readme.txt"), "r.txt", "1");
    std::optional<PXDRenameRequest::Result> result;
    auto built = *request->getURLRequest();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          result = request->sendSynchronousRequest_rename_data_error_response_relation(built, d, e, r, nullptr);
        });
    ASSERT_TRUE(hold.waitUntilHeld(1));
    request->cancelRequest();
    ns::RunLoop::main().runUntil([&] { return result.has_value(); });
    EXPECT_FALSE(result->body);
    EXPECT_FALSE(result->renamed);
    settle();
    EXPECT_TRUE(trace_->lines().empty());
  }
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(EntryBatch, AReplaceHeldByTheServerTimesOutAfterTheSessionsSixtySeconds) {
  auto hold = vlsp().hold("/dir", "move");
  auto request = PXDMoveToRequest::initWithGNS_destparent(docid("Alice/notes.txt"), photos_);
  ns::URLRequest built = request->sendRequestNativeSyncWithOndup("3");
  EXPECT_EQ(built.timeoutInterval(), 0);
  std::optional<PXDRequestOutcome> outcome;
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::string("singleMutiMoves"), std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) { outcome = PXDRequestOutcome{d, r, e}; });
  ASSERT_TRUE(hold.waitUntilHeld(1));
  ns::Clock::advance(59);
  settle();
  EXPECT_FALSE(outcome);
  ns::Clock::advance(1.5);
  ns::RunLoop::main().runUntil([&] { return outcome.has_value(); });
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->code(), ns::NSURLErrorTimedOut);
}

TEST_F(EntryBatch, AnAddressRangeRefusalSignsOutForRealAndTheBatchStopsThere) {
  trace_->realSignOuts = true;
  refuse("/dir", "move", 401031);
  auto batch = moveBatch({entryAt("Alice/notes.txt"), entryAt("Alice/Documents/readme.txt")}, photos_);
  EXPECT_EQ(run(batch), (Lines{"send notes.txt ondup=1", "LogoutWithoutClearCache",
                               stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")}));
  EXPECT_TRUE(store().isIPDisabled());
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_FALSE(batch->ended());
  // The browser's next step would end the batch without sending.
  batch->moves();
  EXPECT_EQ(trace_->lines().back(), "end");
  EXPECT_EQ(vlsp().requestsFor("/dir", "move").size(), 1u);
}

}  // namespace
