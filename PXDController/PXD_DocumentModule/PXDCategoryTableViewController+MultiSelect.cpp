// The folder screen's multi-select mode: the shared flow carried out with
// this screen's views and store, and the tool bar's one button, which opens
// the action panel for the selection.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryActions.h"
#include "common/browser/MultiSelectMode.h"
#include "common/browser/ScreenMultiSelectHost.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

// Lets the shared multi-select flow drive this screen and turns the current selection into one
// call on the action panel. The mode handlers of the screen obtain a host from multiSelectHost(),
// and the flow reaches the bar, lists and buttons through it. The state both sides share is
// selectedIndexPath_: the flow and the tap handlers fill it, and moreHandle resolves its paths
// into entries. The paths only mean something against the listing now shown, so they are resolved
// at the moment of the tap.
class PXDCategoryMultiSelectHost
    : public browser::ScreenMultiSelectHost<PXDCategoryTableViewController, PXDData, PXDCustomToolBar> {
 public:
  using ScreenMultiSelectHost::ScreenMultiSelectHost;

  browser::MultiSelectViews multiSelectViews() const override {
    // The list is positional: its order has to follow the members of browser::MultiSelectViews, so
    // a view added there needs its place here too.
    return {s_->navigationBar_,     s_->tableView_,       s_->collectionView_,  s_->selectMenuButton_,
            s_->listMenuButton_,    s_->backButton_,      s_->listCancelButton_, s_->selectAllButton_,
            s_->selectAllNoButton_, s_->moreButton_,      s_->myToolBar_};
  }
  std::string text(std::string_view key) const override { return pxddocument::localized(key); }
  void showPlainTitle() override { s_->showTitleButton(); }
};

std::shared_ptr<browser::MultiSelectHost> PXDCategoryTableViewController::multiSelectHost() {
  return std::make_shared<PXDCategoryMultiSelectHost>(sharedAs<PXDCategoryTableViewController>());
}

// A single selection hands the panel its entry and the visible cell. With three entries selected,
// entry, row and item stay null and the panel gets the multi-select flag, the folder and file
// kinds and the count 3.
void PXDCategoryTableViewController::moreHandle(const std::shared_ptr<ui::Button>&) {
  if (selectedIndexPath_.empty()) return;
  std::vector<std::shared_ptr<DocRelation>> chosen;
  chosen.reserve(selectedIndexPath_.size());
  for (const ui::IndexPath& path : selectedIndexPath_) chosen.push_back(getDocRelationFromFetchedResultsArray(path));
  const browser::SelectionKinds kinds = browser::kindsOf(chosen);
  const bool single = selectedIndexPath_.size() == 1;

  std::shared_ptr<DocRelation> entry;
  std::shared_ptr<PXDCategoryCell> row;
  std::shared_ptr<PXDCollectionViewCell> item;
  if (single) {
    entry = chosen.front();
    // Only the list now showing is asked for its cell, so at most one of row and item is set. Both
    // stay null when the entry is scrolled out of view.
    if (isGridMode())
      item = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView_->cellForItemAtIndexPath(selectedIndexPath_.front()));
    else
      row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(selectedIndexPath_.front()));
    // One file in a folder: its lock state reaches the panel once asked;
    // until then the lock row stays greyed at state 0.
    if (!isTopMostFloor_ && browser::dataSizeOf(entry) != -1) checkDoucumentsLockInfo(entry);
  }
  auto panel = PXDfileFunctionView::shareManger();
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
      ui::Application::sharedApplication().keyWindow(), entry, nullptr, row, item, isTopMostFloor_, rootFolderType_,
      false, !single, kinds.folders, kinds.files, selectedIndexPath_.size(), false, 0,
      PXDData::sharedInstance()->isEnableWaterMark());
  panel->setDelegate(std::static_pointer_cast<PXDfileFunctionViewDelegate>(sharedAs<PXDCategoryTableViewController>()));
}
