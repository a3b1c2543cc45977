/*
 * Keeps one date within optional limits and shows it as text in a single label. Setters and a
 * person's choice both pass through the same clamping and then ask for layout, which rewrites the
 * label. Only the person's choice also sends an event.
 */
#include "platform/uikit/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"

namespace ui {

UI_AUTOMATION_REGISTER(datePickerVerbs) { ListAutomation::registerVerbs(); }

DatePicker::DatePicker(Rect frame) : Control(frame), date_(ns::Date::date()) {
  setBackgroundColor(Color::whiteColor());
  label_ = std::make_shared<Label>();
  label_->setFont(Font::systemFontOfSize(21));
  label_->setTextAlignment(TextAlignment::Center);
  label_->setAutomationInternal(true);
}

ns::Date DatePicker::clamped(ns::Date d) const {
  // A missing limit is skipped. The maximum is applied last, so it wins if the limits cross.
  if (minimumDate_ && d < *minimumDate_) d = *minimumDate_;
  if (maximumDate_ && d > *maximumDate_) d = *maximumDate_;
  return d;
}

void DatePicker::setDate_animated(ns::Date d, bool animated) {
  (void)animated;
  date_ = clamped(d);
  setNeedsLayout();
}

void DatePicker::setMinimumDate(std::optional<ns::Date> d) {
  minimumDate_ = d;
  date_ = clamped(date_);
  setNeedsLayout();
}

void DatePicker::setMaximumDate(std::optional<ns::Date> d) {
  maximumDate_ = d;
  date_ = clamped(date_);
  setNeedsLayout();
}

void DatePicker::chooseDate(ns::Date d) {
  if (mode_ != DatePickerMode::Date && minuteInterval_ > 1) {
    // The minute wheel stops on the interval's marks.
    double step = static_cast<double>(minuteInterval_) * 60;
    // Rounds down to a multiple of the step: with 15 minutes the step is 900 seconds, so 1000
    // becomes 900.
    double t = d.timeIntervalSince1970();
    d = ns::Date::dateWithTimeIntervalSince1970(std::floor(t / step) * step);
  }
  date_ = clamped(d);
  setNeedsLayout();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

std::string DatePicker::displayedText() const {
  if (mode_ == DatePickerMode::CountDownTimer) {
    // Whole minutes only: 3900 seconds is 65 minutes, shown as 1:05.
    auto minutes = static_cast<long>(countDownDuration_ / 60);
    std::string mm = std::to_string(minutes % 60);
    if (mm.size() < 2) mm = "0" + mm;
    return std::to_string(minutes / 60) + ":" + mm;
  }
  ns::DateFormatter f;
  f.setLocale(locale_.empty() ? "en_US_POSIX" : locale_);
  if (!timeZoneName_.empty())
    if (auto z = ns::TimeZone::timeZoneWithName(timeZoneName_)) f.setTimeZone(*z);
  switch (mode_) {
    case DatePickerMode::Time: f.setDateFormat("HH:mm"); break;
    case DatePickerMode::Date: f.setDateFormat("yyyy-MM-dd"); break;
    default: f.setDateFormat("yyyy-MM-dd HH:mm"); break;
  }
  return f.stringFromDate(date_);
}

void DatePicker::layoutSubviews() {
  // Joined at layout because no shared pointer to the picker exists during construction; the check
  // avoids adding the label again on later passes.
  if (label_->superview().get() != this) addSubview(label_);
  label_->setText(displayedText());
  label_->setFrame(bounds());
}

std::vector<std::string> DatePicker::automationTexts() const { return {displayedText()}; }

}  // namespace ui
