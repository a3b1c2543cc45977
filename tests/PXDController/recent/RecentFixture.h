// What the frequently-used tab's suites stand on: the browser's fixture (the
// signed-in store on the local Corvane, recorded preview screens), the clock
// at noon of its day, and the "PXDRecent" target with a stand-in favourites
// page (that screen comes later) and a count of the reloads each page is
// asked for. The tab is made through the router as the main tab bar makes
// it, in a stack of its own.
#pragma once

#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "PXDController/PXD_RecentModule/PXDRecentFilesController.h"
#include "PXDController/PXD_RecentModule/PXDUpdatesController.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/Target_PXDRecent.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace recenttest {

// The favourites page the tab holds until that screen exists.
class FavouritesPage : public ui::ViewController {
 public:
  std::string className() const override { return "PXDFavoriteController"; }
  // Where the real page lies: under the tab's bar and page buttons.
  void viewDidLoad() override {
    ui::ViewController::viewDidLoad();
    view()->setFrame(PXDRecentFilesController::pageFrame());
  }
};

struct RecentCalls {
  bool withFavourites = true;
  std::shared_ptr<FavouritesPage> favourites;
  int recentReloads = 0;
  int favouriteRefreshes = 0;
};

// The program's target, with the favourites actions a later module adds and
// every reload counted.
class CountingRecentTarget : public Target_PXDRecent {
 public:
  explicit CountingRecentTarget(std::shared_ptr<RecentCalls> calls) {
    addAction("Action_PXDRecentFilesReloadWhenViewAppear", [this, calls](const ns::Value& params) {
      ++calls->recentReloads;
      return Action_PXDRecentFilesReloadWhenViewAppear(params);
    });
    addAction("Action_PXDFavoriteVC", [calls](const ns::Value&) {
      if (!calls->withFavourites) return ns::Value();
      calls->favourites = std::make_shared<FavouritesPage>();
      return ns::Value(std::static_pointer_cast<ns::Object>(calls->favourites));
    });
    addAction("Action_PXDFavoriteLocalRefreshFile", [calls](const ns::Value& params) {
      EXPECT_EQ(params["viewController"].objectAs<FavouritesPage>(), calls->favourites);
      ++calls->favouriteRefreshes;
      return ns::Value();
    });
  }
};

class RecentFixture : public browsertest::BrowserFixture {
 protected:
  static constexpr double kDay = 86400;

  void SetUp() override {
    BrowserFixture::SetUp();
    // Noon of the clock's day, so that hours either side stay on it.
    ns::Date now = ns::Date::date();
    ns::Date noon = ns::Calendar::currentCalendar().startOfDayForDate(now).dateByAddingTimeInterval(12 * 3600.0);
    if (noon < now) noon = noon.dateByAddingTimeInterval(kDay);
    ns::Clock::advance(noon.timeIntervalSinceDate(now));
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    auto counted = calls;
    kit::Router::sharedInstance().registerTargetClass(
        "Target_PXDRecent", [counted] { return std::make_shared<CountingRecentTarget>(counted); });
  }
  void TearDown() override {
    if (PXDpullDownNavView::sharedManger()->isNotDismiss()) PXDpullDownNavView::sharedManger()->removePullDownView();
    ui::Automation::finishAnimations();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDRecent");
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    BrowserFixture::TearDown();
  }

  // A document opened `ago` seconds before now, saved.
  std::shared_ptr<History> opened(const std::string& name, double ago, std::int64_t size = 1024) {
    auto relation = entry("gns://RECENT/" + name, name, size);
    auto history = insert<History>();
    history->setDocID(relation->docID());
    history->setDocName(name);
    history->setDataSize(size);
    history->setLastOpenDate(ns::Date::date().dateByAddingTimeInterval(-ago));
    relation->setHistory(history);
    EXPECT_TRUE(context->save());
    return history;
  }

  // The tab as the main tab bar makes it, shown in its stack.
  std::shared_ptr<PXDUpdatesController> openTab() {
    auto made = ModuleRouter::sharedInstance().PXDUpdates_VC().objectAs<PXDUpdatesController>();
    EXPECT_TRUE(made);
    if (!made) return nullptr;
    stack = std::make_shared<PXDMainNavigationController>();
    stack->pushViewController_animated(made, false);
    showWindow(stack);
    ui::Automation::settle();
    return made;
  }
  static std::shared_ptr<PXDRecentFilesController> pageOf(const std::shared_ptr<PXDUpdatesController>& tab) {
    return std::dynamic_pointer_cast<PXDRecentFilesController>(tab->recentViewController());
  }

  // What the shown presentation lists: per section its title, then its names.
  static std::vector<std::vector<std::string>> listed(const std::shared_ptr<PXDRecentFilesController>& page) {
    std::vector<std::vector<std::string>> out;
    if (page->tableView()->superview()) {
      auto& table = *page->tableView();
      for (std::int64_t s = 0; s < table.numberOfSections(); ++s) {
        std::vector<std::string> section{labelText(table.headerViewForSection(s))};
        for (std::int64_t r = 0; r < table.numberOfRowsInSection(s); ++r) {
          auto row = std::dynamic_pointer_cast<PXDCategoryCell>(table.cellForRowAtIndexPath({s, r}));
          section.push_back(row ? row->mainTextLabel()->text() : "(no row)");
        }
        out.push_back(section);
      }
    }
    if (page->collectionView()->superview()) {
      auto& grid = *page->collectionView();
      for (std::int64_t s = 0; s < grid.numberOfSections(); ++s) {
        std::vector<std::string> section{labelText(
            grid.supplementaryViewForElementKind_atIndexPath(ui::UICollectionElementKindSectionHeader, {s, 0}))};
        for (std::int64_t i = 0; i < grid.numberOfItemsInSection(s); ++i) {
          auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(grid.cellForItemAtIndexPath({s, i}));
          section.push_back(cell ? cell->mainLabel()->text() : "(no cell)");
        }
        out.push_back(section);
      }
    }
    return out;
  }
  // The first label's text in the view's tree.
  static std::string labelText(const std::shared_ptr<ui::View>& view) {
    if (!view) return "(no header)";
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
    for (const auto& sub : view->subviews())
      if (std::string text = labelText(sub); text != "(no header)") return text;
    return "(no header)";
  }

  std::shared_ptr<RecentCalls> calls = std::make_shared<RecentCalls>();
  std::shared_ptr<PXDMainNavigationController> stack;
};

}  // namespace recenttest
