// The old browser's side of the entry panel: opening it from a row's option
// button and carrying out the item chosen, for the entry it was opened for
// or for the selection. Which item starts which flow is the shared table of
// common/browser/EntryActions.
#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryActions.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

std::shared_ptr<DocRelation> yvCategoryTableViewController::getDocRelationFromFetchedResultsArray(
    const ui::IndexPath& indexPath) const {
  return entryAt(indexPath, isGridMode());
}

void yvCategoryTableViewController::didSelectedBtnToDoSomethingWithBtn_withCell(
    const std::shared_ptr<ui::Button>& button, yvCategoryCell& cell) {
  if (!button || !button->isSelected() || !tableView_) return;
  singleSelectIndex_ = tableView_->indexPathForCell(cell);
  if (!singleSelectIndex_) return;
  auto entry = entryAt(*singleSelectIndex_, false);
  const bool root = browser::isRootLevelParent(parentDoc_);
  std::int64_t type = rootFolderType_;
  bool containsFolders = true;
  if (root) {
    auto detail = entry ? entry->docDetail() : nullptr;
    auto library = detail ? detail->rootFolderDetail() : nullptr;
    type = library ? library->docType().value_or(0) : 0;
  } else {
    containsFolders = browser::dataSizeOf(entry) == -1;
  }
  auto panel = fileFunctionView::shareManger();
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
      ui::Application::sharedApplication().keyWindow(), entry, button, cell.sharedAs<yvCategoryCell>(), nullptr, root,
      type, false, false, containsFolders, 1);
  panel->setDelegate(std::static_pointer_cast<fileFunctionViewDelegate>(sharedAs<yvCategoryTableViewController>()));
}

void yvCategoryTableViewController::didSelectedBtnToDoSomethingWithBtn_withCell(
    const std::shared_ptr<ui::Button>& button, const std::shared_ptr<yvCategoryCell>& cell) {
  if (!button || !button->isSelected() || !cell) return;
  didSelectedBtnToDoSomethingWithBtn_withCell(button, *cell);
}

void yvCategoryTableViewController::didSelectedAtIndexPath_withBtn(std::int64_t index,
                                                                   const std::shared_ptr<ui::Button>& button) {
  if (isMultiSelectMode_ && selectedIndexPath_.size() == 1) {
    singleSelectIndex_ = selectedIndexPath_.front();
    selectedIndexPath_.clear();
    actOnOneEntry(index, button, true);
  } else if (isMultiSelectMode_ || !singleSelectIndex_) {
    runEntryAction(browser::oldDispatchedActionFor(index, {selectedIndexPath_.size(), false, false}), nullptr, button);
  } else {
    actOnOneEntry(index, button, false);
  }
}

void yvCategoryTableViewController::actOnOneEntry(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                                  bool fromSelectionOfOne) {
  auto entry = getDocRelationFromFetchedResultsArray(*singleSelectIndex_);
  // The list changed under the panel: nothing left to act on.
  if (!entry) return;
  KMData::sharedInstance()->setIsNotFileType(false);
  const auto chosen =
      browser::oldDispatchedActionFor(index, {1, browser::dataSizeOf(entry) < 0, fromSelectionOfOne});
  using browser::EntryAction;
  // A selection of one is copied or moved as the batch it was.
  if (chosen.action == EntryAction::CopySelection || chosen.action == EntryAction::MoveSelection)
    selectedIndexPath_ = {*singleSelectIndex_};
  runEntryAction(chosen, entry, button);
}

void yvCategoryTableViewController::runEntryAction(const browser::DispatchedAction& chosen,
                                                   const std::shared_ptr<DocRelation>& entry,
                                                   const std::shared_ptr<ui::Button>& button) {
  using browser::EntryAction;
  switch (chosen.action) {
    case EntryAction::OpenFolder: didSelectTableViewCellInNormalMode_RowAtIndexPath(tableView_, *singleSelectIndex_); break;
    case EntryAction::OpenInOtherApp: openFileWithThirdApp(entry); break;
    case EntryAction::DownloadOne: loadSingleFile(entry); break;
    case EntryAction::DownloadSelection: loadButtonItemTapped(); break;
    case EntryAction::InternalLink: copyInternalSharedLink(entry); break;
    case EntryAction::ExternalLink: linkButtonTapped_button(entry, button); break;
    case EntryAction::CopyOne: copyFileAndFolderToDestination(); break;
    case EntryAction::CopySelection: copyButtonItemTapped(); break;
    case EntryAction::MoveOne: moveFileAndFolderToDestination(); break;
    case EntryAction::MoveSelection: moveButtonItemTapped(); break;
    case EntryAction::Rename: renameButtonTapped(entry); break;
    case EntryAction::DeleteOne: deleteButtonTapped(nullptr); break;
    case EntryAction::Delete: deleteButtonItemTapped(); break;
    case EntryAction::Comment: clickFileComment(); break;
    default: return;
  }
  if (chosen.leavesMultiSelectMode) setIsMultiSelectMode(false);
}
