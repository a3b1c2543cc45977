// What the old browser's entry-action suites share: the documents folder
// with a subfolder, the panel driven as a person drives it, the calls the
// local Corvane received and the screen at rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {

// Adds to the browser fixture what a test of an entry action needs from start to end. A test opens
// the folder with openDocuments(), acts through panelItem() or choose(), lets the work run with
// idle() or waitUntil(), and then compares the server's requests, the notices and atRest(). The
// static helpers keep no state and work on the screen they are given.
class OldActionsFixture : public OldBrowserFixture {
 protected:
  void SetUp() override {
    // The base comes first here and last in TearDown, so the server, the tree and the store it
    // provides are there for the lines in between.
    OldBrowserFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addLockAndTagResources();
    alice = org().userByAccount("alice")->id;
    docs = docid("Alice/Documents");
    // Made before any screen is opened, so the first listing already holds it. The dot makes the
    // folder's name look like a file name with an extension.
    archive = org().addFolder(docs, "photos.2020", alice).docid;
    // The alert view is one shared object, so an alert left open would still be there for the next
    // test.
    SingleAlertView::sharedAlertView()->dismiss();
  }
  void TearDown() override {
    SingleAlertView::sharedAlertView()->dismiss();
    // A failed assertion can end a test in the middle of a delete or a move, so these values are
    // put back here and not at the end of each test.
    store->setIsDeleting(false);
    store->setIsAlertAppeared(false);
    store->setIsIPDisabled(false);
    store->setSFlagIsLogin(true);
    store->setViewShouldUpdateWithNetArr({});
    store->setFilesWhichMoveArr({});
    OldBrowserFixture::TearDown();
  }

  std::shared_ptr<yvCategoryTableViewController> openDocuments() {
    auto screen = openByTaps({"Alice", "Documents"});
    idle();
    return screen;
  }
  // Until no request or queued work is live.
  static void idle() {
    // Finishing animations and layout can queue new work, hence the second runUntilIdle: only when
    // it finds nothing to run is the screen at rest. The limit of 20 passes keeps work that renews
    // itself from hanging the suite; reaching it is not reported as a failure.
    for (int pass = 0; pass < 20; ++pass) {
      ns::RunLoop::main().runUntilIdle();
      ui::Automation::finishAnimations();
      ui::Automation::settle();
      if (ns::RunLoop::main().runUntilIdle() == 0) return;
    }
  }
  // Stops as soon as the condition holds, so unlike after idle() requests may still be running.
  // That lets a test look at a state in the middle of an action.
  static void waitUntil(const std::function<bool()>& condition) {
    ns::RunLoop::main().runUntil(condition);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  static std::optional<ui::IndexPath> pathOf(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                             const std::string& name) {
    // The row is the position in the fetched list, so the third entry gives row 2 of section 0.
    // With equal names the first one wins. A path is stale once the list changes, so look it up
    // again after an action.
    const auto& rows = screen->fetchedResultsArray().entries;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->docDetail()->docName() == name) return ui::IndexPath::indexPathForRow_inSection(std::int64_t(i), 0);
    return std::nullopt;
  }
  static std::shared_ptr<DocRelation> listed(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                             const std::string& name) {
    auto path = pathOf(screen, name);
    // The failure is recorded but the helper goes on and returns null, so the caller has to check
    // the pointer.
    EXPECT_TRUE(path) << name << " is not listed";
    return path ? screen->fetchedResultsArray().entries[std::size_t(path->row())] : nullptr;
  }
  // A tap on the row's option button, then on the panel's item.
  static void panelItem(const std::shared_ptr<yvCategoryTableViewController>& screen, const std::string& name,
                        std::int64_t index) {
    auto path = pathOf(screen, name);
    // A failed assertion leaves only this helper; the calling test continues after it.
    ASSERT_TRUE(path) << name;
    // A table has cells only for rows on screen, so the row is scrolled into view and laid out
    // before its cell is asked for.
    screen->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(*path, ui::TableViewScrollPosition::Middle,
                                                                          false);
    ui::Automation::settle();
    auto cell = std::dynamic_pointer_cast<yvCategoryCell>(screen->tableView()->cellForRowAtIndexPath(*path));
    ASSERT_TRUE(cell);
    ui::Automation::tap(cell->moreButton());
    // The panel is a shared object, so it is checked to be open before an item is selected by its
    // index.
    ASSERT_TRUE(fileFunctionView::shareManger()->isShown());
    fileFunctionView::shareManger()->selectItemAtIndex(index);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // Multi-select mode on and the named rows ticked in order.
  static void choose(const std::shared_ptr<yvCategoryTableViewController>& screen,
                     const std::vector<std::string>& rowNames) {
    screen->multiSelectButtonItemTapped(nullptr);
    ui::Automation::settle();
    for (const std::string& name : rowNames) ui::ListAutomation::selectCellShowing(name);
    // Catches a row that was not ticked: two names must give two selected paths.
    ASSERT_EQ(screen->selectedIndexPath().size(), rowNames.size());
  }
  std::vector<std::string> sent(const std::string& resource, const std::string& method) {
    std::vector<std::string> out;
    // One element per request, so a docid sent twice appears twice.
    for (const auto& r : server().vlsp().requestsFor(resource, method)) out.push_back(r.json["docid"].stringValue());
    return out;
  }
  std::size_t listings() { return server().vlsp().requestsFor("/dir", "list").size(); }
  std::size_t korpCalls(const std::string& resource, const std::string& method) {
    return server().korp().requestsFor(resource, method).size();
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  // No overlay, no shield, nothing running.
  bool atRest(const std::shared_ptr<yvCategoryTableViewController>& screen) const {
    return !overlayShows(screen) && !screen->clearView() && !store->isDeleting();
  }
  std::vector<std::string> noticesSince(std::size_t seen) {
    auto all = notices();
    // The clamp keeps the start within the list: with five notices and seen = 3 the last two are
    // returned, with seen = 9 none.
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(seen, all.size())), all.end());
  }

  // The id of the account and not its name, as looked up in SetUp.
  std::string alice;
  // The docid of Alice/Documents, the folder that openDocuments() shows.
  std::string docs;
  // The docid of the subfolder photos.2020.
  std::string archive;
};

}  // namespace oldbrowsertest
