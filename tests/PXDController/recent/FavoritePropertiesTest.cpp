// The favourites page's properties on the local Corvane: the chain of a
// file (its own size, no size request; the classification levels asked
// only until the store has them), of a folder (its sizes from the server),
// of a library root marked fake (sizes only), the icon of the list row or
// the grid cell, and a failed or body-less step that ends the chain with
// the overlay gone and no screen.
#include <set>

#include "tests/PXDController/browser/PropertiesStepAnswers.h"
#include "tests/PXDController/recent/FavoriteActionsFixture.h"

namespace favoritetest {
namespace {

using browser::PanelRow;

// Records which requests of the properties chain were answered, and in what order, across both
// services. The cases compare that list with the parameters handed to the properties screen, so a
// skipped, repeated or misplaced step shows even when the screen looks right.
class FavoritePropertiesTest : public FavoriteActionsFixture {
 protected:
  void SetUp() override {
    // The base goes first, as the observers below are attached to the server it provides.
    FavoriteActionsFixture::SetUp();
    // Both services are observed because a file's chain changes between them: the lock holder
    // comes from one, the attributes and the metadata from the other.
    for (auto* service : {&server().korp(), &server().vlsp()})
      service->observeAnswers([this](const corvane::test::ServerRequest& r, const corvane::test::ServerResponse&) {
        static const std::set<std::string> kinds = {"/file attribute", "/dir attribute", "/auth1 getconfig",
                                                    "/autolock getlockinfo", "/file metadata", "/dir size"};
        const std::string kind = r.resource + " " + r.apiMethod();
        // Other requests of the page are left out, so the expected chains need to name the chain's
        // own steps only.
        if (!kinds.contains(kind)) return;
        std::lock_guard lock(chainMutex_);
        chain_.push_back(kind);
      });
  }
  // The chain's calls since the panel settled, in the order answered.
  std::vector<std::string> chain() {
    // Hands out a copy taken under the lock, since answers may be recorded on another thread while
    // a test compares.
    std::lock_guard lock(chainMutex_);
    return chain_;
  }
  // The properties item of the favourite's panel chosen; all answered.
  void properties(const std::shared_ptr<PXDFavoriteController>& page, const std::string& name,
                  PanelRow item = PanelRow::WatermarkOrProperties) {
    auto panel = panelFor(page, name);
    // A fatal failure in here ends this helper but not the test that called it, which goes on with
    // its own checks.
    ASSERT_TRUE(panel) << name;
    settleAll();
    {
      // Opening a file's panel sends a "getlockinfo" of its own. Emptying the list only after the
      // panel has settled keeps that query from being taken for a step of the chain.
      std::lock_guard lock(chainMutex_);
      chain_.clear();
    }
    targets.calls.clear();
    tapPanelItem(row(item));
    settleAll();
  }
  const RouterCall* shown() const { return opened("PXDPropertyViewController"); }
  static std::vector<std::string> keysOf(const ns::Dictionary& d) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    // Sorted, so that the comparison does not hang on the order in which the dictionary yields its
    // keys; expected lists have to be sorted as well.
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  static std::vector<std::int64_t> sums(const ns::Value& size) {
    return {size["dirnum"].integerValue(), size["filenum"].integerValue(), size["totalsize"].integerValue()};
  }

  std::mutex chainMutex_;
  std::vector<std::string> chain_;
};

TEST_F(FavoritePropertiesTest, AFileGathersEverythingAndItsOwnSizeFromEitherPropertiesItem) {
  // The 2048 bytes come back below as the sizes {0, 1, 2048}: no folder, one file and its own
  // length, with no "/dir size" in the chain.
  org().addFile(docid("Alice/Documents"), "big.bin", std::string(2048, 'x'));
  favour({"Alice/Documents/big.bin"});
  auto page = openFavourites();
  // The order of the cases matters. The first finds no levels in the store and asks "/auth1
  // getconfig"; the other two run with what it left there and must not ask again.
  struct Case {
    bool watermark;
    PanelRow item;
    std::vector<std::string> chain;
  } cases[] = {
      {false, PanelRow::WatermarkOrProperties,
       {"/file attribute", "/auth1 getconfig", "/autolock getlockinfo", "/file metadata"}},
      // The levels are kept: later files skip them.
      {true, PanelRow::WatermarkOrProperties, {"/file attribute", "/autolock getlockinfo", "/file metadata"}},
      {true, PanelRow::PropertiesAfterWatermark, {"/file attribute", "/autolock getlockinfo", "/file metadata"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(row(c.item));
    store->setIsEnableWaterMark(c.watermark);
    properties(page, "big.bin", c.item);
    // The chain passes through a global queue between its requests, where
    // no request is in flight: it has ended once the screen is pushed.
    ns::RunLoop::main().runUntil([&] { return shown() != nullptr; });
    settleAll();
    EXPECT_EQ(chain(), c.chain);
    const RouterCall* call = shown();
    ASSERT_TRUE(call);
    const ns::Dictionary& p = call->params.dictionary();
    // The exact set of keys for a file. A folder goes without "lock" and "metadata", and a library
    // root marked fake without "attribute" and "object" too.
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"attribute", "documentIcon", "lock", "metadata", "object", "size"}));
    EXPECT_EQ(routerRecordOf<DocRelation>(p.get("object")), page->filsArray().front());
    EXPECT_EQ(p.get("metadata")["docid"], ns::Value(docid("Alice/Documents/big.bin")));
    EXPECT_EQ(sums(p.get("size")), (std::vector<std::int64_t>{0, 1, 2048}));
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // The icon has to be the very image the row shows, taken from the cell and not loaded anew.
    EXPECT_EQ(routerImageOf(p.get("documentIcon")), cell->leftImageView()->image());
    EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
    EXPECT_EQ(page->navigationController()->topViewController(), call->screen);
    EXPECT_FALSE(overlayShows());
    // The selection made for the panel is gone once the chain has ended, also when it ended in the
    // screen.
    EXPECT_TRUE(page->selectedDocumentArray().empty());
    // The screen is popped so that the next case finds the list on top again.
    page->navigationController()->popViewControllerAnimated(false);
    ui::Automation::finishAnimations();
  }
  EXPECT_TRUE(store->dicCsflevelenum());
}

TEST_F(FavoritePropertiesTest, AFolderTakesItsSizesFromTheServer) {
  // "recyclesize" is in the answer on purpose: the keys checked below show that just the three
  // sums are passed on.
  server().vlsp().answerJSON("/dir", "size",
                             ns::Value(ns::Dictionary{{"dirnum", 3}, {"filenum", 10}, {"totalsize", 5000}, {"recyclesize", 7}}));
  favour({"Alice/Documents"});
  auto page = openFavourites();
  properties(page, "Documents");
  EXPECT_EQ(chain(), (std::vector<std::string>{"/dir attribute", "/dir size"}));
  const RouterCall* call = shown();
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(keysOf(p), (std::vector<std::string>{"attribute", "documentIcon", "object", "size"}));
  EXPECT_EQ(keysOf(p.get("size").dictionary()), (std::vector<std::string>{"dirnum", "filenum", "totalsize"}));
  EXPECT_EQ(sums(p.get("size")), (std::vector<std::int64_t>{3, 10, 5000}));

  // Only a 200 is the size: the same under 201 is told and opens nothing.
  server().vlsp().on("/dir", "size", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    // The body is as good as before and only the status differs, so it is the status that has to
    // stop the chain.
    out.json(ns::Value(ns::Dictionary{{"dirnum", 3}, {"filenum", 10}, {"totalsize", 5000}}), 201);
  });
  performer->calls.clear();
  // A page is opened anew here, because the first one still has the properties screen pushed on
  // top of it.
  properties(openFavourites(), "Documents");
  EXPECT_FALSE(shown());
  EXPECT_FALSE(reports().empty());
}

TEST_F(FavoritePropertiesTest, ALibraryRootMarkedFakeIsOnlyMeasured) {
  const auto alice = org().libraryHolding(docid("Alice/Documents"));
  ASSERT_TRUE(alice);
  // The tree knows the library from the top level.
  auto library = entry(alice->docid, "Alice", -1);
  auto root = insert<RootFolderDetail>();
  // The mark sits on the cached record and is saved before the page lists. The server's answer
  // uses the same docid, so the listed entry is the marked one.
  root->setIsFake(true);
  library->docDetail()->setRootFolderDetail(root);
  ASSERT_TRUE(context->save());
  server().vlsp().answerJSON("/favorites", "list",
                             ns::Value(ns::Array{ns::Value(ns::Dictionary{{"docid", alice->docid},
                                                                          {"name", "Alice"},
                                                                          {"path", "gns://Alice"},
                                                                          {"size", -1},
                                                                          {"create_time", 1}})}));
  auto page = openFavourites();
  properties(page, "Alice");
  // Neither attributes nor lock nor metadata are asked for, and accordingly the screen gets no
  // "object" and no "attribute".
  EXPECT_EQ(chain(), std::vector<std::string>{"/dir size"});
  const RouterCall* call = shown();
  ASSERT_TRUE(call);
  EXPECT_EQ(keysOf(call->params.dictionary()), (std::vector<std::string>{"documentIcon", "size"}));
}

TEST_F(FavoritePropertiesTest, TheGridGivesItsCellsPicture) {
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(1, "viewMode");
  // The grid's big icon of a text file.
  picture("web_normal_big");
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  // Makes sure the grid is really in use; in the list the icon would come from another kind of
  // cell.
  ASSERT_NE(page->currentViewMode(), 0);
  auto cell = std::dynamic_pointer_cast<PXDCollectionViewCell>(page->collectionView()->cellForItemAtIndexPath({0, 0}));
  // The image has to be there, or two empty pictures would be equal below and the check would pass
  // without showing anything.
  ASSERT_TRUE(cell && cell->mainImageView()->image());
  const ui::ImagePtr picture = cell->mainImageView()->image();
  properties(page, "readme.txt");
  const RouterCall* call = shown();
  ASSERT_TRUE(call);
  EXPECT_EQ(routerImageOf(call->params.dictionary().get("documentIcon")), picture);
}

TEST_F(FavoritePropertiesTest, AFailedOrBodilessStepEndsTheChainWithoutTheScreen) {
  // Each expected chain ends with the step that fails, so nothing after it may be sent. The last
  // case lacks "/auth1 getconfig" because the first one has already filled the store with the
  // levels.
  struct Case {
    const char* name;
    const char* resource;
    const char* method;
    int status;        // 0: status 200 with a body that is no JSON
    std::vector<std::string> chain;
    bool reported;
  } cases[] = {
      {"lock holder not found", "/autolock", "getlockinfo", 404,
       {"/file attribute", "/auth1 getconfig", "/autolock getlockinfo"}, true},
      // The server's failure, told as any failure.
      {"attributes no JSON", "/file", "attribute", 0, {"/file attribute"}, true},
      {"metadata failed", "/file", "metadata", 500,
       {"/file attribute", "/autolock getlockinfo", "/file metadata"}, true},
  };
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lock holder is served by one service, the attributes and the metadata by the other, so
    // the fault has to go to the one that owns the step.
    auto& service = std::string(c.resource) == "/autolock" ? server().korp() : server().vlsp();
    // The error code is built from the status: 404 gives 404006 and 500 gives 500006.
    if (c.status)
      service.failWith(c.resource, c.method, c.status,
                       ns::Value(ns::Dictionary{{"errcode", c.status * 1000 + 6}, {"errmsg", "failed"}}));
    else
      service.on(c.resource, c.method, [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
        out.bytes("<html>", "text/html", 200);
      });
    performer->calls.clear();
    properties(page, "readme.txt");
    EXPECT_EQ(chain(), c.chain);
    EXPECT_FALSE(shown());
    EXPECT_EQ(!reports().empty(), c.reported);
    EXPECT_FALSE(overlayShows());
    // A chain that broke off has to clear the selection just as a finished one does.
    EXPECT_TRUE(page->selectedDocumentArray().empty());
    // The fault and the replaced handlers are undone here, as the next case needs every step
    // before its own to succeed.
    service.clearFaults();
    server().addEntryResources();
    server().addLockAndTagResources();
    server().addMetadataResources();
  }
}

// Each step's answer read by its own rule (PropertiesStepAnswers.h).
TEST_F(FavoritePropertiesTest, EachStepReadsItsAnswerByItsOwnRule) {
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const browsertest::StepAnswerCase& c : browsertest::kStepAnswers) {
    SCOPED_TRACE(c.name);
    auto& service = c.korp ? server().korp() : server().vlsp();
    // The panel opens and settles before the answer is replaced. Otherwise its own lock query
    // would already get the case's body.
    auto panel = panelFor(page, "readme.txt");
    ASSERT_TRUE(panel);
    settleAll();
    // The handler keeps a copy of the body, so it does not depend on the loop's variables when the
    // server calls it.
    const std::string body = c.body;
    service.on(c.resource, c.method, [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text(body, "application/json");
    });
    {
      std::lock_guard lock(chainMutex_);
      chain_.clear();
    }
    targets.calls.clear();
    // Reports are dropped after the panel has settled, so those found below belong to the chain.
    performer->calls.clear();
    tapPanelItem(row(PanelRow::WatermarkOrProperties));
    settleAll();
    EXPECT_EQ(!reports().empty(), c.told);
    EXPECT_FALSE(overlayShows());
    EXPECT_EQ(shown() != nullptr, c.shows);
    // What was stored from the step can be checked only if the screen opened; the screen is then
    // popped for the next case.
    if (const RouterCall* call = shown()) {
      browsertest::expectStepStored(call->params.dictionary(), c);
      page->navigationController()->popViewControllerAnimated(false);
      ui::Automation::finishAnimations();
    }
    service.clearFaults();
    server().addEntryResources();
    server().addLockAndTagResources();
    server().addMetadataResources();
  }
}

// The classification step by its own rule (PropertiesStepAnswers.h).
TEST_F(FavoritePropertiesTest, TheLevelsStepGoesOnForAny200AndEndsOnAFailedExchange) {
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  // The route is looked up once, and each case then puts its own fault on it.
  const corvane::test::RouteRule levels = server().korp().routeRow("/auth1", "getconfig");
  for (const browsertest::LevelAnswerCase& c : browsertest::kLevelAnswers) {
    SCOPED_TRACE(c.name);
    // Without this the levels kept in the store would let the chain skip the very step under test.
    store->setDicCsflevelenum(std::nullopt);
    server().korp().faultRoute(levels, c.fault);
    performer->calls.clear();
    properties(page, "readme.txt");
    server().korp().clearFaults();
    // "/file metadata" is the last request of a file's chain, so finding it at the end means the
    // chain ran through. The test for an empty chain comes first because back() needs an element.
    EXPECT_EQ(!chain().empty() && chain().back() == "/file metadata", c.goesOn);
    EXPECT_EQ(shown() != nullptr, c.goesOn);
    EXPECT_EQ(reports().empty(), c.goesOn) << (reports().empty() ? "" : reports().front());
    // Holds for both outcomes: even where the chain goes on, these answers leave no levels in the
    // store.
    EXPECT_FALSE(store->dicCsflevelenum());
    EXPECT_FALSE(overlayShows());
    if (shown()) {
      page->navigationController()->popViewControllerAnimated(false);
      ui::Automation::finishAnimations();
    }
    // The flag lives in a shared instance and would carry over, so an alert raised in this case
    // must not count as still showing in the next.
    PXDData::sharedInstance()->setIsAlertAppeared(false);
  }
}

}  // namespace
}  // namespace favoritetest
