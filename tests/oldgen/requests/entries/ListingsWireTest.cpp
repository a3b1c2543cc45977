// The old listings on the wire: each class in each of its send forms against
// the old local Corvane (whose version makes "userid" required), what
// building a listing does to the running ones, and the failures of the
// connection road and the synchronous send.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/errors/KMRequestExceptions.h"
#include "oldgen/requests/entries/KMGetEntryTypeDataRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListRequest.h"
#include "oldgen/requests/entries/KMListRequestTables.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

enum class Form { Build, RunLoop, Sync };

struct WireCase {
  std::string name;
  std::function<std::shared_ptr<KMTableCheckedRequest>(ListingFixture&)> make;
  Form form;
  bool korp;
  std::string resource, method;
  // The body the server receives; nothing for none.
  std::function<std::optional<ns::Value>(ListingFixture&)> body;
  double timeout;
};

class ListingsWire : public ListingFixture, public testing::WithParamInterface<WireCase> {
 public:
  std::string folder(const std::string& path) { return docid(path); }
};

std::optional<ns::Value> sendIn(KMTableCheckedRequest& request, Form form) {
  if (form == Form::Sync) return request.sendRequestNativeSyncWithCompletion(nullptr);
  if (auto* listing = dynamic_cast<KMListRequest*>(&request)) return listing->sendRequestWithCompletion(nullptr);
  return request.sendRequest();
}

TEST_P(ListingsWire, SendsItsCallInEachForm) {
  const WireCase& c = GetParam();
  auto request = c.make(*this);
  corvane::test::TestServer& service = c.korp ? korp() : vlsp();
  corvane::test::TestServer& other = c.korp ? vlsp() : korp();
  if (c.form == Form::Build) {
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->timeoutInterval(), c.timeout);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_TRUE(isLive(request.get()));
    // Nothing went out: the caller sends it.
    EXPECT_TRUE(service.requestsFor(c.resource, c.method).empty());
    request->sendRequestAndWait(*built);
  } else {
    std::optional<ns::Value> answer = sendIn(*request, c.form);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->isData());
    EXPECT_TRUE(ns::JSONSerialization::JSONObjectWithData_options_error(answer->data()));
    if (c.form == Form::RunLoop) {
      ASSERT_TRUE(request->connection());
      EXPECT_EQ(request->connection()->originalRequest().timeoutInterval(), c.timeout);
    }
    // The send's end takes the request off the live list.
    EXPECT_FALSE(isLive(request.get()));
  }
  auto received = service.requestsFor(c.resource, c.method);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].httpMethod, "POST");
  EXPECT_EQ(received[0].queryValue("userid"), aliceId());
  EXPECT_EQ(received[0].queryValue("tokenid"), store().sTokenId().value_or("?"));
  std::optional<ns::Value> body = c.body(*this);
  if (body) {
    EXPECT_EQ(received[0].json, *body);
  } else {
    EXPECT_EQ(received[0].bodySize, 0u);
  }
  EXPECT_TRUE(other.requestsFor(c.resource, c.method).empty());
}

std::vector<WireCase> wireCases() {
  auto folderListing = [](std::optional<std::string> path) {
    return [path](ListingFixture& f) -> std::shared_ptr<KMTableCheckedRequest> {
      return KMListRequest::initWithGNS(path ? std::optional<std::string>(static_cast<ListingsWire&>(f).folder(*path))
                                             : std::nullopt);
    };
  };
  auto folderBody = [](std::optional<std::string> path) {
    return [path](ListingFixture& f) -> std::optional<ns::Value> {
      std::string id = path ? static_cast<ListingsWire&>(f).folder(*path) : std::string(KMListRequest::kPlaceholderDocid);
      return ns::Value(ns::Dictionary{{"attr", true}, {"docid", id}});
    };
  };
  auto root = [](ListingFixture&) -> std::shared_ptr<KMTableCheckedRequest> {
    return std::make_shared<KMListDocumentRootRequest>();
  };
  auto noBody = [](ListingFixture&) -> std::optional<ns::Value> { return std::nullopt; };
  auto kind = [](std::int64_t doctype) {
    return [doctype](ListingFixture&) -> std::shared_ptr<KMTableCheckedRequest> {
      return KMGetEntryTypeDataRequest::initWithDocType(doctype);
    };
  };
  auto kindBody = [](std::int64_t doctype) {
    return [doctype](ListingFixture&) -> std::optional<ns::Value> {
      return ns::Value(ns::Dictionary{{"doctype", static_cast<long long>(doctype)}});
    };
  };
  return {
      {"Folder_Build", folderListing("Alice"), Form::Build, false, "/dir", "list", folderBody("Alice"), 15},
      {"Folder_RunLoop", folderListing("Alice"), Form::RunLoop, false, "/dir", "list", folderBody("Alice"), 3},
      {"Folder_Sync", folderListing("Alice"), Form::Sync, false, "/dir", "list", folderBody("Alice"), 15},
      {"FolderWithoutId_Build", folderListing(std::nullopt), Form::Build, false, "/dir", "list",
       folderBody(std::nullopt), 15},
      {"Root_Build", root, Form::Build, true, "/entrydoc", "get", noBody, 15},
      {"Root_RunLoop", root, Form::RunLoop, true, "/entrydoc", "get", noBody, 3},
      {"Root_Sync", root, Form::Sync, true, "/entrydoc", "get", noBody, 15},
      {"KindZero_Build", kind(0), Form::Build, true, "/entrydoc", "getbytype", kindBody(0), 3},
      {"KindNegative_RunLoop", kind(-2), Form::RunLoop, true, "/entrydoc", "getbytype", kindBody(-2), 3},
      {"Kind_Sync", kind(3), Form::Sync, true, "/entrydoc", "getbytype", kindBody(3), 3},
  };
}

INSTANTIATE_TEST_SUITE_P(OldListings, ListingsWire, testing::ValuesIn(wireCases()),
                         [](const testing::TestParamInfo<WireCase>& info) { return info.param.name; });

// Building any listing cancels the running folder and top-level listings of
// the old generation (their runs end silently) and no other request.
TEST_F(ListingFixture, BuildingAListingCancelsTheRunningListingsOfBothClasses) {
  auto listHold = vlsp().hold("/dir", "list");
  auto rootHold = korp().hold("/entrydoc", "get");
  struct End {
    std::atomic<int> calls{0};
    std::atomic<long> code{0};
  } folderEnd, rootEnd;
  auto ended = [](End& end) {
    return [&end](std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr e) {
      end.code = e ? e->code() : 0;
      end.calls.fetch_add(1);
    };
  };
  // Both built first (the second build takes the first off the list, before
  // it runs), then both listed and running.
  auto folder = KMListRequest::initWithGNS(docid("Alice"));
  auto folderBuilt = folder->sendRequestNativeSync();
  auto root = std::make_shared<KMListDocumentRootRequest>();
  auto rootBuilt = root->sendRequestNativeSync();
  EXPECT_FALSE(isLive(folder.get()));
  KMRequestManager::sharedManager()->addRequest(folder);
  folder->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *folderBuilt, std::string("OpenCategory"), std::nullopt, ended(folderEnd));
  root->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *rootBuilt, std::string("OpenCategory"), std::nullopt, ended(rootEnd));
  ASSERT_TRUE(listHold.waitUntilHeld(1));
  ASSERT_TRUE(rootHold.waitUntilHeld(1));
  auto bystander = std::make_shared<KMBaseRequest>();
  KMRequestManager::sharedManager()->addRequest(bystander);

  auto kindListing = KMGetEntryTypeDataRequest::initWithDocType(1);
  ASSERT_TRUE(kindListing->sendRequestNativeSync());
  waitFor([&] { return folderEnd.calls.load() > 0 && rootEnd.calls.load() > 0; });
  EXPECT_EQ(folderEnd.code.load(), ns::NSURLErrorCancelled);
  EXPECT_EQ(rootEnd.code.load(), ns::NSURLErrorCancelled);
  EXPECT_FALSE(isLive(folder.get()));
  EXPECT_FALSE(isLive(root.get()));
  EXPECT_TRUE(isLive(kindListing.get()));
  EXPECT_TRUE(isLive(bystander.get()));
  EXPECT_TRUE(performer().recorded().empty() ||
              performer().recorded() == std::vector<std::string>{"network:1"});
  EXPECT_TRUE(notices().empty());
}

// The connection road asks the device first: offline it raises before
// anything is sent.
TEST_F(ListingFixture, TheConnectionRoadRaisesOfflineBeforeSending) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  auto folder = KMListRequest::initWithGNS(docid("Alice"));
  EXPECT_THROW(folder->sendRequestWithCompletion(nullptr), KMConnectionFailedException);
  EXPECT_THROW(std::make_shared<KMListDocumentRootRequest>()->sendRequest(), KMConnectionFailedException);
  EXPECT_THROW(KMGetEntryTypeDataRequest::initWithDocType(2)->sendRequest(), KMConnectionFailedException);
  EXPECT_TRUE(vlsp().requestsFor("/dir", "list").empty());
  EXPECT_TRUE(korp().requestsFor("/entrydoc").empty());
}

// On the connection road the folder listing hands any answer that arrived
// to its block, and gives nothing for a connection that failed.
TEST_F(ListingFixture, TheFolderListingsConnectionRoadGivesItsBlockWhatArrived) {
  vlsp().answerError("/dir", "list", 403, 403002, "服务器的原话");
  auto listing = KMListRequest::initWithGNS(docid("Alice"));
  std::optional<ns::Data> seen;
  std::optional<ns::Value> result = listing->sendRequestWithCompletion([&](const std::optional<ns::Data>& data) {
    seen = data;
    return std::optional<ns::Value>(ns::Value("made"));
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, ns::Value("made"));
  ASSERT_TRUE(seen);
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*seen);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["errcode"].integerValue(), 403002);

  vlsp().dropConnections("/dir", "list");
  bool called = false;
  auto failed = KMListRequest::initWithGNS(docid("Alice"))->sendRequestWithCompletion([&](const auto&) {
    called = true;
    return std::optional<ns::Value>();
  });
  EXPECT_FALSE(failed);
  EXPECT_FALSE(called);
}

// The synchronous send calls its block with nothing after a failed send,
// having told the failure through the old base mapping.
TEST_F(ListingFixture, TheSynchronousSendCallsItsBlockWithNothingAfterAFailure) {
  vlsp().answerError("/dir", "list", 404, 404006, "服务器的原话");
  korp().answerError("/entrydoc", "get", 404, 404006, "服务器的原话");
  korp().answerError("/entrydoc", "getbytype", 404, 404006, "服务器的原话");
  std::vector<std::shared_ptr<KMTableCheckedRequest>> requests = {KMListRequest::initWithGNS(docid("Alice")),
                                                                  std::make_shared<KMListDocumentRootRequest>(),
                                                                  KMGetEntryTypeDataRequest::initWithDocType(1)};
  for (const auto& request : requests) {
    SCOPED_TRACE(request->className());
    int calls = 0;
    std::optional<ns::Data> given = ns::Data{1};
    std::optional<ns::Value> result =
        request->sendRequestNativeSyncWithCompletion([&](const std::optional<ns::Data>& data) {
          ++calls;
          given = data;
          return std::optional<ns::Value>(ns::Value("block"));
        });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(given);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, ns::Value("block"));
    EXPECT_FALSE(isLive(request.get()));
  }
  std::vector<std::string> alerts;
  for (const auto& line : performer().recorded())
    if (line.rfind("alert:", 0) == 0) alerts.push_back(line);
  EXPECT_EQ(alerts, std::vector<std::string>(3, "alert:提示|服务器的原话|好"));
}

}  // namespace
