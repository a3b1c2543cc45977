// Typing as a person does: through the delegate's rules, with the keyboard
// window and its notifications coming and going.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

using ui::Automation;
using ui::AutomationError;

// A sign-in form's rules: at most five characters, no digits in the user
// name; return moves on to the password.
class FormDelegate : public ui::TextFieldDelegate {
 public:
  // The field that return moves to. When it is null, return is written down and nothing else
  // happens here.
  std::shared_ptr<ui::TextField> next;
  std::vector<std::string> events;
  bool allowBegin = true;

  bool textFieldShouldBeginEditing(ui::TextField&) override { return allowBegin; }
  void textFieldDidBeginEditing(ui::TextField& f) override { events.push_back("begin " + f.accessibilityIdentifier()); }
  void textFieldDidEndEditing(ui::TextField& f) override { events.push_back("end " + f.accessibilityIdentifier()); }
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& f, ui::Range range,
                                                                 const std::string& s) override {
    // Written down before the rules are applied, so refused characters appear in the log too.
    events.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + s);
    if (s.find_first_of("0123456789") != std::string::npos) return false;
    // Works out the length after the change in UTF-16 units: the old length, less what is
    // replaced, plus what comes in. "abcde" with "f" gives 5 - 0 + 1 = 6 and is refused, while
    // deleting one gives 5 - 1 + 0 = 4 and passes.
    return ns::utf16Length(f.text()) - range.length + ns::utf16Length(s) <= 5;
  }
  bool textFieldShouldReturn(ui::TextField& f) override {
    events.push_back("return " + f.accessibilityIdentifier());
    // The next field takes over directly, without the first being told to resign beforehand. That
    // lets the keyboard stay up during the move.
    if (next) next->becomeFirstResponder();
    return false;
  }
};

// Two fields share one delegate, so its log shows the order of events across both. The fixture
// also records keyboard notifications and counts text changes of the user field by two routes.
class TextInputTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<ui::Window>();
    root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    user = ui::TextField::create(ui::RectMake(20, 100, 335, 40));
    user->setAccessibilityIdentifier("user");
    user->setPlaceholder("User name");
    password = ui::TextField::create(ui::RectMake(20, 150, 335, 40));
    password->setAccessibilityIdentifier("password");
    password->setSecureTextEntry(true);
    root->view()->addSubview(user);
    root->view()->addSubview(password);
    delegate->next = password;
    user->setDelegate(delegate);
    password->setDelegate(delegate);
    user->addAction_forControlEvents([this](const auto&) { ++changes; }, ui::ControlEvents::EditingChanged);

    auto center = ns::NotificationCenter::defaultCenter();
    for (const char* name : {ui::UIKeyboardWillShowNotification, ui::UIKeyboardDidShowNotification,
                             ui::UIKeyboardWillHideNotification, ui::UIKeyboardDidHideNotification}) {
      center->addObserver(this, name, [this](const ns::Notification& n) {
        // Cuts the common start and end off the name, so "UIKeyboardWillShowNotification" becomes
        // "WillShow", and the end frame is added after it.
        std::string shortName = n.name.substr(std::string("UIKeyboard").size());
        shortName.resize(shortName.size() - std::string("Notification").size());
        keyboard.push_back(shortName + " " +
                           n.userInfo.get(ui::UIKeyboardFrameEndUserInfoKey).stringValue());
      });
    }
    center->addObserver(this, ui::UITextFieldTextDidChangeNotification, [this](const ns::Notification& n) {
      // The observer hears every text field, so the sender is compared to count the user field
      // alone.
      if (n.object == user.get()) ++didChange;
    });
    Automation::settle();
  }
  // The observers hold a pointer to this fixture and the default centre outlives it. Left in
  // place, they would be called for a test object that is gone.
  void TearDown() override { ns::NotificationCenter::defaultCenter()->removeObserver(this); }
  static ui::Application& app() { return ui::Application::sharedApplication(); }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::TextField> user, password;
  std::shared_ptr<FormDelegate> delegate = std::make_shared<FormDelegate>();
  std::vector<std::string> keyboard;
  int changes = 0, didChange = 0;
};

TEST_F(TextInputTest, TypingGoesThroughTheShouldChangeRule) {
  // Of the eight characters, "1" breaks the digit rule and "f" and "g" would exceed five, so five
  // are accepted. Each accepted one sends one control event and one notification.
  EXPECT_EQ(Automation::typeText(user, "ab1cdefg"), 5u);
  EXPECT_EQ(user->text(), "abcde");
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(didChange, 5);
  EXPECT_EQ(delegate->events[0], "begin user");
  EXPECT_EQ(delegate->events[1], "change 0,0 a");
  // Entry 0 is the start of editing and each typed character adds one entry, so entry 3 is the
  // refused "1", offered at position 2 after "ab".
  EXPECT_EQ(delegate->events[3], "change 2,0 1");
  EXPECT_EQ(Automation::deleteBackward(user, 2), 2u);
  EXPECT_EQ(user->text(), "abc");
  // Deleting asks the same rule, with an empty replacement. The second deletion removes the
  // character at position 3, the "d".
  EXPECT_EQ(delegate->events.back(), "change 3,1 ");

  // Text set from code asks nobody and sends nothing.
  user->setText("0123456789");
  EXPECT_EQ(user->text(), "0123456789");
  // Five typed characters and two deletions make 7; the text set from code adds nothing, even
  // though it breaks both of the delegate's rules.
  EXPECT_EQ(changes, 7);
}

TEST_F(TextInputTest, TheKeyboardWindowComesWithEditingAndStaysForHandOvers) {
  EXPECT_FALSE(app().isKeyboardVisible());
  EXPECT_EQ(app().windows().size(), 1u);

  Automation::tap(user);
  EXPECT_TRUE(user->isFirstResponder());
  EXPECT_TRUE(user->isEditing());
  EXPECT_TRUE(app().isKeyboardVisible());
  // Kept so the same window can be recognised after the keyboard has gone down again.
  auto kb = app().keyboardWindow();
  ASSERT_NE(kb, nullptr);
  EXPECT_EQ(app().windows().back(), kb) << "the keyboard's window is the last one";
  EXPECT_EQ(app().keyWindow(), window) << "it never takes the key";
  // The keyboard stands on the bottom edge of the 667-point screen: 667 - 216 = 451.
  EXPECT_EQ(app().keyboardFrame(), ui::RectMake(0, 451, 375, 216));
  EXPECT_EQ(keyboard, (std::vector<std::string>{"WillShow {{0, 451}, {375, 216}}", "DidShow {{0, 451}, {375, 216}}"}));
  keyboard.clear();

  // Return moves on: the keyboard stays up, nothing hides.
  Automation::typeText(user, "ann");
  // Without a field named, return goes to the one being edited. The delegate then hands editing
  // over to the password field.
  Automation::pressReturn();
  EXPECT_TRUE(password->isFirstResponder());
  EXPECT_FALSE(user->isEditing());
  EXPECT_TRUE(app().isKeyboardVisible());
  // Looks just for hiding, so a further show notification during the move would be accepted.
  for (const auto& k : keyboard) EXPECT_EQ(k.find("Hide"), std::string::npos) << k;
  EXPECT_EQ(delegate->events.back(), "begin password");

  Automation::typeText(password, "pw");
  EXPECT_EQ(password->text(), "pw");
  // The field still holds "pw", but what it reports as visible is one bullet for each character.
  EXPECT_EQ(password->automationTexts(), (std::vector<std::string>{"\u2022\u2022"})) << "a secret never shows";
  keyboard.clear();

  Automation::dismissKeyboard();
  EXPECT_FALSE(password->isFirstResponder());
  EXPECT_FALSE(app().isKeyboardVisible());
  // The end frame starts at 667, just below the screen, and keeps its size.
  EXPECT_EQ(keyboard, (std::vector<std::string>{"WillHide {{0, 667}, {375, 216}}", "DidHide {{0, 667}, {375, 216}}"}));
  EXPECT_EQ(app().windows().back(), kb) << "the keyboard's window stays, hidden";
  EXPECT_TRUE(kb->isHidden());
  EXPECT_EQ(app().visibleWindows().size(), 1u);
}

TEST_F(TextInputTest, ReturnEndsEditingWhenSomethingListensForIt) {
  // The field has no delegate, so what return does here depends on the listener added below.
  auto field = ui::TextField::create(ui::RectMake(20, 200, 335, 40));
  root->view()->addSubview(field);
  int onExit = 0;
  field->addAction_forControlEvents([&](const auto&) { ++onExit; }, ui::ControlEvents::EditingDidEndOnExit);
  Automation::typeText(field, "x");
  Automation::pressReturn(field);
  EXPECT_EQ(onExit, 1);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(app().isKeyboardVisible());
}

TEST_F(TextInputTest, FieldsThatCannotTakeTextAreRefusedClearly) {
  delegate->allowBegin = false;
  EXPECT_THROW(Automation::typeText(user, "a"), AutomationError);
  // The refusal comes before editing starts, so the keyboard must not have been brought up on the
  // way.
  EXPECT_FALSE(app().isKeyboardVisible());
  delegate->allowBegin = true;

  password->setEnabled(false);
  // Caught by hand because the message matters: it must say that the field is disabled, not merely
  // that typing failed.
  try {
    Automation::typeText(password, "a");
    FAIL() << "typed into a disabled field";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("disabled"), std::string::npos) << e.what();
  }
  user->setHidden(true);
  EXPECT_THROW(Automation::typeText(user, "a"), AutomationError);
  // No earlier attempt in the test began editing, so return has no field to go to.
  EXPECT_THROW(Automation::pressReturn(), AutomationError) << "nothing is editing";
}

TEST_F(TextInputTest, RemovingTheEditingFieldEndsEditing) {
  Automation::typeText(user, "ab");
  user->removeFromSuperview();
  EXPECT_FALSE(user->isFirstResponder());
  EXPECT_FALSE(app().isKeyboardVisible());
  // The delegate still hears the end of editing, although the field left the screen without being
  // asked to resign.
  EXPECT_EQ(delegate->events.back(), "end user");
}

class LinkDelegate : public ui::TextViewDelegate {
 public:
  std::vector<std::string> asked;
  bool allow = false;
  bool textView_shouldInteractWithURL_inRange(ui::TextView&, const std::string& url, ui::Range range) override {
    // Written as address, "@", start, "+", length, so a test can check which stretch of text was
    // asked about.
    asked.push_back(url + "@" + std::to_string(range.location) + "+" + std::to_string(range.length));
    return allow;
  }
};

TEST_F(TextInputTest, LinksInTextAskTheDelegateBeforeOpening) {
  auto tv = ui::TextView::create(ui::RectMake(0, 300, 375, 100));
  tv->setEditable(false);
  ui::AttributedString text("Read the manual or the 条款.");
  ui::TextAttributes link;
  link.link = "https://help.example.com/manual";
  // "Read the " is nine characters long, so "manual" starts at 9 and is 6 long. The second link
  // starts at 23 and is 2 long, each of its characters being one UTF-16 unit.
  text.addAttributes_range(link, 9, 6);
  ui::TextAttributes terms;
  terms.link = "https://help.example.com/terms";
  text.addAttributes_range(terms, 23, 2);
  tv->setAttributedText(text);
  auto d = std::make_shared<LinkDelegate>();
  tv->setDelegate(d);
  root->view()->addSubview(tv);

  Automation::tapLink(tv, "https://help.example.com/manual");
  EXPECT_EQ(d->asked, (std::vector<std::string>{"https://help.example.com/manual@9+6"}));
  EXPECT_TRUE(app().openedURLs().empty()) << "the delegate kept it";
  d->allow = true;
  // Index 24 is the second character of the link at 23, so a tap anywhere within the range must
  // find it and report the whole range.
  EXPECT_TRUE(tv->tapLinkAtIndex(24));
  EXPECT_EQ(d->asked.back(), "https://help.example.com/terms@23+2");
  EXPECT_EQ(app().openedURLs(), (std::vector<std::string>{"https://help.example.com/terms"}));
  // No stretch of the text carries this address, so there is nothing to tap and the command fails.
  EXPECT_THROW(Automation::tapLink(tv, "https://elsewhere.example.com"), AutomationError);
}

}  // namespace
