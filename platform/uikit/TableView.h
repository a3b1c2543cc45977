// Table views: sections of rows from a data source, stacked by the heights
// the delegate gives, with headers and footers, cells made or reused by
// identifier for the rows on screen only, selection (single, multiple, and
// while editing), editing styles and swipe actions, checked batch updates
// and scrolling to a row.
//
// What the data source says is checked as the platform checks it: a row
// count that does not follow from an update, a missing cell or a row that
// is not there raises InternalInconsistencyException instead of leaving
// stale rows on screen.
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
#include "platform/uikit/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6, Automatic = 100 };

// Heights: "work it out" (a header's height from its title or view, a row's
// from the table's row height).
inline constexpr double TableViewAutomaticDimension = -1;

enum class TableViewRowActionStyle { Default = 0, Destructive = 0, Normal = 1 };

// A button a swipe reveals on a row.
class TableViewRowAction {
 public:
  using Handler = std::function<void(const std::shared_ptr<TableViewRowAction>& action, const IndexPath& indexPath)>;
  TableViewRowAction(TableViewRowActionStyle style, std::string title, Handler handler)
      : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}
  static std::shared_ptr<TableViewRowAction> rowActionWithStyle_title_handler(TableViewRowActionStyle style,
                                                                              const std::string& title,
                                                                              Handler handler) {
    return std::make_shared<TableViewRowAction>(style, title, std::move(handler));
  }
  TableViewRowActionStyle style() const { return style_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  // Unset: red for the default style, grey for the normal one.
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
  const Handler& handler() const { return handler_; }

 private:
  TableViewRowActionStyle style_;
  std::string title_;
  Handler handler_;
  std::optional<Color> backgroundColor_;
};

using TableViewRowActionPtr = std::shared_ptr<TableViewRowAction>;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual std::int64_t tableView_numberOfRowsInSection(TableView& tableView, std::int64_t section) = 0;
  virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                         const IndexPath& indexPath) = 0;
  virtual std::int64_t numberOfSectionsInTableView(TableView& tableView) {
    (void)tableView;
    return 1;
  }
  // Null: no title.
  virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView& tableView, std::int64_t section) {
    (void)tableView, (void)section;
    return std::nullopt;
  }
  virtual std::optional<std::string> tableView_titleForFooterInSection(TableView& tableView, std::int64_t section) {
    (void)tableView, (void)section;
    return std::nullopt;
  }
  virtual bool tableView_canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return true;
  }
  // The delete button of a row (swiped, or offered by its edit control).
  virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView& tableView, TableViewCellEditingStyle style,
                                                              const IndexPath& indexPath) {
    (void)tableView, (void)style, (void)indexPath;
  }
};

class TableViewDelegate : public virtual ScrollViewDelegate {
 public:
  // Default: the table's row height.
  virtual double tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
  virtual double tableView_estimatedHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
  // Default: the table's section header (footer) height, automatic unless
  // set: the title's or view's height, 0 without either in a plain table.
  virtual double tableView_heightForHeaderInSection(TableView& tableView, std::int64_t section);
  virtual double tableView_heightForFooterInSection(TableView& tableView, std::int64_t section);
  // Null: the title's header (footer), if any.
  virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& tableView, std::int64_t section) {
    (void)tableView, (void)section;
    return nullptr;
  }
  virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView& tableView, std::int64_t section) {
    (void)tableView, (void)section;
    return nullptr;
  }
  virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                           const IndexPath& indexPath) {
    (void)tableView, (void)cell, (void)indexPath;
  }
  virtual void tableView_didEndDisplayingCell_forRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                                const IndexPath& indexPath) {
    (void)tableView, (void)cell, (void)indexPath;
  }
  virtual bool tableView_shouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return true;
  }
  // The row to select instead (null: none).
  virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView& tableView,
                                                                      const IndexPath& indexPath) {
    (void)tableView;
    return indexPath;
  }
  virtual std::optional<IndexPath> tableView_willDeselectRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& indexPath) {
    (void)tableView;
    return indexPath;
  }
  virtual void tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void tableView_didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(TableView& tableView,
                                                                            const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                                  const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return "Delete";
  }
  // Empty: the delete button alone (for rows whose editing style is delete).
  virtual std::vector<TableViewRowActionPtr> tableView_editActionsForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return {};
  }
  virtual void tableView_willBeginEditingRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void tableView_didEndEditingRowAtIndexPath(TableView& tableView, const std::optional<IndexPath>& indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void tableView_accessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
  }
  // The edit menu of a long-pressed row; its actions are "cut:", "copy:"
  // and "paste:".
  virtual bool tableView_shouldShowMenuForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView, (void)indexPath;
    return false;
  }
  virtual bool tableView_canPerformAction_forRowAtIndexPath_withSender(TableView& tableView, const std::string& action,
                                                                      const IndexPath& indexPath, const void* sender) {
    (void)tableView, (void)action, (void)indexPath, (void)sender;
    return false;
  }
  virtual void tableView_performAction_forRowAtIndexPath_withSender(TableView& tableView, const std::string& action,
                                                                   const IndexPath& indexPath, const void* sender) {
    (void)tableView, (void)action, (void)indexPath, (void)sender;
  }
};

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;
  static std::shared_ptr<TableView> initWithFrame_style(Rect frame, TableViewStyle style) {
    return std::make_shared<TableView>(frame, style);
  }
  // Hides the scroll view's create, which would quietly make a plain scroll view.
  static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain) {
    return initWithFrame_style(frame, style);
  }
  TableViewStyle style() const { return style_; }

  std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> d);
  std::weak_ptr<TableViewDelegate> delegate() const { return delegate_; }
  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<TableViewDelegate> d);

  // ---- metrics
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; setNeedsReload(); }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; setNeedsReload(); }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; setNeedsReload(); }
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; setNeedsLayout(); }
  std::optional<Color> separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<Color> c) { separatorColor_ = c; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets i) { separatorInset_ = i; setNeedsLayout(); }
  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> v);
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);

  // ---- selection and editing settings
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool v) { allowsSelection_ = v; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool v) { allowsSelectionDuringEditing_ = v; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool v) { allowsMultipleSelectionDuringEditing_ = v; setNeedsLayout(); }
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing_animated(editing, false); }
  // Entering or leaving editing clears the selection and closes an open row.
  virtual void setEditing_animated(bool editing, bool animated);

  // ---- data
  // Asks the data source again for everything; cells come back at the next
  // layout.
  void reloadData();
  std::int64_t numberOfSections();
  std::int64_t numberOfRowsInSection(std::int64_t section);
  // Changes between these are checked and applied together at the end.
  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void insertSections_withRowAnimation(const IndexSet& sections, TableViewRowAnimation animation);
  void deleteSections_withRowAnimation(const IndexSet& sections, TableViewRowAnimation animation);
  void reloadSections_withRowAnimation(const IndexSet& sections, TableViewRowAnimation animation);

  // ---- cells
  template <class Cell>
  void registerClass_forCellReuseIdentifier(const std::string& reuseIdentifier) {
    registerCellFactory_forCellReuseIdentifier(
        [](const std::string& id) { return std::make_shared<Cell>(TableViewCellStyle::Default, id); }, reuseIdentifier);
  }
  void registerCellFactory_forCellReuseIdentifier(CellFactory factory, const std::string& reuseIdentifier);
  // A cell waiting for reuse, or a new one of the registered class; null
  // when neither exists.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
  // The same, but the identifier must be registered.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier_forIndexPath(const std::string& reuseIdentifier,
                                                                               const IndexPath& indexPath);
  // The cell of a row on screen; null for rows that are not.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
  // Cells on screen, in row order.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  std::vector<IndexPath> indexPathsForRowsInRect(Rect rect);
  std::shared_ptr<View> headerViewForSection(std::int64_t section);
  std::shared_ptr<View> footerViewForSection(std::int64_t section);

  // ---- geometry (content coordinates)
  Rect rectForSection(std::int64_t section);
  Rect rectForHeaderInSection(std::int64_t section);
  Rect rectForFooterInSection(std::int64_t section);
  Rect rectForRowAtIndexPath(const IndexPath& indexPath);
  void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath, TableViewScrollPosition position,
                                                        bool animated);
  void scrollToNearestSelectedRowAtScrollPosition_animated(TableViewScrollPosition position, bool animated);

  // ---- selection from code (no delegate calls)
  std::optional<IndexPath> indexPathForSelectedRow();
  // In row order.
  std::vector<IndexPath> indexPathsForSelectedRows();
  // Null: clears the selection.
  void selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& indexPath, bool animated,
                                                    TableViewScrollPosition position);
  void deselectRowAtIndexPath_animated(const IndexPath& indexPath, bool animated);

  // ---- what a person does (Automation drives these)
  // A tap on the row: selection by the table's rules with the delegate's
  // will/did calls; a tap while a row is swiped open only closes it.
  // False when the tap selected or deselected nothing.
  bool tapRowAtIndexPath(const IndexPath& indexPath);
  // Swipes the row open: its edit actions (or the delete button). Returns
  // their titles; empty when the row offers none.
  std::vector<std::string> swipeRowAtIndexPath(const IndexPath& indexPath);
  // Taps the revealed button with that title on the open row. False when no
  // row is open or it has no such button.
  bool chooseSwipeAction(const std::string& title);
  // Closes the open row.
  void closeSwipedRow();
  // A long press on the row: the edit menu's actions the delegate allows, in
  // the menu's order; empty when it shows no menu.
  std::vector<std::string> longPressRowAtIndexPath(const IndexPath& indexPath);
  // Picks one of those actions; false when the row's menu offers none such.
  bool chooseMenuAction_forRowAtIndexPath(const std::string& action, const IndexPath& indexPath);
  std::optional<IndexPath> swipedRow() const { return swiped_; }
  // The accessory button of a row (detail button styles).
  void tapAccessoryButtonOfRowAtIndexPath(const IndexPath& indexPath);

  void setContentOffset(Point offset) override;
  void setBounds(Rect bounds) override;
  void layoutSubviews() override;
  std::vector<std::string> automationState() const override;

 private:
  friend class TableViewCell;
  friend class TableViewCellEditControl;
  struct Section {
    double top = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    std::optional<std::string> headerTitle, footerTitle;
    std::vector<double> rowTop;  // from the table's top
    std::vector<double> rowHeight;
    double rowsTop = 0;
    double bottom = 0;
  };

  void setNeedsReload();
  void reloadIfNeeded();
  void loadData();
  void computeGeometry();
  std::vector<std::int64_t> rowCounts() const;
  std::vector<std::int64_t> askRowCounts();
  void applyUpdate(ListUpdate& update);
  void updateOrRun(const std::function<void(ListUpdate&)>& change);
  void checkRow(const IndexPath& p, const char* what);
  bool isValid(const IndexPath& p) const;
  double automaticHeaderHeight(std::int64_t section, bool header) const;
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  void configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& p);
  void layoutCells(Rect visible);
  void layoutHeadersAndFooters(Rect visible);
  void orderSubviews();
  bool multipleSelectionNow() const;
  void setRowSelected(const IndexPath& p, bool selected);
  void scrollToRect(Rect rect, TableViewScrollPosition position, bool animated);
  void tapEditControl(const TableViewCell& cell);
  void tapCell(const TableViewCell& cell);
  void runSwipeAction(std::size_t index);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  double sectionHeaderHeight_ = TableViewAutomaticDimension;
  double sectionFooterHeight_ = TableViewAutomaticDimension;
  double estimatedRowHeight_ = 0;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  std::optional<Color> separatorColor_;
  EdgeInsets separatorInset_{0, TableViewCell::kMargin, 0, 0};
  std::shared_ptr<View> tableHeaderView_, tableFooterView_, backgroundView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool allowsMultipleSelectionDuringEditing_ = false;
  bool editing_ = false;

  bool needsReload_ = true;
  bool loaded_ = false;
  std::vector<Section> sections_;
  double contentHeight_ = 0;
  ListUpdateBatch batch_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;
  std::map<std::int64_t, std::shared_ptr<View>> headers_, footers_;
  std::set<IndexPath> selected_;
  std::optional<IndexPath> swiped_;
  std::vector<TableViewRowActionPtr> swipeActions_;
  TableViewRowActionPtr deleteAction_;
  bool layingOut_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

// A title header or footer the table makes for a section.
class TableViewHeaderFooterView : public View {
 public:
  TableViewHeaderFooterView();
  std::shared_ptr<Label> textLabel() const { return textLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<Label> textLabel_;
};

}  // namespace ui
