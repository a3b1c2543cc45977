// The download scheduler's shared rules: the step for the current download
// and for the head of the queue by network state, cellular permission and
// the document the user waits for; the restart after the end of the
// process; the free space a start needs.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/DownloadSchedule.h"

namespace {

using DownloadSchedule::Decision;
using DownloadSchedule::Step;

std::string scheduleStepName(Step step) {
  switch (step) {
    case Step::RefreshOnly: return "refresh only";
    case Step::Start: return "start";
    case Step::KeepRunning: return "keep running";
    case Step::PauseWith: return "pause with";
    case Step::Set: return "set";
  }
  return "?";
}

struct CurrentStepCase {
  std::int64_t status;
  TransferNetState net;
  bool cellularAllowed;
  bool openInProgress;
  Decision expected;
};

std::ostream& operator<<(std::ostream& os, const CurrentStepCase& c) {
  return os << "status " << c.status << ", net " << c.net << ", allowed " << c.cellularAllowed << ", open "
            << c.openInProgress << " -> " << scheduleStepName(c.expected.step) << " " << c.expected.status;
}

class CurrentDownloadStepTest : public testing::TestWithParam<CurrentStepCase> {};

TEST_P(CurrentDownloadStepTest, TheNetworkAndThePermissionDecide) {
  const auto& c = GetParam();
  const Decision got = DownloadSchedule::stepForCurrentDownload(c.status, c.net, c.cellularAllowed, c.openInProgress);
  EXPECT_EQ(got.step, c.expected.step) << scheduleStepName(got.step);
  if (c.expected.step == Step::PauseWith || c.expected.step == Step::Set) {
    EXPECT_EQ(got.status, c.expected.status);
  }
}

constexpr auto schedNetAll = TransferNetStateAllowed;
constexpr auto schedNetCell = TransferNetStateCellularLimited;
constexpr auto schedNetNone = TransferNetStateNone;
constexpr Decision schedKeep{Step::KeepRunning, 0};
constexpr Decision schedStart{Step::Start, 0};
constexpr Decision schedRefresh{Step::RefreshOnly, 0};
constexpr Decision schedPause3{Step::PauseWith, 3};
constexpr Decision schedPause4{Step::PauseWith, 4};
constexpr Decision schedSet3{Step::Set, 3};
constexpr Decision schedSet4{Step::Set, 4};

// Every status of a current download against every network state, with and
// without cellular permission and for the awaited document or another.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentDownloadStepTest,
    testing::Values(
        // Transfers allowed: the permission and the open document play no part.
        CurrentStepCase{1, schedNetAll, false, false, schedKeep}, CurrentStepCase{1, schedNetAll, true, true, schedKeep},
        CurrentStepCase{3, schedNetAll, false, false, schedStart}, CurrentStepCase{3, schedNetAll, true, true, schedStart},
        CurrentStepCase{4, schedNetAll, false, false, schedStart}, CurrentStepCase{4, schedNetAll, true, false, schedStart},
        // Cellular only, the record may use it.
        CurrentStepCase{1, schedNetCell, true, false, schedKeep}, CurrentStepCase{3, schedNetCell, true, false, schedStart},
        CurrentStepCase{4, schedNetCell, true, false, schedStart}, CurrentStepCase{4, schedNetCell, true, true, schedStart},
        // Cellular only, it may not: the awaited document goes on.
        CurrentStepCase{1, schedNetCell, false, true, schedRefresh}, CurrentStepCase{1, schedNetCell, false, false, schedPause3},
        CurrentStepCase{3, schedNetCell, false, true, schedRefresh}, CurrentStepCase{3, schedNetCell, false, false, schedRefresh},
        CurrentStepCase{4, schedNetCell, false, true, schedStart}, CurrentStepCase{4, schedNetCell, false, false, schedSet3},
        // Offline: everything waits for the network.
        CurrentStepCase{1, schedNetNone, true, true, schedPause4}, CurrentStepCase{1, schedNetNone, false, false, schedPause4},
        CurrentStepCase{3, schedNetNone, true, false, schedSet4}, CurrentStepCase{3, schedNetNone, false, true, schedSet4},
        CurrentStepCase{4, schedNetNone, true, false, schedRefresh}, CurrentStepCase{4, schedNetNone, false, true, schedRefresh},
        // Not a current state: nothing changes.
        CurrentStepCase{0, schedNetAll, true, false, schedRefresh}, CurrentStepCase{2, schedNetAll, true, false, schedRefresh},
        CurrentStepCase{6, schedNetNone, false, false, schedRefresh}));

TEST(WaitingDownloadStepTest, TheHeadStartsWhereAdmittedElseWaitsForWhatItNeeds) {
  struct Case {
    TransferNetState net;
    bool cellularAllowed;
    Decision expected;
  };
  const Case cases[] = {
      {schedNetAll, false, schedStart}, {schedNetAll, true, schedStart}, {schedNetCell, true, schedStart},
      {schedNetCell, false, schedSet3}, {schedNetNone, true, schedSet4}, {schedNetNone, false, schedSet4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "net " << c.net << " allowed " << c.cellularAllowed);
    const auto waiting = DownloadSchedule::stepForWaitingDownload(c.net, c.cellularAllowed);
    EXPECT_EQ(waiting.step, c.expected.step);
    if (c.expected.step == Step::Set) {
      EXPECT_EQ(waiting.status, c.expected.status);
    }
    // A download the end of the process interrupted restarts by the same rule.
    const auto afterKill = DownloadSchedule::stepAfterKill(c.net, c.cellularAllowed);
    EXPECT_EQ(afterKill.step, c.expected.step);
    if (c.expected.step == Step::Set) {
      EXPECT_EQ(afterKill.status, c.expected.status);
    }
  }
}

TEST(DownloadFreeSpaceTest, TheRemainingBytesAndOneHundredMebibytesMustFitWithARestOfOneByte) {
  struct Case {
    std::int64_t freeBytes;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> downloadedSize;
    bool fits;
  };
  constexpr std::int64_t MiB = 1024 * 1024;
  const Case cases[] = {
      {100 * MiB + 5000, 5000, 0, false},      // exactly the need
      {100 * MiB + 5001, 5000, 0, true},       // one byte more
      {100 * MiB + 3001, 5000, 2000, true},    // only what is missing counts
      {100 * MiB + 3000, 5000, 2000, false},
      {100 * MiB, std::nullopt, std::nullopt, false},
      {100 * MiB + 1, std::nullopt, std::nullopt, true},
      {-1, 0, 0, false},                       // unknown free space
      {-1, 1000, 200 * MiB, false},            // unknown, though more is in than the size says
      {std::numeric_limits<std::int64_t>::max(), 8 * 1024 * MiB, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "free " << c.freeBytes << " size " << c.dataSize.value_or(-1) << " done "
                                    << c.downloadedSize.value_or(-1));
    EXPECT_EQ(DownloadSchedule::hasRoomFor(c.freeBytes, c.dataSize, c.downloadedSize), c.fits);
  }
}

}  // namespace
