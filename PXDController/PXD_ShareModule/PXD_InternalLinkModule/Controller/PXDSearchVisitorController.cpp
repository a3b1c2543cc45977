#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDSearchVisitorController.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/sharing/VisitorPicking.h"
#include "common/sharing/VisitorPickingViews.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/sharing/PXDDepartmentSearchRequest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::localized;

// The top of the header: the status bar's height.
double searchHeaderTop() { return ui::Application::sharedApplication().statusBarFrame().height(); }

// A standard navigation bar's height, as a new navigation controller has it.
double searchHeaderHeight() {
  return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

bool isCancelledSearch(const ns::ErrorPtr& error) {
  return error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorCancelled;
}

}  // namespace

double PXDSearchVisitorController::width() const {
  return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
}

// ---------------------------------------------------------------- building

void PXDSearchVisitorController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  creatSearchBar();
  creatTableView();
}

void PXDSearchVisitorController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
}

void PXDSearchVisitorController::creatSearchBar() {
  auto self = sharedAs<PXDSearchVisitorController>();
  const bool pad = ui::isPad();
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  const double barHeight = searchHeaderHeight();
  auto header = ui::View::create(ui::RectMake(0, searchHeaderTop(), width(), barHeight));
  header->setBackgroundColor(pxdscreen::rgb(244, 243, 244));

  // Cancel takes the header's last 49 points (from 272 on the pad); the
  // field ends 10 points before it.
  const double cancelX = pad ? 272 : screenWidth - 44 - 5;
  searchBar_ = pxdscreen::makeSearchField(cancelX, localized("搜索关键字"), false, false,
                                          std::weak_ptr<ui::TextFieldDelegate>(self));
  searchBar_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  searchBar_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchBar_->traits().enablesReturnKeyAutomatically = true;
  searchBar_->addTarget_action_forControlEvents(self, &PXDSearchVisitorController::textFieldChanged,
                                                ui::ControlEvents::EditingChanged, "textFieldChanged:");
  header->addSubview(searchBar_);

  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton_->setFrame(ui::RectMake(cancelX, 0, 49, barHeight));
  cancelButton_->setTitle_forState(localized("取消"), ui::ControlState::Normal);
  cancelButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  cancelButton_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  cancelButton_->addTarget_action_forControlEvents(self, &PXDSearchVisitorController::cancelButtonClicked,
                                                   ui::ControlEvents::TouchUpInside, "cancelButtonClicked:");
  header->addSubview(cancelButton_);
  view()->addSubview(header);

  std::weak_ptr<PXDSearchVisitorController> weak = self;
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock()) screen->searchBar_->becomeFirstResponder();
  });
  searchQueue_ = ns::DispatchQueue::serial("");
}

void PXDSearchVisitorController::creatTableView() {
  auto self = sharedAs<PXDSearchVisitorController>();
  const double top = searchHeaderTop() + searchHeaderHeight();
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, width(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  resultArray_.clear();
}

// ---------------------------------------------------------------- searching

bool PXDSearchVisitorController::isMadeOfSpace(const std::string& text) { return VisitorPicking::isMadeOfSpace(text); }

bool PXDSearchVisitorController::textFieldShouldBeginEditing(ui::TextField&) { return true; }

void PXDSearchVisitorController::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  const std::string text = textField ? textField->text() : std::string();
  if (isMadeOfSpace(text)) {
    // A search under way goes on; its answer no longer matches the field.
    resultArray_.clear();
    auto self = sharedAs<PXDSearchVisitorController>();
    ns::DispatchQueue::main()->async([self] {
      if (self->noResultView_) {
        self->noResultView_->setHidden(true);
        self->noResultView_->removeFromSuperview();
      }
      self->tableView_->reloadData();
    });
    return;
  }
  search(text);
}

bool PXDSearchVisitorController::textFieldShouldReturn(ui::TextField& textField) {
  search(textField.text());
  return true;
}

void PXDSearchVisitorController::search(const std::string& text) {
  auto self = sharedAs<PXDSearchVisitorController>();
  sendAsyncSearchRequestWithSearchKey_completionBlock(
      text, [self, text](const std::optional<ns::Value>& answer) { self->searchAnswered(text, answer); });
}

void PXDSearchVisitorController::sendAsyncSearchRequestWithSearchKey_completionBlock(const std::string& key,
                                                                                     SearchCompletion completion) {
  PXDRequestManager::sharedManager()->cancelRequest<PXDDepartmentSearchRequest>();
  auto request = PXDDepartmentSearchRequest::initWithKey(key);
  searchQueue_->async([request, completion = std::move(completion)] {
    auto built = request->sendRequestNativeSync();
    if (!built) return;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          if (isCancelledSearch(error)) return;
          if (!PXDRequestOutcome{data, response, error}.isSuccess()) {
            request->checkDataException_withResponse_withError(data, response, error);
            return;
          }
          if (!data) return;
          auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
          ns::DispatchQueue::main()->async([completion, answer] { completion(answer); });
        });
  });
}

void PXDSearchVisitorController::searchAnswered(const std::string& sentText, const std::optional<ns::Value>& answer) {
  if (!searchBar_ || !VisitorPicking::searchAnswerApplies(searchBar_->text(), sentText)) return;
  ns::Array rows = VisitorPicking::searchRows(answer, localized("部门"));
  if (!rows.empty()) {
    if (noResultView_) noResultView_->removeFromSuperview();
  } else if (noResultView_) {
    tableView_->addSubview(noResultView_);
    noResultView_->setHidden(false);
  } else {
    setNoSearchView();
  }
  resultArray_ = std::move(rows);
  tableView_->reloadData();
}

// Runs on the main queue (the answer handler's), so that two empty answers
// in a row make one view.
void PXDSearchVisitorController::setNoSearchView() {
  if (noResultView_) return;
  noResultView_ = VisitorPickingViews::noResultView(*tableView_, localized("抱歉，没有找到符合条件的结果～"));
  tableView_->addSubview(noResultView_);
}

// ---------------------------------------------------------------- leaving

void PXDSearchVisitorController::cancelButtonClicked(const std::shared_ptr<ui::Button>&) {
  if (searchBar_) searchBar_->resignFirstResponder();
  view()->endEditing(true);
  if (auto stack = navigationController()) stack->popViewControllerAnimated(false);
}

void PXDSearchVisitorController::scrollViewDidScroll(ui::ScrollView&) {
  if (searchBar_) searchBar_->resignFirstResponder();
}

// ---------------------------------------------------------------- rows

std::int64_t PXDSearchVisitorController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(resultArray_.size());
}

double PXDSearchVisitorController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDSearchVisitorController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return VisitorPickingViews::searchResultCell(resultArray_.at(static_cast<std::size_t>(indexPath.row())),
                                               localized("部门"), view()->frame().width());
}

void PXDSearchVisitorController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(resultArray_.size())) return;
  const ns::Value& row = resultArray_[static_cast<std::size_t>(indexPath.row())];
  PXDAddVisitorTool::shareManger()->chooseOneVisitor(VisitorPicking::chosenFromSearchRow(row));
  cancelButtonClicked();
}
