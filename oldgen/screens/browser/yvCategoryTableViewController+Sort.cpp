// The old browser's sort order and view mode: the pull-down title button and
// its menu, the shared sort and view-switch flows carried out with the old
// store and header, and the search fields' hand-over to the search screen.
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/ScreenSortHost.h"
#include "common/browser/SortAndViewMode.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/browser/MySortChooseView.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"

// Carries out the shared sort and view-switch flows on this screen; after a sort change the rows
// are read again through fetchRows.
class yvCategorySortHost : public browser::ScreenSortHost<yvCategoryTableViewController, KMRefreshHeader> {
 public:
  using ScreenSortHost::ScreenSortHost;

  // The fetch pins the album folder itself.
  void readSortedRows() override { s_->fetchRows(false); }
};

std::shared_ptr<browser::SortAndViewHost> yvCategoryTableViewController::sortHost() {
  return std::make_shared<yvCategorySortHost>(sharedAs<yvCategoryTableViewController>());
}

void yvCategoryTableViewController::sortList() {
  browser::SortAndViewMode::sortList(sortHost());
}

// Takes the mode from the user defaults, so whoever switches it must store "viewMode" before
// calling this.
void yvCategoryTableViewController::switchDocumentsViewMode() {
  currentViewMode_ = ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode");
  changeCurrentViewFormMode_isRefresh(currentViewMode_, true);
}

// Any mode other than 0 reaches the shared flow as true.
void yvCategoryTableViewController::changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh) {
  browser::SortAndViewMode::changeCurrentViewFormMode(sortHost(), mode != 0, isRefresh);
}

// The selected state is how clickBtn knows that the menu is open. If it stayed set after the menu
// had gone, the next tap would try to close the menu instead of opening it.
void yvCategoryTableViewController::unSelectBtn() {
  if (navTitleBtn_) navTitleBtn_->setSelected(false);
}

std::shared_ptr<ui::Button> yvCategoryTableViewController::leftTitleRightImageButtonWithTitle(const std::string& title) {
  // Line breaks are removed first, because the same text is later measured as one line to place
  // the arrow.
  std::string text = ns::stringByReplacingOccurrencesOfString(title, "\n", "");
  text = ns::showingNameOnOneLine(ns::stringByReplacingOccurrencesOfString(text, "\r", ""));
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setTitle_forState(text, ui::ControlState::Normal);
  button->setBackgroundColor(ui::Color::clearColor());
  button->titleLabel()->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  button->setTitleColor_forState(ui::Color{51 / 255.0, 51 / 255.0, 51 / 255.0, 1}, ui::ControlState::Normal);
  // Template rendering makes the arrows take the button's tint colour instead of their own. A
  // missing picture stays null.
  const auto tinted = [](const ui::ImagePtr& image) {
    return image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr;
  };
  auto down = tinted(imageNamedForScreenScale("下拉箭头"));
  button->setImage_forState(down, ui::ControlState::Normal);
  button->setImage_forState(tinted(imageNamedForScreenScale("上拉箭头")), ui::ControlState::Selected);
  // PXDMainColor is the OEM colour rule with its 221, 51, 51 fallback.
  button->setTintColor(PXDMainColor());
  button->addTarget_action_forControlEvents(sharedAs<yvCategoryTableViewController>(),
                                            &yvCategoryTableViewController::clickBtn, ui::ControlEvents::TouchUpInside,
                                            "clickBtn:");
  // showNavTitleButton reads the resulting width to decide whether the button needs widening.
  button->sizeToFit();
  button->setExclusiveTouch(true);
  // The arrow to the right of the title, 8 points apart.
  std::weak_ptr<ui::Button> weak = button;
  // Both insets are worked out from the picture for the normal state; without one the width counts
  // as 0.
  const double imageWidth = down ? down->size().width : 0;
  auto placeArrow = [weak, text, imageWidth] {
    auto b = weak.lock();
    if (!b) return;
    const double titleWidth = ui::sizeWithFont(text, b->titleLabel()->font()).width;
    // A button normally puts its picture before its title. With a picture 10 wide and a title 100
    // wide, the title moves left by 18 and the picture right by 100: the title then spans -8 to 92
    // and the arrow starts at 100, leaving the gap of 8.
    b->setTitleEdgeInsets({0, -(imageWidth + 8), 0, imageWidth + 8});
    b->setImageEdgeInsets({0, titleWidth, 0, -titleWidth});
  };
  // Below the top level the insets are set 0.05 s later, by which time the button may have been
  // replaced, hence the weak pointer.
  if (isTopMostFloor_)
    placeArrow();
  else
    ns::DispatchQueue::main()->after(0.05, placeArrow);
  return button;
}

// Builds a new button on each call, so a changed title is picked up and the selected state starts
// cleared.
void yvCategoryTableViewController::showNavTitleButton() {
  if (!navigationbar_) return;
  navTitleBtn_ = leftTitleRightImageButtonWithTitle(title());
  const double third = navigationbar_->frame().width() / 3;
  // A short title gets the whole middle third as its touch area: on a bar 375 wide, a button 90
  // wide becomes 125 wide at x 125. A wider one keeps its fitted size.
  if (navTitleBtn_->frame().width() <= third) navTitleBtn_->setFrame(ui::RectMake(third, 0, third, 44));
  navigationbar_->setTitleView(navTitleBtn_);
}

void yvCategoryTableViewController::clickBtn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  auto menu = pullDownNavView::sharedManger();
  // The button works as a toggle, and its selected state also picks the arrow shown.
  if (button->isSelected()) {
    button->setSelected(false);
    menu->removePullDownView();
    return;
  }
  button->setSelected(true);
  menu->creatViewIn(ui::Application::sharedApplication().keyWindow());
  menu->setDelegate(std::static_pointer_cast<pullDownNavViewDelegate>(sharedAs<yvCategoryTableViewController>()));
}

// Returns false on both paths: in multi-select mode nothing opens, otherwise the search screen
// takes over.
bool yvCategoryTableViewController::textFieldShouldBeginEditing(ui::TextField&) {
  if (isMultiSelectMode_) return false;
  // The search opens from this folder; the field never takes the keyboard.
  auto search = yvCategorySearchViewController::init();
  // Set before the push, so the search screen knows its folder by the time it is shown.
  search->setParentDoc(parentDoc_);
  if (auto stack = navigationController()) stack->pushViewController_animated(search, false);
  return false;
}

bool yvCategoryTableViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  return stack && !stack->viewControllers().empty();
}

