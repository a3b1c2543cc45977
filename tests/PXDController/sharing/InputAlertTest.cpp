// The open-count input keeps a plain positive number and refuses one above
// a binding maximum.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/View/PXDMyDefineInputAlertView.h"
#include "common/views/MyDefineView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "tests/PXDController/sharing/SharingFixture.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using A = ui::Automation;

// Keeps the texts the alert hands back and notes, at the moment of telling, whether the alert's
// box could still be found on screen.
class Told : public MyDefineInputAlertDelegate {
 public:
  std::vector<std::string> texts;
  void tappedOkMyDefineInputAlert(const std::string& text) override {
    // The alert is gone before it tells.
    stillShown = A::findOrNull(ui::ViewQuery::withTag(PXDMyDefineInputAlertView::kBoxTag)) != nullptr;
    texts.push_back(text);
  }
  // It is false before anything has been told as well, so checking it means something only beside
  // a check that a text arrived.
  bool stillShown = false;
};

class InputAlert : public viewtest::ScreenTest {
 protected:
  // The bundle path and the language are in place before the base SetUp runs, so they hold for
  // whatever it builds. Both are shared beyond this fixture, so TearDown puts them back once the
  // base has finished.
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    PXDData::sharedInstance()->setLanguageType(3);
    viewtest::ScreenTest::SetUp();
    MyDefineViewCore::installNoticePresenters();
    told = std::make_shared<Told>();
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    PXDData::sharedInstance()->setLanguageType(std::nullopt);
    ns::Bundle::setMainBundlePath("");
  }
  // The maximum goes in as text and may be no number at all; `force` is what makes it binding.
  std::shared_ptr<PXDMyDefineInputAlertView> open(const std::string& start, const std::string& max, bool force) {
    auto alert = PXDMyDefineInputAlertView::init();
    alert->createInputAlertView_placeholder_maxTimes_isForce(window->rootViewController()->view(), start, max, force);
    alert->setInputAlertDelegate(told);
    A::settle();
    shown.push_back(alert);  // the caller keeps it
    return alert;
  }
  std::shared_ptr<ui::TextField> field() {
    return A::findAs<ui::TextField>(ui::ViewQuery::withTag(PXDMyDefineInputAlertView::kFieldTag));
  }
  // Forty deletions exceed the longest text typed in these tests, so the field ends up empty.
  void clear() { A::deleteBackward(field(), 40); }
  // Whether a notice on the window ends with the text (the store shortens
  // long notices in their middle).
  bool noticeShows(const std::string& text) const {
    // Looks exactly two levels down: at labels lying directly in a subview of the window.
    for (const auto& box : window->subviews())
      for (const auto& v : box->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && label->text().ends_with(text)) return true;
    return false;
  }
  static void wait(double s) {
    ns::Clock::advance(s);
    ns::RunLoop::main().drain();
  }
  std::shared_ptr<Told> told;
  std::vector<std::shared_ptr<PXDMyDefineInputAlertView>> shown;
};

TEST_F(InputAlert, TheFieldKeepsOnlyAPlainPositiveNumber) {
  auto alert = open("5", "10", false);
  EXPECT_TRUE(field()->isFirstResponder());
  EXPECT_EQ(field()->keyboardType(), ui::KeyboardType::NumberPad);
  // Centred on a screen 375 wide: (375 - 270) / 2 = 52.5. The top is 130 of 568 scaled to a height
  // of 667, about 152.7.
  EXPECT_EQ(A::find(ui::ViewQuery::withTag(PXDMyDefineInputAlertView::kBoxTag))->frame(), ui::RectMake(52.5, 667 * 130.0 / 568, 270, 150));
  clear();
  EXPECT_EQ(field()->text(), "");
  // A zero is refused as the first digit but taken after another one, as the "50" below shows.
  A::typeText(field(), "0");
  EXPECT_EQ(field()->text(), "");
  A::typeText(field(), "50");
  EXPECT_EQ(field()->text(), "50");
  // A pasted text with a letter in it is refused before the change.
  EXPECT_FALSE(field()->replaceRange_withText({2, 0}, "1a"));
  EXPECT_EQ(field()->text(), "50");
  clear();
  // Nineteen digits are typed and the last is refused. Eighteen digits fit a signed 64-bit integer
  // whatever they are, while nineteen may not.
  A::typeText(field(), "9223372036854775807");
  EXPECT_EQ(field()->text(), "922337203685477580");

  // A start that is not a plain number stays until replaced whole.
  told->texts.clear();
  // The first alert has to go before the second opens, since field() finds its field by a tag both
  // share.
  alert->removeMyDefineView();
  open("-1", "10", false);
  // The change would give "-13", which is no plain number either, so the old text stays.
  A::typeText(field(), "3");
  EXPECT_EQ(field()->text(), "-1");
}

TEST_F(InputAlert, ABindingMaximumRefusesAboveItAndPassesItself) {
  open("", "10", true);
  A::typeText(field(), "11");
  A::tap(ui::ViewQuery::text("OK"));
  EXPECT_TRUE(told->texts.empty());
  // A refusal puts the keyboard away but leaves the alert open, which is why the text can be
  // corrected below.
  EXPECT_FALSE(field()->isFirstResponder());
  const std::string refusal = "can be opened to at most 10 times";
  // The two waits bracket the delay of the notice: absent 0.5 s after the tap, present by 0.7 s.
  wait(0.5);
  EXPECT_FALSE(noticeShows(refusal));
  wait(0.2);
  EXPECT_TRUE(noticeShows(refusal)) << A::screenTree();
  // "11" becomes "1" and then "10", which equals the maximum and passes.
  A::deleteBackward(field(), 1);
  A::typeText(field(), "0");
  A::tap(ui::ViewQuery::text("OK"));
  EXPECT_EQ(told->texts, (std::vector<std::string>{"10"}));
  EXPECT_FALSE(told->stillShown);
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDMyDefineInputAlertView::kCoverTag)), nullptr);
}

TEST_F(InputAlert, EmptyTextAndCancelTellNothing) {
  open("", "x", false);
  A::tap(ui::ViewQuery::text("OK"));
  EXPECT_NE(A::findOrNull(ui::ViewQuery::withTag(PXDMyDefineInputAlertView::kBoxTag)), nullptr);
  A::typeText(field(), "7");
  A::tap(ui::ViewQuery::text("Cancel"));
  EXPECT_TRUE(told->texts.empty());
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDMyDefineInputAlertView::kBoxTag)), nullptr);

  // Not a number: a binding maximum of 0 refuses every number.
  open("", "x", true);
  // "x" counts as 0 here, and 1 is above 0.
  A::typeText(field(), "1");
  A::tap(ui::ViewQuery::text("OK"));
  EXPECT_TRUE(told->texts.empty());
}

}  // namespace
