// The folder screen's action panel for one entry (a row's or an item's
// option button) and the dispatch of the row the user picks in it. Which row
// starts which handler, and whether the mode is left, is the shared table in
// common/browser/EntryActions.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/browser/BrowserEntries.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

void PXDCategoryTableViewController::didSelectedBtnToDoSomethingWithBtn_withCell(
    const std::shared_ptr<ui::Button>& button, PXDCategoryCell& cell) {
  if (!button || !button->isSelected()) return;
  auto path = tableView_->indexPathForCell(cell);
  if (!path) return;
  showFunctionViewForEntryAt(*path, button, cell.sharedAs<PXDCategoryCell>(), nullptr);
}

void PXDCategoryTableViewController::didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(
    const std::shared_ptr<ui::Button>& button, PXDCollectionViewCell& cell) {
  if (!button || !button->isSelected()) return;
  auto path = collectionView_->indexPathForCell(cell);
  if (!path) return;
  showFunctionViewForEntryAt(*path, button, nullptr, cell.sharedAs<PXDCollectionViewCell>());
}

// The panel closed after a choice or a dismissal: its button is deselected,
// so there is nothing to show.
void PXDCategoryTableViewController::didSelectedBtnToDoSomethingWithBtn_withCell(
    const std::shared_ptr<ui::Button>& button, const std::shared_ptr<PXDCategoryCell>& cell) {
  if (!button || !button->isSelected() || !cell) return;
  didSelectedBtnToDoSomethingWithBtn_withCell(button, *cell);
}

void PXDCategoryTableViewController::showFunctionViewForEntryAt(const ui::IndexPath& indexPath,
                                                                const std::shared_ptr<ui::Button>& button,
                                                                const std::shared_ptr<PXDCategoryCell>& row,
                                                                const std::shared_ptr<PXDCollectionViewCell>& item) {
  selectedIndexPath_ = {indexPath};
  auto entry = getDocRelationFromFetchedResultsArray(indexPath);
  setSelDocRelation(entry);
  auto store = PXDData::sharedInstance();
  auto panel = PXDfileFunctionView::shareManger();
  const bool topLevel = browser::isRootLevelParent(parentDoc_);
  const bool folder = browser::dataSizeOf(entry) == -1;
  // A library root carries its own library type. A file below the top
  // level asks for its lock state: the answer finds the panel shown below
  // (at state 0, its lock row greyed) and turns the row into its action.
  const std::int64_t type = topLevel ? browser::libraryKindOf(entry) : rootFolderType_;
  if (!topLevel && !folder) checkDoucumentsLockInfo(entry);
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
      ui::Application::sharedApplication().keyWindow(), entry, button, row, item, topLevel, type, false, false,
      topLevel ? true : folder, false, 1, false, 0, store->isEnableWaterMark());
  panel->setDelegate(std::static_pointer_cast<PXDfileFunctionViewDelegate>(sharedAs<PXDCategoryTableViewController>()));
}

void PXDCategoryTableViewController::didSelectedAtIndexPath_withBtn_lockType(std::int64_t index,
                                                                             const std::shared_ptr<ui::Button>& button,
                                                                             std::uint64_t lockType) {
  if (selectedIndexPath_.empty()) return;
  browser::ChosenRowFacts facts;
  facts.selectedCount = selectedIndexPath_.size();
  std::shared_ptr<DocRelation> entry;
  if (facts.selectedCount == 1) {
    entry = getDocRelationFromFetchedResultsArray(selectedIndexPath_.front());
    // The list changed under the panel: nothing left to act on.
    if (!entry) return;
    setSelDocRelation(entry);
    PXDData::sharedInstance()->setIsNotFileType(false);
    auto detail = entry->docDetail();
    facts.entryIsFolder = browser::dataSizeOf(entry) == -1;
    facts.entryIsFavorite = detail && detail->isFavorite() == true;
    facts.panelHasWatermarkRow = PXDfileFunctionView::shareManger()->isEnableWaterMark();
  }
  const browser::DispatchedAction chosen = browser::dispatchedActionFor(index, facts);
  if (chosen.action == browser::EntryAction::None) return;
  if (chosen.leavesModeThroughCallback) {
    std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
    setCancelMutiSelectMode([weak] {
      if (auto screen = weak.lock()) screen->setIsMultiSelectMode(false);
    });
  }
  runEntryAction(chosen.action, entry, button, lockType);
  if (chosen.leavesMultiSelectMode) setIsMultiSelectMode(false);
}

// One place per row: each row's flow is called from here.
void PXDCategoryTableViewController::runEntryAction(browser::EntryAction action,
                                                    const std::shared_ptr<DocRelation>& entry,
                                                    const std::shared_ptr<ui::Button>& button, std::uint64_t lockType) {
  using browser::EntryAction;
  switch (action) {
    case EntryAction::OpenFolder:
      didSelectTableViewCellInNormalMode_RowAtIndexPath(tableView_, selectedIndexPath_.front());
      return;
    case EntryAction::DownloadOne: loadSingleFile(entry); return;
    case EntryAction::DownloadSelection: loadButtonItemTapped(); return;
    case EntryAction::CopyOne: copyFileAndFolderToDestination(); return;
    case EntryAction::CopySelection: copyButtonItemTapped(); return;
    case EntryAction::MoveOne: moveFileAndFolderToDestination(); return;
    case EntryAction::MoveSelection: moveButtonItemTapped(); return;
    case EntryAction::Rename: renameButtonTapped(entry); return;
    case EntryAction::Delete: deleteButtonItemTapped(); return;
    case EntryAction::InternalLink: copyInternalSharedLink(entry); return;
    case EntryAction::OpenInOtherApp: openFileWithThirdApp(entry); return;
    case EntryAction::ShareLink: showShareFunctionView(); return;
    case EntryAction::Comment: clickFileComment(); return;
    case EntryAction::Lock: documentsLockHandle_lockType(entry, lockType); return;
    case EntryAction::Tags: addDocumentsTags(); return;
    case EntryAction::Watermark: setWaterMark(); return;
    case EntryAction::Properties: checkDocumentsProperties(); return;
    case EntryAction::ExternalLink: linkButtonTapped_button(entry, button); return;
    case EntryAction::AddFavorite: addFavoriteFileWithDocRelation(entry); return;
    case EntryAction::RemoveFavorite: deleteFavoriteFileWithDocRelation(entry); return;
    case EntryAction::DeleteOne:
    case EntryAction::None: return;
  }
}
