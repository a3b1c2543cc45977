// The queries behind the internal-link screen: owners, the organisation's
// departments and users level by level and by search, and the internal-link
// template. Their calls as the access-control service receives them, the
// answers the callers read, the sharing-query map with its member column,
// transport failures, and searches that replace each other.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

#include "common/errors/ErrorTables.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/sharing/PXDDepartmentSearchRequest.h"
#include "newgen/requests/sharing/PXDGetDepartmentInfoRequest.h"
#include "newgen/requests/sharing/PXDGetInterLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/sharing/SharingFixture.h"

namespace {

// One value for each call under test. A new value needs a case in routeOfQuery and in make, an
// entry in kAllQueries, and a row in the case table of the first test, because none of these is
// derived from another.
enum class Query { OwnerCheck, OwnerGet, Roots, SubDepartments, SubUsers, Search, InternalTemplate };

// The resource is written without its "/v1" prefix, which the path check in the first test puts in
// front. The name appears only in failure traces.
struct QueryRoute {
  const char* name;
  const char* resource;
  const char* method;
};

QueryRoute routeOfQuery(Query q) {
  switch (q) {
    case Query::OwnerCheck: return {"owner check", "/owner", "check"};
    case Query::OwnerGet: return {"owner get", "/owner", "get"};
    case Query::Roots: return {"roots", "/department", "getroots"};
    case Query::SubDepartments: return {"sub-departments", "/department", "getsubdeps"};
    case Query::SubUsers: return {"sub-users", "/department", "getsubusers"};
    case Query::Search: return {"search", "/department", "search"};
    case Query::InternalTemplate: return {"internal-link template", "/perm1", "getinternallinktemplate"};
  }
  // Reached only by a value that has no case above. Its pointers are null, so the callers, which
  // turn them into std::string, must not get here.
  return {};
}

// Used by the transport-failure test to run the same table over every request type.
const Query kAllQueries[] = {Query::OwnerCheck, Query::OwnerGet, Query::Roots,           Query::SubDepartments,
                             Query::SubUsers,   Query::Search,   Query::InternalTemplate};

class VisitorQueries : public SharingFixture {
 protected:
  // Departments are taken by position: index 0 is the root, and indexes 1 and 2 are its
  // sub-departments, as the expected answers below spell out. Reordering the fixture's
  // organisation changes what these helpers mean.
  std::string corvane() { return org().departments().at(0).id; }
  std::string engineering() { return org().departments().at(1).id; }

  // Builds a fresh request without sending it. Ids are looked up at the time of the call, so the
  // organisation must already be set up. The arguments are chosen for their answers: the root has
  // sub-departments, the engineering department has a user, and "Sal" finds one department and no
  // user.
  std::shared_ptr<PXDSharingRequest> make(Query q) {
    switch (q) {
      case Query::OwnerCheck:
        return PXDOwnerInfoRequset::initWithGNS_AndMethod(docid("Alice/Documents"), "check");
      case Query::OwnerGet:
        return PXDOwnerInfoRequset::initWithGNS_AndMethod(docid("Alice/Documents"), "get");
      case Query::Roots:
        return PXDGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots");
      case Query::SubDepartments:
        return PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(corvane(), "getsubdeps");
      case Query::SubUsers:
        return PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(engineering(), "getsubusers");
      case Query::Search:
        return PXDDepartmentSearchRequest::initWithKey("Sal");
      case Query::InternalTemplate:
        return PXDGetInterLinkTemplateRequest::init();
    }
    return nullptr;
  }
  // Builds the request, runs it to its end and parses the body. The built request is dereferenced
  // unchecked, so this is only for queries that do build. A failed outcome is recorded without
  // stopping the test, and an answer without data comes back as nullopt.
  std::optional<ns::Value> answerOf(const std::shared_ptr<PXDSharingRequest>& request) {
    PXDRequestOutcome outcome = runToTheEnd(request, *request->sendRequestNativeSync());
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
    return outcome.data ? ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data) : std::nullopt;
  }
};

// Runs each query against two server versions and compares both sides of the call: the request as
// built and the request as the server received it.
TEST_F(VisitorQueries, EachQuerySendsItsCallAsTheServiceExpects) {
  struct Case {
    Query query;
    // The body as sent; nothing: no body at all.
    std::optional<ns::Value> body;
    // In seconds. The search waits 3 where the others wait 15.
    double timeout;
  };
  const ns::Value docs(ns::Dictionary{{"docid", docid("Alice/Documents")}});
  const Case cases[] = {
      {Query::OwnerCheck, docs, 15},
      {Query::OwnerGet, docs, 15},
      {Query::Roots, std::nullopt, 15},
      {Query::SubDepartments, ns::Value(ns::Dictionary{{"depid", corvane()}}), 15},
      {Query::SubUsers, ns::Value(ns::Dictionary{{"depid", engineering()}}), 15},
      {Query::Search, ns::Value(ns::Dictionary{{"key", "Sal"}}), 3},
      {Query::InternalTemplate, std::nullopt, 15},
  };
  // Token and user are read once, ahead of the loops, since the expected query strings of every
  // round are made from them.
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  const std::string user = *PXDRequestManager::sharedManager()->userID();
  for (const char* version : {"6.0.7", "6.0.6"}) {
    // The version is set on the test server and in the client's store, so that both sides of the
    // call agree on it.
    server().setServerVersion(version);
    store().setServerVersion(std::string(version));
    // The older version is sent a userid beside the token; 6.0.7 gets the token alone.
    const bool withUser = std::string(version) == "6.0.6";
    for (const Case& c : cases) {
      const QueryRoute route = routeOfQuery(c.query);
      SCOPED_TRACE(std::string(route.name) + " on " + version);
      // Forgets the earlier rounds, so that the count of exactly one received call below concerns
      // this query only.
      korp().clearRequests();
      auto request = make(c.query);
      auto built = request->sendRequestNativeSync();
      ASSERT_TRUE(built);
      EXPECT_EQ(built->HTTPMethod(), "POST");
      EXPECT_EQ(built->timeoutInterval(), c.timeout);
      EXPECT_TRUE(built->allHTTPHeaderFields().empty());
      // Building a request is enough to enter it in the live list. It has not been sent at this
      // point.
      EXPECT_EQ(timesLive(request.get()), 1u);
      const std::optional<ns::Value>& body = c.body;
      // A query with a body has one more beforeSend entry than a query without one.
      EXPECT_EQ(request->beforeSend().size(), body ? 2u : 1u);
      EXPECT_TRUE(runToTheEnd(request, *built).isSuccess());
      auto received = korp().requestsFor(route.resource, route.method);
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0].path, std::string("/v1") + route.resource);
      corvane::test::QueryList query{{"method", route.method}, {"tokenid", token}};
      if (withUser) query = {{"method", route.method}, {"userid", user}, {"tokenid", token}};
      EXPECT_EQ(received[0].query, query);
      if (body) {
        EXPECT_EQ(received[0].json, *body) << received[0].body;
      } else {
        EXPECT_TRUE(received[0].body.empty()) << received[0].body;
      }
    }
  }
  // Successful calls show the user nothing, over all queries and both versions.
  EXPECT_TRUE(seen().empty());
}

// It is the empty id, not the method name, that decides whether there is a body: "getsubdeps"
// normally carries a depid, yet here it goes out without one, just as "getroots" does.
TEST_F(VisitorQueries, AnEmptyDepartmentIdSendsNoBodyWhateverTheMethod) {
  for (const char* method : {"getroots", "getsubdeps", "getsubusers"}) {
    SCOPED_TRACE(method);
    auto request = PXDGetDepartmentInfoRequest::initWithGNS_AndMethod("", method);
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->HTTPBody());
    EXPECT_EQ(request->beforeSend().size(), 1u);
  }
}

// Both the id and the method are required. If either is empty there is no request to send, but the
// caller still gets its completion, once and with nothing.
TEST_F(VisitorQueries, AnOwnerQueryWithoutItsIdOrMethodBuildsNothing) {
  const std::pair<std::string, std::string> cases[] = {{"", "check"}, {docid("Alice/Documents"), ""}};
  for (const auto& [gns, method] : cases) {
    auto request = PXDOwnerInfoRequset::initWithGNS_AndMethod(gns, method);
    EXPECT_FALSE(request->sendRequestNativeSync());
    int calls = 0;
    // Starts with a value, so that finding nullopt afterwards proves that the completion wrote it.
    std::optional<ns::Value> got = ns::Value(1);
    // The locals are captured by reference and checked without any wait: with nothing to send, the
    // completion has to run before the call returns.
    request->sendAsyncRequestWithCompletion([&](std::optional<ns::Value> answer) {
      ++calls;
      got = std::move(answer);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, std::nullopt);
    // A request that could not be built is not left behind in the live list.
    EXPECT_EQ(timesLive(request.get()), 0u);
  }
  EXPECT_TRUE(korp().requestsFor("/owner").empty());
}

// Compares whole parsed answers, so an extra or missing key fails as surely as a wrong value.
// Empty results are covered too: the list is present and empty, not left out.
TEST_F(VisitorQueries, TheAnswersAreTheOrganisations) {
  const std::string docs = docid("Alice/Documents");
  const std::string alice = org().userByAccount("alice")->id;
  const std::string bob = org().userByAccount("bob")->id;
  const std::string library = org().libraries().at(0).docid;
  // A copy, taken before the configable flag is changed below. The expected flag is therefore
  // passed to the department lambda by hand and not read from here.
  const auto deps = org().departments();

  EXPECT_EQ(answerOf(make(Query::OwnerCheck)), ns::Value(ns::Dictionary{{"isowner", true}}));
  // Alice's ownership comes from further up: inheritpath is the docid of the library, not of the
  // folder that was asked about.
  EXPECT_EQ(answerOf(make(Query::OwnerGet)),
            ns::Value(ns::Dictionary{{"ownerinfos", ns::Array{ns::Value(ns::Dictionary{
                                                         {"userid", alice}, {"name", "Alice"}, {"inheritpath", library}})}}}));
  // Turns one department off so that both values of isconfigable, 1 and 0, occur in the expected
  // answers.
  org().setDepartmentConfigable(deps.at(2).id, false);
  auto department = [](const corvane::test::OrgDepartment& d, int configable) {
    return ns::Value(ns::Dictionary{{"depid", d.id}, {"name", d.name}, {"isconfigable", configable}});
  };
  EXPECT_EQ(answerOf(make(Query::Roots)), ns::Value(ns::Dictionary{{"depinfos", ns::Array{department(deps.at(0), 1)}}}));
  EXPECT_EQ(answerOf(make(Query::SubDepartments)),
            ns::Value(ns::Dictionary{{"depinfos", ns::Array{department(deps.at(1), 1), department(deps.at(2), 0)}}}));
  // Entries of getsubusers hold an id and a name only; the search answer further down adds the
  // account.
  EXPECT_EQ(answerOf(make(Query::SubUsers)),
            ns::Value(ns::Dictionary{{"userinfos", ns::Array{ns::Value(ns::Dictionary{{"userid", alice}, {"name", "Alice"}})}}}));
  // A department without sub-departments and one without users.
  EXPECT_EQ(answerOf(PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(deps.at(2).id, "getsubdeps")),
            ns::Value(ns::Dictionary{{"depinfos", ns::Array{}}}));
  // Only direct members count. Alice belongs to a department below the root, yet the root's own
  // user list is empty.
  EXPECT_EQ(answerOf(PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(corvane(), "getsubusers")),
            ns::Value(ns::Dictionary{{"userinfos", ns::Array{}}}));

  // A search answers with both lists even when only one of them has hits.
  EXPECT_EQ(answerOf(make(Query::Search)),
            ns::Value(ns::Dictionary{{"depinfos", ns::Array{ns::Value(ns::Dictionary{{"depid", deps.at(2).id}, {"name", "Sales"}})}},
                                     {"userinfos", ns::Array{}}}));
  EXPECT_EQ(answerOf(PXDDepartmentSearchRequest::initWithKey("bo")),
            ns::Value(ns::Dictionary{
                {"depinfos", ns::Array{}},
                {"userinfos", ns::Array{ns::Value(ns::Dictionary{{"userid", bob}, {"name", "Bob"}, {"account", "bob"}})}}}));

  // Only three fields are set. The other values expected below, such as defaultperm 71, are the
  // defaults of this type.
  corvane::test::OrgInternalLinkTemplate limited;
  limited.allowperm = 7;
  limited.allowexpiredays = 45;
  limited.limitexpiredays = true;
  org().setInternalLinkTemplate(limited);
  auto linkTemplate = PXDGetInterLinkTemplateRequest::init();
  // Keeps the whole outcome instead of going through answerOf, because templateOf also judges
  // whether the call succeeded.
  PXDRequestOutcome outcome = runToTheEnd(linkTemplate, *linkTemplate->sendRequestNativeSync());
  EXPECT_EQ(PXDGetInterLinkTemplateRequest::templateOf(outcome),
            (ns::Dictionary{{"allowexpiredays", 45}, {"allowowner", 1}, {"allowperm", 7}, {"defaultowner", 0},
                            {"defaultperm", 71}, {"limitexpiredays", 1}}));
  EXPECT_TRUE(seen().empty());
}

// The screen needs a template to work with whatever the server says, so templateOf falls back to
// the built-in one for an error status, for a missing body, for text that is not JSON, and for
// valid JSON that is not a dictionary.
TEST_F(VisitorQueries, ATemplateAnswerTheScreenCannotUseGivesTheBuiltInOne) {
  // Written out in full, so that a change to the built-in template has to be made here as well. It
  // sets no limit on the days, and -1 stands where a day count would be.
  const ns::Dictionary builtIn{{"allowexpiredays", -1}, {"allowowner", 1},   {"allowperm", 127},
                               {"defaultowner", 0},     {"defaultperm", 71}, {"limitexpiredays", 0}};
  EXPECT_EQ(PXDGetInterLinkTemplateRequest::builtInTemplate(), builtIn);
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
  };
  using Out = corvane::test::ServerResponse;
  const Case cases[] = {
      {"status 500", [](auto& k) { k.answerError("/perm1", "getinternallinktemplate", 500, 500001, "x"); }},
      {"an empty body", [](auto& k) { k.on("/perm1", "getinternallinktemplate", [](const auto&, Out& out) { out.status = 200; }); }},
      {"a JSON array", [](auto& k) { k.answerJSON("/perm1", "getinternallinktemplate", ns::Value(ns::Array{1, 2})); }},
      {"no JSON", [](auto& k) { k.on("/perm1", "getinternallinktemplate", [](const auto&, Out& out) { out.text("<html/>"); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(korp());
    auto request = PXDGetInterLinkTemplateRequest::init();
    EXPECT_EQ(PXDGetInterLinkTemplateRequest::templateOf(runToTheEnd(request, *request->sendRequestNativeSync())),
              builtIn);
  }
  // A silent server: the 15 seconds pass, then the built-in template.
  auto hold = korp().hold("/perm1", "getinternallinktemplate");
  auto request = PXDGetInterLinkTemplateRequest::init();
  // Written only by the block queued on the main queue and read only by this test, which waits for
  // that block before it goes on. This is why capturing it by reference works.
  std::optional<ns::Dictionary> chosen;
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [&chosen](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        // The template is worked out inside the completion, and the finished copy is handed over
        // to the main queue.
        auto t = PXDGetInterLinkTemplateRequest::templateOf({d, r, e});
        ns::DispatchQueue::main()->async([&chosen, t] { chosen = t; });
      });
  // The clock may move only once the server has the request; otherwise the advance could pass
  // before the timeout has begun to count.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // 14.5 seconds is just short of the timeout, and one second more makes 15.5, just past it. The
  // drain in between would let an early answer show itself.
  ns::Clock::advance(14.5);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(chosen);
  ns::Clock::advance(1);
  waitFor([&] { return chosen.has_value(); });
  EXPECT_EQ(*chosen, builtIn);
  EXPECT_TRUE(seen().empty()) << "the screen's road calls no map";
  store().setSIsAvailableNetwork(true);
}

// Covers the send that the owner request carries out by itself, without a runner from the caller.
// Any failure reaches the caller as nullopt, so what the user was shown is compared separately.
TEST_F(VisitorQueries, TheOwnerQuerySendsItselfAndAnswersOnce) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    // An errcode in an answer with status 200 is not treated as a failure: the dictionary is
    // passed on unchanged and no message appears.
    std::optional<ns::Value> result;
    Lines seen;
  };
  using Out = corvane::test::ServerResponse;
  const Case cases[] = {
      {"an answer", [](auto&) {}, ns::Value(ns::Dictionary{{"isowner", true}}), {}},
      {"an errcode with status 200 comes back as it is",
       [](auto& k) { k.answerJSON("/owner", "check", ns::Value(ns::Dictionary{{"errcode", 403171}})); },
       ns::Value(ns::Dictionary{{"errcode", 403171}}), {}},
      {"an empty body", [](auto& k) { k.on("/owner", "check", [](const auto&, Out& out) { out.status = 200; }); },
       std::nullopt, {}},
      // No JSON reaches the caller as nothing, and nothing is told.
      {"no JSON", [](auto& k) { k.on("/owner", "check", [](const auto&, Out& out) { out.text("yes"); }); },
       std::nullopt, {}},
      {"a frozen account", [](auto& k) { k.answerError("/owner", "check", 403, 403171, kServerText); }, std::nullopt,
       {alert("无法执行上传操作，您的账号已被冻结")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before c.answer, which then puts the case's own answer over the ordinary one. In the
    // opposite order the case would lose its answer.
    server().addSharingResources();
    performer().calls.clear();
    c.answer(korp());
    auto request = PXDOwnerInfoRequset::initWithGNS_AndMethod(docid("Alice/Documents"), "check");
    // Counter and result are shared with the completion, which may run on another thread or, if
    // something goes wrong, after this round has ended.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto got = std::make_shared<std::optional<ns::Value>>();
    request->sendAsyncRequestWithCompletion([calls, got](std::optional<ns::Value> answer) {
      *got = std::move(answer);
      // Counted after the result is stored, so whoever sees the count at 1 can also read the
      // finished result.
      calls->fetch_add(1);
    });
    waitFor([&] { return calls->load() == 1; });
    // Gives a second completion or a late message the chance to arrive before the exact counts are
    // compared.
    ns::RunLoop::main().drain();
    EXPECT_EQ(calls->load(), 1);
    EXPECT_EQ(*got, c.result);
    EXPECT_EQ(seen(), c.seen);
    ASSERT_EQ(korp().requestsFor("/owner", "check").size(), 1u);
    korp().clearRequests();
  }
  // A silent server ends the send after 7 seconds.
  performer().calls.clear();
  // The timeout text depends on the kind of network: on cellular a timeout is reported as such,
  // while on WiFi the same error says that the server cannot be reached.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto hold = korp().hold("/owner", "get");
  auto request = PXDOwnerInfoRequset::initWithGNS_AndMethod(docid("Alice/Documents"), "get");
  auto calls = std::make_shared<std::atomic<int>>(0);
  request->sendAsyncRequestWithCompletion([calls](std::optional<ns::Value> answer) {
    EXPECT_FALSE(answer);
    calls->fetch_add(1);
  });
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // 6.5 seconds is still inside the limit, and 7.5 is past it. This limit belongs to the request's
  // own send and is shorter than the 15 seconds set on the built request.
  ns::Clock::advance(6.5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(calls->load(), 0);
  ns::Clock::advance(1);
  waitFor([&] { return calls->load() == 1; });
  EXPECT_EQ(seen(), Lines{box("您的请求已超时")});
}

// With the store's network flag off, the completion runs inside the call itself, so a plain
// counter captured by reference is enough and no wait comes before the checks.
TEST_F(VisitorQueries, OfflineTheOwnerQueryAnswersNothingBeforeItReturns) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDOwnerInfoRequset::initWithGNS_AndMethod(docid("Alice/Documents"), "get");
  int calls = 0;
  request->sendAsyncRequestWithCompletion([&](std::optional<ns::Value> answer) {
    EXPECT_FALSE(answer);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seen().empty()) << "the map shows nothing for status 301 without a body";
  // The one message the user gets comes through the store's notices and not through the map.
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_EQ(timesLive(request.get()), 0u);
  // The test does not set the flag back itself; it returns to true some time after the send.
  // Waiting for it here keeps that late change out of the tests that follow.
  waitFor([] { return PXDData::sharedInstance()->sIsAvailableNetwork(); });
}

// ---- the sharing-query map

struct MemberCase {
  // Also becomes the name of the generated test, so it must be unique and made of letters, digits
  // and underscores.
  const char* name;
  Query query;
  long errcode;
  // Everything the user gets to see, and any sign-out step, in the order in which they happen.
  Lines seen;
  // What the request holds as its message afterwards. Many rows show a text of their own and still
  // leave the server's text here, which is why that is the default.
  std::optional<std::string> errorMessage = kServerText;
  // Matters for the expired account: error 401001 shows its alert only while someone is signed in,
  // but the "IPDisabled" step happens either way.
  bool signedIn = true;
};

// A type of its own, so that the table runs as parameterised tests while the plain tests stay on
// VisitorQueries with the same helpers.
class SharingQueryMap : public VisitorQueries, public testing::WithParamInterface<MemberCase> {};

// Lets the server answer with the row's error code, sends the query and follows it through the
// map. Four things are compared: the status, what was shown, the message kept on the request, and
// the live list.
TEST_P(SharingQueryMap, ShowsWhatTheMembersColumnSays) {
  const MemberCase& c = GetParam();
  const QueryRoute route = routeOfQuery(c.query);
  korp().answerError(route.resource, route.method, statusOf(c.errcode), c.errcode, kServerText);
  // Set before sending, because the map consults it while it handles the error.
  performer().signedIn = c.signedIn;
  auto request = make(c.query);
  PXDRequestOutcome outcome = sendAndCheck(request, *request->sendRequestNativeSync());
  EXPECT_EQ(outcome.statusCode(), statusOf(c.errcode));
  EXPECT_EQ(seen(), c.seen);
  EXPECT_EQ(request->errorMessage(), c.errorMessage);
  EXPECT_EQ(timesLive(request.get()), 0u) << "every way out of the map leaves the live list";
}

// Frozen accounts have two wordings: departments and search speak of sharing, while the template
// and the owner query speak of uploading.
const std::string kShareFrozen = "无法执行共享，您的账号已被冻结";
const std::string kUploadFrozen = "无法执行上传操作，您的账号已被冻结";
const std::string kGoneText = "该文件或目录不存在";

// The first eight rows show where request types differ for the same code: 403171 is a notice about
// sharing for a search, a notice about uploading for the template, and an alert about uploading
// for the owner check. The remaining rows try each shared code on one query only. Codes without a
// text of their own, such as 403144 and 403145 between two codes that have one, show the server's
// alert. Where the user is signed out or the device is refused, that step comes before the
// message.
INSTANTIATE_TEST_SUITE_P(
    Table, SharingQueryMap,
    testing::Values(
        // The member column: the frozen text and how it is shown.
        MemberCase{"departments_frozen_account", Query::SubDepartments, 403171, {notice(kShareFrozen)}, kShareFrozen},
        MemberCase{"departments_frozen_creator", Query::Roots, 403172, {notice(kShareFrozen)}, kShareFrozen},
        MemberCase{"search_frozen_account", Query::Search, 403171, {notice(kShareFrozen)}, kShareFrozen},
        MemberCase{"search_frozen_creator", Query::Search, 403172, {notice(kShareFrozen)}, kShareFrozen},
        MemberCase{"template_frozen_account", Query::InternalTemplate, 403171, {notice(kUploadFrozen)}, kUploadFrozen},
        MemberCase{"template_frozen_creator", Query::InternalTemplate, 403172, {notice(kUploadFrozen)}, kUploadFrozen},
        MemberCase{"owner_frozen_account", Query::OwnerCheck, 403171, {alert(kUploadFrozen)}, kUploadFrozen},
        MemberCase{"owner_frozen_creator", Query::OwnerGet, 403172, {alert(kUploadFrozen)}, kUploadFrozen},
        // The rows every member shares.
        MemberCase{"no_access", Query::Roots, 403002, {alert("加载失败，您的访问权限不足")}},
        MemberCase{"comments", Query::Search, 403142, {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
        MemberCase{"comments_on_delete", Query::SubUsers, 403143, {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
        MemberCase{"permission_limit", Query::OwnerGet, 403146, {alert("......")}},
        MemberCase{"validity_limit", Query::InternalTemplate, 403147, {alert("......")}},
        MemberCase{"owner_right", Query::OwnerCheck, 403173,
                   {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
        MemberCase{"between_the_limits", Query::Roots, 403144, {kServerAlert}},
        MemberCase{"between_the_limits_too", Query::Roots, 403145, {kServerAlert}},
        MemberCase{"gone", Query::OwnerGet, 404006, {alert(kGoneText)}},
        MemberCase{"internal_has_no_row", Query::Search, 500001, {kServerAlert}},
        MemberCase{"expired_password_has_no_row", Query::Roots, 401012, {kServerAlert}},
        MemberCase{"wrong_password", Query::Roots, 401003, {alert("用户名或密码不正确")}},
        MemberCase{"expired_signed_in", Query::SubUsers, 401001,
                   {"IPDisabled", alert("账户已失效或过期,请重新登录")}, "账户已失效或过期,请重新登录"},
        MemberCase{"expired_signed_out", Query::SubUsers, 401001, {"IPDisabled"}, kServerText, false},
        MemberCase{"client_kind", Query::OwnerCheck, 401033,
                   {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, "管理员已禁止此类客户端登录"},
        MemberCase{"resources", Query::InternalTemplate, 404027,
                   {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, "服务器资源不足，无法访问"},
        MemberCase{"ip_range", Query::Search, 401031,
                   {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
        MemberCase{"device", Query::Roots, 401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        MemberCase{"erased", Query::Roots, 401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}}),
    [](const testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.name); });

// What is shown follows from the error code and the network together: the same timeout gives three
// different texts for no network, WiFi and cellular. A cancelled request is silent.
TEST_F(VisitorQueries, TransportFailuresShowTheOneSecondBoxAndACancelledRunNothing) {
  struct Case {
    ns::NetworkKind network;
    long code;
    // Null means that nothing may be shown.
    const char* text;
  };
  const Case cases[] = {
      {ns::NetworkKind::None, ns::NSURLErrorTimedOut, "网络连接失败"},
      {ns::NetworkKind::WiFi, ns::NSURLErrorTimedOut, "无法连接服务器"},
      {ns::NetworkKind::Cellular, ns::NSURLErrorTimedOut, "您的请求已超时"},
      {ns::NetworkKind::Cellular, ns::NSURLErrorCannotConnectToHost, "无法连接服务器"},
      {ns::NetworkKind::WiFi, ns::NSURLErrorCancelled, nullptr},
  };
  for (Query q : kAllQueries) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(routeOfQuery(q).name) + " " + std::to_string(c.code));
      performer().calls.clear();
      kit::Reachability::setDeviceNetwork(c.network);
      auto request = make(q);
      // Nothing is sent here. The error goes straight to the handler, without data or response, as
      // it would when no answer ever came.
      request->checkDataException_withResponse_withError(std::nullopt, nullptr, urlError(c.code));
      EXPECT_EQ(seen(), c.text ? Lines{box(c.text)} : Lines{});
      EXPECT_EQ(timesLive(request.get()), 0u);
    }
  }
}

// The visitor search cancels the older searches before each new one: a
// user typing three characters sees no message for the first two.
TEST_F(VisitorQueries, SearchesReplacedByNewerOnesEndWithoutAMessage) {
  // Keeps the searches unanswered, so that the first two are still running when the next one
  // cancels them.
  auto hold = korp().hold("/department", "search");
  struct Run {
    std::shared_ptr<PXDDepartmentSearchRequest> request;
    // Run is copied into the vector while the completion goes on using the same flag and answer,
    // so both are shared pointers.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::optional<ns::Value>> answer = std::make_shared<std::optional<ns::Value>>();
  };
  std::vector<Run> runs;
  for (const char* typed : {"S", "Sa", "Sal"}) {
    // Must come before the new search is made, or that one would be cancelled too. The type
    // argument picks out the searches; in the first round there is nothing to cancel.
    PXDRequestManager::sharedManager()->cancelRequest<PXDDepartmentSearchRequest>();
    Run run;
    run.request = PXDDepartmentSearchRequest::initWithKey(typed);
    // Local copies for the completion to capture. Holding the request there keeps it alive until
    // its run has ended.
    auto request = run.request;
    auto ended = run.ended;
    auto answer = run.answer;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
        [request, ended, answer](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          // A cancelled run counts as a failure and goes through the error handler like any other.
          // The silence checked below is therefore the handler's doing, not a matter of skipping
          // it.
          if (!PXDRequestOutcome{d, r, e}.isSuccess()) {
            request->checkDataException_withResponse_withError(d, r, e);
          } else {
            *answer = ns::JSONSerialization::JSONObjectWithData_options_error(d.value_or(ns::Data{}));
          }
          // Set last, so that a run seen as ended has its answer stored and its messages handled.
          ended->store(true);
        });
    runs.push_back(run);
  }
  // The server is still holding its answers here, so only the cancellation can have ended these
  // two.
  waitFor([&] { return runs[0].ended->load() && runs[1].ended->load(); });
  EXPECT_TRUE(seen().empty()) << "the cancelled searches say nothing";
  EXPECT_TRUE(storeNotices().empty());
  // Let go only after the silence was checked, so that the last search can now finish normally.
  hold.release();
  waitFor([&] { return runs[2].ended->load(); });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(seen().empty());
  ASSERT_TRUE(*runs[2].answer);
  // The answer belongs to "Sal", the complete text, which matches a single department.
  EXPECT_EQ((**runs[2].answer)["depinfos"].array().size(), 1u);
  EXPECT_FALSE(runs[0].answer->has_value());
  EXPECT_FALSE(runs[1].answer->has_value());
  EXPECT_EQ(timesLive(runs[2].request.get()), 0u) << "the runner takes the last search off the list too";
}

// ---- what the internal-link screen makes of the template

TEST(InterLinkTemplateFunctions, AnArchiveLibraryTakesModifyAndDeleteOffOnlyAFullPreset) {
  // The change is tied to two exact presets and is not a plain mask. 127 loses 16 and 32, and 95
  // loses 16, and both become 79. But 111, which has 32 set, and 87, which has 16 set, stay as
  // they are, although masking would turn them into 79 and 71.
  const std::pair<std::int64_t, std::int64_t> cases[] = {{127, 79}, {95, 79}, {71, 71},
                                                         {79, 79},  {87, 87}, {111, 111}};
  for (const auto& [preset, adjusted] : cases) {
    EXPECT_EQ(PXDGetInterLinkTemplateRequest::archiveDefaultPerm(preset), adjusted) << preset;
    // Only defaultperm is adjusted; allowperm keeps its 127 even where the preset is cut down.
    EXPECT_EQ(PXDGetInterLinkTemplateRequest::withArchiveDefaultPerm(ns::Dictionary{{"defaultperm", preset}, {"allowperm", 127}}),
              (ns::Dictionary{{"defaultperm", adjusted}, {"allowperm", 127}}));
  }
}

// Compares the three dates drawn from a template: the end given to a new visitor, the end
// suggested to the user, and the latest date the picker allows.
TEST(InterLinkTemplateFunctions, ANewVisitorsAccessEndsAt2359OfTheDayBefore) {
  const ns::Calendar calendar = ns::Calendar::currentCalendar();
  // Relies on the calendar rolling days over into the next month: day 10 + 29 is 39 March, which
  // is 8 April.
  auto at = [&](long day, long hour, long minute, long second) {
    return *calendar.dateFromComponents({.year = 2027, .month = 3, .day = day, .hour = hour, .minute = minute, .second = second, .weekday = std::nullopt});
  };
  // Cuts to whole seconds before scaling, so it suits only dates without a fraction, as all of
  // these are.
  auto micros = [](ns::Date d) { return static_cast<std::int64_t>(d.timeIntervalSince1970()) * 1000000; };
  // 10 March 2027, 14:20:05 ("today"); day N is the Nth day after it.
  const ns::Date now = at(10, 14, 20, 5);
  auto endOfDay = [&](long n) { return micros(at(10 + n, 23, 59, 0)); };
  struct Case {
    const char* name;
    ns::Dictionary linkTemplate;
    ns::Date now;
    // In microseconds since 1970, with -1 for an access that does not end. The suggested end
    // always has a date, 30 days out when the template has no figure. The latest date is missing
    // when the days are not limited.
    std::int64_t newVisitor;
    std::int64_t suggested;
    std::optional<ns::Date> latest;
  };
  // Ten days from 10 March is 20 March, so access ends on the 19th at 23:59:00, which is
  // endOfDay(9). With 45 days the end is held to 30, giving endOfDay(29), while the picker may
  // still go the full 45 days. Someone added at 23:59:30 keeps the exact moment ten days later,
  // the 20th at 23:59:30, instead of being moved to the day before.
  const Case cases[] = {
      {"limited, 45 days", {{"limitexpiredays", 1}, {"allowexpiredays", 45}}, now, endOfDay(29), endOfDay(29),
       now.dateByAddingTimeInterval(45 * 86400.0)},
      {"limited, 7 days", {{"limitexpiredays", 1}, {"allowexpiredays", 7}}, now, endOfDay(6), endOfDay(6),
       now.dateByAddingTimeInterval(7 * 86400.0)},
      {"unlimited, 10 days", {{"limitexpiredays", 0}, {"allowexpiredays", 10}}, now, endOfDay(9), endOfDay(9),
       std::nullopt},
      {"unlimited, no figure", {{"limitexpiredays", 0}, {"allowexpiredays", -1}}, now, -1, endOfDay(29), std::nullopt},
      {"the built-in template", PXDGetInterLinkTemplateRequest::builtInTemplate(), now, -1, endOfDay(29),
       std::nullopt},
      {"added at 23:59", {{"limitexpiredays", 0}, {"allowexpiredays", 10}}, at(10, 23, 59, 30),
       micros(at(20, 23, 59, 30)), micros(at(20, 23, 59, 30)), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PXDGetInterLinkTemplateRequest::newVisitorEndTime(c.linkTemplate, c.now), c.newVisitor);
    EXPECT_EQ(PXDGetInterLinkTemplateRequest::suggestedEndTime(c.linkTemplate, c.now), c.suggested);
    EXPECT_EQ(PXDGetInterLinkTemplateRequest::latestEndDate(c.linkTemplate, c.now), c.latest);
  }
}

// A day count past what a time in microseconds or the calendar holds gives
// the farthest end that can be written, not a wrapped one; the picker's
// latest date stays as far.
TEST(InterLinkTemplateFunctions, AHugeDayCountEndsAtTheFarthestDateThatCanBeWritten) {
  const ns::Date now = ns::Date::dateWithTimeIntervalSince1970(1804000000);
  const double nowMicros = now.timeIntervalSince1970() * 1e6;
  struct Case {
    const char* name;
    // A Value and not an integer, because the count may also arrive as a real too large for any
    // integer.
    ns::Value days;
    bool later;
  };
  // 107 million days is just too many: times 86400 seconds and a million it makes about 9.245e18
  // microseconds, and a signed 64-bit integer ends near 9.223e18. The negative rows check the same
  // thing at the other end.
  const Case cases[] = {
      {"107 million days", ns::Value(107000000LL), true},
      {"a thousand million days", ns::Value(1000000000LL), true},
      {"the largest integer", ns::Value(static_cast<long long>(INT64_MAX)), true},
      {"a huge real", ns::Value(1e300), true},
      {"minus a thousand million days", ns::Value(-1000000000LL), false},
      {"the smallest integer", ns::Value(static_cast<long long>(INT64_MIN)), false},
  };
  // Hold the first end seen in each direction. Every later case has to give the same one, which
  // shows that the result no longer depends on the size of the count.
  std::optional<std::int64_t> farthest, earliest;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (long long limited : {0LL, 1LL}) {
      const ns::Dictionary linkTemplate{{"limitexpiredays", limited}, {"allowexpiredays", c.days}};
      const std::int64_t end = PXDGetInterLinkTemplateRequest::newVisitorEndTime(linkTemplate, now);
      if (limited) {
        // At most 30 days while limited; a negative count stays before now.
        if (c.later) {
          // The end is 23:59 of the day before the thirtieth, so it lies between 29 and 30 days
          // from now. The bounds leave a day on either side.
          EXPECT_GT(static_cast<double>(end), nowMicros + 28 * 86400e6);
          EXPECT_LT(static_cast<double>(end), nowMicros + 31 * 86400e6);
        } else {
          EXPECT_LT(static_cast<double>(end), nowMicros);
        }
        auto latest = PXDGetInterLinkTemplateRequest::latestEndDate(linkTemplate, now);
        ASSERT_TRUE(latest.has_value());
        // A date is a double and could hold far more, so this asks that even the picker's date
        // still fits when written in microseconds.
        EXPECT_LE(std::abs(latest->timeIntervalSince1970()), static_cast<double>(INT64_MAX) / 1e6);
        EXPECT_EQ(latest->timeIntervalSince1970() > now.timeIntervalSince1970(), c.later);
        continue;
      }
      // 36500 days is about a hundred years. A wrapped result would land on the wrong side of now
      // or too close to it.
      EXPECT_EQ(static_cast<double>(end) > nowMicros + 36500 * 86400e6, c.later) << end;
      EXPECT_EQ(static_cast<double>(end) < nowMicros - 36500 * 86400e6, !c.later) << end;
      // The farthest end is still a whole second. The bare 64-bit maximum would fail here, since
      // it ends in 775807.
      EXPECT_EQ(end % 1000000, 0);
      auto& seen = c.later ? farthest : earliest;
      if (!seen) seen = end;
      EXPECT_EQ(end, *seen);
    }
  }
}

}  // namespace
