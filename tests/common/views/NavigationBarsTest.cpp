// The custom navigation bars of both generations as tables of frames: the
// bar and its hairline by device, the button slots, the title's middle, the
// tappable title; the native bars' colours; and keeping the document
// preview's share button away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/views/DetailNavigationController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDNavigationBarNative.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/UINavigationItem+Custom.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"

namespace {

using viewtest::ScreenTest;

// The height of 40 differs from the 44 of a slot, so a button centred in its slot can be told from
// one that merely sits at the top.
std::shared_ptr<ui::View> buttonOfWidth(double width) { return ui::Button::create(ui::RectMake(0, 0, width, 40)); }

// Makes a separate button for each place, since a view has one superview and could not stand in
// two slots at once.
std::vector<std::shared_ptr<ui::View>> buttons(std::size_t n, double width) {
  std::vector<std::shared_ptr<ui::View>> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(buttonOfWidth(width));
  return out;
}

// Both bars behind one face, so that every table runs on both.
struct AnyBar {
  // The base shared by both generations, which is enough for rows, plain titles and the hairline.
  std::shared_ptr<NavigationBarCore> bar;
  // The same object as `bar`, typed for what only the new bar offers, such as the tappable title.
  // It is null for the old generation, so tests check it or the generation before using it.
  std::shared_ptr<PXDNavigationBar> pxd;
};
AnyBar makeBar(bool newGeneration, double width, bool isStatus = true) {
  if (newGeneration) {
    auto b = PXDNavigationBar::initWithWidth_isStatus(width, isStatus);
    return {b, b};
  }
  return {KMNavigationBar::initWithWidth_isStatus(width, isStatus), nullptr};
}

class NavigationBarsTest : public ScreenTest {};

// The height is the status bar's plus 44: 20 + 44 = 64, or 44 + 44 = 88 on the 812-point screen.
// Without `isStatus` the bar keeps its height but moves up by 20, so that its rows begin at the
// parent's top. The hairline is 1 / scale thick, lies inside the bottom edge (64 - 0.5 = 63.5 at
// scale 2) and is 1024 wide whatever the bar's width.
TEST_F(NavigationBarsTest, ABarIsTheStatusBarAnd44PointsHighWithAOnePixelHairline) {
  struct Case {
    double screenWidth, screenHeight, scale;
    double barWidth;
    bool isStatus;
    ui::Rect frame;
    ui::Rect hairline;
  } cases[] = {
      {375, 667, 2, 375, true, ui::RectMake(0, 0, 375, 64), ui::RectMake(0, 63.5, 1024, 0.5)},
      {375, 667, 2, 320, false, ui::RectMake(0, -20, 320, 64), ui::RectMake(0, 63.5, 1024, 0.5)},
      {414, 736, 3, 414, true, ui::RectMake(0, 0, 414, 64), ui::RectMake(0, 64 - 1 / 3.0, 1024, 1 / 3.0)},
      {375, 812, 3, 375, true, ui::RectMake(0, 0, 375, 88), ui::RectMake(0, 88 - 1 / 3.0, 1024, 1 / 3.0)},
  };
  for (bool newGeneration : {true, false}) {
    for (const auto& c : cases) {
      // Set before the bar is made, which takes its height and the hairline's thickness from the
      // current screen.
      viewtest::useDevice(ns::Idiom::Phone, c.screenWidth, c.screenHeight, c.scale);
      auto bar = makeBar(newGeneration, c.barWidth, c.isStatus).bar;
      EXPECT_EQ(bar->frame(), c.frame) << c.screenHeight;
      EXPECT_EQ(bar->backgroundColor(), ui::Color::whiteColor());
      EXPECT_EQ(bar->lineView()->frame(), c.hairline) << c.screenHeight;
      EXPECT_EQ(bar->lineView()->backgroundColor(), ui::Color::colorWithWhite_alpha(0.7, 1));
      // The rows sit below the status bar inside the bar, whichever way it was made.
      bar->setLeftBarButtonItems({buttonOfWidth(30)});
      // The expected y is in the bar's own coordinates, so it is 20 for the bar shifted to y -20
      // as well.
      EXPECT_EQ(bar->leftBar()->frame().minY(), c.frame.height() - 44);
    }
  }
}

// A left row begins at x 10 and ends with its last button: three of 30 make 80 + 30 = 110. A right
// row is 40 per button and ends 10 short of the bar's edge: two make 80, from 285 to 365. A
// 60-point button alone on the right keeps that right edge and runs out to the left, hence its x
// of -20. An empty left row still takes 44 points.
TEST_F(NavigationBarsTest, ButtonsTakeSlots40PointsApart) {
  struct Case {
    const char* name;
    bool left;
    std::vector<double> widths;
    std::vector<double> slotX;  // in array order
    ui::Rect bar;               // the row's frame on a 375-point bar
  } cases[] = {
      {"three left", true, {30, 30, 30}, {0, 40, 80}, ui::RectMake(10, 20, 110, 44)},
      {"wide left", true, {60, 30}, {0, 40}, ui::RectMake(10, 20, 70, 44)},
      {"one wide right", false, {60}, {-20}, ui::RectMake(375 - 50, 20, 40, 44)},
      {"two right, first rightmost", false, {30, 30}, {40, 0}, ui::RectMake(375 - 90, 20, 80, 44)},
      {"empty left", true, {}, {}, ui::RectMake(10, 20, 44, 44)},
  };
  for (bool newGeneration : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      auto bar = makeBar(newGeneration, 375).bar;
      std::vector<std::shared_ptr<ui::View>> items;
      for (double w : c.widths) items.push_back(buttonOfWidth(w));
      if (c.left)
        bar->setLeftBarButtonItems(items);
      else
        bar->setRightBarButtonItems(items);
      auto row = c.left ? bar->leftBar() : bar->rightBar();
      EXPECT_EQ(row->frame(), c.bar);
      for (std::size_t i = 0; i < items.size(); ++i) {
        // A button is not placed in the row directly: it sits centred in a holder of its own width
        // and 44 high, and it is the holder that takes the slot.
        auto slot = items[i]->superview();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->superview(), row);
        EXPECT_EQ(slot->frame(), ui::RectMake(c.slotX[i], 0, c.widths[i], 44));
        EXPECT_EQ(items[i]->center(), ui::PointMake(c.widths[i] / 2, 22));
      }
      // The getters return the array in the order it was set, although a right row is laid out
      // from right to left.
      EXPECT_EQ(c.left ? bar->leftBarButtonItems() : bar->rightBarButtonItems(), items);
    }
  }
}

TEST_F(NavigationBarsTest, ANewRowReplacesTheOldOne) {
  auto bar = PXDNavigationBar::initWithWidth(375);
  bar->setLeftBarButtonItems(buttons(2, 30));
  // Holding the old row keeps it alive after it is replaced, so that its missing superview can be
  // checked.
  auto first = bar->leftBar();
  bar->setLeftBarButtonItems(buttons(1, 30));
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(bar->leftBar()->superview(), bar);
  EXPECT_EQ(bar->leftBar()->frame().width(), 30);
}

// The container leaves the same margin on both sides, the larger that either row needs, so the
// title stays in the middle of the bar. Two left buttons end at 10 + 70 = 80, which gives x 80 and
// a width of 375 - 160 = 215. Three right buttons take 120 + 10 = 130, which leaves 115.
TEST_F(NavigationBarsTest, TheTitleTakesTheMiddleBetweenTheRows) {
  struct Case {
    const char* name;
    std::function<void(NavigationBarCore&)> setUp;
    // The tappable title starts no further left than 90, so the first three cases share that x,
    // and only the 130 of three right buttons pushes it further in.
    double titleX, btnX;  // container x for setTitleView and the tappable title
  } cases[] = {
      {"no rows yet", [](NavigationBarCore&) {}, 50, 90},
      {"empty left row", [](NavigationBarCore& b) { b.setLeftBarButtonItems({}); }, 54, 90},
      {"two left", [](NavigationBarCore& b) { b.setLeftBarButtonItems(buttons(2, 30)); }, 80, 90},
      {"three right", [](NavigationBarCore& b) { b.setRightBarButtonItems(buttons(3, 30)); }, 130, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool newGeneration : {true, false}) {
      auto any = makeBar(newGeneration, 375);
      c.setUp(*any.bar);
      any.bar->setTitleView(ui::Label::create(ui::RectMake(0, 0, 20, 20)));
      // The 20 added and the 20 taken away cancel out: the width is the bar's less twice the
      // margin, 275 when there are no rows.
      EXPECT_EQ(any.bar->titleView()->frame(), ui::RectMake(c.titleX, 20, 375 - 2 * c.titleX + 20 - 20, 44));
      if (!newGeneration) continue;
      any.pxd->setTitleBtnWithText_AndActionBlock("文档", nullptr);
      EXPECT_EQ(any.pxd->titleView()->frame().minX(), c.btnX);
    }
  }
}

TEST_F(NavigationBarsTest, AWideTitleIsCutToTheMiddleAndLineBreaksGo) {
  for (bool newGeneration : {true, false}) {
    auto any = makeBar(newGeneration, 320);
    // No rows: margins of 40, a middle of 320 - 2 * 40 - 20; cut, then centred.
    auto wide = ui::Label::create(ui::RectMake(0, 3, 500, 20));
    any.bar->setTitleView(wide);
    // The label's own y of 3 is dropped as well: a height of 20 in the 44-point row centres at (44
    // - 20) / 2 = 12.
    EXPECT_EQ(wide->frame(), ui::RectMake(0, 12, 220, 20));
    EXPECT_EQ(wide->superview(), any.bar->titleView());
    if (any.pxd) {
      EXPECT_EQ(any.pxd->navTitleView(), wide);
    }

    any.bar->setNavigatioBarTitle("a\r\nb");
    auto label = std::dynamic_pointer_cast<ui::Label>(any.bar->titleView()->subviews().at(0));
    // The text and centre are read through this pointer next, so a first subview that is not a
    // label has to end the test here.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "ab");
    EXPECT_EQ(label->center(), ui::PointMake(any.bar->titleView()->frame().width() / 2, 22));
  }
}

// The three widths in turn: a short text gets a third of the bar, 375 / 3 = 125; a long one is cut
// to the 195 points of the middle; one in between gets its text's width plus 22 for the arrow.
TEST_F(NavigationBarsTest, TheTappableTitleIsAThirdOfTheBarOrCutToTheMiddle) {
  auto bar = PXDNavigationBar::initWithWidth(375);
  std::shared_ptr<ui::ImageView> tappedWith;
  bar->setTitleBtnWithText_AndActionBlock("文档", [&](const std::shared_ptr<ui::ImageView>& arrow) { tappedWith = arrow; });
  auto title = bar->titleBtnView();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->frame().width(), 125);
  EXPECT_GT(title->navTitleLabel()->frame().minX(), 0) << "centred, not cut";
  EXPECT_EQ(title->center(), ui::PointMake(bar->titleView()->frame().width() / 2, 22));

  // Cut: the label fills the width beside the arrow from the left edge.
  std::string longName = "二〇一九年第三季度项目评审会议纪要与附件材料汇总";
  bar->setTitleBtnWithText_AndActionBlock(longName, nullptr);
  // Margins of 80 and a further 20 leave 195, the width of a title container that starts at x 90.
  // The label then gets 195 - 22 = 173.
  const double cut = 375 - 2 * 80 - 20;
  EXPECT_EQ(bar->titleBtnView()->frame().width(), cut);
  EXPECT_EQ(bar->titleBtnView()->navTitleLabel()->frame(), ui::RectMake(0, 0, cut - 22, 22));

  // Between a third and the middle: its own width.
  std::string middle = "项目评审会议资料";
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(18);
  // Measured with the title's font on one 22-point line without a width limit, then widened by the
  // arrow's 22.
  double T = ui::boundingRectWithSize(middle, {ui::kTextUnlimited, 22}, style).width + 22;
  // These two guard the sample text: it has to measure between 103 and 173 points, or the bar
  // would rightly choose one of the other two widths and the comparison below would mean nothing.
  ASSERT_GT(T, 125);
  ASSERT_LT(T, 195);
  bar->setTitleBtnWithText_AndActionBlock(middle, nullptr);
  EXPECT_EQ(bar->titleBtnView()->frame().width(), T);
  EXPECT_GE(bar->titleBtnView()->navTitleLabel()->frame().minX(), 0);

  // A tap hands over the arrow.
  rootView()->addSubview(bar);
  // Set again because the last title was made without a block. The bar is already in the window by
  // now, where the tap looks the title up by its text.
  bar->setTitleBtnWithText_AndActionBlock("文档", [&](const std::shared_ptr<ui::ImageView>& arrow) { tappedWith = arrow; });
  ui::Automation::tap(ui::ViewQuery::text("文档"));
  EXPECT_EQ(tappedWith, bar->titleBtnView()->btnImg());
}

TEST_F(NavigationBarsTest, TheTitleButtonPlacesItsTextArrowAndTapArea) {
  // A rectangle 200 x 22: centred, the label is the text's own width, the
  // arrow 5 after it; cut, the label is 200 - 22 wide from the left.
  const std::string text = "文档管理";
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(18);
  // Kept in single precision, as is the expected x worked out from it. With a text 72 wide the
  // label starts at (200 - 72 - 22) / 2 = 53 and the arrow at 53 + 72 + 5 = 130.
  const float tw = static_cast<float>(ui::boundingRectWithSize(text, {ui::kTextUnlimited, 22}, style).width);
  struct Case {
    bool smaller;
    ui::Rect label;
  } cases[] = {{false, ui::RectMake((200.0f - tw - 22.0f) / 2, 0, tw, 22)}, {true, ui::RectMake(0, 0, 178, 22)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.smaller);
    auto title = PXDFileTitleButton::initWithframe_AndText_needSmaller(ui::RectMake(0, 0, 200, 22), text, c.smaller);
    EXPECT_EQ(title->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(title->navTitleLabel()->frame(), c.label);
    EXPECT_EQ(title->navTitleLabel()->font()->pointSize(), 18);
    EXPECT_EQ(title->navTitleLabel()->lineBreakMode(), ui::LineBreakMode::ByTruncatingMiddle);
    // In the cut case the label ends at 178, so the arrow stands from 183 to 193, still inside the
    // 200 points.
    EXPECT_EQ(title->btnImg()->frame(), ui::RectMake(c.label.maxX() + 5, 7, 10, 10));
    EXPECT_EQ(title->btnImg()->contentMode(), ui::ContentMode::Bottom);
    // The tap area is taller than the 22-point title: it reaches 10 above and 12 below it, 44 in
    // all.
    EXPECT_EQ(title->actionBtn()->frame(), ui::RectMake(0, -10, 200, 44));
    EXPECT_EQ(title->subviews().back(), title->actionBtn()) << "the tap area lies over label and arrow";
    // Without a block a tap does nothing.
    rootView()->addSubview(title);
    ui::Automation::tap(title->actionBtn());
    // Taken out again so that the next case's title does not lie over this one in the root view.
    title->removeFromSuperview();
  }
}

TEST_F(NavigationBarsTest, TheArrowIsTintedWithTheMainColourAndTurnsDownAgain) {
  auto title = PXDFileTitleButton::initWithframe_AndText_needSmaller(ui::RectMake(0, 0, 200, 22), "文档", false);
  EXPECT_EQ(title->btnImg()->tintColor(), PXDMainColor());
  // The picture and the tint are first set to something else, so that the checks below can only
  // pass if `changeArrowDown` sets both itself.
  title->btnImg()->setImage(ui::Image::imageWithColor(ui::Color::redColor()));
  title->btnImg()->setTintColor(ui::Color::blackColor());
  title->changeArrowDown();
  EXPECT_EQ(title->btnImg()->tintColor(), PXDMainColor());
  // The package's "下拉箭头" (none in this package) replaces what a screen set.
  EXPECT_EQ(title->btnImg()->image(), imageForScreenScale("下拉箭头"));
}

// ---- the native bars

TEST_F(NavigationBarsTest, NativeBarsAreWhiteWithButtonsInTheCustomersColour) {
  for (bool newGeneration : {true, false}) {
    std::shared_ptr<ui::NavigationBar> bar;
    if (newGeneration)
      bar = PXDNavigationBarNative::initWithFrame(ui::RectMake(0, 0, 375, 44));
    else
      bar = KMNavigationBarNative::initWithFrame(ui::RectMake(0, 0, 375, 44));
    EXPECT_EQ(bar->barTintColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar->backgroundColor(), ui::Color::whiteColor());
    // The bar is its own delegate. The cast yields the address of its delegate part, which can
    // differ from the bar's own address, so the two pointers compare like with like.
    EXPECT_EQ(bar->delegate().lock().get(), dynamic_cast<ui::NavigationBarDelegate*>(bar.get()));
  }
}

// The new store reads the package's OEM configuration once per process
// (each test runs in its own under CTest).
class NativeBarColourTest : public testing::Test {
 protected:
  // The main bundle path is global to the process and points into this test's temporary directory,
  // so it is reset before that directory goes.
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }
  // The package's "KAppMainColor", or none; false when the store read its
  // configuration before.
  bool usePackageColour(const char* colour) {
    // With a null colour nothing is written, and the package stays without a configuration file.
    if (colour && !ns::writeToFile_atomically(ns::Dictionary{{"KAppMainColor", colour}},
                                              package.file("CorvaneOEMConfig.plist")))
      return false;
    // Has to come before the store is first asked, since a configuration once read stays for the
    // rest of the process.
    ns::Bundle::setMainBundlePath(package.path());
    // Checks what the store really holds against what was wanted: a string when a colour was
    // given, none otherwise. A configuration left by an earlier test thus shows up here, and the
    // caller skips instead of failing.
    return DataStoreCore::newGeneration().OEMConfig().get("KAppMainColor").isString() == (colour != nullptr);
  }
  corvane::test::TempDir package;
};

TEST_F(NativeBarColourTest, TheColourComesFromTheNewStoresOEMConfiguration) {
  if (!usePackageColour("0-122-255-1")) GTEST_SKIP() << "the store read its configuration earlier in this process";
  auto bar = KMNavigationBarNative::initWithFrame(ui::RectMake(0, 0, 375, 44));
  // The text gives red, green and blue from 0 to 255 and then alpha: 0, 122 / 255, 255 / 255 = 1
  // and 1.
  EXPECT_EQ(bar->tintColor(), ui::Color(0, 122 / 255.0, 1, 1));
}

TEST_F(NativeBarColourTest, WithoutAColourTheButtonsAreRed) {
  if (!usePackageColour(nullptr)) GTEST_SKIP() << "the store read its configuration earlier in this process";
  auto bar = PXDNavigationBarNative::initWithFrame(ui::RectMake(0, 0, 375, 44));
  // The colour used when the configuration names none.
  EXPECT_EQ(bar->tintColor(), ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1));
}

TEST_F(NativeBarColourTest, TheDetailNavigationBarTakesTheCustomersColour) {
  if (!usePackageColour("FF8000-0.5")) GTEST_SKIP() << "the store read its configuration earlier in this process";
  auto detail = std::make_shared<DetailNavigationControllerCore>(std::make_shared<ui::ViewController>());
  detail->loadViewIfNeeded();
  // The hexadecimal form with an alpha after the dash: FF is 255 / 255 = 1, 80 is 128 / 255, 00 is
  // 0, and the alpha is 0.5.
  EXPECT_EQ(detail->navigationBar()->tintColor(), ui::Color(1, 128 / 255.0, 0, 0.5));
}

// ---- the preview's share button

class OneFile : public ql::PreviewControllerDataSource {
 public:
  std::int64_t numberOfPreviewItemsInPreviewController(ql::PreviewController&) override { return 1; }
  std::shared_ptr<ql::PreviewItem> previewController_previewItemAtIndex(ql::PreviewController&, std::int64_t) override {
    return std::make_shared<ql::FilePreviewItem>("file:///docs/a.pdf");
  }
};

class ShareButtonTest : public ScreenTest {
 protected:
  void TearDown() override {
    // The exchange belongs to the whole process and has to be off for the next test. The call
    // toggles, so it is made only while the exchange is on; made without the check, it would
    // switch it on after a test that had left it off.
    if (ui::NavigationItem::rightItemSettersExchanged()) UINavigationItemCustom::noExchangeMethod();
    ScreenTest::TearDown();
  }
};

TEST_F(ShareButtonTest, WhileSwitchedOnThePreviewKeepsItsEarlierRightItem) {
  auto files = std::make_shared<OneFile>();
  auto preview = std::make_shared<ql::PreviewController>();
  preview->setDataSource(files);
  auto more = ui::BarButtonItem::initWithTitle_style("更多", ui::BarButtonItemStyle::Plain);
  // Set while the plain setters are still in force; this is the item that has to survive the
  // preview being shown.
  preview->navigationItem()->setRightBarButtonItem(more);

  UINavigationItemCustom::exchangeMethod();
  EXPECT_TRUE(ui::NavigationItem::rightItemSettersExchanged());
  showWindow(std::make_shared<ui::NavigationController>(preview));
  ui::Automation::finishAnimations();
  EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), more);
  // The setter for several items leaves out just the share button and keeps the rest of the list.
  preview->navigationItem()->setRightBarButtonItems({preview->shareItem(), more});
  EXPECT_EQ(preview->navigationItem()->rightBarButtonItems(), std::vector<ui::BarButtonItemPtr>{more});

  // Every other item, and no item, goes in unchanged.
  auto other = ui::BarButtonItem::initWithTitle_style("完成", ui::BarButtonItemStyle::Done);
  preview->navigationItem()->setRightBarButtonItem(other);
  EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), other);
  // An item that belongs to no preview, to show that the exchanged setters leave ordinary screens
  // alone.
  auto plain = std::make_shared<ui::NavigationItem>();
  plain->setRightBarButtonItems({other, more});
  EXPECT_EQ(plain->rightBarButtonItems(), (std::vector<ui::BarButtonItemPtr>{other, more}));
  plain->setRightBarButtonItems({});
  EXPECT_TRUE(plain->rightBarButtonItems().empty());
  // Clearing the item works during the exchange too. It also leaves the place empty, so the share
  // button found at the end can only have come from the refresh.
  preview->navigationItem()->setRightBarButtonItem(nullptr);
  EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), nullptr);

  // Switched off again, the share button shows.
  UINavigationItemCustom::noExchangeMethod();
  EXPECT_FALSE(ui::NavigationItem::rightItemSettersExchanged());
  // Switching off does not bring the button back by itself; the refresh makes the preview set its
  // share item again, this time through the plain setter.
  preview->refreshCurrentPreviewItem();
  EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), preview->shareItem());
}

// Both calls flip the same state and neither sets a fixed one: two calls of `exchangeMethod`
// cancel out, and `noExchangeMethod` from the off state switches the exchange on. The test ends
// with it on and leaves it to `TearDown` to switch it off.
TEST_F(ShareButtonTest, EachCallTogglesTheExchange) {
  UINavigationItemCustom::exchangeMethod();
  UINavigationItemCustom::exchangeMethod();
  EXPECT_FALSE(ui::NavigationItem::rightItemSettersExchanged());
  UINavigationItemCustom::noExchangeMethod();
  EXPECT_TRUE(ui::NavigationItem::rightItemSettersExchanged());
}

}  // namespace
