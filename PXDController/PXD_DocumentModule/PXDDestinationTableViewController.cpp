#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"

#include <algorithm>
#include <cmath>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/PXDCustomToolBar.h"
#include "common/PXDNavigationBar.h"
#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/LibraryGroups.h"
#include "common/errors/ErrorMapping.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextField.h"

namespace {

const ui::Color kChooserHeaderColor{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};
const ui::Color kChooserItemColor{43 / 255.0, 123 / 255.0, 240 / 255.0, 1};
constexpr double kTopHeaderHeight = LibraryGroups::kHeaderHeight;
constexpr double kSectionHeaderHeight = 30;
constexpr double kNameCheckDelay = 0.6;

int chooserReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

double chooserStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

double chooserToolBarHeight() { return chooserStatusBarHeight() > 20 ? 83 : 49; }

bool isCancelledRun(const ns::ErrorPtr& error) {
  return error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorCancelled;
}

bool isSuccessfulRun(const ns::ErrorPtr& error, const ns::URLResponsePtr& response) {
  return PXDRequestOutcome{std::nullopt, response, error}.isSuccess();
}

// Store work of the worker thread runs on the main queue, as every screen
// change does.
void onMainAndWait(const std::function<void()>& block) { ns::DispatchQueue::main()->sync(block); }

std::shared_ptr<ui::Label> chooserHeaderLabel(double width, double height, const std::string& key) {
  auto label = ui::Label::create(ui::RectMake(0, 0, width, height));
  label->setBackgroundColor(kChooserHeaderColor);
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setText("    " + pxddocument::localized(key));
  return label;
}


}  // namespace

PXDDestinationTableViewController::PXDDestinationTableViewController(std::shared_ptr<DocRelation> doc,
                                                                     std::int64_t rootFolderType)
    : parentDoc_(std::move(doc)), rootFolderType_(rootFolderType) {
  isTopMostFloor_ = parentDoc_ && parentDoc_->docID().value_or("") == "/";
  setHidesBottomBarWhenPushed(true);
}

PXDDestinationTableViewController::~PXDDestinationTableViewController() {
  ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

std::shared_ptr<PXDDestinationTableViewController> PXDDestinationTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<PXDDestinationTableViewController>(doc, rootFolderType);
}

// ---------------------------------------------------------------- set-up

void PXDDestinationTableViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDDestinationTableViewController>();
  navigationItem()->setHidesBackButton(true);
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());

  auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
  std::string name = detail ? detail->docName().value_or("") : "";
  if (!name.empty()) setTitle(name);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double S = chooserStatusBarHeight();
  double barWidth;
  ui::Rect tableFrame;
  if (ui::isPad()) {
    barWidth = 400;
    navigationBar_ = PXDNavigationBar::initWithWidth_isStatus(barWidth, false);
    tableFrame = ui::RectMake(0, 44, 400, S > 20 ? 417 : 451);
  } else {
    barWidth = screen.width();
    navigationBar_ = PXDNavigationBar::initWithWidth(barWidth);
    tableFrame = ui::RectMake(0, S + 44, screen.width(), screen.height() - S - 44 - chooserToolBarHeight());
  }
  tableView_ = ui::TableView::create(tableFrame, ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setTableFooterView(ui::View::create());
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  view()->addSubview(navigationBar_);

  if (isTopMostFloor_) {
    stretchGorupArray_.clear();
    setTitle(pxddocument::localized("文档"));
    tableView_->setTableHeaderView(chooserHeaderLabel(barWidth, kSectionHeaderHeight, "目标位置"));
  } else {
    auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, imageForScreenScale("back"), true, self, &PXDDestinationTableViewController::backAction, 0,
        "backAction:");
    navigationBar_->setLeftBarButtonItems({back});
  }
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(title(), navigationBar_));

  refreshing_ = true;
  refreshTriggered();

  cancelButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      pxddocument::localized("取消"), nullptr, false, self, &PXDDestinationTableViewController::cancelMove, 1,
      "cancelMove");
  navigationBar_->setRightBarButtonItems({cancelButton_});

  std::weak_ptr<PXDDestinationTableViewController> weak = self;
  if (const char* cancelName = cancelNotificationName())
    ns::NotificationCenter::defaultCenter()->addObserver(self, cancelName, [weak](const ns::Notification&) {
      if (auto screen = weak.lock()) screen->cancelMove();
    });
}

void PXDDestinationTableViewController::backAction(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- loading

bool PXDDestinationTableViewController::hasRows() const {
  if (isTopMostFloor_)
    return std::any_of(sections_.begin(), sections_.end(), [](const auto& s) { return !s.empty(); });
  return !rows_.empty();
}

void PXDDestinationTableViewController::refreshTriggered(const std::shared_ptr<ns::Object>& sender) {
  (void)sender;
  auto self = sharedAs<PXDDestinationTableViewController>();
  if (!hasRows()) {
    refreshing_ = true;
    ns::DispatchQueue::main()->async([self] { self->refreshing_ = true; });
  }
  auto hud = kit::ProgressHUD::initWithView(view());
  hud->setLabelText(pxddocument::localized("加载中..."));
  hud->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
  view()->addSubview(hud);
  hud->showWhileExecuting_animated([self] { self->destRefreshCurrentPath(); }, true);
}

void PXDDestinationTableViewController::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  if (refreshing_) refreshing_ = false;
  if (tableView_) tableView_->reloadData();
}

void PXDDestinationTableViewController::reReadRows() {
  auto contents = PXDData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
      {}, std::nullopt, parentDoc_);
  if (isTopMostFloor_) {
    if (!contents.lists.empty()) sections_ = contents.lists;
    if (contents.isTopLevel) groups_ = contents.descriptors;
  } else if (!contents.lists.empty()) {
    rows_ = contents.lists.front();
  } else {
    rows_.clear();
  }
}

void PXDDestinationTableViewController::destRefreshCurrentPath() {
  const bool reachable = chooserReachability() != 0;
  enum class Road { Nothing, Entries, Folder, Offline };
  Road road = Road::Nothing;
  auto self = sharedAs<PXDDestinationTableViewController>();
  onMainAndWait([&] {
    auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    const std::optional<std::string> id = parentDoc_ ? parentDoc_->docID() : std::nullopt;
    auto contents = PXDData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
        "FETCH_BY_DOCTYPE", ns::Dictionary{{"DOCTYPE", static_cast<long long>(rootFolderType_)}}, parentDoc_);
    if (root && root->isFake().value_or(false)) {
      rows_ = contents.lists.empty() ? std::vector<std::shared_ptr<DocRelation>>{} : contents.lists.front();
      road = (!rows_.empty() || reachable) ? Road::Entries : Road::Offline;
    } else if (id && *id == "/") {
      if (!contents.lists.empty()) sections_ = contents.lists;
      if (isTopMostFloor_ && contents.isTopLevel) groups_ = contents.descriptors;
      road = Road::Entries;
    } else if (!id) {
      road = Road::Nothing;
    } else {
      if (navigationBar_ && cancelButton_) navigationBar_->setRightBarButtonItems({cancelButton_});
      rows_ = contents.lists.empty() ? std::vector<std::shared_ptr<DocRelation>>{} : contents.lists.front();
      road = (!rows_.empty() || reachable) ? Road::Folder : Road::Offline;
    }
  });
  switch (road) {
    case Road::Entries: return getEntryRequest();
    case Road::Folder: return listRequest();
    case Road::Offline:
      ns::DispatchQueue::main()->async([self] { self->getEmptyView(pxddocument::localized("网络连接失败")); });
      return;
    case Road::Nothing: return;
  }
}

void PXDDestinationTableViewController::getEntryRequest() {
  auto request = std::make_shared<PXDListDocumentRootRequest>();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  built->setTimeoutInterval(kListingTimeout);
  auto self = sharedAs<PXDDestinationTableViewController>();
  auto done = std::make_shared<ns::Semaphore>(0);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("OpenCategory"), std::string("0"),
      [self, request, done](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ListingOutcome outcome{std::move(data), std::move(response), std::move(error)};
        ns::DispatchQueue::main()->async([self, request, outcome] { self->handleEntryAnswer(outcome, request); });
        done->signal();
      });
  done->wait();
}

void PXDDestinationTableViewController::listRequest() {
  auto request = PXDListRequest::initWithGNS(parentDoc_ ? parentDoc_->docID() : std::nullopt);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  built->setTimeoutInterval(kListingTimeout);
  auto self = sharedAs<PXDDestinationTableViewController>();
  auto done = std::make_shared<ns::Semaphore>(0);
  auto refused = std::make_shared<std::atomic<bool>>(false);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("OpenCategory"), std::string("0"),
      [self, request, done, refused](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const bool noPermission = !isSuccessfulRun(error, response) && PXDRequestTableCheck::errcodeOf(data) == std::optional<std::int64_t>(403002);
        refused->store(noPermission);
        ListingOutcome outcome{std::move(data), std::move(response), std::move(error)};
        ns::DispatchQueue::main()->async(
            [self, request, outcome, noPermission] { self->handleListAnswer(outcome, request, noPermission); });
        done->signal();
      });
  done->wait();
  // A folder the user may no longer see: the libraries are listed again,
  // which tells the user and empties the level.
  if (refused->load()) getEntryRequest();
}

void PXDDestinationTableViewController::failedListing(const ListingOutcome& outcome,
                                                      const std::shared_ptr<PXDBaseRequest>& request) {
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  errorAppear_ = true;
  setToolBarItemsEnabled(false);
  addNetWorkExceptionNotice(outcome.error);
}

void PXDDestinationTableViewController::mergeListing(const std::optional<ns::Value>& entries, TreeMerge merge) {
  if (entries && chooserReachability() != 0) {
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables(
        "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", parentDoc_->docID().value_or("")}});
    merge(entries->array(), parentDoc_, old, false);
  }
  isUploadedData_ = true;
  // Whatever went wrong before, the level shows what it has now.
  removeEmptyView();
}

void PXDDestinationTableViewController::handleEntryAnswer(const ListingOutcome& outcome,
                                                          const std::shared_ptr<PXDBaseRequest>& request) {
  // A listing the system cancelled for a newer one ends quietly.
  if (isCancelledRun(outcome.error)) return;
  if (isSuccessfulRun(outcome.error, outcome.response)) {
    mergeListing(PXDListDocumentRootRequestConverter::convert(outcome.data),
                 &PXDData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation);
  } else {
    failedListing(outcome, request);
  }
  if (parentDoc_ && parentDoc_->docID().value_or("") != "/" && !parentDoc_->parent())
    PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows_);
  reReadRows();
}

void PXDDestinationTableViewController::handleListAnswer(const ListingOutcome& outcome,
                                                         const std::shared_ptr<PXDBaseRequest>& request, bool refused) {
  if (isCancelledRun(outcome.error)) return;
  if (isSuccessfulRun(outcome.error, outcome.response)) {
    mergeListing(PXDListRequestConverter::convert(outcome.data),
                 &PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation);
    reReadRows();
  } else if (refused) {
    parentDoc_->setParent(nullptr);
    PXDData::sharedInstance()->coreDataOperator()->managedObjectContext()->save();
  } else {
    failedListing(outcome, request);
    reReadRows();
  }
}

// ---------------------------------------------------------------- the network-error view

void PXDDestinationTableViewController::addNetWorkExceptionNotice(const ns::ErrorPtr& error) {
  if (!error || error->domain() != ns::NSURLErrorDomain) return;
  auto key = ErrorMapping::transportMessageKey(chooserReachability(), error->code());
  if (!key) return;
  if (hasRows() && !groups_.empty()) return;
  getEmptyView(pxddocument::localized(*key));
}

void PXDDestinationTableViewController::getEmptyView(const std::string& text) {
  noNetwork_ = true;
  const ui::Rect bounds = view()->bounds();
  if (!emptyView_) {
    emptyView_ = ui::View::create(ui::RectMake(0, 44, bounds.width(), bounds.height()));
    emptyView_->setBackgroundColor(ui::Color::whiteColor());
    const double top = emptyView_->frame().height() / 2 - 108;
    auto picture = std::make_shared<ui::ImageView>(ui::RectMake((bounds.width() - 155) / 2, top, 155, 155));
    picture->setImage(imageForScreenScale("网络异常"));
    emptyView_->addSubview(picture);
    emptyLabel_ = ui::Label::create(ui::RectMake(0, picture->frame().maxY(), bounds.width(), 120));
    emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
    emptyLabel_->setFont(ui::Font::systemFontOfSize(18));
    emptyLabel_->setTextColor(ui::Color::grayColor());
    emptyLabel_->setNumberOfLines(0);
    emptyView_->addSubview(emptyLabel_);
  }
  emptyLabel_->setText(text);
  view()->addSubview(emptyView_);
  if (tableView_) tableView_->reloadData();
}

void PXDDestinationTableViewController::removeEmptyView() {
  noNetwork_ = false;
  if (emptyView_) emptyView_->removeFromSuperview();
}

// ---------------------------------------------------------------- the table

std::shared_ptr<DocRelation> PXDDestinationTableViewController::entryAt(const ui::IndexPath& indexPath) const {
  if (isTopMostFloor_) {
    if (indexPath.section() < 0 || indexPath.section() >= static_cast<std::int64_t>(sections_.size())) return nullptr;
    const auto& section = sections_[static_cast<std::size_t>(indexPath.section())];
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(section.size())) return nullptr;
    return section[static_cast<std::size_t>(indexPath.row())];
  }
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(indexPath.row())];
}

bool PXDDestinationTableViewController::isExpanded(std::int64_t section) const {
  if (section < 0 || section >= static_cast<std::int64_t>(groups_.size())) return false;
  const auto& group = groups_[static_cast<std::size_t>(section)];
  return std::find(stretchGorupArray_.begin(), stretchGorupArray_.end(), group) != stretchGorupArray_.end();
}

bool PXDDestinationTableViewController::isGreyed(const std::shared_ptr<DocRelation>& entry) const {
  auto store = PXDData::sharedInstance();
  const std::string id = entry ? entry->docID().value_or("") : "";
  const ns::Array moving = store->filesWhichMoveArr();
  if (!moving.empty())
    return std::any_of(moving.begin(), moving.end(), [&id](const ns::Value& v) { return v.stringValue() == id; });
  return store->moveDocID() && *store->moveDocID() == id;
}

std::int64_t PXDDestinationTableViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return isTopMostFloor_ ? static_cast<std::int64_t>(groups_.size()) : 1;
}

std::int64_t PXDDestinationTableViewController::tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                                                std::int64_t section) {
  (void)tableView;
  if (isTopMostFloor_) {
    if (!isExpanded(section) || section >= static_cast<std::int64_t>(sections_.size())) return 0;
    return static_cast<std::int64_t>(sections_[static_cast<std::size_t>(section)].size());
  }
  if (noNetwork_) return 0;
  if (refreshing_) return 1;
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(rows_.size()));
}

std::shared_ptr<ui::TableViewCell> PXDDestinationTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (refreshing_ && !isTopMostFloor_) return std::make_shared<ui::TableViewCell>();
  auto entry = entryAt(indexPath);
  if (!entry) {
    auto cell = std::make_shared<ui::TableViewCell>();
    if (isUploadedData_) {
      cell->textLabel()->setText(pxddocument::localized("该目录下没有文件夹"));
      cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    }
    return cell;
  }
  std::shared_ptr<PXDCategoryCell> cell =
      std::dynamic_pointer_cast<PXDCategoryCell>(tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::identifier()));
  if (cell) {
    cell->setCellInfo(entry);
  } else {
    cell = PXDCategoryCell::initWithObject_stateFlag(entry, PXDCategoryCell::identifier());
    cell->setIsRevealEnabled(false);
  }
  cell->moreButton()->setHidden(true);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  if (isTopMostFloor_) {
    cell->leftImageView()->setImage(imageForScreenScale(LibraryGroups::pictureName(browser::libraryKindOf(entry))));
  }
  if (isGreyed(entry)) {
    cell->leftImageView()->setImage(PXDData::sharedInstance()->iconForType("grayFolder"));
    cell->mainTextLabel()->setTextColor(ui::Color::grayColor());
    cell->setUserInteractionEnabled(false);
  } else {
    cell->mainTextLabel()->setTextColor(ui::Color::blackColor());
    cell->setUserInteractionEnabled(true);
  }
  return cell;
}

double PXDDestinationTableViewController::tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

double PXDDestinationTableViewController::tableView_heightForHeaderInSection(ui::TableView& tableView,
                                                                            std::int64_t section) {
  (void)tableView, (void)section;
  return isTopMostFloor_ ? kTopHeaderHeight : kSectionHeaderHeight;
}

std::string PXDDestinationTableViewController::groupTitle(const ns::Dictionary& group) const {
  return LibraryGroups::title(group, [](std::string_view key) { return pxddocument::localized(key); });
}

std::shared_ptr<ui::View> PXDDestinationTableViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                            std::int64_t section) {
  (void)tableView;
  const double width = view()->bounds().width();
  if (!isTopMostFloor_) {
    const bool noId = !parentDoc_ || !parentDoc_->docID();
    return chooserHeaderLabel(navigationBar_ ? navigationBar_->frame().width() : width, kSectionHeaderHeight,
                              noId ? "目标位置" : "选择目标位置");
  }
  const bool known = section >= 0 && section < static_cast<std::int64_t>(groups_.size());
  auto header = LibraryGroups::headerButton(width, section, groupHeaderTagBase(), isExpanded(section),
                                            known ? groupTitle(groups_[static_cast<std::size_t>(section)]) : "");
  header->addTarget_action_forControlEvents(sharedAs<PXDDestinationTableViewController>(),
                                            &PXDDestinationTableViewController::groupHeaderTapped,
                                            ui::ControlEvents::TouchUpInside, "groupHeaderTapped:");
  return header;
}

void PXDDestinationTableViewController::groupHeaderTapped(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  const std::int64_t section = button->tag() - groupHeaderTagBase();
  if (section < 0 || section >= static_cast<std::int64_t>(groups_.size())) return;
  button->setSelected(!button->isSelected());
  const auto& group = groups_[static_cast<std::size_t>(section)];
  auto at = std::find(stretchGorupArray_.begin(), stretchGorupArray_.end(), group);
  if (button->isSelected() && at == stretchGorupArray_.end()) stretchGorupArray_.push_back(group);
  if (!button->isSelected() && at != stretchGorupArray_.end()) stretchGorupArray_.erase(at);
  tableView_->reloadData();
}

void PXDDestinationTableViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (!hasRows()) return;
  auto entry = entryAt(indexPath);
  if (!entry) return;
  auto stack = navigationController();
  if (!stack) return;
  auto detail = entry->docDetail();
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  if (root && root->isFake().value_or(false)) return pushLevel(entry);
  if (!detail || detail->dataSize().value_or(0) != -1) return;
  if (!std::dynamic_pointer_cast<PXDDestinationTableViewController>(stack->topViewController())) return;
  pushLevel(entry);
}

void PXDDestinationTableViewController::pushLevel(const std::shared_ptr<DocRelation>& entry) {
  if (auto stack = std::dynamic_pointer_cast<PXDDestinationNavigationController>(navigationController()))
    stack->pushFolder_Animated_WithType(entry, true, rootFolderType_);
}

// ---------------------------------------------------------------- the tool bar

void PXDDestinationTableViewController::setToolBarItemsEnabled(bool enabled) {
  for (const auto& item : {createFolderItem_, moveItem_, copyItem_})
    if (item) item->setEnabled(enabled);
}

void PXDDestinationTableViewController::buildToolBar() {
  auto self = sharedAs<PXDDestinationTableViewController>();
  auto item = [&self](const std::string& key, void (PXDDestinationTableViewController::*action)(), const char* sel) {
    auto made = ui::BarButtonItem::initWithTitle_style_target_action(pxddocument::localized(key),
                                                                     ui::BarButtonItemStyle::Plain, self, action, sel);
    made->setTintColor(kChooserItemColor);
    return made;
  };
  createFolderItem_ = item("新建文件夹", &PXDDestinationTableViewController::createNewFolder, "createNewFolder");
  moveItem_ = item("移动到此位置", &PXDDestinationTableViewController::startMoveFile, "startMoveFile");
  copyItem_ = item("复制到此位置", &PXDDestinationTableViewController::startCopyFile, "startCopyFile");
  const bool atALevel = parentDoc_ && parentDoc_->docID() && *parentDoc_->docID() != "/";
  setToolBarItemsEnabled(atALevel && !errorAppear_);
  auto flexible = [] { return ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };
  const bool move = PXDData::sharedInstance()->isMoveNotCopy();
  placeToolBar({flexible(), createFolderItem_, flexible(), move ? moveItem_ : copyItem_, flexible()});
}

void PXDDestinationTableViewController::placeToolBar(const std::vector<std::shared_ptr<ui::BarButtonItem>>& items) {
  const double height = chooserToolBarHeight();
  myToolBar_ = PXDCustomToolBar::initWithWidth_Height(view()->bounds().width(), height);
  if (ui::isPad()) {
    const ui::Rect b = view()->bounds();
    myToolBar_->setFrame(ui::RectMake(0, b.height() - height, b.width(), height));
    // The sheet's bottom corners are round: so are the bar's.
    const double w = b.width(), r = kToolBarCornerRadius;
    auto corners = std::make_shared<ui::BezierPath>();
    corners->moveToPoint({0, 0});
    corners->addLineToPoint({w, 0});
    corners->addLineToPoint({w, height - r});
    corners->addArcWithCenter_radius_startAngle_endAngle_clockwise({w - r, height - r}, r, 0, M_PI / 2, true);
    corners->addLineToPoint({r, height});
    corners->addArcWithCenter_radius_startAngle_endAngle_clockwise({r, height - r}, r, M_PI / 2, M_PI, true);
    corners->closePath();
    myToolBar_->layer().maskPath = corners;
  }
  myToolBar_->setItems(items);
  if (!PXDData::sharedInstance()->isIPDisabled()) {
    view()->addSubview(myToolBar_);
    toolBarIsAppear_ = true;
  }
}

void PXDDestinationTableViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setToolBarItemsEnabled(false);
  if (auto stack = navigationController()) {
    auto pop = stack->interactivePopGestureRecognizer();
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDDestinationTableViewController>()));
    pop->setEnabled(true);
  }
}

void PXDDestinationTableViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!toolBarIsAppear_) buildToolBar();
}

void PXDDestinationTableViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  setToolBarItemsEnabled(false);
}

void PXDDestinationTableViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (myToolBar_) myToolBar_->removeFromSuperview();
  toolBarIsAppear_ = false;
  errorAppear_ = false;
}

bool PXDDestinationTableViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  (void)recognizer;
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

// ---------------------------------------------------------------- move here, copy here, cancel

void PXDDestinationTableViewController::moveOrCopyHere(bool move) {
  auto store = PXDData::sharedInstance();
  auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
  store->setDestFolderName(detail ? detail->docName() : std::nullopt);
  auto stack = std::dynamic_pointer_cast<PXDDestinationNavigationController>(navigationController());
  const std::string destination = parentDoc_ ? parentDoc_->docID().value_or("") : "";
  if (auto delegate = stack ? stack->movefileDelegate() : nullptr) {
    const bool single = store->isSingleMove();
    if (move)
      single ? delegate->moveFileToDelegate(destination) : delegate->moveFilesToDelegate(destination);
    else
      single ? delegate->copyFileToDelegate(destination) : delegate->copyFilesToDelegate(destination);
  }
  ns::DispatchQueue::main()->async([stack] {
    if (stack) stack->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

void PXDDestinationTableViewController::startMoveFile() { moveOrCopyHere(true); }

void PXDDestinationTableViewController::startCopyFile() { moveOrCopyHere(false); }

void PXDDestinationTableViewController::cancelMove() {
  if (auto stack = navigationController()) stack->dismissViewControllerAnimated_completion(true, nullptr);
  if (myToolBar_) myToolBar_->removeFromSuperview();
  toolBarIsAppear_ = false;
  auto store = PXDData::sharedInstance();
  if (!store->filesWhichMoveArr().empty()) store->setFilesWhichMoveArr({});
}

// ---------------------------------------------------------------- new folder

void PXDDestinationTableViewController::createNewFolder() {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  std::weak_ptr<PXDDestinationTableViewController> weak = sharedAs<PXDDestinationTableViewController>();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      pxddocument::localized("新建文件夹"), std::nullopt, pxddocument::localized("取消"), pxddocument::localized("新建"),
      [weak](const std::shared_ptr<ui::AlertView>& alert, std::int64_t index) {
        if (index != 1) return;
        auto field = alert ? alert->textFieldAtIndex(0) : nullptr;
        const std::string name = field ? field->text() : std::string();
        auto alerts = PXDSingleAlertView::sharedAlertView();
        if (name.empty()) {
          alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
              pxddocument::localized("创建文件夹失败"), pxddocument::localized("名称不能为空"),
              pxddocument::localized("确定"), std::nullopt, nullptr);
          ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
          return;
        }
        if (ns::utf16Length(name) >= kFolderNameLimit) {
          ns::DispatchQueue::main()->after(kNameCheckDelay, [] {
            PXDData::sharedInstance()->createMyDefineViewWithTitle_image("文件夹名长度不能大于244个字符", "哭脸");
          });
          return;
        }
        ns::DispatchQueue::main()->after(kNameCheckDelay, [weak, name] {
          if (auto screen = weak.lock()) screen->sendCreateFolder(name);
        });
      });
  ns::DispatchQueue::main()->async([alerts] {
    if (auto alert = alerts->alert()) alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alerts->show();
  });
}

void PXDDestinationTableViewController::sendCreateFolder(const std::string& name) {
  auto request = PXDCreateFolderRequest::initWithGNS_folderName(parentDoc_ ? parentDoc_->docID().value_or("") : "", name);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  std::weak_ptr<PXDDestinationTableViewController> weak = sharedAs<PXDDestinationTableViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string("0"),
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (isSuccessfulRun(error, response)) {
          ns::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->refreshTriggered();
          });
        } else {
          request->checkDataException_withResponse_withError(data, response, error);
        }
      });
}
