// Multi-select mode of the transfer screen and the clearing of the selected
// transfers of the shown list.
#include <algorithm>
#include <variant>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"
#include "PXDController/PXD_TransferModule/PXDTransferClearButton.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/TransferClearing.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"

namespace {


// Both lists keep their sections as shared arrays of records and their
// selection as records or, for the summary row, the unfinished array itself.
template <class Record>
using TransferArray = std::shared_ptr<std::vector<std::shared_ptr<Record>>>;
// The array form shares the list's unfinished section instead of copying it, so it follows changes
// made to that same array. Code that needs plain records has to go through selectedRecordsExpanded
// first.
template <class Record>
using TransferSelectionEntry = std::variant<std::shared_ptr<Record>, TransferArray<Record>>;

// A null array counts as empty, so callers need not tell a missing section from one without
// records.
template <class Record>
std::size_t transferArrayCount(const TransferArray<Record>& array) {
  return array ? array->size() : 0;
}

// Section 0 holds the unfinished transfers and section 1 the finished ones. An index past the end
// gives null, which covers a list that has no sections yet.
template <class Record>
TransferArray<Record> transferSection(const std::vector<TransferArray<Record>>& sections, std::size_t index) {
  return index < sections.size() ? sections[index] : nullptr;
}

// An array entry stands for the summary row when it holds the same records
// (an empty one matches an empty summary).
template <class Record>
bool isSummaryEntry(const TransferSelectionEntry<Record>& entry, const TransferArray<Record>& summary) {
  const auto* array = std::get_if<TransferArray<Record>>(&entry);
  if (!array) return false;
  // The same array matches at once. Otherwise the contents decide, so an entry still matches after
  // the list has built a new array: {a, b} matches a new {a, b}, but not {a}.
  if (*array == summary) return true;
  if (transferArrayCount(*array) != transferArrayCount(summary)) return false;
  // The zero test must come first, since either pointer may be null then. Equal counts above zero
  // prove that both arrays exist.
  return transferArrayCount(summary) == 0 || **array == *summary;
}

// False for an empty selection, even when the summary is empty as well.
template <class Record>
bool selectionHoldsSummary(const std::vector<TransferSelectionEntry<Record>>& selection,
                           const TransferArray<Record>& summary) {
  return std::any_of(selection.begin(), selection.end(),
                     [&](const auto& entry) { return isSummaryEntry<Record>(entry, summary); });
}

// The summary row's entry is replaced by the unfinished records, in list
// order, at the front: the selection then holds records only.
template <class Record>
std::vector<std::shared_ptr<Record>> selectedRecordsExpanded(std::vector<TransferSelectionEntry<Record>>& selection,
                                                             const TransferArray<Record>& summary) {
  // Changes the caller's selection in place as well as returning the records. With unfinished a
  // and b, the selection {f, summary} becomes {a, b, f}.
  if (selectionHoldsSummary<Record>(selection, summary)) {
    auto summaryRecords = summary ? *summary : std::vector<std::shared_ptr<Record>>{};
    auto first = std::find_if(selection.begin(), selection.end(),
                              [&](const auto& entry) { return isSummaryEntry<Record>(entry, summary); });
    // The search cannot come back empty-handed, because selectionHoldsSummary has just found such
    // an entry.
    selection.erase(first);
    selection.insert(selection.begin(), summaryRecords.begin(), summaryRecords.end());
  }
  // The result is a separate vector holding its own references, so callers can remove records from
  // the list's arrays while looping over it. Null records and leftover array entries are skipped.
  std::vector<std::shared_ptr<Record>> records;
  for (const auto& entry : selection)
    if (const auto* record = std::get_if<std::shared_ptr<Record>>(&entry); record && *record) records.push_back(*record);
  return records;
}

// Select all: the summary row when there are unfinished transfers, then
// every finished record.
template <class Record>
void selectWholeList(std::vector<TransferSelectionEntry<Record>>& selection,
                     const std::vector<TransferArray<Record>>& sections) {
  selection.clear();
  if (sections.empty()) return;
  // The section goes in as one entry, to match its single row. Two unfinished and three finished
  // transfers give four entries, not five.
  if (transferArrayCount(sections[0]) > 0) selection.emplace_back(sections[0]);
  // Finished records are taken only when the list has exactly two sections.
  if (sections.size() == 2 && sections[1])
    for (const auto& record : *sections[1]) selection.emplace_back(record);
}

// A selected summary row whose transfers have all gone leaves the
// selection; then whether every row is selected.
template <class Record>
bool dropStaleSummaryAndCheckAll(std::vector<TransferSelectionEntry<Record>>& selection,
                                 const std::vector<TransferArray<Record>>& sections) {
  const auto summary = transferSection(sections, 0);
  if (transferArrayCount(summary) == 0) {
    // The summary is null or empty at this point, so the search finds an array entry that has
    // become empty too.
    auto stale = std::find_if(selection.begin(), selection.end(),
                              [&](const auto& entry) { return isSummaryEntry<Record>(entry, summary); });
    if (stale != selection.end()) selection.erase(stale);
  }
  // The unfinished section adds one row however many transfers it holds: four unfinished and three
  // finished make a total of 4.
  const std::size_t total =
      transferArrayCount(transferSection(sections, 1)) + (transferArrayCount(summary) > 0 ? 1 : 0);
  // Only the numbers are compared. A list without rows has a total of 0, and an empty selection
  // then counts as everything selected.
  return selection.size() == total;
}

// Creates the selection on first use, so callers can edit it without a null check. The reference
// points into the list's shared object and lasts only as long as the list keeps that object.
std::vector<TransferSelectionEntry<DocUpload>>& uploadSelectionOf(PXDUploadViewController& list) {
  if (!list.selectedUploadIndexPath()) list.setSelectedUploadIndexPath(std::make_shared<UploadSelection>());
  return *list.selectedUploadIndexPath();
}


}  // namespace

// ---------------------------------------------------------------- the mode

void PXDTransferViewController::multiSelectButtonItemTapped(const std::shared_ptr<ns::Object>&) {
  setIsMultiSelectMode(true);
}

void PXDTransferViewController::cancelButtonItemTapped(const std::shared_ptr<ns::Object>&) {
  setIsMultiSelectMode(false);
}

// Clears the selection of the shown list and returns that list's table, so callers can go on to
// change its editing state. Null when the index is neither 0 nor 1 or the list does not exist.
std::shared_ptr<ui::TableView> PXDTransferViewController::emptyShownSelection() {
  if (viewIndex_ == 0 && downloadController_) {
    downloadController_->selectedDownloadIndexPath().clear();
    return downloadController_->tableView();
  }
  if (viewIndex_ == 1 && uploadController_) {
    uploadSelectionOf(*uploadController_).clear();
    return uploadController_->tableView();
  }
  return nullptr;
}

void PXDTransferViewController::setIsMultiSelectMode(bool on) {
  // The flag and the selection are updated even before the view is loaded; the controls below
  // exist only afterwards.
  isMultiSelectMode_ = on;
  auto table = emptyShownSelection();
  // Only a screen that has been shown has controls to change.
  if (!isViewLoaded()) return;
  auto tabs = tabBarController();
  if (on) {
    // Switching lists is blocked during the mode, because the selection and the editing state
    // belong to the list that is shown.
    downloadListBtn_->setEnabled(false);
    uploadListBtn_->setEnabled(false);
    deleteButton_->setEnabled(false);
    view()->addSubview(deleteButton_);
    setDeleteButtonTitle(0);
    if (table) {
      // A row's swipe deletion gives way to the selection.
      if (table->isEditing()) table->setEditing_animated(false, true);
      table->setEditing_animated(true, true);
    }
    navigationBar_->setRightBarButtonItems({listCancelButton_});
    navigationBar_->setLeftBarButtonItems({selectAllButton_});
    // Stays hidden for the whole mode; returnToNormalMode brings it back.
    if (tabs) tabs->tabBar()->setHidden(true);
    return;
  }
  returnToNormalMode();
}

// Uses the buttons and the bar without checks, so it may run only once the view is loaded. Both
// callers test that first. Running it twice in a row changes nothing further.
void PXDTransferViewController::returnToNormalMode() {
  downloadListBtn_->setEnabled(true);
  uploadListBtn_->setEnabled(true);
  if (auto table = emptyShownSelection()) table->setEditing_animated(false, true);
  navigationBar_->setRightBarButtonItems({selectMenuButton_});
  // This screen has no left button in normal mode.
  navigationBar_->setLeftBarButtonItems({});
  if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
  deleteButton_->removeFromSuperview();
}

// The argument is ignored: either value leaves multi-select and empties the selection.
void PXDTransferViewController::setInitMode(bool) {
  setIsMultiSelectMode(false);
  if (isViewLoaded()) returnToNormalMode();
}

// ---------------------------------------------------------------- selection

void PXDTransferViewController::selectAllButtonItemTapped(const std::shared_ptr<ns::Object>&) {
  selectShownList(true);
}

void PXDTransferViewController::selectAllNoButtonItemTapped(const std::shared_ptr<ns::Object>&) {
  selectShownList(false);
}

// Needs both lists to exist, although only the shown one is changed.
void PXDTransferViewController::selectShownList(bool all) {
  if ((viewIndex_ != 0 && viewIndex_ != 1) || !downloadController_ || !uploadController_) return;
  // Emptying comes first in both cases; for select-none it is already the whole change.
  auto table = emptyShownSelection();
  if (all && viewIndex_ == 0)
    selectWholeList<DocDownload>(downloadController_->selectedDownloadIndexPath(), downloadController_->downloadArr());
  else if (all)
    selectWholeList<DocUpload>(uploadSelectionOf(*uploadController_), uploadController_->uploadArr());
  if (table) table->reloadData();
  // Runs after the selection is final, so that the bar button and the count describe the new
  // state.
  controlTransferViewControlIndex(viewIndex_);
}

// Brings the bar and the clear button in line with the selection of the given list. Outside
// multi-select it returns at once, so the normal bar is left alone.
void PXDTransferViewController::controlTransferViewControlIndex(std::int64_t index) {
  if ((index != 0 && index != 1) || !isMultiSelectMode_) return;
  bool everyRow = false;
  std::size_t selected = 0;
  if (index == 0) {
    if (!downloadController_) return;
    auto& selection = downloadController_->selectedDownloadIndexPath();
    // May remove a summary entry from the selection, so the size has to be read after this call.
    everyRow = dropStaleSummaryAndCheckAll<DocDownload>(selection, downloadController_->downloadArr());
    selected = selection.size();
  } else {
    if (!uploadController_) return;
    auto& selection = uploadSelectionOf(*uploadController_);
    everyRow = dropStaleSummaryAndCheckAll<DocUpload>(selection, uploadController_->uploadArr());
    selected = selection.size();
  }
  if (navigationBar_) {
    const auto& wanted = everyRow ? selectAllNoButton_ : selectAllButton_;
    const auto& current = navigationBar_->leftBarButtonItems();
    // The bar is touched only when the button really changes, which spares it a new layout at each
    // tap on a row.
    if (current.size() != 1 || current.front() != wanted) navigationBar_->setLeftBarButtonItems({wanted});
  }
  setDeleteButtonTitle(selected);
}

void PXDTransferViewController::setDeleteButtonTitle(std::uint64_t count) {
  // The button may not exist yet when the view has not been loaded.
  if (deleteButton_) showTransferClearCount(*deleteButton_, count);
}

// Tells whether the summary row of the given list is selected. deleteList uses the answer to
// choose the wording of its question.
bool PXDTransferViewController::getIsOrNotCanDownloadAndUpload(std::int64_t index) {
  if (index == 0 && downloadController_)
    return selectionHoldsSummary<DocDownload>(downloadController_->selectedDownloadIndexPath(),
                                              transferSection(downloadController_->downloadArr(), 0));
  if (index == 1 && uploadController_)
    return selectionHoldsSummary<DocUpload>(uploadSelectionOf(*uploadController_),
                                            transferSection(uploadController_->uploadArr(), 0));
  return false;
}

// ---------------------------------------------------------------- confirmation

void PXDTransferViewController::deleteList(const std::shared_ptr<ns::Object>&) {
  // The index is fixed here and captured below, so the answer applies to the list the question was
  // about, even if another one is shown by then.
  const std::int64_t index = viewIndex_;
  if (index != 0 && index != 1) return;
  const std::string title = pxdscreen::localized(TransferClearing::promptKey(index, getIsOrNotCanDownloadAndUpload(index)));

  // The callbacks hold the screen weakly: a question left open does not keep it alive, and an
  // answer that comes after it has gone does nothing.
  std::weak_ptr<PXDTransferViewController> weak = sharedAs<PXDTransferViewController>();
  auto confirmed = [weak, index] {
    auto self = weak.lock();
    if (!self) return;
    if (index == 0) {
      // Clearing must come before the mode ends, because leaving the mode empties the selection
      // that is to be cleared.
      self->deleteDownloadSelectedIndexPath();
      // An open running-downloads screen is the one in multi-select, so its mode is ended;
      // otherwise this screen's own.
      if (auto running = self->downloadController_ ? self->downloadController_->downloadingController() : nullptr)
        running->setIsMultiSelectMode(false);
      else
        self->setIsMultiSelectMode(false);
    } else {
      // Same order as for downloads: the selection is used up first, then the mode ends.
      self->deleteUploadSelectedIndexPath();
      if (auto running = self->uploadController_ ? self->uploadController_->uploadingController() : nullptr)
        running->setIsMultiSelectMode(false);
      else
        self->setIsMultiSelectMode(false);
    }
  };

  TransferClearing::askToClear(
      PXDSingleAlertView::sharedAlertView(), title, ui::isPad(),
      [](std::string_view key) { return pxdscreen::localized(key); },
      [weak]() -> std::shared_ptr<ui::TabBar> {
        // Looked up when the alert asks for it; a missing screen, navigation controller or tab bar
        // controller gives null.
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        auto tabs = navigation ? navigation->tabBarController() : nullptr;
        return tabs ? tabs->tabBar() : nullptr;
      },
      confirmed);
}

// ---------------------------------------------------------------- clearing

void PXDTransferViewController::deleteDownloadSelectedIndexPath() {
  // The local copy keeps the list alive through the loop and, captured below, until the refresh
  // has run.
  auto list = downloadController_;
  if (!list) return;
  auto store = PXDData::sharedInstance();
  const auto records =
      selectedRecordsExpanded<DocDownload>(list->selectedDownloadIndexPath(), transferSection(list->downloadArr(), 0));
  for (const auto& record : records) list->removeDownloadRecord(record);
  // One save after the loop covers the whole batch instead of one for each record.
  store->saveDownloadFileToCoreData();
  store->startDownloadKMData();
  // The redraw is queued on the main queue, so it runs after this method's removals and the save
  // call.
  ns::DispatchQueue::main()->async([list] { list->refreshDataView(); });
}

void PXDTransferViewController::deleteUploadSelectedIndexPath() {
  auto list = uploadController_;
  if (!list) return;
  const auto records =
      selectedRecordsExpanded<DocUpload>(uploadSelectionOf(*list), transferSection(list->uploadArr(), 0));
  for (const auto& record : records) PXDUploadViewController::removeUploadRecord(record);
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  // Saving inside perform-and-wait keeps to the context's own queue and blocks until it is done,
  // so the refresh queued next comes after the save.
  context->performBlockAndWait([&] { context->save(); });
  ns::DispatchQueue::main()->async([list] { list->refreshDataView(); });
  // Handed to the upload queue so the main thread need not wait for it; skipped when there is no
  // such queue.
  if (upQueue_) upQueue_->async([] { PXDData::getIsUploadingAndStartUpload(); });
}

// Follows the download to its document entry, on to the parent folder and its id, and marks that
// folder for a refresh. If one link is missing, as with an entry that has no parent, nothing is
// marked.
void PXDTransferViewController::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& docDownload) {
  auto entry = docDownload ? docDownload->docRelation() : nullptr;
  auto parent = entry ? entry->parent() : nullptr;
  if (auto folderID = parent ? parent->docID() : std::nullopt) markTransferFolderForRefresh(*folderID);
}
