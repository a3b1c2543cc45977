// The submit: the two checks on the typed passwords, the configuration
// fetched again, the change on the server, the success alert and closing,
// and what a refusal does to the image code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "tests/PXDController/changepassword/ChangePasswordScreenFixture.h"
#include "tests/support/BareSpot.h"

namespace {

// Submits against the fixture's test server and checks three sides of the result: the requests
// received, the account's password on the server, and what the screen shows.
class SubmitTest : public changepasswordtest::ChangePasswordScreenTest {
 protected:
  // Gives a null value when no change has arrived, so an expectation on it fails normally instead
  // of calling back() on an empty list.
  ns::Value lastChangeBody() {
    auto received = korp().requestsFor("/auth1", "modifypassword");
    return received.empty() ? ns::Value() : received.back().json;
  }
  bool screenPresented() { return services_->window->rootViewController()->presentedViewController() != nullptr; }
};

// A submit fetches the configuration, sends the change and then shows an alert; only the alert's
// button closes the screen.
TEST_F(SubmitTest, AChangeTheServerAcceptsIsConfirmedAndTheScreenStaysUntilOK) {
  open();
  // Read before the submit, because the server's copy is different afterwards.
  const std::string oldPassword = passwordOf("alice");
  type("newPassword", "N3w-pass");
  type("confirmPassword", "N3w-pass");
  submitAndWaitForChange();

  // The configuration was asked again just before the change, and kept.
  auto received = korp().requests();
  // Stops the test here if requests are missing; with fewer than two, size() - 2 would wrap around
  // and index far outside the list.
  ASSERT_GE(received.size(), 3u);
  EXPECT_EQ(received[received.size() - 2].apiMethod(), "getconfig");
  EXPECT_EQ(received.back().apiMethod(), "modifypassword");
  // One request from the screen's appearance and one from the submit.
  EXPECT_EQ(requestsOf("getconfig"), 2u);
  ASSERT_TRUE(store().serverConfigDic());
  EXPECT_EQ(store().serverConfigDic()->get("strong_pwd_length").integerValue(), 8);

  // The server read both passwords and changed the account's.
  EXPECT_EQ(passwordOf("alice"), "N3w-pass");
  ns::Value body = lastChangeBody();
  EXPECT_EQ(body["account"].stringValue(), "alice");
  // The old password travels encrypted, so the body is decrypted before it is compared.
  EXPECT_EQ(passwordtest::decryptPassword(body["oldpwd"].stringValue()), oldPassword);
  // Without a shown code the key is still sent, holding an empty dictionary.
  EXPECT_EQ(body["vcodeinfo"], ns::Value(ns::Dictionary{}));

  EXPECT_TRUE(shows("密码修改成功！"));
  EXPECT_EQ(alertButtons(), std::vector<std::string>{"确定"});
  EXPECT_TRUE(screenPresented());
  // The store keeps what it held: no sign-out, no new sign-in.
  EXPECT_EQ(store().sPwd(), oldPassword);
  EXPECT_EQ(store().sAccount(), std::optional<std::string>("alice"));

  // The alert was up with the screen still presented behind it; picking its button is what
  // dismisses the screen.
  ui::ListAutomation::pickAlertButton("确定");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screenPresented());
}

// The confirmation is compared first and exactly, letter case included, and only then is the new
// password compared with the old one. In the third row new equals old, but "old-Pass2" differs
// from "old-Pass1", so the mismatch is the one message shown.
TEST_F(SubmitTest, TheTypedPasswordsAreCheckedBeforeAnythingIsSent) {
  struct Case {
    std::string name;
    std::string oldPassword, newPassword, confirmation;
    std::string message;
  };
  const std::string mismatch = "您输入的新密码与确认密码不符，请重新输入";
  const std::string same = "您输入的新密码不能与旧密码相同，请重新输入";
  const std::vector<Case> cases{
      {"confirmation differs in letter case", "old-Pass1", "N3w-pass", "N3w-Pass", mismatch},
      {"new equals old", "old-Pass1", "old-Pass1", "old-Pass1", same},
      {"both wrong: only the mismatch", "old-Pass1", "old-Pass1", "old-Pass2", mismatch},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One screen serves all the rows, so each row overwrites all three texts.
    field("oldPassword")->setText(c.oldPassword);
    field("newPassword")->setText(c.newPassword);
    field("confirmPassword")->setText(c.confirmation);
    ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));  // the button follows the filled fields
    ASSERT_TRUE(submitEnabled());
    tapSubmit();
    EXPECT_TRUE(shows(c.message));
    EXPECT_EQ(alertButtons(), std::vector<std::string>{"好"});
    // The other message must not be up as well: a submit stops at the first check that fails.
    EXPECT_FALSE(shows(c.message == mismatch ? same : mismatch));
    ui::ListAutomation::pickAlertButton("好");
    // The texts stay; nothing went to the server.
    EXPECT_EQ(field("confirmPassword")->text(), c.confirmation);
    // Still only the appearance's request: both checks come before the configuration is fetched
    // again.
    EXPECT_EQ(requestsOf("getconfig"), 1u);
    EXPECT_EQ(requestsOf("modifypassword"), 0u);
  }
}

// The handler is called directly, past the button that would swallow a tap. The empty confirmation
// differs from "N3w-pass", so the missing mismatch alert shows that the handler returned before
// its checks.
TEST_F(SubmitTest, ADisabledButtonSendsNothing) {
  open();
  type("newPassword", "N3w-pass");
  ASSERT_FALSE(submitEnabled());
  screen->submitClick(button("submit"));
  ns::RunLoop::main().drain();
  EXPECT_EQ(requestsOf("getconfig"), 1u);
  EXPECT_FALSE(shows("您输入的新密码与确认密码不符，请重新输入"));
}

// The person waits on the change: whatever keeps it from going is told.
TEST_F(SubmitTest, AConfigurationThatFailsAtSubmitSendsNoChangeAndIsTold) {
  struct Case {
    std::string name;
    std::function<void(corvane::test::ServerResponse&)> answer;
    // The notice told, if the check tells the failure in one.
    std::vector<std::string> notices;
  };
  // A notice is compared as its text and a second part joined by "|". Answers that carry no
  // readable JSON get this text, while an error status or an error code inside a 200 answer gets
  // the one about the connection.
  const std::vector<std::string> serversFailure{std::string(PXDData::kAnsweredFailureText) + "|哭脸"};
  const std::vector<Case> cases{
      {"server error", [](corvane::test::ServerResponse& out) { out.error(500, 500001, "internal error"); },
       {"无法连接服务器|哭脸"}},
      {"an error code in a 200 answer",
       [](corvane::test::ServerResponse& out) { out.json(ns::Value(ns::Dictionary{{"errcode", 500001}})); },
       {"无法连接服务器|哭脸"}},
      {"200 without a body", [](corvane::test::ServerResponse&) {}, serversFailure},
      {"200 with a page",
       [](corvane::test::ServerResponse& out) { out.text("<html>sign in</html>", "text/html", 200); },
       serversFailure},
      {"200 with an XML error",
       [](corvane::test::ServerResponse& out) {
         out.text("<Error><Code>InternalError</Code></Error>", "application/xml", 200);
       },
       serversFailure},
  };
  // All the rows submit from one screen without typing again, so a failed fetch must also leave
  // the button usable.
  open();
  const std::string oldPassword = passwordOf("alice");
  type("newPassword", "N3w-pass");
  type("confirmPassword", "N3w-pass");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler stays registered after this round, so it holds its own copy of the answer
    // instead of a reference into the table.
    auto answer = c.answer;
    korp().on("/auth1", "getconfig", [answer](const corvane::test::ServerRequest&,
                                              corvane::test::ServerResponse& out) { answer(out); });
    const std::size_t before = requestsOf("getconfig");
    tapSubmit();
    // Two waits are needed. Right after the tap the request may not have started, and the second
    // wait alone could then pass at once. After the server has counted it, the second waits until
    // the request layer has let go of it, and the drain runs what was queued for the screen.
    ns::RunLoop::main().runUntil([&] { return requestsOf("getconfig") > before; });
    ns::RunLoop::main().runUntil([] {
      for (const auto& r : PXDRequestManager::sharedManager()->requests())
        if (r->className() == "PXDGetServerConfigRequest") return false;
      return true;
    });
    ns::RunLoop::main().drain();
    EXPECT_EQ(requestsOf("modifypassword"), 0u);
    // Comparing the whole list also catches a failure told twice.
    EXPECT_EQ(shown().notices, c.notices);
    // Without this the next row would still see this row's notice.
    clearShown();
  }
  EXPECT_EQ(passwordOf("alice"), oldPassword);
}

// The id that came with the picture goes along with the typed text, so the server can tell which
// code is meant. It is "vcode-1" because opening the screen fetched the first one.
TEST_F(SubmitTest, TheShownCodeGoesWithTheChange) {
  open(codeConfig(true, 0));
  type("newPassword", "N3w-pass");
  type("confirmPassword", "N3w-pass");
  type("vcode", "k7Qz");
  submitAndWaitForChange();
  EXPECT_EQ(lastChangeBody()["vcodeinfo"], ns::Value(ns::Dictionary{{"uuid", "vcode-1"}, {"vcode", "k7Qz"}}));
  EXPECT_EQ(passwordOf("alice"), "N3w-pass") << ui::Automation::screenTree();
}

// A code that already shows is replaced after each refusal in the table. A hidden one appears only
// when the detail asks for it and the refusal is about the password or the code: 401026 with the
// same detail leaves it hidden. Wherever a code shows afterwards it is a new one, so shownAfter
// and newCode agree in each row.
TEST_F(SubmitTest, ARefusalShowsItsMessageAndDecidesAboutTheCode) {
  struct Case {
    std::string name;
    long errcode;
    bool asksForCode;  // "detail" {"isShowStatus": true}
    bool shownBefore;
    bool shownAfter;
    bool newCode;
    std::string message;  // what the change request's check says
  };
  const std::string kWrongPassword = "账号或密码不正确";
  const std::string kNoRight = "您没有权限修改密码，请联系管理员";
  const std::vector<Case> cases{
      {"wrong password asking for the code", 401003, true, false, true, true, kWrongPassword},
      {"wrong password", 401003, false, false, false, false, kWrongPassword},
      {"wrong password while the code shows", 401003, false, true, true, true, kWrongPassword},
      {"code required, asking for it", 401037, true, false, true, true, "请输入验证码"},
      {"expired code while it shows", 401038, false, true, true, true, "验证码已过期，请重新输入"},
      {"wrong code while it shows", 401039, false, true, true, true, "验证码不正确，请重新输入"},
      {"wrong code without the code shown", 401039, false, false, false, false, "验证码不正确，请重新输入"},
      {"another refusal asking for the code", 401026, true, false, false, false, kNoRight},
      {"another refusal while the code shows", 401026, false, true, true, true, kNoRight},
  };
  // A refusal answered 200 is the same refusal, never the change done.
  for (const int status : {401, 200}) {
    // Nine rows under two statuses make eighteen runs, each with a new screen. The error code in
    // the body has to decide, since the status alone would make the 200 runs look like success.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + " under " + std::to_string(status));
      // A row that does not ask for the code sends a null detail, not a false flag.
      ns::Value detail = c.asksForCode ? ns::Value(ns::Dictionary{{"isShowStatus", true}}) : ns::Value();
      const long code = c.errcode;
      korp().on("/auth1", "modifypassword", [status, code, detail](const corvane::test::ServerRequest&,
                                                                   corvane::test::ServerResponse& out) {
        out.error(status, code, "refused " + std::to_string(code), detail);
      });
      open(codeConfig(c.shownBefore, 0));
      type("newPassword", "N3w-pass");
      type("confirmPassword", "N3w-pass");
      // While the code shows, its field counts as one to fill, and the button would stay disabled
      // without this text.
      if (c.shownBefore) type("vcode", "k7Qz");
      // The id and the request count are taken before the submit; afterwards they tell a replaced
      // code from an untouched one.
      const std::string uuidBefore = screen->uuid();
      const std::size_t codeRequests = requestsOf("getvcode");
      submitAndWaitForChange();
      // The change request's own message.
      EXPECT_EQ(shown().message, c.message) << ui::Automation::screenTree();

      if (c.newCode) {
        // The new code comes with a request of its own after the refusal, so the wait is for its
        // id and for the field to be visible, not just for the change to be answered.
        ns::RunLoop::main().runUntil([&] { return screen->uuid() != uuidBefore && !field("vcode")->isHidden(); });
        ns::RunLoop::main().drain();
        EXPECT_EQ(requestsOf("getvcode"), codeRequests + 1);
        EXPECT_TRUE(field("vcode")->text().empty());
        // The emptied code field disables the button until the new code is typed.
        EXPECT_FALSE(submitEnabled());
      } else {
        // No request may be under way either; the count alone could be read too early.
        EXPECT_FALSE(codeRequestLive());
        EXPECT_EQ(requestsOf("getvcode"), codeRequests);
        EXPECT_EQ(screen->uuid(), uuidBefore);
      }
      EXPECT_EQ(screen->isShowVcode(), c.shownAfter);
      EXPECT_EQ(field("vcode")->isHidden(), !c.shownAfter);
      // The typed passwords stay.
      EXPECT_EQ(field("newPassword")->text(), "N3w-pass");
      EXPECT_EQ(field("confirmPassword")->text(), "N3w-pass");
      // The server still holds another password, so the refusal changed nothing there.
      EXPECT_NE(passwordOf("alice"), "N3w-pass");
      EXPECT_FALSE(shows("密码修改成功！"));

      // The message and the screen are removed so that the next run's expectations see only its
      // own.
      clearShown();
      services_->window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
      ui::Automation::finishAnimations();
    }
  }
}

}  // namespace

namespace {

// Starts each test with a filled form and a visible code, so an unwanted reaction leaves a trace:
// a second code request, a new id or an emptied code field.
class SubmitWithoutAnswerTest : public changepasswordtest::ChangePasswordScreenTest {
 protected:
  void SetUp() override {
    // The base sets up what open and type rely on, so it has to run first.
    ChangePasswordScreenTest::SetUp();
    open(codeConfig(true, 0));
    type("newPassword", "N3w-pass");
    type("confirmPassword", "N3w-pass");
    type("vcode", "k7Qz");
  }
  // Nothing more than the change request's own check: the screen keeps its
  // code, shows no alert and stays.
  void expectNothingMoreThanTheMapping() {
    // Proving that nothing happens needs late work to have had its chance, so queued work and
    // animations finish before the checks.
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    EXPECT_FALSE(codeRequestLive());
    // The one request belongs to the opening of the screen.
    EXPECT_EQ(requestsOf("getvcode"), 1u);
    EXPECT_EQ(screen->uuid(), "vcode-1");
    EXPECT_EQ(field("vcode")->text(), "k7Qz");
    EXPECT_TRUE(services_->window->rootViewController()->presentedViewController());
  }
};

// A 200 without a body is no answer of a change: never told as done, and
// nothing else shown; the screen stays. A body under another status than 200
// is no change either: the check has it.
TEST_F(SubmitWithoutAnswerTest, AChangeAnswered200WithoutABodyShowsNothingAndTheScreenStays) {
  // An empty body stands for an answer without one. The 200 row expects no notice at all, while
  // the 201 row expects the connection notice although its body is valid JSON.
  const struct {
    const char* name;
    long status;
    std::string body;
    std::vector<std::string> notices;
  } cases[] = {
      {"200 without a body", 200, "", {}},
      {"a body under 201", 201, "{}", {"无法连接服务器|哭脸"}},
  };
  // Both rows share one screen and one request log, so the expected number of changes grows with
  // each row.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearShown();
    const long status = c.status;
    const std::string body = c.body;
    korp().on("/auth1", "modifypassword",
              [status, body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                if (body.empty())
                  out.status = status;
                else
                  out.jsonText(body, status);
              });
    // Taken before the tap as the resting level; the wait below ends when the count is back to it,
    // whatever other activity was already counted.
    const std::size_t idle = ns::ActivityToken::liveCount();
    tapSubmit();
    ++sent;
    ns::RunLoop::main().runUntil([this, sent] { return requestsOf("modifypassword") == sent; });
    // No transfer is left in flight once the answer is back.
    ns::RunLoop::main().runUntil([idle] { return ns::ActivityToken::liveCount() <= idle; });
    expectNothingMoreThanTheMapping();
    EXPECT_EQ(shown().notices, c.notices);
    EXPECT_FALSE(shows("密码修改成功！"));
  }
}

TEST_F(SubmitWithoutAnswerTest, WhileTheServerIsUnreachableOnlyTheMappingRuns) {
  // Set after SetUp has opened the screen, so the first configuration and code were fetched with
  // the network marked available, and only the submit meets the changed flag.
  store().setSIsAvailableNetwork(false);
  tapSubmit();
  // The configuration still goes on its own session; the change is answered
  // at once by the request layer, which probes the server.
  ns::RunLoop::main().runUntil([this] { return requestsOf("getconfig") == 2; });
  ns::RunLoop::main().runUntil([this] { return !korp().requestsFor("/ping", "").empty(); });
  // The probe has reached the server but the change has not: the request layer answered it without
  // sending it.
  EXPECT_EQ(requestsOf("modifypassword"), 0u);
  expectNothingMoreThanTheMapping();
}

}  // namespace
