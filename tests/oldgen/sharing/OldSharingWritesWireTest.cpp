// The old sharing writes, owner query, visitor search, link changes and
// permission check as the old services receive them: resource, method,
// query, body keys in the written order and the time-out of each request
// the class hands back; what is built without a document id; and the link
// opening's answer converted into the link's address.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "common/errors/KMRequestExceptions.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/requests/sharing/KMCreateSharedLinkRequestConverter.h"
#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"
#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"
#include "oldgen/requests/sharing/KMSetInterLinkPermRequest.h"
#include "oldgen/requests/sharing/KMSetOwnerRequest.h"
#include "oldgen/requests/sharing/KMSetSharedLinkPropertyRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/sharing/OldSharingFixture.h"
#include "tests/support/TempDir.h"

namespace writes_wire {

using OldSharingWritesWire = OldSharingFixture;
using Built = std::pair<std::shared_ptr<KMBaseRequest>, std::optional<ns::URLRequest>>;

// The value does not fit in 32 bits, so the later comparison of the sent "endtime" with it also
// shows that the number is carried whole from the initializer to the JSON body.
constexpr std::int64_t kEnd = 4102444800000000;
// The document id the permission check must send when its caller gives none. The test compares the
// whole string, both in the built body and in what the server received.
constexpr const char* kPlaceholder = "gns://CD000A00A0000000B0B0A00A0EAB00D0";

// One row of the wire table: how to build a request, which of the two test servers must get it,
// and what must arrive there. The keys are compared in order, and all rows list them
// alphabetically.
struct WireCase {
  const char* name;
  // Returns the request object together with the built URL request, because the test still needs
  // the object after building: to look it up in the list of live requests and to send through it.
  std::function<Built()> build;
  // True expects the call at korp() and false at vlsp(); the test also requires that the other
  // server saw nothing for the same resource.
  bool accessControl;
  const char* resource;
  const char* method;
  std::vector<std::string> keys;
  double timeout;
};

// A link change with perm 1, end kEnd, a limit of 5 and an empty template, so that any of the link
// calls has the values it needs. Tests that need one value absent call the initializer themselves.
std::shared_ptr<KMSetSharedLinkPropertyRequest> linkChange(const std::string& docs, bool password = false) {
  return KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(docs, password, 1, kEnd,
                                                                                             5, ns::Dictionary{});
}

// Runs one table through the same steps: empty both servers, open a link, build, check the unsent
// request, send it, then compare what the server received. A new call to cover needs a new row and
// no new test code.
TEST_F(OldSharingWritesWire, EachClassSendsItsCallAsTheOldServicesExpect) {
  const std::string docs = docid("Alice/Documents");
  const std::string alice = corvane().organisation().userByAccount("alice")->id;
  const std::string bob = corvane().organisation().userByAccount("bob")->id;
  const ns::Array entries{ns::Value(ns::Dictionary{{"accessorid", bob},
                                                   {"accessortype", "user"},
                                                   {"isallowed", true},
                                                   {"permvalue", 7},
                                                   {"endtime", -1},
                                                   {"inheritpath", ""}})};
  const ns::Array owners{ns::Value(ns::Dictionary{{"userid", alice}, {"inheritpath", ""}})};
  const std::vector<std::string> permKeys = {"docid", "permconfigs"};
  // The builders capture the locals above by reference and run later in the loop. That holds
  // because the table and those locals live in the same function body.
  const WireCase cases[] = {
      {"permission entries",
       [&] {
         auto r = KMSetInterLinkPermRequest::initWithArray_AndGns(entries, docs);
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/perm1", "set", permKeys, 3},
      {"no permission entries",
       [&] {
         // An empty array is still a valid write: the request is built and its body keeps both
         // keys, so an empty list is sent and not skipped.
         auto r = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docs);
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/perm1", "set", permKeys, 3},
      {"owner check",
       [&] {
         auto r = KMOwnerInfoRequset::initWithGNS_AndMethod(docs, "check");
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/owner", "check", {"docid"}, 3},
      {"owner list",
       [&] {
         auto r = KMOwnerInfoRequset::initWithGNS_AndMethod(docs, "get");
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/owner", "get", {"docid"}, 3},
      {"visitor search",
       [] {
         // Leading space, inner space, percent and ampersand would need escaping in a query
         // string. Here the text travels in the JSON body under "key".
         auto r = KMDepartmentSearchRequest::initWithKey(" Bo b%&");
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/department", "search", {"key"}, 3},
      {"link permission",
       [&] {
         auto r = linkChange(docs);
         return Built{r, r->sendRequestNativeSync_setPerm()};
       },
       false, "/link", "setperm", {"docid", "perm"}, 3},
      {"link end",
       [&] {
         auto r = linkChange(docs);
         return Built{r, r->sendRequestNativeSync_setEndTime()};
       },
       false, "/link", "settime", {"docid", "endtime"}, 3},
      {"all link settings",
       [&] {
         // The password switch is on here, yet the body gains no password key: the five keys are
         // the whole of it.
         auto r = linkChange(docs, true);
         return Built{r, r->sendRequestNativeSync_setSharedLinkAll()};
       },
       false, "/link", "set", {"docid", "endtime", "limittimes", "open", "perm"}, 3},
      {"link closing",
       [&] {
         // Closing needs the document id alone, so perm, end and limit are left out on purpose;
         // the other link calls refuse to build when the value they send is absent.
         auto r = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             docs, false, std::nullopt, std::nullopt, std::nullopt, ns::Dictionary{});
         return Built{r, r->sendRequestNativeSync_closeSharedLink()};
       },
       false, "/link", "close", {"docid"}, 3},
      {"owners",
       [&] {
         auto r = KMSetOwnerRequest::initWithArray_AndGns(owners, docs);
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/owner", "set", {"docid", "userconfigs"}, 3},
      {"no owners",
       [&] {
         auto r = KMSetOwnerRequest::initWithArray_AndGns(ns::Array{}, docs);
         return Built{r, r->sendRequestNativeSync()};
       },
       true, "/owner", "set", {"docid", "userconfigs"}, 3},
      {"permission check",
       [&] {
         // This row differs from the others in two ways: its time-out is 15 and not 3, and the
         // body repeats the user id that the query already carries. The "download" flag does not
         // show up among the body keys.
         auto r = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "download", nullptr);
         return Built{r, r->getMutableURLRequtest()};
       },
       true, "/perm1", "check", {"docid", "perm", "userid"}, 15},
  };
  // Read once before the loop, since the session stays the same for all rows. The "?" keeps a
  // missing token from throwing here and lets the comparison of the query report it.
  const std::string token = store().sTokenId().value_or("?");
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both servers keep what they received until cleared. The first two rows both send "set" to
    // /perm1, so without this the second would find two requests where exactly one is expected.
    korp().clearRequests();
    vlsp().clearRequests();
    // The link is opened again for every row, so the link calls start from the same state whatever
    // an earlier row changed or closed.
    corvane::test::OrgLink link;
    link.docid = docs;
    link.perm = 1;
    link.endtime = kEnd;
    corvane().organisation().openLink(link);
    auto [request, built] = c.build();
    // Must stop the test when nothing was built, since the lines below dereference the optional.
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    // An exact comparison is fine for these doubles: 3 and 15 are represented without rounding.
    EXPECT_EQ(built->timeoutInterval(), c.timeout);
    // The class itself adds no header fields; they are looked at before sending, while the request
    // is still as it was handed back.
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    // The request is already on the list after building, before anything is sent.
    EXPECT_TRUE(isLive(request.get()));
    RequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_TRUE(outcome.isSuccess()) << (outcome.data ? std::string(outcome.data->begin(), outcome.data->end()) : "");

    corvane::test::TestServer& service = c.accessControl ? korp() : vlsp();
    corvane::test::TestServer& other = c.accessControl ? vlsp() : korp();
    // Checked by resource without a method, so a call that reached the wrong server under another
    // method name would be noticed too.
    EXPECT_TRUE(other.requestsFor(c.resource).empty());
    auto received = service.requestsFor(c.resource, c.method);
    // Stops here on any other count, because the next line takes element 0.
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.path, std::string("/v1") + c.resource);
    // Equality with the full list means exactly these three parameters: a missing, extra or
    // renamed one fails the row.
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", c.method}, {"userid", alice}, {"tokenid", token}}));
    ASSERT_TRUE(in.json.isDictionary()) << in.body;
    EXPECT_EQ(in.json.dictionary().keys(), c.keys);
  }
  EXPECT_TRUE(recorder().recorded().empty());
}

// The table test compares body keys; this one compares the values under them, including nested
// entries and value types.
TEST_F(OldSharingWritesWire, TheValuesGoAsTheCallerGaveThem) {
  const std::string docs = docid("Alice/Documents");
  const std::string bob = corvane().organisation().userByAccount("bob")->id;
  // The entries pass through unchanged, in their order.
  const ns::Array entries{
      ns::Value(ns::Dictionary{{"accessorid", bob}, {"accessortype", "user"}, {"isallowed", true},
                               {"permvalue", 7}, {"endtime", -1}, {"inheritpath", ""}}),
      ns::Value(ns::Dictionary{{"accessorid", bob}, {"accessortype", "user"}, {"isallowed", false},
                               {"permvalue", 32}, {"endtime", kEnd}, {"inheritpath", ""}}),
  };
  auto write = KMSetInterLinkPermRequest::initWithArray_AndGns(entries, docs);
  ASSERT_TRUE(write->sendRequestAndWait(*write->sendRequestNativeSync()).isSuccess());
  auto sent = korp().requestsFor("/perm1", "set");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json["docid"].stringValue(), docs);
  // Compares the whole array at once, so order, the booleans, the negative end and the large one
  // all have to survive the trip.
  EXPECT_EQ(sent[0].json["permconfigs"], ns::Value(entries));
  EXPECT_EQ(sent[0].json.dictionary().keys(), (std::vector<std::string>{"docid", "permconfigs"}));
  // The entries above are written with "endtime" after "permvalue", yet it is expected third here:
  // the order sent is alphabetical and not that of the initializer.
  const std::vector<std::string> entryKeys = {"accessorid", "accessortype", "endtime",
                                              "inheritpath", "isallowed", "permvalue"};
  EXPECT_EQ(sent[0].json["permconfigs"].array().at(0).dictionary().keys(), entryKeys);

  // The search text as typed; the password switch as a flag, no password text.
  auto search = KMDepartmentSearchRequest::initWithKey(" Bo b%&");
  ASSERT_TRUE(search->sendRequestAndWait(*search->sendRequestNativeSync()).isSuccess());
  EXPECT_EQ(korp().requestsFor("/department", "search").at(0).json["key"].stringValue(), " Bo b%&");
  // Both switch positions are sent, so neither a constant true nor a constant false would pass.
  // The server's list is emptied per round because at(0) must be this round's request.
  for (bool password : {false, true}) {
    SCOPED_TRACE(password);
    vlsp().clearRequests();
    corvane::test::OrgLink link;
    link.docid = docs;
    link.perm = 1;
    link.endtime = kEnd;
    corvane().organisation().openLink(link);
    auto change = linkChange(docs, password);
    ASSERT_TRUE(change->sendRequestAndWait(*change->sendRequestNativeSync_setSharedLinkAll()).isSuccess());
    const ns::Value body = vlsp().requestsFor("/link", "set").at(0).json;
    // The type is checked apart from the value: a JSON number 1 is not the same on the wire as
    // true.
    EXPECT_TRUE(body["open"].isBool());
    EXPECT_EQ(body["open"].boolValue(), password);
    EXPECT_EQ(body["perm"].integerValue(), 1);
    EXPECT_EQ(body["endtime"].integerValue(), kEnd);
    EXPECT_EQ(body["limittimes"].integerValue(), 5);
  }
}

// Each row takes away one required value and expects two things: no URL request, and no trace of
// the object on the list of live requests. The refusal therefore has to come before the request is
// listed.
TEST_F(OldSharingWritesWire, WithoutAValueItNeedsNothingIsBuiltOrListed) {
  const std::string docs = docid("Alice/Documents");
  const struct {
    const char* name;
    // The request leaves through the reference parameter, so it outlives the builder. The later
    // look at the list then concerns an existing object; with a null pointer, "not listed" would
    // prove nothing.
    std::function<std::optional<ns::URLRequest>(std::shared_ptr<KMBaseRequest>&)> build;
  } cases[] = {
      {"permission entries without an id",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         auto r = KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, "");
         kept = r;
         return r->sendRequestNativeSync();
       }},
      {"owner query without an id",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         auto r = KMOwnerInfoRequset::initWithGNS_AndMethod("", "check");
         kept = r;
         return r->sendRequestNativeSync();
       }},
      {"owner query without a method",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         // The document id is valid here, so the empty method alone must stop the build.
         auto r = KMOwnerInfoRequset::initWithGNS_AndMethod(docs, "");
         kept = r;
         return r->sendRequestNativeSync();
       }},
      {"owners without an id",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         auto r = KMSetOwnerRequest::initWithArray_AndGns(ns::Array{}, "");
         kept = r;
         return r->sendRequestNativeSync();
       }},
      {"link permission without one",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         // End and limit are present, which shows that setting the permission depends on perm
         // itself and not on the other link values.
         auto r = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             docs, false, std::nullopt, kEnd, 5, ns::Dictionary{});
         kept = r;
         return r->sendRequestNativeSync_setPerm();
       }},
      {"link end without one",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         auto r = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             docs, false, 1, std::nullopt, 5, ns::Dictionary{});
         kept = r;
         return r->sendRequestNativeSync_setEndTime();
       }},
      {"all link settings without an open-count limit",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         // Sending all settings needs the limit as well: perm and end are given, and the missing
         // third value is enough to build nothing.
         auto r = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             docs, false, 1, kEnd, std::nullopt, ns::Dictionary{});
         kept = r;
         return r->sendRequestNativeSync_setSharedLinkAll();
       }},
      {"link closing without an id",
       [&](std::shared_ptr<KMBaseRequest>& kept) {
         // The counterpart of the closing row in the wire table: there the id was enough by
         // itself, here all other values do not make up for an empty id.
         auto r = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             "", false, 1, kEnd, 5, ns::Dictionary{});
         kept = r;
         return r->sendRequestNativeSync_closeSharedLink();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<KMBaseRequest> request;
    // Has to run before the next check, because the call is what fills request.
    EXPECT_FALSE(c.build(request));
    EXPECT_FALSE(isLive(request.get()));
  }
  // Without the session the writes and link changes build nothing either.
  store().setSTokenId(std::nullopt);
  EXPECT_FALSE(KMSetInterLinkPermRequest::initWithArray_AndGns(ns::Array{}, docs)->sendRequestNativeSync());
  EXPECT_FALSE(KMSetOwnerRequest::initWithArray_AndGns(ns::Array{}, docs)->sendRequestNativeSync());
  EXPECT_FALSE(linkChange(docs)->sendRequestNativeSync_closeSharedLink());
}

// Where the other classes build nothing for an empty id, this one goes ahead with a fixed id. An
// absent id and an empty one are both tried and must behave alike.
TEST_F(OldSharingWritesWire, ThePermissionCheckAsksAboutThePlaceholderWithoutAnId) {
  for (const std::optional<std::string>& gns : {std::optional<std::string>(), std::optional<std::string>("")}) {
    korp().clearRequests();
    auto r = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(gns, 8, "upload", nullptr);
    // Builds the parts without sending: the array has two elements, and the second is the body
    // dictionary. That exactly one request is counted at the server further down confirms that
    // this call sent nothing.
    ns::Array built = r->beforeSend();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built.at(1).dictionary().get("docid").stringValue(), kPlaceholder);
    // The outcome is deliberately not looked at; what matters is the body that reached the server.
    r->sendRequestAndWait(r->getMutableURLRequtest());
    auto sent = korp().requestsFor("/perm1", "check");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["docid"].stringValue(), kPlaceholder);
    EXPECT_EQ(sent[0].json["perm"].integerValue(), 8);
  }
}

// Covers the two ways of sending a check, the waiting one and sendRequest, for success, time-out,
// refusal and no network. The parts share one server and one clock, so their order matters.
TEST_F(OldSharingWritesWire, ThePermissionChecksSends) {
  const std::string docs = docid("Alice/Documents");
  // Waiting: the parsed answer, and the request off the list.
  auto waited = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "download", nullptr);
  std::optional<ns::Value> answer = waited->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer && answer->isDictionary());
  EXPECT_EQ((*answer)["result"].integerValue(), 0);
  EXPECT_FALSE(isLive(waited.get()));

  // The waiting send gives up after 7 seconds.
  auto held = korp().hold("/perm1", "check");
  auto slow = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "move", nullptr);
  // Runs on another thread because the call blocks. The lambda copies the shared pointer, so the
  // request stays alive for as long as that thread uses it.
  auto pending = std::async(std::launch::async, [slow] { return slow->sendRequestNativeSyncResult(); });
  // Waits until the request has arrived at the server. Moving the clock sooner could happen before
  // the wait has begun, and the wait would then not see the time pass.
  ASSERT_TRUE(held.waitUntilHeld(1));
  // Moves the test clock half a second past the limit, to 7.5 seconds for a limit of 7, without
  // spending that time for real.
  ns::Clock::advance(KMAuthorityCheckRequest::kWaitTimeout + 0.5);
  // Its run needs no main queue: the wait is the run's own.
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // Giving up shows as an empty result, not as an exception, which get() would throw here.
  EXPECT_FALSE(pending.get());
  // Released after the result was read, so the empty result cannot have come from the server's
  // answer.
  held.release();

  // The connection road: nothing returned, the request off the list; offline
  // it throws before anything is sent.
  auto connected = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "download", nullptr);
  // The waiting sends above also reached /perm1 with "check", so the list must be emptied for the
  // count of one to mean this send alone.
  korp().clearRequests();
  EXPECT_FALSE(connected->sendRequest());
  EXPECT_EQ(korp().requestsFor("/perm1", "check").size(), 1u);
  EXPECT_FALSE(isLive(connected.get()));
  // A refused check on this road is not thrown at the caller either.
  korp().answerError("/perm1", "check", 404, 404006, "gone");
  auto refused = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "download", nullptr);
  // The inner expectation runs inside the outer one, so a single call is checked for both: nothing
  // thrown and nothing returned. The request must leave the list after a refusal just as after a
  // success.
  EXPECT_NO_THROW(EXPECT_FALSE(refused->sendRequest()));
  EXPECT_FALSE(isLive(refused.get()));
  store().setSIsAvailableNetwork(true);
  korp().clearRequests();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto offline = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "download", nullptr);
  EXPECT_THROW(offline->sendRequest(), KMConnectionFailedException);
  // The device network is set through a static call and outlasts this object, so it is put back at
  // once. The expectation before it does not leave the function on failure, so this line is
  // reached either way.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  EXPECT_TRUE(korp().requestsFor("/perm1", "check").empty());
  ns::RunLoop::main().drain();
}

// Building appends to the list without looking for the object already there, while finishing takes
// out all of its entries together.
TEST_F(OldSharingWritesWire, BuildingTwiceListsTheRequestTwice) {
  const std::string docs = docid("Alice/Documents");
  // Counts entries by address, adding 1 for each match. A plain "is it listed" check could not
  // tell one entry from two.
  auto times = [](const KMBaseRequest* request) {
    std::size_t n = 0;
    for (const auto& r : KMRequestManager::sharedManager()->requests()) n += r.get() == request;
    return n;
  };
  auto search = KMDepartmentSearchRequest::initWithKey("bob");
  search->sendRequestNativeSync();
  search->sendRequestNativeSync();
  EXPECT_EQ(times(search.get()), 2u);
  auto change = linkChange(docs);
  change->sendRequestNativeSync_setPerm();
  // A different call on the same object, and only its preparation step, adds an entry too: the
  // list goes by object and not by the call being built.
  change->beforeSend_closeSharedLink();
  EXPECT_EQ(times(change.get()), 2u);
  auto check = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docs, 4, "open", nullptr);
  check->getMutableURLRequtest();
  check->beforeSend();
  EXPECT_EQ(times(check.get()), 2u);
  // One call without an answer brings the count from 2 to 0, so the entries are not removed one
  // per call.
  check->afterSend(std::nullopt);
  EXPECT_EQ(times(check.get()), 0u);
}

// A package of the test's own: the resources' configuration with its
// "ports" changed.
class OldLinkAddress : public OldSharingFixture {
 protected:
  // Writes a changed copy of the configuration into the test's own directory and makes that the
  // main bundle. Without a value the "ports" entry is removed altogether. It returns void because
  // the ASSERT macros need that.
  void usePackageWithPorts(const std::optional<ns::Dictionary>& ports) {
    // Read from the resources directory and not from the current main bundle, so a second call in
    // the same test starts from the unchanged configuration and not from the previous case's.
    auto config =
        ns::PropertyList::propertyListWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config && config->isDictionary());
    ns::Dictionary changed = config->dictionary();
    if (ports)
      changed.set("ports", *ports);
    else
      changed.remove("ports");
    ASSERT_TRUE(ns::PropertyList::writePropertyList_toFile_format(ns::Value(changed), package_.path() + "/config.plist"));
    ns::Bundle::setMainBundlePath(package_.path());
  }
  // The bundle path is static state and would otherwise still point into package_, which goes away
  // with this object. It is put back before the base class tears down its part.
  void TearDown() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    OldSharingFixture::TearDown();
  }
  static ns::Data bytes(const std::string& text) { return ns::Data(text.begin(), text.end()); }

 private:
  // One directory for the whole test; each call of usePackageWithPorts writes its config.plist to
  // the same path.
  corvane::test::TempDir package_;
};

TEST_F(OldLinkAddress, TheConverterPutsTheLinksAddressInPlaceOfItsId) {
  store().setSIpAddress(std::string("10.0.0.7"));
  const struct {
    const char* name;
    std::optional<ns::Dictionary> ports;
    bool https;
    std::string expected;
  } cases[] = {
      {"configured port", ns::Dictionary{{"korp", 9999}, {"sharedLink", 8443}}, false, "http://10.0.0.7:8443/link/L1"},
      {"https", ns::Dictionary{{"sharedLink", 8443}}, true, "https://10.0.0.7:8443/link/L1"},
      {"no sharedLink", ns::Dictionary{{"korp", 9999}}, false, "http://10.0.0.7:0/link/L1"},
      {"no ports", std::nullopt, true, "https://10.0.0.7:0/link/L1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Package and https switch are set before the converter is made, so the case holds whether it
    // reads them on construction or during the conversion.
    usePackageWithPorts(c.ports);
    store().setSUseHttps(c.https);
    KMCreateSharedLinkRequestConverter converter;
    // The password contains a format specifier on purpose: it must come back as plain text and not
    // be expanded while the address is put together.
    auto read = converter.completion()(bytes(R"({"link":"L1","result":0,"perm":3,"password":"%@x"})"));
    ASSERT_TRUE(read && read->isDictionary());
    EXPECT_EQ((*read)["link"].stringValue(), c.expected);
    EXPECT_EQ((*read)["result"].integerValue(), 0);
    EXPECT_EQ((*read)["perm"].integerValue(), 3);
    EXPECT_EQ((*read)["password"].stringValue(), "%@x");
  }
}

// Two kinds of answer are told apart: no data or unreadable data gives no value, while readable
// JSON with an empty or absent "link" is returned as parsed, without an address made from nothing.
TEST_F(OldLinkAddress, AnswersWithoutALinkIdAreLeftAsTheyCame) {
  KMCreateSharedLinkRequestConverter converter;
  auto convert = converter.completion();
  EXPECT_FALSE(convert(std::nullopt));
  EXPECT_FALSE(convert(bytes("{not json")));
  for (const char* text : {R"({"link":"","perm":3})", R"({"perm":3,"result":1})"}) {
    SCOPED_TRACE(text);
    auto read = convert(bytes(text));
    ASSERT_TRUE(read);
    // Compared with a plain parse of the same bytes, so an added, dropped or altered field would
    // show.
    EXPECT_EQ(*read, *ns::JSONSerialization::JSONObjectWithData_options_error(bytes(text)));
  }
  // Its own conversion, whatever was assigned.
  bool assignedCalled = false;
  converter.setCompletion([&assignedCalled](const std::optional<ns::Data>&) {
    assignedCalled = true;
    return std::optional<ns::Value>(ns::Value("assigned"));
  });
  // The completion is fetched again after the assignment, so this would be the assigned function
  // if the converter handed it out.
  auto read = converter.completion()(bytes(R"({"link":"L2"})"));
  EXPECT_FALSE(assignedCalled);
  ASSERT_TRUE(read && read->isDictionary());
  // Checks just the end of the address, because this test sets neither host nor ports and the part
  // before it depends on the configuration.
  EXPECT_NE((*read)["link"].stringValue().find("/link/L2"), std::string::npos);
}

}  // namespace writes_wire
