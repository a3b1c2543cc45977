// The ways an album backup's road stops while a part is on its way, with
// the state each leaves on the backup header, and the late progress events
// of that part as its session delivers them: both generations' header
// suites run this table.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <ostream>

#include "common/transfer/AlbumBackupScan.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"

namespace corvane::test {

enum class BackupStop { WiFiOnly, MobileWithWiFiOnly, PauseButton, NetworkLost, SignOut, NextAsset };

struct BackupStopRow {
  BackupStop way;
  const char* name;
  // What the header says once the stop is shown.
  std::int64_t headerStatus;
};

inline void PrintTo(const BackupStopRow& row, std::ostream* os) { *os << row.name; }

// A sign-out pauses the backup; the next asset's road says it uploads.
inline constexpr BackupStopRow kBackupStopRows[] = {
    {BackupStop::WiFiOnly, "WiFiOnly", AlbumBackupScan::kWaitingForWiFi},
    {BackupStop::PauseButton, "PauseButton", AlbumBackupScan::kPaused},
    {BackupStop::NetworkLost, "NetworkLost", AlbumBackupScan::kWaitingForNetwork},
    {BackupStop::SignOut, "SignOut", AlbumBackupScan::kPaused},
    {BackupStop::NextAsset, "NextAsset", AlbumBackupScan::kUploading},
};

// The stops a person causes or meets while an asset's part is on its way,
// each as the program meets it (the ring's button tapped, the network's
// change through the application delegate's handler, the Wi-Fi-only switch
// of the settings, a sign-out), with what the header says within a second,
// what the engine then holds, and how the backup goes on: by the person, or
// by itself as the network comes back or the same account signs in again.
// Both generations' header suites run every row to the backed-up files.
enum class BackupGoOn { TapAgain, NetworkBack, WiFiBack, SignIn };

struct BackupStopAndGoRow {
  BackupStop way;
  const char* name;
  std::int64_t headerStatus;
  // The stopped asset's record, or kNoRecord where the stop removes it.
  std::int64_t recordStatus;
  // The person's pause holds (the engine's isCanceled).
  bool pausedByPerson;
  BackupGoOn goOn;
};

inline constexpr std::int64_t kNoRecord = -100;

inline void PrintTo(const BackupStopAndGoRow& row, std::ostream* os) { *os << row.name; }

inline constexpr BackupStopAndGoRow kBackupStopAndGoRows[] = {
    {BackupStop::PauseButton, "PauseButton", AlbumBackupScan::kPaused, AlbumBackupScan::kPaused, true,
     BackupGoOn::TapAgain},
    {BackupStop::NetworkLost, "NetworkLost", AlbumBackupScan::kWaitingForNetwork, AlbumBackupScan::kWaitingForNetwork,
     false, BackupGoOn::NetworkBack},
    // The record stays uploading; the next take parks it or, on Wi-Fi,
    // sends it.
    {BackupStop::WiFiOnly, "WiFiOnly", AlbumBackupScan::kWaitingForWiFi, AlbumBackupScan::kUploading, false,
     BackupGoOn::WiFiBack},
    // The network's change takes the backup again, which parks the record.
    {BackupStop::MobileWithWiFiOnly, "MobileWithWiFiOnly", AlbumBackupScan::kWaitingForWiFi,
     AlbumBackupScan::kWaitingForWiFi, false, BackupGoOn::WiFiBack},
    {BackupStop::SignOut, "SignOut", AlbumBackupScan::kPaused, kNoRecord, false, BackupGoOn::SignIn},
};

// Stops that come at an asset's start or end its road: a disk with too
// little room when an asset starts (the backup pauses, told so, and goes on
// at the header's button once there is room), and a part the storage
// refuses (the backup goes on by itself with the next take, the refused
// asset from its recorded parts). Both generations' header suites run them.
enum class BackupBetween { FullDisk, NextAsset };

struct BackupBetweenRow {
  BackupBetween way;
  const char* name;
  std::int64_t headerStatus;
  // The engine holds the backup paused.
  bool pausedByEngine;
};

inline constexpr BackupBetweenRow kBackupBetweenRows[] = {
    {BackupBetween::FullDisk, "FullDisk", AlbumBackupScan::kPaused, true},
    {BackupBetween::NextAsset, "NextAsset", AlbumBackupScan::kUploading, false},
};

// `events` progress events of `bytes` each for the task, handed to the
// session's delegate on its own queue as the transfer hands them; returns
// once they were handled (false: not within the bound), without running the
// main queue, so whatever they sent there waits for it.
inline bool deliverLateProgressEvents(const ns::URLSessionPtr& session, const ns::URLSessionTaskPtr& task,
                                      int events, std::int64_t bytes) {
  auto delegate = std::dynamic_pointer_cast<ns::URLSessionTaskDelegate>(session->delegate());
  if (!delegate || !task) return false;
  auto handled = std::make_shared<std::promise<void>>();
  auto done = handled->get_future();
  session->delegateQueue()->async([=] {
    std::int64_t total = task->countOfBytesSent();
    for (int i = 0; i < events; ++i) {
      total += bytes;
      delegate->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(session, task, bytes, total,
                                                                                        total);
    }
    handled->set_value();
  });
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

}  // namespace corvane::test
