// Every sharing request as the services receive it: service, resource,
// method, query, body and the time-out of the request the class hands back;
// the permission resource by the server's version; the link opening's body;
// entries passed through as the caller built them; the live list.
#include <gtest/gtest.h>

#include <functional>

#include "newgen/requests/sharing/PXDCreateSharedLinkRequest.h"
#include "newgen/requests/sharing/PXDGetAuthorityRequest.h"
#include "newgen/requests/sharing/PXDGetSharedLinkRequest.h"
#include "newgen/requests/sharing/PXDSetInterLinkPermRequest.h"
#include "newgen/requests/sharing/PXDSetOwnerRequest.h"
#include "tests/newgen/sharing/SharingFixture.h"

namespace {

using SharingWire = SharingFixture;

// A permission entry of the newer form, and the two entries of the older.
ns::Value newFormEntry(const std::string& userId, std::int64_t allow, std::int64_t deny) {
  // Both values of a visitor share one entry: newFormEntry(bob, 7, 16) allows 7 and denies 16. The
  // end time of -1 and the empty inherit path are the same for all entries made here.
  return ns::Value(ns::Dictionary{{"accessorid", userId},
                                  {"accessortype", "user"},
                                  {"allowvalue", static_cast<long long>(allow)},
                                  {"denyvalue", static_cast<long long>(deny)},
                                  {"endtime", -1},
                                  {"inheritpath", ""}});
}
// One value and a flag per entry, so what the newer form says in one entry for bob with 7 and 16
// takes two calls here, one with true and one with false.
ns::Value oldFormEntry(const std::string& userId, bool allowed, std::int64_t value) {
  return ns::Value(ns::Dictionary{{"accessorid", userId},
                                  {"accessortype", "user"},
                                  {"isallowed", allowed},
                                  {"permvalue", static_cast<long long>(value)},
                                  {"endtime", -1},
                                  {"inheritpath", ""}});
}

// One row of the table: how to build the request, which service should receive it, and what its
// route, body keys and time-out should be.
struct SharingWireCase {
  const char* name;
  // Builds the request (the class's own builder) and answers it with what
  // it handed back.
  std::function<std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>(SharingFixture&)> build;
  // True expects the call at korp(), false at vlsp(); the loop also verifies that the other
  // service got nothing.
  bool accessControl;
  const char* resource;
  const char* method;
  // The body's keys in the written (sorted) order; nothing: no body at all.
  std::optional<std::vector<std::string>> keys;
  // In seconds, compared with the built request before it is sent.
  double timeout;
};

// Every row is checked twice: first the request handed back by the builder, then what the server
// recorded after it was sent.
TEST_F(SharingWire, EachClassSendsItsCallAsTheServicesExpect) {
  const std::string docs = docid("Alice/Documents");
  const std::string bob = org().userByAccount("bob")->id;
  const std::string alice = org().userByAccount("alice")->id;
  const SharingWireCase cases[] = {
      {"link detail",
       [docs](SharingFixture&) {
         // The pair carries the request object along with what it built, which keeps the object
         // alive while the loop looks it up on the live list.
         auto r = PXDGetSharedLinkRequest::initWithGNS(docs);
         return std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>{r, r->sendRequestNativeSync()};
       },
       false, "/link", "getdetail", std::vector<std::string>{"docid"}, 15},
      {"link opening",
       [docs](SharingFixture&) {
         // Neither the template nor the missing watermark has a key in the expected body; the
         // template stays on the client.
         auto r = PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
             docs, false, 3, 4102444800000000, -1, ns::Dictionary{}, std::nullopt);
         return std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>{r, r->sendRequestNativeSync()};
       },
       false, "/link", "open", std::vector<std::string>{"docid", "endtime", "limittimes", "open", "perm"}, 3},
      {"link host",
       [docs](SharingFixture&) {
         auto r = PXDCreateSharedLinkRequest::initWithGNS(docs);
         // This builder hands back a plain request, not an optional one, and is wrapped here to
         // fit the table's common type.
         return std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>{r, r->sendPortRequestNativeSync()};
       },
       true, "/redirect", "gethostinfo", std::nullopt, 3},
      {"permission entries, read",
       [docs](SharingFixture&) {
         auto r = PXDGetAuthorityRequest::initWithGNS(docs);
         return std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>{r, r->sendRequestNativeSync()};
       },
       true, "/perm2", "get", std::vector<std::string>{"docid"}, 3},
      {"permission entries, written",
       [docs, bob](SharingFixture&) {
         auto r = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(ns::Array{newFormEntry(bob, 3, 0)}, docs,
                                                                              true);
         return std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>{r, r->sendRequestNativeSync()};
       },
       true, "/perm2", "set", std::vector<std::string>{"docid", "inherit", "perminfos"}, 3},
      {"owners, written",
       [docs, alice](SharingFixture&) {
         // Names alice, the signed-in user, so the folder stays hers after the write.
         auto r = PXDSetOwnerRequest::initWithArray_AndGns(
             ns::Array{ns::Value(ns::Dictionary{{"userid", alice}, {"inheritpath", ""}})}, docs);
         return std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>{r, r->sendRequestNativeSync()};
       },
       true, "/owner", "set", std::vector<std::string>{"docid", "userconfigs"}, 3},
  };
  // Read once, as no row changes the session.
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  for (const SharingWireCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both services are cleared, since the loop expects exactly one call at the right one and none
    // at the other.
    korp().clearRequests();
    vlsp().clearRequests();
    auto [request, built] = c.build(*this);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), c.timeout);
    // The builder adds no header fields of its own; the token travels in the query.
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    // Building alone puts the request on the live list, before anything is sent.
    EXPECT_EQ(timesLive(request.get()), 1u);
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);

    corvane::test::TestServer& service = c.accessControl ? korp() : vlsp();
    corvane::test::TestServer& other = c.accessControl ? vlsp() : korp();
    EXPECT_TRUE(other.requestsFor(c.resource).empty());
    auto received = service.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.path, std::string("/v1") + c.resource);
    // A 6.0.7 or later server gets no "userid".
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", c.method}, {"tokenid", token}}));
    // A body of no bytes is meant here, which differs from an empty JSON object, so there is
    // nothing to parse and the row ends.
    if (!c.keys) {
      EXPECT_TRUE(in.body.empty()) << in.body;
      continue;
    }
    ASSERT_TRUE(in.json.isDictionary()) << in.body;
    EXPECT_EQ(in.json.dictionary().keys(), *c.keys);
    // The parsed dictionary says nothing about the order of the text, so the keys are looked up in
    // the raw body and each position must not lie before the last one.
    std::size_t at = 0;
    for (const std::string& key : *c.keys) {
      // The quotes are part of the search, so "inherit" does not match inside "inheritpath". A
      // missing key gives npos and passes the next line; the comparison of the key lists above
      // reports it.
      std::size_t found = in.body.find("\"" + key + "\"");
      EXPECT_GE(found, at) << key;
      at = found;
    }
  }
  // Sending without running a check shows the user nothing.
  EXPECT_TRUE(seen().empty());
}

// From 6.0.7 on the token is enough. Below that both services also expect the user's id in the
// query, so one call to each is tried with 6.0.6.
TEST_F(SharingWire, AnOlderServerGetsTheUserIdToo) {
  server().setServerVersion("6.0.6");
  store().setServerVersion(std::string("6.0.6"));
  auto detail = PXDGetSharedLinkRequest::initWithGNS(docid("Alice/Documents"));
  EXPECT_TRUE(detail->sendRequestAndWait(*detail->sendRequestNativeSync()).isSuccess());
  auto host = PXDCreateSharedLinkRequest::initWithGNS(docid("Alice/Documents"));
  EXPECT_TRUE(host->sendRequestAndWait(host->sendPortRequestNativeSync()).isSuccess());
  // The id comes from the shared request manager, the same session the token belongs to.
  const std::string user = *PXDRequestManager::sharedManager()->userID();
  EXPECT_EQ(vlsp().requestsFor("/link", "getdetail").at(0).queryValue("userid"), user);
  EXPECT_EQ(korp().requestsFor("/redirect", "gethostinfo").at(0).queryValue("userid"), user);
}

// Each version gets one read and one write. The resource, the body's keys and the form of the
// entries have to change together.
TEST_F(SharingWire, ThePermissionResourceFollowsTheServersVersion) {
  struct Case {
    std::optional<std::string> version;
    const char* resource;
  };
  // The parts compare as numbers: 6.0.10 counts as newer than 6.0.5, which a comparison as text
  // would reverse. Build 2624 is one below the first that gets the newer resource, and a store
  // without a version gets the older one.
  const Case cases[] = {
      {"6.0.5-20190215-2625", "/perm2"}, {"6.0.5", "/perm2"},  {"6.0.5-20190215-2625-1", "/perm2"},
      {"6.0.10", "/perm2"},              {"6.0.5-20190215-2624", "/perm1"}, {"6.0.5.1", "/perm1"},
      {"6.0.4", "/perm1"},               {std::nullopt, "/perm1"},
  };
  const std::string docs = docid("Alice/Documents");
  const std::string bob = org().userByAccount("bob")->id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.value_or("no version"));
    server().setServerVersion(c.version.value_or(""));
    store().setServerVersion(c.version);
    korp().clearRequests();
    // The conversion to std::string makes this a comparison of the text; two const char pointers
    // would compare addresses.
    const bool newForm = std::string(c.resource) == "/perm2";

    auto read = PXDGetAuthorityRequest::initWithGNS(docs);
    PXDRequestOutcome outcome = read->sendRequestAndWait(*read->sendRequestNativeSync());
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
    // Only the newer form answers whether the document inherits.
    auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(outcome.data.value_or(ns::Data{}));
    ASSERT_TRUE(answer);
    // Checked in both directions: a boolean has to be there for the newer form and must not be
    // there for the older.
    EXPECT_EQ((*answer)["inherit"].isBool(), newForm);

    ns::Array entries = newForm ? ns::Array{newFormEntry(bob, 3, 0)} : ns::Array{oldFormEntry(bob, true, 3)};
    // Inheritance is passed as false in both forms, so the bodies below show which form carries
    // it.
    auto write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(entries, docs, false);
    outcome = write->sendRequestAndWait(*write->sendRequestNativeSync());
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);

    auto reads = korp().requestsFor(c.resource, "get");
    auto writes = korp().requestsFor(c.resource, "set");
    ASSERT_EQ(reads.size(), 1u);
    ASSERT_EQ(writes.size(), 1u);
    const ns::Value& body = writes[0].json;
    if (newForm) {
      // The whole body is compared, so a key too many fails as well as one missing.
      EXPECT_EQ(body, ns::Value(ns::Dictionary{{"docid", docs}, {"inherit", false}, {"perminfos", entries}}));
    } else {
      // The older form has no "inherit", whatever the flag.
      EXPECT_EQ(body, ns::Value(ns::Dictionary{{"docid", docs}, {"permconfigs", entries}}));
    }
    // Both forms end in the same stored entry: an allowed permvalue of 3 is kept as allowvalue 3.
    // The entry is first because a write replaces the list of the round before.
    EXPECT_EQ(org().permissions(docs).at(0).allowvalue, 3);
  }
}

TEST_F(SharingWire, TheLinkOpeningSendsTheSettingsAsTheCallerGaveThem) {
  // The text holds non-ASCII characters and "%@", a Foundation format placeholder, so a body put
  // together with a format string would not arrive unchanged.
  const ns::Dictionary watermark{{"enable", true}, {"text", "机密 %@"}};
  struct Case {
    const char* name;
    bool open;
    std::int64_t limit;
    std::optional<ns::Dictionary> watermark;
  };
  // The rows vary the password, the count limit and the watermark; permission and end time stay
  // the same.
  const Case cases[] = {
      {"no password, no limit, no watermark", false, -1, std::nullopt},
      {"a password and five openings", true, 5, std::nullopt},
      {"with a watermark", false, -1, watermark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearRequests();
    // Back to the default template, under which none of the three openings is refused.
    org().setLinkTemplate({});
    // A fresh file each time: an entry opens one link.
    const std::string doc = org().addFile(docid("Alice/Documents"), std::string(c.name) + ".txt", "x", "")
                                .docid;
    // The template given here allows 7, but the expected body has no trace of it.
    auto r = PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
        doc, c.open, 3, 4102444800000000, c.limit, ns::Dictionary{{"allowperm", 7}}, c.watermark);
    PXDRequestOutcome outcome = r->sendRequestAndWait(*r->sendRequestNativeSync());
    ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
    ns::Dictionary expected{{"docid", doc}, {"endtime", 4102444800000000LL}, {"limittimes", static_cast<long long>(c.limit)},
                            {"open", c.open}, {"perm", 3}};
    // Without a watermark the key is left out altogether, not sent as null.
    if (c.watermark) expected.set("watermarkconfig", *c.watermark);
    auto received = vlsp().requestsFor("/link", "open");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json, ns::Value(expected));
    // "open" is a JSON boolean, not a number.
    EXPECT_TRUE(received[0].json["open"].isBool()) << received[0].body;
    // The server opened it as asked.
    auto link = org().link(doc);
    // Stops the test here if no link was stored, since the lines below dereference it.
    ASSERT_TRUE(link);
    EXPECT_EQ(link->limittimes, c.limit);
    EXPECT_EQ(link->open, c.open);
    // A password exists exactly when "open" was true: the second row has one, the other two have
    // none.
    EXPECT_EQ(link->password.empty(), !c.open);
  }
}

// The builder answers an empty optional when a value is missing, so a caller has to look before
// dereferencing it.
TEST_F(SharingWire, ALinkOpeningWithoutOneOfItsValuesBuildsNothing) {
  const std::string doc = docid("Alice/notes.txt");
  using Make = std::function<std::shared_ptr<PXDCreateSharedLinkRequest>()>;
  // The three numbers are optional so that a row can leave out one at a time. An end time of 1 is
  // long past, but building asks whether a value is there, not whether it makes sense.
  auto make = [doc](std::string gns, std::optional<std::int64_t> perm, std::optional<std::int64_t> end,
                    std::optional<std::int64_t> limit) {
    return PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
        gns, true, perm, end, limit, ns::Dictionary{}, std::nullopt);
  };
  // The last row was made from a document id alone. It has no link settings, so the opening's
  // builder refuses it although the host's builder would work.
  const std::pair<const char*, Make> cases[] = {
      {"no document id", [&] { return make("", 3, 1, -1); }},
      {"no permission", [&] { return make(doc, std::nullopt, 1, -1); }},
      {"no end time", [&] { return make(doc, 3, std::nullopt, -1); }},
      {"no open-count limit", [&] { return make(doc, 3, 1, std::nullopt); }},
      {"the link host's request", [&] { return PXDCreateSharedLinkRequest::initWithGNS(doc); }},
  };
  for (const auto& [name, build] : cases) {
    SCOPED_TRACE(name);
    auto r = build();
    EXPECT_FALSE(r->sendRequestNativeSync());
    // A build that gives nothing must not leave the request on the live list, as no run would
    // follow to take it off.
    EXPECT_EQ(timesLive(r.get()), 0u);
  }
  EXPECT_TRUE(vlsp().requestsFor("/link").empty());
}

// The caller's entries are not converted, filtered or completed; the server's version changes the
// resource and the key they travel under.
TEST_F(SharingWire, EntriesGoAsTheCallerBuiltThem) {
  const std::string docs = docid("Alice/Documents");
  const std::string bob = org().userByAccount("bob")->id;
  const std::string sales = org().departments().at(2).id;
  // A department with both values, an end time and an inherit path, so that fields the helper
  // keeps fixed are seen to pass through too.
  const ns::Value salesEntry(ns::Dictionary{{"accessorid", sales},
                                            {"accessortype", "department"},
                                            {"allowvalue", 1},
                                            {"denyvalue", 64},
                                            {"endtime", 4102444800000000LL},
                                            {"inheritpath", "gns://somewhere/above"}});
  // The newer form, and empty lists of every kind.
  const ns::Array newForm{newFormEntry(bob, 7, 16), salesEntry};
  auto write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(newForm, docs, true);
  EXPECT_TRUE(write->sendRequestAndWait(*write->sendRequestNativeSync()).isSuccess());
  // An empty list is a valid write that clears the entries, and it is sent as an empty array, not
  // left out.
  auto empty = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(ns::Array{}, docs, true);
  EXPECT_TRUE(empty->sendRequestAndWait(*empty->sendRequestNativeSync()).isSuccess());
  // The folder's permissions can still be written afterwards in alice's session, as the later
  // calls show.
  auto noOwners = PXDSetOwnerRequest::initWithArray_AndGns(ns::Array{}, docs);
  EXPECT_TRUE(noOwners->sendRequestAndWait(*noOwners->sendRequestNativeSync()).isSuccess());
  auto sets = korp().requestsFor("/perm2", "set");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].json["perminfos"], ns::Value(newForm));
  EXPECT_EQ(sets[1].json["perminfos"], ns::Value(ns::Array{}));
  EXPECT_EQ(korp().requestsFor("/owner", "set").at(0).json["userconfigs"], ns::Value(ns::Array{}));

  // The older form on an older server, and an empty list there.
  server().setServerVersion("6.0.4");
  // From here on the requests go to the older resource, so the two calls counted above stay apart
  // from those below.
  store().setServerVersion(std::string("6.0.4"));
  const ns::Array oldForm{oldFormEntry(bob, true, 7), oldFormEntry(bob, false, 16)};
  write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(oldForm, docs, true);
  EXPECT_TRUE(write->sendRequestAndWait(*write->sendRequestNativeSync()).isSuccess());
  empty = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(ns::Array{}, docs, true);
  EXPECT_TRUE(empty->sendRequestAndWait(*empty->sendRequestNativeSync()).isSuccess());
  // Fetched before the refused write, which goes to the same resource and would make it three.
  auto oldSets = korp().requestsFor("/perm1", "set");
  ASSERT_EQ(oldSets.size(), 2u);
  EXPECT_EQ(oldSets[0].json["permconfigs"], ns::Value(oldForm));
  EXPECT_EQ(oldSets[1].json["permconfigs"], ns::Value(ns::Array{}));

  // Entries of the newer form go to the older resource unchanged; the
  // service refuses them.
  write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(newForm, docs, true);
  PXDRequestOutcome refused = write->sendRequestAndWait(*write->sendRequestNativeSync());
  EXPECT_EQ(refused.statusCode(), 400);
  // Taking the record gives access to the refused body and leaves no expected violation behind on
  // the server.
  auto violations = korp().takeViolations();
  ASSERT_EQ(violations.size(), 1u);
  // The key is the older one while the entries under it are still of the newer form: the version
  // picks the key, the caller the contents.
  EXPECT_EQ(violations[0].request.json["permconfigs"], ns::Value(newForm));
  EXPECT_TRUE(org().permissions(docs).empty()) << "the empty list was the last one stored";
}

// The live list does not merge duplicates. A request may stand on it several times, and how often
// shows how many times it was listed.
TEST_F(SharingWire, EveryBuildListsTheRequestOnceMore) {
  const std::string docs = docid("Alice/Documents");
  std::vector<std::shared_ptr<PXDSharingRequest>> requests = {
      PXDGetSharedLinkRequest::initWithGNS(docs),
      PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
          docs, false, 3, 1, -1, ns::Dictionary{}, std::nullopt),
      PXDGetAuthorityRequest::initWithGNS(docs),
      PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(ns::Array{}, docs, true),
      PXDSetOwnerRequest::initWithArray_AndGns(ns::Array{}, docs),
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r->className());
    // Lists the request once by itself; the build on the next line adds the second entry. The
    // built request is dropped, as just the listing matters here.
    r->beforeSend();
    r->sendRequestNativeSync();
    EXPECT_EQ(timesLive(r.get()), 2u);
  }
  auto host = PXDCreateSharedLinkRequest::initWithGNS(docs);
  host->sendPortRequestNativeSync();
  host->sendPortRequestNativeSync();
  EXPECT_EQ(timesLive(host.get()), 2u);
  // A finished run takes the request off the list.
  EXPECT_TRUE(host->sendRequestAndWait(host->sendPortRequestNativeSync()).isSuccess());
  // The build inside the run made it three entries, and all of them go. The removal can come after
  // sendRequestAndWait has returned, hence the wait.
  waitFor([&] { return timesLive(host.get()) == 0; });
}

}  // namespace
