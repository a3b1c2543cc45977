// The old permission check's and owner write's checkers on answers of the
// old local Corvane: what each errcode shows and what runs first (the
// refused client's isIPDisabled before its sign-out in the check), a
// missing entry worded by the check's purpose, the copy and move purposes
// silent, and the owner write's one-second notice box on screen.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/requests/sharing/KMSetInterLinkPermRequest.h"
#include "oldgen/requests/sharing/KMSetOwnerRequest.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/NoticeBoxTexts.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/sharing/OldSharingSubjects.h"

namespace permission_checks {

// Rows 403171 and 403172 of the shared table both expect this sentence, so one constant keeps them
// the same.
const std::string kUploadFrozen = "无法执行上传操作，您的账号已被冻结";
// The owner write answers 403003 and 403173 alike with this sentence; the check tells the same two
// codes by the server's own alert.
const std::string kNotOwner = "无法执行权限配置，您没有该文件或文件夹的所有者权限";

// Records as the fixture's performer does, and carries the store's flags
// out through the old performer.
class FlagRecordingPerformer : public BoxRecordingPerformer {
 public:
  // The inner block frees the mutex before the call goes on, so the shared performer is not
  // entered with it held. Without that forwarding the flag would appear in the record as
  // "isIPDisabled=1" while the store stayed unmarked, and the tests that read the store would
  // fail.
  void setBatchValue(std::string_view name, std::int64_t value) override {
    {
      std::lock_guard lock(m);
      calls.push_back(std::string(name) + "=" + std::to_string(value));
    }
    KMDataErrorPerformer::sharedPerformer()->setBatchValue(name, value);
  }
};

class OldPermissionChecks : public OldSharingFixture {
 protected:
  // The base set-up goes first, so this performer is the one in place when a test starts.
  void SetUp() override {
    OldSharingFixture::SetUp();
    KMBaseRequest::setPerformer(performer_);
  }
  // The request is only built here; answeredTo sends it. The last word of the route doubles as the
  // method the fake answer is put on, and the subject's name "check" picks the check's own lines
  // from a row that has them. Without an entry the check carries no record, and so no name to put
  // in a text.
  Subject check(const std::string& flag, std::shared_ptr<DocRelation> entry = nullptr) {
    auto r = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docid("Alice/Documents"), 4, flag,
                                                                                    std::move(entry));
    return {"check", r, r->getMutableURLRequtest(), true, "/perm1", "check"};
  }
  Subject owners() {
    // Here the request to send comes from sendRequestNativeSync, not from the getter the check
    // uses. The list of owners is empty, as these tests look only at the answer.
    auto r = KMSetOwnerRequest::initWithArray_AndGns(ns::Array{}, docid("Alice/Documents"));
    return {"owners", r, r->sendRequestNativeSync(), true, "/owner", "set"};
  }
  // The subject's call answered with this body and status, checked as its
  // callers do; what was shown.
  Lines answeredTo(const Subject& s, const std::string& body, int status) {
    // The handler stays on the route after this method returns, so it holds copies of body and
    // status; a reference would outlive the caller's temporary string.
    serviceOf(s).on(s.resource, s.method,
                    [body, status](const corvane::test::ServerRequest&, corvane::test::ServerResponse& response) {
                      response.jsonText(body, status);
                    });
    performer_->calls.clear();
    RequestOutcome outcome = s.request->sendRequestAndWait(*s.built);
    // The checker is called by hand with the three parts of the outcome, so what is recorded is
    // the work of this request's own check.
    s.request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    // The network flag is put back after each answer, so a check that lowered it cannot change how
    // the next subject behaves.
    store().setSIsAvailableNetwork(true);
    // Lines that the check posts to the main loop arrive only when it is drained, so the record is
    // read after that.
    ns::RunLoop::main().drain();
    return performer_->recorded();
  }
  Lines shown() { return performer_->recorded(); }
  void clearShown() { performer_->calls.clear(); }

  std::shared_ptr<FlagRecordingPerformer> performer_ = std::make_shared<FlagRecordingPerformer>();
};

// The sign-in and account codes the check and the owner write share.
std::vector<CodeRow> accountRows() {
  // A row holds the errcode, the lines expected of both subjects and, where they differ, the lines
  // of one subject by name. The order of the lines counts. For 401011 the owner write gives the
  // sign-out and then the alert, while the check gives "isIPDisabled=1" before these two.
  return {
      {400003, kServerAlert},
      {401001, {"IPDisabled", alertOf("账户已失效或过期,请重新登录")}},
      {401003, {alertOf("用户名或密码不正确")}},
      {401004, {alertOf("账户已被禁用，请联系管理员")}},
      {401006, {alertOf("账号或密码不正确")}},
      {401009, {"InvalidDevice(nil)", alertOf("本设备已被当前账号禁用，将退出登录")}},
      {401010, {"InvalidDevice(erase)", alertOf("远程擦除数据成功，请重新登录")}},
      {401011,
       {"LogoutWithoutClearCache", alertOf("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
       {{"check", {"isIPDisabled=1", "LogoutWithoutClearCache",
                   alertOf("当前设备无法登录，请使用绑定的设备登录或联系管理员")}}}},
      {401012, {questionOf("你的登录密码已失效，是否立即修改密码？")}},
      {401013, {questionOf("您的密码安全系数过低，是否立即修改密码？")}},
      {401014, {alertOf("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
      {401015, {alertOf("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
      {401017, {questionOf("无法使用初始密码，是否立即修改密码？")}},
      {401020, {alertOf("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
      {401031,
       {"LogoutWithoutClearCache", alertOf("您受到IP网段限制，无法继续登录，\n请联系管理员")},
       {{"check", {"isIPDisabled=1", "LogoutWithoutClearCache", alertOf("您受到IP网段限制，无法继续登录，\n请联系管理员")}}}},
      {401033, {"LogoutWithoutClearCache", alertOf("管理员已禁止此类客户端登录")}},
      {401036, {"LogoutWithoutClearCache", alertOf("您所在的网络环境已改变，请重新登录")}},
      {401051, {"IPDisabled", alertOf("管理员已关闭身份证号登录，请重新登录")}},
      {403047, kServerAlert},
      {403171, {alertOf(kUploadFrozen)}},
      {403172, {alertOf(kUploadFrozen)}},
      {404027,
       {"LogoutWithoutClearCache", noticeOf("服务器资源不足，无法访问")},
       {{"check", {"isIPDisabled=1", "LogoutWithoutClearCache", noticeOf("服务器资源不足，无法访问")}}}},
      {999999, kServerAlert},
  };
}

// The purpose "download" has no wording of its own for a missing entry, which is why 404006
// expects the server's alert in this table.
TEST_F(OldPermissionChecks, EachCodeShowsWhatTheChecksTableSays) {
  std::vector<CodeRow> rows = accountRows();
  const std::vector<CodeRow> own = {
      {404006, kServerAlert},
      {500001, {noticeOf("无法连接服务器")}},
      // The permission and owner codes are the owner write's alone.
      {403002, kServerAlert},
      {403003, kServerAlert},
      {403173, kServerAlert},
  };
  rows.insert(rows.end(), own.begin(), own.end());
  for (const CodeRow& row : rows) {
    SCOPED_TRACE(row.errcode);
    // The codes that mark the store leave the flag true, so it is lowered before each row;
    // otherwise the row after 401011 would start already marked.
    store().setIsIPDisabled(false);
    EXPECT_EQ(answeredTo(check("download"), errorBody(row.errcode), statusOf(row.errcode)), row.of("check"));
    // Only the refused client marks the store.
    const bool marks = row.errcode == 401011 || row.errcode == 401031 || row.errcode == 404027;
    // Row 401001 records "IPDisabled" and still expects false here: that call and the store's flag
    // are two different things.
    EXPECT_EQ(store().isIPDisabled(), marks);
  }
}

TEST_F(OldPermissionChecks, AMissingEntryIsWordedByTheChecksPurpose) {
  // The field named says whether the check carries the record "Documents". Purposes that quote the
  // name need it: "open" with the record names the file, without it the server's alert is shown.
  // An empty list, as for "mutilDownload", means that nothing at all is shown.
  const struct {
    const char* flag;
    bool named;
    Lines shown;
  } cases[] = {
      {"open", true, {alertOf("无法打开\"Documents\"文件，该文件已不存在")}},
      {"open", false, kServerAlert},
      {"comment", true, {alertOf("无法评论“Documents”文件，该文件已不存在")}},
      {"comment", false, kServerAlert},
      {"upload", false, {noticeOf("上传失败，目标文件夹不存在")}},
      {"downloadForSaveImage", true, {noticeOf("保存失败，文件已不存在")}},
      {"mutilDownload", true, {}},
      {"download", true, kServerAlert},
      {"anything else", true, kServerAlert},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + (c.named ? " with its record" : " without a record"));
    EXPECT_EQ(answeredTo(check(c.flag, c.named ? record(false) : nullptr), errorBody(404006), 404), c.shown);
  }
}

// These requests run through sendRequestNativeSyncResult, which sends, checks and gives a yes or
// no in one call, so the silence is tested along the whole path and not only in the checker.
TEST_F(OldPermissionChecks, TheCopyAndMovePurposesShowNothingAndSignNobodyOut) {
  const std::string docs = docid("Alice/Documents");
  for (const char* flag : {"move", "copy"}) {
    // The list takes in codes that sign out or mark the store under other purposes, such as 401011
    // and 404027, so an empty record here shows that the purpose holds back those steps too.
    for (long code : {401001L, 401009L, 401011L, 401033L, 403171L, 404006L, 404027L, 500001L, 999999L}) {
      SCOPED_TRACE(std::string(flag) + " " + std::to_string(code));
      korp().answerError("/perm1", "check", statusOf(code), code, "服务器的原话");
      clearShown();
      auto r = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 8, flag, nullptr);
      EXPECT_FALSE(r->sendRequestNativeSyncResult());
      ns::RunLoop::main().drain();
      EXPECT_TRUE(shown().empty());
      // The store is read as well as the record, since a mark set without going through the
      // performer would leave no line.
      EXPECT_FALSE(store().isIPDisabled());
      korp().removeRoute("/perm1", "check");
    }
  }
  // A server error without a body: silent too.
  korp().on("/perm1", "check",
            [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.status = 500; });
  clearShown();
  EXPECT_FALSE(KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 8, "move", nullptr)
                   ->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(shown().empty());
  // Another purpose tells the same failure.
  EXPECT_FALSE(KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 8, "upload", nullptr)
                   ->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  EXPECT_EQ(shown(), Lines{noticeOf("无法连接服务器")});
}

// A grant without an object gives nothing: an empty one shows nothing, one
// that is no JSON is the server's failure, told.
TEST_F(OldPermissionChecks, AGrantWithoutAnObjectGivesNothing) {
  const std::string docs = docid("Alice/Documents");
  // Both answers come with status 200, so the refusal must come from the body: one has no bytes,
  // the other has bytes that do not parse.
  for (const char* body : {"", "<html>ok</html>"}) {
    SCOPED_TRACE(body);
    korp().on("/perm1", "check", [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.jsonText(body, 200);
    });
    clearShown();
    auto r = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "open", nullptr);
    EXPECT_FALSE(r->sendRequestNativeSyncResult());
    ns::RunLoop::main().drain();
    const auto told = shown();
    // The first character decides: it is the terminating zero for the empty body, which goes to
    // the silent branch.
    if (*body) {
      ASSERT_EQ(told.size(), 1u);
      // The recorded line also tells the kind of message, so the text is searched for inside it
      // rather than compared whole.
      EXPECT_NE(told[0].find(KMData::sharedInstance()->answeredFailureText()), std::string::npos) << told[0];
    } else {
      EXPECT_TRUE(told.empty());
    }
    // The test still holds the request through r, so this asks whether the request has been let go
    // by its keeper, not whether its memory is gone.
    EXPECT_FALSE(isLive(r.get()));
  }
}

// The account rows are the same as for the check; the permission, reviewer and comment codes have
// their own texts here. The connection code 500001 swaps too: a plain server alert as an errcode,
// against the check's notice.
TEST_F(OldPermissionChecks, EachCodeShowsWhatTheOwnerWritesTablesSay) {
  std::vector<CodeRow> rows = accountRows();
  const std::vector<CodeRow> own = {
      {403002, {alertOf("加载失败，您的访问权限不足")}},
      {403003, {alertOf(kNotOwner)}},
      {403094, {alertOf("当前无匹配的审核员，本次操作无法生效，请联系管理员")}},
      {403107, {alertOf("当前审核员密级不足，本次操作无法生效，请联系管理员")}},
      {403142, {alertOf("加载失败，评论功能没有正常启用，请联系管理员")}},
      {403143, {alertOf("删除失败，评论功能没有正常启用，请联系管理员")}},
      {403146, kServerAlert},
      {403147, kServerAlert},
      {403156, {alertOf("您没有共享个人文档权限，无法进行权限配置")}},
      {403157, {alertOf("您没有共享群组文档权限，无法进行权限配置")}},
      {403173, {alertOf(kNotOwner)}},
      {404006, {alertOf("该文件或目录不存在")}},
      {500001, kServerAlert},
  };
  rows.insert(rows.end(), own.begin(), own.end());
  for (const CodeRow& row : rows) {
    SCOPED_TRACE(row.errcode);
    // Each row gets a new request, because an answered one is no longer live, as the next lines
    // require.
    Subject s = owners();
    EXPECT_EQ(answeredTo(s, errorBody(row.errcode), statusOf(row.errcode)), row.of("owners"));
    EXPECT_FALSE(isLive(s.request.get()));
    // No reset is needed between rows: the owner write leaves the flag down even for 401011,
    // 401031 and 404027, which raise it in the check.
    EXPECT_FALSE(store().isIPDisabled());
  }
  // A connection failure shows the one-second box, and the request leaves.
  Subject s = owners();
  // A page under 502 carries no errcode to look up, so it is told as a failed connection, recorded
  // with the prefix "box:" in place of an alert or notice.
  EXPECT_EQ(answeredTo(s, "<html>bad gateway</html>", 502), Lines{"box:无法连接服务器"});
  EXPECT_FALSE(isLive(s.request.get()));
}

// The one-second box through the old store.
class OldPermissionBoxOnScreen : public OldPermissionChecks {
 protected:
  // The base set-up installs the recorder, and this one then puts the real performer in its place,
  // so a box is drawn in the window instead of being written down. The window must be key and
  // visible and the services registered before the first failure.
  void SetUp() override {
    OldPermissionChecks::SetUp();
    services_ = std::make_shared<viewtest::Services>();
    services_->window = ui::Window::create();
    services_->window->setRootViewController(std::make_shared<ui::ViewController>());
    services_->window->makeKeyAndVisible();
    AppServices::registerServices(services_);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());
    store().setIsMyDefineViewAppeared(false);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!services_) return OldPermissionChecks::TearDown();
    // The clock is moved well past the box's one second, so a box left by a test that stopped
    // midway is gone before its window is hidden.
    ns::Clock::advance(3.5);
    ns::RunLoop::main().drain();
    store().setIsMyDefineViewAppeared(false);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    AppServices::registerServices(nullptr);
    services_->window->setHidden(true);
    OldPermissionChecks::TearDown();
  }
  std::vector<std::string> boxes() { return noticeBoxTexts(*services_->window); }
  // The returned lines are dropped: the recorder is not installed in this fixture, and the window
  // is what the test reads.
  void failConnection(const Subject& s) { answeredTo(s, "<html>bad gateway</html>", 502); }

  std::shared_ptr<viewtest::Services> services_;
};

// The two kinds of write take turns on one screen. For each, the first failure shows a box, a
// second at the same moment adds none, and a third after the box has gone shows again.
TEST_F(OldPermissionBoxOnScreen, ASecondFailureDuringTheBoxShowsNothing) {
  auto entries = [this] {
    auto r = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docid("Alice/Documents"));
    return Subject{"P", r, r->sendRequestNativeSync(), true, "/perm1", "set"};
  };
  // The two lambdas have different types, so both are wrapped in std::function. Each call of make
  // builds a new request for the next failure.
  for (const std::function<Subject()>& make : std::vector<std::function<Subject()>>{entries, [this] { return owners(); }}) {
    failConnection(make());
    EXPECT_EQ(boxes(), (Lines{"无法连接服务器"}));
    failConnection(make());
    EXPECT_EQ(boxes().size(), 1u) << "a second failure within the second shows nothing more";
    // 1.05 seconds is just past the box's one second; the drain then lets its removal run.
    ns::Clock::advance(1.05);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(boxes().empty());
    failConnection(make());
    EXPECT_EQ(boxes().size(), 1u) << "after the box has gone a new one shows";
    // The last box of this round must be gone too, or the first failure of the second kind of
    // write would find it and show nothing.
    ns::Clock::advance(1.05);
    ns::RunLoop::main().drain();
  }
}

}  // namespace permission_checks
