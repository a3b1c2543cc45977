/*
 * Shows sections of rows in a scroll view, holding cells just for the rows that meet the current
 * bounds. A reload asks the data source and delegate for counts, titles and heights and stores
 * them as positions in sections_; layoutSubviews then turns those positions into cells, headers
 * and footers. Batched changes reach applyUpdate, which carries cells, selection and the open row
 * over to their new index paths. Since cells_, selected_ and swiped_ are keyed by index path, they
 * must be cleared or remapped whenever the counts change. The tap, swipe and long-press methods
 * play a person's gestures and make the delegate calls that go with them, while selecting from
 * code makes none.
 */
#include "platform/uikit/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/ListViewSupport.h"

namespace ui {

namespace {

// Applies to each reuse identifier separately; a cell that finds its queue full is let go.
constexpr std::size_t kTableReuseQueueLimit = 32;
const Color kGroupedBackground{0.94, 0.94, 0.96, 1};

std::string tableNumberText(std::int64_t n) { return std::to_string(n); }

}  // namespace

UI_AUTOMATION_REGISTER(tableViewVerbs) { ListAutomation::registerVerbs(); }

// ---- delegate defaults that read the table

double TableViewDelegate::tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  (void)indexPath;
  // A delegate that doesn't override this falls back on the table's own property. A negative
  // result still has a meaning: computeGeometry turns it into 44.
  return tableView.rowHeight();
}

double TableViewDelegate::tableView_estimatedHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
  (void)indexPath;
  return tableView.estimatedRowHeight();
}

double TableViewDelegate::tableView_heightForHeaderInSection(TableView& tableView, std::int64_t section) {
  (void)section;
  // A negative height, here or for footers, makes computeGeometry use automaticHeaderHeight
  // instead.
  return tableView.sectionHeaderHeight();
}

double TableViewDelegate::tableView_heightForFooterInSection(TableView& tableView, std::int64_t section) {
  (void)section;
  return tableView.sectionFooterHeight();
}

// ---- header and footer views for titles

TableViewHeaderFooterView::TableViewHeaderFooterView() {
  setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
  textLabel_ = std::make_shared<Label>();
  textLabel_->setFont(Font::boldSystemFontOfSize(17));
}

void TableViewHeaderFooterView::layoutSubviews() {
  // The label joins on the first layout, and the check keeps later passes from adding it again.
  if (textLabel_->superview().get() != this) addSubview(textLabel_);
  Rect b = bounds();
  // A view narrower than its two margins gives the label width 0 instead of a negative one.
  textLabel_->setFrame({{TableViewCell::kMargin, 0}, {std::max(0.0, b.width() - 2 * TableViewCell::kMargin), b.height()}});
}

// ---- table

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : Color::whiteColor());
  setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
  dataSource_ = std::move(d);
  // Nothing is asked of the data source yet. The reload waits for the next layout or for the first
  // question that calls reloadIfNeeded, so setting data source and delegate in a row costs one
  // reload.
  setNeedsReload();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
  delegate_ = d;
  auto strong = d.lock();
  // The scroll view part keeps its own weak pointer to the same object, so scroll events reach it
  // too. An expired or empty delegate clears both.
  ScrollView::setDelegate(strong ? std::weak_ptr<ScrollViewDelegate>(std::shared_ptr<ScrollViewDelegate>(strong))
                                 : std::weak_ptr<ScrollViewDelegate>());
  setNeedsReload();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  // The old view is taken out only if it still sits in this table; it may have been given another
  // parent meanwhile. The footer and background setters follow the same rule.
  if (tableHeaderView_ && tableHeaderView_->superview().get() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(v);
  // The section positions stay valid, as they are counted without the header view. Only the
  // layout, which adds the header's height, has to run again.
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooterView_ && tableFooterView_->superview().get() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(v);
  setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  setNeedsLayout();
}

// ---- data

void TableView::setNeedsReload() {
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::reloadIfNeeded() {
  if (needsReload_) loadData();
}

void TableView::reloadData() {
  needsReload_ = true;
  loadData();
}

void TableView::loadData() {
  // Cleared before any outside call. The delegate and data source may ask the table for counts
  // while it loads, and with the flag still set those questions would start another load.
  needsReload_ = false;
  loaded_ = true;
  closeSwipedRow();
  auto dl = delegate_.lock();
  // Walks a copy, because the callback runs outside code that may reach back into the table and
  // change cells_.
  for (auto& [p, cell] : std::map(cells_)) {
    enqueue(cell);
    if (dl) dl->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, p);
  }
  cells_.clear();
  // Header and footer views have no reuse queue here; they are dropped and asked for again at the
  // next layout.
  for (auto* m : {&headers_, &footers_}) {
    for (auto& [s, v] : *m)
      if (v->superview().get() == this) v->removeFromSuperview();
    m->clear();
  }
  // A reload forgets the selection without any deselect callbacks.
  selected_.clear();
  computeGeometry();
  setNeedsLayout();
}

std::vector<std::int64_t> TableView::askRowCounts() {
  std::vector<std::int64_t> counts;
  auto ds = dataSource_.lock();
  if (!ds) return counts;
  // Negative counts from the data source are treated as zero, here and for rows. Without a data
  // source the table has no sections at all.
  std::int64_t n = std::max<std::int64_t>(0, ds->numberOfSectionsInTableView(*this));
  for (std::int64_t s = 0; s < n; ++s) counts.push_back(std::max<std::int64_t>(0, ds->tableView_numberOfRowsInSection(*this, s)));
  return counts;
}

std::vector<std::int64_t> TableView::rowCounts() const {
  std::vector<std::int64_t> counts;
  // Reads the counts stored by the last computeGeometry, not the data source's present ones;
  // applyUpdate needs exactly that older state to compare with.
  for (const auto& s : sections_) counts.push_back(static_cast<std::int64_t>(s.rowHeight.size()));
  return counts;
}

double TableView::automaticHeaderHeight(std::int64_t section, bool header) const {
  // Decides by the stored titles, so computeGeometry must fill them in before it calls this.
  const auto& s = sections_[static_cast<std::size_t>(section)];
  bool titled = header ? s.headerTitle.has_value() : s.footerTitle.has_value();
  // An untitled plain section takes no header or footer space. In a grouped table two untitled
  // sections get header 35 and footer 17.5, then 17.5 and 17.5.
  if (style_ == TableViewStyle::Plain) return titled ? 28 : 0;
  if (titled) return 38;
  return header && section == 0 ? 35 : 17.5;
}

// Stacks the sections: header, rows by the delegate's heights, footer. Tops
// are counted from below the table header view.
void TableView::computeGeometry() {
  auto counts = askRowCounts();
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  sections_.assign(counts.size(), Section{});
  // A running position down the table. For a section with a 28 point header, two rows of 44 and no
  // footer: top 0, rowsTop 28, row tops 28 and 72, bottom 116, and the next section starts at 116.
  double y = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    auto s = static_cast<std::int64_t>(i);
    Section& sec = sections_[i];
    sec.top = y;
    if (ds) {
      sec.headerTitle = ds->tableView_titleForHeaderInSection(*this, s);
      sec.footerTitle = ds->tableView_titleForFooterInSection(*this, s);
    }
    double hh = dl ? dl->tableView_heightForHeaderInSection(*this, s) : sectionHeaderHeight_;
    sec.headerHeight = hh < 0 ? automaticHeaderHeight(s, true) : hh;
    y += sec.headerHeight;
    sec.rowsTop = y;
    sec.rowTop.reserve(static_cast<std::size_t>(counts[i]));
    sec.rowHeight.reserve(static_cast<std::size_t>(counts[i]));
    for (std::int64_t r = 0; r < counts[i]; ++r) {
      double h = dl ? dl->tableView_heightForRowAtIndexPath(*this, {s, r}) : rowHeight_;
      // Only a negative height is replaced. Zero is kept, so a hidden row shares its top with the
      // row after it.
      if (h < 0) h = 44;
      sec.rowTop.push_back(y);
      sec.rowHeight.push_back(h);
      y += h;
    }
    double fh = dl ? dl->tableView_heightForFooterInSection(*this, s) : sectionFooterHeight_;
    sec.footerHeight = fh < 0 ? automaticHeaderHeight(s, false) : fh;
    y += sec.footerHeight;
    sec.bottom = y;
  }
  // Covers the sections alone; the table header and footer views are added wherever the full
  // content size is needed.
  contentHeight_ = y;
}

std::int64_t TableView::numberOfSections() {
  reloadIfNeeded();
  return static_cast<std::int64_t>(sections_.size());
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) {
  reloadIfNeeded();
  if (section < 0 || section >= static_cast<std::int64_t>(sections_.size()))
    throw InternalInconsistencyException("request for number of rows in section " + tableNumberText(section) +
                                         " when there are only " + tableNumberText(static_cast<std::int64_t>(sections_.size())) +
                                         " sections in the table view");
  return static_cast<std::int64_t>(sections_[static_cast<std::size_t>(section)].rowHeight.size());
}

bool TableView::isValid(const IndexPath& p) const {
  // Tests the stored geometry without reloading, so callers bring it up to date first. The section
  // is tested before it is used as an index.
  return p.section() >= 0 && p.section() < static_cast<std::int64_t>(sections_.size()) && p.row() >= 0 &&
         p.row() < static_cast<std::int64_t>(sections_[static_cast<std::size_t>(p.section())].rowHeight.size());
}

// The text in what completes the sentence, as in "attempt to select a row of the table view". The
// row count is added only for a valid section, since numberOfRowsInSection would otherwise throw
// its own error in place of this one.
void TableView::checkRow(const IndexPath& p, const char* what) {
  reloadIfNeeded();
  if (!isValid(p))
    throw InternalInconsistencyException(std::string("attempt to ") + what + " the table view at an invalid index path " +
                                         p.description() + ": the table has " +
                                         tableNumberText(static_cast<std::int64_t>(sections_.size())) + " sections" +
                                         (p.section() >= 0 && p.section() < static_cast<std::int64_t>(sections_.size())
                                              ? " and " + tableNumberText(numberOfRowsInSection(p.section())) + " rows in section " +
                                                    tableNumberText(p.section())
                                              : std::string{}));
}

void TableView::beginUpdates() { batch_.begin(); }

void TableView::endUpdates() {
  batch_.end([this](ListUpdate& u) { applyUpdate(u); });
}

void TableView::updateOrRun(const std::function<void(ListUpdate&)>& change) {
  // The insert, delete and reload calls below all pass through here: each one records its paths or
  // sections in a ListUpdate, and applyUpdate is handed over as the step that carries it out.
  // Their animation argument is not used; the result appears at the next layout.
  batch_.change(change, [this](ListUpdate& u) { applyUpdate(u); });
}

void TableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  updateOrRun([&](ListUpdate& u) { u.insertedRows.insert(paths.begin(), paths.end()); });
}

void TableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  updateOrRun([&](ListUpdate& u) { u.deletedRows.insert(paths.begin(), paths.end()); });
}

void TableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  updateOrRun([&](ListUpdate& u) { u.reloadedRows.insert(paths.begin(), paths.end()); });
}

void TableView::insertSections_withRowAnimation(const IndexSet& sections, TableViewRowAnimation) {
  updateOrRun([&](ListUpdate& u) { u.insertedSections.insert(sections.begin(), sections.end()); });
}

void TableView::deleteSections_withRowAnimation(const IndexSet& sections, TableViewRowAnimation) {
  updateOrRun([&](ListUpdate& u) { u.deletedSections.insert(sections.begin(), sections.end()); });
}

void TableView::reloadSections_withRowAnimation(const IndexSet& sections, TableViewRowAnimation) {
  updateOrRun([&](ListUpdate& u) { u.reloadedSections.insert(sections.begin(), sections.end()); });
}

// Checks the data source's new counts against the change, then moves the
// cells, the selection and the open row to their new places; deleted and
// reloaded rows give up their cells.
void TableView::applyUpdate(ListUpdate& update) {
  // A reload still to come reads the new counts anyway.
  if (!loaded_ || needsReload_) return setNeedsReload();
  // Must be taken before computeGeometry overwrites sections_.
  auto oldCounts = rowCounts();
  auto newCounts = askRowCounts();
  // Comes before any cell, selection or geometry is touched, so an exception for mismatched counts
  // leaves those as they were.
  update.validate(oldCounts, newCounts, {"table view", "row"});
  auto map = update.map(oldCounts, newCounts);
  auto dl = delegate_.lock();

  // Filled apart from cells_, because a moved cell's new path may be the old path of one not yet
  // handled. After deleting row 1, the cell of row 3 goes to 2 while row 2 goes to 1.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  for (auto& [p, cell] : cells_) {
    IndexPath q;
    if (map.find(p, q)) {
      moved[q] = cell;
    } else {
      enqueue(cell);
      // Reports the old path, the one the cell was displayed under.
      if (dl) dl->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, p);
    }
  }
  cells_ = std::move(moved);
  std::set<IndexPath> selected;
  for (const auto& p : selected_) {
    IndexPath q;
    if (map.find(p, q)) selected.insert(q);
  }
  selected_ = std::move(selected);
  // The open row keeps its buttons when it moves. If it was deleted or reloaded, its cell has
  // already hidden them in enqueue, and what remains is to clear the state and tell the delegate
  // that editing ended.
  if (swiped_) {
    IndexPath q;
    if (map.find(*swiped_, q)) {
      swiped_ = q;
    } else {
      auto was = *swiped_;
      swiped_.reset();
      swipeActions_.clear();
      if (dl) dl->tableView_didEndEditingRowAtIndexPath(*this, was);
    }
  }
  // These views are keyed by section number, which the change may have shifted, and their titles
  // may differ now, so they are built anew.
  for (auto* m : {&headers_, &footers_}) {
    for (auto& [s, v] : *m)
      if (v->superview().get() == this) v->removeFromSuperview();
    m->clear();
  }
  // Asks for all titles and heights again. The kept cells receive their new frames when
  // layoutCells next runs.
  computeGeometry();
  setNeedsLayout();
}

// ---- cells

void TableView::registerCellFactory_forCellReuseIdentifier(CellFactory factory, const std::string& reuseIdentifier) {
  factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier) {
  auto& queue = reuse_[reuseIdentifier];
  if (!queue.empty()) {
    // Takes the cell queued last. prepareForReuse is called for recycled cells and not for those
    // fresh from a factory.
    auto cell = queue.back();
    queue.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(reuseIdentifier);
  // Null tells the caller to make a cell itself; the variant with an index path throws in this
  // case.
  if (it == factories_.end()) return nullptr;
  return it->second(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier_forIndexPath(const std::string& reuseIdentifier,
                                                                                        const IndexPath& indexPath) {
  (void)indexPath;
  // A queued cell is enough even with no factory registered, because a caller may have created it
  // directly with this identifier.
  bool queued = !reuse_[reuseIdentifier].empty();
  if (!queued && !factories_.count(reuseIdentifier))
    throw InternalInconsistencyException("unable to dequeue a cell with identifier " + reuseIdentifier +
                                         " - must register a nib or a class for the identifier");
  return dequeueReusableCellWithIdentifier(reuseIdentifier);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  // Swipe buttons must not travel with the cell to another row.
  cell->hideSwipeActions();
  if (cell->superview().get() == this) cell->removeFromSuperview();
  // Drops the link to the table while the cell is out of use; configureCell passes the table in
  // again.
  cell->table_.reset();
  // A cell without an identifier could never be asked for again, so it is not queued.
  if (cell->reuseIdentifier().empty()) return;
  auto& queue = reuse_[cell->reuseIdentifier()];
  if (queue.size() < kTableReuseQueueLimit) queue.push_back(cell);
}

// Brings a cell in line with the table's state for its row. It runs for each wanted cell on every
// layout pass, so it compares first and calls the editing and selection setters only on a
// difference.
void TableView::configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& p) {
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  bool canEdit = ds && ds->tableView_canEditRowAtIndexPath(*this, p);
  // A row that can't be edited has no style whatever the delegate would say; an editable one
  // without a delegate gets Delete.
  auto style = !canEdit ? TableViewCellEditingStyle::None
               : dl     ? dl->tableView_editingStyleForRowAtIndexPath(*this, p)
                        : TableViewCellEditingStyle::Delete;
  bool multiple = editing_ && allowsMultipleSelectionDuringEditing_ && canEdit;
  cell->configure(sharedAs<TableView>(), style, multiple, separatorStyle_ != TableViewCellSeparatorStyle::None);
  // Rows that can't be edited stay in their normal look while the rest of the table is editing.
  bool editing = editing_ && canEdit;
  if (cell->isEditing() != editing) cell->setEditing_animated(editing, false);
  bool selected = selected_.count(p) != 0;
  if (cell->isSelected() != selected) cell->setSelected_animated(selected, false);
  bool open = swiped_ && *swiped_ == p;
  // Buttons are made once for an open row; later passes find them present and leave them. An
  // action without its own colour gets grey for the Normal style and red otherwise.
  if (open && cell->swipeButtons_.empty()) {
    std::vector<TableViewCell::SwipeAction> specs;
    for (const auto& a : swipeActions_)
      specs.push_back({a->title(), a->backgroundColor().value_or(a->style() == TableViewRowActionStyle::Normal
                                                                     ? Color(0.78, 0.78, 0.8, 1)
                                                                     : Color(1, 0.23, 0.19, 1))});
    // The table holds the cell and the cell holds this callback, so a strong capture would keep
    // the table alive.
    std::weak_ptr<TableView> weak = sharedAs<TableView>();
    cell->showSwipeActions(specs, [weak](std::size_t i) {
      if (auto t = weak.lock()) t->runSwipeAction(i);
    });
  } else if (!open && !cell->swipeButtons_.empty()) {
    cell->hideSwipeActions();
  }
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
  // Pending layout runs first, so that cells_ matches the current offset and data. A row outside
  // the bounds has no cell and gives null.
  layoutIfNeeded();
  auto it = cells_.find(indexPath);
  return it == cells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [p, c] : cells_) out.push_back(c);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [p, c] : cells_) out.push_back(p);
  return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  // Searches by identity and forces no layout. A cell already recycled is not found, and a late
  // tap on it is ignored by the callers.
  for (auto& [p, c] : cells_)
    if (c.get() == &cell) return p;
  return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(Rect rect) {
  reloadIfNeeded();
  std::vector<IndexPath> out;
  double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  // Moves the rect into the stored coordinates, which start below the table header view. With a
  // header of 100, a rect from 150 to 190 becomes 50 to 90.
  double lo = rect.minY() - offset, hi = rect.maxY() - offset;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const auto& sec = sections_[s];
    // Sections without rows, or wholly above or below the range, are skipped without looking at
    // their rows.
    if (sec.rowTop.empty() || sec.rowsTop >= hi || sec.bottom <= lo) continue;
    // The first row whose bottom is below the rect's top.
    auto first = std::upper_bound(sec.rowTop.begin(), sec.rowTop.end(), lo) - sec.rowTop.begin();
    // The search finds the first row starting after lo, so the one before it may still reach into
    // the range. With tops 0, 44 and 88 and lo 50 it finds row 2, steps back to row 1, which spans
    // 44 to 88, and goes on while tops lie above hi.
    std::size_t r = first > 0 ? static_cast<std::size_t>(first - 1) : 0;
    for (; r < sec.rowTop.size() && sec.rowTop[r] < hi; ++r) {
      double top = sec.rowTop[r], h = sec.rowHeight[r];
      // A row that merely touches the upper edge is left out. A row of zero height has no bottom
      // below its top, so it is judged by its top alone.
      bool inside = h > 0 ? top + h > lo : top >= lo;
      if (inside) out.emplace_back(static_cast<std::int64_t>(s), static_cast<std::int64_t>(r));
    }
  }
  return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  // The probe is given a tiny height because an empty rect would match no row of ordinary height.
  // The contains test then settles the edges.
  for (const auto& p : indexPathsForRowsInRect({{point.x, point.y}, {1, 0.001}}))
    if (rectForRowAtIndexPath(p).contains(point)) return p;
  return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(std::int64_t section) {
  // Returns a view only while the header is in view; a section scrolled away, or one with neither
  // view nor title, gives null.
  layoutIfNeeded();
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(std::int64_t section) {
  layoutIfNeeded();
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second;
}

// ---- geometry

Rect TableView::rectForSection(std::int64_t section) {
  reloadIfNeeded();
  if (section < 0 || section >= static_cast<std::int64_t>(sections_.size()))
    throw InternalInconsistencyException("request for rect of invalid section (" + tableNumberText(section) + ")");
  const auto& s = sections_[static_cast<std::size_t>(section)];
  double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  // The stored top excludes the table header view, so its current height is added each time
  // instead of being cached.
  return {{0, s.top + offset}, {bounds().width(), s.bottom - s.top}};
}

Rect TableView::rectForHeaderInSection(std::int64_t section) {
  Rect r = rectForSection(section);
  // This is the header's resting place at the top of its section, even while a plain table holds
  // the view further down. rectForSection has already reloaded and checked the section, so the
  // index is good.
  return {r.origin, {r.width(), sections_[static_cast<std::size_t>(section)].headerHeight}};
}

Rect TableView::rectForFooterInSection(std::int64_t section) {
  Rect r = rectForSection(section);
  double fh = sections_[static_cast<std::size_t>(section)].footerHeight;
  return {{0, r.maxY() - fh}, {r.width(), fh}};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
  reloadIfNeeded();
  if (!isValid(p)) throw InternalInconsistencyException("request for rect at invalid index path (" + p.description() + ")");
  const auto& s = sections_[static_cast<std::size_t>(p.section())];
  double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  auto r = static_cast<std::size_t>(p.row());
  return {{0, s.rowTop[r] + offset}, {bounds().width(), s.rowHeight[r]}};
}

void TableView::scrollToRect(Rect rect, TableViewScrollPosition position, bool animated) {
  EdgeInsets in = contentInset();
  Point o = contentOffset();
  // The height left between the insets. With bounds 600 high and a top inset of 64 it is 536, and
  // a row from 1000 to 1044 then gives offset 936 for Top, 690 for Middle and 444 for Bottom.
  double view = bounds().height() - in.top - in.bottom;
  double y = o.y;
  switch (position) {
    case TableViewScrollPosition::Top: y = rect.minY() - in.top; break;
    case TableViewScrollPosition::Middle: y = rect.midY() - in.top - view / 2; break;
    case TableViewScrollPosition::Bottom: y = rect.maxY() - in.top - view; break;
    // Scrolls by the least amount: a row above the clear area goes to its top edge, one below goes
    // to its bottom edge, and a row fully in view leaves the offset alone.
    case TableViewScrollPosition::None:
      if (rect.minY() < o.y + in.top)
        y = rect.minY() - in.top;
      else if (rect.maxY() > o.y + in.top + view)
        y = rect.maxY() - in.top - view;
      break;
  }
  // Layout may not have run since the last data change, so the content size is set here before the
  // offset limits are read from it.
  setContentSize({bounds().width(), contentHeight_ + (tableHeaderView_ ? tableHeaderView_->frame().height() : 0) +
                                        (tableFooterView_ ? tableFooterView_->frame().height() : 0)});
  // Near either end the row stops short of the requested position instead of pulling the content
  // past its limits.
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset_animated({o.x, y}, animated);
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& p, TableViewScrollPosition position,
                                                                 bool animated) {
  reloadIfNeeded();
  // Checked apart from the row, since the row message below asks for the row count of this section
  // and that would throw for a bad one.
  if (p.section() < 0 || p.section() >= static_cast<std::int64_t>(sections_.size()))
    throw InternalInconsistencyException("Attempted to scroll the table view to an out-of-bounds section (" +
                                         tableNumberText(p.section()) + ") when there are only " +
                                         tableNumberText(static_cast<std::int64_t>(sections_.size())) + " sections.");
  if (!isValid(p))
    throw InternalInconsistencyException("Attempted to scroll the table view to an out-of-bounds row (" + tableNumberText(p.row()) +
                                         ") when there are only " + tableNumberText(numberOfRowsInSection(p.section())) +
                                         " rows in section " + tableNumberText(p.section()) + ".");
  scrollToRect(rectForRowAtIndexPath(p), position, animated);
}

void TableView::scrollToNearestSelectedRowAtScrollPosition_animated(TableViewScrollPosition position, bool animated) {
  if (auto p = indexPathForSelectedRow()) scrollToRowAtIndexPath_atScrollPosition_animated(*p, position, animated);
}

// ---- selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() {
  reloadIfNeeded();
  if (selected_.empty()) return std::nullopt;
  // With several rows selected this is the first in index path order, not the one chosen last.
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() {
  reloadIfNeeded();
  return {selected_.begin(), selected_.end()};
}

bool TableView::multipleSelectionNow() const {
  return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
}

void TableView::setRowSelected(const IndexPath& p, bool selected) {
  // selected_ is the record and the cell merely shows it. A selected row without a cell picks up
  // its look in configureCell when it scrolls into view. No delegate call is made here; those
  // belong to tapRowAtIndexPath.
  if (selected)
    selected_.insert(p);
  else
    selected_.erase(p);
  auto it = cells_.find(p);
  if (it != cells_.end() && it->second->isSelected() != selected) it->second->setSelected_animated(selected, false);
}

void TableView::selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& indexPath, bool animated,
                                                             TableViewScrollPosition position) {
  reloadIfNeeded();
  if (!indexPath) {
    // Copies the set, because setRowSelected erases from it during the loop.
    for (auto p : std::set(selected_)) setRowSelected(p, false);
    return;
  }
  checkRow(*indexPath, "select a row of");
  // In single selection the other rows are cleared first; with multiple selection the new row is
  // simply added.
  if (!multipleSelectionNow())
    for (auto p : std::set(selected_))
      if (p != *indexPath) setRowSelected(p, false);
  setRowSelected(*indexPath, true);
  if (position != TableViewScrollPosition::None) scrollToRect(rectForRowAtIndexPath(*indexPath), position, animated);
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& indexPath, bool animated) {
  (void)animated;
  // The path is not checked: a row that isn't selected, or doesn't exist, changes nothing.
  setRowSelected(indexPath, false);
}

// The platform's order for a tap: will-select the new row, will- and
// did-deselect the rows it replaces (single selection), did-select; a tap
// on a selected row of a multiple selection deselects it instead.
bool TableView::tapRowAtIndexPath(const IndexPath& p) {
  checkRow(p, "tap a row of");
  // While a row is open, a tap anywhere on the rows just closes it and selects nothing.
  if (swiped_) {
    closeSwipedRow();
    return false;
  }
  bool allowed = editing_ ? (allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_) : allowsSelection_;
  if (!allowed) return false;
  // Keeps the table alive, as a delegate may let go of it from inside one of these calls.
  auto keep = sharedAs<TableView>();
  auto dl = delegate_.lock();
  if (dl && !dl->tableView_shouldHighlightRowAtIndexPath(*this, p)) return false;
  bool multiple = multipleSelectionNow();
  if (multiple && selected_.count(p)) {
    auto target = dl ? dl->tableView_willDeselectRowAtIndexPath(*this, p) : std::optional<IndexPath>(p);
    // The delegate may refuse with no path, name a different row, or have changed the table, so
    // its answer is checked before use.
    if (!target || !isValid(*target)) return false;
    setRowSelected(*target, false);
    if (dl) dl->tableView_didDeselectRowAtIndexPath(*this, *target);
    return true;
  }
  auto target = dl ? dl->tableView_willSelectRowAtIndexPath(*this, p) : std::optional<IndexPath>(p);
  if (!target || !isValid(*target)) return false;
  if (!multiple) {
    // With row 2 selected, a tap on row 5 gives will-select 5, will-deselect 2, did-deselect 2,
    // did-select 5. Tapping the selected row again repeats just the select calls. If the delegate
    // refuses to deselect a row, it stays selected beside the new one.
    for (auto old : std::set(selected_)) {
      if (old == *target) continue;
      auto gone = dl ? dl->tableView_willDeselectRowAtIndexPath(*this, old) : std::optional<IndexPath>(old);
      if (!gone) continue;
      setRowSelected(*gone, false);
      if (dl) dl->tableView_didDeselectRowAtIndexPath(*this, *gone);
    }
  }
  setRowSelected(*target, true);
  if (dl) dl->tableView_didSelectRowAtIndexPath(*this, *target);
  return true;
}

void TableView::tapCell(const TableViewCell& cell) {
  if (auto p = indexPathForCell(cell)) tapRowAtIndexPath(*p);
}

void TableView::tapEditControl(const TableViewCell& cell) {
  auto p = indexPathForCell(cell);
  if (!p) return;
  // In multiple selection the control acts like a tap on the row. The delete control only opens
  // the row to show its button, while the insert control commits at once.
  if (cell.multipleSelectionEditing_) {
    tapRowAtIndexPath(*p);
  } else if (cell.editingStyle() == TableViewCellEditingStyle::Delete) {
    swipeRowAtIndexPath(*p);
  } else if (cell.editingStyle() == TableViewCellEditingStyle::Insert) {
    if (auto ds = dataSource_.lock())
      ds->tableView_commitEditingStyle_forRowAtIndexPath(*this, TableViewCellEditingStyle::Insert, *p);
  }
}

void TableView::tapAccessoryButtonOfRowAtIndexPath(const IndexPath& indexPath) {
  checkRow(indexPath, "tap the accessory of");
  if (auto dl = delegate_.lock()) dl->tableView_accessoryButtonTappedForRowWithIndexPath(*this, indexPath);
}

// ---- editing

void TableView::setEditing_animated(bool editing, bool animated) {
  (void)animated;
  // Happens even if the mode doesn't change, so setting editing to false also closes a row opened
  // by a swipe.
  closeSwipedRow();
  if (editing_ == editing) return;
  editing_ = editing;
  // Entering or leaving editing clears the selection without telling the delegate.
  for (auto p : std::set(selected_)) setRowSelected(p, false);
  for (auto& [p, cell] : cells_) configureCell(cell, p);
  setNeedsLayout();
}

// Opens the row and returns its button titles. An empty list means nothing was opened: the table
// is in multiple selection editing, the row can't be edited, or neither custom actions nor the
// Delete style apply.
std::vector<std::string> TableView::swipeRowAtIndexPath(const IndexPath& p) {
  checkRow(p, "swipe a row of");
  if (editing_ && allowsMultipleSelectionDuringEditing_) return {};
  auto keep = sharedAs<TableView>();
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  if (!ds || !ds->tableView_canEditRowAtIndexPath(*this, p)) return {};
  auto actions = dl ? dl->tableView_editActionsForRowAtIndexPath(*this, p) : std::vector<TableViewRowActionPtr>{};
  // The delegate's own actions come first; without them a single delete button is built, and only
  // for a row whose style is Delete.
  if (actions.empty()) {
    auto style = dl ? dl->tableView_editingStyleForRowAtIndexPath(*this, p) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return {};
    std::string title = dl ? dl->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, p) : "Delete";
    // The action is kept in swipeActions_ and holds this handler, so a strong capture would be a
    // cycle.
    std::weak_ptr<TableView> weak = keep;
    // The platform's own delete button commits through the data source.
    actions.push_back(TableViewRowAction::rowActionWithStyle_title_handler(
        TableViewRowActionStyle::Destructive, title, [weak](const TableViewRowActionPtr&, const IndexPath& row) {
          auto t = weak.lock();
          if (!t) return;
          if (auto d = t->dataSource_.lock())
            d->tableView_commitEditingStyle_forRowAtIndexPath(*t, TableViewCellEditingStyle::Delete, row);
        }));
    actions.back()->setTitle(title);
    deleteAction_ = actions.back();
  } else {
    deleteAction_.reset();
  }
  closeSwipedRow();
  // Must come before swiped_ is set, because setContentOffset closes the open row whenever the
  // offset changes.
  scrollToRect(rectForRowAtIndexPath(p), TableViewScrollPosition::None, false);
  if (dl) dl->tableView_willBeginEditingRowAtIndexPath(*this, p);
  swiped_ = p;
  swipeActions_ = actions;
  setNeedsLayout();
  // Makes sure the row, perhaps just scrolled into view, has a cell before its buttons are put on.
  layoutIfNeeded();
  if (auto cell = cellForRowAtIndexPath(p)) configureCell(cell, p);
  std::vector<std::string> titles;
  for (auto& a : actions) titles.push_back(a->title());
  return titles;
}

// A row action runs its handler and the row stays open, as the platform
// leaves it; the delete button closes the row before it commits.
void TableView::runSwipeAction(std::size_t index) {
  if (!swiped_ || index >= swipeActions_.size()) return;
  auto keep = sharedAs<TableView>();
  // The action and the row are copied first, since closing the row clears both swipeActions_ and
  // swiped_.
  auto action = swipeActions_[index];
  IndexPath row = *swiped_;
  if (action == deleteAction_) closeSwipedRow();
  if (action->handler()) action->handler()(action, row);
}

bool TableView::chooseSwipeAction(const std::string& title) {
  if (!swiped_) return false;
  // With equal titles the first button wins. False means that no row is open or no button has this
  // title.
  for (std::size_t i = 0; i < swipeActions_.size(); ++i)
    if (swipeActions_[i]->title() == title) {
      runSwipeAction(i);
      return true;
    }
  return false;
}

std::vector<std::string> TableView::longPressRowAtIndexPath(const IndexPath& p) {
  checkRow(p, "long-press a row of");
  auto keep = sharedAs<TableView>();
  auto dl = delegate_.lock();
  // Without a delegate there is no menu, as both questions are put to it. The actions it allows
  // come back in the fixed order cut, copy, paste.
  if (!dl || !dl->tableView_shouldShowMenuForRowAtIndexPath(*this, p)) return {};
  std::vector<std::string> offered;
  for (const char* action : {"cut:", "copy:", "paste:"})
    if (dl->tableView_canPerformAction_forRowAtIndexPath_withSender(*this, action, p, nullptr)) offered.push_back(action);
  return offered;
}

bool TableView::chooseMenuAction_forRowAtIndexPath(const std::string& action, const IndexPath& p) {
  // Goes through the whole long press again, so an action the delegate doesn't offer for this row
  // at this moment is not performed.
  const auto offered = longPressRowAtIndexPath(p);
  if (std::find(offered.begin(), offered.end(), action) == offered.end()) return false;
  auto keep = sharedAs<TableView>();
  if (auto dl = delegate_.lock()) dl->tableView_performAction_forRowAtIndexPath_withSender(*this, action, p, nullptr);
  return true;
}

void TableView::closeSwipedRow() {
  if (!swiped_) return;
  IndexPath p = *swiped_;
  // All state is cleared before the delegate is told, so a callback that closes the row again
  // finds nothing open.
  swiped_.reset();
  swipeActions_.clear();
  deleteAction_.reset();
  auto it = cells_.find(p);
  // The row may have no cell if it has scrolled away; the delegate still hears that editing ended.
  if (it != cells_.end()) it->second->hideSwipeActions();
  if (auto dl = delegate_.lock()) dl->tableView_didEndEditingRowAtIndexPath(*this, p);
}

// ---- layout

void TableView::setContentOffset(Point offset) {
  // Setting the offset it already has leaves the row open; only a real move closes it.
  if (!(offset == contentOffset())) closeSwipedRow();
  ScrollView::setContentOffset(offset);
}

void TableView::setBounds(Rect b) {
  Rect old = bounds();
  ScrollView::setBounds(b);
  // Scrolling shows up as a new bounds origin. Layout is requested so that rows coming into view
  // get cells and those leaving give theirs up.
  if (!(old.origin == b.origin)) setNeedsLayout();
}

void TableView::layoutCells(Rect visible) {
  auto dl = delegate_.lock();
  auto ds = dataSource_.lock();
  auto want = indexPathsForRowsInRect(visible);
  std::set<IndexPath> wanted(want.begin(), want.end());
  // Cells going out of view are queued before new ones are requested, so the data source can
  // dequeue them in this same pass. The loop walks a copy because it erases from cells_.
  for (auto& [p, cell] : std::map(cells_)) {
    if (wanted.count(p)) continue;
    cells_.erase(p);
    enqueue(cell);
    if (dl) dl->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, p);
  }
  for (const auto& p : want) {
    auto it = cells_.find(p);
    std::shared_ptr<TableViewCell> cell = it == cells_.end() ? nullptr : it->second;
    bool fresh = !cell;
    if (fresh) {
      // Without a data source no new cell can be made, so the pass stops here.
      if (!ds) break;
      cell = ds->tableView_cellForRowAtIndexPath(*this, p);
      if (!cell)
        throw InternalInconsistencyException("the table view's data source did not return a cell from "
                                             "tableView:cellForRowAtIndexPath: for row " + p.description());
      // A cell still sitting in some other view is taken out before it is added here.
      if (cell->superview() && cell->superview().get() != this) cell->removeFromSuperview();
      cells_[p] = cell;
    }
    // Set for kept cells too, since a change of width, heights or row order moves them.
    cell->setFrame(rectForRowAtIndexPath(p));
    configureCell(cell, p);
    if (cell->superview().get() != this) addSubview(cell);
    // Told once for each new cell, when its frame, state and parent are already in place.
    if (fresh && dl) dl->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, p);
  }
}

void TableView::layoutHeadersAndFooters(Rect visible) {
  auto ds = dataSource_.lock();
  auto dl = delegate_.lock();
  double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  double width = bounds().width();
  // The line where plain headers stop. For a header 28 high in a section from 100 to 400: pinTop
  // 50 leaves it at 100, 200 holds it at 200, and 390 gives 372, so that the end of the section
  // pushes it out instead of letting it overlap the next one.
  double pinTop = visible.minY() + contentInset().top;
  // Handles headers and footers alike: places the ones in view, asks for a view when a section
  // first appears, and removes the rest.
  auto place = [&](std::map<std::int64_t, std::shared_ptr<View>>& shown, bool header) {
    std::set<std::int64_t> keep;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      auto s = static_cast<std::int64_t>(i);
      const auto& sec = sections_[i];
      double h = header ? sec.headerHeight : sec.footerHeight;
      if (h <= 0) continue;
      double y = header ? sec.top : sec.bottom - h;
      y += offset;
      // A plain table keeps the header of the section at the top in view.
      if (header && style_ == TableViewStyle::Plain)
        y = std::min(std::max(y, pinTop), std::max(y, sec.bottom + offset - h));
      Rect r{{0, y}, {width, h}};
      if (!r.intersects(visible)) continue;
      auto it = shown.find(s);
      std::shared_ptr<View> v = it == shown.end() ? nullptr : it->second;
      // The delegate is asked once while the section stays in view; later passes reuse the view in
      // shown. A title from the data source is used only when the delegate gives no view.
      if (!v) {
        v = dl ? (header ? dl->tableView_viewForHeaderInSection(*this, s) : dl->tableView_viewForFooterInSection(*this, s))
               : nullptr;
        const auto& title = header ? sec.headerTitle : sec.footerTitle;
        if (!v && title) {
          auto hf = std::make_shared<TableViewHeaderFooterView>();
          hf->textLabel()->setText(*title);
          v = hf;
        }
        // With neither view nor title the space is still kept in the geometry, just with nothing
        // in it.
        if (!v) continue;
        shown[s] = v;
      }
      keep.insert(s);
      v->setFrame(r);
      if (v->superview().get() != this) addSubview(v);
    }
    // Sections no longer in view lose their views, which are requested anew on return. The copy
    // allows erasing during the loop.
    for (auto& [s, v] : std::map(shown)) {
      if (keep.count(s)) continue;
      if (v->superview().get() == this) v->removeFromSuperview();
      shown.erase(s);
    }
  };
  (void)ds;
  place(headers_, true);
  place(footers_, false);
}

// Background, table header, rows in order, section headers and footers over
// them, table footer; whatever else the screen put in the table stays above.
void TableView::orderSubviews() {
  std::vector<std::shared_ptr<View>> order;
  if (backgroundView_) order.push_back(backgroundView_);
  if (tableHeaderView_) order.push_back(tableHeaderView_);
  // The map iterates in index path order, which gives the rows their order without sorting.
  for (auto& [p, c] : cells_) order.push_back(c);
  for (auto& [s, v] : headers_) order.push_back(v);
  for (auto& [s, v] : footers_) order.push_back(v);
  if (tableFooterView_) order.push_back(tableFooterView_);
  placeSubviewsFirst(*this, order);
}

void TableView::layoutSubviews() {
  // Adding subviews, setting the content size and the delegate calls may all ask for layout again;
  // such a nested call returns at once and the outer pass carries on.
  if (layingOut_) return;
  layingOut_ = true;
  auto keep = sharedAs<TableView>();
  // A data source that returns no cell makes layoutCells throw. The flag has to be reset on that
  // path too, or every later layout would return at the guard above.
  try {
    // Comes first, as everything below depends on contentHeight_ and sections_.
    reloadIfNeeded();
    Rect b = bounds();
    double headerHeight = 0;
    if (tableHeaderView_) {
      headerHeight = tableHeaderView_->frame().height();
      // The view keeps its own height and is stretched to the table's width; that height then
      // shifts everything beneath it.
      tableHeaderView_->setFrame({{0, 0}, {b.width(), headerHeight}});
      if (tableHeaderView_->superview().get() != this) addSubview(tableHeaderView_);
    }
    double footerHeight = 0;
    if (tableFooterView_) {
      footerHeight = tableFooterView_->frame().height();
      // With a header of 100 and sections of 500, the footer starts at 600.
      tableFooterView_->setFrame({{0, headerHeight + contentHeight_}, {b.width(), footerHeight}});
      if (tableFooterView_->superview().get() != this) addSubview(tableFooterView_);
    }
    if (backgroundView_) {
      // The bounds origin follows the scroll offset, so the background appears to stand still
      // behind the moving rows.
      backgroundView_->setFrame(b);
      if (backgroundView_->superview().get() != this) addSubview(backgroundView_);
    }
    Size content{b.width(), headerHeight + contentHeight_ + footerHeight};
    if (!(contentSize() == content)) setContentSize(content);
    layoutCells(b);
    layoutHeadersAndFooters(b);
    orderSubviews();
  } catch (...) {
    layingOut_ = false;
    throw;
  }
  layingOut_ = false;
}

std::vector<std::string> TableView::automationState() const {
  auto out = ScrollView::automationState();
  if (editing_) out.push_back("editing");
  return out;
}

}  // namespace ui
