// The favourites page's listing: its place in the frequently-used tab, the
// answer shown newest favourite first as document records, the empty page,
// answers the page keeps out, the prevent view, the refresh roads and the
// view mode, and the server's comment switch.
#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Label.h"
#include "tests/PXDController/recent/FavoritesFixture.h"

namespace favoritestest {
namespace {

class FavoritesList : public FavoritesFixture {
 protected:
  // The empty page's label, when the empty page is in the view on screen.
  static std::string emptyPageText(const std::shared_ptr<PXDFavoriteController>& page) {
    auto empty = page->emptyView();
    if (empty->superview() != page->shownView()) return "(no empty page)";
    for (const auto& sub : empty->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return "(no label)";
  }
  // Clear full-window views over the window's root screen.
  std::size_t preventViews() {
    std::size_t n = 0;
    for (const auto& v : rootView()->subviews())
      if (v->backgroundColor() == ui::Color::clearColor() && v->frame().size == rootView()->bounds().size) ++n;
    return n;
  }
  static bool hudShows(const std::shared_ptr<PXDFavoriteController>& page, const std::string& text) {
    for (const auto& v : page->view()->subviews())
      if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(v); hud && hud->labelText() == text) return true;
    return false;
  }
  // The list route answers this body for the rest of the test.
  void answerList(ns::Value body) { server().vlsp().answerJSON("/favorites", "list", std::move(body)); }
  static ns::Dictionary entryJSON(const std::string& docid, const std::string& name, std::int64_t size) {
    return ns::Dictionary{{"docid", docid},
                                    {"name", name},
                                    {"path", "Alice/" + name},
                                    {"size", size},
                                    {"create_time", static_cast<std::int64_t>(kSomeTime * 1000000)},
                                    {"modified", static_cast<std::int64_t>(kSomeTime * 1000000)}};
  }
};

TEST_F(FavoritesList, TheTabShowsThePageUnderItsSwitchBarAndListsTheFavouritesNewestFirst) {
  favourite("Alice/Documents/readme.txt");
  favourite("Alice/Documents/plan.docx");
  favourite("Alice/Photos");
  auto page = openPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->parentViewController(), tabScreen);
  EXPECT_EQ(page->view()->superview(), tabScreen->view());
  // A 375 × 667 phone with a 20-point status bar: under 64 points of bars
  // and the 44-point switch bar, above the 49-point tab bar.
  EXPECT_EQ(page->view()->frame(), ui::RectMake(0, 108, 375, 510));
  EXPECT_EQ(page->tableView()->frame(), ui::RectMake(0, 0, 375, 510));
  EXPECT_EQ(page->tableView()->superview(), page->view());
  EXPECT_FALSE(page->collectionView()->superview());
  EXPECT_EQ(page->refreshControl()->superview(), page->tableView());
  EXPECT_EQ(listRequests(), 1u);

  EXPECT_EQ(shownNames(page), (std::vector<std::string>{"Photos", "plan.docx", "readme.txt"}));
  for (const auto& e : page->filsArray()) {
    SCOPED_TRACE(e->docDetail()->docName().value_or(""));
    const auto server = org().entry(*e->docID());
    ASSERT_TRUE(server);
    EXPECT_EQ(e->docDetail()->isFavorite(), std::optional<bool>(true));
    EXPECT_EQ(e->docDetail()->dataSize(), server->size());
    EXPECT_EQ(e->docDetail()->path(),
              std::optional<std::string>("gns://" + org().namePathOf(server->docid).value_or("")));
    EXPECT_EQ(e->docDetail()->client_mtime(), PXDData::getDateFromNumberTime(ns::Value(server->modified)));
    EXPECT_EQ(e->docDetail()->modified(), PXDData::getDateFromNumberTime(ns::Value(server->modified)));
    // The records are the tree's: a lookup by id finds them.
    EXPECT_EQ(cached(*e->docID()), e);
  }
  EXPECT_EQ(emptyPageText(page), "(no empty page)");
}

TEST_F(FavoritesList, AnEntryAlreadyInTheTreeIsUpdatedInPlaceAndKeepsItsParentAndDownload) {
  const std::string plan = favourite("Alice/Documents/plan.docx");
  auto folder = entry(docid("Alice/Documents"), "Documents", -1);
  auto known = entry(plan, "old name.docx", 1, folder);
  auto record = insert<DocDownload>();
  record->setDocID(plan);
  record->setStatus(5);
  known->setDocDownload(record);
  known->docDetail()->setIsFavorite(false);
  ASSERT_TRUE(context->save());

  auto page = openPage();
  ASSERT_EQ(page->filsArray().size(), 1u);
  EXPECT_EQ(page->filsArray().front(), known);
  EXPECT_EQ(known->parent(), folder);
  EXPECT_EQ(known->docDownload(), record);
  EXPECT_EQ(known->docDetail()->docName(), std::optional<std::string>("plan.docx"));
  EXPECT_EQ(known->docDetail()->isFavorite(), std::optional<bool>(true));
}

TEST_F(FavoritesList, AnEmptyAnswerShowsTheEmptyPageUntilTheNextAnswerHoldsEntries) {
  auto page = openPage();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->filsArray().empty());
  EXPECT_EQ(emptyPageText(page), "将文档添加到常用，以便快速访问");
  auto label = std::dynamic_pointer_cast<ui::Label>(page->emptyView()->subviews().front());
  ASSERT_TRUE(label);
  EXPECT_EQ(page->emptyView()->frame(), ui::RectMake(0, 0, 375, 510));
  EXPECT_EQ(label->frame(), ui::RectMake(10, 195, 355, 90));
  EXPECT_EQ(label->textColor(), ui::Color::colorWithRed_green_blue_alpha(0.2, 0.2, 0.2, 1));
  EXPECT_EQ(label->numberOfLines(), 0);

  favourite("Alice/notes.txt");
  page->refreshFavoriteFile();
  idle();
  EXPECT_EQ(shownNames(page), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(emptyPageText(page), "(no empty page)");
}

TEST_F(FavoritesList, AFavouriteGoneFromALaterAnswerLeavesTheListButKeepsItsFlag) {
  const std::string readme = favourite("Alice/Documents/readme.txt");
  favourite("Alice/notes.txt");
  auto page = openPage();
  ASSERT_EQ(page->filsArray().size(), 2u);
  auto gone = held(page, "readme.txt");
  org().removeFavourite(alice, readme);
  page->localRefreshFile();
  idle();
  EXPECT_EQ(shownNames(page), std::vector<std::string>{"notes.txt"});
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->docDetail()->isFavorite(), std::optional<bool>(true));
}

// Answers whose entries or shape the page cannot show.
TEST_F(FavoritesList, EntriesWithoutTheirKeysAreLeftOutAndAnAnswerThatIsNoListChangesNothing) {
  favourite("Alice/notes.txt");
  auto page = openPage();
  ASSERT_EQ(shownNames(page), std::vector<std::string>{"notes.txt"});

  ns::Array entries;
  for (const char* key : {"docid", "name", "path", "size", "create_time"}) {
    ns::Dictionary e = entryJSON(std::string("gns://LACKS/") + key, std::string("lacks ") + key, 3);
    e.remove(key);
    entries.push_back(ns::Value(e));
  }
  ns::Dictionary noModified = entryJSON("gns://NOMODIFIED", "no modified.txt", 3);
  noModified.remove("modified");
  entries.push_back(ns::Value(noModified));
  answerList(ns::Value(entries));
  page->localRefreshFile();
  idle();
  EXPECT_EQ(shownNames(page), std::vector<std::string>{"no modified.txt"});
  EXPECT_EQ(page->filsArray().front()->docDetail()->modified(), std::nullopt);

  // A JSON object in place of the list keeps what is shown, and shows no
  // empty page.
  answerList(ns::Value(ns::Dictionary{{"docid", "gns://X"}, {"name", "x.txt"}}));
  page->localRefreshFile();
  idle();
  EXPECT_EQ(shownNames(page), std::vector<std::string>{"no modified.txt"});
  EXPECT_EQ(emptyPageText(page), "(no empty page)");
}

TEST_F(FavoritesList, AFailedListKeepsThePageAndTheErrorIsTheRequestsToTell) {
  favourite("Alice/notes.txt");
  auto page = openPage();
  server().vlsp().failWith("/favorites", "list", 500, ns::Dictionary{{"errcode", 500001}, {"errmsg", "failed"}});
  performer->calls.clear();
  page->localRefreshFile();
  idle();
  EXPECT_FALSE(reports().empty());
  EXPECT_EQ(shownNames(page), std::vector<std::string>{"notes.txt"});
  ns::Clock::advance(1);
  ui::Automation::settle();
  EXPECT_EQ(preventViews(), 0u);
}

// A 200 that is no list of favourites fails as every listing does: through
// its errcode's row of the favourites' table (401001 signs out), else told
// in the base text; the page keeps showing what it holds, never the empty
// page, on a first visit as on a refresh; the entries keep their flag.
TEST_F(FavoritesList, AnAnswerThatIsNoListIsToldAndThePageKeepsWhatItHolds) {
  const std::string baseToast = "notice:" +
                                store->getLocalizableStringForKey_withTable(
                                    PXDData::sharedInstance()->answeredFailureText()) +
                                "|哭脸";
  const struct {
    const char* what;
    std::string body;
    std::vector<std::string> told;
  } cases[] = {
      {"an internal error", R"({"errcode":500001,"errmsg":"内部错误"})", {"alert:提示|内部错误|好"}},
      {"an expired session", R"({"errcode":401001,"errmsg":"expired"})",
       {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {"an empty object", "{}", {baseToast}},
      {"a list of null", R"({"favorites":null})", {baseToast}},
      {"null", "null", {baseToast}},
      {"a network's sign-in page", "<!DOCTYPE html><html><body><h1>Sign in</h1></body></html>", {baseToast}},
  };
  favourite("Alice/notes.txt");
  favourite("Alice/Documents/plan.docx");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A first visit: the failure is told, and no empty page claims there
    // are no favourites.
    server().vlsp().failWith("/favorites", "list", 200, ns::Value(c.body));
    performer->calls.clear();
    auto page = openPage();
    idle();
    EXPECT_EQ(reports(), c.told);
    EXPECT_EQ(heldNames(page), std::vector<std::string>{});
    EXPECT_EQ(emptyPageText(page), "(no empty page)");
    // A listed page refreshed with the answer keeps its rows, told again.
    server().vlsp().clearFaults();
    page->localRefreshFile();
    idle();
    ASSERT_EQ(shownNames(page), (std::vector<std::string>{"plan.docx", "notes.txt"}));
    server().vlsp().failWith("/favorites", "list", 200, ns::Value(c.body));
    performer->calls.clear();
    page->localRefreshFile();
    idle();
    EXPECT_EQ(reports(), c.told);
    EXPECT_EQ(shownNames(page), (std::vector<std::string>{"plan.docx", "notes.txt"}));
    EXPECT_EQ(emptyPageText(page), "(no empty page)");
    for (const char* name : {"plan.docx", "notes.txt"})
      if (auto kept = held(page, name)) {
        EXPECT_EQ(kept->docDetail()->isFavorite(), std::optional<bool>(true)) << name;
      }
    server().vlsp().clearFaults();
    stack.reset();
    tabScreen.reset();
    shownPage.reset();
  }
}

TEST_F(FavoritesList, ThePreventViewCoversTheWindowOnceAndGoesAfterTheAnswer) {
  auto page = openPage();
  ASSERT_TRUE(page);
  ns::Clock::advance(1);
  ui::Automation::settle();
  ASSERT_EQ(preventViews(), 0u);

  auto held = server().vlsp().hold("/favorites", "list");
  page->refreshFavoriteFile();
  ASSERT_TRUE(held.runMainUntilHeld());
  ui::Automation::settle();
  EXPECT_TRUE(page->isPviewAppear());
  auto first = page->preventView();
  page->showPreventViewOnMainView();
  ui::Automation::settle();
  EXPECT_EQ(page->preventView(), first);
  EXPECT_EQ(preventViews(), 1u);
  EXPECT_EQ(first->superview(), rootView());

  held.release();
  BrowserFixture::idle();
  ns::Clock::advance(0.1);
  ui::Automation::settle();
  EXPECT_EQ(preventViews(), 1u) << "it stays 0.2 s after the answer";
  ns::Clock::advance(0.2);
  ui::Automation::settle();
  EXPECT_EQ(preventViews(), 0u);
  EXPECT_FALSE(page->isPviewAppear());
}

TEST_F(FavoritesList, EveryLaterAppearanceAsksAgainAndAPulledOffsetIsReset) {
  auto page = openPage();
  ASSERT_EQ(listRequests(), 1u) << "loading asks once; the first appearance does not";
  EXPECT_FALSE(page->isFirstEnter());
  page->tableView()->setContentOffset({0, -40});
  page->viewWillAppear(false);
  idle();
  EXPECT_EQ(listRequests(), 2u);
  EXPECT_EQ(page->tableView()->contentOffset(), (ui::Point{0, 0}));
}

TEST_F(FavoritesList, PullingToRefreshAsksBehindTheLoadingOverlayAndOfflineOnlyTells) {
  favourite("Alice/notes.txt");
  auto page = openPage();
  ns::Clock::advance(1);
  ui::Automation::settle();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  clearNotices();
  page->refreshControl()->pull();
  ui::Automation::settle();
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_FALSE(page->refreshControl()->isRefreshing());
  EXPECT_EQ(listRequests(), 1u);

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  auto held = server().vlsp().hold("/favorites", "list");
  page->refreshControl()->pull();
  ASSERT_TRUE(held.runMainUntilHeld());
  ui::Automation::settle();
  // The overlay went once the request was on its way, not with the answer.
  EXPECT_FALSE(hudShows(page, "加载中..."));
  EXPECT_FALSE(page->refreshControl()->isRefreshing());
  EXPECT_EQ(preventViews(), 0u) << "a pull covers nothing";
  held.release();
  idle();
  EXPECT_EQ(listRequests(), 2u);
}

TEST_F(FavoritesList, ASwitchOfTheViewModeShowsTheGridWithTheRefreshControlAndAsksAgain) {
  favourite("Alice/notes.txt");
  favourite("Alice/Photos");
  auto page = openPage();
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(1, "viewMode");
  ModuleRouter::sharedInstance().PXDFavorite_LocalRefreshFileWithVC(page);
  idle();
  EXPECT_EQ(page->currentViewMode(), 1);
  EXPECT_FALSE(page->tableView()->superview());
  EXPECT_EQ(page->collectionView()->superview(), page->view());
  EXPECT_EQ(page->collectionView()->frame(), ui::RectMake(0, 0, 375, 510));
  EXPECT_EQ(page->refreshControl()->superview(), page->collectionView());
  EXPECT_EQ(shownNames(page), (std::vector<std::string>{"Photos", "notes.txt"}));
  EXPECT_EQ(listRequests(), 2u);

  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(0, "viewMode");
  page->localRefreshFile();
  idle();
  EXPECT_EQ(page->tableView()->superview(), page->view());
  EXPECT_FALSE(page->collectionView()->superview());
  EXPECT_EQ(page->refreshControl()->superview(), page->tableView());
}

TEST_F(FavoritesList, TheCommentSwitchFollowsTheServersConfiguration) {
  auto page = openPage();
  const struct {
    const char* label;
    std::optional<int> value;
    bool enabled;
  } cases[] = {{"1", 1, true},         {"0", 0, false},   {"1 again", 1, true},
               {"2", 2, false},         {"absent after 2", std::nullopt, false},
               {"1 once more", 1, true}, {"absent after 1", std::nullopt, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A null change leaves the key out of the answer.
    server().setServerConfigChanges(
        ns::Dictionary{{"enable_doc_comment", c.value ? ns::Value(*c.value) : ns::Value::null()}});
    page->sendGetConfigRequest();
    EXPECT_TRUE(page->getConfigSucceed());
    EXPECT_EQ(page->enable_comment(), c.enabled);
  }
}

}  // namespace
}  // namespace favoritestest
