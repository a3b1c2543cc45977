// Folder listings on the local Corvane: a newer listing cancels the running
// ones, and the two checks show what their tables say.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using ListRequest = EntryRequestFixture;

// Covers a listing with an id, down to the names in its answer, and one without an id, where only
// the body that was sent matters.
TEST_F(ListRequest, ListsTheFoldersChildrenAndSendsThePlaceholderWithoutAnId) {
  auto request = PXDListRequest::initWithGNS(docid("Alice/Documents"));
  auto built = request->sendRequestNativeSync();
  EXPECT_EQ(built->timeoutInterval(), PXDListRequest::kTimeout);
  PXDRequestOutcome outcome = request->sendRequestAndWait(*built, std::string("OpenCategory"));
  ASSERT_TRUE(outcome.isSuccess());
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["dirs"].array().size(), 0u);
  ASSERT_EQ((*answer)["files"].array().size(), 2u);
  EXPECT_EQ((*answer)["files"][0]["name"].stringValue(), "plan.docx");

  // No id is not an error: the request is still built and sent, with a fixed id in place of the
  // absent one. Its outcome is ignored here.
  auto anonymous = PXDListRequest::initWithGNS(std::nullopt);
  anonymous->sendRequestAndWait(*anonymous->sendRequestNativeSync());
  auto received = vlsp().requestsFor("/dir", "list");
  ASSERT_EQ(received.size(), 2u);
  // Compares the whole body, so a field added to or dropped from the listing's JSON fails here.
  // Index 1 is the second request, as the server keeps them in order of arrival.
  EXPECT_EQ(received[1].json, ns::Value(ns::Dictionary{{"attr", true}, {"docid", PXDListRequest::kPlaceholderDocid}}));
}

TEST_F(ListRequest, BuildingAListingCancelsTheRunningListingsOnly) {
  // Three holds keep a folder listing, a top-level listing and a folder creation running at once,
  // so that the test can tell which of them a new listing stops.
  auto listHold = vlsp().hold("/dir", "list");
  auto rootHold = server().korp().hold("/entrydoc", "get");
  auto createHold = vlsp().hold("/dir", "create");

  RunEnd first, root, create;
  auto [firstListing, rootListing] = startListings(first, root);
  // The counterexample: a request of another kind in the same state, which must survive the
  // cancelling.
  auto folder = PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "Kept");
  folder->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *folder->sendRequestNativeSync(), std::nullopt, std::nullopt, create.completion());
  // All three have to be waiting at the server before the second listing is built; one that had
  // not started yet would prove nothing about running transfers.
  ASSERT_TRUE(listHold.waitUntilHeld(1));
  ASSERT_TRUE(rootHold.waitUntilHeld(1));
  ASSERT_TRUE(createHold.waitUntilHeld(1));

  auto second = PXDListRequest::initWithGNS(docid("Alice/Photos"));
  // Only built here and sent further down, so the cancellations seen next come from the building
  // step.
  auto built = second->sendRequestNativeSync();
  // The cancelled runs report through their completion handlers, which may come later than the
  // build returns, hence the wait for both.
  waitFor([&] { return first.calls.load() > 0 && root.calls.load() > 0; });
  EXPECT_EQ(first.errorCode.load(), ns::NSURLErrorCancelled);
  EXPECT_EQ(root.errorCode.load(), ns::NSURLErrorCancelled);
  EXPECT_FALSE(isLive(firstListing.get()));
  EXPECT_FALSE(isLive(rootListing.get()));
  // The new listing is live from being built and must not cancel itself.
  EXPECT_TRUE(isLive(second.get()));
  EXPECT_TRUE(isLive(folder.get()));

  // The other request runs on to its answer; so does the new listing.
  RunEnd secondRun;
  second->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*built, std::nullopt, std::nullopt,
                                                                                   secondRun.completion());
  // The cancelled first listing still counts as held, so the new one is the second. Releasing
  // earlier could let it through before it was seen waiting.
  ASSERT_TRUE(listHold.waitUntilHeld(2));
  listHold.release();
  createHold.release();
  waitFor([&] { return secondRun.calls.load() > 0 && create.calls.load() > 0; });
  EXPECT_EQ(secondRun.status.load(), 200);
  EXPECT_EQ(create.status.load(), 200);
  // Releasing the hold must not bring a late second completion to the cancelled listing.
  EXPECT_EQ(first.calls.load(), 1);
  // The folder exists on the server, so the creation really ran through and did not merely report
  // a 200.
  EXPECT_TRUE(org().childNamed(docid("Alice"), "Kept"));
}

// ---- the two checks

struct ListCase {
  bool refresh;
  long errcode;
  std::vector<std::string> seen;
  // Whether the store must be marked as IP-disabled afterwards. This is separate from the
  // performer's "IPDisabled" call: 401001 expects that call and leaves the mark false.
  bool ipDisabled = false;
};

class ListChecks : public EntryRequestFixture, public testing::WithParamInterface<ListCase> {};

TEST_P(ListChecks, ShowWhatTheListingsTableSays) {
  const ListCase& c = GetParam();
  vlsp().answerError("/dir", "list", 403, c.errcode, "服务器的原话");
  auto request = PXDListRequest::initWithGNS(docid("Alice"));
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_EQ(outcome.statusCode(), 403);
  // Comes between the failed run and the check, so the liveness test at the end is about what the
  // check does to a request that was listed again.
  listAgain(request);
  if (c.refresh) {
    request->secRefreshCheckDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  } else {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  }
  EXPECT_EQ(performer_->calls, c.seen);
  // Compared in every row and not just where true is expected, so a code that sets the mark by
  // mistake is caught too.
  EXPECT_EQ(store().isIPDisabled(), c.ipDisabled);
  EXPECT_FALSE(isLive(request.get()));
}

// The errcode alone names the test, so a code may appear only once in the rows of one suite.
// Adding a shared code to plainRows or refreshRows as well would clash.
std::string caseName(const testing::TestParamInfo<ListCase>& info) {
  return std::to_string(info.param.errcode);
}

const std::string kListFrozen = "alert:提示|无法执行上传操作，您的账号已被冻结|好";
const std::string kIPRange = "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好";

// The rows both checks share, as the listing's tables give them.
std::vector<ListCase> sharedRows(bool refresh) {
  // The flag is copied into each row and picks the check to call. 404027 is the one row here that
  // also expects the store's mark. 123456 stands for a code without special treatment and ends,
  // like several listed ones, in the server's own words.
  return {
      {refresh, 401001, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {refresh, 401003, {"alert:提示|用户名或密码不正确|好"}},
      {refresh, 401004, {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}},
      {refresh, 401006, {"alert:提示|账号或密码不正确|好"}},
      {refresh, 401009, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {refresh, 401010, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {refresh, 401011, {"LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
      {refresh, 401020, {"alert:提示|账户已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {refresh, 401033, {"LogoutWithoutClearCache", "alert:提示|管理员已禁止此类客户端登录|好"}},
      {refresh, 401036, {"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
      {refresh, 404006, {kServerAlert}},
      {refresh, 404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}, true},
      {refresh, 400003, {kServerAlert}},
      {refresh, 403047, {kServerAlert}},
      {refresh, 401012, {kServerAlert}},
      {refresh, 401017, {kServerAlert}},
      {refresh, 403002, {kServerAlert}},
      {refresh, 123456, {kServerAlert}},
  };
}

// Adds the codes whose result belongs to the plain check. 401031 logs out and alerts about the IP
// range but leaves the store's mark false, unlike in the refresh check.
std::vector<ListCase> plainRows() {
  std::vector<ListCase> rows = sharedRows(false);
  rows.push_back({false, 401031, {"LogoutWithoutClearCache", kIPRange}});
  rows.push_back({false, 401051, {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}});
  rows.push_back({false, 403171, {kServerAlert}});
  rows.push_back({false, 403172, {kServerAlert}});
  rows.push_back({false, 500001, {kServerAlert}});
  return rows;
}

// The same five codes as in plainRows with the refresh check's results. For 403171 and 403172 the
// frozen-account text belongs to this check, whereas for the top-level listing it belongs to the
// plain one, so rows cannot be moved between the two tests.
std::vector<ListCase> refreshRows() {
  std::vector<ListCase> rows = sharedRows(true);
  rows.push_back({true, 401031, {"LogoutWithoutClearCache", kIPRange}, true});
  rows.push_back({true, 401051, {kServerAlert}});
  rows.push_back({true, 403171, {kListFrozen}});
  rows.push_back({true, 403172, {kListFrozen}});
  rows.push_back({true, 500001, {"notice:无法连接服务器|哭脸"}});
  return rows;
}

// The rows differ per check, so each suite gets its own list; the prefix keeps equal errcodes from
// clashing.
INSTANTIATE_TEST_SUITE_P(Plain, ListChecks, testing::ValuesIn(plainRows()), caseName);
INSTANTIATE_TEST_SUITE_P(Refresh, ListChecks, testing::ValuesIn(refreshRows()), caseName);

// Without an errcode the plain check stays silent, and the refresh check picks its text by the
// kind of failure and the device's network.
TEST_F(ListRequest, OnlyTheRefreshCheckTellsOfATransportFailure) {
  struct Case {
    const char* name;
    int status;  // 0: the server holds the answer past the time-out
    ns::NetworkKind network;
    std::vector<std::string> refreshSeen;
  } cases[] = {
      {"500 without errcode", 500, ns::NetworkKind::WiFi, {"notice:无法连接服务器|哭脸"}},
      {"time-out on Wi-Fi", 0, ns::NetworkKind::WiFi, {"notice:无法连接服务器|哭脸"}},
      {"time-out on mobile data", 0, ns::NetworkKind::Cellular, {"notice:您的请求已超时|哭脸"}},
      {"time-out without a network", 0, ns::NetworkKind::None, {"notice:网络连接失败|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = PXDListRequest::initWithGNS(docid("Alice"));
    auto built = request->sendRequestNativeSync();
    // Changed on the built request, because that object is what gets sent; the listing itself
    // keeps its own time-out.
    built->setTimeoutInterval(7);
    PXDRequestOutcome outcome = failInTransport(vlsp(), request, *built, "/dir", "list", c.status);
    // Set after the transfer has failed and before the checks run. The text follows the network at
    // the time of the check: the same time-out gives three different notices for Wi-Fi, mobile
    // data and no network.
    kit::Reachability::setDeviceNetwork(c.network);
    // Both checks get the same outcome. The list is cleared before each, so a call made by one
    // cannot be counted for the other.
    for (bool refresh : {false, true}) {
      performer_->calls.clear();
      if (refresh) {
        request->secRefreshCheckDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
        EXPECT_EQ(performer_->calls, c.refreshSeen);
      } else {
        request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
        EXPECT_TRUE(performer_->calls.empty());
      }
    }
    // The device network is a static setting that outlasts the round, so it is put back for the
    // next case and for later tests.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
}

}  // namespace
