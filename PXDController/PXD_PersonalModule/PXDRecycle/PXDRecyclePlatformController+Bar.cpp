// The recycle-bin screen's bar, multi-select mode, rows and grid cells,
// taps, the action panel and its choices, the sort and view menu, the search
// field and the end of an action run.
#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecyclePlatformController.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleSearchController.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDFileTitleButton.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleScreenHelpers.h"

using namespace pxdrecycle;

namespace {

// Carries what the user does on a loaded recycle list. The table and the grid both read
// fetchedResultsArray_ by row number, and while multi-select mode is on both keep their picks as
// index paths in selectedIndexPathArray_, from which the title and the bar buttons are worked out.
// Before the action panel or the restore alert opens, the picked records are copied to the
// selected array, and the panel's answer is acted on only if that array holds something. The end
// of a run empties it and may reload the level, which also leaves multi-select mode.
const ui::Color kRecycleCellBorder = ui::Color::colorWithWhite_alpha(0.9, 1);
const ui::Color kRecycleSelectedBorder{145 / 255.0, 213 / 255.0, 255 / 255.0, 1};

// Template rendering makes the picture take the tint colour that the caller sets on the image
// view; an unknown picture gives nullptr.
ui::ImagePtr recycleArrow(const std::string& name) {
  auto image = imageForScreenScale(name);
  return image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

bool holdsPath(const std::vector<ui::IndexPath>& paths, const ui::IndexPath& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

// Only the row is looked at, since both lists have a single section. A row outside the loaded
// records gives nullptr, for example row 3 of a three-record list, so callers can pass a path kept
// from before a reload and must test the result.
std::shared_ptr<DocRecycle> PXDRecyclePlatformController::getSingleDocRecycleFromIndexPath(
    const ui::IndexPath& indexPath) const {
  const std::int64_t row = indexPath.row();
  if (row < 0 || row >= static_cast<std::int64_t>(fetchedResultsArray_.size())) return nullptr;
  return fetchedResultsArray_[static_cast<std::size_t>(row)];
}

// ---------------------------------------------------------------- multi-select mode

void PXDRecyclePlatformController::setIsMultiSelectMode(bool on) {
  // There is nothing to pick in an empty list, so the mode cannot be entered there. A caller that
  // goes on to add picks has to look at isMultiSelectMode_ after the call, as the long press does.
  if (fetchedResultsArray_.empty()) return;
  isMultiSelectMode_ = on;
  if (on) {
    // The old picks go before the cells are reloaded below, because each grid cell looks itself up
    // in this array to decide whether it is ticked.
    selectedIndexPathArray_.clear();
    navigationBar_->setRightBarButtonItems({selectCancelButton_});
    if (isGrid()) {
      collectionView_->setFrame(listFrame(true));
      collectionView_->setAllowsMultipleSelection(true);
      // Reloading the visible items is enough to bring up their status buttons; an item scrolled
      // in later is set up for the current mode when its cell is asked for.
      collectionView_->reloadItemsAtIndexPaths(collectionView_->indexPathsForVisibleItems());
    } else {
      tableView_->setFrame(listFrame(true));
      tableView_->setEditing_animated(true, true);
    }
    navigationBar_->setLeftBarButtonItems({selectAllButton_});
    // A new button is made on every entry. Its enabled state is not set here but by
    // setNavigationTitle at the end, which disables it while nothing is picked.
    moreButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // On a phone the width follows the screen, so 375 points give a button 335 wide.
    moreButton_->setFrame(ui::RectMake(0, 0, ui::isPad() ? 281 : ui::Screen::mainScreen().bounds().width() - 40, 49));
    moreButton_->setBackgroundColor(ui::Color::clearColor());
    moreButton_->setTitle_forState(textOf("更多操作..."), ui::ControlState::Normal);
    moreButton_->setTitleColor_forState(ui::Color{43 / 255.0, 123 / 255.0, 240 / 255.0, 1}, ui::ControlState::Normal);
    moreButton_->setTitleColor_forState(ui::Color::colorWithWhite_alpha(0.8, 1), ui::ControlState::Disabled);
    moreButton_->addTarget_action_forControlEvents(sharedAs<PXDRecyclePlatformController>(),
                                                   &PXDRecyclePlatformController::moreHandle,
                                                   ui::ControlEvents::TouchUpInside, "moreHandle:");
    const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
    // Leaving the mode only hides the bar, so the one from the last entry is still in the view and
    // has to be taken out before a new one is added.
    if (myToolBar_) myToolBar_->removeFromSuperview();
    // The same test and heights as in listFrame(true): a status bar of 44 gives 83, one of exactly
    // 20 gives 49. Changing one place alone would leave a gap under the list or let the bar cover
    // its last row.
    myToolBar_ = PXDCustomToolBar::initWithWidth_Height(view()->frame().width(), statusBar > 20 ? 83 : 49);
    myToolBar_->setItems({ui::BarButtonItem::initWithCustomView(moreButton_)});
    view()->addSubview(myToolBar_);
  } else {
    setRightButtonsOfLevel();
    if (isGrid()) {
      collectionView_->setFrame(listFrame(false));
      collectionView_->setAllowsMultipleSelection(false);
      collectionView_->reloadData();
    } else {
      tableView_->setFrame(listFrame(false));
      // Editing is switched off before the reload, since a row built while the table is editing
      // runs the selection branch of tableView_cellForRowAtIndexPath, which also puts the
      // select-all button back in the bar.
      tableView_->setEditing_animated(false, true);
      tableView_->reloadData();
    }
    if (myToolBar_) myToolBar_->setHidden(true);
    navigationBar_->setLeftBarButtonItems({backButton_});
  }
  // Comes last because the title depends on the mode and the picks set above, and because it
  // enables or disables the button just made.
  setNavigationTitle();
}

// Works out the whole title from the current state, so it can be called after any change and any
// number of times. Without a bar it does nothing. In multi-select mode it also keeps the more
// button in step with the number of picks.
void PXDRecyclePlatformController::setNavigationTitle() {
  if (!navigationBar_) return;
  auto label = [this](const std::string& text) {
    navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(text, navigationBar_));
  };
  if (isMultiSelectMode_) {
    const std::size_t n = selectedIndexPathArray_.size();
    if (n == 0) {
      // With no picks the panel would have no record to act on, so its button is disabled together
      // with the prompt to choose.
      if (moreButton_) moreButton_->setEnabled(false);
      label(textOf("选择文件"));
      return;
    }
    if (moreButton_) moreButton_->setEnabled(true);
    // At the top level the entries are counted as folders without looking at the records; the
    // wording below is chosen only inside a library.
    const char* pattern = "已选择%ld个文件夹";
    if (!isTopMostFloor_) {
      bool sawFolder = false, sawFile = false;
      // Walks the picks until both kinds have been met, as nothing later can change the wording
      // then. Two folders and a file give the mixed text with 3 in it, two files alone the file
      // text with 2.
      for (const ui::IndexPath& path : selectedIndexPathArray_) {
        (isFolder(getSingleDocRecycleFromIndexPath(path)) ? sawFolder : sawFile) = true;
        if (sawFolder && sawFile) break;
      }
      pattern = sawFolder && sawFile ? "已选择%ld个文档" : sawFolder ? "已选择%ld个文件夹" : "已选择%ld个文件";
    }
    label(fillTextPlaceholders(textOf(pattern), {std::to_string(n)}));
    return;
  }
  if (isTopMostFloor_) {
    label(textOf("回收站"));
    return;
  }
  // The bar belongs to the screen, so a block holding the screen strongly could keep the two alive
  // together; the weak pointer lets the screen go and turns a late tap into nothing.
  std::weak_ptr<PXDRecyclePlatformController> weak = sharedAs<PXDRecyclePlatformController>();
  navigationBar_->setTitleBtnWithText_AndActionBlock(
      docRecycleParent_->docName().value_or(""), [weak](const std::shared_ptr<ui::ImageView>& arrow) {
        auto self = weak.lock();
        if (!self) return;
        auto menu = PXDpullDownNavView::sharedManger();
        // The title works as a toggle: a menu still showing is removed and the arrow turned down,
        // otherwise the arrow is turned up and the menu is built.
        if (menu->isNotDismiss()) {
          if (arrow) {
            arrow->setImage(recycleArrow("下拉箭头"));
            arrow->setTintColor(PXDMainColor());
          }
          menu->removePullDownView();
          return;
        }
        if (arrow) {
          arrow->setImage(recycleArrow("上拉箭头"));
          arrow->setTintColor(PXDMainColor());
        }
        menu->creatViewForRecycleIn_docRecycle_isNormal(ui::Application::sharedApplication().keyWindow(),
                                                        self->docRecycleParent_, false);
        // The menu object is shared, so this screen names itself as the delegate each time it
        // opens the menu, or the choice could go to whoever used it last.
        menu->setDelegate(std::static_pointer_cast<PXDPullDownNavViewDelegate>(self));
      });
}

void PXDRecyclePlatformController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDRecyclePlatformController::multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  setIsMultiSelectMode(true);
}

void PXDRecyclePlatformController::cancelButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // setIsMultiSelectMode empties the picks only on the way in, so cancelling has to drop them
  // itself.
  selectedIndexPathArray_.clear();
  setIsMultiSelectMode(false);
  setNavigationTitle();
}

void PXDRecyclePlatformController::clearAllButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  deleteRecycleIsAll(true);
}

// Ends the short lock that both select-all and select-none take. The weak pointer means that the
// delay does not hold on to a screen already closed.
void PXDRecyclePlatformController::resetIsSelected() {
  std::weak_ptr<PXDRecyclePlatformController> weak = sharedAs<PXDRecyclePlatformController>();
  ns::DispatchQueue::main()->after(0.6, [weak] {
    if (auto self = weak.lock()) self->isSelected_ = false;
  });
}

void PXDRecyclePlatformController::selectAllButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // The two buttons share one place in the bar, so a quick double tap would select everything and
  // at once undo it. For 0.6 seconds after either has run, a further tap on either is ignored.
  if (isSelected_) return;
  isSelected_ = true;
  resetIsSelected();
  selectedIndexPathArray_.clear();
  navigationBar_->setLeftBarButtonItems({selectAllNoButton_});
  if (fetchedResultsArray_.empty()) return;
  // For the grid the picks are written straight into the array, and its cells learn of them by
  // looking themselves up when they are reloaded.
  if (isGrid()) {
    for (std::size_t i = 0; i < fetchedResultsArray_.size(); ++i)
      selectedIndexPathArray_.push_back(ui::IndexPath(0, static_cast<std::int64_t>(i)));
    auto grid = collectionView_;
    onMain([grid] { grid->reloadItemsAtIndexPaths(grid->indexPathsForVisibleItems()); });
  } else {
    for (std::size_t i = 0; i < fetchedResultsArray_.size(); ++i) {
      const ui::IndexPath path(0, static_cast<std::int64_t>(i));
      // Only rows on screen have a cell here. The others get the same empty background, which
      // replaces the usual highlight, when tableView_cellForRowAtIndexPath builds them.
      if (auto row = tableView_->cellForRowAtIndexPath(path)) row->setSelectedBackgroundView(ui::View::create());
      tableView_->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
    }
    // The picks are read back from the table, so the array holds exactly what the table itself
    // counts as selected.
    selectedIndexPathArray_ = tableView_->indexPathsForSelectedRows();
  }
  setNavigationTitle();
}

void PXDRecyclePlatformController::selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // The same lock as in selectAllButtonItemTapped, so this cannot undo a selection made by the tap
  // just before.
  if (isSelected_) return;
  isSelected_ = true;
  resetIsSelected();
  navigationBar_->setLeftBarButtonItems({selectAllButton_});
  // Emptied before the grid reloads, as its cells take their tick from this array.
  selectedIndexPathArray_.clear();
  if (fetchedResultsArray_.empty()) return;
  if (isGrid()) {
    collectionView_->reloadData();
  } else {
    // Goes through all rows and not just the visible ones, since the table also keeps the
    // selection of rows that are off screen.
    for (std::size_t i = 0; i < fetchedResultsArray_.size(); ++i)
      tableView_->deselectRowAtIndexPath_animated(ui::IndexPath(0, static_cast<std::int64_t>(i)), true);
  }
  setNavigationTitle();
}

// Turns the picked paths into records, notes which kinds are among them and opens the panel for
// the lot. Paths that no longer lead to a record are left out, so the count given to the panel is
// that of real records.
void PXDRecyclePlatformController::moreHandle(const std::shared_ptr<ui::Button>&) {
  bool sawFolder = false, sawFile = false;
  std::vector<std::shared_ptr<DocRecycle>> chosen;
  for (const ui::IndexPath& path : selectedIndexPathArray_) {
    auto record = getSingleDocRecycleFromIndexPath(path);
    if (!record) continue;
    chosen.push_back(record);
    (isFolder(record) ? sawFolder : sawFile) = true;
  }
  // Has to be done before the panel can answer: didSelectedAtIndexPath_withBtn_lockType does
  // nothing while the selected array is empty.
  setSelectedArray(chosen);
  std::shared_ptr<DocRecycle> one;
  std::shared_ptr<PXDCategoryCell> row;
  std::shared_ptr<PXDCollectionViewCell> cell;
  // Only a single record is handed over by itself, along with its cell. With several, the record,
  // row and cell all stay null and the panel gets just the flags and the count. The cell is also
  // null if the picked entry is scrolled off screen.
  if (chosen.size() == 1) {
    one = chosen.front();
    if (isGrid())
      cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(
          collectionView_->cellForItemAtIndexPath(selectedIndexPathArray_.front()));
    else
      row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(selectedIndexPathArray_.front()));
  }
  auto panel = PXDfileFunctionView::shareManger();
  // For two folders and one file inside a library the flags say several picked, contains folders
  // and contains files, with a count of 3. At the top level the folder flag is set and the file
  // flag clear, whatever the records are.
  panel->creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
      ui::Application::sharedApplication().keyWindow(), one, nullptr, row, cell, isTopMostFloor_, false,
      chosen.size() > 1, isTopMostFloor_ || sawFolder, !isTopMostFloor_ && sawFile, chosen.size(), "recycleIdentifier");
  panel->setDelegate(std::static_pointer_cast<PXDfileFunctionViewDelegate>(sharedAs<PXDRecyclePlatformController>()));
}

void PXDRecyclePlatformController::collectionViewCellLongPressedHandle(
    const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  // Once the mode is on, ticking is done by taps, and a second entry would throw away the picks
  // made so far.
  if (!recognizer || isMultiSelectMode_) return;
  if (recognizer->state() == ui::GestureRecognizerState::Changed) {
    ns::Log("UIGestureRecognizerStateChanged");
    return;
  }
  if (recognizer->state() == ui::GestureRecognizerState::Ended) {
    ns::Log("UIGestureRecognizerStateEnded");
    return;
  }
  // One press is reported several times as it goes on. Only its beginning acts, so a press enters
  // the mode once, while the finger is still down.
  if (recognizer->state() != ui::GestureRecognizerState::Began) return;
  auto path = collectionView_->indexPathForItemAtPoint(recognizer->locationInView(collectionView_.get()));
  // The press may land between items, which gives no path, or on the blank item of an empty grid,
  // which has a path but no record.
  if (!path || !getSingleDocRecycleFromIndexPath(*path)) {
    ns::Log("空");
    return;
  }
  // Entering the mode clears the picks, so the pressed item can only be added after this call.
  setIsMultiSelectMode(true);
  if (!isMultiSelectMode_) return;
  selectedIndexPathArray_.push_back(*path);
  setNavigationTitle();
  collectionView_->reloadItemsAtIndexPaths({*path});
  // Set after the reload, because building a cell always gives it the plain border.
  if (auto cell = collectionView_->cellForItemAtIndexPath(*path)) cell->layer().borderColor = kRecycleSelectedBorder;
}

// Called after a pick was added. When the picks reach the number of records, say 5 of 5, the left
// button becomes select-none; the way back to select-all is taken where a pick is removed.
// Comparing sizes works only because a path is never added twice.
void PXDRecyclePlatformController::selectionChanged() {
  if (selectedIndexPathArray_.size() == fetchedResultsArray_.size())
    navigationBar_->setLeftBarButtonItems({selectAllNoButton_});
  setNavigationTitle();
}

// ---------------------------------------------------------------- the list

std::int64_t PXDRecyclePlatformController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDRecyclePlatformController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(fetchedResultsArray_.size());
}

double PXDRecyclePlatformController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDRecyclePlatformController::tableView_estimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

bool PXDRecyclePlatformController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle PXDRecyclePlatformController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  // Insert and delete together: the check marks of multiple selection.
  return static_cast<ui::TableViewCellEditingStyle>(3);
}

std::shared_ptr<ui::TableViewCell> PXDRecyclePlatformController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The table must be given a cell in any case, so a path without a record gets a plain empty one.
  auto record = getSingleDocRecycleFromIndexPath(indexPath);
  if (!record) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  auto self = sharedAs<PXDRecyclePlatformController>();
  auto row = recycleRow(tableView, record, std::weak_ptr<openSwipeTableViewCellDelegate>(self),
                        std::weak_ptr<PXDCategoryCellDelegate>(self));
  // A row built during editing takes its state from the picks: selected if its path is held,
  // otherwise deselected. That brings the check mark back when the row scrolls into view again.
  if (tableView.isEditing()) {
    if (holdsPath(selectedIndexPathArray_, indexPath)) {
      tableView.selectRowAtIndexPath_animated_scrollPosition(indexPath, true, ui::TableViewScrollPosition::None);
    } else {
      // A row that is not picked proves that not everything is selected, so the button must offer
      // select-all.
      navigationBar_->setLeftBarButtonItems({selectAllButton_});
      tableView.deselectRowAtIndexPath_animated(indexPath, true);
    }
    row->setSelectedBackgroundView(ui::View::create());
  }
  return row;
}

// Used for a tap on something that cannot be opened from the recycle bin. It asks whether to
// restore the record and does so only if the second button is chosen.
void PXDRecyclePlatformController::offerRestore(const std::shared_ptr<DocRecycle>& record) {
  // The tapped record becomes the whole selection before the alert is shown, replacing any records
  // left from an earlier action.
  setSelectedArray({record});
  auto alerts = PXDSingleAlertView::sharedAlertView();
  std::weak_ptr<PXDRecyclePlatformController> weak = sharedAs<PXDRecyclePlatformController>();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      std::string(), textOf("回收站内的文件无法打开，请还原后再试"), textOf("取消"), textOf("还原"),
      [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        auto self = weak.lock();
        // Index 1 is the restore button, the one after cancel. The screen may be gone by the time
        // the alert is answered, hence the check.
        if (self && index == 1) self->restoreRecycle();
      });
  onMain([alerts] { alerts->show(); });
}

// A tap means one of three things: a tick while editing, opening a library at the top level, or an
// offer to restore inside a library. Outside editing the row is deselected at the end so that it
// does not stay highlighted.
void PXDRecyclePlatformController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  auto record = getSingleDocRecycleFromIndexPath(indexPath);
  if (!record) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  if (tableView.isEditing()) {
    if (auto row = tableView.cellForRowAtIndexPath(indexPath)) row->setSelectedBackgroundView(ui::View::create());
    // A path may be here already, for instance after select-all, and a second copy would spoil
    // both the count in the title and the comparison in selectionChanged.
    if (!holdsPath(selectedIndexPathArray_, indexPath)) selectedIndexPathArray_.push_back(indexPath);
    selectionChanged();
    return;
  }
  if (isTopMostFloor_) {
    auto level = initWithDocRecycleParent(record);
    // Set before the push, since the navigation stack reads it when the screen goes on.
    level->setHidesBottomBarWhenPushed(true);
    if (auto stack = navigationController()) stack->pushViewController_animated(level, true);
  } else {
    offerRestore(record);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void PXDRecyclePlatformController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  // Outside editing no picks are kept, so a deselected row needs no bookkeeping.
  if (!tableView.isEditing()) return;
  std::erase(selectedIndexPathArray_, indexPath);
  // With one pick fewer the selection cannot be complete, so the button goes back to select-all
  // without any counting.
  navigationBar_->setLeftBarButtonItems({selectAllButton_});
  setNavigationTitle();
}

// ---------------------------------------------------------------- the grid

std::int64_t PXDRecyclePlatformController::numberOfSectionsInCollectionView(ui::CollectionView&) { return 1; }

// An empty grid still reports one item. collectionView_cellForItemAtIndexPath gives it a blank
// cell, and taps on it find no record and end there.
std::int64_t PXDRecyclePlatformController::collectionView_numberOfItemsInSection(ui::CollectionView&, std::int64_t) {
  return fetchedResultsArray_.empty() ? 1 : static_cast<std::int64_t>(fetchedResultsArray_.size());
}

ui::Size PXDRecyclePlatformController::collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView&,
                                                                                             ui::CollectionViewLayout&,
                                                                                             std::int64_t) {
  return {isPhone() ? ui::Screen::mainScreen().bounds().width() : kPadWidth, 44};
}

ui::Size PXDRecyclePlatformController::collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                    ui::CollectionViewLayout&,
                                                                                    const ui::IndexPath&) {
  // Three cells fit a phone row with one point to spare. At a width of 375 each is (375 - 36) / 3
  // - 1 = 112 wide, and three of them with two gaps of 8 and side insets of 11 each take 374.
  const double w = isPhone() ? (ui::Screen::mainScreen().bounds().width() - 36) / 3 - 1 : 94;
  return {w, w + 60};
}

std::shared_ptr<ui::CollectionReusableView>
PXDRecyclePlatformController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  if (kind != ui::UICollectionElementKindSectionHeader) return nullptr;
  auto header = collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
      kind, PXDCollectionReusableView::recycleIdentifier(), indexPath);
  header->setUserInteractionEnabled(true);
  // There is one search view for the grid, and adding it here moves it out of its previous parent
  // into the header being shown. At the top level none is made, so the header stays bare.
  if (searchCollectionView_) header->addSubview(searchCollectionView_);
  return header;
}

void PXDRecyclePlatformController::collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(
    ui::CollectionView&, ui::CollectionReusableView& view, const std::string& kind, const ui::IndexPath&) {
  if (kind == ui::UICollectionElementKindSectionHeader) view.layer().zPosition = 0;
}

std::shared_ptr<ui::CollectionViewCell> PXDRecyclePlatformController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto record = getSingleDocRecycleFromIndexPath(indexPath);
  // Covers the one item of an empty grid as well as a path that a reload has left without a
  // record.
  if (fetchedResultsArray_.empty() || !record)
    return collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath("UICollectionViewCell", indexPath);
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(PXDCollectionViewCell::recycleIdentifier(),
                                                                       indexPath));
  if (cell) {
    cell->setRecycleCellInfoInCollectionView(record);
  } else {
    cell = PXDCollectionViewCell::initCollectionViewCellWithRecycleObject_stateFlag_frame(
        record, PXDCollectionViewCell::recycleIdentifier(),
        ui::RectMake(0, 0, isPhone() ? ui::Screen::mainScreen().bounds().width() : kPadWidth,
                     view()->frame().height()));
  }
  cell->setCollectionViewCellDelegate(
      std::weak_ptr<PXDCollectionViewCellDelegate>(sharedAs<PXDRecyclePlatformController>()));
  // Cells are reused, so both branches set the status button and the right button; setting them in
  // one only would let a cell carry its state over from the other mode. In multi-select mode the
  // right button takes no touches, so it cannot open the panel.
  if (isMultiSelectMode_) {
    cell->statusButton()->setHidden(false);
    cell->setSelectedStatus(holdsPath(selectedIndexPathArray_, indexPath));
    cell->rightBgBtn()->setUserInteractionEnabled(false);
  } else {
    cell->rightBgBtn()->setUserInteractionEnabled(true);
    cell->statusButton()->setHidden(true);
  }
  cell->layer().borderWidth = 1;
  // Also wipes the selected border that a reused cell may bring along.
  cell->layer().borderColor = kRecycleCellBorder;
  return cell;
}

void PXDRecyclePlatformController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                           const ui::IndexPath& p) {
  auto record = getSingleDocRecycleFromIndexPath(p);
  if (!record) {
    collectionView.deselectItemAtIndexPath_animated(p, true);
    return;
  }
  if (isMultiSelectMode_) {
    if (!holdsPath(selectedIndexPathArray_, p)) selectedIndexPathArray_.push_back(p);
    // The cell on screen is changed directly, without a reload. If it has scrolled away there is
    // nothing to change, as it will read the array when it is built again.
    if (auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView.cellForItemAtIndexPath(p))) {
      cell->setSelectedStatus(true);
      cell->layer().borderColor = kRecycleSelectedBorder;
    }
    selectionChanged();
    return;
  }
  // Outside multi-select mode a tap selects nothing lasting; it leads to the restore offer.
  collectionView.deselectItemAtIndexPath_animated(p, true);
  offerRestore(record);
}

void PXDRecyclePlatformController::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                             const ui::IndexPath& p) {
  // The reverse of picking: the path leaves the array, the visible cell loses its tick and border,
  // and the left button returns to select-all.
  if (isMultiSelectMode_) {
    std::erase(selectedIndexPathArray_, p);
    if (auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView.cellForItemAtIndexPath(p))) {
      cell->setSelectedStatus(false);
      cell->layer().borderColor = kRecycleCellBorder;
    }
    navigationBar_->setLeftBarButtonItems({selectAllButton_});
    setNavigationTitle();
    return;
  }
  if (fetchedResultsArray_.empty()) collectionView.deselectItemAtIndexPath_animated(p, true);
}

// ---------------------------------------------------------------- option buttons and the panel

void PXDRecyclePlatformController::openPanelFor(const std::shared_ptr<DocRecycle>& record,
                                                const std::shared_ptr<ui::Button>& button,
                                                const std::shared_ptr<PXDCategoryCell>& row,
                                                const std::shared_ptr<PXDCollectionViewCell>& cell) {
  // Opens the panel for one record from its own button, outside multi-select. The record may be
  // null if the cell's path has no record any more, and then no panel appears. The selected array
  // is filled first, as in moreHandle, because the panel's answer is judged by it.
  if (!record) return;
  setSelectedArray({record});
  auto panel = PXDfileFunctionView::shareManger();
  panel->creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
      ui::Application::sharedApplication().keyWindow(), record, button, row, cell, isTopMostFloor_, false, false,
      isTopMostFloor_ || isFolder(record), false, 1, "recycleIdentifier");
  panel->setDelegate(std::static_pointer_cast<PXDfileFunctionViewDelegate>(sharedAs<PXDRecyclePlatformController>()));
}

void PXDRecyclePlatformController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                                               PXDCategoryCell& cell) {
  // The button's selected state tells opening from closing: it is selected when the panel should
  // appear, and anything else is ignored.
  if (!button || !button->isSelected()) return;
  // The path is asked for at the moment of the tap, since a cell is reused for different rows and
  // does not stand for a fixed record. A cell that has left the table has no path.
  auto path = tableView_->indexPathForCell(cell);
  if (!path) return;
  openPanelFor(getSingleDocRecycleFromIndexPath(*path), button,
               std::dynamic_pointer_cast<PXDCategoryCell>(cell.sharedAs<ui::View>()), nullptr);
}

void PXDRecyclePlatformController::didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(
    const std::shared_ptr<ui::Button>& button, PXDCollectionViewCell& cell) {
  // Works as the table's version does, with the grid asked for the path and the cell passed on in
  // the grid's place.
  if (!button || !button->isSelected()) return;
  auto path = collectionView_->indexPathForCell(cell);
  if (!path) return;
  openPanelFor(getSingleDocRecycleFromIndexPath(*path), button, nullptr,
               std::dynamic_pointer_cast<PXDCollectionViewCell>(cell.sharedAs<ui::View>()));
}

void PXDRecyclePlatformController::didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                               const std::shared_ptr<PXDCategoryCell>&) {
  // The panel closing: its button is unselected by then.
}

// The index is the position in the panel, and its meaning depends on the level. At the top level 0
// deletes and 1 shows properties; inside a library 0 restores, 1 deletes and 2 shows properties.
// Other numbers do nothing.
void PXDRecyclePlatformController::didSelectedAtIndexPath_withBtn_lockType(std::int64_t index,
                                                                          const std::shared_ptr<ui::Button>&,
                                                                          std::uint64_t) {
  const std::size_t n = selectedArray().size();
  if (n == 0) return;
  if (isTopMostFloor_) {
    // At the top level deletion runs for a single library only; with several picked, this choice
    // has no effect.
    if (index == 0 && n == 1) deleteRecycleIsAll(true);
    if (index == 1) checkDocumentProperties();
    return;
  }
  if (index == 0) restoreRecycle();
  if (index == 1) deleteRecycleIsAll(false);
  if (index == 2) checkDocumentProperties();
}

// ---------------------------------------------------------------- sort and view mode

void PXDRecyclePlatformController::recycleSortList(std::int64_t sortWay) {
  // Only the wanted order changes here. currentSortWay_ follows in listingEnded once a listing in
  // that order has arrived, so after a failed load the same choice still counts as a change and is
  // asked again.
  if (sortWay == 0) willSortWay_ = "time";
  if (sortWay == 1) willSortWay_ = "name";
  if (willSortWay_ != currentSortWay_) refreshData(nullptr);
}

void PXDRecyclePlatformController::switchDocumentsViewMode(std::int64_t mode) {
  changeCurrentViewFormMode_isRefresh(mode, true);
}

// Turns the title's arrow down again; with no bar, or a title that is no button, there is nothing
// to turn.
void PXDRecyclePlatformController::unSelectBtn() {
  if (auto title = navigationBar_ ? navigationBar_->titleBtnView() : nullptr) title->changeArrowDown();
}

void PXDRecyclePlatformController::clickBtn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  auto menu = PXDpullDownNavView::sharedManger();
  // The button's own selected flag remembers whether the menu is open, so each tap flips both
  // together.
  if (button->isSelected()) {
    button->setSelected(false);
    menu->removePullDownView();
    return;
  }
  button->setSelected(true);
  menu->creatViewForRecycleIn_docRecycle_isNormal(ui::Application::sharedApplication().keyWindow(), docRecycleParent_,
                                                  false);
  menu->setDelegate(std::static_pointer_cast<PXDPullDownNavViewDelegate>(sharedAs<PXDRecyclePlatformController>()));
}

void PXDRecyclePlatformController::changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh) {
  auto self = sharedAs<PXDRecyclePlatformController>();
  // The block holds the screen strongly, so the swap is carried through even if the caller lets go
  // of it meanwhile.
  onMain([self, mode, isRefresh] {
    // Any mode above 1 is the grid, and it is stored below as 2, everything else as 1.
    const bool grid = mode > 1;
    auto from = grid ? std::static_pointer_cast<ui::ScrollView>(self->tableView_)
                     : std::static_pointer_cast<ui::ScrollView>(self->collectionView_);
    auto to = grid ? std::static_pointer_cast<ui::ScrollView>(self->collectionView_)
                   : std::static_pointer_cast<ui::ScrollView>(self->tableView_);
    from->removeFromSuperview();
    if (self->refreshHeader_) self->refreshHeader_->removeFromSuperview();
    // The refresh header is made anew for the list coming in, while the one footer is taken off
    // the old list and handed to the new one. The top level has no footer, hence the check.
    self->refreshHeader_ = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<PXDRefreshHeader>(
        self, &PXDRecyclePlatformController::refreshData, "refreshData:");
    to->addSubview(self->refreshHeader_);
    if (auto old = kit::refreshFooter(*from)) old->removeFromSuperview();
    if (self->refreshFooter_) {
      self->refreshFooter_->removeFromSuperview();
      kit::setRefreshFooter(*to, self->refreshFooter_);
    }
    self->view()->addSubview(to);
    if (self->docRecycleParent_) {
      // The choice is kept in the level's own record and saved, so the level opens in the same
      // form next time; viewDidLoad reads it back.
      self->docRecycleParent_->setViewMode(grid ? 2 : 1);
      PXDData::sharedInstance()->coreDataOperator()->managedObjectContext()->save();
      self->currentViewMode_ = self->docRecycleParent_->viewMode().value_or(0);
    }
    if (!isRefresh) return;
    // The empty view sits inside the list just removed. It is taken out and then placed again in
    // the new one: with the remembered error after a failure, or with the empty text if there are
    // no records. This comes after currentViewMode_ is set, since the placing asks which list is
    // shown.
    if (self->emptyView_) {
      self->emptyView_->removeFromSuperview();
      if (self->failError_)
        self->addNetWorkExceptionNotice(self->failError_);
      else if (self->fetchedResultsArray_.empty())
        self->addNetWorkExceptionNotice(nullptr);
    }
    if (grid)
      self->collectionView_->reloadData();
    else
      self->tableView_->reloadData();
  });
}

// ---------------------------------------------------------------- search

bool PXDRecyclePlatformController::textFieldShouldBeginEditing(ui::TextField&) {
  // No screen is pushed while records are being picked. Otherwise the tap opens the search screen,
  // without animation, and the answer is still false, so this field never takes the keyboard
  // itself.
  if (isMultiSelectMode_) return false;
  auto search = PXDRecycleSearchController::initWithDocRecycleParent_recycleStrategy(docRecycleParent_, recycleStrategy());
  if (auto stack = navigationController()) stack->pushViewController_animated(search, false);
  return false;
}

// ---------------------------------------------------------------- the end of a run

void PXDRecyclePlatformController::runWillStart() {
  // The title is set again on its own, because the call before it returns early when the list is
  // empty.
  setIsMultiSelectMode(false);
  setNavigationTitle();
}

void PXDRecyclePlatformController::FinishHandleRefreshPage(bool refresh) {
  // Emptied whether or not a reload follows, so that the next action cannot act on records from
  // this run.
  setSelectedArray({});
  auto self = sharedAs<PXDRecyclePlatformController>();
  onMain([self, refresh] {
    if (self->hud_) self->hud_->hide_animated(true);
    // Without a reload just the mode is left here. With one, refreshData leaves the mode itself.
    if (!refresh) {
      self->setIsMultiSelectMode(false);
      return;
    }
    auto store = PXDData::sharedInstance();
    // A reload is started only while the user is logged in, no alert is up and the IP is not
    // disabled; otherwise the list stays as it was.
    if (!store->isAlertAppeared() && !store->isIPDisabled() && store->sFlagIsLogin()) self->refreshData(nullptr);
  });
}
