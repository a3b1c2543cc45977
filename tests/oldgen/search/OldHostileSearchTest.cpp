// Old search answers of a server that breaks the rules, with the store's
// own reporting: a 200 that holds no page of hits is told (its errcode's
// row, or the base text) instead of reading as a search without hits, and
// a hit with a number out of range is left out alone.
#include "common/views/SingleAlertView.h"
#include "tests/oldgen/search/OldSearchFixture.h"
#include "tests/support/HostileAnswerChecks.h"

namespace oldsearchtest {
namespace {

class OldHostileSearchTest : public OldSearchFixture {
 protected:
  void SetUp() override {
    OldSearchFixture::SetUp();
    const std::string box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q", aliceId());
    org().addFile(box, "quartet.txt", "q", aliceId());
    KMBaseRequest::setPerformer(nullptr);
  }
  void TearDown() override {
    if (SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    OldSearchFixture::TearDown();
  }
};

TEST_F(OldHostileSearchTest, AnAnswerThatIsNoPageOfHitsIsToldAndShowsNoHits) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  corvane::test::SearchDriving drive;
  // The screen searches as the field's text changes.
  drive.searchFor = [search](const std::string& text) {
    for (const std::string& typed : {std::string(), text}) {
      search->searchTextField()->setText(typed);
      search->searchTextFieldChanged(search->searchTextField());
      idle();
    }
  };
  drive.hitNames = [search] { return hitNames(search); };
  drive.showsNoHits = [this] { return corvane::test::showsText(text("抱歉，没有搜索结果哦～")); };
  corvane::test::checkSearchAgainstAnswersThatAreNoListing(server(), *store, drive, [this] { return notices(); });
}

// A search answered 200 without a body is no page of hits either: told by
// the base text, the list without hits and without the no-result view.
TEST_F(OldHostileSearchTest, AnAnswerWithoutABodyIsToldAndShowsNoHits) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  corvane::test::NewToasts newToasts;
  newToasts(notices());
  server().vlsp().on("/search", "search", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("", "application/json", 200);
  });
  search->searchTextField()->setText("quart");
  search->searchTextFieldChanged(search->searchTextField());
  idle();
  EXPECT_EQ(newToasts(notices()),
            std::vector<std::string>{corvane::test::ListingReads<KMData>::baseToast(*store)});
  EXPECT_TRUE(search->searchResult().empty());
  EXPECT_FALSE(corvane::test::showsText(text("抱歉，没有搜索结果哦～")));
}

}  // namespace
}  // namespace oldsearchtest
