#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "PXDController/PXD_TransferModule/View/PXDTransferEmptyView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/TransferListPage.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadList.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace {

constexpr const char* kUpEmptyImage = "没有上传";
constexpr double kUploadListTabStripHeight = 44;
constexpr double kUploadRowHeight = 68;
constexpr std::int64_t kUploadTransferTabIndex = 2;
constexpr std::int64_t kUploadRowScratchTag = 1234;

std::shared_ptr<cd::ManagedObjectContext> uploadListContext() {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

bool uploadTransferTabSelected() {
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(PXDData::sharedInstance()->tabBarController());
  return tabs && tabs->selectedIndex() == kUploadTransferTabIndex;
}

}  // namespace

PXDUploadViewController::PXDUploadViewController() = default;

std::shared_ptr<PXDUploadViewController> PXDUploadViewController::init() {
  return std::make_shared<PXDUploadViewController>();
}

double PXDUploadViewController::listWidth() {
  return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
}

std::shared_ptr<PXDFileObjectUploader> PXDUploadViewController::currentUploader() {
  if (!currentUploader_) currentUploader_ = PXDUploadList::newUploader();
  return currentUploader_;
}

// ---------------------------------------------------------------- life cycle

void PXDUploadViewController::viewDidLoad() {
  PXDTableViewController::viewDidLoad();
  view()->setFrame(transfer_lists::uploadListPageFrame(kUploadListTabStripHeight, listWidth()));
  auto self = sharedAs<PXDUploadViewController>();
  tableView_ = transfer_lists::uploadListTable(view()->bounds(), self, self);
  tableView_->setTableHeaderView(headerView());
  view()->addSubview(tableView_);
}

void PXDUploadViewController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  isForceRefresh_ = true;
  refreshDataView();
}

// ---------------------------------------------------------------- refresh

void PXDUploadViewController::refreshDataView() {
  ns::Log("upload refreshDataView");
  if (isForceRefresh_)
    isForceRefresh_ = false;
  else if (!uploadTransferTabSelected())
    return;
  if (PXDData::sharedInstance()->isClearCacheFlag()) return;
  getUploadList();
  auto store = PXDData::sharedInstance();
  if (uploadingArr_->empty() && uploadedArr_->empty() && !store->isAutoSavePhotoOpen() && !store->isAutoSaveVideoOpen())
    getEmptyUploadView();
  else if (emptyView_)
    emptyView_->removeFromSuperview();
  PXDTransferViewController::sharedManager()->controlTransferViewControlIndex(1);
  if (tableView_) tableView_->reloadData();
  if (uploadingController_) uploadingController_->refreshDataView();
}

void PXDUploadViewController::getUploadList() {
  auto context = uploadListContext();
  if (!context) return;
  // The arrays keep their identity: the selection may hold uploadingArr.
  sections_->refresh(context, *uploadingArr_, *uploadedArr_);
  uploadArr_ = {uploadingArr_, uploadedArr_};
}

void PXDUploadViewController::getEmptyUploadView() {
  if (!emptyView_) {
    const ui::Rect bounds = view()->bounds();
    emptyView_ = pxdtransfer::emptyListView(ui::RectMake(0, 0, bounds.width(), bounds.height()), kUpEmptyImage,
                                            "您还没上传记录哦");
  }
  view()->addSubview(emptyView_);
}

void PXDUploadViewController::removeAllObjects() {
  uploadArr_.clear();
  sections_->forget();
}

// ---------------------------------------------------------------- table

DocUploadArrayPtr PXDUploadViewController::sectionArray(std::int64_t section) const {
  if (section < 0 || section >= static_cast<std::int64_t>(uploadArr_.size())) return nullptr;
  return uploadArr_[static_cast<std::size_t>(section)];
}

std::shared_ptr<DocUpload> PXDUploadViewController::summaryRecord() const {
  if (uploadingArr_->empty()) return nullptr;
  auto running = std::find_if(uploadingArr_->begin(), uploadingArr_->end(), [](const auto& record) {
    return record->status().value_or(0) == statusValue(DocUploadStatus::Uploading);
  });
  return running != uploadingArr_->end() ? *running : uploadingArr_->front();
}

std::int64_t PXDUploadViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(uploadArr_.size());
}

std::int64_t PXDUploadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  auto records = sectionArray(section);
  if (!records) return 0;
  // All unfinished uploads share one summary row.
  if (section == 0) return records->empty() ? 0 : 1;
  return static_cast<std::int64_t>(records->size());
}

std::shared_ptr<ui::TableViewCell> PXDUploadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto records = sectionArray(indexPath.section());
  std::shared_ptr<DocUpload> record;
  if (records && indexPath.section() == 0)
    record = summaryRecord();
  else if (records && indexPath.row() >= 0 && indexPath.row() < static_cast<std::int64_t>(records->size()))
    record = (*records)[static_cast<std::size_t>(indexPath.row())];
  if (!record) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");

  const bool summary = indexPath.section() == 0;
  auto cell = PXDCategoryCell::initWithUploadObject_stateFlag_count(
      record, PXDCategoryCell::uploadIdentifier(), summary ? static_cast<std::int64_t>(uploadingArr_->size()) : 0);
  if (summary) {
    currentCell_ = cell;
    const bool failed = record->status().value_or(0) == statusValue(DocUploadStatus::Failed);
    if (!failed) showProgressWithCell_withDocUpload(cell, record);
    cell->progressView()->setHidden(failed);
    cell->setImageStatus(record->status().value_or(0));
  } else {
    auto hub = PXDTransferViewController::sharedManager();
    hub->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(record->docRelation(), cell, nullptr,
                                                                                   hub);
    cell->progressView()->setHidden(true);
  }
  for (const auto& sub : cell->contentView()->subviews())
    if (sub->tag() == kUploadRowScratchTag) sub->removeFromSuperview();
  cell->subTextLable()->setTextColor(ui::Color::colorWithWhite_alpha(155.0 / 255, 1));
  cell->setYvCategoryCellControlDelegate(
      std::weak_ptr<PXDCategoryCellControlDelegate>(sharedAs<PXDUploadViewController>()));

  if (tableView.isEditing()) {
    const bool chosen = summary ? selectionHolds(UploadSelectionItem{uploadingArr_})
                                : selectionHolds(UploadSelectionItem{record});
    if (chosen) {
      cell->setSelectedBackgroundView(std::make_shared<ui::View>(ui::RectZero));
      tableView.selectRowAtIndexPath_animated_scrollPosition(indexPath, false, ui::TableViewScrollPosition::None);
    } else {
      tableView.deselectRowAtIndexPath_animated(indexPath, false);
    }
  }
  return cell;
}

double PXDUploadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto records = sectionArray(indexPath.section());
  return records && !records->empty() ? kUploadRowHeight : 0;
}

double PXDUploadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section == 0) return 10;
  if (section == 1) return !uploadedArr_->empty() ? 30 : 0;
  return 0;
}

std::shared_ptr<ui::View> PXDUploadViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                   std::int64_t section) {
  return getHeaderViewWithSection_type(section, 1);
}

bool PXDUploadViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle PXDUploadViewController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath&) {
  // Insert and delete together: the check marks of multiple selection.
  return tableView.isEditing() ? static_cast<ui::TableViewCellEditingStyle>(3) : ui::TableViewCellEditingStyle::Delete;
}

std::string PXDUploadViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return pxdscreen::localized("清除");
}

// ---------------------------------------------------------------- taps and selection

bool PXDUploadViewController::selectionHolds(const UploadSelectionItem& item) const {
  return selectedUploadIndexPath_ &&
         std::find(selectedUploadIndexPath_->begin(), selectedUploadIndexPath_->end(), item) !=
             selectedUploadIndexPath_->end();
}

std::optional<UploadSelectionItem> PXDUploadViewController::selectionItemAt(const ui::IndexPath& indexPath) const {
  auto records = sectionArray(indexPath.section());
  if (!records || indexPath.row() < 0) return std::nullopt;
  if (indexPath.section() == 0) {
    if (indexPath.row() > 0 || records->empty()) return std::nullopt;
    return UploadSelectionItem{uploadingArr_};
  }
  if (indexPath.row() >= static_cast<std::int64_t>(records->size())) return std::nullopt;
  return UploadSelectionItem{(*records)[static_cast<std::size_t>(indexPath.row())]};
}

void PXDUploadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  auto item = selectionItemAt(indexPath);
  if (!item) return;
  auto hub = PXDTransferViewController::sharedManager();
  if (tableView.isEditing()) {
    if (selectedUploadIndexPath_) selectedUploadIndexPath_->push_back(*item);
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
      cell->setSelectedBackgroundView(std::make_shared<ui::View>(ui::RectZero));
    hub->controlTransferViewControlIndex(1);
    return;
  }
  if (indexPath.section() == 0) {
    uploadingController_ = PXDUploadingController::init();
    uploadingController_->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController_animated(uploadingController_, true);
  } else {
    auto record = std::get<std::shared_ptr<DocUpload>>(*item);
    ui::ImagePtr thumbnail;
    if (auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(tableView.cellForRowAtIndexPath(indexPath)))
      thumbnail = cell->leftImageView()->image();
    // uploadArr holds the two sections, not documents: the picture list
    // finds none in it.
    hub->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(record, "upload", {},
                                                                                         thumbnail);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void PXDUploadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  if (!tableView.isEditing()) return;
  auto item = selectionItemAt(indexPath);
  if (!item) return;
  if (selectedUploadIndexPath_) {
    auto found = std::find(selectedUploadIndexPath_->begin(), selectedUploadIndexPath_->end(), *item);
    if (found != selectedUploadIndexPath_->end()) selectedUploadIndexPath_->erase(found);
  }
  PXDTransferViewController::sharedManager()->controlTransferViewControlIndex(1);
}
