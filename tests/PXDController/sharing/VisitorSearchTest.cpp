// The visitor search: opened from the picker's field, a search on every
// edit with departments before users, searches replaced by newer ones
// ending without a word, answers for a text no longer in the field dropped,
// the no-result view, blank texts, answer elements it cannot use, and a
// chosen result going to the shared bar.
#include <gtest/gtest.h>

#include "PXDController/PXDScreenHelpers.h"
#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/sharing/PXDDepartmentSearchRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/PXDController/sharing/VisitorFlowFixture.h"
#include "tests/support/AnswerFaults.h"

namespace visitorflow {
namespace {

using Names = std::vector<std::string>;

// openSearch() leaves the picker in the fixture, so a test can go back to it, and each search
// screen is driven through type(), which also waits for its answer.
class VisitorSearch : public VisitorFlowTest {
 protected:
  // Opens the screen the way a user does, by tapping the picker's field, and takes it from the top
  // of the stack. When another screen is there the cast gives null and the expectation fails
  // without stopping, so callers assert the result before they use it.
  std::shared_ptr<PXDSearchVisitorController> openSearch() {
    picker = openPicker();
    tap(picker->searchBar());
    auto search = std::dynamic_pointer_cast<PXDSearchVisitorController>(stack->topViewController());
    EXPECT_TRUE(search);
    // Forgets what opening the picker asked for, so that searched() starts empty for every opened
    // screen.
    korp().clearRequests();
    return search;
  }
  // Adds the text to what the field already holds; it does not replace it. Tests that need a
  // search still under way call typeText themselves, because quiet() would wait for an answer that
  // is being held.
  void type(const std::shared_ptr<PXDSearchVisitorController>& search, const std::string& text) {
    ui::Automation::typeText(search->searchBar(), text);
    quiet();
  }
  // The keys the service was asked for.
  std::vector<std::string> searched() {
    std::vector<std::string> out;
    for (const auto& r : korp().requestsFor("/department", "search")) out.push_back(r.json["key"].stringValue());
    return out;
  }
  // The rows the organisation answers for the text, as the screen lists them.
  Names expectedFor(const std::string& text) {
    // Built from the organisation's own data in the order the screen must keep, departments first.
    // For "S" the last name is "Sam(sam)", the user's name with the account in brackets.
    Names out;
    for (const auto& d : org().departmentsMatching(text)) out.push_back(d.name + "(Department)");
    for (const auto& u : org().usersMatching(text)) out.push_back(u.name + "(" + u.account + ")");
    return out;
  }
  // The searches on the live list, by their keys.
  static std::vector<std::string> liveSearches() {
    std::vector<std::string> out;
    // Requests of other kinds share this list; the cast gives null for them and they are passed
    // over.
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (auto s = std::dynamic_pointer_cast<PXDDepartmentSearchRequest>(r)) out.push_back(s->key());
    return out;
  }
  // The view is null until an empty answer first needs it, hence the first check. After that it
  // may be taken off the table or hidden, and either counts as not showing.
  static bool noResultShows(const std::shared_ptr<PXDSearchVisitorController>& search) {
    auto v = search->noResultView();
    return v && v->superview() == search->tableView() && !v->isHidden();
  }

  std::shared_ptr<PXDAddVisitorController> picker;
};

TEST_F(VisitorSearch, EachEditSearchesAndListsTheDepartmentsBeforeTheUsers) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  EXPECT_FALSE(picker->searchBar()->isEditing()) << "the picker's field never edits";
  EXPECT_TRUE(search->searchBar()->isEditing()) << "the keyboard rises by itself";
  EXPECT_EQ(search->searchBar()->placeholder(), "Search keywords");
  type(search, "S");
  type(search, "u");
  // Deleting is an edit too: "Su" becomes "S" again and is searched again, which is why the key
  // "S" is expected twice.
  ui::Automation::deleteBackward(search->searchBar(), 1);
  quiet();
  EXPECT_EQ(searched(), (std::vector<std::string>{"S", "Su", "S"}));
  const Names expected = expectedFor("S");
  // Stops here on another count, since the loop and the at(2) below rely on exactly three results:
  // departments at 0 and 1, the user at 2.
  ASSERT_EQ(expected.size(), 3u) << "Sales, Support and Sam";
  EXPECT_EQ(names(search->tableView()), expected);
  for (std::int64_t i = 0; i < 3; ++i) EXPECT_EQ(iconName(row(search->tableView(), i)), i < 2 ? "部门图片" : "个人图片");
  // A user's id is stored under "depid", the key departments use as well, so "type" is what tells
  // the two apart.
  EXPECT_EQ(search->resultArray().at(2), ns::Value(ns::Dictionary{{"depid", userId("sam")},
                                                                   {"name", "Sam"},
                                                                   {"account", "sam"},
                                                                   {"type", "user"}}));
  EXPECT_EQ(search->resultArray().at(0)["type"].stringValue(), "department");
  // With rows in every answer so far, the view has not even been created.
  EXPECT_FALSE(search->noResultView());
  EXPECT_TRUE(shown().empty());
}

// Typing a letter and then another cancels the search for the first one;
// it ends without any message, and only the answer for both letters fills
// the list.
TEST_F(VisitorSearch, ASearchReplacedByANewerOneEndsSilently) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  {
    // Answers stay back while this block runs. Leaving it lets them through, and the quiet() after
    // it waits for the list to fill.
    auto held = korp().hold("/department", "search");
    ui::Automation::typeText(search->searchBar(), "S");
    // The first search has to reach the server before the second letter is typed; otherwise there
    // would be nothing under way to cancel.
    ASSERT_TRUE(held.runMainUntilHeld(1));
    ui::Automation::typeText(search->searchBar(), "a");
    // The count includes the replaced search, whose request had already arrived, so two held
    // requests mean that the one for "Sa" is there as well.
    ASSERT_TRUE(held.runMainUntilHeld(2));
    // Waits for the live list to shrink to one search; the key checked next tells which of the two
    // was left.
    ns::RunLoop::main().runUntil([] { return liveSearches().size() == 1; });
    EXPECT_EQ(liveSearches(), std::vector<std::string>{"Sa"}) << "the older search was cancelled";
    settle();
    // The answer for "Sa" is still held, so a row or message seen here could come from nothing but
    // the cancelled search.
    EXPECT_TRUE(search->resultArray().empty());
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(notices().empty());
  }
  quiet();
  EXPECT_EQ(names(search->tableView()), expectedFor("Sa"));
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(notices().empty());
}

// Each case lists the rows for "S", holds the answer for "Sa", changes the field meanwhile and
// then lets the answer go. The rows must be those that belong to the change, not those of the late
// answer.
TEST_F(VisitorSearch, AnAnswerForATextNoLongerInTheFieldIsDropped) {
  struct Case {
    const char* name;
    // Runs while the answer for "Sa" is held, so the field differs from the searched text by the
    // time it arrives.
    std::function<void(PXDSearchVisitorController&)> change;
    // All keys since the screen opened, in order. Setting the text to "Sal" from code is no edit
    // and adds no key, while deleting from "Sa" adds a second "S".
    std::vector<std::string> searched;
    Names rows;
  };
  const Case cases[] = {
      {"the field changed without an edit", [](auto& s) { s.searchBar()->setText("Sal"); }, {"S", "Sa"},
       expectedFor("S")},
      // Deleting "a" searches for "S" again; the blank field sends nothing.
      {"the field became blank", [](auto& s) { ui::Automation::deleteBackward(s.searchBar(), 2); }, {"S", "Sa", "S"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto search = openSearch();
    ASSERT_TRUE(search);
    type(search, "S");
    ASSERT_EQ(names(search->tableView()), expectedFor("S"));
    {
      auto held = korp().hold("/department", "search");
      ui::Automation::typeText(search->searchBar(), "a");
      ASSERT_TRUE(held.runMainUntilHeld(1));
      c.change(*search);
      settle();
    }
    quiet();
    EXPECT_EQ(searched(), c.searched);
    EXPECT_EQ(names(search->tableView()), c.rows);
    EXPECT_FALSE(noResultShows(search));
    // Both the search and the choosing behind it are ended, because the next case calls
    // openSearch() again and starts from a new picker.
    tap(search->cancelButton());
    PXDAddVisitorTool::shareManger()->cancelAdd();
    settle();
  }
}

TEST_F(VisitorSearch, TheNoResultViewShowsForAnEmptyAnswerAndGoesWithTheNextRowsOrABlankField) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  type(search, "zz");
  EXPECT_TRUE(search->resultArray().empty());
  ASSERT_TRUE(noResultShows(search));
  auto view = search->noResultView();
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(pxdscreen::localized("抱歉，没有找到符合条件的结果～"))));
  // The height is half of what is left of the table after 108 points: a table 608 high would give
  // (608 - 108) / 2 = 250.
  EXPECT_EQ(view->frame(), ui::RectMake(0, 44, 375, (search->tableView()->frame().height() - 108) / 2));
  ui::Automation::deleteBackward(search->searchBar(), 2);
  quiet();
  EXPECT_FALSE(noResultShows(search)) << "a blank field hides it";
  type(search, "S");
  EXPECT_EQ(names(search->tableView()), expectedFor("S"));
  EXPECT_FALSE(noResultShows(search));
  // The field now reads "Sz", which matches nothing, so the view has to come back after rows had
  // replaced it.
  type(search, "z");
  EXPECT_TRUE(noResultShows(search));
  EXPECT_EQ(search->noResultView(), view) << "one view for the life of the screen";
  // Counts by identity among the table's subviews, so showing the view a second time must not
  // leave it there twice.
  std::size_t views = 0;
  for (const auto& v : search->tableView()->subviews()) views += v == view;
  EXPECT_EQ(views, 1u);
  ui::Automation::deleteBackward(search->searchBar(), 1);
  quiet();
  EXPECT_EQ(names(search->tableView()), expectedFor("S"));
  EXPECT_FALSE(noResultShows(search));
}

TEST_F(VisitorSearch, SpacesSendNothingWhileTypedButReturnSearchesForThem) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  type(search, "  ");
  EXPECT_TRUE(searched().empty());
  EXPECT_TRUE(PXDSearchVisitorController::isMadeOfSpace("  "));
  // A tab does not count as a space here, so a text with a tab in it is not treated as blank.
  EXPECT_FALSE(PXDSearchVisitorController::isMadeOfSpace(" \t"));
  // Return skips the check for blank texts that edits go through, and the two spaces are sent as
  // the key untrimmed.
  ui::Automation::pressReturn(search->searchBar());
  quiet();
  EXPECT_EQ(searched(), std::vector<std::string>{"  "});
  EXPECT_TRUE(search->searchBar()->isEditing()) << "Return keeps the keyboard";
  // Gives the list twenty matching rows, enough for the scroll further down to have something to
  // move.
  for (int i = 0; i < 20; ++i) org().addUser("user" + std::to_string(i), "User " + std::to_string(i), "x");
  // The two spaces go first; otherwise the field would read "  User" and the key would not match
  // the new names.
  ui::Automation::deleteBackward(search->searchBar(), 2);
  type(search, "User");
  ASSERT_EQ(search->resultArray().size(), 20u);
  ASSERT_TRUE(search->searchBar()->isEditing());
  ui::Automation::scroll(search->tableView(), {0, 30});
  settle();
  EXPECT_FALSE(search->searchBar()->isEditing()) << "scrolling hides it";
}

TEST_F(VisitorSearch, AChosenResultGoesToTheBarOnceAndThePickerShowsItTicked) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  type(search, "Sales");
  ui::ListAutomation::selectRow(search->tableView(), {0, 0});
  settle();
  EXPECT_EQ(stack->topViewController(), picker);
  EXPECT_EQ(chosen(), Names{"department:Sales"});
  // The shared bar stores a record of id, name and type, not the search's own dictionary.
  EXPECT_EQ(*PXDAddVisitorTool::shareManger()->addedVisitors(),
            ns::Array{ns::Value(record(department("Sales").id, "Sales", "department"))});
  EXPECT_EQ(okTitle(), "OK(1)");
  // Once more: the bar keeps one record; the screen still closes.
  tap(picker->searchBar());
  // The former search left the stack when its row was chosen, so the one now on top has to be
  // fetched again.
  search = std::dynamic_pointer_cast<PXDSearchVisitorController>(stack->topViewController());
  ASSERT_TRUE(search);
  type(search, "Sales");
  ui::ListAutomation::selectRow(search->tableView(), {0, 0});
  settle();
  EXPECT_EQ(stack->topViewController(), picker);
  EXPECT_EQ(chosen(), Names{"department:Sales"});
  tap(picker->searchBar());
  search = std::dynamic_pointer_cast<PXDSearchVisitorController>(stack->topViewController());
  ASSERT_TRUE(search);
  type(search, "Sam");
  // No department matches "Sam", so the user is the first row here although users are listed after
  // departments.
  ui::ListAutomation::selectRow(search->tableView(), {0, 0});
  settle();
  EXPECT_EQ(chosen(), (Names{"department:Sales", "user:Sam"}));
  auto corvane = enter("Corvane");
  ASSERT_TRUE(corvane);
  // Goes through every row and compares both ways: a missing tick on Sam or Sales fails, and so
  // does a tick on anyone else.
  for (std::int64_t i = 0; i < corvane->tableView()->numberOfRowsInSection(0); ++i) {
    Row r = row(corvane->tableView(), i);
    EXPECT_EQ(r.button->isSelected(), r.name == "Sam" || r.name == "Sales") << r.name;
  }
}

TEST_F(VisitorSearch, ElementsLackingAFieldGiveNoRow) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  using Out = corvane::test::ServerResponse;
  struct Case {
    const char* name;
    std::function<void(Out&)> answer;
    Names rows;
  };
  auto dict = [](ns::Dictionary d) { return ns::Value(std::move(d)); };
  const Case cases[] = {
      {"broken elements",
       [&](Out& out) {
         // Of the departments only "d1" gives a row: the second element has no "depid" and the
         // third is no dictionary. Among the users "u3" is left out because it has no "account"
         // key at all.
         out.json(dict({{"depinfos", ns::Array{dict({{"depid", "d1"}, {"name", "D"}}), dict({{"name", "no id"}}),
                                               ns::Value("x")}},
                        {"userinfos", ns::Array{dict({{"userid", "u1"}, {"name", "U"}, {"account", ""}}),
                                                dict({{"userid", "u2"}, {"name", ""}, {"account", ""}}),
                                                dict({{"userid", "u3"}, {"name", "V"}})}}}));
       },
       {"D(Department)", "U", ""}},
      {"lists that are not lists",
       [&](Out& out) {
         // The number in place of the department list counts as no departments; it neither fails
         // the answer nor stops the user list from being read.
         out.json(dict({{"depinfos", 5}, {"userinfos", ns::Array{dict({{"userid", "u1"}, {"name", ""}, {"account", "w"}})}}}));
       },
       {"w"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler keeps a reference to the case, which stays valid because the array lives until
    // the test's end. Each round replaces the handler of the round before.
    korp().on("/department", "search", [&c](const corvane::test::ServerRequest&, Out& out) { c.answer(out); });
    // The text grows from "x" to "xx" over the two cases, so each round is a real edit that sends
    // a search.
    type(search, "x");
    EXPECT_EQ(names(search->tableView()), c.rows);
    EXPECT_EQ(noResultShows(search), c.rows.empty());
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(VisitorSearch, AFailedSearchShowsTheServersMessageAndKeepsTheList) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  type(search, "S");
  // Set after "S" was answered, so the list has rows to keep when the search for "Sa" fails.
  korp().answerError("/department", "search", 403, 403171, "frozen");
  type(search, "a");
  EXPECT_EQ(names(search->tableView()), expectedFor("S"));
  ASSERT_EQ(shown().size(), 1u);
  // Looks for the localized sentence inside the message, which may hold more text around it.
  EXPECT_NE(shown()[0].find(pxdscreen::localized("无法执行共享，您的账号已被冻结")), std::string::npos) << shown()[0];
}

// An answer that is no JSON is the server's failure: told, the list kept.
TEST_F(VisitorSearch, AnAnswerThatIsNoJSONIsTheServersFailureAndKeepsTheList) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  type(search, "S");
  korp().on("/department", "search", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("<html/>");
  });
  type(search, "a");
  EXPECT_EQ(names(search->tableView()), expectedFor("S"));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find(pxdscreen::localized(PXDData::sharedInstance()->answeredFailureText())), std::string::npos)
      << shown()[0];
}

// A 200 is read for the search's lists: "{}" found nothing, the no-result
// view shows and nothing is told; a 200 without a body changes nothing; the
// server's error object and a page are the server's failure, never "nothing
// found": told once, the list of the last answer kept.
TEST_F(VisitorSearch, A200IsReadForItsListsButTheServersErrorOrAPageIsTold) {
  auto search = openSearch();
  ASSERT_TRUE(search);
  const corvane::test::RouteRule route = korp().routeRow("/department", "search");
  const Names rows = expectedFor("S");
  // With no rows to begin with, a kept list and an emptied one would look the same below.
  ASSERT_FALSE(rows.empty());
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    // The round before left "S " in the field. Clearing it from code sends no search, and typing
    // then gives exactly "S".
    search->searchBar()->setText("");
    type(search, "S");
    ASSERT_EQ(names(search->tableView()), rows);
    // Forgets earlier messages, so the count checked below belongs to this body alone.
    performer->calls.clear();
    const std::size_t sent = searched().size();
    // Covers just the next search; it is cleared again before the next round needs a good answer
    // for "S".
    korp().faultRoute(route, body.fault);
    // A space more: a new text, and still the same rows.
    type(search, " ");
    korp().clearFaults();
    EXPECT_EQ(searched().size(), sent + 1);
    const bool errorObject = body.fault == corvane::test::AnswerFault::ErrcodeWithOK ||
                             body.fault == corvane::test::AnswerFault::NoSuchFileWithOK;
    const bool nothingFound = body.fault == corvane::test::AnswerFault::EmptyObject;
    // Three outcomes: the empty object empties the list and tells nothing, the empty body keeps
    // the list and tells nothing, and all other bodies keep the list and tell once.
    const bool told = !nothingFound && body.fault != corvane::test::AnswerFault::EmptyBody;
    EXPECT_EQ(names(search->tableView()), nothingFound ? Names{} : rows);
    EXPECT_EQ(noResultShows(search), nothingFound);
    ASSERT_EQ(shown().size(), told ? 1u : 0u) << testing::PrintToString(shown());
    // For the two error objects the number of messages is checked but not this wording.
    if (told && !errorObject) {
      EXPECT_NE(shown()[0].find(pxdscreen::localized(PXDData::sharedInstance()->answeredFailureText())),
                std::string::npos)
          << shown()[0];
    }
    // The notice goes before the next one may show.
    ns::Clock::advance(5);
    settle();
  }
}

}  // namespace
}  // namespace visitorflow
