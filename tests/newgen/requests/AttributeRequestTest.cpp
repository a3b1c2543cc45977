// An entry's attributes on the local Corvane: a file's or a folder's call by
// the record's size, the answer the tag and property screens read, and what
// the attribute check tells.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using AttributeRequest = EntryRequestFixture;

TEST_F(AttributeRequest, AFolderIsAskedOnDirAndEverythingElseOnFile) {
  const struct {
    std::optional<std::int64_t> size;
    const char* resource;
  } cases[] = {{-1, "/dir"}, {0, "/file"}, {42, "/file"}, {std::nullopt, "/file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation("gns://A1B2/C3D4", "x", c.size));
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_EQ(request->isFile(), std::string(c.resource) == "/file");
    EXPECT_NE(built->URLString().find(std::string("/v1") + c.resource + "?"), std::string::npos);
    EXPECT_EQ(built->timeoutInterval(), 3);
    EXPECT_TRUE(isLive(request.get()));
  }
}

TEST_F(AttributeRequest, AnswersTheTagsTheCreatorAndTheCreationTime) {
  const std::string notes = docid("Alice/notes.txt");
  ASSERT_TRUE(org().setTags(notes, {"a", "b"}));
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(notes, "notes.txt", 6));
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  EXPECT_EQ((*answer)["tags"], ns::Value(ns::Array{ns::Value("a"), ns::Value("b")}));
  EXPECT_EQ((*answer)["creator"].stringValue(), "Alice");
  EXPECT_EQ((*answer)["create_time"].integerValue(), org().entry(notes)->created);

  const std::string documents = docid("Alice/Documents");
  auto folder = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(documents, "Documents", -1));
  outcome = folder->sendRequestAndWait(*folder->sendRequestNativeSync());
  ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
  answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  EXPECT_EQ((*answer)["tags"], ns::Value(ns::Array{}));
}

struct AttributeCodeCase {
  long errcode;
  std::vector<std::string> seen;
};

class AttributeCodes : public EntryRequestFixture, public testing::WithParamInterface<AttributeCodeCase> {};

TEST_P(AttributeCodes, ShowWhatTheAttributeTableSaysAndLeaveTheLiveList) {
  const AttributeCodeCase& c = GetParam();
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(docid("Alice/notes.txt"), "notes.txt", 6));
  PXDRequestOutcome outcome =
      failWithErrcode(vlsp(), request, *request->sendRequestNativeSync(), "/file", "attribute", c.errcode);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, c.seen);
  EXPECT_FALSE(isLive(request.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttributeCodes,
    testing::Values(
        // A server without full-text search: a notice, no alert, nobody signed out.
        AttributeCodeCase{500011, {"notice:全文检索未安装|哭脸"}},
        // The password notices: the server's text, no offer.
        AttributeCodeCase{401012, {kServerAlert}}, AttributeCodeCase{401013, {kServerAlert}},
        AttributeCodeCase{401017, {kServerAlert}},
        // Never a sign-out request, never a purpose that silences a vanished entry.
        AttributeCodeCase{400003, {kServerAlert}}, AttributeCodeCase{404006, {kServerAlert}},
        // The common rows stay.
        AttributeCodeCase{401003, {"alert:提示|用户名或密码不正确|好"}},
        AttributeCodeCase{401031, {"LogoutWithoutClearCache", "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好"}},
        AttributeCodeCase{403171, {"alert:提示|无法执行上传操作，您的账号已被冻结|好"}},
        AttributeCodeCase{500001, {"notice:无法连接服务器|哭脸"}},
        AttributeCodeCase{401051, {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}},
        AttributeCodeCase{123456, {kServerAlert}}),
    [](const testing::TestParamInfo<AttributeCodeCase>& info) { return std::to_string(info.param.errcode); });

TEST_F(AttributeRequest, TransportFailuresAreNoticesAfterThreeSeconds) {
  const struct {
    ns::NetworkKind network;
    const char* notice;
  } cases[] = {
      {ns::NetworkKind::WiFi, "notice:无法连接服务器|哭脸"},
      {ns::NetworkKind::Cellular, "notice:您的请求已超时|哭脸"},
      {ns::NetworkKind::None, "notice:网络连接失败|哭脸"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    performer_->calls.clear();
    store().setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(docid("Alice/notes.txt"), "notes.txt", 6));
    auto built = request->sendRequestNativeSync();
    PXDRequestOutcome outcome = timeOutThenCheck(request, *built, "/file", "attribute", c.network);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(performer_->calls, std::vector<std::string>{c.notice});
    EXPECT_FALSE(liveAfterCheck_);
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

TEST_F(AttributeRequest, AnswersWithoutAnErrcodeAndForeignErrors) {
  const struct {
    const char* name;
    int status;
    ns::Value body;
    std::vector<std::string> seen;
  } cases[] = {
      {"a page that is not JSON", 500, ns::Value("<html>down</html>"), {"notice:无法连接服务器|哭脸"}},
      // JSON that is no object counts as an answer without "errcode".
      {"a JSON list", 500, ns::Value(ns::Array{ns::Value(401001)}), {"notice:无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer_->calls.clear();
    vlsp().clearFaults();
    vlsp().failWith("/file", "attribute", c.status, c.body);
    auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(docid("Alice/notes.txt"), "notes.txt", 6));
    PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
    ASSERT_EQ(outcome.statusCode(), c.status);
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_EQ(performer_->calls, c.seen);
  }
  // No answer and an error of another domain: nothing, and the list is left.
  performer_->calls.clear();
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(docid("Alice/notes.txt"), "notes.txt", 6));
  request->sendRequestNativeSync();
  request->checkDataException_withResponse_withError(std::nullopt, nullptr,
                                                     ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4));
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_FALSE(isLive(request.get()));
}

TEST_F(AttributeRequest, ACancelledRunShowsNothing) {
  auto hold = vlsp().hold("/dir", "attribute");
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(docid("Alice/Photos"), "Photos", -1));
  std::atomic<int> completions{0};
  std::atomic<long> code{0};
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        code = e ? e->code() : 0;
        request->checkDataException_withResponse_withError(d, r, e);
        completions.fetch_add(1);
      });
  ASSERT_TRUE(hold.waitUntilHeld(1));
  request->cancelRequest();
  waitFor([&] { return completions.load() > 0; });
  EXPECT_EQ(code.load(), ns::NSURLErrorCancelled);
  EXPECT_EQ(completions.load(), 1);
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

}  // namespace
