// The pasteboard link watcher against the local Corvane: which texts raise
// the card, what it closes first and how high it is, and what "查看" opens
// (its own window on a phone, the current tab on a pad); sign-out and the
// lock screen reach it through the control they know it by.
#include <gtest/gtest.h>

#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/PXDAutoCatchLinkAlert.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "common/store/VirtualRoot.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/TabBarController.h"
#include "shell/Target_PXDDocumentModule.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace {

// Seconds the tests move ns::Clock forward after a text is offered. A raised card is looked for
// after this step, while what the watcher closes beforehand can be checked without it.
constexpr double kCardDelay = 0.6;

// Services that also record what the watcher asks of the orientation.
class LandscapeServices : public viewtest::Services {
 public:
  // Each call is kept in order, so a test can compare both the values and how often the watcher
  // asked. An empty list means it left the orientation alone.
  void setIsLandscape(bool on) override { landscape.push_back(on); }
  std::vector<bool> landscape;
};

// Gives each test a tree with one root, a local server with alice signed in and a new watcher. The
// store, pasteboard, router and shared control outlive a test, so TearDown has to take out what
// SetUp hooks into them.
class LinkWatcher : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    store = PXDData::sharedInstance();
    // Cleared before the root is added, so that no record from an earlier test can stand in for a
    // folder the link should have to fetch.
    treerecords::clearTree(fixture.context);
    // The documents tab's top level, which the libraries are listed under.
    virtualRootOfType(fixture.context, 1);
    fixture.context->save();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
    store->setCurrentGuideIndex(std::string("6"));
    store->setIsGuidingFunction(false);
    // With no change count on record, a text on the pasteboard counts as copied elsewhere, which
    // is what offer() relies on.
    store->setSInternalLinkPasteChangeCount(ns::Value());
    server = std::make_unique<corvane::test::TestCorvane>();
    server->addConfigResources();
    server->addEntryResources();
    server->addPermissionAndMessageResources();
    server->addMediaResources();
    server->addMetadataResources();
    server->addBrowsingResources();
    server->addLockAndTagResources();
    // The prefix stays what the server's configuration says when the
    // screens read it again.
    server->setServerConfigChanges(ns::Dictionary{{"internal_link_prefix", SharingFixture::kPrefix}});
    // Comes after the resources and the changed prefix are in place. The store then talks to this
    // server, so TearDown cancels the requests before it resets the server.
    corvane::test::pointStoreAtServerSignedInAsAlice(*server, *store, nullptr);
    // Without this flag the watcher leaves a link alone; the last row of the check table turns it
    // off to show that.
    store->setSFlagIsLogin(true);
    PXDRequestTableCheck::setPerformer(performer);
    // The lists' thumbnails are not what is tested here.
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDownload");
    Target_PXDDocumentModule::registerWithRouter();
    useServices();
    watcher = std::make_shared<PXDAutoCatchLinkAlert>();
    // The control and the fixture hold the same object, so what sign-out or the lock screen does
    // through the control can be read from watcher.
    PXDAutoCatchLinkAlertControl::setShared(watcher);
    // Lines are added under logMutex, which the readers take as well, so a line logged on another
    // thread cannot collide with them. The sink captures this and must be removed before the
    // fixture goes.
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard lock(logMutex);
      logged.push_back(line);
    });
  }
  void TearDown() override {
    ns::setLogSink(nullptr);
    ui::Automation::finishAnimations();
    // Unmade when the set-up stopped early (a server that cannot start).
    if (watcher) watcher->dismissWindow();
    PXDAutoCatchLinkAlertControl::setShared(nullptr);
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
    PXDRequestTableCheck::setPerformer(nullptr);
    // Cancelled first, then the loop is drained, so that callbacks already queued run while the
    // store and the server still exist.
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    // Null when the set-up ended before the store was assigned.
    if (store) {
      store->setIsIPDisabled(false);
      store->setAccountInvalidFlag(false);
    }
    server.reset();
    // The phone test leaves its light style behind, and the application object is shared with the
    // tests that follow.
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
    SharingScreenTest::TearDown();
  }

  // The window's services, with the orientation recorded.
  void useServices() {
    // Makes a new recorder each time, so landscape starts empty again. The window is copied as it
    // is now: call this after the window has been replaced, not before.
    services = std::make_shared<LandscapeServices>();
    services->window = window;
    AppServices::registerServices(services);
  }
  void showRoot(std::shared_ptr<ui::ViewController> root) {
    showWindow(std::move(root));
    // Needed after showWindow, since an earlier recorder would still hold the window that was
    // current when it was made. In the pad round it also drops the phone round's orientation
    // record.
    useServices();
  }

  static std::string link(const std::string& namePath) { return std::string(SharingFixture::kPrefix) + namePath; }
  // The text is copied elsewhere and the application becomes active.
  void offer(const std::string& text) {
    // The clock is not moved here, so a caller can look at what was closed or replaced before the
    // new card is due. The text is read back from the pasteboard rather than passed on directly.
    ui::Pasteboard::generalPasteboard().setString(text);
    watcher->showAlertWithLink(ui::Pasteboard::generalPasteboard().string());
    ns::RunLoop::main().drain();
  }
  void offerAndWait(const std::string& text) {
    offer(text);
    ns::Clock::advance(kCardDelay);
    settle();
  }
  // The card's link label, null when no card shows.
  std::shared_ptr<ui::Label> shownLink() {
    // The cover counts as showing only while it has a superview; a cover object alone proves
    // nothing. The link label sits two levels down, in a card, and is told from the card's other
    // labels by having no line limit.
    auto cover = watcher->bgView();
    if (!cover || !cover->superview()) return nullptr;
    for (const auto& card : cover->subviews())
      for (const auto& v : card->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && label->numberOfLines() == 0) return label;
    return nullptr;
  }
  bool cardShows() { return shownLink() != nullptr; }
  bool loggedNotALink() {
    std::lock_guard lock(logMutex);
    // Compares the whole line, so the message must be logged exactly in this form, without a
    // prefix.
    return std::find(logged.begin(), logged.end(), "非内链格式") != logged.end();
  }
  // Null when the watcher declined the text. A new watcher examines one text; after that,
  // setIsEnterFromBackgroud(true) has to come before the next call.
  std::shared_ptr<ui::Label> raise(const std::string& text) {
    offerAndWait(text);
    return shownLink();
  }

  // "查看" tapped on the card of the link; the list it opened, listed.
  std::shared_ptr<PXDCategoryTableViewController> view(const std::string& text) {
    // EXPECT rather than ASSERT, because gtest's ASSERT returns without a value and does not
    // compile in a function that has a result.
    EXPECT_TRUE(raise(text));
    ui::Automation::tap(ui::ViewQuery::text("查看"));
    ns::RunLoop::main().drain();
    auto list = openedList();
    if (list) {
      // The rows come from the server, so the loop runs until the list has stopped refreshing.
      // Before that the rows and the marked index path may not be filled in.
      ns::RunLoop::main().runUntil([&] { return list->isViewLoaded() && list->isNotRefresh(); });
      settle();
    }
    return list;
  }
  // The watcher's own window is asked first and the pad's tab only when there is none. The result
  // is null when neither exists or another kind of screen is on top.
  std::shared_ptr<PXDCategoryTableViewController> openedList() {
    std::shared_ptr<ui::NavigationController> navigation;
    if (auto own = watcher->aWindow())
      navigation = std::dynamic_pointer_cast<ui::NavigationController>(own->rootViewController());
    else if (padTab)
      navigation = padTab;
    return navigation ? std::dynamic_pointer_cast<PXDCategoryTableViewController>(navigation->topViewController())
                      : nullptr;
  }
  // The server's own id for a path, to compare with what the list holds. An unknown path fails the
  // test and gives an empty string instead of reading through null.
  std::string docid(const std::string& namePath) {
    auto e = server->organisation().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }

  std::shared_ptr<PXDData> store;
  std::unique_ptr<corvane::test::TestCorvane> server;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<LandscapeServices> services;
  std::shared_ptr<PXDAutoCatchLinkAlert> watcher;
  // Set by the pad test alone. While it is null, openedList() finds nothing unless the watcher has
  // a window.
  std::shared_ptr<PXDMainNavigationController> padTab;
  // Guards logged; take it for reading and clearing too.
  std::mutex logMutex;
  std::vector<std::string> logged;
};

struct CheckCase {
  const char* what;
  std::string text;
  bool signedIn;
  // The stored change count equals the pasteboard's, which marks the text as the application's own
  // copy.
  bool copiedHere;
  bool raised;
  bool notALink;  // logged as not an internal link
  // The value of isEnterFromBackgroud afterwards. It stays set when the text was not examined at
  // all, as with an own copy or nobody signed in, and is used up by a raised card or a text that
  // is no link.
  bool mayStillOffer;
};

TEST_F(LinkWatcher, OnlyALinkCopiedElsewhereBySomeoneSignedInRaisesTheCard) {
  const std::string prefix = SharingFixture::kPrefix;
  const CheckCase cases[] = {
      {"a link copied elsewhere", link("Alice/Documents"), true, false, true, false, false},
      {"the application's own copy", link("Alice/Documents"), true, true, false, false, true},
      {"the prefix alone", prefix, true, false, false, true, false},
      {"the prefix inside the text", "see " + link("Alice/Documents"), true, false, false, true, false},
      {"the prefix in another case", "CORVANE://link/Alice/Documents", true, false, false, true, false},
      {"nobody signed in", link("Alice/Documents"), false, false, false, false, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One watcher serves all rows, and a row that examined its text has used the flag up.
    watcher->setIsEnterFromBackgroud(true);
    store->setSFlagIsLogin(c.signedIn);
    {
      std::lock_guard lock(logMutex);
      logged.clear();
    }
    auto& pasteboard = ui::Pasteboard::generalPasteboard();
    pasteboard.setString(c.text);
    // Has to follow setString, which changes the count. If the pasteboard then stands at 12, an
    // own copy stores 12 and a copy from elsewhere stores 11.
    store->setSInternalLinkPasteChangeCount(
        c.copiedHere ? ns::Value(pasteboard.changeCount()) : ns::Value(pasteboard.changeCount() - 1));
    watcher->showAlertWithLink(pasteboard.string());
    ns::RunLoop::main().drain();
    ns::Clock::advance(kCardDelay);
    settle();

    auto shown = shownLink();
    EXPECT_EQ(shown != nullptr, c.raised);
    if (shown) {
      EXPECT_EQ(shown->text(), c.text);
    }
    EXPECT_EQ(watcher->link(), c.raised ? c.text : std::string());
    // Raising the card empties the pasteboard, leaving an empty string rather than no string. A
    // declined text stays there for the user to paste.
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>(c.raised ? "" : c.text));
    EXPECT_EQ(loggedNotALink(), c.notALink);
    EXPECT_EQ(watcher->isEnterFromBackgroud(), c.mayStillOffer);
    // Takes this row's card down, or the next row would find it and pass or fail for the wrong
    // reason.
    watcher->dismissAlert(true);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(cardShows());
  }
}

// A text that is no link still uses the activation up: the first offer raises nothing, yet the
// link after it is ignored until the flag is set again.
TEST_F(LinkWatcher, OneTextIsExaminedPerActivation) {
  offerAndWait("nothing to see");
  offerAndWait(link("Alice/Documents"));
  EXPECT_FALSE(cardShows());
  // The next activation after a return from the background looks again.
  watcher->setIsEnterFromBackgroud(true);
  offerAndWait(link("Alice/Documents"));
  EXPECT_TRUE(cardShows());
}

// The count decides, not the text. The own copy is skipped and leaves the flag set, so the second
// offer of the same link, with a newer count, is examined without a new return from the
// background.
TEST_F(LinkWatcher, TheSameLinkCopiedAgainElsewhereIsOffered) {
  auto& pasteboard = ui::Pasteboard::generalPasteboard();
  pasteboard.setString(link("Alice/Documents"));
  store->setSInternalLinkPasteChangeCount(ns::Value(pasteboard.changeCount()));
  // Called directly because offer() would set the text once more and move the count past the
  // stored one, turning the own copy into a foreign one.
  watcher->showAlertWithLink(pasteboard.string());
  ns::Clock::advance(kCardDelay);
  EXPECT_FALSE(cardShows());

  offerAndWait(link("Alice/Documents"));
  EXPECT_TRUE(cardShows());
}

TEST_F(LinkWatcher, TheCardClosesWhatCouldCoverIt) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    if (pad) {
      viewtest::usePad();
      showRoot(std::make_shared<ui::ViewController>());
    }
    watcher->setIsEnterFromBackgroud(true);
    auto dialog = PXDMyDefineRenameView::init();
    store->setSingleRenameView(dialog);
    dialog->createRenameView(window);
    ASSERT_TRUE(dialog->whiteView()->superview());
    std::vector<std::string> posted;
    // Its address alone identifies the observer, so the same variable is passed again to remove
    // it.
    const int observer = 0;
    auto center = ns::NotificationCenter::defaultCenter();
    for (const char* name : {"NOTI_CANCELMOVE_PXDDestinationTableViewController",
                             "NOTI_DISMISS_PXDImagePickerViewController", "NOTI_DISMISS_PXDopenAssetsPickerController"})
      center->addObserver(&observer, name, [&posted, name](const ns::Notification&) { posted.push_back(name); });

    // offer() without the wait: the dialog and the choosers must be closed before the card's delay
    // has run, not together with it.
    offer(link("Alice/Documents"));
    // The handlers refer to posted, which lives for one round. Left registered, they would write
    // to a vector that is gone.
    center->removeObserver(&observer);

    EXPECT_FALSE(dialog->whiteView()->superview());
    EXPECT_FALSE(store->singleRenameView());
    std::vector<std::string> expected{"NOTI_DISMISS_PXDImagePickerViewController",
                                      "NOTI_DISMISS_PXDopenAssetsPickerController"};
    // Only the pad's move and copy chooser can be open beside the list.
    if (pad) expected.insert(expected.begin(), "NOTI_CANCELMOVE_PXDDestinationTableViewController");
    // Compares the order as well as the names, so the pad's move notification has to come first.
    EXPECT_EQ(posted, expected);
    // A phone is held in portrait while the card shows.
    EXPECT_EQ(services->landscape, pad ? std::vector<bool>{} : std::vector<bool>{true});
    ns::Clock::advance(kCardDelay);
    EXPECT_TRUE(cardShows());
    watcher->dismissAlert(true);
    ns::RunLoop::main().drain();
  }
}

TEST_F(LinkWatcher, ASecondLinkReplacesTheCardShowing) {
  ASSERT_TRUE(raise(link("Alice/Documents")));
  // Kept because bgView() gives the new cover once the second card is up.
  auto first = watcher->bgView();
  watcher->setIsEnterFromBackgroud(true);
  offer(link("Alice/Photos"));
  // The old cover is gone as soon as the second link is offered, before the clock moves.
  EXPECT_FALSE(first->superview());
  ns::Clock::advance(kCardDelay);
  auto shown = shownLink();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), link("Alice/Photos"));
  std::size_t covers = 0;
  // The cover is a ui::Button placed directly in the window, so counting buttons at that level
  // counts covers. Two would mean an older one was left beneath the new card.
  for (const auto& v : window->subviews()) covers += std::dynamic_pointer_cast<ui::Button>(v) != nullptr;
  EXPECT_EQ(covers, 1u);
}

// A one-line link gets 60 points and a long one stops at the screen height less 300. On the 667
// screen that is 367, so the card is 367 + 99 = 466 high and starts at (667 - 466) / 2 = 100.5;
// with one line it is 159 high and starts at 254.
TEST_F(LinkWatcher, TheCardIsAsHighAsItsLinkWithinTheScreen) {
  std::string longPath = "Alice";
  // Two hundred folders make a path of about 2,000 characters, enough to reach the limit on both
  // screens.
  for (int i = 0; i < 200; ++i) longPath += "/Folder " + std::to_string(i);
  struct Case {
    const char* what;
    double screenHeight;
    std::string text;
    double linkHeight;
  } cases[] = {
      {"one line", 667, link("Alice/Documents"), 60},
      {"one line, small phone", 568, link("Alice/Documents"), 60},
      {"longer than the screen", 667, link(longPath), 667 - 300},
      {"longer than the screen, small phone", 568, link(longPath), 568 - 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewtest::usePhone(375, c.screenHeight);
    showRoot(std::make_shared<ui::ViewController>());
    watcher->setIsEnterFromBackgroud(true);
    auto shown = raise(c.text);
    ASSERT_TRUE(shown);
    const ui::Rect card = shown->superview()->frame();
    EXPECT_EQ(shown->frame().size.height, c.linkHeight);
    // The 99 is 40 above the link, a gap of 15 below it and a button of 44, as the two checks on
    // the cancel button confirm.
    EXPECT_EQ(card.size.height, c.linkHeight + 99);
    EXPECT_EQ(card.size.width, 280);
    EXPECT_EQ(card.origin.x, (375 - 280) / 2.0);
    EXPECT_EQ(card.origin.y, (c.screenHeight - 99 - c.linkHeight) / 2);
    // The buttons sit under the link whatever its height.
    auto cancel = ui::Automation::find(ui::ViewQuery::text("取消"));
    EXPECT_EQ(cancel->frame().origin.y, 40 + c.linkHeight + 15);
    EXPECT_EQ(cancel->frame().origin.y + cancel->frame().size.height, card.size.height);
    EXPECT_EQ(shown->lineBreakMode(), ui::LineBreakMode::ByTruncatingMiddle);
    ui::Automation::tap(cancel);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(cardShows());
    EXPECT_EQ(watcher->link(), "");
    // Cancelling does not put the text back, so the link is not offered again at the next
    // activation.
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>(""));
  }
}

// One link opened on the phone. A file opens the folder it lies in; a folder opens itself, and
// then no row is marked.
struct OpenCase {
  const char* what;
  const char* namePath;
  const char* folder;  // the folder shown; nothing opens without one
  bool marks;          // the linked file's row is marked
  std::vector<std::string> reported;
};

TEST_F(LinkWatcher, ViewOpensTheLinkedFolderInItsOwnWindowOnAPhone) {
  // A document shared with alice from a library she does not list.
  auto& org = server->organisation();
  auto bob = org.userByAccount("bob");
  ASSERT_TRUE(bob);
  auto library = org.addLibrary("Bob", corvane::test::LibraryType::User, bob->id);
  org.addFile(library.docid, "memo.txt", "memo\n", bob->id);
  // Looked up in the application's own string table, so the expected alert holds in whichever
  // language the test runs.
  auto text = [this](const char* key) { return store->getLocalizableStringForKey_withTable(key); };
  // The performer notes an alert as its title, message and button, separated by bars.
  const std::string missing = "alert:" + text("提示") + "|" + text("抱歉，您输入的文档路径不存在") + "|" + text("好");
  const OpenCase cases[] = {
      {"a file", "Alice/Documents/readme.txt", "Alice/Documents", true, {}},
      {"a folder", "Alice/Documents", "Alice/Documents", false, {}},
      {"a file at a library's top", "Alice/notes.txt", "Alice", true, {}},
      {"a missing entry", "Alice/gone.txt", nullptr, false, {missing}},
      {"a library the tree cannot hold", "Bob/memo.txt", nullptr, false, {}},
  };
  // Light before a link is opened and switched to default while the window shows, so the light
  // style found at the end must have been restored by the closing.
  ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    watcher->setIsEnterFromBackgroud(true);
    performer->calls.clear();
    auto list = view(link(c.namePath));
    std::vector<std::string> reported;
    for (const auto& call : performer->calls)
      if (call.rfind("network:", 0) != 0) reported.push_back(call);
    EXPECT_EQ(reported, c.reported);
    EXPECT_FALSE(cardShows());
    EXPECT_EQ(watcher->link(), "");
    if (!c.folder) {
      EXPECT_FALSE(watcher->aWindow());
      // A link that opens nothing must leave the application's window as the key window.
      EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), window);
      continue;
    }
    auto own = watcher->aWindow();
    ASSERT_TRUE(own);
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), own);
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(own->rootViewController()->view()->layer().cornerRadius, 10);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->parentDoc());
    EXPECT_EQ(list->parentDoc()->docID(), docid(c.folder));
    // The linked entry's id is kept even for a folder. The folder is not among its own rows, so
    // nothing is marked in that case.
    EXPECT_EQ(list->internalFileDocID(), std::optional<std::string>(docid(c.namePath)));
    if (c.marks) {
      ASSERT_TRUE(list->searchedFileIndexPath());
      const auto& rows = list->fetchedResultsArray();
      const auto row = static_cast<std::size_t>(list->searchedFileIndexPath()->row());
      // Stops before the index is used. A negative row would have become a huge number in the cast
      // and fails here too.
      ASSERT_LT(row, rows.size());
      EXPECT_EQ(rows[row]->docID(), docid(c.namePath));
    } else {
      EXPECT_FALSE(list->searchedFileIndexPath());
    }

    // Back at the root of the window closes it, with the light bar back.
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
    // own still holds the window after the watcher has let it go, which makes it possible to check
    // that it was hidden.
    list->backOriginalController(nullptr);
    EXPECT_FALSE(watcher->aWindow());
    EXPECT_TRUE(own->isHidden());
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::LightContent);
  }
}

TEST_F(LinkWatcher, ViewPushesTheLinkedFolderInTheCurrentTabOnAPad) {
  viewtest::usePad();
  padTab = std::make_shared<PXDMainNavigationController>();
  auto home = std::make_shared<ui::ViewController>();
  // The tab already has a screen of its own, so a count of 2 later means the list was pushed on
  // top and did not replace it.
  padTab->pushViewController_animated(home, false);
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({padTab});
  auto split = std::make_shared<openSplitViewController>();
  // The watcher has to find the current tab through the split view's first controller, the tab
  // bar.
  split->setViewControllers({tabs, std::make_shared<ui::ViewController>()});
  showRoot(split);

  auto list = view(link("Alice/Documents/readme.txt"));
  EXPECT_FALSE(watcher->aWindow());
  ASSERT_TRUE(list);
  EXPECT_EQ(padTab->viewControllers().size(), 2u);
  EXPECT_EQ(list->parentDoc()->docID(), docid("Alice/Documents"));
  EXPECT_TRUE(list->searchedFileIndexPath());
  EXPECT_EQ(watcher->link(), "");
}

TEST_F(LinkWatcher, SignOutClosesTheCardAndTheWindow) {
  ASSERT_TRUE(view(link("Alice/Documents")));
  auto own = watcher->aWindow();
  ASSERT_TRUE(own);
  // The first link used the activation up; without this no second card would come up beside the
  // open window.
  watcher->setIsEnterFromBackgroud(true);
  ASSERT_TRUE(raise(link("Alice/Photos")));

  store->handleWithLogoutWithoutClearCache();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(cardShows());
  EXPECT_FALSE(watcher->aWindow());
  EXPECT_TRUE(own->isHidden());
  EXPECT_EQ(watcher->link(), "");
}

// After unlocking, an open window comes first and the waiting link is left alone; the link gets
// its turn at an unlock with no window.
TEST_F(LinkWatcher, TheLockScreenGivesTheWindowOrThePasteboardItsTurn) {
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  auto unlock = [this] {
    auto lock = PXDGXLockViewController::initWithType(0);
    window->rootViewController()->presentViewController_animated_completion(lock, false, nullptr);
    // The lock screen must be fully presented before the password is entered, and gone again
    // before the caller checks anything.
    settle();
    lock->lockString("14789");
    settle();
  };

  // A window hidden while the application was away shows again.
  ASSERT_TRUE(view(link("Alice/Documents")));
  auto own = watcher->aWindow();
  ASSERT_TRUE(own);
  own->setHidden(true);
  watcher->setIsEnterFromBackgroud(true);
  // Set without telling the watcher, so a card could come only from the unlocking.
  ui::Pasteboard::generalPasteboard().setString(link("Alice/Photos"));
  unlock();
  EXPECT_FALSE(own->isHidden());
  ns::Clock::advance(kCardDelay);
  // The link was waiting and the flag was set, yet the window took the turn. Both are still there
  // for the second unlock.
  EXPECT_FALSE(cardShows());
  watcher->dismissWindow();

  // Without one, the pasteboard's link is offered.
  unlock();
  ns::Clock::advance(kCardDelay);
  settle();
  auto shown = shownLink();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), link("Alice/Photos"));
}

}  // namespace
