// What the old search screen's suites stand on: the old browser's fixture (a
// signed-in old store on the local Corvane, the documents tab), the search
// screen pushed from a folder's search field, and the searches the server
// received.
#pragma once

#include <string>
#include <vector>

#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "platform/foundation/Clock.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldsearchtest {

class OldSearchFixture : public oldbrowsertest::OldBrowserFixture {
 protected:
  // The folder of the taps (none: the top level), its search field tapped.
  std::shared_ptr<yvCategorySearchViewController> searchFrom(const std::vector<std::string>& folders) {
    auto folder = folders.empty() ? openTopLevel() : openByTaps(folders);
    if (folders.empty()) waitForListing(folder);
    ui::Automation::tap(folder->searchTableBar());
    ui::Automation::finishAnimations();
    auto search = std::dynamic_pointer_cast<yvCategorySearchViewController>(tab->topViewController());
    EXPECT_TRUE(search);
    later(0.3);
    server().vlsp().clearRequests();
    return search;
  }
  static void later(double seconds) {
    ns::Clock::advance(seconds);
    idle();
  }
  static void type(const std::shared_ptr<yvCategorySearchViewController>& search, const std::string& text) {
    ui::Automation::typeText(search->searchTextField(), text);
    idle();
  }
  // The Search key of the keyboard.
  static void pressSearch(const std::shared_ptr<yvCategorySearchViewController>& search) {
    ui::Automation::pressReturn(search->searchTextField());
    idle();
  }
  std::vector<corvane::test::ServerRequest> searches() { return server().vlsp().requestsFor("/search", "search"); }
  static std::vector<std::string> hitNames(const std::shared_ptr<yvCategorySearchViewController>& search) {
    std::vector<std::string> out;
    for (const auto& hit : search->searchResult()) out.push_back(hit->docDetail()->docName().value_or(""));
    return out;
  }
  static std::vector<std::string> texts(const ns::Value& list) {
    std::vector<std::string> out;
    if (list.isArray())
      for (const auto& v : list.array()) out.push_back(v.stringValue());
    return out;
  }
  // The last row built, as scrolling to the end of the list does.
  static void showLastRow(const std::shared_ptr<yvCategorySearchViewController>& search) {
    const auto count = static_cast<std::int64_t>(search->searchResult().size());
    ASSERT_GT(count, 0);
    search->tableView_cellForRowAtIndexPath(*search->tableView(), ui::IndexPath::indexPathForRow_inSection(count - 1, 0));
    idle();
  }
  std::string rangeOf(const std::string& namePath) {
    std::string id = docid(namePath);
    std::replace(id.begin(), id.end(), ':', '?');
    return id + "*";
  }
  std::string aliceId() { return org().userByAccount("alice")->id; }
  std::string text(const std::string& key) { return store->getLocalizableStringForKey_withTable(key); }
};

}  // namespace oldsearchtest
