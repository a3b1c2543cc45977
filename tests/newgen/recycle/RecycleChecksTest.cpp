// The response checks of the recycle listing (first load and refresh), the
// permanent deletion and the favourite add as one case table with a column
// per check: the local service answers the code, each request's check runs
// on the answer, and what the user sees, the delegate calls queued after
// it, the request's message and its place on the live list are compared.
// Transfer failures per check, the one-second notice box, and the other
// classes' tables (recycle entries, retention days, favourites, suggested
// name) follow.
#include <gtest/gtest.h>

#include <array>

#include "newgen/requests/recycle/PXDFavoriteAddRequest.h"
#include "newgen/requests/recycle/PXDFavoriteCheckRequest.h"
#include "newgen/requests/recycle/PXDFavoriteDeleteRequest.h"
#include "newgen/requests/recycle/PXDFavoriteListRequest.h"
#include "newgen/requests/recycle/PXDRecycleEntryRequest.h"
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"
#include "newgen/requests/recycle/PXDRecycleGetSuggestNameRequest.h"
#include "newgen/requests/recycle/PXDRecycleListRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/NoticeBoxTexts.h"
#include "tests/newgen/recycle/RecycleFixture.h"

namespace {

// Expected texts are compared exactly, including the line break inside this one.
const std::string kIPRangeText = "您受到IP网段限制，无法继续登录，\n请联系管理员";
const std::string kBoundDevice = "当前设备无法登录，请使用绑定的设备登录或联系管理员";
const std::string kPasswordRule = "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。";
const std::string kFrozen = "无法执行上传操作，您的账号已被冻结";
const std::string kResources = "服务器资源不足，无法访问";
const std::string kIdentityCard = "管理员已关闭身份证号登录，请重新登录";
const std::string kNoServer = "无法连接服务器";

// Takes the lines by value and adds the step to the next entry at the end. Lines are compared in
// order, so the toast has to come before that step.
Lines withNext(Lines lines) {
  lines.push_back(nextDeletion());
  return lines;
}

// One errcode through the four checks.
struct FourChecksCase {
  // Becomes part of the test's name, so two rows with the same errcode need different names here.
  const char* name;
  long errcode;
  Lines list;
  Lines refresh;
  Lines deletion;
  Lines favouriteAdd;
  // Chooses both the entry's name and its kind, which the texts repeat: 403015 on deletion says
  // 文件"plan.docx"不存在 for a file and 文件夹"Photos"不存在 for a folder.
  bool folder = false;
  // Reaches the list request alone, so it affects the list and refresh columns and not the other
  // two.
  std::optional<std::string> requestFlag = std::nullopt;
  // The IP-disabled flag afterwards, per check (list, refresh, deletion, add).
  std::array<bool, 4> ipDisabled = {false, false, false, false};
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the row in its
// output, instead of a dump of the struct's bytes.
void PrintTo(const FourChecksCase& c, std::ostream* os) { *os << c.errcode << " " << c.name; }

// GoogleTest accepts only letters, digits and underscores in parameter names and requires them to
// be unique. Row 403002 "no right, file" becomes 403002_no_right__file, with one underscore for
// the comma and one for the space.
std::string fourChecksName(const testing::TestParamInfo<FourChecksCase>& info) {
  std::string name = std::to_string(info.param.errcode) + "_" + info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class FourChecks : public RecycleFixture, public testing::WithParamInterface<FourChecksCase> {
 protected:
  // The answer goes through one check; what was seen afterwards.
  Lines through(int column, const FourChecksCase& c) {
    calls().clear();
    // Cleared for each column, as the four runs share one store. With 401031 the refresh raises
    // the flag, and without this line the deletion after it would seem to have raised it too.
    store().setIsIPDisabled(false);
    const long status = statusOf(c.errcode);
    const std::string name = c.folder ? "Photos" : "plan.docx";
    std::shared_ptr<PXDTableCheckedRequest> request;
    std::optional<ns::URLRequest> built;
    // Hides which method is called on which class, so that running the request and comparing the
    // result are written once below the switch.
    std::function<void(const PXDRequestOutcome&)> check;
    // The numbers follow the order of the fields in the case and of ipDisabled: 0 list, 1 refresh,
    // 2 deletion, and the default branch for the favourite add.
    switch (column) {
      case 0:
      case 1: {
        // List and refresh send the same request to the same method; they differ only in the check
        // that gets the answer.
        vlsp().answerError("/recycle", "list", status, c.errcode, kServerText);
        auto r = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(library(), "time", 0,
                                                                                          std::nullopt, 20);
        // Set before the request is built and checked. With the flag "download", a 404006 shows
        // nothing in either list column, while without it the server's text appears in an alert.
        r->setRequestFlag(c.requestFlag);
        built = r->getURLRequest();
        check = firstLoadOrRefresh(r, column == 1);
        request = r;
        break;
      }
      case 2: {
        vlsp().answerError("/recycle", "delete", status, c.errcode, kServerText);
        auto r = PXDRecycleDeleteRequest::initWithDocRecycle(binRecord(std::string("gns://bin/1"), name, c.folder));
        // The delegate has to be in place before the check runs, since the deletion's follow-up
        // calls go to it.
        r->setDeleteRecycleFailedDelegate(deleteDelegate());
        built = r->getURLRequest();
        // The lambda holds the request by shared pointer, so the check can still run after the
        // local r has gone out of scope.
        check = [r](const PXDRequestOutcome& o) {
          r->checkDataException_withResponse_withError(o.data, o.response, o.error);
        };
        request = r;
        break;
      }
      default: {
        vlsp().answerError("/favorites", "add", status, c.errcode, kServerText);
        auto r = PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder(docid("Alice/notes.txt"), name, c.folder);
        // Here the URL request comes from sendRequestNativeSync, where the other branches use
        // getURLRequest. From this point on, all columns are handled alike by runAndCheck.
        built = r->sendRequestNativeSync();
        check = [r](const PXDRequestOutcome& o) {
          r->checkDataException_withResponse_withError(o.data, o.response, o.error);
        };
        request = r;
      }
    }
    EXPECT_TRUE(built);
    PXDRequestOutcome outcome = runAndCheck(request, *built, check);
    // Shows that the scripted answer really arrived; a transfer failure would have sent the check
    // down another path and made the lines below meaningless.
    EXPECT_EQ(outcome.statusCode(), status);
    // The local pointer keeps the request alive, so a count of 0 means it was removed from the
    // live list, and a request entered twice but removed once would fail.
    EXPECT_EQ(timesLive(request.get()), 0u) << "column " << column;
    // This flag in the store is separate from the recorded line "IPDisabled". 401001 records that
    // line in all four columns and leaves the flag false, while 401031 raises the flag on refresh
    // without recording the line.
    EXPECT_EQ(store().isIPDisabled(), c.ipDisabled[column]) << "column " << column;
    // The server's text stays the message unless the clause has its own.
    EXPECT_TRUE(request->errorMessage().has_value());
    // A decision has to be recorded for every code, including the rows where nothing is shown to
    // the user.
    EXPECT_TRUE(request->lastCheckDecision().has_value());
    return calls();
  }
};

// The columns run one after another in the same fixture, which works because through() clears the
// recorded calls and the IP flag at its start. The expectations do not stop the test, so one wrong
// column does not hide the others.
TEST_P(FourChecks, EachCheckShowsWhatItsColumnSays) {
  const FourChecksCase& c = GetParam();
  EXPECT_EQ(through(0, c), c.list) << "list";
  EXPECT_EQ(through(1, c), c.refresh) << "refresh";
  EXPECT_EQ(through(2, c), c.deletion) << "delete";
  EXPECT_EQ(through(3, c), c.favouriteAdd) << "favourite add";
}

// The result for codes that a check has no wording of its own for, such as the unknown 409999 in
// all four columns.
const Lines kServer = {kServerAlert};

// Each row gives the lines for list, refresh, deletion and add, then optionally the folder mark,
// the request flag and the IP flags. The fields are positional, so 401031 spells out false and
// nullopt just to reach {false, true, false, false}. The columns are deliberately not uniform.
// 401012 is an alert in three of them, but on deletion a toast followed by the next entry. 403171
// has its own text on refresh alone, and 404027 raises the IP flag in every column but the add.
INSTANTIATE_TEST_SUITE_P(
    Table, FourChecks,
    testing::Values(
        FourChecksCase{"not a sign-out", 400003, kServer, kServer, kServer, kServer},
        FourChecksCase{"expired",
                       401001,
                       {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                       {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                       {"IPDisabled", alert("账户已失效或过期,请重新登录")},
                       {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
        FourChecksCase{"wrong password",
                       401003,
                       {alert("用户名或密码不正确")},
                       {alert("用户名或密码不正确")},
                       withNext({notice(kServerText)}),
                       {alert("用户名或密码不正确")}},
        FourChecksCase{"disabled account",
                       401004,
                       {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")},
                       {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")},
                       {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")},
                       {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}},
        FourChecksCase{"disabled device",
                       401009,
                       {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
                       {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
                       {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
                       {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        FourChecksCase{"erased",
                       401010,
                       {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")},
                       {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")},
                       {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")},
                       {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
        FourChecksCase{"bound device",
                       401011,
                       {"LogoutWithoutClearCache", alert(kBoundDevice)},
                       {"LogoutWithoutClearCache", alert(kBoundDevice)},
                       {"LogoutWithoutClearCache", alert(kBoundDevice)},
                       {"LogoutWithoutClearCache", alert(kBoundDevice)}},
        FourChecksCase{"expired password", 401012, kServer, kServer, withNext({notice(kServerText)}), kServer},
        FourChecksCase{"weak password", 401013, kServer, kServer, withNext({notice(kServerText)}), kServer},
        FourChecksCase{"initial password", 401017, kServer, kServer, withNext({notice(kServerText)}), kServer},
        FourChecksCase{"password rule",
                       401014,
                       {alert(kPasswordRule)},
                       {alert(kPasswordRule)},
                       withNext({notice(kPasswordRule)}),
                       {alert(kPasswordRule)}},
        FourChecksCase{"locked",
                       401020,
                       {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")},
                       {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")},
                       {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")},
                       {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
        FourChecksCase{"address range",
                       401031,
                       {"LogoutWithoutClearCache", alert(kIPRangeText)},
                       {"LogoutWithoutClearCache", alert(kIPRangeText)},
                       {"LogoutWithoutClearCache", alert(kIPRangeText)},
                       {"LogoutWithoutClearCache", alert(kIPRangeText)},
                       false,
                       std::nullopt,
                       {false, true, false, false}},
        FourChecksCase{"client disabled",
                       401033,
                       {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")},
                       {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")},
                       {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")},
                       {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
        FourChecksCase{"network changed",
                       401036,
                       {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
                       {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
                       {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
                       {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
        FourChecksCase{"identity card",
                       401051,
                       {"IPDisabled", alert(kIdentityCard)},
                       kServer,
                       {"IPDisabled", alert(kIdentityCard)},
                       {"IPDisabled", alert(kIdentityCard)}},
        FourChecksCase{"no right, file",
                       403002,
                       kServer,
                       kServer,
                       kServer,
                       {notice("无法执行添加常用操作，您对文件“plan.docx”没有显示权限")}},
        FourChecksCase{"no right, folder",
                       403002,
                       kServer,
                       kServer,
                       kServer,
                       {notice("无法执行添加常用操作，您对文件夹“Photos”没有显示权限")},
                       true},
        FourChecksCase{"missing, file", 403015, kServer, kServer, withNext({notice("文件\"plan.docx\"不存在")}),
                       kServer},
        FourChecksCase{"missing, folder", 403015, kServer, kServer, withNext({notice("文件夹\"Photos\"不存在")}),
                       kServer, true},
        FourChecksCase{
            "comments off", 403142, kServer, kServer, kServer, {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
        FourChecksCase{"comments off, deleting",
                       403143,
                       kServer,
                       kServer,
                       kServer,
                       {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
        FourChecksCase{"too much permission", 403146, kServer, kServer, kServer, {alert("......")}},
        FourChecksCase{"too long", 403147, kServer, kServer, kServer, {alert("......")}},
        FourChecksCase{"frozen account", 403171, kServer, {alert(kFrozen)}, kServer, kServer},
        FourChecksCase{"frozen document", 403172, kServer, {alert(kFrozen)}, kServer, kServer},
        FourChecksCase{"not an owner",
                       403173,
                       kServer,
                       kServer,
                       kServer,
                       {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
        FourChecksCase{"gone, file",
                       404006,
                       kServer,
                       kServer,
                       withNext({notice("文件\"plan.docx\"已不存在，无法永久删除")}),
                       {notice("无法执行添加常用操作，该文件已不存在")}},
        FourChecksCase{"gone, folder",
                       404006,
                       kServer,
                       kServer,
                       withNext({notice("文件夹\"Photos\"已不存在，无法永久删除")}),
                       {notice("无法执行添加常用操作，该文件夹已不存在")},
                       true},
        FourChecksCase{"gone while downloading",
                       404006,
                       {},
                       {},
                       withNext({notice("文件\"plan.docx\"已不存在，无法永久删除")}),
                       {notice("无法执行添加常用操作，该文件已不存在")},
                       false,
                       std::string("download")},
        FourChecksCase{"resources",
                       404027,
                       {"LogoutWithoutClearCache", notice(kResources)},
                       {"LogoutWithoutClearCache", notice(kResources)},
                       {"LogoutWithoutClearCache", notice(kResources)},
                       {"LogoutWithoutClearCache", notice(kResources)},
                       false,
                       std::nullopt,
                       {true, true, true, false}},
        FourChecksCase{"internal", 500001, kServer, {notice(kNoServer)}, kServer, kServer},
        FourChecksCase{"unknown", 409999, kServer, kServer, kServer, kServer}),
    fourChecksName);

// A plain TEST_F on the parameterized fixture has no parameter, and GetParam() would abort here,
// so the test builds its own case.
TEST_F(FourChecks, SignedOutTheExpiredSessionOnlySignsOut) {
  // The session state alone makes the difference: in the table the same 401001 adds an alert after
  // "IPDisabled".
  performer().signedIn = false;
  const FourChecksCase c{"expired, signed out", 401001, {"IPDisabled"}, {"IPDisabled"}, {"IPDisabled"}, {"IPDisabled"}};
  // All four columns expect the same lines, so c.list can stand for each of them.
  for (int column = 0; column < 4; ++column) EXPECT_EQ(through(column, c), c.list) << column;
}

// A transfer failure handed to each check: the message by the device's
// network and the error; the list check shows nothing, the deletion goes on
// with the next entry after its toast, the add uses the notice box.
struct TransferCase {
  const char* name;
  ns::NetworkKind network;
  // An empty value becomes a null error pointer, which is how the rows with a body or a bare
  // status are told from real transfer errors.
  std::optional<long> errorCode;  // nothing: no error
  // An empty optional passes no data at all, which is not the same as a body of "{}".
  std::optional<std::string> body;
  // 0 means that no response object is passed, as when the connection failed before any answer.
  long status;
  std::optional<std::string> message;  // nothing: nothing is said
};

// The checks are called directly with made-up data, response and error, so combinations that are
// hard to get from a server, such as a 301 with neither body nor error, can be tested too.
class TransferChecks : public RecycleFixture {
 protected:
  Lines through(int column, const TransferCase& c) {
    calls().clear();
    // Set before the check runs, because the text depends on it: the same time-out reads 无法连接服务器
    // on Wi-Fi, 您的请求已超时 on cellular and 网络连接失败 without a network.
    kit::Reachability::setDeviceNetwork(c.network);
    std::optional<ns::Data> data;
    if (c.body) data = ns::Data(c.body->begin(), c.body->end());
    ns::URLResponsePtr response;
    if (c.status)
      response =
          std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/", c.status, "HTTP/1.1", ns::HTTPHeaderFields{});
    ns::ErrorPtr error = c.errorCode ? urlError(*c.errorCode) : nullptr;
    std::shared_ptr<PXDBaseRequest> request;
    switch (column) {
      case 0:
      case 1: {
        auto r = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(library(), "time", 0,
                                                                                          std::nullopt, 20);
        // The URL request is built but its result is dropped; what the check sees comes from the
        // case alone.
        r->getURLRequest();
        if (column == 0)
          r->checkDataException_withResponse_withError(data, response, error);
        else
          r->refreshCheckDataException_withResponse_withError(data, response, error);
        request = r;
        break;
      }
      case 2: {
        auto r = PXDRecycleDeleteRequest::initWithDocRecycle(binRecord(std::string("gns://bin/1"), "a", false));
        r->setDeleteRecycleFailedDelegate(deleteDelegate());
        r->checkDataException_withResponse_withError(data, response, error);
        request = r;
        break;
      }
      default: {
        auto r = PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder("gns://x", "a", false);
        r->sendRequestNativeSync();
        r->checkDataException_withResponse_withError(data, response, error);
        request = r;
      }
    }
    // The delegate calls are queued behind the check, so they have to run before the recorded
    // lines are read.
    ns::RunLoop::main().drain();
    EXPECT_EQ(timesLive(request.get()), 0u);
    // The notice box stays up a second: let it go before the next case.
    ns::Clock::advance(1.5);
    // Moving the clock only makes the box's end due; this second pass of the loop carries it out.
    ns::RunLoop::main().drain();
    return calls();
  }
};

TEST_F(TransferChecks, TheMessageFollowsTheNetworkAndEachCheckShowsItItsWay) {
  // The time-out text needs both a time-out and the cellular network: -1004 on cellular is told as
  // 无法连接服务器. Without a network the text is 网络连接失败 whatever the error. A body without errcode
  // counts as a failure with 500 but is silent with 200, and a missing body with 301 is silent as
  // well.
  const TransferCase cases[] = {
      {"time-out on Wi-Fi", ns::NetworkKind::WiFi, ns::NSURLErrorTimedOut, std::nullopt, 0, kNoServer},
      {"time-out on the cellular network", ns::NetworkKind::Cellular, ns::NSURLErrorTimedOut, std::nullopt, 0,
       "您的请求已超时"},
      {"no network", ns::NetworkKind::None, ns::NSURLErrorTimedOut, std::nullopt, 0, "网络连接失败"},
      {"no network, another code", ns::NetworkKind::None, -1004, std::nullopt, 0, "网络连接失败"},
      {"another code on the cellular network", ns::NetworkKind::Cellular, -1004, std::nullopt, 0, kNoServer},
      {"not JSON with 502", ns::NetworkKind::WiFi, std::nullopt, std::string("<html>bad gateway</html>"), 502,
       kNoServer},
      {"no errcode with 500, no network", ns::NetworkKind::None, std::nullopt, std::string("{}"), 500, "网络连接失败"},
      {"no body and no error", ns::NetworkKind::WiFi, std::nullopt, std::nullopt, 301, std::nullopt},
      {"a body without errcode and 200", ns::NetworkKind::WiFi, std::nullopt, std::string("{}"), 200, std::nullopt},
      {"cancelled", ns::NetworkKind::WiFi, ns::NSURLErrorCancelled, std::nullopt, 0, std::nullopt},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty optional never equals a value, so rows without an error code count as not
    // cancelled.
    const bool cancelled = c.errorCode == ns::NSURLErrorCancelled;
    // The first-load check must stay silent for every row, including those with a message.
    EXPECT_EQ(through(0, c), Lines{});
    EXPECT_EQ(through(1, c), c.message ? Lines{notice(*c.message)} : Lines{});
    // In a silent row the deletion normally stops too: "{}" with 200 records neither a toast nor
    // the step to the next entry.
    Lines deletion = c.message ? Lines{notice(*c.message), nextDeletion()} : Lines{};
    // The cancelled run still goes on with the next entry, silently.
    if (cancelled) deletion = {nextDeletion()};
    EXPECT_EQ(through(2, c), deletion);
    // The add's text is expected as a box line, so the same text sent as a store notice would
    // fail.
    EXPECT_EQ(through(3, c), c.message ? Lines{box(*c.message)} : Lines{});
  }
}

// A second transfer failure of the favourite add or removal within the
// second shows no second box; the store's notice is not used.
TEST_F(TransferChecks, TheFavouriteChecksShowOneNoticeBoxAtATime) {
  // A visible key window gives the box a place to appear, and noticeBoxTexts reads it back from
  // there.
  auto window = ui::Window::create();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  // With no performer in between, the checks put up their real box in the window instead of
  // leaving a recorded line.
  PXDRequestTableCheck::setPerformer(nullptr);
  // Hands the request a time-out without sending it, then runs the main loop so that the box is
  // up, or has been held back, before the window is read.
  auto failOnce = [&](std::shared_ptr<PXDTableCheckedRequest> r) {
    r->checkDataException_withResponse_withError(std::nullopt, nullptr, urlError(ns::NSURLErrorTimedOut));
    ns::RunLoop::main().drain();
  };
  failOnce(PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder("gns://x", "a", false));
  EXPECT_EQ(noticeBoxTexts(*window), Lines{kNoServer});
  // The second failure comes from a different class, so the limit of one box has to be shared
  // between the classes and not kept per request.
  failOnce(PXDFavoriteDeleteRequest::initWithGNS("gns://x"));
  EXPECT_EQ(noticeBoxTexts(*window).size(), 1u) << "a second failure within the second shows nothing more";
  // Just past the second for which the box stays up; the failure after it must show a box again,
  // so the limit ends together with the box.
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(noticeBoxTexts(*window).empty());
  failOnce(PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder("gns://x", "a", false));
  EXPECT_EQ(noticeBoxTexts(*window), Lines{kNoServer});
  EXPECT_TRUE(storeNotices().empty()) << "not the store's notice";
  // Lets the last box run out before the window is hidden, so that its timer is not left pending
  // for a later test.
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  window->setHidden(true);
}

TEST_F(TransferChecks, ATimedOutListingOnTheCellularNetworkIsToldByTheRefreshCheck) {
  auto r =
      PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(library(), "time", 0, std::nullopt, 20);
  // Kept as a copy because its own time-out interval decides below how far the clock is moved.
  ns::URLRequest built = *r->getURLRequest();
  auto hold = vlsp().hold("/recycle", "list");
  bool done = false;
  r->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::string("OpenRecycleCategory"), std::nullopt,
      [&, r](std::optional<ns::Data> d, ns::URLResponsePtr resp, ns::ErrorPtr e) {
        // The network changes only after the request has ended, so the text must follow the
        // connection at the time of the check and not the one at the time of sending.
        kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
        r->refreshCheckDataException_withResponse_withError(d, resp, e);
        // Queued after the check, so whatever the check itself put on the main queue before it has
        // already run when done becomes true.
        ns::DispatchQueue::main()->async([&] { done = true; });
      });
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // Half a second beyond the request's own limit ends it while the server still holds it; the test
  // does not have to wait that long in real time.
  ns::Clock::advance(built.timeoutInterval() + 0.5);
  waitFor([&] { return done; });
  EXPECT_EQ(seen(), Lines{notice("您的请求已超时")});
}

// ---- the other classes' checks: one code per row, the expected lines of
// each of the class's checks.
struct OtherCase {
  const char* name;
  // The HTTP status is not part of the row: run() derives it from this code with statusOf.
  long errcode;
  Lines first;   // entries' first load, retention check, favourites
  Lines second;  // entries' refresh, retention refresh, suggested name
};

// For Entries and Retention the pair is two checks on one kind of request. For Favourites it is
// two request classes, listing and removal, going through the same check method.
enum class CheckedPair { Entries, Retention, Favourites };

class OtherChecks : public RecycleFixture {
 protected:
  // Clears the recorded calls but not the store's IP flag, so a test that compares the flag after
  // each run has to reset it itself.
  Lines run(CheckedPair pair, bool second, long errcode) {
    calls().clear();
    const long status = statusOf(errcode);
    std::shared_ptr<PXDTableCheckedRequest> request;
    std::optional<ns::URLRequest> built;
    std::function<void(const PXDRequestOutcome&)> check;
    switch (pair) {
      case CheckedPair::Entries: {
        // The entries are asked of korp() while the other pairs go to vlsp(); an answer scripted
        // on the wrong server would never reach the check.
        korp().answerError("/managedoc", "get", status, errcode, kServerText);
        auto r = std::make_shared<PXDRecycleEntryRequest>();
        built = r->getURLRequest();
        check = firstLoadOrRefresh(r, second);
        request = r;
        break;
      }
      case CheckedPair::Retention: {
        vlsp().answerError("/recycle", "getretentiondays", status, errcode, kServerText);
        auto r = PXDRecycleGetRetentiondaysRequest::initWithGNS(library());
        built = r->getURLRequest();
        check = firstLoadOrRefresh(r, second);
        request = r;
        break;
      }
      case CheckedPair::Favourites: {
        // The scripted method has to match the class built below: "delete" for the removal, "list"
        // for the listing.
        const char* method = second ? "delete" : "list";
        vlsp().answerError("/favorites", method, status, errcode, kServerText);
        // Declared as the common base so that one lambda serves both classes.
        std::shared_ptr<PXDTableCheckedRequest> r;
        if (second)
          r = PXDFavoriteDeleteRequest::initWithGNS(docid("Alice/notes.txt"));
        else
          r = std::make_shared<PXDFavoriteListRequest>();
        built = r->sendRequestNativeSync();
        check = [r](const PXDRequestOutcome& o) {
          r->checkDataException_withResponse_withError(o.data, o.response, o.error);
        };
        request = r;
      }
    }
    EXPECT_TRUE(built);
    runAndCheck(request, *built, check);
    EXPECT_EQ(timesLive(request.get()), 0u);
    return calls();
  }
};

TEST_F(OtherChecks, TheRecycleEntriesChecksDifferInTheirCodes) {
  // Compared with the recycle listing, the two checks swap roles for three codes: 403171 and
  // 500001 have their own text on first load instead of on refresh, and 401051 signs out on
  // refresh instead of on first load. 401003 has no text of its own here and shows the server's.
  const OtherCase cases[] = {
      {"wrong password", 401003, kServer, kServer},
      {"expired password", 401012, kServer, kServer},
      {"identity card", 401051, kServer, {"IPDisabled", alert(kIdentityCard)}},
      {"frozen", 403171, {alert(kFrozen)}, kServer},
      {"internal", 500001, {notice(kNoServer)}, kServer},
      {"gone", 404006, kServer, kServer},
      {"address range",
       401031,
       {"LogoutWithoutClearCache", alert(kIPRangeText)},
       {"LogoutWithoutClearCache", alert(kIPRangeText)}},
      {"resources",
       404027,
       {"LogoutWithoutClearCache", notice(kResources)},
       {"LogoutWithoutClearCache", notice(kResources)}},
  };
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(CheckedPair::Entries, false, c.errcode), c.first);
    EXPECT_EQ(run(CheckedPair::Entries, true, c.errcode), c.second);
    // The entries' checks never set the IP flag.
    EXPECT_FALSE(store().isIPDisabled());
  }
}

TEST_F(OtherChecks, TheRetentionDaysChecksDifferInTheirCodes) {
  // Adds to the expected lines whether each check raises the store's IP flag, since the lines
  // alone do not show it: for 401031 they are the same in both checks, yet only the refresh raises
  // the flag.
  struct Case {
    OtherCase lines;
    bool checkMarks;
    bool refreshMarks;
  };
  const Case cases[] = {
      {{"wrong password", 401003, {alert("用户名或密码不正确")}, {alert("用户名或密码不正确")}}, false, false},
      {{"expired password, no offer", 401012, kServer, kServer}, false, false},
      {{"not a sign-out", 400003, kServer, kServer}, false, false},
      {{"address range",
        401031,
        {"LogoutWithoutClearCache", alert(kIPRangeText)},
        {"LogoutWithoutClearCache", alert(kIPRangeText)}},
       false,
       true},
      {{"identity card", 401051, {"IPDisabled", alert(kIdentityCard)}, kServer}, false, false},
      {{"frozen", 403171, kServer, {alert(kFrozen)}}, false, false},
      {{"resources",
        404027,
        {"LogoutWithoutClearCache", notice(kResources)},
        {"LogoutWithoutClearCache", notice(kResources)}},
       true,
       true},
      {{"internal", 500001, kServer, {notice(kNoServer)}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.name);
    store().setIsIPDisabled(false);
    EXPECT_EQ(run(CheckedPair::Retention, false, c.lines.errcode), c.lines.first);
    EXPECT_EQ(store().isIPDisabled(), c.checkMarks);
    // Reset again between the two checks. With 404027 both raise the flag, and a mark left by the
    // first would hide a refresh that failed to set it.
    store().setIsIPDisabled(false);
    EXPECT_EQ(run(CheckedPair::Retention, true, c.lines.errcode), c.lines.second);
    EXPECT_EQ(store().isIPDisabled(), c.refreshMarks);
  }
}

TEST_F(OtherChecks, TheFavouritesListingAndRemovalShareTheirTable) {
  // 403144 lies between codes that have texts of their own and still shows the server's text, so
  // the codes must be matched one by one and not as a range. Both columns agree in every row,
  // although they come from two classes.
  const OtherCase cases[] = {
      {"no right", 403002, {alert("加载失败，您的访问权限不足")}, {alert("加载失败，您的访问权限不足")}},
      {"comments off",
       403142,
       {alert("加载失败，评论功能没有正常启用，请联系管理员")},
       {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
      {"comments off, deleting",
       403143,
       {alert("删除失败，评论功能没有正常启用，请联系管理员")},
       {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
      {"link permission", 403146, {alert("......")}, {alert("......")}},
      {"link time", 403147, {alert("......")}, {alert("......")}},
      {"between", 403144, kServer, kServer},
      {"not an owner",
       403173,
       {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")},
       {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
      {"frozen", 403171, kServer, kServer},
      {"frozen document", 403172, kServer, kServer},
      {"internal", 500001, kServer, kServer},
      {"gone", 404006, {alert("该文件或目录不存在")}, {alert("该文件或目录不存在")}},
      {"expired password", 401012, kServer, kServer},
      {"identity card", 401051, {"IPDisabled", alert(kIdentityCard)}, {"IPDisabled", alert(kIdentityCard)}},
  };
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(CheckedPair::Favourites, false, c.errcode), c.first);
    EXPECT_EQ(run(CheckedPair::Favourites, true, c.errcode), c.second);
  }
}

TEST_F(OtherChecks, TheSuggestedNameTellsTheFrozenCodesInItsOwnWords) {
  const std::string file = recycle("Alice/Documents/readme.txt");
  struct Case {
    const char* name;
    long errcode;
    Lines seen;
  };
  // The frozen codes speak of creating a folder here, unlike the upload text in the listings, and
  // 403172 has a sentence of its own instead of sharing that of 403171.
  const Case cases[] = {
      {"frozen account", 403171, {notice("新建文件夹失败，您的账号已被冻结")}},
      {"frozen document", 403172, {notice("新建文件夹失败，该文档已被冻结")}},
      {"internal", 500001, {notice(kNoServer)}},
      {"expired password, no offer", 401013, kServer},
      {"gone", 404006, kServer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls().clear();
    vlsp().answerError("/recycle", "getsuggestname", statusOf(c.errcode), c.errcode, kServerText);
    // There is no separate check call: the synchronous request runs its own check before it
    // returns, so a failure shows both as an empty result and as recorded lines.
    EXPECT_FALSE(PXDRecycleGetSuggestNameRequest::initWithGNS(file)->sendRequestNativeSyncResult());
    ns::RunLoop::main().drain();
    EXPECT_EQ(calls(), c.seen);
  }
  // A 200 that is not JSON, or empty, is nothing and tells the server's
  // failure: the clash cannot be asked about without a name.
  for (const char* body : {"<html>", ""}) {
    SCOPED_TRACE(body);
    calls().clear();
    // Capturing the pointer is enough because both bodies are string literals, which outlive the
    // handler.
    vlsp().on("/recycle", "getsuggestname",
              [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.text(body); });
    EXPECT_FALSE(PXDRecycleGetSuggestNameRequest::initWithGNS(file)->sendRequestNativeSyncResult());
    ns::RunLoop::main().drain();
    // The text is read from the shared data object, so this expectation follows its wording
    // instead of fixing a copy of it.
    EXPECT_EQ(calls(), Lines{notice(PXDData::sharedInstance()->answeredFailureText())});
  }
  // Only a 200 is the suggestion: a name under 201 is no answer, told as
  // another status is.
  calls().clear();
  vlsp().on("/recycle", "getsuggestname", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    // The body holds a usable name, so a request that looked only at the body would return it and
    // fail the next expectation.
    out.json(ns::Value(ns::Dictionary{{"name", "readme(2).txt"}}), 201);
  });
  EXPECT_FALSE(PXDRecycleGetSuggestNameRequest::initWithGNS(file)->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  // Only that something is said is required here; which text it is stays open.
  EXPECT_FALSE(calls().empty());
}

}  // namespace
