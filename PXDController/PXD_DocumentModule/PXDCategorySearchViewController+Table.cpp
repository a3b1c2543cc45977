// The search screen's list: suggestion rows, keyword hits and tag hits with
// their heights, taps, expanding a tag row, thumbnails and the back swipe.
#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "common/browser/BrowserEntries.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"

namespace {

// Accepts a null hit and gives null when any link of the chain is missing, so callers can pass on
// what hitAt() returns.
std::shared_ptr<SearchDocDetail> searchHitDetail(const std::shared_ptr<DocRelation>& hit) {
  auto detail = hit ? hit->docDetail() : nullptr;
  return detail ? detail->searchDocDetail() : nullptr;
}

// Tags arrive as an untyped value. Anything but an array gives no tags, and entries that are not
// strings are left out.
std::vector<std::string> searchHitTags(const std::shared_ptr<DocRelation>& hit) {
  std::vector<std::string> tags;
  auto search = searchHitDetail(hit);
  const ns::Value value = search ? search->tags() : ns::Value();
  if (value.isArray())
    for (const ns::Value& tag : value.array())
      if (tag.isString()) tags.push_back(tag.string());
  return tags;
}

// A null hit, a missing detail and an unset flag all count as not favourite.
bool isFavoriteSearchHit(const std::shared_ptr<DocRelation>& hit) {
  auto detail = hit ? hit->docDetail() : nullptr;
  return detail && detail->isFavorite().value_or(false);
}

// Gives 0 when the root folder or its type is unknown, and accepts a null hit.
std::int64_t searchHitRootType(const std::shared_ptr<DocRelation>& hit) {
  auto detail = hit ? hit->docDetail() : nullptr;
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  return root ? root->docType().value_or(0) : 0;
}

}  // namespace

// Null for a row outside the list, so a path taken before the list was replaced does no harm. With
// 5 hits, row 5 gives null and row 4 the last hit. The negative test comes before the cast, which
// would turn -1 into a huge index.
std::shared_ptr<DocRelation> PXDCategorySearchViewController::hitAt(const ui::IndexPath& indexPath) const {
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(searchResult_.size())) return nullptr;
  return searchResult_[static_cast<std::size_t>(indexPath.row())];
}

// Must count the same array the cell and height methods read, which is why all three ask
// listsHits().
std::int64_t PXDCategorySearchViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  if (listsHits()) return static_cast<std::int64_t>(searchResult_.size());
  return static_cast<std::int64_t>(labelArray_.size());
}

double PXDCategorySearchViewController::tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  if (!listsHits()) return kSuggestionRowHeight;
  auto hit = hitAt(indexPath);
  if (indexCategory_ == kModeKeyword) {
    auto search = searchHitDetail(hit);
    // Two fixed heights: the taller one is for hits whose record has content, such as the text
    // pageAnswered() stores from the highlighting.
    return search && search->content() ? kKeywordRowWithContentHeight : kKeywordRowHeight;
  }
  auto search = searchHitDetail(hit);
  // Whether the row needs room for its favourite origin depends on the flag, the hit's parent path
  // and the favourite paths in collectPathAry_.
  const bool origin =
      browser::showsFavoriteOrigin(isFavoriteSearchHit(hit), search ? search->parentpath().value_or("") : "", collectPathAry_);
  const bool expanded = std::find(openLabelIndexPathArray_.begin(), openLabelIndexPathArray_.end(), indexPath) !=
                        openLabelIndexPathArray_.end();
  // The height is worked out from the same tags, field text and expanded state the cell is filled
  // with. A change to one side needs the other, or rows are cut off or leave a gap.
  return browser::tagRowHeight(searchHitTags(hit), fieldText(), tableView.frame().width(), expanded, origin);
}

std::shared_ptr<ui::TableViewCell> PXDCategorySearchViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (!listsHits()) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "searchLabelCell");
    // The label starts 30 in and is 100 narrower than the table: in a table 375 wide it is 275
    // wide and ends 70 before the edge.
    auto label = ui::Label::create(ui::RectMake(30, 0, tableView.frame().width() - 100, kSuggestionRowHeight));
    const auto row = static_cast<std::size_t>(indexPath.row());
    // A row past the end keeps an empty label, since the table has to be given a cell in any case.
    if (row < labelArray_.size()) label->setText(labelArray_[row]);
    cell->contentView()->addSubview(label);
    return cell;
  }
  auto hit = hitAt(indexPath);
  // A row without a hit gets a blank cell, because the table must not receive null.
  if (!hit) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  std::shared_ptr<PXDCategoryCell> cell;
  if (indexCategory_ == kModeKeyword) {
    // Keyword cells are made anew for each row, whereas tag cells are taken from the table's reuse
    // queue below.
    cell = PXDCategoryCell::initWithObject_stateFlag_collectAry(hit, "searching", collectPathAry_);
  } else {
    cell = std::dynamic_pointer_cast<PXDCategoryCell>(
        tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::documentLabelIdentifier()));
    // A reused cell still has the favourite paths of its earlier use, so it gets the current ones;
    // a new cell receives them at creation.
    if (cell)
      cell->setCollectPathAry(collectPathAry_);
    else
      cell = PXDCategoryCell::initWithLabelObject_stateFlag_collectAry(hit, PXDCategoryCell::documentLabelIdentifier(),
                                                                      collectPathAry_);
    const bool expanded = std::find(openLabelIndexPathArray_.begin(), openLabelIndexPathArray_.end(), indexPath) !=
                          openLabelIndexPathArray_.end();
    // Runs for new and reused cells alike, so nothing of an earlier hit, its expanded state or its
    // matched text remains.
    cell->setDocumentLabelCellInfo_isFlex_key(hit, expanded, fieldText());
    if (auto flex = cell->labelFlexButton()) flex->setSelected(expanded);
  }
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(hit, cell, nullptr,
                                                                             sharedAs<PXDTableViewController>());
  // The more button opens the panel when it arrives selected, so a selection left over from an
  // earlier use must be cleared.
  if (auto more = cell->moreButton()) more->setSelected(false);
  auto self = sharedAs<PXDCategorySearchViewController>();
  // Both delegates are this screen, held weakly: the screen owns the table with its cells, and
  // strong pointers back would keep them all alive.
  cell->setDelegate(std::weak_ptr<openSwipeTableViewCellDelegate>(self));
  cell->setYvcategorycellDelegate(std::weak_ptr<PXDCategoryCellDelegate>(self));
  return cell;
}

void PXDCategorySearchViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, false);
  if (!listsHits()) {
    const auto row = static_cast<std::size_t>(indexPath.row());
    // The cast turns a negative row into a very large number, so this one test rejects both ends.
    if (row >= labelArray_.size()) return;
    // The text has to be in the field first, because startSearchFromLabel() reads it from there.
    searchTextField_->setText(labelArray_[row]);
    startSearchFromLabel();
    return;
  }
  // As with the more button, a tap while the keyboard is up closes it and opens nothing.
  if (searchTextField_->isFirstResponder()) {
    searchTextField_->resignFirstResponder();
    return;
  }
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  // Guards against a second tap while the first is still opening its hit. Each way out after this
  // point has to reset the flag, or all later hit taps are ignored.
  if (isDidSelected_) return;
  isDidSelected_ = true;
  if (indexCategory_ == kModeKeyword) {
    auto hit = hitAt(indexPath);
    // In keyword mode a file is opened right here, while a folder takes the same way as a tag hit.
    if (hit && browser::dataSizeOf(hit) != -1) {
      auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(tableView.cellForRowAtIndexPath(indexPath));
      auto image = cell && cell->leftImageView() ? cell->leftImageView()->image() : nullptr;
      // All hits loaded so far go along with the chosen one, together with the picture its row
      // shows, if the row has one.
      openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
          hit, "search", Records(searchResult_.begin(), searchResult_.end()), image);
    } else if (hit) {
      didSelectTableViewCellInSearchMode_RowAtIndexPath(tableView_, indexPath);
    }
    isDidSelected_ = false;
    return;
  }
  didSelectTableViewCellInSearchMode_RowAtIndexPath(tableView_, indexPath);
}

// Also called for the panel's open-folder action, so it must not count on a tap having set
// isDidSelected_. A path without a hit opens nothing.
void PXDCategorySearchViewController::didSelectTableViewCellInSearchMode_RowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
  auto hit = hitAt(indexPath);
  auto stack = navigationController();
  // Without a navigation controller the push is left out. The captures by reference are fine
  // because the lambda is used within this call.
  const auto pushFolder = [&] {
    if (stack)
      pushFolder_Animated_WithType_withHandleType_withInternalFile(*stack, hit, true, searchHitRootType(hit), "searchDocument",
                                                                   std::nullopt);
  };
  if (hit) {
    auto detail = hit->docDetail();
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    const std::int64_t size = browser::dataSizeOf(hit);
    // Tested before the size: a hit under a fake root is pushed as a folder whatever its size
    // says.
    if (root && root->isFake().value_or(false)) {
      pushFolder();
    } else if (size >= 0) {
      auto cell = tableView ? std::dynamic_pointer_cast<PXDCategoryCell>(tableView->cellForRowAtIndexPath(indexPath))
                            : nullptr;
      auto image = cell && cell->leftImageView() ? cell->leftImageView()->image() : nullptr;
      openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
          hit, "search", Records(searchResult_.begin(), searchResult_.end()), image);
    } else if (size == -1 && stack &&
               std::dynamic_pointer_cast<PXDCategorySearchViewController>(stack->topViewController())) {
      pushFolder();
    }
  }
  // Reached on every path, including a missing hit, so that the next tap is accepted.
  isDidSelected_ = false;
}

void PXDCategorySearchViewController::didClickFlexLabelBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                    PXDCategoryCell& cell) {
  if (!tableView_) return;
  auto path = tableView_->indexPathForCell(cell);
  if (!path) return;
  // A row in the list is expanded, one not in it is collapsed, so the tap adds or removes its
  // path.
  auto found = std::find(openLabelIndexPathArray_.begin(), openLabelIndexPathArray_.end(), *path);
  if (found != openLabelIndexPathArray_.end())
    openLabelIndexPathArray_.erase(found);
  else
    openLabelIndexPathArray_.push_back(*path);
  // Changed after the list, because reloading the row asks for its height and cell again, and both
  // look the path up.
  tableView_->reloadRowsAtIndexPaths_withRowAnimation({*path}, ui::TableViewRowAnimation::Automatic);
}

void PXDCategorySearchViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || !tableView_ || searchResult_.empty()) return;
  // Just the rows on screen are updated; the others get their thumbnail when their cell is made.
  // The search ends at the first row with the document's id.
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    auto hit = hitAt(path);
    if (!hit || hit->docID() != docRelation->docID()) continue;
    PXDData::showThumbnailForCell_CollectionCell_withDocRelation(tableView_->cellForRowAtIndexPath(path), nullptr, hit);
    return;
  }
}

// Answers for the back swipe, whose delegate this screen becomes in viewWillAppear(). With a
// single screen on the stack, or the first one visible, there is nothing to go back to and the
// swipe is refused.
bool PXDCategorySearchViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto stack = navigationController();
  if (!stack) return false;
  auto screens = stack->viewControllers();
  return screens.size() > 1 && stack->visibleViewController() != screens.front();
}
