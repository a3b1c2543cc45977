// What controls keep and how they lay out their parts: per-state values,
// a button's image and title, a label's lines, and the pasteboard.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/TextLayout.h"

namespace {

using ui::ControlState;
using ui::RectMake;

TEST(ButtonTest, StatesFallBackToNormal) {
  auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
  b->setTitle_forState("Edit", ControlState::Normal);
  b->setTitle_forState("Done", ControlState::Selected);
  b->setTitleColor_forState(ui::Color::redColor(), ControlState::Normal);
  struct Case {
    bool selected, highlighted, enabled;
    const char* title;
  } cases[] = {
      {false, false, true, "Edit"},
      {true, false, true, "Done"},
      {false, true, true, "Edit"},
      {true, true, true, "Done"},   // selected and highlighted: the selected title
      {false, false, false, "Edit"},
  };
  // Each row sets all three flags, so none carries over from the row before. The disabled state
  // has no title of its own and shows the normal one.
  for (const auto& c : cases) {
    b->setSelected(c.selected);
    b->setHighlighted(c.highlighted);
    b->setEnabled(c.enabled);
    EXPECT_EQ(b->currentTitle(), c.title) << c.selected << c.highlighted << c.enabled;
    EXPECT_EQ(b->currentTitleColor(), ui::Color::redColor());
  }
  // No value removes the entry, so the selected state shows "Edit" again instead of an empty
  // title.
  b->setTitle_forState(std::nullopt, ControlState::Selected);
  b->setSelected(true);
  EXPECT_EQ(b->currentTitle(), "Edit");
  EXPECT_EQ(ui::Button::buttonWithType(ui::ButtonType::System)->titleColorForState(ControlState::Normal),
            ui::Color(0, 122.0 / 255, 1, 1)) << "a system button takes the tint";
}

TEST(ButtonTest, ImageAndTitleSitSideBySideAndInsetsMoveThem) {
  auto b = ui::Button::create(RectMake(0, 0, 120, 44));
  b->setTitle_forState("OK", ControlState::Normal);
  b->setImage_forState(ui::Image::imageWithColor(ui::Color::blackColor(), {20, 20}), ControlState::Normal);
  b->layoutIfNeeded();
  ui::Size title = ui::sizeWithFont("OK", b->titleLabel()->font());
  // The expected place is worked out from the measured title, so the test holds for whatever font
  // the button uses. Were the title 24 wide, the image would start at (120 - 20 - 24) / 2 = 38 and
  // the title at 58.
  double tw = std::ceil(title.width);
  double x = (120 - 20 - tw) / 2;
  EXPECT_EQ(b->imageView()->frame(), RectMake(x, 12, 20, 20));
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().minX(), x + 20);
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().width(), tw);
  EXPECT_EQ(b->titleLabel()->text(), "OK");
  EXPECT_TRUE(b->titleLabel()->isAutomationInternal()) << "the button shows its own title";

  // Title left of the image, as the system's code often asks.
  b->setTitleEdgeInsets(ui::EdgeInsetsMake(0, -20, 0, 20));
  // Equal and opposite insets move a part without resizing it: the title goes left by the image's
  // 20, the image right by the title's width, and the pair keeps its place in the button.
  b->setImageEdgeInsets(ui::EdgeInsetsMake(0, tw, 0, -tw));
  b->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().minX(), x);
  EXPECT_DOUBLE_EQ(b->imageView()->frame().minX(), x + tw);

  b->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  b->setTitleEdgeInsets({});
  b->setImageEdgeInsets({});
  b->setContentEdgeInsets(ui::EdgeInsetsMake(0, 10, 0, 0));
  b->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(b->imageView()->frame().minX(), 10);
  EXPECT_EQ(b->sizeThatFits({}), ui::SizeMake(10 + 20 + tw, std::max(20.0, std::ceil(title.height))));
}

TEST(LabelTest, LinesFollowTheLimitAndTheWidth) {
  auto label = ui::Label::create(RectMake(0, 0, 80, 200));
  label->setText("The quick brown fox jumps over the lazy dog");
  // Taken before a limit is set, so it measures the default single line. The 0 for height is no
  // cap: the results are taller than that.
  ui::Size one = label->sizeThatFits({80, 0});
  // 0 means no limit, so the text wraps to as many lines as 80 points of width need.
  label->setNumberOfLines(0);
  ui::Size all = label->sizeThatFits({80, 0});
  label->setNumberOfLines(2);
  ui::Size two = label->sizeThatFits({80, 0});
  EXPECT_GT(one.width, 80) << "one line takes the text's own width";
  EXPECT_LE(all.width, 80);
  EXPECT_GT(all.height, two.height);
  EXPECT_GT(two.height, one.height);
  EXPECT_NE(label->displayedText(), label->text()) << "two lines cannot show it all";
  EXPECT_EQ(label->automationTexts(), (std::vector<std::string>{label->text()})) << "finders see the whole text";

  // The text sits in the middle of the label's height.
  ui::Rect r = label->textRectForBounds_limitedToNumberOfLines(label->bounds(), 2);
  EXPECT_DOUBLE_EQ(r.midY(), 100);
  EXPECT_EQ(r.height(), two.height);

  ui::AttributedString bold("Total: 3");
  label->setAttributedText(bold);
  EXPECT_EQ(label->text(), "Total: 3");
  label->setText("plain");
  // Plain text drops the attributed text, while setting attributed text also sets the plain one.
  EXPECT_FALSE(label->attributedText().has_value());
  label->setText("");
  // Empty text takes no room at all, not even the height of one line.
  EXPECT_EQ(label->sizeThatFits({80, 0}), ui::SizeMake(0, 0));
}

TEST(PasteboardTest, EveryChangeCountsAndIsAnnounced) {
  auto& board = ui::Pasteboard::generalPasteboard();
  int announced = 0;
  // The observer's key is the counter's address and the callback writes to that local, so it must
  // be removed before the test ends.
  ns::NotificationCenter::defaultCenter()->addObserver(&announced, ui::UIPasteboardChangedNotification,
                                                       [&](const ns::Notification&) { ++announced; });
  // The board is shared in the process, so changes are counted from here and not from 0. The next
  // check needs it to hold no string yet.
  auto start = board.changeCount();
  EXPECT_FALSE(board.string().has_value());
  board.setString("https://share.example.com/l/abc");
  EXPECT_EQ(board.string(), "https://share.example.com/l/abc");
  board.setString("https://share.example.com/l/abc");
  EXPECT_EQ(board.changeCount(), start + 2) << "setting the same text again still counts";
  board.setStrings({"a", "b"});
  EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));
  // Reading a single string from several gives the first.
  EXPECT_EQ(board.string(), "a");
  board.setURL("https://example.com");
  EXPECT_EQ(board.URL(), "https://example.com");
  board.setItems({});
  EXPECT_FALSE(board.hasStrings());
  EXPECT_EQ(board.changeCount(), start + 5);
  // The two equal strings, the list, the URL and the clearing make 5. No run loop is drained here,
  // so each announcement arrives during the change itself.
  EXPECT_EQ(announced, 5);
  ns::NotificationCenter::defaultCenter()->removeObserver(&announced);
}

}  // namespace
