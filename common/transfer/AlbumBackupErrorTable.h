// The album backup's error mapping on the one engine: its rows, what each
// does to the backup (pause it, abandon the asset, have the folder made
// again, count the asset as sent) as follow-ups the backup request carries
// out, and the outcomes of the server probe that a failed connection
// without a row of its own gets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

namespace AlbumBackupErrors {

// Follow-ups of the rows.
// The row in flight paused (2) and saved, then the engine paused.
inline constexpr const char* kPauseBackup = "pauseBackup";
// The asset's multipart upload abandoned; the next asset follows.
inline constexpr const char* kAbandonAsset = "continuesAutoUpload";
// The backup folder is gone: made again while a backup switch is on.
inline constexpr const char* kRecreateFolder = "recreateBackupFolder";
// The server has the whole file: the row succeeded (1), saved.
inline constexpr const char* kMarkSucceeded = "backupStatusSucceeded";

// The argument the texts read: the row's name.
inline constexpr const char* kDocNameArgument = "docName";
// The backup's own failure text: an asset given up after the server
// answered what the backup cannot go on with.
inline constexpr const char* kBackupFailedText = "自动备份失败";

// The codes looked at before the network way of a URL-loading error (403171,
// 403172 and 501002 have rows too, looked at after it).
const std::vector<std::int64_t>& mappedCodes();

std::shared_ptr<const ErrorTable> table();

bool hasFollowUp(const std::vector<std::string>& followUps, const char* name);

// What the server probe's answer means to the backup.
struct ProbeOutcome {
  // The server answered 200: the row waits (0).
  bool serverReached = false;
  // Raised as a failed connection (the backup pauses); a source text.
  std::optional<std::string> text;
};
// reachability 0 none, 1 cellular, 2 Wi-Fi; errorCode 0 without an error.
// The old generation tells a time-out as such over Wi-Fi as well
// (timeoutOverAnyConnection).
ProbeOutcome probeOutcome(bool answered200, int reachability, long errorCode, bool backupPaused,
                          bool timeoutOverAnyConnection = false);

}  // namespace AlbumBackupErrors
