// The self-service password page in a real browser: the function the screen
// calls, the codes the page reports for what the user typed and for what the
// access-control service answered, the way back to sign-in, and what it sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/resources/HeadlessPage.h"
#include "tests/resources/PageServer.h"
#include "tests/support/RefusedPort.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

using json = nlohmann::json;

// The access-control service's side of a password reset, by account and code.
void addResetRoutes(TestServer& server) {
  // The account typed picks the answer, so a scenario chooses its outcome through its input alone.
  // Accounts are matched exactly: "138 0000 0001" gets its code only if the page takes the spaces
  // out, since an account not listed here falls through to 400.
  onCrossOrigin(server, "/auth1", "sendresetvcode", [](const ServerRequest& request, ServerResponse& response) {
    const std::string account = request.json.dictionary().get("account").stringValue();
    if (account == "13800000001" || account == "mail@corvane.test")
      response.json(ns::Value(ns::Dictionary{{"sent", ns::Value(true)}, {"sendinterval", ns::Value(60)}}));
    else if (account == "13800000002")
      response.json(ns::Value(ns::Dictionary{{"sent", ns::Value(false)}, {"reason", ns::Value("smsdisabled")}}));
    else if (account == "off@corvane.test")
      response.json(ns::Value(ns::Dictionary{{"sent", ns::Value(false)}, {"reason", ns::Value("emaildisabled")}}));
    else if (account == "13800000003" || account == "far@corvane.test")
      response.json(ns::Value(ns::Dictionary{{"sent", ns::Value(false)}, {"reason", ns::Value("nonlocal")}}));
    else if (account == "13800000004" || account == "no@corvane.test")
      response.json(ns::Value(ns::Dictionary{{"sent", ns::Value(false)}, {"reason", ns::Value("forbidden")}}));
    else if (account == "13800000005")
      response.json(ns::Value(ns::Dictionary{{"sent", ns::Value(false)}, {"reason", ns::Value("resetdisabled")}}));
    else if (account == "13800000006")
      response.error(401, 401055, "not bound");
    else if (account == "13800000007")
      response.text("", "text/plain", 502);
    else if (account == "13800000008")  // an error code with status 200 is still an error
      response.json(ns::Value(ns::Dictionary{{"errcode", ns::Value(404029)}, {"errmsg", ns::Value("no sms")}}));
    else
      response.error(400, 400002, "unexpected account");
  });
  // Picks the answer by the code alone and looks at neither the account nor the password. What the
  // page sent in those fields is compared at the end of the test, from the requests the server
  // kept.
  onCrossOrigin(server, "/auth1", "resetpwdbyvcode", [](const ServerRequest& request, ServerResponse& response) {
    const std::string code = request.json.dictionary().get("vcode").stringValue();
    if (code == "111111")
      response.json(ns::Value(ns::Dictionary{{"reset", ns::Value(true)}}));
    else if (code == "222222")
      response.error(401, 401015, "weak", ns::Value(ns::Dictionary{{"strong_pwd_length", ns::Value(8)}}));
    else if (code == "333333")
      response.json(ns::Value(ns::Dictionary{{"reset", ns::Value(false)}, {"reason", ns::Value("resetdisabled")}}));
    else
      response.error(401, 401061, "wrong code");
  });
}

// Each scenario: the steps the user takes after the screen's call, and the
// "Redirect" bodies the page must post for them.
struct Scenario {
  const char* name;
  // Each step is ["set", id, value] or ["click", id]; the driver passes them to the harness in
  // this order.
  json steps;
  // Compared as a whole list, so an extra or repeated post fails too. A scenario that expects none
  // needs json::array(), because a default json is null and not equal to an empty list.
  json expected;
  bool onResetStep = false;  // the code-and-password step shows at the end
  int port = 0;              // 0: the test server's
};

// The body the page posts for an error or a result. The length is 0 except for a weak password,
// where it repeats the service's strong_pwd_length.
json code(int errorcode, int length = 0) { return {{"errorcode", errorcode}, {"strongPasswordLength", length}}; }
// The arrays are spelled out because the json library turns a braced list made up of pairs that
// start with a string into an object, which is what code() above relies on.
json send(const std::string& account) { return json::array({json::array({"set", "account", account}), json::array({"click", "sendCode"})}); }
// The code-and-password step is reached only through an accepted send, so these steps begin with
// the account that gets one. Each scenario built here therefore adds one more send for 13800000001
// to the list checked at the end.
json sendThenReset(const std::string& vcode, const std::string& a, const std::string& b) {
  json steps = send("13800000001");
  for (json step : json::array({json::array({"set", "vcode", vcode}), json::array({"set", "newPassword", a}),
                                json::array({"set", "confirmPassword", b}), json::array({"click", "resetPassword"})}))
    steps.push_back(step);
  return steps;
}

// All scenarios share one page and one server. Each begins with a new ForgetPassword call, which
// must bring the page back to its first step whatever the scenario before left showing.
TEST(SelfServicePage, ReportsTheCodesTheScreenTurnsIntoMessages) {
  TestServer server(TestServerOptions{.name = "korp", .prefix = "/v1"});
  addResetRoutes(server);

  const RefusedPort refused;
  const std::vector<Scenario> scenarios = {
      {"not an address", send("hello"), json::array({code(4)})},
      {"short phone number", send("12345"), json::array({code(5)})},
      {"mail with a space", send("a b@corvane.test"), json::array({code(6)})},
      {"mail without a name", send("@corvane.test"), json::array({code(6)})},
      {"code sent", send("138 0000 0001"), json::array(), true},
      {"sms off", send("13800000002"), json::array({code(7)})},
      {"mail off", send("off@corvane.test"), json::array({code(8)})},
      {"phone user not local", send("13800000003"), json::array({code(9)})},
      {"mail user not local", send("far@corvane.test"), json::array({code(10)})},
      {"phone user may not", send("13800000004"), json::array({code(11)})},
      {"mail user may not", send("no@corvane.test"), json::array({code(12)})},
      {"sending switched off", send("13800000005"), json::array({code(19)})},
      {"server error passed on", send("13800000006"), json::array({code(401055)})},
      {"error without a code", send("13800000007"), json::array({code(0)})},
      {"error code with status 200", send("13800000008"), json::array({code(404029)})},
      {"server unreachable", send("13800000001"), json::array({code(0)}), false, refused.port()},
      {"passwords differ", sendThenReset("111111", "Abc12345", "Abc12346"), json::array({code(17)}), true},
      {"weak password", sendThenReset("222222", "abc", "abc"), json::array({code(401015, 8)}), true},
      {"reset switched off", sendThenReset("333333", "Abc12345", "Abc12345"), json::array({code(18)}), true},
      {"wrong code", sendThenReset("444444", "Abc12345", "Abc12345"), json::array({code(401061)}), true},
      {"reset done", sendThenReset("111111", "Abc12345", "Abc12345"), json::array({code(13)})},
      {"back to sign-in", json::array({json::array({"click", "backToLogin"})}), json::array({"返回登录"})},
  };
  // The expected bodies stay on this side; the page gets just the steps and a port, with 0
  // replaced by the test server's.
  json table = json::array();
  for (const auto& s : scenarios) table.push_back({{"name", s.name}, {"steps", s.steps}, {"port", s.port ? s.port : server.port()}});

  // The message count is taken after ForgetPassword returns, so the slice holds what the steps
  // caused. Waiting for idle after each click lets the service's answer arrive before the next
  // step; otherwise the code and passwords would be filled in while the send was still under way.
  const std::string driver = "const scenarios = " + table.dump() + R"JS(;
    const report = { type: typeof window.ForgetPassword, scenarios: [] };
    for (const s of scenarios) {
      ForgetPassword({ locale: 'en-us', host: 'http://127.0.0.1', KORPPort: s.port, VLSPPort: 9124, theme: '#E60012' });
      const from = harness.messages.length;
      for (const step of s.steps) {
        if (step[0] === 'set') harness.set(step[1], step[2]);
        else if (step[0] === 'click') { harness.click(step[1]); await harness.idle(); }
      }
      await harness.idle();
      report.scenarios.push({
        name: s.name,
        bodies: harness.messages.slice(from).map(m => m.body),
        names: harness.messages.slice(from).map(m => m.name),
        onResetStep: !document.getElementById('stepReset').classList.contains('hidden')
      });
    }
    // A later call starts over in the language and colour it names; the
    // package's colour form is components.
    const colour = () => getComputedStyle(document.getElementById('sendCode')).backgroundColor;
    report.colours = [];
    for (const theme of ['#221-51-51-1', '#300-0-0-1', '#', 'red;x', '#00A0E9']) {
      ForgetPassword({ locale: 'zh-tw', host: 'http://127.0.0.1', KORPPort: 1, VLSPPort: 2, theme: theme });
      report.colours.push(colour());
    }
    report.title = document.getElementById('title').textContent;
    report.onResetStep = !document.getElementById('stepReset').classList.contains('hidden');
    report.errors = harness.errors;
    report.location = location.href;
    return report;
  )JS";

  // Kept to the end of the test, since the location check asks it for the page's path.
  TempDir dir;
  const PageRun run = runPackagePage(packageFileText("PXDWebComponents/html/PXDSelfServiceModPwd.html"),
                                     {"Redirect"}, driver, dir);
  const json& report = run.report;
  EXPECT_EQ(report["type"], "function");
  // The loop below indexes the report by scenario, so a shorter list must stop the test here.
  ASSERT_EQ(report["scenarios"].size(), scenarios.size());
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    const json& seen = report["scenarios"][i];
    EXPECT_EQ(seen["bodies"], scenarios[i].expected) << scenarios[i].name;
    for (const auto& name : seen["names"]) EXPECT_EQ(name, "Redirect") << scenarios[i].name;
    // Failed resets stay on the code-and-password step so the user can try again; a finished reset
    // leaves it, and a refused send never gets there.
    EXPECT_EQ(seen["onResetStep"], scenarios[i].onResetStep) << scenarios[i].name;
  }
  // The earlier calls were in en-us, so this title shows that the last call's zh-tw took effect.
  EXPECT_EQ(report["title"], "忘記密碼");
  // A theme the page cannot read keeps the colour it had.
  EXPECT_EQ(report["colours"], json::array({"rgb(221, 51, 51)", "rgb(221, 51, 51)", "rgb(221, 51, 51)",
                                            "rgb(221, 51, 51)", "rgb(0, 160, 233)"}));
  EXPECT_EQ(report["onResetStep"], false);
  EXPECT_EQ(report["errors"], json::array());
  EXPECT_EQ(report["location"], "file://" + dir.file("page.html")) << "the page must not navigate";

  // What reached the service: no request for input the page refused itself.
  const auto sends = server.requestsFor("/auth1", "sendresetvcode");
  // Accounts and types in the order they arrived; preflights are left out, as they reach the same
  // route as OPTIONS.
  std::vector<std::string> posted;
  for (const auto& r : sends)
    if (r.httpMethod == "POST") posted.push_back(r.json.dictionary().get("account").stringValue() + " " +
                                                 r.json.dictionary().get("type").stringValue());
  // The first eleven are the accepted send and the ten sends the service turned down, the last
  // five come from the scenarios that go on to a reset. The first entry was typed with spaces and
  // arrives without them. The "server unreachable" send is missing because it went to the other
  // port. The type follows the kind of address: "email" for mail, "telephone" for a number.
  EXPECT_EQ(posted, (std::vector<std::string>{
                        "13800000001 telephone", "13800000002 telephone", "off@corvane.test email",
                        "13800000003 telephone", "far@corvane.test email", "13800000004 telephone",
                        "no@corvane.test email", "13800000005 telephone", "13800000006 telephone",
                        "13800000007 telephone", "13800000008 telephone", "13800000001 telephone",
                        "13800000001 telephone", "13800000001 telephone", "13800000001 telephone",
                        "13800000001 telephone"}));
  // The account and type are read from the reset request itself, so the page must carry them over
  // from the first step; the user types just the code and the passwords in the second.
  std::vector<std::string> resets;
  for (const auto& r : server.requestsFor("/auth1", "resetpwdbyvcode"))
    if (r.httpMethod == "POST") {
      const auto& body = r.json.dictionary();
      resets.push_back(body.get("account").stringValue() + " " + body.get("type").stringValue() + " " +
                       body.get("vcode").stringValue() + " " + body.get("newpwd").stringValue());
    }
  // Five scenarios fill in the reset step but four requests arrive: with "Abc12345" against
  // "Abc12346" the page reports 17 itself and sends nothing. The weak password "abc" is sent,
  // because judging its strength is left to the service.
  EXPECT_EQ(resets, (std::vector<std::string>{"13800000001 telephone 222222 abc",
                                              "13800000001 telephone 333333 Abc12345",
                                              "13800000001 telephone 444444 Abc12345",
                                              "13800000001 telephone 111111 Abc12345"}));
}

}  // namespace
}  // namespace corvane::test
