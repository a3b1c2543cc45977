// Where the sign-in screen puts its views on a phone and on a pad, with and
// without the extra rows, and the opening animation's course.
#include <cmath>

#include "tests/PXDController/login/LoginScreenFixture.h"

namespace {

struct Frame {
  double x, y, w, h;
};

::testing::AssertionResult sameFrame(const char* viewName, const std::shared_ptr<ui::View>& view, Frame expected) {
  auto f = view->frame();
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  if (near(f.minX(), expected.x) && near(f.minY(), expected.y) && near(f.width(), expected.w) &&
      near(f.height(), expected.h))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << viewName << " is at (" << f.minX() << ", " << f.minY() << ", " << f.width()
                                       << ", " << f.height() << "), expected (" << expected.x << ", " << expected.y
                                       << ", " << expected.w << ", " << expected.h << ")";
}

#define EXPECT_FRAME(view, ...) EXPECT_TRUE(sameFrame(#view, view, Frame{__VA_ARGS__}))

}  // namespace

class LoginLayoutTest : public LoginScreenFixture {};

// The fixed frames of the logo, the bottom row and the power label.
struct FixedFramesCase {
  const char* name;
  ns::Idiom idiom;
  double W, H;
  Frame logo, settings, forget, language, power;
  double columnX, columnW;
};

void PrintTo(const FixedFramesCase& c, std::ostream* os) { *os << c.name; }

class LoginFixedFramesTest : public LoginScreenFixture, public ::testing::WithParamInterface<FixedFramesCase> {};

TEST_P(LoginFixedFramesTest, LogoBottomRowAndColumn) {
  const auto& c = GetParam();
  useDevice(c.idiom, c.W, c.H);
  auto screen = show();
  EXPECT_FRAME(screen->logoImg(), c.logo.x, c.logo.y, c.logo.w, c.logo.h);
  EXPECT_FRAME(screen->settings(), c.settings.x, c.settings.y, c.settings.w, c.settings.h);
  EXPECT_FRAME(screen->forgetPasswordSettings(), c.forget.x, c.forget.y, c.forget.w, c.forget.h);
  EXPECT_FRAME(screen->languageSettings(), c.language.x, c.language.y, c.language.w, c.language.h);
  EXPECT_FRAME(screen->powerLabel(), c.power.x, c.power.y, c.power.w, c.power.h);
  // The slogan under the logo, the fields in the column.
  auto logo = screen->logoImg()->frame();
  EXPECT_FRAME(screen->sloganLabel(), (c.W - 225) / 2, logo.maxY() + 10, 225, screen->sloganLabelHeight());
  EXPECT_GT(screen->sloganLabelHeight(), 12);
  auto slogan = screen->sloganLabel()->frame();
  EXPECT_FRAME(screen->textFieldAccount(), c.columnX, slogan.maxY() + 50, c.columnW, 30);
  EXPECT_FRAME(screen->accountLine(), c.columnX, slogan.maxY() + 85, c.columnW, 1);
  // No saved accounts: the arrow has no width, the list is 10 high.
  EXPECT_FRAME(screen->showAccountButton(), c.columnX + c.columnW, slogan.maxY() + 50, 0, 30);
  EXPECT_FRAME(screen->tableView(), c.columnX, slogan.maxY() + 86, c.columnW, 10);
  EXPECT_FRAME(screen->textFieldPassword(), c.columnX, slogan.maxY() + 106, c.columnW, 30);
  EXPECT_FRAME(screen->buttonLogin(), c.columnX, slogan.maxY() + 182, c.columnW, 44);
  // Shown: server settings, language and the power label; the
  // forgotten-password button waits for the server.
  EXPECT_TRUE(ui::Automation::isShown(*screen->settings()));
  EXPECT_TRUE(ui::Automation::isShown(*screen->languageSettings()));
  EXPECT_TRUE(ui::Automation::isShown(*screen->powerLabel()));
  EXPECT_TRUE(ui::Automation::isShown(*screen->logoImg()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->forgetPasswordSettings()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->tableView()));
  EXPECT_TRUE(screen->isOnTheDefaultLogin());
  EXPECT_TRUE(screen->isFinishAnimation());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LoginFixedFramesTest,
    ::testing::Values(FixedFramesCase{"phone375x667", ns::Idiom::Phone, 375, 667, {90, 80.04, 198.75, 59.625},
                                      {20, 587, 85, 30}, {112.5, 587, 150, 30}, {275, 587, 75, 30},
                                      {52.5, 617, 270, 30}, 30, 315},
                      FixedFramesCase{"pad1024x768", ns::Idiom::Pad, 1024, 768, {384, 92.16, 256, 76.8},
                                      {352, 688, 85, 30}, {437, 688, 150, 30}, {592, 688, 75, 30},
                                      {377, 718, 270, 30}, 337, 350}),
    [](const auto& info) { return std::string(info.param.name); });

// The sign-in button goes down by one row for each extra row shown, the
// one-time-password row below the image-code row.
struct ExtraRowsCase {
  const char* name;
  ns::Idiom idiom;
  double W, H;
  bool vcode, otp;
  double buttonBelowLine;  // from the password underline's bottom
  double otpBelowLine;
};

void PrintTo(const ExtraRowsCase& c, std::ostream* os) { *os << c.name; }

class LoginExtraRowsTest : public LoginScreenFixture, public ::testing::WithParamInterface<ExtraRowsCase> {};

TEST_P(LoginExtraRowsTest, RowsAndButtonUnderThePasswordRow) {
  const auto& c = GetParam();
  useDevice(c.idiom, c.W, c.H);
  server().addImageCodeResources({ns::Data{1, 2, 3}});
  auto screen = showConfigured();
  // Refusals turn the rows on as the server asks.
  typeCredentials(kAlice, "wrong");
  if (c.vcode) {
    korp().on("/auth1", "getnew", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.error(401, 401003, "用户名或密码不正确", ns::Value(ns::Dictionary{{"isShowStatus", true}}));
    });
    signIn();
  }
  if (c.otp) {
    korp().on("/auth1", "getnew", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.error(401, 401057, "动态密码不能为空");
    });
    if (c.vcode) {
      answerAlert();
      ui::Automation::typeText(screen->textFieldVcode(), "abcd");
    }
    signIn();
  }
  ASSERT_EQ(screen->isShowVcode(), c.vcode);
  ASSERT_EQ(screen->isAuthByDynamicPassword(), c.otp);
  const double column = c.idiom == ns::Idiom::Pad ? (c.W - 350) / 2 : 30;
  const double width = c.idiom == ns::Idiom::Pad ? 350 : c.W - 60;
  const double line = screen->passwordLine()->frame().maxY();
  EXPECT_FRAME(screen->buttonLogin(), column, line + c.buttonBelowLine, width, 44);
  EXPECT_FRAME(screen->textFiledDynamicPassword(), column, line + c.otpBelowLine, width, 30);
  EXPECT_EQ(ui::Automation::isShown(*screen->textFiledDynamicPassword()), c.otp);
  EXPECT_EQ(ui::Automation::isShown(*screen->textFieldVcode()), c.vcode);
  if (c.vcode) {
    const double fieldWidth = c.idiom == ns::Idiom::Pad ? 230 : c.W - 180;
    EXPECT_FRAME(screen->textFieldVcode(), column, line + 20, fieldWidth, 30);
    EXPECT_FRAME(screen->vcodeLine(), column, line + 55, width, 1);
    EXPECT_FRAME(screen->showVcodeButton(), column + fieldWidth, line + 5, 120, 45);
  } else {
    EXPECT_EQ(screen->textFieldVcode()->frame().height(), 0);
    EXPECT_EQ(screen->showVcodeButton()->frame().height(), 0);
  }
  // The busy indicator sits in the sign-in button, 30 left of its middle.
  auto indicator = screen->loginingIndicator()->center();
  EXPECT_DOUBLE_EQ(indicator.x, width / 2 - 30);
  EXPECT_DOUBLE_EQ(indicator.y, 22);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoginExtraRowsTest,
    ::testing::Values(ExtraRowsCase{"phoneNone", ns::Idiom::Phone, 375, 667, false, false, 40, 20},
                      ExtraRowsCase{"phoneImageCode", ns::Idiom::Phone, 375, 667, true, false, 95, 75},
                      ExtraRowsCase{"phoneOneTimePassword", ns::Idiom::Phone, 375, 667, false, true, 95, 20},
                      ExtraRowsCase{"phoneBoth", ns::Idiom::Phone, 375, 667, true, true, 150, 75},
                      ExtraRowsCase{"padBoth", ns::Idiom::Pad, 1024, 768, true, true, 150, 75}),
    [](const auto& info) { return std::string(info.param.name); });

// Portrait on a phone, either landscape on a pad.
TEST_F(LoginLayoutTest, OrientationsByDevice) {
  auto screen = PXDLoginController::initWithAnimation_thirdAuth(false, std::nullopt);
  useDevice(ns::Idiom::Phone, 375, 667);
  EXPECT_EQ(static_cast<unsigned>(screen->supportedInterfaceOrientations()), 2u);
  useDevice(ns::Idiom::Pad, 1024, 768);
  EXPECT_EQ(static_cast<unsigned>(screen->supportedInterfaceOrientations()), 24u);
  EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}

// The opening: the logo rests in the middle for a second, rises for 1.2 s,
// then the slogan widens, and half a second later the rows and buttons fade
// in; the whole takes 3.7 s.
TEST_F(LoginLayoutTest, OpeningAnimationOnAPhone) {
  useDevice(ns::Idiom::Phone, 375, 667);
  // The configuration waits until the opening is over.
  auto held = korp().hold("/auth1", "getconfig");
  auto screen = show(true);
  EXPECT_FRAME(screen->logoImg(), 90, 244.789, 195, 59.625);
  EXPECT_TRUE(screen->isOnTheDefaultLogin());
  EXPECT_FALSE(screen->isFinishAnimation());
  EXPECT_EQ(screen->textFieldAccount()->frame().width(), 0);

  EXPECT_EQ(screen->sloganLabel()->frame().width(), 0);

  // The rise starts after the first second and the slogan after it.
  ns::Clock::advance(1.0);
  EXPECT_FRAME(screen->logoImg(), 90, 80.04, 198.75, 59.625);
  EXPECT_EQ(screen->sloganLabel()->frame().width(), 0);
  ns::Clock::advance(1.2);
  EXPECT_FRAME(screen->sloganLabel(), 75, 80.04 + 59.625 + 10, 225, screen->sloganLabelHeight());
  EXPECT_EQ(screen->textFieldAccount()->frame().width(), 0);

  ns::Clock::advance(0.5);
  EXPECT_EQ(screen->textFieldAccount()->frame().width(), 315);
  EXPECT_FALSE(screen->isFinishAnimation());
  ns::Clock::advance(1.0);
  ui::Automation::settle();
  EXPECT_TRUE(screen->isFinishAnimation());
  EXPECT_DOUBLE_EQ(screen->textFieldAccount()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->buttonLogin()->alpha(), 1);
  EXPECT_DOUBLE_EQ(screen->settings()->alpha(), 1);
  // The extra rows stay out of sight.
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFiledDynamicPassword()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFieldVcode()));
}

// Three saved accounts give the account row its arrow button and the list
// its height (three rows of 44 and 10).
TEST_F(LoginLayoutTest, SavedAccountsSizeTheArrowAndTheList) {
  useDevice(ns::Idiom::Phone, 375, 667);
  auto server = insertServerRecord("127.0.0.1");
  auto context = store().universalCoreDataOperator()->universalManagedObjectContext();
  context->performBlockAndWait([&] {
    for (int i = 0; i < 3; ++i) {
      auto account = std::dynamic_pointer_cast<Account>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Account::kEntityName, context));
      account->setAccountName("user" + std::to_string(i));
      account->setSaveAccountTime(100 + i);
      account->setParentServerMessage(server);
    }
    ASSERT_TRUE(context->save());
  });
  auto screen = show();
  ASSERT_EQ(screen->fetchedAccountArray().size(), 3u);
  const double line = screen->accountLine()->frame().maxY();
  EXPECT_FRAME(screen->textFieldAccount(), 30, line - 36, 285, 30);
  EXPECT_FRAME(screen->showAccountButton(), 315, line - 36, 30, 30);
  EXPECT_FRAME(screen->tableView(), 30, line, 315, 142);
}

// A pad's opening logo stands lower and larger than its final one.
TEST_F(LoginLayoutTest, OpeningLogoOnAPad) {
  useDevice(ns::Idiom::Pad, 1024, 768);
  auto screen = show(true);
  EXPECT_FRAME(screen->logoImg(), 327.68, 260.352, 368.64, 110.592);
  ns::Clock::advance(1.0);
  EXPECT_FRAME(screen->logoImg(), 384, 92.16, 256, 76.8);
}

// The outside-party page: no input rows, the sign-in button right under the
// slogan with the server's caption or the default one, and the switch button
// only when the account sign-in is offered too.
struct OutsidePageCase {
  const char* name;
  std::optional<std::string> caption;  // "loginButtonText"
  bool hideLogin;
  const char* title;
  bool switchShown;
};

void PrintTo(const OutsidePageCase& c, std::ostream* os) { *os << c.name; }

class LoginOutsidePageTest : public LoginScreenFixture, public ::testing::WithParamInterface<OutsidePageCase> {};

TEST_P(LoginOutsidePageTest, ButtonsOfTheOutsidePartyPage) {
  const auto& c = GetParam();
  ns::Dictionary config{{"hideThirdLogin", false}, {"hideLogin", c.hideLogin}, {"authServer", "https://sso.test/login"}};
  if (c.caption) config.set("loginButtonText", *c.caption);
  const ns::Dictionary thirdAuth{{"id", "cas"}, {"config", config}};
  server().setServerConfigChanges(ns::Dictionary{{"thirdauth", thirdAuth}});
  auto screen = show(false, thirdAuth);
  waitFor([&] { return screen->canChangeLogin(); });
  ui::Automation::finishAnimations();
  EXPECT_TRUE(screen->isOAuthEnabled());
  EXPECT_FALSE(screen->isOnTheDefaultLogin());
  auto slogan = screen->sloganLabel()->frame();
  EXPECT_FRAME(screen->buttonLogin(), 30, slogan.maxY() + 52, 315, 44);
  EXPECT_FRAME(screen->OAuthButton(), (375 - 170) / 2.0, slogan.maxY() + 116, 170, 30);
  EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal), std::optional<std::string>(c.title));
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_EQ(ui::Automation::isShown(*screen->OAuthButton()), c.switchShown);
  for (const auto& row : {screen->textFieldAccount(), screen->textFieldPassword()})
    EXPECT_FALSE(ui::Automation::isShown(*row));
  EXPECT_TRUE(screen->isFinishAnimation());
}

INSTANTIATE_TEST_SUITE_P(
    Captions, LoginOutsidePageTest,
    ::testing::Values(OutsidePageCase{"noCaptionBothWays", std::nullopt, false, "第三方登录", true},
                      OutsidePageCase{"emptyCaption", std::string(), false, "第三方登录", true},
                      OutsidePageCase{"serverCaptionOnlyOutside", std::string("统一身份认证"), true, "统一身份认证",
                                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// The opening with the outside-party sign-in on: the rows never show; the
// buttons fade in half a second after the logo has reached its place.
TEST_F(LoginLayoutTest, OpeningWithTheOutsidePartyPage) {
  useDevice(ns::Idiom::Phone, 375, 667);
  const ns::Dictionary thirdAuth{{"id", "cas"}, {"config", ns::Dictionary{{"hideThirdLogin", false}}}};
  // The configuration waits until the opening is over.
  auto held = korp().hold("/auth1", "getconfig");
  auto screen = show(true, thirdAuth);
  EXPECT_TRUE(screen->isOAuthEnabled());
  ns::Clock::advance(2.2);
  EXPECT_EQ(screen->buttonLogin()->frame().width(), 0);
  ns::Clock::advance(0.5);
  EXPECT_FALSE(screen->isOnTheDefaultLogin());
  auto slogan = screen->sloganLabel()->frame();
  EXPECT_FRAME(screen->buttonLogin(), 30, slogan.maxY() + 52, 315, 44);
  EXPECT_TRUE(screen->isFinishAnimation());
  EXPECT_EQ(screen->settings()->frame().minY(), 587);
  ns::Clock::advance(1.0);
  ui::Automation::settle();
  EXPECT_DOUBLE_EQ(screen->buttonLogin()->alpha(), 1);
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFieldAccount()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFieldPassword()));
}
