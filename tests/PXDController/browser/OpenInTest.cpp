// Open in another app on the local Corvane: one table of the decision's cases
// (connection, the local copy, the permission answer) against what the user
// gets (the open-in menu for the copy, the overlay's download from scratch or
// resumed, a notice); the overlay's finished download reaching the menu; the
// free space at the hand-over; the name and path limits; the cover.
#include <filesystem>
#include <fstream>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/EntryActions.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// The states the decision tells apart for the downloaded copy. Previews play no part here, so
// giveCopy() deals with the download record alone.
enum class OpenInCopy { None, Current, StaleRev, StaleWatermark, Interrupted, FileGone };
enum class OpenInAnswer { Allow, Deny, Two, Three };

class OpenInTest : public BrowserFixture {
 protected:
  // The overlay and the alert are shared objects that outlive a test, so they are reset before the
  // screen is opened as well as afterwards. The free space is set to 2^40 bytes, which keeps the
  // space checks out of the way until a test lowers it.
  void SetUp() override {
    BrowserFixture::SetUp();
    resetOverlay();
    PXDData::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
    // An alert an earlier test left in this process is not this test's.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    ui::Automation::settle();
    const std::string alice = org().userByAccount("alice")->id;
    org().addFile(docid("Alice/Media"), "bundle.zip", "zip bytes", alice);
    org().addFile(docid("Alice/Media"), "empty.zip", "", alice);
    media = openByTaps({"Alice", "Media"});
    // The cover of the listing's requests has gone.
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    clearNotices();
  }
  // The fixture's own part goes last, because dismissMenu() still uses the store. The override of
  // the free space is taken off here, so the tiny values some tests set do not reach the next one.
  void TearDown() override {
    resetOverlay();
    dismissMenu();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    BrowserFixture::TearDown();
  }

  // Takes the view away and also clears the flag and the entry, since outcome() reads those two to
  // decide whether the overlay is up.
  static void resetOverlay() {
    auto overlay = PXDOpenFileWithOtherappView::sharedManager();
    overlay->removeMyDefineView();
    overlay->setIsThirdAppOpen(false);
    overlay->setPreviewItem(nullptr);
  }
  // The open-in menu is held in two places: as the presented controller, and as a reference in the
  // store. Both are cleared, because the tests check them separately.
  void dismissMenu() {
    if (auto menu = ui::DocumentInteractionController::presentedController()) menu->dismissMenuAnimated(false);
    store->setDocumentController(nullptr);
  }

  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : media->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // The downloaded copy's file: written, or (gone) written and removed.
  void giveCopy(const std::shared_ptr<DocRelation>& e, OpenInCopy copy) {
    // The old record goes first, so None really leaves the entry without one and the other states
    // start from a new record.
    e->setDocDownload(nullptr);
    if (copy == OpenInCopy::None) return;
    const std::string rev = e->docDetail()->rev().value_or("");
    auto download = insert<DocDownload>();
    const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType(
        e->docDetail()->docName().value_or(""), e->docID().value_or(""), "downloadCache");
    auto path = PXDTableViewController::cachePathResolver()(relative);
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path) << "local copy";
    if (copy == OpenInCopy::FileGone) std::filesystem::remove(*path);
    download->setCachePath(relative);
    download->setDocID(e->docID());
    download->setDataSize(e->docDetail()->dataSize());
    download->setStatus(copy == OpenInCopy::Interrupted ? 2 : 5);
    // The interrupted copy counts 4 bytes as fetched, which is the number the resumed case later
    // reads as "overlay from 4". The figure comes from this record, not from the length of the
    // file written above.
    download->setDownloadedSize(copy == OpenInCopy::Interrupted ? 4 : e->docDetail()->dataSize().value_or(0));
    download->setRev(copy == OpenInCopy::StaleRev ? std::string("an older revision") : rev);
    // The server asks for no watermark (0): a copy kept with one is of
    // another kind.
    download->setCacheType(copy == OpenInCopy::StaleWatermark ? 1 : 0);
    download->setCurrentNeedCacheType(0);
    e->setDocDownload(download);
  }
  static bool copyFileIsThere(const std::shared_ptr<DocRelation>& e) {
    // Reads the entry's download record without a check, so it may be called just where a record
    // is known to exist.
    auto path = PXDTableViewController::cachePathResolver()(e->docDownload()->cachePath());
    return path && std::filesystem::exists(*path);
  }
  void answerPermission(OpenInAnswer answer, const std::string& docid) {
    server().korp().clearFaults();
    server().addPermissionAndMessageResources();
    switch (answer) {
      case OpenInAnswer::Allow: return;
      // The right stays withheld for the rest of the test. The rows that need bundle.zip to be
      // allowed come before the Deny row; the ones after it have their answer fixed by the server.
      case OpenInAnswer::Deny: org().withholdPermission(org().userByAccount("alice")->id, docid, 4); return;
      case OpenInAnswer::Two: server().korp().failWith("/perm1", "check", 200, ns::Dictionary{{"result", 2}}); return;
      case OpenInAnswer::Three: server().korp().failWith("/perm1", "check", 200, ns::Dictionary{{"result", 3}}); return;
    }
  }

  void openIn(const std::shared_ptr<DocRelation>& e) {
    media->openFileWithThirdApp(e);
    // The tap is finished first and the clock moved afterwards, so the delay the tap has started
    // comes due and the loop then runs it. Without the move the overlay would not yet have
    // appeared when the outcome is read.
    idle();
    // The overlay shows (and starts its download) 0.6 s after the tap.
    ns::Clock::advance(PXDOpenFileWithOtherappView::kShowDelay);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // What the user got, in words: the menu and its file, the overlay with
  // the bytes its record keeps, the notices and the alert.
  std::string outcome(const std::shared_ptr<DocRelation>& e) {
    std::vector<std::string> parts;
    if (auto menu = ui::DocumentInteractionController::presentedController()) {
      // Shortened to the file's name, as the full path differs from run to run. An address that
      // cannot be parsed is shown as it is.
      auto url = ns::URL::URLWithString(menu->URL());
      parts.push_back("menu " + (url ? std::filesystem::path(url->path()).filename().string() : menu->URL()));
    }
    auto overlay = PXDOpenFileWithOtherappView::sharedManager();
    // Both are needed: the overlay is shared, so it counts for this entry just when it is marked
    // open and holds this very entry.
    if (overlay->isThirdAppOpen() && overlay->previewItem() == e) {
      // A new record has fetched nothing yet.
      auto download = e->docDownload();
      parts.push_back(download ? "overlay from " + std::to_string(download->downloadedSize().value_or(0))
                               : std::string("overlay without a record"));
    }
    for (const auto& n : notices()) parts.push_back("notice " + n);
    if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(
            ui::Automation::findOrNull(ui::ViewQuery::className("AlertView"))))
      parts.push_back("alert " + alert->title().value_or("") + "/" + alert->message().value_or(""));
    for (const auto& r : reports()) parts.push_back(r);
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : ", ") + p;
    return joined;
  }
  // Brings a table's next row back to the start. Moving the clock by a second also takes down the
  // cover, and both services forget their requests, so the exact counts in the table hold for one
  // row at a time.
  void nextCase() {
    resetOverlay();
    dismissMenu();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    clearNotices();
    performer->calls.clear();
    server().korp().clearRequests();
    server().vlsp().clearRequests();
  }
  // The store may still hold the view after it has been taken off the screen, so being up means
  // having a superview, not merely being there.
  bool coverUp() {
    auto cover = store->preventView();
    return cover && cover->superview();
  }

  std::shared_ptr<PXDCategoryTableViewController> media;
};

TEST_F(OpenInTest, EachCaseHandsOverDownloadsOrTells) {
  struct Case {
    const char* label;
    ns::NetworkKind network;
    OpenInCopy copy;
    OpenInAnswer answer;
    const char* expected;
    // Applies to the metadata count below. The rows that end with a refusal have it false although
    // the permission was checked, because the flow stops before the metadata.
    bool asked;  // the permission and the metadata
  } cases[] = {
      {"offline, a current copy", ns::NetworkKind::None, OpenInCopy::Current, OpenInAnswer::Allow, "menu bundle.zip", false},
      {"offline, an older revision is still handed over", ns::NetworkKind::None, OpenInCopy::StaleRev, OpenInAnswer::Allow,
       "menu bundle.zip", false},
      {"offline, a copy of another watermark kind stays", ns::NetworkKind::None, OpenInCopy::StaleWatermark, OpenInAnswer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"offline, an interrupted download", ns::NetworkKind::None, OpenInCopy::Interrupted, OpenInAnswer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"offline, the copy's file is gone", ns::NetworkKind::None, OpenInCopy::FileGone, OpenInAnswer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"offline, nothing local", ns::NetworkKind::None, OpenInCopy::None, OpenInAnswer::Allow, "notice 网络连接失败|哭脸", false},
      {"online, a current copy: asked, then handed over", ns::NetworkKind::WiFi, OpenInCopy::Current, OpenInAnswer::Allow,
       "menu bundle.zip", true},
      {"online, an older revision is fetched again", ns::NetworkKind::WiFi, OpenInCopy::StaleRev, OpenInAnswer::Allow,
       "overlay from 0", true},
      {"online, another watermark kind is fetched again", ns::NetworkKind::WiFi, OpenInCopy::StaleWatermark, OpenInAnswer::Allow,
       "overlay from 0", true},
      {"online, an interrupted download goes on", ns::NetworkKind::WiFi, OpenInCopy::Interrupted, OpenInAnswer::Allow,
       "overlay from 4", true},
      {"online, nothing local", ns::NetworkKind::WiFi, OpenInCopy::None, OpenInAnswer::Allow, "overlay from 0", true},
      {"mobile data, a small file starts at once", ns::NetworkKind::Cellular, OpenInCopy::None, OpenInAnswer::Allow,
       "overlay from 0", true},
      {"no download permission", ns::NetworkKind::WiFi, OpenInCopy::Current, OpenInAnswer::Deny,
       "alert 提示/无法使用第三方打开\"bundle.zip\"文件,您没有下载权限", false},
      {"result 2", ns::NetworkKind::WiFi, OpenInCopy::None, OpenInAnswer::Two,
       "alert 提示/无法使用第三方打开\"bundle.zip\"文件,您没有下载权限", false},
      {"result 3: nothing", ns::NetworkKind::WiFi, OpenInCopy::Current, OpenInAnswer::Three, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = file("bundle.zip");
    ASSERT_TRUE(e);
    giveCopy(e, c.copy);
    answerPermission(c.answer, *e->docID());
    kit::Reachability::setDeviceNetwork(c.network);
    openIn(e);
    EXPECT_EQ(outcome(e), c.expected);
    const auto checks = server().korp().requestsFor("/perm1", "check");
    // One check and no more when there is a network, none offline. A refusal here ends the flow,
    // unlike a tap to open, which goes on to ask for the preview permission.
    EXPECT_EQ(checks.size(), c.network == ns::NetworkKind::None ? 0u : 1u);
    if (!checks.empty()) {
      EXPECT_EQ(checks[0].json["perm"].integerValue(), 4);
    }
    EXPECT_EQ(server().vlsp().requestsFor("/file", "metadata").size(), c.asked ? 1u : 0u);
    // Starting again from 0 means that the old file is deleted and the new record carries the
    // entry's present revision. The interrupted copy below keeps its file, since its 4 bytes are
    // to be continued.
    if (c.copy == OpenInCopy::StaleRev && c.network == ns::NetworkKind::WiFi) {
      EXPECT_FALSE(copyFileIsThere(e)) << "the stale copy goes before the download";
      EXPECT_EQ(e->docDownload()->rev(), e->docDetail()->rev());
    }
    if (c.copy == OpenInCopy::Interrupted && c.network == ns::NetworkKind::WiFi) {
      EXPECT_TRUE(copyFileIsThere(e)) << "the part already fetched stays";
    }
    // The store must hold a menu controller exactly in the rows whose expected words begin with
    // "menu"; a leftover one in a download or notice row fails here.
    EXPECT_EQ(store->documentController() != nullptr, std::string(c.expected).rfind("menu", 0) == 0);
    EXPECT_TRUE(coverUp()) << "the cover stays for a second";
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    nextCase();
    EXPECT_FALSE(coverUp());
  }
}

// The overlay calls the screen back when its download is complete: the
// menu is presented for the fresh copy from the screen's view, the opening
// recorded among the recent files.
TEST_F(OpenInTest, TheOverlaysFinishedDownloadOpensTheMenuFromTheScreensView) {
  auto e = file("bundle.zip");
  giveCopy(e, OpenInCopy::None);
  openIn(e);
  ASSERT_EQ(outcome(e), "overlay from 0");
  auto overlay = PXDOpenFileWithOtherappView::sharedManager();
  // The cast gives the address of the delegate part within the screen object, which is what the
  // overlay holds.
  EXPECT_EQ(overlay->openNowDelegate().get(), static_cast<PXDOpenFileFinishLoadDelegate*>(media.get()));

  // What the transfer engine leaves when it is done.
  giveCopy(e, OpenInCopy::Current);
  // The end of the download is announced by hand, after the finished record has been put in place,
  // because the screen then reads the copy from the entry. The loop runs once to take the call in,
  // and again after the delay has passed, when the menu is due.
  overlay->downloadDidFinishWithFile(e);
  ns::RunLoop::main().drain();
  ns::Clock::advance(PXDOpenFileWithOtherappView::kFinishDelay);
  ns::RunLoop::main().drain();
  auto menu = ui::DocumentInteractionController::presentedController();
  ASSERT_TRUE(menu);
  EXPECT_EQ(store->documentController(), menu);
  EXPECT_EQ(menu->URL(), PXDTableViewController::downloadedCopyURL(e));
  EXPECT_EQ(menu->menuView(), media->view());
  EXPECT_EQ(menu->menuRect(), std::optional<ui::Rect>(media->view()->bounds()));
  EXPECT_FALSE(store->isBeingPreview());
  bool recorded = false;
  // Goes through the whole list, so the test does not depend on where among the recent files the
  // new opening stands.
  for (const auto& h : PXDRecentFileManager::sharedInstance()->fetchAllInfo()) recorded |= h->docID() == e->docID();
  EXPECT_TRUE(recorded);
}

// The hand-over keeps 100 MiB beyond the download record's size: a file of
// 0 bytes needs 104,857,601 free bytes (offline: no other space check).
TEST_F(OpenInTest, TheHandOverNeedsMoreThanTheFilePlusOneHundredMebibytes) {
  auto e = file("empty.zip");
  // The sum below rests on this size: with 0 bytes the limit is 100 x 1024 x 1024 = 104,857,600 by
  // itself. Exactly that much is refused and one byte more is enough.
  ASSERT_EQ(e->docDetail()->dataSize(), 0);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  for (const auto& [free, expected] : std::vector<std::pair<std::int64_t, std::string>>{
           {104857600, "notice 本地存储空间不足，请清理后重新打开|哭脸"}, {104857601, "menu empty.zip"}}) {
    SCOPED_TRACE(free);
    giveCopy(e, OpenInCopy::Current);
    PXDData::setFreeDiskSpaceForTesting(free);
    openIn(e);
    EXPECT_EQ(outcome(e), expected);
    nextCase();
  }
}

// On the pad the menu comes from the left column's rectangle, the screen's
// height tall.
TEST_F(OpenInTest, OnThePadTheMenuComesFromTheLeftColumn) {
  viewtest::usePad();
  auto e = file("bundle.zip");
  giveCopy(e, OpenInCopy::Current);
  // Calls the presenting step directly, with no tap and no request before it. The copy has to be
  // in place first, because its address is dereferenced.
  media->showDocControllerWithURL_docRelation(*PXDTableViewController::downloadedCopyURL(e), e);
  auto menu = ui::DocumentInteractionController::presentedController();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->menuView(), media->view());
  EXPECT_EQ(menu->menuRect(), std::optional<ui::Rect>(ui::RectMake(0, 0, 371, 768)));
}

// Online, too little room before the download: the entry was refreshed,
// nothing is fetched.
TEST_F(OpenInTest, TooLittleRoomBeforeTheDownloadStopsIt) {
  auto e = file("bundle.zip");
  giveCopy(e, OpenInCopy::None);
  // Exactly 100 MiB, with a file of 9 bytes still to come. The notice asks the user to download
  // again, where the one at the hand-over asks to open again, so the words tell which of the two
  // checks stopped the flow.
  PXDData::setFreeDiskSpaceForTesting(104857600);
  openIn(e);
  EXPECT_EQ(outcome(e), "notice 本地存储空间不足，请清理后重新下载|哭脸");
  // No record was made, so the entry does not look like a download that was begun and broken off.
  EXPECT_FALSE(e->docDownload());
  EXPECT_TRUE(coverUp());
}

TEST_F(OpenInTest, NamesAndPathsTheDeviceCannotKeepAreRefusedBeforeAnything) {
  // Being offline gives the accepted names an early and recognisable end: they get as far as the
  // connection notice, whereas a refused one is told about its length before the network is looked
  // at.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const std::string segment(250, 'A');
  std::string ideographs255;
  // For the name an ideograph counts as one unit, so 255 of them are just allowed. Counted as for
  // the path, at 3 units each, they would be 765.
  for (int i = 0; i < 255; ++i) ideographs255 += "文";
  struct Case {
    const char* label;
    std::string docID;
    std::string name;
    const char* expected;
  } cases[] = {
      {"a name of 255 units passes", "gns://B1", std::string(251, 'x') + ".zip", "notice 网络连接失败|哭脸"},
      {"255 ideographs pass as a name", "gns://B2", ideographs255, "notice 网络连接失败|哭脸"},
      {"a name of 256 units", "gns://B3", std::string(252, 'x') + ".zip", "notice 打开失败，文件名过长|哭脸"},
      {"a path too long", "gns://" + segment + "/" + segment + "/" + segment + "/" + segment, "a.zip",
       "notice 打开失败，文件路径过长|哭脸"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = entry(c.docID, c.name, 10);
    media->openFileWithThirdApp(e);
    idle();
    EXPECT_EQ(outcome(e), c.expected);
    // A refusal comes before the cover.
    EXPECT_EQ(coverUp(), std::string(c.expected).find("网络连接失败") != std::string::npos);
    nextCase();
  }
}

// The panel's "打开" row on a file: the open in another app, and the
// multi-select mode ends only when the flow goes on to a download.
TEST_F(OpenInTest, ThePanelsOpenRowOnAFileLeavesTheModeOnlyWhenItDownloads) {
  // The two rounds differ in the copy alone: with a current one the menu opens and the selection
  // mode stays, without one the overlay starts and the mode ends.
  for (const OpenInCopy copy : {OpenInCopy::Current, OpenInCopy::None}) {
    SCOPED_TRACE(copy == OpenInCopy::Current ? "handed over" : "downloaded");
    auto e = file("bundle.zip");
    giveCopy(e, copy);
    media->multiSelectButtonItemTapped(nullptr);
    ui::Automation::settle();
    ui::ListAutomation::selectCellShowing("bundle.zip");
    ASSERT_EQ(media->selectedIndexPath().size(), 1u);
    media->didSelectedAtIndexPath_withBtn_lockType(static_cast<std::int64_t>(browser::PanelRow::Open), nullptr, 0);
    idle();
    ns::Clock::advance(PXDOpenFileWithOtherappView::kShowDelay);
    ns::RunLoop::main().drain();
    EXPECT_EQ(outcome(e), copy == OpenInCopy::Current ? "menu bundle.zip" : "overlay from 0");
    EXPECT_EQ(media->isMultiSelectMode(), copy == OpenInCopy::Current);
    // The mode is still on after the hand-over. It is switched off here so that the second round's
    // tap on the select button turns it on again.
    if (media->isMultiSelectMode()) media->setIsMultiSelectMode(false);
    nextCase();
  }
}

}  // namespace
}  // namespace browsertest
