// The favourites page's comments, tags and removal on the local Corvane:
// the server's comment switch and the display right in front of the comment
// screen, the tags screen with the favourite's attributes (and the overlay
// gone when it cannot open), a removal that lists the favourites again and
// clears the mark, a failed one, and the operations the page refuses.
#include <mutex>

#include "platform/foundation/Log.h"
#include "tests/PXDController/recent/FavoriteActionsFixture.h"

namespace favoritetest {
namespace {

using browser::PanelRow;

// Besides a fixed favourite, this adds a count of list requests and a lookup of the cached record
// by docid. The cases compare three places, since a removal touches them all: what the server was
// asked, what the page lists, and the mark kept on the cached record.
class FavoriteMarksTest : public FavoriteActionsFixture {
 protected:
  std::string readme() { return docid("Alice/Documents/readme.txt"); }
  // The count runs on from the opening of the page: 1 after the first listing, 2 once a removal
  // has listed again, and still 1 after a removal that failed.
  std::size_t listCalls() { return vlspCalls("/favorites", "list"); }
  std::shared_ptr<DocRelation> record(const std::string& docID) { return cached(docID); }
};

// ---------------------------------------------------------------- comments

TEST_F(FavoriteMarksTest, TheCommentScreenOpensOnlyWhenTheSwitchAndTheDisplayRightAllow) {
  struct Case {
    const char* name;
    ns::Value commentSwitch;  // "enable_doc_comment"; null: absent
    std::optional<long> result;  // what the right's check answers; none: the server's own
    const char* alert;           // "" none
    bool checked;                // the right was asked
    bool opens;
  } cases[] = {
      {"switched on, the right held", ns::Value(1), std::nullopt, "", true, true},
      {"switched off", ns::Value(0), std::nullopt, "评论功能没有正常启用，请联系管理员", false, false},
      {"refused", ns::Value(1), 1L, "无法评论“readme.txt”文件，您的访问权限不足", true, false},
      {"any other result refuses", ns::Value(1), 3L, "无法评论“readme.txt”文件，您的访问权限不足", true, false},
  };
  // One page serves all four cases, so a case that opens the comment screen has to pop it again
  // before the next one can choose from the list.
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch changes while the page is already open, so the page cannot go by what it knew
    // when it was opened.
    server().setServerConfigChanges(ns::Dictionary{{"enable_doc_comment", c.commentSwitch}});
    // A case without a result puts the server's own check back, so that a fixed answer from
    // another case cannot decide it, whatever the order of the cases.
    if (c.result)
      server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", *c.result}}));
    else
      server().addPermissionAndMessageResources();
    // Both records start empty for each case; otherwise the screen opened by the first case would
    // still be found when a later one expects none.
    targets.calls.clear();
    server().korp().clearRequests();
    // The last case's alert goes, fade and all, before the next finger.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    ui::Automation::finishAnimations();
    choose(page, "readme.txt", PanelRow::Comment);
    EXPECT_EQ(alertShown(), *c.alert ? text(c.alert) : std::string());
    auto checks = server().korp().requestsFor("/perm1", "check");
    // With the switch off the count must be 0: the switch is looked at first, and the right is not
    // asked for at all. The assertion also guards the checks[0] below.
    ASSERT_EQ(checks.size(), c.checked ? 1u : 0u);
    if (c.checked) {
      EXPECT_EQ(checks[0].json["docid"].stringValue(), readme());
      EXPECT_EQ(checks[0].json["perm"].integerValue(), 1) << "the display right";
    }
    const RouterCall* call = opened("PXDCommentViewController");
    ASSERT_EQ(call != nullptr, c.opens);
    if (call) {
      EXPECT_EQ(call->params, ns::Value(ns::Dictionary{{"name", "readme.txt"}, {"gns", readme()}}));
      EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
      page->navigationController()->popViewControllerAnimated(false);
      ui::Automation::finishAnimations();
    }
  }
}

// ---------------------------------------------------------------- removal

TEST_F(FavoriteMarksTest, ARemovedFavouriteLeavesTheReloadedListAndLosesItsMark) {
  // The page lists these two in the reverse of the order given here, so the entry removed below is
  // the first row and plan.docx has to move up.
  favour({"Alice/Documents/plan.docx", "Alice/Documents/readme.txt"});
  auto page = openFavourites();
  ASSERT_EQ(listed(page), (std::vector<std::string>{"readme.txt", "plan.docx"}));
  // The mark is checked as true beforehand, so that the false expected after the removal is a
  // change made by the removal and not the state the record began with.
  ASSERT_EQ(record(readme())->docDetail()->isFavorite(), std::optional<bool>(true));
  ASSERT_EQ(listCalls(), 1u);
  clearNotices();
  // For an entry that is already a favourite the same panel row takes it out again, which is why
  // choosing it sends "delete".
  choose(page, "readme.txt", PanelRow::Favorite);
  waitForList(page);
  auto removals = server().vlsp().requestsFor("/favorites", "delete");
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0].json["docid"].stringValue(), readme());
  EXPECT_EQ(listCalls(), 2u) << "listed again";
  EXPECT_EQ(listed(page), std::vector<std::string>{"plan.docx"});
  // The mark must be an explicit false. A record whose mark was merely emptied would give an
  // optional without a value and fail here.
  EXPECT_EQ(record(readme())->docDetail()->isFavorite(), std::optional<bool>(false));
  EXPECT_EQ(record(docid("Alice/Documents/plan.docx"))->docDetail()->isFavorite(), std::optional<bool>(true));
  EXPECT_EQ(noticesNow(), std::vector<std::string>{"移出常用 |笑脸"});
}

TEST_F(FavoriteMarksTest, AFailedRemovalIsTheRequestsToTellAndTheListStays) {
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  server().vlsp().answerError("/favorites", "delete", 500, 500000, "broken");
  // Earlier reports and notices are dropped first, so that the report found below comes from this
  // removal and the empty notice list speaks for it too.
  performer->calls.clear();
  clearNotices();
  choose(page, "readme.txt", PanelRow::Favorite);
  EXPECT_FALSE(reports().empty());
  EXPECT_TRUE(page->isPviewAppear()) << "until its delay has passed";
  waitForList(page);
  // Still the one request from the opening: a failed removal does not list again, and the entry
  // keeps both its row and its mark.
  EXPECT_EQ(listCalls(), 1u);
  EXPECT_EQ(listed(page), std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(record(readme())->docDetail()->isFavorite(), std::optional<bool>(true));
  EXPECT_TRUE(noticesNow().empty());

  // Offline nothing is sent.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  choose(page, "readme.txt", PanelRow::Favorite);
  EXPECT_EQ(failureToasts(), std::vector<std::string>{"网络连接失败"});
  // Requests are not cleared in between, so the 1 is the failed removal from above; the offline
  // attempt added none.
  EXPECT_EQ(vlspCalls("/favorites", "delete"), 1u);
}

// ---------------------------------------------------------------- tags

TEST_F(FavoriteMarksTest, TheTagsScreenGetsTheOneFavouriteAndItsAttributes) {
  org().setTags(readme(), {"draft"});
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  choose(page, "readme.txt", PanelRow::Tags);
  const RouterCall* call = opened("PXDAddDocumentTagsViewController");
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  // Exactly two parameters, so anything extra handed to the tags screen fails here.
  EXPECT_EQ(p.size(), 2u);
  ASSERT_EQ(p.get("array").array().size(), 1u);
  // The screen has to receive the page's own record for the first row, not just an entry of the
  // same name.
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("array").array()[0]), page->filsArray().front());
  EXPECT_EQ(p.get("dictionary")["tags"], ns::Value(ns::Array{"draft"}));
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  EXPECT_FALSE(overlayShows());
}

TEST_F(FavoriteMarksTest, TagsThatCannotOpenTakeTheOverlayAway) {
  struct Case {
    const char* name;
    bool failed;  // else an answer that is no JSON
  } cases[] = {{"failed", true}, {"no JSON", false}};
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failed)
      server().vlsp().answerError("/file", "attribute", 500, 500000, "broken");
    else
      server().vlsp().on("/file", "attribute", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
        // The status is 200 and only the body is unusable, so a check of the status alone would
        // let this answer through.
        out.bytes("<html>", "text/html", 200);
      });
    performer->calls.clear();
    choose(page, "readme.txt", PanelRow::Tags);
    EXPECT_FALSE(opened("PXDAddDocumentTagsViewController"));
    // Either is a failure the check tells (no JSON: the server's).
    EXPECT_FALSE(reports().empty());
    EXPECT_FALSE(overlayShows());
  }

  // The list lost the favourite while its panel was open.
  server().addEntryResources();
  // The panel is opened while the favourite is still listed, and the list is emptied behind it
  // afterwards. The tap then acts on a row that no longer has an entry.
  auto panel = panelFor(page, "readme.txt");
  ASSERT_TRUE(panel);
  settleAll();
  org().removeFavourite(userId("alice"), readme());
  page->localRefreshFile();
  waitForList(page);
  // The case needs a list that is really empty; with the entry still there the tap would open the
  // tags screen and prove nothing about a lost one.
  ASSERT_TRUE(page->filsArray().empty());
  // Cleared after the refresh, so that the 0 below counts what the tap alone sends: without an
  // entry no attributes are asked for.
  server().vlsp().clearRequests();
  tapPanelItem(row(PanelRow::Tags));
  settleAll();
  EXPECT_EQ(vlspCalls("/file", "attribute"), 0u);
  EXPECT_FALSE(opened("PXDAddDocumentTagsViewController"));
  EXPECT_FALSE(overlayShows());
}

// ---------------------------------------------------------------- lookups and refusals

TEST_F(FavoriteMarksTest, TheEntryOfAnIndexPathIsOnlyARowOfTheFirstSection) {
  favour({"Alice/Documents/plan.docx", "Alice/Documents/readme.txt"});
  auto page = openFavourites();
  // With two favourites the rows 0 and 1 exist; {0, 2} is the first row past the end, and {1, 0}
  // has a valid row number but the wrong section.
  struct Case {
    ui::IndexPath path;
    const char* name;  // "" nothing
  } cases[] = {{{0, 0}, "readme.txt"}, {{0, 1}, "plan.docx"}, {{0, 2}, ""}, {{1, 0}, ""}};
  for (const Case& c : cases) {
    auto found = page->getDocRelationFromFetchedResultsArray(c.path);
    EXPECT_EQ(found ? browser::nameOf(found) : std::string(), c.name) << c.path.section() << "/" << c.path.row();
  }
}

TEST_F(FavoriteMarksTest, MoveRenameAndDeleteOnlyWriteTheirLine) {
  std::mutex mutex;
  std::vector<std::string> lines;
  // The sink refers to the two locals above and may be called from other threads, hence the lock.
  // Lines without the list's own prefix are passed over, so unrelated logging cannot upset the
  // comparison.
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard lock(mutex);
    if (line.starts_with("收藏列表")) lines.push_back(line);
  });
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  auto entry = page->filsArray().front();
  server().vlsp().clearRequests();
  page->moveFileWithDocRelation(entry);
  page->renameFileWithDocRelation(entry);
  page->deleteFileWithDocRelation(entry);
  // Settling before the checks gives a request sent asynchronously the time to show up; without it
  // an empty request list would say little.
  settleAll();
  // The sink goes before the lines are read without the lock, and before the locals it refers to
  // go out of scope.
  ns::setLogSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"收藏列表不能移动", "收藏列表不能重命名", "收藏列表不能删除"}));
  EXPECT_TRUE(server().vlsp().requests().empty());
  EXPECT_TRUE(org().entry(readme()));
  EXPECT_EQ(listed(page), std::vector<std::string>{"readme.txt"});
}

}  // namespace
}  // namespace favoritetest
