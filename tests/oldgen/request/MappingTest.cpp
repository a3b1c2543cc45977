// The old base mappings carried out: the synchronous send against the old
// local Corvane, the ping's check and the upload check, each with the rows in
// which the old tables differ from their twins, and the old performer's own
// roads (the old store's sign-outs, SingleAlertView).
#include <gtest/gtest.h>

#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/ErrorMapping.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/account/KMLogoutAccountRequest.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Automation.h"
#include "tests/support/Bytes.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class OldMapping : public OldRequestFixture {
 protected:
  void answerWith(std::string body, int status) {
    vlsp().on("/runner", "list", [body = std::move(body), status](const ServerRequest&, ServerResponse& response) {
      response.jsonText(body, status);
    });
  }
};

struct SendCase {
  const char* name;
  const char* body;
  int status;
  bool signedIn;
  bool logoutRequest;
  std::optional<std::string> requestFlag;
  std::vector<std::string> calls;
  bool resultIsBody;
};

TEST_F(OldMapping, TheSynchronousSendMapsTheOldBaseRows) {
  const SendCase cases[] = {
      // Where the old base differs from its twin.
      {"401001 signed out", R"({"errcode":401001,"errmsg":"x"})", 401, false, false, std::nullopt,
       {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}, false},
      {"401001 signed in", R"({"errcode":401001,"errmsg":"x"})", 401, true, false, std::nullopt,
       {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}, false},
      {"401004 without a device sign-out", R"({"errcode":401004,"errmsg":"x"})", 401, true, false, std::nullopt,
       {"alert:提示|账户已被禁用，请联系管理员|好"}, false},
      {"400003 of the old sign-out request", R"({"errcode":400003,"errmsg":"x"})", 400, true, true, std::nullopt,
       {}, false},
      {"400003 of another request", R"({"errcode":400003,"errmsg":"x"})", 400, true, false, std::nullopt,
       {"alert:提示|x|好"}, false},
      // The rest of the old base's rows.
      {"401003", R"({"errcode":401003,"errmsg":"x"})", 401, true, false, std::nullopt,
       {"alert:提示|用户名或密码不正确|好"}, false},
      {"401014 as text", R"({"errcode":"401014"})", 401, true, false, std::nullopt,
       {"alert:提示|密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。|好"}, false},
      {"401017", R"({"errcode":401017,"errmsg":"x"})", 401, true, false, std::nullopt,
       {"alert:登录失败|无法使用初始密码，是否立即修改密码？|否|是"}, false},
      {"404006 while downloading", R"({"errcode":404006,"errmsg":"x"})", 404, true, false, std::string("download"),
       {}, true},
      {"404006", R"({"errcode":404006,"errmsg":"x"})", 404, true, false, std::nullopt, {"alert:提示|x|好"}, false},
      {"401031", R"({"errcode":401031,"errmsg":"x"})", 401, true, false, std::nullopt,
       {"LogoutWithoutClearCache", "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好"}, true},
      {"401010", R"({"errcode":401010,"errmsg":"x"})", 401, true, false, std::nullopt,
       {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}, false},
      {"200 without errcode", R"({"files":[]})", 200, true, false, std::nullopt, {}, true},
      {"500 without errcode", R"({"x":1})", 500, true, false, std::nullopt, {"notice:无法连接服务器|哭脸"}, false},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    performer().signedIn = c.signedIn;
    answerWith(c.body, c.status);
    std::shared_ptr<KMBaseRequest> request = c.logoutRequest ? std::make_shared<KMLogoutAccountRequest>()
                                                             : std::make_shared<KMBaseRequest>();
    request->setRequestFlag(c.requestFlag);
    KMRequestManager::sharedManager()->addRequest(request);
    auto result = request->sendSynchronousRequest(fileServiceRequest("/runner", "list"));
    EXPECT_EQ(performer().recorded(), c.calls);
    if (c.resultIsBody) {
      ASSERT_TRUE(result);
      EXPECT_EQ(std::string(result->begin(), result->end()), c.body);
    } else {
      EXPECT_FALSE(result);
    }
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
  }
}

TEST_F(OldMapping, TheServersTextStaysInTheRequestAndTheDeviceTextIsKept) {
  answerWith(R"({"errcode":401003,"errmsg":"wrong"})", 401);
  auto request = std::make_shared<KMBaseRequest>();
  request->sendSynchronousRequest(fileServiceRequest("/runner", "list"));
  EXPECT_EQ(request->errorMessage(), "wrong");
  answerWith(R"({"errcode":401009,"errmsg":"x"})", 401);
  request->sendSynchronousRequest(fileServiceRequest("/runner", "list"));
  EXPECT_EQ(request->strDeviceMsg(), "本设备已被当前账号禁用，将退出登录");
}

TEST_F(OldMapping, TransportFailuresOfTheSendAreToastsOfTheirKind) {
  const struct {
    const char* name;
    ns::NetworkKind network;
    const char* url;
    const char* notice;
  } cases[] = {
      {"refused", ns::NetworkKind::WiFi, "http://127.0.0.1:1/v1/x", "notice:无法连接服务器|哭脸"},
      {"no connection", ns::NetworkKind::None, "http://127.0.0.1:1/v1/x", "notice:网络连接失败|哭脸"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    kit::Reachability::setDeviceNetwork(c.network);
    auto request = std::make_shared<KMBaseRequest>();
    auto result = request->sendSynchronousRequest(
        KMBaseRequest::requestWithRequestString_isPOST_headFields_body(c.url, 0, std::nullopt, std::nullopt));
    EXPECT_FALSE(result);
    EXPECT_EQ(performer().recorded(), std::vector<std::string>{c.notice});
  }
}

struct CheckCase {
  const char* name;
  std::optional<std::string> body;
  long errorCode;  // 0: none
  bool signedIn;
  std::vector<std::string> calls;
};

TEST_F(OldMapping, ThePingsCheckMapsTheOldProbeRows) {
  const CheckCase cases[] = {
      // Where the old probe differs from its twin.
      {"401001 signed out", R"({"errcode":401001})", 0, false,
       {"network:1", "IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {"401004 without a device sign-out", R"({"errcode":401004})", 0, true,
       {"network:1", "alert:提示|账户已被禁用，请联系管理员|好"}},
      {"a time-out on Wi-Fi", std::nullopt, ns::NSURLErrorTimedOut, true,
       {"network:1", "network:0", "notice:您的请求已超时|哭脸"}},
      // The rest of the old probe's rows.
      {"401031 without a sign-out", R"({"errcode":401031,"errmsg":"x"})", 0, true, {"network:1", "alert:提示|x|好"}},
      {"401036", R"({"errcode":401036,"errmsg":"x"})", 0, true,
       {"network:1", "LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
      {"401017 without an offer", R"({"errcode":401017,"errmsg":"x"})", 0, true, {"network:1", "alert:提示|x|好"}},
      {"-1004", std::nullopt, ns::NSURLErrorCannotConnectToHost, true, {"network:1", "notice:无法连接服务器|哭脸"}},
      {"200 without errcode", R"({})", 0, true, {"network:1"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    performer().signedIn = c.signedIn;
    store().setSIsAvailableNetwork(false);
    auto ping = KMPingRequest::initWithPort_withType(korp().port(), "korp");
    std::optional<ns::Data> data;
    if (c.body) data = bytes(*c.body);
    ns::ErrorPtr error;
    if (c.errorCode) error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, c.errorCode);
    auto response = std::make_shared<ns::HTTPURLResponse>("", c.body ? 200 : 0, "", ns::HTTPHeaderFields());
    ping->checkDataException_withResponse_withError(data, response, error);
    EXPECT_EQ(performer().recorded(), c.calls);
    // The store's own flag was set first.
    EXPECT_TRUE(store().sIsAvailableNetwork());
  }
}

TEST_F(OldMapping, TheUploadCheckMapsTheOldUploadRows) {
  const CheckCase cases[] = {
      {"401001 signed out", R"({"errcode":401001})", 0, false,
       {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {"403001", R"({"errcode":403001})", 0, true, {"alert:提示|上传失败，配额空间不足|确定"}},
      {"501002 without an error", R"({"errcode":501002})", 0, true, {}},
      {"no data, -1009 offline", std::nullopt, ns::NSURLErrorNotConnectedToInternet, true,
       {"alert:提示|网络连接失败|好"}},
      {"no data, a time-out on Wi-Fi", std::nullopt, ns::NSURLErrorTimedOut, true, {"alert:提示|您的请求已超时|好"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    performer().signedIn = c.signedIn;
    kit::Reachability::setDeviceNetwork(c.errorCode == ns::NSURLErrorNotConnectedToInternet ? ns::NetworkKind::None
                                                                                            : ns::NetworkKind::WiFi);
    auto request = std::make_shared<KMBaseRequest>();
    std::optional<ns::Data> data;
    if (c.body) data = bytes(*c.body);
    ns::ErrorPtr error;
    if (c.errorCode) error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, c.errorCode);
    request->checkDataUploadException_withError(data, error);
    EXPECT_EQ(performer().recorded(), c.calls);
  }
}

// The old store's performer: its sign-outs reach the old store, its alerts
// the old alert view, whatever the row names.
TEST_F(OldMapping, TheOldPerformerUsesTheOldStoreAndItsAlertView) {
  KMBaseRequest::setPerformer(nullptr);
  auto performer = KMDataErrorPerformer::sharedPerformer();
  performer->clearRecordedSignOuts();
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
  // Signed out, the device's sign-out is only recorded: its road is the
  // session tests'.
  store().setSFlagIsLogin(false);
  answerWith(R"({"errcode":401009,"errmsg":"x"})", 401);
  auto request = std::make_shared<KMBaseRequest>();
  request->sendSynchronousRequest(fileServiceRequest("/runner", "list"));
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer->recordedSignOuts(), std::vector<SignOutKind>{SignOutKind::InvalidDevice});
  EXPECT_EQ(store().recordedSignOutCalls(), std::vector<std::string>{"InvalidDevice(nil)"});
  auto alert = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "本设备已被当前账号禁用，将退出登录");
  EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert());
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
}

TEST_F(OldMapping, TheRequestsOwnAlertShowsItsDeviceTextForThreeSeconds) {
  auto request = std::make_shared<KMBaseRequest>();
  request->setStrDeviceMsg(std::string("本设备已被当前账号禁用，将退出登录"));
  auto alert = request->showAlert();
  EXPECT_FALSE(alert->isVisible());
  ns::RunLoop::main().drain();
  ASSERT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "本设备已被当前账号禁用，将退出登录");
  EXPECT_EQ(alert->numberOfButtons(), 0);
  ns::Clock::advance(2.9);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(alert->isVisible());
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(alert->isVisible());
}

}  // namespace
