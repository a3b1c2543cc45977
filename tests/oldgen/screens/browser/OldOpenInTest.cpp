// Open in another app from the old browser on the local Corvane: one table
// of the decision's cases (connection, the local copy, the permission
// answer) against what the user gets; the overlay's finished download
// reaching the menu; the free space kept at the hand-over.
#include <filesystem>
#include <fstream>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/Screen.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// StaleRev and StaleWatermark each differ from Current in a single field of the record, so a case
// that behaves differently can be put down to that field. FileGone keeps a complete record and
// lacks only the file on disk.
enum class OldOpenInCopy { None, Current, StaleRev, StaleWatermark, FileGone };
// Deny takes the permission away in the organisation's data, while Two and Three leave that alone
// and replace the check's reply with a fixed result under HTTP 200.
enum class OldOpenInAnswer { Allow, Deny, Two, Three };

constexpr std::int64_t kMiB = 1048576;

// The overlay, the alert view and the free space setting are shared by the whole process, so this
// fixture clears them both before and after each test. Otherwise a menu or overlay left by one
// test would show up in the next one's outcome().
class OldOpenInTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    resetOverlay();
    // 2^40 bytes, or 1 TiB, keeps free space from deciding any case except in the test that sets
    // its own figure. The 64-bit type is needed because shifting a 32-bit int by 40 is undefined.
    KMData::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
    SingleAlertView::sharedAlertView()->dismiss();
    server().addPermissionAndMessageResources();
    // The download list fetches what the screens queue.
    server().addDownloadResources();
    documents = openByTaps({"Alice", "Documents"});
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    // Notices raised while the list was opening count as already seen, so outcome() reports only
    // what follows the tap.
    seen_ = notices().size();
    performer->calls.clear();
  }
  void TearDown() override {
    resetOverlay();
    dismissMenu();
    SingleAlertView::sharedAlertView()->dismiss();
    KMData::setFreeDiskSpaceForTesting(std::nullopt);
    OldBrowserFixture::TearDown();
  }

  static void resetOverlay() {
    auto overlay = OpenFileWithOtherappView::sharedManager();
    overlay->removeMyDefineView();
    overlay->setIsThirdAppOpen(false);
    overlay->setPreviewItem(nullptr);
  }
  // The store's reference has to go along with the menu on screen: the case table compares
  // documentController() with null, and a leftover would fail the next case that expects no menu.
  void dismissMenu() {
    if (auto menu = ui::DocumentInteractionController::presentedController()) menu->dismissMenuAnimated(false);
    store->setDocumentController(nullptr);
  }
  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : documents->fetchedResultsArray().entries)
      if (e->docDetail()->docName() == name) return e;
    // ASSERT macros can't be used in a function that returns a value, so a missing name records a
    // failure and returns null; the caller decides whether to stop.
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // The absolute form is URL text, so it is parsed and only its path part goes to std::filesystem.
  // The result is empty if either the conversion or the parsing gives nothing.
  static std::optional<std::string> pathOf(const std::optional<std::string>& relative) {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
    if (!text) return std::nullopt;
    auto url = ns::URL::URLWithString(*text);
    return url ? std::optional<std::string>(url->path()) : std::nullopt;
  }
  // A finished download record and its file (written, or written and
  // removed).
  void giveCopy(const std::shared_ptr<DocRelation>& e, OldOpenInCopy copy) {
    // Dropping the old record first makes None leave the entry with no record at all, and keeps
    // one case's copy out of the next.
    e->setDocDownload(nullptr);
    if (copy == OldOpenInCopy::None) return;
    auto download = treerecords::insert<DocDownload>(context);
    const std::string relative = KMData::creatFileCachePathFromFileName_docID_cacheType(
        e->docDetail()->docName().value_or(""), e->docID().value_or(""), "downloadCache");
    auto path = pathOf(relative);
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next line may remove it. The directories are made beforehand because a stream creates a file
    // but not its parents.
    std::ofstream(*path) << "local copy";
    if (copy == OldOpenInCopy::FileGone) std::filesystem::remove(*path);
    download->setCachePath(relative);
    download->setDocID(e->docID());
    // Both sizes come from the entry's metadata, not from the ten bytes just written, so the
    // record reads as fully downloaded.
    download->setDataSize(e->docDetail()->dataSize());
    download->setDownloadedSize(e->docDetail()->dataSize());
    download->setStatus(5);
    download->setRev(copy == OldOpenInCopy::StaleRev ? std::string("an older revision") : e->docDetail()->rev());
    // The server asks for no watermark: a copy kept with one is of another
    // kind.
    download->setCacheType(copy == OldOpenInCopy::StaleWatermark ? 1 : 0);
    download->setCurrentNeedCacheType(0);
    e->setDocDownload(download);
  }
  void answerPermission(OldOpenInAnswer answer, const std::string& id) {
    // A fixed reply set for an earlier case must not answer this one. Deny changes org() instead
    // of setting a fault, and the case table places it after all the Allow cases.
    server().korp().clearFaults();
    switch (answer) {
      case OldOpenInAnswer::Allow: return;
      case OldOpenInAnswer::Deny: org().withholdPermission(org().userByAccount("alice")->id, id, 4); return;
      case OldOpenInAnswer::Two: server().korp().failWith("/perm1", "check", 200, ns::Dictionary{{"result", 2}}); return;
      case OldOpenInAnswer::Three:
        server().korp().failWith("/perm1", "check", 200, ns::Dictionary{{"result", 3}});
        return;
    }
  }
  void openIn(const std::shared_ptr<DocRelation>& e) {
    documents->openFileWithThirdApp(e);
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // What the user got, in words: the menu and its file, the overlay's
  // download and whether it renews the record, the notices and the alert.
  std::string outcome(const std::shared_ptr<DocRelation>& e) {
    // Parts are added in a fixed order and joined with ", ", so comparing the whole string also
    // proves what did not happen: "menu readme.txt" means no overlay, no new notice and no alert,
    // and an empty string means the user got nothing.
    std::vector<std::string> parts;
    if (auto menu = ui::DocumentInteractionController::presentedController()) {
      auto url = ns::URL::URLWithString(menu->URL());
      parts.push_back("menu " + (url ? std::filesystem::path(url->path()).filename().string() : menu->URL()));
    }
    auto overlay = OpenFileWithOtherappView::sharedManager();
    if (overlay->isThirdAppOpen() && overlay->previewItem() == e) parts.push_back("overlay");
    const auto all = notices();
    for (std::size_t i = seen_; i < all.size(); ++i) parts.push_back("notice " + all[i]);
    // Reading consumes the notices: a second call for the same tap would no longer list them.
    seen_ = all.size();
    if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(
            ui::Automation::findOrNull(ui::ViewQuery::className("AlertView"))))
      parts.push_back("alert " + alert->title().value_or("") + "/" + alert->message().value_or(""));
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : ", ") + p;
    return joined;
  }
  bool coverUp() {
    // A cover the store still holds but that has no superview counts as gone.
    auto cover = store->preventView();
    return cover && cover->superview();
  }
  void nextCase() {
    stopDownloads();
    resetOverlay();
    dismissMenu();
    SingleAlertView::sharedAlertView()->dismiss();
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    // The mark is taken after the clock step and the drain, so a late notice from the finished
    // case is not charged to the next. The request logs are emptied below for the same reason,
    // since the table counts requests per case.
    seen_ = notices().size();
    performer->calls.clear();
    server().korp().clearRequests();
    server().vlsp().clearRequests();
  }

  std::shared_ptr<yvCategoryTableViewController> documents;

 private:
  std::size_t seen_ = 0;
};

TEST_F(OldOpenInTest, EachCaseHandsOverDownloadsOrTells) {
  struct Case {
    const char* label;
    ns::NetworkKind network;
    OldOpenInCopy copy;
    OldOpenInAnswer answer;
    const char* expected;
    bool asked;  // the metadata refreshed
  } cases[] = {
      {"offline, a current copy", ns::NetworkKind::None, OldOpenInCopy::Current, OldOpenInAnswer::Allow,
       "menu readme.txt", false},
      {"offline, an older revision is still handed over", ns::NetworkKind::None, OldOpenInCopy::StaleRev,
       OldOpenInAnswer::Allow, "menu readme.txt", false},
      {"offline, a copy of another watermark kind stays", ns::NetworkKind::None, OldOpenInCopy::StaleWatermark,
       OldOpenInAnswer::Allow, "notice 网络连接失败|哭脸", false},
      {"offline, the copy's file is gone", ns::NetworkKind::None, OldOpenInCopy::FileGone, OldOpenInAnswer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"offline, nothing local", ns::NetworkKind::None, OldOpenInCopy::None, OldOpenInAnswer::Allow,
       "notice 网络连接失败|哭脸", false},
      {"online, a current copy: asked, then handed over", ns::NetworkKind::WiFi, OldOpenInCopy::Current,
       OldOpenInAnswer::Allow, "menu readme.txt", true},
      {"online, an older revision is fetched again", ns::NetworkKind::WiFi, OldOpenInCopy::StaleRev,
       OldOpenInAnswer::Allow, "overlay", true},
      {"online, another watermark kind is fetched again", ns::NetworkKind::WiFi, OldOpenInCopy::StaleWatermark,
       OldOpenInAnswer::Allow, "overlay", true},
      {"online, the current copy's file is gone", ns::NetworkKind::WiFi, OldOpenInCopy::FileGone,
       OldOpenInAnswer::Allow, "overlay", true},
      {"mobile data, nothing local", ns::NetworkKind::Cellular, OldOpenInCopy::None, OldOpenInAnswer::Allow,
       "overlay", true},
      {"no download permission", ns::NetworkKind::WiFi, OldOpenInCopy::Current, OldOpenInAnswer::Deny,
       "alert 提示/无法使用第三方打开\"readme.txt\"文件,您没有下载权限", false},
      {"result 2", ns::NetworkKind::WiFi, OldOpenInCopy::None, OldOpenInAnswer::Two,
       "alert 提示/无法使用第三方打开\"readme.txt\"文件,您没有下载权限", false},
      {"result 3: nothing", ns::NetworkKind::WiFi, OldOpenInCopy::Current, OldOpenInAnswer::Three, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = file("readme.txt");
    ASSERT_TRUE(e);
    giveCopy(e, c.copy);
    answerPermission(c.answer, *e->docID());
    kit::Reachability::setDeviceNetwork(c.network);
    openIn(e);
    EXPECT_EQ(outcome(e), c.expected);
    const auto checks = server().korp().requestsFor("/perm1", "check");
    // The permission is asked exactly once when there is a connection and not at all offline. This
    // is an ASSERT because the first request is read next.
    ASSERT_EQ(checks.size(), c.network == ns::NetworkKind::None ? 0u : 1u);
    if (!checks.empty()) {
      EXPECT_EQ(checks[0].json["perm"].integerValue(), 4);
    }
    // Metadata is fetched only once the permission is granted, so the refused cases expect no
    // request even though they are online.
    EXPECT_EQ(server().vlsp().requestsFor("/file", "metadata").size(), c.asked ? 1u : 0u);
    if (c.copy == OldOpenInCopy::StaleRev && c.network == ns::NetworkKind::WiFi) {
      // The overlay asks for the download a moment after the tap.
      ns::Clock::advance(OpenFileWithOtherappView::kShowDelay);
      ns::RunLoop::main().drain();
      ASSERT_TRUE(e->docDownload());
      EXPECT_EQ(e->docDownload()->rev(), e->docDetail()->rev()) << "the record is renewed";
    }
    // rfind with position 0 can match only at the start, so this is a prefix test: "menu
    // readme.txt" gives 0, while "overlay" gives npos.
    EXPECT_EQ(store->documentController() != nullptr, std::string(c.expected).rfind("menu", 0) == 0);
    EXPECT_TRUE(coverUp()) << "the cover stays for a second";
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    nextCase();
    // The one-second clock step inside nextCase() is what takes the cover down.
    EXPECT_FALSE(coverUp());
  }
}

// The overlay hands the finished download to the screen that asked: the
// full bar a moment, then the menu from the screen's view, the opening
// among the recent files.
TEST_F(OldOpenInTest, TheOverlaysFinishedDownloadOpensTheMenuFromTheScreensView) {
  auto e = file("readme.txt");
  giveCopy(e, OldOpenInCopy::None);
  openIn(e);
  ASSERT_EQ(outcome(e), "overlay");
  auto overlay = OpenFileWithOtherappView::sharedManager();
  ns::Clock::advance(OpenFileWithOtherappView::kShowDelay);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::withTag(OpenFileWithOtherappView::kBoxTag)))
      << "the progress shows over the window";

  // The record and file are put in place by hand and the overlay is then told directly, so the
  // test does not depend on a real transfer. The copy must exist first, as the menu's URL is built
  // from its cache path.
  giveCopy(e, OldOpenInCopy::Current);
  overlay->downloadDidFinishWithFile(e);
  ns::RunLoop::main().drain();
  ASSERT_TRUE(overlay->openProgressView());
  EXPECT_EQ(overlay->openProgressView()->progress(), 1.0f);
  // The menu must wait until kFinishDelay has passed; at this point only the full bar is showing.
  EXPECT_FALSE(ui::DocumentInteractionController::presentedController());
  ns::Clock::advance(OpenFileWithOtherappView::kFinishDelay);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::withTag(OpenFileWithOtherappView::kBoxTag)));
  auto menu = ui::DocumentInteractionController::presentedController();
  ASSERT_TRUE(menu);
  EXPECT_EQ(store->documentController(), menu);
  EXPECT_EQ(menu->URL(), KMData::getAbsolutePathWithRelativePath_pathHandleType(e->docDownload()->cachePath(), 2));
  EXPECT_EQ(menu->menuView(), documents->view());
  EXPECT_EQ(menu->menuRect(), std::optional<ui::Rect>(documents->view()->bounds()));
  EXPECT_FALSE(store->isBeingPreview());
  bool recorded = false;
  for (const auto& h : KMRecentFileManager::sharedInstance()->fetchAllInfo()) recorded |= h->docID() == e->docID();
  EXPECT_TRUE(recorded);
}

// The hand-over keeps 100 MiB beyond the download record's size.
TEST_F(OldOpenInTest, TheHandOverNeedsMoreThanTheFilePlusOneHundredMebibytes) {
  // With the record at 50 MiB the limit is 50 + 100 = 150 MiB, and it is strict: exactly 150 is
  // refused and 151 passes. A negative figure is refused too.
  auto e = file("readme.txt");
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  for (const auto& [free, expected] : std::vector<std::pair<std::int64_t, std::string>>{
           {140 * kMiB, "notice 本地存储空间不足，请清理后重新打开|哭脸"},
           {150 * kMiB, "notice 本地存储空间不足，请清理后重新打开|哭脸"},
           {151 * kMiB, "menu readme.txt"},
           {-1, "notice 本地存储空间不足，请清理后重新打开|哭脸"}}) {
    SCOPED_TRACE(free);
    giveCopy(e, OldOpenInCopy::Current);
    // This follows giveCopy(), which would otherwise overwrite the size with the metadata's. The
    // file itself stays tiny, so the size that counts is the record's.
    e->docDownload()->setDataSize(50 * kMiB);
    KMData::setFreeDiskSpaceForTesting(free);
    openIn(e);
    EXPECT_EQ(outcome(e), expected);
    nextCase();
  }
}

TEST_F(OldOpenInTest, OnThePadTheMenuComesFromTheLeftColumn) {
  viewtest::usePad();
  auto e = file("readme.txt");
  giveCopy(e, OldOpenInCopy::Current);
  // Calling the menu step directly leaves out the connection, permission and space checks, so only
  // the placement is under test.
  documents->showDocControllerWithURL_docRelation(
      *KMData::getAbsolutePathWithRelativePath_pathHandleType(e->docDownload()->cachePath(), 2), e);
  auto menu = ui::DocumentInteractionController::presentedController();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->menuView(), documents->view());
  // On the pad the anchor is a strip 371 points wide and as tall as the screen, where the overlay
  // test above expects the view's own bounds.
  EXPECT_EQ(menu->menuRect(),
            std::optional<ui::Rect>(ui::RectMake(0, 0, 371, ui::Screen::mainScreen().bounds().height())));
}

}  // namespace
}  // namespace oldbrowsertest
