// The old comment screen against the old local Corvane (loading, the input's
// limits, answering, deleting, the switched-off feature), and the old
// comment record and cell measured alike on a phone and a pad.
#include <limits>

#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/comments/CommentTableViewCell.h"
#include "oldgen/screens/comments/CommentViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/metadata/OldMetadataFixture.h"

namespace {

using OldComments = std::shared_ptr<CommentViewController>;

// Holds one empty document of Alice's and a phone window whose navigation stack already has two
// plain controllers, so a screen that closes itself has something to fall back to. The tests seed
// comments on the server, call open(), then act through type(), send() and tapRow(). Each of these
// ends in idle(), so the expectations after it read a settled screen.
class OldCommentScreen : public OldMetadataFixture {
 protected:
  void SetUp() override {
    OldMetadataFixture::SetUp();
    store().setUserMessage(ns::Dictionary{{"name", "Alice"}, {"account", "alice"}});
    // The parent of Documents is taken, so the new file lies beside that folder and not inside it.
    const std::string library = org().entryAtNamePath("Alice/Documents")->parentDocid;
    document = org().addFile(library, "minutes.docx", "minutes").docid;
    viewtest::usePhone();
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    // The second controller is the one a closing screen uncovers; with it the stack counts 2
    // before open() and 3 after.
    stack->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
    window = ui::Window::create();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    services = std::make_shared<viewtest::Services>();
    services->window = window;
    AppServices::registerServices(services);
    ui::Automation::settle();
  }
  // The alert view, the request manager and the store are shared beyond one test, so each is
  // emptied here. Requests are cancelled before idle() drains what they left queued, and the base
  // class goes last because store() is still used until then.
  void TearDown() override {
    ui::Automation::finishAnimations();
    SingleAlertView::sharedAlertView()->dismiss();
    // alertMessage() reads this shared alert, so one left behind would be taken for the next
    // test's.
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    KMRequestManager::sharedManager()->cancelAllRequests();
    idle();
    store().setUserMessage(std::nullopt);
    // tapRow() leaves the answer target in the store, where the next test would find it.
    store().setAnswerID(std::nullopt);
    if (window) window->setHidden(true);
    AppServices::registerServices(nullptr);
    OldMetadataFixture::TearDown();
  }

  corvane::test::Organisation& org() { return corvane().organisation(); }
  std::string userId(const std::string& account) { return org().userByAccount(account)->id; }
  std::string userNumber(const std::string& account) {
    // This is the form in which an answer's target is stored and sent as "answertoid", so it can
    // be compared with both directly.
    return std::to_string(corvane::test::Organisation::userNumber(userId(account)));
  }
  void comment(const std::string& account, const std::string& text) {
    // The time is in microseconds, 1,600,000,000 seconds here. It is the same for every comment,
    // so the time says nothing about their order.
    org().addComment(document, userId(account), text, "", 1'600'000'000'000'000);
  }

  // Until no request is in flight and the main queue is empty, the virtual
  // clock a second further each round.
  static void idle() {
    // Two quiet rounds in a row are needed, and a round that ran anything sets the count back to
    // 0. The 40 rounds bound the wait to 40 virtual seconds; reaching that bound ends the loop
    // without failing the test.
    int quiet = 0;
    for (int pass = 0; pass < 40 && quiet < 2; ++pass) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(1);
      ui::Automation::settle();
      ui::Automation::finishAnimations();
      // Advancing the clock and finishing animations can queue new work, so the queue is run a
      // second time before the round counts as quiet. If the first run already did something, the
      // second is skipped and the next round picks up the rest.
      const bool still = ran == 0 && ns::RunLoop::main().runUntilIdle() == 0;
      quiet = still ? quiet + 1 : 0;
    }
  }

  // As the browser opens it: made, named, pushed.
  OldComments open() {
    // The document is set before the push, so it is known by the time the screen loads its list.
    // The returned pointer keeps the screen alive even when it has already left the stack, as it
    // does when the feature is off.
    auto screen = CommentViewController::init();
    screen->setName("plan.docx");
    screen->setGns(document);
    stack->pushViewController_animated(screen, false);
    idle();
    return screen;
  }
  static void type(const OldComments& screen, const std::string& text) {
    // Typing adds to the text already there: "b" typed after 300 characters makes 301.
    ui::Automation::typeText(screen->txtView(), text);
    idle();
  }
  static void send(const OldComments& screen) {
    // The return key is what sends; no separate button is pressed.
    ui::Automation::pressReturn(screen->txtView());
    idle();
  }
  static void tapRow(const OldComments& screen, std::int64_t row) {
    // Selecting a row starts an answer to that comment's author.
    ui::ListAutomation::selectRow(screen->tableView(), {0, row});
    idle();
  }
  static bool shows(const std::string& text) {
    return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr;
  }
  static std::string alertMessage() {
    ns::RunLoop::main().drain();
    auto alert = SingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : "<none>";
  }
  std::string answerID() { return store().answerID().value_or("<none>"); }
  // Counts what the server received, so an empty result means the request never went out.
  std::vector<corvane::test::ServerRequest> submitted() { return vlsp().requestsFor("/file", "submitcomment"); }

  std::string document;
  std::shared_ptr<ui::NavigationController> stack;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<viewtest::Services> services;
};

TEST_F(OldCommentScreen, NoCommentsGiveTheBareHeaderAndTheEmptyView) {
  auto screen = open();
  EXPECT_EQ(vlsp().requestsFor("/file", "getcomment").size(), 1u);
  EXPECT_TRUE(screen->commentsArr().empty());
  EXPECT_TRUE(shows("评论"));
  ASSERT_TRUE(screen->emptyView());
  // The empty view sits inside the table, so its superview tells whether it is showing.
  EXPECT_EQ(screen->emptyView()->superview(), screen->tableView());
  EXPECT_TRUE(shows("还没有人评论哦~"));
  EXPECT_EQ(stack->topViewController(), screen);
}

// The three texts must come back by index as they were added; bob's two comments are not grouped
// together.
TEST_F(OldCommentScreen, ThreeCommentsAreListedInTheServersOrderUnderTheirCount) {
  comment("bob", "first");
  comment("alice", "second");
  comment("bob", "third");
  auto screen = open();
  ASSERT_EQ(screen->commentsArr().size(), 3u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  const std::vector<std::string> texts = {"first", "second", "third"};
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(screen->commentsArr()[i]->comment, texts[i]);
  EXPECT_EQ(screen->commentsArr()[0]->className(), "KMCommentModel");
  auto cell = screen->tableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->className(), "CommentTableViewCell");
  EXPECT_TRUE(shows("评论(3)"));
  // Passes both when the empty view was never made and when it was made and later taken out of the
  // table.
  EXPECT_FALSE(screen->emptyView() && screen->emptyView()->superview());
}

// Comments switched off, an answer with neither entry, and a 200 whose body
// is no JSON: each closes the screen once and tells why.
TEST_F(OldCommentScreen, AnAnswerThatTurnsTheFeatureOffLeavesOnceWithTheAlert) {
  // Each case only prepares the server's answer; the loop below opens a fresh screen against it
  // and expects the same outcome.
  struct Case {
    const char* name;
    std::function<void()> serve;
  };
  const std::vector<Case> cases = {
      {"mode 0",
       [this] {
         // The comment routes were already registered in SetUp with the feature on; they are
         // registered again here with it off.
         corvane::test::TestCorvane::MetadataSettings off;
         off.commentsModeOff = true;
         corvane().addMetadataResources(off);
       }},
      {"no entries",
       [this] { vlsp().failWith("/file", "getcomment", 200, ns::Value(ns::Dictionary{})); }},
  };
  const auto underneath = stack->topViewController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.serve();
    auto screen = open();
    EXPECT_EQ(stack->topViewController(), underneath);
    // Two is the count from SetUp. A screen that stayed would give 3, and one popped twice would
    // give 1.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_EQ(alertMessage(), "加载失败，评论功能没有正常启用，请联系管理员");
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
    ui::ListAutomation::pickAlertButton("好");
    idle();
    // Picking the button does not by itself prove the shared alert gone, so it is cleared;
    // otherwise the next case could pass on this one's message.
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    vlsp().clearFaults();
  }
}

// An answer that is no JSON says nothing of the feature: it is the server's
// failure, told, and the screen stays.
TEST_F(OldCommentScreen, AnAnswerThatIsNoJSONIsTheServersFailureAndTheScreenStays) {
  vlsp().failWith("/file", "getcomment", 200, ns::Value("<html>ok</html>"));
  auto screen = open();
  EXPECT_EQ(stack->topViewController(), screen);
  EXPECT_EQ(alertMessage(), "<none>") << "no word of the feature being off";
  // The notice that the feature is off goes to the shared alert view, while a server failure goes
  // through the performer. Checking both shows which of the two paths was taken.
  const auto told = performer().recorded();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(KMData::sharedInstance()->answeredFailureText()), std::string::npos) << told[0];
}

// A comment sent and answered 200 with no comment made, or a list answered
// 200 without a body, is told as the server's failure in the old words; the
// list shows nothing that is not on the server.
TEST_F(OldCommentScreen, AnAnswerThatIsNoneIsToldAsTheServersFailure) {
  // Searches all that the performer recorded, so its calls must be cleared before each action or
  // an earlier failure would satisfy it.
  auto told = [this] {
    for (const auto& line : performer().recorded())
      if (line.find(KMData::kAnsweredFailureText) != std::string::npos) return true;
    return false;
  };
  auto screen = open();
  // The empty body is not JSON at all; "{}" parses but describes no comment. Both must end in the
  // same failure.
  for (const std::string body : {"", "{}"}) {
    SCOPED_TRACE(body);
    vlsp().on("/file", "submitcomment", [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text(body, "application/json", 200);
    });
    performer().calls.clear();
    type(screen, "looks right");
    send(screen);
    EXPECT_TRUE(told()) << testing::PrintToString(performer().recorded());
    EXPECT_TRUE(screen->commentsArr().empty());
    // Since typing appends, text left in the field would turn the second round's draft into "looks
    // rightlooks right".
    screen->txtView()->setText("");
  }
  // Replaced only now, because the opening above needs a normal list; the pull below then reloads
  // against the empty answer.
  vlsp().on("/file", "getcomment", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("", "application/json", 200);
  });
  performer().calls.clear();
  screen->refreshControl()->pull();
  idle();
  EXPECT_TRUE(told()) << testing::PrintToString(performer().recorded());
  EXPECT_EQ(stack->topViewController(), screen) << "the screen stays";
}

// The limit is inclusive: 300 characters are grey and can be sent, 301 are red and cannot.
TEST_F(OldCommentScreen, TheCounterTurnsRedAbove300AndSendingWaitsUntilItFits) {
  auto screen = open();
  type(screen, std::string(300, 'a'));
  EXPECT_EQ(screen->numberLabel()->text(), "300/300");
  EXPECT_EQ(screen->numberLabel()->textColor(), ui::Color::grayColor());
  type(screen, "b");
  EXPECT_EQ(screen->numberLabel()->text(), "301/300");
  EXPECT_EQ(screen->numberLabel()->textColor(), ui::Color::redColor());
  send(screen);
  // Over the limit, return sends no request and leaves the text whole, so the user can shorten it.
  EXPECT_TRUE(submitted().empty());
  EXPECT_EQ(screen->txtView()->text().size(), 301u);
  // One character less brings the text back to 300, and the same key press now goes through.
  ui::Automation::deleteBackward(screen->txtView());
  send(screen);
  ASSERT_EQ(submitted().size(), 1u);
  EXPECT_EQ(submitted()[0].json["comment"].stringValue(), std::string(300, 'a'));
  ASSERT_EQ(org().commentsOn(document).size(), 1u);
  EXPECT_EQ(screen->commentsArr().size(), 1u);
  // The field is emptied once the comment is accepted, unlike after a failure.
  EXPECT_EQ(screen->txtView()->text(), "");
}

TEST_F(OldCommentScreen, TheCounterStopsAt9999AndALongerFieldIsCutToIt) {
  auto screen = open();
  // Calls the label's setter directly, so the cap on the number is checked apart from the cutting
  // of the field.
  screen->setNumberLabelText(std::string(12'345, 'a'));
  EXPECT_EQ(screen->numberLabel()->text(), "9999/300");
  EXPECT_EQ(screen->numberLabel()->textColor(), ui::Color::redColor());
  screen->txtView()->becomeFirstResponder();
  screen->txtView()->setText(std::string(12'345, 'a'));
  // The typed character sets off the change handling: 12,346 characters are cut to the first
  // 9,999, so the "b" at the end is lost too.
  type(screen, "b");
  EXPECT_EQ(screen->txtView()->text(), std::string(9999, 'a'));
  EXPECT_EQ(screen->numberLabel()->text(), "9999/300");
}

TEST_F(OldCommentScreen, AnsweringAnotherAuthorDropsTheDraftAndTheSameAuthorKeepsIt) {
  comment("bob", "b1");
  comment("bob", "b2");
  comment("alice", "a1");
  auto screen = open();
  // draftAfter is the field's text right after the tap, before anything is typed for the next
  // step.
  struct Step {
    std::int64_t row;
    std::string placeholder;
    std::string draftAfter;
    std::string target;
  };
  // Bob is answered twice through different rows, so the draft must follow the author and not the
  // row. The change to Alice then drops it.
  const std::vector<Step> steps = {{0, "回复 Bob:", "", userNumber("bob")},
                                   {1, "回复 Bob:", "draft", userNumber("bob")},
                                   {2, "回复 Alice:", "", userNumber("alice")}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    tapRow(screen, step.row);
    EXPECT_EQ(screen->placeHolder()->text(), step.placeholder);
    EXPECT_EQ(screen->txtView()->text(), step.draftAfter);
    EXPECT_EQ(answerID(), step.target);
    // Typed only into an empty field, so the second step finds "draft" and the third has something
    // to lose.
    if (step.draftAfter.empty()) type(screen, "draft");
    // Closing the keyboard between taps must cost neither the draft nor the target, as the second
    // step shows.
    ui::Automation::dismissKeyboard();
    idle();
  }
}

TEST_F(OldCommentScreen, OnlyTheUsersOwnCommentsOfferDeletion) {
  comment("bob", "his");
  comment("alice", "hers");
  auto screen = open();
  // Comments are stored in the order they were added, so index 1 is alice's; the id is read now
  // because the deletion removes it.
  const std::int64_t hers = org().commentsOn(document)[1].id;
  EXPECT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 0}), (std::vector<std::string>{"回复"}));
  // The first row is closed before the second is swiped, so the actions chosen from later belong
  // to alice's row.
  screen->tableView()->closeSwipedRow();
  EXPECT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 1}), (std::vector<std::string>{"删除", "回复"}));
  // Both in the default style, told apart by their red and grey.
  for (const auto& action : screen->tableView_editActionsForRowAtIndexPath(*screen->tableView(), {0, 1}))
    EXPECT_EQ(action->style(), ui::TableViewRowActionStyle::Default) << action->title();
  ASSERT_TRUE(screen->tableView()->chooseSwipeAction("删除"));
  idle();
  const auto deleted = vlsp().requestsFor("/file", "deletecomment");
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].json["commentid"].stringValue(), std::to_string(hers));
  // The server's list and the screen's are checked separately, so a row that vanishes only on the
  // screen would be caught.
  ASSERT_EQ(org().commentsOn(document).size(), 1u);
  EXPECT_EQ(org().commentsOn(document)[0].comment, "his");
  ASSERT_EQ(screen->commentsArr().size(), 1u);
  EXPECT_EQ(screen->commentsArr()[0]->comment, "his");
}

// A 200 that names an error is the server refusing the deletion: its text
// is told and the comment stays listed.
TEST_F(OldCommentScreen, ADeletionRefusedUnder200IsToldAndTheCommentStays) {
  comment("alice", "hers");
  auto screen = open();
  // The override replaces the whole deletion route, so the comment stays on the server as well.
  // The wording expected below is not the served "errmsg" but the application's own text.
  vlsp().answerJSON("/file", "deletecomment", ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "no such file"}}));
  ASSERT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 0}), (std::vector<std::string>{"删除", "回复"}));
  ASSERT_TRUE(screen->tableView()->chooseSwipeAction("删除"));
  idle();
  const auto told = performer().recorded();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("删除失败，该文件已不存在"), std::string::npos) << told[0];
  EXPECT_EQ(org().commentsOn(document).size(), 1u);
  ASSERT_EQ(screen->commentsArr().size(), 1u);
  EXPECT_EQ(screen->commentsArr()[0]->comment, "hers");
}

TEST_F(OldCommentScreen, AFailedSubmitKeepsTheTextButNotTheAnswerTarget) {
  comment("bob", "question");
  auto screen = open();
  tapRow(screen, 0);
  ASSERT_EQ(answerID(), userNumber("bob"));
  type(screen, "reply");
  // The fault covers submitting alone, so the list could still be read.
  vlsp().failWith("/file", "submitcomment", 500,
                  ns::Value(ns::Dictionary{{"errcode", 500000}, {"errmsg", kServerText}}));
  send(screen);
  ASSERT_EQ(submitted().size(), 1u);
  // The failed request itself still carried bob as its target; the target is dropped only
  // afterwards.
  EXPECT_EQ(submitted()[0].json["answertoid"].stringValue(), userNumber("bob"));
  EXPECT_EQ(screen->txtView()->text(), "reply");
  EXPECT_EQ(answerID(), "");
  EXPECT_EQ(org().commentsOn(document).size(), 1u);
  vlsp().clearFaults();
  // Sent again it is a new comment, not an answer.
  screen->txtView()->becomeFirstResponder();
  // The kept text goes out unchanged, now with an empty "answertoid".
  send(screen);
  ASSERT_EQ(submitted().size(), 2u);
  EXPECT_EQ(submitted()[1].json["answertoid"].stringValue(), "");
  EXPECT_EQ(org().commentsOn(document).back().comment, "reply");
}

TEST_F(OldCommentScreen, ALongPressOffersCopyOnlyAndCopiesTheCommentText) {
  comment("bob", "worth keeping");
  auto screen = open();
  // The whole list of menu actions is compared, so any further action would fail the test.
  EXPECT_EQ(screen->tableView()->longPressRowAtIndexPath({0, 0}), std::vector<std::string>{"copy:"});
  ASSERT_TRUE(screen->tableView()->chooseMenuAction_forRowAtIndexPath("copy:", {0, 0}));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "worth keeping");
}

// The field grows with its lines until it scrolls, then stays at 95.7
// points; the bar keeps its bottom edge, and a reset brings both back.
TEST_F(OldCommentScreen, TheInputBarGrowsUpwardWithTheFieldAndShrinksBackOnReset) {
  auto screen = open();
  screen->txtView()->becomeFirstResponder();
  // The bar moves when the keyboard comes up, so it must settle before its frame is taken as the
  // base for the comparisons.
  idle();
  // Over the keyboard.
  const ui::Rect bar = screen->tabBar()->frame();
  ASSERT_DOUBLE_EQ(screen->txtView()->frame().height(), 34);
  std::string lines = "1";
  // Twelve numbered lines: 15 digits and 11 line breaks, 26 characters, so the counter below must
  // read "26/300".
  for (int i = 2; i <= 12; ++i) lines += "\n" + std::to_string(i);
  screen->txtView()->setText(lines);
  // Setting the text from code is followed by the change callback by hand, since the callback is
  // what resizes the field and updates the counter.
  screen->textViewDidChange(*screen->txtView());
  EXPECT_DOUBLE_EQ(screen->txtView()->frame().height(), 95.7);
  EXPECT_TRUE(screen->txtView()->isScrollEnabled());
  const ui::Rect grown = screen->tabBar()->frame();
  // The bar grows by as much as the field does: 95.7 - 34 = 61.7.
  EXPECT_NEAR(grown.height() - bar.height(), 61.7, 1e-9);
  // Origin plus height is the bottom edge; it stays put, so all the growth goes upward.
  EXPECT_NEAR(grown.origin.y + grown.height(), bar.origin.y + bar.height(), 1e-9);
  EXPECT_EQ(screen->numberLabel()->text(), std::to_string(lines.size()) + "/300");
  screen->resetTabView();
  EXPECT_DOUBLE_EQ(screen->txtView()->frame().height(), 34);
  EXPECT_NEAR(screen->tabBar()->frame().height(), bar.height(), 1e-9);
  EXPECT_EQ(screen->numberLabel()->text(), "0/300");
}

// On a pad the old screens are 321 points wide.
TEST_F(OldCommentScreen, OnAPadTheScreenIs321PointsWide) {
  // SetUp has chosen the phone, so the pad must be set before the screen is made and laid out.
  viewtest::usePad();
  auto screen = open();
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().width(), 321);
  EXPECT_DOUBLE_EQ(screen->tabBar()->frame().width(), 321);
  EXPECT_DOUBLE_EQ(screen->navigationBar()->frame().width(), 321);
  // The device kind is not part of the fixture's state, so it is put back for whatever runs next.
  viewtest::usePhone();
}

// Each read, send and delete asks the network first: without one nothing
// goes out and the user is told.
TEST_F(OldCommentScreen, WithoutANetworkNothingIsAskedAndTheUserIsTold) {
  // Loaded while the network is still up, to give the delete case a row to swipe.
  comment("alice", "hers");
  auto screen = open();
  ASSERT_EQ(screen->commentsArr().size(), 1u);
  // The base fixture's TearDown brings the network back to WiFi.
  kit::Reachability::setDeviceNetwork(Net::None);
  // Opening already read the list once, so reads are held against this count; sends and deletions
  // must stay at 0.
  const std::size_t reads = vlsp().requestsFor("/file", "getcomment").size();
  struct Case {
    const char* name;
    const char* method;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"read", "getcomment", [&] { screen->refreshControl()->pull(); }},
      {"send", "submitcomment",
       [&] {
         type(screen, "offline");
         send(screen);
       }},
      {"delete", "deletecomment",
       [&] {
         ui::ListAutomation::swipeRow(screen->tableView(), {0, 0});
         // A failing ASSERT leaves only this lambda; the loop goes on and the checks after act()
         // still run.
         ASSERT_TRUE(screen->tableView()->chooseSwipeAction("删除"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = notices().size();
    c.act();
    idle();
    EXPECT_EQ(vlsp().requestsFor("/file", c.method).size(), std::string(c.method) == "getcomment" ? reads : 0u);
    const auto shown = notices();
    // Exactly one notice for each action: silence fails, and so does telling the user twice.
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back(), "网络连接失败|哭脸");
  }
  EXPECT_EQ(org().commentsOn(document).size(), 1u);
  EXPECT_EQ(screen->commentsArr().size(), 1u);
}

// ---------------------------------------------------------------- the record

TEST(OldCommentRecord, TimesDropTheirFractionTowardZero) {
  struct Case {
    ns::Value time;
    double seconds;
  };
  // 999,999 leftover microseconds are dropped and not rounded up. Below zero, -1.5 seconds becomes
  // -1 and not -2, and -0.999999 becomes 0.
  const std::vector<Case> cases = {{ns::Value(1'500'000'000'999'999LL), 1'500'000'000},
                                   {ns::Value(-1'500'000LL), -1},
                                   {ns::Value(-999'999LL), 0},
                                   {ns::Value(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.stringValue());
    ns::Dictionary dict{{"commentator", "Ann"}};
    // The nil case leaves the key out altogether, so it checks a missing time and not a null one.
    if (!c.time.isNilOrNull()) dict.set("time", c.time);
    EXPECT_EQ(KMCommentModel::cmModelWithDict(dict)->time.timeIntervalSince1970(), c.seconds);
  }
}

// The cell laid out from the record fills exactly the row the record asks
// for: on a 375-point phone the text column is 295 points, on any pad 240.
TEST(OldCommentRecord, TheLaidOutCellIsAsTallAsTheRecordsRow) {
  struct Case {
    const char* name;
    bool pad;
    double column;
  };
  const std::vector<Case> cases = {{"phone", false, 295}, {"pad", true, 240}};
  // Long enough to wrap in either column, so the body's height depends on the column's width.
  const std::string text(120, 'w');
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(15);
  // Serves as a height without limit, so the measured text is never clipped.
  const double unbounded = std::numeric_limits<float>::max();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pad)
      viewtest::usePad();
    else
      viewtest::usePhone(375, 667);
    const ns::Dictionary dict{{"id", 9},           {"comment", text},    {"commentator", "Ann"},
                              {"answerto", "Bob"}, {"commentatorid", 3}, {"time", 1'500'000'000'000'000LL}};
    auto measured = KMCommentModel::cmModelWithDict(dict);
    // The heading is measured as one string with its spaces and colon, since a different wording
    // could wrap differently.
    const double name = ui::boundingRectWithSize(std::string("Ann 回复 Bob :"), {c.column, unbounded}, style).height;
    const double body = ui::boundingRectWithSize(text, {c.column, unbounded}, style).height;
    // The row is both text heights plus a fixed 50 points.
    EXPECT_DOUBLE_EQ(measured->getCellHeight(), name + body + 50);
    // A record the table measured first, and one never measured.
    for (auto record : {measured, KMCommentModel::cmModelWithDict(dict)}) {
      auto cell = CommentTableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
      cell->setModel(record);
      // The height of 100 is arbitrary and must not affect the result. The phone's column is 375 -
      // 80 = 295, but the pad's 240 is not 321 - 80, so the two widths need their own cases.
      cell->setFrame(ui::RectMake(0, 0, c.pad ? 321 : 375, 100));
      cell->layoutSubviews();
      // The second record was never asked for its height, so laying out the cell must arrive at
      // the same value without that earlier call.
      EXPECT_DOUBLE_EQ(cell->cellHeight, measured->cellHeight);
      EXPECT_DOUBLE_EQ(cell->commentLabel->frame().width(), c.column);
    }
  }
  viewtest::usePhone();
}

}  // namespace
