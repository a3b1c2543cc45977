// The security-device check against the local server: what it sends, the
// server's verdict as the caller reads it, and every road to nothing.
#include <gtest/gtest.h>

#include <thread>

#include "common/errors/ErrorTables.h"
#include "newgen/requests/account/PXDSecondSecurityDeviceCertifyRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/certify/CertifyFixture.h"

namespace {

using SecurityDevice = CertifyFixture;

std::shared_ptr<PXDSecondSecurityDeviceCertifyRequest> checkOf(const std::string& account, const std::string& key) {
  return PXDSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(
      ns::Dictionary{{"account", account}, {"key", key}}, "plvrk");
}

TEST_F(SecurityDevice, TheServersVerdictOnTheCodeIsTheAnswer) {
  struct Code {
    const char* account;
    const char* key;
    bool accepted;
  };
  const Code codes[] = {
      {"alice", kAliceDeviceCode, true},
      {"alice", "135790", false},
      {"alice", "", false},
      {"bob", kAliceDeviceCode, false},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(std::string(c.account) + "/" + c.key);
    auto answer = checkOf(c.account, c.key)->sendRequestNativeSyncResult();
    ASSERT_TRUE(answer);
    EXPECT_EQ(PXDSecondSecurityDeviceCertifyRequest::accepts(answer), c.accepted);
    const auto in = korp().requestsFor("/auth1", "validatesecuritydevice").back();
    // The account is named by the body: no user id or token in the query,
    // although the session holds both.
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", "validatesecuritydevice"}}));
    EXPECT_EQ(in.httpMethod, "POST");
    EXPECT_EQ(in.json, ns::Value(ns::Dictionary{{"params", ns::Dictionary{{"account", c.account}, {"key", c.key}}},
                                                {"thirdpartyid", "plvrk"}}));
  }
  EXPECT_FALSE(PXDSecondSecurityDeviceCertifyRequest::accepts(ns::Dictionary{}));
  EXPECT_FALSE(PXDSecondSecurityDeviceCertifyRequest::accepts(std::nullopt));
  EXPECT_TRUE(performer_->calls.empty());
}

// A failed exchange is told by the check; a 200 that is no JSON gives
// nothing and tells nothing.
TEST_F(SecurityDevice, FailuresGiveNothingAndAFailedExchangeIsTold) {
  struct Failure {
    const char* name;
    std::function<void(CertifyFixture&)> arrange;
    std::vector<std::string> calls;
    std::vector<std::string> storeNotices;
  };
  const Failure failures[] = {
      {"not JSON",
       [](CertifyFixture& f) {
         f.korp().on("/auth1", "validatesecuritydevice",
                     [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.text("ok"); });
       },
       // Nothing, and nothing told: the dialog stays for another try.
       {}, {}},
      {"disabled device",
       [](CertifyFixture& f) {
         f.korp().answerError("/auth1", "validatesecuritydevice", 401, 401009, "device disabled");
       },
       {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}, {}},
      {"server page",
       [](CertifyFixture& f) {
         f.korp().on("/auth1", "validatesecuritydevice",
                     [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                       out.text("<html>502</html>", "text/html", 502);
                     });
       },
       {"notice:无法连接服务器|哭脸"}, {}},
      // Only a 200 is the verdict: one under 201 is told as another status.
      {"a verdict under 201",
       [](CertifyFixture& f) {
         f.korp().on("/auth1", "validatesecuritydevice",
                     [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                       out.json(ns::Value(ns::Dictionary{{"result", true}}), 201);
                     });
       },
       {"notice:无法连接服务器|哭脸"}, {}},
      {"offline",
       [](CertifyFixture& f) { f.store().setSIsAvailableNetwork(false); },
       {}, {"无法连接服务器|哭脸"}},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    performer_->calls.clear();
    f.arrange(*this);
    EXPECT_FALSE(checkOf("alice", kAliceDeviceCode)->sendRequestNativeSyncResult());
    EXPECT_EQ(performer_->calls, f.calls);
    EXPECT_EQ(storeNotices(), f.storeNotices);
  }
  EXPECT_EQ(korp().requestsFor("/auth1", "validatesecuritydevice").size(), 4u) << "offline sends nothing";
}

TEST_F(SecurityDevice, AnUnansweredCheckOnTheMainThreadEndsWithItsTimeOut) {
  auto hold = korp().hold("/auth1", "validatesecuritydevice");
  // The main thread waits; the virtual clock moves from another thread.
  std::thread clock([&] {
    hold.waitUntilHeld(1);
    ns::Clock::advance(3.5);
  });
  auto answer = checkOf("alice", kAliceDeviceCode)->sendRequestNativeSyncResult();
  clock.join();
  EXPECT_FALSE(answer);
  EXPECT_EQ(performer_->calls, (std::vector<std::string>{"notice:无法连接服务器|哭脸"}));
}

}  // namespace
