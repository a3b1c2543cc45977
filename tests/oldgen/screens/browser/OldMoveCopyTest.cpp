// The old browser's move and copy on the local Corvane, from the entry panel
// or the selection to the chooser's answer (given here as the chooser gives
// it: the destination's name in the store, then the browser's answer call),
// the same-name rules, the create right, the locked-folder questions and the
// destination screens marked for a fresh listing.
#include <algorithm>
#include <optional>

#include "common/views/PXDMyDefineAlertView.h"
#include "oldgen/requests/entries/KMCopyToRequest.h"
#include "oldgen/requests/entries/KMMoveToRequest.h"
#include "oldgen/screens/panels/DestinationNavigationController.h"
#include "oldgen/screens/panels/MyHaveSameNameAlertView.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"
#include "tests/support/AnswerFaults.h"

namespace oldbrowsertest {
namespace {

constexpr std::int64_t kCopyItem = 4;
constexpr std::int64_t kMoveItem = 5;
constexpr const char* kSameNameTitle = "目标位置已存在同名文档";

class OldMoveCopyTest : public OldActionsFixture {
 protected:
  void SetUp() override {
    OldActionsFixture::SetUp();
    // The store's own performer: the remembered same-name answers and the
    // alerts' continuations are its steps.
    KMBaseRequest::setPerformer(nullptr);
    readme = docid("Alice/Documents/readme.txt");
    plan = docid("Alice/Documents/plan.docx");
  }
  void TearDown() override {
    MyHaveSameNameAlertView::sharedAlertView()->removeMyDefineView();
    OldActionsFixture::TearDown();
  }
  // What the chooser does when a folder is confirmed.
  // As the chooser the browser opened answers: the folder goes to the
  // browser, then the chooser closes.
  void chosen(const std::function<void(const std::string&)>& answer, const std::string& folderID,
              const std::string& folderName) {
    ui::Automation::settle();
    auto chooser = std::dynamic_pointer_cast<DestinationNavigationController>(tab->presentedViewController());
    EXPECT_TRUE(chooser) << "the browser opened the destination chooser";
    store->setDestFolderName(folderName);
    answer(folderID);
    if (chooser) chooser->dismissViewControllerAnimated_completion(false, nullptr);
    ns::RunLoop::main().drain();
  }
  std::vector<std::string> ondups(const std::string& method) {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/dir", method)) out.push_back(r.json["ondup"].stringValue());
    return out;
  }
  void waitForEnd(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    waitUntil([&] { return atRest(screen) && ns::ActivityToken::liveCount() == 0; });
    idle();
  }
  std::string readme;
  std::string plan;
};

TEST_F(OldMoveCopyTest, ACopyIntoItsOwnFolderKeepsBothWithoutTheDialog) {
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kCopyItem);
  EXPECT_TRUE(store->isSingleMove());
  EXPECT_FALSE(store->isMoveNotCopy());
  EXPECT_EQ(store->moveDocID(), std::optional<std::string>(readme));
  EXPECT_EQ(store->currentParentName(), std::optional<std::string>(docs));
  server().vlsp().clearRequests();
  const std::size_t before = org().children(docs).size();
  chosen([&](const std::string& id) { screen->copyFileToDelegate(id); }, docs, "Documents");
  waitForEnd(screen);
  EXPECT_EQ(ondups("copy"), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(shows(kSameNameTitle));
  EXPECT_EQ(org().children(docs).size(), before + 1);
  EXPECT_GE(listings(), 1u);
}

TEST_F(OldMoveCopyTest, AMoveIntoItsOwnFolderSendsNothingAndRelists) {
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kMoveItem);
  EXPECT_TRUE(store->isMoveNotCopy());
  server().vlsp().clearRequests();
  chosen([&](const std::string& id) { screen->moveFileToDelegate(id); }, docs, "Documents");
  waitForEnd(screen);
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "move").empty());
  EXPECT_EQ(listings(), 1u);
}

TEST_F(OldMoveCopyTest, ALockedFolderAsksBeforeTheChooserAndCancelLeavesTheOperationUnstarted) {
  org().setLockHolder(org().addFile(archive, "held.txt", "x", alice).docid, alice);
  auto screen = openDocuments();
  store->setParentDocName(std::string("untouched"));
  store->setMoveDocID(std::string("untouched"));
  const std::string message =
      "您确定要移动文件夹\"photos.2020\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被移动，所在路径将保留";
  panelItem(screen, "photos.2020", kMoveItem);
  waitUntil([&] { return shows(message); });
  ui::ListAutomation::pickAlertButton("取消");
  idle();
  EXPECT_EQ(store->parentDocName(), std::optional<std::string>("untouched"));
  EXPECT_EQ(store->moveDocID(), std::optional<std::string>("untouched"));

  panelItem(screen, "photos.2020", kMoveItem);
  waitUntil([&] { return shows(message); });
  ui::ListAutomation::pickAlertButton("确定");
  idle();
  EXPECT_EQ(store->parentDocName(), std::optional<std::string>("photos.2020"));
  EXPECT_EQ(store->moveDocID(), std::optional<std::string>(archive));
  EXPECT_TRUE(store->isSingleMove());
  EXPECT_EQ(korpCalls("/autolock", "getdirlockinfo"), 2u);
}

// Any 200 makes the copy: one without a body or with "{}" ends the copy as
// done, nothing told. The server's error object or a page in its place is
// the copy's failure: told. Only a 200 makes the copy: "{}" under 201 is
// told as well.
TEST_F(OldMoveCopyTest, ACopyAnswered200IsDoneUnlessItIsTheServersErrorOrAPage) {
  using corvane::test::AnswerFault;
  auto screen = openDocuments();
  for (const auto& answer : corvane::test::bodiesOf200AndAnObjectUnder201()) {
    SCOPED_TRACE(answer.stem);
    const bool done = answer.fault == AnswerFault::EmptyBody || answer.fault == AnswerFault::EmptyObject;
    const std::size_t toldBefore = notices().size();
    const std::size_t sentBefore = server().vlsp().requestsFor("/dir", "copy").size();
    panelItem(screen, "readme.txt", kCopyItem);
    corvane::test::answerWith(server().vlsp(), "/dir", "copy", answer);
    chosen([&](const std::string& id) { screen->copyFileToDelegate(id); }, archive, "photos.2020");
    waitUntil([&] {
      const bool answered = server().vlsp().requestsFor("/dir", "copy").size() > sentBefore;
      return !ui::ListAutomation::alertButtonTitles().empty() ||
             (answered && atRest(screen) &&
              (done ? ns::ActivityToken::liveCount() == 0 : notices().size() > toldBefore));
    });
    server().vlsp().clearFaults();
    const bool told = !ui::ListAutomation::alertButtonTitles().empty() || notices().size() > toldBefore;
    EXPECT_EQ(told, !done) << testing::PrintToString(notices());
    if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty())
      ui::ListAutomation::pickAlertButton(buttons.front());
    waitForEnd(screen);
  }
}

// A move or a copy, of one entry or of a selection, that fails for the
// network: its connection lost after the request went (-1005), or the
// request timed out (-1001). The person is told once, in the words the old
// table gives that failure (a lost connection is no time-out). The listing
// that ends the operation, which the runner answers offline since the
// failure marked the network unavailable, tells nothing more (the server is
// probed then; a late answer of another request may have marked it
// available first, and the listing went), and nothing was moved or copied.
TEST_F(OldMoveCopyTest, ANetworkFailureOfAMoveOrCopyIsToldOnceInItsTablesWords) {
  // The old table reads a time-out as such over Wi-Fi too.
  struct Failure {
    const char* name;
    long code;
    const char* told;
  } failures[] = {{"connection lost after the request", ns::NSURLErrorNetworkConnectionLost, "无法连接服务器"},
                  {"timed out", ns::NSURLErrorTimedOut, "您的请求已超时"}};
  ASSERT_EQ(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(),
            kit::kNetworkReachableViaWiFi);
  auto screen = openDocuments();
  for (const bool move : {false, true}) {
    for (const bool selection : {false, true}) {
      for (const Failure& f : failures) {
        SCOPED_TRACE(std::string(move ? "move" : "copy") + (selection ? " of a selection, " : " of one entry, ") + f.name);
        const char* method = move ? "move" : "copy";
        const std::size_t toldBefore = notices().size();
        if (selection) {
          choose(screen, {"readme.txt"});
          move ? screen->moveButtonItemTapped() : screen->copyButtonItemTapped();
        } else {
          panelItem(screen, "readme.txt", move ? kMoveItem : kCopyItem);
        }
        std::optional<corvane::test::TestServer::Hold> held;
        if (f.code == ns::NSURLErrorNetworkConnectionLost)
          server().vlsp().dropConnections("/dir", method);
        else
          held.emplace(server().vlsp().hold("/dir", method));
        chosen(
            [&](const std::string& id) {
              if (selection)
                move ? screen->moveFilesToDelegate(id) : screen->copyFilesToDelegate(id);
              else
                move ? screen->moveFileToDelegate(id) : screen->copyFileToDelegate(id);
            },
            archive, "photos.2020");
        if (held) {
          ASSERT_TRUE(held->runMainUntilHeld());
          ns::Clock::advance((move ? KMMoveToRequest::kTimeout : KMCopyToRequest::kTimeout) + 1);
        }
        waitUntil([&] { return notices().size() > toldBefore; });
        waitForEnd(screen);
        if (held) held->drop();
        server().vlsp().clearFaults();
        waitUntil([&] { return store->sIsAvailableNetwork(); });
        // The listing that ends it, sent once the probe found the server,
        // would end the next round's selection as it comes back.
        idle();
        EXPECT_EQ(noticesSince(toldBefore), std::vector<std::string>{std::string(f.told) + "|哭脸"});
        EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
        EXPECT_FALSE(org().entryAtNamePath("Alice/Documents/photos.2020/readme.txt"));
      }
    }
  }
}

// A copy that went, whose ending listing is refused by the server: the
// listing went out, and its own failure is told as a refresh's.
TEST_F(OldMoveCopyTest, TheListingThatEndsACopyThatWentTellsItsOwnFailure) {
  auto screen = openDocuments();
  const std::size_t toldBefore = notices().size();
  panelItem(screen, "readme.txt", kCopyItem);
  server().vlsp().failWith("/dir", "list", 502);
  const std::size_t listed = listings();
  chosen([&](const std::string& id) { screen->copyFileToDelegate(id); }, archive, "photos.2020");
  waitUntil([&] { return listings() > listed && notices().size() > toldBefore; });
  waitForEnd(screen);
  server().vlsp().clearFaults();
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/photos.2020/readme.txt"));
  EXPECT_EQ(noticesSince(toldBefore), std::vector<std::string>{"无法连接服务器|哭脸"});
}

TEST_F(OldMoveCopyTest, ARefusedCreateRightKeepsTheOverlayUntilOk) {
  auto screen = openDocuments();
  panelItem(screen, "readme.txt", kCopyItem);
  server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 1}}));
  server().vlsp().clearRequests();
  chosen([&](const std::string& id) { screen->copyFileToDelegate(id); }, archive, "photos.2020");
  waitUntil([] { return shows("无法执行复制操作，您对选择的目标文件夹\"photos.2020\"没有新建权限"); });
  ASSERT_EQ(server().korp().requestsFor("/perm1", "check").size(), 1u);
  EXPECT_EQ(server().korp().requestsFor("/perm1", "check")[0].json["perm"].integerValue(), 8);
  ns::Clock::advance(5);
  ui::Automation::settle();
  EXPECT_TRUE(overlayShows(screen)) << "the overlay waits for the answer";
  ui::ListAutomation::pickAlertButton("好");
  waitForEnd(screen);
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "copy").empty());
}

TEST_F(OldMoveCopyTest, ThreeCopiesWithAKeepBothConflictInTheMiddleFinishInOrder) {
  org().addFile(archive, "readme.txt", "already", alice);
  const std::string notes = org().addFile(docs, "z-notes.txt", "z", alice).docid;
  auto screen = openDocuments();
  choose(screen, {"plan.docx", "readme.txt", "z-notes.txt"});
  screen->copyButtonItemTapped();
  EXPECT_FALSE(store->isSingleMove());
  EXPECT_EQ(store->filesWhichMoveArr(), (ns::Array{plan, readme, notes}));
  EXPECT_EQ(screen->moveSelectArr().size(), 3u);
  server().vlsp().clearRequests();
  chosen([&](const std::string& id) { screen->copyFilesToDelegate(id); }, archive, "photos.2020");
  waitUntil([] { return shows(kSameNameTitle); });
  EXPECT_TRUE(screen->clearView()) << "the shield stays while the dialog asks";
  EXPECT_EQ(sent("/dir", "copy"), (std::vector<std::string>{plan, readme}));
  ui::Automation::tap(ui::ViewQuery::text("保留两者"));
  waitForEnd(screen);
  EXPECT_EQ(sent("/dir", "copy"), (std::vector<std::string>{plan, readme, readme, notes}));
  EXPECT_EQ(ondups("copy"), (std::vector<std::string>{"1", "1", "2", "1"}));
  EXPECT_EQ(org().children(archive).size(), 4u);
  EXPECT_TRUE(store->filesWhichMoveArr().empty());
  EXPECT_FALSE(screen->isMultiSelectMode());
}

TEST_F(OldMoveCopyTest, TwoLockedFoldersOfABatchMoveAreSkippedByOneTickedCancel) {
  const std::string second = org().addFolder(docs, "second", alice).docid;
  const std::string target = org().addFolder(docs, "target", alice).docid;
  org().setLockHolder(org().addFile(archive, "held.txt", "x", alice).docid, alice);
  org().setLockHolder(org().addFile(second, "held.txt", "x", alice).docid, alice);
  auto screen = openDocuments();
  choose(screen, {"photos.2020", "second", "readme.txt"});
  screen->moveButtonItemTapped();
  server().vlsp().clearRequests();
  server().korp().clearRequests();
  chosen([&](const std::string& id) { screen->moveFilesToDelegate(id); }, target, "target");
  waitUntil([] { return shows("之后所有的相同操作执行此操作"); });
  ui::Automation::tap(ui::ViewQuery::withTag(MyDefineAlertView::kOptionTag));
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  waitForEnd(screen);
  EXPECT_EQ(korpCalls("/autolock", "getdirlockinfo"), 1u) << "asked once";
  EXPECT_EQ(sent("/dir", "move"), (std::vector<std::string>{readme}));
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/photos.2020"));
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/second"));
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/target/readme.txt"));
}

TEST_F(OldMoveCopyTest, ADestinationScreenDeeperInTheStackListsAgainWhenItReappears) {
  auto screen = openDocuments();
  auto alicesLevel = std::dynamic_pointer_cast<yvCategoryTableViewController>(tab->viewControllers()[2]);
  ASSERT_TRUE(alicesLevel);
  const std::string library = alicesLevel->parentDoc()->docID().value_or("");
  panelItem(screen, "readme.txt", kMoveItem);
  server().vlsp().clearRequests();
  chosen([&](const std::string& id) { screen->moveFileToDelegate(id); }, library, "Alice");
  waitForEnd(screen);
  EXPECT_TRUE(org().entryAtNamePath("Alice/readme.txt"));
  const auto marked = store->viewShouldUpdateWithNetArr();
  EXPECT_NE(std::find(marked.begin(), marked.end(), ns::Value(library)), marked.end());
  EXPECT_EQ(listings(), 1u) << "the screen that moved relists at once";
  EXPECT_FALSE(pathOf(screen, "readme.txt"));

  tab->popViewControllerAnimated(false);
  ui::Automation::settle();
  waitForListing(alicesLevel);
  idle();
  EXPECT_EQ(listings(), 2u);
  EXPECT_TRUE(pathOf(alicesLevel, "readme.txt"));
}

}  // namespace
}  // namespace oldbrowsertest
