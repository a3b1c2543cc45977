// A folder listing sent to keep its answer on disk reaches its caller as
// the same listing sent without: the same status and failure, and for every
// answer that is no plain listing the same bytes in memory; a plain
// listing's body stays on disk and lists the same rows. Each generation
// runs it with its own listing request and store.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "common/request/BaseRequestCore.h"
#include "common/request/ListRequestConverter.h"
#include "platform/foundation/JSON.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

// Sends the folder's listing, its answer kept on disk or not, the server
// reachable for the store whatever the send before met.
using ListingSend = std::function<RequestOutcome(bool onDisk)>;

// The send of a generation's own listing request and store.
template <class ListRequest, class Store>
ListingSend listingSendOf(Store& store, const std::string& folder) {
  return [&store, folder](bool onDisk) {
    store.setSIsAvailableNetwork(true);
    auto request = ListRequest::initWithGNS(folder);
    auto built = request->sendRequestNativeSync();
    EXPECT_TRUE(built);
    if (!built) return RequestOutcome{};
    built->setAnswerKeptOnDisk(onDisk);
    return request->sendRequestAndWait(*built);
  };
}

// The rows the listing hands on, as JSON text; nothing when it is none.
inline std::optional<std::string> listedRowsOf(RequestOutcome outcome) {
  auto rows = ListedRows::of(outcome.data, outcome.response);
  if (!rows) return std::nullopt;
  ns::Array all;
  rows->readSlices(7, [&](ns::Array&& part) {
    all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  });
  return ns::JSONSerialization::stringWithJSONObject_options(ns::Value(std::move(all)));
}

inline void expectListingOnDiskAsInMemory(const ListingSend& send, bool staysOnDisk) {
  const auto codeOf = [](const ns::ErrorPtr& error) { return error ? error->code() : 0; };
  const RequestOutcome inMemory = send(false);
  const RequestOutcome onDisk = send(true);
  EXPECT_EQ(onDisk.statusCode(), inMemory.statusCode());
  EXPECT_EQ(codeOf(onDisk.error), codeOf(inMemory.error));
  EXPECT_FALSE(inMemory.response && inMemory.response->bodyOnDisk());
  const bool kept = onDisk.response && onDisk.response->bodyOnDisk();
  EXPECT_EQ(kept, staysOnDisk);
  if (kept) {
    EXPECT_FALSE(onDisk.data);
    ASSERT_TRUE(inMemory.data);
    EXPECT_EQ(onDisk.response->bodyOnDisk()->bytes(), *inMemory.data);
  } else {
    EXPECT_EQ(onDisk.data, inMemory.data);
  }
  if (inMemory.isSuccess()) EXPECT_EQ(listedRowsOf(onDisk), listedRowsOf(inMemory));
}

// The folder's own listing, every fault of a file service's route but the
// one never answered, and bodies in place of the listing: a large one, and
// those that cannot be read as they are.
inline void checkListingsOnDisk(TestServer& service, const std::string& folder, const ListingSend& send) {
  {
    SCOPED_TRACE("the folder's own listing");
    expectListingOnDiskAsInMemory(send, true);
  }
  std::optional<RouteRule> route;
  for (const auto& row : service.routeRows())
    if (row.resource == "/dir" && row.method == "list") route = row;
  ASSERT_TRUE(route);
  for (const auto& fault : kAnswerFaults) {
    if ((fault.scope != FaultScope::Any && fault.scope != FaultScope::Service) || fault.fault == AnswerFault::NoAnswer)
      continue;
    SCOPED_TRACE(fault.stem);
    service.faultRoute(*route, fault.fault);
    expectListingOnDiskAsInMemory(send, false);
    service.clearFaults();
  }
  std::string written;
  service.on("/dir", "list", [&written](const ServerRequest&, ServerResponse& out) { out.jsonText(written); });
  std::string many = R"({"dirs":[],"files":[)";
  for (int i = 0; i < 5000; ++i)
    many += std::string(i ? "," : "") + R"({"docid":")" + folder + "/F" + std::to_string(i) +
            R"(","name":"f \"quoted\" \u00e9 )" + std::to_string(i) + R"(.txt","rev":"r1","size":)" +
            std::to_string(i) + "}";
  many += "]}";
  const struct {
    const char* what;
    std::string body;
    bool staysOnDisk;
  } bodies[] = {
      {"a large listing", many, true},
      {"files before folders", R"({"files":[{"name":"f"}],"dirs":[{"name":"d","size":-1}]})", false},
      {"a name that is no UTF-8", "{\"dirs\":[],\"files\":[{\"name\":\"a\xFF.txt\",\"size\":1}]}", false},
      {"a number out of range", R"({"dirs":[],"files":[{"name":"a","size":1e400},{"name":"b","size":2}]})", false},
      {"lists that are no lists", R"({"dirs":{},"files":"x"})", false},
      {"cut mid-escape", R"({"dirs":[],"files":[{"name":"a\)", false},
  };
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.what);
    written = b.body;
    expectListingOnDiskAsInMemory(send, b.staysOnDisk);
  }
}

}  // namespace corvane::test
