/*
 * Plugs the old store, request, answer table, bar and search screen into the tree logic of
 * VisitorTreeCore, which calls these overrides. The levels share the one bar that
 * KMAddVisitorTool::shareManger returns, so leaving a lower level must not touch it. Whether a
 * level is the root decides both ways of leaving: the back button and the swipe.
 */
#include "oldgen/screens/sharing/KMAddVisitorController.h"

#include "common/views/PXDNavigationBar.h"
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/screens/sharing/KMSearchVisitorController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/uikit/NavigationController.h"

std::shared_ptr<KMAddVisitorController> KMAddVisitorController::initWithDepId(const std::string& depID) {
  auto level = std::make_shared<KMAddVisitorController>();
  level->setDepID(depID);
  return level;
}

void KMAddVisitorController::viewDidLoad() {
  VisitorTreeCore::viewDidLoad();
  // Becoming the pop gesture's delegate is what makes gestureRecognizerShouldBegin below get
  // asked. The delegate is passed as a weak pointer, so the recognizer does not keep this screen
  // alive.
  if (auto stack = navigationController())
    if (auto pop = stack->interactivePopGestureRecognizer())
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<KMAddVisitorController>()));
}

void KMAddVisitorController::viewWillAppear(bool animated) {
  VisitorTreeCore::viewWillAppear(animated);
  // The rows are drawn afresh at each appearance, also on coming back from a deeper level or the
  // search. The table may not be there yet, hence the check.
  if (tableView()) tableView()->reloadData();
}

std::string KMAddVisitorController::localized(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<VisitorBarCore> KMAddVisitorController::bar() const { return KMAddVisitorTool::shareManger(); }

std::shared_ptr<NavigationBarCore> KMAddVisitorController::makeNavigationBar(double width) const {
  return KMNavigationBar::initWithWidth(width);
}

std::shared_ptr<ui::View> KMAddVisitorController::titleBarFor(const std::shared_ptr<NavigationBarCore>& own) const {
  return own;
}

std::shared_ptr<ui::ViewController> KMAddVisitorController::makeSearch() const {
  return std::make_shared<KMSearchVisitorController>();
}

VisitorTreeCore::Step KMAddVisitorController::makeStep(const std::string& depID, const std::string& method) const {
  auto request = KMGetDepartmentInfoRequest::initWithGNS_AndMethod(depID, method);
  return {request, request->sendRequestNativeSync(), &KMTransferAnswers::table()};
}

// The root check comes before the pop, while this level is still on the stack.
void KMAddVisitorController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (isRootLevel()) KMAddVisitorTool::shareManger()->removeToolBar();
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

bool KMAddVisitorController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return !isRootLevel(); }
