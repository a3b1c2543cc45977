// The checks of a move and a copy, one failed answer at a time: what the
// user sees (the alerts with their buttons, the notices, the sign-outs) and
// the step the batch takes, directly or on a tap, for every class their
// handlers name. Expected lines are the system's own texts and steps; the
// package has no translations, so every text reads as its source text.
#include <gtest/gtest.h>

#include "tests/newgen/requests/EntryBatchFixture.h"

using namespace entrybatch;

namespace {

enum class PlacementKind { Move, Copy };

struct PlacementCase {
  const char* label;
  long errcode;
  bool folder;
  // Batch values of the store before the check.
  std::vector<std::pair<const char*, int>> batch;
  // The button the user taps on the alert, if any.
  std::optional<std::size_t> tap;
  Lines seen;
  // Batch values of the store afterwards.
  std::vector<std::pair<const char*, int>> after = {};
  // "causemsg" of the refusal; "" for the server's words.
  std::string cause = {};
};

class PlacementCheck : public EntryBatchFixture {
 protected:
  void SetUp() override {
    EntryBatchFixture::SetUp();
    bob_ = org().userByAccount("bob")->id;
    file_ = docid("Alice/notes.txt");
    folder_ = docid("Alice/Documents");
    store().setDestFolderName(std::string("Photos"));
  }

  // One refused move or copy of the file "notes.txt" or the folder
  // "Documents" into "Photos", checked with the entry's name; the lines the
  // user and the delegate saw.
  Lines check(PlacementKind kind, const PlacementCase& c) {
    refuse("/dir", kind == PlacementKind::Move ? "move" : "copy", c.errcode, c.cause);
    const std::string gns = c.folder ? folder_ : file_;
    const std::string name = c.folder ? "Documents" : "notes.txt";
    store().setIsNotFileType(c.folder);
    store().setParentDocName(name);
    for (const auto& [flag, value] : c.batch) PXDDataErrorPerformer::sharedPerformer()->setBatchValue(flag, value);
    if (c.tap) trace_->tapInTurn(std::vector<std::size_t>{*c.tap});
    auto steps = std::make_shared<StepRecorder>(trace_);
    const std::string destination = docid("Alice/Photos");
    std::shared_ptr<PXDEntryPlacementRequest> request;
    if (kind == PlacementKind::Move) {
      auto move = PXDMoveToRequest::initWithGNS_destparent(gns, destination);
      move->setMoveFailedDelegate(steps);
      request = move;
    } else {
      auto copy = PXDCopyToRequest::initWithGNS_destparent(gns, destination);
      copy->setCoDelegate(steps);
      request = copy;
    }
    PXDRequestOutcome o = request->sendRequestAndWait(request->sendRequestNativeSyncWithOndup("1"));
    listAgain(request);
    request->checkDataException_withResponse_withError_withName(o.data, o.response, o.error, name);
    EXPECT_FALSE(isLive(request.get()));
    settle();
    for (const auto& [flag, value] : c.after)
      EXPECT_EQ(PXDDataErrorPerformer::sharedPerformer()->batchValue(flag), value) << flag;
    return trace_->lines();
  }

  std::string bob_, file_, folder_;
};

class MoveTable : public PlacementCheck, public testing::WithParamInterface<PlacementCase> {};
class CopyTable : public PlacementCheck, public testing::WithParamInterface<PlacementCase> {};

TEST_P(MoveTable, ShowsAndStepsAsTheMovesHandlersSay) {
  org().setLockHolder(file_, bob_);
  org().setLockHolder(folder_, bob_);
  EXPECT_EQ(check(PlacementKind::Move, GetParam()), GetParam().seen);
}

TEST_P(CopyTable, ShowsAndStepsAsTheCopysHandlersSay) {
  org().setLockHolder(file_, bob_);
  org().setLockHolder(folder_, bob_);
  EXPECT_EQ(check(PlacementKind::Copy, GetParam()), GetParam().seen);
}

std::string placementCaseName(const testing::TestParamInfo<PlacementCase>& info) { return info.param.label; }

// Part of the cases read a lock: bob holds "notes.txt" and "Documents".
INSTANTIATE_TEST_SUITE_P(
    Handlers, MoveTable,
    testing::Values(
        PlacementCase{"RealName", 403179, false, {}, 0,
                  {"alert:提示|您未完成实名认证，无法进行移动，请在Web客户端进行验证|好 [old alert]", "end"}},
        PlacementCase{"CreatorRealName", 403180, false, {}, std::nullopt,
                  {"alert:提示|该文档的创建者未完成实名认证，无法在其文档下进行移动|好 [old alert]", "end"}},
        // A folder meeting a locked file goes on with the move.
        PlacementCase{"DestinationLockedFolder", 403175, true, {}, std::nullopt, {"moves"}},
        PlacementCase{"DestinationLockedSilenced", 403175, false, {{"notWarnDestinationFileLocked", 1}}, std::nullopt,
                  {"moves"}},
        PlacementCase{"DestinationLocked", 403175, false, {}, 1,
                  {skippableLine("无法执行替换操作，同名文件\"notes.txt\"已被 Bob 锁定"), "moves"},
                  {{"notWarnDestinationFileLocked", 1}}},
        PlacementCase{"SourceLocked", 403176, false, {}, 0,
                  {skippableLine("无法执行移动操作，文件\"notes.txt\"已被 Bob 锁定"), "moves"},
                  {{"notWarnSourceFileLocked", 0}}},
        PlacementCase{"SourceLockedFolder", 403176, true, {}, std::nullopt, {"moves"}},
        PlacementCase{"AccountFrozen", 403171, false, {}, std::nullopt,
                  {noticeLine("无法执行移动操作，您的账号已被冻结"), "end"}},
        PlacementCase{"DocumentFrozen", 403172, true, {}, std::nullopt, {noticeLine("无法执行移动操作，该文档已被冻结"), "end"}},
        PlacementCase{"DeviceDisabled", 401009, false, {}, 0,
                  {"InvalidDevice(nil)", stopLine("本设备已被当前账号禁用，将退出登录")}},
        PlacementCase{"WatermarkLibrary", 403169, false, {}, 0, {stopLine("无法将文件移动到水印文档库"), "end"}},
        PlacementCase{"SignInText", 401006, false, {}, 0, {stopLine("账号或密码不正确"), "end"}},
        PlacementCase{"UnlistedCode", 401003, false, {}, 0, {stopLine(kServerWords), "end"}},
        PlacementCase{"ClientBarred", 401033, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}},
        PlacementCase{"FileGone", 404006, false, {}, 1,
                  {skippableLine("无法执行移动操作，文件\"notes.txt\"已不存在"), "moves"}, {{"notWarnFileNotExist", 1}}},
        PlacementCase{"FolderGoneSilenced", 404006, true, {{"notWarnFolderNotExist", 1}}, std::nullopt, {"moves"}},
        PlacementCase{"FolderGone", 404006, true, {{"notWarnFileNotExist", 1}}, 0,
                  {skippableLine("无法执行移动操作，文件夹\"Documents\"已不存在"), "moves"}},
        PlacementCase{"NoRight", 403002, false, {}, 0,
                  {skippableLine("无法执行移动操作，您对文件\"notes.txt\"没有复制与删除权限"), "moves"}},
        PlacementCase{"NoRightFolder", 403002, true, {}, 1,
                  {skippableLine("无法执行移动操作，您对文件夹\"Documents\"没有复制与删除权限"), "moves"},
                  {{"notWarnFolderNoRightMove", 1}, {"notWarnNoRightMove", 0}}},
        PlacementCase{"PathGone", 404013, false, {}, 0, {stopLine("无法执行移动操作，您选择的目标路径不存在"), "end"}},
        // The destination's name, not the entry's.
        PlacementCase{"NoCreateRight", 403056, false, {}, 0,
                  {stopLine("无法执行移动操作，您对选择的目标文件夹\"Photos\"没有新建权限"), "end"}},
        PlacementCase{"Locked", 403031, false, {}, 1,
                  {skippableLine("无法执行移动操作，文件\"notes.txt\"已被 Bob 锁定"), "moves"}, {{"notWarnIsLocked", 1}}},
        // A folder's lock keeps the server's words although the lock is asked.
        PlacementCase{"LockedFolder", 403031, true, {}, 0, {skippableLine(kServerWords), "moves"}},
        PlacementCase{"LockedSilenced", 403031, false, {{"notWarnIsLocked", 1}}, std::nullopt, {"moves"}},
        PlacementCase{"Classification", 403065, false, {}, 0,
                  {skippableLine("无法执行移动操作，您对文件\"notes.txt\"的密级权限不足"), "moves"}},
        PlacementCase{"ClassificationFolder", 403065, true, {}, 0,
                  {skippableLine("无法执行移动操作，您对文件夹\"Documents\"下某些子文件的密级权限不足"), "moves"}},
        PlacementCase{"AddressRange", 401031, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                  {{"isIPDisabled", 1}}},
        PlacementCase{"Resources", 404027, false, {}, std::nullopt,
                  {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}, {{"isIPDisabled", 1}}},
        PlacementCase{"BoundDevice", 401011, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                  {{"isIPDisabled", 1}}},
        PlacementCase{"NetworkChanged", 401036, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}, {{"isIPDisabled", 0}}},
        // Goes on only once the alert is tapped.
        PlacementCase{"SendFileBox", 403155, false, {}, 0,
                  {stopLine("无法执行移动操作，您没有对发送文件箱目录的操作权限"), "moves"}},
        PlacementCase{"SendFileBoxUntapped", 403155, false, {}, std::nullopt,
                  {stopLine("无法执行移动操作，您没有对发送文件箱目录的操作权限")}},
        PlacementCase{"Internal", 500001, false, {}, std::nullopt, {"end", noticeLine("无法连接服务器")}},
        PlacementCase{"Watermarking", 503005, false, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "moves"}},
        PlacementCase{"WatermarkStarting", 503006, true, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "moves"}},
        PlacementCase{"Expired", 401001, false, {}, 0, {"IPDisabled", stopLine("账户已失效或过期,请重新登录"), "end"}}),
    placementCaseName);

INSTANTIATE_TEST_SUITE_P(
    Handlers, CopyTable,
    testing::Values(
        PlacementCase{"AccountFrozen", 403171, false, {}, std::nullopt,
                  {noticeLine("无法执行复制操作，您的账号已被冻结"), "end"}},
        PlacementCase{"DocumentFrozen", 403172, false, {}, std::nullopt, {noticeLine("无法执行复制操作，该文档已被冻结"), "end"}},
        // The copy has ended while the notice is still up.
        PlacementCase{"RealName", 403179, false, {}, std::nullopt,
                  {stopLine("您未完成实名认证，无法进行复制，请在Web客户端进行验证"), "end"}},
        PlacementCase{"CreatorRealName", 403180, false, {}, 0,
                  {stopLine("该文档的创建者未完成实名认证，无法在其文档下进行复制"), "end"}},
        PlacementCase{"PathGone", 404013, true, {}, 0, {stopLine("无法执行复制操作，您选择的目标路径不存在"), "end"}},
        PlacementCase{"WatermarkLibrary", 403168, false, {}, 0, {stopLine("无法将文件复制到水印文档库"), "end"}},
        PlacementCase{"NoCreateRight", 403056, false, {}, std::nullopt,
                  {stopLine("无法执行复制操作，您对选择的目标文件夹\"Photos\"没有新建权限")}},
        PlacementCase{"FileGone", 404006, false, {}, 1,
                  {skippableLine("无法执行复制操作，文件\"notes.txt\"已不存在"), "copys"}, {{"notWarnFileNotExist", 1}}},
        PlacementCase{"FolderGone", 404006, true, {}, 0,
                  {skippableLine("无法执行复制操作，文件夹\"Documents\"已不存在"), "copys"},
                  {{"notWarnFolderNotExist", 0}}},
        PlacementCase{"NoRight", 403002, false, {{"notWarnNoRightMove", 1}}, std::nullopt, {"copys"}},
        PlacementCase{"NoRightFolder", 403002, true, {}, 0,
                  {skippableLine("无法执行复制操作，您对文件夹\"Documents\"没有复制权限"), "copys"}},
        PlacementCase{"Locked", 403031, false, {}, 0,
                  {skippableLine("无法执行替换操作，同名文件\"notes.txt\"已被 Bob 锁定"), "copys"}},
        PlacementCase{"LockedFolder", 403031, true, {}, 0,
                  {skippableLine("无法执行合并操作，同名文件\"Documents\"已被 Bob 锁定"), "copys"}},
        PlacementCase{"ClassificationFolder", 403065, true, {}, 0,
                  {skippableLine("无法执行复制操作，您对文件夹\"Documents\"下某些子文件的密级权限不足"), "copys"}},
        PlacementCase{"Internal", 500001, false, {}, std::nullopt, {"end", noticeLine("无法连接服务器")}},
        PlacementCase{"Resources", 404027, false, {}, std::nullopt,
                  {"LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}, {{"isIPDisabled", 1}}},
        PlacementCase{"Watermarking", 503005, false, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "copys"}},
        PlacementCase{"WatermarkStarting", 503006, false, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "copys"}},
        PlacementCase{"SignIn", 401020, false, {}, 0,
                  {stopLine("账户已被锁定，锁定后的一小时内无法登录，请稍后重试"), "end"}},
        PlacementCase{"UnlistedCode", 403044, false, {}, 1, {stopLine(kServerWords)}},
        PlacementCase{"DeviceErased", 401010, false, {}, 0,
                  {"InvalidDevice(erase)", stopLine("远程擦除数据成功，请重新登录")}},
        PlacementCase{"AddressRange", 401031, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                  {{"isIPDisabled", 1}}},
        PlacementCase{"BoundDevice", 401011, true, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                  {{"isIPDisabled", 1}}},
        PlacementCase{"ClientBarred", 401033, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}},
        PlacementCase{"NetworkChanged", 401036, false, {}, 0,
                  {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}, {{"isIPDisabled", 0}}},
        // The move's own codes are the copy's default.
        PlacementCase{"MovesSendFileBox", 403155, false, {}, 0, {stopLine(kServerWords), "end"}}),
    placementCaseName);

// The lock holder is asked for the document the refusal is about: a
// "causemsg" whose second word is a document id names another file.
TEST_F(PlacementCheck, TheLockQueryAsksForTheDocumentTheCauseNames) {
  const std::string other = docid("Alice/Documents/readme.txt");
  org().setLockHolder(other, bob_);
  struct Cause {
    std::string cause;
    std::string asked;
    bool named;
  } causes[] = {
      {"file " + other + " locked", other, true},
      {"locked " + other, other, true},
      // One word, a second word that is no document id, or an empty second
      // word between two spaces: the entry's own.
      {other, file_, false},
      {"file not-a-docid locked", file_, false},
      {"file  " + other, file_, false},
  };
  for (const Cause& c : causes) {
    SCOPED_TRACE(c.cause);
    trace_->clear();
    server().korp().clearRequests();
    PlacementCase refusal{"", 403175, false, {}, 0, {}, {}, c.cause};
    Lines seen = check(PlacementKind::Move, refusal);
    auto asked = server().korp().requestsFor("/autolock", "getlockinfo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].json["docid"], ns::Value(c.asked));
    ASSERT_FALSE(seen.empty());
    // Only bob's lock on the other file has a holder to name.
    EXPECT_EQ(seen[0], skippableLine(c.named ? "无法执行替换操作，同名文件\"notes.txt\"已被 Bob 锁定" : kServerWords));
  }
}

// A lock query the server refuses shows its own check's reaction, and the
// refusal it was asked for keeps the server's words.
TEST_F(PlacementCheck, ARefusedLockQueryShowsItsOwnFailureAndTheServersWordsStay) {
  server().korp().on("/autolock", "getlockinfo",
                     [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                       out.error(403, 403171, "frozen");
                     });
  PlacementCase refusal{"", 403031, false, {}, 0, {}};
  EXPECT_EQ(check(PlacementKind::Copy, refusal),
            (Lines{noticeLine("新建文件夹失败，您的账号已被冻结"), skippableLine(kServerWords), "copys"}));
  EXPECT_EQ(server().korp().requestsFor("/autolock", "getlockinfo").size(), 1u);
}

// The server's answer of a move or copy that went through, arriving with a
// transport error (the connection lost as it ended): a transport failure,
// never a success, so the batch takes the transport row's step and no pass
// waits under its overlay.
TEST_F(PlacementCheck, AnAnswerWithATransportErrorIsATransportFailureThatEndsTheBatch) {
  for (PlacementKind kind : {PlacementKind::Move, PlacementKind::Copy}) {
    SCOPED_TRACE(kind == PlacementKind::Move ? "move" : "copy");
    trace_->clear();
    const std::string gns = kind == PlacementKind::Move ? file_ : docid("Alice/Documents/readme.txt");
    auto steps = std::make_shared<StepRecorder>(trace_);
    std::shared_ptr<PXDEntryPlacementRequest> request;
    if (kind == PlacementKind::Move) {
      auto move = PXDMoveToRequest::initWithGNS_destparent(gns, docid("Alice/Photos"));
      move->setMoveFailedDelegate(steps);
      request = move;
    } else {
      auto copy = PXDCopyToRequest::initWithGNS_destparent(gns, docid("Alice/Photos"));
      copy->setCoDelegate(steps);
      request = copy;
    }
    PXDRequestOutcome o = request->sendRequestAndWait(request->sendRequestNativeSyncWithOndup("1"));
    ASSERT_TRUE(o.isSuccess());
    ASSERT_TRUE(o.data && !o.data->empty());
    const ns::ErrorPtr lost =
        ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorNetworkConnectionLost);
    listAgain(request);
    const ErrorDecision decision = request->checkDataException_withResponse_withError_withName(o.data, o.response, lost, "notes.txt");
    settle();
    EXPECT_NE(decision.outcome, ErrorDecision::Outcome::Success);
    EXPECT_EQ(decision.raised, std::optional<ErrorClass>(ErrorClass::KMConnectionFailedException));
    EXPECT_EQ(trace_->lines(), (Lines{"end", noticeLine("无法连接服务器")}));
  }
}

// The three same-name refusals for a file and a folder, without and with
// the dialog's apply-to-all tick and each remembered choice, in a move and
// in a copy: what the user sees and the step the batch takes.
TEST_F(PlacementCheck, TheSameNameMatrixFollowsTheTickAndTheRememberedChoice) {
  struct Refusal {
    long code;
    const char* appearFlag;  // set by the check whatever follows
    // Shown instead of a re-send when replace or merge was chosen.
    const char* fileRefusal;
    const char* folderRefusal;
  } refusals[] = {
      {403039, nullptr, nullptr, nullptr},
      {403040, "appearSameFileNoChangeException", "无法执行替换操作，您对同名文件\"notes.txt\"没有修改权限",
       "无法执行合并操作，您对同名文件夹\"Documents\"没有修改权限"},
      {403041, "appearDifferentTypeSameNameException", "无法执行替换操作，与当前文件\"notes.txt\"同名是一个文件夹",
       "无法执行合并操作，与当前文件夹\"Documents\"同名是一个文件"},
  };
  for (PlacementKind kind : {PlacementKind::Move, PlacementKind::Copy}) {
    const std::string next = kind == PlacementKind::Move ? "moves" : "copys";
    for (const Refusal& r : refusals) {
      for (bool folder : {false, true}) {
        for (bool tick : {false, true}) {
          for (int choice : {0, 1, 2, 3}) {
            const std::string label = std::string(kind == PlacementKind::Move ? "move " : "copy ") +
                                      std::to_string(r.code) + (folder ? " folder" : " file") +
                                      (tick ? " tick" : "") + " choice " + std::to_string(choice);
            SCOPED_TRACE(label);
            trace_->clear();
            PlacementBatch::resetBatchFlags();
            store().setDoingReplaceOrMerge(false);
            const char* remember = folder ? "isSelectRememberForFolder" : "isSelectRemember";
            const char* chosen = folder ? "chooseAlertStatusForFolder" : "chooseAlertStatus";
            PlacementCase c{"", r.code, folder, {{remember, tick ? 1 : 0}, {chosen, choice}}, 0, {}};
            Lines expected;
            bool replacing = false;
            if (!tick) {
              expected = {"dialog"};
            } else if (choice == 1) {
              expected = {"resend:2"};
            } else if (choice == 2 && !r.fileRefusal) {
              expected = {"resend:3"};
              replacing = true;
            } else if (choice == 2) {
              expected = {skippableLine(folder ? r.folderRefusal : r.fileRefusal), next};
            } else {
              // Skip chosen, or no choice stored: the batch goes on.
              expected = {next};
            }
            EXPECT_EQ(check(kind, c), expected);
            EXPECT_EQ(store().doingReplaceOrMerge(), replacing);
            if (r.appearFlag) {
              EXPECT_EQ(PXDDataErrorPerformer::sharedPerformer()->batchValue(r.appearFlag), 1);
            }
          }
        }
      }
    }
  }
}

// The quota refusal: the plain wording while no replace or merge is under
// way (one flag for both kinds), the replace or merge wording during one
// (each its own flag); a shown notice first clears doingReplaceOrMerge, a
// silenced one leaves it.
TEST_F(PlacementCheck, QuotaWordingFollowsAReplaceOrMergeUnderWay) {
  struct Case {
    PlacementKind kind;
    bool folder;
    bool replacing;
    std::vector<std::pair<const char*, int>> silenced;
    Lines seen;
    bool replacingAfter;
  } cases[] = {
      {PlacementKind::Move, false, false, {}, {skippableLine("文件\"notes.txt\"移动失败,目标位置配额空间不足"), "moves"}, false},
      {PlacementKind::Move, true, false, {}, {skippableLine("文件夹\"Documents\"移动失败,目标位置配额空间不足"), "moves"},
       false},
      {PlacementKind::Move, false, true, {}, {skippableLine("文件\"notes.txt\"替换失败,目标位置配额空间不足"), "moves"},
       false},
      {PlacementKind::Move, true, true, {}, {skippableLine("文件夹\"Documents\"合并失败,目标位置配额空间不足"), "moves"},
       false},
      {PlacementKind::Copy, false, false, {}, {skippableLine("文件\"notes.txt\"复制失败,目标位置配额空间不足"), "copys"}, false},
      {PlacementKind::Copy, true, true, {}, {skippableLine("文件夹\"Documents\"合并失败,目标位置配额空间不足"), "copys"},
       false},
      // A file's "不再提示" on the plain wording silences a folder's too...
      {PlacementKind::Move, true, false, {{"notWarnNoSpace", 1}}, {"moves"}, false},
      // ...but not the replace wording, which has its own flag.
      {PlacementKind::Copy, false, true, {{"notWarnNoSpace", 1}},
       {skippableLine("文件\"notes.txt\"替换失败,目标位置配额空间不足"), "copys"}, false},
      {PlacementKind::Move, false, true, {{"notWarnNoSpaceWhenReplace", 1}}, {"moves"}, true},
      {PlacementKind::Copy, true, true, {{"notWarnNoSpaceWhenMerge", 1}}, {"copys"}, true},
  };
  for (const Case& q : cases) {
    SCOPED_TRACE(std::string(q.kind == PlacementKind::Move ? "move" : "copy") + (q.folder ? " folder" : " file") +
                 (q.replacing ? " replacing" : ""));
    trace_->clear();
    PlacementBatch::resetBatchFlags();
    store().setDoingReplaceOrMerge(q.replacing);
    std::vector<std::pair<const char*, int>> batch = q.silenced;
    PlacementCase c{"", 403001, q.folder, batch, 0, {}};
    EXPECT_EQ(check(q.kind, c), q.seen);
    EXPECT_EQ(store().doingReplaceOrMerge(), q.replacingAfter);
  }
}

}  // namespace
