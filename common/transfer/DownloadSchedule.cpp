#include "common/transfer/DownloadSchedule.h"

#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"

namespace DownloadSchedule {

namespace {

constexpr std::int64_t kWaiting = statusValue(DocDownloadStatus::Waiting);
constexpr std::int64_t kDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kWaitingForWiFi = statusValue(DocDownloadStatus::WaitingForWiFi);
constexpr std::int64_t kWaitingForNetwork = statusValue(DocDownloadStatus::WaitingForNetwork);

double scheduleDateOf(const DocDownload& record) {
  const auto date = record.downloadDate();
  return date ? date->timeIntervalSince1970() : 0;
}

}  // namespace

bool admits(TransferNetState net, bool cellularAllowed) {
  return net == TransferNetStateAllowed || (net == TransferNetStateCellularLimited && cellularAllowed);
}

Decision stepForCurrentDownload(std::int64_t status, TransferNetState net, bool cellularAllowed, bool openInProgress) {
  if (status != kDownloading && status != kWaitingForWiFi && status != kWaitingForNetwork) return {};
  if (admits(net, cellularAllowed)) return {status == kDownloading ? Step::KeepRunning : Step::Start, 0};
  if (net == TransferNetStateCellularLimited) {
    // The document the user waits for may use the cellular network.
    if (status == kDownloading) return openInProgress ? Decision{} : Decision{Step::PauseWith, kWaitingForWiFi};
    if (status == kWaitingForWiFi) return {};
    return openInProgress ? Decision{Step::Start, 0} : Decision{Step::Set, kWaitingForWiFi};
  }
  if (status == kDownloading) return {Step::PauseWith, kWaitingForNetwork};
  if (status == kWaitingForWiFi) return {Step::Set, kWaitingForNetwork};
  return {};
}

Decision stepForWaitingDownload(TransferNetState net, bool cellularAllowed) {
  if (admits(net, cellularAllowed)) return {Step::Start, 0};
  return {Step::Set, net == TransferNetStateNone ? kWaitingForNetwork : kWaitingForWiFi};
}

Decision stepAfterKill(TransferNetState net, bool cellularAllowed) { return stepForWaitingDownload(net, cellularAllowed); }

void sortQueueOrder(Records& records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    const auto ha = a->handleType().value_or(0), hb = b->handleType().value_or(0);
    if (ha != hb) return ha > hb;
    return scheduleDateOf(*a) < scheduleDateOf(*b);
  });
}

void sortOldestFirst(Records& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return scheduleDateOf(*a) < scheduleDateOf(*b); });
}

void sortNewestFirst(Records& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return scheduleDateOf(*a) > scheduleDateOf(*b); });
}

std::shared_ptr<DocDownload> firstInStates(const Records& records, std::initializer_list<std::int64_t> states) {
  for (const auto& record : records) {
    const auto status = record->status().value_or(-1);
    if (std::find(states.begin(), states.end(), status) != states.end()) return record;
  }
  return nullptr;
}

std::shared_ptr<DocDownload> currentDownload(const Records& oldestFirst) {
  for (const auto& record : oldestFirst)
    if (std::find(kCurrentStates.begin(), kCurrentStates.end(), record->status().value_or(-1)) != kCurrentStates.end())
      return record;
  return nullptr;
}

std::shared_ptr<DocDownload> unfinishedDownload(const Records& oldestFirst) {
  for (const auto& record : oldestFirst)
    if (std::find(kUnfinishedStates.begin(), kUnfinishedStates.end(), record->status().value_or(-1)) !=
        kUnfinishedStates.end())
      return record;
  return nullptr;
}

std::int64_t neededBytes(std::optional<std::int64_t> dataSize, std::optional<std::int64_t> downloadedSize) {
  return dataSize.value_or(0) - downloadedSize.value_or(0) + kSpareBytes;
}

bool hasRoomFor(std::int64_t freeBytes, std::optional<std::int64_t> dataSize,
                std::optional<std::int64_t> downloadedSize) {
  // Unknown space fails even where more bytes are in than the size says.
  return freeBytes >= 0 && freeBytes > neededBytes(dataSize, downloadedSize);
}

LaunchStep launchStepForRunningRecord(const std::shared_ptr<DocDownload>& listRecord,
                                      const std::shared_ptr<DocDownload>& storeRecord, bool taskRunning) {
  if (!storeRecord || !listRecord || storeRecord->docID() != listRecord->docID()) return LaunchStep::Restart;
  return taskRunning ? LaunchStep::ListStep : LaunchStep::Pause;
}

}  // namespace DownloadSchedule
