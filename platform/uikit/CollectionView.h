// Collection views: sections of items from a data source, placed by a
// layout (the flow layout: items in lines, wrapped at the edge, with
// section insets, spacing and header and footer views), cells and
// supplementary views made or reused by identifier for what is on screen
// only, selection, checked batch updates and scrolling to an item.
//
// A count from the data source that does not follow from an update, a
// missing cell or an identifier nobody registered raises
// InternalInconsistencyException, as on the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/IndexPath.h"
#include "platform/uikit/ListUpdate.h"
#include "platform/uikit/ScrollView.h"

namespace ui {

class CollectionView;

// The kind is compared as text, not by pointer: it is part of the key of each shown view and, with
// the identifier, of the key of each factory. Registration, the layout's attributes and dequeuing
// must therefore use the same string.
inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// A header, footer or cell: what a collection view reuses.
class CollectionReusableView : public View {
 public:
  CollectionReusableView() = default;
  explicit CollectionReusableView(Rect frame) : View(frame) {}
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Hook for clearing what the last use left behind; the base has nothing to clear. A subclass of
  // the cell that overrides it should call the cell's version too, since the cell has one of its
  // own.
  virtual void prepareForReuse() {}

 private:
  friend class CollectionView;
  // Has no setter, so only the collection view, as a friend, can write it. A view built by hand
  // reports an empty identifier.
  std::string reuseIdentifier_;
};

// The selected and highlighted flags describe the item the cell shows now. The collection view
// keeps the selection by path as well, because one cell serves different items over time.
class CollectionViewCell : public CollectionReusableView {
 public:
  CollectionViewCell();
  explicit CollectionViewCell(Rect frame);
  // Joins the cell at its first use after construction.
  std::shared_ptr<View> contentView();
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> v);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  void prepareForReuse() override;

  void layoutSubviews() override;
  std::vector<std::string> automationState() const override;
  // A tap on the item.
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;

 private:
  friend class CollectionView;
  void attachParts();
  std::shared_ptr<View> contentView_, backgroundView_, selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
  // Weak because the collection view holds its cells strongly, both on screen and waiting for
  // reuse. A strong pointer back would close a cycle and neither side would be freed.
  std::weak_ptr<CollectionView> collection_;
};

enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1 };

// A plain value that the layout hands out by copy. Changing a returned one, say its alpha, alters
// nothing the layout has stored.
class CollectionViewLayoutAttributes {
 public:
  CollectionViewLayoutAttributes() = default;
  CollectionViewLayoutAttributes(IndexPath p, Rect f, CollectionElementCategory c, std::string kind = {})
      : indexPath(p), frame(f), representedElementCategory(c), representedElementKind(std::move(kind)) {}
  IndexPath indexPath;
  Rect frame;
  CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
  std::string representedElementKind;  // empty for cells
  std::int64_t zIndex = 0;
  double alpha = 1;
  bool hidden = false;
};

// The base layout places nothing: empty content size, no elements in any rectangle, no attributes
// for any path. A subclass that overrides the queries should have them describe the same
// positions, since an item can be reached by rectangle or by path.
class CollectionViewLayout {
 public:
  virtual ~CollectionViewLayout() = default;
  // Null while the layout is unattached or after its collection view is gone, so check the result
  // before use.
  std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
  virtual void prepareLayout() {}
  virtual Size collectionViewContentSize() const { return {}; }
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const {
    (void)rect;
    return {};
  }
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const {
    (void)p;
    return std::nullopt;
  }
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind_atIndexPath(
      const std::string& kind, const IndexPath& p) const {
    (void)kind, (void)p;
    return std::nullopt;
  }
  // Whether scrolling to `newBounds` asks for a new layout (pinned headers).
  virtual bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) const {
    (void)newBounds;
    return false;
  }
  void invalidateLayout();

 private:
  friend class CollectionView;
  // Weak because the collection view owns the layout through a shared pointer; a strong one here
  // would keep both alive for good.
  std::weak_ptr<CollectionView> collectionView_;
};

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// Items in lines along the scroll direction's cross axis, wrapped at the
// edge: a line's items are spread to both edges (a line of one item is
// centred) and centred across the line; the header before the section's
// inset, the footer after it.
class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  Size itemSize() const { return itemSize_; }
  // The value is stored before the layout is invalidated, so whatever the invalidation sets off
  // already reads the new size. The other invalidating setters keep this order, and none of them
  // recomputes rectangles itself.
  void setItemSize(Size s) { itemSize_ = s; invalidateLayout(); }
  Size estimatedItemSize() const { return estimatedItemSize_; }
  void setEstimatedItemSize(Size s) { estimatedItemSize_ = s; }
  double minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(double v) { minimumLineSpacing_ = v; invalidateLayout(); }
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double v) { minimumInteritemSpacing_ = v; invalidateLayout(); }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets i) { sectionInset_ = i; invalidateLayout(); }
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size s) { headerReferenceSize_ = s; invalidateLayout(); }
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size s) { footerReferenceSize_ = s; invalidateLayout(); }
  CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(CollectionViewScrollDirection d) { scrollDirection_ = d; invalidateLayout(); }
  bool sectionHeadersPinToVisibleBounds() const { return pinHeaders_; }
  void setSectionHeadersPinToVisibleBounds(bool v) { pinHeaders_ = v; invalidateLayout(); }
  bool sectionFootersPinToVisibleBounds() const { return pinFooters_; }
  void setSectionFootersPinToVisibleBounds(bool v) { pinFooters_ = v; invalidateLayout(); }

  // The only method that can fill the stored sections and content size: the setters leave them
  // alone and the queries are const. The queries therefore answer from the last preparation, and
  // from empty storage before the first.
  void prepareLayout() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind_atIndexPath(
      const std::string& kind, const IndexPath& p) const override;
  bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) const override;

 private:
  // Header and footer are optional, so a section without one can be told apart from one whose
  // rectangle merely has no size.
  struct Section {
    std::optional<Rect> header, footer;
    std::vector<Rect> items;
    Rect extent;  // from the header's start to the footer's end
  };
  // Takes a laid-out rectangle and returns the one to show, changing neither the section nor the
  // layout. The stored rectangle thus stays the starting point for the next scroll position.
  Rect pinned(const Section& s, Rect r, bool header) const;

  // With the default size and spacing and no insets, a vertical layout 320 wide fits five items in
  // a line: five times 50 plus four gaps of 10 is 290, while six would need 350. Spreading the
  // line to both edges shares the 30 left over among the four gaps, so each becomes 17.5.
  Size itemSize_{50, 50};
  Size estimatedItemSize_{};
  double minimumLineSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_{};
  Size headerReferenceSize_{};
  Size footerReferenceSize_{};
  CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
  bool pinHeaders_ = false;
  bool pinFooters_ = false;
  std::vector<Section> sections_;
  Size contentSize_{};
};

// A source has to supply just the item counts and the cells; the section count and supplementary
// views have defaults. The collection view comes as a non-const reference, so an implementation
// can dequeue from it.
class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual std::int64_t collectionView_numberOfItemsInSection(CollectionView& collectionView, std::int64_t section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                   const IndexPath& indexPath) = 0;
  virtual std::int64_t numberOfSectionsInCollectionView(CollectionView& collectionView) {
    (void)collectionView;
    return 1;
  }
  // The default supplies no view. One method serves headers and footers alike, so an override has
  // to look at the kind to tell which is wanted.
  virtual std::shared_ptr<CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      CollectionView& collectionView, const std::string& kind, const IndexPath& indexPath) {
    (void)collectionView, (void)kind, (void)indexPath;
    return nullptr;
  }
};

// Inherited virtually so that an object which is also another scroll view delegate holds a single
// ScrollViewDelegate base, provided the other inherits virtually too. With two such bases,
// converting to the scroll view's delegate type would be ambiguous.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
 public:
  virtual bool collectionView_shouldHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& p) {
    (void)collectionView, (void)p;
    return true;
  }
  virtual bool collectionView_shouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& p) {
    (void)collectionView, (void)p;
    return true;
  }
  virtual bool collectionView_shouldDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& p) {
    (void)collectionView, (void)p;
    return true;
  }
  virtual void collectionView_didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& p) {
    (void)collectionView, (void)p;
  }
  virtual void collectionView_didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& p) {
    (void)collectionView, (void)p;
  }
  virtual void collectionView_willDisplayCell_forItemAtIndexPath(CollectionView& collectionView,
                                                                 CollectionViewCell& cell, const IndexPath& p) {
    (void)collectionView, (void)cell, (void)p;
  }
  virtual void collectionView_didEndDisplayingCell_forItemAtIndexPath(CollectionView& collectionView,
                                                                      CollectionViewCell& cell, const IndexPath& p) {
    (void)collectionView, (void)cell, (void)p;
  }
  virtual void collectionView_willDisplaySupplementaryView_forElementKind_atIndexPath(CollectionView& collectionView,
                                                                                     CollectionReusableView& view,
                                                                                     const std::string& kind,
                                                                                     const IndexPath& p) {
    (void)collectionView, (void)view, (void)kind, (void)p;
  }
};

// What the flow layout asks its collection view's delegate, when the
// delegate is one of these; each default is the layout's own setting.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  // The one question asked per item, so sizes may vary inside a section; the other five take a
  // section number and cover the whole section.
  virtual Size collectionView_layout_sizeForItemAtIndexPath(CollectionView& collectionView,
                                                            CollectionViewLayout& layout, const IndexPath& p);
  virtual EdgeInsets collectionView_layout_insetForSectionAtIndex(CollectionView& collectionView,
                                                                  CollectionViewLayout& layout, std::int64_t section);
  virtual double collectionView_layout_minimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                          CollectionViewLayout& layout,
                                                                          std::int64_t section);
  virtual double collectionView_layout_minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                               CollectionViewLayout& layout,
                                                                               std::int64_t section);
  virtual Size collectionView_layout_referenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout,
                                                                     std::int64_t section);
  virtual Size collectionView_layout_referenceSizeForFooterInSection(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout,
                                                                     std::int64_t section);
};

// Bits, so that a vertical and a horizontal wish can be joined: Top with Left is 1 | 8, which is
// 9. Top, CenteredVertically and Bottom concern the vertical direction, the last three the
// horizontal one.
enum class CollectionViewScrollPosition : unsigned {
  None = 0,
  Top = 1 << 0,
  CenteredVertically = 1 << 1,
  Bottom = 1 << 2,
  Left = 1 << 3,
  CenteredHorizontally = 1 << 4,
  Right = 1 << 5,
};
UI_BITMASK_OPERATORS(CollectionViewScrollPosition)

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;
  static std::shared_ptr<CollectionView> initWithFrame_collectionViewLayout(
      Rect frame, std::shared_ptr<CollectionViewLayout> layout) {
    return std::make_shared<CollectionView>(frame, std::move(layout));
  }
  // Hides the scroll view's create: a collection view needs its layout.
  static std::shared_ptr<CollectionView> create(Rect frame, std::shared_ptr<CollectionViewLayout> layout) {
    return initWithFrame_collectionViewLayout(frame, std::move(layout));
  }

  std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
  // Handed out weak, so lock it for each use. The collection view does not keep its data source or
  // delegate alive; the caller must, for as long as they are to be asked.
  std::weak_ptr<CollectionViewDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> d);
  std::weak_ptr<CollectionViewDelegate> delegate() const { return delegate_; }
  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<CollectionViewDelegate> d);
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool v) { allowsSelection_ = v; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }

  // ---- registration and reuse
  template <class Cell>
  void registerClass_forCellWithReuseIdentifier(const std::string& identifier) {
    // Registering builds nothing; it stores a function that makes a cell when run. Cell needs a
    // default constructor, so a new one starts without a chosen frame or data. It should derive
    // from CollectionViewCell: the factory type checks only for CollectionReusableView, while the
    // cell dequeue returns a CollectionViewCell.
    registerFactory_forCellWithReuseIdentifier([] { return std::make_shared<Cell>(); }, identifier);
  }
  template <class V>
  void registerClass_forSupplementaryViewOfKind_withReuseIdentifier(const std::string& kind,
                                                                    const std::string& identifier) {
    registerFactory_forSupplementaryViewOfKind_withReuseIdentifier([] { return std::make_shared<V>(); }, kind,
                                                                   identifier);
  }
  void registerFactory_forCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
  void registerFactory_forSupplementaryViewOfKind_withReuseIdentifier(CellFactory factory, const std::string& kind,
                                                                      const std::string& identifier);
  // A waiting cell, or a new one of the registered class; an identifier
  // nobody registered raises InternalInconsistencyException.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier_forIndexPath(const std::string& identifier,
                                                                                         const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
      const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

  // ---- data
  void reloadData();
  std::int64_t numberOfSections();
  std::int64_t numberOfItemsInSection(std::int64_t section);
  // The changes the block makes are checked and applied together; the
  // completion runs on the main queue afterwards.
  void performBatchUpdates_completion(const std::function<void()>& updates, std::function<void(bool)> completion);
  // The data source must change along with the view. If a section had 5 items and a batch deletes
  // 2 and inserts 1, the source must then report 4 for it; 5 would not follow from the update and
  // raises the exception.
  void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  // A reload replaces what is shown without changing the count: reloading 2 of 5 items must still
  // leave 5 in the data source.
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void insertSections(const IndexSet& sections);
  void deleteSections(const IndexSet& sections);
  void reloadSections(const IndexSet& sections);

  // ---- on screen
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind_atIndexPath(const std::string& kind,
                                                                                     const IndexPath& indexPath);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
  void scrollToItemAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath,
                                                        CollectionViewScrollPosition position, bool animated);

  // ---- selection from code (no delegate calls)
  std::vector<IndexPath> indexPathsForSelectedItems();
  void selectItemAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& indexPath, bool animated,
                                                     CollectionViewScrollPosition position);
  void deselectItemAtIndexPath_animated(const IndexPath& indexPath, bool animated);

  // A person's tap on an item: should-highlight, should-select (or
  // should-deselect for a selected item of a multiple selection), then
  // did-deselect of the item it replaces and did-select. False when
  // nothing changed.
  bool tapItemAtIndexPath(const IndexPath& indexPath);

  // Scrolling arrives as a change of bounds, which makes this the place where the layout can be
  // asked whether the new bounds need a new layout.
  void setBounds(Rect bounds) override;
  void layoutSubviews() override;

 private:
  friend class CollectionViewCell;
  friend class CollectionViewLayout;
  // Kind and path together name a shown view: a header and a footer may share a path, and the path
  // alone would let one replace the other in the map.
  struct Key {
    std::string kind;
    IndexPath path;
    // Compares the kind first, then the path, so a map by this key keeps the views of one kind
    // side by side in path order. The section footers come before the section headers, because
    // their strings first differ at F and H. Reordering the members would change that grouping.
    auto operator<=>(const Key&) const = default;
  };
  void setNeedsReload();
  void reloadIfNeeded();
  void prepare();
  std::vector<std::int64_t> askItemCounts();
  void applyUpdate(ListUpdate& update);
  void updateOrRun(const std::function<void(ListUpdate&)>& change);
  void checkItem(const IndexPath& p, const char* what);
  // Being const, it cannot pass this view to the data source, whose methods take a non-const
  // reference. It has to judge a path by what is already stored, so the counts must be current
  // before it is called.
  bool isValid(const IndexPath& p) const;
  void enqueue(const std::shared_ptr<CollectionReusableView>& view, const std::string& kind);
  std::shared_ptr<CollectionReusableView> dequeue(const std::string& kind, const std::string& identifier);
  void setItemSelected(const IndexPath& p, bool selected);
  void orderSubviews();

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::shared_ptr<View> backgroundView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  // A new view has nothing loaded and a reload due, so the data source need not be set, or even
  // exist, at construction.
  bool needsReload_ = true;
  bool loaded_ = false;
  bool layoutValid_ = false;
  // One count per section, so the length is the number of sections: 3, 0 and 5 mean three sections
  // with the middle one empty.
  std::vector<std::int64_t> counts_;
  ListUpdateBatch batch_;
  // An entry is a way to make a view, not a view. Having the kind in the key lets the same
  // identifier stand for different classes in headers and footers.
  std::map<std::string, CellFactory> factories_;  // "kind/identifier"
  // Holds waiting views strongly; with no other owner once off screen, they would otherwise be
  // destroyed instead of reused.
  std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> reuse_;
  std::map<Key, std::shared_ptr<CollectionReusableView>> shown_;
  // Kept by path and apart from the cells, so an item can stay selected while it is off screen and
  // its cell shows something else. As a set it holds no path twice and runs in path order.
  std::set<IndexPath> selected_;
  bool layingOut_ = false;
};

using CollectionViewPtr = std::shared_ptr<CollectionView>;

}  // namespace ui
