// The notice toolkit on the virtual clock: where a box goes and how it is
// sized, the shortening of long texts, text changes, the one shared removal
// timer, removals clearing the store's state, the same-name notice that
// keeps new boxes away, the store's short notices and the activity
// indicator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/views/MyDefineView.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextLayout.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::ScreenTest;

// Moves the virtual clock first and drains the main run loop second, so that main-queue work
// coming due in the interval has run before the next expectation. wait(0) moves no time and just
// runs what is already due.
void wait(double seconds) {
  ns::Clock::advance(seconds);
  ns::RunLoop::main().drain();
}

// Looks at direct subviews and returns the first label, or null when there is none. Most callers
// dereference the result at once, so they need a box that exists and holds a label. A same-name
// box has two labels; its test indexes the subviews instead.
std::shared_ptr<ui::Label> noticeLabel(const ui::View& box) {
  for (const auto& v : box.subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) return l;
  return nullptr;
}

// Subviews of a window that are notice boxes.
std::vector<std::shared_ptr<ui::View>> boxesOn(const ui::View& window) {
  // A box is recognised by its width alone, among the window's direct subviews. A same-name box is
  // therefore not found here: it is 280 wide and hangs in the root view.
  std::vector<std::shared_ptr<ui::View>> out;
  for (const auto& v : window.subviews())
    if (v->frame().width() == MyDefineViewCore::kBoxWidth) out.push_back(v);
  return out;
}

// With no limit on the width the text cannot wrap, so the measured height is that of a single
// line. The font size has to match the one the boxes use, or the exact comparison of heights
// fails.
double oneLineHeight(const std::string& text) {
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(15);
  return ui::boundingRectWithSize(text, {ui::kTextUnlimited, ui::kTextUnlimited}, style).height;
}

// Base of the toolkit tests. The stores outlive a test, so what a toolkit leaves in them has to be
// reset here; a same-name flag left on would keep the next test's boxes from being made.
class NoticeToolkitTest : public ScreenTest {
 protected:
  void TearDown() override {
    // Both generations are reset because PXDMyDefineView works on the new store and MyDefineView
    // on the old one, and tests here use both.
    for (auto g : {StoreGeneration::New, StoreGeneration::Old}) {
      DataStoreCore& s = DataStoreCore::forGeneration(g);
      s.setIsrenameDefineViewAppeared(false);
      s.setIsMyDefineViewAppeared(false);
      s.setMyDefineView(nullptr);
      s.setNoticePresenter(nullptr);
    }
    ScreenTest::TearDown();
  }
  // The new generation's store, the one that PXDMyDefineView changes. Tests of MyDefineView fetch
  // the old generation themselves.
  DataStoreCore& store = DataStoreCore::newGeneration();
};

// For the 375 by 667 phone the box starts at x = (375 - 231) / 2 = 72 and y = 667 * 0.75 = 500.25.
// The origin depends on the screen alone; the text decides just the height.
TEST_F(NoticeToolkitTest, ABoxIs231WideAtThreeQuartersOfTheScreenAnd20TallerThanItsText) {
  struct Case {
    double width, height;
    std::string text;
    bool wraps;
  } cases[] = {
      {375, 667, "已保存", false},
      {320, 568, "Saved", false},
      {414, 736, "这是一段足够长的提示文字，它在十五点的字体里一定比两百一十五点还要宽得多", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The size is set before the window is shown, since the expected frame is worked out from this
    // screen size.
    viewtest::usePhone(c.width, c.height);
    showWindow(std::make_shared<ui::ViewController>());
    auto toolkit = std::make_shared<PXDMyDefineView>();
    toolkit->creatMyHUDShowTitle_status_images("", c.text, "笑脸");
    auto box = toolkit->myNoticeView();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->superview(), window);
    ui::Rect f = box->frame();
    EXPECT_EQ(f.origin.x, (c.width - 231) / 2);
    EXPECT_EQ(f.origin.y, c.height * 0.75);
    EXPECT_EQ(f.width(), 231);
    auto label = noticeLabel(*box);
    ASSERT_NE(label, nullptr);
    // 215 is the box's 231 less 8 on each side, and the label leaves 5 above and below. As the box
    // is 20 taller than its text, the label is 10 taller than the text.
    EXPECT_EQ(label->frame(), ui::RectMake(8, 5, 215, f.height() - 10));
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(box->layer().cornerRadius, 5);
    EXPECT_EQ(box->backgroundColor(), ui::Color::colorWithWhite_alpha(0.1, 0.8));
    if (c.wraps) {
      // The number of lines is left open: the text has to take at least two, whatever the font's
      // exact widths. The single-line cases can demand equality.
      EXPECT_GE(f.height() - 20, 2 * oneLineHeight(c.text));
    } else {
      EXPECT_EQ(f.height() - 20, oneLineHeight(c.text));
    }
    // Everything the box shows fits in it.
    EXPECT_FALSE(ui::TextLayout(label->text(), label->textStyle(), label->bounds().size).isTruncated());
    box->removeFromSuperview();
  }
}

TEST(NoticeTextTest, LongTextsKeepTheirFirstAndLast33Units) {
  // 66 units is the longest text left whole, twice the 33 that are kept at the ends. The 67 units
  // of b67 are the shortest that get cut, here by the one "x" in the middle.
  std::string a66(66, 'a');
  std::string b67 = std::string(33, 'h') + "x" + std::string(33, 't');
  // An emoji of two units across the first cut and a flag of four units
  // across the last one.
  std::string emoji = std::string(32, 'h') + "😀" + std::string(3, 'm') + "🇨🇳" + std::string(30, 't');
  struct Case {
    std::string text, shown;
  } cases[] = {
      {a66, a66},
      {b67, std::string(33, 'h') + "..." + std::string(33, 't')},
      // 32 + 2 + 3 + 4 + 30 = 71 units: the first cut (33) halves the emoji
      // and leaves it out; the last cut (38) is one unit into the flag and
      // moves to its start.
      {emoji, std::string(32, 'h') + "..." + "🇨🇳" + std::string(30, 't')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MyDefineViewCore::shortenedText(c.text), c.shown) << c.text;
  }
  // 33 + 3 + 33 = 69, two units more than the 67 of the input: the dots count on top of the kept
  // ends, so a text just over the limit grows.
  EXPECT_EQ(ns::utf16Length(MyDefineViewCore::shortenedText(b67)), 69u);
}

TEST_F(NoticeToolkitTest, OnlyTheNewGenerationShortensAndThePositionsOfTheLabelDiffer) {
  // 40 + 1 + 40 = 81 units, well past the 66 that stay whole, so a missing "..." really means that
  // the toolkit did not shorten.
  std::string text = std::string(40, 'a') + " " + std::string(40, 'b');
  auto shown = [&](MyDefineViewCore& toolkit) {
    toolkit.creatMyHUDShowTitle_status_images("", text, "哭脸");
    return noticeLabel(*toolkit.myNoticeView());
  };
  auto fresh = std::make_shared<PXDMyDefineView>();
  auto old = std::make_shared<MyDefineView>();
  auto newLabel = shown(*fresh);
  auto oldLabel = shown(*old);
  EXPECT_EQ(newLabel->text(), MyDefineViewCore::shortenedText(text));
  EXPECT_EQ(newLabel->frame().minY(), 5);
  EXPECT_EQ(oldLabel->text(), text);
  EXPECT_EQ(oldLabel->frame().minY(), 10);
  // The old generation insets the label by 10 above and below, hence 20 less than the box; the new
  // one uses 5 and 5.
  EXPECT_EQ(oldLabel->frame().height(), old->myNoticeView()->frame().height() - 20);

  // The key-window and last-window forms never shorten.
  auto n = std::make_shared<PXDMyDefineView>();
  // Same class as the shortened case above, so both the full text and the inset of 10 come from
  // the form that was called, not from the generation.
  n->ncreatMyHUDShowTitle_status_images("", text, "哭脸");
  EXPECT_EQ(noticeLabel(*n->myNoticeView())->text(), text);
  EXPECT_EQ(noticeLabel(*n->myNoticeView())->frame().minY(), 10);
}

TEST_F(NoticeToolkitTest, AChangedTextResizesTheBoxInPlace) {
  auto toolkit = std::make_shared<PXDMyDefineView>();
  // Without a box a text change does nothing; in particular it does not create one.
  toolkit->changeStatus_changeImage("nothing to change", "");
  EXPECT_EQ(toolkit->myNoticeView(), nullptr);

  toolkit->creatMyHUDShowTitle_status_images("", "短", "笑脸");
  auto box = toolkit->myNoticeView();
  ui::Rect before = box->frame();
  std::string longer = "这是一段足够长的提示文字，它在十五点的字体里一定比两百一十五点还要宽得多";
  toolkit->changeStatus_changeImage(longer, "哭脸");
  // The view itself is kept, so a pointer to the box taken earlier stays good. With the origin
  // fixed, a longer text makes the box grow downwards.
  EXPECT_EQ(toolkit->myNoticeView(), box);
  EXPECT_EQ(box->frame().origin, before.origin);
  EXPECT_GT(box->frame().height(), before.height());
  auto label = noticeLabel(*box);
  EXPECT_EQ(label->text(), longer);
  EXPECT_EQ(label->frame(), ui::RectMake(8, 5, 215, box->frame().height() - 10));
}

// On one time line: the first timer is due at 3 seconds; at 2 it is replaced by one due at 4. The
// checks fall at 3.5 (still there), 4.05 (fired, box in its last step) and 4.15 (gone).
TEST_F(NoticeToolkitTest, ANewRemovalTimerReplacesTheSharedOne) {
  auto first = std::make_shared<PXDMyDefineView>();
  first->creatMyHUDShowTitle_status_images("", "一", "笑脸");
  auto box = first->myNoticeView();
  first->dismissAfterDelay_NSTimer(3);
  auto timer = store.dismissTimer_myDefineView();
  ASSERT_NE(timer, nullptr);

  wait(2);
  first->dismissAfterDelay_NSTimer(2);  // restarted at 2 seconds
  // The old timer must be invalidated and not just replaced in the store, or it would still fire
  // at 3 seconds and take the box too early.
  EXPECT_FALSE(timer->isValid());
  EXPECT_NE(store.dismissTimer_myDefineView(), timer);

  wait(1.5);  // the first timer would have fired by now
  EXPECT_EQ(box->superview(), window);
  wait(0.55);  // the second fires; the box goes after a 0.1-second step
  EXPECT_EQ(box->superview(), window);
  wait(0.1);
  EXPECT_EQ(box->superview(), nullptr);
  // The last step ends with the box transparent and off the window; the toolkit then lets go of
  // the box and the store of the timer, so a later notice starts afresh.
  EXPECT_EQ(box->alpha(), 0);
  EXPECT_EQ(first->myNoticeView(), nullptr);
  EXPECT_EQ(store.dismissTimer_myDefineView(), nullptr);
}

TEST_F(NoticeToolkitTest, RemovalsClearTheirOwnStateOnly) {
  // A screen's one-second notice clears the store's flag when it goes.
  store.setIsMyDefineViewAppeared(true);
  {
    auto screenNotice = std::make_shared<PXDMyDefineView>();
    screenNotice->ncreatMyHUDShowTitle_status_images("", "网络连接失败", "哭脸");
    screenNotice->dismissAfterDelayInSecond(1);
  }  // the pending removal keeps the toolkit alive
  EXPECT_EQ(boxesOn(*window).size(), 1u);
  // This removal has no 0.1-second step: the box is gone within 0.05 seconds of its delay. The
  // same holds for dismissAfterDelay below, while the timer's removal needs 1.15 seconds for a
  // delay of 1.
  wait(1.05);
  EXPECT_TRUE(boxesOn(*window).empty());
  EXPECT_FALSE(store.isMyDefineViewAppeared());

  // dismissAfterDelay: whatever the argument, 3 seconds.
  auto toolkit = std::make_shared<PXDMyDefineView>();
  toolkit->creatMyHUDShowTitle_status_images("", "下载完成", "笑脸");
  toolkit->dismissAfterDelay(0.5);
  wait(2.95);
  EXPECT_EQ(boxesOn(*window).size(), 1u);
  wait(0.1);
  EXPECT_TRUE(boxesOn(*window).empty());

  // The timer's removal leaves the flag alone.
  store.setIsMyDefineViewAppeared(true);
  // The toolkit is used again after its first box has gone; a finished removal does not stop it
  // from making another.
  toolkit->creatMyHUDShowTitle_status_images("", "已保存", "笑脸");
  toolkit->dismissAfterDelay_NSTimer(1);
  wait(1.15);
  EXPECT_TRUE(boxesOn(*window).empty());
  EXPECT_TRUE(store.isMyDefineViewAppeared());

  // Removals without a box change nothing on screen but still clear.
  auto empty = std::make_shared<PXDMyDefineView>();
  // The flag is still true from the timer case above, so this call is what clears it. Even a delay
  // of 0 is given a drain before the result is checked.
  empty->dismissAfterDelayInSecond(0);
  wait(0);
  EXPECT_FALSE(store.isMyDefineViewAppeared());
}

TEST_F(NoticeToolkitTest, TheSameNameNoticeKeepsNewBoxesAwayUntilItGoes) {
  auto earlier = std::make_shared<PXDMyDefineView>();
  earlier->creatMyHUDShowTitle_status_images("", "已有的提示", "笑脸");

  auto rename = std::make_shared<PXDMyDefineView>();
  // This call sets the store's same-name flag, and that flag is what turns the later boxes away.
  // Boxes made before it stay on screen.
  rename->creatSameNameAlertWithFirstStr_SecondStr("由于云端存在同名文件，已将文件 \"a.txt\"", "重命名为\"a(1).txt\"");
  EXPECT_TRUE(store.isrenameDefineViewAppeared());
  ASSERT_NE(rename->myNoticeView(), nullptr);
  EXPECT_EQ(rename->myNoticeView()->superview(), rootView());

  for (int way = 0; way < 3; ++way) {
    // A fresh toolkit for each of the three forms, so that a null box means this very call was
    // refused.
    auto blocked = std::make_shared<PXDMyDefineView>();
    if (way == 0) blocked->creatMyHUDShowTitle_status_images("", "x", "");
    if (way == 1) blocked->ncreatMyHUDShowTitle_status_images("", "x", "");
    if (way == 2) blocked->creatMyHUDShowTitleAtlastWindow_status_images("", "x", "");
    EXPECT_EQ(blocked->myNoticeView(), nullptr) << way;
  }
  // A box already on screen still takes a new text.
  earlier->changeStatus_changeImage("新的提示", "");
  EXPECT_EQ(noticeLabel(*earlier->myNoticeView())->text(), "新的提示");

  rename->removeRenameAlertUpload();
  wait(2.95);
  EXPECT_TRUE(store.isrenameDefineViewAppeared());
  // 3.15 seconds in all: three of waiting and 0.1 for the removal step, with a little margin. The
  // flag holds until the box has really gone, not just until the delay is over.
  wait(0.2);
  EXPECT_FALSE(store.isrenameDefineViewAppeared());
  EXPECT_EQ(rename->myNoticeView(), nullptr);

  // With the flag cleared, the same call that was refused above makes a box again.
  auto after = std::make_shared<PXDMyDefineView>();
  after->creatMyHUDShowTitle_status_images("", "x", "");
  EXPECT_NE(after->myNoticeView(), nullptr);
}

TEST_F(NoticeToolkitTest, RemovingTheSameNameNoticeAtOnceTakesItsTimer) {
  auto rename = std::make_shared<MyDefineView>();
  rename->creatSameNameAlertWithFirstStr_SecondStr("a", "b");
  DataStoreCore& old = DataStoreCore::oldGeneration();
  // Due after 10 seconds, while the test lasts 0.15, so the timer cannot run out by itself. If it
  // is invalid at the end, the removal did it.
  auto timer = ns::Timer::scheduledTimerWithTimeInterval(10, false, [](ns::Timer&) {});
  old.setDismissTimer_renameAlertView(timer);
  EXPECT_TRUE(old.isrenameDefineViewAppeared());
  EXPECT_FALSE(store.isrenameDefineViewAppeared());  // each generation its own
  rename->removeRenameView();
  ns::RunLoop::main().drain();  // the removal step starts on the main queue
  // Starting the removal is not enough to clear the flag; it stays on during the 0.1-second step,
  // so new boxes are kept away until the notice has gone.
  EXPECT_TRUE(old.isrenameDefineViewAppeared());
  wait(0.15);
  EXPECT_FALSE(old.isrenameDefineViewAppeared());
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(old.dismissTimer_renameAlertView(), nullptr);
  EXPECT_EQ(rename->myNoticeView(), nullptr);
}

// The first line has 270 points to wrap in, the box's 280 less 5 on each side. Each line adds 20
// to a fixed 22: one line gives 42, two 62, three 82.
TEST_F(NoticeToolkitTest, TheSameNameBoxGrowsWithItsFirstLine) {
  auto font = ui::Font::systemFontOfSize(15);
  // Builds the shortest run of the character that is wider than the given width. Just over 270
  // forces a second line and just over 540 a third.
  auto textOfWidth = [&](double atLeast) {
    std::string t;
    while (ui::sizeWithFont(t, font).width <= atLeast) t += "文";
    return t;
  };
  // The longest run that still fits in 270. Together with textOfWidth(270), one character longer,
  // it pins down the edge between one line and two.
  std::string upTo270;
  while (ui::sizeWithFont(upTo270 + "文", font).width <= 270) upTo270 += "文";
  struct Case {
    std::string first;
    double height;
  } cases[] = {{upTo270, 42}, {textOfWidth(270), 62}, {textOfWidth(540), 82}};
  for (bool oldGeneration : {false, true}) {
    for (const auto& c : cases) {
      std::shared_ptr<MyDefineViewCore> toolkit;
      if (oldGeneration)
        toolkit = std::make_shared<MyDefineView>();
      else
        toolkit = std::make_shared<PXDMyDefineView>();
      toolkit->creatSameNameAlertWithFirstStr_SecondStr(c.first, "重命名为\"x\"");
      auto box = toolkit->myNoticeView();
      // x is 47.5 in each case. y depends on the generation alone, 667 - 220 = 507 for the new and
      // 667 - 160 = 507 - 60 + 0 = 447 + 60 for neither; the height does not move it.
      EXPECT_EQ(box->frame(), ui::RectMake((375 - 280) / 2.0, 667 - (oldGeneration ? 160 : 220), 280, c.height))
          << c.first.size();
      auto labels = box->subviews();
      ASSERT_EQ(labels.size(), 2u);
      EXPECT_EQ(labels[0]->frame(), ui::RectMake(5, 2, 270, c.height - 22));
      EXPECT_EQ(labels[1]->frame(), ui::RectMake(5, c.height - 23, 270, 20));
      box->removeFromSuperview();
    }
  }
  // A long second line is cut in its middle on one line.
  auto toolkit = std::make_shared<PXDMyDefineView>();
  // Wider than 400 in a label of 270, so it cannot fit. Cutting in the middle keeps the end in
  // sight, and with it the file's extension.
  toolkit->creatSameNameAlertWithFirstStr_SecondStr("a", "重命名为\"" + textOfWidth(400) + ".txt\"");
  auto second = std::dynamic_pointer_cast<ui::Label>(toolkit->myNoticeView()->subviews()[1]);
  std::string shown = second->displayedText();
  EXPECT_NE(shown.find("…"), std::string::npos);
  EXPECT_TRUE(ns::hasSuffix(shown, ".txt\""));
}

TEST_F(NoticeToolkitTest, TheStoresShortNoticesShowOneBoxThatGoesTwoSecondsAfterItsLastText) {
  // TearDown takes the presenters out of both stores, so a test that shows notices through the
  // store has to install them itself.
  MyDefineViewCore::installNoticePresenters();
  // A new box gets three seconds and a changed text two. The second text comes at 1 second, so the
  // box is due at 3 and gone at about 3.1; the checks fall at 2.95 and 3.15.
  store.createMyDefineViewWithTitle_image("第一条", "笑脸");
  ns::RunLoop::main().drain();
  wait(1);
  store.createMyDefineViewWithTitle_image("第二条", "哭脸");
  ns::RunLoop::main().drain();
  auto boxes = boxesOn(*window);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(noticeLabel(*boxes[0])->text(), "第二条");
  wait(1.95);  // 3 seconds after the first: still there
  EXPECT_EQ(boxesOn(*window).size(), 1u);
  wait(0.2);
  EXPECT_TRUE(boxesOn(*window).empty());

  // While a same-name notice shows, a short notice makes no box; its timer
  // finds nothing and only clears itself.
  store.setIsrenameDefineViewAppeared(true);
  store.createMyDefineViewWithTitle_image("第三条", "笑脸");
  ns::RunLoop::main().drain();
  EXPECT_TRUE(boxesOn(*window).empty());
  EXPECT_NE(store.dismissTimer_myDefineView(), nullptr);
  // Covers the full three seconds of a new notice and the 0.1-second step, after which the timer
  // has to be out of the store although there was no box to remove.
  wait(3.2);
  EXPECT_EQ(store.dismissTimer_myDefineView(), nullptr);
}

// The second notice arrives at 3.05 seconds, after the timer fired at 3 and before the step ends
// at about 3.1. The box must survive that step and go at about 5.15, two seconds and one step
// after the new text.
TEST_F(NoticeToolkitTest, AShortNoticeDuringTheRemovalStepKeepsTheBoxForItsTwoSeconds) {
  MyDefineViewCore::installNoticePresenters();
  store.createMyDefineViewWithTitle_image("第一条", "笑脸");
  ns::RunLoop::main().drain();
  wait(3.05);  // the timer has fired; the box is in its last 0.1 seconds
  ASSERT_EQ(boxesOn(*window).size(), 1u);
  store.createMyDefineViewWithTitle_image("第二条", "笑脸");
  ns::RunLoop::main().drain();
  // Goes past the end of the interrupted step. If that step still finished its work, it would take
  // away the box with the new text and clear the new timer from the store.
  wait(0.2);
  auto boxes = boxesOn(*window);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(noticeLabel(*boxes[0])->text(), "第二条");
  EXPECT_NE(store.dismissTimer_myDefineView(), nullptr);
  wait(2);
  EXPECT_TRUE(boxesOn(*window).empty());
  EXPECT_EQ(store.dismissTimer_myDefineView(), nullptr);
}

TEST_F(NoticeToolkitTest, TheLastWindowFormClearsEveryEarlierBox) {
  auto a = std::make_shared<PXDMyDefineView>();
  a->ncreatMyHUDShowTitle_status_images("", "a", "");
  // A plain view that no toolkit made, there to show that the clearing goes by width. The one of
  // 230 below misses it by a point and stays.
  auto other = ui::View::create(ui::RectMake(0, 0, 231, 10));  // anything 231 wide counts
  window->addSubview(other);
  auto keep = ui::View::create(ui::RectMake(0, 0, 230, 10));
  window->addSubview(keep);
  auto b = std::make_shared<PXDMyDefineView>();
  b->creatMyHUDShowTitleAtlastWindow_status_images("", "评论不能超过500字", "");
  // The clearing takes the view off the window but leaves the other toolkit's pointer to it, so a
  // toolkit can hold a box that is no longer on screen.
  EXPECT_EQ(a->myNoticeView()->superview(), nullptr);
  EXPECT_EQ(other->superview(), nullptr);
  EXPECT_EQ(keep->superview(), window);
  EXPECT_EQ(b->myNoticeView()->superview(), ui::Application::sharedApplication().windows().back());
}

// Document search screen of the documents tab, as the router names it.
class SearchScreen : public ui::ViewController {};

// Router target whose one action ignores its argument and answers with a class token. The token
// ties the name to SearchScreen, so the screen pushed in the test below is an instance of the
// class the router names.
class SearchTarget : public kit::RouterTarget {
 public:
  SearchTarget() {
    addAction("Action_PXDCategorySearchViewControllerType",
              [](const ns::Value&) { return ns::Value(kit::ClassToken::of<SearchScreen>("PXDCategorySearchViewController")); });
  }
};

TEST_F(NoticeToolkitTest, ABoxGoesAboveTheKeyboardWhileTheDocumentSearchIsOpen) {
  // The router is shared by the whole process, so the target is registered just for this test and
  // taken out at its end.
  kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule",
                                                    [] { return std::make_shared<SearchTarget>(); });
  auto documents = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({documents, std::make_shared<ui::ViewController>()});
  auto split = std::make_shared<openSplitViewController>();
  // The search screen sits three containers deep: split controller, tab bar, then the navigation
  // controller of the first tab.
  split->setViewControllers({tabs, std::make_shared<ui::NavigationController>()});
  showWindow(split);
  auto search = std::make_shared<SearchScreen>();
  documents->pushViewController_animated(search, false);
  // Lets the push finish before the search view is used and the keyboard comes up.
  ui::Automation::settle();
  auto field = ui::TextField::create(ui::RectMake(0, 100, 200, 30));
  search->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  auto keyboardWindow = ui::Application::sharedApplication().windows().back();
  // Without a separate keyboard window the next expectation could not tell the two places apart.
  ASSERT_NE(keyboardWindow, window);

  auto toolkit = std::make_shared<PXDMyDefineView>();
  toolkit->creatMyHUDShowTitle_status_images("", "未找到", "哭脸");
  EXPECT_EQ(toolkit->myNoticeView()->superview(), keyboardWindow);

  // With the keyboard down its window is hidden: the key window instead.
  field->resignFirstResponder();
  toolkit->creatMyHUDShowTitle_status_images("", "未找到", "哭脸");
  EXPECT_EQ(toolkit->myNoticeView()->superview(), window);

  // Without a search screen on the tab the key window, keyboard or not.
  documents->popViewControllerAnimated(false);
  ui::Automation::settle();
  auto plain = ui::TextField::create(ui::RectMake(0, 100, 200, 30));
  documents->topViewController()->view()->addSubview(plain);
  ASSERT_TRUE(plain->becomeFirstResponder());
  toolkit->creatMyHUDShowTitle_status_images("", "x", "");
  EXPECT_EQ(toolkit->myNoticeView()->superview(), window);
  plain->resignFirstResponder();
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
}

TEST_F(NoticeToolkitTest, TheActivityIndicatorCentresOnTheDetailPaneOfAPad) {
  // Creates the indicator and hands it back through the accessor, without adding it anywhere
  // itself, so its superview shows what the toolkit did.
  auto indicatorOf = [](MyDefineViewCore& toolkit) {
    toolkit.creatActivityIndicatorView();
    return toolkit.activityIndicator();
  };
  auto phone = std::make_shared<PXDMyDefineView>();
  auto i = indicatorOf(*phone);
  EXPECT_EQ(i->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::WhiteLarge);
  EXPECT_TRUE(i->hidesWhenStopped());
  EXPECT_EQ(i->center(), ui::PointMake(375 / 2.0, 667 / 2.0));
  EXPECT_EQ(i->superview(), nullptr);  // the caller adds it

  auto oldPhone = std::make_shared<MyDefineView>();
  EXPECT_EQ(indicatorOf(*oldPhone)->superview(), window);

  viewtest::usePad(1024, 768);
  showWindow(std::make_shared<ui::ViewController>());
  auto pad = std::make_shared<PXDMyDefineView>();
  // The detail pane runs from x = 320 to 1024, so its centre is (320 + 1024) / 2 = 672, not the
  // screen's 512. Vertically it is half of 768.
  EXPECT_EQ(indicatorOf(*pad)->center(), ui::PointMake((1024 + 320) / 2.0, 384));
  auto oldPad = std::make_shared<MyDefineView>();
  // The old generation adds its indicator itself: to the window on a phone, to the root view on a
  // pad.
  EXPECT_EQ(indicatorOf(*oldPad)->superview(), rootView());
}

}  // namespace
