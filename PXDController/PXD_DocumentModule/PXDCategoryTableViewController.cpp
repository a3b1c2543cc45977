// The folder screen's creation, views, title, group headers, empty page,
// feature guide and life cycle.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "newgen/requests/account/PXDGetExtAppInfoRequest.h"

#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "PXDController/PXD_DocumentModule/PXDMySortChooseView.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "PXDController/PXDScreenHelpers.h"
#include "common/signin/CallingApplication.h"
#include "common/browser/FolderListViews.h"
#include "common/browser/FolderListing.h"
#include "common/browser/FolderScreenViews.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/views/PXDFileTitleButton.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/LibraryGroups.h"
#include "common/browser/MultiSelectMode.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace {

const ui::Color kSearchStripColor{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};
constexpr double kSearchHeight = 44;
constexpr double kGuideSteps = 5;

double folderStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

std::string textOf(std::string_view key) { return pxddocument::localized(key); }

// The title's arrow, drawn in the tint (the main colour).
ui::ImagePtr titleArrow(const std::string& name) {
  auto image = imageNamedForScreenScale(name);
  return image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

std::int64_t guideDefault() {
  return ns::UserDefaults::standardUserDefaults()->integerForKey("GuideFunction");
}

std::int64_t currentGuideStep() {
  auto index = PXDData::sharedInstance()->currentGuideIndex();
  if (!index) return 0;
  try {
    return std::stoll(*index);
  } catch (...) {
    return 0;
  }
}

}  // namespace

PXDCategoryTableViewController::PXDCategoryTableViewController() = default;

std::shared_ptr<PXDCategoryTableViewController> PXDCategoryTableViewController::init() {
  return std::make_shared<PXDCategoryTableViewController>();
}

std::shared_ptr<PXDCategoryTableViewController>
PXDCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
    const std::shared_ptr<DocRelation>& doc, std::int32_t rootFolderType, const std::string& handleType,
    const std::optional<std::string>& internalFile) {
  auto screen = init();
  screen->parentDoc_ = doc;
  screen->rootFolderType_ = rootFolderType;
  screen->handleType_ = handleType;
  if (internalFile && !internalFile->empty()) screen->internalFileDocID_ = internalFile;
  screen->isTopMostFloor_ = doc && doc->docID() == std::optional<std::string>("/");
  return screen;
}

// ---------------------------------------------------------------- geometry

double PXDCategoryTableViewController::listWidth() const {
  return ui::isPad() ? kPadListWidth : ui::Screen::mainScreen().bounds().width();
}

ui::Rect PXDCategoryTableViewController::listFrame() const {
  const double S = folderStatusBarHeight();
  double height = ui::Screen::mainScreen().bounds().height() - S - NavigationBarCore::kContentHeight;
  if (handleType_ == "normalDocument") height -= S > 20 ? 83 : 49;
  return ui::RectMake(0, S + NavigationBarCore::kContentHeight, listWidth(), height);
}

// ---------------------------------------------------------------- life cycle

void PXDCategoryTableViewController::viewDidLoad() {
  PXDTableViewController::viewDidLoad();
  initAllView();
  if (!PXDData::sharedInstance()->isShowedVersionUpdateMessage()) PXDData::checkVersionUpdateNew();
}

std::shared_ptr<ui::LongPressGestureRecognizer> PXDCategoryTableViewController::makeLongPress() {
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->setMinimumPressDuration(kLongPressDuration);
  press->addTarget_action(sharedAs<PXDCategoryTableViewController>(),
                          &PXDCategoryTableViewController::collectionViewCellLongPressedHandle,
                          "collectionViewCellLongPressedHandle:");
  return press;
}

void PXDCategoryTableViewController::initAllView() {
  auto self = sharedAs<PXDCategoryTableViewController>();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());
  isNotRefresh_ = false;

  refreshHeader_ = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<PXDRefreshHeader>(
      self, &PXDCategoryTableViewController::downRefreshTriggered, "downRefreshTriggered:");

  const ui::Rect frame = listFrame();
  if (!tableView_) {
    setAutomaticallyAdjustsScrollViewInsets(false);
    tableView_ = browser::makeFolderTable(frame, self, self, makeLongPress());
  }
  if (!collectionView_) {
    flowLayout_ = browser::makeFolderGridLayout(8, 9, 11, isTopMostFloor_);
    collectionView_ = browser::makeFolderGrid(frame, flowLayout_, self, self, makeLongPress());
    const ui::Size item = collectionView_layout_sizeForItemAtIndexPath(*collectionView_, *flowLayout_, {0, 0});
    browser::registerFolderGridViews<PXDCollectionReusableView, PXDCollectionViewCell>(*collectionView_, item);
  }

  auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
  currentViewMode_ = detail ? detail->viewMode().value_or(0) : 0;
  currentSortMode_ = ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod");
  auto shown = isGridMode() ? std::static_pointer_cast<ui::ScrollView>(collectionView_)
                            : std::static_pointer_cast<ui::ScrollView>(tableView_);
  shown->addSubview(refreshHeader_);
  view()->addSubview(shown);

  initPartUI();

  // Placeholders until the listing puts the real buttons in.
  std::vector<std::shared_ptr<ui::View>> placeholders;
  for (int i = 0; i < 2; ++i)
    placeholders.push_back(PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, nullptr, false, self, &PXDCategoryTableViewController::moreButtonItemTapped, i,
        "moreButtonItemTapped:"));
  navigationBar_->setRightBarButtonItems(placeholders);

  auto store = PXDData::sharedInstance();
  if (isTopMostFloor_ && store->isCertify() && store->isOnlyJumpAuthorizedLogin()) {
    navigationBar_->setLeftBarButtonItems({PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, imageNamedForScreenScale("nav_back_red"), true, self,
        &PXDCategoryTableViewController::backToOriginalApp, 0, "backToOriginalApp:")});
  }

  if (currentGuideStep() < kGuideSteps) {
    if (auto window = ui::Application::sharedApplication().keyWindow(); window && window->rootViewController()) {
      auto root = window->rootViewController()->view();
      guidePrevertView_ = ui::View::create(root->bounds());
      guidePrevertView_->setBackgroundColor(ui::Color::clearColor());
      guidePrevertView_->setUserInteractionEnabled(true);
      auto tap = std::make_shared<ui::TapGestureRecognizer>();
      tap->addTarget_action(self, &PXDCategoryTableViewController::TapGuidePrevertClick, "TapGuidePrevertClick:");
      guidePrevertView_->addGestureRecognizer(tap);
      root->addSubview(guidePrevertView_);
    }
  }

  refreshTriggered();
}

void PXDCategoryTableViewController::initPartUI() {
  auto self = sharedAs<PXDCategoryTableViewController>();
  navigationBar_ = PXDNavigationBar::initWithWidth(listWidth());
  view()->addSubview(navigationBar_);
  auto button = [&self](const std::optional<std::string>& title, const char* image, bool isLeft, auto action,
                        std::int64_t index, const char* selector) {
    return PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        title ? std::optional<std::string>(textOf(*title)) : std::nullopt, image ? imageNamedForScreenScale(image) : nullptr,
        isLeft, self, action, index, selector);
  };
  if (isTopMostFloor_) {
    isFirstLoad_ = true;
    stretchGorupArray_.clear();
    setTitle(textOf("文档"));
    listMenuButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  } else {
    listMenuButton_ = button(std::nullopt, "nav_more_open", false, &PXDCategoryTableViewController::moreButtonItemTapped,
                             1, "moreButtonItemTapped:");
    backButton_ = button(std::nullopt, "back", true, &PXDCategoryTableViewController::backOriginalController, 0,
                         "backOriginalController:");
    navigationBar_->setLeftBarButtonItems({backButton_});
    auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
    if (detail && detail->docName() && !detail->docName()->empty()) setTitle(*detail->docName());
  }
  selectMenuButton_ = button(std::nullopt, "多选", false, &PXDCategoryTableViewController::multiSelectButtonItemTapped,
                             0, "multiSelectButtonItemTapped:");
  listCancelButton_ = button(std::string("取消"), nullptr, false, &PXDCategoryTableViewController::cancelButtonItemTapped,
                             0, "cancelButtonItemTapped:");
  selectAllButton_ = button(std::string("全选"), nullptr, true, &PXDCategoryTableViewController::selectAllButtonItemTapped,
                            0, "selectAllButtonItemTapped:");
  selectAllNoButton_ = button(std::string("全不选"), nullptr, true,
                              &PXDCategoryTableViewController::selectAllNoButtonItemTapped, 0,
                              "selectAllNoButtonItemTapped:");
  setNavigationTitle();
  if (handleType_ == "normalDocument") creatSortButtonAndSearchBar();
}

std::shared_ptr<ui::TextField> PXDCategoryTableViewController::makeSearchField(double width,
                                                                               bool platformGreyPlaceholder) {
  return pxdscreen::makeSearchField(width, textOf("搜索关键字、文档标签、SharedLink、HTTPLink"), platformGreyPlaceholder, true,
                                   std::weak_ptr<ui::TextFieldDelegate>(sharedAs<PXDCategoryTableViewController>()));
}

void PXDCategoryTableViewController::creatSortButtonAndSearchBar() {
  const double width = listWidth();
  auto header = ui::View::create(ui::RectMake(0, 0, width, kSearchHeight));
  header->setBackgroundColor(kSearchStripColor);
  searchTableBar_ = makeSearchField(tableView_->frame().width(), false);
  header->addSubview(searchTableBar_);
  tableView_->setTableHeaderView(header);

  searchCollectionView_ = ui::View::create(ui::RectMake(0, 0, width, kSearchHeight));
  searchCollectionView_->setBackgroundColor(kSearchStripColor);
  searchCollectionBar_ = makeSearchField(collectionView_->frame().width(), true);
  searchCollectionView_->addSubview(searchCollectionBar_);
  collectionView_->addSubview(searchCollectionView_);
}

// ---------------------------------------------------------------- the title

void PXDCategoryTableViewController::setNavigationTitle() {
  browser::MultiSelectMode::setNavigationTitle(multiSelectHost(), true);
}

void PXDCategoryTableViewController::showTitleButton() {
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  navigationBar_->setTitleBtnWithText_AndActionBlock(title(), [weak](const std::shared_ptr<ui::ImageView>& arrow) {
    auto screen = weak.lock();
    if (!screen) return;
    auto menu = PXDpullDownNavView::sharedManger();
    if (menu->isNotDismiss()) {
      if (arrow) arrow->setImage(titleArrow("下拉箭头"));
      menu->removePullDownView();
      return;
    }
    if (arrow) {
      arrow->setImage(titleArrow("上拉箭头"));
      arrow->setTintColor(PXDMainColor());
    }
    menu->setDelegate(std::static_pointer_cast<PXDPullDownNavViewDelegate>(screen));
    menu->creatViewIn_withDocRelation_isNormal(ui::Application::sharedApplication().keyWindow(), screen->parentDoc_,
                                               false);
  });
  if (auto titleButton = navigationBar_->titleBtnView(); titleButton && titleButton->btnImg())
    titleButton->btnImg()->setTintColor(PXDMainColor());
}

// ---------------------------------------------------------------- group headers

bool PXDCategoryTableViewController::isExpanded(std::int64_t group) const {
  return LibraryGroups::isStretched(topMostFloorGroupMessageArray_, stretchGorupArray_, group);
}

std::shared_ptr<ui::View> PXDCategoryTableViewController::getHeaderViewWithSection(std::int64_t section) {
  const std::string text = LibraryGroups::titleAt(topMostFloorGroupMessageArray_, section,
                                                  [](std::string_view key) { return textOf(key); });
  auto header = LibraryGroups::headerButton(listWidth(), section, kGroupHeaderTagBase, isExpanded(section), text);
  header->addTarget_action_forControlEvents(sharedAs<PXDCategoryTableViewController>(), &PXDCategoryTableViewController::clickStretch,
                                            ui::ControlEvents::TouchUpInside, "clickStretch:");
  return header;
}

void PXDCategoryTableViewController::clickStretch(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  button->setSelected(!button->isSelected());
  if (!LibraryGroups::setStretched(topMostFloorGroupMessageArray_, stretchGorupArray_,
                                   button->tag() - kGroupHeaderTagBase, button->isSelected()))
    return;
  reloadDataCurrentViewWithStorageMode(true);
  if (!isGridMode() && tableView_->isEditing()) {
    // The selection survives the reload.
    const std::vector<ui::IndexPath> kept = selectedIndexPath_;
    for (const ui::IndexPath& path : kept)
      tableView_->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
  }
}

// ---------------------------------------------------------------- the empty page

void PXDCategoryTableViewController::getEmptyView(const std::string& key) {
  noNetwork_ = true;
  if (!emptyView_) emptyView_ = pxdscreen::makeEmptyView(view()->bounds(), textOf(key));
  (isGridMode() ? std::static_pointer_cast<ui::View>(collectionView_) : std::static_pointer_cast<ui::View>(tableView_))
      ->addSubview(emptyView_);
}

void PXDCategoryTableViewController::removeEmptyView() {
  if (emptyView_) emptyView_->removeFromSuperview();
}

void PXDCategoryTableViewController::resetIsSelected() {
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  ns::DispatchQueue::main()->after(0.6, [weak] {
    if (auto screen = weak.lock()) screen->isSelected_ = false;
  });
}

// ---------------------------------------------------------------- the feature guide

void PXDCategoryTableViewController::showFeatureGuide() {
  auto store = PXDData::sharedInstance();
  if (store->sFlagIsLogin() && currentGuideStep() <= kGuideSteps) {
    const std::int64_t g = guideDefault();
    std::optional<std::int64_t> step;
    std::int64_t origin = -1;
    if (isTopMostFloor_ && g <= 4) {
      if (!isGridMode()) {
        for (std::size_t i = 0; i < rows_.groups.size(); ++i) {
          if (isExpanded(static_cast<std::int64_t>(i)) && !rows_.groups[i].empty()) {
            origin = static_cast<std::int64_t>(i);
            break;
          }
        }
      }
      if (!(g == 4 && origin == -1)) step = g + 1;
    } else if (g <= 5 && !isTopMostFloor_ && handleType_ == "normalDocument") {
      step = g + 1;
    }
    auto window = ui::Application::sharedApplication().keyWindow();
    if (step && window && window->rootViewController()) {
      myDefineView_ = std::make_shared<PXDMyDefineView>();
      myDefineView_->creatGuideFunctionViewIndex_FileHandleOriginIndex_view(*step, origin,
                                                                            window->rootViewController()->view());
    }
  }
  if (guidePrevertView_) guidePrevertView_->removeFromSuperview();
}

void PXDCategoryTableViewController::TapGuidePrevertClick(const std::shared_ptr<ui::GestureRecognizer>&) {
  if (currentGuideStep() >= kGuideSteps && guidePrevertView_) guidePrevertView_->removeFromSuperview();
}

// ---------------------------------------------------------------- appearing and leaving

void PXDCategoryTableViewController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  getExtAppInfoRequest_.reset();
  if (auto stack = navigationController()) {
    auto pop = stack->interactivePopGestureRecognizer();
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDCategoryTableViewController>()));
    pop->setEnabled(true);
  }
  auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
  const std::int64_t storedMode = detail ? detail->viewMode().value_or(0) : 0;
  const std::optional<std::string> storedSort = ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod");
  auto asNumber = [](const std::optional<std::string>& text) -> std::int64_t {
    try {
      return text ? std::stoll(*text) : 0;
    } catch (...) {
      return 0;
    }
  };
  const bool sortChanged = asNumber(storedSort) != asNumber(currentSortMode_);
  auto store = PXDData::sharedInstance();
  const std::string id = parentDoc_ ? parentDoc_->docID().value_or("") : "";
  auto take = [&id](ns::Array list, const std::function<void(ns::Array)>& store) {
    auto rest = browser::withoutFolderMark(std::move(list), id);
    if (rest) store(std::move(*rest));
    return rest.has_value();
  };
  auto adjust = [&] {
    if (sortChanged) currentSortMode_ = storedSort;
    if (storedMode != currentViewMode_) {
      currentViewMode_ = storedMode;
      changeCurrentViewFormMode_isRefresh(storedMode, false);
    }
  };
  if (take(store->viewShouldUpdateWithNetArr(), [&store](ns::Array a) { store->setViewShouldUpdateWithNetArr(std::move(a)); })) {
    adjust();
    refreshTriggered();
    return;
  }
  if (take(store->viewShouldUpdateArr(), [&store](ns::Array a) { store->setViewShouldUpdateArr(std::move(a)); })) {
    adjust();
    reloadDataWithoutNet();
    return;
  }
  if (storedMode != currentViewMode_) {
    currentViewMode_ = storedMode;
    if (sortChanged) {
      currentSortMode_ = storedSort;
      fetchRows(false);
      changeSortWhenAutoSaveOpen();
    }
    changeCurrentViewFormMode_isRefresh(storedMode, true);
    return;
  }
  if (sortChanged) {
    currentSortMode_ = storedSort;
    fetchRows(false);
    changeSortWhenAutoSaveOpen();
    auto self = sharedAs<PXDCategoryTableViewController>();
    ns::DispatchQueue::main()->async([self] {
      if (self->isGridMode())
        self->collectionView_->reloadData();
      else
        self->tableView_->reloadData();
    });
  }
}

void PXDCategoryTableViewController::viewDidAppear(bool animated) {
  PXDTableViewController::viewDidAppear(animated);
  auto tabs = tabBarController();
  if (!tabs) return;
  if (!isMultiSelectMode_ && handleType_ == "normalDocument") tabs->tabBar()->setHidden(false);
  for (const auto& sub : tabs->tabBar()->subviews())
    if (sub->privateRole() == ui::PrivateViewRole::TabBarButton) sub->removeFromSuperview();
}

void PXDCategoryTableViewController::viewWillDisappear(bool animated) {
  PXDTableViewController::viewWillDisappear(animated);
  clearView_.drop();
  PXDData::sharedInstance()->setIsDeleting(false);
  // The spreadsheet's address is not opened for a screen that has gone.
  if (getExtAppInfoRequest_) getExtAppInfoRequest_->cancel();
  browser::closeMenusAfterLeaving(myDefineMenuView_, PXDMySortChooseView::sharedAlertView());
}

void PXDCategoryTableViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  auto stack = navigationController();
  if (!stack) return;
  // A screen shown on its own from a caught link closes the link's window.
  if (std::dynamic_pointer_cast<PXDMainNavigationController>(stack) && stack->viewControllers().size() < 2) {
    if (auto watcher = PXDAutoCatchLinkAlertControl::shared()) watcher->dismissWindow();
    return;
  }
  stack->popViewControllerAnimated(true);
}

void PXDCategoryTableViewController::backToOriginalApp(const std::shared_ptr<ui::Button>&) {
  const auto back = PXDData::sharedInstance()->authorizedBackURL();
  if (!back) return;
  // Only the edition's calling schemes are opened; another tells the user.
  openCallingApplication(fillTextPlaceholders("%@://a=1", {*back}), StoreGeneration::New);
}

bool PXDCategoryTableViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}
