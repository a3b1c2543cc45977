// Registration and password recovery against the local cloud account
// service: the code button's rule, the code request (whose "rsacode" the
// service reads back), the countdown on the virtual clock, the form's checks,
// its busy guard, the answers and what a registration leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/store/SessionKeychain.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/cloudaccount/FindPWDViewController.h"
#include "oldgen/screens/cloudaccount/RegisterViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/oldgen/cloudaccount/CloudAccountFormFixture.h"

namespace {

using Tag = std::int64_t;

// Each form with what tells it apart.
struct FormKind {
  // Not just a label for traces: CodeAnswersThatStartNoCountdown compares it with "registration"
  // to choose the toast expected for a status 500, so renaming it here changes that expectation.
  const char* name;
  // Takes the fixture as an argument, so the lambdas capture nothing. Each call opens a new form,
  // and the tests pair it with close().
  std::function<std::shared_ptr<CloudAccountForm>(CloudAccountFormFixture&)> open;
  const char* codePath;
  const char* formPath;
  // The errorMessage meaning that no code went out. The two forms refuse opposite accounts:
  // registration one that exists already, recovery one that does not.
  const char* notSentAnswer;
  // A key for loc(), not the text shown; the tests compare the toast with its localized form.
  const char* notSentToast;
};

// Runs each check on both forms through kinds(), so a rule they share is written once and a
// difference between them has to appear as a field of FormKind. The helpers serve loops that open
// one form after another in the same window.
class CloudAccountFormTest : public CloudAccountFormFixture {
 protected:
  std::vector<FormKind> kinds() {
    return {
        {"registration", [](CloudAccountFormFixture& f) { return f.open<RegisterViewController>(); },
         "/user/sendsmsv2", "/user/registed", "is registered", "the user is registered"},
        {"recovery", [](CloudAccountFormFixture& f) { return f.open<FindPWDViewController>(); },
         "/user/findpasswordsms", "/api/user/findpassword", "Not registered", "该用户没有注册"},
    };
  }
  // Leaves the window ready for the next form of a loop. The dismissal is not animated, leftover
  // animations are finished, and the virtual clock is then moved so that no toast of this form is
  // still up when the next one opens. The drain comes last so that work made due by the clock runs
  // here and not in the next case.
  void close() {
    ui::Automation::dismissKeyboard();
    window_->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    ns::Clock::advance(4);  // the toasts fade out
    ns::RunLoop::main().drain();
  }
  // Enters the three texts in the order account, code, password. It may be called repeatedly on
  // one form, as the form checks do, since nothing of the previous case stays in a field.
  static void fill(const std::shared_ptr<CloudAccountForm>& form, const std::string& account, const std::string& code,
                   const std::string& password) {
    // The list's type is deduced, so the three pairs must have one type: the accessors have to
    // return the same pointer type and the texts must all be std::string.
    for (auto [field, text] : {std::pair{form->accountTextField(), account}, std::pair{form->yanzhengmaTextField(), code},
                               std::pair{form->pwdTextField(), password}}) {
      // Emptied directly and not by typing. An empty text ends here, so a field meant to be empty
      // never goes through type().
      field->setText("");
      if (!text.empty()) type(field, text);
    }
  }
  static bool red(const std::shared_ptr<ui::Button>& button) {
    return button->backgroundColor() == ui::Color::redColor();
  }
};

TEST_F(CloudAccountFormTest, TheCodeButtonFollowsTheAccount) {
  struct Case {
    std::string account;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"13800138000", true}, {"12800138000", false}, {"1380013800", false}, {"   ", false},
      {"", false},           {"a.b@example.com", true}, {"a@example.info", false}, {"a@", false},
  };
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    auto form = kind.open(*this);
    // Before any edit the button must already be off, as the account is still empty.
    EXPECT_FALSE(form->codeButton()->isEnabled());
    for (const Case& c : cases) {
      SCOPED_TRACE("\"" + c.account + "\"");
      // From a valid account, so that a refusal shows as a change.
      for (const std::string& text : {std::string("13800138000"), c.account}) {
        form->accountTextField()->setText(text);
        // The test reports the edit itself, after the text is in place, because the handler judges
        // the field's current text.
        form->textFieldDidChange(form->accountTextField());
      }
      EXPECT_EQ(form->codeButton()->isEnabled(), c.enabled);
      // The colour has to change together with the enabled state, in both directions.
      EXPECT_EQ(red(form->codeButton()), c.enabled);
    }
    close();
  }
}

// Sixty-one ticks pass between the answer and the button's return: the title starts at 60, 59
// ticks bring it to 1, the next shows 0 with the button still off, and one more ends the
// countdown.
TEST_F(CloudAccountFormTest, AnAnsweredCodeRequestCountsDownSixtyOneSeconds) {
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    auto form = kind.open(*this);
    type(form->accountTextField(), "13800138000");
    tapAndWait(form->codeButton(), kind.codePath);
    // Must stop the test on failure, since the next line takes element 0 of the same requests.
    ASSERT_EQ(sent(kind.codePath), 1u);
    EXPECT_EQ(requests(kind.codePath)[0].formValue("mobile"), "13800138000");
    EXPECT_EQ(lastToast(), loc("获取验证码成功"));
    EXPECT_FALSE(form->codeButton()->isEnabled());
    // The title is read for the Disabled state, the one that shows while the button is off.
    EXPECT_EQ(form->codeButton()->titleForState(ui::ControlState::Disabled), countdownTitle(60));
    tick(59);
    EXPECT_EQ(form->codeButton()->titleForState(ui::ControlState::Disabled), countdownTitle(1));
    // A valid account typed meanwhile does not end the countdown.
    form->accountTextField()->setText("13900139000");
    // The account rule alone would enable the button here, as the first test shows for a valid
    // number; a running countdown takes precedence over it.
    form->textFieldDidChange(form->accountTextField());
    EXPECT_FALSE(form->codeButton()->isEnabled());
    tick();
    EXPECT_EQ(form->codeButton()->titleForState(ui::ControlState::Disabled), countdownTitle(0));
    EXPECT_FALSE(form->codeButton()->isEnabled());
    // The flag outlives the visible count: at 0 the form still counts as having sent a code, and
    // the flag falls only with the tick that gives the button back.
    EXPECT_TRUE(form->isSendCode());
    tick();
    EXPECT_EQ(form->codeButton()->titleForState(ui::ControlState::Normal), loc("获取验证码"));
    // The Disabled title has to be restored as well. Otherwise a button switched off later by an
    // invalid account would show the last count.
    EXPECT_EQ(form->codeButton()->titleForState(ui::ControlState::Disabled), loc("获取验证码"));
    EXPECT_TRUE(form->codeButton()->isEnabled());
    EXPECT_FALSE(form->isSendCode());
    // Further ticks after the end must not send another code request.
    tick(3);
    EXPECT_EQ(sent(kind.codePath), 1u);
    close();
  }
  // The registration's code request carried the account encrypted; the
  // service read it back (its row refuses any other code).
  EXPECT_FALSE(requests("/user/sendsmsv2")[0].formValue("rsacode").empty());
  EXPECT_TRUE(service_.server().takeViolations().empty());
}

// Puts the answers that keep the button ready beside one that does not: an errorMessage other than
// the form's own refusal, here "busy", still counts as a code sent and starts the countdown.
TEST_F(CloudAccountFormTest, CodeAnswersThatStartNoCountdown) {
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    struct Case {
      std::string name;
      ns::Value answer;
      int status;
      bool countdown;
      std::string toastKey;
    };
    // Built anew for each form, because the refusal text, its toast and the key for status 500 all
    // depend on the form.
    const std::vector<Case> cases = {
        {"not sent", ns::Dictionary{{"errorMessage", kind.notSentAnswer}}, 200, false, kind.notSentToast},
        {"another error message", ns::Dictionary{{"errorMessage", "busy"}}, 200, true, "获取验证码成功"},
        {"status 500", ns::Dictionary{}, 500, false,
         // Recovery has no key of its own for 500: the answer's code, of which it has none.
         std::string(kind.name) == "registration" ? "500" : "100001"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto form = kind.open(*this);
      // Set before the tap, so that the request about to be sent meets this answer.
      answer(kind.codePath, c.answer, c.status);
      type(form->accountTextField(), "someone@example.com");
      tapAndWait(form->codeButton(), kind.codePath);
      EXPECT_EQ(lastToast(), loc(c.toastKey));
      EXPECT_EQ(form->isSendCode(), c.countdown);
      // The account typed is valid, so without a countdown the button is on again and the person
      // can retry at once.
      EXPECT_EQ(form->codeButton()->isEnabled(), !c.countdown);
      // Read straight after the answer with no tick in between, hence the full 60; a countdown
      // that never started leaves 0.
      EXPECT_EQ(form->seconds(), c.countdown ? 60 : 0);
      close();
    }
    // The last case left this path answering with status 500; the empty answer replaces it.
    answer(kind.codePath, ns::Dictionary{});
  }
}

TEST_F(CloudAccountFormTest, TheFormChecksSendNothingAndLeaveTheButtonReady) {
  struct Case {
    std::string name, account, code, password, toastKey;
  };
  // Each row spoils one field and keeps the others acceptable, so the toast can only come from
  // that field. Six spaces would satisfy the minimum length of 6 but are told as empty input;
  // "abcde" is one character short; "abcd efg" is long enough and fails for its space; "123456"
  // passes length and characters and is refused as too simple.
  const std::vector<Case> cases = {
      {"no account", "", "1234", "secret12", "输入内容不能为空"},
      {"a blank account", "  ", "1234", "secret12", "输入内容不能为空"},
      {"no code", "13800138000", "", "secret12", "输入内容不能为空"},
      {"a blank password", "13800138000", "1234", "      ", "输入内容不能为空"},
      {"5 characters", "13800138000", "1234", "abcde", "密码不符合要求（6-16位，允许数字、字母及特殊字符）"},
      {"8 with a space", "13800138000", "1234", "abcd efg", "密码不符合要求（6-16位，允许数字、字母及特殊字符）"},
      {"too simple", "13800138000", "1234", "123456", "新密码过于简单,请重新填写"},
  };
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    auto form = kind.open(*this);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      fill(form, c.account, c.code, c.password);
      // Called without a sender, so the checks must not depend on which button was touched.
      form->sendFormAction(nullptr);
      ns::RunLoop::main().drain();
      EXPECT_EQ(lastToast(), loc(c.toastKey));
      EXPECT_TRUE(form->formButton()->isUserInteractionEnabled());
      // Full opacity and touchability together show that a refused form never stays in its busy
      // look.
      EXPECT_EQ(form->formButton()->alpha(), 1.0);
    }
    // Counted once after the loop: zero here covers all seven refusals, and it makes the single
    // request expected below the first on this path.
    EXPECT_EQ(sent(kind.formPath), 0u);
    // A code of spaces passes and is sent as typed.
    fill(form, "13800138000", "  ", "secret12");
    // Waits until the button can be touched again, which marks the answer as handled, not merely
    // the request as sent.
    tapAndWait(form->formButton(), kind.formPath, [&] { return form->formButton()->isUserInteractionEnabled(); });
    ASSERT_EQ(sent(kind.formPath), 1u);
    // The code is not trimmed and not judged blank, unlike the account, where two spaces are
    // refused above.
    EXPECT_EQ(requests(kind.formPath)[0].formValue("SMS"), "  ");
    close();
  }
}

// The typed text runs from a to q, 17 letters. The field keeps the first 16, a to p, and gives up
// the keyboard, so typing stops at the limit.
TEST_F(CloudAccountFormTest, ASeventeenthPasswordCharacterIsCutWithAToast) {
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    auto form = kind.open(*this);
    type(form->pwdTextField(), "abcdefghijklmnopq");
    EXPECT_EQ(form->pwdTextField()->text(), "abcdefghijklmnop");
    EXPECT_FALSE(form->pwdTextField()->isFirstResponder());
    EXPECT_EQ(lastToast(), loc("maxInputLength"));
    close();
  }
}

TEST_F(CloudAccountFormTest, TwoQuickTouchesSendOneRequest) {
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    // An answer with an error text leaves the form open with its button released, which the wait
    // below depends on.
    answer(kind.formPath, ns::Dictionary{{"errorMessage", "cant find"}});
    auto form = kind.open(*this);
    fill(form, "13800138000", "1234", "secret12");
    // Both touches arrive before the first answer.
    form->sendFormAction(form->formButton());
    // The run loop does not turn between the two calls, so the second can be stopped only by
    // something the first set before returning, not by anything done when the answer arrives.
    form->sendFormAction(form->formButton());
    ns::RunLoop::main().runUntil([&] { return form->formButton()->isUserInteractionEnabled(); });
    EXPECT_EQ(sent(kind.formPath), 1u);
    close();
    answer(kind.formPath, ns::Dictionary{});
  }
}

// The service's 400015 is told with the text stored under 401052. The code has to be read from the
// body although the HTTP status is 400.
TEST_F(CloudAccountFormTest, AnExpiredCodeReadsAsAWrongOne) {
  for (const FormKind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    answer(kind.formPath, ns::Dictionary{{"errorCode", 400015}}, 400);
    auto form = kind.open(*this);
    fill(form, "13800138000", "1234", "secret12");
    tapAndWait(form->formButton(), kind.formPath);
    EXPECT_EQ(lastToast(), loc("401052"));
    EXPECT_TRUE(form->formButton()->isUserInteractionEnabled());
    close();
    answer(kind.formPath, ns::Dictionary{});
  }
}

// Follows one successful registration through all the places that must agree afterwards: the user
// defaults, the keychain, the shared data store and the request manager. A change to one of them
// has to keep the others in step.
TEST_F(CloudAccountFormTest, ARegistrationBecomesTheSignedInUser) {
  auto form = open<RegisterViewController>();
  answer("/user/registed", ns::Dictionary{{"errorMessage", "welcome"}, {"token", "tok-1"}, {"uuid", "user-1"}});
  fill(form, "someone@example.com", "1234", "secret12");
  form->sendFormAction(form->formButton());
  // The second toast is the signal that the registration is finished. The stored values are read
  // only after it.
  ns::RunLoop::main().runUntil([&] { return toasts().size() == 2; });
  ASSERT_EQ(sent("/user/registed"), 1u);
  // Copied out of the list, so the checks below do not depend on how long the returned list lives.
  const auto sentForm = requests("/user/registed")[0];
  EXPECT_EQ(sentForm.formValue("name"), "someone@example.com");
  EXPECT_EQ(sentForm.formValue("password"), "secret12");
  // The order counts: the service's own message comes first, then the form's success text.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"welcome", loc("注册成功")}));
  auto defaults = ns::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults->stringForKey("autoLoginName"), "someone@example.com");
  EXPECT_EQ(defaults->stringForKey("userId"), "user-1");
  EXPECT_EQ(SessionKeychain::read(SessionSecret::TokenId), "tok-1");
  auto store = KMData::sharedInstance();
  // The store keeps the bare host, without scheme, port or path.
  EXPECT_EQ(store->sIpAddress(), "127.0.0.1");
  EXPECT_EQ(store->sUserId(), "user-1");
  EXPECT_EQ(store->sTokenId(), "tok-1");
  // The suffix is appended to the whole account, so a mail address ends up with two @ signs.
  EXPECT_EQ(store->currentUser(), "someone@example.com@Talvio");
  EXPECT_EQ(KMRequestManager::sharedManager()->userID(), "user-1");
  EXPECT_EQ(KMRequestManager::sharedManager()->tokenID(), "tok-1");
  // The dismissal is animated; the toasts outlast it.
  ns::Clock::advance(0.5);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(presented());
  EXPECT_TRUE(service_.server().takeViolations().empty());
}

// An answer that is neither the service's refusal nor the form's success
// (no error text the form knows, no token or uuid) is a failed request the
// person hears of: the answer's code's text, else the unknown error's; the
// form may be sent again, and nothing is stored.
TEST_F(CloudAccountFormTest, AnAnswerTheFormCannotActOnIsToldAsAFailedRequest) {
  struct Answer {
    const char* name;
    // Raw text and not a Value, so that an empty body and an HTML page can be sent as well.
    std::string body;
    std::string contentType;
    const char* key;
  };
  // Only the exact key "errorCode" is read: 400015 under it gives the text of 401052, whereas
  // 500001 under "errcode" is passed over and falls back to 100001, as do the empty object, the
  // empty body and the page.
  const std::vector<Answer> answers = {
      {"empty object", "{}", "application/json", "100001"},
      {"no body", "", "application/json", "100001"},
      {"error object of another service", R"({"errcode":500001,"errmsg":"busy"})", "application/json", "100001"},
      {"known code", R"({"errorCode":400015})", "application/json", "401052"},
      {"page", "<html><body>portal</body></html>", "text/html", "100001"},
  };
  for (const FormKind& kind : kinds()) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(kind.name) + ", " + a.name);
      // The handler holds its own copy of the answer, because it stays registered on the path
      // after this turn of the loop.
      service_.server().onPath(kind.formPath, "", [a](const corvane::test::ServerRequest&,
                                                      corvane::test::ServerResponse& r) {
        r.text(a.body, a.contentType);
      });
      auto form = kind.open(*this);
      fill(form, "13800138000", "1234", "secret12");
      tapAndWait(form->formButton(), kind.formPath);
      EXPECT_EQ(lastToast(), loc(a.key));
      EXPECT_TRUE(form->formButton()->isUserInteractionEnabled());
      EXPECT_FALSE(SessionKeychain::read(SessionSecret::TokenId));
      // The shade belongs to a successful reset, as ResetAnswers shows; here it must be missing on
      // both forms.
      EXPECT_EQ(form->view()->viewWithTag(FindPWDViewController::kShadeTag), nullptr);
      EXPECT_TRUE(presented());
      close();
    }
  }
  EXPECT_TRUE(service_.server().takeViolations().empty());
}

TEST_F(CloudAccountFormTest, ResetAnswers) {
  struct Case {
    std::string name;
    ns::Value answer;
    std::string toastKey;  // "" for none
    bool closes;
  };
  // The last two rows mark the line between failure and success: an unknown errorMessage without a
  // uuid is a failed request, while a uuid that is present counts as a reset even though its value
  // is null.
  const std::vector<Case> cases = {
      {"time out", ns::Dictionary{{"errorMessage", "time out"}}, "request timeout", false},
      {"not set", ns::Dictionary{{"errorMessage", "repassword failure"}}, "failed to reset password", false},
      {"wrong code", ns::Dictionary{{"errorMessage", "cant find"}}, "wrong authentication", false},
      {"nothing known", ns::Dictionary{{"errorMessage", "other"}}, "100001", false},
      {"reset, uuid null", ns::Dictionary{{"uuid", ns::Value::null()}}, "重置密码成功", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer("/api/user/findpassword", c.answer);
    // Stands in for the account field of the sign-in screen, into which the form writes the
    // account. The test keeps its own reference, so the text can be read whatever becomes of the
    // form.
    auto signInAccount = std::make_shared<ui::TextField>();
    auto form = open<FindPWDViewController>();
    form->setLoginAccountField(signInAccount);
    fill(form, "13800138000", "1234", "secret12");
    // Taken after filling in, so that only toasts caused by the answer are counted.
    const std::size_t toastsBefore = toasts().size();
    form->sendFormAction(form->formButton());
    // The wait is for the account to reach the lent field, the same condition for refused and
    // accepted answers; the drain then finishes what is already queued.
    ns::RunLoop::main().runUntil([&] { return signInAccount->text() == "13800138000"; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(toasts().size(), toastsBefore + (c.toastKey.empty() ? 0 : 1));
    if (!c.toastKey.empty()) {
      EXPECT_EQ(lastToast(), loc(c.toastKey));
    }
    // After a reset the shade covers the form and the button stays off until it closes; a refusal
    // leaves neither behind.
    EXPECT_EQ(form->view()->viewWithTag(FindPWDViewController::kShadeTag) != nullptr, c.closes);
    EXPECT_EQ(form->formButton()->isUserInteractionEnabled(), !c.closes);
    // The two steps bracket the closing time: at 2.9 seconds even a successful form is still
    // there, at 3.1 it must be gone, while a refused form stays throughout.
    ns::Clock::advance(2.9);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(presented());
    ns::Clock::advance(0.2);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    EXPECT_EQ(presented(), !c.closes);
    // A successful reset has dismissed its form already, so only the refused ones are closed by
    // hand.
    if (presented()) close();
  }
}

}  // namespace
