// The download's own error mapping: every code it knows, with what the user
// sees, the sign-outs, the IP flag and the record's new state; where the
// size, type and watermark texts go (open screen, the open-with-another-app
// view, the download list); and the network rows of answers without an
// "errcode". The package has no translations: every text reads as its
// source text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/transfer/DownloadErrorTable.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URLResponse.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/newgen/transfer/DownloadFixture.h"

namespace {

using Lines = std::vector<std::string>;

// `extra` is put in before the closing brace, so it must begin with a comma: ",\"detail\":{}"
// gives an object with errcode, errmsg and detail. An empty `extra` leaves the first two.
ns::Data errorAnswer(std::int64_t code, const std::string& extra = "") {
  const std::string body = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"" + extra + "}";
  return ns::Data(body.begin(), body.end());
}

ns::URLResponsePtr httpStatus(long status) {
  return ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields("http://127.0.0.1/x", status, "HTTP/1.1",
                                                                             ns::Dictionary{});
}

// One code with all it should cause. An empty status means the record keeps the state 1 it started
// with, and the IP flag is named only in the rows that set it.
struct CodeCase {
  std::int64_t code;
  Lines shown;
  std::optional<std::int64_t> status;  // the record's state afterwards, when the row sets one
  bool marksIPDisabled = false;
};

// Written out in full because its title is not the "提示" that alert() gives. It must stay above the
// table, since objects in one file are initialised in the order of their definitions.
const std::string kFrozen = "alert:未知错误|无法执行上传操作，您的账号已被冻结|好";

// `shown` is compared as a whole list, so its order counts: a sign-out is expected before the text
// that explains it. The limit in the 403070 row comes from the answer's detail: 1048576 bytes are
// 1024 × 1024 and read as "1 MB".
const CodeCase kCodeCases[] = {
    {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}, std::nullopt},
    {401004, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}, std::nullopt},
    {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}, std::nullopt},
    {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}, std::nullopt},
    {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, std::nullopt, true},
    {401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}, std::nullopt, true},
    {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, std::nullopt},
    {401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}, std::nullopt},
    {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}, std::nullopt},
    {403002, {notice("无法下载，您的访问权限不足")}, std::nullopt},
    {403070, {notice("下载失败，文件\"报告.docx\"已超出1 MB文件的大小限制")}, 6},
    {403153, {notice("无法执行下载操作，您的下载次数超出限制")}, std::nullopt},
    {403170, {notice("无法下载文件\"报告.docx\"，水印制作失败")}, 6},
    {403171, {kFrozen}, std::nullopt},
    {403172, {kFrozen}, std::nullopt},
    {403181, {notice("下载失败，文件\"报告.docx\"格式已被禁止下载")}, 6},
    {403205, {notice("正在扫描病毒，请稍后再试")}, 6},
    {404006, {notice("无法下载，该文件不存在")}, std::nullopt},
    {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, std::nullopt, true},
    {500001, {notice("无法连接服务器")}, std::nullopt},
    {501002, {notice("当前服务器不支持下载")}, std::nullopt},
    {503005, {notice("正在制作水印，请稍后再试")}, 2},
    {503006, {notice("正在制作水印，请稍后再试")}, 2},
    // Codes the download has no row for: the server's text under "提示",
    // also for codes other mappings tell otherwise.
    {401003, {alert(kServerText)}, std::nullopt},
    {401020, {alert(kServerText)}, std::nullopt},
    {499999, {alert(kServerText)}, std::nullopt},
};

class DownloadCodeMapping : public DownloadFixture, public testing::WithParamInterface<CodeCase> {};

TEST_P(DownloadCodeMapping, ShowsItsRowAndSetsTheRecordsState) {
  const CodeCase& c = GetParam();
  // The code is part of the document id, so each case works on a document of its own.
  auto record = download("gns://A/C" + std::to_string(c.code), "报告.docx");
  auto request = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
  // Every code is sent with HTTP status 403 and the same detail. The row must therefore be picked
  // by the errcode alone: 503005 still reads as the watermark wait and 404006 as the missing file.
  request->checkDataDownloadException_withResponse_withError(
      errorAnswer(c.code, ",\"detail\":{\"file_limit_size\":1048576}"), httpStatus(403), nullptr);
  // What the mapping posts to the main queue has to run before the recorded calls are compared.
  ns::RunLoop::main().drain();

  EXPECT_EQ(performer_->calls, c.shown);
  // 1 is the state a record from download() starts in. For 403070 the record goes to 6 while the
  // mirrored state below stays 1.
  EXPECT_EQ(record->status(), c.status.value_or(1));
  // The row's state is the record's only: neither saved nor mirrored here.
  EXPECT_EQ(mirroredStatusOf(record), 1);
  EXPECT_EQ(store_->isIPDisabled(), c.marksIPDisabled);
  // The view's busy mark is cleared on every way out.
  EXPECT_EQ(world_.recorded.count("DocumentOpenModule.PXDOpenFileWithOtherappViewSetIsThirdAppOpen NO"), 1u);
}

// The code becomes the test's name, as in Code403070. Test names must be unique within a suite, so
// a code can stand in the table only once.
INSTANTIATE_TEST_SUITE_P(EveryCode, DownloadCodeMapping, testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// Guards the other direction: a code added to DownloadErrors without a row in kCodeCases fails
// here. The table may hold more codes than the mapping, as it does with 401003, 401020 and 499999.
TEST(DownloadCodeList, EveryCodeOfTheTableHasACase) {
  for (std::int64_t code : DownloadErrors::mappedCodes()) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(std::any_of(std::begin(kCodeCases), std::end(kCodeCases),
                            [&](const CodeCase& c) { return c.code == code; }));
  }
  // For the codes that set the IP flag a row alone is not enough; the row must also expect the
  // flag.
  for (std::int64_t code : DownloadErrors::codesMarkingIPDisabled()) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(std::any_of(std::begin(kCodeCases), std::end(kCodeCases),
                            [&](const CodeCase& c) { return c.code == code && c.marksIPDisabled; }));
  }
}

class DownloadErrorMappingTest : public DownloadFixture {};

TEST_F(DownloadErrorMappingTest, SizeTypeAndWatermarkTextsGoToTheOpenScreenTheOtherAppViewOrTheList) {
  struct Case {
    std::int64_t code;
    const char* extra;
    std::string openScreen;
    std::string overlay;
  };
  // The answers carry no detail here, so the size limit is taken as zero and reads "Zero KB". The
  // two texts can differ: for 403170 only the one for the other application names the file.
  const Case cases[] = {
      {403070, "", "打开失败，文件\"报告.docx\"已超出Zero KB文件的大小限制",
       "打开失败，文件\"报告.docx\"已超出Zero KB文件的大小限制"},
      {403170, "", "无法打开文件，水印制作失败", "无法打开文件\"报告.docx\"，水印制作失败"},
      {403181, "", "打开失败，文件\"报告.docx\"格式已被禁止打开", "打开失败，文件\"报告.docx\"格式已被禁止打开"},
      {503006, "", "正在制作水印，请稍后再试", "正在制作水印，请稍后再试"},
  };
  auto openScreen = std::make_shared<ui::ViewController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The open screen waits for the document: its indicator shows the text.
    auto record = download("gns://A/O" + std::to_string(c.code), "报告.docx");
    // The download counts as the one being opened when its document is the store's open document
    // and the common-open flag is set, so both are set before the error is mapped.
    store_->setOpenDocRelation(record->docRelation());
    store_->setIsCommonOpen(true);
    world_.transferScreen->openScreen = openScreen;
    world_.recorded.clear();
    performer_->calls.clear();
    PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt)
        ->checkDataDownloadException_withResponse_withError(errorAnswer(c.code, c.extra), httpStatus(403), nullptr);
    ns::RunLoop::main().drain();
    // Nothing may reach the performer, which would mean a toast or an alert beside the text in the
    // open screen's indicator.
    EXPECT_TRUE(performer_->calls.empty());
    EXPECT_EQ(world_.recorded.count("DocumentOpenModule.ShowDownloadFileIndicator_PXDPhoneNewDetailViewController " +
                                    c.openScreen),
              1u);

    // Without an open screen nothing shows, and the record still changes.
    world_.transferScreen->openScreen = nullptr;
    // The same record and flags as before, with only the screen taken away. The earlier indicator
    // call has to be cleared, or the search for -1 would find it.
    world_.recorded.clear();
    PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt)
        ->checkDataDownloadException_withResponse_withError(errorAnswer(c.code, c.extra), httpStatus(403), nullptr);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(performer_->calls.empty());
    EXPECT_EQ(world_.recorded.indexOf("DocumentOpenModule.ShowDownloadFileIndicator_PXDPhoneNewDetailViewController " +
                                      c.openScreen),
              -1);
    // The states match those in kCodeCases: 2 while the watermark is still being made, 6 for the
    // other three codes.
    EXPECT_EQ(record->status(), c.code == 503006 ? 2 : 6);
    // Both marks are taken back, so that the next download is not treated as one for the open
    // screen.
    store_->setIsCommonOpen(false);
    store_->setOpenDocRelation(nullptr);

    // Downloaded for another application: its box goes, the text is a toast.
    auto other = download("gns://A/V" + std::to_string(c.code), "报告.docx");
    // The view must show this very record's document; that is what ties the failed download to the
    // other application.
    world_.otherAppPreviewItem = other->docRelation();
    world_.otherAppIsOpen = true;
    world_.recorded.clear();
    PXDDownloadRequest::initWithDocDownload_withFileType(other, std::nullopt)
        ->checkDataDownloadException_withResponse_withError(errorAnswer(c.code, c.extra), httpStatus(403), nullptr);
    ns::RunLoop::main().drain();
    // The list was emptied at the start of the round and checked to be empty since, so the text
    // for the other application must be its only entry.
    EXPECT_EQ(performer_->calls, Lines{notice(c.overlay)});
    // At least once, since the box may be asked to go more than once on the way out.
    EXPECT_GE(world_.recorded.count("DocumentOpenModule.PXDOpenFileWithOtherappViewRemoveMyDefineView"), 1u);
    EXPECT_FALSE(world_.otherAppIsOpen);
    world_.otherAppPreviewItem = nullptr;
  }
}

TEST_F(DownloadErrorMappingTest, AnswersWithoutErrcodeTakeTheNetworkRows) {
  struct Case {
    const char* what;
    std::optional<std::string> body;
    long status;  // 0: no response
    std::optional<long> urlError;
    ns::NetworkKind network;
    bool forOtherApp;
    Lines shown;
  };
  // The same failure can read differently by network and by purpose: a time-out is told as such
  // over the mobile network but as an unreachable server over Wi-Fi, and a missing network is told
  // only when another application waits for the file.
  const Case cases[] = {
      {"nothing at all", std::nullopt, 0, std::nullopt, ns::NetworkKind::WiFi, false, {}},
      {"200 with a body without errcode", "{\"a\":1}", 200, std::nullopt, ns::NetworkKind::WiFi, false, {}},
      {"time-out over the mobile network", std::nullopt, 0, ns::NSURLErrorTimedOut, ns::NetworkKind::Cellular, false,
       {notice("您的请求已超时")}},
      {"time-out over Wi-Fi", std::nullopt, 0, ns::NSURLErrorTimedOut, ns::NetworkKind::WiFi, false,
       {notice("无法连接服务器")}},
      {"a status other than 200", "<html>bad gateway</html>", 502, std::nullopt, ns::NetworkKind::WiFi, false,
       {notice("无法连接服务器")}},
      {"no network, a list download", std::nullopt, 0, ns::NSURLErrorNotConnectedToInternet, ns::NetworkKind::None,
       false, {}},
      {"no network, for another application", std::nullopt, 0, ns::NSURLErrorNotConnectedToInternet,
       ns::NetworkKind::None, true, {notice("网络连接失败")}},
      {"a run the program cancelled", std::nullopt, 0, ns::NSURLErrorCancelled, ns::NetworkKind::WiFi, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for every case, as the value would otherwise carry over from the one before. The last
    // case leaves Wi-Fi for the check after the loop.
    kit::Reachability::setDeviceNetwork(c.network);
    auto record = download("gns://A/N", "n.txt");
    // Set in both directions, so a case for a list download does not inherit the other
    // application's item from an earlier case.
    world_.otherAppPreviewItem = c.forOtherApp ? record->docRelation() : nullptr;
    world_.otherAppIsOpen = c.forOtherApp;
    performer_->calls.clear();
    std::optional<ns::Data> body;
    if (c.body) body = ns::Data(c.body->begin(), c.body->end());
    ns::ErrorPtr error;
    if (c.urlError) error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, *c.urlError);
    // Status 0 becomes a null response, as when the request ended before any answer came. It is
    // not the same as an answer with an odd status, which takes the row of the 502 case.
    PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt)
        ->checkDataDownloadException_withResponse_withError(body, c.status ? httpStatus(c.status) : nullptr, error);
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer_->calls, c.shown);
    // The busy mark has to go even when nothing is shown: the cancelled run starts with it set and
    // ends without a text.
    EXPECT_FALSE(world_.otherAppIsOpen);
    // None of these rows touches the record's state, unlike codes such as 403070.
    EXPECT_EQ(record->status(), 1);
  }
  // An error of another domain with status 200 is no failure.
  performer_->calls.clear();
  PXDDownloadRequest::initWithDocDownload_withFileType(download("gns://A/M", "m.txt"), std::nullopt)
      ->checkDataDownloadException_withResponse_withError(
          std::nullopt, httpStatus(200), ns::Error::errorWithDomain_code_userInfo("OtherDomain", 7));
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(DownloadErrorMappingTest, WhileTheCacheIsClearedNothingIsMappedAndBothOpenFlagsAreReset) {
  auto record = download("gns://A/K", "k.txt");
  // Both open flags start out true, so finding them false afterwards shows that they were reset
  // and not merely unset from the start.
  store_->setIsClearCacheFlag(true);
  store_->setIsCommonOpen(true);
  world_.otherAppIsOpen = true;
  // Outside a cache clearing, 403070 would show a toast and set the state to 6. The empty list and
  // the state 1 below show that the mapping was left before its rows were read.
  PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt)
      ->checkDataDownloadException_withResponse_withError(errorAnswer(403070), httpStatus(403), nullptr);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_FALSE(store_->isCommonOpen());
  EXPECT_FALSE(world_.otherAppIsOpen);
  EXPECT_EQ(record->status(), 1);
}

}  // namespace
