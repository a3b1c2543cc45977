// Renaming an entry on the local Corvane: what the server did, what the
// user sees for each refusal (at once or 0.6 seconds late, through which
// alert view), and what the caller gets back: the body or nothing, and
// whether the server renamed the entry. Expected lines are the system's own
// texts.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "tests/newgen/requests/EntryBatchFixture.h"

using namespace entrybatch;

namespace {

class RenameRequest : public EntryBatchFixture {
 protected:
  struct Examined {
    PXDRenameRequest::Result result;
    Lines seen;
    std::shared_ptr<PXDRenameRequest> request;
  };
  // Renames the entry at the name path to `newName`; `size` is its record's
  // data size (nothing: no record).
  Examined rename(const std::string& namePath, const std::string& newName, std::optional<std::int64_t> size,
                  const std::string& ondup = "1") {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(e ? e->docid : "", newName, ondup);
    request->setOldName(e ? e->name : "");
    auto built = *request->getURLRequest();
    EXPECT_EQ(built.timeoutInterval(), 3);
    PXDRequestOutcome o = request->sendRequestAndWait(built);
    listAgain(request);
    auto record = size ? relation(e->docid, e->name, *size) : nullptr;
    Examined out{request->sendSynchronousRequest_rename_data_error_response_relation(built, o.data, o.error,
                                                                                      o.response, record),
                 {}, request};
    EXPECT_FALSE(isLive(request.get()));
    settle();
    out.seen = trace_->lines();
    return out;
  }
};

TEST_F(RenameRequest, TheServerRenamesAndTheCallerGetsTheBodyAndTheDoneFlag) {
  Examined done = rename("Alice/notes.txt", "memo.txt", 6);
  EXPECT_TRUE(done.seen.empty());
  EXPECT_TRUE(done.result.renamed);
  ASSERT_TRUE(done.result.body);
  EXPECT_NE(text(done.result.body).find("memo.txt"), std::string::npos);
  EXPECT_TRUE(org().entryAtNamePath("Alice/memo.txt"));

  // "2" lets the server find a free name.
  Examined numbered = rename("Alice/memo.txt", "Documents", 6, "2");
  EXPECT_TRUE(numbered.result.renamed);
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents(2)"));
  auto received = vlsp().requestsFor("/file", "rename");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].json["ondup"], ns::Value("2"));
  EXPECT_EQ(received[1].json.dictionary().size(), 3u);
}

TEST_F(RenameRequest, TheServersRefusalsShowTheRenamesWordingForTheEntrysKind) {
  org().setLockHolder(docid("Alice/Photos/team.jpg"), org().userByAccount("bob")->id);
  struct Case {
    const char* namePath;
    const char* newName;
    std::optional<std::int64_t> size;
    Lines seen;
    bool body;
  } cases[] = {
      // A taken name: the other kind's word for 403041, as the system has it.
      {"Alice/Documents", "Photos", -1, {noticeLine("重命名失败，文件夹名已存在") + " +0.6s"}, false},
      {"Alice/notes.txt", "Photos", 6, {noticeLine("重命名失败，文件夹名已存在") + " +0.6s"}, false},
      {"Alice/Documents", "notes.txt", -1, {noticeLine("重命名失败，文件名已存在") + " +0.6s"}, false},
      {"Alice/Documents/readme.txt", "plan.docx", 42, {noticeLine("重命名失败，文件名已存在") + " +0.6s"}, false},
      // Only -1 is a folder: size 0 and no record take the file wording.
      {"Alice/Documents", "a/b", 0, {noticeLine("文件名不包含\\ / : ? * \" < >|字符，请重新输入") + " +0.6s"}, false},
      {"Alice/Photos", "a?b", -1, {noticeLine("文件夹名不包含\\ / : ? * \" < >|字符，请重新输入") + " +0.6s"}, false},
      {"Alice/Photos", "a?b", std::nullopt, {noticeLine("文件名不包含\\ / : ? * \" < >|字符，请重新输入") + " +0.6s"},
       false},
      // The holder's name with the old name, at once, and the body comes back.
      {"Alice/Photos/team.jpg", "t.jpg", 2054, {noticeLine("重命名失败，文件\"team.jpg\"已被 Bob 锁定")}, true},
      // The same name as before: the server's words in an alert, nothing back.
      {"Alice/notes.txt", "notes.txt", 6, {stopLine("same name")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.namePath) + " -> " + c.newName);
    trace_->clear();
    Examined e = rename(c.namePath, c.newName, c.size);
    EXPECT_EQ(e.seen, c.seen);
    EXPECT_EQ(e.result.body.has_value(), c.body);
    EXPECT_FALSE(e.result.renamed);
  }
}

struct RenameCase {
  const char* label;
  long errcode;
  std::optional<std::int64_t> size;
  Lines seen;
  bool body;
  bool signedIn = true;
};

class RenameTable : public RenameRequest, public testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTable, PresentsAsTheRenamesTableSaysAndReturnsItsResult) {
  const RenameCase& c = GetParam();
  store().setSFlagIsLogin(c.signedIn);
  refuse("/file", "rename", c.errcode);
  Examined e = rename("Alice/notes.txt", "new.exe", c.size);
  EXPECT_EQ(e.seen, c.seen);
  EXPECT_EQ(e.result.body.has_value(), c.body);
  EXPECT_FALSE(e.result.renamed);
}

INSTANTIATE_TEST_SUITE_P(
    Presentation, RenameTable,
    testing::Values(
        RenameCase{"LockedWithoutHolder", 403031, 6, {noticeLine(kServerWords)}, true},
        RenameCase{"AccountFrozen", 403171, 6, {noticeLine("重命名失败，您的账号已被冻结")}, true},
        RenameCase{"DocumentFrozen", 403172, -1, {noticeLine("重命名失败，该文档已被冻结")}, true},
        RenameCase{"RealName", 403179, 6,
                   {"alert:提示|您未完成实名认证，无法进行重命名，请在Web客户端进行验证|好 [old alert] +0.6s"}, true},
        RenameCase{"CreatorRealName", 403180, 6,
                   {"alert:提示|该文档的创建者未完成实名认证，无法在其文档下进行重命名|好 [old alert] +0.6s"}, true},
        RenameCase{"NoRightFolder", 403002, -1, {noticeLine("重命名失败，您对文件夹\"notes.txt\"没有修改权限") + " +0.6s"},
                   false},
        RenameCase{"NoRightFile", 403015, 6, {noticeLine("重命名失败，您对文件\"notes.txt\"没有修改权限") + " +0.6s"},
                   false},
        RenameCase{"GoneFolder", 404006, -1, {noticeLine("重命名失败，该文件夹已不存在") + " +0.6s"}, false},
        RenameCase{"GoneFile", 404006, std::nullopt, {noticeLine("重命名失败，该文件已不存在") + " +0.6s"}, false},
        RenameCase{"SendFileBox", 403155, 6,
                   {noticeLine("无法执行重命名操作，您没有对发送文件箱目录的操作权限") + " +0.6s"}, false},
        // The new name, not the old one.
        RenameCase{"FormatBarred", 403182, 6, {noticeLine("重命名失败，文件\"new.exe\"的格式已被管理员禁用")}, true},
        RenameCase{"SameName", 403040, 6, {stopLine(kServerWords)}, false},
        RenameCase{"FrozenRange", 403173, 6, {stopLine(kServerWords)}, false},
        RenameCase{"CodeZero", 0, 6, {stopLine(kServerWords)}, false},
        RenameCase{"SignInCodes", 401006, 6, {stopLine(kServerWords)}, false},
        RenameCase{"MethodRefused", 400003, 6, {stopLine(kServerWords)}, false},
        RenameCase{"Internal", 500001, 6, {noticeLine("无法连接服务器")}, false},
        RenameCase{"Resources", 404027, 6, {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}, true},
        RenameCase{"AddressRange", 401031, 6,
                   {"LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")}, true},
        RenameCase{"BoundDevice", 401011, 6,
                   {"LogoutWithoutClearCache", stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, true},
        RenameCase{"NetworkChanged", 401036, 6,
                   {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}, true},
        RenameCase{"ClientBarred", 401033, 6, {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}, true},
        RenameCase{"DeviceDisabled", 401009, 6, {"InvalidDevice(nil)", stopLine("本设备已被当前账号禁用，将退出登录")},
                   false},
        RenameCase{"AccountDisabled", 401004, 6,
                   {"InvalidDevice(nil)", noticeLine("账户已被禁用，请联系管理员") + " +0.6s"}, false},
        RenameCase{"IdCardSignIn", 401051, 6,
                   {"IPDisabled", noticeLine("管理员已关闭身份证号登录，请重新登录") + " +0.6s"}, false},
        RenameCase{"ExpiredSignedIn", 401001, 6, {"IPDisabled", noticeLine("账户已失效或过期,请重新登录") + " +0.6s"},
                   false},
        // Signed out already: no message, and the body comes back.
        RenameCase{"ExpiredSignedOut", 401001, 6, {"IPDisabled"}, true, false}),
    [](const testing::TestParamInfo<RenameCase>& info) { return info.param.label; });

TEST_F(RenameRequest, AnswersThatAreNotRefusals) {
  auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "x.txt", "1");
  auto built = *request->getURLRequest();
  auto ok = std::make_shared<ns::HTTPURLResponse>("", 200, "", ns::HTTPHeaderFields());
  auto failed = std::make_shared<ns::HTTPURLResponse>("", 500, "", ns::HTTPHeaderFields());
  auto offline = std::make_shared<ns::HTTPURLResponse>("", 301, "", ns::HTTPHeaderFields());
  auto created = std::make_shared<ns::HTTPURLResponse>("", 201, "", ns::HTTPHeaderFields());
  struct Case {
    const char* label;
    std::optional<std::string> body;
    ns::URLResponsePtr response;
    Lines seen;
    bool body_;
    bool renamed;
    // The run found a body that is no JSON.
    bool unreadable = false;
  } cases[] = {
      {"200 without errcode", std::string("{\"name\":\"x.txt\"}"), ok, {}, true, true},
      // Only a 200 is the rename done: a 201 naming the entry is the server's
      // failure, told late as another status is, nothing back.
      {"201 naming the entry", std::string("{\"name\":\"x.txt\"}"), created, {noticeLine("无法连接服务器") + " +0.6s"},
       false, false},
      // A 200 is the rename done only with the renamed entry. A page is the
      // server's failure, told at once in the new words, nothing back.
      {"200 with a body that is not JSON", std::string("done"), ok, {noticeLine(PXDData::kAnsweredFailureText)}, false,
       false, true},
      // "{}" and a 200 without a body give nothing back and tell nothing:
      // the dialog stays.
      {"200 with an empty object", std::string("{}"), ok, {}, false, false},
      {"200 without a body", std::nullopt, ok, {}, false, false},
      // An "errcode" of 0 is a refusal like any other.
      {"errcode 0 with 200", std::string("{\"errcode\":0,\"errmsg\":\"零\"}"), ok, {stopLine("零")}, false, false},
      // An HTML page with 500: the transport text, late, nothing back.
      {"HTML with 500", std::string("<html>500</html>"), failed, {noticeLine("无法连接服务器") + " +0.6s"}, false, false},
      {"500 without a body", std::nullopt, failed, {noticeLine("无法连接服务器") + " +0.6s"}, false, false},
      // The runner's offline answer has told the user already.
      {"offline answer", std::nullopt, offline, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    trace_->clear();
    std::optional<ns::Data> data;
    if (c.body) data = ns::Data(c.body->begin(), c.body->end());
    auto result =
        request->sendSynchronousRequest_rename_data_error_response_relation(
            built, data, c.unreadable ? RequestAnswer::unreadableAnswerError() : nullptr, c.response, nullptr);
    settle();
    EXPECT_EQ(trace_->lines(), c.seen);
    EXPECT_EQ(result.body.has_value(), c.body_);
    EXPECT_EQ(result.renamed, c.renamed);
  }
  EXPECT_TRUE(vlsp().requestsFor("/file", "rename").empty());
}

}  // namespace
