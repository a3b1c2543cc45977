// The album backup's error table: for every code the class raised, the
// message, what the user is shown, the sign-outs before and after the raise,
// and what the backup does next; the codes a URL-loading error leaves to the
// network way; and what the server probe's outcome means.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupErrorTable.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace {

using C = ErrorClass;

struct AlbumRowCase {
  std::int64_t errcode;
  std::optional<C> raised;
  std::string reason;
  // "alert:<text>", "notice:<text>" or "".
  std::string shown;
  std::vector<std::string> followUps = {};
  std::vector<std::string> signOutsFirst = {};
  std::vector<std::string> signOutsInHandler = {};
};

void PrintTo(const AlbumRowCase& c, std::ostream* os) { *os << "errcode " << c.errcode; }

std::string albumSignOutName(SignOutKind kind) {
  switch (kind) {
    case SignOutKind::IPDisabled: return "IPDisabled";
    case SignOutKind::LogoutWithoutClearCache: return "LogoutWithoutClearCache";
    case SignOutKind::InvalidDevice: return "InvalidDevice(nil)";
    case SignOutKind::InvalidDeviceErase: return "InvalidDevice(erase)";
  }
  return "";
}

std::vector<std::string> albumSignOutsOf(const std::vector<ErrorAction>& actions) {
  std::vector<std::string> names;
  for (const ErrorAction& a : actions)
    if (a.kind == ErrorAction::Kind::SignOut) names.push_back(albumSignOutName(a.signOut));
  return names;
}

std::string albumShownOf(const std::vector<ErrorAction>& actions) {
  for (const ErrorAction& a : actions) {
    if (a.kind == ErrorAction::Kind::Alert) return "alert:" + a.alert.message;
    if (a.kind == ErrorAction::Kind::Notice) return "notice:" + a.notice.text;
  }
  return "";
}

ErrorAnswer albumAnswer(std::int64_t errcode, const std::string& extra = "") {
  ErrorAnswer answer;
  const std::string body =
      "{\"errcode\":" + std::to_string(errcode) + ",\"errmsg\":\"server says\"" + extra + "}";
  answer.data = ns::Data(body.begin(), body.end());
  answer.statusCode = static_cast<std::int64_t>(errcode / 1000);
  answer.signedIn = true;
  answer.requestKinds = {"PXDPhotoAutoUploadRequest", "PXDBaseRequest"};
  answer.arguments.set(AlbumBackupErrors::kDocNameArgument, "IMG_0001.JPG");
  return answer;
}

const Localizer albumSameText = [](std::string_view key) { return std::string(key); };

class AlbumBackupRowsTest : public testing::TestWithParam<AlbumRowCase> {};

TEST_P(AlbumBackupRowsTest, EachCodeRaisesShowsAndMovesTheBackupAsItsRowSays) {
  const AlbumRowCase& c = GetParam();
  ErrorDecision d = ErrorMapping::decide(albumAnswer(c.errcode), *AlbumBackupErrors::table(), albumSameText);
  EXPECT_EQ(d.raised, c.raised);
  if (c.raised) {
    EXPECT_EQ(d.outcome, ErrorDecision::Outcome::Caught);
    EXPECT_EQ(d.reason, c.reason);
    EXPECT_EQ(d.name, "提示");
  } else {
    EXPECT_NE(d.outcome, ErrorDecision::Outcome::Caught);
  }
  EXPECT_EQ(albumShownOf(d.reaction), c.shown);
  EXPECT_EQ(d.followUps, c.followUps);
  EXPECT_EQ(albumSignOutsOf(d.beforeRaise), c.signOutsFirst);
  EXPECT_EQ(albumSignOutsOf(d.reaction), c.signOutsInHandler);
}

const char* kPause = AlbumBackupErrors::kPauseBackup;
const char* kAbandon = AlbumBackupErrors::kAbandonAsset;

INSTANTIATE_TEST_SUITE_P(
    Codes, AlbumBackupRowsTest,
    testing::Values(
        AlbumRowCase{400002, C::KMRequestParametersIncorrectException, "server says", "", {kAbandon}},
        AlbumRowCase{400004, C::KMRequestJsonIncorrectException, "server says", "", {kAbandon}},
        AlbumRowCase{401001, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                     "alert:账户已失效或过期,请重新登录", {}, {"IPDisabled"}},
        AlbumRowCase{401004, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员",
                     "alert:账户已被禁用，请联系管理员", {}, {"InvalidDevice(nil)"}},
        AlbumRowCase{401009, C::KMRequestDeviceInfoException, "本设备已被当前账号禁用，将退出登录",
                     "alert:本设备已被当前账号禁用，将退出登录", {}, {"InvalidDevice(nil)"}},
        AlbumRowCase{401010, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录",
                     "alert:远程擦除数据成功，请重新登录", {}, {"InvalidDevice(erase)"}},
        AlbumRowCase{401011, C::KMRequestLoginAccountOnlyBoundedDevice, "server says",
                     "alert:当前设备无法登录，请使用绑定的设备登录或联系管理员", {}, {}, {"LogoutWithoutClearCache"}},
        AlbumRowCase{401031, C::KMRequestIPDisabled, "server says", "alert:您受到IP网段限制，无法继续登录，\n请联系管理员",
                     {}, {}, {"LogoutWithoutClearCache"}},
        AlbumRowCase{401033, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录",
                     "alert:管理员已禁止此类客户端登录", {}, {"LogoutWithoutClearCache"}},
        AlbumRowCase{401036, C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录",
                     "alert:您所在的网络环境已改变，请重新登录", {}, {}, {"LogoutWithoutClearCache"}},
        AlbumRowCase{403001, C::KMRequestNotSpaceQuotaException, "server says", "notice:自动备份失败，配额空间不足",
                     {kPause}},
        AlbumRowCase{403002, C::KMRequestNotHandleAuthorizationException, "server says",
                     "notice:无法上传，您的访问权限不足", {kPause}},
        AlbumRowCase{403014, C::KMRequestHasUploded, "server says", "", {AlbumBackupErrors::kMarkSucceeded}},
        AlbumRowCase{403059, C::KMRequestCheckDataFailed, "server says", "", {kAbandon}},
        AlbumRowCase{403104, C::KMRequestNotPhysicalSpaceException, "server says", "alert:server says", {kPause}},
        AlbumRowCase{403171, C::KMRequestServerAccountHaveFrozenException, "上传失败，您的账号已被冻结",
                     "notice:上传失败，您的账号已被冻结", {kPause}},
        AlbumRowCase{403172, C::KMRequestServerFileCreatorHaveFrozenException, "上传失败，该文档已被冻结",
                     "notice:上传失败，该文档已被冻结", {kPause}},
        AlbumRowCase{403181, C::KMRequestTransferFileLimitFormatException,
                     "上传失败，文件\"IMG_0001.JPG\"格式已被禁止上传",
                     "notice:上传失败，文件\"IMG_0001.JPG\"格式已被禁止上传", {kPause}},
        AlbumRowCase{404006, C::KMRequestFileNotExistException, "server says", "",
                     {AlbumBackupErrors::kRecreateFolder}},
        AlbumRowCase{404027, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问",
                     "notice:服务器资源不足，无法访问", {}, {}, {"LogoutWithoutClearCache"}},
        AlbumRowCase{500001, C::KMRequestServerInternalErrorException, "自动备份失败", "notice:自动备份失败",
                     {kPause}},
        AlbumRowCase{501002, std::nullopt, "", "", {}},
        // Codes without a row: the server's text, the backup paused.
        AlbumRowCase{403024, C::KMConnectionFailedException, "server says", "notice:server says", {kPause}},
        AlbumRowCase{400012, C::KMConnectionFailedException, "server says", "notice:server says", {kPause}}),
    [](const testing::TestParamInfo<AlbumRowCase>& info) { return "errcode" + std::to_string(info.param.errcode); });

TEST(AlbumBackupTableTest, TheSizeLimitNamesTheFileAndALimitOfZeroWithoutDetail) {
  ErrorDecision d = ErrorMapping::decide(albumAnswer(403070), *AlbumBackupErrors::table(), albumSameText);
  const std::string expected = "上传失败，文件\"IMG_0001.JPG\"已超出" + ns::formatByteCount(0) + "文件的大小限制";
  EXPECT_EQ(d.raised, C::KMRequestTransferFileLimitSizeException);
  EXPECT_EQ(d.reason, expected);
  EXPECT_EQ(albumShownOf(d.reaction), "notice:" + expected);
  EXPECT_EQ(d.followUps, std::vector<std::string>{kPause});
}

TEST(AlbumBackupTableTest, SignInRowsRaiseOnlyWhileSignedInButSignOutFirstAlways) {
  for (std::int64_t code : {401001, 401004, 401051}) {
    SCOPED_TRACE(code);
    ErrorAnswer answer = albumAnswer(code);
    answer.signedIn = false;
    ErrorDecision d = ErrorMapping::decide(answer, *AlbumBackupErrors::table(), albumSameText);
    EXPECT_FALSE(d.raised);
    EXPECT_EQ(albumShownOf(d.reaction), "");
    EXPECT_EQ(albumSignOutsOf(d.beforeRaise).size(), 1u);
  }
}

TEST(AlbumBackupTableTest, APlatformErrorWithoutAnswerTakesTheDefaultRowWithoutText) {
  ErrorAnswer answer;
  answer.error = ns::Error::errorWithDomain_code_userInfo("PhotoLibraryErrorDomain", 4, {});
  ErrorDecision d = ErrorMapping::decide(answer, *AlbumBackupErrors::table(), albumSameText);
  EXPECT_EQ(d.raised, C::KMConnectionFailedException);
  EXPECT_EQ(d.reason, "");
  EXPECT_EQ(d.followUps, std::vector<std::string>{kPause});
}

// A URL-loading error goes the network way unless its code is one looked at
// before it; 403171, 403172 and 501002 are looked at only after it.
TEST(AlbumBackupTableTest, OnlyTheEarlyCodesOutrankTheNetworkWay) {
  auto table = AlbumBackupErrors::table();
  for (std::int64_t code : AlbumBackupErrors::mappedCodes())
    EXPECT_NE(table->rowForCode(code, false, true), nullptr) << code;
  for (std::int64_t code : {403171, 403172, 501002, 403024, -1001, -999}) {
    EXPECT_EQ(table->rowForCode(code, false, true), nullptr) << code;
  }
  for (std::int64_t code : {403171, 403172, 501002}) EXPECT_NE(table->rowForCode(code, false, false), nullptr) << code;
}

struct ProbeCase {
  const char* name;
  bool answered200;
  int reachability;
  long errorCode;
  bool paused;
  bool serverReached;
  std::optional<std::string> text;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class AlbumBackupProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(AlbumBackupProbeTest, TheProbesOutcomeDecidesBetweenWaitingAndPausing) {
  const ProbeCase& c = GetParam();
  auto outcome = AlbumBackupErrors::probeOutcome(c.answered200, c.reachability, c.errorCode, c.paused);
  EXPECT_EQ(outcome.serverReached, c.serverReached);
  EXPECT_EQ(outcome.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AlbumBackupProbeTest,
    testing::Values(ProbeCase{"answered", true, 2, 0, false, true, std::nullopt},
                    ProbeCase{"unreachable", false, 0, -1004, false, false, std::nullopt},
                    ProbeCase{"timeoutCellular", false, 1, -1001, false, false, "您的请求已超时"},
                    ProbeCase{"timeoutWiFi", false, 2, -1001, false, false, "无法连接服务器"},
                    ProbeCase{"refused", false, 2, -1004, false, false, "无法连接服务器"},
                    ProbeCase{"statusOnly", false, 1, 0, false, false, "无法连接服务器"},
                    ProbeCase{"pausedMeanwhile", false, 2, -1004, true, false, std::nullopt},
                    ProbeCase{"cancelled", false, 2, -999, false, false, std::nullopt}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// The old generation's probe tells a time-out as such over Wi-Fi as well;
// every other outcome is the new one's.
TEST(AlbumBackupProbeTest, TheOldProbeTellsATimeOutOverAnyConnection) {
  const ProbeCase cases[] = {
      {"timeoutWiFi", false, 2, -1001, false, false, "您的请求已超时"},
      {"timeoutCellular", false, 1, -1001, false, false, "您的请求已超时"},
      {"timeoutUnreachable", false, 0, -1001, false, false, std::nullopt},
      {"refused", false, 2, -1004, false, false, "无法连接服务器"},
      {"pausedMeanwhile", false, 2, -1004, true, false, std::nullopt},
      {"answered", true, 2, 0, false, true, std::nullopt},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = AlbumBackupErrors::probeOutcome(c.answered200, c.reachability, c.errorCode, c.paused, true);
    EXPECT_EQ(outcome.serverReached, c.serverReached);
    EXPECT_EQ(outcome.text, c.text);
  }
}

}  // namespace
