// Contents the server keeps on disk: large files served in chunks, and
// request bodies a route takes in a file. Spoken to with an independent
// HTTP client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/security/Digest.h"
#include "tests/support/ServerText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace corvane::test {
namespace {

// A file far larger than one chunk is served from disk: every byte arrives
// as stored, and the server never holds more than a chunk of it.
TEST(StoredContentServing, ALargeFileGoesOutInChunksWholeOrInRanges) {
  constexpr std::uint64_t kSize = 40ull << 20;
  std::uint8_t next = 0;
  const ContentRef content = StoredContent::generated(kSize, [&next](char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>(next += 7);
  });
  TestServer server;
  server.putFile("/files/large.bin", content);
  httplib::Client client("127.0.0.1", server.port());

  struct Case {
    const char* name;
    std::string range;
    int status;
    std::uint64_t first, length;
  } cases[] = {
      {"whole", "", 200, 0, kSize},
      {"resumed near the end", "bytes=" + std::to_string(kSize - 300000) + "-", 206, kSize - 300000, 300000},
      {"a middle range", "bytes=1000000-1999999", 206, 1000000, 1000000},
  };
  std::uint64_t expectedSent = 0;
  for (const auto& c : cases) {
    httplib::Headers headers;
    if (!c.range.empty()) headers.emplace("Range", c.range);
    std::uint64_t at = c.first;
    bool same = true;
    std::string expected;
    auto res = client.Get("/files/large.bin", headers, [&](const char* data, std::size_t n) {
      same = same && content->readInto(at, n, expected) && expected.compare(0, n, data, n) == 0;
      at += n;
      return true;
    });
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    EXPECT_TRUE(same) << c.name;
    EXPECT_EQ(at - c.first, c.length) << c.name;
    expectedSent += c.length;
  }
  EXPECT_EQ(server.bodyBytesSent(), expectedSent);
  EXPECT_GT(server.largestBodyChunk(), 0u);
  EXPECT_LE(server.largestBodyChunk(), StoredContent::kChunkBytes);

  auto head = client.Head("/files/large.bin");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(kSize));
  EXPECT_TRUE(head->body.empty());
  EXPECT_EQ(server.bodyBytesSent(), expectedSent);
}

// What an answer frees once it is out (an upload's parts after its end) is
// removed on the side: the same connection's next request is answered while
// that removal still waits, and the file goes once it may.
TEST(StoredContentServing, AFreedContentNeverHoldsTheConnectionsNextRequest) {
  TestServer server({.keepsConnections = true});
  ContentRef part = StoredContent::ofBytes("a part's bytes");
  const std::string partPath = part->path();
  server.on("/end", "", [&part](const ServerRequest&, ServerResponse& out) {
    out.keptUntilSent = std::make_shared<ContentRef>(std::move(part));
    out.text("ended", "text/plain");
  });
  server.on("/next", "", [](const ServerRequest&, ServerResponse& out) { out.text("next", "text/plain"); });
  struct Released {
    ~Released() { StoredContent::holdRemovalsForTesting(false); }
  } released;
  StoredContent::holdRemovalsForTesting(true);
  httplib::Client client("127.0.0.1", server.port());
  client.set_keep_alive(true);
  client.set_read_timeout(10, 0);
  auto ended = client.Get("/end");
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->body, "ended");
  auto next = client.Get("/next");
  ASSERT_TRUE(next) << "the next request waited for the removal";
  EXPECT_EQ(next->body, "next");
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_TRUE(std::filesystem::exists(partPath));
  StoredContent::holdRemovalsForTesting(false);
  StoredContent::waitForRemovals();
  EXPECT_FALSE(std::filesystem::exists(partPath));
}

// An empty stored file is a whole answer of no bytes, not one that never ends.
// The benchmarks' server keeps its contents on a memory file system: in a
// folder of their own under the one chosen.
TEST(StoredContentServing, ContentsGoUnderTheChosenFolder) {
  TempDir base;
  StoredContent::keepContentsUnder(base.path());
  // The folder goes with the test: later contents go where they went before.
  struct BackToTheDefault {
    ~BackToTheDefault() { StoredContent::keepContentsUnder(""); }
  } backAfter;
  const ContentRef content = StoredContent::ofBytes("some bytes");
  EXPECT_EQ(content->path().rfind(base.path() + "/", 0), 0u) << content->path();
  EXPECT_EQ(content->readAll(), "some bytes");
}

TEST(StoredContentServing, AnEmptyFileIsAnsweredAtOnce) {
  TestServer server;
  server.putFile("/files/empty.bin", StoredContent::ofBytes(""));
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(10, 0);
  auto res = client.Get("/files/empty.bin");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Length"), "0");
  EXPECT_TRUE(res->body.empty());
}

// A route that takes its bodies in files sees them whole, and the record of
// the request keeps their size, digest and first bytes only; other routes
// keep reading bodies into memory.
TEST(StreamedBodies, ARouteReceivesItsBodyInAFileAndTheRecordKeepsItsSummary) {
  TestServer server({.prefix = "/v1"});
  server.receiveBodiesInFiles("/file", "upload");
  std::string handed;
  auto echo = [&handed](const ServerRequest& in, ServerResponse& out) {
    handed = in.bodyContent ? in.bodyContent->readAll() : in.body;
    out.json(ns::Value(ns::Dictionary{{"inFile", in.bodyInFile}}));
  };
  server.on("/file", "upload", echo);
  server.on("/file", "small", echo);
  httplib::Client client("127.0.0.1", server.port());

  struct Case {
    const char* name;
    std::string method;
    std::size_t size;
    bool chunked;
    bool inFile;
  } cases[] = {
      {"large, in a file", "upload", 3 * 1024 * 1024 + 17, false, true},
      {"large and chunked, in a file", "upload", 1024 * 1024 + 5, true, true},
      {"shorter than the kept head", "upload", 100, false, true},
      {"empty", "upload", 0, false, true},
      {"another route, in memory", "small", 10000, false, false},
  };
  for (const auto& c : cases) {
    std::string body(c.size, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 131 + c.size) >> 3);
    const std::string target = "/v1/file?method=" + c.method;
    httplib::Result res =
        c.chunked ? client.Post(target,
                                [&body](std::size_t offset, httplib::DataSink& sink) {
                                  const std::size_t n = std::min<std::size_t>(65536, body.size() - offset);
                                  sink.write(body.data() + offset, n);
                                  if (offset + n == body.size()) sink.done();
                                  return true;
                                },
                                "application/octet-stream")
                  : client.Post(target, body, "application/octet-stream");
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(text::parseJSON(res->body)["inFile"].boolValue(), c.inFile) << c.name;
    EXPECT_TRUE(handed == body) << c.name << ": the route got other bytes";
    const ServerRequest seen = *server.lastRequest();
    EXPECT_EQ(seen.bodySize, c.size) << c.name;
    EXPECT_EQ(seen.bodyInFile, c.inFile) << c.name;
    EXPECT_EQ(seen.bodyContent, nullptr) << c.name;
    if (c.inFile) {
      EXPECT_EQ(seen.body, body.substr(0, ServerRequest::kRecordedBodyHead)) << c.name;
      EXPECT_EQ(seen.bodySha256, sec::sha256Hex(std::string_view(body))) << c.name;
    } else {
      EXPECT_EQ(seen.body, body) << c.name;
    }
  }
}

}  // namespace
}  // namespace corvane::test
