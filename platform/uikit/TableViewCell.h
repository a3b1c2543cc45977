// Table cells: the platform's four standard styles (default, value 1,
// value 2, subtitle) with their labels and image view, an accessory,
// selection and highlight, and the editing parts: the edit-mode control at
// the left while the table edits (reachable by its role, as the system
// reaches it by class name) and the action buttons a swipe reveals.
//
// Parts are made on first use. A cell made in a constructor cannot hold its
// content view yet (it is not owned by a shared_ptr there); the content view
// joins the cell on the first access after construction, at the latest when
// the table shows the cell.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace ui {

class TableView;

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellAccessoryType {
  None = 0,
  DisclosureIndicator = 1,
  DetailDisclosureButton = 2,
  Checkmark = 3,
  DetailButton = 4,
};
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

// The view a cell's own content goes into.
class TableViewCellContentView : public View {
 public:
  using View::View;
  std::string className() const override { return "TableViewCellContentView"; }
};

// What sits at a cell's left while its table edits: a selection circle
// (multiple selection), a minus (delete) or a plus (insert). The system
// swaps the images of the image views inside it; the control draws its own
// mark only while its image view has no image.
class TableViewCellEditControl : public View {
 public:
  TableViewCellEditControl();
  PrivateViewRole privateRole() const override { return PrivateViewRole::TableViewCellEditControl; }
  std::string className() const override { return "TableViewCellEditControl"; }
  TableViewCellEditingStyle editingStyle() const { return style_; }
  bool isMultipleSelection() const { return multiple_; }
  std::shared_ptr<ImageView> imageView() const { return imageView_; }

  void layoutSubviews() override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;
  // A tap: toggles the row (multiple selection) or offers its delete button.
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;

 private:
  friend class TableViewCell;
  bool cellSelected() const;
  TableViewCellEditingStyle style_ = TableViewCellEditingStyle::Delete;
  bool multiple_ = false;
  std::shared_ptr<ImageView> imageView_;
};

class TableViewCell : public View {
 public:
  static constexpr double kEditControlWidth = 38;
  static constexpr double kMargin = 15;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
  ~TableViewCell() override;
  static std::shared_ptr<TableViewCell> initWithStyle_reuseIdentifier(TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier) {
    return std::make_shared<TableViewCell>(style, reuseIdentifier);
  }

  TableViewCellStyle cellStyle() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // ---- parts
  std::shared_ptr<View> contentView();
  // Made on first use; the detail label is null in the default style, the
  // image view in the value-2 style.
  std::shared_ptr<Label> textLabel();
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> v);
  std::shared_ptr<View> multipleSelectionBackgroundView() const { return multipleSelectionBackgroundView_; }
  void setMultipleSelectionBackgroundView(std::shared_ptr<View> v);

  // ---- accessory
  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t) { accessoryType_ = t; setNeedsLayout(); }
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> v);
  TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
  void setEditingAccessoryType(TableViewCellAccessoryType t) { editingAccessoryType_ = t; setNeedsLayout(); }
  std::shared_ptr<View> editingAccessoryView() const { return editingAccessoryView_; }
  void setEditingAccessoryView(std::shared_ptr<View> v);

  // ---- state
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; setNeedsLayout(); }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { setSelected_animated(selected, false); }
  virtual void setSelected_animated(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { setHighlighted_animated(highlighted, false); }
  virtual void setHighlighted_animated(bool highlighted, bool animated);
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing_animated(editing, false); }
  virtual void setEditing_animated(bool editing, bool animated);
  // As its table says for its row (none outside a table).
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  bool showingDeleteConfirmation() const { return !swipeButtons_.empty(); }

  bool shouldIndentWhileEditing() const { return shouldIndentWhileEditing_; }
  void setShouldIndentWhileEditing(bool v) { shouldIndentWhileEditing_ = v; setNeedsLayout(); }
  bool showsReorderControl() const { return showsReorderControl_; }
  void setShowsReorderControl(bool v) { showsReorderControl_ = v; }
  std::int64_t indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(std::int64_t v) { indentationLevel_ = v; setNeedsLayout(); }
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double v) { indentationWidth_ = v; setNeedsLayout(); }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets i) { separatorInset_ = i; setNeedsLayout(); }

  // Called before the table hands the cell out again.
  virtual void prepareForReuse();

  // ---- the editing parts
  // The edit-mode control while the table edits this row; null otherwise.
  std::shared_ptr<TableViewCellEditControl> editControl() const { return editControl_; }
  // The buttons a swipe revealed, left to right; empty while closed.
  const std::vector<std::shared_ptr<Button>>& swipeActionButtons() const { return swipeButtons_; }
  // The table showing the cell (null while it is not shown).
  std::shared_ptr<TableView> tableView() const { return table_.lock(); }

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  std::vector<std::string> automationState() const override;
  // A tap on the row (anywhere that is not a control of its own).
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;

 private:
  friend class TableView;
  friend class TableViewCellEditControl;
  struct SwipeAction {
    std::string title;
    Color color;
  };
  void attachContentView();
  void placeBackgrounds();
  void layoutStandardParts(Rect content);
  // What the table tells a cell it shows.
  void configure(const std::shared_ptr<TableView>& table, TableViewCellEditingStyle style, bool multipleSelection,
                 bool separator);
  void showSwipeActions(const std::vector<SwipeAction>& actions, std::function<void(std::size_t)> chosen);
  void hideSwipeActions();

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_, detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> backgroundView_, selectedBackgroundView_, multipleSelectionBackgroundView_;
  std::shared_ptr<View> defaultSelectedBackground_;
  std::shared_ptr<View> accessoryView_, editingAccessoryView_, accessoryIndicator_;
  std::shared_ptr<View> separator_;
  std::shared_ptr<TableViewCellEditControl> editControl_;
  std::vector<std::shared_ptr<Button>> swipeButtons_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
  bool multipleSelectionEditing_ = false;
  bool showsSeparator_ = false;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool shouldIndentWhileEditing_ = true;
  bool showsReorderControl_ = false;
  std::int64_t indentationLevel_ = 0;
  double indentationWidth_ = 10;
  EdgeInsets separatorInset_{0, kMargin, 0, 0};
  std::weak_ptr<TableView> table_;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
