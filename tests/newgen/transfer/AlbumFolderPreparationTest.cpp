// Switching album backup on: the free space, the account, the personal
// library and the backup folder "我的相册" on the local Corvane, and what the
// backup engine learns of the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "common/store/SettingsFile.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/foundation/Sandbox.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/ListingAnswers.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

struct PreparationEnd {
  int calls = 0;
  bool success = false;
  std::string docID;
};

class AlbumFolderPreparationTest : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    store().setSPName(std::string("Alice"));
    answerUserRecord(false);
    PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace + 1);
    auto engine = PXDAutoSaveObjectUploader::shareManger();
    engine->setExistPhotoArr({});
    engine->setFolderDic(std::nullopt);
  }
  void TearDown() override {
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    EntryRequestFixture::TearDown();
  }

 public:
  // The signed-in user's record, frozen or not.
  void answerUserRecord(bool frozen) {
    server().korp().on("/user", "get", [frozen](const ServerRequest&, ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{{"userid", "alice-id"}, {"account", "alice"}, {"name", "Alice"}, {"freezestatus", frozen}}));
    });
  }
  // The record's route answered 200 with this body.
  void answerUserRecordWith(const std::string& body) {
    server().korp().failWith("/user", "get", 200, ns::Value(body));
  }
  void answerLookupWithError(const std::string& namePath, int status, std::int64_t code, const std::string& message) {
    server().vlsp().on("/file", "getinfobypath", [this, namePath, status, code, message](const ServerRequest& in,
                                                                                          ServerResponse& out) {
      const std::string asked = in.json["namepath"].stringValue();
      if (asked == namePath) return out.error(status, code, message);
      auto e = org().entryAtNamePath(asked);
      if (!e) return out.error(404, 404006, "path not found");
      out.json(ns::Value(corvane::test::TestCorvane::entryInfo(*e)));
    });
  }

  void refuseListing() {
    server().vlsp().on("/dir", "list", [](const ServerRequest&, ServerResponse& out) { out.error(500, 500001, "busy"); });
  }

 protected:
  PreparationEnd prepare() {
    PreparationEnd end;
    bool finished = false;
    PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(
        [&end, &finished](bool success, const std::string& docID) {
          ns::DispatchQueue::main()->async([&end, &finished, success, docID] {
            ++end.calls;
            end.success = success;
            end.docID = docID;
            finished = true;
          });
        });
    waitFor([&] { return finished; });
    ns::Clock::advance(PXDprepareForAutoSaveTool::kNoticeDelay);
    ns::RunLoop::main().drain();
    return end;
  }
  std::set<std::string> namesUnderAlice() {
    std::set<std::string> names;
    for (const auto& e : org().children(docid("Alice"))) names.insert(e.name);
    return names;
  }
};

TEST_F(AlbumFolderPreparationTest, AnExistingFolderIsUsedAndItsPicturesAndVideosAreHandedOn) {
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  org().addFile(album, "IMG_0001.JPG", "jpeg");
  org().addFile(album, "clip.mp4", "video");
  org().addFile(album, "notes.txt", "text");
  org().addFolder(album, "inner.png");
  const auto before = namesUnderAlice();
  PreparationEnd end = prepare();
  EXPECT_EQ(end.calls, 1);
  EXPECT_TRUE(end.success);
  EXPECT_EQ(end.docID, album);
  EXPECT_EQ(namesUnderAlice(), before);
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  ASSERT_TRUE(engine->folderDic());
  EXPECT_EQ(engine->folderDic()->get("docid").stringValue(), album);
  std::set<std::string> handed;
  for (const ns::Value& e : engine->existPhotoArr()) handed.insert(e["name"].stringValue());
  // Pictures and videos count by their type in the package's table
  // ("img_normal", "video_normal"); folders and other files do not.
  EXPECT_EQ(PXDData::getFileTypeFromName("clip.mp4"), std::optional<std::string>("video_normal"));
  EXPECT_EQ(handed, (std::set<std::string>{"IMG_0001.JPG", "clip.mp4"}));
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(AlbumFolderPreparationTest, AMissingFolderIsMadeAndAFileHoldingItsNameIsRenamedFirst) {
  // No entry of that name.
  PreparationEnd made = prepare();
  ASSERT_TRUE(made.success);
  auto folder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->isFolder);
  EXPECT_EQ(made.docID, folder->docid);
  EXPECT_TRUE(PXDAutoSaveObjectUploader::shareManger()->existPhotoArr().empty());

  // A file holds the name: it becomes "我的相册(2)", then the folder is made.
  ASSERT_TRUE(org().remove(folder->docid));
  const std::string file = org().addFile(docid("Alice"), "我的相册", "not a folder").docid;
  PreparationEnd renamed = prepare();
  ASSERT_TRUE(renamed.success);
  EXPECT_EQ(org().entry(file)->name, "我的相册(2)");
  auto newFolder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(newFolder);
  EXPECT_TRUE(newFolder->isFolder);
  EXPECT_EQ(renamed.docID, newFolder->docid);
  EXPECT_EQ(PXDAutoSaveObjectUploader::shareManger()->folderDic()->get("docid").stringValue(), newFolder->docid);
}

TEST_F(AlbumFolderPreparationTest, TheRoadStopsWithNoAndTheEmptyTextAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(AlbumFolderPreparationTest&)> arrange;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {"exactly the needed free space",
       [](AlbumFolderPreparationTest&) { PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace); },
       {"本地存储空间不足，请清理后重新上传|哭脸"}},
      {"free space unknown", [](AlbumFolderPreparationTest&) { PXDData::setFreeDiskSpaceForTesting(-1); },
       {"本地存储空间不足，请清理后重新上传|哭脸"}},
      {"frozen account", [](AlbumFolderPreparationTest& t) { t.answerUserRecord(true); },
       {"无法开启自动备份，您的账号已被冻结|哭脸"}},
      {"personal library closed",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice", 403, 403024, "closed"); },
       {"无法开启自动备份，您的个人文档已被关闭|哭脸"}},
      {"no album backup on this server",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice", 501, 501002, "unsupported"); },
       {"当前服务器不支持相册备份|哭脸"}},
      {"personal library not found",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice", 404, 404006, "gone"); },
       {"无法连接服务器|哭脸"}},
      {"classification too low for the folder",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice/我的相册", 403, 403065, "secret"); },
       {"无法创建备份目录，您的密级权限不足|哭脸"}},
      {"another refusal of the folder's lookup",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice/我的相册", 403, 403002, "folder refused"); },
       {"folder refused|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    const auto before = namesUnderAlice();
    const std::size_t shownBefore = storeNotices().size();
    PreparationEnd end = prepare();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(end.docID, "");
    EXPECT_EQ(namesUnderAlice(), before);  // nothing made
    auto notices = storeNotices();
    EXPECT_EQ(std::vector<std::string>(notices.begin() + static_cast<long>(shownBefore), notices.end()), c.notices);
    // Back to a usable account and server for the next case.
    PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace + 1);
    server().korp().clearFaults();
    answerUserRecord(false);
    server().addEntryResources();
  }
}

// An account record answered 200 with what is no record ends the road told
// once: by the record's own check where it tells (a page the run cannot
// read), else by the backup's failure (a 200 with nothing in it).
TEST_F(AlbumFolderPreparationTest, AnAccountRecordThatIsNoRecordIsToldOnce) {
  const struct {
    const char* body;
    bool backupTells;
  } cases[] = {{"", true}, {"{", false}, {"<html><body>portal</body></html>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answerUserRecordWith(c.body);
    performer_->calls.clear();
    const std::size_t before = storeNotices().size();
    PreparationEnd end = prepare();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(end.docID, "");
    const auto notices = storeNotices();
    std::size_t checkTold = 0;
    for (const auto& call : performer_->calls)
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) ++checkTold;
    EXPECT_EQ(notices.size() - before + checkTold, 1u)
        << testing::PrintToString(notices) << testing::PrintToString(performer_->calls);
    if (c.backupTells) {
      ASSERT_EQ(notices.size(), before + 1);
      EXPECT_EQ(notices.back(), "自动备份失败|哭脸");
    }
    server().korp().clearFaults();
    answerUserRecord(false);
  }
}

TEST_F(AlbumFolderPreparationTest, SignOutCodesOfTheFolderLookupSignOutAndSayWhy) {
  struct Case {
    std::int64_t code;
    bool signedIn;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {401009, true, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {401010, true, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {401001, true, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {401001, false, {"IPDisabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << (c.signedIn ? " signed in" : " signed out"));
    performer_->calls.clear();
    performer_->signedIn = c.signedIn;
    answerLookupWithError("Alice/我的相册", 401, c.code, "refused");
    PreparationEnd end = prepare();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(end.docID, "");
    EXPECT_EQ(performer_->calls, c.calls);
    EXPECT_FALSE(org().entryAtNamePath("Alice/我的相册"));
  }
}

TEST_F(AlbumFolderPreparationTest, AFailedListingStillNamesTheFolder) {
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  server().vlsp().on("/dir", "list", [](const ServerRequest&, ServerResponse& out) { out.error(500, 500001, "busy"); });
  PreparationEnd end = prepare();
  EXPECT_EQ(end.calls, 1);
  EXPECT_FALSE(end.success);
  EXPECT_EQ(end.docID, album);
}

// A listing that gets no answer (the connection ends before it, or on the
// way) ends the switching-on with the backup's word for a server it cannot
// reach; the listing's own check, which tells nothing off a browser, is
// left as it is.
TEST_F(AlbumFolderPreparationTest, AListingWithoutAnAnswerSaysTheServerCannotBeReached) {
  using corvane::test::AnswerFault;
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  std::optional<corvane::test::RouteRule> list;
  for (const auto& row : server().vlsp().routeRows())
    if (row.resource == "/dir" && row.method == "list") list = row;
  ASSERT_TRUE(list);
  for (AnswerFault fault : {AnswerFault::Reset, AnswerFault::CutMidway}) {
    SCOPED_TRACE(corvane::test::answerFaultStem(fault));
    server().vlsp().faultRoute(*list, fault);
    const std::size_t before = storeNotices().size();
    PreparationEnd end = prepare();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(end.docID, album);
    const auto notices = storeNotices();
    ASSERT_EQ(notices.size(), before + 1) << testing::PrintToString(notices);
    EXPECT_EQ(notices.back(), "无法连接服务器|哭脸");
    server().vlsp().clearFaults();
    // The failure marked the server unreachable: it is back for the next.
    store().setSIsAvailableNetwork(true);
  }
  // A refusal is the listing's check's to tell, as before: nothing more.
  server().vlsp().on("/dir", "list", [](const ServerRequest&, ServerResponse& out) { out.error(500, 500001, "busy"); });
  const std::size_t before = storeNotices().size();
  EXPECT_FALSE(prepare().success);
  EXPECT_EQ(storeNotices().size(), before);
}

// A 200 that is no listing (an errcode, an empty object, a page) is a
// failed listing too, never an empty folder whose pictures would all be
// backed up again; the person hears the server's message, else the
// backup's failure (a body the listing cannot read at all its own check
// tells).
TEST_F(AlbumFolderPreparationTest, A200ThatIsNoListingIsAFailedListing) {
  const std::string album = org().addFolder(docid("Alice"), "我的相册").docid;
  const std::pair<const char*, const char*> cases[] = {
      {R"({"errcode":500001,"errmsg":"busy"})", "busy|哭脸"},
      {"{}", "自动备份失败|哭脸"},
      {"<html><body>portal</body></html>", nullptr},
  };
  for (const auto& [body, told] : cases) {
    SCOPED_TRACE(body);
    server().vlsp().failWith("/dir", "list", 200, ns::Value(std::string(body)));
    const std::size_t before = storeNotices().size();
    performer_->calls.clear();
    PreparationEnd end = prepare();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(end.docID, album);
    const auto notices = storeNotices();
    if (told) {
      ASSERT_EQ(notices.size(), before + 1);
      EXPECT_EQ(notices.back(), told);
    } else {
      EXPECT_EQ(notices.size(), before);
      EXPECT_TRUE(std::any_of(performer_->calls.begin(), performer_->calls.end(),
                              [](const std::string& call) { return call.rfind("notice:", 0) == 0; }))
          << "the listing's check tells it";
    }
    server().vlsp().clearFaults();
  }
  // So is a listing longer than any answer is read.
  {
    org().addFile(album, "IMG_0001.JPG", "jpeg");
    corvane::test::answerListingsTooLongToRead(server(), album);
    PreparationEnd end = prepare();
    EXPECT_EQ(end.calls, 1);
    EXPECT_FALSE(end.success);
    EXPECT_EQ(end.docID, album);
    server().vlsp().clearFaults();
  }
  // A listing, empty or not, is one.
  PreparationEnd end = prepare();
  EXPECT_TRUE(end.success);
  EXPECT_EQ(end.docID, album);
}

// A switching-on that ends NO, by every road to NO, leaves the kind it was
// turning on (on in the store, not yet in the user's photo-info file) off
// again, in the store and in the file even when a save meanwhile wrote it
// there, whatever screen shows; a kind already backed up stays on. One that
// ends YES leaves the kind on, for the screen to save.
TEST_F(AlbumFolderPreparationTest, ANoTurnsTheKindBeingSwitchedOnOffAgainAndNoOther) {
  corvane::test::TempDir home;
  ns::Sandbox::setHome(home.path());
  // The user's file, as a launch finds it.
  const auto userBefore = store().sUserId();
  store().setSUserId(org().userByAccount("alice")->id);
  PXDUserPathManager::setUserIdProvider([] { return PXDData::sharedInstance()->sUserId(); });
  org().addFolder(docid("Alice"), "我的相册");
  const std::string file = PXDUserPathManager::getUserPhotoSaveInfoURL().path();
  auto inFile = [&](const char* key) { return settingsfile::readDictionary(file).get(key).boolValue(); };
  struct Road {
    const char* name;
    std::function<void(AlbumFolderPreparationTest&)> arrange;
    bool success;
  };
  const Road roads[] = {
      {"too little free space",
       [](AlbumFolderPreparationTest&) { PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace); },
       false},
      {"frozen account", [](AlbumFolderPreparationTest& t) { t.answerUserRecord(true); }, false},
      {"personal library closed",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice", 403, 403024, "closed"); }, false},
      {"the folder's lookup refused",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice/我的相册", 403, 403002, "refused"); }, false},
      {"the folder's lookup answered 200 with an errcode",
       [](AlbumFolderPreparationTest& t) { t.answerLookupWithError("Alice/我的相册", 200, 500001, "busy"); }, false},
      {"a failed listing", [](AlbumFolderPreparationTest& t) { t.refuseListing(); }, false},
      {"the folder found", [](AlbumFolderPreparationTest&) {}, true},
  };
  struct Kinds {
    const char* name;
    bool photoSaved;     // backed up before: on in the store and the file
    bool saveMeanwhile;  // a save while the folder is looked up
  };
  const Kinds kinds[] = {{"videos switched on", false, false},
                         {"videos switched on beside photos", true, false},
                         {"videos switched on, saved meanwhile", true, true}};
  // As the account is asked (the first request of the road), the file is
  // written from the store.
  std::atomic<bool> saveMeanwhile{false};
  server().korp().observeAnswers([&](const ServerRequest& in, const ServerResponse&) {
    if (saveMeanwhile && in.resource == "/user") store().savePhotoInfoToFile();
  });
  for (const Road& road : roads) {
    for (const Kinds& k : kinds) {
      SCOPED_TRACE(testing::Message() << road.name << ", " << k.name);
      store().setIsAutoSavePhotoOpen(k.photoSaved);
      store().setIsAutoSaveVideoOpen(false);
      store().savePhotoInfoToFile();
      store().setIsAutoSaveVideoOpen(true);
      road.arrange(*this);
      saveMeanwhile = k.saveMeanwhile;
      PreparationEnd end = prepare();
      saveMeanwhile = false;
      EXPECT_EQ(end.calls, 1);
      EXPECT_EQ(end.success, road.success);
      EXPECT_EQ(store().isAutoSaveVideoOpen(), road.success);
      EXPECT_EQ(store().isAutoSavePhotoOpen(), k.photoSaved);
      if (!road.success) EXPECT_FALSE(inFile("isAutoSaveVideoOpen"));
      EXPECT_EQ(inFile("isAutoSavePhotoOpen"), k.photoSaved);
      PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace + 1);
      server().korp().clearFaults();
      server().vlsp().clearFaults();
      answerUserRecord(false);
      server().addEntryResources();
    }
  }
  store().setIsAutoSavePhotoOpen(false);
  store().setIsAutoSaveVideoOpen(false);
  PXDUserPathManager::setUserIdProvider(nullptr);
  store().setSUserId(userBefore);
  ns::Sandbox::setHome("");
}

// With the server marked unreachable the account check sends nothing: the
// request layer says so once, and the road ends there without a word of
// its own.
TEST_F(AlbumFolderPreparationTest, AnUnreachableServerIsSaidOnce) {
  store().setSIsAvailableNetwork(false);
  const auto before = namesUnderAlice();
  PreparationEnd end = prepare();
  EXPECT_EQ(end.calls, 1);
  EXPECT_FALSE(end.success);
  EXPECT_EQ(end.docID, "");
  EXPECT_EQ(namesUnderAlice(), before);
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  for (const auto& call : performer_->calls) EXPECT_EQ(call.find("无法连接服务器"), std::string::npos) << call;
  store().setSIsAvailableNetwork(true);
}

}  // namespace
