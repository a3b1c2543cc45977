// What the delete, move and copy suites stand on: alice's "Documents" opened
// by taps, rows chosen in multi-select mode as a person chooses them, the
// file service's calls of one kind in the order they came, and waits for an
// operation's end (overlay and shield gone, the running flag clear).
#pragma once

#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "common/views/PXDSingleAlertView.h"
#include "shell/Target_MoveOrCopyModule.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {

class EntryActionsFixture : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    Target_MoveOrCopyModule::registerWithRouter();
  }
  void TearDown() override {
    // The store outlives the test: what an operation leaves behind goes.
    store->setIsAlertAppeared(false);
    store->setIsIPDisabled(false);
    store->setIsDeleting(false);
    store->setViewShouldUpdateWithNetArr({});
    store->setFilesWhichMoveArr({});
    PXDSingleAlertView::sharedAlertView()->dismiss();
    // A recorded alert's block holds the check that holds this performer.
    performer->alertBlocks.clear();
    BrowserFixture::TearDown();
  }

  std::shared_ptr<PXDCategoryTableViewController> openDocuments() { return openByTaps({"Alice", "Documents"}); }

  // Multi-select mode on and the rows showing these names tapped in order.
  void choose(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::vector<std::string>& names) {
    screen->multiSelectButtonItemTapped(nullptr);
    ui::Automation::settle();
    for (const std::string& name : names) ui::ListAutomation::selectCellShowing(name);
    ASSERT_EQ(screen->selectedIndexPath().size(), names.size());
  }

  // The "docid"s of the file service's calls of the method, in order.
  std::vector<std::string> sent(const std::string& resource, const std::string& method) {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor(resource, method)) out.push_back(r.json["docid"].stringValue());
    return out;
  }
  std::vector<std::string> ondups(const std::string& method) {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/dir", method)) out.push_back(r.json["ondup"].stringValue());
    return out;
  }
  std::size_t korpCalls(const std::string& resource, const std::string& method) {
    return server().korp().requestsFor(resource, method).size();
  }

  // The screen at rest: no overlay, no shield, nothing running.
  static bool atRest(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    return !overlayShows(screen) && !screen->clearView() && !PXDData::sharedInstance()->isDeleting();
  }
  static void waitUntil(const std::function<bool()>& condition) {
    ns::RunLoop::main().runUntil(condition);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // The chooser the screen presented, its front level listed.
  std::shared_ptr<ui::NavigationController> chooserOf(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    ui::Automation::finishAnimations();
    auto chooser = std::dynamic_pointer_cast<ui::NavigationController>(presentedOver(screen));
    if (chooser) waitForChooserLevel(chooser);
    return chooser;
  }
  // What the screen's chain presents (its stack presents for it).
  static std::shared_ptr<ui::ViewController> presentedOver(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    if (auto shown = screen->presentedViewController()) return shown;
    auto stack = screen->navigationController();
    return stack ? stack->presentedViewController() : nullptr;
  }
  static std::shared_ptr<PXDDestinationTableViewController> levelOf(const std::shared_ptr<ui::NavigationController>& c) {
    return std::dynamic_pointer_cast<PXDDestinationTableViewController>(c->topViewController());
  }
  static void waitForChooserLevel(const std::shared_ptr<ui::NavigationController>& chooser) {
    ns::RunLoop::main().runUntil([&] {
      auto level = levelOf(chooser);
      if (!level || !level->isViewLoaded()) return false;
      for (const auto& v : level->view()->subviews())
        if (std::dynamic_pointer_cast<kit::ProgressHUD>(v)) return false;
      return true;
    });
    ui::Automation::settle();
  }
  // In the chooser: the personal group opened, then each named folder.
  static void walkChooser(const std::shared_ptr<ui::NavigationController>& chooser, const std::vector<std::string>& names) {
    auto header = std::dynamic_pointer_cast<ui::Button>(levelOf(chooser)->tableView()->headerViewForSection(0));
    if (header && levelOf(chooser)->tableView()->numberOfRowsInSection(0) == 0) ui::Automation::tap(header);
    for (const std::string& name : names) {
      ui::ListAutomation::selectCellShowing(name);
      ui::Automation::finishAnimations();
      waitForChooserLevel(chooser);
    }
  }

  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
};

}  // namespace browsertest
