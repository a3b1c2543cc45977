// Old search answers of a server that breaks the rules, with the store's
// own reporting: a 200 that holds no page of hits is told (its errcode's
// row, or the base text) instead of reading as a search without hits, and
// a hit with a number out of range is left out alone.
#include "common/views/SingleAlertView.h"
#include "tests/oldgen/search/OldSearchFixture.h"
#include "tests/support/ListingAnswers.h"

namespace oldsearchtest {
namespace {

class OldHostileSearchTest : public OldSearchFixture {
 protected:
  void SetUp() override {
    OldSearchFixture::SetUp();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q", aliceId());
    org().addFile(box, "quartet.txt", "q", aliceId());
    KMBaseRequest::setPerformer(nullptr);
  }
  void TearDown() override {
    if (SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    OldSearchFixture::TearDown();
  }
  std::vector<std::string> newToasts() {
    auto all = notices();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return out;
  }
  // The field's text searched anew, as a change of the text asks it.
  static void searchFor(const std::shared_ptr<yvCategorySearchViewController>& search, const std::string& text) {
    search->searchTextField()->setText(text);
    search->searchTextFieldChanged(search->searchTextField());
    idle();
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }

  std::string box;
  std::size_t seen_ = 0;
};

TEST_F(OldHostileSearchTest, AnAnswerThatIsNoPageOfHitsIsToldAndShowsNoHits) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  newToasts();
  for (const auto& answer : corvane::test::answersThatAreNoListing()) {
    SCOPED_TRACE(answer.what);
    searchFor(search, "");
    server().vlsp().failWith("/search", "search", 200, ns::Value(answer.body));
    searchFor(search, "quart");
    if (answer.errmsg) {
      EXPECT_TRUE(corvane::test::alertShownAndDismissed(*answer.errmsg));
      EXPECT_EQ(newToasts(), std::vector<std::string>{});
    } else {
      EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
      EXPECT_EQ(newToasts(), std::vector<std::string>{corvane::test::ListingReads<KMData>::baseToast(*store)});
    }
    EXPECT_TRUE(search->searchResult().empty());
    EXPECT_FALSE(shows("quarter.txt"));
    EXPECT_FALSE(shows(text("抱歉，没有搜索结果哦～"))) << "a failure is no search without hits";
    server().vlsp().clearFaults();
  }
  // One hit with a number out of range is left out; the other stays.
  server().vlsp().on("/search", "search", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.jsonText(R"({"response":{"next":2,"docs":[)"
                 R"({"docid":")" + docid("Alice/Box/quarter.txt") + R"(","basename":"quarter","ext":".txt","size":1e400},)"
                 R"({"docid":")" + docid("Alice/Box/quartet.txt") + R"(","basename":"quartet","ext":".txt","size":1}]},)"
                 R"("highlighting":{}})");
  });
  searchFor(search, "");
  searchFor(search, "quart");
  EXPECT_EQ(newToasts(), std::vector<std::string>{});
  EXPECT_EQ(hitNames(search), std::vector<std::string>{"quartet.txt"});
  EXPECT_TRUE(shows("quartet.txt"));
}

}  // namespace
}  // namespace oldsearchtest
