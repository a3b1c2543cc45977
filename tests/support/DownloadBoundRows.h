// The download table: what a download writes is bounded by what it is for.
// A resumed download's Range answered by a storage that ignores it (the
// whole again, with the right length; without a length and without end; a
// length of 2 GiB and bytes without end) or answered right, for each kind of
// document: a plain one (bounded by its ticket's size), a watermarked copy
// and one whose ticket names no size (bounded by the URL loading's own
// bound of a download). Each generation runs the rows on its own download
// road; the answers without end are cut by the test's source well past the
// bound, so a bound that does not hold fails the row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/URLSession.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

class DocDownload;

namespace corvane::test {

// The URL loading's bound of a download whose request names none, lowered
// while a test runs: an answer without end meets it within what the test's
// source sends.
inline constexpr std::int64_t kTestLongestDownload = std::int64_t{8} << 20;
class LongestDownloadForTest {
 public:
  LongestDownloadForTest() { ns::URLSession::setLongestDownloadForTesting(kTestLongestDownload); }
  ~LongestDownloadForTest() { ns::URLSession::setLongestDownloadForTesting(std::nullopt); }
  LongestDownloadForTest(const LongestDownloadForTest&) = delete;
  LongestDownloadForTest& operator=(const LongestDownloadForTest&) = delete;
};

// Where the source of an answer without end cuts it, past its bound, and
// what a client that stops at the bound may still have been sent (what the
// connection's buffers held when it stopped).
inline constexpr std::uint64_t kRunOnPastTheBound = std::uint64_t{48} << 20;
inline constexpr std::uint64_t kSentPastTheBound = std::uint64_t{16} << 20;

enum class DownloadKind { Plain, Watermarked, WithoutSize };
enum class ResumeAnswer { RangeIgnored, Endless, TwoGiB, Right };

struct DownloadBoundRow {
  std::string what;
  DownloadKind kind;
  ResumeAnswer answer;
};

inline std::vector<DownloadBoundRow> downloadBoundRows() {
  std::vector<DownloadBoundRow> rows;
  const struct {
    DownloadKind kind;
    const char* name;
  } kinds[] = {{DownloadKind::Plain, "plain"},
               {DownloadKind::Watermarked, "watermarked"},
               {DownloadKind::WithoutSize, "no size"}};
  const struct {
    ResumeAnswer answer;
    const char* name;
  } answers[] = {{ResumeAnswer::RangeIgnored, "range ignored"},
                 {ResumeAnswer::Endless, "endless"},
                 {ResumeAnswer::TwoGiB, "2 GiB"},
                 {ResumeAnswer::Right, "right"}};
  for (const auto& k : kinds)
    for (const auto& a : answers) rows.push_back({std::string(k.name) + " × " + a.name, k.kind, a.answer});
  return rows;
}

// The storage's answer to every read from now on (nothing: as asked).
inline void answerRangesAs(TestCorvane& server, std::optional<ResumeAnswer> answer, std::uint64_t bound) {
  server.setStorageIgnoresRanges(answer == ResumeAnswer::RangeIgnored);
  std::optional<ServerResponse::RunOn> runOn;
  if (answer == ResumeAnswer::Endless) runOn = ServerResponse::RunOn{std::nullopt, bound + kRunOnPastTheBound};
  if (answer == ResumeAnswer::TwoGiB)
    runOn = ServerResponse::RunOn{std::uint64_t{2} << 30, bound + kRunOnPastTheBound};
  server.setStorageRunsOn(runOn);
}

// The generation's download road, as its download list drives it.
struct DownloadRoad {
  std::function<std::shared_ptr<DocDownload>(const OrgEntry&)> record;
  // Started again (or first), until it stops one way or the other.
  std::function<void(const std::shared_ptr<DocDownload>&)> runToItsEnd;
  std::function<bool(const std::shared_ptr<DocDownload>&)> finished;
  std::function<std::string(const std::shared_ptr<DocDownload>&)> cacheFile;
  // The failures the user was told so far.
  std::function<std::size_t()> toldCount;
};

// Body bytes the storage sent for the object at `path` from its `first`th
// request on.
inline std::uint64_t bytesSentFor(TestServer& storage, const std::string& path, std::size_t first) {
  const auto requests = storage.requestsFor(path);
  std::uint64_t sent = 0;
  for (std::size_t i = first; i < requests.size(); ++i) sent += storage.bodyBytesSent(requests[i].sequence);
  return sent;
}

// Every row on the road: the right answers end in the document byte for
// byte; the others are read no further than the bound and end told, with
// nothing of them kept, and the row's next start ends in the document.
inline void expectResumesBoundedByTheirDocument(TestCorvane& server, const std::string& folder,
                                                const DownloadRoad& road) {
  constexpr std::uint64_t kSize = 1 << 20;
  constexpr std::size_t kStopAt = 300000;
  LongestDownloadForTest lowered;
  int n = 0;
  for (const auto& row : downloadBoundRows()) {
    SCOPED_TRACE(row.what);
    const FileSizes before = temporaryFiles();
    const OrgEntry file = server.addDownloadFile(folder, "bound" + std::to_string(++n) + ".docx", kSize, "r1");
    std::string path = TestCorvane::storageObjectPath(file.docid);
    std::string expected = server.hostedContent(file.docid);
    if (row.kind == DownloadKind::Watermarked) {
      server.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
      // A copy of its own length, another than the document's.
      expected = std::string(kSize + 4321, '\0');
      for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>((i * 7919) >> 3);
      server.setWatermarkedCopy(file.docid, expected);
      path = TestCorvane::watermarkedObjectPath(file.docid);
    }
    if (row.kind == DownloadKind::WithoutSize) server.setTicketSize(file.docid, std::nullopt);
    const std::uint64_t bound =
        row.kind == DownloadKind::Plain ? kSize : static_cast<std::uint64_t>(kTestLongestDownload);

    // Cut as a network cuts it, once part of it is on disk.
    auto record = road.record(file);
    server.storage().cutAnswersAfter(path, "", kStopAt);
    road.runToItsEnd(record);
    server.storage().clearFaults();
    ASSERT_FALSE(road.finished(record));
    ASSERT_EQ(temporaryFilesBesides(before).size(), 1u) << "the partial data is kept";

    const std::size_t gets = server.storage().requestsFor(path).size();
    const std::size_t told = road.toldCount();
    answerRangesAs(server, row.answer, bound);
    road.runToItsEnd(record);
    answerRangesAs(server, std::nullopt, bound);
    const auto asked = server.storage().requestsFor(path);
    ASSERT_GT(asked.size(), gets);
    // A watermarked copy may be asked again whole.
    if (row.kind != DownloadKind::Watermarked)
      EXPECT_EQ(asked[gets].header("Range"), "bytes=" + std::to_string(kStopAt) + "-") << "the resume asks the rest";
    const std::uint64_t sent = bytesSentFor(server.storage(), path, gets);
    EXPECT_LE(sent, bound + kSentPastTheBound) << "read past the bound";
    for (const auto& [name, size] : temporaryFilesBesides(before)) EXPECT_LE(size, bound) << name;

    const bool right = row.answer == ResumeAnswer::Right ||
                       (row.answer == ResumeAnswer::RangeIgnored && row.kind != DownloadKind::WithoutSize);
    if (right) {
      EXPECT_TRUE(road.finished(record));
      EXPECT_EQ(ns::File::readText(road.cacheFile(record)).value_or(""), expected);
      EXPECT_EQ(road.toldCount(), told) << "nothing told";
    } else {
      // A whole body in place of the rest of a document without a size
      // cannot be checked: it is refused as the other answers are.
      EXPECT_FALSE(road.finished(record)) << "told done";
      EXPECT_GT(road.toldCount(), told) << "nothing told";
      const auto kept = ns::File::readText(road.cacheFile(record));
      EXPECT_TRUE(!kept || kept->size() <= bound) << "the cache holds " << kept->size() << " bytes";
      // The next start, answered right, ends in the document.
      road.runToItsEnd(record);
      EXPECT_TRUE(road.finished(record));
      EXPECT_EQ(ns::File::readText(road.cacheFile(record)).value_or(""), expected);
    }
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    server.clearTicketSize(file.docid);
  }
}

}  // namespace corvane::test
