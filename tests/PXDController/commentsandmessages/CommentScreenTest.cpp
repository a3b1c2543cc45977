// The comment record and cell, and the comment screen against the local
// Corvane: loading, the input's limits, answering, a switched-off feature and
// the offline stop.
#include "tests/PXDController/commentsandmessages/MetadataScreenFixture.h"

#include "PXDController/PXD_CommentModule/PXDCommentTableViewCell.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/TextLayout.h"
#include "shell/Target_CommentModule.h"

namespace metadatascreens {
namespace {

// Runs the comment screen against the local server. comment() puts entries straight into the
// server's data, open() pushes the screen that loads them, and type() and tapRow() act as the user
// would and then let pending work finish. The tests compare three places: what the screen shows,
// what the server holds or was sent, and the answerID in the store, which names the person the
// next comment answers. Server data, canned answers and network state have to be set before the
// open, pull or send that is to meet them.
class CommentScreen : public MetadataScreenFixture {
 protected:
  std::shared_ptr<PXDCommentViewController> open() {
    return push(PXDCommentViewController::initWithDocName_gns("Alice", library()));
  }
  void comment(const std::string& account, const std::string& text) {
    // Goes past the screen, so an entry added while the screen is open appears only after a
    // reload.
    org().addComment(library(), userId(account), text, "", 1'600'000'000'000'000);
  }
  // What a person types, one character at a time through the field's rule.
  static void type(const std::shared_ptr<PXDCommentViewController>& screen, const std::string& text) {
    ui::Automation::typeText(screen->txtView(), text);
    idle();
  }
  static std::string placeholder(const std::shared_ptr<PXDCommentViewController>& screen) {
    return screen->placeHolder()->text();
  }
  void tapRow(const std::shared_ptr<PXDCommentViewController>& screen, std::int64_t row) {
    ui::ListAutomation::selectRow(screen->tableView(), {0, row});
    idle();
  }
  // The fallback keeps an unset answerID apart from an empty one, which means that the next
  // comment answers nobody.
  std::string answerID() { return store->answerID().value_or("<none>"); }
};

TEST_F(CommentScreen, RecordAndCellGiveOneHeightAndTheTimeDropsMicroseconds) {
  auto record = PXDCommentModel::cmModelWithDict(ns::Dictionary{{"id", 7},
                                                                {"comment", "ok"},
                                                                {"commentator", "Ann"},
                                                                {"commentatorid", 3},
                                                                {"time", 1'500'000'000'999'999LL}});
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(15);
  // 295 is the cell's width of 375 less 80. The texts have to be measured at the width and font
  // the cell uses, or the line count and with it the height could differ.
  const double h = ui::boundingRectWithSize(std::string("Ann"), {295, ui::kTextUnlimited}, style).height;
  const double c = ui::boundingRectWithSize(std::string("ok"), {295, ui::kTextUnlimited}, style).height;
  ASSERT_GT(h, 0);
  // A cell laid out before the record was measured measures the texts itself.
  auto cell = PXDCommentTableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
  cell->model = record;
  cell->setFrame(ui::RectMake(0, 0, 375, 100));
  // Laid out before getCellHeight() is first called on the record, so the cell has no height to
  // take over. Both ways must give name height plus text height plus 50, or the row and its
  // content would not fit each other.
  cell->layoutSubviews();
  EXPECT_DOUBLE_EQ(cell->cellHeight, h + c + 50);
  EXPECT_DOUBLE_EQ(record->getCellHeight(), h + c + 50);
  // The server's time is in microseconds. 1,500,000,000,999,999 is just short of a full second
  // more, so this shows that the fraction is cut off; rounding would give 1,500,000,001.
  EXPECT_EQ(record->time.timeIntervalSince1970(), 1'500'000'000);
  // A record made from an empty dictionary has time 0, not the present time.
  EXPECT_EQ(PXDCommentModel::cmModelWithDict({})->time.timeIntervalSince1970(), 0);
  EXPECT_EQ(decimalText(record->commentId), "7");
  EXPECT_EQ(cell->nameLabel->attributedText()->string(), "Ann");
}

TEST_F(CommentScreen, LoadsTheServersCommentsWithTheCountInTheHeader) {
  comment("bob", "first");
  comment("alice", "second");
  auto screen = open();
  ASSERT_EQ(screen->commentsArr().size(), 2u);
  EXPECT_EQ(screen->commentsArr()[0]->comment, "first");
  EXPECT_EQ(screen->commentsArr()[1]->commentator, "Alice");
  EXPECT_TRUE(shows("评论(2)"));
  EXPECT_EQ(answerID(), "");
  // Only her own comment offers deletion.
  EXPECT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 0}), (std::vector<std::string>{"回复"}));
  // The first row's actions are closed before the next row is swiped, so that the second list
  // belongs to row 1 alone.
  screen->tableView()->closeSwipedRow();
  EXPECT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 1}), (std::vector<std::string>{"删除", "回复"}));
  ASSERT_TRUE(screen->tableView()->chooseSwipeAction("删除"));
  idle();
  EXPECT_EQ(org().commentsOn(library()).size(), 1u);
  EXPECT_EQ(screen->commentsArr().size(), 1u);
}

// A 200 that names an error is the server refusing the deletion: its text
// is told and the comment stays listed.
TEST_F(CommentScreen, ADeletionRefusedUnder200IsToldAndTheCommentStays) {
  comment("alice", "mine");
  auto screen = open();
  // The canned answer stands in for the real deletion, so the comment stays in the server's data
  // as well as in the list.
  server().vlsp().answerJSON("/file", "deletecomment",
                             ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "no such file"}}));
  ASSERT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 0}), (std::vector<std::string>{"删除", "回复"}));
  ASSERT_TRUE(screen->tableView()->chooseSwipeAction("删除"));
  idle();
  // The user sees the client's own text for errcode 404006, not the errmsg of the answer. The
  // performer records an alert as title, message and button with bars between them.
  EXPECT_EQ(performer->calls, std::vector<std::string>{"alert:提示|删除失败，该文件已不存在|好"});
  EXPECT_EQ(org().commentsOn(library()).size(), 1u);
  ASSERT_EQ(screen->commentsArr().size(), 1u);
  EXPECT_EQ(screen->commentsArr()[0]->comment, "mine");
}

TEST_F(CommentScreen, WithoutTheUsersInformationItIsFetchedFirst) {
  comment("alice", "mine");
  // Without this information the screen cannot tell which comments are the user's own, so it has
  // to ask for it before it can offer deletion.
  store->setUserMessage(std::nullopt);
  auto screen = open();
  EXPECT_EQ(sentToKorp("/user", "get").size(), 1u);
  ASSERT_TRUE(store->userMessage());
  EXPECT_EQ(store->userMessage()->get("name").stringValue(), "Alice");
  EXPECT_EQ(ui::ListAutomation::swipeRow(screen->tableView(), {0, 0}), (std::vector<std::string>{"删除", "回复"}));
}

TEST_F(CommentScreen, CounterAt300And301AndSendRefusedAbove300) {
  auto screen = open();
  type(screen, std::string(300, 'a'));
  EXPECT_EQ(screen->numberLabel()->text(), "300/300");
  EXPECT_EQ(screen->numberLabel()->textColor(), ui::Color::grayColor());
  // The limit of 300 does not stop typing. The 301st character is taken, the counter turns red,
  // and only sending is refused, with the text left for the user to shorten.
  type(screen, "b");
  EXPECT_EQ(screen->numberLabel()->text(), "301/300");
  EXPECT_EQ(screen->numberLabel()->textColor(), ui::Color::redColor());
  ui::Automation::pressReturn(screen->txtView());
  idle();
  EXPECT_TRUE(sentToFiles("/file", "submitcomment").empty());
  EXPECT_EQ(screen->txtView()->text().size(), 301u);
}

TEST_F(CommentScreen, AFieldOf10000UnitsIsCutTo9999AtTheNextEdit) {
  auto screen = open();
  screen->txtView()->becomeFirstResponder();
  // Setting the text directly fills the field without the cut; the edit that follows triggers it.
  screen->txtView()->setText(std::string(10000, 'a'));
  type(screen, "b");
  // The b makes 10001 characters and the cut keeps the first 9999, so the b is lost together with
  // the last a.
  EXPECT_EQ(screen->txtView()->text(), std::string(9999, 'a'));
  EXPECT_EQ(screen->numberLabel()->text(), "9999/300");
}

TEST_F(CommentScreen, AnswerModeKeepsTheDraftForTheSameAuthorOnly) {
  comment("bob", "b1");
  comment("bob", "b2");
  comment("alice", "a1");
  auto screen = open();
  const std::string bob = std::to_string(corvane::test::Organisation::userNumber(userId("bob")));
  struct Step {
    std::int64_t row;
    std::string placeholder;
    std::string draftAfter;
  };
  // draftAfter is the text in the field just after the row is tapped. Row 0 starts empty and a
  // draft is typed; row 1 is Bob's too, so the draft is still there; row 2 is Alice's, so it is
  // gone.
  const std::vector<Step> steps = {{0, "回复 Bob:", ""}, {1, "回复 Bob:", "draft"}, {2, "回复 Alice:", ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    tapRow(screen, step.row);
    EXPECT_EQ(placeholder(screen), step.placeholder);
    EXPECT_EQ(screen->txtView()->text(), step.draftAfter);
    // Types a draft only where the field is empty, so each dismissal below happens over a filled
    // field and the answer is not ended by it.
    type(screen, step.draftAfter.empty() ? "draft" : "");
    ui::Automation::dismissKeyboard();
    idle();
  }
  EXPECT_EQ(answerID(), std::to_string(corvane::test::Organisation::userNumber(userId("alice"))));
  // From Alice back to Bob the author changes again, which drops her draft and makes Bob the one
  // answered.
  tapRow(screen, 0);
  ASSERT_EQ(answerID(), bob);
  // A failed send (the server refuses emoji) keeps the draft and the
  // answering placeholder, but the next send answers nobody.
  type(screen, "\xF0\x9F\x98\x80");
  ui::Automation::pressReturn(screen->txtView());
  idle();
  EXPECT_EQ(placeholder(screen), "回复 Bob:");
  // The answer is used up by the send whether or not it succeeds, while the placeholder changes
  // back only after a send that works.
  EXPECT_EQ(answerID(), "");
  EXPECT_FALSE(screen->txtView()->text().empty());
  screen->txtView()->becomeFirstResponder();
  screen->txtView()->setText("plain");
  ui::Automation::pressReturn(screen->txtView());
  idle();
  const auto sent = sentToFiles("/file", "submitcomment");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].json["answertoid"].stringValue(), bob);
  EXPECT_EQ(sent[1].json["answertoid"].stringValue(), "");
  EXPECT_EQ(org().commentsOn(library()).back().comment, "plain");
  EXPECT_EQ(placeholder(screen), "可输入300字评论...");
}

// The keyboard hidden over an empty field while answering: a phone keeps
// the answer (and its placeholder), a pad ends it.
TEST_F(CommentScreen, HidingTheKeyboardWithAnEmptyFieldEndsAnAnswerOnAPadOnly) {
  comment("bob", "b1");
  const std::string bob = std::to_string(corvane::test::Organisation::userNumber(userId("bob")));
  struct Case {
    const char* device;
    bool pad;
    std::string answerAfter;
    std::string placeholderAfter;
  } cases[] = {{"phone", false, bob, "回复 Bob:"}, {"pad", true, "", "可输入300字评论..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    if (c.pad)
      viewtest::usePad();
    else
      viewtest::usePhone();
    // A new window for each device, made after the device is chosen and before the screen is
    // pushed.
    showWindow(std::make_shared<ui::ViewController>());
    auto screen = open();
    tapRow(screen, 0);
    // Checked before the keyboard goes, so that an empty answerID afterwards on the pad is known
    // to come from hiding it.
    ASSERT_EQ(answerID(), bob);
    ASSERT_TRUE(screen->txtView()->isFirstResponder()) << "answering takes the keyboard";
    ASSERT_TRUE(screen->txtView()->text().empty());
    ui::Automation::dismissKeyboard();
    idle();
    EXPECT_FALSE(screen->txtView()->isFirstResponder());
    EXPECT_EQ(answerID(), c.answerAfter);
    EXPECT_EQ(placeholder(screen), c.placeholderAfter);
  }
  // The loop ends on the pad, so the phone is put back.
  viewtest::usePhone();
}

TEST_F(CommentScreen, ALongPressOffersCopyOnlyAndCopiesTheCommentText) {
  comment("bob", "worth keeping");
  auto screen = open();
  EXPECT_EQ(screen->tableView()->longPressRowAtIndexPath({0, 0}), std::vector<std::string>{"copy:"});
  // The action is chosen by the same name the menu lists, and the pasteboard then holds the
  // comment's text without its author.
  ASSERT_TRUE(screen->tableView()->chooseMenuAction_forRowAtIndexPath("copy:", {0, 0}));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "worth keeping");
}

TEST_F(CommentScreen, APullReloadsAndDiscardsTheDraftAndTheAnswer) {
  comment("bob", "first");
  auto screen = open();
  tapRow(screen, 0);
  type(screen, "draft");
  ASSERT_NE(answerID(), "");
  // Added behind the open screen, so the second entry can only come from the reload.
  comment("bob", "second");
  screen->refreshControl()->pull();
  idle();
  EXPECT_EQ(screen->commentsArr().size(), 2u);
  EXPECT_EQ(screen->txtView()->text(), "");
  EXPECT_EQ(answerID(), "");
  EXPECT_EQ(placeholder(screen), "可输入300字评论...");
  EXPECT_FALSE(screen->refreshControl()->isRefreshing());
}

TEST_F(CommentScreen, AnAnswerWithoutCommentsAndMode0ClosesTheScreen) {
  corvane::test::TestCorvane::MetadataSettings settings;
  settings.commentsModeOff = true;
  // The server is started again with comments switched off before the screen opens, because the
  // first load has to meet that answer.
  startServer(settings);
  auto screen = open();
  EXPECT_NE(stack->topViewController(), screen);
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
  EXPECT_TRUE(shows("加载失败，评论功能没有正常启用，请联系管理员"));
}

// A comment sent and answered 200 with no comment made, or a list answered
// 200 without a body, is told as the server's failure in the new words; the
// list shows nothing that is not on the server.
TEST_F(CommentScreen, AnAnswerThatIsNoneIsToldAsTheServersFailure) {
  // Looks for the failure text anywhere in a recorded line, so it matches whatever title or button
  // surrounds it.
  auto told = [this] {
    for (const auto& line : performer->calls)
      if (line.find(PXDData::kAnsweredFailureText) != std::string::npos) return true;
    return false;
  };
  auto screen = open();
  // An empty body, an object without fields and something that is not JSON: all three arrive with
  // status 200, so the status alone must not count as success.
  for (const std::string body : {"", "{}", "<html>sign in</html>"}) {
    SCOPED_TRACE(body);
    server().vlsp().on("/file", "submitcomment",
                       [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.text(body, "application/json", 200);
                       });
    // Cleared in each round, or a message from the previous body would satisfy told().
    performer->calls.clear();
    screen->txtView()->becomeFirstResponder();
    screen->txtView()->setText("looks right");
    ui::Automation::pressReturn(screen->txtView());
    idle();
    EXPECT_TRUE(told()) << testing::PrintToString(performer->calls);
    EXPECT_TRUE(screen->commentsArr().empty());
  }
  // The list request gets its empty answer only now, so the opening load and the sends above met
  // the normal one.
  server().vlsp().on("/file", "getcomment", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("", "application/json", 200);
  });
  performer->calls.clear();
  screen->refreshControl()->pull();
  idle();
  EXPECT_TRUE(told()) << testing::PrintToString(performer->calls);
  EXPECT_EQ(stack->topViewController(), screen) << "the screen stays";
}

TEST_F(CommentScreen, OfflineNothingIsAskedAndTheUserIsTold) {
  // With a comment waiting on the server, the empty list at the end shows that nothing was loaded,
  // not that there was nothing to load.
  comment("bob", "first");
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto screen = open();
  EXPECT_TRUE(sentToFiles("/file", "getcomment").empty());
  EXPECT_TRUE(noticed("网络连接失败"));
  EXPECT_TRUE(screen->commentsArr().empty());
}

TEST_F(CommentScreen, TheCommentTargetMakesTheScreenForTheNamedDocument) {
  // The router finds target and action by their names as text, so the target has to be registered
  // before the call.
  Target_CommentModule::registerWithRouter();
  ns::Value made = kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget(
      "CommentModule", "PXDCommentViewController",
      ns::Value(ns::Dictionary{{"name", "report.docx"}, {"gns", library()}}), false);
  // The router returns a general value; the screen is taken out by its type, and the null check
  // catches a value of another kind.
  auto screen = made.objectAs<PXDCommentViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->name(), "report.docx");
  EXPECT_EQ(screen->gns(), library());
}

}  // namespace
}  // namespace metadatascreens
