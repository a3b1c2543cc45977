// The recycle-bin search screen: its header, the searches and their
// answers, the no-result and network views, the refresh after an action,
// the rows and the single-hit actions.
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleSearchController.h"

#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/SpaceOnlyText.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"
#include "newgen/requests/recycle/PXDRecycleListRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/requests/recycle/PXDRecycleListRequestConverter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleScreenHelpers.h"
#include "PXDController/PXDScreenHelpers.h"

using namespace pxdrecycle;

namespace {

// Keeps one list of hits, searchResult_, and fills it by two routes. Typing or Return goes through
// startSearch_index_nextPosition to searchAnswered: the list is emptied before the request and an
// answer counts only if its text still stands in the field. The refresh goes from refreshData
// through listRecycleRequest to endReuestAndRefreshView and keeps the old hits until a good
// listing replaces them. Both routes share pageStart_, pageLimit_, hasMore_ and isInit_, and their
// answers go to the main queue before they touch the list or a view. A chosen hit is put in the
// selected array before its actions are offered.
const ui::Color kSearchHeaderColour{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};

constexpr double kSearchBarHeight = 44;

}  // namespace

// The screen is made as a shared object because its methods later call sharedAs on it, for
// delegates and for callbacks that hold it. The strategy given here stands until refreshData reads
// a newer one.
std::shared_ptr<PXDRecycleSearchController> PXDRecycleSearchController::initWithDocRecycleParent_recycleStrategy(
    std::shared_ptr<DocRecycle> parent, ns::Dictionary recycleStrategy) {
  auto screen = std::make_shared<PXDRecycleSearchController>();
  screen->docRecycleParent_ = std::move(parent);
  screen->setRecycleStrategy(std::move(recycleStrategy));
  return screen;
}

std::shared_ptr<PXDRecycleActionRuns> PXDRecycleSearchController::runsSelf() {
  return sharedAs<PXDRecycleSearchController>();
}

// Null when the screen is in no navigation stack, or its stack is in no tab bar controller.
std::shared_ptr<ui::TabBar> PXDRecycleSearchController::runsTabBar() {
  auto stack = navigationController();
  auto tabs = stack ? stack->tabBarController() : nullptr;
  return tabs ? tabs->tabBar() : nullptr;
}

// On a pad the screen is a fixed column, and the 321 must agree with creatSearchBar: the cancel
// button starts at 272 and is 49 wide, which ends at 321.
double PXDRecycleSearchController::width() const {
  return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
}

// Gives an empty text before creatSearchBar has made the field.
std::string PXDRecycleSearchController::fieldText() const {
  return searchTextField_ ? searchTextField_->text() : std::string();
}

// ---------------------------------------------------------------- building

void PXDRecycleSearchController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDRecycleSearchController>();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Replaces the default "time" before any request can be made; searches and refreshes both send
  // this order.
  currentSortWay_ = PXDData::getRecycleSortWayFromNative();
  // The table is placed below the header by hand, so an automatic inset would push the rows down a
  // second time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  // With a status bar of 20 the table starts at 64, and on a screen 667 high it gets the remaining
  // 603.
  const double top = statusBarHeight() + kSearchBarHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, width(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  // An empty footer view keeps a plain table from drawing separator lines below its last row.
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
  creatSearchBar();
  // The footer is only made here. endReuestAndRefreshView puts it on the table once a listing says
  // that more hits may follow, so plain searches never show it before a refresh has run.
  refreshFooter_ = kit::RefreshAutoStateFooter::footerWithRefreshingTarget_refreshingAction(
      self, &PXDRecycleSearchController::loadMoreData, "loadMoreData:");
  refreshFooter_->setTitle_forState(textOf(""), kit::RefreshState::Idle);
  refreshFooter_->setTitle_forState(textOf("正在加载更多"), kit::RefreshState::Refreshing);
  refreshFooter_->setTitle_forState(textOf("没有更多数据了"), kit::RefreshState::NoMoreData);
}

void PXDRecycleSearchController::creatSearchBar() {
  hasMore_ = false;
  // startSearch_index_nextPosition sends its work to this queue, so it has to exist before the
  // field below can report a change.
  searchQueue_ = ns::DispatchQueue::serial("PXDRecycleSearchController.search");
  const bool pad = ui::isPad();
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  auto header = ui::View::create(ui::RectMake(0, statusBarHeight(), width(), kSearchBarHeight));
  header->setBackgroundColor(kSearchHeaderColour);

  auto self = sharedAs<PXDRecycleSearchController>();
  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // On a phone 375 wide the button covers 326 to 375 and the field 10 to 316, which leaves a gap
  // of 10 between them. On a pad the field ends at 262 and the button starts at 272, the same gap.
  cancelButton_->setFrame(ui::RectMake(pad ? 272 : screenWidth - 49, 0, 49, kSearchBarHeight));
  cancelButton_->setTitle_forState(textOf("取消"), ui::ControlState::Normal);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  cancelButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  // The configured main colour is used when it is a text that colorFromColorText can read; a
  // missing value, another type or an unreadable text falls back to the red below.
  const ns::Value colourText = PXDData::sharedInstance()->OEMConfig().get("KAppMainColor");
  cancelButton_->setTitleColor_forState(
      colorFromColorText(colourText.isString() ? std::optional<std::string>(colourText.stringValue()) : std::nullopt)
          .value_or(ui::Color{221 / 255.0, 51 / 255.0, 51 / 255.0, 1}),
      ui::ControlState::Normal);
  cancelButton_->addTarget_action_forControlEvents(self, &PXDRecycleSearchController::cancelButtonClicked,
                                                   ui::ControlEvents::TouchUpInside, "cancelButtonClicked:");

  auto magnifier = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 30, 30));
  magnifier->setImage(imageForScreenScale("搜索"));
  magnifier->setContentMode(ui::ContentMode::Center);

  searchTextField_ = ui::TextField::create(ui::RectMake(10, 7, pad ? 252 : screenWidth - 69, 30));
  searchTextField_->layer().cornerRadius = 5;
  searchTextField_->setClipsToBounds(true);
  searchTextField_->setFont(ui::Font::systemFontOfSize(14));
  searchTextField_->setLeftView(magnifier);
  searchTextField_->setLeftViewMode(ui::TextFieldViewMode::Always);
  searchTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  // The Return key stays disabled while the field is empty, so Return cannot send an empty text.
  searchTextField_->traits().enablesReturnKeyAutomatically = true;
  searchTextField_->setBackgroundColor(ui::Color::whiteColor());
  const std::string placeholder = textOf("搜索关键字");
  searchTextField_->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = ui::Color{153 / 255.0, 153 / 255.0, 153 / 255.0, 1};
  // Taken from the field, so setFont must have run before this line.
  grey.font = searchTextField_->font();
  searchTextField_->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  searchTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  searchTextField_->addTarget_action_forControlEvents(self, &PXDRecycleSearchController::textFieldChanged,
                                                      ui::ControlEvents::EditingChanged, "textFieldChanged:");
  header->addSubview(searchTextField_);
  header->addSubview(cancelButton_);
  view()->addSubview(header);
  // Held weakly, so a screen closed within the 0.3 seconds is released and the keyboard is not
  // called up for it.
  std::weak_ptr<PXDRecycleSearchController> weak = self;
  ns::DispatchQueue::main()->after(0.3, [weak] {
    if (auto screen = weak.lock()) screen->searchTextField_->becomeFirstResponder();
  });
}

bool PXDRecycleSearchController::textFieldShouldBeginEditing(ui::TextField&) { return true; }

bool PXDRecycleSearchController::isMadeOfSpace(const std::string& text) { return ::isMadeOfSpace(text); }

void PXDRecycleSearchController::clearHitsAndReload() {
  searchResult_.clear();
  tableView_->reloadData();
}

// Runs on each edit, so each keystroke starts its own search from the first position. Several
// requests can be under way at once, and searchAnswered sorts out which answer still counts.
void PXDRecycleSearchController::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  const std::string text = textField ? textField->text() : std::string();
  if (isMadeOfSpace(text)) {
    // A text of spaces sends no request. The hits go at once but the table reloads on a later turn
    // of the main queue; until then it may ask for a row that is gone, which
    // getSingleDocRecycleFromIndexPath answers with null.
    searchResult_.clear();
    auto table = tableView_;
    onMain([table] { table->reloadData(); });
    hideNoResult();
    return;
  }
  hasMore_ = false;
  pageStart_ = 0;
  startSearch_index_nextPosition(text, 0, pageStart_);
}

bool PXDRecycleSearchController::textFieldShouldReturn(ui::TextField& textField) {
  // If the cast gives null, only the lowering of the keyboard is skipped: the text searched for
  // comes from the screen's own field.
  searchBarSearchButtonClicked(std::dynamic_pointer_cast<ui::TextField>(textField.sharedAs<ui::View>()));
  return true;
}

// Searches again even if the text has not changed, and does not test for a text of spaces;
// searchAnswered drops the hits of such a text.
void PXDRecycleSearchController::searchBarSearchButtonClicked(const std::shared_ptr<ui::TextField>& textField) {
  if (textField) textField->resignFirstResponder();
  hasMore_ = false;
  pageStart_ = 0;
  startSearch_index_nextPosition(fieldText(), 0, pageStart_);
}

void PXDRecycleSearchController::cancelButtonClicked(const std::shared_ptr<ui::Button>&) {
  if (searchTextField_) searchTextField_->resignFirstResponder();
  view()->endEditing(true);
  if (auto stack = navigationController()) stack->popViewControllerAnimated(false);
}

// Scrolling ends the editing, so the next tap on a row or its button acts on the hit instead of
// only closing the keyboard.
void PXDRecycleSearchController::scrollViewDidScroll(ui::ScrollView&) {
  if (searchTextField_ && searchTextField_->isEditing()) searchTextField_->resignFirstResponder();
}

// ---------------------------------------------------------------- searching

void PXDRecycleSearchController::startSearch_index_nextPosition(const std::string&, std::int64_t,
                                                                 std::int64_t nextPosition) {
  // Old hits vanish before the request leaves, so hits of the previous text are not shown under
  // the new one while the answer is awaited.
  if (pageStart_ == 0) clearHitsAndReload();
  // This copy goes into both the request and the callback, and so the answer can later be compared
  // with what the field holds by then.
  const std::string text = fieldText();
  auto request = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(
      docRecycleParent_ ? docRecycleParent_->docID() : std::nullopt, currentSortWay_, pageStart_, text, pageLimit_);
  lastSearchRequest_ = request;
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  auto self = sharedAs<PXDRecycleSearchController>();
  searchQueue_->async([self, request, text, nextPosition] {
    auto built = request->getURLRequest();
    if (!built) return;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::string("0"),
        [self, request, text, nextPosition](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                            ns::ErrorPtr error) {
          // Done before the answer is judged, so a failed search turns the indicator off as well.
          onMain([] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false); });
          const bool listed = pxdrecycle::readListing(
              TransferAnswers::kRecycleListing, PXDRequestOutcome{data, response, error},
              [&request](const RequestOutcome& failed) {
                request->refreshCheckDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          // A failed search has been told through the request's own check by now. The table stays
          // as it was emptied, and neither the no-result view nor the network view is raised from
          // here.
          if (!listed) return;
          if (!data) return;
          std::optional<ns::Value> entries = PXDRecycleListRequestConverter().completion()(data);
          // An answer that converts to something other than an array counts as an empty list,
          // which leads to the no-result view.
          ns::Array list = entries && entries->isArray() ? entries->array() : ns::Array{};
          onMain([self, text, nextPosition, list] { self->searchAnswered(text, nextPosition, list); });
        });
  });
}

// Runs on the main queue, so the field, the hits and the table are read and changed without a
// lock.
void PXDRecycleSearchController::searchAnswered(const std::string& text, std::int64_t nextPosition,
                                                const ns::Array& entries) {
  // Typing "re" and then "rep" sends two searches. If the answer for "re" comes last, its rows are
  // not taken, because the field now holds "rep".
  if (!entries.empty() && text == fieldText()) {
    // The same text can be searched twice, by an edit and then by Return, and both answers match
    // the field. Emptying the list here keeps the hits from standing in it twice.
    if (nextPosition == 0) searchResult_.clear();
    // The records stored under this parent are handed over with the new entries, and isInit_ goes
    // along as the isDeleteOld argument. A parent without a docID is looked up by an empty text.
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables(
        "FETCH_CHILDDOCRECYCLE_BY_PARENT",
        ns::Dictionary{{"DOCID", docRecycleParent_ ? docRecycleParent_->docID().value_or("") : std::string()}});
    auto rows = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
        entries, false, docRecycleParent_, old, isInit_);
    // A full page suggests another one: with a limit of 20, 20 rows give true and 19 give false.
    // While the limit is still 0, an answer with entries gives true.
    hasMore_ = static_cast<std::int64_t>(rows.size()) >= pageLimit_;
    searchResult_.insert(searchResult_.end(), rows.begin(), rows.end());
  }
  // Decided by the hits now in the list, not by whether this answer was taken.
  if (!searchResult_.empty())
    hideNoResult();
  else
    showNoResult();
  // Return also sends a text of spaces, so hits found for one are dropped here before the table
  // reloads.
  if (isMadeOfSpace(fieldText())) searchResult_.clear();
  tableView_->reloadData();
}

// The view is built on first use and reused after that. It has to be added again each time,
// because hideNoResult takes it off the table but keeps the object.
void PXDRecycleSearchController::showNoResult() {
  searchResult_.clear();
  if (noSearchResultLabel_) {
    tableView_->addSubview(noSearchResultLabel_);
    noSearchResultLabel_->setHidden(false);
    return;
  }
  setNoSearchResultReplacementString(textOf("无搜索结果"));
}

void PXDRecycleSearchController::hideNoResult() {
  if (!noSearchResultLabel_) return;
  noSearchResultLabel_->setHidden(true);
  noSearchResultLabel_->removeFromSuperview();
}

// The argument is not used; the message is the fixed one set below. Each call builds a new view,
// so showNoResult calls it only while there is none.
void PXDRecycleSearchController::setNoSearchResultReplacementString(const std::string&) {
  const ui::Rect table = tableView_->frame();
  // For a table of 375 by 603 the label is 247.5 high. The picture is then a square of 125 at x
  // 125 and y 73.75, and the message takes the last 50 points, from 197.5.
  noSearchResultLabel_ = ui::Label::create(ui::RectMake(0, 44, table.width(), (table.height() - 108) / 2));
  // Labels ignore touches by default; with this on, a tap on the view lands on it and not on the
  // table beneath.
  noSearchResultLabel_->setUserInteractionEnabled(true);
  const double w = noSearchResultLabel_->frame().width();
  const double h = noSearchResultLabel_->frame().height();
  auto image = std::make_shared<ui::ImageView>(ui::RectMake(w / 3, h / 2 - 50, w / 3, w / 3));
  image->setImage(imageForScreenScale("no-searchResult"));
  noSearchResultLabel_->addSubview(image);
  auto label = ui::Label::create(ui::RectMake(0, h - 50, w, 50));
  label->setText(textOf("抱歉，没有找到符合条件的结果～"));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(20));
  label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  noSearchResultLabel_->addSubview(label);
  tableView_->addSubview(noSearchResultLabel_);
}

// ---------------------------------------------------------------- the refresh after an action

void PXDRecycleSearchController::FinishHandleRefreshPage(bool refresh) {
  setSelectedArray({});
  auto self = sharedAs<PXDRecycleSearchController>();
  onMain([self, refresh] {
    if (self->hud_) self->hud_->hide_animated(true);
    auto store = PXDData::sharedInstance();
    // No refresh is sent while an alert is up, while the address is disabled or when nobody is
    // logged in; the list then stays as it is.
    if (refresh && !store->isAlertAppeared() && !store->isIPDisabled() && store->sFlagIsLogin())
      self->refreshData(nullptr);
  });
}

// Puts paging back to the first page. This is where the limit changes from 0 to 20, and as nothing
// sets it back, later searches from the field ask for 20 as well. isInit_ makes the next good
// listing replace the hits.
void PXDRecycleSearchController::recoverInitRequestMessage() {
  pageStart_ = 0;
  pageLimit_ = 20;
  hasMore_ = false;
  isInit_ = true;
}

// Works in two steps: the retention answer comes first, and only an object there starts the
// listing. Each other outcome must reach endReuestAndRefreshView, or the overlay shown here would
// stay.
void PXDRecycleSearchController::refreshData(const std::shared_ptr<ns::Object>&) {
  recoverInitRequestMessage();
  showHud("加载中...");
  auto request =
      PXDRecycleGetRetentiondaysRequest::initWithGNS(docRecycleParent_ ? docRecycleParent_->docID() : std::nullopt);
  auto built = request->getURLRequest();
  auto self = sharedAs<PXDRecycleSearchController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("mutiRestoreRecycle"), std::string("0"),
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        onMain([self, request, data, response, error] {
          const RetentionAnswer read =
              readRetention(PXDRequestOutcome{data, response, error}, [&request](const RequestOutcome& failed) {
                request->refreshCheckDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          switch (read.kind) {
            case RetentionAnswer::Kind::Kept:
              self->setRecycleStrategy(read.keeping);
              // Queued instead of called, so the listing starts on a later turn of the main queue,
              // after this answer has been dealt with.
              onMain([self] { self->refreshCurrentDataByRequest(); });
              return;
            case RetentionAnswer::Kind::Failed:
              // The notice is raised before the view is refreshed; it shows something only for a
              // transport error and an empty list.
              self->addNetWorkExceptionNotice(error);
              self->endReuestAndRefreshView();
              return;
            case RetentionAnswer::Kind::NoObject:
            case RetentionAnswer::Kind::Refused:
              // Nothing to list from: the overlay goes all the same.
              self->endReuestAndRefreshView();
              return;
          }
        });
      });
}

void PXDRecycleSearchController::refreshCurrentDataByRequest() { listRecycleRequest(currentSortWay_); }

// Serves both the refresh, with pageStart_ at 0, and loadMoreData, with pageStart_ moved on. It
// searches for the text in the field at the time of the call, not for the text the shown hits came
// from.
void PXDRecycleSearchController::listRecycleRequest(const std::string& sortWay) {
  auto request = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(
      docRecycleParent_ ? docRecycleParent_->docID() : std::nullopt, sortWay, pageStart_, fieldText(), pageLimit_);
  auto built = request->getURLRequest();
  auto self = sharedAs<PXDRecycleSearchController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string("0"),
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{data, response, error};
        std::optional<ns::Value> records;
        // The answer is judged twice. Here it is done silently, where the answer arrives, so that
        // only a success reaches the converter; on the main queue readListing judges it again and
        // tells a failure.
        if (pxdrecycle::isListing(TransferAnswers::kRecycleListing, outcome))
          records = PXDRecycleListRequestConverter().completion()(data);
        onMain([self, request, outcome, records] {
          const bool listed = pxdrecycle::readListing(
              TransferAnswers::kRecycleListing, outcome, [&request](const RequestOutcome& failed) {
                request->refreshCheckDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          if (listed) {
            auto old = PXDData::getFetchResultWithFetchName_withFetchVariables(
                "FETCH_CHILDDOCRECYCLE_BY_PARENT",
                ns::Dictionary{{"DOCID", self->docRecycleParent_ ? self->docRecycleParent_->docID().value_or("")
                                                                 : std::string()}});
            // A success that is no array changes neither the hits nor hasMore_.
            if (records && records->isArray()) {
              auto rows = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
                  records->array(), false, self->docRecycleParent_, old, self->isInit_);
              // With exactly 20 hits the first page is full and gives true; the next page brings 0
              // rows, which gives false and ends the paging.
              self->hasMore_ = static_cast<std::int64_t>(rows.size()) >= self->pageLimit_;
              // Only the first listing after a reset empties the list; later pages are added
              // behind it. The flag must be cleared after the call above, which still needs its
              // value.
              if (self->isInit_) {
                self->isInit_ = false;
                self->searchResult_.clear();
              }
              self->searchResult_.insert(self->searchResult_.end(), rows.begin(), rows.end());
            }
          } else {
            self->addNetWorkExceptionNotice(outcome.error);
          }
          // Reached on success and failure alike, so the footer and the overlay stop in both
          // cases.
          self->endReuestAndRefreshView();
        });
      });
}

void PXDRecycleSearchController::loadMoreData(const std::shared_ptr<ns::Object>&) {
  if (!hasMore_) {
    // No page is expected: the footer stops at once.
    if (refreshFooter_) refreshFooter_->endRefreshingWithNoMoreData();
    return;
  }
  // The start moves on by one page, from 0 to 20 to 40, and the listing adds its rows because
  // isInit_ was cleared by the first page.
  pageStart_ += pageLimit_;
  listRecycleRequest(currentSortWay_);
}

// The common end of a refresh and of a further page: it reloads the table, settles the footer by
// hasMore_ and hides the overlay. hasMore_ and the hits must be up to date before the call.
void PXDRecycleSearchController::endReuestAndRefreshView() {
  tableView_->reloadData();
  if (refreshFooter_) {
    if (refreshFooter_->isRefreshing()) refreshFooter_->endRefreshing();
    if (hasMore_) {
      // A last page leaves the footer in its no-more-data state, so it is reset before it goes
      // back on the table.
      refreshFooter_->resetNoMoreData();
      kit::setRefreshFooter(*tableView_, refreshFooter_);
    } else {
      refreshFooter_->endRefreshingWithNoMoreData();
      refreshFooter_->removeFromSuperview();
    }
  }
  // Hits listed: the network view leaves the table.
  if (!searchResult_.empty() && emptyView_) emptyView_->removeFromSuperview();
  // A weak pointer, so the delayed hiding of the overlay does not keep a closed screen alive.
  std::weak_ptr<PXDRecycleSearchController> weak = sharedAs<PXDRecycleSearchController>();
  ns::DispatchQueue::main()->after(0.3, [weak] {
    auto self = weak.lock();
    if (self && self->hud_) self->hud_->hide_animated(true);
  });
}

// Raises the network view only for URL errors that ErrorMapping has a message for, given the
// present reachability. If hits are listed they stay in view and nothing is shown.
void PXDRecycleSearchController::addNetWorkExceptionNotice(const ns::ErrorPtr& error) {
  if (!error || error->domain() != ns::NSURLErrorDomain) return;
  const int reachability =
      static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  auto key = ErrorMapping::transportMessageKey(reachability, error->code(), false);
  if (!key || !searchResult_.empty()) return;
  auto self = sharedAs<PXDRecycleSearchController>();
  const std::string text = textOf(*key);
  onMain([self, text] { self->getEmptyView(text); });
}

void PXDRecycleSearchController::getEmptyView(const std::string& key) {
  // Built once; later calls put the same view back with the text it was first made with.
  if (!emptyView_) emptyView_ = pxdscreen::makeEmptyView(view()->bounds(), textOf(key));
  tableView_->addSubview(emptyView_);
}

// ---------------------------------------------------------------- rows

std::int64_t PXDRecycleSearchController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(searchResult_.size());
}

double PXDRecycleSearchController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDRecycleSearchController::tableView_estimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

// Null for a row outside the list. The list can be emptied before the table has reloaded, so
// callers must expect it.
std::shared_ptr<DocRecycle> PXDRecycleSearchController::getSingleDocRecycleFromIndexPath(
    const ui::IndexPath& indexPath) const {
  const std::int64_t row = indexPath.row();
  if (row < 0 || row >= static_cast<std::int64_t>(searchResult_.size())) return nullptr;
  return searchResult_[static_cast<std::size_t>(row)];
}

std::shared_ptr<ui::TableViewCell> PXDRecycleSearchController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = getSingleDocRecycleFromIndexPath(indexPath);
  // The table must be given a cell for each row it asks for, so a row whose record is gone gets a
  // plain one.
  if (!record) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  auto self = sharedAs<PXDRecycleSearchController>();
  auto row = recycleRow(tableView, record, std::weak_ptr<openSwipeTableViewCellDelegate>(self),
                        std::weak_ptr<PXDCategoryCellDelegate>(self));
  return row;
}

void PXDRecycleSearchController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  // While the keyboard is up, a tap only lowers it; the hit has to be tapped again to be chosen.
  if (searchTextField_->isEditing()) {
    searchTextField_->resignFirstResponder();
    return;
  }
  auto record = getSingleDocRecycleFromIndexPath(indexPath);
  if (!record) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  // Set before the alert appears, because the restore takes no record as an argument.
  setSelectedArray({record});
  auto alerts = PXDSingleAlertView::sharedAlertView();
  std::weak_ptr<PXDRecycleSearchController> weak = sharedAs<PXDRecycleSearchController>();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      std::string(), textOf("回收站内的文件无法打开，请还原后再试"), textOf("取消"), textOf("还原"),
      [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        auto self = weak.lock();
        // Only button index 1 starts the restore; any other choice does nothing. The alert may
        // outlast the screen, hence the weak pointer.
        if (self && index == 1) self->restoreRecycle();
      });
  // Shown on a later turn of the main queue, so the row is deselected first.
  onMain([alerts] { alerts->show(); });
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

// ---------------------------------------------------------------- the option button and the panel

void PXDRecycleSearchController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                                             PXDCategoryCell& cell) {
  if (!button) return;
  if (searchTextField_->isEditing()) {
    // The button arrives already selected. It is unselected again because this tap only closes the
    // keyboard and opens no panel.
    button->setSelected(false);
    searchTextField_->resignFirstResponder();
    return;
  }
  // A tap that leaves the button unselected opens nothing.
  if (!button->isSelected()) return;
  auto path = tableView_->indexPathForCell(cell);
  auto record = path ? getSingleDocRecycleFromIndexPath(*path) : nullptr;
  if (!record) return;
  // The panel later reports just an index, so the record its choice applies to has to be selected
  // now.
  setSelectedArray({record});
  auto panel = PXDfileFunctionView::shareManger();
  panel->creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
      ui::Application::sharedApplication().keyWindow(), record, button,
      std::dynamic_pointer_cast<PXDCategoryCell>(cell.sharedAs<ui::View>()), nullptr, false, true, false,
      PXDRecycleRecordRequest::isFolder(record), false, 1, "recycleIdentifier");
  // Set at each opening, so that the choice made in the panel comes back to this screen.
  panel->setDelegate(std::static_pointer_cast<PXDfileFunctionViewDelegate>(sharedAs<PXDRecycleSearchController>()));
}

void PXDRecycleSearchController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                             const std::shared_ptr<PXDCategoryCell>&) {
  // The panel closing: its button is unselected by then.
}

// 0 restores, 1 deletes only the selected record for good, 2 shows its properties; any other index
// does nothing. The record is the one selected when the panel was opened.
void PXDRecycleSearchController::didSelectedAtIndexPath_withBtn_lockType(std::int64_t index,
                                                                        const std::shared_ptr<ui::Button>&,
                                                                        std::uint64_t) {
  if (index == 0) restoreRecycle();
  if (index == 1) deleteRecycleIsAll(false);
  if (index == 2) checkDocumentProperties();
}
