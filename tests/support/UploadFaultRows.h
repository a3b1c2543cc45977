// Rows both generations' upload roads are tried with, each with a file name
// of its own: the steps of an upload's start a kill comes at, and the
// storage answers that are no proof of a part or a join.
#pragma once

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
// As album assets: videos.
inline constexpr StorageFaultRow kAssetStorageFaultRows[] = {
    {"PAGEPART.MOV", TestCorvane::UploadStorageFault::PartPage},
    {"FAILJOIN.MOV", TestCorvane::UploadStorageFault::JoinRefused},
    {"DROPJOIN.MOV", TestCorvane::UploadStorageFault::JoinDropped},
    {"PAGEJOIN.MOV", TestCorvane::UploadStorageFault::JoinPage},
};

}  // namespace corvane::test
