// The cloud edition's sign-in pages of both generations in a real browser:
// the function the screen calls, the sign-in it sends to the server the call
// names, and the one message it posts, only for a usable session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/File.h"
#include "tests/resources/HeadlessPage.h"
#include "tests/resources/PageServer.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/RouteRules.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

using json = nlohmann::json;

// The server takes the password only as the package's key seals it.
void addSignInRoute(TestServer& server) {
  onCrossOrigin(server, "/auth1", "getnew", [](const ServerRequest& request, ServerResponse& response) {
    const auto& body = request.json.dictionary();
    const std::string account = body.get("account").stringValue();
    const std::string sealed = body.get("password").stringValue();
    const std::string password =
        isBase64InLines(sealed, 64)
            ? TestCorvane::decryptPassword(sharedPasswordKeyPair().privateKeyPem(), sealed).value_or("<unreadable>")
            : "<not sealed>";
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

// The ids of a page's form: its account and password fields, its button,
// the line that tells the outcome, and its heading.
struct PageForm {
  const char* file;
  const char* account;
  const char* password;
  const char* button;
  const char* message;
  const char* title;
};

constexpr PageForm kNewPage{"PXD_PXCLogin/html/PXDPXCindexLogin.html", "account", "password", "signIn", "message",
                            "title"};
constexpr PageForm kOldPage{"Old_PXCLoginComponent/html/indexLogin.html", "userName", "userPassword", "submit",
                            "status", "heading"};

// Starts the page on the server, types and sends each attempt, then once
// against a closed port, and starts it once more in Traditional Chinese.
std::string driverScript(const PageForm& form, const std::vector<Attempt>& attempts, int port, int closedPort) {
  json table = json::array();
  for (const auto& a : attempts) table.push_back({{"name", a.name}, {"account", a.account}, {"password", a.password}});
  const json ids = {{"account", form.account}, {"password", form.password}, {"button", form.button},
                    {"message", form.message}, {"title", form.title}};
  return "const attempts = " + table.dump() + ";\nconst ids = " + ids.dump() + ";\nconst host = " +
         json("http://127.0.0.1:" + std::to_string(port)).dump() +
         ";\nconst closedHost = " + json("http://127.0.0.1:" + std::to_string(closedPort)).dump() +
         R"JS(;
    const report = { type: typeof window.PXCLoginWeb, attempts: [] };
    const device = { devicetype: 'iPhone', name: "Ann's \"phone\"", ostype: 1, udid: '0A1B2C3D-0000-4000-8000-00000000000E', version: '417' };
    async function attempt(account, password) {
      const from = harness.messages.length;
      harness.set(ids.account, account);
      harness.set(ids.password, password);
      harness.click(ids.button);
      await harness.idle();
      return {
        posted: harness.messages.slice(from).map(m => m.body),
        names: harness.messages.slice(from).map(m => m.name),
        message: document.getElementById(ids.message).textContent,
        passwordLeft: document.getElementById(ids.password).value
      };
    }
    PXCLoginWeb({ locale: 'en-us', host: host }, device);
    for (const a of attempts) report.attempts.push(await attempt(a.account, a.password));
    PXCLoginWeb({ locale: 'en-us', host: closedHost }, device);
    report.unreachable = await attempt('alice', 'right');
    PXCLoginWeb({ locale: 'zh-tw', host: host }, device);
    report.title = document.getElementById(ids.title).textContent;
    report.errors = harness.errors;
    report.location = location.href;
    return report;
  )JS";
}

// The package beside the page: the script that seals the password and,
// unless told otherwise, the key it seals with.
void writePackageBeside(const TempDir& dir, bool withKey) {
  if (withKey) {
    EXPECT_TRUE(ns::File::writeAtomically(dir.file("public_key.der"),
                                          ns::File::Bytes(sharedPasswordKeyPair().certificateDer())));
  }
  std::filesystem::create_directories(dir.file("PXCLoginShared"));
  EXPECT_TRUE(ns::File::writeAtomically(dir.file("PXCLoginShared/passwordKey.js"),
                                        std::string_view(packageFileText("PXCLoginShared/passwordKey.js"))));
}

// What a page says in English for each outcome, and its Traditional Chinese heading.
struct PageTexts {
  const char* missing;
  const char* failed;
  const char* unreachable;
  const char* title;
};

// Runs the form's page through the table of attempts against the local
// server; answers the bodies of the sign-ins that reached it.
std::vector<ns::Dictionary> expectSignIns(const PageForm& form, const PageTexts& texts) {
  TestServer server(TestServerOptions{.name = "cloud", .prefix = "/v1"});
  addSignInRoute(server);
  const RefusedPort closed;

  const std::vector<Attempt> attempts = {
      {"nothing typed", "", "", json::array(), texts.missing},
      {"no password", "alice", "", json::array(), texts.missing},
      {"refused", "alice", "wrong", json::array(), "wrong account or password"},
      {"error code with status 200", "bob", "x", json::array(), "locked"},
      {"answer without a token", "carol", "x", json::array(), texts.failed},
      {"signed in", "alice", "right", json::array({{{"uuid", "u-alice"}, {"token", "t-alice"}}}), ""},
  };
  const std::string driver = driverScript(form, attempts, server.port(), closed.port());

  TempDir dir;
  writePackageBeside(dir, true);
  const PageRun run = runPackagePage(packageFileText(form.file), {"LoginSuccess"}, driver, dir);
  const json& report = run.report;
  EXPECT_EQ(report["type"], "function");
  EXPECT_EQ(report["attempts"].size(), attempts.size());
  for (std::size_t i = 0; i < attempts.size() && i < report["attempts"].size(); ++i) {
    const json& seen = report["attempts"][i];
    EXPECT_EQ(seen["posted"], attempts[i].posted) << attempts[i].name;
    for (const auto& name : seen["names"]) EXPECT_EQ(name, "LoginSuccess") << attempts[i].name;
    EXPECT_EQ(seen["message"], attempts[i].message) << attempts[i].name;
  }
  if (!report["attempts"].empty()) {
    EXPECT_EQ(report["attempts"].back()["passwordLeft"], "") << "the password does not stay in the form";
  }
  EXPECT_EQ(report["unreachable"]["posted"], json::array());
  EXPECT_EQ(report["unreachable"]["message"], texts.unreachable);
  EXPECT_EQ(report["title"], texts.title);
  EXPECT_EQ(report["errors"], json::array());
  EXPECT_EQ(report["location"], "file://" + dir.file("page.html")) << "the page must not navigate";

  // Only attempts with both fields reach the server, with the device the screen named.
  std::vector<std::string> sent;
  std::vector<ns::Dictionary> bodies;
  for (const auto& r : server.requestsFor("/auth1", "getnew")) {
    if (r.httpMethod != "POST") continue;
    const auto& body = r.json.dictionary();
    const auto& device = body.get("deviceinfo").dictionary();
    sent.push_back(body.get("account").stringValue() + " " +
                   TestCorvane::decryptPassword(sharedPasswordKeyPair().privateKeyPem(), body.get("password").stringValue())
                       .value_or("<unreadable>"));
    EXPECT_TRUE(isBase64InLines(body.get("password").stringValue(), 64));
    EXPECT_EQ(r.header("X-Request-MAC"), "0A1B2C3D-0000-4000-8000-00000000000E");
    EXPECT_EQ(device.get("ostype").integerValue(), 1);
    EXPECT_TRUE(device.get("ostype").isInteger());
    EXPECT_EQ(device.get("devicetype").stringValue(), "iPhone");
    EXPECT_EQ(device.get("name").stringValue(), "Ann's \"phone\"");
    EXPECT_EQ(device.get("udid").stringValue(), "0A1B2C3D-0000-4000-8000-00000000000E");
    EXPECT_EQ(device.get("version").stringValue(), "417");
    bodies.push_back(body);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"alice wrong", "bob x", "carol x", "alice right"}));
  return bodies;
}

TEST(CloudLoginPage, PostsTheSessionOnlyForAUsableAnswer) {
  expectSignIns(kNewPage, {"Enter your account and password", "Sign-in failed", "Cannot connect to the server", "登入"});
}

// The old generation's page signs in as an old server takes it: with an
// empty image code.
TEST(CloudLoginPage, TheOldPagePostsTheSessionOnlyForAUsableAnswer) {
  const std::vector<ns::Dictionary> bodies = expectSignIns(
      kOldPage, {"The account and password cannot be empty", "Sign-in failed", "Cannot reach the server", "雲端硬碟登入"});
  for (const auto& body : bodies) {
    const ns::Value& code = body.get("vcodeinfo");
    ASSERT_TRUE(code.isDictionary());
    EXPECT_EQ(code["uuid"].stringValue(), "");
    EXPECT_EQ(code["vcode"].stringValue(), "");
    EXPECT_TRUE(code["ismodify"].isBool());
    EXPECT_FALSE(code["ismodify"].boolValue());
  }
}

// A package without its key lets no password leave, sealed or plain.
TEST(CloudLoginPage, WithoutThePackagesKeyNoPasswordLeaves) {
  for (const PageForm* form : {&kNewPage, &kOldPage}) {
    SCOPED_TRACE(form->file);
    TestServer server(TestServerOptions{.name = "cloud", .prefix = "/v1"});
    addSignInRoute(server);
    const RefusedPort closed;
    TempDir dir;
    writePackageBeside(dir, false);
    const std::vector<Attempt> attempts = {{"signed in", "alice", "right", json::array(), "Sign-in failed"}};
    const PageRun run = runPackagePage(packageFileText(form->file), {"LoginSuccess"},
                                       driverScript(*form, attempts, server.port(), closed.port()), dir);
    ASSERT_EQ(run.report["attempts"].size(), 1u);
    EXPECT_EQ(run.report["attempts"][0]["posted"], json::array());
    EXPECT_EQ(run.report["attempts"][0]["message"], "Sign-in failed");
    EXPECT_EQ(run.report["errors"], json::array());
    EXPECT_TRUE(server.requestsFor("/auth1", "getnew").empty());
  }
}

}  // namespace
}  // namespace corvane::test
