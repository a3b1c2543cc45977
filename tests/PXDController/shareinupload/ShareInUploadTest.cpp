// The share-in upload screen on the local Corvane: files another
// application handed over are listed, renamed under the name rules, moved
// out of the Inbox into the user's cache and uploaded into the chosen
// folder, or deleted on cancel; the folder chooser picks the destination.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileTableViewController.h"
#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/View/PXDshareFileUploadCell.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TextField.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/PXDController/panels/PanelsServerFixture.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace {

// Drives the one shared upload screen as a user would and checks what is left behind. A case
// writes files into the Inbox with handIn, shows them with present and presses the button with
// tapUpload; it then compares upload records, files on disk, the requests the server received and
// the notices. The folder chooser is entered with openChooser and walked with expandGroup and
// open, and level() is whichever chooser is on top at that moment. Screen, store and directories
// outlive a case, so set-up empties them first.
std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShareInUploadTest : public PanelsServerFixture {
 protected:
  void SetUp() override {
    PanelsServerFixture::SetUp();
    server_->addPermissionAndMessageResources();
    // A static slot, so the recorder would stay in place for later suites; TearDown sets it back
    // to nullptr.
    PXDRequestTableCheck::setPerformer(performer);
    // The same instance serves each case, so the list, names and destination of the case before
    // would still be on it without the reset that follows.
    screen = PXDshareFileUploadViewController::sharedManger();
    resetScreen();
    // Each case starts with no received files and no uploads.
    std::filesystem::remove_all(inbox());
    std::filesystem::remove_all(cacheInbox());
    // Waiting uploads are kept in the store, and the cases count them exactly. One left over would
    // also hold on to its file name and push a new file to a numbered one.
    for (const auto& row : PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_UNUPLOADED", std::nullopt))
      context->deleteObject(row);
    context->save();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("noWifiLimit");
    store->setSWifiOnly(false);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!screen) return PanelsServerFixture::TearDown();
    // Many cases end with the screen already closed by an upload or a cancel, so it is dismissed
    // only while something still presents it.
    if (navigation && navigation->presentingViewController())
      navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    resetScreen();
    PXDRequestTableCheck::setPerformer(nullptr);
    PanelsServerFixture::TearDown();
  }
  // As the presenter resets the one screen before every share-in.
  void resetScreen() {
    // The destination is cleared along with the lists: with one left over, Upload would send there
    // instead of opening the chooser.
    screen->setSharedUrlAry(std::nullopt);
    screen->setSharedNameAry(std::nullopt);
    screen->setUploadPathID(std::nullopt);
    screen->setPathName(std::nullopt);
  }

  // A path that isn't found is recorded as a failure and gives an empty id. ASSERT can't be used
  // here, as it returns without a value.
  std::string docid(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  static std::string inbox() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }
  // The folder's name is also the first part of a record's fileUrl, which is relative to the cache
  // root: "com.talvio.Corvane-Inbox/here.pdf" lies at cacheInbox() + "/here.pdf".
  static std::string cacheInbox() {
    return PXDUserPathManager::getFileCacheURLWithForceCreate(true).path() + "/com.talvio.Corvane-Inbox";
  }
  // A file the platform copied into the Inbox; its file URL text.
  static std::string handIn(const std::string& name, const std::string& content) {
    std::filesystem::create_directories(inbox());
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // before the URL is handed out. The URL is escaped: "my report.pdf" comes back ending in
    // "my%20report.pdf".
    std::ofstream(inbox() + "/" + name, std::ios::binary) << content;
    return ns::URL::fileURLWithPath(inbox() + "/" + name).absoluteString();
  }

  // The share-in as the application delegate presents it.
  void present(std::vector<std::string> files, const std::optional<std::string>& destination = std::nullopt) {
    // The reset comes first, since it would wipe the list set next. Without a destination the
    // upload path stays unset, which is how a case reaches the chooser.
    resetScreen();
    screen->setSharedUrlAry(std::move(files));
    if (destination) screen->setUploadPathID(destination);
    navigation = PXDshareFileUploadNavigationController::init();
    window->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  std::shared_ptr<PXDshareFileUploadCell> fileRow(std::int64_t row) {
    // The received files are the rows of section 1. The result is null when the row isn't there or
    // its cell is of another class, so callers assert it where that could hide a failure.
    return std::dynamic_pointer_cast<PXDshareFileUploadCell>(screen->tableView()->cellForRowAtIndexPath({1, row}));
  }
  void tapUpload() {
    ui::Automation::tap(ui::ViewQuery::text("上传"));
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  std::vector<std::shared_ptr<DocUpload>> uploadRecords() {
    // Gives the records in the order of the fetch, which the cases don't rely on: those that
    // expect several sort the names first.
    std::vector<std::shared_ptr<DocUpload>> out;
    for (const auto& row : PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_UNUPLOADED", std::nullopt))
      if (auto upload = std::dynamic_pointer_cast<DocUpload>(row)) out.push_back(upload);
    return out;
  }
  // Counts from the start of the server, not from the last upload; a case that uploads in several
  // rounds compares with the count taken before.
  std::size_t permissionChecks() { return server_->korp().requestsFor("/perm1", "check").size(); }

  // ---- the folder chooser on the screen's navigation stack
  std::shared_ptr<PXDshareFileTableViewController> level() {
    // Null when the top of the stack isn't a chooser, for instance once the choice is made and the
    // upload screen is back on top.
    return std::dynamic_pointer_cast<PXDshareFileTableViewController>(navigation->topViewController());
  }
  void waitForListing() {
    // A listing counts as done when a chooser is on top, its view is loaded and no progress
    // indicator is left among the view's direct subviews. With the upload screen on top the
    // condition isn't met, so call this only when a chooser is expected.
    ns::RunLoop::main().runUntil([&] {
      auto shown = level();
      if (!shown || !shown->isViewLoaded()) return false;
      for (const auto& v : shown->view()->subviews())
        if (std::dynamic_pointer_cast<kit::ProgressHUD>(v)) return false;
      return true;
    });
    ui::Automation::settle();
  }
  void openChooser() {
    // The row's text depends on whether a path was chosen before, so the helper works for the
    // first choice and for a later change.
    ui::ListAutomation::selectCellShowing(screen->pathName() ? "选择其他路径" : "选择上传路径");
    ui::Automation::finishAnimations();
    waitForListing();
  }
  void expandGroup(std::int64_t section) {
    auto header = std::dynamic_pointer_cast<ui::Button>(level()->tableView()->headerViewForSection(section));
    // ASSERT leaves this helper only; the case goes on after it, and the next step fails as well
    // if the group wasn't opened.
    ASSERT_TRUE(header);
    ui::Automation::tap(header);
  }
  void open(const std::string& name) {
    ui::ListAutomation::selectCellShowing(name);
    ui::Automation::finishAnimations();
    waitForListing();
  }
  std::vector<std::string> folderRows() {
    // Reads both kinds of cell the table may give. A missing cell adds an empty string, so the
    // count still matches the number of rows and the comparison shows which one is missing.
    std::vector<std::string> out;
    auto table = level()->tableView();
    for (std::int64_t r = 0; r < table->numberOfRowsInSection(0); ++r) {
      auto cell = table->cellForRowAtIndexPath({0, r});
      auto row = std::dynamic_pointer_cast<PXDCategoryCell>(cell);
      out.push_back(row ? row->mainTextLabel()->text() : (cell ? cell->textLabel()->text() : ""));
    }
    return out;
  }
  std::string emptyText() {
    auto view = level()->emptyView();
    // The view may be kept after it was taken off the screen; having no superview means that the
    // user sees no such text.
    if (!view || !view->superview()) return "";
    for (const auto& sub : view->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return "";
  }

  // The store's notices since the last clearNotices.
  std::vector<std::string> newNotices() {
    // The fixture's list only grows, so the part after the mark is what is new: with a mark of 2
    // and three notices, the last one is returned. The min keeps the start inside the list if it
    // is ever shorter than the mark.
    auto all = notices();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(noticeMark_, all.size())), all.end());
  }
  void clearNotices() { noticeMark_ = notices().size(); }

  std::size_t noticeMark_ = 0;
  corvane::test::TempDir dir_;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<PXDshareFileUploadViewController> screen;
  std::shared_ptr<PXDshareFileUploadNavigationController> navigation;
};

// ---------------------------------------------------------------- renaming

TEST_F(ShareInUploadTest, ANewNameIsCheckedTrimmedAndKeptAsTyped) {
  // The limit counts the extension too: 240 letters and ".pdf" make 244 and pass, 241 make 245 and
  // are refused. The part before the last dot must not be empty, so ".pdf" and ".x" count as no
  // name, while "..pdf" has "." left and passes. Blanks alone are no name, yet blanks around a
  // good one are stored.
  struct Case {
    std::string typed;
    const char* message;  // nothing: accepted
  } cases[] = {
      {std::string(240, 'a') + ".pdf", nullptr},
      {std::string(241, 'a') + ".pdf", "文件名长度不能大于244个字符"},
      {"", "文件名不能为空"},
      {"    ", "文件名不能为空"},
      {".pdf", "文件名不能为空"},
      {".x", "文件名不能为空"},
      {".a.pdf", nullptr},
      {"..pdf", nullptr},
      {"report.", "文件名称不能以\".\"结尾"},
      {"a|b.pdf", "文件名不包含\\ / : ? * \" < >|字符，请重新输入"},
      {"a/b.pdf", "文件名不包含\\ / : ? * \" < >|字符，请重新输入"},
      {"x:y?.pdf", "文件名不包含\\ / : ? * \" < >|字符，请重新输入"},
      {" spaced.pdf ", nullptr},
  };
  present({handIn("in.pdf", "x")}, docid("Alice"));
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.typed + "\"");
    // An accepted round leaves its typed name in the list, so the name is put back and the row
    // rebuilt before the button is tapped; the dialog must start from "in.pdf" each time.
    screen->setSharedNameAry(std::vector<std::string>{"in.pdf"});
    screen->tableView()->reloadData();
    ui::Automation::tap(fileRow(0)->renameBtn());
    auto dialog = screen->renameView();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tf()->text(), "in.pdf");
    dialog->tf()->setText(c.typed);
    ui::Automation::tap(dialog->okButton());
    // The message is due 0.6 s after the tap. The clock is a virtual one that moves only when
    // advanced, so nothing may have been told yet at this point.
    EXPECT_TRUE(newNotices().empty()) << "told 0.6 s later";
    ns::Clock::advance(0.6);
    if (c.message) {
      EXPECT_EQ(newNotices(), std::vector<std::string>{std::string(c.message) + "|哭脸"});
      EXPECT_EQ(screen->sharedNameAry()->at(0), "in.pdf");
      EXPECT_TRUE(dialog->whiteView()->superview()) << "the dialog stays for another try";
      // After a refusal the dialog stays open and has to be taken away by hand, or it would still
      // be up when the next round opens its own. An accepted name closes it.
      dialog->removeMyDefienView();
    } else {
      EXPECT_TRUE(newNotices().empty());
      EXPECT_EQ(screen->sharedNameAry()->at(0), c.typed) << "stored as typed";
      EXPECT_EQ(fileRow(0)->nameLbl()->text(), c.typed);
      EXPECT_FALSE(dialog->whiteView()->superview());
    }
    // Notices still queued are let in before the mark moves; otherwise they would be counted in
    // the next round.
    ns::RunLoop::main().drain();
    clearNotices();
  }
}

// The caret goes to the index of the last dot, or to the end when there is none: "archive.tar.gz"
// gives 11, "notes" gives 5. It counts characters, not UTF-8 bytes, so "报告.docx" gives 2 and not
// 6.
TEST_F(ShareInUploadTest, TheCaretStandsBeforeTheExtension) {
  struct Case {
    const char* name;
    std::size_t caret;
  } cases[] = {{"report.pdf", 6}, {"notes", 5}, {"archive.tar.gz", 11}, {"报告.docx", 2}};
  present({handIn("in.pdf", "x")}, docid("Alice"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->setSharedNameAry(std::vector<std::string>{c.name});
    screen->creatRenameView(0);
    auto field = screen->renameView()->tf();
    EXPECT_EQ(field->text(), c.name);
    EXPECT_EQ(field->selectedTextRange(), (ns::Range{c.caret, 0}));
    screen->renameView()->removeMyDefienView();
  }
}

// ---------------------------------------------------------------- uploading

TEST_F(ShareInUploadTest, UploadMovesInboxFilesIntoTheCacheAndAWaitingOnesNameIsNeverReplaced) {
  // Lies in the test's own temporary directory, outside the Inbox. It is handed in together with a
  // received file to show that the screen drops it from the list and leaves it on disk.
  const std::string outside = dir_.file("elsewhere.pdf");
  std::ofstream(outside) << "not ours";
  present({handIn("my report.pdf", "first"), ns::URL::fileURLWithPath(outside).absoluteString()}, docid("Alice"));
  EXPECT_EQ(*screen->sharedNameAry(), std::vector<std::string>{"my report.pdf"}) << "a file from elsewhere leaves the list";
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 1);
  EXPECT_EQ(fileRow(0)->nameLbl()->text(), "my report.pdf");
  EXPECT_EQ(fileRow(0)->renameBtn()->titleForState(ui::ControlState::Normal), std::optional<std::string>("重命名"));
  tapUpload();

  // The right to write into the destination is asked for once, before a record exists. The value 8
  // is the bit that the refusal case below withholds as the create right.
  auto checks = server_->korp().requestsFor("/perm1", "check");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].json["docid"].stringValue(), docid("Alice"));
  EXPECT_EQ(checks[0].json["perm"].integerValue(), 8);
  auto records = uploadRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->docName(), std::optional<std::string>("my report.pdf"));
  // The record keeps the escaped relative path, and the file on disk carries that same escaped
  // text as its name, with a literal "%20". The document name stays unescaped, as it is the one
  // the user sees.
  EXPECT_EQ(records[0]->fileUrl(), std::optional<std::string>("com.talvio.Corvane-Inbox/my%20report.pdf"));
  EXPECT_EQ(records[0]->parentDocID(), std::optional<std::string>(docid("Alice")));
  EXPECT_EQ(records[0]->dataSize(), std::optional<std::int64_t>(5));
  EXPECT_EQ(records[0]->status(), std::optional<std::int64_t>(0));
  EXPECT_FALSE(std::filesystem::exists(inbox() + "/my report.pdf"));
  EXPECT_EQ(readWhole(cacheInbox() + "/my%20report.pdf"), "first");
  EXPECT_EQ(readWhole(outside), "not ours") << "neither moved nor deleted";
  EXPECT_FALSE(navigation->presentingViewController()) << "the screen closed";
  EXPECT_FALSE(screen->uploadPathID());
  EXPECT_FALSE(std::filesystem::exists(ns::Sandbox::cachesDirectory() + "/shareExThumbnail"));

  // The same name handed in again while the first still waits.
  present({handIn("my report.pdf", "second")}, docid("Alice"));
  tapUpload();
  records = uploadRecords();
  ASSERT_EQ(records.size(), 2u);
  std::vector<std::string> sources;
  for (const auto& r : records) sources.push_back(r->fileUrl().value_or(""));
  // Sorted because the order of the fetch isn't part of the check. The numbered name comes first,
  // since "-" sorts before "." in ASCII. The number goes before the extension, so the type of the
  // file is kept.
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(sources, (std::vector<std::string>{"com.talvio.Corvane-Inbox/my%20report-1.pdf",
                                               "com.talvio.Corvane-Inbox/my%20report.pdf"}));
  EXPECT_EQ(readWhole(cacheInbox() + "/my%20report.pdf"), "first") << "the waiting upload's file is kept";
  EXPECT_EQ(readWhole(cacheInbox() + "/my%20report-1.pdf"), "second");
}

TEST_F(ShareInUploadTest, TheInboxMoveKeepsAWaitingUploadsNameCutsLongNamesAndReportsAFailedMove) {
  const std::string cacheRoot = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
  // The waiting upload's file is missing: its name is still its own.
  const std::string held = "com.talvio.Corvane-Inbox/w.pdf";
  // Tells the move which relative paths belong to waiting uploads. On disk "w.pdf" is free, so a
  // check for existing files alone would hand it out, and the waiting record would then point at
  // the new file's bytes.
  auto named = [&](const std::string& relative) { return relative == held; };
  auto moved = ShareInUploadScreen::moveInboxFileIntoCache(handIn("w.pdf", "new"), cacheRoot, named);
  EXPECT_EQ(moved, std::optional<std::string>("com.talvio.Corvane-Inbox/w-1.pdf"));
  EXPECT_FALSE(std::filesystem::exists(cacheInbox() + "/w.pdf"));

  // Escaped, 80 CJK characters make 720 bytes.
  std::string longName;
  // Each character is 3 bytes in UTF-8 and each byte becomes three characters when escaped, so 80
  // of them give 720, and 724 with ".pdf". That is beyond the 255 bytes common file systems allow
  // for one name.
  for (int i = 0; i < 80; ++i) longName += "报";
  longName += ".pdf";
  moved = ShareInUploadScreen::moveInboxFileIntoCache(handIn(longName, "long"), cacheRoot, nullptr);
  ASSERT_TRUE(moved);
  // The limit holds for a single path component, so the folder's part is cut off before the length
  // is measured. The extension has to survive the shortening.
  const std::string stored = moved->substr(std::string("com.talvio.Corvane-Inbox/").size());
  EXPECT_LE(stored.size(), 255u);
  EXPECT_TRUE(stored.ends_with(".pdf")) << stored;
  EXPECT_EQ(readWhole(cacheRoot + "/" + *moved), "long");

  // A file that cannot be moved gets no path.
  const std::string gone = handIn("gone.pdf", "x");
  // Removed after its URL was made, so the move gets a well-formed Inbox URL with no file behind
  // it and must answer with nothing instead of a path.
  std::filesystem::remove(inbox() + "/gone.pdf");
  EXPECT_FALSE(ShareInUploadScreen::moveInboxFileIntoCache(gone, cacheRoot, nullptr));
}

TEST_F(ShareInUploadTest, AnInboxFileThatCannotBeMovedMakesNoRecord) {
  const std::string gone = handIn("gone.pdf", "x");
  present({gone, handIn("here.pdf", "here")}, docid("Alice"));
  // Done after present, so the file is still in the screen's list and it is the move that fails.
  // The other file has to go through all the same: one failed move doesn't stop the rest.
  std::filesystem::remove(inbox() + "/gone.pdf");
  tapUpload();
  auto records = uploadRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->fileUrl(), std::optional<std::string>("com.talvio.Corvane-Inbox/here.pdf"));
}

// The sender's copy comes readable by all and dated by its maker: the record
// keeps that date for the server, and the cache's copy is the user's alone.
TEST_F(ShareInUploadTest, AReceivedFileKeepsItsOwnDateAndIsTheUsersAloneInTheCache) {
  namespace fs = std::filesystem;
  const std::string handed = handIn("dated.pdf", "dated");
  // Set outright, whatever the umask gave, so that group and others can certainly read the
  // handed-in file. The narrower rights found on the cached copy further down can then only come
  // from the move.
  fs::permissions(inbox() + "/dated.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::others_read,
                  fs::perm_options::replace);
  // 4 March 2021, 05:06:07.5: a half second the record's date holds exactly.
  const ns::Date made = ns::Date::dateWithTimeIntervalSince1970(1614834367.5);
  // Set after the content was written, since writing would date the file to the present, and
  // before the upload, which has to read the date from it.
  ASSERT_TRUE(ns::FileManager::defaultManager()->setAttributes_ofItemAtPath_error(
      ns::Dictionary{{ns::NSFileModificationDate, ns::Value(made)}}, inbox() + "/dated.pdf"));
  present({handed}, docid("Alice"));
  tapUpload();
  auto records = uploadRecords();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_TRUE(records[0]->fileDate()) << "the upload would send 1970";
  EXPECT_EQ(records[0]->fileDate()->timeIntervalSince1970(), made.timeIntervalSince1970());
  EXPECT_EQ(fs::status(cacheInbox() + "/dated.pdf").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readWhole(cacheInbox() + "/dated.pdf"), "dated");
}

// Another application may name a file in bytes that are not UTF-8: the
// file is still read from where it lies and uploaded under its escaped
// name, which is safe to show and to send.
// A handed-in name that holds a line feed, a line separator and a tab shows
// them as their marks on its row's line, and is kept as it is.
TEST_F(ShareInUploadTest, LayoutControlsInAHandedInNameShowAsTheirMarks) {
  const std::string name = "sub\ndir\u2028x\ty.pdf";
  present({handIn(name, "bytes")}, docid("Alice"));
  ASSERT_EQ(*screen->sharedNameAry(), std::vector<std::string>{name});
  ASSERT_TRUE(fileRow(0));
  EXPECT_EQ(fileRow(0)->nameLbl()->text(), "sub<U+000A>dir<U+2028>x<U+0009>y.pdf");
}

TEST_F(ShareInUploadTest, AFileWhoseNameIsNotUtf8IsUploadedUnderItsEscapedName) {
  // The hex escape takes as many hex digits as follow it, and it ends here because "p" isn't one.
  // A name going on with a letter from a to f would need the literal split in two.
  const std::string raw = "r\xFF\xFEport.pdf";
  const std::string escaped = "r%FF%FEport.pdf";
  const std::string handed = handIn(raw, "bytes");
  // Makes sure the helper itself yields the escaped form; without that, the checks below would say
  // nothing about how the screen treats such a name.
  ASSERT_TRUE(handed.ends_with("/Inbox/" + escaped)) << handed;
  present({handed}, docid("Alice"));
  EXPECT_EQ(*screen->sharedNameAry(), std::vector<std::string>{escaped}) << "the file stays in the list";
  ASSERT_TRUE(fileRow(0));
  EXPECT_EQ(fileRow(0)->nameLbl()->text(), escaped);
  tapUpload();
  auto records = uploadRecords();
  ASSERT_EQ(records.size(), 1u);
  // These bytes can't be turned back into text, so the escaped form serves as the document name
  // too, unlike "my report.pdf", which is unescaped. The path isn't escaped a second time: "%FF"
  // doesn't become "%25FF".
  EXPECT_EQ(records[0]->docName(), std::optional<std::string>(escaped));
  EXPECT_EQ(records[0]->fileUrl(), std::optional<std::string>("com.talvio.Corvane-Inbox/" + escaped));
  EXPECT_EQ(records[0]->dataSize(), std::optional<std::int64_t>(5));
  EXPECT_FALSE(std::filesystem::exists(inbox() + "/" + raw)) << "nothing is left in the Inbox";
  EXPECT_EQ(readWhole(cacheInbox() + "/" + escaped), "bytes");
}

TEST_F(ShareInUploadTest, AFileJoiningTheOpenScreenIsNamedRenamableAndUploadedUnderItsName) {
  const std::string first = handIn("a.pdf", "a");
  present({first}, docid("Alice"));
  // As a hand-in while the screen is open joins its list.
  screen->setSharedUrlAry(std::vector<std::string>{first, handIn("late file.pdf", "late")});
  // Setting the URLs on the open screen is enough to bring the names and rows up to date, without
  // presenting it again. The list is replaced as a whole, which is why the first file is passed
  // once more.
  EXPECT_EQ(*screen->sharedNameAry(), (std::vector<std::string>{"a.pdf", "late file.pdf"}));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 2);
  ASSERT_TRUE(fileRow(1));
  EXPECT_EQ(fileRow(1)->nameLbl()->text(), "late file.pdf");
  screen->creatRenameView(1);
  ASSERT_TRUE(screen->renameView());
  EXPECT_EQ(screen->renameView()->tf()->text(), "late file.pdf");
  screen->renameView()->removeMyDefienView();

  tapUpload();
  std::vector<std::string> names;
  for (const auto& r : uploadRecords()) names.push_back(r->docName().value_or(""));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.pdf", "late file.pdf"}));
}

// Mobile data with Wi-Fi only on brings up the prompt, and the withheld right makes the upload
// fail after Continue. The permission to use mobile data must end with that failed try too, or the
// next share-in would go over mobile data unasked.
TEST_F(ShareInUploadTest, TheMobileDataPermissionAndItsShieldEndWithTheShareIn) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store->setSWifiOnly(true);
  org().withholdPermission(org().userByAccount("alice")->id, docid("Alice"), 8);
  present({handIn("r.pdf", "r")}, docid("Alice"));
  tapUpload();
  screen->transPointViewSelectContinue();
  ui::Automation::finishAnimations();
  EXPECT_TRUE(uploadRecords().empty()) << "refused";
  EXPECT_FALSE(screen->isNoWiFiLimit()) << "the next share-in asks again";

  // Closed while the mobile data prompt is up: the prompt goes with it.
  present({handIn("s.pdf", "s")}, docid("Alice"));
  tapUpload();
  // Held in a local because the screen lets go of its panel on cancel; only through this pointer
  // can the case see that the panel also left its superview.
  auto panel = screen->pointView();
  ASSERT_TRUE(panel && panel->superview());
  screen->cancel();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(panel->superview());
  EXPECT_FALSE(screen->pointView());
}

TEST_F(ShareInUploadTest, ARefusedUploadKeepsTheFilesAndMakesNoRecord) {
  // In the first round the server knows that the right is missing, in the second it answers 200
  // with a body that has no result. Both must leave the file in the Inbox, and each has its own
  // notice, so a refusal isn't mistaken for a server that can't be reached.
  struct Case {
    const char* what;
    std::function<void()> refuse;
    const char* notice;
  } cases[] = {
      {"the create bit withheld",
       [&] { org().withholdPermission(org().userByAccount("alice")->id, docid("Alice"), 8); },
       "上传失败，您的访问权限不足|哭脸"},
      {"an answer without a result",
       [&] { server_->korp().failWith("/perm1", "check", 200, ns::Value(ns::Dictionary{{"perm", 8}})); },
       "无法连接服务器|哭脸"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.refuse();
    // Both rounds run on one server, whose count goes on from round to round, so each compares
    // with its own start.
    const std::size_t checksBefore = permissionChecks();
    const std::string file = handIn("kept.pdf", "data");
    present({file}, docid("Alice"));
    tapUpload();
    EXPECT_EQ(permissionChecks(), checksBefore + 1);
    EXPECT_EQ(newNotices(), std::vector<std::string>{c.notice});
    EXPECT_TRUE(uploadRecords().empty());
    EXPECT_EQ(readWhole(inbox() + "/kept.pdf"), "data");
    EXPECT_FALSE(navigation->presentingViewController()) << "the screen closes all the same";
    clearNotices();
  }
}

// The server's error object under 200 grants nothing: the check tells it in
// the upload's words, and no record is made.
TEST_F(ShareInUploadTest, AnUploadRightThatIsTheServersErrorObjectIsToldAndMakesNoRecord) {
  server_->korp().failWith("/perm1", "check", 200, ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}));
  present({handIn("kept.pdf", "data")}, docid("Alice"));
  // Cleared after the screen is up, so that only what the upload itself reports is looked at.
  performer->calls.clear();
  tapUpload();
  EXPECT_EQ(permissionChecks(), 1u);
  std::vector<std::string> told;
  // Finding the prefix at position 0 means that the call starts with "network:"; those entries are
  // left out, as this case is about what the user is told.
  for (const auto& call : performer->calls)
    if (call.rfind("network:", 0) != 0) told.push_back(call);
  EXPECT_EQ(told, std::vector<std::string>{"notice:上传失败，目标文件夹不存在|哭脸"});
  // The recorder caught the check's message before, so a notice in the store's list would be a
  // second one for the same failure.
  EXPECT_TRUE(newNotices().empty()) << "nothing in the screen's own words";
  EXPECT_TRUE(uploadRecords().empty());
  EXPECT_EQ(readWhole(inbox() + "/kept.pdf"), "data");
}

// Cancel removes the files in the Inbox and leaves alone a file that lies elsewhere, even though
// its URL was handed in with the others. It asks the server nothing and makes no record.
TEST_F(ShareInUploadTest, CancelDeletesOnlyTheReceivedFiles) {
  const std::string outside = dir_.file("elsewhere.pdf");
  std::ofstream(outside) << "not ours";
  present({handIn("a.pdf", "a"), handIn("b.pdf", "b"), ns::URL::fileURLWithPath(outside).absoluteString()},
          docid("Alice"));
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen->isAppear());
  EXPECT_FALSE(std::filesystem::exists(inbox() + "/a.pdf"));
  EXPECT_FALSE(std::filesystem::exists(inbox() + "/b.pdf"));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(screen->sharedUrlAry()->empty());
  EXPECT_FALSE(navigation->presentingViewController());
  EXPECT_EQ(permissionChecks(), 0u);
  EXPECT_TRUE(uploadRecords().empty());
}

TEST_F(ShareInUploadTest, TheNetworkDecidesBeforeAnythingIsSent) {
  // Offline gives a notice and no prompt; mobile data gives a prompt and waits for an answer, of
  // type 0 with Wi-Fi only on and type 1 with it off. In none of the three has the server been
  // asked yet.
  struct Case {
    const char* what;
    ns::NetworkKind network;
    bool wifiOnly;
    std::optional<std::int32_t> promptType;
    const char* notice;
  } cases[] = {
      {"offline", ns::NetworkKind::None, false, std::nullopt, "网络连接失败|哭脸"},
      {"mobile data, Wi-Fi only on", ns::NetworkKind::Cellular, true, 0, nullptr},
      {"mobile data, Wi-Fi only off", ns::NetworkKind::Cellular, false, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::Reachability::setDeviceNetwork(c.network);
    store->setSWifiOnly(c.wifiOnly);
    present({handIn("n.pdf", "n")}, docid("Alice"));
    tapUpload();
    EXPECT_EQ(permissionChecks(), 0u);
    EXPECT_TRUE(navigation->presentingViewController()) << "the screen stays";
    if (c.notice) {
      EXPECT_EQ(newNotices(), std::vector<std::string>{c.notice});
    }
    if (c.promptType) {
      ASSERT_TRUE(screen->pointView());
      EXPECT_EQ(screen->pointView()->type(), *c.promptType);
      EXPECT_TRUE(screen->pointView()->superview());
      // Declining takes the prompt away but leaves the screen presented and the file in the Inbox,
      // so the round has to dismiss the screen itself before the next one presents it.
      screen->transPointViewSelectCancel();
      EXPECT_FALSE(screen->pointView());
    }
    EXPECT_TRUE(std::filesystem::exists(inbox() + "/n.pdf"));
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    clearNotices();
  }
  // Continuing over mobile data with Wi-Fi only on lets this share-in's
  // uploads run there, and only this one's.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store->setSWifiOnly(true);
  present({handIn("c.pdf", "c")}, docid("Alice"));
  tapUpload();
  screen->transPointViewSelectContinue();
  ASSERT_EQ(uploadRecords().size(), 1u);
  // The permission is stored per file, under the same relative path the record has as its fileUrl.
  // Set-up removed the key, so the single entry can only come from this share-in.
  const ns::Array allowed = ns::UserDefaults::standardUserDefaults()->arrayForKey("noWifiLimit").value_or(ns::Array{});
  ASSERT_EQ(allowed.size(), 1u);
  EXPECT_EQ(allowed[0].stringValue(), "com.talvio.Corvane-Inbox/c.pdf");
  EXPECT_FALSE(screen->isNoWiFiLimit());
}

TEST_F(ShareInUploadTest, WithoutADestinationUploadOpensTheFolderChooser) {
  present({handIn("d.pdf", "d")});
  EXPECT_FALSE(screen->uploadPathID()) << "the tree holds no personal library yet";
  tapUpload();
  // Returns only once a chooser is on top, so it also waits for the push that the tap on Upload
  // sets off.
  waitForListing();
  ASSERT_TRUE(level()) << "the chooser is shown";
  EXPECT_EQ(permissionChecks(), 0u);
  EXPECT_TRUE(uploadRecords().empty());
  EXPECT_TRUE(std::filesystem::exists(inbox() + "/d.pdf"));
}

// ---------------------------------------------------------------- the folder chooser

TEST_F(ShareInUploadTest, TheChooserOffersItsToolBarBelowTheTopAndHandsTheFolderBack) {
  present({handIn("e.pdf", "e")});
  openChooser();
  auto top = level();
  ASSERT_TRUE(top);
  EXPECT_TRUE(screen->isAppear()) << "a hand-in meanwhile joins this share-in";
  EXPECT_TRUE(top->isTopMostFloor());
  auto group = std::dynamic_pointer_cast<ui::Button>(top->tableView()->headerViewForSection(0));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->tag(), 1000);
  ASSERT_TRUE(top->toolBarIsAppear());
  // The top level lists groups and not folders, so there is nothing to upload into or to create a
  // folder in; both buttons come alive further down, as the checks on Photos show.
  EXPECT_FALSE(top->renameButtonItem()->isEnabled()) << "no destination at the top";
  EXPECT_FALSE(top->okButtonItem()->isEnabled());
  auto items = top->myToolBar()->toolBar()->items();
  // Items 0 and 4 are spacers, checked by width, and items 1 and 3 are the two buttons. The OK
  // item wraps a custom button, which is why the case taps okButton() and not the bar item.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->width(), 20);
  EXPECT_EQ(items[1], top->renameButtonItem());
  EXPECT_EQ(items[1]->title(), "新建文件夹");
  EXPECT_EQ(items[3], top->okButtonItem());
  EXPECT_EQ(items[3]->customView(), top->okButton());
  EXPECT_EQ(items[4]->width(), 8);

  expandGroup(0);
  open("Alice");
  open("Photos");
  // Fetched again because opening a folder puts another chooser on top; the one held in top is
  // still the first level.
  auto photos = level();
  EXPECT_TRUE(photos->renameButtonItem()->isEnabled());
  EXPECT_TRUE(photos->okButtonItem()->isEnabled());
  ui::Automation::tap(photos->okButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(screen->uploadPathID(), std::optional<std::string>(docid("Alice/Photos")));
  EXPECT_EQ(screen->pathName(), std::optional<std::string>("Corvane://Alice/Photos"));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("保存到：Corvane://Alice/Photos")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("选择其他路径")));

  // Cancelling at any depth changes nothing.
  openChooser();
  // The chooser starts from the top again, not from the folder chosen before, so the group has to
  // be opened anew.
  expandGroup(0);
  open("Alice");
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  ui::Automation::finishAnimations();
  // Cancel goes straight back to the upload screen, past the levels in between, and the earlier
  // choice stays.
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(screen->pathName(), std::optional<std::string>("Corvane://Alice/Photos"));

  // The upload goes where the chooser said.
  tapUpload();
  ASSERT_EQ(uploadRecords().size(), 1u);
  EXPECT_EQ(uploadRecords()[0]->parentDocID(), std::optional<std::string>(docid("Alice/Photos")));
}

TEST_F(ShareInUploadTest, AFolderWithoutIdChangesNeitherThePathShownNorTheDestination) {
  screen->setPathName(std::string("Corvane://Alice"));
  screen->setUploadPathID(docid("Alice"));
  // Built directly on an empty record, without presenting anything. Confirming it must leave the
  // path text and the destination as they were: changing only one of them would show one folder
  // and upload into another.
  auto chooser = PXDshareFileTableViewController::initWithDoc_rootFolderType(insert<DocRelation>(), 1);
  chooser->makeSureUploadPath();
  EXPECT_EQ(screen->pathName(), std::optional<std::string>("Corvane://Alice"));
  EXPECT_EQ(screen->uploadPathID(), std::optional<std::string>(docid("Alice")));
}

TEST_F(ShareInUploadTest, TheChoosersNewFolderTakes244CharactersAndRefuses245) {
  present({handIn("f.pdf", "f")});
  openChooser();
  expandGroup(0);
  open("Alice");
  auto alice = level();
  auto createNamed = [&](const std::string& name) {
    ui::Automation::tapBarButtonItem(alice->renameButtonItem());
    ui::Automation::settle();
    // The alert belongs to a shared object, so it is fetched after each tap. A failed ASSERT
    // leaves the lambda only, not the case.
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    alert->textFieldAtIndex(0)->setText(name);
    ui::ListAutomation::pickAlertButton("新建");
  };
  createNamed(std::string(245, 'b'));
  ns::Clock::advance(0.6);
  EXPECT_EQ(newNotices(), std::vector<std::string>{"文件夹名长度不能大于244个字符|哭脸"});
  const std::string longest(244, 'b');
  createNamed(longest);
  ns::Clock::advance(0.6);
  // Waits for a second listing, the one that follows the creation. Waiting for the progress
  // indicator alone could end before that listing starts, with the old rows still in the table.
  ns::RunLoop::main().runUntil([&] { return server_->vlsp().requestsFor("/dir", "list").size() >= 2; });
  waitForListing();
  auto created = server_->vlsp().requestsFor("/dir", "create");
  // A single request in total shows that the name of 245 characters was refused on the device and
  // never sent.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].json["name"].stringValue(), longest);
  // The new folder stands first although a byte comparison would put a lower-case "b" after "D"
  // and "P", so the order of the rows ignores case.
  EXPECT_EQ(folderRows(), (std::vector<std::string>{longest, "Documents", "Photos"}));
}

TEST_F(ShareInUploadTest, AFailedListingThenASuccessfulOneShowsTheRows) {
  present({handIn("g.pdf", "g")});
  openChooser();
  expandGroup(0);
  // Set once the chooser and its group are open, so that the listing of Alice is the one that
  // fails.
  server_->vlsp().dropConnections("/dir", "list");
  open("Alice");
  auto alice = level();
  EXPECT_EQ(emptyText(), "无法连接服务器");
  EXPECT_TRUE(alice->noNetwork());
  EXPECT_FALSE(alice->okButtonItem()->isEnabled());
  server_->vlsp().clearFaults();
  // The store's network flag is put to true before the refresh, so that the second try starts from
  // a store that counts the network as up.
  store->setSIsAvailableNetwork(true);
  alice->refreshTriggered();
  waitForListing();
  EXPECT_FALSE(alice->noNetwork());
  // The message must be off the screen as well, not just covered by the rows: emptyText gives an
  // empty string once the view has no superview.
  EXPECT_EQ(emptyText(), "");
  EXPECT_EQ(folderRows(), (std::vector<std::string>{"Documents", "Photos"}));
}

}  // namespace
