// The frequently-used tab: its two pages, the switch bar, the title menu and
// the reloads it asks of the pages.
#include "PXDController/PXD_RecentModule/PXDUpdatesController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDFileTitleButton.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

// Used both when the line is built and each time it moves, so the two must agree. On a 321-point
// bar the line is 321 / 2 - 2 * 20 = 120.5 points wide.
constexpr double kUpdatesLineInset = 20;
const ui::Color kUpdatesTitleColor = ui::Color::colorWithWhite_alpha(51 / 255.0, 1);
const ui::Color kUpdatesSeparatorColor = ui::Color::colorWithWhite_alpha(0.95, 1);

// The arrow of the title, drawn in the main colour.
ui::ImagePtr updatesArrow(const std::string& name) {
  // Template rendering keeps just the shape of the picture, so the tint colour set on the image
  // view decides how the arrow looks. A picture that cannot be found gives null.
  auto image = imageForScreenScale(name);
  return image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

}  // namespace

// Either page may come back null from the router, so it is added as a child only when present, and
// later code checks before using it. pageType_ 0 has to match the page and the button viewDidLoad
// puts up first.
std::shared_ptr<PXDUpdatesController> PXDUpdatesController::init() {
  auto tab = std::make_shared<PXDUpdatesController>();
  auto& router = ModuleRouter::sharedInstance();
  tab->favoriteController_ = router.PXDFavorite_VC().objectAs<ui::ViewController>();
  if (tab->favoriteController_) tab->addChildViewController(tab->favoriteController_);
  tab->recentViewController_ = router.PXDRecentFiles_VC().objectAs<ui::ViewController>();
  if (tab->recentViewController_) tab->addChildViewController(tab->recentViewController_);
  tab->pageType_ = 0;
  return tab;
}

double PXDUpdatesController::tabWidth() { return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width(); }

// ---------------------------------------------------------------- views

void PXDUpdatesController::viewDidLoad() {
  // The navigation bar comes first because headerView takes its width and top edge from that bar's
  // frame. The page is added last, and the selected recent button agrees with the initial
  // pageType_ of 0.
  PXDTableViewController::viewDidLoad();
  view()->setFrame(ui::RectMake(0, 0, tabWidth(), ui::Screen::mainScreen().bounds().height()));
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->addSubview(navigationBar());
  view()->addSubview(headerView());
  recentButton()->setSelected(true);
  if (recentViewController_) view()->addSubview(recentViewController_->view());
}

void PXDUpdatesController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  // Coming on screen reloads the recent page alone; while the favourites page shows, nothing is
  // asked of it here.
  if (pageType_ == 0) ModuleRouter::sharedInstance().PXDRecentFiles_ReloadWhenViewAppearWithVC(recentViewController_);
}

std::shared_ptr<PXDNavigationBar> PXDUpdatesController::navigationBar() {
  if (navigationBar_) return navigationBar_;
  navigationBar_ = PXDNavigationBar::initWithWidth(tabWidth());
  // The tab owns the bar and the bar is handed this block, so a strong pointer in it could keep
  // the tab alive through its own member.
  std::weak_ptr<PXDUpdatesController> weak = sharedAs<PXDUpdatesController>();
  navigationBar_->setTitleBtnWithText_AndActionBlock(pxdscreen::localized("常用"),
                                                     [weak](const std::shared_ptr<ui::ImageView>& arrow) {
                                                       if (auto tab = weak.lock()) tab->toggleMenu(arrow);
                                                     });
  if (auto title = navigationBar_->titleBtnView(); title && title->btnImg())
    title->btnImg()->setTintColor(PXDMainColor());
  return navigationBar_;
}

std::shared_ptr<ui::Button> PXDUpdatesController::pageButton(
    const char* titleKey, void (PXDUpdatesController::*action)(const std::shared_ptr<ui::Button>&),
    const char* selector, double x) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Each button takes half the bar: at 321 points the recent one spans 0 to 160.5 and the
  // favourites one starts at 160.5. Asking navigationBar() for the width builds the bar if it is
  // not there yet.
  button->setFrame(ui::RectMake(x, 0, navigationBar()->frame().width() / 2, kSwitchBarHeight));
  button->setBackgroundColor(ui::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  button->setTitle_forState(pxdscreen::localized(titleKey), ui::ControlState::Normal);
  button->setTitleColor_forState(kUpdatesTitleColor, ui::ControlState::Normal);
  button->setTitleColor_forState(PXDMainColor(), ui::ControlState::Selected);
  // Keeps both switch buttons from being pressed at the same time, which would run two page
  // changes for one gesture.
  button->setExclusiveTouch(true);
  button->addTarget_action_forControlEvents(sharedAs<PXDUpdatesController>(), action, ui::ControlEvents::TouchUpInside,
                                            selector);
  return button;
}

std::shared_ptr<ui::Button> PXDUpdatesController::recentButton() {
  if (!recentButton_) recentButton_ = pageButton("最近", &PXDUpdatesController::clickRecentBtn, "clickRecentBtn:", 0);
  return recentButton_;
}

std::shared_ptr<ui::Button> PXDUpdatesController::favouriteButton() {
  // The space at the end is part of the text key, so this is a separate lookup from the navigation
  // title's "常用". The recent button is built first if needed, since its width is this button's x.
  if (!favouriteButton_)
    favouriteButton_ = pageButton("常用 ", &PXDUpdatesController::clickFavouriteBtn,
                                  "clickFavouriteBtn:", recentButton()->frame().width());
  return favouriteButton_;
}

std::shared_ptr<ui::ImageView> PXDUpdatesController::lineView() {
  if (lineView_) return lineView_;
  const double navW = navigationBar()->frame().width();
  lineView_ =
      ui::ImageView::create(ui::RectMake(kUpdatesLineInset, kSwitchBarHeight - 1, navW / 2 - 2 * kUpdatesLineInset, 1));
  lineView_->setBackgroundColor(PXDMainColor());
  return lineView_;
}

std::shared_ptr<ui::View> PXDUpdatesController::headerView() {
  if (headerView_) return headerView_;
  auto bar = navigationBar();
  const ui::Rect navFrame = bar->frame();
  headerView_ = ui::View::create(ui::RectMake(0, navFrame.height(), navFrame.width(), kSwitchBarHeight));
  headerView_->setBackgroundColor(ui::Color::whiteColor());
  headerView_->addSubview(recentButton());
  headerView_->addSubview(favouriteButton());
  // The stack's own bar, hidden and not laid out yet, may have no width.
  auto stack = navigationController();
  const double stackBarWidth = stack ? stack->navigationBar()->frame().width() : 0;
  const double separatorWidth = stackBarWidth > 0 ? stackBarWidth : navFrame.width();
  auto separator = ui::ImageView::create(ui::RectMake(0, kSwitchBarHeight - 1, separatorWidth, 1));
  separator->setBackgroundColor(kUpdatesSeparatorColor);
  headerView_->addSubview(separator);
  // Added after the separator, which sits at the same height, so the coloured line is drawn over
  // the grey one.
  headerView_->addSubview(lineView());
  return headerView_;
}

// ---------------------------------------------------------------- page switch

void PXDUpdatesController::showPage(const std::shared_ptr<ui::ViewController>& shown,
                                    const std::shared_ptr<ui::ViewController>& hidden) {
  // viewIfLoaded avoids building the view of a page that was never shown just to take it away. The
  // controller stays a child, so its state survives the switch.
  if (hidden) {
    if (auto v = hidden->viewIfLoaded()) v->removeFromSuperview();
  }
  if (shown) view()->addSubview(shown->view());
}

void PXDUpdatesController::clickRecentBtn(const std::shared_ptr<ui::Button>&) {
  // A tap on the page already showing changes nothing. Otherwise buttons, line and page change
  // together, and pageType_ is set with them because it picks the page later reloads go to.
  if (pageType_ == 0) return;
  recentButton()->setSelected(true);
  favouriteButton()->setSelected(false);
  const double navW = navigationBar()->frame().width();
  lineView()->setFrame(ui::RectMake(kUpdatesLineInset, kSwitchBarHeight - 1, navW / 2 - 2 * kUpdatesLineInset, 1));
  showPage(recentViewController_, favoriteController_);
  pageType_ = 0;
}

void PXDUpdatesController::clickFavouriteBtn(const std::shared_ptr<ui::Button>&) {
  // Without a favourites screen the recent page stays.
  if (pageType_ == 1 || !favoriteController_) return;
  favouriteButton()->setSelected(true);
  recentButton()->setSelected(false);
  const double navW = navigationBar()->frame().width();
  // The same width as under the recent button, moved right by one button: on a 321-point bar x is
  // 160.5 + 20 = 180.5.
  lineView()->setFrame(ui::RectMake(recentButton()->frame().width() + kUpdatesLineInset, kSwitchBarHeight - 1,
                                    navW / 2 - 2 * kUpdatesLineInset, 1));
  showPage(favoriteController_, recentViewController_);
  pageType_ = 1;
}

// ---------------------------------------------------------------- menu and reloads

void PXDUpdatesController::toggleMenu(const std::shared_ptr<ui::ImageView>& arrow) {
  // The menu is one shared object, so whether it is open is asked of the menu itself and not kept
  // in the tab. The arrow may be null; the menu still opens or closes.
  auto menu = PXDpullDownNavView::sharedManger();
  if (menu->isNotDismiss()) {
    if (arrow) {
      // A new picture goes in at each toggle, and the tint is set again with it so that the
      // template picture shows in the main colour.
      arrow->setImage(updatesArrow("下拉箭头"));
      arrow->setTintColor(PXDMainColor());
    }
    menu->removePullDownView();
    return;
  }
  if (arrow) {
    arrow->setImage(updatesArrow("上拉箭头"));
    arrow->setTintColor(PXDMainColor());
  }
  // The menu goes into the key window, not into this tab's view. With the delegate set, a
  // view-mode choice comes back through switchDocumentsViewMode and the menu can turn the arrow
  // through unSelectBtn.
  menu->creatViewForRecentIn_isNormal(ui::Application::sharedApplication().keyWindow(), true);
  menu->setDelegate(std::static_pointer_cast<PXDPullDownNavViewDelegate>(sharedAs<PXDUpdatesController>()));
}

void PXDUpdatesController::updateDownStatusInFavoriteView() {
  // Download marks are refreshed only while the favourites page shows; with the recent page up the
  // call does nothing.
  if (pageType_ == 1) ModuleRouter::sharedInstance().PXDFavorite_LocalRefreshFileWithVC(favoriteController_);
}

void PXDUpdatesController::switchDocumentsViewMode(std::int64_t mode) {
  changeCurrentViewFormMode_isRefresh(mode, true);
}

void PXDUpdatesController::changeCurrentViewFormMode_isRefresh(std::int64_t, bool isRefresh) {
  // The block holds the tab strongly, so it lives until the block has run. pageType_ is read
  // inside the block, so if the user switches pages before it runs, the page showing by then is
  // the one reloaded.
  auto self = sharedAs<PXDUpdatesController>();
  ns::DispatchQueue::main()->async([self, isRefresh] {
    if (!isRefresh) return;
    auto& router = ModuleRouter::sharedInstance();
    if (self->pageType_ != 0)
      router.PXDFavorite_LocalRefreshFileWithVC(self->favoriteController_);
    else
      router.PXDRecentFiles_ReloadWhenViewAppearWithVC(self->recentViewController_);
  });
}

void PXDUpdatesController::unSelectBtn() {
  // Reads the member and not navigationBar(), so a call before the view has loaded does not build
  // a bar just to turn its arrow.
  if (auto title = navigationBar_ ? navigationBar_->titleBtnView() : nullptr) title->changeArrowDown();
}
