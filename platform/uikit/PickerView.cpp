#include "platform/uikit/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Automation.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"

namespace ui {

UI_AUTOMATION_REGISTER(pickerViewVerbs) { ListAutomation::registerVerbs(); }

double PickerViewDelegate::pickerView_widthForComponent(PickerView& pickerView, std::int64_t component) {
  (void)component;
  std::int64_t n = std::max<std::int64_t>(1, pickerView.numberOfComponents());
  return pickerView.bounds().width() / static_cast<double>(n);
}

PickerView::PickerView(Rect frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> d) {
  dataSource_ = std::move(d);
  reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> d) {
  delegate_ = std::move(d);
  reloadAllComponents();
}

void PickerView::loadIfNeeded() {
  if (loaded_) return;
  loaded_ = true;
  auto ds = dataSource_.lock();
  std::int64_t n = ds ? std::max<std::int64_t>(0, ds->numberOfComponentsInPickerView(*this)) : 0;
  counts_.assign(static_cast<std::size_t>(n), 0);
  selected_.resize(static_cast<std::size_t>(n), 0);
  for (std::int64_t c = 0; c < n; ++c) {
    auto count = std::max<std::int64_t>(0, ds->pickerView_numberOfRowsInComponent(*this, c));
    counts_[static_cast<std::size_t>(c)] = count;
    auto& sel = selected_[static_cast<std::size_t>(c)];
    sel = count == 0 ? 0 : std::clamp<std::int64_t>(sel, 0, count - 1);
  }
}

void PickerView::reloadAllComponents() {
  loaded_ = false;
  for (auto& column : shown_)
    for (auto& [r, v] : column) v->removeFromSuperview();
  shown_.clear();
  setNeedsLayout();
}

void PickerView::reloadComponent(std::int64_t component) {
  (void)component;
  reloadAllComponents();
}

std::int64_t PickerView::numberOfComponents() {
  loadIfNeeded();
  return static_cast<std::int64_t>(counts_.size());
}

std::int64_t PickerView::numberOfRowsInComponent(std::int64_t component) {
  loadIfNeeded();
  if (component < 0 || component >= static_cast<std::int64_t>(counts_.size())) return 0;
  return counts_[static_cast<std::size_t>(component)];
}

Size PickerView::rowSizeForComponent(std::int64_t component) {
  auto d = delegate_.lock();
  double w = d ? d->pickerView_widthForComponent(*this, component)
               : bounds().width() / static_cast<double>(std::max<std::int64_t>(1, numberOfComponents()));
  double h = d ? d->pickerView_rowHeightForComponent(*this, component) : 32;
  return {w, h};
}

std::int64_t PickerView::selectedRowInComponent(std::int64_t component) {
  if (numberOfRowsInComponent(component) == 0) return -1;
  return selected_[static_cast<std::size_t>(component)];
}

void PickerView::selectRow_inComponent_animated(std::int64_t row, std::int64_t component, bool animated) {
  (void)animated;
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  selected_[static_cast<std::size_t>(component)] = row;
  setNeedsLayout();
}

bool PickerView::chooseRow_inComponent(std::int64_t row, std::int64_t component) {
  if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
  auto keep = sharedAs<PickerView>();
  selected_[static_cast<std::size_t>(component)] = row;
  setNeedsLayout();
  layoutIfNeeded();
  if (auto d = delegate_.lock()) d->pickerView_didSelectRow_inComponent(*this, row, component);
  return true;
}

std::shared_ptr<View> PickerView::viewForRow_forComponent(std::int64_t row, std::int64_t component) {
  layoutIfNeeded();
  if (component < 0 || component >= static_cast<std::int64_t>(shown_.size())) return nullptr;
  auto& column = shown_[static_cast<std::size_t>(component)];
  auto it = column.find(row);
  return it == column.end() ? nullptr : it->second;
}

std::shared_ptr<View> PickerView::makeRowView(std::int64_t row, std::int64_t component, std::shared_ptr<View> reusing) {
  auto d = delegate_.lock();
  if (d)
    if (auto v = d->pickerView_viewForRow_forComponent_reusingView(*this, row, component, reusing)) return v;
  auto label = std::dynamic_pointer_cast<Label>(reusing);
  if (!label) {
    label = std::make_shared<Label>();
    label->setFont(Font::systemFontOfSize(21));
    label->setTextAlignment(TextAlignment::Center);
  }
  auto title = d ? d->pickerView_titleForRow_forComponent(*this, row, component) : std::nullopt;
  label->setText(title.value_or("?"));
  return label;
}

// Each wheel shows its selected row in the middle band and as many rows
// above and below as fit.
void PickerView::layoutSubviews() {
  loadIfNeeded();
  Rect b = bounds();
  auto n = static_cast<std::int64_t>(counts_.size());
  shown_.resize(static_cast<std::size_t>(n));
  double x = 0;
  for (std::int64_t c = 0; c < n; ++c) {
    Size row = rowSizeForComponent(c);
    double h = row.height > 0 ? row.height : 32;
    std::int64_t count = counts_[static_cast<std::size_t>(c)];
    std::int64_t sel = selected_[static_cast<std::size_t>(c)];
    auto reach = static_cast<std::int64_t>(std::ceil((b.height() / 2 - h / 2) / h));
    std::int64_t first = std::max<std::int64_t>(0, sel - reach), last = std::min<std::int64_t>(count - 1, sel + reach);
    auto& column = shown_[static_cast<std::size_t>(c)];
    std::vector<std::shared_ptr<View>> spare;
    for (auto it = column.begin(); it != column.end();) {
      if (it->first < first || it->first > last) {
        it->second->removeFromSuperview();
        spare.push_back(it->second);
        it = column.erase(it);
      } else {
        ++it;
      }
    }
    for (std::int64_t r = first; r <= last; ++r) {
      auto it = column.find(r);
      std::shared_ptr<View> v;
      if (it != column.end()) {
        v = it->second;
      } else {
        std::shared_ptr<View> reusing;
        if (!spare.empty()) reusing = spare.back(), spare.pop_back();
        v = makeRowView(r, c, reusing);
        column[r] = v;
      }
      double y = b.midY() - h / 2 + static_cast<double>(r - sel) * h;
      v->setFrame({{x, y}, {row.width, h}});
      v->setAlpha(r == sel ? 1 : 0.5);
      if (v->superview().get() != this) addSubview(v);
    }
    x += row.width;
  }
}

void PickerView::drawContent(GraphicsContext& context) const {
  if (!showsSelectionIndicator_) return;
  Rect b = bounds();
  double h = 32;
  context.saveGState();
  context.setFillColor(Color(0.8, 0.8, 0.8, 1));
  context.fillRect({{0, b.midY() - h / 2}, {b.width(), 0.5}});
  context.fillRect({{0, b.midY() + h / 2}, {b.width(), 0.5}});
  context.restoreGState();
}

std::vector<std::string> PickerView::automationState() const {
  std::vector<std::string> out;
  for (std::size_t c = 0; c < selected_.size() && c < counts_.size(); ++c)
    if (counts_[c] > 0) out.push_back("row" + std::to_string(c) + "=" + std::to_string(selected_[c]));
  return out;
}

}  // namespace ui
