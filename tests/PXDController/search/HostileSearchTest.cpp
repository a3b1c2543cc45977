// Search answers of a server that breaks the rules, with the store's own
// reporting: a 200 that holds no page of hits is told (its errcode's row,
// or the base text) instead of reading as a search without hits, and a
// hit with a number out of range is left out alone.
#include "tests/PXDController/search/SearchFixture.h"
#include "tests/support/ListingAnswers.h"

namespace searchtest {
namespace {

class HostileSearchTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q", aliceId());
    org().addFile(box, "quartet.txt", "q", aliceId());
    PXDRequestTableCheck::setPerformer(nullptr);
  }
  std::vector<std::string> newToasts() {
    auto all = notices();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return out;
  }
  // The search of the field's text again: the field tapped, then its
  // Search key.
  static void searchAgain(const std::shared_ptr<PXDCategorySearchViewController>& search) {
    ui::Automation::tap(search->searchTextField());
    ui::Automation::pressReturn(search->searchTextField());
    later(1);
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }

  std::string box;
  std::size_t seen_ = 0;
};

TEST_F(HostileSearchTest, AnAnswerThatIsNoPageOfHitsIsToldAndShowsNoHits) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "quart");
  later(1);
  ASSERT_EQ(search->searchResult().size(), 2u);
  newToasts();
  for (const auto& answer : corvane::test::answersThatAreNoListing()) {
    SCOPED_TRACE(answer.what);
    server().vlsp().failWith("/search", "search", 200, ns::Value(answer.body));
    searchAgain(search);
    if (answer.errmsg) {
      EXPECT_TRUE(corvane::test::alertShownAndDismissed(*answer.errmsg));
      EXPECT_EQ(newToasts(), std::vector<std::string>{});
    } else {
      EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
      EXPECT_EQ(newToasts(), std::vector<std::string>{corvane::test::ListingReads<PXDData>::baseToast(*store)});
    }
    EXPECT_TRUE(search->searchResult().empty());
    EXPECT_FALSE(shows("quarter.txt"));
    server().vlsp().clearFaults();
  }
  // One hit with a number out of range is left out; the other stays.
  server().vlsp().on("/search", "search", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.jsonText(R"({"response":{"next":2,"docs":[)"
                 R"({"docid":")" + docid("Alice/Box/quarter.txt") + R"(","basename":"quarter","ext":".txt","size":1e400},)"
                 R"({"docid":")" + docid("Alice/Box/quartet.txt") + R"(","basename":"quartet","ext":".txt","size":1}]},)"
                 R"("highlighting":{}})");
  });
  searchAgain(search);
  EXPECT_EQ(newToasts(), std::vector<std::string>{});
  EXPECT_EQ(hitNames(search), std::vector<std::string>{"quartet.txt"});
  EXPECT_TRUE(shows("quartet.txt"));
}

}  // namespace
}  // namespace searchtest
