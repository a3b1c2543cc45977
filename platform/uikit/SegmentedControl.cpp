/*
 * Holds a row of segments and at most one selected index, which inserts and removals shift so that
 * it stays with its segment. chooseSegment sends ValueChanged, while setSelectedSegmentIndex
 * changes the selection without an event. Drawing asks rectForSegmentAtIndex for each segment's
 * place, worked out from the current bounds and widths, so there is no stored layout to keep up to
 * date.
 */
#include "platform/uikit/SegmentedControl.h"

#include <algorithm>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

SegmentedControl::SegmentedControl() = default;

SegmentedControl::SegmentedControl(Rect frame) : Control(frame) {}

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) {
  for (const auto& t : titles) segments_.push_back({t, nullptr, true, 0});
  // Gives 60 points to each title, so three make 180 by 28; an empty list still gets the width of
  // one.
  setFrame({{0, 0}, {std::max<double>(1, double(segments_.size())) * 60, 28}});
}

void SegmentedControl::insertSegmentWithTitle_atIndex_animated(const std::string& title, std::size_t index,
                                                               bool animated) {
  (void)animated;
  // An index past the end appends instead of failing.
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{title, nullptr, true, 0});
  // Keeps the same segment selected: with 1 selected, an insert at 1 moves the selection to 2,
  // while an insert at 2 leaves it. NoSegment is not a position, so it is ruled out before the
  // cast.
  if (selected_ != NoSegment && static_cast<std::size_t>(selected_) >= index) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage_atIndex_animated(ImagePtr image, std::size_t index, bool animated) {
  (void)animated;
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{{}, std::move(image), true, 0});
  if (selected_ != NoSegment && static_cast<std::size_t>(selected_) >= index) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex_animated(std::size_t index, bool animated) {
  (void)animated;
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
  // Removing the selected segment clears the selection rather than passing it to a neighbour.
  // Removing an earlier one shifts it: with 2 selected, removing 0 leaves 1.
  if (selected_ == static_cast<long>(index))
    selected_ = NoSegment;
  else if (selected_ > static_cast<long>(index))
    --selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = NoSegment;
}

void SegmentedControl::setTitle_forSegmentAtIndex(const std::string& title, std::size_t index) {
  if (index < segments_.size()) segments_[index].title = title;
}
std::string SegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
  return index < segments_.size() ? segments_[index].title : std::string{};
}
void SegmentedControl::setImage_forSegmentAtIndex(ImagePtr image, std::size_t index) {
  if (index < segments_.size()) segments_[index].image = std::move(image);
}
ImagePtr SegmentedControl::imageForSegmentAtIndex(std::size_t index) const {
  return index < segments_.size() ? segments_[index].image : nullptr;
}
void SegmentedControl::setEnabled_forSegmentAtIndex(bool enabled, std::size_t index) {
  if (index < segments_.size()) segments_[index].enabled = enabled;
}
bool SegmentedControl::isEnabledForSegmentAtIndex(std::size_t index) const {
  return index < segments_.size() && segments_[index].enabled;
}
void SegmentedControl::setWidth_forSegmentAtIndex(double width, std::size_t index) {
  // Negative widths become 0, which rectForSegmentAtIndex takes as a flexible width.
  if (index < segments_.size()) segments_[index].width = std::max(0.0, width);
}
double SegmentedControl::widthForSegmentAtIndex(std::size_t index) const {
  return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
  // Out-of-range values deselect, so selected_ is either NoSegment or a valid index;
  // automationState relies on this when it indexes segments_.
  if (index < NoSegment || index >= static_cast<long>(segments_.size())) index = NoSegment;
  selected_ = index;
  setNeedsDisplay();
}

TextAttributes SegmentedControl::titleTextAttributesForState(ControlState state) const {
  auto it = titleAttributes_.find(raw(state));
  // An entry for the state replaces the Normal one as a whole; attributes it leaves unset are not
  // filled in from Normal.
  if (it != titleAttributes_.end()) return it->second;
  it = titleAttributes_.find(raw(ControlState::Normal));
  return it != titleAttributes_.end() ? it->second : TextAttributes{};
}

// Returns false, with no event and no change, when the control or the segment is disabled or the
// index is out of range. Choosing the segment already selected sends the event again.
bool SegmentedControl::chooseSegment(std::size_t index) {
  if (!isEnabled() || index >= segments_.size() || !segments_[index].enabled) return false;
  selected_ = static_cast<long>(index);
  sendActionsForControlEvents(ControlEvents::ValueChanged);
  // Cleared only after the event, so that handlers can still read which segment was chosen.
  if (momentary_) selected_ = NoSegment;
  setNeedsDisplay();
  return true;
}

Rect SegmentedControl::rectForSegmentAtIndex(std::size_t index) const {
  if (index >= segments_.size()) return {};
  double fixed = 0;
  std::size_t flexible = 0;
  for (const auto& s : segments_) {
    if (s.width > 0)
      fixed += s.width;
    else
      ++flexible;
  }
  // Flexible segments split what the fixed widths leave. In 320 points, one segment fixed at 80
  // and two flexible ones give 120 each; with the fixed one first, index 2 starts at 200. Fixed
  // widths beyond the bounds leave a share of 0.
  double share = flexible ? std::max(0.0, bounds().width() - fixed) / double(flexible) : 0;
  double x = 0;
  for (std::size_t i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
  double w = segments_[index].width > 0 ? segments_[index].width : share;
  return {{x, 0}, {w, bounds().height()}};
}

void SegmentedControl::drawContent(GraphicsContext& context) const {
  Color tint = tintColor();
  context.saveGState();
  context.setStrokeColor(tint);
  context.setLineWidth(1);
  // A stroke is centred on its path, so half a point of inset keeps the one-point line inside the
  // bounds.
  context.addRoundedRect(bounds().insetBy(0.5, 0.5), 4);
  context.strokePath();
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    Rect r = rectForSegmentAtIndex(i);
    bool on = static_cast<long>(i) == selected_;
    // The fill goes down before the title or image, which then defaults to white so that it shows
    // against the tint.
    if (on) {
      context.setFillColor(tint);
      context.fillRect(r);
    }
    if (!segments_[i].title.empty()) {
      TextAttributes a = titleTextAttributesForState(on ? ControlState::Selected : ControlState::Normal);
      TextStyle style;
      style.font = a.font ? a.font : Font::systemFontOfSize(13);
      style.numberOfLines = 1;
      style.alignment = TextAlignment::Center;
      double h = TextLayout(segments_[i].title, style).boundingSize().height;
      Color color = a.foregroundColor.value_or(on ? Color::whiteColor() : tint);
      // Centres the line vertically by its measured height: in a segment 28 high, text 16 high
      // starts at 6.
      context.drawTextInRect(segments_[i].title, {{r.minX(), r.midY() - h / 2}, {r.width(), h}}, style, color);
    } else if (segments_[i].image) {
      // Reached only when the title is empty, so a title wins over an image. The image keeps its
      // own size and is centred.
      Size s = segments_[i].image->size();
      context.drawImage(*segments_[i].image, {{r.midX() - s.width / 2, r.midY() - s.height / 2}, s},
                        on ? Color::whiteColor() : tint);
    }
  }
  context.restoreGState();
}

std::vector<std::string> SegmentedControl::automationTexts() const {
  std::vector<std::string> out;
  for (const auto& s : segments_)
    if (!s.title.empty()) out.push_back(s.title);
  return out;
}

std::vector<std::string> SegmentedControl::automationState() const {
  auto out = Control::automationState();
  if (selected_ != NoSegment) {
    const auto& t = segments_[static_cast<std::size_t>(selected_)].title;
    // Put ahead of the states from Control. A segment without a title is given by its index, such
    // as segment=2.
    out.insert(out.begin(), "segment=" + (t.empty() ? std::to_string(selected_) : t));
  }
  return out;
}

}  // namespace ui
