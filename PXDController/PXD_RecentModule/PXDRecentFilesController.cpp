// The recent-files page: set-up, the reload from the recent-file records,
// both presentations and the opening of a record.
#include "PXDController/PXD_RecentModule/PXDRecentFilesController.h"

#include <array>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"

namespace {

// Cells under this identifier come from the factory registered in viewDidLoad, and
// collectionView_cellForItemAtIndexPath dequeues by the same string, so the two uses must agree.
constexpr const char* kRecentCellIdentifier = "recentCollectionViewCell";
constexpr const char* kRecentPlainCellIdentifier = "UICollectionViewCell";
constexpr double kRecentNavigationBarHeight = 44;
constexpr double kRecentSwitchBarHeight = 44;
constexpr double kRecentHeaderStrip = 8;
constexpr double kRecentEmptyLabelHeight = 60;
const ui::Color kRecentHeaderColor = ui::Color::colorWithWhite_alpha(0.95, 1);
// The divisor is a double on purpose: 80 / 255 in integers would be 0 and turn the title black,
// while 80 / 255.0 gives about 0.31.
const ui::Color kRecentHeaderTextColor = ui::Color::colorWithWhite_alpha(80 / 255.0, 1);
const ui::Color kRecentEmptyTextColor = ui::Color::colorWithWhite_alpha(51 / 255.0, 1);
const ui::Color kRecentCellBorder = ui::Color::colorWithWhite_alpha(0.9, 1);

double recentStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

// A setting that was never stored reads as 0, which presentation() takes as the list.
std::int64_t recentViewModeDefault() { return ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode"); }

}  // namespace

// The controller has to live under a shared_ptr, because viewDidLoad, refreshPage and the cell
// builders hand out shared and weak pointers to it through sharedAs.
std::shared_ptr<PXDRecentFilesController> PXDRecentFilesController::init() {
  return std::make_shared<PXDRecentFilesController>();
}

// ---------------------------------------------------------------- geometry

double PXDRecentFilesController::pageWidth() {
  // On a pad the page is a column of fixed width, so the screen's width must not be used for
  // headers, lists or the empty page; they take their width from here.
  return ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
}

// The frame lies below the status bar, navigation bar and switch strip and ends above the tab bar.
// With a 20-point status bar on a 667-point screen, top is 64, so the page starts at y 108 and is
// 667 - 44 - 64 - 49 = 510 high.
ui::Rect PXDRecentFilesController::pageFrame() {
  const double top = recentStatusBarHeight() + kRecentNavigationBarHeight;
  // A status bar higher than 20 points selects the taller tab bar. With 44 points on an 812-point
  // screen the page starts at y 132 and is 812 - 44 - 88 - 83 = 597 high.
  const double tabBar = recentStatusBarHeight() > 20 ? 83 : 49;
  return ui::RectMake(0, top + kRecentSwitchBarHeight, pageWidth(),
                      ui::Screen::mainScreen().bounds().height() - kRecentSwitchBarHeight - top - tabBar);
}

// ---------------------------------------------------------------- set-up

void PXDRecentFilesController::viewDidLoad() {
  PXDTableViewController::viewDidLoad();
  // Loading the view empties the grouped data, so the view has to be loaded before the records are
  // grouped; reloadWhenViewAppear keeps that order.
  groupingArray_.clear();
  sectionGroups_.clear();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect page = pageFrame();
  view()->setFrame(page);
  // The page frame already holds the offset from the top of the screen, so the list and grid start
  // at 0, 0 inside the view; reusing the page's y would shift them down twice.
  const ui::Rect listFrame = ui::RectMake(0, 0, page.width(), page.height());
  auto self = sharedAs<PXDRecentFilesController>();
  if (!tableView_) {
    tableView_ = ui::TableView::create(listFrame, ui::TableViewStyle::Plain);
    tableView_->setTableFooterView(ui::View::create());
    // Both views are owned by the controller and get it back as weak pointers, which avoids an
    // ownership cycle.
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    setAutomaticallyAdjustsScrollViewInsets(false);
  }
  // The list and the grid are both built up front, whatever the mode, so refreshPage can swap them
  // and emptyView can measure the list without creating anything.
  if (!collectionView_) {
    setAutomaticallyAdjustsScrollViewInsets(false);
    flowLayout_ = std::make_shared<ui::CollectionViewFlowLayout>();
    collectionView_ = pxdscreen::makeDocumentGrid(listFrame, 0, flowLayout_, std::weak_ptr<ui::CollectionViewDelegate>(self),
                                                  std::weak_ptr<ui::CollectionViewDataSource>(self));
    // The size method is called directly for its result and for its side effect: it fills
    // cellWidth_, which the cell builder's fallback reads. The path {0, 0} has no influence, as
    // the method ignores its arguments.
    const ui::Size item = collectionView_layout_sizeForItemAtIndexPath(*collectionView_, *flowLayout_, {0, 0});
    // The factory copies the size, so each cell it makes starts with the dimensions computed at
    // load time.
    collectionView_->registerFactory_forCellWithReuseIdentifier(
        [item] { return PXDCollectionViewCell::initWithFrame(ui::RectMake(0, 0, item.width, item.height)); },
        kRecentCellIdentifier);
    collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>(kRecentPlainCellIdentifier);
  }
  currentViewMode_ = recentViewModeDefault();
  view()->addSubview(presentation(currentViewMode_));
}

// Zero means the list and any other value the grid. The callers compare with 0 in the same way, so
// a stored mode of 2 also shows the grid.
std::shared_ptr<ui::ScrollView> PXDRecentFilesController::presentation(std::int64_t mode) const {
  if (mode != 0) return collectionView_;
  return tableView_;
}

// ---------------------------------------------------------------- reload

void PXDRecentFilesController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  reloadWhenViewAppear();
}

// The steps depend on each other: the records are fetched, then grouped, which sets
// isShowEmptyView_, and both refreshPage and showEmptyView act on that flag.
void PXDRecentFilesController::reloadWhenViewAppear() {
  // Asking for the view forces viewDidLoad to run now. If it ran later, it would clear the groups
  // built below, and showEmptyView could meet a list and grid that do not exist yet.
  if (!isViewLoaded()) view();
  recentFiles_ = PXDRecentFileManager::sharedInstance()->recentFiles();
  isShowEmptyViewInView();
  refreshPage();
  showEmptyView();
}

// Groups without records are dropped so that no bare header appears. sectionGroups_ runs parallel
// to groupingArray_ and remembers which group each section came from: group sizes 2, 0, 5 give two
// sections and sectionGroups_ {0, 2}.
void PXDRecentFilesController::isShowEmptyViewInView() {
  groupingArray_.clear();
  sectionGroups_.clear();
  for (std::size_t group = 0; group < recentFiles_.size(); ++group) {
    if (recentFiles_[group].empty()) continue;
    groupingArray_.push_back(recentFiles_[group]);
    sectionGroups_.push_back(group);
  }
  isShowEmptyView_ = groupingArray_.empty();
}

void PXDRecentFilesController::refreshPage() {
  // With nothing to show the mode is not read again, so currentViewMode_ still names the
  // presentation last chosen, and showEmptyView covers that one.
  if (isShowEmptyView_) return;
  currentViewMode_ = recentViewModeDefault();
  auto self = sharedAs<PXDRecentFilesController>();
  // The swap runs in a later turn of the main queue, after showEmptyView has already removed a
  // former empty page. The captured shared pointer keeps the controller alive until then.
  ns::DispatchQueue::main()->async([self] {
    const bool grid = self->currentViewMode_ != 0;
    // This picks the presentation that is not wanted, the list for the grid and the grid for the
    // list, so the two never stay stacked after a mode change.
    self->presentation(grid ? 0 : 1)->removeFromSuperview();
    const ui::Rect page = self->view()->frame();
    auto shown = self->presentation(self->currentViewMode_);
    // The height comes from the view's current frame, and the origin is 0, 0 because the frame is
    // in the view's own coordinates.
    shown->setFrame(ui::RectMake(0, 0, pageWidth(), page.height()));
    self->view()->addSubview(shown);
    if (grid)
      self->collectionView_->reloadData();
    else
      self->tableView_->reloadData();
  });
}

// Removes the empty page when there are records, or else places it inside the current
// presentation. It needs the flag from isShowEmptyViewInView.
void PXDRecentFilesController::showEmptyView() {
  if (!isShowEmptyView_) {
    if (emptyView_) emptyView_->removeFromSuperview();
    return;
  }
  // The groups are empty here, so this reload yields zero sections and clears rows or cells of an
  // earlier visit before the empty page goes on top.
  if (currentViewMode_ != 0)
    collectionView_->reloadData();
  else
    tableView_->reloadData();
  // The empty page becomes a subview of the list or grid itself. Since there is one instance,
  // adding it to the other presentation after a mode change moves it there.
  presentation(currentViewMode_)->addSubview(emptyView());
}

std::shared_ptr<ui::View> PXDRecentFilesController::emptyView() {
  // The page is built once and keeps its first size; later calls return the same view.
  if (emptyView_) return emptyView_;
  const double width = pageWidth();
  const double height = tableView_ ? tableView_->frame().height() : pageFrame().height();
  emptyView_ = ui::View::create(ui::RectMake(0, 0, width, height));
  // The label is centred by its y: in a 510-point page it starts at (510 - 60) / 2 = 225.
  auto label =
      ui::Label::create(ui::RectMake(0, (height - kRecentEmptyLabelHeight) / 2, width, kRecentEmptyLabelHeight));
  label->setText(pxdscreen::localized("没有最近文件"));
  label->setTextColor(kRecentEmptyTextColor);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(16));
  emptyView_->addSubview(label);
  return emptyView_;
}

// ---------------------------------------------------------------- sections

std::shared_ptr<History> PXDRecentFilesController::recordAt(const ui::IndexPath& indexPath) const {
  // Null is returned for a path outside the groups, negative numbers included. The groups change
  // at once while the views reload later in refreshPage's queued block, so a path can be older
  // than the data; callers have to test the result.
  if (indexPath.section() < 0 || indexPath.row() < 0) return nullptr;
  const auto section = static_cast<std::size_t>(indexPath.section());
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (section >= groupingArray_.size() || row >= groupingArray_[section].size()) return nullptr;
  return groupingArray_[section][row];
}

// Translates a shown section back to its original group before looking up the title. With group
// sizes 2, 0, 5, section 1 uses title key 2, not 1. A section outside the list gives an empty key.
std::string PXDRecentFilesController::sectionTitleKey(std::int64_t section) const {
  if (section < 0 || static_cast<std::size_t>(section) >= sectionGroups_.size()) return {};
  return RecentFiles::kGroupTitleKeys[sectionGroups_[static_cast<std::size_t>(section)]];
}

// Shared by list and grid headers; y lets the grid place the title below a white strip. The title
// is inset by 15 points.
std::shared_ptr<ui::View> PXDRecentFilesController::headerLabel(const std::string& titleKey, double y) {
  auto label = ui::Label::create(ui::RectMake(15, y, pageWidth(), kListHeaderHeight));
  label->setText(pxdscreen::localized(titleKey));
  label->setTextColor(kRecentHeaderTextColor);
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setUserInteractionEnabled(false);
  return label;
}

// ---------------------------------------------------------------- list

std::int64_t PXDRecentFilesController::numberOfSectionsInTableView(ui::TableView&) {
  // Zero when every group is empty, which is what clears the list behind the empty page.
  return static_cast<std::int64_t>(groupingArray_.size());
}

std::int64_t PXDRecentFilesController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section < 0 || static_cast<std::size_t>(section) >= groupingArray_.size()) return 0;
  return static_cast<std::int64_t>(groupingArray_[static_cast<std::size_t>(section)].size());
}

double PXDRecentFilesController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDRecentFilesController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) {
  return kListHeaderHeight;
}

std::shared_ptr<ui::View> PXDRecentFilesController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                     std::int64_t section) {
  auto header = ui::View::create(ui::RectMake(0, 0, pageWidth(), kListHeaderHeight));
  header->setBackgroundColor(kRecentHeaderColor);
  header->addSubview(headerLabel(sectionTitleKey(section), 0));
  return header;
}

std::shared_ptr<ui::TableViewCell> PXDRecentFilesController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  // A new row is built on each call rather than dequeued, so removing its action button below
  // cannot affect a row reused elsewhere.
  auto row = PXDCategoryCell::initWithHistoryObject_stateFlag(record, PXDCategoryCell::identifier());
  row->setDelegate(std::weak_ptr<openSwipeTableViewCellDelegate>(sharedAs<PXDRecentFilesController>()));
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
      record ? record->docRelation() : nullptr, row, nullptr, sharedAs<PXDTableViewController>());
  // Recent rows offer nothing but opening.
  if (auto option = row->contentView()->viewWithTag(openSwipeTableViewCell::kMoreButtonTag))
    option->removeFromSuperview();
  return row;
}

void PXDRecentFilesController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  if (auto row = tableView.cellForRowAtIndexPath(indexPath)) row->setSelected(false);
  // The opening step comes before the deselection and looks the row up again to fetch its picture.
  didSelectTableViewCellInNormalMode_RowAtIndexPath(tableView_, indexPath);
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void PXDRecentFilesController::didSelectTableViewCellInNormalMode_RowAtIndexPath(const std::shared_ptr<ui::View>&,
                                                                                 const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  if (!record) return;
  // The icon stays null when the row is not on screen or is of another cell type; the record is
  // opened all the same.
  ui::ImagePtr icon;
  if (auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(indexPath)))
    icon = row->leftImageView()->image();
  openRecord(record, icon);
}

// Joins the sections in display order into one flat list and passes it along with the chosen
// record. Sections of 2 and 5 records give a list of 7, in which the first record of section 1
// stands at index 2.
void PXDRecentFilesController::openRecord(const std::shared_ptr<History>& record, const ui::ImagePtr& thumbnail) {
  Records shown;
  for (const Group& group : groupingArray_) shown.insert(shown.end(), group.begin(), group.end());
  openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(record, "recents", shown, thumbnail);
}

// ---------------------------------------------------------------- grid

std::int64_t PXDRecentFilesController::numberOfSectionsInCollectionView(ui::CollectionView&) {
  return static_cast<std::int64_t>(groupingArray_.size());
}

std::int64_t PXDRecentFilesController::collectionView_numberOfItemsInSection(ui::CollectionView&,
                                                                             std::int64_t section) {
  if (section < 0 || static_cast<std::size_t>(section) >= groupingArray_.size()) return 0;
  return static_cast<std::int64_t>(groupingArray_[static_cast<std::size_t>(section)].size());
}

ui::Size PXDRecentFilesController::collectionView_layout_sizeForItemAtIndexPath(ui::CollectionView&,
                                                                                ui::CollectionViewLayout&,
                                                                                const ui::IndexPath&) {
  // Three columns share the screen width after 36 points are taken off, and each gives up one more
  // point: a 375-point screen yields (375 - 36) / 3 - 1 = 112, so the cell is 112 by 158. A pad
  // uses 94 by 140.
  const double w = ui::isPad() ? 94 : (ui::Screen::mainScreen().bounds().width() - 36) / 3 - 1;
  cellWidth_ = w;
  return {w, w + 46};
}

ui::Size PXDRecentFilesController::collectionView_layout_referenceSizeForHeaderInSection(ui::CollectionView&,
                                                                                         ui::CollectionViewLayout&,
                                                                                         std::int64_t section) {
  // These heights must match what the header builder lays out: the title plus one 8-point strip
  // for the first section, the title plus two strips for the others.
  return {pageWidth(), section == 0 ? kFirstGridHeaderHeight : kGridHeaderHeight};
}

std::shared_ptr<ui::CollectionReusableView>
PXDRecentFilesController::collectionView_viewForSupplementaryElementOfKind_atIndexPath(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  if (kind != ui::UICollectionElementKindSectionHeader) return nullptr;
  auto header = collectionView.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
      kind, PXDCollectionReusableView::documentIdentifier(), indexPath);
  // A dequeued header may still carry the content of another section, so it is emptied first;
  // otherwise titles would pile up on one another.
  for (const auto& sub : header->subviews()) sub->removeFromSuperview();
  header->setUserInteractionEnabled(false);
  const double width = pageWidth();
  const bool first = indexPath.section() == 0;
  auto content = ui::View::create(ui::RectMake(0, 0, width, first ? kFirstGridHeaderHeight : kGridHeaderHeight));
  content->setBackgroundColor(kRecentHeaderColor);
  // The strip helper captures content by reference, which is fine because it is called only within
  // this method.
  auto strip = [&content, width](double y) {
    auto white = ui::View::create(ui::RectMake(0, y, width, kRecentHeaderStrip));
    white->setBackgroundColor(ui::Color::whiteColor());
    content->addSubview(white);
  };
  // The first header has its white strip below the title alone. Later ones also have one above it,
  // which separates them from the cells of the previous section and pushes the title down by 8
  // points.
  if (first) {
    content->addSubview(headerLabel(sectionTitleKey(indexPath.section()), 0));
    strip(kListHeaderHeight);
  } else {
    strip(0);
    strip(kListHeaderHeight + kRecentHeaderStrip);
    content->addSubview(headerLabel(sectionTitleKey(indexPath.section()), kRecentHeaderStrip));
  }
  header->addSubview(content);
  return header;
}

void PXDRecentFilesController::collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(
    ui::CollectionView&, ui::CollectionReusableView& view, const std::string& kind, const ui::IndexPath&) {
  // Brings the header's layer to the base depth, so that it is not drawn over views such as the
  // scroll indicator.
  if (kind == ui::UICollectionElementKindSectionHeader) view.layer().zPosition = 0;
}

std::shared_ptr<ui::CollectionViewCell> PXDRecentFilesController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kRecentCellIdentifier, indexPath));
  // The fallback covers a dequeued cell of another type. It uses the width stored by the size
  // method and computes it when none has been stored yet.
  if (!cell) {
    const double w = cellWidth_ > 0 ? cellWidth_
                                    : collectionView_layout_sizeForItemAtIndexPath(
                                          collectionView, *collectionView.collectionViewLayout(), indexPath)
                                          .width;
    cell = PXDCollectionViewCell::initCollectionViewCellWithRecentObject_stateFlag_frame(record, kRecentCellIdentifier,
                                                                                         ui::RectMake(0, 8, w, w + 46));
  }
  // This runs for new and reused cells alike, since a reused one still shows the record it had
  // before.
  cell->setRecentCellInfoInCollectionView(record);
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
      record ? record->docRelation() : nullptr, nullptr, cell, sharedAs<PXDTableViewController>());
  cell->layer().borderColor = kRecentCellBorder;
  cell->layer().borderWidth = 1;
  return cell;
}

void PXDRecentFilesController::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                       const ui::IndexPath& p) {
  // The cell is null when the item is not on screen; the record then opens without a picture.
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView.cellForItemAtIndexPath(p));
  if (cell) cell->setSelected(false);
  if (auto record = recordAt(p)) openRecord(record, cell ? cell->mainImageView()->image() : nullptr);
  collectionView.deselectItemAtIndexPath_animated(p, true);
}

// ---------------------------------------------------------------- thumbnails

void PXDRecentFilesController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  // Works on the list's visible rows alone and does not touch the grid. The search goes by
  // document ID, because the record may hold a different object for the same document.
  if (!docRelation || !tableView_) return;
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    auto record = recordAt(path);
    if (!record || record->docID() != docRelation->docID()) continue;
    if (auto row = tableView_->cellForRowAtIndexPath(path)) {
      // The record's own document is drawn, not the one passed in, and the search ends at the
      // first visible row that matches.
      PXDData::showThumbnailForCell_CollectionCell_withDocRelation(row, nullptr, record->docRelation());
      return;
    }
  }
}
