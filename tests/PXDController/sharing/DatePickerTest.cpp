// The expiry card: where its hour wheel opens, which marks are grey today
// and on the last allowed day, and the date it hands back.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/View/PXDDatePickerView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/PXDController/sharing/SharingFixture.h"

namespace {

// Helpers that turn wall-clock strings into dates and back. None of the formatters is given a time
// zone, so at() and text() work in the same default one and a round trip keeps the day.
class DatePicker : public SharingFixture {
 protected:
  // Moves the clock to hh:mm local time on a day after today; answers that day.
  std::string moveToNextDay(int hh, int mm) {
    // Going on to the next calendar day keeps the jump below positive even when hh:mm is earlier
    // than the present time of day.
    const std::string tomorrow = text(ns::Date::date().dateByAddingTimeInterval(86400), "yyyy-MM-dd");
    char hm[8];
    std::snprintf(hm, sizeof hm, "%02d:%02d", hh, mm);
    ns::Clock::advance(at(tomorrow + " " + hm).timeIntervalSince1970() - ns::Date::date().timeIntervalSince1970());
    ns::RunLoop::main().drain();
    return tomorrow;
  }
  static ns::Date at(const std::string& when) {
    ns::DateFormatter f;
    f.setDateFormat("yyyy-MM-dd HH:mm");
    // The result is dereferenced unchecked, so callers must pass a string that fits the pattern,
    // such as "2026-01-04 10:30".
    return *f.dateFromString(when);
  }
  static std::string text(ns::Date d, const char* pattern) {
    ns::DateFormatter f;
    f.setDateFormat(pattern);
    return f.stringFromDate(d);
  }
  static std::string dayAfter(const std::string& day, int n) {
    // Counts from noon, so a day an hour shorter or longer would not tip the result into a
    // neighbouring date.
    return text(at(day + " 12:00").dateByAddingTimeInterval(86400.0 * n), "yyyy-MM-dd");
  }
  std::shared_ptr<PXDDatePickerView> card(ns::Date start, std::optional<ns::Date> max = std::nullopt) {
    return PXDDatePickerView::initWithFrame_date_maxDate(ui::RectMake(0, 0, 270, 374), start, max);
  }
  static std::string tipAt(PXDDatePickerView& c, std::int64_t i) {
    return c.timeAry()[static_cast<std::size_t>(i)]["tip"].stringValue();
  }
  // The marks that may be kept.
  static std::vector<std::string> enabled(PXDDatePickerView& c) {
    // Keeps the order of the list, which the checks on front() and on the tail rely on.
    std::vector<std::string> out;
    for (const auto& e : c.timeAry())
      if (e["isEnable"].stringValue() == "1") out.push_back(e["tip"].stringValue());
    return out;
  }
  static std::string kept(PXDDatePickerView& c) { return tipAt(c, c.curentIdx()); }
};

// The marks are 00:00 to 23:00 and then 23:59, 25 in number. A start between two marks goes up,
// 10:30 to 11:00, and one on a mark stays; after 23:00 the next mark is 23:59, so rounding up does
// not leave the day.
TEST_F(DatePicker, ALaterDayOpensOnTheNextWholeMark) {
  const std::string today = moveToNextDay(9, 0);
  const std::string later = dayAfter(today, 3);
  for (const auto& [start, mark] : std::vector<std::pair<std::string, std::string>>{
           {"10:30", "11:00"}, {"10:00", "10:00"}, {"23:00", "23:00"}, {"23:01", "23:59"}, {"23:59", "23:59"}}) {
    auto c = card(at(later + " " + start));
    EXPECT_EQ(kept(*c), mark) << start;
    EXPECT_EQ(c->timePicker()->selectedRowInComponent(0), c->curentIdx());
    EXPECT_EQ(enabled(*c).size(), 25u) << start;
    // The card's date is the bare day at midnight; the time lives in the mark until confirmation
    // joins them.
    EXPECT_EQ(c->date(), at(later + " 00:00"));
  }
  auto c = card(at(later + " 10:30"));
  EXPECT_EQ(c->frame().height(), 374);
  EXPECT_EQ(c->sureBtn()->frame().maxY(), 374.5);
  // 5000 rows repeat the 25 marks 200 times, so row r stands for mark r % 25.
  EXPECT_EQ(c->pickerView_numberOfRowsInComponent(*c->timePicker(), 0), 5000);
}

TEST_F(DatePicker, TodayGreysThePastMarks) {
  const std::string today = moveToNextDay(14, 20);
  auto c = card(at(today + " 18:00"));
  auto marks = enabled(*c);
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front(), "15:00");
  EXPECT_EQ(marks.size(), 10u);  // 15:00 ... 23:00, 23:59
  EXPECT_EQ(kept(*c), "18:00");

  // A start already past stays chosen, grey, until a wheel moves; a grey
  // row snaps to the first enabled mark.
  auto early = card(at(today + " 09:00"));
  EXPECT_EQ(kept(*early), "09:00");
  // Row 77 is 77 % 25 = 2, the mark 02:00, grey at 14:20. The wheel is sent back to row 15, in the
  // first repeat, not to row 90.
  early->timePicker()->chooseRow_inComponent(25 * 3 + 2, 0);
  EXPECT_EQ(kept(*early), "15:00");
  EXPECT_EQ(early->timePicker()->selectedRowInComponent(0), 15);
  early->timePicker()->chooseRow_inComponent(25 * 3 + 20, 0);
  EXPECT_EQ(kept(*early), "20:00");

  // Moving to a later day makes every mark black and keeps the chosen one.
  early->datePicker()->chooseDate(at(dayAfter(today, 2) + " 00:00"));
  EXPECT_EQ(enabled(*early).size(), 25u);
  EXPECT_EQ(kept(*early), "20:00");
  EXPECT_FALSE(early->isSetEnable());
}

TEST_F(DatePicker, LateInTheEveningOnly2359IsLeft) {
  const std::string today = moveToNextDay(23, 1);
  auto c = card(at(today + " 23:30"));
  EXPECT_EQ(enabled(*c), (std::vector<std::string>{"23:59"}));
  EXPECT_EQ(kept(*c), "23:59");
}

TEST_F(DatePicker, TheLastDayGreysTheMarksAfterTheLimit) {
  const std::string today = moveToNextDay(9, 0);
  const std::string last = dayAfter(today, 5);
  for (const auto& [limit, marks] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"23:10", {"23:00", "23:59"}}, {"15:30", {"15:00"}}, {"00:30", {"00:00"}}, {"23:59", {"23:00", "23:59"}}}) {
    // The card opens on an earlier day at 20:00, so that moving the date wheel is what brings the
    // limit in.
    auto c = card(at(dayAfter(today, 2) + " 20:00"), at(last + " " + limit));
    c->datePicker()->chooseDate(at(last + " 00:00"));
    auto shown = enabled(*c);
    ASSERT_FALSE(shown.empty()) << limit;
    // Compares just the tail, as many marks as the case names; min() keeps the iterator from going
    // before begin() when fewer are shown.
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<long>(std::min(shown.size(), marks.size())), shown.end()),
              marks) << limit;
    EXPECT_EQ(shown.front(), "00:00");
    // A later mark kept moves back to the last enabled one.
    EXPECT_EQ(kept(*c), limit == "00:30" || limit == "15:30" ? marks.back() : "20:00") << limit;
  }

  // Opened on the last day (not today): everything enabled until the day moves.
  auto c = card(at(last + " 23:59"), at(last + " 23:10"));
  EXPECT_EQ(enabled(*c).size(), 25u);
  ns::Date handed;
  c->setSureBlock([&](ns::Date d) { handed = d; });
  c->sure();
  EXPECT_EQ(handed, at(last + " 23:59"));
  // The date wheel's own limit is cut to midnight of the last day.
  EXPECT_EQ(c->datePicker()->maximumDate(), at(last + " 00:00"));
}

TEST_F(DatePicker, ConfirmJoinsTheDayAndTheMarkAndCancelOnlyCalls) {
  const std::string today = moveToNextDay(9, 0);
  auto c = card(at(dayAfter(today, 1) + " 10:30"));
  ns::Date handed;
  bool cancelled = false;
  c->setSureBlock([&](ns::Date d) { handed = d; });
  c->setCancelBlock([&] { cancelled = true; });
  // Row 265 is 265 % 25 = 15, the mark 15:00. It must survive the day change that follows.
  c->timePicker()->chooseRow_inComponent(25 * 10 + 15, 0);
  c->datePicker()->chooseDate(at(dayAfter(today, 4) + " 00:00"));
  c->sure();
  EXPECT_EQ(handed, at(dayAfter(today, 4) + " 15:00"));
  c->cancel();
  EXPECT_TRUE(cancelled);
}

}  // namespace
