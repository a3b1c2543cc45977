// The old browser's list and grid: their sections, rows and items (the
// root icons, the downloaded mark, the linked file's shading, the empty
// folder's placeholder), the grid's sizes and headers, taps in normal and
// in multi-select mode, the long press that starts the mode, and the row
// edit.
#include <algorithm>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/FolderPresentation.h"
#include "common/browser/LibraryGroups.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "oldgen/browser/KMCollectionReusableView.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kGridHeaderHeight = 44;
constexpr double kPadItemWidth = 86;
// Seconds the finger has to rest before makeLongPress()'s recognizer fires.
constexpr double kLongPressDuration = 1.0;
constexpr const char* kPlainCellIdentifier = "UICollectionViewCell";
// The path kind of a downloaded copy's cache path (a file URL's text).
constexpr std::int64_t kDownloadedCopyPaths = 2;

std::string gridText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

bool contains(const std::vector<ui::IndexPath>& paths, const ui::IndexPath& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

// ---------------------------------------------------------------- helpers

browser::LevelShape yvCategoryTableViewController::levelShape() const {
  // Gathers what the row and item counts depend on, so that list and grid judge the same state.
  // The callback holds this, so a shape is for use within the call that asked for it, as both
  // count methods do.
  return {rows_, isTopMostFloor_, noNetwork_, refreshHeader_ && refreshHeader_->isRefreshing(),
          [this](std::int64_t group) { return isExpanded(group); }};
}

// Hands the shared check a way to turn a relative path into a path on disk. A step that fails
// gives nullopt, which tells the check that there is no local path to look at.
bool yvCategoryTableViewController::countsAsDownloaded(const std::shared_ptr<DocRelation>& entry) {
  return browser::hasCurrentDownload(entry, [](const std::optional<std::string>& relative) -> std::optional<std::string> {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, kDownloadedCopyPaths);
    if (!text) return std::nullopt;
    auto url = ns::URL::URLWithString(*text);
    if (!url || !url->isFileURL()) return std::nullopt;
    return url->path();
  });
}

// A gesture recognizer is attached to one view at a time, so each view that needs the press takes
// its own from a separate call.
std::shared_ptr<ui::LongPressGestureRecognizer> yvCategoryTableViewController::makeLongPress() {
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->setMinimumPressDuration(kLongPressDuration);
  press->addTarget_action(sharedAs<yvCategoryTableViewController>(),
                          &yvCategoryTableViewController::collectionViewCellLongPressedHandle,
                          "collectionViewCellLongPressedHandle:");
  return press;
}

void yvCategoryTableViewController::selectionChanged(bool allSelected) {
  // Replaces the whole set of left bar items with one button, chosen by whether everything is
  // ticked. The title is refreshed even when there is no bar.
  if (navigationbar_) navigationbar_->setLeftBarButtonItems({allSelected ? selectAllNoButton_ : selectAllButton_});
  setNavigationTitle();
}

// The flag says whose path this is. At the root the grid has one section more than the list, so
// the same path means different groups in the two views.
std::shared_ptr<DocRelation> yvCategoryTableViewController::entryAt(const ui::IndexPath& indexPath, bool grid) const {
  return rows_.entryAt(indexPath, grid);
}

// ---------------------------------------------------------------- the list

std::int64_t yvCategoryTableViewController::numberOfSectionsInTableView(ui::TableView&) {
  // At the root each group is a section of its own. A folder level is a single section whatever it
  // holds.
  return isTopMostFloor_ ? static_cast<std::int64_t>(topMostFloorGroupMessageArray_.size()) : 1;
}

std::int64_t yvCategoryTableViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  return browser::listRowCount(levelShape(), section);
}

std::shared_ptr<ui::TableViewCell> yvCategoryTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto plainRow = [] { return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, ""); };
  // Leaves before rows_ is read: while a folder is being entered or the list refreshes, a row that
  // is asked for stays empty instead of showing an old entry.
  if (isEnterNewFolder_ || (refreshHeader_ && refreshHeader_->isRefreshing())) return plainRow();
  if (rows_.isEmpty()) {
    auto row = plainRow();
    row->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    // The text claims that the folder is empty, so it needs a listing that did not fail. After a
    // failed one the row stays blank, and so does the root's.
    if (!isTopMostFloor_ && !listingFailed_) row->textLabel()->setText(gridText("文件夹是空的"));
    return row;
  }
  auto entry = entryAt(indexPath, false);
  // A row asked for beyond the rows (the list saw more) stays plain.
  if (!entry) return plainRow();
  // A row's style is fixed when it is made: reuse one only of the entry's kind.
  const bool folder = browser::dataSizeOf(entry) < 0;
  auto self = sharedAs<yvCategoryTableViewController>();
  auto cell = std::dynamic_pointer_cast<yvCategoryCell>(tableView.dequeueReusableCellWithIdentifier(yvCategoryCell::identifier()));
  // Type 0 is a folder row and 1 a file row. A folder's size is negative, so an entry of size -1
  // needs type 0, while an empty file of size 0 needs type 1. With nothing to reuse, or a row of
  // the other kind, a new one is made from the entry.
  if (cell && cell->cellType() == (folder ? 0 : 1)) {
    cell->setCellInfo(entry);
  } else {
    cell = yvCategoryCell::initWithObject_stateFlag(entry, "");
  }
  cell->setYvcategorycellDelegate(std::static_pointer_cast<yvCategoryCellDelegate>(self));
  // Stays unset at the root, where the entries are libraries and no download is looked up.
  // finishEntryRow() thus receives three cases: downloaded, not downloaded and not asked.
  std::optional<bool> downloaded;
  if (isTopMostFloor_) {
    cell->leftImageView()->setImage(loadScaledImageNamed(LibraryGroups::pictureName(browser::libraryKindOf(entry))));
  } else {
    // The same helper serves both views: the list passes its row and a null grid cell, the grid
    // does the reverse.
    setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(entry, cell, nullptr, self);
    downloaded = countsAsDownloaded(entry);
  }
  // The linked file's id is tested for presence first, because two absent ids compare equal and an
  // entry without an id would then count as the linked file.
  browser::finishEntryRow(*cell, downloaded, tableView.isEditing(), internalFileDocID_ && entry->docID() == internalFileDocID_);
  return cell;
}

double yvCategoryTableViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double yvCategoryTableViewController::tableView_estimatedHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // The estimate equals the real height, so the table's scroll extent does not shift as rows come
  // into view.
  return kRowHeight;
}

double yvCategoryTableViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) {
  // Goes together with the header view below: a folder level has neither height nor view, and the
  // two have to change together.
  return isTopMostFloor_ ? LibraryGroups::kHeaderHeight : 0;
}

std::shared_ptr<ui::View> yvCategoryTableViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                         std::int64_t section) {
  return isTopMostFloor_ ? getHeaderViewWithSection(section) : nullptr;
}

bool yvCategoryTableViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle yvCategoryTableViewController::tableView_editingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  // UIKit's Delete is 1 and Insert is 2. Their sum 3 has no name in the enumeration, hence the
  // cast, and makes an editing table show tick circles in place of the delete or insert control.
  return static_cast<ui::TableViewCellEditingStyle>(3);
}

void yvCategoryTableViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                                                    ui::TableViewCellEditingStyle,
                                                                                    const ui::IndexPath& indexPath) {
  // A folder level's section is one entry, not a list to take a row from.
  if (!isTopMostFloor_) return;
  // A list section is the group's index without an offset, so the path can be used directly once
  // both of its parts are within range.
  if (indexPath.section() < 0 || indexPath.section() >= static_cast<std::int64_t>(rows_.groups.size())) return;
  auto& group = rows_.groups[static_cast<std::size_t>(indexPath.section())];
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(group.size())) return;
  tableView.beginUpdates();
  // The entry has to be gone from the group before endUpdates(), because UIKit then asks for the
  // row counts again and compares them with the announced deletion. Only the rows held here
  // change; no request is sent.
  group.erase(group.begin() + indexPath.row());
  tableView.deleteRowsAtIndexPaths_withRowAnimation({indexPath}, ui::TableViewRowAnimation::Automatic);
  tableView.endUpdates();
}

void yvCategoryTableViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  // With no rows the tap can only have hit the placeholder, so it merely loses its highlight.
  if (rows_.isEmpty()) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  if (!tableView.isEditing()) {
    didSelectTableViewCellInNormalMode_RowAtIndexPath(tableView_, indexPath);
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    return;
  }
  // An empty view takes the place of the default selection background, so that a ticked row is not
  // covered in grey. A row that is not on screen has no cell and is passed over.
  if (auto row = tableView.cellForRowAtIndexPath(indexPath)) row->setSelectedBackgroundView(ui::View::create());
  didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(tableView_, indexPath);
  // The paths hold no duplicates, so equal sizes mean that everything is ticked. With 5 entries
  // the fourth tick only renews the title, and the fifth also swaps the bar button. The path must
  // be added before this comparison.
  if (selectedIndexPath_.size() == rows_.count())
    selectionChanged(true);
  else
    setNavigationTitle();
}

void yvCategoryTableViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  // Outside editing a row also loses its selection after an ordinary tap, and no tick belongs to
  // that.
  if (!tableView.isEditing()) return;
  selectedIndexPath_.erase(std::remove(selectedIndexPath_.begin(), selectedIndexPath_.end(), indexPath),
                           selectedIndexPath_.end());
  // With one path just taken out, the selection cannot be complete, so the button goes back
  // without a count.
  selectionChanged(false);
}

// ---------------------------------------------------------------- the grid

ui::Size yvCategoryTableViewController::gridItemSize(bool folder) {
  // On a phone three items share the width left after 60 points, less one point each: a width of
  // 375 gives (375 - 60) / 3 - 1 = 104. A folder is then 104 by 104 and a file 104 by 144. On a
  // pad the width is fixed, giving 86 by 86 and 86 by 126.
  const double w = ui::isPad() ? kPadItemWidth : (ui::Screen::mainScreen().bounds().width() - 60) / 3 - 1;
  return {w, folder ? w : w + 40};
}

std::int64_t yvCategoryTableViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
  // The extra section comes first, and its header carries the search view. Three groups make four
  // grid sections, and group g sits in section g + 1, while the list shows it in section g.
  return isTopMostFloor_ ? static_cast<std::int64_t>(topMostFloorGroupMessageArray_.size()) + 1 : 1;
}

std::int64_t yvCategoryTableViewController::collectionView_numberOfItemsInSection(ui::CollectionView&,
                                                                                   std::int64_t section) {
  return browser::gridItemCount(levelShape(), section);
}

ui::Size yvCategoryTableViewController::collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                     ui::CollectionViewLayout&,
                                                                                     const ui::IndexPath& indexPath) {
  // Without rows there is no entry to look up, and the single blank item takes the taller file
  // size.
  const bool folder = !rows_.isEmpty() && browser::dataSizeOf(entryAt(indexPath, true)) == -1 && entryAt(indexPath, true);
  return gridItemSize(folder);
}

ui::Size yvCategoryTableViewController::collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView&,
                                                                                              ui::CollectionViewLayout&,
                                                                                              std::int64_t) {
  // A flow layout asks for no header view where the size is zero, so with another handle type
  // neither the search view nor the group headers appear.
  if (handleType_ != "normalDocument") return {0, 0};
  return {screenWidth(), kGridHeaderHeight};
}

std::shared_ptr<ui::CollectionReusableView>
yvCategoryTableViewController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  if (kind != ui::UICollectionElementKindSectionHeader) return nullptr;
  auto header = collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
      kind, KMCollectionReusableView::documentIdentifier(), indexPath);
  header->setUserInteractionEnabled(true);
  // A reused header drops what its last section put into it.
  for (const auto& sub : header->subviews()) sub->removeFromSuperview();
  // Section 0 is the search view's place. There is one such view, and adding it to a header takes
  // it out of whichever header held it before.
  if (indexPath.section() == 0) {
    if (searchCollectionView_) header->addSubview(searchCollectionView_);
  } else {
    // Takes off the extra leading section: grid section 1 shows the header of group 0, the same
    // one as list section 0.
    header->addSubview(getHeaderViewWithSection(indexPath.section() - 1));
  }
  return header;
}

void yvCategoryTableViewController::collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(
    ui::CollectionView&, ui::CollectionReusableView& view, const std::string& kind, const ui::IndexPath&) {
  // UIKit may place a header's layer above the scroll indicator. Setting it to zero just before
  // display keeps the indicator visible over the header.
  if (kind == ui::UICollectionElementKindSectionHeader) view.layer().zPosition = 0;
}

std::shared_ptr<ui::CollectionViewCell> yvCategoryTableViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  // Takes the placeholder off the screen but keeps the object in emptyView_.
  const auto removeEmptyView = [this] {
    if (emptyView_) emptyView_->removeFromSuperview();
  };
  if (isEnterNewFolder_ || (refreshHeader_ && refreshHeader_->isRefreshing())) {
    removeEmptyView();
    // Unlike the list, a collection view accepts only cells it has handed out itself, so even a
    // blank item has to be dequeued.
    return collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPlainCellIdentifier, indexPath);
  }
  if (rows_.isEmpty()) {
    auto blank = collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPlainCellIdentifier, indexPath);
    // As in the list, a failed listing must not be shown as an empty folder. noNetwork_ is part of
    // levelShape(), so clearing it here changes what the next item count is based on.
    if (!listingFailed_) {
      getEmptyView("文件夹是空的");
      noNetwork_ = false;
    }
    return blank;
  }
  auto cell = std::dynamic_pointer_cast<KMCollectionViewCell>(collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(
      KMCollectionViewCell::documentIdentifier(), indexPath));
  // There are entries to show, so a placeholder left from an earlier, empty state has to go.
  removeEmptyView();
  auto entry = entryAt(indexPath, true);
  if (!cell || !entry) return cell;
  cell->setCellWithObject(entry);
  if (isTopMostFloor_)
    cell->mainImageView()->setImage(loadScaledImageNamed(LibraryGroups::pictureName(browser::libraryKindOf(entry), true)));
  else
    setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
        entry, nullptr, cell, sharedAs<yvCategoryTableViewController>());
  cell->statusButton()->setHidden(!isMultiSelectMode_);
  // The tick comes from selectedIndexPath_ and not from the cell, so a reused or reloaded cell
  // shows the right state. While ticking is on the downloaded mark is hidden, and the check for a
  // local copy is not made.
  if (isMultiSelectMode_) {
    cell->setSelectedStatus(contains(selectedIndexPath_, indexPath));
    cell->tipButton()->setHidden(true);
  } else {
    cell->tipButton()->setHidden(!countsAsDownloaded(entry));
  }
  browser::shadeGridItem(cell->layer(), internalFileDocID_ && entry->docID() == internalFileDocID_);
  return cell;
}

void yvCategoryTableViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                            const ui::IndexPath& indexPath) {
  // Outside multi-select mode a tap opens the entry, so UIKit's own selection is undone at once
  // and leaves nothing behind. The null table is fine, as the method called does not use that
  // parameter.
  if (rows_.isEmpty() || !isMultiSelectMode_) {
    collectionView.deselectItemAtIndexPath_animated(indexPath, true);
    if (!rows_.isEmpty()) didSelectTableViewCellInNormalMode_RowAtIndexPath(nullptr, indexPath);
    return;
  }
  // A path may already be listed although UIKit had not selected the item, as after a long press.
  // A second copy would upset the size comparison below.
  if (!contains(selectedIndexPath_, indexPath)) selectedIndexPath_.push_back(indexPath);
  if (auto cell = std::dynamic_pointer_cast<KMCollectionViewCell>(collectionView.cellForItemAtIndexPath(indexPath)))
    cell->setSelectedStatus(true);
  if (selectedIndexPath_.size() == rows_.count())
    selectionChanged(true);
  else
    setNavigationTitle();
}

void yvCategoryTableViewController::collectionView_didDeselectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                              const ui::IndexPath& indexPath) {
  if (rows_.isEmpty()) {
    collectionView.deselectItemAtIndexPath_animated(indexPath, true);
    return;
  }
  if (auto cell = std::dynamic_pointer_cast<KMCollectionViewCell>(collectionView.cellForItemAtIndexPath(indexPath)))
    cell->setSelectedStatus(false);
  // The cell's tick is cleared in either mode, but the list of paths and the bar button belong to
  // multi-select mode alone.
  if (!isMultiSelectMode_) return;
  selectedIndexPath_.erase(std::remove(selectedIndexPath_.begin(), selectedIndexPath_.end(), indexPath),
                           selectedIndexPath_.end());
  selectionChanged(false);
}

// ---------------------------------------------------------------- opening and ticking

void yvCategoryTableViewController::didSelectTableViewCellInNormalMode_RowAtIndexPath(
    const std::shared_ptr<ui::TableView>&, const ui::IndexPath& indexPath) {
  auto entry = getDocRelationFromFetchedResultsArray(indexPath);
  auto stack = navigationController();
  // Tells openingFor() whether a screen of this same class is the one now on top of the stack.
  // Without a stack the answer is false.
  const bool browserOnTop = stack && std::dynamic_pointer_cast<yvCategoryTableViewController>(stack->topViewController());
  const browser::Opening opening = browser::openingFor(entry, isTopMostFloor_, rootFolderType_, browserOnTop);
  if (opening.kind == browser::OpeningKind::File) {
    // The level's whole entry list goes along with the tapped file.
    openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(entry, "documents", rows_.entries);
    return;
  }
  // What is neither a file nor a folder opens nothing, and the tap ends here without a message.
  if (opening.kind != browser::OpeningKind::Folder) return;
  auto main = std::dynamic_pointer_cast<MainNavigationController>(stack);
  if (!main) return;
  // The new screen takes over this one's handle type, so a picking or browsing mode lasts through
  // the levels, but it gets no linked file.
  main->pushFolder_Animated_WithType_withHandleType_withInternalFile(std::make_shared<RouterRecord>(entry), true,
                                                                     static_cast<std::int32_t>(opening.libraryType),
                                                                     handleType_, std::nullopt);
}

void yvCategoryTableViewController::didSelectTableViewCellInMultiSelectMode_RowAtIndexPath(
    const std::shared_ptr<ui::TableView>&, const ui::IndexPath& indexPath) {
  if (!contains(selectedIndexPath_, indexPath)) selectedIndexPath_.push_back(indexPath);
}

// Lets the shared long-press logic work on this screen. It holds only a reference, so the mode,
// the ticks and the title are the screen's own and change at once.
class yvCategoryLongPressHost : public browser::LongPressHost {
 public:
  explicit yvCategoryLongPressHost(yvCategoryTableViewController& screen) : s_(screen) {}
  bool isMultiSelectMode() const override { return s_.isMultiSelectMode_; }
  bool isGridMode() const override { return s_.isGridMode(); }
  std::optional<ui::IndexPath> pathUnder(const ui::GestureRecognizer& recognizer, bool grid) const override {
    // The point has to be in the coordinates of the view that is asked, which include its
    // scrolling: a touch 100 points below the top of a grid scrolled by 300 is at 400. A touch
    // between items gives no path.
    if (grid) return s_.collectionView_->indexPathForItemAtPoint(recognizer.locationInView(s_.collectionView_.get()));
    return s_.tableView_->indexPathForRowAtPoint(recognizer.locationInView(s_.tableView_.get()));
  }
  bool hasEntryAt(const ui::IndexPath& path) const override { return s_.entryAt(path, isGridMode()) != nullptr; }
  void setIsMultiSelectMode(bool on) override { s_.setIsMultiSelectMode(on); }
  // Returned by reference, so a path added by the shared logic is at once a tick of the screen.
  std::vector<ui::IndexPath>& selectedIndexPath() override { return s_.selectedIndexPath_; }
  void setNavigationTitle() override { s_.setNavigationTitle(); }
  void showTicked(const ui::IndexPath& path, bool grid) override {
    if (grid) {
      // The reload makes the grid build the cell again, and that reads selectedIndexPath_. The
      // path therefore has to be listed before this call.
      s_.collectionView_->reloadItemsAtIndexPaths({path});
      return;
    }
    if (auto row = s_.tableView_->cellForRowAtIndexPath(path)) row->setSelectedBackgroundView(ui::View::create());
    // Selecting from code does not call the didSelect method, so this adds no path itself. It is
    // still needed: only a row that UIKit holds as selected reports the next tap as a deselection.
    s_.tableView_->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
  }

 private:
  yvCategoryTableViewController& s_;
};

void yvCategoryTableViewController::collectionViewCellLongPressedHandle(
    const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // The host lives on the stack for this one call. The recognizer reports the start, the moves and
  // the end of a press here alike, and all are passed on without a look at its state.
  yvCategoryLongPressHost host(*this);
  browser::longPressed(host, *recognizer);
}
