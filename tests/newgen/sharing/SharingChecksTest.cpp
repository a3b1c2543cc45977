// What each sharing request's check shows for the server's error codes, one
// case table per class: the local service answers the code, the request's
// own check runs on the answer, and the recorded alerts, notices and
// sign-outs, the request's message, its flags and its place on the live list
// are compared with the class's table.
#include <gtest/gtest.h>

#include "tests/newgen/sharing/SharingSubjects.h"

namespace {

// Rows fill this by position, so the order of the fields is part of every table. A row that needs
// a late field must spell out those before it: the signed-out rows repeat kServerText and
// Record::File just to reach signedIn.
struct CodeCase {
  const char* name;
  // The HTTP status is not a column; statusOf derives it from this code, both for the answer and
  // for the comparison.
  long errcode;
  // The full record in order, so a sign-out must come before the alert that explains it. An empty
  // list means the check shows nothing at all.
  Lines seen;
  // The request's errorMessage afterwards (the server's text unless a row
  // has its own).
  std::string errorMessage = kServerText;
  // What is known locally about the document. It chooses between folder and file wording; a
  // missing record, or a file without a size, is expected to read as a file.
  Record record = Record::File;
  // When false, 401001 still signs out but raises no alert, and the server's text stays as the
  // message.
  bool signedIn = true;
  // Read by the link opening's rows 403148 to 403150, which take the allowed permissions, days and
  // open counts from it. Left empty, those codes fall back to the server's alert.
  ns::Dictionary linkTemplate = {};
  // The permission names the caller hands to the permission write, quoted in its 403146 alert.
  std::optional<std::string> permErrorString = std::nullopt;
  // The number of days the caller hands to the permission write, used in its 403147 alert. It may
  // be empty or a fraction.
  ns::Value timeErrorString = {};
};

// gtest accepts only letters, digits and underscores in a parameter's name and wants each name
// unique within its suite. A code such as 403002 has several rows, so the row's own name has to
// tell them apart.
std::string caseName(const testing::TestParamInfo<CodeCase>& info) {
  std::string name = std::to_string(info.param.errcode) + "_" + info.param.name;
  // The comma and the blank each become an underscore: "expired, signed out" with 401001 gives
  // 401001_expired__signed_out. The cast matters because isalnum is undefined for negative char
  // values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Takes no parameter itself; the five suites below add the parameter interface. That lets a plain
// TEST_F use run() with a case written on the spot.
class SharingCodes : public SharingFixture {
 protected:
  // Runs the case against the subject's route and answers the request.
  std::shared_ptr<PXDSharingRequest> run(Subject subject, const CodeCase& c) {
    const SubjectRoute route = routeOf(subject);
    corvane::test::TestServer& service = route.accessControl ? korp() : vlsp();
    // The answer and the signed-in state must be in place before the request is sent, since the
    // check runs as part of sendAndCheck.
    service.answerError(route.resource, route.method, statusOf(c.errcode), c.errcode, kServerText);
    performer().signedIn = c.signedIn;
    // Every subject gets the same set of values, whether or not its class has a use for them; most
    // rows leave the later ones at their defaults.
    SubjectValues values{record(c.record), c.linkTemplate, c.permErrorString, c.timeErrorString};
    MadeRequest made = makeSubject(subject, docid("Alice/Documents"), values);
    PXDRequestOutcome outcome = sendAndCheck(made.request, made.built);
    // Expectations and not assertions, because gtest's ASSERT macros need a function that returns
    // void and this one returns the request.
    EXPECT_EQ(outcome.statusCode(), statusOf(c.errcode));
    EXPECT_EQ(seen(), c.seen);
    // Compared apart from what was shown, as the two can differ: some rows show a text of the
    // app's own and still keep the server's text as the message.
    EXPECT_EQ(made.request->errorMessage(), c.errorMessage);
    // Also when nothing was shown.
    EXPECT_EQ(timesLive(made.request.get()), checkLeavesTheLiveList(subject) ? 0u : 1u);
    // Handed back so that a suite can go on to look at state only its own class has.
    return made.request;
  }
};

// ---- the link detail

class LinkDetailCodes : public SharingCodes, public testing::WithParamInterface<CodeCase> {};

// The comparisons are all inside run(), so the returned request is not needed here.
TEST_P(LinkDetailCodes, ShowWhatTheLinkDetailsTableSays) { run(Subject::LinkDetail, GetParam()); }

// Expected only when the record says folder. This and the file wording below serve both link
// tables.
const std::string kNoFolderOwner = "无法开启HTTP共享，您没有该文件夹的所有者权限";
// Also the wording when nothing is known about the document, so it doubles as the fallback.
const std::string kNoFileOwner = "无法开启HTTP共享，您没有该文件的所有者权限";
const std::string kNoLinkRight = "您没有HTTP共享权限，请联系管理员";
// Used for 404006 in all five tables; a change of this text moves every class.
const std::string kGone = "该文件或目录不存在";
// The line break is part of the text and has to match exactly.
const std::string kIPRange = "您受到IP网段限制，无法继续登录，\n请联系管理员";

// Codes next to a handled one are here to pin the edges: 403175 lies between the frozen codes and
// the real-name ones and must fall through to the server's alert. The password codes fall through
// as well, unlike in the permission read. 401009 and 401031 show a text of their own but leave the
// server's text as the message, so their rows give no fourth value.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkDetailCodes,
    testing::Values(
        CodeCase{"folder", 403002, {alert(kNoFolderOwner)}, kNoFolderOwner, Record::Folder},
        CodeCase{"file", 403002, {alert(kNoFileOwner)}, kNoFileOwner, Record::File},
        CodeCase{"no record", 403002, {alert(kNoFileOwner)}, kNoFileOwner, Record::None},
        CodeCase{"no size", 403002, {alert(kNoFileOwner)}, kNoFileOwner, Record::FileWithoutSize},
        CodeCase{"no link right", 403063, {alert(kNoLinkRight)}, kNoLinkRight},
        CodeCase{"frozen account", 403171, {notice("您的账号已被冻结")}, "您的账号已被冻结"},
        CodeCase{"frozen document", 403172, {notice("该文档已被冻结")}, "该文档已被冻结"},
        CodeCase{"between the frozen and real name codes", 403175, {kServerAlert}},
        CodeCase{"user without real name", 403179,
                 {oldAlert("您未完成实名认证，无法开启HTTP共享，请在Web客户端进行验证")},
                 "您未完成实名认证，无法开启HTTP共享，请在Web客户端进行验证"},
        CodeCase{"creator without real name", 403180,
                 {oldAlert("该文档的创建者未完成实名认证，无法在其文档下开启HTTP共享")},
                 "该文档的创建者未完成实名认证，无法在其文档下开启HTTP共享"},
        CodeCase{"gone", 404006, {alert(kGone)}, kGone},
        CodeCase{"not a sign-out", 400003, {kServerAlert}},
        CodeCase{"expired while signed in", 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                 "账户已失效或过期,请重新登录"},
        CodeCase{"expired, signed out", 401001, {"IPDisabled"}, kServerText, Record::File, false},
        CodeCase{"wrong password", 401003, {kServerAlert}},
        CodeCase{"expired password", 401012, {kServerAlert}},
        CodeCase{"weak password", 401013, {kServerAlert}},
        CodeCase{"initial password", 401017, {kServerAlert}},
        CodeCase{"disabled device", 401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        CodeCase{"IP range", 401031, {"LogoutWithoutClearCache", alert(kIPRange)}},
        CodeCase{"resources", 404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")},
                 "服务器资源不足，无法访问"},
        CodeCase{"internal", 500001, {notice("无法连接服务器")}, "无法连接服务器"}),
    caseName);

// ---- the link opening

class LinkOpeningCodes : public SharingCodes, public testing::WithParamInterface<CodeCase> {};

// Adds the two flags to the comparisons run() makes. They are checked on every row, so any other
// code must leave both of them false.
TEST_P(LinkOpeningCodes, ShowWhatTheLinkOpeningTableSays) {
  // run() returns the common base type, and the two flags belong to this class.
  auto request = std::dynamic_pointer_cast<PXDCreateSharedLinkRequest>(run(Subject::LinkOpening, GetParam()));
  ASSERT_TRUE(request);
  // 403013 and 404008 are answers to a question more than failures: they set a flag, show nothing,
  // and leave it to the caller to go on.
  EXPECT_EQ(request->isExternalSharedExist(), GetParam().errcode == 403013);
  EXPECT_EQ(request->isExternalSharedNotExist(), GetParam().errcode == 404008);
}

// Only the start of the sentence; the rows append the permission names in quotes. The permission
// write's table uses it too.
const std::string kPermissionLimit = "管理员已限制您可设定的访问权限为";
// Expected when the permissions the administrator allows leave nothing that applies to a file.
const std::string kNoFilePermission = "您没有可配置的文件权限，请联系管理员";

// Returns its argument unchanged; it only gives the braced list its type where a row is written.
ns::Dictionary linkTemplate(ns::Dictionary d) { return d; }

// For 403148 the text depends on allowperm and on the record. 7 on a folder names preview,
// download and upload; on a file the upload drops out. 4 names only the upload on a folder, so on
// a file nothing is left and the text is kNoFilePermission. For 403150 limitaccesstimes decides
// first: true says a limit is required, even with a maximum of 10 present, and false names that
// maximum. A template without the needed value gives the server's alert.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkOpeningCodes,
    testing::Values(
        CodeCase{"time", 400010, {alert("您设置的时间已经早于服务器的当前时间，请重新设置或校对时间")},
                 "您设置的时间已经早于服务器的当前时间，请重新设置或校对时间"},
        CodeCase{"folder", 403002, {alert(kNoFolderOwner)}, kNoFolderOwner, Record::Folder},
        CodeCase{"no record", 403002, {alert(kNoFileOwner)}, kNoFileOwner, Record::None},
        // The two flag answers raise nothing and show nothing.
        CodeCase{"link exists", 403013, {}},
        CodeCase{"no link", 404008, {}},
        CodeCase{"no link right", 403063, {alert(kNoLinkRight)}, kNoLinkRight},
        CodeCase{"no auditor", 403094, {alert("当前无匹配的审核员，本次操作无法生效，请联系管理员")},
                 "当前无匹配的审核员，本次操作无法生效，请联系管理员"},
        CodeCase{"auditor classification", 403107, {alert("当前审核员密级不足，本次操作无法生效，请联系管理员")},
                 "当前审核员密级不足，本次操作无法生效，请联系管理员"},
        CodeCase{"file, upload only", 403148, {alert(kNoFilePermission)}, kNoFilePermission, Record::File, true,
                 linkTemplate({{"allowperm", 4}})},
        CodeCase{"folder, upload only", 403148, {alert(kPermissionLimit + "\"上传\"")}, kPermissionLimit + "\"上传\"",
                 Record::Folder, true, linkTemplate({{"allowperm", 4}})},
        CodeCase{"file, preview and download", 403148, {alert(kPermissionLimit + "\"预览/下载\"")},
                 kPermissionLimit + "\"预览/下载\"", Record::File, true, linkTemplate({{"allowperm", 7}})},
        CodeCase{"folder, everything", 403148, {alert(kPermissionLimit + "\"预览/下载/上传\"")},
                 kPermissionLimit + "\"预览/下载/上传\"", Record::Folder, true, linkTemplate({{"allowperm", 7}})},
        CodeCase{"no allowed permission in the template", 403148, {kServerAlert}, kServerText, Record::Folder},
        CodeCase{"validity", 403149, {alert("管理员已限制您设定的HTTPLink有效期，不允许超过30天")},
                 "管理员已限制您设定的HTTPLink有效期，不允许超过30天", Record::File, true,
                 linkTemplate({{"allowexpiredays", 30}})},
        CodeCase{"validity without days", 403149, {kServerAlert}},
        CodeCase{"open count required", 403150, {alert("管理员已设置您必须限制HTTPLink打开次数")},
                 "管理员已设置您必须限制HTTPLink打开次数", Record::File, true,
                 linkTemplate({{"limitaccesstimes", true}, {"allowaccesstimes", 10}})},
        CodeCase{"open count beyond", 403150, {alert("管理员已限制您设置的HTTPLink打开次数，不允许超过10次")},
                 "管理员已限制您设置的HTTPLink打开次数，不允许超过10次", Record::File, true,
                 linkTemplate({{"limitaccesstimes", false}, {"allowaccesstimes", 10}})},
        CodeCase{"open count without a maximum", 403150, {kServerAlert}},
        CodeCase{"password", 403151, {alert("管理员已设置您必须使用访问密码")}, "管理员已设置您必须使用访问密码"},
        CodeCase{"frozen account", 403171, {notice("您的账号已被冻结")}, "您的账号已被冻结"},
        CodeCase{"frozen document", 403172, {notice("该文档已被冻结")}, "该文档已被冻结"},
        CodeCase{"real name is not this class's", 403179, {kServerAlert}},
        CodeCase{"gone", 404006, {alert(kGone)}, kGone},
        CodeCase{"expired password", 401012, {kServerAlert}},
        CodeCase{"initial password", 401017, {kServerAlert}},
        CodeCase{"expired, signed out", 401001, {"IPDisabled"}, kServerText, Record::File, false},
        CodeCase{"identity card", 401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")},
                 "管理员已关闭身份证号登录，请重新登录"},
        CodeCase{"internal", 500001, {notice("无法连接服务器")}, "无法连接服务器"}),
    caseName);

// ---- the permission read

class PermissionReadCodes : public SharingCodes, public testing::WithParamInterface<CodeCase> {};

TEST_P(PermissionReadCodes, ShowWhatThePermissionReadTableSays) { run(Subject::PermissionRead, GetParam()); }

// The three permission classes answer 403002 with this, where the link classes speak of owner
// rights.
const std::string kNoAccess = "加载失败，您的访问权限不足";
// All three permission classes show this for 403173. For 403003 only the two writes do; the read
// shows the server's alert.
const std::string kNotOwner = "无法执行权限配置，您没有该文件或文件夹的所有者权限";
const std::string kNoComments = "加载失败，评论功能没有正常启用，请联系管理员";
const std::string kNoCommentsOnDelete = "删除失败，评论功能没有正常启用，请联系管理员";

// The recorded form of an alert with a title and two buttons. Their order gives the index passed
// to the alert's block: 否 is 0 and 是 is 1.
std::string passwordOffer(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }

// Most rows show a text of the app's own yet keep the server's text as the message, the reverse of
// the link tables' habit; 401001 while signed in, 404027 and 401036 do replace it. The frozen
// codes and 500001 get no wording here. 403144 and 403145 lie between the comment codes and the
// limits and must not be caught by either. The dots for 403146 and 403147 are the literal text
// expected.
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionReadCodes,
    testing::Values(CodeCase{"no access", 403002, {alert(kNoAccess)}},
                    CodeCase{"comments", 403142, {alert(kNoComments)}},
                    CodeCase{"comments on delete", 403143, {alert(kNoCommentsOnDelete)}},
                    CodeCase{"permission limit", 403146, {alert("......")}},
                    CodeCase{"validity limit", 403147, {alert("......")}},
                    CodeCase{"owner", 403173, {alert(kNotOwner)}},
                    CodeCase{"between the limits", 403144, {kServerAlert}},
                    CodeCase{"between the limits too", 403145, {kServerAlert}},
                    CodeCase{"only an owner is not this class's", 403003, {kServerAlert}},
                    CodeCase{"frozen account", 403171, {kServerAlert}},
                    CodeCase{"frozen document", 403172, {kServerAlert}},
                    CodeCase{"internal", 500001, {kServerAlert}},
                    CodeCase{"not a sign-out", 400003, {kServerAlert}},
                    CodeCase{"expired while signed in", 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                             "账户已失效或过期,请重新登录"},
                    CodeCase{"expired, signed out", 401001, {"IPDisabled"}, kServerText, Record::File, false},
                    CodeCase{"wrong password", 401003, {alert("用户名或密码不正确")}},
                    CodeCase{"expired password", 401012, {passwordOffer("你的登录密码已失效，是否立即修改密码？")}},
                    CodeCase{"weak password", 401013, {passwordOffer("您的密码安全系数过低，是否立即修改密码？")}},
                    CodeCase{"initial password", 401017, {passwordOffer("无法使用初始密码，是否立即修改密码？")}},
                    CodeCase{"gone", 404006, {alert(kGone)}},
                    CodeCase{"resources", 404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")},
                             "服务器资源不足，无法访问"},
                    CodeCase{"network changed", 401036,
                             {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
                             "您所在的网络环境已改变，请重新登录"}),
    caseName);

// Only "是" of the read's password offer opens the change-password screen.
TEST_F(SharingCodes, ThePermissionReadOffersThePasswordChange) {
  // run() already compares the offer itself; what follows presses its buttons.
  run(Subject::PermissionRead, CodeCase{"initial password", 401017,
                                        {passwordOffer("无法使用初始密码，是否立即修改密码？")}});
  // An assertion, because the next line indexes the list.
  ASSERT_EQ(performer().alertBlocks.size(), 1u);
  // Answers 否. The offer stays the only recorded line, so declining does nothing further.
  performer().alertBlocks[0](0);
  EXPECT_EQ(seen().size(), 1u);
  // Answers 是, which adds the step to the change-password screen after the offer.
  performer().alertBlocks[0](1);
  EXPECT_EQ(seen().back(), "changePassword");
}

// ---- the permission write

class PermissionWriteCodes : public SharingCodes, public testing::WithParamInterface<CodeCase> {};

TEST_P(PermissionWriteCodes, ShowWhatThePermissionWriteTableSays) { run(Subject::PermissionWrite, GetParam()); }

// Sets the last two fields by name, so a row need not spell out the four defaults between its
// expected lines and them.
CodeCase withCallerTexts(CodeCase c, std::optional<std::string> names, ns::Value days) {
  c.permErrorString = std::move(names);
  c.timeErrorString = std::move(days);
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PermissionWriteCodes,
    testing::Values(
        CodeCase{"no access", 403002, {alert(kNoAccess)}},
        CodeCase{"only an owner", 403003, {alert(kNotOwner)}},
        CodeCase{"no auditor", 403094, {alert("当前无匹配的审核员，本次操作无法生效，请联系管理员")},
                 "当前无匹配的审核员，本次操作无法生效，请联系管理员"},
        CodeCase{"auditor classification", 403107, {alert("当前审核员密级不足，本次操作无法生效，请联系管理员")},
                 "当前审核员密级不足，本次操作无法生效，请联系管理员"},
        CodeCase{"comments", 403142, {alert(kNoComments)}},
        CodeCase{"comments on delete", 403143, {alert(kNoCommentsOnDelete)}},
        withCallerTexts(CodeCase{"permission limit", 403146, {alert(kPermissionLimit + "\"预览/下载\"")}},
                        "预览/下载", ns::Value(30)),
        withCallerTexts(CodeCase{"permission limit without names", 403146, {alert(kPermissionLimit + "\"\"")}},
                        std::nullopt, {}),
        withCallerTexts(CodeCase{"validity limit", 403147,
                                 {alert("管理员已限制您设定的SharedLink有效期，不允许超过30天")}},
                        "预览/下载", ns::Value(30)),
        withCallerTexts(CodeCase{"validity limit in a fraction of days", 403147,
                                 {alert("管理员已限制您设定的SharedLink有效期，不允许超过7天")}},
                        "预览", ns::Value(7.5)),
        withCallerTexts(CodeCase{"validity limit without days", 403147,
                                 {alert("管理员已限制您设定的SharedLink有效期，不允许超过0天")}},
                        "预览", {}),
        CodeCase{"personal sharing off", 403156, {alert("您没有共享个人文档权限，无法进行权限配置")}},
        CodeCase{"group sharing off", 403157, {alert("您没有共享群组文档权限，无法进行权限配置")}},
        CodeCase{"frozen account", 403171, {notice("无法执行共享，您的账号已被冻结")}, "无法执行共享，您的账号已被冻结"},
        CodeCase{"frozen document", 403172, {notice("无法执行共享，该文档已被冻结")}, "无法执行共享，该文档已被冻结"},
        CodeCase{"owner", 403173, {alert(kNotOwner)}},
        CodeCase{"user without real name", 403179,
                 {oldAlert("您未完成实名认证，无法执行共享，请在Web客户端进行验证")},
                 "您未完成实名认证，无法执行共享，请在Web客户端进行验证"},
        CodeCase{"creator real name is not this class's", 403180, {kServerAlert}},
        CodeCase{"between the limits", 403144, {kServerAlert}},
        CodeCase{"between the limits too", 403145, {kServerAlert}},
        CodeCase{"a link template code", 403148, {kServerAlert}},
        CodeCase{"expired password", 401012, {kServerAlert}},
        CodeCase{"weak password", 401013, {kServerAlert}},
        CodeCase{"initial password", 401017, {kServerAlert}},
        CodeCase{"internal", 500001, {kServerAlert}},
        CodeCase{"not a sign-out", 400003, {kServerAlert}},
        CodeCase{"expired, signed out", 401001, {"IPDisabled"}, kServerText, Record::File, false},
        CodeCase{"erased", 401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
        CodeCase{"gone", 404006, {alert(kGone)}}),
    caseName);

// ---- the owner write

class OwnerWriteCodes : public SharingCodes, public testing::WithParamInterface<CodeCase> {};

// Shares most of its rows with the permission write; the table below is where the two classes
// part.
TEST_P(OwnerWriteCodes, ShowWhatTheOwnerWriteTableSays) { run(Subject::OwnerWrite, GetParam()); }

// Unlike the permission write, this class has no text for 403146, 403147 or 403179, so they end in
// the server's alert. The sign-out rows differ in what happens to the message: 401004 and 401033
// replace it with the text shown, while 401011 shows its own text and keeps the server's.
INSTANTIATE_TEST_SUITE_P(
    Table, OwnerWriteCodes,
    testing::Values(
        CodeCase{"no access", 403002, {alert(kNoAccess)}},
        CodeCase{"only an owner", 403003, {alert(kNotOwner)}},
        CodeCase{"owner", 403173, {alert(kNotOwner)}},
        CodeCase{"no auditor", 403094, {alert("当前无匹配的审核员，本次操作无法生效，请联系管理员")},
                 "当前无匹配的审核员，本次操作无法生效，请联系管理员"},
        CodeCase{"auditor classification", 403107, {alert("当前审核员密级不足，本次操作无法生效，请联系管理员")},
                 "当前审核员密级不足，本次操作无法生效，请联系管理员"},
        CodeCase{"comments", 403142, {alert(kNoComments)}},
        CodeCase{"comments on delete", 403143, {alert(kNoCommentsOnDelete)}},
        // The internal-link limits are not this class's.
        CodeCase{"permission limit", 403146, {kServerAlert}},
        CodeCase{"validity limit", 403147, {kServerAlert}},
        CodeCase{"personal sharing off", 403156, {alert("您没有共享个人文档权限，无法进行权限配置")}},
        CodeCase{"group sharing off", 403157, {alert("您没有共享群组文档权限，无法进行权限配置")}},
        // The common rows' wording, shown as an alert.
        CodeCase{"frozen account", 403171, {alert("无法执行上传操作，您的账号已被冻结")}, "无法执行上传操作，您的账号已被冻结"},
        CodeCase{"frozen document", 403172, {alert("无法执行上传操作，您的账号已被冻结")}, "无法执行上传操作，您的账号已被冻结"},
        CodeCase{"real name", 403179, {kServerAlert}},
        CodeCase{"expired password", 401012, {kServerAlert}},
        CodeCase{"weak password", 401013, {kServerAlert}},
        CodeCase{"initial password", 401017, {kServerAlert}},
        CodeCase{"internal", 500001, {kServerAlert}},
        CodeCase{"not a sign-out", 400003, {kServerAlert}},
        CodeCase{"expired while signed in", 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                 "账户已失效或过期,请重新登录"},
        CodeCase{"expired, signed out", 401001, {"IPDisabled"}, kServerText, Record::File, false},
        CodeCase{"disabled account", 401004, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")},
                 "账户已被禁用，请联系管理员"},
        CodeCase{"client kind", 401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")},
                 "管理员已禁止此类客户端登录"},
        CodeCase{"bound device", 401011,
                 {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
        CodeCase{"gone", 404006, {alert(kGone)}}),
    caseName);

}  // namespace
