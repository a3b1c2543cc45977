/*
 * Builds the pull-down menu and reports what was tapped in it. A dimming button fills the screen
 * and holds the whole menu, so removing that one view closes everything. Taps beside the rows
 * reach Click, taps on a row reach menuItemsClick; both start a short closing animation and tell
 * the delegate without waiting for it to end. Where the menu is attached depends on the
 * generation.
 */
#include <algorithm>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"

namespace {

constexpr double kRowHeight = 44;
constexpr double kTitleFontSize = 15;
constexpr std::int64_t kRowTagBase = 150;
// Lies outside the row indexes 0 to 3, so the delegate can tell a tap beside the menu from a
// chosen row.
constexpr std::int64_t kTappedOutside = 10;
constexpr double kCloseDuration = 0.1;

double standardNavigationBarHeight() {
  // A throwaway navigation controller is made just to read its bar's height.
  return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

}  // namespace

// The widest title decides: at 60 points the menu is 114 wide, and an empty list gives 54.
double MyDefineViewCore::pullDownMenuWidth(const std::vector<std::string>& titles) {
  double widest = 0;
  auto font = ui::Font::systemFontOfSize(kTitleFontSize);
  for (const auto& title : titles) widest = std::max(widest, ui::sizeWithFont(title, font).width);
  return widest + 44 + 10;
}

void MyDefineViewCore::creatPullDownMenuImage_title_frame_withSuperView_delegate(
    const std::vector<std::string>& images, const std::vector<std::string>& titles, ui::Rect frame,
    const std::shared_ptr<ui::View>& superView, std::weak_ptr<PXDMyDefinePullDownMenuDelegate> delegate) {
  (void)superView;
  const double menuWidth = pullDownMenuWidth(titles);
  const double frameWidth = frame.width();
  const double screenHeight = ui::Screen::mainScreen().bounds().height();

  auto dimming = ui::Button::buttonWithType(ui::ButtonType::Custom);
  dimming->setFrame(ui::RectMake(0, 0, frameWidth, screenHeight));
  dimming->setBackgroundColor(ui::Color::colorWithWhite_alpha(0, 0.2));
  dimming->addTarget_action_forControlEvents(sharedAs<MyDefineViewCore>(), &MyDefineViewCore::Click,
                                             ui::ControlEvents::TouchUpInside, "Click:");
  // Both click handlers close the view stored here and do nothing while it is null.
  pullDownMenuView_ = dimming;

  // The caller's lists may be shorter than the rows the store asks for: a
  // missing picture or title stays empty.
  const std::size_t rows = store().enable_dirozorododuFlag() ? 4 : 3;
  // The menu starts right below the navigation bar: a 20-point status bar and a 44-point bar put
  // it at 64.
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + standardNavigationBarHeight();
  // Right-aligned with a 10-point margin. The body starts 6 points down, below the pointer, so
  // four rows end at 6 + 176 = 182 within 225, and three rows at 138 within 181.
  auto container = ui::View::create(
      ui::RectMake(frameWidth - menuWidth - 10, top, menuWidth, rows == 4 ? 225 : 181));
  dimming->addSubview(container);

  auto pointer = ui::ImageView::create(ui::RectMake(menuWidth - 59, 0, 12, 6));
  if (auto picture = imageNamedForScreenScale("whitebackgroundlittle"))
    pointer->setImage(picture->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate));
  // Takes effect because the picture is a template; the pointer gets the same colour as the body
  // and looks joined to it.
  pointer->setTintColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  container->addSubview(pointer);

  auto body = ui::ImageView::create(ui::RectMake(0, 6, menuWidth, kRowHeight * static_cast<double>(rows)));
  body->layer().cornerRadius = 5;
  body->layer().masksToBounds = true;
  body->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  // Image views ignore touches by default, and the rows inside would then get no taps.
  body->setUserInteractionEnabled(true);
  container->addSubview(body);

  // One device pixel: a third of a point at scale 3.
  const double hairline = 1 / ui::Screen::mainScreen().scale();
  for (std::size_t i = 0; i < rows; ++i) {
    auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
    row->setFrame(ui::RectMake(0, kRowHeight * static_cast<double>(i), menuWidth, kRowHeight));
    if (i < images.size()) row->setImage_forState(imageNamedForScreenScale(images[i]), ui::ControlState::Normal);
    // With 10 the picture area is 24 points high, with 7 it is 30. The side insets leave 30 points
    // of width whatever the menu's width, as menuWidth - 10 - (menuWidth - 40) = 30.
    const double inset = i < 2 ? 10 : 7;
    row->setImageEdgeInsets({inset, 10, inset, menuWidth - 40});
    row->setTitle_forState(i < titles.size() ? titles[i] : std::string(), ui::ControlState::Normal);
    row->titleLabel()->setFont(ui::Font::systemFontOfSize(kTitleFontSize));
    row->setTitleColor_forState(ui::Color::colorWithRed_green_blue_alpha(91 / 255.0, 91 / 255.0, 91 / 255.0, 1),
                                ui::ControlState::Normal);
    row->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    row->setTitleEdgeInsets({7, 20, 7, 0});
    // menuItemsClick subtracts the base again to get the row index.
    row->setTag(kRowTagBase + static_cast<std::int64_t>(i));
    if (i > 0) {
      auto line = ui::View::create(ui::RectMake(0, 0, menuWidth, hairline));
      line->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.7, 1));
      row->addSubview(line);
    }
    row->addTarget_action_forControlEvents(sharedAs<MyDefineViewCore>(), &MyDefineViewCore::menuItemsClick,
                                           ui::ControlEvents::TouchUpInside, "menuItemsClick:");
    body->addSubview(row);
  }

  menuDelegate_ = std::move(delegate);
  if (generation() == StoreGeneration::New) {
    if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(dimming);
    // Other code closes the menu through the store's toolkit; a store
    // without one gets this one, so that the menu can always be closed.
    if (!store().myDefineView()) store().setMyDefineView(sharedAs<MyDefineViewCore>());
    // The store's toolkit may be a different object from this one. It then knows the same dimming
    // view, while taps still come to this object, the target of the buttons.
    store().myDefineView()->setPullDownMenuView(dimming);
  } else {
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    // Without services or a root screen the menu is built but not attached.
    if (root) root->view()->addSubview(dimming);
  }
}

void MyDefineViewCore::Click(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  auto dimming = pullDownMenuView_;
  if (!dimming) return;
  // The closures hold the dimming view themselves, so it lives until the fade is over even if the
  // member changes meanwhile.
  ui::View::animateWithDuration_animations_completion(
      kCloseDuration, [dimming] { dimming->setAlpha(0); }, [dimming](bool) { dimming->removeFromSuperview(); });
  if (auto d = menuDelegate_.lock()) d->didSelectedButtonMenuItemAtIndex_withBtn(kTappedOutside, nullptr);
}

void MyDefineViewCore::menuItemsClick(const std::shared_ptr<ui::Button>& button) {
  auto dimming = pullDownMenuView_;
  if (!dimming || !button) return;
  ui::View::animateWithDuration_animations_completion(
      kCloseDuration,
      [dimming] {
        // Shrinks the view to no height at the top edge, so a chosen row folds the menu up where a
        // tap outside fades it.
        ui::Rect f = dimming->frame();
        dimming->setFrame(ui::RectMake(f.origin.x, 0, f.width(), 0));
      },
      [dimming](bool) { dimming->removeFromSuperview(); });
  // A row tagged 152 is reported as index 2, together with its button.
  if (auto d = menuDelegate_.lock()) d->didSelectedButtonMenuItemAtIndex_withBtn(button->tag() - kRowTagBase, button);
}
