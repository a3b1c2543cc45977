// Picker views: wheels (components) of rows from a data source, each with
// one selected row shown in the middle and its neighbours above and below.
// Only the rows in sight are asked for (a wheel of thousands of rows costs
// what it shows). Selecting from code tells nobody; a person's choice tells
// the delegate.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual std::int64_t numberOfComponentsInPickerView(PickerView& pickerView) = 0;
  virtual std::int64_t pickerView_numberOfRowsInComponent(PickerView& pickerView, std::int64_t component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  // Default: the components share the width.
  virtual double pickerView_widthForComponent(PickerView& pickerView, std::int64_t component);
  virtual double pickerView_rowHeightForComponent(PickerView& pickerView, std::int64_t component) {
    (void)pickerView, (void)component;
    return 32;
  }
  virtual std::optional<std::string> pickerView_titleForRow_forComponent(PickerView& pickerView, std::int64_t row,
                                                                          std::int64_t component) {
    (void)pickerView, (void)row, (void)component;
    return std::nullopt;
  }
  // Null: a label with the row's title. `reusing` is a view that left sight.
  virtual std::shared_ptr<View> pickerView_viewForRow_forComponent_reusingView(PickerView& pickerView,
                                                                              std::int64_t row,
                                                                              std::int64_t component,
                                                                              std::shared_ptr<View> reusing) {
    (void)pickerView, (void)row, (void)component, (void)reusing;
    return nullptr;
  }
  virtual void pickerView_didSelectRow_inComponent(PickerView& pickerView, std::int64_t row, std::int64_t component) {
    (void)pickerView, (void)row, (void)component;
  }
};

class PickerView : public View {
 public:
  explicit PickerView(Rect frame = {{0, 0}, {320, 216}});
  ~PickerView() override;
  static std::shared_ptr<PickerView> create(Rect frame = {{0, 0}, {320, 216}}) {
    return std::make_shared<PickerView>(frame);
  }

  std::weak_ptr<PickerViewDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<PickerViewDataSource> d);
  std::weak_ptr<PickerViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PickerViewDelegate> d);
  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool v) { showsSelectionIndicator_ = v; }

  std::int64_t numberOfComponents();
  std::int64_t numberOfRowsInComponent(std::int64_t component);
  Size rowSizeForComponent(std::int64_t component);
  void reloadAllComponents();
  void reloadComponent(std::int64_t component);
  // -1 for a component without rows.
  std::int64_t selectedRowInComponent(std::int64_t component);
  // From code: no delegate call; a row out of range is ignored.
  void selectRow_inComponent_animated(std::int64_t row, std::int64_t component, bool animated);
  // The view showing that row, while it is in sight.
  std::shared_ptr<View> viewForRow_forComponent(std::int64_t row, std::int64_t component);

  // A person turns wheel `component` to `row`: it is selected and the
  // delegate hears of it. False when there is no such row.
  bool chooseRow_inComponent(std::int64_t row, std::int64_t component);

  void layoutSubviews() override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  void loadIfNeeded();
  std::shared_ptr<View> makeRowView(std::int64_t row, std::int64_t component, std::shared_ptr<View> reusing);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  bool showsSelectionIndicator_ = true;
  bool loaded_ = false;
  std::vector<std::int64_t> counts_;
  std::vector<std::int64_t> selected_;
  // Rows in sight per component, by row.
  std::vector<std::map<std::int64_t, std::shared_ptr<View>>> shown_;
};

using PickerViewPtr = std::shared_ptr<PickerView>;

}  // namespace ui
