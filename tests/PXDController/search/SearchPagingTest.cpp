// The search screen's searches against the local Corvane: debounced starts,
// answers for a text no longer in the field, the task count, throttled
// load-more from the last kept page, the scope's range and tag suggestions.
#include <gmock/gmock.h>

#include "tests/PXDController/search/SearchFixture.h"

namespace searchtest {
namespace {

class SearchPagingTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
    for (int i = 0; i < 45; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      org().addFile(box, "page" + n + ".txt", "page body " + n, aliceId());
    }
    org().addFile(box, "quarter.txt", "q", aliceId());
  }
  std::string box;
};

TEST_F(SearchPagingTest, TwoKeystrokesWithinASecondSendOneSearchForTheLongerText) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "quart");
  ns::Clock::advance(0.5);
  type(search, "e");
  later(0.6);
  EXPECT_TRUE(searches().empty()) << "the second keystroke moved the start on";
  later(0.5);
  auto sent = searches();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json["keys"].stringValue(), "quarte");
  EXPECT_EQ(sent[0].json["start"].integerValue(), 0);
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt"}));
  EXPECT_EQ(search->taskCount(), 0u);
  EXPECT_FALSE(search->hud() && !search->hud()->isHidden() && search->hud()->superview());
}

TEST_F(SearchPagingTest, AnAnswerForATextNoLongerInTheFieldAddsNothingAndStillEndsItsTask) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  {
    auto held = server().vlsp().hold("/search", "search");
    type(search, "quarter");
    ns::Clock::advance(1);
    ASSERT_TRUE(held.runMainUntilHeld(1));
    // The field changes without a search of its own yet.
    search->searchTextField()->setText("quarters");
  }
  idle();
  EXPECT_TRUE(search->searchResult().empty());
  EXPECT_EQ(search->taskCount(), 0u);
  EXPECT_EQ(search->nextPosition(), 0) << "a dropped page moves no offset";
}

TEST_F(SearchPagingTest, TheLaterSearchCancelsTheEarlierOneAndOnlyItsHitsAreListed) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  {
    auto held = server().vlsp().hold("/search", "search");
    type(search, "quarte");
    ns::Clock::advance(1);
    ASSERT_TRUE(held.runMainUntilHeld(1));
    type(search, "r");
    ns::Clock::advance(1);
    ASSERT_TRUE(held.runMainUntilHeld(2));
  }
  idle();
  // Both texts match the one file: a kept earlier page would list it twice.
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt"}));
  EXPECT_EQ(search->taskCount(), 0u);
}

TEST_F(SearchPagingTest, LoadMoreRunsAtMostOnceASecondFromTheLastKeptNext) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "page");
  later(1);
  ASSERT_EQ(search->searchResult().size(), 20u);
  EXPECT_EQ(search->nextPosition(), 20);
  EXPECT_FALSE(search->refreshFooter()->state() == kit::RefreshState::NoMoreData);
  server().vlsp().clearRequests();

  search->loadMoreData();
  search->loadMoreData();
  EXPECT_EQ(search->taskCount(), 1u) << "the second call within the second is dropped at once";
  later(1);
  auto sent = searches();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json["start"].integerValue(), 20);
  EXPECT_EQ(search->searchResult().size(), 40u);
  EXPECT_EQ(search->taskCount(), 0u);

  ns::Clock::advance(1);
  search->loadMoreData();
  later(1);
  ASSERT_EQ(searches().size(), 2u);
  EXPECT_EQ(searches()[1].json["start"].integerValue(), 40);
  EXPECT_EQ(search->searchResult().size(), 45u);

  // A page of nothing new leaves the list as it was.
  ns::Clock::advance(1);
  search->loadMoreData();
  later(1);
  EXPECT_EQ(search->searchResult().size(), 45u);
  EXPECT_EQ(search->taskCount(), 0u);
}

TEST_F(SearchPagingTest, ScrollingToTheEndOfTheHitsLoadsTheNextPage) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "page");
  later(1);
  ASSERT_EQ(search->searchResult().size(), 20u);
  ns::Clock::advance(1);
  server().vlsp().clearRequests();
  auto table = search->tableView();
  table->layoutIfNeeded();
  // Within the hits nothing loads; a pull past their end loads the next page.
  ui::Automation::scroll(table, {0, table->contentSize().height + 200});
  ns::RunLoop::main().drain();
  EXPECT_TRUE(searches().empty());
  kit::pullUp(table, 20);
  idle();
  EXPECT_EQ(search->refreshFooter()->state(), kit::RefreshState::Refreshing);
  EXPECT_EQ(search->taskCount(), 1u);
  later(1);
  ASSERT_EQ(searches().size(), 1u);
  EXPECT_EQ(searches()[0].json["start"].integerValue(), 20);
  EXPECT_EQ(search->searchResult().size(), 40u);
  EXPECT_EQ(search->refreshFooter()->state(), kit::RefreshState::Idle);
  EXPECT_FALSE(search->searchTextField()->isFirstResponder()) << "a scroll hides the keyboard";
}

TEST_F(SearchPagingTest, ADroppedLoadMoreKeepsTheOffsetOfTheLastKeptPage) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "page");
  later(1);
  ASSERT_EQ(search->nextPosition(), 20);
  ns::Clock::advance(1);
  {
    auto held = server().vlsp().hold("/search", "search");
    search->loadMoreData();
    ns::Clock::advance(1);
    ASSERT_TRUE(held.runMainUntilHeld(1));
    search->searchTextField()->setText("pages");
  }
  idle();
  EXPECT_EQ(search->nextPosition(), 20);
  EXPECT_EQ(search->searchResult().size(), 20u);
  EXPECT_EQ(search->taskCount(), 0u);
}

TEST_F(SearchPagingTest, AScopeSwitchStartsTheSameSearchAgainFromZeroWithTheNewRange) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "page");
  later(1);
  ns::Clock::advance(1);
  search->loadMoreData();
  later(1);
  ASSERT_EQ(search->searchResult().size(), 40u);
  ui::Automation::chooseSegment(search->segmentControl(), 1);
  later(1);
  ui::Automation::chooseSegment(search->segmentControl(), 0);
  later(1);
  auto sent = searches();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(texts(sent[0].json["range"]), (std::vector<std::string>{rangeOf("Alice/Box")}));
  EXPECT_EQ(sent[1].json["start"].integerValue(), 20);
  EXPECT_EQ(sent[2].json["start"].integerValue(), 0);
  EXPECT_TRUE(texts(sent[2].json["range"]).empty()) << "all folders";
  EXPECT_EQ(sent[3].json["start"].integerValue(), 0);
  EXPECT_EQ(texts(sent[3].json["range"]), (std::vector<std::string>{rangeOf("Alice/Box")}));
  EXPECT_EQ(search->searchResult().size(), 20u);
}

TEST_F(SearchPagingTest, TheLibraryRootsAndNoFolderSendNoRange) {
  struct Case {
    const char* name;
    bool fromRoots;
  };
  for (const Case& c : {Case{"the library roots", true}, Case{"no folder", false}}) {
    SCOPED_TRACE(c.name);
    auto search = c.fromRoots ? searchFrom({}) : searchByRouter(nullptr, "", std::nullopt);
    ASSERT_TRUE(search);
    later(0.3);
    server().vlsp().clearRequests();
    type(search, "quarter");
    later(1);
    auto sent = searches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(texts(sent[0].json["range"]).empty());
    EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt"}));
  }
}

TEST_F(SearchPagingTest, AFirstPageWithoutHitsShowsTheNoResultViewAndNoMoreData) {
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "nothing-like-this");
  later(1);
  EXPECT_TRUE(search->searchResult().empty());
  ASSERT_TRUE(search->noSearchResultLabel());
  EXPECT_TRUE(search->noSearchResultLabel()->superview());
  EXPECT_EQ(search->refreshFooter()->state(), kit::RefreshState::NoMoreData);
  // Spaces only: typing starts nothing, the Search key shows the view.
  search->setNoSearchResultReplacementString(false);
  search->searchTextField()->setText("   ");
  search->textFieldChanged(search->searchTextField());
  later(1);
  EXPECT_FALSE(search->noSearchResultLabel()->superview());
  server().vlsp().clearRequests();
  ui::Automation::pressReturn(search->searchTextField());
  later(1);
  EXPECT_TRUE(searches().empty());
  EXPECT_TRUE(search->noSearchResultLabel()->superview());
}

// The server's error object under 200 is no list of suggestions: it is
// told, never read as no tag beginning with the text.
TEST_F(SearchPagingTest, ASuggestionAnswerThatIsTheServersErrorObjectIsTold) {
  org().setTags(docid("Alice/Box/quarter.txt"), {"机器", "机密"});
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  ui::Automation::tap(search->documentLabelButton());
  type(search, "机");
  later(1);
  ASSERT_EQ(search->labelArray().size(), 2u);
  // The class's own code: the full-text search is not installed.
  performer->calls.clear();
  server().vlsp().answerError("/search", "tagsuggest", 200, 500011, "not installed");
  type(search, "器");
  later(1);
  EXPECT_EQ(server().vlsp().requestsFor("/search", "tagsuggest").back().json["prefix"].stringValue(), "机器");
  const auto told = reports();
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& line) { return line.find("全文检索未安装") != std::string::npos; }),
            1)
      << testing::PrintToString(told);
  EXPECT_EQ(search->taskCount(), 0u);
}

TEST_F(SearchPagingTest, ASuggestionAnswerAfterTheTextChangedIsDroppedButEndsItsTask) {
  org().setTags(docid("Alice/Box/quarter.txt"), {"机器", "机密"});
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  ui::Automation::tap(search->documentLabelButton());
  {
    auto held = server().vlsp().hold("/search", "tagsuggest");
    type(search, "机");
    ns::Clock::advance(1);
    ASSERT_TRUE(held.runMainUntilHeld(1));
    search->searchTextField()->setText("机器");
  }
  idle();
  EXPECT_TRUE(search->labelArray().empty());
  EXPECT_EQ(search->taskCount(), 0u);

  search->searchTextField()->setText("");
  type(search, "机");
  later(1);
  EXPECT_THAT(search->labelArray(), testing::UnorderedElementsAre("机器", "机密"));
  EXPECT_TRUE(search->isSearchLabel());
  // A suggestion tapped starts the tag search for it.
  const auto& labels = search->labelArray();
  const auto row = std::find(labels.begin(), labels.end(), "机器") - labels.begin();
  ui::ListAutomation::selectRow(search->tableView(), {0, row});
  later(1);
  ASSERT_FALSE(searches().empty());
  EXPECT_EQ(texts(searches().back().json["tags"]), (std::vector<std::string>{"机器"}));
  EXPECT_FALSE(search->isSearchLabel());
  EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt"}));
  EXPECT_EQ(search->taskCount(), 0u);
}

}  // namespace
}  // namespace searchtest
