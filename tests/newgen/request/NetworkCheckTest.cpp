// The store's services around the request layer, against the local Corvane:
// the network check and its notices, the server configuration fetch, the
// unsupported-operation test, the touch blocker, and server trust.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "common/errors/ErrorTables.h"
#include "tests/common/views/ViewFixture.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Screen.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/support/TestCertificates.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/request/RequestFixture.h"
#include "tests/support/Bytes.h"

namespace {

class NetworkCheck : public RequestFixture {};


TEST_F(NetworkCheck, TheCheckWarnsAndProbesAsItsFlagsAndTheDeviceSay) {
  struct Case {
    const char* name;
    bool deviceConnected;
    bool serverAvailable;
    bool notice;
    bool ping;
    const char* shown;  // nullptr: no notice
    bool probes;
  };
  const Case cases[] = {
      {"no connection: its notice and no probe", false, true, true, true, "网络连接失败|哭脸", false},
      {"no connection, server down: the same", false, false, true, true, "网络连接失败|哭脸", false},
      {"server down: its notice and a probe", true, false, true, true, "无法连接服务器|哭脸", true},
      {"server down, no probe asked", true, false, true, false, "无法连接服务器|哭脸", false},
      {"no notice asked: a probe only", true, false, false, true, nullptr, true},
      {"nothing asked: nothing", true, false, false, false, nullptr, false},
      {"nothing asked without a connection: nothing", false, true, false, false, nullptr, false},
      {"all well: a probe only", true, true, true, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::Reachability::setDeviceNetwork(c.deviceConnected ? ns::NetworkKind::WiFi : ns::NetworkKind::None);
    store().setSIsAvailableNetwork(c.serverAvailable);
    const std::size_t noticesBefore = notices().size();
    const std::size_t pingsBefore = korp().requestsFor("/ping").size();
    // A probe's answer waits until the flag is down, so that its arrival is
    // seen and no probe outlives its case.
    std::optional<corvane::test::TestServer::Hold> hold;
    if (c.probes) hold.emplace(korp().hold("/ping"));
    bool blockCalled = false;
    PXDData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer([&] { blockCalled = true; },
                                                                                  c.notice, c.ping);
    auto shown = notices();
    ASSERT_EQ(shown.size(), noticesBefore + (c.shown ? 1 : 0));
    if (c.shown) {
      EXPECT_EQ(shown.back(), c.shown);
    }
    if (c.probes) {
      ASSERT_TRUE(hold->waitUntilHeld(1));
      store().setSIsAvailableNetwork(false);
      hold->release();
      // The server answered: the flag is up again.
      waitFor([&] { return store().sIsAvailableNetwork(); });
      EXPECT_EQ(korp().requestsFor("/ping").size(), pingsBefore + 1);
    } else {
      EXPECT_EQ(korp().requestsFor("/ping").size(), pingsBefore);
      EXPECT_EQ(store().sIsAvailableNetwork(), c.serverAvailable);
    }
    EXPECT_FALSE(blockCalled);
  }
}

TEST_F(NetworkCheck, TheServerConfigurationIsFetchedAndWaitedFor) {
  auto config = store().getServerConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->get("server_version").stringValue(), "6.0.10-20200101-1000");
  auto received = korp().requestsFor("/auth1", "getconfig");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].httpMethod, "POST");

  // A failure goes to the configuration request's checker and gives nothing.
  auto checked = std::make_shared<RecordingPerformer>();
  PXDRequestTableCheck::setPerformer(checked);
  korp().answerError("/auth1", "getconfig", 500, 500000, "broken");
  EXPECT_FALSE(store().getServerConfig());
  const std::vector<std::string> told = {"network:1", "alert:提示|broken|好"};
  EXPECT_EQ(checked->calls, told);
  // An answer that is no JSON gives nothing as well, and tells nothing.
  korp().on("/auth1", "getconfig", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("not json");
  });
  checked->calls.clear();
  EXPECT_FALSE(store().getServerConfig());
  EXPECT_EQ(checked->calls, std::vector<std::string>{});
  PXDRequestTableCheck::setPerformer(nullptr);
  // Marked unreachable: answered before the wait begins.
  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(store().getServerConfig());
  waitFor([&] { return store().sIsAvailableNetwork(); });
}

// With nothing else installed, a failed exchange goes through the store's
// mapping tables to its performer: the sign-outs a code asks for happen.
TEST_F(NetworkCheck, AFailedFetchGoesThroughTheMappingToTheStore) {
  struct Case {
    int status;
    long errcode;
    std::vector<SignOutKind> signOuts;
  };
  const Case cases[] = {
      {401, 401001, {SignOutKind::IPDisabled}},
      {401, 401009, {SignOutKind::InvalidDevice}},
      {401, 401010, {SignOutKind::InvalidDeviceErase}},
      {500, 500000, {}},
  };
  auto performer = PXDDataErrorPerformer::sharedPerformer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errcode);
    performer->clearRecordedSignOuts();
    korp().answerError("/auth1", "getconfig", c.status, c.errcode, "refused");
    EXPECT_FALSE(store().getServerConfig());
    EXPECT_EQ(performer->recordedSignOuts(), c.signOuts);
  }
}

TEST_F(NetworkCheck, OnlyTwoErrorCodesMeanAnUnsupportedOperation) {
  struct Case {
    std::optional<std::string> body;
    bool supported;
  };
  const Case cases[] = {
      {std::string("{\"errcode\":400003,\"errmsg\":\"x\"}"), false},
      {std::string("{\"errcode\":\"501002\"}"), false},
      {std::string("{\"errcode\":404006}"), true},
      {std::string("{\"errmsg\":\"no code\"}"), true},
      {std::string(""), true},
      {std::string("not json"), true},
      {std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.value_or("(nothing)"));
    std::optional<ns::Data> data;
    if (c.body) data = bytes(*c.body);
    EXPECT_EQ(store().checkErrorIsSupportWithData(data), c.supported);
  }
}

using viewtest::Services;

TEST_F(NetworkCheck, TheTouchBlockerIsOneViewShownOnceAndTakenOffAfterItsDelay) {
  auto services = std::make_shared<Services>();
  services->window = ui::Window::create();
  auto root = std::make_shared<ui::ViewController>();
  services->window->setRootViewController(root);
  services->window->makeKeyAndVisible();
  AppServices::registerServices(services);
  auto blockers = [&] {
    std::size_t n = 0;
    for (const auto& v : root->view()->subviews()) n += v == store().preventView();
    return n;
  };

  PXDData::showPreventViewOnMainView();
  PXDData::showPreventViewOnMainView();
  auto blocker = store().preventView();
  ASSERT_TRUE(blocker);
  EXPECT_EQ(blockers(), 1u);
  EXPECT_EQ(root->view()->subviews().back(), blocker);
  EXPECT_EQ(blocker->frame().size, ui::Screen::mainScreen().bounds().size);

  // 0 means one second.
  PXDData::removePreventViewFromMainViewWithTime(0);
  ns::Clock::advance(0.9);
  ns::RunLoop::main().drain();
  EXPECT_EQ(blockers(), 1u);
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_EQ(blockers(), 0u);

  // Shown again: the same view.
  PXDData::showPreventViewOnMainView();
  EXPECT_EQ(store().preventView(), blocker);
  EXPECT_EQ(blockers(), 1u);
  PXDData::removePreventViewFromMainViewWithTime(2.5);
  ns::Clock::advance(2.5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(blockers(), 0u);
  AppServices::registerServices(nullptr);
}

// A server reached over HTTPS is believed only when its certificate passes
// the standard evaluation for the address it was reached by.
class ServerTrust : public RequestFixture, public testing::WithParamInterface<corvane::test::CertificateKind> {
 protected:
  // The test CA as an anchor the application imported.
  void SetUp() override {
    RequestFixture::SetUp();
    sec::TrustStore::shared().importAnchor(*ca_);
  }
  void TearDown() override {
    sec::TrustStore::shared().removeAnchor(*ca_);
    RequestFixture::TearDown();
  }
  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  corvane::test::TestCorvaneOptions serverOptions() const override {
    corvane::test::TestCorvaneOptions options;
    options.https = true;
    options.certificate = GetParam();
    return options;
  }
};

TEST_P(ServerTrust, OnlyAValidCertificateIsAnswered) {
  const bool valid = GetParam() == corvane::test::CertificateKind::Valid;
  vlsp().answerJSON("/runner", "list", ns::Value(ns::Dictionary{{"dirs", ns::Array{}}}));
  RecordedRun run;
  auto request = std::make_shared<RecordingRequest>();
  ns::URLRequest sent = fileServiceRequest("/runner", "list");
  ASSERT_EQ(sent.URL()->scheme(), "https");
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(sent, std::nullopt, std::nullopt,
                                                                                    run.completion());
  waitFor([&] { return run.done(); });
  if (valid) {
    EXPECT_EQ(run.status(), 200);
    EXPECT_EQ(vlsp().requestsFor("/runner", "list").size(), 1u);
  } else {
    EXPECT_EQ(run.status(), 0);
    ASSERT_TRUE(run.error);
    EXPECT_EQ(run.error->domain(), ns::NSURLErrorDomain);
    EXPECT_EQ(run.errorCode(), ns::NSURLErrorServerCertificateUntrusted);
    EXPECT_TRUE(vlsp().requestsFor("/runner", "list").empty());
  }
  // An untrusted server is no lost network: the next request still goes out.
  EXPECT_TRUE(store().sIsAvailableNetwork());
}

INSTANTIATE_TEST_SUITE_P(Certificates, ServerTrust,
                         testing::Values(corvane::test::CertificateKind::Valid,
                                         corvane::test::CertificateKind::SelfSigned,
                                         corvane::test::CertificateKind::OtherHost));

}  // namespace
