// The cloud edition's sign-in page in a real browser: the function the screen
// calls, the sign-in it sends to the server the call names, and the one
// message it posts, only for a usable session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/resources/HeadlessPage.h"
#include "tests/resources/PageServer.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

using json = nlohmann::json;

void addSignInRoute(TestServer& server) {
  onCrossOrigin(server, "/auth1", "getnew", [](const ServerRequest& request, ServerResponse& response) {
    const auto& body = request.json.dictionary();
    const std::string account = body.get("account").stringValue();
    const std::string password = body.get("password").stringValue();
    if (account == "alice" && password == "right")
      response.json(ns::Value(ns::Dictionary{{"userid", ns::Value("u-alice")}, {"tokenid", ns::Value("t-alice")},
                                             {"expires", ns::Value(3600)}}));
    else if (account == "bob")  // an error code with status 200 is still a failure
      response.json(ns::Value(ns::Dictionary{{"errcode", ns::Value(401003)}, {"errmsg", ns::Value("locked")},
                                             {"userid", ns::Value("u-bob")}, {"tokenid", ns::Value("t-bob")}}));
    else if (account == "carol")
      response.json(ns::Value(ns::Dictionary{{"userid", ns::Value("u-carol")}}));
    else
      response.error(401, 401003, "wrong account or password");
  });
}

struct Attempt {
  const char* name;
  const char* account;
  const char* password;
  json posted;          // the "LoginSuccess" bodies
  const char* message;  // what the page says ("" for nothing)
};

TEST(CloudLoginPage, PostsTheSessionOnlyForAUsableAnswer) {
  TestServer server(TestServerOptions{.name = "cloud", .prefix = "/v1"});
  addSignInRoute(server);
  const int closedPort = closedLoopbackPort();

  const std::vector<Attempt> attempts = {
      {"nothing typed", "", "", json::array(), "Enter your account and password"},
      {"no password", "alice", "", json::array(), "Enter your account and password"},
      {"refused", "alice", "wrong", json::array(), "wrong account or password"},
      {"error code with status 200", "bob", "x", json::array(), "locked"},
      {"answer without a token", "carol", "x", json::array(), "Sign-in failed"},
      {"signed in", "alice", "right", json::array({{{"uuid", "u-alice"}, {"token", "t-alice"}}}), ""},
  };
  json table = json::array();
  for (const auto& a : attempts) table.push_back({{"name", a.name}, {"account", a.account}, {"password", a.password}});

  const std::string driver = "const attempts = " + table.dump() + ";\nconst host = " +
                             json("http://127.0.0.1:" + std::to_string(server.port())).dump() +
                             ";\nconst closedHost = " + json("http://127.0.0.1:" + std::to_string(closedPort)).dump() +
                             R"JS(;
    const report = { type: typeof window.PXCLoginWeb, attempts: [] };
    const device = { devicetype: 'iPhone', name: "Ann's \"phone\"", ostype: 1, udid: '0A1B2C3D-0000-4000-8000-00000000000E', version: '417' };
    async function attempt(account, password) {
      const from = harness.messages.length;
      harness.set('account', account);
      harness.set('password', password);
      harness.click('signIn');
      await harness.idle();
      return {
        posted: harness.messages.slice(from).map(m => m.body),
        names: harness.messages.slice(from).map(m => m.name),
        message: document.getElementById('message').textContent,
        passwordLeft: document.getElementById('password').value
      };
    }
    PXCLoginWeb({ locale: 'en-us', host: host }, device);
    for (const a of attempts) report.attempts.push(await attempt(a.account, a.password));
    PXCLoginWeb({ locale: 'en-us', host: closedHost }, device);
    report.unreachable = await attempt('alice', 'right');
    PXCLoginWeb({ locale: 'zh-tw', host: host }, device);
    report.title = document.getElementById('title').textContent;
    report.errors = harness.errors;
    report.location = location.href;
    return report;
  )JS";

  TempDir dir;
  const PageRun run =
      runPackagePage(packageFileText("PXD_PXCLogin/html/PXDPXCindexLogin.html"), {"LoginSuccess"}, driver, dir);
  const json& report = run.report;
  EXPECT_EQ(report["type"], "function");
  ASSERT_EQ(report["attempts"].size(), attempts.size());
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const json& seen = report["attempts"][i];
    EXPECT_EQ(seen["posted"], attempts[i].posted) << attempts[i].name;
    for (const auto& name : seen["names"]) EXPECT_EQ(name, "LoginSuccess") << attempts[i].name;
    EXPECT_EQ(seen["message"], attempts[i].message) << attempts[i].name;
  }
  EXPECT_EQ(report["attempts"].back()["passwordLeft"], "") << "the password does not stay in the form";
  EXPECT_EQ(report["unreachable"]["posted"], json::array());
  EXPECT_EQ(report["unreachable"]["message"], "Cannot connect to the server");
  EXPECT_EQ(report["title"], "登入");
  EXPECT_EQ(report["errors"], json::array());
  EXPECT_EQ(report["location"], "file://" + dir.file("page.html")) << "the page must not navigate";

  // Only attempts with both fields reach the server, with the device the screen named.
  std::vector<std::string> sent;
  for (const auto& r : server.requestsFor("/auth1", "getnew")) {
    if (r.httpMethod != "POST") continue;
    const auto& body = r.json.dictionary();
    const auto& device = body.get("deviceinfo").dictionary();
    sent.push_back(body.get("account").stringValue() + " " + body.get("password").stringValue());
    EXPECT_EQ(device.get("ostype").integerValue(), 1);
    EXPECT_TRUE(device.get("ostype").isInteger());
    EXPECT_EQ(device.get("devicetype").stringValue(), "iPhone");
    EXPECT_EQ(device.get("name").stringValue(), "Ann's \"phone\"");
    EXPECT_EQ(device.get("udid").stringValue(), "0A1B2C3D-0000-4000-8000-00000000000E");
    EXPECT_EQ(device.get("version").stringValue(), "417");
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"alice wrong", "bob x", "carol x", "alice right"}));
}

}  // namespace
}  // namespace corvane::test
