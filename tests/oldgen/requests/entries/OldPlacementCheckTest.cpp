// The old move's and copy's checks, one refusal of the old local Corvane at
// a time: what the user sees (alerts with their buttons, notices, sign-outs)
// and the step the batch takes, at once or on a tap, read from and written to
// the old store. Expected lines are the system's own texts; the package has
// no translations, so every text reads as its source text.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "tests/oldgen/requests/entries/OldPlacementFixture.h"

using namespace oldplacement;

namespace {

using Flags = std::vector<std::pair<const char*, int>>;

struct OldCase {
  const char* label;
  long errcode;
  bool folder;
  // Batch values of the old store before the check.
  Flags batch;
  // The button the user taps on the alert, if any.
  std::optional<std::size_t> tap;
  Lines seen;
  // Batch values of the old store afterwards.
  Flags after = {};
  // "causemsg" of the refusal.
  std::string cause = {};
};

void PrintTo(const OldCase& c, std::ostream* os) { *os << c.label; }

// Marks a sign-out that found the client already marked refused.
class MarkingTrace : public OldTrace {
 public:
  void handleWithLogoutWithoutClearCache() override {
    if (KMData::sharedInstance()->isIPDisabled()) line("isIPDisabled");
    OldTrace::handleWithLogoutWithoutClearCache();
  }
};

class OldPlacementCheck : public OldPlacementFixture {
 protected:
  void SetUp() override {
    trace_ = std::make_shared<MarkingTrace>();
    OldPlacementFixture::SetUp();
    bob_ = org().userByAccount("bob")->id;
    file_ = docid("Alice/notes.txt");
    folder_ = docid("Alice/Documents");
    org().setLockHolder(file_, bob_);
    org().setLockHolder(folder_, bob_);
    store().setDestFolderName(std::string("Photos"));
  }

  std::shared_ptr<KMEntryPlacementRequest> request(Kind kind, const std::string& gns,
                                                   const std::shared_ptr<StepRecorder>& steps) {
    const std::string destination = docid("Alice/Photos");
    if (kind == Kind::Move) {
      auto move = KMMoveToRequest::initWithGNS_destparent(gns, destination);
      move->setMoveFailedDelegate(steps);
      return move;
    }
    auto copy = KMCopyToRequest::initWithGNS_destparent(gns, destination);
    copy->setCoDelegate(steps);
    return copy;
  }

  // Checks a failed attempt with the old server's answer (or the one given)
  // for the file "notes.txt" or the folder "Documents"; the lines seen.
  Lines checkOutcome(Kind kind, bool folder, const std::function<RequestOutcome(RequestOutcome)>& change = {},
                     ErrorDecision* decided = nullptr) {
    const std::string gns = folder ? folder_ : file_;
    const std::string name = folder ? "Documents" : "notes.txt";
    store().setIsNotFileType(folder);
    store().setParentDocName(name);
    auto steps = std::make_shared<StepRecorder>(trace_);
    auto r = request(kind, gns, steps);
    RequestOutcome o = r->sendRequestAndWait(r->sendRequestNativeSyncWithOndup("1"));
    if (change) o = change(o);
    // The run took it off the live list; the check finds it listed.
    KMRequestManager::sharedManager()->addRequest(r);
    ErrorDecision decision = r->checkDataException_withResponse_withError_withName(o.data, o.response, o.error, name);
    if (decided) *decided = decision;
    EXPECT_FALSE(isLive(r.get()));
    settle();
    return trace_->lines();
  }

  Lines check(Kind kind, const OldCase& c) {
    refuse(kind == Kind::Move ? "move" : "copy", c.errcode, c.cause);
    for (const auto& [flag, value] : c.batch) KMDataErrorPerformer::sharedPerformer()->setBatchValue(flag, value);
    if (c.tap) trace_->tapInTurn(std::vector<std::size_t>{*c.tap});
    Lines seen = checkOutcome(kind, c.folder);
    for (const auto& [flag, value] : c.after)
      EXPECT_EQ(KMDataErrorPerformer::sharedPerformer()->batchValue(flag), value) << flag;
    return seen;
  }

  std::string bob_, file_, folder_;
};

class OldMoveClauses : public OldPlacementCheck, public testing::WithParamInterface<OldCase> {};
class OldCopyClauses : public OldPlacementCheck, public testing::WithParamInterface<OldCase> {};

TEST_P(OldMoveClauses, ShowAndStepAsTheMoveTableSays) { EXPECT_EQ(check(Kind::Move, GetParam()), GetParam().seen); }
TEST_P(OldCopyClauses, ShowAndStepAsTheCopyTableSays) { EXPECT_EQ(check(Kind::Copy, GetParam()), GetParam().seen); }

std::string oldClauseName(const testing::TestParamInfo<OldCase>& info) { return info.param.label; }

// Bob holds "notes.txt" and "Documents".
INSTANTIATE_TEST_SUITE_P(
    Clauses, OldMoveClauses,
    testing::Values(
        // Same name: the dialog, or a notice the user may silence per kind.
        OldCase{"SameName", 403039, false, {}, std::nullopt, {"dialog"}, {{"appearSameFileNoChangeException", 0}}},
        // A choice remembered for files leaves a folder's conflict to the
        // dialog.
        OldCase{"RememberedForFilesAsksForAFolder", 403040, true, {{"isSelectRemember", 1}, {"chooseAlertStatus", 1}},
                std::nullopt, {"dialog"}},
        OldCase{"SameNameNoChangeRemembered", 403040, false, {{"isSelectRemember", 1}, {"chooseAlertStatus", 2}}, 1,
                {skippableLine("无法执行替换操作，您对同名文件\"notes.txt\"没有修改权限"), "moves"},
                {{"notWarnSameNameNoChangeAuthorization", 1}, {"notWarnSameNameNoChangeAuthorizationForFolder", 0}}},
        OldCase{"OtherKindRememberedFolder", 403041, true,
                {{"isSelectRememberForFolder", 1}, {"chooseAlertStatusForFolder", 2}}, 0,
                {skippableLine("无法执行合并操作，与当前文件夹\"Documents\"同名是一个文件"), "moves"},
                {{"appearDifferentTypeSameNameException", 1}}},
        // Locks: the holder's name for a file, the server's words for a
        // folder; one silenced notice for both kinds.
        OldCase{"Locked", 403031, false, {}, 1,
                {skippableLine("无法执行移动操作，文件\"notes.txt\"已被 Bob 锁定"), "moves"}, {{"notWarnIsLocked", 1}}},
        OldCase{"LockedFolder", 403031, true, {}, 0, {skippableLine(kServerWords), "moves"}},
        OldCase{"LockedFolderSilencedByAFile", 403031, true, {{"notWarnIsLocked", 1}}, std::nullopt, {"moves"}},
        OldCase{"SourceLocked", 403176, false, {}, 0,
                {skippableLine("无法执行移动操作，文件\"notes.txt\"已被 Bob 锁定"), "moves"}},
        OldCase{"SourceLockedFolderGoesOn", 403176, true, {}, std::nullopt, {"moves"}},
        OldCase{"DestinationLockedFolderGoesOn", 403175, true, {}, std::nullopt, {"moves"}},
        // Missing items, rights and levels: one flag per kind.
        OldCase{"FileGone", 404006, false, {{"notWarnFolderNotExist", 1}}, 1,
                {skippableLine("无法执行移动操作，文件\"notes.txt\"已不存在"), "moves"}, {{"notWarnFileNotExist", 1}}},
        OldCase{"FolderGoneNotSilencedByTheFileFlag", 404006, true, {{"notWarnFileNotExist", 1}}, 0,
                {skippableLine("无法执行移动操作，文件夹\"Documents\"已不存在"), "moves"}},
        OldCase{"FolderGoneSilenced", 404006, true, {{"notWarnFolderNotExist", 1}}, std::nullopt, {"moves"}},
        OldCase{"NoRightFolder", 403002, true, {{"notWarnNoRightMove", 1}}, 0,
                {skippableLine("无法执行移动操作，您对文件夹\"Documents\"没有复制与删除权限"), "moves"}},
        OldCase{"Classification", 403065, false, {}, 0,
                {skippableLine("无法执行移动操作，您对文件\"notes.txt\"的密级权限不足"), "moves"}},
        OldCase{"ClassificationFolder", 403065, true, {}, 1,
                {skippableLine("无法执行移动操作，您对文件夹\"Documents\"下某些子文件的密级权限不足"), "moves"},
                {{"noEnoughSecurityForFolder", 1}, {"noEnoughSecurityForFile", 0}}},
        // Ends on "好"; the destination's name, not the entry's.
        OldCase{"PathGone", 404013, false, {}, 0, {stopLine("无法执行移动操作，您选择的目标路径不存在"), "end"}},
        OldCase{"NoCreateRight", 403056, false, {}, 0,
                {stopLine("无法执行移动操作，您对选择的目标文件夹\"Photos\"没有新建权限"), "end"}},
        OldCase{"NoCreateRightUntapped", 403056, false, {}, std::nullopt,
                {stopLine("无法执行移动操作，您对选择的目标文件夹\"Photos\"没有新建权限")}},
        OldCase{"WatermarkLibrary", 403169, false, {}, 0, {stopLine("无法将文件移动到水印文档库"), "end"}},
        OldCase{"SendFileBoxGoesOnWhenTapped", 403155, false, {}, 0,
                {stopLine("无法执行移动操作，您没有对发送文件箱目录的操作权限"), "moves"}},
        // Frozen, real name, watermarks.
        OldCase{"AccountFrozen", 403171, false, {}, std::nullopt, {noticeLine("无法执行移动操作，您的账号已被冻结"), "end"}},
        OldCase{"DocumentFrozen", 403172, true, {}, std::nullopt, {noticeLine("无法执行移动操作，该文档已被冻结"), "end"}},
        OldCase{"RealNameEndsAtOnce", 403179, false, {}, std::nullopt,
                {"alert:提示|您未完成实名认证，无法进行移动，请在Web客户端进行验证|好 [old alert]", "end"}},
        OldCase{"CreatorRealName", 403180, false, {}, 0,
                {"alert:提示|该文档的创建者未完成实名认证，无法在其文档下进行移动|好 [old alert]", "end"}},
        OldCase{"Watermarking", 503005, false, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "moves"}},
        OldCase{"WatermarkStarting", 503006, true, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "moves"}},
        // Session and server: the end before the toast, on "好", or not at
        // all for a sign-out; the refused client is marked before its
        // sign-out.
        OldCase{"Internal", 500001, false, {}, std::nullopt, {"end", noticeLine("无法连接服务器")}},
        OldCase{"WrongPassword", 401006, false, {}, 0, {stopLine("账号或密码不正确"), "end"}},
        OldCase{"WrongPasswordUntapped", 401006, false, {}, std::nullopt, {stopLine("账号或密码不正确")}},
        OldCase{"UnlistedCode", 401003, false, {}, 0, {stopLine(kServerWords), "end"}},
        OldCase{"Expired", 401001, false, {}, 0, {"IPDisabled", stopLine("账户已失效或过期,请重新登录"), "end"}},
        // A disabled account is told and ends on "好"; nobody is signed out.
        OldCase{"AccountDisabled", 401004, false, {}, 0, {stopLine("账户已被禁用，请联系管理员"), "end"}},
        OldCase{"AccountLocked", 401020, true, {}, 0, {stopLine("账户已被锁定，锁定后的一小时内无法登录，请稍后重试"), "end"}},
        OldCase{"IdCardSignInOff", 401051, false, {}, 0,
                {"IPDisabled", stopLine("管理员已关闭身份证号登录，请重新登录"), "end"}},
        OldCase{"MethodRefused", 400003, false, {}, 0, {stopLine(kServerWords), "end"}},
        OldCase{"SessionRefused", 403047, false, {}, 0, {stopLine(kServerWords), "end"}},
        OldCase{"DeviceErased", 401010, true, {}, 0, {"InvalidDevice(erase)", stopLine("远程擦除数据成功，请重新登录")}},
        OldCase{"Quota", 403001, false, {}, 0, {skippableLine("文件\"notes.txt\"移动失败,目标位置配额空间不足"), "moves"}},
        OldCase{"DeviceDisabled", 401009, false, {}, 0,
                {"InvalidDevice(nil)", stopLine("本设备已被当前账号禁用，将退出登录")}},
        OldCase{"ClientBarred", 401033, false, {}, 0, {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}},
        OldCase{"NetworkChanged", 401036, false, {}, 0,
                {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}, {{"isIPDisabled", 0}}},
        OldCase{"AddressRange", 401031, false, {}, 0,
                {"isIPDisabled", "LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                {{"isIPDisabled", 1}}},
        OldCase{"BoundDevice", 401011, true, {}, 0,
                {"isIPDisabled", "LogoutWithoutClearCache",
                 stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                {{"isIPDisabled", 1}}},
        OldCase{"Resources", 404027, false, {}, std::nullopt,
                {"isIPDisabled", "LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")},
                {{"isIPDisabled", 1}}}),
    oldClauseName);

INSTANTIATE_TEST_SUITE_P(
    Clauses, OldCopyClauses,
    testing::Values(
        OldCase{"SameName", 403039, true, {}, std::nullopt, {"dialog"}},
        OldCase{"SameNameRememberedKeepBoth", 403039, false, {{"isSelectRemember", 1}, {"chooseAlertStatus", 1}},
                std::nullopt, {"resend:2"}},
        // Both locks of a copy name the holder of the same-name entry.
        OldCase{"Locked", 403031, false, {}, 0,
                {skippableLine("无法执行替换操作，同名文件\"notes.txt\"已被 Bob 锁定"), "copys"}},
        OldCase{"LockedFolder", 403031, true, {}, 0,
                {skippableLine("无法执行合并操作，同名文件\"Documents\"已被 Bob 锁定"), "copys"}},
        OldCase{"FolderGone", 404006, true, {}, 0, {skippableLine("无法执行复制操作，文件夹\"Documents\"已不存在"), "copys"},
                {{"notWarnFolderNotExist", 0}}},
        OldCase{"NoRight", 403002, false, {}, 1, {skippableLine("无法执行复制操作，您对文件\"notes.txt\"没有复制权限"), "copys"},
                {{"notWarnNoRightMove", 1}, {"notWarnFolderNoRightMove", 0}}},
        OldCase{"NoRightSilenced", 403002, false, {{"notWarnNoRightMove", 1}}, std::nullopt, {"copys"}},
        OldCase{"PathGone", 404013, true, {}, 0, {stopLine("无法执行复制操作，您选择的目标路径不存在"), "end"}},
        OldCase{"NoCreateRight", 403056, false, {}, 0,
                {stopLine("无法执行复制操作，您对选择的目标文件夹\"Photos\"没有新建权限"), "end"}},
        OldCase{"WatermarkLibrary", 403168, false, {}, 0, {stopLine("无法将文件复制到水印文档库"), "end"}},
        OldCase{"AccountFrozen", 403171, false, {}, std::nullopt, {noticeLine("无法执行复制操作，您的账号已被冻结"), "end"}},
        OldCase{"DocumentFrozen", 403172, false, {}, std::nullopt, {noticeLine("无法执行复制操作，该文档已被冻结"), "end"}},
        OldCase{"RealNameEndsAtOnce", 403179, false, {}, std::nullopt,
                {stopLine("您未完成实名认证，无法进行复制，请在Web客户端进行验证"), "end"}},
        OldCase{"CreatorRealName", 403180, true, {}, std::nullopt,
                {stopLine("该文档的创建者未完成实名认证，无法在其文档下进行复制"), "end"}},
        OldCase{"Watermarking", 503005, false, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "copys"}},
        OldCase{"WatermarkStarting", 503006, false, {}, std::nullopt, {noticeLine("正在制作水印，请稍后再试"), "copys"}},
        OldCase{"Internal", 500001, false, {}, std::nullopt, {"end", noticeLine("无法连接服务器")}},
        OldCase{"LockedAccount", 401020, false, {}, 0, {stopLine("账户已被锁定，锁定后的一小时内无法登录，请稍后重试"), "end"}},
        OldCase{"Expired", 401001, true, {}, 0, {"IPDisabled", stopLine("账户已失效或过期,请重新登录"), "end"}},
        OldCase{"AccountDisabled", 401004, false, {}, 0, {stopLine("账户已被禁用，请联系管理员"), "end"}},
        OldCase{"WrongPassword", 401006, false, {}, 0, {stopLine("账号或密码不正确"), "end"}},
        OldCase{"MethodRefused", 400003, false, {}, 0, {stopLine(kServerWords), "end"}},
        OldCase{"SessionRefused", 403047, true, {}, 0, {stopLine(kServerWords), "end"}},
        OldCase{"DeviceDisabled", 401009, false, {}, 0,
                {"InvalidDevice(nil)", stopLine("本设备已被当前账号禁用，将退出登录")}},
        OldCase{"ClientBarred", 401033, false, {}, 0, {"LogoutWithoutClearCache", stopLine("管理员已禁止此类客户端登录")}},
        OldCase{"NetworkChanged", 401036, false, {}, 0,
                {"LogoutWithoutClearCache", stopLine("您所在的网络环境已改变，请重新登录")}, {{"isIPDisabled", 0}}},
        OldCase{"Quota", 403001, true, {}, 1, {skippableLine("文件夹\"Documents\"复制失败,目标位置配额空间不足"), "copys"},
                {{"notWarnNoSpace", 1}}},
        OldCase{"Classification", 403065, false, {}, 0,
                {skippableLine("无法执行复制操作，您对文件\"notes.txt\"的密级权限不足"), "copys"}},
        OldCase{"UnlistedCode", 403175, false, {}, 0, {stopLine(kServerWords), "end"}},
        OldCase{"IdCardSignInOff", 401051, false, {}, 0,
                {"IPDisabled", stopLine("管理员已关闭身份证号登录，请重新登录"), "end"}},
        OldCase{"DeviceErased", 401010, false, {}, 0, {"InvalidDevice(erase)", stopLine("远程擦除数据成功，请重新登录")}},
        OldCase{"AddressRange", 401031, false, {}, 0,
                {"isIPDisabled", "LogoutWithoutClearCache", stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                {{"isIPDisabled", 1}}},
        OldCase{"BoundDevice", 401011, false, {}, 0,
                {"isIPDisabled", "LogoutWithoutClearCache",
                 stopLine("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                {{"isIPDisabled", 1}}},
        OldCase{"Resources", 404027, true, {}, std::nullopt,
                {"isIPDisabled", "LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")},
                {{"isIPDisabled", 1}}}),
    oldClauseName);

// A session that had already ended when the answer came is still told,
// and "好" still ends the batch; the sign-out runs again.
TEST_F(OldPlacementCheck, AnExpiredSessionIsToldWhenTheUserIsSignedOutAlready) {
  for (Kind kind : {Kind::Move, Kind::Copy}) {
    SCOPED_TRACE(kind == Kind::Move ? "move" : "copy");
    trace_->clear();
    store().setSFlagIsLogin(false);
    refuse(kind == Kind::Move ? "move" : "copy", 401001);
    trace_->tapInTurn(std::vector<std::size_t>{0});
    EXPECT_EQ(checkOutcome(kind, false), (Lines{"IPDisabled", stopLine("账户已失效或过期,请重新登录"), "end"}));
  }
}

// An answer the copy cannot ask for its errcode ends it, told in the
// table's base text: the platform's reason never reaches the user.
TEST_F(OldPlacementCheck, AnAnswerTheCopyCannotReadEndsItOnTheBaseText) {
  const struct {
    std::string body;
  } cases[] = {
      {R"([{"errcode":403002}])"},
      {R"({"errcode":null,"errmsg":"x"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    trace_->clear();
    refuse("copy", 403002);
    trace_->tapInTurn(std::vector<std::size_t>{0});
    const Lines seen = checkOutcome(Kind::Copy, false, [&](RequestOutcome o) {
      o.data = ns::Data(c.body.begin(), c.body.end());
      return o;
    });
    EXPECT_EQ(seen, (Lines{"end", noticeLine(store().getLocalizableStringForKey_withTable(
                                      KMData::sharedInstance()->answeredFailureText()))}));
  }
}

// The lock holder is asked for the document the refusal is about: the
// second word of "causemsg" when it is a document id, else the entry itself.
TEST_F(OldPlacementCheck, TheLockQueryAsksForTheDocumentTheCauseNames) {
  const std::string other = docid("Alice/Documents/readme.txt");
  org().setLockHolder(other, bob_);
  org().setLockHolder(file_, std::nullopt);
  struct Cause {
    Kind kind;
    long code;
    std::string cause;
    std::string asked;
    bool named;
  } causes[] = {
      {Kind::Move, 403175, "file " + other + " locked", other, true},
      {Kind::Move, 403175, other, file_, false},
      {Kind::Move, 403175, "file not-a-docid locked", file_, false},
      {Kind::Copy, 403031, "locked " + other, other, true},
      {Kind::Copy, 403031, "", file_, false},
      // The move's own lock is always the entry's.
      {Kind::Move, 403031, "locked " + other, file_, false},
  };
  for (const Cause& c : causes) {
    SCOPED_TRACE(std::to_string(c.code) + " \"" + c.cause + "\"");
    trace_->clear();
    korp().clearRequests();
    Lines seen = check(c.kind, OldCase{"", c.code, false, {}, 0, {}, {}, c.cause});
    auto asked = korp().requestsFor("/autolock", "getlockinfo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].json["docid"], ns::Value(c.asked));
    ASSERT_FALSE(seen.empty());
    const std::string named = c.code == 403175 || c.kind == Kind::Copy
                                  ? "无法执行替换操作，同名文件\"notes.txt\"已被 Bob 锁定"
                                  : "无法执行移动操作，文件\"notes.txt\"已被 Bob 锁定";
    EXPECT_EQ(seen[0], skippableLine(c.named ? named : kServerWords));
  }
}

// An answer that went through but arrived with a transport error, and one
// cancelled by the system: the first is a transport failure that ends the
// batch before its notice, the second shows nothing and still ends it.
TEST_F(OldPlacementCheck, ATransportErrorOnAnAnswerEndsTheBatchAndACancelShowsNothing) {
  struct Case {
    const char* label;
    long code;
    Lines seen;
  } cases[] = {
      {"connection lost", ns::NSURLErrorNetworkConnectionLost, {"end", noticeLine("无法连接服务器")}},
      {"cancelled", ns::NSURLErrorCancelled, {"end"}},
  };
  org().setLockHolder(file_, std::nullopt);
  for (Kind kind : {Kind::Move, Kind::Copy}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind == Kind::Move ? "move " : "copy ") + c.label);
      trace_->clear();
      ErrorDecision decision;
      const long code = c.code;
      Lines seen = checkOutcome(
          kind, false,
          [code](RequestOutcome o) {
            EXPECT_TRUE(o.isSuccess());
            o.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code);
            return o;
          },
          &decision);
      EXPECT_EQ(seen, c.seen);
      EXPECT_NE(decision.outcome, ErrorDecision::Outcome::Success);
      EXPECT_TRUE(notices().empty());
      // The server did as it was asked: the next case starts from the same tree.
      if (auto placed = org().entryAtNamePath("Alice/Photos/notes.txt")) org().remove(placed->docid);
      if (!org().entryAtNamePath("Alice/notes.txt")) file_ = addFile(docid("Alice"), "notes.txt").docid;
    }
  }
}

// The same-name refusals for a file and a folder, without and with the
// apply-to-all tick and each remembered choice: a remembered replace after
// 403040 or 403041 is a notice (or nothing once silenced), never a re-send.
TEST_F(OldPlacementCheck, TheSameNameMatrixFollowsTheTickAndTheRememberedChoice) {
  struct Refusal {
    long code;
    const char* fileRefusal;
    const char* folderRefusal;
  } refusals[] = {
      {403039, nullptr, nullptr},
      {403040, "无法执行替换操作，您对同名文件\"notes.txt\"没有修改权限",
       "无法执行合并操作，您对同名文件夹\"Documents\"没有修改权限"},
      {403041, "无法执行替换操作，与当前文件\"notes.txt\"同名是一个文件夹",
       "无法执行合并操作，与当前文件夹\"Documents\"同名是一个文件"},
  };
  for (Kind kind : {Kind::Move, Kind::Copy}) {
    const std::string next = kind == Kind::Move ? "moves" : "copys";
    for (const Refusal& r : refusals) {
      for (bool folder : {false, true}) {
        for (bool tick : {false, true}) {
          for (int choice : {1, 2, 3}) {
            for (bool silenced : {false, true}) {
              if (silenced && (!tick || choice != 2 || !r.fileRefusal)) continue;
              SCOPED_TRACE(std::string(kind == Kind::Move ? "move " : "copy ") + std::to_string(r.code) +
                           (folder ? " folder" : " file") + (tick ? " tick" : "") + " choice " +
                           std::to_string(choice) + (silenced ? " silenced" : ""));
              trace_->clear();
              OldPlacementBatch::resetBatchFlags();
              Flags batch{{folder ? "isSelectRememberForFolder" : "isSelectRemember", tick ? 1 : 0},
                          {folder ? "chooseAlertStatusForFolder" : "chooseAlertStatus", choice}};
              if (silenced) {
                const char* flag = r.code == 403040
                                       ? (folder ? "notWarnSameNameNoChangeAuthorizationForFolder"
                                                 : "notWarnSameNameNoChangeAuthorization")
                                       : (folder ? "notWarnFolderWithDifferentTypeSameNameAuthorization"
                                                 : "notWarnDifferentTypeSameNameAuthorization");
                batch.push_back({flag, 1});
              }
              Lines expected;
              if (!tick) {
                expected = {"dialog"};
              } else if (choice == 1) {
                expected = {"resend:2"};
              } else if (choice == 2 && !r.fileRefusal) {
                expected = {"resend:3"};
              } else if (choice == 2 && !silenced) {
                expected = {skippableLine(folder ? r.folderRefusal : r.fileRefusal), next};
              } else {
                expected = {next};
              }
              EXPECT_EQ(check(kind, OldCase{"", r.code, folder, batch, 0, {}}), expected);
              EXPECT_EQ(store().doingReplaceOrMerge(), tick && choice == 2 && !r.fileRefusal);
              store().setDoingReplaceOrMerge(false);
            }
          }
        }
      }
    }
  }
}

// The quota refusal: the plain wording while no replace or merge is under
// way (one flag for both kinds), the replace or merge wording during one.
TEST_F(OldPlacementCheck, QuotaWordingFollowsAReplaceOrMergeUnderWay) {
  struct Case {
    Kind kind;
    bool folder;
    bool replacing;
    Flags silenced;
    Lines seen;
  } cases[] = {
      {Kind::Move, false, false, {}, {skippableLine("文件\"notes.txt\"移动失败,目标位置配额空间不足"), "moves"}},
      {Kind::Move, true, true, {}, {skippableLine("文件夹\"Documents\"合并失败,目标位置配额空间不足"), "moves"}},
      {Kind::Copy, true, false, {}, {skippableLine("文件夹\"Documents\"复制失败,目标位置配额空间不足"), "copys"}},
      {Kind::Copy, false, true, {}, {skippableLine("文件\"notes.txt\"替换失败,目标位置配额空间不足"), "copys"}},
      {Kind::Move, true, false, {{"notWarnNoSpace", 1}}, {"moves"}},
      // Each flag guards its own wording only.
      {Kind::Move, false, false, {{"notWarnNoSpaceWhenReplace", 1}},
       {skippableLine("文件\"notes.txt\"移动失败,目标位置配额空间不足"), "moves"}},
      {Kind::Move, false, true, {{"notWarnNoSpace", 1}},
       {skippableLine("文件\"notes.txt\"替换失败,目标位置配额空间不足"), "moves"}},
      {Kind::Copy, true, true, {{"notWarnNoSpaceWhenMerge", 1}}, {"copys"}},
  };
  for (const Case& q : cases) {
    SCOPED_TRACE(std::string(q.kind == Kind::Move ? "move" : "copy") + (q.folder ? " folder" : " file") +
                 (q.replacing ? " replacing" : ""));
    trace_->clear();
    OldPlacementBatch::resetBatchFlags();
    store().setDoingReplaceOrMerge(q.replacing);
    EXPECT_EQ(check(q.kind, OldCase{"", 403001, q.folder, q.silenced, 0, {}}), q.seen);
    store().setDoingReplaceOrMerge(false);
  }
}

}  // namespace
