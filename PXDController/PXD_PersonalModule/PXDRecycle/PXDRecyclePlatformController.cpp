// The recycle-bin screen's creation, views and loading: the top level in one
// answer, a library's level page by page after its retention days, the end
// of every answer, and the empty and failure view.
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecyclePlatformController.h"

#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/request/AnsweredSuccess.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/requests/recycle/PXDRecycleEntryRequest.h"
#include "newgen/requests/recycle/PXDRecycleEntryRequestConverter.h"
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"
#include "newgen/requests/recycle/PXDRecycleListRequest.h"
#include "newgen/requests/recycle/PXDRecycleListRequestConverter.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleScreenHelpers.h"
#include "PXDController/PXDScreenHelpers.h"

using namespace pxdrecycle;

namespace {

// Builds the screen, then loads and shows its records. Setting up ends with refreshData, which
// goes straight to the library list at the top level, while inside a library it first asks for the
// retention days and only then for a page of records. Answers are handled on the main queue, where
// they change fetchedResultsArray_, stop the spinners, reload the visible list and, unless the
// server refused the retention request, settle whether the empty view shows. Paging rests on
// pageStart_, lastPageStart_, hasMore_ and isInit_, which a refresh resets and a load-more moves
// on.
const ui::Color kRecycleSearchStrip{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};
constexpr double kRecycleSearchHeight = 44;

double recycleListTop() { return statusBarHeight() + NavigationBarCore::kContentHeight; }

// A level's failed load is told by the first load's check while the screen
// shows nothing, by the refresh's check after.
template <class Request>
std::function<void(const RequestOutcome&)> loadCheck(bool showsNothing, const std::shared_ptr<Request>& request) {
  // showsNothing is fixed when the check is made, before the answer can change the list. The check
  // also holds the request, so that it is still there when a failure is told.
  return [showsNothing, request](const RequestOutcome& failed) {
    if (showsNothing)
      request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
    else
      request->refreshCheckDataException_withResponse_withError(failed.data, failed.response, failed.error);
  };
}

}  // namespace

std::shared_ptr<PXDRecyclePlatformController> PXDRecyclePlatformController::initWithDocRecycleParent(
    std::shared_ptr<DocRecycle> parent) {
  auto screen = std::make_shared<PXDRecyclePlatformController>();
  // Having no parent is what makes a screen the top level. It has to be read before the pointer is
  // moved away on the next line.
  screen->isTopMostFloor_ = !parent;
  screen->docRecycleParent_ = std::move(parent);
  return screen;
}

std::shared_ptr<PXDRecycleActionRuns> PXDRecyclePlatformController::runsSelf() {
  return sharedAs<PXDRecyclePlatformController>();
}

std::shared_ptr<ui::TabBar> PXDRecyclePlatformController::runsTabBar() {
  auto tabs = tabBarController();
  // A screen outside a tab bar controller has no tab bar, and callers get nullptr.
  return tabs ? tabs->tabBar() : nullptr;
}

// ---------------------------------------------------------------- geometry

double PXDRecyclePlatformController::width() const {
  // On an iPad the screen is a panel of fixed width, so the device's own width is not used there.
  return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
}

ui::Rect PXDRecyclePlatformController::listFrame(bool withToolBar) const {
  const double T = recycleListTop();
  // The view's height is asked for only once the view is loaded, because asking earlier would
  // itself start the loading. Until then the screen's height stands in.
  double height = (isViewLoaded() ? const_cast<PXDRecyclePlatformController*>(this)->view()->frame().height() : ui::Screen::mainScreen().bounds().height()) - T;
  // Leaves room for the multi-select bar and must match the height that setIsMultiSelectMode gives
  // it: 83 with a status bar above 20, otherwise 49.
  if (withToolBar) height -= statusBarHeight() > 20 ? 83 : 49;
  return ui::RectMake(0, T, width(), height);
}

std::shared_ptr<ui::ScrollView> PXDRecyclePlatformController::shownList() const {
  if (isGrid()) return collectionView_;
  return tableView_;
}

// ---------------------------------------------------------------- building

std::shared_ptr<ui::Button> PXDRecyclePlatformController::barButton(
    const std::optional<std::string>& title, const char* image, bool isLeft,
    void (PXDRecyclePlatformController::*action)(const std::shared_ptr<ui::Button>&), std::int64_t index,
    const char* selector) {
  // A button has either a title, which is translated here, or a picture; the one not given is
  // passed on as absent.
  return PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      title ? std::optional<std::string>(textOf(*title)) : std::nullopt,
      image ? imageForScreenScale(image) : nullptr, isLeft, sharedAs<PXDRecyclePlatformController>(), action, index,
      selector);
}

void PXDRecyclePlatformController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDRecyclePlatformController>();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Both orders start out equal, so the first load does not count as a change of order and nothing
  // is written back.
  currentSortWay_ = willSortWay_ = PXDData::getRecycleSortWayFromNative();
  refreshHeader_ = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<PXDRefreshHeader>(
      self, &PXDRecyclePlatformController::refreshData, "refreshData:");

  const ui::Rect frame = listFrame(false);
  if (!tableView_) {
    tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    // The screen owns both lists, so they point back to it weakly; strong pointers would keep all
    // of them alive for good.
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    // An empty footer stops the table from drawing separator lines below the last record.
    tableView_->setTableFooterView(ui::View::create());
    tableView_->setAllowsMultipleSelectionDuringEditing(true);
  }
  if (!collectionView_) {
    // listFrame already starts the lists below the bar, so an automatic inset would push the
    // content down a second time.
    setAutomaticallyAdjustsScrollViewInsets(false);
    flowLayout_ = std::make_shared<ui::CollectionViewFlowLayout>();
    flowLayout_->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    flowLayout_->setMinimumLineSpacing(8);
    flowLayout_->setMinimumInteritemSpacing(8);
    flowLayout_->setSectionInset({9, 11, 0, 11});
    // The grid's header stays in place while scrolling only at the top level; inside a library it
    // scrolls away with the items.
    flowLayout_->setSectionHeadersPinToVisibleBounds(isTopMostFloor_);
    collectionView_ = ui::CollectionView::create(frame, flowLayout_);
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setShowsVerticalScrollIndicator(true);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setBackgroundColor(ui::Color::whiteColor());
    collectionView_->setAlwaysBounceVertical(true);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    // The press must last a full second before the grid enters multi-select mode.
    press->setMinimumPressDuration(1.0);
    press->addTarget_action(self, &PXDRecyclePlatformController::collectionViewCellLongPressedHandle,
                            "collectionViewCellLongPressedHandle:");
    collectionView_->addGestureRecognizer(press);
    collectionView_->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<PXDCollectionReusableView>(
        ui::UICollectionElementKindSectionHeader, PXDCollectionReusableView::recycleIdentifier());
    // The size comes from the method that the layout itself asks, so new cells start with the size
    // they will be shown in. That method ignores the path, which makes {0, 0} good enough.
    const ui::Size item = collectionView_layout_sizeForItemAtIndexPath(*collectionView_, *flowLayout_, {0, 0});
    collectionView_->registerFactory_forCellWithReuseIdentifier(
        [item] { return PXDCollectionViewCell::initWithFrame(ui::RectMake(0, 0, item.width, item.height)); },
        PXDCollectionViewCell::recycleIdentifier());
    // The plain class serves the blank item of an empty grid. It must be registered, as asking for
    // a cell under an unknown identifier is an error.
    collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>("UICollectionViewCell");
  }

  navigationBar_ = PXDNavigationBar::initWithWidth(width());
  view()->addSubview(navigationBar_);

  // The top level opens as a table, with neither search nor load-more, since its whole list comes
  // in one answer. A library opens in the form stored in its record.
  if (isTopMostFloor_) {
    multiSelectButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    tableView_->addSubview(refreshHeader_);
    view()->addSubview(tableView_);
  } else {
    clearAllButton_ = barButton(std::nullopt, "清空回收站", false, &PXDRecyclePlatformController::clearAllButtonItemTapped,
                                1, "clearAllButtonItemTapped:");
    // Needs both lists to exist, since it takes the field widths from them and puts a search strip
    // into each.
    creatSearchBar();
    refreshFooter_ = kit::RefreshAutoStateFooter::footerWithRefreshingTarget_refreshingAction(
        self, &PXDRecyclePlatformController::loadMoreData, "loadMoreData:");
    refreshFooter_->setTitle_forState(textOf("正在加载更多"), kit::RefreshState::Refreshing);
    // The footer shows text only while a page is loading and is blank the rest of the time.
    refreshFooter_->setTitle_forState("", kit::RefreshState::Idle);
    // Has to be read before shownList is asked, which picks the table or the grid by it. A record
    // with no stored mode counts as 0.
    currentViewMode_ = docRecycleParent_->viewMode().value_or(0);
    auto list = shownList();
    list->addSubview(refreshHeader_);
    kit::setRefreshFooter(*list, refreshFooter_);
    view()->addSubview(list);
  }

  // Placeholders until the first load puts the level's buttons in.
  navigationBar_->setRightBarButtonItems(
      {ui::Button::buttonWithType(ui::ButtonType::Custom), ui::Button::buttonWithType(ui::ButtonType::Custom)});
  backButton_ = barButton(std::nullopt, "back", true, &PXDRecyclePlatformController::backOriginalController, 0,
                          "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({backButton_});

  multiSelectButton_ = barButton(std::nullopt, "多选", false, &PXDRecyclePlatformController::multiSelectButtonItemTapped,
                                 0, "multiSelectButtonItemTapped:");
  selectCancelButton_ = barButton(std::string("取消"), nullptr, false,
                                  &PXDRecyclePlatformController::cancelButtonItemTapped, 0, "cancelButtonItemTapped:");
  selectAllButton_ = barButton(std::string("全选"), nullptr, true,
                               &PXDRecyclePlatformController::selectAllButtonItemTapped, 0, "selectAllButtonItemTapped:");
  selectAllNoButton_ = barButton(std::string("全不选"), nullptr, true,
                                 &PXDRecyclePlatformController::selectAllNoButtonItemTapped, 0,
                                 "selectAllNoButtonItemTapped:");
  setNavigationTitle();
  // The first load comes last, because it puts multiSelectButton_ and clearAllButton_ into the bar
  // and changes the lists, so all of them must have been made.
  refreshData(nullptr);
}

std::shared_ptr<ui::TextField> PXDRecyclePlatformController::makeSearchField(double fieldWidth,
                                                                             bool systemGreyPlaceholder) {
  return pxdscreen::makeSearchField(fieldWidth, textOf("搜索"), systemGreyPlaceholder, false,
                                   std::weak_ptr<ui::TextFieldDelegate>(sharedAs<PXDRecyclePlatformController>()));
}

// Makes two search strips, since a view can have only one parent and each list needs its own. The
// table's is its header view. The grid's is first added to the grid itself and later moved into
// the section header when that is built.
void PXDRecyclePlatformController::creatSearchBar() {
  auto header = ui::View::create(ui::RectMake(0, 0, width(), kRecycleSearchHeight));
  header->setBackgroundColor(kRecycleSearchStrip);
  searchTableBar_ = makeSearchField(tableView_->frame().width(), false);
  header->addSubview(searchTableBar_);
  tableView_->setTableHeaderView(header);

  searchCollectionView_ = ui::View::create(ui::RectMake(0, 0, width(), kRecycleSearchHeight));
  searchCollectionView_->setBackgroundColor(kRecycleSearchStrip);
  searchCollectionBar_ = makeSearchField(collectionView_->frame().width(), true);
  searchCollectionView_->addSubview(searchCollectionBar_);
  collectionView_->addSubview(searchCollectionView_);
}

// ---------------------------------------------------------------- loading

void PXDRecyclePlatformController::recoverInitRequestMessage() {
  pageStart_ = 0;
  pageLimit_ = kPageLimit;
  hasMore_ = false;
  // As long as this is true, the next good listing replaces the records instead of adding to them.
  // A failed load leaves it set, so the next try still starts afresh.
  isInit_ = true;
}

// Starts the level over from its first page, for the first load, a pull, a new order or the end of
// an action. The records on show stay until a good answer replaces them, so a failed refresh does
// not empty the screen.
void PXDRecyclePlatformController::refreshData(const std::shared_ptr<ns::Object>&) {
  recoverInitRequestMessage();
  auto self = sharedAs<PXDRecyclePlatformController>();
  onMain([self] { self->setIsMultiSelectMode(false); });
  showHud("加载中...");
  if (isTopMostFloor_) {
    onMain([self] { self->refreshCurrentDataByRequest(); });
    return;
  }
  auto request = PXDRecycleGetRetentiondaysRequest::initWithGNS(docRecycleParent_->docID());
  auto built = request->getURLRequest();
  // The handler holds the screen and the request until the answer has been dealt with, even if the
  // user has gone back in the meantime.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("OpenRecycleCategory"), std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        onMain([self, request, data, response, error] {
          const RetentionAnswer read =
              readRetention(PXDRequestOutcome{data, response, error}, [&self, &request](const RequestOutcome& failed) {
                if (self->fetchedResultsArray_.empty())
                  request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                else
                  request->refreshCheckDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          switch (read.kind) {
            case RetentionAnswer::Kind::Kept:
              // An earlier failure is forgotten and the retention rule stored before the listing
              // is asked for; the search screen is later handed the same rule.
              self->failError_ = nullptr;
              self->setRecycleStrategy(read.keeping);
              onMain([self] { self->refreshCurrentDataByRequest(); });
              return;
            case RetentionAnswer::Kind::Failed:
              // The error is kept as well as shown, because a later change between table and grid
              // has to put the same notice into the other list.
              self->failError_ = error;
              self->endReuestAndRefreshView();
              self->addNetWorkExceptionNotice(error);
              return;
            case RetentionAnswer::Kind::NoObject:
              // An answer the level cannot go on from ends the load as a failure.
              self->failError_ =
                  ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorBadServerResponse);
              self->endReuestAndRefreshView();
              self->addNetWorkExceptionNotice(self->failError_);
              return;
            case RetentionAnswer::Kind::Refused:
              // The server's error object: its check has told it.
              self->failError_ = nullptr;
              self->endReuestAndRefreshView();
              return;
          }
        });
      });
}

// Called when a load begins and when multi-select ends, to bring back the level's own buttons.
// Emptying the bin is offered only inside a library.
void PXDRecyclePlatformController::setRightButtonsOfLevel() {
  if (isTopMostFloor_)
    navigationBar_->setRightBarButtonItems({multiSelectButton_});
  else
    navigationBar_->setRightBarButtonItems({multiSelectButton_, clearAllButton_});
}

// The listing is asked for in the wanted order, which may not be the current one yet; listingEnded
// makes it current if the answer is good.
void PXDRecyclePlatformController::refreshCurrentDataByRequest() {
  auto self = sharedAs<PXDRecyclePlatformController>();
  onMain([self] { self->setRightButtonsOfLevel(); });
  if (isTopMostFloor_)
    entryRecycleRequest();
  else
    listRecycleRequest(willSortWay_);
}

void PXDRecyclePlatformController::entryRecycleRequest() {
  auto request = std::make_shared<PXDRecycleEntryRequest>();
  auto built = request->getURLRequest();
  auto self = sharedAs<PXDRecyclePlatformController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("OpenRecycleCategory"), std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        // The list and the views are touched on the main queue only, so the handler just packs up
        // the answer and passes it over.
        onMain([self, request, outcome] { self->entryEnded(outcome, request); });
      });
}

void PXDRecyclePlatformController::entryEnded(const PXDRequestOutcome& outcome,
                                              const std::shared_ptr<PXDRecycleEntryRequest>& request) {
  // The check is chosen before the records change, so it still knows whether the user was looking
  // at an empty screen.
  const bool listed =
      pxdrecycle::readListing(TransferAnswers::kRecycleRoots, outcome, loadCheck(fetchedResultsArray_.empty(), request));
  if (!listed) {
    endReuestAndRefreshView();
    addNetWorkExceptionNotice(outcome.error);
    return;
  }
  std::optional<ns::Value> records = PXDRecycleEntryRequestConverter().completion()(outcome.data);
  // The libraries stored earlier are fetched first and handed over along with the answer. The last
  // argument is true because this answer is the complete list, so a stored library missing from it
  // is out of date.
  auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCRECYCLE_BY_ISROOT",
                                                                     ns::Dictionary{{"ISROOT", true}});
  // An answer that is no array leaves the records on show untouched.
  if (records && records->isArray())
    fetchedResultsArray_ = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
        records->array(), true, nullptr, old, true);
  endReuestAndRefreshView();
  addNetWorkExceptionNotice(nullptr);
}

void PXDRecyclePlatformController::listRecycleRequest(const std::string& sortWay) {
  auto request = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(
      docRecycleParent_->docID(), sortWay, pageStart_, std::nullopt, pageLimit_);
  auto built = request->getURLRequest();
  auto self = sharedAs<PXDRecyclePlatformController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("OpenRecycleCategory"), std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        std::optional<ns::Value> records;
        // The converter keeps the answer's server time.
        if (pxdrecycle::isListing(TransferAnswers::kRecycleListing, outcome))
          records = PXDRecycleListRequestConverter().completion()(outcome.data);
        onMain([self, request, outcome, records] { self->listingEnded(outcome, request, records); });
      });
}

// Takes in one page, which may be the first page of a refresh or the next one of a load-more;
// isInit_ tells them apart. The order matters: the flag decides how stored records are treated
// before it is cleared.
void PXDRecyclePlatformController::listingEnded(const PXDRequestOutcome& outcome,
                                                const std::shared_ptr<PXDRecycleListRequest>& request,
                                                const std::optional<ns::Value>& records) {
  const bool listed =
      pxdrecycle::readListing(TransferAnswers::kRecycleListing, outcome, loadCheck(fetchedResultsArray_.empty(), request));
  if (!listed) {
    // The page is asked again by the next load-more, not skipped.
    if (!isInit_) pageStart_ = lastPageStart_;
    endReuestAndRefreshView();
    addNetWorkExceptionNotice(outcome.error);
    return;
  }
  // The new order becomes current and is remembered for the next visit only now that the server
  // has answered in it.
  if (willSortWay_ != currentSortWay_) {
    currentSortWay_ = willSortWay_;
    PXDData::saveRecycleSortWayToNative(currentSortWay_);
  }
  auto old = PXDData::getFetchResultWithFetchName_withFetchVariables(
      "FETCH_CHILDDOCRECYCLE_BY_PARENT", ns::Dictionary{{"DOCID", docRecycleParent_->docID().value_or("")}});
  std::vector<std::shared_ptr<DocRecycle>> rows;
  // isInit_ is passed as the flag for dropping old records. The first page may clear out what was
  // stored for this level, but a later page must not, or it would remove the pages before it.
  if (records && records->isArray())
    rows = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
        records->array(), false, docRecycleParent_, old, isInit_);
  // A full page means there may be more. With a limit of 20, for example, 20 rows set the flag and
  // 13 clear it; if exactly 40 records exist, the third request simply comes back empty.
  hasMore_ = static_cast<std::int64_t>(rows.size()) >= pageLimit_;
  if (isInit_) {
    // Cleared together with the old records, so that the pages to come are added behind this one.
    isInit_ = false;
    fetchedResultsArray_.clear();
  }
  fetchedResultsArray_.insert(fetchedResultsArray_.end(), rows.begin(), rows.end());
  lastPageStart_ = pageStart_;
  endReuestAndRefreshView();
  addNetWorkExceptionNotice(nullptr);
}

// Moves on by one page and remembers where it came from, so that a failure can go back. With a
// limit of 20, going from 0 asks from 20; if that fails the start returns to 0, and the next try
// asks from 20 again.
void PXDRecyclePlatformController::loadMoreData(const std::shared_ptr<ns::Object>&) {
  lastPageStart_ = pageStart_;
  if (hasMore_)
    pageStart_ += pageLimit_;
  else
    pageStart_ = static_cast<std::int64_t>(fetchedResultsArray_.size());
  // Uses the order of the pages already shown; another one would mix two orders in one list.
  listRecycleRequest(currentSortWay_);
}

// The common end of a load, good or bad. It must run after fetchedResultsArray_ has its final
// content, since it reloads the list on show from it.
void PXDRecyclePlatformController::endReuestAndRefreshView() {
  if (refreshHeader_ && refreshHeader_->isRefreshing()) refreshHeader_->endRefreshing();
  if (refreshFooter_ && refreshFooter_->isRefreshing()) refreshFooter_->endRefreshing();
  if (isGrid())
    collectionView_->reloadData();
  else
    tableView_->reloadData();
  std::weak_ptr<PXDRecyclePlatformController> weak = sharedAs<PXDRecyclePlatformController>();
  // The progress sign stays a moment longer than the reload. The weak pointer lets the screen go
  // away during that time.
  ns::DispatchQueue::main()->after(0.3, [weak] {
    auto self = weak.lock();
    if (self && self->hud_) self->hud_->hide_animated(true);
  });
}

// Decides what an empty level says. No error gives the empty-bin text, and a network error gives a
// message chosen by its code and the current connection. An error from another domain keeps the
// empty-bin key.
void PXDRecyclePlatformController::addNetWorkExceptionNotice(const ns::ErrorPtr& error) {
  std::string key = "回收站为空";
  if (error && error->domain() == ns::NSURLErrorDomain) {
    const int reachability =
        static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
    auto transport = ErrorMapping::transportMessageKey(reachability, error->code(), false);
    // A listing a newer one cancelled ends quietly.
    if (!transport) return;
    key = *transport;
  }
  // Records on show are never covered by a notice, so a failed refresh leaves them visible and any
  // old empty view is taken away.
  if (!fetchedResultsArray_.empty()) {
    if (emptyView_) emptyView_->removeFromSuperview();
    return;
  }
  auto self = sharedAs<PXDRecyclePlatformController>();
  const bool listedFine = !error;
  onMain([self, key, listedFine] {
    // A level that listed fine and is empty says so, whatever failed before.
    if (listedFine && self->emptyViewLabel_) self->emptyViewLabel_->setText(textOf(key));
    self->getEmptyView(key);
  });
}

// The view is built once and used again, so the key sets the text only the first time; after that,
// addNetWorkExceptionNotice changes the label. Adding it to the list on show also moves it over if
// it was in the other one.
void PXDRecyclePlatformController::getEmptyView(const std::string& key) {
  if (!emptyView_) emptyView_ = pxdscreen::makeEmptyView(view()->bounds(), textOf(key), &emptyViewLabel_);
  (isGrid() ? std::static_pointer_cast<ui::View>(collectionView_) : std::static_pointer_cast<ui::View>(tableView_))
      ->addSubview(emptyView_);
}
