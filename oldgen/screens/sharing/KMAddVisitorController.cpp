#include "oldgen/screens/sharing/KMAddVisitorController.h"

#include "common/PXDNavigationBar.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/sharing/VisitorPicking.h"
#include "common/sharing/VisitorPickingViews.h"
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/screens/sharing/KMSearchVisitorController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

std::string treeText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double oldTreeWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

// The records of a list of the answer; anything else gives none.
ns::Array recordsOf(const ns::Value& answer, std::string_view key) {
  ns::Array entries;
  for (const ns::Value& v : answer[key].array())
    if (v.isDictionary()) entries.push_back(v);
  return entries;
}

}  // namespace

std::shared_ptr<KMAddVisitorController> KMAddVisitorController::initWithDepId(const std::string& depID) {
  auto level = std::make_shared<KMAddVisitorController>();
  level->depID_ = depID;
  return level;
}

void KMAddVisitorController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<KMAddVisitorController>();
  const double W = oldTreeWidth();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto stack = navigationController();
  if (stack) stack->setNavigationBarHidden(true);

  navigationBar_ = KMNavigationBar::initWithWidth(W);
  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self, &KMAddVisitorController::backOriginalController, 0,
      "backOriginalController");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(titleString_, navigationBar_));
  view()->addSubview(navigationBar_);
  if (stack)
    if (auto pop = stack->interactivePopGestureRecognizer())
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));

  const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
  const double N = std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  const double top = statusBar + N;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, W, ui::Screen::mainScreen().bounds().height() - top - KMAddVisitorTool::creationHeight()),
      ui::TableViewStyle::Plain);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));

  auto header = ui::View::create(ui::RectMake(0, 0, W, N));
  header->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(244 / 255.0, 243 / 255.0, 244 / 255.0, 1));
  searchBar_ = ui::TextField::create(ui::RectMake(10, 7, W - 20, 30));
  searchBar_->layer().cornerRadius = 5;
  searchBar_->setClipsToBounds(true);
  searchBar_->setFont(ui::Font::systemFontOfSize(14));
  searchBar_->setBackgroundColor(ui::Color::whiteColor());
  ui::TextAttributes grey;
  grey.foregroundColor = ui::Color::colorWithWhite_alpha(0.6, 1);
  searchBar_->setPlaceholder(treeText("搜索"));
  searchBar_->setAttributedPlaceholder(ui::AttributedString(treeText("搜索"), grey));
  auto icon = ui::ImageView::create(ui::RectMake(0, 0, 30, 30));
  icon->setImage(bundleImageNamed("搜索"));
  icon->setContentMode(ui::ContentMode::Center);
  searchBar_->setLeftView(icon);
  searchBar_->setLeftViewMode(ui::TextFieldViewMode::Always);
  searchBar_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  header->addSubview(searchBar_);
  tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);

  ns::DispatchQueue::main()->async([self] {
    self->hud_ = kit::ProgressHUD::showHUDAddedTo_animated(self->view(), true);
    self->hud_->setLabelText(treeText("加载中..."));
    self->hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
    if (self->isRootLevel())
      self->getRootInfo();
    else
      self->getSubDepWith(self->depID_);
  });
}

void KMAddVisitorController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (tableView_) tableView_->reloadData();
}

// ---------------------------------------------------------------- loading

void KMAddVisitorController::loadStep(
    const std::string& depID, const std::string& method,
    std::function<void(const std::shared_ptr<KMAddVisitorController>&, bool, const ns::Value&)> answered) {
  auto request = KMGetDepartmentInfoRequest::initWithGNS_AndMethod(depID, method);
  auto built = request->sendRequestNativeSync();
  if (!built) return hideMyHud();
  auto self = sharedAs<KMAddVisitorController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, answered](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!RequestOutcome{data, response, error}.isSuccess()) {
          self->hideMyHud();
          request->checkDataException_withResponse_withError(data, response, error);
          return;
        }
        ns::Value answer;
        const bool hasBody = data && !data->empty();
        if (hasBody)
          if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*data)) answer = *parsed;
        answered(self, hasBody, answer);
      });
}

void KMAddVisitorController::getRootInfo() {
  loadStep("", "getroots", [](const std::shared_ptr<KMAddVisitorController>& self, bool hasBody, const ns::Value& answer) {
    self->hideMyHud();
    if (!hasBody) return;
    ns::DispatchQueue::main()->async([self, deps = recordsOf(answer, "depinfos")] {
      self->depArr_ = deps;
      self->tableView_->reloadData();
    });
  });
}

void KMAddVisitorController::getSubDepWith(const std::string& depID) {
  loadStep(depID, "getsubdeps",
           [depID](const std::shared_ptr<KMAddVisitorController>& self, bool hasBody, const ns::Value& answer) {
             if (!hasBody) return self->hideMyHud();
             ns::DispatchQueue::main()->async([self, deps = recordsOf(answer, "depinfos")] { self->depArr_ = deps; });
             self->getSubUserWith(depID);
           });
}

void KMAddVisitorController::getSubUserWith(const std::string& depID) {
  loadStep(depID, "getsubusers",
           [](const std::shared_ptr<KMAddVisitorController>& self, bool hasBody, const ns::Value& answer) {
             self->hideMyHud();
             if (!hasBody) return;
             ns::DispatchQueue::main()->async([self, users = recordsOf(answer, "userinfos")] {
               self->userArr_ = users;
               self->tableView_->reloadData();
             });
           });
}

void KMAddVisitorController::hideMyHud() {
  auto self = sharedAs<KMAddVisitorController>();
  ns::DispatchQueue::main()->async([self] {
    if (self->hud_) self->hud_->hide_animated(true);
  });
}

void KMAddVisitorController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  if (hud_.get() == &hud) hud_.reset();
}

// ---------------------------------------------------------------- rows

std::int64_t KMAddVisitorController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(userArr_.size() + depArr_.size());
}

double KMAddVisitorController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

const ns::Value& KMAddVisitorController::entryAt(std::int64_t row) const {
  if (isUserRow(row)) return userArr_[static_cast<std::size_t>(row)];
  return depArr_[static_cast<std::size_t>(row) - userArr_.size()];
}

std::shared_ptr<ui::TableViewCell> KMAddVisitorController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  VisitorPickingViews::TreeRow shown;
  shown.row = indexPath.row();
  shown.entry = &entryAt(shown.row);
  shown.user = isUserRow(shown.row);
  shown.topLevel = isRootLevel();
  shown.chosen = KMAddVisitorTool::shareManger()->isVisitorChoosed((*shown.entry)[shown.user ? "userid" : "depid"].stringValue());
  shown.width = oldTreeWidth();
  std::weak_ptr<KMAddVisitorController> weak = sharedAs<KMAddVisitorController>();
  return VisitorPickingViews::treeCell(shown, [weak](const std::shared_ptr<ui::Button>& button) {
    if (auto self = weak.lock()) self->clickBtn(button);
  });
}

void KMAddVisitorController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
  const std::int64_t row = indexPath.row();
  if (row >= 0 && row < tableView_numberOfRowsInSection(tableView, 0) && !isUserRow(row)) {
    const ns::Value& department = entryAt(row);
    auto level = initWithDepId(department["depid"].stringValue());
    level->setTitleString(department["name"].stringValue());
    if (auto stack = navigationController()) stack->pushViewController_animated(level, true);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void KMAddVisitorController::clickBtn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  const std::int64_t row = button->tag();
  const bool listed = row >= 0 && row < static_cast<std::int64_t>(userArr_.size() + depArr_.size());
  auto bar = KMAddVisitorTool::shareManger();
  const bool tick = !button->isSelected();
  button->setSelected(tick);
  if (!listed) return;
  const ns::Dictionary record = isUserRow(row) ? VisitorPicking::chosenFromUser(entryAt(row))
                                               : VisitorPicking::chosenFromDepartment(entryAt(row));
  if (tick)
    bar->chooseOneVisitor(record);
  else
    bar->dChooseOneVisitor(record["depid"].stringValue());
}

// ---------------------------------------------------------------- search, back

bool KMAddVisitorController::textFieldShouldBeginEditing(ui::TextField&) {
  if (auto stack = navigationController())
    stack->pushViewController_animated(std::make_shared<KMSearchVisitorController>(), false);
  return false;
}

void KMAddVisitorController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (isRootLevel()) KMAddVisitorTool::shareManger()->removeToolBar();
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

bool KMAddVisitorController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return !isRootLevel(); }
