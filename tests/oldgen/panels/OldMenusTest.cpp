// The old browser's pull-down sort and view menu: the stored choices it
// marks, what each row stores and reports, its overlay's states on a phone
// and a pad, and the choices the new browser's menu reads back; the small
// sort chooser beside it.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/browser/MySortChooseView.h"
#include "oldgen/browser/pullDownNavView.h"
#include "platform/uikit/Application.h"
#include "tests/oldgen/panels/OldMenusFixture.h"

namespace {

// Drives the two shared sort menus by taps and checks the result in three places: the strings
// under "sortMethod" and "viewMode" in the user defaults, the calls their delegates record, and
// the views still attached to the window. Both menus are single instances that outlive a test, so
// each fixture closes its menu and takes the delegate off in TearDown. Opening and closing are
// animated, and a check made before finishAnimations sees the state in between. This delegate
// keeps its calls in order, because a row's own call has to come before unSelectBtn.
class RecordingOldMenuDelegate : public pullDownNavViewDelegate {
 public:
  void sortList() override { heard.push_back("sortList"); }
  void switchDocumentsViewMode() override { heard.push_back("switchDocumentsViewMode"); }
  void unSelectBtn() override { heard.push_back("unSelectBtn"); }
  std::vector<std::string> heard;
};

// A count is enough here, since the chooser's tests ask only whether and how often a choice
// re-sorted.
class RecordingSortChooserDelegate : public DocumentsHandleDelegate {
 public:
  void sortList() override { ++sorts; }
  int sorts = 0;
};

// Holds the shared menu with a fresh recorder for each test. The base SetUp runs first, as it
// supplies the window and clears both stored keys.
class OldMenusTest : public OldMenusFixture {
 protected:
  void SetUp() override {
    OldMenusFixture::SetUp();
    menu = pullDownNavView::sharedManger();
    delegate = std::make_shared<RecordingOldMenuDelegate>();
    defaults = ns::UserDefaults::standardUserDefaults();
  }
  void TearDown() override {
    // A test that failed halfway may leave the menu open. The closing is run to its end while the
    // window still exists and the delegate is still set, and only then are they let go.
    if (menu->isNotDismiss()) menu->removePullDownView();
    ui::Automation::finishAnimations();
    menu->setDelegate(nullptr);
    OldMenusFixture::TearDown();
  }
  // Returns with the rows in place: they are absent until the opening animation has ended, so
  // rows() and the button getters depend on it.
  void open() {
    menu->creatViewIn(window);
    menu->setDelegate(delegate);
    ui::Automation::finishAnimations();
  }
  // Waits for the closing to end, because isNotDismiss stays true until then and an opening on a
  // menu still counted as open changes nothing.
  void close() {
    menu->removePullDownView();
    ui::Automation::finishAnimations();
  }
  // The panel's rows top down: title, "*" after a marked one.
  std::vector<std::string> rows() {
    // Besides collecting titles this checks each row as it goes: the tick picture, the selected
    // state and the main colour must agree, so a row marked in just one of these ways fails here.
    std::vector<std::string> out;
    // Tags run from 2000 in step with the position: tag 2002 is the third row and must start at 50
    // * 2 = 100.
    std::int64_t tag = 2000;
    for (const auto& sub : menu->whiteView()->subviews()) {
      auto row = std::dynamic_pointer_cast<ui::Button>(sub);
      // The panel also holds the hairlines, which are no buttons; skipping them before the tag is
      // raised keeps tag and row in step.
      if (!row) continue;
      const bool marked = oldPictureName(row->imageForState(ui::ControlState::Normal)) == "selected_pull";
      EXPECT_EQ(row->isSelected(), marked) << row->currentTitle();
      EXPECT_EQ(row->titleColorForState(ui::ControlState::Normal),
                marked ? PXDMainColor() : ui::Color(51 / 255.0, 51 / 255.0, 51 / 255.0, 1))
          << row->currentTitle();
      EXPECT_EQ(row->tag(), tag) << row->currentTitle();
      EXPECT_EQ(row->frame().minY(), 50.0 * static_cast<double>(tag - 2000)) << row->currentTitle();
      ++tag;
      out.push_back(row->currentTitle() + (marked ? "*" : ""));
    }
    return out;
  }
  // The hairlines' heights from the top of the panel.
  std::vector<double> separators() {
    // Takes the subviews rows() leaves out, so the two together cover the whole panel.
    std::vector<double> out;
    for (const auto& sub : menu->whiteView()->subviews())
      if (!std::dynamic_pointer_cast<ui::Button>(sub)) out.push_back(sub->frame().minY());
    return out;
  }

  std::shared_ptr<pullDownNavView> menu;
  std::shared_ptr<RecordingOldMenuDelegate> delegate;
  std::shared_ptr<ns::UserDefaults> defaults;
};

TEST_F(OldMenusTest, TheRowsMarkTheStoredChoices) {
  // A null string stands for a key that is not stored at all.
  struct Case {
    const char* what;
    const char* sortMethod;
    const char* viewMode;
    std::vector<std::string> rows;
  } cases[] = {
      {"nothing stored", nullptr, nullptr, {"按文件名称排序*", "按时间倒序排序", "列表视图*", "缩略图视图"}},
      {"by time in thumbnails", "1", "1", {"按文件名称排序", "按时间倒序排序*", "列表视图", "缩略图视图*"}},
      {"an unknown order is by name", "2", "0", {"按文件名称排序*", "按时间倒序排序", "列表视图*", "缩略图视图"}},
      {"a mode read as a number other than 0", "0", "3",
       {"按文件名称排序*", "按时间倒序排序", "列表视图", "缩略图视图*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The defaults are shared by all the cases, so a null case would otherwise read what the one
    // before it stored.
    for (const char* key : {"sortMethod", "viewMode"}) defaults->removeObjectForKey(key);
    if (c.sortMethod) defaults->setObject_forKey(ns::Value(c.sortMethod), "sortMethod");
    if (c.viewMode) defaults->setObject_forKey(ns::Value(c.viewMode), "viewMode");
    open();
    EXPECT_EQ(rows(), c.rows);
    // One line tops the panel and the other parts the two sort rows from the two view rows, at 2 *
    // 50.
    EXPECT_EQ(separators(), (std::vector<double>{0, 100}));
    close();
  }
}

TEST_F(OldMenusTest, ARowStoresItsChoiceTellsTheBrowserAndCloses) {
  // Each row writes a fixed string under its own key; the stored value before the tap is chosen to
  // differ from it, to be missing, or to be the same.
  struct Case {
    const char* row;
    const char* before;  // stored before, under the row's key
    const char* key;
    const char* stored;
    const char* heard;
  } cases[] = {
      {"按文件名称排序", "1", "sortMethod", "0", "sortList"},
      {"按时间倒序排序", nullptr, "sortMethod", "1", "sortList"},
      {"列表视图", "1", "viewMode", "0", "switchDocumentsViewMode"},
      {"缩略图视图", nullptr, "viewMode", "1", "switchDocumentsViewMode"},
      // The row already chosen stores and reports all the same.
      {"按文件名称排序", "0", "sortMethod", "0", "sortList"},
      {"缩略图视图", "1", "viewMode", "1", "switchDocumentsViewMode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " after " + (c.before ? c.before : "nothing"));
    for (const char* key : {"sortMethod", "viewMode"}) defaults->removeObjectForKey(key);
    if (c.before) defaults->setObject_forKey(ns::Value(c.before), c.key);
    open();
    // Leaves only what the tap itself causes in the list.
    delegate->heard.clear();
    ui::Automation::tap(ui::ViewQuery::text(c.row));
    EXPECT_EQ(defaults->stringForKey(c.key), std::optional<std::string>(c.stored));
    EXPECT_EQ(delegate->heard, std::vector<std::string>{c.heard}) << "the choice is heard at once";
    EXPECT_TRUE(menu->isNotDismiss()) << "still closing";
    ui::Automation::finishAnimations();
    // unSelectBtn comes only once the panel has gone, so exactly two calls are expected, in this
    // order.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{c.heard, "unSelectBtn"}));
    EXPECT_FALSE(menu->isNotDismiss());
    // The getters still return the three views after closing; what shows that the menu is gone is
    // that none has a superview.
    for (const auto& part : {menu->whiteView(), std::shared_ptr<ui::View>(menu->grayView()),
                             std::shared_ptr<ui::View>(menu->clearView())})
      EXPECT_FALSE(part->superview());
  }
}

TEST_F(OldMenusTest, OpensAndClosesThroughItsStatesAndTheDimmingLeavesTheSettings) {
  // The top of the panel: the status bar and 44 points of bar under it. With a 20 point status bar
  // it would be 64, leaving 603 of the 667 for the dimming.
  const double T = ui::Application::sharedApplication().statusBarFrame().height() + 44;
  defaults->setObject_forKey(ns::Value("1"), "viewMode");
  // Opened without the open() helper, which would run the animation and hide the state in between.
  menu->creatViewIn(window);
  menu->setDelegate(delegate);
  // Opening: strip and dimming in place, the panel growing, no rows yet.
  EXPECT_TRUE(menu->isNotDismiss());
  EXPECT_EQ(menu->view(), window);
  EXPECT_EQ(menu->clearView()->frame(), ui::RectMake(0, 0, 375, T));
  EXPECT_EQ(menu->grayView()->frame(), ui::RectMake(0, T, 375, 667 - T));
  EXPECT_FALSE(menu->sortWithNameBtn());
  auto panel = menu->whiteView();
  EXPECT_EQ(panel->superview(), window);
  ui::Automation::finishAnimations();
  // Four rows of 50 make the 200. The panel starts one point in from the left, yet has the full
  // width of 375.
  EXPECT_EQ(panel->frame(), ui::RectMake(1, T, 375, 200));
  EXPECT_DOUBLE_EQ(menu->grayView()->alpha(), 0.2);
  ASSERT_TRUE(menu->viewModeWithThumbnailBtn());
  // The rows' frames are relative to the panel, so the fourth starts at 3 * 50 and not below the
  // bars.
  EXPECT_EQ(menu->viewModeWithThumbnailBtn()->frame(), ui::RectMake(0, 150, 375, 50));

  // A second opening while open changes nothing.
  menu->creatViewIn(window);
  // The same panel object shows that the second call built nothing anew; the height further down
  // shows it did not restart the growth either.
  EXPECT_EQ(menu->whiteView(), panel);
  ui::Automation::finishAnimations();
  EXPECT_EQ(panel->frame().height(), 200);

  // The dimming closes it: the rows go at once, the panel collapses, no
  // setting changes.
  ui::Automation::tap(menu->grayView());
  // The button is still held by the menu after its removal, so the check is on its superview and
  // not on the pointer.
  EXPECT_FALSE(menu->sortWithNameBtn()->superview());
  EXPECT_EQ(panel->frame().height(), 0);
  EXPECT_TRUE(menu->isNotDismiss());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(menu->isNotDismiss());
  EXPECT_FALSE(panel->superview());
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"unSelectBtn"});
  EXPECT_EQ(defaults->stringForKey("viewMode"), std::optional<std::string>("1"));
  // The sort key was never stored in this test, and closing must not write a default for it.
  EXPECT_EQ(defaults->stringForKey("sortMethod"), std::nullopt);

  // Closing a closed menu still ends with one unSelectBtn.
  delegate->heard.clear();
  menu->removePullDownView();
  // The call belongs to the end of the animation, even when there is nothing left to collapse.
  EXPECT_TRUE(delegate->heard.empty());
  ui::Automation::finishAnimations();
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"unSelectBtn"});

  // The strip over the bars closes it too.
  open();
  delegate->heard.clear();
  ui::Automation::tap(menu->clearView());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(menu->isNotDismiss());
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"unSelectBtn"});
}

// The pad's window is 768 high and the menu takes only its left part: strip and dimming are 321
// wide, the panel 319, so with its start at 1 it ends at 320.
TEST_F(OldMenusTest, OnThePadTheMenuFitsTheMasterPane) {
  viewtest::usePad();
  // The window from SetUp was made for the phone; a new one is shown after the switch so that the
  // menu measures the pad.
  showWindow(std::make_shared<ui::ViewController>());
  const double T = ui::Application::sharedApplication().statusBarFrame().height() + 44;
  open();
  EXPECT_EQ(menu->clearView()->frame(), ui::RectMake(0, 0, 321, T));
  EXPECT_EQ(menu->grayView()->frame(), ui::RectMake(0, T, 321, 768 - T));
  EXPECT_EQ(menu->whiteView()->frame(), ui::RectMake(1, T, 319, 200));
  EXPECT_EQ(menu->sortWithTimeBtn()->frame(), ui::RectMake(0, 50, 319, 50));
}

// Both menus must agree on the keys and on the strings "0" and "1" for this to pass; a change to
// either on one side alone breaks it.
TEST_F(OldMenusTest, TheNewBrowsersMenuMarksWhatTheOldMenuStored) {
  open();
  ui::Automation::tap(menu->sortWithTimeBtn());
  ui::Automation::finishAnimations();
  // The first tap closed the menu, so it is opened again for the second choice.
  open();
  ui::Automation::tap(menu->viewModeWithThumbnailBtn());
  ui::Automation::finishAnimations();

  auto newMenu = PXDpullDownNavView::sharedManger();
  // Nothing is stored in between, so the marks can come only from the old menu's two taps.
  newMenu->creatViewIn_withDocRelation_isNormal(window, nullptr, true);
  ui::Automation::finishAnimations();
  std::vector<std::string> marked;
  for (const auto& row : {newMenu->sortWithNameBtn(), newMenu->sortWithTimeBtn(), newMenu->viewModeWithListBtn(),
                          newMenu->viewModeWithThumbnailBtn()}) {
    // A missing row would otherwise be dereferenced below.
    ASSERT_TRUE(row);
    if (oldPictureName(row->imageForState(ui::ControlState::Normal)) == "selected_pull")
      marked.push_back(row->currentTitle());
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"按时间倒序排序", "缩略图视图"}));
  newMenu->removePullDownView();
  ui::Automation::finishAnimations();
  // This menu is a shared instance too, and the fixture's TearDown looks after the old one only.
  newMenu->setDelegate(nullptr);
}

// The same arrangement as for the menu, around the chooser: shared instance, fresh counter, and a
// closing run to its end before the delegate and the window go.
class OldSortChooserTest : public OldMenusFixture {
 protected:
  void SetUp() override {
    OldMenusFixture::SetUp();
    chooser = MySortChooseView::sharedAlertView();
    delegate = std::make_shared<RecordingSortChooserDelegate>();
    // Set once here and not at each opening; the tests reopen the chooser several times and still
    // count on this delegate.
    chooser->setDocumentsHandleDelegate(delegate);
  }
  void TearDown() override {
    if (chooser->isNotDismiss()) chooser->removeSortChooseView();
    ui::Automation::finishAnimations();
    chooser->setDocumentsHandleDelegate(nullptr);
    OldMenusFixture::TearDown();
  }
  void open() {
    chooser->creatSortChooseViewIn(window);
    ui::Automation::finishAnimations();
  }

  std::shared_ptr<MySortChooseView> chooser;
  std::shared_ptr<RecordingSortChooserDelegate> delegate;
};

TEST_F(OldSortChooserTest, OpensOverTheViewWithTheCurrentSortInGrey) {
  // Only "1" means by time. A missing value, "0" and an unknown "x" all grey the name row.
  struct Case {
    const char* sortMethod;
    bool byTime;
  } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sortMethod ? c.sortMethod : "nothing stored");
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("sortMethod");
    if (c.sortMethod) ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(c.sortMethod), "sortMethod");
    // Called directly, so that the open state is also checked before the animation has ended.
    chooser->creatSortChooseViewIn(window);
    EXPECT_TRUE(chooser->isNotDismiss());
    EXPECT_EQ(chooser->view(), window);
    ui::Automation::finishAnimations();
    EXPECT_EQ(chooser->grayView()->superview(), window);
    EXPECT_EQ(chooser->grayView()->frame(), window->frame());
    EXPECT_DOUBLE_EQ(chooser->grayView()->alpha(), 0.2);
    auto panel = chooser->blackView();
    // Bounds and center are compared because a frame would mix in the transform, which is checked
    // by itself. A 135 by 90 panel around (75, 155) has its corner at (7.5, 110).
    EXPECT_EQ(panel->bounds(), ui::RectMake(0, 0, 135, 90));
    EXPECT_EQ(panel->center(), (ui::Point{75, 155}));
    EXPECT_TRUE(panel->transform().isIdentity());
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.9);
    EXPECT_EQ(panel->layer().cornerRadius, 4);
    // Two rows of 40 with 5 points above and below fill the 90: 5 + 40 + 40 + 5.
    EXPECT_EQ(chooser->sortWithNameBtn()->frame(), ui::RectMake(0, 5, 135, 40));
    EXPECT_EQ(chooser->sortWithTimeBtn()->frame(), ui::RectMake(0, 45, 135, 40));
    EXPECT_EQ(chooser->sortWithNameBtn()->currentTitle(), "按文件名称排序");
    EXPECT_EQ(chooser->sortWithTimeBtn()->currentTitle(), "按时间倒序排序");
    // Grey marks the order in force and white the other, so the two rows swap colours with byTime.
    EXPECT_EQ(chooser->sortWithNameBtn()->titleColorForState(ui::ControlState::Normal),
              c.byTime ? ui::Color::whiteColor() : ui::Color::grayColor());
    EXPECT_EQ(chooser->sortWithTimeBtn()->titleColorForState(ui::ControlState::Normal),
              c.byTime ? ui::Color::grayColor() : ui::Color::whiteColor());
    // Opening again while open changes nothing.
    auto shownName = chooser->sortWithNameBtn();
    chooser->creatSortChooseViewIn(window);
    EXPECT_EQ(chooser->sortWithNameBtn(), shownName);
    ui::Automation::tap(chooser->grayView());
    ui::Automation::finishAnimations();
    EXPECT_FALSE(chooser->isNotDismiss());
    EXPECT_FALSE(panel->superview());
    EXPECT_FALSE(chooser->grayView()->superview());
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod"),
              c.sortMethod ? std::optional<std::string>(c.sortMethod) : std::nullopt)
        << "the backdrop changes no setting";
  }
  // Checked after the loop, so it covers all the closings by the backdrop.
  EXPECT_EQ(delegate->sorts, 0);
}

TEST_F(OldSortChooserTest, AChoiceStoresItsOrderResortsAndCloses) {
  // The button is given as a getter and not as a pointer, since it can be asked for only after the
  // chooser has been opened in the loop.
  struct Case {
    const char* before;
    std::shared_ptr<ui::Button> (MySortChooseView::*button)() const;
    const char* stored;
  } cases[] = {{"1", &MySortChooseView::sortWithNameBtn, "0"},
               {"0", &MySortChooseView::sortWithTimeBtn, "1"},
               // The current order chosen again still re-sorts.
               {"1", &MySortChooseView::sortWithTimeBtn, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(c.before), "sortMethod");
    // One delegate serves all the cases, so the count starts again from zero for each.
    delegate->sorts = 0;
    open();
    // The pointer to member goes through get(), as a shared_ptr has no such operator of its own.
    ui::Automation::tap((chooser.get()->*c.button)());
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod"), std::optional<std::string>(c.stored));
    // Counted before the animation ends: the re-sort does not wait for the panel to go.
    EXPECT_EQ(delegate->sorts, 1);
    EXPECT_TRUE(chooser->isNotDismiss()) << "still closing";
    ui::Automation::finishAnimations();
    EXPECT_FALSE(chooser->isNotDismiss());
    EXPECT_FALSE(chooser->blackView()->superview());
  }
}

}  // namespace
