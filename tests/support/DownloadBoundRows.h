// The download table: what a download writes is bounded by what it is for.
// A first download answered by a storage that runs past what the program
// knows of it (bytes without end that stop short of the URL loading's own
// bound, a whole that says it is longer) or answered right, and a resumed
// download's Range answered by a storage that ignores it (the whole again,
// with the right length; without a length and without end; a length of
// 2 GiB and bytes without end) or answered right, for each kind of
// document: a plain one (bounded by its ticket's size), a watermarked copy
// (by the length its watermark answer gives, with room to spare) and one
// whose ticket names no size (by the size its record has from its entry).
// Each generation runs the rows on its own download road; the answers
// without end are cut by the test's source past the bound, so a bound that
// does not hold fails the row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/DownloadSteps.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URLSession.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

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

// Each kind of document with each of the answers.
template <class Answer>
struct DownloadBoundRow {
  std::string what;
  DownloadKind kind;
  Answer answer;
};
template <class Answer>
inline std::vector<DownloadBoundRow<Answer>> everyKindWith(
    std::initializer_list<std::pair<Answer, const char*>> answers) {
  const std::pair<DownloadKind, const char*> kinds[] = {{DownloadKind::Plain, "plain"},
                                                        {DownloadKind::Watermarked, "watermarked"},
                                                        {DownloadKind::WithoutSize, "no size"}};
  std::vector<DownloadBoundRow<Answer>> rows;
  for (const auto& [kind, kindName] : kinds)
    for (const auto& [answer, answerName] : answers)
      rows.push_back({std::string(kindName) + " × " + answerName, kind, answer});
  return rows;
}

inline std::vector<DownloadBoundRow<ResumeAnswer>> downloadBoundRows() {
  return everyKindWith<ResumeAnswer>({{ResumeAnswer::RangeIgnored, "range ignored"},
                                      {ResumeAnswer::Endless, "endless"},
                                      {ResumeAnswer::TwoGiB, "2 GiB"},
                                      {ResumeAnswer::Right, "right"}});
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

// The record a generation's store makes (`makeRecord`) for the entry as a
// listing gave it, its name and its size, as an open or a download from the
// list does; the entry's objects go into `context`.
inline std::shared_ptr<DocDownload> recordFromEntry(
    const OrgEntry& file, const std::shared_ptr<cd::ManagedObjectContext>& context,
    const std::function<void(const std::shared_ptr<DocRelation>&)>& makeRecord) {
  auto relation = std::dynamic_pointer_cast<DocRelation>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
  auto detail = std::dynamic_pointer_cast<DocDetail>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName, context));
  relation->setDocID(file.docid);
  detail->setDocName(file.name);
  detail->setDataSize(file.size());
  relation->setDocDetail(detail);
  context->save();
  makeRecord(relation);
  return relation->docDownload();
}

// The generation's download road, as its download list drives it.
struct DownloadRoad {
  // The entry's record as the list makes it: its size is the entry's.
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

// A hosted file of the kind: its entry, the storage path its download
// reads, and the bytes the download must end with.
struct KindDocument {
  OrgEntry file;
  std::string path;
  std::string expected;
};
inline KindDocument documentOfKind(TestCorvane& server, const std::string& folder, const std::string& name,
                                   DownloadKind kind, std::uint64_t size) {
  KindDocument doc;
  doc.file = server.addDownloadFile(folder, name, size, "r1");
  doc.path = TestCorvane::storageObjectPath(doc.file.docid);
  doc.expected = server.hostedContent(doc.file.docid);
  if (kind == DownloadKind::Watermarked) {
    server.organisation().updateEntry(doc.file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    // A copy of its own length, another than the document's.
    doc.expected = std::string(size + 4321, '\0');
    for (std::size_t i = 0; i < doc.expected.size(); ++i) doc.expected[i] = static_cast<char>((i * 7919) >> 3);
    server.setWatermarkedCopy(doc.file.docid, doc.expected);
    doc.path = TestCorvane::watermarkedObjectPath(doc.file.docid);
  }
  if (kind == DownloadKind::WithoutSize) server.setTicketSize(doc.file.docid, std::nullopt);
  return doc;
}

// What the program knows of a kind's download, and so the most of its
// answer it writes: the document's size (its ticket's, or without one its
// record's from its entry); for a watermarked copy, the length its
// watermark answer gives, with the margin a copy may run past it.
inline std::uint64_t boundOf(DownloadKind kind, std::uint64_t documentSize, std::uint64_t copySize) {
  const bool copy = kind == DownloadKind::Watermarked;
  return static_cast<std::uint64_t>(DownloadSteps::answerBound(static_cast<std::int64_t>(documentSize), copy ? 1 : 0,
                                                               static_cast<std::int64_t>(copySize)));
}

// How a row's run ends: answered right, in the document (`expected`) byte
// for byte with nothing told since `told`; otherwise not finished (neither
// as the document nor as its copy), told, with no more than the bound in
// the cache, and the next start, answered right, ends in the document.
inline void expectTheRowsEnd(const DownloadRoad& road, const std::shared_ptr<DocDownload>& record, bool right,
                             const std::string& expected, std::uint64_t bound, std::size_t told) {
  if (right) {
    EXPECT_TRUE(road.finished(record));
    EXPECT_EQ(ns::File::readText(road.cacheFile(record)).value_or(""), expected);
    EXPECT_EQ(road.toldCount(), told) << "nothing told";
    return;
  }
  EXPECT_FALSE(road.finished(record)) << "told done";
  EXPECT_GT(road.toldCount(), told) << "nothing told";
  const auto kept = ns::File::readText(road.cacheFile(record));
  EXPECT_TRUE(!kept || kept->size() <= bound) << "the cache holds " << kept->size() << " bytes";
  road.runToItsEnd(record);
  EXPECT_TRUE(road.finished(record));
  EXPECT_EQ(ns::File::readText(road.cacheFile(record)).value_or(""), expected);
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
    const auto [file, path, expected] =
        documentOfKind(server, folder, "bound" + std::to_string(++n) + ".docx", row.kind, kSize);
    const std::uint64_t bound = boundOf(row.kind, kSize, expected.size());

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

    // The whole again, of the length the record knows, is the document.
    const bool right = row.answer == ResumeAnswer::Right || row.answer == ResumeAnswer::RangeIgnored;
    expectTheRowsEnd(road, record, right, expected, bound, told);
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    server.clearTicketSize(file.docid);
  }
}

// ---- the first answer
// A storage that sends on past what the program knows of a download, before
// any byte of it is kept: bytes without end (no length, no chunks) that it
// stops on its own short of the URL loading's own bound, so that only what
// the program knows bounds them; or a whole that says it is longer, though
// still within that bound. Or the storage answers right.
enum class FirstAnswer { Endless, Longer, Right };
inline constexpr std::uint64_t kStopsShortOfTheLongest = static_cast<std::uint64_t>(kTestLongestDownload) - (1u << 20);
inline constexpr std::uint64_t kLongerWhole = std::uint64_t{5} << 20;

inline std::vector<DownloadBoundRow<FirstAnswer>> firstAnswerRows() {
  return everyKindWith<FirstAnswer>(
      {{FirstAnswer::Endless, "endless"}, {FirstAnswer::Longer, "longer"}, {FirstAnswer::Right, "right"}});
}

// The storage's answer to every read from now on (nothing: as asked).
inline void answerFirstReadsAs(TestCorvane& server, std::optional<FirstAnswer> answer) {
  std::optional<ServerResponse::RunOn> runOn;
  if (answer == FirstAnswer::Endless)
    runOn = ServerResponse::RunOn{
        .toldLength = std::nullopt, .cutAfter = kStopsShortOfTheLongest, .closeDelimited = true};
  if (answer == FirstAnswer::Longer)
    runOn = ServerResponse::RunOn{.toldLength = kLongerWhole, .cutAfter = kLongerWhole};
  server.setStorageRunsOn(runOn);
}

// Every row on the road: the right answers end in the document byte for
// byte; the others are never kept as the document, nor as its copy: the
// row ends told with nothing of them kept, and its next start ends in the
// document.
inline void expectFirstAnswersBoundedByWhatIsKnown(TestCorvane& server, const std::string& folder,
                                                   const DownloadRoad& road) {
  constexpr std::uint64_t kSize = 1 << 20;
  LongestDownloadForTest lowered;
  int n = 0;
  for (const auto& row : firstAnswerRows()) {
    SCOPED_TRACE(row.what);
    const FileSizes before = temporaryFiles();
    const auto [file, path, expected] =
        documentOfKind(server, folder, "first" + std::to_string(++n) + ".docx", row.kind, kSize);
    const std::uint64_t bound = boundOf(row.kind, kSize, expected.size());
    ASSERT_LT(bound, kLongerWhole) << "the row's answer runs past what the program knows";

    auto record = road.record(file);
    const std::size_t gets = server.storage().requestsFor(path).size();
    const std::size_t told = road.toldCount();
    answerFirstReadsAs(server, row.answer);
    road.runToItsEnd(record);
    answerFirstReadsAs(server, std::nullopt);
    ASSERT_GT(server.storage().requestsFor(path).size(), gets);
    EXPECT_LE(bytesSentFor(server.storage(), path, gets), bound + kSentPastTheBound) << "read past the bound";
    expectTheRowsEnd(road, record, row.answer == FirstAnswer::Right, expected, bound, told);
    EXPECT_TRUE(temporaryFilesBesides(before).empty());
    server.clearTicketSize(file.docid);
  }
}

}  // namespace corvane::test
