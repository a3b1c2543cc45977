// Date pickers: a date (or time, or both, or a count-down) kept within the
// minimum and maximum dates, shown as the wheels would read it. A person's
// choice sends value-changed; setting the date from code sends nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Label.h"

namespace ui {

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
 public:
  explicit DatePicker(Rect frame = {{0, 0}, {320, 216}});
  static std::shared_ptr<DatePicker> create(Rect frame = {{0, 0}, {320, 216}}) {
    return std::make_shared<DatePicker>(frame);
  }

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode m) { mode_ = m; setNeedsLayout(); }
  // Starts at the moment the picker is made.
  ns::Date date() const { return date_; }
  void setDate(ns::Date d) { setDate_animated(d, false); }
  // Kept within the minimum and maximum dates.
  void setDate_animated(ns::Date d, bool animated);
  const std::optional<ns::Date>& minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<ns::Date> d);
  const std::optional<ns::Date>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<ns::Date> d);
  std::int64_t minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(std::int64_t m) { minuteInterval_ = m >= 1 && m <= 30 && 60 % m == 0 ? m : 1; }
  double countDownDuration() const { return countDownDuration_; }
  void setCountDownDuration(double s) { countDownDuration_ = std::max(0.0, s); setNeedsLayout(); }
  // Empty: the device's.
  const std::string& timeZoneName() const { return timeZoneName_; }
  void setTimeZoneName(std::string z) { timeZoneName_ = std::move(z); setNeedsLayout(); }
  const std::string& locale() const { return locale_; }
  void setLocale(std::string l) { locale_ = std::move(l); setNeedsLayout(); }

  // A person turns the wheels to `d`: kept within the limits and on the
  // minute interval, then value-changed is sent.
  void chooseDate(ns::Date d);
  // What the wheels show ("2024-05-01", "14:30", "2024-05-01 14:30",
  // "1:05" for a count-down).
  std::string displayedText() const;

  void layoutSubviews() override;
  std::vector<std::string> automationTexts() const override;

 private:
  ns::Date clamped(ns::Date d) const;
  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  ns::Date date_;
  std::optional<ns::Date> minimumDate_, maximumDate_;
  std::int64_t minuteInterval_ = 1;
  double countDownDuration_ = 0;
  std::string timeZoneName_;
  std::string locale_;
  std::shared_ptr<Label> label_;
};

using DatePickerPtr = std::shared_ptr<DatePicker>;

}  // namespace ui
