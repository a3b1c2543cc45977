// The download scheduler's rules, shared by both generations: which record
// goes next, what one scheduling step does with it for each network state,
// how a download interrupted by the end of the process restarts, and how
// much free space a start needs. The schedulers carry the decisions out on
// their own stores.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/store/TransferSchedule.h"

class DocDownload;

namespace DownloadSchedule {

using Records = std::vector<std::shared_ptr<DocDownload>>;

// What a scheduling step does with a record.
enum class Step {
  RefreshOnly,  // leave it; the list is redrawn
  Start,        // state 1 and hand it to the transfer
  KeepRunning,  // it runs: it takes the store's progress
  PauseWith,    // stop the transfer keeping its resume state; state `status`
  Set,          // state `status`
};
struct Decision {
  Step step = Step::RefreshOnly;
  std::int64_t status = 0;  // for PauseWith and Set
  bool operator==(const Decision&) const = default;
};

// The network lets the record run: transfers allowed, or only cellular
// while Wi-Fi only is on and the record may use it.
bool admits(TransferNetState net, bool cellularAllowed);

// The current download (state 1, 3 or 4). The open-in-progress document is
// the one the user waits for. Another state: refresh only.
Decision stepForCurrentDownload(std::int64_t status, TransferNetState net, bool cellularAllowed, bool openInProgress);
// The head of the waiting list when there is no current download.
Decision stepForWaitingDownload(TransferNetState net, bool cellularAllowed);
// A record a previous run left downloading: started when admitted (state
// stays 1), else the state it waits in.
Decision stepAfterKill(TransferNetState net, bool cellularAllowed);

// Queue order: album saves (handle type 1) first, each group oldest first.
void sortQueueOrder(Records& records);
// Oldest first; newest first.
void sortOldestFirst(Records& records);
void sortNewestFirst(Records& records);
// The current download's states (downloading, waiting for Wi-Fi or for a
// network), and those still to be downloaded (those and waiting).
inline const std::vector<std::int64_t> kCurrentStates{1, 3, 4};
inline const std::vector<std::int64_t> kUnfinishedStates{1, 3, 4, 0};
// The first record of `records` in one of the states; null when none.
std::shared_ptr<DocDownload> firstInStates(const Records& records, std::initializer_list<std::int64_t> states);
// Current download: downloading, waiting for Wi-Fi or for a network.
std::shared_ptr<DocDownload> currentDownload(const Records& oldestFirst);
// Still to be downloaded: the current states and waiting.
std::shared_ptr<DocDownload> unfinishedDownload(const Records& oldestFirst);

// A start needs the remaining bytes and 100 MiB more free.
inline constexpr std::int64_t kSpareBytes = 104857600;
std::int64_t neededBytes(std::optional<std::int64_t> dataSize, std::optional<std::int64_t> downloadedSize);
// Free space of -1 (unknown) never suffices.
bool hasRoomFor(std::int64_t freeBytes, std::optional<std::int64_t> dataSize,
                std::optional<std::int64_t> downloadedSize);

// What the launch does with the list's record left downloading: when the
// background session took up its task again and it runs, the list's own
// step goes on with it (stopping and restarting would only throw bytes
// away); when the store holds the record without a running task, it is
// paused; otherwise it is started again.
enum class LaunchStep { ListStep, Pause, Restart };
LaunchStep launchStepForRunningRecord(const std::shared_ptr<DocDownload>& listRecord,
                                      const std::shared_ptr<DocDownload>& storeRecord, bool taskRunning);

// The running record takes the store's progress and bytes, then the store
// saves (inside the list's context).
template <class Record, class Store>
void takeRunningProgress(Record& record, Store& store) {
  record.setProgress(static_cast<double>(store.progress()));
  record.setDownloadedSize(store.totalLenDownloaded());
  store.saveDownloadFileToCoreData();
}

// After a finished file: the store forgets the running download and its
// progress, then starts the next unless its cache is being cleared.
template <class Store>
void startNextAfterFinishedFile(Store& store) {
  store.setDocDownload_downloading(nullptr);
  store.setProgress(0);
  store.setTotalLenDownloaded(0);
  if (!store.isClearCacheFlag()) store.startDownloadKMData();
}

}  // namespace DownloadSchedule
