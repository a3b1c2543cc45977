// The cloud team query against the local server standing in for the cloud
// account service: the form it posts (values percent-encoded), the team
// flag it keeps, and the toast of each kind of failure.
#include <gtest/gtest.h>

#include <thread>

#include "newgen/requests/account/PXDGetUserOpRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Trust.h"
#include "tests/support/TestCertificates.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/outside/OutsideFixture.h"
#include "tests/support/CorvaneRoutes.h"

namespace {

// Each test sets up an answer or a failure on the server, calls send(), and then looks at the
// returned value, the stored team flag and the labels on window_.
class CloudTeam : public OutsideFixture {
 protected:
  // The base set-up runs first because korp() is used right after it. The window has to be in
  // place before a test calls send(), as toasts() reads its subviews.
  void SetUp() override {
    OutsideFixture::SetUp();
    // The access-control service stands in for the cloud account service.
    korp().declareRoute(corvane::test::cloudTeamQueryRoute());
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // googletest runs TearDown even after a fatal failure in SetUp, so window_ may still be null
    // here.
    if (window_) window_->setHidden(true);
    OutsideFixture::TearDown();
  }

  // Gives no value when the query fails or its answer cannot be parsed. whileWaiting lets a test
  // act while the request is under way; the time-out case moves the clock in it.
  std::optional<ns::Value> send(const std::function<void()>& whileWaiting = nullptr) {
    return sendOffMain<PXDGetUserOpRequest>(whileWaiting);
  }
  // The handler owns its copy of the value, since it runs after this call has returned. A later
  // answer() takes the place of the earlier one, which the loop over the team flag cases relies
  // on.
  void answer(ns::Value value) {
    korp().onPath("/user/getuserop", "", [value = std::move(value)](const corvane::test::ServerRequest&,
                                                                     corvane::test::ServerResponse& r) { r.json(value); });
  }
  static std::shared_ptr<ns::UserDefaults> defaults() { return ns::UserDefaults::standardUserDefaults(); }
  // The texts of the toasts on the window.
  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    for (const auto& view : window_->subviews()) {
      // Subviews that are not labels are passed over. The texts keep the order of the subviews,
      // which the failure test compares.
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
    }
    return texts;
  }

  std::shared_ptr<ui::Window> window_;
};

TEST_F(CloudTeam, TheFormCarriesTheUserAndTokenPercentEncoded) {
  answer(ns::Value(ns::Dictionary{{"isBelongTeam", false}}));
  auto manager = PXDRequestManager::sharedManager();
  // Values that would add or change fields of an unencoded form.
  const std::string user = "u&token=forged", token = "t=1&x+y %/é";
  manager->setUserID(user);
  manager->setTokenID(token);
  // Asks whether an answer came, not what it says: the optional holds a value although the flag
  // inside is false.
  ASSERT_TRUE(send());

  auto sent = korp().requestsFor("/user/getuserop");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  EXPECT_EQ(sent[0].path, "/user/getuserop");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent[0].form(), (corvane::test::QueryList{{"uuid", user}, {"token", token}}));
  EXPECT_EQ(sent[0].body, PXDGetUserOpRequest::formBody(user, token));
  // A space written as "+" would still decode correctly in a form, so the comparison of the
  // decoded fields would not notice it. This check rules that spelling out.
  EXPECT_EQ(sent[0].body.find_first_of(" +/"), std::string::npos) << sent[0].body;
  EXPECT_EQ(PXDGetUserOpRequest::formBody("plain", "ABC-123_x.y~z"), "uuid=plain&token=ABC-123_x.y~z");
}

TEST_F(CloudTeam, TheTeamFlagFollowsTheAnswer) {
  // Membership arrives as an object with departments, not as a plain true, so the stored bool has
  // to be derived from it; false and null both turn it off.
  ns::Dictionary member{{"isBelongTeam", ns::Dictionary{{"departmentIds", ns::Array{"d1", "d2"}},
                                                        {"departmentNames", ns::Array{"Sales", "Design"}}}},
                        {"uuid", "x"}};
  // Where the answer decides the flag, before is the opposite of after, which proves a write. The
  // answer without a flag runs from both values to show that neither is touched.
  struct Case {
    const char* name;
    ns::Value answer;
    bool before;
    bool after;
  } cases[] = {
      {"a team member", ns::Value(member), false, true},
      {"not a member", ns::Value(ns::Dictionary{{"isBelongTeam", false}}), true, false},
      {"a null", ns::Value(ns::Dictionary{{"isBelongTeam", ns::Value::null()}}), true, false},
      {"no flag, was on", ns::Value(ns::Dictionary{{"other", 1}}), true, true},
      {"no flag, was off", ns::Value(ns::Dictionary{{"other", 1}}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults()->setBool_forKey(c.before, PXDGetUserOpRequest::kBelongTeamKey);
    answer(c.answer);
    auto result = send();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, c.answer);
    EXPECT_EQ(defaults()->boolForKey(PXDGetUserOpRequest::kBelongTeamKey), c.after);
  }
  EXPECT_TRUE(toasts().empty());
}

TEST_F(CloudTeam, EachFailureShowsItsToastAndKeepsTheFlag) {
  defaults()->setBool_forKey(true, PXDGetUserOpRequest::kBelongTeamKey);
  // Each toast fades after three seconds: the time-out, which moves the
  // clock past that, comes first.
  auto hold = korp().hold("/user/getuserop");
  // The clock moves only once the server holds the request, so the 3.5 seconds count against a
  // request already under way. A failing ASSERT leaves just the lambda, not the test.
  EXPECT_FALSE(send([&] {
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(3.5);
  }));
  hold.release();
  // The error body carries a false flag: if a 500 were read like an answer, the stored true would
  // be lost and the last check would fail.
  korp().failWith("/user/getuserop", "", 500, ns::Value(ns::Dictionary{{"isBelongTeam", false}}));
  EXPECT_FALSE(send());
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  EXPECT_FALSE(send());
  // The toasts stand in the order of the failures: timed out, server cannot be reached (shown for
  // the 500), no network.
  EXPECT_EQ(toasts(), (std::vector<std::string>{loc("您的请求已超时"), loc("无法连接服务器"), loc("网络连接失败")}));
  EXPECT_TRUE(defaults()->boolForKey(PXDGetUserOpRequest::kBelongTeamKey));
}

TEST_F(CloudTeam, AnAnswerThatIsNotAnObjectIsHandedBackAsParsedAndStoresNothing) {
  defaults()->setBool_forKey(true, PXDGetUserOpRequest::kBelongTeamKey);
  // The object inside the array has a false flag, so code that looked into the array would turn
  // the stored true off.
  answer(ns::Value(ns::Array{ns::Dictionary{{"isBelongTeam", false}}}));
  auto result = send();
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->isArray());
  korp().onPath("/user/getuserop", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("not json", "text/plain", 200);
  });
  // Status 200 with a body that does not parse gives no value and, unlike the failures above, no
  // toast.
  EXPECT_FALSE(send());
  EXPECT_TRUE(defaults()->boolForKey(PXDGetUserOpRequest::kBelongTeamKey));
  EXPECT_TRUE(toasts().empty());
}

// The service is believed only when its certificate passes the standard
// evaluation; an untrusted one fails like any transport failure, and the
// caller is released either way.
TEST_F(CloudTeam, OnlyATrustedAccountServiceIsAsked) {
  auto ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  ASSERT_TRUE(ca);
  // The trust store is shared, so the anchor has to come off again at the end. Only EXPECTs stand
  // between the two calls, as a failing ASSERT would return before the removal.
  sec::TrustStore::shared().importAnchor(*ca);
  for (auto kind : {corvane::test::CertificateKind::Valid, corvane::test::CertificateKind::SelfSigned,
                    corvane::test::CertificateKind::OtherHost}) {
    const bool valid = kind == corvane::test::CertificateKind::Valid;
    SCOPED_TRACE(valid ? "valid" : "untrusted");
    // The certificate is fixed when the server is constructed, so each kind gets a server and a
    // port of its own.
    corvane::test::TestServerOptions options;
    options.https = true;
    options.certificate = kind;
    options.routes = corvane::test::RouteTable({corvane::test::cloudTeamQueryRoute()});
    corvane::test::TestServer service(options);
    service.onPath("/user/getuserop", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.json(ns::Value(ns::Dictionary{{"isBelongTeam", false}}));
    });
    setAccountService("https://127.0.0.1:" + std::to_string(service.port()));
    EXPECT_EQ(send().has_value(), valid);
    // A rejected certificate ends the connection in the TLS handshake, before an HTTP request is
    // sent, hence 0 and not an unanswered 1.
    EXPECT_EQ(service.requestsFor("/user/getuserop").size(), valid ? 1u : 0u);
  }
  sec::TrustStore::shared().removeAnchor(*ca);
  // One toast each for SelfSigned and OtherHost and none for Valid, with the same text that a 500
  // gives.
  EXPECT_EQ(toasts(), (std::vector<std::string>{loc("无法连接服务器"), loc("无法连接服务器")}));
}

}  // namespace
