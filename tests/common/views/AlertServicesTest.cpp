// The alert services through ui::Automation: the indexes the system alert
// and the action sheet report, one pending sheet at a time, dismissing from
// code, the custom alert's box widths and rows, and the callback that
// reports its button.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/views/openAlertViewWithBlock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextLayout.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::ScreenTest;

// Starts at -100, an index no button reports, so a callback that never ran cannot pass for the
// button at 0. The call count catches an answer that arrives twice.
struct Answer {
  std::int64_t index = -100;
  int calls = 0;
};

class AlertServicesTest : public ScreenTest {
 protected:
  // Both services are shared instances that outlive a test. A sheet left pending would make the
  // service ignore the next test's request, so each one is dismissed here before the base class
  // clears up.
  void TearDown() override {
    auto shared = PXDSingleAlertView::sharedAlertView();
    shared->dismissActionSheet();
    shared->setAlert(nullptr);
    SingleAlertView::sharedAlertView()->dismissActionSheet();
    ScreenTest::TearDown();
  }
};

// The index is the button's position among the buttons that exist, cancel first. With both titles
// "确定" reports 1, but without a cancel title the same button reports 0, so an index alone does not
// say which role was picked.
TEST_F(AlertServicesTest, TheSystemAlertReportsItsButtonOnceFromAnyThread) {
  struct Case {
    std::optional<std::string> cancel, other;
    std::string pick;
    std::int64_t index;
  } cases[] = {
      {"取消", "确定", "确定", 1},
      {"取消", "确定", "取消", 0},
      {std::nullopt, "确定", "确定", 0},
      {"好", std::nullopt, "好", 0},
  };
  // Both services are driven through their common base and must behave alike. The raw pointers
  // stay valid because the shared instances are not owned by this loop.
  for (auto* service : {static_cast<SingleAlertViewCore*>(PXDSingleAlertView::sharedAlertView().get()),
                        static_cast<SingleAlertViewCore*>(SingleAlertView::sharedAlertView().get())}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.pick);
      Answer answer;
      // The previous round ended with the flag true. Clearing it makes the check at the end of
      // this round prove that this answer set it again.
      service->setIsDismissed(false);
      // A request's completion builds it off the main thread and queues the
      // show behind it.
      std::atomic<bool> queued{false};
      // The block captures the loop's locals by reference, so the iteration must not end before it
      // has run. The wait below takes care of that.
      ns::DispatchQueue::global()->async([&] {
        service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
            "提示", "网络连接失败", c.cancel, c.other, [&](const std::shared_ptr<ui::AlertView>& alert, std::int64_t i) {
              EXPECT_NE(alert, nullptr);
              answer.index = i;
              ++answer.calls;
            });
        ns::DispatchQueue::main()->async([service] { service->show(); });
        // Set last, once the show is in the main queue. When the main thread sees true, the drain
        // that follows is certain to find the show waiting.
        queued = true;
      });
      // Waits for the background block first and empties the main queue second. Draining alone
      // could return before the background thread had queued anything.
      ns::RunLoop::main().runUntil([&] { return queued.load(); });
      ns::RunLoop::main().drain();
      ASSERT_NE(service->alert(), nullptr);
      EXPECT_TRUE(service->alert()->isVisible());
      ui::ListAutomation::pickAlertButton(c.pick);
      EXPECT_EQ(answer.index, c.index);
      EXPECT_EQ(answer.calls, 1);
      // Once answered, the service lets go of its alert, and a null alert is how a caller can tell
      // that none is current.
      EXPECT_EQ(service->alert(), nullptr);
      EXPECT_TRUE(service->isDismissed());
    }
  }
}

// Closing the alert from code counts as an answer: the callback gets index 0, the same as a tap on
// "取消", and gets it once.
TEST_F(AlertServicesTest, DismissingFromCodeAnswersWithTheCancelIndexOnce) {
  auto service = PXDSingleAlertView::sharedAlertView();
  // Nothing built: nothing shows, nothing is called.
  service->show();
  service->dismiss();
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());

  Answer answer;
  service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      "提示", "会话已失效", "取消", "重新登录", [&](const std::shared_ptr<ui::AlertView>&, std::int64_t i) {
        answer.index = i;
        ++answer.calls;
      });
  // Lets work that the create call left on the main loop finish before show() needs the alert.
  ns::RunLoop::main().drain();
  service->setIsDismissed(false);
  service->show();
  // Makes sure that an alert is really on screen. Without this the checks after dismiss() could
  // pass with nothing having been shown.
  ASSERT_FALSE(ui::ListAutomation::alertButtonTitles().empty());
  service->dismiss();
  // The outcome is read after the closing animation has been run to its end.
  ui::Automation::finishAnimations();
  EXPECT_EQ(answer.index, 0);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(service->alert(), nullptr);
  EXPECT_TRUE(service->isDismissed());
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  // With the alert already gone a second dismiss() finds nothing to answer, so the count stays at
  // 1.
  service->dismiss();
  EXPECT_EQ(answer.calls, 1);
}

// The callback belongs to the service and not to the alert. Creating a second alert replaces it
// while the first one's button is still on screen, so a tap on the first alert is heard by the
// second caller.
TEST_F(AlertServicesTest, AnEarlierAlertStillOnScreenReportsToTheCurrentCallback) {
  auto service = SingleAlertView::sharedAlertView();
  std::vector<std::string> heard;
  service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      "一", "", "好", std::nullopt, [&](const std::shared_ptr<ui::AlertView>&, std::int64_t) { heard.push_back("first"); });
  ns::RunLoop::main().drain();
  service->show();
  service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      "二", "", "确定", std::nullopt,
      [&](const std::shared_ptr<ui::AlertView>&, std::int64_t) { heard.push_back("second"); });
  ns::RunLoop::main().drain();
  // "好" is the first alert's button. The second alert, with "确定", was built but never shown.
  ui::ListAutomation::pickAlertButton("好");
  EXPECT_EQ(heard, std::vector<std::string>{"second"});
  // Answering the old alert also clears the current one, although that was not the one tapped.
  EXPECT_EQ(service->alert(), nullptr);
}

// The create call with a replaced block lets a caller who waits for an answer learn that it will
// not come. Each waiter ends in one of two ways: its callback runs, or its replaced block does.
TEST_F(AlertServicesTest, AWaitingCallerIsToldOnceWhenALaterAlertTakesItsCallback) {
  auto service = SingleAlertView::sharedAlertView();
  int toldReplaced = 0;
  std::vector<std::string> heard;
  // Builds the first alert with both blocks but does not show it, so the two halves of the test
  // start from the same state.
  auto waiting = [&] {
    service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
        "一", "", "好", std::nullopt, [&](const std::shared_ptr<ui::AlertView>&, std::int64_t) { heard.push_back("first"); },
        [&] { ++toldReplaced; });
    ns::RunLoop::main().drain();
  };
  // Answered first: nothing to tell when a later alert comes.
  waiting();
  service->show();
  ui::ListAutomation::pickAlertButton("好");
  service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      "二", "", "确定", std::nullopt, [&](const std::shared_ptr<ui::AlertView>&, std::int64_t) { heard.push_back("second"); });
  ns::RunLoop::main().drain();
  // The first waiter had its answer before the later alert was created, so its replaced block was
  // already out of use.
  EXPECT_EQ(toldReplaced, 0);
  // Replaced unanswered: told once; the earlier alert still reports to the current callback.
  waiting();
  service->show();
  service->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      "二", "", "确定", std::nullopt, [&](const std::shared_ptr<ui::AlertView>&, std::int64_t) { heard.push_back("second"); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(toldReplaced, 1);
  ui::ListAutomation::pickAlertButton("好");
  // "first" comes from the answered half. In the second half the tap on "好" goes to the later
  // caller's callback, so the list ends with "second" and has no second "first".
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(toldReplaced, 1);
}

// Supplies a tab bar for the sheets to be shown from.
class SheetHost : public ui::TabBarController {};

// Sheet buttons are numbered destructive first, then cancel, then the others, and absent ones take
// no number. With "取消", "删除" and the others "移动" and "复制", the numbers are 删除 0, 取消 1, 移动 2 and 复制
// 3. Without a destructive title cancel moves up to 0 and the first other button is 1.
TEST_F(AlertServicesTest, OneActionSheetIsPendingAtATimeAndReportsInTheOrderItsButtonsExist) {
  auto tabs = std::make_shared<SheetHost>();
  tabs->setViewControllers({std::make_shared<ui::ViewController>()});
  showWindow(tabs);
  struct Case {
    std::optional<std::string> cancel, destructive;
    std::vector<std::string> others;
    std::string pick;
    std::int64_t index;
  } cases[] = {
      {"取消", "删除", {}, "删除", 0},
      {"取消", "删除", {}, "取消", 1},
      {"取消", std::nullopt, {"保存到本地相册"}, "取消", 0},
      {"取消", std::nullopt, {"保存到本地相册"}, "保存到本地相册", 1},
      {"取消", "删除", {"移动", "复制"}, "复制", 3},
  };
  auto service = PXDSingleAlertView::sharedAlertView();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pick);
    Answer first, second;
    service->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
        std::nullopt, {}, c.cancel, c.destructive,
        [&](const std::shared_ptr<ui::ActionSheet>&, std::int64_t i) {
          first.index = i;
          ++first.calls;
        },
        c.others);
    // The sheet counts as pending from its creation, before it is shown, which is what makes the
    // next request fall away.
    EXPECT_FALSE(service->isactionSheetDismissed());
    // A second request while one is pending is ignored.
    service->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
        std::nullopt, {}, "不", std::nullopt, [&](const std::shared_ptr<ui::ActionSheet>&, std::int64_t) { ++second.calls; },
        {"别的"});
    service->showActionSheetFromTabBar(tabs->tabBar());
    EXPECT_EQ(service->tabBar(), tabs->tabBar());
    // The title picked is one of the first request's buttons, so finding it also shows that the
    // second request did not replace the sheet.
    ui::ListAutomation::pickAlertButton(c.pick);
    EXPECT_EQ(first.index, c.index);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    // The answer ends the pending state, so the next row's request is accepted.
    EXPECT_TRUE(service->isactionSheetDismissed());
    EXPECT_EQ(service->actionSheet(), nullptr);
    // Handled: showing again does nothing.
    service->showActionSheetFromTabBar(tabs->tabBar());
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  }
}

// Unlike an alert closed from code, which answers with 0, a sheet closed from code leaves its
// callback uncalled. Callers that must hear of an outcome cannot count on the callback here.
TEST_F(AlertServicesTest, ADismissedSheetCallsNothingAndFreesTheNextRequest) {
  auto tabs = std::make_shared<SheetHost>();
  tabs->setViewControllers({std::make_shared<ui::ViewController>()});
  showWindow(tabs);
  auto service = SingleAlertView::sharedAlertView();
  Answer answer;
  service->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      std::nullopt, {}, "取消", "删除", [&](const std::shared_ptr<ui::ActionSheet>&, std::int64_t) { ++answer.calls; }, {});
  service->showActionSheetFromTabBar(tabs->tabBar());
  service->dismissActionSheet();
  ui::Automation::finishAnimations();
  EXPECT_EQ(answer.calls, 0);
  EXPECT_TRUE(service->isactionSheetDismissed());
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());

  // This request would be ignored if the dismissed sheet still counted as pending. With no
  // destructive title "取消" is 0 and "保存到本地相册" is 1.
  service->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      std::nullopt, {}, "取消", std::nullopt,
      [&](const std::shared_ptr<ui::ActionSheet>&, std::int64_t i) { answer.index = i; }, {"保存到本地相册"});
  service->showActionSheetFromTabBar(tabs->tabBar());
  ui::ListAutomation::pickAlertButton("保存到本地相册");
  EXPECT_EQ(answer.index, 1);
}

// This alert keeps its own callback and does not go through the shared services, so a later alert
// cannot take the callback over. Its single button reports 0.
TEST_F(AlertServicesTest, TheBlockAlertReportsToItsOwnCallback) {
  Answer answer;
  auto alert = openAlertViewWithBlock::initWithTitle_message_block_cancelButtonTitle_otherButtonTitles(
      "提示", "密码修改成功！", [&](const std::shared_ptr<ui::AlertView>& a, std::int64_t i) {
        EXPECT_NE(a, nullptr);
        answer.index = i;
        ++answer.calls;
      },
      "确定", std::nullopt);
  alert->show();
  ui::ListAutomation::pickAlertButton("确定");
  EXPECT_EQ(answer.index, 0);
  EXPECT_EQ(answer.calls, 1);
}

// ---- the custom alert

double widthOf(const std::string& text) { return ui::sizeWithFont(text, ui::Font::systemFontOfSize(14)).width; }

// The box is as wide as its widest title plus its widest value plus 20, held between W - 60 and W.
// For W = 300 the limits are 240 and 300; for a phone host of 320, W is 280 and the lower limit
// 220.
TEST_F(AlertServicesTest, TheCustomAlertsBoxFollowsItsRowsWithinTheDevicesWidth) {
  struct Case {
    const char* name;
    bool pad;
    double hostWidth;
    std::vector<std::string> names, values;
    // The largest box width: 280 for a phone host of 320, and 300 for one of 375 or for a pad,
    // even when the pad's host is 320 wide.
    double W;
    enum { Narrow, Content, Full } expect;
  } cases[] = {
      {"phone host 320, short rows", false, 320, {"大小："}, {"1 KB"}, 280, Case::Narrow},
      {"phone host 375, short rows", false, 375, {"大小："}, {"1 KB"}, 300, Case::Narrow},
      {"pad, short rows", true, 320, {"大小："}, {"1 KB"}, 300, Case::Narrow},
      {"rows between", false, 375, {"原位置：", "大小："}, {"/我的文档/项目资料/二〇一九", "3 MB"}, 300, Case::Content},
      {"rows too wide", false, 375, {"原位置："}, {std::string(80, 'x')}, 300, Case::Full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = showHost(c.pad, c.hostWidth, 568, 568);
    auto service = PXDSingleAlertView::sharedAlertView();
    service->createAlertView_Type_title_messageTitles_messages_cancelButtonTitle_otherButtonTitle_block(
        host, "recycle", "属性", c.names, c.values, "确认", {}, nullptr);
    double T = 0, V = 0;
    // T and V are maxima over separate rows, so the widest title and the widest value need not
    // belong together. The two-row case relies on this: its longest value sits in the first row.
    for (const auto& n : c.names) T = std::max(T, widthOf(n));
    for (std::size_t i = 0; i < c.values.size(); ++i) V = std::max(V, widthOf(c.values[i]));
    double B = c.expect == Case::Narrow ? c.W - 60 : c.expect == Case::Content ? T + V + 20 : c.W;
    // Checks that the measured texts really fall between the two limits. If a font change moved
    // them outside, the row would no longer exercise the middle range.
    if (c.expect == Case::Content) {
      ASSERT_GT(B, c.W - 60);
      ASSERT_LT(B, c.W);
    }
    auto box = service->whiteView();
    EXPECT_EQ(box->frame().width(), B);
    EXPECT_EQ(box->center(), host->center());
    EXPECT_EQ(box->layer().cornerRadius, 8);
    auto cover = service->grayView();
    EXPECT_EQ(cover->frame(), host->frame());
    EXPECT_EQ(cover->alpha(), 0.4);
    // Answers the alert without a tap so that the next row can build its own. The block given
    // above is null, so this path also runs with no callback to call.
    service->clickAlertButton(nullptr);
  }
}

TEST_F(AlertServicesTest, TheCustomAlertShowsItsRowsAndReportsItsCancelButton) {
  auto service = PXDSingleAlertView::sharedAlertView();
  std::vector<std::string> names{"原位置：", "大小：", "删除者："};
  std::vector<std::string> values{"/我的文档", "2 KB", "张三"};
  Answer answer;
  std::shared_ptr<ui::View> reported;
  // The list of other titles is empty, so the cancel button is the single one and reports 0.
  service->createAlertView_Type_title_messageTitles_messages_cancelButtonTitle_otherButtonTitle_block(
      window, "recycle", "属性", names, values, "确认", {}, [&](const std::shared_ptr<ui::View>& box, std::int64_t i) {
        reported = box;
        answer.index = i;
        ++answer.calls;
      });
  ui::Automation::settle();
  auto box = service->whiteView();
  for (const auto& t : {"属性", "原位置：", "/我的文档", "大小：", "2 KB", "删除者：", "张三", "确认"})
    EXPECT_NE(ui::Automation::findOrNull(ui::ViewQuery::text(t)), nullptr) << t;
  // Rows stack from 50; the cancel button closes the box 10 below the rows.
  auto cancel = std::dynamic_pointer_cast<ui::Button>(box->viewWithTag(PXDSingleAlertView::kCancelTag));
  // The cast gives null when the tagged view is missing or is not a button, so this stops the test
  // before the pointer is used.
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(box->frame().height(), cancel->frame().maxY());
  EXPECT_EQ(cancel->currentTitleColor(), alertlook::buttonTitleColor());
  EXPECT_EQ(cancel->layer().borderWidth, 0.5);

  ui::Automation::tap(ui::ViewQuery::text("确认"));
  EXPECT_EQ(answer.index, 0);
  EXPECT_EQ(answer.calls, 1);
  // The callback receives the box itself, the same view that whiteView() returns.
  EXPECT_EQ(reported, box);
  EXPECT_EQ(box->superview(), nullptr);
  // The cover has to leave the screen with the box, or it would stay over the host.
  EXPECT_EQ(service->grayView()->superview(), nullptr);
  // The box stays referenced until the next alert; dismissing reports again
  // with 0, as the service does.
  EXPECT_EQ(service->whiteView(), box);
  // The count goes from 1 to 2, so a caller's callback must tolerate being run again after the
  // alert was answered.
  service->dismiss();
  EXPECT_EQ(answer.calls, 2);
}

}  // namespace
