// The checker family of the lock, watermark and tag requests on the engine:
// the unlock checker as the reference, and the watermark settings,
// watermark check, tag addition and lock information checkers where they
// differ, code by code; and the live list after each (the watermark check
// keeps its request listed).
#include <gtest/gtest.h>

#include <array>

#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

using T = PXDMetadataCheckTables;

// The members, in the order of a case's columns.
const std::array<std::pair<const char*, std::shared_ptr<const ErrorTable> (*)()>, 5> kMembers = {{
    {"unlock", &T::unlockChecker},
    {"setWaterMark", &T::setWaterMarkChecker},
    {"checkWaterMark", &T::checkWaterMarkChecker},
    {"addDocumentTags", &T::addDocumentTagsChecker},
    {"fileLocker", &T::fileLockerChecker},
}};

// An entry of shown that holds an empty Lines and one that holds nothing mean different things.
// With Lines{} the checker runs and must show nothing at all; std::nullopt skips the checker, its
// live-list assertion included. Cases fill the struct by position, so a new field belongs at the
// end, with a default.
struct FamilyCase {
  // Doubles as the gtest parameter name, so it must be unique among the cases and made of letters,
  // digits or underscores.
  const char* name;
  std::string body;  // "" : no body (a transport failure)
  // Per member; nothing: not this table's to say (the tags screen's dialogs).
  std::array<std::optional<Lines>, 5> shown;
  // Put on the request before the check. It matters for 404006 in the watermark check: with
  // "checkWaterMark" or "comment" a notice is expected, with "download" or no flag nothing is
  // shown.
  std::optional<std::string> flag = std::nullopt;
  // For 401001 this decides the second line: signed out, IPDisabled is expected alone; signed in,
  // an alert asking for a new sign-in follows it.
  bool signedIn = true;

  // Failures name the case, not its bytes.
  friend void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }
};

// The code goes in as a JSON number. extra is spliced in before the closing brace without
// separator or escaping, so it has to bring its own leading comma, as the causemsg of TagLimit
// does.
std::string familyCoded(long long code, const std::string& extra = "") {
  return "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"" + extra + "}";
}

// The same lines for all five.
std::array<std::optional<Lines>, 5> allAlike(const Lines& lines) { return {lines, lines, lines, lines, lines}; }

// The general outcome: the server's errmsg, unchanged, in an alert. 999999 gets it from all five
// checkers, and so does 403031, which lies right beside the unlock's own 403032.
const Lines kFamilyServer = {alert(kServerText)};
// Four of the five use this one text for both 403171 and 403172; the lock information checker has
// a separate notice for each of the two.
const std::string kFamilyFrozen = "无法执行上传操作，您的账号已被冻结";

class CheckerFamily : public MetadataFixture, public testing::WithParamInterface<FamilyCase> {};

// Runs the checkers one after another on the same input, with a new request for each, so that a
// message or live-list entry left by one cannot pass for the result of the next.
TEST_P(CheckerFamily, EachMemberTellsWhatItsTableSays) {
  const FamilyCase& c = GetParam();
  // The network kind is not part of a case, so it is pinned here; ConnectionFailed then runs under
  // the same network whatever ran before it.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  boxes_->signedIn = c.signedIn;
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (!c.shown[i]) continue;
    SCOPED_TRACE(kMembers[i].first);
    auto request = std::make_shared<PXDBaseRequest>();
    request->setRequestFlag(c.flag);
    listAgain(request);
    // Cleared after the request is set up and listed, so that the comparison below sees the calls
    // of the check alone.
    boxes_->calls.clear();
    std::optional<ns::Data> data;
    ns::ErrorPtr error;
    // Body and error exclude each other. A case without a body sends an error with neither data
    // nor response. The others send data, no error and status 403 whatever the errcode, so 401001
    // and 500001 differ in outcome by their bodies and not by the HTTP status.
    if (c.body.empty()) {
      error = urlError(ns::NSURLErrorCannotConnectToHost);
    } else {
      data = body(c.body);
    }
    PXDRequestTableCheck::check(*request, kMembers[i].second(), data, c.body.empty() ? nullptr : status(403), error);
    // The whole record is compared, so an extra call fails the case just as a missing one does.
    EXPECT_EQ(boxes_->calls, *c.shown[i]);
    // Only the watermark check keeps its request listed.
    EXPECT_EQ(isLive(request.get()), std::string(kMembers[i].first) == "checkWaterMark");
  }
}

// The columns follow kMembers. In MissingFile, 404006 gives a notice from unlock, an alert with
// the same text from setWaterMark, silence from checkWaterMark, no run of addDocumentTags and the
// server's text from fileLocker. TagLimit takes a value from the body: causemsg "tags(of
// doc)(20)reached" has two bracketed parts, and the 20 of the second ends up in the alert; without
// causemsg the server's text is shown. DisabledClientAsText sends the errcode as a string and
// expects the same as for the number.
INSTANTIATE_TEST_SUITE_P(
    Codes, CheckerFamily,
    testing::Values(
        FamilyCase{"WrongPassword",
                   familyCoded(401003),
                   {Lines{alert("用户名或密码不正确")}, Lines{alert("用户名或密码不正确")}, kFamilyServer,
                    Lines{alert("用户名或密码不正确")}, Lines{alert("用户名或密码不正确")}}},
        FamilyCase{"ExpiredSignedOut", familyCoded(401001), allAlike({"IPDisabled"}), std::nullopt, false},
        FamilyCase{"ExpiredSignedIn", familyCoded(401001), allAlike({"IPDisabled", alert("账户已失效或过期,请重新登录")})},
        FamilyCase{"DisabledDevice", familyCoded(401009),
                   allAlike({"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")})},
        FamilyCase{"DisabledClient", familyCoded(401033),
                   allAlike({"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")})},
        FamilyCase{"DisabledClientAsText", "{\"errcode\":\"401033\",\"errmsg\":\"x\"}",
                   allAlike({"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")})},
        FamilyCase{"IPRange", familyCoded(401031),
                   allAlike({"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")})},
        FamilyCase{"NoResources", familyCoded(404027),
                   allAlike({"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")})},
        FamilyCase{"UnknownCode", familyCoded(999999), allAlike(kFamilyServer)},
        FamilyCase{"NearARow", familyCoded(403031), allAlike(kFamilyServer)},
        // The password notices take the general clause where they are rows.
        FamilyCase{"PasswordExpired", familyCoded(401012), allAlike(kFamilyServer)},
        FamilyCase{"MissingFile",
                   familyCoded(404006),
                   {Lines{notice("该文件或目录不存在")}, Lines{alert("该文件或目录不存在")}, Lines{}, std::nullopt,
                    kFamilyServer}},
        FamilyCase{"MissingFileOfTheWatermarkCheck",
                   familyCoded(404006),
                   {std::nullopt, std::nullopt, Lines{notice("文件所在目录文件已不存在")}, std::nullopt, std::nullopt},
                   "checkWaterMark"},
        FamilyCase{"MissingFileOfAComment",
                   familyCoded(404006),
                   {std::nullopt, std::nullopt, Lines{notice("文件所在目录文件已不存在")}, std::nullopt, std::nullopt},
                   "comment"},
        FamilyCase{"MissingFileOfADownload",
                   familyCoded(404006),
                   {std::nullopt, std::nullopt, Lines{}, std::nullopt, std::nullopt},
                   "download"},
        FamilyCase{"NoRight",
                   familyCoded(403002),
                   {Lines{notice("您对该文件没有修改权限，无法锁定")}, Lines{alert("加载失败，您的访问权限不足")}, kFamilyServer,
                    std::nullopt, kFamilyServer}},
        FamilyCase{"UnlockSaysNothing", familyCoded(403032), {Lines{}, kFamilyServer, kFamilyServer, kFamilyServer, kFamilyServer}},
        FamilyCase{"OnlyOwnerUnlocks",
                   familyCoded(403033),
                   {Lines{notice("只有文件所有者或文件锁定者才能解锁文件")}, kFamilyServer, kFamilyServer, kFamilyServer, kFamilyServer}},
        FamilyCase{"AccountFrozen",
                   familyCoded(403171),
                   {Lines{alert(kFamilyFrozen)}, Lines{alert(kFamilyFrozen)}, Lines{alert(kFamilyFrozen)}, Lines{alert(kFamilyFrozen)},
                    Lines{notice("新建文件夹失败，您的账号已被冻结")}}},
        FamilyCase{"CreatorFrozen",
                   familyCoded(403172),
                   {Lines{alert(kFamilyFrozen)}, Lines{alert(kFamilyFrozen)}, Lines{alert(kFamilyFrozen)}, Lines{alert(kFamilyFrozen)},
                    Lines{notice("新建文件夹失败，该文档已被冻结")}}},
        FamilyCase{"InternalError",
                   familyCoded(500001),
                   {Lines{notice("无法连接服务器")}, kFamilyServer, Lines{notice("无法连接服务器")},
                    Lines{notice("无法连接服务器")}, Lines{notice("无法连接服务器")}}},
        FamilyCase{"SearchNotInstalled",
                   familyCoded(500011),
                   {Lines{notice("全文检索未安装")}, kFamilyServer, kFamilyServer, Lines{notice("全文检索未安装")}, kFamilyServer}},
        FamilyCase{"CommentsOff",
                   familyCoded(403142),
                   {kFamilyServer, Lines{alert("加载失败，评论功能没有正常启用，请联系管理员")}, kFamilyServer, kFamilyServer, kFamilyServer}},
        FamilyCase{"CommentsOffOnDelete",
                   familyCoded(403143),
                   {kFamilyServer, Lines{alert("删除失败，评论功能没有正常启用，请联系管理员")}, kFamilyServer, kFamilyServer, kFamilyServer}},
        FamilyCase{"OverMaxPermission", familyCoded(403146), {kFamilyServer, Lines{alert("......")}, kFamilyServer, kFamilyServer, kFamilyServer}},
        FamilyCase{"OverMaxTime", familyCoded(403147), {kFamilyServer, Lines{alert("......")}, kFamilyServer, kFamilyServer, kFamilyServer}},
        FamilyCase{"NotOwner",
                   familyCoded(403173),
                   {kFamilyServer, Lines{alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}, kFamilyServer, kFamilyServer,
                    kFamilyServer}},
        FamilyCase{"TagName",
                   familyCoded(400014),
                   {kFamilyServer, kFamilyServer, kFamilyServer, Lines{alert("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入")}, kFamilyServer}},
        FamilyCase{"TagLimit",
                   familyCoded(403092, ",\"causemsg\":\"tags(of doc)(20)reached\""),
                   {kFamilyServer, kFamilyServer, kFamilyServer, Lines{alert("最多可添加20个标签")}, kFamilyServer}},
        FamilyCase{"TagLimitWithoutCause", familyCoded(403092), {std::nullopt, std::nullopt, std::nullopt, kFamilyServer, std::nullopt}},
        FamilyCase{"ConnectionFailed",
                   "",
                   {Lines{notice("无法连接服务器")}, Lines{box("无法连接服务器")}, Lines{notice("无法连接服务器")},
                    Lines{notice("无法连接服务器")}, Lines{notice("无法连接服务器")}}}),
    [](const testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

// What is shown and what is stored on the request are separate results. For 404006 setWaterMark
// shows an alert of its own, yet errorMessage keeps the server's text; for 403032 unlock shows
// nothing but still stores that text.
TEST_F(MetadataFixture, TheFamilysMessageFieldsFollowTheirRows) {
  struct Case {
    std::shared_ptr<const ErrorTable> table;
    long long code;
    std::optional<std::string> errorMessage;
    // Here std::nullopt is an expectation and not a skip as in FamilyCase::shown: the request must
    // have no device message after the check.
    std::optional<std::string> deviceMessage;
  } cases[] = {
      // The unlock's missing entry and the tag limit replace the server's text.
      {T::unlockChecker(), 404006, "该文件或目录不存在", std::nullopt},
      {T::unlockChecker(), 403032, kServerText, std::nullopt},
      {T::fileLockerChecker(), 403171, "新建文件夹失败，您的账号已被冻结", std::nullopt},
      {T::setWaterMarkChecker(), 404006, kServerText, std::nullopt},
      // The device rows keep the server's text in errorMessage.
      {T::checkWaterMarkChecker(), 401009, kServerText, "本设备已被当前账号禁用，将退出登录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table->name + " " + std::to_string(c.code));
    auto request = std::make_shared<PXDBaseRequest>();
    PXDRequestTableCheck::check(*request, c.table, errorBody(c.code), status(403), nullptr);
    EXPECT_EQ(request->errorMessage(), c.errorMessage);
    EXPECT_EQ(request->strDeviceMsg(), c.deviceMessage);
  }
  // Signed out, the expired session keeps the server's text.
  boxes_->signedIn = false;
  // Sent with status 401, unlike the checks above. The stored text is asserted here; the dialogs
  // of the same situation are covered by ExpiredSignedOut.
  auto request = std::make_shared<PXDBaseRequest>();
  PXDRequestTableCheck::check(*request, T::unlockChecker(), errorBody(401001), status(401), nullptr);
  EXPECT_EQ(request->errorMessage(), kServerText);
}

}  // namespace
