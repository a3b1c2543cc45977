/*
 * Shows the recently used files as a plain table with one section per group. Each appearance takes
 * a fresh copy of the groups from KMRecentFileManager and reloads the table, and the data source
 * methods then answer from that copy alone. Cells, taps and thumbnail updates all find their
 * record through recordAt, which turns a stale or invalid index path into null.
 */
#include "oldgen/screens/browser/KMRecentFilesController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

void KMRecentFilesController::viewDidLoad() {
  KMTableViewController::viewDidLoad();
  auto self = sharedAs<KMRecentFilesController>();
  auto stack = navigationController();
  if (stack) stack->navigationBar()->setTintColor(ui::Color::whiteColor());
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The layout follows the status bar's height. At 20 points the table starts at 64 and leaves 49
  // for the tab bar; at 44 it starts at 88 and leaves 83.
  const double status = ui::Application::sharedApplication().statusBarFrame().height();
  const double top = status + 44;
  const double width = ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
  const double tabBar = status > 20 ? 83 : 49;
  // The height is what remains between the two bars: on a 667-point screen with a 20-point status
  // bar, 667 - (64 + 49) = 554.
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - (top + tabBar)), ui::TableViewStyle::Plain);
  // Data source and delegate are passed as weak pointers, because the controller owns the table
  // and a strong pointer back would keep both alive.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The stack's own bar is hidden because this screen adds its own navigation bar over the same
  // area.
  if (stack) stack->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(width);
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(
      KMData::sharedInstance()->getLocalizableStringForKey_withTable("常用"), navigationBar_));
  view()->addSubview(navigationBar_);
}

void KMRecentFilesController::viewWillAppear(bool animated) {
  KMTableViewController::viewWillAppear(animated);
  // The groups and the table must change together. Without the reload, the table would go on
  // showing rows counted from the previous groups.
  recentFiles_ = KMRecentFileManager::sharedInstance()->recentFiles();
  if (tableView_) tableView_->reloadData();
}

std::shared_ptr<History> KMRecentFilesController::recordAt(const ui::IndexPath& indexPath) const {
  // Compared as signed numbers before the cast, since a negative index cast to size_t would become
  // a huge one. With 3 groups, sections 0 to 2 pass.
  if (indexPath.section() < 0 || indexPath.section() >= static_cast<std::int64_t>(recentFiles_.size())) return nullptr;
  const auto& group = recentFiles_[static_cast<std::size_t>(indexPath.section())];
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(group.size())) return nullptr;
  return group[static_cast<std::size_t>(indexPath.row())];
}

std::int64_t KMRecentFilesController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(recentFiles_.size());
}

std::int64_t KMRecentFilesController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section < 0 || section >= static_cast<std::int64_t>(recentFiles_.size())) return 0;
  return static_cast<std::int64_t>(recentFiles_[static_cast<std::size_t>(section)].size());
}

std::optional<std::string> KMRecentFilesController::tableView_titleForHeaderInSection(ui::TableView& tableView,
                                                                                    std::int64_t section) {
  // An empty group shows no title. An out-of-range section also counts 0 rows and ends here, so
  // the key lookup below sees only sections that exist. The title keys must follow the order of
  // the groups.
  if (tableView_numberOfRowsInSection(tableView, section) == 0) return std::string();
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(
      RecentFiles::kGroupTitleKeys[static_cast<std::size_t>(section)]);
}

std::shared_ptr<ui::TableViewCell> KMRecentFilesController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  // The table needs a cell for every path it asks about, so a missing record gives a blank one and
  // not null.
  if (!record) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  auto cell = yvCategoryCell::initWithHistoryObject_stateFlag(record, "");
  cell->setYvcategorycellDelegate(std::weak_ptr<yvCategoryCellDelegate>(sharedAs<KMRecentFilesController>()));
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(record->docRelation(), cell, nullptr,
                                                                             sharedAs<KMTableViewController>());
  // A recent file has no action menu.
  if (auto more = cell->contentView()->viewWithTag(openSwipeTableViewCell::kMoreButtonTag)) more->removeFromSuperview();
  return cell;
}

void KMRecentFilesController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  // The cell may be null, for instance when the row is no longer on screen; opening the file does
  // not depend on it.
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  didSelectTableViewCellInNormalMode_RowAtIndexPath(tableView_, indexPath);
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void KMRecentFilesController::didSelectTableViewCellInNormalMode_RowAtIndexPath(
    const std::shared_ptr<ui::TableView>&, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  if (!record) return;
  // Indexing without a check is fine here because recordAt has just accepted this path. The whole
  // group is passed on as a new Records list, so the opened file comes with its neighbours and not
  // with a reference into recentFiles_.
  const auto& group = recentFiles_[static_cast<std::size_t>(indexPath.section())];
  openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(record, "recents",
                                                                     Records(group.begin(), group.end()));
}

void KMRecentFilesController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || !tableView_) return;
  // Only rows on screen need the update; the others get their thumbnail when
  // tableView_cellForRowAtIndexPath builds their cell. Documents are matched by docID and not by
  // pointer, as the caller may hold a different object for the same file, and the search ends at
  // the first match.
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    auto record = recordAt(path);
    if (!record || record->docID() != docRelation->docID()) continue;
    KMData::showThumbnailForCell_CollectionCell_withDocRelation(tableView_->cellForRowAtIndexPath(path), nullptr,
                                                                record->docRelation());
    return;
  }
}
