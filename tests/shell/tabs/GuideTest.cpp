// The feature guide over the main interface: its six steps' places, its
// progression on taps with and without a library group, where it resumes,
// and what waits for its end.
#include <gtest/gtest.h>

#include <cmath>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/helpers/UILabel+Size.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

// The running application as the guide's end sees it.
class GuideServices : public AppServices {
 public:
  std::shared_ptr<ui::Window> keyWindow() const override { return nullptr; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return nullptr; }
  void newVersionFeatureGuideDidEnd() override { ++ends; }
  int ends = 0;
};

// The pasteboard-link offer as the guide's end sees it.
class LinkOffer : public PXDAutoCatchLinkAlertControl {
 public:
  void dismissAlert(bool) override {}
  void dismissWindow() override {}
  std::shared_ptr<ui::Window> aWindow() const override { return window; }
  void showAlertWithLink(const std::optional<std::string>& text) override { offered.push_back(text.value_or("")); }
  std::shared_ptr<ui::Window> window;
  std::vector<std::string> offered;
};

class GuideTest : public testing::Test {
 protected:
  void SetUp() override {
    AppServices::registerServices(services_);
    PXDAutoCatchLinkAlertControl::setShared(offer_);
  }

  void setDevice(ns::Idiom idiom, double width, double height) {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = idiom;
    settings.screenWidth = width;
    settings.screenHeight = height;
    ns::DeviceSettings::set(settings);
  }

  // A window with a root screen, whose view hosts the guide.
  std::shared_ptr<ui::View> host() {
    if (!window_) {
      window_ = ui::Window::create();
      root_ = std::make_shared<ui::ViewController>();
      window_->setRootViewController(root_);
      window_->makeKeyAndVisible();
      ui::Automation::settle();
    }
    return root_->view();
  }

  static std::string stored() {
    return ns::UserDefaults::standardUserDefaults()->objectForKey("GuideFunction").stringValue();
  }
  static std::int64_t next() {
    return ns::UserDefaults::standardUserDefaults()->objectForKey("GuideFunction").integerValue() + 1;
  }
  static bool guiding() { return PXDData::sharedInstance()->isGuidingFunction(); }

  void tapOverlay() { ui::Automation::tap(toolkit->guideView()); }

  // The mask keeps the screen and cuts a counter-clockwise circle of radius
  // 20 at the point, which the non-zero rule leaves clear.
  static bool holeAt(const ui::BezierPath& mask, ui::Point centre) {
    if (mask.usesEvenOddFillRule) return false;
    bool screen = false, hole = false;
    for (const auto& e : mask.elements()) {
      if (e.kind == ui::BezierPath::Element::Move && e.v[0] == 0 && e.v[1] == 0) screen = true;
      if (e.kind == ui::BezierPath::Element::Arc && e.v[0] == centre.x && e.v[1] == centre.y && e.v[2] == 20 &&
          e.v[3] == 0 && std::abs(e.v[4] - 2 * M_PI) < 1e-9 && e.v[5] == 0)
        hole = true;
    }
    return screen && hole;
  }

  std::shared_ptr<PXDMyDefineView> toolkit = std::make_shared<PXDMyDefineView>();
  std::shared_ptr<GuideServices> services_ = std::make_shared<GuideServices>();
  std::shared_ptr<LinkOffer> offer_ = std::make_shared<LinkOffer>();
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
};

TEST_F(GuideTest, FromTheLibraryRootWithAGroupFiveStepsFollowTapsThenTheGuideEnds) {
  setDevice(ns::Idiom::Phone, 375, 667);
  // Status bar 20, navigation bar 44, tab bar 49; W 375, H 667.
  const double t = getWidthWithText_height_font("文档", 22, 18);
  struct Step {
    std::int64_t step;
    bool bubble;
    ui::Point highlight;  // the bubble's corner, or the hole's centre
    ui::Point picture;
  } steps[] = {
      {1, true, {120.625, 617}, {140.625, 503}},
      {2, true, {187.5 + (t + 17) / 2 - 26, 22}, {187.5 + (t + 17) / 2 - 50, 64}},
      {3, false, {347, 42}, {197, 54}},
      {4, true, {308.125, 617}, {140.125, 523}},
      // The group index 2: 20 + 88 + 37 x 3 + 14.
      {5, true, {335, 233}, {167, 139}},
  };
  ASSERT_EQ(next(), 1);
  toolkit->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(next(), 2, host());
  auto overlay = toolkit->guideView();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->superview(), host());
  EXPECT_EQ(overlay->frame(), ui::RectMake(0, 0, 375, 667));
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.step > 1) tapOverlay();
    EXPECT_EQ(stored(), std::to_string(s.step));
    EXPECT_TRUE(guiding());
    EXPECT_EQ(toolkit->guideView(), overlay);
    ASSERT_TRUE(toolkit->noticeImageView());
    EXPECT_EQ(toolkit->noticeImageView()->frame(), ui::RectMake(s.picture.x, s.picture.y, 168, 114));
    EXPECT_EQ(toolkit->noticeImageView()->superview(), overlay);
    if (s.bubble) {
      ASSERT_TRUE(toolkit->functionImageView());
      EXPECT_EQ(toolkit->functionImageView()->frame(), ui::RectMake(s.highlight.x, s.highlight.y, 40, 40));
      EXPECT_EQ(toolkit->functionImageView()->superview(), overlay);
      EXPECT_FALSE(overlay->layer().maskPath);
    } else {
      ASSERT_TRUE(overlay->layer().maskPath);
      EXPECT_EQ(toolkit->functionLayer(), overlay->layer().maskPath);
      EXPECT_TRUE(holeAt(*overlay->layer().maskPath, s.highlight));
    }
    // One highlight and one picture at a time.
    EXPECT_EQ(overlay->subviews().size(), s.bubble ? 2u : 1u);
  }
  EXPECT_EQ(services_->ends, 0);
  tapOverlay();
  EXPECT_FALSE(overlay->superview());
  EXPECT_FALSE(guiding());
  EXPECT_EQ(stored(), "5");
  EXPECT_EQ(services_->ends, 1);

  // Resumed in a folder: step 6, a hole at the more button; one tap ends it.
  auto inFolder = std::make_shared<PXDMyDefineView>();
  toolkit = inFolder;
  inFolder->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(next(), -1, host());
  EXPECT_EQ(stored(), "6");
  EXPECT_EQ(inFolder->noticeImageView()->frame(), ui::RectMake(177, 64, 168, 114));
  ASSERT_TRUE(inFolder->guideView()->layer().maskPath);
  EXPECT_TRUE(holeAt(*inFolder->guideView()->layer().maskPath, {312.5, 42}));
  tapOverlay();
  EXPECT_FALSE(guiding());
  EXPECT_EQ(services_->ends, 2);
  EXPECT_FALSE(inFolder->guideView());
}

TEST_F(GuideTest, WithoutAGroupTheGuideStopsAfterStepFourAndResumesWithTheNext) {
  setDevice(ns::Idiom::Phone, 375, 667);
  toolkit->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(1, -1, host());
  for (int i = 0; i < 3; ++i) tapOverlay();
  EXPECT_EQ(stored(), "4");
  EXPECT_TRUE(guiding());
  tapOverlay();
  EXPECT_FALSE(guiding());
  EXPECT_EQ(stored(), "4");
  EXPECT_EQ(services_->ends, 1);
  // A step number outside the guide builds nothing and stores nothing.
  auto other = std::make_shared<PXDMyDefineView>();
  other->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(7, -1, host());
  EXPECT_EQ(stored(), "4");
  ASSERT_TRUE(other->guideView());
  EXPECT_TRUE(other->guideView()->subviews().empty());
}

TEST_F(GuideTest, TheTabBarBubblesFollowTheHomeIndicatorAndThePadsMasterPane) {
  struct Case {
    const char* name;
    ns::Idiom idiom;
    double width, height;
    ui::Point firstBubble;
  } cases[] = {
      {"phone", ns::Idiom::Phone, 375, 667, {120.625, 617}},
      // Status bar 44: the tab bar is 83 high.
      {"phone with a home indicator", ns::Idiom::Phone, 375, 812, {120.625, 728}},
      // The master pane is 321 wide; the dimming covers the screen.
      {"pad", ns::Idiom::Pad, 1024, 768, {100.375, 718}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(c.idiom, c.width, c.height);
    toolkit = std::make_shared<PXDMyDefineView>();
    toolkit->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(1, -1, host());
    EXPECT_EQ(toolkit->functionImageView()->frame().origin, c.firstBubble);
    EXPECT_EQ(toolkit->guideView()->frame().size, (ui::Size{c.width, c.height}));
    toolkit->guideView()->removeFromSuperview();
  }
}

TEST_F(GuideTest, TheEndShowsTheHiddenLinkOfferOnAPhoneAndOffersThePasteboardOtherwise) {
  struct Case {
    const char* name;
    ns::Idiom idiom;
    bool hiddenWindow;
    bool windowShown;
    std::vector<std::string> offered;
  } cases[] = {
      {"phone, hidden offer", ns::Idiom::Phone, true, true, {}},
      {"phone, no hidden offer", ns::Idiom::Phone, false, false, {"https://127.0.0.1/#/link/ABC"}},
      {"pad, hidden offer", ns::Idiom::Pad, true, false, {"https://127.0.0.1/#/link/ABC"}},
  };
  ui::Pasteboard::generalPasteboard().setString("https://127.0.0.1/#/link/ABC");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDevice(c.idiom, c.idiom == ns::Idiom::Pad ? 1024 : 375, c.idiom == ns::Idiom::Pad ? 768 : 667);
    offer_->offered.clear();
    offer_->window = c.hiddenWindow ? ui::Window::create() : nullptr;
    toolkit = std::make_shared<PXDMyDefineView>();
    toolkit->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(5, 0, host());
    EXPECT_TRUE(offer_->offered.empty());
    tapOverlay();
    EXPECT_FALSE(guiding());
    if (offer_->window) {
      EXPECT_EQ(!offer_->window->isHidden(), c.windowShown);
    }
    EXPECT_EQ(offer_->offered, c.offered);
  }
}

}  // namespace
