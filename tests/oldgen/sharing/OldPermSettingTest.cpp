// The old visitor settings screen: the rows it offers, the allow and deny
// couplings, the owner flag, the expiry by the old rule (whole seconds, no
// 23:59) within the template's limits, secret mode and the removal of an
// entry left empty.
#include <gtest/gtest.h>

#include <cmath>

#include "oldgen/screens/sharing/KMInernalLinkPermSettingController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "tests/oldgen/sharing/OldInternalLinkScreenTest.h"

namespace {

using A = ui::Automation;
using Entry = std::shared_ptr<KMShareInternalLinkModel>;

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

class OldPermSetting : public OldInternalLinkScreenTest {
 protected:
  void SetUp() override {
    OldInternalLinkScreenTest::SetUp();
    caller = std::make_shared<Caller>();
    KMData::sharedInstance()->setIsSecretMode(false);
  }
  void TearDown() override {
    KMData::sharedInstance()->setIsSecretMode(false);
    OldInternalLinkScreenTest::TearDown();
  }
  static Entry visitor(int allow, int deny, const std::string& type = "user", ns::Value time = -1) {
    auto m = KMShareInternalLinkModel::linkModelWithDict(ns::Dictionary{{"isOwner", 0},
                                                                        {"name", "Org/Sales/Ann"},
                                                                        {"accessorid", "u-ann"},
                                                                        {"accessortype", type},
                                                                        {"inheritpath", ""},
                                                                        {"time", time},
                                                                        {"parentDocid", "gns://A/B"}});
    m->allowPerm = allow;
    m->prohibitPerm = deny;
    return m;
  }
  // The template the screen uses when none was read, changed where asked.
  static ns::Dictionary withTemplate(std::initializer_list<ns::Dictionary::Entry> changes) {
    ns::Dictionary t = InternalLinkRules::fallbackTemplate();
    for (const auto& [k, v] : changes) t.set(k, v);
    return t;
  }
  std::shared_ptr<KMInernalLinkPermSettingController> open(const Entry& m, const ns::Dictionary& t,
                                                           bool myDocument = false) {
    if (stack->viewControllers().size() > 1) stack->popToRootViewControllerAnimated(false);
    auto screen = KMInernalLinkPermSettingController::initWithModel_AndTemplate(m, t);
    screen->setIsMyDocument(myDocument);
    screen->setDelegate(caller);
    stack->pushViewController_animated(screen, true);
    settle();
    return screen;
  }
  void tap(const std::shared_ptr<ui::Button>& b) {
    ASSERT_TRUE(b);
    A::tap(b);
    settle();
  }
  static std::vector<std::int64_t> rows(KMInernalLinkPermSettingController& s) {
    std::vector<std::int64_t> out;
    for (const auto& v : s.dataArray()[1].array()) out.push_back(v.integerValue());
    return out;
  }
  static double nowSeconds() { return std::trunc(ns::Date::date().timeIntervalSince1970()); }

  std::shared_ptr<Caller> caller;
};

TEST_F(OldPermSetting, TheOfferedRowsFollowTheTemplateTheVisitorAndSecretMode) {
  struct Case {
    const char* name;
    Entry entry;
    ns::Dictionary linkTemplate;
    bool myDocument, secret;
    std::vector<std::int64_t> rows;
  };
  for (const Case& c : std::vector<Case>{
           {"owners allowed", visitor(71, 0), withTemplate({{"allowperm", 127}, {"allowowner", 1}}), false, false,
            {1, 2, 4, 64, 8, 16, 32, 127}},
           {"own documents", visitor(71, 0), withTemplate({{"allowowner", 1}}), true, false, {1, 2, 4, 64, 8, 16, 32}},
           {"department", visitor(71, 0, "department"), withTemplate({{"allowowner", 1}}), false, false,
            {1, 2, 4, 64, 8, 16, 32}},
           {"71 and the visitor's create", visitor(8, 0), withTemplate({{"allowperm", "71"}, {"allowowner", 0}}),
            false, false, {1, 2, 4, 64, 8}},
           {"secret mode", visitor(3, 0), withTemplate({{"allowperm", 127}, {"allowowner", 1}}), false, true,
            {1, 2, 4, 64, 8, 16}},
       }) {
    SCOPED_TRACE(c.name);
    KMData::sharedInstance()->setIsSecretMode(c.secret);
    auto screen = open(c.entry, c.linkTemplate, c.myDocument);
    EXPECT_EQ(rows(*screen), c.rows);
    EXPECT_FALSE(screen->saveBtn()->isEnabled());
    // Secret mode starts with a date that cannot become "for ever".
    EXPECT_EQ(screen->isInfTime(), !c.secret);
    if (c.secret) {
      tap(screen->infTimeBtn());
      EXPECT_FALSE(screen->isInfTime());
      EXPECT_FALSE(screen->saveBtn()->isEnabled());
    }
  }
}

TEST_F(OldPermSetting, AllowAndDenyCoupleAlongWhatEachBitNeeds) {
  struct Case {
    const char* name;
    int allow, deny;
    std::vector<std::pair<bool, std::int64_t>> taps;  // allow?, bit
    int savedAllow, savedDeny;
  };
  for (const Case& c : std::vector<Case>{
           {"allow modify", 0, 0, {{true, 16}}, 23, 0},
           {"preview off after modify", 0, 0, {{true, 16}, {true, 2}}, 1, 0},
           {"deny display", 71, 0, {{false, 1}}, 0, 127},
           {"copy deny off after display deny", 0, 0, {{false, 1}, {false, 64}}, 0, 56},
           {"allow copy over a display deny", 0, 1, {{true, 64}}, 71, 0},
       }) {
    SCOPED_TRACE(c.name);
    auto m = visitor(c.allow, c.deny);
    auto screen = open(m, withTemplate({}));
    for (const auto& [allow, bit] : c.taps) tap(allow ? screen->allowButton(bit) : screen->prohibitButton(bit));
    EXPECT_TRUE(screen->saveBtn()->isEnabled());
    tap(screen->saveBtn());
    EXPECT_EQ(m->allowPerm.integerValue(), c.savedAllow);
    EXPECT_EQ(m->prohibitPerm.integerValue(), c.savedDeny);
    EXPECT_EQ(m->cellHeight, m->getModelHeight());
    EXPECT_EQ(stack->topViewController(), stack->viewControllers().front());
  }
}

TEST_F(OldPermSetting, OwnershipClearsTheBitsAndAnEmptiedEntryIsHandedBack) {
  auto owner = visitor(71, 32, "user", ns::Value(1700000000000000));
  auto screen = open(owner, withTemplate({}));
  tap(screen->allowButton(127));
  for (std::int64_t bit : {1, 2, 4, 64, 8, 16, 32}) {
    EXPECT_FALSE(screen->allowButton(bit)->isSelected()) << bit;
    EXPECT_FALSE(screen->prohibitButton(bit)->isSelected()) << bit;
  }
  EXPECT_TRUE(screen->isInfTime());
  tap(screen->saveBtn());
  EXPECT_EQ(owner->isOwner.integerValue(), 1);
  EXPECT_EQ(owner->allowPerm.integerValue(), 0);
  EXPECT_EQ(owner->prohibitPerm.integerValue(), 0);
  EXPECT_EQ(owner->time.integerValue(), -1);

  auto emptied = visitor(1, 0);
  screen = open(emptied, withTemplate({}));
  tap(screen->allowButton(1));
  tap(screen->saveBtn());
  EXPECT_EQ(caller->dropped, emptied);
  EXPECT_EQ(emptied->allowPerm.integerValue(), 1);
  EXPECT_EQ(caller->calls, (std::vector<std::string>{"setNavBtn", "deleteNoAuthorityModel", "setNavBtn"}));

  // Cancel leaves the entry as it was and tells nobody.
  auto kept = visitor(7, 0);
  screen = open(kept, withTemplate({}));
  tap(screen->prohibitButton(1));
  tap(screen->cancelBtn());
  EXPECT_EQ(kept->allowPerm.integerValue(), 7);
  EXPECT_EQ(kept->prohibitPerm.integerValue(), 0);
  EXPECT_EQ(caller->calls.size(), 3u);
}

TEST_F(OldPermSetting, TheDefaultDayIsTheAllowedSpanInWholeSecondsWithinTheLimit) {
  // The screen reads the clock while it settles: what it shows lies between
  // the whole seconds before and after, plus the span, and is itself whole.
  auto within = [](double shown, double before, double after, double ahead) {
    EXPECT_EQ(shown, std::trunc(shown));
    EXPECT_GE(shown, std::trunc(before) + ahead);
    EXPECT_LE(shown, std::trunc(after) + ahead);
  };
  struct Case { bool limited; std::int64_t days; double ahead; std::optional<double> latest; };
  for (const Case& c : std::vector<Case>{{true, 7, 7 * 86400.0, 7 * 86400.0},
                                          {true, 45, 30 * 86400.0, 45 * 86400.0},
                                          {false, -1, 30 * 86400.0, std::nullopt},
                                          {false, 10, 10 * 86400.0, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.limited) + " " + std::to_string(c.days));
    ns::Clock::advance(0.75);  // a moment with a fraction of a second
    auto m = visitor(7, 0, "user", ns::Value());
    auto screen = open(m, withTemplate({{"limitexpiredays", c.limited ? 1 : 0}, {"allowexpiredays", c.days}}));
    double before = nowSeconds(), after;
    if (c.limited) {
      // The first change under a limit moves the entry to a date.
      tap(screen->allowButton(8));
    } else {
      tap(screen->pickerTimeBtn());
    }
    after = ns::Date::date().timeIntervalSince1970();
    ASSERT_FALSE(screen->isInfTime());
    ASSERT_TRUE(screen->labelDate());
    const double shown = screen->labelDate()->timeIntervalSince1970();
    within(shown, before, after, c.ahead);
    ns::DateFormatter formatter;
    formatter.setDateFormat(KMData::sharedInstance()->getLocalizableStringForKey_withTable("yyyy-MM-dd"));
    EXPECT_EQ(screen->showTimeBtn()->titleForState(ui::ControlState::Normal),
              formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(shown)));

    before = ns::Date::date().timeIntervalSince1970();
    tap(screen->showTimeBtn());
    after = ns::Date::date().timeIntervalSince1970();
    ASSERT_TRUE(screen->datePicker());
    EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(*screen->tableView(), ui::IndexPath(2, 1)), 300);
    EXPECT_EQ(screen->datePicker()->maximumDate().has_value(), c.latest.has_value());
    if (c.latest) within(screen->datePicker()->maximumDate()->timeIntervalSince1970(), before, after, *c.latest);
    tap(screen->cancelButton());
    EXPECT_FALSE(screen->isDatePickerAppeared());
    tap(screen->saveBtn());
    EXPECT_EQ(m->time.integerValue(), static_cast<std::int64_t>(shown) * 1000000);
  }
}

TEST_F(OldPermSetting, AKeptExpiryLosesItsMicroseconds) {
  auto m = visitor(7, 0, "user", ns::Value(std::int64_t{1700000000123456}));
  auto screen = open(m, withTemplate({}));
  EXPECT_FALSE(screen->isInfTime());
  EXPECT_EQ(screen->labelDate()->timeIntervalSince1970(), 1700000000.0);
  tap(screen->allowButton(8));
  tap(screen->saveBtn());
  EXPECT_EQ(m->time.integerValue(), 1700000000000000);
}

}  // namespace
