// The first-start guide's pages: the text size by screen width, the page
// indicator, and the end button, which hands over before the build version
// is stored.
#include "tests/PXDController/settingpages/SettingPagesFixture.h"

#include "PXDController/PXD_PersonalModule/GuidePage/PXDGuidePageViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace settingpages {
namespace {

using A = ui::Automation;

// The guide is shown as the window's content and not pushed like the settings screens. What it
// stores is the build version in the standard user defaults.
class GuidePages : public SettingPagesFixture {
 protected:
  // The end button writes this key to defaults that outlive the test. Left there, it would make a
  // later test start as if the guide had been seen.
  void TearDown() override {
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(PXDGuidePageViewController::kBundleVersionKey);
    SettingPagesFixture::TearDown();
  }
  std::shared_ptr<PXDGuidePageViewController> show() {
    auto guide = PXDGuidePageViewController::init();
    showWindow(guide);
    idle();
    return guide;
  }
  // The labels on the pages' pictures, page by page.
  static std::vector<std::shared_ptr<ui::Label>> labels(const PXDGuidePageViewController& guide) {
    // Looks exactly two levels down and keeps the order of the subviews, so the first entry
    // belongs to the first page and the last to the last page.
    std::vector<std::shared_ptr<ui::Label>> out;
    for (const auto& page : guide.ydyScrollView()->subviews())
      for (const auto& v : page->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(label);
    return out;
  }
};

TEST_F(GuidePages, TheTextsSizeFollowsTheScreensWidth) {
  // Screen width and expected point size.
  const std::vector<std::pair<double, double>> cases = {{320, 17}, {375, 20}, {414, 22}};
  for (const auto& [width, size] : cases) {
    SCOPED_TRACE(width);
    // The width is set before the guide is made, and each case makes a new guide, because the text
    // size follows from the width.
    viewtest::usePhone(width, 736);
    auto guide = show();
    const auto texts = labels(*guide);
    // Has to stop the test on a mismatch, as entries 0 and 5 are read below.
    ASSERT_EQ(texts.size(), 6u);
    for (const auto& label : texts) {
      EXPECT_EQ(label->font()->pointSize(), size);
      EXPECT_EQ(label->font()->fontName(), PXDGuidePageViewController::kTextFont);
      EXPECT_EQ(label->frame().width(), width);
    }
    EXPECT_EQ(texts[0]->text(), text("随时随地访问"));
    EXPECT_EQ(texts[5]->text(), text("在文档协作中提升办公效率"));
    // Three pages side by side: at a width of 320 the content is 960 wide.
    EXPECT_EQ(guide->ydyScrollView()->contentSize().width, 3 * width);
  }
}

TEST_F(GuidePages, EachPageShowsItsPicture) {
  for (const char* name : {"引导页1", "引导页2", "引导页3"}) picture(name);
  auto guide = show();
  const auto& pages = guide->ydyScrollView()->subviews();
  std::size_t pictures = 0;
  // Counts the pages that are image views and do hold an image; an image view left empty is not
  // counted.
  for (const auto& page : pages)
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(page); image && image->image()) ++pictures;
  EXPECT_EQ(pictures, 3u);
}

TEST_F(GuidePages, TheIndicatorStaysOnAPageUntilTheNextOneIsReached) {
  auto guide = show();
  const double W = guide->view()->bounds().width();
  EXPECT_EQ(guide->ydyPageControl()->numberOfPages(), 3);
  // The page is the offset divided by the width, rounded down: W - 1 is still page 0, W is page 1
  // and 2.5 W is page 2. Rounding to the nearest would already give 1 at W - 1.
  const std::vector<std::pair<double, long>> cases = {{W / 2, 0}, {W - 1, 0}, {W, 1}, {2.5 * W, 2}};
  for (const auto& [x, page] : cases) {
    guide->ydyScrollView()->setContentOffset({x, 0});
    // Called by hand, so the result does not depend on whether setting the offset reports a
    // scroll.
    guide->scrollViewDidScroll(*guide->ydyScrollView());
    EXPECT_EQ(guide->ydyPageControl()->currentPage(), page) << x;
  }
}

TEST_F(GuidePages, TheEndButtonHandsOverOnTouchDownBeforeTheVersionIsStored) {
  auto guide = show();
  // One entry for each hand-over, holding the stored version as it was at that moment. The size
  // counts the calls, and the value shows which came first.
  std::vector<ns::Value> storedAtHandOver;
  guide->setDidFinish([&] {
    storedAtHandOver.push_back(
        ns::UserDefaults::standardUserDefaults()->objectForKey(PXDGuidePageViewController::kBundleVersionKey));
  });
  auto button = guide->endButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), std::optional<std::string>(text("立即体验")));
  EXPECT_TRUE(guide->shouldShowForThisBuild());

  // A release alone does nothing: the button acts on touch-down.
  button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_TRUE(storedAtHandOver.empty());
  button->sendActionsForControlEvents(ui::ControlEvents::TouchDown);
  ASSERT_EQ(storedAtHandOver.size(), 1u);
  // Nil means the version was not yet stored when the handler ran; the next check finds it stored
  // afterwards.
  EXPECT_TRUE(storedAtHandOver[0].isNil());
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey(PXDGuidePageViewController::kBundleVersionKey),
            ns::Value(kBuildVersion));
  EXPECT_FALSE(PXDGuidePageViewController::shouldShowForThisBuild());
}

}  // namespace
}  // namespace settingpages
