// The full-text search on the local Corvane: the bodies the search screen's
// inputs become, pages from "next", the newest search winning, and what the
// search check tells.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDSearchRequest.h"
#include "newgen/requests/entry/PXDSearchRequestConverter.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using TextList = std::vector<std::string>;

// Shares the steps of a search: making the request from the screen's inputs, running one page
// through the converter, and reading names out of the converted pair. In that pair, element 0
// holds the hits and "next", and element 1 holds the highlights keyed by docid.
class SearchRequest : public EntryRequestFixture {
 protected:
  // Passing {} for `tags` means no tags at all, not an empty list, so the category stays 0. Only a
  // real TextList, as in the "a tag" case, turns it into 1.
  static std::shared_ptr<PXDSearchRequest> search(std::optional<std::string> key, std::optional<TextList> tags = {},
                                                  std::int64_t start = 0, TextList range = {}) {
    // The screen's categories: 0 keyword, 1 document tag.
    const std::int64_t category = tags ? 1 : 0;
    return PXDSearchRequest::initWithSearchKey_labelArray_startPosition_arrarRange_indexCategory(
        std::move(key), std::move(tags), start, std::move(range), category);
  }
  // One page as the search screen reads it: the converted pair.
  ns::Value page(const std::shared_ptr<PXDSearchRequest>& request) {
    // Failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The helper then still returns, with an empty value if the converter gives nothing.
    PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
    EXPECT_TRUE(outcome.isSuccess()) << outcome.statusCode() << " " << text(outcome.data)
                                     << (outcome.error ? outcome.error->code() : 0);
    return PXDSearchRequestConverter().completion()(outcome.data).value_or(ns::Value());
  }
  // Keeps the server's order, so callers can compare whole lists and thereby check the ranking as
  // well as the hits.
  static TextList namesOf(const ns::Value& converted) {
    TextList names;
    for (const ns::Value& hit : converted[0]["docs"].array()) names.push_back(hit["basename"].stringValue());
    return names;
  }
  // An empty list becomes an empty array, so the body checks require "tags", "range" and "ext" to
  // be sent as [] rather than left out.
  static ns::Value textArray(const TextList& texts) {
    ns::Array out;
    for (const std::string& t : texts) out.push_back(ns::Value(t));
    return ns::Value(out);
  }
};

TEST_F(SearchRequest, TheScreensInputsBecomeTheseBodies) {
  const struct {
    const char* name;
    std::shared_ptr<PXDSearchRequest> request;
    const char* keys;
    TextList tags;
    TextList range;
    std::int64_t start;
  } cases[] = {
      {"spaces", search(std::string("annual report 2020")), "annual%20report%202020", {}, {}, 0},
      {"other characters as typed", search(std::string("a+b&c")), "a+b&c", {}, {}, 0},
      {"a tag", search(std::nullopt, TextList{"重要"}), "", {"重要"}, {}, 0},
      {"one folder", search(std::string("plan"), {}, 0, {"gns?//A1B2/C3D4*"}), "plan", {}, {"gns?//A1B2/C3D4*"}, 0},
      {"a later page", search(std::string("plan"), {}, 20), "plan", {}, {}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the previous case's request, so exactly one is expected below and received[0]
    // belongs to this case.
    vlsp().clearRequests();
    // The key is already encoded before anything is built: "annual report 2020" has become
    // "annual%20report%202020", while + and & stay as typed. The JSON body must carry the same
    // encoded text.
    EXPECT_EQ(c.request->searchKey(), c.keys);
    auto built = c.request->sendRequestNativeSync();
    EXPECT_EQ(built->timeoutInterval(), PXDSearchRequest::kTimeout);
    c.request->sendRequestAndWait(*built);
    auto received = vlsp().requestsFor("/search", "search");
    ASSERT_EQ(received.size(), 1u);
    const ns::Value& body = received[0].json;
    EXPECT_EQ(body["keys"], ns::Value(c.keys));
    EXPECT_EQ(body["tags"], textArray(c.tags));
    EXPECT_EQ(body["range"], textArray(c.range));
    EXPECT_EQ(body["start"], ns::Value(c.start));
    // The same on every page and in every category.
    EXPECT_EQ(body["rows"], ns::Value(20));
    EXPECT_EQ(body["doctype"], ns::Value(3));
    EXPECT_EQ(body["style"], ns::Value(0));
    EXPECT_EQ(body["ext"], textArray({}));
    EXPECT_EQ(body["keysfields"], textArray({"basename", "content"}));
    EXPECT_EQ(body["hlpre"], ns::Value("<em>"));
    EXPECT_EQ(body["hlpost"], ns::Value("</em>"));
    // "userid" goes on every server version.
    EXPECT_EQ(received[0].queryValue("userid"), *PXDRequestManager::sharedManager()->userID());
  }
}

TEST_F(SearchRequest, PagesFollowNextAndHitsComeHighlighted) {
  const std::string reports = org().addFolder(docid("Alice"), "Reports").docid;
  // 25 files against 20 rows a page give one full page and a rest of five. The two-digit numbers
  // keep name order equal to creation order, so report-20 to report-24 are what the second page
  // must hold.
  for (int i = 0; i < 25; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "report-%02d.txt", i);
    org().addFile(reports, name, "The annual report of the year.");
  }
  ns::Value first = page(search(std::string("annual report")));
  ASSERT_EQ(first[0]["docs"].array().size(), 20u);
  EXPECT_EQ(namesOf(first).front(), "report-00.txt");
  const std::int64_t next = first[0]["next"].integerValue();
  // The first page began at 0 and held 20 hits, so "next" is 20. It is passed unchanged as the
  // start of the second page.
  EXPECT_EQ(next, 20);
  const std::string firstId = first[0]["docs"][0]["docid"].stringValue();
  // Each matching word is marked on its own, not the phrase as a whole. The name's highlight below
  // comes without the ".txt" extension.
  EXPECT_EQ(first[1][firstId]["content"][0].stringValue(), "The <em>annual</em> <em>report</em> of the year.");
  EXPECT_EQ(first[1][firstId]["basename"][0].stringValue(), "<em>report</em>-00");

  ns::Value second = page(search(std::string("annual report"), {}, next));
  EXPECT_EQ(namesOf(second), (TextList{"report-20.txt", "report-21.txt", "report-22.txt", "report-23.txt", "report-24.txt"}));

  // Within one folder only, and by tag.
  org().addFile(docid("Alice/Documents"), "annual.txt", "annual report");
  // A range is the folder's docid with each ':' turned into '?' and a '*' added, as in
  // "gns?//A1B2/C3D4*". The 25 reports match the same words, so getting annual.txt alone proves
  // the range was applied. That file is added only after both pages are read, or it would be a
  // 26th hit there.
  std::string folder = docid("Alice/Documents");
  std::replace(folder.begin(), folder.end(), ':', '?');
  EXPECT_EQ(namesOf(page(search(std::string("annual report"), {}, 0, {folder + "*"}))), TextList{"annual.txt"});
  ASSERT_TRUE(org().setTags(docid("Alice/Photos/team.jpg"), {"重要"}));
  EXPECT_EQ(namesOf(page(search(std::nullopt, TextList{"重要"}))), TextList{"team.jpg"});
}

TEST_F(SearchRequest, TheNewestSearchWinsAndTheOlderEndsSilently) {
  // The hold must be in place before the first search starts, so that its answer is kept back and
  // it is still running when the second begins.
  auto hold = vlsp().hold("/search", "search");
  // Atomic because the completion may run on another thread while the test polls. These objects
  // are captured by reference and must outlive both completions.
  struct Ended {
    std::atomic<int> calls{0};
    std::atomic<long> code{0};
    std::atomic<long> status{0};
  } older, newer;
  auto run = [this](const std::shared_ptr<PXDSearchRequest>& request, Ended& ended) {
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
        [request, &ended](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          // The code and status are stored before `calls` is raised at the end. The test waits on
          // `calls`, so once that is above 0 the other two values and the check's effects are
          // complete.
          ended.code = e ? e->code() : 0;
          ended.status = PXDRequestOutcome{std::nullopt, r, nullptr}.statusCode();
          // The cancelled search goes through the check as well, so the empty message lists at the
          // end show that the check itself stays silent on a cancellation.
          if (!PXDRequestOutcome{d, r, e}.isSuccess()) request->checkDataException_withResponse_withError(d, r, e);
          ended.calls.fetch_add(1);
        });
  };
  auto first = search(std::string("plan"));
  run(first, older);
  // Waits until the first search has reached the server. Otherwise the second could start too
  // early and the test would not cover cancelling a request under way.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  auto second = search(std::string("notes"));
  run(second, newer);
  waitFor([&] { return older.calls.load() > 0; });
  EXPECT_EQ(older.code.load(), ns::NSURLErrorCancelled);
  EXPECT_FALSE(isLive(first.get()));
  EXPECT_TRUE(isLive(second.get()));

  ASSERT_TRUE(hold.waitUntilHeld(2));
  hold.release();
  waitFor([&] { return newer.calls.load() > 0; });
  EXPECT_EQ(newer.status.load(), 200);
  // Still 1 after the held answers are released: the cancelled search must not complete a second
  // time.
  EXPECT_EQ(older.calls.load(), 1);
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

struct SearchCodeCase {
  long errcode;
  std::vector<std::string> seen;
};

// Builds on the entry fixture directly, not on SearchRequest, which is why the test below calls
// the initialiser itself with category 0.
class SearchCodes : public EntryRequestFixture, public testing::WithParamInterface<SearchCodeCase> {};

TEST_P(SearchCodes, ShowWhatTheSearchTableSaysAndKeepTheLiveList) {
  const SearchCodeCase& c = GetParam();
  auto request = PXDSearchRequest::initWithSearchKey_labelArray_startPosition_arrarRange_indexCategory(
      std::string("plan"), std::nullopt, 0, {}, 0);
  PXDRequestOutcome outcome =
      failWithErrcode(vlsp(), request, *request->sendRequestNativeSync(), "/search", "search", c.errcode);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  // The calls are not cleared after sending, so a message shown during the request would fail the
  // row as well as a wrong one from the check.
  EXPECT_EQ(performer_->calls, c.seen);
  // The check leaves the list to the runner.
  EXPECT_TRUE(isLive(request.get()));
}

// Tests are named by errcode alone, so a code can appear in only one row.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchCodes,
    testing::Values(
        SearchCodeCase{500011, {"notice:全文检索未安装|哭脸"}},
        // No change-password question after a search.
        SearchCodeCase{401012, {kServerAlert}}, SearchCodeCase{401013, {kServerAlert}},
        SearchCodeCase{401017, {kServerAlert}},
        SearchCodeCase{404006, {kServerAlert}}, SearchCodeCase{400003, {kServerAlert}},
        SearchCodeCase{401003, {"alert:提示|用户名或密码不正确|好"}},
        SearchCodeCase{401004, {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}},
        SearchCodeCase{404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}}),
    [](const testing::TestParamInfo<SearchCodeCase>& info) { return std::to_string(info.param.errcode); });

// Here the server produces the failure itself instead of being told which code to answer. The user
// must see the same notice as in the 500011 row above.
TEST_F(SearchRequest, WhileFullTextSearchIsOffTheServerSaysSo) {
  server().setFullTextSearchInstalled(false);
  auto request = search(std::string("plan"));
  PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
  EXPECT_EQ(outcome.statusCode(), 500);
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:全文检索未安装|哭脸"});
}

TEST_F(SearchRequest, TransportFailures) {
  const struct {
    ns::NetworkKind network;
    const char* notice;
  } cases[] = {
      {ns::NetworkKind::WiFi, "notice:无法连接服务器|哭脸"},
      {ns::NetworkKind::Cellular, "notice:您的请求已超时|哭脸"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    performer_->calls.clear();
    // The store flag and the network are reset for each row, because a time-out marks the server
    // unreachable and the next search would then not be sent.
    store().setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto request = search(std::string("plan"));
    auto built = request->sendRequestNativeSync();
    PXDRequestOutcome outcome = timeOutThenCheck(request, *built, "/search", "search", c.network);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(performer_->calls, std::vector<std::string>{c.notice});
  }
  // Leaves the cellular row's network behind, so the offline part depends on the store's flag
  // alone.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);

  // Offline nothing is sent: the runner's notice is the only message.
  performer_->calls.clear();
  vlsp().clearRequests();
  store().setSIsAvailableNetwork(false);
  auto offline = search(std::string("plan"));
  // A plain int is enough: offline, the completion has to run before the call returns, and the
  // count is checked right after it without waiting.
  int completions = 0;
  offline->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *offline->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        ++completions;
        offline->checkDataException_withResponse_withError(d, r, e);
      });
  EXPECT_EQ(completions, 1);
  // The check runs on the offline answer too and must add nothing. The single message arrives
  // through the store's notices, not through the performer.
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_TRUE(vlsp().requestsFor("/search", "search").empty());
}

}  // namespace
