// The lock requests against the local Corvane: the lock and take-over, the
// lock information, the lock holder (waited for or built for a screen), the
// unlock and the folder lock query; their wire forms, the answers their
// callers read, each map's own rows through the real classes, and the
// transport roads.
#include <gtest/gtest.h>

#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"
#include "newgen/requests/metadata/PXDGetFolderLockerRequest.h"
#include "newgen/requests/metadata/PXDGetWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDLockInfoRequest.h"
#include "newgen/requests/metadata/PXDLockRequest.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "newgen/requests/metadata/PXDUnlockRequest.h"
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "newgen/store/PXDData.h"
#include "tests/support/AnswerFaults.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

// Drives the lock, lock query, unlock and folder lock requests against a local test server and
// checks what goes over the wire, what the caller gets back and which boxes are shown. Tests
// either arrange state through org(), so that the server works out its answer, or plant a canned
// answer with failWith or answerError; some hand an errcode straight to a request's check through
// checked(). Asynchronous outcomes are collected in a SentRun, waited ones are return values. Box
// lines gather in boxes_->calls, so a test that compares them step by step clears them in between.
class LockRequests : public MetadataFixture {
 protected:
  // The base SetUp comes first, since the lines after it already use server(), docid() and org().
  // file_ lies in alice's library and is free at the start; bob_ is the second user, who holds
  // locks or owns the file where a test needs a refusal.
  void SetUp() override {
    MetadataFixture::SetUp();
    server().addLockAndTagResources();
    file_ = docid("Alice/Documents/readme.txt");
    bob_ = org().userByAccount("bob")->id;
  }

  std::shared_ptr<SentRun> unlock(const std::string& docid) { return unlock(PXDUnlockRequest::initWithGNS(docid)); }
  // An unlock completes with an answer and an error, so it is recorded here with both fields.
  // Taking the request itself lets a test keep it and ask answerUnlocks() afterwards. The run is
  // shared with the callback, which can fire after this function has returned.
  std::shared_ptr<SentRun> unlock(const std::shared_ptr<PXDUnlockRequest>& request) {
    auto run = std::make_shared<SentRun>();
    request->sendAsyncRequestWithCompletion(PXDUnlockRequest::UnlockCompletion(
        [run](std::optional<ns::Value> answer, std::optional<ns::Dictionary> error) {
          // The record is written in one block on the main queue, with done set last, so whoever
          // sees done also finds the answer and the error in place.
          ns::DispatchQueue::main()->async([run, answer, error] {
            ++run->completions;
            run->answer = answer;
            run->error = error;
            run->done = true;
          });
        }));
    return run;
  }
  std::string file_;
  std::string bob_;
};

// ---- wire

TEST_F(LockRequests, EachGoesToAutolockOnTheAccessControlServiceWithItsBody) {
  const std::string folder = docid("Alice/Documents");
  // A case holds a function and not a request, so that a new request is built and sent inside the
  // callback below, under the server setting in force at that moment.
  struct Case {
    std::string method;
    std::function<void()> send;
    ns::Dictionary body;
  } cases[] = {
      {"trylock", [&] { finish(sendAsync(PXDLockRequest::initWithGNS_force(file_, false))); },
       ns::Dictionary{{"docid", file_}, {"force", false}}},
      {"trylock", [&] { finish(sendAsync(PXDLockRequest::initWithGNS_force(file_, true))); },
       ns::Dictionary{{"docid", file_}, {"force", true}}},
      {"getlockinfo", [&] { finish(sendAsync(PXDLockInfoRequest::initWithGNS(file_))); }, ns::Dictionary{{"docid", file_}}},
      {"getlockinfo", [&] { PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult(); },
       ns::Dictionary{{"docid", file_}}},
      {"unlock", [&] { finish(unlock(file_)); }, ns::Dictionary{{"docid", file_}}},
      {"getdirlockinfo", [&] { PXDGetFolderLockerRequest::initWithGNS(folder)->sendRequestNativeSyncResult(); },
       ns::Dictionary{{"docid", folder}}},
  };
  // The userid query is expected exactly when the callback is told that the server keeps it, so
  // one body of checks covers both sides of the rule.
  onServersAroundTheUserIdRule([&](bool keepsUserId) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.method + " " + ns::Value(c.body).description());
      // Cleared before each send, because two cases use trylock and two use getlockinfo: a request
      // left from the case before would make the count below 2 instead of 1.
      korp().clearRequests();
      c.send();
      auto received = korp().requestsFor("/autolock", c.method);
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0].path, "/v1/autolock");
      EXPECT_EQ(received[0].httpMethod, "POST");
      EXPECT_EQ(received[0].hasQuery("userid"), keepsUserId);
      // The whole body is compared, so an extra key fails the test just as a missing one does.
      EXPECT_EQ(received[0].json, ns::Value(c.body));
    }
  });
  // The counterpart of the counts above: none of the lock traffic may have gone to the other
  // service.
  EXPECT_TRUE(vlsp().requestsFor("/autolock").empty());
}

TEST_F(LockRequests, TheLockHoldersRequestIsBuiltForScreensWithFifteenSecondsAndWaitsWithThree) {
  // Both URL requests come from the same object and share one URL; what differs is the timeout, 15
  // from getURLRequest and 3 from sendRequestNativeSync. Building alone does not end the request,
  // which is why it must still be live afterwards.
  auto request = PXDGetFileLockerRequest::initWithGNS(file_);
  auto forScreen = request->getURLRequest();
  auto forWaiting = request->sendRequestNativeSync();
  ASSERT_TRUE(forScreen && forWaiting);
  EXPECT_EQ(forScreen->timeoutInterval(), 15);
  EXPECT_EQ(forWaiting->timeoutInterval(), 3);
  EXPECT_EQ(forScreen->URLString(), forWaiting->URLString());
  EXPECT_TRUE(isLive(request.get()));
  auto folder = PXDGetFolderLockerRequest::initWithGNS(docid("Alice/Documents"))->sendRequestNativeSync();
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->timeoutInterval(), 3);
  EXPECT_TRUE(korp().requestsFor("/autolock").empty()) << "built, not sent";
}

// The self-sending ones wait seven seconds, not the builder's three.
TEST_F(LockRequests, TheSelfSendingOnesGiveUpAfterSevenSeconds) {
  // The notice expected below is the one that the -1001 rows of the difference tables pair with a
  // cellular network, so the network is set before the requests run.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  std::vector<std::pair<std::string, std::shared_ptr<PXDBaseRequest>>> requests = {
      {"trylock", PXDLockRequest::initWithGNS_force(file_, false)},
      {"getlockinfo", PXDLockInfoRequest::initWithGNS(file_)},
      {"unlock", PXDUnlockRequest::initWithGNS(file_)},
  };
  for (const auto& [method, request] : requests) {
    SCOPED_TRACE(method);
    expectGivesUpAfterSevenSeconds(korp(), "/autolock", method, request, {notice("您的请求已超时")});
  }
}

// ---- answers the callers read

TEST_F(LockRequests, LockingTakingOverAndAskingTellWhoHoldsTheLock) {
  // Two files keep the roles apart: file_ starts free, while this one is held by bob before the
  // first request goes out.
  const std::string other = docid("Alice/Documents/plan.docx");
  org().setLockHolder(other, bob_);
  // The order of the rows matters. The first locks file_ for alice, and the second asks for the
  // same file with nothing reset in between, so it meets her own lock and must get the same
  // answer.
  struct Case {
    const char* name;
    std::string docid;
    bool force;
    ns::Dictionary answer;
  } cases[] = {
      {"AFreeFileIsLocked", file_, false, ns::Dictionary{{"issucceed", true}, {"lokerid", aliceId()}}},
      {"TheUsersOwnLockHolds", file_, false, ns::Dictionary{{"issucceed", true}, {"lokerid", aliceId()}}},
      {"AnotherUsersLockIsNotTaken", other, false, ns::Dictionary{{"issucceed", false}, {"lokerid", bob_}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = sendAsync(PXDLockRequest::initWithGNS_force(c.docid, c.force));
    finish(run);
    EXPECT_EQ(run->answer, ns::Value(c.answer));
  }
  // Looks at the server's state and not at the answer, to prove that the lock was really recorded.
  EXPECT_EQ(org().lockHolder(file_), aliceId());

  // Has to come before the take-over below, as it expects bob to be the holder still.
  auto info = sendAsync(PXDLockInfoRequest::initWithGNS(other));
  finish(info);
  ASSERT_TRUE(info->answer && info->answer->isDictionary());
  EXPECT_EQ((*info->answer)["islocked"], ns::Value(true));
  EXPECT_EQ((*info->answer)["lockerid"], ns::Value(bob_));

  // The owner (alice owns her library) takes bob's lock over.
  auto takeOver = sendAsync(PXDLockRequest::initWithGNS_force(other, true));
  finish(takeOver);
  EXPECT_EQ(takeOver->answer, ns::Value(ns::Dictionary{{"issucceed", true}, {"lokerid", aliceId()}}));
  EXPECT_EQ(org().lockHolder(other), aliceId());
  // Covers the whole test, the refused lock included: that refusal arrives as an answer with
  // issucceed false, which the caller reads, and no box is shown for it.
  EXPECT_TRUE(boxes_->calls.empty());
}

// An error object with status 200 is an answer, not a failure.
TEST_F(LockRequests, AnErrorObjectWithStatus200ReachesTheCallerUnmapped) {
  const ns::Value errorObject(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}});
  // This one planted answer serves the lock, both lock queries and the unlock below, so they are
  // compared on exactly the same body.
  korp().failWith("/autolock", "", 200, errorObject);
  for (std::shared_ptr<PXDBaseRequest> request : {std::shared_ptr<PXDBaseRequest>(PXDLockRequest::initWithGNS_force(file_, false)),
                                                  std::shared_ptr<PXDBaseRequest>(PXDLockInfoRequest::initWithGNS(file_))}) {
    auto run = sendAsync(request);
    finish(run);
    EXPECT_EQ(run->answer, errorObject);
  }
  // The waited query returns a dictionary and not a general value, hence the comparison with
  // errorObject.dictionary().
  EXPECT_EQ(PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult(), errorObject.dictionary());
  auto unlocked = unlock(file_);
  finish(unlocked);
  // The unlock too hands the error object on as an answer and leaves error unset. Whether it
  // counts as an unlock is decided later by answerUnlocks(), so an unset error alone does not
  // settle that for such a body.
  EXPECT_EQ(unlocked->answer, errorObject);
  EXPECT_FALSE(unlocked->error);
  EXPECT_TRUE(boxes_->calls.empty());
}

// The panel's lock query answered 200 without a lock state (and without the
// server's error object, which its caller reads): nothing reaches the panel,
// and the check tells the server's failure in the new words.
// The panel reads the state from the server's object as it came (one
// without "islocked" is a file not locked); a 200 without one gives the
// panel nothing, and nothing is told.
TEST_F(LockRequests, ALockQueryGivesTheServersObjectAsItCameAndNothingWithoutOne) {
  // An empty object and no answer are kept apart: {} comes back as an empty dictionary, while the
  // HTML page comes back as nothing.
  struct Case {
    std::string body;
    std::optional<ns::Value> answer;
  } cases[] = {
      {"", std::nullopt},
      {"{}", ns::Value(ns::Dictionary{})},
      {"<html>sign in</html>", std::nullopt},
      {R"({"lockername": "bob"})", ns::Value(ns::Dictionary{{"lockername", "bob"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The handler stays registered on the server beyond this pass of the loop, so it captures its
    // own copy of the text and not a reference to the row.
    const std::string body = c.body;
    // The HTML page is sent as application/json too, so what turns it into no answer is its
    // content and not its type header.
    korp().on("/autolock", "getlockinfo", [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text(body, "application/json", 200);
    });
    boxes_->calls.clear();
    auto run = sendAsync(PXDLockInfoRequest::initWithGNS(file_));
    finish(run);
    EXPECT_EQ(run->answer, c.answer);
    EXPECT_TRUE(boxes_->calls.empty());
  }
}

// Asks first while the file is free, then after bob has locked it, so both values of islocked are
// seen from the same server. The name is compared with the one the organisation holds for bob's
// id, not with his account.
TEST_F(LockRequests, TheLockHolderNamesWhoLockedTheFile) {
  auto free = PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult();
  ASSERT_TRUE(free);
  EXPECT_EQ(free->get("islocked"), ns::Value(false));
  org().setLockHolder(file_, bob_);
  auto locked = PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult();
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->get("islocked"), ns::Value(true));
  EXPECT_EQ(locked->get("lockername"), ns::Value(org().userById(bob_)->name));

  // A 200 whose body is empty or no JSON gives nothing and shows nothing.
  for (const ns::Value& body : {ns::Value(), ns::Value(std::string("not json"))}) {
    // Each body is planted for one query and cleared again, so the next pass and the checks after
    // the loop start without it.
    korp().failWith("/autolock", "getlockinfo", 200, body);
    EXPECT_FALSE(PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult());
    korp().clearFaults();
  }
  EXPECT_TRUE(boxes_->calls.empty());

  // Only a 200 names the holder: a state under 201 is none.
  korp().failWith("/autolock", "getlockinfo", 201,
                  ns::Value(ns::Dictionary{{"islocked", true}, {"lockername", "bob"}}));
  EXPECT_FALSE(PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult());
  korp().clearFaults();
}

// The rename, copy and delete requests wait for the lock holder inside their
// own completion, on a worker of the request queue.
TEST_F(LockRequests, AWaitedLockHolderQueryReturnsInsideARequestQueueCompletion) {
  // The inner query blocks the worker on which the outer completion runs. If its answer needed
  // that same worker, the wait could not end with the holder, and the checks at the end would
  // fail.
  org().setLockHolder(file_, bob_);
  std::optional<ns::Dictionary> holder;
  bool done = false;
  auto outer = PXDLockInfoRequest::initWithGNS(file_);
  // holder and done are captured by reference, so the test must stay in this function until done
  // is set; waitFor below keeps it there. The file id is copied, as the completion runs on another
  // thread.
  outer->sendAsyncRequestWithCompletion([&, file = file_](std::optional<ns::Value>) {
    EXPECT_FALSE(ns::isMainThread());
    auto inner = PXDGetFileLockerRequest::initWithGNS(file)->sendRequestNativeSyncResult();
    // The result is carried to the main queue so that holder and done are written there together,
    // holder first.
    ns::DispatchQueue::main()->async([&, inner] {
      holder = inner;
      done = true;
    });
  });
  waitFor([&] { return done; });
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->get("lockername"), ns::Value(org().userById(bob_)->name));
}

TEST_F(LockRequests, UnlockingTellsSuccessByAMissingError) {
  org().setLockHolder(file_, aliceId());
  auto ok = unlock(file_);
  finish(ok);
  EXPECT_FALSE(ok->error);
  // The server's state is checked as well: the lock is gone, not merely reported as released.
  EXPECT_FALSE(org().lockHolder(file_));

  // Failure is shown by the presence of error and not by its content: both rows expect an empty
  // dictionary there. A caller that tested for an empty error would take these for successes.
  struct Case {
    const char* name;
    std::optional<std::string> holder;
    Lines shown;
  } cases[] = {
      // Nobody locked it: failure, nothing told.
      {"NotLocked", std::nullopt, {}},
      {"AnotherUsersLock", bob_, {notice("只有文件所有者或文件锁定者才能解锁文件")}},
  };
  // Neither the lock's holder nor the file's owner.
  org().setOwners(file_, {{bob_, ""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->calls.clear();
    // Set anew for each row; for NotLocked the holder is nothing, which leaves the file without a
    // lock.
    org().setLockHolder(file_, c.holder);
    auto run = unlock(file_);
    finish(run);
    EXPECT_FALSE(run->answer);
    EXPECT_EQ(run->error, ns::Dictionary{});
    EXPECT_EQ(boxes_->calls, c.shown);
  }
  // A 201 without an errcode is no success here.
  boxes_->calls.clear();
  // An empty object under 201 carries no errcode to look up, yet the status alone makes it a
  // failure: error is set and the connection notice shown.
  korp().failWith("/autolock", "unlock", 201, ns::Value(ns::Dictionary{}));
  auto created = unlock(file_);
  finish(created);
  EXPECT_TRUE(created->error);
  EXPECT_EQ(boxes_->calls, Lines{notice("无法连接服务器")});
}

// The self-sending reads whose answer is a 200's object: the same object
// under 201 is no answer, told by the request's check as another status
// is, and the completion gets nothing.
TEST_F(LockRequests, ASelfSentReadsObjectUnder201IsToldAndGivesNothing) {
  // make is a factory because every row sends twice, once for the 200 and once for the 201, each
  // time with a new request.
  struct Case {
    const char* name;
    bool onKorp;
    std::string resource;
    std::string method;
    std::function<std::shared_ptr<PXDBaseRequest>()> make;
    ns::Dictionary body;
  } cases[] = {
      {"lock attempt", true, "/autolock", "trylock", [&] { return PXDLockRequest::initWithGNS_force(file_, false); },
       ns::Dictionary{{"issucceed", true}, {"lokerid", aliceId()}}},
      {"lock state", true, "/autolock", "getlockinfo", [&] { return PXDLockInfoRequest::initWithGNS(file_); },
       ns::Dictionary{{"islocked", true}, {"lockerid", bob_}}},
      {"watermark settings", false, "/file", "getwatermarkconfig",
       [&] { return PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false); },
       ns::Dictionary{{"watermarkconfig", "{}"}}},
      {"owners", true, "/owner", "get", [&] { return PXDOwnerInfoRequset::initWithGNS_AndMethod(file_, "get"); },
       ns::Dictionary{{"ownerinfos", ns::Array{}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The watermark settings come from the other service, so the faults are planted and cleared on
    // whichever one the row names.
    corvane::test::TestServer& service = c.onKorp ? korp() : vlsp();
    // The 200 is the control run: it proves that the body can be read, so when the same body gives
    // nothing under 201, the status is the reason.
    service.failWith(c.resource, c.method, 200, ns::Value(c.body));
    auto answered = sendAsync(c.make());
    finish(answered);
    EXPECT_EQ(answered->answer, ns::Value(c.body)) << "the same object under 200 is the answer";
    boxes_->calls.clear();
    service.failWith(c.resource, c.method, 201, ns::Value(c.body));
    auto created = sendAsync(c.make());
    finish(created);
    EXPECT_FALSE(created->answer);
    EXPECT_EQ(boxes_->calls.size(), 1u) << testing::PrintToString(boxes_->calls);
    // The size check above does not stop the test, so this guard keeps front() away from an empty
    // list. The text is searched for and not compared whole, which lets the kind of box differ
    // between the requests.
    if (!boxes_->calls.empty())
      EXPECT_NE(boxes_->calls.front().find("无法连接服务器"), std::string::npos) << boxes_->calls.front();
    service.clearFaults();
  }
}

// The request hands every 200 on as it came; the screen shows "unlocked"
// for any but the server's error object, which goes to the unlock's check
// and is told.
TEST_F(LockRequests, AnyButTheServersErrorObjectProvesAnUnlockAndTheErrorIsToldByTheUnlocksCheck) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = korp().routeRow("/autolock", "unlock");
  const std::string answeredFailure = notice(PXDData::kAnsweredFailureText);
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    boxes_->calls.clear();
    korp().clearFaults();
    korp().faultRoute(route, body.fault);
    // Kept in a variable because answerUnlocks() is asked of the same object after the completion
    // has run.
    auto request = PXDUnlockRequest::initWithGNS(file_);
    auto run = unlock(request);
    finish(run);
    // A page or an error document is no answer the runner reads: the
    // request's own failure, told by its check.
    if (body.fault == AnswerFault::XmlError || body.fault == AnswerFault::HtmlPage) {
      // These two bodies fail inside the request, which shows its notice at once. The lines are
      // then cleared to prove that answerUnlocks() says no without showing a second box.
      EXPECT_EQ(run->error, ns::Dictionary{});
      EXPECT_EQ(boxes_->calls, Lines{answeredFailure});
      boxes_->calls.clear();
      EXPECT_FALSE(request->answerUnlocks());
      EXPECT_TRUE(boxes_->calls.empty());
      continue;
    }
    EXPECT_FALSE(run->error) << "a 200 is handed on as it came";
    EXPECT_TRUE(boxes_->calls.empty()) << "the request itself tells nothing of a 200";
    // told stays empty for a body that counts as an unlock, and the same value settles both checks
    // below. With NoSuchFileWithOK it holds one notice, so answerUnlocks() must be false and that
    // notice the single line shown; with a body of the default branch it must be true and show
    // nothing.
    Lines told;
    switch (body.fault) {
      case AnswerFault::ErrcodeWithOK: told = {notice("无法连接服务器")}; break;
      case AnswerFault::NoSuchFileWithOK: told = {notice("该文件或目录不存在")}; break;
      default: break;
    }
    EXPECT_EQ(request->answerUnlocks(), told.empty());
    EXPECT_EQ(boxes_->calls, told);
  }
  // A failure the completion already has gives no unlock either.
  korp().clearFaults();
  // This request is never sent, so it holds no answer, and without one there is no unlock.
  auto refused = PXDUnlockRequest::initWithGNS(file_);
  EXPECT_FALSE(refused->answerUnlocks());
}

// ---- the maps through the real classes

TEST_F(LockRequests, TheLockMapsTellTheirOwnCodes) {
  // The same three objects go through every code below without being sent; checked() hands the
  // error body straight to their checks.
  auto lock = PXDLockRequest::initWithGNS_force(file_, false);
  auto takeOver = PXDLockRequest::initWithGNS_force(file_, true);
  auto info = PXDLockInfoRequest::initWithGNS(file_);
  // The three entries of shown follow the order of the requests array below. 403002 tells all
  // three apart: a notice about the missing modify right, another about not being the owner, and
  // the default alert for the query. 501002 has a row for the two locks but none for the query.
  struct Case {
    const char* name;
    long long code;
    // lock, take-over, lock information
    std::array<Lines, 3> shown;
    bool signedIn = true;
  } cases[] = {
      {"NoRight",
       403002,
       {Lines{notice("您对该文件没有修改权限，无法锁定")}, Lines{notice("您不是该文件所有者，无法抢锁")}, Lines{alert(kServerText)}}},
      {"NoTakeOver",
       501002,
       {Lines{alert("当前服务器不支持抢锁")}, Lines{alert("当前服务器不支持抢锁")}, Lines{alert(kServerText)}}},
      {"Missing", 404006,
       {Lines{notice("该文件或目录不存在")}, Lines{notice("该文件或目录不存在")}, Lines{notice("该文件或目录不存在")}}},
      {"SearchNotInstalled", 500011,
       {Lines{notice("全文检索未安装")}, Lines{notice("全文检索未安装")}, Lines{notice("全文检索未安装")}}},
      {"PasswordExpired", 401012, {Lines{alert(kServerText)}, Lines{alert(kServerText)}, Lines{alert(kServerText)}}},
      {"ExpiredSignedIn",
       401001,
       {Lines{"IPDisabled", alert("账户已失效或过期,请重新登录")}, Lines{"IPDisabled", alert("账户已失效或过期,请重新登录")},
        Lines{"IPDisabled", alert("账户已失效或过期,请重新登录")}}},
      // Signed out, the lock still tells the server's words.
      {"ExpiredSignedOut", 401001, {Lines{"IPDisabled", alert(kServerText)}, Lines{"IPDisabled", alert(kServerText)},
                                    Lines{"IPDisabled"}}, false},
      {"DisabledDevice",
       401009,
       {Lines{"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
        Lines{"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
        Lines{"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}}},
      {"Unknown", 999999, {Lines{alert(kServerText)}, Lines{alert(kServerText)}, Lines{alert(kServerText)}}},
  };
  const std::shared_ptr<PXDBaseRequest> requests[] = {lock, takeOver, info};
  for (const Case& c : cases) {
    // Set for each row, because ExpiredSignedOut turns it off and the rows after it expect to be
    // signed in.
    boxes_->signedIn = c.signedIn;
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(i));
      // The status is 403 even for codes such as 401001 or 404006, so the line shown can only come
      // from the errcode.
      EXPECT_EQ(checked(requests[i], errorBody(c.code), status(403)), c.shown[i]);
    }
  }
  boxes_->signedIn = true;
  // The fixed texts replace the server's in errorMessage.
  checked(takeOver, errorBody(403002), status(403));
  // The check just before is needed here: the object has been through the whole table, and its
  // last code there was 999999, which leaves another message.
  EXPECT_EQ(takeOver->errorMessage(), "您不是该文件所有者，无法抢锁");
}

TEST_F(LockRequests, LockFailuresFromTheServerReachTheMapAndTheCompletionGetsNothing) {
  // The rows change the organisation and nothing is undone between them, so their order counts:
  // Gone removes the file that the other two work on and has to stay last.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool force;
    Lines shown;
  } cases[] = {
      {"NoModifyRight", [&] { org().withholdPermission(aliceId(), file_, corvane::test::TestCorvane::kModifyBit); }, false,
       {notice("您对该文件没有修改权限，无法锁定")}},
      {"NotTheOwner", [&] {
         org().setLockHolder(file_, bob_);
         org().setOwners(file_, {{bob_, ""}});
       }, true, {notice("您不是该文件所有者，无法抢锁")}},
      {"Gone", [&] { org().remove(file_); }, false, {notice("该文件或目录不存在")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->calls.clear();
    c.arrange();
    auto request = PXDLockRequest::initWithGNS_force(file_, c.force);
    auto run = sendAsync(request);
    finish(run);
    EXPECT_FALSE(run->answer);
    EXPECT_EQ(boxes_->calls, c.shown);
    // The local pointer still holds the object, so this tells that the request left the live ones
    // on completion, not that it was destroyed.
    EXPECT_FALSE(isLive(request.get()));
  }
}

TEST_F(LockRequests, TheLockHoldersMapHasTheFolderCreationsFrozenTexts) {
  // The same request is checked by hand first and sent afterwards. Its map alerts the server's
  // text for 404006, where the lock and the lock information show a fixed notice.
  auto request = PXDGetFileLockerRequest::initWithGNS(file_);
  EXPECT_EQ(checked(request, errorBody(403171), status(403)), Lines{notice("新建文件夹失败，您的账号已被冻结")});
  EXPECT_EQ(checked(request, errorBody(401013), status(401)), Lines{alert(kServerText)});
  EXPECT_EQ(checked(request, errorBody(404006), status(404)), Lines{alert(kServerText)});
  // The same map reached through a real answer: the check runs within the waited call, which then
  // returns nothing. The lines are cleared first so that just this query's notice is compared.
  korp().answerError("/autolock", "getlockinfo", 403, 403172, "frozen");
  boxes_->calls.clear();
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_EQ(boxes_->calls, Lines{notice("新建文件夹失败，该文档已被冻结")});
}

// ---- the folder lock query

TEST_F(LockRequests, TheFolderLockQueryReadsItsAnswerAsItsCallersNeed) {
  const std::string folder = docid("Alice/Documents");
  // result separates two outcomes. Nothing means that the state is unknown and has been told; a
  // dictionary with islocked 0 means that the server lacks the query, which passes as not locked
  // and shows nothing. That 0 is made by the client: a 400 whose body holds just the errcode
  // "400003", given as text, still yields it.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<ns::Dictionary> result;
    Lines shown;
  } cases[] = {
      {"NothingLocked", [] {}, ns::Dictionary{{"islocked", false}}, {}},
      {"AFileInsideIsLocked", [&] { org().setLockHolder(file_, bob_); }, ns::Dictionary{{"islocked", true}}, {}},
      // A move or delete waits on the answer: one without a lock state is
      // told, the server's error object by its row.
      {"EmptyAnswer", [&] { korp().failWith("/autolock", "getdirlockinfo", 200, ns::Value()); }, std::nullopt,
       {notice(PXDData::kAnsweredFailureText)}},
      {"EmptyObject", [&] { korp().failWith("/autolock", "getdirlockinfo", 200, ns::Value(ns::Dictionary{})); },
       std::nullopt, {notice(PXDData::kAnsweredFailureText)}},
      {"APage",
       [&] { korp().failWith("/autolock", "getdirlockinfo", 200, ns::Value(std::string("<html>sign in</html>"))); },
       std::nullopt, {notice(PXDData::kAnsweredFailureText)}},
      {"ErrorObjectWith200",
       [&] {
         korp().failWith("/autolock", "getdirlockinfo", 200,
                         ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", kServerText}}));
       },
       std::nullopt, {alert(kServerText)}},
      {"NotSupported", [&] { server().addLockAndTagResources({.folderLockQuerySupported = false}); },
       ns::Dictionary{{"islocked", 0}}, {}},
      {"NotSupportedAsText",
       [&] { korp().failWith("/autolock", "getdirlockinfo", 400, ns::Value(ns::Dictionary{{"errcode", "400003"}})); },
       ns::Dictionary{{"islocked", 0}}, {}},
      // Only a 200 names the state: one under 201 is the check's, and a
      // server without the query answers so under any other status, 201 too;
      // under 200 its code is the check's.
      {"AStateUnder201",
       [&] { korp().failWith("/autolock", "getdirlockinfo", 201, ns::Value(ns::Dictionary{{"islocked", true}})); },
       std::nullopt, {notice("无法连接服务器")}},
      {"NotSupportedUnder201",
       [&] { korp().failWith("/autolock", "getdirlockinfo", 201, ns::Value(ns::Dictionary{{"errcode", 501002}})); },
       ns::Dictionary{{"islocked", 0}}, {}},
      {"NotSupportedUnder200",
       [&] { korp().failWith("/autolock", "getdirlockinfo", 200, ns::Value(ns::Dictionary{{"errcode", 501002}, {"errmsg", kServerText}})); },
       std::nullopt, {alert(kServerText)}},
      {"AnotherCode", [&] { korp().answerError("/autolock", "getdirlockinfo", 403, 403002, kServerText); }, std::nullopt,
       {alert(kServerText)}},
      {"NoBody", [&] { korp().failWith("/autolock", "getdirlockinfo", 500, ns::Value()); }, std::nullopt,
       {notice("无法连接服务器")}},
      {"NoJSON", [&] { korp().failWith("/autolock", "getdirlockinfo", 500, ns::Value(std::string("oops"))); },
       std::nullopt, {notice("无法连接服务器")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything a row can change is put back before arrange runs: planted answers, the lock
    // resources that NotSupported replaces, the file's lock and the lines shown. Without this a
    // row would inherit the state of the one before it.
    korp().clearFaults();
    server().addLockAndTagResources();
    org().setLockHolder(file_, std::nullopt);
    boxes_->calls.clear();
    c.arrange();
    auto request = PXDGetFolderLockerRequest::initWithGNS(folder);
    EXPECT_EQ(request->sendRequestNativeSyncResult(), c.result);
    EXPECT_EQ(boxes_->calls, c.shown);
  }
}

TEST_F(LockRequests, TheFolderLockQuerysCheckDiffersFromTheCommonOne) {
  // One request takes all the checks in turn without being sent, so errorMessage at any point
  // belongs to the code checked last.
  auto request = PXDGetFolderLockerRequest::initWithGNS(docid("Alice/Documents"));
  struct Case {
    long long code;
    Lines shown;
  } cases[] = {
      {401012, {alert(kServerText)}},
      {401017, {alert(kServerText)}},
      {403002, {alert(kServerText)}},
      {403142, {alert(kServerText)}},
      {403173, {alert(kServerText)}},
      {403171, {notice("新建文件夹失败，您的账号已被冻结")}},
      {403172, {notice("新建文件夹失败，该文档已被冻结")}},
      {500001, {notice("无法连接服务器")}},
      {404006, {alert(kServerText)}},
      // As the common check.
      {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
  };
  // The row for 401033 has to stay last, since the errorMessage compared after the loop is the
  // text which that row leaves.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(checked(request, errorBody(c.code), status(403)), c.shown);
  }
  EXPECT_EQ(request->errorMessage(), "管理员已禁止此类客户端登录");
  // Called for its effect on errorMessage: 500001 replaces the server's text there as well as in
  // the box.
  checked(request, errorBody(500001), status(500));
  EXPECT_EQ(request->errorMessage(), "无法连接服务器");
  // A transport failure: the store's notice, not the one-second box.
  EXPECT_EQ(checked(request, std::nullopt, nullptr, urlError(ns::NSURLErrorCannotConnectToHost)),
            Lines{notice("无法连接服务器")});
  // Nothing for a missing entry while fetching.
  request->setRequestFlag(std::string("open"));
  // The same code alerted the server's text in the table above, when no flag had been set by the
  // test. The flag therefore goes on last, or it would change that row.
  EXPECT_EQ(checked(request, errorBody(404006), status(404)), Lines{});
}

TEST_F(LockRequests, OfflineTheWaitedQueriesReturnAtOnceWithTheRunnersNoticeAlone) {
  // Each offline run probes the server, which brings the network back.
  auto offline = [&] {
    // Waiting until the store is available again lets the probe of the previous run finish first.
    // Otherwise it could switch the network back on just after it was set to off, and the next
    // query would be sent.
    waitFor([&] { return store().sIsAvailableNetwork(); });
    store().setSIsAvailableNetwork(false);
  };
  offline();
  EXPECT_FALSE(PXDGetFolderLockerRequest::initWithGNS(docid("Alice/Documents"))->sendRequestNativeSyncResult());
  offline();
  EXPECT_FALSE(PXDGetFileLockerRequest::initWithGNS(file_)->sendRequestNativeSyncResult());
  offline();
  auto request = PXDLockRequest::initWithGNS_force(file_, false);
  int completions = 0;
  // completions is compared right after this call with no wait in between, so the completion must
  // run inside the send itself. That is also why it can use a local by reference.
  request->sendAsyncRequestWithCompletion([&](std::optional<ns::Value> answer) {
    ++completions;
    EXPECT_FALSE(answer);
  });
  EXPECT_EQ(completions, 1) << "before the send returned";
  EXPECT_TRUE(boxes_->calls.empty());
  // One notice for each of the three offline runs, kept by the store and not shown as boxes, so a
  // run that told its failure twice would be noticed here.
  EXPECT_EQ(storeNotices(), (Lines{"无法连接服务器|哭脸", "无法连接服务器|哭脸", "无法连接服务器|哭脸"}));
  EXPECT_TRUE(korp().requestsFor("/autolock").empty());
  EXPECT_FALSE(isLive(request.get()));
  // Waits for the last run's probe as well, so the test ends with the store available again.
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

}  // namespace
