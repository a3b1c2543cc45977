// Loading the new main tab interface: its four stacks from the modules, the
// documents tab's top-level entry, the download left by the previous run,
// and the start-up work that reaches the server and the album.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "platform/kits/router/Router.h"
#include "shell/Target_PXDDocumentModule.h"
#include "tests/shell/tabs/TabsFixture.h"
#include "tests/support/TestServer.h"
#include "platform/foundation/URLSession.h"

namespace {

// gtest makes a new fixture object for each test, so the recorded calls, hasScreens and
// runningDownload start fresh in each one.
class TabLoadTest : public TabsFixture {};

TEST_F(TabLoadTest, FourStacksFromTheModulesWithTheEditionsLooks) {
  struct Case {
    bool cloud;
    // The vectors run in tab order: 0 documents, 1 frequently used, 2 transfer, 3 me. Between the
    // two editions only index 0 differs, in its title and both pictures.
    std::vector<std::string> titles, images, selectedImages;
  } cases[] = {
      {false,
       {"文档", "常用", "传输", "我的"},
       {"tab_files_icon", "tab_recent_icon", "tab_transfer_icon", "tab_settings_icon"},
       {"tab_files_icon_selected", "tab_recent_icon_selected", "tab_transfer_icon_selected",
        "tab_settings_icon_selected"}},
      {true,
       {"云盘", "常用", "传输", "我的"},
       {"云盘-灰", "tab_recent_icon", "tab_transfer_icon", "tab_settings_icon"},
       {"云盘-红", "tab_recent_icon_selected", "tab_transfer_icon_selected", "tab_settings_icon_selected"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cloud ? "cloud edition" : "plain edition");
    // The edition has to be written before show() makes the controller. SetUp wrote the plain one,
    // so the second pass depends on this line to see the cloud edition.
    writeConfig(c.cloud);
    // Both editions run on one fixture object, whose call list keeps growing. Reading from this
    // index on leaves the second pass with its own calls only.
    const std::size_t before = calls().size();
    auto tabs = show();
    std::vector<std::string> screens;
    const auto all = callNames();
    for (std::size_t i = before; i < all.size(); ++i) {
      const std::string& name = all[i];
      if (name == "PXDDocumentModule.PXDCategoryTableViewController" || name == "PersonalModule.PXDSettingController" ||
          name == "PXDTransfer.PXDTransferSharedManager" || name == "PXDRecent.PXDUpdatesVC")
        screens.push_back(name);
    }
    // The documents tab first, then me, transfer and frequently used (the
    // unread count asks for the transfer screen again later).
    ASSERT_GE(screens.size(), 4u);
    // The size check above must come first: on a shorter list resize would pad with empty names
    // instead of cutting. The order compared here is the order of creation, tabs 0, 3, 2, 1, which
    // is not the order of the children below.
    screens.resize(4);
    EXPECT_EQ(screens, (std::vector<std::string>{"PXDDocumentModule.PXDCategoryTableViewController",
                                                 "PersonalModule.PXDSettingController",
                                                 "PXDTransfer.PXDTransferSharedManager", "PXDRecent.PXDUpdatesVC"}));

    const auto children = tabs->viewControllers();
    ASSERT_EQ(children.size(), 4u);
    for (const auto& child : children) {
      // Each child must be the app's own navigation class, not just a platform one. The assertion
      // leaves the test before a null stack is dereferenced.
      auto stack = std::dynamic_pointer_cast<PXDMainNavigationController>(child);
      ASSERT_TRUE(stack);
      EXPECT_EQ(stack->viewControllers().size(), 1u);
    }
    EXPECT_EQ(std::dynamic_pointer_cast<PXDMainNavigationController>(children[0])->handelType(),
              std::optional<std::string>("normalDocument"));
    // An identity check: the scripted transfer action answers the same object on each call, while
    // the other screens are made anew. It shows that the transfer stack sits at index 2, although
    // it was the third created.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::NavigationController>(children[2])->viewControllers()[0],
              transferScreen());
    EXPECT_EQ(tabs->selectedIndex(), 0);

    const auto& buttons = tabs->mainTabBar()->tabbarBtnArray();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(tabs->mainTabBar()->selectedButton(), buttons[0]);
    EXPECT_EQ(tabs->mainTabBar()->superview(), tabs->tabBar());
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // The buttons show the stacks' items; tabs 1 and 2 those of their
      // root screens.
      auto stack = std::dynamic_pointer_cast<ui::NavigationController>(children[i]);
      // Items are compared by pointer, so a button must hold the very item of its stack, not an
      // equal copy.
      EXPECT_EQ(buttons[i]->tabBarItem(), stack->tabBarItem());
      if (i == 1 || i == 2) {
        EXPECT_EQ(stack->tabBarItem(), stack->viewControllers()[0]->tabBarItem());
      }
      // For documents and me the stack carries an item of its own, distinct from its root
      // screen's. Together with the check above, this pins down which tabs may take their look
      // from the screen.
      if (i == 0 || i == 3) {
        EXPECT_NE(stack->tabBarItem(), stack->viewControllers()[0]->tabBarItem());
      }
      EXPECT_EQ(buttons[i]->titleForState(ui::ControlState::Normal), c.titles[i]);
      // Both pictures must exist before their names are read. The fixture's SetUp writes a package
      // file for each name in the table.
      ASSERT_TRUE(buttons[i]->imageForState(ui::ControlState::Normal));
      ASSERT_TRUE(buttons[i]->imageForState(ui::ControlState::Selected));
      EXPECT_EQ(buttons[i]->imageForState(ui::ControlState::Normal)->name(), c.images[i]);
      EXPECT_EQ(buttons[i]->imageForState(ui::ControlState::Selected)->name(), c.selectedImages[i]);
    }
    // Only the custom bar's buttons are left on the platform bar.
    EXPECT_TRUE(tabs->tabBar()->itemButtons().empty());
  }
}

TEST_F(TabLoadTest, WithoutTheScreensModulesTheTabsStillHaveTheirButtons) {
  // The scripted actions read this flag when they are called, so setting it after SetUp has
  // registered them still works. The creators then answer an empty value in place of a screen.
  hasScreens = false;
  auto tabs = show();
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  const std::vector<std::string> titles{"文档", "常用", "传输", "我的"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[i]);
    EXPECT_TRUE(stack->viewControllers().empty());
    // Tabs 1 and 2 normally share their root screen's item. With no root screen the title must
    // still be there, and it is the plain edition's, which SetUp wrote.
    EXPECT_EQ(tabs->mainTabBar()->tabbarBtnArray()[i]->titleForState(ui::ControlState::Normal), titles[i]);
  }
}

TEST_F(TabLoadTest, AnEmptyTreeGivesTheDocumentsTabAPlaceholderTopLevelEntryThatIsStored) {
  show();
  // The top-level entry is read from the parameters the recorded call carried, that is, from what
  // the documents screen was actually given.
  auto folder = callsOf("PXDDocumentModule.PXDCategoryTableViewController");
  ASSERT_EQ(folder.size(), 1u);
  const ns::Value& params = folder[0].params;
  auto relation = routerRecordOf<DocRelation>(params["DocRelation"]);
  ASSERT_TRUE(relation);
  EXPECT_EQ(relation->docID(), std::optional<std::string>("/"));
  ASSERT_TRUE(relation->docDetail());
  ASSERT_TRUE(relation->docDetail()->rootFolderDetail());
  EXPECT_EQ(relation->docDetail()->rootFolderDetail()->docType(), std::optional<std::int64_t>(1));
  EXPECT_EQ(params["handleType"].stringValue(), "normalDocument");
  EXPECT_TRUE(params["InternalFile"].isString());
  EXPECT_EQ(params["InternalFile"].stringValue(), "");
  EXPECT_EQ(params["rootFolderType"].integerValue(), 1);
  // The download resumption's save stored it.
  EXPECT_FALSE(tree()->hasChanges());
  // Fetching by root type 1 must find exactly one entry, and the same object the screen was given.
  // A second placeholder, or one left out of the tree, would fail here.
  auto roots = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_GET_ROOT",
                                                                       ns::Dictionary{{"DOCTYPE", std::int64_t{1}}});
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0], relation);
}

// Through the document module's own target, not a stand-in: the documents
// tab's first screen is the folder screen of the top-level entry, of root
// type 1 and the documents tab's handle type, with no internal file.
TEST_F(TabLoadTest, TheDocumentModulesOwnTargetMakesTheTopLevelFolderScreen) {
  // The scripted target is registered under this same name, so it has to go before the real one
  // comes in, and both steps must precede show(). TearDown unregisters the name again, which keeps
  // the real target out of later tests.
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
  Target_PXDDocumentModule::registerWithRouter();
  auto tabs = show();
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[0]);
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->viewControllers().size(), 1u);
  // The scripted target answers a plain view controller, so this cast also proves that the real
  // target made the screen.
  auto folder = std::dynamic_pointer_cast<PXDCategoryTableViewController>(stack->viewControllers()[0]);
  ASSERT_TRUE(folder) << "the target's screen is the folder screen";
  ASSERT_TRUE(folder->parentDoc());
  EXPECT_EQ(folder->parentDoc()->docID(), std::optional<std::string>("/"));
  ASSERT_TRUE(folder->parentDoc()->docDetail() && folder->parentDoc()->docDetail()->rootFolderDetail());
  EXPECT_EQ(folder->parentDoc()->docDetail()->rootFolderDetail()->docType(), std::optional<std::int64_t>(1));
  EXPECT_EQ(folder->rootFolderType(), 1);
  EXPECT_EQ(folder->handleType(), "normalDocument");
  EXPECT_EQ(folder->internalFileDocID(), std::nullopt);
  EXPECT_TRUE(folder->isTopMostFloor());
}

TEST_F(TabLoadTest, AStoredTopLevelEntryIsOpenedAndNoPlaceholderIsMade) {
  // Two entries share the ID "/" and differ only in root type, 1 and 2. The tab must therefore
  // choose by type: a lookup by ID alone could not tell them apart.
  auto personal = entry("/", 1);
  entry("/", 2);
  saveTree();
  show();
  auto folder = callsOf("PXDDocumentModule.PXDCategoryTableViewController");
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_EQ(routerRecordOf<DocRelation>(folder[0].params["DocRelation"]), personal);
  // The two seeded entries are still the only ones with this ID; a placeholder made during loading
  // would bring the count to 3.
  auto all = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                     ns::Dictionary{{"DOCID", "/"}});
  EXPECT_EQ(all.size(), 2u);
}

// The download left by the previous run.
struct Resumption {
  // Also the suffix of the generated test's name, so it must be unique among the cases and hold
  // only characters gtest accepts in a test name.
  const char* name;
  // Seeds the tree; answers what the download list runs and what the store
  // downloads.
  std::function<void(TabsFixture&)> seed;
  // Makes the record that the download list answers as running; null means the list answers none.
  std::function<std::shared_ptr<DocDownload>(TabsFixture&)> running;
  // Chooses the store's current download, given the running record. Returning that same record and
  // returning another one are separate cases; null leaves the store's value untouched.
  std::function<std::shared_ptr<DocDownload>(const std::shared_ptr<DocDownload>& running)> storesCurrent;
  // "restart" (the record is restarted), "pause" (the store pauses it) or
  // "start" (the list starts its next download).
  const char* outcome;
  // The status expected after loading, compared only when there is a record and the outcome is not
  // "pause".
  std::int64_t statusAfter;
};

// gtest finds this through the argument's namespace, so it must stay beside Resumption. Without it
// a failure would print the parameter as raw bytes.
void PrintTo(const Resumption& r, std::ostream* out) { *out << r.name; }

class DownloadResumptionTest : public TabsFixture, public testing::WithParamInterface<Resumption> {
 protected:
  // The record under test: the running one, or in the seeded case the one the sign-in-again fetch
  // returns.
  std::shared_ptr<DocDownload> record;
};

TEST_P(DownloadResumptionTest, TheRecordLeftIsRestartedPausedOrTheListStarts) {
  const Resumption& c = GetParam();
  // Set so that the check after show() proves that loading clears it.
  PXDData::sharedInstance()->setAccountInvalidFlag(true);
  // A bystander with status 5 in each case. In the seeded case the tree holds statuses 5 and 7,
  // and the sign-in-again fetch must still return exactly one record.
  download("gns://A/DONE", 5);
  if (c.seed) c.seed(*this);
  saveTree();
  record = c.running ? c.running(*this) : nullptr;
  // The running record was inserted after the save above and needs one of its own, so that it is
  // stored before loading starts.
  if (record && !c.seed) saveTree();
  // The scripted PXDDownloadIsFileDownloading reads this when called, so it must be set before
  // show(). In the seeded case it stays null, because the seeded record is fetched only further
  // down.
  runningDownload = record;
  if (c.storesCurrent) PXDData::sharedInstance()->setDocDownload_downloading(c.storesCurrent(record));
  if (c.seed) {
    // A seed returns nothing, so its record is recovered through this fetch. That happens before
    // show(), which moves its status from 7 to 1.
    auto relogin = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_ACCOUNTRELOGIN",
                                                                           std::nullopt);
    ASSERT_EQ(relogin.size(), 1u);
    record = std::dynamic_pointer_cast<DocDownload>(relogin[0]);
  }

  show();
  for (const char* once : {"PXDTransfer.PXDTransferIsShowFlagOfDownloadAndUpload",
                           "PXDDownload.PXDDownloadRequestGetBackgroundSession", "PXDTransfer.PXDDownloadSetLoadQueue"})
    EXPECT_EQ(callsOf(once).size(), 1u) << once;
  EXPECT_FALSE(PXDData::sharedInstance()->accountInvalidFlag());

  auto restarts = callsOf("PXDTransfer.PXDDownloadStartLoadAfterKill");
  const std::string outcome = c.outcome;
  if (outcome == "restart") {
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(routerRecordOf<DocDownload>(restarts[0].params["docDownload"]), record);
  } else {
    EXPECT_TRUE(restarts.empty());
  }
  // The record may be null here, as in NothingRunning, so it is tested before its status is read.
  if (record && outcome != "pause") {
    EXPECT_EQ(record->status(), std::optional<std::int64_t>(c.statusAfter));
  }
  if (c.seed) {
    // The entry shows the download as running, and both are stored.
    EXPECT_EQ(record->docRelation()->docDetail()->downloadStatus(), std::optional<std::int64_t>(1));
    EXPECT_FALSE(tree()->hasChanges());
  }

  // The list's own start comes 0.2 s later, and only when nothing was
  // restarted or paused.
  EXPECT_TRUE(callsOf("PXDTransfer.PXDDownloadStartDownload").empty());
  // The clock is moved by hand: 0.25 s passes the 0.2 s delay, and draining the main loop then
  // runs what has come due. The check just above shows that nothing was asked for earlier.
  ns::Clock::advance(0.25);
  ns::RunLoop::main().drain();
  EXPECT_EQ(callsOf("PXDTransfer.PXDDownloadStartDownload").size(), outcome == "start" ? 1u : 0u);
}

// A running record alone does not decide the outcome. With status 1 it is paused if it is the
// store's current download and restarted if the store holds another; with status 3, as in
// WaitingForWiFi, it keeps its status and the list starts. A record left for a new sign-in goes
// from 7 to 1 and is restarted, though the list answers no running one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadResumptionTest,
    testing::Values(
        Resumption{"LeftForASignInAgain", [](TabsFixture&) { TabsFixture::download("gns://A/RELOGIN", 7); }, nullptr,
                   nullptr, "restart", 1},
        Resumption{"RunningAndTheStoresCurrent", nullptr,
                   [](TabsFixture&) { return TabsFixture::download("gns://A/RUN", 1); },
                   [](const std::shared_ptr<DocDownload>& running) { return running; },
                   "pause", 2},
        Resumption{"RunningButNotTheStoresCurrent", nullptr,
                   [](TabsFixture&) { return TabsFixture::download("gns://A/RUN", 1); },
                   [](const std::shared_ptr<DocDownload>&) { return TabsFixture::download("gns://A/OTHER", 0); },
                   "restart", 1},
        Resumption{"WaitingForWiFi", nullptr, [](TabsFixture&) { return TabsFixture::download("gns://A/WAIT", 3); },
                   nullptr, "start", 3},
        Resumption{"NothingRunning", nullptr, nullptr, nullptr, "start", 0}),
    [](const testing::TestParamInfo<Resumption>& info) { return std::string(info.param.name); });

// After a relaunch the background session may already have taken the
// running record's task up again: the launch step leaves that transfer
// running and only asks for the list's step.
TEST_F(TabLoadTest, ARunningRecordWhoseTaskTheSessionTookUpAgainIsLeftRunning) {
  corvane::test::TestServer files;
  files.putFile("/files/run.bin", std::string(256 * 1024, 'r'));
  // The held response keeps the task in flight for the whole test, so its state can be checked at
  // leisure.
  auto hold = files.hold("/files/run.bin", "", 1024);
  auto record = download("gns://A/RUN", 1);
  saveTree();
  runningDownload = record;
  auto store = PXDData::sharedInstance();
  store->setDocDownload_downloading(record);
  ns::URLRequest request(files.urlForPath("/files/run.bin"));
  // A held transfer receives no data, so the long timeout keeps it from ending by itself while the
  // test looks at it.
  request.setTimeoutInterval(3600);
  auto task = ns::URLSession::sharedSession()->downloadTaskWithRequest(request);
  task->resume();
  ASSERT_TRUE(hold.runMainUntilHeld());
  // This is what sets the test apart from the RunningAndTheStoresCurrent case, which has the same
  // record status and the same current download but gives the store no task, and ends in a pause.
  store->setDownloadingTask(task);

  // The launch step alone: loading the whole interface waits for every
  // transfer in flight to end.
  PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt)->startDownload();
  EXPECT_TRUE(callsOf("PXDTransfer.PXDDownloadStartLoadAfterKill").empty());
  EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateRunning) << "not cancelled";
  EXPECT_EQ(record->status(), std::optional<std::int64_t>(1));
  ns::Clock::advance(0.25);
  ns::RunLoop::main().drain();
  EXPECT_EQ(callsOf("PXDTransfer.PXDDownloadStartDownload").size(), 1u);
  EXPECT_EQ(task->state(), ns::NSURLSessionTaskStateRunning);

  // The store is shared between tests, so it must let go of this task and record. The task is then
  // cancelled, the held response released and the main loop run until the task has completed, all
  // before the local server goes out of scope.
  store->setDownloadingTask(nullptr);
  store->setDocDownload_downloading(nullptr);
  task->cancel();
  hold.release();
  ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
}

// Loading asks the server for the custom-watermark switch and the kinds of
// share link, each once and as the interface says, and keeps the answers; the
// watermark switch is asked once per session, the link kinds at every load.
TEST_F(TabLoadTest, TheWatermarkAndShareLinkSettingsComeFromTheServer) {
  auto& korp = server().korp();
  server().setServerConfigChanges(ns::Dictionary{{"enable_user_custom_watermark", true}});
  korp.answerJSON("/perm1", "getsharedocconfig",
                  ns::Value(ns::Dictionary{{"enable_group_doc_inner_link_share", true},
                                           {"enable_group_doc_out_link_share", false},
                                           {"enable_user_doc_inner_link_share", false},
                                           {"enable_user_doc_out_link_share", true}}));
  auto store = PXDData::sharedInstance();
  // The settings the server answers as true start out false here, so a true value afterwards can
  // only have come from the answer.
  store->setIsEnableWaterMark(false);
  store->setEnable_group_doc_inner_link_share(false);
  store->setEnable_user_doc_out_link_share(false);
  // Drops the requests sent before this point, so the counts below cover loading alone.
  korp.clearRequests();
  show();

  const auto configs = korp.requestsFor("/auth1", "getconfig");
  ASSERT_EQ(configs.size(), 1u);
  // The whole query is compared, so the request may carry the method and nothing else, not even a
  // token.
  EXPECT_EQ(configs[0].query, (corvane::test::QueryList{{"method", "getconfig"}}));
  EXPECT_TRUE(configs[0].body.empty());
  EXPECT_TRUE(store->isEnableWaterMark());

  const auto links = korp.requestsFor("/perm1", "getsharedocconfig");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].queryValue("tokenid"), PXDRequestManager::sharedManager()->tokenID().value_or(""));
  EXPECT_FALSE(links[0].hasQuery("userid")) << "a server of 6.0.7 or later gets the token alone";
  EXPECT_TRUE(links[0].body.empty());
  // The order is group inner, group out, user inner, user out. In the pattern true, false, false,
  // true, swapping inner with out, or group with user, would show up as a mismatch.
  EXPECT_EQ((std::vector<bool>{store->enable_group_doc_inner_link_share(), store->enable_group_doc_out_link_share(),
                               store->enable_user_doc_inner_link_share(), store->enable_user_doc_out_link_share()}),
            (std::vector<bool>{true, false, false, true}));

  korp.clearRequests();
  // A second controller loads in the same session: the watermark switch is not asked for again,
  // the link kinds are asked for once more.
  show();
  EXPECT_TRUE(korp.requestsFor("/auth1", "getconfig").empty());
  EXPECT_EQ(korp.requestsFor("/perm1", "getsharedocconfig").size(), 1u);
}

TEST_F(TabLoadTest, TheUnreadCountReachesTheMeTabAndTheAlbumIsCheckedAfterTheBackupSettings) {
  const std::string alice = server().organisation().userByAccount("alice")->id;
  // Four messages are added with false and one with true, while the expected count is 3. The
  // number is thus neither that of all messages nor that of those added with false: the kind
  // counts too.
  server().organisation().addMessage(alice, 1, false);
  server().organisation().addMessage(alice, 28, false);
  server().organisation().addMessage(alice, 3, false);
  server().organisation().addMessage(alice, 6, false);
  server().organisation().addMessage(alice, 2, true);
  auto tabs = show();
  EXPECT_EQ(PXDData::sharedInstance()->msgNotReadNumber(), 3u);
  // The badge is found by its tag among the platform bar's subviews. A view with that tag that is
  // not a label leaves this null, and the assertion below stops the test.
  std::shared_ptr<ui::Label> badge;
  for (const auto& view : tabs->tabBar()->subviews())
    if (view->tag() == 703) badge = std::dynamic_pointer_cast<ui::Label>(view);
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), "3");

  EXPECT_TRUE(callsOf("PXDAutoSave.PXDAutoSaveCheckAlbumForStartBackupType").empty());
  // The two steps bracket the delay: after 0.55 s there is still no check, after 0.65 s in total
  // there is exactly one.
  ns::Clock::advance(0.55);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(callsOf("PXDAutoSave.PXDAutoSaveCheckAlbumForStartBackupType").empty());
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  auto checks = callsOf("PXDAutoSave.PXDAutoSaveCheckAlbumForStartBackupType");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].params["type"].stringValue(), "isAll");
  // The backup settings reached the engine first.
  auto names = callNames();
  auto check = std::find(names.begin(), names.end(), "PXDAutoSave.PXDAutoSaveCheckAlbumForStartBackupType");
  // The search covers only the calls before the album check and returns its end, `check`, when
  // nothing is found. A different result means the setting came first. The single check asserted
  // above ensures that `check` points at a real call.
  EXPECT_NE(std::find(names.begin(), check, "PXDAutoSave.PXDAutoSaveSetIsCanceled"), check);
}

}  // namespace
