// The old browser's multi-select mode: the shared flow carried out with the
// old store, texts and tool bar, and the tool bar's button, which opens the
// old panel for the selection.
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/MultiSelectMode.h"
#include "common/browser/ScreenMultiSelectHost.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

// Lets the shared multi-select flow work on this screen through s_. The host holds no state of its
// own here and multiSelectHost() makes a new one for each call, so anything that must last between
// two taps has to live on the screen.
class yvCategoryMultiSelectHost
    : public browser::ScreenMultiSelectHost<yvCategoryTableViewController, KMData, KMCustomToolBar> {
 public:
  using ScreenMultiSelectHost::ScreenMultiSelectHost;

  // The values are matched to MultiSelectViews by position, not by name. Swapping two buttons here
  // would still compile and would make the flow show or hide the wrong one.
  browser::MultiSelectViews multiSelectViews() const override {
    return {s_->navigationbar_,     s_->tableView_,   s_->collectionView_,  s_->selectMenuButton_,
            s_->listMenuButton_,    s_->backButton_,  s_->listCancelButton_, s_->selectAllButton_,
            s_->selectAllNoButton_, s_->moreButton_,  s_->myToolBar_};
  }
  std::string text(std::string_view key) const override {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  void showPlainTitle() override { s_->showNavTitleButton(); }
};

std::shared_ptr<browser::MultiSelectHost> yvCategoryTableViewController::multiSelectHost() {
  return std::make_shared<yvCategoryMultiSelectHost>(sharedAs<yvCategoryTableViewController>());
}

void yvCategoryTableViewController::setNavigationTitle() {
  browser::MultiSelectMode::setNavigationTitle(multiSelectHost(), false);
}

// The mode reaches beyond the buttons: while isMultiSelectMode_ is set,
// textFieldShouldBeginEditing refuses the search and viewDidAppear leaves the tab bar as it is.
void yvCategoryTableViewController::setIsMultiSelectMode(bool on) {
  browser::MultiSelectMode::setIsMultiSelectMode(multiSelectHost(), on);
}

void yvCategoryTableViewController::multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  setIsMultiSelectMode(true);
}

void yvCategoryTableViewController::cancelButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  browser::MultiSelectMode::cancelButtonItemTapped(multiSelectHost());
}

void yvCategoryTableViewController::selectAllButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  browser::MultiSelectMode::selectAllButtonItemTapped(multiSelectHost());
}

void yvCategoryTableViewController::selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  browser::MultiSelectMode::selectAllNoButtonItemTapped(multiSelectHost());
}

// Clears isSelected_ 0.6 s later on the main queue. The weak pointer keeps the waiting block from
// holding the screen alive; if the screen is gone by then, nothing happens.
void yvCategoryTableViewController::resetIsSelected() {
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  ns::DispatchQueue::main()->after(0.6, [weak] {
    if (auto screen = weak.lock()) screen->isSelected_ = false;
  });
}

void yvCategoryTableViewController::moreHandle(const std::shared_ptr<ui::Button>&) {
  if (selectedIndexPath_.empty()) return;
  bool containsFolders = false;
  // A data size of -1 marks a folder, and one folder is enough: sizes 120, -1 and 40 give true.
  for (const ui::IndexPath& path : selectedIndexPath_)
    if (browser::dataSizeOf(getDocRelationFromFetchedResultsArray(path)) == -1) containsFolders = true;
  const bool single = selectedIndexPath_.size() == 1;
  std::shared_ptr<DocRelation> entry;
  std::shared_ptr<yvCategoryCell> row;
  std::shared_ptr<ui::CollectionViewCell> item;
  // Only a single selection hands over its entry and its cell, from the grid or the list,
  // whichever is in use. With two or more, all three stay null and the panel gets just the flags
  // and the count. The row is also null when the table has no yvCategoryCell at that path.
  if (single) {
    entry = getDocRelationFromFetchedResultsArray(selectedIndexPath_.front());
    if (isGridMode())
      item = collectionView_->cellForItemAtIndexPath(selectedIndexPath_.front());
    else
      row = std::dynamic_pointer_cast<yvCategoryCell>(tableView_->cellForRowAtIndexPath(selectedIndexPath_.front()));
  }
  auto panel = fileFunctionView::shareManger();
  // Being in multi-select mode does not make the selection multiple: one ticked entry passes
  // !single as false and is treated as a single entry.
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
      ui::Application::sharedApplication().keyWindow(), entry, nullptr, row, item, isTopMostFloor_, rootFolderType_,
      false, !single, containsFolders, selectedIndexPath_.size());
  // The panel is a shared object, so each opening has to name this screen as the delegate again.
  panel->setDelegate(std::static_pointer_cast<fileFunctionViewDelegate>(sharedAs<yvCategoryTableViewController>()));
}
