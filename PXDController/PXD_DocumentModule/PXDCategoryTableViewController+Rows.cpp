// The folder screen's table and grid: their data sources, the rows and
// cells, taps, the long press and the selection; multi-select mode as far as
// the rows need it, the progress overlay, and the sort and view mode the
// title menu chooses.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include <algorithm>
#include <numeric>

#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDFileTitleButton.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/browser/EntryActions.h"
#include "common/browser/FolderPresentation.h"
#include "common/browser/FolderListing.h"
#include "common/browser/LibraryGroups.h"
#include "common/browser/MultiSelectMode.h"
#include "common/browser/ScreenSortHost.h"
#include "common/browser/SortAndViewMode.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace {

// Put on a cell when it is ticked by tap or long press; kCellBorder replaces it on deselection and
// whenever the cell is set up again.
const ui::Color kSelectedCellBorder{145 / 255.0, 213 / 255.0, 255 / 255.0, 1};
const ui::Color kCellBorder{0.9, 0.9, 0.9, 1};
constexpr double kGridHeaderHeight = 44;
constexpr const char* kPlainCellIdentifier = "UICollectionViewCell";

}  // namespace

// ---------------------------------------------------------------- helpers

std::shared_ptr<DocRelation> PXDCategoryTableViewController::getDocRelationFromFetchedResultsArray(
    const ui::IndexPath& indexPath) const {
  // The mode goes along because the same path means different things: at the library level, group
  // 0 is section 0 in the table but section 1 in the grid, whose section 0 holds the search field.
  return rows_.entryAt(indexPath, isGridMode());
}

// Without a navigation stack nothing is opened. The new screen inherits handleType_, so a special
// use of the browser carries on down the folders, and no file is marked in it.
void PXDCategoryTableViewController::pushFolder(const std::shared_ptr<DocRelation>& entry, std::int64_t type) {
  auto stack = navigationController();
  if (!stack) return;
  pushFolder_Animated_WithType_withHandleType_withInternalFile(*stack, entry, true, type, handleType_, std::nullopt);
}

// Call this after each change to selectedIndexPath_, since button and title have to follow the
// selection. With everything ticked the left button offers to clear, otherwise to select all.
void PXDCategoryTableViewController::selectionChanged(bool allSelected) {
  navigationBar_->setLeftBarButtonItems({allSelected ? selectAllNoButton_ : selectAllButton_});
  setNavigationTitle();
}

// Gathers what the shared row and item counts depend on, so both lists count by the same rules.
// The closure captures this, so the result is meant for immediate use and must not outlive the
// screen.
browser::LevelShape PXDCategoryTableViewController::levelShape() const {
  return {rows_, isTopMostFloor_, noNetwork_, isRefreshing(), [this](std::int64_t group) { return isExpanded(group); }};
}

// ---------------------------------------------------------------- table

std::int64_t PXDCategoryTableViewController::numberOfSectionsInTableView(ui::TableView&) {
  // At the library level each group is a section with its own header; inside a folder there is a
  // single section and the header height is 0.
  return isTopMostFloor_ ? static_cast<std::int64_t>(topMostFloorGroupMessageArray_.size()) : 1;
}

std::int64_t PXDCategoryTableViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  return browser::listRowCount(levelShape(), section);
}

double PXDCategoryTableViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDCategoryTableViewController::tableView_estimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDCategoryTableViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) {
  return isTopMostFloor_ ? LibraryGroups::kHeaderHeight : 0;
}

std::shared_ptr<ui::View> PXDCategoryTableViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                          std::int64_t section) {
  return getHeaderViewWithSection(section);
}

bool PXDCategoryTableViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle PXDCategoryTableViewController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  // Insert and delete together: the check marks of multiple selection.
  return static_cast<ui::TableViewCellEditingStyle>(3);
}

// Goes from the least to the most that is known: no usable listing, an empty listing, a path
// without an entry, and last a real entry. Each earlier case returns a plain row, so everything
// below can rely on entry.
std::shared_ptr<ui::TableViewCell> PXDCategoryTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto plainRow = [] { return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, ""); };
  // Comes before any look at rows_, which is not to be shown while a folder is being entered or a
  // refresh is running.
  if (isEnterNewFolder_ || isRefreshing()) return plainRow();
  if (rows_.isEmpty()) {
    auto row = plainRow();
    row->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    // The "empty folder" text is kept for a folder whose listing was really read. After a failed
    // listing the row stays blank, as it would otherwise claim something nobody knows.
    if (!isTopMostFloor_ && !listingFailed_) {
      row->textLabel()->setText(pxddocument::localized("文件夹是空的"));
      row->textLabel()->setFont(ui::Font::systemFontOfSize(18));
    }
    return row;
  }
  auto entry = getDocRelationFromFetchedResultsArray(indexPath);
  // A row asked for beyond the array (the table saw more rows) stays plain.
  if (!entry) return plainRow();

  const bool folder = browser::dataSizeOf(entry) < 0;
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::identifier()));
  // A dequeued row is reused only if its kind fits: 0 for a folder, 1 for a file. If a folder's
  // row comes back for a file of 2048 bytes, 0 meets 1 and a new row is built.
  if (row && row->cellType() == (folder ? 0 : 1)) {
    row->setCellInfo(entry);
  } else {
    row = PXDCategoryCell::initWithObject_stateFlag(entry, PXDCategoryCell::identifier());
    auto self = sharedAs<PXDCategoryTableViewController>();
    // Set on new rows only, as reused ones already have them. Weak pointers keep a row from owning
    // the screen that owns its table.
    row->setDelegate(std::weak_ptr<openSwipeTableViewCellDelegate>(self));
    row->setYvcategorycellDelegate(std::weak_ptr<PXDCategoryCellDelegate>(self));
  }
  if (isTopMostFloor_) {
    row->leftImageView()->setImage(imageNamedForScreenScale(LibraryGroups::pictureName(browser::libraryKindOf(entry))));
  } else {
    setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
        entry, row, nullptr, sharedAs<PXDTableViewController>());
  }
  // Stays without a value at the library level, where no download is looked up; that differs from
  // false, which means looked up and not there.
  std::optional<bool> downloaded;
  if (!isTopMostFloor_) downloaded = browser::hasCurrentDownload(entry, cachePathResolver());
  // The first half of the last argument matters: two unset IDs compare equal, so without it an
  // entry with no ID would be marked when no file is to be marked.
  browser::finishEntryRow(*row, downloaded, tableView.isEditing(), internalFileDocID_ && entry->docID() == internalFileDocID_);
  return row;
}

// One handler for two uses: outside editing a tap opens the entry, while editing it ticks it. The
// row of an empty listing can be tapped too and only loses its highlight.
void PXDCategoryTableViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  if (rows_.isEmpty()) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  if (!tableView.isEditing()) {
    didSelectTableViewCellInNormalMode_RowAtIndexPath(tableView_, indexPath);
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  if (auto row = tableView.cellForRowAtIndexPath(indexPath)) row->setSelectedBackgroundView(ui::View::create());
  didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(tableView_, indexPath);
  // Comparing counts is enough because a path is stored at most once. With 12 entries, the 12th
  // tick switches the button to clearing; at 11 it still offers to select all.
  selectionChanged(selectedIndexPath_.size() == rows_.count());
}

void PXDCategoryTableViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  // Outside editing a single stored path may be the entry the action panel was opened for, so it
  // must not be removed here.
  if (!tableView.isEditing()) return;
  selectedIndexPath_.erase(std::remove(selectedIndexPath_.begin(), selectedIndexPath_.end(), indexPath),
                           selectedIndexPath_.end());
  // With one path just taken out, not everything can be ticked, so no count is needed.
  selectionChanged(false);
}

// Scrolling closes a row whose swipe buttons are open, so they do not travel along with the list.
void PXDCategoryTableViewController::scrollViewDidScroll(ui::ScrollView&) {
  if (auto open = revealedCell(); open && open->revealing()) open->setRevealing(false);
}

// ---------------------------------------------------------------- grid

std::int64_t PXDCategoryTableViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
  // One section more than the table at the library level: section 0 is there for the search field
  // and the groups follow from 1. Three groups give four sections.
  return isTopMostFloor_ ? static_cast<std::int64_t>(topMostFloorGroupMessageArray_.size()) + 1 : 1;
}

std::int64_t PXDCategoryTableViewController::collectionView_numberOfItemsInSection(ui::CollectionView&,
                                                                                    std::int64_t section) {
  return browser::gridItemCount(levelShape(), section);
}

ui::Size PXDCategoryTableViewController::collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView&,
                                                                                               ui::CollectionViewLayout&,
                                                                                               std::int64_t) {
  // Applies to each section: for any other handleType_ neither the search field nor the group
  // headings get room.
  if (handleType_ != "normalDocument") return {0, 0};
  return {ui::isPad() ? kPadListWidth : ui::Screen::mainScreen().bounds().width(), kGridHeaderHeight};
}

ui::Size PXDCategoryTableViewController::collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                      ui::CollectionViewLayout&,
                                                                                      const ui::IndexPath&) {
  // On a phone 375 points wide this gives (375 - 36) / 3 - 1 = 112, so a cell of 112 by 172. Three
  // of them take 336 points and leave 39 for the gaps; a layout with wider gaps would drop to two
  // per line.
  const double w = ui::isPad() ? 94 : (ui::Screen::mainScreen().bounds().width() - 36) / 3 - 1;
  return {w, w + 60};
}

void PXDCategoryTableViewController::collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(
    ui::CollectionView&, ui::CollectionReusableView& view, const std::string& kind, const ui::IndexPath&) {
  if (kind == ui::UICollectionElementKindSectionHeader) view.layer().zPosition = 0;
}

std::shared_ptr<ui::CollectionReusableView>
PXDCategoryTableViewController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  if (kind != ui::UICollectionElementKindSectionHeader) return nullptr;
  auto header = collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
      kind, PXDCollectionReusableView::documentIdentifier(), indexPath);
  header->setUserInteractionEnabled(true);
  // Headers are reused between sections. Without emptying them first, a group heading could end up
  // on top of the search field or of another heading.
  for (const auto& sub : header->subviews()) sub->removeFromSuperview();
  if (indexPath.section() == 0) {
    if (searchCollectionView_) header->addSubview(searchCollectionView_);
  } else {
    // Takes off the search section to get back to the group index that the table uses: grid
    // section 2 shows the heading of group 1.
    header->addSubview(getHeaderViewWithSection(indexPath.section() - 1));
  }
  return header;
}

// Same order of cases as the table's rows, but the message for an empty folder is a view of its
// own over the grid. Each path that has something else to show therefore has to remove it.
std::shared_ptr<ui::CollectionViewCell> PXDCategoryTableViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  if (isEnterNewFolder_ || isRefreshing()) {
    removeEmptyView();
    // Even a blank cell is dequeued, because a collection view expects its cells to come from its
    // own reuse pool.
    return collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPlainCellIdentifier, indexPath);
  }
  auto entry = getDocRelationFromFetchedResultsArray(indexPath);
  // Two cases share the plain cell: an empty listing, and a path beyond the entries. Only the
  // first brings up the empty view, and only if the listing did not fail.
  if (rows_.isEmpty() || !entry) {
    auto plain = collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPlainCellIdentifier, indexPath);
    if (rows_.isEmpty() && !listingFailed_) {
      getEmptyView("文件夹是空的");
      // levelShape() passes this flag to the item count, so resetting it also affects how later
      // counts come out.
      noNetwork_ = false;
    }
    return plain;
  }
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(PXDCollectionViewCell::documentIdentifier(),
                                                                       indexPath));
  removeEmptyView();
  cell->setCellWithObject(entry);
  if (isTopMostFloor_) {
    cell->mainImageView()->setImage(
        imageNamedForScreenScale(LibraryGroups::pictureName(browser::libraryKindOf(entry), true)));
  } else {
    setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(entry, nullptr, cell,
                                                                               sharedAs<PXDTableViewController>());
  }
  cell->setCollectionViewCellDelegate(
      std::weak_ptr<PXDCollectionViewCellDelegate>(sharedAs<PXDCategoryTableViewController>()));
  // Both branches set the status and tip buttons outright, as a reused cell still shows what its
  // previous entry left. The tick is looked up by path in selectedIndexPath_, which is what brings
  // it back after scrolling.
  if (isMultiSelectMode_) {
    cell->statusButton()->setHidden(false);
    cell->setSelectedStatus(std::find(selectedIndexPath_.begin(), selectedIndexPath_.end(), indexPath) !=
                            selectedIndexPath_.end());
    cell->tipButton()->setHidden(true);
    cell->rightBgBtn()->setUserInteractionEnabled(false);
  } else {
    cell->statusButton()->setHidden(true);
    cell->tipButton()->setHidden(!browser::hasCurrentDownload(entry, cachePathResolver()));
  }
  ui::Layer& layer = cell->layer();
  browser::shadeGridItem(layer, internalFileDocID_ && entry->docID() == internalFileDocID_);
  layer.borderWidth = 1;
  // Grey is the starting point for each cell set up here; the blue of a ticked cell is put on
  // afterwards by the select and long-press handlers.
  layer.borderColor = kCellBorder;
  return cell;
}

void PXDCategoryTableViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                             const ui::IndexPath& p) {
  if (rows_.isEmpty()) {
    collectionView.deselectItemAtIndexPath_animated(p, true);
    return;
  }
  if (!isMultiSelectMode_) {
    // Unlike in multi-select mode, the highlight is dropped before opening, so the item is not
    // still selected when the user comes back.
    collectionView.deselectItemAtIndexPath_animated(p, true);
    didSelectTableViewCellInNormalMode_RowAtIndexPath(collectionView_, p);
    return;
  }
  // Kept free of duplicates, because the comparison of counts below takes each path for one entry.
  if (std::find(selectedIndexPath_.begin(), selectedIndexPath_.end(), p) == selectedIndexPath_.end())
    selectedIndexPath_.push_back(p);
  // The stored path is what counts; the cell is only its picture and may be null when it is not on
  // screen.
  if (auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView.cellForItemAtIndexPath(p))) {
    cell->setSelectedStatus(true);
    cell->layer().borderColor = kSelectedCellBorder;
  }
  selectionChanged(selectedIndexPath_.size() == rows_.count());
}

void PXDCategoryTableViewController::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& p) {
  if (rows_.isEmpty()) {
    collectionView.deselectItemAtIndexPath_animated(p, true);
    return;
  }
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView.cellForItemAtIndexPath(p));
  if (cell) cell->setSelectedStatus(false);
  // From here on the stored selection is changed, which belongs to the mode alone. Outside it a
  // path may still stand for the action panel's entry.
  if (!isMultiSelectMode_) return;
  selectedIndexPath_.erase(std::remove(selectedIndexPath_.begin(), selectedIndexPath_.end(), p), selectedIndexPath_.end());
  if (cell) cell->layer().borderColor = kCellBorder;
  selectionChanged(false);
}

// ---------------------------------------------------------------- opening and selecting

void PXDCategoryTableViewController::didSelectTableViewCellInNormalMode_RowAtIndexPath(
    const std::shared_ptr<ui::View>& listView, const ui::IndexPath& indexPath) {
  // Decides between folder, file and nothing through browser::openingFor, so table and grid open
  // entries by the same rules.
  auto entry = getDocRelationFromFetchedResultsArray(indexPath);
  auto stack = navigationController();
  // True when the top of the stack is a screen of this class, not necessarily this very one.
  const bool browserOnTop =
      stack && std::dynamic_pointer_cast<PXDCategoryTableViewController>(stack->topViewController());
  const browser::Opening opening = browser::openingFor(entry, isTopMostFloor_, rootFolderType_, browserOnTop);
  if (opening.kind == browser::OpeningKind::Folder) {
    pushFolder(entry, opening.libraryType);
    return;
  }
  if (opening.kind != browser::OpeningKind::File) return;
  ui::ImagePtr icon;
  // The type of the view passed in tells which list was tapped, and so which cell holds the
  // picture. With no visible cell the file opens without one.
  if (std::dynamic_pointer_cast<ui::TableView>(listView)) {
    if (auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(indexPath)))
      icon = row->leftImageView()->image();
  } else if (auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView_->cellForItemAtIndexPath(indexPath))) {
    icon = cell->mainImageView()->image();
  }
  // A copy of the entries in their shown order, so a refresh that changes rows_ does not alter
  // this list.
  Records list(rows_.entries.begin(), rows_.entries.end());
  openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(entry, "documents", list, icon);
}

void PXDCategoryTableViewController::didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(
    const std::shared_ptr<ui::View>&, const ui::IndexPath& indexPath) {
  // Adds a path once only. A second copy would make the count reach rows_.count() too early and
  // offer the clear button with entries still unticked.
  if (std::find(selectedIndexPath_.begin(), selectedIndexPath_.end(), indexPath) == selectedIndexPath_.end())
    selectedIndexPath_.push_back(indexPath);
}

// Gives the shared long-press flow its access to table, grid and selection. It holds a plain
// reference, which is enough because the host lives on the stack of the handler that builds it and
// must not be kept longer.
class PXDCategoryLongPressHost : public browser::LongPressHost {
 public:
  explicit PXDCategoryLongPressHost(PXDCategoryTableViewController& screen) : s_(screen) {}
  bool isMultiSelectMode() const override { return s_.isMultiSelectMode_; }
  bool isGridMode() const override { return s_.isGridMode(); }
  // The press is measured in the coordinates of the list itself, so scrolling is accounted for.
  // Between cells there is no path and the result is empty.
  std::optional<ui::IndexPath> pathUnder(const ui::GestureRecognizer& recognizer, bool grid) const override {
    if (grid) return s_.collectionView()->indexPathForItemAtPoint(recognizer.locationInView(s_.collectionView().get()));
    return s_.tableView()->indexPathForRowAtPoint(recognizer.locationInView(s_.tableView().get()));
  }
  bool hasEntryAt(const ui::IndexPath& path) const override {
    return s_.getDocRelationFromFetchedResultsArray(path) != nullptr;
  }
  void setIsMultiSelectMode(bool on) override { s_.setIsMultiSelectMode(on); }
  // Handed out by reference: the flow changes the screen's own selection, not a copy.
  std::vector<ui::IndexPath>& selectedIndexPath() override { return s_.selectedIndexPath_; }
  void pressedEntry(const ui::IndexPath& path) override {
    // Only the table remembers the pressed entry; in the grid nothing is stored.
    if (!isGridMode()) s_.setSelDocRelation(s_.getDocRelationFromFetchedResultsArray(path));
  }
  void setNavigationTitle() override { s_.setNavigationTitle(); }
  void showTicked(const ui::IndexPath& path, bool grid) override {
    if (!grid) {
      if (auto row = s_.tableView()->cellForRowAtIndexPath(path)) row->setSelectedBackgroundView(ui::View::create());
      // Selecting from code does not trigger didSelect in UIKit, so the button and title updates
      // made there do not happen by themselves.
      s_.tableView()->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
      return;
    }
    // The order matters: reloading sets the cell up again with its grey border, so the blue one
    // has to be put on afterwards. The reload is also what shows the tick, read from
    // selectedIndexPath_.
    s_.collectionView()->reloadItemsAtIndexPaths({path});
    if (auto cell = s_.collectionView()->cellForItemAtIndexPath(path)) cell->layer().borderColor = kSelectedCellBorder;
  }

 private:
  PXDCategoryTableViewController& s_;
};

// Serves table and grid alike, whatever its name suggests: the host reports the current mode and
// looks up the path in the matching list.
void PXDCategoryTableViewController::collectionViewCellLongPressedHandle(
    const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  PXDCategoryLongPressHost host(*this);
  browser::longPressed(host, *recognizer);
}

// ---------------------------------------------------------------- multi-select mode

void PXDCategoryTableViewController::setIsMultiSelectMode(bool on) {
  browser::MultiSelectMode::setIsMultiSelectMode(multiSelectHost(), on);
}

void PXDCategoryTableViewController::multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  setIsMultiSelectMode(true);
}

void PXDCategoryTableViewController::cancelButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  browser::MultiSelectMode::cancelButtonItemTapped(multiSelectHost());
}

void PXDCategoryTableViewController::selectAllButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  browser::MultiSelectMode::selectAllButtonItemTapped(multiSelectHost());
}

void PXDCategoryTableViewController::selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  browser::MultiSelectMode::selectAllNoButtonItemTapped(multiSelectHost());
}

// ---------------------------------------------------------------- the overlay

std::shared_ptr<kit::ProgressHUD> PXDCategoryTableViewController::makeHud(const std::string& text) {
  hudDismiss();
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(view(), true);
  hud_->label()->setText(text);
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<PXDCategoryTableViewController>()));
  return hud_;
}

void PXDCategoryTableViewController::hudDismiss() {
  if (hud_) hud_->hide_animated(true);
}

// ---------------------------------------------------------------- sort and view mode

class PXDCategorySortHost : public browser::ScreenSortHost<PXDCategoryTableViewController, PXDRefreshHeader> {
 public:
  using ScreenSortHost::ScreenSortHost;

  // Fetching first, pinning second: the pin rearranges rows_.entries in place and a later fetch
  // would put them back in plain sort order.
  void readSortedRows() override {
    s_->fetchRows(false);
    s_->changeSortWhenAutoSaveOpen();
  }
  void sortedRowsShowing() override {
    // Only at the library level can an order set by the administrator apply; the message tells the
    // user about it after sorting. Inside a folder the sort goes without a word.
    if (s_->isTopMostFloor_ && PXDData::sharedInstance()->isUseDisplayorder())
      PXDData::sharedInstance()->createMyDefineViewWithTitle_image(pxddocument::localized("管理员已设定文档库顺序"), "");
  }
  // The folder keeps its mode: 1 list, 2 grid.
  void viewModeShown(bool grid) override {
    const std::int64_t stored = grid ? 2 : 1;
    // Without a parent entry or its detail there is no record to note the mode on;
    // currentViewMode_ is then the only trace of the choice.
    if (auto detail = s_->parentDoc_ ? s_->parentDoc_->docDetail() : nullptr) detail->setViewMode(stored);
    s_->currentViewMode_ = stored;
  }
};

std::shared_ptr<browser::SortAndViewHost> PXDCategoryTableViewController::sortHost() {
  return std::make_shared<PXDCategorySortHost>(sharedAs<PXDCategoryTableViewController>());
}

void PXDCategoryTableViewController::sortList() { browser::SortAndViewMode::sortList(sortHost()); }

// Turns the title's arrow back down when the menu closes. Without a bar or title button there is
// nothing to turn.
void PXDCategoryTableViewController::unSelectBtn() {
  if (auto titleButton = navigationBar_ ? navigationBar_->titleBtnView() : nullptr) titleButton->changeArrowDown();
}

void PXDCategoryTableViewController::switchDocumentsViewMode(std::int64_t mode) {
  changeCurrentViewFormMode_isRefresh(mode, true);
}

void PXDCategoryTableViewController::changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh) {
  // Translates the stored numbers into the flow's yes or no for the grid: 1 gives the list, 2 and
  // above the grid. Values below 1 also end up as the list.
  browser::SortAndViewMode::changeCurrentViewFormMode(sortHost(), mode >= 2, isRefresh);
}

// Works on rows_.entries as they stand, so it has to run after each fetch that should show the
// pinned folder first.
void PXDCategoryTableViewController::changeSortWhenAutoSaveOpen() {
  browser::pinAlbumFolderFirst(rows_.entries, rootFolderType_, parentDoc_);
}

bool PXDCategoryTableViewController::textFieldShouldBeginEditing(ui::TextField&) {
  // In multi-select mode a tap on the field does nothing, as leaving for the search would abandon
  // the selection midway.
  if (isMultiSelectMode_) return false;
  // The search opens scoped to this folder; the field never takes the keyboard.
  auto search = PXDCategorySearchViewController::init();
  search->setParentDoc(parentDoc_);
  if (auto stack = navigationController()) stack->pushViewController_animated(search, false);
  return false;
}
