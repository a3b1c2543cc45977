// Alerts and action sheets of every style: the index each button reports
// (the platform's order, which the system's callers depend on), the order
// they show in, and that a button answers exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/ScreenFixtures.h"

namespace {

using namespace ui;
using Events = std::vector<std::string>;

// Hears both old styles and writes what it hears.
class Listener : public AlertViewDelegate, public ActionSheetDelegate {
 public:
  // Alerts and sheets are written down in the same words, so one expected list fits both.
  Events events;
  bool enableFirstOther = true;
  void alertView_clickedButtonAtIndex(AlertView&, std::int64_t i) override { events.push_back("clicked " + std::to_string(i)); }
  void alertView_willDismissWithButtonIndex(AlertView&, std::int64_t i) override { events.push_back("willDismiss " + std::to_string(i)); }
  void alertView_didDismissWithButtonIndex(AlertView&, std::int64_t i) override { events.push_back("didDismiss " + std::to_string(i)); }
  // Allows the button once the first text field holds something.
  // TextInputEnablesTheFirstOtherButton takes it from empty to filled.
  bool alertViewShouldEnableFirstOtherButton(AlertView& a) override {
    return !a.textFieldAtIndex(0)->text().empty();
  }
  void actionSheet_clickedButtonAtIndex(ActionSheet&, std::int64_t i) override { events.push_back("clicked " + std::to_string(i)); }
  void actionSheet_willDismissWithButtonIndex(ActionSheet&, std::int64_t i) override { events.push_back("willDismiss " + std::to_string(i)); }
  void actionSheet_didDismissWithButtonIndex(ActionSheet&, std::int64_t i) override { events.push_back("didDismiss " + std::to_string(i)); }
};

// The first two report an index to a delegate; the controllers run the handler of the chosen
// action instead, which changes how the test listens.
enum class Kind { AlertView, ActionSheet, AlertControllerAlert, AlertControllerSheet };

// One alert to build, the button to tap and what must come of it.
struct Case {
  const char* name;
  Kind kind;
  // Without a value there is no such button, and the indexes of the others move up.
  std::optional<std::string> cancel;
  std::optional<std::string> destructive;  // sheets only
  std::vector<std::string> others;         // given at creation (controllers: default actions)
  std::vector<std::string> added;          // added afterwards
  std::string pick;
  std::int64_t index;              // what the pick reports
  std::vector<std::string> shown;  // buttons as they show, top left first
};

// The index follows creation, not position. In an alert view, cancel is 0 when there is one, and
// the others follow. In an action sheet the order is destructive, given others, cancel, then added
// ones: with 删除, X, Y, 取消 and an added Z, Y is 2, cancel 3 and Z 4, though Z shows above cancel.
// Two alert buttons stand side by side with cancel first; three are stacked with cancel last.
const Case kCases[] = {
    {"alert cancel and other", Kind::AlertView, "取消", {}, {"确定"}, {}, "确定", 1, {"取消", "确定"}},
    {"alert cancel picked", Kind::AlertView, "取消", {}, {"确定"}, {}, "取消", 0, {"取消", "确定"}},
    {"alert without cancel", Kind::AlertView, {}, {}, {"好"}, {}, "好", 0, {"好"}},
    {"alert of three stacks cancel last", Kind::AlertView, "取消", {}, {"A", "B"}, {}, "B", 2, {"A", "B", "取消"}},
    {"alert added button follows", Kind::AlertView, "取消", {}, {}, {"重试"}, "重试", 1, {"取消", "重试"}},
    {"sheet destructive then cancel", Kind::ActionSheet, "取消", "确认删除", {}, {}, "确认删除", 0, {"确认删除", "取消"}},
    {"sheet cancel is 1 after destructive", Kind::ActionSheet, "取消", "确认删除", {}, {}, "取消", 1, {"确认删除", "取消"}},
    {"sheet added title after cancel", Kind::ActionSheet, "取消", {}, {}, {"保存到本地相册"}, "保存到本地相册", 1,
     {"保存到本地相册", "取消"}},
    {"sheet given others before cancel", Kind::ActionSheet, "取消", "删除", {"X", "Y"}, {"Z"}, "Y", 2,
     {"删除", "X", "Y", "Z", "取消"}},
    {"sheet cancel after given others", Kind::ActionSheet, "取消", "删除", {"X", "Y"}, {"Z"}, "取消", 3,
     {"删除", "X", "Y", "Z", "取消"}},
    {"controller alert two actions", Kind::AlertControllerAlert, "取消", {}, {"确认"}, {}, "确认", 1, {"取消", "确认"}},
    {"controller alert cancel added first", Kind::AlertControllerAlert, "取消", {}, {"确认"}, {}, "取消", 0, {"取消", "确认"}},
    {"controller alert three stack", Kind::AlertControllerAlert, "取消", {}, {"一", "二"}, {}, "二", 2, {"一", "二", "取消"}},
    {"controller sheet", Kind::AlertControllerSheet, "取消", "删除", {"移动"}, {}, "移动", 2, {"删除", "移动", "取消"}},
};

// GoogleTest finds this by the argument's type and prints the name in its messages in place of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AlertIndexOrderTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The controllers are presented from this window's host, and action sheets are shown in its
    // view.
    shown = std::make_unique<uitest::ShownWindow>();
    host = shown->host;
    // Ends whatever showing the window started, so the alert begins on a screen at rest.
    Automation::finishAnimations();
  }
  void TearDown() override { Automation::finishAnimations(); }
  std::unique_ptr<uitest::ShownWindow> shown;
  std::shared_ptr<ViewController> host;
};

TEST_P(AlertIndexOrderTest, ButtonReportsItsIndexOnce) {
  const Case& c = GetParam();
  auto listener = std::make_shared<Listener>();
  std::shared_ptr<void> keep;
  // Declared outside the switch because the handlers write to it after the switch has been left.
  Events handled;
  switch (c.kind) {
    case Kind::AlertView: {
      auto a = AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles("提示", "正文", listener,
                                                                                           c.cancel, c.others);
      // Added before showing, so these buttons count in the layout as well as in the indexes.
      for (auto& t : c.added) a->addButtonWithTitle(t);
      a->show();
      EXPECT_TRUE(a->isVisible());
      // The local pointer ends here while the alert is still on screen; from now on the alert
      // keeps itself alive.
      break;
    }
    case Kind::ActionSheet: {
      auto s = ActionSheet::initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
          "标题", listener, c.cancel, c.destructive, c.others);
      for (auto& t : c.added) s->addButtonWithTitle(t);
      s->showInView(host->view());
      break;
    }
    case Kind::AlertControllerAlert:
    case Kind::AlertControllerSheet: {
      auto style = c.kind == Kind::AlertControllerAlert ? AlertControllerStyle::Alert : AlertControllerStyle::ActionSheet;
      auto ac = AlertController::alertControllerWithTitle_message_preferredStyle("提示", "正文", style);
      // An action is told no index, so the test counts them itself as it adds them.
      std::int64_t index = 0;
      // The platform keeps the order actions were added in: here the cancel
      // action first, then the destructive one, then the others.
      auto add = [&](const std::string& title, AlertActionStyle st) {
        // Copied into the handler, so each action keeps its own number although the counter goes
        // on.
        std::int64_t mine = index++;
        ac->addAction(AlertAction::actionWithTitle_style_handler(title, st, [&handled, mine](const AlertActionPtr& a) {
          handled.push_back(a->title() + " " + std::to_string(mine));
        }));
      };
      // With cancel 0 and destructive 1, the first of the others is 2, as the "controller sheet"
      // case expects.
      if (c.cancel) add(*c.cancel, AlertActionStyle::Cancel);
      if (c.destructive) add(*c.destructive, AlertActionStyle::Destructive);
      for (auto& t : c.others) add(t, AlertActionStyle::Default);
      host->presentViewController_animated_completion(ac, true, nullptr);
      // The presentation is animated, so it is brought to its end before the buttons are looked
      // at.
      Automation::finishAnimations();
      break;
    }
  }
  Automation::settle();
  // Compared as a whole list, so a missing, extra or misplaced button fails too.
  EXPECT_EQ(ListAutomation::alertButtonTitles(), c.shown);

  // Two quick taps on the same button: only the first counts.
  auto button = Automation::find(ViewQuery::text(c.pick));
  Automation::tap(button);
  Automation::tap(button);
  bool controller = c.kind == Kind::AlertControllerAlert || c.kind == Kind::AlertControllerSheet;
  if (controller) {
    EXPECT_TRUE(handled.empty()) << "the handler waits for the dismissal";
  }
  // Runs the dismissal to its end, which the controller's handler and the last delegate call wait
  // for.
  Automation::finishAnimations();
  std::string idx = std::to_string(c.index);
  if (controller) {
    // Exactly one entry: had the second tap counted, there would be two.
    EXPECT_EQ(handled, Events{c.pick + " " + idx});
    EXPECT_FALSE(host->presentedViewController());
  } else {
    // The click is reported first, then both ends of the dismissal, all with the same index.
    EXPECT_EQ(listener->events, (Events{"clicked " + idx, "willDismiss " + idx, "didDismiss " + idx}));
  }
  EXPECT_TRUE(ListAutomation::alertButtonTitles().empty());
  EXPECT_FALSE(Automation::findOrNull(ViewQuery::text(c.pick)));
}

INSTANTIATE_TEST_SUITE_P(Styles, AlertIndexOrderTest, testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  // Test names may hold just letters, digits and underscores, so "alert cancel picked" becomes
  // "alert_cancel_picked". Case names must still differ after this, as GoogleTest refuses
  // duplicates. The cast is there because std::isalnum is undefined for negative char values.
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

class AlertBehaviourTest : public testing::Test {
 protected:
  void TearDown() override {
    // Dismissals under way are finished first; then the windows still visible are hidden, so that
    // the next test's searches don't find this one's buttons.
    Automation::finishAnimations();
    for (auto& w : Application::sharedApplication().visibleWindows()) w->setHidden(true);
  }
};

TEST_F(AlertBehaviourTest, DismissFromCodeSkipsClickedAndLetsGo) {
  auto listener = std::make_shared<Listener>();
  // Watches the alert's lifetime without extending it.
  std::weak_ptr<AlertView> weak;
  {
    auto a = AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles("提示", "正文", listener,
                                                                                         "取消", {"确定"});
    a->show();
    weak = a;
  }
  // Shown, it keeps itself alive though its maker let it go.
  ASSERT_TRUE(weak.lock());
  // Dismissed by code with the cancel index, which is 0 here. Nobody tapped, so the delegate hears
  // of the dismissal but of no click.
  weak.lock()->dismissWithClickedButtonIndex_animated(weak.lock()->cancelButtonIndex(), false);
  Automation::finishAnimations();
  EXPECT_EQ(listener->events, (Events{"willDismiss 0", "didDismiss 0"}));
  // Once dismissed, the alert gives up its hold on itself, and nothing else owns it.
  EXPECT_FALSE(weak.lock());
  EXPECT_TRUE(ListAutomation::alertButtonTitles().empty());
}

TEST_F(AlertBehaviourTest, TextInputEnablesTheFirstOtherButton) {
  auto listener = std::make_shared<Listener>();
  auto a = AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles("改名", {}, listener, "取消",
                                                                                       {"确定"});
  a->setAlertViewStyle(AlertViewStyle::PlainTextInput);
  // The plain text style has a single field, so index 1 is out of range.
  EXPECT_THROW(a->textFieldAtIndex(1), std::out_of_range);
  a->show();
  Automation::settle();
  auto ok = Automation::findAs<Button>(ViewQuery::text("确定"));
  // The field is still empty, so the listener's answer is no.
  EXPECT_FALSE(ok->isEnabled());
  // A disabled button is refused with an error and not silently passed over.
  EXPECT_THROW(ListAutomation::pickAlertButton("确定"), AutomationError);
  Automation::typeText(a->textFieldAtIndex(0), "新名字");
  // Typing makes the alert ask its delegate again, without a call from the test.
  EXPECT_TRUE(ok->isEnabled());
  ListAutomation::pickAlertButton("确定");
  EXPECT_EQ(listener->events.front(), "clicked 1");
  EXPECT_EQ(a->textFieldAtIndex(0)->text(), "新名字");
}

TEST_F(AlertBehaviourTest, ControllerRefusesWhatThePlatformRefuses) {
  auto alert = AlertController::alertControllerWithTitle_message_preferredStyle("t", "m", AlertControllerStyle::Alert);
  alert->addAction(AlertAction::actionWithTitle_style_handler("取消", AlertActionStyle::Cancel, nullptr));
  // An alert controller takes one cancel action; the second throws as it is added, not when the
  // alert is shown.
  EXPECT_THROW(alert->addAction(AlertAction::actionWithTitle_style_handler("关闭", AlertActionStyle::Cancel, nullptr)),
               InternalInconsistencyException);
  auto sheet =
      AlertController::alertControllerWithTitle_message_preferredStyle({}, {}, AlertControllerStyle::ActionSheet);
  // Text fields belong to the alert style and are refused on a sheet.
  EXPECT_THROW(sheet->addTextFieldWithConfigurationHandler(nullptr), InternalInconsistencyException);

  // A prompt: the field's text is there when the handler runs.
  uitest::ShownWindow shown;
  auto host = shown.host;
  auto prompt = AlertController::alertControllerWithTitle_message_preferredStyle("请输入", "", AlertControllerStyle::Alert);
  prompt->addTextFieldWithConfigurationHandler([](const std::shared_ptr<TextField>& f) { f->setText("默认"); });
  std::string answer;
  // The prompt owns its action and the action its handler, so a shared pointer in the handler
  // would close a cycle and the prompt would never be freed.
  std::weak_ptr<AlertController> weakPrompt = prompt;
  prompt->addAction(AlertAction::actionWithTitle_style_handler("完成", AlertActionStyle::Default, [&](const AlertActionPtr&) {
    answer = weakPrompt.lock()->textFields().front()->text();
  }));
  host->presentViewController_animated_completion(prompt, true, nullptr);
  Automation::finishAnimations();
  // Typed text goes after what the field already holds, so "默认" and "值" make "默认值".
  Automation::typeText(prompt->textFields().front(), "值");
  // Picks the button by way of a written command, where the other tests call the automation
  // functions.
  Automation::runCommand("pick 完成");
  EXPECT_EQ(answer, "默认值");
}

class PadAlertTest : public AlertBehaviourTest {
 protected:
  void SetUp() override {
    saved = ns::DeviceSettings::current();
    // A copy is changed and set, so the saved settings stay as they were for TearDown.
    auto pad = saved;
    pad.idiom = ns::Idiom::Pad;
    pad.screenWidth = 768;
    pad.screenHeight = 1024;
    ns::DeviceSettings::set(pad);
  }
  void TearDown() override {
    // The windows are closed while the pad settings still hold, and the old settings come back
    // after that.
    AlertBehaviourTest::TearDown();
    ns::DeviceSettings::set(saved);
  }
  ns::DeviceSettings saved;
};

// On the pad a sheet is a popover by what it came from, without its cancel
// button; a tap outside is the cancel.
TEST_F(PadAlertTest, SheetFromTabBarIsAPopoverCancelledOutside) {
  auto root = std::make_shared<ViewController>();
  auto item = std::make_shared<BarButtonItem>();
  item->setTitle("更多");
  root->navigationItem()->setRightBarButtonItem(item);
  auto tabs = std::make_shared<TabBarController>();
  // Nested as in an app: the navigation controller gives the root its bar item, and the tab
  // controller around it gives the tab bar the first sheet comes from.
  tabs->setViewControllers({NavigationController::initWithRootViewController(root)});
  uitest::ShownWindow shown(tabs);
  Automation::settle();

  auto listener = std::make_shared<Listener>();
  auto sheet = ActionSheet::initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
      "删除?", listener, "取消", "确认删除", {});
  sheet->showFromTabBar(tabs->tabBar());
  Automation::settle();
  EXPECT_TRUE(sheet->isPopover());
  // The cancel title was given but is not on show, as a popover has no such button.
  EXPECT_EQ(ListAutomation::alertButtonTitles(), Events{"确认删除"});
  // Both frames are converted to the same outermost coordinates; without that they could not be
  // compared.
  Rect box = sheet->convertRect_toView(sheet->bounds(), nullptr);
  Rect bar = tabs->tabBar()->convertRect_toView(tabs->tabBar()->bounds(), nullptr);
  EXPECT_LE(box.maxY(), bar.minY()) << "the popover stands above the bar it came from";
  EXPECT_EQ(box.width(), AlertBox::kPopoverWidth);
  // The title is not among the buttons shown, yet picking it must still work as the cancel. It
  // reports 1, because the destructive button is 0.
  ListAutomation::pickAlertButton("取消");
  EXPECT_EQ(listener->events, (Events{"clicked 1", "willDismiss 1", "didDismiss 1"}));

  // An alert controller's sheet points at its bar item; outside runs its
  // cancel action.
  auto ac = AlertController::alertControllerWithTitle_message_preferredStyle({}, {}, AlertControllerStyle::ActionSheet);
  int cancelled = 0;
  ac->addAction(AlertAction::actionWithTitle_style_handler("分享", AlertActionStyle::Default, nullptr));
  ac->addAction(AlertAction::actionWithTitle_style_handler("取消", AlertActionStyle::Cancel,
                                                           [&](const AlertActionPtr&) { ++cancelled; }));
  // Set before presenting, as it gives the popover its place.
  ac->popoverPresentationController().barButtonItem = item;
  root->presentViewController_animated_completion(ac, true, nullptr);
  Automation::finishAnimations();
  EXPECT_EQ(ListAutomation::alertButtonTitles(), Events{"分享"});
  auto share = Automation::find(ViewQuery::text("分享"));
  Rect itemFrame = item->barView()->convertRect_toView(item->barView()->bounds(), nullptr);
  Rect shareFrame = share->convertRect_toView(share->bounds(), nullptr);
  EXPECT_GT(shareFrame.minY(), itemFrame.maxY()) << "the popover hangs below the item";
  // The middles are less than half a popover's width apart, so the item lies within the popover's
  // span. Exact centring is not asked for, since an item on the right of the bar is too near the
  // edge.
  EXPECT_LT(std::abs(shareFrame.midX() - itemFrame.midX()), AlertBox::kPopoverWidth / 2);
  // The tap goes to the container behind the popover, not to any button of the sheet.
  Automation::tap(Automation::find(ViewQuery::className("LayoutContainerView")));
  Automation::finishAnimations();
  // The tap outside ran the cancel action, and ran it once, though it never had a button on
  // screen.
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(tabs->presentedViewController());
}

}  // namespace
