// The old browser's download of one file against the local server: the
// chain network, metadata, permission, current copy, already listed, and
// the record; the cellular prompt, once per stretch and never while other
// transfers are unfinished.
#include <filesystem>
#include <fstream>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// Each test adds file entries both to the local server and to the local tree, attaches a download
// record where the case needs one, and starts the screen's single-file or batch download. The
// outcome is then read from the shared alert, the notices list and the entry's docDownload(). The
// alert view is a shared object and the tests change prompt settings in the store, so SetUp saves
// those settings and TearDown clears the alert and puts them back. Cases that queue a file must
// also deal with the record they leave, because a waiting record influences later cases.
class OldSingleDownloadTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    server().addPermissionAndMessageResources();
    server().addDownloadResources();
    // The cases overwrite these three prompt settings and the tapped answers change them as well,
    // so they are kept here for TearDown to restore.
    wifiOnly_ = store->sWifiOnly();
    answered_ = store->isAlertShowedWhileAppStart();
    appeared_ = store->wifiPromptAppeared();
    screen = yvCategoryTableViewController::init();
    // The fourth argument is the size, -1 for a folder, and the null one leaves the node without a
    // parent. The docid is the server's own, so files added under it on both sides describe the
    // same entry.
    folder = treerecords::node(context, docid("Alice/Documents"), "Documents", -1, nullptr);
  }
  void TearDown() override {
    // An alert left up by a case that stopped early would be read by the next test's alertShown().
    if (auto alert = alerts()->alert()) alerts()->dismiss();
    store->setSWifiOnly(wifiOnly_);
    store->setIsAlertShowedWhileAppStart(answered_);
    store->setWifiPromptAppeared(appeared_);
    OldBrowserFixture::TearDown();
  }
  static std::shared_ptr<SingleAlertViewCore> alerts() { return SingleAlertView::sharedAlertView(); }
  std::string text(const std::string& key) { return store->getLocalizableStringForKey_withTable(key); }
  // The message of the alert on screen (empty: none).
  std::string alertShown() {
    // Work already posted to the main loop runs first, so an alert raised by it is seen. An alert
    // without a message also reads as empty.
    ns::RunLoop::main().drain();
    auto alert = alerts()->alert();
    return alert && alert->message() ? *alert->message() : std::string();
  }
  // Answers by calling the alert view's click handler with the button's index; for the cellular
  // prompt 0 is 等待Wi-Fi and 1 is 继续传输. The drain runs what the answer posts before the caller
  // looks. A failed ASSERT_TRUE returns from this helper only, so the calling test goes on.
  void tapAlertButton(std::int64_t index) {
    auto alert = alerts()->alert();
    ASSERT_TRUE(alert);
    alerts()->alertView_clickedButtonAtIndex(*alert, index);
    ns::RunLoop::main().drain();
  }
  // A file of the folder on the server and in the tree.
  std::shared_ptr<DocRelation> file(const std::string& name) {
    auto added = org().addFile(docid("Alice/Documents"), name, "file content");
    // The 12 is the byte length of "file content" above; the two have to change together.
    auto e = treerecords::node(context, added.docid, name, 12, folder);
    // The tree entry starts in step with the server. Cases that need a mismatch give the download
    // record another revision instead.
    e->docDetail()->setRev(added.rev);
    return e;
  }
  // Reads the revision the server holds at the time of the call. The entry must still be on the
  // server, as the result is dereferenced unchecked.
  std::string serverRev(const std::shared_ptr<DocRelation>& e) { return org().entry(*e->docID())->rev; }
  // A download record of the entry; with `onDisk` its file is written.
  std::shared_ptr<DocDownload> record(const std::shared_ptr<DocRelation>& e, std::int64_t status, const std::string& rev,
                                      bool onDisk, std::int64_t cacheType = 0) {
    auto r = treerecords::insert<DocDownload>(context);
    r->setDocID(e->docID());
    r->setDocName(e->docDetail()->docName());
    r->setStatus(status);
    r->setRev(rev);
    r->setCacheType(cacheType);
    r->setCurrentNeedCacheType(0);
    // Seven serves as a marker: a record left alone or continued still shows 7, one started afresh
    // shows 0.
    r->setDownloadedSize(7);
    const std::string relative = "downloads/" + *e->docID() + ".bin";
    // The path is set even when no file is written, so a record of status 5 with onDisk false
    // stands for a finished copy that was deleted.
    r->setCachePath(relative);
    if (onDisk) {
      auto path = copyPath(r);
      // An ofstream does not create missing directories, so the parent has to exist before the
      // file is written.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path) << "old copy";
    }
    e->setDocDownload(r);
    return r;
  }
  // The lookup gives a URL string, which is turned into a plain file path here. With no URL the
  // result is empty, and std::filesystem::exists is false for an empty path.
  static std::string copyPath(const std::shared_ptr<DocDownload>& r) {
    auto url = KMData::getAbsolutePathWithRelativePath_pathHandleType(r->cachePath(), 1);
    return url ? ns::URL::URLWithString(*url)->path() : std::string();
  }
  void download(const std::shared_ptr<DocRelation>& e) {
    // The callers check alerts, notices and records straight after this, so whatever the chain
    // posts to the main loop has to run here first.
    screen->loadSingleFile(e);
    ns::RunLoop::main().drain();
  }
  // A case's queued download starts later on the clock; it comes now and is
  // stopped, or it could come during a later case's network wait and take
  // that case's listed record as the one to run.
  void endCase() {
    ns::Clock::advance(1.0);
    stopDownloads();
  }

  std::shared_ptr<yvCategoryTableViewController> screen;
  std::shared_ptr<DocRelation> folder;

 private:
  bool wifiOnly_ = true, answered_ = false, appeared_ = true;
};

// Stored states set against the chain's three ends. A finished record (status 5) counts as
// downloaded only if its revision matches, its file exists and the server asks for no watermark;
// breaking one of these queues the file again. Statuses 0 to 4 leave the record as it was, while
// status 6 or no record at all leads to queueing.
TEST_F(OldSingleDownloadTest, TheChainStopsWhereTheFileNeedsNoDownload) {
  enum class Expect { AlreadyDownloaded, AlreadyListed, Queued };
  struct Case {
    const char* label;
    // Status 0 is a real state, waiting, so the absence of a record needs a value of its own.
    std::optional<std::int64_t> status;  // none: no record
    bool sameRev;
    bool onDisk;
    bool serverWantsWatermark;
    Expect expect;
  } cases[] = {
      {"a current copy", 5, true, true, false, Expect::AlreadyDownloaded},
      {"a current copy, the server now wants a watermarked one", 5, true, true, true, Expect::Queued},
      {"a finished copy deleted from disk", 5, true, false, false, Expect::Queued},
      {"a finished copy of an older revision", 5, false, true, false, Expect::Queued},
      {"waiting", 0, true, false, false, Expect::AlreadyListed},
      {"downloading", 1, true, false, false, Expect::AlreadyListed},
      {"paused", 2, true, false, false, Expect::AlreadyListed},
      {"waiting for Wi-Fi", 3, true, false, false, Expect::AlreadyListed},
      {"waiting for a network", 4, true, false, false, Expect::AlreadyListed},
      {"failed", 6, true, false, false, Expect::Queued},
      {"never downloaded", std::nullopt, true, false, false, Expect::Queued},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The counter gives each case its own file, file-0.txt, file-1.txt and so on, so an earlier
    // case's record cannot decide a later one.
    auto e = file("file-" + std::to_string(n++) + ".txt");
    // The flag is set on the server alone. The tree entry is not told, so the chain has to learn
    // of it from the server's answer.
    if (c.serverWantsWatermark) org().updateEntry(*e->docID(), [](corvane::test::OrgEntry& entry) { entry.needDownloadWatermark = true; });
    std::shared_ptr<DocDownload> r;
    if (c.status) r = record(e, *c.status, c.sameRev ? serverRev(e) : "an older revision", c.onDisk);
    // The notices pile up over the loop. With 2 before the download and 3 after it, toasts below
    // holds just the third.
    const std::size_t noticesBefore = notices().size();
    download(e);
    const std::vector<std::string> shown = notices();
    const std::vector<std::string> toasts(shown.begin() + static_cast<std::ptrdiff_t>(noticesBefore), shown.end());
    switch (c.expect) {
      case Expect::AlreadyDownloaded:
        EXPECT_EQ(alertShown(), text("您已下载"));
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(r->status(), 5);
        EXPECT_TRUE(std::filesystem::exists(copyPath(r)));
        break;
      case Expect::AlreadyListed:
        EXPECT_EQ(alertShown(), "");
        // A notice reads as its message, a bar and a word for the face: 笑脸 here, 哭脸 for the failed
        // network.
        EXPECT_EQ(toasts, std::vector<std::string>{text("已添加在下载列表") + "|笑脸"});
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->downloadedSize(), 7) << "the record is left as it is";
        break;
      case Expect::Queued:
        EXPECT_EQ(alertShown(), "");
        EXPECT_EQ(toasts, std::vector<std::string>{text("已添加至下载列表") + "|笑脸"});
        // Fatal on failure, because the next lines dereference the record.
        ASSERT_TRUE(e->docDownload());
        EXPECT_EQ(e->docDownload()->status(), 0);
        // A record that held "an older revision" has to carry the server's revision once it is
        // queued again.
        EXPECT_EQ(e->docDownload()->rev(), serverRev(e));
        // There is no r for a file never downloaded. For a record planted without a file the check
        // holds from the start; it tells something only where onDisk was true.
        if (r) {
          EXPECT_FALSE(std::filesystem::exists(copyPath(r))) << "the old copy is deleted";
        }
        // record() set this field to 0, so a 1 shows that the server's flag reached the record.
        if (c.serverWantsWatermark) {
          EXPECT_EQ(e->docDownload()->currentNeedCacheType(), 1);
        }
        break;
    }
    // Left up, the alert for a current copy would be read as the next case's.
    if (auto alert = alerts()->alert()) alerts()->dismiss();
    endCase();
  }
}

// A failed record is queued again in place: the planted record itself goes from status 6 to 0.
// Under the same revision its 7 bytes still count; under another they drop to 0, since the start
// of one revision cannot be completed with the rest of another.
TEST_F(OldSingleDownloadTest, AFailedDownloadKeepsItsBytesOnlyForTheSameRevision) {
  struct Case {
    const char* label;
    bool sameRev;
    std::int64_t kept;
  } cases[] = {{"same revision", true, 7}, {"a changed revision", false, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = file("failed-" + std::to_string(n++) + ".txt");
    // No file is written, so the count under test is the record's own figure.
    auto r = record(e, 6, c.sameRev ? serverRev(e) : "an older revision", false);
    download(e);
    EXPECT_EQ(r->status(), 0);
    EXPECT_EQ(r->downloadedSize(), c.kept);
    endCase();
  }
}

// Three ends that leave no record: no network, a withheld permission and an entry the server no
// longer has. The closing count of one notice shows that only the offline attempt gave a toast;
// the refusal comes as an alert.
TEST_F(OldSingleDownloadTest, NothingIsWrittenOfflineWithoutPermissionOrWithAnErrorAnswer) {
  auto e = file("kept-out.txt");
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  download(e);
  EXPECT_EQ(notices(), std::vector<std::string>{text("网络连接失败") + "|哭脸"});
  // The network must be back before the next attempt, or the chain would end at its first step
  // again and never ask about the permission.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);

  org().withholdPermission(org().userByAccount("alice")->id, *e->docID(), 4);
  download(e);
  std::string refusal = text("无法下载\"%@\"文件，您的访问权限不足");
  // The localized text must contain %@. Without it find returns npos and replace throws.
  refusal.replace(refusal.find("%@"), 2, "kept-out.txt");
  EXPECT_EQ(alertShown(), refusal);
  alerts()->dismiss();

  auto gone = file("gone.txt");
  // Only the server drops the entry. The tree still holds it, so the download is attempted and
  // meets the error answer.
  ASSERT_TRUE(org().remove(*gone->docID()));
  download(gone);
  EXPECT_FALSE(e->docDownload());
  EXPECT_FALSE(gone->docDownload()) << "an answer with errcode stops the chain";
  EXPECT_EQ(notices().size(), 1u);
}

// The prompt comes in the rows where isAlertShowedWhileAppStart or wifiPromptAppeared is false,
// and stays away when both are true or another transfer is unfinished. sWifiOnly picks the
// wording. Button 0 leaves sWifiOnly on and button 1 leaves it off, whatever it was before: the
// third row starts with false, taps 0 and ends with true.
TEST_F(OldSingleDownloadTest, TheCellularPromptComesOncePerStretchAndNotBesideOtherTransfers) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  struct Case {
    const char* label;
    bool wifiOnly;
    bool answeredOnce;
    bool appeared;
    bool otherTransfer;
    // With a null prompt nothing is tapped, so the row's tap value is unused.
    const char* prompt;  // none: queued without a prompt
    std::int64_t tap;
    bool wifiOnlyAfter;
  } cases[] = {
      {"Wi-Fi only, never answered, 等待Wi-Fi", true, false, true, false,
       "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?", 0, true},
      {"Wi-Fi only, never answered, 继续传输", true, false, true, false,
       "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?", 1, false},
      {"mobile data allowed, 等待Wi-Fi", false, false, true, false,
       "在移动网络环境中传输会消耗流量，建议开启\"仅在Wi-Fi上传/下载\"", 0, true},
      {"answered once, back on mobile data after Wi-Fi", true, true, false, false,
       "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?", 1, false},
      {"answered and shown in this stretch", true, true, true, false, nullptr, 0, true},
      {"another transfer unfinished", true, false, true, true, nullptr, 0, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store->setSWifiOnly(c.wifiOnly);
    store->setIsAlertShowedWhileAppStart(c.answeredOnce);
    store->setWifiPromptAppeared(c.appeared);
    std::shared_ptr<DocDownload> other;
    // A paused record, status 2, is enough to count as unfinished.
    if (c.otherTransfer) other = record(file("other-" + std::to_string(n) + ".txt"), 2, "r", false);
    auto e = file("cell-" + std::to_string(n++) + ".txt");
    download(e);
    if (c.prompt) {
      EXPECT_EQ(alertShown(), text(c.prompt));
      EXPECT_FALSE(e->docDownload()) << "nothing is queued before the answer";
      tapAlertButton(c.tap);
      // Either answer sets both flags, also in the row that started with wifiPromptAppeared false.
      EXPECT_TRUE(store->wifiPromptAppeared());
      EXPECT_TRUE(store->isAlertShowedWhileAppStart());
    } else {
      EXPECT_EQ(alertShown(), "");
    }
    // In the rows without a prompt this checks that queueing left the setting as the row put it.
    EXPECT_EQ(store->sWifiOnly(), c.wifiOnlyAfter);
    ASSERT_TRUE(e->docDownload()) << "either answer queues the file";
    EXPECT_EQ(e->docDownload()->status(), 0);
    // Marked finished, or it would count as an unfinished transfer in the cases that follow.
    if (other) other->setStatus(5);

    // A second file in the same stretch is queued without a prompt.
    if (c.prompt) {
      auto second = file("second-" + std::to_string(n) + ".txt");
      download(second);
      EXPECT_EQ(alertShown(), "");
      ASSERT_TRUE(second->docDownload());
      second->docDownload()->setStatus(5);
    }
    // Waiting records would keep the next case's prompt away.
    e->docDownload()->setStatus(5);
  }
}

// The selection's pass on "addToLoad.queue", run against the same server.
using OldBatchDownloadTest = OldSingleDownloadTest;

// The refused file stands between two allowed ones, so the test sees both what was done before the
// question and what follows the answer.
TEST_F(OldBatchDownloadTest, ARefusedFileIsNamedOnceAndTheOthersAreQueuedWithOneToast) {
  auto a = file("batch-a.txt"), b = file("batch-b.txt"), c = file("batch-c.txt");
  org().withholdPermission(org().userByAccount("alice")->id, *b->docID(), 4);
  screen->loadFileFromArray_openReachability({a, b, c}, kit::Reachability::reachabilityForInternetConnection());
  // The pass runs on a queue of its own, so one drain could return before it reaches the refusal.
  // runUntil keeps the main loop going until the alert is up.
  ns::RunLoop::main().runUntil([&] { return !alertShown().empty(); });
  std::string refusal = text("无法下载\"%@\"文件，您的访问权限不足");
  refusal.replace(refusal.find("%@"), 2, "batch-b.txt");
  EXPECT_EQ(alertShown(), refusal);
  EXPECT_TRUE(a->docDownload()) << "the first file was queued before the question";
  EXPECT_FALSE(c->docDownload()) << "the pass waits for the answer";
  // The pass is held until this tap; without it the wait for c below would not end.
  tapAlertButton(0);
  ns::RunLoop::main().runUntil([&] { return c->docDownload() != nullptr; });
  // c can have its record before the closing toast is shown, so the remaining main loop work runs
  // before the notices are compared.
  ns::RunLoop::main().drain();
  EXPECT_EQ(a->docDownload()->status(), 0);
  EXPECT_EQ(c->docDownload()->status(), 0);
  EXPECT_FALSE(b->docDownload());
  EXPECT_EQ(notices(), std::vector<std::string>{text("已添加至下载列表") + "|笑脸"});
}

TEST_F(OldBatchDownloadTest, OnMobileDataTheFirstQueuedFileAsksAndTheAnswerHoldsForTheRest) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store->setSWifiOnly(true);
  store->setIsAlertShowedWhileAppStart(false);
  auto a = file("cell-a.txt"), b = file("cell-b.txt");
  screen->loadFileFromArray_openReachability({a, b}, kit::Reachability::reachabilityForInternetConnection());
  ns::RunLoop::main().runUntil([&] { return !alertShown().empty(); });
  EXPECT_EQ(alertShown(), text("当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?"));
  // Button 1 is 继续传输: it turns sWifiOnly off and lets the pass go on to the second file.
  tapAlertButton(1);
  ns::RunLoop::main().runUntil([&] { return b->docDownload() != nullptr; });
  EXPECT_EQ(alertShown(), "") << "one question for the batch";
  EXPECT_FALSE(store->sWifiOnly()) << "继续传输";
  EXPECT_EQ(a->docDownload()->status(), 0);
  EXPECT_EQ(b->docDownload()->status(), 0);
}

// Covers a question whose answer can no longer come. The pass must not wait for that tap: the
// first file is queued, the second follows, and sWifiOnly keeps its value because nobody chose.
TEST_F(OldBatchDownloadTest, APromptReplacedByAnotherAlertDoesNotHoldThePass) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store->setSWifiOnly(true);
  store->setIsAlertShowedWhileAppStart(false);
  auto a = file("held-a.txt"), b = file("held-b.txt");
  screen->loadFileFromArray_openReachability({a, b}, kit::Reachability::reachabilityForInternetConnection());
  ns::RunLoop::main().runUntil([&] { return !alertShown().empty(); });
  // Another part of the program puts up its own alert before the user answers.
  alerts()->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block("提示", "另一个提示", "好", std::nullopt, nullptr);
  // The first file is queued as without a prompt; waiting, it keeps the
  // prompt away from the second.
  ns::RunLoop::main().runUntil([&] { return b->docDownload() != nullptr; });
  ASSERT_TRUE(a->docDownload());
  EXPECT_EQ(a->docDownload()->status(), 0);
  EXPECT_EQ(b->docDownload()->status(), 0);
  // The other alert is still up, so the pass put no second question in its place.
  EXPECT_EQ(alertShown(), "另一个提示");
  EXPECT_TRUE(store->sWifiOnly()) << "no answer: the setting stays";
}

// Both records are finished, on disk and of the server's revision, so the pass has nothing to
// queue. It ends with a single alert for the batch instead of the toast.
TEST_F(OldBatchDownloadTest, EveryFileCurrentEndsWithOneAlreadyDownloaded) {
  auto a = file("have-a.txt"), b = file("have-b.txt");
  record(a, 5, serverRev(a), true);
  record(b, 5, serverRev(b), true);
  screen->loadFileFromArray_openReachability({a, b}, kit::Reachability::reachabilityForInternetConnection());
  ns::RunLoop::main().runUntil([&] { return !alertShown().empty(); });
  EXPECT_EQ(alertShown(), text("您已下载"));
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(a->docDownload()->status(), 5);
}

}  // namespace
}  // namespace oldbrowsertest
