// The rules of the transfer control both data stores keep: the network state
// transfers obey, the bit set of running transfer kinds, the list of
// transfers the user let run over the cellular network, and what the upload
// scheduler does with an upload for each network state. The stores carry
// the decisions out on their own records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"

// 0 no network; 1 only cellular while transfers are allowed on Wi-Fi only;
// 2 transfers allowed.
enum TransferNetState : std::int64_t {
  TransferNetStateNone = 0,
  TransferNetStateCellularLimited = 1,
  TransferNetStateAllowed = 2,
};

// A record state as the number its field holds.
template <class Status>
constexpr std::int64_t statusValue(Status status) {
  return static_cast<std::int64_t>(status);
}

// The state of a preview download the pause leaves it in.
inline constexpr std::int64_t kDocPreviewStatusPaused = 3;

namespace TransferSchedule {

// The reachability monitor's status (0 none, 1 cellular, 2 Wi-Fi) with the
// Wi-Fi-only setting.
TransferNetState netState(int reachabilityStatus, bool wifiOnly);

// Bits of the transfer flag.
inline constexpr std::int64_t kUploadBit = 1;
inline constexpr std::int64_t kPhotoBackupBit = 2;
inline constexpr std::int64_t kDownloadBit = 4;
// The flag after adding (d >= 1) or removing (d <= 0, its negative) one
// part: a part already present is not added twice, one that is absent is
// not removed, 0 changes nothing.
std::uint64_t changedTransferFlag(std::uint64_t flag, std::int64_t d);

// The state a running download is given when it is paused with `requested`:
// finished when every byte has arrived.
std::int64_t pausedDownloadState(std::int64_t requested, std::optional<std::int64_t> downloadedSize,
                                 std::optional<std::int64_t> dataSize);

// The first download record of the rows (the fetch
// "FETCH_DOCDOWNLOAD_ACCOUNTRELOGIN": stopped by a sign-out) set
// downloading, with its entry's download state; null when there is none.
// The caller saves and restarts it.
std::shared_ptr<DocDownload> takeUpReloginDownload(const std::vector<std::shared_ptr<cd::ManagedObject>>& rows);

// What the upload scheduler does with an upload.
enum class UploadStep {
  Nothing,               // leave it as it is
  Start,                 // hand it to the upload engine
  PauseForNetwork,       // pause the engine, then mark it waiting for network (11)
  PauseForWiFi,          // pause the engine, then mark it waiting for Wi-Fi (10)
  MarkWaitingNetwork,    // mark it waiting for network (11); the engine is not called
  MarkWaitingWiFi,       // mark it waiting for Wi-Fi (10); the engine is not called
};
// For the engine's current upload (in state `status`).
UploadStep stepForCurrentUpload(std::int64_t status, TransferNetState net, bool inCellularList);
// For the oldest waiting upload when the engine has none.
UploadStep stepForWaitingUpload(TransferNetState net, bool inCellularList);

// The user default that keeps the cellular-limit task list.
inline constexpr const char* kNoWifiLimitKey = "noWifiLimit";
// The ids (a download's document id, an upload's file URL) the user let run
// over the cellular network while Wi-Fi only is on. Each operation reads the
// standard user defaults afresh; callers are on one thread at a time.
bool addNoWifiLimitTask(const std::string& taskId);  // YES when it was already listed
bool isContainNoWifiLimitTask(const std::string& taskId);
void delNoWifiLimitTask(const std::string& taskId);
void delAllNoWifiLimitTask();
std::vector<std::string> noWifiLimitTasks();

}  // namespace TransferSchedule
