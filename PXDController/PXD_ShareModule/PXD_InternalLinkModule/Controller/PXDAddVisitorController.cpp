/*
 * Fits the shared visitor tree to this generation: it supplies the texts, bar, search screen and
 * department requests, and ties the bar's visibility to the screen's life cycle. PXDAddVisitorTool
 * is one shared object for all levels, so each level shows it on appearing and hides it on
 * leaving, and only the root level removes it.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDSearchVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "newgen/requests/sharing/PXDGetDepartmentInfoRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<PXDAddVisitorController> PXDAddVisitorController::initWithDepId(const std::string& depID) {
  auto picker = std::make_shared<PXDAddVisitorController>();
  picker->setDepID(depID);
  return picker;
}

std::string PXDAddVisitorController::localized(std::string_view key) const { return pxdscreen::localized(key); }

std::shared_ptr<VisitorBarCore> PXDAddVisitorController::bar() const { return PXDAddVisitorTool::shareManger(); }

std::shared_ptr<NavigationBarCore> PXDAddVisitorController::makeNavigationBar(double width) const {
  return PXDNavigationBar::initWithWidth(width);
}

// The title is fitted to the system bar the stack hides.
std::shared_ptr<ui::View> PXDAddVisitorController::titleBarFor(const std::shared_ptr<NavigationBarCore>&) const {
  // Outside a stack there is no system bar, and null is returned.
  auto stack = navigationController();
  return stack ? std::shared_ptr<ui::View>(stack->navigationBar()) : nullptr;
}

std::shared_ptr<ui::ViewController> PXDAddVisitorController::makeSearch() const {
  return std::make_shared<PXDSearchVisitorController>();
}

VisitorTreeCore::Step PXDAddVisitorController::makeStep(const std::string& depID, const std::string& method) const {
  auto request = PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(depID, method);
  // The step bundles the request object, the native request built from it and the table by which
  // its answer is judged.
  return {request, request->sendRequestNativeSync(), &PXDTransferAnswers::table()};
}

void PXDAddVisitorController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// The swipe back may begin only when there is a screen to return to: with one screen, or with the
// first one visible, it is refused.
bool PXDAddVisitorController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

void PXDAddVisitorController::viewWillAppear(bool animated) {
  VisitorTreeCore::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    auto pop = stack->interactivePopGestureRecognizer();
    // The stack has a single pop recognizer for all its screens, so each level makes itself the
    // delegate again when it appears.
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDAddVisitorController>()));
    pop->setEnabled(true);
  }
  if (tableView()) tableView()->reloadData();
  PXDAddVisitorTool::shareManger()->showToolBar();
}

void PXDAddVisitorController::viewWillDisappear(bool animated) {
  VisitorTreeCore::viewWillDisappear(animated);
  PXDAddVisitorTool::shareManger()->hideToolBar();
}

void PXDAddVisitorController::didMoveToParentViewController(ui::ViewController* parent) {
  VisitorTreeCore::didMoveToParentViewController(parent);
  // A null parent means the screen has left its container. Deeper levels skip the removal, because
  // the level below them still needs the bar and its list.
  if (!parent && isRootLevel()) PXDAddVisitorTool::shareManger()->removeToolBar();
}
