// The old album backup's folder preparation on the old local Corvane: both
// flows (switching backup on, flag 1; making the folder again during a
// backup, flag 2), what each answer of their steps tells the user, and what
// the old engine learns of the folder.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/prepareForAutoSaveTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"
#include "tests/support/FolderStepFaults.h"
#include "tests/support/ListingAnswers.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// What a flow's completion got, however often it was called.
struct OldFolderEnd {
  // Counted, not just noted, so that a flow which answers twice fails the check for exactly one
  // call.
  int calls = 0;
  bool success = false;
  std::string docID;
};

// Drives both flows against the local server with an account, a disk and an engine that let them
// succeed. A test bends one answer with the helpers below, calls run, and then compares three
// things: what the completion got, what now lies under Alice, and what the shared engine and the
// notices hold.
class OldAlbumFolderTest : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    store().setSPName(std::string("Alice"));
    answerUserRecord(false);
    DataStoreCore::setFreeDiskSpaceForTesting(prepareForAutoSaveTool::kNeededFreeSpace + 1);
    auto engine = KMAutoSaveObjectUploader::shareManger();
    // The engine is shared by all tests in the process. Found items, a folder, a pause or an
    // upload folder left by an earlier test would pass for results of this one.
    engine->setExistPhotoArr({});
    engine->setFolderDic(std::nullopt);
    engine->setIsCanceled(false);
    engine->setUploadPathID(std::nullopt);
  }
  void TearDown() override {
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    KMAutoSaveObjectUploader::shareManger()->setIsCanceled(false);
    // The sign-out test ends with a signed-out row, so the flag is put back before the base
    // fixture takes things down.
    performer().signedIn = true;
    ListingFixture::TearDown();
  }

 public:
  // The helpers from here on are public because the table of refusals calls them through an
  // OldAlbumFolderTest&. A test body belongs to a class derived from the fixture, and C++ does not
  // let it reach protected members through a reference to the base.
  corvane::test::Organisation& org() { return corvane().organisation(); }
  void answerUserRecord(bool frozen) {
    korp().on("/user", "get", [frozen](const ServerRequest&, ServerResponse& out) {
      out.json(ns::Value(
          ns::Dictionary{{"userid", "alice-id"}, {"account", "alice"}, {"name", "Alice"}, {"freezestatus", frozen}}));
    });
  }
  // The lookup of namePath answers status and body; every other path as the
  // server has it.
  void answerLookup(const std::string& namePath, const std::function<void(ServerResponse&)>& answer) {
    // The handler takes over the whole lookup method, not one path, so the ordinary answers have
    // to be given here as well. Otherwise bending the folder's lookup would also break the lookup
    // of "Alice" that comes before it, and the flow would stop one step too early.
    vlsp().on("/file", "getinfobypath", [this, namePath, answer](const ServerRequest& in, ServerResponse& out) {
      const std::string asked = in.json["namepath"].stringValue();
      if (asked == namePath) return answer(out);
      auto e = org().entryAtNamePath(asked);
      // This is the code on which the flow takes the folder for missing and makes it, so unbent
      // paths must keep it exactly.
      if (!e) return out.error(404, 404006, "path not found");
      out.json(ns::Value(corvane::test::TestCorvane::entryInfo(*e)));
    });
  }
  void refuseLookup(const std::string& namePath, int status, std::int64_t code, const std::string& message) {
    answerLookup(namePath, [status, code, message](ServerResponse& out) { out.error(status, code, message); });
  }

 protected:
  // The flow of the flag (1 switching on, 2 making the folder again); the
  // notices shown before the toast delay has passed go into early.
  OldFolderEnd run(int flag, std::vector<std::string>* early = nullptr) {
    auto end = std::make_shared<OldFolderEnd>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The result is carried over to the main queue, so end is written on the thread that later
    // reads it. finished is set last: once it is seen, the other fields are filled in. docID is
    // taken by value because the caller's string may be gone by the time the block runs.
    auto record = [end, finished](bool success, std::string docID) {
      ns::DispatchQueue::main()->async([end, finished, success, docID] {
        ++end->calls;
        end->success = success;
        end->docID = docID;
        *finished = true;
      });
    };
    // The re-creation flow reports only yes or no, so with flag 2 docID stays empty even on
    // success; tests of that flow look the folder up on the server or in the engine.
    if (flag == 1)
      prepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(
          [record](bool success, const std::string& docID) { record(success, docID); });
    else
      prepareForAutoSaveTool::creatNewFolderCompletion([record](bool ok) { record(ok, ""); });
    waitFor([finished] { return finished->load(); });
    // Taken before the clock moves, so a notice that wrongly came without its delay is already in
    // this list.
    if (early) *early = notices();
    ns::Clock::advance(prepareForAutoSaveTool::kNoticeDelay);
    // Shows the notices that are now due, and also lets a second call of the completion be counted
    // before the copy is returned.
    ns::RunLoop::main().drain();
    return *end;
  }
  // Direct children only. Taken before and after a run, the two sets show whether anything was
  // made, renamed or removed there.
  std::set<std::string> namesUnderAlice() {
    std::set<std::string> names;
    for (const auto& e : org().children(docid("Alice"))) names.insert(e.name);
    return names;
  }

  corvane::test::TempDir home_;
};

TEST_F(OldAlbumFolderTest, AnExistingFolderIsUsedAndItsPicturesAndVideosAreHandedOn) {
  // Five entries, of which two count: the picture, although its ending is in capitals, and the
  // video. The text file and the unknown ending are left out, and so is inner.png, which has a
  // picture's name but is a folder.
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  org().addFile(album, "IMG_0001.JPG", "jpeg");
  org().addFile(album, "clip.mp4", "video");
  org().addFile(album, "notes.txt", "text");
  org().addFile(album, "raw.unknownext", "bytes");
  org().addFolder(album, "inner.png");
  const auto before = namesUnderAlice();
  OldFolderEnd end = run(1);
  EXPECT_EQ(end.calls, 1);
  EXPECT_TRUE(end.success);
  EXPECT_EQ(end.docID, album);
  EXPECT_EQ(namesUnderAlice(), before);
  auto engine = KMAutoSaveObjectUploader::shareManger();
  // Must stop the test when it fails, since the next line reads through the optional.
  ASSERT_TRUE(engine->folderDic());
  EXPECT_EQ(engine->folderDic()->get("docid").stringValue(), album);
  std::set<std::string> handed;
  for (const ns::Value& e : engine->existPhotoArr()) {
    handed.insert(e["name"].stringValue());
    EXPECT_TRUE(e["client_mtime"].isNumber()) << e["name"].stringValue();
  }
  EXPECT_EQ(handed, (std::set<std::string>{"IMG_0001.JPG", "clip.mp4"}));
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(engine->isCanceled());
}

TEST_F(OldAlbumFolderTest, AMissingFolderIsMadeAndAFileHoldingItsNameIsRenamedFirst) {
  // The lookup says 404006: the folder is made.
  OldFolderEnd made = run(1);
  ASSERT_TRUE(made.success);
  auto folder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->isFolder);
  EXPECT_EQ(made.docID, folder->docid);
  EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->folderDic()->get("docid").stringValue(), folder->docid);
  EXPECT_TRUE(KMAutoSaveObjectUploader::shareManger()->existPhotoArr().empty());

  // A file holds the name: it becomes "我的相册(2)", then the folder is made.
  ASSERT_TRUE(org().remove(folder->docid));
  // The docid is kept because the file can no longer be found by this name once it has been
  // renamed.
  const std::string file = org().addFile(docid("Alice"), "我的相册", "not a folder").docid;
  OldFolderEnd renamed = run(1);
  ASSERT_TRUE(renamed.success);
  EXPECT_EQ(org().entry(file)->name, "我的相册(2)");
  auto newFolder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(newFolder);
  EXPECT_TRUE(newFolder->isFolder);
  EXPECT_EQ(renamed.docID, newFolder->docid);
}

TEST_F(OldAlbumFolderTest, ARefusedRenameMakesNoFolder) {
  const std::string file = org().addFile(docid("Alice"), "我的相册", "not a folder").docid;
  vlsp().on("/file", "rename", [](const ServerRequest&, ServerResponse& out) { out.error(403, 403002, "refused"); });
  // One picture serves both flags: a refused run changes nothing, so the second starts from the
  // same state as the first.
  const auto before = namesUnderAlice();
  for (int flag : {1, 2}) {
    SCOPED_TRACE(flag);
    OldFolderEnd end = run(flag);
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(org().entry(file)->name, "我的相册");
    EXPECT_EQ(namesUnderAlice(), before);
    // The request log is not cleared between the flags, so in the second round this speaks for
    // both runs.
    EXPECT_TRUE(vlsp().requestsFor("/dir", "create").empty());
    auto entry = org().entryAtNamePath("Alice/我的相册");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isFolder);
  }
}

// Each refusal stops both flows with NO, makes nothing, and tells the user
// 0.1 s later in the flag's words; the re-creation flow pauses the backup.
TEST_F(OldAlbumFolderTest, RefusalsStopBothFlowsAndSayWhyLater) {
  struct Case {
    const char* name;
    // Run again before each flag, because the end of the loop body puts the ordinary answers back.
    std::function<void(OldAlbumFolderTest&)> arrange;
    std::string switchingOn;
    std::string duringBackup;
  };
  const Case cases[] = {
      {"frozen account", [](OldAlbumFolderTest& t) { t.answerUserRecord(true); },
       "无法开启自动备份，您的账号已被冻结|哭脸", "您的账号已被冻结|哭脸"},
      {"personal library closed", [](OldAlbumFolderTest& t) { t.refuseLookup("Alice", 403, 403024, "closed"); },
       "无法开启自动备份，您的个人文档已被关闭|哭脸", "您的个人文档已被关闭|哭脸"},
      {"no album backup on this server",
       [](OldAlbumFolderTest& t) { t.refuseLookup("Alice", 501, 501002, "unsupported"); },
       "当前服务器不支持相册备份|哭脸", "当前服务器不支持相册备份|哭脸"},
      {"personal library not found", [](OldAlbumFolderTest& t) { t.refuseLookup("Alice", 404, 404006, "gone"); },
       "无法连接服务器|哭脸", "无法连接服务器|哭脸"},
      {"classification too low for the folder",
       [](OldAlbumFolderTest& t) { t.refuseLookup("Alice/我的相册", 403, 403065, "secret"); },
       "无法创建备份目录，您的密级权限不足|哭脸", "无法创建备份目录，您的密级权限不足|哭脸"},
      {"another refusal of the folder's lookup",
       [](OldAlbumFolderTest& t) { t.refuseLookup("Alice/我的相册", 403, 403002, "folder refused"); },
       "folder refused|哭脸", "folder refused|哭脸"},
      // No usable answer is no proof that the folder is missing: nothing is made.
      {"no answer to the folder's lookup",
       [](OldAlbumFolderTest& t) {
         t.answerLookup("Alice/我的相册", [](ServerResponse& out) {
           out.status = 502;
           out.body = "";
         });
       },
       "无法连接服务器|哭脸", "无法连接服务器|哭脸"},
      // A refusal whose object says nothing is the server's all the same,
      // never a server out of reach.
      {"a refusal of the folder's lookup without a word",
       [](OldAlbumFolderTest& t) { t.answerLookup("Alice/我的相册", [](ServerResponse& out) { out.jsonText("{}", 500); }); },
       "自动备份失败|哭脸", "自动备份失败|哭脸"},
  };
  for (const Case& c : cases) {
    for (int flag : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", flag " << flag);
      c.arrange(*this);
      KMAutoSaveObjectUploader::shareManger()->setIsCanceled(false);
      const auto before = namesUnderAlice();
      // Notices pile up over the whole table, so a run may be judged only by what comes after this
      // count. In the second case with flag 1, two notices are already there, and the slice below
      // starts at the third.
      const std::size_t shownBefore = notices().size();
      std::vector<std::string> early;
      OldFolderEnd end = run(flag, &early);
      EXPECT_EQ(end.calls, 1);
      EXPECT_FALSE(end.success);
      EXPECT_EQ(end.docID, "");
      EXPECT_EQ(namesUnderAlice(), before);
      EXPECT_EQ(early.size(), shownBefore);  // not before the delay
      auto shown = notices();
      // Compared as a whole list, so a missing notice, a second one or the other flow's wording
      // all fail.
      EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(shownBefore), shown.end()),
                std::vector<std::string>{flag == 1 ? c.switchingOn : c.duringBackup});
      // Only the re-creation flow pauses the backup, which is why the flag is cleared before each
      // run: a pause left by flag 2 would make the next flag 1 round fail here.
      EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->isCanceled(), flag == 2);
      EXPECT_FALSE(KMAutoSaveObjectUploader::shareManger()->uploadPathID());
      // Undoes arrange. A user record left frozen would stop the later cases at the account check,
      // before the lookup they are about.
      answerUserRecord(false);
      corvane().addEntryResources();
    }
  }
}

TEST_F(OldAlbumFolderTest, FreeSpaceMustExceedTheFloor) {
  struct Case {
    std::int64_t free;
    bool goesOn;
  };
  // The row that goes on has to stay last. It makes the folder, and the other rows expect none to
  // exist after their run.
  const Case cases[] = {{prepareForAutoSaveTool::kNeededFreeSpace, false},
                        {-1, false},
                        {prepareForAutoSaveTool::kNeededFreeSpace + 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    DataStoreCore::setFreeDiskSpaceForTesting(c.free);
    const std::size_t shownBefore = notices().size();
    OldFolderEnd end = run(1);
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(end.success, c.goesOn);
    EXPECT_EQ(org().entryAtNamePath("Alice/我的相册").has_value(), c.goesOn);
    auto shown = notices();
    // A run that goes on adds no notice at all, so the slice is empty.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(shownBefore), shown.end()),
              c.goesOn ? std::vector<std::string>{} : std::vector<std::string>{"本地存储空间不足，请清理后重新上传|哭脸"});
  }
}

TEST_F(OldAlbumFolderTest, SignOutCodesOfTheFolderLookupSignOutAndSayWhy) {
  struct Case {
    std::int64_t code;
    bool signedIn;
    std::vector<std::string> calls;
  };
  // The last two rows send the same code and differ only in whether the user is still signed in:
  // the sign-out step is recorded both times, the alert only the first time.
  const Case cases[] = {
      {401009, true, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {401010, true, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {401001, true, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {401001, false, {"IPDisabled"}},
  };
  for (const Case& c : cases) {
    for (int flag : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.code << (c.signedIn ? " signed in" : " signed out") << ", flag " << flag);
      // Recorded calls also pile up; emptied here, the list can be compared exactly, including the
      // order of the sign-out step before its alert.
      performer().calls.clear();
      performer().signedIn = c.signedIn;
      refuseLookup("Alice/我的相册", 401, c.code, "refused");
      OldFolderEnd end = run(flag);
      EXPECT_EQ(end.calls, 1);
      EXPECT_FALSE(end.success);
      EXPECT_EQ(performer().recorded(), c.calls);
      EXPECT_FALSE(org().entryAtNamePath("Alice/我的相册"));
    }
  }
}

TEST_F(OldAlbumFolderTest, AFailedListingAnswersNoWithTheFolder) {
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  // Only the listing fails. The folder's lookup has already succeeded by then, so the flow knows
  // the docid and hands it on together with its NO.
  vlsp().on("/dir", "list", [](const ServerRequest&, ServerResponse& out) { out.error(500, 500001, "busy"); });
  OldFolderEnd end = run(1);
  EXPECT_EQ(end.calls, 1);
  EXPECT_FALSE(end.success);
  EXPECT_EQ(end.docID, album);
}

// A listing longer than any answer is read is a failed listing too, never
// an empty folder whose pictures would all be backed up again.
TEST_F(OldAlbumFolderTest, AListingTooLongToReadAnswersNoWithTheFolder) {
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  org().addFile(album, "IMG_0001.JPG", "jpeg");
  vlsp().failWith("/dir", "list", 200, ns::Value(corvane::test::listingTooLongToRead(org(), album)), "application/json");
  OldFolderEnd end = run(1);
  EXPECT_EQ(end.calls, 1);
  EXPECT_FALSE(end.success);
  EXPECT_EQ(end.docID, album);
  // The same folder with its ordinary listing now succeeds, which shows that the length of the
  // answer alone caused the NO above.
  vlsp().clearFaults();
  end = run(1);
  EXPECT_TRUE(end.success);
  EXPECT_EQ(end.docID, album);
}

// The listing without a completion fills what the engine finds in the
// folder like the flow's listing; a listing that fails changes nothing and
// shows nothing.
TEST_F(OldAlbumFolderTest, TheListingWithoutCompletionFillsTheFoundItemsAndIgnoresAFailure) {
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  org().addFile(album, "IMG_0001.JPG", "jpeg");
  org().addFile(album, "clip.mp4", "video");
  org().addFile(album, "notes.txt", "text");
  auto engine = KMAutoSaveObjectUploader::shareManger();
  auto names = [engine] {
    std::set<std::string> found;
    for (const ns::Value& e : engine->existPhotoArr()) found.insert(e["name"].stringValue());
    return found;
  };
  prepareForAutoSaveTool::listTargetFolderWithDocidNOSyn(album);
  // There is no completion to wait for, so the test polls the engine until the two expected names
  // are there. notes.txt is left out as in the flow's own listing.
  waitFor([&] { return names() == std::set<std::string>{"IMG_0001.JPG", "clip.mp4"}; });

  // A name that is not in the folder: if a failed listing emptied or refilled the found items,
  // kept.jpg would be gone.
  engine->setExistPhotoArr(ns::Array{ns::Value(ns::Dictionary{{"name", "kept.jpg"}})});
  auto failed = std::make_shared<std::atomic<bool>>(false);
  vlsp().on("/dir", "list", [failed](const ServerRequest&, ServerResponse& out) {
    out.error(500, 500001, "busy");
    *failed = true;
  });
  {
    std::lock_guard lock(performer().m);
    // Empties what was recorded so far, under the performer's own lock, so that the check further
    // down speaks for the failed listing alone.
    performer().calls.clear();
  }
  prepareForAutoSaveTool::listTargetFolderWithDocidNOSyn(album);
  waitFor([failed] { return failed->load(); });
  // Moves past the delay of a notice, so one that had been queued would be visible to the checks
  // below.
  ns::Clock::advance(prepareForAutoSaveTool::kNoticeDelay);
  ns::RunLoop::main().drain();
  EXPECT_EQ(names(), std::set<std::string>{"kept.jpg"});
  EXPECT_TRUE(performer().recorded().empty());
  EXPECT_TRUE(notices().empty());

  // A 200 that is no listing is a failure too: what was found stays.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  vlsp().on("/dir", "list", [answered](const ServerRequest&, ServerResponse& out) {
    out.jsonText(R"({"errcode":500001,"errmsg":"busy"})");
    *answered = true;
  });
  prepareForAutoSaveTool::listTargetFolderWithDocidNOSyn(album);
  waitFor([answered] { return answered->load(); });
  ns::Clock::advance(prepareForAutoSaveTool::kNoticeDelay);
  ns::RunLoop::main().drain();
  EXPECT_EQ(names(), std::set<std::string>{"kept.jpg"});

  // So does a 200 without a body: only one that came with answer bytes says
  // what the folder holds.
  auto bodiless = std::make_shared<std::atomic<bool>>(false);
  // The handler leaves the answer as it was given, and so sends no body.
  vlsp().on("/dir", "list", [bodiless](const ServerRequest&, ServerResponse&) { *bodiless = true; });
  prepareForAutoSaveTool::listTargetFolderWithDocidNOSyn(album);
  // The handler's flag says only that the server was asked. The client is finished with the answer
  // when no KMListRequest is left in the shared manager; checking the found items earlier could
  // pass before the answer had been handled at all.
  const auto listing = [] {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r->className() == "KMListRequest") return true;
    return false;
  };
  waitFor([&] { return bodiless->load() && !listing(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(names(), std::set<std::string>{"kept.jpg"});
  EXPECT_TRUE(notices().empty());
}

// During a backup the folder made again becomes the engine's upload folder,
// also in the saved photo-backup state; the folder is not listed.
TEST_F(OldAlbumFolderTest, TheFolderMadeAgainBecomesTheUploadFolder) {
  auto engine = KMAutoSaveObjectUploader::shareManger();
  // Stands in for items found earlier. Flag 2 must leave them alone, so the count is still 1 at
  // the end.
  engine->setExistPhotoArr(ns::Array{ns::Value(ns::Dictionary{{"name", "kept.jpg"}})});
  // Drops the requests made so far, so the check for no listing covers this run only.
  vlsp().clearRequests();
  OldFolderEnd end = run(2);
  EXPECT_TRUE(vlsp().requestsFor("/dir", "list").empty());
  EXPECT_EQ(end.calls, 1);
  ASSERT_TRUE(end.success);
  auto folder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder);
  EXPECT_EQ(engine->uploadPathID(), std::optional<std::string>(folder->docid));
  EXPECT_FALSE(engine->isCanceled());
  EXPECT_EQ(engine->existPhotoArr().size(), 1u);
  // The saved state names it: a fresh read hands it back.
  engine->setUploadPathID(std::nullopt);
  store().initPhotoInfoFromFile();
  EXPECT_EQ(engine->uploadPathID(), std::optional<std::string>(folder->docid));
}


TEST_F(OldAlbumFolderTest, AFolderStepAnsweredWithoutItsAnswerIsAskedAgainAndThenTold) {
  using namespace corvane::test;
  // The waits between the tries pass as soon as nothing else runs.
  struct AutoAdvance {
    // Tied to an object's lifetime, so the clock goes back to manual even if the test is left
    // early. Held by a pointer, it can also be ended before the last run.
    AutoAdvance() { ns::Clock::setAutoAdvance(true); }
    ~AutoAdvance() { ns::Clock::setAutoAdvance(false); }
  };
  auto advancing = std::make_unique<AutoAdvance>();
  auto engine = KMAutoSaveObjectUploader::shareManger();
  // Every step is crossed with every fault and both flags. The tables and the two functions from
  // FolderStepFaults.h supply the expected number of requests and the expected notice.
  for (const FolderStepRow& step : kFolderSteps) {
    for (const FolderFaultRow& fault : kFolderFaults) {
      for (const int flag : {1, 2}) {
        SCOPED_TRACE(testing::Message() << step.name << " " << fault.stem << ", flag " << flag);
        // Puts the ordinary answers back first. Without this, a creation bent in an earlier round
        // would still be bent while another step is under test.
        corvane().addEntryResources();
        // A folder lying there would be found by the lookup, and the creation step would not be
        // reached.
        if (auto old = org().entryAtNamePath("Alice/我的相册")) org().remove(old->docid);
        // The library and the folder are looked up by the same server method, so the path decides
        // which of the two steps is bent.
        const char* path = step.step == FolderStep::LibraryLookup ? "Alice" : "Alice/我的相册";
        if (step.step == FolderStep::Creation) {
          vlsp().on("/dir", "create", [answer = fault.answer](const ServerRequest&, ServerResponse& out) { answer(out); });
        } else {
          answerLookup(path, fault.answer);
        }
        engine->setIsCanceled(false);
        const auto before = namesUnderAlice();
        const std::size_t shownBefore = notices().size();
        const std::size_t checkedBefore = performer().recorded().size();
        vlsp().clearRequests();
        OldFolderEnd end = run(flag);
        EXPECT_EQ(end.calls, 1);
        EXPECT_FALSE(end.success);
        EXPECT_EQ(namesUnderAlice(), before);
        std::size_t asked = 0;
        if (step.step == FolderStep::Creation) {
          asked = vlsp().requestsFor("/dir", "create").size();
        } else {
          // Counts only the bent path. When the folder's lookup is the faulty one, the lookup of
          // "Alice" before it uses the same method and would make the number of tries look too
          // high.
          for (const auto& r : vlsp().requestsFor("/file", "getinfobypath"))
            if (r.json["namepath"].stringValue() == path) ++asked;
        }
        EXPECT_EQ(asked, folderStepRequests(step.step, fault));
        auto shown = notices();
        const std::vector<std::string> told(shown.begin() + static_cast<long>(shownBefore), shown.end());
        // With an expected notice, exactly that one must have been shown. Without one, the user
        // was told another way, which shows as exactly one more call recorded by the performer.
        if (auto notice = folderStepNotice(step.step, fault)) {
          EXPECT_EQ(told, std::vector<std::string>{*notice});
        } else {
          // The creation's own check told it.
          EXPECT_EQ(performer().recorded().size(), checkedBefore + 1);
        }
        EXPECT_EQ(engine->isCanceled(), flag == 2);
      }
    }
  }
  // The tries are over, so the clock is moved by hand again; run passes the notice delay itself.
  advancing.reset();
  // Answered again as it should be, the folder is made once.
  corvane().addEntryResources();
  engine->setIsCanceled(false);
  EXPECT_TRUE(run(2).success);
  EXPECT_EQ(namesUnderAlice().count("我的相册"), 1u);
}

}  // namespace
