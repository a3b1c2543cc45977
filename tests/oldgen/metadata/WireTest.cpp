// The old comment, lock, message, watermark and quota requests on the
// wire, as the old local Corvane receives them: the service, the path, the
// query (the session's ids on every old server), the exact body, the
// time-out, and the URL without a port for port -1.
#include <gtest/gtest.h>

#include <functional>

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/metadata/KMCheckWaterMarkRequest.h"
#include "oldgen/requests/metadata/KMDeleteCommentRequest.h"
#include "oldgen/requests/metadata/KMGetCommentRequest.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "oldgen/requests/metadata/KMGetMessageRequest.h"
#include "oldgen/requests/metadata/KMQuotaRequest.h"
#include "oldgen/requests/metadata/KMReadMessageRequest.h"
#include "oldgen/requests/metadata/KMSendCommentRequest.h"
#include "tests/oldgen/metadata/OldMetadataFixture.h"

namespace {

// Chooses which of the two test servers, korp() or vlsp(), must receive the request.
enum class Service { Korp, Vlsp };

// The entries a case names.
struct Ids {
  std::string file;
  std::string folder;
  // Expected as "userid" in every query, and also in the body of the watermark checks.
  std::string alice;
};

// One row of the table that both the sending test and the URL test walk through. make and body are
// functions because the ids exist only once the fixture has filled its server; each call of make
// gives a fresh request.
struct WireCase {
  const char* name;
  std::function<std::shared_ptr<KMBaseRequest>(const Ids&)> make;
  Service service;
  const char* resource;
  // The service's method, sent as "method=" in the query; the HTTP method is POST for every case.
  const char* method;
  // Nil: no body at all.
  std::function<ns::Value(const Ids&)> body;
  // In seconds, as the built request reports it.
  double timeout;
};

// Stands for a request without a body, which the test tells apart from an empty JSON object.
ns::Value noBody(const Ids&) { return ns::Value(); }

// Where an argument can be absent or empty, there is a case with it and one without, because the
// key must be sent either way: "answertoid" as "", "msgids" as [] and "stamp" as 0. The message
// and quota cases wait 15 seconds, the others 3. The ids "m-2", "m-1" are out of order on purpose
// for the check, so sorting them would fail.
std::vector<WireCase> wireCases() {
  return {
      {"CommentDeletion", [](const Ids& i) { return KMDeleteCommentRequest::initWithGNS_AndCommentID(i.file, "12"); },
       Service::Vlsp, "/file", "deletecomment",
       [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.file}, {"commentid", "12"}}); }, 3},
      {"CommentList", [](const Ids& i) { return KMGetCommentRequest::initWithGNS(i.file); }, Service::Vlsp, "/file",
       "getcomment", [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.file}}); }, 3},
      {"NewComment", [](const Ids& i) { return KMSendCommentRequest::initWithGNS_AndComment_AnswerTo(i.file, "", ""); },
       Service::Vlsp, "/file", "submitcomment",
       [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.file}, {"comment", ""}, {"answertoid", ""}}); }, 3},
      {"Answer", [](const Ids& i) { return KMSendCommentRequest::initWithGNS_AndComment_AnswerTo(i.file, "同意", "3"); },
       Service::Vlsp, "/file", "submitcomment",
       [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.file}, {"comment", "同意"}, {"answertoid", "3"}}); },
       3},
      {"LockHolder", [](const Ids& i) { return KMGetFileLockerRequest::initWithGNS(i.file); }, Service::Korp,
       "/autolock", "getlockinfo", [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.file}}); }, 3},
      {"FolderLock", [](const Ids& i) { return KMGetFolderLockerRequest::initWithGNS(i.folder); }, Service::Korp,
       "/autolock", "getdirlockinfo", [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.folder}}); }, 3},
      {"ReadNone", [](const Ids&) { return KMReadMessageRequest::initWithMsgidArr(std::nullopt); }, Service::Korp,
       "/message", "read2", [](const Ids&) { return ns::Value(ns::Dictionary{{"msgids", ns::Array{}}}); }, 15},
      {"ReadTwo",
       [](const Ids&) { return KMReadMessageRequest::initWithMsgidArr(std::vector<std::string>{"m-2", "m-1"}); },
       Service::Korp, "/message", "read2",
       [](const Ids&) { return ns::Value(ns::Dictionary{{"msgids", ns::Array{"m-2", "m-1"}}}); }, 15},
      {"MessagesWithoutStamp", [](const Ids&) { return KMGetMessageRequest::initWithStamp(std::nullopt); },
       Service::Korp, "/message", "get", [](const Ids&) { return ns::Value(ns::Dictionary{{"stamp", 0}}); }, 15},
      {"MessagesSinceStamp", [](const Ids&) { return KMGetMessageRequest::initWithStamp(7); }, Service::Korp,
       "/message", "get", [](const Ids&) { return ns::Value(ns::Dictionary{{"stamp", 7}}); }, 15},
      {"WatermarkCheck",
       [](const Ids& i) { return KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(i.file, "open", nullptr); },
       Service::Vlsp, "/dir", "checkwatermark",
       [](const Ids& i) { return ns::Value(ns::Dictionary{{"docid", i.file}, {"userid", i.alice}}); }, 3},
      {"WatermarkCheckWithoutEntry",
       [](const Ids&) { return KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation(std::nullopt, std::nullopt, nullptr); },
       Service::Vlsp, "/dir", "checkwatermark",
       [](const Ids& i) {
         // Without an entry the request still carries a "docid", this fixed one. The flag given in
         // the case above appears in neither body.
         return ns::Value(ns::Dictionary{{"docid", "gns://CD000A00A0000000B0B0A00A0EAB00D0"}, {"userid", i.alice}});
       },
       3},
      {"Quota", [](const Ids&) { return KMQuotaRequest::init(); }, Service::Korp, "/quota", "getuserquota", noBody, 15},
  };
}

class OldMetadataWire : public OldMetadataFixture {
 protected:
  // docid() reports a failure and gives "" when a path does not exist, so a wrong path shows up
  // here before any request is compared.
  Ids ids() { return {docid("Alice/notes.txt"), docid("Alice/Documents"), aliceId()}; }
};

// Building and sending are separate steps. sendRequestNativeSync() lists the request and returns
// it built, which lets the HTTP settings be checked first; sendRequestAndWait() then delivers it,
// and the rest is read from what the server received.
TEST_F(OldMetadataWire, EachRequestReachesItsRouteWithTheSessionTheBodyAndTheTimeOut) {
  const Ids i = ids();
  for (const WireCase& c : wireCases()) {
    SCOPED_TRACE(c.name);
    corvane::test::TestServer& service = c.service == Service::Korp ? korp() : vlsp();
    // Several cases share a route, such as the two "submitcomment" ones, so earlier requests are
    // cleared for the count of one to hold.
    service.clearRequests();
    auto request = c.make(i);
    auto built = request->sendRequestNativeSync();
    // Must stop the test on failure, as the built request is dereferenced below.
    ASSERT_TRUE(built);
    EXPECT_TRUE(isLive(request.get())) << "listed before anything is sent";
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), c.timeout);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    request->sendRequestAndWait(*built);

    auto received = service.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.path, "/v1" + std::string(c.resource));
    EXPECT_EQ(in.queryValue("userid"), i.alice);
    // The "?" makes a missing token in the store fail the comparison, where "" could match an
    // empty query value.
    EXPECT_EQ(in.queryValue("tokenid"), store().sTokenId().value_or("?"));
    // The three are "userid", "tokenid" and "method"; any extra pair fails.
    EXPECT_EQ(in.query.size(), 3u);
    const ns::Value body = c.body(i);
    if (body.isNil()) {
      EXPECT_TRUE(in.body.empty());
    } else {
      // Compares the whole parsed body, so a key too many fails as well as one missing.
      EXPECT_EQ(in.json, body);
    }
  }
}

// A nil stamp or id list is sent as 0 or [] and read so afterwards.
TEST_F(OldMetadataWire, BuildingKeepsWhatANilSent) {
  auto messages = KMGetMessageRequest::initWithStamp(std::nullopt);
  auto read = KMReadMessageRequest::initWithMsgidArr(std::nullopt);
  // Still nil before building; it is the build that writes the default back into the request.
  EXPECT_FALSE(messages->stamp());
  EXPECT_FALSE(read->msgidArr());
  messages->sendRequestNativeSync();
  read->sendRequestNativeSync();
  // An empty optional is not equal to 0, so this tells a stored 0 from a stamp still nil.
  EXPECT_EQ(messages->stamp(), 0);
  EXPECT_EQ(read->msgidArr(), std::vector<std::string>{});
}

// The port -1 writes no ":port"; the query is the three pairs, nothing left
// over after the last.
TEST_F(OldMetadataWire, WithoutAPortTheURLHasNoPortAndNoLeftOverSeparator) {
  // Both ports are changed because the table has cases for either server. The requests are only
  // built here, never sent.
  store().setSPortKORP(-1);
  store().setSPortVLSPFORMAT(-1);
  const Ids i = ids();
  for (const WireCase& c : wireCases()) {
    SCOPED_TRACE(c.name);
    auto built = c.make(i)->sendRequestNativeSync();
    ASSERT_TRUE(built && built->URL());
    const std::string url = built->URL()->absoluteString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check;
    // a port after the host would break it.
    EXPECT_EQ(url.rfind("http://127.0.0.1/v1" + std::string(c.resource) + "?", 0), 0u) << url;
    EXPECT_FALSE(built->URL()->port());
    EXPECT_EQ(std::count(url.begin(), url.end(), '?'), 1);
    // Three pairs need two separators, so a third "&" would mean one left over.
    EXPECT_EQ(std::count(url.begin(), url.end(), '&'), 2);
    EXPECT_NE(url.back(), '&');
    EXPECT_NE(url.find("method=" + std::string(c.method)), std::string::npos);
  }
}

// Every build lists the request once more; a check of a run takes it off
// (the watermark's and the quota's leave it there).
TEST_F(OldMetadataWire, EachBuildListsTheRequestAgain) {
  auto request = KMGetCommentRequest::initWithGNS(ids().file);
  request->sendRequestNativeSync();
  request->sendRequestNativeSync();
  int listed = 0;
  // Compares addresses and adds 1 for each match, so the same object listed twice counts as 2.
  for (const auto& r : KMRequestManager::sharedManager()->requests()) listed += r.get() == request.get();
  EXPECT_EQ(listed, 2);
}

}  // namespace
