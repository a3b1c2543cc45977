// Rows both generations' upload roads are tried with, each with a file name
// of its own: the steps of an upload's start a kill comes at, the storage
// answers that are no proof of a part or a join, and the joins not made.
#pragma once

#include <algorithm>
#include <functional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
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

}  // namespace corvane::test
