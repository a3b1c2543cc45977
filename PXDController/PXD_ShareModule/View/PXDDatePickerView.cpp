/*
 * Lets the user pick a day and an hour mark and hands them back joined as one date. The marks live
 * in timeAry_, each with its text and a flag that says whether it may be kept; build() prepares
 * them for the start date and dateChange() flags them anew when the chosen day calls for it.
 * curentIdx_ is the mark in force: it follows the hour wheel, moves to enableIdx_ when a grey mark
 * is hit, and is what sure() reads. Views are created at first use, so date_ and maxDate_ must be
 * set before the day wheel is touched.
 */
#include "PXDController/PXD_ShareModule/View/PXDDatePickerView.h"

#include <cstdio>

#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Font.h"

namespace {

std::string localised(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// Hour and minute of a mark, read back from its text.
std::pair<std::int64_t, std::int64_t> hourMinute(const ns::Value& entry) {
  // "23:59" gives 23 and 59; a text without a colon is read whole as the hour, with minute 0.
  const std::string tip = entry["tip"].stringValue();
  const std::size_t colon = tip.find(':');
  return {ns::integerValueOfText(tip.substr(0, colon)),
          colon == std::string::npos ? 0 : ns::integerValueOfText(tip.substr(colon + 1))};
}

// A column's title over the pickers.
std::shared_ptr<ui::Label> columnTitle(std::string_view key) {
  auto label = ui::Label::create();
  label->setTextColor(ui::Color::blackColor());
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(localised(key));
  return label;
}

// A dividing line: a label filled in light grey.
std::shared_ptr<ui::Label> greyLine() {
  auto line = ui::Label::create();
  line->setBackgroundColor(ui::Color::lightGrayColor());
  return line;
}

// The hour alone does not tell 23:59 from 23:00, the mark before it, so the minute is compared
// too.
bool isLastMark(std::int64_t h, std::int64_t m) { return h == 23 && m == 59; }

// Edits a copy of the entry's dictionary and stores it back, so the caller must pass the array's
// own element; a copied entry would leave the marks unchanged.
void setEnabled(ns::Value& entry, bool enabled) {
  ns::Dictionary edited = entry.dictionary();
  edited.set("isEnable", enabled ? "1" : "0");
  entry = edited;
}

// The hour of an "HH:mm" text, taken up to the next whole hour.
std::int64_t roundedUpHour(const std::string& hm) {
  // "14:20" gives 15 and "14:00" stays 14. From "23:01" on the result is 24, an hour no mark has,
  // which the callers match with the 23:59 mark.
  const std::size_t colon = hm.find(':');
  std::int64_t hour = ns::integerValueOfText(hm.substr(0, colon));
  if (colon != std::string::npos && ns::integerValueOfText(hm.substr(colon + 1)) > 0) ++hour;
  return hour;
}

}  // namespace

std::shared_ptr<PXDDatePickerView> PXDDatePickerView::initWithFrame_date_maxDate(ui::Rect frame, ns::Date date,
                                                                                 std::optional<ns::Date> maxDate) {
  // build() hands the card's own shared pointer to its controls, so it cannot run in the
  // constructor. maxDate_ goes in first because the day wheel reads it once, at creation.
  auto card = std::make_shared<PXDDatePickerView>(frame);
  card->maxDate_ = maxDate;
  card->build(date);
  return card;
}

// The pattern is itself a key of the translated texts, so the written form can differ by language.
std::string PXDDatePickerView::format(ns::Date date, const char* pattern) const {
  ns::DateFormatter formatter;
  formatter.setDateFormat(localised(pattern));
  return formatter.stringFromDate(date);
}

// Writes the day without its time and reads it back, so two dates of one day come out equal and
// can be compared. No date gives no date.
std::optional<ns::Date> PXDDatePickerView::getYMRDate(std::optional<ns::Date> date) const {
  if (!date) return std::nullopt;
  ns::DateFormatter formatter;
  formatter.setDateFormat(localised("yyyy-MM-dd"));
  return formatter.dateFromString(formatter.stringFromDate(*date));
}

// Filled at the first call: places 0 to 23 hold the whole hours, so place and hour agree there,
// and place 24 holds 23:59. Later calls return the same array with the flags last set.
ns::Array& PXDDatePickerView::timeAry() {
  if (!timeAry_) {
    timeAry_.emplace();
    for (int hour = 0; hour < 24; ++hour) {
      char tip[16];
      std::snprintf(tip, sizeof tip, "%02d:00", hour);
      timeAry_->push_back(ns::Dictionary{{"tip", std::string(tip)}, {"isEnable", "1"}});
    }
    timeAry_->push_back(ns::Dictionary{{"tip", "23:59"}, {"isEnable", "1"}});
  }
  return *timeAry_;
}

void PXDDatePickerView::build(ns::Date start) {
  setBackgroundColor(ui::Color::whiteColor());
  date_ = getYMRDate(start);
  startIdx_ = 0;
  enableIdx_ = 0;
  isSetEnable_ = false;
  startHour_ = roundedUpHour(format(start, "HH:mm"));
  // For today the passed marks must turn grey, and setStartHMEnable() finds the start mark in the
  // same pass; for another day only the start mark is sought.
  if (date_ == getYMRDate(ns::Date::date())) {
    setStartHMEnable();
  } else {
    const ns::Array& marks = timeAry();
    for (std::int64_t i = 0; i < kMarks; ++i) {
      const auto [h, m] = hourMinute(marks[static_cast<std::size_t>(i)]);
      // A start at 14:20 has startHour_ 15 and stops at place 15; one at 23:10 has 24, which the
      // last mark alone answers.
      if ((startHour_ < 24 && h >= startHour_) || (startHour_ >= 24 && isLastMark(h, m))) {
        startIdx_ = i;
        break;
      }
    }
    dataAry_ = ns::Array{ns::Value(timeAry())};
  }

  // The parts have fixed heights and end at 374.5 points; only the width is taken from the frame.
  const double W = frame().width();
  dateTitle()->setFrame(ui::RectMake(0, 12, W, 15));
  datePicker()->setFrame(ui::RectMake(0, 39, W, 120));
  timeTitle()->setFrame(ui::RectMake(0, 169, W, 15));
  timePicker()->setFrame(ui::RectMake(0, 194, W, 120));
  bottomLine()->setFrame(ui::RectMake(0, 324, W, 0.5));
  cancelBtn()->setFrame(ui::RectMake(0, 324.5, W / 2, 50));
  bottomCenterLine()->setFrame(ui::RectMake(W / 2, 324, 0.5, 50));
  sureBtn()->setFrame(ui::RectMake(W / 2, 324.5, W / 2, 50));
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{dateTitle(), datePicker(), timeTitle(), timePicker(),
                                                        bottomLine(), cancelBtn(), bottomCenterLine(), sureBtn()})
    addSubview(view);
  // The wheel is turned by code here, so curentIdx_ is set to match; otherwise the start mark
  // would show while sure() still used place 0.
  timePicker()->selectRow_inComponent_animated(startIdx_, 0, true);
  curentIdx_ = startIdx_;
}

std::shared_ptr<ui::Label> PXDDatePickerView::dateTitle() {
  if (!dateTitle_) dateTitle_ = columnTitle("日期");
  return dateTitle_;
}

std::shared_ptr<ui::Label> PXDDatePickerView::timeTitle() {
  if (!timeTitle_) timeTitle_ = columnTitle("时间点");
  return timeTitle_;
}

// date_ and maxDate_ count only when the wheel is created. Its upper limit is the last day's
// 00:00; the hours of that day are limited by setEndHMEnable().
std::shared_ptr<ui::DatePicker> PXDDatePickerView::datePicker() {
  if (!datePicker_) {
    datePicker_ = ui::DatePicker::create();
    datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
    datePicker_->setMinimumDate(ns::Date::date());
    if (maxDate_) datePicker_->setMaximumDate(getYMRDate(maxDate_));
    if (date_) datePicker_->setDate(*date_);
    datePicker_->addTarget_action_forControlEvents(sharedAs<PXDDatePickerView>(), &PXDDatePickerView::dateChange,
                                                   ui::ControlEvents::ValueChanged, "dateChange:");
  }
  return datePicker_;
}

std::shared_ptr<ui::PickerView> PXDDatePickerView::timePicker() {
  if (!timePicker_) {
    timePicker_ = ui::PickerView::create();
    timePicker_->setBackgroundColor(ui::Color::whiteColor());
    auto self = sharedAs<PXDDatePickerView>();
    // Weak, because the card owns the wheel and a strong pointer back would keep both alive.
    timePicker_->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(self));
    timePicker_->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(self));
    timePicker_->setShowsSelectionIndicator(true);
  }
  return timePicker_;
}

std::shared_ptr<ui::Label> PXDDatePickerView::bottomLine() {
  if (!bottomLine_) bottomLine_ = greyLine();
  return bottomLine_;
}

std::shared_ptr<ui::Label> PXDDatePickerView::bottomCenterLine() {
  if (!bottomCenterLine_) bottomCenterLine_ = greyLine();
  return bottomCenterLine_;
}

std::shared_ptr<ui::Button> PXDDatePickerView::cancelBtn() {
  if (!cancelBtn_) {
    cancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cancelBtn_->setTitle_forState(localised("取消"), ui::ControlState::Normal);
    cancelBtn_->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
    cancelBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    cancelBtn_->addTarget_action_forControlEvents(sharedAs<PXDDatePickerView>(), &PXDDatePickerView::cancel,
                                                  ui::ControlEvents::TouchUpInside, "cancel");
  }
  return cancelBtn_;
}

std::shared_ptr<ui::Button> PXDDatePickerView::sureBtn() {
  if (!sureBtn_) {
    sureBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sureBtn_->setTitle_forState(localised("确认"), ui::ControlState::Normal);
    sureBtn_->setTitleColor_forState(ui::Color::redColor(), ui::ControlState::Normal);
    sureBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    sureBtn_->addTarget_action_forControlEvents(sharedAs<PXDDatePickerView>(), &PXDDatePickerView::sure,
                                                ui::ControlEvents::TouchUpInside, "sure");
  }
  return sureBtn_;
}

// One pass finds two places: the start mark from startHour_, and the first open mark from the
// present time. At 14:20 enableHour_ is 15, places 0 to 14 turn grey and enableIdx_ is 15; at
// 23:10 it is 24, which leaves 23:59 alone open.
void PXDDatePickerView::setStartHMEnable() {
  startIdx_ = 0;
  enableIdx_ = 0;
  enableHour_ = roundedUpHour(format(ns::Date::date(), "HH:mm"));
  bool startFound = false, enableFound = false;
  ns::Array& marks = timeAry();
  for (std::int64_t i = 0; i < kMarks; ++i) {
    ns::Value& entry = marks[static_cast<std::size_t>(i)];
    const auto [h, m] = hourMinute(entry);
    const bool last = isLastMark(h, m);
    if (!startFound && ((startHour_ < 24 && h >= startHour_) || (last && startHour_ >= 24))) {
      startIdx_ = i;
      startFound = true;
    }
    const bool enabled = (enableHour_ < 24 && h >= enableHour_) || (last && enableHour_ >= 24);
    setEnabled(entry, enabled);
    if (enabled && !enableFound) {
      enableIdx_ = i;
      enableFound = true;
    }
  }
  dataAry_ = ns::Array{ns::Value(marks)};
  // Tells dateChange() that grey marks may have to be opened again on the next free day.
  isSetEnable_ = true;
}

// Here enableHour_ is an upper bound, and the walk runs from the last mark down so that enableIdx_
// becomes the latest open mark. A limit at 18:30 gives hour 18, keeps 00:00 to 18:00 and sets
// enableIdx_ to 18. Without maxDate_ the flags stay as they were.
void PXDDatePickerView::setEndHMEnable() {
  startIdx_ = 0;
  enableIdx_ = 0;
  if (!maxDate_) return;
  const std::string limit = format(*maxDate_, "HH:mm");
  enableHour_ = limit == "23:59" ? 24 : ns::integerValueOfText(limit.substr(0, limit.find(':')));
  bool found = false;
  ns::Array& marks = timeAry();
  for (std::int64_t i = kMarks - 1; i >= 0; --i) {
    ns::Value& entry = marks[static_cast<std::size_t>(i)];
    const bool enabled = hourMinute(entry).first <= enableHour_;
    setEnabled(entry, enabled);
    if (enabled && !found) {
      enableIdx_ = i;
      found = true;
    }
  }
  dataAry_ = ns::Array{ns::Value(marks)};
  isSetEnable_ = true;
}

// The index is a place in timeAry(), so the wheel lands in the first of its repeats.
void PXDDatePickerView::selectHour(std::int64_t index) {
  timePicker()->selectRow_inComponent_animated(index, 0, true);
}

// Days are compared by their written form, which leaves out the time of day.
void PXDDatePickerView::dateChange(const std::shared_ptr<ui::DatePicker>& picker) {
  const ns::Date chosen = picker ? picker->date() : datePicker()->date();
  const std::string day = format(chosen, "yyyy-MM-dd");
  if (day == format(ns::Date::date(), "yyyy-MM-dd")) {
    ns::Log("选择的日期是当天");
    setStartHMEnable();
    // Rows take their colour when their view is made, so the reload has to follow the new flags.
    timePicker()->reloadAllComponents();
    // A mark that is still open is kept: at 14:20, with enableIdx_ 15, place 20 stays and place 9
    // moves up to 15.
    if (curentIdx_ >= enableIdx_) {
      selectHour(curentIdx_);
    } else {
      selectHour(enableIdx_);
      curentIdx_ = enableIdx_;
    }
  } else if (maxDate_ && day == format(*maxDate_, "yyyy-MM-dd")) {
    ns::Log("有日期限制并且选择的日期是最后一天");
    setEndHMEnable();
    timePicker()->reloadAllComponents();
    // The bound works the other way here: with a limit at 18:30, place 20 moves down to 18 and
    // place 9 stays.
    if (curentIdx_ > enableIdx_) {
      selectHour(enableIdx_);
      curentIdx_ = enableIdx_;
    } else {
      selectHour(curentIdx_);
    }
  } else {
    ns::Log("选择的日期不是当天也不是限制日期的最后一天");
    // Going from one free day to another leaves the marks open, so the wheel is reloaded only when
    // flags were set for today or the last day.
    if (isSetEnable_) {
      for (ns::Value& entry : timeAry()) setEnabled(entry, true);
      dataAry_ = ns::Array{ns::Value(timeAry())};
      timePicker()->reloadAllComponents();
      selectHour(curentIdx_);
      isSetEnable_ = false;
    }
  }
}

void PXDDatePickerView::cancel() {
  if (cancelBlock_) cancelBlock_();
}

// Day and mark are joined with a blank and read by one pattern, so the translated "yyyy-MM-dd
// HH:mm" must be the translated "yyyy-MM-dd" followed by a blank and "HH:mm". If the text cannot
// be read, sureBlock_ is not called.
void PXDDatePickerView::sure() {
  if (!sureBlock_) return;
  const std::string text = format(datePicker()->date(), "yyyy-MM-dd") + " " +
                           timeAry()[static_cast<std::size_t>(curentIdx_)]["tip"].stringValue();
  ns::DateFormatter formatter;
  formatter.setDateFormat(localised("yyyy-MM-dd HH:mm"));
  if (auto chosen = formatter.dateFromString(text)) sureBlock_(*chosen);
}

std::int64_t PXDDatePickerView::numberOfComponentsInPickerView(ui::PickerView& pickerView) {
  (void)pickerView;
  // dataAry_ holds the whole list of marks as its one element, which makes one column; the rows
  // themselves are read from timeAry().
  return static_cast<std::int64_t>(dataAry_.size());
}

std::int64_t PXDDatePickerView::pickerView_numberOfRowsInComponent(ui::PickerView& pickerView, std::int64_t component) {
  (void)pickerView, (void)component;
  // 25 marks times 200 repeats make 5000 rows, so the wheel turns on from 23:59 to 00:00.
  return static_cast<std::int64_t>(timeAry().size()) * kRepeats;
}

double PXDDatePickerView::pickerView_rowHeightForComponent(ui::PickerView& pickerView, std::int64_t component) {
  (void)pickerView, (void)component;
  return 40;
}

std::shared_ptr<ui::View> PXDDatePickerView::pickerView_viewForRow_forComponent_reusingView(
    ui::PickerView& pickerView, std::int64_t row, std::int64_t component, std::shared_ptr<ui::View> reusing) {
  (void)pickerView, (void)component;
  // A null view or one of another class fails the cast and is replaced by a new label. Text and
  // colour are set on each call, since a reused label still shows another mark.
  auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
  if (!label) {
    label = ui::Label::create(ui::RectMake(0, 0, frame().width(), 40));
    label->setFont(ui::Font::systemFontOfSize(22));
    label->setTextAlignment(ui::TextAlignment::Center);
  }
  const ns::Value& entry = timeAry()[static_cast<std::size_t>(row % kMarks)];
  label->setText(entry["tip"].stringValue());
  label->setTextColor(entry["isEnable"].stringValue() == "1" ? ui::Color::blackColor() : ui::Color::lightGrayColor());
  return label;
}

void PXDDatePickerView::pickerView_didSelectRow_inComponent(ui::PickerView& pickerView, std::int64_t row,
                                                            std::int64_t component) {
  (void)pickerView, (void)component;
  // Row 57 is place 7, "07:00", in the third repeat. A grey mark sends the wheel back to
  // enableIdx_, the first open mark today or the latest open one on the last day.
  const std::int64_t index = row % kMarks;
  if (timeAry()[static_cast<std::size_t>(index)]["isEnable"].stringValue() == "0") {
    selectHour(enableIdx_);
    curentIdx_ = enableIdx_;
  } else {
    curentIdx_ = index;
  }
}
