// The custom bar of the new main tab interface: its layout on phone and pad,
// choosing tabs by touch and from code, the branding colour, and the marks
// on the platform tab bar.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "tests/shell/tabs/TabsFixture.h"

namespace {

class TabBarTest : public TabsFixture {
 protected:
  std::shared_ptr<ui::View> markWithTag(std::int64_t tag) {
    std::shared_ptr<ui::View> found;
    int count = 0;
    for (const auto& view : tabs->tabBar()->subviews())
      if (view->tag() == tag) found = view, ++count;
    EXPECT_LE(count, 1) << "tag " << tag;
    return found;
  }
  std::shared_ptr<PXDMainTabBarButton> button(std::size_t i) { return tabs->mainTabBar()->tabbarBtnArray().at(i); }
  std::shared_ptr<ui::NavigationController> stack(std::size_t i) {
    return std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(i));
  }

  std::shared_ptr<PXDTabBarController> tabs;
};

TEST_F(TabBarTest, ButtonsShareThePhonesWidthOrThePadsMasterColumn) {
  struct Case {
    const char* name;
    ns::Idiom idiom;
    double width, height, buttonWidth;
  } cases[] = {
      {"phone", ns::Idiom::Phone, 375, 667, 93.75},
      {"wide phone", ns::Idiom::Phone, 414, 736, 103.5},
      {"pad", ns::Idiom::Pad, 1024, 768, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(c.idiom, c.width, c.height);
    tabs = show();
    auto bar = tabs->mainTabBar();
    EXPECT_EQ(bar->frame(), ui::RectMake(0, 0, c.width, tabs->tabBar()->bounds().height()));
    EXPECT_EQ(bar->backgroundColor(), std::optional<ui::Color>(ui::Color::whiteColor()));
    ASSERT_EQ(bar->subviews().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(button(i)->frame(), ui::RectMake(static_cast<double>(i) * c.buttonWidth, 0, c.buttonWidth,
                                                 bar->bounds().height()));
      EXPECT_EQ(button(i)->tag(), static_cast<std::int64_t>(i));
    }
  }
}

TEST_F(TabBarTest, ATouchDownChoosesTheTabAndTheDocumentsTabChosenAgainGoesBackToItsRoot) {
  tabs = show();
  auto sortMenu = PXDpullDownNavView::sharedManger();

  stack(0)->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  stack(1)->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  ui::Automation::finishAnimations();

  sortMenu->creatViewIn_withDocRelation_isNormal(tabs->view(), nullptr, false);
  ui::Automation::finishAnimations();
  ASSERT_TRUE(sortMenu->isNotDismiss());
  ui::Automation::tap(button(1));
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(tabs->mainTabBar()->selectedButton(), button(1));
  EXPECT_TRUE(button(1)->isSelected());
  EXPECT_FALSE(button(0)->isSelected());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(sortMenu->isNotDismiss());
  EXPECT_FALSE(sortMenu->whiteView()->superview());
  EXPECT_TRUE(tabs->tabBar()->itemButtons().empty());

  // Another tab chosen again keeps its stack.
  ui::Automation::tap(button(1));
  ui::Automation::finishAnimations();
  EXPECT_EQ(stack(1)->viewControllers().size(), 2u);

  ui::Automation::tap(button(0));
  ui::Automation::finishAnimations();
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(stack(0)->viewControllers().size(), 2u);
  ui::Automation::tap(button(0));
  ui::Automation::finishAnimations();
  EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
  EXPECT_TRUE(button(0)->isSelected());
  EXPECT_FALSE(button(1)->isSelected());
}

TEST_F(TabBarTest, ChoosingFromCodeMovesBothSelectionsOnlyWithinTheTabs) {
  tabs = show();
  struct Case {
    std::int64_t index, expected;
  } cases[] = {{2, 2}, {4, 2}, {-1, 2}, {3, 3}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    tabs->tabBarSelectIndex(c.index);
    EXPECT_EQ(tabs->selectedIndex(), c.expected);
    EXPECT_EQ(tabs->mainTabBar()->selectedButton(), button(static_cast<std::size_t>(c.expected)));
  }
  // The platform's own index does not move the bar.
  tabs->setSelectedIndex(1);
  EXPECT_EQ(tabs->mainTabBar()->selectedButton(), button(0));
  // Nor does the bar's choice of a missing button.
  tabs->mainTabBar()->clickBtnAtIndex(9);
  EXPECT_EQ(tabs->mainTabBar()->selectedButton(), button(0));
}

TEST_F(TabBarTest, APressedButtonShowsNoHighlightAndItsPicturesSitAboveItsTitle) {
  tabs = show();
  auto b = button(2);
  b->setHighlighted(true);
  EXPECT_FALSE(b->isHighlighted());
  const ui::Rect content = ui::RectMake(0, 0, 90, 50);
  EXPECT_EQ(b->imageRectForContentRect(content), ui::RectMake(0, 0, 90, 30));
  EXPECT_EQ(b->titleRectForContentRect(content), ui::RectMake(0, 30, 90, 20));
  EXPECT_EQ(b->imageView()->contentMode(), ui::ContentMode::Bottom);
  EXPECT_EQ(b->titleLabel()->font()->pointSize(), 12);
}

TEST_F(TabBarTest, TheDotAndTheCountSitOnThePlatformBarAboveTheCustomBar) {
  struct Case {
    const char* name;
    ns::Idiom idiom;
    double width, height;
    double dotX, numberX, numberHeight;
  } cases[] = {
      // ceil(375 x 0.64), ceil(375 x 0.8875); radius 10.
      {"phone", ns::Idiom::Phone, 375, 667, 240, 333, 20},
      // ceil(1024 x 0.64), ceil(1024 x 0.8875); radius 8.
      {"pad", ns::Idiom::Pad, 1024, 768, 656, 909, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(c.idiom, c.width, c.height);
    tabs = show();
    tabs->showBadgeOnItemIndex(2);
    tabs->showBadgeOnItemIndex(2);
    auto dot = markWithTag(890);
    ASSERT_TRUE(dot);
    // ceil(49 x 0.07)
    EXPECT_EQ(dot->frame(), ui::RectMake(c.dotX, 4, 12, 12));
    EXPECT_EQ(dot->layer().cornerRadius, 6);
    EXPECT_EQ(dot->backgroundColor(), std::optional<ui::Color>(ui::Color::redColor()));

    tabs->showNumberOnItemIndex_andNum(3, 7);
    tabs->showNumberOnItemIndex_andNum(3, 120);
    auto number = std::dynamic_pointer_cast<ui::Label>(markWithTag(703));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), "99+");
    EXPECT_EQ(number->frame().origin, (ui::Point{c.numberX, 2}));
    EXPECT_EQ(number->frame().height(), c.numberHeight);

    const auto subviews = tabs->tabBar()->subviews();
    auto at = [&](const std::shared_ptr<ui::View>& v) { return std::find(subviews.begin(), subviews.end(), v); };
    EXPECT_GT(at(dot), at(tabs->mainTabBar()));
    EXPECT_GT(at(number), at(tabs->mainTabBar()));

    tabs->hideBadgeOnItemIndex(2);
    EXPECT_FALSE(markWithTag(890));
    tabs->showNumberOnItemIndex_andNum(3, 0);
    EXPECT_FALSE(markWithTag(703));
  }
}

TEST_F(TabBarTest, BelowATallStatusBarTheAreaUnderTheBarIsWhite) {
  struct Case {
    const char* name;
    double height;
    bool filled;
  } cases[] = {{"status bar of 20", 667, false}, {"status bar of 44", 812, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(ns::Idiom::Phone, 375, c.height);
    tabs = show();
    const ui::Rect bar = tabs->tabBar()->bounds();
    auto first = tabs->tabBar()->subviews().front();
    const bool filler = first->frame() == ui::RectMake(0, 0, 375, bar.height() + 34) &&
                        first->backgroundColor() == std::optional<ui::Color>(ui::Color::whiteColor());
    EXPECT_EQ(filler, c.filled);
  }
}

// The branding colour comes from the OEM configuration, which the store
// reads once: one process per colour.
struct Branding {
  const char* name;
  std::optional<std::string> colour;
  ui::Color selected;
};

void PrintTo(const Branding& b, std::ostream* out) { *out << b.name; }

class BrandingTest : public TabsFixture, public testing::WithParamInterface<Branding> {
 protected:
  std::optional<std::string> mainColour() const override { return GetParam().colour; }
};

TEST_P(BrandingTest, SelectedTitlesAndPicturesTakeTheBrandingColourNormalTitlesStayGrey) {
  auto tabs = show();
  const ui::Color grey = ui::Color::colorWithRed_green_blue_alpha(117 / 255.0, 117 / 255.0, 117 / 255.0, 1);
  for (const auto& b : tabs->mainTabBar()->tabbarBtnArray()) {
    EXPECT_EQ(b->titleColorForState(ui::ControlState::Normal), std::optional<ui::Color>(grey));
    EXPECT_EQ(b->titleColorForState(ui::ControlState::Selected), std::optional<ui::Color>(GetParam().selected));
    EXPECT_EQ(b->imageView()->tintColor(), GetParam().selected);
    EXPECT_EQ(b->imageForState(ui::ControlState::Normal)->renderingMode(), ui::ImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(b->imageForState(ui::ControlState::Selected)->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
  }
  EXPECT_EQ(tabs->mainTabBar()->tabbarBtnArray()[0]->currentTitleColor(), GetParam().selected);
  EXPECT_EQ(tabs->mainTabBar()->tabbarBtnArray()[1]->currentTitleColor(), grey);
}

const ui::Color kDefaultRed = ui::Color::colorWithRed_green_blue_alpha(221 / 255.0, 51 / 255.0, 51 / 255.0, 1);

INSTANTIATE_TEST_SUITE_P(
    Colours, BrandingTest,
    testing::Values(Branding{"Readable", "0-122-255-1", ui::Color::colorWithRed_green_blue_alpha(0, 122 / 255.0, 1, 1)},
                    Branding{"HashForm", "#007AFF", kDefaultRed}, Branding{"Missing", std::nullopt, kDefaultRed}),
    [](const testing::TestParamInfo<Branding>& info) { return std::string(info.param.name); });

}  // namespace
