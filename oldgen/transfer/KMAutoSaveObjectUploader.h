// The old generation's photo backup: one engine that finds the camera roll's
// photos and videos newer than its cut-offs and queues a backup record for
// each. The cut-offs, the pause mark and the backup folder are the user's
// photo-backup state, which the old store reads and writes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class KMAutoSaveObjectUploader {
 public:
  static std::shared_ptr<KMAutoSaveObjectUploader> shareManger();

  // Cut-offs in microseconds since 1970: an asset is new when it was made
  // strictly later; nothing or 0 takes every asset.
  std::optional<std::int64_t> finishTime() const;
  void setFinishTime(std::optional<std::int64_t> time);
  std::optional<std::int64_t> videoFinishTime() const;
  void setVideoFinishTime(std::optional<std::int64_t> time);
  // Backup is paused.
  bool isCanceled() const;
  void setIsCanceled(bool on);
  // The backup folder's document id; new records take it as their parent.
  std::optional<std::string> uploadPathID() const;
  void setUploadPathID(std::optional<std::string> id);

  // "photo", "video" or "isAll" (each kind whose backup is on): adds a
  // waiting backup record for every new asset of the kinds, moves a kind's
  // cut-off to now when it found something, and saves the backup state.
  // Nothing while both backups are off; nothing is read without access to
  // the photos.
  void checkAlbumForStartBackupType(const std::string& type);

 private:
  mutable std::mutex mutex_;
  std::optional<std::int64_t> finishTime_;
  std::optional<std::int64_t> videoFinishTime_;
  bool isCanceled_ = false;
  std::optional<std::string> uploadPathID_;
};
