/*
 * Lays out sections of items along a scroll direction and keeps views just for the elements the
 * layout reports inside the current bounds. A layout pass reloads counts if asked, prepares the
 * layout, returns views that are no longer wanted to the reuse queues, then asks the data source
 * for the missing ones. The shared state is counts_ (the item counts last taken from the data
 * source), shown_ (views by kind and index path, with an empty kind for cells) and selected_.
 * Changes mostly clear layoutValid_ and request a pass, and queries run the pending work first so
 * that they answer from current state.
 */
#include "platform/uikit/CollectionView.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/ListViewSupport.h"

namespace ui {

UI_AUTOMATION_REGISTER(collectionViewVerbs) { ListAutomation::registerVerbs(); }

namespace {
// Limit for each pair of kind and identifier, not for the collection view as a whole. Views
// returned beyond it are not kept for reuse.
constexpr std::size_t kReuseQueueLimit = 32;
// Cells use an empty kind, so a cell and a header may share an identifier without sharing a queue:
// identifier "A" gives "\nA" for a cell and "H\nA" for a supplementary view of kind "H".
std::string reuseKey(const std::string& kind, const std::string& id) { return kind + "\n" + id; }
std::string str(std::int64_t n) { return std::to_string(n); }
}  // namespace

// ---- cells

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect{{0, 0}, {50, 50}}) {}

// The content view is made here but not inserted, because no shared_ptr owns the cell while its
// constructor runs. attachParts does the insertion later.
CollectionViewCell::CollectionViewCell(Rect frame) : CollectionReusableView(frame) {
  contentView_ = std::make_shared<View>(Rect{{0, 0}, frame.size});
  contentView_->setBackgroundColor(std::nullopt);
  contentView_->setOpaque(false);
}

// Inserts the content view once the cell is owned by a shared_ptr, and does nothing if it is
// already in place. Calling it repeatedly is cheap, so contentView, the cell's own layout and the
// collection view's layout pass each call it instead of relying on one another.
void CollectionViewCell::attachParts() {
  if (contentView_->superview().get() == this || weak_from_this().expired()) return;
  // Under what the cell puts on itself, as if it had been there from the
  // start (the background views go under it as the cell lays out).
  insertSubview_atIndex(contentView_, 0);
}

// During construction this still returns the content view, just not yet attached. A subclass
// constructor can add subviews to it, and they come along when the view is inserted later.
std::shared_ptr<View> CollectionViewCell::contentView() {
  attachParts();
  return contentView_;
}

// The old view is removed only if it is still a child of this cell, since it may have been given
// to another parent meanwhile. The new one is not added here; that waits for layoutSubviews.
void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
  if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
    selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(v);
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  setNeedsLayout();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsLayout();
}

// Clears the highlight but leaves selected_ alone. The collection view's layout pass sets the
// selection from its own selected_ set before the cell is shown again.
void CollectionViewCell::prepareForReuse() {
  if (highlighted_) setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
  attachParts();
  // The selected background counts as wanted while the cell is either selected or highlighted,
  // which is why both setters request a layout.
  placeBackgroundViews(*this, {{backgroundView_, true}, {selectedBackgroundView_, selected_ || highlighted_}});
  contentView_->setFrame(bounds());
}

// Finds the cell's place by searching shown_ for this very object, as a cell does not store its
// index path. The third item of the first section reports "item=0.2"; a cell without a collection
// view reports its flags alone.
std::vector<std::string> CollectionViewCell::automationState() const {
  std::vector<std::string> out;
  if (auto cv = collection_.lock())
    for (auto& [key, v] : cv->shown_)
      if (key.kind.empty() && v.get() == this)
        out.push_back("item=" + str(key.path.section()) + "." + str(key.path.item()));
  if (selected_) out.push_back("selected");
  if (highlighted_) out.push_back("highlighted");
  return out;
}

// A cell in a collection view turns the end of a touch into a tap on its current index path,
// looked up now because updates may have moved the cell. A cell used on its own falls back to the
// plain view handling.
void CollectionViewCell::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  auto cv = collection_.lock();
  if (!cv) return View::touchesEnded_withEvent(touches, event);
  if (auto p = cv->indexPathForCell(*this)) cv->tapItemAtIndexPath(*p);
}

// ---- layouts

void CollectionViewLayout::invalidateLayout() {
  // The link to the collection view is set in CollectionView::prepare, so before the first
  // preparation this call has nothing to notify and does nothing.
  if (auto cv = collectionView_.lock()) {
    cv->layoutValid_ = false;
    cv->setNeedsLayout();
  }
}

// The defaults of this delegate hand back the flow layout's own property, so a delegate can
// override some of these questions and leave the rest to the layout. With any other kind of layout
// the cast gives null and a fixed value is returned.
Size CollectionViewDelegateFlowLayout::collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                                   CollectionViewLayout& layout,
                                                                                   const IndexPath&) {
  auto* flow = dynamic_cast<CollectionViewFlowLayout*>(&layout);
  return flow ? flow->itemSize() : Size{50, 50};
}

EdgeInsets CollectionViewDelegateFlowLayout::collectionView_layout_insetForSectionAtIndex(CollectionView&,
                                                                                         CollectionViewLayout& layout,
                                                                                         std::int64_t) {
  auto* flow = dynamic_cast<CollectionViewFlowLayout*>(&layout);
  return flow ? flow->sectionInset() : EdgeInsets{};
}

double CollectionViewDelegateFlowLayout::collectionView_layout_minimumLineSpacingForSectionAtIndex(
    CollectionView&, CollectionViewLayout& layout, std::int64_t) {
  auto* flow = dynamic_cast<CollectionViewFlowLayout*>(&layout);
  return flow ? flow->minimumLineSpacing() : 10;
}

double CollectionViewDelegateFlowLayout::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
    CollectionView&, CollectionViewLayout& layout, std::int64_t) {
  auto* flow = dynamic_cast<CollectionViewFlowLayout*>(&layout);
  return flow ? flow->minimumInteritemSpacing() : 10;
}

Size CollectionViewDelegateFlowLayout::collectionView_layout_referenceSizeForHeaderInSection(
    CollectionView&, CollectionViewLayout& layout, std::int64_t) {
  auto* flow = dynamic_cast<CollectionViewFlowLayout*>(&layout);
  return flow ? flow->headerReferenceSize() : Size{};
}

Size CollectionViewDelegateFlowLayout::collectionView_layout_referenceSizeForFooterInSection(
    CollectionView&, CollectionViewLayout& layout, std::int64_t) {
  auto* flow = dynamic_cast<CollectionViewFlowLayout*>(&layout);
  return flow ? flow->footerReferenceSize() : Size{};
}

// Works along the scroll direction ("main") and across it ("cross"), so one
// pass serves both directions.
void CollectionViewFlowLayout::prepareLayout() {
  // Old results go first, so a layout whose collection view is gone ends up empty and does not
  // keep stale frames.
  sections_.clear();
  contentSize_ = {};
  auto cv = collectionView();
  if (!cv) return;
  // The collection view's delegate may or may not implement the flow questions. If it does not,
  // the cast gives null and each value below comes from the layout's properties.
  auto flowDelegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate().lock());
  bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
  Rect b = cv->bounds();
  EdgeInsets ci = cv->contentInset();
  // Space across the scroll direction inside the content insets: a vertical view 320 wide with
  // insets of 10 left and right gives 300. It is held at zero when the insets exceed the bounds.
  double crossExtent = std::max(0.0, vertical ? b.width() - ci.left - ci.right : b.height() - ci.top - ci.bottom);
  auto mainLen = [&](Size s) { return vertical ? s.height : s.width; };
  auto crossLen = [&](Size s) { return vertical ? s.width : s.height; };
  auto rect = [&](double main, double cross, Size s) {
    return vertical ? Rect{{cross, main}, s} : Rect{{main, cross}, s};
  };
  // A strip across the full cross extent, used for headers, footers and section extents. The cross
  // length of a header or footer size is therefore ignored.
  auto band = [&](double main, double length) {
    return vertical ? Rect{{0, main}, {crossExtent, length}} : Rect{{main, 0}, {length, crossExtent}};
  };

  double main = 0;
  std::int64_t sectionCount = cv->numberOfSections();
  for (std::int64_t s = 0; s < sectionCount; ++s) {
    Section sec;
    double start = main;
    Size hs = flowDelegate ? flowDelegate->collectionView_layout_referenceSizeForHeaderInSection(*cv, *this, s)
                           : headerReferenceSize_;
    // A header with no length along the scroll direction stays an empty optional, so no view is
    // requested for it later. The footer below follows the same rule.
    if (mainLen(hs) > 0) {
      sec.header = band(main, mainLen(hs));
      main += mainLen(hs);
    }
    EdgeInsets in = flowDelegate ? flowDelegate->collectionView_layout_insetForSectionAtIndex(*cv, *this, s)
                                 : sectionInset_;
    double lineSpacing = flowDelegate
                             ? flowDelegate->collectionView_layout_minimumLineSpacingForSectionAtIndex(*cv, *this, s)
                             : minimumLineSpacing_;
    double itemSpacing = flowDelegate
                             ? flowDelegate->collectionView_layout_minimumInteritemSpacingForSectionAtIndex(*cv, *this, s)
                             : minimumInteritemSpacing_;
    double crossStart = vertical ? in.left : in.top;
    // Room left for items in a line once the section's cross insets are taken off. It can be
    // smaller than one item; the line loop copes with that.
    double avail = crossExtent - crossStart - (vertical ? in.right : in.bottom);
    main += vertical ? in.top : in.left;
    std::int64_t n = cv->numberOfItemsInSection(s);
    std::vector<Size> sizes;
    for (std::int64_t i = 0; i < n; ++i)
      sizes.push_back(flowDelegate ? flowDelegate->collectionView_layout_sizeForItemAtIndexPath(*cv, *this, {s, i})
                                   : itemSize_);
    sec.items.resize(sizes.size());
    std::size_t i = 0;
    bool firstLine = true;
    while (i < sizes.size()) {
      // Items i up to but not including j form one line. The loop first finds j, then places the
      // line, then continues from j.
      std::size_t j = i;
      double used = 0;
      while (j < sizes.size()) {
        double add = crossLen(sizes[j]) + (j > i ? itemSpacing : 0);
        // The test on j > i lets the first item in whatever its size, so an item wider than the
        // line gets a line to itself and the outer loop still advances. The small tolerance keeps
        // rounding from pushing out an item that fits exactly. With 300 available, items of 90 and
        // spacing 10, the used length runs 90, 190, 290, and a fourth item would reach 390 and so
        // starts a new line.
        if (j > i && used + add > avail + 1e-9) break;
        used += add;
        ++j;
      }
      // Line spacing goes between lines, not before the first one: three lines get two gaps.
      if (!firstLine) main += lineSpacing;
      firstLine = false;
      double lineMain = 0, sum = 0;
      // The line is as long in the main direction as its longest item. The sum leaves out the
      // minimum spacing, because the real gap is worked out from what remains.
      for (std::size_t k = i; k < j; ++k) lineMain = std::max(lineMain, mainLen(sizes[k])), sum += crossLen(sizes[k]);
      std::size_t count = j - i;
      // One item is centred; more are spread from edge to edge.
      double gap = count > 1 ? (avail - sum) / static_cast<double>(count - 1) : 0;
      // Three items of 90 in 300 leave 30, so the gap is 15 and they start at 0, 105 and 210 from
      // the section's inset. A single item of 90 starts at 105. A single item of 320 starts at -10
      // and overhangs equally on both sides.
      double cross = count == 1 ? crossStart + (avail - sum) / 2 : crossStart;
      for (std::size_t k = i; k < j; ++k) {
        sec.items[k] = rect(main + (lineMain - mainLen(sizes[k])) / 2, cross, sizes[k]);
        cross += crossLen(sizes[k]) + gap;
      }
      main += lineMain;
      i = j;
    }
    main += vertical ? in.bottom : in.right;
    Size fs = flowDelegate ? flowDelegate->collectionView_layout_referenceSizeForFooterInSection(*cv, *this, s)
                           : footerReferenceSize_;
    if (mainLen(fs) > 0) {
      sec.footer = band(main, mainLen(fs));
      main += mainLen(fs);
    }
    // Covers header, insets, lines and footer. pinned uses it as the limit within which a header
    // or footer may travel, and the rectangle query uses it to skip whole sections.
    sec.extent = band(start, main - start);
    sections_.push_back(std::move(sec));
  }
  contentSize_ = vertical ? Size{crossExtent, main} : Size{main, crossExtent};
}

// Moves a header or footer to the edge of the visible area while its section is on screen. It
// reads the bounds at the time of the call, so the frames stored by prepareLayout remain the
// unpinned ones and scrolling needs no new preparation.
Rect CollectionViewFlowLayout::pinned(const Section& s, Rect r, bool header) const {
  auto cv = collectionView();
  bool pin = header ? pinHeaders_ : pinFooters_;
  if (!cv || !pin) return r;
  bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
  Rect b = cv->bounds();
  EdgeInsets ci = cv->contentInset();
  if (vertical) {
    if (header) {
      double y = std::max(r.minY(), b.minY() + ci.top);
      // The end of the section pushes the header away. For a section from 0 to 500 with a header
      // 40 high and a visible top at 480, the header would sit at 480 but is held at 460, so 20 of
      // it has scrolled off. The inner max stops it from going above its natural place.
      r.origin.y = std::min(y, std::max(r.minY(), s.extent.maxY() - r.height()));
    } else {
      double y = std::min(r.minY(), b.maxY() - ci.bottom - r.height());
      // The mirror case. For a section from 100 to 900 the footer, 40 high, rests at 860; with the
      // visible bottom at 600 it is shown at 560. It never rises above the section's start.
      r.origin.y = std::max(y, std::min(r.minY(), s.extent.minY()));
    }
  } else if (header) {
    double x = std::max(r.minX(), b.minX() + ci.left);
    r.origin.x = std::min(x, std::max(r.minX(), s.extent.maxX() - r.width()));
  }
  return r;
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(Rect rect) const {
  std::vector<CollectionViewLayoutAttributes> out;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const auto& sec = sections_[i];
    auto s = static_cast<std::int64_t>(i);
    bool pins = pinHeaders_ || pinFooters_;
    // Sections outside the rectangle are skipped whole when nothing is pinned. An empty extent is
    // tested by its origin instead of by intersection. With pinning on, each section is examined,
    // since its header and footer are judged by their pinned frames.
    if (!pins && !sec.extent.intersects(rect) && !(sec.extent.isEmpty() && rect.contains(sec.extent.origin))) continue;
    for (std::size_t k = 0; k < sec.items.size(); ++k)
      if (sec.items[k].intersects(rect))
        out.emplace_back(IndexPath(s, static_cast<std::int64_t>(k)), sec.items[k], CollectionElementCategory::Cell);
    if (sec.header) {
      Rect r = pinned(sec, *sec.header, true);
      if (r.intersects(rect)) {
        out.emplace_back(IndexPath(s, 0), r, CollectionElementCategory::SupplementaryView,
                         UICollectionElementKindSectionHeader);
        out.back().zIndex = 10;
      }
    }
    if (sec.footer) {
      Rect r = pinned(sec, *sec.footer, false);
      if (r.intersects(rect)) {
        out.emplace_back(IndexPath(s, 0), r, CollectionElementCategory::SupplementaryView,
                         UICollectionElementKindSectionFooter);
        out.back().zIndex = 10;
      }
    }
  }
  return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const {
  // A path outside the prepared sections gives nullopt, not an exception, so callers must be ready
  // for no answer.
  if (p.section() < 0 || p.section() >= static_cast<std::int64_t>(sections_.size())) return std::nullopt;
  const auto& items = sections_[static_cast<std::size_t>(p.section())].items;
  if (p.item() < 0 || p.item() >= static_cast<std::int64_t>(items.size())) return std::nullopt;
  return CollectionViewLayoutAttributes(p, items[static_cast<std::size_t>(p.item())], CollectionElementCategory::Cell);
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind_atIndexPath(
    const std::string& kind, const IndexPath& p) const {
  if (p.section() < 0 || p.section() >= static_cast<std::int64_t>(sections_.size())) return std::nullopt;
  const auto& sec = sections_[static_cast<std::size_t>(p.section())];
  bool header = kind == UICollectionElementKindSectionHeader;
  const auto& r = header ? sec.header : sec.footer;
  // Any kind other than header selects the footer above, so unknown kinds have to be turned away
  // here.
  if (!r || (!header && kind != UICollectionElementKindSectionFooter)) return std::nullopt;
  return CollectionViewLayoutAttributes(p, pinned(sec, *r, header), CollectionElementCategory::SupplementaryView, kind);
}

// Compares sizes alone. A change of origin is scrolling, which does not alter the prepared frames;
// a change of size alters how many items fit in a line. The collection view must ask before it
// applies the new bounds, or both sizes would be the same.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds) const {
  auto cv = collectionView();
  return cv && !(cv->bounds().size == newBounds.size);
}

// ---- collection view

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  setBackgroundColor(Color::blackColor());
  // layout_ is used without null checks elsewhere, so it must be set from here on.
  // setCollectionViewLayout ignores null for the same reason.
  if (!layout_) layout_ = std::make_shared<CollectionViewFlowLayout>();
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
  if (!layout) return;
  layout_ = std::move(layout);
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
  dataSource_ = std::move(d);
  setNeedsReload();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
  delegate_ = d;
  auto strong = d.lock();
  // The base class keeps its own weak reference to the same object as a scroll delegate. The
  // layout becomes invalid too, because the flow layout asks the delegate for sizes and spacing.
  ScrollView::setDelegate(strong ? std::weak_ptr<ScrollViewDelegate>(std::shared_ptr<ScrollViewDelegate>(strong))
                                 : std::weak_ptr<ScrollViewDelegate>());
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  setNeedsLayout();
}

void CollectionView::registerFactory_forCellWithReuseIdentifier(CellFactory factory, const std::string& identifier) {
  factories_[reuseKey("", identifier)] = std::move(factory);
}

void CollectionView::registerFactory_forSupplementaryViewOfKind_withReuseIdentifier(CellFactory factory,
                                                                                    const std::string& kind,
                                                                                    const std::string& identifier) {
  factories_[reuseKey(kind, identifier)] = std::move(factory);
}

// Takes the view queued last, or makes one with the registered factory. A new view is stamped with
// its identifier here, and enqueue later uses that stamp to find the queue. The view leaves the
// queue before prepareForReuse runs, so it cannot be handed out twice.
std::shared_ptr<CollectionReusableView> CollectionView::dequeue(const std::string& kind, const std::string& identifier) {
  std::string key = reuseKey(kind, identifier);
  auto& queue = reuse_[key];
  if (!queue.empty()) {
    auto v = queue.back();
    queue.pop_back();
    v->prepareForReuse();
    return v;
  }
  auto it = factories_.find(key);
  if (it == factories_.end())
    throw InternalInconsistencyException("could not dequeue a view of kind: " +
                                         (kind.empty() ? std::string("UICollectionElementKindCell") : kind) +
                                         " with identifier " + identifier +
                                         " - must register a nib or a class for the identifier");
  auto v = it->second();
  if (!v) throw InternalInconsistencyException("the class registered for " + identifier + " made no view");
  v->reuseIdentifier_ = identifier;
  return v;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier_forIndexPath(
    const std::string& identifier, const IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CollectionViewCell>(dequeue("", identifier));
  if (!cell) throw InternalInconsistencyException("the class registered for " + identifier + " is not a cell");
  // The cell comes with its place: the data source may lay it out by its
  // bounds.
  if (layoutValid_)
    if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath)) cell->setFrame(attributes->frame);
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
    const std::string& kind, const std::string& identifier, const IndexPath& indexPath) {
  (void)indexPath;
  return dequeue(kind, identifier);
}

// Detaches the view and files it for reuse. A cell loses its link to the collection view, so a
// touch or state query on it no longer reaches this object. Views without an identifier did not
// come through dequeue and are not stored.
void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind) {
  if (view->superview().get() == this) view->removeFromSuperview();
  if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view)) cell->collection_.reset();
  if (view->reuseIdentifier().empty()) return;
  auto& queue = reuse_[reuseKey(kind, view->reuseIdentifier())];
  if (queue.size() < kReuseQueueLimit) queue.push_back(view);
}

// ---- data

void CollectionView::setNeedsReload() {
  needsReload_ = true;
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::reloadIfNeeded() {
  if (!needsReload_) return;
  // The flag is cleared before any callback, since the data source or delegate may ask for counts,
  // which leads back here.
  needsReload_ = false;
  loaded_ = true;
  auto dl = delegate_.lock();
  // Walks a copy, so a delegate callback that changes shown_ does not disturb the loop. Each view
  // is already back in its queue when the delegate hears of it.
  for (auto& [key, v] : std::map(shown_)) {
    enqueue(v, key.kind);
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v); cell && dl)
      dl->collectionView_didEndDisplayingCell_forItemAtIndexPath(*this, *cell, key.path);
  }
  shown_.clear();
  // A full reload drops the selection, because the old index paths may now mean other items. Batch
  // updates carry it over instead.
  selected_.clear();
  counts_ = askItemCounts();
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::reloadData() {
  needsReload_ = true;
  reloadIfNeeded();
}

// Takes a snapshot of the counts, with negative answers treated as zero and no data source as no
// sections. Later range checks use the stored snapshot and not the live data source, whose data
// may already have changed ahead of an update.
std::vector<std::int64_t> CollectionView::askItemCounts() {
  std::vector<std::int64_t> counts;
  auto ds = dataSource_.lock();
  if (!ds) return counts;
  std::int64_t n = std::max<std::int64_t>(0, ds->numberOfSectionsInCollectionView(*this));
  for (std::int64_t s = 0; s < n; ++s)
    counts.push_back(std::max<std::int64_t>(0, ds->collectionView_numberOfItemsInSection(*this, s)));
  return counts;
}

std::int64_t CollectionView::numberOfSections() {
  reloadIfNeeded();
  return static_cast<std::int64_t>(counts_.size());
}

std::int64_t CollectionView::numberOfItemsInSection(std::int64_t section) {
  reloadIfNeeded();
  if (section < 0 || section >= static_cast<std::int64_t>(counts_.size()))
    throw InternalInconsistencyException("request for number of items in section " + str(section) +
                                         " when there are only " + str(static_cast<std::int64_t>(counts_.size())) +
                                         " sections in the collection view");
  return counts_[static_cast<std::size_t>(section)];
}

// The section is checked before it is used as an index. With counts of 3 and 0, the path 0.2 is
// valid, while 0.3 and 1.0 are not.
bool CollectionView::isValid(const IndexPath& p) const {
  return p.section() >= 0 && p.section() < static_cast<std::int64_t>(counts_.size()) && p.item() >= 0 &&
         p.item() < counts_[static_cast<std::size_t>(p.section())];
}

// Reloads first, so the path is judged against current counts. The text in what completes the
// message, as in "attempt to tap an item of the collection view".
void CollectionView::checkItem(const IndexPath& p, const char* what) {
  reloadIfNeeded();
  if (!isValid(p))
    throw InternalInconsistencyException(std::string("attempt to ") + what + " the collection view at an invalid index path " +
                                         p.description());
}

void CollectionView::performBatchUpdates_completion(const std::function<void()>& updates,
                                                    std::function<void(bool)> completion) {
  batch_.begin();
  try {
    if (updates) updates();
  } catch (...) {
    // An exception from the block closes the batch without applying it and is passed on. The
    // completion is not run in that case.
    batch_.abandon();
    throw;
  }
  batch_.end([this](ListUpdate& u) { applyUpdate(u); });
  if (completion) View::afterAnimation(0, [completion] { completion(true); });
}

// The single way in for inserts, deletes and reloads. batch_ receives both the edit and the
// function that applies it, so the edit methods need not know whether a batch is open.
void CollectionView::updateOrRun(const std::function<void(ListUpdate&)>& change) {
  batch_.change(change, [this](ListUpdate& u) { applyUpdate(u); });
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  updateOrRun([&](ListUpdate& u) { u.insertedRows.insert(paths.begin(), paths.end()); });
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  updateOrRun([&](ListUpdate& u) { u.deletedRows.insert(paths.begin(), paths.end()); });
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  updateOrRun([&](ListUpdate& u) { u.reloadedRows.insert(paths.begin(), paths.end()); });
}

void CollectionView::insertSections(const IndexSet& sections) {
  updateOrRun([&](ListUpdate& u) { u.insertedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::deleteSections(const IndexSet& sections) {
  updateOrRun([&](ListUpdate& u) { u.deletedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::reloadSections(const IndexSet& sections) {
  updateOrRun([&](ListUpdate& u) { u.reloadedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::applyUpdate(ListUpdate& update) {
  // With nothing loaded yet, or a reload already due, the individual edits do not matter: the
  // reload will read the final counts anyway.
  if (!loaded_ || needsReload_) return setNeedsReload();
  auto oldCounts = counts_;
  auto newCounts = askItemCounts();
  // Validation precedes every change to shown_, selected_ and counts_, so a mismatch that throws
  // leaves them as they were.
  update.validate(oldCounts, newCounts, {"collection view", "item"});
  auto map = update.map(oldCounts, newCounts);
  auto dl = delegate_.lock();
  std::map<Key, std::shared_ptr<CollectionReusableView>> moved;
  for (auto& [key, v] : shown_) {
    IndexPath q;
    // A cell whose item survives keeps its view under the new path and the data source is not
    // asked again: if the map sends 0.2 to 0.3, the same cell is filed under 0.3. Supplementary
    // views and cells without a new path go back to their queues.
    if (key.kind.empty() && map.find(key.path, q)) {
      moved[{key.kind, q}] = v;
      continue;
    }
    enqueue(v, key.kind);
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v); cell && dl)
      dl->collectionView_didEndDisplayingCell_forItemAtIndexPath(*this, *cell, key.path);
  }
  shown_ = std::move(moved);
  // Selection follows the items through the same map, and items without a new path drop out. No
  // delegate call is made for them.
  std::set<IndexPath> selected;
  for (const auto& p : selected_) {
    IndexPath q;
    if (map.find(p, q)) selected.insert(q);
  }
  selected_ = std::move(selected);
  counts_ = std::move(newCounts);
  layoutValid_ = false;
  setNeedsLayout();
}

// ---- on screen

void CollectionView::prepare() {
  if (layoutValid_) return;
  // Set before the work, so a nested call returns at once, and an invalidation raised during
  // preparation is kept for the next pass instead of being overwritten. Callers run reloadIfNeeded
  // first, because a reload started from within prepareLayout would clear the flag again.
  layoutValid_ = true;
  // The layout reads bounds, insets and counts through this link, so it has to be in place before
  // prepareLayout.
  layout_->collectionView_ = sharedAs<CollectionView>();
  layout_->prepareLayout();
  Size s = layout_->collectionViewContentSize();
  if (!(contentSize() == s)) setContentSize(s);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [key, v] : shown_)
    if (key.kind.empty()) out.push_back(std::static_pointer_cast<CollectionViewCell>(v));
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [key, v] : shown_)
    if (key.kind.empty()) out.push_back(key.path);
  return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
  layoutIfNeeded();
  auto it = shown_.find({"", indexPath});
  return it == shown_.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(it->second);
}

// Compares object identity and forces no layout. A cell that has gone back to a reuse queue has no
// path.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
  for (auto& [key, v] : shown_)
    if (key.kind.empty() && v.get() == &cell) return key.path;
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
  reloadIfNeeded();
  prepare();
  // The layout answers for rectangles, so a 1 by 1 probe narrows the candidates and contains then
  // decides for the exact point.
  for (const auto& a : layout_->layoutAttributesForElementsInRect({point, {1, 1}}))
    if (a.representedElementCategory == CollectionElementCategory::Cell && a.frame.contains(point)) return a.indexPath;
  return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind_atIndexPath(
    const std::string& kind, const IndexPath& indexPath) {
  layoutIfNeeded();
  auto it = shown_.find({kind, indexPath});
  return it == shown_.end() ? nullptr : it->second;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& p) {
  reloadIfNeeded();
  prepare();
  return layout_->layoutAttributesForItemAtIndexPath(p);
}

void CollectionView::scrollToItemAtIndexPath_atScrollPosition_animated(const IndexPath& p,
                                                                      CollectionViewScrollPosition position,
                                                                      bool animated) {
  checkItem(p, "scroll to an item of");
  prepare();
  auto a = layout_->layoutAttributesForItemAtIndexPath(p);
  if (!a) return;
  Rect r = a->frame;
  Rect b = bounds();
  EdgeInsets in = contentInset();
  Point o = contentOffset();
  // The visible window between the insets starts at offset plus top inset and is vh high. Take an
  // item from 1000 to 1100, bounds 600 high and insets of 64 above and 36 below, so vh is 500: Top
  // gives 936, centred gives 736 and Bottom gives 536. If several flags for one axis are set, the
  // last one tested wins.
  double vh = b.height() - in.top - in.bottom, vw = b.width() - in.left - in.right;
  if (any(position & CollectionViewScrollPosition::Top)) o.y = r.minY() - in.top;
  if (any(position & CollectionViewScrollPosition::CenteredVertically)) o.y = r.midY() - in.top - vh / 2;
  if (any(position & CollectionViewScrollPosition::Bottom)) o.y = r.maxY() - in.top - vh;
  if (any(position & CollectionViewScrollPosition::Left)) o.x = r.minX() - in.left;
  if (any(position & CollectionViewScrollPosition::CenteredHorizontally)) o.x = r.midX() - in.left - vw / 2;
  if (any(position & CollectionViewScrollPosition::Right)) o.x = r.maxX() - in.left - vw;
  // Without a position the view scrolls as little as it can, and not at all if the item is already
  // fully visible. The leading edge is tested first.
  if (position == CollectionViewScrollPosition::None) {
    if (r.minY() < o.y + in.top) o.y = r.minY() - in.top;
    else if (r.maxY() > o.y + in.top + vh) o.y = r.maxY() - in.top - vh;
    if (r.minX() < o.x + in.left) o.x = r.minX() - in.left;
    else if (r.maxX() > o.x + in.left + vw) o.x = r.maxX() - in.left - vw;
  }
  // Near the ends of the content the requested position may be out of reach, so the item then
  // comes to rest as close to it as scrolling allows.
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
  setContentOffset_animated(o, animated);
}

// ---- selection

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() {
  reloadIfNeeded();
  return {selected_.begin(), selected_.end()};
}

// selected_ holds the truth and the cell merely mirrors it. An item off screen has no cell to
// update; it gets its state when the layout pass brings it in.
void CollectionView::setItemSelected(const IndexPath& p, bool selected) {
  if (selected)
    selected_.insert(p);
  else
    selected_.erase(p);
  auto it = shown_.find({"", p});
  if (it == shown_.end()) return;
  auto cell = std::static_pointer_cast<CollectionViewCell>(it->second);
  if (cell->isSelected() != selected) cell->setSelected(selected);
}

// Selection from code: no delegate method about selection is called here, unlike in
// tapItemAtIndexPath. No path means clear everything. The loops run over a copy because
// setItemSelected erases from selected_.
void CollectionView::selectItemAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& indexPath,
                                                                   bool animated,
                                                                   CollectionViewScrollPosition position) {
  reloadIfNeeded();
  if (!indexPath) {
    for (auto p : std::set(selected_)) setItemSelected(p, false);
    return;
  }
  checkItem(*indexPath, "select an item of");
  if (!allowsMultipleSelection_)
    for (auto p : std::set(selected_))
      if (p != *indexPath) setItemSelected(p, false);
  setItemSelected(*indexPath, true);
  // None means no scrolling here, although the scroll method itself would take it as a request for
  // the smallest movement.
  if (position != CollectionViewScrollPosition::None)
    scrollToItemAtIndexPath_atScrollPosition_animated(*indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath_animated(const IndexPath& indexPath, bool animated) {
  (void)animated;
  setItemSelected(indexPath, false);
}

// Handles a user's tap and returns true if it was accepted. The delegate can refuse at the
// highlight, select or deselect question, and nothing has changed at that point. The did callbacks
// come after the state is updated, so the delegate sees the new selection.
bool CollectionView::tapItemAtIndexPath(const IndexPath& p) {
  checkItem(p, "tap an item of");
  if (!allowsSelection_) return false;
  // Holds a reference for the whole tap, as a delegate callback may release the last other one.
  auto keep = sharedAs<CollectionView>();
  auto dl = delegate_.lock();
  if (dl && !dl->collectionView_shouldHighlightItemAtIndexPath(*this, p)) return false;
  if (allowsMultipleSelection_ && selected_.count(p)) {
    if (dl && !dl->collectionView_shouldDeselectItemAtIndexPath(*this, p)) return false;
    setItemSelected(p, false);
    if (dl) dl->collectionView_didDeselectItemAtIndexPath(*this, p);
    return true;
  }
  if (dl && !dl->collectionView_shouldSelectItemAtIndexPath(*this, p)) return false;
  // In single selection the other items are deselected and reported before the new one is
  // selected. Tapping the item that is already selected leaves it selected and reports didSelect
  // again.
  if (!allowsMultipleSelection_)
    for (auto old : std::set(selected_)) {
      if (old == p) continue;
      setItemSelected(old, false);
      if (dl) dl->collectionView_didDeselectItemAtIndexPath(*this, old);
    }
  setItemSelected(p, true);
  if (dl) dl->collectionView_didSelectItemAtIndexPath(*this, p);
  return true;
}

// ---- layout

void CollectionView::setBounds(Rect b) {
  Rect old = bounds();
  // Asked before the base class stores the new bounds, because the layout compares them with the
  // current ones.
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(b)) layoutValid_ = false;
  ScrollView::setBounds(b);
  // Scrolling moves the origin, which can bring in other elements and shift pinned headers, so it
  // needs a pass even when the prepared layout stays valid.
  if (!(old.origin == b.origin)) setNeedsLayout();
}

// Back to front: background view, cells, then supplementary views, so that a pinned header covers
// the cells scrolling under it.
void CollectionView::orderSubviews() {
  std::vector<std::shared_ptr<View>> order;
  if (backgroundView_) order.push_back(backgroundView_);
  for (auto& [key, v] : shown_)
    if (key.kind.empty()) order.push_back(v);
  for (auto& [key, v] : shown_)
    if (!key.kind.empty()) order.push_back(v);
  placeSubviewsFirst(*this, order);
}

void CollectionView::layoutSubviews() {
  // Callbacks below may call visibleCells or cellForItemAtIndexPath, which lay out first. The
  // guard makes such a nested pass return at once. It is released on exceptions too, or no later
  // pass would run.
  if (layingOut_) return;
  layingOut_ = true;
  auto keep = sharedAs<CollectionView>();
  try {
    reloadIfNeeded();
    prepare();
    Rect b = bounds();
    if (backgroundView_) {
      backgroundView_->setFrame(b);
      if (backgroundView_->superview().get() != this) addSubview(backgroundView_);
    }
    auto ds = dataSource_.lock();
    auto dl = delegate_.lock();
    auto attributes = layout_->layoutAttributesForElementsInRect(b);
    // Holds pointers into attributes, which therefore must not change or go away until the loops
    // are done.
    std::map<Key, const CollectionViewLayoutAttributes*> wanted;
    for (const auto& a : attributes) wanted[{a.representedElementKind, a.indexPath}] = &a;
    // Views no longer wanted are returned before new ones are requested, so a cell that scrolls
    // off one edge can serve the item appearing at the other. The loop walks a copy because it
    // erases from shown_.
    for (auto& [key, v] : std::map(shown_)) {
      if (wanted.count(key)) continue;
      shown_.erase(key);
      enqueue(v, key.kind);
      if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v); cell && dl)
        dl->collectionView_didEndDisplayingCell_forItemAtIndexPath(*this, *cell, key.path);
    }
    for (auto& [key, a] : wanted) {
      auto it = shown_.find(key);
      std::shared_ptr<CollectionReusableView> v = it == shown_.end() ? nullptr : it->second;
      bool fresh = !v;
      if (fresh) {
        if (!ds) break;
        if (key.kind.empty()) {
          v = ds->collectionView_cellForItemAtIndexPath(*this, key.path);
          if (!v)
            throw InternalInconsistencyException("the collection view's data source did not return a valid cell from "
                                                 "collectionView:cellForItemAtIndexPath: for index path " +
                                                 key.path.description());
        } else {
          v = ds->collectionView_viewForSupplementaryElementOfKind_atIndexPath(*this, key.kind, key.path);
          if (!v)
            throw InternalInconsistencyException("the view returned from collectionView:viewForSupplementaryElementOfKind:"
                                                 "atIndexPath: (" + key.kind + ", " + key.path.description() +
                                                 ") was not retrieved by calling dequeueReusableSupplementaryView");
        }
        if (v->superview() && v->superview().get() != this) v->removeFromSuperview();
        // Filed before the delegate is told, so a lookup by index path from willDisplayCell
        // already finds the view.
        shown_[key] = v;
      }
      v->setFrame(a->frame);
      v->setAlpha(a->alpha);
      if (v->isHidden() != a->hidden) v->setHidden(a->hidden);
      if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v)) {
        cell->collection_ = keep;
        cell->attachParts();
        // A reused cell may still carry the selection of its former item, so the state is set from
        // selected_ before the cell is added and announced.
        bool selected = selected_.count(key.path) != 0;
        if (cell->isSelected() != selected) cell->setSelected(selected);
      }
      if (v->superview().get() != this) addSubview(v);
      // Only views new to this pass are announced. Those that stayed on screen just had their
      // frame and appearance refreshed.
      if (fresh && dl) {
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v))
          dl->collectionView_willDisplayCell_forItemAtIndexPath(*this, *cell, key.path);
        else
          dl->collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(*this, *v, key.kind, key.path);
      }
    }
    orderSubviews();
  } catch (...) {
    layingOut_ = false;
    throw;
  }
  layingOut_ = false;
}

}  // namespace ui
