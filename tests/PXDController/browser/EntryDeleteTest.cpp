// The folder screen's delete on the local Corvane: the confirmation's
// wording on the phone and the pad; the entries deleted in selection order,
// one request at a time, then one refresh; the locked-folder question whose
// remembered answer serves the later folders without asking the server; an
// error alert that ends the chain leaves no overlay or shield and no refresh.
#include "common/views/PXDMyDefineAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {
namespace {

class EntryDeleteTest : public EntryActionsFixture {};

class EntryDeleteOnDeviceTest : public EntryDeleteTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    EntryDeleteTest::SetUp();
    if (GetParam()) viewtest::usePad();
  }
  bool pad() const { return GetParam(); }
  // The confirming button of the pad's alert or the phone's sheet.
  std::string confirm() const { return pad() ? "删除" : "确认删除"; }
};

TEST_P(EntryDeleteOnDeviceTest, TheQuestionNamesOneEntryOrSeveralAndCancelSendsNothing) {
  org().addFolder(docid("Alice/Documents"), "Old");
  auto screen = openDocuments();
  const struct {
    std::vector<std::string> rows;
    std::string message;
  } cases[] = {
      {{"readme.txt"}, "确定要删除文件\"readme.txt\"吗？"},
      {{"Old"}, "确定要删除文件夹\"Old\"吗？"},
      {{"Old", "readme.txt"}, "确定要删除选中的文件吗？"},
  };
  server().vlsp().clearRequests();
  for (const auto& c : cases) {
    choose(screen, c.rows);
    screen->deleteButtonItemTapped();
    ui::Automation::settle();
    EXPECT_EQ(screen->isSelectedMultiple(), c.rows.size() > 1);
    EXPECT_TRUE(shows(c.message)) << c.message;
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(),
              pad() ? (std::vector<std::string>{"取消", "删除"}) : (std::vector<std::string>{"确认删除", "取消"}));
    ui::ListAutomation::pickAlertButton("取消");
    idle();
    EXPECT_TRUE(screen->isMultiSelectMode()) << "a cancelled question leaves the selection as it was";
    EXPECT_EQ(screen->selectedIndexPath().size(), c.rows.size());
    screen->cancelButtonItemTapped(nullptr);
  }
  EXPECT_TRUE(server().vlsp().requests().empty());
  EXPECT_FALSE(store->isDeleting());
}

TEST_P(EntryDeleteOnDeviceTest, EntriesGoInSelectionOrderOneAtATimeThenOneRefresh) {
  const std::string docs = docid("Alice/Documents");
  const std::string old = org().addFolder(docs, "Old").docid;
  const std::vector<std::string> inOrder{docid("Alice/Documents/plan.docx"), old, docid("Alice/Documents/readme.txt")};
  auto screen = openDocuments();
  choose(screen, {"plan.docx", "Old", "readme.txt"});
  server().vlsp().clearRequests();
  // The first delete held: the overlay and the shield stay while it runs.
  auto hold = server().vlsp().hold("/file", "delete");
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton(confirm());
  ASSERT_TRUE(hold.waitUntilHeld(1));
  ns::RunLoop::main().drain();
  EXPECT_TRUE(store->isDeleting());
  ASSERT_TRUE(screen->clearView());
  EXPECT_TRUE(screen->clearView()->superview()) << "the shield lies over the window's root";
  EXPECT_TRUE(overlayShows(screen));
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_EQ(hold.heldCount(), 1u) << "the next waits for the first";
  hold.release();
  waitUntil([&] { return !store->isDeleting() && !screen->clearView(); });
  waitForListing(screen);

  EXPECT_EQ(sent("/file", "delete"), inOrder);
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), 1u) << "one refresh after the last";
  EXPECT_TRUE(org().children(docs).empty());
  EXPECT_TRUE(names(screen).empty());
  EXPECT_TRUE(atRest(screen));
}

INSTANTIATE_TEST_SUITE_P(PhoneAndPad, EntryDeleteOnDeviceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

class LockedFolderAnswerTest : public EntryDeleteTest, public testing::WithParamInterface<bool> {};

TEST_P(LockedFolderAnswerTest, TheTickedAnswerServesEveryLaterFolderWithoutAskingAgain) {
  const bool proceed = GetParam();
  const std::string docs = docid("Alice/Documents");
  // A lock of alice's own: the question is asked, the server deletes it.
  const std::string alice = org().userByAccount("alice")->id;
  std::vector<std::string> folders;
  for (const char* name : {"A", "B", "C"}) {
    folders.push_back(org().addFolder(docs, name).docid);
    // Only the first holds a locked file.
    if (folders.size() == 1) org().setLockHolder(org().addFile(folders.back(), "held.txt", "x").docid, alice);
  }
  auto screen = openDocuments();
  choose(screen, {"A", "B", "C"});
  server().vlsp().clearRequests();
  server().korp().clearRequests();
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([] { return shows("之后所有的相同操作执行此操作"); });
  EXPECT_TRUE(shows(fillTextPlaceholders(
      "您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留", {"A"})));
  ui::Automation::tap(ui::ViewQuery::withTag(PXDMyDefineAlertView::kOptionTag));
  ui::Automation::tap(ui::ViewQuery::text(proceed ? "确定" : "取消"));
  waitUntil([&] { return !store->isDeleting() && !screen->clearView(); });
  waitForListing(screen);

  EXPECT_EQ(korpCalls("/autolock", "getdirlockinfo"), 1u) << "asked for the first folder only";
  EXPECT_EQ(sent("/file", "delete"), proceed ? folders : std::vector<std::string>{});
  EXPECT_EQ(org().children(docs).size(), proceed ? 2u : 5u);
  EXPECT_FALSE(shows("之后所有的相同操作执行此操作"));
  EXPECT_TRUE(atRest(screen));
}

INSTANTIATE_TEST_SUITE_P(DeleteOrSkip, LockedFolderAnswerTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Delete" : "Skip"; });

TEST_F(EntryDeleteTest, AFolderWhoseLockStateCannotBeReadIsSkippedAndTheChainGoesOn) {
  const std::string docs = docid("Alice/Documents");
  org().addFolder(docs, "Unknown");
  const std::string readme = docid("Alice/Documents/readme.txt");
  auto screen = openDocuments();
  choose(screen, {"Unknown", "readme.txt"});
  server().vlsp().clearRequests();
  server().korp().failWith("/autolock", "getdirlockinfo", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "x"}});
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([&] { return !store->isDeleting() && !screen->clearView(); });
  waitForListing(screen);
  EXPECT_EQ(sent("/file", "delete"), std::vector<std::string>{readme});
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/Unknown"));
  EXPECT_TRUE(atRest(screen));
}

// The delete waits on the folder's lock state: an answer without one keeps
// the folder and says so.
TEST_F(EntryDeleteTest, AFolderWhoseLockAnswerNamesNoLockStateStaysAndIsTold) {
  org().addFolder(docid("Alice/Documents"), "Unknown");
  auto screen = openDocuments();
  const struct {
    const char* name;
    ns::Value body;
  } answers[] = {{"no body", ns::Value()},
                 {"{}", ns::Value(ns::Dictionary{})},
                 {"a page", ns::Value(std::string("<html>sign in</html>"))}};
  for (const auto& [name, body] : answers) {
    SCOPED_TRACE(name);
    choose(screen, {"Unknown"});
    server().vlsp().clearRequests();
    performer->calls.clear();
    server().korp().failWith("/autolock", "getdirlockinfo", 200, body);
    screen->deleteButtonItemTapped();
    ui::Automation::settle();
    ui::ListAutomation::pickAlertButton("确认删除");
    waitUntil([&] { return !store->isDeleting() && !screen->clearView(); });
    waitForListing(screen);
    EXPECT_TRUE(sent("/file", "delete").empty());
    EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/Unknown"));
    const auto rows = names(screen);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Unknown"), 1);
    EXPECT_EQ(reports(), std::vector<std::string>{"notice:" + std::string(PXDData::kAnsweredFailureText) + "|哭脸"});
    EXPECT_TRUE(atRest(screen));
    server().korp().clearFaults();
  }
}

TEST_F(EntryDeleteTest, AnErrorAlertEndsTheChainWithoutRefreshAndTakesOverlayAndShieldAway) {
  // The store's own performer: its alert marks the chain as stopped.
  PXDRequestTableCheck::setPerformer(nullptr);
  const std::string docs = docid("Alice/Documents");
  org().addFile(docs, "third.txt", "3");
  auto screen = openDocuments();
  choose(screen, {"plan.docx", "readme.txt", "third.txt"});
  server().vlsp().clearRequests();
  server().vlsp().failWith("/file", "delete", 403, ns::Dictionary{{"errcode", 403999}, {"errmsg", "refused"}});
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([&] { return !store->isDeleting() && !screen->clearView(); });
  idle();
  EXPECT_EQ(sent("/file", "delete").size(), 1u) << "nothing after the alert";
  EXPECT_TRUE(store->isAlertAppeared());
  EXPECT_TRUE(server().vlsp().requestsFor("/dir", "list").empty()) << "no refresh";
  EXPECT_TRUE(atRest(screen));
  EXPECT_EQ(org().children(docs).size(), 3u);
}

TEST_F(EntryDeleteTest, AOneEntryDeleteThatFailsEndsOnceWithOneRefresh) {
  auto screen = openDocuments();
  choose(screen, {"readme.txt"});
  server().vlsp().clearRequests();
  server().vlsp().failWith("/file", "delete", 500, ns::Dictionary{{"errcode", 500000}, {"errmsg", "x"}});
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([&] { return !store->isDeleting() && !screen->clearView(); });
  waitForListing(screen);
  idle();
  EXPECT_EQ(sent("/file", "delete").size(), 1u);
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), 1u) << "the chain ends once";
  EXPECT_TRUE(atRest(screen));
}

TEST_F(EntryDeleteTest, WithoutANetworkTheToastShowsAndNothingIsSent) {
  auto screen = openDocuments();
  choose(screen, {"readme.txt"});
  server().vlsp().clearRequests();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  clearNotices();
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  idle();
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_TRUE(server().vlsp().requests().empty());
  EXPECT_TRUE(atRest(screen));
}

}  // namespace
}  // namespace browsertest
