// The old generation's share-in on a local Corvane of an old version: the
// upload screen moves a file out of the Inbox, makes its waiting record and
// asks the mobile-data question once per stretch; its folder chooser lists
// the libraries and folders of alice's tree, hands the folder's path text
// back and shows what went wrong; the root chooser opens a kind's root.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/views/MainTabBarControllerCore.h"
#include "common/views/SingleAlertView.h"
#include "common/views/openSplitViewController.h"
#include "common/store/DataStoreCore.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/screens/transfer/shareFileFirstViewController.h"
#include "oldgen/screens/transfer/shareFileTableViewController.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TextField.h"
#include "tests/oldgen/panels/OldChooserDriving.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/TempDir.h"

namespace {

// The text is read in binary, so bytes compare exactly. A file that cannot be opened gives an
// empty string instead of an error, so a comparison with non-empty content fails for a missing
// file too.
std::string oldShareInRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The cases hand files to the shared upload screen and then read back what it did from the store's
// records, the local server's requests and the notices. The screen and the store carry their state
// from one hand-in to the next, so present() and TearDown() clear what a later step could mistake
// for its own.
class OldShareInFixture : public oldbrowsertest::OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addUploadResources();
    // Fetched only after the base set-up and the server's resources are in place. TearDown takes a
    // null screen as the sign that set-up never got this far.
    screen = shareFileUploadViewController::sharedManger();
    std::filesystem::remove_all(inbox());
    std::filesystem::remove_all(cacheInbox());
    // With Wi-Fi only off and both marks of the mobile-data question set, that question counts as
    // answered in this stretch. No alert gets in a case's way unless the case sets these values
    // itself.
    store->setSWifiOnly(false);
    store->setWifiPromptAppeared(true);
    store->setIsAlertShowedWhileAppStart(true);
    store->setIsIPDisabled(false);
    store->setMoveDocID(std::nullopt);
    store->setFilesWhichMoveArr({});
    // present() shows the share-in over the window's root controller, so a plain one has to be
    // there first.
    showWindow(std::make_shared<ui::ViewController>());
  }
  // The order matters: close what is on screen, let timed and queued work run out, clear the store
  // and the shared screen, and leave the base's tear-down for last because the steps before it
  // still use the store.
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!screen) return OldBrowserFixture::TearDown();
    // Closing an open mobile-data question counts as an answer and lets its upload be queued, so
    // it comes before the queue is drained.
    if (SingleAlertView::sharedAlertView()->alert()) SingleAlertView::sharedAlertView()->dismiss();
    if (navigation && navigation->presentingViewController())
      navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    // An upload a case queued stops with it, its delayed start too: its
    // saves would otherwise land in the next case's tree.
    ns::Clock::advance(2);
    // The first drain lets a start that the clock has just released reach the queue before the
    // pause. The second waits for what was still on the queue when the pause came.
    drainUploadQueue();
    KMData::pauseUpload_Preview();
    drainUploadQueue();
    store->setCurrentDocUpload(nullptr);
    store->setUploadRequestArr({});
    store->setIsUploadCancelled(false);
    // The screen outlives the case, so a destination or name left on it would still be there at
    // the next hand-in.
    screen->setUploadPathID(std::nullopt);
    screen->setSharedName(std::nullopt);
    screen->setPathName(std::nullopt);
    store->setIsIPDisabled(false);
    store->setSWifiOnly(true);
    OldBrowserFixture::TearDown();
  }

  // The upload queue's work done, including what it asked of the main queue.
  static void drainUploadQueue() {
    // The flag is set by a block put behind the work already queued. It is atomic because the
    // block runs on the upload queue, and shared so that the block keeps it alive by itself. The
    // last drain runs what that work posted to the main queue.
    auto done = std::make_shared<std::atomic<bool>>(false);
    TransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  static std::string inbox() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }
  // The record of a moved file names it relative to this folder:
  // "com.talvio.Corvane-Inbox/report.pdf" is found at cacheRoot() + "/" + that text. A file from
  // outside the Inbox keeps its full URL text instead.
  static std::string cacheRoot() { return KMUserPathManager::getFileCacheURLWithForceCreate(true).path(); }
  static std::string cacheInbox() { return cacheRoot() + "/com.talvio.Corvane-Inbox"; }
  // A file put where the platform puts opened files, or elsewhere; its URL text.
  static std::string putFile(const std::string& folder, const std::string& name, const std::string& content) {
    // The folder is made anew because SetUp removes the Inbox. An existing file of the same name
    // is overwritten, and the temporary stream closes at the end of its statement, so the content
    // is on disk before the URL is handed out.
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + name, std::ios::binary) << content;
    return ns::URL::fileURLWithPath(folder + "/" + name).absoluteString();
  }

  // The share-in as the application delegate presents it; a destination
  // stands for one the chooser handed back.
  void present(const std::string& file, const std::optional<std::string>& destination = std::nullopt) {
    // What the last hand-in left on the shared screen is replaced before it is shown, so a name or
    // path seen afterwards comes from this one. Without a destination the screen finds its own:
    // none while the tree knows no library, later the user's own documents.
    screen->setUploadPathID(destination);
    screen->setSharedName(std::nullopt);
    screen->setPathName(std::nullopt);
    screen->setSharedUrl(file);
    navigation = shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(nullptr, nullptr);
    window->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // The upload button has no accessor, so it is looked up among the cell's subviews; the last
  // button found is taken. A failed ASSERT_TRUE here leaves this helper but not the calling test.
  void tapUpload() {
    auto cell = screen->tableView()->cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(cell);
    std::shared_ptr<ui::Button> button;
    for (const auto& v : cell->contentView()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) button = b;
    ASSERT_TRUE(button);
    ui::Automation::tap(button);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // Waiting records come first and finished ones after them, so the order is not the order of
  // creation. Callers look a record up by its file URL, or use index 0 once they know there is
  // exactly one.
  std::vector<std::shared_ptr<DocUpload>> uploadRecords() {
    std::vector<std::shared_ptr<DocUpload>> out;
    for (const char* fetch : {"FETCH_DOCUPLOAD_UNUPLOADED", "FETCH_DOCUPLOAD_UPLOADED"})
      for (const auto& row : KMData::getFetchResultWithFetchName_withFetchVariables(fetch, std::nullopt))
        if (auto upload = std::dynamic_pointer_cast<DocUpload>(row)) out.push_back(upload);
    return out;
  }
  // The count covers all checks since the server's requests were last cleared, so a case compares
  // it with the value it read before its tap.
  std::size_t permissionChecks() { return server().korp().requestsFor("/perm1", "check").size(); }
  // Returns the notices added since the last call and marks them as seen; a call whose result is
  // dropped serves as a reset. With 3 seen and 5 in the list it returns the last two. If the list
  // has become shorter than the mark, std::min makes the result empty instead of reading past the
  // end.
  std::vector<std::string> newNotices() {
    auto all = notices();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seenNotices, all.size())), all.end());
    seenNotices = all.size();
    return out;
  }

  // ---- the folder chooser on the share-in stack
  std::shared_ptr<shareFileTableViewController> level() {
    // Null while the screen on top is not a level of the folder chooser.
    return std::dynamic_pointer_cast<shareFileTableViewController>(navigation->topViewController());
  }
  // The level is looked up at each call and not captured once, since opening a row puts another
  // level on top while the helper is still waiting.
  oldchoosertest::LevelOnTop onTop() {
    return [this] { return level(); };
  }
  void waitForLevel() { oldchoosertest::waitForLevel(onTop()); }
  // The row that opens the chooser changes its text once a path is known, so the text to tap
  // follows pathName(). On return the first level has finished loading.
  void openChooser() {
    ui::ListAutomation::selectCellShowing(screen->pathName() ? "选择其他路径" : "选择上传路径");
    ui::Automation::finishAnimations();
    waitForLevel();
  }
  void expandGroup(std::int64_t section) { oldchoosertest::expandGroup(level(), section); }
  void openRow(const std::string& name) { oldchoosertest::openRow(name, onTop()); }
  std::vector<std::string> rowNames() { return oldchoosertest::rowTexts(level(), false); }
  std::string errorText() { return oldchoosertest::errorText(level()); }
  void createFolderNamed(const std::string& name) { oldchoosertest::createFolderNamed(level(), name); }

  // The upload runs on behind the screens, then asks for the new file's
  // entry; true once the one record has finished and all of it has ended.
  // Bounded in virtual time: a stalled upload fails the case instead of
  // running the clock on for ever.
  bool runTheOneUploadToItsEnd() {
    // Status 1 alone is not the end, because the new file's entry is asked for after it. The live
    // activity count has to fall to zero as well. The records are fetched again at each look.
    const auto uploaded = [&] {
      auto records = uploadRecords();
      return records.size() == 1 && records[0]->status() == 1 && ns::ActivityToken::liveCount() == 0;
    };
    const ns::TimeInterval giveUp = ns::Clock::now() + 600;
    do {
      // The run loop stops when the upload has ended or when only the clock can bring more, that
      // is, when timed work has a deadline. The clock then jumps straight to that deadline and the
      // loop goes round again. The limit is checked after each jump, so the last jump may pass it.
      ns::RunLoop::main().runUntil([&] { return uploaded() || ns::Clock::nextWorkDeadline() >= 0; });
      if (!uploaded()) ns::Clock::advanceToNext();
      ns::RunLoop::main().drain();
    } while (!uploaded() && ns::Clock::now() < giveUp);
    return uploaded();
  }

  // An unknown kind gives an empty name, so two kinds can be compared without a null check.
  static std::string pictureOfKind(const std::string& extension) {
    auto image = KMData::sharedInstance()->iconForType(extension);
    return image ? image->name() : std::string();
  }

  std::shared_ptr<shareFileUploadViewController> screen;
  // Replaced at each present(). A case that does not tap upload dismisses it itself before the
  // next hand-in.
  std::shared_ptr<shareFileUploadNavigationController> navigation;
  std::size_t seenNotices = 0;
};

// ---------------------------------------------------------------- the upload

TEST_F(OldShareInFixture, AnInboxFileMovesIntoTheCacheAndItsRecordNamesItRelatively) {
  // On mobile data with Wi-Fi only and the question answered: queued, waiting.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  // While the uploads wait for Wi-Fi, the first file stays in the cache. That is what makes the
  // second file of the same name collide with it.
  store->setSWifiOnly(true);
  const std::string elsewhere = ns::Sandbox::documentsDirectory() + "/Elsewhere";
  struct Case {
    const char* what;
    std::string folder;
    const char* name;
    const char* content;
    std::string fileUrl;  // empty: the URL text it was handed in with
  } cases[] = {
      {"an Inbox file", inbox(), "report.pdf", "first", "com.talvio.Corvane-Inbox/report.pdf"},
      {"the same name again while the first waits", inbox(), "report.pdf", "second",
       "com.talvio.Corvane-Inbox/report-1.pdf"},
      {"a file outside the Inbox", elsewhere, "notes.txt", "kept", ""},
  };
  // None of the uploads can finish here, so the records add up: 1, 2, then 3 after the last row.
  std::size_t made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string url = putFile(c.folder, c.name, c.content);
    present(url, docid("Alice"));
    EXPECT_EQ(screen->sharedName(), std::optional<std::string>(c.name));
    tapUpload();
    auto records = uploadRecords();
    ASSERT_EQ(records.size(), ++made);
    std::shared_ptr<DocUpload> record;
    // An empty fileUrl in the row means the record keeps the URL text it was handed. In the second
    // row the match is "report-1.pdf", which tells the new record from the first although both
    // have the same document name.
    for (const auto& r : records)
      if (r->fileUrl() == (std::string(c.fileUrl).empty() ? url : c.fileUrl)) record = r;
    ASSERT_TRUE(record) << "no record names the file";
    // The suffix given in the cache does not reach the document: the file stored as "report-1.pdf"
    // is still to be uploaded as "report.pdf".
    EXPECT_EQ(record->docName(), std::optional<std::string>(c.name));
    EXPECT_EQ(record->parentDocID(), std::optional<std::string>(docid("Alice")));
    EXPECT_EQ(record->dataSize(), std::optional<std::int64_t>(std::string(c.content).size()));
    if (!std::string(c.fileUrl).empty()) {
      EXPECT_EQ(oldShareInRead(cacheRoot() + "/" + c.fileUrl), c.content);
      EXPECT_FALSE(std::filesystem::exists(c.folder + "/" + c.name)) << "moved, not copied";
    } else {
      EXPECT_EQ(oldShareInRead(c.folder + "/" + c.name), c.content) << "left where it was";
    }
    EXPECT_FALSE(navigation->presentingViewController()) << "the screen closes";
  }
  // Looked at after the loop, once the second "report.pdf" has been moved in. The content "first"
  // shows that it did not replace the waiting file.
  EXPECT_EQ(oldShareInRead(cacheInbox() + "/report.pdf"), "first") << "the waiting upload keeps its file";
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty()) << "the question was answered before";
}

// The sender's copy comes readable by all and dated by its maker: the server
// is told that date, and the cache's copy is the user's alone.
TEST_F(OldShareInFixture, AReceivedFileIsUploadedWithItsOwnDateAndKeptOwnerOnly) {
  namespace fs = std::filesystem;
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  const std::string url = putFile(inbox(), "dated.pdf", "dated");
  // The mode is set explicitly instead of being left to the process's umask. The file starts out
  // readable by group and others, so owner-only access in the cache must come from the hand-in.
  fs::permissions(inbox() + "/dated.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::others_read,
                  fs::perm_options::replace);
  // 4 March 2021, 05:06:07.5: a half second the record's date holds exactly.
  ASSERT_TRUE(ns::FileManager::defaultManager()->setAttributes_ofItemAtPath_error(
      ns::Dictionary{{ns::NSFileModificationDate, ns::Value(ns::Date::dateWithTimeIntervalSince1970(1614834367.5))}},
      inbox() + "/dated.pdf"));
  // The date was set after writing, which would have changed it, and before the hand-in, so it has
  // to survive the move into the cache.
  present(url, docid("Alice"));
  tapUpload();
  // The cached copy is examined before the case lets the upload run to its end.
  EXPECT_EQ(fs::status(cacheInbox() + "/dated.pdf").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(runTheOneUploadToItsEnd());
  const auto uploads = server().uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].name, "dated.pdf");
  // The server is told microseconds: 1614834367.5 seconds times 1,000,000 is 1614834367500000. The
  // half second shows that the fraction is not cut off.
  EXPECT_EQ(uploads[0].clientMtime, 1614834367500000) << "not 1 January 1970";
  for (const auto& record : uploadRecords()) context->deleteObject(record);
  context->save();
}

// A name holding an override shows it written out on the file card; the
// record and the upload keep the name's bytes.
TEST_F(OldShareInFixture, AnOverrideInAReceivedNameIsShownWrittenOutAndSentAsItIs) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  // U+202E makes the text after it run right to left, so the raw name would read as
  // "invoiceexe.txt" and an .exe would look like a text file. The card shows
  // "invoice<U+202E>txt.exe" instead.
  const std::string sent = "invoice\u202Etxt.exe";
  present(putFile(inbox(), sent, "MZ"), docid("Alice"));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("invoice<U+202E>txt.exe")));
  // The written-out form must replace the raw name on screen, not stand beside it.
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text(sent)));
  tapUpload();
  ASSERT_TRUE(runTheOneUploadToItsEnd());
  EXPECT_EQ(uploadRecords()[0]->docName(), std::optional<std::string>(sent));
  const auto uploads = server().uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].name, sent);
  // The entry is looked up by the raw name, so the server's tree holds the override character and
  // not its written-out form.
  EXPECT_TRUE(org().entryAtNamePath("Alice/" + sent));
  for (const auto& record : uploadRecords()) context->deleteObject(record);
  context->save();
}

// A received name that holds a line feed, a line separator and a tab shows
// them as their marks on the file card's line, and goes out as it is.
TEST_F(OldShareInFixture, LayoutControlsInAReceivedNameShowAsTheirMarks) {
  const std::string sent = "sub\ndir\u2028x\ty.pdf";
  present(putFile(inbox(), sent, "%PDF"), docid("Alice"));
  // The marks belong to the label alone: sharedName() keeps the three control characters, and the
  // label shows each as its code point in angle brackets.
  EXPECT_EQ(screen->sharedName(), std::optional<std::string>(sent));
  EXPECT_EQ(screen->fileNameLab()->text(), "sub<U+000A>dir<U+2028>x<U+0009>y.pdf");
}

// The signed-in interface's tabs, without their start-up work.
class OldShareInTabs : public MainTabBarControllerCore {
 public:
  // The overrides report no open menu and supply no number view, so the tab controller can stand
  // in a window without the rest of the signed-in interface.
  OldShareInTabs() : MainTabBarControllerCore(StoreGeneration::Old) {}

 protected:
  bool isPullDownMenuOpen() const override { return false; }
  void closePullDownMenu() override {}
  std::shared_ptr<RedNumberViewCore> makeRedNumberView() const override { return nullptr; }
};

TEST_F(OldShareInFixture, AfterTheUploadTheTransferTabShowsItsUploadList) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  struct Case {
    const char* what;
    bool tabBarHidden;
    std::int64_t tab;   // selected afterwards
    std::int64_t list;  // the hub's list afterwards
  } cases[] = {
      {"the tab bar shown", false, 2, 1},
      {"the tab bar hidden: everything stays", true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts with a new hub whose list index is 0. A hub kept from the first row would
    // still show list 1 and spoil the second row's expectation.
    TransferViewController::destorySingleton();
    auto hub = TransferViewController::sharedManager();
    auto tabs = std::make_shared<OldShareInTabs>();
    // The hub's navigation controller is the third of four tabs, hence the expected index 2 when
    // the upload switches to it.
    tabs->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(),
                              ui::NavigationController::initWithRootViewController(hub),
                              std::make_shared<ui::ViewController>()});
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tabs});
    // The tabs are the split view's sole controller and the split view is the window's root. This
    // has to stand before the share-in is presented over it.
    showWindow(split);
    tabs->tabBar()->setHidden(c.tabBarHidden);
    present(putFile(inbox(), "listed.pdf", "data"), docid("Alice"));
    tapUpload();
    // The record is made in both rows: a hidden tab bar stops the switch of tabs, not the upload.
    ASSERT_EQ(uploadRecords().size(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), c.tab);
    EXPECT_EQ(hub->viewIndex(), c.list);
    // List 1 is the upload list: its view sits in the hub's view while the download list's view
    // has no superview.
    if (c.list == 1) {
      EXPECT_EQ(hub->uploadController()->view()->superview(), hub->view());
      EXPECT_FALSE(hub->downloadController()->view()->superview());
    }
    // The upload queue belongs to the hub, so the upload has to end before the next row or the end
    // of the case destroys the hub.
    ASSERT_TRUE(runTheOneUploadToItsEnd());
    // Deleted and saved so that the next row again finds exactly one record.
    for (const auto& record : uploadRecords()) context->deleteObject(record);
    context->save();
  }
  TransferViewController::destorySingleton();
}

// Whatever stops the upload, the outcome is the same: no record, the file still in the Inbox and
// the screen closed. The rows differ in whether the server was asked and in what the user is told.
TEST_F(OldShareInFixture, NoRecordWithoutNetworkOrTheRightToCreate) {
  struct Case {
    const char* what;
    // Run after the screen is up and before the tap, so the screen opens undisturbed and the
    // refusal meets the upload itself.
    std::function<void()> refuse;
    // Zero means the upload gave up before asking the server: without network or without a
    // destination there is nothing to check.
    std::size_t checks;
    const char* notice;  // nullptr: none
    bool destination = true;
    // What the check told (nullptr: not looked at).
    const char* told = nullptr;
  } cases[] = {
      {"offline", [] { kit::Reachability::setDeviceNetwork(ns::NetworkKind::None); }, 0, "网络连接失败|哭脸"},
      {"no destination known", [] { kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi); }, 0, nullptr, false},
      {"the create bit withheld",
       [&] {
         // This stays withheld for the later rows, which are not affected by it because they
         // replace the whole answer of the check.
         kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
         org().withholdPermission(org().userByAccount("alice")->id, docid("Alice"), 8);
       },
       1, "上传失败，您的访问权限不足|哭脸"},
      // The server's error object grants nothing: the check tells it in the
      // upload's words.
      {"the server's error object under 200",
       [&] {
         server().korp().failWith("/perm1", "check", 200,
                                  ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}));
       },
       1, nullptr, true, "notice:上传失败，目标文件夹不存在|哭脸"},
      // Neither does an answer without a numeric "result": nothing told.
      {"an answer without a result",
       [&] { server().korp().failWith("/perm1", "check", 200, ns::Value(ns::Dictionary{{"perm", 8}})); }, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the notices of the row before, so the comparison after the tap sees those of this row
    // alone.
    newNotices();
    const std::size_t before = permissionChecks();
    present(putFile(inbox(), "kept.pdf", "data"), c.destination ? std::optional(docid("Alice")) : std::nullopt);
    EXPECT_EQ(screen->uploadPathID().has_value(), c.destination);
    c.refuse();
    // Cleared right before the tap, so that what is told afterwards belongs to this upload and not
    // to opening the screen.
    performer->calls.clear();
    tapUpload();
    EXPECT_EQ(permissionChecks(), before + c.checks);
    if (c.told) EXPECT_EQ(reports(), std::vector<std::string>{c.told});
    // Checked in each row, so a null notice demands that none appears. The row with the server's
    // error object has its message among the reports and none here.
    EXPECT_EQ(newNotices(), c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    EXPECT_TRUE(uploadRecords().empty());
    EXPECT_EQ(oldShareInRead(inbox() + "/kept.pdf"), "data") << "the file stays in the Inbox";
    EXPECT_FALSE(navigation->presentingViewController()) << "the screen closes all the same";
  }
}

// By these rows the question needs mobile data and no other unfinished transfer, and it is left
// out when it has been answered once and also shown in this stretch. One of the two marks alone
// does not silence it. The Wi-Fi only setting merely chooses the wording.
TEST_F(OldShareInFixture, TheMobileDataQuestionComesOncePerCellularStretch) {
  struct Case {
    const char* what;
    ns::NetworkKind network;
    bool answeredOnce;
    bool shownThisStretch;
    bool otherUnfinished;
    bool wifiOnly;
    const char* message;  // nullptr: no question
  } cases[] = {
      {"never answered", ns::NetworkKind::Cellular, false, true, false, true,
       "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?"},
      {"never answered, Wi-Fi only off", ns::NetworkKind::Cellular, false, true, false, false,
       "在移动网络环境中传输会消耗流量，建议开启\"仅在Wi-Fi上传/下载\""},
      {"answered in this stretch", ns::NetworkKind::Cellular, true, true, false, true, nullptr},
      {"answered before the device was on Wi-Fi", ns::NetworkKind::Cellular, true, false, false, true,
       "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?"},
      {"another transfer unfinished", ns::NetworkKind::Cellular, false, false, true, true, nullptr},
      // Last: on Wi-Fi the upload runs.
      {"on Wi-Fi", ns::NetworkKind::WiFi, false, false, false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record of the row before is still unfinished and would count as another transfer, which
    // suppresses the question.
    treerecords::clearTree(context);
    if (c.otherUnfinished) {
      // An unfinished upload of another file, saved before the hand-in so that it is already in
      // the tree when the new upload looks for others.
      auto other = treerecords::insert<DocUpload>(context);
      other->setDocName(std::string("other.pdf"));
      other->setStatus(2);
      other->setUploadDate(ns::Date::date());
      ASSERT_TRUE(context->save());
    }
    kit::Reachability::setDeviceNetwork(c.network);
    store->setSWifiOnly(c.wifiOnly);
    // These two marks are the row's answeredOnce and shownThisStretch. Both are set anew because
    // answering the question in an earlier row changes them.
    store->setIsAlertShowedWhileAppStart(c.answeredOnce);
    store->setWifiPromptAppeared(c.shownThisStretch);
    present(putFile(inbox(), "asked.pdf", "data"), docid("Alice"));
    tapUpload();
    ns::RunLoop::main().drain();
    // May be null in the rows without a question. It is used only after the button titles have
    // shown that an alert is up.
    auto alert = SingleAlertView::sharedAlertView()->alert();
    if (!c.message) {
      EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    } else {
      ASSERT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"等待Wi-Fi", "继续传输"}));
      EXPECT_EQ(alert->title(), std::optional<std::string>("提示"));
      EXPECT_EQ(alert->message(), std::optional<std::string>(c.message));
      // Answering closes the alert, so the next row does not find this one's buttons still on
      // screen.
      ui::ListAutomation::pickAlertButton("等待Wi-Fi");
    }
    EXPECT_EQ(uploadRecords().size(), c.otherUnfinished ? 2u : 1u) << "the record is made before the question";
  }
}

TEST_F(OldShareInFixture, TheAnswerSetsWifiOnlyAndTheRecordIsQueuedEitherWay) {
  struct Case {
    const char* what;
    std::function<void()> answer;
    bool wifiOnly;
  } cases[] = {
      {"等待Wi-Fi", [] { ui::ListAutomation::pickAlertButton("等待Wi-Fi"); }, true},
      {"closed by the next hand-in", [] { SingleAlertView::sharedAlertView()->dismiss(); }, true},
      // Last: the upload runs on mobile data.
      {"继续传输", [] { ui::ListAutomation::pickAlertButton("继续传输"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    treerecords::clearTree(context);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
    // The setting starts as the opposite of what the row expects, so the final value must have
    // been written by the answer. "等待Wi-Fi" starts with it off and has to turn it on.
    store->setSWifiOnly(!c.wifiOnly);
    // Not answered yet but already shown in this stretch: the pair that still brings the question
    // up.
    store->setIsAlertShowedWhileAppStart(false);
    store->setWifiPromptAppeared(true);
    present(putFile(inbox(), "queued.pdf", "data"), docid("Alice"));
    tapUpload();
    ns::RunLoop::main().drain();
    ASSERT_FALSE(ui::ListAutomation::alertButtonTitles().empty());
    c.answer();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    EXPECT_EQ(store->sWifiOnly(), c.wifiOnly);
    // Both marks are set after any of the three answers, a plain dismissal included. Together they
    // keep the second hand-in below from asking again.
    EXPECT_TRUE(store->wifiPromptAppeared());
    EXPECT_TRUE(store->isAlertShowedWhileAppStart());
    auto records = uploadRecords();
    ASSERT_EQ(records.size(), 1u);
    if (c.wifiOnly) {
      // The record is made with status 0 and the upload queue changes it later, so the case waits
      // for it to leave 0 before reading it. The row that goes on over mobile data is left out,
      // since its upload really runs.
      ns::RunLoop::main().runUntil([&] { return records[0]->status() != std::optional<std::int64_t>(0); });
      EXPECT_EQ(records[0]->status(), std::optional<std::int64_t>(10)) << "queued, waiting for Wi-Fi";
    }
    // The next question waits for a stretch on Wi-Fi.
    present(putFile(inbox(), "again.pdf", "data"), docid("Alice"));
    tapUpload();
    ns::RunLoop::main().drain();
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  }
}

TEST_F(OldShareInFixture, TheFileCardShowsTheSizeAndARenameKeepsTheIconOfTheHandedInName) {
  struct SizeCase {
    std::size_t bytes;
    std::string text;
  } sizes[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, ns::formatByteCount(1024)}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.bytes);
    present(putFile(inbox(), "card.pdf", std::string(c.bytes, 'x')), docid("Alice"));
    // The card's labels are filled when its cell is made, so the table is reloaded and the cell
    // asked for before the size is read.
    screen->tableView()->reloadData();
    ASSERT_TRUE(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(screen->dataSizeLab()->text(), c.text);
    EXPECT_EQ(screen->sharedSize(), std::optional<std::string>(c.text));
    // No upload closes the screen here, so it is dismissed by hand before the next size is
    // presented.
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }

  present(putFile(inbox(), "report.pdf", "data"), docid("Alice"));
  // The cell is asked for only for its effect: building it sets the image view that is read next.
  // The reload keeps an older cell from answering.
  auto icon = [&] {
    screen->tableView()->reloadData();
    screen->tableView()->cellForRowAtIndexPath({0, 0});
    auto image = screen->imgView()->image();
    return image ? image->name() : std::string();
  };
  const std::string pdfIcon = icon();
  ASSERT_FALSE(pdfIcon.empty());
  // If both kinds shared one icon, the check after the rename to ".jpg" would prove nothing.
  ASSERT_NE(pictureOfKind("jpg"), pdfIcon) << "the kinds have icons of their own";
  struct RenameCase {
    std::string typed;
    const char* message;  // nullptr: taken
  } renames[] = {
      {".pdf", "文件名不能为空"},
      {"a<b.pdf", "文件名不包含\\ / : ? * \" < >|字符，请重新输入"},
      {" notes.jpg ", nullptr},
  };
  for (const auto& c : renames) {
    SCOPED_TRACE("\"" + c.typed + "\"");
    const auto before = screen->sharedName();
    ui::ListAutomation::selectCellShowing("重命名");
    auto dialog = screen->renameView();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tf()->text(), before.value_or(""));
    // The location is that of the last dot: 6 for "report.pdf". The first two names are refused,
    // so the dialog opens with "report.pdf" in each of the three rounds.
    EXPECT_EQ(dialog->tf()->selectedTextRange().location, before.value_or("").rfind('.')) << "before the extension";
    dialog->tf()->setText(c.typed);
    ui::Automation::tap(dialog->okButton());
    newNotices();
    // The notice about a refused name comes with a delay, so the clock moves past it. The accepted
    // name gets the same wait, which shows that no notice follows it.
    ns::Clock::advance(0.6);
    if (c.message) {
      EXPECT_EQ(newNotices(), std::vector<std::string>{std::string(c.message) + "|哭脸"});
      EXPECT_EQ(screen->sharedName(), before);
      EXPECT_TRUE(dialog->whiteView()->superview()) << "the box stays for another try";
      // The refused dialog would stay open, so it is removed before the next round opens its own.
      dialog->removeMyDefienView();
    } else {
      EXPECT_TRUE(newNotices().empty());
      EXPECT_EQ(screen->sharedName(), std::optional<std::string>(c.typed)) << "kept as typed";
      EXPECT_EQ(screen->fileNameLab()->text(), c.typed);
      EXPECT_FALSE(dialog->whiteView()->superview());
    }
  }
  // The document is now called " notes.jpg " but still shows the PDF icon, because the icon was
  // chosen from "report.pdf".
  EXPECT_EQ(icon(), pdfIcon) << "the icon follows the name handed in";
  tapUpload();
  auto records = uploadRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->docName(), std::optional<std::string>(" notes.jpg "));
}

// ---------------------------------------------------------------- the folder chooser

TEST_F(OldShareInFixture, TheChooserStartsCollapsedAndHandsTheFolderAndItsPathBack) {
  // Handed in without a destination while the tree is still empty, so the screen can suggest no
  // folder and the chooser has to be used.
  present(putFile(inbox(), "chosen.pdf", "data"));
  EXPECT_EQ(screen->pathName(), std::nullopt) << "the tree knows no libraries yet";
  openChooser();
  auto top = level();
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->isTopMostFloor());
  EXPECT_EQ(top->rootFolderType(), 1);
  EXPECT_EQ(server().korp().requestsFor("/entrydoc", "get").size(), 1u);
  auto table = top->tableView();
  // The later lines read section 0, so the case stops here if the libraries gave no group.
  ASSERT_GE(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 0) << "every group starts collapsed";
  auto header = std::dynamic_pointer_cast<ui::Button>(table->headerViewForSection(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->tag(), 1000);
  ASSERT_TRUE(top->toolBarIsAppear());
  // The top lists groups of libraries, and none of them is a folder that could take the file or a
  // new folder. Both buttons are enabled further down, inside a folder.
  EXPECT_FALSE(top->renameButtonItem()->isEnabled());
  EXPECT_FALSE(top->okButtonItem()->isEnabled());

  expandGroup(0);
  EXPECT_EQ(rowNames(), std::vector<std::string>{"Alice"});
  openRow("Alice");
  openRow("Documents");
  auto folder = level();
  EXPECT_FALSE(folder->isTopMostFloor());
  EXPECT_TRUE(folder->renameButtonItem()->isEnabled());
  EXPECT_TRUE(folder->okButtonItem()->isEnabled());
  // Confirming leaves all the chooser's levels at once, here three of them, and goes back to the
  // upload screen.
  ui::Automation::tap(folder->okButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(navigation->topViewController(), std::static_pointer_cast<ui::ViewController>(screen));
  EXPECT_EQ(screen->pathName(), std::optional<std::string>("Corvane://Alice/Documents"));
  EXPECT_EQ(screen->uploadPathID(), std::optional<std::string>(docid("Alice/Documents")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("保存到：Corvane://Alice/Documents")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("选择其他路径")));

  // The next hand-in goes to the user's own documents, now that the tree
  // knows them.
  navigation->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();
  present(putFile(inbox(), "next.pdf", "data"));
  EXPECT_EQ(screen->pathName(), std::optional<std::string>("Corvane://Alice"));
  EXPECT_EQ(screen->uploadPathID(), std::optional<std::string>(docid("Alice")));
}

TEST_F(OldShareInFixture, GroupsAreTitledByTheirViewKindOrTheirOldKind) {
  // The tree is filled by hand, since the listing cannot succeed offline. The root needs kind 1,
  // the kind the chooser opens with.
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
  } kept[] = {{"Alice", 1, 0, nullptr, nullptr}, {"Board", 3, 50, "Alpha", "Beta"}, {"Old", 7, 0, nullptr, nullptr}};
  int n = 0;
  for (const auto& k : kept) {
    auto library = treerecords::node(context, "gns://KEPT" + std::to_string(++n), k.name, -1, root);
    auto kind = treerecords::insert<RootFolderDetail>(context);
    kind->setDocType(k.docType);
    // The view fields are left unset where the row has none, which is what makes a library fall
    // back to its old kind.
    if (k.viewType) kind->setView_doctype(k.viewType);
    if (k.viewName) kind->setView_name(std::string(k.viewName));
    if (k.viewTypeName) kind->setView_doctypename(std::string(k.viewTypeName));
    library->docDetail()->setRootFolderDetail(kind);
  }
  ASSERT_TRUE(context->save());
  // Offline at the top: the libraries are still asked for, and what the
  // tree keeps stays on show.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  // The device's network and the store's own flag are separate values, and the case takes both
  // offline.
  store->setSIsAvailableNetwork(false);
  present(putFile(inbox(), "grouped.pdf", "data"));
  openChooser();
  // At the top a failed listing does not cover the kept libraries: no error text and no offline
  // state, although errorAppear() at the end shows that the failure was noticed.
  EXPECT_EQ(errorText(), "");
  EXPECT_FALSE(level()->noNetwork());
  std::vector<std::string> titles;
  auto table = level()->tableView();
  for (std::int64_t s = 0; s < table->numberOfSections(); ++s)
    for (const auto& sub : table->headerViewForSection(s)->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) titles.push_back(label->text());
  // Both lists are sorted because the case checks the titles, not the order of the groups.
  std::sort(titles.begin(), titles.end());
  std::vector<std::string> expected{"个人文档", "Alpha-Beta", "其他文档库"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
  EXPECT_TRUE(level()->errorAppear()) << "the listing failed";
}

TEST_F(OldShareInFixture, OfflineBelowTheTopTheErrorViewCoversTheCachedFolders) {
  present(putFile(inbox(), "offline.pdf", "data"));
  openChooser();
  expandGroup(0);
  openRow("Alice");
  // This first visit is online and brings the folders of "Alice" into the tree, so the offline
  // visit later has something it could show.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"Documents", "Media", "Photos"}));
  ui::Automation::tap(level()->cancelButton());
  ui::Automation::finishAnimations();
  ASSERT_EQ(navigation->topViewController(), std::static_pointer_cast<ui::ViewController>(screen));
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  openChooser();
  expandGroup(0);
  openRow("Alice");
  EXPECT_TRUE(level()->noNetwork());
  EXPECT_EQ(errorText(), "网络连接失败");
  // The three folders are still in the tree but no row is shown. Below the top, being offline
  // hides them, unlike the libraries at the top, and leaves nothing to confirm.
  EXPECT_EQ(level()->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(level()->errorAppear());
  EXPECT_FALSE(level()->okButtonItem()->isEnabled());
}

TEST_F(OldShareInFixture, ANewFolderOf244UnitsIsSentAnd245AreRefused) {
  present(putFile(inbox(), "folder.pdf", "data"));
  openChooser();
  expandGroup(0);
  openRow("Alice");
  // An empty name is answered by an alert that must be closed, while a name that is too long
  // brings a notice that comes later and goes by itself.
  createFolderNamed("");
  EXPECT_EQ(SingleAlertView::sharedAlertView()->alert()->message(), std::optional<std::string>("名称不能为空"));
  ui::ListAutomation::pickAlertButton("确定");
  newNotices();
  // 245 is the first length refused and 244 the last one sent, so the two names pin the limit from
  // both sides.
  createFolderNamed(std::string(245, 'a'));
  ns::Clock::advance(0.6);
  EXPECT_EQ(newNotices(), std::vector<std::string>{"文件夹名长度不能大于244个字符|哭脸"});
  const std::string longest(244, 'a');
  createFolderNamed(longest);
  ns::Clock::advance(0.6);
  // The request goes out after the dialog has closed, so the case waits until the server has it.
  // The count of one then also shows that neither refused name was sent.
  ns::RunLoop::main().runUntil([&] { return server().vlsp().requestsFor("/dir", "create").size() >= 1; });
  auto created = server().vlsp().requestsFor("/dir", "create");
  ASSERT_EQ(created.size(), 1u) << "nothing was sent for the other names";
  EXPECT_EQ(created[0].json["name"].stringValue(), longest);
}

TEST_F(OldShareInFixture, AFolderThatRefusesTheListingIsDetachedAndTheUserTold) {
  // Set before the chooser opens, so "Documents" still appears as a row and the refusal comes when
  // it is opened.
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Documents"), 1);
  present(putFile(inbox(), "refused.pdf", "data"));
  openChooser();
  expandGroup(0);
  openRow("Alice");
  newNotices();
  openRow("Documents");
  // One request from opening the chooser and one from the refused folder.
  EXPECT_EQ(server().korp().requestsFor("/entrydoc", "get").size(), 2u) << "the libraries are listed again";
  EXPECT_EQ(newNotices(), std::vector<std::string>{"没有权限执行此操作|哭脸"});
  // This single row is the placeholder for an empty level, not a folder.
  EXPECT_EQ(rowNames(), std::vector<std::string>{"该目录下没有文件夹"});
  EXPECT_FALSE(level()->parentDoc()->parent());
}

TEST_F(OldShareInFixture, TheToolBarIsAsHighAsTheTabBarAndAbsentWhileTheDeviceIsRefused) {
  struct Case {
    const char* what;
    double screenHeight;
    bool refused;
    double height;  // 0: no tool bar
  } cases[] = {
      {"a home indicator", 812, false, 83},
      {"a home button", 667, false, 49},
      {"the device refused", 667, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The phone's size is set before the window is made, so the window and the screens in it take
    // their layout from it.
    viewtest::usePhone(375, c.screenHeight);
    showWindow(std::make_shared<ui::ViewController>());
    store->setIsIPDisabled(c.refused);
    present(putFile(inbox(), "bar.pdf", "data"));
    openChooser();
    expandGroup(0);
    openRow("Alice");
    auto shown = level();
    EXPECT_EQ(shown->toolBarIsAppear(), c.height > 0);
    EXPECT_EQ(static_cast<bool>(shown->myToolBar()->superview()), c.height > 0);
    if (c.height > 0) {
      // 83 is the tab bar's 49 points plus the 34 points of the home indicator area; with a home
      // button it is 49 alone.
      EXPECT_EQ(shown->myToolBar()->frame().height(), c.height);
    }
    store->setIsIPDisabled(false);
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
  // Puts the default phone back for what runs after this case.
  viewtest::usePhone();
}

TEST_F(OldShareInFixture, ALibraryTheLibrariesGiveBackIsListedAgainOnce) {
  struct Case {
    const char* what;
    bool refusedAgain;
    std::vector<std::string> shown;
    std::vector<std::string> told;
  } cases[] = {
      {"the second listing answers", false, {"Documents", "Media", "Photos"}, {}},
      {"refused again: no third round", true, {"该目录下没有文件夹"}, {"没有权限执行此操作|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The tree, the request counts and the faults start anew in each row, so the counts of two
    // below belong to one round of opening and recovery.
    treerecords::clearTree(context);
    server().korp().clearRequests();
    server().vlsp().clearRequests();
    // Each folder listing is refused until the fault is cleared. The libraries come from the other
    // server object and go on answering, so the recovery can find "Alice" again.
    server().vlsp().failWith("/dir", "list", 403,
                             ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no permission"}, {"detail", ""}}));
    present(putFile(inbox(), "again.pdf", "data"));
    openChooser();
    expandGroup(0);
    newNotices();
    // The recovery's libraries answer once the folder listing is set to
    // answer (or not).
    auto held = server().korp().hold("/entrydoc", "get");
    ui::ListAutomation::selectCellShowing("Alice");
    ui::Automation::finishAnimations();
    ASSERT_TRUE(held.runMainUntilHeld(1));
    EXPECT_FALSE(level()->parentDoc()->parent()) << "detached while the libraries are asked";
    // Cleared while the libraries are still held, that is, after the first refusal and before the
    // second listing. In the other row the fault stays and the second listing fails too.
    if (!c.refusedAgain) server().vlsp().clearFaults();
    held.release();
    waitForLevel();
    // Two listings in both rows: the refused one and one repeat. A second refusal starts no
    // further round.
    EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), 2u) << "listed after the libraries answered";
    EXPECT_EQ(server().korp().requestsFor("/entrydoc", "get").size(), 2u);
    EXPECT_EQ(rowNames(), c.shown);
    EXPECT_EQ(newNotices(), c.told);
    // The libraries' answer attaches "Alice" to the tree again. After a second refusal it ends up
    // detached.
    EXPECT_EQ(static_cast<bool>(level()->parentDoc()->parent()), !c.refusedAgain);
    server().vlsp().clearFaults();
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

// A package whose edition is named "N".
class OldShareInNamedEditionFixture : public OldShareInFixture {
 protected:
  // The base set-up comes first; the edition is then named by making the new store while the main
  // bundle points at a temporary package.
  void SetUp() override {
    OldShareInFixture::SetUp();
    // The new store reads the package's configuration when it is made, once
    // per process (each test runs in its own under CTest).
    if (!DataStoreCore::existingForGeneration(StoreGeneration::New) &&
        ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"KAppName", "N"}}), edition.file("CorvaneOEMConfig.plist"))) {
      // The package path is changed just while the store is made and reads its configuration, then
      // put back so that other resources are found in their usual place.
      ns::Bundle::setMainBundlePath(edition.path());
      DataStoreCore::newGeneration();
      ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    }
  }
  // Tells whether the store in this process really has the name "N". If it was made earlier from
  // another package, the set-up above leaves it alone and this is false.
  static bool editionNamed() { return DataStoreCore::newGeneration().OEMConfig().get("KAppName") == ns::Value("N"); }
  corvane::test::TempDir edition;
};

TEST_F(OldShareInNamedEditionFixture, TheConfirmedPathIsTheEditionsNameAndTheFoldersUnderTheLibrary) {
  if (!editionNamed()) GTEST_SKIP() << "the new store read another package's configuration earlier in this process";
  // The folders and the refusal are in place before the chooser lists anything, so the levels
  // below find them on their first listing.
  org().addFolder(docid("Alice/Documents"), "a");
  org().addFolder(docid("Alice/Documents/a"), "b");
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Photos"), 1);
  struct Case {
    std::vector<std::string> taps;
    std::string path;
    std::string id;
  } cases[] = {
      {{"Alice", "Documents", "a", "b"}, "N://Alice/Documents/a/b", "Alice/Documents/a/b"},
      // Detached by the refusal: no parent, no path.
      {{"Alice", "Photos"}, "N://", "Alice/Photos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    present(putFile(inbox(), "named.pdf", "data"));
    openChooser();
    expandGroup(0);
    for (const auto& name : c.taps) openRow(name);
    auto folder = level();
    // A folder detached by a refusal can still be confirmed, which is how the second row comes to
    // a path without names.
    ASSERT_TRUE(folder->okButtonItem()->isEnabled());
    ui::Automation::tap(folder->okButton());
    ui::Automation::finishAnimations();
    EXPECT_EQ(screen->pathName(), std::optional<std::string>(c.path));
    EXPECT_EQ(screen->uploadPathID(), std::optional<std::string>(docid(c.id)));
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

// ---------------------------------------------------------------- the root chooser

TEST_F(OldShareInFixture, TheRootChooserOpensTheRootOfTheKindTapped) {
  struct Case {
    const char* what;
    bool kept;
  } cases[] = {{"no root of the kind yet", false}, {"a root the tree keeps", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    treerecords::clearTree(context);
    std::shared_ptr<DocRelation> keptRoot;
    if (c.kept) {
      // The same shape as a root the chooser would make itself, id "/" with kind 3, but saved, so
      // that the chooser can find it.
      keptRoot = treerecords::node(context, "/", "", -1, nullptr);
      auto kind = treerecords::insert<RootFolderDetail>(context);
      kind->setDocType(3);
      keptRoot->docDetail()->setRootFolderDetail(kind);
      ASSERT_TRUE(context->save());
    }
    present(putFile(inbox(), "root.pdf", "data"));
    auto first = std::make_shared<shareFileFirstViewController>();
    navigation->pushViewController_animated(first, false);
    ui::Automation::finishAnimations();
    ASSERT_TRUE(first->toolBarIsAppear());
    EXPECT_FALSE(first->renameButtonItem()->isEnabled());
    EXPECT_FALSE(first->okButtonItem()->isEnabled());
    // The item is disabled, so the tap goes to its custom view directly to show that nothing
    // happens even then.
    ui::Automation::tap(first->okButtonItem()->customView());
    EXPECT_EQ(navigation->topViewController(), std::static_pointer_cast<ui::ViewController>(first)) << "确定 does nothing";

    // Held, the libraries' answer merges nothing (a merge saves the tree).
    auto held = server().korp().hold("/entrydoc", "get");
    ui::ListAutomation::selectCellShowing("文档库");
    ui::Automation::finishAnimations();
    ASSERT_TRUE(held.waitUntilHeld(1));
    auto chooser = level();
    ASSERT_TRUE(chooser);
    // Kind 3 belongs to the row "文档库" that was tapped; the chooser takes its root by this kind.
    EXPECT_EQ(chooser->rootFolderType(), 3);
    auto root = chooser->parentDoc();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->docID(), std::optional<std::string>("/"));
    EXPECT_EQ(root->docDetail()->rootFolderDetail()->docType(), std::optional<std::int64_t>(3));
    // A root already in the tree is used as the very same object, so no second root of the kind is
    // made. Otherwise the new one is still unsaved at this point.
    if (c.kept)
      EXPECT_EQ(root, keptRoot);
    else
      EXPECT_TRUE(root->isInserted()) << "made for the chooser, not saved";
    // Released and waited for before the screen closes, so the libraries' answer does not arrive
    // in the next row's tree.
    held.release();
    waitForLevel();
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    // Discards what is still unsaved in the context, so a root made for this row does not reach
    // the next.
    context->rollback();
  }
}

}  // namespace
