// One visitor's settings: the rows offered, the allow and deny cascades,
// ownership, the expiry rows and what "确定" hands back.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDInernalLinkPermSettingController.h"
#include "common/sharing/InternalLinkRules.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"

namespace {

using A = ui::Automation;

// Notes the delegate calls in order and keeps the model handed back, so a test can tell a removal
// from an ordinary save.
class Caller : public kmInternalLinkSetDelegate {
 public:
  std::vector<std::string> calls;
  std::shared_ptr<InternalLinkRules::VisitorFields> dropped;
  void setNavBtn() override { calls.push_back("setNavBtn"); }
  void deleteNoAuthorityModel(const std::shared_ptr<InternalLinkRules::VisitorFields>& model) override {
    calls.push_back("deleteNoAuthorityModel");
    dropped = model;
  }
};

class PermSetting : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    caller = std::make_shared<Caller>();
    showStack();
  }

  // Rights are sums of bits: 71 is 1 + 2 + 4 + 64. The time is in microseconds, so
  // 1900000000000000 shows as the day of second 1900000000; the default of -1 means permanent.
  static std::shared_ptr<PXDShareInternalLinkModel> visitor(int allow, int deny, const std::string& type = "user",
                                                            ns::Value time = -1) {
    auto m = PXDShareInternalLinkModel::linkModelWithDict(ns::Dictionary{
        {"isOwner", 0}, {"name", "Org/Sales/Ann"}, {"accessorid", "u-ann"}, {"accessortype", type},
        {"inheritpath", ""}, {"time", time}, {"parentDocid", "gns://A/B"}});
    m->allowPerm = allow;
    m->prohibitPerm = deny;
    return m;
  }
  // Entries given here replace those of the fallback template; an empty list leaves it unchanged.
  static ns::Dictionary withTemplate(std::initializer_list<ns::Dictionary::Entry> changes) {
    ns::Dictionary t = InternalLinkRules::fallbackTemplate();
    for (const auto& [k, v] : changes) t.set(k, v);
    return t;
  }
  std::shared_ptr<PXDInernalLinkPermSettingController> open(const std::shared_ptr<PXDShareInternalLinkModel>& m,
                                                            const ns::Dictionary& t, int rootType = 1,
                                                            bool myDocument = false) {
    auto screen = PXDInernalLinkPermSettingController::initWithModel_AndTemplate_rootFolderType(m, t, rootType);
    // This and the delegate are set before the push, so the screen has both by the time its view
    // is built; the flag decides whether the owner row is offered.
    screen->setIsMyDocument(myDocument);
    screen->setDelegate(caller);
    stack->pushViewController_animated(screen, true);
    settle();
    return screen;
  }
  void tap(const std::shared_ptr<ui::Button>& b) {
    // In a helper this ASSERT leaves only the helper, so the test goes on after a missing button.
    ASSERT_TRUE(b);
    A::tap(b);
    settle();
  }
  // The second section of dataArray holds the rows as bit values, with 127 standing for the owner
  // row.
  static std::vector<std::int64_t> rows(PXDInernalLinkPermSettingController& s) {
    std::vector<std::int64_t> out;
    for (const auto& v : s.dataArray()[1].array()) out.push_back(v.integerValue());
    return out;
  }
  // Takes seconds, not the model's microseconds, and gives the text the expiry button shows.
  static std::string dayText(double seconds) {
    ns::DateFormatter f;
    f.setDateFormat("yyyy-MM-dd HH:mm");
    return f.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(seconds));
  }

  std::shared_ptr<Caller> caller;
};

// The owner row comes last and needs three things together: the template allows it, the visitor is
// a user and not a department, and the screen is not for the own document.
TEST_F(PermSetting, TheRowsAreTheTemplatesAndTheVisitorsBitsAndOwnerWhereAllowed) {
  auto screen = open(visitor(71, 0), withTemplate({{"allowperm", 127}, {"allowowner", 1}}));
  // The order is that of the screen, not of the numbers: 64 stands before 8.
  EXPECT_EQ(rows(*screen), (std::vector<std::int64_t>{1, 2, 4, 64, 8, 16, 32, 127}));
  for (std::int64_t bit : {1, 2, 4, 64}) EXPECT_TRUE(screen->allowButton(bit)->isSelected()) << bit;
  for (std::int64_t bit : {8, 16, 32}) EXPECT_FALSE(screen->allowButton(bit)->isSelected()) << bit;
  EXPECT_FALSE(screen->saveBtn()->isEnabled());
  // The name is "Org/Sales/Ann", and its last part is shown by itself.
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text("Ann")), nullptr);

  stack->popViewControllerAnimated(false);
  EXPECT_EQ(rows(*open(visitor(71, 0, "department"), withTemplate({{"allowperm", 127}, {"allowowner", 1}}))),
            (std::vector<std::int64_t>{1, 2, 4, 64, 8, 16, 32}));
  stack->popViewControllerAnimated(false);
  EXPECT_EQ(rows(*open(visitor(71, 0), withTemplate({{"allowperm", 127}, {"allowowner", 1}}), 1, true)),
            (std::vector<std::int64_t>{1, 2, 4, 64, 8, 16, 32}));
  stack->popViewControllerAnimated(false);
  // The template's "71" as text, and a visitor's own bit outside it.
  EXPECT_EQ(rows(*open(visitor(0, 8), withTemplate({{"allowperm", "71"}, {"allowowner", 0}}))),
            (std::vector<std::int64_t>{1, 2, 4, 64, 8}));
}

// Allowing a bit allows what it needs, and denying one denies what needs it. Allowing 16 on
// nothing gives 16 + 4 + 2 + 1 = 23. Denying 4 with all allowed also denies 16 and 64, so 84 is
// denied and 127 - 84 = 43 stays. Lifting the denial of 64 lifts 1, 2 and 4 as well, so 127 falls
// to 56.
TEST_F(PermSetting, AllowAndDenyCascadeAlongWhatEachBitNeeds) {
  struct Case {
    const char* name;
    int allow, deny;
    std::vector<std::pair<bool, std::int64_t>> taps;  // allow?, bit
    int savedAllow, savedDeny;
  };
  for (const Case& c : std::vector<Case>{
           {"deny display", 71, 0, {{false, 1}}, 0, 127},
           {"allow modify on empty", 0, 0, {{true, 16}}, 23, 0},
           {"copy deny off after display deny", 0, 0, {{false, 1}, {false, 64}}, 0, 56},
           {"preview off clears download and copy", 71, 0, {{true, 2}}, 1, 0},
           {"allow create over a display deny", 0, 1, {{true, 8}}, 9, 0},
           {"deny download", 127, 0, {{false, 4}}, 43, 84},
       }) {
    auto m = visitor(c.allow, c.deny);
    auto screen = open(m, withTemplate({}));
    // The button is fetched anew for each tap, because a cascade rebuilds the buttons and an
    // earlier pointer would be out of date.
    for (const auto& [allow, bit] : c.taps) tap(allow ? screen->allowButton(bit) : screen->prohibitButton(bit));
    EXPECT_TRUE(screen->saveBtn()->isEnabled()) << c.name;
    tap(screen->saveBtn());
    EXPECT_EQ(m->allowPerm.integerValue(), c.savedAllow) << c.name;
    EXPECT_EQ(m->prohibitPerm.integerValue(), c.savedDeny) << c.name;
    // The list's row height depends on the rights shown, so saving has to bring the stored height
    // up to date.
    EXPECT_EQ(m->cellHeight, m->getModelHeight()) << c.name;
    EXPECT_EQ(stack->topViewController(), stack->viewControllers().front()) << c.name;
  }
  // Six cases with one save each. A removal would have added a second call.
  EXPECT_EQ(caller->calls.size(), 6u);
}

TEST_F(PermSetting, OwnershipClearsEveryBitAndAnEmptyEntryIsHandedBackForRemoval) {
  // Starts with bits on both sides, so the clearing is seen for allowed and denied alike.
  auto owner = visitor(71, 32);
  auto screen = open(owner, withTemplate({}));
  tap(screen->allowButton(127));
  for (std::int64_t bit : {1, 2, 4, 64, 8, 16, 32}) {
    EXPECT_FALSE(screen->allowButton(bit)->isSelected()) << bit;
    EXPECT_FALSE(screen->prohibitButton(bit)->isSelected()) << bit;
  }
  tap(screen->saveBtn());
  EXPECT_EQ(owner->isOwner.integerValue(), 1);
  EXPECT_EQ(owner->allowPerm.integerValue(), 0);
  EXPECT_EQ(owner->prohibitPerm.integerValue(), 0);

  auto emptied = visitor(1, 0);
  screen = open(emptied, withTemplate({}));
  tap(screen->allowButton(1));
  // Drops the calls of the owner's save, so the exact comparison below covers this one alone.
  caller->calls.clear();
  tap(screen->saveBtn());
  EXPECT_EQ(caller->calls, (std::vector<std::string>{"deleteNoAuthorityModel", "setNavBtn"}));
  EXPECT_EQ(caller->dropped, emptied);
  // The entry is handed back unchanged, still with its old right; removing it is the delegate's
  // part.
  EXPECT_EQ(emptied->allowPerm.integerValue(), 1);

  // Cancel reports nothing and changes nothing.
  auto kept = visitor(7, 0);
  screen = open(kept, withTemplate({}));
  tap(screen->prohibitButton(1));
  caller->calls.clear();
  screen->cancelAndQuit(nullptr);
  settle();
  EXPECT_TRUE(caller->calls.empty());
  // Taps change the screen's own model; the visitor passed in is written when the change is saved.
  EXPECT_EQ(kept->prohibitPerm.integerValue(), 0);
}

TEST_F(PermSetting, AnArchiveLibraryGreysModifyAndDelete) {
  auto m = visitor(0, 0);
  auto screen = open(m, withTemplate({}), 5);
  for (std::int64_t bit : {16, 32}) {
    EXPECT_FALSE(screen->allowButton(bit)->isEnabled()) << bit;
    EXPECT_FALSE(screen->prohibitButton(bit)->isEnabled()) << bit;
  }
  // A cascade reaches them; the rebuilt buttons start unselected again.
  tap(screen->prohibitButton(1));
  // Read from the screen's model, since nothing has been saved to m. The denial of 1 spreads to 16
  // and 32 although their buttons cannot be tapped.
  EXPECT_EQ(screen->model()->prohibitPerm.integerValue(), 127);
  tap(screen->prohibitButton(8));
  EXPECT_EQ(screen->model()->prohibitPerm.integerValue(), 2 + 4 + 64);  // display and create off, 16 and 32 rebuilt off
}

TEST_F(PermSetting, ALimitedExpiryCannotBePermanentAndItsPickerEndsOnTheLastDay) {
  auto m = visitor(7, 0, "user", ns::Value());
  auto screen = open(m, withTemplate({{"limitexpiredays", 1}, {"allowexpiredays", 7}}));
  // Seven days from now in whole seconds, put through the same last-minute rule as the screen, so
  // the two texts can be compared to the minute.
  const double expected = InternalLinkRules::lastMinuteRule(
      std::trunc(ns::Date::date().timeIntervalSince1970() + 7 * 86400.0), "yyyy-MM-dd HH:mm");
  // A change of rights ends the permanent expiry; it cannot come back.
  tap(screen->allowButton(8));
  EXPECT_FALSE(screen->isInfTime());
  EXPECT_EQ(screen->showTimeBtn()->titleForState(ui::ControlState::Normal), dayText(expected));
  EXPECT_FALSE(screen->showTimeBtn()->isHidden());
  EXPECT_FALSE(screen->infTimeBtn()->isSelected());
  // The tap is taken but has no effect while the template limits the expiry.
  tap(screen->infTimeBtn());
  EXPECT_FALSE(screen->infTimeBtn()->isSelected());
  tap(screen->showTimeBtn());
  EXPECT_TRUE(screen->isDatePickerAppeared());
  auto card = screen->pick();
  ASSERT_TRUE(card->maxDate());
  // The first ten characters are the date; the time of day is left out because the clock moves on
  // between the two readings.
  EXPECT_EQ(dayText(card->maxDate()->timeIntervalSince1970()).substr(0, 10),
            dayText(ns::Date::date().timeIntervalSince1970() + 7 * 86400.0).substr(0, 10));
  tap(card->sureBtn());
  EXPECT_FALSE(screen->isDatePickerAppeared());
  EXPECT_EQ(card->superview(), nullptr);
  tap(screen->saveBtn());
  // A positive value is neither the empty time the visitor came with nor the -1 of a permanent
  // one.
  EXPECT_GT(m->time.integerValue(), 0);
}

TEST_F(PermSetting, AnUnlimitedVisitorMayBecomePermanent) {
  auto m = visitor(7, 0, "user", 1900000000000000);
  auto screen = open(m, withTemplate({}));
  EXPECT_FALSE(screen->isInfTime());
  EXPECT_EQ(screen->showTimeBtn()->titleForState(ui::ControlState::Normal), dayText(1900000000));
  // The other way to permanent, beside the row tapped further down; it hides the button with the
  // date, which no longer applies.
  tap(screen->pickerTimeBtn());
  EXPECT_TRUE(screen->isInfTime());
  EXPECT_TRUE(screen->showTimeBtn()->isHidden());
  tap(screen->saveBtn());
  // The permanent row writes -1.
  auto again = open(visitor(7, 0, "user", 1900000000000000), withTemplate({}));
  tap(again->infTimeBtn());
  EXPECT_TRUE(again->isInfTime());
  EXPECT_EQ(again->model()->time.integerValue(), -1);
}

}  // namespace
