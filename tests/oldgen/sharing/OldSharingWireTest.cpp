// Every old sharing request as the services receive it: service, resource,
// method, query, body and the time-out of the request the class hands back,
// the live list it joins, and the link opening's refusals to build.
#include <gtest/gtest.h>

#include <functional>

#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMGetAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"
#include "oldgen/requests/sharing/KMGetInterLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequestConverter.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/sharing/OldSharingFixture.h"

namespace {

using OldSharingWire = OldSharingFixture;
using Built = std::pair<std::shared_ptr<KMBaseRequest>, std::optional<ns::URLRequest>>;

struct WireCase {
  const char* name;
  std::function<Built()> build;
  bool accessControl;
  const char* resource;
  const char* method;
  // The body's keys in the written (sorted) order; nothing: no body at all.
  std::optional<std::vector<std::string>> keys;
  double timeout;
};

constexpr std::int64_t kEnd = 4102444800000000;

TEST_F(OldSharingWire, EachClassSendsItsCallAsTheOldServicesExpect) {
  const std::string docs = docid("Alice/Documents");
  const std::string depid = corvane().organisation().subDepartments("").front().id;
  const std::vector<std::string> opening = {"docid", "endtime", "limittimes", "open", "perm"};
  const WireCase cases[] = {
      {"internal-link template",
       [] {
         auto r = KMGetInterLinkTemplateRequest::init();
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/perm1", "getinternallinktemplate", std::nullopt, 15},
      {"permission entries",
       [docs] {
         auto r = KMGetAuthorityRequest::initWithGNS(docs);
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/perm1", "get", std::vector<std::string>{"docid"}, 3},
      {"share-link kinds",
       [] {
         auto r = KMGetShareLinkAuthorityRequest::init();
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/perm1", "getsharedocconfig", std::nullopt, 15},
      {"link detail",
       [docs] {
         auto r = KMGetSharedLinkRequest::initWithGNS(docs);
         return Built{r, r->sendRequestNativeSync()};
       },
       false, "/link", "getdetail", std::vector<std::string>{"docid"}, 15},
      {"root departments",
       [] {
         auto r = KMGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots");
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/department", "getroots", std::nullopt, 15},
      {"sub-departments",
       [depid] {
         auto r = KMGetDepartmentInfoRequest::initWithGNS_AndMethod(depid, "getsubdeps");
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/department", "getsubdeps", std::vector<std::string>{"depid"}, 15},
      {"a department's users",
       [depid] {
         auto r = KMGetDepartmentInfoRequest::initWithGNS_AndMethod(depid, "getsubusers");
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/department", "getsubusers", std::vector<std::string>{"depid"}, 15},
      {"link opening",
       [docs] {
         auto r = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             docs, false, 3, kEnd, -1, ns::Dictionary{{"allowperm", 7}, {"accesspassword", true}});
         return Built{r, r->sendRequestNativeSync()};
       },
       false, "/link", "open", opening, 3},
      {"link opening with its block",
       [docs] {
         auto r = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(docs, true, 1, kEnd,
                                                                                                  5, ns::Dictionary{});
         bool called = false;
         auto built = r->sendRequestNativeSyncWithCompletion(std::function<void()>([&called] { called = true; }));
         EXPECT_FALSE(called);
         return Built{r, built};
       },
       false, "/link", "open", opening, 3},
      {"link host",
       [docs] {
         auto r = KMCreateSharedLinkRequest::initWithGNS(docs);
         return Built{r, r->sendPortRequestNativeSync()};
       },
       true, "/redirect", "gethostinfo", std::nullopt, 3},
      {"external-link template",
       [] {
         auto r = KMGetShareLinkTemplateRequest::init();
         return Built{r, r->sendRequestNativeSync_setExternalSharedLinkTemplate()};
       },
       true, "/perm1", "getexternallinktemplate", std::nullopt, 3},
  };
  const std::string alice = corvane().organisation().userByAccount("alice")->id;
  const std::string token = store().sTokenId().value_or("?");
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    vlsp().clearRequests();
    corvane().organisation().closeLink(docs);
    auto [request, built] = c.build();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), c.timeout);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    EXPECT_TRUE(isLive(request.get()));
    RequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_TRUE(outcome.isSuccess()) << (outcome.data ? std::string(outcome.data->begin(), outcome.data->end()) : "");
    // The run takes it off the live list as it ends.
    waitFor([&, r = request.get()] { return !isLive(r); });
    EXPECT_FALSE(isLive(request.get()));

    corvane::test::TestServer& service = c.accessControl ? korp() : vlsp();
    corvane::test::TestServer& other = c.accessControl ? vlsp() : korp();
    EXPECT_TRUE(other.requestsFor(c.resource).empty());
    auto received = service.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.path, std::string("/v1") + c.resource);
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", c.method}, {"userid", alice}, {"tokenid", token}}));
    if (!c.keys) {
      EXPECT_TRUE(in.body.empty()) << in.body;
      continue;
    }
    ASSERT_TRUE(in.json.isDictionary()) << in.body;
    EXPECT_EQ(in.json.dictionary().keys(), *c.keys);
  }
  EXPECT_TRUE(recorder().recorded().empty());
}

TEST_F(OldSharingWire, TheLinkOpeningSendsItsValuesAsGiven) {
  const std::string docs = docid("Alice/Documents");
  for (bool password : {false, true}) {
    SCOPED_TRACE(password);
    vlsp().clearRequests();
    corvane().organisation().closeLink(docs);
    auto r = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(docs, password, 3, kEnd,
                                                                                            -1, ns::Dictionary{});
    EXPECT_TRUE(r->sendRequestAndWait(*r->sendRequestNativeSync()).isSuccess());
    auto received = vlsp().requestsFor("/link", "open");
    ASSERT_EQ(received.size(), 1u);
    const ns::Value& body = received[0].json;
    EXPECT_EQ(body["docid"].stringValue(), docs);
    EXPECT_TRUE(body["open"].isBool());
    EXPECT_EQ(body["open"].boolValue(), password);
    EXPECT_EQ(body["perm"].integerValue(), 3);
    EXPECT_EQ(body["endtime"].integerValue(), kEnd);
    EXPECT_EQ(body["limittimes"].integerValue(), -1);
  }
}

TEST_F(OldSharingWire, ALinkOpeningWithoutOneOfItsValuesBuildsNothing) {
  const std::string docs = docid("Alice/Documents");
  const struct {
    const char* name;
    std::string gns;
    std::optional<std::int64_t> perm, endTime, limittimes;
  } cases[] = {
      {"no id", "", 3, kEnd, -1},
      {"no permission", docs, std::nullopt, kEnd, -1},
      {"no end", docs, 3, std::nullopt, -1},
      {"no open-count limit", docs, 3, kEnd, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(c.gns, false, c.perm,
                                                                                            c.endTime, c.limittimes,
                                                                                            ns::Dictionary{});
    EXPECT_FALSE(r->sendRequestNativeSync());
    EXPECT_FALSE(r->sendRequest());
  }
  EXPECT_EQ(vlsp().requestsFor("/link", "open").size(), 0u);
}

// The server before 6 knows no watermark in the opening.
TEST_F(OldSharingWire, TheOldServerRefusesAWatermarkInTheOpening) {
  KMBaseRequest builder;
  const std::string url = builder.requestStringWithRequestMethod_port_params(
      KMBaseRequest::openapiVersion() + "/link", vlsp().port(),
      ns::Dictionary{{"method", "open"},
                     {"userid", store().sUserId().value_or("")},
                     {"tokenid", store().sTokenId().value_or("")}});
  ns::Dictionary body{{"docid", docid("Alice/Documents")}, {"open", false}, {"perm", 3},
                      {"endtime", kEnd},                 {"limittimes", -1}, {"watermarkconfig", ns::Dictionary{}}};
  auto request = std::make_shared<KMBaseRequest>();
  RequestOutcome outcome = request->sendRequestAndWait(KMBaseRequest::requestWithRequestString_isPOST_headFields_body(
      url, 0, std::nullopt, KMBaseRequest::bodyDataWithJsonParams(body)));
  EXPECT_FALSE(outcome.isSuccess());
  EXPECT_EQ(vlsp().takeViolations().size(), 1u);
}

TEST_F(OldSharingWire, BuildingTwiceListsTheRequestTwice) {
  auto detail = KMGetSharedLinkRequest::initWithGNS(docid("Alice/Documents"));
  detail->beforeSend();
  detail->beforeSend();
  std::size_t times = 0;
  for (const auto& r : KMRequestManager::sharedManager()->requests()) times += r.get() == detail.get();
  EXPECT_EQ(times, 2u);
  auto opening = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
      docid("Alice/Documents"), false, 3, kEnd, -1, ns::Dictionary{});
  opening->sendRequestNativeSync();
  opening->sendPortRequestNativeSync();
  times = 0;
  for (const auto& r : KMRequestManager::sharedManager()->requests()) times += r.get() == opening.get();
  EXPECT_EQ(times, 2u);
}

TEST_F(OldSharingWire, TheLinkDetailsOtherSends) {
  const std::string docs = docid("Alice/Documents");
  // Synchronously: the answer through the block, and the request off the list.
  auto sync = KMGetSharedLinkRequest::initWithGNS(docs);
  bool called = false;
  auto answer = sync->sendRequestNativeSyncWithCompletion([&called](const std::optional<ns::Data>& data) {
    called = true;
    return data ? ns::JSONSerialization::JSONObjectWithData_options_error(*data) : std::nullopt;
  });
  EXPECT_TRUE(called);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->isDictionary());
  EXPECT_FALSE(isLive(sync.get()));
  // A failure the old base mapping told gives nothing, and the block is not called.
  vlsp().answerError("/link", "getdetail", 404, 404006, "gone");
  auto failing = KMGetSharedLinkRequest::initWithGNS(docs);
  called = false;
  EXPECT_FALSE(failing->sendRequestNativeSyncWithCompletion([&called](const std::optional<ns::Data>&) {
    called = true;
    return std::optional<ns::Value>();
  }));
  EXPECT_FALSE(called);
  ns::RunLoop::main().drain();
  EXPECT_EQ(recorder().recorded(), Lines{"alert:提示|gone|好"});
  // The connection road: what arrived, and the request off the list.
  auto connected = KMGetSharedLinkRequest::initWithGNS(docs);
  vlsp().removeRoute("/link", "getdetail");
  vlsp().answerJSON("/link", "getdetail", ns::Value(ns::Dictionary{{"link", "abc"}}));
  auto received = connected->sendRequest();
  ASSERT_TRUE(received && received->isData());
  auto read = ns::JSONSerialization::JSONObjectWithData_options_error(received->data());
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["link"].stringValue(), "abc");
  EXPECT_FALSE(isLive(connected.get()));
  // Offline it throws before anything is sent.
  vlsp().clearRequests();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto offline = KMGetSharedLinkRequest::initWithGNS(docs);
  EXPECT_THROW(offline->sendRequest(), KMConnectionFailedException);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  EXPECT_TRUE(vlsp().requestsFor("/link", "getdetail").empty());
}

TEST_F(OldSharingWire, TheDetailConverterReadsTheAnswerAsJSON) {
  KMGetSharedLinkRequestConverter converter;
  auto convert = converter.completion();
  const std::string text = R"({"link":"abc","perm":3})";
  auto read = convert(ns::Data(text.begin(), text.end()));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["link"].stringValue(), "abc");
  EXPECT_FALSE(convert(std::nullopt));
  const std::string broken = "{not json";
  EXPECT_FALSE(convert(ns::Data(broken.begin(), broken.end())));
}

}  // namespace
