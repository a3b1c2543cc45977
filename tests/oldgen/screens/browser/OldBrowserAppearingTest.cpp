// The old browser coming back on top: a folder marked for a re-listing asks
// the server again, one marked by a transfer redisplays from the cache, and
// a changed shared view mode or sort order is taken over without a request;
// the view shown keeps the pull-down refresh.
#include <algorithm>

#include "oldgen/browser/KMRefreshHeader.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

class OldBrowserAppearingTest : public OldBrowserFixture {};

TEST_F(OldBrowserAppearingTest, ComingBackOnTopFollowsTheMarksAndTheSharedSettings) {
  enum class Change { None, NetMark, TransferMark, Grid, SortByTime };
  struct Case {
    const char* name;
    Change change;
    bool listsAgain;
    bool grid;
  } cases[] = {{"nothing changed", Change::None, false, false},
               {"entries moved in", Change::NetMark, true, false},
               {"a transfer changed a row", Change::TransferMark, false, false},
               {"the grid chosen elsewhere", Change::Grid, false, true},
               {"sorted by time elsewhere", Change::SortByTime, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("sortMethod");
    auto folder = openByTaps({"Alice", "Documents"});
    const std::string id = folder->parentDoc()->docID().value_or("");
    // Another level on top while the change happens.
    auto below = std::make_shared<ui::ViewController>();
    tab->pushViewController_animated(below, false);
    ui::Automation::settle();
    // A file only a listing from the server can show.
    const std::string added = std::string("added while away ") + c.name + ".txt";
    org().addFile(docid("Alice/Documents"), added, "new", org().userByAccount("alice")->id);
    switch (c.change) {
      case Change::None: break;
      case Change::NetMark: store->setViewShouldUpdateWithNetArr({ns::Value(id)}); break;
      case Change::TransferMark: store->setViewShouldUpdateArr({ns::Value(std::string("other")), ns::Value(id)}); break;
      case Change::Grid: ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(1), "viewMode"); break;
      case Change::SortByTime: ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("1"), "sortMethod"); break;
    }
    const std::size_t listings = server().vlsp().requestsFor("/dir", "list").size();
    tab->popViewControllerAnimated(false);
    ui::Automation::settle();
    waitForListing(folder);
    EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), listings + (c.listsAgain ? 1 : 0));
    const std::vector<std::string> shown = names(folder);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), added) != shown.end(), c.listsAgain)
        << testing::PrintToString(shown);
    EXPECT_EQ(folder->currentViewMode(), c.grid ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(folder->collectionView()->superview()), c.grid);
    EXPECT_EQ(static_cast<bool>(folder->tableView()->superview()), !c.grid);
    ASSERT_TRUE(folder->refreshHeader());
    EXPECT_EQ(folder->refreshHeader()->superview(),
              c.grid ? std::static_pointer_cast<ui::View>(folder->collectionView())
                     : std::static_pointer_cast<ui::View>(folder->tableView()))
        << "the pull-down refresh moves with the view";
    EXPECT_EQ(folder->currentSortMode(), c.change == Change::SortByTime ? std::optional<std::string>("1")
                                                                         : std::nullopt);
    // The marks of this folder are used up; others stay.
    EXPECT_TRUE(store->viewShouldUpdateWithNetArr().empty());
    EXPECT_EQ(store->viewShouldUpdateArr(),
              c.change == Change::TransferMark ? ns::Array{ns::Value(std::string("other"))} : ns::Array{});
    store->setViewShouldUpdateArr({});
    treerecords::clearTree(context);
  }
}

}  // namespace
}  // namespace oldbrowsertest
