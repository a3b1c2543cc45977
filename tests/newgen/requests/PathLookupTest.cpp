// Name paths and document ids on the local Corvane: the lookup in its three
// forms and two error modes, what its check shows, and the conversion.
#include <gtest/gtest.h>


#include "newgen/requests/entry/PXDConvertPathRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// An answer of the lookup route: the status and the raw body.
struct Answer {
  int status;
  std::string body;
};

class PathLookup : public EntryRequestFixture {
 protected:
  void answerWith(const char* resource, const char* method, Answer answer) {
    vlsp().on(resource, method, [answer](const ServerRequest&, ServerResponse& out) {
      out.status = answer.status;
      out.body = answer.body;
      out.setHeader("Content-Type", "application/json");
    });
  }
  std::optional<ns::Value> lookUp(const std::string& path, bool notCheckError,
                                  std::optional<std::string> flag = std::nullopt,
                                  std::optional<std::string> name = std::nullopt) {
    auto request = PXDGetInfoByPathRequest::initWithNamePath(path);
    request->setNotCheckError(notCheckError);
    request->setRequestFlag(std::move(flag));
    request->setFileName(std::move(name));
    auto result = request->sendRequestNativeSyncResult();
    last_ = request;
    return result;
  }
  std::shared_ptr<PXDGetInfoByPathRequest> last_;
};

TEST_F(PathLookup, AnExistingPathGivesTheWholeEntry) {
  struct Case {
    const char* path;
    bool folder;
  } cases[] = {{"Alice", true}, {"Alice/Documents", true}, {"Alice/Documents/readme.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto found = lookUp(c.path, false);
    ASSERT_TRUE(found && found->isDictionary());
    EXPECT_EQ((*found)["docid"].stringValue(), docid(c.path));
    EXPECT_EQ((*found)["size"].integerValue() < 0, c.folder);
    for (const char* key : {"name", "rev", "modified", "client_mtime"}) EXPECT_FALSE((*found)[key].isNil()) << key;
  }
  EXPECT_TRUE(performer_->calls.empty());
}

struct ResultCase {
  const char* name;
  Answer answer;
  bool notCheckError;
  // JSON of the result; "" for nothing.
  const char* result;
  std::vector<std::string> seen;
};

TEST_F(PathLookup, ResultsFollowTheAnswerAndTheErrorMode) {
  const std::string missing = "alert:提示|抱歉，您输入的文档路径不存在|好";
  const ResultCase cases[] = {
      {"200 with an errcode comes back unchanged", {200, R"({"errcode":403024,"errmsg":"m"})"}, false,
       R"({"errcode":403024,"errmsg":"m"})", {}},
      {"200 empty", {200, ""}, false, "", {}},
      {"200 not JSON", {200, "<html>"}, true, "", {}},
      {"404006 checked", {404, R"({"errcode":404006,"errmsg":"gone"})"}, false, "", {missing}},
      {"404006 handed back is nothing", {404, R"({"errcode":404006,"errmsg":"gone"})"}, true, "", {}},
      {"403024 checked", {403, R"({"errcode":403024,"errmsg":"no lib","detail":{}})"}, false, "", {missing}},
      {"403024 handed back as the pair", {403, R"({"errcode":403024,"errmsg":"no lib","detail":{}})"}, true,
       R"({"errcode":403024,"errmsg":"no lib"})", {}},
      {"401001 handed back, nobody signed out", {401, R"({"errcode":401001,"errmsg":"expired"})"}, true,
       R"({"errcode":401001,"errmsg":"expired"})", {}},
      {"proxy page checked", {502, "<html>bad gateway</html>"}, false, "", {"notice:无法连接服务器|哭脸"}},
      {"proxy page handed back is nothing", {502, "<html>bad gateway</html>"}, true, "", {}},
      {"empty error handed back is nothing", {500, ""}, true, "", {}},
      {"array handed back is nothing", {500, "[1,2]"}, true, "", {}},
      // Only a 200 is the lookup's answer.
      {"201 checked", {201, R"({"docid":"gns://X"})"}, false, "", {"notice:无法连接服务器|哭脸"}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    performer_->calls.clear();
    answerWith("/file", "getinfobypath", c.answer);
    auto result = lookUp("Alice/x", c.notCheckError);
    if (*c.result) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, *ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(c.result)));
    } else {
      EXPECT_FALSE(result) << result->description();
    }
    EXPECT_EQ(performer_->calls, c.seen);
  }
}

// The lookup of an entry the person opens: only a 200 that names the entry
// is its answer; whatever else came is told, a 201 too.
TEST_F(PathLookup, TheEntryFormTakesOnlyATwoHundredNamingTheEntryAndTellsTheRest) {
  const std::string missing = "alert:提示|抱歉，您输入的文档路径不存在|好";
  const std::string unreadable = "notice:" + std::string(PXDData::kAnsweredFailureText) + "|哭脸";
  const struct {
    const char* name;
    Answer answer;
    bool entry;
    std::vector<std::string> seen;
  } cases[] = {
      {"200 naming the entry", {200, R"({"docid":"gns://X","size":-1})"}, true, {}},
      {"201 naming the entry", {201, R"({"docid":"gns://X","size":-1})"}, false, {"notice:无法连接服务器|哭脸"}},
      {"200 {}", {200, "{}"}, false, {unreadable}},
      {"200 empty", {200, ""}, false, {unreadable}},
      {"200 with an errcode", {200, R"({"errcode":403024,"errmsg":"m"})"}, false, {missing}},
      {"404006", {404, R"({"errcode":404006,"errmsg":"gone"})"}, false, {missing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer_->calls.clear();
    answerWith("/file", "getinfobypath", c.answer);
    auto request = PXDGetInfoByPathRequest::initWithNamePath("Alice/x");
    const std::optional<ns::Value> found = request->sendRequestNativeSyncForEntry();
    EXPECT_EQ(found.has_value(), c.entry);
    if (c.entry) EXPECT_EQ((*found)["docid"].stringValue(), "gns://X");
    EXPECT_EQ(performer_->calls, c.seen);
  }
}

struct CheckCase {
  long errcode;
  const char* flag;  // nullptr: none
  const char* fileName;
  std::vector<std::string> seen;
};

TEST_F(PathLookup, TheChecksMessagesNameTheMissingEntryOrFollowTheFlag) {
  const CheckCase cases[] = {
      {404006, "shareMessage", "报告.docx/0", {"alert:提示|找不到文件\"报告.docx\"，可能文件的名称或路径发生变更|好"}},
      {404006, "shareMessage", "资料/1", {"alert:提示|找不到文件夹\"资料\"，可能文件夹的名称或路径发生变更|好"}},
      {403002, "shareMessage", "资料/1", {"alert:提示|找不到文件夹\"资料\"，可能文件夹的名称或路径发生变更|好"}},
      {403024, "shareMessage", "a%@.txt/0", {"alert:提示|找不到文件\"a%@.txt\"，可能文件的名称或路径发生变更|好"}},
      {403065, "shareMessage", "资料/1", {"alert:提示|找不到文件夹\"资料\"，可能文件夹的名称或路径发生变更|好"}},
      {404006, "findMyPhotoFolder", nullptr, {"notice:文件目录不存在|哭脸"}},
      {404006, "open", nullptr, {}},
      {404006, nullptr, nullptr, {"alert:提示|抱歉，您输入的文档路径不存在|好"}},
      {403024, nullptr, nullptr, {"alert:提示|抱歉，您输入的文档路径不存在|好"}},
      {403002, nullptr, nullptr, {"alert:提示|服务器的原话|好"}},
      {403065, nullptr, nullptr, {"alert:提示|服务器的原话|好"}},
      {501002, nullptr, nullptr, {"alert:提示|当前服务器不支持SharedLink搜索|好"}},
      {401017, nullptr, nullptr, {"alert:提示|服务器的原话|好"}},
      {401012, "shareMessage", "a/0", {"alert:提示|服务器的原话|好"}},
      {404027, nullptr, nullptr, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.errcode) + " " + (c.flag ? c.flag : "-"));
    performer_->calls.clear();
    store().setIsIPDisabled(false);
    vlsp().answerError("/file", "getinfobypath", 403, c.errcode, "服务器的原话");
    std::optional<std::string> flag, name;
    if (c.flag) flag = c.flag;
    if (c.fileName) name = c.fileName;
    EXPECT_FALSE(lookUp("Alice/x", false, flag, name));
    EXPECT_EQ(performer_->calls, c.seen);
    EXPECT_EQ(store().isIPDisabled(), c.errcode == 404027);
    EXPECT_FALSE(isLive(last_.get()));
  }
}

TEST_F(PathLookup, TheAsynchronousFormCompletesOnceAndTimesOutAfterSevenSeconds) {
  struct Run {
    std::atomic<int> calls{0};
    std::optional<ns::Value> result;
    std::optional<ns::Value> second = ns::Value("unset");
  };
  auto send = [](const std::string& path, Run& run) {
    auto request = PXDGetInfoByPathRequest::initWithNamePath(path);
    request->setNotCheckError(true);
    request->sendAsyncRequestWithCompletion([&run](std::optional<ns::Value> result, std::optional<ns::Value> second) {
      run.result = std::move(result);
      run.second = std::move(second);
      run.calls.fetch_add(1);
    });
  };
  {
    Run found;
    send("Alice/Documents", found);
    waitFor([&] { return found.calls.load() > 0; });
    ASSERT_TRUE(found.result);
    EXPECT_EQ((*found.result)["docid"].stringValue(), docid("Alice/Documents"));
    EXPECT_FALSE(found.second);
  }
  {
    Run missing;
    send("Alice/nothing here", missing);
    waitFor([&] { return missing.calls.load() > 0; });
    EXPECT_FALSE(missing.result);
    EXPECT_FALSE(missing.second);
  }
  {
    auto hold = vlsp().hold("/file", "getinfobypath");
    Run slow;
    send("Alice", slow);
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(6.5);
    ns::RunLoop::main().drain();
    EXPECT_EQ(slow.calls.load(), 0);
    ns::Clock::advance(1);
    waitFor([&] { return slow.calls.load() > 0; });
    EXPECT_FALSE(slow.result);
    EXPECT_EQ(slow.calls.load(), 1);
  }
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(PathLookup, OfflineEveryFormAnswersNothingAtOnceAfterOneNotice) {
  for (bool notCheckError : {false, true}) {
    SCOPED_TRACE(notCheckError);
    store().setSIsAvailableNetwork(false);
    const std::size_t before = storeNotices().size();
    EXPECT_FALSE(lookUp("Alice", notCheckError));
    EXPECT_EQ(storeNotices().size(), before + 1);
    EXPECT_EQ(storeNotices().back(), "无法连接服务器|哭脸");
    EXPECT_TRUE(performer_->calls.empty());
    waitFor([&] { return store().sIsAvailableNetwork(); });
  }
  EXPECT_TRUE(vlsp().requestsFor("/file", "getinfobypath").empty());
}

// ---- the conversion

class PathConversion : public PathLookup {};

TEST_F(PathConversion, AnIdBecomesTheNamePathTheLookupResolves) {
  const std::string id = docid("Alice/Documents/readme.txt");
  auto converted = PXDConvertPathRequest::initWithGNS(id)->sendRequestNativeSyncResult();
  ASSERT_TRUE(converted);
  EXPECT_EQ(*converted, ns::Value(ns::Dictionary{{"namepath", "Alice/Documents/readme.txt"}}));
  auto back = lookUp((*converted)["namepath"].stringValue(), false);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["docid"].stringValue(), id);
}

TEST_F(PathConversion, ResultsFollowTheAnswerAndNothingIsShown) {
  const ResultCase cases[] = {
      {"extra keys kept", {200, R"({"namepath":"A/b","more":[1]})"}, true, R"({"namepath":"A/b","more":[1]})", {}},
      {"404006 as the pair", {404, R"({"errcode":404006,"errmsg":"gone","detail":1})"}, true,
       R"({"errcode":404006,"errmsg":"gone"})", {}},
      {"an expired session only handed back", {401, R"({"errcode":401001,"errmsg":"expired"})"}, true,
       R"({"errcode":401001,"errmsg":"expired"})", {}},
      {"200 empty", {200, ""}, true, "", {}},
      {"200 not JSON", {200, "namepath"}, true, "", {}},
      {"proxy page", {502, "<html>bad gateway</html>"}, true, "", {}},
      {"error without a body", {500, ""}, true, "", {}},
      // Only a 200 is the conversion's answer: a 201's error is its pair.
      {"201 as the pair", {201, R"({"errcode":403024,"errmsg":"m","x":1})"}, true,
       R"({"errcode":403024,"errmsg":"m"})", {}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith("/file", "convertpath", c.answer);
    auto result = PXDConvertPathRequest::initWithGNS(docid("Alice"))->sendRequestNativeSyncResult();
    if (*c.result) {
      ASSERT_TRUE(result);
      EXPECT_EQ(*result, *ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(c.result)));
    } else {
      EXPECT_FALSE(result) << result->description();
    }
  }
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(PathConversion, AnEmptyIdSendsNothingAndOfflineAnswersNothingAtOnce) {
  auto empty = PXDConvertPathRequest::initWithGNS("");
  EXPECT_FALSE(empty->sendRequestNativeSyncResult());
  EXPECT_FALSE(isLive(empty.get()));

  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(PXDConvertPathRequest::initWithGNS(docid("Alice"))->sendRequestNativeSyncResult());
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_TRUE(vlsp().requestsFor("/file", "convertpath").empty());
}

TEST_F(PathConversion, NoAnswerWithinThreeSecondsGivesNothing) {
  auto hold = vlsp().hold("/file", "convertpath");
  const std::string id = docid("Alice");
  auto result = std::make_shared<std::optional<ns::Value>>(ns::Value("unset"));
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The caller waits without a bound of its own, so it waits off the main thread here.
  ns::DispatchQueue::global()->async([id, result, done] {
    *result = PXDConvertPathRequest::initWithGNS(id)->sendRequestNativeSyncResult();
    done->store(true);
  });
  ASSERT_TRUE(hold.waitUntilHeld(1));
  EXPECT_FALSE(done->load());
  ns::Clock::advance(3.5);
  waitFor([&] { return done->load(); });
  EXPECT_FALSE(*result);
}

}  // namespace
