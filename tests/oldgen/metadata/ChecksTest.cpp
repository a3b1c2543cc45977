// The old metadata requests' checks, each on its own class: the rows all of
// them share (the old base mapping), the rows in which the comment
// deletion, the lock information and the message read differ, the folder
// lock, message list and watermark columns, and the comment list, comment
// submission and quota columns; transport failures and odd bodies; and
// which checks take the request off the live list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/AppServices.h"
#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "oldgen/request/KMNonJSONAnswers.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/requests/account/KMLogoutAccountRequest.h"
#include "oldgen/requests/metadata/KMCheckWaterMarkRequest.h"
#include "oldgen/requests/metadata/KMDeleteCommentRequest.h"
#include "oldgen/requests/metadata/KMGetCommentRequest.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "oldgen/requests/metadata/KMGetMessageRequest.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"
#include "oldgen/requests/metadata/KMQuotaRequest.h"
#include "oldgen/requests/metadata/KMReadMessageRequest.h"
#include "oldgen/requests/metadata/KMSendCommentRequest.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/metadata/OldMetadataFixture.h"

namespace {

// Builds lists of server answers for nine kinds of request, runs each answer through the request's
// own check and compares the lines the performer recorded with literal expectations. The tables
// pair a code with the lines it must produce; casesOf() picks the rows that apply to one Kind,
// turns each into a numeric and a text body and appends the transport cases. The parameterised
// test feeds these to checked() with a fresh request per case and then looks at the live list. The
// later tests call check tables directly, press the buttons of a password offer, or let the old
// store's performer act. A new Kind needs entries in kEvery, nameOf and makeRequest, and a place
// in the differing rows, where a Kind left out simply yields no case.
enum class Kind { DeleteComment, FileLocker, ReadMessage, FolderLocker, GetMessage, CheckWaterMark, GetComment, SendComment, Quota };

// Feeds the parameterised suite below. C++ can't walk an enum by itself, so a Kind left out of
// this list compiles and runs without getting a test.
const std::vector<Kind> kEvery = {Kind::DeleteComment, Kind::FileLocker,  Kind::ReadMessage,
                                  Kind::FolderLocker,  Kind::GetMessage,  Kind::CheckWaterMark,
                                  Kind::GetComment,    Kind::SendComment, Kind::Quota};


// The names end up as gtest parameter suffixes, so they must be unique and consist of letters,
// digits or underscores. They also start each case's name, as in "GetComment_NoRight".
const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::DeleteComment: return "DeleteComment";
    case Kind::FileLocker: return "FileLocker";
    case Kind::ReadMessage: return "ReadMessage";
    case Kind::FolderLocker: return "FolderLocker";
    case Kind::GetMessage: return "GetMessage";
    case Kind::CheckWaterMark: return "CheckWaterMark";
    case Kind::GetComment: return "GetComment";
    case Kind::SendComment: return "SendComment";
    case Kind::Quota: return "Quota";
  }
  // The switch has no default, so a compiler that checks enum switches can point out a Kind
  // without a name. This return covers values outside the enumerators.
  return "";
}

// gtest finds this through argument-dependent lookup, so it has to stay in the same namespace as
// Kind; a failing parameter then prints as its name.
void PrintTo(Kind kind, std::ostream* os) { *os << nameOf(kind); }

// Calls the factory anew each time, which the tests count on: a check can take its request off the
// live list and leave a device message on it, so one shared object would carry state from case to
// case.
std::shared_ptr<KMBaseRequest> makeRequest(Kind kind) {
  switch (kind) {
    case Kind::DeleteComment: return KMDeleteCommentRequest::initWithGNS_AndCommentID("gns://A/B", "12");
    case Kind::FileLocker: return KMGetFileLockerRequest::initWithGNS("gns://A/B");
    case Kind::ReadMessage: return KMReadMessageRequest::initWithMsgidArr(std::vector<std::string>{"m-1"});
    case Kind::FolderLocker: return KMGetFolderLockerRequest::initWithGNS("gns://A");
    case Kind::GetMessage: return KMGetMessageRequest::initWithStamp(0);
    case Kind::CheckWaterMark:
      // The flag starts out empty. Rows that depend on one, such as "checkWaterMark", set it
      // through setRequestFlag before the check runs.
      return KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation("gns://A/B", std::nullopt, nullptr);
    case Kind::GetComment: return KMGetCommentRequest::initWithGNS("gns://A/B");
    case Kind::SendComment: return KMSendCommentRequest::initWithGNS_AndComment_AnswerTo("gns://A/B", "好", "");
    case Kind::Quota: return KMQuotaRequest::init();
  }
  return nullptr;
}

// The watermark check and the quota leave their request listed.
bool staysListed(Kind kind) { return kind == Kind::CheckWaterMark || kind == Kind::Quota; }

// One answer as the check receives it, with the lines it must cause. The helpers fill this
// aggregate by position, so moving a field changes what their initialisers mean.
struct CheckCase {
  std::string name;
  Kind kind;
  // No value and an empty string are different cases: CannotConnect hands the check no data at
  // all, EmptyBodyUnder500 hands it data of zero bytes.
  std::optional<std::string> body;  // nothing: no body
  long status = 0;                  // 0: no response
  ns::ErrorPtr error = nullptr;
  Net network = Net::WiFi;
  // Set on the request only when it holds a value; otherwise the request keeps whatever its
  // factory gave it.
  std::optional<std::string> flag = std::nullopt;
  // Compared as a whole and in order. The empty default is an expectation too: it demands that the
  // check shows nothing, it doesn't skip the comparison.
  Lines shown = {};

  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

// Written by hand so that the code can take both JSON forms: coded(401003) holds "errcode":401003,
// coded(401003, true) holds "errcode":"401003". kServerText goes in unescaped, so it must stay
// free of quotes and backslashes.
std::string coded(long long code, bool asText = false) {
  const std::string value = asText ? "\"" + std::to_string(code) + "\"" : std::to_string(code);
  return "{\"errcode\":" + value + ",\"errmsg\":\"" + kServerText + "\"}";
}

// Every coded answer travels under status 400, even 500001 or 404006, so the differences between
// the expected lines can only come from the errcode, the flag and the class, not from the HTTP
// status.
CheckCase codeCase(std::string label, Kind kind, long long code, Lines shown, bool asText = false,
                   std::optional<std::string> flag = std::nullopt) {
  CheckCase c{std::string(nameOf(kind)) + "_" + label, kind, coded(code, asText), 400};
  c.flag = std::move(flag);
  c.shown = std::move(shown);
  return c;
}

// ---- the rows every check but the quota's tells alike

struct SharedRow {
  const char* label;
  long long code;
  // Where an action and a text are both expected, the action comes first: 401001 must record
  // "IPDisabled" and then the alert, so a check that swapped them would fail.
  Lines shown;
};

// Rows with alert(kServerText) expect the body's own message; the other rows expect fixed words in
// its place. A code of 0 still counts as an error because the key is present, in contrast to
// OkWithoutCode below, where the key is missing and nothing is shown.
const std::vector<SharedRow> kSharedRows = {
    {"SignedOutRequestCode", 400003, {alert(kServerText)}},
    {"Expired", 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
    {"WrongPassword", 401003, {alert("用户名或密码不正确")}},
    {"DisabledAccount", 401004, {alert("账户已被禁用，请联系管理员")}},
    {"WrongAccount", 401006, {alert("账号或密码不正确")}},
    {"DisabledDevice", 401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
    {"Erased", 401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
    {"BoundDevice", 401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
    {"PasswordCharacters", 401014, {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
    {"PasswordStrength", 401015,
     {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
    {"UnknownSignInCode", 401016, {alert(kServerText)}},
    {"LockedAccount", 401020, {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
    {"AddressRange", 401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
    {"DisabledClient", 401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
    {"NetworkChanged", 401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
    {"IdentityCardClosed", 401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
    {"SignInRefused", 403047, {alert(kServerText)}},
    {"BetweenCommentAndLinkCodes", 403144, {alert(kServerText)}},
    {"BetweenCommentAndLinkCodesToo", 403145, {alert(kServerText)}},
    {"NoResources", 404027, {"LogoutWithoutClearCache", toast("服务器资源不足，无法访问")}},
    {"UnknownCode", 409999, {alert(kServerText)}},
    {"ZeroIsAnError", 0, {alert(kServerText)}},
};

// ---- the rows in which the classes differ: who shows what

struct DifferingRow {
  const char* label;
  long long code;
  // Each pair names some kinds and the lines they must show. A Kind found in two pairs would be
  // tested against both; a Kind found in none gets no case from the row.
  std::vector<std::pair<std::vector<Kind>, Lines>> byKinds;
  // Tells apart rows with the same code. For 404006 the lock queries show the server's text
  // without a flag, but nothing when the flag is "download".
  std::optional<std::string> flag = std::nullopt;
};

using K = Kind;
// What a class shows for a code it has no words of its own for: the errmsg exactly as the body
// carried it.
const Lines kServerAlert = {alert(kServerText)};
// Expected for 403142 from the comment deletion alone, but for 403143 from the message and comment
// kinds as well.
const std::string kCommentsOffOnDelete = "删除失败，评论功能没有正常启用，请联系管理员";
// Shared by 403171 and 403172 for the kinds outside the lock queries and the message calls; the
// lock queries have a separate text for each of the two codes.
const std::string kUploadFrozen = "无法执行上传操作，您的账号已被冻结";

std::vector<DifferingRow> differingRows() {
  const Lines offerExpired = {passwordOffer("你的登录密码已失效，是否立即修改密码？")};
  const Lines offerWeak = {passwordOffer("您的密码安全系数过低，是否立即修改密码？")};
  const Lines offerInitial = {passwordOffer("无法使用初始密码，是否立即修改密码？")};
  // Together with plainPassword this splits the nine kinds six to three without overlap, so each
  // of the three password codes is tested on every Kind. A Kind moved from one group to the other
  // changes all three rows.
  const std::vector<Kind> offering = {K::DeleteComment, K::ReadMessage, K::GetMessage, K::CheckWaterMark,
                                      K::GetComment, K::SendComment};
  const std::vector<Kind> plainPassword = {K::FileLocker, K::FolderLocker, K::Quota};
  // An empty list inside a row asserts silence: 404006 without a flag must leave the watermark
  // check quiet. Dropping the Kind from the row instead would test nothing, so the two are not
  // interchangeable.
  return {
      {"PasswordExpired", 401012, {{offering, offerExpired}, {plainPassword, kServerAlert}}},
      {"PasswordWeak", 401013, {{offering, offerWeak}, {plainPassword, kServerAlert}}},
      {"PasswordInitial", 401017, {{offering, offerInitial}, {plainPassword, kServerAlert}}},
      {"NoRight", 403002,
       {{{K::DeleteComment}, {alert("删除失败，您的访问权限不足")}},
        {{K::ReadMessage, K::GetMessage, K::GetComment}, {alert("加载失败，您的访问权限不足")}},
        {{K::SendComment}, {alert("发送失败，您的访问权限不足")}},
        {{K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::Quota}, kServerAlert}}},
      {"CommentsOff", 403142,
       {{{K::DeleteComment}, {alert(kCommentsOffOnDelete)}},
        {{K::ReadMessage, K::GetMessage, K::GetComment}, {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
        {{K::SendComment}, {alert("发送失败，评论功能没有正常启用，请联系管理员")}},
        {{K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::Quota}, kServerAlert}}},
      {"CommentsOffOnDelete", 403143,
       {{{K::DeleteComment, K::ReadMessage, K::GetMessage, K::GetComment, K::SendComment}, {alert(kCommentsOffOnDelete)}},
        {{K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::Quota}, kServerAlert}}},
      {"OverMaxPermission", 403146,
       {{{K::ReadMessage, K::GetMessage}, {alert("......")}},
        {{K::DeleteComment, K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::GetComment, K::SendComment, K::Quota},
         kServerAlert}}},
      {"OverMaxTime", 403147,
       {{{K::ReadMessage, K::GetMessage}, {alert("......")}},
        {{K::DeleteComment, K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::GetComment, K::SendComment, K::Quota},
         kServerAlert}}},
      {"AccountFrozen", 403171,
       {{{K::FileLocker, K::FolderLocker}, {toast("新建文件夹失败，您的账号已被冻结")}},
        {{K::DeleteComment, K::CheckWaterMark, K::GetComment, K::SendComment, K::Quota}, {alert(kUploadFrozen)}},
        {{K::ReadMessage, K::GetMessage}, kServerAlert}}},
      {"CreatorFrozen", 403172,
       {{{K::FileLocker, K::FolderLocker}, {toast("新建文件夹失败，该文档已被冻结")}},
        {{K::DeleteComment, K::CheckWaterMark, K::GetComment, K::SendComment, K::Quota}, {alert(kUploadFrozen)}},
        {{K::ReadMessage, K::GetMessage}, kServerAlert}}},
      {"NotOwner", 403173,
       {{{K::ReadMessage, K::GetMessage}, {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
        {{K::DeleteComment, K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::GetComment, K::SendComment, K::Quota},
         kServerAlert}}},
      {"MissingEntry", 404006,
       {{{K::DeleteComment}, {alert("删除失败，该文件已不存在")}},
        {{K::ReadMessage, K::GetMessage}, {alert("该文件或目录不存在")}},
        {{K::GetComment}, {alert("加载失败，该文件已不存在")}},
        {{K::SendComment}, {alert("发送失败，该文件已不存在")}},
        {{K::FileLocker, K::FolderLocker, K::Quota}, kServerAlert},
        {{K::CheckWaterMark}, {}}}},
      {"InternalError", 500001,
       {{{K::DeleteComment, K::FileLocker, K::FolderLocker, K::CheckWaterMark, K::GetComment, K::SendComment, K::Quota},
         {toast("无法连接服务器")}},
        {{K::ReadMessage, K::GetMessage}, kServerAlert}}},
      {"ParametersIncorrect", 400002,
       {{{K::SendComment}, {alert("评论即将支持表情，请期待~")}},
        {{K::DeleteComment, K::FileLocker, K::ReadMessage, K::FolderLocker, K::GetMessage, K::CheckWaterMark,
          K::GetComment, K::Quota},
         kServerAlert}}},
      // The lock queries and the comment and message calls tell a missing
      // entry whatever the request is for; the watermark check only for
      // these two flags.
      {"MissingEntryWhileDownloading", 404006,
       {{{K::FileLocker, K::FolderLocker}, {}},
        {{K::ReadMessage, K::GetMessage}, {alert("该文件或目录不存在")}},
        {{K::DeleteComment}, {alert("删除失败，该文件已不存在")}},
        {{K::Quota}, kServerAlert},
        {{K::CheckWaterMark}, {}}},
       std::string("download")},
      {"MissingEntryForAMultiDownload", 404006, {{{K::FileLocker, K::FolderLocker, K::CheckWaterMark}, {}}},
       std::string("mutilDownload")},
      {"MissingEntryWhileOpening", 404006, {{{K::FileLocker, K::FolderLocker, K::CheckWaterMark}, {}}},
       std::string("open")},
      {"MissingEntryForAWatermarkCheck", 404006,
       {{{K::CheckWaterMark}, {toast("文件所在目录文件已不存在")}}, {{K::FileLocker, K::FolderLocker}, kServerAlert}},
       std::string("checkWaterMark")},
      {"MissingEntryForAComment", 404006, {{{K::CheckWaterMark}, {toast("文件所在目录文件已不存在")}}},
       std::string("comment")},
  };
}

// The quota's silent rows: no sign-out, nothing shown.
const std::vector<SharedRow> kQuotaRows = {
    {"Expired", 401001, {}},      {"DisabledDevice", 401009, {}}, {"Erased", 401010, {}},
    {"BoundDevice", 401011, {}},  {"AddressRange", 401031, {}},   {"NoResources", 404027, {}},
    {"WrongPassword", 401003, kServerAlert},
    {"PasswordCharacters", 401014, {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
    {"DisabledClient", 401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
    {"NetworkChanged", 401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
    {"IdentityCardClosed", 401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
    {"UnknownCode", 409999, kServerAlert},
    {"ZeroIsAnError", 0, kServerAlert},
};

// ---- transport failures and odd bodies, alike for every check

std::vector<CheckCase> transportCases(Kind kind) {
  const std::string k = nameOf(kind);
  // The initialiser stops at network and leaves flag at its default; shown lies behind flag in the
  // struct, so it is moved in afterwards.
  auto make = [&](const char* label, std::optional<std::string> body, long status, ns::ErrorPtr error, Net network,
                  Lines shown) {
    CheckCase c{k + "_" + label, kind, std::move(body), status, std::move(error), network};
    c.shown = std::move(shown);
    return c;
  };
  // In Foundation's URL errors -1001 is a time-out and -1004 a failed connection. The domain
  // matters as much as the code, since the NSCocoaErrorDomain error below must show nothing.
  auto urlError = [](long code) { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code); };
  // Reachability outranks the failure itself: -1001 gives the time-out text on WiFi and cellular
  // but the no-network text when nothing is reachable, and a 502 page changes its text in the same
  // way. The OkNotJson expectation is looked up by class name, so it follows the KMNonJSONAnswers
  // table and isn't fixed here per Kind.
  return {
      make("HtmlUnder502", "<html>bad gateway</html>", 502, nullptr, Net::WiFi, {toast("无法连接服务器")}),
      make("HtmlUnder502Offline", "<html>bad gateway</html>", 502, nullptr, Net::None, {toast("网络连接失败")}),
      make("EmptyBodyUnder500", "", 500, nullptr, Net::WiFi, {toast("无法连接服务器")}),
      make("TimedOutOnWiFi", std::nullopt, 0, urlError(-1001), Net::WiFi, {toast("您的请求已超时")}),
      make("TimedOutOnCellular", std::nullopt, 0, urlError(-1001), Net::Cellular, {toast("您的请求已超时")}),
      make("TimedOutUnreachable", std::nullopt, 0, urlError(-1001), Net::None, {toast("网络连接失败")}),
      make("CannotConnect", std::nullopt, 0, urlError(-1004), Net::WiFi, {toast("无法连接服务器")}),
      make("OtherDomain", std::nullopt, 0, ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4), Net::WiFi, {}),
      make("OfflineAnswer", std::nullopt, 301, nullptr, Net::WiFi, {}),
      make("OkWithoutCode", "{\"comments\":[]}", 200, nullptr, Net::WiFi, {}),
      // A 200 that is no JSON is the server's failure, but for a request
      // whose caller reads it as no answer.
      make("OkNotJson", "<html>ok</html>", 200, nullptr, Net::WiFi,
           NonJSONAnswers::find(KMNonJSONAnswers::table(), makeRequest(kind)->className())
               ? Lines{}
               : Lines{toast(KMData::sharedInstance()->answeredFailureText())}),
      // So is an array: no class name reaches the user.
      make("JsonArray", "[{\"errcode\":401003}]", 400, nullptr, Net::WiFi,
           {toast(KMData::sharedInstance()->answeredFailureText())}),
      make("CodeWithoutMessage", "{\"errcode\":403047}", 403, nullptr, Net::WiFi, {alert("")}),
  };
}

// Every case of one check, the code rows also with "errcode" as text.
std::vector<CheckCase> casesOf(Kind kind) {
  std::vector<CheckCase> cases;
  // Queues the code twice with the same expectation, as a number and as quoted text, so a check
  // that understood only numeric codes would fail on the "AsText" half.
  auto both = [&](const std::string& label, long long code, const Lines& shown, const std::optional<std::string>& flag) {
    cases.push_back(codeCase(label, kind, code, shown, false, flag));
    cases.push_back(codeCase(label + "AsText", kind, code, shown, true, flag));
  };
  // The quota replaces the shared list, it doesn't extend it. A code that stands only in
  // kSharedRows, such as 401004, is therefore not tried on the quota.
  const std::vector<SharedRow>& shared = kind == Kind::Quota ? kQuotaRows : kSharedRows;
  for (const SharedRow& r : shared) both(r.label, r.code, r.shown, std::nullopt);
  for (const DifferingRow& r : differingRows()) {
    for (const auto& [kinds, shown] : r.byKinds) {
      // For GetComment the NoRight row adds two cases with the loading text, while
      // MissingEntryWhileOpening, which lists only the lock queries and the watermark check, adds
      // none.
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) both(r.label, r.code, shown, r.flag);
    }
  }
  // The range-for keeps the returned vector alive until the loop ends, so its cases can be moved
  // out one by one.
  for (CheckCase& c : transportCases(kind)) cases.push_back(std::move(c));
  return cases;
}

// All cases of a Kind run inside a single SetUp, so the comparison holds only if checked() returns
// the lines of its own call and none from the case before.
class OldMetadataChecks : public OldMetadataFixture, public testing::WithParamInterface<Kind> {};

TEST_P(OldMetadataChecks, ShowWhatTheClassTableSays) {
  for (const CheckCase& c : casesOf(GetParam())) {
    SCOPED_TRACE(c.name);
    auto request = makeRequest(c.kind);
    if (c.flag) request->setRequestFlag(c.flag);
    std::optional<ns::Data> data;
    if (c.body) data = body(*c.body);
    // A status of 0 becomes a null response, which is how a transport failure differs from an
    // answer that merely has no body, such as the 301 case.
    EXPECT_EQ(checked(request, data, c.status ? status(c.status) : nullptr, c.error, c.network), c.shown);
    // Asked after every case, failures included: seven kinds must have left the live list by now,
    // the other two must still be on it.
    EXPECT_EQ(isLive(request.get()), staysListed(c.kind));
  }
}

INSTANTIATE_TEST_SUITE_P(Checkers, OldMetadataChecks, testing::ValuesIn(kEvery),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(nameOf(info.param)); });

using OldMetadataCheckEffects = OldMetadataFixture;

// 400003 means nothing only to the old sign-out request; every metadata
// table tells it.
TEST_F(OldMetadataCheckEffects, TheSignOutCodeIsSilentOnlyForTheSignOutRequest) {
  // checkWithTable takes the table as an argument, so the sign-out request can be run through
  // tables that belong to other requests. Within a round the body, status and table are the same
  // for both requests; only the request differs.
  for (const auto& table : {KMMetadataCheckTables::lockerCheck(), KMMetadataCheckTables::messageCheck(),
                            KMMetadataCheckTables::watermarkCheck()}) {
    SCOPED_TRACE(table->name);
    // The folder request leaves an alert behind in every round. Without clearing it, the next
    // round's demand for an empty record would fail.
    performer().calls.clear();
    auto logout = std::make_shared<KMLogoutAccountRequest>();
    logout->checkWithTable(table, body(coded(400003)), status(400), nullptr, true);
    EXPECT_TRUE(performer().recorded().empty());
    auto folder = KMGetFolderLockerRequest::initWithGNS("gns://A");
    folder->checkWithTable(table, body(coded(400003)), status(400), nullptr, true);
    // Nothing was cleared between the two checks, so this equality also shows that the sign-out
    // request added no line of its own.
    EXPECT_EQ(performer().recorded(), kServerAlert);
  }
}

// The password offers: "否" only closes, "是" opens the change-password
// screen; nobody is signed out.
TEST_F(OldMetadataCheckEffects, ThePasswordOfferOpensTheChangePasswordScreenOnYes) {
  for (Kind kind : {Kind::ReadMessage, Kind::DeleteComment, Kind::CheckWaterMark, Kind::GetComment}) {
    for (std::size_t button : {0u, 1u}) {
      SCOPED_TRACE(std::string(nameOf(kind)) + " button " + std::to_string(button));
      checked(makeRequest(kind), body(coded(401017)), status(401));
      // Eight rounds run in this one test, yet exactly one block is expected in each, so the
      // performer must have dropped the previous round's offer by now.
      ASSERT_EQ(performer().alertBlocks.size(), 1u);
      // Stands in for a tap on the recorded offer: index 0 is "否", index 1 is "是".
      performer().alertBlocks.front()(button);
      // The block may post its work to the main queue, so the queue is run before the record is
      // read; otherwise "changePassword" could be missed.
      ns::RunLoop::main().drain();
      Lines expected = {passwordOffer("无法使用初始密码，是否立即修改密码？")};
      if (button == 1) expected.push_back("changePassword");
      EXPECT_EQ(performer().recorded(), expected);
    }
  }
}

// Carried out by the old store: the message read's offer is the old alert
// view's, and "是" presents the old change-password screen from the
// window's root.
TEST_F(OldMetadataCheckEffects, OnTheOldStoreYesPresentsTheOldChangePasswordScreen) {
  auto services = std::make_shared<viewtest::Services>();
  auto root = std::make_shared<ui::ViewController>();
  services->window = ui::Window::create();
  services->window->setRootViewController(root);
  services->window->makeKeyAndVisible();
  AppServices::registerServices(services);
  // This alert view is shared by the whole process. An alert left over from elsewhere could be
  // mistaken below for the offer this test provokes.
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  // From here on effects reach real views and no longer the recording performer, so the assertions
  // read the alert and the window's root.
  KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());

  checked(makeRequest(Kind::ReadMessage), body(coded(401013)), status(401));
  ns::RunLoop::main().drain();
  auto offer = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->title(), "登录失败");
  EXPECT_EQ(offer->message(), "您的密码安全系数过低，是否立即修改密码？");
  ASSERT_EQ(offer->numberOfButtons(), 2);
  EXPECT_EQ(offer->buttonTitleAtIndex(0), "否");
  EXPECT_EQ(offer->buttonTitleAtIndex(1), "是");
  // Tapping the real button runs the alert's own handler. The screen it opens is looked for under
  // root because that is the registered window's root controller.
  offer->tapButtonAtIndex(1);
  ns::RunLoop::main().drain();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(navigation);
  ASSERT_TRUE(navigation->topViewController());
  EXPECT_EQ(navigation->topViewController()->className(), "KMChangePasswordViewController");
  EXPECT_TRUE(store().sFlagIsLogin()) << "an offer signs nobody out";

  // The alert view and the registered services outlive the test. The presented screen is dismissed
  // and the queue run first, so that work finishes while the services are still registered.
  navigation->dismissViewControllerAnimated_completion(false, nullptr);
  ns::RunLoop::main().drain();
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  AppServices::registerServices(nullptr);
  services->window->setHidden(true);
}

// A device code keeps its text for the request's device message.
TEST_F(OldMetadataCheckEffects, TheEraseCodeKeepsItsTextAsTheDeviceMessage) {
  auto request = KMDeleteCommentRequest::initWithGNS_AndCommentID("gns://A/B", "12");
  // Sends the code as quoted text, so the message must be kept for that form as well.
  checked(request, body(coded(401010, true)), status(401));
  // The kept text is the fixed one that kSharedRows expects for 401010, not the errmsg from the
  // body.
  EXPECT_EQ(request->strDeviceMsg(), std::optional<std::string>("远程擦除数据成功，请重新登录"));
}

}  // namespace
