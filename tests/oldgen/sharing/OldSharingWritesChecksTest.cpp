// The checkers of the old permission entries (P), owner query (O), visitor
// search (D) and link change (L): one design with a column for each, on
// answers of the old local Corvane. What each errcode shows and which
// sign-out runs first, the texts worded from the caller's values, the
// flags of the link change, how transport failures read, and which requests
// leave the live list.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "common/errors/KMRequestExceptions.h"
#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"
#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"
#include "oldgen/requests/sharing/KMSetInterLinkPermRequest.h"
#include "oldgen/requests/sharing/KMSetSharedLinkPropertyRequest.h"
#include "tests/oldgen/sharing/OldSharingSubjects.h"

namespace writes_checks {

constexpr std::int64_t kEnd = 4102444800000000;
const std::string kPermissionDenied = "加载失败，您的访问权限不足";
const std::string kNotOwner = "无法执行权限配置，您没有该文件或文件夹的所有者权限";
const std::string kUploadFrozen = "无法执行上传操作，您的账号已被冻结";
const std::string kSharingFrozen = "无法执行内链共享，您的账号已被冻结";
const std::string kPermNames = "预览/下载";

const std::vector<std::string> kColumns = {"P", "O", "D", "L"};

class OldSharingWritesChecks : public OldSharingFixture {
 protected:
  Subject column(const std::string& letter, std::shared_ptr<DocRelation> entry = nullptr) {
    const std::string docs = docid("Alice/Documents");
    if (letter == "P") {
      auto r = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docs);
      r->setPermErrorString(kPermNames);
      r->setTimeErrorString(ns::Value(30));
      return {"P", r, r->sendRequestNativeSync(), true, "/perm1", "set"};
    }
    if (letter == "O") {
      auto r = KMOwnerInfoRequset::initWithGNS_AndMethod(docs, "check");
      return {"O", r, r->sendRequestNativeSync(), true, "/owner", "check"};
    }
    if (letter == "D") {
      auto r = KMDepartmentSearchRequest::initWithKey("bob");
      return {"D", r, r->sendRequestNativeSync(), true, "/department", "search"};
    }
    auto r = linkChange(ns::Dictionary{{"allowexpiredays", 7},
                                       {"allowperm", 3},
                                       {"limitaccesstimes", false},
                                       {"allowaccesstimes", 10}});
    r->setSharedDocRelation(std::move(entry));
    return {"L", r, r->sendRequestNativeSync_setSharedLinkAll(), false, "/link", "set"};
  }
  std::shared_ptr<KMSetSharedLinkPropertyRequest> linkChange(ns::Dictionary linkTemplate, std::int64_t limit = 5) {
    return KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
        docid("Alice/Documents"), false, 3, kEnd, limit, std::move(linkTemplate));
  }
  // How a connection failure shows: the one-second box in P, O and D, a
  // toast in L.
  static std::string connectionText(const std::string& letter, const std::string& text) {
    return letter == "L" ? noticeOf(text) : "box:" + text;
  }
};

// What one errcode shows in every column but those named.
std::vector<CodeRow> columnRows() {
  auto offered = [](long code, const std::string& message) {
    return CodeRow{code, {questionOf(message)}, {{"L", kServerAlert}}};
  };
  const std::string overPerm = "管理员已限制您可设定的访问权限为\"" + kPermNames + "\"";
  return {
      {400003, kServerAlert},
      {401001, {"IPDisabled", alertOf("账户已失效或过期,请重新登录")}},
      {401003, {alertOf("用户名或密码不正确")}, {{"L", kServerAlert}}},
      {401004, {alertOf("账户已被禁用，请联系管理员")}},
      {401006, {alertOf("账号或密码不正确")}},
      {401009, {"InvalidDevice(nil)", alertOf("本设备已被当前账号禁用，将退出登录")}},
      {401010, {"InvalidDevice(erase)", alertOf("远程擦除数据成功，请重新登录")}},
      {401011, {"LogoutWithoutClearCache", alertOf("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
      offered(401012, "你的登录密码已失效，是否立即修改密码？"),
      offered(401013, "您的密码安全系数过低，是否立即修改密码？"),
      {401014, {alertOf("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
      {401015, {alertOf("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
      offered(401017, "无法使用初始密码，是否立即修改密码？"),
      {401020, {alertOf("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
      {401031, {"LogoutWithoutClearCache", alertOf("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
      {401033, {"LogoutWithoutClearCache", alertOf("管理员已禁止此类客户端登录")}},
      {401036, {"LogoutWithoutClearCache", alertOf("您所在的网络环境已改变，请重新登录")}},
      {401051, {"IPDisabled", alertOf("管理员已关闭身份证号登录，请重新登录")}},
      {403002, {alertOf(kPermissionDenied)}, {{"L", {alertOf("无法开启外链分享，您没有该文件的所有者权限")}}}},
      {403003, kServerAlert, {{"P", {alertOf(kNotOwner)}}}},
      {403013, kServerAlert, {{"L", {}}}},
      {403047, kServerAlert},
      {403063, kServerAlert, {{"L", {alertOf("您没有外链共享权限，请联系管理员")}}}},
      {403094,
       kServerAlert,
       {{"P", {alertOf("当前无匹配的审核员，本次操作无法生效，请联系管理员")}},
        {"L", {alertOf("当前无匹配的审核员，本次操作无法生效，请联系管理员")}}}},
      {403107,
       kServerAlert,
       {{"P", {alertOf("当前审核员密级不足，本次操作无法生效，请联系管理员")}},
        {"L", {alertOf("当前审核员密级不足，本次操作无法生效，请联系管理员")}}}},
      {403142, {alertOf("加载失败，评论功能没有正常启用，请联系管理员")}, {{"L", kServerAlert}}},
      {403143, {alertOf("删除失败，评论功能没有正常启用，请联系管理员")}, {{"L", kServerAlert}}},
      {403144, kServerAlert},
      {403145, kServerAlert},
      {403146, {alertOf("......")}, {{"P", {alertOf(overPerm)}}, {"L", kServerAlert}}},
      {403147,
       {alertOf("......")},
       {{"P", {alertOf("管理员已限制您设定的内链有效期，不允许超过30天")}}, {"L", kServerAlert}}},
      {403148, kServerAlert, {{"L", {alertOf(overPerm)}}}},
      {403149, kServerAlert, {{"L", {alertOf("管理员已限制您设定的外链有效期，不允许超过7天")}}}},
      {403150, kServerAlert, {{"L", {alertOf("管理员已限制您设置的外链打开次数，不允许超过10次")}}}},
      {403151, kServerAlert, {{"L", {alertOf("管理员已设置您必须使用访问密码")}}}},
      {403156, kServerAlert, {{"P", {alertOf("您没有共享个人文档权限，无法进行权限配置")}}}},
      {403157, kServerAlert, {{"P", {alertOf("您没有共享群组文档权限，无法进行权限配置")}}}},
      {403164, kServerAlert, {{"L", {alertOf("您没有共享个人文档权限")}}}},
      {403165, kServerAlert, {{"L", {alertOf("您没有共享群组文档权限")}}}},
      {403166, kServerAlert},
      {403170, kServerAlert},
      {403171,
       {noticeOf(kSharingFrozen)},
       {{"O", {alertOf(kUploadFrozen)}}, {"L", {noticeOf("您的账号已被冻结")}}}},
      {403172,
       {noticeOf(kSharingFrozen)},
       {{"P", {noticeOf("无法执行内链共享，该文档已被冻结")}},
        {"O", {alertOf(kUploadFrozen)}},
        {"L", {noticeOf("该文档已被冻结")}}}},
      {403173, {alertOf(kNotOwner)}, {{"L", kServerAlert}}},
      {403179, kServerAlert, {{"P", {alertOf("您未完成实名认证，无法执行内链共享，请在Web客户端进行验证")}}}},
      {404006, {alertOf("该文件或目录不存在")}},
      {404008, kServerAlert, {{"L", {}}}},
      {404027, {"LogoutWithoutClearCache", noticeOf("服务器资源不足，无法访问")}},
      {500001, kServerAlert, {{"L", {noticeOf("无法连接服务器")}}}},
      {501002, kServerAlert, {{"L", {alertOf("当前服务器不支持外链配置")}}}},
      {999999, kServerAlert},
  };
}

TEST_F(OldSharingWritesChecks, EachCodeShowsWhatItsColumnSaysWithTheSignOutFirst) {
  for (const std::string& letter : kColumns) {
    for (const CodeRow& row : columnRows()) {
      SCOPED_TRACE(letter + " " + std::to_string(row.errcode));
      Checked checked = answered(column(letter), errorBody(row.errcode), statusOf(row.errcode));
      EXPECT_EQ(checked.calls, row.of(letter));
      // The link change stays listed; the others leave on every way out.
      EXPECT_EQ(checked.liveAfterCheck, letter == "L");
    }
  }
}

TEST_F(OldSharingWritesChecks, TheLinkChangesFlagsFollowItsAnswers) {
  const struct {
    long errcode;
    bool exists;
    bool gone;
  } cases[] = {
      {403013, true, false}, {404008, false, true}, {403171, false, true},
      {403172, false, true}, {403002, false, false}, {500001, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errcode);
    Subject s = column("L");
    answered(s, errorBody(c.errcode), statusOf(c.errcode));
    auto& change = static_cast<KMSetSharedLinkPropertyRequest&>(*s.request);
    EXPECT_EQ(change.isExternalSharedExist(), c.exists);
    EXPECT_EQ(change.isExternalSharedNotExist(), c.gone);
  }
}

TEST_F(OldSharingWritesChecks, TheCallersValuesWordTheLimits) {
  // P without its texts: the names empty, the days 0.
  auto bare = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docid("Alice/Documents"));
  Subject p{"P", bare, bare->sendRequestNativeSync(), true, "/perm1", "set"};
  EXPECT_EQ(answered(p, errorBody(403146), 403).calls, Lines{alertOf("管理员已限制您可设定的访问权限为\"\"")});
  bare = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docid("Alice/Documents"));
  p = Subject{"P", bare, bare->sendRequestNativeSync(), true, "/perm1", "set"};
  EXPECT_EQ(answered(p, errorBody(403147), 403).calls, Lines{alertOf("管理员已限制您设定的内链有效期，不允许超过0天")});
  // Characters of a placeholder in the names stay as written.
  bare = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docid("Alice/Documents"));
  bare->setPermErrorString(std::string("%@/%ld"));
  p = Subject{"P", bare, bare->sendRequestNativeSync(), true, "/perm1", "set"};
  EXPECT_EQ(answered(p, errorBody(403146), 403).calls, Lines{alertOf("管理员已限制您可设定的访问权限为\"%@/%ld\"")});

  // L: a folder's owner refusal, upload-only on a file, and the change's own
  // open-count limit against a template that requires one.
  EXPECT_EQ(answered(column("L", record(true)), errorBody(403002), 403).calls,
            Lines{alertOf("无法开启外链分享，您没有该文件夹的所有者权限")});
  auto uploadOnly = linkChange(ns::Dictionary{{"allowperm", 4}});
  Subject l{"L", uploadOnly, uploadOnly->sendRequestNativeSync_setSharedLinkAll(), false, "/link", "set"};
  EXPECT_EQ(answered(l, errorBody(403148), 403).calls, Lines{alertOf("您没有可配置的文件权限，请联系管理员")});
  auto unlimited = linkChange(ns::Dictionary{{"limitaccesstimes", true}, {"allowaccesstimes", 10}}, -1);
  l = Subject{"L", unlimited, unlimited->sendRequestNativeSync_setSharedLinkAll(), false, "/link", "set"};
  EXPECT_EQ(answered(l, errorBody(403150), 403).calls, Lines{alertOf("管理员已设置您必须限制外链打开次数")});
}

TEST_F(OldSharingWritesChecks, OddBodiesReadAsTheirShapeSays) {
  const struct {
    const char* name;
    const char* body;
    int status;
    // A connection failure's text, or what shows in P.
    std::optional<std::string> connection;
    Lines shown = {};
  } cases[] = {
      {"200 without errcode", R"({"result":0})", 200, std::nullopt},
      {"500 without errcode", R"({"result":0})", 500, "无法连接服务器"},
      {"500 that is no JSON", "<html>broken</html>", 500, "无法连接服务器"},
      {"errcode as digits", R"({"errcode":"403173","errmsg":"服务器的原话"})", 403, std::nullopt, {alertOf(kNotOwner)}},
      {"errcode without errmsg", R"({"errcode":403047})", 403, std::nullopt, {alertOf("")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Checked checked = answered(column("P"), c.body, c.status);
    Lines expected = c.shown;
    if (c.connection) expected = {connectionText("P", *c.connection)};
    EXPECT_EQ(checked.calls, expected);
    EXPECT_FALSE(checked.liveAfterCheck);
  }
  // An answer the platform cannot ask for its errcode: the table's base
  // text, never the platform's reason, and nothing thrown out.
  const std::string baseText = "notice:" +
                               KMData::sharedInstance()->getLocalizableStringForKey_withTable(
                                   KMData::sharedInstance()->answeredFailureText()) +
                               "|哭脸";
  for (const char* body :
       {R"([{"errcode":403173}])", R"({"errcode":null,"errmsg":"x"})", R"({"errcode":[403173],"errmsg":"x"})"}) {
    SCOPED_TRACE(body);
    for (const std::string& letter : kColumns) {
      SCOPED_TRACE(letter);
      Checked checked;
      EXPECT_NO_THROW(checked = answered(column(letter), body, 403));
      EXPECT_EQ(checked.calls, Lines{baseText});
      EXPECT_EQ(checked.liveAfterCheck, letter == "L");
    }
  }
}

TEST_F(OldSharingWritesChecks, TransportFailuresAreWordedByTheConnection) {
  for (const std::string& letter : kColumns) {
    SCOPED_TRACE(letter);
    EXPECT_EQ(runAndCheck(column(letter), ns::NetworkKind::WiFi, true).calls,
              Lines{connectionText(letter, "您的请求已超时")});
    EXPECT_EQ(runAndCheck(column(letter), ns::NetworkKind::None, true).calls,
              Lines{connectionText(letter, "网络连接失败")});
    Subject refused = column(letter);
    refused.built = KMBaseRequest::requestWithRequestString_isPOST_headFields_body("http://127.0.0.1:1/v1/x", 0,
                                                                                   std::nullopt, std::nullopt);
    EXPECT_EQ(runAndCheck(refused).calls, Lines{connectionText(letter, "无法连接服务器")});
    // Without an answer only a URL-loading error is told.
    for (const ns::ErrorPtr& error :
         {ns::ErrorPtr(), ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4)}) {
      recorder().calls.clear();
      Subject s = column(letter);
      s.request->checkDataException_withResponse_withError(std::nullopt, nullptr, error);
      ns::RunLoop::main().drain();
      EXPECT_TRUE(recorder().recorded().empty());
      EXPECT_EQ(isLive(s.request.get()), letter == "L");
    }
  }
}

TEST_F(OldSharingWritesChecks, ANewerSearchCancelsTheOlderOneWhichEndsSilently) {
  auto held = korp().hold("/department", "search");
  auto older = KMDepartmentSearchRequest::initWithKey("b");
  std::atomic<bool> ended{false};
  older->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *older->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [older, &ended](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        if (!RequestOutcome{d, r, e}.isSuccess()) older->checkDataException_withResponse_withError(d, r, e);
        ended = true;
      });
  ASSERT_TRUE(held.waitUntilHeld(1));
  recorder().calls.clear();
  KMRequestManager::sharedManager()->cancelRequest(KMDepartmentSearchRequest::classToken());
  EXPECT_FALSE(isLive(older.get()));
  auto newer = KMDepartmentSearchRequest::initWithKey("bo");
  ASSERT_TRUE(newer->sendRequestNativeSync());
  EXPECT_TRUE(isLive(newer.get()));
  held.release();
  waitFor([&] { return ended.load(); });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(recorder().recorded().empty());
}

}  // namespace writes_checks
