// The old search screen against the old local Corvane: the scope's range,
// pages of 20 and the next page from the last kept one, answers for a text
// no longer in the field, blank texts, highlights, the no-result view, the
// path and address modes and the scope bar across mode switches.
#include <gmock/gmock.h>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "tests/oldgen/search/OldSearchFixture.h"

namespace oldsearchtest {
namespace {

class OldSearchScreenTest : public OldSearchFixture {
 protected:
  void SetUp() override {
    OldSearchFixture::SetUp();
    box = org().addFolder(docid("Alice"), "Box", aliceId()).docid;
  }
  void TearDown() override {
    if (SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    OldSearchFixture::TearDown();
  }
  // `count` files "pageNN.txt" in the box.
  void seedPages(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      org().addFile(box, "page" + n + ".txt", "page body " + n, aliceId());
    }
  }
  std::string alertShown() {
    ns::RunLoop::main().drain();
    auto alert = SingleAlertView::sharedAlertView()->alert();
    return alert && alert->message() ? *alert->message() : std::string();
  }
  std::string box;
};

TEST_F(OldSearchScreenTest, TheScopeSendsTheFoldersSubtreeOrNoRange) {
  org().addFile(box, "quarter.txt", "q", aliceId());
  struct Case {
    const char* label;
    std::vector<std::string> folders;  // none: the top level ("/")
    std::int64_t scope;
    bool ranged;
  } cases[] = {
      {"the current folder", {"Alice", "Box"}, 0, true},
      {"all folders", {"Alice", "Box"}, 1, false},
      {"the top level", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto search = searchFrom(c.folders);
    ASSERT_TRUE(search);
    if (c.scope != search->segmentControl()->selectedSegmentIndex()) {
      search->segmentControl()->setSelectedSegmentIndex(c.scope);
      search->segmentValueChanged(search->segmentControl());
    }
    type(search, "quarter");
    // Every keystroke searches; the whole word's request is the one to read.
    auto sent = searches();
    auto whole = std::find_if(sent.begin(), sent.end(),
                              [](const corvane::test::ServerRequest& r) { return r.json["keys"].stringValue() == "quarter"; });
    ASSERT_NE(whole, sent.end());
    const auto range = texts(whole->json["range"]);
    if (c.ranged)
      EXPECT_EQ(range, (std::vector<std::string>{rangeOf("Alice/Box")}));
    else
      EXPECT_TRUE(range.empty());
    EXPECT_EQ(hitNames(search), (std::vector<std::string>{"quarter.txt"}));
  }
}

TEST_F(OldSearchScreenTest, PagesOfTwentyFollowNextAndAShortPageEndsThem) {
  seedPages(45);
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  type(search, "page");
  ASSERT_EQ(search->searchResult().size(), 20u);
  EXPECT_TRUE(search->hasMore());
  EXPECT_EQ(search->nextPosition(), 20);
  server().vlsp().clearRequests();

  showLastRow(search);
  ASSERT_EQ(searches().size(), 1u);
  EXPECT_EQ(searches()[0].json["start"].integerValue(), 20);
  EXPECT_EQ(search->searchResult().size(), 40u);
  // Building the last row again while nothing new came asks only once more.
  showLastRow(search);
  ASSERT_EQ(searches().size(), 2u);
  EXPECT_EQ(searches()[1].json["start"].integerValue(), 40);
  EXPECT_EQ(search->searchResult().size(), 45u);
  EXPECT_FALSE(search->hasMore()) << "five hits end the paging";
  showLastRow(search);
  EXPECT_EQ(searches().size(), 2u);
  // Every hit once, in the server's order.
  std::vector<std::string> names = hitNames(search);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(OldSearchScreenTest, NineteenHitsAreTheLastPage) {
  seedPages(19);
  auto search = searchFrom({"Alice", "Box"});
  type(search, "page");
  EXPECT_EQ(search->searchResult().size(), 19u);
  EXPECT_FALSE(search->hasMore());
  server().vlsp().clearRequests();
  showLastRow(search);
  EXPECT_TRUE(searches().empty());
}

TEST_F(OldSearchScreenTest, ALateAnswerForAnEarlierTextIsNeitherListedNorItsNextKept) {
  seedPages(25);
  auto search = searchFrom({"Alice", "Box"});
  ASSERT_TRUE(search);
  {
    auto held = server().vlsp().hold("/search", "search");
    search->searchTextField()->setText("page");
    search->searchTextFieldChanged(search->searchTextField());
    ASSERT_TRUE(held.runMainUntilHeld(1));
    // The field shows more before the answer comes.
    search->searchTextField()->setText("page0");
  }
  idle();
  EXPECT_TRUE(search->searchResult().empty());
  EXPECT_EQ(search->nextPosition(), 0) << "a dropped page moves no offset";
  EXPECT_FALSE(search->hasMore());
}

TEST_F(OldSearchScreenTest, BlankTextsClearTheListAndBringThePanelBack) {
  seedPages(3);
  auto search = searchFrom({"Alice", "Box"});
  type(search, "page");
  ASSERT_EQ(search->searchResult().size(), 3u);
  EXPECT_FALSE(search->categoryView()->superview()) << "the panel goes while there is text";
  server().vlsp().clearRequests();
  search->searchTextField()->setText("   ");
  search->searchTextFieldChanged(search->searchTextField());
  idle();
  EXPECT_TRUE(search->searchResult().empty());
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(search->categoryView()->superview());
  EXPECT_TRUE(searches().empty()) << "spaces are not searched";
}

TEST_F(OldSearchScreenTest, AHighlightedNameKeepsItsExtensionAndNoHitsShowTheNoResultView) {
  org().addFile(box, "quarter.txt", "q", aliceId());
  auto search = searchFrom({"Alice", "Box"});
  type(search, "nothingmatches");
  auto empty = search->noSearchResultLabel();
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->isHidden());
  EXPECT_EQ(empty->superview(), search->tableView());
  bool picture = false, words = false;
  for (const auto& v : empty->subviews()) {
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v); image && image->image())
      picture = image->image()->name().find("no-searchResult") != std::string::npos;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) words = label->text() == text("抱歉，没有搜索结果哦～");
  }
  EXPECT_TRUE(picture);
  EXPECT_TRUE(words);

  search->searchTextField()->setText("quarter");
  search->searchTextFieldChanged(search->searchTextField());
  idle();
  ASSERT_EQ(search->searchResult().size(), 1u);
  EXPECT_FALSE(empty->superview()) << "a hit takes the view away";
  auto found = search->searchResult().front()->docDetail()->searchDocDetail();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->baseName().value_or(""), "<em>quarter</em>.txt");
}

TEST_F(OldSearchScreenTest, ThePathModeTakesTheTextAfterThePrefix) {
  const std::string folderId = docid("Alice/Box");
  struct Case {
    const char* label;
    std::string prefix;
    std::string typed;
    bool opens;
  } cases[] = {
      {"no prefix: the whole text is the path", "", "Alice/Box", true},
      {"after the prefix", "corvane://link/", "corvane://link/Alice/Box", true},
      {"the prefix alone", "corvane://link/", "corvane://link/", false},
      {"another prefix", "corvane://link/", "other://Alice/Box", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", c.prefix}});
    auto search = searchFrom({"Alice"});
    ASSERT_TRUE(search);
    ui::Automation::tap(search->internalLinkButton());
    EXPECT_EQ(search->indexCategory(), yvCategorySearchViewController::kModeInternalLink);
    search->searchTextField()->setText(c.typed);
    pressSearch(search);
    ui::Automation::finishAnimations();
    if (c.opens) {
      auto opened = top();
      ASSERT_TRUE(opened) << "a folder's browser is pushed";
      EXPECT_EQ(opened->parentDoc()->docID(), folderId);
      EXPECT_EQ(opened->handleType(), "searchDocument");
      EXPECT_EQ(opened->internalFile(), folderId);
      EXPECT_TRUE(opened->hidesBottomBarWhenPushed());
    } else {
      EXPECT_EQ(tab->topViewController(), search);
      EXPECT_EQ(alertShown(), text("抱歉，您输入的文档路径不存在"));
      SingleAlertView::sharedAlertView()->dismiss();
    }
  }
}

// A path's lookup answered 200 with anything but the entry opens nothing
// and is told, the server's error object in the lookup's words.
TEST_F(OldSearchScreenTest, APathWhoseLookupNamesNoEntryOpensNothingAndIsTold) {
  store->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", ""}});
  struct Case {
    std::string body;
    std::string told;
  };
  const Case cases[] = {{"", KMData::kAnsweredFailureText},
                        {"<html>sign in</html>", KMData::kAnsweredFailureText},
                        {"{}", KMData::kAnsweredFailureText},
                        {R"({"errcode": 404006, "errmsg": "x"})", text("抱歉，您输入的文档路径不存在")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string body = c.body;
    server().vlsp().on("/file", "getinfobypath",
                       [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.text(body, "application/json", 200);
                       });
    auto search = searchFrom({"Alice"});
    ASSERT_TRUE(search);
    performer->calls.clear();
    ui::Automation::tap(search->internalLinkButton());
    search->searchTextField()->setText("Alice/Box");
    pressSearch(search);
    ui::Automation::finishAnimations();
    EXPECT_EQ(tab->topViewController(), search);
    const auto shown = reports();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& line) { return line.find(c.told) != std::string::npos; }),
              1)
        << testing::PrintToString(shown);
  }
}

TEST_F(OldSearchScreenTest, TheAddressModeOpensTheTextUpToItsFirstBlank) {
  auto search = searchFrom({"Alice"});
  ui::Automation::tap(search->externalLinkButton());
  EXPECT_FALSE(search->segmentView()->superview()) << "the link modes have no scope";
  search->searchTextField()->setText("http://127.0.0.1:9/a/b?c=1 the rest");
  pressSearch(search);
  ui::Automation::finishAnimations();
  auto page = std::dynamic_pointer_cast<KMExternalLinkPreviewViewController>(tab->topViewController());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->webURL());
  EXPECT_EQ(page->webURL()->absoluteString(), "http://127.0.0.1:9/a/b?c=1");
}

TEST_F(OldSearchScreenTest, TheScopeBarComesBackWithItsChoiceAfterALinkMode) {
  auto search = searchFrom({"Alice"});
  search->segmentControl()->setSelectedSegmentIndex(1);
  search->segmentValueChanged(search->segmentControl());
  ui::Automation::tap(search->internalLinkButton());
  EXPECT_FALSE(search->segmentView()->superview());
  EXPECT_TRUE(search->internalLinkButton()->isSelected());
  EXPECT_FALSE(search->keyButton()->isSelected());
  ui::Automation::tap(search->keyButton());
  EXPECT_TRUE(search->segmentView()->superview());
  EXPECT_EQ(search->segmentControl()->selectedSegmentIndex(), 1);
  EXPECT_EQ(search->searchTextField()->placeholder(), text("搜索关键字"));
}

}  // namespace
}  // namespace oldsearchtest
