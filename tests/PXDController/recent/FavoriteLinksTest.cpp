// The favourites page's internal and external links on the local Corvane:
// the link text the internal-link screen gets (from the edition's name and
// the favourite's path), the network and frozen-account refusals, and what
// the external-link screen gets: the detail, the row's picture and the
// template (the built-in one when the server does not know templates), or
// the alert of a detail without a body.
#include <mutex>

#include "common/views/PXDSingleAlertView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/PXDController/recent/FavoriteActionsFixture.h"

namespace favoritetest {
namespace {

using browser::PanelRow;

// Drives the link rows of a favourite's panel and checks what the recorded sharing screens were
// handed. A test first fixes the server's answers and the favourite, because the page reads its
// list while openFavourites runs; choose then taps the row, and opened gives the recorded router
// call, or null when no screen was asked for. Log lines are gathered through the process's log
// sink, so the link text can be checked both in the screen's parameters and in the log.
class FavoriteLinksTest : public FavoriteActionsFixture {
 protected:
  void SetUp() override {
    FavoriteActionsFixture::SetUp();
    // The sink holds this fixture's pointer, so it must not outlive the test; TearDown replaces
    // it.
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      logged_.push_back(line);
    });
  }
  void TearDown() override {
    ns::setLogSink({});
    FavoriteActionsFixture::TearDown();
  }
  // Keeps the order of logging and drops other lines, so comparing with a one-element vector also
  // proves that the link was logged just once.
  std::vector<std::string> linkLines() {
    std::lock_guard lock(logMutex_);
    std::vector<std::string> out;
    for (const std::string& l : logged_)
      if (l.starts_with("内链 = ")) out.push_back(l);
    return out;
  }
  // The list answers readme.txt under this path.
  void listReadmeAt(const std::string& path) {
    // Everything but the path comes from the real entry, so the row is still found by its name.
    // The answer has to be set before openFavourites; no favour call is needed, as this answer
    // stands in for the list.
    auto e = org().entryAtNamePath("Alice/Documents/readme.txt");
    server().vlsp().answerJSON(
        "/favorites", "list",
        ns::Value(ns::Array{ns::Value(ns::Dictionary{
            {"docid", e->docid}, {"name", e->name}, {"path", path}, {"size", e->size()}, {"create_time", e->modified}})}));
  }
  // Whether the store's touch-blocking cover is gone once its second has passed.
  bool coverGoesAfterASecond() {
    // The drain runs what fell due when the clock moved. A cover that does not exist counts as
    // gone, like one without a superview. Calling this in a loop also clears the way for the next
    // tap.
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    auto cover = store->preventView();
    return !cover || !cover->superview();
  }
  std::size_t ownerChecks() { return korpCalls("/owner", "check"); }
  std::size_t detailCalls() { return vlspCalls("/link", "getdetail"); }

 private:
  // Guards logged_, since a line may be logged on another thread while linkLines reads.
  std::mutex logMutex_;
  std::vector<std::string> logged_;
};

// A package whose edition is named: its name leads the link text.
class NamedEditionLinksTest : public FavoriteLinksTest {
 protected:
  // Adds the edition's name beside the files that the base fixture writes.
  void writeFileTypeTable() override {
    FavoriteLinksTest::writeFileTypeTable();
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"KAppName", "Demo"}}),
                                           package_.file("CorvaneOEMConfig.plist")));
  }
};

TEST_F(NamedEditionLinksTest, TheLinkTextIsTheEditionsNameAndThePathAfterItsScheme) {
  if (store->OEMConfig().get("KAppName") != ns::Value("Demo"))
    GTEST_SKIP() << "the store read another package's configuration earlier in this process";
  listReadmeAt("abc://Team/plan.docx");
  auto page = openFavourites();
  choose(page, "readme.txt", PanelRow::InternalLink);
  const RouterCall* call = opened("PXDShareInternalLinkController");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->params.dictionary().get("searchedLink"), ns::Value("Demo://Team/plan.docx"));
  EXPECT_EQ(linkLines(), std::vector<std::string>{"内链 = Demo://Team/plan.docx"});
}

TEST_F(FavoriteLinksTest, TheInternalLinkScreenGetsTheEntryTheOwnerAnswerAndTheLinkText) {
  // Without an edition name the link text starts with the text for "Corvane", which the expected
  // link below relies on.
  ASSERT_FALSE(store->OEMConfig().get("KAppName").isString()) << "the test package names no edition";
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  choose(page, "readme.txt", PanelRow::InternalLink);
  const RouterCall* call = opened("PXDShareInternalLinkController");
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  // The exact size makes an added parameter fail here, not just a missing one.
  EXPECT_EQ(p.size(), 3u);
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), page->filsArray().front());
  EXPECT_EQ(p.get("isOwner"), ns::Value(true));
  const std::string link = text("Corvane") + "://Alice/Documents/readme.txt";
  EXPECT_EQ(p.get("searchedLink"), ns::Value(link));
  EXPECT_EQ(linkLines(), std::vector<std::string>{"内链 = " + link});
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  EXPECT_EQ(page->navigationController()->topViewController(), call->screen);
  EXPECT_EQ(korpCalls("/user", "get"), 1u);
  EXPECT_TRUE(coverGoesAfterASecond());
}

// With no "://" in the path there is nothing to put the name in front of: the screen still opens,
// but its link text is null.
TEST_F(FavoriteLinksTest, APathWithoutASchemeOpensTheScreenWithoutALinkText) {
  listReadmeAt("Alice/Documents/readme.txt");
  auto page = openFavourites();
  choose(page, "readme.txt", PanelRow::InternalLink);
  const RouterCall* call = opened("PXDShareInternalLinkController");
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->params.dictionary().get("searchedLink").isNull());
}

// The counts show the order of the checks: offline stops before the user request (0 calls), a
// frozen account after it (1 call), and both before the owner check.
TEST_F(FavoriteLinksTest, NoNetworkOrAFrozenAccountSharesNothing) {
  struct Case {
    const char* name;
    bool offline;
    std::vector<std::string> toasts;
    std::size_t userCalls;
  } cases[] = {{"no network", true, {"网络连接失败"}, 0}, {"frozen", false, {"无法执行共享，您的账号已被冻结"}, 1}};
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The panel is opened and settled while the network is up, so the toast counted later comes
    // from the tap and not from opening the panel.
    auto panel = panelFor(page, "readme.txt");
    ASSERT_TRUE(panel);
    settleAll();
    if (c.offline) kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
    // Frozen is the opposite of offline, so each case has a single reason to be refused.
    ASSERT_TRUE(org().updateUser(userId("alice"), [&](corvane::test::OrgUser& u) { u.frozen = !c.offline; }));
    // Cleared just before the tap, so that the counts leave out the page's and the panel's own
    // requests.
    server().korp().clearRequests();
    clearNotices();
    tapPanelItem(row(PanelRow::InternalLink));
    settleAll();
    EXPECT_EQ(failureToasts(), c.toasts);
    EXPECT_EQ(korpCalls("/user", "get"), c.userCalls);
    EXPECT_EQ(ownerChecks(), 0u);
    EXPECT_FALSE(opened("PXDShareInternalLinkController"));
    EXPECT_TRUE(coverGoesAfterASecond());
    // The page is shared by both cases, and the second needs the network to get as far as the user
    // request.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
}

TEST_F(FavoriteLinksTest, TheExternalLinkScreenGetsTheDetailTheRowsPictureAndTheTemplate) {
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  // The picture must exist first; otherwise two null images would compare equal below.
  ASSERT_TRUE(cell && cell->leftImageView()->image());
  choose(page, "readme.txt", PanelRow::ExternalLink);
  const RouterCall* call = opened("PXDShareViewController");
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(p.size(), 4u);
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), page->filsArray().front());
  // No link was made for this entry, and the screen gets an empty dictionary rather than null.
  EXPECT_EQ(p.get("linkInfo"), ns::Value(ns::Dictionary{}));
  EXPECT_EQ(routerImageOf(p.get("sendImge")), cell->leftImageView()->image());
  EXPECT_TRUE(p.get("linkTemplateDic").isDictionary());
  // Favourites have no library switch to ask.
  EXPECT_EQ(korpCalls("/perm1", "getsharedocconfig"), 0u);
  EXPECT_EQ(detailCalls(), 1u);
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  EXPECT_TRUE(coverGoesAfterASecond());
}

TEST_F(FavoriteLinksTest, ATemplateTheServerDoesNotKnowIsTheBuiltInOneAndOtherFailuresOpenNothing) {
  struct Case {
    long errcode;
    bool opens;
  } cases[] = {{501002, true}, {400003, true}, {500000, false}};
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errcode);
    // Records last across the loop; without clearing, the case that opens nothing would find the
    // previous case's screen.
    targets.calls.clear();
    performer->calls.clear();
    // The status is the code's leading three digits: 501002 / 1000 gives 501.
    server().korp().failWith("/perm1", "getexternallinktemplate", static_cast<int>(c.errcode / 1000),
                             ns::Value(ns::Dictionary{{"errcode", c.errcode}, {"errmsg", "not here"}}));
    choose(page, "readme.txt", PanelRow::ExternalLink);
    const RouterCall* call = opened("PXDShareViewController");
    ASSERT_EQ(call != nullptr, c.opens);
    // A failure is reported exactly when no screen opens; falling back to the built-in template is
    // silent.
    EXPECT_EQ(reports().empty(), c.opens);
    if (call) {
      EXPECT_EQ(call->params.dictionary().get("linkTemplateDic"),
                ns::Value(ns::Dictionary{{"limitexpiredays", false},
                                         {"allowexpiredays", 30},
                                         {"allowperm", 7},
                                         {"defaultperm", 3},
                                         {"limitaccesstimes", false},
                                         {"allowaccesstimes", 10},
                                         {"accesspassword", false}}));
      // Takes the pushed screen off again, so the next case taps the favourites page.
      page->navigationController()->popViewControllerAnimated(false);
      ui::Automation::finishAnimations();
    }
    EXPECT_TRUE(coverGoesAfterASecond());
    server().korp().clearFaults();
  }
}

TEST_F(FavoriteLinksTest, ALinkDetailWithoutABodyIsToldAndAsksNoTemplate) {
  // The request itself succeeds with status 200; only the body is empty.
  server().vlsp().on("/link", "getdetail", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.bytes("", "application/json", 200);
  });
  favour({"Alice/Documents/readme.txt"});
  auto page = openFavourites();
  choose(page, "readme.txt", PanelRow::ExternalLink);
  const std::string alert = text("获取HTTPLink出错");
  waitUntil([&] { return alertShown() == alert; });
  // The template is asked for only after a usable detail, so zero calls show that the chain
  // stopped there.
  EXPECT_EQ(korpCalls("/perm1", "getexternallinktemplate"), 0u);
  EXPECT_FALSE(opened("PXDShareViewController"));
  EXPECT_TRUE(coverGoesAfterASecond());
}

}  // namespace
}  // namespace favoritetest
