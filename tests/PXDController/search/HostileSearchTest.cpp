// Search answers of a server that breaks the rules, with the store's own
// reporting: a 200 that holds no page of hits is told (its errcode's row,
// or the base text) instead of reading as a search without hits, and a
// hit with a number out of range is left out alone.
#include "tests/PXDController/search/SearchFixture.h"
#include "tests/support/HostileAnswerChecks.h"

namespace searchtest {
namespace {

class HostileSearchTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    const std::string box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    org().addFile(box, "quarter.txt", "q", aliceId());
    org().addFile(box, "quartet.txt", "q", aliceId());
    PXDRequestTableCheck::setPerformer(nullptr);
  }
};

TEST_F(HostileSearchTest, AnAnswerThatIsNoPageOfHitsIsToldAndShowsNoHits) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  corvane::test::SearchDriving drive;
  // The text typed once, then searched again with the field's Search key.
  drive.searchFor = [search](const std::string& text) {
    if (search->searchTextField()->text() != text) {
      type(search, text);
    } else {
      ui::Automation::tap(search->searchTextField());
      ui::Automation::pressReturn(search->searchTextField());
    }
    later(1);
  };
  drive.hitNames = [search] { return hitNames(search); };
  corvane::test::checkSearchAgainstAnswersThatAreNoListing(server(), *store, drive, [this] { return notices(); });
}

// Only a 200 is a page of hits: the same page under 201 is told and lists
// nothing.
TEST_F(HostileSearchTest, APageOfHitsUnderAnotherSuccessStatusIsToldAndListsNothing) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "quart");
  later(1);
  ASSERT_EQ(hitNames(search).size(), 2u);
  const auto idOf = [this](const std::string& path) { return org().entryAtNamePath(path)->docid; };
  const std::string page = R"({"response":{"next":2,"docs":[{"docid":")" + idOf("Alice/Box/quarter.txt") +
                           R"(","basename":"quarter","ext":".txt","size":1},{"docid":")" +
                           idOf("Alice/Box/quartet.txt") + R"(","basename":"quartet","ext":".txt","size":1}]},)" +
                           R"("highlighting":{}})";
  server().vlsp().on("/search", "search",
                     [page](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                       out.jsonText(page, 201);
                     });
  corvane::test::NewToasts newToasts;
  newToasts(notices());
  ui::Automation::tap(search->searchTextField());
  ui::Automation::pressReturn(search->searchTextField());
  later(1);
  EXPECT_EQ(hitNames(search), std::vector<std::string>{});
  EXPECT_EQ(newToasts(notices()).size(), 1u) << "the check tells it";
}

}  // namespace
}  // namespace searchtest
