// The favourites page: set-up, every refresh road, the prevent view, the
// empty page, the favourites list and its records, rows and cells, opening
// and downloading, thumbnails.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_RecentModule/PXDRecentFilesController.h"
#include "common/AppServices.h"
#include "common/browser/ThumbnailQueue.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/recycle/PXDFavoriteListRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

namespace {

constexpr const char* kPlainCellIdentifier = "UICollectionViewCell";
constexpr const char* kCategoryType = "Favorite";
const ui::Color kEmptyTextColor = ui::Color::colorWithRed_green_blue_alpha(0.2, 0.2, 0.2, 1);
const ui::Color kCellBorder = ui::Color::colorWithWhite_alpha(0.9, 1);
// The keys an entry of the list answer must have to be shown.
constexpr const char* kEntryKeys[] = {"docid", "name", "path", "size", "create_time"};

std::int64_t viewModeDefault() { return ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode"); }

std::shared_ptr<ui::ViewController> windowRootScreen() {
  if (auto services = AppServices::current()) return services->rootViewController();
  auto delegate = ui::Application::sharedApplication().delegate();
  auto window = delegate ? delegate->window() : nullptr;
  return window ? window->rootViewController() : nullptr;
}

void failureToast(const std::string& key) { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸"); }

bool hasEntryKeys(const ns::Dictionary& entry) {
  return std::all_of(std::begin(kEntryKeys), std::end(kEntryKeys), [&entry](const char* key) {
    const ns::Value* value = entry.find(key);
    return value && !value->isNilOrNull();
  });
}

// The answer's values on the entry's detail, flagged as a favourite.
void fillFavoriteDetail(const std::shared_ptr<DocDetail>& detail, const ns::Dictionary& entry) {
  detail->setDocName(entry.get("name").stringValue());
  detail->setDataSize(entry.get("size").integerValue());
  detail->setClient_mtime(PXDData::getDateFromNumberTime(entry.get("create_time")));
  const ns::Value* modified = entry.find("modified");
  if (modified && !modified->isNilOrNull())
    detail->setModified(PXDData::getDateFromNumberTime(*modified));
  else
    detail->setModified(std::nullopt);
  detail->setPath(entry.get("path").stringValue());
  detail->setIsFavorite(true);
}

}  // namespace

std::shared_ptr<PXDFavoriteController> PXDFavoriteController::init() { return std::make_shared<PXDFavoriteController>(); }

bool PXDFavoriteController::offline() {
  auto reachability = kit::Reachability::reachabilityForInternetConnection();
  return !reachability || reachability->currentReachabilityStatus() == kit::kNetworkNotReachable;
}

// ---------------------------------------------------------------- geometry

double PXDFavoriteController::pageWidth() { return PXDRecentFilesController::pageWidth(); }

ui::Rect PXDFavoriteController::pageFrame() { return PXDRecentFilesController::pageFrame(); }

ui::Rect PXDFavoriteController::listFrame() {
  const ui::Rect page = pageFrame();
  return ui::RectMake(0, 0, page.width(), page.height());
}

std::shared_ptr<ui::ScrollView> PXDFavoriteController::shownView() const {
  if (currentViewMode_ != 0) return collectionView_;
  return tableView_;
}

void PXDFavoriteController::reloadShownView() {
  if (currentViewMode_ != 0) {
    if (collectionView_) collectionView_->reloadData();
  } else if (tableView_) {
    tableView_->reloadData();
  }
}

std::shared_ptr<DocRelation> PXDFavoriteController::entryAt(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= filsArray_.size()) return nullptr;
  return filsArray_[static_cast<std::size_t>(row)];
}

// ---------------------------------------------------------------- set-up

std::shared_ptr<ui::RefreshControl> PXDFavoriteController::makeRefreshControl() {
  auto control = ui::RefreshControl::create();
  control->addTarget_action_forControlEvents(sharedAs<PXDFavoriteController>(),
                                             &PXDFavoriteController::downRefreshFavoriteFile,
                                             ui::ControlEvents::ValueChanged, "downRefreshFavoriteFile");
  return control;
}

void PXDFavoriteController::viewDidLoad() {
  PXDTableViewController::viewDidLoad();
  selectedIndexPath_.clear();
  selectedDocumentArray_.clear();
  propertyDic_ = ns::Dictionary{};
  view()->setFrame(pageFrame());
  const ui::Rect frame = listFrame();
  auto self = sharedAs<PXDFavoriteController>();
  if (!tableView_) {
    setAutomaticallyAdjustsScrollViewInsets(false);
    tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setTableFooterView(ui::View::create());
  }
  if (!collectionView_) {
    setAutomaticallyAdjustsScrollViewInsets(false);
    flowLayout_ = std::make_shared<ui::CollectionViewFlowLayout>();
    collectionView_ = pxdscreen::makeDocumentGrid(frame, 9, flowLayout_, std::weak_ptr<ui::CollectionViewDelegate>(self),
                                                  std::weak_ptr<ui::CollectionViewDataSource>(self));
    const ui::Size item = collectionView_layout_sizeForItemAtIndexPath(*collectionView_, *flowLayout_, {0, 0});
    collectionView_->registerFactory_forCellWithReuseIdentifier(
        [item] { return PXDCollectionViewCell::initWithFrame(ui::RectMake(0, 0, item.width, item.height)); },
        PXDCollectionViewCell::documentIdentifier());
    collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>(kPlainCellIdentifier);
  }
  refreshControl_ = makeRefreshControl();
  currentViewMode_ = viewModeDefault();
  auto shown = shownView();
  view()->addSubview(shown);
  shown->addSubview(refreshControl_);
  isFirstEnter_ = true;
  refreshFavoriteFile();
}

void PXDFavoriteController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    if (auto pop = stack->interactivePopGestureRecognizer()) {
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDFavoriteController>()));
      pop->setEnabled(true);
    }
  }
  if (isFirstEnter_)
    isFirstEnter_ = false;
  else
    refreshFavoriteFile();
  auto shown = shownView();
  if (shown && shown->contentOffset().y < 0) shown->setContentOffset({0, 0});
}

void PXDFavoriteController::didReceiveMemoryWarning() { PXDTableViewController::didReceiveMemoryWarning(); }

bool PXDFavoriteController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

// ---------------------------------------------------------------- refreshing

void PXDFavoriteController::localRefreshFile() { refreshFavoriteFile(); }

void PXDFavoriteController::refreshFavoriteFile() {
  refreshPage();
  sendListFavoriteRequestWithPreventView(true);
}

void PXDFavoriteController::refreshPage() {
  currentViewMode_ = viewModeDefault();
  auto self = sharedAs<PXDFavoriteController>();
  ns::DispatchQueue::main()->async([self] {
    const bool grid = self->currentViewMode_ != 0;
    auto other = grid ? std::static_pointer_cast<ui::ScrollView>(self->tableView_)
                      : std::static_pointer_cast<ui::ScrollView>(self->collectionView_);
    if (other) other->removeFromSuperview();
    if (self->refreshControl_) self->refreshControl_->removeFromSuperview();
    self->refreshControl_ = self->makeRefreshControl();
    auto shown = self->shownView();
    if (!shown) return;
    shown->setFrame(listFrame());
    shown->addSubview(self->refreshControl_);
    self->view()->addSubview(shown);
    self->reloadShownView();
  });
}

void PXDFavoriteController::downRefreshFavoriteFile() {
  if (offline()) {
    failureToast("网络连接失败");
    auto control = refreshControl_;
    if (control && control->isRefreshing())
      ns::DispatchQueue::main()->async([control] { control->endRefreshing(); });
    return;
  }
  auto overlay = kit::ProgressHUD::initWithView(view());
  overlay->setLabelText(pxdscreen::localized("加载中..."));
  overlay->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<PXDFavoriteController>()));
  std::weak_ptr<PXDFavoriteController> weak = sharedAs<PXDFavoriteController>();
  auto host = view();
  ns::DispatchQueue::main()->async([weak, overlay, host] {
    host->addSubview(overlay);
    overlay->showWhileExecuting_animated(
        [weak] {
          if (auto screen = weak.lock()) screen->sendListFavoriteRequestWithPreventView(false);
        },
        true);
  });
}

void PXDFavoriteController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  auto control = refreshControl_;
  if (control && control->isRefreshing()) ns::DispatchQueue::main()->async([control] { control->endRefreshing(); });
}

void PXDFavoriteController::sendListFavoriteRequestWithPreventView(bool preventView) {
  if (offline()) {
    removePreventViewFromMainViewWithTime(kPreventViewDelay);
    failureToast("网络连接失败");
    return;
  }
  if (preventView) showPreventViewOnMainView();
  auto request = std::make_shared<PXDFavoriteListRequest>();
  auto built = request->sendRequestNativeSync();
  std::weak_ptr<PXDFavoriteController> weak = sharedAs<PXDFavoriteController>();
  if (!built) {
    if (preventView) removePreventViewFromMainViewWithTime(kPreventViewDelay);
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, preventView](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto screen = weak.lock();
        const PXDRequestOutcome outcome{data, response, error};
        if (error || outcome.statusCode() != 200) {
          request->checkDataException_withResponse_withError(data, response, error);
        } else if (screen) {
          // Only a list gets here (the request's answer form): anything else
          // failed above, told, and what is shown stays.
          if (auto rows = RequestAnswer::rowListAnswer(data))
            screen->makeDataSourceWithDictionary(ns::Value(RequestAnswer::keptRows(*rows, "favourites")));
        }
        if (preventView && screen) screen->removePreventViewFromMainViewWithTime(kPreventViewDelay);
      });
}

void PXDFavoriteController::makeDataSourceWithDictionary(const std::optional<ns::Value>& answer) {
  auto self = sharedAs<PXDFavoriteController>();
  if (!answer || !answer->isArray() || answer->array().empty()) {
    auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
    context->performBlockAndWait([self] { self->filsArray_.clear(); });
    ns::DispatchQueue::main()->async([self] {
      self->reloadShownView();
      self->showEmptyView(true);
    });
    return;
  }
  std::vector<ns::Value> entries(answer->array().rbegin(), answer->array().rend());
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  context->performBlockAndWait([self, &entries, context] {
    std::vector<std::shared_ptr<DocRelation>> result;
    for (const ns::Value& item : entries) {
      if (!item.isDictionary() || !hasEntryKeys(item.dictionary())) continue;
      const ns::Dictionary& entry = item.dictionary();
      const std::string docid = entry.get("docid").stringValue();
      const auto found =
          PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", docid}});
      std::shared_ptr<DocRelation> relation = found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
      if (relation) {
        auto detail = relation->docDetail();
        if (!detail) {
          detail = std::dynamic_pointer_cast<DocDetail>(
              cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName,
                                                                                            context));
          if (!detail) continue;
          relation->setDocDetail(detail);
        }
        fillFavoriteDetail(detail, entry);
      } else {
        relation = std::dynamic_pointer_cast<DocRelation>(
            cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName,
                                                                                          context));
        auto detail = std::dynamic_pointer_cast<DocDetail>(
            cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName,
                                                                                          context));
        if (!relation || !detail) continue;
        relation->setDocID(docid);
        fillFavoriteDetail(detail, entry);
        relation->setDocDetail(detail);
      }
      result.push_back(relation);
    }
    self->filsArray_ = std::move(result);
  });
  ns::DispatchQueue::main()->async([self] {
    self->reloadShownView();
    self->showEmptyView(false);
  });
}

// ---------------------------------------------------------------- prevent view and empty page

void PXDFavoriteController::showPreventViewOnMainView() {
  if (isPviewAppear_) return;
  auto self = sharedAs<PXDFavoriteController>();
  ns::DispatchQueue::main()->async([self] {
    if (self->preventView_) self->preventView_->removeFromSuperview();
    self->preventView_ = ui::View::create(ui::Rect{{0, 0}, ui::Screen::mainScreen().bounds().size});
    self->preventView_->setBackgroundColor(ui::Color::clearColor());
    self->isPviewAppear_ = true;
    if (auto root = windowRootScreen()) root->view()->addSubview(self->preventView_);
  });
}

void PXDFavoriteController::removePreventViewFromMainViewWithTime(double seconds) {
  auto self = sharedAs<PXDFavoriteController>();
  ns::DispatchQueue::main()->after(seconds, [self] {
    self->isPviewAppear_ = false;
    if (self->preventView_) self->preventView_->removeFromSuperview();
  });
}

std::shared_ptr<ui::View> PXDFavoriteController::emptyView() {
  if (emptyView_) return emptyView_;
  const double width = pageWidth();
  const double height = tableView_ ? tableView_->frame().height() : listFrame().height();
  emptyView_ = ui::View::create(ui::RectMake(0, 0, width, height));
  auto label = ui::Label::create(ui::RectMake(10, (height - 120) / 2, ui::isPad() ? 301 : width - 20, 90));
  label->setText(pxdscreen::localized("将文档添加到常用，以便快速访问"));
  label->setTextColor(kEmptyTextColor);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setNumberOfLines(0);
  emptyView_->addSubview(label);
  return emptyView_;
}

void PXDFavoriteController::showEmptyView(bool show) {
  if (!show) {
    if (emptyView_) emptyView_->removeFromSuperview();
    return;
  }
  if (auto shown = shownView()) shown->addSubview(emptyView());
}

// ---------------------------------------------------------------- rows and cells

std::int64_t PXDFavoriteController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDFavoriteController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(filsArray_.size());
}

double PXDFavoriteController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDFavoriteController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto entry = entryAt(indexPath.row());
  if (!entry) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  auto row =
      std::dynamic_pointer_cast<PXDCategoryCell>(tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::identifier()));
  if (row) {
    row->setCellInfo(entry);
  } else {
    row = PXDCategoryCell::initWithObject_stateFlag(entry, PXDCategoryCell::identifier());
    auto self = sharedAs<PXDFavoriteController>();
    row->setYvcategorycellDelegate(std::weak_ptr<PXDCategoryCellDelegate>(self));
    row->setDelegate(std::weak_ptr<openSwipeTableViewCellDelegate>(self));
  }
  if (auto tip = row->tipImageView()) tip->setHidden(true);
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(entry, row, nullptr,
                                                                             sharedAs<PXDTableViewController>());
  return row;
}

void PXDFavoriteController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  if (auto entry = entryAt(indexPath.row())) {
    auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView.cellForRowAtIndexPath(indexPath));
    openEntry(entry, row && row->leftImageView() ? row->leftImageView()->image() : nullptr);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

std::int64_t PXDFavoriteController::numberOfSectionsInCollectionView(ui::CollectionView&) { return 1; }

std::int64_t PXDFavoriteController::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return static_cast<std::int64_t>(filsArray_.size());
}

ui::Size PXDFavoriteController::collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                            ui::CollectionViewLayout&,
                                                                            const ui::IndexPath&) {
  if (ui::isPad()) return {94, 154};
  const double w = (ui::Screen::mainScreen().bounds().width() - 36) / 3 - 1;
  return {w, w + 60};
}

std::shared_ptr<ui::CollectionViewCell> PXDFavoriteController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto entry = entryAt(indexPath.row());
  if (filsArray_.empty() || !entry)
    return collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPlainCellIdentifier, indexPath);
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(PXDCollectionViewCell::documentIdentifier(),
                                                                       indexPath));
  if (!cell) return collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPlainCellIdentifier, indexPath);
  cell->setCellWithObject(entry);
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(entry, nullptr, cell,
                                                                             sharedAs<PXDTableViewController>());
  cell->setCollectionViewCellDelegate(std::weak_ptr<PXDCollectionViewCellDelegate>(sharedAs<PXDFavoriteController>()));
  if (auto status = cell->statusButton()) status->setHidden(true);
  if (auto tip = cell->tipButton()) tip->setHidden(true);
  cell->layer().borderWidth = 1;
  cell->layer().borderColor = kCellBorder;
  return cell;
}

void PXDFavoriteController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) {
  if (auto entry = entryAt(indexPath.row())) {
    auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView.cellForItemAtIndexPath(indexPath));
    openEntry(entry, cell && cell->mainImageView() ? cell->mainImageView()->image() : nullptr);
  }
  collectionView.deselectItemAtIndexPath_animated(indexPath, true);
}

// ---------------------------------------------------------------- opening and downloading

void PXDFavoriteController::openEntry(const std::shared_ptr<DocRelation>& entry, const ui::ImagePtr& shownImage) {
  if (browser::dataSizeOf(entry) < 0) {
    openFolderWithDocRelation(entry);
    return;
  }
  // The open decision is the tab's, which holds this page.
  auto tab = std::dynamic_pointer_cast<PXDTableViewController>(parentViewController());
  if (!tab) return;
  tab->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
      entry, kCategoryType, Records(filsArray_.begin(), filsArray_.end()), shownImage);
}

void PXDFavoriteController::openFolderWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  if (offline()) {
    failureToast("网络连接失败");
    return;
  }
  std::weak_ptr<PXDFavoriteController> weak = sharedAs<PXDFavoriteController>();
  const std::string favoriteID = docRelation->docID().value_or("");
  PXDData::updateParentDocRelation_Completion(
      docRelation, [weak, favoriteID](std::shared_ptr<DocRelation> relation, std::int64_t rootType) {
        auto screen = weak.lock();
        if (!screen) return;
        auto folder = pxdscreen::listOfResolvedEntry({std::move(relation), favoriteID, rootType});
        if (!folder) return;
        if (auto stack = screen->navigationController()) stack->pushViewController_animated(folder, true);
      });
}

void PXDFavoriteController::transPointViewSelectContinue() {
  cancelBackShadow();
  if (PXDData::sharedInstance()->sWifiOnly()) isNoWiFiLimit_ = true;
  if (selectedIndexPath_.empty()) return;
  if (auto entry = entryAt(selectedIndexPath_.front().row())) startSingleDownload(entry);
}

bool PXDFavoriteController::takeNoWifiLimit() {
  const bool allowed = isNoWiFiLimit_;
  isNoWiFiLimit_ = false;
  return allowed;
}

void PXDFavoriteController::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
    const std::shared_ptr<DocRelation>& docRelation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
    bool isSetWifiPromptAppearedFlag, bool isLoadSingle) {
  if (!docRelation) return;
  PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      docRelation, buttonIndex, updateDic, isSetWifiPromptAppearedFlag, isLoadSingle, "download");
}

// ---------------------------------------------------------------- thumbnails

void PXDFavoriteController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || !tableView_) return;
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    auto entry = entryAt(path.row());
    if (!entry || entry->docID() != docRelation->docID()) continue;
    PXDData::showThumbnailForCell_CollectionCell_withDocRelation(tableView_->cellForRowAtIndexPath(path), nullptr,
                                                                 entry);
    return;
  }
}

void PXDFavoriteController::showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) {
  if (docRelation && PXDData::sharedInstance()->sFlagIsLogin()) refreshThumbnailRows(docRelation);
  endThumbnailStep(docRelation);
}
