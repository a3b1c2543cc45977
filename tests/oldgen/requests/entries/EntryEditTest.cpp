// The old rename and create-folder requests against the old local Corvane:
// what they send, what the server then holds, what the user is told for each
// refusal (at once or 0.6 seconds late) and what the rename's caller gets
// back. Expected texts are the rows of the requests' own tables.
#include <gtest/gtest.h>

#include <atomic>

#include "common/request/EntryEditCalls.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMRenameRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kServerWords = "服务器的原话";
std::string noticeLine(const std::string& text) { return "notice:" + text + "|哭脸"; }
std::string alertLine(const std::string& text) { return "alert:提示|" + text + "|好"; }

// Records the delay of a late notice or alert after its line.
class DelayRecordingPerformer : public LockedRecordingPerformer {
 public:
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    LockedRecordingPerformer::showAlert(alert, std::move(block));
    markDelay(alert.delay);
  }
  void showNotice(const ErrorNotice& notice) override {
    LockedRecordingPerformer::showNotice(notice);
    markDelay(notice.delay);
  }

 private:
  void markDelay(double delay) {
    if (delay <= 0) return;
    std::lock_guard lock(m);
    calls.back() += " +" + std::to_string(delay).substr(0, 3) + "s";
  }
};

class EntryEdit : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    corvane().addLockAndTagResources();
    recorder_ = std::make_shared<DelayRecordingPerformer>();
    KMBaseRequest::setPerformer(recorder_);
  }

  // The file service refuses every call of the route with the errcode.
  void refuse(const std::string& resource, const std::string& method, long errcode) {
    vlsp().on(resource, method, [errcode](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.error(errcode >= 100000 ? static_cast<int>(errcode / 1000) : 403, errcode, kServerWords);
    });
  }
  // A record of the tree with this size (-1: a folder).
  std::shared_ptr<DocRelation> relation(const std::string& docid, const std::string& name, std::int64_t size) {
    if (!tree_) {
      tree_ = PXDCoreDataOperator::initWithDataModel_dataBaseURL(
          "FolderStruct", ns::URL::fileURLWithPath(treeHome_.path() + "/FolderStruct.sqlite"));
    }
    return treerecords::node(tree_->managedObjectContext(), docid, name, size, nullptr);
  }

  struct Renamed {
    KMRenameRequest::Result result;
    std::vector<std::string> seen;
    bool liveAfter = true;
  };
  // Renames the entry at the name path as the browser does; `size` is its
  // record's data size (nothing: no record).
  Renamed rename(const std::string& namePath, const std::string& newName, std::optional<std::int64_t> size,
                 const std::string& ondup = "1") {
    auto e = corvane().organisation().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    auto request = KMRenameRequest::initWithGNS_changeToName_ondup(e ? e->docid : "", newName, ondup);
    request->setOldName(e ? e->name : "");
    auto built = *request->getURLRequest();
    RequestOutcome o = run(request, built, vlsp(), "/file", "rename");
    auto record = size ? relation(e->docid, e->name, *size) : nullptr;
    recorder_->calls.clear();
    Renamed out;
    out.result = request->sendSynchronousRequest_rename_data_error_response_relation(built, o.data, o.error,
                                                                                     o.response, record);
    out.liveAfter = isLive(request.get());
    ns::RunLoop::main().drain();
    out.seen = recorder_->recorded();
    return out;
  }

  std::shared_ptr<DelayRecordingPerformer> recorder_;
  corvane::test::TempDir treeHome_;
  std::shared_ptr<PXDCoreDataOperator> tree_;
};

// ---- what goes on the wire

TEST_F(EntryEdit, BothRequestsPostTheirBodyOnTheFileServiceWithThreeSeconds) {
  const std::string folder = docid("Alice/Documents");
  auto renaming = KMRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "memo.txt", "2");
  auto creating = KMCreateFolderRequest::initWithGNS_folderName(folder, "new folder.");
  struct Case {
    const char* label;
    std::shared_ptr<KMBaseRequest> request;
    ns::URLRequest built;
    std::string resource, method;
    ns::Dictionary body;
  } cases[] = {
      {"rename", renaming, *renaming->getURLRequest(), "/file", "rename",
       ns::Dictionary{{"docid", docid("Alice/notes.txt")}, {"name", "memo.txt"}, {"ondup", "2"}}},
      // The name goes as given, trailing dot and space included.
      {"create folder", creating, *creating->sendRequestNativeSync(), "/dir", "create",
       ns::Dictionary{{"docid", folder}, {"name", "new folder."}, {"ondup", "2"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.built.timeoutInterval(), FileServiceCall::kBuilderTimeout);
    EXPECT_EQ(c.built.HTTPMethod(), "POST");
    EXPECT_TRUE(isLive(c.request.get()));
    vlsp().clearRequests();
    RequestOutcome o = run(c.request, c.built, vlsp(), c.resource, c.method);
    EXPECT_EQ(o.statusCode(), 200);
    auto received = vlsp().requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json, ns::Value(c.body));
  }
  // The server took both: the free name for "2", the folder as named.
  EXPECT_TRUE(corvane().organisation().entryAtNamePath("Alice/memo.txt"));
  EXPECT_TRUE(corvane().organisation().entryAtNamePath("Alice/Documents/new folder."));
}

TEST_F(EntryEdit, AfterSendAnswersItsObjectAndLeavesTheLiveList) {
  auto creating = KMCreateFolderRequest::initWithGNS_folderName(docid("Alice/Documents"), "x");
  auto renaming = KMRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "y", "1");
  creating->sendRequestNativeSync();
  renaming->getURLRequest();
  EXPECT_TRUE(creating->afterSend(ns::Value()).isNil());
  EXPECT_EQ(renaming->afterSend(ns::Value("kept")), ns::Value("kept"));
  EXPECT_FALSE(isLive(creating.get()));
  EXPECT_FALSE(isLive(renaming.get()));
}

TEST_F(EntryEdit, TheConnectionRoadAnswersNothingAndThrowsOnlyOffline) {
  auto creating = KMCreateFolderRequest::initWithGNS_folderName(docid("Alice/Documents"), "by connection");
  EXPECT_FALSE(creating->sendRequest());
  EXPECT_TRUE(corvane().organisation().entryAtNamePath("Alice/Documents/by connection"));
  EXPECT_FALSE(isLive(creating.get()));

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto offline = KMRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "z.txt", "1");
  EXPECT_THROW(offline->sendRequest(), ns::Exception);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  EXPECT_TRUE(corvane().organisation().entryAtNamePath("Alice/notes.txt"));
}

// ---- the rename's examination

TEST_F(EntryEdit, ARenameTheServerDidGivesTheBodyAndTheRenamedFlag) {
  Renamed done = rename("Alice/notes.txt", "memo.txt", 6);
  EXPECT_TRUE(done.seen.empty());
  EXPECT_TRUE(done.result.renamed);
  EXPECT_TRUE(done.result.body);
  EXPECT_FALSE(done.liveAfter);
  EXPECT_TRUE(corvane().organisation().entryAtNamePath("Alice/memo.txt"));
}

// Only a 200 is the rename done: a 201 naming the renamed entry gives
// nothing back and is told, and the screens rename nothing.
TEST_F(EntryEdit, ARenameAnswered201IsNoRenameDone) {
  vlsp().failWith("/file", "rename", 201, ns::Value(ns::Dictionary{{"name", "memo.txt"}, {"rev", "r2"}}));
  Renamed answered = rename("Alice/notes.txt", "memo.txt", 6);
  EXPECT_FALSE(answered.result.renamed);
  EXPECT_FALSE(answered.result.body);
  EXPECT_FALSE(answered.seen.empty());
}

TEST_F(EntryEdit, RenameRefusalsTakeTheRenamesTextsForTheEntrysKind) {
  corvane().organisation().setLockHolder(docid("Alice/Photos/team.jpg"), corvane().organisation().userByAccount("bob")->id);
  struct Case {
    const char* namePath;
    const char* newName;
    std::optional<std::int64_t> size;
    std::vector<std::string> seen;
    bool body;
  } cases[] = {
      // A taken name: 403039 names the entry's kind, 403041 the other one.
      {"Alice/Documents", "Photos", -1, {noticeLine("重命名失败，文件夹名已存在") + " +0.6s"}, false},
      {"Alice/notes.txt", "Photos", 6, {noticeLine("重命名失败，文件夹名已存在") + " +0.6s"}, false},
      {"Alice/Documents", "notes.txt", -1, {noticeLine("重命名失败，文件名已存在") + " +0.6s"}, false},
      // Only -1 is a folder.
      {"Alice/Photos", "a?b", 0, {noticeLine("文件名不包含\\ / : ? * \" < >|字符，请重新输入") + " +0.6s"}, false},
      {"Alice/Photos", "a?b", -1, {noticeLine("文件夹名不包含\\ / : ? * \" < >|字符，请重新输入") + " +0.6s"}, false},
      // The lock holder from the old lock query, at once, and the body.
      {"Alice/Photos/team.jpg", "t.jpg", 2054, {noticeLine("重命名失败，文件\"team.jpg\"已被 Bob 锁定")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.namePath) + " -> " + c.newName);
    Renamed r = rename(c.namePath, c.newName, c.size);
    EXPECT_EQ(r.seen, c.seen);
    EXPECT_EQ(r.result.body.has_value(), c.body);
    EXPECT_FALSE(r.result.renamed);
    EXPECT_FALSE(r.liveAfter);
  }
}

TEST_F(EntryEdit, RenameCodesShowWhatTheTableSays) {
  struct Case {
    long errcode;
    std::vector<std::string> seen;
    bool body;
  } cases[] = {
      // No holder to name: the server's words.
      {403031, {noticeLine(kServerWords)}, true},
      // The refused new name, not the old one.
      {403182, {noticeLine("重命名失败，文件\"new.exe\"的格式已被管理员禁用")}, true},
      {403171, {noticeLine("重命名失败，您的账号已被冻结")}, true},
      {403179, {alertLine("您未完成实名认证，无法进行重命名，请在Web客户端进行验证") + " +0.6s"}, true},
      {500001, {noticeLine("无法连接服务器")}, false},
      {403040, {alertLine(kServerWords)}, false},
      // The rename has no row for a disabled account: nobody is signed out.
      {401004, {alertLine(kServerWords)}, false},
      {401001, {"IPDisabled", noticeLine("账户已失效或过期,请重新登录") + " +0.6s"}, false},
      {401051, {"IPDisabled", noticeLine("管理员已关闭身份证号登录，请重新登录") + " +0.6s"}, false},
      {401009, {"InvalidDevice(nil)", alertLine("本设备已被当前账号禁用，将退出登录")}, false},
      {401033, {"LogoutWithoutClearCache", alertLine("管理员已禁止此类客户端登录")}, true},
      {404027, {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}, true},
      {400003, {alertLine(kServerWords)}, false},
      {401010, {"InvalidDevice(erase)", alertLine("远程擦除数据成功，请重新登录")}, false},
      {401011, {"LogoutWithoutClearCache", alertLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, true},
      {401031, {"LogoutWithoutClearCache", alertLine("您受到IP网段限制，无法继续登录，\n请联系管理员")}, true},
      {401036, {"LogoutWithoutClearCache", alertLine("您所在的网络环境已改变，请重新登录")}, true},
      {403002, {noticeLine("重命名失败，您对文件\"notes.txt\"没有修改权限") + " +0.6s"}, false},
      {403015, {noticeLine("重命名失败，您对文件\"notes.txt\"没有修改权限") + " +0.6s"}, false},
      {403155, {noticeLine("无法执行重命名操作，您没有对发送文件箱目录的操作权限") + " +0.6s"}, false},
      {403172, {noticeLine("重命名失败，该文档已被冻结")}, true},
      {403180, {alertLine("该文档的创建者未完成实名认证，无法在其文档下进行重命名") + " +0.6s"}, true},
      {404006, {noticeLine("重命名失败，该文件已不存在") + " +0.6s"}, false},
  };
  for (bool signedIn : {true, false}) {
    recorder_->signedIn = signedIn;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.errcode) + (signedIn ? "" : " signed out"));
      refuse("/file", "rename", c.errcode);
      Renamed r = rename("Alice/notes.txt", "new.exe", 6);
      EXPECT_EQ(r.seen, c.seen);
      EXPECT_EQ(r.result.body.has_value(), c.body);
      EXPECT_FALSE(r.result.renamed);
    }
  }
}

// A rename the server leaves unanswered over Wi-Fi is told as a time-out (the
// shared rule keeps that word for cellular): every old request tells it so.
TEST_F(EntryEdit, ARenameThatTimesOutOverWiFiSaysSo) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  ns::RunLoop::main().drain();
  auto request = KMRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "late.txt", "1");
  auto built = *request->getURLRequest();
  RequestOutcome o = run(request, built, vlsp(), "/file", "rename", true);
  ASSERT_TRUE(o.error);
  recorder_->calls.clear();
  auto result =
      request->sendSynchronousRequest_rename_data_error_response_relation(built, o.data, o.error, o.response, nullptr);
  ns::RunLoop::main().drain();
  EXPECT_EQ(recorder_->recorded(), std::vector<std::string>{noticeLine("您的请求已超时") + " +0.6s"});
  EXPECT_FALSE(result.renamed);
}

TEST_F(EntryEdit, TheLateNoticeShowsSixTenthsOfASecondLater) {
  std::vector<std::string> shown;
  store().setNoticePresenter([&shown](const std::string& text, const std::string& image) {
    shown.push_back(text + "|" + image);
  });
  KMRenameRequest::alertMessageShow("重命名失败，该文件已不存在");
  ns::RunLoop::main().drain();
  EXPECT_TRUE(shown.empty());
  ns::Clock::advance(0.5);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(shown.empty());
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_EQ(shown, std::vector<std::string>{"重命名失败，该文件已不存在|哭脸"});
  store().setNoticePresenter(nullptr);
}

// ---- the create-folder check, where it differs from the listing's

TEST_F(EntryEdit, CreateFolderRefusalsShowTheirOwnRows) {
  struct Case {
    long errcode;
    std::vector<std::string> seen;
  } cases[] = {
      {403171, {noticeLine("新建文件夹失败，您的账号已被冻结")}},
      {403172, {noticeLine("新建文件夹失败，该文档已被冻结")}},
      {403179, {alertLine("您未完成实名认证，无法新建，请在Web客户端进行验证")}},
      {403180, {alertLine("该文档的创建者未完成实名认证，无法在其文档下进行新建")}},
      {500001, {noticeLine("无法连接服务器")}},
      {403175, {alertLine(kServerWords)}},
      // The sign-out keeps the IP flag to itself.
      {401031, {"LogoutWithoutClearCache", alertLine("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
      {404027, {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errcode);
    refuse("/dir", "create", c.errcode);
    auto request = KMCreateFolderRequest::initWithGNS_folderName(docid("Alice/Documents"), "n");
    auto built = *request->sendRequestNativeSync();
    RequestOutcome o = run(request, built, vlsp(), "/dir", "create");
    recorder_->calls.clear();
    request->checkDataException_withResponse_withError(o.data, o.response, o.error);
    EXPECT_EQ(recorder_->recorded(), c.seen);
    EXPECT_FALSE(store().isIPDisabled());
    EXPECT_FALSE(isLive(request.get()));
  }
}

TEST_F(EntryEdit, ACreateFolderTransportFailureIsANotice) {
  auto request = KMCreateFolderRequest::initWithGNS_folderName(docid("Alice/Documents"), "slow");
  auto built = *request->sendRequestNativeSync();
  RequestOutcome o = run(request, built, vlsp(), "/dir", "create", true);
  recorder_->calls.clear();
  request->checkDataException_withResponse_withError(o.data, o.response, o.error);
  EXPECT_EQ(recorder_->recorded(), std::vector<std::string>{noticeLine("您的请求已超时")});
  EXPECT_FALSE(isLive(request.get()));
}

}  // namespace
