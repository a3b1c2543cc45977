// The requests run against the local Corvane as their callers run them: the
// server time and the watermark configuration through the checking runner
// (200 and 201 are success; failures reach the common check), the message
// calls and the comment calls through the plain runner, each failure handed
// to the class's own check as its caller does.
#include <gtest/gtest.h>

#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDGetDocWaterConfigRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "newgen/requests/metadata/PXDServerTimeRequest.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/request/AnswerReading.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

using corvane::test::OrgMessage;
using corvane::test::OrgUser;

// One run of the checking runner: its completions and what they got.
struct CheckedRun {
  // A count rather than a flag, so that a completion called twice is noticed.
  int completions = 0;
  bool success = false;
  std::optional<ns::Value> json;
  // Data, response and error exactly as the completion got them. The tests read the status code or
  // the error from here, since `success` alone does not tell a timeout from a cancel.
  PXDRequestOutcome outcome;
  // What `finish` waits on. It is set after the other fields, so once it is true the rest of the
  // run can be read.
  bool done = false;
};

// Adds the two ways of running a request: `runChecked` with `finish` for the asynchronous checking
// runner, and `runAndCheck` for the plain one that blocks. The `finish` declared here hides the
// fixture's overload for `SentRun`, and unlike that one it does not check the number of
// completions, so a test that cares must do so itself.
class ServerRoads : public MetadataFixture {
 protected:
  // Runs the request as the list screen runs the server time: the checking
  // runner with isCheck, no handle type and no touch blocker.
  std::shared_ptr<CheckedRun> runChecked(const std::shared_ptr<PXDBaseRequest>& request) {
    // Shared with the completion, which holds its own reference, so a completion that arrives
    // after the test has given up still writes to live memory.
    auto run = std::make_shared<CheckedRun>();
    // The URL request handed in is empty. The tests still find the call at the request's own
    // resource, so what is sent does not depend on this argument.
    request->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
        ns::URLRequest(), true, std::nullopt, std::nullopt,
        [run](bool ok, std::optional<ns::Value> json, std::optional<ns::Data> data, ns::URLResponsePtr response,
              ns::ErrorPtr error) {
          // The completion's arguments are copied and written down on the main queue, where the
          // tests also read them, so the fields of the run need no lock. A test must therefore let
          // the main queue run, as `finish` does, before it looks at them.
          ns::DispatchQueue::main()->async([run, ok, json, data, response, error] {
            ++run->completions;
            run->success = ok;
            run->json = json;
            run->outcome = {data, response, error};
            run->done = true;
          });
        });
    return run;
  }
  void finish(const std::shared_ptr<CheckedRun>& run) {
    // The drain after the wait runs whatever is still queued on the main queue, so a second
    // completion already waiting there is counted before the test compares `completions`.
    waitFor([run] { return run->done; });
    ns::RunLoop::main().drain();
  }
  // Runs a built request with the plain runner and, as its caller does, hands
  // anything but a 200 without an error to the class's check.
  PXDRequestOutcome runAndCheck(const std::shared_ptr<PXDBaseRequest>& request) {
    // This only builds the request, in spite of its name; `sendRequestAndWait` sends it and blocks
    // until there is an outcome.
    auto built = request->sendRequestNativeSync();
    EXPECT_TRUE(built);
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    // The check runs directly on the calling thread, so with the recording performer its alerts
    // are already in `boxes_->calls` when this returns. A 201, which the checking runner takes as
    // success, would be handed to the check here.
    if (!outcome.isSuccess()) request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return outcome;
  }
};

TEST_F(ServerRoads, TheServerTimeGivesTheServersClock) {
  corvane::test::TestCorvane::MetadataSettings settings;
  // Microseconds: 1700000000 seconds and 999999 millionths. The value sits just below the next
  // second, so any rounding on the way would show as 1700000001.
  settings.serverTime = 1700000000999999;
  // The fixture has already added these resources with default settings; adding them again puts
  // this clock in their place.
  server().addMetadataResources(settings);
  auto request = PXDServerTimeRequest::init();
  auto run = runChecked(request);
  finish(run);
  EXPECT_EQ(run->completions, 1);
  EXPECT_TRUE(run->success);
  ASSERT_TRUE(run->json && run->json->isDictionary());
  // Unchanged: the fraction of a second is the reader's to drop.
  EXPECT_EQ((*run->json)["time"], ns::Value(1700000000999999LL));
  EXPECT_TRUE(boxes_->calls.empty());
  EXPECT_FALSE(isLive(request.get()));
}

TEST_F(ServerRoads, AnAnswerWithStatus201IsASuccessOfTheCheckingRunner) {
  // `failWith` sets any status and body, not only failures: here it makes a 201 that carries a
  // time of 42.
  korp().failWith("/auth", "servertime", 201, ns::Value(ns::Dictionary{{"time", 42}}));
  auto run = runChecked(PXDServerTimeRequest::init());
  finish(run);
  EXPECT_TRUE(run->success);
  EXPECT_EQ((*run->json)["time"], ns::Value(42));
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(ServerRoads, TheWatermarkConfigurationIsTheServers) {
  auto run = runChecked(PXDGetDocWaterConfigRequest::init());
  finish(run);
  EXPECT_TRUE(run->success);
  // Compared as a whole with the defaults, because `SetUp` added the metadata resources without
  // settings of their own.
  EXPECT_EQ(run->json, ns::Value(corvane::test::TestCorvane::defaultDocWatermarkConfig()));
}

// Three kinds of failure: an error answer with a code, a bare 502 without a body, and a connection
// dropped without any answer. The last two are told to the user in the same words.
TEST_F(ServerRoads, AFailedServerTimeReachesTheCommonCheckBeforeTheCompletion) {
  struct Case {
    std::function<void()> fault;
    Lines shown;
  } cases[] = {
      {[this] { korp().answerError("/auth", "servertime", 401, 401001, "token expired"); },
       {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
      {[this] { korp().failWith("/auth", "servertime", 502, ns::Value()); }, {box("无法连接服务器")}},
      {[this] { korp().dropConnections("/auth", "servertime"); }, {box("无法连接服务器")}},
  };
  for (const Case& c : cases) {
    // The cases share one server and one store, so the fault of the case before has to go first.
    korp().clearFaults();
    boxes_->calls.clear();
    // A failed run may leave the store marked as offline. The next run would then be answered on
    // the spot without being sent, and would never meet its fault.
    store().setSIsAvailableNetwork(true);
    c.fault();
    auto request = PXDServerTimeRequest::init();
    auto run = runChecked(request);
    finish(run);
    EXPECT_EQ(run->completions, 1);
    EXPECT_FALSE(run->success);
    // No JSON is handed on for a failure, not even for the 401, whose answer has a body.
    EXPECT_FALSE(run->json);
    EXPECT_EQ(boxes_->calls, c.shown);
    EXPECT_FALSE(isLive(request.get()));
  }
}

TEST_F(ServerRoads, AServerTimeUnansweredForSevenSecondsTimesOut) {
  // Set explicitly so that the notice expected at the end is the one for a device that has a
  // connection.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto hold = korp().hold("/auth", "servertime");
  auto run = runChecked(PXDServerTimeRequest::init());
  // The clock may only be moved once the call has reached the server; moved earlier, the time
  // could pass before the run has begun to count it.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // The test clock is moved, so nothing really waits: at 6.5 seconds the run is still open, and
  // one more second makes 7.5, past the limit of seven.
  ns::Clock::advance(6.5);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(run->done);
  ns::Clock::advance(1);
  finish(run);
  ASSERT_TRUE(run->outcome.error);
  EXPECT_EQ(run->outcome.error->code(), ns::NSURLErrorTimedOut);
  EXPECT_EQ(boxes_->calls, Lines{box("您的请求已超时")});
}

TEST_F(ServerRoads, OfflineNothingLeavesAndTheCheckSeesTheMadeUpAnswer) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDServerTimeRequest::init();
  // Plain locals captured by reference are enough here, because the completion runs before the
  // runner returns. `runChecked` would not show this, since it puts the result on the main queue
  // first.
  int completions = 0;
  long status = 0;
  request->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      ns::URLRequest(), true, std::nullopt, std::nullopt,
      [&](bool ok, std::optional<ns::Value>, std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ++completions;
        EXPECT_FALSE(ok);
        EXPECT_FALSE(data);
        EXPECT_FALSE(error);
        status = PXDRequestOutcome{data, response, error}.statusCode();
      });
  // At once, before the runner returned.
  EXPECT_EQ(completions, 1);
  // The made-up answer has a status but neither data nor an error. As 301 is not 200 or 201, the
  // run counts as failed.
  EXPECT_EQ(status, 301);
  EXPECT_TRUE(boxes_->calls.empty()) << "the check shows nothing for the made-up answer";
  // The user is told by the store's own notice, which is recorded apart from the performer's
  // calls.
  EXPECT_EQ(storeNotices(), Lines{"无法连接服务器|哭脸"});
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_TRUE(korp().requestsFor("/auth", "servertime").empty());
  // The runner's probe finds the server again (and lands before this test ends).
  waitFor([&] { return store().sIsAvailableNetwork(); });
  // A single ping was enough to mark the network as available again.
  EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
}

// A run the system cancels ends silently, its completion once.
TEST_F(ServerRoads, ACancelledServerTimeIsToldToNobody) {
  // Held so that the call is still under way when it is cancelled; an answer that came first would
  // leave nothing to cancel.
  auto hold = korp().hold("/auth", "servertime");
  auto request = PXDServerTimeRequest::init();
  auto run = runChecked(request);
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // Even a device without a connection by now hears nothing of it.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  // Cancels by request class, not by object. The completion still runs, with the cancelled error,
  // so a caller waiting for it is not left hanging.
  PXDRequestManager::sharedManager()->cancelRequest<PXDServerTimeRequest>();
  finish(run);
  EXPECT_EQ(run->completions, 1);
  EXPECT_FALSE(run->success);
  ASSERT_TRUE(run->outcome.error);
  EXPECT_EQ(run->outcome.error->code(), ns::NSURLErrorCancelled);
  EXPECT_TRUE(boxes_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(ServerRoads, MessagesAreListedAndMarkedRead) {
  const std::string alice = aliceId();
  const std::string bob = org().userByAccount("bob")->id;
  OrgMessage first = org().addMessage(alice, 1, false);
  OrgMessage second = org().addMessage(alice, 2, false);
  // Bob's message checks both calls: it must not appear in alice's list, and it must stay unread
  // although its id is sent along with hers.
  OrgMessage bobs = org().addMessage(bob, 1, false);

  auto list = PXDGetMessageRequest::initWithStamp(std::nullopt);
  PXDRequestOutcome listed = runAndCheck(list);
  ASSERT_TRUE(listed.isSuccess());
  auto answer = RequestAnswer::dictionary(listed.data);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("msgs").array().size(), 2u);

  // The message centre's read of one, and of another user's: only alice's
  // own message changes.
  auto read = PXDReadMessageRequest::initWithMsgidArr(std::vector<std::string>{first.id, bobs.id});
  PXDRequestOutcome outcome = runAndCheck(read);
  // An id that belongs to another user does not fail the call; it is passed over and the status
  // stays 200.
  EXPECT_EQ(outcome.statusCode(), 200);
  EXPECT_TRUE(boxes_->calls.empty());
  auto messages = org().messagesOf(alice);
  EXPECT_TRUE(messages[0].isRead);
  EXPECT_FALSE(messages[1].isRead);
  EXPECT_FALSE(org().messagesOf(bob)[0].isRead);
  (void)second;
}

TEST_F(ServerRoads, AFailedMessageReadIsToldByItsOwnCheck) {
  // Set before the run, because the check asks the performer whether someone is signed in when it
  // handles this error.
  boxes_->signedIn = false;
  korp().answerError("/message", "read2", 401, 401033, "client type disabled");
  auto read = PXDReadMessageRequest::initWithMsgidArr(std::nullopt);
  PXDRequestOutcome outcome = runAndCheck(read);
  EXPECT_EQ(outcome.statusCode(), 401);
  // Signed out, the disabled client means nothing.
  EXPECT_TRUE(boxes_->calls.empty());
  // The server's text is kept on the request even when the check shows nothing.
  EXPECT_EQ(read->errorMessage(), "client type disabled");
  // A missing list of ids is sent as an empty array, not left out of the body.
  EXPECT_EQ(korp().requestsFor("/message", "read2").at(0).json, ns::Value(ns::Dictionary{{"msgids", ns::Array{}}}));
}

TEST_F(ServerRoads, CommentsAreSubmittedListedAndDeleted) {
  // `this->` is needed: inside its own initializer the plain name `docid` already means the new
  // variable, not the fixture's method.
  const std::string docid = this->docid("Alice/Documents/readme.txt");
  const OrgUser bob = *org().userByAccount("bob");
  // Put straight into the organisation with a fixed time, so that the list has a comment by
  // someone else and a time that can be compared exactly.
  org().addComment(docid, bob.id, "Bob 的评论", "", 1700000000000000);

  auto submit = PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(docid, "第一条", "");
  ASSERT_TRUE(runAndCheck(submit).isSuccess());
  // A reply names the answered user by number.
  auto reply = PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(
      docid, "回复", std::to_string(corvane::test::Organisation::userNumber(bob.id)));
  ASSERT_TRUE(runAndCheck(reply).isSuccess());

  auto list = PXDGetCommentRequest::initWithGNS(docid);
  PXDRequestOutcome listed = runAndCheck(list);
  ASSERT_TRUE(listed.isSuccess());
  auto answer = RequestAnswer::dictionary(listed.data);
  ASSERT_TRUE(answer);
  const ns::Array& comments = answer->get("comments").array();
  // Bob's comment, then alice's own, then her reply. This must stop the test on failure, since the
  // lines below index into the array.
  ASSERT_EQ(comments.size(), 3u);
  EXPECT_EQ(comments[1]["comment"], ns::Value("第一条"));
  EXPECT_EQ(comments[1]["commentator"], ns::Value("Alice"));
  EXPECT_EQ(comments[1]["answerto"], ns::Value(""));
  // The reply was sent with Bob's number and is listed with his display name.
  EXPECT_EQ(comments[2]["answerto"], ns::Value("Bob"));
  EXPECT_EQ(comments[0]["time"], ns::Value(1700000000000000LL));

  // The screen formats the listed id as text.
  const std::string ownId = comments[1]["id"].stringValue();
  auto remove = PXDDeleteCommentRequest::initWithGNS_AndCommentID(docid, ownId);
  ASSERT_TRUE(runAndCheck(remove).isSuccess());
  // The id goes out as text, just as the screen holds it, and the server accepts it in that form.
  EXPECT_EQ(vlsp().requestsFor("/file", "deletecomment").back().json["commentid"], ns::Value(ownId));
  EXPECT_EQ(org().commentsOn(docid).size(), 2u);
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(ServerRoads, TheCommentCallsFailuresAreToldInTheirOwnWords) {
  const std::string docid = this->docid("Alice/Documents/readme.txt");
  const OrgUser bob = *org().userByAccount("bob");
  // Deleting this comment must fail in every case that tries it, so it has to be the one comment
  // left at the end.
  const std::string bobsComment = std::to_string(org().addComment(docid, bob.id, "别删").id);
  // A path below an existing document, so the id is well formed but nothing is there.
  const std::string gone = docid + "/0000";
  // The order of the cases matters, because what `setUp` changes is not undone. Comments switched
  // off for `ListingWithCommentsOff` stay off for the two cases after it, which have an empty
  // `setUp`. Alice's right also stays withheld from `ListingWithoutTheRight` on, so the listing
  // after it shows that switched-off comments are reported ahead of the missing right.
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::function<std::shared_ptr<PXDBaseRequest>()> make;
    Lines shown;
  } cases[] = {
      {"AnEmojiComment", [] {},
       [&] { return PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(docid, "赞\xF0\x9F\x91\x8D", ""); },
       {alert("评论即将支持表情，请期待~")}},
      {"ACommentOnAMissingDocument", [] {},
       [&] { return PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(gone, "x", ""); },
       {alert("发送失败，该文件已不存在")}},
      {"ListingAMissingDocument", [] {}, [&] { return PXDGetCommentRequest::initWithGNS(gone); },
       {alert("加载失败，该文件已不存在")}},
      {"DeletingAnothersComment", [] {},
       [&] { return PXDDeleteCommentRequest::initWithGNS_AndCommentID(docid, bobsComment); },
       {alert("删除失败，您的访问权限不足")}},
      {"ListingWithoutTheRight", [&] { org().withholdPermission(aliceId(), docid, 1); },
       [&] { return PXDGetCommentRequest::initWithGNS(docid); }, {alert("加载失败，您的访问权限不足")}},
      {"ListingWithCommentsOff",
       [&] {
         corvane::test::TestCorvane::MetadataSettings off;
         off.commentsEnabled = false;
         server().addMetadataResources(off);
       },
       [&] { return PXDGetCommentRequest::initWithGNS(docid); },
       {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
      {"SubmittingWithCommentsOff", [] {},
       [&] { return PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(docid, "x", ""); },
       {alert("发送失败，评论功能没有正常启用，请联系管理员")}},
      {"DeletingWithCommentsOff", [] {},
       [&] { return PXDDeleteCommentRequest::initWithGNS_AndCommentID(docid, bobsComment); },
       {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    // Cleared after `setUp` and before the request is made, so that only what this case shows is
    // compared.
    boxes_->calls.clear();
    auto request = c.make();
    PXDRequestOutcome outcome = runAndCheck(request);
    EXPECT_FALSE(outcome.isSuccess());
    EXPECT_EQ(boxes_->calls, c.shown);
    EXPECT_FALSE(isLive(request.get()));
  }
  // Only Bob's comment, added before the cases, is left.
  EXPECT_EQ(org().commentsOn(docid).size(), 1u) << "nothing was added or deleted";
}

// The comment screen waits for the submission on the main thread: the
// check's alert comes after the wait, from the main queue.
TEST_F(ServerRoads, ASubmissionWaitedForOnTheMainThreadShowsItsFailureAfterTheWait) {
  // Takes the recording performer out, so the failure goes on to the shared alert view that is
  // read below. The sign-out road is given an empty function, so that no real sign-out can be
  // started from here.
  PXDRequestTableCheck::setPerformer(nullptr);
  PXDDataErrorPerformer::sharedPerformer()->setSignOutRoads([](SignOutKind) {});
  auto request = PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(docid("Alice/notes.txt"), "\xF0\x9F\x98\x80", "");
  PXDRequestOutcome outcome = runAndCheck(request);
  EXPECT_EQ(outcome.statusCode(), 400);
  // The test itself is on the main thread, so the queued alert cannot appear until the drain below
  // lets the main queue run.
  EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert());
  ns::RunLoop::main().drain();
  auto alert = PXDSingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "评论即将支持表情，请期待~");
  // The alert view is shared by the whole process; an alert left in it would still be there for
  // the next test.
  PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
}

}  // namespace
