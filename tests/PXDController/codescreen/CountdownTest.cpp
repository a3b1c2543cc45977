// The resend button: counting down the server's interval once a second,
// then offering a new code; the new code's interval; giving up.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Log.h"
#include "tests/PXDController/codescreen/CodeScreenFixture.h"
#include "tests/support/LogLines.h"

namespace {

// Runs the resend button of the code screen on the process clock. The interval sits in the store's
// authvcodeDic before present(), and the screen starts counting from it as soon as it is shown.
// wait() then moves the clock and runs the countdown's firings, while resendTitle(),
// resendEnabled() and isCountingDown() read the result. The resend tests go on to the
// sendauthvcode request and to what its answer or refusal leaves in the store. The last group
// leaves the screen in two ways and checks that the clock no longer changes the title.
const char* const kReady = "发送验证码";
const ui::Color kCountingGrey = ui::Color::colorWithWhite_alpha(0.6, 1);

struct Checkpoint {
  double at;  // seconds after the screen loaded
  std::string title;
  bool enabled;
};

struct CountdownCase {
  const char* name;
  ns::Value interval;  // Nil: the answer had none
  // In ascending time, with the last entry at the moment the countdown ends, because the test
  // asserts right after it that nothing is counting any more.
  std::vector<Checkpoint> checkpoints;
};
// googletest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages.
void PrintTo(const CountdownCase& c, std::ostream* out) { *out << c.name; }

class CodeScreenCountdownTest : public CodeScreenFixture, public testing::WithParamInterface<CountdownCase> {};

TEST_P(CodeScreenCountdownTest, CountsOnceASecondThenOffersANewCode) {
  const CountdownCase& c = GetParam();
  ns::Dictionary dic{{"authway", kPhone}};
  // A Nil interval leaves the key out altogether, so the Missing case tests an absent entry and
  // not a stored Nil.
  if (!c.interval.isNil()) dic.set("sendinterval", c.interval);
  store().setAuthvcodeDic(dic);
  present();
  double now = 0;
  for (const Checkpoint& point : c.checkpoints) {
    // Checkpoints are absolute times while wait() takes a step, so the difference is passed. For
    // the Sixty case the steps are 0, 1, 49, 1, 8 and 1 seconds.
    wait(point.at - now);
    now = point.at;
    EXPECT_EQ(resendTitle(), point.title) << "at " << point.at << "s";
    EXPECT_EQ(resendEnabled(), point.enabled) << "at " << point.at << "s";
    EXPECT_EQ(screen->sendAgainBtn()->currentTitleColor(), point.enabled ? PXDMainColor() : kCountingGrey)
        << "at " << point.at << "s";
  }
  EXPECT_FALSE(screen->isCountingDown()) << "the countdown ends at zero";
  // Nothing ticks any more.
  wait(5);
  EXPECT_EQ(resendTitle(), kReady);
  EXPECT_TRUE(resendEnabled());
}

// Seconds under ten are padded to two digits: 51 seconds into 60 shows 09, while 120 keeps its
// three digits. An interval given as text counts like a number. Zero, negative, absent and
// unreadable intervals offer a new code at once, with no counting in between.
INSTANTIATE_TEST_SUITE_P(
    Intervals, CodeScreenCountdownTest,
    testing::Values(
        CountdownCase{"Sixty",
                      ns::Value(60),
                      {{0, "再次发送60s", false},
                       {1, "再次发送59s", false},
                       {50, "再次发送10s", false},
                       {51, "再次发送09s", false},
                       {59, "再次发送01s", false},
                       {60, kReady, true}}},
        CountdownCase{"ThreeDigitsAsText",
                      ns::Value("120"),
                      {{0, "再次发送120s", false}, {1, "再次发送119s", false}, {119, "再次发送01s", false}, {120, kReady, true}}},
        CountdownCase{"OneDigitIsZeroFilled",
                      ns::Value(3),
                      {{0, "再次发送03s", false}, {2, "再次发送01s", false}, {3, kReady, true}}},
        CountdownCase{"Zero", ns::Value(0), {{0, kReady, true}}},
        CountdownCase{"Negative", ns::Value(-5), {{0, kReady, true}}},
        CountdownCase{"Missing", ns::Value(), {{0, kReady, true}}},
        CountdownCase{"NotANumber", ns::Value("soon"), {{0, kReady, true}}}),
    [](const testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

class CodeScreenResendTest : public CodeScreenFixture {};

TEST_F(CodeScreenResendTest, ANewCodeStartsTheCountdownAgainFromItsOwnInterval) {
  // Two seconds keeps the first interval apart from the 60 that the server's answer brings, so the
  // later titles show which of the two is in use.
  store().setAuthvcodeDic(ns::Dictionary{{"authway", kPhone}, {"sendinterval", 2}});
  present();
  EXPECT_THROW(ui::Automation::tap(ui::ViewQuery::text("再次发送02s")), ui::AutomationError)
      << "no new code while counting";
  wait(2);
  ui::Automation::tap(ui::ViewQuery::text(kReady));

  auto sends = codeSends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].json["account"].stringValue(), "alice");
  // The password travels encrypted, so it is decrypted before the comparison.
  EXPECT_EQ(decrypt(sends[0].json["password"].stringValue()), corvane::test::Organisation::kDefaultTestPassword);
  EXPECT_EQ(sends[0].json["oldtelnum"].stringValue(), kPhone);
  // The answer replaces both stored entries: authway goes from the phone number to alice's e-mail
  // address, and sendinterval from 2 to 60.
  auto stored = store().authvcodeDic().value_or(ns::Dictionary{});
  EXPECT_EQ(stored["authway"].stringValue(), server().organisation().userByAccount("alice")->email);
  EXPECT_EQ(stored["sendinterval"].integerValue(), 60);

  ns::RunLoop::main().drain();
  EXPECT_EQ(resendTitle(), "再次发送60s");
  EXPECT_FALSE(resendEnabled());
  // 59 and then 1 second add up to the new interval of 60. Had the old 2 been used again, the
  // button would be ready long before this.
  wait(59);
  EXPECT_EQ(resendTitle(), "再次发送01s");
  EXPECT_FALSE(resendEnabled());
  wait(1);
  EXPECT_EQ(resendTitle(), kReady);
  EXPECT_TRUE(resendEnabled());
  EXPECT_TRUE(codeShown());
}

// A refused resend: the request tells the user; a changed phone number sends
// the screen back, other refusals leave it offering a new code.
struct RefusedSendCase {
  const char* name;
  long errcode;
  std::string text;
  bool shownAsNotice;  // else an alert
  // One flag stands for two effects that go together: the screen closes and goToLoginController is
  // set in the store.
  bool leaves;
};
void PrintTo(const RefusedSendCase& c, std::ostream* out) { *out << c.name; }

class CodeScreenRefusedResendTest : public CodeScreenFixture, public testing::WithParamInterface<RefusedSendCase> {};

TEST_P(CodeScreenRefusedResendTest, TellsTheUserAndLeavesOrOffersAgain) {
  const RefusedSendCase& c = GetParam();
  // An interval of one second makes the button ready after a single tick.
  store().setAuthvcodeDic(ns::Dictionary{{"authway", kPhone}, {"sendinterval", 1}});
  present();
  wait(1);
  // The refusal has to be in place before the tap that sends the request. Both cases use HTTP
  // status 401, so the errcode alone decides what the screen does.
  korp().answerError("/auth1", "sendauthvcode", 401, c.errcode, "refused");
  ui::Automation::tap(ui::ViewQuery::text(kReady));
  ns::RunLoop::main().drain();
  // The screen may be leaving, and codeShown() gives the final state only after the dismissal has
  // ended.
  ui::Automation::finishAnimations();

  ASSERT_EQ(codeSends().size(), 1u);
  if (c.shownAsNotice) {
    // A recorded notice is its text, a bar and 哭脸, so the case holds the text alone.
    EXPECT_EQ(notices(), std::vector<std::string>{c.text + "|哭脸"});
  } else {
    EXPECT_EQ(alertMessage(), c.text);
  }
  EXPECT_EQ(!codeShown(), c.leaves);
  EXPECT_EQ(store().goToLoginController(), c.leaves);
  EXPECT_FALSE(screen->isCountingDown());
  if (c.leaves) {
    EXPECT_EQ(store().authvcodeDic().value_or(ns::Dictionary{})["authway"].stringValue(), "");
  } else {
    // The refusal left no interval to wait for.
    EXPECT_EQ(resendTitle(), kReady);
    EXPECT_TRUE(resendEnabled());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CodeScreenRefusedResendTest,
    testing::Values(RefusedSendCase{"PhoneChanged", 401060, "发送失败，您绑定的手机号发生变更，请返回登录重试", true, true},
                    RefusedSendCase{"NoPhoneBound", 401058,
                                    "管理员已开启短信身份验证，您尚未绑定手机，无法发送验证码，请联系管理员", true,
                                    false}),
    [](const testing::TestParamInfo<RefusedSendCase>& info) { return std::string(info.param.name); });

using CapturedLog = corvane::test::LogLines;

// Giving up, by the back button or because the sign-in request says so.
struct BackCase {
  const char* name;
  bool byButton;
};
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

class CodeScreenBackTest : public CodeScreenFixture, public testing::WithParamInterface<BackCase> {};

TEST_P(CodeScreenBackTest, StopsTheCountdownMarksTheReturnAndCloses) {
  // Capturing starts before the screen is shown, so the line written at the end of the dismissal
  // is counted.
  CapturedLog log;
  auto wentBack = [&] { return log.exactly("回去了"); };
  present();
  wait(10);
  ASSERT_EQ(resendTitle(), "再次发送50s");
  if (GetParam().byButton) {
    ui::Automation::tap(ui::ViewQuery::text("登录"));
  } else {
    screen->goToLoginController();
  }
  EXPECT_FALSE(screen->isCountingDown());
  EXPECT_TRUE(store().goToLoginController());
  EXPECT_EQ(wentBack(), 0) << "logged once the dismissal has ended";
  ui::Automation::finishAnimations();
  EXPECT_EQ(wentBack(), 1);
  EXPECT_FALSE(codeShown());
  EXPECT_FALSE(screen->presentingViewController());
  // Only 50 seconds were left, so a timer still running would have reached the ready title within
  // these 60.
  wait(60);
  EXPECT_EQ(resendTitle(), "再次发送50s") << "a stopped countdown does not tick";
  EXPECT_FALSE(resendEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, CodeScreenBackTest, testing::Values(BackCase{"BackButton", true}, BackCase{"ServerEndsTheStep", false}),
                         [](const testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

}  // namespace
