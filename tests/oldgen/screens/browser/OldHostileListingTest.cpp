// Folder answers of a server that breaks the rules, as a person meets them
// in the old browser on an old local Corvane, with the store's own
// reporting: a 200
// that is no listing is told (its errcode's row, or the base text) and
// keeps the folder's rows, shown and stored; a first visit that fails shows
// the failure, never the empty-folder placeholder; an empty listing still
// empties the folder; one bad row is left out or drawn with marks alone.
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Clock.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/ListingAnswers.h"

namespace oldbrowsertest {
namespace {

using corvane::test::answersThatAreNoListing;

class OldHostileListingTest : public OldBrowserFixture {
 protected:
  using Reads = corvane::test::ListingReads<KMData>;
  void SetUp() override {
    OldBrowserFixture::SetUp();
    // The store's own reporting: alerts and toasts show as they would.
    KMBaseRequest::setPerformer(nullptr);
  }
  static void idle() {
    for (int pass = 0; pass < 20; ++pass) {
      ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
      ui::Automation::settle();
      if (ns::ActivityToken::liveCount() == 0) return;
    }
  }
  static std::shared_ptr<DocRelation> cached(const std::string& docID) {
    auto found = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", docID}});
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }
  // The toasts shown since the last call.
  std::vector<std::string> newToasts() {
    auto all = notices();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return out;
  }
  // The answer told as its table says: the errcode's row shows the
  // server's text in an alert, anything else the base text in a toast.
  void expectTold(const corvane::test::NoListingAnswer& answer) {
    idle();
    if (answer.errmsg) {
      EXPECT_TRUE(corvane::test::alertShownAndDismissed(*answer.errmsg));
      EXPECT_EQ(newToasts(), std::vector<std::string>{});
    } else {
      EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
      EXPECT_EQ(newToasts(), std::vector<std::string>{Reads::baseToast(*store)});
    }
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  std::string emptyFolderText() { return store->getLocalizableStringForKey_withTable("文件夹是空的"); }

  std::size_t seen_ = 0;
};

TEST_F(OldHostileListingTest, AnAnswerThatIsNoListingIsToldAndTheFolderKeepsItsRows) {
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  ASSERT_EQ(names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  newToasts();
  for (const auto& answer : answersThatAreNoListing()) {
    for (const bool pullDown : {false, true}) {
      SCOPED_TRACE(std::string(pullDown ? "pull-down: " : "full refresh: ") + answer.what);
      server().vlsp().failWith("/dir", "list", 200, ns::Value(answer.body));
      if (pullDown)
        folder->downRefreshTriggered();
      else
        folder->refreshTriggered();
      waitForListing(folder);
      expectTold(answer);
      EXPECT_TRUE(shows("plan.docx"));
      EXPECT_TRUE(shows("readme.txt"));
      EXPECT_FALSE(shows(emptyFolderText()));
      EXPECT_EQ(Reads::storedChildren(folderID), 2u);
      server().vlsp().clearFaults();
    }
  }
  // An empty listing is still an empty folder.
  server().vlsp().failWith("/dir", "list", 200, ns::Value(std::string(corvane::test::kEmptyFolderAnswer)));
  folder->downRefreshTriggered();
  waitForListing(folder);
  idle();
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  EXPECT_EQ(newToasts(), std::vector<std::string>{});
  EXPECT_TRUE(shows(emptyFolderText()));
  EXPECT_FALSE(shows("plan.docx"));
  EXPECT_EQ(Reads::storedChildren(folderID), 0u);
}

TEST_F(OldHostileListingTest, AFailedFirstVisitShowsTheFailureNotAnEmptyFolder) {
  auto library = openByTaps({"Alice"});
  const std::string folderID = docid("Alice/Documents");
  // What the no-network view says for a failure of the connection's kind.
  const std::string failureText =
      store->getLocalizableStringForKey_withTable(*ErrorMapping::transportMessageKey(2, 0, true));
  struct Case {
    std::string what;
    int status;
    std::string body;
    std::optional<std::string> errmsg;
    bool toldByToast;
  };
  std::vector<Case> cases;
  for (const auto& answer : answersThatAreNoListing())
    cases.push_back({answer.what, 200, answer.body, answer.errmsg, !answer.errmsg});
  // The server's own failure page: the plain check tells nothing of it.
  cases.push_back({"a failure page", 500, "<html><body><h1>500 Internal Server Error</h1></body></html>", {}, false});
  newToasts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().vlsp().failWith("/dir", "list", c.status, ns::Value(c.body));
    ui::Automation::tap(ui::ViewQuery::text("Documents"));
    ui::Automation::finishAnimations();
    auto folder = top();
    ASSERT_NE(folder, library);
    waitForListing(folder);
    idle();
    if (c.errmsg) {
      EXPECT_TRUE(corvane::test::alertShownAndDismissed(*c.errmsg));
    }
    EXPECT_EQ(newToasts(), c.toldByToast ? std::vector<std::string>{Reads::baseToast(*store)} : std::vector<std::string>{});
    EXPECT_FALSE(shows(emptyFolderText()));
    // A failure of the connection's kind shows where the rows would be; a
    // refusal with its errcode was told by its alert.
    EXPECT_EQ(shows(failureText), !c.errmsg);
    EXPECT_TRUE(folder->listingFailed());
    EXPECT_EQ(Reads::storedChildren(folderID), 0u);
    server().vlsp().clearFaults();
    tab->popViewControllerAnimated(false);
    ui::Automation::finishAnimations();
  }
  // Listed at last, the folder shows its rows.
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  ui::Automation::finishAnimations();
  waitForListing(top());
  EXPECT_TRUE(shows("plan.docx"));
  EXPECT_FALSE(top()->listingFailed());
}

TEST_F(OldHostileListingTest, ARowWithANumberOutOfRangeIsLeftOutAndAControlCharacterShowsAsAMark) {
  auto folder = openByTaps({"Alice", "Documents"});
  const std::string folderID = docid("Alice/Documents");
  corvane::test::answerHostileRows(server(), folderID);
  folder->downRefreshTriggered();
  waitForListing(folder);
  idle();
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  EXPECT_EQ(newToasts(), std::vector<std::string>{});
  EXPECT_TRUE(shows("plan.docx"));
  EXPECT_TRUE(shows("readme.txt"));
  EXPECT_TRUE(shows(corvane::test::kControlNameShown)) << "drawn whole, its controls as marks";
  EXPECT_FALSE(shows(corvane::test::kOutOfRangeName));
  EXPECT_EQ(Reads::storedChildren(folderID), 3u);
  auto kept = cached(folderID + "/CTRL");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->docDetail()->docName(), std::optional<std::string>(corvane::test::kControlName))
      << "the store keeps the name's bytes";
  EXPECT_FALSE(cached(folderID + "/HUGE"));
}

}  // namespace
}  // namespace oldbrowsertest
