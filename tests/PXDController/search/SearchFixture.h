// What the search screen's suites stand on: the browser's fixture (a signed-in
// store on the local Corvane, the documents tab), the search screen pushed
// from a folder's search field or made through the module router, and the
// searches the server received.
#pragma once

#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace searchtest {

using browsertest::BrowserFixture;

class SearchFixture : public BrowserFixture {
 protected:
  // The folder of the taps (none: the top level), its search field tapped.
  std::shared_ptr<PXDCategorySearchViewController> searchFrom(const std::vector<std::string>& folders) {
    auto folder = folders.empty() ? openTopLevel() : openByTaps(folders);
    if (folders.empty()) waitForListing(folder);
    ui::Automation::tap(folder->searchTableBar());
    ui::Automation::finishAnimations();
    auto search = std::dynamic_pointer_cast<PXDCategorySearchViewController>(tab->topViewController());
    EXPECT_TRUE(search);
    later(0.3);
    server().vlsp().clearRequests();
    return search;
  }
  // The screen as the module router makes it for a folder (none: the null
  // placeholder) and a text, pushed on a documents tab of its own.
  std::shared_ptr<PXDCategorySearchViewController> searchByRouter(const std::shared_ptr<DocRelation>& folder,
                                                                  const std::string& key,
                                                                  std::optional<std::string> entryType) {
    auto made = ModuleRouter::sharedInstance().Action_PXDCategorySearchViewController(ns::Value(ns::Dictionary{
        {"DocRelation", folder ? routerRecordValue(folder) : ns::Value::null()}, {"searchKey", key}}));
    auto search = std::dynamic_pointer_cast<PXDCategorySearchViewController>(made);
    EXPECT_TRUE(search);
    if (!search) return nullptr;
    if (entryType) setRouterValue(made, "entryType", ns::Value(*entryType));
    tab = PXDMainNavigationController::initWithHandleType("normalDocument");
    tab->pushViewController_animated(openTopLevelScreen(), false);
    tab->pushViewController_animated(search, false);
    showWindow(tab);
    ui::Automation::finishAnimations();
    return search;
  }
  std::shared_ptr<ui::ViewController> openTopLevelScreen() {
    return ModuleRouter::sharedInstance().Action_PXDCategoryTableViewController(ns::Value(ns::Dictionary{
        {"DocRelation", routerRecordValue(virtualRootOfType(context, 1))},
        {"rootFolderType", 1},
        {"handleType", "normalDocument"},
        {"InternalFile", ""}}));
  }
  // Virtual time moves on; then every answer and main-queue block is done.
  static void later(double seconds) {
    ns::Clock::advance(seconds);
    idle();
  }
  static void type(const std::shared_ptr<PXDCategorySearchViewController>& search, const std::string& text) {
    ui::Automation::typeText(search->searchTextField(), text);
    ns::RunLoop::main().drain();
  }
  std::vector<corvane::test::ServerRequest> searches() { return server().vlsp().requestsFor("/search", "search"); }
  static std::vector<std::string> texts(const ns::Value& list) {
    std::vector<std::string> out;
    if (list.isArray())
      for (const auto& v : list.array()) out.push_back(v.stringValue());
    return out;
  }
  static std::vector<std::string> hitNames(const std::shared_ptr<PXDCategorySearchViewController>& search) {
    std::vector<std::string> out;
    for (const auto& hit : search->searchResult()) out.push_back(hit->docDetail()->docName().value_or(""));
    return out;
  }
  // The range a current-folder search of the entry sends.
  std::string rangeOf(const std::string& namePath) {
    std::string id = docid(namePath);
    std::replace(id.begin(), id.end(), ':', '?');
    return id + "*";
  }
  std::string aliceId() { return org().userByAccount("alice")->id; }
};

}  // namespace searchtest
