// The old change-password screen as the password offer shows it: in a new
// navigation controller presented from the window's root, against the old
// local Corvane, which checks "sign" over the bytes it received and reads
// both passwords with the tests' private key. The remembered account is
// alice with her sign-in password.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/screens/login/KMChangePasswordViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/login/OldPasswordRequestsFixture.h"
#include "tests/support/BareSpot.h"

namespace {

// Drives the screen by simulated typing, pasting and tapping, then reads back the button, the
// alerts and what the server received. The remembered account and password live in the shared
// store, and the screen fills its first two fields from them, so a test sets the store before
// open(). A submit ends in one of two places: the screen's own alert, seen through ListAutomation,
// or a message recorded by performer(). Queued work and animations have to be run by hand, which
// is why the helpers drain the run loop before anything is read. A table test calls closeScreen()
// between rows, because open() presents from the same root controller again.
class KMChangePasswordTest : public oldpasswordtest::OldPasswordRequestsFixture {
 protected:
  // The phone size is applied before the window exists, and it is read from members so that a
  // derived fixture can choose another size in its constructor.
  void SetUp() override {
    viewtest::usePhone(phoneWidth, phoneHeight);
    OldPasswordRequestsFixture::SetUp();
    window = ui::Window::create();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    ui::Automation::settle();
    // These two values are what open() later shows in "account" and "oldPassword"; a test that
    // needs others overwrites them before it opens the screen.
    store().setSAccount(std::string("alice"));
    store().setSPwd(passwordOf("alice"));
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!window) return OldPasswordRequestsFixture::TearDown();
    // Late answers and running animations are finished first, since either may still bring up an
    // alert that the loop below has to find.
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    // Alerts live in a window of their own, beyond this test.
    for (int i = 0; i < 5; ++i) {
      // Picking a button may bring up a further alert, so the titles are read afresh on each
      // round. The bound of five keeps an alert that returns after each pick from hanging the
      // tear-down.
      auto titles = ui::ListAutomation::alertButtonTitles();
      if (titles.empty()) break;
      ui::ListAutomation::pickAlertButton(titles.front());
      ns::RunLoop::main().drain();
    }
    closeScreen();
    window->setHidden(true);
    // The store outlives the test, so the remembered account and password are taken out again for
    // the next one.
    store().setSAccount(std::nullopt);
    store().setSPwd(std::nullopt);
    OldPasswordRequestsFixture::TearDown();
  }

 public:
  // Makes a new screen on each call, so its texts come from the store as it is at that moment. The
  // presentation is animated and has to be finished before the fields are used.
  void open() {
    screen = KMChangePasswordViewController::init();
    auto navigation = ui::NavigationController::initWithRootViewController(screen);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
  }
  // Also works when the screen has already closed itself, after the success button or the back
  // button, because the dismissal is asked for only while something is presented. Afterwards
  // "screen" is null, so field() and submitEnabled() need a new open().
  void closeScreen() {
    ui::Automation::dismissKeyboard();
    if (window->rootViewController()->presentedViewController())
      window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    screen.reset();
  }
  bool presented() { return window->rootViewController()->presentedViewController() != nullptr; }

  // Looks a field up by its accessibility identifier. ADD_FAILURE does not stop the test and the
  // callers use the result at once, so the id has to be one of "account", "oldPassword",
  // "newPassword" and "confirmPassword".
  std::shared_ptr<ui::TextField> field(const std::string& id) {
    for (const auto& f : screen->textFieldArr())
      if (f->accessibilityIdentifier() == id) return f;
    ADD_FAILURE() << "no field " << id;
    return nullptr;
  }
  bool submitEnabled() { return screen->submitButton()->isEnabled(); }
  // The drain runs whatever the typing queued, so that submitEnabled() can be read straight after
  // the call.
  void type(const std::string& id, const std::string& text) {
    ui::Automation::typeText(field(id), text);
    ns::RunLoop::main().drain();
  }
  // Replaces the range of the field's text as a paste over a selection does.
  void replace(const std::string& id, ns::Range range, const std::string& text) {
    auto f = field(id);
    if (!f->isFirstResponder()) f->becomeFirstResponder();
    // The range counts UTF-16 units, not bytes, and goes through the field's editing path, which
    // is where the length limit is tested. An empty text deletes the range, and a range of length
    // 0 inserts.
    f->replaceRange_withText(range, text);
    ns::RunLoop::main().drain();
  }
  // Counts what reached the server since its request list began, not taps. A zero at the end of a
  // table test therefore speaks for all of its rows together.
  std::size_t changesSent() { return korp().requestsFor("/auth1", "modifypassword").size(); }
  std::vector<std::string> alertButtons() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return ui::ListAutomation::alertButtonTitles();
  }
  // Looks once, after finishing pending work; it does not wait for a server. For the result of a
  // change, submitAndWaitForAnswer() has to come first.
  bool shows(const std::string& text) {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr;
  }
  // Taps confirm and waits until the change reached the server and its
  // outcome was handled: the success alert or the mapping's message.
  void submitAndWaitForAnswer() {
    // Both counts are taken before the tap, so a second try is not satisfied by the request or the
    // message of the first.
    const std::size_t before = changesSent();
    const std::size_t alertsBefore = performer().recorded().size();
    ui::Automation::tap(screen->submitButton());
    // The arrival of the request is not its outcome, so the wait also needs a sign of handling. A
    // taken change shows an alert on screen, while a refused one adds an entry to the performer's
    // record and shows none.
    waitFor([&] {
      return changesSent() > before &&
             (!ui::ListAutomation::alertButtonTitles().empty() || performer().recorded().size() > alertsBefore);
    });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }

  // Read in SetUp, which GoogleTest calls after the constructor; a derived constructor can still
  // change them.
  double phoneWidth = 375, phoneHeight = 667;
  // Stays null until the base set-up has returned, and TearDown uses that to tell how far the
  // set-up came.
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<KMChangePasswordViewController> screen;
};

// One row of a scripted session. The action receives the fixture as an argument, since the table
// is built from static functions that have no test object. The fixture's helpers are public for
// the same reason: the lambdas reach them through a base class reference, which protected access
// would refuse.
struct Step {
  std::string what;
  std::function<void(KMChangePasswordTest&)> act;
  bool enabled;  // the button after the step
};

// The two flags decide what the store holds before the screen opens. The steps then run in order
// on that one screen, so an expected state depends on all the steps before it.
struct EnableCase {
  std::string name;
  bool accountInStore;
  bool passwordInStore;
  std::vector<Step> steps;
};

class KMChangePasswordEnableTest : public KMChangePasswordTest {
 public:
  // The lambda captures by value: the parameters are references that are gone by the time the step
  // runs.
  static Step typeInto(const std::string& id, const std::string& text, bool enabled) {
    return {"type \"" + text + "\" into " + id, [=](KMChangePasswordTest& t) { t.type(id, text); }, enabled};
  }
  // The length is measured when the step runs, not when the table is built, because it depends on
  // what the earlier steps left in the field.
  static Step deleteAllOf(const std::string& id, bool enabled) {
    return {"delete all of " + id,
            [=](KMChangePasswordTest& t) { t.replace(id, {0, ns::utf16Length(t.field(id)->text())}, ""); }, enabled};
  }
  // Goes through the backspace key instead of a range replacement, so the button is also tested on
  // that way of editing.
  static Step deleteLastOf(const std::string& id, bool enabled) {
    return {"delete the last character of " + id, [=](KMChangePasswordTest& t) {
              ui::Automation::deleteBackward(t.field(id));
              ns::RunLoop::main().drain();
            },
            enabled};
  }
  // Clearing is a third way to empty a field, neither typing nor a range edit; the button has to
  // notice it as well.
  static Step clearButtonOf(const std::string& id, bool enabled) {
    return {"clear button of " + id, [=](KMChangePasswordTest& t) {
              auto f = t.field(id);
              f->becomeFirstResponder();
              f->clearText();
              ns::RunLoop::main().drain();
            },
            enabled};
  }
  // Inserts at the end of the present text, with an empty selection. With 150 characters into the
  // empty confirmation the field keeps its first 100, so it still counts as filled.
  static Step pasteInto(const std::string& id, std::size_t length, bool enabled) {
    return {"paste " + std::to_string(length) + " characters into " + id,
            [=](KMChangePasswordTest& t) {
              t.replace(id, {ns::utf16Length(t.field(id)->text()), 0}, std::string(length, 'p'));
            },
            enabled};
  }
  // Ends the editing without changing a text. In the table its expected state equals that of the
  // step before it, which shows that losing the focus does not disturb the button.
  static Step touchOutside(bool enabled) {
    return {"touch outside the fields", [](KMChangePasswordTest& t) {
              ui::Automation::tapAt(t.screen->view(), corvane::test::bareSpotOf(t.screen->view()));
              ns::RunLoop::main().drain();
            },
            enabled};
  }
};

TEST_F(KMChangePasswordEnableTest, TheConfirmButtonFollowsTheFourFields) {
  // The button asks whether the four fields are filled, not whether they agree. In the first row
  // the store fills two, "N3w-pass" the third, and "N3w-pas" the last, so the button is enabled
  // although the two new passwords still differ. Without a stored account one field stays empty
  // for good, since the user cannot edit it.
  const std::vector<EnableCase> cases{
      {"the remembered password: the new one twice enables", true, true,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pas", true),
        typeInto("confirmPassword", "s", true), touchOutside(true)}},
      {"without a remembered account nothing enables", false, true,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", false),
        touchOutside(false)}},
      {"without the remembered password the old one is typed last", true, false,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", false),
        touchOutside(false), typeInto("oldPassword", "o", true)}},
      {"an emptied field disables until it is typed again", true, true,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", true),
        deleteAllOf("oldPassword", false), touchOutside(false), typeInto("oldPassword", "o", true)}},
      {"deleting one of several characters keeps it, the last one disables", true, true,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "ab", true),
        deleteLastOf("confirmPassword", true), deleteLastOf("confirmPassword", false)}},
      {"the clear button disables", true, true,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", true),
        clearButtonOf("newPassword", false), touchOutside(false)}},
      {"a paste cut to the limit still fills the field", true, true,
       {typeInto("newPassword", "N3w-pass", false), pasteInto("confirmPassword", 150, true)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is written before open(), because the screen takes its first texts from it.
    store().setSAccount(c.accountInStore ? std::optional<std::string>("alice") : std::nullopt);
    store().setSPwd(c.passwordInStore ? std::optional<std::string>(passwordOf("alice")) : std::nullopt);
    open();
    EXPECT_EQ(field("account")->text(), c.accountInStore ? "alice" : "");
    EXPECT_EQ(field("oldPassword")->text(), c.passwordInStore ? passwordOf("alice") : "");
    EXPECT_FALSE(field("account")->isEnabled());
    // Even with both remembered values the two new password fields are empty, so each row starts
    // disabled.
    EXPECT_FALSE(submitEnabled()) << "at first";
    for (const auto& step : c.steps) {
      step.act(*this);
      EXPECT_EQ(submitEnabled(), step.enabled) << "after: " << step.what;
    }
    closeScreen();
  }
  EXPECT_EQ(changesSent(), 0u);
}

TEST_F(KMChangePasswordTest, AFieldTakesAtMostAHundredUnitsFromOneEdit) {
  open();
  const std::string long150(150, 'x');
  struct LengthCase {
    std::string name;
    std::string before;
    ns::Range range;
    std::string paste;
    std::string after;
  };
  // The second row is the exception to the limit: replacing exactly one selected character gives 1
  // + 150 + 1 = 152 units, all kept. With two selected, "abcd" would become 152 units too, but is
  // cut to "a" and 99 more, losing the "d". The last row starts with a character of three bytes
  // but one unit, so 99 others still fit.
  const std::vector<LengthCase> cases{
      {"a paste into an empty field keeps its first 100", "", {0, 0}, "ab" + long150, "ab" + std::string(98, 'x')},
      {"one selected character replaced is not cut", "abc", {1, 1}, long150, "a" + long150 + "c"},
      {"the 101st typed character is refused", std::string(100, 'y'), {100, 0}, "z", std::string(100, 'y')},
      {"two selected characters replaced are cut", "abcd", {1, 2}, long150, "a" + std::string(99, 'x')},
      {"units, not bytes, are counted", "", {0, 0}, std::string("\xe5\xaf\x86") + long150,
       std::string("\xe5\xaf\x86") + std::string(99, 'x')},
  };
  for (const char* id : {"oldPassword", "confirmPassword"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(id) + ": " + c.name);
      // Puts the starting text in directly, which also wipes the result of the previous row; the
      // edit under test is the replace() that follows.
      field(id)->setText(c.before);
      replace(id, c.range, c.paste);
      EXPECT_EQ(field(id)->text(), c.after);
    }
  }
}

// The two client rules, the confirmation first: nothing is sent and the
// fields keep their texts.
TEST_F(KMChangePasswordTest, TheConfirmationIsCheckedBeforeTheSameness) {
  struct RuleCase {
    std::string name;
    std::string oldPassword, newPassword, confirmation;
    std::string message;
  };
  const std::string mismatch = "您输入的新密码与确认密码不符，请重新输入";
  const std::string same = "您输入的新密码不能与旧密码相同，请重新输入";
  // The second row breaks both rules and expects the mismatch message, which pins the order of the
  // checks. The third shows that the comparison respects case.
  const std::vector<RuleCase> cases{
      {"a different confirmation", "old-1", "new-2", "new-3", mismatch},
      {"old equals new, the confirmation differs", "same-1", "same-1", "same-2", mismatch},
      {"the confirmation differs only in case", "old-1", "New-2", "new-2", mismatch},
      {"old equals new and is confirmed", "same-1", "same-1", "same-1", same},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old password reaches its field through the store. It need not be one the server knows,
    // as no row gets as far as a request.
    store().setSPwd(c.oldPassword);
    open();
    type("newPassword", c.newPassword);
    type("confirmPassword", c.confirmation);
    // A tap on a disabled button would bring no alert, and the checks below would then fail for a
    // misleading reason.
    ASSERT_TRUE(submitEnabled());
    ui::Automation::tap(screen->submitButton());
    EXPECT_EQ(alertButtons(), std::vector<std::string>{"好"});
    EXPECT_TRUE(shows("提示"));
    EXPECT_TRUE(shows(c.message));
    ui::ListAutomation::pickAlertButton("好");
    ns::RunLoop::main().drain();
    EXPECT_EQ(field("newPassword")->text(), c.newPassword);
    EXPECT_EQ(field("confirmPassword")->text(), c.confirmation);
    EXPECT_TRUE(presented());
    closeScreen();
  }
  EXPECT_EQ(changesSent(), 0u);
}

// The server takes the change only with a "sign" over the bytes it received
// and passwords its key reads; the success alert's button closes the screen
// and the stored sign-in password stays as it was.
TEST_F(KMChangePasswordTest, AChangeTheServerTakesSaysSoAndItsButtonCloses) {
  // Copied before the change, since passwordOf() gives the server's current password and answers
  // differently afterwards. The last check compares the store with this older value.
  const std::string before = passwordOf("alice");
  open();
  type("newPassword", "N3w-Passw0rd");
  type("confirmPassword", "N3w-Passw0rd");
  submitAndWaitForAnswer();
  EXPECT_EQ(passwordOf("alice"), "N3w-Passw0rd");
  auto received = korp().requestsFor("/auth1", "modifypassword");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].json["account"].stringValue(), "alice");
  // Success is told by the screen's own alert and leaves nothing in the performer's record.
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{});
  EXPECT_TRUE(shows("密码修改成功！"));
  EXPECT_EQ(alertButtons(), std::vector<std::string>{"确定"});
  EXPECT_TRUE(presented()) << "open until the button";
  ui::ListAutomation::pickAlertButton("确定");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(presented());
  EXPECT_EQ(store().sPwd(), before);
}

// A refused change is the mapping's to report; the screen stays with its
// texts, and a second tap sends a second change.
TEST_F(KMChangePasswordTest, ARefusedChangeLeavesTheScreenOpenForAnotherTry) {
  // The wrong password goes into the store, so the screen opens with it already in "oldPassword"
  // and the server refuses the change.
  store().setSPwd(std::string("not-her-password"));
  open();
  type("newPassword", "N3w-Passw0rd");
  type("confirmPassword", "N3w-Passw0rd");
  submitAndWaitForAnswer();
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{"alert:提示|账号或密码不正确|好"});
  EXPECT_FALSE(shows("密码修改成功！"));
  EXPECT_TRUE(presented());
  EXPECT_EQ(field("oldPassword")->text(), "not-her-password");
  EXPECT_EQ(field("newPassword")->text(), "N3w-Passw0rd");

  // After the refusal the server still has the old password, so passwordOf() supplies the right
  // text. The range covers the whole field, replacing the wrong one instead of adding to it.
  replace("oldPassword", {0, ns::utf16Length(field("oldPassword")->text())}, passwordOf("alice"));
  EXPECT_TRUE(submitEnabled());
  submitAndWaitForAnswer();
  EXPECT_EQ(changesSent(), 2u);
  EXPECT_EQ(passwordOf("alice"), "N3w-Passw0rd");
  EXPECT_TRUE(shows("密码修改成功！"));
}

// A change answered 200 with the server's error object is its refusal,
// told by its code's row, never "密码修改成功！".
TEST_F(KMChangePasswordTest, ARefusalUnder200IsToldAndNeverTakenForTheChange) {
  // The HTTP status says success while the body says refusal, so this fails if the screen judges
  // by the status alone.
  korp().failWith("/auth1", "modifypassword", 200,
                  ns::Value(ns::Dictionary{{"errcode", 403047}, {"errmsg", "密码不符合要求"}}));
  open();
  type("newPassword", "N3w-Passw0rd");
  type("confirmPassword", "N3w-Passw0rd");
  submitAndWaitForAnswer();
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{"alert:提示|密码不符合要求|好"});
  EXPECT_FALSE(shows("密码修改成功！"));
  EXPECT_TRUE(presented());
}

// A change answered 200 without a body is no answer of a change, nor is a
// body under another status than 200: told as the server's failure, the
// screen left for another try.
TEST_F(KMChangePasswordTest, AChangeAnswered200WithoutABodyIsToldAndTheScreenStays) {
  // A missing body picks the failWith() call without one. The two rows expect different notices:
  // an empty 200 counts as a failed answer, while a 201 is told as a server that could not be
  // reached.
  const struct {
    const char* name;
    long status;
    std::optional<ns::Value> body;
    std::vector<std::string> told;
  } cases[] = {
      {"200 without a body", 200, std::nullopt, {"notice:" + std::string(KMData::kAnsweredFailureText) + "|哭脸"}},
      {"a body under 201", 201, ns::Value(ns::Dictionary{}), {"notice:无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is emptied so that it can be compared as a whole with this row's messages.
    performer().calls.clear();
    if (c.body)
      korp().failWith("/auth1", "modifypassword", c.status, *c.body);
    else
      korp().failWith("/auth1", "modifypassword", c.status);
    open();
    type("newPassword", "N3w-Passw0rd");
    type("confirmPassword", "N3w-Passw0rd");
    submitAndWaitForAnswer();
    EXPECT_EQ(performer().recorded(), c.told);
    EXPECT_FALSE(shows("密码修改成功！"));
    EXPECT_TRUE(presented());
    EXPECT_EQ(field("newPassword")->text(), "N3w-Passw0rd");
    closeScreen();
    // Lifts the fault, so that the next row meets only the one it sets itself.
    korp().clearFaults();
  }
}

// The return key goes on to the next field and never submits; the fixed
// account field takes no focus, so the confirmation keeps it.
TEST_F(KMChangePasswordTest, TheReturnKeyGoesOnAndNeverSubmits) {
  open();
  field("oldPassword")->becomeFirstResponder();
  ui::Automation::pressReturn();
  EXPECT_TRUE(field("newPassword")->isFirstResponder());
  type("newPassword", "N3w-pass");
  ui::Automation::pressReturn();
  EXPECT_TRUE(field("confirmPassword")->isFirstResponder());
  type("confirmPassword", "N3w-pass");
  // Return on the last field would move on to the account field, which is disabled. The checks
  // below see that the focus stays, no text is added and nothing is sent.
  ui::Automation::pressReturn();
  ns::RunLoop::main().drain();
  EXPECT_TRUE(field("confirmPassword")->isFirstResponder());
  EXPECT_EQ(field("confirmPassword")->text(), "N3w-pass");
  EXPECT_EQ(changesSent(), 0u);
  EXPECT_TRUE(alertButtons().empty());
}

TEST_F(KMChangePasswordTest, TheFieldsStandInOneColumnOnPhoneAndPad) {
  struct LayoutCase {
    bool pad;
    double width, height;
    double fieldX, fieldWidth, lineX, lineWidth;
  };
  const LayoutCase cases[] = {
      {false, 375, 667, 20, 320, 30, 315},
      {false, 414, 896, 20, 359, 30, 354},
      {true, 1024, 768, (1024 - 340) / 2.0 - 15, 355, (1024 - 350) / 2.0, 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.pad ? " pad" : " phone"));
    viewtest::useDevice(c.pad ? ns::Idiom::Pad : ns::Idiom::Phone, c.width, c.height);
    open();
    // The column starts 84 below the status bar, whose height is read from the application because
    // it can differ between devices.
    double top = ui::Application::sharedApplication().statusBarFrame().height() + 44 + 40;
    for (std::size_t i = 0; i < KMChangePasswordViewController::kFieldCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(screen->textFieldArr()[i]->frame(), ui::RectMake(c.fieldX, top, c.fieldWidth, 40));
      EXPECT_EQ(screen->lines()[i]->frame(), ui::RectMake(c.lineX, top + 40, c.lineWidth, 1));
      // Field, line and gap add up to 71 from one field to the next.
      top += 40 + 1 + 30;
    }
    // The loop leaves "top" one gap too far down. Taking the 30 off gives the bottom of the last
    // line, and the button stands 50 below that.
    EXPECT_EQ(screen->submitButton()->frame(), ui::RectMake(c.lineX, top - 30 + 50, c.lineWidth, 44));
    closeScreen();
  }
}

// On a small phone the lower fields are under the keyboard.
class KMChangePasswordKeyboardTest : public KMChangePasswordTest {
 protected:
  // Runs before SetUp, so the smaller size is in place when the window is made.
  KMChangePasswordKeyboardTest() {
    phoneWidth = 320;
    phoneHeight = 480;
  }
  // The screen slides by moving its bounds origin, so the fields' frames keep their values and
  // overlapOf() gives the same result before and after the slide.
  double lift() { return screen->view()->bounds().origin.y; }
  // How far the field's lower edge lies below the keyboard's top, cut to whole points. For
  // example, an edge at 357 in a view 480 high over a keyboard of 216 gives 357 - 264 = 93. A
  // result below 1 means that the field is clear.
  double overlapOf(const std::string& id, double keyboardHeight) {
    return std::trunc(field(id)->frame().maxY() - (screen->view()->frame().height() - keyboardHeight));
  }
  // Fields and lines are parallel arrays, matched by index.
  std::shared_ptr<ui::ImageView> underlineOf(const std::string& id) {
    for (std::size_t i = 0; i < KMChangePasswordViewController::kFieldCount; ++i)
      if (screen->textFieldArr()[i]->accessibilityIdentifier() == id) return screen->lines()[i];
    ADD_FAILURE() << "no underline of " << id;
    return nullptr;
  }
  void settle() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
};

TEST_F(KMChangePasswordKeyboardTest, AFieldUnderTheKeyboardSlidesUpAndBackAndItsUnderlineShowsTheFocus) {
  open();
  field("confirmPassword")->becomeFirstResponder();
  settle();
  // Read after the focus has settled, when the keyboard is up and its frame has a height.
  const double keyboard = ui::Application::sharedApplication().keyboardFrame().height();
  ASSERT_GT(keyboard, 0);
  const double overlap = overlapOf("confirmPassword", keyboard);
  ASSERT_GE(overlap, 1) << "the case needs a field under the keyboard";
  EXPECT_EQ(lift(), overlap);
  const ui::Color grey = ui::Color::colorWithWhite_alpha(0.9, 1);
  EXPECT_EQ(underlineOf("confirmPassword")->backgroundColor(), PXDMainColor());
  for (const char* id : {"account", "oldPassword", "newPassword"})
    EXPECT_EQ(underlineOf(id)->backgroundColor(), grey) << id;

  // A field above the keyboard moves nothing.
  ASSERT_LT(overlapOf("oldPassword", keyboard), 1);
  // Moving the focus to a field that is already clear keeps the earlier slide; the view returns to
  // 0 only when the keyboard goes.
  field("oldPassword")->becomeFirstResponder();
  settle();
  EXPECT_EQ(lift(), overlap);
  EXPECT_EQ(underlineOf("oldPassword")->backgroundColor(), PXDMainColor());
  EXPECT_EQ(underlineOf("confirmPassword")->backgroundColor(), grey);

  ui::Automation::dismissKeyboard();
  settle();
  EXPECT_EQ(lift(), 0);
  for (const char* id : {"account", "oldPassword", "newPassword", "confirmPassword"})
    EXPECT_EQ(underlineOf(id)->backgroundColor(), grey) << id;
}

TEST_F(KMChangePasswordKeyboardTest, ATapOutsideTheFieldsPutsTheKeyboardAway) {
  open();
  field("newPassword")->becomeFirstResponder();
  settle();
  // Makes sure that the screen has really moved, otherwise the later check for 0 would prove
  // nothing.
  ASSERT_GT(lift(), 0);
  // The screen's middle is a field: the finger lands beside the fields.
  ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
  settle();
  EXPECT_EQ(lift(), 0);
  EXPECT_FALSE(field("newPassword")->isFirstResponder());
  EXPECT_FALSE(ui::Application::sharedApplication().isKeyboardVisible());
}

// Its own bar in the screen's colour, whether signed in or not, and its
// back button closes it.
TEST_F(KMChangePasswordKeyboardTest, TheBarsBackButtonClosesTheScreen) {
  const ui::Color background = ui::Color::colorWithRed_green_blue_alpha(243 / 255.0, 249 / 255.0, 1, 1);
  for (bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn ? "signed in" : "not signed in");
    // Set before open(), so the screen is built under the state being tested.
    store().setSFlagIsLogin(signedIn);
    open();
    EXPECT_EQ(screen->view()->backgroundColor(), background);
    auto bar = screen->navigationBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->backgroundColor(), background);
    // The navigation controller's own bar is hidden, leaving the screen's bar as the one with the
    // back button.
    EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
    ASSERT_EQ(bar->leftBarButtonItems().size(), 1u);
    ui::Automation::tap(bar->leftBarButtonItems().front());
    settle();
    EXPECT_FALSE(presented());
  }
}

}  // namespace
