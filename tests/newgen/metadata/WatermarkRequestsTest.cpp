// The watermark requests against the local Corvane: the settings read and
// save, the check before a video plays (waited for, or through the checking
// runner) and the watermark switch; their wire forms, the answers their
// callers read, each map's own rows through the real classes, and the
// transport roads.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/metadata/PXDCheckWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDSetWaterMarkRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

class WatermarkRequests : public MetadataFixture {
 protected:
  void SetUp() override {
    MetadataFixture::SetUp();
    server().addLockAndTagResources();
    file_ = docid("Alice/Documents/readme.txt");
    folder_ = docid("Alice/Documents");
  }

  // How the watermark requests tell an answer that is no JSON.
  static std::string serverFailure() { return notice(PXDData::sharedInstance()->answeredFailureText()); }

  static ns::Dictionary edited() {
    ns::Dictionary settings = corvane::test::TestCorvane::defaultDocWatermarkConfig();
    ns::Dictionary text = settings.get("text").dictionary();
    text.set("enabled", true);
    text.set("content", "机密");
    settings.set("text", ns::Value(text));
    return settings;
  }

  // The switch asked once: its answer, and whether it was still live when
  // its completion ran.
  struct SwitchRun {
    bool liveAtCompletion = true;
    std::optional<ns::Value> answer;
  };
  SwitchRun askSwitch() {
    auto request = PXDGetEnableWaterMarkRequest::init();
    SwitchRun run;
    bool done = false;
    request->sendAsyncRequestWithCompletion([&](std::optional<ns::Value> a) {
      run.liveAtCompletion = isLive(request.get());
      ns::DispatchQueue::main()->async([&, a] {
        run.answer = a;
        done = true;
      });
    });
    waitFor([&] { return done; });
    return run;
  }

  std::string file_;
  std::string folder_;
};

// ---- wire

TEST_F(WatermarkRequests, EachGoesToItsResourceOnTheFileServiceWithItsBody) {
  struct Case {
    std::string resource;
    std::string method;
    std::function<void()> send;
    std::function<ns::Dictionary()> body;
  } cases[] = {
      {"/file", "getwatermarkconfig", [&] { finish(sendAsync(PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false))); },
       [&] { return ns::Dictionary{{"docid", file_}}; }},
      {"/dir", "getwatermarkconfig", [&] { finish(sendAsync(PXDGetWaterMarkRequest::initWithGNS_isFolder(folder_, true))); },
       [&] { return ns::Dictionary{{"docid", folder_}}; }},
      {"/file", "setwatermarkconfig",
       [&] { finish(sendAsync(PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(file_, false, edited()))); },
       [&] { return ns::Dictionary{{"docid", file_}, {"watermarkconfig", ns::Value(edited())}}; }},
      {"/dir", "setwatermarkconfig",
       [&] { finish(sendAsync(PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(folder_, true, edited()))); },
       [&] { return ns::Dictionary{{"docid", folder_}, {"watermarkconfig", ns::Value(edited())}}; }},
      // The check sends the user's id in its body on every server.
      {"/dir", "checkwatermark",
       [&] {
         PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false)
             ->sendRequestNativeSyncResult();
       },
       [&] { return ns::Dictionary{{"docid", file_}, {"userid", aliceId()}}; }},
      {"/dir", "getwatermarkconfig",
       [&] {
         PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, std::nullopt, nullptr, true)
             ->sendRequestNativeSyncResult();
       },
       [&] { return ns::Dictionary{{"docid", file_}, {"userid", aliceId()}}; }},
      // Without an id, the placeholder.
      {"/dir", "checkwatermark",
       [&] {
         PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(std::nullopt, std::nullopt, nullptr, false)
             ->sendRequestNativeSyncResult();
       },
       [&] { return ns::Dictionary{{"docid", PXDListRequest::kPlaceholderDocid}, {"userid", aliceId()}}; }},
  };
  onServersAroundTheUserIdRule([&](bool keepsUserId) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.resource + " " + c.method);
      vlsp().clearRequests();
      c.send();
      auto received = vlsp().requestsFor(c.resource, c.method);
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0].path, "/v1" + c.resource);
      EXPECT_EQ(received[0].httpMethod, "POST");
      EXPECT_EQ(received[0].hasQuery("userid"), keepsUserId);
      EXPECT_EQ(received[0].json, ns::Value(c.body()));
    }
  });
  vlsp().takeViolations();
}

TEST_F(WatermarkRequests, TheChecksBuildersDifferOnlyInTheirTimeOuts) {
  auto request = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
  auto forRunner = request->creatURLRequestWithFlag(std::string("anything"));
  auto plain = request->getMutableURLRequtest();
  auto native = request->sendRequestNativeSync();
  ASSERT_TRUE(forRunner && plain && native);
  EXPECT_EQ(forRunner->timeoutInterval(), 7);
  EXPECT_EQ(plain->timeoutInterval(), 3);
  EXPECT_EQ(native->timeoutInterval(), 3);
  EXPECT_EQ(forRunner->URLString(), plain->URLString());
  EXPECT_EQ(forRunner->HTTPBody(), plain->HTTPBody());
  EXPECT_EQ(request->requestFlag(), "checkWaterMark");
  EXPECT_TRUE(vlsp().requestsFor("/dir").empty()) << "built, not sent";
}

TEST_F(WatermarkRequests, TheSelfSendingOnesGiveUpAfterSevenSeconds) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  std::vector<std::pair<std::string, std::shared_ptr<PXDBaseRequest>>> requests = {
      {"getwatermarkconfig", PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false)},
      {"setwatermarkconfig", PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(file_, false, edited())},
  };
  for (const auto& [method, request] : requests) {
    SCOPED_TRACE(method);
    expectGivesUpAfterSevenSeconds(vlsp(), "/file", method, request, {box("您的请求已超时")});
  }
}

// ---- answers

TEST_F(WatermarkRequests, TheSettingsReadGivesTheSettingsAsText) {
  auto run = sendAsync(PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false));
  finish(run);
  ASSERT_TRUE(run->answer && run->answer->isDictionary());
  const ns::Value& text = (*run->answer)["watermarkconfig"];
  ASSERT_TRUE(text.isString());
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.stringValue().data()), text.stringValue().size()));
  EXPECT_EQ(parsed, ns::Value(corvane::test::TestCorvane::defaultDocWatermarkConfig()));

  // A 200 that is no JSON gives nothing, nothing told (the screen stops);
  // one with an "errcode" is passed on.
  vlsp().failWith("/file", "getwatermarkconfig", 200, ns::Value(std::string("<html>")));
  auto notJSON = sendAsync(PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false));
  finish(notJSON);
  EXPECT_FALSE(notJSON->answer);
  EXPECT_TRUE(boxes_->calls.empty());
  const ns::Value errorObject(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no"}});
  vlsp().failWith("/file", "getwatermarkconfig", 200, errorObject);
  auto coded = sendAsync(PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false));
  finish(coded);
  EXPECT_EQ(coded->answer, errorObject);
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(WatermarkRequests, ASavedSettingIsTheServersAndTheCallerIsToldSo) {
  // The server answers an empty body: the caller still learns it was saved.
  auto request = PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(file_, false, edited());
  auto run = sendAsync(request);
  finish(run);
  EXPECT_EQ(run->answer, ns::Value(ns::Dictionary{{"value", "success"}}));
  EXPECT_EQ(org().watermarkSettings(file_), edited());

  struct Case {
    const char* name;
    ns::Value body;
    int status;
    std::optional<ns::Value> answer;
    Lines shown;
  } cases[] = {
      {"EmptyObject", ns::Value(ns::Dictionary{}), 200, ns::Value(ns::Dictionary{}), {}},
      // A page in place of the answer: nobody knows the setting was saved.
      {"NotJSON", ns::Value(std::string("<html>ok</html>")), 200, std::nullopt,
       {alert(PXDData::sharedInstance()->answeredFailureText())}},
      {"ErrorObjectWith200", ns::Value(ns::Dictionary{{"errcode", 403002}}), 200,
       ns::Value(ns::Dictionary{{"errcode", 403002}}), {}},
      {"NoRight", ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", kServerText}}), 500, std::nullopt,
       {alert("加载失败，您的访问权限不足")}},
      {"Missing", ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", kServerText}}), 404, std::nullopt,
       {alert("该文件或目录不存在")}},
      {"AStatusWithoutErrcode", ns::Value(ns::Dictionary{}), 502, std::nullopt, {box("无法连接服务器")}},
      // Only a 200 saves: an answer under 201 is told as another status is.
      {"AnObjectUnder201", ns::Value(ns::Dictionary{}), 201, std::nullopt, {box("无法连接服务器")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->calls.clear();
    vlsp().failWith("/dir", "setwatermarkconfig", c.status, c.body);
    auto failing = PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(folder_, true, edited());
    auto r = sendAsync(failing);
    finish(r);
    EXPECT_EQ(r->answer, c.answer);
    EXPECT_EQ(boxes_->calls, c.shown);
  }
}

TEST_F(WatermarkRequests, OnlyAnOwnerReadsOrSavesTheSettings) {
  const std::string bob = org().userByAccount("bob")->id;
  org().setOwners(file_, {{bob, ""}});
  auto read = sendAsync(PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false));
  finish(read);
  EXPECT_FALSE(read->answer);
  auto save = sendAsync(PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(file_, false, edited()));
  finish(save);
  EXPECT_FALSE(save->answer);
  EXPECT_FALSE(org().watermarkSettings(file_));
  EXPECT_EQ(boxes_->calls, (Lines{alert("添加水印功能没有正常启用，请联系管理员"), alert("加载失败，您的访问权限不足")}));
}

TEST_F(WatermarkRequests, TheWaitedCheckGivesTheAnswerAndLeavesTheLiveList) {
  org().setWatermarkType(file_, 3);
  auto request = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("watermarktype"), ns::Value(3));
  EXPECT_TRUE(answer->get("watermarkconfig").isString());
  EXPECT_FALSE(isLive(request.get()));

  // 200 empty, or no JSON: the success road without an answer, nothing
  // told, off the list. The server's error object is told, and the run's
  // end has taken the request off before the waiting caller goes on.
  for (const ns::Value& body : {ns::Value(), ns::Value(std::string("x"))}) {
    vlsp().failWith("/dir", "checkwatermark", 200, body);
    auto other = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
    EXPECT_FALSE(other->sendRequestNativeSyncResult());
    EXPECT_FALSE(isLive(other.get()));
  }
  EXPECT_TRUE(boxes_->calls.empty()) << testing::PrintToString(boxes_->calls);
  vlsp().clearFaults();
  vlsp().answerError("/dir", "checkwatermark", 200, 404006, kServerText);
  auto refused = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
  EXPECT_FALSE(refused->sendRequestNativeSyncResult());
  EXPECT_FALSE(isLive(refused.get()));
  EXPECT_EQ(boxes_->calls, Lines{notice("文件所在目录文件已不存在")});
}

TEST_F(WatermarkRequests, TheChecksFailuresAreToldByItsMap) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::optional<std::string> flag;
    Lines shown;
  } cases[] = {
      {"WrongPassword", [&] { vlsp().answerError("/dir", "checkwatermark", 401, 401003, kServerText); }, "checkWaterMark",
       {alert(kServerText)}},
      {"MissingWhilePlaying", [&] { vlsp().answerError("/dir", "checkwatermark", 404, 404006, kServerText); },
       "checkWaterMark", {notice("文件所在目录文件已不存在")}},
      {"MissingOtherwise", [&] { vlsp().answerError("/dir", "checkwatermark", 404, 404006, kServerText); }, std::nullopt,
       {}},
      {"InternalError", [&] { vlsp().answerError("/dir", "checkwatermark", 500, 500001, kServerText); }, std::nullopt,
       {notice("无法连接服务器")}},
      // Waited for, a 201 is no success.
      {"Created", [&] { vlsp().failWith("/dir", "checkwatermark", 201, ns::Value(ns::Dictionary{})); }, std::nullopt,
       {notice("无法连接服务器")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearFaults();
    boxes_->calls.clear();
    c.fault();
    auto request = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, c.flag, nullptr, false);
    EXPECT_FALSE(request->sendRequestNativeSyncResult());
    EXPECT_EQ(boxes_->calls, c.shown);
  }
  // The check itself has no closing step (the runner's end of run takes the
  // request off).
  auto request = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
  listAgain(request);
  request->checkDataException_withResponse_withError(errorBody(404006), status(404), nullptr);
  EXPECT_TRUE(isLive(request.get()));
}

// The browser's road: the checking runner builds the 7-second request, and
// takes 200 and 201 as success.
TEST_F(WatermarkRequests, TheCheckingRunnerBuildsTheCheckItselfAndCounts201AsSuccess) {
  org().setWatermarkType(file_, 1);
  for (int status : {200, 201}) {
    SCOPED_TRACE(status);
    vlsp().clearFaults();
    if (status == 201) vlsp().failWith("/dir", "checkwatermark", 201, ns::Value(ns::Dictionary{{"watermarktype", 1}}));
    auto request = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
    bool done = false, success = false;
    std::optional<ns::Value> json;
    request->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
        ns::URLRequest(), true, std::nullopt, std::nullopt,
        [&](bool ok, std::optional<ns::Value> answer, std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr) {
          ns::DispatchQueue::main()->async([&, ok, answer] {
            success = ok;
            json = answer;
            done = true;
          });
        });
    waitFor([&] { return done; });
    EXPECT_TRUE(success);
    ASSERT_TRUE(json && json->isDictionary());
    EXPECT_EQ((*json)["watermarktype"], ns::Value(1));
  }
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(WatermarkRequests, OfflineTheCheckReturnsAtOnceWithTheRunnersNoticeAlone) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(file_, "checkWaterMark", nullptr, false);
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_TRUE(boxes_->calls.empty());
  EXPECT_EQ(storeNotices(), Lines{"无法连接服务器|哭脸"});
  EXPECT_TRUE(vlsp().requestsFor("/dir").empty());
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

// ---- the maps through the real classes

TEST_F(WatermarkRequests, TheReadAndTheSwitchTellTheirOwnCodes) {
  auto read = PXDGetWaterMarkRequest::initWithGNS_isFolder(file_, false);
  auto enable = PXDGetEnableWaterMarkRequest::init();
  // The flag that would silence a missing entry elsewhere changes nothing.
  read->setRequestFlag(std::string("open"));
  enable->setRequestFlag(std::string("open"));
  struct Case {
    const char* name;
    long long code;
    Lines read;
    Lines enable;
    bool signedIn = true;
  } cases[] = {
      {"NoRight", 403002, {alert("添加水印功能没有正常启用，请联系管理员")}, {alert("加载失败，您的访问权限不足")}},
      {"CommentsOff", 403142, {alert("加载失败，评论功能没有正常启用，请联系管理员")},
       {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
      {"CommentsOffOnDelete", 403143, {alert("删除失败，评论功能没有正常启用，请联系管理员")},
       {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
      {"OverMaxPermission", 403146, {alert("......")}, {alert("......")}},
      {"OverMaxTime", 403147, {alert("......")}, {alert("......")}},
      {"NotOwner", 403173, {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")},
       {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
      {"Logout", 400003, {}, {alert(kServerText)}},
      {"NotSupported", 501002, {}, {alert(kServerText)}},
      {"PasswordExpired", 401017, {alert(kServerText)}, {alert(kServerText)}},
      {"InternalError", 500001, {alert(kServerText)}, {alert(kServerText)}},
      {"Missing", 404006, {alert("该文件或目录不存在")}, {alert("该文件或目录不存在")}},
      {"AccountFrozen", 403171, {alert("无法执行上传操作，您的账号已被冻结")}, {alert("无法执行上传操作，您的账号已被冻结")}},
      {"ExpiredSignedIn", 401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")},
       {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
      {"DisabledClientSignedIn", 401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")},
       {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
      // Signed out, the switch says nothing of a disabled client.
      {"DisabledClientSignedOut", 401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->signedIn = c.signedIn;
    EXPECT_EQ(checked(read, errorBody(c.code), status(403)), c.read);
    EXPECT_EQ(checked(enable, errorBody(c.code), status(403)), c.enable);
  }
  boxes_->signedIn = true;
  EXPECT_EQ(checked(read, std::nullopt, nullptr, urlError(ns::NSURLErrorCannotConnectToHost)), Lines{box("无法连接服务器")});
  EXPECT_EQ(checked(enable, std::nullopt, nullptr, urlError(ns::NSURLErrorCannotConnectToHost)), Lines{box("无法连接服务器")});
  // A transport error of another domain, and the offline answer, show nothing.
  EXPECT_EQ(checked(read, std::nullopt, nullptr, ns::Error::errorWithDomain_code_userInfo("OtherDomain", 1)), Lines{});
  EXPECT_EQ(checked(enable, std::nullopt, status(301)), Lines{});
}

TEST_F(WatermarkRequests, TheSwitchLeavesTheLiveListBeforeItsCompletion) {
  const SwitchRun run = askSwitch();
  EXPECT_FALSE(run.liveAtCompletion);
  ASSERT_TRUE(run.answer && run.answer->isDictionary());
  auto received = korp().requestsFor("/auth1", "getconfig");
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().query.size(), 1u);
  EXPECT_TRUE(received.back().body.empty());
}

// A 200 the switch does not take (none, no JSON) gives no answer and tells
// nothing, but is the end of its transfer all the same: off the live list
// before the completion. Only a 200 is read: a 201 goes to the check, which
// takes the request off.
TEST_F(WatermarkRequests, EveryAnswerUnderTwoHundredLeavesTheLiveListAndOnlyTwoHundredIsRead) {
  struct Case {
    const char* name;
    int status;
    ns::Value body;
    Lines shown;
  } cases[] = {
      {"Empty", 200, ns::Value(), {}},
      {"NoJSON", 200, ns::Value(std::string("<html>portal</html>")), {}},
      {"Created", 201, ns::Value(ns::Dictionary{{"enable_user_custom_watermark", true}}), {box("无法连接服务器")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_->calls.clear();
    korp().clearFaults();
    korp().failWith("/auth1", "getconfig", c.status, c.body);
    const SwitchRun run = askSwitch();
    EXPECT_FALSE(run.liveAtCompletion);
    EXPECT_FALSE(run.answer);
    EXPECT_EQ(boxes_->calls, c.shown);
  }
}

}  // namespace
