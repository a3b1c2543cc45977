#include "oldgen/screens/transfer/UploadViewController.h"

#include <algorithm>

#include "common/browser/RowTexts.h"
#include "common/views/MyDefineProgressView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/RunningRowControls.h"
#include "common/transfer/TransferListPage.h"
#include "common/transfer/TransferRun.h"
#include "common/transfer/UploadList.h"
#include "oldgen/screens/transfer/KMTransMultipleDelegate.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr double kPageButtonsHeight = 44;
constexpr double kPadWidth = 321;
constexpr double kUploadRowHeight = 68;
constexpr double kSectionHeaderHeight = 30;
constexpr double kAllButtonWidth = 120;
constexpr std::int64_t kTransferTabIndex = 2;
constexpr std::int64_t kOptionButtonTag = 1234;
// The row controls' delays, in seconds.
constexpr double kStartLater = 0.2;
constexpr double kNextAfterRunningDeleted = 0.6;
const ui::Color kActionBlue(43 / 255.0, 123 / 255.0, 240 / 255.0, 1);
const ui::Color kFailureRed(226 / 255.0, 0, 19 / 255.0, 1);
const ui::Color kStatusGrey(155 / 255.0, 155 / 255.0, 155 / 255.0, 1);

std::string localizedUploadText(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<cd::ManagedObjectContext> uploadListContext() {
  auto op = KMData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

std::int64_t uploadStatusOf(const std::shared_ptr<DocUpload>& record) { return record->status().value_or(0); }

double pageWidth() { return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width(); }

std::shared_ptr<ns::DispatchQueue> upQueue() { return TransferViewController::sharedManager()->upQueue(); }

void nextUploadOnUpQueue() {
  upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
}

void nextUploadLater(double delay) {
  ns::DispatchQueue::main()->after(delay, [] { nextUploadOnUpQueue(); });
}

void saveUploads(const std::function<void()>& change) {
  auto context = uploadListContext();
  if (!context) {
    change();
    return;
  }
  context->performBlockAndWait([&] {
    change();
    context->save();
  });
}

bool transferTabShown() {
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(KMData::sharedInstance()->tabBarController());
  return tabs && tabs->selectedIndex() == kTransferTabIndex;
}

}  // namespace

// ---------------------------------------------------------------- the page

void UploadViewController::viewDidLoad() {
  KMTableViewController::viewDidLoad();
  view()->setFrame(transfer_lists::uploadListPageFrame(kPageButtonsHeight, pageWidth()));
  auto self = sharedAs<UploadViewController>();
  tableView_ = transfer_lists::uploadListTable(view()->bounds(), self, self);
  tableView_->setTableHeaderView(headerView());
  view()->addSubview(tableView_);
}

void UploadViewController::viewWillAppear(bool animated) {
  KMTableViewController::viewWillAppear(animated);
  isForceRefresh_ = true;
  refreshDataView();
}

void UploadViewController::refreshOnMain() {
  auto self = sharedAs<UploadViewController>();
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
}

void UploadViewController::refreshDataView() {
  if (!ns::isMainThread()) {
    refreshOnMain();
    return;
  }
  const bool shown = isForceRefresh_ || transferTabShown();
  isForceRefresh_ = false;
  auto store = KMData::sharedInstance();
  if (store->isClearCacheFlag()) return;
  // The sections are read whatever tab shows: the sign-in and the
  // scheduler read them. The page redraws only while it can be seen.
  getUploadList();
  if (!shown) return;
  if (uploadArr_[0].empty() && uploadArr_[1].empty() && !store->isAutoSavePhotoOpen() &&
      !store->isAutoSaveVideoOpen()) {
    if (isViewLoaded()) getEmptyUploadView();
  } else if (emptyView_) {
    emptyView_->removeFromSuperview();
  }
  if (tableView_) tableView_->reloadData();
}

void UploadViewController::getUploadList() {
  sections_->refresh(uploadListContext(), uploadArr_[0], uploadArr_[1]);
}

void UploadViewController::getEmptyUploadView() {
  if (!emptyView_) {
    const ui::Rect bounds = view()->bounds();
    emptyView_ = std::make_shared<ui::View>(ui::RectMake(0, 0, bounds.width(), bounds.height()));
    emptyView_->setBackgroundColor(ui::Color::whiteColor());
    constexpr double side = 155;
    auto picture = ui::ImageView::create(
        ui::RectMake((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side));
    picture->setImage(imageNamedForScreenScale("没有上传"));
    emptyView_->addSubview(picture);
    auto label = ui::Label::create(ui::RectMake(0, picture->frame().maxY(), bounds.width(), 120));
    label->setText(localizedUploadText("您还没上传记录哦"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFontOfSize(18));
    label->setTextColor(ui::Color::grayColor());
    label->setNumberOfLines(0);
    emptyView_->addSubview(label);
  }
  view()->addSubview(emptyView_);
}

// ---------------------------------------------------------------- sections and rows

const UploadViewController::Records* UploadViewController::sectionAt(std::int64_t section) const {
  if (section < 0 || section >= static_cast<std::int64_t>(uploadArr_.size())) return nullptr;
  return &uploadArr_[static_cast<std::size_t>(section)];
}

std::shared_ptr<DocUpload> UploadViewController::recordAt(const ui::IndexPath& indexPath) const {
  const Records* records = sectionAt(indexPath.section());
  if (!records || indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(records->size())) return nullptr;
  return (*records)[static_cast<std::size_t>(indexPath.row())];
}

std::int64_t UploadViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(uploadArr_.size());
}

std::int64_t UploadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  const Records* records = sectionAt(section);
  return records ? static_cast<std::int64_t>(records->size()) : 0;
}

double UploadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const Records* records = sectionAt(indexPath.section());
  return records && !records->empty() ? kUploadRowHeight : 0;
}

double UploadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  const Records* records = sectionAt(section);
  return records && !records->empty() ? kSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> UploadViewController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t section) {
  return getHeaderViewWithSection(section);
}

std::shared_ptr<ui::View> UploadViewController::getHeaderViewWithSection(std::int64_t section) {
  const double width = pageWidth();
  auto header = std::make_shared<ui::View>(ui::RectMake(0, 0, width, kSectionHeaderHeight));
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  auto title = ui::Label::create(ui::RectMake(20, 0, 220, kSectionHeaderHeight));
  title->setTextAlignment(ui::TextAlignment::Left);
  title->setUserInteractionEnabled(false);
  header->addSubview(title);
  header->setUserInteractionEnabled(true);
  const Records* records = sectionAt(section);
  const std::size_t count = records ? records->size() : 0;
  if (section != 0) {
    title->setText(fillTextPlaceholders(localizedUploadText("上传完成(%ld)"), {std::to_string(count)}));
    return header;
  }
  title->setText(fillTextPlaceholders(localizedUploadText("正在上传(%ld)"), {std::to_string(count)}));
  title->setFont(ui::Font::systemFontOfSize(16));
  const auto action = records ? UploadList::allActionOf(*records) : UploadList::AllAction::None;
  if (action == UploadList::AllAction::None) return header;

  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(ui::isPad() ? 201 : width - kAllButtonWidth, 0, kAllButtonWidth, kSectionHeaderHeight));
  button->setBackgroundColor(ui::Color::clearColor());
  button->setTag(kAllHandleButtonTag);
  auto font = ui::Font::systemFontOfSize(16);
  button->titleLabel()->setFont(font);
  button->setTitle_forState(localizedUploadText("全部暂停"), ui::ControlState::Normal);
  button->setTitle_forState(localizedUploadText("全部开始"), ui::ControlState::Selected);
  button->setTitleColor_forState(kActionBlue, ui::ControlState::Normal);
  button->setTitleColor_forState(kActionBlue, ui::ControlState::Selected);
  // Selected: nothing is left to pause, the button offers to start.
  button->setSelected(action == UploadList::AllAction::Start);
  // The title ends 20 points before the button's right edge.
  const double inset = (kAllButtonWidth - ui::sizeWithFont(button->currentTitle(), font).width) / 2 - 20;
  button->setTitleEdgeInsets(ui::EdgeInsetsMake(0, inset, 0, -inset));
  button->addTarget_action_forControlEvents(sharedAs<UploadViewController>(), &UploadViewController::allHandle,
                                            ui::ControlEvents::TouchUpInside, "allHandle:");
  header->addSubview(button);
  return header;
}

std::shared_ptr<ui::TableViewCell> UploadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  if (!record) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  auto cell = std::dynamic_pointer_cast<yvCategoryCell>(
      tableView.dequeueReusableCellWithIdentifier(yvCategoryCell::uploadIdentifier()));
  if (cell)
    cell->setUploadCellInfo(record);
  else
    cell = yvCategoryCell::initWithUploadObject_stateFlag(record, yvCategoryCell::uploadIdentifier());
  cell->setYvCategoryCellControlDelegate(sharedAs<UploadViewController>());
  // Upload rows have no option menu.
  for (const auto& sub : cell->contentView()->subviews())
    if (sub->tag() == kOptionButtonTag) sub->removeFromSuperview();
  cell->progressView()->setHidden(false);
  cell->subTextLable()->setTextColor(kStatusGrey);

  if (indexPath.section() != 0) {
    auto hub = TransferViewController::sharedManager();
    hub->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(record->docRelation(), cell,
                                                                                   nullptr, hub);
    cell->progressView()->setHidden(true);
  } else {
    drawRunningRow(cell, record);
  }
  if (tableView.isEditing() && std::find(selectedUploadIndexPath_.begin(), selectedUploadIndexPath_.end(), record) !=
                                   selectedUploadIndexPath_.end()) {
    cell->setSelectedBackgroundView(ui::View::create());
    tableView.selectRowAtIndexPath_animated_scrollPosition(indexPath, true, ui::TableViewScrollPosition::None);
  }
  return cell;
}

void UploadViewController::drawRunningRow(const std::shared_ptr<yvCategoryCell>& cell,
                                          const std::shared_ptr<DocUpload>& record) {
  cell->leftImageView()->setFrame(ui::RectMake(18, 18, 32, 32));
  auto look = RunningRowControls::uploadRowLook(uploadStatusOf(record));
  if (!look) return;
  if (look->status == statusValue(DocUploadStatus::WaitingForWiFi)) look->textKey = "等待Wi-Fi";
  if (look->progress == RunningRowControls::RowProgress::Hidden) cell->progressView()->setHidden(true);
  if (look->progress == RunningRowControls::RowProgress::Drawn) showProgressWithCell_withDocUpload(cell, record);
  if (look->textKey) {
    cell->subTextLable()->setText(localizedUploadText(look->textKey));
    if (look->colour == RunningRowControls::RowTextColour::FailureRed) cell->subTextLable()->setTextColor(kFailureRed);
  }
  if (look->clearsSizeText) cell->subStoreLabel()->setText("");
  if (look->picture) cell->setImageStatus(*look->picture);
  if (look->becomesCurrent) currentCell_ = cell;
}

void UploadViewController::showProgressWithCell_withDocUpload(const std::shared_ptr<yvCategoryCell>& cell,
                                                              const std::shared_ptr<DocUpload>& record) {
  if (!cell || !record) return;
  const ShownProgress shown = shownUploadProgress(*KMData::sharedInstance(), record);
  cell->progressView()->setProgress_animated(static_cast<float>(shown.fraction), true);
  cell->subStoreLabel()->setText(UploadList::progressText(shown.bytes, record->dataSize().value_or(0)));
}

bool UploadViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle UploadViewController::tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                                           const ui::IndexPath&) {
  // Insert and delete together: the check marks of multiple selection.
  return tableView.isEditing() ? static_cast<ui::TableViewCellEditingStyle>(3) : ui::TableViewCellEditingStyle::Delete;
}

std::string UploadViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath&) {
  return localizedUploadText("清除");
}

void UploadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  if (!record) return;
  if (tableView.isEditing()) {
    selectedUploadIndexPath_.push_back(record);
    if (auto delegate = multipleDelegate_.lock()) delegate->controlTransferViewControlIndex(1);
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelectedBackgroundView(ui::View::create());
    return;
  }
  if (indexPath.section() == 1) {
    KMTableViewController::Records sections;
    for (const auto& section : uploadArr_) sections.insert(sections.end(), section.begin(), section.end());
    TransferViewController::sharedManager()->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(
        record, "upload", sections);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void UploadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
  if (!tableView.isEditing()) return;
  auto record = recordAt(indexPath);
  if (!record) return;
  std::erase(selectedUploadIndexPath_, record);
  if (auto delegate = multipleDelegate_.lock()) delegate->controlTransferViewControlIndex(1);
}

// ---------------------------------------------------------------- the row controls

std::shared_ptr<KMFileObjectUploader> UploadViewController::freshUploader() {
  auto uploader = KMFileObjectUploader::init();
  uploader->setUploadProgressDelegate(sharedAs<UploadViewController>());
  return uploader;
}

void UploadViewController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                           yvCategoryCell& cell) {
  auto self = sharedAs<UploadViewController>();
  const auto path = tableView_ ? tableView_->indexPathForCell(cell) : std::nullopt;
  auto record = path ? recordAt(*path) : nullptr;
  if (!record) {
    ns::DispatchQueue::main()->async([self] {
      if (self->tableView_) self->tableView_->reloadData();
    });
    return;
  }
  if (path->section() != 0 || cellCanNotSelect_ || celldidSelect_) return;
  celldidSelect_ = true;
  std::weak_ptr<UploadViewController> weak = self;
  ns::Timer::scheduledTimerWithTimeInterval(kControlGuard, false, [weak](ns::Timer&) {
    if (auto list = weak.lock()) list->changeCellCanNotSelect();
  });

  // The old client knows no per-file cellular permission.
  const auto action = RunningRowControls::uploadAction(
      uploadStatusOf(record),
      RunningRowControls::uploadColumn(static_cast<TransferNetState>(KMData::currentNetState()), false));
  auto row = std::static_pointer_cast<yvCategoryCell>(cell.sharedAs<yvCategoryCell>());
  auto uploader = freshUploader();
  auto startOnQueue = [uploader, record] { upQueue()->async([uploader, record] { uploader->startUploadWithDocUpload(record); }); };
  using A = RunningRowControls::UploadAction;
  if (RunningRowControls::uploadActionTakesProgress(action)) currentCell_ = row;
  switch (action) {
    case A::WaitThenStart:
      uploader->waitUploadToDocUpload_toUploadState(record, statusValue(DocUploadStatus::Uploading));
      ns::DispatchQueue::main()->after(kStartLater, startOnQueue);
      break;
    case A::ResumeThenStart:
      ns::DispatchQueue::main()->after(kStartLater, [uploader, record, startOnQueue] {
        uploader->waitUploadToDocUpload_toUploadState(record, statusValue(DocUploadStatus::Uploading));
        startOnQueue();
      });
      break;
    case A::WaitForWiFi:
    case A::WaitForNetwork:
      uploader->waitUploadToDocUpload_toUploadState(
          record, statusValue(action == A::WaitForWiFi ? DocUploadStatus::WaitingForWiFi
                                                       : DocUploadStatus::WaitingForNetwork));
      refreshOnMain();
      break;
    case A::Pause:
      uploader->pauseUpload();
      refreshOnMain();
      nextUploadLater(kStartLater);
      break;
    case A::MarkPaused:
      saveUploads([&] { record->setStatus(statusValue(DocUploadStatus::Paused)); });
      refreshOnMain();
      nextUploadLater(kStartLater);
      break;
    case A::Nothing: break;
  }
}

void UploadViewController::allHandle(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  button->setSelected(!button->isSelected());
  const Records running = uploadArr_.empty() ? Records{} : uploadArr_[0];
  if (button->isSelected()) {
    KMData::sharedInstance()->setIsUploadCancelled(true);
    KMData::cancelPartUploads();
    saveUploads([&] { UploadList::markAllPaused(running); });
    refreshOnMain();
  } else {
    saveUploads([&] { UploadList::markPausedWaiting(running); });
    refreshOnMain();
    nextUploadLater(kStartLater);
  }
}

void UploadViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                          ui::TableViewCellEditingStyle style,
                                                                          const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto record = recordAt(indexPath);
  if (!record) return;
  auto& section = uploadArr_[static_cast<std::size_t>(indexPath.section())];
  section.erase(std::remove(section.begin(), section.end(), record), section.end());
  const bool inFlight = removeUploadRecord(record);
  saveUploads([] {});
  if (inFlight)
    nextUploadLater(kNextAfterRunningDeleted);
  else
    nextUploadOnUpQueue();
  refreshDataView();
}

bool UploadViewController::removeUploadRecord(const std::shared_ptr<DocUpload>& record) {
  UploadList::RemovalHands hands;
  hands.pauseInFlight = [uploader = freshUploader()](const std::shared_ptr<DocUpload>&) { uploader->pauseUpload(); };
  hands.copyPath = [](const std::optional<std::string>& url) {
    return KMData::getAbsolutePathWithRelativePath_pathHandleType(url, 2);
  };
  hands.deleteCopy = [](const std::optional<ns::URL>& url) { KMData::deleteUploadFileIfPathIsExist(url); };
  hands.context = uploadListContext();
  hands.appGroup = ShareInUploadScreen::appGroupName(KMData::sharedInstance()->OEMConfig());
  hands.stagingFolder = [] { return KMUserPathManager::getFileUploadTempURLWithForceCreate(false).path(); };
  return UploadList::removeUploadRecord(record, hands);
}

void UploadViewController::delayStartUpload(const std::shared_ptr<DocUpload>& record) {
  auto uploader = freshUploader();
  upQueue()->async([uploader, record] { uploader->startUploadWithDocUpload(record); });
}

void UploadViewController::delayGetIsUpload() { nextUploadOnUpQueue(); }

// ---------------------------------------------------------------- the engine's notices

void UploadViewController::uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t uploaded,
                                                                              std::int64_t expected, const TransferRun& run) {
  if (!run.goesOn()) return;
  {
    std::lock_guard lock(progressMutex_);
    progress_ = {progress, uploaded, expected};
  }
  const std::string text = UploadList::progressText(uploaded, expected);
  auto self = sharedAs<UploadViewController>();
  // Asked again where the row changes: a stop may have drawn it since.
  ns::DispatchQueue::main()->async([self, progress, text, run] {
    if (!run.goesOn()) return;
    auto cell = self->currentCell_;
    auto running = std::dynamic_pointer_cast<DocUpload>(KMData::sharedInstance()->currentDocUpload());
    // Rows are reused: only the row that still shows the running file.
    if (!cell || !running || rowtexts::shownName(running->docName().value_or("")) != cell->mainTextLabel()->text())
      return;
    cell->progressView()->setProgress_animated(progress, true);
    cell->subStoreLabel()->setText(text);
  });
}

UploadViewController::Progress UploadViewController::uploadProgress() const {
  std::lock_guard lock(progressMutex_);
  return progress_;
}

void UploadViewController::oneFileFinishUpload(const std::shared_ptr<DocUpload>&) { refreshOnMain(); }
