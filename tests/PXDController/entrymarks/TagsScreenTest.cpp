// The document tags screen: the chip layout, the pending list of several
// entries and its runs over them against the local Corvane, entry after
// entry, with the limit notices and the failures that end a run or let it
// go on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/views/PXDNavigationBar.h"
#include "PXDController/PXD_DocumentModule/PXDTags/PXDAddDocumentTagsViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "tests/PXDController/entrymarks/EntryMarksFixture.h"
#include "tests/support/AnswerFaults.h"

namespace {

using Tags = std::vector<std::string>;
using Screen = PXDAddDocumentTagsViewController;

// ---- chip layout

struct ChipCase {
  const char* name;
  double width;
  std::vector<std::pair<std::string, ui::Size>> tags;
  // x, y, width, height of each chip; then the title button's width.
  std::vector<std::array<double, 5>> chips;
  double bottom;
};

TEST(TagChipLayout, RowsBreakWhereTheNextChipWouldPassTheRow) {
  const ChipCase cases[] = {
      // A phone 320 points wide: the second chip opens a row, the third follows it.
      {"320 points",
       288,
       {{"a", {150, 20}}, {"b", {100, 20}}, {"c", {120, 20}}},
       {{0, 0, 174, 44, 160}, {0, 54, 124, 44, 110}, {134, 54, 144, 44, 130}},
       108},
      // Ending exactly at the row's edge stays in the row.
      {"exact fit", 288, {{"a", {100, 20}}, {"b", {130, 20}}}, {{0, 0, 124, 44, 110}, {134, 0, 154, 44, 140}}, 54},
      // One pixel more opens a row.
      {"just over", 288, {{"a", {100, 20}}, {"b", {131, 20}}}, {{0, 0, 124, 44, 110}, {0, 54, 155, 44, 141}}, 108},
      // Too wide for a row on one line: wrapped to the row less 22, a row of
      // its own, and the next chip opens a new row.
      {"wide tag",
       288,
       {{"a", {50, 20}}, {"wide", {300, 20}}, {"b", {50, 20}}},
       {{0, 0, 74, 44, 60}, {0, 54, 290, 84, 276}, {0, 148, 74, 44, 60}},
       202},
  };
  for (const ChipCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, ui::Size> sizes(c.tags.begin(), c.tags.end());
    Tags tags;
    for (const auto& [tag, size] : c.tags) tags.push_back(tag);
    std::vector<double> wrapWidths;
    const PXDTagChipLayout layout = Screen::layoutTagChips(
        tags, c.width, [&](const std::string& tag) { return sizes.at(tag); },
        [&](const std::string&, double width) {
          wrapWidths.push_back(width);
          return ui::Size{266, 60};
        });
    ASSERT_EQ(layout.chips.size(), c.chips.size());
    for (std::size_t i = 0; i < c.chips.size(); ++i) {
      SCOPED_TRACE(i);
      const PXDTagChip& chip = layout.chips[i];
      EXPECT_EQ(chip.frame, ui::RectMake(c.chips[i][0], c.chips[i][1], c.chips[i][2], c.chips[i][3]));
      EXPECT_EQ(chip.titleFrame.width(), c.chips[i][4]);
      EXPECT_EQ(chip.titleFrame.minY(), 14);
    }
    EXPECT_EQ(layout.bottom, c.bottom);
    for (double w : wrapWidths) EXPECT_EQ(w, c.width - 22);
  }
}

// ---- the screen

class TagsScreen : public EntryMarksFixture {
 protected:
  void SetUp() override {
    EntryMarksFixture::SetUp();
    const std::string lib = aliceLibrary();
    org().addFile(lib, "A.txt", "a");
    org().addFolder(lib, "B");
    org().addFile(lib, "C.txt", "c");
  }

  std::shared_ptr<Screen> open(const std::vector<std::string>& namePaths,
                               std::optional<ns::Dictionary> attributes = std::nullopt) {
    std::vector<std::shared_ptr<DocRelation>> entries;
    for (const std::string& path : namePaths) entries.push_back(entryRecord(path));
    auto screen = Screen::initWithArray_Dictionary(entries, std::move(attributes));
    push(screen);
    return screen;
  }
  std::shared_ptr<Screen> openABC() { return open({"Alice/A.txt", "Alice/B", "Alice/C.txt"}); }

  // Types the tag and taps Add, as a person would.
  void add(const std::shared_ptr<Screen>& screen, const std::string& tag) {
    ui::Automation::typeText(screen->textfield(), tag);
    ui::Automation::tap(screen->addBtn());
    settle();
  }
  // Save, then its 0.6 seconds.
  void save(const std::shared_ptr<Screen>& screen) {
    ui::Automation::tap(screen->rightButton());
    ns::Clock::advance(0.6);
    settle();
  }
  std::size_t sent(const std::string& resource) { return vlsp().requestsFor(resource, "addtags").size(); }
  void fill(const std::string& namePath, std::size_t count) {
    Tags tags;
    for (std::size_t i = 0; i < count; ++i) tags.push_back("old" + std::to_string(i));
    org().setTags(docid(namePath), tags);
  }
  Tags tagsOf(const std::string& namePath) { return org().tags(docid(namePath)); }
  static Tags withNew(Tags tags, const Tags& added) {
    tags.insert(tags.end(), added.begin(), added.end());
    return tags;
  }
};

// The bar's title: one entry's name, or the count of what several are.
TEST_F(TagsScreen, TheTitleNamesTheEntryOrCountsWhatTheEntriesAre) {
  org().addFolder(aliceLibrary(), "D");
  const struct {
    std::vector<std::string> entries;
    std::string title;
  } cases[] = {
      {{"Alice/A.txt"}, "A.txt"},
      {{"Alice/A.txt", "Alice/C.txt"}, "2个文件"},
      {{"Alice/B", "Alice/D"}, "2个文件夹"},
      {{"Alice/A.txt", "Alice/B", "Alice/C.txt"}, "3个文档"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto screen = open(c.entries);
    EXPECT_EQ(screen->isMulti(), c.entries.size() > 1);
    EXPECT_EQ(screen->addTagDocumentName(), c.title);
    // The bar's middle holds the title's label.
    std::shared_ptr<ui::Label> label;
    if (auto middle = screen->navigationBar()->titleView())
      for (const auto& sub : middle->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(sub)) label = l;
    ASSERT_TRUE(label) << "the bar shows the title";
    EXPECT_EQ(label->text(), c.title);
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(TagsScreen, ManyEntriesCollectTagsAndRefuseForbiddenCharacters) {
  auto screen = openABC();
  EXPECT_TRUE(screen->isMulti());
  EXPECT_EQ(screen->addTagDocumentName(), "3个文档");
  add(screen, "  机密\t");
  EXPECT_EQ(screen->multiTagsArr(), Tags{"机密"});
  EXPECT_TRUE(screen->rightButton()->isEnabled());
  for (char forbidden : std::string("#\\/:*?\"<>|")) {
    SCOPED_TRACE(std::string(1, forbidden));
    add(screen, std::string("a") + forbidden + "b");
    ASSERT_TRUE(alertUp());
    EXPECT_TRUE(shows("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入"));
    ui::ListAutomation::pickAlertButton("好");
    settle();
    EXPECT_EQ(screen->multiTagsArr(), Tags{"机密"});
    EXPECT_EQ(screen->textfield()->text(), "");
  }
  // Only the server hears of a tag: nothing was added yet.
  EXPECT_EQ(sent("/file") + sent("/dir"), 0u);
}

TEST_F(TagsScreen, ASuggestionFillsTheFieldAndPendingChipsComeAndGo) {
  org().setTags(docid("Alice/C.txt"), {"Report2026", "Other"});
  auto screen = openABC();
  ui::Automation::typeText(screen->textfield(), " Rep");
  // Every keystroke asks and a newer question cancels the older: the list
  // is read once no question is in flight any more.
  runUntil([&] { return ns::ActivityToken::liveCount() == 0 && !screen->searchArr().empty(); });
  EXPECT_EQ(screen->searchArr(), Tags{"Report2026"});
  // A cancelled question may still reach the server after the newer one.
  std::set<std::string> prefixes;
  for (const auto& asked : vlsp().requestsFor("/search", "tagsuggest")) prefixes.insert(asked.json["prefix"].stringValue());
  EXPECT_TRUE(prefixes.count("Rep"));
  EXPECT_FALSE(prefixes.count(" Rep")) << "the field's text is trimmed";
  ui::ListAutomation::selectCellShowing("Report2026");
  settle();
  EXPECT_EQ(screen->textfield()->text(), "Report2026");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  ui::Automation::tap(screen->addBtn());
  settle();
  // An equal tag is kept once; one differing in case is another tag.
  add(screen, "Report2026");
  add(screen, "report2026");
  EXPECT_EQ(screen->multiTagsArr(), (Tags{"Report2026", "report2026"}));
  EXPECT_TRUE(shows("report2026"));
  // The chips' badges remove pending tags; the last one gone disables Save.
  ui::Automation::tap(ui::ViewQuery::withTag(Screen::kBadgeTagBase + 0));
  settle();
  EXPECT_EQ(screen->multiTagsArr(), Tags{"report2026"});
  EXPECT_TRUE(screen->rightButton()->isEnabled());
  ui::Automation::tap(ui::ViewQuery::withTag(Screen::kBadgeTagBase + 0));
  settle();
  EXPECT_TRUE(screen->multiTagsArr().empty());
  EXPECT_FALSE(screen->rightButton()->isEnabled());
  EXPECT_EQ(sent("/file") + sent("/dir"), 0u);
}

// A suggestion answer that is the server's error object under 200 is told
// and leaves the suggestions as they were.
TEST_F(TagsScreen, ASuggestionAnswerThatIsTheServersErrorObjectIsToldAndKeepsTheList) {
  org().setTags(docid("Alice/C.txt"), {"Report2026", "Other"});
  auto screen = openABC();
  ui::Automation::typeText(screen->textfield(), "Rep");
  runUntil([&] { return ns::ActivityToken::liveCount() == 0 && !screen->searchArr().empty(); });
  ASSERT_EQ(screen->searchArr(), Tags{"Report2026"});
  ASSERT_FALSE(alertUp());
  vlsp().answerError("/search", "tagsuggest", 200, 404006, "标签已不存在");
  ui::Automation::typeText(screen->textfield(), "o");
  runUntil([&] { return ns::ActivityToken::liveCount() == 0 && alertUp(); });
  EXPECT_TRUE(alertUp()) << "told";
  EXPECT_TRUE(shows("标签已不存在"));
  EXPECT_EQ(screen->searchArr(), Tags{"Report2026"});
  ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
  settle();
}

TEST_F(TagsScreen, ARunAddsThePendingTagsToEachEntryInTurnAndCloses) {
  auto screen = openABC();
  add(screen, "x");
  add(screen, "y");
  save(screen);
  runUntil([&] { return !onTop(screen); });
  EXPECT_EQ(tagsOf("Alice/A.txt"), (Tags{"x", "y"}));
  EXPECT_EQ(tagsOf("Alice/B"), (Tags{"x", "y"}));
  EXPECT_EQ(tagsOf("Alice/C.txt"), (Tags{"x", "y"}));
  EXPECT_FALSE(alertUp());
}

TEST_F(TagsScreen, ALimitNoticeHoldsTheRunUntilItIsAnswered) {
  fill("Alice/B", 18);
  auto screen = openABC();
  for (const char* tag : {"t1", "t2", "t3", "t4"}) add(screen, tag);
  save(screen);
  runUntil([] { return alertUp(); });
  EXPECT_TRUE(shows("添加标签失败，文件夹\"B\"的标签达到上限（20个），剩余标签（2个）"));
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (Tags{"我知道了", "不再提示"}));
  // Nothing goes to C before the answer.
  ns::Clock::advance(5);
  settle();
  EXPECT_EQ(sent("/file"), 1u);
  EXPECT_TRUE(onTop(screen));
  ui::ListAutomation::pickAlertButton("我知道了");
  runUntil([&] { return !onTop(screen); });
  EXPECT_EQ(tagsOf("Alice/C.txt"), (Tags{"t1", "t2", "t3", "t4"}));
  EXPECT_EQ(tagsOf("Alice/B").size(), 20u);
  EXPECT_TRUE(store->isAddDocumentTagsClickedNotice());
}

TEST_F(TagsScreen, DontShowAgainSilencesTheRestOfTheRunAndTheNextSaveAsksAgain) {
  fill("Alice/B", 18);
  fill("Alice/C.txt", 19);
  auto screen = openABC();
  for (const char* tag : {"t1", "t2", "t3"}) add(screen, tag);
  save(screen);
  runUntil([] { return alertUp(); });
  ui::ListAutomation::pickAlertButton("不再提示");
  runUntil([&] { return !onTop(screen); });
  // C took one tag of three without a notice.
  EXPECT_EQ(tagsOf("Alice/C.txt").size(), 20u);
  EXPECT_EQ(sent("/file"), 2u);
  EXPECT_FALSE(alertUp());
  EXPECT_FALSE(store->isAddDocumentTagsClickedNotice());

  org().setTags(docid("Alice/B"), {});
  auto again = open({"Alice/A.txt", "Alice/C.txt"});
  fill("Alice/C.txt", 19);
  add(again, "u1");
  add(again, "u2");
  save(again);
  runUntil([] { return alertUp(); });
  EXPECT_TRUE(shows("添加标签失败，文件\"C.txt\"的标签达到上限（20个），剩余标签（1个）"));
}

TEST_F(TagsScreen, AnEntryAtItsLimitIsToldAndTheRunGoesOn) {
  fill("Alice/B", 20);
  auto screen = openABC();
  add(screen, "z");
  save(screen);
  runUntil([&] { return !onTop(screen) && alertUp(); });
  EXPECT_TRUE(shows("最多可添加20个标签"));
  EXPECT_EQ(tagsOf("Alice/A.txt"), Tags{"z"});
  EXPECT_EQ(tagsOf("Alice/B").size(), 20u);
  EXPECT_EQ(tagsOf("Alice/C.txt"), Tags{"z"});
}

TEST_F(TagsScreen, AConnectionFailureEndsTheRunAndClosesTheScreen) {
  vlsp().dropConnections("/dir", "addtags");
  auto screen = openABC();
  add(screen, "z");
  save(screen);
  runUntil([&] { return !onTop(screen); });
  EXPECT_EQ(tagsOf("Alice/A.txt"), Tags{"z"});
  EXPECT_TRUE(tagsOf("Alice/C.txt").empty());
  EXPECT_EQ(sent("/file"), 1u);
  EXPECT_FALSE(screen->hud() && screen->hud()->superview());
}

// An entry's "addtags" answered 200 without the count of tags it did not
// set ("{}", no JSON, nothing) counts none unset: the run goes on to the
// next entry and closes, nothing told. The server's error object, or a body
// the run cannot read, is that entry's failure, told as its check tells it.
TEST_F(TagsScreen, AnAnswerWithoutTheUnsetCountGoesOnAndAnErrorObjectIsTold) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = vlsp().routeRow("/dir", "addtags");
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    for (const char* entry : {"Alice/A.txt", "Alice/B", "Alice/C.txt"}) org().setTags(docid(entry), {});
    vlsp().clearRequests();
    vlsp().faultRoute(route, body.fault);
    auto screen = openABC();
    add(screen, "z");
    const std::size_t toldBefore = notices().size();
    save(screen);
    const bool told = body.fault == AnswerFault::ErrcodeWithOK || body.fault == AnswerFault::NoSuchFileWithOK ||
                      body.fault == AnswerFault::Endless;
    if (!told) {
      runUntil([&] { return !onTop(screen); });
      vlsp().clearFaults();
      EXPECT_FALSE(alertUp());
      EXPECT_EQ(notices().size(), toldBefore) << "nothing told";
      EXPECT_EQ(tagsOf("Alice/A.txt"), Tags{"z"});
      EXPECT_EQ(tagsOf("Alice/C.txt"), Tags{"z"}) << "the run went on past B";
      settle();
      continue;
    }
    // Told by a notice or an alert; an entry that is gone asks whether the
    // run goes on.
    runUntil([&] { return !onTop(screen) || alertUp(); });
    vlsp().clearFaults();
    EXPECT_TRUE(alertUp() || notices().size() > toldBefore) << "B's failure is told";
    while (alertUp()) {
      ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
      settle();
    }
    runUntil([&] { return !onTop(screen); });
    EXPECT_EQ(tagsOf("Alice/A.txt"), Tags{"z"});
    EXPECT_TRUE(tagsOf("Alice/B").empty());
    settle();
  }
}

TEST_F(TagsScreen, OneEntryShowsTheServersListAfterEachAddAndDelete) {
  org().setTags(docid("Alice/A.txt"), {"old"});
  auto screen = open({"Alice/A.txt"}, ns::Dictionary{{"tags", ns::Array{ns::Value("old")}}});
  EXPECT_FALSE(screen->isMulti());
  EXPECT_EQ(screen->addTagDocumentName(), "A.txt");
  // Someone else tags the file meanwhile; the answer's list wins.
  org().setTags(docid("Alice/A.txt"), {"old", "theirs"});
  add(screen, "mine");
  runUntil([&] { return screen->singleTagsArr().size() == 3; });
  EXPECT_EQ(screen->singleTagsArr(), (Tags{"old", "theirs", "mine"}));
  EXPECT_TRUE(onTop(screen));
  EXPECT_TRUE(shows("theirs"));

  ui::Automation::tap(ui::ViewQuery::withTag(Screen::kBadgeTagBase + 1));
  runUntil([&] { return screen->singleTagsArr().size() == 2; });
  EXPECT_EQ(tagsOf("Alice/A.txt"), (Tags{"old", "mine"}));
  EXPECT_EQ(screen->singleTagsArr(), (Tags{"old", "mine"}));
  EXPECT_FALSE(shows("theirs"));
}

// A tag taken off answered 200 with no answer is done by its own rule: the
// body is not read, nothing is told, and the entry's tags are read again
// (here the server kept the tag, and the list says so). The server's error
// object is told and reads nothing again.
TEST_F(TagsScreen, ATagTakenOffAnswered200IsDoneAndTheListIsReadAgain) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = vlsp().routeRow("/file", "deletetag");
  for (const AnswerFault fault : {AnswerFault::EmptyBody, AnswerFault::EmptyObject, AnswerFault::HtmlPage,
                                  AnswerFault::ErrcodeWithOK}) {
    const bool told = fault == AnswerFault::ErrcodeWithOK;
    SCOPED_TRACE(corvane::test::answerFaultRow(fault).stem);
    org().setTags(docid("Alice/A.txt"), {"old"});
    auto screen = open({"Alice/A.txt"}, ns::Dictionary{{"tags", ns::Array{ns::Value("old")}}});
    vlsp().clearRequests();
    vlsp().faultRoute(route, fault);
    const std::size_t toldBefore = notices().size();
    ui::Automation::tap(ui::ViewQuery::withTag(Screen::kBadgeTagBase + 0));
    if (told)
      runUntil([&] { return alertUp() || notices().size() > toldBefore; });
    else
      runUntil([&] { return !vlsp().requestsFor("/file", "attribute").empty(); });
    ns::Clock::advance(1);
    settle();
    vlsp().clearFaults();
    EXPECT_EQ(alertUp() || notices().size() > toldBefore, told);
    EXPECT_EQ(vlsp().requestsFor("/file", "attribute").size(), told ? 0u : 1u) << "the tags read again";
    EXPECT_EQ(screen->singleTagsArr(), Tags{"old"});
    while (alertUp()) {
      ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
      settle();
    }
    stack->popViewControllerAnimated(false);
    settle();
  }
}

}  // namespace
