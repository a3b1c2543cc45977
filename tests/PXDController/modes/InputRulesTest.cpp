// The four fields: the 100-character limit, the sign-in button's rule, Return,
// the focus colours and a tap outside the fields.
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/modes/ModesFixture.h"
#include "tests/support/BareSpot.h"

namespace {

const ns::Dictionary kRulesImageCodeAtOnce{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}};
const ns::Dictionary kOneTimePassword{{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}}}};

ns::Dictionary bothRows() {
  ns::Dictionary d = kRulesImageCodeAtOnce;
  d.set("dualfactor_auth_server_status", kOneTimePassword.get("dualfactor_auth_server_status"));
  return d;
}

std::string digits(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(char('0' + i % 10));
  return s;
}

}  // namespace

class InputRulesTest : public ModesFixture {
 protected:
  std::shared_ptr<ui::TextField> field(std::size_t index) { return screen_->inputFocuses().at(index); }
  std::shared_ptr<ui::TextField> firstResponderField() {
    for (const auto& f : screen_->inputFocuses())
      if (f->isFirstResponder()) return f;
    return nullptr;
  }
};

TEST_F(InputRulesTest, NoFieldHoldsMoreThan100Characters) {
  struct EditCase {
    const char* name;
    std::string before;
    ui::Range range;
    std::string typed;
    std::string after;
  };
  const std::string hundred = digits(100);
  const std::vector<EditCase> cases = {
      {"pasting 150 into an empty field keeps the first 100", "", {0, 0}, digits(150), digits(100)},
      {"typing at the end of 100 changes nothing", hundred, {100, 0}, "x", hundred},
      {"typing in the middle inserts and drops the last",
       hundred,
       {10, 0},
       "x",
       hundred.substr(0, 10) + "x" + hundred.substr(10, 89)},
      {"replacing one character is always let through", hundred, {5, 1}, "xy", hundred.substr(0, 5) + "xy" + hundred.substr(6)},
      {"an edit within the limit is applied", "abc", {1, 1}, "Z", "aZc"},
      {"no character is refused for its kind", "", {0, 0}, "名字 !%@", "名字 !%@"},
  };
  auto screen = show(bothRows());
  waitForImageCode(1);
  for (std::size_t index : {0u, 1u, 2u, 3u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in field " + std::to_string(index));
      auto f = field(index);
      f->setText(c.before);
      ASSERT_TRUE(f->becomeFirstResponder());
      f->replaceRange_withText(c.range, c.typed);
      EXPECT_EQ(f->text(), c.after);
    }
  }
  // Deleting one character always works.
  auto password = field(1);
  password->setText(digits(100));
  ASSERT_TRUE(password->becomeFirstResponder());
  ui::Automation::deleteBackward(password);
  EXPECT_EQ(password->text(), digits(99));
}

TEST_F(InputRulesTest, TheSignInButtonNeedsEveryShownFieldFilled) {
  struct RuleCase {
    const char* name;
    ns::Dictionary rows;
    std::vector<std::string> texts;  // account, password, image code, one-time password
    bool enabled;
  };
  const std::vector<RuleCase> cases = {
      {"account and password", {}, {"alice", "pw", "", ""}, true},
      {"no password", {}, {"alice", "", "", ""}, false},
      {"no account", {}, {"", "pw", "", ""}, false},
      {"image code missing", kRulesImageCodeAtOnce, {"alice", "pw", "", ""}, false},
      {"image code typed", kRulesImageCodeAtOnce, {"alice", "pw", "k3x9", ""}, true},
      {"one-time password missing", kOneTimePassword, {"alice", "pw", "", ""}, false},
      {"one-time password typed", kOneTimePassword, {"alice", "pw", "", "123456"}, true},
      {"both rows, one missing", bothRows(), {"alice", "pw", "k3x9", ""}, false},
      {"both rows typed", bothRows(), {"alice", "pw", "k3x9", "123456"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.rows);
    if (c.rows.contains("vcode_login_config")) waitForLatestImageCode();
    for (std::size_t i = 0; i < c.texts.size(); ++i)
      if (!c.texts[i].empty()) ui::Automation::typeText(field(i), c.texts[i]);
    EXPECT_EQ(screen_->buttonLogin()->isEnabled(), c.enabled);
    closeScreen();
  }
}

TEST_F(InputRulesTest, TheClearButtonEmptiesTheFieldAndDisablesSignIn) {
  auto screen = show();
  ui::Automation::typeText(screen->textFieldAccount(), "alice");
  ui::Automation::typeText(screen->textFieldPassword(), "pw");
  ASSERT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_TRUE(screen->textFieldPassword()->clearText());
  EXPECT_EQ(screen->textFieldPassword()->text(), "");
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
}

TEST_F(InputRulesTest, ReturnMovesAlongTheShownRowsThenSignsIn) {
  struct ReturnCase {
    const char* name;
    ns::Dictionary rows;
    std::size_t from;
    int focusTo;  // -1: signs in
  };
  const std::vector<ReturnCase> cases = {
      {"neither: account", {}, 0, 1},
      {"neither: password signs in", {}, 1, -1},
      {"image code: account", kRulesImageCodeAtOnce, 0, 1},
      {"image code: password", kRulesImageCodeAtOnce, 1, 2},
      {"image code: the code signs in", kRulesImageCodeAtOnce, 2, -1},
      {"one-time password: the hidden image code is skipped", kOneTimePassword, 1, 3},
      {"one-time password signs in", kOneTimePassword, 3, -1},
      {"both: password to the image code", bothRows(), 1, 2},
      {"both: the image code signs in", bothRows(), 2, -1},
      {"both: the one-time password signs in", bothRows(), 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korp().answerError("/auth1", "getnew", 401, 401003, "wrong");
    show(c.rows);
    if (c.rows.contains("vcode_login_config")) waitForLatestImageCode();
    const std::vector<std::string> texts = {"alice", "pw", "k3x9", "123456"};
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (ui::Automation::isShown(*field(i))) ui::Automation::typeText(field(i), texts[i]);
    const std::size_t before = callsOf("getnew");
    const std::string textBefore = field(c.from)->text();
    // The refusal would refresh the rows: it waits until the fields are read.
    auto refusal = korp().hold("/auth1", "getnew");
    ASSERT_TRUE(field(c.from)->becomeFirstResponder());
    ui::Automation::pressReturn(field(c.from));
    if (c.focusTo >= 0) {
      EXPECT_EQ(firstResponderField(), field(std::size_t(c.focusTo)));
      ns::RunLoop::main().drain();
      EXPECT_EQ(callsOf("getnew"), before);
    } else {
      EXPECT_FALSE(field(c.from)->isFirstResponder());
      ASSERT_TRUE(refusal.waitUntilHeld());
      EXPECT_EQ(callsOf("getnew"), before + 1);
    }
    EXPECT_EQ(field(c.from)->text(), textBefore);
    refusal.release();
    waitFor([&] { return screen_->loginingView()->superview() == nullptr; });
    closeScreen();
  }
}

TEST_F(InputRulesTest, TheEditedFieldsUnderlineTakesTheMainColourUntilTheKeyboardHides) {
  auto screen = show();
  const ui::Color idle = ui::Color::colorWithWhite_alpha(0.9, 1);
  const std::vector<std::shared_ptr<ui::ImageView>> lines = {screen->accountLine(), screen->passwordLine(),
                                                             screen->vcodeLine(), screen->dynamicPasswordLine()};
  for (std::size_t edited : {1u, 0u}) {
    SCOPED_TRACE(edited);
    ASSERT_TRUE(field(edited)->becomeFirstResponder());
    EXPECT_EQ(screen->activeTextField(), field(edited));
    EXPECT_EQ(field(edited)->tintColor(), ui::Color::colorWithWhite_alpha(0.8, 1));
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i]->backgroundColor(), std::optional<ui::Color>(i == edited ? PXDMainColor() : idle));
  }
  ui::Automation::dismissKeyboard();
  ns::RunLoop::main().drain();
  for (const auto& line : lines) EXPECT_EQ(line->backgroundColor(), std::optional<ui::Color>(idle));
}

TEST_F(InputRulesTest, ATapOutsideTheFieldsNeverEnablesSignIn) {
  struct TapCase {
    const char* name;
    ns::Dictionary config;
    std::vector<std::string> texts;
    bool enabledBefore;
    bool enabledAfter;
  };
  const std::vector<TapCase> cases = {
      {"account page, password missing", {}, {"alice", ""}, true, false},
      {"account page, all filled", {}, {"alice", "pw"}, true, true},
      {"account page, all filled, button off", {}, {"alice", "pw"}, false, false},
      {"one-time password missing", kOneTimePassword, {"alice", "pw"}, true, false},
      {"outside-party page", withThirdAuth({{"hideThirdLogin", false}}), {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = show(c.config);
    for (std::size_t i = 0; i < c.texts.size(); ++i) field(i)->setText(c.texts[i]);
    ASSERT_TRUE(field(0)->becomeFirstResponder());
    screen->buttonLogin()->setEnabled(c.enabledBefore);
    ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
    EXPECT_EQ(screen->buttonLogin()->isEnabled(), c.enabledAfter);
    EXPECT_FALSE(field(0)->isFirstResponder());
    closeScreen();
  }
}
