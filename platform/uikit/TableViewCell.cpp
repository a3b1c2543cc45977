/*
 * Builds one table row from lazily made parts and places them again on each layout pass. The
 * setters and the table's configure() store state and ask for layout; layoutSubviews() then
 * derives from that state the backgrounds, the edit control, the accessory, the content view, the
 * swipe buttons and the separator. Its order matters: the edit control and the accessory fix the
 * left and right limits of the content view, and the labels and image are placed inside the
 * result. Touches on the row or the edit control go to the table, which the cell holds weakly, so
 * a cell never keeps its table alive.
 */
#include "platform/uikit/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/ListViewSupport.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextLayout.h"

namespace ui {

namespace {

const Color kSeparatorColor{0.78, 0.78, 0.8, 1};
const Color kSelectedBackground{0.85, 0.85, 0.85, 1};
const Color kDetailGrey{0.56, 0.56, 0.58, 1};

// The small marks at a cell's right edge (chevron, check, info button).
class AccessoryIndicator : public View {
 public:
  // The type is fixed for the life of the indicator because the frame is sized from it here. To
  // show another type the cell drops this view and makes a new one.
  explicit AccessoryIndicator(TableViewCellAccessoryType type) : type_(type) {
    setOpaque(false);
    setAutomationInternal(true);
    setUserInteractionEnabled(false);
    setFrame({{0, 0}, sizeFor(type)});
  }
  // These sizes are what drawContent() draws into, and the cell's layout reads them back through
  // bounds() to right-align the mark. Change a size and its drawing together.
  static Size sizeFor(TableViewCellAccessoryType type) {
    switch (type) {
      case TableViewCellAccessoryType::DisclosureIndicator: return {8, 13};
      case TableViewCellAccessoryType::Checkmark: return {14, 11};
      case TableViewCellAccessoryType::DetailButton: return {22, 22};
      case TableViewCellAccessoryType::DetailDisclosureButton: return {40, 22};
      case TableViewCellAccessoryType::None: break;
    }
    return {0, 0};
  }
  TableViewCellAccessoryType type() const { return type_; }
  void drawContent(GraphicsContext& c) const override {
    Rect b = bounds();
    c.saveGState();
    c.setLineWidth(2);
    // Takes the left edge of an 8-point slot. The points span x + 1 to x + 7, which leaves a point
    // on each side for the stroke; at height 13 the middle is 6.5, so the tips lie at 0.5 and
    // 12.5.
    auto chevron = [&](double x) {
      c.setStrokeColor(Color(0.78, 0.78, 0.8, 1));
      c.beginPath();
      c.moveToPoint(x + 1, b.midY() - 6);
      c.addLineToPoint(x + 7, b.midY());
      c.addLineToPoint(x + 1, b.midY() + 6);
      c.strokePath();
    };
    // The ring is inset by half its 1-point line, so it fills a 22-point slot exactly. The stem
    // runs from 3 above the middle to 5 below it, and the dot from 7 to 5 above, leaving a 2-point
    // gap between them.
    auto info = [&](double x) {
      c.setStrokeColor(tintColor());
      c.setLineWidth(1);
      c.strokeEllipseInRect({{x + 0.5, b.midY() - 10.5}, {21, 21}});
      c.setFillColor(tintColor());
      c.fillRect({{x + 10, b.midY() - 3}, {2, 8}});
      c.fillRect({{x + 10, b.midY() - 7}, {2, 2}});
    };
    switch (type_) {
      case TableViewCellAccessoryType::DisclosureIndicator: chevron(b.minX()); break;
      case TableViewCellAccessoryType::Checkmark:
        c.setStrokeColor(tintColor());
        c.beginPath();
        c.moveToPoint(b.minX() + 1, b.midY());
        c.addLineToPoint(b.minX() + 5, b.maxY() - 1);
        c.addLineToPoint(b.maxX() - 1, b.minY() + 1);
        c.strokePath();
        break;
      case TableViewCellAccessoryType::DetailButton: info(b.minX()); break;
      case TableViewCellAccessoryType::DetailDisclosureButton:
        info(b.minX());
        // The frame is 40 wide, so this slot starts at 32, clear of the info ring that ends at 22.
        chevron(b.maxX() - 8);
        break;
      case TableViewCellAccessoryType::None: break;
    }
    c.restoreGState();
  }

 private:
  TableViewCellAccessoryType type_;
};

std::string accessoryWord(TableViewCellAccessoryType t) {
  switch (t) {
    case TableViewCellAccessoryType::DisclosureIndicator: return "disclosure";
    case TableViewCellAccessoryType::Checkmark: return "checkmark";
    case TableViewCellAccessoryType::DetailButton: return "detail";
    case TableViewCellAccessoryType::DetailDisclosureButton: return "detail-disclosure";
    case TableViewCellAccessoryType::None: break;
  }
  // None gives an empty string, which automationState() takes as no word to report.
  return {};
}

std::shared_ptr<Label> makeLabel(double fontSize, Color color) {
  auto l = std::make_shared<Label>();
  l->setFont(Font::systemFontOfSize(fontSize));
  l->setTextColor(color);
  // With no background of its own, a label lets the cell's selection look show through.
  l->setBackgroundColor(std::nullopt);
  return l;
}

double lineHeight(const std::shared_ptr<Label>& l) {
  // A missing or empty label counts as no height, so the subtitle style centres the other label
  // alone.
  if (!l || l->text().empty()) return 0;
  return std::ceil(l->font()->lineHeight());
}

}  // namespace

// ---- edit control

TableViewCellEditControl::TableViewCellEditControl() {
  setOpaque(false);
  // The image view is only made here. It joins the control later, from the cell's layout or from
  // layoutSubviews(), whichever comes first.
  imageView_ = std::make_shared<ImageView>();
  imageView_->setUserInteractionEnabled(false);
}

bool TableViewCellEditControl::cellSelected() const {
  // The selection is read from the cell at each call and not copied, so the control must be a
  // direct subview of its cell. Anywhere else it counts as unselected.
  auto cell = std::dynamic_pointer_cast<TableViewCell>(superview());
  return cell && cell->isSelected();
}

void TableViewCellEditControl::layoutSubviews() {
  if (imageView_->superview().get() != this) addSubview(imageView_);
  Rect b = bounds();
  // The same centred 22-point square as the circle in drawContent(), so an image takes exactly the
  // place of the drawn mark.
  imageView_->setFrame({{b.midX() - 11, b.midY() - 11}, {22, 22}});
}

void TableViewCellEditControl::drawContent(GraphicsContext& c) const {
  if (imageView_->image()) return;  // the system's own images show instead
  Rect b = bounds();
  Rect circle{{b.midX() - 11, b.midY() - 11}, {22, 22}};
  c.saveGState();
  // Multiple selection wins over the editing style, here and in automationState().
  if (multiple_) {
    if (cellSelected()) {
      c.setFillColor(tintColor());
      c.fillEllipseInRect(circle);
      c.setStrokeColor(Color::whiteColor());
      c.setLineWidth(2);
      c.beginPath();
      // In a control 38 by 44 the circle covers x 8 to 30 and y 11 to 33, so the tick runs from
      // (14, 22) through (18, 26) to (25, 18).
      c.moveToPoint(circle.minX() + 6, circle.midY());
      c.addLineToPoint(circle.minX() + 10, circle.maxY() - 7);
      c.addLineToPoint(circle.maxX() - 5, circle.minY() + 7);
      c.strokePath();
    } else {
      c.setStrokeColor(Color(0.78, 0.78, 0.8, 1));
      c.setLineWidth(1);
      // Half a point inward keeps the 1-point line within the same 22-point circle that the filled
      // states use.
      c.strokeEllipseInRect(circle.insetBy(0.5, 0.5));
    }
  } else if (style_ != TableViewCellEditingStyle::None) {
    bool insert = style_ == TableViewCellEditingStyle::Insert;
    c.setFillColor(insert ? Color(0.3, 0.85, 0.39, 1) : Color(1, 0.23, 0.19, 1));
    c.fillEllipseInRect(circle);
    c.setFillColor(Color::whiteColor());
    // The horizontal bar is the whole minus; insert adds the vertical bar of equal length to make
    // a plus.
    c.fillRect({{circle.minX() + 5, circle.midY() - 1}, {12, 2}});
    if (insert) c.fillRect({{circle.midX() - 1, circle.minY() + 5}, {2, 12}});
  }
  c.restoreGState();
}

std::vector<std::string> TableViewCellEditControl::automationState() const {
  if (multiple_) return {cellSelected() ? "checked" : "unchecked"};
  if (style_ == TableViewCellEditingStyle::Insert) return {"insert"};
  if (style_ == TableViewCellEditingStyle::Delete) return {"delete"};
  return {};
}

void TableViewCellEditControl::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  (void)touches, (void)event;
  auto cell = std::dynamic_pointer_cast<TableViewCell>(superview());
  if (!cell) return;
  // The table decides what the tap means. With no cell above the control, or no table left, the
  // tap is dropped.
  if (auto table = cell->tableView()) table->tapEditControl(*cell);
}

// ---- cell

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{{0, 0}, {320, 44}}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  // Not added as a subview yet; attachContentView() does that once a shared_ptr owns the cell.
  contentView_ = std::make_shared<TableViewCellContentView>(bounds());
  contentView_->setBackgroundColor(std::nullopt);
  contentView_->setOpaque(false);
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::attachContentView() {
  // Returns early both when the view is already in place and when no shared_ptr owns the cell yet,
  // so it can be called at any time and as often as needed.
  if (contentView_->superview().get() == this || weak_from_this().expired()) return;
  std::size_t at = 0;
  // Counts the backgrounds already in the cell, so that the content view goes in just above them.
  // With two attached it is inserted at index 2; with none, at 0. A new kind of background must be
  // added to this list too, or the content could end up beneath it.
  for (const auto& v : {backgroundView_, multipleSelectionBackgroundView_, selectedBackgroundView_,
                        defaultSelectedBackground_})
    if (v && v->superview().get() == this) ++at;
  insertSubview_atIndex(contentView_, at);
}

std::shared_ptr<View> TableViewCell::contentView() {
  attachContentView();
  return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    bool value2 = style_ == TableViewCellStyle::Value2;
    // The value-2 title takes the tint colour once, when the label is made.
    textLabel_ = makeLabel(value2 ? 12 : 17, value2 ? tintColor() : Color::blackColor());
    if (value2) textLabel_->setTextAlignment(TextAlignment::Right);
    // Goes through the field and not contentView(), so a subclass can ask for its labels in its
    // constructor, before the content view can be attached.
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Callers must expect null here, whereas textLabel() always returns a label.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    switch (style_) {
      case TableViewCellStyle::Value1:
        detailTextLabel_ = makeLabel(17, kDetailGrey);
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      case TableViewCellStyle::Value2: detailTextLabel_ = makeLabel(15, Color::blackColor()); break;
      default: detailTextLabel_ = makeLabel(12, Color::blackColor()); break;
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (style_ == TableViewCellStyle::Value2) return nullptr;
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

namespace {
void replaceView(View& owner, std::shared_ptr<View>& slot, std::shared_ptr<View> v) {
  // Removes the old view only if it is still in this owner; one that has since moved to another
  // parent is left there. The new view is just stored, and the next layout pass adds it if it
  // should show.
  if (slot && slot->superview().get() == &owner) slot->removeFromSuperview();
  slot = std::move(v);
  owner.setNeedsLayout();
}
}  // namespace

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) { replaceView(*this, backgroundView_, std::move(v)); }
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
  replaceView(*this, selectedBackgroundView_, std::move(v));
}
void TableViewCell::setMultipleSelectionBackgroundView(std::shared_ptr<View> v) {
  replaceView(*this, multipleSelectionBackgroundView_, std::move(v));
}
void TableViewCell::setAccessoryView(std::shared_ptr<View> v) { replaceView(*this, accessoryView_, std::move(v)); }
void TableViewCell::setEditingAccessoryView(std::shared_ptr<View> v) {
  replaceView(*this, editingAccessoryView_, std::move(v));
}

void TableViewCell::setSelected_animated(bool selected, bool animated) {
  (void)animated;
  if (selected_ == selected) return;
  selected_ = selected;
  // The control draws its tick from the cell's selection, so it must be redrawn even though none
  // of its own fields change.
  if (editControl_) editControl_->setNeedsDisplay();
  setNeedsLayout();
}

void TableViewCell::setHighlighted_animated(bool highlighted, bool animated) {
  (void)animated;
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsLayout();
}

void TableViewCell::setEditing_animated(bool editing, bool animated) {
  (void)animated;
  if (editing_ == editing) return;
  editing_ = editing;
  // The next layout pass makes or drops the edit control and swaps the accessory for the one of
  // the new mode.
  setNeedsLayout();
}

void TableViewCell::prepareForReuse() {
  // Only the swipe buttons and the highlight are reset. Selection, editing, texts and accessories
  // stay as they were until someone sets them.
  hideSwipeActions();
  setHighlighted(false);
}

void TableViewCell::configure(const std::shared_ptr<TableView>& table, TableViewCellEditingStyle style,
                              bool multipleSelection, bool separator) {
  table_ = table;
  editingStyle_ = style;
  multipleSelectionEditing_ = multipleSelection;
  showsSeparator_ = separator;
  // By now a shared_ptr owns the cell, so this attaches a content view that could not join during
  // construction.
  attachContentView();
  setNeedsLayout();
}

// The selection look behind the content: the system's selected background,
// or the platform's grey.
void TableViewCell::placeBackgrounds() {
  bool multipleLook = editing_ && multipleSelectionEditing_;
  bool selectedLook = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  // While several rows can be picked, a multiple-selection background replaces the ordinary
  // selected look; without one, the ordinary look is used there too.
  bool ownSelected = selectedLook && !(multipleLook && multipleSelectionBackgroundView_);
  // The grey view is made only when it is first needed and then kept. If a custom selected
  // background is set later, the last entry below turns the grey one off.
  if (ownSelected && !selectedBackgroundView_ && !defaultSelectedBackground_) {
    defaultSelectedBackground_ = std::make_shared<View>();
    defaultSelectedBackground_->setBackgroundColor(kSelectedBackground);
    defaultSelectedBackground_->setAutomationInternal(true);
  }
  // Each entry pairs a view with whether it should show now. The selection style None turns off
  // both ordinary selected looks but not the multiple-selection one.
  placeBackgroundViews(*this, {{backgroundView_, true},
                               {multipleSelectionBackgroundView_, multipleLook && selected_},
                               {selectedBackgroundView_, ownSelected},
                               {defaultSelectedBackground_, ownSelected && !selectedBackgroundView_}});
}

void TableViewCell::layoutSubviews() {
  // Must come before the backgrounds and frames below, since a cell can be laid out without
  // contentView() ever having been called.
  attachContentView();
  placeBackgrounds();
  Rect b = bounds();

  // The edit control takes the left while the table edits the row.
  bool wantControl = editing_ && (multipleSelectionEditing_ || editingStyle_ != TableViewCellEditingStyle::None);
  if (wantControl) {
    if (!editControl_) {
      editControl_ = std::make_shared<TableViewCellEditControl>();
      // Its image view is there at once: the system's own layout swaps its
      // image right after this one.
      editControl_->addSubview(editControl_->imageView_);
    }
    // Copied on every pass, because configure() may have changed the style or mode since the
    // control was made.
    editControl_->style_ = editingStyle_;
    editControl_->multiple_ = multipleSelectionEditing_;
    if (editControl_->superview().get() != this) addSubview(editControl_);
    editControl_->setFrame({{0, 0}, {kEditControlWidth, b.height()}});
    editControl_->setNeedsDisplay();
  } else if (editControl_) {
    editControl_->removeFromSuperview();
    // Dropped and not just hidden, so editControl() is null whenever the row shows no control.
    editControl_.reset();
  }
  // Without the indent the control still shows, but the content starts beneath it at 0. With it,
  // an indentation level of 2 at width 10 gives 38 + 20 = 58.
  double left = wantControl && shouldIndentWhileEditing_ ? kEditControlWidth : 0;
  left += static_cast<double>(indentationLevel_) * indentationWidth_;

  // The accessory (its editing form while editing) takes the right.
  auto accessory = editing_ ? editingAccessoryView_ : accessoryView_;
  auto type = editing_ ? editingAccessoryType_ : accessoryType_;
  // The built-in mark goes when a custom view takes its place or the type has changed, including
  // to None. The cast holds because this field is only ever given an AccessoryIndicator, a few
  // lines below.
  if (accessoryIndicator_ && (accessory || static_cast<AccessoryIndicator*>(accessoryIndicator_.get())->type() != type)) {
    accessoryIndicator_->removeFromSuperview();
    accessoryIndicator_.reset();
  }
  // Takes out the custom view of the other mode. One view set for both modes equals the current
  // accessory and stays.
  for (const auto& v : {accessoryView_, editingAccessoryView_})
    if (v && v != accessory && v->superview().get() == this) v->removeFromSuperview();
  if (!accessory && type != TableViewCellAccessoryType::None) {
    if (!accessoryIndicator_) accessoryIndicator_ = std::make_shared<AccessoryIndicator>(type);
    accessory = accessoryIndicator_;
  }
  double right = b.width();
  if (accessory) {
    // A custom view keeps its own size; only its position is set. In a cell 320 by 44 the 8 by 13
    // chevron lands at x = 320 - 15 - 8 = 297 and y = 16, and the content then ends at 287.
    Size s = accessory->bounds().size;
    accessory->setFrame({{b.width() - kMargin - s.width, std::round((b.height() - s.height) / 2)}, s});
    if (accessory->superview().get() != this) addSubview(accessory);
    right = accessory->frame().minX() - 10;
  }

  // An open row slides its content left over the revealed buttons.
  double reveal = 0;
  // The button widths were set by showSwipeActions(); the frames set below keep them, so repeated
  // passes give the same sum.
  for (auto& button : swipeButtons_) reveal += button->bounds().width();
  // Only the origin moves, so the labels don't reflow while a row is open. Two buttons of 74 shift
  // the content by 148 and stand at x = 172 and 246 in a cell 320 wide. The width stops at 0 when
  // the indent passes the accessory.
  Rect content{{left - reveal, 0}, {std::max(0.0, right - left), b.height()}};
  contentView_->setFrame(content);
  double x = b.width() - reveal;
  for (auto& button : swipeButtons_) {
    double w = button->bounds().width();
    button->setFrame({{x, 0}, {w, b.height()}});
    x += w;
    // The accessory isn't shifted, so the buttons have to be raised above it.
    bringSubviewToFront(button);
  }
  // Needs the content view's new frame, so it must follow setFrame() above. It gets bounds and not
  // the frame, as the labels live in the content view's own coordinates.
  layoutStandardParts(contentView_->bounds());

  if (showsSeparator_) {
    if (!separator_) {
      separator_ = std::make_shared<View>();
      separator_->setAutomationInternal(true);
      separator_->setUserInteractionEnabled(false);
    }
    auto table = table_.lock();
    separator_->setBackgroundColor(table && table->separatorColor() ? *table->separatorColor() : kSeparatorColor);
    // The line follows the indent: with left at 58 and the default inset of 15 it starts at 73. It
    // ignores the swipe shift.
    double inset = separatorInset_.left + left;
    separator_->setFrame({{inset, b.height() - 0.5}, {std::max(0.0, b.width() - inset - separatorInset_.right), 0.5}});
    if (separator_->superview().get() != this) addSubview(separator_);
    // Raised last, so the line stays visible above the swipe buttons and the accessory.
    bringSubviewToFront(separator_);
  } else if (separator_) {
    // Only detached; the view is kept for the next time the separator is wanted.
    separator_->removeFromSuperview();
  }
}

// The platform's places for the labels and the image in each style.
void TableViewCell::layoutStandardParts(Rect content) {
  double w = content.width(), h = content.height();
  double x = kMargin;
  if (imageView_) {
    auto image = imageView_->image();
    Size s = image ? image->size() : Size{0, 0};
    // Only the height is limited to the row, not the width. A 30 by 60 image in a row of 44 gets a
    // frame of 30 by 44.
    s.height = std::min(s.height, h);
    imageView_->setFrame({{kMargin, std::round((h - s.height) / 2)}, s});
    // An image view without an image takes no room, and the text starts at the plain margin. With
    // an image 30 wide the text starts at 15 + 30 + 15 = 60.
    if (image) x = kMargin + s.width + kMargin;
  }
  double room = std::max(0.0, w - x - kMargin);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({{x, 0}, {room, h}});
      break;
    case TableViewCellStyle::Subtitle: {
      double th = lineHeight(textLabel_), dh = lineHeight(detailTextLabel_);
      // Centres both lines as one block. Lines of 21 and 15 in a row of 44 give a top of 4, with
      // the second line at 25.
      double top = std::round((h - th - dh) / 2);
      if (textLabel_) textLabel_->setFrame({{x, top}, {room, th}});
      if (detailTextLabel_) detailTextLabel_->setFrame({{x, top + th}, {room, dh}});
      break;
    }
    case TableViewCellStyle::Value1: {
      // The detail text is measured first and may take all the room; the title gets what is left,
      // less a gap of 10 if there is a detail. With 290 of room, a detail of 100 and a title of
      // 250, the title is cut to 180.
      double dw = detailTextLabel_ ? std::min(room, std::ceil(detailTextLabel_->sizeThatFits({}).width)) : 0;
      double tw = textLabel_ ? std::ceil(textLabel_->sizeThatFits({}).width) : 0;
      tw = std::min(tw, std::max(0.0, room - dw - (dw > 0 ? 10 : 0)));
      if (textLabel_) textLabel_->setFrame({{x, 0}, {tw, h}});
      if (detailTextLabel_) detailTextLabel_->setFrame({{w - kMargin - dw, 0}, {dw, h}});
      break;
    }
    case TableViewCellStyle::Value2: {
      constexpr double kTitleWidth = 67, kGap = 6;
      // Fixed columns, independent of x and room: this style has no image view. The detail starts
      // at 15 + 67 + 6 = 88 and takes the rest up to the right margin.
      if (textLabel_) textLabel_->setFrame({{kMargin, 0}, {kTitleWidth, h}});
      double dx = kMargin + kTitleWidth + kGap;
      if (detailTextLabel_) detailTextLabel_->setFrame({{dx, 0}, {std::max(0.0, w - dx - kMargin), h}});
      break;
    }
  }
}

// The height is 44 whatever the content; a width of zero or less means the cell's present width.
Size TableViewCell::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 44}; }

void TableViewCell::showSwipeActions(const std::vector<SwipeAction>& actions, std::function<void(std::size_t)> chosen) {
  // Removes buttons from an earlier call first, so the list holds one set and its indices match
  // the new actions.
  hideSwipeActions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle_forState(actions[i].title, ControlState::Normal);
    button->setTitleColor_forState(Color::whiteColor(), ControlState::Normal);
    button->setBackgroundColor(actions[i].color);
    double tw = std::ceil(sizeWithFont(actions[i].title, Font::systemFontOfSize(17)).width);
    // At least 74 wide, otherwise the title plus 30: a title of 40 gives 74, one of 60 gives 90.
    // The x of 0 is provisional, as layoutSubviews() sets the final place.
    button->setFrame({{0, 0}, {std::max(74.0, tw + 30), bounds().height()}});
    // Each button holds its own copy of the callback and of its index, so both outlive this call
    // and its arguments.
    button->addAction_forControlEvents([chosen, i](const std::shared_ptr<Control>&) { chosen(i); },
                                       ControlEvents::TouchUpInside);
    swipeButtons_.push_back(button);
    addSubview(button);
  }
  setNeedsLayout();
  // Lays out at once, so the content is shifted and the buttons are in place when this returns.
  layoutIfNeeded();
}

void TableViewCell::hideSwipeActions() {
  // Calling this on a closed row costs nothing and triggers no layout.
  if (swipeButtons_.empty()) return;
  for (auto& b : swipeButtons_) b->removeFromSuperview();
  swipeButtons_.clear();
  setNeedsLayout();
}

std::vector<std::string> TableViewCell::automationState() const {
  std::vector<std::string> out;
  if (auto table = table_.lock()) {
    // The tree shows which row a cell stands for.
    for (auto& cell : table->cells_)
      if (cell.second.get() == this)
        out.push_back("row=" + std::to_string(cell.first.section()) + "." + std::to_string(cell.first.row()));
  }
  if (selected_) out.push_back("selected");
  if (highlighted_) out.push_back("highlighted");
  if (editing_) out.push_back("editing");
  auto word = accessoryWord(editing_ ? editingAccessoryType_ : accessoryType_);
  // The word describes the built-in mark, so it is left out when a custom view stands in its place
  // in the current mode.
  if (!word.empty() && !(editing_ ? editingAccessoryView_ : accessoryView_)) out.push_back(word);
  if (!swipeButtons_.empty()) out.push_back("swiped");
  return out;
}

void TableViewCell::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  auto table = table_.lock();
  // Outside a table, or once the table is gone, the cell handles touches like a plain view.
  if (!table) return View::touchesEnded_withEvent(touches, event);
  table->tapCell(*this);
}

}  // namespace ui
