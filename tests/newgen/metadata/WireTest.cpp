// The seven requests on the wire, as the local Corvane receives them: the
// service, the path, the query (the session's ids by the server's version;
// none at all for the watermark configuration), the body and the builders'
// time-outs; and what each build leaves on the live list.
#include <gtest/gtest.h>

#include <functional>

#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDGetDocWaterConfigRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "newgen/requests/metadata/PXDServerTimeRequest.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

// Names which of the fixture's two servers must receive the call: the wire test maps Korp to
// korp() and Vlsp to vlsp().
enum class Service { Korp, Vlsp };
// ByVersion rows expect "tokenid" for every version and "userid" for the older ones only; None
// rows expect "method" as the sole query field.
enum class Ids { ByVersion, None };

// One row of the table the wire test runs. It holds a factory rather than a finished request, so
// the test can make the request anew for each server version.
struct WireCase {
  const char* name;
  std::function<std::shared_ptr<PXDBaseRequest>(const std::string& docid)> make;
  Service service;
  const char* resource;
  const char* method;
  ns::Value body;  // Nil: no body at all
  double timeout;
  Ids ids = Ids::ByVersion;
};

// In the three Vlsp rows a Nil body does not mean that no body is sent: expectedBody fills it in,
// because it depends on the docid, which is not known here. The message ids stand in the order c,
// a, b so that a builder that sorted them would not match.
std::vector<WireCase> wireCases() {
  return {
      {"DocWaterConfig", [](const std::string&) { return PXDGetDocWaterConfigRequest::init(); }, Service::Korp,
       "/config", "getdocwatermarkconfig", ns::Value(), 7, Ids::None},
      {"ServerTime", [](const std::string&) { return PXDServerTimeRequest::init(); }, Service::Korp, "/auth",
       "servertime", ns::Value(), 7},
      {"MessageList", [](const std::string&) { return PXDGetMessageRequest::initWithStamp(std::nullopt); },
       Service::Korp, "/message", "get", ns::Value(ns::Dictionary{{"stamp", 0}}), 15},
      {"MessageRead",
       [](const std::string&) { return PXDReadMessageRequest::initWithMsgidArr(std::vector<std::string>{"c", "a", "b"}); },
       Service::Korp, "/message", "read2", ns::Value(ns::Dictionary{{"msgids", ns::Array{"c", "a", "b"}}}), 15},
      {"CommentList", [](const std::string& docid) { return PXDGetCommentRequest::initWithGNS(docid); }, Service::Vlsp,
       "/file", "getcomment", ns::Value(), 3},
      {"CommentDeletion",
       [](const std::string& docid) { return PXDDeleteCommentRequest::initWithGNS_AndCommentID(docid, "12"); },
       Service::Vlsp, "/file", "deletecomment", ns::Value(), 3},
      {"CommentSubmission",
       [](const std::string& docid) { return PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo(docid, "", ""); },
       Service::Vlsp, "/file", "submitcomment", ns::Value(), 3},
  };
}

// The body each comment call must carry, for the entry it names.
ns::Value expectedBody(const WireCase& c, const std::string& docid) {
  // Held as a string so that == compares the text and not two pointers. The names must match the
  // table: a comment row renamed only there would fall through to its Nil body, and the test would
  // then expect an empty one.
  const std::string name = c.name;
  if (name == "CommentList") return ns::Value(ns::Dictionary{{"docid", docid}});
  if (name == "CommentDeletion") return ns::Value(ns::Dictionary{{"docid", docid}, {"commentid", "12"}});
  if (name == "CommentSubmission")
    return ns::Value(ns::Dictionary{{"docid", docid}, {"comment", ""}, {"answertoid", ""}});
  return c.body;
}

using Wire = MetadataFixture;

TEST_F(Wire, EachRequestReachesItsRouteWithItsQueryBodyAndTimeOut) {
  // The this-> is needed because the local variable hides the fixture's docid() already within its
  // own initializer.
  const std::string docid = this->docid("Alice/notes.txt");
  // The first two versions keep "userid", the other three drop it. 6.0.10 catches a comparison of
  // versions as text, where "6.0.10" sorts before "6.0.6" although it is the later one.
  for (const char* version : {"6.0.6-20190101-1", "5.0.13", "6.0.7", "6.1.0", "6.0.10-20200101-1000"}) {
    server().setServerVersion(version);
    store().setServerVersion(std::string(version));
    const bool keepsUserId = std::string(version) == "6.0.6-20190101-1" || std::string(version) == "5.0.13";
    for (const WireCase& c : wireCases()) {
      SCOPED_TRACE(std::string(c.name) + " on " + version);
      corvane::test::TestServer& service = c.service == Service::Korp ? korp() : vlsp();
      // The same servers take the calls of all rows, so earlier ones are dropped to let the count
      // of one below stand for this row alone.
      service.clearRequests();
      auto request = c.make(docid);
      // This builds the request without sending it; sendRequestAndWait does the sending, with the
      // built result. That is why the live list can be checked between the two.
      auto built = request->sendRequestNativeSync();
      ASSERT_TRUE(built);
      EXPECT_TRUE(isLive(request.get())) << "listed before anything is sent";
      EXPECT_EQ(built->HTTPMethod(), "POST");
      EXPECT_EQ(built->timeoutInterval(), c.timeout);
      EXPECT_TRUE(built->allHTTPHeaderFields().empty());
      PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
      EXPECT_EQ(outcome.statusCode(), 200) << text(outcome.data);

      auto received = service.requestsFor(c.resource, c.method);
      // Fatal, since received[0] is read next. A request sent twice would give 2 and fail here as
      // well.
      ASSERT_EQ(received.size(), 1u);
      const corvane::test::ServerRequest& in = received[0];
      EXPECT_EQ(in.path, "/v1" + std::string(c.resource));
      EXPECT_EQ(in.queryValue("method"), c.method);
      if (c.ids == Ids::None) {
        EXPECT_FALSE(in.hasQuery("userid"));
        EXPECT_FALSE(in.hasQuery("tokenid"));
        EXPECT_EQ(in.query.size(), 1u);
      } else {
        EXPECT_EQ(in.hasQuery("userid"), keepsUserId);
        if (keepsUserId) {
          EXPECT_EQ(in.queryValue("userid"), aliceId());
        }
        EXPECT_FALSE(in.queryValue("tokenid").empty());
        // "method", "userid" and "tokenid" make 3, or 2 without "userid". The count catches an
        // extra field that the checks above do not name.
        EXPECT_EQ(in.query.size(), keepsUserId ? 3u : 2u);
      }
      const ns::Value body = expectedBody(c, docid);
      if (body.isNil()) {
        EXPECT_TRUE(in.body.empty());
      } else {
        // Compared as parsed values, so the spacing of the JSON text does not matter.
        EXPECT_EQ(in.json, body);
      }
    }
  }
}

// The watermark configuration asks about the server: no session's ids, also
// when none is signed in, and it still gets its answer.
TEST_F(Wire, TheWatermarkConfigurationNeedsNoSession) {
  auto manager = PXDRequestManager::sharedManager();
  manager->setUserID(std::nullopt);
  manager->setTokenID(std::nullopt);
  // 5.0.13 is one of the versions for which the other calls send "userid" as well as "tokenid", so
  // a builder that added the session's ids would be caught on both.
  store().setServerVersion(std::string("5.0.13"));
  server().setServerVersion("5.0.13");
  auto request = PXDGetDocWaterConfigRequest::init();
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
  // The one field left is "method". at(0) throws if the call did not arrive, so a missing request
  // cannot pass unnoticed.
  EXPECT_EQ(korp().requestsFor("/config", "getdocwatermarkconfig").at(0).query.size(), 1u);
}

// Both builders give the same request whatever the flag, and every build
// lists the request once more.
TEST_F(Wire, TheBuildersAgreeAndEachBuildListsTheRequestAgain) {
  // Counts the entries that point to this very object, so other requests on the shared list do not
  // disturb the number.
  auto count = [](const PXDBaseRequest* request) {
    std::size_t n = 0;
    for (const auto& r : PXDRequestManager::sharedManager()->requests()) n += r.get() == request;
    return n;
  };
  // The base pointer is spelled out because an initializer list needs one common type for its
  // elements.
  for (std::shared_ptr<PXDBaseRequest> request : {std::shared_ptr<PXDBaseRequest>(PXDServerTimeRequest::init()),
                                                  std::shared_ptr<PXDBaseRequest>(PXDGetDocWaterConfigRequest::init())}) {
    SCOPED_TRACE(request->className());
    auto a = request->creatURLRequestWithFlag(std::nullopt);
    auto b = request->creatURLRequestWithFlag(std::string("OpenCategory"));
    auto c = request->sendRequestNativeSync();
    // All three are dereferenced below, so a failed build has to end the test here.
    ASSERT_TRUE(a && b && c);
    for (const auto* other : {&*b, &*c}) {
      EXPECT_EQ(other->URLString(), a->URLString());
      EXPECT_EQ(other->HTTPMethod(), a->HTTPMethod());
      EXPECT_EQ(other->timeoutInterval(), a->timeoutInterval());
      EXPECT_FALSE(other->HTTPBody());
    }
    // Two calls of creatURLRequestWithFlag and one of sendRequestNativeSync make three entries for
    // the same object; none of the three was sent.
    EXPECT_EQ(count(request.get()), 3u);
  }
  // The bodied builders too: twice built, twice listed, equal requests.
  auto read = PXDReadMessageRequest::initWithMsgidArr(std::nullopt);
  auto first = read->sendRequestNativeSync();
  auto second = read->sendRequestNativeSync();
  EXPECT_EQ(first->URLString(), second->URLString());
  EXPECT_EQ(first->HTTPBody(), second->HTTPBody());
  EXPECT_EQ(count(read.get()), 2u);
}

TEST_F(Wire, MissingValuesAreSentAsTheirEmptyForms) {
  // No stamp: 0 is sent, and the request reads 0 afterwards.
  auto list = PXDGetMessageRequest::initWithStamp(std::nullopt);
  // Has to be read before beforeSend, which writes the 0 it sends back onto the request.
  EXPECT_FALSE(list->stamp());
  ns::Array built = list->beforeSend();
  // Index 1 of the array that beforeSend returns is the dictionary for the body.
  EXPECT_EQ(built.at(1).dictionary().get("stamp"), ns::Value(0));
  EXPECT_EQ(list->stamp(), 0);

  // No ids, or none: an empty "msgids" array, kept on the request.
  for (auto ids : {std::optional<std::vector<std::string>>(), std::optional<std::vector<std::string>>(
                                                                 std::vector<std::string>{})}) {
    auto read = PXDReadMessageRequest::initWithMsgidArr(ids);
    ns::Array pair = read->beforeSend();
    // The whole dictionary is compared: the key must be present with an empty array, and no second
    // key may join it.
    EXPECT_EQ(pair.at(1), ns::Value(ns::Dictionary{{"msgids", ns::Array{}}}));
    EXPECT_EQ(read->msgidArr(), std::vector<std::string>{});
  }

  // A new comment sends "answertoid" as the empty text, never leaves it out.
  auto submit = PXDSendCommentRequest::initWithGNS_AndComment_AnswerTo("gns://A", "", "");
  EXPECT_EQ(submit->beforeSend().at(1),
            ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"comment", ""}, {"answertoid", ""}}));
}

}  // namespace
