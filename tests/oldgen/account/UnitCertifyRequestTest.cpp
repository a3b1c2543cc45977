// The old ticket sign-in against the old local Corvane: the body it chooses
// for the edition hosts, its waited send with the device header and the
// unsent form a hand-over sends itself, and what comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/KMRequestExceptions.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMUnitCertifyRequest.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Device.h"
#include "tests/common/request/RecordedRun.h"
#include "tests/oldgen/session/OldSignInFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using Lines = std::vector<std::string>;

constexpr const char* kType = "plvrk";
constexpr const char* kTicketText = "ticket-of-old-signin";
constexpr const char* kVersion = "5.0.12-20170413-5571";

class OldTicketSignIn : public OldSignInFixture {
 protected:
  void SetUp() override {
    OldSignInFixture::SetUp();
    corvane::test::TestCorvane::CertifySettings settings;
    settings.thirdPartyId = kType;
    settings.tickets = {{kTicketText, kAccount}};
    corvane().addCertifyResources(settings);
    store().setIsCertify(false);
  }
  void TearDown() override {
    store().setIsCertify(false);
    OldSignInFixture::TearDown();
  }

  // The package's "EditionServerHosts".
  void setEditionHosts(const std::string& hexmoor, const std::string& nordvale) {
    auto config = ns::dictionaryWithContentsOfFile(package_.file("config.plist"));
    ASSERT_TRUE(config);
    config->set("EditionServerHosts", ns::Dictionary{{"Hexmoor", hexmoor}, {"Nordvale", nordvale}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
  }

  static ns::Dictionary ticket() { return ns::Dictionary{{"ticket", kTicketText}, {"service", "https://sso.invalid/cb"}}; }
  static std::shared_ptr<KMUnitCertifyRequest> request(std::optional<std::string> version) {
    return KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(ticket(), std::string(kType),
                                                                             std::move(version));
  }

  // Sends the unsent form to the local server as a hand-over does.
  RecordedRun& sendBuilt(const std::shared_ptr<KMUnitCertifyRequest>& r, const ns::URLRequest& built) {
    run_ = std::make_unique<RecordedRun>();
    r->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(built, std::nullopt, std::nullopt,
                                                                                 run_->completion());
    waitFor([&] { return run_->calls.load() > 0; });
    return *run_;
  }

  static bool isTicketOnly(const ns::Value& body) { return body["deviceinfo"].isNil(); }

  std::unique_ptr<RecordedRun> run_;
};

TEST_F(OldTicketSignIn, TheWaitedSendCarriesTheDeviceRecordAndHeaderAndAnswersTheSession) {
  // A session exists: its ids still do not travel.
  store().setSUserId(user_.id);
  store().setSTokenId(corvane().organisation().signIn(user_.id));
  auto answer = request(kVersion)->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("userid").stringValue(), user_.id);
  EXPECT_FALSE(answer->get("tokenid").stringValue().empty());

  auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  EXPECT_EQ(sent[0].query.size(), 1u) << "only the method";
  EXPECT_EQ(sent[0].header("X-Request-MAC"), ui::Device::currentDevice().identifierForVendor());
  EXPECT_EQ(sent[0].json["thirdpartyid"].stringValue(), kType);
  EXPECT_EQ(sent[0].json["params"], ns::Value(ticket()));
  EXPECT_EQ(sent[0].json["deviceinfo"]["udid"].stringValue(), sent[0].header("X-Request-MAC"));
  EXPECT_EQ(sent[0].json["deviceinfo"]["ostype"].integerValue(), 1);
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
}

TEST_F(OldTicketSignIn, TheEditionHostsTakeTheTicketOnlyBodyUntilTheDeviceRecordVersion) {
  struct Row {
    const char* name;
    std::string hexmoor;
    std::optional<std::string> version;
    bool certify;
    bool syncTicketOnly;
    bool builtTicketOnly;
  };
  const Row rows[] = {
      {"edition host, no version", "127.0.0.1", std::nullopt, true, true, true},
      {"edition host, older version", "127.0.0.1", "5.0.11", true, true, true},
      {"edition host, the version itself", "127.0.0.1", kVersion, true, false, false},
      {"edition host, a later version", "127.0.0.1", "6.0.0", true, false, false},
      {"edition host, not certifying", "127.0.0.1", std::nullopt, false, false, true},
      {"no edition host", "hexmoor.corvane.invalid", std::nullopt, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    setEditionHosts(row.hexmoor, "nordvale.corvane.invalid");
    store().setIsCertify(row.certify);
    korp().clearRequests();

    ASSERT_TRUE(request(row.version)->sendRequestNativeSyncResult()) << "the server takes either body";
    auto r = request(row.version);
    auto built = r->getMutableURLRequtestIp_port_useHttps("127.0.0.1", korp().port(), false);
    ASSERT_TRUE(built);
    ASSERT_TRUE(sendBuilt(r, *built).response);
    auto sent = korp().requestsFor("/auth1", "getbythirdparty");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(isTicketOnly(sent[0].json), row.syncTicketOnly);
    EXPECT_EQ(isTicketOnly(sent[1].json), row.builtTicketOnly);
    for (const ServerRequest& s : sent) {
      if (isTicketOnly(s.json)) {
        EXPECT_EQ(s.json["params"], ns::Value(ns::Dictionary{{"ostype", 1}, {"ticket", ticket()}}));
      }
    }
  }
}

TEST_F(OldTicketSignIn, TheBuiltFormHasNoHeaderAndAnExactHost) {
  setEditionHosts("hexmoor.corvane.invalid", "nordvale.corvane.invalid");
  for (const auto& [host, ticketOnly] : std::vector<std::pair<std::string, bool>>{
           {"hexmoor.corvane.invalid", true}, {"Hexmoor.corvane.invalid", false}, {"nordvale.corvane.invalid", true}}) {
    SCOPED_TRACE(host);
    auto built = request(std::nullopt)->getMutableURLRequtestIp_port_useHttps(host, 4443, true);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->URLString().rfind("https://" + host + ":4443/", 0), 0u);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_DOUBLE_EQ(built->timeoutInterval(), 3);
    EXPECT_FALSE(built->valueForHTTPHeaderField("X-Request-MAC"));
    auto body = ns::JSONSerialization::JSONObjectWithData_options_error(*built->HTTPBody(), 0);
    ASSERT_TRUE(body);
    EXPECT_EQ(isTicketOnly(*body), ticketOnly);
  }

  auto r = request(kVersion);
  auto built = r->getMutableURLRequtestIp_port_useHttps("127.0.0.1", korp().port(), false);
  ASSERT_TRUE(built);
  ASSERT_TRUE(sendBuilt(r, *built).response);
  auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].hasHeader("X-Request-MAC"));
}

TEST_F(OldTicketSignIn, ARefusedTicketIsCheckedAndA200IsTakenAsItComes) {
  auto refused = KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ns::Dictionary{{"ticket", "unknown"}}, std::string(kType), std::nullopt);
  EXPECT_FALSE(refused->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer().recorded(), (Lines{"alert:提示|ticket invalid|好"}));

  performer().calls.clear();
  korp().on("/auth1", "getbythirdparty", [](const ServerRequest&, ServerResponse& out) { out.jsonText(""); });
  EXPECT_FALSE(request(std::nullopt)->sendRequestNativeSyncResult());
  korp().on("/auth1", "getbythirdparty", [](const ServerRequest&, ServerResponse& out) {
    out.jsonText(R"({"errcode":401003,"errmsg":"inside a 200"})");
  });
  auto inside = request(std::nullopt)->sendRequestNativeSyncResult();
  ASSERT_TRUE(inside) << "a 200 is a success whatever it holds";
  EXPECT_EQ(inside->get("errcode").integerValue(), 401003);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer().recorded().empty());

  // Only a 200: a session under 201 is none, told as another status.
  korp().on("/auth1", "getbythirdparty", [](const ServerRequest&, ServerResponse& out) {
    out.jsonText(R"({"userid":"u-1","tokenid":"t-1"})", 201);
  });
  EXPECT_FALSE(request(std::nullopt)->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  EXPECT_FALSE(performer().recorded().empty());
  performer().calls.clear();

  // Offline nothing is sent and only the base tells it.
  store().setSIsAvailableNetwork(false);
  korp().clearRequests();
  EXPECT_FALSE(request(std::nullopt)->sendRequestNativeSyncResult());
  EXPECT_TRUE(korp().requestsFor("/auth1", "getbythirdparty").empty());
  EXPECT_EQ(notices(), (Lines{"无法连接服务器|哭脸"}));
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldTicketSignIn, WithoutATicketOrTypeNothingIsBuilt) {
  auto noTicket = KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(std::nullopt, std::string(kType),
                                                                                    std::nullopt);
  EXPECT_FALSE(noTicket->beforeSend());
  EXPECT_FALSE(noTicket->sendRequestNativeSyncResult());
  auto noType = KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(ticket(), std::nullopt, std::nullopt);
  EXPECT_FALSE(noType->getMutableURLRequtestIp_port_useHttps("127.0.0.1", korp().port(), false));
  EXPECT_TRUE(korp().requestsFor("/auth1", "getbythirdparty").empty());
}

TEST_F(OldTicketSignIn, AfterSendRaisesTheProductionErrorForAnErrcode) {
  auto r = request(std::nullopt);
  const std::string text = R"({"errcode":401003,"causemsg":"bad ticket"})";
  try {
    r->afterSend(ns::Data(text.begin(), text.end()));
    ADD_FAILURE() << "no error raised";
  } catch (const ns::Exception& e) {
    EXPECT_EQ(errorClassOf(e), ErrorClass::KMRequestProductionException);
    EXPECT_EQ(e.reason(), "bad ticket");
  }
  EXPECT_FALSE(r->afterSend(std::nullopt)) << "no data and no received data";
}

}  // namespace
