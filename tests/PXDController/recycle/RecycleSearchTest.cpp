// The recycle-bin search screen: opened from a level's field, blank texts,
// the first search asking for every hit, an answer for a text no longer in
// the field, the refresh after an action, and the module target that names
// the screen's class.
#include "common/router/ModuleRouter.h"
#include "platform/kits/router/ClassToken.h"
#include "shell/Target_PersonalModule.h"
#include "tests/PXDController/recycle/RecycleScreenFixture.h"

namespace recycletest {
namespace {

// Drives the search screen the way a user reaches it, through a tap on the field of Alice's level
// with three files in the bin. openSearch empties the server's request log before it hands the
// screen over, so the listings a test reads were caused by the search and not by opening the
// levels. Tests then type, wait with idle, and compare the requests sent with the hits held by the
// screen. The module target's test stands apart: it needs no server and builds its screens without
// showing them.
class RecycleSearchTest : public RecycleScreenFixture {
 protected:
  // Null when the tap did not lead to the search screen, so callers assert the result before using
  // it.
  std::shared_ptr<PXDRecycleSearchController> openSearch() {
    binOfFiles(3);
    auto level = openLibrary();
    ui::Automation::tap(level->searchTableBar());
    idle();
    auto search = std::dynamic_pointer_cast<PXDRecycleSearchController>(stack->topViewController());
    EXPECT_TRUE(search);
    EXPECT_FALSE(level->searchTableBar()->isEditing()) << "the level's field never edits";
    server().vlsp().clearRequests();
    return search;
  }
  // The "name" parts of each listing sent.
  std::vector<std::string> searched() {
    std::vector<std::string> out;
    for (const auto& r : sent("/recycle", "list"))
      out.push_back(r.json["name"].array().empty() ? std::string("<none>") : r.json["name"].array()[0].stringValue());
    return out;
  }
};

TEST_F(RecycleSearchTest, BlankTextsSendNothingButATabOrReturnIsSearchedFor) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  EXPECT_TRUE(search->searchTextField()->isEditing()) << "the keyboard rises by itself";
  // Two spaces typed send nothing, while return searches for the same two spaces. The texts arrive
  // at the server untrimmed.
  ui::Automation::typeText(search->searchTextField(), "  ");
  idle();
  EXPECT_TRUE(sent("/recycle", "list").empty());
  EXPECT_TRUE(search->searchResult().empty());
  ui::Automation::pressReturn(search->searchTextField());
  idle();
  // Setting the text does not start a search by itself; the change handler is called by hand to do
  // so.
  search->searchTextField()->setText("\t");
  search->textFieldChanged(search->searchTextField());
  idle();
  EXPECT_EQ(searched(), (std::vector<std::string>{"  ", "\t"}));
}

TEST_F(RecycleSearchTest, TheFirstSearchAsksForEveryHitAtOnceWithoutAFooter) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  ui::Automation::typeText(search->searchTextField(), "f0");
  idle();
  auto lists = sent("/recycle", "list");
  ASSERT_FALSE(lists.empty());
  // A limit of -1 asks for the hits without paging, so no further page can follow and the footer
  // stays off the table.
  EXPECT_EQ(lists.back().json["limit"].integerValue(), -1);
  EXPECT_EQ(lists.back().json["start"].integerValue(), 0);
  EXPECT_EQ(names(search->searchResult()), (std::vector<std::string>{"f00.txt", "f01.txt", "f02.txt"}));
  EXPECT_FALSE(search->refreshFooter()->superview());
  // Typed behind "f0", it makes "f0x", which none of the three names contains.
  ui::Automation::typeText(search->searchTextField(), "x");
  idle();
  EXPECT_TRUE(search->searchResult().empty());
  ASSERT_TRUE(search->noSearchResultLabel());
  EXPECT_TRUE(shows("抱歉，没有找到符合条件的结果～"));
}

TEST_F(RecycleSearchTest, AnAnswerForATextNoLongerInTheFieldIsDropped) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  {
    // The listing for "f01" is held at the server until the block ends, which gives the field time
    // to change before the answer arrives.
    auto held = server().vlsp().hold("/recycle", "list");
    ui::Automation::typeText(search->searchTextField(), "f01");
    ASSERT_TRUE(held.waitUntilHeld(1));
    // The field changes meanwhile (without a search of its own yet).
    search->searchTextField()->setText("f02");
  }
  idle();
  // One file does match "f01", so an empty result shows that the answer was dropped and not that
  // nothing was found.
  EXPECT_TRUE(search->searchResult().empty());
  EXPECT_TRUE(shows("抱歉，没有找到符合条件的结果～"));
  search->textFieldChanged(search->searchTextField());
  idle();
  EXPECT_EQ(names(search->searchResult()), (std::vector<std::string>{"f02.txt"}));
  EXPECT_FALSE(shows("抱歉，没有找到符合条件的结果～"));
}

TEST_F(RecycleSearchTest, AfterARestoreTheHitsOfTheFieldAreListedAgainTwentyToAPage) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  ui::Automation::typeText(search->searchTextField(), "f0");
  idle();
  ui::Automation::dismissKeyboard();
  // Row 0 is f00.txt, the most recently deleted of the three.
  ui::ListAutomation::selectRow(search->tableView(), {0, 0});
  idle();
  EXPECT_TRUE(shows("回收站内的文件无法打开，请还原后再试"));
  ui::ListAutomation::pickAlertButton("还原");
  idle();
  ASSERT_EQ(sent("/recycle", "restore").size(), 1u);
  EXPECT_EQ(sent("/recycle", "restore")[0].json["docid"].stringValue(), docid("Alice/f00.txt"));
  // The reload after the restore asks for the retention days once, besides the listing.
  EXPECT_EQ(sent("/recycle", "getretentiondays").size(), 1u);
  auto again = sent("/recycle", "list").back().json;
  EXPECT_EQ(again["start"].integerValue(), 0);
  // Unlike the first search with its limit of -1, the reload is paged. Two hits are left, fewer
  // than 20, so the page counts as the last and brings no footer.
  EXPECT_EQ(again["limit"].integerValue(), 20);
  EXPECT_EQ(again["name"].array().at(0).stringValue(), "f0");
  EXPECT_EQ(names(search->searchResult()), (std::vector<std::string>{"f01.txt", "f02.txt"}));
  EXPECT_FALSE(search->refreshFooter()->superview()) << "a short page: no footer";
  EXPECT_FALSE(overlayShows(search->view()));
}

// A search answered with the server's error object under 200 is told, and
// never shown as a search without hits.
TEST_F(RecycleSearchTest, ASearchAnsweredWithTheServersErrorObjectIsToldNotShownAsNoHit) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  ui::Automation::typeText(search->searchTextField(), "f0");
  idle();
  // Real hits come first, so the refused search that follows starts from a working screen.
  ASSERT_EQ(search->searchResult().size(), 3u);
  server().vlsp().on("/recycle", "list", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.jsonText(R"({"errcode": 403001, "errmsg": "bin refused"})");
  });
  // Cleared so that the count below covers the refused search alone; the message has to be told
  // exactly once.
  performer->calls.clear();
  ui::Automation::typeText(search->searchTextField(), "1");
  idle();
  ASSERT_FALSE(sent("/recycle", "list").empty());
  EXPECT_FALSE(shows("抱歉，没有找到符合条件的结果～")) << "no answer is no hit";
  const auto told = reports();
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& line) { return line.find("bin refused") != std::string::npos; }),
            1)
      << testing::PrintToString(told);
}

TEST(RecycleSearchModuleTarget, ThePersonalModuleNamesTheSearchScreensClass) {
  // The target has to be registered before the router is asked for the class.
  Target_PersonalModule::registerWithRouter();
  auto token = ModuleRouter::sharedInstance().Action_PXDRecycleSearchControllerType();
  ASSERT_TRUE(token);
  auto search = PXDRecycleSearchController::initWithDocRecycleParent_recycleStrategy(nullptr, {});
  EXPECT_TRUE(kit::isKindOfClass(search, token));
  // The negative check rules out a token for some base class that both screens share.
  EXPECT_FALSE(kit::isKindOfClass(PXDRecyclePlatformController::initWithDocRecycleParent(nullptr), token));
}

}  // namespace
}  // namespace recycletest
