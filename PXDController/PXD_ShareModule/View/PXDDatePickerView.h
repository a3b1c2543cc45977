// The expiry card: a day wheel from today up to an optional last day and a
// wheel of 25 hour marks ("00:00" ... "23:00", "23:59"). Marks already past
// today, and marks after the limit on the last day, are grey and cannot be
// kept. The card only calls its two blocks; its owner removes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/View.h"

// Must be held by a shared pointer, since its controls and the hour wheel are given pointers to
// it.
class PXDDatePickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  // Length of timeAry(): 24 whole hours and 23:59. The loops and the row arithmetic rely on it, so
  // change it together with the code that fills the array.
  static constexpr std::int64_t kMarks = 25;
  // How often the marks recur down the hour wheel; row % kMarks leads back to the mark.
  static constexpr std::int64_t kRepeats = 200;

  static std::shared_ptr<PXDDatePickerView> initWithFrame_date_maxDate(ui::Rect frame, ns::Date date,
                                                                       std::optional<ns::Date> maxDate);
  // Leaves the card empty; initWithFrame_date_maxDate() also fills it.
  explicit PXDDatePickerView(ui::Rect frame) : ui::View(frame) {}

  std::optional<ns::Date> date() const { return date_; }
  std::optional<ns::Date> maxDate() const { return maxDate_; }
  // This and the other view getters create their view at the first call and return the same one
  // afterwards.
  std::shared_ptr<ui::Label> dateTitle();
  std::shared_ptr<ui::DatePicker> datePicker();
  std::shared_ptr<ui::Label> timeTitle();
  std::shared_ptr<ui::PickerView> timePicker();
  std::shared_ptr<ui::Label> bottomLine();
  std::shared_ptr<ui::Label> bottomCenterLine();
  std::shared_ptr<ui::Button> cancelBtn();
  std::shared_ptr<ui::Button> sureBtn();
  ns::Array& timeAry();
  const ns::Array& dataAry() const { return dataAry_; }
  std::int64_t startHour() const { return startHour_; }
  std::int64_t startIdx() const { return startIdx_; }
  // The lowest open hour when set for today, the highest when set for the last day.
  std::int64_t enableHour() const { return enableHour_; }
  // The place a grey pick falls back to.
  std::int64_t enableIdx() const { return enableIdx_; }
  std::int64_t curentIdx() const { return curentIdx_; }
  bool isSetEnable() const { return isSetEnable_; }
  void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }
  void setSureBlock(std::function<void(ns::Date)> block) { sureBlock_ = std::move(block); }

  // 00:00 of the same day.
  std::optional<ns::Date> getYMRDate(std::optional<ns::Date> date) const;
  // Rewrites the flag of every mark, as setEndHMEnable() does when there is a limit, so the later
  // call decides.
  void setStartHMEnable();
  void setEndHMEnable();
  void dateChange(const std::shared_ptr<ui::DatePicker>& picker);
  void cancel();
  void sure();

  std::int64_t numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
  std::int64_t pickerView_numberOfRowsInComponent(ui::PickerView& pickerView, std::int64_t component) override;
  double pickerView_rowHeightForComponent(ui::PickerView& pickerView, std::int64_t component) override;
  std::shared_ptr<ui::View> pickerView_viewForRow_forComponent_reusingView(ui::PickerView& pickerView,
                                                                          std::int64_t row, std::int64_t component,
                                                                          std::shared_ptr<ui::View> reusing) override;
  void pickerView_didSelectRow_inComponent(ui::PickerView& pickerView, std::int64_t row,
                                           std::int64_t component) override;

 private:
  void build(ns::Date start);
  std::string format(ns::Date date, const char* pattern) const;
  void selectHour(std::int64_t index);

  // The start day at 00:00. The day wheel does not change it; sure() reads the chosen day from
  // datePicker().
  std::optional<ns::Date> date_;
  std::optional<ns::Date> maxDate_;
  std::shared_ptr<ui::Label> dateTitle_, timeTitle_, bottomLine_, bottomCenterLine_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::PickerView> timePicker_;
  std::shared_ptr<ui::Button> cancelBtn_, sureBtn_;
  ns::Array dataAry_;
  std::optional<ns::Array> timeAry_;
  // The hours can reach 24, past the last mark's hour; the indexes are places 0 to 24 in
  // timeAry().
  std::int64_t startHour_ = 0, startIdx_ = 0, enableHour_ = 0, enableIdx_ = 0, curentIdx_ = 0;
  // True once flags were set for today or the last day, until a free day opens the marks again.
  bool isSetEnable_ = false;
  // Either block may be unset; its button then does nothing.
  std::function<void()> cancelBlock_;
  std::function<void(ns::Date)> sureBlock_;
};
