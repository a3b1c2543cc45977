// The error map the old entry requests share and the search's copy of it,
// carried out on answers of the old local Corvane: what each code shows and
// which sign-out it runs, how transport failures are worded, and that the
// map leaves the request on the live list.
#include <gtest/gtest.h>

#include <atomic>

#include "common/AppServices.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "oldgen/requests/entries/KMEntryErrorTables.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

const std::vector<std::string> kServerAlert = {"alert:提示|服务器的原话|好"};

class OldEntryMap : public OldRequestFixture {
 protected:
  struct Checked {
    std::vector<std::string> calls;
    bool liveAfterCheck = false;
  };

  // Runs one call of the runner's resource and hands what came back to the
  // table's check, on the run's queue, with the device on `network` by then.
  Checked runAndCheck(const std::shared_ptr<const ErrorTable>& table, const ns::URLRequest& built,
                      std::optional<std::string> flag = std::nullopt, ns::NetworkKind network = ns::NetworkKind::WiFi,
                      bool timesOut = false) {
    performer().calls.clear();
    performer().alertBlocks.clear();
    auto request = std::make_shared<KMBaseRequest>();
    request->setRequestFlag(flag);
    KMRequestManager::sharedManager()->addRequest(request);
    std::optional<corvane::test::TestServer::Hold> hold;
    if (timesOut) hold = vlsp().hold("/runner", "list");
    std::atomic<bool> done{false};
    Checked checked;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          kit::Reachability::setDeviceNetwork(network);
          request->checkWithTable(table, d, r, e, true);
          checked.liveAfterCheck = isLive(request.get());
          done = true;
        });
    if (hold) {
      EXPECT_TRUE(hold->waitUntilHeld(1));
      ns::Clock::advance(built.timeoutInterval() + 0.5);
    }
    waitFor([&] { return done.load(); });
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    checked.calls = performer().recorded();
    return checked;
  }
  Checked answered(const std::shared_ptr<const ErrorTable>& table, std::string body, int status,
                   std::optional<std::string> flag = std::nullopt) {
    vlsp().on("/runner", "list", [body = std::move(body), status](const ServerRequest&, ServerResponse& response) {
      response.jsonText(body, status);
    });
    return runAndCheck(table, fileServiceRequest("/runner", "list"), std::move(flag));
  }
  static std::string errorBody(long errcode) {
    return R"({"errcode":)" + std::to_string(errcode) + R"(,"errmsg":"服务器的原话"})";
  }
  static bool isLive(const KMBaseRequest* request) {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
};

struct CodeCase {
  long errcode;
  std::vector<std::string> calls;
  std::optional<std::string> flag = std::nullopt;
};

// Every copy shows these as the shared map tells them.
const CodeCase kSharedCodes[] = {
    {400003, kServerAlert},
    {401001, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
    {401003, {"alert:提示|用户名或密码不正确|好"}},
    {401004, {"alert:提示|账户已被禁用，请联系管理员|好"}},
    {401006, {"alert:提示|账号或密码不正确|好"}},
    {401009, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
    {401010, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
    {401011, {"LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
    {401012, {"alert:登录失败|你的登录密码已失效，是否立即修改密码？|否|是"}},
    {401013, {"alert:登录失败|您的密码安全系数过低，是否立即修改密码？|否|是"}},
    {401014, {"alert:提示|密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。|好"}},
    {401015, {"alert:提示|密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。|好"}},
    {401017, {"alert:登录失败|无法使用初始密码，是否立即修改密码？|否|是"}},
    {401020, {"alert:提示|账户已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
    {401030, kServerAlert},
    {401031, {"LogoutWithoutClearCache", "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好"}},
    {401033, {"LogoutWithoutClearCache", "alert:提示|管理员已禁止此类客户端登录|好"}},
    {401036, {"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
    {401051, {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}},
    {403047, kServerAlert},
    {403171, {"alert:提示|无法执行上传操作，您的账号已被冻结|好"}},
    {403172, {"alert:提示|无法执行上传操作，您的账号已被冻结|好"}},
    {404005, kServerAlert},
    {404006, kServerAlert},
    {404006, {}, std::string("download")},
    {404006, {}, std::string("mutilDownload")},
    {404006, {}, std::string("open")},
    {404006, kServerAlert, std::string("Download")},
    {404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
    {500001, {"notice:无法连接服务器|哭脸"}},
    {999999, kServerAlert},
};

TEST_F(OldEntryMap, EachCodeShowsWhatTheSharedMapSaysInEveryCopy) {
  for (const auto& table : {KMEntryErrorTables::shared(), KMEntryErrorTables::search()}) {
    for (const CodeCase& c : kSharedCodes) {
      SCOPED_TRACE(table->name + " " + std::to_string(c.errcode) + " " + c.flag.value_or("no flag"));
      Checked checked = answered(table, errorBody(c.errcode), static_cast<int>(std::max(400L, c.errcode / 1000)), c.flag);
      EXPECT_EQ(checked.calls, c.calls);
      // No final step: the request stays listed.
      EXPECT_TRUE(checked.liveAfterCheck);
    }
  }
}

TEST_F(OldEntryMap, OnlyTheSearchToldAMissingFullTextSearch) {
  EXPECT_EQ(answered(KMEntryErrorTables::shared(), errorBody(500011), 500).calls, kServerAlert);
  EXPECT_EQ(answered(KMEntryErrorTables::search(), errorBody(500011), 500).calls,
            std::vector<std::string>{"notice:全文检索未安装|哭脸"});
}

TEST_F(OldEntryMap, BodiesWithoutACodeAndOddBodies) {
  const struct {
    const char* name;
    const char* body;
    int status;
    std::vector<std::string> calls;
  } cases[] = {
      {"200 without errcode", R"({"docs":[]})", 200, {}},
      {"500 without errcode", R"({"docs":[]})", 500, {"notice:无法连接服务器|哭脸"}},
      {"errcode under 200", R"({"errcode":401030,"errmsg":"服务器的原话"})", 200, kServerAlert},
      {"errcode without errmsg", R"({"errcode":403047})", 403, {"alert:提示||好"}},
      // Nor is an array, whose reading fails: no class name reaches the user.
      {"a JSON array", R"([{"errcode":401003}])", 400,
       {"notice:" + KMData::sharedInstance()->answeredFailureText() + "|哭脸"}},
      // The server's failure, not an answer.
      {"not JSON under 200", "<html>ok</html>", 200,
       {"notice:" + KMData::sharedInstance()->answeredFailureText() + "|哭脸"}},
      {"not JSON under 502", "<html>down</html>", 502, {"notice:无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answered(KMEntryErrorTables::shared(), c.body, c.status).calls, c.calls);
  }
}

TEST_F(OldEntryMap, TransportFailuresAreToastsWordedByTheConnection) {
  auto table = KMEntryErrorTables::shared();
  EXPECT_EQ(runAndCheck(table, fileServiceRequest("/runner", "list"), std::nullopt, ns::NetworkKind::WiFi, true).calls,
            std::vector<std::string>{"notice:您的请求已超时|哭脸"});
  store().setSIsAvailableNetwork(true);
  EXPECT_EQ(runAndCheck(table, fileServiceRequest("/runner", "list"), std::nullopt, ns::NetworkKind::Cellular, true).calls,
            std::vector<std::string>{"notice:您的请求已超时|哭脸"});
  store().setSIsAvailableNetwork(true);
  // Not reachable: whatever the code.
  EXPECT_EQ(runAndCheck(table, fileServiceRequest("/runner", "list"), std::nullopt, ns::NetworkKind::None, true).calls,
            std::vector<std::string>{"notice:网络连接失败|哭脸"});
  store().setSIsAvailableNetwork(true);
  auto refused = KMBaseRequest::requestWithRequestString_isPOST_headFields_body("http://127.0.0.1:1/v1/x", 0,
                                                                               std::nullopt, std::nullopt);
  EXPECT_EQ(runAndCheck(table, refused).calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
}

TEST_F(OldEntryMap, WithoutAnswerOnlyAURLLoadingErrorIsTold) {
  auto request = std::make_shared<KMBaseRequest>();
  request->checkWithTable(KMEntryErrorTables::shared(), std::nullopt, nullptr,
                          ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4), true);
  request->checkWithTable(KMEntryErrorTables::shared(), std::nullopt, nullptr, nullptr, true);
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldEntryMap, ThePasswordNoticesYesOpensTheChangePasswordScreen) {
  for (std::size_t button : {0u, 1u}) {
    SCOPED_TRACE(button);
    answered(KMEntryErrorTables::search(), errorBody(401012), 401);
    ASSERT_EQ(performer().alertBlocks.size(), 1u);
    performer().alertBlocks.front()(button);
    ns::RunLoop::main().drain();
    std::vector<std::string> expected = {"alert:登录失败|你的登录密码已失效，是否立即修改密码？|否|是"};
    if (button == 1) expected.push_back("changePassword");
    EXPECT_EQ(performer().recorded(), expected);
  }
}

// Carried out by the old store: the old alert view asks, and "是" presents
// the old change-password screen from the window's root.
TEST_F(OldEntryMap, OnTheOldStoreYesPresentsTheOldChangePasswordScreen) {
  auto services = std::make_shared<viewtest::Services>();
  auto root = std::make_shared<ui::ViewController>();
  services->window = ui::Window::create();
  services->window->setRootViewController(root);
  services->window->makeKeyAndVisible();
  AppServices::registerServices(services);
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());

  answered(KMEntryErrorTables::search(), errorBody(401012), 401);
  ns::RunLoop::main().drain();
  auto alert = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "登录失败");
  EXPECT_EQ(alert->message(), "你的登录密码已失效，是否立即修改密码？");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "是");
  alert->tapButtonAtIndex(1);
  ns::RunLoop::main().drain();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(navigation);
  ASSERT_TRUE(navigation->topViewController());
  EXPECT_EQ(navigation->topViewController()->className(), "KMChangePasswordViewController");

  navigation->dismissViewControllerAnimated_completion(false, nullptr);
  ns::RunLoop::main().drain();
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  AppServices::registerServices(nullptr);
  services->window->setHidden(true);
}

TEST_F(OldEntryMap, TheRequestKeepsTheServersTextAndTheDeviceText) {
  auto request = std::make_shared<KMBaseRequest>();
  auto check = [&](long errcode) {
    vlsp().on("/runner", "list", [errcode](const ServerRequest&, ServerResponse& response) {
      response.jsonText(errorBody(errcode), 401);
    });
    std::atomic<bool> done{false};
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        fileServiceRequest("/runner", "list"), std::nullopt, std::nullopt,
        [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          request->checkWithTable(KMEntryErrorTables::shared(), d, r, e, true);
          done = true;
        });
    waitFor([&] { return done.load(); });
  };
  check(401030);
  EXPECT_EQ(request->errorMessage(), "服务器的原话");
  check(401020);
  EXPECT_EQ(request->errorMessage(), "账户已被锁定，锁定后的一小时内无法登录，请稍后重试");
  check(401010);
  EXPECT_EQ(request->strDeviceMsg(), "远程擦除数据成功，请重新登录");
}

}  // namespace
