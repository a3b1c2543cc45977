// The folder screen's multi-select tool bar: the list's frame around it and
// its one button, which opens the action panel for the selection.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/PXDNavigationBar.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"

ui::Rect PXDCategoryTableViewController::searchListFrame(bool aboveToolBar) {
  const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
  const double top = statusBar + NavigationBarCore::kContentHeight;
  const double toolBar = aboveToolBar ? (statusBar > 20 ? 83 : 49) : 0;
  const double width = ui::isPad() ? kPadListWidth : view()->frame().width();
  return ui::RectMake(0, top, width, view()->frame().height() - (top + toolBar));
}

void PXDCategoryTableViewController::removeTabBarButtons() {
  auto tabs = tabBarController();
  if (!tabs) return;
  for (const auto& sub : tabs->tabBar()->subviews())
    if (sub->privateRole() == ui::PrivateViewRole::TabBarButton) sub->removeFromSuperview();
}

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
