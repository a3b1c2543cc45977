// The frequently-used tab: its bars and pages as the router makes them, the
// page switch, which page each reload reaches, the title's view-mode menu,
// and the tab without a favourites screen.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"
#include "common/views/PXDFileTitleButton.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/router/RouterParameters.h"
#include "tests/PXDController/recent/RecentFixture.h"

namespace recenttest {
namespace {

class UpdatesTab : public RecentFixture {
 protected:
  // What is in the tab's view: the recent page, the favourites page or both.
  static std::string shownPages(const std::shared_ptr<PXDUpdatesController>& tab) {
    std::string out;
    for (const auto& page : {tab->recentViewController(), tab->favoriteController()}) {
      auto v = page ? page->viewIfLoaded() : nullptr;
      if (v && v->superview() == tab->view()) out += out.empty() ? page->className() : "+" + page->className();
    }
    return out;
  }
  // A finger on the title; while the menu is open its clear cover lies over
  // the bars, and the finger touches that.
  static void tapTitle(const std::shared_ptr<PXDUpdatesController>& tab) {
    auto title = tab->navigationBar()->titleBtnView()->actionBtn();
    auto cover = ui::Automation::coveringView(title);
    ui::Automation::tap(cover ? cover : title);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  static std::string arrowName(const std::shared_ptr<PXDUpdatesController>& tab) {
    return pictureName(tab->navigationBar()->titleBtnView()->btnImg()->image());
  }
};

TEST_F(UpdatesTab, TheTabHoldsBothPagesUnderItsBarsWithTheRecentPageShown) {
  auto tab = openTab();
  ASSERT_TRUE(tab);
  ASSERT_EQ(tab->childViewControllers().size(), 2u);
  EXPECT_EQ(tab->childViewControllers()[0], calls->favourites);
  EXPECT_EQ(tab->childViewControllers()[1], tab->recentViewController());
  EXPECT_TRUE(pageOf(tab));
  EXPECT_EQ(tab->pageType(), 0u);
  EXPECT_TRUE(stack->isNavigationBarHidden());
  EXPECT_EQ(shownPages(tab), "PXDRecentFilesController");

  // A 375-point phone with a 20-point status bar.
  EXPECT_EQ(tab->view()->frame(), ui::RectMake(0, 0, 375, 667));
  EXPECT_EQ(tab->navigationBar()->frame(), ui::RectMake(0, 0, 375, 64));
  EXPECT_EQ(tab->navigationBar()->titleBtnView()->navTitleLabel()->text(), "常用");
  EXPECT_EQ(tab->headerView()->frame(), ui::RectMake(0, 64, 375, 44));
  EXPECT_EQ(tab->recentButton()->frame(), ui::RectMake(0, 0, 187.5, 44));
  EXPECT_EQ(tab->favouriteButton()->frame(), ui::RectMake(187.5, 0, 187.5, 44));
  EXPECT_EQ(tab->recentButton()->titleForState(ui::ControlState::Normal), "最近");
  EXPECT_EQ(tab->favouriteButton()->titleForState(ui::ControlState::Normal), "常用 ");
  EXPECT_TRUE(tab->recentButton()->isSelected());
  EXPECT_FALSE(tab->favouriteButton()->isSelected());
  // The test package names no main colour: the marks are the default red.
  const ui::Color red(221 / 255.0, 51 / 255.0, 51 / 255.0, 1);
  EXPECT_EQ(tab->recentButton()->titleColorForState(ui::ControlState::Selected), red);
  EXPECT_EQ(tab->favouriteButton()->titleColorForState(ui::ControlState::Normal),
            ui::Color::colorWithWhite_alpha(0.2, 1));
  EXPECT_EQ(tab->navigationBar()->titleBtnView()->btnImg()->tintColor(), red);
  EXPECT_EQ(tab->lineView()->frame(), ui::RectMake(20, 43, 147.5, 1));
  EXPECT_EQ(tab->lineView()->backgroundColor(), red);
  std::vector<ui::Rect> separators;
  for (const auto& sub : tab->headerView()->subviews())
    if (std::dynamic_pointer_cast<ui::ImageView>(sub) &&
        sub->backgroundColor() == ui::Color::colorWithWhite_alpha(0.95, 1))
      separators.push_back(sub->frame());
  EXPECT_EQ(separators, std::vector<ui::Rect>{ui::RectMake(0, 43, 375, 1)});
  EXPECT_EQ(tab->recentViewController()->view()->frame(), ui::RectMake(0, 108, 375, 510));
  // The tab came on screen once: the recent page was asked to reload.
  EXPECT_EQ(calls->recentReloads, 1);
}

TEST_F(UpdatesTab, ThePageButtonsSwapThePagesAndTheShownPagesButtonChangesNothing) {
  auto tab = openTab();
  ui::Automation::tap(ui::ViewQuery::text("最近"));
  EXPECT_EQ(tab->pageType(), 0u);
  EXPECT_EQ(shownPages(tab), "PXDRecentFilesController");

  ui::Automation::tap(ui::ViewQuery::text("常用 "));
  EXPECT_EQ(tab->pageType(), 1u);
  EXPECT_EQ(shownPages(tab), "PXDFavoriteController");
  EXPECT_TRUE(tab->favouriteButton()->isSelected());
  EXPECT_FALSE(tab->recentButton()->isSelected());
  EXPECT_EQ(tab->lineView()->frame(), ui::RectMake(207.5, 43, 147.5, 1));
  auto favourites = calls->favourites;

  ui::Automation::tap(ui::ViewQuery::text("常用 "));
  EXPECT_EQ(tab->pageType(), 1u);
  EXPECT_EQ(shownPages(tab), "PXDFavoriteController");

  ui::Automation::tap(ui::ViewQuery::text("最近"));
  EXPECT_EQ(tab->pageType(), 0u);
  EXPECT_EQ(shownPages(tab), "PXDRecentFilesController");
  EXPECT_EQ(tab->lineView()->frame(), ui::RectMake(20, 43, 147.5, 1));
  // The pages are kept, not made again.
  EXPECT_EQ(calls->favourites, favourites);
  EXPECT_EQ(tab->childViewControllers().size(), 2u);
}

TEST_F(UpdatesTab, EachReloadReachesTheShownPageOnly) {
  auto tab = openTab();
  ASSERT_EQ(calls->recentReloads, 1);

  // The download marks concern the favourites page only.
  tab->updateDownStatusInFavoriteView();
  EXPECT_EQ(calls->favouriteRefreshes, 0);

  ui::Automation::tap(ui::ViewQuery::text("常用 "));
  tab->updateDownStatusInFavoriteView();
  EXPECT_EQ(calls->favouriteRefreshes, 1);

  // Coming on screen again with the favourites shown leaves the recent page.
  tab->beginAppearanceTransition(false, false);
  tab->endAppearanceTransition();
  tab->beginAppearanceTransition(true, false);
  tab->endAppearanceTransition();
  EXPECT_EQ(calls->recentReloads, 1);

  // A view-mode choice while the favourites show refreshes them alone; the
  // hidden recent page reads the mode when it shows again.
  opened("a.docx", 60);
  tapTitle(tab);
  ui::Automation::tap(ui::ViewQuery::text("缩略图视图"));
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode"), 1);
  EXPECT_EQ(calls->favouriteRefreshes, 2);
  EXPECT_EQ(calls->recentReloads, 1);
  auto page = pageOf(tab);
  EXPECT_EQ(page->currentViewMode(), 0);

  ui::Automation::tap(ui::ViewQuery::text("最近"));
  ui::Automation::settle();
  EXPECT_TRUE(page->collectionView()->superview());

  // With the recent page shown, a choice reloads it alone.
  tapTitle(tab);
  ui::Automation::tap(ui::ViewQuery::text("列表视图"));
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(calls->recentReloads, 2);
  EXPECT_EQ(calls->favouriteRefreshes, 2);
  EXPECT_TRUE(page->tableView()->superview());
  EXPECT_FALSE(page->collectionView()->superview());
}

TEST_F(UpdatesTab, TheTitleOpensAndClosesTheViewModeMenuWithItsArrow) {
  auto tab = openTab();
  auto menu = PXDpullDownNavView::sharedManger();
  tapTitle(tab);
  EXPECT_TRUE(menu->isNotDismiss());
  EXPECT_EQ(menu->delegate(), std::static_pointer_cast<PXDPullDownNavViewDelegate>(tab));
  EXPECT_EQ(arrowName(tab), "上拉箭头");
  // The view-mode form: list and thumbnails only.
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("列表视图")));
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("按文件名称排序")));

  tapTitle(tab);
  EXPECT_FALSE(menu->isNotDismiss());
  EXPECT_EQ(arrowName(tab), "下拉箭头");
  EXPECT_EQ(tab->navigationBar()->titleBtnView()->btnImg()->tintColor(), PXDMainColor());
}

class UpdatesTabWithoutFavourites : public UpdatesTab {
 protected:
  void SetUp() override {
    UpdatesTab::SetUp();
    calls->withFavourites = false;
  }
};

TEST_F(UpdatesTabWithoutFavourites, TheTabKeepsItsRecentPageAlone) {
  auto tab = openTab();
  EXPECT_FALSE(tab->favoriteController());
  ASSERT_EQ(tab->childViewControllers().size(), 1u);
  ui::Automation::tap(ui::ViewQuery::text("常用 "));
  EXPECT_EQ(tab->pageType(), 0u);
  EXPECT_EQ(shownPages(tab), "PXDRecentFilesController");
  EXPECT_TRUE(tab->recentButton()->isSelected());
  tab->updateDownStatusInFavoriteView();
  EXPECT_EQ(calls->favouriteRefreshes, 0);
}

// The program's own target, as the main tab bar reaches it.
class RecentTarget : public RecentFixture {
 protected:
  void SetUp() override {
    RecentFixture::SetUp();
    Target_PXDRecent::registerWithRouter();
  }
};

TEST_F(RecentTarget, MakesTheTabAndThePageAndReloadsOnlyARecentPage) {
  auto& router = ModuleRouter::sharedInstance();
  auto tab = router.PXDUpdates_VC().objectAs<PXDUpdatesController>();
  ASSERT_TRUE(tab);
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDRecentFilesController>(tab->recentViewController()));
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDFavoriteController>(tab->favoriteController()));
  auto page = router.PXDRecentFiles_VC().objectAs<PXDRecentFilesController>();
  ASSERT_TRUE(page);
  EXPECT_NE(page, tab->recentViewController());

  opened("a.docx", 60);
  router.PXDRecentFiles_ReloadWhenViewAppearWithVC(page);
  EXPECT_EQ(page->groupingArray().size(), 1u);
  // Nothing for a missing value, the null placeholder or another screen.
  for (const char* action : {"PXDRecentFilesReloadWhenViewAppear", "PXDFavoriteLocalRefreshFile"})
    for (const ns::Value& value : {ns::Value(), ns::Value::null(), ns::Value(std::static_pointer_cast<ns::Object>(tab))})
      kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget(
          "PXDRecent", action, ns::Value(ns::Dictionary{{"viewController", value}}), false);
}

}  // namespace
}  // namespace recenttest
