// The old sign-in screen's fields and appearances: the 100-unit rule, the
// return key, the underlines, the image-code button, and what an appearance
// asks (or opens) by the server settings in force.
#include <string>

#include "oldgen/screens/login/KMServerSettingsViewController.h"
#include "oldgen/screens/settings/KMLanguageSettingController.h"
#include "tests/oldgen/login/KMLoginScreenFixture.h"

namespace {

// The two colours below are the ones an underline is compared with: grey for a field at rest, red
// for the one being edited. The tests get their screen, servers and recorded calls from the base
// fixture.
class KMLoginFields : public KMLoginScreenFixture {
 protected:
  static ui::Color grey() { return ui::Color::colorWithWhite_alpha(0.9, 1); }
  static ui::Color red() { return ui::Color(221.0 / 255.0, 51.0 / 255.0, 51.0 / 255.0, 1.0); }
};

// One edit of a field: the new text past 100 units is cut unless exactly one
// unit is replaced; the account field lets the platform apply what is left,
// the others take the text from the screen.
struct EditCase {
  const char* name;
  // Indexes the list that inputFocuses() returns, so the cases depend on the order of that list.
  int field;  // 0 account, 1 password, 2 image code
  std::string start;
  // Location and length within the starting text: {100, 0} inserts after the hundredth unit, {5,
  // 1} replaces the single unit at 5.
  ui::Range range;
  std::string replacement;
  std::string expectedText;  // the field's text after the rule ran
  // The value the screen returns. When it is true the platform still has to apply the edit, so
  // expectedText is then the unchanged starting text.
  bool letThrough;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class KMLoginFieldEdits : public KMLoginFields, public ::testing::WithParamInterface<EditCase> {};

// Calls the screen's delegate method directly instead of typing, so no platform edit follows it.
// What is in the field afterwards was either there before or written by the rule itself.
TEST_P(KMLoginFieldEdits, TheRuleCutsOrHandsOn) {
  const auto& c = GetParam();
  auto screen = showConfigured();
  auto field = screen->inputFocuses().at(static_cast<std::size_t>(c.field));
  field->setText(c.start);
  EXPECT_EQ(screen->textField_shouldChangeCharactersInRange_replacementString(*field, c.range, c.replacement),
            c.letThrough);
  EXPECT_EQ(field->text(), c.expectedText);
}

// Different letters, so that a result shows whether its units were there before or came from the
// edit.
const std::string k100(100, 'a');
const std::string k150(150, 'b');

// Typing "x" after 100 units makes 101 with a range of length 0, so the text is cut back to 100
// and the edit refused. Replacing one unit by "xy" gives 100 - 1 + 2 = 101 and is not cut. The
// password field answers false even for plain typing, because "sec" is already set and the
// platform would otherwise insert the "c" again. In the last case 99 + 2 = 101, so only the first
// character fits.
INSTANTIATE_TEST_SUITE_P(
    Edits, KMLoginFieldEdits,
    ::testing::Values(
        EditCase{"accountPaste150", 0, "", {0, 0}, k150, std::string(100, 'b'), false},
        EditCase{"accountTyped101st", 0, k100, {100, 0}, "x", k100, false},
        EditCase{"accountOneUnitReplacedGrows", 0, k100, {5, 1}, "xy", k100, true},
        EditCase{"accountPlainTyping", 0, "al", {2, 0}, "i", "al", true},
        EditCase{"passwordPlainTyping", 1, "se", {2, 0}, "c", "sec", false},
        EditCase{"passwordOneUnitReplacedGrows", 1, k100, {0, 1}, "xy", "xy" + std::string(99, 'a'), false},
        EditCase{"passwordPaste150", 1, "", {0, 0}, k150, std::string(100, 'b'), false},
        EditCase{"codeTyping", 2, "7Q", {2, 0}, "4", "7Q4", false},
        // A Chinese character counts one unit, an emoji two.
        EditCase{"accountCjkAtTheEdge", 0, std::string(99, 'a'), {99, 0}, "中文", std::string(99, 'a') + "中", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through simulated typing, unlike the cases above, so the screen's answer and the platform's
// own insertion work together here. Of 101 letters offered, 100 are counted as typed.
TEST_F(KMLoginFields, TypingStopsAtAHundredCharacters) {
  auto screen = showConfigured();
  EXPECT_EQ(ui::Automation::typeText(screen->textFieldAccount(), std::string(101, 'z')), 100u);
  EXPECT_EQ(screen->textFieldAccount()->text(), std::string(100, 'z'));
}

// Return in the account field only moves the focus; return in the password field starts the
// sign-in. The sign-in ends later, so the test waits for the tabs before checking the session.
TEST_F(KMLoginFields, ReturnInThePasswordFieldSignsInWithoutACode) {
  auto screen = showConfigured();
  ui::Automation::typeText(screen->textFieldAccount(), kAccount);
  ui::Automation::pressReturn(screen->textFieldAccount());
  EXPECT_TRUE(screen->textFieldPassword()->isFirstResponder());
  ui::Automation::typeText(screen->textFieldPassword(), kPassword);
  ui::Automation::pressReturn(screen->textFieldPassword());
  waitFor([&] { return shownTabs() != nullptr; });
  expectSignedIn();
}

TEST_F(KMLoginFields, ReturnInThePasswordFieldMovesToTheCodeWhenOneIsRequired) {
  // The picture is registered before the screen is shown, because the screen asks for it while it
  // appears.
  corvane().addImageCodeResources({ns::Data{1, 2, 3}});
  auto screen = showConfigured(
      ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}});
  typeCredentials(kAccount, kPassword);
  ui::Automation::pressReturn(screen->textFieldPassword());
  // With the code still missing, return moves on to its field and no sign-in request goes out,
  // although account and password are filled.
  EXPECT_TRUE(screen->textFieldVcode()->isFirstResponder());
  EXPECT_EQ(calls("/auth1", "getnew"), 0u);
}

TEST_F(KMLoginFields, TheActiveUnderlineTakesTheThemeColourUntilTheKeyboardGoes) {
  // No "KAppMainColor" in the package's configuration: the fallback red.
  auto screen = showConfigured();
  ui::Automation::typeText(screen->textFieldPassword(), "x");
  EXPECT_EQ(screen->passwordLine()->backgroundColor(), red());
  EXPECT_EQ(screen->accountLine()->backgroundColor(), grey());
  EXPECT_EQ(screen->vcodeLine()->backgroundColor(), grey());
  // The tint is its own light grey and does not follow the red of the underline.
  EXPECT_EQ(screen->textFieldPassword()->tintColor(), ui::Color::colorWithWhite_alpha(0.8, 1));
  ui::Automation::typeText(screen->textFieldAccount(), "y");
  EXPECT_EQ(screen->accountLine()->backgroundColor(), red());
  EXPECT_EQ(screen->passwordLine()->backgroundColor(), grey());
  ui::Automation::dismissKeyboard();
  // Lets work queued on the main loop finish before the three underlines are read.
  ns::RunLoop::main().drain();
  for (const auto& line : {screen->accountLine(), screen->passwordLine(), screen->vcodeLine()})
    EXPECT_EQ(line->backgroundColor(), grey());
}

// The delegate method is called by itself, so the button must go off during that call, before any
// platform code has emptied the field. The check that it was enabled first gives the later one its
// meaning.
TEST_F(KMLoginFields, TheClearButtonDisablesSignIn) {
  auto screen = showConfigured();
  typeCredentials(kAccount, kPassword);
  ASSERT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_TRUE(screen->textFieldShouldClear(*screen->textFieldPassword()));
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
}

TEST_F(KMLoginFields, TappingTheCodePictureFetchesANewOne) {
  // One picture for the appearance and one for the tap.
  corvane().addImageCodeResources({ns::Data{1, 2, 3}, ns::Data{4, 5, 6}});
  auto screen = showConfigured(
      ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}});
  const std::string first = imageCodeId();
  ui::Automation::typeText(screen->textFieldVcode(), "abc");
  ui::Automation::tap(screen->showVcodeButton());
  // A changed identifier is the sign that the second picture has arrived. The code typed for the
  // first one no longer applies, which is why the field is then expected to be empty.
  waitFor([&] { return imageCodeId() != first; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->textFieldVcode()->text(), "");
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  EXPECT_TRUE(ui::Automation::isShown(*screen->showVcodeButton()));
}

TEST_F(KMLoginFields, AFailedCodePictureLeavesTheRowHiddenAndTheScreenIdle) {
  korp().failWith("/auth1", "getvcode", 500);
  corvane().setServerConfigChanges(
      ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}});
  auto screen = show();
  // Waits for the recorded notice as well as the call, since the request may be counted before its
  // failure has been handled.
  waitFor([&] { return calls("/auth1", "getvcode") == 1 && !performer().recorded().empty(); });
  ns::RunLoop::main().drain();
  // Needing a code and having a picture are separate states: the first stays true while the second
  // is empty, and the row shows only with both.
  EXPECT_TRUE(screen->isShowVcode());
  EXPECT_FALSE(screen->vcodeInfoDic());
  EXPECT_FALSE(isBusy());
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFieldVcode()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->showVcodeButton()));
}

// ---- appearances

TEST_F(KMLoginFields, WithoutAServerAddressTheServerSettingsOpen) {
  // Cleared before show(), since the appearance decides by this address whether to ask for the
  // configuration or to present the settings screen inside a navigation controller.
  store().setSIpAddress(std::nullopt);
  show();
  ui::Automation::finishAnimations();
  auto presented = window_->rootViewController()->presentedViewController();
  ASSERT_TRUE(presented && presented->asNavigationController());
  EXPECT_TRUE(std::dynamic_pointer_cast<KMServerSettingsViewController>(
      presented->asNavigationController()->topViewController()));
  EXPECT_EQ(calls("/auth1", "getconfig"), 0u);
}

// The flag is set before the screen appears. A configured address alone is then not enough: no
// configuration is requested, none is kept and no settings screen opens in its place.
TEST_F(KMLoginFields, TheNewGenerationsFlagAsksNothing) {
  store().setIsNewBigVersion(true);
  auto screen = show();
  ns::RunLoop::main().drain();
  EXPECT_EQ(calls("/auth1", "getconfig"), 0u);
  EXPECT_FALSE(screen->dicConfig());
  EXPECT_FALSE(window_->rootViewController()->presentedViewController());
}

TEST_F(KMLoginFields, AFailedConfigurationLeavesPasswordSignInOnly) {
  korp().failWith("/auth1", "getconfig", 500);
  auto screen = show();
  // The first recorded entry shows that the failure has been handled; the checks after it would
  // otherwise read the state before the answer.
  waitFor([&] { return !performer().recorded().empty(); });
  ns::RunLoop::main().drain();
  EXPECT_FALSE(screen->isOAuthEnabled());
  EXPECT_FALSE(ui::Automation::isShown(*screen->OAuthButton()));
  EXPECT_TRUE(screen->isPasswordMode());
  typeCredentials(kAccount, kPassword);
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
}

}  // namespace

// Checks the presentation style along with the class, as the style is a property of the presented
// controller and would not show in the cast.
TEST_F(KMLoginFields, TheLanguageButtonOpensTheLanguageScreenFullScreen) {
  auto screen = showConfigured();
  ui::Automation::tap(screen->languageSettings());
  ui::Automation::finishAnimations();
  auto presented = window_->rootViewController()->presentedViewController();
  ASSERT_TRUE(std::dynamic_pointer_cast<KMLanguageSettingController>(presented));
  EXPECT_EQ(presented->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
}
