// The folder screen's move and copy on the local Corvane: a selection moved
// through name clashes (the same-name dialog, its box remembered, each entry
// re-sent with "3"); a copy into its own folder keeps both without a dialog;
// a move through the real chooser marks the destination's screen once and
// that screen refreshes when shown; a refused create right sends no move; a
// sign-out row ends a single move with overlay and shield gone.
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"
#include "newgen/requests/entry/PXDCopyToRequest.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"
#include "tests/support/AnswerFaults.h"

namespace browsertest {
namespace {

// A test here opens the Documents screen, selects entries, starts a move or copy and waits for the
// chooser. It then either answers for the chooser through chosen() and calls the screen's delegate
// method itself, or walks the real chooser. Selections go through moveFilesToDelegate and
// copyFilesToDelegate, single entries through moveFileToDelegate and copyFileToDelegate.
class EntryMoveCopyTest : public EntryActionsFixture {
 protected:
  void SetUp() override {
    // The base runs first, so that the performer set below is the one in force when a test body
    // starts.
    EntryActionsFixture::SetUp();
    // The store's own performer: the requests' batch values are the store's.
    PXDRequestTableCheck::setPerformer(nullptr);
  }
  void TearDown() override {
    // The same-name dialog is a shared instance that outlives a test. One left up by a failed
    // assertion would still show its text in the next test and satisfy dialogShows() too early.
    PXDMyHaveSameNameAlertView::sharedAlertView()->removeMyDefineView();
    EntryActionsFixture::TearDown();
  }
  // As the chooser answers: the destination's name, then the screen's call.
  void chosen(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name) {
    // Dismissed without animation, and whatever is still running is finished, so no chooser lies
    // over the screen when the delegate method is called. With no chooser presented only the name
    // is recorded.
    if (auto chooser = presentedOver(screen)) chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    // The refusal alert quotes this name, so a test that checks the alert's message depends on it.
    store->setDestFolderName(name);
  }
  // Judges by the text on screen, not by the state of the shared view. Being static it can be
  // called from lambdas that capture nothing.
  static bool dialogShows() { return shows("目标位置已存在同名文档"); }
};

TEST_F(EntryMoveCopyTest, ASelectionMovedThroughClashesIsReSentWithTheRememberedReplace) {
  const std::string photos = docid("Alice/Photos");
  // Both names are put in the destination beforehand, so each of the two moves meets a clash: one
  // to tick the box on, one to show that the answer is remembered.
  org().addFile(photos, "readme.txt", "older");
  org().addFile(photos, "plan.docx", "older");
  const std::string readme = docid("Alice/Documents/readme.txt");
  const std::string plan = docid("Alice/Documents/plan.docx");
  auto screen = openDocuments();
  choose(screen, {"readme.txt", "plan.docx"});
  screen->moveButtonItemTapped();
  ASSERT_TRUE(chooserOf(screen)) << "the chooser is up";
  EXPECT_TRUE(store->isMoveNotCopy());
  EXPECT_FALSE(store->isSingleMove());
  // The queue holds the docids in the order they were chosen, and the requests checked further
  // down follow that order.
  EXPECT_EQ(store->filesWhichMoveArr(), (ns::Array{ns::Value(readme), ns::Value(plan)}));
  EXPECT_EQ(screen->moveSelectArr().size(), 2u);
  chosen(screen, "Photos");
  // Opening the screen has already asked for a listing. Cleared here, the log lets a count of one
  // "list" mean the refresh that ends the run.
  server().vlsp().clearRequests();
  screen->moveFilesToDelegate(photos);
  waitUntil([] { return dialogShows(); });
  EXPECT_TRUE(screen->clearView()) << "the shield while the selection runs";
  EXPECT_TRUE(shows("readme.txt"));
  // The box applies "替换" to the later file clashes of this move.
  ui::Automation::tap(PXDMyHaveSameNameAlertView::sharedAlertView()->chooseButton());
  // The box has to be ticked before this tap, since the tap gives the answer and lets the run go
  // on to the second file.
  ui::Automation::tap(PXDMyHaveSameNameAlertView::sharedAlertView()->changeButton());
  // Both conditions are needed: the shield gone shows that the selection is through, the one
  // listing that the refresh has been sent. waitForListing then sees that refresh to its end.
  waitUntil([&] { return !screen->clearView() && server().vlsp().requestsFor("/dir", "list").size() == 1; });
  waitForListing(screen);

  // Each file goes out twice, first with "1", which meets the clash, then with "3", which
  // replaces. The second "3" follows without a dialog.
  EXPECT_EQ(sent("/dir", "move"), (std::vector<std::string>{readme, readme, plan, plan}));
  EXPECT_EQ(ondups("move"), (std::vector<std::string>{"1", "3", "1", "3"}));
  EXPECT_FALSE(dialogShows()) << "asked once";
  EXPECT_TRUE(org().children(docid("Alice/Documents")).empty());
  // Photos starts with one entry and was given two older files, which makes three. Replacing keeps
  // it at three, where keeping both would have made five.
  EXPECT_EQ(org().children(photos).size(), 3u);
  EXPECT_TRUE(store->filesWhichMoveArr().empty());
  EXPECT_TRUE(atRest(screen));
}

TEST_F(EntryMoveCopyTest, ASelectionOfOneIsMovedOrCopiedAsTheBatchItIs) {
  const std::string readme = docid("Alice/Documents/readme.txt");
  struct Case {
    bool move;
    const char* folder;
  } cases[] = {{false, "Alice/Photos"}, {true, "Alice/Media"}};
  // The copy comes first because it leaves readme.txt in Documents for the move to take. The
  // folders differ because a move into Photos would clash with the copy just made there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string destination = docid(c.folder);
    // Counted afresh in each round, so the check after the run needs no knowledge of what the
    // folder held at the start.
    const std::size_t before = org().children(destination).size();
    auto screen = openDocuments();
    choose(screen, {"readme.txt"});
    if (c.move)
      screen->moveButtonItemTapped();
    else
      screen->copyButtonItemTapped();
    ASSERT_TRUE(chooserOf(screen)) << "the chooser is up";
    // The toolbar's buttons take the batch path even for one entry. The single path is entered
    // through moveFileAndFolderToDestination and copyFileAndFolderToDestination.
    EXPECT_FALSE(store->isSingleMove());
    ASSERT_EQ(screen->moveSelectArr().size(), 1u) << "the one entry is queued";
    chosen(screen, c.folder);
    server().vlsp().clearRequests();
    if (c.move)
      screen->moveFilesToDelegate(destination);
    else
      screen->copyFilesToDelegate(destination);
    waitUntil([&] { return !screen->clearView() && server().vlsp().requestsFor("/dir", "list").size() == 1; });
    waitForListing(screen);
    // One request and no second one: without a clash nothing is re-sent.
    EXPECT_EQ(sent("/dir", c.move ? "move" : "copy"), (std::vector<std::string>{readme}));
    EXPECT_EQ(org().children(destination).size(), before + 1);
    EXPECT_TRUE(atRest(screen));
  }
}

TEST_F(EntryMoveCopyTest, ACopiedSelectionGoesOnAfterIgnoreAndReSendsKeepBothWithTwo) {
  const std::string photos = docid("Alice/Photos");
  org().addFile(photos, "readme.txt", "older");
  org().addFile(photos, "plan.docx", "older");
  auto screen = openDocuments();
  choose(screen, {"readme.txt", "plan.docx"});
  screen->copyButtonItemTapped();
  ASSERT_TRUE(chooserOf(screen));
  chosen(screen, "Photos");
  server().vlsp().clearRequests();
  screen->copyFilesToDelegate(photos);
  auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
  waitUntil([] { return dialogShows(); });
  ui::Automation::tap(dialog->ignoreButton());
  // The dialog's text alone would not do, as the first dialog may still show right after the tap.
  // The second "copy" request proves that the run has reached plan.docx.
  waitUntil([&] { return dialogShows() && ondups("copy").size() == 2; });
  ui::Automation::tap(dialog->retainButton());
  waitUntil([&] { return !screen->clearView() && server().vlsp().requestsFor("/dir", "list").size() == 1; });
  waitForListing(screen);

  // readme.txt is sent once and then ignored, plan.docx is sent again after the answer: three
  // requests for two files.
  EXPECT_EQ(sent("/dir", "copy"), (std::vector<std::string>{docid("Alice/Documents/readme.txt"),
                                                              docid("Alice/Documents/plan.docx"),
                                                              docid("Alice/Documents/plan.docx")}));
  EXPECT_EQ(ondups("copy"), (std::vector<std::string>{"1", "1", "2"}));
  // One entry at the start plus two older files makes three, and the kept copy of plan.docx is the
  // fourth.
  EXPECT_EQ(org().children(photos).size(), 4u) << "the ignored one not copied, the kept one beside its twin";
  EXPECT_EQ(org().children(docid("Alice/Documents")).size(), 2u);
  EXPECT_TRUE(atRest(screen));
}

TEST_F(EntryMoveCopyTest, ARefusedCreateRightStopsACopiedSelectionAndItsOkTakesTheShieldAway) {
  const std::string photos = docid("Alice/Photos");
  org().withholdPermission(org().userByAccount("alice")->id, photos, 8);
  auto screen = openDocuments();
  choose(screen, {"readme.txt", "plan.docx"});
  screen->copyButtonItemTapped();
  ASSERT_TRUE(chooserOf(screen));
  chosen(screen, "Photos");
  server().vlsp().clearRequests();
  screen->copyFilesToDelegate(photos);
  waitUntil([] { return !ui::ListAutomation::alertButtonTitles().empty(); });
  // The folder in the message is the name recorded by chosen(), and the verb is the copy's; the
  // refused move further down has its own wording.
  EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->alert()->message(),
            std::optional<std::string>("无法执行复制操作，您对选择的目标文件夹\"Photos\"没有新建权限"));
  EXPECT_TRUE(screen->clearView()) << "the shield until the alert is answered";
  ui::ListAutomation::pickAlertButton("好");
  waitForListing(screen);
  // The refusal comes before the first request, so neither of the two files is sent.
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "copy").empty());
  EXPECT_EQ(org().children(photos).size(), 1u);
  EXPECT_TRUE(atRest(screen));
}

// Any 200 makes the copy: one without a body or with "{}" ends the run as
// done, nothing told. The server's error object or a page in its place is
// the copy's failure: its check tells it. Only a 200 makes the copy: "{}"
// under 201 is told as well.
TEST_F(EntryMoveCopyTest, ACopyAnswered200IsDoneUnlessItIsTheServersErrorOrAPage) {
  using corvane::test::AnswerFault;
  const std::string photos = docid("Alice/Photos");
  for (const auto& answer : corvane::test::bodiesOf200AndAnObjectUnder201()) {
    SCOPED_TRACE(answer.stem);
    // These two bodies count as success. The others, the object under 201 among them, have to be
    // told to the user.
    const bool done = answer.fault == AnswerFault::EmptyBody || answer.fault == AnswerFault::EmptyObject;
    auto screen = openDocuments();
    choose(screen, {"readme.txt"});
    screen->copyButtonItemTapped();
    ASSERT_TRUE(chooserOf(screen));
    chosen(screen, "Photos");
    corvane::test::answerWith(server().vlsp(), "/dir", "copy", answer);
    // Notices pile up over the rounds, so a new one is recognised by the count growing past this
    // mark.
    const std::size_t toldBefore = notices().size();
    server().vlsp().clearRequests();
    // The run may end before the call returns, so that its marks are gone
    // already: what it sent shows it ran.
    screen->copyFilesToDelegate(photos);
    // Told by an alert, or by a notice once the screen is at rest; done
    // once the selection's marks are gone.
    waitUntil([&] {
      // An alert ends the wait in either case, so one that shows up for a copy expected to be done
      // fails the check below instead of holding up the wait.
      return !ui::ListAutomation::alertButtonTitles().empty() ||
             (atRest(screen) && (done ? store->filesWhichMoveArr().empty() : notices().size() > toldBefore));
    });
    server().vlsp().clearFaults();
    // Exactly one request: neither a success nor a failure makes the screen send the copy again.
    EXPECT_EQ(server().vlsp().requestsFor("/dir", "copy").size(), 1u);
    const bool told = !ui::ListAutomation::alertButtonTitles().empty() || notices().size() > toldBefore;
    EXPECT_EQ(told, !done) << testing::PrintToString(notices());
    // An alert has to be answered before the next round, because the screen comes to rest only
    // after that.
    if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty()) {
      ui::ListAutomation::pickAlertButton(buttons.front());
      waitUntil([&] { return atRest(screen); });
    }
    if (done) EXPECT_TRUE(store->filesWhichMoveArr().empty()) << "the copy ran to its end";
  }
}

// A move or a copy of a selection that fails for the network, its
// connection lost after the request went or the request timed out, is told
// once, in the new table's words for both. The listing that ends it, which
// the runner answers offline since the failure marked the network
// unavailable, tells nothing more; nothing was moved or copied.
TEST_F(EntryMoveCopyTest, ANetworkFailureOfAMoveOrCopyIsToldOnce) {
  const std::string photos = docid("Alice/Photos");
  for (const bool move : {false, true}) {
    for (const bool lost : {true, false}) {
      SCOPED_TRACE(std::string(move ? "move, " : "copy, ") + (lost ? "connection lost" : "timed out"));
      const char* method = move ? "move" : "copy";
      auto screen = openDocuments();
      choose(screen, {"readme.txt"});
      move ? screen->moveButtonItemTapped() : screen->copyButtonItemTapped();
      ASSERT_TRUE(chooserOf(screen));
      chosen(screen, "Photos");
      const std::size_t toldBefore = notices().size();
      std::optional<corvane::test::TestServer::Hold> held;
      // A lost connection needs only the fault. For a timeout the server holds the request back,
      // so that it stays unanswered while the clock moves on.
      if (lost)
        server().vlsp().dropConnections("/dir", method);
      else
        held.emplace(server().vlsp().hold("/dir", method));
      move ? screen->moveFilesToDelegate(photos) : screen->copyFilesToDelegate(photos);
      if (held) {
        // The clock may move only once the request has arrived at the server, otherwise there
        // would be no running request to time out.
        ASSERT_TRUE(held->runMainUntilHeld());
        // One past the limit of the request in question, since move and copy each have their own
        // constant.
        ns::Clock::advance((move ? PXDMoveToRequest::kTimeout : PXDCopyToRequest::kTimeout) + 1);
      }
      // The notice alone is too early an end: the closing listing may still be under way, and it
      // is the one that could tell the failure a second time.
      waitUntil([&] { return notices().size() > toldBefore && atRest(screen) && ns::ActivityToken::liveCount() == 0; });
      if (held) held->drop();
      server().vlsp().clearFaults();
      // The failure marked the network unavailable. Without this wait the next round could start
      // offline and its request would not reach the server.
      waitUntil([&] { return store->sIsAvailableNetwork() && ns::ActivityToken::liveCount() == 0; });
      // Gives a late second notice the chance to appear before the notices are read; otherwise
      // "told once" could pass too soon.
      ns::RunLoop::main().runUntilIdle();
      ui::Automation::settle();
      const auto all = notices();
      // Only the notices past the mark are compared. With one notice from the round before, the
      // slice starts at index 1 and has to hold exactly one text.
      EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(toldBefore), all.end()),
                std::vector<std::string>{"无法连接服务器|哭脸"});
      // The entry still in Documents and absent from Photos also lets the next round start from
      // the same state, without a clash.
      EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
      EXPECT_FALSE(org().entryAtNamePath("Alice/Photos/readme.txt"));
    }
  }
}

TEST_F(EntryMoveCopyTest, ACopyIntoItsOwnFolderKeepsBothWithoutADialog) {
  const std::string docs = docid("Alice/Documents");
  auto screen = openDocuments();
  choose(screen, {"readme.txt"});
  screen->copyFileAndFolderToDestination();
  ASSERT_TRUE(chooserOf(screen));
  EXPECT_FALSE(store->isMoveNotCopy());
  // The flag tells one entry from a selection, not a move from a copy: it is true here although
  // isMoveNotCopy() is false.
  EXPECT_TRUE(store->isSingleMove());
  EXPECT_EQ(store->moveDocID(), std::optional<std::string>(docid("Alice/Documents/readme.txt")));
  chosen(screen, "Documents");
  server().vlsp().clearRequests();
  screen->copyFileToDelegate(docs);
  waitUntil([&] { return server().vlsp().requestsFor("/dir", "list").size() == 1; });
  waitForListing(screen);

  // The first request clashes with the entry itself. As the destination is the folder it lies in,
  // the re-send with "2" follows without a question.
  EXPECT_EQ(ondups("copy"), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(dialogShows());
  EXPECT_EQ(org().children(docs).size(), 3u);
  EXPECT_EQ(names(screen).size(), 3u) << "the refresh shows the copy";
  EXPECT_TRUE(atRest(screen));
}

TEST_F(EntryMoveCopyTest, AMoveThroughTheChooserMarksTheDestinationsScreenOnce) {
  const std::string library = docid("Alice");
  auto screen = openDocuments();
  // Index 1 is the screen below Documents on the navigation stack, so it is the destination's own
  // screen and is shown again by the pop at the end.
  auto libraryScreen = std::dynamic_pointer_cast<PXDCategoryTableViewController>(tab->viewControllers().at(1));
  ASSERT_TRUE(libraryScreen);
  // Two moves into the same folder: the second finds the mark already set and must not add
  // another.
  for (const char* name : {"readme.txt", "plan.docx"}) {
    choose(screen, {name});
    screen->moveFileAndFolderToDestination();
    auto chooser = chooserOf(screen);
    ASSERT_TRUE(chooser);
    walkChooser(chooser, {"Alice"});
    // The real chooser is used here, so the destination's name and the call to the screen come
    // from it and not from chosen().
    ui::Automation::tapBarButtonItem(levelOf(chooser)->moveItem());
    // Waits on the server's tree, because the entry gone from its old path is what proves the
    // move.
    waitUntil([&] { return !org().entryAtNamePath(std::string("Alice/Documents/") + name); });
    waitForListing(screen);
    EXPECT_EQ(store->destFolderName(), std::optional<std::string>("Alice"));
    EXPECT_EQ(store->viewShouldUpdateWithNetArr(), ns::Array{ns::Value(library)}) << "marked once";
    EXPECT_TRUE(atRest(screen));
  }
  EXPECT_TRUE(names(screen).empty());

  // Cleared before the pop, so the one listing counted below can only come from the library screen
  // being shown.
  server().vlsp().clearRequests();
  tab->popViewControllerAnimated(false);
  ui::Automation::finishAnimations();
  waitForListing(libraryScreen);
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), 1u) << "refreshed from the server when shown";
  // Showing the screen uses the mark up; a mark left behind would call for another refresh the
  // next time.
  EXPECT_TRUE(store->viewShouldUpdateWithNetArr().empty());
  const auto shown = names(libraryScreen);
  for (const char* name : {"readme.txt", "plan.docx"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
}

TEST_F(EntryMoveCopyTest, ARefusedCreateRightSendsNoMoveAndItsOkEndsTheMove) {
  const std::string photos = docid("Alice/Photos");
  org().withholdPermission(org().userByAccount("alice")->id, photos, 8);
  auto screen = openDocuments();
  choose(screen, {"readme.txt"});
  screen->moveFileAndFolderToDestination();
  auto chooser = chooserOf(screen);
  ASSERT_TRUE(chooser);
  walkChooser(chooser, {"Alice", "Photos"});
  // Cleared after the walk through the folders, so that only what the tap on the move item causes
  // is looked at.
  server().vlsp().clearRequests();
  ui::Automation::tapBarButtonItem(levelOf(chooser)->moveItem());
  waitUntil([] { return !ui::ListAutomation::alertButtonTitles().empty(); });
  EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->alert()->message(),
            std::optional<std::string>("无法执行移动操作，您对选择的目标文件夹\"Photos\"没有新建权限"));
  // A single move is covered by the overlay, where a selection has the shield; both have to be
  // gone for the closing check.
  EXPECT_TRUE(overlayShows(screen)) << "until the alert is answered";
  ui::ListAutomation::pickAlertButton("好");
  waitForListing(screen);
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "move").empty());
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
  EXPECT_TRUE(atRest(screen));
}

TEST_F(EntryMoveCopyTest, ASingleMoveIntoItsOwnFolderSendsNothing) {
  auto screen = openDocuments();
  choose(screen, {"readme.txt"});
  screen->moveFileAndFolderToDestination();
  ASSERT_TRUE(chooserOf(screen));
  chosen(screen, "Documents");
  server().vlsp().clearRequests();
  server().korp().clearRequests();
  screen->moveFileToDelegate(docid("Alice/Documents"));
  waitForListing(screen);
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "move").empty());
  // Not even the permission check goes out: the move ends before it asks the server anything. A
  // copy into the same folder does send its requests.
  EXPECT_TRUE(server().korp().requestsFor("/perm1", "check").empty());
  EXPECT_TRUE(atRest(screen));
}

TEST_F(EntryMoveCopyTest, ASignOutRowEndsASingleMoveWithOverlayAndShieldGone) {
  // The checks' decisions recorded: the sign-out row takes no step of the
  // move, and the user stays signed in for the screen's refresh.
  PXDRequestTableCheck::setPerformer(performer);
  auto screen = openDocuments();
  choose(screen, {"readme.txt"});
  screen->moveFileAndFolderToDestination();
  ASSERT_TRUE(chooserOf(screen));
  chosen(screen, "Photos");
  server().vlsp().failWith("/dir", "move", 401, ns::Dictionary{{"errcode", 401001}, {"errmsg", "expired"}});
  server().vlsp().clearRequests();
  screen->moveFileToDelegate(docid("Alice/Photos"));
  // The request is logged before its answer is handled, so the wait also needs the screen's flag
  // to be set.
  waitUntil([&] { return !server().vlsp().requestsFor("/dir", "move").empty() && screen->isNotRefresh(); });
  // The recording performer keeps the names of the steps it is asked for, which is how the
  // sign-out can be seen without taking place.
  EXPECT_NE(std::find(performer->calls.begin(), performer->calls.end(), "IPDisabled"),
            performer->calls.end()) << "the row signs the user out";
  EXPECT_TRUE(atRest(screen));
}

// The parameter is the answer to the lock question: true taps "确定", false taps "取消".
class LockedFoldersMoveTest : public EntryMoveCopyTest, public testing::WithParamInterface<bool> {};

TEST_P(LockedFoldersMoveTest, TheTickedAnswerToTheLockQuestionServesEveryLaterFolder) {
  const bool proceed = GetParam();
  const std::string docs = docid("Alice/Documents");
  const std::string photos = docid("Alice/Photos");
  std::vector<std::string> folders;
  for (const char* name : {"A", "B", "C"}) {
    // Only A gets a locked file, the first time round. B and C are empty, so whatever happens to
    // them follows from the answer given for A.
    folders.push_back(org().addFolder(docs, name).docid);
    // A lock of alice's own: the question is asked, the server moves it.
    if (folders.size() == 1)
      org().setLockHolder(org().addFile(folders.back(), "held.txt", "x").docid, org().userByAccount("alice")->id);
  }
  auto screen = openDocuments();
  choose(screen, {"A", "B", "C"});
  screen->moveButtonItemTapped();
  ASSERT_TRUE(chooserOf(screen));
  chosen(screen, "Photos");
  server().vlsp().clearRequests();
  server().korp().clearRequests();
  screen->moveFilesToDelegate(photos);
  waitUntil([] { return shows("之后所有的相同操作执行此操作"); });
  EXPECT_TRUE(shows("您确定要移动文件夹\"A\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被移动，所在路径将保留"));
  // Ticked before the answer is tapped, so that the answer is taken for the later folders as well.
  ui::Automation::tap(ui::ViewQuery::withTag(PXDMyDefineAlertView::kOptionTag));
  ui::Automation::tap(ui::ViewQuery::text(proceed ? "确定" : "取消"));
  // A run in which every folder is skipped still ends with one refresh, so the same wait serves
  // both parameters.
  waitUntil([&] { return !screen->clearView() && server().vlsp().requestsFor("/dir", "list").size() == 1; });
  waitForListing(screen);

  // The remembered answer also spares B and C the query for locks, not just the question.
  EXPECT_EQ(korpCalls("/autolock", "getdirlockinfo"), 1u) << "asked for the first folder only";
  EXPECT_EQ(sent("/dir", "move"), proceed ? folders : std::vector<std::string>{});
  // Documents holds its two files plus the three folders, five in all. Moving the folders leaves
  // two, skipping them leaves five.
  EXPECT_EQ(org().children(docs).size(), proceed ? 2u : 5u);
  EXPECT_TRUE(atRest(screen));
}

// The names make a failing run readable as Move or Skip instead of a bare index.
INSTANTIATE_TEST_SUITE_P(MoveOrSkip, LockedFoldersMoveTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Move" : "Skip"; });

}  // namespace
}  // namespace browsertest
