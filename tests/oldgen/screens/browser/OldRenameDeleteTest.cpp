// The old browser's rename and delete on the local Corvane, driven from the
// entry panel: the rename's checks in their order (every refusal 0.6 s late,
// nothing sent, the dialog open), its caret and the records it renames; the
// delete's confirmation by device, the locked-folder question, the refresh
// rules of a single delete, and the batch's chain with its remembered answer,
// its offline start and its sign-out end.
#include <algorithm>

#include "common/views/MyDefineRenameView.h"
#include "common/views/PXDMyDefineAlertView.h"
#include "common/browser/RenameChecks.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"

namespace oldbrowsertest {
namespace {

constexpr std::int64_t kRenameItem = 6;
constexpr std::int64_t kDeleteItem = 7;

std::string units(std::size_t n) { return std::string(n, 'x'); }

class OldRenameTest : public OldActionsFixture {
 protected:
  void SetUp() override {
    OldActionsFixture::SetUp();
    screen = openDocuments();
  }
  std::shared_ptr<MyDefineRenameView> openDialog(const std::string& name) {
    panelItem(screen, name, kRenameItem);
    return screen->renameView();
  }
  void typeAndConfirm(const std::string& name) {
    auto field = screen->renameView()->tf();
    field->becomeFirstResponder();
    field->clearText();
    field->insertText(name);
    ui::Automation::tap(ui::ViewQuery::text("确认"));
    ns::RunLoop::main().drain();
  }
  bool dialogOnShow() {
    auto dialog = screen->renameView();
    return dialog && dialog->whiteView() && dialog->whiteView()->superview();
  }
  std::shared_ptr<yvCategoryTableViewController> screen;
};

TEST_F(OldRenameTest, TheCaretStandsBeforeAFilesExtensionAndAFolderKeepsTheFieldsOwn) {
  auto dialog = openDialog("readme.txt");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialogOnShow());
  EXPECT_EQ(dialog->tf()->text(), "readme.txt");
  EXPECT_EQ(dialog->tf()->selectedTextRange().location, 6u);
  EXPECT_EQ(dialog->tf()->selectedTextRange().length, 0u);
  EXPECT_EQ(store->singleRenameView(), dialog);
  dialog->removeMyDefienView();
  dialog = openDialog("photos.2020");
  EXPECT_EQ(dialog->tf()->selectedTextRange().location, 11u) << "a folder's caret is not moved before its dot";
}

struct OldRenameCase {
  const char* name;
  std::string entry;
  std::string typed;
  bool offline;
  std::string notice;  // empty: sent
};

class OldRenameCheckTest : public OldRenameTest, public testing::WithParamInterface<OldRenameCase> {};

TEST_P(OldRenameCheckTest, TheFirstFailingCheckShowsLateAndTheDialogStays) {
  const OldRenameCase& c = GetParam();
  auto entry = listed(screen, c.entry);
  const std::string before = entry->docDetail()->docName().value_or("");
  openDialog(c.entry);
  if (c.offline) kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const std::size_t seen = notices().size();
  typeAndConfirm(c.typed);
  if (c.notice.empty()) {
    idle();
    ASSERT_EQ(server().vlsp().requestsFor("/file", "rename").size(), 1u);
    EXPECT_EQ(server().vlsp().requestsFor("/file", "rename")[0].json["name"].stringValue(),
              browser::renameNewName(c.typed));
    EXPECT_FALSE(dialogOnShow());
    return;
  }
  EXPECT_TRUE(noticesSince(seen).empty()) << "a refusal shows 0.6 s late";
  ns::Clock::advance(0.6);
  EXPECT_EQ(noticesSince(seen), (std::vector<std::string>{c.notice + "|哭脸"}));
  idle();
  EXPECT_TRUE(server().vlsp().requestsFor("/file", "rename").empty());
  EXPECT_TRUE(dialogOnShow());
  EXPECT_EQ(entry->docDetail()->docName(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldRenameCheckTest,
    testing::Values(OldRenameCase{"OfflineBeforeEmpty", "readme.txt", "", true, "网络连接失败"},
                    OldRenameCase{"EmptyAfterTrimming", "readme.txt", " \n ", false, "文件名不能为空"},
                    OldRenameCase{"Units245", "readme.txt", units(241) + ".txt", false, "文件名长度不能大于244个字符"},
                    OldRenameCase{"Units244Sent", "readme.txt", units(240) + ".txt", false, ""},
                    OldRenameCase{"FileTrailingDot", "readme.txt", "notes.", false, "文件名称不能以\".\"结尾"},
                    OldRenameCase{"FolderTrailingDot", "photos.2020", "album.", false, "文件夹名称不能以\".\"结尾"},
                    OldRenameCase{"FileBareExtension", "readme.txt", ".txt", false, "文件名不能为空"},
                    OldRenameCase{"FolderBareExtensionSent", "photos.2020", ".txt", false, ""}),
    [](const testing::TestParamInfo<OldRenameCase>& info) { return std::string(info.param.name); });

TEST_F(OldRenameTest, AnAcceptedRenameWritesTheTrimmedNameIntoEveryRecordAndRelists) {
  auto entry = listed(screen, "readme.txt");
  auto download = treerecords::insert<DocDownload>(context);
  download->setDocName(std::string("readme.txt"));
  entry->setDocDownload(download);
  auto upload = treerecords::insert<DocUpload>(context);
  upload->setDocName(std::string("readme.txt"));
  entry->setDocUpload(upload);
  auto history = treerecords::insert<History>(context);
  history->setDocName(std::string("readme.txt"));
  entry->setHistory(history);
  context->save();
  const std::size_t listedBefore = listings();

  openDialog("readme.txt");
  typeAndConfirm("  季度 报告.txt \n");
  idle();
  EXPECT_EQ(org().entry(entry->docID().value_or(""))->name, "季度 报告.txt");
  EXPECT_FALSE(dialogOnShow());
  const std::optional<std::string> renamed("季度 报告.txt");
  EXPECT_EQ(entry->docDetail()->docName(), renamed);
  EXPECT_EQ(download->docName(), renamed);
  EXPECT_EQ(upload->docName(), renamed);
  EXPECT_EQ(history->docName(), renamed);
  EXPECT_EQ(listings(), listedBefore + 1);
  EXPECT_TRUE(pathOf(screen, "季度 报告.txt"));
  EXPECT_FALSE(screen->isRenaming());
}

TEST_F(OldRenameTest, ATakenNameIsRefusedByTheServerAndTheDialogStaysForACorrection) {
  org().addFile(docs, "taken.txt", "x", alice);
  auto entry = listed(screen, "readme.txt");
  openDialog("readme.txt");
  typeAndConfirm("taken.txt");
  idle();
  EXPECT_EQ(server().vlsp().requestsFor("/file", "rename").size(), 1u);
  EXPECT_FALSE(reports().empty()) << "the request's check told the user";
  EXPECT_TRUE(dialogOnShow());
  EXPECT_EQ(entry->docDetail()->docName(), std::optional<std::string>("readme.txt"));
  typeAndConfirm("free.txt");
  idle();
  EXPECT_EQ(entry->docDetail()->docName(), std::optional<std::string>("free.txt"));
  EXPECT_FALSE(dialogOnShow());
}

// ---------------------------------------------------------------- delete

class OldDeleteTest : public OldActionsFixture {};

class OldDeleteOnDeviceTest : public OldDeleteTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    OldDeleteTest::SetUp();
    if (GetParam()) viewtest::usePad();
  }
  std::string confirm() const { return GetParam() ? "删除" : "确认删除"; }
};

TEST_P(OldDeleteOnDeviceTest, TheQuestionNamesTheKindAndOnlyItsConfirmationDeletes) {
  auto screen = openDocuments();
  const struct {
    std::string row;
    std::string message;
  } cases[] = {{"readme.txt", "确定要删除文件\"readme.txt\"吗？"}, {"photos.2020", "确定要删除文件夹\"photos.2020\"吗？"}};
  server().vlsp().clearRequests();
  for (const auto& c : cases) {
    panelItem(screen, c.row, kDeleteItem);
    EXPECT_TRUE(shows(c.message)) << c.message;
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(),
              GetParam() ? (std::vector<std::string>{"取消", "删除"}) : (std::vector<std::string>{"确认删除", "取消"}));
    ui::ListAutomation::pickAlertButton("取消");
    idle();
    EXPECT_TRUE(screen->isNotRefresh());
  }
  EXPECT_TRUE(server().vlsp().requests().empty());

  const std::string readme = docid("Alice/Documents/readme.txt");
  panelItem(screen, "readme.txt", kDeleteItem);
  ui::ListAutomation::pickAlertButton(confirm());
  idle();
  EXPECT_EQ(sent("/file", "delete"), (std::vector<std::string>{readme}));
  EXPECT_FALSE(org().entry(readme));
  EXPECT_EQ(listings(), 1u);
  EXPECT_FALSE(pathOf(screen, "readme.txt"));
  EXPECT_TRUE(atRest(screen)) << "a single delete has no overlay or shield";
}

INSTANTIATE_TEST_SUITE_P(PhoneAndPad, OldDeleteOnDeviceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

TEST_F(OldDeleteTest, AFolderWithLockedContentAsksAgainAndOnlyItsYesDeletes) {
  org().setLockHolder(org().addFile(archive, "held.txt", "x", alice).docid, alice);
  auto screen = openDocuments();
  const std::string message =
      "您确定要删除文件夹\"photos.2020\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留";
  for (const char* answer : {"取消", "确定"}) {
    panelItem(screen, "photos.2020", kDeleteItem);
    ui::ListAutomation::pickAlertButton("确认删除");
    waitUntil([&] { return shows(message); });
    ui::ListAutomation::pickAlertButton(answer);
    idle();
  }
  EXPECT_EQ(korpCalls("/autolock", "getdirlockinfo"), 2u);
  EXPECT_EQ(sent("/file", "delete"), (std::vector<std::string>{archive})) << "only after \"确定\"";
}

// The delete waits on the folder's lock state: an answer without one keeps
// the folder and says so.
TEST_F(OldDeleteTest, AFolderWhoseLockAnswerNamesNoLockStateStaysAndIsTold) {
  auto screen = openDocuments();
  const struct {
    const char* name;
    ns::Value body;
  } answers[] = {{"no body", ns::Value()},
                 {"{}", ns::Value(ns::Dictionary{})},
                 {"a page", ns::Value(std::string("<html>sign in</html>"))}};
  for (const auto& [name, body] : answers) {
    SCOPED_TRACE(name);
    server().vlsp().clearRequests();
    performer->calls.clear();
    server().korp().failWith("/autolock", "getdirlockinfo", 200, body);
    panelItem(screen, "photos.2020", kDeleteItem);
    ui::ListAutomation::pickAlertButton("确认删除");
    idle();
    server().korp().clearFaults();
    EXPECT_TRUE(sent("/file", "delete").empty());
    EXPECT_TRUE(org().entry(archive));
    EXPECT_TRUE(pathOf(screen, "photos.2020"));
    EXPECT_EQ(reports(), std::vector<std::string>{"notice:" + std::string(KMData::kAnsweredFailureText) + "|哭脸"});
    EXPECT_TRUE(atRest(screen));
  }
}

TEST_F(OldDeleteTest, AnEntryGoneFromTheServerRelistsWhileAnotherRefusalLeavesTheList) {
  auto screen = openDocuments();
  server().vlsp().clearRequests();
  // Someone else deleted it meanwhile: 404006.
  org().remove(docid("Alice/Documents/plan.docx"));
  panelItem(screen, "plan.docx", kDeleteItem);
  ui::ListAutomation::pickAlertButton("确认删除");
  idle();
  EXPECT_EQ(listings(), 1u);
  EXPECT_FALSE(pathOf(screen, "plan.docx"));

  server().vlsp().answerError("/file", "delete", 403, 403002, "no permission");
  panelItem(screen, "readme.txt", kDeleteItem);
  ui::ListAutomation::pickAlertButton("确认删除");
  idle();
  EXPECT_EQ(listings(), 1u) << "a refusal does not relist";
  EXPECT_TRUE(pathOf(screen, "readme.txt"));
  EXPECT_TRUE(screen->isNotRefresh());
}

// Any 200 without an "errcode" deletes, with a body or without, and the
// folder is listed again; the server's error object under 200, a page or a
// 201 is the request's failure, told by its map, and the list stays (an
// entry already gone lists again, its map telling nothing).
TEST_F(OldDeleteTest, A200WithoutAnErrorObjectDeletesWhileAnyOtherAnswerIsTold) {
  auto screen = openDocuments();
  const struct {
    const char* name;
    int status;
    ns::Value body;
    bool relists, told;
  } cases[] = {
      {"no body", 200, ns::Value(), true, false},
      {"{}", 200, ns::Value(ns::Dictionary{}), true, false},
      {"a page", 200, ns::Value(std::string("<html>sign in</html>")), false, true},
      {"the server's error object", 200, ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no"}}), false,
       true},
      {"the entry gone, under 200", 200, ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}), true,
       false},
      {"an object under 201", 201, ns::Value(ns::Dictionary{}), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().vlsp().clearRequests();
    performer->calls.clear();
    if (c.body.isString())
      server().vlsp().failWith("/file", "delete", c.status, c.body, "text/html");
    else
      server().vlsp().failWith("/file", "delete", c.status, c.body);
    panelItem(screen, "readme.txt", kDeleteItem);
    ui::ListAutomation::pickAlertButton("确认删除");
    idle();
    server().vlsp().clearFaults();
    EXPECT_EQ(sent("/file", "delete").size(), 1u);
    EXPECT_EQ(listings(), c.relists ? 1u : 0u);
    EXPECT_EQ(!reports().empty(), c.told) << testing::PrintToString(reports());
    EXPECT_TRUE(screen->isNotRefresh()) << "the delete has ended";
  }
}

TEST_F(OldDeleteTest, ABatchGoesOnAfterAFailedEntryAndRelistsOnce) {
  auto screen = openDocuments();
  const std::string plan = docid("Alice/Documents/plan.docx");
  const std::string readme = docid("Alice/Documents/readme.txt");
  choose(screen, {"plan.docx", "photos.2020", "readme.txt"});
  // The second fails: it is gone from the server.
  org().remove(archive);
  server().vlsp().clearRequests();
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  EXPECT_TRUE(shows("确定要删除选中的文件吗？"));
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([&] { return !store->isDeleting(); });
  idle();
  EXPECT_EQ(sent("/file", "delete"), (std::vector<std::string>{plan, readme}))
      << "the gone folder's lock query failed: it is passed over";
  EXPECT_FALSE(org().entry(plan));
  EXPECT_FALSE(org().entry(readme));
  EXPECT_EQ(listings(), 1u);
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_TRUE(atRest(screen));
}

TEST_F(OldDeleteTest, ATickedCancelAtTheFirstLockedFolderSkipsEveryLaterFolder) {
  const std::string second = org().addFolder(docs, "second", alice).docid;
  const std::string plain = org().addFolder(docs, "plain", alice).docid;
  org().setLockHolder(org().addFile(archive, "held.txt", "x", alice).docid, alice);
  org().setLockHolder(org().addFile(second, "held.txt", "x", alice).docid, alice);
  auto screen = openDocuments();
  const std::string readme = docid("Alice/Documents/readme.txt");
  choose(screen, {"photos.2020", "second", "plain", "readme.txt"});
  server().vlsp().clearRequests();
  server().korp().clearRequests();
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([] { return shows("之后所有的相同操作执行此操作"); });
  ui::Automation::tap(ui::ViewQuery::withTag(MyDefineAlertView::kOptionTag));
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  waitUntil([&] { return !store->isDeleting(); });
  idle();
  EXPECT_EQ(korpCalls("/autolock", "getdirlockinfo"), 1u) << "asked once, for the first folder";
  EXPECT_EQ(sent("/file", "delete"), (std::vector<std::string>{readme}));
  EXPECT_TRUE(org().entry(plain)) << "even a folder without locks is skipped";
  EXPECT_TRUE(atRest(screen));
}

TEST_F(OldDeleteTest, AnOfflineBatchShowsOnlyTheToastAndLeavesMultiSelectMode) {
  auto screen = openDocuments();
  choose(screen, {"plan.docx", "readme.txt"});
  server().vlsp().clearRequests();
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const std::size_t seen = notices().size();
  ui::ListAutomation::pickAlertButton("确认删除");
  idle();
  EXPECT_EQ(noticesSince(seen), (std::vector<std::string>{"网络连接失败|哭脸"}));
  EXPECT_TRUE(server().vlsp().requests().empty());
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_TRUE(atRest(screen));
}

TEST_F(OldDeleteTest, ASignOutAnswerEndsTheBatchWithOverlayAndShieldGone) {
  auto screen = openDocuments();
  choose(screen, {"plan.docx", "readme.txt"});
  server().vlsp().answerError("/file", "delete", 401, 401001, "invalid token");
  server().vlsp().clearRequests();
  screen->deleteButtonItemTapped();
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton("确认删除");
  waitUntil([&] { return !store->isDeleting(); });
  idle();
  EXPECT_EQ(sent("/file", "delete").size(), 1u) << "nothing after the sign-out";
  const auto shown = reports();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "alert:提示|账户已失效或过期,请重新登录|好"), shown.end());
  EXPECT_TRUE(atRest(screen));
}

}  // namespace
}  // namespace oldbrowsertest
