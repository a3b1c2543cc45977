/*
 * Shows the unfinished downloads one by one and turns a tap on a row's control into a pause, a
 * switch or a new state. The rows, the selection and the header belong to the download list, which
 * is reached through the transfer hub, so this screen and that list work on the same data. A tap
 * looks up an action from the record's status and the network, then hands it to the shared store.
 * Progress reports move to the main queue and draw only into the running record's row.
 */
#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"

#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXDScreenHelpers.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/RunningRowControls.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"

namespace {

std::shared_ptr<cd::ManagedObjectContext> runningDownloadContext() {
  return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

// An ID missing on either side counts as different, so two records without IDs never match.
bool isSameDocument(const std::shared_ptr<DocDownload>& record, const std::optional<std::string>& docID) {
  return record && record->docID() && docID && *record->docID() == *docID;
}

}  // namespace

// Null when there is no hub. Every caller here tests for it and then does nothing or returns an
// empty result.
std::shared_ptr<PXDDownloadViewController> PXDDownloadingController::downloadList() {
  auto hub = PXDTransferViewController::sharedManager();
  return hub ? hub->downloadController() : nullptr;
}

// Does nothing for a null record or one that already has its entry, so it can be called on the
// current download even when there is none. The new entry is saved in the same block that makes
// it.
void PXDDownloadingController::ensureDocRelation(const std::shared_ptr<DocDownload>& record) {
  if (!record || record->docRelation()) return;
  auto context = runningDownloadContext();
  context->performBlockAndWait([&] {
    PXDData::creatDocRelationFromDocDownload(record);
    context->save();
  });
}

// The status is written on the record's context, and the save follows only after that block has
// returned. The record must not be null.
void PXDDownloadingController::setDownloadStatus(const std::shared_ptr<DocDownload>& record, std::int64_t status) {
  runningDownloadContext()->performBlockAndWait([&] { record->setStatus(status); });
  PXDData::sharedInstance()->saveDownloadFileToCoreData();
}

// ---------------------------------------------------------------- records

PXDRunningListController::Records PXDDownloadingController::runningRecords() const {
  // Index 0 of downloadArr is the unfinished list. The vector is new because the base class uses
  // its own record type, but the pointers lead to the same records.
  auto list = downloadList();
  if (!list || list->downloadArr().empty() || !list->downloadArr()[0]) return {};
  const auto& running = *list->downloadArr()[0];
  return Records(running.begin(), running.end());
}

bool PXDDownloadingController::hasSections() const {
  auto list = downloadList();
  return list && list->downloadArr().size() >= 2;
}

// The selection may also hold the unfinished list itself, which stands for the summary row. That
// kind of entry is no single record and is passed over.
PXDRunningListController::Records PXDDownloadingController::selectedRecords() const {
  Records records;
  auto list = downloadList();
  if (!list) return records;
  for (const auto& entry : list->selectedDownloadIndexPath())
    if (const auto* record = std::get_if<std::shared_ptr<DocDownload>>(&entry)) records.push_back(*record);
  return records;
}

// Writes straight into the download list's selection. Everything in it is cleared first, so
// entries for finished records or the summary row are lost too.
void PXDDownloadingController::setSelectedRecords(Records records) {
  auto list = downloadList();
  if (!list) return;
  auto& selection = list->selectedDownloadIndexPath();
  selection.clear();
  for (const auto& record : records)
    if (auto download = std::dynamic_pointer_cast<DocDownload>(record)) selection.emplace_back(download);
}

std::shared_ptr<ui::View> PXDDownloadingController::listHeaderView(std::int64_t section) {
  auto list = downloadList();
  return list ? list->getHeaderViewWithSection_type(section, 2) : nullptr;
}

// ---------------------------------------------------------------- refresh

void PXDDownloadingController::refreshDataView() {
  // Unlike the uploads, this also runs while the cache is being cleared.
  loadViewIfNeeded();
  refreshList("没有下载", "暂无正在下载的内容", false);
}

void PXDDownloadingController::getEmptyDownloadView() { showEmptyView("没有下载", "暂无正在下载的内容"); }

void PXDDownloadingController::allHandle(const std::shared_ptr<ui::Button>& button) {
  if (auto list = downloadList()) list->allHandle(button);
}

// A null parent means that the screen was taken off. The list lets go of this controller before it
// redraws, and a move to a new parent changes nothing here.
void PXDDownloadingController::didMoveToParentViewController(ui::ViewController* parent) {
  PXDRunningListController::didMoveToParentViewController(parent);
  if (parent) return;
  if (auto list = downloadList()) {
    list->setDownloadingController(nullptr);
    list->refreshDataView();
  }
}

// ---------------------------------------------------------------- rows

double PXDDownloadingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDDownloadingController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = std::dynamic_pointer_cast<DocDownload>(recordAt(indexPath.row()));
  // The document was renamed since it was queued: the record follows.
  PXDDownloadViewController::followRenamedDocument(record);

  // A reused cell is refilled with the new record, and one is built only when the table has none
  // to give back. Either way the delegate is set afterwards.
  auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
      tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::downloadIdentifier()));
  if (cell)
    cell->setDownloadCellInfo(record);
  else
    cell = PXDCategoryCell::initWithDownlodObject_stateFlag_count(record, PXDCategoryCell::downloadIdentifier(), 0);
  cell->setYvCategoryCellControlDelegate(sharedAs<PXDDownloadingController>());
  auto hub = PXDTransferViewController::sharedManager();
  auto list = downloadList();
  if (hub && record)
    hub->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(record->docRelation(), cell,
                                                                                   nullptr, hub);
  prepareRunningRow(*cell);
  // A row drawn during the lock after a tap must come up locked as well. The timer in the tap
  // handler opens the visible rows again.
  cell->setUserInteractionEnabled(!hub || hub->isCellAllowedClicked());
  if (!record) return cell;

  // A missing status is read as 0 here and in the tap handler, so what the row shows and what its
  // button does rest on the same value.
  const std::int64_t status = record->status().value_or(0);
  // A status without a look keeps the texts, the colour and the bar as the cell set them. The
  // state image and the selection below are applied regardless.
  if (const auto look = RunningRowControls::downloadRowLook(status)) {
    if (look->textKey) cell->subTextLable()->setText(pxdscreen::localized(look->textKey));
    if (look->colour == RunningRowControls::RowTextColour::MainColour) cell->subTextLable()->setTextColor(mainColor());
    // Drawn fills the bar through the download list, Hidden hides it, and any other value leaves
    // it as it is.
    if (look->progress == RunningRowControls::RowProgress::Drawn) {
      if (list) list->setCellInfoDocDownload_tabelViewCell(record, cell);
    } else if (look->progress == RunningRowControls::RowProgress::Hidden) {
      cell->progressView()->setHidden(true);
    }
    if (look->clearsSizeText) cell->subStoreLabel()->setText("");
    // Remembered as the target of progressUpdated_downloadStatus. The cell may later be reused for
    // another record, which is why that method checks the row again.
    if (look->becomesCurrent) currentCell_ = cell;
  }
  cell->setCellStateImage(status);
  applySelection(tableView, *cell, indexPath, record);
  return cell;
}

// ---------------------------------------------------------------- the row's control

void PXDDownloadingController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                               PXDCategoryCell& cell) {
  auto hub = PXDTransferViewController::sharedManager();
  auto list = downloadList();
  auto store = PXDData::sharedInstance();
  // Taps are dropped while an earlier one still holds the lock or while a download is being saved.
  if (!hub || !list || !hub->isCellAllowedClicked() || store->isDownloadSavingFlag()) return;

  // The flag is the hub's: the download list's rows are locked as well.
  hub->setIsCellAllowedClicked(false);
  // The timer holds the hub strongly and this screen weakly. The lock is thus released even if the
  // screen has gone, and the timer does not keep the screen alive. It also runs after the early
  // returns below.
  std::weak_ptr<PXDDownloadingController> weakSelf = sharedAs<PXDDownloadingController>();
  ns::DispatchQueue::main()->after(kControlLockSeconds, [hub, weakSelf] {
    hub->setIsCellAllowedClicked(true);
    if (auto self = weakSelf.lock())
      for (const auto& row : self->tableView_->visibleCells()) row->setUserInteractionEnabled(true);
  });

  // May be null, or a record that only waits for Wi-Fi or a network. It is set as the shared
  // running record before any action, since the progress reports are matched against that one.
  auto current = list->isFileDownloading();
  ensureDocRelation(current);
  store->setDocDownload_downloading(current);

  const auto path = tableView_->indexPathForCell(cell);
  if (!path || path->section() != 0) return;
  auto record = std::dynamic_pointer_cast<DocDownload>(recordAt(path->row()));
  // A swipe deletion leaves its row until the list is rebuilt: that row's
  // record is gone from the store and must not be written back or started.
  if (!record || record->isDeleted() || !record->managedObjectContext()) return;
  ensureDocRelation(record);

  const bool cellularAllowed = PXDDownloadViewController::isCellularAllowed(*record);
  const std::int64_t status = record->status().value_or(0);
  // The network state and the cellular permission pick a column, and the record's status then
  // picks the action in it. The same tap can therefore pause, switch or only change the waiting
  // state.
  const auto column = RunningRowControls::downloadColumn(PXDData::currentNetState(), cellularAllowed);
  switch (RunningRowControls::downloadAction(status, column)) {
    // The current download is given status 0, which is still to be downloaded, and the tapped
    // record is named as the one to go on with.
    case RunningRowControls::DownloadAction::SwitchTo:
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, current, record, true);
      break;
    // Status 2 is not among the states still to be downloaded (0, 1, 3 and 4), so a later step
    // does not pick the record up by itself. No successor is named.
    case RunningRowControls::DownloadAction::PauseCurrent:
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, current, nullptr, true);
      break;
    // The tapped record's waiting state is saved before the current one is paused with status 0,
    // so whatever step follows already sees it. The network case below keeps the same order.
    case RunningRowControls::DownloadAction::WaitForWiFiRequeue:
      setDownloadStatus(record, statusValue(DocDownloadStatus::WaitingForWiFi));
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, current, nullptr, true);
      break;
    case RunningRowControls::DownloadAction::WaitForNetworkRequeue:
      setDownloadStatus(record, statusValue(DocDownloadStatus::WaitingForNetwork));
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, current, nullptr, true);
      break;
    // The current download is not touched: only the tapped record is marked, and a scheduling step
    // is asked for.
    case RunningRowControls::DownloadAction::MarkPausedGoOn:
      setDownloadStatus(record, statusValue(DocDownloadStatus::Paused));
      store->startDownloadKMData();
      break;
    case RunningRowControls::DownloadAction::Nothing: break;
  }
}

// ---------------------------------------------------------------- swipe deletion

void PXDDownloadingController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                             ui::TableViewCellEditingStyle style,
                                                                             const ui::IndexPath& indexPath) {
  // Other editing styles change nothing. Removing, saving and the next step are left to the
  // download list, which owns the downloader.
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto record = std::dynamic_pointer_cast<DocDownload>(recordAt(indexPath.row()));
  auto list = downloadList();
  if (!record || !list) return;
  list->deleteRecordOfRow(record);
}

// ---------------------------------------------------------------- progress

void PXDDownloadingController::progressUpdated_downloadStatus(float progress, const std::string& text) {
  // The block keeps the screen alive until it has run, and the cell, the table and the records are
  // read only on the main queue.
  auto self = sharedAs<PXDDownloadingController>();
  ns::DispatchQueue::main()->async([self, progress, text] {
    auto cell = self->currentCell_;
    if (!cell || !self->tableView_) return;
    const auto path = self->tableView_->indexPathForCell(*cell);
    // A cell the table has no path for is treated as row 0. That alone draws nothing, because the
    // record of that row must still be the running one.
    const std::int64_t row = path ? path->row() : 0;
    auto record = std::dynamic_pointer_cast<DocDownload>(self->recordAt(row));
    auto running = std::dynamic_pointer_cast<DocDownload>(PXDData::sharedInstance()->docDownload_downloading());
    // Rows are reused: only the running record's own row is drawn into.
    if (!record || !running || !isSameDocument(record, running->docID())) return;
    // Reached only when the IDs agree. If the cell was reused for document B while A is
    // downloading, the row gives B, the test above fails and A's progress is not drawn into B's
    // row.
    cell->progressView()->setProgress_animated(progress, true);
    cell->subStoreLabel()->setText(text);
  });
}
