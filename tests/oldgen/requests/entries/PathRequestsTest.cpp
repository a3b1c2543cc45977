// The old path lookup, path conversion and document-type query against the
// old local Corvane: what each send form puts on the wire, what the caller
// gets back in each mode, and what the lookup's map tells the user.
#include <gtest/gtest.h>

#include <atomic>

#include "common/request/AnswerReading.h"
#include "common/request/PathLookupCalls.h"
#include "oldgen/requests/entries/KMConvertPathRequest.h"
#include "oldgen/requests/entries/KMGetDocTypeRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// Notes the store's IP-disabled flag at each sign-out, as the sign-out sees it.
class SignOutFlagPerformer : public LockedRecordingPerformer {
 public:
  explicit SignOutFlagPerformer(KMData& store) : store_(store) {}
  void handleWithLogoutWithoutClearCache() override {
    LockedRecordingPerformer::handleWithLogoutWithoutClearCache();
    std::lock_guard lock(m);
    calls.back() += store_.isIPDisabled() ? " (IP flag set)" : " (IP flag clear)";
  }

 private:
  KMData& store_;
};

class OldPathRequests : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    recorder_ = std::make_shared<SignOutFlagPerformer>(store());
    KMBaseRequest::setPerformer(recorder_);
  }

  void answerWith(const char* resource, const char* method, int status, std::string body) {
    vlsp().on(resource, method, [status, body](const ServerRequest&, ServerResponse& out) {
      out.status = status;
      out.body = body;
      out.setHeader("Content-Type", "application/json");
    });
  }
  static ns::Value json(const char* text) {
    return *ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(text));
  }
  std::optional<ns::Value> lookUp(const std::string& path, bool notCheck, std::optional<std::string> flag = {},
                                  std::optional<std::string> name = {}) {
    auto request = KMGetInfoByPathRequest::initWithNamePath(path);
    request->setNotCheckError(notCheck);
    request->setRequestFlag(std::move(flag));
    request->setFileName(std::move(name));
    recorder_->calls.clear();
    auto result = request->sendRequestNativeSyncResult();
    ns::RunLoop::main().drain();
    return result;
  }

  std::shared_ptr<SignOutFlagPerformer> recorder_;
};

// ---- what goes on the wire

TEST_F(OldPathRequests, EachBuiltRequestPostsItsBodyWithItsTimeOut) {
  const std::string notes = docid("Alice/notes.txt");
  auto handedOut = KMGetInfoByPathRequest::initWithNamePath("Alice/Documents");
  auto docType = KMGetDocTypeRequest::initWithGNS(notes);
  struct Case {
    const char* label;
    std::shared_ptr<KMBaseRequest> request;
    ns::URLRequest built;
    corvane::test::TestServer& service;
    std::string resource, method;
    ns::Dictionary body;
    double timeout;
  } cases[] = {
      {"lookup handed out", handedOut, handedOut->sendRequestNativeAsync(), vlsp(), "/file", "getinfobypath",
       ns::Dictionary{{"namepath", "Alice/Documents"}}, PathLookupCalls::kBuildOnlyTimeout},
      {"document type", docType, *docType->sendRequestNativeSync(), korp(), "/entrydoc", "getdoctype",
       ns::Dictionary{{"docid", notes}}, KMGetDocTypeRequest::kTimeout},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.built.timeoutInterval(), c.timeout);
    EXPECT_EQ(c.built.HTTPMethod(), "POST");
    EXPECT_TRUE(isLive(c.request.get()));
    // Building sent nothing.
    EXPECT_TRUE(c.service.requestsFor(c.resource, c.method).empty());
    RequestOutcome o = run(c.request, c.built, c.service, c.resource, c.method);
    EXPECT_EQ(o.statusCode(), 200);
    auto received = c.service.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json, ns::Value(c.body));
  }
}

TEST_F(OldPathRequests, TheLookupsSendsAndTheConversionAnswerFromTheServer) {
  const std::string documents = docid("Alice/Documents");
  auto sync = lookUp("Alice/Documents", false);
  ASSERT_TRUE(sync && sync->isDictionary());
  EXPECT_EQ((*sync)["docid"].stringValue(), documents);
  EXPECT_LT((*sync)["size"].integerValue(), 0);

  auto async = KMGetInfoByPathRequest::initWithNamePath("Alice/notes.txt");
  std::atomic<int> calls{0};
  std::optional<ns::Value> asyncResult, second{ns::Value("untouched")};
  async->sendAsyncRequestWithCompletion(
      KMGetInfoByPathRequest::PairCompletion([&](std::optional<ns::Value> result, std::optional<ns::Value> other) {
        asyncResult = std::move(result);
        second = std::move(other);
        ++calls;
      }));
  waitFor([&] { return calls.load() > 0; });
  EXPECT_EQ(calls.load(), 1);
  ASSERT_TRUE(asyncResult);
  EXPECT_EQ((*asyncResult)["docid"].stringValue(), docid("Alice/notes.txt"));
  EXPECT_FALSE(second);

  auto converted = KMConvertPathRequest::initWithGNS(documents)->sendRequestNativeSyncResult();
  ASSERT_TRUE(converted);
  EXPECT_EQ((*converted)["namepath"].stringValue(), "Alice/Documents");

  EXPECT_EQ(vlsp().requestsFor("/file", "getinfobypath").size(), 2u);
  auto conversions = vlsp().requestsFor("/file", "convertpath");
  ASSERT_EQ(conversions.size(), 1u);
  EXPECT_EQ(conversions[0].json, ns::Value(ns::Dictionary{{"docid", documents}}));
  EXPECT_TRUE(recorder_->recorded().empty());
}

TEST_F(OldPathRequests, ASilentServerEndsTheLookupAfterSevenSeconds) {
  auto hold = vlsp().hold("/file", "getinfobypath");
  auto request = KMGetInfoByPathRequest::initWithNamePath("Alice");
  std::atomic<bool> done{false};
  request->sendAsyncRequestWithCompletion(KMBaseRequest::AnswerCompletion([&](std::optional<ns::Value> result) {
    EXPECT_FALSE(result);
    done = true;
  }));
  ASSERT_TRUE(hold.waitUntilHeld(1));
  ns::Clock::advance(PathLookupCalls::kSendTimeout - 1);
  EXPECT_FALSE(done.load());
  ns::Clock::advance(1.5);
  waitFor([&] { return done.load(); });
}

TEST_F(OldPathRequests, AConversionWithoutAnIdSendsNothing) {
  auto request = KMConvertPathRequest::initWithGNS("");
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_TRUE(vlsp().requestsFor("/file", "convertpath").empty());
}

// ---- what the caller gets back

TEST_F(OldPathRequests, ResultsFollowTheAnswerAndTheMode) {
  struct Case {
    const char* label;
    int status;
    const char* body;
    bool notCheck;
    const char* result;  // JSON; "" for nothing
    bool shown;
  } cases[] = {
      {"200 with an errcode unchanged", 200, R"({"errcode":403024,"errmsg":"m"})", false,
       R"({"errcode":403024,"errmsg":"m"})", false},
      {"200 not JSON", 200, "<html>", false, "", false},
      {"checked error", 403, R"({"errcode":403024,"errmsg":"m"})", false, "", true},
      {"not-check 404006", 404, R"({"errcode":404006,"errmsg":"gone"})", true, "", false},
      {"not-check pair", 403, R"({"errcode":403065,"errmsg":"m","detail":{}})", true,
       R"({"errcode":403065,"errmsg":"m"})", false},
      {"not-check without errmsg", 403, R"({"errcode":403065})", true, "", false},
      {"not-check not JSON", 502, "<html>bad gateway</html>", true, "", false},
      {"not-check array", 500, "[1,2]", true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    answerWith("/file", "getinfobypath", c.status, c.body);
    auto result = lookUp("Alice/x", c.notCheck);
    if (*c.result) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, json(c.result));
    } else {
      EXPECT_FALSE(result) << result->description();
    }
    EXPECT_EQ(!recorder_->recorded().empty(), c.shown);
  }
}

// The lookup of an entry the person opens: only a 200 that names the entry
// is its answer; whatever else came is told, a 201 too.
TEST_F(OldPathRequests, TheEntryFormTakesOnlyATwoHundredNamingTheEntryAndTellsTheRest) {
  const struct {
    const char* label;
    int status;
    const char* body;
    bool entry;
  } cases[] = {
      {"200 naming the entry", 200, R"({"docid":"gns://X","size":-1})", true},
      {"201 naming the entry", 201, R"({"docid":"gns://X","size":-1})", false},
      {"200 {}", 200, "{}", false},
      {"200 with an errcode", 200, R"({"errcode":403024,"errmsg":"m"})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    answerWith("/file", "getinfobypath", c.status, c.body);
    recorder_->calls.clear();
    const std::optional<ns::Value> found = KMGetInfoByPathRequest::initWithNamePath("Alice/x")->sendRequestNativeSyncForEntry();
    ns::RunLoop::main().drain();
    EXPECT_EQ(found.has_value(), c.entry);
    if (c.entry) EXPECT_EQ((*found)["docid"].stringValue(), "gns://X");
    EXPECT_EQ(recorder_->recorded().size(), c.entry ? 0u : 1u) << testing::PrintToString(recorder_->recorded());
  }
}

TEST_F(OldPathRequests, ConversionResultsShowNothing) {
  const std::string documents = docid("Alice/Documents");
  struct Case {
    const char* label;
    int status;
    const char* body;
    const char* result;  // JSON; "" for nothing
  } cases[] = {
      {"200 with an errcode unchanged", 200, R"({"errcode":1,"namepath":"a"})", R"({"errcode":1,"namepath":"a"})"},
      {"200 not JSON", 200, "<html>", ""},
      {"404006 as the pair", 404, R"({"errcode":404006,"errmsg":"gone","detail":1})",
       R"({"errcode":404006,"errmsg":"gone"})"},
      {"no body", 500, "", ""},
      {"errcode alone", 500, R"({"errcode":500001})", ""},
      {"not an object", 500, R"(["errcode","errmsg"])", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    answerWith("/file", "convertpath", c.status, c.body);
    recorder_->calls.clear();
    auto request = KMConvertPathRequest::initWithGNS(documents);
    auto result = request->sendRequestNativeSyncResult();
    if (*c.result) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, json(c.result));
    } else {
      EXPECT_FALSE(result) << result->description();
    }
    ns::RunLoop::main().drain();
    EXPECT_TRUE(recorder_->recorded().empty());
  }
}

// ---- what the lookup's map tells

TEST_F(OldPathRequests, TheMapsTextsFollowTheFlagAndNameTheMissingEntry) {
  const std::string fileGone = "alert:提示|找不到文件\"报告.docx\"，可能文件的名称或路径发生变更|好";
  const std::string folderGone = "alert:提示|找不到文件夹\"资料\"，可能文件夹的名称或路径发生变更|好";
  const std::string noPath = "alert:提示|抱歉，您输入的文档路径不存在|好";
  struct Case {
    long errcode;
    const char* flag;  // nullptr: none
    const char* fileName;
    std::vector<std::string> seen;
  } cases[] = {
      {403024, "shareMessage", "报告.docx/0", {fileGone}},
      {403024, "shareMessage", "资料/1", {folderGone}},
      {404006, "shareMessage", "资料/2", {folderGone}},
      {403002, "shareMessage", "报告.docx/0", {fileGone}},
      {403065, "shareMessage", "资料/1", {folderGone}},
      {404006, "findMyPhotoFolder", nullptr, {"notice:文件目录不存在|哭脸"}},
      {404006, "open", nullptr, {}},
      {404006, "mutilDownload", nullptr, {}},
      {404006, nullptr, nullptr, {noPath}},
      {403024, nullptr, nullptr, {noPath}},
      {403002, nullptr, nullptr, {"alert:提示|服务器的原话|好"}},
      {403065, nullptr, nullptr, {"alert:提示|服务器的原话|好"}},
      {501002, nullptr, nullptr, {"alert:提示|当前服务器不支持内链路径搜索|好"}},
      {401030, nullptr, nullptr, {"alert:提示|服务器的原话|好"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.errcode) + " " + (c.flag ? c.flag : "-"));
    vlsp().answerError("/file", "getinfobypath", 403, c.errcode, "服务器的原话");
    std::optional<std::string> flag, name;
    if (c.flag) flag = c.flag;
    if (c.fileName) name = c.fileName;
    EXPECT_FALSE(lookUp("Alice/x", false, flag, name));
    EXPECT_EQ(recorder_->recorded(), c.seen);
  }
}

TEST_F(OldPathRequests, EndedSessionsSetTheIPFlagBeforeTheSignOut) {
  for (long errcode : {401031L, 404027L}) {
    SCOPED_TRACE(errcode);
    store().setIsIPDisabled(false);
    vlsp().answerError("/file", "getinfobypath", errcode / 1000, errcode, "服务器的原话");
    EXPECT_FALSE(lookUp("Alice/x", false));
    auto seen = recorder_->recorded();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "LogoutWithoutClearCache (IP flag set)");
  }
}

// ---- the document type

TEST_F(OldPathRequests, TheDocumentTypeNamesTheLibraryHoldingTheDocument) {
  auto team = corvane().organisation().addLibrary("Team", corvane::test::LibraryType::Group, aliceId());
  struct Case {
    std::string gns;
    int status;
    const char* doctype;  // nullptr: none in the answer
  } cases[] = {{docid("Alice/notes.txt"), 200, "userdoc"}, {team.docid, 200, "groupdoc"}, {"gns://none", 404, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gns);
    auto request = KMGetDocTypeRequest::initWithGNS(c.gns);
    RequestOutcome o = run(request, *request->sendRequestNativeSync(), korp(), "/entrydoc", "getdoctype");
    EXPECT_EQ(o.statusCode(), c.status);
    auto answer = RequestAnswer::dictionary(o.data);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["doctype"].isNil(), c.doctype == nullptr);
    if (c.doctype) {
      EXPECT_EQ((*answer)["doctype"].stringValue(), c.doctype);
    }
  }
  EXPECT_TRUE(recorder_->recorded().empty());
}

}  // namespace
