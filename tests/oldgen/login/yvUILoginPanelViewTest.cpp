// The self-contained old sign-in panel: its inputs and button where the
// layout puts them, what it shows and keeps, its text accessors and its
// resizing rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "oldgen/screens/login/yvUILoginPanelView.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"

namespace {

// Overrides nothing: the tests only compare the pointer each input holds with this object, so no
// callback needs a body.
class PanelDelegate : public ui::TextFieldDelegate {};

class yvUILoginPanelViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The main bundle path is shared by the whole process, so it is set before the panel is made
    // and TearDown clears it for the next test.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    delegate_ = std::make_shared<PanelDelegate>();
    panel_ = yvUILoginPanelView::initWithPosition_textFieldDelegate({20, 100}, delegate_);
  }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }

  // The inputs hand their delegate back through lock(), which means they do not own it. This
  // member keeps it alive; without it the lock would give null.
  std::shared_ptr<PanelDelegate> delegate_;
  std::shared_ptr<yvUILoginPanelView> panel_;
};

TEST_F(yvUILoginPanelViewTest, TheInputsAndTheButtonStandWhereTheLayoutPutsThem) {
  EXPECT_EQ(panel_->frame(), ui::RectMake(20, 100, 360, 300));
  struct Case {
    const char* name;
    std::shared_ptr<yvUILoginInputView> input;
    // Rows are 53 points apart: an input 42 high and a gap of 11, giving 0, 53 and 106. The button
    // at 177 leaves 29 points below the last input, which ends at 148.
    double top;
    std::string placeholder;
    ui::KeyboardType keyboard;
    bool secure;
  };
  const std::vector<Case> cases = {
      {"user", panel_->inputUser(), 0, "用户名", ui::KeyboardType::EmailAddress, false},
      {"password", panel_->inputPwd(), 53, "密    码", ui::KeyboardType::Default, true},
      {"server", panel_->inputServerAddress(), 106, "服务器地址", ui::KeyboardType::URL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.input);
    EXPECT_EQ(c.input->frame(), ui::RectMake(0, c.top, 248, 42));
    EXPECT_EQ(c.input->placeholder(), c.placeholder);
    EXPECT_EQ(c.input->keyboardType(), c.keyboard);
    EXPECT_EQ(c.input->isSecureTextEntry(), c.secure);
    EXPECT_EQ(c.input->traits().autocapitalizationType, ui::TextAutocapitalizationType::None);
    EXPECT_EQ(c.input->traits().autocorrectionType, ui::TextAutocorrectionType::No);
    EXPECT_EQ(c.input->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    EXPECT_EQ(c.input->delegate().lock(), delegate_);
  }
  auto button = panel_->btLogin();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), ui::RectMake(0, 177, 248, 42));
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), std::optional<std::string>("登录"));
  EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), std::optional(ui::Color::whiteColor()));
  ASSERT_TRUE(button->titleLabel()->font());
  EXPECT_TRUE(button->titleLabel()->font()->isBold());
  EXPECT_EQ(button->titleLabel()->font()->pointSize(), 20);
  EXPECT_EQ(button->layer().cornerRadius, 3);
  // Two thirds of 248 is 165.33..., which no double holds exactly, hence the tolerance. The
  // vertical centre, half of 42, is exact.
  EXPECT_NEAR(panel_->loginingIndicator()->center().x, 248.0 * 2 / 3, 1e-9);
  EXPECT_EQ(panel_->loginingIndicator()->center().y, 21);

  // Shown: the user, the password and the button; the server address and
  // the indicator are the owner's to place.
  const std::vector<std::shared_ptr<ui::View>> shown{panel_->inputUser(), panel_->inputPwd(), panel_->btLogin()};
  // Vector equality checks the order of the subviews as well as which they are, so adding or
  // reordering one in the panel fails here.
  EXPECT_EQ(panel_->subviews(), shown);
  const std::vector<std::shared_ptr<yvUILoginInputView>> order{panel_->inputUser(), panel_->inputPwd()};
  EXPECT_EQ(panel_->inputFocuses(), order);
}

TEST_F(yvUILoginPanelViewTest, TheAccessorsGiveTextsNeverNothing) {
  // Before anything is typed or set, each accessor must give an empty string, so callers need no
  // check for a missing text.
  EXPECT_EQ(panel_->User(), "");
  EXPECT_EQ(panel_->Password(), "");
  EXPECT_EQ(panel_->ServerAddress(), "");
  panel_->setUser("alice");
  panel_->setPassword("Secret-42");
  panel_->setServerAddress("docs.example:9999");
  EXPECT_EQ(panel_->User(), "alice");
  EXPECT_EQ(panel_->Password(), "Secret-42");
  EXPECT_EQ(panel_->ServerAddress(), "docs.example:9999") << "kept off screen";
  // Reading the input itself shows that the setter writes into the field and not into a separate
  // copy.
  EXPECT_EQ(panel_->inputPwd()->text(), "Secret-42");
}

// The minimum height is 219, the button's top of 177 plus its height of 42. A request of 100 is
// therefore raised to 219, 400 is kept, and 219 itself passes unchanged. The width has no such
// floor in these cases.
TEST_F(yvUILoginPanelViewTest, ResizingKeepsTheMinimumHeightAndWidensEveryPart) {
  struct Case {
    ui::Rect requested;
    ui::Rect panel;
  };
  const std::vector<Case> cases = {
      {ui::RectMake(5, 6, 360, 100), ui::RectMake(5, 6, 360, 219)},
      {ui::RectMake(5, 6, 360, 400), ui::RectMake(5, 6, 360, 400)},
      {ui::RectMake(0, 0, 300, 219), ui::RectMake(0, 0, 300, 219)},
  };
  for (const Case& c : cases) {
    panel_->setFrame(c.requested);
    EXPECT_EQ(panel_->frame(), c.panel);
    // Each part is paired with its top, which resizing must not move. Only the width follows the
    // panel: the parts start 248 wide inside a panel of 360, and take the full requested width
    // once setFrame has run.
    const std::vector<std::pair<std::shared_ptr<ui::View>, double>> parts{{panel_->inputUser(), 0},
                                                                          {panel_->inputPwd(), 53},
                                                                          {panel_->inputServerAddress(), 106},
                                                                          {panel_->btLogin(), 177}};
    for (const auto& [part, top] : parts)
      EXPECT_EQ(part->frame(), ui::RectMake(0, top, c.requested.width(), 42)) << top;
  }
}

}  // namespace
