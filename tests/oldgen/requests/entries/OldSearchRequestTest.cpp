// The old full-text search against the old local Corvane: what each send
// form puts on the wire (ten keys, no tag list), what each hands its block,
// and what the search's map tells the user.
#include <gtest/gtest.h>

#include "common/request/AnswerReading.h"
#include "oldgen/requests/entries/KMSearchRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace oldsearchrequesttest {
namespace {

enum class Form { Build, RunLoop, Sync };

class OldSearch : public ListingFixture {
 protected:
  static std::shared_ptr<KMSearchRequest> search(std::string key, std::int64_t start = 0,
                                                 std::vector<std::string> range = {}) {
    return KMSearchRequest::initWithSearchKey_startPosition_arrarRange(std::move(key), start, std::move(range));
  }
  // Runs the form; the answer's bytes as the form's block saw them.
  std::optional<ns::Data> send(const std::shared_ptr<KMSearchRequest>& request, Form form) {
    auto keep = [](const std::optional<ns::Data>& data) -> std::optional<ns::Value> {
      if (!data) return std::nullopt;
      return ns::Value(*data);
    };
    std::optional<ns::Value> answer;
    switch (form) {
      case Form::Build: {
        auto built = request->sendRequestNativeSync();
        EXPECT_TRUE(built);
        if (!built) return std::nullopt;
        EXPECT_EQ(built->timeoutInterval(), KMSearchRequest::kTimeout);
        EXPECT_EQ(built->HTTPMethod(), "POST");
        // Nothing went out: the screen sends it.
        EXPECT_TRUE(vlsp().requestsFor("/search", "search").empty());
        return run(request, *built, vlsp(), "/search", "search").data;
      }
      case Form::RunLoop:
        answer = request->sendRequestWithCompletion(keep);
        EXPECT_TRUE(request->connection());
        if (request->connection()) {
          EXPECT_EQ(request->connection()->originalRequest().timeoutInterval(), FileServiceCall::kBuilderTimeout);
        }
        break;
      case Form::Sync:
        answer = request->sendRequestNativeSyncWithCompletion(keep);
        break;
    }
    if (!answer) return std::nullopt;
    return answer->data();
  }
};

// ---- what goes on the wire

TEST_F(OldSearch, EachFormSendsTheTenKeysWithSpacesWrittenAsPercent20) {
  const std::string documents = docid("Alice/Documents");
  struct Case {
    const char* label;
    Form form;
    std::string key;
    std::int64_t start;
    std::vector<std::string> range;
    const char* keysOnTheWire;
  } cases[] = {
      {"built, three words", Form::Build, "annual report 2019", 0, {}, "annual%20report%202019"},
      {"run loop, percent and Chinese kept", Form::RunLoop, "100% 报告", 40, {"gns?//A/B*"}, "100%%20报告"},
      {"synchronous, double space", Form::Sync, "notes  txt", 20, {"gns?//x*", "gns?//y*"}, "notes%20%20txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    vlsp().clearRequests();
    auto request = search(c.key, c.start, c.range);
    EXPECT_EQ(request->searchKey(), c.key);
    std::optional<ns::Data> answer = send(request, c.form);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(RequestAnswer::dictionary(answer));
    auto received = vlsp().requestsFor("/search", "search");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].queryValue("userid"), aliceId());
    EXPECT_EQ(received[0].queryValue("tokenid"), store().sTokenId().value_or("?"));
    ns::Array range;
    for (const auto& r : c.range) range.push_back(ns::Value(r));
    const ns::Value expected(ns::Dictionary{
        {"start", static_cast<long long>(c.start)},
        {"rows", 20},
        {"keys", c.keysOnTheWire},
        {"doctype", 1},
        {"hlpre", "<em>"},
        {"hlpost", "</em>"},
        {"style", 0},
        {"range", range},
        {"keysfields", ns::Array{ns::Value("basename"), ns::Value("content")}},
        {"ext", ns::Array{}},
    });
    EXPECT_EQ(received[0].json, expected);
    EXPECT_TRUE(received[0].json["tags"].isNil());
  }
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldSearch, OnlyTheBuiltRequestStaysLive) {
  auto built = search("notes");
  ASSERT_TRUE(built->sendRequestNativeSync());
  EXPECT_TRUE(isLive(built.get()));
  // The two sends take theirs off the list when they end.
  for (Form form : {Form::RunLoop, Form::Sync}) {
    auto request = search("notes");
    ASSERT_TRUE(send(request, form));
    EXPECT_FALSE(isLive(request.get()));
  }
  // The check leaves it listed too.
  vlsp().answerError("/search", "search", 403, 401030, "服务器的原话");
  RequestOutcome o = run(built, *built->sendRequestNativeSync(), vlsp(), "/search", "search");
  built->checkDataException_withResponse_withError(o.data, o.response, o.error);
  EXPECT_TRUE(isLive(built.get()));
}

TEST_F(OldSearch, TheServerFindsTheEntriesOfThePage) {
  std::optional<ns::Data> answer = send(search("notes"), Form::Sync);
  auto page = RequestAnswer::dictionary(answer);
  ASSERT_TRUE(page);
  bool found = false;
  for (const ns::Value& hit : (*page)["response"]["docs"].array())
    found = found || hit["docid"].stringValue() == docid("Alice/notes.txt");
  EXPECT_TRUE(found);
}

// ---- what the sends hand their blocks

TEST_F(OldSearch, TheRunLoopSendHandsItsBlockWhatArrivedAndRaisesOffline) {
  vlsp().answerError("/search", "search", 500, 500001, "服务器的原话");
  auto answer = RequestAnswer::dictionary(send(search("notes"), Form::RunLoop));
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["errcode"].integerValue(), 500001);

  vlsp().dropConnections("/search", "search");
  int calls = 0;
  std::optional<ns::Data> given;
  search("notes")->sendRequestWithCompletion([&](const std::optional<ns::Data>& data) {
    ++calls;
    given = data;
    return std::optional<ns::Value>();
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(!given || given->empty());

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  vlsp().clearRequests();
  auto offline = search("notes");
  EXPECT_THROW(offline->sendRequestWithCompletion([](const auto&) { return std::optional<ns::Value>(); }),
               KMConnectionFailedException);
  EXPECT_TRUE(isLive(offline.get()));
  EXPECT_TRUE(vlsp().requestsFor("/search", "search").empty());
}

TEST_F(OldSearch, TheSynchronousSendCallsItsBlockOnlyWithAResult) {
  struct Case {
    long errcode;
    bool blockCalled;  // the old base mapping hands the error answer back
  } cases[] = {{403002, false}, {404006, false}, {500011, false}, {500001, true}, {404027, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errcode);
    vlsp().answerError("/search", "search", 500, c.errcode, "服务器的原话");
    int calls = 0;
    auto request = search("notes");
    std::optional<ns::Value> result =
        request->sendRequestNativeSyncWithCompletion([&](const std::optional<ns::Data>& data) {
          ++calls;
          auto answer = RequestAnswer::dictionary(data);
          EXPECT_TRUE(answer && (*answer)["errcode"].integerValue() == c.errcode);
          return std::optional<ns::Value>(ns::Value("block"));
        });
    EXPECT_EQ(calls, c.blockCalled ? 1 : 0);
    EXPECT_EQ(result.has_value(), c.blockCalled);
    EXPECT_FALSE(isLive(request.get()));
  }
}

// ---- what the search's check tells

TEST_F(OldSearch, TheChecksMessagesFollowTheCode) {
  struct Case {
    const char* label;
    long errcode;  // 0: full-text search switched off on the server
    std::vector<std::string> seen;
  } cases[] = {
      {"not installed", 0, {"notice:全文检索未安装|哭脸"}},
      {"no row of its own", 401030, {"alert:提示|服务器的原话|好"}},
      // The flag is never set on a search: the missing entry is told.
      {"not found", 404006, {"alert:提示|服务器的原话|好"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The first case meets the server's own answer; the others answer over it.
    corvane().setFullTextSearchInstalled(c.errcode != 0);
    if (c.errcode) vlsp().answerError("/search", "search", 403, c.errcode, "服务器的原话");
    auto request = search("notes");
    RequestOutcome o = run(request, *request->sendRequestNativeSync(), vlsp(), "/search", "search");
    EXPECT_NE(o.statusCode(), 200);
    performer().calls.clear();
    request->checkDataException_withResponse_withError(o.data, o.response, o.error);
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer().recorded(), c.seen);
  }
}

}  // namespace
}  // namespace oldsearchrequesttest
