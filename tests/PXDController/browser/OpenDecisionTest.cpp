// What a tap on a file leads to, on the local Corvane: one table of the open
// decision's cases (connection, the store's server flag, the local copies,
// the type, the permission answers) against the screen each one opens, with
// its parameters; the name and path limits; the 0.6 s guard; the preview
// refusal.
#include <filesystem>
#include <fstream>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/helpers/NSString+KivelaLength.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/OpenDecision.h"
#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/AlertView.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/UndecidedPermissionAnswers.h"

namespace browsertest {
namespace {

// The states of a local copy that giveCopy() can build. The download states differ from Current in
// one respect each: the revision, the watermark kind, the status with its fetched size, or the
// file on disk. Preview uses a preview record in place of a download record.
enum class Copy { None, Preview, Current, StaleRev, StaleWatermark, Interrupted, FileGone };
enum class Answer { Allow, Deny, Two, Three };

class OpenDecisionTest : public BrowserFixture {
 protected:
  // The extra files are added on the server before the folder is opened, since the listing fetched
  // then is what file() searches. The calls and notices that opening the folder caused are dropped
  // at the end, so each test starts with an empty outcome().
  void SetUp() override {
    BrowserFixture::SetUp();
    const std::string alice = org().userByAccount("alice")->id;
    org().addFile(docid("Alice/Media"), "bundle.zip", "zip bytes", alice);
    org().addFile(docid("Alice/Media"), "tune.mp3", "mp3 bytes", alice);
    org().addFile(docid("Alice/Media"), "readme.txt", "plain text", alice);
    media = openByTaps({"Alice", "Media"});
    ASSERT_EQ(media->title(), "Media");
    targets.calls.clear();
    clearNotices();
  }

  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : media->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // A copy file at the store's place for a relative cache path.
  static std::string writeCopy(const std::string& relative) {
    auto path = PXDTableViewController::cachePathResolver()(relative);
    EXPECT_TRUE(path) << relative;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path) << "local copy";
    return *path;
  }
  void giveCopy(const std::shared_ptr<DocRelation>& e, Copy copy) {
    const std::string rev = e->docDetail()->rev().value_or("");
    const std::string name = e->docDetail()->docName().value_or("");
    if (copy == Copy::None) return;
    // A preview copy has its own record with status 2 and the entry's present revision. The
    // function returns here, so such an entry has no download record at all.
    if (copy == Copy::Preview) {
      auto preview = insert<DocPreview>();
      const std::string relative = "previews/" + e->docID().value_or("") + "/" + name;
      writeCopy(relative);
      preview->setCachePath(relative);
      preview->setStatus(2);
      preview->setRev(rev);
      e->setDocPreview(preview);
      return;
    }
    auto download = insert<DocDownload>();
    const std::string relative =
        PXDData::creatFileCachePathFromFileName_docID_cacheType(name, e->docID().value_or(""), "downloadCache");
    const std::string path = writeCopy(relative);
    download->setCachePath(relative);
    download->setDocID(e->docID());
    download->setDataSize(e->docDetail()->dataSize());
    // Status 5 goes with a complete copy and 2 with an interrupted one. The fetched size agrees
    // with it: 4 bytes for the interrupted copy, the entry's full size for the others.
    download->setStatus(copy == Copy::Interrupted ? 2 : 5);
    download->setDownloadedSize(copy == Copy::Interrupted ? 4 : e->docDetail()->dataSize().value_or(0));
    download->setRev(copy == Copy::StaleRev ? std::string("an older revision") : rev);
    // The server asks for no watermark (0): a copy kept with one is stale.
    download->setCacheType(copy == Copy::StaleWatermark ? 1 : 0);
    download->setCurrentNeedCacheType(0);
    // Removed after the record has been filled in, so the record still claims a complete, current
    // copy while the disk has none.
    if (copy == Copy::FileGone) std::filesystem::remove(path);
    e->setDocDownload(download);
  }
  void answerPermission(const std::string& id, Answer answer) {
    // First takes away what an earlier case put on the service, then registers the ordinary
    // resources again, because Answer::Two sets a handler of its own on the same address.
    server().korp().clearFaults();
    server().addPermissionAndMessageResources();
    switch (answer) {
      case Answer::Allow:
        return;
      case Answer::Deny:
        // Withholds the right in the organisation's data, and neither this function nor nextTap()
        // gives it back. In the table the rows that need bundle.zip to be allowed therefore stand
        // before the row with Deny; keep to that order when adding rows.
        org().withholdPermission(org().userByAccount("alice")->id, id, 4);
        return;
      case Answer::Two:
        // 2 for the download check; the preview check allows.
        server().korp().on("/perm1", "check", [](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
          // Decides by the permission asked for: 4 gets the result 2, anything else gets 0. The
          // tap is so turned away from the download and still allowed the preview.
          out.json(ns::Value(ns::Dictionary{{"result", in.json["perm"].integerValue() == 4 ? 2 : 0}}));
        });
        return;
      case Answer::Three:
        server().korp().failWith("/perm1", "check", 200, ns::Dictionary{{"result", 3}});
        return;
    }
  }
  // The tap as the row makes it: the open decision with the list.
  void tapFile(const std::shared_ptr<DocRelation>& e) {
    const auto& list = media->fetchedResultsArray();
    media->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
        e, "documents", PXDTableViewController::Records(list.begin(), list.end()), nullptr);
    idle();
  }
  // What the tap led to, in words: the screens made (with the open screen's
  // flags), then the notices.
  std::string outcome() {
    // Makes one comparable string of all that was recorded since the last clearing. For the open
    // screen the first digit is isDownload and the second isUpdate: a fresh download reads "open
    // 11", a resumed one "open 10", a local copy "open 00". Nothing recorded gives an empty
    // string. Alerts are not part of it.
    std::vector<std::string> parts;
    for (const auto& call : targets.shown()) {
      if (call.action == "PXDPhoneNewDetailViewController")
        parts.push_back("open " + std::string(call.params["isDownload"].boolValue() ? "1" : "0") +
                        (call.params["isUpdate"].boolValue() ? "1" : "0"));
      else if (call.action == "PXDPreviewViewController")
        parts.push_back("picture");
      else if (call.action == "PXDPreviewWebViewController")
        parts.push_back("web");
      else if (call.action == "PXDAVPlayerController")
        parts.push_back("online player");
      else if (call.action == "PXDVLCPlayController")
        parts.push_back("native player");
      else
        parts.push_back(call.action);
    }
    for (const auto& n : notices()) parts.push_back("notice " + n);
    for (const auto& r : reports()) parts.push_back(r);
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : ", ") + p;
    return joined;
  }
  // Must run between two independent taps of one test. It closes what is shown, lets go of the
  // screen the transfer holder kept, moves the clock past the guard, and runs the work that has
  // come due before it empties the records, so that late calls are not counted for the next tap.
  void nextTap() {
    // Past the guard, nothing left over: no screen shown or held.
    for (auto shown : {media->presentedViewController(), tab->presentedViewController()})
      if (shown) shown->dismissViewControllerAnimated_completion(false, nullptr);
    targets.transfer->held = nullptr;
    ns::Clock::advance(OpenDecisionTest::kGuard);
    ns::RunLoop::main().drain();
    targets.calls.clear();
    clearNotices();
    performer->calls.clear();
  }
  // A little more than the guard itself, so the next tap does not fall exactly on its limit.
  static constexpr double kGuard = PXDTableViewController::kOpenGuard + 0.01;

  std::shared_ptr<PXDCategoryTableViewController> media;
};

// Each row sets up one combination, taps once and compares the words of outcome(). The rows share
// one screen and the same entries, so the loop builds the state anew before the tap and puts the
// network back after it.
TEST_F(OpenDecisionTest, EachCaseOpensItsScreen) {
  struct Case {
    const char* label;
    const char* name;
    ns::NetworkKind network;
    bool serverUp;
    Copy copy;
    Answer answer;
    const char* expected;
    bool permissionAsked;
  } cases[] = {
      {"offline, web document", "readme.txt", ns::NetworkKind::None, true, Copy::Current, Answer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"offline, picture with a preview copy", "still.png", ns::NetworkKind::None, true, Copy::Preview, Answer::Allow,
       "picture", false},
      {"offline, an older download still opens", "bundle.zip", ns::NetworkKind::None, true, Copy::StaleRev,
       Answer::Allow, "open 00", false},
      {"offline, a download whose file is gone", "bundle.zip", ns::NetworkKind::None, true, Copy::FileGone,
       Answer::Allow, "notice 网络连接失败|哭脸", false},
      {"offline, nothing local", "bundle.zip", ns::NetworkKind::None, true, Copy::None, Answer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"server down, a local copy opens", "bundle.zip", ns::NetworkKind::WiFi, false, Copy::Current, Answer::Allow,
       "open 00", false},
      {"server down, a web document with a copy", "readme.txt", ns::NetworkKind::WiFi, false, Copy::Current,
       Answer::Allow, "web", false},
      // The request layer sends nothing while the store knows the server
      // down: it tells so itself.
      {"server down, nothing local: the check is tried", "bundle.zip", ns::NetworkKind::WiFi, false, Copy::None,
       Answer::Allow, "notice 无法连接服务器|哭脸", false},
      {"online, a current copy: asked, opened", "bundle.zip", ns::NetworkKind::WiFi, true, Copy::Current,
       Answer::Allow, "open 00", true},
      {"online, an older revision downloads again", "bundle.zip", ns::NetworkKind::WiFi, true, Copy::StaleRev,
       Answer::Allow, "open 11", true},
      {"online, another watermark kind downloads again", "bundle.zip", ns::NetworkKind::WiFi, true,
       Copy::StaleWatermark, Answer::Allow, "open 11", true},
      {"online, an interrupted download goes on", "bundle.zip", ns::NetworkKind::WiFi, true, Copy::Interrupted,
       Answer::Allow, "open 10", true},
      {"mobile data, nothing local", "bundle.zip", ns::NetworkKind::Cellular, true, Copy::None, Answer::Allow,
       "open 11", true},
      {"online, web document", "readme.txt", ns::NetworkKind::WiFi, true, Copy::None, Answer::Allow, "web", true},
      {"online, picture", "still.png", ns::NetworkKind::WiFi, true, Copy::None, Answer::Allow, "picture", true},
      {"online, video of an older revision plays online", "clip.mp4", ns::NetworkKind::WiFi, true, Copy::StaleRev,
       Answer::Allow, "online player", true},
      {"online, audio without a copy plays online", "song.mp3", ns::NetworkKind::WiFi, true, Copy::None,
       Answer::Allow, "online player", true},
      {"online, audio downloaded: the native player", "tune.mp3", ns::NetworkKind::WiFi, true, Copy::Current,
       Answer::Allow, "native player", true},
      {"no download permission: previewed", "bundle.zip", ns::NetworkKind::WiFi, true, Copy::None, Answer::Deny,
       "web", true},
      {"result 2: previewed", "still.png", ns::NetworkKind::WiFi, true, Copy::None, Answer::Two, "picture", true},
      {"result 3: nothing at all", "bundle.zip", ns::NetworkKind::WiFi, true, Copy::None, Answer::Three, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = file(c.name);
    ASSERT_TRUE(e);
    // Both records are taken off first, because giveCopy() sets at most one of them and leaves the
    // other as it finds it. A copy from an earlier row on the same file would otherwise decide
    // this one.
    e->setDocDownload(nullptr);
    e->setDocPreview(nullptr);
    giveCopy(e, c.copy);
    answerPermission(*e->docID(), c.answer);
    // Two separate switches: the device's own network, and the store's belief that the server can
    // be reached. The rows with the server down keep WiFi on, so the second is tested without the
    // first.
    kit::Reachability::setDeviceNetwork(c.network);
    store->setSIsAvailableNetwork(c.serverUp);
    // Emptied directly before the tap, so the permission and ping requests counted below belong to
    // this row.
    server().korp().clearRequests();
    tapFile(e);
    EXPECT_EQ(outcome(), c.expected);
    EXPECT_EQ(server().korp().requestsFor("/perm1", "check").size() > 0, c.permissionAsked);
    if (c.answer == Answer::Deny) {
      // The preview check asks for permission 2 after the download check's 4.
      auto asked = server().korp().requestsFor("/perm1", "check");
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_EQ(asked[0].json["perm"].integerValue(), 4);
      EXPECT_EQ(asked[1].json["perm"].integerValue(), 2);
    }
    if (!c.serverUp && c.copy == Copy::Current) {
      // A document shown locally probes the server again; the web page not.
      EXPECT_EQ(server().korp().requestsFor("/ping").empty(), std::string(c.name) == "readme.txt");
    }
    server().korp().clearFaults();
    store->setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    nextTap();
  }
}

TEST_F(OpenDecisionTest, TheOpenScreenGetsTheEntryTheFlagsAndTheThumbnailAndTheViewerTheList) {
  auto zip = file("bundle.zip");
  // The image is compared by identity further down, so the test shows that this very object
  // reaches the open screen.
  auto thumbnail = ui::Image::imageWithColor(ui::Color::redColor(), {4, 4}, 1);
  const auto& list = media->fetchedResultsArray();
  media->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
      zip, "documents", PXDTableViewController::Records(list.begin(), list.end()), thumbnail);
  idle();
  auto open = targets.last("PXDPhoneNewDetailViewController");
  ASSERT_TRUE(open);
  EXPECT_EQ(routerRecordOf<DocRelation>(open->params["docRelation"]), zip);
  EXPECT_EQ(routerImageOf(open->params["Thumbnail"]), thumbnail);
  EXPECT_EQ(media->categoryType(), "documents");
  EXPECT_EQ(media->categoryArray().size(), list.size());
  // Held by the transfer screen and shown full screen in a stack of its own.
  EXPECT_EQ(targets.transfer->held, open->screen);
  // Either the list or the tab around it may be the one that presents, so both are asked.
  auto presented = media->presentedViewController() ? media->presentedViewController() : tab->presentedViewController();
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(presented);
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->viewControllers().front(), open->screen);
  EXPECT_TRUE(open->screen->hidesBottomBarWhenPushed());
}

// The times add up to 0.5 s and then 0.7 s after the first tap, on either side of the 0.6 s guard.
// The refused second tap must not start the guard again: the third comes just 0.2 s after it and
// has to open.
TEST_F(OpenDecisionTest, TwoTapsWithinTheGuardOpenOnce) {
  auto readme = file("readme.txt");
  tapFile(readme);
  ns::Clock::advance(0.5);
  tapFile(readme);
  EXPECT_EQ(outcome(), "web");
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  tapFile(readme);
  EXPECT_EQ(outcome(), "web, web");
}

TEST_F(OpenDecisionTest, NoPreviewPermissionEitherIsRefusedWithTheFilesName) {
  auto zip = file("bundle.zip");
  // Takes away both rights in one mask, 4 for the download and 2 for the preview. With 4 alone the
  // file would still be previewed, as the row with Deny shows.
  org().withholdPermission(org().userByAccount("alice")->id, *zip->docID(), 4 | 2);
  tapFile(zip);
  // outcome() does not look at alerts, so empty words here mean no screen and no notice; the
  // refusal itself is read from the alert below.
  EXPECT_EQ(outcome(), "");
  auto alert = ui::Automation::findAs<ui::AlertView>(ui::ViewQuery::className("AlertView"));
  EXPECT_EQ(alert->title(), std::optional<std::string>("提示"));
  EXPECT_EQ(alert->message(), std::optional<std::string>("无法预览\"bundle.zip\"文件，您的访问权限不足"));
}

// An answer that is no JSON, to the permission check or to the metadata
// request a download asks first, is the server's failure: it is told, and
// nothing opens or downloads. So is a metadata answer with no body, or with
// no object.
TEST_F(OpenDecisionTest, APermissionOrMetadataAnswerThatIsNoJSONIsToldAndOpensNothing) {
  const struct {
    // The flag picks the service and the address that get the bad answer: the permission check on
    // one service or the metadata on the other. Either way the status is 200, so the body alone
    // has to give the failure away.
    const char* what;
    bool permission;
    ns::Value body;
  } cases[] = {
      {"the permission check", true, ns::Value(std::string("<html><body><h1>Sign in to the network</h1></body></html>"))},
      {"the metadata", false, ns::Value(std::string("<html><body><h1>Sign in to the network</h1></body></html>"))},
      {"the metadata without a body", false, ns::Value(std::string())},
      {"the metadata as a list", false, ns::Value(ns::Array{})},
  };
  const std::string serverError =
      store->getLocalizableStringForKey_withTable(PXDData::sharedInstance()->answeredFailureText());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto zip = file("bundle.zip");
    answerPermission(*zip->docID(), Answer::Allow);
    auto& service = c.permission ? server().korp() : server().vlsp();
    service.failWith(c.permission ? "/perm1" : "/file", c.permission ? "check" : "metadata", 200, c.body);
    tapFile(zip);
    const std::string shown = outcome();
    // Looked for inside the words and not compared as a whole, since outcome() puts the kind of
    // report around the text.
    EXPECT_NE(shown.find(serverError), std::string::npos) << shown;
    EXPECT_TRUE(targets.shown().empty()) << shown;
    EXPECT_EQ(server().vlsp().requestsFor("/file", "osdownload").size(), 0u);
    service.clearFaults();
    nextTap();
  }
}

// A permission answer that gives no numeric "result" stops the opening and
// is told by the check: the server's error object under 200 in its own
// code's words (here a file gone, in the words of opening), never read as a
// "result" of 0; "{}", a 200 without a body and a grant under 201 as the
// server's failure.
TEST_F(OpenDecisionTest, APermissionAnswerWithoutADecisionIsToldByTheCheckAndOpensNothing) {
  const std::string serverError =
      store->getLocalizableStringForKey_withTable(PXDData::sharedInstance()->answeredFailureText());
  for (const auto& c : corvane::test::undecidedPermissionAnswers()) {
    SCOPED_TRACE(c.what);
    // Three expectations in order: an error object is told with the file's name, a server failure
    // in the general words, and for the rest the text stays open. In that last case an empty
    // string skips the comparison, and the check that something was told still holds.
    const std::string told =
        c.errorObject ? "无法打开\"bundle.zip\"文件，该文件已不存在" : c.serverFailure ? serverError : "";
    auto zip = file("bundle.zip");
    answerPermission(*zip->docID(), Answer::Allow);
    server().korp().failWith("/perm1", "check", c.status, c.body);
    // Set to false before the tap, so that the true expected afterwards can come from this tap and
    // not from the case before.
    store->setCheckFailed(false);
    // The requests of this service are not cleared between the cases, so the number is taken
    // before the tap and must be the same after it.
    const std::size_t metadataAsked = server().vlsp().requestsFor("/file", "metadata").size();
    tapFile(zip);
    const std::string shown = outcome();
    EXPECT_TRUE(store->checkFailed()) << shown;
    if (!told.empty()) EXPECT_NE(shown.find(told), std::string::npos) << shown;
    EXPECT_FALSE(shown.empty()) << "nothing told";
    EXPECT_TRUE(targets.shown().empty()) << shown;
    EXPECT_EQ(server().vlsp().requestsFor("/file", "metadata").size(), metadataAsked) << shown;
    server().korp().clearFaults();
    nextTap();
  }
}

TEST_F(OpenDecisionTest, AFileGoneFromTheServerIsToldInTheWordsOfOpening) {
  auto zip = file("bundle.zip");
  // Removed on the server after the folder was listed and without a refresh, so the row is still
  // there to be tapped and the loss shows up in the request.
  org().remove(*zip->docID());
  store->setCheckFailed(false);
  tapFile(zip);
  EXPECT_TRUE(store->checkFailed());
  ASSERT_EQ(reports().size(), 1u) << testing::PrintToString(reports());
  EXPECT_NE(reports()[0].find("无法打开\"bundle.zip\"文件，该文件已不存在"), std::string::npos) << reports()[0];
  EXPECT_TRUE(targets.shown().empty());
}

TEST_F(OpenDecisionTest, NamesAndCachePathsTheDeviceCannotKeepAreRefused) {
  // 3 counted units per common ideograph, 1 per other unit.
  const std::string ascii1016(1016, 'a');
  EXPECT_EQ(OpenDecision::nameRefusal(ascii1016, "n"), OpenDecision::NameRefusal::None);
  EXPECT_EQ(OpenDecision::nameRefusal(ascii1016 + "b", "n"), OpenDecision::NameRefusal::PathTooLong);
  std::string ideographs;
  // 339 ideographs at 3 units each are 1017, one more than the 1016 that just passed with plain
  // letters. The limit thus works on counted units and not on the number of characters.
  for (int i = 0; i < 339; ++i) ideographs += "文";
  EXPECT_EQ(charactorNumber(ideographs), 1017u);
  EXPECT_EQ(OpenDecision::nameRefusal(ideographs, "n"), OpenDecision::NameRefusal::PathTooLong);
  EXPECT_EQ(OpenDecision::nameRefusal("/short", std::string(255, 'x')), OpenDecision::NameRefusal::None);
  // The name has a limit of its own: with a short path 255 units pass and 256 do not. The file
  // added below has 252 letters and the 4 of ".zip", which is 256 again.
  EXPECT_EQ(OpenDecision::nameRefusal("/short", std::string(256, 'x')), OpenDecision::NameRefusal::NameTooLong);

  // On the screen: the toast, nothing downloaded.
  const std::string alice = org().userByAccount("alice")->id;
  org().addFile(docid("Alice/Media"), std::string(252, 'x') + ".zip", "long", alice);
  // The file was added after the listing, so the folder is refreshed and waited for before file()
  // can find the row; what the refresh recorded is then dropped.
  media->downRefreshTriggered();
  waitForListing(media);
  targets.calls.clear();
  clearNotices();
  tapFile(file(std::string(252, 'x') + ".zip"));
  EXPECT_EQ(outcome(), "notice 无法预览该文件，文件名过长|哭脸");
}

}  // namespace
}  // namespace browsertest
