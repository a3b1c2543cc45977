// The folder screen's rename on the local Corvane: the dialog and its caret,
// the client's checks (nothing sent, the dialog stays), the entry's records
// changed only when the server said 200 or 201, a failure without an answer
// keeps the dialog, and a second confirm while one runs is refused.
#include <algorithm>

#include "common/views/PXDMyDefineRenameView.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// Runs the rename dialog of the folder "Names" against the local server. SetUp builds the entries
// and opens the screen, open() raises the dialog for one entry, and typeAndConfirm() enters a name
// and taps the confirm button. The tests then compare what the server holds, what the entry's
// records say and whether the dialog is still up. renames and targets.calls add up over a whole
// test, so the expected numbers are totals, not steps. The two parameterised fixtures further down
// reuse this setup.
class RenameActionsTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    alice = org().userByAccount("alice")->id;
    folderID = org().addFolder(docid("Alice"), "Names", alice).docid;
    org().addFile(folderID, "a.b.txt", "two dots", alice);
    org().addFile(folderID, "README", "no extension", alice);
    org().addFile(folderID, "taken.txt", "already there", alice);
    org().addFolder(folderID, "photos.2020", alice);
    // Registered before the screen opens, so calls made while it opens already reach the recorder.
    // The lambdas capture this, which is why TearDown unregisters the target before the base
    // fixture goes.
    kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer", [this] {
      auto target = std::make_shared<Recorder>(targets, "PXDTransfer");
      target->command("PXDDownloadRefreshDataView");
      target->command("PXDTransferSharedManager",
                      [this] { return ns::Value(std::static_pointer_cast<ns::Object>(targets.transfer)); });
      target->command("PXDTransferGetTabbarSelectedIndex", [] { return ns::Value(0); });
      target->command("PXDTransferRefreshSubControllerThumbnailOfCell");
      return target;
    });
    // Counts rename answers as they are observed, so a held request is not in the count yet. Tests
    // call idle() or advance the clock before they read it.
    server().vlsp().observeAnswers([this](const corvane::test::ServerRequest& in, const corvane::test::ServerResponse&) {
      if (in.target.find("method=rename") != std::string::npos) ++renames;
    });
    screen = openByTaps({"Alice", "Names"});
    // Opening the screen may leave notices behind; the tests compare the whole list, so it starts
    // empty here.
    clearNotices();
  }
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDTransfer");
    BrowserFixture::TearDown();
  }

  // Finds the first entry with that name in the screen's own data. A missing name is recorded as a
  // failure and gives null.
  std::shared_ptr<DocRelation> listed(const std::string& name) {
    for (const auto& e : screen->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // The dialog for the entry, with the keyboard up.
  std::shared_ptr<PXDMyDefineRenameView> open(const std::shared_ptr<DocRelation>& e) {
    screen->renameButtonTapped(e);
    // Work the tap put on the main loop has to run before renameView() is read.
    ns::RunLoop::main().drain();
    return screen->renameView();
  }
  // Types the name over the field's text and confirms, as a person does.
  void typeAndConfirm(const std::string& name) {
    auto field = screen->renameView()->tf();
    field->becomeFirstResponder();
    // The field must be emptied first: the dialog puts the caret before the extension, so typing
    // "X" into "a.b.txt" would give "a.bX.txt" instead of "X".
    field->clearText();
    field->insertText(name);
    ui::Automation::tap(ui::ViewQuery::text("确认"));
  }
  bool dialogOnShow() {
    auto dialog = screen->renameView();
    // The screen may still hold the dialog after it was taken down, so a pointer alone proves
    // nothing; the white view must also have a superview.
    return dialog && dialog->whiteView() && dialog->whiteView()->superview();
  }
  std::size_t refreshes() {
    std::size_t n = 0;
    // The comparison adds 0 or 1 for each recorded call.
    for (const auto& c : targets.calls) n += c.action == "PXDDownloadRefreshDataView";
    return n;
  }
  // Download, upload and recent-file records of the entry, with its name.
  void giveRecords(const std::shared_ptr<DocRelation>& e) {
    // The records start with the entry's present name, so a record that a rename missed stands out
    // in recordNames().
    const auto name = e->docDetail()->docName();
    auto download = insert<DocDownload>();
    download->setDocName(name);
    e->setDocDownload(download);
    auto upload = insert<DocUpload>();
    upload->setDocName(name);
    e->setDocUpload(upload);
    auto history = insert<History>();
    history->setDocName(name);
    e->setHistory(history);
    context->save();
  }
  // Reads the four names in a fixed order. The entry must have its download, upload and history
  // records, so giveRecords() comes first.
  std::vector<std::optional<std::string>> recordNames(const std::shared_ptr<DocRelation>& e) {
    return {e->docDetail()->docName(), e->docDownload()->docName(), e->docUpload()->docName(),
            e->history()->docName()};
  }

  std::string alice;
  std::string folderID;
  std::shared_ptr<PXDCategoryTableViewController> screen;
  // Atomic, so that the observer may count on another thread than the one that reads.
  std::atomic<int> renames{0};
};

TEST_F(RenameActionsTest, TheDialogShowsTheNameWithTheCaretBeforeTheExtension) {
  auto dialog = open(listed("a.b.txt"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialogOnShow());
  EXPECT_EQ(dialog->tf()->text(), "a.b.txt");
  EXPECT_EQ(dialog->tfString(), "a.b.txt");
  // The last dot decides: in "a.b.txt" it stands at index 3, and the dot at index 1 is passed
  // over. Length 0 means a caret, not a selected range.
  EXPECT_EQ(dialog->tf()->selectedTextRange().location, 3u);
  EXPECT_EQ(dialog->tf()->selectedTextRange().length, 0u);
  EXPECT_EQ(PXDData::sharedInstance()->singleRenameView(), dialog);

  dialog->removeMyDefienView();
  dialog = open(listed("README"));
  // With no dot the caret goes to the end, and "README" has 6 characters.
  EXPECT_EQ(dialog->tf()->selectedTextRange().location, 6u);
  dialog->removeMyDefienView();
  // A folder keeps the field's own caret: the end, not before its dot.
  dialog = open(listed("photos.2020"));
  // "photos.2020" has 11 characters; a caret before the dot would be at 6.
  EXPECT_EQ(dialog->tf()->selectedTextRange().location, 11u);
}

struct RnRefusedCase {
  const char* name;
  std::string entry;
  std::string typed;
  std::string notice;
  // True when the notice is there as soon as the main loop has drained, false when it comes after
  // a delay.
  bool atOnce;
};

class RenameRefusedTest : public RenameActionsTest, public testing::WithParamInterface<RnRefusedCase> {};

TEST_P(RenameRefusedTest, NothingIsSentAndTheDialogStays) {
  const RnRefusedCase& c = GetParam();
  auto e = listed(c.entry);
  open(e);
  typeAndConfirm(c.typed);
  ns::RunLoop::main().drain();
  const std::vector<std::string> expected{c.notice + "|哭脸"};
  if (c.atOnce) {
    EXPECT_EQ(notices(), expected);
  } else {
    // An empty list here, then the notice once the clock has moved 0.6 seconds, shows that the
    // notice is delayed and not merely present.
    EXPECT_TRUE(notices().empty());
    ns::Clock::advance(0.6);
    EXPECT_EQ(notices(), expected);
  }
  // Gives a request sent by mistake time to be answered, so that the zero below means something.
  idle();
  EXPECT_EQ(renames.load(), 0);
  EXPECT_TRUE(dialogOnShow());
  EXPECT_EQ(e->docDetail()->docName(), c.entry);
}

// 256 characters is one over the limit the notice names. Three spaces count as empty because the
// name is trimmed first, and ".txt" counts as empty because nothing stands before the extension.
// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameRefusedTest,
    testing::Values(RnRefusedCase{"Empty", "README", "", "文件名不能为空", false},
                    RnRefusedCase{"OnlySpaces", "README", "   ", "文件名不能为空", false},
                    RnRefusedCase{"Units256", "README", std::string(256, 'x'), "重命名失败，文件名长度不能超过255个字符", true},
                    RnRefusedCase{"FileTrailingDot", "README", "notes.", "文件名称不能以\".\"结尾", false},
                    RnRefusedCase{"FolderTrailingDot", "photos.2020", "album.", "文件夹名称不能以\".\"结尾", false},
                    RnRefusedCase{"FileBareExtension", "a.b.txt", ".txt", "文件名不能为空", false}),
    [](const testing::TestParamInfo<RnRefusedCase>& info) { return std::string(info.param.name); });

TEST_F(RenameActionsTest, WithoutNetworkNothingIsSent) {
  open(listed("README"));
  // Switched off after the dialog is up, and the typed name is a valid one, so the network is what
  // stops the rename.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  typeAndConfirm("READ ME");
  ns::Clock::advance(0.6);
  EXPECT_EQ(notices(), (std::vector<std::string>{"网络连接失败|哭脸"}));
  EXPECT_EQ(renames.load(), 0);
  EXPECT_TRUE(dialogOnShow());
}

TEST_F(RenameActionsTest, AcceptedRenameUpdatesEveryRecordWithTheTrimmedNameAndRefreshes) {
  auto e = listed("a.b.txt");
  giveRecords(e);
  open(e);
  // The outer spaces and the line break go, the space inside the name stays.
  typeAndConfirm("  季度 报告.txt \n");
  idle();
  EXPECT_EQ(renames.load(), 1);
  EXPECT_EQ(org().entry(e->docID().value_or(""))->name, "季度 报告.txt");
  EXPECT_FALSE(dialogOnShow());
  EXPECT_EQ(recordNames(e), (std::vector<std::optional<std::string>>(4, std::string("季度 报告.txt"))));
  EXPECT_EQ(refreshes(), 1u);
  // The accepted rename also renews the listing; the names are read once that has ended.
  waitForListing(screen);
  auto shown = names(screen);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "季度 报告.txt"), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "a.b.txt"), shown.end());
  EXPECT_FALSE(screen->isRenaming());
}

TEST_F(RenameActionsTest, ATakenNameKeepsTheDialogAndTheRecords) {
  auto e = listed("a.b.txt");
  giveRecords(e);
  open(e);
  typeAndConfirm("taken.txt");
  idle();
  // The client cannot tell that the name is taken, so one request does go out and the server
  // refuses it.
  EXPECT_EQ(renames.load(), 1);
  EXPECT_FALSE(reports().empty());
  EXPECT_TRUE(dialogOnShow());
  EXPECT_EQ(recordNames(e), (std::vector<std::optional<std::string>>(4, std::string("a.b.txt"))));
  EXPECT_EQ(refreshes(), 0u);
  // The flag must fall after a failure too, or the corrected name below would be refused as a
  // second confirm.
  EXPECT_FALSE(screen->isRenaming());
  // The user corrects the name in the same dialog.
  typeAndConfirm("free.txt");
  idle();
  // The refused attempt is still counted: 1 + 1.
  EXPECT_EQ(renames.load(), 2);
  EXPECT_EQ(e->docDetail()->docName(), "free.txt");
  EXPECT_FALSE(dialogOnShow());
}

struct RnStatusCase {
  const char* name;
  int status;
  bool recordsChange;
  bool dialogCloses;
};

class RenameAnswerStatusTest : public RenameActionsTest, public testing::WithParamInterface<RnStatusCase> {};

TEST_P(RenameAnswerStatusTest, OnlyAnAcceptedAnswerChangesTheRecords) {
  const RnStatusCase& c = GetParam();
  auto e = listed("README");
  giveRecords(e);
  // The server renames the entry and answers with the case's status.
  const int status = c.status;
  // The entry is renamed on the server whatever the status, so records that keep "README" show
  // that the client goes by the answer's status and not by the server's state. An unknown docid
  // answers with an empty one.
  server().vlsp().on("/file", "rename", [this, status](const corvane::test::ServerRequest& in,
                                                       corvane::test::ServerResponse& out) {
    auto renamed = org().renameEntry(in.json["docid"].stringValue(), in.json["name"].stringValue());
    out.json(ns::Value(ns::Dictionary{{"docid", renamed ? renamed->docid : std::string()}}), status);
  });
  open(e);
  typeAndConfirm("NEWNAME");
  idle();
  EXPECT_EQ(renames.load(), 1);
  EXPECT_EQ(dialogOnShow(), !c.dialogCloses);
  const std::string expected = c.recordsChange ? "NEWNAME" : "README";
  EXPECT_EQ(recordNames(e), (std::vector<std::optional<std::string>>(4, expected)));
  EXPECT_EQ(refreshes(), c.recordsChange ? 1u : 0u);
}

// 202 is a success code in HTTP, yet here it leaves things as they were, just as 500 does.
INSTANTIATE_TEST_SUITE_P(Cases, RenameAnswerStatusTest,
                         // An answer the request's examination hands back nothing for
                         // (any status but 200) keeps the dialog and the records.
                         testing::Values(RnStatusCase{"Ok", 200, true, true},
                                         RnStatusCase{"Accepted", 202, false, false},
                                         RnStatusCase{"ServerError", 500, false, false}),
                         [](const testing::TestParamInfo<RnStatusCase>& info) { return std::string(info.param.name); });

TEST_F(RenameActionsTest, ASecondConfirmWhileOneRunsIsRefused) {
  auto e = listed("README");
  open(e);
  // Holding the answer keeps the first rename running for as long as the test needs.
  auto hold = server().vlsp().hold("/file", "rename");
  typeAndConfirm("FIRST");
  // The second confirm must come after the first request has arrived, otherwise nothing would be
  // running to refuse it.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  EXPECT_TRUE(screen->isRenaming());
  typeAndConfirm("SECOND");
  ns::RunLoop::main().drain();
  hold.release();
  idle();
  // Read after the release and idle(), so a second rename that was merely queued would show up as
  // 2.
  EXPECT_EQ(renames.load(), 1);
  EXPECT_EQ(e->docDetail()->docName(), "FIRST");
  EXPECT_EQ(org().entry(e->docID().value_or(""))->name, "FIRST");
  EXPECT_FALSE(screen->isRenaming());
}

}  // namespace
}  // namespace browsertest
