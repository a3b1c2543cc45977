// The old browser's creation, views, title, group headers, the list and the
// grid, and its life cycle.
#include "oldgen/screens/browser/yvCategoryTableViewController.h"

#include <algorithm>

#include "common/signin/CallingApplication.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/FolderListViews.h"
#include "common/browser/FolderListing.h"
#include "common/browser/FolderScreenViews.h"
#include "common/browser/LibraryGroups.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "oldgen/browser/KMCollectionReusableView.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace {

const ui::Color kSearchStripColor{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};

std::string textOf(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double statusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

// Unwraps the folder's record from the router's object. Anything else gives null, so parentDoc_
// may be null and its users check for that.
std::shared_ptr<DocRelation> recordOf(const std::shared_ptr<ns::Object>& doc) {
  auto record = std::dynamic_pointer_cast<RouterRecord>(doc);
  return record ? std::dynamic_pointer_cast<DocRelation>(record->record()) : nullptr;
}

// A mode that was never stored reads as 0.
std::int64_t defaultsViewMode() { return ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode"); }

// "sortMethod" as a number; unreadable or none is 0.
std::int64_t sortNumber(const std::optional<std::string>& text) {
  // stoll throws on text without a leading number and on values out of range; both end as 0. No
  // stored order and "0" therefore compare as equal in viewWillAppear, and no needless fetch
  // follows.
  try {
    return text ? std::stoll(*text) : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

yvCategoryTableViewController::yvCategoryTableViewController() = default;

// parentDoc_ is read from the member doc_, since the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so doc_ has to stay declared before
// parentDoc_.
yvCategoryTableViewController::yvCategoryTableViewController(std::shared_ptr<ns::Object> doc,
                                                             std::int32_t rootFolderType, std::string handleType,
                                                             std::optional<std::string> internalFile)
    : doc_(std::move(doc)),
      parentDoc_(recordOf(doc_)),
      rootFolderType_(rootFolderType),
      handleType_(std::move(handleType)),
      internalFileDocID_(std::move(internalFile)) {
  // Only the folder with the id "/" is the top level. A missing record or a missing id counts as
  // an ordinary folder.
  isTopMostFloor_ = parentDoc_ && parentDoc_->docID() == std::optional<std::string>("/");
}

std::shared_ptr<yvCategoryTableViewController> yvCategoryTableViewController::init() {
  return std::make_shared<yvCategoryTableViewController>();
}

std::shared_ptr<yvCategoryTableViewController>
yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
    std::shared_ptr<ns::Object> doc, std::int32_t rootFolderType, const std::string& handleType,
    std::optional<std::string> internalFile) {
  return std::make_shared<yvCategoryTableViewController>(std::move(doc), rootFolderType, handleType,
                                                         std::move(internalFile));
}

// ---------------------------------------------------------------- geometry

double yvCategoryTableViewController::screenWidth() const {
  // On a pad the browser has a fixed width, so everything laid out from this value is independent
  // of the screen there.
  return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
}

// The area below the status bar and the navigation bar, used for both the list and the grid. A
// "normalDocument" screen also leaves room at the bottom, where viewDidAppear shows the tab bar:
// 49 with a status bar of 20, 83 with one of 44.
ui::Rect yvCategoryTableViewController::listFrame() const {
  const double top = statusBarHeight() + NavigationBarCore::kContentHeight;
  double height = ui::Screen::mainScreen().bounds().height() - top;
  if (handleType_ == "normalDocument") height -= statusBarHeight() > 20 ? 83 : 49;
  return ui::RectMake(0, top, screenWidth(), height);
}

// ---------------------------------------------------------------- building

void yvCategoryTableViewController::viewDidLoad() {
  // The order below matters: the buttons must exist before setNavigationTitle hands them to the
  // multi-select flow, both views before the search strips are measured against them, and the view
  // mode before one of the views is chosen.
  KMTableViewController::viewDidLoad();
  auto self = sharedAs<yvCategoryTableViewController>();
  // The screen draws its own navigation bar, so the platform's one is hidden.
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationbar_ = KMNavigationBar::initWithWidth(screenWidth());
  view()->addSubview(navigationbar_);
  view()->setBackgroundColor(ui::Color::whiteColor());

  const std::shared_ptr<yvCategoryTableViewController> noTarget;
  // Titles are passed as text keys and localised here; a missing title or picture is simply left
  // out. The lambda refers to the local self and must not outlive this method.
  auto button = [&self](const std::optional<std::string>& title, const char* image, bool isLeft, auto action,
                        std::int64_t index, const char* selector) {
    return KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        title ? std::optional<std::string>(textOf(*title)) : std::nullopt,
        image ? imageNamedForScreenScale(image) : nullptr, isLeft, self, action, index, selector);
  };
  // The top level has no parent to go back to. It gets blank buttons in these two places, so the
  // multi-select flow still receives real objects for them.
  if (isTopMostFloor_) {
    listMenuButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    isFirstLoad_ = true;
    stretchGorupArray_.clear();
    setTitle(textOf("文档"));
  } else {
    listMenuButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, imageNamedForScreenScale("nav_more_open"), false, self,
        &yvCategoryTableViewController::moreButtonItemTapped, 1, "moreButtonItemTapped:");
    backButton_ = button(std::nullopt, "back", true, &yvCategoryTableViewController::backOriginalController, 0,
                         "backOriginalController:");
    navigationbar_->setLeftBarButtonItems({backButton_});
    auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
    // A folder without a detail record or with an empty name leaves the title as it was.
    if (detail && detail->docName() && !detail->docName()->empty()) setTitle(*detail->docName());
  }
  selectMenuButton_ = button(std::nullopt, "多选", false, &yvCategoryTableViewController::multiSelectButtonItemTapped, 0,
                             "multiSelectButtonItemTapped:");
  listCancelButton_ = button(std::string("取消"), nullptr, false, &yvCategoryTableViewController::cancelButtonItemTapped,
                             0, "cancelButtonItemTapped:");
  selectAllButton_ = button(std::string("全选"), nullptr, true, &yvCategoryTableViewController::selectAllButtonItemTapped,
                            0, "selectAllButtonItemTapped:");
  selectAllNoButton_ = button(std::string("全不选"), nullptr, true,
                              &yvCategoryTableViewController::selectAllNoButtonItemTapped, 0,
                              "selectAllNoButtonItemTapped:");

  // Until this is set to true elsewhere, the row-update host reports the screen as busy.
  isNotRefresh_ = false;
  // There is one refresh header for both views; it is attached further down to whichever view is
  // shown.
  refreshHeader_ = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<KMRefreshHeader>(
      self, &yvCategoryTableViewController::downRefreshTriggered, "downRefreshTriggered:");

  // Placeholders until the first listing puts the real buttons in.
  std::vector<std::shared_ptr<ui::View>> placeholders;
  for (int i = 0; i < 2; ++i) placeholders.push_back(ui::Button::buttonWithType(ui::ButtonType::Custom));
  navigationbar_->setRightBarButtonItems(placeholders);

  auto store = KMData::sharedInstance();
  // Only a top-level screen reached through an authorised jump from another application gets the
  // button that leads back there; all three conditions must hold.
  if (isTopMostFloor_ && store->isCertify() && store->isOnlyJumpAuthorizedLogin())
    navigationbar_->setLeftBarButtonItems({button(std::nullopt, "nav_back_red", true,
                                                  &yvCategoryTableViewController::backToOriginalApp, 0,
                                                  "backToOriginalApp:")});
  setAutomaticallyAdjustsScrollViewInsets(false);

  // Both views are built with the same frame at once, but only the one for the current mode is
  // added to the screen.
  const ui::Rect frame = listFrame();
  tableView_ = browser::makeFolderTable(frame, self, self, makeLongPress());
  flowLayout_ = browser::makeFolderGridLayout(15, 15, 15, isTopMostFloor_);
  collectionView_ = browser::makeFolderGrid(frame, flowLayout_, self, self, makeLongPress());
  // A collection view can only dequeue cell and header classes registered beforehand, so this
  // comes before any listing.
  browser::registerFolderGridViews<KMCollectionReusableView, KMCollectionViewCell>(*collectionView_, gridItemSize(false));

  if (handleType_ == "normalDocument") creatSortButtonAndSearchBar();

  // These two members record what the screen is showing. viewWillAppear compares them with the
  // stored defaults to notice a change made elsewhere.
  currentViewMode_ = defaultsViewMode();
  currentSortMode_ = ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod");
  // The casts give both branches one type; the two pointer types do not convert to each other, and
  // the conditional would not compile without them.
  auto shown = isGridMode() ? std::static_pointer_cast<ui::ScrollView>(collectionView_)
                            : std::static_pointer_cast<ui::ScrollView>(tableView_);
  shown->addSubview(refreshHeader_);
  view()->addSubview(shown);

  setNavigationTitle();
  // Comes last, because the listing needs the views, the header and the sort order in place.
  refreshTriggered();
}

// The screen is the field's delegate, so a tap ends in textFieldShouldBeginEditing, which opens
// the search screen instead of the keyboard. The delegate is passed weakly because the screen
// itself owns the fields.
std::shared_ptr<ui::TextField> yvCategoryTableViewController::makeSearchField(double width,
                                                                              bool platformGreyPlaceholder) {
  return browser::makeSearchField(width, textOf("搜索关键字、内链路径、外链地址"), platformGreyPlaceholder, false,
                                  std::weak_ptr<ui::TextFieldDelegate>(sharedAs<yvCategoryTableViewController>()));
}

// Makes two strips, since a view can have only one parent. The table takes its strip as the header
// view; the grid gets its own as a subview at the top of its content, so both scroll with the
// rows.
void yvCategoryTableViewController::creatSortButtonAndSearchBar() {
  const double width = screenWidth();
  auto header = ui::View::create(ui::RectMake(0, 0, width, NavigationBarCore::kContentHeight));
  header->setBackgroundColor(kSearchStripColor);
  searchTableBar_ = makeSearchField(tableView_->frame().width(), false);
  header->addSubview(searchTableBar_);
  tableView_->setTableHeaderView(header);

  searchCollectionView_ = ui::View::create(ui::RectMake(0, 0, width, NavigationBarCore::kContentHeight));
  searchCollectionView_->setBackgroundColor(kSearchStripColor);
  searchCollectionBar_ = makeSearchField(collectionView_->frame().width(), true);
  searchCollectionView_->addSubview(searchCollectionBar_);
  collectionView_->addSubview(searchCollectionView_);
}

// Catches up with what changed while the screen was hidden. The cases are tried in order and the
// first that fits ends the method: a mark asking for a network refresh, a mark asking for a local
// reload, a changed view mode, a changed sort order.
void yvCategoryTableViewController::viewWillAppear(bool animated) {
  KMTableViewController::viewWillAppear(animated);
  if (!isViewLoaded() || !tableView_) return;
  auto defaults = ns::UserDefaults::standardUserDefaults();
  const std::int64_t storedMode = defaults->integerForKey("viewMode");
  const std::optional<std::string> storedSort = defaults->stringForKey("sortMethod");
  getExtAppInfoRequest_.reset();
  // Compared as numbers, so a different spelling of the same order is no change.
  const bool sortChanged = sortNumber(storedSort) != sortNumber(currentSortMode_);
  auto store = KMData::sharedInstance();
  const std::string id = parentDoc_ ? parentDoc_->docID().value_or("") : "";
  // Adopts the stored sort order and view mode without a refresh of its own, because both callers
  // reload right afterwards. The sort order goes first, so that the reload already uses it.
  auto takeOver = [&] {
    if (sortChanged) currentSortMode_ = storedSort;
    if (storedMode != currentViewMode_) {
      currentViewMode_ = storedMode;
      changeCurrentViewFormMode_isRefresh(storedMode, false);
    }
  };
  // A value comes back only if this folder was marked, and it holds the marks of the other
  // folders. Storing it keeps the next appearance from refreshing again. A folder marked in both
  // lists keeps its local mark here and is reloaded for it the next time.
  if (auto rest = browser::withoutFolderMark(store->viewShouldUpdateWithNetArr(), id)) {
    takeOver();
    refreshTriggered();
    store->setViewShouldUpdateWithNetArr(std::move(*rest));
    return;
  }
  if (auto rest = browser::withoutFolderMark(store->viewShouldUpdateArr(), id)) {
    takeOver();
    reloadDataWithoutNet();
    store->setViewShouldUpdateArr(std::move(*rest));
    return;
  }
  if (storedMode != currentViewMode_) {
    currentViewMode_ = storedMode;
    // The rows are fetched in the new order before the switch, so the other view does not come up
    // with the old one.
    if (sortChanged) {
      currentSortMode_ = storedSort;
      fetchRows(false);
    }
    changeCurrentViewFormMode_isRefresh(storedMode, true);
    return;
  }
  if (!sortChanged) return;
  currentSortMode_ = storedSort;
  fetchRows(false);
  auto self = sharedAs<yvCategoryTableViewController>();
  // The reload waits for the next turn of the main queue. The block holds the screen strongly, so
  // it stays alive until the reload has run.
  ns::DispatchQueue::main()->async([self] { self->reloadDataCurrentViewWithStorageMode(false); });
}

void yvCategoryTableViewController::viewDidAppear(bool animated) {
  KMTableViewController::viewDidAppear(animated);
  // In multi-select mode the tab bar is not brought back, and screens with another handle type
  // leave it alone.
  if (auto tabs = tabBarController(); tabs && !isMultiSelectMode_ && handleType_ == "normalDocument")
    tabs->tabBar()->setHidden(false);
  if (auto stack = navigationController()) removePlatformTabBarButtons(*stack);
}

void yvCategoryTableViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void yvCategoryTableViewController::backToOriginalApp(const std::shared_ptr<ui::Button>&) {
  const auto back = KMData::sharedInstance()->authorizedBackURL();
  if (!back) return;
  // Only the edition's calling schemes are opened; another tells the user.
  openCallingApplication(fillTextPlaceholders("%@://a=1", {*back}), StoreGeneration::Old);
}

// ---------------------------------------------------------------- group headers

bool yvCategoryTableViewController::isExpanded(std::int64_t group) const {
  // Reads the same stretchGorupArray_ that clickStretch changes; viewDidLoad empties it on the top
  // level.
  return LibraryGroups::isStretched(topMostFloorGroupMessageArray_, stretchGorupArray_, group);
}

std::shared_ptr<ui::View> yvCategoryTableViewController::getHeaderViewWithSection(std::int64_t section) {
  const std::string text = LibraryGroups::titleAt(topMostFloorGroupMessageArray_, section,
                                                  [](std::string_view key) { return textOf(key); });
  // The section travels in the button's tag, counted from kGroupHeaderTagBase: the header of
  // section 2 carries base + 2, and clickStretch subtracts the base to get 2 back.
  auto header = LibraryGroups::headerButton(screenWidth(), section, kGroupHeaderTagBase, isExpanded(section), text);
  header->addTarget_action_forControlEvents(sharedAs<yvCategoryTableViewController>(), &yvCategoryTableViewController::clickStretch,
                                            ui::ControlEvents::TouchUpInside, "clickStretch:");
  return header;
}

// Opens or closes the group of the tapped header and redraws from the rows at hand.
void yvCategoryTableViewController::clickStretch(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  button->setSelected(!button->isSelected());
  // The button was flipped just before, so its new state is the one recorded. If the change is not
  // accepted, there is nothing to redraw.
  if (!LibraryGroups::setStretched(topMostFloorGroupMessageArray_, stretchGorupArray_,
                                   button->tag() - kGroupHeaderTagBase, button->isSelected()))
    return;
  reloadDataCurrentViewWithStorageMode(false);
  // Reloading a table drops its selected rows, which would lose the user's ticks in multi-select
  // mode. They are set again from selectedIndexPath_; the grid is not handled here.
  if (!isGridMode() && tableView_->isEditing()) {
    // The selection survives the reload.
    const std::vector<ui::IndexPath> kept = selectedIndexPath_;
    // Runs over a copy, so a change to selectedIndexPath_ during the loop cannot invalidate it.
    for (const ui::IndexPath& path : kept)
      tableView_->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
  }
}
