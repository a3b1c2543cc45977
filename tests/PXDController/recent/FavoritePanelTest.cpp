// The favourites page's entry panel on the local Corvane: what it offers a
// file, a folder and a library root (with and without the watermark row),
// the lock item after the lock query, what a lock and a take-over tell, and
// a lock state that comes in after its panel closed.
#include "PXDController/PXD_ShareModule/View/PXDShareFunctionView.h"
#include "tests/PXDController/recent/FavoriteActionsFixture.h"

namespace favoritetest {
namespace {

using browser::PanelRow;
using Settings = corvane::test::TestCorvane::LockAndTagSettings;

// The cases read the panel through its items by index, after its lock query has settled, and hold
// them against what the server was asked. The panel is a shared instance, so a case that opens
// several in turn has to mind what the previous one left behind.
class FavoritePanelTest : public FavoriteActionsFixture {
 protected:
  std::string readme() { return docid("Alice/Documents/readme.txt"); }
  std::size_t lockQueries() { return server().korp().requestsFor("/autolock", "getlockinfo").size(); }
  // Gives the indexes of the disabled items in ascending order, so the expected lists in the cases
  // have to be written in ascending order too.
  static std::vector<std::int64_t> greyed(const std::shared_ptr<PXDfileFunctionView>& panel) {
    std::vector<std::int64_t> out;
    const auto items = panel->currentItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (!items[i].enabled) out.push_back(static_cast<std::int64_t>(i));
    return out;
  }
  // The animations are finished as well, so that the shared panel has left the screen before the
  // next one opens.
  static void closePanel() {
    PXDfileFunctionView::shareManger()->removeFunctionView();
    ui::Automation::finishAnimations();
  }
};

TEST_F(FavoritePanelTest, ThePanelGreysWhatAFileAFolderAndALibraryRootCannotDo) {
  // The watermark row makes 15 items out of 14. For the file and the folder the greyed indexes
  // stay the same with it; for the library root index 13 joins 12.
  struct Case {
    const char* name;
    bool watermark;
    std::vector<std::int64_t> greyed;
    bool asksLockState;
  } cases[] = {
      {"readme.txt", false, {9, 10, 11}, true},
      {"readme.txt", true, {9, 10, 11}, true},
      {"Documents", false, {1, 5, 7, 9, 10, 11}, false},
      {"Documents", true, {1, 5, 7, 9, 10, 11}, false},
      // Its path has three parts: a library root.
      {"Alice", false, {1, 5, 7, 9, 10, 11, 12}, false},
      {"Alice", true, {1, 5, 7, 9, 10, 11, 12, 13}, false},
  };
  // The server lists a library among the favourites too.
  const auto alice = org().libraryHolding(docid("Alice/Documents"));
  ASSERT_TRUE(alice);
  ns::Array answer;
  for (const char* path : {"Alice/Documents/readme.txt", "Alice/Documents"}) {
    auto e = org().entryAtNamePath(path);
    answer.push_back(ns::Value(ns::Dictionary{{"docid", e->docid}, {"name", e->name}, {"path", std::string("gns://") + path},
                                              {"size", e->size()}, {"create_time", e->modified}, {"modified", e->modified}}));
  }
  answer.push_back(ns::Value(ns::Dictionary{
      {"docid", alice->docid}, {"name", "Alice"}, {"path", "gns://Alice"}, {"size", -1}, {"create_time", 1}}));
  server().vlsp().answerJSON("/favorites", "list", ns::Value(answer));
  auto page = openFavourites();
  ASSERT_EQ(listed(page), (std::vector<std::string>{"Alice", "Documents", "readme.txt"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.watermark ? " with the watermark row" : ""));
    // Set before the panel opens, as the panel's items are expected to follow the setting in force
    // at that moment.
    store->setIsEnableWaterMark(c.watermark);
    server().korp().clearRequests();
    auto panel = panelFor(page, c.name);
    ASSERT_TRUE(panel);
    // The lock query of a file is answered here, so the items are read in their final state and
    // the query is there to be counted.
    settleAll();
    EXPECT_EQ(panel->currentItems().size(), c.watermark ? 15u : 14u);
    EXPECT_EQ(greyed(panel), c.greyed);
    EXPECT_EQ(panel->currentItems()[row(PanelRow::Favorite)].titleKey, "移出常用");
    // Only the file asks for a lock state; the folder and the library root must not send the query
    // at all.
    EXPECT_EQ(lockQueries(), c.asksLockState ? 1u : 0u);
    // Opening a panel selects its row and nothing else, so the selection of the case before has to
    // be gone.
    EXPECT_EQ(page->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, rowOf(page, c.name))});
    closePanel();
  }
}

TEST_F(FavoritePanelTest, AnEntryWhosePathHasFewerThanThreePartsOpensNoPanel) {
  // Docid, name and size are those of a real file and only the path is short:
  // "Documents/readme.txt" splits into two parts. So it is the path that keeps the panel from
  // opening, while the entry is still listed.
  auto e = org().entryAtNamePath("Alice/Documents/readme.txt");
  server().vlsp().answerJSON("/favorites", "list",
                             ns::Value(ns::Array{ns::Value(ns::Dictionary{{"docid", e->docid},
                                                                          {"name", e->name},
                                                                          {"path", "Documents/readme.txt"},
                                                                          {"size", e->size()},
                                                                          {"create_time", e->modified}})}));
  auto page = openFavourites();
  ASSERT_EQ(listed(page), std::vector<std::string>{"readme.txt"});
  EXPECT_FALSE(panelFor(page, "readme.txt"));
  settleAll();
  EXPECT_EQ(lockQueries(), 0u);
}

TEST_F(FavoritePanelTest, TheLockItemReadsTheAnsweredStateAndFreeWithoutAnAnswer) {
  // The user is alice. Her own lock is released with "unlock", bob's is taken over with a forced
  // "trylock", and a failed query is treated like a free file: the same title and a "trylock"
  // without force.
  struct Case {
    const char* holder;  // "" nobody; "-" the query fails
    const char* title;
    const char* sent;    // what the item then sends
    bool forced;
  } cases[] = {{"", "锁定", "trylock", false},
               {"alice", "取消锁定", "unlock", false},
               {"bob", "抢锁", "trylock", true},
               {"-", "锁定", "trylock", false}};
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    const std::string holder = c.holder;
    if (holder == "-")
      server().korp().answerError("/autolock", "getlockinfo", 500, 500000, "broken");
    else
      org().setLockHolder(readme(), holder.empty() ? std::nullopt : std::optional<std::string>(userId(holder)));
    server().korp().clearRequests();
    auto panel = panelFor(page, "readme.txt");
    ASSERT_TRUE(panel);
    // The title is read only after the lock query has been answered or has failed; before that the
    // item could not yet show the holder.
    settleAll();
    EXPECT_EQ(panel->currentItems()[row(PanelRow::Lock)].titleKey, c.title);
    tapPanelItem(row(PanelRow::Lock));
    settleAll();
    auto sent = server().korp().requestsFor("/autolock", c.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["docid"].stringValue(), readme());
    // "force" is compared for "trylock" alone, since the "unlock" case makes no statement about
    // it.
    if (std::string(c.sent) == "trylock") {
      EXPECT_EQ(sent[0].json["force"].boolValue(), c.forced);
    }
    // Puts the regular lock answers back after each case, so that the failing query of one case
    // cannot reach into another.
    server().addLockAndTagResources();
  }
}

TEST_F(FavoritePanelTest, ALockAndATakeOverTellWhatTheAnswersSay) {
  // What counts for a plain lock is whom "lokerid" names, not "issucceed": "false:alice" is told
  // as locked, while "true:bob" is not. For a refused take-over the owners decide: alice among
  // them, in either place, blames the server, another owner blames her rights, and an empty list
  // gives no toast.
  struct Case {
    const char* name;
    const char* holder;                 // who holds readme.txt's lock when the panel asks
    const char* answer;                 // "": the server's own; else "issucceed:lokerid-account"
    std::vector<const char*> owners;    // readme.txt's owners, for a refused take-over (none: an empty list)
    std::vector<std::string> toasts;
  } cases[] = {
      {"locked", "", "", {}, {"锁定成功"}},
      {"refused but naming the user", "", "false:alice", {}, {"锁定成功"}},
      {"refused", "", "false:", {}, {"锁定失败"}},
      {"granted to someone else", "", "true:bob", {}, {"您不是该文件所有者，无法抢锁"}},
      {"taken over", "bob", "", {"alice"}, {"抢锁成功"}},
      {"refused take-over, the user owner first", "bob", "false:bob", {"alice", "bob"}, {"当前服务器不支持抢锁"}},
      {"refused take-over, the user owner second", "bob", "false:bob", {"bob", "alice"}, {"当前服务器不支持抢锁"}},
      {"refused take-over, another owner", "bob", "false:bob", {"bob"}, {"您不是该文件所有者，无法抢锁"}},
      {"refused take-over, no owners", "bob", "false:bob", {}, {}},
  };
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixed "trylock" and owner answers of the previous case are replaced by the server's own
    // before this case sets up its holder and owners.
    server().addLockAndTagResources();
    server().addSharingResources();
    org().setLockHolder(readme(), *c.holder ? std::optional<std::string>(userId(c.holder)) : std::nullopt);
    std::vector<corvane::test::OrgOwner> owners;
    for (const char* account : c.owners) owners.push_back({userId(account), ""});
    org().setOwners(readme(), owners);
    // Without owners of its own an entry's owners are its library's: an
    // empty list only comes from a server that answers so.
    if (owners.empty())
      server().korp().answerJSON("/owner", "get", ns::Value(ns::Dictionary{{"ownerinfos", ns::Array{}}}));
    auto panel = panelFor(page, "readme.txt");
    ASSERT_TRUE(panel);
    settleAll();
    if (*c.answer) {
      const std::string a = c.answer;
      // The part after the colon is the account: "false:bob" gives "bob", whose id goes into
      // "lokerid", and "false:" gives an empty account and so an empty "lokerid". "issucceed" is
      // true just for answers that start with "true".
      const std::string account = a.substr(a.find(':') + 1);
      server().korp().answerJSON("/autolock", "trylock",
                                 ns::Value(ns::Dictionary{{"issucceed", a.starts_with("true")},
                                                          {"lokerid", account.empty() ? std::string() : userId(account)}}));
    }
    clearNotices();
    // Cleared after the panel has settled, so the owner requests counted below are those the tap
    // caused.
    server().korp().clearRequests();
    tapPanelItem(row(PanelRow::Lock));
    settleAll();
    EXPECT_EQ(failureToasts(), c.toasts);
    // A lock held by somebody when the panel asked turns the tap into a take-over. The owners are
    // asked once if that is refused and otherwise not: neither for a plain lock that is refused
    // nor for a take-over that succeeds.
    const bool forced = *c.holder != '\0';
    EXPECT_EQ(server().korp().requestsFor("/owner", "get").size(), forced && std::string(c.answer).starts_with("false") ? 1u : 0u);
  }
}

TEST_F(FavoritePanelTest, AGridCellsPanelActsOnThatCellsFavourite) {
  // The view mode is stored before the page opens, so that the page comes up as a grid.
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(1, "viewMode");
  favour({"Alice/Documents/plan.docx", "Alice/Documents/readme.txt"});
  auto page = openFavourites();
  ASSERT_EQ(listed(page), (std::vector<std::string>{"readme.txt", "plan.docx"}));
  // Row 1 is plan.docx. The second cell is taken on purpose: an action that always fell back to
  // the first favourite would pass with row 0.
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(page->collectionView()->cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  auto panel = panelFor(page, "plan.docx");
  ASSERT_TRUE(panel);
  // In the grid the panel is tied to the cell's button, and its list cell stays empty.
  EXPECT_EQ(panel->selectedBtn(), cell->rightBgBtn());
  EXPECT_FALSE(panel->cell());
  settleAll();
  tapPanelItem(row(PanelRow::ShareLink));
  settleAll();
  auto share = PXDShareFunctionView::shareManger();
  ASSERT_TRUE(share->isExist());
  // The expected link is built from the second entry, so a link to readme.txt would fail.
  EXPECT_EQ(share->linkStr(), share->makeInterLink(page->filsArray()[1]));
  // The share view is a shared instance as well; it is removed so that it does not stay on after
  // the test.
  share->removeFunctionView();
  ui::Automation::finishAnimations();
}

// A lock state that answers after its panel closed says nothing of the
// panel opened next.
TEST_F(FavoritePanelTest, ALockStateArrivingAfterItsPanelClosedIsDropped) {
  favour({"Alice/Documents", "Alice/Documents/readme.txt"});
  // With alice as the holder the late answer would turn the title into "取消锁定", so a state applied
  // to the wrong panel would be seen.
  org().setLockHolder(readme(), userId("alice"));
  auto page = openFavourites();
  // Declared outside the block because the second panel is examined after the hold has ended.
  std::shared_ptr<PXDfileFunctionView> panel;
  {
    auto held = server().korp().hold("/autolock", "getlockinfo");
    ASSERT_TRUE(panelFor(page, "readme.txt"));
    // Waits until the query has really reached the server and is being held. Closing the panel
    // sooner might mean that no answer is on its way at all.
    ASSERT_TRUE(held.runMainUntilHeld());
    closePanel();
    // A folder sends no lock query of its own, so nothing but the late answer for readme.txt could
    // change this panel's lock item.
    panel = panelFor(page, "Documents");
    ASSERT_TRUE(panel);
  }
  settleAll();
  EXPECT_EQ(panel->lockType(), 1u);
  EXPECT_EQ(panel->currentItems()[row(PanelRow::Lock)].titleKey, "锁定");
  closePanel();
  // Asked again while its panel is open, the state shows.
  panel = panelFor(page, "readme.txt");
  settleAll();
  EXPECT_EQ(panel->currentItems()[row(PanelRow::Lock)].titleKey, "取消锁定");
}

}  // namespace
}  // namespace favoritetest
