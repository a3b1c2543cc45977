#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"

#include "common/sharing/VisitorPicking.h"
#include "common/sharing/VisitorPickingViews.h"
#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDSearchVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "newgen/requests/sharing/PXDGetDepartmentInfoRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::localized;

// The dictionaries of a list of the answer; anything else gives no entries.
ns::Array departmentEntriesOf(const ns::Value& answer, std::string_view key) {
  ns::Array entries;
  for (const ns::Value& v : answer[key].array())
    if (v.isDictionary()) entries.push_back(v);
  return entries;
}

}  // namespace

std::shared_ptr<PXDAddVisitorController> PXDAddVisitorController::initWithDepId(const std::string& depID) {
  auto picker = std::make_shared<PXDAddVisitorController>();
  picker->depID_ = depID;
  return picker;
}

double PXDAddVisitorController::width() const {
  return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
}

// ---------------------------------------------------------------- building

void PXDAddVisitorController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDAddVisitorController>();
  const double W = width();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto stack = navigationController();
  if (stack) stack->setNavigationBarHidden(true);

  navigationBar_ = PXDNavigationBar::initWithWidth(W);
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self, &PXDAddVisitorController::backOriginalController, 0,
      "backOriginalController");
  navigationBar_->setLeftBarButtonItems({back});
  std::shared_ptr<ui::View> systemBar;
  if (stack) systemBar = stack->navigationBar();
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(titleString_, systemBar));
  view()->addSubview(navigationBar_);

  const double top = ui::Application::sharedApplication().statusBarFrame().height() + 44;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, W, ui::Screen::mainScreen().bounds().height() - top - PXDAddVisitorTool::creationHeight()),
      ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));

  auto header = ui::View::create(ui::RectMake(0, 0, W, kHeaderHeight));
  header->setBackgroundColor(pxdscreen::rgb(244, 243, 244));
  searchBar_ = pxdscreen::makeSearchField(W, localized("搜索"), false, false,
                                          std::weak_ptr<ui::TextFieldDelegate>(self));
  header->addSubview(searchBar_);
  tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);

  ns::DispatchQueue::main()->async([self] {
    self->hud_ = kit::ProgressHUD::showHUDAddedTo_animated(self->view(), true);
    self->hud_->setLabelText(localized("加载中..."));
    self->hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
    if (self->isRootLevel())
      self->getRootInfo();
    else
      self->getSubDepWith(self->depID_);
  });
}

// ---------------------------------------------------------------- loading

void PXDAddVisitorController::loadStep(
    const std::string& depID, const std::string& method,
    std::function<void(const std::shared_ptr<PXDAddVisitorController>&, bool, const ns::Value&)> answered) {
  auto request = PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(depID, method);
  auto built = request->sendRequestNativeSync();
  if (!built) {
    hideMyHud();
    return;
  }
  auto self = sharedAs<PXDAddVisitorController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!PXDRequestOutcome{data, response, error}.isSuccess()) {
          self->hideMyHud();
          request->checkDataException_withResponse_withError(data, response, error);
          return;
        }
        ns::Value answer;
        if (data)
          if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*data)) answer = *parsed;
        answered(self, data.has_value(), answer);
      });
}

void PXDAddVisitorController::getRootInfo() {
  loadStep("", "getroots", [](const std::shared_ptr<PXDAddVisitorController>& self, bool hasBody, const ns::Value& answer) {
    self->hideMyHud();
    ns::DispatchQueue::main()->async([self, hasBody, deps = departmentEntriesOf(answer, "depinfos")] {
      if (hasBody) self->depArr_ = deps;
      self->tableView_->reloadData();
    });
  });
}

void PXDAddVisitorController::getSubDepWith(const std::string& depID) {
  loadStep(depID, "getsubdeps",
           [depID](const std::shared_ptr<PXDAddVisitorController>& self, bool hasBody, const ns::Value& answer) {
             if (!hasBody) {
               self->hideMyHud();
               return;
             }
             ns::DispatchQueue::main()->async(
                 [self, deps = departmentEntriesOf(answer, "depinfos")] { self->depArr_ = deps; });
             self->getSubUserWith(depID);
           });
}

void PXDAddVisitorController::getSubUserWith(const std::string& depID) {
  loadStep(depID, "getsubusers",
           [](const std::shared_ptr<PXDAddVisitorController>& self, bool hasBody, const ns::Value& answer) {
             self->hideMyHud();
             ns::DispatchQueue::main()->async([self, hasBody, users = departmentEntriesOf(answer, "userinfos")] {
               if (hasBody) self->userArr_ = users;
               self->tableView_->reloadData();
             });
           });
}

void PXDAddVisitorController::hideMyHud() {
  auto self = sharedAs<PXDAddVisitorController>();
  ns::DispatchQueue::main()->async([self] {
    if (self->hud_) self->hud_->hide_animated(true);
  });
}

void PXDAddVisitorController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  if (hud_.get() == &hud) hud_.reset();
}

// ---------------------------------------------------------------- rows

std::int64_t PXDAddVisitorController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(userArr_.size() + depArr_.size());
}

double PXDAddVisitorController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

const ns::Value& PXDAddVisitorController::entryAt(std::int64_t row) const {
  if (isUserRow(row)) return userArr_[static_cast<std::size_t>(row)];
  return depArr_[static_cast<std::size_t>(row) - userArr_.size()];
}

ns::Dictionary PXDAddVisitorController::chosenRecordAt(std::int64_t row) const {
  const ns::Value& entry = entryAt(row);
  return isUserRow(row) ? VisitorPicking::chosenFromUser(entry) : VisitorPicking::chosenFromDepartment(entry);
}

std::shared_ptr<ui::TableViewCell> PXDAddVisitorController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  VisitorPickingViews::TreeRow shown;
  shown.row = indexPath.row();
  shown.entry = &entryAt(shown.row);
  shown.user = isUserRow(shown.row);
  shown.topLevel = isRootLevel();
  shown.chosen = PXDAddVisitorTool::shareManger()->isVisitorChoosed(chosenRecordAt(shown.row)["depid"].stringValue());
  shown.width = width();
  std::weak_ptr<PXDAddVisitorController> weak = sharedAs<PXDAddVisitorController>();
  return VisitorPickingViews::treeCell(shown, [weak](const std::shared_ptr<ui::Button>& button) {
    if (auto self = weak.lock()) self->clickBtn(button);
  });
}

void PXDAddVisitorController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  if (!isUserRow(indexPath.row())) {
    const ns::Value& department = entryAt(indexPath.row());
    auto level = initWithDepId(department["depid"].stringValue());
    level->setTitleString(department["name"].stringValue());
    if (auto stack = navigationController()) stack->pushViewController_animated(level, true);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void PXDAddVisitorController::clickBtn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  const std::int64_t row = button->tag();
  if (row < 0 || row >= static_cast<std::int64_t>(userArr_.size() + depArr_.size())) return;
  auto bar = PXDAddVisitorTool::shareManger();
  const ns::Dictionary record = chosenRecordAt(row);
  if (button->isSelected()) {
    button->setSelected(false);
    bar->dChooseOneVisitor(record["depid"].stringValue());
  } else {
    button->setSelected(true);
    bar->chooseOneVisitor(record);
  }
}

// ---------------------------------------------------------------- search, back, appearance

bool PXDAddVisitorController::textFieldShouldBeginEditing(ui::TextField&) {
  if (auto stack = navigationController())
    stack->pushViewController_animated(std::make_shared<PXDSearchVisitorController>(), false);
  return false;
}

void PXDAddVisitorController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

bool PXDAddVisitorController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

void PXDAddVisitorController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    auto pop = stack->interactivePopGestureRecognizer();
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDAddVisitorController>()));
    pop->setEnabled(true);
  }
  if (tableView_) tableView_->reloadData();
  PXDAddVisitorTool::shareManger()->showToolBar();
}

void PXDAddVisitorController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  PXDAddVisitorTool::shareManger()->hideToolBar();
}

void PXDAddVisitorController::didMoveToParentViewController(ui::ViewController* parent) {
  ui::ViewController::didMoveToParentViewController(parent);
  if (!parent && isRootLevel()) PXDAddVisitorTool::shareManger()->removeToolBar();
}
