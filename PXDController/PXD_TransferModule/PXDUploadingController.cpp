#include "PXDController/PXD_TransferModule/PXDUploadingController.h"

#include <algorithm>

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "PXDController/PXDScreenHelpers.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/RunningRowControls.h"
#include "common/transfer/UploadControl.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Label.h"

namespace {

// Delays of the row control and of a deletion, in seconds.
constexpr double kUploadActionDelay = 0.2;
constexpr double kUploadAfterDeleteDelay = 0.6;

const ui::Color kUploadFailureRed{226 / 255.0, 0, 19 / 255.0, 1};

std::shared_ptr<cd::ManagedObjectContext> runningUploadContext() {
  return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

std::shared_ptr<ns::DispatchQueue> runningUploadQueue() {
  auto hub = PXDTransferViewController::sharedManager();
  return hub ? hub->upQueue() : nullptr;
}

// Uploads start on the hub's serial queue, never on the main queue.
void startOnUpQueue(const std::shared_ptr<PXDFileObjectUploader>& uploader, const std::shared_ptr<DocUpload>& record) {
  if (auto queue = runningUploadQueue()) queue->async([uploader, record] { uploader->startUploadWithDocUpload(record); });
}

}  // namespace

std::shared_ptr<PXDUploadViewController> PXDUploadingController::uploadList() {
  auto hub = PXDTransferViewController::sharedManager();
  return hub ? hub->uploadController() : nullptr;
}

std::shared_ptr<PXDFileObjectUploader> PXDUploadingController::newUploader() {
  auto uploader = PXDFileObjectUploader::init();
  uploader->setUploadProgressDelegate(sharedAs<PXDUploadingController>());
  return uploader;
}

void PXDUploadingController::nextUploadOnUpQueue(double delay) {
  auto step = [] {
    if (auto queue = runningUploadQueue()) queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  };
  if (delay > 0)
    ns::DispatchQueue::main()->after(delay, step);
  else
    step();
}

// ---------------------------------------------------------------- records

PXDRunningListController::Records PXDUploadingController::runningRecords() const {
  auto list = uploadList();
  if (!list || list->uploadArr().empty() || !list->uploadArr()[0]) return {};
  const auto& running = *list->uploadArr()[0];
  return Records(running.begin(), running.end());
}

bool PXDUploadingController::hasSections() const {
  auto list = uploadList();
  return list && list->uploadArr().size() >= 2;
}

PXDRunningListController::Records PXDUploadingController::selectedRecords() const {
  Records records;
  auto list = uploadList();
  if (!list || !list->selectedUploadIndexPath()) return records;
  for (const auto& item : *list->selectedUploadIndexPath())
    if (const auto* record = std::get_if<std::shared_ptr<DocUpload>>(&item)) records.push_back(*record);
  return records;
}

void PXDUploadingController::setSelectedRecords(Records records) {
  auto list = uploadList();
  if (!list) return;
  if (!list->selectedUploadIndexPath()) list->setSelectedUploadIndexPath(std::make_shared<UploadSelection>());
  auto& selection = *list->selectedUploadIndexPath();
  selection.clear();
  for (const auto& record : records)
    if (auto upload = std::dynamic_pointer_cast<DocUpload>(record)) selection.emplace_back(upload);
}

std::shared_ptr<ui::View> PXDUploadingController::listHeaderView(std::int64_t section) {
  auto list = uploadList();
  return list ? list->getHeaderViewWithSection_type(section, 2) : nullptr;
}

// ---------------------------------------------------------------- refresh

void PXDUploadingController::refreshDataView() {
  if (PXDData::sharedInstance()->isClearCacheFlag()) return;
  loadViewIfNeeded();
  refreshList("没有上传", "暂无正在上传的内容", true);
}

void PXDUploadingController::getEmptyUploadView() { showEmptyView("没有上传", "暂无正在上传的内容"); }

void PXDUploadingController::allHandle(const std::shared_ptr<ui::Button>& button) {
  if (auto list = uploadList()) list->allHandle(button);
}

void PXDUploadingController::didMoveToParentViewController(ui::ViewController* parent) {
  PXDRunningListController::didMoveToParentViewController(parent);
  if (parent) return;
  if (auto list = uploadList()) list->setUploadingController(nullptr);
}

// ---------------------------------------------------------------- rows

double PXDUploadingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return runningRecords().empty() ? 0 : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDUploadingController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = std::dynamic_pointer_cast<DocUpload>(recordAt(indexPath.row()));
  auto cell = PXDCategoryCell::initWithUploadObject_stateFlag_count(record, PXDCategoryCell::uploadIdentifier(), 0);
  cell->setYvCategoryCellControlDelegate(sharedAs<PXDUploadingController>());
  prepareRunningRow(*cell);
  cell->leftImageView()->setFrame(ui::RectMake(18, 18, 32, 32));
  if (!record) return cell;

  if (const auto look = RunningRowControls::uploadRowLook(record->status().value_or(0))) {
    if (look->textKey) cell->subTextLable()->setText(pxdscreen::localized(look->textKey));
    if (look->colour == RunningRowControls::RowTextColour::FailureRed)
      cell->subTextLable()->setTextColor(kUploadFailureRed);
    if (look->progress == RunningRowControls::RowProgress::Drawn) {
      if (auto list = uploadList()) list->showProgressWithCell_withDocUpload(cell, record);
    } else if (look->progress == RunningRowControls::RowProgress::Hidden) {
      cell->progressView()->setHidden(true);
    }
    if (look->clearsSizeText) cell->subStoreLabel()->setText("");
    if (look->picture) cell->setImageStatus(*look->picture);
    if (look->becomesCurrent) currentCell_ = cell;
  }
  applySelection(tableView, *cell, indexPath, record);
  return cell;
}

// ---------------------------------------------------------------- the row's control

void PXDUploadingController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                             PXDCategoryCell& cell) {
  auto self = sharedAs<PXDUploadingController>();
  const auto path = tableView_->indexPathForCell(cell);
  const Records records = runningRecords();
  if (!path || path->row() >= static_cast<std::int64_t>(records.size())) {
    ns::DispatchQueue::main()->async([self] { self->tableView_->reloadData(); });
    return;
  }
  if (path->section() != 0) return;
  auto record = std::dynamic_pointer_cast<DocUpload>(records[static_cast<std::size_t>(path->row())]);
  if (!record) return;
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(*path));
  if (!row) row = std::static_pointer_cast<PXDCategoryCell>(cell.sharedAs<PXDCategoryCell>());

  const bool listed = record->fileUrl() && PXDData::isContainNoWifiLimitTask(*record->fileUrl());
  const RunningRowControls::UploadAction action =
      RunningRowControls::uploadAction(record->status().value_or(0),
                                       RunningRowControls::uploadColumn(PXDData::currentNetState(), listed));
  if (action == RunningRowControls::UploadAction::Nothing) return;

  auto uploader = newUploader();
  auto refresh = [self] { ns::DispatchQueue::main()->async([self] { self->refreshDataView(); }); };
  auto startLater = [uploader, record] {
    ns::DispatchQueue::main()->after(kUploadActionDelay, [uploader, record] {
      startOnUpQueue(uploader, record);
    });
  };
  if (RunningRowControls::uploadActionTakesProgress(action)) currentCell_ = row;
  switch (action) {
    case RunningRowControls::UploadAction::WaitThenStart:
      uploader->waitUploadToDocUpload_toUploadState(record, statusValue(DocUploadStatus::Uploading));
      startLater();
      break;
    case RunningRowControls::UploadAction::ResumeThenStart:
      ns::DispatchQueue::main()->after(kUploadActionDelay, [uploader, record] {
        uploader->waitUploadToDocUpload_toUploadState(record, statusValue(DocUploadStatus::Uploading));
        startOnUpQueue(uploader, record);
      });
      break;
    case RunningRowControls::UploadAction::WaitForWiFi:
      uploader->waitUploadToDocUpload_toUploadState(record, statusValue(DocUploadStatus::WaitingForWiFi));
      refresh();
      break;
    case RunningRowControls::UploadAction::WaitForNetwork:
      uploader->waitUploadToDocUpload_toUploadState(record, statusValue(DocUploadStatus::WaitingForNetwork));
      refresh();
      break;
    case RunningRowControls::UploadAction::Pause:
      uploader->pauseUpload(record);
      refresh();
      nextUploadOnUpQueue(kUploadActionDelay);
      break;
    case RunningRowControls::UploadAction::MarkPaused:
      record->setStatus(statusValue(DocUploadStatus::Paused));
      runningUploadContext()->save();
      refresh();
      nextUploadOnUpQueue(kUploadActionDelay);
      break;
    case RunningRowControls::UploadAction::Nothing: break;
  }
}

// ---------------------------------------------------------------- swipe deletion

void PXDUploadingController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                           ui::TableViewCellEditingStyle style,
                                                                           const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto record = std::dynamic_pointer_cast<DocUpload>(recordAt(indexPath.row()));
  if (!record) return;
  if (auto list = uploadList(); list && !list->uploadArr().empty() && list->uploadArr()[0]) {
    auto& running = *list->uploadArr()[0];
    running.erase(std::remove(running.begin(), running.end(), record), running.end());
  }
  const bool inFlight = PXDUploadViewController::removeUploadRecord(record);
  auto context = runningUploadContext();
  context->performBlockAndWait([&] { context->save(); });
  nextUploadOnUpQueue(inFlight ? kUploadAfterDeleteDelay : 0);
  auto self = sharedAs<PXDUploadingController>();
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
}

// ---------------------------------------------------------------- progress

void PXDUploadingController::progressUpdated_uploadStatus(float progress, const std::string& text) {
  auto self = sharedAs<PXDUploadingController>();
  ns::DispatchQueue::main()->async([self, progress, text] { self->showUploadStatus(progress, text); });
}

void PXDUploadingController::showUploadStatus(float progress, const std::string& text) {
  if (!currentCell_) return;
  currentCell_->progressView()->setProgress_animated(progress, true);
  currentCell_->subStoreLabel()->setText(text);
}

void PXDUploadingController::uploadProgressUpdated_totalUploaded_totalExpected(float progress,
                                                                               std::int64_t totalUploaded,
                                                                               std::int64_t totalExpected, const TransferRun& run) {
  if (auto list = uploadList())
    list->uploadProgressUpdated_totalUploaded_totalExpected(progress, totalUploaded, totalExpected, run);
}

void PXDUploadingController::oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) {
  if (auto list = uploadList()) list->oneFileFinishUpload(docUpload);
}
