// Picker wheels (rows in components) and date pickers: only the rows in
// sight are made, code selects silently, a person's choice is told once, and
// dates keep within their limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/ScreenFixtures.h"

namespace {

using namespace ui;

// The hour wheel of the system's expiry picker: 25 marks repeated 200 times.
class HourWheel : public PickerViewDataSource, public PickerViewDelegate {
 public:
  std::vector<std::int64_t> chosen;
  int reused = 0;
  std::int64_t numberOfComponentsInPickerView(PickerView&) override { return 1; }
  // 25 * 200 gives 5000 rows, so valid rows run from 0 to 4999 and row 5000 is the first one a
  // command must refuse.
  std::int64_t pickerView_numberOfRowsInComponent(PickerView&, std::int64_t) override { return 25 * 200; }
  double pickerView_rowHeightForComponent(PickerView&, std::int64_t) override { return 40; }
  std::shared_ptr<View> pickerView_viewForRow_forComponent_reusingView(PickerView&, std::int64_t row, std::int64_t,
                                                                      std::shared_ptr<View> reusing) override {
    // The cast gives null both when no view is handed back and when the view is not a Label, so
    // either case falls through to making a new one.
    auto label = std::dynamic_pointer_cast<Label>(reusing);
    if (label)
      ++reused;
    else
      label = std::make_shared<Label>();
    // The text is set on reused labels too, since they still carry their former row's text. Row
    // 2509 gives 2509 % 25 = 9, so "9:00".
    label->setText(std::to_string(row % 25) + ":00");
    return label;
  }
  void pickerView_didSelectRow_inComponent(PickerView&, std::int64_t row, std::int64_t) override {
    chosen.push_back(row);
  }
};

class TablePickerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The settings are process-wide, so they are kept here for TearDown to put back. The zone is
    // fixed before the window exists, so the dates shown do not depend on the machine running the
    // test.
    saved = ns::DeviceSettings::current();
    auto s = saved;
    s.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(s);
    shown = std::make_unique<uitest::ShownWindow>();
    host = shown->host;
  }
  void TearDown() override {
    // The window goes first, while the test's time zone still holds, which reverses the order of
    // SetUp.
    shown.reset();
    ns::DeviceSettings::set(saved);
  }
  ns::DeviceSettings saved;
  std::unique_ptr<uitest::ShownWindow> shown;
  std::shared_ptr<ViewController> host;
};

TEST_F(TablePickerTest, WheelShowsRowsAroundTheSelectionAndTellsChoices) {
  auto wheel = std::make_shared<HourWheel>();
  auto picker = PickerView::create(RectMake(0, 0, 320, 120));
  picker->setAccessibilityIdentifier("hours");
  picker->setDataSource(wheel);
  picker->setDelegate(wheel);
  host->view()->addSubview(picker);
  // Row 2509 lies near the middle of the 5000 rows, so the wheel has neighbours to show on both
  // sides.
  picker->selectRow_inComponent_animated(25 * 100 + 9, 0, false);
  Automation::settle();
  EXPECT_TRUE(wheel->chosen.empty()) << "code selects silently";
  EXPECT_EQ(picker->selectedRowInComponent(0), 2509);
  // 120 points of 40-point rows: the selected row and one either side.
  EXPECT_EQ(picker->subviews().size(), 3u);
  auto middle = picker->viewForRow_forComponent(2509, 0);
  ASSERT_TRUE(middle);
  // The selected row sits in the middle of the wheel: (120 - 40) / 2 = 40 points from the top.
  EXPECT_EQ(middle->frame(), RectMake(0, 40, 320, 40));
  EXPECT_EQ(std::static_pointer_cast<Label>(middle)->text(), "9:00");

  Automation::runCommand("pickrow id:hours 0 2510");
  EXPECT_EQ(wheel->chosen, std::vector<std::int64_t>{2510});
  EXPECT_EQ(std::static_pointer_cast<Label>(picker->viewForRow_forComponent(2510, 0))->text(), "10:00");
  // Moving from 2509 to 2510 shifts the rows in sight from 2508-2510 to 2509-2511, so the view of
  // row 2508 is free to serve row 2511.
  EXPECT_GT(wheel->reused, 0) << "the row that left sight came back";
  EXPECT_THROW(Automation::runCommand("pickrow id:hours 0 5000"), AutomationError);
  EXPECT_EQ(picker->selectedRowInComponent(0), 2510);
}

TEST_F(TablePickerTest, DatesKeepWithinTheirLimitsAndChoicesAreTold) {
  auto picker = DatePicker::create();
  picker->setAccessibilityIdentifier("expiry");
  picker->setDatePickerMode(DatePickerMode::Date);
  // Days are counted from the lower limit, so day(45) is 2024-06-15 and a negative count lies
  // before the earliest date.
  auto day = [](double days) { return ns::Date::dateWithTimeIntervalSince1970(1714492800 + days * 86400); };  // 2024-05-01 00:00 +08
  picker->setMinimumDate(day(0));
  picker->setMaximumDate(day(45));
  int changes = 0;
  picker->addAction_forControlEvents([&](const std::shared_ptr<Control>&) { ++changes; }, ControlEvents::ValueChanged);
  host->view()->addSubview(picker);

  picker->setDate(day(-3));
  EXPECT_EQ(picker->date(), day(0)) << "kept at the earliest";
  EXPECT_EQ(changes, 0) << "code sets silently";
  EXPECT_EQ(picker->displayedText(), "2024-05-01");
  // July 30 is past the upper limit of June 15. The choice is moved to the limit rather than
  // refused, and it still counts as one change.
  Automation::runCommand("pickdate id:expiry 2024-07-30");
  EXPECT_EQ(picker->date(), day(45));
  EXPECT_EQ(changes, 1);
  Automation::runCommand("pickdate id:expiry 2024-05-20");
  EXPECT_EQ(Automation::find(ViewQuery::identifier("expiry"))->automationTexts(), std::vector<std::string>{"2024-05-20"});
  EXPECT_EQ(changes, 2);

  picker->setDatePickerMode(DatePickerMode::Time);
  picker->setMinuteInterval(15);
  // With both limits taken away, the minute interval is the one rule left that can alter the
  // chosen time.
  picker->setMinimumDate(std::nullopt);
  picker->setMaximumDate(std::nullopt);
  // The offset makes 14:40. The expected 14:30 shows the interval rounds down, since 14:45 would
  // be the nearer quarter.
  ListAutomation::chooseDate(picker, day(0).dateByAddingTimeInterval(14 * 3600 + 40 * 60));
  EXPECT_EQ(picker->displayedText(), "14:30") << "the minute wheel stops on quarters";
  EXPECT_THROW(Automation::runCommand("pickdate id:expiry tomorrow"), AutomationError);
}

}  // namespace
