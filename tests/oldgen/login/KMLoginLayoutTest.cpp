// Where the old sign-in screen puts its views on a phone and on a pad, the
// entrance on the virtual clock, the saved-accounts toggle and list, and the
// mode switch's moves.
#include <cmath>

#include "tests/oldgen/login/KMLoginScreenFixture.h"

namespace {

// An expected rectangle as plain numbers. The order x, y, width, height matters, because both the
// device table and EXPECT_FRAME fill it by position.
struct Frame {
  double x, y, w, h;
};

::testing::AssertionResult sameFrame(const char* viewName, const std::shared_ptr<ui::View>& view, Frame expected) {
  auto f = view->frame();
  // Positions such as 0.12 × 667 = 80.04 are products of doubles, so sides are compared within
  // 0.01 of a point rather than for equality.
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  if (near(f.minX(), expected.x) && near(f.minY(), expected.y) && near(f.width(), expected.w) &&
      near(f.height(), expected.h))
    return ::testing::AssertionSuccess();
  // The message gives both rectangles in full, so one failure shows whether a view has moved, been
  // resized or both.
  return ::testing::AssertionFailure() << viewName << " is at (" << f.minX() << ", " << f.minY() << ", " << f.width()
                                       << ", " << f.height() << "), expected (" << expected.x << ", " << expected.y
                                       << ", " << expected.w << ", " << expected.h << ")";
}

// Variadic so that the four numbers can be passed bare; the stringised view argument names the
// view in the failure message. The braces forbid narrowing, so a non-constant int among the
// numbers does not compile.
#define EXPECT_FRAME(view, ...) EXPECT_TRUE(sameFrame(#view, view, Frame{__VA_ARGS__}))

class KMLoginLayout : public KMLoginScreenFixture {};

// One device with the frames expected on it. The frames held here depend on the screen size;
// everything below the slogan is computed in the test from the slogan's bottom edge and the three
// column values.
struct DeviceCase {
  const char* name;
  ns::Idiom idiom;
  double W, H;
  Frame logo, settings, language, power;
  // The code field gives up 120 points of the column to the image button: 315 - 120 = 195 on the
  // phone, 350 - 120 = 230 on the pad.
  double columnX, columnW, vcodeW;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class KMLoginFrames : public KMLoginScreenFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(KMLoginFrames, LogoColumnRowsAndBottomRow) {
  const auto& c = GetParam();
  // Has to precede showConfigured, which makes the screen; the fixture's SetUp has already chosen
  // the phone, and its TearDown puts the earlier settings back.
  useDevice(c.idiom, c.W, c.H);
  // The code required from the first attempt shows its row.
  corvane().addImageCodeResources({ns::Data{1, 2, 3}});
  // The image code is registered first because showConfigured waits for vcodeInfoDic whenever the
  // screen shows the code row.
  auto screen = showConfigured(
      ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}});
  EXPECT_FRAME(screen->logoImg(), c.logo.x, c.logo.y, c.logo.w, c.logo.h);
  EXPECT_FRAME(screen->settings(), c.settings.x, c.settings.y, c.settings.w, c.settings.h);
  EXPECT_FRAME(screen->languageSettings(), c.language.x, c.language.y, c.language.w, c.language.h);
  EXPECT_FRAME(screen->powerLabel(), c.power.x, c.power.y, c.power.w, c.power.h);
  const auto logo = screen->logoImg()->frame();
  // The slogan's height is taken from the screen itself, so this line checks position and width
  // only; the next one puts a lower bound on the height.
  EXPECT_FRAME(screen->sloganLabel(), (c.W - 225) / 2, logo.maxY() + 10, 225, screen->sloganLabelHeight());
  EXPECT_GT(screen->sloganLabelHeight(), 12);
  // All rows below hang from this edge, so a change in the slogan's height shifts them together
  // and leaves the offsets valid.
  const double s = screen->sloganLabel()->frame().maxY();
  EXPECT_FRAME(screen->textFieldAccount(), c.columnX, s + 50, c.columnW, 30);
  EXPECT_FRAME(screen->accountLine(), c.columnX, s + 85, c.columnW, 1);
  // With no saved accounts the toggle has zero width and sits at the column's right edge, leaving
  // the account field the whole column.
  EXPECT_FRAME(screen->showAccountButton(), c.columnX + c.columnW, s + 50, 0, 30);
  // The closed list keeps a height of 10 and starts directly under the account line, at 85 + 1.
  EXPECT_FRAME(screen->tableView(), c.columnX, s + 86, c.columnW, 10);
  EXPECT_FRAME(screen->textFieldPassword(), c.columnX, s + 106, c.columnW, 30);
  EXPECT_FRAME(screen->passwordLine(), c.columnX, s + 141, c.columnW, 1);
  EXPECT_FRAME(screen->textFieldVcode(), c.columnX, s + 162, c.vcodeW, 30);
  EXPECT_FRAME(screen->vcodeLine(), c.columnX, s + 197, c.columnW, 1);
  // The image is taller than the field beside it but ends level with it: 147 + 45 = 162 + 30 =
  // 192.
  EXPECT_FRAME(screen->showVcodeButton(), c.columnX + c.vcodeW, s + 147, 120, 45);
  // 142 is the password line's bottom, 40 the gap below it and 55 the room the image-code row
  // takes. The next check adds the button's height of 44 and a gap of 20.
  EXPECT_FRAME(screen->buttonLogin(), c.columnX, s + 142 + 40 + 55, c.columnW, 44);
  EXPECT_FRAME(screen->OAuthButton(), (c.W - 170) / 2, s + 142 + 95 + 44 + 20, 170, 30);
  // The busy indicator sits in the sign-in button, 30 left of its middle.
  EXPECT_DOUBLE_EQ(screen->loginingIndicator()->center().x, c.columnW / 2 - 30);
  EXPECT_DOUBLE_EQ(screen->loginingIndicator()->center().y, 22);
  EXPECT_TRUE(ui::Automation::isShown(*screen->textFieldVcode()));
  EXPECT_TRUE(ui::Automation::isShown(*screen->showVcodeButton()));
  // The screen was shown without the entrance, so it must count as finished with no clock advance.
  EXPECT_TRUE(screen->isFinishAnimation());
}

// On both devices the logo's top is 0.12 of the height (0.12 × 768 = 92.16), the bottom row starts
// 80 above the lower edge and the power label 50 above it. The pad's column is centred: (1024 -
// 350) / 2 = 337. The case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, KMLoginFrames,
    ::testing::Values(DeviceCase{"phone375x667", ns::Idiom::Phone, 375, 667, {90, 80.04, 198.75, 59.625},
                                 {30, 587, 150, 30}, {195, 587, 150, 30}, {52.5, 617, 270, 30}, 30, 315, 195},
                      DeviceCase{"pad1024x768", ns::Idiom::Pad, 1024, 768, {384, 92.16, 256, 76.8},
                                 {337, 688, 150, 30}, {537, 688, 150, 30}, {377, 718, 270, 30}, 337, 350, 230}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KMLoginLayout, OrientationsByDevice) {
  // One screen, never shown, answers for both devices, so the mask must follow the device settings
  // at the time of the call and not those at creation.
  auto screen = KMLoginController::initWithAnimation(false);
  useDevice(ns::Idiom::Phone, 375, 667);
  EXPECT_EQ(screen->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Portrait);
  useDevice(ns::Idiom::Pad, 1024, 768);
  EXPECT_EQ(screen->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Landscape);
  EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}

// The entrance: the logo rests in the middle for a second, rises for 1.2 s,
// the slogan widens for a second, and half a second into that the fields and
// buttons fade in for a second.
TEST_F(KMLoginLayout, TheEntranceOnTheVirtualClock) {
  // Holding the configuration request keeps its answer out of the timed steps; it is released once
  // the last frame has been checked.
  auto held = korp().hold("/auth1", "getconfig");
  auto screen = show(true);
  EXPECT_TRUE(screen->isAnimation());
  EXPECT_FRAME(screen->logoImg(), 90, 0.367 * 667, 195, 59.625);
  EXPECT_FALSE(screen->isFinishAnimation());
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->alpha(), 0);

  ns::Clock::advance(1.0);
  // frame() gives an animation's target as soon as it starts, so the logo already reads as risen
  // here, at 1.0 s, although the rise lasts until 2.2 s. The slogan's full width at 2.2 s is read
  // the same way.
  EXPECT_FRAME(screen->logoImg(), 90, 80.04, 198.75, 59.625);
  EXPECT_EQ(screen->sloganLabel()->frame().width(), 0);
  ns::Clock::advance(1.2);
  EXPECT_FRAME(screen->sloganLabel(), 75, 80.04 + 59.625 + 10, 225, screen->sloganLabelHeight());
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->alpha(), 0);
  // The fields are kept at zero width as well as transparent until their own phase starts at 2.7
  // s.
  EXPECT_EQ(screen->textFieldAccount()->frame().width(), 0);

  ns::Clock::advance(0.5);
  EXPECT_EQ(screen->textFieldAccount()->frame().width(), 315);
  // The width is already final at 2.7 s, but the entrance counts as finished only after the fade,
  // at 1.0 + 1.2 + 0.5 + 1.0 = 3.7 s.
  EXPECT_FALSE(screen->isFinishAnimation());
  ns::Clock::advance(1.0);
  ui::Automation::settle();
  EXPECT_TRUE(screen->isFinishAnimation());
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->passwordLine()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->buttonLogin()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->settings()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->languageSettings()->alpha(), 1);
  EXPECT_FRAME(screen->settings(), 30, 587, 150, 30);
  held.release();
}

// The toggle takes 30 points of the account field when the server has
// saved accounts and offers no outside-party sign-in.
struct ToggleCase {
  const char* name;
  bool accounts;
  bool outsideParty;
  double toggleWidth;
  // The text expected in the account field on opening: the most recently saved name, or nothing
  // when outside-party sign-in is offered, even with accounts saved.
  const char* accountText;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class KMLoginToggle : public KMLoginScreenFixture, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(KMLoginToggle, WidthAndAccountField) {
  const auto& c = GetParam();
  // Saved out of time order, so "newest" can come first only through sorting by save time. The
  // other server's account has the latest time of all, 900, and would win if the lookup ignored
  // the server.
  if (c.accounts) saveAccounts("127.0.0.1", {{"older", 100}, {"newest", 300}, {"middle", 200}});
  // Another server's account is none of this one's.
  saveAccounts("10.9.8.7", {{"elsewhere", 900}});
  ns::Dictionary changes;
  if (c.outsideParty)
    changes.set("thirdauth", ns::Dictionary{{"id", "cas"}, {"config", ns::Dictionary{{"authServer", "https://sso.example/login"}}}});
  auto screen = showConfigured(changes);
  EXPECT_DOUBLE_EQ(screen->showAccountButton()->frame().width(), c.toggleWidth);
  // Toggle and field always share the 315 points of the column: 30 + 285 when the toggle shows, 0
  // + 315 otherwise.
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->frame().width(), 315 - c.toggleWidth);
  EXPECT_EQ(screen->textFieldAccount()->text(), c.accountText);
  // The accounts are fetched even when outside-party sign-in hides the toggle, so a zero width
  // does not mean an empty array.
  EXPECT_EQ(screen->fetchedAccountArray().size(), c.accounts ? 3u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KMLoginToggle,
                         ::testing::Values(ToggleCase{"none", false, false, 0, ""},
                                           ToggleCase{"saved", true, false, 30, "newest"},
                                           ToggleCase{"savedWithOutsideParty", true, true, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KMLoginLayout, TheListShowsTheSavedAccountsNewestFirstAndCoversTheRowsBelow) {
  saveAccounts("127.0.0.1", {{"older", 100}, {"newest", 300}, {"middle", 200}});
  auto screen = showConfigured();
  ui::Automation::tap(screen->showAccountButton());
  EXPECT_TRUE(ui::Automation::isShown(*screen->tableView()));
  EXPECT_TRUE(screen->showAccountButton()->isSelected());
  // Each row is 44 high on top of the closed list's 10, giving 142. Starting 86 below the slogan,
  // the list ends at 228, just past the sign-in button's bottom at 142 + 40 + 44 = 226; with two
  // rows it would end at 184.
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), 3 * 44 + 10);
  EXPECT_EQ(rowTexts(),
            (std::vector<std::string>{"newest", "middle", "older"}));
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFieldPassword()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->buttonLogin()));
  // A touch on the background closes it again.
  screen->touchesBegan_withEvent({}, nullptr);
  EXPECT_FALSE(ui::Automation::isShown(*screen->tableView()));
  EXPECT_TRUE(ui::Automation::isShown(*screen->textFieldPassword()));
  EXPECT_TRUE(ui::Automation::isShown(*screen->buttonLogin()));
}

TEST_F(KMLoginLayout, PickingAnotherAccountEmptiesThePasswordAndTheSameOneKeepsIt) {
  saveAccounts("127.0.0.1", {{"older", 100}, {"newest", 300}});
  auto screen = showConfigured();
  // The rest relies on row 0 being the account already in the field, so the test stops here if it
  // is not.
  ASSERT_EQ(screen->textFieldAccount()->text(), "newest");
  ui::Automation::typeText(screen->textFieldPassword(), "typed");
  ui::Automation::tap(screen->showAccountButton());
  tapRow(0);
  EXPECT_EQ(screen->textFieldPassword()->text(), "typed");
  // Both fields are still filled, so the button stays enabled; picking "older" below empties the
  // password and thereby disables it.
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(ui::Automation::isShown(*screen->tableView()));

  ui::Automation::tap(screen->showAccountButton());
  tapRow(1);
  EXPECT_EQ(screen->textFieldAccount()->text(), "older");
  EXPECT_EQ(screen->textFieldPassword()->text(), "");
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(ui::Automation::isShown(*screen->tableView()));
}

TEST_F(KMLoginLayout, DeletingTheLastSavedAccountClosesTheListAndWidensTheField) {
  saveAccounts("127.0.0.1", {{"older", 100}, {"newest", 300}});
  auto screen = showConfigured();
  ui::Automation::tap(screen->showAccountButton());
  // The delete buttons are found by tag, base plus current row. An ASSERT in the lambda leaves
  // only the lambda, so the test itself runs on after a missing button.
  auto deleteRow = [&](std::int64_t row) {
    auto button = std::dynamic_pointer_cast<ui::Button>(
        ui::Automation::find(ui::ViewQuery::withTag(KMLoginController::kDeleteButtonTagBase + row)));
    ASSERT_TRUE(button);
    ui::Automation::tap(button);
  };
  // Row 1 is "older". Removing it first leaves "newest" at row 0 for the second deletion; the
  // store and the visible list are checked separately.
  deleteRow(1);
  EXPECT_EQ(savedAccountNames("127.0.0.1"), std::vector<std::string>{"newest"});
  EXPECT_EQ(rowTexts(), std::vector<std::string>{"newest"});
  EXPECT_TRUE(ui::Automation::isShown(*screen->tableView()));
  deleteRow(0);
  EXPECT_TRUE(savedAccountNames("127.0.0.1").empty());
  EXPECT_FALSE(ui::Automation::isShown(*screen->tableView()));
  EXPECT_DOUBLE_EQ(screen->showAccountButton()->frame().width(), 0);
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->frame().width(), 315);
  // Deleting the saved record does not clear the name already filled in.
  EXPECT_EQ(screen->textFieldAccount()->text(), "newest");
}

// The mode switch moves the sign-in and switch buttons up by 130, and by 55
// more with the image-code row; the way back restores them.
struct SwitchCase {
  const char* name;
  bool vcode;
  // Distance upwards in points: 130, or 130 + 55 = 185 when the code row is there too.
  double move;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class KMLoginModeSwitch : public KMLoginScreenFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(KMLoginModeSwitch, ButtonsMoveAndTheFieldsFade) {
  const auto& c = GetParam();
  // This entry makes the server offer outside-party sign-in, which brings up the switch button;
  // loginButtonText becomes the sign-in button's title in that mode.
  ns::Dictionary changes{{"thirdauth", ns::Dictionary{{"id", "cas"},
                                                      {"config", ns::Dictionary{{"loginButtonText", "统一认证登录"},
                                                                                {"authServer", "https://sso.example/x"}}}}}};
  if (c.vcode) {
    corvane().addImageCodeResources({ns::Data{1, 2, 3}});
    changes.set("vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}});
  }
  auto screen = showConfigured(changes);
  ASSERT_TRUE(ui::Automation::isShown(*screen->OAuthButton()));
  // Both frames are copied before the tap, since the moves are checked relative to them.
  const auto signIn = screen->buttonLogin()->frame();
  const auto modeSwitch = screen->OAuthButton()->frame();

  ui::Automation::tap(screen->OAuthButton());
  // Checked before the clock moves: the tap at once disables the button, changes its title and
  // sets the fields' alpha to 0.
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->alpha(), 0);
  EXPECT_DOUBLE_EQ(screen->textFieldVcode()->alpha(), 0);
  EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal), "统一认证登录");
  EXPECT_FALSE(screen->isPasswordMode());
  ns::Clock::advance(KMLoginController::kModeSwitchDuration);
  ui::Automation::settle();
  EXPECT_FRAME(screen->buttonLogin(), signIn.minX(), signIn.minY() - c.move, signIn.width(), 44);
  EXPECT_FRAME(screen->OAuthButton(), modeSwitch.minX(), modeSwitch.minY() - c.move, 170, 30);
  // Enabled although nothing was typed: the rule that needs filled fields applies to password mode
  // only.
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());

  ui::Automation::tap(screen->OAuthButton());
  EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal), "登录");
  ns::Clock::advance(KMLoginController::kModeSwitchDuration);
  EXPECT_FRAME(screen->buttonLogin(), signIn.minX(), signIn.minY(), signIn.width(), 44);
  // The way back takes two durations: the buttons are home after the first, and the fields' alpha
  // is checked after the second.
  ns::Clock::advance(KMLoginController::kModeSwitchDuration);
  ui::Automation::settle();
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->alpha(), 1);
  // Without an image code the field stays transparent, so returning to password mode must not
  // reveal it.
  EXPECT_DOUBLE_EQ(screen->textFieldVcode()->alpha(), c.vcode ? 1 : 0);
  // The fields are empty: the sign-in rule disables the button.
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  EXPECT_TRUE(screen->isPasswordMode());
}

INSTANTIATE_TEST_SUITE_P(Cases, KMLoginModeSwitch,
                         ::testing::Values(SwitchCase{"plain", false, 130}, SwitchCase{"withImageCode", true, 185}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
