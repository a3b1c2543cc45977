// The common response check, as the server-time and watermark-configuration
// requests carry it: the three roads (no body, no "errcode", "errcode"), the
// transport ladder, the errcode rows and their clauses, the request's
// message fields, and the request off the live list on every road.
#include <gtest/gtest.h>

#include "newgen/requests/metadata/PXDGetDocWaterConfigRequest.h"
#include "newgen/requests/metadata/PXDServerTimeRequest.h"
#include "newgen/store/PXDData.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

using C = ErrorClass;

struct CommonCase {
  const char* name;
  std::optional<std::string> body;  // nothing: no body
  long status;
  long errorCode;  // 0: no error
  Net network;
  bool signedIn;
  std::optional<ErrorClass> raised;
  std::string reason;
  Lines shown;
  std::optional<std::string> errorMessage = std::nullopt;  // the request's afterwards
  std::optional<std::string> deviceMessage = std::nullopt;
  const char* errorDomain = ns::NSURLErrorDomain;

  // Failures name the case, not its bytes.
  friend void PrintTo(const CommonCase& c, std::ostream* os) { *os << c.name; }
};

std::string commonCoded(long long code, const std::string& extra = ",\"errmsg\":\"服务器的原话\"") {
  return "{\"errcode\":" + std::to_string(code) + extra + "}";
}

const std::string kCommonHtml = "<html><body><h1>Bad Gateway</h1></body></html>";
const std::string kCommonFrozen = "无法执行上传操作，您的账号已被冻结";

class CommonCheck : public MetadataFixture, public testing::WithParamInterface<CommonCase> {};

TEST_P(CommonCheck, RaisesTellsAndCleansUpAsTheCommonCheckSays) {
  const CommonCase& c = GetParam();
  kit::Reachability::setDeviceNetwork(c.network);
  boxes_->signedIn = c.signedIn;
  std::optional<ns::Data> data;
  if (c.body) data = body(*c.body);
  ns::ErrorPtr error;
  if (c.errorCode) error = ns::Error::errorWithDomain_code_userInfo(c.errorDomain, c.errorCode);
  ns::URLResponsePtr response = c.status ? status(c.status) : nullptr;

  // Both classes carry the common check unchanged.
  for (std::shared_ptr<PXDBaseRequest> request :
       {std::shared_ptr<PXDBaseRequest>(PXDServerTimeRequest::init()),
        std::shared_ptr<PXDBaseRequest>(PXDGetDocWaterConfigRequest::init())}) {
    SCOPED_TRACE(request->className());
    request->setErrorMessage(std::string("earlier"));
    EXPECT_EQ(checked(request, data, response, error), c.shown);
    EXPECT_EQ(request->errorMessage(), c.errorMessage);
    EXPECT_EQ(request->strDeviceMsg(), c.deviceMessage);
  }
  // The class and reason the check raised and caught.
  auto request = PXDServerTimeRequest::init();
  ErrorDecision d = PXDRequestTableCheck::check(*request, PXDServerTimeRequest::errorTable(), data, response, error);
  EXPECT_EQ(d.raised, c.raised);
  EXPECT_EQ(d.reason, c.reason);
  if (c.raised) {
    EXPECT_EQ(d.name, *c.raised == C::KMConnectionFailedException ? "连接服务器失败" : "提示");
  }
}

const std::string kCommonExpired = "账户已失效或过期,请重新登录";
const std::string kCommonErase = "远程擦除数据成功，请重新登录";
const std::string kCommonIPRange = "您受到IP网段限制，无法继续登录，\n请联系管理员";

INSTANTIATE_TEST_SUITE_P(
    Roads, CommonCheck,
    testing::Values(
        // No body: the platform error decides.
        CommonCase{"NoBodyNoError", std::nullopt, 0, 0, Net::WiFi, true, std::nullopt, "", {}, "earlier"},
        CommonCase{"NoBodyOtherDomain", std::nullopt, 0, 4, Net::WiFi, true, std::nullopt, "", {}, "earlier",
                   std::nullopt, "NSCocoaErrorDomain"},
        CommonCase{"OfflineShortCut", std::nullopt, 301, 0, Net::WiFi, true, std::nullopt, "", {}, "earlier"},
        CommonCase{"TimeOutOnWiFi", std::nullopt, 0, -1001, Net::WiFi, true, C::KMConnectionFailedException,
                   "无法连接服务器", {box("无法连接服务器")}, "earlier"},
        CommonCase{"TimeOutOnCellular", std::nullopt, 0, -1001, Net::Cellular, true, C::KMConnectionFailedException,
                   "您的请求已超时", {box("您的请求已超时")}, "earlier"},
        CommonCase{"TimeOutWithoutNetwork", std::nullopt, 0, -1001, Net::None, true, C::KMConnectionFailedException,
                   "网络连接失败", {box("网络连接失败")}, "earlier"},
        CommonCase{"CannotConnectOnCellular", std::nullopt, 0, -1004, Net::Cellular, true,
                   C::KMConnectionFailedException, "无法连接服务器", {box("无法连接服务器")}, "earlier"},
        // A run the system cancelled is told to nobody.
        CommonCase{"Cancelled", std::nullopt, 0, -999, Net::None, true, C::KMConnectionFailedException, "", {},
                   "earlier"},
        // A body without "errcode": only status 200 with JSON is silent; a
        // 200 with a body that is no JSON is the server's failure.
        CommonCase{"HtmlWith200", kCommonHtml, 200, 0, Net::WiFi, true, C::KMRequestServerInternalErrorException,
                   PXDData::kAnsweredFailureText, {alert(PXDData::kAnsweredFailureText)}, PXDData::kAnsweredFailureText},
        CommonCase{"HtmlWith500", kCommonHtml, 500, 0, Net::WiFi, true, C::KMConnectionFailedException, "无法连接服务器",
                   {box("无法连接服务器")}, "earlier"},
        CommonCase{"ObjectWith201", "{\"time\":1}", 201, 0, Net::WiFi, true, C::KMConnectionFailedException,
                   "无法连接服务器", {box("无法连接服务器")}, "earlier"},
        CommonCase{"EmptyBodyWith502", "", 502, 0, Net::Cellular, true, C::KMConnectionFailedException,
                   "无法连接服务器", {box("无法连接服务器")}, "earlier"},
        // An answer that is no JSON object has no "errcode".
        CommonCase{"ArrayWith500", "[1,2]", 500, 0, Net::WiFi, true, C::KMConnectionFailedException, "无法连接服务器",
                   {box("无法连接服务器")}, "earlier"},
        CommonCase{"ArrayWith200", "[1,2]", 200, 0, Net::WiFi, true, std::nullopt, "", {}, "earlier"},
        // An "errcode" is never success, whatever the status.
        CommonCase{"ErrcodeZeroWith200", commonCoded(0), 200, 0, Net::WiFi, true, C::KMRequestLoginInfoException, kServerText,
                   {alert(kServerText)}, kServerText},
        CommonCase{"MissingEntryWithoutText", commonCoded(404006, ""), 404, 0, Net::WiFi, true,
                   C::KMRequestFileNotExistException, "", {alert("该文件或目录不存在")}, std::nullopt},
        CommonCase{"ExpiredSignedIn", commonCoded(401001), 401, 0, Net::WiFi, true, C::KMRequestLoginInfoException, kCommonExpired,
                   {"IPDisabled", alert(kCommonExpired)}, kCommonExpired},
        CommonCase{"ExpiredSignedOut", commonCoded(401001), 401, 0, Net::WiFi, false, std::nullopt, "", {"IPDisabled"},
                   kServerText},
        CommonCase{"RemoteErase", commonCoded(401010), 401, 0, Net::WiFi, true, C::KMRequestDeviceInfoException, kCommonErase,
                   {"InvalidDevice(erase)", alert(kCommonErase)}, kServerText, kCommonErase},
        CommonCase{"DisabledDevice", commonCoded(401009), 401, 0, Net::WiFi, true, C::KMRequestDeviceInfoException,
                   "本设备已被当前账号禁用，将退出登录",
                   {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}, kServerText,
                   "本设备已被当前账号禁用，将退出登录"},
        CommonCase{"Between403143And403146", commonCoded(403144), 403, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   kServerText, {alert(kServerText)}, kServerText},
        CommonCase{"IPRange", commonCoded(401031), 401, 0, Net::WiFi, true, C::KMRequestIPDisabled, kServerText,
                   {"LogoutWithoutClearCache", alert(kCommonIPRange)}, kServerText},
        CommonCase{"ErrcodeAsText", "{\"errcode\":\"401031\",\"errmsg\":\"服务器的原话\"}", 401, 0, Net::WiFi, true,
                   C::KMRequestIPDisabled, kServerText, {"LogoutWithoutClearCache", alert(kCommonIPRange)}, kServerText}),
    [](const testing::TestParamInfo<CommonCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Codes, CommonCheck,
    testing::Values(
        CommonCase{"WrongPassword", commonCoded(401003), 401, 0, Net::WiFi, true,
                   C::KMRequestLoginInvalidAccountPasswordException, kServerText, {alert("用户名或密码不正确")},
                   kServerText},
        CommonCase{"DisabledAccount", commonCoded(401004), 401, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   "账户已被禁用，请联系管理员", {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")},
                   "账户已被禁用，请联系管理员"},
        CommonCase{"BoundDevice", commonCoded(401011), 401, 0, Net::WiFi, true, C::KMRequestLoginAccountOnlyBoundedDevice,
                   kServerText,
                   {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                   kServerText},
        // The password notices are no rows of this check.
        CommonCase{"PasswordExpired", commonCoded(401012), 401, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   kServerText, {alert(kServerText)}, kServerText},
        CommonCase{"InitialPassword", commonCoded(401017), 401, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   kServerText, {alert(kServerText)}, kServerText},
        CommonCase{"LockedAccount", commonCoded(401020), 401, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   "账户已被锁定，锁定后的一小时内无法登录，请稍后重试",
                   {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")},
                   "账户已被锁定，锁定后的一小时内无法登录，请稍后重试"},
        CommonCase{"DisabledClient", commonCoded(401033), 401, 0, Net::WiFi, true,
                   C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录",
                   {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, "管理员已禁止此类客户端登录"},
        CommonCase{"NetworkChanged", commonCoded(401036), 401, 0, Net::WiFi, true,
                   C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录",
                   {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
                   "您所在的网络环境已改变，请重新登录"},
        CommonCase{"IdentityCardClosed", commonCoded(401051), 401, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   "管理员已关闭身份证号登录，请重新登录", {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")},
                   "管理员已关闭身份证号登录，请重新登录"},
        CommonCase{"NoRight", commonCoded(403002), 403, 0, Net::WiFi, true, C::KMRequestNotHandleAuthorizationException,
                   kServerText, {alert("加载失败，您的访问权限不足")}, kServerText},
        CommonCase{"CommentsOff", commonCoded(403142), 403, 0, Net::WiFi, true, C::KMRequestCommentNotOpen, kServerText,
                   {alert("加载失败，评论功能没有正常启用，请联系管理员")}, kServerText},
        CommonCase{"CommentsOffOnDelete", commonCoded(403143), 403, 0, Net::WiFi, true, C::KMRequestCommentNotOpenWhenDelete,
                   kServerText, {alert("删除失败，评论功能没有正常启用，请联系管理员")}, kServerText},
        CommonCase{"OverMaxPermission", commonCoded(403146), 403, 0, Net::WiFi, true,
                   C::KMRequestInterLinkSetOverMaxPermeException, kServerText, {alert("......")}, kServerText},
        CommonCase{"OverMaxTime", commonCoded(403147), 403, 0, Net::WiFi, true, C::KMRequestInterLinkSetOverMaxTimeException,
                   kServerText, {alert("......")}, kServerText},
        CommonCase{"NotOwner", commonCoded(403173), 403, 0, Net::WiFi, true, C::KMRequestInterLinkCannotSetOwnerException,
                   kServerText, {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}, kServerText},
        // The same text, two classes, two notices of the store.
        CommonCase{"AccountFrozen", commonCoded(403171), 403, 0, Net::WiFi, true, C::KMRequestServerAccountHaveFrozenException,
                   kCommonFrozen, {notice(kCommonFrozen)}, kCommonFrozen},
        CommonCase{"CreatorFrozen", commonCoded(403172), 403, 0, Net::WiFi, true,
                   C::KMRequestServerFileCreatorHaveFrozenException, kCommonFrozen, {notice(kCommonFrozen)}, kCommonFrozen},
        CommonCase{"MissingEntry", commonCoded(404006), 404, 0, Net::WiFi, true, C::KMRequestFileNotExistException,
                   kServerText, {alert("该文件或目录不存在")}, kServerText},
        CommonCase{"NoResources", commonCoded(404027), 404, 0, Net::WiFi, true,
                   C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问",
                   {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, "服务器资源不足，无法访问"},
        CommonCase{"InternalErrorIsTheDefault", commonCoded(500001), 500, 0, Net::WiFi, true, C::KMRequestLoginInfoException,
                   kServerText, {alert(kServerText)}, kServerText},
        CommonCase{"PasswordRule", commonCoded(401014), 401, 0, Net::WiFi, true, C::KMChangeNewPasswordException,
                   "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。",
                   {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")},
                   "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。"}),
    [](const testing::TestParamInfo<CommonCase>& info) { return std::string(info.param.name); });

// Classes no row raises still have their clauses, for an error raised
// elsewhere in the check.
TEST(CommonCheckClauses, ClassesTheRowsNeverRaiseAreToldByTheirOwnClauses) {
  struct Case {
    std::optional<ErrorClass> caught;
    std::optional<std::int64_t> status;
    std::string title;
    std::string message;
  } cases[] = {
      {C::KMConnectionTimedOutException, std::nullopt, "提示", "连接超时"},
      {C::KMConnectionStatusCodeException, 502, "提示", "服务器正在维护，请稍后再试"},
      {C::KMConnectionStatusCodeException, 503, "提示", "服务器状态异常，请稍后重试"},
      {C::KMRequestSystemException, std::nullopt, "登录失败", "服务器异常，请稍后重试"},
      {C::KMRequestServiceException, std::nullopt, "登录失败", "服务器异常，请稍后重试"},
      {C::KMRequestProductionException, std::nullopt, "登录失败", "原因"},
      // Any other platform exception: an alert of its reason.
      {std::nullopt, std::nullopt, "提示", "原因"},
      {C::KMRequestLoginNoticeChangeInitPasswordException, std::nullopt, "提示", "原因"},
  };
  for (const Case& c : cases) {
    ErrorDecision d = ErrorMapping::react(c.caught, "原因", c.status, ErrorAnswer{}, *PXDServerTimeRequest::errorTable(),
                                          [](std::string_view key) { return std::string(key); });
    ASSERT_EQ(d.reaction.size(), 1u);
    EXPECT_EQ(d.reaction[0].kind, ErrorAction::Kind::Alert);
    EXPECT_EQ(d.reaction[0].alert.title, c.title);
    EXPECT_EQ(d.reaction[0].alert.message, c.message);
  }
}

// A check called twice for the same request: the second finds it no longer
// listed and changes nothing else.
TEST_F(MetadataFixture, ASecondCheckOfTheSameRequestFindsItOffTheList) {
  auto request = PXDServerTimeRequest::init();
  request->sendRequestNativeSync();
  request->sendRequestNativeSync();
  request->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  EXPECT_FALSE(isLive(request.get()));
  request->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_TRUE(boxes_->calls.empty());
}

// A clause that fails while it is carried out (here the alert view throws)
// ends the check after its clean-up: nothing reaches the caller, whose
// completion would otherwise never end.
class ClauseFailingPerformer : public BoxRecordingPerformer {
 public:
  bool throwsNonStandard = false;
  void showAlert(const ErrorAlert&, AlertBlock) override {
    if (throwsNonStandard) throw 42;
    throw std::runtime_error("no alert view");
  }
};

TEST_F(MetadataFixture, AnErrorInsideAClauseEndsTheCheckAfterItsCleanUp) {
  auto failing = std::make_shared<ClauseFailingPerformer>();
  PXDRequestTableCheck::setPerformer(failing);
  for (bool nonStandard : {false, true}) {
    failing->throwsNonStandard = nonStandard;
    auto request = PXDServerTimeRequest::init();
    listAgain(request);
    EXPECT_NO_THROW(request->checkDataException_withResponse_withError(errorBody(401031), status(401), nullptr));
    EXPECT_FALSE(isLive(request.get()));
    // The sign-out before the alert was still asked for.
    EXPECT_EQ(failing->calls.back(), "LogoutWithoutClearCache");
    ErrorDecision d = PXDRequestTableCheck::check(*request, PXDServerTimeRequest::errorTable(), errorBody(403002),
                                                  status(403), nullptr);
    EXPECT_NE(d.outcome, ErrorDecision::Outcome::Success) << "a failed exchange never reads as a success";
  }
}

}  // namespace
