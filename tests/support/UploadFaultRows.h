// Rows both generations' upload roads are tried with, each with a file name
// of its own: the steps of an upload's start a kill comes at, the storage
// answers that are no proof of a part or a join, the joins not made, and the
// ways a source or a picture of the camera roll changes, and when.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/coredata/ManagedObjectContext.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileReadInterruption.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

struct KillAtStartRow {
  const char* name;
  TestCorvane::UploadStartStep at;
};
inline constexpr KillAtStartRow kKillAtStartRows[] = {
    {"at-size.bin", TestCorvane::UploadStartStep::PartSize},
    {"at-open.bin", TestCorvane::UploadStartStep::Open},
    {"at-first-ask.bin", TestCorvane::UploadStartStep::FirstAsk},
    {"at-first-part.bin", TestCorvane::UploadStartStep::FirstPart},
};

struct StorageFaultRow {
  const char* name;
  TestCorvane::UploadStorageFault fault;
};
// As album assets: videos. A test clears each fault once it met its first
// request.
inline constexpr StorageFaultRow kAssetStorageFaultRows[] = {
    {"PAGEPART.MOV", TestCorvane::UploadStorageFault::PartPage},
    {"FAILJOIN.MOV", TestCorvane::UploadStorageFault::JoinRefused},
    {"DROPJOIN.MOV", TestCorvane::UploadStorageFault::JoinDropped},
    {"PAGEJOIN.MOV", TestCorvane::UploadStorageFault::JoinPage},
    {"XMLJOIN.MOV", TestCorvane::UploadStorageFault::JoinXMLErrorWithOK},
};

// Joins the storage did not make, each answered as a storage (or what
// stands in front of it) may: lasting until storage().clearFaults(), or
// only for the next join (a later try is joined).
struct JoinNotMadeRow {
  const char* stem;
  TestCorvane::UploadStorageFault fault;
  bool lasting;
};
inline constexpr JoinNotMadeRow kJoinNotMadeRows[] = {
    {"xml-error", TestCorvane::UploadStorageFault::JoinXMLErrorWithOK, true},
    {"errcode", TestCorvane::UploadStorageFault::JoinErrcodeWithOK, true},
    {"empty", TestCorvane::UploadStorageFault::JoinEmptyWithOK, true},
    {"garbage", TestCorvane::UploadStorageFault::JoinGarbageWithOK, true},
    {"refused", TestCorvane::UploadStorageFault::JoinRefused, true},
    {"dropped", TestCorvane::UploadStorageFault::JoinDropped, true},
    {"page-once", TestCorvane::UploadStorageFault::JoinPage, false},
};

// The moments of an upload of three parts a kill comes at, and how many
// requests for each part (1 to 3) the storage gets from the relaunch on:
// an unacknowledged part once, an acknowledged one never. Each row has a
// file name and, for the album backup, an asset name.
enum class KillMoment {
  PartAtStorageEndsBeforeResume,  // part 2 unanswered; after the relaunch it ends before the resume
  PartAtStorageOutlastsResume,    // the same, still on its way when the upload is resumed
  PartAtStorageBackWithTheResume, // the same, on a launch that makes no session: the resume's own brings it back
  AfterFirstPartAnswer,           // part 1 answered and its record saved, part 2 being asked for
  AfterPartAnswer,                // part 2 answered and its record saved, part 3 being asked for
  DuringJoin,                     // every part answered, the storage's join unanswered
};
struct KillMomentRow {
  const char* name;
  const char* assetName;
  KillMoment at;
  std::array<std::size_t, 3> partsAfterRelaunch;
};
inline constexpr KillMomentRow kKillMomentRows[] = {
    {"kill-mid-part.bin", "KILLMID.MOV", KillMoment::PartAtStorageEndsBeforeResume, {0, 1, 1}},
    {"kill-mid-part-resumed.bin", "KILLRESUMED.MOV", KillMoment::PartAtStorageOutlastsResume, {0, 1, 1}},
    {"kill-mid-part-late-session.bin", "KILLLATE.MOV", KillMoment::PartAtStorageBackWithTheResume, {0, 1, 1}},
    {"kill-after-first-answer.bin", "KILLFIRST.MOV", KillMoment::AfterFirstPartAnswer, {0, 1, 1}},
    {"kill-after-answer.bin", "KILLANSWER.MOV", KillMoment::AfterPartAnswer, {0, 0, 1}},
    {"kill-at-join.bin", "KILLJOIN.MOV", KillMoment::DuringJoin, {0, 0, 0}},
};

// Starts an upload of a source of several parts and changes the source
// once part 1 reached the storage and part 2 was asked for, before part 2
// is read; the upload goes on after the change.
inline ::testing::AssertionResult changeSourceBetweenParts(TestCorvane& corvane, const std::function<void()>& start,
                                                           const std::function<void()>& change) {
  auto first = corvane.holdUploadPart(1);
  start();
  if (!first.runMainUntilHeld()) return ::testing::AssertionFailure() << "part 1 never reached the storage";
  auto nextAsk = corvane.vlsp().hold("/file", "osuploadpart");
  first.release();
  if (!nextAsk.runMainUntilHeld()) return ::testing::AssertionFailure() << "part 2 was never asked for";
  change();
  nextAsk.release();
  return ::testing::AssertionSuccess();
}

// Where a source is cut short while part 2 of it is read by its transfer,
// in bytes of that part left: none, fewer than the first chunk the
// transfer took before the cut, and more (the part is 4 MiB at least, a
// chunk half a MiB at most).
struct ShortReadRow {
  const char* name;
  std::int64_t partLeft;
};
inline constexpr ShortReadRow kShortReadRows[] = {
    {"at-the-parts-start", 0},
    {"inside-what-was-read", 100},
    {"past-what-was-read", 2 << 20},
};

// Starts an upload of a source of several parts; once part 1 reached the
// storage, the next read of the file `path` names (part 2's, by its
// transfer) is cut short, once it has taken its first chunk, to `cutTo`
// bytes. The cut's seam goes with the object.
class SourceCutShortWhileRead {
 public:
  SourceCutShortWhileRead(TestCorvane& corvane, const std::function<void()>& start,
                          const std::function<std::string()>& path, std::int64_t cutTo) {
    auto first = corvane.holdUploadPart(1);
    start();
    if (!first.runMainUntilHeld()) {
      started = ::testing::AssertionFailure() << "part 1 never reached the storage";
      return;
    }
    const std::string file = path();
    auto cut = cut_;
    ns::interruptFileReadForTesting(file, [file, cutTo, cut] {
      std::filesystem::resize_file(file, static_cast<std::uintmax_t>(cutTo));
      *cut = true;
    });
    first.release();
  }
  ~SourceCutShortWhileRead() { ns::interruptFileReadForTesting(std::nullopt); }
  SourceCutShortWhileRead(const SourceCutShortWhileRead&) = delete;
  SourceCutShortWhileRead& operator=(const SourceCutShortWhileRead&) = delete;

  // The read went as the test let it.
  bool cut() const { return cut_->load(); }

  ::testing::AssertionResult started = ::testing::AssertionSuccess();

 private:
  std::shared_ptr<std::atomic<bool>> cut_ = std::make_shared<std::atomic<bool>>(false);
};

// Writes a few bytes over a file where they lie, the same length, and puts
// its modification time back: only its change time tells, as for a file
// rewritten by a program that keeps the time.
inline void rewriteInPlaceKeepingItsTime(const std::string& path, std::int64_t offset) {
  const auto modified = std::filesystem::last_write_time(path);
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write("rewritten", 9);
  }
  std::filesystem::last_write_time(path, modified);
}

// What a source changed while its upload was stopped leaves once it
// failed: nothing more sent since `partsBefore`, the multipart upload of its
// earlier version open on the server, never ended, and forgotten by its
// record (`uploadid`, its record's now).
inline void expectTheEarlierVersionLeftOpen(TestCorvane& corvane, std::size_t partsBefore, const std::string& docid,
                                            const std::optional<std::string>& uploadid) {
  EXPECT_EQ(corvane.uploadPartRequests().size(), partsBefore) << "nothing more went";
  const auto upload = corvane.uploadOf(docid);
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->phase, TestCorvane::UploadPhase::Open) << "the server ended no file of two versions";
  EXPECT_FALSE(uploadid) << "the upload of the earlier version is forgotten";
}

// The ways a source changes between its parts, each at `at` (a byte of a
// part yet to be read): rewritten in place (the same length; also with its
// modification time put back), replaced by another file of the same length
// and time, grown or shrunk. Its parts would make a document that never
// existed.
struct SourceChangeRow {
  const char* name;
  std::function<void(const std::string& path, std::int64_t at)> change;
};
inline std::vector<SourceChangeRow> sourceChangeRows() {
  namespace fs = std::filesystem;
  auto writeAt = [](const std::string& path, std::int64_t at, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  return {
      {"rewritten", [writeAt](const std::string& path, std::int64_t at) { writeAt(path, at, "rewritten"); }},
      {"time-put-back", [](const std::string& path, std::int64_t at) { rewriteInPlaceKeepingItsTime(path, at); }},
      {"replaced",
       [writeAt](const std::string& path, std::int64_t at) {
         const std::string other = path + ".new";
         fs::copy_file(path, other, fs::copy_options::overwrite_existing);
         writeAt(other, at, "replaced");
         fs::last_write_time(other, fs::last_write_time(path));
         fs::rename(other, path);
       }},
      {"grown", [](const std::string& path, std::int64_t) { fs::resize_file(path, fs::file_size(path) + 1); }},
      {"shrunk", [](const std::string& path, std::int64_t) { fs::resize_file(path, fs::file_size(path) - 5); }},
  };
}

// The ways a picture of the camera roll changes in the middle of its album
// backup: each source change above made to the library's own file, and the
// picture removed from the library (no change of a file: `change` empty).
struct PictureChangeRow {
  std::string name;
  std::function<void(const std::string& path, std::int64_t at)> change;
  bool removes() const { return !change; }
};
inline std::vector<PictureChangeRow> pictureChangeRows() {
  std::vector<PictureChangeRow> rows;
  for (auto& row : sourceChangeRows()) rows.push_back({row.name, std::move(row.change)});
  rows.push_back({"removed", nullptr});
  return rows;
}
// When it comes: as the upload starts, its part size asked for after the
// source was found; part 2 at the storage, unanswered (then answered, or its
// connection broken as a part read short breaks it); or part 1 answered and
// part 2 asked for, before it is read.
enum class ChangeMoment { AtTheStart, DuringAPart, DuringAPartThatBreaks, BetweenParts };
inline const char* nameOf(ChangeMoment at) {
  switch (at) {
    case ChangeMoment::AtTheStart: return "at-the-start";
    case ChangeMoment::DuringAPart: return "during-a-part";
    case ChangeMoment::DuringAPartThatBreaks: return "during-a-broken-part";
    case ChangeMoment::BetweenParts: return "between-parts";
  }
  return "";
}
inline constexpr ChangeMoment kChangeMoments[] = {ChangeMoment::AtTheStart, ChangeMoment::DuringAPart,
                                                  ChangeMoment::DuringAPartThatBreaks, ChangeMoment::BetweenParts};

// Starts an upload of a source of several parts and changes the source at
// the moment; the upload goes on after the change.
inline ::testing::AssertionResult changeSourceAt(TestCorvane& corvane, ChangeMoment at,
                                                 const std::function<void()>& start,
                                                 const std::function<void()>& change) {
  if (at == ChangeMoment::BetweenParts) return changeSourceBetweenParts(corvane, start, change);
  if (at == ChangeMoment::AtTheStart) {
    auto ask = corvane.vlsp().hold("/file", "ospartminsize");
    start();
    if (!ask.runMainUntilHeld()) return ::testing::AssertionFailure() << "the part size was never asked for";
    change();
    ask.release();
    return ::testing::AssertionSuccess();
  }
  auto part = corvane.holdUploadPart(2);
  start();
  if (!part.runMainUntilHeld()) return ::testing::AssertionFailure() << "part 2 never reached the storage";
  change();
  if (at == ChangeMoment::DuringAPartThatBreaks)
    part.drop();
  else
    part.release();
  return ::testing::AssertionSuccess();
}

// The storage part requests that went into one upload (its id in their
// path) from the `from`th request on.
inline std::size_t partRequestsInto(const TestCorvane& corvane, const std::string& uploadid, std::size_t from = 0) {
  const auto requests = corvane.uploadPartRequests();
  std::size_t n = 0;
  for (std::size_t i = from; i < requests.size(); ++i) n += requests[i].path.find(uploadid) != std::string::npos;
  return n;
}

// The part number a storage part request went for (0: none).
inline int partNumberOfRequest(const ServerRequest& request) {
  const std::string prefix = "/multipart/part-";
  if (request.path.rfind(prefix, 0) != 0) return 0;
  return std::atoi(request.path.c_str() + prefix.size());
}

// What a road's test does for the kill cases: share-in uploads and album
// backups of either generation.
struct RelaunchHands {
  cd::ManagedObjectContext& context;
  // The record's start, as its list or queue starts it.
  std::function<void()> start;
  // The ended process's memory of the upload and its session go.
  std::function<void()> forget;
  // What a launch does: the session made again (it is returned), the upload
  // left in flight paused where the road pauses it.
  std::function<ns::URLSessionPtr()> launch;
  // What the road's queues were given has run.
  std::function<void()> drain;
  std::function<bool()> finished;
  std::function<std::optional<std::string>()> recordedPart;
  std::function<std::string()> uploadid;
  std::function<std::string()> docid;
  // The part transfer the upload waits for.
  std::function<ns::URLSessionTaskPtr()> awaitedPart;
  // The road records a carried part's proof in its record as soon as the
  // part ends (the album backup keeps it for the resume its queue starts).
  bool recordsCarriedProof = true;
  // What the program's own launch does where it makes no session (the road
  // makes it when it first needs it); none: its launch is `launch`.
  std::function<void()> launchMakingNoSession;
};

// An upload of three parts killed at the row's moment, relaunched and
// resumed to its end: each part the storage had not acknowledged goes once
// more, with the one signed address it had, an acknowledged one never, and
// the server ends with the one whole file.
inline void killAndRelaunch(TestCorvane& corvane, const RelaunchHands& hands, const KillMomentRow& row,
                            const std::string& sourcePath) {
  auto kill = [&] {
    // The transfers stop as the process ends, not cancelled by it.
    ns::URLSession::simulateRelaunchForTesting();
    hands.forget();
    // What the store had not saved is lost.
    hands.context.rollback();
  };
  const std::size_t opens = corvane.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
  const std::size_t ends = corvane.uploadStepCount(TestCorvane::UploadStep::EndUpload);
  const bool afterAnswer = row.at == KillMoment::AfterFirstPartAnswer || row.at == KillMoment::AfterPartAnswer;
  if (afterAnswer) {
    const int answered = row.at == KillMoment::AfterFirstPartAnswer ? 1 : 2;
    auto part = corvane.holdUploadPart(answered);
    hands.start();
    ASSERT_TRUE(part.runMainUntilHeld());
    auto ask = corvane.vlsp().hold("/file", "osuploadpart");
    part.release();
    ASSERT_TRUE(ask.runMainUntilHeld());
    // The answered part's record lands without waiting for the next part.
    ns::RunLoop::main().runUntil(
        [&] { return hands.recordedPart() == std::to_string(answered) && !hands.context.hasChanges(); });
    kill();
    ask.drop();
    // The dropped ask's failure is told to the killed run, which a killed
    // process never hears: it reaches that run before the relaunch, while
    // the run is still forgotten, never the run after it.
    ns::RunLoop::main().runUntil([] { return ns::ActivityToken::liveCount() == 0; });
  } else {
    auto held = row.at == KillMoment::DuringJoin ? corvane.storage().hold(TestCorvane::uploadCompletionPattern())
                                                 : corvane.holdUploadPart(2);
    hands.start();
    ASSERT_TRUE(held.runMainUntilHeld());
    kill();
    held.drop();
  }
  hands.drain();
  hands.context.rollback();
  const std::size_t sentBefore = corvane.uploadPartRequests().size();
  const std::size_t askedBefore = corvane.vlsp().requestsFor("/file", "osuploadpart").size();

  if (row.at == KillMoment::PartAtStorageOutlastsResume) {
    auto carried = corvane.holdUploadPart(2);
    auto session = hands.launch();
    const auto tasks = session->allTasks();
    ASSERT_EQ(tasks.size(), 1u);
    ASSERT_TRUE(carried.runMainUntilHeld());
    // The resume waits for the part the session brought back.
    hands.start();
    ns::RunLoop::main().runUntil([&] { return hands.awaitedPart() == tasks[0]; });
    EXPECT_EQ(hands.recordedPart(), "1");
    carried.release();
  } else if (row.at == KillMoment::PartAtStorageBackWithTheResume) {
    auto carried = corvane.holdUploadPart(2);
    if (hands.launchMakingNoSession)
      hands.launchMakingNoSession();
    else
      hands.launch();
    hands.start();
    ASSERT_TRUE(carried.runMainUntilHeld());
    // Whatever else the resume sent for the part has reached the server too.
    hands.drain();
    carried.release();
  } else {
    auto session = hands.launch();
    if (row.at == KillMoment::PartAtStorageEndsBeforeResume) {
      ns::RunLoop::main().runUntil([&] { return session->allTasks().empty(); });
      // The part's proof is in the record, saved, before anyone resumes it.
      if (hands.recordsCarriedProof)
        ns::RunLoop::main().runUntil([&] { return hands.recordedPart() == "2" && !hands.context.hasChanges(); });
    } else {
      EXPECT_TRUE(session->allTasks().empty());
    }
    hands.start();
  }
  ns::RunLoop::main().runUntil(hands.finished);
  hands.drain();

  const auto requests = corvane.uploadPartRequests();
  std::array<std::size_t, 3> after{}, inAll{};
  std::map<int, std::set<std::string>> addresses;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].path.find(hands.uploadid()) == std::string::npos) continue;
    const int number = partNumberOfRequest(requests[i]);
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 3);
    addresses[number].insert(requests[i].target);
    ++inAll[number - 1];
    if (i >= sentBefore) ++after[number - 1];
  }
  EXPECT_EQ(after, row.partsAfterRelaunch);
  // A part that went before the kill is carried over or was acknowledged:
  // never asked for again, which would give it a second signed address.
  std::set<int> sentBeforeKill;
  for (std::size_t i = 0; i < sentBefore && i < requests.size(); ++i)
    if (requests[i].path.find(hands.uploadid()) != std::string::npos)
      sentBeforeKill.insert(partNumberOfRequest(requests[i]));
  const auto asks = corvane.vlsp().requestsFor("/file", "osuploadpart");
  for (std::size_t i = askedBefore; i < asks.size(); ++i) {
    if (asks[i].json["uploadid"].stringValue() != hands.uploadid()) continue;
    EXPECT_FALSE(sentBeforeKill.count(std::atoi(asks[i].json["parts"].stringValue().c_str())))
        << "part " << asks[i].json["parts"].stringValue() << " went before the kill and was asked for again";
  }
  // Killed once every part sent was answered and recorded: each went once.
  if (afterAnswer || row.at == KillMoment::DuringJoin) {
    EXPECT_EQ(inAll, (std::array<std::size_t, 3>{1, 1, 1}));
  }
  for (const auto& [number, targets] : addresses)
    EXPECT_EQ(targets.size(), 1u) << "part " << number << " went to one signed address";
  EXPECT_EQ(corvane.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload) - opens, 1u);
  EXPECT_EQ(corvane.uploadStepCount(TestCorvane::UploadStep::EndUpload) - ends, 1u);
  EXPECT_TRUE(corvane.matchesUploadedContent(hands.docid(), sourcePath));
}

// Runs the main queue, and moves the clock on to each next piece of work
// the program set for later whenever no transfer is in flight, until `done`
// holds or `bound` virtual seconds have passed: whether it held.
inline bool advanceWorkUntil(const std::function<bool()>& done, double bound) {
  const double until = ns::Clock::now() + bound;
  for (;;) {
    ns::RunLoop::main().runUntil([&] {
      return done() || (ns::Clock::nextWorkDeadline() >= 0 && ns::ActivityToken::liveCount() == 0);
    });
    if (done()) return true;
    const double next = ns::Clock::nextWorkDeadline();
    if (next > until) return false;
    ns::Clock::advance(std::max(0.0, next - ns::Clock::now()));
  }
}

// As advanceWorkUntil, for roads whose steps wait on queues of their own:
// what the queues run and every transfer end before the clock moves, so the
// move never times out a request still being answered. `eachPass`, when
// given, runs before each look at `done`.
inline bool advanceIdleUntil(const std::function<bool()>& done, double bound,
                             const std::function<void()>& eachPass = nullptr) {
  const double until = ns::Clock::now() + bound;
  for (;;) {
    ns::RunLoop::main().runUntilIdle();
    if (eachPass) eachPass();
    if (done()) return true;
    const double next = ns::Clock::nextWorkDeadline();
    if (next < 0 || next > until) return false;
    ns::Clock::advance(std::max(0.0, next - ns::Clock::now()));
  }
}

// Runs everything the program does and set for later within `bound`
// virtual seconds (for a check that nothing more is sent).
inline void runAllWorkWithin(double bound) {
  advanceIdleUntil([] { return false; }, bound);
}

}  // namespace corvane::test
