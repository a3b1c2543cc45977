// The move and copy destination chooser on the local Corvane: created
// through the router, it lists the libraries and folders of alice's tree,
// greys the entries being moved, offers its tool bar below the top, creates
// folders, tells the mover where to go, and shows what went wrong.
#include <gtest/gtest.h>

#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/TextField.h"
#include "shell/Target_MoveOrCopyModule.h"
#include "tests/PXDController/panels/PanelsServerFixture.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/HostileAnswerChecks.h"
#include "tests/support/TestCorvane.h"

namespace {

// Stands in for the screen that asked for the chooser. It is an ns::Object because the router
// takes the delegate as a value holding an object, and a move delegate because the chooser answers
// through that interface. The four methods are move or copy, for one entry or several, and each
// notes the destination's id.
class RecordingMover : public ns::Object, public PXDyvTableViewMoveDelegate {
 public:
  void moveFileToDelegate(const std::string& d) override { heard.push_back("moveFile " + d); }
  void moveFilesToDelegate(const std::string& d) override { heard.push_back("moveFiles " + d); }
  void copyFileToDelegate(const std::string& d) override { heard.push_back("copyFile " + d); }
  void copyFilesToDelegate(const std::string& d) override { heard.push_back("copyFiles " + d); }
  std::vector<std::string> heard;
};

// Drives the chooser against a local server: present() opens it through the router, expandGroup()
// and open() walk down the tree, and rows(), names() and emptyText() read what the top level
// shows. The helpers look at the top level afresh on each call, so they follow pushes and pops.
class ChooserTest : public PanelsServerFixture {
 protected:
  void SetUp() override {
    PanelsServerFixture::SetUp();
    PXDRequestTableCheck::setPerformer(performer);
    // The router can only make the chooser once its target is registered, so this comes before any
    // present().
    Target_MoveOrCopyModule::registerWithRouter();
    mover = std::make_shared<RecordingMover>();
    store->setIsMoveNotCopy(true);
    store->setIsSingleMove(true);
    // With no id and an empty list nothing counts as being moved. A test that wants a grey row
    // sets one of the two before it opens the chooser.
    store->setMoveDocID(std::nullopt);
    store->setFilesWhichMoveArr({});
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    // The performer is set on the class and would outlive this test, so it is taken away again
    // once the animations have ended.
    PXDRequestTableCheck::setPerformer(nullptr);
    PanelsServerFixture::TearDown();
  }

  // A path without an entry fails the test and gives an empty id, which avoids reading through a
  // null entry.
  std::string docid(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  // The recorded calls without those that start with "network:", so that the tests compare only
  // what was reported and shown.
  std::vector<std::string> reports() {
    std::vector<std::string> shown;
    for (const auto& call : performer->calls)
      if (call.rfind("network:", 0) != 0) shown.push_back(call);
    return shown;
  }

  // The chooser as a screen opens it: made through the router and presented.
  std::shared_ptr<ui::NavigationController> present() {
    // The delegate is cast to ns::Object before it goes into the value, since the dictionary
    // carries it as an object pointer.
    chooser = ModuleRouter::sharedInstance().Action_PXDDestinationNavigationController(
        ns::Value(ns::Dictionary{{"delegate", ns::Value(std::static_pointer_cast<ns::Object>(mover))}}));
    EXPECT_TRUE(chooser);
    window->rootViewController()->presentViewController_animated_completion(chooser, true, nullptr);
    ui::Automation::finishAnimations();
    waitForListing();
    return chooser;
  }
  // Null when the controller on top is not a level of the chooser.
  std::shared_ptr<PXDDestinationTableViewController> top() {
    return std::dynamic_pointer_cast<PXDDestinationTableViewController>(chooser->topViewController());
  }
  // Until the level's overlay has gone (its listing merged).
  void waitForListing() {
    ns::RunLoop::main().runUntil([&] {
      auto screen = top();
      // A level whose view has not loaded counts as still busy: it has no subviews to search for
      // the overlay yet.
      if (!screen || !screen->isViewLoaded()) return false;
      for (const auto& v : screen->view()->subviews())
        if (std::dynamic_pointer_cast<kit::ProgressHUD>(v)) return false;
      return true;
    });
    ui::Automation::settle();
  }
  // The header is a button that toggles its group, so a second call collapses what the first one
  // opened.
  void expandGroup(std::int64_t section) {
    auto header = std::dynamic_pointer_cast<ui::Button>(top()->tableView()->headerViewForSection(section));
    ASSERT_TRUE(header);
    ui::Automation::tap(header);
  }
  // Opens the row showing the name and waits for the new level's listing.
  void open(const std::string& name) {
    ui::ListAutomation::selectCellShowing(name);
    ui::Automation::finishAnimations();
    waitForListing();
  }
  struct Row {
    std::string name;
    bool enabled;
    std::string icon;
  };
  std::vector<Row> rows(std::int64_t section = 0) {
    std::vector<Row> out;
    auto table = top()->tableView();
    for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
      auto cell = table->cellForRowAtIndexPath({section, r});
      auto row = std::dynamic_pointer_cast<PXDCategoryCell>(cell);
      // The line that stands in for an empty folder is not a category cell. It is listed as
      // disabled and without an icon, which is why names() shows it as grey.
      if (!row) {
        out.push_back({cell ? cell->textLabel()->text() : "", false, ""});
        continue;
      }
      const bool enabled = row->isUserInteractionEnabled();
      // The colour and the touches must agree: black for a row that can be entered, grey for one
      // that cannot.
      EXPECT_EQ(row->mainTextLabel()->textColor(), enabled ? ui::Color::blackColor() : ui::Color::grayColor());
      EXPECT_TRUE(row->moreButton()->isHidden());
      out.push_back({row->mainTextLabel()->text(), enabled, pictureName(row->leftImageView()->image())});
    }
    return out;
  }
  std::vector<std::string> names(const std::vector<Row>& shown) {
    std::vector<std::string> out;
    for (const auto& r : shown) out.push_back(r.name + (r.enabled ? "" : " (grey)"));
    return out;
  }
  // Empty both when no such view was made and when it has been taken off the screen, so an empty
  // result means that no error text is on show.
  std::string emptyText() {
    auto view = top()->emptyView();
    if (!view || !view->superview()) return "";
    for (const auto& sub : view->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return "";
  }
  // Goes through the tool bar item and the name prompt as a user would. The ASSERTs leave only
  // this helper when they fail; the calling test goes on.
  void createFolderNamed(const std::string& name) {
    ui::Automation::tapBarButtonItem(top()->createFolderItem());
    ui::Automation::settle();
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("新建文件夹"));
    ASSERT_EQ(alert->alertViewStyle(), ui::AlertViewStyle::PlainTextInput);
    alert->textFieldAtIndex(0)->setText(name);
    ui::ListAutomation::pickAlertButton("新建");
  }

  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<RecordingMover> mover;
  std::shared_ptr<ui::NavigationController> chooser;
};

// At the top there is no folder to move into, so the libraries are listed in collapsed groups and
// the three tool bar items are present but disabled.
TEST_F(ChooserTest, TheTopShowsTheLibrariesInCollapsedGroupsWithTheToolBarOff) {
  present();
  auto screen = top();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->isTopMostFloor());
  EXPECT_EQ(screen->title(), "文档");
  EXPECT_EQ(server_->korp().requestsFor("/entrydoc", "get").size(), 1u);
  auto table = screen->tableView();
  auto header = std::dynamic_pointer_cast<ui::Label>(table->tableHeaderView());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text(), "    目标位置");
  ASSERT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 0) << "every group starts collapsed";
  auto group = std::dynamic_pointer_cast<ui::Button>(table->headerViewForSection(0));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->tag(), 1500);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("个人文档")));

  expandGroup(0);
  auto shown = rows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].name, "Alice");
  EXPECT_EQ(shown[0].icon, "个人文档");
  // The second tap folds the group up again, back to no rows.
  expandGroup(0);
  EXPECT_EQ(top()->tableView()->numberOfRowsInSection(0), 0);

  ASSERT_TRUE(screen->toolBarIsAppear());
  for (const auto& item : {screen->createFolderItem(), screen->moveItem(), screen->copyItem()})
    EXPECT_FALSE(item->isEnabled()) << "no destination at the top";
}

// Follows one move from the top to its end. The entry being moved is shown but cannot be opened,
// and the destination is the level on show when the move item is tapped, not a row picked in it.
TEST_F(ChooserTest, TheEntryBeingMovedIsGreyAndTheShownFolderIsTheDestination) {
  // Set before present(), so that the level already knows the moved entry when it builds its rows.
  store->setMoveDocID(docid("Alice/Documents"));
  present();
  EXPECT_FALSE(top()->gestureRecognizerShouldBegin(*chooser->interactivePopGestureRecognizer()))
      << "the top cannot be swiped away";
  expandGroup(0);
  open("Alice");
  auto library = top();
  EXPECT_FALSE(library->isTopMostFloor());
  EXPECT_EQ(server_->vlsp().requestsFor("/dir", "list").size(), 1u);
  auto shown = rows();
  EXPECT_EQ(names(shown), (std::vector<std::string>{"Documents (grey)", "Photos"}));
  EXPECT_EQ(shown[0].icon, "file_grayfolder");
  EXPECT_EQ(shown[1].icon, "file_folder");
  ASSERT_TRUE(library->toolBarIsAppear());
  EXPECT_TRUE(library->createFolderItem()->isEnabled());
  EXPECT_TRUE(library->moveItem()->isEnabled());
  auto items = library->myToolBar()->toolBar()->items();
  // The two actions sit at 1 and 3. Place 3 holds the move item here and the copy item in the
  // copying test below.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1], library->createFolderItem());
  EXPECT_EQ(items[3], library->moveItem());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("    选择目标位置")));

  // A grey row cannot be entered; a folder without sub-folders says so.
  EXPECT_THROW(ui::ListAutomation::selectCellShowing("Documents"), ui::AutomationError);
  open("Photos");
  EXPECT_EQ(names(rows()), std::vector<std::string>{"该目录下没有文件夹 (grey)"});
  auto pop = chooser->interactivePopGestureRecognizer();
  EXPECT_TRUE(top()->gestureRecognizerShouldBegin(*pop)) << "a level below the top may be swiped back";

  // The bar's back button goes up a level.
  auto back = std::dynamic_pointer_cast<ui::Button>(top()->navigationBar()->leftBarButtonItems().at(0));
  ASSERT_TRUE(back);
  ui::Automation::tap(back);
  ui::Automation::finishAnimations();
  // Compared by identity: going back shows the level that was left, not a new one for the same
  // folder.
  EXPECT_EQ(top(), library);
  open("Photos");

  ui::Automation::tapBarButtonItem(top()->moveItem());
  ui::Automation::finishAnimations();
  // The chooser went back to Alice and into Photos again before the tap, so the id is that of
  // Photos.
  EXPECT_EQ(mover->heard, std::vector<std::string>{"moveFile " + docid("Alice/Photos")});
  EXPECT_EQ(store->destFolderName(), std::optional<std::string>("Photos"));
  EXPECT_FALSE(chooser->presentingViewController()) << "the chooser has gone";
}

// Copying with several entries leads to copyFiles, and the greying follows the list of entries
// instead of the single id.
TEST_F(ChooserTest, CopyingSeveralGreysEachAndUsesTheManyForm) {
  store->setIsMoveNotCopy(false);
  store->setIsSingleMove(false);
  // The single id names Photos and the list names Documents. Only Documents turns grey, which
  // shows which of the two is used.
  store->setMoveDocID(docid("Alice/Photos"));
  store->setFilesWhichMoveArr({ns::Value(docid("Alice/Documents"))});
  // Added on the server before the chooser opens, so that the level's first listing already holds
  // it.
  org().addFolder(docid("Alice"), "Archive");
  present();
  expandGroup(0);
  open("Alice");
  EXPECT_EQ(names(rows()), (std::vector<std::string>{"Archive", "Documents (grey)", "Photos"}))
      << "the list of several wins over the single id";
  auto items = top()->myToolBar()->toolBar()->items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3], top()->copyItem());
  EXPECT_EQ(top()->copyItem()->title(), "复制到此位置");
  ui::Automation::tapBarButtonItem(top()->copyItem());
  ui::Automation::finishAnimations();
  // No row was opened below Alice, so the shown library itself is the destination.
  EXPECT_EQ(mover->heard, std::vector<std::string>{"copyFiles " + docid("Alice")});
  EXPECT_EQ(store->destFolderName(), std::optional<std::string>("Alice"));
}

// Tries three names in turn: an empty one, one of 245 characters and one of 244. Only the last may
// reach the server, which the count of create requests at the end confirms for all three.
TEST_F(ChooserTest, ANewFolderNameOf244IsCreatedAnd245IsRefused) {
  present();
  expandGroup(0);
  open("Alice");
  auto level = top();

  createFolderNamed("");
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"确定"});
  EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->alert()->title(), std::optional<std::string>("创建文件夹失败"));
  // An empty name is answered by an alert in the same shared alert view, straight after the
  // prompt, whereas the name that is too long is told by a notice.
  EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->alert()->message(), std::optional<std::string>("名称不能为空"));
  ui::ListAutomation::pickAlertButton("确定");

  createFolderNamed(std::string(245, 'a'));
  EXPECT_TRUE(notices().empty()) << "told 0.6 s later";
  // Moves the test's clock forward, so the delayed notice comes without a real wait.
  ns::Clock::advance(0.6);
  EXPECT_EQ(notices(), std::vector<std::string>{"文件夹名长度不能大于244个字符|哭脸"});

  const std::string longest(244, 'a');
  createFolderNamed(longest);
  ns::Clock::advance(0.6);
  // The first listing came from opening Alice, so the second one is the level listing itself again
  // after the creation.
  ns::RunLoop::main().runUntil([&] { return server_->vlsp().requestsFor("/dir", "list").size() >= 2; });
  waitForListing();
  auto created = server_->vlsp().requestsFor("/dir", "create");
  ASSERT_EQ(created.size(), 1u) << "nothing was sent for the other names";
  EXPECT_EQ(created[0].json["name"].stringValue(), longest);
  EXPECT_EQ(created[0].json["ondup"].stringValue(), "2");
  // The new folder is shown in the same level; the chooser does not enter it.
  EXPECT_EQ(top(), level);
  EXPECT_EQ(names(rows()), (std::vector<std::string>{longest, "Documents", "Photos"}));
}

// Only a 200 without the server's error object makes the folder: the
// error object under 200 is told by the creation's check and the level is
// not listed again for a folder that was not made.
TEST_F(ChooserTest, ANewFolderRefusedUnder200IsToldAndTheLevelIsNotListedAgain) {
  present();
  expandGroup(0);
  open("Alice");
  // Taken before the creation, to compare with the count after the refusal: no further listing may
  // have been asked for.
  const std::size_t listings = server_->vlsp().requestsFor("/dir", "list").size();
  // Cleared so that the wait for a report below cannot be met by one from the earlier steps.
  performer->calls.clear();
  server_->vlsp().failWith("/dir", "create", 200,
                           ns::Value(ns::Dictionary{{"errcode", 403001}, {"errmsg", "服务器的原话"}}));
  createFolderNamed("New");
  ns::Clock::advance(0.6);
  // Waits first for the request to reach the server and then for the refusal to be reported, since
  // the answer is handled after the request arrives.
  ns::RunLoop::main().runUntil([&] { return !server_->vlsp().requestsFor("/dir", "create").empty(); });
  ns::RunLoop::main().runUntil([&] { return !reports().empty(); });
  waitForListing();
  EXPECT_EQ(reports(), std::vector<std::string>{"alert:提示|服务器的原话|好"});
  EXPECT_EQ(server_->vlsp().requestsFor("/dir", "list").size(), listings);
  EXPECT_EQ(names(rows()), (std::vector<std::string>{"Documents", "Photos"}));
}

// A refused listing changes the tree: the folder loses its parent, the libraries are fetched
// again, and the level that was opened shows the line for a folder without sub-folders.
TEST_F(ChooserTest, AFolderThatRefusesTheListingIsDetachedAndTheUserTold) {
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Documents"), 1);
  present();
  expandGroup(0);
  open("Alice");
  open("Documents");
  // One request came from presenting the chooser and one from the refusal.
  EXPECT_EQ(server_->korp().requestsFor("/entrydoc", "get").size(), 2u) << "the libraries are listed again";
  EXPECT_EQ(notices(), std::vector<std::string>{"没有权限执行此操作|哭脸"});
  EXPECT_EQ(names(rows()), std::vector<std::string>{"该目录下没有文件夹 (grey)"});
  EXPECT_FALSE(top()->parentDoc()->parent());
  EXPECT_TRUE(reports().empty()) << "the refusal is told once, by the tree";
}

// The server's refusal of the folder under 200 is the same refusal: the
// folder is detached, the libraries listed once more, and the tree tells it.
TEST_F(ChooserTest, AFolderRefusedUnderTwoHundredIsDetachedAsUnderAnyStatus) {
  present();
  expandGroup(0);
  open("Alice");
  // Set only after Alice has been listed, so the refusal falls on the listing of Documents.
  server_->vlsp().failWith("/dir", "list", 200,
                           ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no permission"}, {"detail", ""}}));
  open("Documents");
  EXPECT_EQ(server_->korp().requestsFor("/entrydoc", "get").size(), 2u) << "the libraries are listed again";
  EXPECT_EQ(notices(), std::vector<std::string>{"没有权限执行此操作|哭脸"});
  EXPECT_EQ(names(rows()), std::vector<std::string>{"该目录下没有文件夹 (grey)"});
  EXPECT_FALSE(top()->parentDoc()->parent());
  EXPECT_TRUE(reports().empty()) << "the refusal is told once, by the tree";
}

// The error text depends on the way the listing failed and on the network at that moment. A
// time-out on the mobile network has a text of its own; a time-out on Wi-Fi reads the same as a
// dropped connection. In all three cases the level has no rows and offers no destination.
TEST_F(ChooserTest, ATransportFailureIsToldByTheKindOfNetwork) {
  struct Case {
    const char* what;
    ns::NetworkKind network;
    bool timeOut;
    const char* text;
  } cases[] = {
      {"time-out on the mobile network", ns::NetworkKind::Cellular, true, "您的请求已超时"},
      {"time-out on Wi-Fi", ns::NetworkKind::WiFi, true, "无法连接服务器"},
      {"connection dropped", ns::NetworkKind::WiFi, false, "无法连接服务器"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left another network kind and an unavailable server in the store,
    // so both are put back before the chooser opens.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSIsAvailableNetwork(true);
    present();
    expandGroup(0);
    // Declared outside the branch because the request has to stay held until the time-out has been
    // handled. It stays empty for the dropped connection.
    std::optional<corvane::test::TestServer::Hold> hold;
    if (c.timeOut)
      hold = server_->vlsp().hold("/dir", "list");
    else
      server_->vlsp().dropConnections("/dir", "list");
    // Not open(), which would wait for the listing to end; a held one ends only after the clock
    // has been moved below.
    ui::ListAutomation::selectCellShowing("Alice");
    ui::Automation::finishAnimations();
    if (hold) {
      // The request must have reached the server before the network changes. The level is then
      // opened on Wi-Fi and times out on the kind under test.
      ASSERT_TRUE(hold->waitUntilHeld(1));
      kit::Reachability::setDeviceNetwork(c.network);
      // Half a second past the limit, so the time-out has certainly come due.
      ns::Clock::advance(PXDDestinationTableViewController::kListingTimeout + 0.5);
    }
    waitForListing();
    auto level = top();
    EXPECT_TRUE(level->noNetwork());
    EXPECT_EQ(emptyText(), c.text);
    EXPECT_EQ(level->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(level->errorAppear());
    EXPECT_FALSE(level->createFolderItem()->isEnabled());
    EXPECT_FALSE(level->moveItem()->isEnabled());
    server_->vlsp().clearFaults();
    hold.reset();
    // Leaves the window free for the chooser of the next case.
    chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

// Three listings of one level in turn: a dropped one brings up the error view, a good one removes
// it and fills the rows, and a refusal by the server keeps the rows without an error view.
TEST_F(ChooserTest, AListingThatSucceedsAfterAFailureTakesTheErrorViewAway) {
  present();
  expandGroup(0);
  server_->vlsp().dropConnections("/dir", "list");
  open("Alice");
  auto level = top();
  EXPECT_EQ(emptyText(), "无法连接服务器");
  server_->vlsp().clearFaults();
  store->setSIsAvailableNetwork(true);  // as the probe finds the server again
  level->refreshTriggered();
  waitForListing();
  EXPECT_FALSE(level->noNetwork());
  EXPECT_EQ(emptyText(), "");
  EXPECT_EQ(names(rows()), (std::vector<std::string>{"Documents", "Photos"}));

  // A server refusal is the request's own report; no error view.
  performer->calls.clear();
  server_->vlsp().failWith("/dir", "list", 500,
                           ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "服务器的原话"}, {"detail", ""}}));
  level->refreshTriggered();
  waitForListing();
  EXPECT_FALSE(reports().empty());
  EXPECT_EQ(emptyText(), "");
  EXPECT_EQ(names(rows()), (std::vector<std::string>{"Documents", "Photos"})) << "the cached rows stay";
  // The rows stay on show, yet a refused listing still turns off the creation of folders here.
  EXPECT_FALSE(level->createFolderItem()->isEnabled());
}

// A 200 holding an errcode in place of a listing goes through that code's
// row as every listing does (401001 signs out), and the level keeps its
// stored folders in sight.
TEST_F(ChooserTest, AnErrcodeAnsweredWith200GoesThroughItsRowAndTheStoredFoldersStay) {
  present();
  expandGroup(0);
  open("Alice");
  auto level = top();
  // The stored rows must be there first; otherwise their staying after the refusals below would
  // prove nothing.
  ASSERT_EQ(names(rows()), (std::vector<std::string>{"Documents", "Photos"}));
  const struct {
    const char* body;
    // The reports in order. Code 401001 leads to two, the sign-out call and then its alert, while
    // 500001 gives only an alert with the server's own message.
    std::vector<std::string> told;
  } cases[] = {
      {R"({"errcode":500001,"errmsg":"服务器的原话"})", {"alert:提示|服务器的原话|好"}},
      {R"({"errcode":401001,"errmsg":"expired"})", {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    performer->calls.clear();
    server_->vlsp().failWith("/dir", "list", 200, ns::Value(std::string(c.body)));
    level->refreshTriggered();
    waitForListing();
    EXPECT_EQ(reports(), c.told);
    EXPECT_FALSE(level->noNetwork());
    EXPECT_EQ(emptyText(), "");
    EXPECT_EQ(names(rows()), (std::vector<std::string>{"Documents", "Photos"}));
    EXPECT_FALSE(level->createFolderItem()->isEnabled());
    server_->vlsp().clearFaults();
  }
}

// A level answered with a 200 that holds no listing, with the store's own
// reporting: told by its errcode's row or the base text, its stored rows
// kept, and never offered as an empty folder to copy into; an empty
// listing still is one.
TEST_F(ChooserTest, ALevelAnsweredWithoutAListingIsToldKeepsItsRowsAndOffersNoDestination) {
  // Takes away the recording performer that SetUp installed, so the reports take their usual way
  // and are read through notices().
  PXDRequestTableCheck::setPerformer(nullptr);
  store->setIsMoveNotCopy(false);
  // The shared check knows nothing of this fixture. It opens, walks and closes the chooser through
  // these functions, which capture the test and so may be called only while it runs.
  corvane::test::ChooserDriving drive;
  drive.present = [this] { present(); };
  drive.dismiss = [this] {
    chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  };
  drive.expandGroup = [this](std::int64_t section) { expandGroup(section); };
  drive.open = [this](const std::string& name) { open(name); };
  drive.level = [this] { return std::static_pointer_cast<MoveCopyChooserLevel>(top()); };
  corvane::test::checkChooserAgainstAnswersThatAreNoListing(*server_, *store, drive, [this] { return notices(); });
}

// A listing stopped by a newer one is no failure: nothing is told, the rows stay and the level can
// still be used as a destination.
TEST_F(ChooserTest, AListingCancelledForANewerOneEndsQuietly) {
  present();
  expandGroup(0);
  open("Alice");
  auto level = top();
  performer->calls.clear();
  {
    // Lives to the end of this block, so the chooser's own listing gets no answer while the test
    // waits. The overlay can then go only because the listing was cancelled.
    auto hold = server_->vlsp().hold("/dir", "list");
    level->refreshTriggered();
    ns::RunLoop::main().drain();  // the worker reads the tree on the main queue, then sends
    ASSERT_TRUE(hold.waitUntilHeld(1));
    // The browser starts a listing of its own: the chooser's is cancelled.
    auto newer = PXDListRequest::initWithGNS(docid("Alice/Photos"));
    auto built = newer->sendRequestNativeSync();
    ASSERT_TRUE(built);
    waitForListing();
  }
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(level->noNetwork());
  EXPECT_FALSE(level->errorAppear());
  EXPECT_EQ(emptyText(), "");
  EXPECT_EQ(names(rows()), (std::vector<std::string>{"Documents", "Photos"})) << "the level keeps its rows";
  // Unlike after a failed listing, the item for new folders stays enabled.
  EXPECT_TRUE(level->createFolderItem()->isEnabled());
}

// Photos is known from the listing of Alice, but its own content was never fetched. Without a
// network its level goes straight to the error view, and the count of listings stays as it was.
TEST_F(ChooserTest, OfflineAnUnlistedFolderShowsTheErrorViewWithoutAsking) {
  present();
  expandGroup(0);
  open("Alice");
  const std::size_t listings = server_->vlsp().requestsFor("/dir", "list").size();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  open("Photos");
  EXPECT_EQ(emptyText(), "网络连接失败");
  EXPECT_EQ(top()->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(server_->vlsp().requestsFor("/dir", "list").size(), listings);
}

// The first present() fills the store with the libraries. The second one cannot reach the server
// and shows those, without an error view.
TEST_F(ChooserTest, TheTopKeepsShowingCachedLibrariesWhenTheListingFails) {
  present();
  chooser->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();
  server_->korp().dropConnections("/entrydoc", "get");
  present();
  EXPECT_EQ(emptyText(), "");
  EXPECT_FALSE(top()->noNetwork());
  expandGroup(0);
  EXPECT_EQ(names(rows()), std::vector<std::string>{"Alice"});
}

// Checks the two ways out without a destination: the cancel button, which also empties the list of
// entries, and the notification, sent while a second level is open on top of the first.
TEST_F(ChooserTest, CancelEmptiesTheListOfEntriesAndTellsTheMoverNothing) {
  store->setIsSingleMove(false);
  store->setFilesWhichMoveArr({ns::Value(docid("Alice/Documents")), ns::Value(docid("Alice/Photos"))});
  present();
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  ui::Automation::finishAnimations();
  EXPECT_TRUE(store->filesWhichMoveArr().empty());
  EXPECT_FALSE(chooser->presentingViewController());
  EXPECT_TRUE(mover->heard.empty());

  // The application's own cancel reaches every open level.
  present();
  expandGroup(0);
  open("Alice");
  // Two levels are open at this point, and the chooser must go as a whole.
  ns::NotificationCenter::defaultCenter()->postNotificationName(
      PXDDestinationTableViewController::kCancelNotification);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(chooser->presentingViewController());
  EXPECT_TRUE(mover->heard.empty());
}

// Five kept libraries with different types must give five groups with five different titles. A
// view name, where there is one, serves as the title: "Sales" stands under 部门库.
TEST_F(ChooserTest, GroupsAreNamedByTheirViewTypeOrTheirOldType) {
  // Libraries the tree kept from earlier listings; the server cannot be
  // reached now, so the top shows them as they are.
  auto root = insert<DocRelation>();
  root->setDocID(std::string("/"));
  auto rootDetail = insert<DocDetail>();
  auto rootKind = insert<RootFolderDetail>();
  rootKind->setDocType(1);
  rootDetail->setRootFolderDetail(rootKind);
  root->setDocDetail(rootDetail);
  // A view type of 0 and a null view name mean that the field is left unset on the library, as
  // with one kept only under its old type.
  struct Kept {
    const char* name;
    std::int64_t docType;
    std::int64_t viewType;
    const char* viewName;
  } kept[] = {{"Alice", 1, 0, nullptr}, {"Team", 2, 0, nullptr}, {"Board", 3, 20, nullptr},
              {"Sales", 3, 50, "部门库"}, {"Old", 9, 0, nullptr}};
  int n = 0;
  for (const auto& k : kept) {
    auto library = entry("gns://KEPT" + std::to_string(++n), k.name, -1, root);
    auto kind = insert<RootFolderDetail>();
    kind->setDocType(k.docType);
    if (k.viewType) kind->setView_doctype(k.viewType);
    if (k.viewName) kind->setView_name(std::string(k.viewName));
    library->docDetail()->setRootFolderDetail(kind);
  }
  // Saved before the chooser opens, because the listing is made to fail and these libraries are
  // all it can show.
  ASSERT_TRUE(context->save());
  server_->korp().dropConnections("/entrydoc", "get");
  present();
  EXPECT_EQ(emptyText(), "") << "cached libraries stay on show";
  std::vector<std::string> titles;
  auto table = top()->tableView();
  for (std::int64_t s = 0; s < table->numberOfSections(); ++s) {
    auto header = table->headerViewForSection(s);
    ASSERT_TRUE(header);
    for (const auto& sub : header->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) titles.push_back(label->text());
  }
  // Both lists are sorted, so the order of the groups on the screen is not part of this check.
  std::sort(titles.begin(), titles.end());
  // A view type outside the named ones without a type name: its name alone.
  std::vector<std::string> expected{"个人文档", "群组文档", "个人群组文档", "部门库", "其他文档库"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
}

// With the flag set before the chooser opens, even a level that could be a destination has no tool
// bar: it is neither reported as shown nor placed in a view.
TEST_F(ChooserTest, WithTheDeviceRefusedNoToolBarShows) {
  store->setIsIPDisabled(true);
  present();
  expandGroup(0);
  open("Alice");
  EXPECT_FALSE(top()->toolBarIsAppear());
  EXPECT_FALSE(top()->myToolBar()->superview());
  store->setIsIPDisabled(false);
}

// On the pad the chooser has a fixed width of 400 instead of the window's. The rounded corners are
// checked on a drawn picture, because a frame cannot show them.
TEST_F(ChooserTest, OnThePadTheChooserIsAFormSheetOfItsOwnSize) {
  viewtest::usePad();
  showWindow(std::make_shared<ui::ViewController>());
  present();
  auto screen = top();
  EXPECT_EQ(screen->navigationBar()->frame().width(), 400);
  const double S = ui::Application::sharedApplication().statusBarFrame().height();
  // The table begins below the 44 high bar. With a status bar taller than 20 it is 451 - 417 = 34
  // shorter.
  EXPECT_EQ(screen->tableView()->frame(), ui::RectMake(0, 44, 400, S > 20 ? 417 : 451));
  // The bar's bottom corners are cut round, its top ones are not.
  ASSERT_TRUE(screen->myToolBar()->layer().maskPath);
  EXPECT_EQ(screen->myToolBar()->frame().maxY(), screen->view()->bounds().height());
  // Drawn at scale 1, so one pixel stands for one point.
  auto drawn = ui::renderView(*screen->myToolBar(), 1);
  ASSERT_TRUE(drawn);
  const int w = drawn->pixelWidth(), h = drawn->pixelHeight();
  EXPECT_EQ(drawn->colorAtPixel(0, 0).alpha(), 1) << "top corners square";
  EXPECT_EQ(drawn->colorAtPixel(w - 1, 0).alpha(), 1);
  // The mask cuts these corners away, so nothing is drawn there and the alpha is 0.
  EXPECT_EQ(drawn->colorAtPixel(0, h - 1).alpha(), 0) << "bottom corners round";
  EXPECT_EQ(drawn->colorAtPixel(w - 1, h - 1).alpha(), 0);
  // The middle of the same lowest line is still opaque, so only the corners are cut and not the
  // whole edge.
  EXPECT_EQ(drawn->colorAtPixel(w / 2, h - 1).alpha(), 1);
}

}  // namespace
