#include "common/chooser/DestinationChooserLevel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/FolderListing.h"
#include "common/views/openSwipeTableViewCell.h"
#include "common/browser/LibraryGroups.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/DataStoreCore.h"
#include "common/transfer/JudgedReading.h"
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
#include "platform/uikit/NavigationController.h"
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

template <class Outcome>
RequestOutcome requestOutcomeOf(const Outcome& outcome) {
  return {outcome.data, outcome.response, outcome.error};
}

bool isListing(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  return TransferAnswers::judge(row, outcome) == TransferAnswers::Verdict::Success;
}

// What a failed listing's check takes: a refusal as it came; an answer that
// proves no listing, or one the merge could not take, as one that could not
// be read.
template <class Outcome>
Outcome forCheck(const TransferAnswers::Row& row, const Outcome& outcome, bool listing) {
  const RequestOutcome answer = requestOutcomeOf(outcome);
  const RequestOutcome failed = listing ? answer.asUnreadable() : TransferAnswers::asFailure(row, answer);
  return Outcome{failed.data, failed.response, failed.error};
}

// Store work of the worker thread runs on the main queue, as every screen
// change does.
void onMainAndWait(const std::function<void()>& block) { ns::DispatchQueue::main()->sync(block); }

std::shared_ptr<ui::Label> chooserHeaderLabel(double width, double height, const std::string& text) {
  auto label = ui::Label::create(ui::RectMake(0, 0, width, height));
  label->setBackgroundColor(kChooserHeaderColor);
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setText("    " + text);
  return label;
}


}  // namespace

DestinationChooserLevel::DestinationChooserLevel(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType,
                                                 std::shared_ptr<const DestinationChooserHost> host)
    : parentDoc_(std::move(doc)), rootFolderType_(rootFolderType), host_(std::move(host)) {
  isTopMostFloor_ = parentDoc_ && parentDoc_->docID().value_or("") == "/";
  setHidesBottomBarWhenPushed(true);
}

DestinationChooserLevel::~DestinationChooserLevel() {
  ns::NotificationCenter::defaultCenter()->removeObserver(this);
}

// ---------------------------------------------------------------- set-up

void DestinationChooserLevel::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<DestinationChooserLevel>();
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
    navigationBar_ = host_->makeNavigationBar(barWidth, false);
    tableFrame = ui::RectMake(0, 44, 400, S > 20 ? 417 : 451);
  } else {
    barWidth = screen.width();
    navigationBar_ = host_->makeNavigationBar(barWidth, true);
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
    setTitle(host_->localized("文档"));
    tableView_->setTableHeaderView(chooserHeaderLabel(barWidth, kSectionHeaderHeight, host_->localized("目标位置")));
  } else {
    auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, imageForScreenScale("back"), true, self, &DestinationChooserLevel::backAction, 0,
        "backAction:");
    navigationBar_->setLeftBarButtonItems({back});
  }
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(title(), navigationBar_));

  refreshing_ = true;
  refreshTriggered();

  cancelButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      host_->localized("取消"), nullptr, false, self, &DestinationChooserLevel::cancelMove, 1,
      "cancelMove");
  navigationBar_->setRightBarButtonItems({cancelButton_});

  std::weak_ptr<DestinationChooserLevel> weak = self;
  if (const char* cancelName = cancelNotificationName())
    ns::NotificationCenter::defaultCenter()->addObserver(self, cancelName, [weak](const ns::Notification&) {
      if (auto screen = weak.lock()) screen->cancelMove();
    });
}

void DestinationChooserLevel::backAction(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- loading

bool DestinationChooserLevel::hasRows() const {
  if (isTopMostFloor_)
    return std::any_of(sections_.begin(), sections_.end(), [](const auto& s) { return !s.empty(); });
  return !rows_.empty();
}

void DestinationChooserLevel::refreshTriggered(const std::shared_ptr<ns::Object>& sender) {
  (void)sender;
  auto self = sharedAs<DestinationChooserLevel>();
  if (!hasRows()) {
    refreshing_ = true;
    ns::DispatchQueue::main()->async([self] { self->refreshing_ = true; });
  }
  auto hud = kit::ProgressHUD::initWithView(view());
  hud->setLabelText(host_->localized("加载中..."));
  hud->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
  view()->addSubview(hud);
  hud->showWhileExecuting_animated([self] { self->destRefreshCurrentPath(); }, true);
}

void DestinationChooserLevel::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  if (refreshing_) refreshing_ = false;
  if (tableView_) tableView_->reloadData();
}

void DestinationChooserLevel::reReadRows() {
  auto contents = host_->fetchLevel({}, std::nullopt, parentDoc_);
  if (isTopMostFloor_) {
    if (!contents.lists.empty()) sections_ = contents.lists;
    if (contents.isTopLevel) groups_ = contents.descriptors;
  } else if (!contents.lists.empty()) {
    rows_ = contents.lists.front();
  } else {
    rows_.clear();
  }
}

void DestinationChooserLevel::destRefreshCurrentPath() {
  const bool reachable = chooserReachability() != 0;
  enum class Road { Nothing, Entries, Folder, Offline };
  Road road = Road::Nothing;
  auto self = sharedAs<DestinationChooserLevel>();
  onMainAndWait([&] {
    auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    const std::optional<std::string> id = parentDoc_ ? parentDoc_->docID() : std::nullopt;
    auto contents = host_->fetchLevel("FETCH_BY_DOCTYPE",
                                      ns::Dictionary{{"DOCTYPE", static_cast<long long>(rootFolderType_)}}, parentDoc_);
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
      ns::DispatchQueue::main()->async([self] { self->getEmptyView(self->host_->localized("网络连接失败")); });
      return;
    case Road::Nothing: return;
  }
}

void DestinationChooserLevel::getEntryRequest(bool recovering) {
  auto self = sharedAs<DestinationChooserLevel>();
  auto done = std::make_shared<ns::Semaphore>(0);
  auto followUp = std::make_shared<std::atomic<bool>>(false);
  const bool sent = host_->sendEntryListing(
      kListingTimeout, [self, done, followUp](const std::shared_ptr<BaseRequestCore>& request,
                                              std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
        ListingOutcome outcome{std::move(data), std::move(response), std::move(error)};
        ns::DispatchQueue::main()->async(
            [self, request, outcome, followUp] { followUp->store(self->handleEntryAnswer(outcome, request)); });
        done->signal();
      });
  if (!sent) return;
  done->wait();
  // The answer's handling was queued before the wake-up: this waits for it.
  onMainAndWait([] {});
  if (followUp->load()) listRequest(!recovering);
}

void DestinationChooserLevel::listRequest(bool mayRecover) {
  auto self = sharedAs<DestinationChooserLevel>();
  auto done = std::make_shared<ns::Semaphore>(0);
  auto refused = std::make_shared<std::atomic<bool>>(false);
  const bool sent = host_->sendFolderListing(
      parentDoc_ ? parentDoc_->docID() : std::nullopt, kListingTimeout,
      [self, done, refused](const std::shared_ptr<BaseRequestCore>& request, std::optional<ns::Data> data,
                            ns::URLResponsePtr response, ns::ErrorPtr error) {
        ListingOutcome outcome{std::move(data), std::move(response), std::move(error)};
        ns::DispatchQueue::main()->async(
            [self, request, outcome, refused] { refused->store(self->handleListAnswer(outcome, request)); });
        done->signal();
      });
  if (!sent) return;
  done->wait();
  // The answer's handling (a refused folder detached) was queued before the
  // wake-up: this waits for it, and the libraries are asked only after it.
  onMainAndWait([] {});
  if (!refused->load()) return;
  // A folder the user may no longer see: the libraries are listed again,
  // which gives it back its parent or tells the user and empties the level.
  if (mayRecover) return getEntryRequest(true);
  // Refused again after the libraries gave it back: asking once more would
  // go round for ever.
  onMainAndWait([this] {
    host_->showNoPermission(rows_);
    reReadRows();
  });
}

void DestinationChooserLevel::failedListing(const ListingOutcome& outcome,
                                            const std::shared_ptr<BaseRequestCore>& request) {
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  errorAppear_ = true;
  setToolBarItemsEnabled(false);
  addNetWorkExceptionNotice(outcome);
}

void DestinationChooserLevel::listed() {
  isUploadedData_ = true;
  // Whatever went wrong before, the level shows what it has now.
  removeEmptyView();
}

bool DestinationChooserLevel::handleEntryAnswer(const ListingOutcome& outcome,
                                                const std::shared_ptr<BaseRequestCore>& request) {
  // A listing the system cancelled for a newer one ends quietly.
  if (isCancelledRun(outcome.error)) return false;
  // A 200 without a listing failed: it merges nothing and is told.
  const TransferAnswers::Row& row = host_->answers().row(TransferAnswers::kChooserRoots);
  const bool listing = isListing(row, requestOutcomeOf(outcome));
  const bool succeeded = listing && host_->mergeEntryAnswer(outcome.data, parentDoc_, chooserReachability() != 0);
  if (succeeded)
    listed();
  else
    failedListing(forCheck(row, outcome, listing), request);
  auto detail = parentDoc_ ? parentDoc_->docDetail() : nullptr;
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  const bool fake = root && root->isFake().value_or(false);
  const std::optional<std::string> id = parentDoc_ ? parentDoc_->docID() : std::nullopt;
  if (succeeded && !fake && id && *id != "/" && parentDoc_->parent()) return true;
  if (parentDoc_ && id.value_or("") != "/" && !parentDoc_->parent()) host_->showNoPermission(rows_);
  reReadRows();
  return false;
}

bool DestinationChooserLevel::handleListAnswer(const ListingOutcome& outcome,
                                               const std::shared_ptr<BaseRequestCore>& request) {
  if (isCancelledRun(outcome.error)) return false;
  const TransferAnswers::Row& row = host_->answers().row(TransferAnswers::kChooserListing);
  const bool listing = isListing(row, requestOutcomeOf(outcome));
  if (listing && host_->mergeFolderAnswer(outcome.data, parentDoc_, chooserReachability() != 0)) {
    listed();
    reReadRows();
    return false;
  }
  // The server's refusal under any status, 200 too: no permission for the
  // folder.
  if (TransferAnswers::refusedErrcode(row, requestOutcomeOf(outcome)) == std::optional<std::int64_t>(403002)) {
    parentDoc_->setParent(nullptr);
    host_->saveTree();
    return true;
  }
  failedListing(forCheck(row, outcome, listing), request);
  reReadRows();
  return false;
}

// ---------------------------------------------------------------- the network-error view

void DestinationChooserLevel::addNetWorkExceptionNotice(const ListingOutcome& outcome) {
  auto key = browser::failedListingNoticeKey(RequestOutcome{outcome.data, outcome.response, outcome.error},
                                             chooserReachability(), host_->timeoutOverAnyConnection());
  if (!key) return;
  // The top floor keeps showing its cached roots; any level keeps showing
  // its stored folders when the answer was no listing (the table told it).
  if (hasRows() && (!groups_.empty() || RequestAnswer::isUnreadableAnswerError(outcome.error))) return;
  getEmptyView(host_->localized(*key));
}

void DestinationChooserLevel::getEmptyView(const std::string& text) {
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

void DestinationChooserLevel::removeEmptyView() {
  noNetwork_ = false;
  if (emptyView_) emptyView_->removeFromSuperview();
}

// ---------------------------------------------------------------- the table

std::shared_ptr<DocRelation> DestinationChooserLevel::entryAt(const ui::IndexPath& indexPath) const {
  if (isTopMostFloor_) {
    if (indexPath.section() < 0 || indexPath.section() >= static_cast<std::int64_t>(sections_.size())) return nullptr;
    const auto& section = sections_[static_cast<std::size_t>(indexPath.section())];
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(section.size())) return nullptr;
    return section[static_cast<std::size_t>(indexPath.row())];
  }
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(indexPath.row())];
}

bool DestinationChooserLevel::isExpanded(std::int64_t section) const {
  return LibraryGroups::isStretched(groups_, stretchGorupArray_, section);
}

bool DestinationChooserLevel::isGreyed(const std::shared_ptr<DocRelation>& entry) const {
  auto store = host_->store();
  const std::string id = entry ? entry->docID().value_or("") : "";
  const ns::Array moving = store->filesWhichMoveArr();
  if (!moving.empty())
    return std::any_of(moving.begin(), moving.end(), [&id](const ns::Value& v) { return v.stringValue() == id; });
  return store->moveDocID() && *store->moveDocID() == id;
}

std::int64_t DestinationChooserLevel::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return isTopMostFloor_ ? static_cast<std::int64_t>(groups_.size()) : 1;
}

std::int64_t DestinationChooserLevel::tableView_numberOfRowsInSection(ui::TableView& tableView,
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

std::shared_ptr<ui::TableViewCell> DestinationChooserLevel::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (refreshing_ && !isTopMostFloor_) return std::make_shared<ui::TableViewCell>();
  auto entry = entryAt(indexPath);
  if (!entry) {
    auto cell = std::make_shared<ui::TableViewCell>();
    if (isUploadedData_) {
      cell->textLabel()->setText(host_->localized("该目录下没有文件夹"));
      cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    }
    return cell;
  }
  auto cell = host_->entryCell(tableView, entry);
  cell->moreButton()->setHidden(true);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  if (isTopMostFloor_)
    cell->leftImageView()->setImage(imageForScreenScale(LibraryGroups::pictureName(browser::libraryKindOf(entry))));
  const bool grey = isGreyed(entry);
  if (grey) cell->leftImageView()->setImage(host_->iconForType("grayFolder"));
  cell->mainTextLabel()->setTextColor(grey ? ui::Color::grayColor() : ui::Color::blackColor());
  cell->setUserInteractionEnabled(!grey);
  return cell;
}

double DestinationChooserLevel::tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

double DestinationChooserLevel::tableView_heightForHeaderInSection(ui::TableView& tableView,
                                                                            std::int64_t section) {
  (void)tableView, (void)section;
  return isTopMostFloor_ ? kTopHeaderHeight : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> DestinationChooserLevel::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                            std::int64_t section) {
  (void)tableView;
  const double width = view()->bounds().width();
  if (!isTopMostFloor_) {
    const bool noId = !parentDoc_ || !parentDoc_->docID();
    return chooserHeaderLabel(navigationBar_ ? navigationBar_->frame().width() : width, kSectionHeaderHeight,
                              noId ? "目标位置" : "选择目标位置");
  }
  auto header = LibraryGroups::headerButton(
      width, section, groupHeaderTagBase(), isExpanded(section),
      LibraryGroups::titleAt(groups_, section, [this](std::string_view key) { return host_->localized(key); }));
  header->addTarget_action_forControlEvents(sharedAs<DestinationChooserLevel>(),
                                            &DestinationChooserLevel::groupHeaderTapped,
                                            ui::ControlEvents::TouchUpInside, "groupHeaderTapped:");
  return header;
}

void DestinationChooserLevel::groupHeaderTapped(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  const std::int64_t section = button->tag() - groupHeaderTagBase();
  if (section < 0 || section >= static_cast<std::int64_t>(groups_.size())) return;
  button->setSelected(!button->isSelected());
  LibraryGroups::setStretched(groups_, stretchGorupArray_, section, button->isSelected());
  tableView_->reloadData();
}

void DestinationChooserLevel::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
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
  if (!std::dynamic_pointer_cast<DestinationChooserLevel>(stack->topViewController())) return;
  pushLevel(entry);
}

// ---------------------------------------------------------------- the tool bar

void DestinationChooserLevel::setToolBarItemsEnabled(bool enabled) {
  if (createFolderItem_) createFolderItem_->setEnabled(enabled);
}

bool DestinationChooserLevel::isAtAFolder() const {
  return parentDoc_ && parentDoc_->docID() && *parentDoc_->docID() != "/";
}

std::shared_ptr<ui::BarButtonItem> DestinationChooserLevel::makeCreateFolderItem() {
  createFolderItem_ = ui::BarButtonItem::initWithTitle_style_target_action(
      host_->localized("新建文件夹"), ui::BarButtonItemStyle::Plain, sharedAs<DestinationChooserLevel>(),
      &DestinationChooserLevel::createNewFolder, "createNewFolder");
  createFolderItem_->setTintColor(kChooserItemColor);
  return createFolderItem_;
}

void DestinationChooserLevel::placeToolBar(const std::vector<std::shared_ptr<ui::BarButtonItem>>& items) {
  const double height = chooserToolBarHeight();
  myToolBar_ = host_->makeToolBar(view()->bounds().width(), height);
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
  if (!host_->store()->isIPDisabled()) {
    view()->addSubview(myToolBar_);
    toolBarIsAppear_ = true;
  }
}

void DestinationChooserLevel::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setToolBarItemsEnabled(false);
  if (auto stack = navigationController()) {
    auto pop = stack->interactivePopGestureRecognizer();
    pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<DestinationChooserLevel>()));
    pop->setEnabled(true);
  }
}

void DestinationChooserLevel::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!toolBarIsAppear_) buildToolBar();
}

void DestinationChooserLevel::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  setToolBarItemsEnabled(false);
}

void DestinationChooserLevel::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (myToolBar_) myToolBar_->removeFromSuperview();
  toolBarIsAppear_ = false;
  errorAppear_ = false;
}

bool DestinationChooserLevel::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  (void)recognizer;
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}

// ---------------------------------------------------------------- cancel

void DestinationChooserLevel::cancelMove() {
  if (myToolBar_) myToolBar_->removeFromSuperview();
  toolBarIsAppear_ = false;
  auto store = host_->store();
  if (!store->filesWhichMoveArr().empty()) store->setFilesWhichMoveArr({});
}

// ---------------------------------------------------------------- new folder

void DestinationChooserLevel::createNewFolder() {
  auto alerts = host_->alerts();
  std::weak_ptr<DestinationChooserLevel> weak = sharedAs<DestinationChooserLevel>();
  auto host = host_;
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      host_->localized("新建文件夹"), std::nullopt, host_->localized("取消"), host_->localized("新建"),
      [weak, host](const std::shared_ptr<ui::AlertView>& alert, std::int64_t index) {
        if (index != 1) return;
        auto field = alert ? alert->textFieldAtIndex(0) : nullptr;
        const std::string name = field ? field->text() : std::string();
        auto alerts = host->alerts();
        if (name.empty()) {
          alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
              host->localized("创建文件夹失败"), host->localized("名称不能为空"), host->localized("确定"),
              std::nullopt, nullptr);
          ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
          return;
        }
        if (ns::utf16Length(name) >= kFolderNameLimit) {
          ns::DispatchQueue::main()->after(kNameCheckDelay, [host] {
            host->store()->createMyDefineViewWithTitle_image("文件夹名长度不能大于244个字符", "哭脸");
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

void DestinationChooserLevel::sendCreateFolder(const std::string& name) {
  std::weak_ptr<DestinationChooserLevel> weak = sharedAs<DestinationChooserLevel>();
  const TransferAnswers::Row* row = &host_->answers().row(TransferAnswers::kFolderCreation);
  host_->sendCreateFolder(
      parentDoc_ ? parentDoc_->docID().value_or("") : "", name,
      [weak, row](const std::shared_ptr<BaseRequestCore>& request, std::optional<ns::Data> data,
                  ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        if (TransferAnswers::judge(*row, outcome) == TransferAnswers::Verdict::Success) {
          ns::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->refreshTriggered();
          });
        } else {
          const RequestOutcome failed = TransferAnswers::asFailure(*row, outcome);
          request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        }
      });
}
