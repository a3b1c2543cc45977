// The permission check before a document action: its call as the
// access-control service receives it, the two forms (built and waiting),
// what the waiting form returns, the check's texts by purpose, and the
// question of a download of several files.
#include <gtest/gtest.h>

#include <atomic>

#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/sharing/SharingFixture.h"

namespace {

// Starts and ends with isAlertClicked at false. The flag silences the question about a missing
// file once the user has chosen not to be asked again, so a value left over from one test would
// change what the next one sees.
class AuthorityCheck : public SharingFixture {
 protected:
  void SetUp() override {
    SharingFixture::SetUp();
    server().addPermissionAndMessageResources();
    store().setIsAlertClicked(false);
  }
  void TearDown() override {
    store().setIsAlertClicked(false);
    SharingFixture::TearDown();
  }
  // A record of the tree whose entry has this name (none: no record).
  std::shared_ptr<DocRelation> named(const std::optional<std::string>& name) {
    // No name means no record at all, which is how a test reaches the texts for a document whose
    // name is unknown.
    if (!name) return nullptr;
    auto context = store().coreDataOperator()->managedObjectContext();
    // The record carries the readme's id whatever name is given, so two cases with different names
    // differ in the text shown and not in the document asked about.
    return treerecords::node(context, docid("Alice/Documents/readme.txt"), *name, 42, nullptr);
  }
  // Without a relation the request has no record to take a name from; tests that expect a name in
  // the text pass one from named() or set it with setFileName.
  std::shared_ptr<PXDAuthorityCheckRequest> check(std::optional<std::string> gns, std::int64_t perm,
                                                  std::optional<std::string> flag,
                                                  std::shared_ptr<DocRelation> relation = nullptr) {
    return PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(std::move(gns), perm,
                                                                                   std::move(flag), relation);
  }
};

// Runs the built form case by case and compares what arrives at the fake server. The user id is in
// the body for every version, while the query repeats it for 6.0.6 and leaves it out for 6.0.7. A
// missing and an empty document id both send the same placeholder.
TEST_F(AuthorityCheck, TheCallCarriesTheDocumentTheBitAndTheUserInItsBody) {
  const std::string readme = docid("Alice/Documents/readme.txt");
  const std::string user = *PXDRequestManager::sharedManager()->userID();
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  struct Case {
    const char* name;
    const char* version;
    std::optional<std::string> gns;
    std::string sentDocid;
    bool queryHasUser;
  };
  const Case cases[] = {
      {"a newer server", "6.0.7", readme, readme, false},
      {"an older server", "6.0.6", readme, readme, true},
      {"no document id", "6.0.7", std::nullopt, "gns://CD000A00A0000000B0B0A00A0EAB00D0", false},
      {"an empty document id", "6.0.7", std::string(), "gns://CD000A00A0000000B0B0A00A0EAB00D0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The version is set on both sides, in the fake server and in the client's store. The request
    // shapes its query by version, so the two have to agree.
    server().setServerVersion(c.version);
    store().setServerVersion(std::string(c.version));
    // Drops the calls of the case before, so that exactly one received call can be demanded below.
    korp().clearRequests();
    auto request = check(c.gns, 4, "download");
    auto built = request->getMutableURLRequtest();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), 15);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    // Building the call has put the request on the live list once. The waiting form, in contrast,
    // leaves a count of 0 when it returns.
    EXPECT_EQ(timesLive(request.get()), 1u);
    PXDRequestOutcome outcome = runToTheEnd(request, *built);
    // The placeholder names no entry of the organisation.
    EXPECT_EQ(outcome.statusCode(), c.gns && !c.gns->empty() ? 200 : 404) << text(outcome.data);
    auto received = korp().requestsFor("/perm1", "check");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/v1/perm1");
    corvane::test::QueryList query{{"method", "check"}, {"tokenid", token}};
    // The comparison covers the order too: for the older server userid stands between method and
    // tokenid.
    if (c.queryHasUser) query = {{"method", "check"}, {"userid", user}, {"tokenid", token}};
    EXPECT_EQ(received[0].query, query);
    EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"docid", c.sentDocid}, {"perm", 4}, {"userid", user}}));
    // Pretty-printed with the keys in order.
    const std::string& body = received[0].body;
    // A key that is not found gives npos, the largest value, so a missing userid would still pass
    // the second comparison. The JSON comparison above is what proves that all three keys are
    // there.
    EXPECT_LT(body.find("\"docid\""), body.find("\"perm\""));
    EXPECT_LT(body.find("\"perm\""), body.find("\"userid\""));
    EXPECT_NE(body.find('\n'), std::string::npos);
  }
}

// The result handed back is the server's whole dictionary, not a yes or no: 0 and 1 come back
// under "result" just as sent, and so does an unknown key. An empty optional means there was no
// dictionary to hand on, either because the body was empty or because it could not be parsed.
TEST_F(AuthorityCheck, TheWaitingFormReturnsTheAnswerAsItCame) {
  const std::string readme = docid("Alice/Documents/readme.txt");
  const std::string alice = org().userByAccount("alice")->id;
  // Withholds 2 alone, so the same user and document give result 0 for the case with 4 and result
  // 1 for the case with 2.
  org().withholdPermission(alice, readme, 2);
  struct Case {
    const char* name;
    std::int64_t perm;
    std::function<void()> answer;
    std::optional<ns::Value> result;
  };
  const Case cases[] = {
      {"held", 4, [] {}, ns::Value(ns::Dictionary{{"result", 0}})},
      {"withheld", 2, [] {}, ns::Value(ns::Dictionary{{"result", 1}})},
      {"a key the check does not read comes back too", 4,
       [this] { korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 2}, {"why", "x"}})); },
       ns::Value(ns::Dictionary{{"result", 2}, {"why", "x"}})},
      {"an empty body", 4,
       [this] { korp().on("/perm1", "check", [](const auto&, corvane::test::ServerResponse& out) { out.status = 200; }); },
       std::nullopt},
      {"a body that is no JSON", 4,
       [this] { korp().on("/perm1", "check", [](const auto&, corvane::test::ServerResponse& out) { out.text("ok"); }); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The standard resources go in first and the case's canned answer second, so that the canned
    // one is what the request meets.
    server().addPermissionAndMessageResources();
    c.answer();
    auto request = check(readme, c.perm, "open");
    EXPECT_EQ(request->sendRequestNativeSyncResult(), c.result);
    EXPECT_EQ(timesLive(request.get()), 0u);
  }
  // Only the body that is no JSON was a failure: the server's.
  EXPECT_EQ(seen(), Lines{notice(PXDData::sharedInstance()->answeredFailureText())});
}

// For these two purposes a 404006 ends in silence: no result, no stored error message and nothing
// on screen. The upload request at the end meets the same canned answer and does speak, which
// shows that the silence comes from the flag and not from an answer that failed to arrive.
TEST_F(AuthorityCheck, CopyAndMoveGoOnWithoutAnswerAndWithoutMessage) {
  korp().answerError("/perm1", "check", 404, 404006, kServerText);
  for (const char* flag : {"copy", "move"}) {
    SCOPED_TRACE(flag);
    auto request = check(docid("Alice/Documents"), 8, flag);
    EXPECT_EQ(request->sendRequestNativeSyncResult(), std::nullopt);
    EXPECT_FALSE(request->errorMessage()) << "the check did not run";
  }
  // A message may be queued for the main loop, so the loop is emptied before the test claims that
  // nothing was shown.
  ns::RunLoop::main().drain();
  EXPECT_TRUE(seen().empty());
  auto download = check(docid("Alice/Documents"), 4, "upload");
  EXPECT_EQ(download->sendRequestNativeSyncResult(), std::nullopt);
  EXPECT_EQ(seen(), Lines{notice("上传失败，目标文件夹不存在")});
}

// Read by the upload right's row: the server's error object under 200 is
// told in the upload's words and gives nothing; an answer the row does not
// tell comes back as it came, nothing told; only a 200 is the check's
// answer, a grant under 201 told as any other status and starting nothing.
TEST_F(AuthorityCheck, TheUploadRightsRowTellsTheErrorObjectAndHandsOnWhatItDoesNotTell) {
  const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kUploadPermission);
  // The rows "granted" and "granted under 201" have the same body and differ in status alone, so
  // the status decides between handing the answer on and reporting a failure.
  const struct {
    const char* what;
    int status;
    ns::Value answer;
    std::optional<ns::Value> back;
    Lines seen;
  } cases[] = {
      {"the error object", 200, ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", kServerText}}),
       std::nullopt, Lines{notice("上传失败，目标文件夹不存在")}},
      {"no result", 200, ns::Value(ns::Dictionary{{"perm", 8}}), ns::Value(ns::Dictionary{{"perm", 8}}), Lines{}},
      {"granted", 200, ns::Value(ns::Dictionary{{"result", 0}}), ns::Value(ns::Dictionary{{"result", 0}}), Lines{}},
      {"granted under 201", 201, ns::Value(ns::Dictionary{{"result", 0}}), std::nullopt,
       Lines{notice("无法连接服务器")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Used here for successes as well: it cans whatever status and body it is given, 200 included.
    korp().failWith("/perm1", "check", c.status, c.answer);
    auto request = check(docid("Alice/Documents"), 8, "upload");
    // This overload takes the row that judges the answer; the one without arguments is used by the
    // other tests.
    EXPECT_EQ(request->sendRequestNativeSyncResult(row), c.back);
    EXPECT_EQ(timesLive(request.get()), 0u);
    ns::RunLoop::main().drain();
    EXPECT_EQ(seen(), c.seen);
    // The recorded calls pile up from case to case, so they are cleared for the next comparison
    // with seen().
    performer().calls.clear();
  }
}

// With the store marked offline no call leaves the device. The one notice comes from the runner by
// way of the store, and the check itself adds nothing, so the user is told once and not twice.
TEST_F(AuthorityCheck, OfflineTheWaitingFormReturnsAtOnceAndOnlyTheRunnerSpeaks) {
  store().setSIsAvailableNetwork(false);
  auto request = check(docid("Alice/Documents/readme.txt"), 4, "download");
  EXPECT_EQ(request->sendRequestNativeSyncResult(), std::nullopt);
  EXPECT_TRUE(korp().requestsFor("/perm1", "check").empty());
  EXPECT_TRUE(seen().empty()) << "the check sees status 301 without a body";
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  // The flag turns true again on its own. Waiting for that here keeps the change from falling into
  // the middle of the next test.
  waitFor([] { return PXDData::sharedInstance()->sIsAvailableNetwork(); });
}

// A silent server: the waiting form gives up after its 7 seconds, and the
// time-out goes to the check.
TEST_F(AuthorityCheck, ASilentServerEndsTheWaitAfterSevenSeconds) {
  // The network kind is fixed because the wording of a time-out depends on it.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto hold = korp().hold("/perm1", "check");
  auto request = check(docid("Alice/Documents/readme.txt"), 4, "download");
  // Both values are shared with the worker by pointer, so they outlive this function if an
  // assertion leaves it early. The result starts as 1, so finding it empty later proves that the
  // worker wrote it.
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto result = std::make_shared<std::optional<ns::Value>>(ns::Value(1));
  ns::DispatchQueue::global()->async([request, done, result] {
    *result = request->sendRequestNativeSyncResult();
    // Stored after the result is written; a reader that sees true can therefore read the result
    // without a lock.
    done->store(true);
  });
  // The clock may move only once the call has reached the server. Moved earlier, the 6.5 seconds
  // could pass before the wait had begun.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  ns::Clock::advance(6.5);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(done->load()) << "not before its time-out";
  // 6.5 + 1 = 7.5 seconds, just past the limit of 7, after the first step stopped short of it.
  ns::Clock::advance(1);
  waitFor([&] { return done->load(); });
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_EQ(seen(), Lines{notice("您的请求已超时")});
}

// One row of the purpose table. The last three fields have defaults, and as the rows are filled by
// position, a row that changes a later one must spell out those before it.
struct PurposeCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  std::optional<std::string> flag;
  long errcode;
  Lines seen;
  std::optional<std::string> docName = "readme.txt";
  // What the request keeps as its message, which can differ from what is shown: for "comment" the
  // screen names the file while the request still holds the server's text.
  std::optional<std::string> errorMessage = kServerText;
  bool signedIn = true;
};

class AuthorityCheckPurposes : public AuthorityCheck, public testing::WithParamInterface<PurposeCase> {};

// The relation passed in supplies the document name, and the performer's sign-in state is set
// before sending because the expired-session rows depend on it. All rows give no result, whatever
// is shown.
TEST_P(AuthorityCheckPurposes, ShowWhatThePurposeAndCodeSay) {
  const PurposeCase& c = GetParam();
  korp().answerError("/perm1", "check", statusOf(c.errcode), c.errcode, kServerText);
  performer().signedIn = c.signedIn;
  auto request = check(docid("Alice/Documents/readme.txt"), 4, c.flag, named(c.docName));
  EXPECT_EQ(request->sendRequestNativeSyncResult(), std::nullopt);
  EXPECT_EQ(seen(), c.seen);
  EXPECT_EQ(request->errorMessage(), c.errorMessage);
  EXPECT_EQ(timesLive(request.get()), 0u);
}

const std::string kFrozen = "无法执行上传操作，您的账号已被冻结";

// The purpose chooses the text for 404006, and without a document name "open" and "comment" fall
// back to the server's own text, as do an unknown flag and no flag. The 401 rows, 404027 and
// 500001 do not word their texts by purpose. Order within a row counts: the logout or device call
// comes before the message. An expired session calls IPDisabled either way, but adds the alert
// only when signed in.
INSTANTIATE_TEST_SUITE_P(
    Table, AuthorityCheckPurposes,
    testing::Values(
        PurposeCase{"open", "open", 404006, {alert("无法打开\"readme.txt\"文件，该文件已不存在")}, "readme.txt",
                    "无法打开\"readme.txt\"文件，该文件已不存在"},
        PurposeCase{"open_without_a_name", "open", 404006, {kServerAlert}, std::nullopt},
        PurposeCase{"comment", "comment", 404006, {alert("无法评论“readme.txt”文件，该文件已不存在")}},
        PurposeCase{"comment_without_a_name", "comment", 404006, {kServerAlert}, std::nullopt},
        PurposeCase{"upload", "upload", 404006, {notice("上传失败，目标文件夹不存在")}},
        PurposeCase{"download", "download", 404006, {notice("无法下载，该文件不存在")}},
        PurposeCase{"save_image", "downloadForSaveImage", 404006, {notice("保存失败，文件已不存在")}},
        PurposeCase{"unknown_flag", "preview", 404006, {kServerAlert}},
        PurposeCase{"no_flag", std::nullopt, 404006, {kServerAlert}},
        PurposeCase{"expired_signed_out", "open", 401001, {"IPDisabled"}, "readme.txt", kServerText, false},
        PurposeCase{"expired_signed_in", "open", 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                    "readme.txt", "账户已失效或过期,请重新登录"},
        PurposeCase{"resources", "download", 404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")},
                    "readme.txt", "服务器资源不足，无法访问"},
        PurposeCase{"frozen_account", "upload", 403171, {alert(kFrozen)}, "readme.txt", kFrozen},
        PurposeCase{"frozen_creator", "upload", 403172, {alert(kFrozen)}, "readme.txt", kFrozen},
        PurposeCase{"wrong_password", "open", 401003, {alert("用户名或密码不正确")}},
        PurposeCase{"expired_password", "open", 401012, {kServerAlert}},
        PurposeCase{"initial_password", "open", 401017, {kServerAlert}},
        PurposeCase{"bound_device", "open", 401011,
                    {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
        PurposeCase{"erased", "open", 401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
        PurposeCase{"internal", "open", 500001, {notice("无法连接服务器")}, "readme.txt", "无法连接服务器"},
        PurposeCase{"no_row", "open", 403002, {kServerAlert}}),
    [](const testing::TestParamInfo<PurposeCase>& info) { return std::string(info.param.name); });

// A number, a null and an absent errmsg are treated alike: the alert still appears, with empty
// text, and the request keeps no message.
TEST_F(AuthorityCheck, AnErrmsgThatIsNoTextShowsAsNoMessage) {
  for (const char* body : {R"({"errcode":403002,"errmsg":12345})", R"({"errcode":403002,"errmsg":null})",
                           R"({"errcode":403002})"}) {
    SCOPED_TRACE(body);
    performer().calls.clear();
    korp().on("/perm1", "check", [body](const auto&, corvane::test::ServerResponse& out) {
      out.text(body, "application/json", 403);
    });
    auto request = check(docid("Alice/Documents/readme.txt"), 4, "open");
    EXPECT_EQ(request->sendRequestNativeSyncResult(), std::nullopt);
    EXPECT_EQ(seen(), Lines{alert("")});
    EXPECT_EQ(request->errorMessage(), std::nullopt);
  }
}

// The files of one batch are checked on the download worker; the question
// of a missing file holds it until the user answers.
class MultiDownloadQuestion : public AuthorityCheck {
 protected:
  void SetUp() override {
    AuthorityCheck::SetUp();
    // Replaces the performer of the base set-up and so has to come after it. These tests look at
    // shown_->calls rather than at seen().
    PXDRequestTableCheck::setPerformer(shown_);
    korp().answerError("/perm1", "check", 404, 404006, kServerText);
  }
  // Checks the files in turn on a worker; `finished` counts those done.
  void checkBatch(std::vector<std::string> names, std::shared_ptr<std::atomic<int>> finished) {
    const std::string readme = docid("Alice/Documents/readme.txt");
    // The worker gets copies and does not capture the fixture; the document id is looked up
    // beforehand on the test's own thread.
    ns::DispatchQueue::global()->async([readme, names, finished] {
      for (const std::string& name : names) {
        auto request = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(readme, 4,
                                                                                               "mutilDownload", nullptr);
        // There is no relation here, so the file name set on the request is what the question can
        // quote. All files share the readme's id and differ only in this name.
        request->setFileName(name);
        request->sendRequestNativeSyncResult();
        // Counted after the call returns, so a file whose question is still open is not yet
        // counted.
        finished->fetch_add(1);
      }
    });
  }
  // The fields are title, text and the two buttons in index order: answering 0 acknowledges,
  // answering 1 asks for no more questions.
  static std::string missing(const std::string& name) {
    return "alert:提示|无法下载\"" + name + "\"文件，该文件已不存在|我知道了|不再提示";
  }
  std::shared_ptr<MainQueuePerformer> shown_ = std::make_shared<MainQueuePerformer>();
};

// All three files meet the same 404006. The first one asks and holds the worker; the answer 1 sets
// isAlertClicked, and the other two then finish without asking.
TEST_F(MultiDownloadQuestion, NoMoreAtTheFirstQuestionLetsTheRestOfTheBatchThrough) {
  auto finished = std::make_shared<std::atomic<int>>(0);
  checkBatch({"a.txt", "b.txt", "c.txt"}, finished);
  waitFor([&] { return shown_->calls.size() == 1; });
  EXPECT_EQ(shown_->calls, Lines{missing("a.txt")});
  ns::RunLoop::main().drain();
  // The main loop has been drained with the question still open, so a count of 0 shows that the
  // worker really is held.
  EXPECT_EQ(finished->load(), 0) << "the download waits for the user";
  shown_->alertBlocks[0](1);
  waitFor([&] { return finished->load() == 3; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(shown_->calls.size(), 1u) << "one question, no further wait";
  EXPECT_TRUE(store().isAlertClicked());

  // The next batch asks again.
  store().setIsAlertClicked(false);
  auto next = std::make_shared<std::atomic<int>>(0);
  checkBatch({"d.txt"}, next);
  waitFor([&] { return shown_->calls.size() == 2; });
  EXPECT_EQ(shown_->calls.back(), missing("d.txt"));
  // Index 1 is the block of the second question, and the answer 0 only acknowledges it: the worker
  // goes on, but the flag stays false, so a further missing file would ask again.
  shown_->alertBlocks[1](0);
  waitFor([&] { return next->load() == 1; });
  EXPECT_FALSE(store().isAlertClicked());
}

}  // namespace
