// The HTTP-client package against the local server, configured as the
// cloud-account helper configures it: a manager per call, the raw-data
// response serialiser with its five content types, a 10-second time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/http/HTTPSessionManager.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

namespace kit {
namespace {

using corvane::test::CertificateKind;
using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using corvane::test::TestServer;

// What a call's callbacks saw.
struct Outcome {
  // Counts rather than flags, so that a callback that comes twice, or a success followed by a
  // failure, can be told from a single one.
  int successes = 0, failures = 0;
  bool onMainThread = false;
  ns::Value object;
  ns::ErrorPtr error;
  ns::URLSessionDataTaskPtr task;
  bool done() const { return successes + failures > 0; }
};

// Collects what one request reports. The blocks it hands out own the outcome jointly with it, so a
// callback that arrives after the Call has gone out of scope still writes to live memory.
struct Call {
  std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
  HTTPSessionManager::SuccessBlock success() {
    // Copied to a local because capturing the member directly would capture this, and with it the
    // Call's lifetime.
    auto o = outcome;
    return [o](const ns::URLSessionDataTaskPtr& task, const ns::Value& object) {
      ++o->successes;
      o->onMainThread = ns::isMainThread();
      o->object = object;
      o->task = task;
    };
  }
  HTTPSessionManager::FailureBlock failure() {
    auto o = outcome;
    return [o](const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error) {
      ++o->failures;
      o->onMainThread = ns::isMainThread();
      o->error = error;
      o->task = task;
    };
  }
  // Callbacks arrive through the main run loop, so the test has to run that loop here instead of
  // blocking. The reference returned belongs to the shared outcome and stays good while this Call
  // exists.
  Outcome& wait() {
    ns::RunLoop::main().runUntil([o = outcome] { return o->done(); });
    ns::RunLoop::main().drain();  // a second callback would show here
    return *outcome;
  }
};

// The manager as the cloud-account helper makes it.
std::shared_ptr<HTTPSessionManager> cloudAccountManager() {
  // The raw serialiser replaces the default JSON one, so the body comes back as bytes for the
  // caller to parse. The time-out goes on the request serialiser instead, as it concerns the
  // request and not the answer.
  auto manager = HTTPSessionManager::manager();
  auto raw = HTTPResponseSerializer::serializer();
  raw->setAcceptableContentTypes(
      std::set<std::string>{"application/json", "text/json", "text/javascript", "text/plain", "text/html"});
  manager->setResponseSerializer(raw);
  manager->requestSerializer()->setTimeoutInterval(10);
  return manager;
}

// Copies by range, so a NUL in the body does not cut the text short. The Value must hold data, as
// the one under the error's data key does.
std::string textOf(const ns::Value& v) {
  const ns::Data& d = v.data();
  return std::string(d.begin(), d.end());
}

TEST(HTTPSessionManager, RejectedAnswerFailsWithTheResponseAndItsBody) {
  TestServer server({.prefix = "/api"});
  const std::string body = R"({"errorCode":"100002","message":"bad code"})";
  server.on("/register", "", [&](const ServerRequest&, ServerResponse& out) {
    out.jsonText(body, 400);
  });
  server.on("/html", "", [](const ServerRequest&, ServerResponse& out) {
    out.bytes("<error/>", "text/xml", 200);
  });

  struct Case {
    std::string resource;
    // The error's code and the HTTP status are separate: the second row fails with a status of
    // 200, because text/xml is not among the five accepted types.
    long code;
    long status;
    std::string body;
  } cases[] = {
      {"/register", ns::NSURLErrorBadServerResponse, 400, body},  // status outside 200-299
      {"/html", ns::NSURLErrorCannotDecodeContentData, 200, "<error/>"},  // content type not accepted
  };
  for (const auto& c : cases) {
    Call call;
    // The test's only pointer to the manager is a temporary that ends with this statement, so the
    // request has to complete without the caller keeping the manager.
    cloudAccountManager()->POST_parameters_progress_success_failure(
        server.url(c.resource), ns::Value(ns::Dictionary{{"mobile", "13800000000"}}), nullptr, call.success(),
        call.failure());
    Outcome& o = call.wait();
    // Asserted rather than expected, because the lines below dereference the error that only a
    // failure sets.
    ASSERT_EQ(o.failures, 1) << c.resource;
    EXPECT_EQ(o.successes, 0);
    EXPECT_TRUE(o.onMainThread);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->domain(), kHTTPClientResponseSerializationErrorDomain);
    EXPECT_EQ(o.error->code(), c.code);
    EXPECT_EQ(textOf(o.error->userInfo().get(kHTTPClientErrorDataKey)), c.body);
    // The response is looked for twice, as an object in the error's dictionary and through
    // responseOfError, and the task must report the same status.
    EXPECT_TRUE(o.error->userInfo().get(kHTTPClientErrorResponseKey).isObject());
    ASSERT_TRUE(responseOfError(o.error));
    EXPECT_EQ(responseOfError(o.error)->statusCode(), c.status);
    EXPECT_EQ(responseOfError(o.error)->URLString(), server.url(c.resource));
    ASSERT_TRUE(o.task);
    EXPECT_EQ(ns::asHTTPURLResponse(o.task->response())->statusCode(), c.status);
  }
  // The body the error carries is the server's, readable as the helper reads it.
  Call call;
  // Sent with a nil Value for parameters this time, and rejected by the same handler.
  cloudAccountManager()->POST_parameters_progress_success_failure(server.url("/register"), ns::Value(), nullptr,
                                                                  call.success(), call.failure());
  // The error holds the body unparsed, so its JSON has to be read in a separate step before
  // errorCode can be looked up.
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(
      call.wait().error->userInfo().get(kHTTPClientErrorDataKey).data());
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["errorCode"].stringValue(), "100002");
}

TEST(HTTPSessionManager, JSONSuccessWithParametersInQueryOrFormBody) {
  TestServer server({.prefix = "/api"});
  server.answerJSON("/account", "", ns::Dictionary{{"result", "ok"}, {"count", 2}});
  // Keys out of order and values with a space, an ampersand and an equals sign, so that both
  // sorting and encoding show in what the server receives.
  ns::Dictionary params{{"phone", "138 0000"}, {"code", "a&b=c"}, {"lang", "zh-Hans"}};

  Call get;
  auto manager = HTTPSessionManager::manager();  // JSON response serialiser by default
  manager->GET_parameters_progress_success_failure(server.url("/account"), ns::Value(params), nullptr,
                                                   get.success(), get.failure());
  Outcome& g = get.wait();
  ASSERT_EQ(g.successes, 1) << (g.error ? g.error->localizedDescription() : "");
  EXPECT_TRUE(g.onMainThread);
  EXPECT_EQ(g.object["result"].stringValue(), "ok");
  EXPECT_EQ(g.object["count"].integerValue(), 2);

  Call post;
  // The progress block is expected off the main thread, hence the atomic counter. The vector has
  // no lock and is read only after wait() has returned.
  std::vector<double> fractions;
  std::atomic<int> progressOnMain{0};
  manager->POST_parameters_progress_success_failure(
      server.url("/account"), ns::Value(params),
      [&](const Progress& p) {
        if (ns::isMainThread()) ++progressOnMain;
        fractions.push_back(p.fractionCompleted());
      },
      post.success(), post.failure());
  ASSERT_EQ(post.wait().successes, 1);

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Sorted keys, every value encoded so that none can add a pair.
  EXPECT_EQ(requests[0].httpMethod, "GET");
  // The space becomes %20, not the plus sign that HTML forms use, and the POST body further down
  // carries exactly the same string.
  EXPECT_EQ(requests[0].target, "/api/account?code=a%26b%3Dc&lang=zh-Hans&phone=138%200000");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[1].httpMethod, "POST");
  EXPECT_EQ(requests[1].target, "/api/account");
  EXPECT_EQ(requests[1].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].body, "code=a%26b%3Dc&lang=zh-Hans&phone=138%200000");
  EXPECT_EQ(requests[1].formValue("code"), "a&b=c");
  ASSERT_FALSE(fractions.empty());
  // How many reports come is left open; only the last is fixed, at completion.
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  EXPECT_EQ(progressOnMain.load(), 0);
}

// Needs the virtual clock, since Clock::advance throws when the process runs on real time.
TEST(HTTPSessionManager, TimesOutAfterTheSerializersIntervalOnTheProcessClock) {
  TestServer server;
  server.answerJSON("/slow", "", ns::Dictionary{});
  // Keeps the server from answering, so that nothing but the time-out can end the call.
  auto hold = server.hold("/slow");
  Call call;
  cloudAccountManager()->GET_parameters_progress_success_failure(server.url("/slow"), ns::Value(), nullptr,
                                                                 call.success(), call.failure());
  // The clock may move only once the request has reached the server; moved sooner, the 9.5 seconds
  // could pass before the request's own interval had begun.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // 9.5 seconds is short of the 10 set on the serialiser, so draining must bring no callback; one
  // more makes 10.5 and the request fails.
  ns::Clock::advance(9.5);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(call.outcome->done());
  ns::Clock::advance(1);
  Outcome& o = call.wait();
  ASSERT_EQ(o.failures, 1);
  // The loading system's own domain, not the serialiser's, because no response ever came to be
  // judged.
  EXPECT_EQ(o.error->domain(), ns::NSURLErrorDomain);
  EXPECT_EQ(o.error->code(), ns::NSURLErrorTimedOut);
}

// The policy believes only a chain to a trusted anchor that names the host;
// the switches a caller may set never turn that off.
TEST(HTTPSessionManager, SecurityPolicyChecksTheChainAndTheHostWhateverItsSwitchesSay) {
  // The test authority has to be an anchor before the first connection, or the Valid row would
  // have no chain to a trusted one.
  auto ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  ASSERT_TRUE(ca);
  sec::TrustStore::shared().importAnchor(*ca);

  // The last two rows repeat the self-signed and other-host certificates with one check switched
  // off each, and must fail just as before.
  struct Case {
    CertificateKind kind;
    bool allowInvalid;
    bool validatesDomain;
    bool passes;
  } cases[] = {
      {CertificateKind::Valid, false, true, true},
      {CertificateKind::SelfSigned, false, true, false},
      {CertificateKind::OtherHost, false, true, false},
      {CertificateKind::SelfSigned, true, true, false},
      {CertificateKind::OtherHost, true, false, false},
  };
  for (const auto& c : cases) {
    // The certificate is chosen when the server is built, so each row needs a server of its own.
    TestServer server({.https = true, .certificate = c.kind});
    server.answerJSON("/config", "", ns::Dictionary{{"ok", true}});
    auto manager = HTTPSessionManager::manager();
    auto policy = SecurityPolicy::defaultPolicy();
    policy->setAllowInvalidCertificates(c.allowInvalid);
    policy->setValidatesDomainName(c.validatesDomain);
    manager->setSecurityPolicy(policy);
    // The switch reads back as it was set even though it does not change the verdict.
    EXPECT_EQ(manager->securityPolicy()->allowInvalidCertificates(), c.allowInvalid);
    Call call;
    manager->GET_parameters_progress_success_failure(server.url("/config"), ns::Value(), nullptr, call.success(),
                                                     call.failure());
    Outcome& o = call.wait();
    // Adding " allow" tells apart the two rows that use the same kind of certificate.
    const std::string label = std::to_string(static_cast<int>(c.kind)) + (c.allowInvalid ? " allow" : "");
    EXPECT_EQ(o.successes, c.passes ? 1 : 0) << label;
    if (!c.passes) {
      ASSERT_TRUE(o.error) << label;
      EXPECT_EQ(o.error->code(), ns::NSURLErrorServerCertificateUntrusted) << label;
      EXPECT_EQ(server.requestCount(), 0u) << label;  // nothing was sent to it
    }
  }
}

TEST(HTTPSessionManager, ABadURLFailsOnceWithoutATask) {
  Call call;
  // The space makes the host invalid, so no task is created. The failure still comes through the
  // block, with a null task, and wait() works whether that happened during this call or comes
  // later.
  auto task = cloudAccountManager()->GET_parameters_progress_success_failure("http://bad host/", ns::Value(),
                                                                             nullptr, call.success(), call.failure());
  EXPECT_FALSE(task);
  Outcome& o = call.wait();
  EXPECT_EQ(o.failures, 1);
  EXPECT_EQ(o.successes, 0);
  EXPECT_TRUE(o.onMainThread);
  EXPECT_FALSE(o.task);
  EXPECT_EQ(o.error->code(), ns::NSURLErrorBadURL);
}

}  // namespace
}  // namespace kit
