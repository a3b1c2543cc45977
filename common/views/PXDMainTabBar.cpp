/*
 * Runs a tab bar built from its own buttons, with the picture above the title. Touches, index
 * calls and the first added tab all end in ClickTabBarButton, the one place that tells the
 * delegate and moves the selection. Tags carry the tab index; they are set on adding and again on
 * layout. Layout walks the subviews, not the button array, so the bar should hold just its
 * buttons, in the order added.
 */
#include "common/views/PXDMainTabBar.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"

namespace {
// Shared by the picture and title rectangles so that they meet exactly: content 50 high gives 30
// for the picture and 20 for the title.
constexpr double kImageShare = 0.6;
constexpr double kPadBarWidth = 320;
}  // namespace

PXDMainTabBarButton::PXDMainTabBarButton() { setUp(); }

PXDMainTabBarButton::PXDMainTabBarButton(ui::Rect frame) : ui::Button(frame) { setUp(); }

void PXDMainTabBarButton::setUp() {
  imageView()->setContentMode(ui::ContentMode::Bottom);
  titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  setTitleColor_forState(ui::Color::colorWithRed_green_blue_alpha(117 / 255.0, 117 / 255.0, 117 / 255.0, 1),
                         ui::ControlState::Normal);
  setTitleColor_forState(PXDMainColor(), ui::ControlState::Selected);
}

void PXDMainTabBarButton::setTabBarItem(const std::shared_ptr<ui::TabBarItem>& item) {
  tabBarItem_ = item;
  // A null item is stored, but the title and pictures stay as they were.
  if (!item) return;
  setTitle_forState(item->title(), ui::ControlState::Normal);
  // The converted picture is written back, so the caller's item changes too. A missing picture
  // skips the conversion and is passed on as null.
  if (item->image()) item->setImage(item->image()->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysOriginal));
  setImage_forState(item->image(), ui::ControlState::Normal);
  if (item->selectedImage())
    item->setSelectedImage(item->selectedImage()->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate));
  setImage_forState(item->selectedImage(), ui::ControlState::Selected);
  // Colours only the selected picture, as the normal one is set to ignore the tint.
  imageView()->setTintColor(PXDMainColor());
}

ui::Rect PXDMainTabBarButton::imageRectForContentRect(ui::Rect contentRect) const {
  return ui::RectMake(0, 0, contentRect.width(), contentRect.height() * kImageShare);
}

ui::Rect PXDMainTabBarButton::titleRectForContentRect(ui::Rect contentRect) const {
  const double top = contentRect.height() * kImageShare;
  return ui::RectMake(0, top, contentRect.width(), contentRect.height() - top);
}

void PXDMainTabBarButton::setHighlighted(bool highlighted) { (void)highlighted; }

PXDMainTabBar::PXDMainTabBar() { setBackgroundColor(ui::Color::whiteColor()); }

void PXDMainTabBar::addTabBarButtonWithTabBarItem(const std::shared_ptr<ui::TabBarItem>& item) {
  auto button = PXDMainTabBarButton::init();
  button->setTabBarItem(item);
  button->addTarget_action_forControlEvents(sharedAs<PXDMainTabBar>(), &PXDMainTabBar::ClickTabBarButton,
                                            ui::ControlEvents::TouchDown, "ClickTabBarButton:");
  // The tag is the index from the start, so a choice made before the first
  // layout reports the right tab.
  button->setTag(static_cast<std::int64_t>(tabbarBtnArray_.size()));
  addSubview(button);
  tabbarBtnArray_.push_back(button);
  // Runs after the push, so the tag and array already agree. A delegate set before this hears from
  // 0 to 0; one set later misses it.
  if (tabbarBtnArray_.size() == 1) ClickTabBarButton(button);
}

void PXDMainTabBar::ClickTabBarButton(const std::shared_ptr<PXDMainTabBarButton>& button) {
  if (!button) return;
  // Holds the bar through the delegate call, since its members are still used afterwards.
  auto keep = sharedAs<PXDMainTabBar>();
  auto previous = selectedButton_.lock();
  if (auto d = delegate_.lock()) d->tabBar_didSelectedButtonFrom_to(*this, previous ? previous->tag() : 0, button->tag());
  // Deselecting comes before selecting, so tapping the current tab leaves it selected.
  if (previous) previous->setSelected(false);
  button->setSelected(true);
  selectedButton_ = button;
}

void PXDMainTabBar::clickBtnAtIndex(std::int64_t index) {
  // The unsigned cast turns -1 into a huge value, so one comparison covers both ends.
  if (static_cast<std::uint64_t>(index) >= tabbarBtnArray_.size()) return;
  ClickTabBarButton(tabbarBtnArray_[static_cast<std::size_t>(index)]);
}

void PXDMainTabBar::layoutSubviews() {
  ui::View::layoutSubviews();
  const auto views = subviews();
  if (views.empty()) return;
  const bool phone = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
  const double available = !phone ? kPadBarWidth : ui::Screen::mainScreen().bounds().width();
  // Four buttons get 93.75 each on a phone 375 wide, and 80 each otherwise.
  const float width = static_cast<float>(available / static_cast<double>(views.size()));
  const double height = bounds().height();
  for (std::size_t i = 0; i < views.size(); ++i) {
    views[i]->setFrame(ui::RectMake(static_cast<double>(i) * width, 0, width, height));
    views[i]->setTag(static_cast<std::int64_t>(i));
  }
}
