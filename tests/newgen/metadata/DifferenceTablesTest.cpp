// The checks that differ from the common one or from the base mapping, each
// on its own class: the message read and the comment submission (variants
// of the common check), the message list and the comment listing and
// deletion (their own maps of the base mapping). Every case is one of the
// rows or edge cases in which the class differs, or a row it keeps.
#include <gtest/gtest.h>

#include <functional>

#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {


// Feeds prepared server answers and transport errors to the checks of five request classes, then
// compares the box lines shown and the errorMessage left behind with a table row. Each row is a
// DiffCase, written out directly or built by diffCode for an errcode and diffTransport for a
// network error. The one parameterised test turns a row into device state, a request from
// makeRequest, and the body, response and error handed to checked(). The instantiations below run
// it over one class each, so a new row needs no new test code.
enum class Kind { ReadMessage, SendComment, GetMessage, GetComment, DeleteComment };

// A new Kind needs its case here, because the test body uses the returned pointer without testing
// it. The null after the switch is for a value outside the enum.
std::shared_ptr<PXDBaseRequest> makeRequest(Kind kind) {
  switch (kind) {
    case Kind::ReadMessage: return PXDReadMessageRequest::initWithMsgidArr(std::vector<std::string>{"m1"});
    case Kind::SendComment: return PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo("gns://A", "好文", "");
    case Kind::GetMessage: return PXDGetMessageRequest::initWithStamp(0);
    case Kind::GetComment: return PXDGetCommentRequest::initWithGNS("gns://A");
    case Kind::DeleteComment: return PXDDeleteCommentRequest::initWithGNS_AndCommentID("gns://A", "12");
  }
  return nullptr;
}

// Rows fill this by position, so the order of the fields is part of how they are written. Short
// rows stop after shown and take the defaults: no errorMessage, signed in, no flag, WiFi.
struct DiffCase {
  const char* name;
  Kind kind;
  std::optional<std::string> body;  // nothing: no body
  // Zero stands for absence here and in errorCode: the test then passes a null response or a null
  // error.
  long status = 0;
  long errorCode = 0;
  Lines shown;
  // Compared apart from shown, because the two can differ: a row may alert a fixed text while
  // errorMessage keeps the server's. Nothing means that it must be unset.
  std::optional<std::string> errorMessage = std::nullopt;
  bool signedIn = true;
  std::optional<std::string> flag = std::nullopt;
  Net network = Net::WiFi;

  // Failures name the case, not its bytes.
  friend void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }
};

// The text is pasted in without escaping, so a quote or backslash in kServerText would break the
// JSON.
std::string diffCoded(long long code) {
  return "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"}";
}

// The response status is 400 whichever errcode is passed, so these rows are told apart by the code
// in the body and not by the HTTP status. The default errorMessage is the server's own text; a row
// whose class puts a fixed text there has to name it.
DiffCase diffCode(const char* name, Kind kind, long long errcode, Lines shown,
              std::optional<std::string> errorMessage = kServerText, bool signedIn = true,
              std::optional<std::string> flag = std::nullopt) {
  return {name, kind, diffCoded(errcode), 400, 0, std::move(shown), std::move(errorMessage), signedIn, std::move(flag)};
}
// A failure before any answer: no body and status 0, hence a null response, with errorMessage
// expected to stay unset.
DiffCase diffTransport(const char* name, Kind kind, long errorCode, Net network, Lines shown) {
  return {name, kind, std::nullopt, 0, errorCode, std::move(shown), std::nullopt, true, std::nullopt, network};
}

class DifferenceTables : public MetadataFixture, public testing::WithParamInterface<DiffCase> {};

TEST_P(DifferenceTables, ShowWhatTheClassesOwnTableSays) {
  const DiffCase& c = GetParam();
  // Device and sign-in state are set before checked() runs, since rows with the same code can
  // expect different lines: 401033 on a message read gives two when signed in and none when signed
  // out.
  kit::Reachability::setDeviceNetwork(c.network);
  boxes_->signedIn = c.signedIn;
  auto request = makeRequest(c.kind);
  if (c.flag) request->setRequestFlag(c.flag);
  // Absent data and an empty object are separate inputs: with status 500 a comment listing expects
  // a notice for {} and nothing for no body.
  std::optional<ns::Data> data;
  if (c.body) data = body(*c.body);
  ns::ErrorPtr error = c.errorCode ? urlError(c.errorCode) : nullptr;
  EXPECT_EQ(checked(request, data, c.status ? status(c.status) : nullptr, error), c.shown);
  EXPECT_EQ(request->errorMessage(), c.errorMessage);
}

const std::string kDiffDisabledClient = "管理员已禁止此类客户端登录";
const std::string kDiffFrozen = "无法执行上传操作，您的账号已被冻结";
const std::string kDiffCommentsOff = "加载失败，评论功能没有正常启用，请联系管理员";
const std::string kDiffCommentsOffOnDelete = "删除失败，评论功能没有正常启用，请联系管理员";

// The two frozen codes, 403171 and 403172, fall to the default here, which alerts the server's
// text. For 404006 and 403147 the alert is a fixed text while errorMessage stays the server's. The
// function at the end makes the row's name the test name, so names must be unique within a suite
// and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    MessageRead, DifferenceTables,
    testing::Values(
        diffCode("DisabledClientSignedIn", Kind::ReadMessage, 401033,
             {"LogoutWithoutClearCache", alert(kDiffDisabledClient)}, kDiffDisabledClient),
        diffCode("DisabledClientSignedOut", Kind::ReadMessage, 401033, {}, kServerText, false),
        diffCode("AccountFrozenIsTheDefault", Kind::ReadMessage, 403171, {alert(kServerText)}),
        diffCode("CreatorFrozenIsTheDefault", Kind::ReadMessage, 403172, {alert(kServerText)}),
        diffCode("MissingEntry", Kind::ReadMessage, 404006, {alert("该文件或目录不存在")}),
        diffCode("OverMaxTime", Kind::ReadMessage, 403147, {alert("......")}),
        diffCode("Expired", Kind::ReadMessage, 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")},
             "账户已失效或过期,请重新登录"),
        // A transport failure is the store's notice, not the notice box.
        diffTransport("CannotConnect", Kind::ReadMessage, -1004, Net::WiFi, {notice("无法连接服务器")}),
        diffTransport("TimeOutOnCellular", Kind::ReadMessage, -1001, Net::Cellular, {notice("您的请求已超时")}),
        diffTransport("Cancelled", Kind::ReadMessage, -999, Net::None, {}),
        DiffCase{"OfflineShortCut", Kind::ReadMessage, std::nullopt, 301, 0, {}}),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// Here the frozen codes have rows, and their fixed text also goes to errorMessage, unlike 404006
// or 403142, where it is just shown. For 401001 signed out, the IPDisabled line still comes but no
// alert follows, and errorMessage keeps the server's text.
INSTANTIATE_TEST_SUITE_P(
    CommentSubmission, DifferenceTables,
    testing::Values(
        diffCode("EmojiComingSoon", Kind::SendComment, 400002, {alert("评论即将支持表情，请期待~")}),
        diffCode("InternalErrorNotice", Kind::SendComment, 500001, {notice("无法连接服务器")}, "无法连接服务器"),
        diffCode("AccountFrozenAlert", Kind::SendComment, 403171, {alert(kDiffFrozen)}, kDiffFrozen),
        diffCode("CreatorFrozenAlert", Kind::SendComment, 403172, {alert(kDiffFrozen)}, kDiffFrozen),
        diffCode("OverMaxPermissionIsTheDefault", Kind::SendComment, 403146, {alert(kServerText)}),
        diffCode("OverMaxTimeIsTheDefault", Kind::SendComment, 403147, {alert(kServerText)}),
        diffCode("NotOwnerIsTheDefault", Kind::SendComment, 403173, {alert(kServerText)}),
        diffCode("MissingDocument", Kind::SendComment, 404006, {alert("发送失败，该文件已不存在")}),
        diffCode("CommentsOff", Kind::SendComment, 403142, {alert("发送失败，评论功能没有正常启用，请联系管理员")}),
        diffCode("CommentsOffOnDelete", Kind::SendComment, 403143, {alert(kDiffCommentsOffOnDelete)}),
        diffCode("NoRight", Kind::SendComment, 403002, {alert("发送失败，您的访问权限不足")}),
        diffCode("DisabledClient", Kind::SendComment, 401033, {"LogoutWithoutClearCache", alert(kDiffDisabledClient)},
             kDiffDisabledClient),
        diffCode("NoResources", Kind::SendComment, 404027,
             {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, "服务器资源不足，无法访问"),
        diffCode("ExpiredSignedOut", Kind::SendComment, 401001, {"IPDisabled"}, kServerText, false),
        diffTransport("CannotConnect", Kind::SendComment, -1004, Net::WiFi, {notice("无法连接服务器")}),
        diffTransport("NoNetwork", Kind::SendComment, -1009, Net::None, {notice("网络连接失败")})),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// 500001 is left to the default in this map and alerts the server's text, where the comment
// submission gives a notice of its own. With no body, response or error there is nothing to tell,
// and errorMessage stays unset.
INSTANTIATE_TEST_SUITE_P(
    MessageList, DifferenceTables,
    testing::Values(
        diffCode("NoRight", Kind::GetMessage, 403002, {alert("加载失败，您的访问权限不足")}),
        diffCode("CommentsOff", Kind::GetMessage, 403142, {alert(kDiffCommentsOff)}),
        diffCode("CommentsOffOnDelete", Kind::GetMessage, 403143, {alert(kDiffCommentsOffOnDelete)}),
        diffCode("OverMaxPermission", Kind::GetMessage, 403146, {alert("......")}),
        diffCode("OverMaxTime", Kind::GetMessage, 403147, {alert("......")}),
        diffCode("NotOwner", Kind::GetMessage, 403173, {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}),
        diffCode("DisabledClientSignedOut", Kind::GetMessage, 401033, {}, kServerText, false),
        diffCode("DisabledClientSignedIn", Kind::GetMessage, 401033, {"LogoutWithoutClearCache", alert(kDiffDisabledClient)},
             kDiffDisabledClient),
        // Whatever the request is for.
        diffCode("MissingEntryForADownload", Kind::GetMessage, 404006, {alert("该文件或目录不存在")}, kServerText, true,
             "download"),
        diffCode("InitialPasswordIsTheDefault", Kind::GetMessage, 401017, {alert(kServerText)}),
        diffCode("PasswordExpiredIsTheDefault", Kind::GetMessage, 401012, {alert(kServerText)}),
        diffCode("AccountFrozenIsTheDefault", Kind::GetMessage, 403171, {alert(kServerText)}),
        diffCode("InternalErrorIsTheDefault", Kind::GetMessage, 500001, {alert(kServerText)}),
        DiffCase{"NoBodyNoError", Kind::GetMessage, std::nullopt, 0, 0, {}}),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// The status counts once a body has come without an errcode: {} or [] with 500 gives the
// connection notice, though errorMessage stays unset, while 500 with no body shows nothing.
INSTANTIATE_TEST_SUITE_P(
    CommentList, DifferenceTables,
    testing::Values(
        diffCode("NoRight", Kind::GetComment, 403002, {alert("加载失败，您的访问权限不足")}),
        diffCode("CommentsOff", Kind::GetComment, 403142, {alert(kDiffCommentsOff)}),
        // The deletion's wording, in the listing too.
        diffCode("CommentsOffOnDelete", Kind::GetComment, 403143, {alert(kDiffCommentsOffOnDelete)}),
        diffCode("MissingDocumentWhateverTheFlag", Kind::GetComment, 404006, {alert("加载失败，该文件已不存在")},
             kServerText, true, "open"),
        diffCode("SearchNotInstalledIsTheDefault", Kind::GetComment, 500011, {alert(kServerText)}),
        diffCode("WeakPasswordIsTheDefault", Kind::GetComment, 401013, {alert(kServerText)}),
        diffCode("CreatorFrozen", Kind::GetComment, 403172, {alert("该文档已被冻结")}, "该文档已被冻结"),
        diffCode("InternalError", Kind::GetComment, 500001, {notice("无法连接服务器")}, "无法连接服务器"),
        diffCode("ExpiredSignedOut", Kind::GetComment, 401001, {"IPDisabled"}, kServerText, false),
        DiffCase{"NoErrcodeWith500", Kind::GetComment, "{}", 500, 0, {notice("无法连接服务器")}},
        DiffCase{"ArrayWith500", Kind::GetComment, "[]", 500, 0, {notice("无法连接服务器")}},
        DiffCase{"NoBodyWith500", Kind::GetComment, std::nullopt, 500, 0, {}},
        DiffCase{"OfflineShortCut", Kind::GetComment, std::nullopt, 301, 0, {}}),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// 403142 and 403143 share one text here, where the listings word them differently. 400003 takes
// the default alert with no sign-out line before it.
INSTANTIATE_TEST_SUITE_P(
    CommentDeletion, DifferenceTables,
    testing::Values(
        diffCode("NoRight", Kind::DeleteComment, 403002, {alert("删除失败，您的访问权限不足")}),
        diffCode("CommentsOff", Kind::DeleteComment, 403142, {alert(kDiffCommentsOffOnDelete)}),
        diffCode("CommentsOffOnDelete", Kind::DeleteComment, 403143, {alert(kDiffCommentsOffOnDelete)}),
        diffCode("MissingDocument", Kind::DeleteComment, 404006, {alert("删除失败，该文件已不存在")}, kServerText, true,
             "mutilDownload"),
        diffCode("SearchNotInstalledIsTheDefault", Kind::DeleteComment, 500011, {alert(kServerText)}),
        diffCode("InitialPasswordIsTheDefault", Kind::DeleteComment, 401017, {alert(kServerText)}),
        diffCode("NoSignOutRequest", Kind::DeleteComment, 400003, {alert(kServerText)}),
        diffTransport("TimeOutOnCellular", Kind::DeleteComment, -1001, Net::Cellular, {notice("您的请求已超时")})),
    [](const testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

}  // namespace
