// When the submit button may be tapped, what a field takes from a paste, and
// where the return key leads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "tests/PXDController/changepassword/ChangePasswordScreenFixture.h"
#include "tests/support/BareSpot.h"

namespace {

using changepasswordtest::ChangePasswordScreenTest;
using Screen = ChangePasswordScreenTest;

// Drives the real fields of an opened screen through tables of small edits and reads the submit
// button, the texts and the focus after each one. The helpers drain the main run loop after
// acting, so work queued by an edit has run before an expectation reads the screen.
class EnableRulesTest : public ChangePasswordScreenTest {
 public:
  // Replaces the range of the field's text as a paste over a selection does.
  void replace(const std::string& id, ns::Range range, const std::string& text) {
    // The field gets the focus first, so the replacement happens in a field being edited. A range
    // is a start and a length in UTF-16 units: {0, length} with an empty text deletes everything,
    // and {length, 0} inserts at the end.
    auto f = field(id);
    if (!f->isFirstResponder()) f->becomeFirstResponder();
    f->replaceRange_withText(range, text);
    ns::RunLoop::main().drain();
  }
  // The finger needs a spot that no field covers. A touch there must leave the button as it was,
  // which the steps built by touchOutside check.
  void tapOutsideTheFields() {
    ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
    ns::RunLoop::main().drain();
  }
};

// One row of a script: the action, its wording for a failure message, and the button state
// expected right after it. The action gets the test as an argument because the tables are built
// from free functions that have no fixture at hand.
struct Step {
  std::string what;
  std::function<void(EnableRulesTest&)> act;
  bool enabled;  // the button after the step
};

// The closure copies id and text, because it runs long after this call's parameters are gone. The
// other step builders that take an id do the same.
Step typeInto(const std::string& id, const std::string& text, bool enabled) {
  return {"type \"" + text + "\" into " + id, [=](EnableRulesTest& t) { t.type(id, text); }, enabled};
}
// The length is read when the step runs, not when the table is built, so the range covers whatever
// the earlier steps left in the field.
Step deleteAllOf(const std::string& id, bool enabled) {
  return {"delete all of " + id,
          [=](EnableRulesTest& t) { t.replace(id, {0, ns::utf16Length(t.field(id)->text())}, ""); }, enabled};
}
// Goes through the backward delete key instead of a replaced range, and does not focus the field
// itself. In the table it follows typing or deleting in the same field.
Step deleteLastOf(const std::string& id, bool enabled) {
  return {"delete the last character of " + id, [=](EnableRulesTest& t) {
            ui::Automation::deleteBackward(t.field(id));
            ns::RunLoop::main().drain();
          },
          enabled};
}
// Clears through the field's own clearText, a different path from deleting a range, and the button
// must notice it just the same.
Step clearButtonOf(const std::string& id, bool enabled) {
  return {"clear button of " + id, [=](EnableRulesTest& t) {
            auto f = t.field(id);
            f->becomeFirstResponder();
            f->clearText();
            ns::RunLoop::main().drain();
          },
          enabled};
}
// A zero-length range at the end of the text means that nothing is selected and the paste is
// appended.
Step pasteInto(const std::string& id, std::size_t length, bool enabled) {
  return {"paste " + std::to_string(length) + " characters into " + id,
          [=](EnableRulesTest& t) { t.replace(id, {ns::utf16Length(t.field(id)->text()), 0}, std::string(length, 'p')); },
          enabled};
}
Step touchOutside(bool enabled) {
  return {"touch outside the fields", [](EnableRulesTest& t) { t.tapOutsideTheFields(); }, enabled};
}

// accountInStore and codeRequired are fixed before the screen opens; the steps then run in order
// on that one screen, each building on the texts left by the one before.
struct EnableCase {
  std::string name;
  bool accountInStore;
  bool codeRequired;
  std::vector<Step> steps;
};

// The button asks for filled fields, not for matching ones: "ab" as confirmation of "N3w-pass"
// enables it, since the comparison waits until the submit. The code field counts only while a code
// is required, and without an account no typing enables the button.
TEST_F(EnableRulesTest, TheSubmitButtonFollowsTheFilledFields) {
  const std::vector<EnableCase> cases{
      {"the last missing character enables", true, false,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pas", true),
        typeInto("confirmPassword", "s", true), touchOutside(true)}},
      {"without an account nothing enables", false, false,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", false),
        touchOutside(false)}},
      {"an emptied old password disables until it is typed again", true, false,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", true),
        deleteAllOf("oldPassword", false), touchOutside(false), typeInto("oldPassword", "o", true)}},
      {"deleting one of several characters keeps it, the last one disables", true, false,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "ab", true),
        deleteLastOf("confirmPassword", true), deleteLastOf("confirmPassword", false)}},
      {"the clear button disables", true, false,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", true),
        clearButtonOf("newPassword", false), touchOutside(false)}},
      {"a paste cut to the limit still fills the field", true, false,
       {typeInto("newPassword", "N3w-pass", false), pasteInto("confirmPassword", 150, true)}},
      {"a required code counts", true, true,
       {typeInto("newPassword", "N3w-pass", false), typeInto("confirmPassword", "N3w-pass", false),
        touchOutside(false), typeInto("vcode", "7", true), touchOutside(true), deleteAllOf("vcode", false)}},
  };
  // Each case gets a screen of its own. The store is set before open because the account field
  // takes its text from the store when the screen opens.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.accountInStore)
      store().setSAccount(std::string("alice"));
    else
      store().setSAccount(std::nullopt);
    // With 0 as the second argument a required code shows from the first appearance. A count such
    // as 3 would leave it hidden at that point, and the last case could not type into it.
    open(codeConfig(c.codeRequired, 0));
    EXPECT_EQ(field("account")->text(), c.accountInStore ? "alice" : "");
    // The account is shown but cannot be edited, so no step can make up for a missing one.
    EXPECT_FALSE(field("account")->isEnabled());
    // The new password and its confirmation start empty, so even with an account the button starts
    // disabled.
    EXPECT_FALSE(submitEnabled()) << "at first";
    for (const auto& step : c.steps) {
      step.act(*this);
      EXPECT_EQ(submitEnabled(), step.enabled) << "after: " << step.what;
    }
    // The keyboard and the screen go away before the next case opens its own, so no focus or text
    // carries over.
    ui::Automation::dismissKeyboard();
    services_->window->rootViewController()->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

TEST_F(EnableRulesTest, TheFieldsOpenWithTheStoresAccountAndPassword) {
  open();
  EXPECT_EQ(field("account")->text(), "alice");
  EXPECT_EQ(field("oldPassword")->text(), passwordOf("alice"));
  EXPECT_TRUE(field("oldPassword")->isSecureTextEntry());
  EXPECT_TRUE(field("newPassword")->text().empty());
  EXPECT_TRUE(field("confirmPassword")->text().empty());
  EXPECT_TRUE(field("vcode")->isHidden());
}

// The limit works on the merged text, not on the pasted part. Two characters selected in "abcd"
// give "a", 150 x and "d", 152 units, of which the first 100 stay: "a" and 99 x. A range of
// exactly one character passes uncut, so "abc" becomes 152 units long. The three-byte character
// counts as one unit, which leaves room for 99 x and not 97.
TEST_F(EnableRulesTest, AFieldTakesAtMostAHundredCharactersFromOneEdit) {
  open();
  const std::string long150(150, 'x');
  struct LengthCase {
    std::string name;
    std::string before;
    ns::Range range;
    std::string paste;
    std::string after;
  };
  const std::vector<LengthCase> cases{
      {"a paste into an empty field keeps its first 100", "", {0, 0}, "ab" + long150, "ab" + std::string(98, 'x')},
      {"one selected character replaced is not cut", "abc", {1, 1}, long150, "a" + long150 + "c"},
      {"the 101st typed character is refused", std::string(100, 'y'), {100, 0}, "z", std::string(100, 'y')},
      {"two selected characters replaced are cut", "abcd", {1, 2}, long150, "a" + std::string(99, 'x')},
      {"units, not bytes, are counted", "", {0, 0}, std::string("\xe5\xaf\x86") + long150,
       std::string("\xe5\xaf\x86") + std::string(99, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field("newPassword")->setText(c.before);
    replace("newPassword", c.range, c.paste);
    EXPECT_EQ(field("newPassword")->text(), c.after);
  }
}

// No code is required here, so the confirmation is the last field in use and its return key does
// what the button does. The old password needs no typing, as the store has filled it.
TEST_F(EnableRulesTest, TheReturnKeyLeadsThroughTheFieldsInUse) {
  open();
  field("oldPassword")->becomeFirstResponder();
  ui::Automation::pressReturn();
  EXPECT_TRUE(field("newPassword")->isFirstResponder());
  type("newPassword", "N3w-pass");
  ui::Automation::pressReturn();
  EXPECT_TRUE(field("confirmPassword")->isFirstResponder());
  type("confirmPassword", "N3w-pass");
  // The last field in use submits.
  const std::size_t before = requestsOf("modifypassword");
  ui::Automation::pressReturn();
  // The count was taken before the key press, so the wait cannot end on an earlier request.
  waitForChangeFrom(before);
  EXPECT_EQ(requestsOf("modifypassword"), before + 1);
  EXPECT_EQ(passwordOf("alice"), "N3w-pass");
}

TEST_F(EnableRulesTest, WithTheCodeShownTheConfirmationLeadsToTheCode) {
  open(codeConfig(true, 0));
  type("newPassword", "N3w-pass");
  type("confirmPassword", "N3w-pass");
  ui::Automation::pressReturn();
  EXPECT_TRUE(field("vcode")->isFirstResponder());
  ns::RunLoop::main().drain();
  // The one request is that of the screen's appearance. A submit would fetch the configuration
  // again and make it two.
  EXPECT_EQ(requestsOf("getconfig"), 1u) << "no submit began";
}

}  // namespace
