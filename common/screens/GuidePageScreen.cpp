/*
 * Builds a paged guide in code when the view loads and decides from the user defaults whether it
 * is due. Scrolling drives the page indicator through the delegate call, and the button on the
 * last picture runs the stored block, then writes the build version that the due check compares.
 * The value written and the value compared come from the same helper, so they match until the
 * package itself changes.
 */
#include "common/screens/GuidePageScreen.h"

#include <cmath>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"

namespace {

ns::Value packageBuildVersion() {
  return ns::Bundle::mainBundle()->objectForInfoDictionaryKey(GuidePageScreen::kBundleVersionKey);
}

// The strings are lookup keys, not final text, so the trailing blank in a pad key matters: without
// it the lookup would ask for the phone's key.
struct GuidePage {
  const char* phoneTitle;
  const char* padTitle;  // the pad's own keys end in one blank
  const char* subtitle;
};

constexpr GuidePage kPages[GuidePageScreen::kPageCount] = {
    {"随时随地访问", "随时随地访问 ", "工作或出差都能获取所需文档"},
    {"随时随地使用", "随时随地使用 ", "轻松快捷查找您想要的资料"},
    {"随时随地分享", "随时随地分享 ", "在文档协作中提升办公效率"},
};

}  // namespace

std::string GuidePageScreen::lookedUp(std::string_view key) const {
  return DataStoreCore::forGeneration(generation_).getLocalizableStringForKey_withTable(key);
}

// Widths are compared exactly, so a 375-point phone and a 768-point pad both get 20.
double GuidePageScreen::textSizeForWidth(double width) {
  if (width == 320) return 17;
  if (width == 414) return 22;
  return 20;
}

// Any difference counts, not just a newer version. With nothing stored yet the comparison fails as
// well, so a first start shows the guide.
bool GuidePageScreen::shouldShowForThisBuild() {
  const ns::Value seen = ns::UserDefaults::standardUserDefaults()->objectForKey(kBundleVersionKey);
  return !(seen == packageBuildVersion());
}

void GuidePageScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect bounds = view()->bounds();
  const double W = bounds.width();
  const double H = bounds.height();
  const bool pad = ui::isPad();

  ydyScrollView_ = ui::ScrollView::create(bounds);
  // A content height of 0 leaves nothing to scroll vertically; the width makes room for the pages
  // side by side, 1125 points on a 375-point screen.
  ydyScrollView_->setContentSize({kPageCount * W, 0});
  ydyScrollView_->setBounces(false);
  ydyScrollView_->setPagingEnabled(true);
  ydyScrollView_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(ydyScrollView_);

  const double textSize = textSizeForWidth(W);
  // Counts from 1 because the picture names do; the table index and the horizontal offset take one
  // off.
  for (int i = 1; i <= kPageCount; ++i) {
    const GuidePage& page = kPages[i - 1];
    auto image = ui::ImageView::create(ui::RectMake((i - 1) * W, 0, W, H));
    image->setImage(scaledBundleImage((pad ? "iPad引导页" : "引导页") + std::to_string(i) + ".png"));
    ydyScrollView_->addSubview(image);

    // The pad's first page uses 22 for both its title and its subtitle; its other pages follow the
    // width.
    const double size = pad && i == 1 ? 22 : textSize;
    auto makeLabel = [&](ui::Rect frame, const char* key) {
      auto label = ui::Label::create(frame);
      label->setFont(ui::Font::fontWithName_size(kTextFont, size));
      label->setText(lookedUp(key));
      image->addSubview(label);
    };
    if (pad) {
      makeLabel(ui::RectMake(0.5 * W - 200, 0.71 * H, W, 0.07 * H), page.padTitle);
      makeLabel(ui::RectMake(0.5 * W - 100, 0.78 * H, W, 0.07 * H), page.subtitle);
    } else {
      makeLabel(ui::RectMake(40, 0.73 * H - 20, W, 0.07 * H), page.phoneTitle);
      makeLabel(ui::RectMake(90, 0.8 * H - 20, W, 0.07 * H), page.subtitle);
    }
    if (i == kPageCount) setLastImage(image);
  }

  // Handed over as a weak pointer, so the scroll view does not keep the screen that owns it alive.
  ydyScrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(sharedAs<GuidePageScreen>()));
  ydyPageControl_ = ui::PageControl::create(ui::RectMake(20, H - 40, W - 40, 40));
  ydyPageControl_->setNumberOfPages(kPageCount);
  ydyPageControl_->setCurrentPageIndicatorTintColor(ui::Color::redColor());
  ydyPageControl_->setPageIndicatorTintColor(ui::Color::lightGrayColor());
  ydyPageControl_->setUserInteractionEnabled(true);
  view()->addSubview(ydyPageControl_);
}

// Truncation moves the indicator once the next page is fully reached: with W = 375, offset 374
// gives page 0 and 375 gives page 1. The guard covers a scroll reported before the page control
// exists, and a zero width that would divide by zero.
void GuidePageScreen::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double W = view()->bounds().width();
  if (!ydyPageControl_ || W <= 0) return;
  ydyPageControl_->setCurrentPage(static_cast<long>(std::trunc(scrollView.contentOffset().x / W)));
}

// An image view ignores touches by default, and its subviews with it, so interaction is switched
// on for the button to react.
void GuidePageScreen::setLastImage(const std::shared_ptr<ui::ImageView>& imageView) {
  const double W = view()->bounds().width();
  const double H = view()->bounds().height();
  imageView->setUserInteractionEnabled(true);
  endButton_ = ui::Button::create();
  endButton_->setFrame(ui::RectMake(0.3 * W, 0.87 * H, 0.4 * W, 0.06 * H));
  endButton_->setBackgroundColor(ui::Color::whiteColor());
  endButton_->layer().cornerRadius = 5;
  endButton_->layer().borderColor = ui::Color::redColor();
  endButton_->layer().borderWidth = 1;
  endButton_->setTitle_forState(lookedUp("立即体验"), ui::ControlState::Normal);
  endButton_->setTitleColor_forState(ui::Color::redColor(), ui::ControlState::Normal);
  // Touch-down ends the guide as soon as the finger lands, without waiting for it to lift.
  endButton_->addTarget_action_forControlEvents(sharedAs<GuidePageScreen>(),
                                                &GuidePageScreen::appDelegatePresentView,
                                                ui::ControlEvents::TouchDown, "appDelegatePresentView");
  imageView->addSubview(endButton_);
}

void GuidePageScreen::appDelegatePresentView(const std::shared_ptr<ui::Button>&) {
  // The block is moved into a local, so it stays alive while it runs even if it sets a new one.
  // The version is stored after it returns, so a due check made inside the block still sees the
  // old value.
  if (auto block = std::move(didFinish_)) block();
  auto defaults = ns::UserDefaults::standardUserDefaults();
  defaults->setObject_forKey(packageBuildVersion(), kBundleVersionKey);
  defaults->synchronize();
}
