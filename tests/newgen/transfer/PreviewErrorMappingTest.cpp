// The large rendition's error map: every code it has a row for and a few it
// has none for, with what the user sees, the sign-outs and the preview
// record's state; and the answers without an "errcode" (bodies, statuses,
// URL-loading errors by connection). The package has no translations: every
// text reads as its source text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/newgen/transfer/DownloadFixture.h"

namespace {

using Lines = std::vector<std::string>;

ns::Data previewErrorAnswer(std::int64_t code) {
  const std::string body = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"}";
  return ns::Data(body.begin(), body.end());
}

ns::URLResponsePtr previewStatus(long status) {
  return ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields("http://127.0.0.1/x", status, "HTTP/1.1",
                                                                             ns::Dictionary{});
}

class PreviewMapFixture : public DownloadFixture {
 protected:
  // A preview record as the downloader hands it over: already failed (3).
  std::shared_ptr<DocPreview> failedPreview(const std::string& name) {
    auto record = insert<DocPreview>();
    record->setDocID(std::string("gns://A/P"));
    record->setDocName(name);
    record->setStatus(3);
    context_->save();
    return record;
  }
  Lines check(const std::shared_ptr<DocPreview>& record, const std::optional<ns::Data>& data, long status,
              const ns::ErrorPtr& error) {
    performer_->calls.clear();
    auto request = PXDPreviewDownloadRequest::initWithGNS_withLoadDocPreview(record->docID(), record);
    request->checkDataException_withResponse_withError(data, status ? previewStatus(status) : nullptr, error);
    ns::RunLoop::main().drain();
    return performer_->calls;
  }
};

struct PreviewCodeCase {
  std::int64_t code;
  Lines shown;
  std::int64_t status = 3;  // the preview record's state afterwards
};

const std::string kFrozenAccount = "无法执行上传操作，您的账号已被冻结";

const PreviewCodeCase kPreviewCodeCases[] = {
    {400003, {alert(kServerText)}},
    {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
    {401003, {alert("用户名或密码不正确")}},
    {401004, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}},
    {401006, {alert("账号或密码不正确")}},
    {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
    {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
    {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
    {401014, {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
    {401015, {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
    {401020, {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
    {401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
    {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
    {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
    {403002, {}},
    {403023, {}},
    {403027, {}, 5},
    {403047, {alert(kServerText)}},
    {403170, {notice("无法预览文件\"风景.png\"，水印制作失败")}},
    {403171, {notice(kFrozenAccount)}},
    // No handler of its own: the generic one tells its reason.
    {403172, {notice(kFrozenAccount)}},
    {403205, {notice("正在扫描病毒，请稍后再试")}},
    {404006, {}, 4},
    {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
    {500001, {notice("无法连接服务器")}},
    {503005, {notice("正在制作水印，请稍后再试")}},
    // No row here: the default, the server's text as a notice.
    {401012, {notice(kServerText)}},
    {401036, {notice(kServerText)}},
    {403001, {notice(kServerText)}},
    {403024, {notice(kServerText)}},
};

class PreviewCodeMapping : public PreviewMapFixture, public testing::WithParamInterface<PreviewCodeCase> {};

TEST_P(PreviewCodeMapping, ShowsItsRowAndSetsThePreviewState) {
  const PreviewCodeCase& c = GetParam();
  auto record = failedPreview("风景.png");
  EXPECT_EQ(check(record, previewErrorAnswer(c.code), 403, nullptr), c.shown);
  EXPECT_EQ(record->status(), c.status);
  // The map's state is not saved by it.
  EXPECT_EQ(record->hasChanges(), c.status != 3);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, PreviewCodeMapping, testing::ValuesIn(kPreviewCodeCases),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST_F(PreviewMapFixture, AnExpiredSessionWhileSignedOutSignsOutAndTellsNothing) {
  performer_->signedIn = false;
  auto record = failedPreview("风景.png");
  EXPECT_EQ(check(record, previewErrorAnswer(401001), 401, nullptr), Lines{"IPDisabled"});
  EXPECT_EQ(record->status(), 3);
}

// ---------------------------------------------------------------- answers without "errcode"

struct NoCodeCase {
  const char* what;
  std::optional<std::string> body;
  long status;
  std::optional<std::pair<std::string, long>> error;  // domain, code
  ns::NetworkKind network;
  Lines shown;
};

void PrintTo(const NoCodeCase& c, std::ostream* os) { *os << c.what; }

const std::string kNoConnection = notice("网络连接失败");
const std::string kTimedOut = notice("您的请求已超时");
const std::string kCannotConnect = notice("无法连接服务器");

const NoCodeCase kNoCodeCases[] = {
    {"a body without errcode, 200", std::string("{\"a\":1}"), 200, std::nullopt, ns::NetworkKind::WiFi, {}},
    {"a body without errcode, 500", std::string("{\"a\":1}"), 500, std::nullopt, ns::NetworkKind::WiFi,
     {kCannotConnect}},
    {"a body that is not JSON, 500", std::string("<html>"), 500, std::nullopt, ns::NetworkKind::WiFi,
     {kCannotConnect}},
    {"no body, 500, no error", std::nullopt, 500, std::nullopt, ns::NetworkKind::WiFi, {}},
    {"no body, no error", std::nullopt, 0, std::nullopt, ns::NetworkKind::WiFi, {}},
    {"no body, an error of another domain", std::nullopt, 0, std::make_pair(std::string("NSPOSIXErrorDomain"), 2L),
     ns::NetworkKind::WiFi, {}},
    {"timed out over Wi-Fi", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1001L),
     ns::NetworkKind::WiFi, {kTimedOut}},
    {"timed out over cellular", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1001L),
     ns::NetworkKind::Cellular, {kTimedOut}},
    {"timed out without a connection", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1001L),
     ns::NetworkKind::None, {kNoConnection}},
    {"refused over Wi-Fi", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1004L),
     ns::NetworkKind::WiFi, {kCannotConnect}},
    {"refused without a connection", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1004L),
     ns::NetworkKind::None, {kNoConnection}},
    // A run the system cancelled is no failure to tell.
    {"cancelled", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -999L), ns::NetworkKind::WiFi,
     {}},
};

class PreviewAnswersWithoutCode : public PreviewMapFixture, public testing::WithParamInterface<NoCodeCase> {};

TEST_P(PreviewAnswersWithoutCode, TellOnlyConnectionFailures) {
  const NoCodeCase& c = GetParam();
  kit::Reachability::setDeviceNetwork(c.network);
  auto record = failedPreview("风景.png");
  std::optional<ns::Data> body;
  if (c.body) body = ns::Data(c.body->begin(), c.body->end());
  ns::ErrorPtr error = c.error ? ns::Error::errorWithDomain_code_userInfo(c.error->first, c.error->second, {}) : nullptr;
  EXPECT_EQ(check(record, body, c.status, error), c.shown);
  EXPECT_EQ(record->status(), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, PreviewAnswersWithoutCode, testing::ValuesIn(kNoCodeCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
