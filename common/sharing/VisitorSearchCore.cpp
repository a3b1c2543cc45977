/*
 * Turns edits of a search field into organisation searches and lists the answers in a table. Each
 * edit that is not blank, and each Return, goes through search to the sending method, which
 * numbers the search, cancels the older ones and starts it from a serial queue. A parsed answer
 * comes back on the main queue to searchAnswered, which checks it against the field before it
 * replaces the rows. The count in Searches is touched only under its lock, while the rows and
 * views belong to the main queue. creatSearchBar makes the queue, so it must have run before the
 * first search.
 */
#include "common/sharing/VisitorSearchCore.h"

#include <mutex>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/SpaceOnlyText.h"
#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/sharing/VisitorBarCore.h"
#include "common/sharing/VisitorPicking.h"
#include "common/sharing/VisitorPickingViews.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

// Held by shared pointer so that work still on the queue can lock it and compare numbers after the
// screen is gone.
struct VisitorSearchCore::Searches {
  std::mutex lock;
  // The number of the newest search, 0 before the first; a search whose own number differs has
  // been replaced.
  std::uint64_t made = 0;
};

namespace {

double visitorSearchTop() { return ui::Application::sharedApplication().statusBarFrame().height(); }
// Measured on a fresh controller, so the height is known even when this screen is in no stack.
double visitorSearchBarHeight() { return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height(); }
double visitorSearchWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

// The code counts only within its domain, so both are compared; a null error is no cancel.
bool isCancelledSearch(const ns::ErrorPtr& error) {
  return error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorCancelled;
}

}  // namespace

void VisitorSearchCore::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  creatSearchBar();
  creatTableView();
}

void VisitorSearchCore::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The header made in creatSearchBar stands where the stack's bar would be.
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  barOnAppear();
}

void VisitorSearchCore::creatSearchBar() {
  auto self = sharedAs<VisitorSearchCore>();
  const bool pad = ui::isPad();
  const double W = visitorSearchWidth(), N = visitorSearchBarHeight();
  auto header = ui::View::create(ui::RectMake(0, visitorSearchTop(), W, N));
  header->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(244 / 255.0, 243 / 255.0, 244 / 255.0, 1));
  header->setOpaque(true);

  // Cancel takes the header's last 49 points (from 272 on the pad); the
  // field ends 10 points before it.
  const double cancelX = pad ? 272 : W - 49;
  // At a width of 375 cancelX is 326 and the field 306 wide, from 10 to 316, which leaves the 10
  // points before Cancel. On the pad 321 - 49 gives the same 272 as the fixed value.
  searchBar_ = ui::TextField::create(ui::RectMake(10, 7, cancelX - 20, 30));
  searchBar_->layer().cornerRadius = 5;
  searchBar_->setClipsToBounds(true);
  searchBar_->setFont(ui::Font::systemFontOfSize(14));
  searchBar_->setBackgroundColor(ui::Color::whiteColor());
  const std::string placeholder = localized("搜索关键字");
  searchBar_->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = ui::Color::colorWithWhite_alpha(0.6, 1);
  searchBar_->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  auto icon = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 30, 30));
  icon->setImage(loadBundleImage("搜索"));
  icon->setContentMode(ui::ContentMode::Center);
  searchBar_->setLeftView(icon);
  searchBar_->setLeftViewMode(ui::TextFieldViewMode::Always);
  searchBar_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  searchBar_->setReturnKeyType(ui::ReturnKeyType::Search);
  // Return stays disabled while the field is empty, so an empty text is not sent by that key.
  searchBar_->traits().enablesReturnKeyAutomatically = true;
  searchBar_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  searchBar_->addTarget_action_forControlEvents(self, &VisitorSearchCore::textFieldChanged,
                                                ui::ControlEvents::EditingChanged, "textFieldChanged:");
  header->addSubview(searchBar_);

  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton_->setFrame(ui::RectMake(cancelX, 0, 49, N));
  cancelButton_->setTitle_forState(localized("取消"), ui::ControlState::Normal);
  cancelButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  cancelButton_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  cancelButton_->addTarget_action_forControlEvents(self, &VisitorSearchCore::cancelButtonClicked,
                                                   ui::ControlEvents::TouchUpInside, "cancelButtonClicked:");
  header->addSubview(cancelButton_);
  view()->addSubview(header);

  // The focus waits for a later turn of the main queue, when viewDidLoad has gone on to build the
  // table. The weak pointer lets the screen go in the meantime.
  std::weak_ptr<VisitorSearchCore> weak = self;
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock()) screen->searchBar_->becomeFirstResponder();
  });
  // Serial, so searches reach their number check in the order they were asked for.
  searchQueue_ = ns::DispatchQueue::serial("");
}

void VisitorSearchCore::creatTableView() {
  auto self = sharedAs<VisitorSearchCore>();
  // With a status bar of 20 and a bar of 44 the table starts at 64, and on a screen 667 high it is
  // 603 high.
  const double top = visitorSearchTop() + visitorSearchBarHeight();
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, visitorSearchWidth(), ui::Screen::mainScreen().bounds().height() - top),
      ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  // An empty footer keeps a plain table from drawing separator lines below its last row.
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  resultArray_.clear();
}

// The leading :: picks the free function; without it the method would call itself without end.
bool VisitorSearchCore::isMadeOfSpace(const std::string& text) { return ::isMadeOfSpace(text); }

bool VisitorSearchCore::textFieldShouldBeginEditing(ui::TextField&) { return true; }

void VisitorSearchCore::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  const std::string text = textField ? textField->text() : std::string();
  if (isMadeOfSpace(text)) {
    // A search under way goes on; its answer no longer matches the field.
    resultArray_.clear();
    auto self = sharedAs<VisitorSearchCore>();
    // The rows are already gone here, but the table is told a turn later. The block holds the
    // screen, so the views it uses are still there.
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

bool VisitorSearchCore::textFieldShouldReturn(ui::TextField& textField) {
  // Return searches again even when the text has not changed since the last edit; the new search
  // replaces that edit's search if it is still under way.
  search(textField.text());
  return true;
}

void VisitorSearchCore::search(const std::string& text) {
  // The closure keeps the text that was sent, for the comparison in searchAnswered, and holds the
  // screen weakly, so a slow answer does not keep a closed screen alive.
  std::weak_ptr<VisitorSearchCore> weak = sharedAs<VisitorSearchCore>();
  sendAsyncSearchRequestWithSearchKey_completionBlock(text, [weak, text](const std::optional<ns::Value>& answer) {
    if (auto self = weak.lock()) self->searchAnswered(text, answer);
  });
}

void VisitorSearchCore::sendAsyncSearchRequestWithSearchKey_completionBlock(const std::string& key,
                                                                            SearchCompletion completion) {
  if (!searches_) searches_ = std::make_shared<Searches>();
  std::uint64_t mine = 0;
  {
    // Taking the number and cancelling the older searches must be one step under the lock, as the
    // queued block holds the same lock from its number check until its task is started.
    std::lock_guard held(searches_->lock);
    mine = ++searches_->made;
    cancelSearches();
  }
  Search search = makeSearch(key);
  // The older searches are cancelled by now and the completion is not called, so the rows on show
  // stay.
  if (!search.request || !search.answers) return;
  // Only a pointer is kept, so the generation's table must outlive the search.
  const TransferAnswers::Row* row = &search.answers->row(TransferAnswers::kVisitorSearch);
  searchQueue_->async([search, row, completion = std::move(completion), mine, searches = searches_] {
    // If "a" gets number 1 and "ab" number 2 before the queue reaches the first block, that block
    // finds made at 2 and sends nothing; the second finds its own number and goes out.
    std::lock_guard held(searches->lock);
    if (!search.built || searches->made != mine) return;
    // The answer handler captures the request, which keeps it alive for the check of a refused
    // answer.
    auto request = search.request;
    request->runDataTask(
        *search.built, std::nullopt,
        [request, row, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          // A search a newer one replaced ends without a word.
          if (isCancelledSearch(error)) return;
          // The three arguments are moved from here on, so the cancel test has to come first and
          // later steps read outcome.
          const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
          const TransferAnswers::Reading reading =
              TransferAnswers::read(*row, outcome, [&request](const RequestOutcome& failed) {
                request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          if (!reading.succeeded()) return;
          // Any body is read for the lists: one that is no object finds none.
          std::optional<ns::Value> answer = RequestAnswer::parse(outcome.data);
          ns::DispatchQueue::main()->async([completion, answer] { completion(answer); });
        });
  });
}

void VisitorSearchCore::searchAnswered(const std::string& sentText, const std::optional<ns::Value>& answer) {
  // Cancelling cannot stop an answer already waiting on the main queue, and a blank edit cancels
  // nothing. An answer for "a" is therefore dropped here when the field holds "ab" by now.
  if (!searchBar_ || !VisitorPicking::searchAnswerApplies(searchBar_->text(), sentText)) return;
  ns::Array rows = VisitorPicking::searchRows(answer, localized("部门"));
  if (!rows.empty()) {
    if (noResultView_) noResultView_->removeFromSuperview();
  } else if (noResultView_) {
    tableView_->addSubview(noResultView_);
    // The view is kept between searches, and a blank edit hides it as well as removing it, so
    // adding it back is not enough.
    noResultView_->setHidden(false);
  } else {
    setNoSearchView();
  }
  // Rows and reload change in the same turn of the main queue, so the table does not ask for cells
  // by an old count.
  resultArray_ = std::move(rows);
  tableView_->reloadData();
}

// Runs on the main queue (the answer handler's), so that two empty answers
// in a row make one view.
void VisitorSearchCore::setNoSearchView() {
  if (noResultView_) return;
  noResultView_ = VisitorPickingViews::noResultView(*tableView_, localized(noResultKey()));
  tableView_->addSubview(noResultView_);
}

void VisitorSearchCore::cancelButtonClicked(const std::shared_ptr<ui::Button>&) {
  if (searchBar_) searchBar_->resignFirstResponder();
  view()->endEditing(true);
  // The local pointer keeps the stack at hand for the pop; barOnLeave runs after it, and also when
  // there is no stack.
  if (auto stack = navigationController()) stack->popViewControllerAnimated(false);
  barOnLeave();
}

void VisitorSearchCore::scrollViewDidScroll(ui::ScrollView&) {
  // Scrolling the results puts the keyboard away and leaves the text and the rows as they are.
  if (searchBar_) searchBar_->resignFirstResponder();
}

std::int64_t VisitorSearchCore::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(resultArray_.size());
}

double VisitorSearchCore::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> VisitorSearchCore::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
  // The department word must be the one searchRows was given, since the cell picks its picture by
  // comparing the row's account with it.
  return VisitorPickingViews::searchResultCell(resultArray_.at(static_cast<std::size_t>(indexPath.row())),
                                               localized("部门"), view()->frame().width());
}

void VisitorSearchCore::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  // After a blank edit the table can still show rows until its reload, while the array is already
  // empty; a tap in between only loses its highlight.
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(resultArray_.size())) return;
  if (auto chosenBar = bar())
    chosenBar->chooseOneVisitor(VisitorPicking::chosenFromSearchRow(resultArray_[static_cast<std::size_t>(indexPath.row())]));
  // Leaving comes last, so the bar has the visitor before barOnLeave runs. Without a bar the
  // screen still leaves.
  cancelButtonClicked();
}
