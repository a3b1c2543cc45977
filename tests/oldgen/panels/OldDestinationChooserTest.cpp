// The old move and copy destination chooser on a local Corvane of an old
// version: presented over a screen as the old browser does, it lists alice's
// libraries in collapsed groups and her folders below them, greys what is
// being moved, creates folders, recovers from a folder the server no longer
// shows, shows what went wrong, and hands the chosen folder to the browser
// through yvTableViewMoveDelegate.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/panels/DestinationNavigationController.h"
#include "oldgen/screens/panels/DestinationTableViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TextField.h"
#include "shell/AppDelegate.h"
#include "tests/oldgen/panels/OldChooserDriving.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/HostileAnswerChecks.h"

namespace {

// Runs the old move and copy chooser against a local server and checks what it shows, what it asks
// for and what it reports. A test sets the mode and the selection in the shared store, presents
// the chooser, expands a group and opens rows by name to walk down the levels. The waiting helpers
// let a level's overlay go before its rows are read, since reading earlier would see a listing not
// yet merged. Results are then compared in several places: the level on top, the store, the
// server's record of requests, the notices and the calls this delegate writes down in order.
class RecordingOldMover : public ns::Object, public yvTableViewMoveDelegate {
 public:
  void moveFileToDelegate(const std::string& d) override { heard.push_back("moveFile " + d); }
  void moveFilesToDelegate(const std::string& d) override { heard.push_back("moveFiles " + d); }
  void copyFileToDelegate(const std::string& d) override { heard.push_back("copyFile " + d); }
  void copyFilesToDelegate(const std::string& d) override { heard.push_back("copyFiles " + d); }
  std::vector<std::string> heard;
};

// Holds the delegate and the last chooser presented as members, so a test can still question both
// after the chooser has been dismissed. A test that presents several times dismisses the earlier
// chooser first, because `chooser` names just the latest one.
class OldDestinationChooserTest : public oldbrowsertest::OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    mover = std::make_shared<RecordingOldMover>();
    // One known starting mode: a single move that names no entry, so no row is grey until a test
    // puts an id into moveDocID or filesWhichMoveArr.
    store->setIsMoveNotCopy(true);
    store->setIsSingleMove(true);
    store->setMoveDocID(std::nullopt);
    store->setFilesWhichMoveArr({});
    store->setIsIPDisabled(false);
    // Closing a chooser leaves this reference in the store, so it is cleared by hand here and
    // again in TearDown.
    store->setDestVC(nullptr);
    // An empty screen is enough as a base: present() needs just a root view controller in the
    // window to put the chooser over.
    showWindow(std::make_shared<ui::ViewController>());
  }
  void TearDown() override {
    // An alert left open by a test that stopped half way is closed before the chooser below it.
    if (SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    // Some tests close the chooser themselves and a failed one may never have presented it; both
    // checks keep those cases from being dismissed again. The animations are then finished before
    // the base fixture takes its parts down.
    if (chooser && chooser->presentingViewController()) chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    store->setDestVC(nullptr);
    OldBrowserFixture::TearDown();
  }

  // As the old browser opens it.
  void present() {
    // A fresh chooser on each call. Tests put their mode and selection into the store before
    // calling, so the chooser opens with them in place.
    chooser = DestinationNavigationController::initWithDelegate(mover);
    chooser->presentOver(window->rootViewController());
    ui::Automation::finishAnimations();
    waitForLevel();
  }
  // Looked up on each call, because opening a row puts another level on top. A level kept in a
  // variable stays the one it was; null comes back when the controller on top is of another type.
  std::shared_ptr<DestinationTableViewController> level() {
    return std::dynamic_pointer_cast<DestinationTableViewController>(chooser->topViewController());
  }
  // Hands out the lookup itself and not its result, so a wait that began on one level notices when
  // the next one takes its place.
  oldchoosertest::LevelOnTop onTop() {
    return [this] { return level(); };
  }
  void waitForLevel() { oldchoosertest::waitForLevel(onTop()); }
  void expandGroup(std::int64_t section) { oldchoosertest::expandGroup(level(), section); }
  void openRow(const std::string& name) { oldchoosertest::openRow(name, onTop()); }
  // The rows as shown: a grey one marked.
  std::vector<std::string> rows() { return oldchoosertest::rowTexts(level(), true); }
  // An empty result stands both for a row that is no yvCategoryCell and for one without an image,
  // so a comparison with a name fails in either case instead of crashing.
  std::string iconOfRow(std::int64_t section, std::int64_t row) {
    auto cell = std::dynamic_pointer_cast<yvCategoryCell>(level()->tableView()->cellForRowAtIndexPath({section, row}));
    auto image = cell ? cell->leftImageView()->image() : nullptr;
    return image ? image->name() : std::string();
  }
  std::string errorText() { return oldchoosertest::errorText(level()); }
  void createFolderNamed(const std::string& name) { oldchoosertest::createFolderNamed(level(), name); }
  // Counts the folder listings asked for one folder, matched by the docid in the request's body.
  // The record grows until clearRequests(), so the number is a total and not what the last step
  // added.
  std::size_t listingsOf(const std::string& namePath) {
    const std::string id = docid(namePath);
    auto all = server().vlsp().requestsFor("/dir", "list");
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.json["docid"].stringValue() == id; }));
  }
  std::size_t entryListings() { return server().korp().requestsFor("/entrydoc", "get").size(); }
  // Returns the notices that came since the last call and moves the mark forward. With three
  // notices and a mark of 1 it returns the last two and sets the mark to 3. Calling it and
  // dropping the result just skips what has been told so far.
  std::vector<std::string> newNotices() {
    auto all = notices();
    // The mark is capped at the present count: were the list shorter than the mark, the start
    // iterator would otherwise lie past the end.
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seenNotices, all.size())), all.end());
    seenNotices = all.size();
    return out;
  }

  std::shared_ptr<RecordingOldMover> mover;
  std::shared_ptr<DestinationNavigationController> chooser;
  std::size_t seenNotices = 0;
};

// The top level lists groups of libraries, not folders, so there is no place on it to move into or
// to create in.
TEST_F(OldDestinationChooserTest, TheTopShowsCollapsedGroupsAndOffersNothingToChoose) {
  present();
  auto top = level();
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->isTopMostFloor());
  EXPECT_EQ(top->rootFolderType(), 1);
  EXPECT_EQ(store->destVC(), std::static_pointer_cast<ui::ViewController>(top)) << "the application can close it";
  EXPECT_EQ(top->title(), "文档");
  // One request brings the libraries for all the groups; later tests count from this 1.
  EXPECT_EQ(entryListings(), 1u);
  auto table = top->tableView();
  auto header = std::dynamic_pointer_cast<ui::Label>(table->tableHeaderView());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text(), "    目标位置");
  ASSERT_GE(table->numberOfSections(), 1);
  for (std::int64_t s = 0; s < table->numberOfSections(); ++s)
    EXPECT_EQ(table->numberOfRowsInSection(s), 0) << "every group starts collapsed";
  auto group = std::dynamic_pointer_cast<ui::Button>(table->headerViewForSection(0));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->tag(), 1500);
  ASSERT_TRUE(top->toolBarIsAppear());
  // Both items are present but disabled, which differs from the refused device in the last test,
  // where the tool bar itself is missing.
  for (const auto& item : {top->renameButtonItem(), top->moveToButtonItem()}) EXPECT_FALSE(item->isEnabled());

  expandGroup(0);
  EXPECT_EQ(rows(), std::vector<std::string>{"Alice"});
  EXPECT_EQ(iconOfRow(0, 0), "个人文档");
  // The helper taps the header, and a tap toggles: the same call that opened the group now
  // collapses it.
  expandGroup(0);
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

// The store can name what is moved in two ways, by a single id or by a list. Both cases run with
// isSingleMove still true from SetUp, so it is the filled list that decides and not that flag.
TEST_F(OldDestinationChooserTest, TheEntriesBeingMovedAreGreyAndCannotBeEntered) {
  struct Case {
    const char* what;
    const char* single;                   // moveDocID
    std::vector<const char*> several;     // filesWhichMoveArr
    std::vector<std::string> shown;
  } cases[] = {
      {"one folder moved", "Alice/Documents", {}, {"Documents (grey)", "Media", "Photos"}},
      {"several: the list wins over the single id", "Alice/Documents", {"Alice/Photos", "Alice/Media"},
       {"Documents", "Media (grey)", "Photos (grey)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The single id is set in the second case too. Documents stays black there although moveDocID
    // names it, which shows that the two are not added together.
    store->setMoveDocID(docid(c.single));
    ns::Array several;
    for (const char* path : c.several) several.push_back(ns::Value(docid(path)));
    store->setFilesWhichMoveArr(several);
    present();
    expandGroup(0);
    openRow("Alice");
    EXPECT_EQ(rows(), c.shown);
    // The grey row's place differs by case: Documents is row 0 in the first, while in the second
    // row 0 is free and Media in row 1 is grey. The next line checks the icon of the other of
    // these two rows.
    EXPECT_EQ(iconOfRow(0, c.several.empty() ? 0 : 1), "grayFolder");
    EXPECT_EQ(iconOfRow(0, c.several.empty() ? 1 : 0), "folder");
    const std::string greyName = c.several.empty() ? "Documents" : "Media";
    EXPECT_THROW(ui::ListAutomation::selectCellShowing(greyName), ui::AutomationError) << "a grey row takes no touch";
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("    选择目标位置")));
    // Dismissed within the loop, so the next case opens a new chooser that meets the changed
    // store.
    chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

// Two flags choose among four delegate calls: isMoveNotCopy decides the verb and the button,
// isSingleMove decides between File and Files. A copy of several entries therefore arrives as
// copyFiles with the docid of the folder chosen.
TEST_F(OldDestinationChooserTest, TheChosenFolderReachesTheDelegateByOperationAndCount) {
  struct Case {
    bool move;
    bool single;
    const char* item;
    const char* heard;
  } cases[] = {
      {true, true, "移动到此位置", "moveFile"},
      {true, false, "移动到此位置", "moveFiles"},
      {false, true, "复制到此位置", "copyFile"},
      {false, false, "复制到此位置", "copyFiles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heard);
    mover->heard.clear();
    store->setIsMoveNotCopy(c.move);
    store->setIsSingleMove(c.single);
    // Emptied each round, since all four choose Photos and a name left by the round before would
    // satisfy the check below.
    store->setDestFolderName(std::nullopt);
    // A list is filled just for the cases with several entries; it is kept to compare with the
    // store after the choice.
    const ns::Array selection = c.single ? ns::Array{} : ns::Array{ns::Value(docid("Alice/Media"))};
    store->setFilesWhichMoveArr(selection);
    present();
    expandGroup(0);
    openRow("Alice");
    openRow("Photos");
    auto folder = level();
    EXPECT_TRUE(folder->renameButtonItem()->isEnabled());
    auto items = folder->myToolBar()->toolBar()->items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1], folder->renameButtonItem());
    // The same place in the tool bar, index 3, holds the move item or the copy item depending on
    // the mode.
    auto chosen = c.move ? folder->moveToButtonItem() : folder->copyToButtonItem();
    EXPECT_EQ(items[3], chosen);
    EXPECT_EQ(chosen->title(), c.item);
    EXPECT_TRUE(chosen->isEnabled());
    // The tap is not followed at once by finishing the animations: the checks in between catch the
    // state in which the delegate has been called and the chooser is still presented.
    ui::Automation::tapBarButtonItem(chosen);
    EXPECT_EQ(mover->heard, std::vector<std::string>{std::string(c.heard) + " " + docid("Alice/Photos")})
        << "told while the chooser still shows";
    EXPECT_TRUE(chooser->presentingViewController());
    ui::Automation::finishAnimations();
    EXPECT_EQ(store->destFolderName(), std::optional<std::string>("Photos"));
    EXPECT_FALSE(chooser->presentingViewController()) << "the chooser has gone";
    EXPECT_EQ(store->filesWhichMoveArr(), selection) << "a choice leaves the selection to the browser";
  }
}

// Cancelled from two levels below the top, so one tap must take down the whole chooser and not
// just go back a level. Unlike a choice, which leaves filesWhichMoveArr as it was, cancelling
// empties it.
TEST_F(OldDestinationChooserTest, CancelClosesEveryLevelForgetsTheSelectionAndTellsNothing) {
  store->setIsSingleMove(false);
  store->setFilesWhichMoveArr({ns::Value(docid("Alice/Documents"))});
  present();
  expandGroup(0);
  openRow("Alice");
  openRow("Photos");
  ui::Automation::tap(level()->cancelButton());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(chooser->presentingViewController());
  EXPECT_TRUE(store->filesWhichMoveArr().empty());
  EXPECT_TRUE(mover->heard.empty());
}

TEST_F(OldDestinationChooserTest, TidyingTheOldInterfaceClosesAnOpenChooserOnly) {
  auto app = std::make_shared<AppDelegate>();
  // Kept as a value because the first tidying empties the store's list, and the second half needs
  // the same selection again.
  const ns::Array moving{ns::Value(docid("Alice/Documents"))};
  store->setIsSingleMove(false);
  store->setFilesWhichMoveArr(moving);
  present();
  expandGroup(0);
  openRow("Alice");
  // The application is given no chooser here; it reaches the open one through the level that the
  // store's destVC names.
  app->OldVersionInitAppCurrentInterface();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(chooser->presentingViewController()) << "closed through the store's top level";
  EXPECT_TRUE(store->filesWhichMoveArr().empty());
  EXPECT_TRUE(mover->heard.empty());

  // The store still names the closed chooser: a later tidying leaves the
  // browser's next selection alone.
  store->setFilesWhichMoveArr(moving);
  app->OldVersionInitAppCurrentInterface();
  ui::Automation::finishAnimations();
  EXPECT_EQ(store->filesWhichMoveArr(), moving);
}

TEST_F(OldDestinationChooserTest, ANewFolderOf244UnitsOrOfSpacesIsSentAnd245AreRefused) {
  present();
  expandGroup(0);
  openRow("Alice");
  auto folder = level();

  // An empty name is refused at once with an alert, while one that is too long is told by a
  // delayed notice. The alert has to be answered before the next name can be typed.
  createFolderNamed("");
  EXPECT_EQ(SingleAlertView::sharedAlertView()->alert()->title(), std::optional<std::string>("创建文件夹失败"));
  EXPECT_EQ(SingleAlertView::sharedAlertView()->alert()->message(), std::optional<std::string>("名称不能为空"));
  ui::ListAutomation::pickAlertButton("确定");

  // Moves the mark past earlier notices, so the checks below see just what the long name causes.
  newNotices();
  // 245 units of which one character takes two.
  const std::string tooLong = std::string(243, 'a') + "\xF0\x9F\x98\x80";
  createFolderNamed(tooLong);
  EXPECT_TRUE(newNotices().empty()) << "told 0.6 s later";
  // The tests move this clock by hand, so the notice cannot come before this line and the empty
  // check above does not depend on how fast the test runs.
  ns::Clock::advance(0.6);
  EXPECT_EQ(newNotices(), std::vector<std::string>{"文件夹名长度不能大于244个字符|哭脸"});

  // 242 letters and one character of two UTF-16 units make 244. The pair of names fixes the unit
  // of the limit: this one takes 246 bytes in UTF-8 and must pass, while the refused one is 244
  // characters long if the last counts as one.
  const std::string longest = std::string(242, 'a') + "\xF0\x9F\x98\x80";
  for (const std::string& name : {longest, std::string("   ")}) {
    // The count before creating is needed because the level is already loaded: waitForLevel()
    // alone could return before the new listing has been asked for, and the rows would be the old
    // ones.
    const std::size_t listed = listingsOf("Alice");
    createFolderNamed(name);
    ns::Clock::advance(0.6);
    ns::RunLoop::main().runUntil([&] { return listingsOf("Alice") > listed; });
    waitForLevel();
  }
  auto created = server().vlsp().requestsFor("/dir", "create");
  // Four names were typed and two requests went out, so the empty and the overlong one were
  // stopped before the server.
  ASSERT_EQ(created.size(), 2u) << "nothing was sent for the other names";
  EXPECT_EQ(created[0].json["name"].stringValue(), longest);
  EXPECT_EQ(created[1].json["name"].stringValue(), "   ") << "sent as typed";
  EXPECT_EQ(created[0].json["ondup"].stringValue(), "2");
  // The same object is still on top: creating lists the level again and does not open the new
  // folder.
  EXPECT_EQ(level(), folder) << "the level stays";
  auto shown = rows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), longest), shown.end()) << "the new folder is listed";
}

// A level answered with a 200 that holds no listing, with the store's own
// reporting: told by its errcode's row or the base text, its stored rows
// kept, and never offered as an empty folder to copy into; an empty
// listing still is one.
TEST_F(OldDestinationChooserTest, ALevelAnsweredWithoutAListingIsToldKeepsItsRowsAndOffersNoDestination) {
  // Without a performer set here, errors go through the store's own reporting, whose notices the
  // shared check reads.
  KMBaseRequest::setPerformer(nullptr);
  store->setIsMoveNotCopy(false);
  // The checks are shared, so they reach this chooser through callbacks alone. Each callback looks
  // up the chooser or level when it is called, which lets the checks present and dismiss
  // repeatedly with one `drive`.
  corvane::test::ChooserDriving drive;
  drive.present = [this] { present(); };
  drive.dismiss = [this] {
    chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  };
  drive.expandGroup = [this](std::int64_t section) { expandGroup(section); };
  drive.open = [this](const std::string& name) { openRow(name); };
  drive.level = [this] { return std::static_pointer_cast<MoveCopyChooserLevel>(level()); };
  // Gets the full list of notices on each call, not newNotices(), so the mark kept in this fixture
  // plays no part.
  corvane::test::checkChooserAgainstAnswersThatAreNoListing(server(), *store, drive, [this] { return notices(); });
}

TEST_F(OldDestinationChooserTest, AFolderTheServerNoLongerShowsIsDetachedAndTheUserTold) {
  // The permission is taken before the chooser opens, yet Alice's listing still has the row, as
  // openRow below relies on. The refusal comes when the folder's own listing is asked for.
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Documents"), 1);
  present();
  expandGroup(0);
  openRow("Alice");
  newNotices();
  openRow("Documents");
  // One listing for the top level and one for the recovery after the refusal.
  EXPECT_EQ(entryListings(), 2u) << "the libraries are listed again";
  // The folder is not asked for a second time, in contrast to a library that the new libraries'
  // answer contains.
  EXPECT_EQ(listingsOf("Alice/Documents"), 1u);
  EXPECT_EQ(newNotices(), std::vector<std::string>{"没有权限执行此操作|哭脸"});
  EXPECT_EQ(rows(), std::vector<std::string>{"该目录下没有文件夹"});
  // The level stays open on its record, but that record no longer hangs in the tree.
  EXPECT_FALSE(level()->parentDoc()->parent());
  EXPECT_TRUE(reports().empty()) << "the refusal is told once, by the tree";
}

// After a refusal the libraries are fetched again, and a library found among them gets one more
// listing. The cases differ in how that second listing ends, and both must stop at two.
TEST_F(OldDestinationChooserTest, ALibraryTheLibrariesGiveBackIsListedAgainOnce) {
  struct Case {
    const char* what;
    bool refusedAgain;
    std::vector<std::string> shown;
    std::size_t libraryListings;
    std::vector<std::string> told;
  } cases[] = {
      {"the second listing answers", false, {"Documents", "Media", "Photos"}, 2, {}},
      {"refused again: no third round", true, {"该目录下没有文件夹"}, 2, {"没有权限执行此操作|哭脸"}},
  };
  // The refusal is the same under 200 as under any other status.
  for (const int status : {403, 200})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", refused under " + std::to_string(status));
    // Records, request logs and faults outlast a round, so they are reset for each; otherwise the
    // counts of 2 below would add up over the four rounds.
    treerecords::clearTree(context);
    server().korp().clearRequests();
    server().vlsp().clearRequests();
    // Set before presenting without harm to the top level, which loads from /entrydoc and not from
    // /dir.
    server().vlsp().failWith("/dir", "list", status,
                             ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no permission"}, {"detail", ""}}));
    present();
    expandGroup(0);
    newNotices();
    // The libraries' answer of the recovery is held until the folder listing
    // is set to answer (or not).
    auto held = server().korp().hold("/entrydoc", "get");
    // Tapped directly and not through openRow(), which would wait for a level that cannot finish
    // while the libraries' answer is held.
    ui::ListAutomation::selectCellShowing("Alice");
    ui::Automation::finishAnimations();
    // Once the libraries' request is held, the first folder listing has been refused and the
    // second has not been sent. That is the one moment at which the detached record can be seen.
    ASSERT_TRUE(held.runMainUntilHeld(1));
    EXPECT_FALSE(level()->parentDoc()->parent()) << "detached while the libraries are asked";
    // Has to come before the release: the released answer sets off the second listing, which would
    // otherwise meet the fault in both cases.
    if (!c.refusedAgain) server().vlsp().clearFaults();
    held.release();
    waitForLevel();
    EXPECT_EQ(listingsOf("Alice"), c.libraryListings);
    EXPECT_EQ(entryListings(), 2u);
    EXPECT_EQ(rows(), c.shown);
    EXPECT_EQ(newNotices(), c.told);
    // The library is back under its parent just when the second listing succeeded.
    EXPECT_EQ(static_cast<bool>(level()->parentDoc()->parent()), !c.refusedAgain);
    // In the case refused again the fault is still set and would reach into the next round.
    server().vlsp().clearFaults();
    chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

TEST_F(OldDestinationChooserTest, OfflineTheTopKeepsItsLibrariesAndAFolderShowsTheErrorView) {
  // A first visit on line stores the libraries and Alice's folders, so the offline visit has
  // something to keep at the top and something to cover below.
  present();
  expandGroup(0);
  openRow("Alice");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Documents", "Media", "Photos"}));
  chooser->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();

  // The device's network and the store's own flag are separate settings, and both are changed
  // together here and when going back on line.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  present();
  EXPECT_EQ(errorText(), "") << "the cached libraries stay on show";
  // At the top the failure is noted in errorAppear but noNetwork stays false, so its groups can
  // still be opened. In a folder noNetwork is true and the error view takes the rows' place.
  EXPECT_FALSE(level()->noNetwork());
  EXPECT_TRUE(level()->errorAppear());
  expandGroup(0);
  EXPECT_EQ(rows(), std::vector<std::string>{"Alice"});
  openRow("Alice");
  auto folder = level();
  EXPECT_TRUE(folder->noNetwork());
  EXPECT_EQ(errorText(), "网络连接失败");
  EXPECT_EQ(folder->tableView()->numberOfRowsInSection(0), 0) << "the cached folders are covered";
  EXPECT_FALSE(folder->moveToButtonItem()->isEnabled());
  EXPECT_FALSE(folder->renameButtonItem()->isEnabled());

  // Back on line, the next listing shows the rows again.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store->setSIsAvailableNetwork(true);
  // The level that failed is refreshed in place; it need not be closed and opened again to
  // recover.
  folder->refreshTriggered();
  waitForLevel();
  EXPECT_FALSE(folder->noNetwork());
  EXPECT_EQ(errorText(), "");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Documents", "Media", "Photos"}));
}

// A folder listing the server leaves unanswered is told as a time-out on
// Wi-Fi as on mobile data.
TEST_F(OldDestinationChooserTest, AFolderListingThatTimesOutIsToldAsOneOnAnyConnection) {
  for (ns::NetworkKind kind : {ns::NetworkKind::WiFi, ns::NetworkKind::Cellular}) {
    SCOPED_TRACE(kind == ns::NetworkKind::WiFi ? "Wi-Fi" : "mobile data");
    // The time-out before marked the server lost.
    treerecords::clearTree(context);
    store->setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(kind);
    present();
    expandGroup(0);
    // Held after the top level has loaded and before the row is tapped, so the library's listing
    // is the request caught.
    auto held = server().vlsp().hold("/dir", "list");
    ui::ListAutomation::selectCellShowing("Alice");
    ui::Automation::finishAnimations();
    ASSERT_TRUE(held.runMainUntilHeld(1));
    // One second past the limit. The request is known to be waiting by now, so the jump in time
    // meets a listing under way and the test does not really wait.
    ns::Clock::advance(DestinationChooserLevel::kListingTimeout + 1);
    waitForLevel();
    // The held request is let go without an answer after the level has settled, so no late listing
    // can change what is checked.
    held.drop();
    EXPECT_TRUE(level()->noNetwork());
    EXPECT_EQ(errorText(), "您的请求已超时");
    chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    server().vlsp().clearRequests();
  }
}

TEST_F(OldDestinationChooserTest, GroupsAreTitledByTheirViewKindOrTheirOldKind) {
  // The tree is written by hand, as the kinds needed here are easier to give as records than as
  // server answers: a root and four libraries of different kinds below it.
  auto root = treerecords::node(context, "/", "", -1, nullptr);
  auto rootKind = treerecords::insert<RootFolderDetail>(context);
  rootKind->setDocType(1);
  root->docDetail()->setRootFolderDetail(rootKind);
  struct Kept {
    const char* name;
    std::int64_t docType;
    std::int64_t viewType;
    const char* viewName;
    const char* viewTypeName;
  } kept[] = {{"Alice", 1, 0, nullptr, nullptr}, {"Team", 2, 21, nullptr, nullptr},
              {"Board", 3, 50, "Alpha", "Beta"}, {"Old", 7, 0, nullptr, nullptr}};
  int n = 0;
  for (const auto& k : kept) {
    auto library = treerecords::node(context, "gns://KEPT" + std::to_string(++n), k.name, -1, root);
    auto kind = treerecords::insert<RootFolderDetail>(context);
    kind->setDocType(k.docType);
    // Zero and null leave the field unset, which differs from storing a zero or an empty name.
    // Alice and Old thus have no view kind and must be titled by docType, while Board carries both
    // names and becomes Alpha-Beta.
    if (k.viewType) kind->setView_doctype(k.viewType);
    if (k.viewName) kind->setView_name(std::string(k.viewName));
    if (k.viewTypeName) kind->setView_doctypename(std::string(k.viewTypeName));
    library->docDetail()->setRootFolderDetail(kind);
  }
  ASSERT_TRUE(context->save());
  // With the connection dropped, no listing can replace the records saved above, and the groups
  // are built from them.
  server().korp().dropConnections("/entrydoc", "get");
  present();
  std::vector<std::string> titles;
  auto table = level()->tableView();
  for (std::int64_t s = 0; s < table->numberOfSections(); ++s)
    for (const auto& sub : table->headerViewForSection(s)->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) titles.push_back(label->text());
  // Both lists are sorted because the test is about the titles and not about the groups' order.
  std::sort(titles.begin(), titles.end());
  std::vector<std::string> expected{"个人文档", "共享群组文档", "Alpha-Beta", "其他文档库"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
}

TEST_F(OldDestinationChooserTest, OnThePadTheChooserIsAFormSheetAndTheRefusedDeviceHasNoToolBar) {
  // The window made in SetUp belongs to the phone layout, so a new one is shown after switching to
  // the pad.
  viewtest::usePad();
  showWindow(std::make_shared<ui::ViewController>());
  present();
  EXPECT_EQ(chooser->modalPresentationStyle(), ui::ModalPresentationStyle::FormSheet);
  EXPECT_EQ(chooser->preferredContentSize(), ui::SizeMake(400, 500));
  auto top = level();
  EXPECT_EQ(top->navigationBar()->frame().width(), 400);
  const double S = ui::Application::sharedApplication().statusBarFrame().height();
  // The table begins at 44 and ends at 495, or at 461 when the status bar is taller than 20; the
  // tool bar reaches the bottom of the view in both cases.
  EXPECT_EQ(top->tableView()->frame(), ui::RectMake(0, 44, 400, S > 20 ? 417 : 451));
  EXPECT_EQ(top->myToolBar()->frame().maxY(), top->view()->bounds().height());
  chooser->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();

  // Set before the chooser is presented again. Even in a folder, where the items would be enabled,
  // the level then has no tool bar in its view.
  store->setIsIPDisabled(true);
  present();
  expandGroup(0);
  openRow("Alice");
  EXPECT_FALSE(level()->toolBarIsAppear());
  EXPECT_FALSE(level()->myToolBar()->superview());
  store->setIsIPDisabled(false);
}

}  // namespace
