// What the favourites page's action suites stand on: the browser's entry
// action fixture (the signed-in store on the local Corvane with alice's
// documents, module targets that record the tags, comment, properties and
// sharing screens, the chooser's module), the favourite calls, and the
// frequently-used tab made through the program's "PXDRecent" target with
// its favourites page shown and listed. A favourite's panel opens from its
// row's option button as a person opens it.
#pragma once

#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"
#include "PXDController/PXD_RecentModule/PXDUpdatesController.h"
#include "common/browser/EntryActions.h"
#include "shell/Target_ExternalLinkModule.h"
#include "shell/Target_InternalLinkModule.h"
#include "shell/Target_PXDRecent.h"
#include "tests/PXDController/browser/EntryMarksFixture.h"

namespace favoritetest {

using browsertest::RecordedScreenOf;
using browsertest::Recorder;
using browsertest::RouterCall;

inline constexpr std::int64_t row(browser::PanelRow r) { return static_cast<std::int64_t>(r); }

class FavoriteActionsFixture : public browsertest::EntryMarksFixture {
 protected:
  void SetUp() override {
    EntryMarksFixture::SetUp();
    server().addFavoriteResources();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDRecent");
    Target_PXDRecent::registerWithRouter();
    record<45>("InternalLinkModule", "PXDShareInternalLinkController");
    record<46>("ExternalLinkModule", "PXDShareViewController");
  }
  void TearDown() override {
    EntryMarksFixture::TearDown();
    for (const char* name : {"Target_PXDRecent", "Target_InternalLinkModule", "Target_ExternalLinkModule"})
      kit::Router::sharedInstance().unregisterTargetClass(name);
    // The program's own sharing screens again, for the suites after this one.
    Target_InternalLinkModule::registerWithRouter();
    Target_ExternalLinkModule::registerWithRouter();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
  }

  // Marks alice's entries at these name paths as favourites, in this order
  // (the page shows the last one first).
  void favour(const std::vector<std::string>& namePaths) {
    for (const std::string& path : namePaths) org().addFavourite(userId("alice"), docid(path));
  }

  // The tab as the main tab bar makes it, its favourites page chosen and
  // listed.
  std::shared_ptr<PXDFavoriteController> openFavourites() {
    auto made = ModuleRouter::sharedInstance().PXDUpdates_VC().objectAs<PXDUpdatesController>();
    EXPECT_TRUE(made);
    if (!made) return nullptr;
    updates = made;
    tab = std::make_shared<PXDMainNavigationController>();
    tab->pushViewController_animated(made, false);
    showWindow(tab);
    ui::Automation::settle();
    ui::Automation::tap(made->favouriteButton());
    auto page = std::dynamic_pointer_cast<PXDFavoriteController>(made->favoriteController());
    EXPECT_TRUE(page);
    if (page) waitForList(page);
    return page;
  }
  // Until the list has answered and the prevent view is gone.
  void waitForList(const std::shared_ptr<PXDFavoriteController>& page) {
    settleAll();
    ns::Clock::advance(PXDFavoriteController::kPreventViewDelay + 0.1);
    settleAll();
    EXPECT_FALSE(page->isPviewAppear());
  }
  // The names the page lists, in order.
  static std::vector<std::string> listed(const std::shared_ptr<PXDFavoriteController>& page) {
    std::vector<std::string> out;
    for (const auto& e : page->filsArray()) out.push_back(browser::nameOf(e));
    return out;
  }
  static std::int64_t rowOf(const std::shared_ptr<PXDFavoriteController>& page, const std::string& name) {
    const auto& entries = page->filsArray();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (browser::nameOf(entries[i]) == name) return static_cast<std::int64_t>(i);
    return -1;
  }
  // The favourite's panel, opened from its row's option button (or its grid
  // cell's in grid mode); null when none opened.
  static std::shared_ptr<PXDfileFunctionView> panelFor(const std::shared_ptr<PXDFavoriteController>& page,
                                                       const std::string& name) {
    // A refresh's touch shield, and a request's, lie over the window until
    // a moment after their answers; the finger comes after them.
    auto requestShield = PXDData::sharedInstance()->preventView();
    if (page->isPviewAppear() || (requestShield && requestShield->superview())) {
      BrowserFixture::idle();
      ns::Clock::advance(1.1);
      ui::Automation::settle();
    }
    const std::int64_t at = rowOf(page, name);
    std::shared_ptr<ui::Button> button;
    if (page->currentViewMode() != 0) {
      auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(page->collectionView()->cellForItemAtIndexPath({0, at}));
      EXPECT_TRUE(cell) << name;
      if (cell) button = cell->rightBgBtn();
    } else {
      auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(page->tableView()->cellForRowAtIndexPath({0, at}));
      EXPECT_TRUE(cell) << name;
      if (cell) button = cell->moreButton();
    }
    if (!button) return nullptr;
    ui::Automation::tap(button);
    ui::Automation::finishAnimations();
    auto panel = PXDfileFunctionView::shareManger();
    return panel->isExist() ? panel : nullptr;
  }
  // The panel's item chosen once the panel has settled (a file's lock state
  // answered).
  void choose(const std::shared_ptr<PXDFavoriteController>& page, const std::string& name, browser::PanelRow item) {
    auto panel = panelFor(page, name);
    ASSERT_TRUE(panel) << name;
    settleAll();
    tapPanelItem(row(item));
    settleAll();
  }
  // What the page's chain presents (the tab's stack presents for it).
  static std::shared_ptr<ui::ViewController> presentedOver(const std::shared_ptr<PXDFavoriteController>& page) {
    for (std::shared_ptr<ui::ViewController> at = page; at; at = at->parentViewController())
      if (auto shown = at->presentedViewController()) return shown;
    auto stack = page->navigationController();
    return stack ? stack->presentedViewController() : nullptr;
  }
  // The overlay of a long action, over the page or over the tab.
  bool overlayShows() const {
    for (const auto& host : {updates ? updates->view() : nullptr, updates ? updates->favoriteController()->view() : nullptr})
      for (const auto& v : host ? host->subviews() : std::vector<std::shared_ptr<ui::View>>{})
        if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(v); hud && !hud->isHidden() && hud->alpha() > 0)
          return true;
    return false;
  }
  std::vector<std::string> failureToasts() {
    std::vector<std::string> out;
    for (const std::string& n : noticesNow())
      if (n.ends_with("|哭脸")) out.push_back(n.substr(0, n.size() - std::string("|哭脸").size()));
    return out;
  }

  std::shared_ptr<PXDUpdatesController> updates;
};

}  // namespace favoritetest
