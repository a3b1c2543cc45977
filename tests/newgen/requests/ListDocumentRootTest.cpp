// The top-level listing on the local Corvane: what it sends, that it cancels
// running listings, its converted answer, and its two checks.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

// Runs the top-level listing against the test server: building the request cancels a running
// folder listing, a good answer is converted into entries, and a failed one goes to one of two
// checks. The failure tests share one path: set the server's answer, build with
// sendRequestNativeSync, send and wait, then hand data, response and error to a check and compare
// performer_->calls, the strings in which the fixture's performer records what was done and shown.
// The expected tables are parameter rows, run once for the plain check and once for the refresh
// check, because the two react differently to some codes.
class ListDocumentRoot : public EntryRequestFixture {
 protected:
  corvane::test::TestServer& korp() { return server().korp(); }
};

TEST_F(ListDocumentRoot, ListsTheUsersLibrariesAndCancelsARunningFolderListing) {
  // Keeps the folder listing unanswered, so that it is still running when the top-level listing is
  // built. Without the hold it could finish first and there would be nothing to cancel.
  auto hold = vlsp().hold("/dir", "list");
  auto folderListing = PXDListRequest::initWithGNS(docid("Alice"));
  std::atomic<long> folderError{0};
  std::atomic<bool> folderDone{false};
  folderListing->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *folderListing->sendRequestNativeSync(), std::string("OpenCategory"), std::nullopt,
      [&](std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr e) {
        // The code is stored before the flag, so a wait that sees folderDone true also sees the
        // final code. Zero means the run ended without an error.
        folderError = e ? e->code() : 0;
        folderDone = true;
      });
  // The listing must have reached the server before the next request is built, or the test would
  // not show that a transfer in progress is stopped.
  ASSERT_TRUE(hold.waitUntilHeld(1));

  auto root = std::make_shared<PXDListDocumentRootRequest>();
  // Building alone does the cancelling: nothing has been sent for root when the folder listing
  // ends, and root already counts as live.
  auto built = root->sendRequestNativeSync();
  waitFor([&] { return folderDone.load(); });
  EXPECT_EQ(folderError.load(), ns::NSURLErrorCancelled);
  EXPECT_FALSE(isLive(folderListing.get()));
  EXPECT_TRUE(isLive(root.get()));
  EXPECT_EQ(built->timeoutInterval(), PXDListDocumentRootRequest::kTimeout);
  // The request carries no body although it is a POST; the token travels in the query, as checked
  // below.
  EXPECT_FALSE(built->HTTPBody());

  PXDRequestOutcome outcome = root->sendRequestAndWait(*built, std::string("OpenCategory"));
  ASSERT_TRUE(outcome.isSuccess());
  auto received = korp().requestsFor("/entrydoc", "get");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].httpMethod, "POST");
  EXPECT_EQ(received[0].queryValue("tokenid"), *PXDRequestManager::sharedManager()->tokenID());
  auto entries = PXDListDocumentRootRequestConverter().completion()(outcome.data);
  ASSERT_TRUE(entries && entries->isArray());
  ASSERT_EQ(entries->array().size(), 1u);
  EXPECT_EQ((*entries)[0]["docid"].stringValue(), docid("Alice"));
  EXPECT_EQ((*entries)[0]["doctype"], ns::Value(1));
  EXPECT_EQ((*entries)[0]["newdoctype"], ns::Value("userdoc"));
}

// One row: the errcode in the server's 403 and the exact, ordered list of calls the check must
// make. An empty list means the user is told nothing.
struct RootCase {
  bool refresh;
  long errcode;
  std::vector<std::string> seen;
  bool signedIn = true;
};

class ListDocumentRootChecks : public EntryRequestFixture, public testing::WithParamInterface<RootCase> {};

TEST_P(ListDocumentRootChecks, ShowWhatTheTopLevelTablesSay) {
  const RootCase& c = GetParam();
  // Set before the check runs, since the outcome depends on it: 401033 logs out and alerts a
  // signed-in user, but does nothing when signedIn is false.
  performer_->signedIn = c.signedIn;
  // The status is 403 for every row, so differences in what is shown come from the errcode and not
  // from the HTTP status.
  server().korp().answerError("/entrydoc", "get", 403, c.errcode, "服务器的原话");
  auto request = std::make_shared<PXDListDocumentRootRequest>();
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_EQ(outcome.statusCode(), 403);
  listAgain(request);
  if (c.refresh) {
    request->refreshCheckDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  } else {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  }
  EXPECT_EQ(performer_->calls, c.seen);
  // The request must be gone from the live ones after either check, also in the row where the
  // check stays silent.
  EXPECT_FALSE(isLive(request.get()));
}

const std::string kDisabledClient = "alert:提示|管理员已禁止此类客户端登录|好";
const std::string kFrozen = "alert:提示|无法执行上传操作，您的账号已被冻结|好";

std::vector<RootCase> rows(bool refresh) {
  // These codes give the same result in both checks. A trailing false fills signedIn; the other
  // rows keep its default of true.
  std::vector<RootCase> r = {
      {refresh, 401033, {"LogoutWithoutClearCache", kDisabledClient}},
      {refresh, 401033, {}, false},
      {refresh, 401003, {kServerAlert}},
      {refresh, 401012, {kServerAlert}},
      {refresh, 401013, {kServerAlert}},
      {refresh, 401017, {kServerAlert}},
      {refresh, 401009, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {refresh, 404006, {kServerAlert}},
      {refresh, 654321, {kServerAlert}},
  };
  // The four codes on which the checks part. For 403171, for example, the refresh check shows the
  // server's own words, while the plain one shows the fixed text about a frozen account.
  if (refresh) {
    r.push_back({true, 401051, {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}});
    r.push_back({true, 403171, {kServerAlert}});
    r.push_back({true, 403172, {kServerAlert}});
    r.push_back({true, 500001, {kServerAlert}});
  } else {
    r.push_back({false, 401051, {kServerAlert}});
    r.push_back({false, 403171, {kFrozen}});
    r.push_back({false, 403172, {kFrozen}});
    r.push_back({false, 500001, {"notice:无法连接服务器|哭脸"}});
  }
  return r;
}

// GoogleTest needs unique names within a suite. 401033 appears twice in the rows, so the second
// becomes 401033_signedOut.
std::string rootCaseName(const testing::TestParamInfo<RootCase>& info) {
  return std::to_string(info.param.errcode) + (info.param.signedIn ? "" : "_signedOut");
}

// The prefixes Plain and Refresh keep the two runs apart, so both can use the same errcode names.
INSTANTIATE_TEST_SUITE_P(Plain, ListDocumentRootChecks, testing::ValuesIn(rows(false)), rootCaseName);
INSTANTIATE_TEST_SUITE_P(Refresh, ListDocumentRootChecks, testing::ValuesIn(rows(true)), rootCaseName);

TEST_F(ListDocumentRoot, OnlyTheRefreshCheckTellsOfAnAnswerWithoutErrcode) {
  // The body is a bare string and not a dictionary, so no errcode can be read from it.
  korp().failWith("/entrydoc", "get", 500, ns::Value("<html>down</html>"));
  auto request = std::make_shared<PXDListDocumentRootRequest>();
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_EQ(outcome.statusCode(), 500);
  // The plain check goes first and must leave the list empty; the single notice expected at the
  // end can then only come from the refresh check.
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_TRUE(performer_->calls.empty());
  request->refreshCheckDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
}

}  // namespace
