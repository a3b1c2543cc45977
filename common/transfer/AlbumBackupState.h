// What both generations' album backup engines keep between runs: the two
// high-water marks, the pause mark and the backup folder. The data stores
// save and load it with the user's photo-backup file. Safe from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// The two kinds of album backup.
struct BackupKinds {
  bool photo = false;
  bool video = false;
  bool any() const { return photo || video; }
};

class AlbumBackupState {
 public:
  // Microseconds since 1970: the scan takes only items created after them;
  // nothing: never scanned.
  std::optional<std::int64_t> finishTime() const;
  void setFinishTime(std::optional<std::int64_t> time);
  std::optional<std::int64_t> videoFinishTime() const;
  void setVideoFinishTime(std::optional<std::int64_t> time);
  // Backup is paused.
  bool isCanceled() const;
  void setIsCanceled(bool canceled);
  // Document id of the backup folder; new records take it as their parent.
  std::optional<std::string> uploadPathID() const;
  void setUploadPathID(std::optional<std::string> id);

 private:
  mutable std::mutex backupStateMutex_;
  std::optional<std::int64_t> finishTime_;
  std::optional<std::int64_t> videoFinishTime_;
  bool isCanceled_ = false;
  std::optional<std::string> uploadPathID_;
};
