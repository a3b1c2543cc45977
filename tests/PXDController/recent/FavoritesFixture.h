// What the favourites page's suites stand on: the browser's fixture (the
// signed-in store on the local Corvane, recorded preview screens) with the
// server's favourites calls, and the program's "PXDRecent" target, so that
// the frequently-used tab holds the real favourites page. The tab is made
// through the router as the main tab bar makes it and its "常用 " button is
// tapped as a person does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"
#include "PXDController/PXD_RecentModule/PXDUpdatesController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/Target_PXDRecent.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace favoritestest {

class FavoritesFixture : public browsertest::BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    server().addFavoriteResources();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    Target_PXDRecent::registerWithRouter();
    auto user = org().userByAccount("alice");
    ASSERT_TRUE(user);
    alice = user->id;
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    idle();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDRecent");
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
    BrowserFixture::TearDown();
  }

  // The entry at the name path becomes one of alice's favourites (the
  // server lists them in the order they were added).
  std::string favourite(const std::string& namePath) {
    const std::string id = docid(namePath);
    org().addFavourite(alice, id);
    return id;
  }

  // The tab as the main tab bar makes it, in its stack, with the favourites
  // page shown and its first list answered.
  std::shared_ptr<PXDFavoriteController> shownPage;

  std::shared_ptr<PXDFavoriteController> openPage() {
    tabScreen = ModuleRouter::sharedInstance().PXDUpdates_VC().objectAs<PXDUpdatesController>();
    EXPECT_TRUE(tabScreen);
    if (!tabScreen) return nullptr;
    stack = std::make_shared<PXDMainNavigationController>();
    stack->pushViewController_animated(tabScreen, false);
    showWindow(stack);
    ui::Automation::settle();
    ui::Automation::tap(tabScreen->favouriteButton());
    shownPage = std::dynamic_pointer_cast<PXDFavoriteController>(tabScreen->favoriteController());
    idle();
    EXPECT_TRUE(shownPage);
    return shownPage;
  }

  // Until the network and the work it caused are done, and the list's touch
  // shield, which lies over the window until a moment after its answer, has
  // gone: a person's next touch comes after it.
  void idle() {
    BrowserFixture::idle();
    if (shownPage && shownPage->isPviewAppear()) {
      ns::Clock::advance(PXDFavoriteController::kPreventViewDelay);
      ui::Automation::settle();
    }
  }

  // What the page's view on screen shows, in order: row titles of the list
  // or cell titles of the grid.
  static std::vector<std::string> shownNames(const std::shared_ptr<PXDFavoriteController>& page) {
    std::vector<std::string> out;
    if (page->tableView()->superview()) {
      auto& table = *page->tableView();
      for (std::int64_t r = 0; r < table.numberOfRowsInSection(0); ++r) {
        auto row = std::dynamic_pointer_cast<PXDCategoryCell>(table.cellForRowAtIndexPath({0, r}));
        out.push_back(row ? row->mainTextLabel()->text() : "(no row)");
      }
    }
    if (page->collectionView()->superview()) {
      auto& grid = *page->collectionView();
      for (std::int64_t i = 0; i < grid.numberOfItemsInSection(0); ++i) {
        auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(grid.cellForItemAtIndexPath({0, i}));
        out.push_back(cell ? cell->mainLabel()->text() : "(no cell)");
      }
    }
    return out;
  }
  // The entries the page holds, by name.
  static std::vector<std::string> heldNames(const std::shared_ptr<PXDFavoriteController>& page) {
    std::vector<std::string> out;
    for (const auto& e : page->filsArray()) out.push_back(e->docDetail()->docName().value_or(""));
    return out;
  }
  static std::shared_ptr<DocRelation> held(const std::shared_ptr<PXDFavoriteController>& page,
                                           const std::string& name) {
    for (const auto& e : page->filsArray())
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not held";
    return nullptr;
  }
  std::size_t listRequests() { return server().vlsp().requestsFor("/favorites", "list").size(); }

  std::string alice;
  std::shared_ptr<PXDUpdatesController> tabScreen;
  std::shared_ptr<PXDMainNavigationController> stack;
};

}  // namespace favoritestest
