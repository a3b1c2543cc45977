// The five old sharing maps and the old requests' four member copies, on
// answers of the old local Corvane: what each errcode shows and which
// sign-out it runs first, how odd bodies and transport failures read, which
// maps take their request off the live list, and the rows worded from the
// entry's record and the link template.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "oldgen/request/KMNonJSONAnswers.h"
#include "tests/oldgen/sharing/OldSharingSubjects.h"

namespace {

const std::string kUploadFrozen = "无法执行上传操作，您的账号已被冻结";
const std::string kPermissionDenied = "加载失败，您的访问权限不足";
const std::string kCommentsOff = "加载失败，评论功能没有正常启用，请联系管理员";
const std::string kCommentsOffDeleting = "删除失败，评论功能没有正常启用，请联系管理员";
const std::string kNotOwner = "无法执行权限配置，您没有该文件或文件夹的所有者权限";
const std::string kMissing = "该文件或目录不存在";

// The rows every map and member holds alike, as the old base tells them.
std::vector<CodeRow> sharedRows(const std::vector<std::string>& offeringPasswordChange) {
  auto offered = [&](const std::string& message) {
    CodeRow r{0, kServerAlert};
    for (const std::string& s : offeringPasswordChange) r.by[s] = {questionOf(message)};
    return r;
  };
  CodeRow wrongPassword{401003, kServerAlert};
  for (const std::string& s : offeringPasswordChange) wrongPassword.by[s] = {alertOf("用户名或密码不正确")};
  CodeRow invalid = offered("你的登录密码已失效，是否立即修改密码？");
  invalid.errcode = 401012;
  CodeRow weak = offered("您的密码安全系数过低，是否立即修改密码？");
  weak.errcode = 401013;
  CodeRow initial = offered("无法使用初始密码，是否立即修改密码？");
  initial.errcode = 401017;
  return {
      {400003, kServerAlert},
      {401001, {"IPDisabled", alertOf("账户已失效或过期,请重新登录")}},
      wrongPassword,
      {401004, {alertOf("账户已被禁用，请联系管理员")}},
      {401006, {alertOf("账号或密码不正确")}},
      {401009, {"InvalidDevice(nil)", alertOf("本设备已被当前账号禁用，将退出登录")}},
      {401010, {"InvalidDevice(erase)", alertOf("远程擦除数据成功，请重新登录")}},
      {401011, {"LogoutWithoutClearCache", alertOf("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
      invalid,
      weak,
      {401014, {alertOf("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
      {401015, {alertOf("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
      initial,
      {401020, {alertOf("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
      {401031, {"LogoutWithoutClearCache", alertOf("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
      {401033, {"LogoutWithoutClearCache", alertOf("管理员已禁止此类客户端登录")}},
      {401036, {"LogoutWithoutClearCache", alertOf("您所在的网络环境已改变，请重新登录")}},
      {401051, {"IPDisabled", alertOf("管理员已关闭身份证号登录，请重新登录")}},
      {403047, kServerAlert},
      {403144, kServerAlert},
      {403145, kServerAlert},
      {404027, {"LogoutWithoutClearCache", noticeOf("服务器资源不足，无法访问")}},
      {0, kServerAlert},
      {200, kServerAlert},
      {999999, kServerAlert},
  };
}

std::vector<CodeRow> mapRows() {
  std::vector<CodeRow> rows = sharedRows({"Authority", "Department"});
  const Lines frozenAccount = {noticeOf("您的账号已被冻结")};
  const Lines frozenDocument = {noticeOf("该文档已被冻结")};
  const Lines frozenSharing = {noticeOf("无法执行内链共享，您的账号已被冻结")};
  const std::vector<CodeRow> own = {
      {400010, kServerAlert, {{"Create", {alertOf("您设置的时间已经早于服务器的当前时间，请重新设置或校对时间")}}}},
      // The record-free request words 403002 for a file.
      {403002,
       kServerAlert,
       {{"Authority", {alertOf(kPermissionDenied)}},
        {"Department", {alertOf(kPermissionDenied)}},
        {"Detail", {alertOf("无法开启外链分享，您没有该文件的所有者权限")}},
        {"Create", {alertOf("无法开启外链分享，您没有该文件的所有者权限")}}}},
      {403013, kServerAlert, {{"Create", {}}, {"Template", {}}}},
      {403063,
       {alertOf("您没有外链共享权限，请联系管理员")},
       {{"Authority", kServerAlert}, {"Department", kServerAlert}}},
      {403094, kServerAlert, {{"Create", {alertOf("当前无匹配的审核员，本次操作无法生效，请联系管理员")}}}},
      {403107, kServerAlert, {{"Create", {alertOf("当前审核员密级不足，本次操作无法生效，请联系管理员")}}}},
      {403142, kServerAlert, {{"Authority", {alertOf(kCommentsOff)}}, {"Department", {alertOf(kCommentsOff)}}}},
      {403143,
       kServerAlert,
       {{"Authority", {alertOf(kCommentsOffDeleting)}}, {"Department", {alertOf(kCommentsOffDeleting)}}}},
      {403146, kServerAlert, {{"Department", {alertOf("......")}}}},
      {403147, kServerAlert, {{"Department", {alertOf("......")}}}},
      {403151, kServerAlert, {{"Create", {alertOf("管理员已设置您必须使用访问密码")}}}},
      {403171, frozenAccount, {{"Authority", {alertOf(kUploadFrozen)}}, {"Department", frozenSharing}}},
      {403172, frozenDocument, {{"Authority", {alertOf(kUploadFrozen)}}, {"Department", frozenSharing}}},
      {403173, kServerAlert, {{"Department", {alertOf(kNotOwner)}}}},
      {403179, kServerAlert, {{"Detail", {alertOf("您未完成实名认证，无法开启外链分享，请在Web客户端进行验证")}}}},
      {403180, kServerAlert, {{"Detail", {alertOf("该文档的创建者未完成实名认证，无法在其文档下开启外链分享")}}}},
      {404006, {alertOf(kMissing)}, {{"Authority", {alertOf("加载失败，该文件已不存在")}}}},
      {404008, kServerAlert, {{"Create", {}}, {"Template", {}}}},
      {500001, {noticeOf("无法连接服务器")}, {{"Department", kServerAlert}}},
  };
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}

std::vector<CodeRow> memberRows() {
  std::vector<CodeRow> rows = sharedRows(kMembers);
  const std::vector<CodeRow> own = {
      {403002,
       {alertOf(kPermissionDenied)},
       {{"VideoKMList", kServerAlert}}},
      {403142, {alertOf(kCommentsOff)}, {{"VideoKMList", kServerAlert}}},
      {403143, {alertOf(kCommentsOffDeleting)}, {{"VideoKMList", kServerAlert}}},
      {403146, kServerAlert, {{"InterLinkTemplate", {alertOf("......")}}, {"Authority", {alertOf("......")}}}},
      {403147, kServerAlert, {{"InterLinkTemplate", {alertOf("......")}}, {"Authority", {alertOf("......")}}}},
      {403173, kServerAlert, {{"InterLinkTemplate", {alertOf(kNotOwner)}}, {"Authority", {alertOf(kNotOwner)}}}},
      {403171, {alertOf(kUploadFrozen)}, {{"InterLinkTemplate", {noticeOf(kUploadFrozen)}}, {"Authority", kServerAlert}}},
      {403172, {alertOf(kUploadFrozen)}, {{"InterLinkTemplate", {noticeOf(kUploadFrozen)}}, {"Authority", kServerAlert}}},
      {404006,
       {alertOf(kMissing)},
       {{"VideoOLPlayPort", {alertOf("加载失败，该文件已不存在")}}, {"VideoKMList", kServerAlert}}},
      {500001,
       kServerAlert,
       {{"VideoOLPlayPort", {alertOf("无法连接服务器")}}, {"VideoKMList", {noticeOf("无法连接服务器")}}}},
      {403063, kServerAlert},
  };
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}

bool leavesLiveList(const std::string& map) { return map == "Authority" || map == "Department"; }

TEST_F(OldSharingMaps, EachCodeShowsWhatItsMapSaysWithTheSignOutFirst) {
  for (const std::string& map : kMaps) {
    for (const CodeRow& row : mapRows()) {
      SCOPED_TRACE(map + " " + std::to_string(row.errcode));
      Checked checked = answered(mapSubject(map), errorBody(row.errcode), statusOf(row.errcode));
      EXPECT_EQ(checked.calls, row.of(map));
      EXPECT_EQ(checked.liveAfterCheck, !leavesLiveList(map));
    }
  }
}

TEST_F(OldSharingMaps, EachCodeShowsWhatItsMemberCopySays) {
  for (const std::string& member : kMembers) {
    for (const CodeRow& row : memberRows()) {
      SCOPED_TRACE(member + " " + std::to_string(row.errcode));
      Checked checked = answered(memberSubject(member), errorBody(row.errcode), statusOf(row.errcode));
      EXPECT_EQ(checked.calls, row.of(member));
      // Every copy ends by leaving the live list.
      EXPECT_FALSE(checked.liveAfterCheck);
    }
  }
}

// How a connection failure shows: the one-second box of the permission
// maps, or a toast.
std::string connectionText(const std::string& subject, bool member, const std::string& text) {
  const bool box = member ? (subject == "InterLinkTemplate" || subject == "Authority") : subject == "Department";
  return box ? "box:" + text : noticeOf(text);
}

TEST_F(OldSharingMaps, OddBodiesReadAsTheirShapeSays) {
  const struct {
    const char* name;
    const char* body;
    int status;
    // A connection failure's text, or what shows.
    std::optional<std::string> connection;
    Lines shown = {};
    // The server's failure, in the words each table gives it.
    bool serverFailure = false;
  } cases[] = {
      {"200 without errcode", R"({"link":""})", 200, std::nullopt},
      {"500 without errcode", R"({"link":""})", 500, "无法连接服务器"},
      {"502 without errcode", R"({"link":""})", 502, "无法连接服务器"},
      {"500 that is no JSON", "<html>broken</html>", 500, "无法连接服务器"},
      {"200 that is no JSON", "<html>ok</html>", 200, std::nullopt, {}, true},
      {"a JSON array under 400", R"([{"errcode":401003}])", 400, "无法连接服务器"},
      {"a JSON array under 200", R"([{"errcode":401003}])", 200, std::nullopt},
      {"errcode as digits", R"({"errcode":"401033","errmsg":"服务器的原话"})", 401, std::nullopt,
       {"LogoutWithoutClearCache", alertOf("管理员已禁止此类客户端登录")}},
      {"errcode neither number nor digits", R"({"errcode":"abc","errmsg":"服务器的原话"})", 400, std::nullopt,
       kServerAlert},
      {"errmsg that is no text", R"({"errcode":403047,"errmsg":5})", 403, std::nullopt, {alertOf("")}},
      {"errcode under 200", R"({"errcode":403047,"errmsg":"服务器的原话"})", 200, std::nullopt, kServerAlert},
  };
  for (bool member : {false, true}) {
    for (const std::string& subject : member ? kMembers : kMaps) {
      for (const auto& c : cases) {
        SCOPED_TRACE(subject + ": " + c.name);
        Subject made = member ? memberSubject(subject) : mapSubject(subject);
        // A request whose 200 may be no JSON reads it as an answer.
        const bool readsAnyBody = NonJSONAnswers::find(KMNonJSONAnswers::table(), made.request->className());
        Checked checked = answered(std::move(made), c.body, c.status);
        Lines expected = c.shown;
        if (c.connection) expected = {connectionText(subject, member, *c.connection)};
        if (c.serverFailure && !readsAnyBody) {
          ASSERT_EQ(checked.calls.size(), 1u);
          EXPECT_NE(checked.calls[0].find(KMData::sharedInstance()->answeredFailureText()), std::string::npos)
              << checked.calls[0];
        } else {
          EXPECT_EQ(checked.calls, expected);
        }
        ns::RunLoop::main().drain();
      }
    }
  }
}

TEST_F(OldSharingMaps, TransportFailuresAreWordedByTheConnection) {
  for (bool member : {false, true}) {
    for (const std::string& subject : member ? kMembers : kMaps) {
      SCOPED_TRACE(subject);
      auto make = [&] { return member ? memberSubject(subject) : mapSubject(subject); };
      EXPECT_EQ(runAndCheck(make(), ns::NetworkKind::WiFi, true).calls,
                Lines{connectionText(subject, member, "您的请求已超时")});
      EXPECT_EQ(runAndCheck(make(), ns::NetworkKind::Cellular, true).calls,
                Lines{connectionText(subject, member, "您的请求已超时")});
      EXPECT_EQ(runAndCheck(make(), ns::NetworkKind::None, true).calls,
                Lines{connectionText(subject, member, "网络连接失败")});
      Subject refused = make();
      refused.built = KMBaseRequest::requestWithRequestString_isPOST_headFields_body("http://127.0.0.1:1/v1/x", 0,
                                                                                     std::nullopt, std::nullopt);
      EXPECT_EQ(runAndCheck(refused).calls, Lines{connectionText(subject, member, "无法连接服务器")});
    }
  }
}

// What the offline short cut and an error outside URL loading hand over.
TEST_F(OldSharingMaps, WithoutAnAnswerOnlyAURLLoadingErrorIsTold) {
  for (const std::string& map : kMaps) {
    SCOPED_TRACE(map);
    for (const ns::ErrorPtr& error : {ns::ErrorPtr(), ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4),
                                      ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, -999)}) {
      Subject s = mapSubject(map);
      s.request->checkDataException_withResponse_withError(std::nullopt, nullptr, error);
      EXPECT_EQ(isLive(s.request.get()), !leavesLiveList(map));
    }
  }
  ns::RunLoop::main().drain();
  EXPECT_TRUE(recorder().recorded().empty());
}

TEST_F(OldSharingMaps, TheOwnerRefusalIsWordedByTheEntrysRecord) {
  const std::string folder = "无法开启外链分享，您没有该文件夹的所有者权限";
  const std::string file = "无法开启外链分享，您没有该文件的所有者权限";
  const struct {
    const char* name;
    std::function<std::shared_ptr<DocRelation>()> entry;
    std::string text;
  } cases[] = {
      {"a folder", [this] { return record(true); }, folder},
      {"a file", [this] { return record(false); }, file},
      {"no record", [] { return std::shared_ptr<DocRelation>(); }, file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answered(detail(c.entry()), errorBody(403002), 403).calls, Lines{alertOf(c.text)});
    EXPECT_EQ(answered(create({}, c.entry()), errorBody(403002), 403).calls, Lines{alertOf(c.text)});
  }
}

TEST_F(OldSharingMaps, TheLinkOpeningsLimitsAreWordedFromItsTemplate) {
  const struct {
    const char* name;
    long errcode;
    ns::Dictionary linkTemplate;
    bool folder;
    std::string shown;
  } cases[] = {
      {"upload only on a file", 403148, {{"allowperm", 4}}, false, "您没有可配置的文件权限，请联系管理员"},
      {"preview and download on a file", 403148, {{"allowperm", 3}}, false, "管理员已限制您可设定的访问权限为\"预览/下载\""},
      {"all three on a folder", 403148, {{"allowperm", 7}}, true, "管理员已限制您可设定的访问权限为\"预览/下载/上传\""},
      {"upload on a file", 403148, {{"allowperm", 7}}, false, "管理员已限制您可设定的访问权限为\"预览/下载\""},
      {"no permission in the template", 403148, {}, false, "服务器的原话"},
      {"30 days", 403149, {{"allowexpiredays", 30}}, false, "管理员已限制您设定的外链有效期，不允许超过30天"},
      {"no days in the template", 403149, {}, false, "服务器的原话"},
      {"a limit required", 403150, {{"limitaccesstimes", true}, {"allowaccesstimes", 5}}, false,
       "管理员已设置您必须限制外链打开次数"},
      {"at most 5", 403150, {{"limitaccesstimes", false}, {"allowaccesstimes", 5}}, false,
       "管理员已限制您设置的外链打开次数，不允许超过5次"},
      {"no most in the template", 403150, {{"limitaccesstimes", false}}, false, "服务器的原话"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answered(create(c.linkTemplate, record(c.folder)), errorBody(c.errcode), 403).calls,
              Lines{alertOf(c.shown)});
    // Only the opening knows these codes.
    EXPECT_EQ(answered(detail(), errorBody(c.errcode), 403).calls, kServerAlert);
  }
}

TEST_F(OldSharingMaps, TheLinkOpeningsFlagsAreSetByTheirAnswersAlone) {
  const struct {
    long errcode;
    bool exists, gone;
  } cases[] = {{403013, true, false}, {404008, false, true}, {403002, false, false}, {500001, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errcode);
    Subject s = create();
    auto opening = std::static_pointer_cast<KMCreateSharedLinkRequest>(s.request);
    answered(s, errorBody(c.errcode), statusOf(c.errcode));
    EXPECT_EQ(opening->isExternalSharedExist(), c.exists);
    EXPECT_EQ(opening->isExternalSharedNotExist(), c.gone);
  }
}

// The class a row raises, where the maps differ in it or only show it alike.
TEST_F(OldSharingMaps, EachRowRaisesItsClass) {
  using C = ErrorClass;
  const struct {
    const char* map;
    long errcode;
    std::optional<ErrorClass> raised;
  } cases[] = {
      {"Authority", 403171, C::KMRequestServerAccountHaveFrozenException},
      {"Department", 403172, C::KMRequestServerFileCreatorHaveFrozenException},
      {"Department", 500001, C::KMRequestLoginInfoException},
      {"Template", 500001, C::KMRequestServerInternalErrorException},
      {"Detail", 401003, C::KMRequestLoginInvalidAccountPasswordException},
      {"Template", 401012, C::KMRequestLoginNoticeChangeInvalidPasswordException},
      {"Template", 403002, C::KMRequestNotHandleAuthorizationException},
      {"Create", 403063, C::KMRequestNotHandleAuthorizationException},
      {"Create", 403151, C::KMRequestLinkNotSetSharedPassword},
      {"Create", 403013, std::nullopt},
      {"Template", 404008, std::nullopt},
      {"Detail", 404006, C::KMRequestFileNotExistException},
      {"Department", 403144, C::KMRequestLoginInfoException},
      {"Authority", 400003, C::KMRequestLoginInfoException},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.errcode));
    Subject s = mapSubject(c.map);
    answered(s, errorBody(c.errcode), statusOf(c.errcode));
    auto checked = std::dynamic_pointer_cast<KMTableCheckedRequest>(s.request);
    ASSERT_TRUE(checked);
    auto decision = checked->lastCheckDecision();
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->raised, c.raised);
  }
}

TEST_F(OldSharingMaps, TheRequestKeepsTheServersTextAndTheDeviceText) {
  Subject s = department();
  answered(s, errorBody(401009), 401);
  EXPECT_EQ(s.request->strDeviceMsg(), "本设备已被当前账号禁用，将退出登录");
  EXPECT_EQ(s.request->errorMessage(), "服务器的原话");
  Subject t = create();
  answered(t, errorBody(403013), 403);
  EXPECT_EQ(t.request->errorMessage(), "服务器的原话");
}

}  // namespace
