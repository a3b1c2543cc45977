// Every recycle-bin and favourite request as the services receive it:
// service, resource, method, query, body, the time-out of the request the
// class hands back and whether building it lists it as live; the listing's
// body by its values; a newer listing cancelling the running one; the
// listing answer's converter.
#include <gtest/gtest.h>

#include <functional>

#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/recycle/PXDFavoriteAddRequest.h"
#include "newgen/requests/recycle/PXDFavoriteCheckRequest.h"
#include "newgen/requests/recycle/PXDFavoriteDeleteRequest.h"
#include "newgen/requests/recycle/PXDFavoriteListRequest.h"
#include "newgen/requests/recycle/PXDRecycleEntryRequest.h"
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"
#include "newgen/requests/recycle/PXDRecycleGetSuggestNameRequest.h"
#include "newgen/requests/recycle/PXDRecycleListRequest.h"
#include "newgen/requests/recycle/PXDRecycleListRequestConverter.h"
#include "tests/newgen/recycle/RecycleFixture.h"

namespace {

using RecycleWire = RecycleFixture;

using Built = std::pair<std::shared_ptr<PXDBaseRequest>, std::optional<ns::URLRequest>>;

struct RecycleWireCase {
  const char* name;
  std::function<Built()> build;
  bool accessControl;
  const char* resource;
  const char* method;
  // Nothing: no body at all.
  std::optional<ns::Value> body;
  double timeout;
  bool listed;
};

TEST_F(RecycleWire, EachClassSendsItsCallAsTheServicesExpect) {
  const std::string file = recycle("Alice/Documents/readme.txt");
  const std::string picture = recycle("Alice/Photos/team.jpg");
  const std::string notes = docid("Alice/notes.txt");
  const std::string lib = library();
  auto record = binRecord(file, "readme.txt", false);
  auto pictureRecord = binRecord(picture, "team.jpg", false);
  const RecycleWireCase cases[] = {
      {"recycle entries",
       [] {
         auto r = std::make_shared<PXDRecycleEntryRequest>();
         return Built{r, r->getURLRequest()};
       },
       true, "/managedoc", "get", std::nullopt, 15, true},
      {"recycle listing",
       [lib] {
         auto r = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(lib, "time", 0, std::nullopt, 20);
         return Built{r, r->getURLRequest()};
       },
       false, "/recycle", "list",
       ns::Value(ns::Dictionary{{"docid", lib}, {"by", "time"}, {"limit", 20}, {"sort", "desc"}, {"start", 0},
                                {"editor", ns::Array{}}, {"name", ns::Array{}}, {"path", ns::Array{}}}),
       15, true},
      {"permanent deletion",
       [pictureRecord] {
         auto r = PXDRecycleDeleteRequest::initWithDocRecycle(pictureRecord);
         return Built{r, r->getURLRequest()};
       },
       false, "/recycle", "delete", ns::Value(ns::Dictionary{{"docid", picture}}), 15, false},
      {"retention days",
       [lib] {
         auto r = PXDRecycleGetRetentiondaysRequest::initWithGNS(lib);
         return Built{r, r->getURLRequest()};
       },
       false, "/recycle", "getretentiondays", ns::Value(ns::Dictionary{{"docid", lib}}), 15, false},
      {"restore",
       [record] {
         auto r = PXDRecycleRestoreRequest::initWithDocRecycle_ondup(record, 1);
         return Built{r, r->getURLRequest()};
       },
       false, "/recycle", "restore", ns::Value(ns::Dictionary{{"docid", file}, {"ondup", 1}}), 15, false},
      {"favourites",
       [] {
         auto r = std::make_shared<PXDFavoriteListRequest>();
         return Built{r, r->sendRequestNativeSync()};
       },
       false, "/favorites", "list", std::nullopt, 15, true},
      {"favourite check",
       [notes] {
         auto r = PXDFavoriteCheckRequest::initWithCheckArray(ns::Array{ns::Value(notes), ns::Value("gns://X/1")});
         return Built{r, r->sendRequestNativeSync()};
       },
       false, "/favorites", "check",
       ns::Value(ns::Dictionary{{"docids", ns::Array{ns::Value(notes), ns::Value("gns://X/1")}}}), 15, true},
      {"favourite add",
       [notes] {
         auto r = PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder(notes, "notes.txt", false);
         return Built{r, r->sendRequestNativeSync()};
       },
       false, "/favorites", "add", ns::Value(ns::Dictionary{{"docid", notes}}), 15, true},
      {"favourite removal",
       [notes] {
         auto r = PXDFavoriteDeleteRequest::initWithGNS(notes);
         return Built{r, r->sendRequestNativeSync()};
       },
       false, "/favorites", "delete", ns::Value(ns::Dictionary{{"docid", notes}}), 15, true},
  };
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  for (const RecycleWireCase& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    vlsp().clearRequests();
    auto [request, built] = c.build();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), c.timeout);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    EXPECT_EQ(timesLive(request.get()), c.listed ? 1u : 0u);
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_TRUE(outcome.isSuccess()) << outcome.statusCode() << " " << text(outcome.data);

    corvane::test::TestServer& service = c.accessControl ? korp() : vlsp();
    corvane::test::TestServer& other = c.accessControl ? vlsp() : korp();
    EXPECT_TRUE(other.requestsFor(c.resource).empty());
    auto received = service.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.path, std::string("/v1") + c.resource);
    // A 6.0.7 or later server gets no "userid".
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", c.method}, {"tokenid", token}}));
    if (!c.body) {
      EXPECT_TRUE(in.body.empty()) << in.body;
    } else {
      EXPECT_EQ(in.json, *c.body);
    }
  }
  EXPECT_TRUE(seen().empty());
}

TEST_F(RecycleWire, TheWaitingSendsAskTheFileServiceAndGiveTheAnswer) {
  const std::string file = recycle("Alice/Documents/readme.txt");
  org().setRetentionDays(-1);
  auto days = PXDRecycleGetRetentiondaysRequest::initWithGNS(library())->sendRequestNativeSyncResult();
  ASSERT_TRUE(days);
  EXPECT_EQ(days->get("days").integerValue(), -1);
  // A name the former folder holds again is offered with a number.
  org().addFile(docid("Alice/Documents"), "readme.txt", "new");
  auto suggestion = PXDRecycleGetSuggestNameRequest::initWithGNS(file)->sendRequestNativeSyncResult();
  ASSERT_TRUE(suggestion);
  EXPECT_EQ(suggestion->get("name").stringValue(), "readme(2).txt");
  EXPECT_EQ(vlsp().requestsFor("/recycle", "getsuggestname").at(0).json, ns::Value(ns::Dictionary{{"docid", file}}));
  EXPECT_TRUE(seen().empty());
}

TEST_F(RecycleWire, AnOlderServerGetsTheUserIdToo) {
  server().setServerVersion("6.0.6");
  store().setServerVersion(std::string("6.0.6"));
  auto entries = std::make_shared<PXDRecycleEntryRequest>();
  EXPECT_TRUE(entries->sendRequestAndWait(*entries->getURLRequest()).isSuccess());
  auto favourites = std::make_shared<PXDFavoriteListRequest>();
  EXPECT_TRUE(favourites->sendRequestAndWait(*favourites->sendRequestNativeSync()).isSuccess());
  EXPECT_TRUE(PXDRecycleGetRetentiondaysRequest::initWithGNS(library())->sendRequestNativeSyncResult());
  const std::string user = *PXDRequestManager::sharedManager()->userID();
  EXPECT_EQ(korp().requestsFor("/managedoc", "get").at(0).queryValue("userid"), user);
  EXPECT_EQ(vlsp().requestsFor("/favorites", "list").at(0).queryValue("userid"), user);
  EXPECT_EQ(vlsp().requestsFor("/recycle", "getretentiondays").at(0).queryValue("userid"), user);
}

TEST_F(RecycleWire, AMissingDocumentIdSendsThePlaceholder) {
  auto nameless = binRecord(std::nullopt, "x", false);
  std::vector<std::pair<std::shared_ptr<PXDBaseRequest>, ns::URLRequest>> built;
  auto list = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(std::nullopt, "time", 0,
                                                                                       std::nullopt, 20);
  built.emplace_back(list, *list->getURLRequest());
  auto del = PXDRecycleDeleteRequest::initWithDocRecycle(nameless);
  built.emplace_back(del, *del->getURLRequest());
  auto days = PXDRecycleGetRetentiondaysRequest::initWithGNS(std::nullopt);
  built.emplace_back(days, *days->getURLRequest());
  auto restore = PXDRecycleRestoreRequest::initWithDocRecycle_ondup(nameless, 2);
  built.emplace_back(restore, *restore->getURLRequest());
  for (auto& [request, urlRequest] : built) runToTheEnd(request, urlRequest);
  EXPECT_FALSE(PXDRecycleGetSuggestNameRequest::initWithGNS(std::nullopt)->sendRequestNativeSyncResult());
  for (const char* method : {"list", "delete", "getretentiondays", "restore", "getsuggestname"}) {
    SCOPED_TRACE(method);
    auto received = vlsp().requestsFor("/recycle", method);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json["docid"].stringValue(), PXDListRequest::kPlaceholderDocid);
  }
  EXPECT_EQ(vlsp().requestsFor("/recycle", "restore").at(0).json["ondup"].integerValue(), 2);
}

TEST_F(RecycleWire, SettingTheRecordAfterCreationKeepsTheIdSent) {
  const std::string file = recycle("Alice/Documents/readme.txt");
  auto del = PXDRecycleDeleteRequest::initWithDocRecycle(binRecord(file, "readme.txt", false));
  del->setDocRecycle(binRecord(std::string("gns://other"), "other", true));
  EXPECT_EQ(del->gns(), file);
  EXPECT_TRUE(runToTheEnd(del, *del->getURLRequest()).isSuccess());
  EXPECT_FALSE(org().recycled(file));
}

struct ListBodyCase {
  const char* name;
  std::optional<std::string> sortWay;
  std::int64_t pageStart;
  std::optional<std::string> search;
  std::int64_t pageLimit;
  const char* by;
  const char* sort;
  std::int64_t limit;
  ns::Array names;
};

TEST_F(RecycleWire, TheListingBodyFollowsItsValues) {
  const ListBodyCase cases[] = {
      {"by time", "time", 0, std::nullopt, 20, "time", "desc", 20, {}},
      {"by name", "name", 40, std::nullopt, 20, "name", "asc", 20, {}},
      {"no sort key", std::nullopt, 0, std::nullopt, 20, "", "desc", 20, {}},
      {"another key", "size", 0, std::nullopt, 20, "size", "desc", 20, {}},
      {"page size 0", "time", 0, std::nullopt, 0, "time", "desc", -1, {}},
      {"page size -1", "time", 0, std::nullopt, -1, "time", "desc", -1, {}},
      {"empty filter", "time", 0, std::string(""), 20, "time", "desc", 20, {ns::Value("")}},
      {"filter", "time", 0, std::string("abc"), 20, "time", "desc", 20, {ns::Value("abc")}},
  };
  for (const ListBodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearRequests();
    auto r = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(library(), c.sortWay, c.pageStart,
                                                                                      c.search, c.pageLimit);
    EXPECT_EQ(r->sortLift(), c.sort);
    EXPECT_TRUE(runToTheEnd(r, *r->getURLRequest()).isSuccess());
    auto received = vlsp().requestsFor("/recycle", "list");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json, ns::Value(ns::Dictionary{{"docid", library()},
                                                         {"by", c.by},
                                                         {"limit", static_cast<long long>(c.limit)},
                                                         {"sort", c.sort},
                                                         {"start", static_cast<long long>(c.pageStart)},
                                                         {"editor", ns::Array{}},
                                                         {"name", c.names},
                                                         {"path", ns::Array{}}}));
  }
}

// Building a second listing (or recycle-entry request) while the first
// runs cancels the first; the first ends without a message, and only the
// second stays listed.
TEST_F(RecycleWire, ANewerListingCancelsTheRunningOneSilently) {
  struct Pair {
    const char* name;
    std::function<std::shared_ptr<PXDTableCheckedRequest>()> make;
    corvane::test::TestServer* service;
    const char* resource;
    const char* method;
  };
  const std::string lib = library();
  const Pair pairs[] = {
      {"listing",
       [lib] {
         return PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(lib, "time", 0, std::nullopt,
                                                                                         20);
       },
       &vlsp(), "/recycle", "list"},
      {"entries", [] { return std::make_shared<PXDRecycleEntryRequest>(); }, &korp(), "/managedoc", "get"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    calls().clear();
    auto hold = p.service->hold(p.resource, p.method);
    auto first = p.make();
    ns::URLRequest firstBuilt = *first->getURLRequest();
    bool firstDone = false;
    PXDRequestOutcome firstOutcome;
    first->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        firstBuilt, std::string("OpenRecycleCategory"), std::nullopt,
        [&, first](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          firstOutcome = {d, r, e};
          ns::DispatchQueue::main()->async([&, first, d, r, e] {
            // The screen shows entries: the refresh check.
            if (auto list = std::dynamic_pointer_cast<PXDRecycleListRequest>(first))
              list->refreshCheckDataException_withResponse_withError(d, r, e);
            if (auto entries = std::dynamic_pointer_cast<PXDRecycleEntryRequest>(first))
              entries->refreshCheckDataException_withResponse_withError(d, r, e);
            firstDone = true;
          });
        });
    ASSERT_TRUE(hold.waitUntilHeld(1));
    auto second = p.make();
    ns::URLRequest secondBuilt = *second->getURLRequest();
    EXPECT_EQ(timesLive(first.get()), 0u);
    EXPECT_EQ(timesLive(second.get()), 1u);
    waitFor([&] { return firstDone; });
    ASSERT_TRUE(firstOutcome.error);
    EXPECT_EQ(firstOutcome.error->code(), ns::NSURLErrorCancelled);
    EXPECT_TRUE(seen().empty());
    EXPECT_TRUE(storeNotices().empty());
    hold.release();
    EXPECT_TRUE(runToTheEnd(second, secondBuilt).isSuccess());
  }
}

TEST_F(RecycleWire, TheListingConverterPutsFoldersFirstAndKeepsANumericServerTime) {
  auto store = PXDData::sharedInstance();
  store->setServerCurrentTime(ns::Value(static_cast<long long>(7)));
  auto convert = PXDRecycleListRequestConverter().completion();
  auto body = [](const std::string& s) { return std::optional<ns::Data>(ns::Data(s.begin(), s.end())); };
  struct Case {
    const char* name;
    std::optional<ns::Data> data;
    std::optional<std::vector<std::string>> names;
    long long serverTime;
  };
  const Case cases[] = {
      {"no body", std::nullopt, std::nullopt, 7},
      // A body that holds no listing is none.
      {"not JSON", body("<html>"), std::nullopt, 7},
      {"an array", body("[1,2]"), std::nullopt, 7},
      {"only files", body(R"({"files":[{"name":"b"}],"servertime":9})"), std::vector<std::string>{"b"}, 9},
      {"files before dirs in the body",
       body(R"({"files":[{"name":"f"}],"dirs":[{"name":"d1"},{"name":"d2"}],"servertime":11})"),
       std::vector<std::string>{"d1", "d2", "f"}, 11},
      {"server time as text", body(R"({"dirs":[],"servertime":"12"})"), std::vector<std::string>{}, 11},
      {"neither an array", body(R"({"dirs":{},"files":"x"})"), std::nullopt, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ns::Value> converted = convert(c.data);
    if (!c.names) {
      EXPECT_FALSE(converted);
    } else {
      ASSERT_TRUE(converted && converted->isArray());
      std::vector<std::string> names;
      for (const ns::Value& e : converted->array()) names.push_back(e["name"].stringValue());
      EXPECT_EQ(names, *c.names);
    }
    EXPECT_EQ(store->serverCurrentTime().integerValue(), c.serverTime);
  }
}

}  // namespace

namespace {

// A level of the bin as the screens take it: listed, converted (folders
// first, the server's clock kept) and merged into the bin's records.
TEST_F(RecycleWire, AListedLevelIsConvertedAndMergedIntoTheBinsRecords) {
  const std::string photos = recycle("Alice/Photos", kServerTime - 3000000);
  const std::string notes = recycle("Alice/notes.txt", kServerTime - 2000000);
  store().setServerCurrentTime(ns::Value());

  auto entries = std::make_shared<PXDRecycleEntryRequest>();
  PXDRequestOutcome top = runToTheEnd(entries, *entries->getURLRequest());
  ASSERT_TRUE(top.isSuccess());
  auto topAnswer = ns::JSONSerialization::JSONObjectWithData_options_error(*top.data);
  ASSERT_TRUE(topAnswer);
  EXPECT_EQ((*topAnswer)["docinfos"][0]["docid"].stringValue(), library());
  EXPECT_EQ((*topAnswer)["docinfos"][0]["doctype"].stringValue(), "userdoc");

  struct Page {
    const char* name;
    std::optional<std::string> sortWay;
    std::int64_t start;
    std::int64_t limit;
    std::optional<std::string> search;
    std::vector<std::string> names;
  };
  const Page pages[] = {
      {"by time", "time", 0, 20, std::nullopt, {"Photos", "notes.txt"}},
      {"by name", "name", 0, 20, std::nullopt, {"Photos", "notes.txt"}},
      {"second page", "time", 1, 1, std::nullopt, {"Photos"}},
      {"first page", "time", 0, 1, std::nullopt, {"notes.txt"}},
      {"by name filter", "time", 0, 0, std::string("note"), {"notes.txt"}},
  };
  // The merge keeps records only for a signed-in user.
  store().setSFlagIsLogin(true);
  auto parent = binRecord(library(), "Alice", true);
  parent->setIsRoot(true);
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    auto list = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(library(), p.sortWay, p.start,
                                                                                         p.search, p.limit);
    PXDRequestOutcome outcome = runToTheEnd(list, *list->getURLRequest());
    ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
    std::optional<ns::Value> converted = PXDRecycleListRequestConverter().completion()(outcome.data);
    ASSERT_TRUE(converted);
    EXPECT_EQ(store().serverCurrentTime().integerValue(), kServerTime);
    PXDData::Records old;
    auto records = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
        converted->array(), false, parent, old, false);
    std::vector<std::string> names;
    for (const auto& r : records) names.push_back(r->docName().value_or(""));
    EXPECT_EQ(names, p.names);
    for (const auto& r : records) {
      const bool folder = r->docID() == photos;
      EXPECT_EQ(r->dataSize(), folder ? std::optional<std::int64_t>(-1) : org().recycled(notes)->entry.size());
      EXPECT_EQ(r->modified(), folder ? kServerTime - 3000000 : kServerTime - 2000000);
      EXPECT_EQ(r->path(), folder ? "Alice/Photos" : "Alice/notes.txt");
      EXPECT_EQ(r->parent(), parent);
    }
  }
}

}  // namespace
