#include "common/views/openSplitViewController.h"

#include "common/AppServices.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/UIViewController+OpenSplitViewController.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"

double openSplitViewController::masterWidth() {
  return ui::isPad() ? kPadMasterWidth : ui::Screen::mainScreen().bounds().width();
}

double openSplitViewController::detailPaneWidth() {
  double screen = ui::Screen::mainScreen().bounds().width();
  return ui::isPad() ? screen - kPadMasterWidth - 1 : screen;
}

void openSplitViewController::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> viewControllers) {
  for (const auto& child : viewControllers_) {
    if (!child) continue;
    child->willMoveToParentViewController(nullptr);
    if (auto v = child->viewIfLoaded()) v->removeFromSuperview();
    child->removeFromParentViewController();
  }
  viewControllers_ = std::move(viewControllers);
  for (const auto& child : viewControllers_) {
    if (!child) continue;
    addChildViewController(child);
    child->didMoveToParentViewController(this);
  }
  // A view loading now lays the children out itself.
  if (isViewLoaded()) {
    layoutChildren();
  } else {
    loadViewIfNeeded();
  }
}

void openSplitViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::blackColor());
  layoutChildren();
}

void openSplitViewController::layoutChildren() {
  if (viewControllers_.size() < 2 || !viewControllers_[0] || !viewControllers_[1]) return;
  auto container = view();
  auto master = viewControllers_[0]->view();
  auto detail = viewControllers_[1]->view();
  auto dress = [](ui::View& v, ui::AutoresizingMask mask) {
    v.setContentMode(ui::ContentMode::ScaleToFill);
    v.setAutoresizingMask(mask);
    v.setAutoresizesSubviews(true);
    v.setClipsToBounds(true);
    v.layer().borderWidth = 1.0;
    v.layer().borderColor = ui::Color::blackColor();
    v.layer().cornerRadius = 4.0;
  };
  dress(*master, ui::AutoresizingMask::FlexibleHeight | ui::AutoresizingMask::FlexibleRightMargin);
  dress(*detail, ui::AutoresizingMask::FlexibleHeight | ui::AutoresizingMask::FlexibleWidth);
  container->addSubview(master);
  container->addSubview(detail);
  layoutForCollapsed(collapsed_, false);
}

void openSplitViewController::layoutForCollapsed(bool collapsed, bool animated) {
  if (viewControllers_.size() < 2 || !viewControllers_[0] || !viewControllers_[1]) return;
  auto container = view();
  auto master = viewControllers_[0]->view();
  auto detail = viewControllers_[1]->view();
  double w = masterWidth();
  double W = container->bounds().width();
  double H = container->bounds().height();
  ui::Rect masterFrame, detailFrame;
  if (collapsed) {
    // One point of the master stays at the left edge.
    masterFrame = ui::RectMake(-w, 0, w + 1, H);
    detailFrame = ui::RectMake(0, 0, W, H);
  } else {
    if (master->superview() != container) container->addSubview(master);
    master->setFrame(ui::RectMake(-w, 0, w + 1, H));
    masterFrame = ui::RectMake(0, 0, w + 1, H);
    detailFrame = ui::RectMake(w, 0, W - w, H);
  }
  auto place = [master, detail, masterFrame, detailFrame] {
    master->setFrame(masterFrame);
    detail->setFrame(detailFrame);
  };
  if (!animated) {
    place();
    return;
  }
  std::weak_ptr<openSplitViewController> weak = sharedAs<openSplitViewController>();
  std::weak_ptr<ui::View> weakMaster = master;
  ui::View::animateWithDuration_delay_options_animations_completion(
      kSlideDuration, 0, ui::ViewAnimationOptions::LayoutSubviews, place, [weak, weakMaster, collapsed](bool) {
        auto self = weak.lock();
        if (!self) return;
        // An expand that came before the slide ended keeps the master.
        if (collapsed && self->collapsed_) {
          if (auto m = weakMaster.lock()) m->removeFromSuperview();
        }
        if (auto d = self->delegate_.lock()) d->splitViewController_didLayoutViewForCollapsed(*self, collapsed);
      });
}

std::shared_ptr<ui::Button> openSplitViewController::collapseBarButton() {
  if (!collapseBarButton_) {
    collapseBarButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::string(collapsed_ ? ">>" : "<<"), nullptr, true, sharedAs<openSplitViewController>(),
        &openSplitViewController::collapseBarButtonTapped, 0, "collapseBarButtonTapped:");
  }
  return collapseBarButton_;
}

std::shared_ptr<openSplitViewController> openSplitViewController::shown() {
  auto services = AppServices::current();
  return std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
}

void openSplitViewController::expandIfCollapsed() {
  if (collapsed_) collapseBarButtonTapped(collapseBarButton());
}

void openSplitViewController::collapseBarButtonTapped(const std::shared_ptr<ui::Button>& sender) {
  bool collapsed = !collapsed_;
  if (auto d = screenDelegate_.lock()) d->getScreenChangeCollapsed(collapsed);
  if (sender) sender->setTitle_forState(std::string(collapsed ? ">>" : "<<"), ui::ControlState::Normal);
  if (collapsed != collapsed_) collapsed_ = collapsed;
  layoutForCollapsed(collapsed, true);
}

bool openSplitViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
  if (ui::isPad()) {
    return orientation == ui::InterfaceOrientation::LandscapeRight ||
           orientation == ui::InterfaceOrientation::LandscapeLeft;
  }
  return orientation == ui::InterfaceOrientation::Portrait;
}

namespace OpenSplitViewController {

std::shared_ptr<::openSplitViewController> openSplitViewController(const ui::ViewController& screen) {
  for (auto p = screen.parentViewController(); p; p = p->parentViewController()) {
    if (auto split = std::dynamic_pointer_cast<::openSplitViewController>(p)) return split;
  }
  return nullptr;
}

}  // namespace OpenSplitViewController
