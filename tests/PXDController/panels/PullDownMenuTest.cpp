// The pull-down sort and view menu: the rows of its three forms and which
// are marked, what each row stores and reports, and its four states.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Application.h"
#include "tests/PXDController/panels/PanelsFixture.h"

namespace {

// Drives the one shared menu through its folder, recycle and recent forms, and compares rows,
// stored defaults and delegate calls with tables. Each test starts from a forgotten menu and
// cleared defaults. open() picks the call for the form and runs the opening to its end, rows()
// reads the panel back as text, and close() finishes the closing. Tests that look at a state in
// between leave the animations unfinished until they have checked it.
class RecordingMenuDelegate : public PXDPullDownNavViewDelegate {
 public:
  void sortList() override { heard.push_back("sortList"); }
  void recycleSortList(std::int64_t sortWay) override { heard.push_back("recycleSortList " + std::to_string(sortWay)); }
  void unSelectBtn() override { heard.push_back("unSelectBtn"); }
  void switchDocumentsViewMode(std::int64_t mode) override {
    heard.push_back("switchDocumentsViewMode " + std::to_string(mode));
  }
  // One list for all four calls, so that their order among each other can be compared too.
  std::vector<std::string> heard;
};

enum class MenuForm { Folder, Recycle, Recent };

// Holds the shared menu together with the delegate and defaults that its rows act on. The tables
// reopen the same menu for every case, so each case has to end with it closed.
class PullDownMenuTest : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    // The menu keeps the rows it was opened with: each test opens one that
    // never was.
    PXDpullDownNavView::forgetSharedForTesting();
    menu = PXDpullDownNavView::sharedManger();
    delegate = std::make_shared<RecordingMenuDelegate>();
    defaults = ns::UserDefaults::standardUserDefaults();
    // Stored defaults outlast a test, and a leftover choice would change which rows the next one
    // finds marked.
    for (const char* key : {"sortMethod", "viewMode", "recycleSortMethod"}) defaults->removeObjectForKey(key);
  }
  // The menu is one for the process: a test that ends with it open does not
  // hand it on so.
  void TearDown() override {
    // Runs before the base class takes the screen and the picture package away, so the closing
    // animation still ends in the setting it began in.
    close();
    PanelsFixture::TearDown();
  }
  // A folderMode of -1 stands for nothing stored: a folder entry then gets no view mode, and the
  // recycle form gets no record at all. The recent form has no folder and ignores the value.
  void open(MenuForm form, bool isNormal, std::int64_t folderMode = -1) {
    if (form == MenuForm::Folder) {
      auto folder = entry("gns://A/B", "folder", -1);
      if (folderMode >= 0) folder->docDetail()->setViewMode(folderMode);
      menu->creatViewIn_withDocRelation_isNormal(window, folder, isNormal);
    } else if (form == MenuForm::Recycle) {
      std::shared_ptr<DocRecycle> folder;
      if (folderMode >= 0) {
        folder = recycled("old", -1);
        folder->setViewMode(folderMode);
      }
      menu->creatViewForRecycleIn_docRecycle_isNormal(window, folder, isNormal);
    } else {
      menu->creatViewForRecentIn_isNormal(window, isNormal);
    }
    menu->setDelegate(delegate);
    // The rows are added only when the opening animation has ended, so rows() would find none
    // without this.
    ui::Automation::finishAnimations();
  }
  // Each row's title, "*" after the marked ones.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const auto& sub : menu->whiteView()->subviews()) {
      auto row = std::dynamic_pointer_cast<ui::Button>(sub);
      if (!row) continue;
      // A row counts as marked by its picture, and its title colour must agree: the main colour
      // when marked, otherwise the grey of 51 / 255 = 0.2. Every call of rows() checks this along
      // the way.
      const bool marked = pictureName(row->imageForState(ui::ControlState::Normal)) == "selected_pull";
      EXPECT_EQ(row->titleColorForState(ui::ControlState::Normal),
                marked ? PXDMainColor() : ui::Color(51 / 255.0, 51 / 255.0, 51 / 255.0, 1))
          << row->currentTitle();
      out.push_back(row->currentTitle() + (marked ? "*" : ""));
    }
    return out;
  }
  // Can be called on a closed menu too, but the delegate still hears an unSelectBtn at the end.
  // Tests that compare calls clear the list first.
  void close() {
    menu->removePullDownView();
    ui::Automation::finishAnimations();
  }

  std::shared_ptr<PXDpullDownNavView> menu;
  std::shared_ptr<RecordingMenuDelegate> delegate;
  std::shared_ptr<ns::UserDefaults> defaults;
};

TEST_F(PullDownMenuTest, TheRowsMarkTheChoicesInForce) {
  struct Case {
    const char* what;
    MenuForm form;
    // Chooses where a folder menu takes its view mode from. With false the folder's own mode 2
    // wins over a stored "0" and marks thumbnails; with true the same pair marks the list.
    bool isNormal;
    // The folder's own numbering: 2 is thumbnails, while 0, 1 and nothing stored all mark the
    // list. The "viewMode" default counts differently, with "1" for thumbnails and "0" for the
    // list.
    std::int64_t folderMode;
    const char* sortMethod;
    const char* viewMode;
    // Runs opposite to sortMethod: "1" is by name, and nothing stored means by time. An unknown
    // value such as "7" marks neither sort row.
    const char* recycleSortMethod;
    std::vector<std::string> rows;
  } cases[] = {
      {"folder, nothing stored", MenuForm::Folder, false, -1, nullptr, nullptr, nullptr,
       {"按文件名称排序*", "按时间倒序排序", "列表视图*", "缩略图视图"}},
      {"folder by time, mode 1", MenuForm::Folder, false, 1, "1", nullptr, nullptr,
       {"按文件名称排序", "按时间倒序排序*", "列表视图*", "缩略图视图"}},
      {"folder in thumbnails", MenuForm::Folder, false, 2, "0", "0", nullptr,
       {"按文件名称排序*", "按时间倒序排序", "列表视图", "缩略图视图*"}},
      {"folder menu following the defaults", MenuForm::Folder, true, 2, nullptr, "0", nullptr,
       {"按文件名称排序*", "按时间倒序排序", "列表视图*", "缩略图视图"}},
      {"recycle bin, nothing stored", MenuForm::Recycle, false, -1, nullptr, nullptr, nullptr,
       {"按文件名称排序", "按时间倒序排序*", "列表视图*", "缩略图视图"}},
      {"recycle bin by name in thumbnails", MenuForm::Recycle, false, 2, nullptr, nullptr, "1",
       {"按文件名称排序*", "按时间倒序排序", "列表视图", "缩略图视图*"}},
      {"recycle bin with an unknown order", MenuForm::Recycle, false, 0, nullptr, nullptr, "7",
       {"按文件名称排序", "按时间倒序排序", "列表视图*", "缩略图视图"}},
      {"recent, nothing stored", MenuForm::Recent, true, -1, nullptr, nullptr, nullptr, {"列表视图*", "缩略图视图"}},
      {"recent in thumbnails", MenuForm::Recent, true, -1, nullptr, "1", nullptr, {"列表视图", "缩略图视图*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A null pointer leaves the key unset, which is how the "nothing stored" cases come about. The
    // loop at the end clears the keys again for the next case.
    if (c.sortMethod) defaults->setObject_forKey(ns::Value(c.sortMethod), "sortMethod");
    if (c.viewMode) defaults->setObject_forKey(ns::Value(c.viewMode), "viewMode");
    if (c.recycleSortMethod) defaults->setObject_forKey(ns::Value(c.recycleSortMethod), "recycleSortMethod");
    open(c.form, c.isNormal, c.folderMode);
    EXPECT_EQ(rows(), c.rows);
    // Each row is 50 high: four rows make 200, and the recent form with its two view rows makes
    // 100.
    EXPECT_EQ(menu->whiteView()->frame().height(), c.form == MenuForm::Recent ? 100 : 200);
    // An open menu ignores a new opening, so without this the next case would read the rows of
    // this one.
    close();
    for (const char* key : {"sortMethod", "viewMode", "recycleSortMethod"}) defaults->removeObjectForKey(key);
  }
}

TEST_F(PullDownMenuTest, ARowStoresOrReportsItsChoiceThenClosesTheMenu) {
  struct Case {
    const char* what;
    MenuForm form;
    bool isNormal;
    const char* row;
    // Every list ends with unSelectBtn, which the loop relies on when it splits off the last call.
    // The reported mode follows the form: thumbnails are 2 for folder and recycle, but 1 for
    // recent.
    std::vector<std::string> heard;
    const char* key;
    // No value means the menu only reports the choice and leaves the default alone. Folder sorting
    // and the recent view mode are written by the menu itself.
    std::optional<std::string> stored;
  } cases[] = {
      {"folder by name", MenuForm::Folder, false, "按文件名称排序", {"sortList", "unSelectBtn"}, "sortMethod", "0"},
      {"folder by time", MenuForm::Folder, false, "按时间倒序排序", {"sortList", "unSelectBtn"}, "sortMethod", "1"},
      {"folder list", MenuForm::Folder, false, "列表视图", {"switchDocumentsViewMode 1", "unSelectBtn"}, "viewMode",
       std::nullopt},
      {"folder thumbnails", MenuForm::Folder, false, "缩略图视图", {"switchDocumentsViewMode 2", "unSelectBtn"},
       "viewMode", std::nullopt},
      {"recycle by name", MenuForm::Recycle, false, "按文件名称排序", {"recycleSortList 1", "unSelectBtn"},
       "recycleSortMethod", std::nullopt},
      {"recycle by time", MenuForm::Recycle, false, "按时间倒序排序", {"recycleSortList 0", "unSelectBtn"},
       "recycleSortMethod", std::nullopt},
      {"recycle thumbnails", MenuForm::Recycle, false, "缩略图视图", {"switchDocumentsViewMode 2", "unSelectBtn"},
       "viewMode", std::nullopt},
      {"recent thumbnails", MenuForm::Recent, true, "缩略图视图", {"switchDocumentsViewMode 1", "unSelectBtn"},
       "viewMode", "1"},
      {"recent list", MenuForm::Recent, true, "列表视图", {"switchDocumentsViewMode 0", "unSelectBtn"}, "viewMode",
       "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With the key gone before the tap, a value found afterwards was written by it, and a missing
    // one shows that the row stored nothing.
    defaults->removeObjectForKey(c.key);
    delegate->heard.clear();
    open(c.form, c.isNormal);
    ui::Automation::tap(ui::ViewQuery::text(c.row));
    EXPECT_EQ(defaults->stringForKey(c.key), c.stored);
    // Leaves out the last expected call: for "folder by name" only sortList may have arrived by
    // now, and unSelectBtn follows when the closing ends.
    EXPECT_EQ(delegate->heard, std::vector<std::string>(c.heard.begin(), c.heard.end() - 1))
        << "the choice is heard at once";
    EXPECT_TRUE(menu->isNotDismiss()) << "still closing";
    ui::Automation::finishAnimations();
    EXPECT_EQ(delegate->heard, c.heard);
    EXPECT_FALSE(menu->isNotDismiss());
    EXPECT_FALSE(menu->whiteView()->superview());
    EXPECT_FALSE(menu->grayView()->superview());
    EXPECT_FALSE(menu->clearView()->superview());
  }
}

TEST_F(PullDownMenuTest, OpensAndClosesThroughItsFourStates) {
  // The height at which panel and dimming begin. A status bar of 20 would give 64 and leave 667 -
  // 64 = 603 for the dimming.
  const double T = ui::Application::sharedApplication().statusBarFrame().height() + 44;
  // Called directly because open() would finish the animation and skip the opening state. A null
  // folder is accepted.
  menu->creatViewIn_withDocRelation_isNormal(window, nullptr, false);
  menu->setDelegate(delegate);
  // Opening: strip and dimming in place, the panel growing, no rows yet.
  EXPECT_TRUE(menu->isNotDismiss());
  EXPECT_EQ(menu->clearView()->frame(), ui::RectMake(0, 0, 375, T));
  EXPECT_EQ(menu->grayView()->frame(), ui::RectMake(0, T, 375, 667 - T));
  EXPECT_FALSE(menu->sortWithNameBtn());
  // Kept to show later that ignored openings do not replace the panel.
  auto panel = menu->whiteView();
  ui::Automation::finishAnimations();
  EXPECT_EQ(panel->frame(), ui::RectMake(1, T, 375, 200));
  EXPECT_DOUBLE_EQ(menu->grayView()->alpha(), 0.2);
  ASSERT_TRUE(menu->sortWithNameBtn());
  EXPECT_EQ(menu->sortWithNameBtn()->tag(), 2000);
  // The fourth row, below three others: 3 * 50 = 150.
  EXPECT_EQ(menu->viewModeWithThumbnailBtn()->frame(), ui::RectMake(0, 150, 375, 50));

  // A second opening while open changes nothing.
  menu->creatViewForRecentIn_isNormal(window, true);
  EXPECT_EQ(menu->whiteView(), panel);
  ui::Automation::finishAnimations();
  // The recent form would have made it 100 high, so 200 shows that the second opening was ignored
  // and not merely delayed.
  EXPECT_EQ(panel->frame().height(), 200);

  // Closing: the rows go at once, the panel collapses, then it is closed.
  ui::Automation::tap(menu->grayView());
  EXPECT_FALSE(menu->sortWithNameBtn()->superview());
  // The frame already holds its end value while the animation is pending, so isNotDismiss() and
  // not the height tells that closing is still under way.
  EXPECT_EQ(panel->frame().height(), 0);
  EXPECT_TRUE(menu->isNotDismiss());
  menu->creatViewForRecentIn_isNormal(window, true);  // still closing: ignored
  EXPECT_EQ(menu->whiteView(), panel);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(menu->isNotDismiss());
  // A single call: the two ignored openings and the tap on the dimming added no others.
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"unSelectBtn"});

  // Closing a closed menu still ends with one unSelectBtn.
  delegate->heard.clear();
  // Even with nothing to close, the call goes through the animation, so the delegate hears nothing
  // until that is finished.
  menu->removePullDownView();
  EXPECT_TRUE(delegate->heard.empty());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(menu->isNotDismiss());
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"unSelectBtn"});

  // The strip over the bar closes it too.
  open(MenuForm::Recent, true);
  delegate->heard.clear();
  ui::Automation::tap(menu->clearView());
  ui::Automation::finishAnimations();
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"unSelectBtn"});
}

TEST_F(PullDownMenuTest, OnThePadTheMenuFitsTheMasterPane) {
  viewtest::usePad();
  // Replaces the phone window from SetUp. Both this and the switch to the pad come before T is
  // read and the menu opened, so that all sizes are the pad's.
  showWindow(std::make_shared<ui::ViewController>());
  const double T = ui::Application::sharedApplication().statusBarFrame().height() + 44;
  open(MenuForm::Recent, true);
  EXPECT_EQ(menu->clearView()->frame(), ui::RectMake(0, 0, 321, T));
  EXPECT_EQ(menu->grayView()->frame(), ui::RectMake(0, T, 321, 768 - T));
  // Starting at 1 and 319 wide, the panel ends at 320, one short of the strip and the dimming.
  EXPECT_EQ(menu->whiteView()->frame(), ui::RectMake(1, T, 319, 100));
}

}  // namespace
