// The code screen's texts, the code field's rules, and the sign-in repeated
// with the code as second-factor answer: the sign-in screen told once on
// success; refusals told and the screen left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/codescreen/CodeScreenFixture.h"
#include "tests/support/BareSpot.h"

namespace {

// ---- texts

struct ChannelCase {
  // Checks what the code screen shows, how its input field behaves, and what comes of sending a
  // code. The fixture has already stored alice's account, password and code destination, so a test
  // changes the store before present() when it needs other texts. Typing a code enables Verify,
  // and the button or the return key then repeats the sign-in with the code added. On success the
  // recording delegate is called and the screen stays busy. On a refusal the screen either keeps
  // the code for another try or goes back to the sign-in screen. The layout tests at the end
  // compare frames on a phone and a pad.
  const char* name;
  bool isSms;
  bool isEmail;
  std::string authway;
  std::string destination;
};
void PrintTo(const ChannelCase& c, std::ostream* out) { *out << c.name; }

class CodeScreenChannelTest : public CodeScreenFixture, public testing::WithParamInterface<ChannelCase> {};

TEST_P(CodeScreenChannelTest, SaysWhereTheCodeWent) {
  const ChannelCase& c = GetParam();
  store().setAuthvcodeDic(ns::Dictionary{{"authway", c.authway}, {"sendinterval", 60}});
  // Set to true first, so that the false read at the end must come from showing the screen.
  store().setIsLoginPage(true);
  present(c.isSms, c.isEmail);
  EXPECT_EQ(screen->tapLabel()->text(), c.destination);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(c.destination)));
  EXPECT_EQ(screen->textFieldValidcode()->placeholder(), "请输入验证码");
  EXPECT_EQ(screen->verifyBtn()->currentTitle(), "立即验证");
  EXPECT_FALSE(screen->verifyBtn()->isEnabled());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("登录")));
  // Refusals from here on are told as on the code screen.
  EXPECT_FALSE(store().isLoginPage());
}

// With both flags false the screen uses the e-mail wording, and an empty destination leaves the
// sentence ending after its colon and space.
INSTANTIATE_TEST_SUITE_P(
    Channels, CodeScreenChannelTest,
    testing::Values(ChannelCase{"TextMessage", true, false, "138****0000", "短信登录验证码已发送至手机： 138****0000"},
                    ChannelCase{"Mail", false, true, "a***@corvane.test", "邮箱登录验证码已发送至手机： a***@corvane.test"},
                    ChannelCase{"NoDestinationKnown", false, false, "", "邮箱登录验证码已发送至手机： "}),
    [](const testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

// The texts come from the table of the language chosen in the client, the
// seconds filled into their own place.
TEST_F(CodeScreenChannelTest, SpeaksTheChosenLanguage) {
  struct Language {
    std::int64_t type;
    std::string destination, placeholder, verify, back, counting, ready;
  };
  // The English resend title has the seconds inside brackets and the Chinese one has them at its
  // end, so the number cannot simply be appended to a fixed text.
  const std::vector<Language> languages = {
      {3, "SMS sign-in code has been sent to: 138****0000", "Please enter the verification code", "Verify now",
       "Sign in", "Send again (60s)", "Send code"},
      {2, "簡訊登入驗證碼已傳送至手機： 138****0000", "請輸入驗證碼", "立即驗證", "登入", "再次傳送60s", "傳送驗證碼"},
  };
  for (const Language& l : languages) {
    SCOPED_TRACE(l.type);
    store().setLanguageType(l.type);
    // Each language gets a new window and sign-in screen, built after the language is set, so no
    // text of the previous round is left on show.
    showSignInScreen();
    present(true, false);
    EXPECT_EQ(screen->tapLabel()->text(), l.destination);
    EXPECT_EQ(screen->textFieldValidcode()->placeholder(), l.placeholder);
    EXPECT_EQ(screen->verifyBtn()->currentTitle(), l.verify);
    EXPECT_EQ(screen->returnLogin()->currentTitle(), l.back);
    EXPECT_EQ(resendTitle(), l.counting);
    // Runs the 60 seconds out, which checks the ready title and also leaves no countdown running
    // into the next round.
    wait(60);
    EXPECT_EQ(resendTitle(), l.ready);
  }
  // Back to no chosen language, as the loop ends with 2 in the store.
  store().setLanguageType(std::nullopt);
}

// ---- the code field

class CodeScreenFieldTest : public CodeScreenFixture {};

TEST_F(CodeScreenFieldTest, TakesAtMostFiftyCharactersAndEnablesVerifyOnlyWithACode) {
  present();
  auto field = screen->textFieldValidcode();
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(screen->validcodeLine()->backgroundColor(), PXDMainColor()) << "the underline marks the field in use";

  // A paste of 60 characters keeps the first 50; every character is taken.
  const std::string pasted = "abcdefghij0123456789ABCDEFGHIJ中文字符ー!@#$%^&*()_+=-klmnopqrstuvwxyz";
  // The string is 65 UTF-16 units long. The letters, digits, Chinese characters and signs up to
  // the hyphen make 49, so the 50th and last unit kept is the k. Counting UTF-8 bytes would cut
  // earlier, since each Chinese character takes three.
  ASSERT_GE(ns::utf16Length(pasted), 60u);
  // The whole string goes in as one edit at the start of the empty field, so the limit has to
  // shorten a single long insertion and not just stop further typing.
  field->replaceRange_withText({0, 0}, pasted.substr(0, pasted.size()));
  EXPECT_EQ(field->text(), ns::substringToIndex(pasted, 50));
  EXPECT_TRUE(screen->verifyBtn()->isEnabled());

  field->setText("");
  ui::Automation::typeText(field, "7");
  EXPECT_EQ(field->text(), "7");
  EXPECT_TRUE(screen->verifyBtn()->isEnabled());
  ui::Automation::deleteBackward(field);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(screen->verifyBtn()->isEnabled()) << "deleting the last character";

  ui::Automation::typeText(field, "12");
  ASSERT_TRUE(screen->verifyBtn()->isEnabled());
  // Clearing is a different way to an empty field than deleting backwards, and the button has to
  // follow both.
  ASSERT_TRUE(field->clearText());
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(screen->verifyBtn()->isEnabled()) << "the clear button";

  // The return key with no code only hides the keyboard.
  ui::Automation::pressReturn(field);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(screen->loginingIndicator()->isAnimating());
  EXPECT_TRUE(codeSignIns().empty());
}

TEST_F(CodeScreenFieldTest, ATapOnThePageHidesTheKeyboard) {
  present();
  auto field = screen->textFieldValidcode();
  ui::Automation::typeText(field, "12");
  ASSERT_TRUE(field->isEditing());
  // A spot with no control under it, so the tap reaches the page itself.
  ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(field->text(), "12");
}

// ---- verification

class CodeScreenVerifyTest : public CodeScreenFixture {};

TEST_F(CodeScreenVerifyTest, SendsTheCodeAsSecondFactorAndTellsTheSignInScreenOnce) {
  present(true, false);
  typeCode(kGoodCode);
  // Holding the answer before the tap keeps the request open, which gives the test time to see the
  // busy state and to try a second send.
  auto hold = korp().hold("/auth1", "getnew");
  ui::Automation::tap(ui::ViewQuery::text("立即验证"));
  // Busy at once, while the answer is on its way.
  EXPECT_TRUE(screen->loginingIndicator()->isAnimating());
  EXPECT_FALSE(screen->verifyBtn()->isEnabled());
  // The first request must have reached the server before the second go, or the count below would
  // not show that the return key added nothing.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // A second go with the return key sends nothing while the first runs.
  ASSERT_TRUE(screen->textFieldValidcode()->becomeFirstResponder());
  ui::Automation::pressReturn(screen->textFieldValidcode());
  hold.release();
  waitForVerification();

  auto signIns = codeSignIns();
  ASSERT_EQ(signIns.size(), 1u);
  const ns::Value& body = signIns[0].json;
  EXPECT_EQ(body["account"].stringValue(), "alice");
  EXPECT_EQ(decrypt(body["password"].stringValue()), corvane::test::Organisation::kDefaultTestPassword);
  // The code travels under dualfactorauthinfo, in validcode. The OTP part beside it stays an empty
  // dictionary, and the separate vcodeinfo carries empty strings, so the code is sent in one place
  // only.
  EXPECT_EQ(body["dualfactorauthinfo"]["validcode"], ns::Value(ns::Dictionary{{"vcode", kGoodCode}}));
  EXPECT_EQ(body["dualfactorauthinfo"]["OTP"], ns::Value(ns::Dictionary{}));
  EXPECT_EQ(body["vcodeinfo"]["vcode"].stringValue(), "");
  EXPECT_EQ(body["vcodeinfo"]["uuid"].stringValue(), "");

  ASSERT_EQ(delegate->calls, 1);
  auto alice = server().organisation().userByAccount("alice");
  ASSERT_TRUE(alice);
  EXPECT_EQ(delegate->info["userid"].stringValue(), alice->id);
  // The token is checked by asking the server whose it is, which ties the info passed to the
  // delegate to alice's real sign-in.
  EXPECT_EQ(server().organisation().userForToken(delegate->info["tokenid"].stringValue())->id, alice->id);

  // The screen stays busy while the sign-in screen completes the sign-in.
  EXPECT_TRUE(screen->loginingIndicator()->isAnimating());
  EXPECT_FALSE(screen->verifyBtn()->isEnabled());
  // Typing normally enables Verify. Here it must not, because the code has been accepted and the
  // delegate is already told.
  typeCode("9");
  EXPECT_FALSE(screen->verifyBtn()->isEnabled()) << "an answered code is not sent again";
  ASSERT_TRUE(screen->textFieldValidcode()->isEditing());
  ui::Automation::pressReturn(screen->textFieldValidcode());
  ns::RunLoop::main().drain();
  EXPECT_EQ(codeSignIns().size(), 1u);
  EXPECT_EQ(delegate->calls, 1);
  // The recording delegate closes nothing, so the screen still being there shows that it does not
  // dismiss itself on success.
  EXPECT_TRUE(codeShown());
}

TEST_F(CodeScreenVerifyTest, TheReturnKeyVerifiesAsTheButtonDoes) {
  // Uses the e-mail channel, where the button test above uses SMS; the code goes into the same
  // validcode entry for both.
  present(false, true);
  typeCode(kGoodCode);
  ui::Automation::pressReturn(screen->textFieldValidcode());
  waitForVerification();
  EXPECT_FALSE(screen->textFieldValidcode()->isEditing());
  ASSERT_EQ(codeSignIns().size(), 1u);
  EXPECT_EQ(codeSignIns()[0].json["dualfactorauthinfo"]["validcode"]["vcode"].stringValue(), kGoodCode);
  EXPECT_EQ(delegate->calls, 1);
}

// Refusals the user can answer on this screen: the request's own message,
// the code kept, the button back.
struct RefusalCase {
  const char* name;
  std::string code;
  std::string message;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class CodeScreenRefusedCodeTest : public CodeScreenFixture, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CodeScreenRefusedCodeTest, TellsTheUserAndLetsThemTryAgain) {
  const RefusalCase& c = GetParam();
  present();
  typeCode(c.code);
  // The delegate is not called on a refusal, so the wait ends when the busy indicator stops.
  verifyAndWait();

  ASSERT_EQ(codeSignIns().size(), 1u);
  EXPECT_EQ(alertMessage(), c.message);
  EXPECT_EQ(delegate->calls, 0);
  EXPECT_EQ(screen->textFieldValidcode()->text(), c.code);
  EXPECT_FALSE(screen->loginingIndicator()->isAnimating());
  EXPECT_TRUE(screen->verifyBtn()->isEnabled());
  EXPECT_TRUE(codeShown());
  EXPECT_FALSE(store().goToLoginController());

  // A second try with the right code goes through, once the notice is
  // answered.
  ui::ListAutomation::pickAlertButton(store().getLocalizableStringForKey_withTable("好"));
  // The alert view is shared, so its answered alert is dropped here before the second try.
  PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
  // The refused code is still in the field and typing would add to it.
  screen->textFieldValidcode()->setText("");
  typeCode(kGoodCode);
  verifyAndWait();
  EXPECT_EQ(codeSignIns().size(), 2u);
  EXPECT_EQ(delegate->calls, 1);
}

// 111111 is neither the sent code nor the expired one set in the fixture, so the server calls it
// wrong.
INSTANTIATE_TEST_SUITE_P(Refusals, CodeScreenRefusedCodeTest,
                         testing::Values(RefusalCase{"Wrong", "111111", "验证码不正确，请重新输入"},
                                         RefusalCase{"Expired", kExpiredCode, "验证码已过期，请重新输入"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CodeScreenVerifyTest, APasswordChangedMeanwhileSendsTheScreenBack) {
  present();
  // Changed after the screen is up, so the stored password no longer fits the server's. The code
  // typed next is the right one, which leaves the password as the only reason for the refusal.
  store().setSPwd(std::string("changed-elsewhere"));
  typeCode(kGoodCode);
  verifyAndWait();
  ui::Automation::finishAnimations();

  EXPECT_EQ(notices(), std::vector<std::string>{"验证失败，您的账号密码可能被修改，请返回登录重试|哭脸"});
  EXPECT_EQ(delegate->calls, 0);
  EXPECT_FALSE(codeShown());
  // These are the same traces as a resend refused for a changed phone: the return is marked, the
  // countdown stopped and the destination emptied.
  EXPECT_TRUE(store().goToLoginController());
  EXPECT_FALSE(screen->isCountingDown());
  EXPECT_EQ(store().authvcodeDic().value_or(ns::Dictionary{})["authway"].stringValue(), "");
}

// ---- layout

struct FrameCase {
  const char* name;
  bool pad;
  double width, height;
  // The frames depend on one another. Resend starts where the field ends (35 + 180 = 215 on the
  // phone, 342 + 215 = 557 on the pad), Verify lies 76 below the field's top (299.665 + 76 =
  // 375.665), and the back button ends 20 above the bottom edge (617 + 30 = 667 - 20).
  ui::Rect field, resend, verify, back;
};
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class CodeScreenLayoutTest : public CodeScreenFixture, public testing::WithParamInterface<FrameCase> {};

TEST_P(CodeScreenLayoutTest, PlacesTheControlsFromTheScreenSize) {
  const FrameCase& c = GetParam();
  if (c.pad)
    viewtest::usePad(c.width, c.height);
  else
    viewtest::usePhone(c.width, c.height);
  // SetUp has already built a window for the default phone, so it is built again once the device
  // size is set.
  showSignInScreen();
  present();
  // The positions come from fractions of the screen height, so they are compared within 0.01 and
  // not exactly.
  auto near = [](const ui::Rect& a, const ui::Rect& b) {
    return std::abs(a.origin.x - b.origin.x) < 0.01 && std::abs(a.origin.y - b.origin.y) < 0.01 &&
           std::abs(a.size.width - b.size.width) < 0.01 && std::abs(a.size.height - b.size.height) < 0.01;
  };
  EXPECT_PRED2(near, screen->textFieldValidcode()->frame(), c.field);
  EXPECT_PRED2(near, screen->sendAgainBtn()->frame(), c.resend);
  EXPECT_PRED2(near, screen->verifyBtn()->frame(), c.verify);
  EXPECT_PRED2(near, screen->returnLogin()->frame(), c.back);
  const ui::Point center = screen->loginingIndicator()->center();
  // Measured inside the button: 315 / 2 - 50 = 107.5 on the phone and 350 / 2 - 50 = 125 on the
  // pad. 22 is half the button's height of 44.
  EXPECT_DOUBLE_EQ(center.x, c.verify.size.width / 2 - 50);
  EXPECT_DOUBLE_EQ(center.y, 22);
}

// Phone 375 x 667: logo 0.12 H = 80.04 high 59.625; heading at 149.665;
// destination at 219.665; field at 299.665. Pad 1024 x 768: logo at 92.16,
// 76.8 high; heading 178.96; destination 248.96; field 328.96.
INSTANTIATE_TEST_SUITE_P(
    Screens, CodeScreenLayoutTest,
    testing::Values(FrameCase{"Phone", false, 375, 667, ui::RectMake(35, 299.665, 180, 30),
                              ui::RectMake(215, 299.665, 130, 30), ui::RectMake(30, 375.665, 315, 44),
                              ui::RectMake(112.5, 617, 150, 30)},
                    FrameCase{"Pad", true, 1024, 768, ui::RectMake(342, 328.96, 215, 30),
                              ui::RectMake(557, 328.96, 130, 30), ui::RectMake(337, 404.96, 350, 44),
                              ui::RectMake(437, 718, 150, 30)}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
