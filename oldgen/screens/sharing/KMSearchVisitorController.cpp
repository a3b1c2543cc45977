#include "oldgen/screens/sharing/KMSearchVisitorController.h"

#include "common/ScreenPicturesAndColours.h"
#include "common/sharing/VisitorPicking.h"
#include "common/sharing/VisitorPickingViews.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/store/KMData.h"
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

std::string searchText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double oldSearchTop() { return ui::Application::sharedApplication().statusBarFrame().height(); }
double oldSearchBarHeight() { return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height(); }
double oldSearchWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

ui::Color greyOf(double v) { return ui::Color::colorWithRed_green_blue_alpha(v / 255, v / 255, v / 255, 1); }

}  // namespace

void KMSearchVisitorController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setAutomaticallyAdjustsScrollViewInsets(false);
  creatSearchBar();
  creatTableView();
}

void KMSearchVisitorController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  KMAddVisitorTool::shareManger()->hideToolBar();
}

void KMSearchVisitorController::creatSearchBar() {
  auto self = sharedAs<KMSearchVisitorController>();
  const bool pad = ui::isPad();
  const double W = oldSearchWidth(), N = oldSearchBarHeight();
  auto header = ui::View::create(ui::RectMake(0, oldSearchTop(), W, N));
  header->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(244 / 255.0, 243 / 255.0, 244 / 255.0, 1));
  header->setOpaque(true);

  searchBar_ = ui::TextField::create(ui::RectMake(10, 7, pad ? 252 : W - 69, 30));
  searchBar_->layer().cornerRadius = 5;
  searchBar_->setClipsToBounds(true);
  searchBar_->setFont(ui::Font::systemFontOfSize(14));
  searchBar_->setBackgroundColor(ui::Color::whiteColor());
  const std::string placeholder = searchText("搜索关键字");
  searchBar_->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = greyOf(153);
  searchBar_->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  auto icon = ui::ImageView::create(ui::RectMake(0, 0, 30, 30));
  icon->setImage(loadBundleImage("搜索"));
  icon->setContentMode(ui::ContentMode::Center);
  searchBar_->setLeftView(icon);
  searchBar_->setLeftViewMode(ui::TextFieldViewMode::Always);
  searchBar_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  searchBar_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchBar_->traits().enablesReturnKeyAutomatically = true;
  searchBar_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  searchBar_->addTarget_action_forControlEvents(self, &KMSearchVisitorController::textFieldChanged,
                                                ui::ControlEvents::EditingChanged, "textFieldChanged:");
  header->addSubview(searchBar_);

  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton_->setFrame(ui::RectMake(pad ? 272 : W - 49, 0, 49, N));
  cancelButton_->setTitle_forState(searchText("取消"), ui::ControlState::Normal);
  cancelButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  cancelButton_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  cancelButton_->addTarget_action_forControlEvents(self, &KMSearchVisitorController::cancelButtonClicked,
                                                   ui::ControlEvents::TouchUpInside, "cancelButtonClicked:");
  header->addSubview(cancelButton_);
  view()->addSubview(header);

  std::weak_ptr<KMSearchVisitorController> weak = self;
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock()) screen->searchBar_->becomeFirstResponder();
  });
  searchQueue_ = ns::DispatchQueue::serial("");
}

void KMSearchVisitorController::creatTableView() {
  auto self = sharedAs<KMSearchVisitorController>();
  const double top = oldSearchTop() + oldSearchBarHeight();
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, oldSearchWidth(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  resultArray_.clear();
}

bool KMSearchVisitorController::isMadeOfSpace(const std::string& text) { return VisitorPicking::isMadeOfSpace(text); }

bool KMSearchVisitorController::textFieldShouldBeginEditing(ui::TextField&) { return true; }

void KMSearchVisitorController::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  const std::string text = textField ? textField->text() : std::string();
  if (isMadeOfSpace(text)) {
    resultArray_.clear();
    auto self = sharedAs<KMSearchVisitorController>();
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

bool KMSearchVisitorController::textFieldShouldReturn(ui::TextField& textField) {
  search(textField.text());
  return true;
}

void KMSearchVisitorController::search(const std::string& text) {
  std::weak_ptr<KMSearchVisitorController> weak = sharedAs<KMSearchVisitorController>();
  sendAsyncSearchRequestWithSearchKey_completionBlock(text, [weak, text](const std::optional<ns::Value>& answer) {
    if (auto self = weak.lock()) self->searchAnswered(text, answer);
  });
}

void KMSearchVisitorController::sendAsyncSearchRequestWithSearchKey_completionBlock(const std::string& key,
                                                                                    SearchCompletion completion) {
  KMRequestManager::sharedManager()->cancelRequest(KMDepartmentSearchRequest::classToken());
  auto request = KMDepartmentSearchRequest::initWithKey(key);
  searchQueue_->async([request, completion = std::move(completion)] {
    auto built = request->sendRequestNativeSync();
    if (!built) return;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          // A search a newer one replaced ends without a word.
          if (error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorCancelled) return;
          if (!RequestOutcome{data, response, error}.isSuccess()) {
            request->checkDataException_withResponse_withError(data, response, error);
            return;
          }
          if (!data) return;
          auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
          ns::DispatchQueue::main()->async([completion, answer] { completion(answer); });
        });
  });
}

void KMSearchVisitorController::searchAnswered(const std::string& sentText, const std::optional<ns::Value>& answer) {
  if (!searchBar_ || !VisitorPicking::searchAnswerApplies(searchBar_->text(), sentText)) return;
  ns::Array rows = VisitorPicking::searchRows(answer, searchText("部门"));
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

void KMSearchVisitorController::setNoSearchView() {
  if (noResultView_) return;
  noResultView_ = VisitorPickingViews::noResultView(*tableView_, searchText("抱歉，没有搜索结果哦～"));
  tableView_->addSubview(noResultView_);
}

void KMSearchVisitorController::cancelButtonClicked(const std::shared_ptr<ui::Button>&) {
  if (searchBar_) searchBar_->resignFirstResponder();
  if (auto stack = navigationController()) stack->popViewControllerAnimated(false);
  KMAddVisitorTool::shareManger()->showToolBar();
}

void KMSearchVisitorController::scrollViewDidScroll(ui::ScrollView&) {
  if (searchBar_) searchBar_->resignFirstResponder();
}

std::int64_t KMSearchVisitorController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(resultArray_.size());
}

double KMSearchVisitorController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> KMSearchVisitorController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return VisitorPickingViews::searchResultCell(resultArray_.at(static_cast<std::size_t>(indexPath.row())),
                                               searchText("部门"), view()->frame().width());
}

void KMSearchVisitorController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(resultArray_.size())) return;
  KMAddVisitorTool::shareManger()->chooseOneVisitor(
      VisitorPicking::chosenFromSearchRow(resultArray_[static_cast<std::size_t>(indexPath.row())]));
  cancelButtonClicked();
}
