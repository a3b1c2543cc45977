// Creating a folder on the local Corvane: the call as the file service
// receives it, the same-name rule it asks for, and what the user sees for
// each failure.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using CreateFolder = EntryRequestFixture;

TEST_F(CreateFolder, CreatesTheFolderAndKeepsBothOnASameName) {
  const std::string parent = docid("Alice/Documents");
  // Both rounds ask for "Reports" in the same parent, and the folder made in the first is still
  // there in the second. The order of the names therefore matters: round one yields "Reports",
  // round two "Reports(2)".
  for (const char* expected : {"Reports", "Reports(2)"}) {
    SCOPED_TRACE(expected);
    auto request = PXDCreateFolderRequest::initWithGNS_folderName(parent, "Reports");
    // This call hands back the built request and puts its owner on the live list; the sending is
    // left to sendRequestAndWait, which takes the built request.
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_TRUE(isLive(request.get()));
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
    auto made = org().childNamed(parent, expected);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isFolder);
  }
  // The server got the name exactly as given, with "ondup" as the text "2".
  auto received = vlsp().requestsFor("/dir", "create");
  // The count is asserted first because the lines below index the second call. That call still
  // carries the plain "Reports", so the "(2)" was not put on by the client.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].json["name"], ns::Value("Reports"));
  EXPECT_EQ(received[1].json["ondup"], ns::Value("2"));
}

// The request is listed twice before afterSend. Taking off one entry would leave the other behind
// and isLive would still be true, so the test tells "one entry" from "every entry".
TEST_F(CreateFolder, AfterSendAndTheCheckTakeEveryEntryOfTheRequestOffTheLiveList) {
  auto request = PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "x");
  request->sendRequestNativeSync();
  request->sendRequestNativeSync();
  EXPECT_TRUE(isLive(request.get()));
  EXPECT_EQ(request->afterSend(ns::Value("kept")), ns::Value("kept"));
  EXPECT_FALSE(isLive(request.get()));

  request->sendRequestNativeSync();
  // With no data, response or error there is nothing to show, so no performer call is expected,
  // yet the request must still leave the list.
  request->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_TRUE(performer_->calls.empty());
}

struct CodeCase {
  long errcode;
  // The performer's calls in order, compared whole: an extra, missing or swapped line fails the
  // row.
  std::vector<std::string> seen;
};

class CreateFolderCodes : public EntryRequestFixture, public testing::WithParamInterface<CodeCase> {};

TEST_P(CreateFolderCodes, ShowWhatTheCreateFolderTableSays) {
  const CodeCase& c = GetParam();
  // The HTTP status is 403 for every row, even for codes such as 401012 or 404006, so what differs
  // between rows comes from the errcode in the body and not from the status.
  vlsp().answerError("/dir", "create", 403, c.errcode, "服务器的原话");
  auto request = PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice/Documents"), "New");
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_EQ(outcome.statusCode(), 403);
  // Puts the request back on the live list after the run, so that the isLive line below tests the
  // check's own removal and not the runner's.
  listAgain(request);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, c.seen);
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_FALSE(org().childNamed(docid("Alice/Documents"), "New"));
}


// The errcode becomes the test's name, and gtest needs names to be unique, so a code can stand in
// this table once.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateFolderCodes,
    testing::Values(
        CodeCase{403171, {"notice:新建文件夹失败，您的账号已被冻结|哭脸"}},
        CodeCase{403172, {"notice:新建文件夹失败，该文档已被冻结|哭脸"}},
        CodeCase{403179, {"alert:提示|您未完成实名认证，无法新建，请在Web客户端进行验证|好 [old alert]"}},
        CodeCase{403180, {"alert:提示|该文档的创建者未完成实名认证，无法在其文档下进行新建|好 [old alert]"}},
        // Of the frozen and real-name codes only those four are this class's.
        CodeCase{403173, {kServerAlert}}, CodeCase{403178, {kServerAlert}},
        // No change-password offer after a creation.
        CodeCase{401012, {kServerAlert}}, CodeCase{401013, {kServerAlert}}, CodeCase{401017, {kServerAlert}},
        // The common rows stay.
        CodeCase{400003, {kServerAlert}}, CodeCase{404006, {kServerAlert}},
        CodeCase{401004, {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}},
        CodeCase{404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
        CodeCase{400002, {kServerAlert}}),
    [](const testing::TestParamInfo<CodeCase>& info) { return std::to_string(info.param.errcode); });

struct TransportCase {
  ns::NetworkKind network;
  const char* notice;
};

TEST_F(CreateFolder, ATimeOutAfterThreeSecondsIsToldByTheConnection) {
  const TransportCase cases[] = {
      {ns::NetworkKind::WiFi, "notice:无法连接服务器|哭脸"},
      {ns::NetworkKind::Cellular, "notice:您的请求已超时|哭脸"},
      {ns::NetworkKind::None, "notice:网络连接失败|哭脸"},
  };
  for (const TransportCase& c : cases) {
    SCOPED_TRACE(c.notice);
    // The notice is compared with the whole list of calls, so the line of the round before has to
    // go first.
    performer_->calls.clear();
    // Each round starts online and on Wi-Fi, whatever the last one left behind; the connection
    // under test is handed to timeOutThenCheck.
    store().setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto request = PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "Slow");
    auto built = request->sendRequestNativeSync();
    ASSERT_EQ(built->timeoutInterval(), 3);
    PXDRequestOutcome outcome = timeOutThenCheck(request, *built, "/dir", "create", c.network);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(performer_->calls, std::vector<std::string>{c.notice});
    EXPECT_FALSE(liveAfterCheck_);
  }
}

TEST_F(CreateFolder, OfflineTheUserSeesOnlyTheRunnersNotice) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "Offline");
  int completions = 0;
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        // Counted because the assertion after the call waits for nothing: offline, the completion
        // must have run exactly once by the time the call returns.
        ++completions;
        EXPECT_FALSE((PXDRequestOutcome{d, r, e}.isSuccess()));
        request->checkDataException_withResponse_withError(d, r, e);
        // Before the runner takes the request off the list.
        liveAfterCheck_ = isLive(request.get());
      });
  EXPECT_EQ(completions, 1);
  // The check adds no line of its own. The single notice is found among the store's notices, so
  // the user is not told twice.
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_FALSE(liveAfterCheck_);
  EXPECT_TRUE(vlsp().requestsFor("/dir", "create").empty());
}

}  // namespace
