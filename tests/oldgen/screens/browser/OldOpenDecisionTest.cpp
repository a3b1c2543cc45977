// What a tap on a file of the old browser leads to, on an old local
// Corvane: one table of the open decision's cases (connection, the store's
// server flag, the local copies, the type, the permission answers) against
// the screen each one opens on the phone; the preview refusal; the 0.6 s
// guard of the detail screens.
#include <filesystem>
#include <fstream>

#include "common/views/DetailNavigationController.h"
#include "common/views/SingleAlertView.h"
#include "common/views/openSplitViewController.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/KMPreviewViewController.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/UndecidedPermissionAnswers.h"

namespace oldbrowsertest {
namespace {

// States of the local copy. Preview makes a preview record; Current to FileGone make a download
// record that differs from Current in one point each: revision, watermark kind, status, or the
// file on disk. None makes no record.
enum class OldCopy { None, Preview, Current, StaleRev, StaleWatermark, Interrupted, FileGone };
// Answers of the permission check. Deny withholds the download only, so a preview is still
// allowed; NoPreviewEither withholds both. Two and Three give the check's "result" those numbers
// directly.
enum class OldAnswer { Allow, Deny, Two, Three, NoPreviewEither };

// Taps files of one opened folder and puts what came of it into a short string, so that a whole
// table of cases can be compared. The pad tests below build on the same fixture.
class OldOpenDecisionTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addMediaResources();
    // The download list fetches what the screens queue.
    server().addDownloadResources();
    // The session calls (play information) name the store's session.
    previousUser_ = store->sUserId();
    // The former session is remembered before the store takes over the request manager's user and
    // token, and TearDown puts it back.
    previousToken_ = store->sTokenId();
    store->setSUserId(KMRequestManager::sharedManager()->userID());
    store->setSTokenId(KMRequestManager::sharedManager()->tokenID());
    const std::string alice = org().userByAccount("alice")->id;
    // These files add the kinds the table needs: one that opens in the detail screen, audio, a web
    // document and the music_local type. They have to exist before the folder is opened, or file()
    // would not find them.
    org().addFile(docid("Alice/Media"), "bundle.zip", "zip bytes", alice);
    org().addFile(docid("Alice/Media"), "tune.mp3", "mp3 bytes", alice);
    org().addFile(docid("Alice/Media"), "readme.txt", "plain text", alice);
    org().addFile(docid("Alice/Media"), "memo.amr", "amr bytes", alice);
    serveMediaOf("Alice/Media");
    media = openByTaps({"Alice", "Media"});
    ASSERT_TRUE(media);
    // Opening the folder may already have left notices. The count taken here is the start from
    // which outcome() reports, so only notices of the tap itself appear.
    noticesSeen = notices().size();
    performer->calls.clear();
  }

  void TearDown() override {
    // Thumbnails and renditions still queued name the session: it is taken
    // away only once the server is gone.
    OldBrowserFixture::TearDown();
    store->setSUserId(previousUser_);
    store->setSTokenId(previousToken_);
  }

  // Searches the listing that was loaded in SetUp. A name that is not there records a failure and
  // gives null, which the table test stops on.
  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : media->fetchedResultsArray().entries)
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // The helper returns a file URL as text, so it goes through URL to become a plain path. Folders
  // are created as needed, and the path is returned so that a caller can delete the file again.
  static std::string writeCopy(const std::string& relative) {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
    EXPECT_TRUE(text) << relative;
    const std::string path = ns::URL::URLWithString(*text)->path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "local copy";
    return path;
  }
  // Writes the record and the file for one state and ties the record to the entry. It does not
  // remove an earlier record, so the caller clears both kinds first.
  void giveCopy(const std::shared_ptr<DocRelation>& e, OldCopy copy) {
    const std::string rev = e->docDetail()->rev().value_or("");
    const std::string name = e->docDetail()->docName().value_or("");
    if (copy == OldCopy::None) return;
    // A preview copy lives in its own record with its own path, under the entry's id. It carries
    // the current revision and status 2, and no download record is made beside it.
    if (copy == OldCopy::Preview) {
      auto preview = treerecords::insert<DocPreview>(context);
      const std::string relative = "previews/" + e->docID().value_or("") + "/" + name;
      writeCopy(relative);
      preview->setCachePath(relative);
      preview->setStatus(2);
      preview->setRev(rev);
      e->setDocPreview(preview);
      return;
    }
    auto download = treerecords::insert<DocDownload>(context);
    // The path comes from the application's own function, so the file lies where the opening code
    // will look for it.
    const std::string relative =
        KMData::creatFileCachePathFromFileName_docID_cacheType(name, e->docID().value_or(""), "downloadCache");
    const std::string path = writeCopy(relative);
    download->setCachePath(relative);
    download->setDocID(e->docID());
    download->setDataSize(e->docDetail()->dataSize());
    // Status 5 marks a finished download and 2 an interrupted one. The interrupted copy keeps the
    // current revision and a file on disk, so the status alone sets it apart.
    download->setStatus(copy == OldCopy::Interrupted ? 2 : 5);
    download->setRev(copy == OldCopy::StaleRev ? std::string("an older revision") : rev);
    // The server asks for no watermark (0): a copy kept with one is stale.
    download->setCacheType(copy == OldCopy::StaleWatermark ? 1 : 0);
    download->setCurrentNeedCacheType(0);
    // The file is deleted after the record was filled, so the record still claims a finished,
    // current download. This is the case in which the record must not be trusted without a look at
    // the disk.
    if (copy == OldCopy::FileGone) std::filesystem::remove(path);
    e->setDocDownload(download);
  }
  // Starts by clearing what an earlier case answered, then sets up the wanted answer. The withheld
  // permissions are set on the organisation for a single file, and the table lists such a case
  // only after the Allow cases of the same file.
  void answerPermission(const std::string& id, OldAnswer answer) {
    server().korp().clearFaults();
    // The plain check again after a case that answered it itself.
    server().addPermissionAndMessageResources();
    switch (answer) {
      case OldAnswer::Allow:
        return;
      case OldAnswer::Deny:
        // Permission 4 is the one the download check asks for. Permission 2, which the preview
        // check asks for, stays granted, so the tap can still end in a preview.
        org().withholdPermission(org().userByAccount("alice")->id, id, 4);
        return;
      case OldAnswer::NoPreviewEither:
        org().withholdPermission(org().userByAccount("alice")->id, id, 4);
        org().withholdPermission(org().userByAccount("alice")->id, id, 2);
        return;
      case OldAnswer::Two:
        // 2 for the download check; the preview check allows.
        server().korp().on("/perm1", "check",
                           [](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
                             // The handler looks at the permission asked for: 4 gets the result 2,
                             // and 2 gets 0, which allows it.
                             out.json(ns::Value(ns::Dictionary{{"result", in.json["perm"].integerValue() == 4 ? 2 : 0}}));
                           });
        return;
      case OldAnswer::Three:
        // The same body answers every check whatever the permission, so the preview check would
        // get 3 as well.
        server().korp().failWith("/perm1", "check", 200, ns::Dictionary{{"result", 3}});
        return;
    }
  }
  // Calls the method for opening a file directly and then runs the main loop until nothing is
  // left, because permission answers and what follows from them arrive there. Only then is the
  // screen read.
  void tapFile(const std::shared_ptr<DocRelation>& e) {
    media->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(e, "documents",
                                                                              media->fetchedResultsArray().entries);
    ns::RunLoop::main().runUntilIdle();
    ui::Automation::settle();
  }
  static std::string alertMessage() {
    auto alert =
        std::dynamic_pointer_cast<ui::AlertView>(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
    return alert && alert->message() ? *alert->message() : std::string();
  }
  // What the tap led to, in words: the screen shown (with the open screen's
  // flags and the web page's kind), the alert, the notices.
  std::string outcome() {
    // The parts are joined with ", " in a fixed order: presented screen, web page, alert, notices.
    // An empty result means that nothing at all happened, and the table uses it as an expectation.
    std::vector<std::string> parts;
    // The list's presentations rise to the tab's stack.
    std::shared_ptr<ui::ViewController> shown = media->presentedViewController();
    if (!shown) shown = tab->presentedViewController();
    // Some screens are presented inside a navigation stack. The stack is opened up so that the
    // casts below see the screen itself.
    if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = stack->topViewController();
    if (auto open = std::dynamic_pointer_cast<KMPhoneNewDetailViewController>(shown)) {
      // The two digits are isNeedDownload and isUpdateDocDownload, in this order: "open 10"
      // downloads without renewing the record, "open 00" shows the local copy.
      parts.push_back(std::string("open ") + (open->isNeedDownload() ? "1" : "0") +
                      (open->isUpdateDocDownload() ? "1" : "0"));
      // The detail screen must also be registered with the transfer manager. The check sits here,
      // so it covers each case that ends in "open".
      EXPECT_EQ(TransferViewController::sharedManager()->viewControllerIPhone(), open);
    } else if (auto pager = std::dynamic_pointer_cast<KMPreviewViewController>(shown)) {
      parts.push_back("picture");
    } else if (auto online = std::dynamic_pointer_cast<KMAVPlayerController>(shown)) {
      parts.push_back("online player");
    } else if (auto local = std::dynamic_pointer_cast<KMVLCPlayController>(shown)) {
      parts.push_back("local player");
    } else if (shown) {
      // A screen of another kind appears under its class name, so a failed comparison says what
      // was shown.
      parts.push_back(shown->className());
    }
    // The web page is pushed on the tab's stack, not presented, so it is looked for separately and
    // may stand beside another part.
    if (auto web = std::dynamic_pointer_cast<KMPreviewWebViewController>(tab->topViewController()))
      parts.push_back("web " + web->handleType());
    if (auto message = alertMessage(); !message.empty()) parts.push_back("alert " + message);
    const auto shownNotices = notices();
    // Older notices are skipped by position: with noticesSeen at 3, the fourth notice is the first
    // one reported.
    for (std::size_t i = noticesSeen; i < shownNotices.size(); ++i) parts.push_back("notice " + shownNotices[i]);
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : ", ") + p;
    return joined;
  }
  // Brings the list back to its state before a tap. The downloads stop first, then screens, page
  // and alert are taken away and the transfer manager lets go of its screen.
  void nextTap() {
    stopDownloads();
    for (auto shown : {media->presentedViewController(), tab->presentedViewController()})
      if (shown) shown->dismissViewControllerAnimated_completion(false, nullptr);
    if (std::dynamic_pointer_cast<KMPreviewWebViewController>(tab->topViewController()))
      tab->popViewControllerAnimated(false);
    if (!alertMessage().empty()) ui::Automation::tap(ui::ViewQuery::text("好"));
    TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
    // One hundredth of a second more than the guard, so that the next detail screen is accepted
    // without a test on the exact limit.
    ns::Clock::advance(KMTableViewController::kOpenGuard + 0.01);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    // The notices are counted after the loop has been drained, so one that arrives late from this
    // case is not put down to the next.
    noticesSeen = notices().size();
    performer->calls.clear();
  }

  std::shared_ptr<yvCategoryTableViewController> media;
  // Held as optionals because the store may have had no session before the test; absent values are
  // put back as absent.
  std::optional<std::string> previousUser_;
  std::optional<std::string> previousToken_;
  // The notices of earlier taps.
  std::size_t noticesSeen = 0;
};

TEST_F(OldOpenDecisionTest, EachCaseOpensItsScreen) {
  // Each case sets the device's network, the store's server flag, the local copy and the
  // permission answer, and names the expected outcome() string. Read them in pairs: the same older
  // bundle.zip opens as "open 00" offline, where no check is possible, but as "open 11" on WiFi,
  // where it is fetched again.
  struct Case {
    const char* label;
    const char* name;
    ns::NetworkKind network;
    bool serverUp;
    OldCopy copy;
    OldAnswer answer;
    const char* expected;
    bool permissionAsked;
  } cases[] = {
      {"offline, web document with a copy", "readme.txt", ns::NetworkKind::None, true, OldCopy::Current,
       OldAnswer::Allow, "notice 网络连接失败|哭脸", false},
      {"offline, picture with a preview copy", "still.png", ns::NetworkKind::None, true, OldCopy::Preview,
       OldAnswer::Allow, "picture", false},
      {"offline, an older download still opens", "bundle.zip", ns::NetworkKind::None, true, OldCopy::StaleRev,
       OldAnswer::Allow, "open 00", false},
      {"offline, a download whose file is gone", "bundle.zip", ns::NetworkKind::None, true, OldCopy::FileGone,
       OldAnswer::Allow, "notice 网络连接失败|哭脸", false},
      {"offline, nothing local", "bundle.zip", ns::NetworkKind::None, true, OldCopy::None, OldAnswer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"network flag off, a local copy opens", "bundle.zip", ns::NetworkKind::WiFi, false, OldCopy::Current,
       OldAnswer::Allow, "open 00", false},
      {"network flag off, a web document with a copy", "readme.txt", ns::NetworkKind::WiFi, false, OldCopy::Current,
       OldAnswer::Allow, "web preview", false},
      {"network flag off, nothing local: the check fails at once", "bundle.zip", ns::NetworkKind::WiFi, false,
       OldCopy::None, OldAnswer::Allow, "notice 无法连接服务器|哭脸", false},
      {"row 3: a current copy", "bundle.zip", ns::NetworkKind::WiFi, true, OldCopy::Current, OldAnswer::Allow,
       "open 00", true},
      {"row 5: an older revision downloads again", "bundle.zip", ns::NetworkKind::WiFi, true, OldCopy::StaleRev,
       OldAnswer::Allow, "open 11", true},
      {"row 5: another watermark kind downloads again", "bundle.zip", ns::NetworkKind::WiFi, true,
       OldCopy::StaleWatermark, OldAnswer::Allow, "open 11", true},
      {"row 7: a current record whose file is gone, no renewal", "bundle.zip", ns::NetworkKind::WiFi, true,
       OldCopy::FileGone, OldAnswer::Allow, "open 10", true},
      {"row 7: an unfinished download of this revision", "bundle.zip", ns::NetworkKind::Cellular, true,
       OldCopy::Interrupted, OldAnswer::Allow, "open 10", true},
      {"row 7: nothing local", "bundle.zip", ns::NetworkKind::WiFi, true, OldCopy::None, OldAnswer::Allow, "open 11",
       true},
      {"row 7: music_local is downloaded, not played", "memo.amr", ns::NetworkKind::WiFi, true, OldCopy::None,
       OldAnswer::Allow, "open 11", true},
      {"row 2: web document", "readme.txt", ns::NetworkKind::WiFi, true, OldCopy::None, OldAnswer::Allow,
       "web preview", true},
      {"row 1: picture", "still.png", ns::NetworkKind::WiFi, true, OldCopy::None, OldAnswer::Allow, "picture", true},
      {"row 4: video of an older revision plays online", "clip.mp4", ns::NetworkKind::WiFi, true, OldCopy::StaleRev,
       OldAnswer::Allow, "online player", true},
      {"row 6: audio without a copy plays online", "song.mp3", ns::NetworkKind::WiFi, true, OldCopy::None,
       OldAnswer::Allow, "online player", true},
      {"row 3: downloaded audio in the local player", "tune.mp3", ns::NetworkKind::WiFi, true, OldCopy::Current,
       OldAnswer::Allow, "local player", true},
      {"result 1: a document is previewed on the page", "bundle.zip", ns::NetworkKind::WiFi, true, OldCopy::None,
       OldAnswer::Deny, "web preview", true},
      {"result 1: audio plays online", "song.mp3", ns::NetworkKind::WiFi, true, OldCopy::None, OldAnswer::Deny,
       "online player", true},
      {"result 2: a picture without download", "still.png", ns::NetworkKind::WiFi, true, OldCopy::None,
       OldAnswer::Two, "picture", true},
      {"result 3: nothing at all", "bundle.zip", ns::NetworkKind::WiFi, true, OldCopy::None, OldAnswer::Three, "",
       true},
      {"no preview either: told with the file's name", "memo.amr", ns::NetworkKind::WiFi, true, OldCopy::None,
       OldAnswer::NoPreviewEither, "alert 无法预览\"memo.amr\"文件，您的访问权限不足", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = file(c.name);
    ASSERT_TRUE(e);
    // The cases share the entries of one listing, so both records left by the case before are
    // removed first. Otherwise an old preview or download would decide the outcome of this one.
    e->setDocDownload(nullptr);
    e->setDocPreview(nullptr);
    giveCopy(e, c.copy);
    answerPermission(*e->docID(), c.answer);
    kit::Reachability::setDeviceNetwork(c.network);
    // The device's network and the store's flag are set separately, since a device on WiFi may
    // still have its server marked as unavailable; the table covers both.
    store->setSIsAvailableNetwork(c.serverUp);
    // Cleared right before the tap, so that the checks counted afterwards belong to this tap
    // alone.
    server().korp().clearRequests();
    tapFile(e);
    EXPECT_EQ(outcome(), c.expected);
    auto asked = server().korp().requestsFor("/perm1", "check");
    // The outcome alone would not show a needless check: with no network or with the flag off, no
    // permission request may reach the server, even when the copy opens.
    EXPECT_EQ(!asked.empty(), c.permissionAsked);
    if (c.answer == OldAnswer::Deny) {
      // The preview check asks for permission 2 after the download check's 4.
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_EQ(asked[0].json["perm"].integerValue(), 4);
      EXPECT_EQ(asked[1].json["perm"].integerValue(), 2);
    }
    // The faults are cleared and the network is back before nextTap drains the loop, so leftover
    // work and the next case start from a working connection.
    server().korp().clearFaults();
    store->setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    nextTap();
  }
}

// A permission answer that gives no numeric "result" stops the opening and
// is told by the check: the server's error object under 200 in its own
// code's words (here a file gone, in the words of opening), never read as a
// "result" of 0; "{}", a 200 without a body and a grant under 201 as the
// server's failure.
TEST_F(OldOpenDecisionTest, APermissionAnswerWithoutADecisionIsToldByTheCheckAndOpensNothing) {
  const std::string serverError = store->getLocalizableStringForKey_withTable(store->answeredFailureText());
  for (const auto& c : corvane::test::undecidedPermissionAnswers()) {
    SCOPED_TRACE(c.what);
    // An answer that is neither an error object nor a server failure leaves this empty; then only
    // the fact that something was reported is checked, not its words.
    const std::string expected =
        c.errorObject ? "无法打开\"bundle.zip\"文件，该文件已不存在" : c.serverFailure ? serverError : "";
    auto zip = file("bundle.zip");
    // Must come before failWith: answerPermission clears the faults and would wipe out the
    // undecided answer.
    answerPermission(*zip->docID(), OldAnswer::Allow);
    server().korp().failWith("/perm1", "check", c.status, c.body);
    // The flag is set back by hand, so that finding it true afterwards proves this tap's check
    // failed.
    store->setCheckFailed(false);
    // Opening goes on to ask for the file's metadata. An unchanged count after the tap shows that
    // it stopped at the permission and did not merely fail to show a screen.
    const std::size_t metadataAsked = server().vlsp().requestsFor("/file", "metadata").size();
    tapFile(zip);
    const std::string shown = outcome();
    std::string told;
    for (const std::string& r : reports()) told += r + "\n";
    EXPECT_TRUE(store->checkFailed()) << told;
    EXPECT_FALSE(told.empty()) << "nothing told";
    if (!expected.empty()) EXPECT_NE(told.find(expected), std::string::npos) << told;
    // The telling goes through reports(), so outcome() must stay entirely empty: no screen, no
    // page, no alert, no notice.
    EXPECT_TRUE(shown.empty()) << shown;
    EXPECT_EQ(server().vlsp().requestsFor("/file", "metadata").size(), metadataAsked) << shown;
    server().korp().clearFaults();
    nextTap();
  }
}

// The clock is not moved between the first two calls, so the second falls inside the guard and is
// dropped. "open 11" carries the flags of the first call; the picture would have read "picture".
TEST_F(OldOpenDecisionTest, TwoDetailScreensWithinTheGuardOpenOne) {
  auto zip = file("bundle.zip");
  auto still = file("still.png");
  // A separate list made from the entries in their order; the detail method takes it as the set of
  // files around the opened one.
  const KMTableViewController::Records rows(media->fetchedResultsArray().entries.begin(),
                                            media->fetchedResultsArray().entries.end());
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(zip, true, true, std::nullopt, rows);
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(
      still, false, false, KMTableViewController::fileTypeOf(still), rows);
  ui::Automation::settle();
  EXPECT_EQ(outcome(), "open 11");
  nextTap();
  // The same call that was dropped above now works, since nextTap has moved the clock past the
  // guard. So the guard was the only obstacle.
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(
      still, false, false, KMTableViewController::fileTypeOf(still), rows);
  ui::Automation::settle();
  EXPECT_EQ(outcome(), "picture");
  // The pager pages through the list's pictures.
  auto pictures = store->previewArray();
  ASSERT_FALSE(pictures.empty());
}

// On the pad every screen becomes the detail pane's only one; a new detail
// screen stops the player shown there and empties its slot, the web page
// stops only the online player.
class OldPadOpenTest : public OldOpenDecisionTest {
 protected:
  // The folder is opened by the phone set-up first. Then the device becomes a pad and the same tab
  // moves into a split view, with the detail pane beside it as the second controller.
  void SetUp() override {
    OldOpenDecisionTest::SetUp();
    viewtest::usePad();
    pane = std::make_shared<DetailNavigationControllerCore>();
    auto split = std::make_shared<openSplitViewController>();
    split->setViewControllers({tab, pane});
    showWindow(split);
    ui::Automation::settle();
    // Built once for the tests here, because the listing does not change while they run.
    rows = KMTableViewController::Records(media->fetchedResultsArray().entries.begin(),
                                          media->fetchedResultsArray().entries.end());
  }
  // Lets the guard run out without closing anything, unlike nextTap, so the screen in the pane
  // stays and its replacement can be checked.
  void pastTheGuard() {
    ns::Clock::advance(KMTableViewController::kOpenGuard + 0.01);
    ns::RunLoop::main().drain();
  }
  std::vector<std::shared_ptr<ui::ViewController>> paneScreens() { return pane->viewControllers(); }

  // The right side of the split view. Its stack shows which screen is there, and its player slot
  // shows whether a player is still held.
  std::shared_ptr<DetailNavigationControllerCore> pane;
  KMTableViewController::Records rows;
};

// Walks one pane through player, web page, document and picture. After each step the pane's stack
// must hold exactly one screen, so a screen left under the new one would be noticed.
TEST_F(OldPadOpenTest, EachScreenIsThePanesOnlyOne) {
  server().korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"server_version", "5.2.1-20190101-1000"}}));
  auto clip = file("clip.mp4");
  media->playFileDocRelation_withType(clip, KMTableViewController::fileTypeOf(clip));
  // Read from the pane's own slot and not from a presentation: on the pad neither the list nor the
  // tab may present anything, as the checks below state.
  auto online = std::dynamic_pointer_cast<KMAVPlayerController>(pane->playerViewController());
  ASSERT_TRUE(online);
  EXPECT_EQ(paneScreens(), (std::vector<std::shared_ptr<ui::ViewController>>{online}));
  EXPECT_FALSE(media->presentedViewController());
  EXPECT_FALSE(tab->presentedViewController());

  // The web page stops the online player and takes the pane.
  media->showFileDetailWithWeb_handleType(file("readme.txt"), "preview");
  // The page is fetched from the store, which keeps the current one. The player's slot must be
  // empty at the same time, or the video would still be held behind the page.
  auto web = std::dynamic_pointer_cast<KMPreviewWebViewController>(store->previewWebViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(paneScreens(), (std::vector<std::shared_ptr<ui::ViewController>>{web}));
  EXPECT_FALSE(pane->playerViewController());

  // A document: the open screen, held for the transfer screens.
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(file("bundle.zip"), true, false,
                                                                              std::nullopt, rows);
  // No clock step precedes this call, as neither the player nor the web page above starts the
  // guard of the detail screens. The flags true and false must reach the screen in this order.
  auto open = TransferViewController::sharedManager()->viewControllerIPhone();
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->isNeedDownload());
  EXPECT_FALSE(open->isUpdateDocDownload());
  EXPECT_EQ(paneScreens(), (std::vector<std::shared_ptr<ui::ViewController>>{open}));

  // A picture replaces it; the pager opens at the tapped picture.
  pastTheGuard();
  // The clock had to pass the guard first, because the document just opened has started it and the
  // picture would be dropped.
  auto still = file("still.png");
  media->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(
      still, false, false, KMTableViewController::fileTypeOf(still), rows);
  ASSERT_EQ(paneScreens().size(), 1u);
  auto pager = std::dynamic_pointer_cast<KMPreviewViewController>(paneScreens().front());
  ASSERT_TRUE(pager);
  EXPECT_EQ(pager->previewDocRelation(), still);
  // The transfer manager is shared and still holds the document's screen, so it is released here
  // by hand; this test does not go through nextTap.
  TransferViewController::sharedManager()->setViewControllerIPhone(nullptr);
}

}  // namespace
}  // namespace oldbrowsertest
